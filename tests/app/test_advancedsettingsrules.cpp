/*
 * Checks the rules behind the settings rows without building any widget. It turns an axis range
 * into the state of a range row and back, maps theme buttons to modes both ways, and computes and
 * words the speed of sound from air conditions. Each check is a data-driven Qt test: a _data slot
 * lists named rows, and the matching slot fetches the columns by name and checks one row at a
 * time.
 */
#include "app/advancedsettingsrules.h"

#include "testsupport.h"

#include <QtTest>

#include <optional>

// QTest columns and QFETCH carry their values through QVariant, so std::optional<double> must be a
// registered metatype before addColumn can take it.
Q_DECLARE_METATYPE(std::optional<double>)

// Speeds of sound from the formula of acoustics/speedofsound.h, worked in Python:
// 20 °C, 50 %, 1013.25 hPa: 343.2779991 m/s; 25 °C: 346.2158033 m/s;
// −10 °C, 90 %, 950 hPa: 325.1931529 m/s; 0 °C, 0 %: 331.3 m/s (the formula's base).

class TestAdvancedSettingsRules : public QObject {
    Q_OBJECT
private slots:
    void presetRangeRow_data();
    void presetRangeRow();
    void rangeFromRow_data();
    void rangeFromRow();
    void themeButtons_data();
    void themeButtons();
    void speedTexts_data();
    void speedTexts();
};

// Each row gives the bounds an axis range holds and the row state expected from them when the
// row's own span is −40 to 140.
void TestAdvancedSettingsRules::presetRangeRow_data()
{
    QTest::addColumn<std::optional<double>>("min");
    QTest::addColumn<std::optional<double>>("max");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<double>("shownMin");
    QTest::addColumn<double>("shownMax");
    // An empty optional stands for a bound left automatic.
    const std::optional<double> none;
    // The SPL row spans −40 to 140 dB.
    QTest::newRow("automatic") << none << none << false << -40.0 << 140.0;
    // One bound alone does not fix the row: it reads as free and shows the whole span, so the lone
    // 20 is not shown.
    QTest::newRow("only a minimum") << std::optional<double>(20) << none << false << -40.0 << 140.0;
    QTest::newRow("only a maximum") << none << std::optional<double>(120) << false << -40.0 << 140.0;
    // Only both bounds together make the row fixed, and then they are shown in place of the span.
    QTest::newRow("fixed") << std::optional<double>(20) << std::optional<double>(120) << true << 20.0 << 120.0;
    // Bounds with the minimum above the maximum are shown as they are, 90 then 30, and are not
    // swapped or clamped.
    QTest::newRow("fixed upside down") << std::optional<double>(90) << std::optional<double>(30) << true << 90.0
                                       << 30.0;
}

void TestAdvancedSettingsRules::presetRangeRow()
{
    QFETCH(std::optional<double>, min);
    QFETCH(std::optional<double>, max);
    QFETCH(bool, fixed);
    QFETCH(double, shownMin);
    QFETCH(double, shownMax);
    AxisRange current;
    current.min = min;
    current.max = max;
    // The last two arguments are the span a free row shows, here the SPL row's −40 and 140.
    const RangeRowState row = ::presetRangeRow(current, -40, 140);
    QCOMPARE(row.fixed, fixed);
    QCOMPARE(row.minimum, shownMin);
    QCOMPARE(row.maximum, shownMax);
}

// Each row gives a range row's state and whether its shown bounds should come back as a fixed axis
// range.
void TestAdvancedSettingsRules::rangeFromRow_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<double>("shownMin");
    QTest::addColumn<double>("shownMax");
    QTest::addColumn<bool>("passed");
    QTest::newRow("fixed") << true << 20.0 << 120.0 << true;
    // The bounds go on as they are; the plots deal with a span that is not positive.
    QTest::newRow("fixed upside down") << true << 15.5 << 4.0 << true;
    // Equal bounds still count as fixed: a span of zero is passed on like any other.
    QTest::newRow("fixed empty span") << true << 5.0 << 5.0 << true;
    // A free row yields an automatic range with neither bound set, whatever numbers it shows.
    QTest::newRow("free, whatever it shows") << false << 0.0 << 80.0 << false;
}

void TestAdvancedSettingsRules::rangeFromRow()
{
    QFETCH(bool, fixed);
    QFETCH(double, shownMin);
    QFETCH(double, shownMax);
    QFETCH(bool, passed);
    // The braces build the row state in the order fixed, minimum, maximum.
    const AxisRange range = ::rangeFromRow({fixed, shownMin, shownMax});
    QCOMPARE(range.isFixed(), passed);
    QCOMPARE(range.min.has_value(), passed);
    QCOMPARE(range.max.has_value(), passed);
    // Only a fixed range has bounds to compare, and they must be the shown numbers unchanged.
    if (passed) {
        QCOMPARE(*range.min, shownMin);
        QCOMPARE(*range.max, shownMax);
    }
}

// Each row gives a button id, the mode that button selects and the button that mode maps back to.
void TestAdvancedSettingsRules::themeButtons_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("buttonOfMode");
    QTest::newRow("dark") << 0 << int(Theme::Dark) << 0;
    QTest::newRow("light") << 1 << int(Theme::Light) << 1;
    // An id of −1, no button checked, selects Dark, and Dark maps back to button 0, so the two
    // mappings are not inverses on this row.
    QTest::newRow("no button") << -1 << int(Theme::Dark) << 0;
}

void TestAdvancedSettingsRules::themeButtons()
{
    QFETCH(int, id);
    QFETCH(int, mode);
    QFETCH(int, buttonOfMode);
    // The enum is compared as an int because the test columns hold plain ints.
    QCOMPARE(int(themeModeForButton(id)), mode);
    QCOMPARE(themeButtonForMode(Theme::Mode(mode)), buttonOfMode);
}

// Each row gives air conditions, the speed worked out in Python (see the note at the top) and the
// two texts shown for it.
void TestAdvancedSettingsRules::speedTexts_data()
{
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("humidity");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("readOut");
    QTest::addColumn<QString>("message");
    // The read-out has two decimals; the message gives the temperature with one decimal, the
    // humidity as a whole number and the pressure with one decimal, so 1013.25 hPa reads 1013.3.
    QTest::newRow("defaults") << 20.0 << 50.0 << 1013.25 << 343.2779991 << "343.28 m/s"
                              << "Speed of sound updated to 343.28 m/s  (T=20.0°C, RH=50%, P=1013.3 hPa)";
    QTest::newRow("warm") << 25.0 << 50.0 << 1013.25 << 346.2158033 << "346.22 m/s"
                          << "Speed of sound updated to 346.22 m/s  (T=25.0°C, RH=50%, P=1013.3 hPa)";
    QTest::newRow("cold and damp") << -10.0 << 90.0 << 950.0 << 325.1931529 << "325.19 m/s"
                                   << "Speed of sound updated to 325.19 m/s  (T=-10.0°C, RH=90%, P=950.0 hPa)";
    // At 0 °C and 0 % humidity the formula gives its base value, 331.3, which the read-out pads to
    // 331.30.
    QTest::newRow("dry at freezing") << 0.0 << 0.0 << 1013.25 << 331.3 << "331.30 m/s"
                                     << "Speed of sound updated to 331.30 m/s  (T=0.0°C, RH=0%, P=1013.3 hPa)";
}

void TestAdvancedSettingsRules::speedTexts()
{
    QFETCH(double, temperature);
    QFETCH(double, humidity);
    QFETCH(double, pressure);
    QFETCH(double, speed);
    QFETCH(QString, readOut);
    QFETCH(QString, message);
    AirConditions air;
    air.temperatureC = temperature;
    air.relativeHumidity = humidity;
    air.pressureHPa = pressure;
    const double c = airSpeedOfSound(air);
    // The worked speeds carry ten significant digits, so the computed value is held to them within
    // a relative 1e-9.
    QCOMPARE_REL(c, speed, 1e-9);
    QCOMPARE(speedOfSoundReadOut(c), readOut);
    // The message takes the air as well as the speed, since it repeats the conditions after the
    // number.
    QCOMPARE(speedOfSoundMessage(c, air), message);
}

// The rules need no application object, so the test runs without a QApplication.
QTEST_APPLESS_MAIN(TestAdvancedSettingsRules)
#include "test_advancedsettingsrules.moc"
