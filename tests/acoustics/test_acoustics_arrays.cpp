#include "acoustics/acousticsfixtures.h"
#include "acoustics/boxmodel.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// Invariance of driver arrays: N identical drivers in N times the volume (same tunings,
// N times the port area) at N times the power give the response shape of one driver, each
// cone moves exactly as one driver's at the single power, the port air moves at the same
// speed, and the impedance is N × (series), 1/N × (parallel) or 1 × (separate, per channel)
// that of one driver. The level at N times the power is 20·log10 N higher (N sources with
// the same cone velocity): spl and bpPeak are 10·log10 N higher, the power another 10·log10 N.
// These follow from the circuits by scaling alone, so the comparison is against the model's
// own single-driver values with a tolerance of rounding only (1e-9).

namespace {

BoxModel singleDriver(int encType)
{
    BoxModel m = exampleDriver(encType);
    m.volumeL = encType >= 3 ? 30 : 60;
    m.fb = encType == 4 ? 40 : 30;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = encType == 4 ? 80 : 60;
    m.QLFront = 7;
    m.mainPort.count = 1;
    m.addedMass_g = 5; // folded in before the results, as the enclosure page does
    return m;
}

BoxModel arrayOf(const BoxModel &one, int n, int wiring)
{
    BoxModel m = one;
    m.numDrivers = n;
    m.wiringMode = wiring;
    m.volumeL = one.volumeL * n;
    m.volumeFront_L = one.volumeFront_L * n;
    m.mainPort.count = one.mainPort.count * n;
    return m;
}

double relativeShape(const BoxModel &m, double f)
{
    if (m.isVented())
        return ventedResponse(m, f) / ventedResponse(m, 1000);
    if (m.isBandpass())
        return bandpassResponse(m, f) / std::pow(10.0, bandpassPassband(m).peakDb / 20);
    return closedBoxLevelDb(m, f);
}

double groupDelay(const BoxModel &m, double f)
{
    if (m.isVented())
        return ventedGroupDelay(m, f);
    if (m.isBandpass())
        return bandpassGroupDelay(m, f);
    return closedBoxGroupDelay(m, f);
}

} // namespace

class TestAcousticsArrays : public QObject {
    Q_OBJECT

private slots:
    void invariance_data();
    void invariance();
};

void TestAcousticsArrays::invariance_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<int>("count");
    const char *const types[] = {"sealed", "vented", "infinite baffle", "bandpass 4", "bandpass 6"};
    const char *const wirings[] = {"series", "parallel", "separate"};
    for (int t = 0; t < 5; ++t)
        for (int w = 0; w < 3; ++w)
            for (int n : {2, 3})
                QTest::addRow("%s, %d %s", types[t], n, wirings[w]) << t << w << n;
}

void TestAcousticsArrays::invariance()
{
    QFETCH(int, encType);
    QFETCH(int, wiring);
    QFETCH(int, count);
    const double n = count;
    const BoxModel one = effectiveModel(computeModelResults(singleDriver(encType), 344.0));
    const BoxModel many = effectiveModel(computeModelResults(arrayOf(singleDriver(encType), count, wiring), 344.0));
    QVERIFY(one.canComputeImpedance());
    QVERIFY(many.canComputeImpedance());

    // Results: the same shape figures, levels 10·log10 N higher.
    QCOMPARE_REL(many.fc, one.fc, 1e-9);
    QCOMPARE_REL(many.qtc, one.qtc, 1e-9);
    QCOMPARE_REL(many.alpha, one.alpha, 1e-9);
    QCOMPARE_REL(many.f3, one.f3, 1e-9);
    QCOMPARE_REL(many.spl, one.spl + 10 * std::log10(n), 1e-9);
    if (one.isBandpass()) {
        QCOMPARE_REL(many.bpLow, one.bpLow, 1e-9);
        QCOMPARE_REL(many.bpHigh, one.bpHigh, 1e-9);
        QCOMPARE_REL(many.bpRipple, one.bpRipple, 1e-7);
        QCOMPARE_REL(many.bpPeak, one.bpPeak + 10 * std::log10(n), 1e-9);
    }

    const double impedanceScale = wiring == 0 ? n : wiring == 1 ? 1 / n : 1.0;
    for (double f : {8.0, 15.0, 25.0, 33.0, 47.0, 70.0, 110.0, 250.0, 800.0}) {
        QCOMPARE_REL(relativeShape(many, f), relativeShape(one, f), 1e-9);
        QCOMPARE_REL(groupDelay(many, f), groupDelay(one, f), 1e-8);
        QCOMPARE_REL(many.impedance(f), one.impedance(f) * impedanceScale, 1e-9);
        QCOMPARE_REL(many.coneExcursion(f, n * 1.0), one.coneExcursion(f, 1.0), 1e-9);
        QCOMPARE_REL(many.coneExcursion(f, n * 50.0), one.coneExcursion(f, 50.0), 1e-9);
        // Per volt on the equivalent circuit, the array's cones move N times the air of one
        // driver when wired in parallel (or on separate channels), the same in series.
        const double flowScale = wiring == 0 ? 1.0 : n;
        if (one.isVented())
            QCOMPARE_REL(std::abs(ventedVolumeVelocities(many, f).cone),
                         std::abs(ventedVolumeVelocities(one, f).cone) * flowScale, 1e-9);
        if (one.isBandpass())
            QCOMPARE_REL(std::abs(bandpassVolumeVelocities(many, f, many.isBandpass6()).cone),
                         std::abs(bandpassVolumeVelocities(one, f, one.isBandpass6()).cone) * flowScale, 1e-9);
        if (one.isVented()) {
            QVERIFY(many.canComputePortVelocity());
            QCOMPARE_REL(many.portVelocity(f, n * 100.0), one.portVelocity(f, 100.0), 1e-9);
            QCOMPARE_REL(ventedConeResponse(many, f) / ventedResponse(many, 1000),
                         ventedConeResponse(one, f) / ventedResponse(one, 1000), 1e-9);
            QCOMPARE_REL(ventedPortResponse(many, f) / ventedResponse(many, 1000),
                         ventedPortResponse(one, f) / ventedResponse(one, 1000), 1e-9);
        }
    }
}

QTEST_GUILESS_MAIN(TestAcousticsArrays)
#include "test_acoustics_arrays.moc"
