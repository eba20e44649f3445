#pragma once

// The two tables of the datasheet form, used by its construction, clear, load, save and
// colouring passes alike, so a field is added in one row.
#include "core/driverrecord.h"
#include "entry/datasheetentrywidget.h"
#include "entry/datasheethints.h"

// One value box: the record member it shows, the box, its range, and the origin bit (-1: no bit,
// marked as typed when above 0). Every box can show 0, which stands for a value not given. Unit and scale (shown =
// stored·scale) are the member's driver quantity's (core/driverquantities).
struct DatasheetEntryWidget::Field {
    double DriverRecord::*member;
    NoScrollSpinBox *DatasheetEntryWidget::*box;
    const char *name;
    double minimum;
    double maximum;
    int decimals;
    double step;
    int originBit;
};

// One cross-computed value: its button, the hint it shows, the box and origin bit it fills,
// and the decimals and unit of the button text.
struct DatasheetEntryWidget::HintButton {
    QPushButton *DatasheetEntryWidget::*button;
    HintValue DatasheetHints::*hint;
    NoScrollSpinBox *DatasheetEntryWidget::*target;
    DriverFieldBit bit;
    int textDecimals;
    const char *unit; // UTF-8, empty for the Q factors
    const char *name;
};
