/*
 * Keeps the enclosure page's driver selector in step with the database's shared driver cache, and
 * ties box models to stored drivers by id. refreshDriverList reads or reuses the cache and passes
 * the list to fillDriverSelector. That method rebuilds driverIds and calls unbindChangedDrivers,
 * which turns a model into a manual entry when its driver is gone or changed, and rebuilds
 * storedDrivers. storedDrivers supplies the differences note and the enabled state of the driver
 * buttons. Choosing, resetting and viewing a driver all go through the current model's driverId.
 * The lock calls switch the T/S boxes between read-only and editable.
 */
#include "enclosure/enclosurewidget.h"

#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "core/textdirection.h"
#include "drivers/driverdetailwidget.h"
#include "enclosure/driverselectormodel.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosuresetters.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Style templates handed to setThemedStyle: lockedStyle goes on read-only T/S boxes, unlockedStyle
// on editable ones.
const char *const lockedStyle = "QDoubleSpinBox{  background:%sunken%; color:%muted%;  border:1px solid %border%; "
                                "border-radius:0px;  font-family:'IBM Plex Mono',monospace; padding:4px 8px;}";
const char *const unlockedStyle =
    "QDoubleSpinBox{  background:%inputFocus%; color:%accentLt%;  border:1px solid %border%; "
    "border-bottom:2px solid %accent%;  border-radius:0px;  font-family:'IBM Plex Mono',monospace; padding:4px 8px;}";

const char *const closeButtonStyle =
    "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;padding:5px 18px;"
    "font-weight:600;}QPushButton:hover{background:%accentHov%;border-color:%accentHov%;}";

// The selector filters only on hasEnclosureParams, so useDriver and onDriverChanged also check
// isValid through this.
bool usable(const DriverRecord &d)
{
    return d.isValid() && d.hasEnclosureParams();
}

} // namespace

void EnclosureWidget::refreshDriverList()
{
    // With no open database the selector gets an empty list at generation 0. That leaves
    // selectorFilled false, so the next call tries again.
    if (!database || !database->isOpen()) {
        fillDriverSelector({}, 0);
        return;
    }
    DriverCache *cache = database->cache();
    // Nothing changed since the selector was filled: nothing to read or build.
    if (selectorFilled && cache->isCurrent() && cache->generation() == selectorGeneration) {
        updateModelControls();
        return;
    }
    // A large table is read off the GUI thread: the cache's update fills the selector then,
    // keeping the current model's driver chosen.
    if (!cache->isCurrent() && !cache->load())
        return;
    fillDriverSelector(cache->drivers(), cache->generation());
}

void EnclosureWidget::fillDriverSelector(const QList<DriverRecord> &list, quint64 generation)
{
    const QSignalBlocker block(driverCombo);
    QList<int> rows;
    driverIds.clear();
    driverIds.reserve(list.size() + 1);
    // driverIds runs parallel to the combo rows. Entry 0 is -1 for "(manual entry)", then there is
    // one id per offered driver. For example, if three drivers are read and the middle one lacks
    // enclosure values, rows is {0,2} and driverIds is {-1, id0, id2}.
    driverIds.append(-1);
    for (int i = 0; i < int(list.size()); ++i) {
        const DriverRecord &d = list.at(i);
        if (!d.hasEnclosureParams())
            continue;
        rows.append(i);
        driverIds.append(d.id);
    }
    // The drivers as read now: a model whose id now belongs to another driver (the database was
    // replaced, say), to a driver changed since, or to none is a manual entry from here on.
    if (database && database->isOpen() && database->cache()->ok()) {
        unbindChangedDrivers(list);
        // This becomes the earlier read that the next unbindChangedDrivers compares against; it is
        // not replaced when the cache is not ok.
        selectorDrivers = list;
        // An entry says where its model's stored driver holds other values.
        if (!models.isEmpty())
            refreshModelList();
    }
    // Read after the unbinding above, so a model just turned into a manual entry selects row 0.
    const int remembered = currentModel() ? currentModel()->driverId : -1;
    driverModel->setDrivers(list, std::move(rows));
    selectorGeneration = generation;
    // An empty list with a nonzero generation still counts as filled; only the generation-0 fill
    // for a closed database does not.
    selectorFilled = !list.isEmpty() || generation != 0;
    // An id that is no longer offered gives -1 and falls back to row 0. Position 0 can only come
    // from id -1, which remembered never holds here.
    const int position = remembered >= 0 ? int(driverIds.indexOf(remembered)) : -1;
    driverCombo->setCurrentIndex(position > 0 ? position : 0);
    updateModelControls();
}

// Clears the selector but keeps from selectorDrivers the records that some model is still bound
// to. The next unbindChangedDrivers can then compare those models against their last-read values.
// selectorFilled false forces a full refill on the next refreshDriverList.
void EnclosureWidget::releaseDriverSelector()
{
    QSet<int> bound;
    for (const BoxModel &m : std::as_const(models)) {
        if (m.driverId >= 0)
            bound.insert(m.driverId);
    }
    QList<DriverRecord> kept;
    for (const DriverRecord &d : std::as_const(selectorDrivers)) {
        if (bound.contains(d.id))
            kept.append(d);
    }
    selectorDrivers = kept;
    const QSignalBlocker block(driverCombo);
    driverModel->setDrivers({}, {});
    driverIds = {-1};
    driverCombo->setCurrentIndex(0);
    selectorFilled = false;
}

void EnclosureWidget::unbindChangedDrivers(const QList<DriverRecord> &list)
{
    // now maps each bound id to its record in the new list, and before maps it to its record in
    // the previous read; an id missing from a list stays null in that map. These pointers are
    // valid only during this call.
    QHash<int, const DriverRecord *> now;
    QHash<int, const DriverRecord *> before;
    for (const BoxModel &m : std::as_const(models)) {
        if (m.driverId >= 0) {
            now.insert(m.driverId, nullptr);
            before.insert(m.driverId, nullptr);
        }
    }
    // With no bound model, storedDrivers is left untouched.
    if (now.isEmpty())
        return;
    for (const DriverRecord &d : list) {
        if (now.contains(d.id))
            now[d.id] = &d;
    }
    for (const DriverRecord &d : std::as_const(selectorDrivers)) {
        if (before.contains(d.id))
            before[d.id] = &d;
    }
    QStringList unbound;
    // Rebuilt from scratch, so storedDriverDifferences finds nothing for any driver that keeps no
    // model bound.
    storedDrivers.clear();
    for (BoxModel &m : models) {
        if (m.driverId < 0)
            continue;
        const DriverRecord *d = now.value(m.driverId);
        const DriverRecord *was = before.value(m.driverId);
        bool kept = d && isBoundDriver(m, *d);
        // A driver unchanged since the last read keeps the models bound to it, also one whose
        // T/S values the user overrode.
        if (d && !kept && was) {
            // asRead is the model as the previous read's record would have filled it. If that
            // still matches the new record, the driver itself did not change.
            BoxModel asRead;
            asRead.driverId = m.driverId;
            applyDriverToModel(asRead, *was);
            kept = isBoundDriver(asRead, *d);
        }
        if (kept) {
            storedDrivers.insert(m.driverId, *d);
            continue;
        }
        // Only the tie to the stored driver goes; the model keeps its current values.
        m.driverId = -1;
        unbound << shownModelName(m);
    }
    // One status message names every model turned into a manual entry by this read.
    if (!unbound.isEmpty())
        showFileStatus(manualEntriesText(unbound), true);
}

QStringList EnclosureWidget::storedDriverDifferences(const BoxModel &m) const
{
    // A model with no id, or whose id has no stored record, shows no differences.
    const auto stored = m.driverId >= 0 ? storedDrivers.constFind(m.driverId) : storedDrivers.constEnd();
    if (stored == storedDrivers.constEnd())
        return {};
    return driverDifferences(m, *stored);
}

void EnclosureWidget::updateDriverNote()
{
    if (!driverNoteLabel)
        return;
    const BoxModel *m = currentModel();
    const QString note = m ? driverDifferencesText(storedDriverDifferences(*m)) : QString();
    if (driverNoteLabel->text() != note)
        driverNoteLabel->setText(note);
    // Hidden when there is no current model or the driver holds the same values.
    setShown(driverNoteLabel, !note.isEmpty());
}

void EnclosureWidget::updateModelControls()
{
    // Any currentIndex outside models counts as no model and disables every control in
    // modelControls.
    const bool hasModel = currentIndex >= 0 && currentIndex < models.size();
    for (QWidget *control : std::as_const(modelControls))
        control->setEnabled(hasModel);
    // The PORT tab's boxes write into the current model too; a model's type opens the tab.
    if (!hasModel)
        enableTab(paramTabs, portParamTab, false);
    // A deleted driver is no longer offered: nothing to show or reset to.
    const int id = hasModel ? models.at(currentIndex).driverId : -1;
    const bool driverOffered = id >= 0 && driverIds.contains(id);
    if (viewParamsButton)
        viewParamsButton->setEnabled(driverOffered);
    if (resetButton)
        resetButton->setEnabled(driverOffered);
    updateDriverNote();
}

// Checks the models just loaded from a file against the database. Bound models take their driver
// through takeBoundDriver and enter storedDrivers. The names of the models that were unbound are
// returned to the caller. With no open database every binding is left as loaded.
QStringList EnclosureWidget::checkLoadedBindings(QList<BoxModel> &list)
{
    if (!database || !database->isOpen())
        return {};
    QHash<int, DriverRecord> read;
    QStringList unbound;
    for (BoxModel &m : list) {
        if (m.driverId < 0)
            continue;
        auto found = read.find(m.driverId);
        if (found == read.end())
            found = read.insert(m.driverId, database->getDriver(m.driverId));
        if (isBoundDriver(m, *found)) {
            takeBoundDriver(m, *found);
            storedDrivers.insert(m.driverId, *found);
            continue;
        }
        // Another driver, or none: the file's own values and limits.
        m.driverId = -1;
        unbound << shownModelName(m);
    }
    return unbound;
}

// Appends a model bound to id, with the next free colour and the driver's values. A missing or
// unusable driver adds nothing.
void EnclosureWidget::useDriver(int id)
{
    if (!database || !database->isOpen())
        return;
    const DriverRecord d = database->getDriver(id);
    if (!usable(d))
        return;
    BoxModel m;
    m.color = nextFreeColor();
    m.driverId = id;
    applyDriverToModel(m, d);
    storedDrivers.insert(id, d);
    refresh(state.appendModel(m));
}

void EnclosureWidget::onDriverChanged(int index)
{
    // updating ignores calls made while a driver's values are being applied below. Indexes outside
    // driverIds, such as -1, are ignored too.
    if (updating || index < 0 || index >= driverIds.size())
        return;
    const int id = driverIds.at(index);
    // Choosing a driver with no models adds a model to hold it; choosing manual entry with no
    // models changes nothing.
    if (models.isEmpty() && id >= 0)
        onAddModel();
    if (!currentModel())
        return;
    BoxModel &bound = models[currentIndex];
    bound.driverId = id;
    // Manual entry clears the stored make and model names but leaves the model's T/S values as
    // they are.
    if (id < 0) {
        bound.driverMake.clear();
        bound.driverModel.clear();
    }
    // The new model's load showed "(manual entry)": the selector follows the model's id.
    if (driverCombo->currentIndex() != index) {
        const QSignalBlocker block(driverCombo);
        driverCombo->setCurrentIndex(index);
    }
    updateModelControls();
    if (id < 0)
        return;

    // With no database, or a driver lacking enclosure values, the model keeps the new id but its
    // earlier values.
    const DriverRecord d = database ? database->getDriver(id) : DriverRecord();
    if (!usable(d))
        return;
    // updating stays set through refresh, so any call back into this method during the refresh
    // returns at once.
    updating = true;
    storedDrivers.insert(id, d);
    applyDriverToModel(models[currentIndex], d);
    refresh(Changed::CurrentDriver);
    updating = false;
}

void EnclosureWidget::onResetToDriver()
{
    if (!currentModel())
        return;
    const int id = models.at(currentIndex).driverId;
    if (id < 0)
        return;
    const int position = int(driverIds.indexOf(id));
    // A driver no longer offered has nothing to reset to.
    if (position < 0)
        return;
    {
        const QSignalBlocker block(driverCombo);
        // The combo is blocked, so it emits nothing and onDriverChanged is called directly below.
        // This re-applies the stored values even when the index is unchanged.
        driverCombo->setCurrentIndex(position);
    }
    onDriverChanged(position);
}

void EnclosureWidget::onViewDriverParams()
{
    if (!currentModel() || !database)
        return;
    const int id = models.at(currentIndex).driverId;
    if (id < 0)
        return;
    const DriverRecord d = database->getDriver(id);
    if (!d.isValid())
        return;

    // A modal dialog on the stack. The edit lambda captures it by reference, which holds because
    // it runs only while exec is running.
    QDialog dialog(this);
    dialog.setWindowTitle(isolatedName(d.make) + QStringLiteral(" ") + isolatedName(d.model) +
                          QStringLiteral(" \u2014 Driver Parameters"));
    dialog.setMinimumWidth(520);

    auto *detail = new DriverDetailWidget(&dialog);
    detail->setDriver(d);
    // Opened from a model, the detail view offers only editing. An edit request closes the dialog
    // and is passed on as editDriverRequested.
    detail->setUseAndDeleteVisible(false);
    connect(detail, &DriverDetailWidget::editRequested, this, [this, &dialog](int editId) {
        dialog.accept();
        emit editDriverRequested(editId);
    });

    auto *close = new QPushButton(QStringLiteral("Close"));
    setThemedStyle(close, closeButtonStyle);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(detail, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);

    dialog.exec();
}

QList<QDoubleSpinBox *> EnclosureWidget::driverSpins() const
{
    QList<QDoubleSpinBox *> boxes;
    // Only boxes whose widget is a QDoubleSpinBox are returned; any other widget type is skipped.
    for (ParamBox box : driverParamBoxes()) {
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(paramWidget(box)))
            boxes.append(spin);
    }
    return boxes;
}

void EnclosureWidget::lockDriverParams()
{
    // Each T/S box becomes read-only, takes the unlock hint as its tool tip and the muted locked
    // style.
    paramsLocked = true;
    for (QDoubleSpinBox *box : driverSpins()) {
        box->setReadOnly(true);
        box->setToolTip(lockedDriverParamsTip());
        setThemedStyle(box, lockedStyle);
    }
}

void EnclosureWidget::unlockDriverParams()
{
    paramsLocked = false;
    // Undoes lockDriverParams on the same set of boxes: editable, no tool tip, and the accent
    // style.
    for (QDoubleSpinBox *box : driverSpins()) {
        box->setReadOnly(false);
        box->setToolTip(QString());
        setThemedStyle(box, unlockedStyle);
    }
}

QString EnclosureWidget::lockedDriverParamsTip()
{
    return QStringLiteral("Locked: double-click to unlock the T/S values for editing.");
}
