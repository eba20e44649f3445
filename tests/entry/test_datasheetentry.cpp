/*
 * Drives a DatasheetEntryWidget bound to a real DriverDatabase in a temporary folder, and checks
 * what the form shows, how it colours boxes by where a value came from, and what rows it writes.
 * initTestCase opens the database once. Before each test, init empties the database and builds a
 * fresh cleared form, and cleanup destroys that form, so no test sees another's rows or widget
 * state. Tests reach widgets by object name through child(), feed input with setValue, keyClicks
 * or typeOver, and read results back through the id carried by driverSaved and getDriver. Error
 * dialogs are answered by a ModalAnswerer so that a failed save does not block the run.
 */
#include "contrast.h"
#include "core/driverdatabase.h"
#include "entry/datasheetentrywidget.h"
#include "entry/entryfixtures.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <memory>

namespace {

// The tests run in dark mode: the model palette's blue and green, readable on the dark inputs.
const QString computedStyle = QStringLiteral("QDoubleSpinBox { color:#7dd3fc; }");
// Both strings are compared whole against a box's styleSheet(), so the widget must set exactly
// this text; an uncoloured box is expected to have an empty style sheet.
const QString enteredStyle = QStringLiteral("QDoubleSpinBox { color:#a3e635; }");

// A measured driver as the quick form hands it over: measurement set-up, raw readings
// and derived values, id -1.
DriverRecord measuredRecord()
{
    // The values agree with each other: Z12 = √(Zmax·Re) = √200 ≈ 14.142, R0 = Zmax/Re ≈ 5.5556,
    // fs_verify = √(f1·f2) = √902 ≈ 30.033, and Sd = π·0.1² for Dd 0.2 m. Full double digits let
    // later tests compare for exact equality.
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2026, 3, 14);
    r.measured_by = QStringLiteral("bench");
    r.v_meas = 2.5;
    r.r_series = 100.0;
    r.voltage_mode = 1;
    r.Re = 6.0;
    r.fs = 30.0;
    r.Zmax = 33.333333333333336;
    r.f1 = 22.0;
    r.f2 = 41.0;
    r.delta_m = 0.010;
    r.fo = 25.0;
    r.Dd = 0.2;
    r.Zmin = 5.555555555555555;
    r.f3 = 1000.0;
    r.Z12 = 14.142135623730951;
    r.fs_verify = 30.033314835362415;
    r.R0 = 5.555555555555556;
    r.Qms = 3.7216146378239343;
    r.Qes = 0.8169397985467172;
    r.Qts = 0.6698906348083081;
    r.mms = 0.02272727272727273;
    r.Cms = 0.0012383700222952396;
    r.Rms = 1.1511105794319405;
    r.BL = 5.609250321668637;
    r.Sd = 0.031415926535897934;
    r.Vas = 0.1735594666666667;
    r.Le = 0.0009799296585513722;
    // A bit mask of computed fields; later tests expect exactly this value back, or this value
    // with single bits cleared.
    r.field_origins = 1534;
    return r;
}

} // namespace

// QtTest runs each private slot as a test case, in declaration order, wrapped by init() and
// cleanup(); a slot ending in _data feeds rows to the slot of the same name without that suffix.
class TestDatasheetEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clearedForm();
    void typedValuesKept_data();
    void typedValuesKept();
    void makeAndModelRequired_data();
    void makeAndModelRequired();
    void requiredMessageGoesAtNextEdit();
    void freshAndLoadedFormsStartAtTop();
    void measuredRecordReachesDatabaseComplete();
    void unitsAndGeometry_data();
    void unitsAndGeometry();
    void loadShowsClampedValues();
    void untouchedFieldsKeepExactValues();
    void editedFieldIsSavedAsShown();
    void percentInMakeShownAsTyped();
    void updateOfDeletedDriverFails();
    void closedDatabaseFails();
    void saveAsNewKeepsOriginal();
    void wiringKeptForSingleCoil();
    void originColoursFollowEdits();
    void originMarksSurviveSaveAndLoad();
    void loadedMasksColourFields();
    void notesPassTabOn();
    void readableInBothModes_data();
    void readableInBothModes();

private:
    // Looks up a descendant of the current form by object name, so it is only usable between
    // init() and cleanup(), while form exists.
    template <typename T>
    T *child(const char *name)
    {
        return requireChild<T>(form.get(), name);
    }
    QDoubleSpinBox *spin(const char *name) { return child<QDoubleSpinBox>(name); }
    QLabel *status() { return child<QLabel>("statusLabel"); }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Inserts a fixture straight into the database, bypassing the form. Forcing id to -1 makes
    // save insert rather than update, and the tests use the r.id that save leaves as the new row's
    // id. A failed store aborts the process, because every later check would read a missing row.
    int storeDriver(DriverRecord r)
    {
        r.id = -1;
        if (!database->save(r))
            qFatal("could not store fixture driver");
        return r.id;
    }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<DatasheetEntryWidget> form;
};

void TestDatasheetEntry::initTestCase()
{
    openTestDatabase(dir, database);
}

void TestDatasheetEntry::init()
{
    // closedDatabaseFails closes the database, and a test that fails midway could leave it closed,
    // so it is reopened here before each test if needed.
    QVERIFY(database->isOpen() || database->open());
    // Every test starts from an empty table; the count() checks depend on this.
    QVERIFY(database->removeAll());
    // The form keeps a raw pointer to the database, so cleanup() destroys the form while the
    // database still exists.
    form = std::make_unique<DatasheetEntryWidget>(database.get());
    form->clearForm();
}

void TestDatasheetEntry::cleanup()
{
    form.reset();
}

// Tab in the notes box goes on to the next field and types nothing.
void TestDatasheetEntry::notesPassTabOn()
{
    checkTabLeavesNotes(form.get(), child<QTextEdit>("notesEdit"));
}

void TestDatasheetEntry::clearedForm()
{
    // Loading a record and running the integrity check first gives Clear values, colours and
    // results to undo.
    form->loadRecord(measuredRecord());
    child<QPushButton>("integrityCheckButton")->click();
    click("clearButton");
    QCOMPARE(child<QDateEdit>("dateEdit")->date(), QDate::currentDate());
    // Every numeric box returns to 0.
    for (const char *name : {"reSpin",   "fsSpin",  "leSpin",  "qmsSpin",  "qesSpin",  "qtsSpin", "mmsSpin",
                             "cmsSpin",  "rmsSpin", "blSpin",  "ddSpin",   "sdSpin",   "vasSpin", "splSpin",
                             "znomSpin", "fLeSpin", "kLeSpin", "xmaxSpin", "xlimSpin", "peSpin",  "hgSpin"})
        QVERIFY2(spin(name)->value() == 0, name);
    // The boxes that carry origin colours must also lose them.
    for (const char *name : {"reSpin", "fsSpin", "qtsSpin", "qmsSpin", "qesSpin", "mmsSpin", "cmsSpin", "rmsSpin",
                             "blSpin", "sdSpin", "ddSpin", "vasSpin", "splSpin"})
        QVERIFY2(spin(name)->styleSheet().isEmpty(), name);
    QVERIFY(child<QRadioButton>("svcRadio")->isChecked());
    QVERIFY(child<QRadioButton>("seriesRadio")->isChecked());
    QVERIFY(child<QWidget>("dvcPanel")->isHidden());
    QVERIFY(child<QGroupBox>("resultsGroup")->isHidden());
    QVERIFY(child<QPushButton>("saveAsNewButton")->isHidden());
    QVERIFY(status()->text().isEmpty());
    // vdLabel holds rich text, so it is reduced to plain text before the prompt is checked.
    QVERIFY(QTextDocumentFragment::fromHtml(child<QLabel>("vdLabel")->text())
                .toPlainText()
                .startsWith(QStringLiteral("Enter")));

    // A cleared form is a new entry: a value the user did not give is saved as not given (0),
    // whatever the box could hold.
    QTest::keyClicks(child<QLineEdit>("makeEdit"), QStringLiteral("New"));
    QTest::keyClicks(child<QLineEdit>("modelEdit"), QStringLiteral("One"));
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(saved.count(), 1);
    const DriverRecord stored = database->getDriver(saved.at(0).at(0).toInt());
    using R = DriverRecord;
    // A pointer-to-member list lets one loop check each physical field of the stored row.
    for (const auto member :
         {&R::Re, &R::fs,  &R::Le,  &R::Qms,  &R::Qes, &R::Qts, &R::mms,  &R::Cms,  &R::Rms, &R::BL, &R::Dd,
          &R::Sd, &R::Vas, &R::spl, &R::Znom, &R::fLe, &R::KLe, &R::Xmax, &R::Xlim, &R::Pe,  &R::Hg, &R::Vd})
        QCOMPARE(stored.*member, 0.0);
    QCOMPARE(stored.field_origins, qint64(0));
    QCOMPARE(stored.user_entered_fields, qint64(0));
    // The measurement set-up is not zero after clearing: a cleared form saves 1.0 for v_meas and
    // 50.0 for r_series.
    QCOMPARE(stored.v_meas, 1.0);
    QCOMPARE(stored.r_series, 50.0);
    QCOMPARE(database->count(), 1);
}

void TestDatasheetEntry::typedValuesKept_data()
{
    // Rows are named after their box, so a failure names the box that changed the typed text.
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    const struct {
        const char *box;
        const char *typed;
        double value;
    } rows[] = {
        {"reSpin", "6.123", 6.123},      {"leSpin", "0.456", 0.456},      {"fsSpin", "31.25", 31.25},
        {"qmsSpin", "3.721", 3.721},     {"qesSpin", "0.817", 0.817},     {"qtsSpin", "0.67", 0.67},
        {"mmsSpin", "22.727", 22.727},   {"cmsSpin", "1.238", 1.238},     {"rmsSpin", "1.1511", 1.1511},
        {"blSpin", "5.609", 5.609},      {"ddSpin", "203.5", 203.5},      {"sdSpin", "314.16", 314.16},
        {"vasSpin", "173.559", 173.559}, {"splSpin", "88.5", 88.5},       {"znomSpin", "8.5", 8.5},
        {"fLeSpin", "1000.5", 1000.5},   {"kLeSpin", "0.01234", 0.01234}, {"xmaxSpin", "5.25", 5.25},
        {"xlimSpin", "12.75", 12.75},    {"peSpin", "150", 150.0},        {"hgSpin", "6.25", 6.25},
    };
    for (const auto &r : rows)
        QTest::newRow(r.box) << QByteArray(r.box) << QString::fromLatin1(r.typed) << r.value;
}

// Each keystroke recolours the box and recomputes the hints; the box keeps the text as typed.
void TestDatasheetEntry::typedValuesKept()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, typed);
    QFETCH(double, value);
    form->show();
    QDoubleSpinBox *b = spin(box.constData());
    typeOver(b, typed);
    // text() includes the unit suffix. The typed digits must appear unchanged before it, even
    // where they differ from the box's usual decimal layout.
    QCOMPARE(b->text(), typed + b->suffix());
    QCOMPARE(b->value(), value);
}

void TestDatasheetEntry::makeAndModelRequired_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    // The three rows are an empty make, a make of spaces only, and a model that is a single tab.
    // Whitespace-only text counts as missing, so the form must trim before it checks.
    QTest::newRow("no make") << QString() << QStringLiteral("W8");
    QTest::newRow("blank make") << QStringLiteral("   ") << QStringLiteral("W8");
    QTest::newRow("no model") << QStringLiteral("Acme") << QStringLiteral("\t");
}
void TestDatasheetEntry::makeAndModelRequired()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    child<QLineEdit>("makeEdit")->setText(make);
    child<QLineEdit>("modelEdit")->setText(model);
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(status()->text(), QStringLiteral("Manufacturer and Model are required."));
    // The error must not use the saved colour (#27ae60) that a successful save sets in
    // measuredRecordReachesDatabaseComplete.
    QVERIFY(!status()->styleSheet().contains(QStringLiteral("27ae60")));
    QVERIFY(status()->styleSheet().startsWith(QStringLiteral("color:#")));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(database->count(), 0);
}

void TestDatasheetEntry::requiredMessageGoesAtNextEdit()
{
    // The form is shown so that keyboard input reaches the line edits.
    form->show();
    click("saveButton");
    QCOMPARE(status()->text(), QStringLiteral("Manufacturer and Model are required."));
    QTest::keyClicks(child<QLineEdit>("makeEdit"), QStringLiteral("Acme"));
    // The first edit after the warning, in a line edit or in a spin box, must clear the status
    // message.
    QVERIFY(status()->text().isEmpty());
    QTest::keyClicks(child<QLineEdit>("modelEdit"), QStringLiteral("W8"));
    click("saveButton");
    QVERIFY(status()->text().startsWith(QStringLiteral("Saved: Acme W8")));
    typeOver(spin("qtsSpin"), QStringLiteral("0.4"));
    QVERIFY(status()->text().isEmpty());
}

void TestDatasheetEntry::freshAndLoadedFormsStartAtTop()
{
    // A height of 400 is small enough for the scroll area to need a scroll bar; QTRY_VERIFY waits
    // until layout has given the bar a range.
    form->resize(900, 400);
    form->show();
    auto *bar = form->findChild<QScrollArea *>()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Scroll to the bottom before each load or clear, so that the check proves the form itself
    // scrolled back to 0.
    bar->setValue(bar->maximum());
    form->loadRecord(measuredRecord());
    QCOMPARE(bar->value(), 0);
    bar->setValue(bar->maximum());
    form->clearForm();
    QCOMPARE(bar->value(), 0);
}

void TestDatasheetEntry::measuredRecordReachesDatabaseComplete()
{
    const DriverRecord in = measuredRecord();
    form->loadRecord(in);
    // measuredRecord has id -1, so the form treats it as a new entry and offers no save-as-new.
    QVERIFY(child<QPushButton>("saveAsNewButton")->isHidden());
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(saved.count(), 1);
    const int id = saved.at(0).at(0).toInt();
    QVERIFY(id >= 0);
    // The status has two spaces before "(id=", and the test compares it exactly.
    QCOMPARE(status()->text(), QStringLiteral("Saved: Acme W8  (id=%1)").arg(id));
    QCOMPARE(status()->styleSheet(), QStringLiteral("color:#27ae60; font-weight:bold;"));

    const DriverRecord out = database->getDriver(id);
    QCOMPARE(out.v_meas, in.v_meas);
    QCOMPARE(out.r_series, in.r_series);
    QCOMPARE(out.voltage_mode, in.voltage_mode);
    QCOMPARE(out.Zmax, in.Zmax);
    QCOMPARE(out.f1, in.f1);
    QCOMPARE(out.f2, in.f2);
    QCOMPARE(out.delta_m, in.delta_m);
    QCOMPARE(out.fo, in.fo);
    QCOMPARE(out.Zmin, in.Zmin);
    QCOMPARE(out.f3, in.f3);
    QCOMPARE(out.Z12, in.Z12);
    QCOMPARE(out.fs_verify, in.fs_verify);
    QCOMPARE(out.R0, in.R0);
    // Untouched derived values keep every digit, not the boxes' rounding.
    QCOMPARE(out.Qts, in.Qts);
    QCOMPARE(out.Cms, in.Cms);
    QCOMPARE(out.Vas, in.Vas);
    QCOMPARE(out.Le, in.Le);
    // The computed-field mask passes through the form untouched.
    QCOMPARE(out.field_origins, qint64(1534));
    QCOMPARE(out.date_measured, in.date_measured);

    // The second save updates the same row.
    click("saveButton");
    QCOMPARE(saved.count(), 2);
    QCOMPARE(saved.at(1).at(0).toInt(), id);
    QCOMPARE(database->count(), 1);
}

void TestDatasheetEntry::unitsAndGeometry_data()
{
    QTest::addColumn<double>("ddMm");
    QTest::addColumn<double>("sdCm2");
    QTest::addColumn<double>("xmaxMm");
    QTest::addColumn<double>("dd");
    QTest::addColumn<double>("sd");
    QTest::addColumn<double>("vd");
    // python3: π·0.1² = 0.031415926535897934 m², 2·√(0.031416/π) = 0.200000233843363 m, Vd = Sd·Xmax in cm³.
    QTest::newRow("diameter only") << 200.0 << 0.0 << 5.0 << 0.2 << 0.031415926535897934 << 157.0796326794897;
    // The area alone gives Dd = 2√(Sd/π); with Xmax 0, Vd stays 0.
    QTest::newRow("area only") << 0.0 << 314.16 << 0.0 << 0.200000233843363 << 0.031416 << 0.0;
    // Both typed values are kept even though they disagree (π·0.1² would be 0.0314, not 0.03); Vd
    // = 0.03 · 0.002 · 1e6 = 60 cm³.
    QTest::newRow("both as typed") << 200.0 << 300.0 << 2.0 << 0.2 << 0.03 << 60.0;
    // With no area, Vd is 0 even though Xmax is 5.
    QTest::newRow("neither") << 0.0 << 0.0 << 5.0 << 0.0 << 0.0 << 0.0;
}
void TestDatasheetEntry::unitsAndGeometry()
{
    QFETCH(double, ddMm);
    QFETCH(double, sdCm2);
    QFETCH(double, xmaxMm);
    QFETCH(double, dd);
    QFETCH(double, sd);
    QFETCH(double, vd);
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("Acme"));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("Units"));
    spin("ddSpin")->setValue(ddMm);
    spin("sdSpin")->setValue(sdCm2);
    spin("xmaxSpin")->setValue(xmaxMm);
    // Each of these four boxes is stored at one thousandth of what it shows, for example mms 25.5
    // → 0.0255; Xmax is stored as typed.
    spin("mmsSpin")->setValue(25.5);
    spin("leSpin")->setValue(0.75);
    spin("cmsSpin")->setValue(1.2);
    spin("vasSpin")->setValue(40.5);
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(saved.count(), 1);
    const DriverRecord out = database->getDriver(saved.at(0).at(0).toInt());
    // A relative tolerance is used because Dd, Sd and Vd pass through π, √ and unit scaling.
    QCOMPARE_REL(out.Dd, dd, 1e-9);
    QCOMPARE_REL(out.Sd, sd, 1e-9);
    QCOMPARE_REL(out.Vd, vd, 1e-9);
    QCOMPARE_REL(out.Xmax, xmaxMm, 1e-12);
    QCOMPARE_REL(out.mms, 0.0255, 1e-12);
    QCOMPARE_REL(out.Le, 0.00075, 1e-12);
    QCOMPARE_REL(out.Cms, 0.0012, 1e-12);
    QCOMPARE_REL(out.Vas, 0.0405, 1e-12);
}

void TestDatasheetEntry::loadShowsClampedValues()
{
    DriverRecord r = measuredRecord();
    // 2.5 kg is 2500 g, above the box's maximum, so the box shows 2000.
    r.mms = 2.5;
    form->loadRecord(r);
    QCOMPARE(spin("mmsSpin")->value(), 2000.0);
    QCOMPARE(spin("mmsSpin")->text(), QStringLiteral("2000.000 g"));
}

void TestDatasheetEntry::untouchedFieldsKeepExactValues()
{
    // Values the boxes cannot show: clamped (mms, Re, fs), rounded (Qts, Le, KLe) and a
    // Vd that the form cannot recompute (no Xmax).
    DriverRecord r = measuredRecord();
    r.mms = 2.5;
    r.Re = 0.05;
    r.fs = 0.5;
    r.Qts = 0.36363636;
    r.Le = 0.00012345;
    r.KLe = 0.0000123456;
    r.Xmax = 0;
    r.Vd = 123.4;
    r.Sd = 0.0300001;
    r.Dd = 0.21;
    // An invalid date must not be replaced by today on save.
    r.date_measured = QDate();
    r.field_origins = 6;
    r.user_entered_fields = 9;
    // Storing and then reading back means the form loads exactly what the database returns.
    const int id = storeDriver(r);
    const DriverRecord stored = database->getDriver(id);

    form->loadRecord(stored);
    // The stored row has an id, so save-as-new is offered.
    QVERIFY(!child<QPushButton>("saveAsNewButton")->isHidden());
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(saved.count(), 1);
    // The same id is reported, so the plain save updated the row.
    QCOMPARE(saved.at(0).at(0).toInt(), id);
    const DriverRecord out = database->getDriver(id);
    // Every value returns bit for bit even though the boxes showed clamped or rounded versions, so
    // untouched boxes must not overwrite loaded values.
    QCOMPARE(out.mms, 2.5);
    QCOMPARE(out.Re, 0.05);
    QCOMPARE(out.fs, 0.5);
    QCOMPARE(out.Qts, 0.36363636);
    QCOMPARE(out.Le, 0.00012345);
    QCOMPARE(out.KLe, 0.0000123456);
    QCOMPARE(out.Vd, 123.4);
    QCOMPARE(out.Sd, 0.0300001);
    QCOMPARE(out.Dd, 0.21);
    QCOMPARE(out.date_measured, stored.date_measured);
    QCOMPARE(out.field_origins, qint64(6));
    QCOMPARE(out.user_entered_fields, qint64(9));
    QCOMPARE(database->count(), 1);
}

void TestDatasheetEntry::editedFieldIsSavedAsShown()
{
    DriverRecord r = measuredRecord();
    r.mms = 2.5;
    r.Vd = 123.4;
    r.Xmax = 0;
    const int id = storeDriver(r);
    form->loadRecord(database->getDriver(id));
    // 40 g is saved as 0.040 kg, replacing the 2.5 kg that the box could not show.
    spin("mmsSpin")->setValue(40.0);
    spin("xmaxSpin")->setValue(5.0);
    click("saveButton");
    const DriverRecord out = database->getDriver(id);
    QCOMPARE_REL(out.mms, 0.040, 1e-12);
    // Xmax edited: Vd follows Sd·Xmax again, with the stored exact Sd (cm³).
    QCOMPARE_REL(out.Vd, r.Sd * 0.005 * 1e6, 1e-12);
    // Qts was not edited, so its exact value survives the save.
    QCOMPARE(out.Qts, r.Qts);
    // Typing into mms marks it typed and drops its computed mark.
    QCOMPARE(out.field_origins, qint64(1534 & ~(1 << FieldMms)));
    // Setting Xmax adds no bit, so only mms's bit is expected.
    QCOMPARE(out.user_entered_fields, qint64(1 << FieldMms));
}

void TestDatasheetEntry::percentInMakeShownAsTyped()
{
    // Chained QString::arg would substitute into the %2 inside the make, and <b> would be markup
    // under rich text. The expected status keeps both literal, and the label must be plain text.
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("A%2B"));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("X%1<b>"));
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    QCOMPARE(saved.count(), 1);
    const int id = saved.at(0).at(0).toInt();
    QCOMPARE(status()->text(), QStringLiteral("Saved: A%2B X%1<b>  (id=") + QString::number(id) + QLatin1Char(')'));
    QCOMPARE(status()->textFormat(), Qt::PlainText);
    QCOMPARE(database->getDriver(id).make, QStringLiteral("A%2B"));
}

void TestDatasheetEntry::updateOfDeletedDriverFails()
{
    const int id = storeDriver(measuredRecord());
    form->loadRecord(database->getDriver(id));
    // The row disappears behind the loaded form, so the save becomes an update of a missing id.
    QVERIFY(database->remove(id));
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    // The failed save opens a modal box; answer is set to press Ok on it, and the box's title and
    // text are read back from answer.seen.
    ModalAnswerer answer(form.get());
    answer.press(QMessageBox::Ok);
    RUN_WITH(answer, click("saveButton"));
    QCOMPARE(answer.seen.size(), 1);
    QCOMPARE(answer.seen[0].title, QStringLiteral("Database error"));
    QVERIFY(answer.seen[0].text.startsWith(QStringLiteral("Could not save:\n")));
    // The dialog shows the database's own lastError after a fixed prefix.
    QCOMPARE(answer.seen[0].text, QStringLiteral("Could not save:\n") + database->lastError());
    QVERIFY(!database->lastError().isEmpty());
    QCOMPARE(saved.count(), 0);
    // No "Saved" message appears, and the update must not recreate the row.
    QVERIFY(status()->text().isEmpty());
    QCOMPARE(database->count(), 0);
}

void TestDatasheetEntry::closedDatabaseFails()
{
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("Acme"));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("W8"));
    // Closing the database after the form is filled makes the save itself fail.
    database->close();
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    ModalAnswerer answer(form.get());
    answer.press(QMessageBox::Ok);
    RUN_WITH(answer, click("saveButton"));
    QCOMPARE(answer.seen.size(), 1);
    QCOMPARE(answer.seen[0].title, QStringLiteral("Database error"));
    QCOMPARE(answer.seen[0].text, QStringLiteral("Could not save:\n") + database->lastError());
    QCOMPARE(saved.count(), 0);
    // Reopen so that the same unchanged form can be saved again.
    QVERIFY(database->open());
    QCOMPARE(database->count(), 0);

    // Nothing changed in the form: the next save inserts.
    click("saveButton");
    // The failed attempt left the form without an id, so this save inserts.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(database->count(), 1);
}

void TestDatasheetEntry::saveAsNewKeepsOriginal()
{
    const int first = storeDriver(measuredRecord());
    form->loadRecord(database->getDriver(first));
    QVERIFY(!child<QPushButton>("saveAsNewButton")->isHidden());
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("W8 copy"));
    spin("qtsSpin")->setValue(0.5);
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    // The copy takes the edited model and Qts, along with every untouched stored value (Zmax is
    // checked below), and leaves the original row unchanged.
    click("saveAsNewButton");
    QCOMPARE(saved.count(), 1);
    const int copy = saved.at(0).at(0).toInt();
    QVERIFY(copy != first);
    QCOMPARE(status()->text(), QStringLiteral("Saved as new: Acme W8 copy  (id=%1)").arg(copy));
    // Save-as-new reports in a different colour from the green of a plain save.
    QCOMPARE(status()->styleSheet(), QStringLiteral("color:#7dd3fc; font-weight:bold;"));
    QCOMPARE(database->count(), 2);
    QCOMPARE(database->getDriver(first).model, QStringLiteral("W8"));
    QCOMPARE(database->getDriver(first).Qts, measuredRecord().Qts);
    QCOMPARE(database->getDriver(copy).Qts, 0.5);
    QCOMPARE(database->getDriver(copy).Zmax, measuredRecord().Zmax);

    // A later plain save updates the copy.
    spin("qtsSpin")->setValue(0.45);
    click("saveButton");
    // After save-as-new the form tracks the copy's id, not the original's.
    QCOMPARE(saved.at(1).at(0).toInt(), copy);
    QCOMPARE(database->getDriver(copy).Qts, 0.45);
    QCOMPARE(database->getDriver(first).Qts, measuredRecord().Qts);
    QCOMPARE(database->count(), 2);
}

void TestDatasheetEntry::wiringKeptForSingleCoil()
{
    form->show();
    DriverRecord r = measuredRecord();
    // A single-coil record that still holds wiring 1.
    r.is_dvc = false;
    r.dvc_wiring = 1;
    form->loadRecord(r);
    QVERIFY(child<QRadioButton>("svcRadio")->isChecked());
    QVERIFY(child<QWidget>("dvcPanel")->isHidden());
    QTest::mouseClick(child<QRadioButton>("dvcRadio"), Qt::LeftButton);
    QVERIFY(!child<QWidget>("dvcPanel")->isHidden());
    // Switching to dual coil shows the stored wiring, not the series default of a cleared form, so
    // the load kept dvc_wiring 1.
    QVERIFY(child<QRadioButton>("parallelRadio")->isChecked());
}

void TestDatasheetEntry::originColoursFollowEdits()
{
    form->show();
    QDoubleSpinBox *qts = spin("qtsSpin");
    qts->setFocus();
    qts->selectAll();
    // Keystrokes mark the value as typed (green).
    QTest::keyClicks(qts, QStringLiteral("0.35"));
    QCOMPARE(qts->value(), 0.35);
    QCOMPARE(qts->styleSheet(), enteredStyle);

    spin("qmsSpin")->setValue(4);
    spin("qesSpin")->setValue(0.4);
    // The hint computes Qts = Qms·Qes/(Qms+Qes) = 1.6/4.4 ≈ 0.3636 and marks it computed (blue),
    // while Qms keeps its typed colour.
    click("qtsHintButton");
    QCOMPARE(qts->styleSheet(), computedStyle);
    QCOMPARE(spin("qmsSpin")->styleSheet(), enteredStyle);

    // Editing a computed value turns it back into a typed one.
    qts->setValue(0.3);
    QCOMPARE(qts->styleSheet(), enteredStyle);
    // A value of 0 counts as not given and loses its colour.
    qts->setValue(0);
    QVERIFY(qts->styleSheet().isEmpty());

    // Xmax is coloured by its value alone: green above 0, none at 0.
    QDoubleSpinBox *xmax = spin("xmaxSpin");
    xmax->setValue(4);
    QCOMPARE(xmax->styleSheet(), enteredStyle);
    xmax->setValue(0);
    QVERIFY(xmax->styleSheet().isEmpty());
    // fs has no origin bit: typed above 0 it is marked typed, at 0 it is not given.
    spin("fsSpin")->setValue(30);
    QCOMPARE(spin("fsSpin")->styleSheet(), enteredStyle);
    spin("fsSpin")->setValue(0);
    QVERIFY(spin("fsSpin")->styleSheet().isEmpty());

    child<QLineEdit>("makeEdit")->setText(QStringLiteral("Acme"));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("Marks"));
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    const DriverRecord out = database->getDriver(saved.at(0).at(0).toInt());
    // Qts ended at 0, so neither it nor Xmax nor fs leaves a bit; only Qms and Qes are saved as
    // typed.
    QCOMPARE(out.field_origins, qint64(0));
    QCOMPARE(out.user_entered_fields, qint64((1 << FieldQms) | (1 << FieldQes)));
}

void TestDatasheetEntry::originMarksSurviveSaveAndLoad()
{
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("Acme"));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("Round trip"));
    spin("qmsSpin")->setValue(4);
    spin("qesSpin")->setValue(0.4);
    // Qts comes from the hint, and Sd from the hint once Dd is typed, so each mask gets two kinds
    // of bit.
    click("qtsHintButton");
    spin("ddSpin")->setValue(200);
    click("sdHintButton");
    QSignalSpy saved(form.get(), &DatasheetEntryWidget::driverSaved);
    click("saveButton");
    const int id = saved.at(0).at(0).toInt();
    const DriverRecord out = database->getDriver(id);
    QCOMPARE(out.field_origins, qint64((1 << FieldQts) | (1 << FieldSd)));
    QCOMPARE(out.user_entered_fields, qint64((1 << FieldQms) | (1 << FieldQes) | (1 << FieldDd)));

    // Clear wipes the colours, so the load below must restore them from the stored masks alone.
    click("clearButton");
    QVERIFY(spin("qtsSpin")->styleSheet().isEmpty());
    form->loadRecord(database->getDriver(id));
    QCOMPARE(spin("qtsSpin")->styleSheet(), computedStyle);
    QCOMPARE(spin("sdSpin")->styleSheet(), computedStyle);
    QCOMPARE(spin("qmsSpin")->styleSheet(), enteredStyle);
    QCOMPARE(spin("ddSpin")->styleSheet(), enteredStyle);
    // Re was never touched and has no bit, so it stays uncoloured.
    QVERIFY(spin("reSpin")->styleSheet().isEmpty());
}

void TestDatasheetEntry::loadedMasksColourFields()
{
    // Quick-form record: derived values blue, Re, Dd and SPL uncoloured.
    form->loadRecord(measuredRecord());
    for (const char *name :
         {"qtsSpin", "qmsSpin", "qesSpin", "mmsSpin", "cmsSpin", "rmsSpin", "blSpin", "sdSpin", "vasSpin"})
        QVERIFY2(spin(name)->styleSheet() == computedStyle, name);
    // These carry values in the record but no computed bit, so they stay uncoloured.
    for (const char *name : {"reSpin", "ddSpin", "splSpin"})
        QVERIFY2(spin(name)->styleSheet().isEmpty(), name);

    // Both bits set: computed wins.
    DriverRecord both = measuredRecord();
    both.field_origins = 1 << FieldQts;
    both.user_entered_fields = 1 << FieldQts;
    form->loadRecord(both);
    QCOMPARE(spin("qtsSpin")->styleSheet(), computedStyle);

    // Masks 0: marked fields uncoloured, value-coloured fields green when above 0.
    DriverRecord none = measuredRecord();
    none.field_origins = 0;
    // With Pe at 0, the value-coloured Pe box stays uncoloured, while fs and Le above 0 turn
    // green.
    none.Pe = 0;
    form->loadRecord(none);
    QVERIFY(spin("qtsSpin")->styleSheet().isEmpty());
    QCOMPARE(spin("fsSpin")->styleSheet(), enteredStyle);
    QCOMPARE(spin("leSpin")->styleSheet(), enteredStyle);
    QVERIFY(spin("peSpin")->styleSheet().isEmpty());
}

void TestDatasheetEntry::readableInBothModes_data()
{
    // Supplies one row per theme mode in an int column named mode.
    addThemeModeRows();
}

// As grabbed: an unchecked radio, a typed value, the integrity table's header, the "Clear"
// button and (in dark mode, where it is pale) the Integrity Check button are legible; a
// disabled hint button is no bright box on its panel, and its dash and the value it shows once
// applied read at 4.5 : 1.
void TestDatasheetEntry::readableInBothModes()
{
    QFETCH(int, mode);
    // The theme is installed before the page is built, so the page is created under this mode's
    // styling.
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    // A separate page on the stack, independent of the per-test form.
    DatasheetEntryWidget page(database.get());
    page.clearForm();
    page.resize(1100, 800);
    page.show();
    QApplication::processEvents();
    auto *scroll = page.findChild<QScrollArea *>();
    // Scrolls a widget into view and lets it repaint, so that grabs and contrast readings see it
    // on screen.
    const auto show = [&](QWidget *w) {
        scroll->ensureWidgetVisible(w);
        QApplication::processEvents();
    };

    auto *dvc = page.findChild<QRadioButton *>(QStringLiteral("dvcRadio"));
    auto *fs = page.findChild<QDoubleSpinBox *>(QStringLiteral("fsSpin"));
    auto *hint = page.findChild<QPushButton *>(QStringLiteral("reHintButton"));
    show(dvc);
    const double radioText = textContrast(&page, dvc, 24);
    show(fs);
    const double typed = textContrast(&page, fs);
    show(hint);
    const QImage img = page.grab().toImage();
    const QRect hintArea = areaIn(&page, hint);
    const QColor face = dominantColor(img, hintArea);
    // The panel colour is sampled 8 px above the hint button, outside it.
    const QColor panel = img.pixelColor(hintArea.topLeft() - QPoint(0, 8));
    const double dash = fineInkContrast(&page, hintArea);
    // Applied, the hint stays disabled and shows the value it gave.
    auto *qtsHint = page.findChild<QPushButton *>(QStringLiteral("qtsHintButton"));
    page.findChild<QDoubleSpinBox *>(QStringLiteral("qmsSpin"))->setValue(4);
    page.findChild<QDoubleSpinBox *>(QStringLiteral("qesSpin"))->setValue(0.4);
    show(qtsHint);
    QTest::mouseClick(qtsHint, Qt::LeftButton);
    QVERIFY(!qtsHint->isEnabled());
    QCOMPARE(qtsHint->text(), QStringLiteral("0.3636"));
    QApplication::processEvents();
    // The area is inset by 3 px so the button border is not read as text.
    const double applied = fineInkContrast(&page, areaIn(&page, qtsHint).adjusted(3, 3, -3, -3));
    auto *clear = page.findChild<QPushButton *>(QStringLiteral("clearButton"));
    show(clear);
    const double clearText = textContrast(&page, clear);

    auto *check = page.findChild<QPushButton *>(QStringLiteral("integrityCheckButton"));
    QTest::mouseClick(check, Qt::LeftButton);
    auto *results = page.findChild<QLabel *>(QStringLiteral("resultsLabel"));
    // Wait for the integrity table to fill before measuring it.
    QTRY_VERIFY(results->height() > 40);
    const auto headerInView = [&] {
        show(results);
        const int y = results->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        // The header counts as in view only when its top 30 px lie inside the viewport.
        return y >= 0 && y + 30 < scroll->viewport()->height();
    };
    QTRY_VERIFY(headerInView());
    const QImage after = page.grab().toImage();
    const QRect label = areaIn(&page, results);
    // A 200×10 strip starting 10 px below the label's top, where the header row is drawn.
    const double header = inkContrast(after, QRect(label.left() + 4, label.top() + 10, 200, 10));
    show(check);
    const double button = textContrast(&page, check);
    // Dark mode and an empty application style sheet are restored before any assertion, so a
    // failing row cannot leave later rows or tests in this row's theme.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());

    QVERIFY2(radioText >= 4.5, qPrintable(QString::number(radioText)));
    QVERIFY2(typed >= 4.5, qPrintable(QString::number(typed)));
    QVERIFY2(header >= 4.5, qPrintable(QString::number(header)));
    // A ratio below 1.5 means the disabled hint button blends into its panel.
    QVERIFY2(contrastRatio(face, panel) < 1.5, qPrintable(face.name() + QLatin1Char(' ') + panel.name()));
    QVERIFY2(dash >= 4.5, qPrintable(QString::number(dash)));
    QVERIFY2(applied >= 4.5, qPrintable(QString::number(applied)));
    QVERIFY2(clearText >= 4.5, qPrintable(QString::number(clearText)));
    if (mode == Theme::Dark)
        QVERIFY2(button >= 4.5, qPrintable(QString::number(button)));
}

// Creates the application object that widgets need and runs every test slot.
QTEST_MAIN(TestDatasheetEntry)
#include "test_datasheetentry.moc"
