/*
 * Checks computeDatasheetHints. Each data row fills a FormValues in display units, and inputs()
 * turns it into SI DatasheetInputs. The result is then spread into a name-to-hint map by byName. A
 * hint must be ok exactly when its name appears in the row's Expected map, and its value must then
 * match within a relative 1e-9. Most rows start from a fresh FormValues, but the three dual-coil
 * rows build on one another.
 */
#include "entry/datasheethints.h"
#include "testsupport.h"

#include <QMap>
#include <QTest>

// Form values in display units (g, mm/N, mm, cm², L, dB), converted the way the form does.
struct FormValues {
    // A fresh form: every box 0, a value not given.
    double re = 0, fs = 0, qms = 0, qes = 0, qts = 0, mmsG = 0, cmsMmN = 0, bl = 0, ddMm = 0, sdCm2 = 0, vasL = 0,
           spl = 0, xmaxMm = 0;
    bool dvc = false, parallel = false;
    // Converts each box to SI by its display factor: g and mm divide by 1000, mm/N and L multiply
    // by 0.001, and cm² multiplies by 0.0001. So sdCm2 500 becomes 0.05 m² and mmsG 50 becomes
    // 0.05 kg.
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
// Lets FormValues travel through a QTest data column and come back out with QFETCH.
Q_DECLARE_METATYPE(FormValues)

using Expected = QMap<QString, double>;
Q_DECLARE_METATYPE(Expected)

namespace {

// Gives every hint a fixed key that the Expected maps use. hintValues walks this map, so a hint
// left out here is never checked.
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
    void hintValues_data();
    void hintValues();
};

void TestDatasheetHints::hintValues_data()
{
    QTest::addColumn<FormValues>("values");
    QTest::addColumn<Expected>("expected");
    // Every hint that has a value, in display units; all other hints must have none.
    // Numbers from an independent python3 script of the same textbook relations
    // (ρ = 1.2 kg/m³, c = 344 m/s, K = 10·log10(ρc/(2π·(20 µPa)²)) = 112.15499828933078 dB).
    // A box left at 0 gives no value.
    FormValues v;
    v.qms = 4;
    v.qes = 0.4;
    // Qts = Qms·Qes/(Qms+Qes) = 1.6/4.4.
    QTest::newRow("Qts from Qms and Qes") << v << Expected{{"qts", 0.36363636363636365}};

    v = FormValues();
    v.qts = 0.35;
    v.qes = 0.4;
    // From 1/Qms = 1/Qts − 1/Qes = 2.857 − 2.5, the inverse is 2.8.
    QTest::newRow("Qms from Qts and Qes") << v << Expected{{"qms", 2.799999999999997}};

    v = FormValues();
    v.qts = 0.35;
    v.qms = 4;
    // Qes = Qts·Qms/(Qms − Qts) = 1.4/3.65.
    QTest::newRow("Qes from Qts and Qms") << v << Expected{{"qes", 0.3835616438356164}};

    v = FormValues();
    v.qts = 0.4;
    v.qes = 0.4;
    // With Qts equal to Qes, 1/Qts − 1/Qes is 0, so Qms would be a division by zero and no hint
    // appears.
    QTest::newRow("Qes equal to Qts gives no Qms") << v << Expected{};

    v = FormValues();
    v.fs = 30;
    v.cmsMmN = 0.5;
    // mms = 1/((2π·fs)²·Cms) = 1/(35530.6·0.0005) = 0.05629 kg, shown as 56.29 g.
    QTest::newRow("mms from Cms") << v << Expected{{"mms", 56.289546467965444}};

    v = FormValues();
    v.fs = 30;
    v.mmsG = 50;
    v.qms = 4;
    v.re = 6;
    v.qes = 0.4;
    // The typed mms gives Rms = 2π·30·0.05/4 = 2.356 and BL = √(2π·fs·mms·Re/Qes) = √141.37. The
    // typed values themselves (mms, Qms, Qes, Re) get no hint.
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
    // Cms comes from Vas/(ρc²·Sd²), mms follows from it, and Dd = √(4·Sd/π) = 0.2523 m.
    QTest::newRow("compliance from Vas") << v
                                         << Expected{{"mms", 99.9161965624974},
                                                     {"cms", 0.28168379304128355},
                                                     {"rms", 4.708439836430633},
                                                     {"dd", 252.313252202016}};

    v = FormValues();
    v.fs = 1;
    v.ddMm = 200;
    v.cmsMmN = 0.5;
    v.xmaxMm = 5;
    // With fs at 1 Hz the derived mass is large, 50.66 kg. Sd = π·0.1² = 0.031416 m², and Vd =
    // Sd·Xmax = 1.5708e-4 m³, shown as 157.08.
    QTest::newRow("area from diameter") << v
                                        << Expected{{"mms", 50660.591821168884},
                                                    {"sd", 314.1592653589793},
                                                    {"vas", 70.07577038443863},
                                                    {"vd", 157.0796326794897}};

    v = FormValues();
    v.fs = 1;
    v.sdCm2 = 500;
    v.cmsMmN = 0.5;
    v.xmaxMm = 5;
    // Vas = 1.2·344²·0.05²·0.0005 = 0.177504 m³, shown as 177.504 L. Vd = 0.05·0.005 = 2.5e-4 m³.
    QTest::newRow("diameter from area")
        << v << Expected{{"mms", 50660.591821168884}, {"dd", 252.313252202016}, {"vas", 177.504}, {"vd", 250.0}};

    v = FormValues();
    v.fs = 30;
    v.vasL = 100;
    v.qes = 0.4;
    // Efficiency 4π²·fs³·Vas/(c³·Qes) = 0.006546, which is −21.84 dB, and adding K gives 90.315
    // dB.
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
    // The typed 90.3 dB is just below the 90.315 dB from fs, Vas and Qes, so qesFromSpl comes out
    // a little above 0.4. The mms hint here comes from Vas and Sd (99.9 g), while cms comes from
    // the typed 50 g, so the two disagree.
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
    // Re = BL²·Qes/(2π·fs·mms) = 100·0.4/9.4248 = 4.244 Ω.
    QTest::newRow("Re from the motor, single coil")
        << v << Expected{{"cms", 0.5628954646796545}, {"re", 4.244131815783875}};
    v.dvc = true;
    // Two coils in series each carry half, 4.244/2.
    QTest::newRow("Re per coil, series") << v
                                         << Expected{{"cms", 0.5628954646796545},
                                                     {"re", 4.244131815783875},
                                                     {"perCoil", 2.1220659078919377}};
    v.parallel = true;
    // In parallel, each coil is twice the total, 4.244·2.
    QTest::newRow("Re per coil, parallel")
        << v << Expected{{"cms", 0.5628954646796545}, {"re", 4.244131815783875}, {"perCoil", 8.48826363156775}};

    // The Re typed is the driver's own and wins over the motor's: 6 Ω of two coils.
    v.re = 6;
    // With Re typed, BL comes from the typed 6 Ω. The re hint still shows the motor's 4.244, and
    // perCoil takes the typed 6·2 = 12.
    QTest::newRow("typed Re per coil, parallel")
        << v
        << Expected{
               {"cms", 0.5628954646796545}, {"re", 4.244131815783875}, {"bl", 11.889981892818033}, {"perCoil", 12.0}};
    v = FormValues();
    v.re = 6;
    v.dvc = true;
    // Only Re and the series flag are set, so perCoil is 6/2 and nothing else has inputs.
    QTest::newRow("typed Re per coil, series") << v << Expected{{"perCoil", 3.0}};
}

void TestDatasheetHints::hintValues()
{
    QFETCH(FormValues, values);
    QFETCH(Expected, expected);
    const QMap<QString, HintValue> hints = byName(computeDatasheetHints(values.inputs()));
    for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
        const bool want = expected.contains(it.key());
        // A hint's ok flag must match whether its name is expected; on failure, the hint's key
        // names the failing hint.
        QVERIFY2(it.value().ok == want, qPrintable(it.key()));
        if (want)
            QCOMPARE_REL(it.value().value, expected.value(it.key()), 1e-9);
    }
}

// Runs without a GUI application, since no widget is made.
QTEST_GUILESS_MAIN(TestDatasheetHints)
#include "test_datasheethints.moc"
