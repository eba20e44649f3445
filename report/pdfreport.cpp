#include "report/pdfreport.h"

#include "plots/plots.h"
#include "ui/plainmessagebox.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRadioButton>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString boxTitle = QStringLiteral("PDF Export");

QList<BoxModel> effectiveCopies(const QList<BoxModel> &models)
{
    QList<BoxModel> out;
    out.reserve(models.size());
    for (const BoxModel &m : models)
        out.append(effectiveModel(m));
    return out;
}

template <class Plot>
QPixmap renderPlot(Plot &plot, const QList<BoxModel> &models, const QSize &size)
{
    plot.setAttribute(Qt::WA_DontShowOnScreen);
    plot.resize(size);
    plot.setModels(effectiveCopies(models), -1);
    plot.ensurePolished();
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    plot.render(&pixmap, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return pixmap;
}

template <class Plot>
QPixmap renderPoweredPlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    Plot plot;
    plot.setPower(power);
    plot.setPowerPerDriver(perDriver);
    return renderPlot(plot, models, size);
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

QPixmap renderResponsePlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    return renderPoweredPlot<ResponsePlot>(models, power, perDriver, size);
}

QPixmap renderGroupDelayPlot(const QList<BoxModel> &models, const QSize &size)
{
    GroupDelayPlot plot;
    return renderPlot(plot, models, size);
}

QPixmap renderVoltagePlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    return renderPoweredPlot<VoltagePlot>(models, power, perDriver, size);
}

QPixmap renderExcursionPlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    return renderPoweredPlot<ExcursionPlot>(models, power, perDriver, size);
}

QPixmap renderPortVelocityPlot(const QList<BoxModel> &models, double power, bool perDriver, const QSize &size)
{
    return renderPoweredPlot<PortVelocityPlot>(models, power, perDriver, size);
}

QList<int> chooseReportModels(QWidget *parent, const QList<BoxModel> &models, const QList<int> &preselected)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Export PDF Report"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Which models should be included in the report?"), &dialog));
    auto *allRadio = new QRadioButton(QStringLiteral("All models"), &dialog);
    auto *selectedRadio = new QRadioButton(QStringLiteral("Selected models"), &dialog);
    auto *group = new QButtonGroup(&dialog);
    group->addButton(allRadio);
    group->addButton(selectedRadio);
    allRadio->setChecked(true);
    layout->addWidget(allRadio);
    layout->addWidget(selectedRadio);

    auto *list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (int i = 0; i < models.size(); ++i) {
        const QString name = models.at(i).name;
        auto *item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("Model %1").arg(i + 1) : name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(preselected.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
    list->setEnabled(false);
    QObject::connect(selectedRadio, &QRadioButton::toggled, list, &QWidget::setEnabled);
    layout->addWidget(list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return {};
    QList<int> chosen;
    for (int i = 0; i < models.size(); ++i) {
        if (allRadio->isChecked() || list->item(i)->checkState() == Qt::Checked)
            chosen.append(i);
    }
    return chosen;
}

QByteArray reportPdfBytes(const QList<BoxModel> &chosen, const PdfExportOptions &options, DriverDatabase *database)
{
    const double power = options.appliedPower;
    const bool perDriver = options.powerPerDriver;
    const QPixmap images[] = {
        renderResponsePlot(chosen, power, perDriver, reportImageSize),
        renderGroupDelayPlot(chosen, reportImageSize),
        renderVoltagePlot(chosen, power, perDriver, reportImageSize),
        renderExcursionPlot(chosen, power, perDriver, reportImageSize),
        renderPortVelocityPlot(chosen, power, perDriver, reportImageSize),
    };

    // QPdfWriter does not report a failed write of its device: print into memory, and the
    // caller writes the bytes with every write checked.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        writer.setResolution(150);

        QTextDocument document;
        for (int i = 0; i < reportPlotKeys.size(); ++i)
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plot://") + reportPlotKeys.at(i)),
                                 images[i]);
        // Laid out on the writer itself, so point sizes hold on paper and one document pixel
        // is one device pixel.
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.setHtml(buildReportHtml(options, chosen, database));
        document.print(&writer);
        document.documentLayout()->setPaintDevice(nullptr);
    }
    const QByteArray pdf = buffer.data();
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

bool exportPdfReport(QWidget *parent, const QList<BoxModel> &models, const PdfExportOptions &options,
                     DriverDatabase *database)
{
    if (models.isEmpty()) {
        plainMessageBox(parent, QMessageBox::Information, boxTitle,
                 QStringLiteral("Add at least one model before exporting."));
        return false;
    }
    const QList<int> indices = chooseReportModels(parent, models, options.selectedIndices);
    if (indices.isEmpty())
        return false;
    const QList<BoxModel> chosen = modelsAtIndices(models, indices);
    if (chosen.size() > maxReportModels) {
        plainMessageBox(
            parent, QMessageBox::Information, boxTitle,
            QStringLiteral("This report compares up to 10 models. You selected %1 \u2014 please choose 10 or fewer.")
                .arg(chosen.size()));
        return false;
    }
    const QString stem = options.baseName.isEmpty() ? QStringLiteral("enclosure") : options.baseName;
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export PDF"), QDir::homePath() + QLatin1Char('/') + stem + QStringLiteral(".pdf"),
        QStringLiteral("PDF Document (*.pdf)"));
    if (path.isEmpty())
        return false;

    QString reason;
    switch (writeReportPdf(path, chosen, options, database, &reason)) {
    case FileWriteResult::OpenFailed:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Export error"),
                 QStringLiteral("Cannot open file for writing."));
        return false;
    case FileWriteResult::WriteFailed:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Export error"),
                 QStringLiteral("Cannot write file:\n") + reason);
        return false;
    case FileWriteResult::Ok:
        break;
    }
    plainMessageBox(parent, QMessageBox::Information, boxTitle,
             QStringLiteral("Report exported to ") + QFileInfo(path).fileName());
    return true;
}
