/*
 * Holds the dialog's row tables and the pure conversions behind its widgets. airBoxRows and
 * plotRangeRows build their static lists once, on first call, and return the same list on every
 * later call, so index order stays stable for the dialog. presetRangeRow and rangeFromRow turn an
 * AxisRange into a row's state and back again. The remaining functions map theme ids and format
 * speed-of-sound text.
 */
#include "app/advancedsettingsrules.h"

#include "acoustics/speedofsound.h"
#include "plots/plottable.h"

const QList<AirBoxRow> &airBoxRows()
{
    // Each entry holds the caption, minimum, maximum, step, decimals, suffix and member pointer;
    // for example, temperature runs from -40 to 60 in steps of 0.5 with one decimal.
    static const QList<AirBoxRow> rows = {
        {QStringLiteral("Temperature:"), -40, 60, 0.5, 1, QStringLiteral(" \u00B0C"), &AirConditions::temperatureC},
        {QStringLiteral("Relative humidity:"), 0, 100, 1, 0, QStringLiteral(" %"), &AirConditions::relativeHumidity},
        {QStringLiteral("Air pressure:"), 800, 1100, 1, 2, QStringLiteral(" hPa"), &AirConditions::pressureHPa},
    };
    return rows;
}

const QList<PlotRangeRow> &plotRangeRows()
{
    // One row per plot with a range setting, in the order of the plot table.
    static const QList<PlotRangeRow> rows = [] {
        QList<PlotRangeRow> list;
        for (const PlotRow &plot : plotTable) {
            const PlotRangeSetting &r = plot.range;
            if (r.range)
                list.append({QString::fromUtf8(r.caption), QString::fromUtf8(r.unit), r.lowest, r.highest, r.decimals,
                             r.range});
        }
        return list;
    }();
    return rows;
}

RangeRowState presetRangeRow(const AxisRange &current, double lower, double upper)
{
    // For example, a fixed range of 40 to 100 gives {true, 40, 100}.
    if (current.isFixed())
        return {true, *current.min, *current.max};
    return {false, lower, upper};
}

AxisRange rangeFromRow(const RangeRowState &row)
{
    AxisRange range;
    if (row.fixed) {
        range.min = row.minimum;
        range.max = row.maximum;
    }
    return range;
}

Theme::Mode themeModeForButton(int id)
{
    // The two mappings round-trip: Light gives id 1, which maps back to Light, and Dark gives 0,
    // which maps back to Dark.
    return id == 1 ? Theme::Light : Theme::Dark;
}

int themeButtonForMode(Theme::Mode mode)
{
    return mode == Theme::Light ? 1 : 0;
}

double airSpeedOfSound(const AirConditions &air)
{
    // The arguments are positional: temperature, then humidity, then pressure.
    return speedOfSound(air.temperatureC, air.relativeHumidity, air.pressureHPa);
}

QString speedOfSoundReadOut(double speedMs)
{
    // Width 0 adds no padding, and 'f' with 2 gives fixed decimals, so 331.456 reads "331.46 m/s".
    return QStringLiteral("%1 m/s").arg(speedMs, 0, 'f', 2);
}

QString speedOfSoundMessage(double speedMs, const AirConditions &air)
{
    // Each arg call fills the lowest remaining marker, %1 to %4; the "%" after %3 is followed by a
    // comma, so it stays a literal percent sign.
    return QStringLiteral("Speed of sound updated to %1 m/s  (T=%2\u00B0C, RH=%3%, P=%4 hPa)")
        .arg(speedMs, 0, 'f', 2)
        .arg(air.temperatureC, 0, 'f', 1)
        .arg(air.relativeHumidity, 0, 'f', 0)
        .arg(air.pressureHPa, 0, 'f', 1);
}
