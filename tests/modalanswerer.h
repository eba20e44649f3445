#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers the modal dialogs that one call opens, in order, from a polling timer, and
// records what each message box said. A dialog that comes when no answer is left is
// rejected (and counted), so a wrong flow fails the test instead of hanging it.
//
// context bounds the answerer: once it is destroyed nothing more is answered (give the
// widget under test, so an answerer cannot act on a later test's dialogs). When the answerer
// goes out of scope, an expected dialog that never came or an unexpected one fails the
// current test.
class ModalAnswerer : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat textFormat = Qt::AutoText;
        QStringList buttons;
        QString defaultButton;
    };

    using Answer = std::function<void(QWidget *)>;

    // Only the newest answerer answers, so one left over from an earlier call in the
    // same test does not take a later call's dialogs.
    explicit ModalAnswerer(QObject *context = nullptr)
    {
        current() = this;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        if (context)
            connect(context, &QObject::destroyed, &timer, &QTimer::stop);
        timer.start();
    }

    ~ModalAnswerer() override
    {
        if (current() == this)
            current() = nullptr;
        if (QTest::currentTestFailed() || !QTest::currentTestFunction())
            return;
        if (!answers.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("%1 expected modal dialog(s) never came").arg(answers.size())),
                         __FILE__, __LINE__);
        else if (unexpected > 0)
            QTest::qFail(qPrintable(QStringLiteral("unexpected modal dialog \"%1\"").arg(firstUnexpected)), __FILE__,
                         __LINE__);
    }

    ModalAnswerer &then(Answer a)
    {
        answers.append(std::move(a));
        return *this;
    }

    // Presses the message-box button whose text (without '&') is given.
    ModalAnswerer &click(const QString &buttonText)
    {
        return then([buttonText](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            for (QAbstractButton *b : box->buttons()) {
                if (b->text().remove(QLatin1Char('&')) == buttonText) {
                    b->click();
                    return;
                }
            }
            box->reject();
        });
    }

    ModalAnswerer &press(QMessageBox::StandardButton which)
    {
        return then([which](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->button(which))
                box->button(which)->click();
            else
                w->close();
        });
    }

    // Closes a message box the way Escape does.
    ModalAnswerer &escape()
    {
        return then([](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->reject();
            else
                w->close();
        });
    }

    // Chooses a file in a file dialog and accepts it (an empty path cancels); proposed, when
    // given, receives the file the dialog offered first.
    ModalAnswerer &chooseFile(const QString &path, QString *proposed = nullptr)
    {
        return then([path, proposed](QWidget *w) { answerFileDialog(w, path, proposed); });
    }

    // The answer chooseFile gives, for answers that do more around it; true when a file was
    // chosen.
    static bool answerFileDialog(QWidget *w, const QString &path, QString *proposed = nullptr)
    {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog) {
            w->close();
            return false;
        }
        if (proposed)
            *proposed = dialog->selectedFiles().value(0);
        if (path.isEmpty()) {
            dialog->reject();
            return false;
        }
        dialog->selectFile(path);
        // The name field may still hold the suggested name while the folder loads.
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    }

    QList<Seen> seen;
    int unexpected = 0;
    bool done() const { return answers.isEmpty(); }

private:
    static ModalAnswerer *&current()
    {
        static ModalAnswerer *newest = nullptr;
        return newest;
    }

    void poll()
    {
        if (current() != this)
            return;
        QWidget *w = QApplication::activeModalWidget();
        // A progress box is no question: it goes away by itself.
        if (!w || !w->isVisible() || w->property("modalAnswered").toBool() || qobject_cast<QProgressDialog *>(w))
            return;
        w->setProperty("modalAnswered", true);
        Seen s;
        s.title = w->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            s.text = box->text();
            s.informativeText = box->informativeText();
            s.icon = box->icon();
            s.textFormat = box->textFormat();
            for (QAbstractButton *b : box->buttons())
                s.buttons << b->text().remove(QLatin1Char('&'));
            if (box->defaultButton())
                s.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        }
        seen.append(s);
        if (answers.isEmpty()) {
            if (unexpected++ == 0)
                firstUnexpected = s.title;
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
            return;
        }
        const Answer a = answers.takeFirst();
        // Answer from a fresh event so the dialog's own show handling has finished.
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [a, guard] {
            if (guard)
                a(guard);
        });
    }

    QString firstUnexpected;
    QTimer timer;
    QList<Answer> answers;
};

// Runs call, then checks that the answerer used all its answers (the call has returned by
// then) and met no dialog it did not expect.
#define RUN_WITH(answerer, call)                                                                                       \
    do {                                                                                                               \
        call;                                                                                                          \
        QVERIFY2((answerer).done(), "not every expected dialog was shown");                                            \
        QCOMPARE((answerer).unexpected, 0);                                                                            \
    } while (0)
