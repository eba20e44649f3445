/*
 * Runs the PDF export on the user's side. chooseReportModels offers all models or a checked subset
 * in a modal dialog. exportPdfReport first rejects an empty model list, then calls the chooser and
 * rejects a choice above maxReportModels. It then names the report and asks for a path before
 * writeReportPdf produces the file, and it reports success or failure in message boxes.
 * chooserListStyle builds the chooser list's style sheet from the current Theme colours.
 */
#include "report/pdfreport.h"

#include "fileformats/modelfile.h"
#include "theme/theme.h"
#include "ui/plainmessagebox.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Window title of every information box exportPdfReport shows.
const QString boxTitle = QStringLiteral("PDF Export");

// The list's check boxes in the colours of the mode: an unchecked box is outlined in the muted
// text colour (over 4.5:1 on the list in both modes), so it shows enabled or not.
QString chooserListStyle()
{
    const Theme *t = Theme::instance();
    // %1, the input background, fills both the list and an unchecked box; %6, the accent, fills
    // and outlines a checked box.
    return QStringLiteral("QListWidget { background:%1; color:%2; border:1px solid %3; }"
                          "QListWidget:disabled { color:%4; }"
                          "QListWidget::item { padding:2px 4px; }"
                          "QListWidget::indicator { width:13px; height:13px; border:1px solid %5; border-radius:2px;"
                          " background:%1; }"
                          "QListWidget::indicator:checked { background:%6; border-color:%6; }")
        .arg(hexColor(t->inputBg()), hexColor(t->textPrimary()), hexColor(t->border()), hexColor(t->textSecondary()),
             hexColor(t->textMuted()), hexColor(t->accent()));
}

} // namespace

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
    // "All models" starts checked, so the list starts disabled; the connection below enables it
    // only while "Selected models" is on.
    allRadio->setChecked(true);
    layout->addWidget(allRadio);
    layout->addWidget(selectedRadio);

    auto *list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(chooserListStyle());
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int i = 0; i < models.size(); ++i) {
        const QString name = models.at(i).name;
        // A model without a name is listed as "Model n", counting from 1.
        auto *item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("Model %1").arg(i + 1) : name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Only preselected indices that match a listed model come checked.
        item->setCheckState(preselected.contains(i) ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(item->text());
    }
    list->setEnabled(false);
    QObject::connect(selectedRadio, &QRadioButton::toggled, list, &QWidget::setEnabled);
    layout->addWidget(list);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Wide enough for the longest name, within the screen.
    const int longest = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24;
    // Without a screen the dialog assumes 1280 by 800; a 1400 px name then gets a minimum list
    // width of 960 px.
    const QRect screen = dialog.screen() ? dialog.screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    list->setMinimumWidth(std::min(longest, screen.width() * 3 / 4));

    // Cancel gives an empty list, which exportPdfReport treats as a stop.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QList<int> chosen;
    for (int i = 0; i < models.size(); ++i) {
        // "All models" returns every index whatever the check boxes show; "Selected models" with
        // nothing checked also returns an empty list.
        if (allRadio->isChecked() || list->item(i)->checkState() == Qt::Checked)
            chosen.append(i);
    }
    return chosen;
}

bool exportPdfReport(QWidget *parent, const QList<BoxModel> &models, const PdfExportOptions &options,
                     DriverDatabase *database)
{
    // With no models the chooser never opens.
    if (models.isEmpty()) {
        plainMessageBox(parent, QMessageBox::Information, boxTitle,
                        QStringLiteral("Add at least one model before exporting."));
        return false;
    }
    const QList<int> indices = chooseReportModels(parent, models, options.selectedIndices);
    // A cancelled chooser or an empty choice ends with no message.
    if (indices.isEmpty())
        return false;
    const QList<BoxModel> chosen = modelsAtIndices(models, indices);
    // Too many chosen models stop before the save dialog, so no file is touched.
    if (chosen.size() > maxReportModels) {
        plainMessageBox(
            parent, QMessageBox::Information, boxTitle,
            QStringLiteral("This report compares up to 10 models. You selected %1 \u2014 please choose 10 or fewer.")
                .arg(chosen.size()));
        return false;
    }
    // Named after the models that go in, not every model on the page.
    PdfExportOptions named = options;
    if (named.baseName.isEmpty())
        named.baseName = defaultBaseName(chosen, database);
    // The save dialog starts in the home directory with the base name plus ".pdf"; an empty path
    // means it was cancelled.
    const QString path =
        QFileDialog::getSaveFileName(parent, QStringLiteral("Export PDF"),
                                     QDir::homePath() + QLatin1Char('/') + named.baseName + QStringLiteral(".pdf"),
                                     QStringLiteral("PDF Document (*.pdf)"));
    if (path.isEmpty())
        return false;

    QString reason;
    // On failure the writer fills reason; showWriteFailure is told whether the result was
    // WriteFailed or another failure.
    const FileWriteResult result = writeReportPdf(path, chosen, named, database, &reason);
    if (result != FileWriteResult::Ok) {
        showWriteFailure(parent, QStringLiteral("Export error"), path, reason, result == FileWriteResult::WriteFailed);
        return false;
    }
    // The success box names only the file, not its folder.
    plainMessageBox(parent, QMessageBox::Information, boxTitle,
                    QStringLiteral("Report exported to ") + QFileInfo(path).fileName());
    return true;
}
