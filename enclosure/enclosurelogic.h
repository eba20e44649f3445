#pragma once

// What the enclosure page computes without widgets: names and item texts, read-out texts,
// the driver-to-model copy, and the one table of parameter boxes that the page copies into the
// current model, loads from it and clears.

#include "acoustics/boxmodel.h"
#include "acoustics/resulttexts.h"
#include "core/driverrecord.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

// ---- Numbers and names -------------------------------------------------------------------

// Selector item of a driver: "make model  (fₛ=fs, Qts=Qts)", fs with 1, Qts with 3 decimals.
// Make and model are inserted as typed (a "%1" in them stays "%1").
QString driverItemText(const DriverRecord &driver);

// The driver part of an automatic name from a selector item text: the text before its first "("
// (when that is not the first character), trimmed; "Driver" when that leaves nothing.
QString driverNamePart(const QString &itemText);

// "driver / volume / type": the driver part of driverItemText ("Driver" for an empty text),
// "IB", "rear+front L" for both bandpass types, else "volume L" (0 decimals), and the type
// "IB", "BP4", "BP6", "vented" or "sealed".
QString autoModelName(const BoxModel &m, const QString &driverItemText);

// List item text: "name  [summary]" with the summary by type ("–" for values not above 0).
QString modelItemText(const BoxModel &m);

// Swatch colour of a hidden model: hue kept, saturation / 4, lightness / 2 + 30, opaque.
QColor hiddenSwatchColor(const QColor &c);

// The first palette colour (modelColor) that no model uses; modelColor(models.size()) when
// all are taken.
QColor firstFreeColor(const QList<BoxModel> &models);

// ---- Driver binding ----------------------------------------------------------------------

// Copies the driver's T/S values into m in the model's units (Vas m³ → L, mms kg → g,
// Sd m² → cm²), with Xmax, Xlim and the voice-coil kind; every other member is kept.
void applyDriverToModel(BoxModel &m, const DriverRecord &driver);

// "Voice coil: SVC", "Voice coil: DVC – Parallel" (dvcWiring not 0) or "Voice coil: DVC – Series".
QString voiceCoilText(const BoxModel &m);

// ---- Read-outs ---------------------------------------------------------------------------

// The added-mass hint "→ fₛ ≈ … Hz, mₘₛ ≈ … g", the resonance and moving mass with the mass
// added; empty (hint hidden) unless addedMass_g, mms_g and fs are all above 0.
QString addedMassHintText(const BoxModel &m);

// Depth for an insertion slider position p (0 to 100; the position of a depth is
// portInsertPercent): p / 100 × max.
double depthFromPercent(int percent, double maximum);

// ---- The parameter table -----------------------------------------------------------------

// Every parameter widget the page copies, loads or clears.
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

// For which enclosure types a box's value goes into the model.
enum class TypeCondition { Always, NotBandpass, Bandpass6, Never };
// Which port shape (of the model, after the earlier rows) a row needs.
enum class ShapeGate { None, MainRound, MainRect, FrontRound, FrontRect };

struct ParamRow {
    ParamBox box;
    double BoxModel::*real; // the member of a decimal box, or null
    int BoxModel::*whole;   // the member of an integer box, combo or button group, or null
    TypeCondition copyWhen; // when onParamChanged copies the box into the model
    ShapeGate copyGate;     // port shape the copy needs
    ShapeGate loadGate;     // port shape the load needs
    double BoxModel::*bp4;  // member shown instead for a 4th-order bandpass, or null
    int decimals;           // of a decimal box; -1 otherwise
    int lowest, highest;    // range an integer value is loaded within
    int outside;            // loaded instead of an integer outside that range; -1 clamps
    double cleared;         // value without a model; NaN leaves the box as it is
    bool guardOnly;         // written with signals on (under the page's guard) when loaded
};

// The rows in the order of the copy into the model (driver values first, the port shape before
// the port width, the second port's shape first of its group); loads and clears use the same
// order. The rows with TypeCondition::Never are only loaded or cleared.
const QList<ParamRow> &paramTable();
const ParamRow &paramRow(ParamBox box);

// Copies the box values that read() gives into m, row by row in table order, each by its
// type condition and shape gate tested on m as far as it is copied.
void copyParamsToModel(BoxModel &m, const std::function<double(ParamBox)> &read);
// Calls write(row, value) for every row that a load of m writes, in table order; integer
// values already brought into their range.
void forEachLoadedParam(const BoxModel &m, const std::function<void(const ParamRow &, double)> &write);

// ---- Plots -------------------------------------------------------------------------------

// What the plots are given: the effective copies (added mass folded in) of the visible models
// in list order, and the position of the current model among them (-1 when it is hidden or
// there is none).
struct PlotFeed {
    QList<BoxModel> models;
    int highlight = -1;
};
PlotFeed plotFeed(const QList<BoxModel> &models, int currentIndex);

// ---- Reordering --------------------------------------------------------------------------

// The models in the order of the list rows, where rows[k] is the model position stored in row k.
// False (nothing changed) when the row count differs or a stored position is not a valid one.
// newCurrent is the row of the model at currentIndex, -1 when it is not met.
bool reorderedModels(const QList<BoxModel> &models, const QList<int> &rows, int currentIndex, QList<BoxModel> &out,
                     int &newCurrent);
