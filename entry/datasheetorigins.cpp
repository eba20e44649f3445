#include "entry/datasheetentrywidget.h"

#include "entry/datasheetfields.h"
#include "ui/spinboxes.h"

namespace {

const char *const computedStyle = "QDoubleSpinBox { color:#1a7db5; }";
const char *const enteredStyle = "QDoubleSpinBox { color:#2e7d32; }";

// Computed wins over typed when a loaded record has both bits.
void colorByOrigin(NoScrollSpinBox *box, DriverFieldBit bit, quint64 computedMask, quint64 enteredMask)
{
    const quint64 mask = quint64(fieldBitMask(bit));
    if (computedMask & mask)
        box->setStyleSheet(QString::fromLatin1(computedStyle));
    else if (enteredMask & mask)
        box->setStyleSheet(QString::fromLatin1(enteredStyle));
    else
        box->setStyleSheet(QString());
}

void colorIfPositive(NoScrollSpinBox *box)
{
    box->setStyleSheet(box->value() > 0 ? QString::fromLatin1(enteredStyle) : QString());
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
