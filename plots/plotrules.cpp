/*
 * Rules for plot axes, colours and label placement. Frequencies map to and from a 0–1 position on
 * a log axis between axisLowestHz and axisHighestHz. Each Y quantity gets an automatic range from
 * its largest value, unless a usable fixed range overrides it. Colour helpers measure luminance
 * contrast and shift a colour's HSL lightness until it reaches a wanted ratio. CurveCover
 * rasterises drawn curves into a coarse grid that markerLayout queries to place marker and level
 * labels where they cross the fewest curves.
 */
#include "plots/plotrules.h"

#include "theme/theme.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {

// No grid has more lines than this; a range that asks for more is drawn without its grid.
constexpr int maxGridLines = 400;

// ceil that ignores the rounding noise of a quotient meant to be whole (2/0.4 = 5.000…01).
double ceilWhole(double x)
{
    // Snaps to the nearest whole number when within a relative 1e-9 of it, else rounds up:
    // 5.0000000001 gives 5, but 5.2 gives 6.
    const double whole = std::round(x);
    return std::fabs(x - whole) <= 1e-9 * std::max(1.0, std::fabs(x)) ? whole : std::ceil(x);
}

// Largest value an automatic range is built from: at least `floor`, a value that is not finite
// counts as none, and one above 1e300 as 1e300, so headroom and rounding stay finite.
constexpr double largestRangeValue = 1e300;

// For example, with floor 10, NaN and 3 both give 10, and 1e305 gives 1e300.
double rangeLargest(double largest, double floor)
{
    return std::min(std::max(std::isfinite(largest) ? largest : 0.0, floor), largestRangeValue);
}

// Prologue of the rules with a fixed range: the fixed bounds when they apply, with the linear
// step of a fifth of their span.
std::optional<YAxis> fixedAxis(const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    // Both bounds must be set, finite and ordered. For 0..50 the step is linearAxisStep(10) = 10.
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
    // Top 23 gives step linearAxisStep(4.6) = 5 and max ceilWhole(4.6)·5 = 25.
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
    // Not clamped: a frequency outside the axis gives a position outside 0..1, and one at or below
    // zero gives no finite position.
    const double low = std::log10(axisLowestHz);
    return (std::log10(f) - low) / (std::log10(axisHighestHz) - low);
}

double logAxisFrequency(double t)
{
    const double low = std::log10(axisLowestHz);
    const double high = std::log10(axisHighestHz);
    // The inverse of logAxisPosition, with t clamped so the result always lies on the axis.
    return std::pow(10.0, low + (high - low) * std::clamp(t, 0.0, 1.0));
}

double logAxisSample(int i, int count)
{
    // Spreads count samples evenly in log frequency, i = 0 at the lowest and i = count − 1 at the
    // highest. A count of one or less always gives the lowest.
    return logAxisFrequency(count > 1 ? double(i) / (count - 1) : 0.0);
}

// ---- Axis and tick rules -----------------------------------------------------------------

double linearAxisStep(double span)
{
    // Rounds the span up to a whole multiple of its power of ten, not to a 1-2-5 series: 7.3 gives
    // 8, 0.34 gives 0.4, 10 gives 10. Spans at or below zero are taken as 1e-9.
    if (!std::isfinite(span))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(std::max(span, 1e-9))));
    return ceilWhole(std::max(span, 1e-9) / p) * p;
}

QList<double> gridValues(double min, double max, double step, double tolerance)
{
    QList<double> values;
    // Empty for unusable bounds or step and for reversed bounds, so callers draw no grid rather
    // than a broken one.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(step) || step <= 0 || max < min)
        return values;
    // The tolerance admits a last line that rounding puts just above max. For 0..1 by 0.2 with
    // tolerance 0.01, that gives 0, 0.2, …, 1.
    if (!std::isfinite(tolerance) || (max + tolerance - min) / step > maxGridLines)
        return values;
    for (int k = 0; k <= maxGridLines; ++k) {
        // Each value is computed from min, not accumulated, so the error does not grow with k.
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
    // Response axes always tick every 5 dB, even over a fixed range, unlike the fixedAxis step
    // used by the other quantities.
    a.step = 5;
    if (const auto fixed = fixedAxis(fixedMin, fixedMax)) {
        a.min = fixed->min;
        a.max = fixed->max;
        return a;
    }
    // With nothing to draw or an unusable span, the axis falls back to the span of 70 to 100.
    if (!anyDrawable || !std::isfinite(lowest) || !std::isfinite(highest) || highest < lowest) {
        highest = 100;
        lowest = 70;
    }
    highest = std::clamp(highest, -largestRangeValue, largestRangeValue);
    lowest = std::clamp(lowest, -largestRangeValue, largestRangeValue);
    // At least 3 of headroom each side, on multiples of 5. Lowest 82.4 and highest 96.1 give
    // 75..100.
    a.max = std::ceil((highest + 3) / 5) * 5;
    a.min = std::floor((lowest - 3) / 5) * 5;
    // Guarantees at least two steps of span.
    if (a.max - a.min < 10)
        a.max = a.min + 10;
    return a;
}

YAxis groupDelayAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (const auto fixed = fixedAxis(fixedMin, fixedMax))
        return *fixed;
    // At least 10 before 1.15 headroom. Largest 8 gives top 11.5, step 3 and max 12.
    return zeroBasedAxis(1.15 * rangeLargest(largest, 10.0));
}

YAxis voltageAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (const auto fixed = fixedAxis(fixedMin, fixedMax))
        return *fixed;
    // Top rounded up to a multiple of 5 after 10% headroom. Largest 20 gives top 25, step 5.
    return zeroBasedAxis(ceilWhole(1.1 * rangeLargest(largest, 5.0) / 5) * 5);
}

YAxis currentAxis(double largest)
{
    YAxis a;
    a.min = 0;
    // Rounded up to a quarter and never below 0.5. Largest 1.3 gives 1.43, then 5.72 quarters,
    // rounded to 6, so max 1.5 with step 0.25.
    a.max = std::max(ceilWhole(1.1 * rangeLargest(largest, 0.5) * 4) / 4, 0.5);
    a.step = a.max > 20 ? 5 : a.max > 8 ? 2 : a.max > 4 ? 1 : a.max > 2 ? 0.5 : a.max > 1 ? 0.25 : 0.1;
    return a;
}

YAxis excursionAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax)
{
    if (const auto fixed = fixedAxis(fixedMin, fixedMax))
        return *fixed;
    // Largest 3.2 gives ceil(3.68) = 4, step 0.8. The quotient 4/0.8 must snap to 5 through
    // ceilWhole, or max would become 4.8.
    return zeroBasedAxis(std::ceil(1.15 * rangeLargest(largest, 1.0)));
}

YAxis portVelocityAxis(double largest)
{
    return zeroBasedAxis(1.15 * rangeLargest(largest, 1.0));
}

QString frequencyTickLabel(double f)
{
    // From 1000 Hz up, whole thousands with a k suffix, e.g. 2000 gives "2k".
    if (f >= 1000)
        return QStringLiteral("%1k").arg(f / 1000, 0, 'f', 0);
    return QString::number(f, 'f', 0);
}

QString hoverHeader(double f)
{
    // For example, 1250 gives "f = 1.25 kHz" and 63.2 gives "f = 63.2 Hz".
    if (f >= 1000)
        return QStringLiteral("f = %1 kHz").arg(f / 1000, 0, 'f', 2);
    return QStringLiteral("f = %1 Hz").arg(f, 0, 'f', 1);
}

QString formatCurrentTick(double i)
{
    // Fewer decimals as the value grows: 0.25 gives "0.25", 1.5 gives "1.5", 12 gives "12".
    if (i < 1)
        return QString::number(i, 'f', 2);
    if (i < 10)
        return QString::number(i, 'f', 1);
    return QString::number(std::round(i), 'f', 0);
}

// ---- Colours for paper -------------------------------------------------------------------

const PlotColors &paperPlotColors()
{
    // Built once, on first call, and handed out by reference.
    static const PlotColors colors = {
        QColor(QStringLiteral("#FFFFFF")), // page
        QColor(QStringLiteral("#FFFFFF")), // plot area
        QColor(QStringLiteral("#D4D4D4")), // grid
        QColor(QStringLiteral("#111111")), // titles and axes
        QColor(QStringLiteral("#333333")), // tick labels, legend
        QColor(QStringLiteral("#595959")), // reference line, empty-state text (7:1)
        QColor(QStringLiteral("#B91C1C")), // limit line and its label
        {},                                // the palette: the report's (Theme::paperPalette)
    };
    return colors;
}

namespace {

// Relative luminance of an sRGB colour (0 black to 1 white).
double luminance(const QColor &c)
{
    // Linearises each sRGB channel, then weights green most and blue least.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Independent of argument order, from 1 for equal luminance up to 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor colorWithContrast(const QColor &c, const QColor &background, double ratio)
{
    // Only darkens, in steps of 4 lightness. Against a dark background it may stop at lightness 0
    // without reaching the ratio. The result is always opaque.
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

double paletteContrast(const QList<QColor> &palette, const QColor &background)
{
    // The weakest contrast of any palette entry. An empty palette gives 1.
    double least = HUGE_VAL;
    for (const QColor &c : palette)
        least = std::min(least, contrastRatio(c, background));
    return palette.isEmpty() ? 1.0 : least;
}

QColor shownModelColor(const QColor &stored, int index, const QList<QColor> &palette, const QColor &background)
{
    // With no palette, a valid stored colour is kept as it is.
    if (palette.isEmpty())
        return stored.isValid() ? stored : QColor(QStringLiteral("#D97706"));
    const int n = int(palette.size());
    // The double modulo wraps negative indices too: index −1 with 5 entries gives entry 4.
    if (!stored.isValid())
        return palette.at(((index % n) + n) % n);
    // A stored colour for which Theme::plotPaletteIndex gives an entry takes that entry of this
    // palette, wrapped by its size.
    const int entry = Theme::plotPaletteIndex(stored);
    if (entry >= 0)
        return palette.at(entry % n);
    // A custom colour stays as it is if it contrasts at least as well as the palette's weakest
    // entry; else its lightness is shifted toward that ratio.
    const double ratio = paletteContrast(palette, background);
    if (contrastRatio(stored, background) >= ratio)
        return stored;
    return inkWithContrast(stored, background, ratio);
}

namespace {

// Room kept between a label's ink and a line, another label or a curve.
constexpr double labelGap = 2;
// The box heights of marker and level labels, the fallback width of a level label, and the side of
// one cover cell, all in plot coordinates.
constexpr double markerLabelHeight = 14;
constexpr double levelLabelHeight = 12;
constexpr double levelBoxWidth = 40;
constexpr double coverCell = 2;

// Treats the line as vertical at x1. It crosses when that x lies within the ink widened by
// labelGap and their vertical extents overlap.
bool crossesVertical(const QLineF &line, const QRectF &ink)
{
    const double top = std::min(line.y1(), line.y2()), bottom = std::max(line.y1(), line.y2());
    return line.x1() >= ink.left() - labelGap && line.x1() <= ink.right() + labelGap && top <= ink.bottom() &&
           bottom >= ink.top();
}

// Treats the line as horizontal at y1, with half a unit of slack vertically and none along x.
bool crossesHorizontal(const QLineF &line, const QRectF &ink)
{
    const double left = std::min(line.x1(), line.x2()), right = std::max(line.x1(), line.x2());
    return line.y1() >= ink.top() - 0.5 && line.y1() <= ink.bottom() + 0.5 && left <= ink.right() &&
           right >= ink.left();
}

bool touches(const QRectF &a, const QRectF &b)
{
    // An empty rectangle never touches. Otherwise a is grown by labelGap on every side before the
    // test.
    return !b.isEmpty() && a.adjusted(-labelGap, -labelGap, labelGap, labelGap).intersects(b);
}

} // namespace

CurveCover::CurveCover(const QRectF &plot) : area(plot)
{
    // Rounds up so a partial edge cell still counts: a width of 301 gives 151 columns. A plot of
    // non-positive size gives an empty grid.
    columns = std::max(0, int(std::ceil(plot.width() / coverCell)));
    rows = std::max(0, int(std::ceil(plot.height() / coverCell)));
    cells.assign(size_t(columns) * size_t(rows), 0);
}

void CurveCover::addLine(const QPolygonF &points, double width)
{
    if (columns == 0 || rows == 0)
        return;
    // Drops the prefix sums so the next marked call rebuilds them from the new cells.
    sums.clear();
    // Every point marks a square of side width (at least 1) around it, clipped to the grid.
    const double half = std::max(0.5, width / 2);
    const auto mark = [&](QPointF p) {
        const int x0 = int(std::floor((p.x() - half - area.left()) / coverCell));
        const int x1 = int(std::floor((p.x() + half - area.left()) / coverCell));
        const int y0 = int(std::floor((p.y() - half - area.top()) / coverCell));
        const int y1 = int(std::floor((p.y() + half - area.top()) / coverCell));
        for (int y = std::max(0, y0); y <= std::min(rows - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(columns - 1, x1); ++x)
                cells[size_t(y) * size_t(columns) + size_t(x)] = 1;
    };
    const QRectF reach = area.adjusted(-half, -half, half, half);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points.at(i), b = points.at(i + 1);
        // Skips a segment lying wholly beyond one side of the plot widened by the half-width.
        if ((a.y() < reach.top() && b.y() < reach.top()) || (a.y() > reach.bottom() && b.y() > reach.bottom()) ||
            (a.x() < reach.left() && b.x() < reach.left()) || (a.x() > reach.right() && b.x() > reach.right()))
            continue;
        // A segment leaving the plot far is followed only as far as the plot reaches.
        const double length = std::min(QLineF(a, b).length(), 4 * (area.width() + area.height()));
        // Samples at about one cell apart, both ends included: a length of 9 gives 5 steps and 6
        // points.
        const int steps = std::max(1, int(std::ceil(length / coverCell)));
        for (int k = 0; k <= steps; ++k)
            mark(a + (b - a) * (double(k) / steps));
    }
    // A lone point has no segment, so it is marked by itself.
    if (points.size() == 1)
        mark(points.first());
}

int CurveCover::marked(const QRectF &rect) const
{
    if (columns == 0 || rows == 0)
        return 0;
    // Builds the summed-area table lazily, on the first query after a change. Its extra zero row
    // and column make every rectangle sum four lookups.
    if (sums.empty()) {
        sums.assign(size_t(columns + 1) * size_t(rows + 1), 0);
        const size_t stride = size_t(columns + 1);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                sums[(y + 1) * stride + x + 1] = cells[size_t(y) * size_t(columns) + size_t(x)] +
                                                 sums[y * stride + x + 1] + sums[(y + 1) * stride + x] -
                                                 sums[y * stride + x];
    }
    // The rectangle is clipped to the grid. A rectangle wholly outside counts 0.
    const int x0 = std::max(0, int(std::floor((rect.left() - area.left()) / coverCell)));
    const int x1 = std::min(columns - 1, int(std::floor((rect.right() - area.left()) / coverCell)));
    const int y0 = std::max(0, int(std::floor((rect.top() - area.top()) / coverCell)));
    const int y1 = std::min(rows - 1, int(std::floor((rect.bottom() - area.top()) / coverCell)));
    if (x1 < x0 || y1 < y0)
        return 0;
    const size_t stride = size_t(columns + 1);
    // The marked cells within the rectangle, by inclusion–exclusion of the four corner sums.
    return sums[(y1 + 1) * stride + x1 + 1] - sums[y0 * stride + x1 + 1] - sums[(y1 + 1) * stride + x0] +
           sums[y0 * stride + x0];
}

MarkerLayout markerLayout(const QRectF &plot, const QRectF &legend, const QList<MarkerInput> &markers,
                          const QList<LevelInput> &levels, const CurveCover *curves)
{
    MarkerLayout out;
    const QRectF &r = plot;
    // The legend with its backing.
    const QRectF keepClear = legend.isEmpty() ? QRectF() : legend.adjusted(-4, -3, 4, 3);
    for (const MarkerInput &mk : markers) {
        // A marker line runs up from the plot's bottom and stops at the legend's bottom when it
        // lies under the legend.
        const bool underLegend = !keepClear.isEmpty() && mk.x >= keepClear.left() && mk.x <= keepClear.right();
        out.markerLines.append(QLineF(mk.x, r.bottom(), mk.x, underLegend ? keepClear.bottom() : r.top()));
    }
    for (const LevelInput &lv : levels) {
        const bool acrossLegend = !keepClear.isEmpty() && lv.y >= keepClear.top() && lv.y <= keepClear.bottom();
        // A level line stops at the legend's left edge when it passes across the legend.
        out.levelLines.append(QLineF(r.left(), lv.y, acrossLegend ? keepClear.left() : r.right(), lv.y));
    }
    const auto inside = [&](const QRectF &ink) {
        return ink.left() >= r.left() && ink.right() <= r.right() && ink.top() >= r.top() && ink.bottom() <= r.bottom();
    };
    const auto nearLegend = [&](const QRectF &ink) {
        return !keepClear.isEmpty() &&
               ink.adjusted(-labelLegendGap, -labelGap, labelLegendGap, labelGap).intersects(keepClear);
    };
    const auto onCurves = [&](const QRectF &ink) {
        return curves ? curves->marked(ink.adjusted(-labelGap, -labelGap, labelGap, labelGap)) : 0;
    };

    // Level labels at the right edge on their side of the line, moved left past the legend, any
    // marker line and any curve in the way. The sides are chosen together, fewest labels moved
    // to the other side first, so that no level line crosses another's label. Each placement
    // scores its faults: a label crossed by a line, outside the plot or on the legend counts far
    // more than the curves it meets.
    constexpr long long fault = 1LL << 32;
    // Bit i of flipped puts level label i on the side opposite its asked side.
    const int levelCount = int(levels.size());
    const auto placeLevels = [&](unsigned flipped, QList<QRectF> &inks) {
        inks.clear();
        long long score = 0;
        for (int i = 0; i < levelCount; ++i) {
            const LevelInput &lv = levels.at(i);
            // A label without an ink width takes levelBoxWidth.
            const double ink = lv.inkWidth > 0 ? lv.inkWidth : levelBoxWidth;
            const bool above = lv.above != bool(flipped & (1u << i));
            // Above, the box ends one unit over the line; below, it starts two units under it.
            const double top = above ? lv.y - levelLabelHeight - 1 : lv.y + 2;
            double right = r.right() - 2;
            QRectF placed(right - ink, top, ink, levelLabelHeight);
            std::optional<QRectF> best;
            int bestCover = 0;
            // Slides left from the right edge, at most 4000 times and while the label stays inside
            // the plot's left margin.
            for (int tries = 0; tries < 4000 && right - ink >= r.left() + 2; ++tries) {
                placed = QRectF(right - ink, top, ink, levelLabelHeight);
                std::optional<double> in;
                if (nearLegend(placed))
                    in = keepClear.left() - labelLegendGap;
                for (int j = 0; !in && j < out.markerLines.size(); ++j)
                    if (crossesVertical(out.markerLines.at(j), placed))
                        in = out.markerLines.at(j).x1() - labelGap;
                for (int j = 0; !in && j < inks.size(); ++j)
                    if (touches(placed, inks.at(j)))
                        in = inks.at(j).left() - labelGap;
                // A legend, marker line or earlier label in the way makes the label jump to just
                // left of it. Those places are never scored.
                if (in) {
                    right = std::min(right - 1, *in - 1);
                    continue;
                }
                const int cover = onCurves(placed);
                // Among unobstructed places, keeps the one over the fewest curve cells, stepping 2
                // further left until one covers none.
                if (!best || cover < bestCover) {
                    best = placed;
                    bestCover = cover;
                }
                if (cover == 0)
                    break;
                right -= 2;
            }
            if (best)
                placed = *best;
            // If no place was found, the last one tried stands and counts as a fault, as does a
            // crossing by another level line.
            bool clear = best.has_value();
            for (int j = 0; clear && j < levelCount; ++j)
                if (j != i && crossesHorizontal(out.levelLines.at(j), placed))
                    clear = false;
            score += (clear && inside(placed) ? 0 : fault) + bestCover;
            inks.append(placed);
        }
        return score;
    };
    if (levelCount > 0) {
        QList<QRectF> inks;
        QList<QRectF> bestInks;
        long long bestScore = -1;
        // Only up to 7 levels get their sides searched. With 8 or more, only the asked sides are
        // tried.
        const unsigned combinations = levelCount < 8 ? 1u << levelCount : 1u;
        // Tries masks by rising count of flips and stops at the first faultless score. Ties keep
        // the earlier mask, so the fewest labels move.
        for (int flips = 0; bestScore != 0 && flips <= std::min(levelCount, 7); ++flips)
            for (unsigned mask = 0; bestScore != 0 && mask < combinations; ++mask)
                if (int(std::bitset<32>(mask).count()) == flips) {
                    const long long score = placeLevels(mask, inks);
                    if (bestScore < 0 || score < bestScore) {
                        bestScore = score;
                        bestInks = inks;
                    }
                }
        out.levelInk = bestInks;
        for (int i = 0; i < levelCount; ++i) {
            const QRectF &ink = bestInks.at(i);
            // The drawing box is at least levelBoxWidth wide and shares the ink's right edge.
            const double width = std::max(levelBoxWidth, ink.width());
            out.levelBoxes.append(QRectF(ink.right() - width, ink.top(), width, ink.height()));
        }
    }

    // A marker's label right of its line, else left of it, at its own height, else a row
    // further down: the first place where no line or curve crosses it and it touches no other
    // label, the legend or the plot's edge.
    for (int i = 0; i < markers.size(); ++i) {
        const MarkerInput &mk = markers.at(i);
        // The ink rectangle used for tests is the narrower of the label box and its text.
        const double inked = std::min(mk.boxWidth, mk.inkWidth);
        const auto clear = [&](const QRectF &ink) {
            if (!inside(ink) || nearLegend(ink))
                return false;
            for (int j = 0; j < out.markerLines.size(); ++j)
                if (j != i && crossesVertical(out.markerLines.at(j), ink))
                    return false;
            for (const QLineF &line : out.levelLines)
                if (crossesHorizontal(line, ink))
                    return false;
            const auto near = [&](const QRectF &other) { return touches(ink, other); };
            return std::none_of(out.levelInk.cbegin(), out.levelInk.cend(), near) &&
                   std::none_of(out.markerInk.cbegin(), out.markerInk.cend(), near);
        };
        // The right-of-line place at the marker's own row stands when no clear place is found;
        // then the label is left-aligned.
        QRectF box(mk.x + 4, r.top() + mk.dy, mk.boxWidth, markerLabelHeight);
        QRectF ink(box.left(), box.top(), inked, markerLabelHeight);
        bool rightAligned = false;
        int bestCover = -1;
        // Rows 4 apart, down from the marker's dy. At each row the right side is tried before the
        // left.
        for (double top = r.top() + mk.dy; bestCover != 0 && top + markerLabelHeight <= r.bottom(); top += 4) {
            for (const bool left : {false, true}) {
                const QRectF candidate = left ? QRectF(mk.x - 4 - inked, top, inked, markerLabelHeight)
                                              : QRectF(mk.x + 4, top, inked, markerLabelHeight);
                if (!clear(candidate))
                    continue;
                const int cover = onCurves(candidate);
                // Only strictly fewer curve cells replace a pick, so ties keep the higher row and
                // the right side.
                if (bestCover >= 0 && cover >= bestCover)
                    continue;
                bestCover = cover;
                ink = candidate;
                rightAligned = left;
                // On the left, the full box ends where the ink does, so right-aligned text lands
                // beside the line.
                box = left ? QRectF(mk.x - 4 - mk.boxWidth, top, mk.boxWidth, markerLabelHeight)
                           : QRectF(mk.x + 4, top, mk.boxWidth, markerLabelHeight);
                if (cover == 0)
                    break;
            }
        }
        out.markerBoxes.append(box);
        // Later markers avoid this label's ink, so the order of the markers sets which label gets
        // first choice.
        out.markerInk.append(ink);
        out.markerRightAligned.append(rightAligned);
    }
    return out;
}
