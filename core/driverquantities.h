#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QString>

// The driver's quantities as the pages show them, once: symbol, caption, display unit, the
// scale from the record's unit and the decimals, one row per record member. The detail page,
// the measurement forms' result grids and the datasheet form build their rows from it.

// Which caption a view shows: the detail page's full ones, the quick form's result grid, or
// the wizard's compact grid.
enum class DriverCaptionStyle { Detail, Results, Compact };

struct DriverQuantity {
    double DriverRecord::*member;
    const char *symbol;  // UTF-8
    const char *caption; // the detail page's caption
    const char *unit;    // display unit, also the value's suffix; empty for a ratio
    double scale;        // display value = record value × scale
    int decimals;
    bool optional = false;                // shown only when above 0, else the dash
    const char *unitCaption = nullptr;    // unit column of the full grids when not the unit
    const char *resultsCaption = nullptr; // result grid's caption when not the detail page's
    const char *compactCaption = nullptr; // compact grid's caption when not the detail page's
    int listDecimals = -1;                // driver list's decimals when not decimals
};

const QList<DriverQuantity> &driverQuantities();

// The row of a record member; a member without a row is a programming error.
const DriverQuantity &driverQuantity(double DriverRecord::*member);

// The member's value in the display unit (record value × scale); a value beyond the largest
// double in the display unit (1e308 m³ is 1e311 L) is the largest, so that it stays a value.
double displayValue(const DriverRecord &record, double DriverRecord::*member);

QString quantitySymbol(const DriverQuantity &q);
QString quantityCaption(const DriverQuantity &q, DriverCaptionStyle style);
// The unit column: the unit ("litres" in the full grids for Vas), "–" for a ratio.
QString quantityUnitCaption(const DriverQuantity &q, DriverCaptionStyle style);
// A stored driver value in its display unit as every page shows it: fixed with the given
// decimals, or, from 10 million up (as a value of 1e308 from a file may be), in scientific
// notation with three significant digits ("1.00e+308"), so that no value is wider than its
// column or row.
QString driverValueText(double displayValue, int decimals);
// A record value of q in q's display unit with the given decimals (driverValueText); one that
// is beyond the largest double only in the display unit is written from the record's digits.
QString quantityNumberText(const DriverQuantity &q, double recordValue, int decimals);
// The value in the display unit with the row's decimals (quantityNumberText), without unit; the
// dash for an optional value not above 0.
QString quantityValueText(const DriverQuantity &q, const DriverRecord &record);
// As quantityValueText, followed by " unit" when the row has a unit and the value is shown.
QString quantityValueWithUnit(const DriverQuantity &q, const DriverRecord &record);
// The decimals of the driver list's column of the quantity.
int quantityListDecimals(const DriverQuantity &q);
// The suffix of a box holding the quantity: " unit", or empty for a ratio.
QString quantitySuffix(const DriverQuantity &q);
