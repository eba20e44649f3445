#include "enclosure/enclosurewidget.h"

#include "acoustics/enctypelayout.h"
#include "acoustics/portgeometry.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosuresetters.h"
#include "plots/plots.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

void EnclosureWidget::connectThemeHook()
{
    // The T/S boxes take the new mode's colours and keep their lock state; the list
    // items take the new text colours, which they hold per item.
    connect(Theme::instance(), &Theme::themeChanged, this, [this] {
        if (paramsLocked)
            lockDriverParams();
        else
            unlockDriverParams();
        refreshModelList();
    });
}

void EnclosureWidget::setPerDriver(bool perDriver)
{
    for (const PlotSlot &slot : plotSlots) {
        QAbstractButton *radio = slot.perDriver;
        if (!radio)
            continue;
        QButtonGroup *group = radio->group();
        QAbstractButton *total = group ? group->button(0) : nullptr;
        const QSignalBlocker blockPerDriver(radio);
        const QSignalBlocker blockTotal(total);
        if (perDriver)
            radio->setChecked(true);
        else if (total)
            total->setChecked(true);
        slot.plot->setPowerPerDriver(perDriver);
    }
}

// ---- The connections, group by group in their fixed order ------------------------------------
//
// Where several handlers hang on one signal they run in the order of connection, and the page
// relies on it (a depth box's recompute runs before its slider handler), so the groups
// and the connections within each group keep this order.

namespace {

using DoubleChanged = void (QDoubleSpinBox::*)(double);
using IntChanged = void (QSpinBox::*)(int);
const DoubleChanged doubleChanged = &QDoubleSpinBox::valueChanged;
const IntChanged intChanged = &QSpinBox::valueChanged;

} // namespace

void EnclosureWidget::connectSignals(const FrameButtons &buttons)
{
    connectFrameButtons(buttons);
    connectPowerRows();
    connectDriverTab(buttons);
    // CHAMBERS and PORT are connected when built (buildParamTab).
    connectModelList();
}

// Model list and FILES buttons.
void EnclosureWidget::connectFrameButtons(const FrameButtons &buttons)
{
    connect(buttons.add, &QPushButton::clicked, this, &EnclosureWidget::onAddModel);
    connect(buttons.duplicate, &QPushButton::clicked, this, &EnclosureWidget::onDuplicateModel);
    connect(buttons.remove, &QPushButton::clicked, this, &EnclosureWidget::onRemoveModel);
    connect(buttons.rename, &QPushButton::clicked, this, &EnclosureWidget::onRenameModel);
    connect(buttons.saveModel, &QPushButton::clicked, this, &EnclosureWidget::onSaveModel);
    connect(buttons.loadModel, &QPushButton::clicked, this, &EnclosureWidget::onLoadModel);
    connect(buttons.saveProject, &QPushButton::clicked, this, &EnclosureWidget::onSaveProject);
    connect(buttons.loadProject, &QPushButton::clicked, this, &EnclosureWidget::onLoadProject);
    connect(exportPdfButton, &QPushButton::clicked, this, &EnclosureWidget::onExportPdf);
}

// One power and one "Per Driver" / "Total" choice on every APPLIED POWER row.
void EnclosureWidget::connectPowerRows()
{
    // Every plot that follows power takes the new power; the other rows show it, quietly.
    const auto syncPower = [this](const QDoubleSpinBox *sender, double watts) {
        for (const PlotSlot &slot : plotSlots) {
            if (!slot.power)
                continue;
            slot.plot->setPower(watts);
            if (slot.power != sender)
                setBoxQuietly(slot.power, watts);
        }
    };
    for (const PlotSlot &slot : plotSlots) {
        if (QDoubleSpinBox *box = slot.power)
            connect(box, doubleChanged, this, [box, syncPower](double w) { syncPower(box, w); });
    }

    // Only "Per Driver" is connected; a click on "Total" arrives as false.
    for (const PlotSlot &slot : plotSlots) {
        if (slot.perDriver)
            connect(slot.perDriver, &QAbstractButton::toggled, this, &EnclosureWidget::setPerDriver);
    }
}

// Wiring, alignments, driver selector and buttons, driver count, added mass and the nine T/S
// boxes, whose line edits also ask to unlock on a double click.
void EnclosureWidget::connectDriverTab(const FrameButtons &buttons)
{
    const auto changed = &EnclosureWidget::onParamChanged;
    connect(wiringGroup, &QButtonGroup::idClicked, this, changed);
    connect(besselButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignBessel);
    connect(butterworthButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignB2);
    connect(b4Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignB4);
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(buttons.reset, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    connect(viewParamsButton, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);

    connect(numDriversSpin, intChanged, this, [this] { onParamChanged(); });
    connect(addedMassSpin, doubleChanged, this, changed);
    const QList<QDoubleSpinBox *> driverBoxes = driverSpins();
    for (QDoubleSpinBox *box : driverBoxes)
        connect(box, doubleChanged, this, changed);
    // Double clicks reach the line edit, typed keys the box.
    for (QDoubleSpinBox *box : driverBoxes) {
        box->installEventFilter(this);
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
}

// The CHAMBERS volumes (their tunings and losses are tuning boxes), then the type selector.
void EnclosureWidget::connectChambersTab()
{
    for (QDoubleSpinBox *box : {boxVolumeSpin, frontVolumeSpin})
        connect(box, doubleChanged, this, &EnclosureWidget::onParamChanged);
    connect(encTypeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onEncTypeChanged);
}

void EnclosureWidget::connectPortTab()
{
    connectPort(mainPort);
    connectPort(secondPort);
}

// The PORT tab's ports (their tunings and losses are tuning boxes); a control the port lacks
// (null) has no connection.
void EnclosureWidget::connectPort(PortControls &port)
{
    // The depth's recompute first: the slider's side reads the box after it.
    for (QDoubleSpinBox *box : {port.diameter, port.wallThickness, port.depth, port.width, port.height, port.bracing}) {
        if (box)
            connect(box, doubleChanged, this, &EnclosureWidget::onParamChanged);
    }
    connectInsertionSlider(port);

    connect(port.shape, &QComboBox::currentIndexChanged, this, [this, &port](int i) { onPortShapeChanged(port, i); });
    connect(port.walls, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onParamChanged);
    if (port.flare)
        connect(port.flare, &QComboBox::currentIndexChanged, this, [this] { onParamChanged(); });
    connect(port.count, intChanged, this, [this] { onParamChanged(); });
}

// Selection, drops and swatch clicks, and the plot colour of a right click.
void EnclosureWidget::connectModelList()
{
    connect(modelList, &QListWidget::currentRowChanged, this, &EnclosureWidget::onModelSelected);
    modelList->viewport()->installEventFilter(this);
    connect(modelList, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QListWidgetItem *item = modelList->itemAt(pos);
        if (!item)
            return;
        const int row = modelList->row(item);
        if (row < 0 || row >= models.size())
            return;
        const QColor chosen = QColorDialog::getColor(models.at(row).color, this, QStringLiteral("Choose plot colour"));
        if (!chosen.isValid())
            return;
        models[row].color = chosen;
        refreshModelRow(row);
        updatePlots();
    });
}

// ---- Tuning and loss mirrors ---------------------------------------------------------------

// Each tuning and each loss is shown by several boxes (tuningBoxes): the PORT tab's pair shows
// what the type's layout names for the main port (the front chamber's for a 4th-order bandpass),
// CHAMBERS shows the box's for the vented type and each chamber's of a bandpass, the second port
// the front chamber's. A change in one box is copied, quietly, into the others that show the same
// member for the current type (each clamps and rounds it by its own range); then the model reads
// the boxes for its type.
void EnclosureWidget::connectTuningMirror(ParamBox source)
{
    auto *box = qobject_cast<QDoubleSpinBox *>(paramWidget(source));
    if (!box)
        return;
    connect(box, doubleChanged, this, [this, source](double v) {
        BoxModel *current = currentModel();
        for (ParamBox target : tuningMirrors(source, current ? current->encType : noModelLayout.type)) {
            // A box not built yet: the model holds what it would show.
            if (paramWidget(target))
                writeParam(target, v, true);
            else if (current && !updating)
                shownMember(paramRow(target), current->encType).of(*current) = shownBoxValue(target, v);
        }
        onParamChanged();
    });
}

// ---- Insertion sliders -----------------------------------------------------------------------

// The slider sets the depth in percent of the box's maximum (the computed port length); the
// depth moves the slider. The depth side reads the box itself: the recompute connected before
// it may have lowered its maximum and clamped the value.
void EnclosureWidget::connectInsertionSlider(PortControls &port)
{
    connect(port.slider, &QSlider::valueChanged, this, [this, &port](int p) {
        if (!port.depth)
            return;
        setBoxQuietly(port.depth, depthFromPercent(p, insertLimit(port)));
        setText(port.percent, QStringLiteral("%1%").arg(p));
        onParamChanged();
    });
    connect(port.depth, doubleChanged, this, [&port](double) {
        if (!port.slider || !port.depth)
            return;
        const int p = portInsertPercent(port.depth->value(), insertLimit(port));
        {
            const QSignalBlocker block(port.slider);
            port.slider->setValue(p);
        }
        setText(port.percent, QStringLiteral("%1%").arg(p));
    });
}
