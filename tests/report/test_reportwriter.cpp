#include "report/reportwriter.h"

#include "contrast.h"
#include "report/reportfixtures.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <array>
#include <cmath>

namespace {

// The word boxes of a page in points, in reading order.
QList<QPair<QString, QRectF>> wordBoxes(const QString &pdf, int page)
{
    const QString html = popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                      "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
    QList<QPair<QString, QRectF>> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Box in points of the first word of the page whose text is word, at or below y; null when absent.
QRectF wordBox(const QString &pdf, int page, const QString &word, double below = 0)
{
    for (const auto &[text, box] : wordBoxes(pdf, page)) {
        if (text == word.toHtmlEscaped() && box.top() >= below)
            return box;
    }
    return QRectF();
}

// Whether the image holds a patch of pixels within tol of colour c in every channel.
bool holdsColour(const QImage &image, const QColor &c, int tol = 10)
{
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= tol && std::abs(p.green() - c.green()) <= tol &&
                std::abs(p.blue() - c.blue()) <= tol && ++hits >= 12)
                return true;
        }
    }
    return false;
}

} // namespace

class TestReportWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modelsAtIndicesSkipsBadIndices();
    void plotModelsTaggedAsColumns();
    void images();
    void imagesForPaper_data();
    void imagesForPaper();
    void paperColours();
    void paletteApartOnPaper_data();
    void paletteApartOnPaper();
    void realReports_data();
    void realReports();
    void halfFilledModel();
    void emojiPrinted();
    void screenFontsKept();

private:
    QTemporaryDir dir;
};

void TestReportWriter::initTestCase()
{
    QVERIFY(dir.isValid());
    for (const char *tool : {"pdfinfo", "pdfimages", "pdftotext", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("poppler-utils are not installed");
    }
}

void TestReportWriter::modelsAtIndicesSkipsBadIndices()
{
    const QList<BoxModel> models = reportModels(3);
    const QList<BoxModel> picked = modelsAtIndices(models, {2, -1, 0, 3, 2});
    QCOMPARE(picked.size(), 3);
    QCOMPARE(picked.at(0).name, models.at(2).name);
    QCOMPARE(picked.at(1).name, models.at(0).name);
    QCOMPARE(picked.at(2).name, models.at(2).name);
}

// The plots' legends name each model by its table column's tag: a model the plots cannot draw
// keeps its column, and the next model its own tag and colour.
void TestReportWriter::plotModelsTaggedAsColumns()
{
    QList<BoxModel> models = paperModels(reportModels(3));
    BoxModel undrawable;
    undrawable.name = QStringLiteral("No driver");
    models.insert(1, undrawable);
    models[3].name.clear();
    const QList<BoxModel> drawn = reportPlotModels(models);
    QCOMPARE(drawn.size(), 3);
    QCOMPARE(drawn.at(0).name, QStringLiteral("M1  ") + models.at(0).name);
    QCOMPARE(drawn.at(1).name, QStringLiteral("M3  ") + models.at(2).name);
    QCOMPARE(drawn.at(2).name, QStringLiteral("M4  (unnamed)"));
    QCOMPARE(drawn.at(1).color, models.at(2).color);
}

void TestReportWriter::images()
{
    BoxModel loaded = reportModel(1);
    loaded.addedMass_g = 25;
    loaded.visible = false; // hidden on the page, drawn in the report
    const QList<BoxModel> models = {loaded, reportModel(0)};
    const QList<BoxModel> folded = {effectiveModel(loaded), effectiveModel(reportModel(0))};
    BoxModel bare = loaded;
    bare.addedMass_g = 0;
    const QSize size = reportImageSize;
    QCOMPARE(size, QSize(2000, 1150));

    const QImage spl = renderReportPlot(PlotId::Response, models, 10, true, size).toImage();
    QCOMPARE(spl.size(), size);
    // The plots draw the added-mass copies, as the page's plots do.
    QCOMPARE(spl, renderReportPlot(PlotId::Response, folded, 10, true, size).toImage());
    QVERIFY(spl != renderReportPlot(PlotId::Response, {bare, reportModel(0)}, 10, true, size).toImage());
    QVERIFY(spl != renderReportPlot(PlotId::Response, models, 100, true, size).toImage());

    const QImage gd = renderReportPlot(PlotId::GroupDelay, models, 1, false, size).toImage();
    QCOMPARE(gd.size(), size);
    QCOMPARE(gd, renderReportPlot(PlotId::GroupDelay, folded, 1, false, size).toImage());
    QVERIFY(gd != renderReportPlot(PlotId::GroupDelay, {bare, reportModel(0)}, 1, false, size).toImage());
    // A plot that does not follow power ignores it.
    QCOMPARE(gd, renderReportPlot(PlotId::GroupDelay, models, 200, true, size).toImage());

    const QImage volt = renderReportPlot(PlotId::Voltage, models, 10, false, size).toImage();
    QCOMPARE(volt, renderReportPlot(PlotId::Voltage, folded, 10, false, size).toImage());
    QVERIFY(volt !=
            renderReportPlot(PlotId::Voltage, models, 10, true, size).toImage()); // two drivers: 20 W per driver
    const QImage exc = renderReportPlot(PlotId::Excursion, models, 10, false, size).toImage();
    QCOMPARE(exc.size(), size);
    QVERIFY(exc != renderReportPlot(PlotId::Excursion, models, 200, false, size).toImage());
    const QImage pv = renderReportPlot(PlotId::PortVelocity, models, 10, false, size).toImage();
    QCOMPARE(pv.size(), size);
    QVERIFY(pv != renderReportPlot(PlotId::PortVelocity, models, 200, false, size).toImage());

    // Every image differs from an empty plot: the chosen models are drawn.
    QVERIFY(spl != renderReportPlot(PlotId::Response, {}, 10, true, size).toImage());
}

void TestReportWriter::imagesForPaper_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark screen") << int(Theme::Dark);
    QTest::newRow("light screen") << int(Theme::Light);
}

// The images are made for paper whatever the screen's mode: white, every curve colour at least
// 3:1 against it at full strength, and text that prints at 7 pt or more.
void TestReportWriter::imagesForPaper()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    const QList<BoxModel> models = paperModels(reportModels(5));
    const QImage gd = renderReportPlot(PlotId::GroupDelay, models, 1, false, reportImageSize).toImage();
    const QImage exc = renderReportPlot(PlotId::Excursion, models, 1, false, reportImageSize).toImage();
    Theme::instance()->setMode(Theme::Mode(1 - mode));
    const QImage gdOther = renderReportPlot(PlotId::GroupDelay, models, 1, false, reportImageSize).toImage();
    Theme::instance()->setMode(Theme::Dark);

    QCOMPARE(gd, gdOther);
    QCOMPARE(gd.pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(gd.pixelColor(1000, 300), QColor(Qt::white)); // inside the plot area
    for (const BoxModel &m : models) {
        // The palette's own colour is drawn as it is, opaque (a faded curve blends into the white).
        QVERIFY2(holdsColour(gd, m.color, 2), qPrintable(m.color.name()));
        QVERIFY2(holdsColour(exc, m.color, 2), qPrintable(m.color.name()));
        QVERIFY2(contrastRatio(m.color, Qt::white) >= 3.0, qPrintable(m.color.name()));
    }

    // The frequency labels under the axis: digits, whose ink is at least 0.68 em tall in a sans
    // font. The image prints 20/3 inch wide, 300 of its pixels to the inch, so 7 pt are
    // 7/72 × 300 = 29.2 pixels to the em.
    // The plot area ends 42 of the 368 layout pixels above the bottom; the labels stand in the
    // 14 pixels from 2 below it, scaled by 2000 / 640.
    const double scale = 2000.0 / 640;
    int top = gd.height();
    int bottom = -1;
    for (int y = int((368 - 40) * scale); y < int((368 - 26) * scale); ++y) {
        for (int x = int(gd.width() * 0.1); x < gd.width(); ++x) {
            if (gd.pixelColor(x, y).lightness() < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const double emAt7pt = 7.0 / 72 * 300;
    QVERIFY2(bottom - top + 1 >= 0.68 * emAt7pt, qPrintable(QStringLiteral("%1 px").arg(bottom - top + 1)));
    QVERIFY2(bottom - top + 1 <= 1.2 * emAt7pt, qPrintable(QStringLiteral("%1 px").arg(bottom - top + 1)));
}

// A dark palette's pastel made for paper keeps its hue and reaches 3:1 on white.
void TestReportWriter::paperColours()
{
    BoxModel pale;
    pale.color = QColor(QStringLiteral("#FDE68A")); // 1.2:1 on white
    BoxModel dark;
    dark.color = QColor(QStringLiteral("#1E3A8A")); // already 10:1
    const QList<BoxModel> paper = paperModels({pale, dark, BoxModel()});
    QVERIFY(contrastRatio(paper[0].color, Qt::white) >= 3.0);
    QVERIFY(contrastRatio(paper[0].color, Qt::white) < 3.5); // no darker than needed
    QVERIFY(std::abs(paper[0].color.hslHue() - pale.color.hslHue()) <= 2);
    QCOMPARE(paper[1].color, dark.color);
    QVERIFY(paper[2].color.isValid());
    QVERIFY(contrastRatio(paper[2].color, Qt::white) >= 3.0);
}

void TestReportWriter::paletteApartOnPaper_data()
{
    // Each model's palette entry and the mode it was made in (0 dark, 1 light).
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QList<int>>("modes");
    const QList<int> eight = {0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("models made in dark mode") << eight << QList<int>(8, 0);
    QTest::newRow("models made in light mode") << eight << QList<int>(8, 1);
    // A model made in light mode takes the first colour no light one has, beside dark ones.
    QTest::newRow("five dark, three light") << QList<int>{0, 1, 2, 3, 4, 0, 1, 2} << QList<int>{0, 0, 0, 0, 0, 1, 1, 1};
    QTest::newRow("modes alternating") << QList<int>{0, 0, 1, 1, 2, 2, 3} << QList<int>{0, 1, 0, 1, 0, 1, 0};
    QTest::newRow("ten models, the palette wrapped")
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1} << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("ten models, five of each mode")
        << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4} << QList<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
}

// The models of one report print in colours told apart, whichever mode they were made in. Distance in CIELAB (D65, CIE
// 1976 ΔE); darkened to 3:1 the dark palette's amber and orange came to #CF8207 and #E67402, 17 apart.
void TestReportWriter::paletteApartOnPaper()
{
    QFETCH(QList<int>, entries);
    QFETCH(QList<int>, modes);
    const auto lab = [](const QColor &c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = lin(c.redF()), g = lin(c.greenF()), b = lin(c.blueF());
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > std::pow(6.0 / 29, 3) ? std::cbrt(xyz[i]) : xyz[i] / (3 * std::pow(6.0 / 29, 2)) + 4.0 / 29;
        return std::array<double, 3>{116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    };
    const auto distance = [&](const QColor &a, const QColor &b) {
        const auto p = lab(a), q = lab(b);
        return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    };
    QCOMPARE(distance(QColor(QStringLiteral("#CF8207")), QColor(QStringLiteral("#E67402"))) < 20, true);

    QList<BoxModel> models(entries.size());
    for (int i = 0; i < models.size(); ++i) {
        Theme::instance()->setMode(Theme::Mode(modes.at(i)));
        models[i].color = modelColor(entries.at(i));
    }
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(modelColorCount(), 8);
    const QList<BoxModel> paper = paperModels(models);
    // A model alone on its palette entry keeps that entry's paper colour.
    for (int i = 0; i < models.size(); ++i) {
        const bool shared = std::count(entries.cbegin(), entries.cbegin() + i, entries.at(i)) > 0;
        if (!shared)
            QCOMPARE(paper[i].color, Theme::paperPalette().at(entries.at(i)));
    }
    for (int i = 0; i < paper.size(); ++i) {
        QVERIFY2(contrastRatio(paper[i].color, Qt::white) >= 3.0, qPrintable(paper[i].color.name()));
        for (int j = i + 1; j < paper.size(); ++j)
            QVERIFY2(distance(paper[i].color, paper[j].color) >= 30,
                     qPrintable(QStringLiteral("%1 %2: %3")
                                    .arg(paper[i].color.name(), paper[j].color.name())
                                    .arg(distance(paper[i].color, paper[j].color))));
    }
}

void TestReportWriter::realReports_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    QTest::newRow("1 model") << 1 << 5;
    QTest::newRow("3 models") << 3 << 5;
    QTest::newRow("10 models") << 10 << 6;
}

void TestReportWriter::realReports()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    const QList<BoxModel> models = reportModels(count);
    PdfExportOptions options;
    options.baseName = QStringLiteral("Acme & Co");
    options.appliedPower = 100;
    options.powerPerDriver = true;
    const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(count));
    QString reason;
    QCOMPARE(writeReportPdf(pdf, models, options, nullptr, &reason), FileWriteResult::Ok);
    // The report, to be looked at.
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        QFile::copy(pdf, QDir(qEnvironmentVariable("ORVANE_GRAB_DIR")).filePath(QFileInfo(pdf).fileName()));

    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(
                 QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(info));

    // Five images of 2000 x 1150, two on page 2, two on page 3, one on page 4; drawn 1000 of
    // the writer's pixels wide (20/3 inch: 300 pixels per inch).
    const QStringList imageLines =
        popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n')).mid(2);
    QStringList images;
    for (const QString &l : imageLines) {
        if (!l.trimmed().isEmpty())
            images << l.simplified();
    }
    QCOMPARE(images.size(), 5);
    const int imagePages[] = {2, 2, 3, 3, 4};
    for (int i = 0; i < 5; ++i) {
        const QStringList f = images.at(i).split(QLatin1Char(' '));
        QCOMPARE(f.at(0).toInt(), imagePages[i]);
        QCOMPARE(f.at(3), QStringLiteral("2000"));
        QCOMPARE(f.at(4), QStringLiteral("1150"));
        QVERIFY2(std::abs(f.at(12).toInt() - 300) <= 2, qPrintable(images.at(i)));
        QCOMPARE(f.at(8), QStringLiteral("image")); // stored without loss, not as JPEG
    }

    // Page 1: title, meta line and legend; then the plots two by two; then the comparison.
    const QString p1 = pageText(pdf, 1);
    QVERIFY(p1.contains(QStringLiteral("Acme & Co")));
    QVERIFY(p1.contains(QStringLiteral("%1 model(s): Box 1 <0>").arg(count)));
    for (int i = 0; i < count; ++i) {
        QVERIFY2(p1.contains(QRegularExpression(QStringLiteral("M%1\\s+Box %1 <%2>").arg(i + 1).arg(i % 5))),
                 qPrintable(p1));
    }
    QVERIFY(!p1.contains(QStringLiteral("SPL Response")));
    const QString p2 = pageText(pdf, 2);
    QVERIFY(p2.contains(QStringLiteral("SPL Response")) && p2.contains(QStringLiteral("Group Delay")));
    const QString p3 = pageText(pdf, 3);
    QVERIFY(p3.contains(QStringLiteral("Voltage Demand")) && p3.contains(QStringLiteral("Cone Excursion")));
    const QString p4 = pageText(pdf, 4);
    QVERIFY(p4.contains(QStringLiteral("Port Velocity")));
    QVERIFY(!p4.contains(QStringLiteral("Model Comparison")));
    QString rest;
    for (int p = 5; p <= pages; ++p)
        rest += pageText(pdf, p);
    QVERIFY(pageText(pdf, 5).startsWith(QStringLiteral("Model Comparison")) ||
            pageText(pdf, 5).trimmed().startsWith(QStringLiteral("Model Comparison")));
    for (const char *s :
         {"Driver T/S", "Enclosure & Port", "Results & Output", "Parameter", "fs (Hz)", "Vas (L)", "# drivers", "Type",
          "Volume", "f3 (Hz)", "eta0 (%)", "Ref SPL 1W/1m (dB)", "Applied power", "Passband SPL (dB)", "Xmax (mm)"})
        QVERIFY2(rest.contains(QString::fromLatin1(s)), s);
    QVERIFY(rest.contains(QStringLiteral("M%1").arg(count)));
    QVERIFY(rest.contains(QStringLiteral("Box %1 <").arg(count)));
    QVERIFY(!rest.contains(QStringLiteral("Xlim (mm)"))); // no model has a value

    // Text at its stated size on paper. A word's box is the font's height, the same share of the
    // size in every size of one font, so the sizes are checked against the 10 pt meta line:
    // title 22 pt, legend 8 pt, plot headings 16 pt, section headings 12 pt.
    const QRectF title = wordBox(pdf, 1, QStringLiteral("Acme"));
    const QRectF meta = wordBox(pdf, 1, QStringLiteral("Exported"));
    const QRectF legend = wordBox(pdf, 1, QStringLiteral("M1"));
    const QRectF h2 = wordBox(pdf, 2, QStringLiteral("SPL"));
    QVERIFY(!title.isNull() && !meta.isNull() && !legend.isNull() && !h2.isNull());
    const double pt = meta.height() / 10;
    QVERIFY2(std::abs(title.height() / pt - 22) < 0.6, qPrintable(QString::number(title.height() / pt)));
    QVERIFY2(std::abs(legend.height() / pt - 8) < 0.4, qPrintable(QString::number(legend.height() / pt)));
    QVERIFY2(std::abs(h2.height() / pt - 16) < 0.6, qPrintable(QString::number(h2.height() / pt)));
    // The stated spacing: 14 pt under the meta line, 8 pt under the legend and 12 pt above a
    // section heading (each plus the 2-pixel cell padding of the tables, 1.5 pt).
    double metaBottom = meta.bottom(); // the meta line's last line: its words above the legend
    for (const auto &[text, box] : wordBoxes(pdf, 1)) {
        if (box.bottom() <= legend.top() && std::abs(box.height() - meta.height()) < 0.5)
            metaBottom = std::max(metaBottom, box.bottom());
    }
    const double underMeta = legend.top() - metaBottom;
    QVERIFY2(underMeta > 14 && underMeta < 17.5, qPrintable(QString::number(underMeta)));
    const QRectF driver = wordBox(pdf, 5, QStringLiteral("Driver"));
    const QRectF lastLegend = wordBox(pdf, 5, QStringLiteral("M%1").arg(count));
    QVERIFY2(std::abs(driver.height() / pt - 12) < 0.5, qPrintable(QString::number(driver.height() / pt)));
    const double underLegend = driver.top() - lastLegend.bottom();
    QVERIFY2(underLegend > 20 && underLegend < 24, qPrintable(QString::number(underLegend)));
    // The last row of the driver table ("# drivers") above the next heading.
    const QRectF enclosure = wordBox(pdf, 5, QStringLiteral("Enclosure"), driver.bottom());
    double lastRow = 0;
    for (const auto &[text, box] : wordBoxes(pdf, 5)) {
        if (text == QLatin1String("drivers") && box.bottom() < enclosure.top())
            lastRow = std::max(lastRow, box.bottom());
    }
    if (!enclosure.isNull()) {
        const double aboveH3 = enclosure.top() - lastRow;
        QVERIFY2(aboveH3 > 12 && aboveH3 < 16.5, qPrintable(QString::number(aboveH3)));
    }

    // Every table that runs on to a new page starts there with its header row, and no word is
    // broken: each model's type and port shape stand whole.
    for (int p = 6; p <= pages; ++p) {
        const QString text = pageText(pdf, p).trimmed();
        if (!text.isEmpty() && !text.startsWith(QStringLiteral("Enclosure")) &&
            !text.startsWith(QStringLiteral("Results")) && !text.startsWith(QStringLiteral("Driver")))
            QVERIFY2(text.startsWith(QStringLiteral("Parameter")), qPrintable(text.left(80)));
    }
    // No word is broken: no piece of a table's long word stands alone (pdftotext writes the
    // ligatures of "Infinite" and "Baffle" as single letters).
    const QStringList whole = {QStringLiteral("Parameter"), QStringLiteral("Bandpass"), QStringLiteral("Rectangular"),
                               QStringLiteral("Vented"),    QStringLiteral("Sealed"),   QStringLiteral("In\uFB01nite"),
                               QStringLiteral("Ba\uFB04e")};
    for (const QString &w : rest.split(QRegularExpression(QStringLiteral("[\\s()]+")), Qt::SkipEmptyParts)) {
        for (const QString &full : whole)
            QVERIFY2(w.size() < 3 || w.size() >= full.size() || !full.startsWith(w), qPrintable(w));
    }

    // Each model's colour shows in the legend on page 1.
    const QString prefix = dir.filePath(QStringLiteral("page%1").arg(count));
    popplerOutput(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                   QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    const QImage page1(prefix + QStringLiteral("-1.png"));
    QVERIFY(!page1.isNull());
    for (const BoxModel &m : paperModels(models))
        QVERIFY2(holdsColour(page1, m.color), qPrintable(m.color.name()));
}

// The images of a PDF as PNG files, in page order.
QList<QImage> pdfImages(const QString &pdf, const QString &prefix)
{
    popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
    QList<QImage> out;
    const QFileInfo info(prefix);
    const QStringList files =
        QDir(info.path()).entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        out.append(QImage(info.path() + QLatin1Char('/') + f).convertToFormat(QImage::Format_RGB32));
    return out;
}

void TestReportWriter::halfFilledModel()
{
    // A manual vented model with only fs, Vas, Qts and Qes typed; every other driver box still
    // at its placeholder minimum.
    BoxModel half;
    half.name = QStringLiteral("Half");
    half.autoName = false;
    half.encType = 1;
    half.fs = 40;
    half.Vas_L = 50;
    half.Qts = 0.35;
    half.Qes = 0.4;
    half.Qms = half.Re = half.mms_g = half.BL = 0.01;
    half.Sd_cm2 = 0.1;
    half.volumeL = 60;
    half.fb = 45;
    half.color = modelColor(1);
    const BoxModel complete = reportModel(0);

    PdfExportOptions options;
    options.baseName = QStringLiteral("Half");
    options.appliedPower = 1;
    const QString both = dir.filePath(QStringLiteral("half.pdf"));
    const QString alone = dir.filePath(QStringLiteral("alone.pdf"));
    QString reason;
    // The half model as the page may hand it over: results from the placeholders.
    QCOMPARE(
        writeReportPdf(both, {complete, computeModelResults(half, enclosureSpeedOfSound)}, options, nullptr, &reason),
        FileWriteResult::Ok);
    QCOMPARE(writeReportPdf(alone, {complete}, options, nullptr, &reason), FileWriteResult::Ok);

    // Its curves are in none of the five plots: each image is the one of the complete model alone.
    const QList<QImage> withHalf = pdfImages(both, dir.filePath(QStringLiteral("half")));
    const QList<QImage> withoutHalf = pdfImages(alone, dir.filePath(QStringLiteral("alone")));
    QCOMPARE(withHalf.size(), 5);
    QCOMPARE(withoutHalf.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(withHalf.at(i) == withoutHalf.at(i), plotTable[i].reportTitle);

    // The read-outs the page shows: the vented f3 comes from the equivalent circuit ("—"), η₀ and
    // SPL from the typed values. At c = 344 m/s, η₀ = 4π²·fs³·Vas / (c³·Qes)
    // = 4π²·40³·0.050 / (344³·0.4) = 0.7758 %, SPL = 112.02 + 10·log10(η₀) = 90.92 dB
    // (python: 4*math.pi**2*40**3*0.05/(344**3*0.4) = 0.0077584).
    const QString rest = pageText(both, 5);
    const auto rowOf = [&rest](const QString &label) {
        for (const QString &line : rest.split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(label))
                return line.mid(line.indexOf(label) + label.size()).simplified().split(QLatin1Char(' '));
        }
        return QStringList();
    };
    const QString dash = QStringLiteral("\u2014");
    const QStringList f3 = rowOf(QStringLiteral("f3 (Hz)"));
    QCOMPARE(f3.size(), 2);
    QVERIFY2(f3.at(0) != dash, qPrintable(f3.join(' ')));
    QCOMPARE(f3.at(1), dash);
    QCOMPARE(rowOf(QStringLiteral("eta0 (%)")).value(1), QStringLiteral("0.776"));
    QCOMPARE(rowOf(QStringLiteral("Ref SPL 1W/1m (dB)")).value(1), QStringLiteral("90.92"));
}

// A report with emoji in its names leaves the screen's fonts as they were: the emoji of a
// sidebar caption keeps its width, so the space after it stays.
void TestReportWriter::screenFontsKept()
{
    const QString caption = QStringLiteral("\U0001F4E6  Enclosure Model");
    const auto layout = [&caption](const QFont &font) {
        QTextLayout text(caption, font);
        text.beginLayout();
        const QTextLine line = text.createLine();
        text.endLayout();
        QList<qreal> positions{line.naturalTextWidth(), QFontMetricsF(font).horizontalAdvance(caption.left(2))};
        for (const QGlyphRun &run : text.glyphRuns())
            for (const QPointF &at : run.positions())
                positions.append(at.x());
        return positions;
    };
    QFont bold;
    bold.setPointSize(9);
    bold.setBold(true);
    const QList<QFont> fonts{QFont(), bold};
    QList<QList<qreal>> before;
    for (const QFont &font : fonts)
        before.append(layout(font));

    QList<BoxModel> models = reportModels(2);
    models[0].name = QStringLiteral("\U0001F4E6 Sub \U0001F50A");
    models[1].name = QStringLiteral("\U0001F3B5 Top");
    PdfExportOptions options;
    options.baseName = QStringLiteral("\U0001F4E6 Emoji");
    QVERIFY(reportPdfBytes(models, options, nullptr).startsWith("%PDF"));
    QVERIFY(reportPdfBytes(models, options, nullptr).startsWith("%PDF"));

    for (int i = 0; i < fonts.size(); ++i)
        QCOMPARE(layout(fonts.at(i)), before.at(i));
}

// Emoji in the title and the names print on page 1 (title, meta line, legend): the page holds
// more ink than the same report without them. With the monochrome face installed, it is
// embedded.
void TestReportWriter::emojiPrinted()
{
    const auto pageInk = [&](const QString &emoji) {
        QList<BoxModel> models = reportModels(2);
        models[0].name = QStringLiteral("Bass") + emoji;
        models[1].name = QStringLiteral("Mid") + emoji;
        PdfExportOptions options;
        options.baseName = QStringLiteral("Study") + emoji;
        const QString pdf = dir.filePath(QStringLiteral("emoji%1.pdf").arg(emoji.size()));
        if (writeReportPdf(pdf, models, options, nullptr) != FileWriteResult::Ok)
            return std::pair<int, QString>(-1, QString());
        const QString prefix = dir.filePath(QStringLiteral("emoji%1").arg(emoji.size()));
        popplerOutput(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
        const QImage page(prefix + QStringLiteral("-1.pgm"));
        int ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        return std::pair<int, QString>(ink, popplerOutput(QStringLiteral("pdffonts"), {pdf}));
    };
    const auto plain = pageInk(QString());
    // A speaker, a note and a grinning face: fifteen on page 1 (in the title, and in each of the
    // two names in the meta line and in the legend).
    const auto with = pageInk(QStringLiteral(" \U0001F50A\U0001F3B5\U0001F600"));
    QVERIFY(plain.first > 0);
    QVERIFY2(with.first > plain.first + 300,
             qPrintable(QStringLiteral("%1 against %2").arg(with.first).arg(plain.first)));
    if (QFontDatabase::hasFamily(monochromeEmojiFamily))
        QVERIFY2(with.second.contains(monochromeEmojiFamily), qPrintable(with.second));
}

QTEST_MAIN(TestReportWriter)
#include "test_reportwriter.moc"
