#pragma once

#include "acoustics/boxmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DriverDatabase;

// What the enclosure page hands to the PDF report.
struct PdfExportOptions {
    QString baseName;            // file stem and report title; empty: exportPdfReport names it after
                                 // the chosen models, the document alone titles it "Orvane Report"
    QList<int> selectedIndices;  // models checked at the start of the chooser
    double appliedPower = 1.0;   // W, for the four plots with a power and the power rows
    bool powerPerDriver = false; // whether appliedPower is per driver or the total
};

// One row of a comparison table: its caption (inserted as HTML) and the cell text of a model
// ("&mdash;" where the row does not apply).
struct ComparisonRow {
    QString label;
    std::function<QString(const BoxModel &)> value;
};

// The report's page: A4 with 20 mm margins, so 170 mm of text width (481.9 pt).
inline constexpr double reportPageMarginMm = 20;
inline constexpr double reportTextWidthPt = (210 - 2 * reportPageMarginMm) / 25.4 * 72;
// Lines the title may fill; the rest of a longer title is elided.
inline constexpr int reportTitleMaxLines = 3;

// The monochrome face that prints emoji: a colour emoji face draws nothing in a PDF.
inline const QString monochromeEmojiFamily = QStringLiteral("Symbola");
// A text of the report as HTML, escaped: an emoji the body face lacks is set in the monochrome
// emoji face, and one no face of the report can print is a white square (U+25A1), never a
// blank. Other scripts are left to the system's faces.
QString printableHtml(const QString &text);

// "&mdash;".
QString dashCell();
// "M1" for position 0.
QString modelTag(int i);
QString encTypeName(int t);
QString portShapeName(int s);

// The rows of the three sections, in table order; each states what the enclosure page shows.
// A driver value still at its box's lowest value (a placeholder) is "&mdash;"; the added mass
// is listed where a model carries one. An infinite baffle's volume is "&infin;"; fb and QL are
// the PORT tab's tuning, for a 4th-order bandpass that of its front chamber. The read-outs
// (alpha, Fc and Qtc of a closed box or an infinite baffle, f3, eta0, reference SPL) are
// printed as the page shows them, "&mdash;" where it shows "–": a bandpass model gives its
// passband range, no eta0 and its peak level; a model the page cannot compute gives none. The
// applied power is labelled per driver or in total, as the page chose; the passband level is
// the level the SPL plot draws, at the power each model gets: per driver × the number of
// drivers when perDriver is set.
QList<ComparisonRow> driverComparisonRows();
QList<ComparisonRow> enclosureComparisonRows();
QList<ComparisonRow> resultComparisonRows(double appliedPower, bool powerPerDriver);

// Colour legend: one row per model with its colour (as the cell's background), tag and
// HTML-escaped name; marginAbovePt points above it and 8 pt below.
QString modelLegendTable(const QList<BoxModel> &models, double marginAbovePt = 0);
// The title's lines at 22 pt bold across the text width: broken at word boundaries (inside a
// word only when the word alone is wider than a line), the last of reportTitleMaxLines lines
// elided with "…" when the title runs on.
QStringList reportTitleLines(const QString &title);
// How many models a comparison table holds: all of them when their columns fit beside the whole
// label column at 8 pt across the text width, else the fewest tables of equal share that fit
// (at least one model each). Widths are measured with the document's fonts; cells are the rows'
// HTML texts, labels HTML too.
int comparisonColumnsPerTable(const QList<QPair<QString, QStringList>> &rows, int modelCount);
// One section: heading, then tables of comparisonColumnsPerTable models, each with a header row of model tags that
// repeats on every page the table runs on to, and each row that gives at least one of all the models a value.
QString comparisonSectionTable(const QString &title, const QList<ComparisonRow> &rows, const QList<BoxModel> &models);
// "Model Comparison": page break, heading, legend and the three sections. The database is not read.
QString buildComparativeTables(const QList<BoxModel> &models, DriverDatabase *database, double appliedPower,
                               bool powerPerDriver = false);
// The whole report: title and meta line with the legend on page 1, then one section per row of
// the plot table (plots/plottable.h), two to a page: its title and the image "plot://" + key;
// then the comparison. Every name is HTML-escaped.
QString buildReportHtml(const PdfExportOptions &options, const QList<BoxModel> &models, DriverDatabase *database);
