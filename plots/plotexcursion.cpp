#include "plots/plots.h"

#include "theme/theme.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int rangeSweep = 81;

// Port air speed above which chuffing becomes audible (m/s).
constexpr double portVelocityLimit = 17;

QString wholeOrTenths(double v, double step) { return QString::number(step < 1 ? v : std::round(v), 'f', step < 1 ? 1 : 0); }

} // namespace

// ---- ExcursionPlot -----------------------------------------------------------------------

ExcursionPlot::ExcursionPlot(QWidget *parent) : PlotFrame(1.0, 280, parent) {}

int ExcursionPlot::legendLeft(const QRectF &r) const { return int(r.right()) - 185; }

int ExcursionPlot::legendTextWidth() const { return 200; }

void ExcursionPlot::computePlot(PlotData &d) const
{
    double largest = 1;
    for (int idx = 0; idx < models.size(); ++idx) {
        const BoxModel &m = models[idx];
        if (!m.canComputeExcursion())
            continue;
        d.drawable = true;
        d.shown.append(idx);
        const double p = totalPower(m);
        for (int l = 0; l < rangeSweep; ++l) {
            const double x = m.coneExcursion(sweepFrequency(l, rangeSweep), p);
            if (std::isfinite(x))
                largest = std::max(largest, x);
        }
        // The driver's limits always fit in the automatic range.
        if (positive(m.xmax_mm))
            largest = std::max(largest, m.xmax_mm);
        if (positive(m.xlim_mm))
            largest = std::max(largest, m.xlim_mm);
    }

    d.axis = excursionAxis(largest, yMin, yMax);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 1e-9);
    for (double v : d.yTicks)
        d.yLabels.append(wholeOrTenths(v, d.axis.step));

    QList<QList<Curve>> perModel;
    for (int idx = 0; idx < models.size(); ++idx) {
        const BoxModel &m = models[idx];
        QList<Curve> curves;
        if (m.canComputeExcursion()) {
            const double p = totalPower(m);
            Curve c = mainCurve(idx);
            c.values.resize(curvePoints);
            for (int i = 0; i < curvePoints; ++i) {
                const double x = m.coneExcursion(curveFrequency(i), p);
                c.values[i] = (std::isfinite(x) && x <= 1.5 * d.axis.max) ? x : std::nan("");
            }
            curves << c;

            QString text = m.name;
            const bool hasXmax = positive(m.xmax_mm);
            const bool hasXlim = positive(m.xlim_mm);
            if (hasXmax || hasXlim) {
                text += QStringLiteral("  [");
                if (hasXmax)
                    text += QStringLiteral("Xmax %1").arg(m.xmax_mm, 0, 'f', 1);
                if (hasXmax && hasXlim)
                    text += QStringLiteral(" / ");
                if (hasXlim)
                    text += QStringLiteral("Xlim %1").arg(m.xlim_mm, 0, 'f', 1);
                text += QStringLiteral(" mm]");
            }
            d.legend.append({idx, text, false, Qt::SolidLine});
        }
        perModel.append(curves);
    }
    appendModelCurves(d, perModel);
}

void ExcursionPlot::drawBeforeCurves(QPainter &p) const
{
    const QRectF r = plotRect();
    const YAxis &a = plotData().axis;
    p.save();
    p.setBrush(Qt::NoBrush);
    auto limit = [&](double mm, const QColor &c, Qt::PenStyle style) {
        if (!positive(mm) || mm < a.min || mm > a.max)
            return;
        const double y = valueToY(mm);
        p.setPen(QPen(c, 1.2, style));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    };
    for (int idx : plotData().shown) {
        QColor c = modelPenColor(idx);
        c.setAlpha(130);
        limit(models[idx].xmax_mm, c, Qt::DashLine);
        limit(models[idx].xlim_mm, c, Qt::DotLine);
    }
    p.restore();
}

QString ExcursionPlot::yTitle() const { return QStringLiteral("Cone Displacement  (mm peak)"); }

QString ExcursionPlot::emptyMessage() const
{
    return QStringLiteral("Set R\u2091, BL, mms, Qms, and Fc to see cone excursion.");
}

QList<HoverEntry> ExcursionPlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const double x = m.coneExcursion(f, totalPower(m));
        if (!std::isfinite(x))
            continue;
        QString text = QStringLiteral("%1 mm").arg(x, 0, 'f', 2);
        if (positive(m.xmax_mm) && x > 0)
            text += QStringLiteral("  (%1% Xmax)").arg(x / m.xmax_mm * 100, 0, 'f', 0);
        if (positive(m.xlim_mm) && x > 0)
            text += QStringLiteral("  (%1% Xlim)").arg(x / m.xlim_mm * 100, 0, 'f', 0);
        list.append({modelPenColor(idx), isHighlighted(idx), m.name, valueToY(x), text});
    }
    return list;
}

// ---- PortVelocityPlot --------------------------------------------------------------------

PortVelocityPlot::PortVelocityPlot(QWidget *parent) : PlotFrame(100.0, 280, parent) {}

void PortVelocityPlot::computePlot(PlotData &d) const
{
    double largest = 1;
    for (int idx = 0; idx < models.size(); ++idx) {
        const BoxModel &m = models[idx];
        if (!m.canComputePortVelocity())
            continue;
        d.drawable = true;
        d.shown.append(idx);
        const double p = totalPower(m);
        for (int l = 0; l < rangeSweep; ++l) {
            const double v = m.portVelocity(sweepFrequency(l, rangeSweep), p);
            if (std::isfinite(v))
                largest = std::max(largest, v);
        }
    }

    d.axis = portVelocityAxis(largest);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 1e-9);
    for (double v : d.yTicks)
        d.yLabels.append(wholeOrTenths(v, d.axis.step));

    QList<QList<Curve>> perModel;
    for (int idx = 0; idx < models.size(); ++idx) {
        const BoxModel &m = models[idx];
        QList<Curve> curves;
        if (m.canComputePortVelocity()) {
            const double p = totalPower(m);
            Curve c = mainCurve(idx);
            c.values.resize(curvePoints);
            for (int i = 0; i < curvePoints; ++i) {
                const double v = m.portVelocity(curveFrequency(i), p);
                c.values[i] = std::isfinite(v) ? v : std::nan("");
            }
            curves << c;
            d.legend.append({idx, m.name, false, Qt::SolidLine});
        }
        perModel.append(curves);
    }
    appendModelCurves(d, perModel);
}

void PortVelocityPlot::drawAfterLabels(QPainter &p) const
{
    const YAxis &a = plotData().axis;
    if (!(a.min <= portVelocityLimit && portVelocityLimit <= a.max))
        return;
    const Theme *theme = Theme::instance();
    const QRectF r = plotRect();
    const double y = valueToY(portVelocityLimit);
    p.save();
    p.setPen(QPen(theme->error(), 1, Qt::DashLine));
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    QFont font;
    font.setPointSize(7);
    p.setFont(font);
    p.setPen(theme->error());
    p.drawText(QRectF(r.left() + 4, y - 13, 80, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("17 m/s limit"));
    p.restore();
}

QString PortVelocityPlot::yTitle() const { return QStringLiteral("Port Air Velocity  (m/s peak)"); }

QString PortVelocityPlot::emptyMessage() const { return QStringLiteral("Select a vented enclosure to see port velocity."); }

QList<HoverEntry> PortVelocityPlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const double v = m.portVelocity(f, totalPower(m));
        if (std::isfinite(v))
            list.append({modelPenColor(idx), isHighlighted(idx), m.name, valueToY(v),
                         QStringLiteral("%1 m/s").arg(v, 0, 'f', 2)});
    }
    return list;
}
