/*
 * Tests the arithmetic that turns series-resistor voltage readings into a driver record. A reading
 * v across the driver, with V applied through Rs, gives Z = Rs·v/(V − v). The side-frequency
 * target and the f3 target build on that. measuredDriver converts a whole MeasurementReadings into
 * a DriverRecord, with the readings copied through in SI and the derived fields computed.
 * measurementProblem then inspects that record and returns a message, or an empty string when
 * nothing is wrong. The remaining tests pin the derived-field bitmask and the voltage unit text.
 */
#include "core/driverrecord.h"
#include "entry/measurementmath.h"
#include "testsupport.h"

#include <iterator>

// Lets MeasurementReadings be a QTest column type.
Q_DECLARE_METATYPE(MeasurementReadings)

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
        // No drop across Rs means no current, so the result is 0 rather than a division by zero.
        QTest::newRow("no drop") << 1.0 << 50.0 << 1.0 << 0.0;
        // A reading above the applied voltage also gives 0.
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
        // driverVoltage is the inverse, V·Z/(Rs + Z), and must give back the reading. This is
        // checked only where an impedance came out.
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
        // Zmax = 150·1.5/0.5 = 450, Z12 = √(3.2·450) = √1440, and Vt = 2·37.947/187.947.
        QTest::newRow("150 ohm") << 2.0 << 150.0 << 3.2 << 1.5 << true << 450.0 << 37.94733192202055
                                 << 0.40380814703732976;
        QTest::newRow("small resistor") << 1.0 << 10.0 << 8.0 << 0.9 << true << 90.00000000000001 << 26.832815729997478
                                        << 0.7285029720968149;
        // A peak at the applied voltage gives no Zmax, so ok is false and every value is 0.
        QTest::newRow("peak at applied") << 1.0 << 50.0 << 6.0 << 1.0 << false << 0.0 << 0.0 << 0.0;
        // A zero Re, a zero peak reading or a zero series resistor each make the target unusable.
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
        // Zero expectations are compared with the same relative form, so a failed target must give
        // exactly 0.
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
        // Zmin = 20·4/1 = 80 Ω, Zf3 = 113.14 Ω, and Vt = 5·113.14/133.14 = 4.249 V.
        QTest::newRow("high minimum") << 5.0 << 20.0 << 4.0 << true << 80.0 << 113.13708498984761 << 4.248894475888326;
        // A zero reading, a zero resistor or a reading at the applied voltage give ok false with
        // all values 0.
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

    void measuredDriver_data()
    {
        QTest::addColumn<MeasurementReadings>("readings");
        QTest::addColumn<QList<double>>("expected");
        // Zmax = Rs·v/(V − v), Zmin likewise, Z12 = √(Re·Zmax), √(f1·f2), Qms = √R0·fs/(f2 − f1),
        // Qes = Qms/(R0 − 1), Qts, mms = Δm/((fs/fo)² − 1), Cms = 1/((2π·fs)²·mms),
        // Rms = 2π·fs·mms/Qms, BL = √((Zmax − Re)·Rms), Sd = π·(Dd/2)², Vas = 1.2·344²·Sd²·Cms,
        // Le = Re/(2π·f3) + 25 µH, by a Python script; the order of memberOrder below.
        MeasurementReadings woofer;
        // The texts carry stray spaces and a newline so the test can show that the record keeps
        // them as given.
        woofer.make = QStringLiteral("  Acme ");
        woofer.model = QStringLiteral("W8");
        woofer.measuredBy = QStringLiteral(" bench");
        woofer.notes = QStringLiteral(" 22 °C \n");
        woofer.dateMeasured = QDate(2026, 3, 14);
        woofer.re = 6;
        woofer.fs = 30;
        woofer.vPeak = 0.4;
        woofer.f1 = 22;
        woofer.f2 = 41;
        woofer.deltaMGrams = 10;
        woofer.fo = 25;
        woofer.ddMm = 200;
        woofer.vZmin = 0.1;
        woofer.f3 = 1000;
        // Traced: R0 = Zmax/Re = 5.556, so Qms = √5.556·30/19 = 3.7216 and Qes = 3.7216/4.556. mms
        // = 0.01/(1.44 − 1) = 0.02273 kg, and Le = 6/(2π·1000) + 25 µH. Cms uses the entered fs of
        // 30, not the verified 30.033.
        QTest::newRow("1 V rms through 50 ohm")
            << woofer
            << QList<double>{33.333333333333336,    5.555555555555555,    14.142135623730951, 30.033314835362415,
                             3.7216146378239343,    0.8169397985467172,   0.6698906348083081, 0.02272727272727273,
                             0.0012383700222952396, 1.1511105794319405,   5.609250321668637,  0.031415926535897934,
                             0.17355946666666666,   0.0009799296585513721};
        MeasurementReadings mid;
        mid.vApplied = 2;
        mid.rSeries = 100;
        // Mode 1 is peak-to-peak. Zmax = 100·1.2/0.8 = 150 is still the plain ratio, since both
        // voltages share the unit.
        mid.voltageMode = 1;
        mid.re = 3.2;
        mid.fs = 45;
        mid.vPeak = 1.2;
        mid.f1 = 36;
        mid.f2 = 58;
        mid.deltaMGrams = 5;
        mid.fo = 38;
        mid.ddMm = 130;
        mid.vZmin = 0.15;
        mid.f3 = 2500;
        // The two-coil flags pass through to the record; the derived values traced from the
        // formulas, such as BL = √(146.8·0.2509) = 6.069, are unchanged by them.
        mid.dvc = true;
        mid.dvcWiring = 1;
        QTest::newRow("2 V pp through 100 ohm, two coils") << mid
                                                           << QList<double>{150.0,
                                                                            8.108108108108107,
                                                                            21.908902300206645,
                                                                            45.69463863518345,
                                                                            14.004269936211635,
                                                                            0.3052701893452128,
                                                                            0.2987577586391816,
                                                                            0.012426850258175564,
                                                                            0.0010065936133545061,
                                                                            0.2508955589299012,
                                                                            6.068893478296475,
                                                                            0.013273228961416878,
                                                                            0.025182884505181077,
                                                                            0.00022871832715762606};
        // A voltage at or above the applied one gives no impedance; nothing derived from it.
        MeasurementReadings noDrop = woofer;
        // With vPeak equal to V and vZmin above it, Zmax and Zmin are 0. So are Z12, Qms, Qes,
        // Qts, Rms and BL, which depend on Zmax. fs_verify, mms, Cms, Sd, Vas and Le do not use
        // either impedance and keep their values.
        noDrop.vPeak = 1.0;
        noDrop.vZmin = 1.5;
        QTest::newRow("no voltage drop") << noDrop
                                         << QList<double>{0,
                                                          0,
                                                          0,
                                                          30.033314835362415,
                                                          0,
                                                          0,
                                                          0,
                                                          0.02272727272727273,
                                                          0.0012383700222952396,
                                                          0,
                                                          0,
                                                          0.031415926535897934,
                                                          0.17355946666666666,
                                                          0.0009799296585513721};
    }
    void measuredDriver()
    {
        QFETCH(MeasurementReadings, readings);
        QFETCH(QList<double>, expected);
        const DriverRecord r = ::measuredDriver(readings);
        using R = DriverRecord;
        // Pointers to members list the derived fields in the order of the expected list. The size
        // check guards the two from drifting apart.
        const double R::*memberOrder[] = {&R::Zmax, &R::Zmin, &R::Z12, &R::fs_verify, &R::Qms, &R::Qes, &R::Qts,
                                          &R::mms,  &R::Cms,  &R::Rms, &R::BL,        &R::Sd,  &R::Vas, &R::Le};
        QCOMPARE(qsizetype(std::size(memberOrder)), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // A relative tolerance means nothing against 0, so zero expectations must match
            // exactly.
            if (expected[i] == 0)
                QCOMPARE(r.*memberOrder[i], 0.0);
            else
                QCOMPARE_REL(r.*memberOrder[i], expected[i], 1e-12);
        }
        // The readings as given, in SI; the texts untouched, for each form decides on blanks.
        QCOMPARE(r.id, -1);
        // The record's id is −1.
        QCOMPARE(r.make, readings.make);
        QCOMPARE(r.model, readings.model);
        QCOMPARE(r.measured_by, readings.measuredBy);
        QCOMPARE(r.notes, readings.notes);
        QCOMPARE(r.date_measured, readings.dateMeasured);
        QCOMPARE(r.v_meas, readings.vApplied);
        QCOMPARE(r.r_series, readings.rSeries);
        QCOMPARE(r.voltage_mode, readings.voltageMode);
        QCOMPARE(r.Re, readings.re);
        QCOMPARE(r.fs, readings.fs);
        QCOMPARE(r.f1, readings.f1);
        QCOMPARE(r.f2, readings.f2);
        QCOMPARE(r.fo, readings.fo);
        QCOMPARE(r.f3, readings.f3);
        // Grams and millimetres arrive in kilograms and metres.
        QCOMPARE_REL(r.delta_m, readings.deltaMGrams / 1000, 1e-15);
        QCOMPARE_REL(r.Dd, readings.ddMm / 1000, 1e-15);
        QCOMPARE(r.is_dvc, readings.dvc);
        QCOMPARE(r.dvc_wiring, readings.dvcWiring);
        // Both masks start empty; which fields were derived is recorded by derivedFieldBits
        // instead.
        QCOMPARE(r.field_origins, qint64(0));
        QCOMPARE(r.user_entered_fields, qint64(0));
    }

    void derivedFieldBitsMarkComputedValues()
    {
        // Bits 1 to 8 and 10: 2 + 4 + … + 256 + 1024.
        QCOMPARE(derivedFieldBits, qint64(1534));
    }

    void measurementProblem_data()
    {
        QTest::addColumn<MeasurementReadings>("readings");
        QTest::addColumn<QString>("problem");
        MeasurementReadings good;
        good.re = 6;
        good.fs = 30;
        good.vPeak = 0.4;
        good.f1 = 22;
        good.f2 = 41;
        good.deltaMGrams = 10;
        good.fo = 25;
        good.ddMm = 200;
        good.vZmin = 0.1;
        good.f3 = 1000;
        // Readings with no problem give an empty string.
        QTest::newRow("good") << good << QString();

        // The boxes of a fresh form at their minimums: Zmax = 50·0.001/0.999 = 0.050 Ω below Re.
        MeasurementReadings fresh;
        fresh.re = 0.1;
        fresh.fs = 1;
        fresh.vPeak = 0.001;
        fresh.f1 = 1;
        fresh.f2 = 1;
        fresh.deltaMGrams = 0.1;
        fresh.fo = 1;
        fresh.ddMm = 10;
        fresh.vZmin = 0.0001;
        fresh.f3 = 100;
        // The message prints both impedances to three decimals.
        QTest::newRow("fresh form") << fresh
                                    << QStringLiteral("V at peak must give Zmax > Rₑ (Zmax = 0.050 Ω, Rₑ = 0.100 Ω)");
        MeasurementReadings peakAtV = good;
        peakAtV.vApplied = 2;
        peakAtV.vPeak = 2;
        // The range of the peak reading is checked before Zmax against Re, so a peak at the
        // applied 2 V reports the range, with the voltage shown to three decimals.
        QTest::newRow("peak at V") << peakAtV
                                   << QStringLiteral(
                                          "V at peak must lie between 0 V and the applied voltage (2.000 V)");
        MeasurementReadings zminAboveV = good;
        zminAboveV.vZmin = 3;
        // A Zmin reading of 3 V exceeds the default 1 V applied.
        QTest::newRow("Zmin voltage above V")
            << zminAboveV << QStringLiteral("V at Zmin must lie between 0 V and the applied voltage (1.000 V)");
        // The other checks speak of the boxes' own readings and keep the record's words.
        MeasurementReadings noRe = good;
        noRe.re = 0;
        QTest::newRow("no Re") << noRe << QStringLiteral("Re must be > 0 Ω");
        MeasurementReadings foAbove = good;
        foAbove.fo = 35;
        // Here fo 35 is above fs 30, although adding mass must lower the resonance.
        QTest::newRow("fo above fs") << foAbove << QStringLiteral("fo must be < fs (mass shifts resonance down)");
    }
    void measurementProblem()
    {
        QFETCH(MeasurementReadings, readings);
        QFETCH(QString, problem);
        // The readings pass through measuredDriver first, because measurementProblem inspects the
        // resulting record.
        QCOMPARE(::measurementProblem(::measuredDriver(readings)), problem);
    }

    void voltageUnitFollowsMode()
    {
        QCOMPARE(voltageUnit(0), QStringLiteral("V rms"));
        // Only mode 1 reads as peak-to-peak; 0, and any other value such as 2, gives rms.
        QCOMPARE(voltageUnit(1), QStringLiteral("V pp"));
        QCOMPARE(voltageUnit(2), QStringLiteral("V rms"));
    }
};

// Needs no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestMeasurementMath)
#include "test_measurementmath.moc"
