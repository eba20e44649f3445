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

// The models whose curves the enclosure page draws, in order; each keeps its paper colour, so
// a curve and its model's table columns agree whatever is left out.
QList<BoxModel> drawableModels(const QList<BoxModel> &models)
{
    QList<BoxModel> out;
    for (const BoxModel &m : models) {
        if (modelDrawable(m, enclosureSpeedOfSound))
            out.append(m);
    }
    return out;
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
    for (int i = 0; i < out.size(); ++i) {
        const QColor c = out[i].color.isValid() ? out[i].color : modelColor(i);
        // A palette colour prints as its paper entry; a colour the user chose is darkened.
        const int entry = Theme::plotPaletteIndex(c);
        out[i].color = entry >= 0 && entry < paper.size()
                           ? paper.at(entry)
                           : colorWithContrast(c, paperPlotColors().plotBg, paperCurveContrast);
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
    const QList<BoxModel> drawn = drawableModels(paper);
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
