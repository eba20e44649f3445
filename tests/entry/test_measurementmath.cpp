#include "core/driverrecord.h"
#include "entry/measurementmath.h"
#include "testsupport.h"

class TestMeasurementMath : public QObject {
    Q_OBJECT
private slots:
    void impedanceFromVoltage_data()
    {
        QTest::addColumn<double>("vApplied");
        QTest::addColumn<double>("rSeries");
        QTest::addColumn<double>("vDriver");
        QTest::addColumn<double>("expected");
        // Z = Rs·v/(V − v), by hand.
        QTest::newRow("peak") << 1.0 << 50.0 << 0.4 << 33.333333333333336;   // 20/0.6
        QTest::newRow("minimum") << 1.0 << 50.0 << 0.1 << 5.555555555555555; // 5/0.9
        QTest::newRow("half") << 2.0 << 10.0 << 1.0 << 10.0;
        QTest::newRow("no drop") << 1.0 << 50.0 << 1.0 << 0.0;
        QTest::newRow("above applied") << 1.0 << 50.0 << 1.5 << 0.0;
    }
    void impedanceFromVoltage()
    {
        QFETCH(double, vApplied);
        QFETCH(double, rSeries);
        QFETCH(double, vDriver);
        QFETCH(double, expected);
        const double z = ::impedanceFromVoltage(vApplied, rSeries, vDriver);
        QCOMPARE_REL(z, expected, 1e-12);
        if (expected > 0)
            QCOMPARE_REL(driverVoltage(vApplied, rSeries, z), vDriver, 1e-12);
    }

    void sideFrequencyTarget_data()
    {
        QTest::addColumn<double>("vApplied");
        QTest::addColumn<double>("rSeries");
        QTest::addColumn<double>("re");
        QTest::addColumn<double>("vPeak");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("zmax");
        QTest::addColumn<double>("z12");
        QTest::addColumn<double>("voltage");
        // Zmax = Rs·v/(V − v), Z12 = √(Re·Zmax), Vt = V·Z12/(Rs + Z12), by a Python script.
        QTest::newRow("quick form case") << 1.0 << 50.0 << 6.0 << 0.4 << true << 33.333333333333336
                                         << 14.142135623730951 << 0.2204812092115424;
        QTest::newRow("150 ohm") << 2.0 << 150.0 << 3.2 << 1.5 << true << 450.0 << 37.94733192202055
                                 << 0.40380814703732976;
        QTest::newRow("small resistor") << 1.0 << 10.0 << 8.0 << 0.9 << true << 90.00000000000001 << 26.832815729997478
                                        << 0.7285029720968149;
        QTest::newRow("peak at applied") << 1.0 << 50.0 << 6.0 << 1.0 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("no Re") << 1.0 << 50.0 << 0.0 << 0.4 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("no peak") << 1.0 << 50.0 << 6.0 << 0.0 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("no resistor") << 1.0 << 0.0 << 6.0 << 0.4 << false << 0.0 << 0.0 << 0.0;
    }
    void sideFrequencyTarget()
    {
        QFETCH(double, vApplied);
        QFETCH(double, rSeries);
        QFETCH(double, re);
        QFETCH(double, vPeak);
        QFETCH(bool, ok);
        QFETCH(double, zmax);
        QFETCH(double, z12);
        QFETCH(double, voltage);
        const SideFrequencyTarget t = ::sideFrequencyTarget(vApplied, rSeries, re, vPeak);
        QCOMPARE(t.ok, ok);
        QCOMPARE_REL(t.zmax, zmax, 1e-12);
        QCOMPARE_REL(t.z12, z12, 1e-12);
        QCOMPARE_REL(t.voltage, voltage, 1e-12);
    }

    void f3Target_data()
    {
        QTest::addColumn<double>("vApplied");
        QTest::addColumn<double>("rSeries");
        QTest::addColumn<double>("vZmin");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("zmin");
        QTest::addColumn<double>("zf3");
        QTest::addColumn<double>("voltage");
        // Zmin = Rs·v/(V − v), Zf3 = √2·Zmin, Vt = V·Zf3/(Rs + Zf3), by a Python script.
        QTest::newRow("quick form case") << 1.0 << 50.0 << 0.1 << true << 5.555555555555555 << 7.856742013183862
                                         << 0.13579648178933995;
        QTest::newRow("150 ohm") << 2.0 << 150.0 << 0.2 << true << 16.666666666666668 << 23.57022603955159
                                 << 0.27159296357867996;
        QTest::newRow("high minimum") << 5.0 << 20.0 << 4.0 << true << 80.0 << 113.13708498984761 << 4.248894475888326;
        QTest::newRow("at applied") << 1.0 << 50.0 << 1.0 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("no reading") << 1.0 << 50.0 << 0.0 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("no resistor") << 1.0 << 0.0 << 0.1 << false << 0.0 << 0.0 << 0.0;
    }
    void f3Target()
    {
        QFETCH(double, vApplied);
        QFETCH(double, rSeries);
        QFETCH(double, vZmin);
        QFETCH(bool, ok);
        QFETCH(double, zmin);
        QFETCH(double, zf3);
        QFETCH(double, voltage);
        const F3Target t = ::f3Target(vApplied, rSeries, vZmin);
        QCOMPARE(t.ok, ok);
        QCOMPARE_REL(t.zmin, zmin, 1e-12);
        QCOMPARE_REL(t.zf3, zf3, 1e-12);
        QCOMPARE_REL(t.voltage, voltage, 1e-12);
    }

    void voltageUnitFollowsMode()
    {
        QCOMPARE(voltageUnit(0), QStringLiteral("V rms"));
        QCOMPARE(voltageUnit(1), QStringLiteral("V pp"));
        QCOMPARE(voltageUnit(2), QStringLiteral("V rms"));
    }
};

QTEST_GUILESS_MAIN(TestMeasurementMath)
#include "test_measurementmath.moc"
