#include "enclosure/enclosurewidget.h"

#include "core/driverdatabase.h"
#include "fileformats/modelfile.h"
#include "contrast.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

const QString saveModelText = QStringLiteral("Save Model  ·  .orbox");
const QString loadModelText = QStringLiteral("Load Model  ·  .orbox");
const QString saveProjectText = QStringLiteral("Save Project  ·  .orproj");
const QString loadProjectText = QStringLiteral("Load Project  ·  .orproj");
const QString exportText = QStringLiteral("Export PDF  ·  .pdf");

// Chooses path in a file dialog and records the file it proposed first. With vanish, the file
// is removed once the dialog has taken it, so that opening it fails.
ModalAnswerer::Answer fileChoice(const QString &path, QString *proposed = nullptr, bool vanish = false)
{
    return [path, proposed, vanish](QWidget *w) {
        if (ModalAnswerer::answerFileDialog(w, path, proposed) && vanish)
            QFile::remove(path);
    };
}

} // namespace

class TestEnclosureFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void emptyPageMessages();
    void modelSaveAndLoad();
    void projectRoundTrip();
    void loadProjectReplacesOrEmpties();
    void loadFailuresChangeNothing_data();
    void loadFailuresChangeNothing();
    void namesShownAsPlainText();
    void saveFailuresKeepOldFile();
    void exportReport();
    void successLineReadable_data();
    void successLineReadable();

private:
    QListWidget *list() const { return page->findChild<QListWidget *>(); }
    QLabel *statusLabel(const QString &text) const;
    void click(const QString &text) { QTest::mouseClick(buttonWithText(page.get(), text), Qt::LeftButton); }
    QString path(const QString &name) const { return dir.filePath(name); }
    int addDriver(const QString &make, const QString &model);

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureWidget> page;
    int acme = -1;
    int beta = -1;
};

void TestEnclosureFiles::initTestCase()
{
    QVERIFY(dir.isValid());
    Theme::instance()->setMode(Theme::Dark);
}

int TestEnclosureFiles::addDriver(const QString &make, const QString &model)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = 30;
    r.Re = 6;
    r.Qts = 0.36;
    r.Qes = 0.4;
    r.Qms = 4;
    r.Vas = 0.087;
    r.mms = 0.05;
    r.BL = 10;
    r.Sd = 0.033;
    r.Xmax = 6;
    if (!db->save(r))
        return -1;
    return r.id;
}

void TestEnclosureFiles::init()
{
    db = std::make_unique<DriverDatabase>(
        dir.filePath(QStringLiteral("drivers-%1.db").arg(QTest::currentTestFunction())));
    QVERIFY(db->open());
    acme = addDriver(QStringLiteral("Acme"), QStringLiteral("W10"));
    beta = addDriver(QStringLiteral("Beta-Audio"), QStringLiteral("B8"));
    QVERIFY(acme >= 0 && beta >= 0);
    page = std::make_unique<EnclosureWidget>(db.get());
    page->resize(1400, 900);
    page->show();
}

void TestEnclosureFiles::cleanup()
{
    page.reset();
    db.reset();
}

QLabel *TestEnclosureFiles::statusLabel(const QString &text) const
{
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (l->text() == text)
            return l;
    }
    return nullptr;
}

void TestEnclosureFiles::emptyPageMessages()
{
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok).press(QMessageBox::Ok).press(QMessageBox::Ok);
    RUN_WITH(answers, {
        click(saveModelText);
        click(saveProjectText);
        click(exportText);
    });
    QCOMPARE(answers.seen.size(), 3);
    QCOMPARE(answers.seen[0].title, QStringLiteral("No model selected"));
    QCOMPARE(answers.seen[0].text, QStringLiteral("Select a model from the list first."));
    QCOMPARE(answers.seen[1].title, QStringLiteral("No models"));
    QCOMPARE(answers.seen[1].text, QStringLiteral("Add at least one model before saving a project."));
    QCOMPARE(answers.seen[2].title, QStringLiteral("No models"));
    QCOMPARE(answers.seen[2].text, QStringLiteral("Add at least one model before exporting a PDF report."));
    for (const auto &s : answers.seen)
        QCOMPARE(s.icon, QMessageBox::Information);

    // Cancelled dialogs are no failure: nothing is shown and nothing changes.
    ModalAnswerer cancelled;
    cancelled.then(fileChoice(QString())).then(fileChoice(QString()));
    RUN_WITH(cancelled, {
        click(loadModelText);
        click(loadProjectText);
    });
    QCOMPARE(cancelled.seen.size(), 2);
    QCOMPARE(cancelled.seen[0].title, QStringLiteral("Load Model"));
    QCOMPARE(cancelled.seen[1].title, QStringLiteral("Load Project"));
    QCOMPARE(list()->count(), 0);
}

void TestEnclosureFiles::modelSaveAndLoad()
{
    page->useDriver(acme);
    QCOMPARE(list()->count(), 1);
    const QString first = path(QStringLiteral("first"));
    QString proposed;
    ModalAnswerer save;
    save.then(fileChoice(first, &proposed));
    RUN_WITH(save, click(saveModelText));
    QCOMPARE(save.seen[0].title, QStringLiteral("Save Model"));
    const QJsonObject saved = QJsonDocument::fromJson(readAll(first)).object();
    const QJsonObject model = saved.value(QStringLiteral("model")).toObject();
    const QString name = model.value(QStringLiteral("name")).toString();
    QVERIFY(name.contains(QStringLiteral("Acme")));
    QCOMPARE(proposed, QDir::homePath() + QLatin1Char('/') + sanitizeFileName(name) + QStringLiteral(".orbox"));
    QCOMPARE(saved.value(QStringLiteral("type")).toString(), QStringLiteral("orbox"));
    QCOMPARE(model.value(QStringLiteral("driverId")).toInt(), acme);
    QLabel *status = statusLabel(QStringLiteral("Saved: first"));
    QVERIFY(status);
    QVERIFY(status->styleSheet().contains(QStringLiteral("#a3e635")));

    // Loaded back: appended, current, with the next free colour; every other member as saved.
    ModalAnswerer load;
    load.then(fileChoice(first));
    RUN_WITH(load, click(loadModelText));
    QCOMPARE(list()->count(), 2);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(status->text(), QStringLiteral("Loaded: ") + name);

    const QString second = path(QStringLiteral("second.orbox"));
    ModalAnswerer saveAgain;
    saveAgain.then(fileChoice(second));
    RUN_WITH(saveAgain, click(saveModelText));
    QJsonObject again = QJsonDocument::fromJson(readAll(second)).object().value(QStringLiteral("model")).toObject();
    QCOMPARE(again.value(QStringLiteral("color")).toString(), modelColor(1).name());
    QVERIFY(again.value(QStringLiteral("color")) != model.value(QStringLiteral("color")));
    again.remove(QStringLiteral("color"));
    QJsonObject firstModel = model;
    firstModel.remove(QStringLiteral("color"));
    QCOMPARE(again, firstModel);
}

void TestEnclosureFiles::projectRoundTrip()
{
    page->useDriver(acme);
    page->useDriver(beta);
    page->useDriver(acme);
    const QString file = path(QStringLiteral("set.orproj"));
    QString proposed;
    ModalAnswerer save;
    save.then(fileChoice(file, &proposed));
    RUN_WITH(save, click(saveProjectText));
    QCOMPARE(save.seen[0].title, QStringLiteral("Save Project"));
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/3x_Acme-Beta_Audio.orproj"));
    QVERIFY(statusLabel(QStringLiteral("Project saved: set.orproj")));
    const QByteArray saved = readAll(file);

    QStringList items;
    for (int i = 0; i < list()->count(); ++i)
        items << list()->item(i)->text();

    // A fresh page loads the same models in the same order with their colours; saved again the
    // file is byte for byte the same.
    page = std::make_unique<EnclosureWidget>(db.get());
    page->show();
    ModalAnswerer load;
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadProjectText));
    QCOMPARE(list()->count(), 3);
    QCOMPARE(list()->currentRow(), 0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list()->item(i)->text(), items.at(i));
    QVERIFY(statusLabel(QStringLiteral("Project loaded: set.orproj")));

    const QString again = path(QStringLiteral("again.orproj"));
    ModalAnswerer resave;
    resave.then(fileChoice(again));
    RUN_WITH(resave, click(saveProjectText));
    QCOMPARE(readAll(again), saved);
}

void TestEnclosureFiles::loadProjectReplacesOrEmpties()
{
    page->useDriver(acme);
    page->useDriver(beta);
    BoxModel one;
    one.name = QStringLiteral("Only one");
    one.color = QColor(QStringLiteral("#123456"));
    const QString single = path(QStringLiteral("single.orproj"));
    QCOMPARE(writeProjectFile(single, {one}), FileWriteResult::Ok);
    ModalAnswerer load;
    load.then(fileChoice(single));
    RUN_WITH(load, click(loadProjectText));
    QCOMPARE(list()->count(), 1);
    QVERIFY(list()->item(0)->text().contains(QStringLiteral("Only one")));

    const QString empty = path(QStringLiteral("empty.orproj"));
    QVERIFY(writeAll(empty, "{\"type\": \"orproj\", \"models\": []}"));
    ModalAnswerer loadEmpty;
    loadEmpty.then(fileChoice(empty));
    RUN_WITH(loadEmpty, click(loadProjectText));
    QCOMPARE(list()->count(), 0);
    QVERIFY(statusLabel(QStringLiteral("Project loaded: empty.orproj")));

    // With no model left, saving a model says so.
    ModalAnswerer none;
    none.press(QMessageBox::Ok);
    RUN_WITH(none, click(saveModelText));
    QCOMPARE(none.seen[0].title, QStringLiteral("No model selected"));
}

void TestEnclosureFiles::loadFailuresChangeNothing_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QByteArray>("content"); // "<missing>": no file
    QTest::addColumn<QString>("text");
    const QString badBox = QStringLiteral("Not a valid .orbox file.");
    const QString badProj = QStringLiteral("Not a valid .orproj file.");
    QTest::newRow("model: missing") << false << QByteArray("<missing>") << "Cannot open file.";
    QTest::newRow("model: not JSON") << false << QByteArray("hello") << badBox;
    QTest::newRow("model: truncated") << false << modelFileText(BoxModel()).left(200) << badBox;
    QTest::newRow("model: project file") << false << projectFileText({BoxModel()}) << badBox;
    QTest::newRow("model: model not object") << false << QByteArray("{\"type\":\"orbox\",\"model\":3}") << badBox;
    QTest::newRow("project: missing") << true << QByteArray("<missing>") << "Cannot open file.";
    QTest::newRow("project: array") << true << QByteArray("[]") << badProj;
    QTest::newRow("project: model file") << true << modelFileText(BoxModel()) << badProj;
    QTest::newRow("project: models object") << true << QByteArray("{\"type\":\"orproj\",\"models\":{}}") << badProj;
    QTest::newRow("project: models number") << true << QByteArray("{\"type\":\"orproj\",\"models\":1}") << badProj;
    QTest::newRow("project: element string")
        << true << QByteArray("{\"type\":\"orproj\",\"models\":[{},\"x\"]}") << badProj;
    QTest::newRow("project: deep nesting")
        << true << QByteArray("{\"type\":\"orproj\",\"models\":" + QByteArray(50000, '[') + "}") << badProj;
}

void TestEnclosureFiles::loadFailuresChangeNothing()
{
    QFETCH(bool, project);
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    page->useDriver(acme);
    page->useDriver(beta);
    const QString good = path(QStringLiteral("good.orproj"));
    QFile::remove(good); // an existing file would bring the dialog's replace question
    QFile::remove(path(QStringLiteral("check.orproj")));
    ModalAnswerer save;
    save.then(fileChoice(good));
    RUN_WITH(save, click(saveProjectText));
    QLabel *status = statusLabel(QStringLiteral("Project saved: good.orproj"));
    QVERIFY(status);
    const QString styleBefore = status->styleSheet();
    list()->setCurrentRow(1);

    const QString bad = path(QStringLiteral("bad-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(':'), '_'));
    const bool missing = content == "<missing>";
    QVERIFY(writeAll(bad, content));
    ModalAnswerer answers;
    answers.then(fileChoice(bad, nullptr, missing)).press(QMessageBox::Ok);
    RUN_WITH(answers, click(project ? loadProjectText : loadModelText));
    QCOMPARE(answers.seen[1].title, QStringLiteral("Load error"));
    QCOMPARE(answers.seen[1].text, text);
    QCOMPARE(answers.seen[1].icon, QMessageBox::Critical);

    // The models, the current one and the status line are as they were.
    QCOMPARE(list()->count(), 2);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(status->text(), QStringLiteral("Project saved: good.orproj"));
    QCOMPARE(status->styleSheet(), styleBefore);
    const QString check = path(QStringLiteral("check.orproj"));
    ModalAnswerer resave;
    resave.then(fileChoice(check));
    RUN_WITH(resave, click(saveProjectText));
    QCOMPARE(readAll(check), readAll(good));
}

void TestEnclosureFiles::namesShownAsPlainText()
{
    BoxModel m;
    m.name = QStringLiteral("<b>bold</b> & <i>x</i>");
    m.autoName = false;
    const QString file = path(QStringLiteral("odd.orbox"));
    QCOMPARE(writeModelFile(file, m), FileWriteResult::Ok);
    ModalAnswerer load;
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadModelText));
    QLabel *status = statusLabel(QStringLiteral("Loaded: <b>bold</b> & <i>x</i>"));
    QVERIFY(status);
    QCOMPARE(status->textFormat(), Qt::PlainText);
}

void TestEnclosureFiles::saveFailuresKeepOldFile()
{
    page->useDriver(acme);
    const QString good = path(QStringLiteral("ok.orbox"));
    ModalAnswerer save;
    save.then(fileChoice(good));
    RUN_WITH(save, click(saveModelText));
    QLabel *status = statusLabel(QStringLiteral("Saved: ok.orbox"));
    QVERIFY(status);

    ModalAnswerer missing;
    missing.then(fileChoice(path(QStringLiteral("no/such/dir/x.orbox")))).press(QMessageBox::Ok);
    RUN_WITH(missing, click(saveModelText));
    QCOMPARE(missing.seen[1].title, QStringLiteral("Save error"));
    QCOMPARE(missing.seen[1].text, QStringLiteral("Cannot open file for writing."));
    QCOMPARE(missing.seen[1].icon, QMessageBox::Critical);
    QCOMPARE(status->text(), QStringLiteral("Saved: ok.orbox"));

#ifdef Q_OS_UNIX
    // A write that fails half-way (a file-size limit stands in for a full disk, also for root).
    for (int i = 0; i < 40; ++i)
        page->useDriver(i % 2 ? acme : beta);
    const QString project = path(QStringLiteral("existing.orproj"));
    const QByteArray old("{\"type\": \"orproj\", \"models\": []}\n");
    QVERIFY(writeAll(project, old));
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ModalAnswerer full;
    full.then(fileChoice(project)).press(QMessageBox::Yes).then([&saved](QWidget *w) {
        setrlimit(RLIMIT_FSIZE, &saved); // lifted before anything else is written
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(QMessageBox::Ok)->click();
    });
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    click(saveProjectText);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(full.done());
    QCOMPARE(full.seen[1].title.isEmpty(), false); // the replace question of the dialog
    QCOMPARE(full.seen[2].title, QStringLiteral("Save error"));
    QCOMPARE(full.seen[2].icon, QMessageBox::Critical);
    QVERIFY(full.seen[2].text.startsWith(QStringLiteral("Cannot write file:")));
    QCOMPARE(readAll(project), old);
    QCOMPARE(status->text(), QStringLiteral("Saved: ok.orbox"));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("existing.orproj*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("existing.orproj")});
#endif
}

void TestEnclosureFiles::exportReport()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils are not installed");
    page->useDriver(acme);
    page->useDriver(beta);

    // The SPL tab's power, typed by the user, reaches the report.
    auto *plotTabs = page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"));
    QVERIFY(plotTabs);
    auto *power = plotTabs->widget(0)->findChild<QDoubleSpinBox *>();
    QVERIFY(power);
    power->selectAll();
    QTest::keyClicks(power, QStringLiteral("50"));
    QTest::keyClick(power, Qt::Key_Enter);
    QCOMPARE(power->value(), 50.0);

    const QString pdf = path(QStringLiteral("report"));
    QString proposed;
    ModalAnswerer answers;
    answers
        .then([](QWidget *w) {
            // The chooser starts with every model checked.
            auto *list = w->findChild<QListWidget *>();
            bool allChecked = list && list->count() == 2;
            for (int i = 0; allChecked && i < list->count(); ++i)
                allChecked = list->item(i)->checkState() == Qt::Checked;
            if (!allChecked)
                qWarning("chooser entries are not all checked");
            QMetaObject::invokeMethod(w, allChecked ? "accept" : "reject");
        })
        .then(fileChoice(pdf, &proposed))
        .press(QMessageBox::Ok);
    RUN_WITH(answers, click(exportText));
    QCOMPARE(answers.seen[0].title, QStringLiteral("Export PDF Report"));
    QCOMPARE(answers.seen[1].title, QStringLiteral("Export PDF"));
    QCOMPARE(proposed, QDir::homePath() + QStringLiteral("/2x_Acme-Beta_Audio.pdf"));
    QCOMPARE(answers.seen[2].text, QStringLiteral("Report exported to report"));

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("2x_Acme-Beta_Audio")));
    QVERIFY(text.contains(QStringLiteral("50.00")));
    QVERIFY(text.contains(QStringLiteral("Acme")));
}

QTEST_MAIN(TestEnclosureFiles)
void TestEnclosureFiles::successLineReadable_data() { addThemeModeRows(); }

// "Saved: …" stands out from the panel in either mode.
void TestEnclosureFiles::successLineReadable()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    page = std::make_unique<EnclosureWidget>(db.get());
    page->resize(1400, 900);
    page->show();
    page->useDriver(acme);
    ModalAnswerer save(page.get());
    const QString name = QStringLiteral("readable-%1").arg(mode);
    save.then(fileChoice(path(name)));
    RUN_WITH(save, click(saveModelText));
    QLabel *status = statusLabel(QStringLiteral("Saved: ") + name);
    QVERIFY(status);
    const QImage img = page->grab().toImage();
    const double ratio = inkContrast(img, areaIn(page.get(), status));
    Theme::setStyleSheetHook({});
    qApp->setStyleSheet(QString());
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

#include "test_enclosurefiles.moc"
