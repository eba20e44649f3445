#pragma once

// The one table of the enclosure page's parameter boxes: the member each box shows, how the
// box is built (kind, range, step, suffix, decimals, built value), which types an edit of it
// writes its member for, how a load writes it and what a cleared page shows. The page builds
// its boxes from it; an edit's write, the load, the clear and the range check of loaded files read it.
// Widget-free: the ranges serve the model files' load path as well.

#include "acoustics/boxmodel.h"

#include <QList>

#include <functional>

// Every parameter widget the page copies, loads or clears; the table's rows in this order.
enum class ParamBox {
    Fs,
    Vas,
    Qts,
    Qes,
    BoxVolume,
    Qms,
    Re,
    Mms,
    Bl,
    Sd,
    PortFb,
    PortQl,
    RearFb,
    RearQl,
    FrontVolume,
    FrontFb,
    FrontQl,
    PortShape,
    PortFlare,
    PortWalls,
    NumPorts,
    NumDrivers,
    Wiring,
    PortDiameter,
    PortWidth,
    PortHeight,
    PortWallThick,
    PortInsertDepth,
    PortBracingArea,
    AddedMass,
    FrontPortShape,
    FrontPortWalls,
    NumFrontPorts,
    FrontPortDiameter,
    FrontPortWidth,
    FrontPortHeight,
    FrontPortInsertDepth,
    FrontPortBracingArea,
    VentFb,
    VentQl,
    FrontPortFb,
    FrontPortQl,
    Count
};

// Which member of the type's layout (acoustics/enctypelayout.h) a row loads instead of its own.
enum class PortShows { Own, Tuning, Loss };
// For which enclosure types an edit of a box writes its member.
enum class TypeCondition { Always, NotBandpass, Bandpass6, Never };
// Which port shape (of the model, after the earlier rows) a row needs.
enum class ShapeGate { None, MainRound, MainRect, FrontRound, FrontRect };
// The widget a row is: a decimal box that never takes the wheel or takes it only with focus,
// the integer counterparts, a choice (combo box: the index is the value) or the wiring buttons
// (the checked id is the value).
enum class BoxKind { NoScroll, Wheel, NoScrollCount, WheelCount, Choice, Group };

struct ParamRow {
    ParamBox box;
    ModelMember<double> real; // the member of a decimal box, or none
    ModelMember<int> whole;   // the member of an integer box, choice or button group, or none
    BoxKind kind;
    double minimum, maximum; // the box's range; a choice's or group's first and last value
    double step;             // single step of a spin box
    const char *suffix;      // UTF-8 unit suffix of a decimal box
    int decimals;            // of a decimal box; -1 otherwise
    double value;            // built value; 0 below the minimum: no default, the box shows its minimum
    int outside;             // integer loaded instead of one outside the range; -1 clamps
    TypeCondition writeWhen; // for which types an edit of the box writes its member
    ShapeGate writeGate;     // port shape the write needs
    ShapeGate loadGate;      // port shape the load needs
    PortShows portShows;     // the PORT tab pair's rows load the member the type's layout names
    double cleared;          // value without a model (the built value); NaN leaves the box as it is
    bool guardOnly;          // written with signals on (under the page's guard) when loaded
};

// The rows in ParamBox order (driver values first, the port shape before the port width, the
// second port's shape first of its group), the order of loads and clears. The rows with
// TypeCondition::Never write only through the box the model reads their member from.
const QList<ParamRow> &paramTable();
const ParamRow &paramRow(ParamBox box);

// The T/S boxes: the rows of the driver values (acoustics/drivervalues.h), in table order.
const QList<ParamBox> &driverParamBoxes();

// The member a decimal row's box shows for a model of type encType: the PORT tab's pair shows the
// tuning and loss that the type's layout names for the main port, every other row its own.
ModelMember<double> shownMember(const ParamRow &row, int encType);

// The boxes of the chambers' tunings and losses: the rows that show a tuning or loss some type's
// layout names for its main port (fb, QL, fbFront, QLFront), in table order. Each is shown by
// several boxes, which the page keeps in step.
const QList<ParamBox> &tuningBoxes();
// The other tuning boxes that show what box shows for a model of type encType (visible or not),
// in table order: a change in box is copied into them.
QList<ParamBox> tuningMirrors(ParamBox box, int encType);

// Writes an edit of box (its new value) into the one member it shows for m's type and port
// shapes: a box the model reads for that type (its type condition and shape gate tested on m)
// writes the value itself; a tuning box it does not read writes the member it shows as the box
// the model reads that member from would show the value (clamped and rounded by its range). No
// other member changes. False, and m unchanged, when no rule lets the box reach the model.
bool writeEditedParam(BoxModel &m, ParamBox box, double value);
// Calls write(row, value) for every row that a load of m writes, in table order; integer
// values already brought into their range.
void forEachLoadedParam(const BoxModel &m, const std::function<void(const ParamRow &, double)> &write);

// Brings every member that a box feeds (for m's type and port shapes) into that box's range,
// as the box would show it: a model read from a file then holds what the page shows. A driver
// value of 0 means "not given" and stays 0; a value that is not finite takes the built value.
void bringIntoBoxRanges(BoxModel &m);

// Whether a value of a box without a built value (the nine driver values) is given: such a box
// shows its minimum while nothing is set, so only a finite value above that minimum counts. For
// every other box, whether the value is finite.
bool paramGiven(ParamBox box, double value);

// The value a decimal box of the table shows for value: brought into the box's range (a value
// that is not finite shows the lowest) and rounded to its decimals as the box rounds.
double shownBoxValue(ParamBox box, double value);
