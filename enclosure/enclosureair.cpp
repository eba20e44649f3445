/*
 * Passes the air's speed of sound and the plot Y-axis ranges to the enclosure page. The ranges are
 * stored exactly as given, so plotRanges returns what was last set.
 */
#include "enclosure/enclosurewidget.h"

#include "plots/plots.h"

void EnclosureWidget::setSpeedOfSound(double c)
{
    // Not a speed of sound: keep the one in force.
    if (state.setSpeedOfSound(c))
        refresh(Changed::SpeedOfSound);
}

void EnclosureWidget::setPlotRanges(const PlotRanges &ranges)
{
    appliedPlotRanges = ranges;
    for (const PlotRow &row : plotTable) {
        // A row with no range member pointer takes no axis range.
        if (row.range.range)
            applyAxisRange(plotSlot(row.id).plot, ranges.*row.range.range);
    }
}

PlotRanges EnclosureWidget::plotRanges() const
{
    return appliedPlotRanges;
}

void EnclosureWidget::applyAxisRange(PlotFrame *plot, const AxisRange &range)
{
    if (!plot)
        return;
    if (range.isFixed())
        plot->setYRange(*range.min, *range.max);
    else
        plot->clearYRange();
}
