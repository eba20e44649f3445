#pragma once

#include "acoustics/boxmodel.h"
#include "report/reportwriter.h"

#include <QList>

class DriverDatabase;
class QWidget;

// The PDF report: asks which models go in (at most ten) and for the file, then has the writer
// draw, print and write it through QSaveFile. True once the file is written; false at every
// earlier end and when writing fails (after an "Export error" box; the earlier file then stays
// as it was). An empty base name in the options names the report after the chosen models.
bool exportPdfReport(QWidget *parent, const QList<BoxModel> &models, const PdfExportOptions &options,
                     DriverDatabase *database);

// The model chooser: "All models" or the checked entries of "Selected models", in ascending
// order; empty when cancelled.
QList<int> chooseReportModels(QWidget *parent, const QList<BoxModel> &models, const QList<int> &preselected);
