// Walks the measurement wizard page by page through its real boxes and buttons and
// checks the live read-outs, the refusals and the record it hands to the shell.
#include "entry/tswizard.h"

#include "contrast.h"
#include "entry/entryfixtures.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

// The readings a user takes, in the order the wizard asks for them.
struct Readings {
    // Text fields are typed key by key into line edits that start empty. Typing them into a filled
    // page would append to the text already there.
    QString make = QStringLiteral("Acme");
    QString model = QStringLiteral("W8");
    QString measuredBy = QStringLiteral("Tester");
    double re = 6.0;
    double rs = 50.0;
    double vmeas = 1.0;
    // Chooses which voltage-format radio fillSetup clicks.
    bool peakToPeak = false;
    double fs = 30.0;
    // With Rs 50 Ω and V 1 V, this gives Zmax = 50·0.4444/0.5556 = 39.99 Ω, the first data row's
    // expected value.
    double vpeak = 0.4444;
    double f1 = 22.0;
    double f2 = 41.0;
    // Grams and millimetres, as the boxes take them; the record holds kilograms and metres.
    double deltaMg = 10.0;
    double fo = 25.0;
    double ddMm = 200.0;
    // Gives Zmin = 50·0.1228/0.8772 = 6.9995 Ω.
    double vzmin = 0.1228;
    double f3 = 1000.0;
};

// Searches the whole wizard, so boxes and labels on pages that are not current are found as well.
template <typename T>
T *child(QWizard &wiz, const char *name)
{
    return requireChild<T>(&wiz, name);
}

// setValue clamps to the box's range, so an out-of-range value lands at the box's limit and not as
// given (see the "zeros" row).
void setBox(QWizard &wiz, const char *name, double value)
{
    child<QDoubleSpinBox>(wiz, name)->setValue(value);
}
QString labelText(QWizard &wiz, const char *name)
{
    return child<QLabel>(wiz, name)->text();
}
// isHidden rather than isVisible: it tells whether the label itself was hidden, whatever the state
// of its page or the wizard.
bool labelShown(QWizard &wiz, const char *name)
{
    return !child<QLabel>(wiz, name)->isHidden();
}

// Clicking the wizard's own button runs its usual Next handling, including the page's validation.
// Clicking a disabled button does nothing, which identityNeedsMakeAndModel relies on.
void next(QWizard &wiz)
{
    wiz.button(QWizard::NextButton)->click();
}
void back(QWizard &wiz)
{
    wiz.button(QWizard::BackButton)->click();
}
void finish(QWizard &wiz)
{
    wiz.button(QWizard::FinishButton)->click();
}

// False when no page is current or the current page is of another type.
template <typename Page>
bool on(QWizard &wiz)
{
    return qobject_cast<Page *>(wiz.currentPage()) != nullptr;
}

// Each fill step expects the wizard on its page and leaves it there.
void fillIdentity(QWizard &wiz, const Readings &r)
{
    QTest::keyClicks(child<QLineEdit>(wiz, "makeEdit"), r.make);
    QTest::keyClicks(child<QLineEdit>(wiz, "modelEdit"), r.model);
    QTest::keyClicks(child<QLineEdit>(wiz, "measuredByEdit"), r.measuredBy);
}
void fillSetup(QWizard &wiz, const Readings &r)
{
    // Rs and V are set before the format radio is clicked.
    setBox(wiz, "rSeriesSpin", r.rs);
    setBox(wiz, "vMeasSpin", r.vmeas);
    QTest::mouseClick(child<QRadioButton>(wiz, r.peakToPeak ? "ppRadio" : "rmsRadio"), Qt::LeftButton);
}
void fillFreeAir(QWizard &wiz, const Readings &r)
{
    setBox(wiz, "fsSpin", r.fs);
    setBox(wiz, "vPeakSpin", r.vpeak);
    setBox(wiz, "f1Spin", r.f1);
    setBox(wiz, "f2Spin", r.f2);
}
void fillAddedMass(QWizard &wiz, const Readings &r)
{
    setBox(wiz, "deltaMSpin", r.deltaMg);
    setBox(wiz, "foSpin", r.fo);
}
void fillPhysical(QWizard &wiz, const Readings &r)
{
    setBox(wiz, "ddSpin", r.ddMm);
    setBox(wiz, "vZminSpin", r.vzmin);
    setBox(wiz, "f3Spin", r.f3);
}

// Intro to the free-air page with the readings filled in on the way.
void walkToFreeAir(QWizard &wiz, const Readings &r)
{
    next(wiz);
    fillIdentity(wiz, r);
    next(wiz);
    setBox(wiz, "reSpin", r.re);
    next(wiz);
    fillSetup(wiz, r);
    next(wiz);
}

// From the introduction forward to the page with the given id, filling each page on the way.
void walkToPage(QWizard &wiz, const Readings &r, int pageId)
{
    // Entry i fills the page with id i before leaving it, and entry 0 is the intro, which has
    // nothing to fill. This assumes page ids count from 0 in page order; typedValuesKept compares
    // currentId with pageId to catch a mismatch.
    const std::function<void()> fills[] = {
        [] {},
        [&] { fillIdentity(wiz, r); },
        [&] { setBox(wiz, "reSpin", r.re); },
        [&] { fillSetup(wiz, r); },
        [&] { fillFreeAir(wiz, r); },
        [&] { fillAddedMass(wiz, r); },
        [&] { fillPhysical(wiz, r); },
    };
    // The loop stops before filling the target page. Any pageId of 7 or more fills all six pages
    // and ends on the results page.
    for (int i = 0; i < pageId && i < int(std::size(fills)); ++i) {
        fills[i]();
        next(wiz);
    }
}

// Types text into a spin box key by key, as a user does after selecting the number in it
// (select-all leaves the suffix).
void walkToResults(QWizard &wiz, const Readings &r)
{
    // Fills each page with the given readings and ends on the results page.
    walkToFreeAir(wiz, r);
    fillFreeAir(wiz, r);
    next(wiz);
    fillAddedMass(wiz, r);
    next(wiz);
    fillPhysical(wiz, r);
    next(wiz);
}

// No label of the wizard shows a number that is not finite.
bool noNonFiniteText(QWizard &wiz)
{
    // Matches whole words only, so "information" does not count, and ignores case so that "NaN"
    // and "INF" are caught. "-inf" matches too.
    static const QRegularExpression nonFinite(QStringLiteral("\\b(nan|inf)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto labels = wiz.findChildren<QLabel *>();
    for (const QLabel *l : labels) {
        if (l->text().contains(nonFinite)) {
            // Names the offending label so a failure shows where the bad value appeared.
            qWarning("label %s shows %s", qPrintable(l->objectName()), qPrintable(l->text()));
            return false;
        }
    }
    return true;
}

bool allFinite(const DriverRecord &r)
{
    // Each numeric reading and derived value of the record must be finite.
    const double values[] = {r.v_meas, r.r_series, r.Re, r.fs,  r.Zmax,      r.f1,  r.f2,  r.delta_m, r.fo,
                             r.Dd,     r.Zmin,     r.f3, r.Z12, r.fs_verify, r.R0,  r.Qms, r.Qes,     r.Qts,
                             r.mms,    r.Rms,      r.BL, r.Cms, r.Sd,        r.Vas, r.Le};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Derived values a walk must produce.
struct Expected {
    // Doubles are compared with the record within a relative tolerance; the strings are matched
    // against label texts on the results and free-air pages.
    double zmax, zmin, qms, qes, qts, mms, cms, rms, bl, sd, vas, le, fsVerify;
    QString qtsText, mmsText, vasText, verifySign, verifyColor, targetText;
};

} // namespace

// Registering both types lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Readings)
Q_DECLARE_METATYPE(Expected)

class TestWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void eightPagesInOrder();
    void methodTextsNameNoMaker();
    void identityNeedsMakeAndModel();
    void backToIntroClearsIdentity();

    void walkEmitsComputedRecord_data();
    void walkEmitsComputedRecord();

    void freeAirLiveReadouts();
    void freeAirRefusesBadReadings_data();
    void freeAirRefusesBadReadings();
    void addedMassRefusesFoAtOrAboveFs();
    void physicalHints();
    void typedValuesKept_data();
    void typedValuesKept();

    void formatStaysInAgreementAfterBack_data();
    void formatStaysInAgreementAfterBack();

    void finishRefusesInvalidRecord_data();
    void finishRefusesInvalidRecord();
    void resultsFollowChangedReadings();
    void resultsStartAtTop();
    void resultsReadableInBothModes_data();
    void resultsReadableInBothModes();
    void disabledNextLooksDisabled_data();
    void disabledNextLooksDisabled();
    void cancelEmitsNothing_data();
    void cancelEmitsNothing();
    void modalRunEmitsBeforeItReturns();
};

void TestWizard::initTestCase()
{
    // Test mode makes QStandardPaths point at test locations rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // One fixed style for every platform, so the grabbed images the contrast tests measure are
    // drawn the same way everywhere.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(qApp);
}

void TestWizard::eightPagesInOrder()
{
    TSWizard wiz;
    QCOMPARE(wiz.windowTitle(), QStringLiteral("Orvane – T/S Parameter Wizard"));
    QCOMPARE(wiz.wizardStyle(), QWizard::ModernStyle);
    QCOMPARE(wiz.minimumSize(), QSize(720, 620));
    QCOMPARE(wiz.buttonText(QWizard::FinishButton), QStringLiteral("Continue to Entry"));

    const QList<int> ids = wiz.pageIds();
    // Eight pages, each checked by type in order; the last must be the final page.
    QCOMPARE(ids.size(), 8);
    QVERIFY(qobject_cast<IntroPage *>(wiz.page(ids[0])));
    QVERIFY(qobject_cast<IdentityPage *>(wiz.page(ids[1])));
    QVERIFY(qobject_cast<DCResistancePage *>(wiz.page(ids[2])));
    QVERIFY(qobject_cast<MeasurementSetupPage *>(wiz.page(ids[3])));
    QVERIFY(qobject_cast<FreeAirPage *>(wiz.page(ids[4])));
    QVERIFY(qobject_cast<AddedMassPage *>(wiz.page(ids[5])));
    QVERIFY(qobject_cast<PhysicalPage *>(wiz.page(ids[6])));
    QVERIFY(qobject_cast<ResultsPage *>(wiz.page(ids[7])));
    QVERIFY(wiz.page(ids[7])->isFinalPage());
    // The last page names the button it has and says that the datasheet form does the saving.
    const QString resultsText = wiz.page(ids[7])->subTitle();
    QVERIFY2(resultsText.contains(wiz.buttonText(QWizard::FinishButton)), qPrintable(resultsText));
    QVERIFY2(!resultsText.contains(QStringLiteral("Finish")), qPrintable(resultsText));
    QVERIFY2(resultsText.contains(QStringLiteral("datasheet form")), qPrintable(resultsText));
    QVERIFY2(resultsText.contains(QStringLiteral("Save to Database")), qPrintable(resultsText));

    // Copper's resistance rises 0.393 %/K: R20/R25 = 1/(1 + 0.00393·5) = 0.9807.
    bool copperRuleShown = false;
    for (const QLabel *l : wiz.page(ids[2])->findChildren<QLabel *>())
        copperRuleShown |= l->text().contains(QStringLiteral("0.981 times its 25 °C value"));
    QVERIFY(copperRuleShown);

    // Start values of the shared measurement boxes.
    QCOMPARE(wiz.field(QStringLiteral("vmeas")).toDouble(), 1.0);
    QCOMPARE(wiz.field(QStringLiteral("rs")).toDouble(), 50.0);
    QCOMPARE(wiz.field(QStringLiteral("Re")).toDouble(), 0.1);
    QCOMPARE(wiz.field(QStringLiteral("Zmin")).toDouble(), 0.0001);
    QCOMPARE(wiz.field(QStringLiteral("f3")).toDouble(), 100.0);
    QCOMPARE(wiz.field(QStringLiteral("voltageMode")).toInt(), 0);
    QCOMPARE(wiz.field(QStringLiteral("dateMeasured")).toDate(), QDate::currentDate());
}

void TestWizard::methodTextsNameNoMaker()
{
    TSWizard wiz;
    const QList<int> ids = wiz.pageIds();
    QCOMPARE(wiz.page(ids[0])->subTitle(),
             QStringLiteral("Delta-mass method  |  Series-resistor constant-voltage technique"));
    // Joins the text of every label on a page, in rich-text form, so one contains check covers the
    // whole page.
    const auto pageText = [&wiz](int id) {
        QString text;
        for (const QLabel *l : wiz.page(id)->findChildren<QLabel *>())
            text += l->text();
        return text;
    };
    QVERIFY(pageText(ids[0]).contains(QStringLiteral("This wizard follows the delta-mass procedure.")));
    QVERIFY(pageText(ids[3]).contains(QStringLiteral("a common choice is 150 Ω")));
    // The method is named after no maker, on any page.
    for (int id : ids) {
        const QString text = pageText(id) + wiz.page(id)->title() + wiz.page(id)->subTitle();
        QVERIFY2(!text.contains(QStringLiteral("Acoustics")), qPrintable(text));
    }
}

void TestWizard::identityNeedsMakeAndModel()
{
    TSWizard wiz;
    wiz.show();
    // On the identity page Next stays disabled until both make and model hold text; measured-by is
    // not needed.
    next(wiz);
    QVERIFY(on<IdentityPage>(wiz));
    // Cast to QPushButton so its enabled state can be read.
    QPushButton *nextButton = qobject_cast<QPushButton *>(wiz.button(QWizard::NextButton));
    QVERIFY(!nextButton->isEnabled());
    QTest::keyClicks(child<QLineEdit>(wiz, "makeEdit"), QStringLiteral("Acme"));
    QVERIFY(!nextButton->isEnabled());
    QTest::keyClicks(child<QLineEdit>(wiz, "modelEdit"), QStringLiteral("W8"));
    QVERIFY(nextButton->isEnabled());
    next(wiz);
    QVERIFY(on<DCResistancePage>(wiz));
}

// Leaving the identity page backwards, via the intro, resets make, model, measured-by and the
// changed date to today.
void TestWizard::backToIntroClearsIdentity()
{
    TSWizard wiz;
    wiz.show();
    next(wiz);
    fillIdentity(wiz, Readings());
    child<QDateEdit>(wiz, "dateEdit")->setDate(QDate(2020, 5, 4));
    // One Next to the DC resistance page, then two Backs to the intro.
    next(wiz);
    back(wiz);
    back(wiz);
    QVERIFY(on<IntroPage>(wiz));
    QCOMPARE(wiz.field(QStringLiteral("make")).toString(), QString());
    QCOMPARE(wiz.field(QStringLiteral("model")).toString(), QString());
    QCOMPARE(wiz.field(QStringLiteral("measuredBy")).toString(), QString());
    QCOMPARE(wiz.field(QStringLiteral("dateMeasured")).toDate(), QDate::currentDate());
}

void TestWizard::walkEmitsComputedRecord_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<Expected>("expected");

    // Expected values from /tmp/wizard_expected.py, an independent textbook derivation:
    // Zmax = Rs·v/(V − v), R0 = Zmax/Re, Qms = fs·√R0/(f2 − f1), Qes = Qms/(R0 − 1),
    // mms = Δm/((fs/fo)² − 1), Cms = 1/((2π·fs)²·mms), Rms = 2π·fs·mms/Qms,
    // BL = √((Zmax − Re)·Rms), Vas = ρ·c²·Cms·Sd² (ρ 1.2, c 344), Le = 0.001·(0.5 + 20000·Re/(2π·f3))/20.
    Readings a;
    a.make = QStringLiteral("  Acme  "); // blanks are kept
    QTest::newRow("rms-1V-50ohm") << a
                                  << Expected{39.9928006,   6.999544,       4.07645767, 0.719527242,   0.611578726,
                                              0.0227272727, 0.00123837002,  1.05090996, 5.97690328,    0.0314159265,
                                              0.173559467,  0.000979929659, 30.0333148, "0.612",       "22.727",
                                              "173.559",    "+0.11",        "#27ae60",  "0.2365 V rms"};

    // Row b changes every reading and uses peak-to-peak: Zmax = 100·1.2/0.8 = 150 Ω and Zmin =
    // 100·0.15/1.85 = 8.108 Ω. Its target is 2·√(3.2·150)/(100 + 21.909) = 0.3594 V, and fs_verify
    // = √(36·58) = 45.695 Hz, +1.54 % against 45 Hz.
    Readings b;
    b.re = 3.2;
    b.rs = 100.0;
    b.vmeas = 2.0;
    b.peakToPeak = true;
    b.fs = 45.0;
    b.vpeak = 1.2;
    b.f1 = 36.0;
    b.f2 = 58.0;
    b.deltaMg = 5.0;
    b.fo = 38.0;
    b.ddMm = 130.0;
    b.vzmin = 0.15;
    b.f3 = 2500.0;
    QTest::newRow("pp-2V-100ohm") << b << Expected{150.0,        8.10810811,     14.0042699,  0.305270189,  0.298757759,
                                                   0.0124268503, 0.00100659361,  0.250895559, 6.06889348,   0.013273229,
                                                   0.0251828845, 0.000228718327, 45.6946386,  "0.299",      "12.427",
                                                   "25.183",     "+1.54",        "#27ae60",   "0.3594 V pp"};
}

void TestWizard::walkEmitsComputedRecord()
{
    QFETCH(Readings, readings);
    QFETCH(Expected, expected);

    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    wiz.show();
    walkToFreeAir(wiz, readings);
    QVERIFY(on<FreeAirPage>(wiz));
    fillFreeAir(wiz, readings);
    // The free-air target hint must be shown once the page's readings are in.
    QVERIFY(labelShown(wiz, "targetHintLabel"));
    QVERIFY(labelText(wiz, "targetHintLabel").contains(expected.targetText));
    next(wiz);
    QVERIFY(on<AddedMassPage>(wiz));
    fillAddedMass(wiz, readings);
    next(wiz);
    QVERIFY(on<PhysicalPage>(wiz));
    fillPhysical(wiz, readings);
    next(wiz);
    QVERIFY(on<ResultsPage>(wiz));

    QCOMPARE(labelText(wiz, "qtsLabel"), expected.qtsText);
    QCOMPARE(labelText(wiz, "mmsLabel"), expected.mmsText);
    QCOMPARE(labelText(wiz, "vasLabel"), expected.vasText);
    QVERIFY(labelText(wiz, "verifyLabel").contains(expected.verifySign + QStringLiteral(" % deviation")));
    QVERIFY(labelText(wiz, "verifyLabel").contains(expected.verifyColor));
    QVERIFY(noNonFiniteText(wiz));

    QTest::keyClicks(child<QTextEdit>(wiz, "notesEdit"), QStringLiteral("room 21 °C"));
    // Typing notes on the results page emits nothing; only Finish does.
    QCOMPARE(spy.count(), 0);
    finish(wiz);
    QCOMPARE(spy.count(), 1);
    // Finish hides the wizard and accepts it.
    QVERIFY(!wiz.isVisible());
    QCOMPARE(wiz.result(), int(QDialog::Accepted));

    const DriverRecord r = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE(r.id, -1);
    // Unlike quick entry, the wizard's record carries no field-origin bits.
    QCOMPARE(r.field_origins, qint64(0));
    QCOMPARE(r.user_entered_fields, qint64(0));
    QCOMPARE(r.is_dvc, false);
    QCOMPARE(r.dvc_wiring, 0);
    QCOMPARE(r.make, readings.make);
    QCOMPARE(r.model, readings.model);
    QCOMPARE(r.measured_by, readings.measuredBy);
    QCOMPARE(r.date_measured, QDate::currentDate());
    QCOMPARE(r.notes, QStringLiteral("room 21 °C"));
    QCOMPARE(r.voltage_mode, readings.peakToPeak ? 1 : 0);
    QCOMPARE(r.v_meas, readings.vmeas);
    QCOMPARE(r.r_series, readings.rs);
    QCOMPARE(r.Re, readings.re);
    QCOMPARE(r.fs, readings.fs);
    QCOMPARE(r.f1, readings.f1);
    QCOMPARE(r.f2, readings.f2);
    QCOMPARE(r.fo, readings.fo);
    QCOMPARE(r.f3, readings.f3);
    // Grams and millimetres become kilograms and metres.
    QCOMPARE_REL(r.delta_m, readings.deltaMg / 1000.0, 1e-12);
    QCOMPARE_REL(r.Dd, readings.ddMm / 1000.0, 1e-12);

    // The expected values carry about nine significant figures, so a relative tolerance of 1e-7 is
    // used.
    const double tol = 1e-7;
    QCOMPARE_REL(r.Zmax, expected.zmax, tol);
    QCOMPARE_REL(r.Zmin, expected.zmin, tol);
    QCOMPARE_REL(r.Qms, expected.qms, tol);
    QCOMPARE_REL(r.Qes, expected.qes, tol);
    QCOMPARE_REL(r.Qts, expected.qts, tol);
    QCOMPARE_REL(r.mms, expected.mms, tol);
    QCOMPARE_REL(r.Cms, expected.cms, tol);
    QCOMPARE_REL(r.Rms, expected.rms, tol);
    QCOMPARE_REL(r.BL, expected.bl, tol);
    QCOMPARE_REL(r.Sd, expected.sd, tol);
    QCOMPARE_REL(r.Vas, expected.vas, tol);
    QCOMPARE_REL(r.Le, expected.le, tol);
    QCOMPARE_REL(r.fs_verify, expected.fsVerify, tol);
}

void TestWizard::freeAirLiveReadouts()
{
    TSWizard wiz;
    wiz.show();
    Readings r;
    walkToFreeAir(wiz, r);
    // The hint stays hidden while V at peak still holds its start value.
    QVERIFY(!labelShown(wiz, "targetHintLabel"));

    // Zmax = 50·0.4/0.6 = 33.333 Ω, Z12 = √(6·33.333) = 14.1421 Ω,
    // target 1·14.1421/(50 + 14.1421) = 0.22048 V (hand calculation).
    setBox(wiz, "vPeakSpin", 0.4);
    QVERIFY(labelText(wiz, "liveZLabel").contains(QStringLiteral("<b>33.33 Ω</b>")));
    QVERIFY(labelText(wiz, "liveZLabel").contains(QStringLiteral("<b>14.142 Ω</b>")));
    QVERIFY(labelShown(wiz, "targetHintLabel"));
    QVERIFY(labelText(wiz, "targetHintLabel").contains(QStringLiteral("0.2205 V rms")));

    // √(22·41) = 30.0333 Hz: +0.11 % against 30 Hz, +7.26 % against 28 Hz.
    setBox(wiz, "fsSpin", 30);
    setBox(wiz, "f1Spin", 22);
    setBox(wiz, "f2Spin", 41);
    QString verify = labelText(wiz, "liveVerifyLabel");
    QVERIFY2(verify.contains(QStringLiteral("30.03 Hz  (+0.1 %)")), qPrintable(verify));
    QVERIFY(verify.contains(QStringLiteral("#27ae60")));
    setBox(wiz, "fsSpin", 28);
    verify = labelText(wiz, "liveVerifyLabel");
    QVERIFY2(verify.contains(QStringLiteral("30.03 Hz  (+7.3 %)")), qPrintable(verify));
    // The colour switches from #27ae60 to #e67e22 somewhere between +0.1 % and +7.3 %; the live
    // read-out shows one decimal, the results page two.
    QVERIFY(verify.contains(QStringLiteral("#e67e22")));

    // A peak voltage at the applied voltage gives no impedance: read-out and hint go away.
    setBox(wiz, "vPeakSpin", 1.0);
    // The dash replaces the impedances rather than showing an infinite or negative value.
    QCOMPARE(labelText(wiz, "liveZLabel"), QStringLiteral("–"));
    QVERIFY(!labelShown(wiz, "targetHintLabel"));
    QVERIFY(noNonFiniteText(wiz));
}

void TestWizard::freeAirRefusesBadReadings_data()
{
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("vpeak");
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("f2");
    QTest::addColumn<QString>("message");

    const QString vpeakMsg = QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    const QString orderMsg = QStringLiteral("f₁ must be less than f₂, both > 0.");
    const QString betweenMsg = QStringLiteral("fₛ must lie between f₁ and f₂.");
    // Re 6, V 1, Rs 50: Zmax = 50·0.05/0.95 = 2.63 Ω.
    QTest::newRow("vpeak-equals-V") << 30.0 << 1.0 << 22.0 << 41.0 << vpeakMsg;
    QTest::newRow("vpeak-above-V") << 30.0 << 1.5 << 22.0 << 41.0 << vpeakMsg;
    QTest::newRow("zmax-below-Re") << 30.0 << 0.05 << 22.0 << 41.0
                                   << QStringLiteral("Calculated Zmax (2.63 Ω) must be greater than Rₑ (6.000 Ω).\n"
                                                     "Check your peak voltage entry.");
    // f1 = f2 = fs = 30 gets the order message, not the between message, so the order check runs
    // first.
    QTest::newRow("f1-equals-f2") << 30.0 << 0.4 << 30.0 << 30.0 << orderMsg;
    QTest::newRow("f1-above-f2") << 30.0 << 0.4 << 41.0 << 22.0 << orderMsg;
    // An fs equal to f1 or f2 is refused, so both bounds are strict.
    QTest::newRow("fs-equals-f1") << 22.0 << 0.4 << 22.0 << 41.0 << betweenMsg;
    QTest::newRow("fs-equals-f2") << 41.0 << 0.4 << 22.0 << 41.0 << betweenMsg;
    QTest::newRow("fs-below-f1") << 20.0 << 0.4 << 22.0 << 41.0 << betweenMsg;
    // Zero set into every box is held at the box minima (fs, f1, f2 1 Hz, Vpeak 1 mV):
    // Zmax = 50·0.001/0.999 = 0.05 Ω, below Re.
    QTest::newRow("zeros") << 0.0 << 0.0 << 0.0 << 0.0
                           << QStringLiteral("Calculated Zmax (0.05 Ω) must be greater than Rₑ (6.000 Ω).\n"
                                             "Check your peak voltage entry.");
}

void TestWizard::freeAirRefusesBadReadings()
{
    QFETCH(double, fs);
    QFETCH(double, vpeak);
    QFETCH(double, f1);
    QFETCH(double, f2);
    QFETCH(QString, message);

    TSWizard wiz;
    wiz.show();
    Readings r;
    walkToFreeAir(wiz, r);
    r.fs = fs;
    r.vpeak = vpeak;
    r.f1 = f1;
    r.f2 = f2;
    fillFreeAir(wiz, r);
    // The value shown after clamping; after the refusal the box must still hold it.
    const double vpeakShown = child<QDoubleSpinBox>(wiz, "vPeakSpin")->value();

    // answer presses Ok in each message box that opens while RUN_WITH runs the click, and records
    // each box it met in seen.
    ModalAnswerer answer(&wiz);
    answer.press(QMessageBox::Ok);
    RUN_WITH(answer, next(wiz));
    QCOMPARE(answer.seen.size(), 1);
    QCOMPARE(answer.seen[0].title, QStringLiteral("Input error"));
    QCOMPARE(answer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answer.seen[0].text, message);
    // A refusal keeps the wizard on the free-air page.
    QVERIFY(on<FreeAirPage>(wiz));
    QCOMPARE(child<QDoubleSpinBox>(wiz, "vPeakSpin")->value(), vpeakShown);
    QVERIFY(noNonFiniteText(wiz));
}

void TestWizard::addedMassRefusesFoAtOrAboveFs()
{
    TSWizard wiz;
    wiz.show();
    Readings r;
    walkToFreeAir(wiz, r);
    fillFreeAir(wiz, r);
    next(wiz);
    QVERIFY(on<AddedMassPage>(wiz));
    // fo equal to fs (30 Hz) and fo above it (35 Hz) are both refused; 29.9 Hz then passes, so the
    // bound is strict.
    for (double fo : {30.0, 35.0}) {
        setBox(wiz, "foSpin", fo);
        ModalAnswerer answer(&wiz);
        answer.press(QMessageBox::Ok);
        RUN_WITH(answer, next(wiz));
        QCOMPARE(answer.seen.size(), 1);
        QCOMPARE(answer.seen[0].title, QStringLiteral("Input error"));
        QCOMPARE(answer.seen[0].text,
                 QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."));
        QVERIFY(on<AddedMassPage>(wiz));
    }
    setBox(wiz, "foSpin", 29.9);
    next(wiz);
    QVERIFY(on<PhysicalPage>(wiz));
}

void TestWizard::physicalHints()
{
    TSWizard wiz;
    wiz.show();
    Readings r;
    walkToFreeAir(wiz, r);
    fillFreeAir(wiz, r);
    next(wiz);
    fillAddedMass(wiz, r);
    next(wiz);
    QVERIFY(on<PhysicalPage>(wiz));
    // The suffix follows the set-up page's format, rms for the default readings.
    QCOMPARE(child<QDoubleSpinBox>(wiz, "vZminSpin")->suffix(), QStringLiteral(" V rms"));

    // Zmin = 50·0.1/0.9 = 5.5556 Ω, Zf3 = √2·5.5556 = 7.8567 Ω,
    // target 1·7.8567/(50 + 7.8567) = 0.13580 V (hand calculation).
    setBox(wiz, "vZminSpin", 0.1);
    QVERIFY(labelShown(wiz, "zminHintLabel"));
    QVERIFY(labelText(wiz, "zminHintLabel").contains(QStringLiteral("<b>5.556 Ω</b>")));
    const QString f3Hint = labelText(wiz, "f3TargetHintLabel");
    QVERIFY(labelShown(wiz, "f3TargetHintLabel"));
    QVERIFY2(f3Hint.contains(QStringLiteral("0.1358 V rms")), qPrintable(f3Hint));
    QVERIFY(f3Hint.contains(QStringLiteral("√2 × 5.556 = 7.857 Ω")));

    // V at Zmin at or above the applied 1 V leaves no voltage drop, so both hints go away.
    for (double vz : {1.0, 2.0}) {
        setBox(wiz, "vZminSpin", vz);
        QVERIFY(!labelShown(wiz, "zminHintLabel"));
        QVERIFY(!labelShown(wiz, "f3TargetHintLabel"));
    }
    QVERIFY(noNonFiniteText(wiz));
}

void TestWizard::typedValuesKept_data()
{
    // pageId is where the box lives, box its object name and field the wizard field it feeds. The
    // field named Zmin receives the voltage typed, 0.1103, as do deltaM_g and Dd_mm with grams and
    // millimetres.
    QTest::addColumn<int>("pageId");
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("Re") << 2 << QByteArray("reSpin") << "Re"
                        << "6.123" << 6.123;
    QTest::newRow("Rs") << 3 << QByteArray("rSeriesSpin") << "rs"
                        << "47.5" << 47.5;
    QTest::newRow("V") << 3 << QByteArray("vMeasSpin") << "vmeas"
                       << "2.345" << 2.345;
    QTest::newRow("fs") << 4 << QByteArray("fsSpin") << "fs"
                        << "31.25" << 31.25;
    QTest::newRow("V at peak") << 4 << QByteArray("vPeakSpin") << "Vpeak"
                               << "0.4444" << 0.4444;
    QTest::newRow("f1") << 4 << QByteArray("f1Spin") << "f1"
                        << "22.75" << 22.75;
    QTest::newRow("f2") << 4 << QByteArray("f2Spin") << "f2"
                        << "41.25" << 41.25;
    QTest::newRow("delta m") << 5 << QByteArray("deltaMSpin") << "deltaM_g"
                             << "10.25" << 10.25;
    QTest::newRow("fo") << 5 << QByteArray("foSpin") << "fo"
                        << "25.5" << 25.5;
    QTest::newRow("Dd") << 6 << QByteArray("ddSpin") << "Dd_mm"
                        << "203.5" << 203.5;
    QTest::newRow("V at Zmin") << 6 << QByteArray("vZminSpin") << "Zmin"
                               << "0.1103" << 0.1103;
    QTest::newRow("f3") << 6 << QByteArray("f3Spin") << "f3"
                        << "1234" << 1234.0;
}

// Every keystroke changes the field and runs the page's read-outs; the box keeps the text
// as typed and the field the value typed.
void TestWizard::typedValuesKept()
{
    QFETCH(int, pageId);
    QFETCH(QByteArray, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    TSWizard wiz;
    wiz.show();
    // Earlier pages are filled with the default readings so that every Next is accepted.
    walkToPage(wiz, Readings(), pageId);
    QCOMPARE(wiz.currentId(), pageId);
    auto *b = child<QDoubleSpinBox>(wiz, box.constData());
    typeOver(b, typed);
    QCOMPARE(b->text(), typed + b->suffix());
    // The field must hold the typed number exactly, with no rounding to the box's decimals.
    QCOMPARE(wiz.field(field).toDouble(), value);
    if (box == "vZminSpin") {
        // python3: Zmin = 50·0.1103/0.8897 = 6.198719 Ω, Zf3 = √2·Zmin = 8.766312 Ω,
        // Vt = 8.766312/58.766312 = 0.149172 V (0.1100 V would give 0.1488 V).
        QVERIFY(labelText(wiz, "f3TargetHintLabel").contains(QStringLiteral("0.1492 V rms</span>")));
        QVERIFY(labelText(wiz, "f3TargetHintLabel").contains(QStringLiteral("√2 × 6.199 = 8.766 Ω")));
    }
}

void TestWizard::formatStaysInAgreementAfterBack_data()
{
    QTest::addColumn<bool>("chooseAgain");
    QTest::newRow("back-resets-to-rms") << false;
    QTest::newRow("peak-to-peak-chosen-again") << true;
}

void TestWizard::formatStaysInAgreementAfterBack()
{
    QFETCH(bool, chooseAgain);

    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    wiz.show();
    Readings r;
    r.peakToPeak = true;
    walkToFreeAir(wiz, r);
    fillFreeAir(wiz, r);
    // Peak-to-peak was chosen, so the target hint is in V pp.
    QVERIFY(labelText(wiz, "targetHintLabel").contains(QStringLiteral(" V pp")));

    // Back past the set-up page resets its boxes and its format field.
    back(wiz);
    QVERIFY(on<MeasurementSetupPage>(wiz));
    back(wiz);
    QVERIFY(on<DCResistancePage>(wiz));
    next(wiz);
    QVERIFY(on<MeasurementSetupPage>(wiz));
    auto *rms = child<QRadioButton>(wiz, "rmsRadio");
    auto *pp = child<QRadioButton>(wiz, "ppRadio");
    // Coming forward again finds rms checked and voltageMode 0, with the radios and the field in
    // agreement.
    QCOMPARE(wiz.field(QStringLiteral("voltageMode")).toInt(), 0);
    QVERIFY(rms->isChecked());
    QVERIFY(!pp->isChecked());

    if (chooseAgain)
        QTest::mouseClick(pp, Qt::LeftButton);
    const bool peakToPeak = chooseAgain;
    const QString unit = peakToPeak ? QStringLiteral(" V pp") : QStringLiteral(" V rms");
    QCOMPARE(wiz.field(QStringLiteral("voltageMode")).toInt(), peakToPeak ? 1 : 0);

    next(wiz);
    fillFreeAir(wiz, r);
    // Matching the unit with the closing span tag ties it to the target voltage itself rather than
    // to other text in the hint.
    QVERIFY(labelText(wiz, "targetHintLabel").contains(unit + QStringLiteral("</span>")));
    next(wiz);
    fillAddedMass(wiz, r);
    next(wiz);
    QCOMPARE(child<QDoubleSpinBox>(wiz, "vZminSpin")->suffix(), unit);
    fillPhysical(wiz, r);
    QVERIFY(labelText(wiz, "f3TargetHintLabel").contains(unit + QStringLiteral("</span>")));
    next(wiz);
    // Next reaches the results page, and Finish emits the record with the format chosen on the
    // second pass.
    finish(wiz);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DriverRecord>().voltage_mode, peakToPeak ? 1 : 0);
}

void TestWizard::finishRefusesInvalidRecord_data()
{
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<QString>("message");

    // The wizard has no Zmin box: the message names the voltage read at the minimum.
    const QString zminMsg = QStringLiteral("V at Zmin must lie between 0 V and the applied voltage (1.000 V)");
    const QString f3Msg = QStringLiteral("f3 must be > fs (it is above resonance)");
    // The first two rows leave no voltage drop at the minimum: V at Zmin equal to the applied 1 V
    // or above it.
    Readings zminAtV;
    zminAtV.vzmin = 1.0;
    QTest::newRow("zmin-voltage-equals-V") << zminAtV << zminMsg;
    Readings zminAboveV;
    zminAboveV.vzmin = 3.0;
    QTest::newRow("zmin-voltage-above-V") << zminAboveV << zminMsg;

    // fs is raised to 150 Hz, with f1 and f2 either side and fo below it, so every earlier page
    // accepts the readings. Only f3 = 100 Hz, below fs, is left for Finish to refuse.
    Readings highFs;
    highFs.fs = 150;
    highFs.f1 = 120;
    highFs.f2 = 190;
    highFs.fo = 120;
    highFs.f3 = 100;
    QTest::newRow("f3-below-fs") << highFs << f3Msg;
    // f3 equal to fs (200 Hz) is refused too, so the check is strict; √(160·250) = 200 puts
    // fs_verify right on fs.
    Readings f3AtFs = highFs;
    f3AtFs.fs = 200;
    f3AtFs.f1 = 160;
    f3AtFs.f2 = 250;
    f3AtFs.fo = 170;
    f3AtFs.f3 = 200;
    QTest::newRow("f3-equals-fs") << f3AtFs << f3Msg;
}

void TestWizard::finishRefusesInvalidRecord()
{
    QFETCH(Readings, readings);
    QFETCH(QString, message);

    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    wiz.show();
    walkToResults(wiz, readings);
    QVERIFY(on<ResultsPage>(wiz));
    QVERIFY(noNonFiniteText(wiz));

    {
        ModalAnswerer answer(&wiz);
        answer.press(QMessageBox::Ok);
        RUN_WITH(answer, finish(wiz));
        QCOMPARE(answer.seen.size(), 1);
        QCOMPARE(answer.seen[0].title, QStringLiteral("Validation error"));
        // Finish reports with a critical box titled "Validation error", while the page checks use
        // warnings titled "Input error".
        QCOMPARE(answer.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(answer.seen[0].text, message);
    }
    QCOMPARE(spy.count(), 0);
    // A refused Finish keeps the wizard open on the results page.
    QVERIFY(wiz.isVisible());
    QVERIFY(on<ResultsPage>(wiz));

    // Mend the readings above resonance and finish.
    back(wiz);
    QVERIFY(on<PhysicalPage>(wiz));
    Readings good = readings;
    // The default physical readings are put back; the row's other readings stand, and fs 150 or
    // 200 Hz stays below f3 1000 Hz.
    good.vzmin = 0.1228;
    good.f3 = 1000;
    fillPhysical(wiz, good);
    next(wiz);
    finish(wiz);
    QCOMPARE(spy.count(), 1);
    const DriverRecord r = spy.at(0).at(0).value<DriverRecord>();
    QVERIFY(allFinite(r));
    QCOMPARE_REL(r.Zmin, 6.999544, 1e-7); // 50·0.1228/0.8772
    QCOMPARE(r.f3, 1000.0);
}

void TestWizard::resultsFollowChangedReadings()
{
    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    wiz.show();
    Readings r;
    walkToResults(wiz, r);
    QCOMPARE(labelText(wiz, "sdLabel"), QStringLiteral("314.16")); // π·0.1² m² = 314.16 cm²
    auto *notes = child<QTextEdit>(wiz, "notesEdit");
    QTest::keyClicks(notes, QStringLiteral("first pass"));
    // Tab goes on to the next field and types nothing into the notes.
    QVERIFY(QTest::qWaitForWindowActive(&wiz));
    QWidget *after = pressFocusKey(notes);
    QVERIFY(after && after != notes);

    // Back to the physical page, a smaller Dd, then Next: the results are worked out again from
    // the new readings.
    back(wiz);
    setBox(wiz, "ddSpin", 100);
    next(wiz);
    QCOMPARE(labelText(wiz, "sdLabel"), QStringLiteral("78.54")); // π·0.05² m² = 78.54 cm²
    // The notes typed earlier survive the trip back and forward.
    QCOMPARE(child<QTextEdit>(wiz, "notesEdit")->toPlainText(), QStringLiteral("first pass"));
    finish(wiz);
    QCOMPARE(spy.count(), 1);
    const DriverRecord rec = spy.at(0).at(0).value<DriverRecord>();
    QCOMPARE_REL(rec.Dd, 0.1, 1e-12);
    QCOMPARE_REL(rec.Sd, 0.00785398163, 1e-8);
    QCOMPARE(rec.notes, QStringLiteral("first pass"));
}

// Coming back to the results after a change shows them from the top. The results fit the
// wizard here; a taller content stands in for a small screen or large fonts.
void TestWizard::resultsStartAtTop()
{
    TSWizard wiz;
    wiz.resize(720, 620);
    wiz.show();
    walkToResults(wiz, Readings());
    QVERIFY(on<ResultsPage>(wiz));
    auto *scroll = wiz.currentPage()->findChild<QScrollArea *>();
    scroll->widget()->setMinimumHeight(2000);
    auto *bar = scroll->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // Scrolled to the bottom first, so the check below shows that coming back resets the scroll
    // rather than merely starting at zero.
    bar->setValue(bar->maximum());
    back(wiz);
    next(wiz);
    QVERIFY(on<ResultsPage>(wiz));
    QCOMPARE(bar->value(), 0);
}

void TestWizard::resultsReadableInBothModes_data()
{
    addThemeModeRows();
}

void TestWizard::resultsReadableInBothModes()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);

    TSWizard wiz;
    wiz.resize(760, 660);
    wiz.show();
    walkToResults(wiz, Readings());
    QVERIFY(on<ResultsPage>(wiz));
    QApplication::processEvents();

    QLabel *value = child<QLabel>(wiz, "qtsLabel");
    // The Qts value sits in a group whose layout is a grid; the whole group is grabbed once and
    // every cell is measured in that image.
    auto *group = qobject_cast<QWidget *>(value->parent());
    QVERIFY(group);
    const QImage img = group->grab().toImage();

    // The value, its symbol in column 0 and its description in column 1 of the same row.
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(grid);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // Finds the row of the value, then the symbol in column 0 and the description in column 1 of
    // that row.
    grid->getItemPosition(grid->indexOf(value), &row, &column, &rowSpan, &columnSpan);
    QWidget *symbol = grid->itemAtPosition(row, 0)->widget();
    QWidget *description = grid->itemAtPosition(row, 1)->widget();
    for (QWidget *w : {static_cast<QWidget *>(value), symbol, description}) {
        // Each of the three texts must reach a contrast of 4.5 : 1 against its own background.
        const double ratio = inkContrast(img, areaIn(group, w));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 contrast %2")
                                              .arg(qobject_cast<QLabel *>(w)->text(), QString::number(ratio, 'f', 2))));
    }
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestWizard::disabledNextLooksDisabled_data()
{
    addThemeModeRows();
}

// Next on the identity page, enabled with make and model and disabled without: the two
// faces differ plainly, and the disabled text stays legible but fainter.
void TestWizard::disabledNextLooksDisabled()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    TSWizard wiz;
    wiz.show();
    next(wiz);
    QAbstractButton *nextButton = wiz.button(QWizard::NextButton);
    fillIdentity(wiz, Readings());
    QVERIFY(nextButton->isEnabled());
    QApplication::processEvents();
    // The enabled face is grabbed from the button alone. The disabled face is grabbed from the
    // whole wizard and cropped to the button's area.
    const QImage enabled = nextButton->grab().toImage();
    child<QLineEdit>(wiz, "makeEdit")->clear();
    QVERIFY(!nextButton->isEnabled());
    QApplication::processEvents();
    const QImage disabled = wiz.grab().toImage();
    const QRect area = areaIn(&wiz, nextButton);
    const QColor enabledFace = dominantColor(enabled, enabled.rect());
    const QColor disabledFace = dominantColor(disabled, area);
    const double enabledText = inkContrast(enabled, enabled.rect());
    const double disabledText = inkContrast(disabled, area);
    // The theme is restored before the checks, since a failing QVERIFY returns at once.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
    // The two faces must differ by more than 2 : 1. The disabled text must be fainter than the
    // enabled text but still reach 1.7 : 1.
    QVERIFY2(contrastRatio(enabledFace, disabledFace) > 2.0,
             qPrintable(enabledFace.name() + QLatin1Char(' ') + disabledFace.name()));
    QVERIFY2(disabledText < enabledText, qPrintable(QStringLiteral("%1 %2").arg(disabledText).arg(enabledText)));
    QVERIFY2(disabledText >= 1.7, qPrintable(QString::number(disabledText)));
}

void TestWizard::cancelEmitsNothing_data()
{
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QString>("answer"); // a button, or "Escape" pressed in the box
    QTest::addColumn<bool>("closed");
    // With nothing entered no question is asked, and Cancel closes the wizard at once. The other
    // rows walk to the results before cancelling.
    QTest::newRow("nothing entered: closes at once") << false << QString() << true;
    QTest::newRow("readings entered, No") << true << "No" << false;
    QTest::newRow("readings entered, Escape is No") << true << "Escape" << false;
    QTest::newRow("readings entered, Yes") << true << "Yes" << true;
}

// Cancel ends the run without a record; with readings entered it asks first, as quitting does.
void TestWizard::cancelEmitsNothing()
{
    QFETCH(bool, entered);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    wiz.show();
    if (entered) {
        walkToResults(wiz, Readings());
        QVERIFY(on<ResultsPage>(wiz));
    }
    ModalAnswerer answers(&wiz);
    if (answer == QLatin1String("Escape"))
        answers.then([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    else if (!answer.isEmpty())
        answers.click(answer);
    RUN_WITH(answers, wiz.button(QWizard::CancelButton)->click());
    // One question when readings were entered, none otherwise.
    QCOMPARE(answers.seen.size(), int(entered));
    if (entered) {
        QCOMPARE(answers.seen.first().title, QStringLiteral("Quit"));
        QCOMPARE(answers.seen.first().text, QStringLiteral("Quit and discard the driver being entered?"));
        // No is the default button, and Escape in the box counts as No, so the wizard stays open.
        QCOMPARE(answers.seen.first().defaultButton, QStringLiteral("No"));
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(wiz.isVisible(), !closed);
    // A closed wizard reports Rejected and never emits a record.
    if (closed)
        QCOMPARE(wiz.result(), int(QDialog::Rejected));
}

// The shell runs the wizard with exec and reads the record from the signal.
void TestWizard::modalRunEmitsBeforeItReturns()
{
    TSWizard wiz;
    QSignalSpy spy(&wiz, &TSWizard::recordReady);
    // A zero-delay timer runs once the event loop of exec has started, so the walk and Finish
    // happen inside the modal run.
    QTimer::singleShot(0, &wiz, [&wiz] {
        walkToResults(wiz, Readings());
        finish(wiz);
    });
    // exec returns Accepted, and the spy already holds the record, so recordReady is emitted
    // before exec returns.
    QCOMPARE(wiz.exec(), int(QDialog::Accepted));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DriverRecord>().model, QStringLiteral("W8"));
}

QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
