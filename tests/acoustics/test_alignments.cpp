/*
 * Data-driven Qt tests for the closed-box and B4 vented alignment solvers and for the
 * speed-of-sound function. Each `_data` slot fills a table whose rows are replayed, one at a time,
 * by the slot of the same name through `QFETCH`. Helpers build variants of the example driver, or
 * a driver whose circuit values are derived from its Thiele/Small values. Two tests go further
 * than comparing numbers: one feeds the aligned volume back through `computeModelResults` to
 * recover the target Qtc, and one sweeps the vented response to bound its hump.
 */
#include "acoustics/acousticsfixtures.h"
#include "acoustics/alignments.h"
#include "acoustics/speedofsound.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// Expected volumes, tunings and speeds from tests/acoustics/reference_ports_alignments.py
// (closed box Qtc = Qts·√(1 + N·Vas/Vb) solved for Vb, the B4 table forms, Cramer's
// speed of sound); relative tolerance 1e-8.

namespace {

// Relative tolerance shared by the volume and tuning comparisons; the array round trip and the
// speed-of-sound rows use tighter ones.
constexpr double tol = 1e-8;

// The example driver (fs 30, Qts 0.4, Qes 0.45, Qms 4, mms 50 g, Vas 50 L) with another Qts.
BoxModel driverWithQts(double qts, int drivers = 1, double addedMass = 0)
{
    BoxModel m = exampleDriver(0);
    m.Qts = qts;
    m.numDrivers = drivers;
    m.addedMass_g = addedMass;
    return m;
}

// A driver whose circuit values agree with its Thiele/Small values, as the vented circuit
// reads mms, BL, Re and Sd: Qes = 2π·fs·mms·Re/BL², Vas = ρc²·Sd²·Cms at 344 m/s.
BoxModel consistentDriver(double qts)
{
    const double fs = 30, vasL = 50, qms = 5, re = 6, sdCm2 = 500, c = 344;
    const double tau = 6.283185307179586; // 2π
    // From 1/Qts = 1/Qes + 1/Qms; for Qts 0.4 and Qms 5 this gives Qes = 2/4.6 ≈ 0.4348.
    const double qes = qts * qms / (qms - qts);
    const double sd = sdCm2 * 1e-4;
    // Vas is converted from litres to m³ and Sd is in m² (500 cm² = 0.05 m²), so Cms =
    // Vas/(ρc²Sd²) comes out in m/N.
    const double cms = vasL / 1000 / (airDensity * c * c * sd * sd);
    // Chosen so that fs = 1/(2π√(mms·Cms)) holds exactly at 30 Hz.
    const double mms = 1 / ((tau * fs) * (tau * fs) * cms);
    BoxModel m;
    m.encType = 1;
    m.fs = fs;
    m.Vas_L = vasL;
    m.Qts = qts;
    m.Qes = qes;
    m.Qms = qms;
    m.Re = re;
    m.mms_g = 1000 * mms;
    // Qes = 2π·fs·mms·Re/BL² solved for BL.
    m.BL = std::sqrt(tau * fs * mms * re / qes);
    m.Sd_cm2 = sdCm2;
    m.QL = 7;
    return m;
}

// Highest level of the vented response above its high-frequency level, dB, 5 Hz to 2 kHz.
double peakAboveHighFrequencyDb(const BoxModel &m)
{
    // Reference level taken at 20 kHz, far above any tuning, where the vented response has
    // settled.
    const double high = ventedResponse(m, 20000);
    // Starts below any real dB value, so the first swept point always replaces it.
    double peak = -1e9;
    for (int i = 0; i <= 2000; ++i) {
        // Log sweep of 2001 points: i = 0 gives 5 Hz and i = 2000 gives 5·400 = 2000 Hz.
        const double f = 5 * std::pow(400.0, i / 2000.0);
        peak = std::max(peak, 20 * std::log10(ventedResponse(m, f) / high));
    }
    return peak;
}

} // namespace

// Needed so `BoxModel` can be used as a QTest column type and fetched with `QFETCH`.
Q_DECLARE_METATYPE(BoxModel)

class TestAlignments : public QObject {
    Q_OBJECT
private slots:
    void closedBox_data();
    void closedBox();
    void closedBoxReachesTargetForArrays_data();
    void closedBoxReachesTargetForArrays();
    void b4_data();
    void b4();
    void b4IsFlat_data();
    void b4IsFlat();
    void speedOfSoundValues_data();
    void speedOfSoundValues();
};

void TestAlignments::closedBox_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("volume");

    QTest::newRow("bessel 0.35") << driverWithQts(0.35) << besselQtc << true << 29.04347255;
    QTest::newRow("butterworth 0.35") << driverWithQts(0.35) << butterworthQtc << true << 16.22557776;
    QTest::newRow("hint 0.35") << driverWithQts(0.35) << closedBoxHintQtc << true << 16.23165823;
    // N drivers need N times the volume: 2 × 16.22557776 = 32.45115551.
    QTest::newRow("butterworth two drivers") << driverWithQts(0.35, 2) << butterworthQtc << true << 32.45115551;
    QTest::newRow("hint three drivers") << driverWithQts(0.35, 3) << closedBoxHintQtc << true << 48.69497468;
    // Expects the single-driver volume, so a driver count of 0 is treated as one driver.
    QTest::newRow("driver count 0 as one") << driverWithQts(0.35, 0) << butterworthQtc << true << 16.22557776;
    // 10 g on 50 g: fs 27.386, Qts 0.4431 from Qes·k and Qms·k.
    QTest::newRow("butterworth added mass") << driverWithQts(0.4, 1, 10) << butterworthQtc << true << 32.32962867;
    // Qtc = Qts·√(1 + N·Vas/Vb) never falls below Qts, so a driver whose Qts already reaches the
    // target is refused. The same driver can still reach the higher Butterworth target, in a box
    // of about 100 L.
    QTest::newRow("bessel at its bound") << driverWithQts(0.5774) << besselQtc << false << 0.0;
    QTest::newRow("butterworth at the bessel bound") << driverWithQts(0.5774) << butterworthQtc << true << 100.0574611;
    QTest::newRow("butterworth above") << driverWithQts(0.8) << butterworthQtc << false << 0.0;
    // Zero, negative or NaN Qts and zero Vas are all refused with volume 0.
    QTest::newRow("qts 0") << driverWithQts(0) << butterworthQtc << false << 0.0;
    QTest::newRow("qts negative") << driverWithQts(-0.3) << besselQtc << false << 0.0;
    QTest::newRow("qts NaN") << driverWithQts(notANumber) << besselQtc << false << 0.0;
    BoxModel noVas = driverWithQts(0.35);
    noVas.Vas_L = 0;
    QTest::newRow("vas 0") << noVas << butterworthQtc << false << 0.0;
}

void TestAlignments::closedBox()
{
    QFETCH(BoxModel, model);
    QFETCH(double, target);
    QFETCH(bool, accepted);
    QFETCH(double, volume);

    const ClosedBoxAlignment a = closedBoxAlignment(model, target);
    QCOMPARE(a.accepted, accepted);
    QCOMPARE_REL(a.volume_L, volume, tol);
    // The reported qts is compared only without added mass, where it should equal the input. With
    // added mass the effective Qts differs, and NaN never compares equal to itself.
    if (model.addedMass_g == 0 && std::isfinite(model.Qts))
        QCOMPARE(a.qts, model.Qts);
}

void TestAlignments::closedBoxReachesTargetForArrays_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("addedMass");
    QTest::addColumn<double>("target");

    QTest::newRow("one driver bessel") << 1 << 0.0 << besselQtc;
    QTest::newRow("two drivers butterworth") << 2 << 0.0 << butterworthQtc;
    QTest::newRow("four drivers bessel") << 4 << 0.0 << besselQtc;
    QTest::newRow("added mass butterworth") << 1 << 10.0 << butterworthQtc;
    QTest::newRow("two drivers added mass") << 2 << 25.0 << besselQtc;
}

void TestAlignments::closedBoxReachesTargetForArrays()
{
    // The results compute Qtc from the effective Qts and N·Vas; the aligned volume gives the
    // target there, whatever the driver count and added mass.
    QFETCH(int, drivers);
    QFETCH(double, addedMass);
    QFETCH(double, target);

    BoxModel m = driverWithQts(0.35, drivers, addedMass);
    // Qes 1.4/3.65 ≈ 0.38356 with Qms 4 gives 1/Qts = 2.607 + 0.25, so Qts = 0.35. Keeping Qes and
    // Qms consistent matters because the results rebuild the effective Qts from them once mass is
    // added.
    m.Qes = 0.35 * 4 / (4 - 0.35); // Qts 0.35 from Qes and Qms
    const ClosedBoxAlignment a = closedBoxAlignment(m, target);
    QVERIFY(a.accepted);
    m.volumeL = a.volume_L;
    // Round trip: the solver's volume fed back into the results must reproduce the target Qtc to
    // rounding.
    QCOMPARE_REL(computeModelResults(m, 344).qtc, target, 1e-9);
}

void TestAlignments::b4_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("fb");

    QTest::newRow("qts 0.25") << driverWithQts(0.25) << true << 12.97614393 << 43.87574839;
    QTest::newRow("qts 0.3") << driverWithQts(0.3) << true << 21.89756531 << 37.23586232;
    // At Qts 0.4 the B4 box equals Vas (50 L) and tunes just below fs, at 28.74 Hz.
    QTest::newRow("qts 0.4") << driverWithQts(0.4) << true << 50.0 << 28.7419714;
    QTest::newRow("qts 0.5") << driverWithQts(0.5) << true << 94.86406742 << 23.51243139;
    QTest::newRow("qts 0.6 accepted") << driverWithQts(0.6) << true << 160.0854709 << 19.95420455;
    // The acceptance limit lies between Qts 0.6 and 0.61.
    QTest::newRow("qts 0.61 refused") << driverWithQts(0.61) << false << 0.0 << 0.0;
    // Two drivers double the volume and keep the tuning.
    QTest::newRow("two drivers") << driverWithQts(0.4, 2) << true << 100.0 << 28.7419714;
    // Added mass lowers fs and raises Qts, so the box grows and the tuning drops compared with the
    // plain Qts 0.4 row.
    QTest::newRow("added mass") << driverWithQts(0.4, 1, 10) << true << 67.06899141 << 23.92914144;
    QTest::newRow("qts 0") << driverWithQts(0) << false << 0.0 << 0.0;
    BoxModel noVas = driverWithQts(0.4);
    noVas.Vas_L = 0;
    QTest::newRow("vas 0") << noVas << false << 0.0 << 0.0;
    BoxModel noFs = driverWithQts(0.4);
    noFs.fs = 0;
    QTest::newRow("fs 0") << noFs << false << 0.0 << 0.0;
    BoxModel nanFs = driverWithQts(0.4);
    nanFs.fs = notANumber;
    QTest::newRow("fs NaN") << nanFs << false << 0.0 << 0.0;
}

void TestAlignments::b4()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, accepted);
    QFETCH(double, volume);
    QFETCH(double, fb);

    const VentedAlignment a = b4Alignment(model);
    QCOMPARE(a.accepted, accepted);
    QCOMPARE_REL(a.volume_L, volume, tol);
    QCOMPARE_REL(a.fb_Hz, fb, tol);
}

void TestAlignments::b4IsFlat_data()
{
    QTest::addColumn<double>("qts");
    for (double q : {0.25, 0.3, 0.35, 0.4, 0.45, 0.5})
        QTest::newRow(qPrintable(QString::number(q))) << q;
}

void TestAlignments::b4IsFlat()
{
    // The aligned box never rises more than 0.5 dB above its high-frequency level.
    QFETCH(double, qts);
    BoxModel m = consistentDriver(qts);
    const VentedAlignment a = b4Alignment(m);
    QVERIFY(a.accepted);
    // Applies the solved volume and tuning before checking that the vented model can be built and
    // before sweeping it.
    m.volumeL = a.volume_L;
    m.fb = a.fb_Hz;
    QVERIFY(m.canModelVented());
    const double peak = peakAboveHighFrequencyDb(m);
    QVERIFY2(peak <= 0.5, qPrintable(QStringLiteral("peak %1 dB").arg(peak)));

    // The tuning fs·(Qts/0.4)^0.32 puts a hump of 4.4 dB into the Qts 0.5 box: the check sees it.
    if (qts == 0.5) {
        m.fb = 30 * std::pow(qts / 0.4, 0.32);
        QVERIFY(peakAboveHighFrequencyDb(m) > 4);
    }
}

void TestAlignments::speedOfSoundValues_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("rh");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("c");

    QTest::newRow("20 C 50 %") << 20.0 << 50.0 << 1013.25 << 343.2779991;
    QTest::newRow("25 C 50 %") << 25.0 << 50.0 << 1013.25 << 346.2158033;
    // Dry air at 0 °C and standard pressure gives the plain 331.3 m/s.
    QTest::newRow("0 C dry") << 0.0 << 0.0 << 1013.25 << 331.3;
    // The extreme rows combine low temperature, full humidity and low pressure, and the opposite,
    // to cover the ends of the input range.
    QTest::newRow("cold wet low") << -40.0 << 100.0 << 800.0 << 306.0836801;
    QTest::newRow("hot wet high") << 60.0 << 100.0 << 1100.0 << 366.9464999;
}

void TestAlignments::speedOfSoundValues()
{
    QFETCH(double, t);
    QFETCH(double, rh);
    QFETCH(double, p);
    QFETCH(double, c);
    // Speeds are compared at 1e-9, tighter than the shared tolerance.
    QCOMPARE_REL(speedOfSound(t, rh, p), c, 1e-9);
}

QTEST_GUILESS_MAIN(TestAlignments)
#include "test_alignments.moc"
