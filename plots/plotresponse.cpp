#include "plots/plots.h"

#include "core/textdirection.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int rangeSweep = 301;

// The level of a bandpass peak when its cached peak level is missing.
constexpr double defaultBandpassPeakDb = 100;

double levelDb(double base, double value, double reference)
{
    return base + 20 * std::log10(value / reference);
}

} // namespace

ResponsePlot::ResponsePlot(QWidget *parent) : PlotFrame(1.0, 300, parent) {}

double ResponsePlot::powerDb(const BoxModel &m) const
{
    const double p = totalPower(m);
    return p > 0 ? 10 * std::log10(p) : 0;
}

double ResponsePlot::bandpassBase(const BoxModel &m) const
{
    return (positive(m.bpPeak) ? m.bpPeak : defaultBandpassPeakDb) + powerDb(m);
}

double ResponsePlot::bandpassCurvePeak(const BoxModel &m) const
{
    double peak = 0;
    for (int i = 0; i < curvePoints; ++i)
        peak = std::max(peak, bandpassResponse(m, curveFrequency(i)));
    return peak;
}

bool ResponsePlot::listed(const BoxModel &m) const
{
    if (m.isVented())
        return m.canModelVented() && positive(m.spl);
    if (m.isBandpass())
        return m.canModelBandpass() && positive(m.bpPeak);
    return m.canModelClosedBox();
}

void ResponsePlot::computePlot(PlotData &d) const
{
    double lowest = 1e9;
    double highest = -1e9;
    bool any = false;
    auto widen = [&](double level) {
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    };

    for (const BoxModel &m : models) {
        const double pdb = powerDb(m);
        bool found = false;
        if (m.isVented()) {
            if (!m.canModelVented() || !positive(m.spl))
                continue;
            const double ref = ventedResponse(m, 1000);
            if (!(ref > 0))
                continue;
            for (int i = 0; i < rangeSweep; ++i) {
                const double r = ventedResponse(m, sweepFrequency(i, rangeSweep));
                if (r > 0) {
                    const double level = levelDb(m.spl + pdb, r, ref);
                    if (std::isfinite(level)) {
                        widen(level);
                        found = true;
                    }
                }
            }
        } else if (m.isBandpass()) {
            if (!m.canModelBandpass())
                continue;
            double peak = 0;
            for (int i = 0; i < rangeSweep; ++i)
                peak = std::max(peak, bandpassResponse(m, sweepFrequency(i, rangeSweep)));
            if (!(peak > 0))
                continue;
            const double base = bandpassBase(m);
            for (int i = 0; i < rangeSweep; ++i) {
                const double r = bandpassResponse(m, sweepFrequency(i, rangeSweep));
                if (r > 0) {
                    const double level = levelDb(base, r, peak);
                    if (std::isfinite(level)) {
                        found = true;
                        if (level > -100)
                            widen(level);
                    }
                }
            }
        } else {
            if (!m.canModelClosedBox() || !positive(m.spl))
                continue;
            for (int i = 0; i < rangeSweep; ++i) {
                const double level = m.spl + pdb + closedBoxLevelDb(m, sweepFrequency(i, rangeSweep));
                if (std::isfinite(level)) {
                    found = true;
                    if (level > -200)
                        widen(level);
                }
            }
        }
        any = any || found;
    }

    d.drawable = any;
    d.axis = responseAxis(lowest, highest, any, yMin, yMax);
    d.yTicks = gridValues(d.axis.min, d.axis.max, d.axis.step, 0.01);
    for (double v : d.yTicks)
        d.yLabels.append(QString::number(std::trunc(v) + 0.0, 'f', 0));

    QList<QList<Curve>> perModel;
    d.reference.fill(0, models.size());
    for (int idx = 0; idx < models.size(); ++idx) {
        const BoxModel &m = models[idx];
        const double pdb = powerDb(m);
        QList<Curve> curves;
        Curve extra;
        extra.model = idx;
        extra.color = modelPenColor(idx);
        extra.strongColor = extra.color;
        extra.color.setAlpha(strength(70));
        extra.strongColor.setAlpha(160);
        extra.width = 1.2;
        extra.strongWidth = 1.8;

        auto sample = [&](Curve c, double base, double reference, auto response) {
            c.values.resize(curvePoints);
            for (int i = 0; i < curvePoints; ++i) {
                const double v = response(m, curveFrequency(i));
                c.values[i] = v > 0 ? levelDb(base, v, reference) : std::nan("");
            }
            return c;
        };

        if (m.isVented()) {
            const double ref = m.canModelVented() && positive(m.spl) ? ventedResponse(m, 1000) : 0;
            if (ref > 0) {
                d.reference[idx] = ref;
                const double base = m.spl + pdb;
                Curve cone = extra;
                cone.style = Qt::DashLine;
                Curve port = extra;
                port.style = Qt::DotLine;
                curves << sample(mainCurve(idx), base, ref, ventedResponse)
                       << sample(cone, base, ref, ventedConeResponse) << sample(port, base, ref, ventedPortResponse);
            }
        } else if (m.isBandpass()) {
            const double peak = m.canModelBandpass() ? bandpassCurvePeak(m) : 0;
            if (peak > 0) {
                d.reference[idx] = peak;
                const double base = bandpassBase(m);
                curves << sample(mainCurve(idx), base, peak, bandpassResponse);
                if (m.isBandpass6()) {
                    Curve front = extra;
                    front.style = Qt::DotLine;
                    Curve rear = extra;
                    rear.style = Qt::DashLine;
                    curves << sample(front, base, peak, bandpassFrontPortResponse)
                           << sample(rear, base, peak, bandpassRearPortResponse);
                }
            }
        } else if (m.canModelClosedBox()) {
            Curve c = mainCurve(idx);
            c.values.resize(curvePoints);
            for (int i = 0; i < curvePoints; ++i)
                c.values[i] = m.spl + pdb + closedBoxLevelDb(m, curveFrequency(i));
            curves << c;
        }

        const bool drawn =
            !curves.isEmpty() && std::any_of(curves.first().values.cbegin(), curves.first().values.cend(),
                                             [](double v) { return std::isfinite(v); });
        if (!drawn)
            curves.clear();
        perModel.append(curves);
        if (!drawn)
            continue;
        d.shown.append(idx);
        if (listed(m)) {
            d.legend.append({idx, m.name, false, Qt::SolidLine});
            if (m.isVented()) {
                d.legend.append({idx, QStringLiteral("Cone"), true, Qt::DashLine});
                d.legend.append({idx, QStringLiteral("Port"), true, Qt::DotLine});
            }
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
    return QStringLiteral("Add a model to see its frequency response.");
}

QList<HoverEntry> ResponsePlot::hoverEntries(double f) const
{
    QList<HoverEntry> list;
    auto entry = [&](const QString &label, double level, const QColor &color, bool highlightedFlag) {
        if (std::isfinite(level))
            list.append(
                {color, highlightedFlag, label, valueToY(level), QStringLiteral("%1 dB").arg(level, 0, 'f', 1)});
    };
    for (int idx : plotData().shown) {
        const BoxModel &m = models[idx];
        const bool h = isHighlighted(idx);
        const QColor color = modelPenColor(idx);
        const double pdb = powerDb(m);
        if (m.isVented()) {
            const double ref = plotData().reference.value(idx);
            const double base = m.spl + pdb;
            const double total = ventedResponse(m, f);
            if (total > 0)
                entry(isolatedName(m.name) + QStringLiteral(" (total)"), levelDb(base, total, ref), color, h);
            QColor sub = color;
            sub.setAlpha(h ? 200 : 120);
            const double cone = ventedConeResponse(m, f);
            if (cone > 0)
                entry(QStringLiteral("  cone"), levelDb(base, cone, ref), sub, false);
            const double port = ventedPortResponse(m, f);
            if (port > 0)
                entry(QStringLiteral("  port"), levelDb(base, port, ref), sub, false);
        } else if (m.isBandpass()) {
            const double peak = plotData().reference.value(idx);
            const double r = bandpassResponse(m, f);
            if (peak > 0 && r > 0)
                entry(isolatedName(m.name), levelDb(bandpassBase(m), r, peak), color, h);
        } else if (positive(m.spl)) {
            entry(isolatedName(m.name), m.spl + pdb + closedBoxLevelDb(m, f), color, h);
        }
    }
    return list;
}

void ResponsePlot::drawAfterLegend(QPainter &p) const
{
    const int idx = highlighted();
    if (idx < 0)
        return;
    const BoxModel &m = models[idx];
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    const QRectF legend = legendPlacement(r).bounds;
    const QColor base = modelPenColor(idx);
    auto inBand = [](double f) { return f > 10 && f < 1000; };

    p.save();
    QFont font;
    font.setPointSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setBrush(Qt::NoBrush);
    // The markers in, then the layout that keeps their lines and labels clear of the legend and
    // of each other (markerLayout).
    struct Marker {
        int alpha;
        double width;
        Qt::PenStyle style;
        QString text;
    };
    QList<Marker> shownMarkers;
    QList<MarkerInput> inputs;
    const QFontMetricsF fm(p.font(), p.device());
    auto addMarker = [&](double f, int alpha, double width, Qt::PenStyle style, const QString &text, double dy,
                         double textWidth) {
        shownMarkers.append({alpha, width, style, text});
        inputs.append({frequencyToX(f), dy, textWidth, fm.horizontalAdvance(text) + 2});
    };
    const double tuning = m.isVented() ? m.fb : m.fc;
    if (inBand(tuning))
        addMarker(tuning, 180, 1.2, Qt::DashLine,
                  (m.isVented() ? QStringLiteral("fb = %1 Hz") : QStringLiteral("Fc = %1 Hz")).arg(tuning, 0, 'f', 1),
                  4, 100);
    if (inBand(m.f3))
        addMarker(m.f3, 140, 1.2, Qt::DashLine, QStringLiteral("f\u208B\u2083 = %1 Hz").arg(m.f3, 0, 'f', 1), 20, 100);
    if (m.isVented() && inBand(m.portHarmonic2))
        addMarker(m.portHarmonic2, 110, 1, Qt::DotLine,
                  QStringLiteral("f\u2082H = %1 Hz").arg(m.portHarmonic2, 0, 'f', 1), 36, 120);

    struct Level {
        QPen line;
        QColor textColor;
        QString text;
    };
    QList<Level> shownLevels;
    QList<LevelInput> levelInputs;
    if (positive(m.spl)) {
        QColor c = base;
        c.setAlpha(110);
        const double ref = m.spl + powerDb(m);
        const YAxis &a = plotData().axis;
        // The labels in opaque inks that read on the plot; the lines stay faint.
        const QColor ink = textInk(base);
        auto addLevel = [&](double value, const QPen &line, const QColor &textColor, const QString &text, bool above) {
            if (!(value >= a.min && value <= a.max))
                return;
            shownLevels.append({line, textColor, text});
            levelInputs.append({valueToY(value), above});
        };
        addLevel(ref + 3, QPen(c, 1, Qt::DashLine), ink, QStringLiteral("+3 dB"), true);
        addLevel(ref, QPen(theme.plotAxis, 1, Qt::DashLine), textInk(theme.plotAxisText), QStringLiteral("ref"), true);
        addLevel(ref - 3, QPen(c, 1, Qt::DashLine), ink, QStringLiteral("\u22123 dB"), false);
    }

    const MarkerLayout layout = markerLayout(r, legend, inputs, levelInputs);
    for (int i = 0; i < shownMarkers.size(); ++i) {
        const Marker &mk = shownMarkers.at(i);
        QColor c = base;
        c.setAlpha(mk.alpha);
        p.setPen(QPen(c, mk.width, mk.style));
        p.drawLine(layout.markerLines.at(i));
        p.setPen(textInk(base));
        p.drawText(layout.markerBoxes.at(i),
                   (layout.markerRightAligned.at(i) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, mk.text);
    }
    QFont small;
    small.setPointSize(7);
    p.setFont(small);
    for (int i = 0; i < shownLevels.size(); ++i) {
        const Level &lv = shownLevels.at(i);
        p.setPen(lv.line);
        p.drawLine(layout.levelLines.at(i));
        p.setPen(lv.textColor);
        p.drawText(layout.levelBoxes.at(i), Qt::AlignRight | Qt::AlignVCenter, lv.text);
    }
    p.restore();
}
