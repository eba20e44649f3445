#pragma once

// The one table of the plots: the enclosure page builds its plot tabs, APPLIED POWER rows,
// feeds and switches from it, Advanced Settings its Y-range rows, and the PDF report its plot
// headings and images. Widget-free; plots/plotfactory.h makes the widget of a row.

#include "plots/plotranges.h"

#include <cstddef>

// The plots in the order of the page's tabs and the report's sections; row i of plotTable
// describes the plot of value i.
enum class PlotId { Response, GroupDelay, Voltage, Excursion, PortVelocity };
inline constexpr int plotCount = 5;

// The fixed Y range a plot takes from Advanced Settings.
struct PlotRangeSetting {
    AxisRange PlotRanges::*range; // the plot's range; null: the plot always scales itself
    const char *caption;          // row caption of the dialog
    const char *unit;             // unit of its two bounds
    double lowest;                // range of the bound boxes
    double highest;
    int decimals;
};

struct PlotRow {
    PlotId id;
    const char *tabText;     // tab of the enclosure page
    const char *reportTitle; // heading of the report section
    const char *key;         // report image "plot://" + key
    bool followsPower;       // has an APPLIED POWER row with "Per Driver" / "Total"
    PlotRangeSetting range;
};

inline constexpr PlotRow plotTable[plotCount] = {
    {PlotId::Response, "SPL", "SPL Response", "spl", true, {&PlotRanges::splRange, "SPL Response:", "dB", -40, 140, 0}},
    {PlotId::GroupDelay,
     "GROUP DELAY",
     "Group Delay",
     "gd",
     false,
     {&PlotRanges::groupDelayRange, "Group Delay:", "ms", 0, 500, 0}},
    {PlotId::Voltage, "POWER", "Voltage Demand", "volt", true, {&PlotRanges::voltageRange, "Voltage:", "V", 0, 500, 0}},
    {PlotId::Excursion,
     "EXCURSION",
     "Cone Excursion",
     "exc",
     true,
     {&PlotRanges::excursionRange, "Excursion:", "mm", 0, 200, 1}},
    {PlotId::PortVelocity, "PORT V", "Port Velocity", "pv", true, {nullptr, nullptr, nullptr, 0, 0, 0}},
};

// Row i describes plot i; a range row has its texts and bounds that are in order.
inline constexpr bool plotTableIsConsistent()
{
    for (int i = 0; i < plotCount; ++i) {
        const PlotRow &row = plotTable[i];
        if (int(row.id) != i || !row.tabText || !row.reportTitle || !row.key)
            return false;
        if (row.range.range && (!row.range.caption || !row.range.unit || !(row.range.lowest < row.range.highest)))
            return false;
    }
    return true;
}
static_assert(plotTableIsConsistent());

inline constexpr const PlotRow &plotRow(PlotId id)
{
    return plotTable[std::size_t(id)];
}

// Position of the plot's tab on the enclosure page.
inline constexpr int plotTab(PlotId id)
{
    return int(id);
}
