/*
 * Drives the PDF export end to end: exportPdfReport opens its dialogs one after another, and a
 * ModalAnswerer answers each in the order it was queued and records what each showed in seen. The
 * order is chooser, save dialog, overwrite question, then result or error box. The chooser
 * callback picks models, chooseFile supplies the target path, and the written PDF is read back
 * with poppler's command-line tools. Every report goes into one temporary folder shared by the
 * whole test object. The two failure tests change folder permissions or the process's file-size
 * limit and restore them before their checks run.
 */
#include "report/pdfreport.h"

#include "contrast.h"
#include "core/driverdatabase.h"
#include "modalanswerer.h"
#include "otheruser.h"
#include "report/reportfixtures.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// that follows instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Answers the model chooser: optionally "Selected models" with the given entries checked (all
// others unchecked), then OK or Cancel. What the chooser showed is kept in shown.
struct ChooserView {
    QString label;
    QStringList entries;
    QList<bool> checked;
    // The test expects false: the list starts disabled while "All models" is checked.
    bool listEnabledAtStart = true;
    // Only set when the callback clicks "Selected models"; otherwise it keeps this default.
    bool listEnabledWhenSelected = false;
};

// The lambda captures shown by value, so the ChooserView must outlive the RUN_WITH call. The radio
// buttons are found by their text, and the first QLabel found is taken as the question.
ModalAnswerer::Answer chooser(ChooserView *shown, bool selected, const QList<int> &check, bool accept = true,
                              bool backToAll = false)
{
    return [=](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        QRadioButton *all = nullptr;
        QRadioButton *some = nullptr;
        for (QRadioButton *r : w->findChildren<QRadioButton *>()) {
            if (r->text() == QLatin1String("All models"))
                all = r;
            if (r->text() == QLatin1String("Selected models"))
                some = r;
        }
        auto *buttons = w->findChild<QDialogButtonBox *>();
        // A dialog that lacks any expected widget is closed unanswered rather than dereferencing a
        // null pointer. The export then goes on as it would after a closed chooser.
        if (!list || !all || !some || !buttons) {
            w->close();
            return;
        }
        if (shown) {
            if (auto *label = w->findChild<QLabel *>())
                shown->label = label->text();
            for (int i = 0; i < list->count(); ++i) {
                shown->entries << list->item(i)->text();
                shown->checked << (list->item(i)->checkState() == Qt::Checked);
            }
            // True only when the list is enabled while "All models" is checked.
            shown->listEnabledAtStart = list->isEnabled() && all->isChecked();
        }
        // backToAll also goes through "Selected models", so with an empty check list every box is
        // unchecked before "All models" is chosen again.
        if (selected || backToAll) {
            some->click();
            if (shown)
                shown->listEnabledWhenSelected = list->isEnabled();
            // Each entry is set explicitly: indices in check are checked and all others are
            // unchecked, overriding the preselection the export passed in.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(check.contains(i) ? Qt::Checked : Qt::Unchecked);
        }
        if (backToAll)
            all->click();
        // Cancel ends the export at the chooser; OK lets it go on to the limit check or the save
        // dialog.
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    };
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chooserAndLimit();
    void saveDialogAndResult();
    void chooserReadable_data();
    void chooserReadable();
    void writeFailures_data();
    void writeFailures();
    void namedAfterChosenModels();
    void fullDiskKeepsOldReport();

private:
    // Holds every report the tests write. Both failure tests use the "locked" subfolder and leave
    // it writable again so the folder can be removed.
    QTemporaryDir dir;
};

void TestPdfReport::initTestCase()
{
    QVERIFY(dir.isValid());
    // QSKIP in initTestCase skips every test of the object. The PDF checks need all four tools, so
    // any one of them missing skips the whole suite.
    for (const char *tool : {"pdfinfo", "pdfimages", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("poppler-utils are not installed");
    }
}

void TestPdfReport::chooserAndLimit()
{
    QWidget parent;
    QList<BoxModel> eleven = reportModels(11);
    // A model with no name is listed by its position: index 2 appears as "Model 3".
    eleven[2].name.clear();

    ModalAnswerer empty;
    // With no models the export shows one information box and never opens the chooser.
    empty.press(QMessageBox::Ok);
    bool result = true;
    RUN_WITH(empty, result = exportPdfReport(&parent, {}, PdfExportOptions(), nullptr));
    QVERIFY(!result);
    QCOMPARE(empty.seen[0].title, QStringLiteral("PDF Export"));
    QCOMPARE(empty.seen[0].text, QStringLiteral("Add at least one model before exporting."));
    QCOMPARE(empty.seen[0].icon, QMessageBox::Information);

    // Cancelled chooser: nothing else happens.
    ChooserView shown;
    PdfExportOptions options;
    // The preselection is shown checked (entries 0 and 4) even while "All models" is still the
    // active choice.
    options.selectedIndices = {0, 4};
    ModalAnswerer cancelled;
    cancelled.then(chooser(&shown, false, {}, false));
    RUN_WITH(cancelled, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(cancelled.seen.size(), 1);
    QCOMPARE(cancelled.seen[0].title, QStringLiteral("Export PDF Report"));
    QCOMPARE(shown.label, QStringLiteral("Which models should be included in the report?"));
    QCOMPARE(shown.entries.size(), 11);
    QCOMPARE(shown.entries.at(0), eleven.at(0).name);
    QCOMPARE(shown.entries.at(2), QStringLiteral("Model 3"));
    QCOMPARE(shown.checked.count(true), 2);
    QVERIFY(shown.checked.at(0) && shown.checked.at(4));
    QVERIFY(!shown.listEnabledAtStart);

    // All eleven: the limit message with 11, no save dialog.
    ModalAnswerer tooMany;
    // The chooser keeps "All models", so all eleven are taken and the limit box is the second and
    // last dialog.
    tooMany.then(chooser(nullptr, false, {})).press(QMessageBox::Ok);
    RUN_WITH(tooMany, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(tooMany.seen.size(), 2);
    QCOMPARE(tooMany.seen[1].title, QStringLiteral("PDF Export"));
    QCOMPARE(tooMany.seen[1].text,
             QStringLiteral("This report compares up to 10 models. You selected 11 \u2014 please choose 10 or fewer."));

    // "All models" after unchecking every box still takes all of them.
    ModalAnswerer backToAll;
    // Unchecking every entry and then choosing "All models" still reports 11. The checkboxes only
    // count under "Selected models".
    backToAll.then(chooser(&shown, false, {}, true, true)).press(QMessageBox::Ok);
    RUN_WITH(backToAll, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(backToAll.seen[1].text.contains(QStringLiteral("You selected 11")));

    // "Selected models" with nothing checked ends silently.
    ChooserView selectedView;
    ModalAnswerer none;
    // Only one dialog is seen: an empty selection ends the export without a message.
    none.then(chooser(&selectedView, true, {}));
    RUN_WITH(none, result = exportPdfReport(&parent, eleven, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(none.seen.size(), 1);
    QVERIFY(selectedView.listEnabledWhenSelected);

    // Direct call: ascending indices of the checked entries.
    ModalAnswerer direct;
    // The order of the check list does not matter; the result is sorted.
    direct.then(chooser(nullptr, true, {7, 1, 3}));
    QList<int> chosen;
    RUN_WITH(direct, chosen = chooseReportModels(&parent, eleven, {}));
    QCOMPARE(chosen, (QList<int>{1, 3, 7}));
}

void TestPdfReport::saveDialogAndResult()
{
    QWidget parent;
    const QList<BoxModel> models = reportModels(12);
    PdfExportOptions options;
    // Proposes "<baseName>.pdf" in the home folder. appliedPower is the level used for the tables.
    options.baseName = QStringLiteral("Acme_test");
    options.appliedPower = 10;

    // Ten of twelve chosen: written under exactly the typed name, without an added extension.
    const QString path = dir.filePath(QStringLiteral("ten models"));
    QString proposed;
    ModalAnswerer answers;
    // Entries 0–8 and 11 are checked and entries 9 and 10 are left out. That makes ten, which is
    // within the limit.
    answers.then(chooser(nullptr, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11}))
        .chooseFile(path, &proposed)
        .press(QMessageBox::Ok);
    bool result = false;
    RUN_WITH(answers, result = exportPdfReport(&parent, models, options, nullptr));
    QVERIFY(result);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Export PDF"));
    // The proposal is home + "/" + baseName + ".pdf", even though the typed name has no extension.
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/Acme_test.pdf"));
    QCOMPARE(answers.seen[2].title, QStringLiteral("PDF Export"));
    QCOMPARE(answers.seen[2].text, QStringLiteral("Report exported to ten models"));
    // Plain text, so a path holding markup characters is shown literally.
    QCOMPARE(answers.seen[2].textFormat, Qt::PlainText);
    QVERIFY(readAll(path).startsWith("%PDF"));
    const QString p1 = pageText(path, 1);
    QVERIFY(p1.contains(QStringLiteral("10 model(s)")));
    // Index 11 gives "Box 12 <1>" (i + 1 = 12, 11 % 5 = 1). Its presence shows the last chosen
    // model made it onto page 1.
    QVERIFY(p1.contains(QStringLiteral("Box 12 <1>")));
    // Index 9 ("Box 10 <4>") was not checked, so its name must not appear.
    QVERIFY(!p1.contains(QStringLiteral("Box 10 <")));

    // An empty base name proposes "enclosure.pdf"; a cancelled save dialog writes nothing.
    options.baseName.clear();
    ModalAnswerer cancelled;
    // The second answer reads the file dialog's preselected path and closes it, which cancels the
    // export.
    cancelled.then(chooser(nullptr, true, {0})).then([&proposed](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        proposed = dialog ? dialog->selectedFiles().value(0) : QString();
        w->close();
    });
    RUN_WITH(cancelled, result = exportPdfReport(&parent, models, options, nullptr));
    QVERIFY(!result);
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/enclosure.pdf"));
    // Only the chooser and the save dialog appear; no message follows a cancelled save.
    QCOMPARE(cancelled.seen.size(), 2);
}

void TestPdfReport::chooserReadable_data()
{
    // One data row per theme mode; each row sets its mode below.
    addThemeModeRows();
}

// In either mode the chooser's boxes show, checked or not and before "Selected models" is on,
// and a long name is shown whole.
void TestPdfReport::chooserReadable()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    QList<BoxModel> models = reportModels(3);
    models[1].name = QStringLiteral("Scan-Speak 18W/8531G00 / 41.5 L / vented with a long flared port");
    QWidget parent;
    QImage disabledGrab;
    QImage enabledGrab;
    QRect uncheckedBox;
    QRect checkedBox;
    QString shownText;
    int shownWidth = 0;
    int textWidth = 0;
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        // The dialog is shown and events are processed so the list has its real geometry before
        // item rectangles are read.
        w->show();
        QApplication::processEvents();
        const QRect row = list->visualItemRect(list->item(1));
        const QRect first = list->visualItemRect(list->item(0));
        // The checkbox rectangle starts at the row's top-left, mapped from viewport to list
        // coordinates. It is a square of the row's height plus 4 pixels, so a 20-pixel row gives a
        // 24×20 rectangle. Row 1 is unchecked and row 0 is preselected.
        uncheckedBox = QRect(list->viewport()->mapTo(list, row.topLeft()), QSize(row.height() + 4, row.height()));
        checkedBox = QRect(list->viewport()->mapTo(list, first.topLeft()), QSize(first.height() + 4, first.height()));
        // First grab: "All models" is still on, so the list is disabled.
        disabledGrab = list->grab().toImage();
        for (QRadioButton *r : w->findChildren<QRadioButton *>()) {
            if (r->text() == QLatin1String("Selected models"))
                r->click();
        }
        QApplication::processEvents();
        // Second grab: after "Selected models" the list is enabled.
        enabledGrab = list->grab().toImage();
        shownText = list->item(1)->text();
        shownWidth = list->viewport()->width();
        textWidth = list->fontMetrics().horizontalAdvance(shownText);
        w->close();
    });
    RUN_WITH(answers, chooseReportModels(&parent, models, {0}));
    // The default mode is restored before any check runs, because a failing QVERIFY returns at
    // once and would leave this row's theme for the rows after it.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);

    QVERIFY(!enabledGrab.isNull());
    // Both grabs, disabled and enabled, must show each checkbox with an ink contrast of at least
    // 3.0.
    for (const QImage &grab : {disabledGrab, enabledGrab}) {
        const double unchecked = inkContrast(grab, uncheckedBox);
        const double checked = inkContrast(grab, checkedBox);
        QVERIFY2(unchecked >= 3.0, qPrintable(QString::number(unchecked)));
        QVERIFY2(checked >= 3.0, qPrintable(QString::number(checked)));
    }
    QCOMPARE(shownText, models[1].name);
    // The viewport must exceed the full text width by 20 pixels, so the long name is not cut.
    QVERIFY2(shownWidth >= textWidth + 20, qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(textWidth)));
}

void TestPdfReport::writeFailures_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<QString>("reason"); // the system's text, as strerror gives it
    QTest::newRow("missing folder") << "no/such/folder/r.pdf"
                                    << "No such file or directory";
    QTest::newRow("read-only folder") << "locked/r.pdf"
                                      << "Permission denied";
}

// A file that cannot be opened says so with its path and the system's reason.
void TestPdfReport::writeFailures()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
#ifdef Q_OS_UNIX
    // Root may write into a read-only folder; that row runs again as another user.
    if (target.startsWith(QLatin1String("locked/")))
        ORVANE_RUN_AS_OTHER_USER();
#endif
    // Runs in every row; mkpath also succeeds when the folder already exists. The owner can then
    // read and enter the folder but not write to it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("locked")));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    QWidget parent;
    const QString path = dir.filePath(target);
    ModalAnswerer answers;
    // The chooser keeps "All models" and the save dialog returns the target. The error box is
    // answered with OK.
    answers.then(chooser(nullptr, false, {})).chooseFile(path).press(QMessageBox::Ok);
    bool result = true;
    RUN_WITH(answers, result = exportPdfReport(&parent, reportModels(2), PdfExportOptions(), nullptr));
    // Write permission is given back before the checks, so a failing check cannot leave the
    // temporary folder undeletable.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!result);
    // The dialogs are the chooser, the save dialog and then this error box.
    QCOMPARE(answers.seen[2].title, QStringLiteral("Export error"));
    QCOMPARE(answers.seen[2].icon, QMessageBox::Critical);
    QCOMPARE(answers.seen[2].textFormat, Qt::PlainText);
    QCOMPARE(answers.seen[2].text,
             QStringLiteral("Cannot open file for writing.\n\n") + path + QStringLiteral("\n\n") + reason);
    // A failed open leaves no file behind, not even an empty one.
    QVERIFY(!QFileInfo(path).isFile());
}

// A one-model report is named after that model's driver, not every model on the page.
void TestPdfReport::namedAfterChosenModels()
{
    // The driver records live in their own temporary folder, apart from the report folder.
    QTemporaryDir dbDir;
    DriverDatabase db(dbDir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    QList<BoxModel> models = reportModels(3);
    const QStringList makes = {QStringLiteral("Acme"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    for (int i = 0; i < 3; ++i) {
        DriverRecord r;
        r.make = makes.at(i);
        r.model = QStringLiteral("W8");
        r.fs = 30;
        r.Re = 6;
        r.Qts = 0.364;
        // r.id is read once save returns, linking model i to the record with make i.
        QVERIFY(db.save(r));
        models[i].driverId = r.id;
    }
    QWidget parent;
    QString proposed;
    ModalAnswerer answers;
    // Only index 1 is chosen, so the name comes from the second record alone.
    answers.then(chooser(nullptr, true, {1}))
        .chooseFile(dir.filePath(QStringLiteral("one.pdf")), &proposed)
        .press(QMessageBox::Ok);
    bool result = false;
    RUN_WITH(answers, result = exportPdfReport(&parent, models, PdfExportOptions(), &db));
    QVERIFY(result);
    // The proposed name is the count of chosen models, "x_", then the chosen records' makes.
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/1x_Beta.pdf"));
    // The same name heads the first page of the written PDF.
    QVERIFY(pageText(dir.filePath(QStringLiteral("one.pdf")), 1).contains(QStringLiteral("1x_Beta")));

    // Two of three: their makes only.
    ModalAnswerer two;
    two.then(chooser(nullptr, true, {0, 2}))
        .chooseFile(dir.filePath(QStringLiteral("two.pdf")), &proposed)
        .press(QMessageBox::Ok);
    RUN_WITH(two, result = exportPdfReport(&parent, models, PdfExportOptions(), &db));
    // With two models chosen, their makes are joined by '-' in model order after "2x_".
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/2x_Acme-Gamma.pdf"));
}

void TestPdfReport::fullDiskKeepsOldReport()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes the write fail half-way, as a full disk would (also for root).
    QWidget parent;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    // A small file that already exists, so the failed export must leave it byte for byte as it
    // was.
    const QByteArray old("%PDF-1.4 the earlier report\n");
    QVERIFY(writeAll(path, old));
    const QList<BoxModel> models = reportModels(3);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which would kill the process by default. Ignoring it
    // makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 64 KiB. The old file fits, but a full report does not.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    // The direct call must fail and fill in reason; that reason is then expected again in the
    // dialog text.
    const FileWriteResult direct = writeReportPdf(path, models, PdfExportOptions(), nullptr, &reason);

    ModalAnswerer answers;
    // The save dialog asks before replacing the existing file.
    answers.then(chooser(nullptr, false, {})).chooseFile(path).press(QMessageBox::Yes).then([&saved](QWidget *w) {
        setrlimit(RLIMIT_FSIZE, &saved); // lifted before anything else is written
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    // Called outside RUN_WITH; answers.done() below confirms that every queued answer was used.
    const bool result = exportPdfReport(&parent, models, PdfExportOptions(), nullptr);
    // Restored again in case the error box never came, together with the signal handler.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(direct, FileWriteResult::WriteFailed);
    QVERIFY(!reason.isEmpty());
    QVERIFY(!result);
    QVERIFY(answers.done());
    // The error box is the fourth dialog, after the overwrite question.
    QCOMPARE(answers.seen[3].title, QStringLiteral("Export error"));
    QCOMPARE(answers.seen[3].icon, QMessageBox::Critical);
    QCOMPARE(answers.seen[3].text,
             QStringLiteral("Cannot write file; it was left as it was.\n\n") + path + QStringLiteral("\n\n") + reason);
    QCOMPARE(readAll(path), old);
    // Hidden is included so that a dot-prefixed leftover beside the report would also match
    // "old.pdf*".
    const QStringList left = QDir(dir.path()).entryList({QStringLiteral("old.pdf*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("old.pdf")}); // no temporary file left
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

QTEST_MAIN(TestPdfReport)
#include "test_pdfreport.moc"
