#include "enclosure/enclosurewidget.h"

#include "acoustics/enctypelayout.h"
#include "core/numeric.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosuresetters.h"
#include "plots/plots.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString dash = dashText();

} // namespace

// ---- The parameter table's widgets ----------------------------------------------------------

QObject *EnclosureWidget::paramWidget(ParamBox box) const
{
    return paramWidgets.at(std::size_t(box));
}

ParamBox EnclosureWidget::paramBoxOf(const QObject *widget) const
{
    const auto found = std::find(paramWidgets.cbegin(), paramWidgets.cend(), widget);
    return ParamBox(found - paramWidgets.cbegin());
}

double EnclosureWidget::readParam(ParamBox box) const
{
    QObject *w = paramWidget(box);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
        return spin->value();
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->value();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentIndex();
    if (auto *group = qobject_cast<QButtonGroup *>(w))
        return group->checkedId();
    return 0;
}

void EnclosureWidget::writeParam(ParamBox box, double value, bool quietly)
{
    QObject *w = paramWidget(box);
    if (auto *group = qobject_cast<QButtonGroup *>(w)) {
        QAbstractButton *button = group->button(int(value));
        if (!button)
            return;
        const QSignalBlocker block(quietly ? button : nullptr);
        button->setChecked(true);
        return;
    }
    const QSignalBlocker block(quietly ? w : nullptr);
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
        spin->setValue(value);
    else if (auto *count = qobject_cast<QSpinBox *>(w))
        count->setValue(int(value));
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(int(value));
}

void EnclosureWidget::showMember(ModelMember<double> member)
{
    const BoxModel *m = currentModel();
    if (!m)
        return;
    forEachLoadedParam(*m, [this, member, m](const ParamRow &row, double v) {
        if (row.real && shownMember(row, m->encType) == member)
            writeParam(row.box, v, true);
    });
}

void EnclosureWidget::showResultTexts(const BoxModel &model)
{
    const ResultTexts t = shownResultTexts(model, EnclosureState::speedOfSound());
    for (const auto &[label, text] : std::as_const(resultValues))
        label->setText(t.*text);
}

void EnclosureWidget::showAddedMassHint(const BoxModel &model)
{
    if (!addedMassHint)
        return;
    const QString hint = addedMassHintText(model);
    addedMassHint->setText(hint);
    addedMassHint->setVisible(!hint.isEmpty());
}

// ---- Widgets into the model ----------------------------------------------------------------

void EnclosureWidget::onParamChanged(ParamBox box)
{
    const double v = readParam(box);
    BoxModel *current = currentModel();
    // The other boxes that show the same tuning or loss show the new value, quietly, each by its
    // own range and decimals.
    for (ParamBox mirror : tuningMirrors(box, current ? current->encType : noModelLayout.type))
        writeParam(mirror, v, true);
    if (updating || !current)
        return;
    // The box writes its one member; every other member keeps its value.
    // A depth box that gives back the depth the page showed in it (the depth within the insertion
    // limit, committed when the user leaves the box) was not edited: the model keeps its depth.
    for (const PortControls *port : {&mainPort, &secondPort}) {
        if (paramWidget(box) == port->depth && v == port->depthShown_mm)
            return;
    }
    state.editParam(box, v);
    followEdit();
}

void EnclosureWidget::followEdit()
{
    showAddedMassHint(*currentModel());
    refresh(Changed::CurrentValues);
}

// ---- One refresh ----------------------------------------------------------------------------

BoxModel *EnclosureWidget::currentModel()
{
    return state.current();
}

const BoxModel *EnclosureWidget::currentModel() const
{
    return state.current();
}

void EnclosureWidget::refresh(Changed what)
{
    const unsigned steps = refreshSteps(what);
    if (steps & NameStep)
        updateAutoName(currentIndex);
    // A load shows the hint and the port figures itself.
    if (steps & WidgetsStep)
        loadModelToUi(currentIndex);
    // Another model is shown: its PORT tab starts at its top, whatever the last one scrolled to.
    if ((steps & WidgetsStep) && what != Changed::CurrentDriver)
        scrollPortPageToTop();
    if (steps & HintStep)
        updateClosedQtcHint();
    if (steps & PortsStep)
        updatePortGeometry();
    if (steps & ResultsStep)
        computeResults(currentIndex);
    if (steps & AllResultsStep)
        computeAllResults();
    if (steps & ListStep)
        refreshModelList();
    if (steps & RowStep)
        refreshModelRow(currentIndex);
    // An override typed into a T/S box shows its difference from the stored driver at once.
    if (steps & (RowStep | ListStep))
        updateDriverNote();
    if (steps & PlotsStep)
        updatePlots();
}

// ---- The model into the widgets ------------------------------------------------------------

void EnclosureWidget::loadModelToUi(int index)
{
    if (index < 0 || index >= models.size()) {
        clearUi();
        return;
    }
    lockDriverParams();
    updating = true;
    const BoxModel m = models.at(index);

    // The driver values and the box volume under the guard alone; the added mass quietly.
    forEachLoadedParam(m, [this](const ParamRow &row, double v) {
        if (row.guardOnly || row.box == ParamBox::AddedMass)
            writeParam(row.box, v, !row.guardOnly);
    });
    showAddedMassHint(m);

    showTypeInSelectors(m.encType);
    const EncTypeLayout &layout = encTypeLayout(m.encType);
    applyTypeRows(layout);

    // Tunings, losses, both ports, driver count and wiring, every one quietly.
    forEachLoadedParam(m, [this](const ParamRow &row, double v) {
        if (!row.guardOnly && row.box != ParamBox::AddedMass)
            writeParam(row.box, v, true);
    });
    for (PortControls *port : std::as_const(builtPorts))
        showPortShape(*port, (m.*port->modelPort).shape);

    applyTypeTabs(layout);
    applyResultRows(layout);
    updatePortGeometry();

    {
        const QSignalBlocker block(driverCombo);
        const int position = m.driverId >= 0 ? int(driverIds.indexOf(m.driverId)) : -1;
        driverCombo->setCurrentIndex(position > 0 ? position : 0);
    }
    updateModelControls();
    voiceCoilLabel->setText(voiceCoilText(m));
    showResultTexts(m);

    updating = false;
    updateClosedQtcHint();
}

void EnclosureWidget::scrollPortPageToTop()
{
    for (QWidget *w = portPage; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->verticalScrollBar()->setValue(0);
            area->horizontalScrollBar()->setValue(0);
            return;
        }
    }
}

void EnclosureWidget::clearUi()
{
    lockDriverParams();
    updating = true;

    for (const ParamRow &row : paramTable()) {
        if (!std::isnan(row.cleared))
            writeParam(row.box, row.cleared, !row.guardOnly);
    }
    addedMassHint->hide();
    showTypeInSelectors(noModelLayout.type);
    // The layout of the type the selector now shows.
    applyTypeRows(noModelLayout);
    applyTypeTabs(noModelLayout);
    applyResultRows(noModelLayout);
    // As the page starts: a new model has a single voice coil.
    voiceCoilLabel->setText(voiceCoilText(BoxModel()));

    for (PortControls *port : std::as_const(builtPorts))
        clearPortReadouts(*port);

    for (const auto &value : std::as_const(resultValues))
        value.first->setText(dash);
    {
        const QSignalBlocker block(driverCombo);
        driverCombo->setCurrentIndex(0);
    }
    closedQtcHint->hide();
    updateModelControls();
    updating = false;
}

// ---- Results and plots ---------------------------------------------------------------------

void EnclosureWidget::computeResults(int index)
{
    state.computeResults(index);
    if (const BoxModel *m = currentModel(); m && index == currentIndex)
        showResultTexts(*m);
}

void EnclosureWidget::computeAllResults()
{
    state.computeAllResults();
    if (const BoxModel *m = currentModel())
        showResultTexts(*m);
}

void EnclosureWidget::updatePlots()
{
    // Each plot keeps its copy and computes its curves when it next paints, or, on a tab not
    // shown, on a thread of its own a moment after the last change.
    const PlotFeed feed = plotFeed(models, currentIndex);
    for (const PlotSlot &slot : plotSlots) {
        if (slot.plot)
            slot.plot->setModels(feed.models, feed.highlight);
    }
}
