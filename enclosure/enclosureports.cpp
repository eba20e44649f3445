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

// The model caches the harmonic the page shows; a port without figures keeps the last one.
void keepHarmonic(BoxModel &m, const PortReadouts &readouts)
{
    if (readouts.applicable)
        m.portHarmonic2 = readouts.harmonic2_Hz;
}

// Shows or hides a read-out together with the caption that names it (its buddy).
void setReadoutShown(QLabel *value, bool shown)
{
    if (!value)
        return;
    setShown(value, shown);
    if (QWidget *parent = value->parentWidget()) {
        for (QLabel *caption : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            if (caption->buddy() == value)
                setShown(caption, shown);
        }
    }
}

} // namespace

void EnclosureWidget::showPortReadouts(PortControls &port, const PortReadouts &r)
{
    for (QLabel *label : {port.area, port.surface, port.airVolume, port.inBoxVolume, port.length, port.lengthEach})
        setText(label, dash);
    port.depthShown_mm = port.depth->value();
    if (!r.applicable)
        return;
    port.area->setText(r.area);
    port.surface->setText(r.surface);
    setText(port.airVolume, r.airVolume);
    port.inBoxVolume->setText(r.inBoxVolume);
    setReadoutShown(port.inBoxVolume, r.inBoxShown);
    // The narrow-port warning carries the theme's error colour.
    setThemedText(port.length, r.length);
    setText(port.lengthEach, r.lengthEach);
    setText(port.harmonic, r.harmonic);

    // The box shows the model's depth within the limit; the model keeps its own depth.
    port.depthLimit_mm = r.depthLimit_mm;
    {
        const QSignalBlocker blocker(port.depth);
        port.depth->setMaximum(r.depthLimit_mm);
        port.depth->setValue(r.depthShown_mm);
        port.depthShown_mm = port.depth->value();
    }
    {
        const QSignalBlocker blocker(port.slider);
        port.slider->setValue(r.percent);
    }
    port.percent->setText(QStringLiteral("%1%").arg(r.percent));
}

double EnclosureWidget::insertLimit(const PortControls &port)
{
    // The box rounds its maximum to its decimals; a maximum set otherwise is its own limit.
    const double scale = std::pow(10.0, port.depth->decimals());
    return std::round(port.depthLimit_mm * scale) / scale == port.depth->maximum() ? port.depthLimit_mm
                                                                                   : port.depth->maximum();
}

void EnclosureWidget::updatePortGeometry()
{
    BoxModel *current = currentModel();
    if (!current) {
        for (PortControls *port : std::as_const(builtPorts))
            clearPortReadouts(*port);
        return;
    }
    BoxModel &m = *current;
    const double c = EnclosureState::speedOfSound();
    const PortReadouts mainReadouts = mainPortReadouts(m, mainShownPortSize(m), c);
    keepHarmonic(m, mainReadouts);
    const PortReadouts secondReadouts = secondPortReadouts(m, secondShownPortSize(m), c);
    for (PortControls *port : std::as_const(builtPorts)) {
        showFlareSketch(*port, (m.*port->modelPort).flare);
        showPortReadouts(*port, port == &mainPort ? mainReadouts : secondReadouts);
    }
}

void EnclosureWidget::showFlareSketch(PortControls &port, int flare)
{
    // The second port has no flare.
    if (!port.flareDiagram)
        return;
    if (flare == 0) {
        port.flareDiagram->hide();
    } else {
        port.flareDiagram->setText(flareSketch(flare));
        port.flareDiagram->show();
    }
}

void EnclosureWidget::showPortShape(PortControls &port, int shape)
{
    port.roundGroup->setVisible(shape == 0);
    port.rectGroup->setVisible(shape == 1);
    setReadoutShown(port.inBoxVolume, shape == 0);
}

void EnclosureWidget::onPortShapeChanged(PortControls &port, int index)
{
    showPortShape(port, index);
    if (updating || !state.setPortShape(port.modelPort, index))
        return;
    // The size box of the new shape holds the size the model takes (the row's shape gate picks
    // it); the read-outs, list, results and plots follow.
    for (QDoubleSpinBox *size : {port.diameter, port.width})
        state.editParam(paramBoxOf(size), size->value());
    followEdit();
}

void EnclosureWidget::clearPortReadouts(PortControls &port)
{
    showPortReadouts(port, PortReadouts());
    // The second port has neither.
    setText(port.harmonic, dash);
    setText(port.lengthEach, QString());
    {
        const QSignalBlocker block(port.slider);
        port.slider->setValue(0);
    }
    port.percent->setText(QStringLiteral("0%"));
    setShown(port.flareDiagram, false);
}
