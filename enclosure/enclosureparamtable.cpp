/*
 * Builds one constexpr row per parameter box with a small chaining builder, checks at compile time
 * that the rows follow ParamBox order, and serves them as a static QList indexed by the enum. The
 * remaining functions read each row's conditions against a BoxModel. An edit writes through the
 * row's type condition and shape gate, with a fallback through the tuning boxes. A load walks
 * every row that passes its load gate, and a model read from a file is clamped into the box
 * ranges. Tuning rows resolve their member through the enclosure type's layout, so which boxes
 * mirror each other depends on the type.
 */
#include "enclosure/enclosureparamtable.h"

#include "acoustics/drivervalues.h"
#include "acoustics/enctypelayout.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using TC = TypeCondition;
using SG = ShapeGate;
using B = ParamBox;
using K = BoxKind;
using M = BoxModel;

// As a row's cleared value, NaN marks a box that clearUi leaves as it is. clearUi tests it with
// std::isnan, because NaN compares unequal to everything, itself included.
constexpr double keep = std::numeric_limits<double>::quiet_NaN();

// A row under construction: the box and its member first, then what differs from the usual
// (copied always, no shape gate, reset to its built value when the page is cleared).
struct Row {
    // The row being built: each setter changes one field and returns *this, so the calls chain
    // inside the constexpr array initializer.
    ParamRow r;

    constexpr Row &when(TC condition)
    {
        r.writeWhen = condition;
        return *this;
    }
    constexpr Row &gates(SG copy, SG load)
    {
        r.writeGate = copy;
        r.loadGate = load;
        return *this;
    }
    constexpr Row &showsPort(PortShows member)
    {
        r.portShows = member;
        return *this;
    }
    constexpr Row &keptOnClear()
    {
        r.cleared = keep;
        return *this;
    }
    constexpr Row &guarded()
    {
        r.guardOnly = true;
        return *this;
    }
    constexpr Row &outsideLoads(int value)
    {
        r.outside = value;
        return *this;
    }
    // Lets a finished Row initialise a ParamRow element of paramRows directly.
    constexpr operator ParamRow() const { return r; }
};

// Fields follow ParamRow's declaration order: no integer member, outside -1 (clamp), always
// written, no gates, its own member, and the built value repeated as the cleared value, so a clear
// restores it.
constexpr Row decimal(B box, ModelMember<double> member, K kind, double minimum, double maximum, int decimals,
                      double step, const char *suffix, double value)
{
    return Row{{box, member, nullptr, kind, minimum, maximum, step, suffix, decimals, value, -1, TC::Always, SG::None,
                SG::None, PortShows::Own, value, false}};
}

// The integer range is stored as doubles and the step is 1. Decimals of -1 marks the row as not a
// decimal box, so shownBoxValue skips its rounding. The built value doubles as the cleared value.
constexpr Row whole(B box, ModelMember<int> member, K kind, int minimum, int maximum, int value)
{
    return Row{{box, nullptr, member, kind, double(minimum), double(maximum), 1, "", -1, double(value), -1, TC::Always,
                SG::None, SG::None, PortShows::Own, double(value), false}};
}

// The nine driver values have no built value: each box shows its minimum (the driver value
// table's) until a model is loaded.
constexpr Row driverValue(B box, double M::*member, double maximum, int decimals, double step, const char *suffix)
{
    // Where the driver value table's minimum is above 0, the built value 0 falls below it.
    // bringIntoBoxRanges reads that as no default and leaves a stored 0 alone instead of clamping
    // it up.
    return decimal(box, member, K::NoScroll, driverValueMinimum(member), maximum, decimals, step, suffix, 0).guarded();
}

// In ParamBox order.
constexpr ParamRow paramRows[] = {
    driverValue(B::Fs, &M::fs, 2000, 2, 0.1, " Hz"),
    driverValue(B::Vas, &M::Vas_L, 99999, 2, 0.1, " L"),
    driverValue(B::Qts, &M::Qts, 50, 3, 0.01, ""),
    driverValue(B::Qes, &M::Qes, 50, 3, 0.01, ""),
    // The box volume is loaded under the guard alone, as the driver values are.
    decimal(B::BoxVolume, &M::volumeL, K::Wheel, 1, 10000, 2, 1, " L", 40).guarded(),
    driverValue(B::Qms, &M::Qms, 500, 3, 0.1, ""),
    driverValue(B::Re, &M::Re, 100, 2, 0.1, " Ω"),
    driverValue(B::Mms, &M::mms_g, 999, 2, 0.1, " g"),
    driverValue(B::Bl, &M::BL, 200, 2, 0.1, " Tm"),
    driverValue(B::Sd, &M::Sd_cm2, 9999, 1, 1, " cm²"),
    // The PORT tab's tuning is the model's except for a bandpass; it shows what the type's
    // layout names (a 4th-order bandpass its front tuning).
    decimal(B::PortFb, &M::fb, K::Wheel, 1, 500, 1, 1, " Hz", 35).when(TC::NotBandpass).showsPort(PortShows::Tuning),
    decimal(B::PortQl, &M::QL, K::Wheel, 0.5, 50, 1, 0.1, "", 7).when(TC::NotBandpass).showsPort(PortShows::Loss),
    decimal(B::RearFb, &M::fb, K::Wheel, 1, 1000, 1, 0.5, " Hz", 35).when(TC::Bandpass6).keptOnClear(),
    decimal(B::RearQl, &M::QL, K::Wheel, 1, 30, 2, 0.5, "", 7).when(TC::Bandpass6).keptOnClear(),
    decimal(B::FrontVolume, &M::volumeFront_L, K::Wheel, 1, 10000, 2, 1, " L", 40).keptOnClear(),
    decimal(B::FrontFb, &M::fbFront, K::Wheel, 1, 1000, 1, 0.5, " Hz", 60).keptOnClear(),
    decimal(B::FrontQl, &M::QLFront, K::Wheel, 1, 30, 2, 0.5, "", 7).keptOnClear(),
    // Any shape but round is rectangular.
    whole(B::PortShape, mainPortMember(&BoxPort::shape), K::Choice, 0, 1, 0).outsideLoads(1).keptOnClear(),
    whole(B::PortFlare, mainPortMember(&BoxPort::flare), K::Choice, 0, 2, 0),
    whole(B::PortWalls, mainPortMember(&BoxPort::walls), K::Choice, 0, 3, 0),
    whole(B::NumPorts, mainPortMember(&BoxPort::count), K::WheelCount, 1, 8, 1),
    whole(B::NumDrivers, &M::numDrivers, K::NoScrollCount, 1, 16, 1),
    // An unknown wiring is series.
    whole(B::Wiring, &M::wiringMode, K::Group, 0, 2, 0).outsideLoads(0),
    decimal(B::PortDiameter, mainPortMember(&BoxPort::width_mm), K::Wheel, 10, 400, 0, 5, " mm", 75)
        .gates(SG::MainRound, SG::MainRound)
        .keptOnClear(),
    decimal(B::PortWidth, mainPortMember(&BoxPort::width_mm), K::Wheel, 10, 1000, 0, 1, " mm", 100)
        .gates(SG::MainRect, SG::MainRect)
        .keptOnClear(),
    decimal(B::PortHeight, mainPortMember(&BoxPort::height_mm), K::Wheel, 10, 1000, 0, 1, " mm", 50).keptOnClear(),
    decimal(B::PortWallThick, mainPortMember(&BoxPort::wallThick_mm), K::Wheel, 0.5, 50, 1, 1, " mm", 3),
    decimal(B::PortInsertDepth, mainPortMember(&BoxPort::insertDepth_mm), K::NoScroll, 0, 1000, 0, 5, " mm", 0),
    decimal(B::PortBracingArea, mainPortMember(&BoxPort::extraSurfArea_cm2), K::NoScroll, 0, 10000, 1, 10, " cm²", 0),
    decimal(B::AddedMass, &M::addedMass_g, K::NoScroll, 0, 999, 2, 0.5, " g", 0),
    // The second port reaches the model only for a 6th-order bandpass.
    whole(B::FrontPortShape, frontPortMember(&BoxPort::shape), K::Choice, 0, 1, 0)
        .outsideLoads(1)
        .when(TC::Bandpass6)
        .keptOnClear(),
    whole(B::FrontPortWalls, frontPortMember(&BoxPort::walls), K::Choice, 0, 3, 0).when(TC::Bandpass6).keptOnClear(),
    whole(B::NumFrontPorts, frontPortMember(&BoxPort::count), K::WheelCount, 1, 8, 1).when(TC::Bandpass6).keptOnClear(),
    // The second port's diameter box takes the width whatever the shape.
    decimal(B::FrontPortDiameter, frontPortMember(&BoxPort::width_mm), K::Wheel, 10, 400, 0, 5, " mm", 75)
        .when(TC::Bandpass6)
        .gates(SG::FrontRound, SG::None)
        .keptOnClear(),
    decimal(B::FrontPortWidth, frontPortMember(&BoxPort::width_mm), K::Wheel, 10, 1000, 0, 1, " mm", 100)
        .when(TC::Bandpass6)
        .gates(SG::FrontRect, SG::FrontRect)
        .keptOnClear(),
    decimal(B::FrontPortHeight, frontPortMember(&BoxPort::height_mm), K::Wheel, 10, 1000, 0, 1, " mm", 50)
        .when(TC::Bandpass6)
        .keptOnClear(),
    decimal(B::FrontPortInsertDepth, frontPortMember(&BoxPort::insertDepth_mm), K::NoScroll, 0, 1000, 0, 5, " mm", 0)
        .when(TC::Bandpass6)
        .keptOnClear(),
    decimal(B::FrontPortBracingArea, frontPortMember(&BoxPort::extraSurfArea_cm2), K::NoScroll, 0, 10000, 1, 10, " cm²",
            0)
        .when(TC::Bandpass6)
        .keptOnClear(),
    // Mirrors: loaded and cleared, never read (their handlers pass changes on).
    decimal(B::VentFb, &M::fb, K::Wheel, 1, 500, 1, 1, " Hz", 35).when(TC::Never),
    decimal(B::VentQl, &M::QL, K::Wheel, 0.5, 50, 1, 0.1, "", 7).when(TC::Never),
    decimal(B::FrontPortFb, &M::fbFront, K::Wheel, 1, 500, 1, 1, " Hz", 60).when(TC::Never),
    decimal(B::FrontPortQl, &M::QLFront, K::Wheel, 0.5, 50, 1, 0.1, "", 7).when(TC::Never),
};

// Row i must carry box i, and the array must hold exactly ParamBox::Count rows, because paramRow
// indexes the table by the enum's value. A missing or misplaced row fails the build.
constexpr bool paramRowsInOrder()
{
    for (int i = 0; i < int(std::size(paramRows)); ++i) {
        if (int(paramRows[i].box) != i)
            return false;
    }
    return std::size(paramRows) == std::size_t(ParamBox::Count);
}
static_assert(paramRowsInOrder(), "one row per parameter box, in ParamBox order");

// A value outside the enum falls through to false. Rows with Never reach the model only through
// writeEditedParam's tuning fallback.
bool typeAllows(TypeCondition when, const BoxModel &m)
{
    switch (when) {
    case TC::Always:
        return true;
    case TC::NotBandpass:
        return !m.isBandpass();
    case TC::Bandpass6:
        return m.isBandpass6();
    case TC::Never:
        return false;
    }
    return false;
}

// Shape 0 is round and any other stored value is rectangular, which matches the PortShape row
// loading 1 for values outside its range.
bool shapeAllows(ShapeGate gate, const BoxModel &m)
{
    switch (gate) {
    case SG::None:
        return true;
    case SG::MainRound:
        return m.mainPort.shape == 0;
    case SG::MainRect:
        return m.mainPort.shape != 0;
    case SG::FrontRound:
        return m.frontPort.shape == 0;
    case SG::FrontRect:
        return m.frontPort.shape != 0;
    }
    return false;
}

// An integer as its row shows it.
int shownWhole(const ParamRow &row, int v)
{
    // Example: PortShape has range 0..1 and outside 1, so a stored 5 or -3 shows as 1. PortFlare
    // has outside -1, so 5 clamps to 2 and -3 to 0.
    const int lowest = int(row.minimum);
    const int highest = int(row.maximum);
    if (v >= lowest && v <= highest)
        return v;
    return row.outside >= 0 ? row.outside : std::clamp(v, lowest, highest);
}

} // namespace

const QList<ParamRow> &paramTable()
{
    // Built once on first call from the constexpr array, in the same order, so index int(box)
    // finds the row of box.
    static const QList<ParamRow> table(std::begin(paramRows), std::end(paramRows));
    return table;
}

const QList<ParamBox> &driverParamBoxes()
{
    // Collected once, in table order, by passing each row's decimal member to isDriverValue.
    static const QList<ParamBox> boxes = [] {
        QList<ParamBox> list;
        for (const ParamRow &row : paramTable()) {
            if (isDriverValue(row.real.own))
                list.append(row.box);
        }
        return list;
    }();
    return boxes;
}

const ParamRow &paramRow(ParamBox box)
{
    return paramTable().at(int(box));
}

ModelMember<double> shownMember(const ParamRow &row, int encType)
{
    // Only the PORT tab's pair swaps its own member for the one the layout names. The same row can
    // therefore show fb for one type and another member for another type.
    const EncTypeLayout &layout = encTypeLayout(encType);
    switch (row.portShows) {
    case PortShows::Tuning:
        return layout.portTuning;
    case PortShows::Loss:
        return layout.portLoss;
    case PortShows::Own:
        break;
    }
    return row.real;
}

const QList<ParamBox> &tuningBoxes()
{
    // Collected once. A row counts if it defers to the layout, or if its own member is a tuning or
    // loss named by any type's layout, whatever the current type.
    static const QList<ParamBox> boxes = [] {
        const auto named = [](const ParamRow &row) {
            return std::any_of(std::begin(encTypeLayouts), std::end(encTypeLayouts), [&row](const EncTypeLayout &l) {
                return row.real == ModelMember<double>(l.portTuning) || row.real == ModelMember<double>(l.portLoss);
            });
        };
        QList<ParamBox> list;
        for (const ParamRow &row : paramTable()) {
            // row.real is tested before named, since integer rows have no decimal member to
            // compare.
            if (row.portShows != PortShows::Own || (row.real && named(row)))
                list.append(row.box);
        }
        return list;
    }();
    return boxes;
}

QList<ParamBox> tuningMirrors(ParamBox box, int encType)
{
    // Example: when PortFb shows fb for this type, RearFb and VentFb, whose own member is fb, come
    // back as mirrors even when their tabs are hidden.
    const ModelMember<double> shown = shownMember(paramRow(box), encType);
    QList<ParamBox> mirrors;
    for (ParamBox other : tuningBoxes()) {
        if (other != box && shownMember(paramRow(other), encType) == shown)
            mirrors.append(other);
    }
    return mirrors;
}

bool writeEditedParam(BoxModel &m, ParamBox box, double value)
{
    const ParamRow &row = paramRow(box);
    // The type condition and the write gate are both tested on m as it stands before this edit.
    const bool reads = typeAllows(row.writeWhen, m) && shapeAllows(row.writeGate, m);
    if (row.whole) {
        if (reads)
            row.whole.of(m) = int(std::lround(value));
        return reads;
    }
    // A decimal row's member is resolved through the type's layout first, so a PORT tab edit lands
    // on whatever member the layout names.
    const ModelMember<double> member = shownMember(row, m.encType);
    if (reads) {
        member.of(m) = value;
        return true;
    }
    // A tuning box the model does not read for this type: the member takes the value as the box
    // the model reads it from shows it.
    for (ParamBox other : tuningBoxes()) {
        const ParamRow &source = paramRow(other);
        if (shownMember(source, m.encType) == member && typeAllows(source.writeWhen, m) &&
            shapeAllows(source.writeGate, m)) {
            member.of(m) = shownBoxValue(other, value);
            return true;
        }
    }
    // No box that the model reads for this type and shape shows the member, so m stays unchanged.
    return false;
}

void forEachLoadedParam(const BoxModel &m, const std::function<void(const ParamRow &, double)> &write)
{
    for (const ParamRow &row : paramTable()) {
        // Only the load gate filters here, not the type condition, so the boxes of rows this type
        // does not read are loaded as well.
        if (!shapeAllows(row.loadGate, m))
            continue;
        if (row.real) {
            const ModelMember<double> member = shownMember(row, m.encType);
            const double v = member.of(m);
            // A value that is not a number is shown like 0: the box's lowest value.
            write(row, std::isfinite(v) ? v : 0.0);
        } else {
            // Integers pass through shownWhole, so the widget receives a value within the row's
            // range or its outside value.
            write(row, shownWhole(row, row.whole.of(m)));
        }
    }
}

void bringIntoBoxRanges(BoxModel &m)
{
    for (const ParamRow &row : paramTable()) {
        // These are the same tests writeEditedParam uses, so members that no box can write for
        // this model keep their file values.
        if (!typeAllows(row.writeWhen, m) || !shapeAllows(row.writeGate, m))
            continue;
        if (!row.real) {
            row.whole.of(m) = shownWhole(row, row.whole.of(m));
            continue;
        }
        // Unlike a load, this takes the row's own member, not the layout's. PortFb therefore
        // touches fb only when its own condition holds.
        double &v = row.real.of(m);
        if (!std::isfinite(v))
            v = row.value;
        // Example: a driver row with built value 0 under its minimum keeps a stored 0 (or a NaN
        // turned into 0) as not given. The box volume (built 40, minimum 1) clamps a stored 0 up
        // to 1.
        const bool notGiven = row.value < row.minimum && v == 0;
        if (!notGiven)
            v = std::clamp(v, row.minimum, row.maximum);
    }
}

bool paramGiven(ParamBox box, double value)
{
    const ParamRow &row = paramRow(box);
    // Driver rows defer to driverValueGiven with the row's minimum, because their boxes sit at
    // that minimum while nothing is set.
    if (isDriverValue(row.real.own))
        return driverValueGiven(value, row.minimum);
    return std::isfinite(value);
}

double shownBoxValue(ParamBox box, double value)
{
    const ParamRow &row = paramRow(box);
    // Example: FrontFb (1..1000, one decimal) turns 60.26 into 60.3, 2000 into 1000.0 and NaN into
    // 1. Rows with decimals of -1 skip the QString round trip.
    const double v = std::isfinite(value) ? std::clamp(value, row.minimum, row.maximum) : row.minimum;
    // The rounding of QDoubleSpinBox, so that a value and the box's reading of it agree.
    return row.decimals >= 0 ? QString::number(v, 'f', row.decimals).toDouble() : v;
}
