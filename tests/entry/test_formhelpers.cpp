/*
 * Tests the resonance check on the form and the setup of every measurement spin box.
 * resonanceDeviationPercent gives the signed percent gap between the verified fs and the entered
 * fs, and resonanceDeviationColor turns it into green or red. Each MeasurementBox has a spin box
 * with fixed limits, decimals, step, suffix and starting value, plus the wizard field name from
 * measurementBoxSetup. The full application main is used because spin boxes are widgets.
 */
#include "entry/formhelpers.h"
#include "entry/measurementmath.h"
#include "testsupport.h"
#include "ui/spinboxes.h"

#include <QStandardPaths>

#include <memory>

class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void resonanceDeviation_data()
    {
        QTest::addColumn<double>("fsVerify");
        QTest::addColumn<double>("fs");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("color");
        // 100·(fv − fs)/fs by hand; √(22·41) = 30.0333 (python3 math.sqrt).
        QTest::newRow("close above") << 30.033314835362415 << 30.0 << 0.11104945120804881 << "#27ae60";
        // A negative gap is judged by its size, so −2.67 % stays green.
        QTest::newRow("below 3 %") << 29.2 << 30.0 << -2.666666666666669 << "#27ae60";
        // Rounding leaves 2.999999999999995, just under the 3 % limit.
        QTest::newRow("just under 3 %") << 30.9 << 30.0 << 2.999999999999995 << "#27ae60";
        // √(20·41) = 28.636 is 4.55 % below 30, which is red.
        QTest::newRow("far below") << 28.635642126552707 << 30.0 << -4.547859578157643 << "#e74c3c";
        QTest::newRow("far above") << 33.0 << 30.0 << 10.0 << "#e74c3c";
        // An fs of 0 gives 0 % instead of a division by zero.
        QTest::newRow("no fs") << 30.0 << 0.0 << 0.0 << "#27ae60";
    }
    void resonanceDeviation()
    {
        QFETCH(double, fsVerify);
        QFETCH(double, fs);
        QFETCH(double, expected);
        QFETCH(QString, color);
        const double d = resonanceDeviationPercent(fsVerify, fs);
        QCOMPARE_REL(d, expected, 1e-9);
        QCOMPARE(resonanceDeviationColor(d), color);
    }

    // Green holds only while |d| < 3; exactly 3 % is red on either side.
    void deviationColorBoundary()
    {
        QCOMPARE(resonanceDeviationColor(2.999), QStringLiteral("#27ae60"));
        QCOMPARE(resonanceDeviationColor(3.0), QStringLiteral("#e74c3c"));
        QCOMPARE(resonanceDeviationColor(-3.0), QStringLiteral("#e74c3c"));
    }

    void measurementBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("field");
        // Adds one data row per box. The enum goes into the table as an int and is cast back
        // before use.
        auto row = [](const char *name, MeasurementBox b, double mn, double mx, int dec, double st, const char *suf,
                      double start, const char *field) {
            QTest::newRow(name) << int(b) << mn << mx << dec << st << QString::fromUtf8(suf) << start
                                << QString::fromLatin1(field);
        };
        row("Re", MeasurementBox::Re, 0.1, 200, 3, 0.01, " Ω", 0.1, "Re");
        row("V", MeasurementBox::VMeas, 0.01, 50, 3, 0.1, " V", 1, "vmeas");
        row("Rs", MeasurementBox::RSeries, 1, 1000, 1, 1, " Ω", 50, "rs");
        row("fs", MeasurementBox::Fs, 1, 2000, 2, 0.1, " Hz", 1, "fs");
        row("Vpeak", MeasurementBox::VPeak, 0.001, 50, 4, 0.001, " V", 0.001, "Vpeak");
        row("f1", MeasurementBox::F1, 1, 2000, 2, 0.1, " Hz", 1, "f1");
        row("f2", MeasurementBox::F2, 1, 2000, 2, 0.1, " Hz", 1, "f2");
        row("deltaM", MeasurementBox::DeltaM, 0.1, 500, 2, 0.5, " g", 0.1, "deltaM_g");
        row("fo", MeasurementBox::Fo, 1, 2000, 2, 0.1, " Hz", 1, "fo");
        row("Dd", MeasurementBox::Dd, 10, 800, 1, 0.5, " mm", 10, "Dd_mm");
        row("Vz", MeasurementBox::VZmin, 0.0001, 50, 4, 0.001, " V rms", 0.0001, "Zmin");
        // f3 has whole hertz and steps of 100.
        row("f3", MeasurementBox::F3, 100, 100000, 0, 100, " Hz", 100, "f3");
    }
    void measurementBoxes()
    {
        QFETCH(int, box);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, decimals);
        QFETCH(double, step);
        QFETCH(QString, suffix);
        QFETCH(double, start);
        QFETCH(QString, field);
        // The unique_ptr deletes the spin box the factory returns when each row ends.
        std::unique_ptr<NoScrollSpinBox> spin(makeMeasurementSpinBox(MeasurementBox(box)));
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->decimals(), decimals);
        QCOMPARE(spin->singleStep(), step);
        QCOMPARE(spin->suffix(), suffix);
        // Most boxes start at their minimum; V starts at 1 and Rs at 50.
        QCOMPARE(spin->value(), start);
        // wizardField is a plain char string, so it is read as Latin-1 before comparing.
        QCOMPARE(QString::fromLatin1(measurementBoxSetup(MeasurementBox(box)).wizardField), field);
    }
};

// QTEST_MAIN gives the spin boxes the application object that widgets need.
QTEST_MAIN(TestFormHelpers)
#include "test_formhelpers.moc"
