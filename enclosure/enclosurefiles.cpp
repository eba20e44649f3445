#include "enclosure/enclosurewidget.h"

#include "fileformats/modelfile.h"
#include "report/pdfreport.h"
#include "theme/theme.h"
#include "ui/plainmessagebox.h"

#include <QAbstractButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>

namespace {

const QString modelFilter = QStringLiteral("Orvane Model (*.orbox)");
const QString projectFilter = QStringLiteral("Orvane Project (*.orproj)");
// The lime of the dark page is unreadable on the light one: there it takes a dark lime.
QString successStyle()
{
    return Theme::themedInLight(QStringLiteral("color:#A3E635; font-family:'IBM Plex Mono',monospace; font-size:8pt;"),
                                {{"#A3E635", "#3F6212"}});
}

// Reports a failed save; true when the file was written.
bool reportWrite(QWidget *parent, FileWriteResult result, const QString &reason)
{
    switch (result) {
    case FileWriteResult::Ok:
        return true;
    case FileWriteResult::OpenFailed:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Save error"),
                 QStringLiteral("Cannot open file for writing."));
        return false;
    case FileWriteResult::WriteFailed:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Save error"),
                 QStringLiteral("Cannot write file:\n") + reason);
        return false;
    }
    return false;
}

// Reports a failed load; true when the file was read.
bool reportRead(QWidget *parent, ModelFileReadResult result, const QString &invalidText)
{
    switch (result) {
    case ModelFileReadResult::Ok:
        return true;
    case ModelFileReadResult::OpenFailed:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Load error"), QStringLiteral("Cannot open file."));
        return false;
    case ModelFileReadResult::NotValid:
        plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Load error"), invalidText);
        return false;
    }
    return false;
}

void showSuccess(QLabel *label, const QString &text)
{
    label->setStyleSheet(successStyle());
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

} // namespace

void EnclosureWidget::onSaveModel()
{
    if (currentIndex < 0 || currentIndex >= models.size()) {
        plainMessageBox(this, QMessageBox::Information, QStringLiteral("No model selected"),
                 QStringLiteral("Select a model from the list first."));
        return;
    }
    const BoxModel model = models.at(currentIndex);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Model"),
        QDir::homePath() + QLatin1Char('/') + sanitizeFileName(model.name) + QStringLiteral(".orbox"), modelFilter);
    if (path.isEmpty())
        return;
    QString reason;
    if (!reportWrite(this, writeModelFile(path, model, &reason), reason))
        return;
    showSuccess(fileStatusLabel, QStringLiteral("Saved: ") + QFileInfo(path).fileName());
}

void EnclosureWidget::onLoadModel()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Model"), QDir::homePath(), modelFilter);
    if (path.isEmpty())
        return;
    BoxModel model;
    if (!reportRead(this, readModelFile(path, int(models.size()), model), QStringLiteral("Not a valid .orbox file.")))
        return;
    // The file's colour is never kept: the model joins the list with the next free one.
    model.color = nextFreeColor();
    models.append(model);
    currentIndex = int(models.size()) - 1;
    computeResults(currentIndex);
    refreshModelList();
    loadModelToUi(currentIndex);
    updatePlots();
    showSuccess(fileStatusLabel, QStringLiteral("Loaded: ") + model.name);
}

void EnclosureWidget::onSaveProject()
{
    if (models.isEmpty()) {
        plainMessageBox(this, QMessageBox::Information, QStringLiteral("No models"),
                 QStringLiteral("Add at least one model before saving a project."));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Project"),
                                                      QDir::homePath() + QLatin1Char('/') +
                                                          defaultBaseName(models, database) + QStringLiteral(".orproj"),
                                                      projectFilter);
    if (path.isEmpty())
        return;
    QString reason;
    if (!reportWrite(this, writeProjectFile(path, models, &reason), reason))
        return;
    showSuccess(fileStatusLabel, QStringLiteral("Project saved: ") + QFileInfo(path).fileName());
}

void EnclosureWidget::onLoadProject()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Project"), QDir::homePath(), projectFilter);
    if (path.isEmpty())
        return;
    // The whole file is checked before any current model is replaced.
    QList<BoxModel> loaded;
    if (!reportRead(this, readProjectFile(path, loaded), QStringLiteral("Not a valid .orproj file.")))
        return;
    models = loaded;
    computeAllResults();
    currentIndex = models.isEmpty() ? -1 : 0;
    refreshModelList();
    if (currentIndex < 0)
        clearUi();
    else
        loadModelToUi(0);
    updatePlots();
    showSuccess(fileStatusLabel, QStringLiteral("Project loaded: ") + QFileInfo(path).fileName());
}

void EnclosureWidget::onExportPdf()
{
    if (models.isEmpty()) {
        plainMessageBox(this, QMessageBox::Information, QStringLiteral("No models"),
                 QStringLiteral("Add at least one model before exporting a PDF report."));
        return;
    }
    PdfExportOptions options; // named by the report after the models chosen there
    for (int i = 0; i < models.size(); ++i)
        options.selectedIndices.append(i);
    options.appliedPower = splPowerSpin ? splPowerSpin->value() : 1.0;
    options.powerPerDriver = splPerDriverRadio && splPerDriverRadio->isChecked();
    exportPdfReport(this, models, options, database);
}
