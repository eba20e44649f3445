#include "enclosure/enclosurewidget.h"

#include "core/textdirection.h"
#include "enclosure/enclosurelogic.h"
#include "fileformats/modelfile.h"
#include "plots/plotrules.h"
#include "theme/theme.h"
#include "ui/plainmessagebox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolTip>

#include <algorithm>

namespace {

// Width of the strip at an item's left edge that toggles the model on the plots.
constexpr int swatchStripWidth = 22;

} // namespace

QColor EnclosureWidget::nextFreeColor() const
{
    return firstFreeColor(models);
}

void EnclosureWidget::refreshModelList()
{
    const QSignalBlocker block(modelList);
    modelList->clear();
    for (int i = 0; i < models.size(); ++i) {
        auto *item = new QListWidgetItem;
        fillModelItem(*item, i);
        modelList->addItem(item);
    }
    if (currentModel())
        modelList->setCurrentRow(currentIndex);
}

void EnclosureWidget::refreshModelRow(int index)
{
    if (modelList->count() != models.size()) {
        refreshModelList();
        return;
    }
    QListWidgetItem *item = modelList->item(index);
    if (!item)
        return;
    const QSignalBlocker block(modelList);
    fillModelItem(*item, index);
}

void EnclosureWidget::fillModelItem(QListWidgetItem &item, int i) const
{
    const Theme *theme = Theme::instance();
    const BoxModel &m = models.at(i);
    const QStringList differences = storedDriverDifferences(m);
    item.setText(differences.isEmpty() ? modelItemText(m)
                                       : modelItemText(m) + QStringLiteral("  ") + driverDifferencesMark());
    // Its own pixmap for the selected row: the style would tint it with the selection colour,
    // and the swatch would no longer match its curves. There it is ringed in the ink of the
    // selection, so it keeps an edge where its colour is close to the selection's.
    // The colour its curves show in this mode.
    const QColor curve = shownModelColor(m.color, i, theme->plotPalette(), theme->plotBg());
    const QColor shown = m.visible ? curve : hiddenSwatchColor(curve);
    QIcon icon(makeSwatchPixmap(shown, 14));
    icon.addPixmap(makeSwatchPixmap(shown, 14, theme->textOnAccent()), QIcon::Selected);
    item.setIcon(icon);
    item.setData(Qt::UserRole, i);
    item.setForeground(m.visible ? theme->textPrimary() : theme->textDisabled());
    QFont font = item.font();
    font.setItalic(!m.visible);
    item.setFont(font);
    const QString hint = m.visible ? QStringLiteral("Visible \u2014 click the swatch to hide from plots")
                                   : QStringLiteral("Hidden \u2014 click the swatch to show on plots");
    // A name cut short in the list is whole in the tooltip, and so is what differs from the
    // stored driver.
    QString tip = m.name.size() > maxShownNameChars ? m.name + QStringLiteral("\n\n") + hint : hint;
    if (!differences.isEmpty())
        tip += QStringLiteral("\n\n") + driverDifferencesText(differences);
    item.setToolTip(tip);
}

void EnclosureWidget::updateAutoName(int index)
{
    state.updateAutoName(index);
}

void EnclosureWidget::onModelSelected(int row)
{
    refresh(state.select(row));
}

void EnclosureWidget::onAddModel()
{
    refresh(state.addModel());
}

void EnclosureWidget::onDuplicateModel()
{
    if (currentModel())
        refresh(state.duplicateCurrent());
}

void EnclosureWidget::onRemoveModel()
{
    if (!currentModel())
        return;
    // Nothing undoes a removal: the user confirms it, and Enter or Escape keeps the model.
    const QString question = QStringLiteral("Remove the model '%1'?").arg(isolatedName(currentModel()->name));
    if (plainQuestion(this, QMessageBox::Question, QStringLiteral("Remove model"), question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The box runs the event loop: the model is looked up again.
    if (!currentModel())
        return;
    refresh(state.removeCurrent());
    // What the status line said of files is about models no longer on the page.
    if (models.isEmpty())
        showFileStatus(QString());
}

void EnclosureWidget::onRenameModel()
{
    if (!currentModel())
        return;
    const QString name = currentModel()->name;
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Rename Model"));
    dialog.setLabelText(QStringLiteral("Name:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(name);
    // The field shows the whole name and room to type on, within three quarters of the screen.
    if (auto *edit = dialog.findChild<QLineEdit *>()) {
        const QFontMetrics metrics = edit->fontMetrics();
        const int wanted = metrics.horizontalAdvance(name) + 6 * metrics.averageCharWidth();
        const QScreen *shown = screen();
        const int room = shown ? shown->availableGeometry().width() * 3 / 4 : 960;
        edit->setMinimumWidth(std::min(std::max(wanted, edit->sizeHint().width()), room));
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QString text = dialog.textValue().trimmed();
    // The dialog runs the event loop: the model is looked up again.
    BoxModel *m = currentModel();
    if (!accepted || text.isEmpty() || !m)
        return;
    refresh(state.renameCurrent(text));
}

void EnclosureWidget::syncOrderFromList()
{
    QList<int> rows;
    for (int row = 0; row < modelList->count(); ++row) {
        bool ok = false;
        const int position = modelList->item(row)->data(Qt::UserRole).toInt(&ok);
        rows.append(ok ? position : -1);
    }
    if (state.reorder(rows))
        refresh(Changed::ListEntries);
}

bool EnclosureWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("encPageSplitter")) {
        watched->removeEventFilter(this);
        static_cast<QSplitter *>(watched)->setSizes({200, 900});
        return false;
    }
    const bool onList = modelList && watched == modelList->viewport();
    if (onList && event->type() == QEvent::Drop) {
        // The list moves the item itself first; the models follow once it is done.
        QMetaObject::invokeMethod(
            this, [this] { syncOrderFromList(); }, Qt::QueuedConnection);
        return false;
    }
    // A right click picks a plot colour (the context menu request); it never changes the
    // current model.
    if (onList &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    if (onList && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        const QPoint pos = press->position().toPoint();
        QListWidgetItem *item = press->button() == Qt::LeftButton ? modelList->itemAt(pos) : nullptr;
        if (item) {
            const QRect rect = modelList->visualItemRect(item);
            const QRect strip(rect.left(), rect.top(), swatchStripWidth, rect.height());
            const int row = modelList->row(item);
            if (strip.contains(pos) && row >= 0 && row < models.size()) {
                refresh(state.toggleVisible(row));
                return true;
            }
        }
    }
    // A key typed into a locked T/S box changes nothing: the box says how to unlock it.
    if (event->type() == QEvent::KeyPress && paramsLocked) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        const bool edits = (!key->text().isEmpty() && key->text().at(0).isPrint()) || k == Qt::Key_Backspace ||
                           k == Qt::Key_Delete || k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                           k == Qt::Key_PageDown;
        // The box holds the focus and passes typed keys to its line edit itself.
        for (QDoubleSpinBox *box : edits ? driverSpins() : QList<QDoubleSpinBox *>()) {
            if (watched == box) {
                QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), lockedDriverParamsTip(), box);
                break;
            }
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && paramsLocked) {
        for (QDoubleSpinBox *box : driverSpins()) {
            if (watched != box->findChild<QLineEdit *>())
                continue;
            const QMessageBox::StandardButton answer = QMessageBox::warning(
                this, QStringLiteral("Edit T/S Parameters"),
                QStringLiteral("You are about to manually override the Thiele/Small parameters.\n"
                               "This will not update the driver database record.\n\nAllow editing?"),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
            if (answer == QMessageBox::Ok)
                unlockDriverParams();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QStringList EnclosureWidget::showProject(const QList<BoxModel> &loaded)
{
    QList<BoxModel> checked = loaded;
    const QStringList unbound = checkLoadedBindings(checked);
    for (BoxModel &m : checked)
        m.savedForm = modelFormText(m);
    refresh(state.replaceAll(checked));
    return unbound;
}
