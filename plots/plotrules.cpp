#include "plots/plotrules.h"

#include <algorithm>
#include <cmath>

namespace {

// No grid has more lines than this; a range that asks for more is drawn without its grid.
constexpr int maxGridLines = 400;

// ceil that ignores the rounding noise of a quotient meant to be whole (2/0.4 = 5.000…01).
double ceilWhole(double x)
{
    const double whole = std::round(x);
    return std::fabs(x - whole) <= 1e-9 * std::max(1.0, std::fabs(x)) ? whole : std::ceil(x);
}

// Largest value an automatic range is built from: at least `floor`, a value that is not finite
// counts as none, and one above 1e300 as 1e300, so headroom and rounding stay finite.
constexpr double largestRangeValue = 1e300;

double rangeLargest(double largest, double floor)
{
    return std::min(std::max(std::isfinite(largest) ? largest : 0.0, floor), largestRangeValue);
}

// Prologue of the rules with a fixed range: the fixed bounds when they apply, with the linear
// step of a fifth of their span.
std::optional<YAxis> fixedAxis(const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (!fixedRangeUsable(fixedMin, fixedMax))
        return std::nullopt;
    YAxis a;
    a.min = *fixedMin;
    a.max = *fixedMax;
    a.step = linearAxisStep((a.max - a.min) / 5);
    return a;
}

// An axis from 0 with the linear step of a fifth of top, its top rounded up to a whole step.
YAxis zeroBasedAxis(double top)
{
    YAxis a;
    a.min = 0;
    a.step = linearAxisStep(top / 5);
    a.max = ceilWhole(top / a.step) * a.step;
    return a;
}

} // namespace

// ---- Frequency axis ----------------------------------------------------------------------

double logAxisPosition(double f)
{
    const double low = std::log10(axisLowestHz);
    return (std::log10(f) - low) / (std::log10(axisHighestHz) - low);
}

double logAxisFrequency(double t)
{
    const double low = std::log10(axisLowestHz);
    const double high = std::log10(axisHighestHz);
    return std::pow(10.0, low + (high - low) * std::clamp(t, 0.0, 1.0));
}

double logAxisSample(int i, int count)
{
    return logAxisFrequency(count > 1 ? double(i) / (count - 1) : 0.0);
}

// ---- Axis and tick rules -----------------------------------------------------------------

double linearAxisStep(double span)
{
    if (!std::isfinite(span))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(std::max(span, 1e-9))));
    return ceilWhole(std::max(span, 1e-9) / p) * p;
}

QList<double> gridValues(double min, double max, double step, double tolerance)
{
    QList<double> values;
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(step) || step <= 0 || max < min)
        return values;
    if (!std::isfinite(tolerance) || (max + tolerance - min) / step > maxGridLines)
        return values;
    for (int k = 0; k <= maxGridLines; ++k) {
        const double v = min + k * step;
        if (v > max + tolerance)
            break;
        values.append(v);
    }
    return values;
}

bool fixedRangeUsable(const std::optional<double> &min, const std::optional<double> &max)
{
    return min && max && std::isfinite(*min) && std::isfinite(*max) && *min < *max;
}

YAxis responseAxis(double lowest, double highest, bool anyDrawable, const std::optional<double> &fixedMin,
                   const std::optional<double> &fixedMax)
{
    YAxis a;
    a.step = 5;
    if (const auto fixed = fixedAxis(fixedMin, fixedMax)) {
        a.min = fixed->min;
        a.max = fixed->max;
        return a;
    }
    if (!anyDrawable || !std::isfinite(lowest) || !std::isfinite(highest) || highest < lowest) {
        highest = 100;
        lowest = 70;
    }
    highest = std::clamp(highest, -largestRangeValue, largestRangeValue);
    lowest = std::clamp(lowest, -largestRangeValue, largestRangeValue);
    a.max = std::ceil((highest + 3) / 5) * 5;
    a.min = std::floor((lowest - 3) / 5) * 5;
    if (a.max - a.min < 10)
        a.max = a.min + 10;
    return a;
}

YAxis groupDelayAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (const auto fixed = fixedAxis(fixedMin, fixedMax))
        return *fixed;
    return zeroBasedAxis(1.15 * rangeLargest(largest, 10.0));
}

YAxis voltageAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    YAxis a;
    if (const auto fixed = fixedAxis(fixedMin, fixedMax)) {
        a = *fixed;
    } else {
        a.min = 0;
        a.max = ceilWhole(1.1 * rangeLargest(largest, 5.0) / 5) * 5;
    }
    a.step = a.max > 50 ? 10 : a.max > 20 ? 5 : 2;
    return a;
}

YAxis currentAxis(double largest)
{
    YAxis a;
    a.min = 0;
    a.max = std::max(ceilWhole(1.1 * rangeLargest(largest, 0.5) * 4) / 4, 0.5);
    a.step = a.max > 20 ? 5 : a.max > 8 ? 2 : a.max > 4 ? 1 : a.max > 2 ? 0.5 : a.max > 1 ? 0.25 : 0.1;
    return a;
}

YAxis excursionAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (const auto fixed = fixedAxis(fixedMin, fixedMax))
        return *fixed;
    return zeroBasedAxis(std::ceil(1.15 * rangeLargest(largest, 1.0)));
}

YAxis portVelocityAxis(double largest)
{
    return zeroBasedAxis(1.15 * rangeLargest(largest, 1.0));
}

QString frequencyTickLabel(double f)
{
    if (f >= 1000)
        return QStringLiteral("%1k").arg(f / 1000, 0, 'f', 0);
    return QString::number(f, 'f', 0);
}

QString hoverHeader(double f)
{
    if (f >= 1000)
        return QStringLiteral("f = %1 kHz").arg(f / 1000, 0, 'f', 2);
    return QStringLiteral("f = %1 Hz").arg(f, 0, 'f', 1);
}

QString formatCurrentTick(double i)
{
    if (i < 1)
        return QString::number(i, 'f', 2);
    if (i < 10)
        return QString::number(i, 'f', 1);
    return QString::number(std::round(i), 'f', 0);
}

// ---- Colours for paper -------------------------------------------------------------------

const PlotColors &paperPlotColors()
{
    static const PlotColors colors = {
        QColor(QStringLiteral("#FFFFFF")), // page
        QColor(QStringLiteral("#FFFFFF")), // plot area
        QColor(QStringLiteral("#D4D4D4")), // grid
        QColor(QStringLiteral("#111111")), // titles and axes
        QColor(QStringLiteral("#333333")), // tick labels, legend
        QColor(QStringLiteral("#595959")), // reference line, empty-state text (7:1)
        QColor(QStringLiteral("#B91C1C")), // limit line and its label
    };
    return colors;
}

namespace {

// Relative luminance of an sRGB colour (0 black to 1 white).
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor colorWithContrast(const QColor &c, const QColor &background, double ratio)
{
    QColor out = c.isValid() ? c : QColor(Qt::black);
    out.setAlpha(255);
    int lightness = out.lightness();
    while (contrastRatio(out, background) < ratio && lightness > 0) {
        lightness = std::max(0, lightness - 4);
        out = QColor::fromHsl(out.hslHue(), out.hslSaturation(), lightness);
    }
    return out;
}

QColor inkWithContrast(const QColor &c, const QColor &background, double ratio)
{
    QColor out = c.isValid() ? c : QColor(Qt::black);
    out.setAlpha(255);
    // Against black and white a mid grey reaches at most 4.58 : 1, so the side with more room wins.
    const bool lighten = contrastRatio(background, Qt::white) > contrastRatio(background, Qt::black);
    int lightness = out.lightness();
    while (contrastRatio(out, background) < ratio && lightness > 0 && lightness < 255) {
        lightness = std::clamp(lightness + (lighten ? 4 : -4), 0, 255);
        out = QColor::fromHsl(out.hslHue(), out.hslSaturation(), lightness);
    }
    return out;
}

MarkerLayout markerLayout(const QRectF &plot, const QRectF &legend, const QList<MarkerInput> &markers,
                          const QList<LevelInput> &levels)
{
    MarkerLayout out;
    const QRectF &r = plot;
    const QRectF keepClear = legend.isEmpty() ? QRectF() : legend.adjusted(-4, -3, 4, 3);
    for (const MarkerInput &mk : markers) {
        const double x = mk.x;
        const bool underLegend = !keepClear.isEmpty() && x >= keepClear.left() && x <= keepClear.right();
        out.markerLines.append(QLineF(x, r.bottom(), x, underLegend ? keepClear.bottom() : r.top()));
        QRectF box(x + 4, r.top() + mk.dy, mk.boxWidth, 14);
        bool rightAligned = false;
        const double inked = std::min(mk.boxWidth, mk.inkWidth);
        const auto blocked = [&](const QRectF &b) {
            const bool crossed = std::any_of(markers.cbegin(), markers.cend(), [&](const MarkerInput &other) {
                return std::abs(other.x - x) > 0.5 && other.x >= b.left() - 2 && other.x <= b.left() + inked + 2;
            });
            return crossed || b.intersects(legend) || b.left() < r.left() || b.left() + inked > r.right();
        };
        if (blocked(box)) {
            const QRectF left(x - 4 - mk.boxWidth, box.top(), mk.boxWidth, 14);
            if (!blocked(QRectF(x - 4 - inked, box.top(), inked, 14))) {
                box = left;
                rightAligned = true;
            } else if (box.left() + inked <= r.right()) {
                box.moveTop(legend.bottom() + mk.dy);
            } else {
                box = left;
                rightAligned = true;
                box.moveTop(legend.bottom() + mk.dy);
            }
        }
        out.markerBoxes.append(box);
        out.markerInk.append(rightAligned ? QRectF(box.right() - inked, box.top(), inked, box.height())
                                          : QRectF(box.left(), box.top(), inked, box.height()));
        out.markerRightAligned.append(rightAligned);
    }
    for (const LevelInput &lv : levels) {
        const double y = lv.y;
        const bool acrossLegend = !keepClear.isEmpty() && y >= keepClear.top() && y <= keepClear.bottom();
        out.levelLines.append(QLineF(r.left(), y, acrossLegend ? keepClear.left() : r.right(), y));
        QRectF box(r.right() - 2 - 40, lv.above ? y - 13 : y + 2, 40, 12);
        if (box.intersects(legend))
            box.moveRight(std::max(legend.left() - 4, r.left() + 42));
        out.levelBoxes.append(box);
    }
    return out;
}
