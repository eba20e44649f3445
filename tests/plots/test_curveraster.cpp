// The curves' own antialiased polyline rasterizer.
//
// Lines along the pixel grid are checked against their exact area coverage: a line of width w
// from (x0, y) to (x1, y) with square caps covers the rectangle [x0 − w/2, x1 + w/2] × [y − w/2,
// y + w/2], and pixel (i, j) is inked by the overlap of that rectangle with [i, i+1] × [j, j+1]
// (worked by hand for the rows below: w 1.8 through pixel centres at y = 10.5 spans 9.6 … 11.4,
// so rows 9 and 11 get 0.4 and row 10 all of it). Other shapes are checked against Qt's own
// antialiased stroke of the same polyline.
#include "plots/curveraster.h"
#include "testsupport.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Overlap of [a0, a1] with [b0, b1].
double overlap(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

QImage transparentImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage drawnOwn(const QPolygonF &line, double width, Qt::PenStyle style, QSize size = QSize(120, 60))
{
    QImage img = transparentImage(size.width(), size.height());
    CurveRaster raster;
    raster.draw(img, img.rect(), CurvePath(line.constData(), line.size(), width, Qt::white, style));
    return img;
}

QImage drawnByQt(const QPolygonF &line, double width, Qt::PenStyle style, QSize size = QSize(120, 60))
{
    QImage img = transparentImage(size.width(), size.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, width, style));
    p.drawPolyline(line);
    return img;
}

double ink(const QImage &img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qAlpha(img.pixel(x, y));
    return sum / 255;
}

} // namespace

class TestCurveRaster : public QObject {
    Q_OBJECT
private slots:
    void alongTheGrid_data();
    void alongTheGrid();
    void likeQtsStroke_data();
    void likeQtsStroke();
    void dashPattern_data();
    void dashPattern();
    void clipKept_data();
    void clipKept();
    void sameInBands_data();
    void sameInBands();
    void blendsOver();
};

void TestCurveRaster::alongTheGrid_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<double>("across"); // the line's y (x when vertical)
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("row");      // a row (column) across the line, by hand:
    QTest::addColumn<double>("inked"); // its coverage away from the ends
    QTest::newRow("1.8 through centres, middle") << false << 10.5 << 1.8 << 10 << 1.0;
    QTest::newRow("1.8 through centres, beside") << false << 10.5 << 1.8 << 11 << 0.4;
    QTest::newRow("1.8 between centres") << false << 10.0 << 1.8 << 9 << 0.9;
    QTest::newRow("1.8 between centres, off") << false << 10.0 << 1.8 << 11 << 0.0;
    QTest::newRow("1.8 off centre") << false << 10.3 << 1.8 << 9 << 0.6;
    QTest::newRow("1.8 off centre, other side") << false << 10.3 << 1.8 << 11 << 0.2;
    QTest::newRow("3 through centres") << false << 10.5 << 3.0 << 9 << 1.0;
    QTest::newRow("3 through centres, off") << false << 10.5 << 3.0 << 12 << 0.0;
    QTest::newRow("3 between centres") << false << 10.0 << 3.0 << 8 << 0.5;
    QTest::newRow("1.2 through centres") << false << 10.5 << 1.2 << 9 << 0.1;
    QTest::newRow("0.6 thinner than a pixel") << false << 10.5 << 0.6 << 10 << 0.6;
    QTest::newRow("vertical 1.8 through centres") << true << 30.5 << 1.8 << 29 << 0.4;
    QTest::newRow("vertical 1.8 between centres") << true << 30.0 << 1.8 << 30 << 0.9;
    QTest::newRow("vertical 3 between centres") << true << 30.0 << 3.0 << 31 << 0.5;
}

// Every pixel of a line along the grid, its square caps and the rows beside it included, is inked
// by its area coverage (to the rounding of 8 bits), through a polyline of several collinear
// pieces as through one segment.
void TestCurveRaster::alongTheGrid()
{
    QFETCH(bool, vertical);
    QFETCH(double, across);
    QFETCH(double, width);
    QFETCH(int, row);
    QFETCH(double, inked);
    const double from = 10.25, to = 50.7;
    QPolygonF line;
    for (double at : {from, 13.0, 13.4, 31.9, to})
        line << (vertical ? QPointF(across, at) : QPointF(at, across));
    const QImage img = drawnOwn(line, width, Qt::SolidLine);
    const double h = width / 2;
    int worst = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int along = vertical ? y : x;
            const int off = vertical ? x : y;
            const double area =
                overlap(from - h, to + h, along, along + 1) * overlap(across - h, across + h, off, off + 1);
            worst = std::max(worst, std::abs(qAlpha(img.pixel(x, y)) - int(std::lround(area * 255))));
        }
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("largest difference %1 / 255").arg(worst)));
    const QPoint middle = vertical ? QPoint(row, 30) : QPoint(30, row);
    QVERIFY(std::abs(qAlpha(img.pixel(middle)) - int(std::lround(inked * 255))) <= 1);
}

void TestCurveRaster::likeQtsStroke_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("bound"); // the largest difference of a pixel's alpha from Qt's
    // Qt's coverage is coarser than 8 bits (a quarter of a pixel's row beside a line gets
    // 104 there for 102), and its dash ends follow the curve's tangent: a long line stays within
    // 16, a curve within 48, dashes ending on a steep flank within 56. In the tip of a sharp V
    // both sides lie within a pixel of its centre, and a pixel takes the nearer side's coverage,
    // not their union: 96 there.
    for (double w : {1.2, 1.8, 3.0}) {
        QTest::addRow("diagonal %.1f", w) << 0 << w << int(Qt::SolidLine) << 16;
        QTest::addRow("sharp V %.1f", w) << 1 << w << int(Qt::SolidLine) << 96;
        QTest::addRow("curve %.1f", w) << 2 << w << int(Qt::SolidLine) << 48;
        QTest::addRow("curve %.1f dashed", w) << 2 << w << int(Qt::DashLine) << 48;
        QTest::addRow("curve %.1f dotted", w) << 2 << w << int(Qt::DotLine) << 48;
    }
    QTest::newRow("peak 1.8") << 3 << 1.8 << int(Qt::SolidLine) << 48;
    QTest::newRow("peak 1.8 dash-dot") << 3 << 1.8 << int(Qt::DashDotLine) << 56;
    QTest::newRow("peak 1.2 dash-dot-dot") << 3 << 1.2 << int(Qt::DashDotDotLine) << 56;
}

// The same polyline drawn by Qt's antialiased stroke (square caps, bevelled joints): the same ink
// within 3 %, and no pixel far off.
void TestCurveRaster::likeQtsStroke()
{
    QFETCH(int, shape);
    QFETCH(double, width);
    QFETCH(int, style);
    QFETCH(int, bound);
    QPolygonF line;
    if (shape == 0) {
        line << QPointF(5.2, 7.9) << QPointF(290.6, 170.3);
    } else if (shape == 1) {
        line << QPointF(20.3, 5.5) << QPointF(31.7, 190.2) << QPointF(44.1, 8.8);
    } else {
        // A plot's curve: many short pieces, like a response over the log axis.
        for (int i = 0; i <= 500; ++i) {
            const double x = 8 + i * 0.56;
            const double y =
                shape == 2 ? 100 + 70 * std::sin(x / 23) : 180 - 160 * std::exp(-std::pow((x - 150) / 18, 2));
            line << QPointF(x, y);
        }
    }
    const QSize size(300, 200);
    const QImage own = drawnOwn(line, width, Qt::PenStyle(style), size);
    const QImage qt = drawnByQt(line, width, Qt::PenStyle(style), size);
    const double ownInk = ink(own), qtInk = ink(qt);
    QVERIFY2(std::fabs(ownInk - qtInk) <= 0.03 * qtInk,
             qPrintable(QStringLiteral("ink %1, Qt's %2").arg(ownInk).arg(qtInk)));
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(own.pixel(x, y)) - qAlpha(qt.pixel(x, y))));
    QVERIFY2(worst <= bound, qPrintable(QStringLiteral("largest difference %1 / 255").arg(worst)));
}

void TestCurveRaster::dashPattern_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<double>>("dashes"); // inked stretches along x, by hand, caps included
    // Width 2 from x = 10: Qt's pattern in widths (dash 4 on 2 off, dot 1 on 2 off), each dash
    // 2 longer by its caps, so 10 on 2 off and 4 on 2 off from x = 9; the last dash ends at
    // 50 + 1.
    QTest::newRow("dash") << int(Qt::DashLine) << QList<double>{9, 19, 21, 31, 33, 43, 45, 51};
    QTest::newRow("dot") << int(Qt::DotLine) << QList<double>{9, 13, 15, 19, 21, 25, 27, 31, 33, 37, 39, 43, 45, 49};
    QTest::newRow("dash dot") << int(Qt::DashDotLine) << QList<double>{9, 19, 21, 25, 27, 37, 39, 43, 45, 51};
    QTest::newRow("dash dot dot") << int(Qt::DashDotDotLine) << QList<double>{9, 19, 21, 25, 27, 31, 33, 43, 45, 49};
    QTest::newRow("solid") << int(Qt::SolidLine) << QList<double>{9, 51};
}

// Dashes along a line of width 2 through pixel centres: each column of the middle row inked by
// its overlap with the dashes. Two lines drawn one after the other each start the pattern anew,
// however the first one ended, and a pattern runs on through the points along a polyline.
void TestCurveRaster::dashPattern()
{
    QFETCH(int, style);
    QFETCH(QList<double>, dashes);
    QImage img = transparentImage(70, 40);
    CurveRaster raster;
    const QPolygonF first{QPointF(10, 10.5), QPointF(23.5, 10.5), QPointF(24, 10.5), QPointF(50, 10.5)};
    const QPolygonF second{QPointF(10, 20.5), QPointF(50, 20.5)};
    // Another first line that ends inside a dash leaves nothing behind for the next.
    const QPolygonF other{QPointF(10, 30.5), QPointF(14, 30.5)};
    for (const QPolygonF &line : {other, first, second})
        raster.draw(img, img.rect(), CurvePath(line.constData(), line.size(), 2, Qt::white, Qt::PenStyle(style)));
    for (int row : {10, 20}) {
        for (int x = 0; x < img.width(); ++x) {
            double covered = 0;
            for (int k = 0; k + 1 < dashes.size(); k += 2)
                covered += overlap(dashes[k], dashes[k + 1], x, x + 1);
            QVERIFY2(
                std::abs(qAlpha(img.pixel(x, row)) - int(std::lround(covered * 255))) <= 1,
                qPrintable(QStringLiteral("row %1, column %2: %3").arg(row).arg(x).arg(qAlpha(img.pixel(x, row)))));
            // The rows beside get half of it: the line spans 9.5 … 11.5.
            QVERIFY(std::abs(qAlpha(img.pixel(x, row + 1)) - int(std::lround(covered * 127.5))) <= 1);
        }
    }
}

void TestCurveRaster::clipKept_data()
{
    QTest::addColumn<QRect>("clip");
    QTest::newRow("middle") << QRect(40, 30, 100, 60);
    QTest::newRow("one column") << QRect(77, 0, 1, 150);
    QTest::newRow("one row") << QRect(0, 61, 200, 1);
    QTest::newRow("beyond the image") << QRect(-50, -20, 150, 400);
    QTest::newRow("outside the image") << QRect(300, 300, 20, 20);
}

// Nothing outside the clip changes (the image holds an opaque colour there to show a stray
// blend), and inside it the pixels are those of the line drawn unclipped.
void TestCurveRaster::clipKept()
{
    QFETCH(QRect, clip);
    QPolygonF line;
    for (int i = 0; i <= 400; ++i)
        line << QPointF(-20 + i * 0.6, 70 + 60 * std::sin(i / 30.0));
    for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
        QImage whole(200, 150, QImage::Format_ARGB32_Premultiplied);
        whole.fill(QColor(10, 20, 30));
        QImage clipped = whole;
        CurveRaster raster;
        const CurvePath path(line.constData(), line.size(), 3, QColor(250, 200, 100, 180), style);
        raster.draw(whole, whole.rect(), path);
        raster.draw(clipped, clip, path);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb expected = clip.contains(x, y) ? whole.pixel(x, y) : qRgb(10, 20, 30);
                QVERIFY2(clipped.pixel(x, y) == expected, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
    }
}

void TestCurveRaster::sameInBands_data()
{
    QTest::addColumn<int>("bandWidth");
    QTest::newRow("1 column") << 1;
    QTest::newRow("7 columns") << 7;
    QTest::newRow("64 columns") << 64;
}

// Many faint curves drawn in bands of columns, the bands in any order, give the pixels drawn
// over the whole image at once: a pixel's coverage does not depend on where a band starts.
void TestCurveRaster::sameInBands()
{
    QFETCH(int, bandWidth);
    const QSize size(211, 130);
    QList<QPolygonF> lines;
    for (int c = 0; c < 24; ++c) {
        QPolygonF line;
        for (int i = 0; i <= 300; ++i)
            line << QPointF(3 + i * 0.68, 65 + (20 + 2 * c) * std::sin(i / (9.0 + c)) + c);
        lines << line;
    }
    const auto drawAll = [&](QImage &img, const QRect &clip, CurveRaster &raster) {
        for (int c = 0; c < lines.size(); ++c)
            raster.draw(img, clip,
                        CurvePath(lines[c].constData(), lines[c].size(), 1.2 + 0.3 * (c % 5),
                                  QColor::fromHsv(c * 37 % 360, 200, 240, 70 + 7 * c), Qt::PenStyle(1 + c % 3)));
    };
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(QColor(20, 24, 30));
    QImage banded = whole;
    CurveRaster raster;
    drawAll(whole, whole.rect(), raster);
    for (int left = (size.width() - 1) / bandWidth * bandWidth; left >= 0; left -= bandWidth) {
        CurveRaster own;
        drawAll(banded, QRect(left, 0, bandWidth, size.height()), own);
    }
    QCOMPARE(banded, whole);
}

// Source over, premultiplied, rounded to nearest: a red of alpha 128 (premultiplied 128, 0, 0)
// over opaque blue, fully covered: alpha 128 + 255·127/255 = 255, red 128, blue 255·127/255 =
// 127; beside a 1.8 line through pixel centres (coverage 0.4 = 102/255): the source is
// 128·102/255 = 51.2 → 51, so red 51 and blue 255·204/255 = 204. An RGB32 image gets the same.
void TestCurveRaster::blendsOver()
{
    for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage img(40, 20, format);
        img.fill(QColor(0, 0, 255));
        QVERIFY(CurveRaster::drawsOn(img));
        const QPolygonF line{QPointF(5, 10.5), QPointF(35, 10.5)};
        CurveRaster raster;
        raster.draw(img, img.rect(),
                    CurvePath(line.constData(), line.size(), 1.8, QColor(255, 0, 0, 128), Qt::SolidLine));
        QCOMPARE(img.pixel(20, 10), qRgba(128, 0, 127, 255));
        QCOMPARE(img.pixel(20, 9), qRgba(51, 0, 204, 255));
        QCOMPARE(img.pixel(20, 11), qRgba(51, 0, 204, 255));
        QCOMPARE(img.pixel(20, 12), qRgba(0, 0, 255, 255));
    }
    QVERIFY(!CurveRaster::drawsOn(QImage(4, 4, QImage::Format_ARGB32)));
    QVERIFY(!CurveRaster::drawsOn(QImage()));
}

QTEST_MAIN(TestCurveRaster)
#include "test_curveraster.moc"
