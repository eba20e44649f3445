#include "plots/curveraster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Segments per chunk: a band of the image skips the chunks that lie outside it whole.
constexpr int chunkSegments = 32;

// The sine of a turn below which the bevel cuts off less than a level of ink from the round
// joint (about h·φ²/8 of a pixel).
constexpr double gentleTurn = 0.2;

// Qt's dash patterns, in units of the pen width: on, off, on, off...
struct Pattern {
    const double *entries = nullptr;
    int count = 0;
};

Pattern patternOf(Qt::PenStyle style)
{
    static const double dash[] = {4, 2};
    static const double dot[] = {1, 2};
    static const double dashDot[] = {4, 2, 1, 2};
    static const double dashDotDot[] = {4, 2, 1, 2, 1, 2};
    switch (style) {
    case Qt::DashLine:
        return {dash, 2};
    case Qt::DotLine:
        return {dot, 2};
    case Qt::DashDotLine:
        return {dashDot, 4};
    case Qt::DashDotDotLine:
        return {dashDotDot, 6};
    default:
        return {};
    }
}

// x·a/255 for each 8-bit channel of x, rounded to nearest.
inline uint32_t byteMul(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// floor and ceil of values well inside int's range, without a library call.
inline int floorToInt(double v)
{
    const int i = int(v);
    return i - (v < i);
}

inline int ceilToInt(double v)
{
    const int i = int(v);
    return i + (v > i);
}

} // namespace

// A piece of one segment inside one dash (or the whole line): the points p0 + u·t. Nothing is
// inked outside the dash [k0, k1] (square caps included), so a joint never reaches past a dash
// end on the next segment. At a joint the piece that ends there draws it: past t = c1 the
// distance is measured to the joint, and cut where a bevel would end (the chord between the two
// pieces' outer corners, limit from the joint along b, out of the turn), so sharp turns look
// like Qt's; the piece that starts there inks nothing before its start (from = 0). A flat end
// has c1 = +inf, from = -inf.
// Past the joint only the wedge outside the turn is left to it, reaching `capReach` along the
// piece; the next piece inks the rest.
struct CurveRaster::Piece {
    double x0, y0, ux, uy, k0, k1, from, c1, half;
    double bx, by, limit, capReach;
};

namespace {

// The bevel of a joint from direction (ux1, uy1) to (ux2, uy2), for a line of half width h, and
// how far past the joint, along the first direction, the wedge outside the turn reaches ink.
void bevel(double ux1, double uy1, double ux2, double uy2, double h, double &bx, double &by, double &limit,
           double &capReach)
{
    const double cosTurn = ux1 * ux2 + uy1 * uy2;
    const double sinTurn = std::fabs(ux1 * uy2 - uy1 * ux2);
    capReach = (h + 0.5) * (cosTurn >= 0 ? sinTurn : 1.0);
    // A gentle turn's bevel lies beyond the round joint's ink.
    if (cosTurn >= 0 && sinTurn < gentleTurn)
        return;
    const double dx = ux1 - ux2, dy = uy1 - uy2;
    const double norm = std::sqrt(dx * dx + dy * dy);
    bx = dx / norm;
    by = dy / norm;
    limit = h * std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
}

} // namespace

bool CurvePath::drawsStyle(Qt::PenStyle style)
{
    return style == Qt::SolidLine || patternOf(style).count > 0;
}

CurvePath::CurvePath(const QPointF *pts, qsizetype count, double penWidth, const QColor &color, Qt::PenStyle penStyle)
{
    assign(pts, count, penWidth, color, penStyle);
}

void CurvePath::assign(const QPointF *pts, qsizetype count, double penWidth, const QColor &color, Qt::PenStyle penStyle)
{
    width = penWidth;
    premultiplied = qPremultiply(color.rgba());
    style = penStyle;
    nodes.clear();
    chunks.clear();
    firstSegment = lastSegment = -1;
    nodes.reserve(size_t(std::max<qsizetype>(count, 0)));
    for (qsizetype i = 0; i < count; ++i)
        if (std::isfinite(pts[i].x()) && std::isfinite(pts[i].y()))
            nodes.push_back({pts[i].x(), pts[i].y(), 0, 0, 0});
    if (nodes.size() < 2 || !(width > 0)) {
        nodes.clear();
        return;
    }
    const int segments = int(nodes.size()) - 1;
    for (int i = 0; i < segments; ++i) {
        Node &n = nodes[size_t(i)];
        const double dx = nodes[size_t(i) + 1].x - n.x;
        const double dy = nodes[size_t(i) + 1].y - n.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        nodes[size_t(i) + 1].arc = n.arc + len;
        if (len > 0) {
            n.ux = float(dx / len);
            n.uy = float(dy / len);
            if (firstSegment < 0)
                firstSegment = i;
            lastSegment = i;
        }
    }
    // Reach of a segment's ink beyond its points: a square cap, the half width and the filter.
    const double reach = width + 1.5;
    for (int first = 0; first < segments; first += chunkSegments) {
        Chunk c;
        c.first = first;
        c.end = std::min(segments, first + chunkSegments);
        double left = nodes[size_t(first)].x, right = left;
        double top = nodes[size_t(first)].y, bottom = top;
        for (int i = first + 1; i <= c.end; ++i) {
            left = std::min(left, nodes[size_t(i)].x);
            right = std::max(right, nodes[size_t(i)].x);
            top = std::min(top, nodes[size_t(i)].y);
            bottom = std::max(bottom, nodes[size_t(i)].y);
        }
        c.box = QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach));
        chunks.push_back(c);
    }
}

bool CurveRaster::drawsOn(const QImage &image)
{
    return !image.isNull() &&
           (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32);
}

void CurveRaster::draw(QImage &image, const QRect &clip, const CurvePath &path)
{
    if (!drawsOn(image))
        return;
    draw(image.bits(), image.bytesPerLine(), clip.intersected(image.rect()), path);
}

void CurveRaster::draw(uchar *bits, qsizetype bytesPerLine, const QRect &clip, const CurvePath &path)
{
    if (path.firstSegment < 0 || clip.isEmpty() || !bits)
        return;
    area = clip;
    const size_t cells = size_t(clip.width()) * size_t(clip.height());
    if (mask.size() < cells)
        mask.resize(cells, 0);
    if (spanTop.size() < size_t(clip.width())) {
        spanTop.resize(size_t(clip.width()), INT_MAX);
        spanBottom.resize(size_t(clip.width()), -1);
    }
    columnFirst = INT_MAX;
    columnLast = -1;

    const QRectF bounds(clip);
    const double half = path.width / 2;
    const double reach = path.width + 1.5;
    const double length = path.length();
    const double inf = std::numeric_limits<double>::infinity();
    const bool solid = path.style == Qt::SolidLine;
    const Pattern pattern = patternOf(path.style);
    // Qt measures the pattern in widths of at least one pixel.
    const double unit = std::max(1.0, path.width);
    double period = 0;
    for (int j = 0; j < pattern.count; ++j)
        period += pattern.entries[j] * unit;
    if (!solid && !(period > 0))
        return;
    // Where each dash of a cycle starts within it, and its length: the dash j of cycle m starts at
    // m·period + offsets[j] (a pure function of m and j, so every band finds the same).
    const int dashes = pattern.count / 2;
    double offsets[3] = {0, 0, 0}, lengths[3] = {0, 0, 0};
    double at = 0;
    for (int j = 0; j < dashes; ++j) {
        offsets[j] = at * unit;
        lengths[j] = pattern.entries[2 * j] * unit;
        at += pattern.entries[2 * j] + pattern.entries[2 * j + 1];
    }

    for (const CurvePath::Chunk &chunk : path.chunks) {
        if (!chunk.box.intersects(bounds))
            continue;
        for (int i = chunk.first; i < chunk.end; ++i) {
            const CurvePath::Node &a = path.nodes[size_t(i)];
            const CurvePath::Node &b = path.nodes[size_t(i) + 1];
            const double s0 = a.arc;
            const double s1 = b.arc;
            const double len = s1 - s0;
            if (!(len > 0))
                continue;
            if (std::max(a.x, b.x) + reach < bounds.left() || std::min(a.x, b.x) - reach > bounds.right() ||
                std::max(a.y, b.y) + reach < bounds.top() || std::min(a.y, b.y) - reach > bounds.bottom())
                continue;
            Piece piece{a.x, a.y, a.ux, a.uy, 0, 0, 0, 0, half, 0, 0, inf, 0};
            // The next segment's direction, for the bevel of the joint.
            for (int j = i + 1; j <= path.lastSegment && i < path.lastSegment; ++j) {
                const CurvePath::Node &next = path.nodes[size_t(j)];
                if (path.nodes[size_t(j) + 1].arc > next.arc) {
                    bevel(a.ux, a.uy, next.ux, next.uy, half, piece.bx, piece.by, piece.limit, piece.capReach);
                    break;
                }
            }
            // The line's own ends reach past its points by the square cap.
            const double lo = i == path.firstSegment ? -inf : s0;
            const double hi = i == path.lastSegment ? inf : s1;
            const auto addPiece = [&](double from, double to) {
                if (std::min(to, hi) <= std::max(from, lo))
                    return;
                piece.k0 = from - s0;
                piece.k1 = to - s0;
                piece.from = from >= lo ? -inf : 0;
                piece.c1 = to <= hi ? inf : len;
                cover(piece);
            };
            if (solid) {
                addPiece(-half, length + half);
                continue;
            }
            // Dashes before this segment's start end before it (the pattern ends on an off
            // part longer than a cap), so the search starts a cycle back.
            long long cycle = 0;
            if (lo > -inf)
                cycle = std::max<long long>(0, (long long)std::floor(s0 / period) - 1);
            for (int j = 0;; ++j) {
                if (j == dashes) {
                    j = 0;
                    ++cycle;
                }
                const double on = double(cycle) * period + offsets[j];
                if (on >= length)
                    break;
                const double from = on - half;
                const double to = std::min(on + lengths[j], length) + half;
                if (from >= hi)
                    break;
                if (to > lo)
                    addPiece(from, to);
                if (to > hi)
                    break;
            }
        }
    }
    blend(bits, bytesPerLine, path.premultiplied);
}

// Gathers the coverage of one piece: for each pixel near it, from the pixel's centre, a box
// filter across the line (and along it at a dash's end); the largest over the pieces is kept.
void CurveRaster::cover(const Piece &pc)
{
    const double reach = pc.half + 0.5; // no ink from this far off the line
    // The stretch along the piece that can be inked: a rectangle of ±reach about it.
    const double from = std::max(pc.from, pc.k0 - 0.5);
    const double to = std::min(pc.c1 + pc.capReach, pc.k1 + 0.5);
    if (!(to > from))
        return;
    // Only dash ends need the filter along the line.
    const bool ends = pc.k0 + 0.5 > from || pc.k1 - 0.5 < to;
    const bool xMajorPiece = std::fabs(pc.ux) >= std::fabs(pc.uy);
    const double major = xMajorPiece ? pc.ux : pc.uy;
    const double minor = xMajorPiece ? pc.uy : pc.ux;
    const double majorOrigin = xMajorPiece ? pc.x0 : pc.y0;
    const double minorOrigin = xMajorPiece ? pc.y0 : pc.x0;
    // Pixel centres (i + 0.5) along the major axis that the rectangle reaches.
    const double ma = majorOrigin + major * from, mb = majorOrigin + major * to;
    const double spill = std::fabs(minor) * reach;
    const int majorFirst = xMajorPiece ? area.left() : area.top();
    const int majorLast = xMajorPiece ? area.right() : area.bottom();
    const int minorFirst = xMajorPiece ? area.top() : area.left();
    const int minorLast = xMajorPiece ? area.bottom() : area.right();
    const double lowest = std::max(std::min(ma, mb) - spill, double(majorFirst) - 1);
    const double highest = std::min(std::max(ma, mb) + spill, double(majorLast) + 1);
    const int i0 = std::max(majorFirst, ceilToInt(lowest - 0.5));
    const int i1 = std::min(majorLast, floorToInt(highest - 0.5));
    if (i0 > i1)
        return;
    const double inverse = 1 / major;
    const double slope = minor * inverse;
    const double spread = reach * std::fabs(inverse);
    const bool slanted = std::fabs(minor) > 1e-12;
    const double inverseMinor = slanted ? 1 / minor : 0;
    const size_t height = size_t(area.height());
    const double h = pc.half;

    const auto run = [&](auto tag) {
        constexpr bool xMajor = decltype(tag)::value;
        for (int i = i0; i <= i1; ++i) {
            const double c = i + 0.5;
            // Within a column (row) the ink lies within spread of the line, and between the
            // stretch's ends.
            const double centre = minorOrigin + (c - majorOrigin) * slope;
            double lo = centre - spread, hi = centre + spread;
            const double alongHere = (c - majorOrigin) * major;
            if (slanted) {
                const double a = minorOrigin + (from - alongHere) * inverseMinor;
                const double b = minorOrigin + (to - alongHere) * inverseMinor;
                lo = std::max(lo, std::min(a, b));
                hi = std::min(hi, std::max(a, b));
            } else if (alongHere < from || alongHere > to) {
                continue;
            }
            lo = std::max(lo, double(minorFirst) - 1);
            hi = std::min(hi, double(minorLast) + 1);
            const int j0 = std::max(minorFirst, ceilToInt(lo - 0.5));
            const int j1 = std::min(minorLast, floorToInt(hi - 0.5));
            if (j0 > j1)
                continue;
            double vx = (xMajor ? c : j0 + 0.5) - pc.x0;
            double vy = (xMajor ? j0 + 0.5 : c) - pc.y0;
            double t = vx * pc.ux + vy * pc.uy;
            double across = vx * pc.uy - vy * pc.ux;
            // Each step to the next pixel of the column (row) moves t and across alike.
            const double stepT = xMajor ? pc.uy : pc.ux;
            const double stepAcross = xMajor ? -pc.ux : pc.uy;
            for (int j = j0; j <= j1; ++j, t += stepT, across += stepAcross) {
                double along = t >= pc.from ? 1.0 : 0.0;
                if (ends)
                    along = std::min(along, std::min(t + 0.5, pc.k1) - std::max(t - 0.5, pc.k0));
                double d = std::fabs(across);
                double cut = 1;
                if (t > pc.c1) {
                    // Past the joint: the distance to it, and the bevel's edge, which runs about
                    // along the line's side for gentle turns (so the nearer edge counts, not both).
                    const double jx = (xMajor ? c : j + 0.5) - pc.x0 - pc.ux * pc.c1;
                    const double jy = (xMajor ? j + 0.5 : c) - pc.y0 - pc.uy * pc.c1;
                    cut = pc.limit + 0.5 - (jx * pc.bx + jy * pc.by);
                    const double beyond = t - pc.c1;
                    d = std::sqrt(d * d + beyond * beyond);
                }
                const double cross = std::min(std::min(0.5, d + h) - std::max(-0.5, d - h), cut);
                const int cov = int(std::max(0.0, cross) * std::max(0.0, along) * 255 + 0.5);
                const int x = xMajor ? i : j;
                const int y = xMajor ? j : i;
                uint8_t &m = mask[size_t(x - area.left()) * height + size_t(y - area.top())];
                m = uint8_t(std::max(int(m), cov));
                if constexpr (!xMajor) {
                    const int col = x - area.left();
                    spanTop[size_t(col)] = std::min(spanTop[size_t(col)], y - area.top());
                    spanBottom[size_t(col)] = std::max(spanBottom[size_t(col)], y - area.top());
                }
            }
            if constexpr (xMajor) {
                const int col = i - area.left();
                spanTop[size_t(col)] = std::min(spanTop[size_t(col)], j0 - area.top());
                spanBottom[size_t(col)] = std::max(spanBottom[size_t(col)], j1 - area.top());
                columnFirst = std::min(columnFirst, col);
                columnLast = std::max(columnLast, col);
            } else {
                columnFirst = std::min(columnFirst, j0 - area.left());
                columnLast = std::max(columnLast, j1 - area.left());
            }
        }
    };
    if (xMajorPiece)
        run(std::true_type{});
    else
        run(std::false_type{});
}

// Source over, premultiplied: dst = src·c + dst·(1 − alpha(src·c)), each product rounded; the
// coverage is cleared behind it, so the mask is empty for the next line.
void CurveRaster::blend(uchar *bits, qsizetype bytesPerLine, uint32_t color)
{
    const size_t height = size_t(area.height());
    for (int col = columnFirst; col <= columnLast; ++col) {
        int &top = spanTop[size_t(col)];
        int &bottom = spanBottom[size_t(col)];
        uint8_t *m = mask.data() + size_t(col) * height;
        uchar *column = bits + qsizetype(area.left() + col) * 4;
        for (int row = top; row <= bottom; ++row) {
            const uint32_t c = m[row];
            if (!c)
                continue;
            m[row] = 0;
            uint32_t *px = reinterpret_cast<uint32_t *>(column + qsizetype(area.top() + row) * bytesPerLine);
            const uint32_t src = c == 255 ? color : byteMul(color, c);
            *px = src + byteMul(*px, 255 - (src >> 24));
        }
        top = INT_MAX;
        bottom = -1;
    }
    columnFirst = INT_MAX;
    columnLast = -1;
}
