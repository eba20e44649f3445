#pragma once

#include "theme/theme.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

// Legibility measured on grabbed pixels: the WCAG 2 contrast ratio (1 to 21) between the ink
// of a text and what is behind it. Body text needs 4.5 : 1.

inline double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the area have: what a text in it stands on.
inline QColor dominantColor(const QImage &img, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// Contrast of the strongest ink in the area against its background. Anti-aliased text reaches
// its full colour in the middle of its strokes, so this is the contrast of the text colour.
inline double inkContrast(const QImage &img, const QRect &area)
{
    const QColor background = dominantColor(img, area);
    const QRect r = area.intersected(img.rect());
    double best = 1.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, contrastRatio(img.pixelColor(x, y), background));
    return best;
}

// Contrast of a given ink colour against the background of the area, or 1 when no pixel of
// the area is painted in (nearly) that colour.
inline double inkContrastOf(const QImage &img, const QRect &area, const QColor &ink)
{
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) <
                24)
                return contrastRatio(ink, dominantColor(img, area));
        }
    return 1.0;
}

// The area of a child widget within a grab of one of its ancestors.
inline QRect areaIn(const QWidget *ancestor, const QWidget *w)
{
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

// Contrast of the text of a child widget, grabbed as its page paints it.
inline double textContrast(QWidget *page, const QWidget *w, int skipLeft = 0)
{
    const QImage img = page->grab().toImage();
    return inkContrast(img, areaIn(page, w).adjusted(skipLeft, 0, 0, 0));
}

// An area of a widget (in its coordinates) painted afresh at `ratio` device pixels per pixel,
// with everything its ancestors paint behind it.
inline QImage renderedArea(QWidget *w, const QRect &area, qreal ratio)
{
    QImage img((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    w->render(&img, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return img;
}

// The contrast of the text in an area, painted at eight times its size: a stroke thinner than
// two device pixels (a dash, a hairline of a small glyph) is anti-aliased across two rows of a
// normal grab and never shows its full colour; at this size every stroke has whole pixels.
inline double fineInkContrast(QWidget *w, const QRect &area)
{
    const QImage img = renderedArea(w, area, 8.0);
    return inkContrast(img, img.rect());
}

// The rows of a test run in both modes: column "mode" (int), rows "dark" and "light".
inline void addThemeModeRows()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}
