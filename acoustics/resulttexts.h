#pragma once

// The result read-outs of a model as the enclosure page shows them, and what its figures need;
// the report prints and draws the same.

#include "acoustics/boxmodel.h"

#include <QString>

// v with a fixed number of decimals, point as separator, no grouping; "–" when v is not a
// finite value above 0.
QString fixedOrDash(double v, int decimals);

// The six result read-outs of a model's cached results.
struct ResultTexts {
    QString alpha, fc, qtc, f3, eta0, spl;
};
ResultTexts resultTexts(const BoxModel &m);

// ---- What a model's figures need ----------------------------------------------------------

// fs, Vas, Qts and Qes given: what the closed forms (α, Fc, Qtc, η₀, SPL) take from the driver.
bool typedDriverGiven(const BoxModel &m);
// fs, Qms, Re, mms, BL and Sd given: what the equivalent circuit takes from the driver.
bool circuitDriverGiven(const BoxModel &m);
// The model's read-outs can be computed at c: modelComputable with the typed values given.
bool modelReadable(const BoxModel &m, double speedOfSound);
// The model's curves can be drawn at c: readable, and the circuit's values given.
bool modelDrawable(const BoxModel &m, double speedOfSound);

// Writes the cached results of m at c into m (alpha, fc, qtc, f3, eta0, spl, and bpLow,
// bpHigh, bpPeak, bpRipple): those of computeModelResults, with every figure that comes from
// the equivalent circuit (the vented f₋₃, the passband, its ripple and peak) 0 while the
// circuit's values are not given. A model that is not readable gets alpha … spl 0 and keeps
// its bandpass results.
void applyResults(BoxModel &m, double speedOfSound);

// ---- What the page and the report show ------------------------------------------------------

// The read-outs of a model's cached results at the speed of sound c (m/s) as the page shows
// them: resultTexts of a readable model without the figures applyResults leaves 0 while the
// circuit's values are not given; every text "–" for a model that is not readable.
ResultTexts shownResultTexts(const BoxModel &m, double speedOfSound);
