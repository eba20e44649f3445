#pragma once

#include <optional>

// A fixed Y-axis range of one plot: fixed only when both bounds are set (no order check);
// otherwise the plot scales automatically.
struct AxisRange {
    std::optional<double> min;
    std::optional<double> max;

    bool isFixed() const { return min.has_value() && max.has_value(); }
};

// The fixed Y-axis ranges of the four ranged plots of the enclosure page.
struct PlotRanges {
    AxisRange splRange;        // dB, response plot
    AxisRange groupDelayRange; // ms, group delay plot
    AxisRange voltageRange;    // V, voltage axis of the voltage plot
    AxisRange excursionRange;  // mm, excursion plot
};
