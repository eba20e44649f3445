/*
 * Records, for each box that has an origin bit, whether its value was typed or filled from a
 * computation, using the widget's enteredMask and computedMask. It colours every box to match.
 * markEdited updates the masks after an edit, then recolours every box through the Field table.
 */
#include "entry/datasheetentrywidget.h"

#include "entry/datasheetfields.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

namespace {

// The record's origin colours, in the readable pair of the current mode.
const char *const computedStyle = "QDoubleSpinBox { color:%computed%; }";
const char *const enteredStyle = "QDoubleSpinBox { color:%entered%; }";

// Computed wins over typed when a loaded record has both bits.
void colorByOrigin(NoScrollSpinBox *box, DriverFieldBit bit, quint64 computedMask, quint64 enteredMask)
{
    const quint64 mask = quint64(fieldBitMask(bit));
    if (computedMask & mask)
        setThemedStyle(box, computedStyle);
    else if (enteredMask & mask)
        setThemedStyle(box, enteredStyle);
    else
        box->setStyleSheet(QString());
}

void colorIfPositive(NoScrollSpinBox *box)
{
    if (box->value() > 0)
        setThemedStyle(box, enteredStyle);
    else
        box->setStyleSheet(QString());
}

} // namespace

void DatasheetEntryWidget::markEdited(NoScrollSpinBox *box, DriverFieldBit bit)
{
    // While applyingComputed is set, an edit leaves both the masks and the colours untouched.
    if (applyingComputed)
        return;
    const quint64 mask = quint64(fieldBitMask(bit));
    // An edit always clears the computed bit. A value of 0 also clears the entered bit, so the box
    // goes back to having no colour.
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
        // Boxes without a bit are coloured only by whether their value is above 0.
        if (f.originBit >= 0)
            colorByOrigin(box, DriverFieldBit(f.originBit), computedMask, enteredMask);
        else
            colorIfPositive(box);
    }
}
