/*
 * Plots the amplifier voltage each model needs for its drive power, V = sqrt(P·Z), against
 * frequency, with the matching current sqrt(P/Z) as a dashed curve on a right-hand axis.
 * computeModel turns each model's impedance into both curves and their peaks. computePlot merges
 * the peaks of the shown models into the two axes, leaves out values far above them and hands the
 * curves to appendModelCurves. drawSecondaryAxis labels the current axis in the margin that
 * plotRect keeps free, and hoverEntries recomputes voltage, current and impedance at the pointer
 * for the models computePlot listed as shown.
 */
#include "plots/plots.h"

#include "core/textdirection.h"

#include <QPainter>

#include <cmath>

namespace {

// Number of frequencies in the coarse sweep that only feeds the peaks; the drawn curves use
// curvePoints.
constexpr int rangeSweep = 61;
// Pixels kept free right of the plot for the current labels (4 px gap plus 46 px boxes) and the
// rotated current title.
constexpr double voltageMarginRight = 54;

} // namespace

VoltagePlot::VoltagePlot(QWidget *parent) : PlotFrame(1.0, 280, parent) {}

// Separate wiring gives each driver its own amplifier channel; the plot shows one channel.
double VoltagePlot::drivePower(const BoxModel &m) const
{
    const double p = totalPower(m);
    // With 4 drivers and 100 W in total, separate wiring gives 25 W per channel; the max with 1
    // keeps a zero driver count from dividing by zero.
    return m.wiringMode == 2 ? p / std::max(1, m.numDrivers) : p;
}

QRectF VoltagePlot::plotRect() const
{
    const QRectF r = PlotFrame::plotRect();
    // Left, top and height follow the base rectangle; only the right edge moves in to leave
    // voltageMarginRight free.
    return QRectF(r.left(), r.top(), canvasSize().width() - r.left() - voltageMarginRight, r.height());
}

bool VoltagePlot::legendAtLeft() const
{
    return true;
}

double VoltagePlot::secondaryToY(double value) const
{
    const QRectF r = plotRect();
    const YAxis &a = plotData().secondary;
    // The formula assumes the current axis starts at zero: with a.max of 2 A, 0.5 A lands three
    // quarters of the height below the top.
    return r.top() + r.height() * (a.max - value) / a.max;
}

PlotFrame::ModelFigures VoltagePlot::computeModel(const BoxModel &m) const
{
    ModelFigures out;
    // Figures stay as default-constructed, and shown is never set, so computePlot skips the model.
    if (!m.canComputeImpedance())
        return out;
    out.shown = true;
    const double p = drivePower(m);
    for (int l = 0; l < rangeSweep; ++l) {
        const double z = m.impedance(sweepFrequency(l, rangeSweep));
        // A frequency whose impedance is not positive adds nothing to the peaks.
        if (!positive(z))
            continue;
        // From P = V²/Z: 100 W into 8 Ω needs 28.28 V and draws 3.54 A.
        const double v = std::sqrt(p * z);
        const double i = std::sqrt(p / z);
        if (std::isfinite(v))
            out.high = std::max(out.high, v);
        if (std::isfinite(i))
            out.secondaryHigh = std::max(out.secondaryHigh, i);
    }
    // Points without a positive impedance stay NaN in both curves.
    QVector<double> voltage(curvePoints, std::nan(""));
    QVector<double> current(curvePoints, std::nan(""));
    // The range holds the drawn curves too: a narrow impedance peak falls between the sweep's
    // frequencies.
    for (int i = 0; i < curvePoints; ++i) {
        const double z = m.impedance(curveFrequency(i));
        if (!positive(z))
            continue;
        voltage[i] = std::sqrt(p * z);
        current[i] = std::sqrt(p / z);
        if (std::isfinite(voltage[i]))
            out.high = std::max(out.high, voltage[i]);
        if (std::isfinite(current[i]))
            out.secondaryHigh = std::max(out.secondaryHigh, current[i]);
    }
    // Voltage at position 0 and current at 1; computePlot reads them by these positions.
    out.values = {voltage, current};
    return out;
}

void VoltagePlot::computePlot(PlotData &d) const
{
    // Floors of 5 V and 0.5 A give the axes some extent even when no model is shown.
    double vMax = 5;
    double iMax = 0.5;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        if (!f.shown)
            continue;
        d.drawable = true;
        d.shown.append(idx);
        vMax = std::max(vMax, f.high);
        iMax = std::max(iMax, f.secondaryHigh);
    }

    d.axis = voltageAxis(vMax, yMin, yMax);
    d.secondary = currentAxis(iMax);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 0.01);
    for (double v : d.yTicks)
        d.yLabels.append(QString::number(std::trunc(v) + 0.0, 'f', 0));

    // Values far above the axis are not drawn.
    const double voltageTop = 1.5 * d.axis.max;
    // With a voltage axis topping at 40 V, values up to 60 V are kept.
    const double currentTop = 1.5 * d.secondary.max;
    QList<QList<Curve>> perModel;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        QList<Curve> curves;
        if (f.shown) {
            Curve voltage = mainCurve(idx);
            // The current curve takes the voltage curve's colour and settings, then moves to the
            // secondary axis as a thinner dashed line.
            Curve current = voltage;
            current.axis = Axis::Secondary;
            current.width = 1.2;
            current.strongWidth = 2.0;
            current.style = Qt::DashLine;
            voltage.values = keptValues(f.values.at(0), [voltageTop](double v) { return v <= voltageTop; });
            current.values = keptValues(f.values.at(1), [currentTop](double a) { return a <= currentTop; });
            curves << voltage << current;
            // One legend entry per model stands for both of its curves.
            d.legend.append({idx, models[idx].name, false, Qt::SolidLine});
        }
        // Hidden models get an empty list too, so the position in perModel matches the model
        // index.
        perModel.append(curves);
    }
    appendModelCurves(d, perModel);
}

QString VoltagePlot::yTitle() const
{
    return QStringLiteral("Voltage  (V RMS)");
}

QString VoltagePlot::emptyMessage() const
{
    if (models.isEmpty())
        return QStringLiteral("Add a model to see voltage demand.");
    return QStringLiteral("Set R\u2091, BL, mms, and Qms to see voltage demand.");
}

void VoltagePlot::drawSecondaryAxis(QPainter &p) const
{
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    const YAxis &a = plotData().secondary;
    p.save();
    p.setPen(theme.plotAxisText);
    // Ticks from 0 to a.max in steps of a.step, each label vertically centred on its grid value.
    for (double i : gridValues(0, a.max, a.step, 1e-6)) {
        const double y = secondaryToY(i);
        p.drawText(QRectF(r.right() + 4, y - 8, 46, 16), Qt::AlignLeft | Qt::AlignVCenter, formatCurrentTick(i));
    }
    p.setPen(theme.plotText);
    p.save();
    // The title turns -90° about a point 12 px from the canvas's right edge, at the plot's
    // vertical centre.
    p.translate(canvasSize().width() - 12, r.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-r.height() / 2, -14, r.height(), 28), Qt::AlignCenter, QStringLiteral("Current  (A RMS)"));
    p.restore();
    p.setPen(QPen(theme.plotText, 1.5));
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

QList<HoverEntry> VoltagePlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    // Only models computePlot marked as shown, evaluated exactly at the hover frequency rather
    // than from the stored curve.
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const double z = m.impedance(f);
        if (!positive(z))
            continue;
        const double p = drivePower(m);
        const double v = std::sqrt(p * z);
        const double i = std::sqrt(p / z);
        // One decimal below 10 Ω, whole ohms above: 6.43 reads "6.4", 12.6 reads "13".
        const QString ohms = z < 10 ? QString::number(z, 'f', 1) : QString::number(std::round(z), 'f', 0);
        list.append({modelPenColor(idx), isHighlighted(idx), isolatedName(m.name), valueToY(v),
                     QStringLiteral("%1 V  |  %2 A  |  %3 \u03A9")
                         .arg(QString::number(v, 'f', 2), QString::number(i, 'f', 2), ohms)});
    }
    return list;
}
