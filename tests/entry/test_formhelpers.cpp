#include "ui/spinboxes.h"
#include "core/driverrecord.h"
#include "entry/formhelpers.h"
#include "testsupport.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void spinBoxKeepsRangeDecimalsStepSuffix()
    {
        // Smallest minimum of the measurement boxes: four decimals must not round it to 0.
        std::unique_ptr<NoScrollSpinBox> box(makeSpinBox(0.0001, 50, 4, 0.001, QStringLiteral(" V rms")));
        QCOMPARE(box->minimum(), 0.0001);
        QCOMPARE(box->maximum(), 50.0);
        QCOMPARE(box->decimals(), 4);
        QCOMPARE(box->singleStep(), 0.001);
        QCOMPARE(box->suffix(), QStringLiteral(" V rms"));
        QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(box->parent() == nullptr);
        box->setValue(0);
        QCOMPARE(box->value(), 0.0001);
        box->setValue(80);
        QCOMPARE(box->value(), 50.0);
    }

    void formLabelAndRow()
    {
        QWidget host;
        auto *form = new QFormLayout(&host);
        auto *field = new QLineEdit;
        addFormRow(form, QStringLiteral("Model:"), field);
        QCOMPARE(form->rowCount(), 1);
        auto *label = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Model:"));
        QVERIFY(!label->styleSheet().contains(QLatin1Char('%')));
        QVERIFY(label->styleSheet().contains(QStringLiteral("background:transparent;")));
        QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), field);
    }

    void impedanceFromVoltage_data()
    {
        QTest::addColumn<double>("vApplied");
        QTest::addColumn<double>("rSeries");
        QTest::addColumn<double>("vDriver");
        QTest::addColumn<double>("expected");
        // Z = Rs·v/(V − v), by hand.
        QTest::newRow("peak") << 1.0 << 50.0 << 0.4 << 33.333333333333336; // 20/0.6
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

    void resonanceDeviation_data()
    {
        QTest::addColumn<double>("fsVerify");
        QTest::addColumn<double>("fs");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("color");
        // 100·(fv − fs)/fs by hand; √(22·41) = 30.0333 (python3 math.sqrt).
        QTest::newRow("close above") << 30.033314835362415 << 30.0 << 0.11104945120804881 << "#27ae60";
        QTest::newRow("below 3 %") << 29.2 << 30.0 << -2.666666666666669 << "#27ae60";
        QTest::newRow("just under 3 %") << 30.9 << 30.0 << 2.999999999999995 << "#27ae60";
        QTest::newRow("far below") << 28.635642126552707 << 30.0 << -4.547859578157643 << "#e74c3c";
        QTest::newRow("far above") << 33.0 << 30.0 << 10.0 << "#e74c3c";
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
        std::unique_ptr<NoScrollSpinBox> spin(makeMeasurementSpinBox(MeasurementBox(box)));
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->decimals(), decimals);
        QCOMPARE(spin->singleStep(), step);
        QCOMPARE(spin->suffix(), suffix);
        QCOMPARE(spin->value(), start);
        QCOMPARE(QString::fromLatin1(measurementBoxSpec(MeasurementBox(box)).wizardField), field);
    }
};

QTEST_MAIN(TestFormHelpers)
#include "test_formhelpers.moc"
