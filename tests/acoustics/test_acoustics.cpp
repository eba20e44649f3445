#include "acoustics/acousticsfixtures.h"
#include "acoustics/boxmodel.h"
#include "speedofsoundguard.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// Expected numbers were computed independently in python3 (cmath):
// - vented circuit from the textbook element definitions (Cms = 1/((2π·fs)²·M),
//   Cab = V/(ρc²), port mass and series loss), cross-checked against Thiele's normalised
//   4th-order vented high-pass for a lossless box (agreement to 1e-9);
// - bandpass circuits by the series-chamber form and, separately, by a nodal solve of the
//   force balance on the cone and the continuity in each chamber (agreement to 1e-12);
// - sealed / infinite-baffle second-order high-pass with a numeric phase derivative for the
//   group delay;
// - excursion and port velocity by a nodal solve of each coil's voltage, force balance and
//   chamber continuity (N cones in one box), each coil at the amplifier's voltage √((P/N)·Re):
//   for one driver √(Re/|Z|) times the constant-power figure √(P·|Z|) of the circuit.
// Printed with 10 significant digits; relative tolerances are stated per check.

namespace {

BoxModel ventedExample()
{
    BoxModel m = exampleDriver(1);
    m.volumeL = 60;
    m.fb = 30;
    m.QL = 7;
    return m;
}

// Sealed example with its results set by hand: alpha 2, fc = 30·√3.
BoxModel sealedExample()
{
    BoxModel m = exampleDriver(0);
    m.alpha = 2;
    m.fc = 30 * std::sqrt(3.0);
    return m;
}

BoxModel bandpass4Example()
{
    BoxModel m = exampleDriver(3);
    m.volumeL = 30;
    m.fb = 0;
    m.QL = 0;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.QLFront = 7;
    return m;
}

BoxModel bandpass6Example()
{
    BoxModel m = exampleDriver(4);
    m.volumeL = 30;
    m.fb = 40;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = 80;
    m.QLFront = 7;
    return m;
}

bool isZero(std::complex<double> z)
{
    return z.real() == 0 && z.imag() == 0;
}

} // namespace

class TestAcoustics : public QObject {
    Q_OBJECT

private slots:
    void ventedExampleValues();
    void ventedCurves_data();
    void ventedCurves();
    void ventedMatchesThieleLosslessAlignment_data();
    void ventedMatchesThieleLosslessAlignment();
    void ventedImpedanceTendsToRe();
    void ventedGroupDelayStep_data();
    void ventedGroupDelayStep();
    void ventedCircuitKeepsItsStiffness();

    void closedBoxForms_data();
    void closedBoxForms();

    void chamberFunctions();
    void bandpassCurves_data();
    void bandpassCurves();
    void bandpassPassbandExample();
    void bandpassPassbandClampedAt500();
    void bandpass4IgnoresRearTuning();
    void bandpass6NeedsRearTuning();

    void closedImpedanceAndExcursion_data();
    void closedImpedanceAndExcursion();
    void everyTypeHasItsFunctions();
    void baffleIgnoresCachedAlpha_data();
    void baffleIgnoresCachedAlpha();
    void closedExcursionPerCone_data();
    void closedExcursionPerCone();
    void ventedExcursionAndPortVelocity();
    void separateWiringActsAsParallel();
    void drivenAtAmplifierVoltage_data();
    void drivenAtAmplifierVoltage();
    void bandpassExcursion_data();
    void bandpassExcursion();
    void portArea_data();
    void portArea();
    void portVelocityPorts();
    void computeTests_data();
    void computeTests();

    void badMember_data();
    void badMember();
    void badArguments_data();
    void badArguments();
    void countsAndEnumerationsOutOfRange();
};

void TestAcoustics::ventedExampleValues()
{
    // Examples of the vented model: response at 1000 Hz ≈ 1.1014, f3 ≈ 32.96 Hz,
    // group delay at 30 Hz ≈ 12.88 ms, |Z| at 30 Hz ≈ 7.00 Ω.
    const BoxModel m = ventedExample();
    QVERIFY(m.canModelVented());
    QCOMPARE_REL(ventedResponse(m, 1000), 1.101399783, 1e-9);
    QCOMPARE_REL(ventedF3(m), 32.96354005, 1e-8);
    QCOMPARE_REL(ventedGroupDelay(m, 30), 12.88170503, 1e-8);
    QCOMPARE_REL(ventedImpedance(m, 30), 7.001631477, 1e-9);
}

void TestAcoustics::ventedCurves_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("cone");
    QTest::addColumn<double>("port");
    QTest::newRow("20 Hz") << 20.0 << 13.89779192 << 0.2631492179 << 0.466858306;
    QTest::newRow("30 Hz (tuning)") << 30.0 << 7.001631477 << 0.08972258757 << 0.628058113;
    QTest::newRow("50 Hz (upper peak)") << 50.0 << 29.73113882 << 0.872105228 << 0.486217959;
    QTest::newRow("100 Hz") << 100.0 << 7.612157602 << 1.125632081 << 0.1112029933;
}

void TestAcoustics::ventedCurves()
{
    QFETCH(double, f);
    QFETCH(double, impedance);
    QFETCH(double, cone);
    QFETCH(double, port);
    const BoxModel m = ventedExample();
    QCOMPARE_REL(ventedImpedance(m, f), impedance, 1e-9);
    QCOMPARE_REL(m.impedance(f), impedance, 1e-9);
    QCOMPARE_REL(ventedConeResponse(m, f), cone, 1e-9);
    QCOMPARE_REL(ventedPortResponse(m, f), port, 1e-9);
    // Net = cone − port: its response is neither the sum nor either part alone.
    const VentedFlows flows = ventedVolumeVelocities(m, f);
    QCOMPARE_REL(ventedResponse(m, f), 6.283185307179586 * f * std::abs(flows.cone - flows.port), 1e-12);
}

void TestAcoustics::ventedMatchesThieleLosslessAlignment_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("textbook");
    // |G(jω)| of Thiele's vented-box high-pass, G = s⁴Tb²Ts² / (s⁴Tb²Ts² + s³Tb²Ts/Qt +
    // s²((α+1)Tb² + Ts²) + s·Tb/Qt + 1), with Qt from Qes = ωs·M·Re/BL² and Qms, α = Vas/Vb
    // (Vas = ρc²S²Cms = 87.05 L), no box losses.
    QTest::newRow("15 Hz") << 15.0 << 0.0798391954;
    QTest::newRow("25 Hz") << 25.0 << 0.459860713;
    QTest::newRow("30 Hz") << 30.0 << 0.689282877;
    QTest::newRow("40 Hz") << 40.0 << 1.09842445;
    QTest::newRow("80 Hz") << 80.0 << 1.18779055;
}

void TestAcoustics::ventedMatchesThieleLosslessAlignment()
{
    QFETCH(double, f);
    QFETCH(double, textbook);
    BoxModel m = ventedExample();
    m.QL = 1e12;
    // The circuit's response above resonance tends to S·B/(R·M) = 1.1 per volt.
    QCOMPARE_REL(ventedResponse(m, f) / 1.1, textbook, 1e-8);
}

void TestAcoustics::ventedImpedanceTendsToRe()
{
    // No voice-coil inductance: |Z| → Re; at 100 kHz 6.000001083 Ω.
    const BoxModel m = ventedExample();
    QCOMPARE_REL(ventedImpedance(m, 1e5), 6.000001083, 1e-9);
    BoxModel two = m;
    two.numDrivers = 2;
    two.wiringMode = 1;
    QCOMPARE_REL(ventedImpedance(two, 1e6), 3.0, 1e-6);
}

void TestAcoustics::ventedGroupDelayStep_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("delay");
    // Central difference with df = max(0.002·f, 0.02 Hz). A step of 0.01 Hz at 5 Hz would give
    // −2.164454255 and 0.02 Hz at 30 Hz 12.88168629, both outside the tolerance of 1e-8.
    QTest::newRow("5 Hz (df 0.02)") << 5.0 << -2.16449781983;
    QTest::newRow("9.9 Hz (df 0.02)") << 9.9 << 10.4102864783;
    QTest::newRow("10 Hz (df 0.02)") << 10.0 << 10.5745566365;
    QTest::newRow("30 Hz (df 0.06)") << 30.0 << 12.88170503;
    QTest::newRow("100 Hz (df 0.2)") << 100.0 << 1.29943112424;
}

void TestAcoustics::ventedGroupDelayStep()
{
    QFETCH(double, f);
    QFETCH(double, delay);
    QCOMPARE_REL(ventedGroupDelay(ventedExample(), f), delay, 1e-8);
}

void TestAcoustics::ventedCircuitKeepsItsStiffness()
{
    // ρ·c² of the air in the box does not follow the speed of sound, and the port's mass comes
    // from the tuning, so nothing of the circuit changes with c.
    const BoxModel m = ventedExample();
    const double at344 = ventedImpedance(m, 40);
    const double response344 = ventedResponse(m, 25);
    const BoxModel bp = bandpass4Example();
    const double bandpass344 = bandpassResponse(bp, 50);
    for (const double c : {300.0, 331.3, 349.2}) {
        const SpeedOfSoundGuard air(c);
        QCOMPARE(ventedImpedance(m, 40), at344);
        QCOMPARE(ventedResponse(m, 25), response344);
        QCOMPARE(bandpassResponse(bp, 50), bandpass344);
    }
}

void TestAcoustics::closedBoxForms_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("levelDb");
    QTest::addColumn<double>("delayMs");
    // fc 51.96152423 Hz, qtc 0.6928203230 (the 25 L sealed example). Level 10·log10(x⁴/d);
    // delay checked against the numeric phase derivative of s²/(s² + s/Q + 1) to 1e-8.
    QTest::newRow("10 Hz") << 10.0 << -28.6465938 << 4.564361632;
    QTest::newRow("20 Hz") << 20.0 << -16.73251363 << 4.907629213;
    QTest::newRow("40 Hz") << 40.0 << -6.007857768 << 5.027176214;
    QTest::newRow("fc") << 51.96152423 << -3.187587626 << 4.244131816;
    QTest::newRow("100 Hz") << 100.0 << -0.3957273659 << 1.383924441;
    QTest::newRow("1000 Hz") << 1000.0 << -0.0010087055 << 0.01196607001;
}

void TestAcoustics::closedBoxForms()
{
    QFETCH(double, f);
    QFETCH(double, levelDb);
    QFETCH(double, delayMs);
    BoxModel m = exampleDriver(0);
    m.fc = 51.96152422706631;
    m.qtc = 0.6928203230275509;
    QVERIFY(m.canModelClosedBox());
    QCOMPARE_REL(closedBoxLevelDb(m, f), levelDb, 1e-8);
    QCOMPARE_REL(closedBoxGroupDelay(m, f), delayMs, 1e-8);
    // At f → 0 the delay tends to 1000/(2π·fc·qtc) = 4.420970641 ms.
    QCOMPARE_REL(closedBoxGroupDelay(m, 0), 4.420970641, 1e-9);
    QCOMPARE_REL(closedBoxF3(m.fc, m.qtc), 53.05509150, 1e-9);

    // Without results (a vented or bandpass model has qtc 0) the forms do not apply.
    m.qtc = 0;
    QVERIFY(!m.canModelClosedBox());
    QCOMPARE(closedBoxLevelDb(m, f), 0.0);
    QCOMPARE(closedBoxGroupDelay(m, f), 0.0);
}

void TestAcoustics::chamberFunctions()
{
    // 20 L at c = 344, tuned to 60 Hz, at ω = 2π·50: Zc ∥ Zp = 2708.420026 − j22501.20248;
    // the sealed chamber is −j22600.51121 (python3). A loss factor of 0.05 counts as 0.1.
    const double omega = 6.283185307179586 * 50;
    const std::complex<double> z = chamberImpedance(20, 60, 0.05, omega);
    QCOMPARE_REL(z.real(), 2708.420026, 1e-9);
    QCOMPARE_REL(z.imag(), -22501.20248, 1e-9);
    QCOMPARE(chamberImpedance(20, 60, 0.1, omega), z);
    const std::complex<double> sealed = chamberImpedance(20, 0, 7, omega);
    QCOMPARE(sealed.real(), 0.0);
    QCOMPARE_REL(sealed.imag(), -22600.51121, 1e-9);

    const std::complex<double> u(0.001, 0.0005);
    const std::complex<double> port = chamberPortVolumeVelocity(u, 20, 60, 0.1, omega);
    QCOMPARE_REL(port.real(), 6.431353403e-05, 1e-8);
    QCOMPARE_REL(port.imag(), -0.0001176418371, 1e-8);
    QVERIFY(isZero(chamberPortVolumeVelocity(u, 20, 0, 7, omega)));
    QVERIFY(isZero(chamberPortVolumeVelocity(u, 0, 60, 7, omega)));
    QVERIFY(isZero(chamberImpedance(0, 60, 7, omega)));
    QVERIFY(isZero(chamberImpedance(20, 60, 7, 0)));
}

void TestAcoustics::bandpassCurves_data()
{
    QTest::addColumn<bool>("sixth");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("rear");
    QTest::addColumn<double>("front");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("delay");
    // 4th order: rear 30 L sealed, front 20 L at 60 Hz, QLFront 7.
    QTest::newRow("4th 30 Hz") << false << 30.0 << 0.4909681856 << 0.0 << 0.4909681856 << 10.48648709 << 12.50696513;
    QTest::newRow("4th 60 Hz") << false << 60.0 << 0.8859620786 << 0.0 << 0.8859620786 << 6.673226381 << 5.194915502;
    QTest::newRow("4th 100 Hz") << false << 100.0 << 0.9645567052 << 0.0 << 0.9645567052 << 34.16255727 << 7.017265282;
    // 6th order: rear 30 L at 40 Hz (QL 7), front 20 L at 80 Hz (QLFront 7).
    QTest::newRow("6th 30 Hz") << true << 30.0 << 0.2155021115 << 0.4363340338 << 0.2282548681 << 7.366358048
                               << 7.617983598;
    QTest::newRow("6th 60 Hz") << true << 60.0 << 1.781330857 << 0.4745184104 << 1.336062296 << 10.2217905
                               << 13.09374569;
    QTest::newRow("6th 100 Hz") << true << 100.0 << 1.816959995 << 0.2285926058 << 2.03821999 << 10.79035396
                                << 9.017357685;
}

void TestAcoustics::bandpassCurves()
{
    QFETCH(bool, sixth);
    QFETCH(double, f);
    QFETCH(double, response);
    QFETCH(double, rear);
    QFETCH(double, front);
    QFETCH(double, impedance);
    QFETCH(double, delay);
    const BoxModel m = sixth ? bandpass6Example() : bandpass4Example();
    QVERIFY(m.canModelBandpass());
    QCOMPARE_REL(bandpassResponse(m, f), response, 1e-9);
    QCOMPARE_REL(bandpassRearPortResponse(m, f), rear, 1e-9);
    QCOMPARE_REL(bandpassFrontPortResponse(m, f), front, 1e-9);
    QCOMPARE_REL(bandpassImpedance(m, f), impedance, 1e-8);
    QCOMPARE_REL(m.impedance(f), impedance, 1e-8);
    QCOMPARE_REL(bandpassGroupDelay(m, f), delay, 1e-8);
    if (!sixth)
        QVERIFY(isZero(bandpassVolumeVelocities(m, f, false).rearPort));
}

void TestAcoustics::bandpassPassbandExample()
{
    // About 37.24 Hz to 108.68 Hz, peakDb about 0.81 dB, ripple about 3.00 dB.
    const PassbandResult r = bandpassPassband(bandpass4Example());
    QCOMPARE_REL(r.fLow, 37.23742364, 1e-8);
    QCOMPARE_REL(r.fHigh, 108.6782629, 1e-8);
    QCOMPARE_REL(r.peakDb, 0.8058265509, 1e-8);
    QCOMPARE_REL(r.rippleDb, 3.001785787, 1e-7);

    const PassbandResult r6 = bandpassPassband(bandpass6Example());
    QCOMPARE_REL(r6.fLow, 48.40537736, 1e-8);
    QCOMPARE_REL(r6.fHigh, 118.1084397, 1e-8);
    QCOMPARE_REL(r6.peakDb, 5.323366833, 1e-8);
}

void TestAcoustics::bandpassPassbandClampedAt500()
{
    // Front chamber 3 L tuned to 500 Hz, QLFront 1: still above the threshold at 500 Hz
    // (python3: fLow 123.7208909, ripple 3.000333398, peakDb 2.435580176).
    BoxModel m = bandpass4Example();
    m.volumeFront_L = 3;
    m.fbFront = 500;
    m.QLFront = 1;
    const PassbandResult r = bandpassPassband(m);
    QCOMPARE(r.fHigh, 500.0);
    QCOMPARE_REL(r.fLow, 123.7208909, 1e-8);
    QCOMPARE_REL(r.peakDb, 2.435580176, 1e-8);
    QCOMPARE_REL(r.rippleDb, 3.000333398, 1e-6);
}

void TestAcoustics::bandpass4IgnoresRearTuning()
{
    const BoxModel base = bandpass4Example();
    BoxModel other = base;
    other.fb = 45;
    other.QL = 3;
    for (double f : {20.0, 60.0, 150.0}) {
        QCOMPARE(bandpassResponse(other, f), bandpassResponse(base, f));
        QCOMPARE(bandpassImpedance(other, f), bandpassImpedance(base, f));
    }
    QCOMPARE(bandpassPassband(other).fLow, bandpassPassband(base).fLow);
}

void TestAcoustics::bandpass6NeedsRearTuning()
{
    BoxModel m = bandpass4Example();
    m.encType = 4;
    m.fb = 0;
    QVERIFY(!m.canModelBandpass6());
    QVERIFY(m.canModelBandpass4());
    QVERIFY(!m.canComputeImpedance());
    QCOMPARE(bandpassResponse(m, 60), 0.0);
    QCOMPARE(bandpassGroupDelay(m, 60), 0.0);
    QCOMPARE(bandpassImpedance(m, 60), 0.0);
    QCOMPARE(m.coneExcursion(60, 1), 0.0);
    const PassbandResult r = bandpassPassband(m);
    QCOMPARE(r.fLow, 0.0);
    QCOMPARE(r.fHigh, 0.0);
    QCOMPARE(r.peakDb, 0.0);
    QCOMPARE(r.rippleDb, 0.0);
}

void TestAcoustics::closedImpedanceAndExcursion_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("peakMm");
    // Closed form with ωc = 2π·fc, q = √(α+1) (sealed, α 2) or 1 (infinite baffle), stiffness
    // (2π·fc)²·M; at 1 W the amplifier gives √(1·Re) = 2.449 V, and the Thévenin form
    // x = √2 · BL·e / (|Re·Zm + BL²|·ω) gives the peak displacement (RMS √2 smaller: 0.7957 mm
    // at 20 Hz, 0.6573 mm at fc; at constant power 0.845 and 1.868 mm). |Z| at fc ≈ 48.44 Ω,
    // at 1000 Hz ≈ 6.01 Ω.
    QTest::newRow("sealed 20 Hz") << 0 << 51.96152423 << 20.0 << 6.766528408 << 1.125240878;
    QTest::newRow("sealed fc") << 0 << 51.96152423 << 51.96152423 << 48.44131816 << 0.9296121346;
    QTest::newRow("sealed 100 Hz") << 0 << 51.96152423 << 100.0 << 7.754628891 << 0.3083876151;
    QTest::newRow("sealed 1000 Hz") << 0 << 51.96152423 << 1000.0 << 6.010879001 << 0.00292741839;
    QTest::newRow("infinite baffle 20 Hz") << 2 << 30.0 << 20.0 << 15.05922612 << 2.232415218;
    QTest::newRow("infinite baffle fs") << 2 << 30.0 << 30.0 << 48.44131816 << 1.610135448;
    QTest::newRow("infinite baffle 60 Hz") << 2 << 30.0 << 60.0 << 9.922076538 << 0.6461672361;
}

void TestAcoustics::closedImpedanceAndExcursion()
{
    QFETCH(int, encType);
    QFETCH(double, fc);
    QFETCH(double, f);
    QFETCH(double, impedance);
    QFETCH(double, peakMm);
    BoxModel m = exampleDriver(encType);
    m.fc = fc;
    m.alpha = encType == 2 ? 0.0 : 2.0; // an infinite baffle needs no alpha
    QVERIFY(m.canComputeImpedance());
    QVERIFY(m.canComputeExcursion());
    QCOMPARE_REL(m.impedance(f), impedance, 1e-9);
    QCOMPARE_REL(m.coneExcursion(f, 1.0), peakMm, 1e-9);
    // Displacement grows with the drive voltage, √P.
    QCOMPARE_REL(m.coneExcursion(f, 4.0), 2 * peakMm, 1e-9);
}

// Each type's row has every function the model looks up (a missing one would be a null
// pointer called); an unknown type is evaluated as sealed.
void TestAcoustics::everyTypeHasItsFunctions()
{
    for (int type = 0; type < encTypeCount; ++type) {
        const EncTypeModel &t = encTypeModel(type);
        QCOMPARE(t.type, type);
        QVERIFY(t.canComputeImpedance && t.impedance && t.coneExcursion && t.results);
    }
    QCOMPARE(encTypeModel(encTypeCount).type, int(EncSealed));
    QCOMPARE(encTypeModel(-1).type, int(EncSealed));
}

void TestAcoustics::baffleIgnoresCachedAlpha_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("peakMm");
    // The infinite-baffle values above (python3, q = 1). Free air behind the cone stiffens
    // nothing, so an alpha cached from a sealed box must not enter; with q = √(2+1) the forms
    // would give 14.80 Ω / 2.337 mm at 20 Hz and 79.51 Ω at fs.
    QTest::newRow("20 Hz") << 20.0 << 15.05922612 << 2.232415218;
    QTest::newRow("fs") << 30.0 << 48.44131816 << 1.610135448;
    QTest::newRow("60 Hz") << 60.0 << 9.922076538 << 0.6461672361;
}

void TestAcoustics::baffleIgnoresCachedAlpha()
{
    QFETCH(double, f);
    QFETCH(double, impedance);
    QFETCH(double, peakMm);
    BoxModel m = exampleDriver(2);
    m.fc = 30;
    m.alpha = 2;
    QVERIFY(m.canComputeImpedance());
    QCOMPARE_REL(m.impedance(f), impedance, 1e-9);
    QCOMPARE_REL(m.coneExcursion(f, 1.0), peakMm, 1e-9);
}

void TestAcoustics::closedExcursionPerCone_data()
{
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("impedance");
    // Two drivers in the sealed example box (α 2, fc 51.96 Hz) at 1 W: the amplifier gives
    // √(1·12) V in series (6 V per coil), √(1·3) V in parallel and √(0.5·6) V per channel, so
    // each coil has √3 V whatever the wiring and each cone moves as one driver at 0.5 W:
    // 0.7956654553 mm peak at 20 Hz (python3). Applying the array current to one driver would
    // give twice that for parallel and √2 times for separate channels.
    QTest::newRow("series") << 0 << 2 * 6.766528408;
    QTest::newRow("parallel") << 1 << 6.766528408 / 2;
    QTest::newRow("separate") << 2 << 6.766528408;
}

void TestAcoustics::closedExcursionPerCone()
{
    QFETCH(int, wiring);
    QFETCH(double, impedance);
    BoxModel m = sealedExample();
    m.numDrivers = 2;
    m.wiringMode = wiring;
    QCOMPARE_REL(m.impedance(20), impedance, 1e-9);
    QCOMPARE_REL(m.coneExcursion(20, 1.0), 0.7956654553, 1e-9);
}

void TestAcoustics::ventedExcursionAndPortVelocity()
{
    // At the amplifier's √(P·Re) (python3, peak values; RMS √2 smaller): 0.2650795514 mm at
    // 30 Hz (|Z| 7.00 Ω), 1.749278824 mm at 20 Hz (|Z| 13.90 Ω), 0.9275681498 mm at 50 Hz
    // (|Z| 29.73 Ω) for 1 W; 26.12624059 m/s at 30 Hz and 29.13086903 m/s at 20 Hz in the
    // 75 mm port for 100 W. At constant power (√(P·|Z|)) they were √(|Z|/Re) larger:
    // RMS 0.2025 mm, 1.883 mm, 19.96 m/s.
    const BoxModel m = ventedExample();
    QVERIFY(m.canComputeExcursion());
    QVERIFY(m.canComputePortVelocity());
    QCOMPARE_REL(m.coneExcursion(30, 1.0), 0.2650795514, 1e-9);
    QCOMPARE_REL(m.coneExcursion(20, 1.0), 1.749278824, 1e-9);
    QCOMPARE_REL(m.coneExcursion(50, 1.0), 0.9275681498, 1e-9);
    QCOMPARE_REL(m.portVelocity(30, 100.0), 26.12624059, 1e-9);
    QCOMPARE_REL(m.portVelocity(20, 100.0), 29.13086903, 1e-9);
    QCOMPARE_REL(m.portArea(), 0.004417864669, 1e-9);

    // Two drivers in parallel in 120 L at 2 W: each cone moves exactly as one in 60 L at 1 W.
    BoxModel two = m;
    two.numDrivers = 2;
    two.wiringMode = 1;
    two.volumeL = 120;
    QCOMPARE_REL(two.coneExcursion(30, 2.0), m.coneExcursion(30, 1.0), 1e-12);
    QCOMPARE_REL(two.coneExcursion(20, 2.0), m.coneExcursion(20, 1.0), 1e-12);
}

void TestAcoustics::separateWiringActsAsParallel()
{
    // Two drivers on separate channels in one 60 L box tuned to 30 Hz, 2 W in total (1 W per
    // channel). At equal voltage the coils act as the parallel pair (BL, Re/2, 2M, 2S); each
    // channel sees twice the pair's impedance (python3): 8.568891319 Ω at 20 Hz,
    // 6.506357943 Ω at 30 Hz. Each channel's amplifier gives √(1·6) V, as the parallel pair's
    // √(2·3) V: peak displacement 1.185010791 mm at 20 Hz and 0.1443294548 mm at 30 Hz, port
    // velocity 3.946814387 m/s at 20 Hz.
    BoxModel sep = ventedExample();
    sep.numDrivers = 2;
    sep.wiringMode = 2;
    BoxModel par = sep;
    par.wiringMode = 1;
    QCOMPARE_REL(sep.impedance(20), 8.568891319, 1e-9);
    QCOMPARE_REL(sep.impedance(30), 6.506357943, 1e-9);
    QCOMPARE_REL(par.impedance(20), 8.568891319 / 2, 1e-9);
    QCOMPARE_REL(sep.coneExcursion(20, 2.0), 1.185010791, 1e-9);
    QCOMPARE_REL(sep.coneExcursion(30, 2.0), 0.1443294548, 1e-9);
    QCOMPARE_REL(par.coneExcursion(20, 2.0), 1.185010791, 1e-9);
    QCOMPARE_REL(sep.portVelocity(20, 2.0), 3.946814387, 1e-9);
    QCOMPARE_REL(par.portVelocity(20, 2.0), 3.946814387, 1e-9);
    // The circuits of both are the same.
    QCOMPARE(ventedResponse(sep, 40), ventedResponse(par, 40));
}

void TestAcoustics::drivenAtAmplifierVoltage_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("peakMm");
    QTest::addColumn<double>("portSpeed");
    // fs 30 Hz, Qes 0.4, Qms 2.8, Re 6 Ω, 40 g, BL 10.63 T·m, 220 cm² in 50 L tuned to 32 Hz
    // (QL 7), one round 75 mm port, 100 W: the amplifier's √(100·6) = 24.49 V (python3 nodal
    // solve, peak values). At the impedance peaks the constant-power voltage √(P·|Z|) was more
    // than twice that: 43.99 m/s at 20 Hz and 28.79 m/s at 45 Hz.
    QTest::newRow("20 Hz, impedance peak") << 20.0 << 27.39313935 << 20.26241912 << 20.58801057;
    QTest::newRow("32 Hz, tuning") << 32.0 << 8.209693272 << 4.383790693 << 30.72472254;
    QTest::newRow("45 Hz, impedance peak") << 45.0 << 27.46029398 << 9.539329405 << 13.45872103;
}

void TestAcoustics::drivenAtAmplifierVoltage()
{
    QFETCH(double, f);
    QFETCH(double, impedance);
    QFETCH(double, peakMm);
    QFETCH(double, portSpeed);
    BoxModel m;
    m.encType = 1;
    m.fs = 30;
    m.Qes = 0.4;
    m.Qms = 2.8;
    m.Qts = 0.4 * 2.8 / 3.2;
    m.Re = 6;
    m.mms_g = 40;
    m.BL = 10.63;
    m.Sd_cm2 = 220;
    m.volumeL = 50;
    m.fb = 32;
    m.QL = 7;
    QCOMPARE_REL(m.impedance(f), impedance, 1e-9);
    QCOMPARE_REL(m.coneExcursion(f, 100), peakMm, 1e-9);
    QCOMPARE_REL(m.portVelocity(f, 100), portSpeed, 1e-9);
}

void TestAcoustics::bandpassExcursion_data()
{
    QTest::addColumn<bool>("sixth");
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("peakMm");
    // Peak displacement at √(1 W·Re) by the nodal solve (python3).
    QTest::newRow("4th 20 Hz") << false << 20.0 << 0.9732276768;
    QTest::newRow("4th 30 Hz") << false << 30.0 << 1.092822837;
    QTest::newRow("4th 50 Hz") << false << 50.0 << 0.3038063339;
    QTest::newRow("6th 20 Hz") << true << 20.0 << 1.625343777;
    QTest::newRow("6th 30 Hz") << true << 30.0 << 0.5806566399;
    QTest::newRow("6th 50 Hz") << true << 50.0 << 0.4867524498;
}

void TestAcoustics::bandpassExcursion()
{
    QFETCH(bool, sixth);
    QFETCH(double, f);
    QFETCH(double, peakMm);
    const BoxModel m = sixth ? bandpass6Example() : bandpass4Example();
    QVERIFY(m.canComputeExcursion());
    QVERIFY(!m.canComputePortVelocity());
    QCOMPARE_REL(m.coneExcursion(f, 1.0), peakMm, 1e-9);
}

void TestAcoustics::portArea_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("area");
    QTest::newRow("round 75 mm") << 0 << 75.0 << 50.0 << 0.004417864669;
    QTest::newRow("rectangular 100 x 50") << 1 << 100.0 << 50.0 << 0.005;
    QTest::newRow("shape 2 is rectangular") << 2 << 100.0 << 50.0 << 0.005;
    QTest::newRow("round 0 mm") << 0 << 0.0 << 50.0 << 0.0;
    QTest::newRow("rectangular height 0") << 1 << 100.0 << 0.0 << 0.0;
    QTest::newRow("negative width") << 1 << -100.0 << -50.0 << 0.0;
    QTest::newRow("NaN width") << 0 << notANumber << 50.0 << 0.0;
    QTest::newRow("infinite height") << 1 << 100.0 << infinite << 0.0;
}

void TestAcoustics::portArea()
{
    QFETCH(int, shape);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, area);
    BoxModel m = ventedExample();
    m.mainPort.shape = shape;
    m.mainPort.width_mm = width;
    m.mainPort.height_mm = height;
    QCOMPARE_REL(m.portArea(), area, 1e-9);
    QCOMPARE(m.canComputePortVelocity(), area > 0);
    if (area == 0)
        QCOMPARE(m.portVelocity(30, 100), 0.0);
}

void TestAcoustics::portVelocityPorts()
{
    BoxModel m = ventedExample();
    const double one = m.portVelocity(30, 100);
    m.mainPort.count = 2;
    QCOMPARE_REL(m.portVelocity(30, 100), one / 2, 1e-12);
    m.mainPort.count = 0;
    QCOMPARE_REL(m.portVelocity(30, 100), one, 1e-12);
    m.mainPort.count = -4;
    QCOMPARE_REL(m.portVelocity(30, 100), one, 1e-12);
    // The type is tested by its callers, not by portVelocity itself.
    BoxModel sealed = ventedExample();
    sealed.encType = 0;
    QVERIFY(!sealed.canComputePortVelocity());
    QCOMPARE_REL(sealed.portVelocity(30, 100), one, 1e-12);
}

void TestAcoustics::computeTests_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<bool>("expected");
    QTest::newRow("sealed with results") << 0 << 51.96 << 2.0 << true;
    QTest::newRow("sealed without fc") << 0 << 0.0 << 2.0 << false;
    QTest::newRow("sealed without alpha") << 0 << 51.96 << 0.0 << false;
    QTest::newRow("infinite baffle without alpha") << 2 << 30.0 << 0.0 << true;
    QTest::newRow("infinite baffle without fc") << 2 << 0.0 << 0.0 << false;
    QTest::newRow("unknown type as sealed") << 7 << 51.96 << 0.0 << false;
    QTest::newRow("vented ignores the cache") << 1 << 0.0 << 0.0 << true;
}

void TestAcoustics::computeTests()
{
    QFETCH(int, encType);
    QFETCH(double, fc);
    QFETCH(double, alpha);
    QFETCH(bool, expected);
    BoxModel m = ventedExample();
    m.encType = encType;
    m.fc = fc;
    m.alpha = alpha;
    QCOMPARE(m.canComputeImpedance(), expected);
    QCOMPARE(m.canComputeExcursion(), expected);
    if (!expected) {
        QCOMPARE(m.impedance(40), 0.0);
        QCOMPARE(m.coneExcursion(40, 1), 0.0);
    }
}

// Every member that a type's evaluation needs, set to each bad value in turn: the type's
// tests fail and every function gives its "cannot compute" value; nothing is NaN or infinite.
void TestAcoustics::badMember_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("required");
    const char *const names[] = {"fs",  "Qms",           "Re",          "mms_g",   "BL", "Sd_cm2", "volumeL", "fb",
                                 "QL",  "volumeFront_L", "fbFront",     "QLFront", "fc", "alpha",  "qtc",     "Qts",
                                 "Qes", "Vas_L",         "portWidth_mm"};
    const QStringList common = {"fs", "Qms", "Re", "mms_g", "BL", "Sd_cm2"};
    const QList<QStringList> required = {
        {"Re", "BL", "mms_g", "Qms", "fc", "alpha"},
        common + QStringList{"volumeL", "fb", "QL"},
        {"Re", "BL", "mms_g", "Qms", "fc"},
        common + QStringList{"volumeL", "volumeFront_L", "fbFront", "QLFront"},
        common + QStringList{"volumeL", "volumeFront_L", "fbFront", "QLFront", "fb", "QL"},
    };
    const double bad[] = {0.0, -1.0, notANumber, infinite, -infinite, 1e300, 1e-300};
    for (int type = 0; type <= 4; ++type) {
        for (const char *name : names) {
            for (double v : bad) {
                // Huge and tiny finite values are legal input: only finiteness is checked.
                const bool isBad = !(v > 0) || std::isinf(v);
                QTest::addRow("type %d %s=%g", type, name, v)
                    << type << QString::fromLatin1(name) << v
                    << (isBad && required.at(type).contains(QString::fromLatin1(name)));
            }
        }
    }
}

void TestAcoustics::badMember()
{
    QFETCH(int, encType);
    QFETCH(QString, member);
    QFETCH(double, value);
    QFETCH(bool, required);

    BoxModel m;
    switch (encType) {
    case 1:
        m = ventedExample();
        break;
    case 3:
        m = bandpass4Example();
        break;
    case 4:
        m = bandpass6Example();
        break;
    default:
        m = exampleDriver(encType);
        m.volumeL = 25;
        break;
    }
    m = computeModelResults(m, 344.0);
    double *const target = member == "fs"              ? &m.fs
                           : member == "Qms"           ? &m.Qms
                           : member == "Re"            ? &m.Re
                           : member == "mms_g"         ? &m.mms_g
                           : member == "BL"            ? &m.BL
                           : member == "Sd_cm2"        ? &m.Sd_cm2
                           : member == "volumeL"       ? &m.volumeL
                           : member == "fb"            ? &m.fb
                           : member == "QL"            ? &m.QL
                           : member == "volumeFront_L" ? &m.volumeFront_L
                           : member == "fbFront"       ? &m.fbFront
                           : member == "QLFront"       ? &m.QLFront
                           : member == "fc"            ? &m.fc
                           : member == "alpha"         ? &m.alpha
                           : member == "qtc"           ? &m.qtc
                           : member == "Qts"           ? &m.Qts
                           : member == "Qes"           ? &m.Qes
                           : member == "Vas_L"         ? &m.Vas_L
                                                       : &m.mainPort.width_mm;
    *target = value;

    const double freqs[] = {1, 20, 30, 60, 200, 1000};
    QList<double> outputs;
    for (double f : freqs) {
        outputs << m.impedance(f) << m.coneExcursion(f, 100) << m.portVelocity(f, 100) << ventedResponse(m, f)
                << ventedConeResponse(m, f) << ventedPortResponse(m, f) << ventedGroupDelay(m, f)
                << ventedImpedance(m, f) << closedBoxLevelDb(m, f) << closedBoxGroupDelay(m, f)
                << bandpassResponse(m, f) << bandpassRearPortResponse(m, f) << bandpassFrontPortResponse(m, f)
                << bandpassGroupDelay(m, f) << bandpassImpedance(m, f) << m.portArea();
        const VentedFlows vf = ventedVolumeVelocities(m, f);
        const BandpassFlows bf = bandpassVolumeVelocities(m, f, m.isBandpass6());
        for (const std::complex<double> &z : {vf.cone, vf.port, bf.cone, bf.rearPort, bf.frontPort})
            outputs << z.real() << z.imag();
    }
    const PassbandResult pb = bandpassPassband(m);
    const BoxModel r = computeModelResults(m, 344.0);
    outputs << ventedF3(m) << pb.fLow << pb.fHigh << pb.peakDb << pb.rippleDb << r.alpha << r.fc << r.qtc << r.f3
            << r.eta0 << r.spl << r.bpLow << r.bpHigh << r.bpPeak << r.bpRipple;
    for (int i = 0; i < outputs.size(); ++i)
        QVERIFY2(std::isfinite(outputs.at(i)), qPrintable(QStringLiteral("output %1 not finite").arg(i)));

    if (!required)
        return;
    QVERIFY(!m.canComputeImpedance());
    QVERIFY(!m.canComputeExcursion());
    QVERIFY(!m.canComputePortVelocity());
    for (double f : freqs) {
        QCOMPARE(m.impedance(f), 0.0);
        QCOMPARE(m.coneExcursion(f, 100), 0.0);
        if (m.isVented()) {
            QCOMPARE(m.portVelocity(f, 100), 0.0);
            QCOMPARE(ventedResponse(m, f), 0.0);
            QCOMPARE(ventedGroupDelay(m, f), 0.0);
            QCOMPARE(ventedImpedance(m, f), 0.0);
            QVERIFY(isZero(ventedNetVolumeVelocity(m, f)));
        }
        if (m.isBandpass()) {
            QCOMPARE(bandpassResponse(m, f), 0.0);
            QCOMPARE(bandpassGroupDelay(m, f), 0.0);
            QCOMPARE(bandpassImpedance(m, f), 0.0);
            QVERIFY(isZero(bandpassNetVolumeVelocity(m, f)));
        }
    }
    if (m.isVented())
        QCOMPARE(ventedF3(m), 0.0);
    if (m.isBandpass()) {
        QCOMPARE(pb.fLow, 0.0);
        QCOMPARE(pb.peakDb, 0.0);
    }
}

void TestAcoustics::badArguments_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<double>("power");
    QTest::newRow("f 0") << 0.0 << 1.0;
    QTest::newRow("f negative") << -30.0 << 1.0;
    QTest::newRow("f NaN") << notANumber << 1.0;
    QTest::newRow("f infinite") << infinite << 1.0;
    QTest::newRow("P 0") << 30.0 << 0.0;
    QTest::newRow("P negative") << 30.0 << -1.0;
    QTest::newRow("P NaN") << 30.0 << notANumber;
    QTest::newRow("P infinite") << 30.0 << infinite;
}

void TestAcoustics::badArguments()
{
    QFETCH(double, f);
    QFETCH(double, power);
    const bool badF = !(f > 0) || std::isinf(f);
    const BoxModel models[] = {computeModelResults(exampleDriver(0), 344.0), ventedExample(),
                               computeModelResults(exampleDriver(2), 344.0), bandpass4Example(), bandpass6Example()};
    for (const BoxModel &m : models) {
        QVERIFY(m.canComputeImpedance());
        QCOMPARE(m.coneExcursion(f, power), 0.0);
        QCOMPARE(m.portVelocity(f, power), 0.0);
        if (!badF)
            continue;
        QCOMPARE(m.impedance(f), 0.0);
        QCOMPARE(ventedResponse(m, f), 0.0);
        QCOMPARE(ventedImpedance(m, f), 0.0);
        QCOMPARE(bandpassResponse(m, f), 0.0);
        QCOMPARE(bandpassImpedance(m, f), 0.0);
        QCOMPARE(closedBoxLevelDb(m, f), 0.0);
        QVERIFY(std::isfinite(ventedGroupDelay(m, f)));
        QVERIFY(std::isfinite(bandpassGroupDelay(m, f)));
        QVERIFY(std::isfinite(closedBoxGroupDelay(m, f)));
        if (std::isnan(f) || std::isinf(f)) {
            QCOMPARE(ventedGroupDelay(m, f), 0.0);
            QCOMPARE(bandpassGroupDelay(m, f), 0.0);
            QCOMPARE(closedBoxGroupDelay(m, f), 0.0);
        }
    }
}

void TestAcoustics::countsAndEnumerationsOutOfRange()
{
    // A driver count below 1 counts as one driver; an unknown wiring is series.
    const BoxModel one = ventedExample();
    for (int n : {0, -2}) {
        BoxModel m = one;
        m.numDrivers = n;
        QCOMPARE(m.impedance(40), one.impedance(40));
        QCOMPARE(m.coneExcursion(40, 1), one.coneExcursion(40, 1));
        QCOMPARE(ventedResponse(m, 40), ventedResponse(one, 40));
    }
    BoxModel series = one;
    series.numDrivers = 2;
    BoxModel unknown = series;
    unknown.wiringMode = 5;
    QCOMPARE(unknown.impedance(40), series.impedance(40));
    QCOMPARE_REL(series.impedance(1e6), 12.0, 1e-6);

    // An unknown enclosure type is evaluated as a sealed box.
    BoxModel sealed = computeModelResults(exampleDriver(0), 344.0);
    BoxModel strange = sealed;
    strange.encType = 11;
    QCOMPARE(strange.impedance(40), sealed.impedance(40));
    QCOMPARE(strange.coneExcursion(40, 1), sealed.coneExcursion(40, 1));
}

QTEST_GUILESS_MAIN(TestAcoustics)
#include "test_acoustics.moc"
