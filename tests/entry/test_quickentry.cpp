/*
 * Drives a QuickEntryWidget, built over a DriverDatabase in a temporary directory, through its
 * named child widgets. The tests set or type values into its spin boxes and click its buttons and
 * radios. They then check the live hint labels, the status label, the results grid and the
 * DriverRecord carried by recordCalculated against figures worked out by hand or in python3.
 * initTestCase opens the database once for the run. init builds a new form and calls clearForm
 * before each test, and cleanup destroys it, so every test starts from the cleared values. The
 * theme tests switch the global theme and set it back to dark before they check anything.
 */
#include "contrast.h"
#include "core/driverdatabase.h"
#include "core/driverrecord.h"
#include "entry/entryfixtures.h"
#include "entry/quickentrywidget.h"
#include "keyboard.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <memory>

// Readings of a plausible 8-inch woofer; every derived value below comes from an
// independent python3 implementation of the series-resistor / added-mass method
// (Zmax = Rs·v/(V−v), R0 = Zmax/Re, Qms = √R0·fs/(f2−f1), Qes = Qms/(R0−1),
// mms = Δm/((fs/fo)²−1), Cms = 1/((2π·fs)²·mms), Vas = ρc²Sd²Cms, Le from f3).
struct Readings {
    // Units follow the spin boxes: ohms, volts and hertz, grams for deltaMg and millimetres for
    // ddMm. With Rs 50 Ω and V 1 V, vPeak 0.4 gives Zmax = 50·0.4/0.6 = 33.33 Ω, and vZmin 0.1
    // gives Zmin = 50·0.1/0.9 = 5.556 Ω.
    double re = 6.0, vMeas = 1.0, rSeries = 50.0, fs = 30.0, vPeak = 0.4, f1 = 22.0, f2 = 41.0;
    // fo 25 Hz stays below fs 30 Hz, which calculate requires (see the "fo above fs" row). f3 at
    // 1000 Hz lies far above resonance; 10 g against the shift from 30 to 25 Hz gives mms =
    // 0.010/((30/25)² − 1) = 0.010/0.44 = 0.022727 kg.
    double deltaMg = 10.0, fo = 25.0, ddMm = 200.0, vZmin = 0.1, f3 = 1000.0;
};

// Each slot is a Qt Test function. A slot ending in _data supplies rows to the slot of the same
// name without that ending, which reads them with QFETCH.
class TestQuickEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hintsStartHidden();
    void introNamesTheButton();
    void freeAirHint();
    void physicalHint();
    void typedValuesKept_data();
    void typedValuesKept();
    void typedZminVoltageSetsTarget();
    void peakToPeakChangesOnlyUnits();
    void hintsHideWithoutVoltageDrop_data();
    void hintsHideWithoutVoltageDrop();
    void validationErrors_data();
    void validationErrors();
    void calculateEmitsComputedRecord();
    void resultsGrid();
    void verifyColour_data();
    void verifyColour();
    void coilConfiguration();
    void clearResetsForm();
    void messageGoesAtNextEdit();
    void clearedFormStartsAtTop();
    void notesPassTabOn();
    void readableInBothModes_data();
    void readableInBothModes();

private:
    // Looks a child up by object name under the current form, so it only works between init and
    // cleanup, while form is set. Renaming a child in the widget breaks every test that uses that
    // name.
    template <typename T>
    T *child(const char *name)
    {
        return requireChild<T>(form.get(), name);
    }
    QDoubleSpinBox *spin(const char *name) { return child<QDoubleSpinBox>(name); }
    QLabel *label(const char *name) { return child<QLabel>(name); }
    void enter(const Readings &r);
    // A real mouse click runs whatever is connected to the button's clicked signal, as a user's
    // click does.
    void calculate() { QTest::mouseClick(child<QPushButton>("calculateButton"), Qt::LeftButton); }

    // dir and database last for the whole run, and openTestDatabase fills both in initTestCase.
    // form is declared last, so it is also destroyed first: the form never outlives the database
    // it was given.
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<QuickEntryWidget> form;
};

void TestQuickEntry::initTestCase()
{
    openTestDatabase(dir, database);
}

void TestQuickEntry::init()
{
    // clearForm puts every box at its cleared value (V 1, Rs 50, Re 0.1, V at Zmin 0.0001, f3 100,
    // as clearResetsForm checks). Every test except hintsStartHidden and readableInBothModes
    // therefore starts from those values.
    form = std::make_unique<QuickEntryWidget>(database.get());
    form->clearForm();
}

void TestQuickEntry::cleanup()
{
    // Destroying the form here closes any window a test showed before the next test builds its
    // own.
    form.reset();
}

// Tab in the notes box goes on to the next field and types nothing.
void TestQuickEntry::notesPassTabOn()
{
    checkTabLeavesNotes(form.get(), child<QTextEdit>("notesEdit"));
}

void TestQuickEntry::enter(const Readings &r)
{
    // setValue rather than typing: each value is clamped to the box's range, and each change emits
    // valueChanged, so hints are worked out again after each line.
    spin("reSpin")->setValue(r.re);
    spin("vMeasSpin")->setValue(r.vMeas);
    spin("rSeriesSpin")->setValue(r.rSeries);
    spin("fsSpin")->setValue(r.fs);
    spin("vPeakSpin")->setValue(r.vPeak);
    spin("f1Spin")->setValue(r.f1);
    spin("f2Spin")->setValue(r.f2);
    spin("deltaMSpin")->setValue(r.deltaMg);
    spin("foSpin")->setValue(r.fo);
    spin("ddSpin")->setValue(r.ddMm);
    spin("vZminSpin")->setValue(r.vZmin);
    spin("f3Spin")->setValue(r.f3);
}

// The introduction speaks of the button the form has and of what it does: it opens the
// datasheet form, where the driver is saved; there is no preview and no Save here.
void TestQuickEntry::introNamesTheButton()
{
    // Qt writes a literal ampersand in button text as "&&". Turning it back into "&" gives the
    // text the user reads, which the intro must quote word for word.
    const QString button = child<QPushButton>("calculateButton")->text().trimmed().replace(QStringLiteral("&&"), "&");
    QCOMPARE(button, QStringLiteral("Calculate & Continue to Entry"));
    QString intro;
    // The intro is found by its opening words and turned from rich text to plain text, so tags and
    // entities cannot break the matches below. If no label matches, intro stays empty and the
    // first contains check fails.
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Enter all values")))
            intro = QTextDocumentFragment::fromHtml(l->text()).toPlainText();
    QVERIFY(intro.contains(QStringLiteral("Click ") + button));
    QVERIFY(!intro.contains(QStringLiteral("preview")));
    QVERIFY(intro.contains(QStringLiteral("datasheet form")));
    bool saveHere = false;
    // Any button whose text holds "Save" fails the test, whatever its name.
    for (QPushButton *b : form->findChildren<QPushButton *>())
        saveHere = saveHere || b->text().contains(QStringLiteral("Save"));
    QVERIFY(!saveHere);
}

void TestQuickEntry::hintsStartHidden()
{
    // Built without clearForm, so this checks the state the constructor leaves rather than what
    // init set up.
    QuickEntryWidget fresh(database.get());
    for (const char *name : {"zmaxHintLabel", "f12TargetHintLabel", "zminHintLabel", "f3TargetHintLabel"})
        QVERIFY2(fresh.findChild<QLabel *>(QString::fromLatin1(name))->isHidden(), name);
    // The results group shows only after a successful calculation.
    QVERIFY(fresh.findChild<QGroupBox *>(QStringLiteral("resultsGroup"))->isHidden());
}

void TestQuickEntry::freeAirHint()
{
    // Only Re and V at peak are set here; V 1 V and Rs 50 Ω come from clearForm in init.
    spin("reSpin")->setValue(6.0);
    spin("vPeakSpin")->setValue(0.4);
    // Zmax = 50·0.4/0.6 = 33.33 Ω, Z12 = √(6·33.33) = 14.142 Ω, Vt = 14.142/64.142 = 0.2205 V.
    QVERIFY(!label("zmaxHintLabel")->isHidden());
    QCOMPARE(label("zmaxHintLabel")->text(),
             QStringLiteral(
                 "Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>33.33 Ω</b>  →  Z₁ = Z₂ = √(Rₑ · Zmax) = <b>14.142 Ω</b>"));
    QVERIFY(!label("f12TargetHintLabel")->isHidden());
    QCOMPARE(
        label("f12TargetHintLabel")->text(),
        QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  <span style='font-size:11pt;color:#fca5a5;'>"
                       "0.2205 V rms</span>  — sweep either side of the resonance peak and mark the two "
                       "frequencies where your meter reads this value."));
    // The Zmin hint stays hidden because its box still holds the value clearForm left there.
    QVERIFY(label("zminHintLabel")->isHidden());
}

void TestQuickEntry::physicalHint()
{
    // Only V at Zmin is set: the Zmin hint needs no Re, just V and Rs from the cleared form.
    spin("vZminSpin")->setValue(0.1);
    // Zmin = 50·0.1/0.9 = 5.556 Ω, Zf3 = √2·Zmin = 7.857 Ω, Vt = 7.857/57.857 = 0.1358 V.
    QCOMPARE(label("zminHintLabel")->text(),
             QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>5.556 Ω</b>"));
    QCOMPARE(label("f3TargetHintLabel")->text(),
             QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  <span style='font-size:11pt;"
                            "color:#fca5a5;'>0.1358 V rms</span>  — Z_f₃ = √2 × 5.556 = 7.857 Ω.  Scan above the "
                            "resonance peak until you first reach this voltage."));
    QVERIFY(!label("zminHintLabel")->isHidden());
    QVERIFY(!label("f3TargetHintLabel")->isHidden());
    // The suffix follows the voltage format, which is rms after clearForm.
    QCOMPARE(spin("vZminSpin")->suffix(), QStringLiteral(" V rms"));
}

void TestQuickEntry::typedValuesKept_data()
{
    // box is an object name, typed is the keystrokes and value is the number the box must then
    // hold. The typed strings carry up to four decimals, so each box must accept that many without
    // rounding.
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("Re") << QByteArray("reSpin") << "6.123" << 6.123;
    QTest::newRow("V") << QByteArray("vMeasSpin") << "2.345" << 2.345;
    QTest::newRow("Rs") << QByteArray("rSeriesSpin") << "47.5" << 47.5;
    QTest::newRow("fs") << QByteArray("fsSpin") << "31.25" << 31.25;
    QTest::newRow("V at peak") << QByteArray("vPeakSpin") << "0.4444" << 0.4444;
    QTest::newRow("f1") << QByteArray("f1Spin") << "22.75" << 22.75;
    QTest::newRow("f2") << QByteArray("f2Spin") << "41.25" << 41.25;
    QTest::newRow("delta m") << QByteArray("deltaMSpin") << "10.25" << 10.25;
    QTest::newRow("fo") << QByteArray("foSpin") << "25.5" << 25.5;
    QTest::newRow("Dd") << QByteArray("ddSpin") << "203.5" << 203.5;
    QTest::newRow("V at Zmin") << QByteArray("vZminSpin") << "0.1103" << 0.1103;
    QTest::newRow("f3") << QByteArray("f3Spin") << "1234" << 1234.0;
}

// Every keystroke changes the value and runs the hints; the box keeps the text as typed.
void TestQuickEntry::typedValuesKept()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, typed);
    QFETCH(double, value);
    form->show();
    QDoubleSpinBox *b = spin(box.constData());
    typeOver(b, typed);
    // text() includes the suffix, so the shown text must be exactly the keystrokes plus the
    // suffix, with no rounding or padding to the box's decimals.
    QCOMPARE(b->text(), typed + b->suffix());
    QCOMPARE(b->value(), value);
    // Tab moves the focus away, and the box reads its text once more. The value must not change
    // then either.
    QTest::keyClick(b, Qt::Key_Tab);
    QCOMPARE(b->value(), value);
}

void TestQuickEntry::typedZminVoltageSetsTarget()
{
    form->show();
    typeOver(spin("vZminSpin"), QStringLiteral("0.1103"));
    // python3: Zmin = 50·0.1103/0.8897 = 6.198719 Ω, Zf3 = √2·Zmin = 8.766312 Ω,
    // Vt = 8.766312/58.766312 = 0.149172 V (0.1100 V would give 0.1488 V).
    QVERIFY(label("f3TargetHintLabel")->text().contains(QStringLiteral("0.1492 V rms</span>")));
    QVERIFY(label("f3TargetHintLabel")->text().contains(QStringLiteral("√2 × 6.199 = 8.766 Ω")));
}

void TestQuickEntry::peakToPeakChangesOnlyUnits()
{
    // The hints are made to show in rms first, then the format is switched. The same target
    // voltages (0.2205 and 0.1358) must come back with only the unit changed.
    spin("reSpin")->setValue(6.0);
    spin("vPeakSpin")->setValue(0.4);
    spin("vZminSpin")->setValue(0.1);
    QTest::mouseClick(child<QRadioButton>("ppRadio"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>("ppRadio")->isChecked());
    QVERIFY(label("f12TargetHintLabel")->text().contains(QStringLiteral("0.2205 V pp</span>")));
    QVERIFY(label("f3TargetHintLabel")->text().contains(QStringLiteral("0.1358 V pp</span>")));
    QCOMPARE(spin("vZminSpin")->suffix(), QStringLiteral(" V pp"));

    // The full readings are then calculated with peak-to-peak chosen. voltage_mode 1 records that
    // format, while Zmax equals the rms figure 50·0.4/0.6.
    Readings r;
    enter(r);
    QSignalSpy spy(form.get(), &QuickEntryWidget::recordCalculated);
    calculate();
    QCOMPARE(spy.count(), 1);
    const auto rec = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(rec.voltage_mode, 1);
    QCOMPARE_REL(rec.Zmax, 33.333333333333336, 1e-12); // no RMS/peak-to-peak conversion
}

void TestQuickEntry::hintsHideWithoutVoltageDrop_data()
{
    // Each row leaves no voltage drop across the resistor. With 1.0, V − Vpeak is zero; with 2.0
    // and 3.0 it is negative, so Zmax and Zmin would be infinite or negative.
    QTest::addColumn<double>("vPeak");
    QTest::addColumn<double>("vZmin");
    QTest::newRow("equal to applied") << 1.0 << 1.0;
    QTest::newRow("above applied") << 2.0 << 3.0;
}
void TestQuickEntry::hintsHideWithoutVoltageDrop()
{
    QFETCH(double, vPeak);
    QFETCH(double, vZmin);
    // Good values come first so the hints are shown. The test then proves they hide again, not
    // merely that they were never shown.
    spin("reSpin")->setValue(6.0);
    spin("vPeakSpin")->setValue(0.4);
    spin("vZminSpin")->setValue(0.1);
    QVERIFY(!label("zmaxHintLabel")->isHidden());
    spin("vPeakSpin")->setValue(vPeak);
    spin("vZminSpin")->setValue(vZmin);
    for (const char *name : {"zmaxHintLabel", "f12TargetHintLabel", "zminHintLabel", "f3TargetHintLabel"})
        QVERIFY2(label(name)->isHidden(), name);
}

void TestQuickEntry::validationErrors_data()
{
    // When useReadings is false the cleared form from init is calculated as it stands, and the
    // three number columns go unused.
    QTest::addColumn<bool>("useReadings");
    QTest::addColumn<double>("vPeak");
    QTest::addColumn<double>("vZmin");
    QTest::addColumn<double>("fo");
    QTest::addColumn<QString>("message");
    // A cleared form: Zmax = 50·0.001/0.999 = 0.050 Ω, below Re = 0.1 Ω. The form has no Zmax or
    // Zmin box: the message names the voltage box they come from.
    QTest::newRow("cleared form") << false << 0.0 << 0.0 << 0.0
                                  << QStringLiteral("V at peak must give Zmax > Rₑ (Zmax = 0.050 Ω, Rₑ = 0.100 Ω)");
    QTest::newRow("Vpeak at V") << true << 1.0 << 0.1 << 25.0
                                << QStringLiteral("V at peak must lie between 0 V and the applied voltage (1.000 V)");
    QTest::newRow("Vz at V") << true << 0.4 << 1.0 << 25.0
                             << QStringLiteral("V at Zmin must lie between 0 V and the applied voltage (1.000 V)");
    QTest::newRow("fo above fs") << true << 0.4 << 0.1 << 35.0
                                 << QStringLiteral("fo must be < fs (mass shifts resonance down)");
}
void TestQuickEntry::validationErrors()
{
    QFETCH(bool, useReadings);
    QFETCH(double, vPeak);
    QFETCH(double, vZmin);
    QFETCH(double, fo);
    QFETCH(QString, message);
    // Each row spoils just one reading of the good set, so the message can only come from that
    // reading.
    if (useReadings) {
        Readings r;
        r.vPeak = vPeak;
        r.vZmin = vZmin;
        r.fo = fo;
        enter(r);
    }
    QSignalSpy spy(form.get(), &QuickEntryWidget::recordCalculated);
    calculate();
    // A refused calculation emits nothing.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(label("statusLabel")->text(), QStringLiteral("Validation error: ") + message);
    // A message about a voltage names a box the form shows.
    if (message.startsWith(QStringLiteral("V at "))) {
        // The box caption is the message up to " must", for example "V at peak". Some label other
        // than the status label must begin with that caption and a space.
        const QString box = message.section(QStringLiteral(" must"), 0, 0);
        bool shown = false;
        for (QLabel *l : form->findChildren<QLabel *>())
            shown = shown || (l != label("statusLabel") && l->text().startsWith(box + QLatin1Char(' ')));
        QVERIFY2(shown, qPrintable(box));
    }
    // The status style is a colour rule, but not the success colour that
    // calculateEmitsComputedRecord checks for.
    QVERIFY(label("statusLabel")->styleSheet().startsWith(QStringLiteral("color:#")));
    QVERIFY(!label("statusLabel")->styleSheet().contains(QStringLiteral("27ae60")));
    QVERIFY(child<QGroupBox>("resultsGroup")->isHidden());
}

void TestQuickEntry::calculateEmitsComputedRecord()
{
    Readings r;
    enter(r);
    // Make is stored without its leading and trailing blanks, while the notes keep theirs and the
    // newline.
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("  Acme "));
    child<QLineEdit>("modelEdit")->setText(QStringLiteral("W8"));
    child<QTextEdit>("notesEdit")->setPlainText(QStringLiteral(" 22 °C \n"));
    QSignalSpy spy(form.get(), &QuickEntryWidget::recordCalculated);
    calculate();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(label("statusLabel")->text(), QStringLiteral("Calculated — opening entry form for review."));
    QCOMPARE(label("statusLabel")->styleSheet(), QStringLiteral("color:#27ae60;"));

    const auto rec = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(rec.id, -1);
    QCOMPARE(rec.make, QStringLiteral("Acme"));
    QCOMPARE(rec.notes, QStringLiteral(" 22 °C \n"));
    QCOMPARE(rec.field_origins, qint64(1534));
    QCOMPARE(rec.user_entered_fields, qint64(0));
    QCOMPARE(rec.v_meas, 1.0);
    QCOMPARE(rec.r_series, 50.0);
    QCOMPARE(rec.voltage_mode, 0);
    // The boxes take grams and millimetres, and the record holds kilograms and metres: 10 g
    // becomes 0.010 and 200 mm becomes 0.2.
    QCOMPARE_REL(rec.delta_m, 0.010, 1e-12);
    QCOMPARE_REL(rec.Dd, 0.2, 1e-12);
    // python3 (see the top of this file)
    QCOMPARE_REL(rec.Zmax, 33.333333333333336, 1e-12);
    QCOMPARE_REL(rec.Zmin, 5.555555555555555, 1e-12);
    QCOMPARE_REL(rec.Z12, 14.142135623730951, 1e-12);
    // fs_verify = √(f1·f2) = √(22·41) = √902 = 30.0333 Hz.
    QCOMPARE_REL(rec.fs_verify, 30.033314835362415, 1e-12);
    QCOMPARE_REL(rec.Qms, 3.7216146378239343, 1e-9);
    QCOMPARE_REL(rec.Qes, 0.8169397985467172, 1e-9);
    // Qts = Qms·Qes/(Qms + Qes) = 3.7216·0.8169/4.5386 = 0.6699.
    QCOMPARE_REL(rec.Qts, 0.6698906348083081, 1e-9);
    QCOMPARE_REL(rec.mms, 0.02272727272727273, 1e-9);
    QCOMPARE_REL(rec.Cms, 0.0012383700222952396, 1e-9);
    QCOMPARE_REL(rec.Rms, 1.1511105794319405, 1e-9);
    QCOMPARE_REL(rec.BL, 5.609250321668637, 1e-9);
    // Sd = π·(Dd/2)² = π·0.1² = 0.0314159 m².
    QCOMPARE_REL(rec.Sd, 0.03141592653589793, 1e-9);
    QCOMPARE_REL(rec.Vas, 0.1735594666666667, 1e-9);
    QCOMPARE_REL(rec.Le, 0.0009799296585513722, 1e-9);
}

void TestQuickEntry::resultsGrid()
{
    Readings r;
    enter(r);
    calculate();
    QVERIFY(!child<QGroupBox>("resultsGroup")->isHidden());
    // Display values from the python3 numbers above, rounded to the grid's decimals.
    const std::pair<const char *, const char *> expected[] = {
        {"reValue", "6.000"},  {"fsValue", "30.00"},   {"qmsValue", "3.722"},   {"qesValue", "0.817"},
        {"qtsValue", "0.670"}, {"mmsValue", "22.727"}, {"cmsValue", "1.238"},   {"rmsValue", "1.1511"},
        {"blValue", "5.609"},  {"sdValue", "314.16"},  {"vasValue", "173.559"}, {"leValue", "0.9799"},
    };
    for (const auto &[name, text] : expected)
        QCOMPARE(label(name)->text(), QString::fromLatin1(text));
}

void TestQuickEntry::verifyColour_data()
{
    // Only the f1 reading changes between rows. The colour switch lies somewhere between +0.11 %
    // and −4.55 % deviation, and these rows do not pin its exact threshold.
    QTest::addColumn<double>("f1");
    QTest::addColumn<QString>("text");
    // √(22·41) = 30.03 Hz (+0.11 %), √(20·41) = 28.64 Hz (−4.55 %), python3.
    QTest::newRow("close") << 22.0
                           << QStringLiteral("<span style='color:#27ae60'>30.03 Hz  (+0.11 % deviation)</span>");
    QTest::newRow("off") << 20.0 << QStringLiteral("<span style='color:#e74c3c'>28.64 Hz  (-4.55 % deviation)</span>");
}
void TestQuickEntry::verifyColour()
{
    QFETCH(double, f1);
    QFETCH(QString, text);
    Readings r;
    r.f1 = f1;
    enter(r);
    calculate();
    QCOMPARE(label("verifyLabel")->text(), text);
}

void TestQuickEntry::coilConfiguration()
{
    form->show();
    auto *panel = child<QWidget>("wiringPanel");
    // The wiring panel shows only while the dual-coil radio is checked.
    QVERIFY(panel->isHidden());
    QTest::mouseClick(child<QRadioButton>("dvcRadio"), Qt::LeftButton);
    QVERIFY(!panel->isHidden());
    // Parallel is chosen and then single coil again. The record must still say is_dvc false, while
    // dvc_wiring keeps the parallel choice as 1.
    QTest::mouseClick(child<QRadioButton>("parallelRadio"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("svcRadio"), Qt::LeftButton);
    QVERIFY(panel->isHidden());

    Readings r;
    enter(r);
    QSignalSpy spy(form.get(), &QuickEntryWidget::recordCalculated);
    calculate();
    QCOMPARE(spy.count(), 1);
    const auto rec = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(rec.is_dvc, false);
    QCOMPARE(rec.dvc_wiring, 1);
    // Unlike the wizard, this form calculates with make and model left empty.
    QVERIFY(rec.make.isEmpty() && rec.model.isEmpty());
}

void TestQuickEntry::clearResetsForm()
{
    Readings r;
    // V and Rs differ from their cleared values so that their reset to 1 and 50 shows.
    r.vMeas = 2.0;
    r.rSeries = 100.0;
    enter(r);
    child<QLineEdit>("makeEdit")->setText(QStringLiteral("Acme"));
    QTest::mouseClick(child<QRadioButton>("ppRadio"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("dvcRadio"), Qt::LeftButton);
    calculate();
    QVERIFY(!child<QGroupBox>("resultsGroup")->isHidden());

    QTest::mouseClick(child<QPushButton>("clearButton"), Qt::LeftButton);
    QVERIFY(child<QLineEdit>("makeEdit")->text().isEmpty());
    QCOMPARE(spin("vMeasSpin")->value(), 1.0);
    QCOMPARE(spin("rSeriesSpin")->value(), 50.0);
    QVERIFY(child<QRadioButton>("rmsRadio")->isChecked());
    QVERIFY(child<QRadioButton>("svcRadio")->isChecked());
    QVERIFY(child<QRadioButton>("seriesRadio")->isChecked());
    // The cleared values are not zeros: Re 0.1, f3 100 and V at Zmin 0.0001.
    QCOMPARE(spin("reSpin")->value(), 0.1);
    QCOMPARE(spin("f3Spin")->value(), 100.0);
    QCOMPARE(spin("vZminSpin")->value(), 0.0001);
    QVERIFY(child<QGroupBox>("resultsGroup")->isHidden());
    QVERIFY(label("statusLabel")->text().isEmpty());
    for (const char *name : {"zmaxHintLabel", "f12TargetHintLabel", "zminHintLabel", "f3TargetHintLabel"})
        QVERIFY2(label(name)->isHidden(), name);
}

void TestQuickEntry::messageGoesAtNextEdit()
{
    form->show();
    // The cleared form fails validation, because Zmax = 50·0.001/0.999 = 0.050 Ω lies below Re 0.1
    // Ω.
    calculate();
    QVERIFY(label("statusLabel")->text().startsWith(QStringLiteral("Validation error: V at peak must")));
    // Any edit clears a stale message, whether it is made in a number box or in the make line.
    typeOver(spin("vPeakSpin"), QStringLiteral("0.4"));
    QVERIFY(label("statusLabel")->text().isEmpty());

    calculate();
    QVERIFY(!label("statusLabel")->text().isEmpty());
    QTest::keyClicks(child<QLineEdit>("makeEdit"), QStringLiteral("A"));
    QVERIFY(label("statusLabel")->text().isEmpty());
}

void TestQuickEntry::clearedFormStartsAtTop()
{
    // A window 400 pixels tall is shorter than the form, so the scroll area gets a range.
    // QTRY_VERIFY waits until the layout has produced one.
    form->resize(700, 400);
    form->show();
    auto *bar = form->findChild<QScrollArea *>()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // clearForm must also scroll back to the top.
    form->clearForm();
    QCOMPARE(bar->value(), 0);
}

void TestQuickEntry::readableInBothModes_data()
{
    addThemeModeRows();
}

// The format caption, an unchecked radio's text and its circle, the calculate button and the
// "Clear" button are legible against what is behind them, as grabbed.
void TestQuickEntry::readableInBothModes()
{
    QFETCH(int, mode);
    // The theme mode comes from the row; installTheme applies it to the whole application before
    // the page is built.
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    QuickEntryWidget page(database.get());
    page.resize(1000, 700);
    page.show();
    QApplication::processEvents();
    QLabel *caption = nullptr;
    for (QLabel *l : page.findChildren<QLabel *>())
        if (l->text().contains(QStringLiteral("Voltage format on your instrument")))
            caption = l;
    QVERIFY(caption);
    auto *unchecked = page.findChild<QRadioButton *>(QStringLiteral("ppRadio"));
    auto *calculate = page.findChild<QPushButton *>(QStringLiteral("calculateButton"));
    const double captionRatio = textContrast(&page, caption);
    // The same 24-pixel width is used below as the strip at the radio's left edge where its circle
    // is measured.
    const double radioText = textContrast(&page, unchecked, 24);
    const QImage img = page.grab().toImage();
    const QRect radio = areaIn(&page, unchecked);
    const double circle = inkContrast(img, QRect(radio.left(), radio.top(), 24, radio.height()));
    // The calculate button may lie below the visible part of the scroll area, so it is scrolled
    // into view and painted before it is measured.
    page.findChild<QScrollArea *>()->ensureWidgetVisible(calculate);
    QApplication::processEvents();
    const double button = textContrast(&page, calculate);
    const double clear = textContrast(&page, page.findChild<QPushButton *>(QStringLiteral("clearButton")));
    // The theme and style sheet are restored before the checks, since a failing QVERIFY returns at
    // once and would leave this mode for later tests.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
    QVERIFY2(captionRatio >= 4.5, qPrintable(QString::number(captionRatio)));
    QVERIFY2(radioText >= 4.5, qPrintable(QString::number(radioText)));
    // A control's outline needs 3 : 1.
    QVERIFY2(circle >= 3.0, qPrintable(QString::number(circle)));
    QVERIFY2(clear >= 4.5, qPrintable(QString::number(clear)));
    // The calculate button's text contrast is required only in dark mode.
    if (mode == Theme::Dark)
        QVERIFY2(button >= 4.5, qPrintable(QString::number(button)));
}

QTEST_MAIN(TestQuickEntry)
#include "test_quickentry.moc"
