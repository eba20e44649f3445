#include "plots/plots.h"

#include "core/textdirection.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

constexpr int rangeSweep = 301;

// The level of a bandpass peak when its cached peak level is missing.
constexpr double defaultBandpassPeakDb = 100;

double levelDb(double base, double value, double reference)
{
    return base + 20 * std::log10(value / reference);
}

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

std::complex<double> finiteOrZero(std::complex<double> v)
{
    return std::isfinite(v.real()) && std::isfinite(v.imag()) ? v : std::complex<double>();
}

// The responses of a model's curves at f, main curve first, from one solve of its circuit:
// 2π·f·|flow| of the radiated, cone and port flows, or the closed box's level in dB.
using Responses = std::array<double, 3>;

Responses ventedResponses(const BoxModel &m, double f)
{
    const VentedFlows flows = ventedVolumeVelocities(m, f);
    const double w = twoPi * f;
    return {finiteOrZero(w * std::abs(flows.cone - flows.port)), finiteOrZero(w * std::abs(flows.cone)),
            finiteOrZero(w * std::abs(flows.port))};
}

Responses bandpassResponses(const BoxModel &m, double f)
{
    const bool sixth = m.isBandpass6();
    const BandpassFlows flows = bandpassVolumeVelocities(m, f, sixth);
    const std::complex<double> net = finiteOrZero(sixth ? flows.frontPort - flows.rearPort : flows.frontPort);
    const double w = twoPi * f;
    return {finiteOrZero(w * std::abs(net)), finiteOrZero(w * std::abs(flows.frontPort)),
            finiteOrZero(w * std::abs(flows.rearPort))};
}

Responses closedResponses(const BoxModel &m, double f)
{
    return {closedBoxLevelDb(m, f), 0, 0};
}

} // namespace

// One curve of a model: its place in the model's responses, its pen, its legend and read-out
// lines.
struct ResponsePlot::ModelCurve {
    int response;       // index into Responses
    Qt::PenStyle style; // SolidLine: the model's main curve in its own pen; else a faint extra
    const char *legend; // an extra's legend sub-line; null: none
    const char *hover;  // the main curve: after the model's name; an extra: its line; null: none
};

// What a model draws. A level is base + 20·log10(response / reference), or for a closed box,
// whose response is a level in dB already, base + response.
struct ResponsePlot::ModelCurves {
    Responses (*responses)(const BoxModel &m, double f) = closedResponses;
    QList<ModelCurve> curves; // the main curve first
    bool ratio = true;
    double base = 0;
    double reference = 0;       // of the curves (the curve points)
    double rangeReference = 0;  // of the range sweep
    bool sampled = false;       // its responses are sampled (at the curve points and the sweep)
    bool peakReference = false; // both references are the peaks of the sampled main response
    bool drawn = false;         // has curves
    bool ranged = false;        // widens the Y range
    double floor = -HUGE_VAL;   // levels at or below it do not widen the range
    bool listed = false;        // has a legend line
    bool readOut = true;        // has read-out lines
    // The emphasised model's tuning marker and whether its pipe harmonic is marked.
    double tuning = 0;
    const char *tuningText = "Fc = %1 Hz";
    bool harmonic = false;

    double level(double response, double ref) const
    {
        if (!ratio)
            return base + response;
        return response > 0 ? levelDb(base, response, ref) : std::nan("");
    }
};

ResponsePlot::ResponsePlot(QWidget *parent) : PlotFrame(1.0, 300, parent) {}

double ResponsePlot::powerDb(const BoxModel &m) const
{
    const double p = totalPower(m);
    return p > 0 ? 10 * std::log10(p) : 0;
}

ResponsePlot::ModelCurves ResponsePlot::modelCurves(const BoxModel &m) const
{
    ModelCurves c;
    const double pdb = powerDb(m);
    if (m.isVented()) {
        c.responses = ventedResponses;
        c.curves = {{0, Qt::SolidLine, nullptr, " (total)"},
                    {1, Qt::DashLine, "Cone", "  cone"},
                    {2, Qt::DotLine, "Port", "  port"}};
        c.base = m.spl + pdb;
        c.listed = m.canModelVented() && positive(m.spl);
        if (c.listed)
            c.reference = c.rangeReference = ventedResponses(m, 1000)[0];
        c.drawn = c.ranged = c.sampled = c.reference > 0;
        c.tuning = m.fb;
        c.tuningText = "fb = %1 Hz";
        c.harmonic = true;
    } else if (m.isBandpass()) {
        c.responses = bandpassResponses;
        c.curves = {{0, Qt::SolidLine, nullptr, ""}};
        if (m.isBandpass6())
            c.curves << ModelCurve{1, Qt::DotLine, nullptr, nullptr} << ModelCurve{2, Qt::DashLine, nullptr, nullptr};
        c.base = (positive(m.bpPeak) ? m.bpPeak : defaultBandpassPeakDb) + pdb;
        c.floor = -100;
        c.listed = m.canModelBandpass() && positive(m.bpPeak);
        c.sampled = c.peakReference = m.canModelBandpass();
        c.tuning = m.fc;
    } else {
        c.ratio = false;
        c.base = m.spl + pdb;
        c.floor = -200;
        c.drawn = c.listed = c.sampled = m.canModelClosedBox();
        c.ranged = c.drawn && positive(m.spl);
        c.readOut = positive(m.spl);
        c.tuning = m.fc;
        c.curves = {{0, Qt::SolidLine, nullptr, ""}};
    }
    return c;
}

PlotFrame::ModelFigures ResponsePlot::computeModel(const BoxModel &m) const
{
    // The model's responses, solved once per frequency: at the curve points and on the sweep
    // that sets the Y range. A bandpass model's references are the peaks of its main response.
    ModelFigures out;
    ModelCurves c = modelCurves(m);
    if (!c.sampled)
        return out;
    QVector<Responses> points(curvePoints);
    for (int i = 0; i < curvePoints; ++i)
        points[i] = c.responses(m, curveFrequency(i));
    QVector<double> sweep(rangeSweep);
    for (int i = 0; i < rangeSweep; ++i)
        sweep[i] = c.responses(m, sweepFrequency(i, rangeSweep))[0];
    if (c.peakReference) {
        for (const Responses &r : points)
            c.reference = std::max(c.reference, r[0]);
        c.rangeReference = std::max(*std::max_element(sweep.cbegin(), sweep.cend()), 0.0);
        c.drawn = c.reference > 0;
        c.ranged = c.rangeReference > 0;
    }
    if (c.ranged) {
        for (double response : sweep) {
            const double level = c.level(response, c.rangeReference);
            if (!std::isfinite(level))
                continue;
            out.ranged = true;
            if (level > c.floor) {
                out.low = std::min(out.low, level);
                out.high = std::max(out.high, level);
            }
        }
    }
    if (!c.drawn)
        return out;
    out.reference = c.reference;
    for (const ModelCurve &mc : c.curves) {
        QVector<double> values(curvePoints);
        for (int i = 0; i < curvePoints; ++i)
            values[i] = c.level(points[i][size_t(mc.response)], c.reference);
        out.values << values;
    }
    out.shown =
        std::any_of(out.values.first().cbegin(), out.values.first().cend(), [](double v) { return std::isfinite(v); });
    return out;
}

void ResponsePlot::computePlot(PlotData &d) const
{
    double lowest = 1e9;
    double highest = -1e9;
    bool any = false;
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        any = any || f.ranged;
        lowest = std::min(lowest, f.low);
        highest = std::max(highest, f.high);
    }

    d.drawable = any;
    d.axis = responseAxis(lowest, highest, any, yMin, yMax);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 0.01);
    for (double v : d.yTicks)
        d.yLabels.append(QString::number(std::trunc(v) + 0.0, 'f', 0));

    QList<QList<Curve>> perModel;
    d.reference.fill(0, models.size());
    for (int idx = 0; idx < models.size(); ++idx) {
        const ModelFigures &f = figuresOf(idx);
        d.reference[idx] = f.reference;
        QList<Curve> curves;
        if (!f.shown) {
            perModel.append(curves);
            continue;
        }
        const BoxModel &m = models[idx];
        const ModelCurves c = modelCurves(m);
        const QList<ModelCurve> &described = c.curves;
        Curve extra;
        extra.model = idx;
        extra.color = modelPenColor(idx);
        extra.strongColor = extra.color;
        extra.color.setAlpha(strength(70));
        extra.strongColor.setAlpha(160);
        extra.width = 1.2;
        extra.strongWidth = 1.8;
        for (int k = 0; k < described.size() && k < f.values.size(); ++k) {
            const ModelCurve &mc = described.at(k);
            Curve curve = mc.style == Qt::SolidLine ? mainCurve(idx) : extra;
            curve.style = mc.style;
            curve.values = f.values.at(k);
            curves << curve;
        }
        perModel.append(curves);
        d.shown.append(idx);
        if (c.listed) {
            d.legend.append({idx, m.name, false, Qt::SolidLine});
            for (const ModelCurve &mc : described)
                if (mc.legend)
                    d.legend.append({idx, QString::fromUtf8(mc.legend), true, mc.style});
        }
    }
    appendModelCurves(d, perModel);
}

QString ResponsePlot::yTitle() const
{
    return QStringLiteral("SPL  (dB, %1 %2 / 1 m)")
        .arg(QString::number(power, 'g', 3), powerPerDriver ? QStringLiteral("W/driver") : QStringLiteral("W"));
}

QString ResponsePlot::emptyMessage() const
{
    // Models on the page, none of whose values give a finite curve (a driver of 1e308).
    if (!models.isEmpty())
        return models.size() == 1 ? QStringLiteral("The model's values cannot be drawn.")
                                  : QStringLiteral("The models' values cannot be drawn.");
    return QStringLiteral("Add a model to see its frequency response.");
}

QList<HoverEntry> ResponsePlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const ModelCurves c = modelCurves(m);
        if (!c.readOut)
            continue;
        const bool h = isHighlighted(idx);
        const QColor color = modelPenColor(idx);
        QColor sub = color;
        sub.setAlpha(h ? 200 : 120);
        const double ref = plotData().reference.value(idx);
        const Responses responses = c.responses(m, f);
        for (const ModelCurve &mc : c.curves) {
            if (!mc.hover)
                continue;
            const double level = c.level(responses[size_t(mc.response)], ref);
            if (!std::isfinite(level))
                continue;
            const bool main = mc.style == Qt::SolidLine;
            list.append({main ? color : sub, main && h,
                         main ? isolatedName(m.name) + QString::fromUtf8(mc.hover) : QString::fromUtf8(mc.hover),
                         valueToY(level), QStringLiteral("%1 dB").arg(level, 0, 'f', 1)});
        }
    }
    return list;
}

ResponsePlot::Markers ResponsePlot::markerPlacement(const QPaintDevice *device) const
{
    Markers out;
    const int idx = highlighted();
    if (idx < 0)
        return out;
    const BoxModel &m = models[idx];
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    const QColor base = modelPenColor(idx);
    const QColor ink = textInk(base);
    auto inBand = [](double f) { return f > 10 && f < 1000; };

    QFont font = plotFont(8);
    font.setBold(true);
    const QFontMetricsF fm(font, device);
    QList<MarkerInput> inputs;
    auto addMarker = [&](double f, int alpha, double width, Qt::PenStyle style, const QString &text, double dy,
                         double textWidth) {
        QColor c = base;
        c.setAlpha(alpha);
        out.markers.append({QPen(c, width, style), ink, text});
        inputs.append({frequencyToX(f), dy, textWidth, fm.horizontalAdvance(text) + 2});
    };
    const ModelCurves curves = modelCurves(m);
    const double tuning = curves.tuning;
    const double harmonic = curves.harmonic ? m.portHarmonic2 : 0.0;
    if (inBand(tuning))
        addMarker(tuning, 180, 1.2, Qt::DashLine, QString::fromUtf8(curves.tuningText).arg(tuning, 0, 'f', 1), 4, 100);
    if (inBand(m.f3))
        addMarker(m.f3, 140, 1.2, Qt::DashLine, QStringLiteral("f\u208B\u2083 = %1 Hz").arg(m.f3, 0, 'f', 1), 20, 100);
    if (inBand(harmonic))
        addMarker(harmonic, 110, 1, Qt::DotLine, QStringLiteral("f\u2082H = %1 Hz").arg(harmonic, 0, 'f', 1), 36, 120);

    QList<LevelInput> levelInputs;
    if (positive(m.spl)) {
        QColor c = base;
        c.setAlpha(110);
        const double ref = m.spl + powerDb(m);
        const YAxis &a = plotData().axis;
        // The labels in opaque inks that read on the plot; the lines stay faint.
        QFont small = plotFont(7);
        const QFontMetricsF smallMetrics(small, device);
        auto addLevel = [&](double value, const QPen &line, const QColor &textColor, const QString &text, bool above) {
            if (!(value >= a.min && value <= a.max))
                return;
            out.levels.append({line, textColor, text});
            levelInputs.append({valueToY(value), above, smallMetrics.horizontalAdvance(text) + 2});
        };
        addLevel(ref + 3, QPen(c, 1, Qt::DashLine), ink, QStringLiteral("+3 dB"), true);
        addLevel(ref, QPen(theme.plotAxis, 1, Qt::DashLine), textInk(theme.plotAxisText), QStringLiteral("ref"), true);
        addLevel(ref - 3, QPen(c, 1, Qt::DashLine), ink, QStringLiteral("\u22123 dB"), false);
    }
    // Clear of the legend, of each other and of every curve.
    const CurveCover cover = curveCover();
    out.layout = markerLayout(r, legendPlacement(r).bounds, inputs, levelInputs, &cover);
    return out;
}

void ResponsePlot::drawAfterLegend(QPainter &p) const
{
    const Markers markers = markerPlacement(p.device());
    const MarkerLayout &layout = markers.layout;
    p.save();
    p.setBrush(Qt::NoBrush);
    QFont font = plotFont(8);
    font.setBold(true);
    p.setFont(font);
    for (int i = 0; i < markers.markers.size(); ++i) {
        const Markers::Line &mk = markers.markers.at(i);
        p.setPen(mk.pen);
        p.drawLine(layout.markerLines.at(i));
        p.setPen(mk.textColor);
        p.drawText(layout.markerBoxes.at(i),
                   (layout.markerRightAligned.at(i) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, mk.text);
    }
    QFont small = plotFont(7);
    p.setFont(small);
    for (int i = 0; i < markers.levels.size(); ++i) {
        const Markers::Line &lv = markers.levels.at(i);
        p.setPen(lv.pen);
        p.drawLine(layout.levelLines.at(i));
        p.setPen(lv.textColor);
        p.drawText(layout.levelBoxes.at(i), Qt::AlignRight | Qt::AlignVCenter, lv.text);
    }
    p.restore();
}
