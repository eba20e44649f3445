#include "enclosure/enclosurewidget.h"

#include "acoustics/alignments.h"
#include "acoustics/enctypelayout.h"
#include "core/numeric.h"
#include "enclosure/enclosureparamtable.h"
#include "enclosure/enclosuresetters.h"
#include "ui/formwidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

QString closedBoxRefusal(double targetQtc, double qts)
{
    return QStringLiteral("Requires Qts < %1 (current Qts = %2).").arg(QString::number(targetQtc), formatFixed(qts, 3));
}

// The refusal of an alignment for a driver value the model lacks; empty when Qts, Vas (and fs
// when asked) are all set.
QString missingDriverValue(const BoxModel &m, bool needsFs)
{
    if (!paramGiven(ParamBox::Qts, m.Qts))
        return QStringLiteral("No Qts is set for this model.");
    if (!paramGiven(ParamBox::Vas, m.Vas_L))
        return QStringLiteral("No Vas is set for this model.");
    if (needsFs && !paramGiven(ParamBox::Fs, m.fs))
        return QStringLiteral("No f\u209B is set for this model.");
    return QString();
}

} // namespace

void EnclosureWidget::applyTypeRow(const TypeRow &row, const EncTypeLayout &layout)
{
    const bool shown = !row.shown || layout.*row.shown;
    for (QWidget *w : row.widgets)
        w->setVisible(shown);
    if (row.captionText && layout.*row.captionText)
        row.caption->setText(QString::fromUtf8(layout.*row.captionText));
}

void EnclosureWidget::showTypeInSelectors(int encType)
{
    for (QComboBox *selector : std::as_const(typeSelectors)) {
        const QSignalBlocker block(selector);
        selector->setCurrentIndex(encTypeInfo(encType).comboPosition);
    }
}

void EnclosureWidget::applyTypeRows(const EncTypeLayout &layout)
{
    for (const TypeRow &row : std::as_const(typeRows))
        applyTypeRow(row, layout);
}

void EnclosureWidget::applyTypeTabs(const EncTypeLayout &layout)
{
    enableTab(paramTabs, portParamTab, layout.portTab);
    enableTab(plotTabs, portVelocityPlotTab, layout.portTab);
}

void EnclosureWidget::applyResultRows(const EncTypeLayout &layout)
{
    for (const TypeRow &row : std::as_const(resultRows))
        applyTypeRow(row, layout);
}

void EnclosureWidget::onEncTypeChanged(int index)
{
    if (updating || !state.setTypeAtComboPosition(index))
        return;
    const BoxModel &m = *currentModel();

    const EncTypeLayout &layout = encTypeLayout(m.encType);
    applyTypeRows(layout);
    applyTypeTabs(layout);

    // The tuning and loss boxes were loaded for the old type (the PORT tab's pair shows the
    // front chamber of a 4th-order bandpass, the box otherwise); show the new type's values
    // so the next edit does not copy the old chamber's tuning into this one.
    for (ParamBox box : tuningBoxes())
        writeParam(box, shownMember(paramRow(box), m.encType).of(m), true);

    applyResultRows(layout);
    refresh(Changed::CurrentValues);
}

void EnclosureWidget::updateClosedQtcHint()
{
    if (!closedQtcHint)
        return;
    if (!currentModel() || !currentModel()->isSealed()) {
        closedQtcHint->hide();
        return;
    }
    // The driver values as their boxes show them, for the model's driver count and added mass.
    BoxModel m = models[currentIndex];
    m.Qts = shownBoxValue(ParamBox::Qts, m.Qts);
    m.Vas_L = shownBoxValue(ParamBox::Vas, m.Vas_L);
    // A box at its placeholder minimum holds no value: no volume to offer.
    if (!paramGiven(ParamBox::Qts, m.Qts) || !paramGiven(ParamBox::Vas, m.Vas_L)) {
        closedQtcHint->setText(QStringLiteral("Closed Qtc 0.707: \u2013"));
        closedQtcHint->setToolTip(QStringLiteral("No Qts or Vas is set for this model."));
        closedQtcHint->show();
        return;
    }
    const ClosedBoxAlignment a = closedBoxAlignment(m, closedBoxHintQtc);
    if (!a.accepted) {
        closedQtcHint->hide();
        return;
    }
    closedQtcHint->setText(QStringLiteral("Closed Qtc 0.707: %1 L").arg(formatFixed(a.volume_L, 1)));
    closedQtcHint->setToolTip(QString());
    closedQtcHint->show();
}

void EnclosureWidget::onAlignBessel()
{
    alignClosedBox(besselQtc, QStringLiteral("Bessel alignment"));
}

void EnclosureWidget::onAlignB2()
{
    alignClosedBox(butterworthQtc, QStringLiteral("Butterworth alignment"));
}

void EnclosureWidget::alignClosedBox(double targetQtc, const QString &title)
{
    if (!currentModel())
        return;
    const QString missing = missingDriverValue(models[currentIndex], false);
    if (!missing.isEmpty()) {
        QMessageBox::information(this, title, missing);
        return;
    }
    const ClosedBoxAlignment a = closedBoxAlignment(models[currentIndex], targetQtc);
    if (!a.accepted) {
        QMessageBox::information(this, title, closedBoxRefusal(targetQtc, a.qts));
        return;
    }
    models[currentIndex].volumeL = a.volume_L;
    showMember(&BoxModel::volumeL);
    followAlignment();
}

void EnclosureWidget::onAlignB4()
{
    if (!currentModel())
        return;
    const QString title = QStringLiteral("B4 vented alignment");
    const QString missing = missingDriverValue(models[currentIndex], true);
    if (!missing.isEmpty()) {
        QMessageBox::information(this, title, missing);
        return;
    }
    const VentedAlignment a = b4Alignment(models[currentIndex]);
    if (!a.accepted) {
        QMessageBox::information(this, title,
                                 QStringLiteral("B4 alignment requires Qts in approximately 0.2\u20130.5 range."));
        return;
    }
    BoxModel &m = models[currentIndex];
    m.volumeL = a.volume_L;
    m.fb = a.fb_Hz;
    showMember(&BoxModel::volumeL);
    showMember(&BoxModel::fb);
    followAlignment();
}

// Everything that depends on volume and tuning follows; the model keeps the exact values.
void EnclosureWidget::followAlignment()
{
    refresh(Changed::CurrentValues);
}
