#include "enclosure/enclosurewidget.h"

#include "core/numeric.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosuresetters.h"
#include "enclosure/enclosuretypemap.h"
#include "plots/plots.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace {

const QString dash = dashText();

} // namespace

// ---- The parameter table's widgets ----------------------------------------------------------

QObject *EnclosureWidget::paramWidget(ParamBox box) const
{
    switch (box) {
    case ParamBox::Fs:
        return fsSpin;
    case ParamBox::Vas:
        return vasSpin;
    case ParamBox::Qts:
        return qtsSpin;
    case ParamBox::Qes:
        return qesSpin;
    case ParamBox::BoxVolume:
        return boxVolumeSpin;
    case ParamBox::Qms:
        return qmsSpin;
    case ParamBox::Re:
        return reSpin;
    case ParamBox::Mms:
        return mmsSpin;
    case ParamBox::Bl:
        return blSpin;
    case ParamBox::Sd:
        return sdSpin;
    case ParamBox::PortFb:
        return portFbSpin;
    case ParamBox::PortQl:
        return portQlSpin;
    case ParamBox::RearFb:
        return rearFbSpin;
    case ParamBox::RearQl:
        return rearQlSpin;
    case ParamBox::FrontVolume:
        return frontVolumeSpin;
    case ParamBox::FrontFb:
        return frontFbSpin;
    case ParamBox::FrontQl:
        return frontQlSpin;
    case ParamBox::PortShape:
        return portShapeCombo;
    case ParamBox::PortFlare:
        return portFlareCombo;
    case ParamBox::PortWalls:
        return portWallsCombo;
    case ParamBox::NumPorts:
        return numPortsSpin;
    case ParamBox::NumDrivers:
        return numDriversSpin;
    case ParamBox::Wiring:
        return wiringGroup;
    case ParamBox::PortDiameter:
        return portDiameterSpin;
    case ParamBox::PortWidth:
        return portWidthSpin;
    case ParamBox::PortHeight:
        return portHeightSpin;
    case ParamBox::PortWallThick:
        return portWallThickSpin;
    case ParamBox::PortInsertDepth:
        return portInsertDepthSpin;
    case ParamBox::PortBracingArea:
        return portBracingAreaSpin;
    case ParamBox::AddedMass:
        return addedMassSpin;
    case ParamBox::FrontPortShape:
        return frontPortShapeCombo;
    case ParamBox::FrontPortWalls:
        return frontPortWallsCombo;
    case ParamBox::NumFrontPorts:
        return numFrontPortsSpin;
    case ParamBox::FrontPortDiameter:
        return frontPortDiameterSpin;
    case ParamBox::FrontPortWidth:
        return frontPortWidthSpin;
    case ParamBox::FrontPortHeight:
        return frontPortHeightSpin;
    case ParamBox::FrontPortInsertDepth:
        return frontPortInsertDepthSpin;
    case ParamBox::FrontPortBracingArea:
        return frontPortBracingAreaSpin;
    case ParamBox::VentFb:
        return ventFbSpin;
    case ParamBox::VentQl:
        return ventQlSpin;
    case ParamBox::FrontPortFb:
        return frontPortFbSpin;
    case ParamBox::FrontPortQl:
        return frontPortQlSpin;
    case ParamBox::Count:
        break;
    }
    return nullptr;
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
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(int(value));
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(int(value));
}

void EnclosureWidget::showResultTexts(const BoxModel &model)
{
    const ResultTexts t = resultTexts(model);
    setText(alphaValue, t.alpha);
    setText(fcValue, t.fc);
    setText(qtcValue, t.qtc);
    setText(f3Value, t.f3);
    setText(eta0Value, t.eta0);
    setText(splValue, t.spl);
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

void EnclosureWidget::onParamChanged()
{
    if (updating || currentIndex < 0 || currentIndex >= models.size())
        return;
    BoxModel &model = models[currentIndex];
    copyParamsToModel(model, [this](ParamBox box) { return readParam(box); });
    showAddedMassHint(model);

    updateAutoName(currentIndex);
    updateClosedQtcHint();
    updatePortGeometry();
    computeResults(currentIndex);
    refreshModelList();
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

    {
        const QSignalBlocker block(encTypeCombo);
        encTypeCombo->setCurrentIndex(comboIndexForEncType(m.encType));
    }
    applyTypeRows(m);

    // Tunings, losses, both ports, driver count and wiring, every one quietly.
    forEachLoadedParam(m, [this](const ParamRow &row, double v) {
        if (!row.guardOnly && row.box != ParamBox::AddedMass)
            writeParam(row.box, v, true);
    });
    setShown(frontRoundPortGroup, m.portFrontShape == 0);
    setShown(frontRectPortGroup, m.portFrontShape == 1);
    setShown(roundPortGroup, m.portShape == 0);
    setShown(rectPortGroup, m.portShape == 1);
    setShown(portInBoxVolumeValue, m.portShape == 0);

    applyTypeTabs(m);
    applyResultRows(m);
    updatePortGeometry();

    {
        const QSignalBlocker block(driverCombo);
        const int position = m.driverId >= 0 ? int(driverIds.indexOf(m.driverId)) : -1;
        driverCombo->setCurrentIndex(position > 0 ? position : 0);
    }
    viewParamsButton->setEnabled(m.driverId >= 0);
    voiceCoilLabel->setText(voiceCoilText(m));
    showResultTexts(m);

    updating = false;
    updateClosedQtcHint();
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
    {
        const QSignalBlocker block(encTypeCombo);
        encTypeCombo->setCurrentIndex(0);
    }
    setShown(boxVolumeCaption, true);
    setShown(boxVolumeSpin, true);

    enableTab(paramTabs, portParamTab, false);
    enableTab(plotTabs, portVelocityPlotTab, false);

    setText(fcCaption, QStringLiteral("Fc:"));
    setText(qtcCaption, QStringLiteral("Qtc:"));
    setShown(qtcCaption, true);
    setShown(qtcValue, true);
    setText(voiceCoilLabel, QStringLiteral("Voice coil: \u2013"));

    for (QLabel *value : {portLengthValue, portHarmonicValue, portAreaValue, portSurfaceValue, portAirVolumeValue,
                          portInBoxVolumeValue})
        setText(value, dash);
    setText(portLengthEachValue, QString());

    if (portInsertSlider) {
        const QSignalBlocker block(portInsertSlider);
        portInsertSlider->setValue(0);
    }
    setText(portInsertPercentLabel, QStringLiteral("0%"));
    setShown(flareDiagramLabel, false);

    setText(frontPortLengthValue, dash);
    setText(frontPortAreaValue, dash);
    setText(boxVolumeCaption, QStringLiteral("BOX VOL"));

    setText(portFbCaption, QStringLiteral("fb:"));
    setText(portQlCaption, QStringLiteral("QL:"));
    for (QWidget *w : std::initializer_list<QWidget *>{
             portSectionHeader, frontPortSection, portFbCaption, portFbSpin, portQlCaption, portQlSpin, ventFbCaption,
             ventFbSpin, ventQlCaption, ventQlSpin, rearFbCaption, rearFbSpin, rearQlCaption, rearQlSpin})
        setShown(w, false);

    for (QLabel *value : {alphaValue, fcValue, qtcValue, f3Value, eta0Value, splValue})
        setText(value, dash);
    {
        const QSignalBlocker block(driverCombo);
        driverCombo->setCurrentIndex(0);
    }
    updating = false;
}

// ---- Results and plots ---------------------------------------------------------------------

void EnclosureWidget::computeResults(int index)
{
    if (index < 0 || index >= models.size())
        return;
    BoxModel &m = models[index];
    const double c = enclosureSpeedOfSound;
    const bool valid = modelComputable(m, c);
    const BoxModel r = computeModelResults(m, c);
    m.alpha = r.alpha;
    m.fc = r.fc;
    m.qtc = r.qtc;
    m.f3 = r.f3;
    m.eta0 = r.eta0;
    m.spl = r.spl;
    m.bpLow = r.bpLow;
    m.bpHigh = r.bpHigh;
    m.bpPeak = r.bpPeak;
    m.bpRipple = r.bpRipple;
    if (index != currentIndex)
        return;
    if (valid) {
        showResultTexts(m);
    } else {
        // Nothing to show for a model that cannot be evaluated.
        for (QLabel *value : {alphaValue, fcValue, qtcValue, f3Value, eta0Value, splValue})
            setText(value, dash);
    }
}

void EnclosureWidget::computeAllResults()
{
    for (int i = 0; i < models.size(); ++i)
        computeResults(i);
}

void EnclosureWidget::updatePlots()
{
    // Each plot keeps its copy and computes its curves when it next paints.
    const PlotFeed feed = plotFeed(models, currentIndex);
    if (responsePlot)
        responsePlot->setModels(feed.models, feed.highlight);
    if (groupDelayPlot)
        groupDelayPlot->setModels(feed.models, feed.highlight);
    if (voltagePlot)
        voltagePlot->setModels(feed.models, feed.highlight);
    if (excursionPlot)
        excursionPlot->setModels(feed.models, feed.highlight);
    if (portVelocityPlot)
        portVelocityPlot->setModels(feed.models, feed.highlight);
}
