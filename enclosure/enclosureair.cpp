#include "enclosure/enclosurewidget.h"

void EnclosureWidget::setSpeedOfSound(double) {}
void EnclosureWidget::setPlotRanges(const PlotRanges &) {}
PlotRanges EnclosureWidget::plotRanges() const
{
    return appliedPlotRanges;
}

template <class Plot>
void EnclosureWidget::applyAxisRange(Plot *, const AxisRange &)
{
}
