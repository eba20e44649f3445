#pragma once

// Antialiased polylines drawn straight onto a raster image, for the plots' many curves: a
// cheaper stroke than the raster engine's for lines of a pixel or two that looks the same.
//
// Each pixel's coverage is that of the nearest piece of the line, measured from the pixel's
// centre: a box filter across the line (exact for lines along the pixel grid), square caps at
// the ends of the line and of every dash, round joints. A line's coverage is gathered first and
// each touched pixel blended once (source over, premultiplied, 8-bit, rounded alike everywhere),
// so joints and overlaps are not inked twice. The coverage of a pixel follows from its centre
// and the line alone: drawn in bands of columns, in any order or on any thread, the picture is
// the same. QtGui only.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <vector>

// One polyline with its pen, in device pixels, ready to be drawn (by several bands at once).
class CurvePath {
public:
    // The pen styles drawn: Qt's patterns in units of the width (dash 4 on 2 off, dot 1 on 2
    // off, dash-dot, dash-dot-dot), each dash with square caps, restarted at the line's start.
    static bool drawsStyle(Qt::PenStyle style);

    // The polyline through `count` points with a pen `width` pixels wide of `color` (alpha
    // included). Non-finite points are left out.
    CurvePath(const QPointF *points, qsizetype count, double width, const QColor &color, Qt::PenStyle style);
    CurvePath() = default;
    // Becomes that polyline, keeping the memory it holds.
    void assign(const QPointF *points, qsizetype count, double width, const QColor &color, Qt::PenStyle style);

    // Length along the line, in pixels.
    double length() const { return nodes.empty() ? 0 : nodes.back().arc; }

private:
    friend class CurveRaster;
    // A run of segments and the box around everything they can ink.
    struct Chunk {
        int first = 0; // first segment
        int end = 0;   // one past the last
        QRectF box;
    };
    // A point, the length along the line to it, and the unit direction of the segment from it
    // (none for zero length).
    struct Node {
        double x, y, arc;
        float ux, uy;
    };
    std::vector<Node> nodes;
    std::vector<Chunk> chunks;
    int firstSegment = -1; // first and last segment of non-zero length
    int lastSegment = -1;
    double width = 0;
    uint32_t premultiplied = 0; // the colour, premultiplied ARGB32
    Qt::PenStyle style = Qt::SolidLine;
};

// Draws CurvePaths onto an image; holds the coverage of one line at a time. One per thread.
class CurveRaster {
public:
    // The images it draws on: premultiplied ARGB32 and RGB32.
    static bool drawsOn(const QImage &image);

    // Draws `path` onto the pixels `bits` (rows `bytesPerLine` apart, of a format drawsOn takes),
    // touching no pixel outside `clip`. The caller takes `bits` once, so threads drawing bands of
    // one image never detach it.
    void draw(uchar *bits, qsizetype bytesPerLine, const QRect &clip, const CurvePath &path);
    void draw(QImage &image, const QRect &clip, const CurvePath &path);

private:
    struct Piece;
    void cover(const Piece &piece);
    void blend(uchar *bits, qsizetype bytesPerLine, uint32_t color);

    QRect area;                // the clip of the current line
    std::vector<uint8_t> mask; // coverage, column by column over `area`
    std::vector<int> spanTop;  // per column: rows touched, top..bottom (empty when top > bottom)
    std::vector<int> spanBottom;
    int columnFirst = 0; // columns touched (relative to area)
    int columnLast = -1;
};
