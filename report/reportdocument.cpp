#include "report/reportdocument.h"

#include "acoustics/drivervalues.h"
#include "acoustics/enctypelayout.h"
#include "acoustics/resulttexts.h"
#include "core/numeric.h"
#include "core/textdirection.h"
#include "plots/plottable.h"
#include "theme/textlines.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace {

// A row that shows member with d decimals when the test holds for the model.
ComparisonRow fixedRow(const char *label, double BoxModel::*member, int d,
                       std::function<bool(const BoxModel &)> when = nullptr)
{
    return {QString::fromUtf8(label),
            [member, d, when](const BoxModel &m) { return !when || when(m) ? formatFixed(m.*member, d) : dashCell(); }};
}

// A driver value (or the added mass, given above 0): d decimals when the model holds one, the
// dash while it is still the lowest value of its box (a placeholder, not a value the user gave).
ComparisonRow driverRow(const char *label, double BoxModel::*member, int d)
{
    return {QString::fromUtf8(label), [member, d](const BoxModel &m) {
                return driverValueGiven(m, member) ? formatFixed(m.*member, d) : dashCell();
            }};
}

// The document's fonts measured at ten times their size in pixels, so that 1 pt of paper is
// 10 px and hinting at small sizes does not narrow the text.
constexpr double measureScale = 10;
QFont reportFont(double points, bool bold)
{
    QFont f(QStringLiteral("sans-serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(int(std::lround(points * measureScale)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Width of an HTML cell text in pt at the given size.
double htmlTextWidthPt(const QString &html, double points, bool bold)
{
    const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    return QFontMetricsF(reportFont(points, bold)).horizontalAdvance(text) / measureScale;
}

// A table cell's padding (2 px each side), border and spacing, in pt and generous.
constexpr double cellExtraPt = 6;
// Paper differs from the measuring font by a little: keep a share of the width free.
constexpr double fitShare = 0.97;

// Space under the meta line (pt).
constexpr double metaMarginBelowPt = 14;

// A read-out as the enclosure page shows it; its "–" becomes the report's dash.
QString pageCell(const QString &text)
{
    return text == QStringLiteral("\u2013") ? dashCell() : text.toHtmlEscaped();
}

ResultTexts pageTexts(const BoxModel &m)
{
    return shownResultTexts(m, enclosureSpeedOfSound);
}

// A row of one of the page's read-outs, for the models the test holds for.
ComparisonRow pageRow(const char *label, QString ResultTexts::*text,
                      std::function<bool(const BoxModel &)> when = nullptr)
{
    return {QString::fromUtf8(label),
            [text, when](const BoxModel &m) { return !when || when(m) ? pageCell(pageTexts(m).*text) : dashCell(); }};
}

QString nameOrUnnamed(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

// The blocks of pictographs and symbols that colour emoji faces cover.
bool emojiCodePoint(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x25FF);
}

} // namespace

QString printableHtml(const QString &text)
{
    const QRawFont body = QRawFont::fromFont(reportFont(10, false));
    const QRawFont emoji = QRawFont::fromFont(QFont(monochromeEmojiFamily));
    const bool emojiFace = emoji.isValid() && emoji.familyName() == monochromeEmojiFamily;
    QString out;
    QString run; // characters for the emoji face
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        out += QStringLiteral("<span style=\"font-family:'%1';\">").arg(monochromeEmojiFamily) + run.toHtmlEscaped() +
               QStringLiteral("</span>");
        run.clear();
    };
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const QChar::Category category = QChar::category(c);
        // Joiners, variation selectors and other marks without ink stay with their neighbours.
        const bool inkless = category == QChar::Other_Format || category == QChar::Mark_NonSpacing ||
                             category == QChar::Mark_Enclosing || QChar::isSpace(c) || category == QChar::Other_Control;
        if (inkless) {
            if (!run.isEmpty())
                run += one;
            else
                out += one.toHtmlEscaped();
        } else if (body.supportsCharacter(c) || !emojiCodePoint(c)) {
            // The body face, or the system's faces for other scripts.
            flush();
            out += one.toHtmlEscaped();
        } else if (emojiFace && emoji.supportsCharacter(c)) {
            run += one;
        } else {
            flush();
            out += QStringLiteral("\u25A1");
        }
    }
    flush();
    return out;
}

QString dashCell()
{
    return QStringLiteral("&mdash;");
}

QString modelTag(int i)
{
    return QStringLiteral("M%1").arg(i + 1);
}

QString encTypeName(int t)
{
    return t >= 0 && t < encTypeCount ? QString::fromUtf8(encTypeInfo(t).reportName) : QStringLiteral("Unknown");
}

QString portShapeName(int s)
{
    return s == 0 ? QStringLiteral("Round") : QStringLiteral("Rectangular");
}

QList<ComparisonRow> driverComparisonRows()
{
    return {
        driverRow("fs (Hz)", &BoxModel::fs, 1),
        driverRow("Vas (L)", &BoxModel::Vas_L, 2),
        driverRow("Qts", &BoxModel::Qts, 3),
        driverRow("Qes", &BoxModel::Qes, 3),
        driverRow("Qms", &BoxModel::Qms, 3),
        driverRow("Re (Ohm)", &BoxModel::Re, 2),
        driverRow("mms (g)", &BoxModel::mms_g, 2),
        // The results and curves are those of the driver with this mass on its cone.
        driverRow("Added mass (g)", &BoxModel::addedMass_g, 2),
        driverRow("BL (Tm)", &BoxModel::BL, 2),
        driverRow("Sd (cm2)", &BoxModel::Sd_cm2, 1),
        {QStringLiteral("# drivers"), [](const BoxModel &m) { return QString::number(m.numDrivers); }},
    };
}

QList<ComparisonRow> enclosureComparisonRows()
{
    const auto port = [](const BoxModel &m) { return m.hasPort(); };
    const auto bandpass = [](const BoxModel &m) { return m.isBandpass(); };
    // The page shows Fc and Qtc under these names for a closed box and an infinite baffle.
    const auto closed = [](const BoxModel &m) { return m.isSealed() || m.isInfiniteBaffle(); };
    // The tuning of the main port, as the PORT tab shows it: a 4th-order bandpass is tuned by
    // its front chamber (its rear chamber is sealed).
    const auto mainTuning = [](const BoxModel &m) { return m.*encTypeLayout(m.encType).portTuning; };
    const auto mainLosses = [](const BoxModel &m) { return m.*encTypeLayout(m.encType).portLoss; };
    return {
        {QStringLiteral("Type"), [](const BoxModel &m) { return encTypeName(m.encType).toHtmlEscaped(); }},
        {QStringLiteral("Volume (L)"),
         [](const BoxModel &m) {
             return m.isInfiniteBaffle() ? QStringLiteral("&infin;") : formatFixed(m.volumeL, 2);
         }},
        {QStringLiteral("fb (Hz)"),
         [port, mainTuning](const BoxModel &m) { return port(m) ? formatFixed(mainTuning(m), 1) : dashCell(); }},
        {QStringLiteral("QL"),
         [port, mainLosses](const BoxModel &m) { return port(m) ? formatFixed(mainLosses(m), 2) : dashCell(); }},
        fixedRow("Front vol (L)", &BoxModel::volumeFront_L, 2, bandpass),
        fixedRow("Front fb (Hz)", &BoxModel::fbFront, 1, bandpass),
        pageRow("alpha", &ResultTexts::alpha),
        pageRow("Fc (Hz)", &ResultTexts::fc, closed),
        pageRow("Qtc", &ResultTexts::qtc, closed),
        {QStringLiteral("Port shape"),
         [port](const BoxModel &m) { return port(m) ? portShapeName(m.mainPort.shape) : dashCell(); }},
        {QStringLiteral("Port size (mm)"),
         [port](const BoxModel &m) {
             if (!port(m))
                 return dashCell();
             const BoxPort &p = m.mainPort;
             if (p.shape != 0)
                 return QStringLiteral("%1 x %2").arg(formatFixed(p.width_mm, 1), formatFixed(p.height_mm, 1));
             return QStringLiteral("D %1").arg(formatFixed(p.width_mm, 1));
         }},
        {QStringLiteral("Shared walls"),
         [port](const BoxModel &m) {
             return port(m) && m.mainPort.shape != 0 ? QString::number(m.mainPort.walls) : dashCell();
         }},
        {QStringLiteral("# ports"),
         [port](const BoxModel &m) { return port(m) ? QString::number(m.mainPort.count) : dashCell(); }},
        fixedRow("2nd harmonic (Hz)", &BoxModel::portHarmonic2, 1,
                 [port](const BoxModel &m) { return port(m) && m.portHarmonic2 > 0; }),
    };
}

QList<ComparisonRow> resultComparisonRows(double appliedPower, bool powerPerDriver)
{
    const double p = appliedPower;
    return {
        pageRow("f3 (Hz)", &ResultTexts::f3),
        pageRow("eta0 (%)", &ResultTexts::eta0),
        pageRow("Ref SPL 1W/1m (dB)", &ResultTexts::spl),
        {powerPerDriver ? QStringLiteral("Applied power per driver (W)") : QStringLiteral("Applied power in total (W)"),
         [p](const BoxModel &) { return formatFixed(p, 2); }},
        // The level the SPL plot draws: the reference level, for a bandpass its peak, raised
        // by the power the model gets.
        {QStringLiteral("Passband SPL (dB)"),
         [p, powerPerDriver](const BoxModel &m) {
             if (pageCell(pageTexts(m).spl) == dashCell())
                 return dashCell();
             const double level = m.isBandpass() ? m.bpPeak : m.spl;
             return formatFixed(level + 10 * std::log10(std::max(arrayPower(m, p, powerPerDriver), 1e-6)), 1);
         }},
        fixedRow("Xmax (mm)", &BoxModel::xmax_mm, 2, [](const BoxModel &m) { return m.xmax_mm > 0; }),
        fixedRow("Xlim (mm)", &BoxModel::xlim_mm, 2, [](const BoxModel &m) { return m.xlim_mm > 0; }),
    };
}

QString modelLegendTable(const QList<BoxModel> &models, double marginAbovePt)
{
    // Rich text gives an empty span no size, so the colour fills the first cell itself. Margins
    // in 1/96-inch pixels: 8 pt = 10.67px below.
    QString html = QStringLiteral("<table cellpadding='2' cellspacing='0' style='font-size:8pt; margin-top:%1px; "
                                  "margin-bottom:10.67px;'>")
                       .arg(formatFixed(marginAbovePt * 96 / 72, 2));
    for (int i = 0; i < models.size(); ++i) {
        const BoxModel &m = models.at(i);
        html += QStringLiteral("<tr><td width='24' style='background-color:%1;'>&nbsp;</td><td><b>%2</b></td>"
                               "<td>%3</td></tr>")
                    .arg(m.color.name(), modelTag(i), printableHtml(nameOrUnnamed(m.name)));
    }
    html += QStringLiteral("</table>");
    return html;
}

QStringList reportTitleLines(const QString &title)
{
    return fittedLines(title, reportFont(22, true), reportTextWidthPt * measureScale * fitShare, reportTitleMaxLines,
                       Qt::ElideRight);
}

int comparisonColumnsPerTable(const QList<QPair<QString, QStringList>> &rows, int modelCount)
{
    if (modelCount <= 1)
        return 1;
    double labelWidth = htmlTextWidthPt(QStringLiteral("Parameter"), 8, true);
    QList<double> columns(modelCount, 0.0);
    for (int i = 0; i < modelCount; ++i)
        columns[i] = htmlTextWidthPt(modelTag(i), 8, true);
    for (const auto &[label, cells] : rows) {
        labelWidth = std::max(labelWidth, htmlTextWidthPt(label, 8, false));
        for (int i = 0; i < modelCount && i < cells.size(); ++i)
            columns[i] = std::max(columns[i], htmlTextWidthPt(cells.at(i), 8, false));
    }
    const double available = reportTextWidthPt * fitShare;
    const auto fits = [&](int perTable) {
        for (int first = 0; first < modelCount; first += perTable) {
            double used = labelWidth + cellExtraPt;
            for (int i = first; i < std::min(modelCount, first + perTable); ++i)
                used += columns.at(i) + cellExtraPt;
            if (used > available)
                return false;
        }
        return true;
    };
    for (int tables = 1; tables < modelCount; ++tables) {
        const int perTable = (modelCount + tables - 1) / tables;
        if (fits(perTable))
            return perTable;
    }
    return 1;
}

QString comparisonSectionTable(const QString &title, const QList<ComparisonRow> &rows, const QList<BoxModel> &models)
{
    // Cell texts of the rows that give at least one model a value.
    QList<QPair<QString, QStringList>> shown;
    for (const ComparisonRow &row : rows) {
        QStringList cells;
        bool anyValue = false;
        for (const BoxModel &m : models) {
            cells << row.value(m);
            anyValue = anyValue || cells.last() != dashCell();
        }
        if (anyValue)
            shown.append({row.label, cells});
    }

    // More models than fit across the text width at 8 pt without breaking a word ("Rectangular",
    // "Bandpass") are shown in tables of equal share, each with its own header row.
    const int count = int(models.size());
    const int perTable = comparisonColumnsPerTable(shown, count);
    QString html = QStringLiteral("<p class='h3'>%1</p>").arg(title);
    for (int first = 0; first < std::max(count, 1); first += perTable) {
        const int last = std::min(count, first + perTable);
        html += QStringLiteral("<table border='1' cellpadding='2' cellspacing='0' style='font-size:8pt;%1'>")
                    .arg(first > 0 ? QStringLiteral(" margin-top:5.33px;") : QString());
        // The header row repeats on every page the table runs on to.
        html += QStringLiteral("<thead><tr><td style='background:#eee;'><b>Parameter</b></td>");
        for (int i = first; i < last; ++i)
            html += QStringLiteral("<td style='background:#eee;'><b>%1</b></td>").arg(modelTag(i));
        html += QStringLiteral("</tr></thead>");
        for (const auto &[label, cells] : shown) {
            html += QStringLiteral("<tr><td>") + label + QStringLiteral("</td>");
            for (int i = first; i < last; ++i)
                html += QStringLiteral("<td align='right'>") + cells.at(i) + QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html;
}

QString buildComparativeTables(const QList<BoxModel> &models, DriverDatabase *, double appliedPower,
                               bool powerPerDriver)
{
    QString html = QStringLiteral("<div class='pagebreak'></div><p class='h2'>Model Comparison</p>");
    html += modelLegendTable(models);
    html += comparisonSectionTable(QStringLiteral("Driver T/S"), driverComparisonRows(), models);
    html += comparisonSectionTable(QStringLiteral("Enclosure &amp; Port"), enclosureComparisonRows(), models);
    html += comparisonSectionTable(QStringLiteral("Results & Output"),
                                   resultComparisonRows(appliedPower, powerPerDriver), models);
    return html;
}

QString buildReportHtml(const PdfExportOptions &options, const QList<BoxModel> &models, DriverDatabase *database)
{
    QStringList names;
    for (const BoxModel &m : models)
        names << isolatedName(nameOrUnnamed(m.name));
    const QString date = QDate::currentDate().toString(dateFormat());
    const QString title = options.baseName.isEmpty() ? QStringLiteral("Orvane Report") : options.baseName;

    // The rich-text engine sizes h1 to h3 itself and takes margins only in pixels of 1/96 inch
    // (0.75 pt), so the headings are classed paragraphs and every margin is written in those
    // pixels: 4 pt = 5.33px, 6 pt = 8px, 3 pt = 4px, 12 pt = 16px, 10 pt = 13.33px.
    QString html = QStringLiteral(
        "<html><head><style>body { font-family: sans-serif; color: #111; }"
        ".h1 { font-size: 22pt; font-weight: bold; margin-top: 0px; margin-bottom: 5.33px; }"
        ".h2 { font-size: 16pt; font-weight: bold; margin-top: 8px; margin-bottom: 5.33px; }"
        ".h3 { font-size: 12pt; font-weight: bold; margin-top: 16px; margin-bottom: 4px; }"
        ".meta { color: #555; font-size: 10pt; margin-bottom: 18.67px; }.plot { margin-bottom: 13.33px; }"
        ".pagebreak { page-break-before: always; }</style></head><body>");
    QStringList titleLines;
    for (const QString &line : reportTitleLines(title))
        titleLines << printableHtml(line);
    html += QStringLiteral("<p class='h1'>%1</p>").arg(titleLines.join(QStringLiteral("<br>")));
    html += QStringLiteral("<div class='meta'>Exported %1 &middot; %2 model(s): %3</div>")
                .arg(date, QString::number(models.size()), printableHtml(names.join(QStringLiteral(", "))));
    // The legend stays on page 1, so page 2 holds the first two plots for any number of models.
    // A block's bottom margin before a table is dropped: the meta line's 14 pt stand above the legend.
    html += modelLegendTable(models, metaMarginBelowPt);
    for (int i = 0; i < plotCount; ++i) {
        if (i % 2 == 0)
            html += QStringLiteral("<div class='pagebreak'></div>");
        html += QStringLiteral("<p class='h2'>%1</p>").arg(QString::fromUtf8(plotTable[i].reportTitle));
        // Own paragraph, so the image does not join the heading's block. 640 layout pixels are
        // 1000 pixels of the 150 dpi writer, the text width.
        html += QStringLiteral("<p><img class='plot' src='plot://%1' width='640'></p>")
                    .arg(QString::fromUtf8(plotTable[i].key));
    }
    html += buildComparativeTables(models, database, options.appliedPower, options.powerPerDriver);
    html += QStringLiteral("</body></html>");
    return html;
}
