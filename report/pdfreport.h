#pragma once

#include "acoustics/boxmodel.h"
#include "fileformats/savefile.h"
#include "report/reportdocument.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class DriverDatabase;
class QWidget;

// At most this many models go into one report.
inline constexpr int maxReportModels = 10;
// Size of each plot image in pixels.
inline const QSize reportImageSize(2000, 1150);

// The PDF report: asks which models go in (at most ten) and for the file, draws the five
// plots off screen, prints the report document to an A4 PDF and writes it through QSaveFile.
// True once the file is written; false at every earlier end and when writing fails (after an
// "Export error" box; the earlier file then stays as it was).
bool exportPdfReport(QWidget *parent, const QList<BoxModel> &models, const PdfExportOptions &options,
                     DriverDatabase *database);

// The model chooser: "All models" or the checked entries of "Selected models", in ascending
// order; empty when cancelled.
QList<int> chooseReportModels(QWidget *parent, const QList<BoxModel> &models, const QList<int> &preselected);

// Copies of the models at the indices, in index order; indices out of range are skipped.
QList<BoxModel> modelsAtIndices(const QList<BoxModel> &models, const QList<int> &indices);

// The plot widgets drawn off screen into a white-filled pixmap of the given size, with the
// colours of the current theme and automatic Y ranges. Each draws effectiveModel copies of
// the models (the added mass folded in), as the enclosure page's plots do.
QPixmap renderResponsePlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size);
QPixmap renderGroupDelayPlot(const QList<BoxModel> &models, const QSize &size);
QPixmap renderVoltagePlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size);
QPixmap renderExcursionPlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size);
QPixmap renderPortVelocityPlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size);

// The whole report for the chosen models as PDF bytes: A4, 20 mm margins, 150 dpi, the document
// laid out at the writer's resolution. Empty when printing failed.
QByteArray reportPdfBytes(const QList<BoxModel> &chosen, const PdfExportOptions &options, DriverDatabase *database);

// reportPdfBytes written to path through writeFileContents.
FileWriteResult writeReportPdf(const QString &path, const QList<BoxModel> &chosen, const PdfExportOptions &options,
                               DriverDatabase *database, QString *errorText = nullptr);
