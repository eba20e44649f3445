#include "entry/datasheetentrywidget.h"

#include "entry/datasheetfields.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"

namespace {

// The record's fixed origin colours in light mode; the theme's readable pair on dark inputs.
QString originStyle(const QColor &color)
{
    return QStringLiteral("QDoubleSpinBox { color:%1; }").arg(hexColor(color));
}
QString computedStyle()
{
    return originStyle(Theme::instance()->computedValue());
}
QString enteredStyle()
{
    return originStyle(Theme::instance()->enteredValue());
}

// Computed wins over typed when a loaded record has both bits.
void colorByOrigin(NoScrollSpinBox *box, DriverFieldBit bit, quint64 computedMask, quint64 enteredMask)
{
    const quint64 mask = quint64(fieldBitMask(bit));
    if (computedMask & mask)
        box->setStyleSheet(computedStyle());
    else if (enteredMask & mask)
        box->setStyleSheet(enteredStyle());
    else
        box->setStyleSheet(QString());
}

void colorIfPositive(NoScrollSpinBox *box)
{
    box->setStyleSheet(box->value() > 0 ? enteredStyle() : QString());
}

} // namespace

void DatasheetEntryWidget::markEdited(NoScrollSpinBox *box, DriverFieldBit bit)
{
    if (applyingComputed)
        return;
    const quint64 mask = quint64(fieldBitMask(bit));
    computedMask &= ~mask;
    if (box->value() > 0)
        enteredMask |= mask;
    else
        enteredMask &= ~mask;
    updateOriginColors();
}

void DatasheetEntryWidget::updateOriginColors()
{
    for (const Field &f : fields()) {
        NoScrollSpinBox *box = this->*f.box;
        if (f.originBit >= 0)
            colorByOrigin(box, DriverFieldBit(f.originBit), computedMask, enteredMask);
        else
            colorIfPositive(box);
    }
}
