#include "acoustics/acousticsfixtures.h"
#include "acoustics/boxmodel.h"
#include "acoustics/drivervalues.h"
#include "acoustics/enctypelayout.h"
#include "acoustics/resulttexts.h"
#include "speedofsoundguard.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// Expected numbers: the textbook closed forms of Thiele and Small (reference efficiency,
// closed-box alignment, half-power f3) and the lumped circuits, evaluated independently in a
// small python3 script; values pasted with 10 significant digits, tolerances per row.

namespace {

bool allResultsZero(const BoxModel &m)
{
    return m.alpha == 0 && m.fc == 0 && m.qtc == 0 && m.f3 == 0 && m.eta0 == 0 && m.spl == 0;
}

} // namespace

class TestBoxModel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void defaults();
    void typeTests_data();
    void typeTests();
    void driverValueGiven_data();
    void driverValueGiven();
    void typeTable_data();
    void typeTable();
    void typeLookupsClamp();
    void typeLayout_data();
    void typeLayout();
    void effectiveModelFoldsAddedMass();
    void effectiveModelWithoutMassChangesNothing_data();
    void effectiveModelWithoutMassChangesNothing();
    void driverEquivalentByWiring_data();
    void driverEquivalentByWiring();

    void closedBoxResults_data();
    void closedBoxResults();
    void ventedResults();
    void bandpassResults_data();
    void bandpassResults();
    void resultsUseTheGivenSpeedOfSound();
    void chambersKeepTheirStiffness_data();
    void chambersKeepTheirStiffness();
    void resultsFoldAddedMassButKeepTheModel();
    void invalidModelZeroesResults_data();
    void invalidModelZeroesResults();
};

void TestBoxModel::defaults()
{
    const BoxModel m;
    QVERIFY(m.name.isEmpty());
    QVERIFY(m.autoName);
    QCOMPARE(m.driverId, -1);
    QCOMPARE(m.fs, 0.0);
    QCOMPARE(m.encType, 0);
    QCOMPARE(m.volumeL, 40.0);
    QCOMPARE(m.fb, 35.0);
    QCOMPARE(m.QL, 7.0);
    QCOMPARE(m.volumeFront_L, 40.0);
    QCOMPARE(m.fbFront, 60.0);
    QCOMPARE(m.QLFront, 7.0);
    QCOMPARE(m.frontPort.width_mm, 75.0);
    QCOMPARE(m.frontPort.height_mm, 50.0);
    QCOMPARE(m.frontPort.count, 1);
    QCOMPARE(m.frontPort.wallThick_mm, 3.0);
    QCOMPARE(m.mainPort.width_mm, 75.0);
    QCOMPARE(m.mainPort.height_mm, 50.0);
    QCOMPARE(m.mainPort.count, 1);
    QCOMPARE(m.mainPort.wallThick_mm, 3.0);
    QCOMPARE(m.numDrivers, 1);
    QCOMPARE(m.wiringMode, 0);
    QVERIFY(!m.isDVC);
    QCOMPARE(m.addedMass_g, 0.0);
    QCOMPARE(m.bpPeak, 0.0);
    QVERIFY(!m.color.isValid());
    QVERIFY(m.visible);
    QCOMPARE(enclosureSpeedOfSound, 344.0);
}

void TestBoxModel::typeTests_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("expected"); // S V I 4 6 B P letters of the true tests
    QTest::newRow("sealed") << 0 << "S";
    QTest::newRow("vented") << 1 << "VP";
    QTest::newRow("infinite baffle") << 2 << "I";
    QTest::newRow("bandpass 4") << 3 << "4BP";
    QTest::newRow("bandpass 6") << 4 << "6BP";
    QTest::newRow("unknown 5") << 5 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestBoxModel::typeTests()
{
    QFETCH(int, encType);
    QFETCH(QString, expected);
    BoxModel m;
    m.encType = encType;
    QString got;
    if (m.isSealed())
        got += 'S';
    if (m.isVented())
        got += 'V';
    if (m.isInfiniteBaffle())
        got += 'I';
    if (m.isBandpass4())
        got += '4';
    if (m.isBandpass6())
        got += '6';
    if (m.isBandpass())
        got += 'B';
    if (m.hasPort())
        got += 'P';
    QCOMPARE(got, expected);
}

void TestBoxModel::typeTable_data()
{
    // Every name of each type as the selector, the model files, the automatic names and the
    // report write it.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("comboText");
    QTest::addColumn<QString>("fileKey");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("reportName");
    QTest::newRow("sealed") << 0 << 0 << "Sealed"
                            << "sealed"
                            << "sealed"
                            << "Sealed";
    QTest::newRow("vented") << 1 << 1 << "Vented (Ported)"
                            << "vented"
                            << "vented"
                            << "Vented";
    QTest::newRow("infinite baffle") << 2 << 4 << "Infinite Baffle"
                                     << "ib"
                                     << "IB"
                                     << "Infinite Baffle";
    QTest::newRow("bandpass 4") << 3 << 2 << "Bandpass 4th-order"
                                << "bandpass4"
                                << "BP4"
                                << "Bandpass (4th order)";
    QTest::newRow("bandpass 6") << 4 << 3 << "Bandpass 6th-order"
                                << "bandpass6"
                                << "BP6"
                                << "Bandpass (6th order)";
}

void TestBoxModel::typeTable()
{
    QFETCH(int, type);
    QFETCH(int, position);
    QFETCH(QString, comboText);
    QFETCH(QString, fileKey);
    QFETCH(QString, tag);
    QFETCH(QString, reportName);
    const EncTypeInfo &row = encTypeInfo(type);
    QCOMPARE(row.type, type);
    QCOMPARE(row.comboPosition, position);
    QCOMPARE(encTypeAtComboPosition(position), type);
    QCOMPARE(QString::fromUtf8(row.comboText), comboText);
    QCOMPARE(QString::fromUtf8(row.fileKey), fileKey);
    QCOMPARE(QString::fromUtf8(encTypeFileKeys()[std::size_t(type)]), fileKey);
    QCOMPARE(QString::fromUtf8(row.tag), tag);
    QCOMPARE(QString::fromUtf8(row.reportName), reportName);
}

void TestBoxModel::typeLookupsClamp()
{
    QCOMPARE(encTypeInfo(-1).type, 0);
    QCOMPARE(encTypeInfo(9).type, 4);
    QCOMPARE(encTypeAtComboPosition(-2), 0);
    QCOMPARE(encTypeAtComboPosition(7), 2);
}

void TestBoxModel::typeLayout_data()
{
    // The enclosure page's layout of each type as specified. Groups shown, one letter each:
    // B box volume, V vented fb/QL, R rear fb/QL, F front chamber, I the ∞ sign, P PORT tab,
    // H port header, S second port, C closed alignments, 4 B4 alignment, Q Qtc result row.
    // An empty caption is one the type leaves as it was.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("boxVolume");
    QTest::addColumn<QString>("frontVolume");
    QTest::addColumn<QString>("portFb");
    QTest::addColumn<QString>("portQl");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("fc");
    QTest::addColumn<QString>("qtc");
    QTest::newRow("sealed") << 0 << "BCQ"
                            << "BOX VOL"
                            << ""
                            << "fb:"
                            << "QL:"
                            << ""
                            << "Fc:"
                            << "Qtc:";
    QTest::newRow("vented") << 1 << "BVP4"
                            << "BOX VOL"
                            << ""
                            << "fb:"
                            << "QL:"
                            << ""
                            << "fb:"
                            << "–:";
    QTest::newRow("infinite baffle") << 2 << "I"
                                     << "BOX VOL"
                                     << ""
                                     << "fb:"
                                     << "QL:"
                                     << ""
                                     << "Fc:"
                                     << "Qtc:";
    QTest::newRow("bandpass 4") << 3 << "BFPHQ"
                                << "REAR (sealed)"
                                << "FRONT VOL (ported)"
                                << "Front fb:"
                                << "Front QL:"
                                << "FRONT PORT"
                                << "fb_f:"
                                << "Ripple:";
    QTest::newRow("bandpass 6") << 4 << "BRFPHSQ"
                                << "REAR"
                                << "FRONT VOL"
                                << "Rear fb:"
                                << "Rear QL:"
                                << "REAR PORT"
                                << "fb_f:"
                                << "Ripple:";
}

void TestBoxModel::typeLayout()
{
    QFETCH(int, type);
    QFETCH(QString, groups);
    QFETCH(QString, boxVolume);
    QFETCH(QString, frontVolume);
    QFETCH(QString, portFb);
    QFETCH(QString, portQl);
    QFETCH(QString, header);
    QFETCH(QString, fc);
    QFETCH(QString, qtc);

    const EncTypeLayout &l = encTypeLayout(type);
    QCOMPARE(l.type, type);
    QString got;
    const std::pair<bool, char> shown[] = {
        {l.boxVolume, 'B'},        {l.ventTuning, 'V'},      {l.rearTuning, 'R'}, {l.frontChamber, 'F'},
        {l.infiniteBaffle, 'I'},   {l.portTab, 'P'},         {l.portHeader, 'H'}, {l.secondPort, 'S'},
        {l.closedAlignments, 'C'}, {l.ventedAlignment, '4'}, {l.qtcRow, 'Q'},
    };
    for (const auto &[on, letter] : shown)
        if (on)
            got += QLatin1Char(letter);
    QCOMPARE(got, groups);
    const auto text = [](const char *caption) { return caption ? QString::fromUtf8(caption) : QString(); };
    QCOMPARE(text(l.boxVolumeCaption), boxVolume);
    QCOMPARE(text(l.frontVolumeCaption), frontVolume);
    QCOMPARE(text(l.portFbCaption), portFb);
    QCOMPARE(text(l.portQlCaption), portQl);
    QCOMPARE(text(l.portHeaderText), header);
    QCOMPARE(text(l.fcCaption), fc);
    QCOMPARE(text(l.qtcCaption), qtc);

    // The layout agrees with the model's own type tests.
    BoxModel m;
    m.encType = type;
    QCOMPARE(l.portTab, m.hasPort());
    QCOMPARE(l.closedAlignments, m.isSealed());
    QCOMPARE(l.ventedAlignment, m.isVented());
    QCOMPARE(l.frontChamber, m.isBandpass());

    // The page without a model shows what its selector then reads: the sealed layout.
    QCOMPARE(&noModelLayout, &encTypeLayout(EncSealed));
    QCOMPARE(encTypeLayout(-3).type, 0);
    QCOMPARE(encTypeLayout(12).type, 4);
}

void TestBoxModel::effectiveModelFoldsAddedMass()
{
    // k = √((10 + 20)/20) = √1.5 = 1.224744871; fs 40/k = 32.65986324, Qms 4k = 4.898979486,
    // Qes 0.5k = 0.6123724357, Qts = Qes·Qms/(Qes+Qms) = 0.5443310540 (hand, python3).
    BoxModel m;
    m.mms_g = 20;
    m.addedMass_g = 10;
    m.fs = 40;
    m.Qms = 4;
    m.Qes = 0.5;
    m.Qts = 0.44;
    m.spl = 88;
    m.Vas_L = 33;
    const BoxModel e = effectiveModel(m);
    QCOMPARE_REL(e.fs, 32.65986324, 1e-9);
    QCOMPARE_REL(e.Qms, 4.898979486, 1e-9);
    QCOMPARE_REL(e.Qes, 0.6123724357, 1e-9);
    QCOMPARE_REL(e.Qts, 0.5443310540, 1e-9);
    QCOMPARE(e.mms_g, 30.0);
    QCOMPARE(e.addedMass_g, 0.0);
    QCOMPARE(e.spl, 88.0);
    QCOMPARE(e.Vas_L, 33.0);

    // A second application changes nothing.
    const BoxModel twice = effectiveModel(e);
    QCOMPARE(twice.fs, e.fs);
    QCOMPARE(twice.mms_g, e.mms_g);
    QCOMPARE(twice.Qts, e.Qts);
}

void TestBoxModel::effectiveModelWithoutMassChangesNothing_data()
{
    QTest::addColumn<double>("mms");
    QTest::addColumn<double>("added");
    QTest::addColumn<double>("qes");
    QTest::addColumn<double>("expectedFs");
    QTest::addColumn<double>("expectedQts");
    QTest::newRow("no mms") << 0.0 << 10.0 << 0.5 << 40.0 << 0.44;
    QTest::newRow("no added mass") << 20.0 << 0.0 << 0.5 << 40.0 << 0.44;
    QTest::newRow("negative added mass") << 20.0 << -5.0 << 0.5 << 40.0 << 0.44;
    QTest::newRow("NaN added mass") << 20.0 << notANumber << 0.5 << 40.0 << 0.44;
    // Qes 0 stays 0 and Qts keeps its old value; fs still moves by 1/√1.5.
    QTest::newRow("Qes 0") << 20.0 << 10.0 << 0.0 << 32.65986324 << 0.44;
}

void TestBoxModel::effectiveModelWithoutMassChangesNothing()
{
    QFETCH(double, mms);
    QFETCH(double, added);
    QFETCH(double, qes);
    QFETCH(double, expectedFs);
    QFETCH(double, expectedQts);
    BoxModel m;
    m.mms_g = mms;
    m.addedMass_g = added;
    m.fs = 40;
    m.Qms = 4;
    m.Qes = qes;
    m.Qts = 0.44;
    const BoxModel e = effectiveModel(m);
    QCOMPARE_REL(e.fs, expectedFs, 1e-9);
    QCOMPARE(e.Qts, expectedQts);
    QCOMPARE(e.addedMass_g, 0.0);
    if (qes == 0)
        QCOMPARE(e.Qes, 0.0);
}

void TestBoxModel::driverEquivalentByWiring_data()
{
    QTest::addColumn<int>("numDrivers");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<double>("bl");
    QTest::addColumn<double>("re");
    QTest::addColumn<double>("massKg");
    QTest::addColumn<double>("areaM2");
    // BL 10 T·m, Re 6 Ω, mms 50 g, Sd 330 cm² per driver.
    QTest::newRow("1 series") << 1 << 0 << 10.0 << 6.0 << 0.05 << 0.033;
    QTest::newRow("1 parallel") << 1 << 1 << 10.0 << 6.0 << 0.05 << 0.033;
    QTest::newRow("1 separate") << 1 << 2 << 10.0 << 6.0 << 0.05 << 0.033;
    QTest::newRow("2 series") << 2 << 0 << 20.0 << 12.0 << 0.1 << 0.066;
    QTest::newRow("2 parallel") << 2 << 1 << 10.0 << 3.0 << 0.1 << 0.066;
    // Separate channels at one voltage act as parallel wiring (not N·BL with one Re).
    QTest::newRow("2 separate") << 2 << 2 << 10.0 << 3.0 << 0.1 << 0.066;
    QTest::newRow("2 unknown wiring as series") << 2 << 7 << 20.0 << 12.0 << 0.1 << 0.066;
    QTest::newRow("0 drivers count as one") << 0 << 0 << 10.0 << 6.0 << 0.05 << 0.033;
    QTest::newRow("-3 drivers count as one") << -3 << 1 << 10.0 << 6.0 << 0.05 << 0.033;
}

void TestBoxModel::driverEquivalentByWiring()
{
    QFETCH(int, numDrivers);
    QFETCH(int, wiring);
    QFETCH(double, bl);
    QFETCH(double, re);
    QFETCH(double, massKg);
    QFETCH(double, areaM2);
    BoxModel m = exampleDriver(1);
    m.numDrivers = numDrivers;
    m.wiringMode = wiring;
    const DriverEquivalent eq = driverEquivalent(m);
    QCOMPARE_REL(eq.BL, bl, 1e-12);
    QCOMPARE_REL(eq.Re, re, 1e-12);
    QCOMPARE_REL(eq.mms_kg, massKg, 1e-12);
    QCOMPARE_REL(eq.Sd_m2, areaM2, 1e-12);
}

void TestBoxModel::closedBoxResults_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<int>("numDrivers");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("alpha");
    QTest::addColumn<double>("fc");
    QTest::addColumn<double>("qtc");
    QTest::addColumn<double>("f3");
    QTest::addColumn<double>("eta0");
    QTest::addColumn<double>("spl");
    // python3 from the textbook forms: α = VasT/Vb, fc = fs·√(1+α), Qtc = Qts·√(1+α),
    // η0 = 4π²·fs³·VasT/(Qes·c³), SPL = 112.02 + 10·log10 η0, closed-box (Small) half-power
    // f3 = fc·√((b + √(b²+4))/2) with b = 1/Qtc² − 2. Shown rounded: α 2.000, Fc 51.96,
    // Qtc 0.693, f3 53.06, η0 0.291 %, SPL 86.66.
    QTest::newRow("sealed 25 L") << 0 << 1 << 25.0 << 2.0 << 51.96152423 << 0.6928203230 << 53.05509150
                                 << 0.002909414934 << 86.65805664;
    // Two drivers double VasT: α 4.000, η0 0.582 %, SPL 3.01 dB higher.
    QTest::newRow("sealed 2 drivers") << 0 << 2 << 25.0 << 4.0 << 67.08203932 << 0.8944271910 << 55.84355027
                                      << 0.005818829868 << 89.66835659;
    // Infinite baffle: fc = fs, Qtc = Qts, volume ignored (0 allowed).
    QTest::newRow("infinite baffle") << 2 << 1 << 0.0 << 0.0 << 30.0 << 0.4 << 63.45221116 << 0.002909414934
                                     << 86.65805664;
    QTest::newRow("unknown type as sealed")
        << 9 << 1 << 25.0 << 2.0 << 51.96152423 << 0.6928203230 << 53.05509150 << 0.002909414934 << 86.65805664;
}

void TestBoxModel::closedBoxResults()
{
    QFETCH(int, encType);
    QFETCH(int, numDrivers);
    QFETCH(double, volume);
    BoxModel m = exampleDriver(encType);
    m.numDrivers = numDrivers;
    m.volumeL = volume;
    const BoxModel r = computeModelResults(m, 344.0);
    QFETCH(double, alpha);
    QFETCH(double, fc);
    QFETCH(double, qtc);
    QFETCH(double, f3);
    QFETCH(double, eta0);
    QFETCH(double, spl);
    QCOMPARE_REL(r.alpha, alpha, 1e-9);
    QCOMPARE_REL(r.fc, fc, 1e-9);
    QCOMPARE_REL(r.qtc, qtc, 1e-9);
    QCOMPARE_REL(r.f3, f3, 1e-9);
    QCOMPARE_REL(r.eta0, eta0, 1e-9);
    QCOMPARE_REL(r.spl, spl, 1e-9);
    QCOMPARE(r.bpPeak, 0.0);
}

void TestBoxModel::ventedResults()
{
    // 60 L tuned to 30 Hz, QL 7: f3 from the circuit, 32.96354005 Hz (python3 bisection of the
    // same circuit, confirmed against Thiele's lossless 4th-order high-pass to 1e-9).
    BoxModel m = exampleDriver(1);
    m.volumeL = 60;
    m.fb = 30;
    m.QL = 7;
    const BoxModel r = computeModelResults(m, 344.0);
    QCOMPARE_REL(r.alpha, 50.0 / 60.0, 1e-12);
    QCOMPARE(r.fc, 30.0);
    QCOMPARE(r.qtc, 0.0);
    QCOMPARE_REL(r.f3, 32.96354005, 1e-8);
    QCOMPARE_REL(r.spl, 86.65805664, 1e-9);
    QVERIFY(!r.canModelClosedBox());
}

void TestBoxModel::bandpassResults_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<double>("fb");
    QTest::addColumn<double>("fbFront");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("ripple");
    QTest::addColumn<double>("peak");
    // python3, series-chamber circuit confirmed by a nodal solve (force balance + chamber
    // continuity). Rear 30 L, front 20 L, QLFront 7; driver spl 86.65805664 dB,
    // S·B/(R·M) = 0.033·10/(6·0.05) = 1.1; bpPeak = spl + peakDb − 20·log10(1.1).
    // 4th order, front 60 Hz: passband 37.24 – 108.68 Hz, peakDb 0.8058, ripple 3.00 dB.
    QTest::newRow("4th order") << 3 << 0.0 << 60.0 << 37.23742364 << 108.6782629 << 3.001785787 << 86.63602948;
    // 6th order, rear 40 Hz (QL 7), front 80 Hz: peakDb 5.323366833.
    QTest::newRow("6th order") << 4 << 40.0 << 80.0 << 48.40537736 << 118.1084397 << 3.000041077 << 91.15356977;
}

void TestBoxModel::bandpassResults()
{
    QFETCH(int, encType);
    QFETCH(double, fb);
    QFETCH(double, fbFront);
    BoxModel m = exampleDriver(encType);
    m.volumeL = 30;
    m.fb = fb;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = fbFront;
    m.QLFront = 7;
    const BoxModel r = computeModelResults(m, 344.0);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, ripple);
    QFETCH(double, peak);
    QCOMPARE_REL(r.bpLow, low, 1e-7);
    QCOMPARE_REL(r.bpHigh, high, 1e-7);
    QCOMPARE_REL(r.bpRipple, ripple, 1e-6);
    QCOMPARE_REL(r.bpPeak, peak, 1e-9);
    QCOMPARE(r.f3, r.bpLow);
    QCOMPARE(r.fc, fbFront);
    QCOMPARE(r.alpha, 0.0);
    QCOMPARE(r.qtc, 0.0);
    QCOMPARE_REL(r.spl, 86.65805664, 1e-9);
    // The stored peak is on the scale of spl, not the relative per-volt level.
    QVERIFY(std::fabs(r.bpPeak - r.spl) < 10);
}

void TestBoxModel::resultsUseTheGivenSpeedOfSound()
{
    // c = 300 m/s: η0 = 0.004386490845, SPL 88.44117227 (python3, formula as above);
    // the global speed of sound is neither read nor changed.
    BoxModel m = exampleDriver(0);
    m.volumeL = 25;
    const BoxModel r = computeModelResults(m, 300.0);
    QCOMPARE_REL(r.eta0, 0.004386490845, 1e-9);
    QCOMPARE_REL(r.spl, 88.44117227, 1e-9);
    QCOMPARE(enclosureSpeedOfSound, 344.0);
}

void TestBoxModel::chambersKeepTheirStiffness_data()
{
    QTest::addColumn<double>("c");
    // B4 box for a driver built from its physical values (qts 0.4, qms 5, fs 30 Hz, Vas 50 L,
    // Re 6 Ω, Sd 500 cm², with Vas = ρc²·Sd²·Cms at 1.2 kg/m³ and 344 m/s): Vb 50 L,
    // fb = 0.42·fs·Qts^-0.9 = 28.7419714 Hz, QL 7. Its f3, with the box's compliance
    // Vb / (1.2·344²) at any speed of sound, is 29.14130728 Hz (f3/fs 0.9714; python3, the
    // circuit from its element definitions). With Vb / (1.2·c²) it would be 28.4412751 Hz at
    // 331.3 m/s and 29.4512894 Hz at 349.2 m/s.
    QTest::newRow("0 °C") << 331.3;
    QTest::newRow("default") << 344.0;
    QTest::newRow("30 °C") << 349.2;
}

void TestBoxModel::chambersKeepTheirStiffness()
{
    QFETCH(double, c);
    BoxModel m = exampleDriver(EncVented);
    m.Qts = 0.4;
    m.Qms = 5;
    m.Qes = 0.4347826087;
    m.mms_g = 199.8323931;
    m.BL = 22.79938065;
    m.Sd_cm2 = 500;
    m.volumeL = 50;
    m.fb = 28.7419714;
    m.QL = 7;
    const BoxModel r = computeModelResults(m, c);
    QCOMPARE_REL(r.f3, 29.14130728, 1e-6);
    const SpeedOfSoundGuard air(c);
    QCOMPARE_REL(ventedF3(m), 29.14130728, 1e-6);
}

void TestBoxModel::resultsFoldAddedMassButKeepTheModel()
{
    // mms 50 g + 25 g: k = √1.5; fs 24.49489743, Qes 0.5511351921, Qms 4.898979486,
    // Qts 0.4954024199 (python3); the sealed results use those: fc = 24.49489743·√3 = 42.42640687.
    BoxModel m = exampleDriver(0);
    m.volumeL = 25;
    m.addedMass_g = 25;
    const BoxModel r = computeModelResults(m, 344.0);
    QCOMPARE_REL(r.fc, 42.42640687, 1e-9);
    QCOMPARE_REL(r.qtc, 0.4954024199 * std::sqrt(3.0), 1e-9);
    // The model itself keeps its own driver values and added mass.
    QCOMPARE(r.fs, 30.0);
    QCOMPARE(r.addedMass_g, 25.0);
    QCOMPARE(r.mms_g, 50.0);
}

void TestBoxModel::invalidModelZeroesResults_data()
{
    QTest::addColumn<int>("encType");
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("speed");
    const struct {
        const char *name;
    } members[] = {{"fs"}, {"Qts"}, {"Qes"}, {"Vas_L"}, {"volumeL"}};
    const double bad[] = {0.0, -1.0, notANumber, infinite, -infinite};
    for (int type = 0; type <= 4; ++type) {
        for (const auto &mem : members) {
            if (type == 2 && QByteArray(mem.name) == "volumeL")
                continue;
            for (double v : bad)
                QTest::addRow("type %d %s=%g", type, mem.name, v)
                    << type << QString::fromLatin1(mem.name) << v << 344.0;
        }
        for (double c : bad)
            QTest::addRow("type %d c=%g", type, c) << type << QString() << 0.0 << c;
    }
}

void TestBoxModel::invalidModelZeroesResults()
{
    QFETCH(int, encType);
    QFETCH(QString, member);
    QFETCH(double, value);
    QFETCH(double, speed);
    BoxModel m = exampleDriver(encType);
    m.volumeL = 30;
    m.volumeFront_L = 20;
    m.bpLow = 11;
    m.bpHigh = 22;
    m.bpPeak = 33;
    m.bpRipple = 4;
    m.portHarmonic2 = 55;
    m.alpha = m.fc = m.qtc = m.f3 = m.eta0 = m.spl = 7;
    if (member == "fs")
        m.fs = value;
    else if (member == "Qts")
        m.Qts = value;
    else if (member == "Qes")
        m.Qes = value;
    else if (member == "Vas_L")
        m.Vas_L = value;
    else if (member == "volumeL")
        m.volumeL = value;
    const BoxModel r = computeModelResults(m, speed);
    QVERIFY(allResultsZero(r));
    QCOMPARE(r.bpLow, 11.0);
    QCOMPARE(r.bpHigh, 22.0);
    QCOMPARE(r.bpPeak, 33.0);
    QCOMPARE(r.bpRipple, 4.0);
    QCOMPARE(r.portHarmonic2, 55.0);
}

QTEST_GUILESS_MAIN(TestBoxModel)
// Each T/S box's lowest value is a placeholder: at it (or not finite) the value is not given,
// just above it it is. The closed forms need fs, Vas, Qts and Qes; the circuit fs, Qms, Re,
// mms, BL and Sd.
void TestBoxModel::driverValueGiven_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("circuit");
    const struct {
        const char *name;
        double BoxModel::*member;
        double minimum;
        bool typed, circuit;
    } rows[] = {
        {"fs", &BoxModel::fs, 1, true, true},         {"Vas", &BoxModel::Vas_L, 0.01, true, false},
        {"Qts", &BoxModel::Qts, 0.01, true, false},   {"Qes", &BoxModel::Qes, 0.01, true, false},
        {"Qms", &BoxModel::Qms, 0.01, false, true},   {"Re", &BoxModel::Re, 0.01, false, true},
        {"mms", &BoxModel::mms_g, 0.01, false, true}, {"BL", &BoxModel::BL, 0.01, false, true},
        {"Sd", &BoxModel::Sd_cm2, 0.1, false, true},
    };
    QCOMPARE(std::size(rows), driverValueCount);
    for (int k = 0; k < int(std::size(rows)); ++k) {
        QCOMPARE(driverValues[k].member, rows[k].member);
        QCOMPARE(driverValueMinimum(rows[k].member), rows[k].minimum);
        const QByteArray name(rows[k].name);
        QTest::newRow(name + " at its minimum") << k << rows[k].minimum << rows[k].typed << rows[k].circuit;
        QTest::newRow(name + " just above") << k << rows[k].minimum * 1.001 << false << false;
        QTest::newRow(name + " not finite") << k << qQNaN() << rows[k].typed << rows[k].circuit;
        QTest::newRow(name + " infinite") << k << infinite << rows[k].typed << rows[k].circuit;
    }
}

// typed / circuit: whether the value makes that test fail.
void TestBoxModel::driverValueGiven()
{
    QFETCH(int, member);
    QFETCH(double, value);
    QFETCH(bool, typed);
    QFETCH(bool, circuit);
    BoxModel m = exampleDriver(EncSealed);
    QVERIFY(typedDriverGiven(m) && circuitDriverGiven(m));
    double BoxModel::*field = driverValues[member].member;
    m.*field = value;
    const bool given = std::isfinite(value) && value > driverValues[member].minimum;
    QCOMPARE(::driverValueGiven(m, field), given);
    QCOMPARE(typedDriverGiven(m), !typed);
    QCOMPARE(circuitDriverGiven(m), !circuit);
}

#include "test_boxmodel.moc"
