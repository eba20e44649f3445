#pragma once

#include "acoustics/boxmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DriverDatabase;

// What the enclosure page hands to the PDF report.
struct PdfExportOptions {
    QString baseName;            // file stem and report title; empty: "enclosure" / "Orvane Report"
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

// The five plot sections: titles and image keys ("plot://" + key).
extern const QStringList reportPlotTitles;
extern const QStringList reportPlotKeys;

// "&mdash;".
QString dashCell();
// "M1" for position 0.
QString modelTag(int i);
QString encTypeName(int t);
QString portShapeName(int s);

// The rows of the three sections, in table order. The result rows show power in watts; the
// passband level uses the power each model gets, as the SPL plot does: per driver × the number
// of drivers when perDriver is set.
QList<ComparisonRow> driverComparisonRows();
QList<ComparisonRow> enclosureComparisonRows();
QList<ComparisonRow> resultComparisonRows(double appliedPower, bool powerPerDriver);

// Colour legend: one row per model with its colour (as the cell's background), tag and
// HTML-escaped name.
QString modelLegendTable(const QList<BoxModel> &models);
// One section: heading, header row of model tags, and each row that gives at least one model a value.
QString comparisonSectionTable(const QString &title, const QList<ComparisonRow> &rows, const QList<BoxModel> &models);
// "Model Comparison": page break, heading, legend and the three sections. The database is not read.
QString buildComparativeTables(const QList<BoxModel> &models, DriverDatabase *database, double appliedPower,
                               bool powerPerDriver = false);
// The whole report: title and meta line with the legend on page 1, the five plots on pages 2 to 4,
// then the comparison. Every name is HTML-escaped.
QString buildReportHtml(const PdfExportOptions &options, const QList<BoxModel> &models, DriverDatabase *database);
