#pragma once

// Axis, tick and range rules of the five plots: plain functions without widgets.

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// A settled linear Y axis: its bounds and the grid step.
struct YAxis {
    double min = 0;
    double max = 1;
    double step = 1;
};

// ---- Frequency axis ----------------------------------------------------------------------

// The frequency axis of every plot runs logarithmically over two decades, 10 Hz to 1000 Hz.
inline constexpr double axisLowestHz = 10;
inline constexpr double axisHighestHz = 1000;
// Position of f along that axis: 0 at 10 Hz, 1 at 1000 Hz, (log10 f − 1) / 2.
double logAxisPosition(double f);
// Frequency at position t along the axis, 10^(1 + 2t), t clamped to [0, 1].
double logAxisFrequency(double t);
// Sample i of count points spread evenly over the axis (i = 0 at 10 Hz, count − 1 at 1000 Hz).
double logAxisSample(int i, int count);

// ---- Axis and tick rules -----------------------------------------------------------------

// Step of a linear axis for the span s: p = 10^floor(log10(max(s, 1e-9))), step = ceil(s/p)·p,
// 1 to 10 times a power of ten (2.3 → 3, 0.46 → 0.5, 12 → 20). 1 for a span that is not finite.
double linearAxisStep(double span);

// Grid values min, min + step, … while not above max + tolerance. Empty when the bounds or the
// step are not finite or the step is not above 0; never more than a few hundred values.
QList<double> gridValues(double min, double max, double step, double tolerance);

// A fixed range applies when both bounds are set, finite and min < max; otherwise the plot
// scales automatically.
bool fixedRangeUsable(const std::optional<double> &min, const std::optional<double> &max);

// The automatic ranges below count a largest value that is not finite as none and one above
// 1e300 as 1e300, so every axis is finite.
// Response axis (dB) from the extremes of the drawn levels; 70–100 dB before rounding when
// nothing was drawable; rounded out to 5 dB with 3 dB of headroom, at least 10 dB tall.
YAxis responseAxis(double lowest, double highest, bool anyDrawable, const std::optional<double> &fixedMin,
                   const std::optional<double> &fixedMax);
// Group-delay axis (ms) from 0 to the largest delay (at least 10 ms) with 15 % headroom.
YAxis groupDelayAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax);
// Voltage axis (V) from 0 to the largest voltage (at least 5 V) + 10 %, rounded up to 5 V, then
// to a whole step: the linear step of a fifth of that (0–310 V: 345 V, step 70, top 350 V).
YAxis voltageAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax);
// Current axis (A), always from 0: the largest current (at least 0.5 A) + 10 %, rounded up to
// 0.25 A and at least 0.5 A; label step 5, 2, 1, 0.5, 0.25 or 0.1 A.
YAxis currentAxis(double largest);
// Excursion axis (mm) from 0 to the largest value (at least 1 mm), ×1.15 rounded up to 1 mm.
YAxis excursionAxis(double largest, const std::optional<double> &fixedMin, const std::optional<double> &fixedMax);
// Port-velocity axis (m/s) from 0 to the largest value (at least 1 m/s) × 1.15.
YAxis portVelocityAxis(double largest);

// Label under a grid frequency: "1k" from 1000 Hz, otherwise the whole number ("20").
QString frequencyTickLabel(double f);
// Read-out header: "f = 1.00 kHz" from 1000 Hz, otherwise "f = 42.5 Hz".
QString hoverHeader(double f);
// Current-axis label: 2 decimals below 1, 1 decimal below 10, otherwise a whole number.
QString formatCurrentTick(double i);

// ---- Colours for paper -------------------------------------------------------------------

// The colours a plot is drawn in, and the palette its models' colours show through.
struct PlotColors {
    QColor pageBg, plotBg, grid, plotText, plotAxisText, plotAxis, error;
    QList<QColor> palette;
};
// Plots made for paper: white page and plot area, light grey grid, near-black text; every
// text at least 4.5:1 against white.
const PlotColors &paperPlotColors();
// Least contrast of a curve colour against the paper plot background.
inline constexpr double paperCurveContrast = 3.0;

// Contrast ratio of two colours by relative luminance, (L1 + 0.05) / (L2 + 0.05), 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// c with its HSL lightness lowered step by step (hue and saturation kept) until it stands at
// least ratio:1 against a light background; c itself when it already does. Opaque.
QColor colorWithContrast(const QColor &c, const QColor &background, double ratio);
// Least contrast of a text painted in a plot against the plot's background.
inline constexpr double plotTextContrast = 4.5;
// c, opaque, with its HSL lightness moved away from the background's (hue and saturation kept)
// until it stands at least ratio:1 against it: darker on a light background, lighter on a dark.
QColor inkWithContrast(const QColor &c, const QColor &background, double ratio);

// The colour a model with the stored colour shows in, on a background with the palette of its
// mode: a colour of either mode's palette shows as this palette's entry at the same position,
// so a model made in the other mode reads as one made in this one; no colour as the entry of
// the model's place (index, cycling); any other colour (one the user chose) as chosen, its
// lightness moved (hue and saturation kept) only as far as it must to stand as far from the
// background as the palette's least contrasting entry. The stored colour itself never changes.
QColor shownModelColor(const QColor &stored, int index, const QList<QColor> &palette, const QColor &background);
// The least contrast of a palette's entries against the background (1 for none).
double paletteContrast(const QList<QColor> &palette, const QColor &background);

// ---- Marker layout of the response plot ----------------------------------------------------

// Where curves run over the plot, so that labels keep off them: the plot in cells of 2 × 2
// pixels, each marked where a curve's stroke touches it, summed so that a rectangle is tested
// at once.
class CurveCover {
public:
    CurveCover() = default;
    explicit CurveCover(const QRectF &plot);
    // A polyline in the plot's coordinates, stroked at the width.
    void addLine(const QPolygonF &points, double width);
    // The marked cells that a rectangle touches: 0 where no curve runs through it.
    int marked(const QRectF &rect) const;

private:
    QRectF area;
    int columns = 0;
    int rows = 0;
    std::vector<unsigned char> cells;
    mutable std::vector<int> sums; // (columns + 1) × (rows + 1), made at the first test
};

// Room between a label's ink and the legend's backing, so that a label never reads as one of
// the legend's lines.
inline constexpr double labelLegendGap = 12;

// A vertical marker of the current model: its line at x, its label's top dy below the plot's
// top, the label's box width and the width its text inks.
struct MarkerInput {
    double x = 0;
    double dy = 0;
    double boxWidth = 0;
    double inkWidth = 0;
};
// A horizontal level line at y, its label above or below it, the width its text inks.
struct LevelInput {
    double y = 0;
    bool above = true;
    double inkWidth = 40;
};
struct MarkerLayout {
    QList<QLineF> markerLines;      // bottom to top, one per marker
    QList<QRectF> markerBoxes;      // the boxes the labels are drawn in
    QList<QRectF> markerInk;        // the part of each box the text covers
    QList<bool> markerRightAligned; // a label left of its line is right-aligned in its box
    QList<QLineF> levelLines;       // left to right, one per level
    QList<QRectF> levelBoxes;       // right-aligned level labels
    QList<QRectF> levelInk;         // the part of each level box the text covers
};
// Where the marker lines and labels go in plot (the plot area) beside legend (empty: none) and
// the curves (none when null). Lines stop short of the legend's backing (4 px aside, 3 px
// above and below): a marker line under it ends below it, a level line through its rows ends at
// its left edge. Every label's ink stays inside the plot, labelLegendGap clear of that backing
// beside it and 2 px above and below, 2 px clear of the other labels, of every line but its own
// and of every curve. Level labels stand at the right edge on their side of the line, moved
// left past the legend, a marker line or a curve, or on the other side where another level line
// crosses them. A marker's label stands right of its line, else left of it, at its own height
// or the first clear row below. Where no place is clear of the curves (a plot full of them), a
// label takes the clear place that the fewest curves cross.
MarkerLayout markerLayout(const QRectF &plot, const QRectF &legend, const QList<MarkerInput> &markers,
                          const QList<LevelInput> &levels, const CurveCover *curves = nullptr);
