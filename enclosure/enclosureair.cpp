#include "enclosure/enclosurewidget.h"

#include "plots/plots.h"

#include <cmath>

void EnclosureWidget::setSpeedOfSound(double c)
{
    // Not a speed of sound: keep the one in force.
    if (!(c > 0) || !std::isfinite(c))
        return;
    enclosureSpeedOfSound = c;
    refresh(Changed::SpeedOfSound);
}

void EnclosureWidget::setPlotRanges(const PlotRanges &ranges)
{
    appliedPlotRanges = ranges;
    applyAxisRange(responsePlot, ranges.splRange);
    applyAxisRange(groupDelayPlot, ranges.groupDelayRange);
    applyAxisRange(voltagePlot, ranges.voltageRange);
    applyAxisRange(excursionPlot, ranges.excursionRange);
}

PlotRanges EnclosureWidget::plotRanges() const
{
    return appliedPlotRanges;
}

template <class Plot>
void EnclosureWidget::applyAxisRange(Plot *plot, const AxisRange &range)
{
    if (!plot)
        return;
    if (range.isFixed())
        plot->setYRange(*range.min, *range.max);
    else
        plot->clearYRange();
}
