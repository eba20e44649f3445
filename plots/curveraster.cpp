#include "plots/curveraster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Segments per chunk: a band of the image skips the chunks that lie outside it whole.
constexpr int chunkSegments = 32;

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

} // namespace

// A piece of one segment inside one dash (or the whole line): the points p0 + u·t. Away from
// the core [c0, c1] the distance is measured to its ends (a round joint to the next segment); a
// flat end has its core open (±inf). Nothing is inked outside the dash [k0, k1] (its square caps
// included), so a joint's roundness never reaches past a dash end on the next segment.
// A joint's roundness is cut where a bevel would end (the chord between the two pieces' outer
// corners, limit·b from the joint, b pointing out of the turn), so sharp turns look like Qt's.
struct CurveRaster::Piece {
    double x0, y0, ux, uy, c0, c1, k0, k1, half;
    double sbx, sby, slimit; // at the start joint
    double ebx, eby, elimit; // at the end joint
};

namespace {

// The bevel of a joint from direction (ux1, uy1) to (ux2, uy2), for a line of half width h.
void bevel(double ux1, double uy1, double ux2, double uy2, double h, double &bx, double &by, double &limit)
{
    const double cosTurn = ux1 * ux2 + uy1 * uy2;
    const double dx = ux1 - ux2, dy = uy1 - uy2;
    const double norm = std::sqrt(dx * dx + dy * dy);
    if (!(norm > 1e-6)) {
        bx = by = 0;
        limit = std::numeric_limits<double>::infinity();
        return;
    }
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
    : width(penWidth), premultiplied(qPremultiply(color.rgba())), style(penStyle)
{
    points.reserve(size_t(std::max<qsizetype>(count, 0)));
    for (qsizetype i = 0; i < count; ++i)
        if (std::isfinite(pts[i].x()) && std::isfinite(pts[i].y()))
            points.push_back(pts[i]);
    if (points.size() < 2 || !(width > 0))
        return;
    const int segments = int(points.size()) - 1;
    arc.resize(points.size());
    arc[0] = 0;
    for (int i = 0; i < segments; ++i) {
        const double len = std::hypot(points[size_t(i) + 1].x() - points[size_t(i)].x(),
                                      points[size_t(i) + 1].y() - points[size_t(i)].y());
        arc[size_t(i) + 1] = arc[size_t(i)] + len;
        if (len > 0) {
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
        double left = points[size_t(first)].x(), right = left;
        double top = points[size_t(first)].y(), bottom = top;
        for (int i = first + 1; i <= c.end; ++i) {
            left = std::min(left, points[size_t(i)].x());
            right = std::max(right, points[size_t(i)].x());
            top = std::min(top, points[size_t(i)].y());
            bottom = std::max(bottom, points[size_t(i)].y());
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
    // The dash k's on-part starts here (a pure function of k, so every band finds the same).
    const auto dashStart = [&](long long k) {
        const long long cycle = k / (pattern.count / 2);
        const int j = int(k % (pattern.count / 2));
        double at = double(cycle) * period;
        for (int e = 0; e < 2 * j; ++e)
            at += pattern.entries[e] * unit;
        return at;
    };
    const auto dashLength = [&](long long k) { return pattern.entries[2 * (k % (pattern.count / 2))] * unit; };

    for (const CurvePath::Chunk &chunk : path.chunks) {
        if (!chunk.box.intersects(bounds))
            continue;
        for (int i = chunk.first; i < chunk.end; ++i) {
            const double s0 = path.arc[size_t(i)];
            const double s1 = path.arc[size_t(i) + 1];
            const double len = s1 - s0;
            if (!(len > 0))
                continue;
            const QPointF &a = path.points[size_t(i)];
            const QPointF &b = path.points[size_t(i) + 1];
            if (std::max(a.x(), b.x()) + reach < bounds.left() || std::min(a.x(), b.x()) - reach > bounds.right() ||
                std::max(a.y(), b.y()) + reach < bounds.top() || std::min(a.y(), b.y()) - reach > bounds.bottom())
                continue;
            Piece piece{a.x(), a.y(), (b.x() - a.x()) / len, (b.y() - a.y()) / len, 0, 0, 0, 0, half, 0, 0, inf, 0,
                        0,     inf};
            // The neighbouring segments' directions, for the bevels of the joints.
            for (int j = i - 1; j >= path.firstSegment && i > path.firstSegment; --j) {
                const double lj = path.arc[size_t(j) + 1] - path.arc[size_t(j)];
                if (lj > 0) {
                    const QPointF &pj = path.points[size_t(j)];
                    bevel((a.x() - pj.x()) / lj, (a.y() - pj.y()) / lj, piece.ux, piece.uy, half, piece.sbx, piece.sby,
                          piece.slimit);
                    break;
                }
            }
            for (int j = i + 1; j <= path.lastSegment && i < path.lastSegment; ++j) {
                const double lj = path.arc[size_t(j) + 1] - path.arc[size_t(j)];
                if (lj > 0) {
                    const QPointF &pj = path.points[size_t(j) + 1];
                    bevel(piece.ux, piece.uy, (pj.x() - b.x()) / lj, (pj.y() - b.y()) / lj, half, piece.ebx, piece.eby,
                          piece.elimit);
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
                piece.c0 = from >= lo ? -inf : 0;
                piece.c1 = to <= hi ? inf : len;
                cover(piece);
            };
            if (solid) {
                addPiece(-half, length + half);
                continue;
            }
            // Dashes before this segment's start end before it (the pattern ends on an off
            // part longer than a cap), so the search starts a cycle back.
            long long k = 0;
            if (lo > -inf)
                k = std::max<long long>(0, (long long)std::floor(s0 / period) - 1) * (pattern.count / 2);
            for (;; ++k) {
                const double on = dashStart(k);
                if (on >= length)
                    break;
                const double from = on - half;
                const double to = std::min(on + dashLength(k), length) + half;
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
// filter across the line (and along it at a flat end); the largest over the pieces is kept.
void CurveRaster::cover(const Piece &pc)
{
    const double reachOut = pc.half + 0.5; // no ink from this far off the line
    // The ink's extent along the piece, and its box.
    const double from = std::max(pc.k0 - 0.5, pc.c0 - reachOut);
    const double to = std::min(pc.k1 + 0.5, pc.c1 + reachOut);
    const double ex0 = pc.x0 + pc.ux * from, ey0 = pc.y0 + pc.uy * from;
    const double ex1 = pc.x0 + pc.ux * to, ey1 = pc.y0 + pc.uy * to;
    const double box = reachOut + 0.5;
    const double bx0 = std::min(ex0, ex1) - box, bx1 = std::max(ex0, ex1) + box;
    const double by0 = std::min(ey0, ey1) - box, by1 = std::max(ey0, ey1) + box;
    // Pixels whose centres lie in the box.
    const int ix0 = std::max(area.left(), int(std::ceil(std::max(bx0, double(INT_MIN / 2)) - 0.5)));
    const int ix1 = std::min(area.right(), int(std::floor(std::min(bx1, double(INT_MAX / 2)) - 0.5)));
    const int iy0 = std::max(area.top(), int(std::ceil(std::max(by0, double(INT_MIN / 2)) - 0.5)));
    const int iy1 = std::min(area.bottom(), int(std::floor(std::min(by1, double(INT_MAX / 2)) - 0.5)));
    if (ix0 > ix1 || iy0 > iy1)
        return;
    const int height = area.height();

    const auto coverage = [&](double cx, double cy) -> int {
        const double vx = cx - pc.x0, vy = cy - pc.y0;
        const double t = vx * pc.ux + vy * pc.uy;
        double along = std::min(t + 0.5, pc.k1) - std::max(t - 0.5, pc.k0);
        if (along <= 0)
            return 0;
        along = std::min(along, 1.0);
        const double across = std::fabs(vx * pc.uy - vy * pc.ux);
        // Past a joint: the distance to it, and the bevel's edge, which runs about along the
        // line's side for gentle turns (so the nearer edge counts, not both).
        double d = across;
        double cut = 1;
        if (t < pc.c0) {
            d = std::sqrt(across * across + (pc.c0 - t) * (pc.c0 - t));
            cut = pc.slimit + 0.5 - (vx * pc.sbx + vy * pc.sby);
        } else if (t > pc.c1) {
            d = std::sqrt(across * across + (t - pc.c1) * (t - pc.c1));
            cut = pc.elimit + 0.5 - ((vx - pc.ux * pc.c1) * pc.ebx + (vy - pc.uy * pc.c1) * pc.eby);
        }
        double cross = std::min(0.5, d + pc.half) - std::max(-0.5, d - pc.half);
        cross = std::min({cross, cut, 1.0});
        if (cross <= 0)
            return 0;
        return int(cross * along * 255 + 0.5);
    };
    const auto put = [&](int x, int y, int c) {
        uint8_t &m = mask[size_t(x - area.left()) * size_t(height) + size_t(y - area.top())];
        if (c > m)
            m = uint8_t(c);
    };

    if (std::fabs(pc.ux) >= std::fabs(pc.uy)) {
        // Along the columns: within a column the ink lies within reachOut / |ux| of the line.
        const double slope = pc.uy / pc.ux;
        const double spread = reachOut / std::fabs(pc.ux);
        for (int x = ix0; x <= ix1; ++x) {
            const double cx = x + 0.5;
            const double yc = pc.y0 + (cx - pc.x0) * slope;
            const int y0 = std::max(iy0, int(std::ceil(std::max(by0, yc - spread) - 0.5)));
            const int y1 = std::min(iy1, int(std::floor(std::min(by1, yc + spread) - 0.5)));
            if (y0 > y1)
                continue;
            bool any = false;
            for (int y = y0; y <= y1; ++y) {
                const int c = coverage(cx, y + 0.5);
                if (c > 0) {
                    put(x, y, c);
                    any = true;
                }
            }
            if (any) {
                const int col = x - area.left();
                spanTop[size_t(col)] = std::min(spanTop[size_t(col)], y0 - area.top());
                spanBottom[size_t(col)] = std::max(spanBottom[size_t(col)], y1 - area.top());
                columnFirst = std::min(columnFirst, col);
                columnLast = std::max(columnLast, col);
            }
        }
    } else {
        const double slope = pc.ux / pc.uy;
        const double spread = reachOut / std::fabs(pc.uy);
        for (int y = iy0; y <= iy1; ++y) {
            const double cy = y + 0.5;
            const double xc = pc.x0 + (cy - pc.y0) * slope;
            const int x0 = std::max(ix0, int(std::ceil(std::max(bx0, xc - spread) - 0.5)));
            const int x1 = std::min(ix1, int(std::floor(std::min(bx1, xc + spread) - 0.5)));
            for (int x = x0; x <= x1; ++x) {
                const int c = coverage(x + 0.5, cy);
                if (c <= 0)
                    continue;
                put(x, y, c);
                const int col = x - area.left();
                const int row = y - area.top();
                spanTop[size_t(col)] = std::min(spanTop[size_t(col)], row);
                spanBottom[size_t(col)] = std::max(spanBottom[size_t(col)], row);
                columnFirst = std::min(columnFirst, col);
                columnLast = std::max(columnLast, col);
            }
        }
    }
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
