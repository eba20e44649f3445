/*
 * Two PlotFrame plots that each show one value per frequency: cone excursion in mm and port air
 * velocity in m/s. computeModel fills a model's figures through valueFigures, which runs a coarse
 * sweep to find the largest value and samples the drawn curve. computePlot then gathers the shown
 * models with showValueModels, picks the axis from the largest value, sets the ticks and appends
 * one curve and one legend line per shown model. Hover entries evaluate the same model function
 * again at the cursor's frequency. The excursion plot draws each driver's limits under the curves,
 * and the velocity plot draws one fixed limit line after the labels.
 */
#include "plots/plots.h"

#include "core/textdirection.h"

#include <QPainter>

#include <cmath>

namespace {

// Number of logAxisSample frequencies that valueFigures sweeps to find a model's largest value for
// the automatic range; the drawn curve uses curvePoints samples instead.
constexpr int rangeSweep = 81;

// No driver's Xmax or Xlim reaches a metre: a larger limit (a stray value) does not stretch the
// automatic range, which would flatten every curve and fill the labels with hundreds of digits.
constexpr double plausibleLimitMm = 1000;

// Port air speed above which chuffing becomes audible (m/s).
constexpr double portVelocityLimit = 17;

// One decimal when the tick step is below 1, otherwise a whole number. With step 0.5, the value
// 2.5 reads "2.5"; with step 2, the value 3.4 reads "3".
QString wholeOrTenths(double v, double step)
{
    return QString::number(step < 1 ? v : std::round(v), 'f', step < 1 ? 1 : 0);
}

// A driver limit in mm with one decimal; a value too large for any driver in three significant
// digits, so it cannot fill the legend with hundreds of them.
QString limitText(double mm)
{
    // For example, 12.34 reads "12.3", and 12345 reads "1.23e+04".
    return mm < 1e4 ? QString::number(mm, 'f', 1) : QString::number(mm, 'g', 3);
}

// The isolated name, followed by whichever limits are positive and finite, e.g. "[Xmax 5.0 / Xlim
// 9.0 mm]". With neither limit it is the name alone.
QString excursionLegend(const BoxModel &m)
{
    QString text = isolatedName(m.name);
    const bool hasXmax = m.xmax_mm > 0 && std::isfinite(m.xmax_mm);
    const bool hasXlim = m.xlim_mm > 0 && std::isfinite(m.xlim_mm);
    if (hasXmax || hasXlim) {
        text += QStringLiteral("  [");
        if (hasXmax)
            text += QStringLiteral("Xmax %1").arg(limitText(m.xmax_mm));
        if (hasXmax && hasXlim)
            text += QStringLiteral(" / ");
        if (hasXlim)
            text += QStringLiteral("Xlim %1").arg(limitText(m.xlim_mm));
        text += QStringLiteral(" mm]");
    }
    return text;
}

} // namespace

// ---- Shared by the two plots ------------------------------------------------------------

PlotFrame::ModelFigures PlotFrame::valueFigures(const BoxModel &m, ModelTest drawable, ModelValue value) const
{
    ModelFigures out;
    // A model the plot cannot compute keeps shown false and has no values, so showValueModels
    // skips it.
    if (!(m.*drawable)())
        return out;
    out.shown = true;
    const double p = totalPower(m);
    for (int l = 0; l < rangeSweep; ++l) {
        const double v = (m.*value)(sweepFrequency(l, rangeSweep), p);
        // Non-finite values are left out of the range only; the drawn values below keep them, and
        // the plot's keep filter removes them later.
        if (std::isfinite(v))
            out.high = std::max(out.high, v);
    }
    QVector<double> values(curvePoints);
    for (int i = 0; i < curvePoints; ++i)
        values[i] = (m.*value)(curveFrequency(i), p);
    out.values = {values};
    return out;
}

double PlotFrame::showValueModels(PlotData &d) const
{
    // Starts at 1, so the value passed to the axis is never below 1, even when no model is shown
    // or every value is smaller.
    double largest = 1;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        if (!f.shown)
            continue;
        d.drawable = true;
        d.shown.append(idx);
        largest = std::max(largest, f.high);
    }
    return largest;
}

void PlotFrame::setValueTicks(PlotData &d)
{
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 1e-9);
    for (double v : d.yTicks)
        d.yLabels.append(wholeOrTenths(v, d.axis.step));
}

void PlotFrame::appendValueCurves(PlotData &d, const std::function<bool(double)> &keep,
                                  const std::function<QString(const BoxModel &)> &legendText) const
{
    // Indexed by model, so appendModelCurves appends curves in model order; a model that is not
    // shown leaves an empty list.
    QList<QList<Curve>> perModel(models.size());
    for (int idx : d.shown) {
        Curve c = mainCurve(idx);
        // Only the first value list of the figures is drawn, filtered through keptValues with the
        // plot's keep test.
        c.values = keptValues(figuresOf(idx).values.at(0), keep);
        perModel[idx] << c;
        d.legend.append({idx, legendText(models[idx]), false, Qt::SolidLine});
    }
    appendModelCurves(d, perModel);
}

QList<HoverEntry> PlotFrame::valueHoverEntries(double f, ModelValue value,
                                               const std::function<QString(const BoxModel &, double)> &text) const
{
    QList<HoverEntry> list;
    // Values are computed afresh at the hover frequency rather than read from the sampled curve. A
    // non-finite value gives no entry.
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const double v = (m.*value)(f, totalPower(m));
        if (std::isfinite(v))
            list.append({modelPenColor(idx), isHighlighted(idx), isolatedName(m.name), valueToY(v), text(m, v)});
    }
    return list;
}

// ---- ExcursionPlot -----------------------------------------------------------------------

ExcursionPlot::ExcursionPlot(QWidget *parent) : PlotFrame(1.0, 280, parent) {}

PlotFrame::ModelFigures ExcursionPlot::computeModel(const BoxModel &m) const
{
    return valueFigures(m, &BoxModel::canComputeExcursion, &BoxModel::coneExcursion);
}

void ExcursionPlot::computePlot(PlotData &d) const
{
    double largest = showValueModels(d);
    // The driver's limits always fit in the automatic range (plausible ones).
    for (int idx : d.shown) {
        // Example: curves peaking at 3 mm with Xmax 6 give largest 6, so the Xmax line fits in the
        // range; an Xlim of 5000 mm is ignored.
        for (double limit : {models[idx].xmax_mm, models[idx].xlim_mm}) {
            if (positive(limit) && limit <= plausibleLimitMm)
                largest = std::max(largest, limit);
        }
    }
    d.axis = excursionAxis(largest, yMin, yMax);
    setValueTicks(d);
    // Curve values are kept up to 1.5 times the axis top, e.g. 15 mm on a 10 mm axis. Larger or
    // non-finite values are dropped from the drawn curve.
    const double drawnMax = 1.5 * d.axis.max;
    appendValueCurves(
        d, [drawnMax](double x) { return std::isfinite(x) && x <= drawnMax; }, excursionLegend);
}

void ExcursionPlot::drawBeforeCurves(QPainter &p) const
{
    const QRectF r = plotRect();
    const YAxis &a = plotData().axis;
    p.save();
    p.setBrush(Qt::NoBrush);
    auto limit = [&](double mm, const QColor &c, Qt::PenStyle style) {
        // A limit that is not positive, or that lies outside the axis range, draws no line.
        if (!positive(mm) || mm < a.min || mm > a.max)
            return;
        const double y = valueToY(mm);
        p.setPen(QPen(c, 1.2, style));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    };
    for (int idx : plotData().shown) {
        QColor c = modelPenColor(idx);
        // On screen the line has alpha 130; on paper strength makes it opaque. Xmax is dashed and
        // Xlim is dotted.
        c.setAlpha(strength(130));
        limit(models[idx].xmax_mm, c, Qt::DashLine);
        limit(models[idx].xlim_mm, c, Qt::DotLine);
    }
    p.restore();
}

QString ExcursionPlot::yTitle() const
{
    return QStringLiteral("Cone Displacement  (mm peak)");
}

QString ExcursionPlot::emptyMessage() const
{
    if (models.isEmpty())
        return QStringLiteral("Add a model to see cone excursion.");
    return QStringLiteral("Set R\u2091, BL, mms, Qms, and Fc to see cone excursion.");
}

QList<HoverEntry> ExcursionPlot::hoverEntries(double f) const
{
    return valueHoverEntries(f, &BoxModel::coneExcursion, [](const BoxModel &m, double x) {
        QString text = QStringLiteral("%1 mm").arg(x, 0, 'f', 2);
        // A percentage is shown only for a positive excursion and a positive limit. For example,
        // 4.5 mm with Xmax 6 reads "4.50 mm  (75% Xmax)".
        if (positive(m.xmax_mm) && x > 0)
            text += QStringLiteral("  (%1% Xmax)").arg(x / m.xmax_mm * 100, 0, 'f', 0);
        if (positive(m.xlim_mm) && x > 0)
            text += QStringLiteral("  (%1% Xlim)").arg(x / m.xlim_mm * 100, 0, 'f', 0);
        return text;
    });
}

// ---- PortVelocityPlot --------------------------------------------------------------------

PortVelocityPlot::PortVelocityPlot(QWidget *parent) : PlotFrame(100.0, 280, parent) {}

PlotFrame::ModelFigures PortVelocityPlot::computeModel(const BoxModel &m) const
{
    return valueFigures(m, &BoxModel::canComputePortVelocity, &BoxModel::portVelocity);
}

void PortVelocityPlot::computePlot(PlotData &d) const
{
    const double largest = showValueModels(d);
    // Unlike the excursion plot, the axis gets no yMin or yMax here, and the legend shows the raw
    // model name.
    d.axis = portVelocityAxis(largest);
    setValueTicks(d);
    appendValueCurves(
        d, [](double v) { return std::isfinite(v); }, [](const BoxModel &m) { return m.name; });
}

void PortVelocityPlot::drawAfterLabels(QPainter &p) const
{
    const YAxis &a = plotData().axis;
    // The line is drawn only when 17 m/s lies within the axis range. Its label sits in a 12 px box
    // just above the line.
    if (!(a.min <= portVelocityLimit && portVelocityLimit <= a.max))
        return;
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    const double y = valueToY(portVelocityLimit);
    p.save();
    p.setPen(QPen(theme.error, 1, Qt::DashLine));
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    QFont font = plotFont(7);
    p.setFont(font);
    p.setPen(theme.error);
    p.drawText(QRectF(r.left() + 4, y - 13, 80, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("17 m/s limit"));
    p.restore();
}

QString PortVelocityPlot::yTitle() const
{
    return QStringLiteral("Port Air Velocity  (m/s peak)");
}

QString PortVelocityPlot::emptyMessage() const
{
    if (models.isEmpty())
        return QStringLiteral("Add a vented model to see port velocity.");
    return QStringLiteral("Select a vented enclosure to see port velocity.");
}

QList<HoverEntry> PortVelocityPlot::hoverEntries(double f) const
{
    return valueHoverEntries(f, &BoxModel::portVelocity,
                             [](const BoxModel &, double v) { return QStringLiteral("%1 m/s").arg(v, 0, 'f', 2); });
}
