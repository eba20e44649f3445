#include "enclosure/enclosurewidget.h"

#include "acoustics/portgeometry.h"
#include "core/numeric.h"
#include "enclosure/enclosurelogic.h"
#include "enclosure/enclosureparamtable.h"
#include "enclosure/enclosuresetters.h"
#include "ui/themeapp.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

const QString dash = dashText();

// The sketch of a flared port: the length L runs from half of each flare.
QString flareSketch(int flare)
{
    const QString top = QStringLiteral("  \u2190\u2500\u2500\u2500\u2500\u2500 L \u2500\u2500\u2500\u2500\u2500\u2192");
    const QString middle = QStringLiteral("\u2502") + QString(19, QLatin1Char(' ')) + QStringLiteral("\u2502");
    const QChar line(0x2500);
    QStringList lines;
    if (flare == 2) {
        lines << top << QStringLiteral(" \u256F") + QString(15, line) + QStringLiteral("\u256E") << middle
              << QStringLiteral(" \u2572") + QString(15, line) + QStringLiteral("\u2571")
              << QStringLiteral(" \u2191 from \u00BD flares \u2191");
    } else {
        lines << top << QStringLiteral(" \u256F") + QString(16, line) + QStringLiteral("\u2510") << middle
              << QStringLiteral(" \u2572") + QString(16, line) + QStringLiteral("\u2518")
              << QStringLiteral(" \u2191 from \u00BD flare");
    }
    return lines.join(QLatin1Char('\n'));
}

double boxValue(const QDoubleSpinBox *box)
{
    return box ? box->value() : 0.0;
}

// A value as its decimal box shows it: within the range, rounded to the box's decimals.
double shownValue(ParamBox box, double value)
{
    const ParamRow &row = paramRow(box);
    const double clamped = std::clamp(std::isfinite(value) ? value : 0.0, row.minimum, row.maximum);
    return QString::number(clamped, 'f', row.decimals).toDouble();
}

// The model caches the harmonic the page shows; a port without figures keeps the last one.
void keepHarmonic(BoxModel &m, const PortReadouts &readouts)
{
    if (readouts.applicable)
        m.portHarmonic2 = readouts.harmonic2_Hz;
}

} // namespace

EnclosureWidget::PortControls EnclosureWidget::mainPortControls()
{
    return PortControls{portInsertDepthSpin, portInsertSlider,   portInsertPercentLabel, portAreaValue,
                        portSurfaceValue,    portAirVolumeValue, portInBoxVolumeValue,   portLengthValue,
                        portLengthEachValue, portHarmonicValue,  &mainInsertLimit_mm,    &mainInsertShown_mm};
}

EnclosureWidget::PortControls EnclosureWidget::secondPortControls()
{
    return PortControls{frontPortInsertDepthSpin,
                        frontPortInsertSlider,
                        frontPortInsertPercentLabel,
                        frontPortAreaValue,
                        frontPortSurfaceValue,
                        nullptr,
                        frontPortInBoxVolumeValue,
                        frontPortLengthValue,
                        nullptr,
                        nullptr,
                        &frontInsertLimit_mm,
                        &frontInsertShown_mm};
}

void EnclosureWidget::showPortReadouts(const PortControls &c, const PortReadouts &r)
{
    for (QLabel *label : {c.area, c.surface, c.airVolume, c.inBoxVolume, c.length, c.lengthEach})
        setText(label, dash);
    if (c.depth && c.depthShown_mm)
        *c.depthShown_mm = c.depth->value();
    if (!r.applicable)
        return;
    setText(c.area, r.area);
    setText(c.surface, r.surface);
    setText(c.airVolume, r.airVolume);
    setText(c.inBoxVolume, r.inBoxVolume);
    setShown(c.inBoxVolume, r.inBoxShown);
    // The narrow-port warning carries the theme's error colour.
    setThemedText(c.length, r.length);
    setText(c.lengthEach, r.lengthEach);
    setText(c.harmonic, r.harmonic);

    // The box shows the model's depth within the limit; the model keeps its own depth.
    if (c.depthLimit_mm)
        *c.depthLimit_mm = r.depthLimit_mm;
    if (c.depth) {
        const QSignalBlocker blocker(c.depth);
        c.depth->setMaximum(r.depthLimit_mm);
        c.depth->setValue(r.depthShown_mm);
        if (c.depthShown_mm)
            *c.depthShown_mm = c.depth->value();
    }
    if (c.slider) {
        const QSignalBlocker blocker(c.slider);
        c.slider->setValue(r.percent);
    }
    setText(c.percent, QStringLiteral("%1%").arg(r.percent));
}

double EnclosureWidget::insertLimit(const QDoubleSpinBox *depthBox) const
{
    if (!depthBox)
        return 0;
    const double limit = depthBox == portInsertDepthSpin        ? mainInsertLimit_mm
                         : depthBox == frontPortInsertDepthSpin ? frontInsertLimit_mm
                                                                : depthBox->maximum();
    // The box rounds its maximum to its decimals; a maximum set otherwise is its own limit.
    const double scale = std::pow(10.0, depthBox->decimals());
    return std::round(limit * scale) / scale == depthBox->maximum() ? limit : depthBox->maximum();
}

void EnclosureWidget::updatePortGeometry()
{
    BoxModel *current = currentModel();
    if (!current) {
        clearPortResults();
        return;
    }
    BoxModel &m = *current;

    if (flareDiagramLabel) {
        if (m.portFlare == 0) {
            flareDiagramLabel->hide();
        } else {
            flareDiagramLabel->setText(flareSketch(m.portFlare));
            flareDiagramLabel->show();
        }
    }

    const double c = enclosureSpeedOfSound;
    const PortSize main =
        mainPortSize(m, boxValue(portDiameterSpin), boxValue(portWidthSpin), boxValue(portHeightSpin));
    const PortReadouts mainReadouts = mainPortReadouts(m, main, c);
    showPortReadouts(mainPortControls(), mainReadouts);
    keepHarmonic(m, mainReadouts);

    const PortSize second =
        secondPortSize(m, boxValue(frontPortDiameterSpin), boxValue(frontPortWidthSpin), boxValue(frontPortHeightSpin));
    showPortReadouts(secondPortControls(), secondPortReadouts(m, second, c));
}

void EnclosureWidget::computePortHarmonic(BoxModel &m)
{
    const PortSize size = mainPortSize(m, shownValue(ParamBox::PortDiameter, m.portWidth_mm),
                                       shownValue(ParamBox::PortWidth, m.portWidth_mm),
                                       shownValue(ParamBox::PortHeight, m.portHeight_mm));
    keepHarmonic(m, mainPortReadouts(m, size, enclosureSpeedOfSound));
}

void EnclosureWidget::onPortShapeChanged(int index)
{
    if (roundPortGroup)
        roundPortGroup->setVisible(index == 0);
    if (rectPortGroup)
        rectPortGroup->setVisible(index == 1);
    if (BoxModel *m = currentModel())
        m->portShape = index;
    updatePortGeometry();
    if (portInBoxVolumeValue)
        portInBoxVolumeValue->setVisible(index == 0);
    // The new shape's size goes into the model, and the list, results and plots follow.
    onParamChanged();
}

void EnclosureWidget::clearPortResults()
{
    showPortReadouts(mainPortControls(), PortReadouts());
}

void EnclosureWidget::clearFrontPortResults()
{
    showPortReadouts(secondPortControls(), PortReadouts());
}
