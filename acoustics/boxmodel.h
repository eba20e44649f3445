#pragma once

#include "core/driverrecord.h"

#include <QColor>
#include <QString>

#include <array>
#include <climits>
#include <complex>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

// Small-signal model of a driver array in one of five enclosure types.
//
// Conventions of every function below:
// - The model is expected to have passed through effectiveModel (added mass folded in).
// - Driver members are one driver's values in display units (Hz, L, Ω, g, T·m, cm²);
//   the functions convert to SI themselves.
// - Circuits are lumped, without voice-coil inductance and without radiation load.
//   Volume velocities are in m³/s per volt at the terminals of the array's equivalent circuit.
// - A chamber of V m³ has the acoustic compliance V / airStiffness (ρ·c² at 1.2 kg/m³ and
//   344 m/s, the ρ·c² of the drivers' Vas, which at a fixed pressure no temperature changes).
//   The speed of sound c (enclosureSpeedOfSound) sets port lengths and the efficiency.
// - Bad input (a member or argument at 0, negative, NaN or infinite where a value above 0
//   is needed) gives the function's "cannot compute" value, stated with each function;
//   no function returns NaN or infinity.

// Speed of sound c (m/s) of every acoustic computation of the enclosure side. Starts at
// defaultSpeedOfSound; only the enclosure page's speed-of-sound setting changes it.
inline double enclosureSpeedOfSound = defaultSpeedOfSound;

// 10^(−3/20): the amplitude ratio of a −3 dB point.
inline constexpr double minus3dBRatio = 0.7079457843841379;

// ---- Enclosure types ---------------------------------------------------------------------

// BoxModel::encType values.
enum EncType : int { EncSealed = 0, EncVented = 1, EncInfiniteBaffle = 2, EncBandpass4 = 3, EncBandpass6 = 4 };
inline constexpr int encTypeCount = 5;

// One enclosure type as every part of the program names it.
struct EncTypeInfo {
    int type;               // BoxModel::encType
    int comboPosition;      // position in the enclosure page's type selector
    const char *comboText;  // selector item
    const char *fileKey;    // "encType" value of the model files
    const char *tag;        // short tag of automatic model names and list summaries
    const char *reportName; // "Type" row of the PDF report
};

// The five types in encType order (row i describes type i). The selector lists them in
// another order: sealed, vented, the two bandpass types, infinite baffle.
inline constexpr EncTypeInfo encTypeTable[encTypeCount] = {
    {EncSealed, 0, "Sealed", "sealed", "sealed", "Sealed"},
    {EncVented, 1, "Vented (Ported)", "vented", "vented", "Vented"},
    {EncInfiniteBaffle, 4, "Infinite Baffle", "ib", "IB", "Infinite Baffle"},
    {EncBandpass4, 2, "Bandpass 4th-order", "bandpass4", "BP4", "Bandpass (4th order)"},
    {EncBandpass6, 3, "Bandpass 6th-order", "bandpass6", "BP6", "Bandpass (6th order)"},
};

// Row i describes type i, and the selector positions are 0..4, each once.
inline constexpr bool encTypeTableIsConsistent()
{
    int positions = 0;
    for (int i = 0; i < encTypeCount; ++i) {
        if (encTypeTable[i].type != i || encTypeTable[i].comboPosition < 0 ||
            encTypeTable[i].comboPosition >= encTypeCount)
            return false;
        positions |= 1 << encTypeTable[i].comboPosition;
    }
    return positions == (1 << encTypeCount) - 1;
}
static_assert(encTypeTableIsConsistent());

// The row of a type; a value outside 0..4 is clamped into it first.
inline constexpr const EncTypeInfo &encTypeInfo(int type)
{
    return encTypeTable[type < 0 ? 0 : type >= encTypeCount ? encTypeCount - 1 : type];
}

// The type at a selector position; a position outside 0..4 is clamped into it first.
inline constexpr int encTypeAtComboPosition(int position)
{
    const int p = position < 0 ? 0 : position >= encTypeCount ? encTypeCount - 1 : position;
    for (const EncTypeInfo &row : encTypeTable) {
        if (row.comboPosition == p)
            return row.type;
    }
    return EncSealed;
}

// The file keys in encType order.
inline constexpr std::array<const char *, encTypeCount> encTypeFileKeys()
{
    std::array<const char *, encTypeCount> keys{};
    for (const EncTypeInfo &row : encTypeTable)
        keys[row.type] = row.fileKey;
    return keys;
}

// One port of a model, as the model holds each of its two ports: N ports alike, each of this
// cross-section and reaching this far into the box.
struct BoxPort {
    int shape = 0;                // 0 round, any other value rectangular
    double width_mm = 75;         // the inner diameter of a round port
    double height_mm = 50;        // rectangular
    int walls = 0;                // rectangular: enclosure walls adjoining the inner end, 0..3
    int count = 1;                // number of ports
    double wallThick_mm = 3;      // round: tube wall
    double insertDepth_mm = 0;    // round: how far the tube reaches into the box
    double extraSurfArea_cm2 = 0; // inner surface of bracing added to the port's
    int flare = 0;                // 0 straight, 1 one end flared, 2 both ends
};

// One enclosure model: one driver (or an array of identical drivers) in one enclosure,
// with its ports, wiring, plot colour and the results the enclosure page caches for it.
// Every field has its row in boxModelFields below (a field without one does not compile).
struct BoxModel {
    QString name;
    bool autoName = true;
    int driverId = -1;
    // The make and model of the driver the values were taken from; empty for a model typed by
    // hand or read from a file that does not name its driver.
    QString driverMake;
    QString driverModel;

    // one driver, display units
    double fs = 0;    // Hz
    double Vas_L = 0; // L
    double Qts = 0;
    double Qes = 0;
    double Qms = 0;
    double Re = 0;     // Ω
    double mms_g = 0;  // g
    double BL = 0;     // T·m
    double Sd_cm2 = 0; // cm²

    int encType = EncSealed; // an EncType; encTypeTable names each

    // box, or the rear chamber of a bandpass
    double volumeL = 40; // L
    double fb = 35;      // Hz
    double QL = 7;

    // bandpass front chamber
    double volumeFront_L = 40; // L
    double fbFront = 60;       // Hz
    double QLFront = 7;

    BoxPort frontPort; // the second (front) port of a 6th-order bandpass
    BoxPort mainPort;  // the port of the box's chamber (encTypeLayouts name which)

    int numDrivers = 1;
    int wiringMode = 0; // 0 series, 1 parallel, 2 separate amplifier channels
    bool isDVC = false;
    int dvcWiring = 0; // 0 series, 1 parallel
    double xmax_mm = 0;
    double xlim_mm = 0;
    double addedMass_g = 0; // per cone

    // cached results, written by computeModelResults (and portHarmonic2 by the port calculator)
    double alpha = 0;
    double fc = 0; // Hz
    double qtc = 0;
    double f3 = 0;            // Hz
    double eta0 = 0;          // fraction
    double spl = 0;           // dB, 1 W at 1 m
    double portHarmonic2 = 0; // Hz
    double bpLow = 0;         // Hz
    double bpHigh = 0;        // Hz
    double bpRipple = 0;      // dB
    double bpPeak = 0;        // dB, absolute peak level on the scale of spl

    QColor color;
    bool visible = true;

    // The model's file text when a file last held it (saved or loaded, modelFormText); empty
    // for a model never saved or loaded. The enclosure page compares it to tell a changed
    // model; no file stores it.
    QString savedForm;

    // Enclosure-type tests.
    bool isSealed() const { return encType == EncSealed; }
    bool isVented() const { return encType == EncVented; }
    bool isInfiniteBaffle() const { return encType == EncInfiniteBaffle; }
    bool isBandpass4() const { return encType == EncBandpass4; }
    bool isBandpass6() const { return encType == EncBandpass6; }
    bool isBandpass() const { return isBandpass4() || isBandpass6(); }
    bool hasPort() const { return isVented() || isBandpass(); }

    // Vented circuit can be evaluated: fs, Qms, Re, mms_g, BL, Sd_cm2, volumeL, fb and QL
    // all above 0 (and finite). Qes, Qts and Vas_L are not used by the circuit.
    bool canModelVented() const;
    // 4th-order bandpass circuit: fs, Qms, Re, mms_g, BL, Sd_cm2, volumeL, volumeFront_L,
    // fbFront and QLFront above 0. fb and QL are not used.
    bool canModelBandpass4() const;
    // 6th-order bandpass circuit: canModelBandpass4 and fb, QL above 0.
    bool canModelBandpass6() const;
    // The bandpass test of this model's order: canModelBandpass6 for isBandpass6, else canModelBandpass4.
    bool canModelBandpass() const;
    // Sealed / infinite-baffle closed forms apply: cached fc and qtc above 0.
    bool canModelClosedBox() const;

    // Electrical impedance can be evaluated: vented, bandpass 4 and 6 by their circuit tests;
    // infinite baffle needs Re, BL, mms_g, Qms and fc above 0; sealed (and every other type
    // value) also alpha above 0.
    bool canComputeImpedance() const;
    // |Z| in Ω at f (Hz) that the amplifier sees: the whole array for series and parallel
    // wiring, one channel (one driver) for separate wiring. Sealed and infinite baffle from
    // the cached fc and alpha in closed form. 0 when it cannot be computed (also f ≤ 0).
    double impedance(double f) const;

    // Same test as canComputeImpedance.
    bool canComputeExcursion() const;
    // Peak displacement of each cone in mm at f (Hz) for the applied power P (W): √2 × the
    // displacement at the amplifier's constant RMS voltage that delivers P into the DC
    // resistance it sees, √(P·N·Re) series, √(P·Re/N) parallel, √((P/N)·Re) per channel
    // separate; each coil's current follows from its impedance. 0 when it cannot be computed
    // (also P ≤ 0, f ≤ 0).
    double coneExcursion(double f, double P) const;

    // Cross-section of one main port in m²: (w/1000)·(h/1000) when portShape is not 0,
    // π·(w/2000)² for a round port. 0 for a non-positive or non-finite size.
    double portArea() const;
    // isVented, canModelVented, Re > 0 and portArea > 0.
    bool canComputePortVelocity() const;
    // Peak air velocity in each main port in m/s at f (Hz) for the power P (W): the port volume
    // velocity at the amplifier's voltage of coneExcursion, shared by max(1, numPorts) ports,
    // × √2. 0 when it cannot be computed. Does not test the type (callers use
    // canComputePortVelocity).
    double portVelocity(double f, double P) const;
};

// ---- The fields of a model, once ---------------------------------------------------------

// A member of type T of a model: one of BoxModel's own, or one of a port's (the port, then its
// member), so that a table addresses both ports' fields through the one BoxPort.
template <class T>
struct ModelMember {
    T BoxModel::*own = nullptr;
    BoxPort BoxModel::*port = nullptr;
    T BoxPort::*inPort = nullptr;

    constexpr ModelMember() = default;
    constexpr ModelMember(std::nullptr_t) {}
    constexpr ModelMember(T BoxModel::*member) : own(member) {}
    constexpr ModelMember(BoxPort BoxModel::*portMember, T BoxPort::*member) : port(portMember), inPort(member) {}

    constexpr explicit operator bool() const { return own || (port && inPort); }
    T &of(BoxModel &m) const { return own ? m.*own : m.*port.*inPort; }
    const T &of(const BoxModel &m) const { return own ? m.*own : m.*port.*inPort; }
    constexpr bool operator==(const ModelMember &o) const
    {
        return own == o.own && port == o.port && inPort == o.inPort;
    }
    constexpr bool operator!=(const ModelMember &o) const { return !(*this == o); }
};

// A member of the main port, and of the second (front) port.
template <class T>
constexpr ModelMember<T> mainPortMember(T BoxPort::*member)
{
    return {&BoxModel::mainPort, member};
}
template <class T>
constexpr ModelMember<T> frontPortMember(T BoxPort::*member)
{
    return {&BoxModel::frontPort, member};
}

// How a model file holds a field: not at all (results the page computes), as its value under its name, the type as its
// file text ("encType"), or the port walls, which older files gave as a flag.
enum class ModelFileForm { NotStored, Value, TypeText, Walls };

// One field of BoxModel: its name (the member's, and the model file's key), how files hold it
// and its member, of which one is set; an integer read from a file is clamped into low … high.
struct BoxModelField {
    const char *name;
    ModelFileForm file;
    ModelMember<QString> text;
    ModelMember<bool> flag;
    ModelMember<int> integer;
    ModelMember<double> number;
    ModelMember<QColor> colour;
    int low;
    int high;
};

namespace boxModelFieldRows {
using F = ModelFileForm;
constexpr BoxModelField text(const char *name, ModelMember<QString> m, F file = F::Value)
{
    return {name, file, m, nullptr, nullptr, nullptr, nullptr, 0, 0};
}
constexpr BoxModelField flag(const char *name, ModelMember<bool> m)
{
    return {name, F::Value, nullptr, m, nullptr, nullptr, nullptr, 0, 0};
}
constexpr BoxModelField integer(const char *name, ModelMember<int> m, int low = INT_MIN, int high = INT_MAX,
                                F file = F::Value)
{
    return {name, file, nullptr, nullptr, m, nullptr, nullptr, low, high};
}
constexpr BoxModelField number(const char *name, ModelMember<double> m, F file = F::Value)
{
    return {name, file, nullptr, nullptr, nullptr, m, nullptr, 0, 0};
}
constexpr BoxModelField colour(const char *name, ModelMember<QColor> m)
{
    return {name, F::Value, nullptr, nullptr, nullptr, nullptr, m, 0, 0};
}
} // namespace boxModelFieldRows

// In BoxModel's order, a port's members in BoxPort's. Two models whose fields all compare equal
// draw the same curves; the model files hold the stored ones.
inline constexpr BoxModelField boxModelFields[] = {
    boxModelFieldRows::text("name", &BoxModel::name),
    boxModelFieldRows::flag("autoName", &BoxModel::autoName),
    boxModelFieldRows::integer("driverId", &BoxModel::driverId),
    // Added later: a file written before names no driver and reads them empty.
    boxModelFieldRows::text("driverMake", &BoxModel::driverMake),
    boxModelFieldRows::text("driverModel", &BoxModel::driverModel),
    boxModelFieldRows::number("fs", &BoxModel::fs),
    boxModelFieldRows::number("Vas_L", &BoxModel::Vas_L),
    boxModelFieldRows::number("Qts", &BoxModel::Qts),
    boxModelFieldRows::number("Qes", &BoxModel::Qes),
    boxModelFieldRows::number("Qms", &BoxModel::Qms),
    boxModelFieldRows::number("Re", &BoxModel::Re),
    boxModelFieldRows::number("mms_g", &BoxModel::mms_g),
    boxModelFieldRows::number("BL", &BoxModel::BL),
    boxModelFieldRows::number("Sd_cm2", &BoxModel::Sd_cm2),
    boxModelFieldRows::integer("encType", &BoxModel::encType, INT_MIN, INT_MAX, ModelFileForm::TypeText),
    boxModelFieldRows::number("volumeL", &BoxModel::volumeL),
    boxModelFieldRows::number("fb", &BoxModel::fb),
    boxModelFieldRows::number("QL", &BoxModel::QL),
    boxModelFieldRows::number("volumeFront_L", &BoxModel::volumeFront_L),
    boxModelFieldRows::number("fbFront", &BoxModel::fbFront),
    boxModelFieldRows::number("QLFront", &BoxModel::QLFront),
    // A shape outside 0..1 would select no entry of the shape box.
    boxModelFieldRows::integer("portFrontShape", frontPortMember(&BoxPort::shape), 0, 1),
    boxModelFieldRows::number("portFrontWidth_mm", frontPortMember(&BoxPort::width_mm)),
    boxModelFieldRows::number("portFrontHeight_mm", frontPortMember(&BoxPort::height_mm)),
    boxModelFieldRows::integer("portFrontWalls", frontPortMember(&BoxPort::walls), 0, 3),
    boxModelFieldRows::integer("numPortsFront", frontPortMember(&BoxPort::count), 1),
    boxModelFieldRows::number("portFrontWallThick_mm", frontPortMember(&BoxPort::wallThick_mm)),
    boxModelFieldRows::number("portFrontInsertDepth_mm", frontPortMember(&BoxPort::insertDepth_mm)),
    boxModelFieldRows::number("portFrontExtraSurfArea_cm2", frontPortMember(&BoxPort::extraSurfArea_cm2)),
    boxModelFieldRows::integer("portFrontFlare", frontPortMember(&BoxPort::flare), 0, 2),
    boxModelFieldRows::integer("portShape", mainPortMember(&BoxPort::shape), 0, 1),
    boxModelFieldRows::number("portWidth_mm", mainPortMember(&BoxPort::width_mm)),
    boxModelFieldRows::number("portHeight_mm", mainPortMember(&BoxPort::height_mm)),
    boxModelFieldRows::integer("portWalls", mainPortMember(&BoxPort::walls), 0, 3, ModelFileForm::Walls),
    boxModelFieldRows::integer("numPorts", mainPortMember(&BoxPort::count), 1),
    boxModelFieldRows::number("portWallThick_mm", mainPortMember(&BoxPort::wallThick_mm)),
    boxModelFieldRows::number("portInsertDepth_mm", mainPortMember(&BoxPort::insertDepth_mm)),
    boxModelFieldRows::number("portExtraSurfArea_cm2", mainPortMember(&BoxPort::extraSurfArea_cm2)),
    boxModelFieldRows::integer("portFlare", mainPortMember(&BoxPort::flare), 0, 2),
    boxModelFieldRows::integer("numDrivers", &BoxModel::numDrivers, 1),
    boxModelFieldRows::integer("wiringMode", &BoxModel::wiringMode, 0, 2),
    boxModelFieldRows::flag("isDVC", &BoxModel::isDVC),
    boxModelFieldRows::integer("dvcWiring", &BoxModel::dvcWiring),
    // Added later: a file written before holds no limits and reads them 0.
    boxModelFieldRows::number("xmax_mm", &BoxModel::xmax_mm),
    boxModelFieldRows::number("xlim_mm", &BoxModel::xlim_mm),
    boxModelFieldRows::number("addedMass_g", &BoxModel::addedMass_g),
    boxModelFieldRows::number("alpha", &BoxModel::alpha, ModelFileForm::NotStored),
    boxModelFieldRows::number("fc", &BoxModel::fc, ModelFileForm::NotStored),
    boxModelFieldRows::number("qtc", &BoxModel::qtc, ModelFileForm::NotStored),
    boxModelFieldRows::number("f3", &BoxModel::f3, ModelFileForm::NotStored),
    boxModelFieldRows::number("eta0", &BoxModel::eta0, ModelFileForm::NotStored),
    boxModelFieldRows::number("spl", &BoxModel::spl, ModelFileForm::NotStored),
    boxModelFieldRows::number("portHarmonic2", &BoxModel::portHarmonic2, ModelFileForm::NotStored),
    boxModelFieldRows::number("bpLow", &BoxModel::bpLow, ModelFileForm::NotStored),
    boxModelFieldRows::number("bpHigh", &BoxModel::bpHigh, ModelFileForm::NotStored),
    boxModelFieldRows::number("bpRipple", &BoxModel::bpRipple, ModelFileForm::NotStored),
    boxModelFieldRows::number("bpPeak", &BoxModel::bpPeak, ModelFileForm::NotStored),
    boxModelFieldRows::colour("color", &BoxModel::color),
    boxModelFieldRows::flag("visible", &BoxModel::visible),
    boxModelFieldRows::text("savedForm", &BoxModel::savedForm, ModelFileForm::NotStored),
};
inline constexpr std::size_t boxModelFieldCount = std::size(boxModelFields);

namespace boxModelFieldCheck {
// Converts to any member type, to count the members an aggregate initialisation takes.
struct AnyMember {
    template <class T>
    operator T() const;
};
template <class T, class Indices, class = void>
struct TakesInitialisers : std::false_type {
};
template <class T, std::size_t... I>
struct TakesInitialisers<T, std::index_sequence<I...>, std::void_t<decltype(T{(void(I), AnyMember{})...})>>
    : std::true_type {
};
// The number of members of the aggregate T (a port counts once).
template <class T, std::size_t N = 0>
constexpr std::size_t memberCount()
{
    if constexpr (TakesInitialisers<T, std::make_index_sequence<N + 1>>::value)
        return memberCount<T, N + 1>();
    else
        return N;
}

template <class T>
constexpr bool sameMember(const ModelMember<T> &a, const ModelMember<T> &b)
{
    return bool(a) && a == b;
}
// The port a row addresses, or null for one of BoxModel's own members.
constexpr BoxPort BoxModel::*portOf(const BoxModelField &f)
{
    return f.text.port      ? f.text.port
           : f.flag.port    ? f.flag.port
           : f.integer.port ? f.integer.port
           : f.number.port  ? f.number.port
                            : f.colour.port;
}
// Each row sets one member and no two rows name the same member.
constexpr bool rowsAreDistinct()
{
    for (std::size_t i = 0; i < boxModelFieldCount; ++i) {
        const BoxModelField &a = boxModelFields[i];
        if (int(bool(a.text)) + int(bool(a.flag)) + int(bool(a.integer)) + int(bool(a.number)) + int(bool(a.colour)) !=
            1)
            return false;
        for (std::size_t j = i + 1; j < boxModelFieldCount; ++j) {
            const BoxModelField &b = boxModelFields[j];
            if (sameMember(a.text, b.text) || sameMember(a.flag, b.flag) || sameMember(a.integer, b.integer) ||
                sameMember(a.number, b.number) || sameMember(a.colour, b.colour))
                return false;
        }
    }
    return true;
}
// Every member has its row: each of BoxModel's own, and each member of every port the rows name;
// the ports the rows name are the only other members of BoxModel.
constexpr bool everyMemberHasItsRow()
{
    std::size_t own = 0;
    std::size_t ports = 0;
    for (std::size_t i = 0; i < boxModelFieldCount; ++i) {
        BoxPort BoxModel::*port = portOf(boxModelFields[i]);
        if (!port) {
            ++own;
            continue;
        }
        bool first = true;
        std::size_t rows = 0;
        for (std::size_t j = 0; j < boxModelFieldCount; ++j) {
            if (portOf(boxModelFields[j]) == port) {
                first = first && j >= i;
                ++rows;
            }
        }
        if (first) {
            ++ports;
            if (rows != memberCount<BoxPort>())
                return false;
        }
    }
    return own + ports == memberCount<BoxModel>();
}
} // namespace boxModelFieldCheck
static_assert(boxModelFieldCheck::everyMemberHasItsRow(),
              "every BoxModel field, and every member of each of its ports, has its row in boxModelFields");
static_assert(boxModelFieldCheck::rowsAreDistinct(), "each row of boxModelFields names one member of its own");

// Whether a and b hold the same value of field f (a NaN differs from itself; a colour compares
// its alpha as well).
bool sameField(const BoxModelField &f, const BoxModel &a, const BoxModel &b);

// The array seen as one driver in the circuits (SI units).
struct DriverEquivalent {
    double BL = 0;     // T·m
    double Re = 0;     // Ω
    double mms_kg = 0; // kg
    double Sd_m2 = 0;  // m²
};

// Complex volume velocities of the vented circuit, m³/s per volt.
struct VentedFlows {
    std::complex<double> cone; // all cones together
    std::complex<double> port; // from the box into the port branch
};

// Complex volume velocities of the bandpass circuit, m³/s per volt.
struct BandpassFlows {
    std::complex<double> cone;      // all cones together
    std::complex<double> rearPort;  // rear chamber port; 0 in the 4th order
    std::complex<double> frontPort; // front chamber port
};

// Passband of a bandpass model; all 0 when the model cannot be evaluated.
struct PassbandResult {
    double fLow = 0;     // Hz, lower −3 dB edge
    double fHigh = 0;    // Hz, upper −3 dB edge
    double peakDb = 0;   // dB, 20·log10 of the highest bandpassResponse (relative, per volt)
    double rippleDb = 0; // dB, 20·log10(largest / smallest response between the edges)
};

// ---- What the model computes for each enclosure type -------------------------------------

// What a type's results are: the flags of EncTypeModel. The read-out of a result the type
// lacks is "–".
enum EncTypeFlag : int {
    EncNeedsBoxVolume = 1, // the results need volumeL above 0
    EncHasAlpha = 2,       // alpha (compliance ratio)
    EncHasQtc = 4,         // qtc (total Q in the box)
    EncHasPassband = 8,    // bpLow, bpHigh, bpRipple, bpPeak: read out for Qtc, f₋₃ and SPL, and no η₀
    EncCircuitF3 = 16,     // f3 comes from the equivalent circuit, not from the closed forms
};

// How the model evaluates one enclosure type and which cached results the type has. The
// BoxModel members, computeModelResults and the result read-outs look the type up here once.
// The sealed box and the infinite baffle are closed forms from the cached fc (and alpha), the
// other types their equivalent circuits.
struct EncTypeModel {
    int type; // BoxModel::encType

    // BoxModel::canComputeImpedance (and canComputeExcursion) of a model of this type.
    bool (*canComputeImpedance)(const BoxModel &m);
    // BoxModel::impedance at f (Hz), for a model that passed canComputeImpedance and f above 0.
    double (*impedance)(const BoxModel &m, double f);
    // BoxModel::coneExcursion at f (Hz) and P (W), for a model that passed canComputeImpedance
    // and f, P above 0.
    double (*coneExcursion)(const BoxModel &m, double f, double P);
    // Writes the type's alpha, fc, qtc, f3 (and passband results) of the effective model e
    // into out, whose alpha … f3 are 0 and whose spl is set.
    void (*results)(BoxModel &out, const BoxModel &e);
    int flags; // EncTypeFlag values

    constexpr bool has(int flag) const { return (flags & flag) != 0; }
};

// The row of a type; a value outside 0..4 is evaluated as a sealed box.
const EncTypeModel &encTypeModel(int type);

// ---- Effective driver, arrays and model colours ------------------------------------------

// The model with the added mass folded in: k = √((addedMass_g + mms_g) / mms_g) when both are
// above 0; fs / k, Qms·k, Qes·k (each when above 0), mms_g + addedMass_g, and
// Qts = Qes·Qms / (Qes + Qms) when both Q are above 0. addedMass_g becomes 0 in every case.
BoxModel effectiveModel(BoxModel m);

// Array equivalent with N = max(1, numDrivers): series (N·BL, N·Re), parallel (BL, Re/N),
// separate channels at equal voltage act as parallel (BL, Re/N); mass N × 0.001·mms_g kg,
// area N × 1e-4·Sd_cm2 m².
DriverEquivalent driverEquivalent(const BoxModel &m);

// Electrical power (W) into the whole array: watts × max(1, numDrivers) when watts is given per
// driver, otherwise watts.
double arrayPower(const BoxModel &m, double watts, bool perDriver);

// ---- Vented box --------------------------------------------------------------------------

// Cone and port volume velocities at f (Hz) for 1 V on the array's equivalent circuit:
//   Cms = 1/((2π·fs)²·M), Rms = 2π·fs·M/Qms, Zm = Rms + j(ωM − 1/(ωCms)),
//   Cab = Vb/airStiffness, Map = 1/(ωb²·Cab), Rap = ωb·Map/QL, Zbox = Zc ∥ (Rap + jωMap),
//   u = B / (R·Zm + B² + R·S²·Zbox), cone = S·u, port = cone·Zbox/Zp.
// Both 0 when canModelVented fails or f is not above 0.
VentedFlows ventedVolumeVelocities(const BoxModel &m, double f);
// Radiated volume velocity cone − port (m³/s per V); 0 when it cannot be computed.
std::complex<double> ventedNetVolumeVelocity(const BoxModel &m, double f);
// Relative far-field pressure 2π·f·|net| (m³/s² per V); 0 when it cannot be computed.
double ventedResponse(const BoxModel &m, double f);
// 2π·f·|cone|; 0 when it cannot be computed.
double ventedConeResponse(const BoxModel &m, double f);
// 2π·f·|port|; 0 when it cannot be computed.
double ventedPortResponse(const BoxModel &m, double f);
// Group delay of the net volume velocity in ms, central phase difference with
// df = max(0.002·f, 0.02 Hz); 0 when it cannot be computed.
double ventedGroupDelay(const BoxModel &m, double f);
// |Z| in Ω of |R + B²/(Zm + S²·Zbox)|: the array for series and parallel, one channel
// (N × the equivalent circuit's) for separate wiring. 0 when canModelVented fails.
double ventedImpedance(const BoxModel &m, double f);
// −3 dB frequency (Hz) against the response at 1000 Hz, bisected between 1 and 500 Hz;
// 0 when there is none or the model cannot be evaluated.
double ventedF3(const BoxModel &m);

// ---- Sealed box and infinite baffle (closed forms from the cached fc and qtc) ------------

// Relative level in dB (0 at high frequencies) of the second-order high-pass:
// x = f/fc, d = (x/qtc)² + (1 − x²)², 10·log10(x⁴/d). 0 when canModelClosedBox fails or f ≤ 0.
double closedBoxLevelDb(const BoxModel &m, double f);
// Group delay in ms: (1 + x²)·(1000/(2π·fc·qtc)) / d; tends to 1000/(2π·fc·qtc) at f → 0.
// 0 when canModelClosedBox fails or f < 0.
double closedBoxGroupDelay(const BoxModel &m, double f);
// −3 dB frequency (Hz) of the closed box: b = 1/qtc² − 2, x = (b + √(b² + 4))/2, fc·√x;
// 0 when fc or qtc is not above 0.
double closedBoxF3(double fc, double qtc);

// ---- Bandpass ----------------------------------------------------------------------------

// Acoustic impedance (Pa·s/m³) of a chamber of V litres: Zc = −j/(ω·Cab), in parallel with
// the port branch Rp + jωMap when fb > 0 (Map = 1/(ωb²·Cab), Rp = ωb·Map/max(QL, 0.1)).
// 0 when V or ω is not above 0.
std::complex<double> chamberImpedance(double V, double fb, double QL, double omega);
// Volume velocity through the chamber's port when U flows into the chamber:
// U·(Zc ∥ Zp)/Zp. 0 when fb or V is not above 0 (a sealed chamber).
std::complex<double> chamberPortVolumeVelocity(std::complex<double> U, double V, double fb, double QL, double omega);
// Flows at f (Hz) for 1 V: the cone works into the rear and front chambers in series,
// u = B / (R·Zm + B² + R·S²·(Zrear + Zfront)). The rear chamber is sealed unless sixth.
// All 0 when the order's test fails or f is not above 0.
BandpassFlows bandpassVolumeVelocities(const BoxModel &m, double f, bool sixth);
// Radiated volume velocity: frontPort − rearPort (6th order), frontPort (4th order).
std::complex<double> bandpassNetVolumeVelocity(const BoxModel &m, double f);
// 2π·f·|net|; 0 when it cannot be computed.
double bandpassResponse(const BoxModel &m, double f);
// 2π·f·|rearPort|; 0 when it cannot be computed (always 0 in the 4th order).
double bandpassRearPortResponse(const BoxModel &m, double f);
// 2π·f·|frontPort|; 0 when it cannot be computed.
double bandpassFrontPortResponse(const BoxModel &m, double f);
// Group delay of the net volume velocity in ms, as ventedGroupDelay.
double bandpassGroupDelay(const BoxModel &m, double f);
// |Z| in Ω of |R + B²/(Zm + S²·(Zrear + Zfront))|, per channel for separate wiring as
// ventedImpedance. 0 when the model's bandpass test fails.
double bandpassImpedance(const BoxModel &m, double f);
// Passband: peak of a 400-point log sweep 1–500 Hz, −3 dB edges by bisection, ripple over a
// 400-point sweep between the edges. All 0 when the model's bandpass test fails.
PassbandResult bandpassPassband(const BoxModel &m);

// ---- Results -----------------------------------------------------------------------------

// m with its cached results alpha, fc, qtc, f3, eta0, spl (and for bandpass types bpLow,
// bpHigh, bpPeak, bpRipple) computed from effectiveModel(m) at the speed of sound c (m/s):
//   eta0 = 4π²·fs³·VasT / (Qes·c³), spl = 112.02 + 10·log10(max(eta0, 1e-30)) dB (1 W, 1 m);
//   sealed (and every unknown type value) alpha = VasT/Vb, fc = fs·√(1+alpha),
//   qtc = Qts·√(1+alpha), f3 closed box;
//   infinite baffle alpha 0, fc = fs, qtc = Qts; vented alpha = VasT/Vb, fc = fb, qtc 0,
//   f3 = ventedF3; bandpass alpha 0, fc = fbFront, qtc 0, f3 = fLow, and
//   bpPeak = spl + peakDb − 20·log10(S·B/(R·M)), an absolute level on the scale of spl.
// Needs fs, Qts, Qes, Vas_L above 0, volumeL above 0 except for the infinite baffle, and
// c above 0; otherwise alpha … spl are 0 and the bandpass results keep their values.
// Every other member (the driver values included, not the effective ones) is returned as given.
BoxModel computeModelResults(const BoxModel &m, double speedOfSound);

// Whether computeModelResults can evaluate the model at all: the needs listed above, on the
// effective (added-mass) driver.
bool modelComputable(const BoxModel &m, double speedOfSound);
