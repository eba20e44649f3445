// Axis, step and tick-label rules of the plots. Expected values are worked by hand from the
// rules: step = ceil(s/p)·p with p the power of ten at or below s.
#include "plots/plotrules.h"
#include "testsupport.h"

#include <QColor>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
std::optional<double> none;
} // namespace

class TestPlotRules : public QObject {
    Q_OBJECT
private slots:
    void markersKeepClear_data();
    void markersKeepClear();
    void linearStep_data();
    void linearStep();
    void grid_data();
    void grid();
    void fixedRange_data();
    void fixedRange();
    void response_data();
    void response();
    void groupDelay_data();
    void groupDelay();
    void voltageAndCurrent_data();
    void voltageAndCurrent();
    void excursionAndPort_data();
    void excursionAndPort();
    void hugeLargestStaysFinite_data();
    void hugeLargestStaysFinite();
    void labels();
    void logAxis_data();
    void logAxis();
    void paperColours_data();
    void paperColours();
    void modelColourThroughPalette_data();
    void modelColourThroughPalette();
};

void TestPlotRules::linearStep_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("step");
    QTest::newRow("2.3 -> 3") << 2.3 << 3.0;
    QTest::newRow("0.46 -> 0.5") << 0.46 << 0.5;
    QTest::newRow("12 -> 20") << 12.0 << 20.0;
    QTest::newRow("exact 0.8 stays") << 0.8 << 0.8; // 4 ms fixed range / 5
    QTest::newRow("exact 4 stays") << 4.0 << 4.0;   // 5..25 ms / 5
    QTest::newRow("exact 0.4 stays") << 0.4 << 0.4; // 2 mm / 5
    QTest::newRow("power of ten") << 100.0 << 100.0;
    QTest::newRow("0.23 -> 0.3") << 0.23 << 0.3;
    QTest::newRow("3.77 -> 4") << 3.77 << 4.0;
    // 0.07 / 0.01 is 7.0000000000000009 in doubles: a plain ceiling would give 0.08.
    QTest::newRow("exact 0.07 stays") << 0.07 << 0.07;
    QTest::newRow("zero span uses 1e-9") << 0.0 << 1e-9;
    QTest::newRow("negative span uses 1e-9") << -5.0 << 1e-9;
    QTest::newRow("NaN span") << notANumber << 1.0;
    QTest::newRow("infinite span") << infinity << 1.0;
}

void TestPlotRules::linearStep()
{
    QFETCH(double, span);
    QFETCH(double, step);
    QCOMPARE_REL(linearAxisStep(span), step, 1e-12);
}

void TestPlotRules::grid_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("tol");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("0..4 by 0.8") << 0.0 << 4.0 << 0.8 << 0.01 << QList<double>{0, 0.8, 1.6, 2.4, 3.2, 4.0};
    QTest::newRow("5..25 by 4") << 5.0 << 25.0 << 4.0 << 0.01 << QList<double>{5, 9, 13, 17, 21, 25};
    QTest::newRow("2..10 by 2") << 2.0 << 10.0 << 2.0 << 1e-9 << QList<double>{2, 4, 6, 8, 10};
    QTest::newRow("max below a step") << 0.0 << 0.75 << 0.1 << 1e-6
                                      << QList<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    // A fixed range with min >= max or a step of 0 must not loop forever.
    QTest::newRow("min above max") << 10.0 << 5.0 << 5.0 << 0.01 << QList<double>{};
    QTest::newRow("min equals max, step from the rule") << 4.0 << 4.0 << 1e-9 << 0.01 << QList<double>{};
    QTest::newRow("zero step") << 0.0 << 10.0 << 0.0 << 0.01 << QList<double>{};
    QTest::newRow("negative step") << 0.0 << 10.0 << -1.0 << 0.01 << QList<double>{};
    QTest::newRow("NaN bound") << notANumber << 10.0 << 1.0 << 0.01 << QList<double>{};
    QTest::newRow("infinite bound") << 0.0 << infinity << 1.0 << 0.01 << QList<double>{};
    QTest::newRow("step too small for the span") << 0.0 << 1e12 << 5.0 << 0.01 << QList<double>{};
}

void TestPlotRules::grid()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(double, tol);
    QFETCH(QList<double>, values);
    const QList<double> got = gridValues(min, max, step, tol);
    QCOMPARE(got.size(), values.size());
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE_REL(got[i], values[i], 1e-12);
}

void TestPlotRules::fixedRange_data()
{
    QTest::addColumn<std::optional<double>>("min");
    QTest::addColumn<std::optional<double>>("max");
    QTest::addColumn<bool>("usable");
    QTest::newRow("both set") << std::optional<double>(60) << std::optional<double>(100) << true;
    QTest::newRow("only min") << std::optional<double>(60) << none << false;
    QTest::newRow("only max") << none << std::optional<double>(100) << false;
    QTest::newRow("min equals max") << std::optional<double>(80) << std::optional<double>(80) << false;
    QTest::newRow("min above max") << std::optional<double>(100) << std::optional<double>(60) << false;
    QTest::newRow("NaN") << std::optional<double>(notANumber) << std::optional<double>(100) << false;
    QTest::newRow("infinite") << std::optional<double>(0) << std::optional<double>(infinity) << false;
}

void TestPlotRules::fixedRange()
{
    QFETCH(std::optional<double>, min);
    QFETCH(std::optional<double>, max);
    QFETCH(bool, usable);
    QCOMPARE(fixedRangeUsable(min, max), usable);
}

void TestPlotRules::response_data()
{
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<bool>("any");
    QTest::addColumn<std::optional<double>>("fixedMin");
    QTest::addColumn<std::optional<double>>("fixedMax");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // nothing drawable: 70..100 → floor(67/5)·5 = 65, ceil(103/5)·5 = 105
    QTest::newRow("empty") << 1e9 << -1e9 << false << none << none << 65.0 << 105.0;
    // levels 51.21..90.03 dB: floor(48.21/5)·5 = 45, ceil(93.03/5)·5 = 95
    QTest::newRow("vented example") << 51.21 << 90.03 << true << none << none << 45.0 << 95.0;
    // flat 88 dB: 85..95 is 10 dB, kept
    QTest::newRow("flat") << 88.0 << 88.0 << true << none << none << 85.0 << 95.0;
    // 88..89: floor(85/5)·5 = 85, ceil(92/5)·5 = 95
    QTest::newRow("narrow") << 88.0 << 89.0 << true << none << none << 85.0 << 95.0;
    // 90.5..91: 85..95 after rounding → ok; 91.9..92: floor(88.9/5)=85, ceil(95/5)=95
    QTest::newRow("just under a multiple") << 91.9 << 92.0 << true << none << none << 85.0 << 95.0;
    QTest::newRow("fixed") << 50.0 << 90.0 << true << std::optional<double>(60) << std::optional<double>(100) << 60.0
                           << 100.0;
    QTest::newRow("fixed min = max falls back")
        << 51.21 << 90.03 << true << std::optional<double>(80) << std::optional<double>(80) << 45.0 << 95.0;
    QTest::newRow("fixed min > max falls back")
        << 51.21 << 90.03 << true << std::optional<double>(100) << std::optional<double>(60) << 45.0 << 95.0;
}

void TestPlotRules::response()
{
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(bool, any);
    QFETCH(std::optional<double>, fixedMin);
    QFETCH(std::optional<double>, fixedMax);
    QFETCH(double, min);
    QFETCH(double, max);
    const YAxis a = responseAxis(lowest, highest, any, fixedMin, fixedMax);
    QCOMPARE(a.min, min);
    QCOMPARE(a.max, max);
    QCOMPARE(a.step, 5.0);
}

void TestPlotRules::groupDelay_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<std::optional<double>>("fixedMin");
    QTest::addColumn<std::optional<double>>("fixedMax");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // 10 → 11.5, step(2.3) = 3, ceil(11.5/3)·3 = 12
    QTest::newRow("small delays") << 4.5 << none << none << 12.0 << 3.0;
    // 17.12 → 19.69, step(3.94) = 4, 20
    QTest::newRow("vented example") << 17.12 << none << none << 20.0 << 4.0;
    // 16.40 → 18.86, step(3.77) = 4, 20
    QTest::newRow("closed box Qtc 1.5") << 16.40 << none << none << 20.0 << 4.0;
    QTest::newRow("fixed 0..4") << 1.0 << std::optional<double>(0) << std::optional<double>(4) << 4.0 << 0.8;
    QTest::newRow("fixed 5..25") << 1.0 << std::optional<double>(5) << std::optional<double>(25) << 25.0 << 4.0;
    QTest::newRow("fixed 4..4 falls back")
        << 17.12 << std::optional<double>(4) << std::optional<double>(4) << 20.0 << 4.0;
    QTest::newRow("NaN largest counts as none") << notANumber << none << none << 12.0 << 3.0;
}

void TestPlotRules::groupDelay()
{
    QFETCH(double, largest);
    QFETCH(std::optional<double>, fixedMin);
    QFETCH(std::optional<double>, fixedMax);
    QFETCH(double, max);
    QFETCH(double, step);
    const YAxis a = groupDelayAxis(largest, fixedMin, fixedMax);
    QCOMPARE_REL(a.max, max, 1e-12);
    QCOMPARE_REL(a.step, step, 1e-12);
}

void TestPlotRules::voltageAndCurrent_data()
{
    QTest::addColumn<double>("vLargest");
    QTest::addColumn<std::optional<double>>("fixedMin");
    QTest::addColumn<std::optional<double>>("fixedMax");
    QTest::addColumn<double>("vMin");
    QTest::addColumn<double>("vMax");
    QTest::addColumn<double>("vStep");
    QTest::addColumn<double>("iLargest");
    QTest::addColumn<double>("iMax");
    QTest::addColumn<double>("iStep");
    // 5 V → ceil(5.5/5)·5 = 10, step 2; 0.5 A → ceil(2.2)/4 = 0.75, step 0.1
    QTest::newRow("empty") << 5.0 << none << none << 0.0 << 10.0 << 2.0 << 0.5 << 0.75 << 0.1;
    // 6.96 V → ceil(7.656/5)·5 = 10; 0.30 A → still 0.75 from the 0.5 start
    QTest::newRow("sealed example") << 6.96 << none << none << 0.0 << 10.0 << 2.0 << 0.30 << 0.75 << 0.1;
    // The voltage step is the linear step of a fifth of the top rounded to 5 V, the top then a
    // whole number of steps: 40 V → ceil(8.8)·5 = 45, step(9) = 9, 45; 3 A → ceil(13.2)/4 = 3.5, step 0.5
    QTest::newRow("loud") << 40.0 << none << none << 0.0 << 45.0 << 9.0 << 3.0 << 3.5 << 0.5;
    // 60 V → ceil(13.2)·5 = 70, step(14) = 20, ceil(3.5)·20 = 80; 10 A → ceil(44)/4 = 11, step 2
    QTest::newRow("very loud") << 60.0 << none << none << 0.0 << 80.0 << 20.0 << 10.0 << 11.0 << 2.0;
    // 20 V → ceil(4.4)·5 = 25, step(5) = 5, 25
    QTest::newRow("20 V") << 20.0 << none << none << 0.0 << 25.0 << 5.0 << 0.5 << 0.75 << 0.1;
    // 310 V (four drivers in series at high power) → ceil(68.2)·5 = 345, step(69) = 70,
    // ceil(4.93)·70 = 350: 6 labels where a 10 V step gave 36
    QTest::newRow("310 V") << 310.0 << none << none << 0.0 << 350.0 << 70.0 << 0.5 << 0.75 << 0.1;
    // 1000 V → 1100, step(220) = 300, ceil(3.67)·300 = 1200
    QTest::newRow("1000 V") << 1000.0 << none << none << 0.0 << 1200.0 << 300.0 << 0.5 << 0.75 << 0.1;
    // 25 A → ceil(110)/4 = 27.5, step 5; 5 A → ceil(22)/4 = 5.5, step 1; 1.5 A → ceil(6.6)/4 = 1.75, 0.25
    QTest::newRow("current steps 5") << 5.0 << none << none << 0.0 << 10.0 << 2.0 << 25.0 << 27.5 << 5.0;
    QTest::newRow("current steps 1") << 5.0 << none << none << 0.0 << 10.0 << 2.0 << 5.0 << 5.5 << 1.0;
    QTest::newRow("current steps 0.25") << 5.0 << none << none << 0.0 << 10.0 << 2.0 << 1.5 << 1.75 << 0.25;
    // a fixed range's step is the linear step of a fifth of its span: 30/5 = 6
    QTest::newRow("fixed 10..40") << 6.96 << std::optional<double>(10) << std::optional<double>(40) << 10.0 << 40.0
                                  << 6.0 << 0.3 << 0.75 << 0.1;
    // 0..400: step(80) = 80
    QTest::newRow("fixed 0..400") << 6.96 << std::optional<double>(0) << std::optional<double>(400) << 0.0 << 400.0
                                  << 80.0 << 0.3 << 0.75 << 0.1;
    QTest::newRow("fixed 40..10 falls back")
        << 6.96 << std::optional<double>(40) << std::optional<double>(10) << 0.0 << 10.0 << 2.0 << 0.3 << 0.75 << 0.1;
}

void TestPlotRules::voltageAndCurrent()
{
    QFETCH(double, vLargest);
    QFETCH(std::optional<double>, fixedMin);
    QFETCH(std::optional<double>, fixedMax);
    QFETCH(double, vMin);
    QFETCH(double, vMax);
    QFETCH(double, vStep);
    QFETCH(double, iLargest);
    QFETCH(double, iMax);
    QFETCH(double, iStep);
    const YAxis v = voltageAxis(vLargest, fixedMin, fixedMax);
    QCOMPARE(v.min, vMin);
    QCOMPARE(v.max, vMax);
    QCOMPARE(v.step, vStep);
    const YAxis i = currentAxis(iLargest);
    QCOMPARE(i.min, 0.0);
    QCOMPARE(i.max, iMax);
    QCOMPARE(i.step, iStep);
}

void TestPlotRules::excursionAndPort_data()
{
    QTest::addColumn<bool>("port");
    QTest::addColumn<double>("largest");
    QTest::addColumn<std::optional<double>>("fixedMin");
    QTest::addColumn<std::optional<double>>("fixedMax");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // 1 → ceil(1.15) = 2, step(0.4) = 0.4
    QTest::newRow("excursion below 1 mm") << false << 0.3 << none << none << 0.0 << 2.0 << 0.4;
    // Xmax 5 → ceil(5.75) = 6, step(1.2) = 2
    QTest::newRow("excursion Xmax 5") << false << 5.0 << none << none << 0.0 << 6.0 << 2.0;
    // 4.61 mm → ceil(5.30) = 6, step 2
    QTest::newRow("excursion 4.61 mm") << false << 4.61 << none << none << 0.0 << 6.0 << 2.0;
    // vented example peak 3.120 mm → ceil(3.59) = 4, step(0.8) = 0.8
    QTest::newRow("excursion vented example") << false << 3.120 << none << none << 0.0 << 4.0 << 0.8;
    QTest::newRow("excursion fixed 2..10")
        << false << 4.61 << std::optional<double>(2) << std::optional<double>(10) << 2.0 << 10.0 << 2.0;
    QTest::newRow("excursion fixed 10..2 falls back")
        << false << 4.61 << std::optional<double>(10) << std::optional<double>(2) << 0.0 << 6.0 << 2.0;
    // 1 → 1.15, step(0.23) = 0.3, ceil(3.83)·0.3 = 1.2
    QTest::newRow("port below 1 m/s") << true << 0.5 << none << none << 0.0 << 1.2 << 0.3;
    // 35.98 → 41.38, step(8.28) = 9, 45
    QTest::newRow("port 35.98") << true << 35.98 << none << none << 0.0 << 45.0 << 9.0;
    // 50.88 → 58.51, step(11.70) = 20, 60
    QTest::newRow("port 50.88") << true << 50.88 << none << none << 0.0 << 60.0 << 20.0;
    // vented example at 100 W: 29.37 → 33.77, step(6.75) = 7, ceil(4.82)·7 = 35
    QTest::newRow("port vented example") << true << 29.37 << none << none << 0.0 << 35.0 << 7.0;
}

void TestPlotRules::excursionAndPort()
{
    QFETCH(bool, port);
    QFETCH(double, largest);
    QFETCH(std::optional<double>, fixedMin);
    QFETCH(std::optional<double>, fixedMax);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    const YAxis a = port ? portVelocityAxis(largest) : excursionAxis(largest, fixedMin, fixedMax);
    QCOMPARE_REL(a.min, min, 1e-12);
    QCOMPARE_REL(a.max, max, 1e-12);
    QCOMPARE_REL(a.step, step, 1e-12);
}

void TestPlotRules::hugeLargestStaysFinite_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    // A largest value above 1e300 counts as 1e300 (an Xmax of DBL_MAX would otherwise make
    // 1.15·largest infinite and the rounded maximum NaN).
    // excursion, port, group delay: 1.15e300, step(2.3e299) = 3e299, ceil(3.83)·3e299 = 1.2e300
    QTest::newRow("excursion DBL_MAX") << 0 << DBL_MAX << 0.0 << 1.2e300 << 3e299;
    QTest::newRow("port DBL_MAX") << 1 << DBL_MAX << 0.0 << 1.2e300 << 3e299;
    QTest::newRow("group delay DBL_MAX") << 2 << DBL_MAX << 0.0 << 1.2e300 << 3e299;
    // voltage: ceil(1.1e300/5)·5 = 1.1e300, step(2.2e299) = 3e299, 1.2e300; current:
    // ceil(4.4e300)/4 = 1.1e300, step 5
    QTest::newRow("voltage DBL_MAX") << 3 << DBL_MAX << 0.0 << 1.2e300 << 3e299;
    QTest::newRow("current DBL_MAX") << 4 << DBL_MAX << 0.0 << 1.1e300 << 5.0;
    // response from 70 dB to DBL_MAX: floor(67/5)·5 = 65, ceil((1e300 + 3)/5)·5 = 1e300
    QTest::newRow("response DBL_MAX") << 5 << DBL_MAX << 65.0 << 1e300 << 5.0;
    // not finite counts as none
    QTest::newRow("excursion infinite") << 0 << infinity << 0.0 << 2.0 << 0.4;
    QTest::newRow("port infinite") << 1 << infinity << 0.0 << 1.2 << 0.3;
}

void TestPlotRules::hugeLargestStaysFinite()
{
    QFETCH(int, rule);
    QFETCH(double, largest);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    YAxis a;
    switch (rule) {
    case 0:
        a = excursionAxis(largest, none, none);
        break;
    case 1:
        a = portVelocityAxis(largest);
        break;
    case 2:
        a = groupDelayAxis(largest, none, none);
        break;
    case 3:
        a = voltageAxis(largest, none, none);
        break;
    case 4:
        a = currentAxis(largest);
        break;
    default:
        a = responseAxis(70, largest, true, none, none);
        break;
    }
    QVERIFY(std::isfinite(a.min) && std::isfinite(a.max) && std::isfinite(a.step));
    QCOMPARE_REL(a.min, min, 1e-12);
    QCOMPARE_REL(a.max, max, 1e-12);
    QCOMPARE_REL(a.step, step, 1e-12);
}

void TestPlotRules::labels()
{
    QCOMPARE(frequencyTickLabel(20), QStringLiteral("20"));
    QCOMPARE(frequencyTickLabel(700), QStringLiteral("700"));
    QCOMPARE(frequencyTickLabel(1000), QStringLiteral("1k"));
    QCOMPARE(hoverHeader(1000), QStringLiteral("f = 1.00 kHz"));
    QCOMPARE(hoverHeader(10), QStringLiteral("f = 10.0 Hz"));
    QCOMPARE(hoverHeader(42.46), QStringLiteral("f = 42.5 Hz"));
    QCOMPARE(formatCurrentTick(0.7), QStringLiteral("0.70"));
    QCOMPARE(formatCurrentTick(2.5), QStringLiteral("2.5"));
    QCOMPARE(formatCurrentTick(12.4), QStringLiteral("12"));
}

void TestPlotRules::logAxis_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("f");
    // f = 10^(1 + 2t): the axis runs over the two decades 10 Hz to 1000 Hz.
    QTest::newRow("left edge") << 0.0 << 10.0;
    QTest::newRow("a quarter: 10^1.5") << 0.25 << 31.622776601683793;
    QTest::newRow("middle") << 0.5 << 100.0;
    QTest::newRow("right edge") << 1.0 << 1000.0;
}

void TestPlotRules::logAxis()
{
    QFETCH(double, t);
    QFETCH(double, f);
    QCOMPARE_REL(logAxisFrequency(t), f, 1e-12);
    QVERIFY(std::abs(logAxisPosition(f) - t) < 1e-12);
    // Positions beyond the axis are clamped to its ends.
    QCOMPARE(logAxisFrequency(-0.5), 10.0);
    QCOMPARE(logAxisFrequency(1.5), 1000.0);
    // Samples: the first and last at the edges, 501 points put 100 Hz at 250.
    QCOMPARE(logAxisSample(0, 501), 10.0);
    QCOMPARE_REL(logAxisSample(250, 501), 100.0, 1e-12);
    QCOMPARE_REL(logAxisSample(500, 501), 1000.0, 1e-12);
    QCOMPARE_REL(logAxisSample(30, 61), 100.0, 1e-12);
}

namespace {

QList<QColor> paletteOf(const QStringList &names)
{
    QList<QColor> out;
    for (const QString &n : names)
        out.append(QColor(n));
    return out;
}

const QList<QColor> darkPalette =
    paletteOf({"#F59E0B", "#5EEAD4", "#F472B6", "#A3E635", "#7DD3FC", "#FCA5A5", "#C4B5FD", "#FDBA74"});
const QList<QColor> lightPalette =
    paletteOf({"#B45309", "#0F766E", "#BE185D", "#4D7C0F", "#0369A1", "#B91C1C", "#6D28D9", "#C2410C"});
const QColor darkPlot(QStringLiteral("#14181F"));
const QColor lightPlot(QStringLiteral("#FFFDF6"));

} // namespace

void TestPlotRules::modelColourThroughPalette_data()
{
    QTest::addColumn<QColor>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("shown"); // invalid: the stored colour moved to the palette's contrast
    QTest::addColumn<double>("least"); // the palette's least contrast, by the sRGB formula (python)
    // light palette on #FFFDF6: least is #4D7C0F at 4.91; dark on #14181F: #F472B6 at 6.72
    QTest::newRow("dark teal in light mode") << QColor("#5EEAD4") << 0 << true << QColor("#0F766E") << 4.91;
    QTest::newRow("dark amber in light mode") << QColor("#F59E0B") << 5 << true << QColor("#B45309") << 4.91;
    QTest::newRow("light pink in dark mode") << QColor("#BE185D") << 0 << false << QColor("#F472B6") << 6.72;
    QTest::newRow("light entry in light mode") << QColor("#6D28D9") << 2 << true << QColor("#6D28D9") << 4.91;
    QTest::newRow("no colour, ninth model") << QColor() << 9 << true << QColor("#0F766E") << 4.91;
    // #123456 on #FFFDF6: 12.6 : 1; on #14181F: 1.6 : 1
    QTest::newRow("own dark blue in light mode") << QColor("#123456") << 0 << true << QColor("#123456") << 4.91;
    QTest::newRow("own dark blue in dark mode") << QColor("#123456") << 0 << false << QColor() << 6.72;
    // #FFC0CB on #FFFDF6: 1.5 : 1
    QTest::newRow("own pink in light mode") << QColor("#FFC0CB") << 0 << true << QColor() << 4.91;
}

// A model's colour shows through its mode's palette: an entry of either mode as this mode's
// entry at its position, a colour of the user's own as chosen when it reads as well as the
// palette does, else with only its lightness moved until it does.
void TestPlotRules::modelColourThroughPalette()
{
    QFETCH(QColor, stored);
    QFETCH(int, index);
    QFETCH(bool, light);
    QFETCH(QColor, shown);
    QFETCH(double, least);
    const QList<QColor> &palette = light ? lightPalette : darkPalette;
    const QColor &background = light ? lightPlot : darkPlot;
    QVERIFY(std::abs(paletteContrast(palette, background) - least) < 0.005);
    const QColor c = shownModelColor(stored, index, palette, background);
    QVERIFY2(contrastRatio(c, background) >= least - 0.005, qPrintable(c.name()));
    if (shown.isValid()) {
        QCOMPARE(c.name(), shown.name());
    } else {
        QVERIFY(c != stored);
        QVERIFY(std::abs(c.hslHue() - stored.hslHue()) <= 2);
        QVERIFY(std::abs(c.hslSaturation() - stored.hslSaturation()) <= 3);
    }
}

void TestPlotRules::paperColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("before"); // WCAG ratio on white, worked with the sRGB formula
    // python: #FDE68A L = 0.7931 → 1.05 / 0.8431 = 1.245; #5EEAD4 L = 0.6598 → 1.479;
    // #1E3A8A L = 0.0514 → 10.358 (kept as it is).
    QTest::newRow("pale yellow") << QColor(QStringLiteral("#FDE68A")) << 1.245;
    QTest::newRow("light teal") << QColor(QStringLiteral("#5EEAD4")) << 1.479;
    QTest::newRow("dark blue") << QColor(QStringLiteral("#1E3A8A")) << 10.36;
}

void TestPlotRules::paperColours()
{
    QFETCH(QColor, colour);
    QFETCH(double, before);
    const QColor white(Qt::white);
    QVERIFY(std::abs(contrastRatio(colour, white) - before) < 0.005);
    const QColor paper = colorWithContrast(colour, white, paperCurveContrast);
    QVERIFY(contrastRatio(paper, white) >= 3.0);
    if (before >= 3.0) {
        QCOMPARE(paper, colour);
    } else {
        QVERIFY(contrastRatio(paper, white) < 3.4); // no darker than needed
        QVERIFY(std::abs(paper.hslHue() - colour.hslHue()) <= 3);
    }
    // The paper palette's texts read at 4.5:1 on its white.
    const PlotColors &c = paperPlotColors();
    for (const QColor &ink : {c.plotText, c.plotAxisText, c.plotAxis, c.error})
        QVERIFY(contrastRatio(ink, c.plotBg) >= 4.5);
}

void TestPlotRules::markersKeepClear_data()
{
    QTest::addColumn<QRectF>("legend");
    QTest::addColumn<QList<double>>("markerX");
    QTest::addColumn<QList<double>>("levelY");
    // A 600 x 300 plot at (60, 20); the legend in its top right corner, one row per model
    // (16 px), 6 px padding. The Fc and f3 lines 30 px apart, so that the Fc label right of its
    // line (100 px box) is crossed by the f3 line; a harmonic under the legend.
    const QList<double> closeMarkers = {300, 330, 560};
    QTest::newRow("one model") << QRectF(470, 28, 180, 28) << closeMarkers << QList<double>{40, 52, 70};
    QTest::newRow("three models") << QRectF(470, 28, 180, 60) << closeMarkers << QList<double>{45, 60, 75};
    QTest::newRow("eight models") << QRectF(470, 28, 180, 140) << QList<double>{200, 215, 520}
                                  << QList<double>{100, 120, 140};
    QTest::newRow("lines close together")
        << QRectF(470, 28, 180, 44) << QList<double>{150, 180, 400} << QList<double>{30, 45, 200};
    // The −3 dB line at the height of the harmonic's label; the harmonic near the right edge,
    // over the −3 dB label; the levels just under the legend, beside its swatches.
    QTest::newRow("level line through a label")
        << QRectF(470, 28, 180, 28) << QList<double>{200, 260, 400} << QList<double>{40, 55, 63};
    QTest::newRow("marker over a level label")
        << QRectF(470, 28, 180, 28) << QList<double>{200, 260, 645} << QList<double>{60, 80, 100};
    QTest::newRow("levels under the legend")
        << QRectF(470, 28, 180, 60) << QList<double>{150, 250, 350} << QList<double>{103, 120, 140};
    QTest::newRow("six models, levels through the labels")
        << QRectF(470, 28, 180, 108) << QList<double>{150, 250, 380} << QList<double>{26, 45, 58};
}

// No marker line or level line enters the legend; every label stays inside the plot, clear of
// the legend and its veil, of the other labels and of every other line.
void TestPlotRules::markersKeepClear()
{
    QFETCH(QRectF, legend);
    QFETCH(QList<double>, markerX);
    QFETCH(QList<double>, levelY);
    const QRectF plot(60, 20, 600, 300);
    QList<MarkerInput> markers;
    const double dy[] = {4, 20, 36};
    for (int i = 0; i < markerX.size(); ++i)
        markers.append({markerX.at(i), dy[i % 3], 100, 70});
    QList<LevelInput> levels;
    for (int i = 0; i < levelY.size(); ++i)
        levels.append({levelY.at(i), i < 2, 28});
    const MarkerLayout layout = markerLayout(plot, legend, markers, levels);
    QCOMPARE(layout.markerLines.size(), markers.size());
    QCOMPARE(layout.levelLines.size(), levels.size());
    QCOMPARE(layout.levelInk.size(), levels.size());

    const auto enters = [&](const QLineF &l) {
        const QRectF span = QRectF(l.p1(), l.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        return span.intersects(legend);
    };
    for (const QLineF &l : layout.markerLines) {
        QVERIFY2(!enters(l), qPrintable(QStringLiteral("marker line at x %1").arg(l.x1())));
        QCOMPARE(l.y1(), plot.bottom());
    }
    for (const QLineF &l : layout.levelLines) {
        QVERIFY2(!enters(l), qPrintable(QStringLiteral("level line at y %1").arg(l.y1())));
        QCOMPARE(l.x1(), plot.left());
    }
    for (int i = 0; i < markers.size(); ++i) {
        const QRectF ink = layout.markerInk.at(i);
        QVERIFY2(!ink.intersects(legend), qPrintable(QString::number(i)));
        for (int j = 0; j < markers.size(); ++j) {
            if (j == i)
                continue;
            const QLineF &line = layout.markerLines.at(j);
            const bool acrossX = line.x1() >= ink.left() - 2 && line.x1() <= ink.right() + 2;
            const bool acrossY =
                std::min(line.y1(), line.y2()) <= ink.bottom() && std::max(line.y1(), line.y2()) >= ink.top();
            QVERIFY2(!(acrossX && acrossY), qPrintable(QStringLiteral("label %1 crossed by line %2").arg(i).arg(j)));
        }
    }
    for (const QRectF &box : layout.levelBoxes)
        QVERIFY(!box.intersects(legend));

    // Every label's ink: inside the plot, 2 px clear of the legend's veil and of the other labels,
    // crossed by no line but its own.
    struct Label {
        QString name;
        QRectF ink;
        int marker = -1;
        int level = -1;
    };
    QList<Label> labels;
    for (int i = 0; i < markers.size(); ++i)
        labels.append({QStringLiteral("marker %1").arg(i), layout.markerInk.at(i), i, -1});
    for (int i = 0; i < levels.size(); ++i)
        labels.append({QStringLiteral("level %1").arg(i), layout.levelInk.at(i), -1, i});
    const QRectF veil = legend.adjusted(-4, -3, 4, 3);
    const auto grown = [](const QRectF &r) { return r.adjusted(-2, -2, 2, 2); };
    for (int a = 0; a < labels.size(); ++a) {
        const Label &l = labels.at(a);
        QVERIFY2(plot.contains(l.ink), qPrintable(l.name));
        QVERIFY2(!grown(l.ink).intersects(veil), qPrintable(l.name + QStringLiteral(" touches the legend")));
        for (int b = a + 1; b < labels.size(); ++b)
            QVERIFY2(!grown(l.ink).intersects(labels.at(b).ink),
                     qPrintable(l.name + QStringLiteral(" touches ") + labels.at(b).name));
        for (int j = 0; j < markers.size(); ++j) {
            const QLineF &line = layout.markerLines.at(j);
            if (j == l.marker)
                continue;
            const bool across = line.x1() >= l.ink.left() && line.x1() <= l.ink.right() &&
                                std::min(line.y1(), line.y2()) <= l.ink.bottom() &&
                                std::max(line.y1(), line.y2()) >= l.ink.top();
            QVERIFY2(!across, qPrintable(l.name + QStringLiteral(" crossed by marker line %1").arg(j)));
        }
        for (int j = 0; j < levels.size(); ++j) {
            const QLineF &line = layout.levelLines.at(j);
            if (j == l.level)
                continue;
            const bool across = line.y1() >= l.ink.top() && line.y1() <= l.ink.bottom() &&
                                std::min(line.x1(), line.x2()) <= l.ink.right() &&
                                std::max(line.x1(), line.x2()) >= l.ink.left();
            QVERIFY2(!across, qPrintable(l.name + QStringLiteral(" crossed by level line %1").arg(j)));
        }
    }
}

QTEST_APPLESS_MAIN(TestPlotRules)
#include "test_plotrules.moc"
