#pragma once

// The result read-outs of a model as the enclosure page shows them; the report prints the same.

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

// resultTexts of a model that computeModelResults can evaluate at the speed of sound c (m/s);
// every text "–" for one it cannot.
ResultTexts shownResultTexts(const BoxModel &m, double speedOfSound);
