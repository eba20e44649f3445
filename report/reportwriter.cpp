#include "report/reportwriter.h"

#include "acoustics/resulttexts.h"

#include "plots/plotfactory.h"
#include "plots/plots.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

// The writer: A4 with the report's margins at 150 dots per inch.
constexpr double pageMarginMm = reportPageMarginMm;
constexpr int writerDpi = 150;

// A plot image is drawn 1000 writer pixels wide, 20/3 inch: its 2000 pixels are 300 per inch on
// paper. Laid out at 96 pixels per inch and scaled by 300/96, a point of its text is a point
// on paper.
constexpr double plotDpi = 96;
constexpr double printedImageDpi = 300;
constexpr double plotScale = printedImageDpi / plotDpi;

// Printed colours beyond the palette's paper entries, 3:1 on white and at least 35 apart from
// them and each other (CIELAB): near-black and a deep fuchsia.
const char *const extraPaperColours[] = {"#111827", "#86198F"};

// CIELAB (D65) of an sRGB colour.
std::array<double, 3> cieLab(const QColor &c)
{
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = lin(c.redF()), g = lin(c.greenF()), b = lin(c.blueF());
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    const double e = 6.0 / 29;
    for (int i = 0; i < 3; ++i)
        f[i] = xyz[i] > e * e * e ? std::cbrt(xyz[i]) : xyz[i] / (3 * e * e) + 4.0 / 29;
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// Two printed curve colours a reader tells apart: 30 or more apart in CIELAB.
bool apartOnPaper(const QColor &a, const QColor &b)
{
    const auto p = cieLab(a), q = cieLab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) >= 30;
}

// A strong colour of some hue that is free, 3:1 on white; black when none is.
template <typename Free>
QColor freeHue(const Free &free, const QColor &white)
{
    for (int hue = 0; hue < 360; hue += 5) {
        for (int lightness : {90, 60, 30}) {
            const QColor c = colorWithContrast(QColor::fromHsl(hue, 220, lightness), white, paperCurveContrast);
            if (free(c))
                return c;
        }
    }
    return QColor(Qt::black);
}

QList<BoxModel> effectiveCopies(const QList<BoxModel> &models)
{
    QList<BoxModel> out;
    out.reserve(models.size());
    for (const BoxModel &m : models)
        out.append(effectiveModel(m));
    return out;
}

QPixmap renderPlot(PlotFrame &plot, const QList<BoxModel> &models, const QSize &size)
{
    plot.setAttribute(Qt::WA_DontShowOnScreen);
    plot.setForPaper(true);
    plot.resize((QSizeF(size) / plotScale).toSize());
    plot.setModels(effectiveCopies(models), -1);
    plot.ensurePolished();
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(plotDpi / 0.0254));
    image.setDotsPerMeterY(qRound(plotDpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.scale(plotScale, plotScale);
        plot.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return QPixmap::fromImage(image);
}

// The document page by page, as QTextDocument::print does, on a painter that keeps the images
// lossless (print's own painter would store them as JPEG).
void printDocument(const QTextDocument &document, QPdfWriter &writer)
{
    QPainter painter(&writer);
    if (!painter.isActive())
        return;
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const QSizeF page = document.pageSize();
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        const QRectF view(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        painter.restore();
    }
}

// A plot image and the key the document names it by.
struct PlotImage {
    QString key;
    QImage image;
};

// The document laid out on a PDF writer and printed, into memory. Run in a thread of its own:
// embedding a font makes FreeType resize the font's face to its design units, and a colour
// bitmap font (the emoji) is left at a size it cannot draw; font engines and faces are kept per
// thread, so the screen's stay as they were.
QByteArray printedPdf(const QString &html, const QList<PlotImage> &images)
{
    // QPdfWriter does not report a failed write of its device: print into memory, and the
    // caller writes the bytes with every write checked.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(pageMarginMm, pageMarginMm, pageMarginMm, pageMarginMm),
                              QPageLayout::Millimeter);
        writer.setResolution(writerDpi);

        QTextDocument document;
        for (const PlotImage &plot : images)
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plot://") + plot.key), plot.image);
        // Laid out on the writer itself, so point sizes hold on paper and one document pixel
        // is one device pixel.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.setHtml(html);
        printDocument(document, writer);
        document.documentLayout()->setPaintDevice(nullptr);
    }
    return buffer.data();
}

} // namespace

QList<BoxModel> modelsAtIndices(const QList<BoxModel> &models, const QList<int> &indices)
{
    QList<BoxModel> out;
    for (int i : indices) {
        if (i >= 0 && i < models.size())
            out.append(models.at(i));
    }
    return out;
}

QList<BoxModel> paperModels(const QList<BoxModel> &models)
{
    QList<BoxModel> out = models;
    const QList<QColor> paper = Theme::paperPalette();
    const QColor white = paperPlotColors().plotBg;
    // What each model would print in: a palette colour (of either mode) its paper entry, a colour
    // the user chose darkened.
    QList<QColor> wanted;
    for (int i = 0; i < out.size(); ++i) {
        const QColor c = out[i].color.isValid() ? out[i].color : modelColor(i);
        const int entry = Theme::plotPaletteIndex(c);
        wanted.append(entry >= 0 && entry < paper.size() ? paper.at(entry)
                                                         : colorWithContrast(c, white, paperCurveContrast));
    }
    // A model made in the other mode, or one that shares its colour, may want what an earlier
    // one prints in: it takes the first free colour that no later model wants.
    QList<QColor> pool = paper;
    for (const char *extra : extraPaperColours)
        pool.append(QColor(QString::fromLatin1(extra)));
    QList<QColor> taken;
    const auto free = [&](const QColor &c) {
        return std::all_of(taken.cbegin(), taken.cend(), [&](const QColor &t) { return apartOnPaper(c, t); });
    };
    for (int i = 0; i < out.size(); ++i) {
        QColor chosen = wanted.at(i);
        if (!free(chosen)) {
            const auto wantedLater = [&](const QColor &c) {
                return std::any_of(wanted.cbegin() + i + 1, wanted.cend(), [&](const QColor &w) { return w == c; });
            };
            const auto it =
                std::find_if(pool.cbegin(), pool.cend(), [&](const QColor &c) { return free(c) && !wantedLater(c); });
            const auto any = std::find_if(pool.cbegin(), pool.cend(), free);
            if (it != pool.cend())
                chosen = *it;
            else if (any != pool.cend())
                chosen = *any;
            else
                chosen = freeHue(free, white);
        }
        taken.append(chosen);
        out[i].color = chosen;
    }
    return out;
}

QList<BoxModel> reportPlotModels(const QList<BoxModel> &models)
{
    QList<BoxModel> out;
    for (int i = 0; i < models.size(); ++i) {
        if (!modelDrawable(models.at(i), enclosureSpeedOfSound))
            continue;
        BoxModel m = models.at(i);
        m.name = modelTag(i) + QStringLiteral("  ") + (m.name.isEmpty() ? QStringLiteral("(unnamed)") : m.name);
        out.append(m);
    }
    return out;
}

QPixmap renderReportPlot(PlotId id, const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    const std::unique_ptr<PlotFrame> plot(makePlot(id));
    if (plotRow(id).followsPower) {
        plot->setPower(power);
        plot->setPowerPerDriver(perDriver);
    }
    return renderPlot(*plot, models, size);
}

QByteArray reportPdfBytes(const QList<BoxModel> &chosen, const PdfExportOptions &options, DriverDatabase *database)
{
    const QList<BoxModel> paper = paperModels(chosen);
    const QList<BoxModel> drawn = reportPlotModels(paper);
    const double power = options.appliedPower;
    const bool perDriver = options.powerPerDriver;
    // Widgets draw the plots here; the printing thread takes plain images. Each holds plotScale
    // pixels per pixel of the plot's layout, so its own size is the document's size of it.
    QList<PlotImage> images;
    for (const PlotRow &row : plotTable) {
        QImage image = renderReportPlot(row.id, drawn, power, perDriver, reportImageSize).toImage();
        image.setDevicePixelRatio(plotScale);
        images.append({QString::fromUtf8(row.key), image});
    }
    const QString html = buildReportHtml(options, paper, database);

    QByteArray pdf;
    std::unique_ptr<QThread> printer(QThread::create([&] { pdf = printedPdf(html, images); }));
    printer->start();
    printer->wait();
    return pdf.startsWith("%PDF") ? pdf : QByteArray();
}

FileWriteResult writeReportPdf(const QString &path, const QList<BoxModel> &chosen, const PdfExportOptions &options,
                               DriverDatabase *database, QString *errorText)
{
    const QByteArray pdf = reportPdfBytes(chosen, options, database);
    if (pdf.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("The report could not be printed.");
        return FileWriteResult::WriteFailed;
    }
    return writeFileContents(path, pdf, QIODevice::NotOpen, errorText);
}
