#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepageprobe.h"

#include "contrast.h"
#include "core/driverdatabase.h"
#include "fileformats/modelfile.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "otheruser.h"
#include "plots/plots.h"
#include "report/reportdocument.h"
#include "testsupport.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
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
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <memory>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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

#ifdef Q_OS_UNIX
// The file-size limit of fileSizeLimit: smaller than a new database or any model file.
constexpr rlim_t limitedFileBytes = 512;
#endif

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

// A tool tip as Qt shows it: rich text where Qt takes it for rich text, read back as the text
// a user sees.
QString shownToolTip(const QWidget *w)
{
    const QString tip = w->toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// A stored driver with excursion limits (Xmax 6.5 mm, Xlim 11 mm), the models' driver.
DriverRecord limitsDriver()
{
    DriverRecord limits;
    limits.make = QStringLiteral("Limits");
    limits.model = QStringLiteral("L12");
    limits.fs = 30;
    limits.Re = 6;
    limits.Qts = 0.36;
    limits.Qes = 0.4;
    limits.Qms = 4;
    limits.Vas = 0.087;
    limits.mms = 0.05;
    limits.BL = 10;
    limits.Sd = 0.033;
    limits.Xmax = 6.5;
    limits.Xlim = 11;
    return limits;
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
    void loadProjectAsksFirst_data();
    void loadProjectAsksFirst();
    void loadedProjectHoldsItsFigures();
    void loadedModelTakesDriverLimits_data();
    void loadedModelTakesDriverLimits();
    void projectFromElsewhere();
    void changedModelsFollowTheFiles();
    void automaticNamesStoredWithoutMarks();
    void statusGoesWithTheLastModel();
    void loadFailuresChangeNothing_data();
    void loadFailuresChangeNothing();
    void namesShownAsPlainText();
    void directionControlsStayInNames();
    void saveFailuresKeepOldFile_data();
    void saveFailuresKeepOldFile();
    void fullDiskKeepsOldFile();
    void fileSizeLimit();
    void dialogsOfferAllFiles_data();
    void dialogsOfferAllFiles();
    void longStatusFitsItsLabel();
    void exportReport();
    void successLineReadable_data();
    void successLineReadable();

private:
    QListWidget *list() const { return page->findChild<QListWidget *>(); }
    QLabel *statusLabel(const QString &text) const;
    void click(const QString &text) { QTest::mouseClick(buttonWithText(page.get(), text), Qt::LeftButton); }
    QString path(const QString &name) const { return dir.filePath(name); }
    int addDriver(const QString &make, const QString &model);
#ifdef Q_OS_UNIX
    void loadAsOtherUser(bool project);
#endif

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
    // A status line may be shown broken into lines or shortened; its tool tip holds it whole.
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (l->text() == text || shownToolTip(l) == text)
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
    QCOMPARE(shownToolTip(status), QStringLiteral("Loaded: ") + name);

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
    load.click(QStringLiteral("Yes")).then(fileChoice(single));
    RUN_WITH(load, click(loadProjectText));
    QCOMPARE(list()->count(), 1);
    QVERIFY(list()->item(0)->text().contains(QStringLiteral("Only one")));

    const QString empty = path(QStringLiteral("empty.orproj"));
    QVERIFY(writeAll(empty, "{\"type\": \"orproj\", \"models\": []}"));
    ModalAnswerer loadEmpty;
    loadEmpty.click(QStringLiteral("Yes")).then(fileChoice(empty));
    RUN_WITH(loadEmpty, click(loadProjectText));
    QCOMPARE(list()->count(), 0);
    QVERIFY(statusLabel(QStringLiteral("Project loaded: empty.orproj")));

    // With no model left, saving a model says so.
    ModalAnswerer none;
    none.press(QMessageBox::Ok);
    RUN_WITH(none, click(saveModelText));
    QCOMPARE(none.seen[0].title, QStringLiteral("No model selected"));
}

void TestEnclosureFiles::loadProjectAsksFirst_data()
{
    QTest::addColumn<int>("onPage");
    QTest::addColumn<QString>("answer"); // a button, or the key pressed in the box
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("empty page: no question") << 0 << QString() << QString() << true;
    QTest::newRow("one model, Yes") << 1 << "Yes"
                                    << "Replace the 1 model on the page?" << true;
    QTest::newRow("three models, No") << 3 << "No"
                                      << "Replace the 3 models on the page?" << false;
    QTest::newRow("Escape is No") << 2 << "Escape"
                                  << "Replace the 2 models on the page?" << false;
    QTest::newRow("Enter is No") << 2 << "Enter"
                                 << "Replace the 2 models on the page?" << false;
}

void TestEnclosureFiles::loadProjectAsksFirst()
{
    QFETCH(int, onPage);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    for (int i = 0; i < onPage; ++i)
        page->useDriver(i % 2 ? beta : acme);
    QStringList before;
    for (int i = 0; i < list()->count(); ++i)
        before << list()->item(i)->text();
    BoxModel a;
    a.name = QStringLiteral("From file A");
    a.autoName = false;
    BoxModel b = a;
    b.name = QStringLiteral("From file B");
    const QString file = path(QStringLiteral("asked.orproj"));
    QCOMPARE(writeProjectFile(file, {a, b}), FileWriteResult::Ok);

    ModalAnswerer answers(page.get());
    if (answer == QLatin1String("Escape") || answer == QLatin1String("Enter")) {
        const Qt::Key key = answer == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return;
        answers.then([key](QWidget *w) { QTest::keyClick(w, key); });
    } else if (!answer.isEmpty()) {
        answers.click(answer);
    }
    // The file is chosen only after the question, and only when the models may go.
    if (replaced)
        answers.then(fileChoice(file));
    RUN_WITH(answers, click(loadProjectText));

    if (!question.isEmpty()) {
        const ModalAnswerer::Seen &asked = answers.seen.first();
        QCOMPARE(asked.title, QStringLiteral("Load Project"));
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.textFormat, Qt::PlainText);
        QCOMPARE(asked.buttons.size(), 2);
        QVERIFY(asked.buttons.contains(QStringLiteral("Yes")) && asked.buttons.contains(QStringLiteral("No")));
        QCOMPARE(asked.defaultButton, QStringLiteral("No"));
    }
    QCOMPARE(answers.seen.size(), int(!question.isEmpty()) + int(replaced));
    QStringList after;
    for (int i = 0; i < list()->count(); ++i)
        after << list()->item(i)->text();
    if (replaced) {
        QCOMPARE(after.size(), 2);
        QVERIFY(after.at(0).startsWith(a.name) && after.at(1).startsWith(b.name));
        QVERIFY(statusLabel(QStringLiteral("Project loaded: asked.orproj")));
    } else {
        QCOMPARE(after, before);
    }
}

// A project's figures do not wait for a visit: the excursion limits come from the drivers
// still in the database, and each model's harmonic is the one its page shows when clicked.
void TestEnclosureFiles::loadedProjectHoldsItsFigures()
{
    DriverRecord limits = limitsDriver();
    QVERIFY(db->save(limits));
    DriverRecord gone = limits;
    gone.id = -1;
    gone.model = QStringLiteral("Gone");
    QVERIFY(db->save(gone));
    QVERIFY(db->remove(gone.id));

    // Two vented boxes, one with a round port whose diameter the box shows rounded, one with a
    // slot port; a bandpass whose port is on its front chamber; a sealed box with no port.
    BoxModel vented;
    vented.name = QStringLiteral("Round");
    vented.autoName = false;
    vented.driverId = limits.id;
    vented.fs = 30;
    vented.Vas_L = 87;
    vented.Qts = 0.36;
    vented.Qes = 0.4;
    vented.Qms = 4;
    vented.Re = 6;
    vented.mms_g = 50;
    vented.BL = 10;
    vented.Sd_cm2 = 330;
    vented.encType = EncVented;
    vented.volumeL = 60;
    vented.fb = 32;
    vented.mainPort.shape = 0;
    vented.mainPort.width_mm = 76.4;
    BoxModel slot = vented;
    slot.name = QStringLiteral("Slot");
    slot.driverId = gone.id;
    slot.mainPort.shape = 1;
    slot.mainPort.width_mm = 180;
    slot.mainPort.height_mm = 40;
    slot.fb = 28;
    BoxModel bandpass = vented;
    bandpass.name = QStringLiteral("Bandpass");
    bandpass.encType = EncBandpass4;
    bandpass.volumeFront_L = 30;
    bandpass.fbFront = 60;
    BoxModel sealed = vented;
    sealed.name = QStringLiteral("Sealed");
    sealed.driverId = -1;
    sealed.encType = EncSealed;
    const QString file = path(QStringLiteral("figures.orproj"));
    QCOMPARE(writeProjectFile(file, {vented, slot, bandpass, sealed}), FileWriteResult::Ok);

    ModalAnswerer load(page.get());
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadProjectText));
    const QList<BoxModel> loaded = probe(page).models();
    QCOMPARE(loaded.size(), 4);

    // The report's rows as they are right after the load, before any click.
    const auto cell = [](const QList<ComparisonRow> &rows, const QString &label, const BoxModel &m) {
        for (const ComparisonRow &row : rows) {
            if (row.label == label)
                return row.value(m);
        }
        return QStringLiteral("<no row %1>").arg(label);
    };
    const QList<ComparisonRow> driverRows = resultComparisonRows(1.0, false);
    const QList<ComparisonRow> boxRows = enclosureComparisonRows();
    QStringList harmonics;
    for (const BoxModel &m : loaded)
        harmonics << cell(boxRows, QStringLiteral("2nd harmonic (Hz)"), m);
    QCOMPARE(cell(driverRows, QStringLiteral("Xmax (mm)"), loaded[0]), QStringLiteral("6.50"));
    QCOMPARE(cell(driverRows, QStringLiteral("Xlim (mm)"), loaded[0]), QStringLiteral("11.00"));
    QCOMPARE(cell(driverRows, QStringLiteral("Xmax (mm)"), loaded[1]), dashCell());
    QCOMPARE(cell(driverRows, QStringLiteral("Xmax (mm)"), loaded[2]), QStringLiteral("6.50"));
    QCOMPARE(cell(driverRows, QStringLiteral("Xmax (mm)"), loaded[3]), dashCell());
    QCOMPARE(harmonics.at(3), dashCell());
    for (int i = 0; i < 3; ++i)
        QVERIFY2(harmonics.at(i) != dashCell(), qPrintable(loaded.at(i).name));

    // Each ported model clicked shows what the report printed, and no click changes a model.
    for (int row : {3, 2, 1, 0}) {
        QListWidgetItem *item = list()->item(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->visualItemRect(item).center());
        QCOMPARE(list()->currentRow(), row);
        if (row < 3)
            QCOMPARE(probe(page).mainPort().harmonic->text(), harmonics.at(row) + QStringLiteral(" Hz"));
    }
    const QList<BoxModel> clicked = probe(page).models();
    for (int i = 0; i < loaded.size(); ++i) {
        QCOMPARE(clicked.at(i).portHarmonic2, loaded.at(i).portHarmonic2);
        QCOMPARE(clicked.at(i).xmax_mm, loaded.at(i).xmax_mm);
    }
}

void TestEnclosureFiles::loadedModelTakesDriverLimits_data()
{
    QTest::addColumn<QString>("binding");
    QTest::addColumn<bool>("fileLimits"); // the file holds Xmax 9, Xlim 15 (else none)
    QTest::addColumn<bool>("kept");
    QTest::newRow("names its driver, the driver's values") << QStringLiteral("named") << false << true;
    QTest::newRow("names its driver, its own limits") << QStringLiteral("named") << true << true;
    QTest::newRow("older file: names no driver, the driver's values") << QStringLiteral("older") << false << true;
    QTest::newRow("older file: names no driver, other values")
        << QStringLiteral("older, other values") << false << false;
    QTest::newRow("another driver at the id") << QStringLiteral("another driver") << false << false;
    QTest::newRow("another driver at the id, its own limits") << QStringLiteral("another driver") << true << false;
    QTest::newRow("its driver, measured again") << QStringLiteral("other values") << false << true;
    QTest::newRow("its driver, its make corrected") << QStringLiteral("make corrected") << false << true;
    QTest::newRow("driver deleted") << QStringLiteral("deleted") << false << false;
    QTest::newRow("driver deleted, its own limits") << QStringLiteral("deleted") << true << false;
    QTest::newRow("no driver") << QStringLiteral("none") << false << false;
}

// A model file holds the excursion limits the model had; an older file holds none, and the
// driver the model was made with gives them at load. An id alone does not say which driver
// that is (a database replaced since, a file from elsewhere): a model whose id names another
// driver (other names and other values), or none, is loaded as a manual entry with its own
// values and limits, and the status line names it; the driver measured again or renamed keeps
// the model. Selector, boxes, excursion plot and report agree.
void TestEnclosureFiles::loadedModelTakesDriverLimits()
{
    QFETCH(QString, binding);
    QFETCH(bool, fileLimits);
    QFETCH(bool, kept);
    DriverRecord limits = limitsDriver();
    QVERIFY(db->save(limits));
    page->refreshDriverList();

    BoxModel m;
    m.name = QStringLiteral("Bound");
    m.autoName = false;
    applyDriverToModel(m, limits);
    m.driverId = binding == QLatin1String("none") ? -1 : limits.id;
    m.xmax_mm = fileLimits ? 9 : 0;
    m.xlim_mm = fileLimits ? 15 : 0;
    if (binding.startsWith(QLatin1String("older"))) {
        m.driverMake.clear();
        m.driverModel.clear();
    }
    if (binding.endsWith(QLatin1String("other values")) || binding == QLatin1String("another driver"))
        m.fs = 26;
    if (binding == QLatin1String("another driver"))
        m.driverMake = QStringLiteral("Bulk");
    if (binding == QLatin1String("make corrected"))
        m.driverMake = QStringLiteral("Limtis");
    const QString file = path(QStringLiteral("bound.orbox"));
    QCOMPARE(writeModelFile(file, m), FileWriteResult::Ok);
    if (binding == QLatin1String("deleted"))
        QVERIFY(db->remove(limits.id));

    ModalAnswerer load;
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadModelText));
    const QList<BoxModel> &loaded = probe(page).models();
    QCOMPARE(loaded.size(), 1);
    const BoxModel &shown = loaded.first();
    const double xmax = fileLimits ? 9.0 : kept ? 6.5 : 0.0;
    const double xlim = fileLimits ? 15.0 : kept ? 11.0 : 0.0;
    QCOMPARE(shown.driverId, kept ? limits.id : -1);
    QCOMPARE(shown.xmax_mm, xmax);
    QCOMPARE(shown.xlim_mm, xlim);
    QCOMPARE(shown.fs, m.fs);
    QCOMPARE(probe(page).fsSpin()->value(), m.fs);
    QCOMPARE(probe(page).driverCombo()->currentText(),
             kept ? QStringLiteral("Limits L12  (f\u209B=30.0, Qts=0.360)") : QStringLiteral("(manual entry)"));
    // A model kept bound names the driver it was made with in the next file it is saved to.
    if (kept) {
        QCOMPARE(shown.driverMake,
                 binding == QLatin1String("make corrected") ? QStringLiteral("Limtis") : QStringLiteral("Limits"));
        QCOMPARE(shown.driverModel, QStringLiteral("L12"));
    }
    // What the stored driver holds otherwise is said on the DRIVER tab.
    QStringList differences;
    if (binding == QLatin1String("make corrected"))
        differences << QStringLiteral("make");
    if (kept && binding == QLatin1String("other values"))
        differences << QStringLiteral("f\u209B");
    if (kept && fileLimits)
        differences << QStringLiteral("Xmax") << QStringLiteral("Xlim");
    QCOMPARE(probe(page).driverNoteLabel()->text(), driverDifferencesText(differences));
    QCOMPARE(probe(page).driverNoteLabel()->isHidden(), differences.isEmpty());
    const bool unbound = m.driverId >= 0 && !kept;
    const QString status = QStringLiteral("Loaded: Bound") +
                           (unbound ? QStringLiteral("\n") + manualEntriesText({QStringLiteral("Bound")}) : QString());
    QVERIFY2(statusLabel(status), qPrintable(probe(page).fileStatusLabel()->toolTip()));

    // The plots are given the limits the model holds, the report prints them.
    const PlotFeed feed = plotFeed(loaded, probe(page).currentIndex());
    QCOMPARE(feed.models.size(), 1);
    QCOMPARE(feed.models.first().xmax_mm, xmax);
    QCOMPARE(feed.models.first().xlim_mm, xlim);
    const QList<ComparisonRow> rows = resultComparisonRows(1.0, false);
    for (const ComparisonRow &row : rows) {
        if (row.label == QLatin1String("Xmax (mm)"))
            QCOMPARE(row.value(shown), xmax > 0 ? QString::number(xmax, 'f', 2) : dashCell());
    }
}

// A project made on another database: its ids name other drivers there. Only the model whose
// driver is the one it was made with keeps its binding; the others are manual entries with their
// own values, and the status line counts them.
void TestEnclosureFiles::projectFromElsewhere()
{
    DriverRecord betaRecord = db->getDriver(beta);
    BoxModel kept;
    kept.name = QStringLiteral("Kept");
    kept.autoName = false;
    kept.driverId = beta;
    applyDriverToModel(kept, betaRecord);
    BoxModel other = kept;
    other.name = QStringLiteral("Other");
    other.driverMake = QStringLiteral("Bulk 002");
    other.driverModel = QStringLiteral("M2");
    other.fs = 26;
    other.Qts = 0.292;
    BoxModel missing = kept;
    missing.name = QStringLiteral("Missing");
    missing.driverId = beta + 40;
    const QString file = path(QStringLiteral("elsewhere.orproj"));
    QCOMPARE(writeProjectFile(file, {other, kept, missing}), FileWriteResult::Ok);

    ModalAnswerer load(page.get());
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadProjectText));
    const QList<BoxModel> &loaded = probe(page).models();
    QCOMPARE(loaded.size(), 3);
    QCOMPARE(loaded.at(0).driverId, -1);
    QCOMPARE(loaded.at(1).driverId, beta);
    QCOMPARE(loaded.at(2).driverId, -1);
    // Each keeps the limits its file holds.
    QCOMPARE(loaded.at(0).xmax_mm, 6.0);
    QCOMPARE(loaded.at(1).xmax_mm, 6.0);
    QCOMPARE(loaded.at(2).xmax_mm, 6.0);
    QVERIFY(statusLabel(QStringLiteral("Project loaded: elsewhere.orproj\n") +
                        manualEntriesText({QStringLiteral("Other"), QStringLiteral("Missing")})));
    // The first model is shown with its own values, not those of the driver at its id.
    QCOMPARE(probe(page).driverCombo()->currentText(), QStringLiteral("(manual entry)"));
    QCOMPARE(probe(page).fsSpin()->value(), 26.0);
    QCOMPARE(probe(page).qtsSpin()->value(), 0.292);
    QVERIFY(!probe(page).viewParamsButton()->isEnabled());
    QListWidgetItem *second = list()->item(1);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->visualItemRect(second).center());
    QCOMPARE(probe(page).driverCombo()->currentText(), QStringLiteral("Beta-Audio B8  (f\u209B=30.0, Qts=0.360)"));
}

// A model counts as changed from its making until a file holds it, and again after any edit
// that the file would not give back.
void TestEnclosureFiles::changedModelsFollowTheFiles()
{
    QCOMPARE(page->changedModelCount(), 0);
    page->useDriver(acme);
    page->useDriver(beta);
    QCOMPARE(page->changedModelCount(), 2);
    const QString file = path(QStringLiteral("changes.orproj"));
    ModalAnswerer save(page.get());
    save.then(fileChoice(file));
    RUN_WITH(save, click(saveProjectText));
    QCOMPARE(page->changedModelCount(), 0);

    // Looking at a model changes nothing; a typed volume does.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(probe(page).currentIndex(), 0);
    QCOMPARE(page->changedModelCount(), 0);
    typeInto(probe(page).boxVolumeSpin(), QStringLiteral("55"));
    QCOMPARE(page->changedModelCount(), 1);
    const QString single = path(QStringLiteral("changed.orbox"));
    ModalAnswerer saveModel(page.get());
    saveModel.then(fileChoice(single));
    RUN_WITH(saveModel, click(saveModelText));
    QCOMPARE(page->changedModelCount(), 0);

    // A duplicate is in no file yet; a loaded project and a loaded model are.
    QTest::mouseClick(buttonWithText(page.get(), QStringLiteral("DUPLICATE")), Qt::LeftButton);
    QCOMPARE(page->changedModelCount(), 1);
    ModalAnswerer reload(page.get());
    reload.click(QStringLiteral("Yes")).then(fileChoice(file));
    RUN_WITH(reload, click(loadProjectText));
    QCOMPARE(list()->count(), 2);
    for (int row : {1, 0})
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list()->visualItemRect(list()->item(row)).center());
    QCOMPARE(page->changedModelCount(), 0);
    ModalAnswerer loadModel(page.get());
    loadModel.then(fileChoice(single));
    RUN_WITH(loadModel, click(loadModelText));
    QCOMPARE(page->changedModelCount(), 0);
    chooseWithKeys(probe(page).encTypeCombo(), 1);
    QCOMPARE(page->changedModelCount(), 1);
}

// The list shows a name from right to left isolated from its read-out; the files keep the name
// itself, without the marks that isolate it.
void TestEnclosureFiles::automaticNamesStoredWithoutMarks()
{
    const int arabic = addDriver(QStringLiteral("\u0639\u0631\u0628"), QStringLiteral("W8"));
    QVERIFY(arabic >= 0);
    page->refreshDriverList();
    page->useDriver(arabic);
    const QString expected = QStringLiteral("\u0639\u0631\u0628 W8 / 40 L / sealed");
    QCOMPARE(probe(page).models().at(0).name, expected);
    QVERIFY(list()->item(0)->text().startsWith(QChar(0x2068)));
    const QString model = path(QStringLiteral("arabic.orbox"));
    const QString project = path(QStringLiteral("arabic.orproj"));
    ModalAnswerer save(page.get());
    save.then(fileChoice(model)).then(fileChoice(project));
    RUN_WITH(save, {
        click(saveModelText);
        click(saveProjectText);
    });
    for (const QString &file : {model, project}) {
        const QString text = QString::fromUtf8(readAll(file));
        QVERIFY2(text.contains(expected), qPrintable(file));
        QVERIFY2(!text.contains(QChar(0x2068)) && !text.contains(QChar(0x2069)), qPrintable(file));
    }
}

// The status line speaks of models on the page: it goes with the last of them. However many
// lines it takes, the FILES buttons above it stay where they are.
void TestEnclosureFiles::statusGoesWithTheLastModel()
{
    page->resize(1280, 800);
    page->useDriver(acme);
    QApplication::processEvents();
    QPushButton *loadButton = buttonWithText(page.get(), loadProjectText);
    QTRY_VERIFY(loadButton->isVisible());
    const QRect buttonAt = loadButton->geometry();
    const QString file = path(QStringLiteral("a_project_file_with_a_long_name_that_breaks_into_lines.orproj"));
    QCOMPARE(writeProjectFile(file, {probe(page).models().at(0), probe(page).models().at(0)}), FileWriteResult::Ok);
    ModalAnswerer load(page.get());
    load.click(QStringLiteral("Yes")).then(fileChoice(file));
    RUN_WITH(load, click(loadProjectText));
    QLabel *status = probe(page).fileStatusLabel();
    QTRY_VERIFY(status->text().count(QLatin1Char('\n')) >= 1);
    QCOMPARE(loadButton->geometry(), buttonAt);

    for (int i = 0; i < 2; ++i) {
        ModalAnswerer remove(page.get());
        remove.press(QMessageBox::Yes);
        RUN_WITH(remove, click(QStringLiteral("\u2212 REMOVE")));
        QCOMPARE(status->text().isEmpty(), i == 1);
    }
    QVERIFY(probe(page).models().isEmpty());
    QCOMPARE(status->toolTip(), QString());
    QCOMPARE(loadButton->geometry(), buttonAt);
}

void TestEnclosureFiles::loadFailuresChangeNothing_data()
{
    QTest::addColumn<bool>("project");
    // "<missing>": no file; "<fifo>", "<zero>": a pipe, /dev/zero (a folder opens in the dialog);
    // "<unreadable>": a valid file the loading user may not read (loaded by another user)
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("parts"); // of the box's text; %1: the path
    // Headline, path and reason, each on its own line.
    const auto box = [](const QString &headline, const QString &reason) {
        return QStringList{headline + QStringLiteral("\n\n%1\n\n") + reason};
    };
    const auto badBox = [&box](const QString &reason) {
        return box(QStringLiteral("Not a valid .orbox file."), reason);
    };
    const auto badProj = [&box](const QString &reason) {
        return box(QStringLiteral("Not a valid .orproj file."), reason);
    };
    const QString sysMissing = QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString sysDenied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QString jsonError = QStringLiteral("JSON error at offset ");
    const QStringList notRegular{QStringLiteral("This is not a regular file and cannot be loaded:\n%1")};
    QTest::newRow("model: missing") << false << QByteArray("<missing>") << box("Cannot open file.", sysMissing);
    QTest::newRow("model: no read permission")
        << false << QByteArray("<unreadable>") << box("Cannot open file.", sysDenied);
    QTest::newRow("model: not JSON") << false << QByteArray("hello") << badBox(jsonError);
    QTest::newRow("model: truncated") << false << modelFileText(BoxModel()).left(200) << badBox(jsonError);
    QTest::newRow("model: project file") << false << projectFileText({BoxModel()})
                                         << badBox("The file's \"type\" is not \"orbox\".");
    QTest::newRow("model: model not object") << false << QByteArray("{\"type\":\"orbox\",\"model\":3}")
                                             << badBox("The file's \"model\" is not a JSON object.");
    BoxModel longName;
    longName.name = QString(maxModelTextChars + 1, QLatin1Char('n'));
    QTest::newRow("model: name too long")
        << false << modelFileText(longName) << badBox("The model's name is longer than 1000 characters.");
    const QByteArray huge = "{\"type\":\"orbox\",\"model\":{\"volumeL\":1e999}}";
    QTest::newRow("model: 1e999") << false << huge
                                  << badBox(QStringLiteral("The value of \"volumeL\" is not a finite number: 1e999 "
                                                           "(offset %1).")
                                                .arg(huge.indexOf("1e")));
    const QByteArray nan = "{\"type\":\"orbox\",\"model\":{\"fb\": NaN}}";
    QTest::newRow("model: NaN") << false << nan
                                << badBox(QStringLiteral("The value of \"fb\" is not a finite number: NaN (offset %1).")
                                              .arg(nan.indexOf("NaN")));
    QByteArray utf16("\xff\xfe", 2);
    for (char c : modelFileText(BoxModel()))
        utf16 += QByteArray(1, c) + '\0';
    QTest::newRow("model: UTF-16") << false << utf16 << badBox("The file is not UTF-8 text (byte 0xff at offset 0).");
    QTest::newRow("model: too large") << false << QByteArray(int(maxModelFileBytes), ' ') + modelFileText(BoxModel())
                                      << QStringList{"The file is larger than 8 MB and cannot be loaded:\n%1"};
    QTest::newRow("project: missing") << true << QByteArray("<missing>") << box("Cannot open file.", sysMissing);
    QTest::newRow("project: no read permission")
        << true << QByteArray("<unreadable>") << box("Cannot open file.", sysDenied);
    QTest::newRow("project: array") << true << QByteArray("[]")
                                    << badProj("The top level of the file is not a JSON object.");
    QTest::newRow("project: model file") << true << modelFileText(BoxModel())
                                         << badProj("The file's \"type\" is not \"orproj\".");
    QTest::newRow("project: models object") << true << QByteArray("{\"type\":\"orproj\",\"models\":{}}")
                                            << badProj("The file's \"models\" is not a JSON array.");
    QTest::newRow("project: models number") << true << QByteArray("{\"type\":\"orproj\",\"models\":1}")
                                            << badProj("The file's \"models\" is not a JSON array.");
    QTest::newRow("project: element string") << true << QByteArray("{\"type\":\"orproj\",\"models\":[{},\"x\"]}")
                                             << badProj("Model 2 of the project is not a JSON object.");
    QTest::newRow("project: deep nesting")
        << true << QByteArray("{\"type\":\"orproj\",\"models\":" + QByteArray(50000, '[') + "}")
        << badProj(jsonError) + QStringList{"too deeply nested document."};
    const QByteArray infinite = "{\"type\":\"orproj\",\"models\":[{},{\"fs\":-Infinity}]}";
    QTest::newRow("project: -Infinity")
        << true << infinite
        << badProj(QStringLiteral("The value of \"fs\" is not a finite number: -Infinity (offset %1).")
                       .arg(infinite.indexOf("-Inf")));
    QTest::newRow("project: Latin-1 name")
        << true << QByteArray("{\"type\":\"orproj\",\"models\":[{\"name\":\"Caf\xe9\"}]}")
        << badProj("The file is not UTF-8 text (byte 0xe9 at offset 39).");
    QByteArray tooMany = "{\"type\":\"orproj\",\"models\":[{}";
    for (int i = 0; i < maxProjectModels; ++i)
        tooMany += ",{}";
    QTest::newRow("project: too many models")
        << true << tooMany + "]}" << badProj("The project holds 1001 models; at most 1000 can be loaded.");
#ifdef Q_OS_UNIX
    QTest::newRow("model: pipe") << false << QByteArray("<fifo>") << notRegular;
    QTest::newRow("project: pipe") << true << QByteArray("<fifo>") << notRegular;
    QTest::newRow("model: /dev/zero") << false << QByteArray("<zero>") << notRegular;
    QTest::newRow("project: /dev/zero") << true << QByteArray("<zero>") << notRegular;
#endif
}

void TestEnclosureFiles::loadFailuresChangeNothing()
{
    QFETCH(bool, project);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, parts);
    const bool unreadable = content == "<unreadable>";
    const QString unreadableFile = qEnvironmentVariable("ORVANE_UNREADABLE_FILE");
    if (unreadable && unreadableFile.isEmpty()) {
#ifdef Q_OS_UNIX
        loadAsOtherUser(project);
        return;
#else
        QSKIP("needs Unix permissions");
#endif
    }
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

    QString bad = path(QStringLiteral("bad-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(':'), '_'));
    bad.remove(QLatin1Char(' '));
    const bool missing = content == "<missing>";
    if (unreadable) {
        bad = unreadableFile;
    } else if (content == "<zero>") {
        bad = QStringLiteral("/dev/zero");
#ifdef Q_OS_UNIX
    } else if (content == "<fifo>") {
        QFile::remove(bad);
        QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
#endif
    } else {
        QVERIFY(writeAll(bad, content));
    }
    ModalAnswerer answers;
    if (project)
        answers.click(QStringLiteral("Yes")); // replace the two models
    answers.then(fileChoice(bad, nullptr, missing)).press(QMessageBox::Ok);
    RUN_WITH(answers, click(project ? loadProjectText : loadModelText));
    const ModalAnswerer::Seen &error = answers.seen.last();
    QCOMPARE(error.title, QStringLiteral("Load error"));
    for (const QString &part : parts) {
        const QString expected = part.contains(QLatin1String("%1")) ? part.arg(bad) : part;
        QVERIFY2(error.text.contains(expected),
                 qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(error.text, expected)));
    }
    QCOMPARE(error.icon, QMessageBox::Critical);
    // A refused file is left as it was.
    if (!missing && !unreadable && !content.startsWith('<'))
        QCOMPARE(readAll(bad), content);

    // The models, the current one and the status line are as they were.
    QCOMPARE(list()->count(), 2);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(shownToolTip(status), QStringLiteral("Project saved: good.orproj"));
    QCOMPARE(status->styleSheet(), styleBefore);
    const QString check = path(QStringLiteral("check.orproj"));
    ModalAnswerer resave;
    resave.then(fileChoice(check));
    RUN_WITH(resave, click(saveProjectText));
    QCOMPARE(readAll(check), readAll(good));
}

#ifdef Q_OS_UNIX
// The unreadable rows: a valid file without read permission, in a folder every user may enter,
// loaded by this test run again as a user whom the permission binds (root reads anything).
void TestEnclosureFiles::loadAsOtherUser(bool project)
{
    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    QTemporaryDir shared;
    if (!OtherUserChild::openToAll(shared.path()))
        QSKIP("other users cannot enter the temporary folder");
    const QString file = shared.filePath(project ? QStringLiteral("locked.orproj") : QStringLiteral("locked.orbox"));
    const QByteArray data = project ? projectFileText({BoxModel()}) : modelFileText(BoxModel());
    QVERIFY(writeAll(file, data));
    QVERIFY(QFile::setPermissions(file, QFile::Permissions()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_UNREADABLE_FILE"), file);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    otherUser.start(child, {QStringLiteral("loadFailuresChangeNothing:%1").arg(row)}, env);
    const bool finished = child.waitForFinished(120000);
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(finished);
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, out.constData());
    QVERIFY2(out.contains("PASS   : TestEnclosureFiles::loadFailuresChangeNothing(" + row.toUtf8() + ")"),
             out.constData());
    QCOMPARE(readAll(file), data);
}
#endif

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
    // The tool tip shows the name as written, not as markup.
    QCOMPARE(shownToolTip(status), QStringLiteral("Loaded: <b>bold</b> & <i>x</i>"));
}

// A right-to-left override in a stored or loaded name stays inside the name (first strong
// isolate ... pop directional isolate): the read-out after it in the model list, the excursion
// legend and the status line read as written. The shots are looked at in both modes.
void TestEnclosureFiles::directionControlsStayInNames()
{
    const QString fsi = QStringLiteral("\u2068");
    const QString pdi = QStringLiteral("\u2069");
    const int turned = addDriver(QStringLiteral("Kick \u202EBass"), QStringLiteral("W10"));
    QVERIFY(turned >= 0);
    page->refreshDriverList();
    page->useDriver(turned);
    BoxModel m;
    m.name = QStringLiteral("Box \u202Eone");
    m.autoName = false;
    const QString file = path(QStringLiteral("turned.orbox"));
    QCOMPARE(writeModelFile(file, m), FileWriteResult::Ok);
    ModalAnswerer load;
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadModelText));
    QCOMPARE(list()->count(), 2);

    // The driver's name in the automatic name, and the loaded name, each isolated; the read-out
    // after them as the program writes it.
    const QString automatic = list()->item(0)->text();
    QVERIFY2(automatic.startsWith(fsi + fsi + QStringLiteral("Kick \u202EBass") + pdi +
                                  QStringLiteral(" W10 / 40 L / sealed") + pdi + QStringLiteral("  [")),
             qPrintable(automatic));
    const QRegularExpression readOut(QStringLiteral("  \\[Fc=[0-9.\u2013]+, Qtc=[0-9.\u2013]+\\]$"));
    QVERIFY2(readOut.match(automatic).hasMatch(), qPrintable(automatic));
    const QString loaded = list()->item(1)->text();
    const QString isolated = fsi + QStringLiteral("Box \u202Eone") + pdi;
    QVERIFY2(loaded.startsWith(isolated), qPrintable(loaded));
    QVERIFY2(readOut.match(loaded.mid(isolated.size())).capturedStart() == 0, qPrintable(loaded));
    QVERIFY(statusLabel(QStringLiteral("Loaded: ") + isolated));

    auto *plotTabs = page->findChild<QTabWidget *>(QStringLiteral("encPlotTabs"));
    QVERIFY(plotTabs);
    auto *excursion = page->findChild<ExcursionPlot *>();
    QVERIFY(excursion);
    for (int i = 0; i < plotTabs->count(); ++i) {
        if (plotTabs->widget(i) == excursion || plotTabs->widget(i)->isAncestorOf(excursion))
            plotTabs->setCurrentIndex(i);
    }
    list()->setCurrentRow(0);
    QApplication::processEvents();
    // ORVANE_GRAB_DIR names a folder for the pictures of the list and the legend, to be looked at.
    const QString out = qEnvironmentVariable("ORVANE_GRAB_DIR");
    for (const auto mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        QApplication::processEvents();
        const QString tag = mode == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        if (out.isEmpty())
            continue;
        QVERIFY(list()->grab().save(QDir(out).filePath(QStringLiteral("orvane-rtl-list-%1.png").arg(tag))));
        QVERIFY(excursion->grab().save(QDir(out).filePath(QStringLiteral("orvane-rtl-legend-%1.png").arg(tag))));
    }
    Theme::instance()->setMode(Theme::Dark);
}

// A save that cannot open its file names the file and the system's reason; the old file and
// the status line stay. (A folder chosen in the dialog opens it; the file layer's tests give a
// folder as the file, and a read-only file.)
void TestEnclosureFiles::saveFailuresKeepOldFile_data()
{
    QTest::addColumn<bool>("project");
    QTest::addColumn<QString>("target"); // in the test's folder
    QTest::addColumn<QString>("reason");
    const auto sys = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
    for (bool p : {false, true}) {
        const char *k = p ? "project" : "model";
        QTest::addRow("%s: missing folder", k) << p << "no/such/dir/x" << sys(ENOENT);
        QTest::addRow("%s: path under a regular file", k) << p << "ok.orbox/x" << sys(ENOTDIR);
        QTest::addRow("%s: read-only folder", k) << p << "ro/x" << sys(EACCES);
    }
}

void TestEnclosureFiles::saveFailuresKeepOldFile()
{
    QFETCH(bool, project);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    const QString ro = path(QStringLiteral("ro"));
    if (target.startsWith(QLatin1String("ro/"))) {
#ifdef Q_OS_UNIX
        ORVANE_RUN_AS_OTHER_USER();
#endif
        QVERIFY(QDir().mkpath(ro));
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
    }
    page->useDriver(acme);
    const QString good = path(QStringLiteral("ok.orbox"));
    QFile::remove(good);
    ModalAnswerer save;
    save.then(fileChoice(good));
    RUN_WITH(save, click(saveModelText));
    QLabel *status = statusLabel(QStringLiteral("Saved: ok.orbox"));
    QVERIFY(status);
    const QByteArray old = readAll(good);

    const QString file = path(target);
    ModalAnswerer failed;
    failed.then(fileChoice(file)).press(QMessageBox::Ok);
    RUN_WITH(failed, click(project ? saveProjectText : saveModelText));
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(failed.done());
    const auto &box = failed.seen.last();
    QCOMPARE(box.title, QStringLiteral("Save error"));
    QCOMPARE(box.text, QStringLiteral("Cannot open file for writing.\n\n%1\n\n%2").arg(file, reason));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(shownToolTip(status), QStringLiteral("Saved: ok.orbox"));
    QCOMPARE(readAll(good), old);
}

// A write that fails half-way (a file-size limit stands in for a full disk, also for root).
void TestEnclosureFiles::fullDiskKeepsOldFile()
{
#ifdef Q_OS_UNIX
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
    QCOMPARE(full.seen[2].text, QStringLiteral("Cannot write file; it was left as it was.\n\n%1\n\n%2")
                                    .arg(project, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QCOMPARE(readAll(project), old);
    QVERIFY(!statusLabel(QStringLiteral("Project saved: existing.orproj")));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("existing.orproj*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("existing.orproj")});
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// Under a file-size limit set before the process starts, as `ulimit -f` does: the page and its
// database start, and a model saved over an existing file past the limit is reported with
// the system's reason while the old file stays whole. Without SIGXFSZ ignored, the child
// would be killed at that first write.
void TestEnclosureFiles::fileSizeLimit()
{
#ifdef Q_OS_UNIX
    const QString old = path(QStringLiteral("limited.orbox"));
    BoxModel small;
    small.name = QStringLiteral("small");
    QCOMPARE(writeModelFile(old, small), FileWriteResult::Ok);
    const QByteArray before = readAll(old);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_LIMITED_DIR"), dir.path());
    child.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limitedFileBytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(90);
    });
    startChildCase(child, QStringLiteral("fileSizeLimit"), env);
    QVERIFY(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, out.constData());
    QVERIFY2(child.exitCode() == 0, out.constData());
    QVERIFY2(out.contains("PASS   : EnclosureFilesChild::fileSizeLimit()"), out.constData());
    QCOMPARE(readAll(old), before);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("limited.orbox*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("limited.orbox")});
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// Load and save dialogs also list every file, so a file saved without its extension is found.
void TestEnclosureFiles::dialogsOfferAllFiles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("filter");
    QTest::newRow("load model") << loadModelText << "Orvane Model (*.orbox)";
    QTest::newRow("save model") << saveModelText << "Orvane Model (*.orbox)";
    QTest::newRow("load project") << loadProjectText << "Orvane Project (*.orproj)";
    QTest::newRow("save project") << saveProjectText << "Orvane Project (*.orproj)";
}

void TestEnclosureFiles::dialogsOfferAllFiles()
{
    QFETCH(QString, button);
    QFETCH(QString, filter);
    page->useDriver(acme);
    QStringList filters;
    ModalAnswerer answers;
    if (button == loadProjectText)
        answers.click(QStringLiteral("Yes")); // replace the model
    answers.then([&filters](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w))
            filters = dialog->nameFilters();
        ModalAnswerer::answerFileDialog(w, QString());
    });
    RUN_WITH(answers, click(button));
    QCOMPARE(filters, (QStringList{filter, QStringLiteral("All files (*)")}));
}

// A name far longer than the panel keeps the status line to a few lines of the panel's width,
// shortened in the middle; the whole text is in its tool tip, and a wider panel shows more.
// A status line shows its whole message within the label's width, broken into lines where its
// own text breaks and where the width ends, and the label grows to show every line: a long
// model name is cut in its middle as the list cuts it, the explanation after it never.
void TestEnclosureFiles::longStatusFitsItsLabel()
{
    BoxModel m;
    // Line ends in the name do not add lines.
    m.name = QStringLiteral("Start\n\n\n") + QString(maxModelTextChars - 12, QLatin1Char('n')) + QStringLiteral(" end");
    const QString file = path(QStringLiteral("long.orbox"));
    QCOMPARE(writeModelFile(file, m), FileWriteResult::Ok);
    ModalAnswerer load;
    load.then(fileChoice(file));
    RUN_WITH(load, click(loadModelText));
    const QString loaded = QStringLiteral("Loaded: Start   ") + QString(22, QLatin1Char('n')) + QChar(0x2026) +
                           QString(25, QLatin1Char('n')) + QStringLiteral(" end");
    QLabel *status = probe(page).fileStatusLabel();

    // Every line within the width, all of them shown, the message whole: only the breaks differ.
    const auto whole = [status](const QString &message) {
        const QStringList lines = status->text().split(QLatin1Char('\n'));
        bool ok = status->height() >= int(lines.size()) * status->fontMetrics().lineSpacing();
        for (const QString &line : lines)
            ok = ok && status->fontMetrics().horizontalAdvance(line) <= status->contentsRect().width();
        QString shown = status->text();
        QString expected = message;
        shown.remove(QRegularExpression(QStringLiteral("\\s")));
        expected.remove(QRegularExpression(QStringLiteral("\\s")));
        return ok && shown == expected;
    };
    QTRY_VERIFY(whole(loaded));
    QVERIFY(status->text().startsWith(QStringLiteral("Loaded: Start")));
    QVERIFY(status->text().endsWith(QStringLiteral("end")));

    // A wider panel: the line follows its label.
    const QString narrow = status->text();
    auto *splitter = page->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(splitter);
    splitter->setSizes({500, 900});
    QTRY_VERIFY(status->text() != narrow);
    QTRY_VERIFY(whole(loaded));

    // The explanation of a project whose drivers are gone, at the narrowest panel.
    splitter->setSizes({150, 1250});
    BoxModel first;
    first.name = QStringLiteral("First");
    first.autoName = false;
    first.driverId = 900;
    BoxModel second = first;
    second.name = QStringLiteral("Second");
    const QString project = path(QStringLiteral("p1.orproj"));
    QCOMPARE(writeProjectFile(project, {first, second}), FileWriteResult::Ok);
    ModalAnswerer loadProject;
    loadProject.click(QStringLiteral("Yes")).then(fileChoice(project));
    RUN_WITH(loadProject, click(loadProjectText));
    const QString explained = QStringLiteral("Project loaded: p1.orproj\n'First' and 'Second' are now manual entries: "
                                             "their drivers are not in the database as they were.");
    QTRY_VERIFY(whole(explained));
    QVERIFY(!status->text().contains(QChar(0x2026)));
    // The explanation starts a line of its own.
    QVERIFY2(status->text().contains(QStringLiteral("p1.orproj\n'First'")), qPrintable(status->text()));
    QVERIFY(status->text().endsWith(QStringLiteral("were.")));
    QWidget *panel = status->parentWidget();
    QTRY_VERIFY(status->geometry().bottom() < panel->height());

    // A short text stays as it is.
    const QString shortFile = path(QStringLiteral("s.orbox"));
    ModalAnswerer save;
    save.then(fileChoice(shortFile));
    RUN_WITH(save, click(saveModelText));
    QCOMPARE(status->text(), QStringLiteral("Saved: s.orbox"));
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

// The cases run in a child process (main() picks them by name).
class EnclosureFilesChild : public QObject {
    Q_OBJECT
private slots:
    void fileSizeLimit();
};

// The child of TestEnclosureFiles::fileSizeLimit, under the file-size limit.
void EnclosureFilesChild::fileSizeLimit()
{
#ifdef Q_OS_UNIX
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_LIMITED_DIR"));
    // The program's start ignores SIGXFSZ before anything writes; so does this child.
    std::signal(SIGXFSZ, SIG_IGN);
    const QString folder = qEnvironmentVariable("ORVANE_LIMITED_DIR");
    // A new database does not fit under the limit: its open fails with a reason, and the page
    // works without it.
    DriverDatabase limitedDb(folder + QStringLiteral("/limited.db"));
    if (!limitedDb.open())
        QVERIFY(!limitedDb.lastError().isEmpty());
    EnclosureWidget limitedPage(&limitedDb);
    limitedPage.resize(1400, 900);
    limitedPage.show();
    QTest::mouseClick(buttonWithText(&limitedPage, QStringLiteral("+ ADD")), Qt::LeftButton);
    QCOMPARE(limitedPage.findChild<QListWidget *>()->count(), 1);

    const QString file = folder + QStringLiteral("/limited.orbox");
    ModalAnswerer answers;
    answers.then(fileChoice(file)).press(QMessageBox::Yes).press(QMessageBox::Ok);
    RUN_WITH(answers, QTest::mouseClick(buttonWithText(&limitedPage, saveModelText), Qt::LeftButton));
    QVERIFY(answers.done());
    const auto &box = answers.seen.last();
    QCOMPARE(box.title, QStringLiteral("Save error"));
    QCOMPARE(box.text, QStringLiteral("Cannot write file; it was left as it was.\n\n%1\n\n%2")
                           .arg(file, QString::fromLocal8Bit(std::strerror(EFBIG))));
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

void TestEnclosureFiles::successLineReadable_data()
{
    addThemeModeRows();
}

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

ORVANE_TEST_MAIN_WITH_CHILDREN(TestEnclosureFiles, EnclosureFilesChild)
#include "test_enclosurefiles.moc"
