#include "enclosure/enclosurewidget.h"

#include "acoustics/portgeometry.h"
#include "enclosure/enclosuresetters.h"
#include "ui/formwidgets.h"
#include "ui/themeapp.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {

const QString dash = QStringLiteral("\u2013");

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

QString surfaceText(const PortGeometry &g, double extra_cm2)
{
    if (!g.fits())
        return dash;
    QString text = QStringLiteral("%1 cm\u00B2").arg(formatFixed(g.surface_cm2, 1));
    if (extra_cm2 > 0)
        text += QStringLiteral(" (+%1)").arg(formatFixed(extra_cm2, 1));
    return text;
}

QString inBoxText(double volume_L, double depth_mm)
{
    return depth_mm > 0 ? QStringLiteral("%1 L").arg(formatFixed(volume_L, 3)) : QStringLiteral("0 L");
}

// Limits the depth box to the computed length and shows the depth in per cent of it;
// returns the depth the box holds afterwards.
double limitInsertion(QDoubleSpinBox *depthBox, QSlider *slider, QLabel *percentLabel, double maximum_mm)
{
    if (!depthBox)
        return 0;
    {
        const QSignalBlocker blocker(depthBox);
        depthBox->setMaximum(maximum_mm);
        if (depthBox->value() > maximum_mm)
            depthBox->setValue(maximum_mm);
    }
    const int percent = portInsertPercent(depthBox->value(), maximum_mm);
    if (slider) {
        const QSignalBlocker blocker(slider);
        slider->setValue(percent);
    }
    if (percentLabel)
        percentLabel->setText(QStringLiteral("%1%").arg(percent));
    return depthBox->value();
}

double boxValue(const QDoubleSpinBox *box)
{
    return box ? box->value() : 0.0;
}

} // namespace

void EnclosureWidget::updatePortGeometry()
{
    if (currentIndex < 0 || currentIndex >= models.size()) {
        clearPortResults();
        return;
    }
    BoxModel &m = models[currentIndex];

    if (flareDiagramLabel) {
        if (m.portFlare == 0) {
            flareDiagramLabel->hide();
        } else {
            flareDiagramLabel->setText(flareSketch(m.portFlare));
            flareDiagramLabel->show();
        }
    }

    const PortChamber chamber = mainPortChamber(m);
    if (!chamber.applicable) {
        clearPortResults();
        return;
    }
    const PortSize portSize =
        mainPortSize(m, boxValue(portDiameterSpin), boxValue(portWidthSpin), boxValue(portHeightSpin));
    const PortGeometry g = portGeometry(chamber.volume_L, chamber.tuning_Hz, portSize, enclosureSpeedOfSound);
    if (!g.valid) {
        clearPortResults();
        return;
    }

    setText(portAreaValue, QStringLiteral("%1 cm\u00B2").arg(formatFixed(10000 * g.area_m2, 1)));
    m.portInsertDepth_mm =
        limitInsertion(portInsertDepthSpin, portInsertSlider, portInsertPercentLabel, g.maxInsertDepth_mm);
    setText(portSurfaceValue, surfaceText(g, m.portExtraSurfArea_cm2));
    setText(portAirVolumeValue, g.fits() ? QStringLiteral("%1 L").arg(formatFixed(g.airVolume_L, 3)) : dash);

    if (portInBoxVolumeValue) {
        if (portSize.rectangular) {
            portInBoxVolumeValue->setText(dash);
            portInBoxVolumeValue->hide();
        } else {
            const double depth = m.portInsertDepth_mm;
            portInBoxVolumeValue->setText(inBoxText(portInBoxVolumeL(portSize, depth), depth));
            portInBoxVolumeValue->show();
        }
    }

    if (!g.fits()) {
        setThemedText(portLengthValue, QStringLiteral("<span style='color:%error%;'>Dimensions too large</span>"));
        setText(portLengthEachValue, dash);
    } else {
        const QString length = formatFixed(1000 * g.length_m, 0);
        setText(portLengthValue, QStringLiteral("<b>%1 mm</b>").arg(length));
        setText(portLengthEachValue, portSize.count > 1 ? QStringLiteral("%1 mm each").arg(length) : dash);
    }

    if (g.harmonic2_Hz > 0) {
        setText(portHarmonicValue, QStringLiteral("%1 Hz").arg(formatFixed(g.harmonic2_Hz, 1)));
        m.portHarmonic2 = g.harmonic2_Hz;
    } else {
        setText(portHarmonicValue, dash);
        m.portHarmonic2 = 0;
    }

    // The second port: the front chamber of a 6th-order bandpass.
    if (!m.isBandpass6()) {
        clearFrontPortResults();
        return;
    }
    const PortChamber front = secondPortChamber(m);
    if (!front.applicable) {
        clearFrontPortResults();
        return;
    }
    const PortSize portSize2 =
        secondPortSize(m, boxValue(frontPortDiameterSpin), boxValue(frontPortWidthSpin), boxValue(frontPortHeightSpin));
    const PortGeometry g2 = portGeometry(front.volume_L, front.tuning_Hz, portSize2, enclosureSpeedOfSound);
    if (!g2.valid) {
        clearFrontPortResults();
        return;
    }
    setText(frontPortAreaValue, QStringLiteral("%1 cm\u00B2").arg(formatFixed(10000 * g2.area_m2, 1)));
    m.portFrontInsertDepth_mm = limitInsertion(frontPortInsertDepthSpin, frontPortInsertSlider,
                                               frontPortInsertPercentLabel, g2.maxInsertDepth_mm);
    setText(frontPortSurfaceValue, surfaceText(g2, m.portFrontExtraSurfArea_cm2));
    if (frontPortInBoxVolumeValue) {
        if (portSize2.rectangular) {
            frontPortInBoxVolumeValue->setText(dash);
            frontPortInBoxVolumeValue->hide();
        } else {
            const double depth = m.portFrontInsertDepth_mm;
            frontPortInBoxVolumeValue->setText(inBoxText(portInBoxVolumeL(portSize2, depth), depth));
            frontPortInBoxVolumeValue->show();
        }
    }
    if (g2.fits())
        setText(frontPortLengthValue, QStringLiteral("<b>%1 mm</b>").arg(formatFixed(1000 * g2.length_m, 0)));
    else
        setThemedText(frontPortLengthValue, QStringLiteral("<span style='color:%error%;'>Too large</span>"));
}

void EnclosureWidget::onPortShapeChanged(int index)
{
    if (roundPortGroup)
        roundPortGroup->setVisible(index == 0);
    if (rectPortGroup)
        rectPortGroup->setVisible(index == 1);
    if (currentIndex >= 0 && currentIndex < models.size())
        models[currentIndex].portShape = index;
    updatePortGeometry();
    if (portInBoxVolumeValue)
        portInBoxVolumeValue->setVisible(index == 0);
    // The new shape's size goes into the model, and the list, results and plots follow.
    onParamChanged();
}

void EnclosureWidget::clearPortResults()
{
    for (QLabel *label : {portLengthValue, portLengthEachValue, portAreaValue, portSurfaceValue, portAirVolumeValue,
                          portInBoxVolumeValue})
        setText(label, dash);
}

void EnclosureWidget::clearFrontPortResults()
{
    for (QLabel *label : {frontPortLengthValue, frontPortAreaValue, frontPortSurfaceValue, frontPortInBoxVolumeValue})
        setText(label, dash);
}
