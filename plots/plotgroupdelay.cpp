#include "plots/plots.h"

#include "core/textdirection.h"

#include <cmath>

namespace {

constexpr int rangeSweep = 201;

// What a model's type gives the plot: whether its delay can be computed, the delay (ms), and
// whether it is a closed box, whose delay at 0 Hz is known in closed form.
struct TypeDelay {
    bool computable;
    double (*delay)(const BoxModel &m, double f);
    bool closedBox;
};

TypeDelay typeDelay(const BoxModel &m)
{
    if (m.isVented())
        return {m.canModelVented(), ventedGroupDelay, false};
    if (m.isBandpass())
        return {m.canModelBandpass(), bandpassGroupDelay, false};
    return {m.canModelClosedBox(), closedBoxGroupDelay, true};
}

} // namespace

GroupDelayPlot::GroupDelayPlot(QWidget *parent) : PlotFrame(1.0, 280, parent) {}

bool GroupDelayPlot::hasDelay(const BoxModel &m) const
{
    return typeDelay(m).computable;
}

double GroupDelayPlot::delay(const BoxModel &m, double f) const
{
    const TypeDelay t = typeDelay(m);
    return t.computable ? t.delay(m, f) : std::nan("");
}

PlotFrame::ModelFigures GroupDelayPlot::computeModel(const BoxModel &m) const
{
    ModelFigures out;
    if (!hasDelay(m))
        return out;
    out.shown = true;
    // A closed box's delay at 0 Hz, and the curve's own maximum: above Qtc 0.577 the delay
    // peaks near fc, higher than at 0 Hz.
    if (typeDelay(m).closedBox)
        out.high = std::max(out.high, 1000 / (m.fc * 6.283185307179586 * m.qtc));
    for (int l = 0; l < rangeSweep; ++l) {
        const double t = delay(m, sweepFrequency(l, rangeSweep));
        if (std::isfinite(t) && t > 0)
            out.high = std::max(out.high, t);
    }
    QVector<double> values(curvePoints);
    for (int i = 0; i < curvePoints; ++i)
        values[i] = delay(m, curveFrequency(i));
    out.values = {values};
    return out;
}

void GroupDelayPlot::computePlot(PlotData &d) const
{
    double largest = 10;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        if (!f.shown)
            continue;
        d.drawable = true;
        d.shown.append(idx);
        largest = std::max(largest, f.high);
    }

    d.axis = groupDelayAxis(largest, yMin, yMax);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 0.01);
    for (double v : d.yTicks)
        d.yLabels.append(QString::number(v, 'f', d.axis.step < 1 ? 1 : 0));

    const double top = 2 * d.axis.max;
    QList<QList<Curve>> perModel;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        QList<Curve> curves;
        if (f.shown) {
            Curve c = mainCurve(idx);
            c.values = keptValues(f.values.at(0), [top](double t) { return t >= 0 && t <= top; });
            curves << c;
            d.legend.append({idx, models[idx].name, false, Qt::SolidLine});
        }
        perModel.append(curves);
    }
    appendModelCurves(d, perModel);
}

QString GroupDelayPlot::yTitle() const
{
    return QStringLiteral("Group Delay  (ms)");
}

QString GroupDelayPlot::emptyMessage() const
{
    // Models on the page, none of whose values give a finite curve (a driver of 1e308).
    if (!models.isEmpty())
        return models.size() == 1 ? QStringLiteral("The model's values cannot be drawn.")
                                  : QStringLiteral("The models' values cannot be drawn.");
    return QStringLiteral("Add a model to see group delay.");
}

QList<HoverEntry> GroupDelayPlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    for (int idx : plotData().shown) {
        const double t = delay(models[idx], f);
        if (std::isfinite(t) && t >= 0)
            list.append({modelPenColor(idx), isHighlighted(idx), isolatedName(models[idx].name), valueToY(t),
                         QStringLiteral("%1 ms").arg(t, 0, 'f', 2)});
    }
    return list;
}
