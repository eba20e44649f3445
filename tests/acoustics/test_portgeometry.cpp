/*
 * Checks port sizing against figures computed independently of the program. portGeometry turns a
 * box volume, a tuning frequency, a PortSize and a speed of sound into a PortGeometry, and each
 * data row compares every field of that result. roundPort and rectPort build PortSize values
 * holding only the fields the rows vary. Expected keeps the reference figures in cm², mm and
 * litres, so the test scales the metre-based results before comparing. Other cases cover which box
 * types get a main or second port chamber, how a BoxModel's port settings become a PortSize,
 * rejected input, and how the insert-depth percentage rounds.
 */
#include "acoustics/acousticsfixtures.h"
#include "acoustics/portgeometry.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// Expected figures from tests/acoustics/reference_ports_alignments.py: the Helmholtz
// resonator solved for the effective length, minus the end correction, written
// independently of the program. Relative tolerance 1e-8 unless stated.

namespace {

// Relative tolerance for every comparison in figures; moreTuningShortensEachPort uses a tighter
// 1e-12 because its doubling is exact.
constexpr double tol = 1e-8;

// Reference figures in the units the rows are written in: cm² for area and surface, mm for lengths
// and depths, litres for the two volumes and Hz for the harmonic. percent is an int, like the
// value portInsertPercent returns.
struct Expected {
    double area_cm2, leff_mm, length_mm, max_mm, depth_mm;
    int percent;
    double surface_cm2, air_L, inBox_L, harmonic_Hz;
};

// A depth of 0 gives the flush rows, and a thickness of 0 gives the "round no wall" row, whose
// in-box volume equals its air volume.
PortSize roundPort(double d, int n = 1, double depth = 0, double thick = 0)
{
    PortSize p;
    p.diameter_mm = d;
    p.count = n;
    p.insertDepth_mm = depth;
    p.wallThick_mm = thick;
    return p;
}

// walls is passed on unchanged, so rows can show portGeometry limiting it: 7 walls yields the same
// figures as 3.
PortSize rectPort(double w, double h, int n, int walls, double extra = 0)
{
    PortSize p;
    p.rectangular = true;
    p.width_mm = w;
    p.height_mm = h;
    p.count = n;
    p.walls = walls;
    p.extraSurface_cm2 = extra;
    return p;
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry these two structs through the data tables.
Q_DECLARE_METATYPE(PortSize)
Q_DECLARE_METATYPE(Expected)

class TestPortGeometry : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void chambers_data();
    void chambers();
    void sizeFromModel();
    void badInput_data();
    void badInput();
    void percent_data();
    void percent();
    void moreTuningShortensEachPort();
};

void TestPortGeometry::figures_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("fb");
    QTest::addColumn<double>("c");
    QTest::addColumn<PortSize>("port");
    QTest::addColumn<Expected>("e");

    // Area is π·37.5² = 4417.86 mm², which is 44.179 cm². The effective length of 216.20 mm minus
    // the end correction leaves 161.30 mm, and a flush port may be inserted that whole length.
    QTest::newRow("round 75 flush") << 50.0 << 35.0 << 344.0 << roundPort(75, 1, 0, 3)
                                    << Expected{44.17864669, 216.20387,   161.30387,    161.30387, 0,
                                                0,           380.0632898, 0.7126186684, 0,         1591.090853};
    // Inserting the port 50 mm shortens it from 161.30 to 159.22 mm, and 50 / 159.22 = 31.4 %
    // rounds to 31.
    QTest::newRow("round 75 in 50") << 50.0 << 35.0 << 344.0 << roundPort(75, 1, 50, 3)
                                    << Expected{44.17864669, 216.20387,   159.220845,   159.220845,   50,
                                                31,          375.1552777, 0.7034161457, 0.2576498675, 1591.090853};
    // Each port is 100 × 50 mm = 50 cm². The effective length is for two ports, which doubles it,
    // as moreTuningShortensEachPort checks.
    QTest::newRow("two rect 2 walls") << 50.0 << 35.0 << 344.0 << rectPort(100, 50, 2, 2)
                                      << Expected{50, 489.3854526, 419.7301304, 419.7301304, 0,
                                                  0,  1259.190391, 4.197301304, 0,           702.9224065};
    QTest::newRow("rect 1 wall extra") << 30.0 << 45.0 << 344.0 << rectPort(80, 40, 1, 1, 25.5)
                                       << Expected{32, 157.8922612, 105.4489048,  105.4489048, 0,
                                                   0,  278.5773716, 0.3374364954, 0,           2178.700826};
    // Compared with the row above (one wall plus 25.5 cm² extra, length 105.45 mm), three walls
    // give the shorter 101.34 mm.
    QTest::newRow("rect 3 walls") << 30.0 << 45.0 << 344.0 << rectPort(80, 40, 1, 3)
                                  << Expected{32, 157.8922612, 101.3382036,  101.3382036, 0,
                                              0,  243.2116886, 0.3242822514, 0,           2178.700826};
    // Same figures as "rect 3 walls", so a wall count above 3 is treated as 3.
    QTest::newRow("rect walls 7 clamp") << 30.0 << 45.0 << 344.0 << rectPort(80, 40, 1, 7)
                                        << Expected{32, 157.8922612, 101.3382036,  101.3382036, 0,
                                                    0,  243.2116886, 0.3242822514, 0,           2178.700826};
    // A requested depth of 500 mm is above the 204.15 mm maximum, so the depth is held at the
    // maximum and the percentage at 100. Here the in-box volume (1.40 L) exceeds the air volume
    // (1.20 L).
    QTest::newRow("three round deep") << 20.0 << 60.0 << 344.0 << roundPort(50, 3, 500, 2)
                                      << Expected{19.63495408, 245.2312415, 204.1512415, 204.1512415, 204.1512415,
                                                  100,         320.6800202, 1.202550076, 1.402654408, 1402.75765};
    // A lower speed of sound gives a shorter port and a higher harmonic than the 344 m/s row.
    QTest::newRow("round at 331.3") << 50.0 << 35.0 << 331.3 << roundPort(75, 1, 0, 3)
                                    << Expected{44.17864669, 200.5346619, 145.6346619,  145.6346619, 0,
                                                0,           343.143588,  0.6433942275, 0,           1652.083469};
    QTest::newRow("round at 349.2") << 50.0 << 35.0 << 349.2 << roundPort(75, 1, 0, 3)
                                    << Expected{44.17864669, 222.7896691, 167.8896691,  167.8896691, 0,
                                                0,           395.5807133, 0.7417138374, 0,           1567.397633};
    // With no tube wall and a depth of 40 mm beyond the 16.92 mm length, the whole port sits
    // inside the box, so the in-box volume equals the air volume.
    QTest::newRow("round no wall") << 20.0 << 80.0 << 344.0 << roundPort(60, 1, 40)
                                   << Expected{28.27433388, 66.2124352,  16.9164352,    16.9164352,    16.9164352,
                                               100,         31.88672913, 0.04783009369, 0.04783009369, 5195.398704};
    // The end correction exceeds the effective length, so the length is −26.66 mm. The result
    // stays valid but does not fit, and every figure derived from the length is zero.
    QTest::newRow("round too large") << 100.0 << 120.0 << 344.0 << roundPort(40, 1, 30)
                                     << Expected{12.56637061, 2.615799909, -26.66420009, 0, 0, 0, 0, 0, 0, 131508.5297};
    QTest::newRow("rect too large") << 100.0 << 120.0 << 344.0 << rectPort(30, 20, 1, 3)
                                    << Expected{6, 1.248952457, -23.23967286, 0, 0, 0, 0, 0, 0, 275430.8205};
}

void TestPortGeometry::figures()
{
    QFETCH(double, volume);
    QFETCH(double, fb);
    QFETCH(double, c);
    QFETCH(PortSize, port);
    QFETCH(Expected, e);

    // Argument order: volume in litres, tuning in Hz, the port, then the speed of sound.
    const PortGeometry g = portGeometry(volume, fb, port, c);
    QVERIFY(g.valid);
    // fits() must be true exactly when the physical length is positive, which splits the "too
    // large" rows from the rest.
    QCOMPARE(g.fits(), e.length_mm > 0);
    // The factors convert m² to cm² (×10000) and m to mm (×1000).
    QCOMPARE_REL(10000 * g.area_m2, e.area_cm2, tol);
    QCOMPARE_REL(1000 * g.effectiveLength_m, e.leff_mm, tol);
    QCOMPARE_REL(1000 * g.length_m, e.length_mm, tol);
    // Checks the invariant that the physical length is the effective length minus the end
    // correction, negative lengths included.
    QCOMPARE_REL(1000 * (g.effectiveLength_m - g.endCorrection_m), e.length_mm, tol);
    QCOMPARE_REL(g.maxInsertDepth_mm, e.max_mm, tol);
    QCOMPARE_REL(g.insertDepth_mm, e.depth_mm, tol);
    QCOMPARE(g.insertPercent, e.percent);
    QCOMPARE_REL(g.surface_cm2, e.surface_cm2, tol);
    QCOMPARE_REL(g.airVolume_L, e.air_L, tol);
    QCOMPARE_REL(g.inBoxVolume_L, e.inBox_L, tol);
    QCOMPARE_REL(g.harmonic2_Hz, e.harmonic_Hz, tol);
}

void TestPortGeometry::chambers_data()
{
    // Type codes as the rows name them: 0 sealed, 1 vented, 2 infinite baffle, 3 fourth-order
    // bandpass, 4 sixth-order bandpass.
    QTest::addColumn<int>("encType");
    QTest::addColumn<bool>("mainApplicable");
    QTest::addColumn<double>("mainVolume");
    QTest::addColumn<double>("mainFb");
    QTest::addColumn<bool>("secondApplicable");

    // Box 50 L at 35 Hz, front chamber 20 L at 80 Hz.
    QTest::newRow("sealed") << 0 << false << 0.0 << 0.0 << false;
    QTest::newRow("vented") << 1 << true << 50.0 << 35.0 << false;
    QTest::newRow("infinite baffle") << 2 << false << 0.0 << 0.0 << false;
    // A fourth-order bandpass ports only its front chamber, so the main chamber reports the front
    // volume and tuning.
    QTest::newRow("bandpass 4 front") << 3 << true << 20.0 << 80.0 << false;
    QTest::newRow("bandpass 6 rear") << 4 << true << 50.0 << 35.0 << true;
    // An unrecognised type code gives no port chamber at all.
    QTest::newRow("unknown type") << 9 << false << 0.0 << 0.0 << false;
}

void TestPortGeometry::chambers()
{
    QFETCH(int, encType);
    QFETCH(bool, mainApplicable);
    QFETCH(double, mainVolume);
    QFETCH(double, mainFb);
    QFETCH(bool, secondApplicable);

    BoxModel m;
    m.encType = encType;
    m.volumeL = 50;
    m.fb = 35;
    m.volumeFront_L = 20;
    m.fbFront = 80;
    const PortChamber main = mainPortChamber(m);
    QCOMPARE(main.applicable, mainApplicable);
    if (mainApplicable) {
        QCOMPARE(main.volume_L, mainVolume);
        QCOMPARE(main.tuning_Hz, mainFb);
    }
    const PortChamber second = secondPortChamber(m);
    QCOMPARE(second.applicable, secondApplicable);
    if (secondApplicable) {
        QCOMPARE(second.volume_L, 20.0);
        QCOMPARE(second.tuning_Hz, 80.0);
    }

    // A chamber without volume or tuning has no port.
    m.volumeL = 0;
    // Each chamber loses one of its two inputs: the main box its volume, the front chamber its
    // tuning.
    m.fbFront = 0;
    QVERIFY(!mainPortChamber(m).applicable);
    QVERIFY(!secondPortChamber(m).applicable);
}

void TestPortGeometry::sizeFromModel()
{
    BoxModel m;
    m.mainPort.shape = 1;
    // A count of 0 comes out as 1, and walls of 5 and −2 come out as 3 and 0, so both values are
    // limited to a range.
    m.mainPort.count = 0;
    m.mainPort.walls = 5;
    m.mainPort.insertDepth_mm = 12;
    m.mainPort.wallThick_mm = 4;
    m.mainPort.extraSurfArea_cm2 = 7;
    m.frontPort.shape = 0;
    m.frontPort.count = 3;
    m.frontPort.walls = -2;
    m.frontPort.insertDepth_mm = 9;
    m.frontPort.wallThick_mm = 6;
    m.frontPort.extraSurfArea_cm2 = 2;

    // The three numbers are the diameter, width and height, and all three are copied whatever the
    // shape.
    const PortSize main = mainPortSize(m, 75, 100, 50);
    QVERIFY(main.rectangular);
    QCOMPARE(main.diameter_mm, 75.0);
    QCOMPARE(main.width_mm, 100.0);
    QCOMPARE(main.height_mm, 50.0);
    QCOMPARE(main.count, 1);
    QCOMPARE(main.walls, 3);
    QCOMPARE(main.insertDepth_mm, 12.0);
    QCOMPARE(main.wallThick_mm, 4.0);
    QCOMPARE(main.extraSurface_cm2, 7.0);

    const PortSize second = secondPortSize(m, 60, 80, 40);
    QVERIFY(!second.rectangular);
    QCOMPARE(second.diameter_mm, 60.0);
    QCOMPARE(second.count, 3);
    QCOMPARE(second.walls, 0);
    QCOMPARE(second.insertDepth_mm, 9.0);
    QCOMPARE(second.wallThick_mm, 0.0); // the second port's tube wall is not counted
    QCOMPARE(second.extraSurface_cm2, 2.0);

    // Any shape other than 0 is rectangular.
    m.mainPort.shape = 7;
    QVERIFY(mainPortSize(m, 75, 100, 50).rectangular);
}

void TestPortGeometry::badInput_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("fb");
    QTest::addColumn<double>("c");
    QTest::addColumn<PortSize>("port");

    QTest::newRow("volume 0") << 0.0 << 35.0 << 344.0 << roundPort(75);
    QTest::newRow("volume negative") << -5.0 << 35.0 << 344.0 << roundPort(75);
    QTest::newRow("tuning 0") << 50.0 << 0.0 << 344.0 << roundPort(75);
    QTest::newRow("speed 0") << 50.0 << 35.0 << 0.0 << roundPort(75);
    QTest::newRow("speed negative") << 50.0 << 35.0 << -5.0 << roundPort(75);
    QTest::newRow("diameter 0") << 50.0 << 35.0 << 344.0 << roundPort(0);
    QTest::newRow("height 0") << 50.0 << 35.0 << 344.0 << rectPort(100, 0, 1, 0);
    QTest::newRow("volume NaN") << notANumber << 35.0 << 344.0 << roundPort(75);
    QTest::newRow("tuning infinite") << 50.0 << infinite << 344.0 << roundPort(75);
    // Tiny but positive inputs must still give a port that does not fit, with finite figures.
    QTest::newRow("tiny volume and tuning") << 1e-300 << 1e-300 << 344.0 << roundPort(75);
}

void TestPortGeometry::badInput()
{
    QFETCH(double, volume);
    QFETCH(double, fb);
    QFETCH(double, c);
    QFETCH(PortSize, port);

    const PortGeometry g = portGeometry(volume, fb, port, c);
    QVERIFY(!g.fits());
    for (double x : {g.area_m2, g.effectiveLength_m, g.length_m, g.maxInsertDepth_mm, g.insertDepth_mm, g.surface_cm2,
                     g.airVolume_L, g.inBoxVolume_L, g.harmonic2_Hz})
        QVERIFY(std::isfinite(x));
    // Only a result marked invalid must report zero length and harmonic; a valid one that does not
    // fit carries other finite values, as the "too large" rows show.
    if (!g.valid) {
        QCOMPARE(g.length_m, 0.0);
        QCOMPARE(g.harmonic2_Hz, 0.0);
    }
}

void TestPortGeometry::percent_data()
{
    QTest::addColumn<double>("depth");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("percent");

    QTest::newRow("half") << 60.0 << 120.0 << 50;
    QTest::newRow("quarter") << 30.0 << 120.0 << 25;
    QTest::newRow("half up") << 0.5 << 100.0 << 1; // 0.5 % rounds away from zero
    QTest::newRow("just below half") << 0.49 << 100.0 << 0;
    QTest::newRow("full") << 161.0 << 161.0 << 100;
    // 161 / 160.6 is 100.2 %, which is held at 100.
    QTest::newRow("over the maximum") << 161.0 << 160.6 << 100;
    // A maximum of zero or below, or a NaN on either side, gives 0 rather than dividing.
    QTest::newRow("maximum 0") << 30.0 << 0.0 << 0;
    QTest::newRow("maximum negative") << 30.0 << -10.0 << 0;
    // 30 / 1e-300 overflows toward infinity yet still comes out as 100.
    QTest::newRow("tiny maximum") << 30.0 << 1e-300 << 100;
    QTest::newRow("full at another maximum") << 120.0 << 120.0 << 100;
    QTest::newRow("beyond the maximum") << 125.0 << 120.0 << 100;
    QTest::newRow("negative depth") << -5.0 << 100.0 << 0;
    QTest::newRow("nan depth") << std::nan("") << 100.0 << 0;
    QTest::newRow("nan maximum") << 10.0 << std::nan("") << 0;
}

void TestPortGeometry::percent()
{
    QFETCH(double, depth);
    QFETCH(double, max);
    QFETCH(int, percent);
    QCOMPARE(portInsertPercent(depth, max), percent);
}

void TestPortGeometry::moreTuningShortensEachPort()
{
    // The effective length grows with the number of ports: two ports of one size are each
    // longer than a single one; a higher tuning shortens the port.
    const PortGeometry one = portGeometry(50, 35, roundPort(75, 1), 344);
    const PortGeometry two = portGeometry(50, 35, roundPort(75, 2), 344);
    // Two ports give exactly twice the effective length of one port of the same size.
    QCOMPARE_REL(two.effectiveLength_m, 2 * one.effectiveLength_m, 1e-12);
    QVERIFY(two.length_m > one.length_m);
    // Raising the tuning from 35 to 45 Hz must give a shorter port.
    QVERIFY(portGeometry(50, 45, roundPort(75, 1), 344).length_m < one.length_m);
}

// Runs without a GUI application; only the calculation functions are tested.
QTEST_GUILESS_MAIN(TestPortGeometry)
#include "test_portgeometry.moc"
