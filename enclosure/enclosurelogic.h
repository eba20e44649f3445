#pragma once

// What the enclosure page computes without widgets: names and item texts, read-out texts,
// the driver-to-model copy; the table of parameter boxes is in enclosureparamtable.h.

#include "acoustics/boxmodel.h"
#include "acoustics/portgeometry.h"
#include "acoustics/resulttexts.h"
#include "core/driverrecord.h"
#include "enclosure/enclosureparamtable.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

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

// The name as shown inside a longer text: an automatic name that is still its driver's and
// volume's has the make and model isolated each (isolatedName), as the stored name never has.
QString shownModelName(const BoxModel &m);

// List item text: "name  [summary]" with the summary by type ("–" for values not above 0); a
// long name is cut in its middle (middleShortenedName), so its driver's model, the volume and
// the type stay.
QString modelItemText(const BoxModel &m);

// Swatch colour of a hidden model: hue kept, saturation / 4, lightness / 2 + 30, opaque.
QColor hiddenSwatchColor(const QColor &c);

// The first palette colour (modelColor) that no model uses, in either mode's palette;
// modelColor(models.size()) when all are taken.
QColor firstFreeColor(const QList<BoxModel> &models);

// ---- Driver binding ----------------------------------------------------------------------

// Copies the driver's T/S values into m in the model's units (Vas m³ → L, mms kg → g,
// Sd m² → cm²), with Xmax, Xlim, the driver's make and model and the voice-coil kind; every
// other member is kept.
void applyDriverToModel(BoxModel &m, const DriverRecord &driver);

// Whether driver is the one m was made with, so that m keeps its binding: the driver has the
// id m is bound to and can be modelled, and holds the make and model m names or the T/S values
// m holds, as their boxes show them. A driver corrected in its names or measured again is still
// the one (its changes are driverDifferences); one that differs in both is another: after a
// database is replaced, or for a file from elsewhere, an id may belong to another driver. A
// model that names no driver (an older file) is judged by its values alone.
bool isBoundDriver(const BoxModel &m, const DriverRecord &driver);
// What a model read from a file and kept bound takes from its driver: the make and model when
// it names none (an older file), the excursion limits when it holds none (files held none
// before); everything else is the model's own.
void takeBoundDriver(BoxModel &m, const DriverRecord &driver);
// What of its driver m holds otherwise than the stored driver does, in the words of the page:
// "make", "model", the symbols of the driver quantity table for the T/S values, compared as their
// boxes show them, in box order ("fₛ", "Vas", "Qts", "Qes", "Qms", "Rₑ", "mms", "BL", "Sᵈ"),
// "Xmax", "Xlim" (to 0.01 mm) and "voice coil"; names m does not hold are not compared. Empty
// when the driver holds m's values.
QStringList driverDifferences(const BoxModel &m, const DriverRecord &driver);
// The DRIVER tab's note for a bound model whose stored driver holds other values; empty for
// none.
QString driverDifferencesText(const QStringList &differences);
// What the model list adds to such a model's entry.
QString driverDifferencesMark();
// A name inside a status line: line ends and other control characters as blanks, so that a
// status breaks only where its own text does, and isolated (isolatedName); with shortened, at
// most maxShownNameChars characters, cut in its middle (middleShortenedName), as a model's name
// is in the list.
QString statusName(const QString &name, bool shortened);
// The status text after the models named (names as shownModelName gives them) became manual
// entries (driverId -1, their own values, names and limits) because their drivers failed that
// test; empty for none. Up to four are named (statusName, shortened), the rest counted.
QString manualEntriesText(const QStringList &names);

// "Voice coil: SVC", "Voice coil: DVC – Parallel" (dvcWiring not 0) or "Voice coil: DVC – Series".
QString voiceCoilText(const BoxModel &m);

// ---- Read-outs ---------------------------------------------------------------------------

// The added-mass hint "→ fₛ ≈ … Hz, mₘₛ ≈ … g", the resonance and moving mass with the mass
// added; empty (hint hidden) unless addedMass_g, mms_g and fs are all above 0.
QString addedMassHintText(const BoxModel &m);

// Depth for an insertion slider position p (0 to 100; the position of a depth is
// portInsertPercent): p / 100 × max.
double depthFromPercent(int percent, double maximum);

// ---- Model management --------------------------------------------------------------------

// Appends a new model (default values, colour firstFreeColor); returns its position.
int addModel(QList<BoxModel> &models);
// Inserts a copy of models[index] right after it, coloured firstFreeColor (chosen before the
// insert) and, when the user named it, with " (copy)" after its name; returns the copy's
// position, -1 (nothing changed) when index is not a position.
int duplicateModel(QList<BoxModel> &models, int index);
// Removes models[index]; returns the position that is current afterwards (the same index, or
// the new last one; -1 when none is left), -1 (nothing changed) when index is not a position.
int removeModel(QList<BoxModel> &models, int index);

// ---- Port read-outs ----------------------------------------------------------------------

// What the port calculator shows for one port of a model.
struct PortReadouts {
    bool applicable = false; // a port with its chamber's volume and tuning: else every text "–"
    QString area, surface, airVolume, inBoxVolume, length, lengthEach, harmonic;
    bool inBoxShown = true;   // round ports only
    double depthLimit_mm = 0; // how far the tube may reach in: the port's length, 0 when none fits
    double depthShown_mm = 0; // the model's insertion depth within that limit
    int percent = 0;          // depthShown_mm in per cent of depthLimit_mm
    double harmonic2_Hz = 0;  // second pipe harmonic; 0 for a port that cannot be built or fit
};

// Whether ports of geometry g can be built inside a chamber of chamberVolume_L litres (net): they
// have a length, and neither the air in them nor the volume their tubes take from the box
// reaches the chamber's volume. A port that does not fit shows no figure that needs its length.
bool portFitsInChamber(const PortGeometry &g, double chamberVolume_L);

// A port's sizes as its boxes show them (each in its box's range, rounded to its decimals),
// from the model: the diameter and width boxes both show the port's width.
PortSize mainShownPortSize(const BoxModel &m);
PortSize secondShownPortSize(const BoxModel &m);

// The main port of m (sizes from size, insertion depth from the model) at the speed of sound c.
PortReadouts mainPortReadouts(const BoxModel &m, const PortSize &size, double speedOfSound);
// The second port of a 6th-order bandpass; not applicable for every other type.
PortReadouts secondPortReadouts(const BoxModel &m, const PortSize &size, double speedOfSound);

// ---- Plots -------------------------------------------------------------------------------

// What the plots are given: the effective copies (added mass folded in) of the visible models
// that can be drawn (modelDrawable at enclosureSpeedOfSound) in list order, and the position
// of the current model among them (-1 when it is hidden, cannot be drawn or there is none).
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
