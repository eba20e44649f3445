#include "enclosure/enclosurewidget.h"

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
    for (QAbstractButton *radio :
         {splPerDriverRadio, voltagePerDriverRadio, excursionPerDriverRadio, portVelocityPerDriverRadio}) {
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
    }
    if (responsePlot)
        responsePlot->setPowerPerDriver(perDriver);
    if (voltagePlot)
        voltagePlot->setPowerPerDriver(perDriver);
    if (excursionPlot)
        excursionPlot->setPowerPerDriver(perDriver);
    if (portVelocityPlot)
        portVelocityPlot->setPowerPerDriver(perDriver);
}

void EnclosureWidget::connectSignals(const FrameButtons &buttons)
{
    using DoubleChanged = void (QDoubleSpinBox::*)(double);
    using IntChanged = void (QSpinBox::*)(int);
    const DoubleChanged doubleChanged = &QDoubleSpinBox::valueChanged;
    const IntChanged intChanged = &QSpinBox::valueChanged;
    const auto changed = &EnclosureWidget::onParamChanged;
    // For signals whose argument the model does not need.
    const auto adaptor = [this] { onParamChanged(); };

    // Model list and FILES buttons.
    connect(buttons.add, &QPushButton::clicked, this, &EnclosureWidget::onAddModel);
    connect(buttons.duplicate, &QPushButton::clicked, this, &EnclosureWidget::onDuplicateModel);
    connect(buttons.remove, &QPushButton::clicked, this, &EnclosureWidget::onRemoveModel);
    connect(buttons.rename, &QPushButton::clicked, this, &EnclosureWidget::onRenameModel);
    connect(buttons.saveModel, &QPushButton::clicked, this, &EnclosureWidget::onSaveModel);
    connect(buttons.loadModel, &QPushButton::clicked, this, &EnclosureWidget::onLoadModel);
    connect(buttons.saveProject, &QPushButton::clicked, this, &EnclosureWidget::onSaveProject);
    connect(buttons.loadProject, &QPushButton::clicked, this, &EnclosureWidget::onLoadProject);
    connect(exportPdfButton, &QPushButton::clicked, this, &EnclosureWidget::onExportPdf);

    // One power on all four rows; the sender's own plot first.
    const auto syncPower = [this](QDoubleSpinBox *sender, double watts) {
        const auto powerPlot = [this](QDoubleSpinBox *box, double w) {
            if (box == voltagePowerSpin && voltagePlot)
                voltagePlot->setPower(w);
            else if (box == excursionPowerSpin && excursionPlot)
                excursionPlot->setPower(w);
            else if (box == portVelocityPowerSpin && portVelocityPlot)
                portVelocityPlot->setPower(w);
            else if (box == splPowerSpin && responsePlot)
                responsePlot->setPower(w);
        };
        const QList<QDoubleSpinBox *> rows{voltagePowerSpin, excursionPowerSpin, portVelocityPowerSpin, splPowerSpin};
        powerPlot(sender, watts);
        for (QDoubleSpinBox *box : rows) {
            if (box != sender)
                powerPlot(box, watts);
        }
        for (QDoubleSpinBox *box : rows) {
            if (box != sender)
                setBoxQuietly(box, watts);
        }
    };
    for (QDoubleSpinBox *box : {voltagePowerSpin, excursionPowerSpin, portVelocityPowerSpin, splPowerSpin})
        connect(box, doubleChanged, this, [box, syncPower](double w) { syncPower(box, w); });

    // Only "Per Driver" is connected; a click on "Total" arrives as false.
    for (QAbstractButton *radio :
         {splPerDriverRadio, voltagePerDriverRadio, excursionPerDriverRadio, portVelocityPerDriverRadio})
        connect(radio, &QAbstractButton::toggled, this, &EnclosureWidget::setPerDriver);

    // DRIVER tab.
    connect(wiringGroup, &QButtonGroup::idClicked, this, changed);
    connect(besselButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignBessel);
    connect(butterworthButton, &QPushButton::clicked, this, &EnclosureWidget::onAlignB2);
    connect(b4Button, &QPushButton::clicked, this, &EnclosureWidget::onAlignB4);
    connect(driverCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onDriverChanged);
    connect(buttons.reset, &QPushButton::clicked, this, &EnclosureWidget::onResetToDriver);
    connect(viewParamsButton, &QPushButton::clicked, this, &EnclosureWidget::onViewDriverParams);

    // Driver count, added mass and the nine T/S boxes.
    connect(numDriversSpin, intChanged, this, adaptor);
    connect(addedMassSpin, doubleChanged, this, changed);
    const QList<QDoubleSpinBox *> driverBoxes{fsSpin, vasSpin, qtsSpin, qesSpin, qmsSpin,
                                              reSpin, mmsSpin, blSpin,  sdSpin};
    for (QDoubleSpinBox *box : driverBoxes)
        connect(box, doubleChanged, this, changed);
    // A double click into a locked T/S box asks to unlock them.
    for (QDoubleSpinBox *box : driverBoxes) {
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(this);
    }

    // CHAMBERS boxes that the model reads directly.
    for (QDoubleSpinBox *box : {boxVolumeSpin, frontVolumeSpin, frontFbSpin, frontQlSpin, rearFbSpin, rearQlSpin})
        connect(box, doubleChanged, this, changed);

    // CHAMBERS tuning and loss mirrors.
    connect(ventFbSpin, doubleChanged, this, [this](double v) {
        setBoxQuietly(portFbSpin, v);
        onParamChanged();
    });
    connect(ventQlSpin, doubleChanged, this, [this](double v) {
        setBoxQuietly(portQlSpin, v);
        onParamChanged();
    });
    const auto currentIsBandpass4 = [this] { return currentModel() && currentModel()->isBandpass4(); };
    connect(frontFbSpin, doubleChanged, this, [this, currentIsBandpass4](double v) {
        if (currentIsBandpass4())
            setBoxQuietly(portFbSpin, v);
        setBoxQuietly(frontPortFbSpin, v);
    });
    connect(frontQlSpin, doubleChanged, this, [this, currentIsBandpass4](double v) {
        if (currentIsBandpass4())
            setBoxQuietly(portQlSpin, v);
        setBoxQuietly(frontPortQlSpin, v);
    });
    connect(rearFbSpin, doubleChanged, this, [this](double v) { setBoxQuietly(portFbSpin, v); });
    connect(rearQlSpin, doubleChanged, this, [this](double v) { setBoxQuietly(portQlSpin, v); });

    // Enclosure type.
    connect(encTypeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onEncTypeChanged);

    // The PORT tab's tuning goes to the CHAMBERS box of the current type.
    const auto chamberBox = [this](QDoubleSpinBox *bp4, QDoubleSpinBox *bp6, QDoubleSpinBox *vented) {
        if (!currentModel())
            return static_cast<QDoubleSpinBox *>(nullptr);
        const BoxModel &m = models.at(currentIndex);
        return m.isBandpass4() ? bp4 : m.isBandpass6() ? bp6 : m.isVented() ? vented : nullptr;
    };
    connect(portFbSpin, doubleChanged, this, [this, chamberBox](double v) {
        setBoxQuietly(chamberBox(frontFbSpin, rearFbSpin, ventFbSpin), v);
        onParamChanged();
    });
    connect(portQlSpin, doubleChanged, this, [this, chamberBox](double v) {
        setBoxQuietly(chamberBox(frontQlSpin, rearQlSpin, ventQlSpin), v);
        onParamChanged();
    });

    // Main port boxes.
    for (QDoubleSpinBox *box :
         {portDiameterSpin, portWallThickSpin, portInsertDepthSpin, portWidthSpin, portHeightSpin, portBracingAreaSpin})
        connect(box, doubleChanged, this, changed);

    // Insertion slider and depth box of the main port. The depth side reads the box itself:
    // the recompute connected before it may have lowered its maximum and clamped the value.
    const auto sliderToDepth = [this](QDoubleSpinBox *depth, QLabel *percentLabel, int p) {
        if (!depth)
            return;
        setBoxQuietly(depth, depthFromPercent(p, insertLimit(depth)));
        setText(percentLabel, QStringLiteral("%1%").arg(p));
        onParamChanged();
    };
    const auto depthToSlider = [this](QDoubleSpinBox *depth, QSlider *slider, QLabel *percentLabel) {
        if (!slider || !depth)
            return;
        const int p = portInsertPercent(depth->value(), insertLimit(depth));
        {
            const QSignalBlocker block(slider);
            slider->setValue(p);
        }
        setText(percentLabel, QStringLiteral("%1%").arg(p));
    };
    connect(portInsertSlider, &QSlider::valueChanged, this,
            [this, sliderToDepth](int p) { sliderToDepth(portInsertDepthSpin, portInsertPercentLabel, p); });
    connect(portInsertDepthSpin, doubleChanged, this, [this, depthToSlider](double) {
        depthToSlider(portInsertDepthSpin, portInsertSlider, portInsertPercentLabel);
    });

    // Main port choices and count.
    connect(portShapeCombo, &QComboBox::currentIndexChanged, this, &EnclosureWidget::onPortShapeChanged);
    connect(portWallsCombo, &QComboBox::currentIndexChanged, this, changed);
    connect(portFlareCombo, &QComboBox::currentIndexChanged, this, adaptor);
    connect(numPortsSpin, intChanged, this, adaptor);

    // Second-port tuning and losses go to the front chamber.
    connect(frontPortFbSpin, doubleChanged, this, [this](double v) {
        setBoxQuietly(frontFbSpin, v);
        onParamChanged();
    });
    connect(frontPortQlSpin, doubleChanged, this, [this](double v) {
        setBoxQuietly(frontQlSpin, v);
        onParamChanged();
    });

    // Second port.
    for (QDoubleSpinBox *box : {frontPortDiameterSpin, frontPortWidthSpin, frontPortHeightSpin,
                                frontPortBracingAreaSpin, frontPortInsertDepthSpin})
        connect(box, doubleChanged, this, changed);
    connect(frontPortInsertSlider, &QSlider::valueChanged, this,
            [this, sliderToDepth](int p) { sliderToDepth(frontPortInsertDepthSpin, frontPortInsertPercentLabel, p); });
    connect(frontPortInsertDepthSpin, doubleChanged, this, [this, depthToSlider](double) {
        depthToSlider(frontPortInsertDepthSpin, frontPortInsertSlider, frontPortInsertPercentLabel);
    });

    // Second-port shape switch.
    connect(frontPortShapeCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (frontRoundPortGroup)
            frontRoundPortGroup->setVisible(i == 0);
        if (frontRectPortGroup)
            frontRectPortGroup->setVisible(i == 1);
        if (BoxModel *m = currentModel())
            m->portFrontShape = i;
        onParamChanged();
    });

    connect(frontPortWallsCombo, &QComboBox::currentIndexChanged, this, changed);
    connect(numFrontPortsSpin, intChanged, this, adaptor);

    // Model list: selection, drops and swatch clicks, plot colour.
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
        refreshModelList();
        updatePlots();
    });
}
