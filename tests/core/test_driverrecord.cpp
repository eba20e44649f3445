/*
 * Exercises DriverRecord's defaults, its validity checks, the field bit masks and constants, the
 * voltage divider and the two routines compute() and validate(). workedExample() supplies one
 * consistent set of readings from which compute() derives every parameter, and most tests start
 * from it and then change one reading. allDoubles maps names to double members, so data rows can
 * name a field as a string and memberNamed turns it back into a member pointer. The compute tests
 * check three things: a failed guard leaves a derived member at its previous value, a reading
 * without a real result never writes NaN or infinity, and validate() reports the first failing
 * check by its message.
 */
#include "core/driverrecord.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Readings of the worked example: a 6 Ω woofer with a 30 Hz resonance.
DriverRecord workedExample()
{
    DriverRecord r;
    // Re 6 Ω and Zmax 40 Ω give R0 = 40/6 = 6.667 and Z12 = √(6·40) = √240 = 15.49, the expected
    // values in computeWorkedExample.
    r.Re = 6.0;
    r.fs = 30.0;
    r.Zmax = 40.0;
    // f1 and f2 bracket fs: √(22·41) = √902 = 30.033, the expected fs_verify, and f2 − f1 = 19 Hz
    // is the bandwidth in Qms.
    r.f1 = 22.0;
    r.f2 = 41.0;
    // Δm is in kilograms, 10 g: mms = 0.010/((30/25)² − 1) = 0.010/0.44 = 0.022727 kg.
    r.delta_m = 0.010;
    r.fo = 25.0;
    // Dd is in metres, so Sd = π·(0.2/2)² = 0.0314159 m².
    r.Dd = 0.2;
    // In these tests Zmin matters to validate() only, and computeWorkedExample checks that
    // compute() leaves it at 7.
    r.Zmin = 7.0;
    // With Re 6 Ω, Re/(2π·1000) = 0.00095493 H, plus 25 µH gives the expected Le of 0.00097993 H.
    r.f3 = 1000.0;
    return r;
}

struct NamedMember {
    const char *name;
    double DriverRecord::*member;
};

// The double members that tests reach by name; defaults() loops over it to check that all but the
// set-up fields start at 0.
const NamedMember allDoubles[] = {
    {"v_meas", &DriverRecord::v_meas}, {"r_series", &DriverRecord::r_series},
    {"Re", &DriverRecord::Re},         {"fs", &DriverRecord::fs},
    {"Zmax", &DriverRecord::Zmax},     {"f1", &DriverRecord::f1},
    {"f2", &DriverRecord::f2},         {"delta_m", &DriverRecord::delta_m},
    {"fo", &DriverRecord::fo},         {"Dd", &DriverRecord::Dd},
    {"Zmin", &DriverRecord::Zmin},     {"f3", &DriverRecord::f3},
    {"Z12", &DriverRecord::Z12},       {"fs_verify", &DriverRecord::fs_verify},
    {"R0", &DriverRecord::R0},         {"Qms", &DriverRecord::Qms},
    {"Qes", &DriverRecord::Qes},       {"Qts", &DriverRecord::Qts},
    {"mms", &DriverRecord::mms},       {"Rms", &DriverRecord::Rms},
    {"BL", &DriverRecord::BL},         {"Cms", &DriverRecord::Cms},
    {"Sd", &DriverRecord::Sd},         {"Vas", &DriverRecord::Vas},
    {"Le", &DriverRecord::Le},         {"Znom", &DriverRecord::Znom},
    {"fLe", &DriverRecord::fLe},       {"KLe", &DriverRecord::KLe},
    {"Xmax", &DriverRecord::Xmax},     {"Xlim", &DriverRecord::Xlim},
    {"Pe", &DriverRecord::Pe},         {"Hg", &DriverRecord::Hg},
    {"Vd", &DriverRecord::Vd},         {"spl", &DriverRecord::spl},
};

// Linear search by exact name. An unknown name yields nullptr, which callers dereference, so every
// name passed in must appear in allDoubles.
double DriverRecord::*memberNamed(const QString &name)
{
    for (const NamedMember &m : allDoubles) {
        if (name == QLatin1String(m.name))
            return m.member;
    }
    return nullptr;
}

// The derived members, each preset to a recognisable value before a compute.
const char *const derivedNames[] = {"Z12", "fs_verify", "R0",  "Qms", "Qes", "Qts", "mms",
                                    "Rms", "BL",        "Cms", "Sd",  "Vas", "Le"};

} // namespace

class TestDriverRecord : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void isValid_data();
    void isValid();
    void hasEnclosureParams_data();
    void hasEnclosureParams();
    void fieldBitsAndColours();
    void voltageDivider_data();
    void voltageDivider();

    void computeWorkedExample();
    void computeDefaultRecord();
    void computeWithoutRe();
    void computeR0ExactlyOne();
    void computeNoMassShift();
    void computeAgainKeepsValuesWhereGuardFails();
    void computeNeverWritesNonFinite_data();
    void computeNeverWritesNonFinite();
    void computeBadReadingLeavesMemberUnchanged();

    void validateMessages_data();
    void validateMessages();
    void validatePassesWorkedExample();
};

void TestDriverRecord::defaults()
{
    const DriverRecord r;
    QCOMPARE(r.id, -1);
    QVERIFY(r.make.isEmpty() && r.model.isEmpty() && r.measured_by.isEmpty() && r.notes.isEmpty());
    QVERIFY(r.date_measured.isNull());
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.voltage_mode, 0);
    // v_meas and r_series are the set-up fields with non-zero defaults (1 and 50, checked above),
    // so they are skipped.
    for (const NamedMember &m : allDoubles) {
        if (m.member == &DriverRecord::v_meas || m.member == &DriverRecord::r_series)
            continue;
        QVERIFY2(r.*(m.member) == 0.0, m.name);
    }
    QCOMPARE(r.is_dvc, false);
    QCOMPARE(r.dvc_wiring, 0);
    QCOMPARE(r.field_origins, qint64(0));
    QCOMPARE(r.user_entered_fields, qint64(0));
    QVERIFY(!r.isValid());
    QVERIFY(!r.hasEnclosureParams());
    // The metatype has to be registered under the plain name "DriverRecord".
    QCOMPARE(QByteArray(QMetaType::fromType<DriverRecord>().name()), QByteArray("DriverRecord"));
}

void TestDriverRecord::isValid_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("fs");
    QTest::addColumn<bool>("valid");
    QTest::newRow("make, model, fs 30") << "Acme"
                                        << "W10" << 30.0 << true;
    QTest::newRow("fs 0") << "Acme"
                          << "W10" << 0.0 << false;
    QTest::newRow("fs negative") << "Acme"
                                 << "W10" << -30.0 << false;
    QTest::newRow("empty model") << "Acme"
                                 << "" << 30.0 << false;
    QTest::newRow("empty make") << ""
                                << "W10" << 30.0 << false;
    // Only emptiness counts: blank strings are not trimmed, so whitespace passes as a make and a
    // model.
    QTest::newRow("blanks count as text") << " "
                                          << "  " << 30.0 << true;
}

void TestDriverRecord::isValid()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(double, fs);
    QFETCH(bool, valid);
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    QCOMPARE(r.isValid(), valid);
}

void TestDriverRecord::hasEnclosureParams_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<bool>("usable");
    // Both Qts and Vas must be strictly above 0; a zero or negative value in either makes the
    // record unusable for enclosure work.
    QTest::newRow("both above 0") << 0.4 << 0.05 << true;
    QTest::newRow("Qts 0") << 0.0 << 0.05 << false;
    QTest::newRow("Vas 0") << 0.4 << 0.0 << false;
    QTest::newRow("Qts negative") << -0.4 << 0.05 << false;
    QTest::newRow("Vas negative") << 0.4 << -0.05 << false;
}

void TestDriverRecord::hasEnclosureParams()
{
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(bool, usable);
    DriverRecord r = workedExample();
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W10");
    r.Qts = qts;
    r.Vas = vas;
    QCOMPARE(r.hasEnclosureParams(), usable);
}

void TestDriverRecord::fieldBitsAndColours()
{
    // The quick form marks Qts, Qms, Qes, mms, Cms, Rms, BL, Sd and Vas as computed: 1534.
    const qint64 quickMask = fieldBitMask(FieldQts) | fieldBitMask(FieldQms) | fieldBitMask(FieldQes) |
                             fieldBitMask(FieldMms) | fieldBitMask(FieldCms) | fieldBitMask(FieldRms) |
                             fieldBitMask(FieldBL) | fieldBitMask(FieldSd) | fieldBitMask(FieldVas);
    QCOMPARE(quickMask, qint64(1534));
    QCOMPARE(fieldBitMask(FieldRe), qint64(1));
    QCOMPARE(fieldBitMask(FieldDd), qint64(512));
    QCOMPARE(fieldBitMask(FieldSpl), qint64(2048));
    QCOMPARE(QString::fromLatin1(computedValueColor), QStringLiteral("#1a7db5"));
    QCOMPARE(QString::fromLatin1(enteredValueColor), QStringLiteral("#2e7d32"));
    // These constants fix Vas: 1.2·344²·0.00123837·0.0314159² = 0.17356 m³, the worked example's
    // Vas.
    QCOMPARE(airDensity, 1.2);
    QCOMPARE(defaultSpeedOfSound, 344.0);
}

void TestDriverRecord::voltageDivider_data()
{
    QTest::addColumn<double>("applied");
    QTest::addColumn<double>("rSeries");
    QTest::addColumn<double>("impedance");
    QTest::addColumn<double>("expected");
    QTest::newRow("50 into 50") << 1.0 << 50.0 << 50.0 << 0.5;
    // A zero impedance takes no voltage.
    QTest::newRow("short circuit") << 1.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("both zero") << 1.0 << 0.0 << 0.0 << 0.0;
    // When Rs + Z is 0 or negative the divider returns 0 instead of a negative or infinite share.
    QTest::newRow("sum negative") << 1.0 << 10.0 << -20.0 << 0.0;
    // 2 V through 100 Ω into 40 Ω: 2·40/140.
    QTest::newRow("resonance peak") << 2.0 << 100.0 << 40.0 << 0.5714285714285714;
    // Non-finite inputs: the limits of V·Z/(Rs+Z), and 0 where there is none; never NaN.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // As Z grows without bound, V·Z/(Rs+Z) tends to V, so an infinite load takes the full 2 V.
    QTest::newRow("open circuit takes the whole voltage") << 2.0 << 50.0 << inf << 2.0;
    QTest::newRow("infinite series resistor") << 2.0 << inf << 50.0 << 0.0;
    QTest::newRow("both infinite") << 2.0 << inf << inf << 0.0;
    // −inf + inf has no value, so the divider gives 0 instead of passing on the NaN.
    QTest::newRow("opposite infinities") << 2.0 << -inf << inf << 0.0;
    // inf·0 has no value, and again the result is 0.
    QTest::newRow("infinite voltage into a short") << inf << 50.0 << 0.0 << 0.0;
    QTest::newRow("NaN impedance") << 1.0 << 50.0 << nan << 0.0;
    QTest::newRow("NaN resistor") << 1.0 << nan << 50.0 << 0.0;
    QTest::newRow("NaN voltage") << nan << 50.0 << 50.0 << 0.0;
}

void TestDriverRecord::voltageDivider()
{
    QFETCH(double, applied);
    QFETCH(double, rSeries);
    QFETCH(double, impedance);
    QFETCH(double, expected);
    const double v = driverVoltage(applied, rSeries, impedance);
    // NaN is ruled out before the relative comparison, so a NaN result fails on this line for its
    // own reason.
    QVERIFY(!std::isnan(v));
    QCOMPARE_REL(v, expected, 1e-12);
}

void TestDriverRecord::computeWorkedExample()
{
    DriverRecord r = workedExample();
    r.compute();
    // Expected values: textbook formulas evaluated to 30 digits with mpmath (python3 script,
    // Qms = fs·√R0/(f2−f1), Mms = Δm/((fs/fo)²−1), Vas = ρc²·Cms·Sd², Le = Re/(2πf3) + 25 µH).
    const double tol = 1e-9;
    // The other expected values follow from these. Qes = Qms/(R0 − 1) = 4.0768/5.667 = 0.7194. Rms
    // = 2π·30·0.022727/4.0768 = 1.0508. BL = √(Rms·(Zmax − Re)) = √(1.0508·34) = 5.977. Cms =
    // 1/((2π·30)²·0.022727) = 0.0012384.
    QCOMPARE_REL(r.Z12, 15.491933384829668, tol);
    QCOMPARE_REL(r.fs_verify, 30.033314835362413, tol);
    QCOMPARE_REL(r.R0, 6.6666666666666667, tol);
    QCOMPARE_REL(r.Qms, 4.0768245749551757, tol);
    QCOMPARE_REL(r.Qes, 0.71943963087444277, tol);
    QCOMPARE_REL(r.Qts, 0.61152368624327635, tol);
    QCOMPARE_REL(r.mms, 0.022727272727272727, tol);
    QCOMPARE_REL(r.Rms, 1.0508153842295267, tol);
    QCOMPARE_REL(r.BL, 5.9772671902637838, tol);
    QCOMPARE_REL(r.Cms, 0.0012383700222952394, tol);
    QCOMPARE_REL(r.Sd, 0.031415926535897932, tol);
    QCOMPARE_REL(r.Vas, 0.17355946666666667, tol);
    QCOMPARE_REL(r.Le, 0.00097992965855137201, tol);
    // Readings and set-up are not touched.
    QCOMPARE(r.Zmin, 7.0);
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
}

void TestDriverRecord::computeDefaultRecord()
{
    DriverRecord r;
    r.compute();
    // Every reading of a default record is 0, so every guard fails and each derived member keeps
    // its 0 default.
    for (const char *name : derivedNames)
        QVERIFY2(r.*memberNamed(QLatin1String(name)) == 0.0, name);
}

void TestDriverRecord::computeWithoutRe()
{
    DriverRecord r = workedExample();
    // Re = 0 removes R0 and every quantity built on it. mms and Vas do not depend on Re, so they
    // keep the worked-example values.
    r.Re = 0;
    r.compute();
    QCOMPARE(r.Z12, 0.0);
    QCOMPARE(r.R0, 0.0);
    QCOMPARE(r.Qms, 0.0);
    QCOMPARE(r.Qes, 0.0);
    QCOMPARE(r.Qts, 0.0);
    QCOMPARE(r.Le, 0.0);
    // Without Qms there is no Rms, and without Rms no BL; the mass branch still runs.
    QCOMPARE(r.Rms, 0.0);
    QCOMPARE(r.BL, 0.0);
    QCOMPARE_REL(r.mms, 0.022727272727272727, 1e-9);
    QCOMPARE_REL(r.Vas, 0.17355946666666667, 1e-9);
}

void TestDriverRecord::computeR0ExactlyOne()
{
    DriverRecord r = workedExample();
    // Zmax = Re makes R0 exactly 1, so R0 − 1 = 0: Qes cannot be derived and BL has no Zmax − Re
    // to use.
    r.Zmax = 6.0; // equal to Re
    // These preset values show that compute() keeps Qes and BL where their guards fail and uses
    // the kept Qes for Qts.
    r.Qes = 0.5;  // held from before
    r.BL = 3.0;
    r.compute();
    // By hand: Qms = √1 · 30/19; Qes kept at 0.5; Qts = 0.5·(30/19)/(0.5 + 30/19) = 15/39.5.
    QCOMPARE(r.R0, 1.0);
    QCOMPARE_REL(r.Qms, 30.0 / 19.0, 1e-12);
    QCOMPARE(r.Qes, 0.5);
    QCOMPARE_REL(r.Qts, 15.0 / 39.5, 1e-12);
    QCOMPARE(r.BL, 3.0); // Zmax is not above Re
}

void TestDriverRecord::computeNoMassShift()
{
    DriverRecord fresh = workedExample();
    // fo = fs makes (fs/fo)² − 1 = 0, so the mass step and all that depend on mms (Rms, BL, Cms,
    // Vas) stay at 0.
    fresh.fo = fresh.fs;
    fresh.compute();
    QCOMPARE(fresh.mms, 0.0);
    QCOMPARE(fresh.Rms, 0.0);
    QCOMPARE(fresh.BL, 0.0);
    QCOMPARE(fresh.Cms, 0.0);
    QCOMPARE(fresh.Vas, 0.0);
    // The Q-factors come from the impedance readings only, so Qts is the worked-example value even
    // without a mass.
    QCOMPARE_REL(fresh.Qts, 0.61152368624327635, 1e-9);

    // A moving mass held from before is used by the later steps.
    DriverRecord held = workedExample();
    held.fo = held.fs;
    // A non-zero mms already in the record stands in for the failed mass step, and Rms and Cms are
    // derived from it.
    held.mms = 0.02;
    held.compute();
    QCOMPARE(held.mms, 0.02);
    // By hand: Rms = 0.02·2π·30/Qms, Cms = 1/((2π·30)²·0.02), Qms from the worked example.
    const double w = 6.283185307179586 * 30.0;
    QCOMPARE_REL(held.Rms, 0.02 * w / 4.0768245749551757, 1e-9);
    QCOMPARE_REL(held.Cms, 1.0 / (w * w * 0.02), 1e-9);
}

void TestDriverRecord::computeAgainKeepsValuesWhereGuardFails()
{
    DriverRecord r = workedExample();
    // This first compute fills the derived members; the second shows which of them survive a
    // failed guard.
    r.compute();
    // With f2 = 20 below f1 = 22 there is no bandwidth for Qms, but fs_verify is still recomputed
    // as √(22·20) = 20.98.
    r.f2 = 20.0; // no longer above f1
    r.compute();
    QCOMPARE_REL(r.fs_verify, std::sqrt(22.0 * 20.0), 1e-12);
    // Qms, Qes and Qts keep the first compute's values rather than being reset to 0.
    QCOMPARE_REL(r.Qms, 4.0768245749551757, 1e-9);
    QCOMPARE_REL(r.Qes, 0.71943963087444277, 1e-9);
    QCOMPARE_REL(r.Qts, 0.61152368624327635, 1e-9);
}

void TestDriverRecord::computeNeverWritesNonFinite_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Nine readings with six hostile values each make 54 rows: NaN, ±inf, negative, near the
    // double maximum and subnormal.
    const char *const readings[] = {"Re", "fs", "Zmax", "f1", "f2", "delta_m", "fo", "Dd", "f3"};
    for (const char *m : readings) {
        QTest::addRow("%s NaN", m) << QString::fromLatin1(m) << nan;
        QTest::addRow("%s +inf", m) << QString::fromLatin1(m) << inf;
        QTest::addRow("%s -inf", m) << QString::fromLatin1(m) << -inf;
        QTest::addRow("%s negative", m) << QString::fromLatin1(m) << -12.5;
        QTest::addRow("%s huge", m) << QString::fromLatin1(m) << 1e308;
        QTest::addRow("%s tiny", m) << QString::fromLatin1(m) << 1e-320;
    }
}

void TestDriverRecord::computeNeverWritesNonFinite()
{
    QFETCH(QString, member);
    QFETCH(double, value);
    DriverRecord r = workedExample();
    // Only one reading of the otherwise valid example is broken, so any non-finite derived value
    // traces back to that reading.
    r.*memberNamed(member) = value;
    r.compute();
    for (const char *name : derivedNames) {
        const double v = r.*memberNamed(QLatin1String(name));
        QVERIFY2(std::isfinite(v), qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(name), QString::number(v))));
    }
}

void TestDriverRecord::computeBadReadingLeavesMemberUnchanged()
{
    DriverRecord r = workedExample();
    r.compute();
    // A copy taken after the first compute, to compare against once Re and f3 are broken.
    const DriverRecord before = r;
    // With Re negative Z12 cannot be formed, and with f3 NaN no Le can be, so both keep their
    // earlier values.
    r.Re = -6.0; // √(Re·Zmax) has no real value
    r.f3 = std::numeric_limits<double>::quiet_NaN();
    r.compute();
    QCOMPARE(r.Z12, before.Z12);
    QCOMPARE(r.Le, before.Le);
    QCOMPARE(r.R0, 0.0); // Re not above 0
}

void TestDriverRecord::validateMessages_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("message");
    // Each row breaks one reading of the worked example; the first failing check names it.
    QTest::newRow("1 Re 0") << "Re" << 0.0 << QStringLiteral(u"Re must be > 0 \u03A9");
    QTest::newRow("1 Re negative") << "Re" << -1.0 << QStringLiteral(u"Re must be > 0 \u03A9");
    QTest::newRow("2 fs 0") << "fs" << 0.0 << QStringLiteral("fs must be > 0 Hz");
    // Zmax equal to Re fails because the check is strict.
    QTest::newRow("3 Zmax equals Re") << "Zmax" << 6.0 << QStringLiteral("Zmax must be > Re");
    QTest::newRow("4 f1 0") << "f1" << 0.0 << QStringLiteral("f1 must be > 0 Hz");
    QTest::newRow("5 f2 0") << "f2" << 0.0 << QStringLiteral("f2 must be > 0 Hz");
    // f1 at 45 passes its own "> 0" check, so the failure comes from the ordering check with f2 at
    // 41.
    QTest::newRow("6 f1 above f2") << "f1" << 45.0 << QStringLiteral("f1 must be < f2");
    QTest::newRow("6 f2 equals f1") << "f2" << 22.0 << QStringLiteral("f1 must be < f2");
    // The bounds are exclusive: fs equal to either f1 or f2 fails.
    QTest::newRow("7 fs equals f1") << "fs" << 22.0 << QStringLiteral("fs must be between f1 and f2");
    QTest::newRow("7 fs equals f2") << "fs" << 41.0 << QStringLiteral("fs must be between f1 and f2");
    QTest::newRow("8 delta_m 0") << "delta_m" << 0.0 << QStringLiteral(u"Added mass (\u0394m) must be > 0 g");
    QTest::newRow("9 fo 0") << "fo" << 0.0 << QStringLiteral("fo must be > 0 Hz");
    QTest::newRow("10 fo equals fs") << "fo" << 30.0 << QStringLiteral("fo must be < fs (mass shifts resonance down)");
    QTest::newRow("11 Dd 0") << "Dd" << 0.0 << QStringLiteral("Piston diameter Dd must be > 0 mm");
    QTest::newRow("12 Zmin 0") << "Zmin" << 0.0 << QStringLiteral(u"Zmin must be > 0 \u03A9");
    QTest::newRow("13 f3 0") << "f3" << 0.0 << QStringLiteral("f3 must be > 0 Hz");
    // f3 equal to fs fails; it must be strictly above.
    QTest::newRow("14 f3 equals fs") << "f3" << 30.0 << QStringLiteral("f3 must be > fs (it is above resonance)");

    // A reading that is not a finite number fails with the message of its own first check.
    const struct {
        const char *member;
        const char16_t *message;
    } readings[] = {
        {"Re", u"Re must be > 0 \u03A9"},     {"fs", u"fs must be > 0 Hz"},
        {"Zmax", u"Zmax must be > Re"},       {"f1", u"f1 must be > 0 Hz"},
        {"f2", u"f2 must be > 0 Hz"},         {"delta_m", u"Added mass (\u0394m) must be > 0 g"},
        {"fo", u"fo must be > 0 Hz"},         {"Dd", u"Piston diameter Dd must be > 0 mm"},
        {"Zmin", u"Zmin must be > 0 \u03A9"}, {"f3", u"f3 must be > 0 Hz"},
    };
    const struct {
        const char *name;
        double value;
    } nonFinite[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"+inf", std::numeric_limits<double>::infinity()},
        {"-inf", -std::numeric_limits<double>::infinity()},
    };
    // Ten readings times three values make 30 rows. +inf passes a plain "> 0" or "> Re"
    // comparison, yet the row still expects that check's message, so non-finite readings have to
    // be rejected at their first check.
    for (const auto &r : readings) {
        for (const auto &v : nonFinite)
            QTest::addRow("%s %s", r.member, v.name) << r.member << v.value << QString::fromUtf16(r.message);
    }
}

void TestDriverRecord::validateMessages()
{
    QFETCH(QString, member);
    QFETCH(double, value);
    QFETCH(QString, message);
    DriverRecord r = workedExample();
    r.*memberNamed(member) = value;
    // Preset text shows that a failing validate() overwrites the message instead of appending to
    // it.
    QString text = QStringLiteral("old");
    QVERIFY(!r.validate(text));
    QCOMPARE(text, message);
}

void TestDriverRecord::validatePassesWorkedExample()
{
    // On success validate() leaves the text as it was; the test checks for "untouched".
    QString text = QStringLiteral("untouched");
    const DriverRecord example = workedExample();
    QVERIFY(example.validate(text));
    QCOMPARE(text, QStringLiteral("untouched"));

    // Derived members and the set-up are not looked at.
    DriverRecord odd = workedExample();
    // Derived members and set-up fields are broken on purpose, even to NaN, to show that
    // validate() reads only the readings.
    odd.Z12 = -1;
    odd.v_meas = 0;
    odd.r_series = -5;
    odd.Qts = std::numeric_limits<double>::quiet_NaN();
    odd.Vas = -1;
    QVERIFY(odd.validate(text));
    QCOMPARE(text, QStringLiteral("untouched"));

    // Everything is wrong on a default record; the first check speaks.
    const DriverRecord empty;
    // A default record fails every check, and the message is the first one, for Re.
    QVERIFY(!empty.validate(text));
    QCOMPARE(text, QStringLiteral(u"Re must be > 0 \u03A9"));
}

QTEST_GUILESS_MAIN(TestDriverRecord)
#include "test_driverrecord.moc"
