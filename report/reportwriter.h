#pragma once

// The PDF report's writer: plot images drawn off screen for paper, the report document printed
// to A4 and written to its file. No dialogs; report/pdfreport.h asks the user.

#include "acoustics/boxmodel.h"
#include "fileformats/savefile.h"
#include "plots/plottable.h"
#include "report/reportdocument.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class DriverDatabase;

// At most this many models go into one report.
inline constexpr int maxReportModels = 10;
// Size of each plot image in pixels.
inline const QSize reportImageSize(2000, 1150);

// Copies of the models at the indices, in index order; indices out of range are skipped.
QList<BoxModel> modelsAtIndices(const QList<BoxModel> &models, const QList<int> &indices);

// The models with their colours made for paper: a palette colour (of either mode) becomes its
// paper entry (Theme::paperPalette), any other colour is darkened, hue kept, until it stands at
// least 3:1 against the white of the page and of the plots. Every model prints in a colour of
// its own: one that would print too near an earlier model's (made in the other mode, or
// sharing its colour) takes the first free paper colour no later model wants.
QList<BoxModel> paperModels(const QList<BoxModel> &models);

// The models the plots draw: those the enclosure page draws, in order, each with its paper
// colour, so that a curve and its model's table column agree whatever is left out, and named
// with its column's tag first ("M3  name"), so that the legend names the column too.
QList<BoxModel> reportPlotModels(const QList<BoxModel> &models);

// The plot widget of a row of the plot table drawn off screen for paper into a pixmap of the
// given size: light background whatever the screen's mode, every model at full strength,
// automatic Y ranges. The plot is laid out at 96 pixels per inch of the printed image, so its 7
// and 8 point texts print at 7 and 8 points when the image is drawn the text width (1000 pixels
// of the writer) wide. It draws effectiveModel copies of the models (the added mass folded in),
// as the enclosure page's plots do. Power and perDriver reach only a plot that follows power.
QPixmap renderReportPlot(PlotId id, const QList<BoxModel> &models, double power, bool perDriver, const QSize &size);

// The whole report for the chosen models as PDF bytes: A4, 20 mm margins, 150 dpi, the document
// laid out at the writer's resolution, images stored without loss. Empty when printing failed.
QByteArray reportPdfBytes(const QList<BoxModel> &chosen, const PdfExportOptions &options, DriverDatabase *database);

// reportPdfBytes written to path through writeFileContents.
FileWriteResult writeReportPdf(const QString &path, const QList<BoxModel> &chosen, const PdfExportOptions &options,
                               DriverDatabase *database, QString *errorText = nullptr);
