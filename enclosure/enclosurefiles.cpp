#include "enclosure/enclosurewidget.h"

#include "core/textdirection.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosureparamtable.h"
#include "fileformats/modelfile.h"
#include "report/pdfreport.h"
#include "theme/textlines.h"
#include "theme/theme.h"
#include "ui/plainmessagebox.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace {

// "All files" as well, so that a file saved without its extension can still be found.
const QString modelFilter = QStringLiteral("Orvane Model (*.orbox);;All files (*)");
const QString projectFilter = QStringLiteral("Orvane Project (*.orproj);;All files (*)");
const char *const successStyle = "color:%lime%; font-family:'IBM Plex Mono',monospace; font-size:8pt;";
const char *const cautionStyle = "color:%caution%; font-family:'IBM Plex Mono',monospace; font-size:8pt;";

// Reports a failed save; true when the file was written.
bool reportWrite(QWidget *parent, FileWriteResult result, const QString &path, const QString &reason)
{
    if (result == FileWriteResult::Ok)
        return true;
    showWriteFailure(parent, QStringLiteral("Save error"), path, reason, result == FileWriteResult::WriteFailed);
    return false;
}

// Reports a failed load; true when the file was read. A file that cannot be opened or is not
// valid is named with the reason, laid out as a failed save is.
bool reportRead(QWidget *parent, ModelFileReadResult result, const QString &path, const QString &detail,
                const QString &invalidText)
{
    const auto withReason = [&path, &detail](const QString &what) {
        QString text = what + QStringLiteral("\n\n") + path;
        if (!detail.isEmpty())
            text += QStringLiteral("\n\n") + detail;
        return text;
    };
    QString text;
    switch (result) {
    case ModelFileReadResult::Ok:
        return true;
    case ModelFileReadResult::OpenFailed:
        text = withReason(QStringLiteral("Cannot open file."));
        break;
    case ModelFileReadResult::NotRegular:
        text = QStringLiteral("This is not a regular file and cannot be loaded:\n") + path;
        break;
    case ModelFileReadResult::TooLarge:
        text = QStringLiteral("The file is larger than %1 MB and cannot be loaded:\n")
                   .arg(QString::number(maxModelFileBytes / (1024 * 1024))) +
               path;
        break;
    case ModelFileReadResult::NotValid:
        text = withReason(invalidText);
        break;
    }
    plainMessageBox(parent, QMessageBox::Critical, QStringLiteral("Load error"), text);
    return false;
}

// A status text broken into lines of at most width pixels: each of its own lines at blanks
// where it can and anywhere else where it must (a file name has no blanks), never cut short.
QStringList fittedStatus(const QString &status, const QFont &font, int width)
{
    if (width < 1)
        return status.split(QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : status.split(QLatin1Char('\n')))
        lines << fittedLines(paragraph, font, width, std::numeric_limits<int>::max(), Qt::ElideNone);
    return lines;
}

// Keeps a status label's text within the label's width, whole: the label is at least a few
// lines high from the start, so that a usual status never moves the buttons above it, and
// grows for a longer one (a loaded name may be long) into the room above it.
class StatusFitter : public QObject {
public:
    static constexpr int reservedLines = 3;

    explicit StatusFitter(QLabel *shown) : QObject(shown), label(shown)
    {
        setObjectName(QStringLiteral("statusFitter"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->installEventFilter(this);
    }

    void setText(const QString &text)
    {
        full = text;
        // As rich text made from the plain text: Qt would otherwise guess, and show markup in
        // a loaded name as markup.
        label->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                 event->type() == QEvent::StyleChange))
            fit();
        return false;
    }

private:
    void fit()
    {
        const QStringList lines = fittedStatus(full, label->font(), label->contentsRect().width());
        const QString shown = full.isEmpty() ? QString() : lines.join(QLatin1Char('\n'));
        if (shown != label->text())
            label->setText(shown);
        const QMargins margins = label->contentsMargins();
        const int count = std::max(reservedLines, int(lines.size()));
        const int height =
            label->fontMetrics().lineSpacing() * count + margins.top() + margins.bottom() + 2 * label->margin();
        if (label->minimumHeight() != height)
            label->setMinimumHeight(height);
    }

    QLabel *label;
    QString full;
};

} // namespace

void EnclosureWidget::showFileStatus(const QString &text, bool caution)
{
    QLabel *label = fileStatusLabel;
    auto *fitter = static_cast<StatusFitter *>(
        label->findChild<QObject *>(QStringLiteral("statusFitter"), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new StatusFitter(label);
    setThemedStyle(label, caution ? cautionStyle : successStyle);
    label->setTextFormat(Qt::PlainText);
    fitter->setText(text);
}

int EnclosureWidget::changedModelCount() const
{
    return int(std::count_if(models.cbegin(), models.cend(), [](const BoxModel &m) {
        return m.savedForm.isEmpty() || modelFormText(m) != m.savedForm;
    }));
}

void EnclosureWidget::onSaveModel()
{
    if (!currentModel()) {
        plainMessageBox(this, QMessageBox::Information, QStringLiteral("No model selected"),
                        QStringLiteral("Select a model from the list first."));
        return;
    }
    const int saved = currentIndex;
    const BoxModel model = models.at(saved);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Model"),
        QDir::homePath() + QLatin1Char('/') + sanitizeFileName(model.name) + QStringLiteral(".orbox"), modelFilter);
    if (path.isEmpty())
        return;
    QString reason;
    if (!reportWrite(this, writeModelFile(path, model, &reason), path, reason))
        return;
    // The dialog ran the event loop: the model saved is marked only when it is still there as it was.
    const QString form = modelFormText(model);
    if (saved < models.size() && modelFormText(models.at(saved)) == form)
        models[saved].savedForm = form;
    showFileStatus(QStringLiteral("Saved: ") + statusName(QFileInfo(path).fileName(), false));
}

void EnclosureWidget::onLoadModel()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Model"), QDir::homePath(), modelFilter);
    if (path.isEmpty())
        return;
    BoxModel model;
    QString detail;
    if (!reportRead(this, readModelFile(path, int(models.size()), model, &detail), path, detail,
                    QStringLiteral("Not a valid .orbox file.")))
        return;
    // The model holds what its boxes can show.
    bringIntoBoxRanges(model);
    // The file's colour is never kept: the model joins the list with the next free one.
    model.color = nextFreeColor();
    // A model kept bound to the driver it was made with takes what its file lacks from it.
    QList<BoxModel> loaded{model};
    const QStringList unbound = checkLoadedBindings(loaded);
    loaded.first().savedForm = modelFormText(loaded.first());
    state.appendModel(loaded.first());
    refresh(Changed::LoadedModel);
    QString status = QStringLiteral("Loaded: ") + statusName(model.name, true);
    if (!unbound.isEmpty())
        status += QLatin1Char('\n') + manualEntriesText(unbound);
    showFileStatus(status, !unbound.isEmpty());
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
    const QList<BoxModel> written = models;
    if (!reportWrite(this, writeProjectFile(path, written, &reason), path, reason))
        return;
    // The dialog ran the event loop: each model is marked only when it is still the one written.
    for (int i = 0; i < models.size() && i < written.size(); ++i) {
        const QString form = modelFormText(written.at(i));
        if (modelFormText(models.at(i)) == form)
            models[i].savedForm = form;
    }
    showFileStatus(QStringLiteral("Project saved: ") + statusName(QFileInfo(path).fileName(), false));
}

void EnclosureWidget::onLoadProject()
{
    // The project replaces every model on the page: asked first, No unless chosen.
    if (!models.isEmpty()) {
        const QString text = models.size() == 1
                                 ? QStringLiteral("Replace the 1 model on the page?")
                                 : QStringLiteral("Replace the %1 models on the page?").arg(models.size());
        if (plainQuestion(this, QMessageBox::Question, QStringLiteral("Load Project"), text,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Load Project"), QDir::homePath(), projectFilter);
    if (path.isEmpty())
        return;
    // The whole file is checked before any current model is replaced.
    QList<BoxModel> loaded;
    QString detail;
    if (!reportRead(this, readProjectFile(path, loaded, &detail), path, detail,
                    QStringLiteral("Not a valid .orproj file.")))
        return;
    // The models hold what their boxes can show.
    for (BoxModel &m : loaded)
        bringIntoBoxRanges(m);
    const QStringList unbound = showProject(loaded);
    QString status = QStringLiteral("Project loaded: ") + statusName(QFileInfo(path).fileName(), false);
    if (!unbound.isEmpty())
        status += QLatin1Char('\n') + manualEntriesText(unbound);
    showFileStatus(status, !unbound.isEmpty());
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
    // Every APPLIED POWER row shows the same power and choice; the SPL row's go into the report.
    const PlotSlot &spl = plotSlot(PlotId::Response);
    options.appliedPower = spl.power ? spl.power->value() : 1.0;
    options.powerPerDriver = spl.perDriver && spl.perDriver->isChecked();
    exportPdfReport(this, models, options, database);
}
