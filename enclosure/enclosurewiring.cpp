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
        refresh(Changed::ListLook);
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

// Alignments, driver selector and buttons, then the tab's boxes (wiring, driver count, added mass
// and the nine T/S boxes, whose line edits also ask to unlock on a double click).
void EnclosureWidget::connectDriverTab(const FrameButtons &buttons)
{
    connect(besselButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignBessel);
    connect(butterworthButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignB2);
    connect(b4Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignB4);
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(buttons.reset, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    connect(viewParamsButton, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);

    QList<ParamBox> built;
    for (const ParamRow &row : paramTable()) {
        if (paramWidget(row.box))
            built.append(row.box);
    }
    connectParamBoxes(built);
    const QList<QDoubleSpinBox *> driverBoxes = driverSpins();
    // Double clicks reach the line edit, typed keys the box.
    for (QDoubleSpinBox *box : driverBoxes) {
        box->installEventFilter(this);
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }
}

// The type selector (the tab's boxes are connected by connectParamBoxes).
void EnclosureWidget::connectChambersTab()
{
    for (QComboBox *selector : std::as_const(typeSelectors))
        connect(selector, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onEncTypeChanged);
}

void EnclosureWidget::connectPortTab()
{
    for (PortControls *port : std::as_const(builtPorts))
        connectPort(*port);
}

// A port's slider and shape; its boxes are connected before (connectParamBoxes), so the depth's
// recompute runs before the slider's side, which reads the box after it.
void EnclosureWidget::connectPort(PortControls &port)
{
    connectInsertionSlider(port);
    connect(port.shape, &QComboBox::currentIndexChanged, this, [this, &port](int i) { onPortShapeChanged(port, i); });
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
        refresh(state.setColour(row, chosen));
    });
}

// ---- The parameter boxes ----------------------------------------------------------------------

// Each box of the table reaches onParamChanged with its row: it writes its member, and the other
// boxes that show the same tuning or loss (tuningBoxes: the PORT tab's pair, CHAMBERS, the second
// port) show it. The port shapes have their own handler (onPortShapeChanged).
void EnclosureWidget::connectParamBoxes(const QList<ParamBox> &boxes)
{
    for (ParamBox box : boxes) {
        if (box == ParamBox::PortShape || box == ParamBox::FrontPortShape)
            continue;
        const auto changed = [this, box] { onParamChanged(box); };
        QObject *w = paramWidget(box);
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
            connect(spin, doubleChanged, this, changed);
        else if (auto *count = qobject_cast<QSpinBox *>(w))
            connect(count, intChanged, this, changed);
        else if (auto *choice = qobject_cast<QComboBox *>(w))
            connect(choice, &QComboBox::currentIndexChanged, this, changed);
        else if (auto *group = qobject_cast<QButtonGroup *>(w))
            connect(group, &QButtonGroup::idClicked, this, changed);
    }
}

// ---- Insertion sliders -----------------------------------------------------------------------

// The slider sets the depth in percent of the box's maximum (the computed port length); the
// depth moves the slider. The depth side reads the box itself: the recompute connected before
// it may have lowered its maximum and clamped the value.
void EnclosureWidget::connectInsertionSlider(PortControls &port)
{
    connect(port.slider, &QSlider::valueChanged, this, [this, &port](int p) {
        setBoxQuietly(port.depth, depthFromPercent(p, insertLimit(port)));
        port.percent->setText(QStringLiteral("%1%").arg(p));
        onParamChanged(paramBoxOf(port.depth));
    });
    connect(port.depth, doubleChanged, this, [&port](double) {
        const int p = portInsertPercent(port.depth->value(), insertLimit(port));
        {
            const QSignalBlocker block(port.slider);
            port.slider->setValue(p);
        }
        port.percent->setText(QStringLiteral("%1%").arg(p));
    });
}
