/*
 * Maps each PlotId to a function that creates that plot's widget with new; makePlot indexes the
 * maker table by the id's value. Two static_asserts check at compile time that the table has
 * plotCount rows and that it lists the ids in plotTable's order, so each index reaches the maker
 * for that id.
 */
#include "plots/plotfactory.h"

#include "plots/plots.h"

#include <iterator>

namespace {

template <class Plot>
PlotFrame *make()
{
    return new Plot;
}

struct PlotMaker {
    PlotId id;
    PlotFrame *(*make)();
};

// One maker per row of plotTable, in its order.
constexpr PlotMaker plotMakers[] = {
    {PlotId::Response, &make<ResponsePlot>},         {PlotId::GroupDelay, &make<GroupDelayPlot>},
    {PlotId::Voltage, &make<VoltagePlot>},           {PlotId::Excursion, &make<ExcursionPlot>},
    {PlotId::PortVelocity, &make<PortVelocityPlot>},
};
static_assert(std::size(plotMakers) == plotCount);

constexpr bool makersInTableOrder()
{
    for (int i = 0; i < plotCount; ++i) {
        if (plotMakers[i].id != plotTable[i].id)
            return false;
    }
    return true;
}
static_assert(makersInTableOrder());

} // namespace

PlotFrame *makePlot(PlotId id)
{
    // The id's value must be below plotCount, since it is used directly as the row index.
    return plotMakers[std::size_t(id)].make();
}
