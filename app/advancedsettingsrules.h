#pragma once

#include "plots/plotranges.h"
#include "theme/theme.h"

#include <QList>
#include <QString>

// What the Advanced Settings dialog decides and says, without widgets: its rows, what a
// choice does and the texts built from the values.

// The air the dialog computes the speed of sound from; the members start at the defaults
// that the dialog opens with and "Reset to defaults" restores.
struct AirConditions {
    double temperatureC = 20.0;
    double relativeHumidity = 50.0;
    double pressureHPa = 1013.25;
};

// One air box: its row caption, range, single step, decimals, suffix and the value it holds.
struct AirBoxRow {
    QString label;
    double minimum;
    double maximum;
    double step;
    int decimals;
    QString suffix;
    double AirConditions::*value;
};
// Temperature, humidity and pressure, in the order of the dialog.
const QList<AirBoxRow> &airBoxRows();

// One fixed-range row: its caption, the unit of both bounds, their range and decimals, and
// the range of PlotRanges it sets.
struct PlotRangeRow {
    QString label;
    QString unit;
    double lower;
    double upper;
    int decimals;
    AxisRange PlotRanges::*range;
};
// The plots with a range setting, in the order of the plot table.
const QList<PlotRangeRow> &plotRangeRows();

// What a range row shows: its "Fixed" box and its two bounds.
struct RangeRowState {
    bool fixed = false;
    double minimum = 0.0;
    double maximum = 0.0;
};
// A row at opening: fixed with the bounds in force when both are set, otherwise free and
// spanning the row's whole range (lower to upper).
RangeRowState presetRangeRow(const AxisRange &current, double lower, double upper);
// The range a row passes on: both bounds as shown, in any order, when fixed; else empty.
AxisRange rangeFromRow(const RangeRowState &row);

// The theme button ids: 0 "Dark", 1 "Light"; any other id is dark.
Theme::Mode themeModeForButton(int id);
int themeButtonForMode(Theme::Mode mode);

// Speed of sound of the air, m/s (acoustics/speedofsound.h).
double airSpeedOfSound(const AirConditions &air);
// The read-out under the air boxes: "343.28 m/s".
QString speedOfSoundReadOut(double speedMs);
// The status message once OK applied the speed c of the air.
QString speedOfSoundMessage(double speedMs, const AirConditions &air);
