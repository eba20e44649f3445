#include "core/driverdatabase.h"
#include "entry/datasheetentrywidget.h"
#include "entry/datasheethints.h"
#include "entry/entryfixtures.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <memory>

// Form values in display units (g, mm/N, mm, cm², L, dB), converted the way the form does.
struct FormValues {
    double re = 0.1, fs = 1, qms = 0, qes = 0, qts = 0, mmsG = 0, cmsMmN = 0, bl = 0, ddMm = 0, sdCm2 = 0, vasL = 0,
           spl = 0, xmaxMm = 0;
    bool dvc = false, parallel = false;
    DatasheetInputs inputs() const
    {
        DatasheetInputs in;
        in.re = re;
        in.fs = fs;
        in.qms = qms;
        in.qes = qes;
        in.qts = qts;
        in.mms = mmsG / 1000;
        in.cms = cmsMmN * 0.001;
        in.bl = bl;
        in.dd = ddMm / 1000;
        in.sd = sdCm2 * 0.0001;
        in.vas = vasL * 0.001;
        in.spl = spl;
        in.xmax = xmaxMm * 0.001;
        in.dvc = dvc;
        in.parallel = parallel;
        return in;
    }
};
Q_DECLARE_METATYPE(FormValues)

using Expected = QMap<QString, double>;
Q_DECLARE_METATYPE(Expected)

namespace {

// An applied value in the computed colour; the tests run in dark mode, where it is the model
// palette's blue (the record's #1a7db5 in light mode).
const QString computedInDark = QStringLiteral("QDoubleSpinBox { color:#7dd3fc; }");

QMap<QString, HintValue> byName(const DatasheetHints &h)
{
    return {{"qts", h.qts},
            {"qms", h.qms},
            {"qes", h.qes},
            {"mms", h.mms},
            {"cms", h.cms},
            {"rms", h.rms},
            {"re", h.re},
            {"bl", h.bl},
            {"sd", h.sd},
            {"dd", h.dd},
            {"vas", h.vas},
            {"spl", h.spl},
            {"qesFromSpl", h.qesFromSpl},
            {"vasFromSpl", h.vasFromSpl},
            {"blFromSpl", h.blFromSpl},
            {"perCoil", h.perCoil},
            {"vd", h.vd}};
}

} // namespace

class TestDatasheetHints : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hintValues_data();
    void hintValues();

    void buttonsStartEmpty();
    void qtsHintAppliesAndDisables();
    void qmsNeedsDifference();
    void buttonTexts_data();
    void buttonTexts();
    void splButtonsNeedSpl();
    void perCoilLabel();
    void vdLabel();
    void outOfRangeHintClamps();
    void setHintButtonPrecision_data();
    void setHintButtonPrecision();

private:
    template <typename T>
    T *child(const char *name)
    {
        return requireChild<T>(form.get(), name);
    }
    QDoubleSpinBox *spin(const char *name) { return child<QDoubleSpinBox>(name); }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<DatasheetEntryWidget> form;
};

void TestDatasheetHints::initTestCase()
{
    openTestDatabase(dir, database);
}

void TestDatasheetHints::init()
{
    form = std::make_unique<DatasheetEntryWidget>(database.get());
    form->clearForm();
}

void TestDatasheetHints::cleanup()
{
    form.reset();
}

void TestDatasheetHints::hintValues_data()
{
    QTest::addColumn<FormValues>("values");
    QTest::addColumn<Expected>("expected");
    // Every hint that has a value, in display units; all other hints must have none.
    // Numbers from an independent python3 script of the same textbook relations
    // (ρ = 1.2 kg/m³, c = 344 m/s, K = 10·log10(ρc/(2π·(20 µPa)²)) = 112.15499828933078 dB).
    // Re 0.1 Ω and fs 1 Hz are the form's minimums, present in every row.
    FormValues v;
    v.qms = 4;
    v.qes = 0.4;
    QTest::newRow("Qts from Qms and Qes") << v << Expected{{"qts", 0.36363636363636365}};

    v = FormValues();
    v.qts = 0.35;
    v.qes = 0.4;
    QTest::newRow("Qms from Qts and Qes") << v << Expected{{"qms", 2.799999999999997}};

    v = FormValues();
    v.qts = 0.35;
    v.qms = 4;
    QTest::newRow("Qes from Qts and Qms") << v << Expected{{"qes", 0.3835616438356164}};

    v = FormValues();
    v.qts = 0.4;
    v.qes = 0.4;
    QTest::newRow("Qes equal to Qts gives no Qms") << v << Expected{};

    v = FormValues();
    v.fs = 30;
    v.cmsMmN = 0.5;
    QTest::newRow("mms from Cms") << v << Expected{{"mms", 56.289546467965444}};

    v = FormValues();
    v.fs = 30;
    v.mmsG = 50;
    v.qms = 4;
    v.re = 6;
    v.qes = 0.4;
    QTest::newRow("mechanics from mms") << v
                                        << Expected{{"qts", 0.36363636363636365},
                                                    {"cms", 0.5628954646796545},
                                                    {"rms", 2.356194490192345},
                                                    {"bl", 11.889981892818033}};

    v = FormValues();
    v.fs = 30;
    v.vasL = 100;
    v.sdCm2 = 500;
    v.qms = 4;
    QTest::newRow("compliance from Vas") << v
                                         << Expected{{"mms", 99.9161965624974},
                                                     {"cms", 0.28168379304128355},
                                                     {"rms", 4.708439836430633},
                                                     {"dd", 252.313252202016}};

    v = FormValues();
    v.ddMm = 200;
    v.cmsMmN = 0.5;
    v.xmaxMm = 5;
    QTest::newRow("area from diameter") << v
                                        << Expected{{"mms", 50660.591821168884},
                                                    {"sd", 314.1592653589793},
                                                    {"vas", 70.07577038443863},
                                                    {"vd", 157.0796326794897}};

    v = FormValues();
    v.sdCm2 = 500;
    v.cmsMmN = 0.5;
    v.xmaxMm = 5;
    QTest::newRow("diameter from area")
        << v << Expected{{"mms", 50660.591821168884}, {"dd", 252.313252202016}, {"vas", 177.504}, {"vd", 250.0}};

    v = FormValues();
    v.fs = 30;
    v.vasL = 100;
    v.qes = 0.4;
    QTest::newRow("SPL from fs, Vas, Qes") << v << Expected{{"spl", 90.31488010765743}};

    v = FormValues();
    v.fs = 30;
    v.bl = 10;
    v.re = 6;
    v.mmsG = 50;
    v.sdCm2 = 500;
    QTest::newRow("SPL from the motor") << v
                                        << Expected{{"cms", 0.5628954646796545},
                                                    {"dd", 252.313252202016},
                                                    {"spl", 91.81791513667415}};

    v = FormValues();
    v.spl = 90.3;
    v.fs = 30;
    v.vasL = 100;
    v.qes = 0.4;
    v.re = 6;
    v.mmsG = 50;
    v.sdCm2 = 500;
    QTest::newRow("values from SPL") << v
                                     << Expected{{"mms", 99.9161965624974},         {"cms", 0.5628954646796545},
                                                 {"bl", 11.889981892818033},        {"dd", 252.313252202016},
                                                 {"spl", 90.31488010765743},        {"qesFromSpl", 0.4013728591138919},
                                                 {"vasFromSpl", 99.65795915625118}, {"blFromSpl", 8.396615052438408}};

    v = FormValues();
    v.bl = 10;
    v.qes = 0.4;
    v.fs = 30;
    v.mmsG = 50;
    QTest::newRow("Re from the motor, single coil")
        << v << Expected{{"cms", 0.5628954646796545}, {"re", 4.244131815783875}, {"bl", 1.5349900619197328}};
    v.dvc = true;
    QTest::newRow("Re per coil, series") << v
                                         << Expected{{"cms", 0.5628954646796545},
                                                     {"re", 4.244131815783875},
                                                     {"bl", 1.5349900619197328},
                                                     {"perCoil", 2.1220659078919377}};
    v.parallel = true;
    QTest::newRow("Re per coil, parallel") << v
                                           << Expected{{"cms", 0.5628954646796545},
                                                       {"re", 4.244131815783875},
                                                       {"bl", 1.5349900619197328},
                                                       {"perCoil", 8.48826363156775}};
}

void TestDatasheetHints::hintValues()
{
    QFETCH(FormValues, values);
    QFETCH(Expected, expected);
    const QMap<QString, HintValue> hints = byName(computeDatasheetHints(values.inputs()));
    for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
        const bool want = expected.contains(it.key());
        QVERIFY2(it.value().ok == want, qPrintable(it.key()));
        if (want)
            QCOMPARE_REL(it.value().value, expected.value(it.key()), 1e-9);
    }
}

void TestDatasheetHints::buttonsStartEmpty()
{
    for (const char *name :
         {"reHintButton", "qtsHintButton", "qmsHintButton", "qesHintButton", "mmsHintButton", "cmsHintButton",
          "rmsHintButton", "blHintButton", "sdHintButton", "ddHintButton", "vasHintButton", "splHintButton",
          "qesFromSplButton", "vasFromSplButton", "blFromSplButton"}) {
        QCOMPARE(button(name)->text(), QStringLiteral("—"));
        QVERIFY2(!button(name)->isEnabled(), name);
    }
}

void TestDatasheetHints::qtsHintAppliesAndDisables()
{
    spin("qmsSpin")->setValue(4.0);
    spin("qesSpin")->setValue(0.4);
    QCOMPARE(button("qtsHintButton")->text(), QStringLiteral("0.3636"));
    QVERIFY(button("qtsHintButton")->isEnabled());
    QTest::mouseClick(button("qtsHintButton"), Qt::LeftButton);
    QCOMPARE(spin("qtsSpin")->value(), 0.364);
    // 0.364 − 0.36364 = 0.00036 is below half a step of the last decimal.
    QCOMPARE(button("qtsHintButton")->text(), QStringLiteral("0.3636"));
    QVERIFY(!button("qtsHintButton")->isEnabled());
    QCOMPARE(spin("qtsSpin")->styleSheet(), computedInDark);
}

void TestDatasheetHints::qmsNeedsDifference()
{
    spin("qtsSpin")->setValue(0.4);
    spin("qesSpin")->setValue(0.4);
    QCOMPARE(button("qmsHintButton")->text(), QStringLiteral("—"));
    QVERIFY(!button("qmsHintButton")->isEnabled());
}

void TestDatasheetHints::buttonTexts_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("applied");
    // Texts are the python3 numbers above at the button's decimals; applied = what the box shows.
    QTest::newRow("mms") << QStringList{"fsSpin", "cmsSpin"} << QList<double>{30, 0.5} << "mmsHintButton"
                         << "56.290 g" << 56.290;
    QTest::newRow("Cms") << QStringList{"fsSpin", "mmsSpin"} << QList<double>{30, 50} << "cmsHintButton"
                         << "0.5629 mm/N" << 0.563;
    QTest::newRow("Cms from Vas") << QStringList{"fsSpin", "vasSpin", "sdSpin", "qmsSpin"}
                                  << QList<double>{30, 100, 500, 4} << "cmsHintButton"
                                  << "0.2817 mm/N" << 0.282;
    QTest::newRow("Rms") << QStringList{"fsSpin", "mmsSpin", "qmsSpin"} << QList<double>{30, 50, 4} << "rmsHintButton"
                         << "2.35619 kg/s" << 2.3562;
    QTest::newRow("Sd") << QStringList{"ddSpin"} << QList<double>{200} << "sdHintButton"
                        << "314.16 cm²" << 314.16;
    QTest::newRow("Dd") << QStringList{"sdSpin"} << QList<double>{314.16} << "ddHintButton"
                        << "200.0 mm" << 200.0;
    QTest::newRow("SPL") << QStringList{"fsSpin", "vasSpin", "qesSpin"} << QList<double>{30, 100, 0.4}
                         << "splHintButton"
                         << "90.3 dB" << 90.3;
    QTest::newRow("SPL from motor") << QStringList{"fsSpin", "blSpin", "reSpin", "mmsSpin", "sdSpin"}
                                    << QList<double>{30, 10, 6, 50, 500} << "splHintButton"
                                    << "91.8 dB" << 91.8;
    QTest::newRow("Qes from SPL") << QStringList{"splSpin", "fsSpin", "vasSpin"} << QList<double>{90.3, 30, 100}
                                  << "qesFromSplButton"
                                  << "0.401" << 0.401;
    QTest::newRow("Vas from SPL") << QStringList{"splSpin", "fsSpin", "qesSpin"} << QList<double>{90.3, 30, 0.4}
                                  << "vasFromSplButton"
                                  << "99.658 L" << 99.658;
    QTest::newRow("BL from SPL") << QStringList{"splSpin", "reSpin", "mmsSpin", "sdSpin"}
                                 << QList<double>{90.3, 6, 50, 500} << "blFromSplButton"
                                 << "8.397 Tm" << 8.397;
    QTest::newRow("Re") << QStringList{"blSpin", "qesSpin", "fsSpin", "mmsSpin"} << QList<double>{10, 0.4, 30, 50}
                        << "reHintButton"
                        << "4.244 Ω" << 4.244;
    QTest::newRow("BL") << QStringList{"reSpin", "qesSpin", "fsSpin", "mmsSpin"} << QList<double>{6, 0.4, 30, 50}
                        << "blHintButton"
                        << "11.890 Tm" << 11.89;
    QTest::newRow("Vas") << QStringList{"cmsSpin", "ddSpin"} << QList<double>{0.5, 200} << "vasHintButton"
                         << "70.076 L" << 70.076;
}

void TestDatasheetHints::buttonTexts()
{
    QFETCH(QStringList, boxes);
    QFETCH(QList<double>, values);
    QFETCH(QString, buttonName);
    QFETCH(QString, text);
    QFETCH(double, applied);
    for (int i = 0; i < boxes.size(); ++i)
        spin(qPrintable(boxes[i]))->setValue(values[i]);
    QPushButton *b = button(qPrintable(buttonName));
    QCOMPARE(b->text(), text);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(!b->isEnabled());

    const QString target = buttonName.startsWith(QLatin1String("qesFrom"))   ? "qesSpin"
                           : buttonName.startsWith(QLatin1String("vasFrom")) ? "vasSpin"
                           : buttonName.startsWith(QLatin1String("blFrom"))
                               ? "blSpin"
                               : buttonName.left(buttonName.indexOf("Hint")) + "Spin";
    QCOMPARE(spin(qPrintable(target))->value(), applied);
    QCOMPARE(spin(qPrintable(target))->styleSheet(), computedInDark);
}

void TestDatasheetHints::splButtonsNeedSpl()
{
    spin("fsSpin")->setValue(30);
    spin("vasSpin")->setValue(100);
    spin("qesSpin")->setValue(0.4);
    spin("reSpin")->setValue(6);
    spin("mmsSpin")->setValue(50);
    spin("sdSpin")->setValue(500);
    for (const char *name : {"qesFromSplButton", "vasFromSplButton", "blFromSplButton"}) {
        QCOMPARE(button(name)->text(), QStringLiteral("—"));
        QVERIFY(!button(name)->isEnabled());
    }
    QCOMPARE(button("splHintButton")->text(), QStringLiteral("90.3 dB"));
}

void TestDatasheetHints::perCoilLabel()
{
    form->show();
    auto *perCoil = child<QLabel>("perCoilLabel");
    spin("blSpin")->setValue(10);
    spin("qesSpin")->setValue(0.4);
    spin("fsSpin")->setValue(30);
    spin("mmsSpin")->setValue(50);
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: —"));
    QTest::mouseClick(child<QRadioButton>("dvcRadio"), Qt::LeftButton);
    QVERIFY(!child<QWidget>("dvcPanel")->isHidden());
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 2.122 Ω"));
    QTest::mouseClick(child<QRadioButton>("parallelRadio"), Qt::LeftButton);
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 8.488 Ω"));
    spin("reSpin")->setValue(6);
    spin("blSpin")->setValue(0);
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: —"));
}

void TestDatasheetHints::vdLabel()
{
    auto *vd = child<QLabel>("vdLabel");
    // What the label reads, without its markup.
    const auto shown = [vd] { return QTextDocumentFragment::fromHtml(vd->text()).toPlainText(); };
    const QString prompt = QStringLiteral("Enter Sᵈ (or Dᵈ) and Xmax to compute Vd");
    QCOMPARE(shown(), prompt);
    spin("ddSpin")->setValue(200);
    QCOMPARE(shown(), prompt);
    spin("xmaxSpin")->setValue(5);
    // π·0.1²·0.005 m³ = 157.08 cm³
    QCOMPARE(vd->text(), QStringLiteral("Sᵈ × Xmax = <b>157.08 cm³</b>"));
    QCOMPARE(button("ddHintButton")->text(), QStringLiteral("—"));
    spin("xmaxSpin")->setValue(0);
    QCOMPARE(shown(), prompt);
}

void TestDatasheetHints::outOfRangeHintClamps()
{
    // Cms 100 mm/N over a 800 mm cone: Vas = 1e-4·1.2·344²·(π·0.16)²·1000 L, far above 99999 L.
    spin("cmsSpin")->setValue(100);
    spin("ddSpin")->setValue(800);
    QVERIFY(button("vasHintButton")->isEnabled());
    QTest::mouseClick(button("vasHintButton"), Qt::LeftButton);
    QCOMPARE(spin("vasSpin")->value(), 99999.0);
    QVERIFY(button("vasHintButton")->isEnabled());
}

void TestDatasheetHints::setHintButtonPrecision_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("same shown value") << 0.36364 << 0.364 << 3 << false;
    QTest::newRow("one step away") << 0.3636 << 0.363 << 3 << true;
    QTest::newRow("exactly half a step") << 1.5 << 1.0 << 0 << false;
    QTest::newRow("just above half step") << 1.51 << 1.0 << 0 << true;
    QTest::newRow("box empty") << 56.29 << 0.0 << 3 << true;
}
void TestDatasheetHints::setHintButtonPrecision()
{
    QFETCH(double, value);
    QFETCH(double, current);
    QFETCH(int, precision);
    QFETCH(bool, enabled);
    QPushButton b;
    setHintButton(&b, value, current, precision, QStringLiteral("x"));
    QCOMPARE(b.isEnabled(), enabled);
    QCOMPARE(b.property("cv").toDouble(), value);
    QCOMPARE(b.text(), QStringLiteral("x"));
}

QTEST_MAIN(TestDatasheetHints)
#include "test_datasheethints.moc"
