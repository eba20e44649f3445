/*
 * Formats a model's cached results as the six read-outs, and decides which driver values the
 * figures need. applyResults stores the figures from computeModelResults in the model, and
 * shownResultTexts formats them through resultTexts. Both zero the equivalent circuit's figures
 * with dropCircuitFigures while the circuit's driver values are missing, so the page and the cache
 * agree.
 */
#include "acoustics/resulttexts.h"

#include "acoustics/drivervalues.h"
#include "core/numeric.h"

#include <cmath>

namespace {

const QString dash = dashText();

// Figures of a circuit built from placeholders are none.
void dropCircuitFigures(BoxModel &m)
{
    // Only types whose f3 comes from the circuit lose it; the passband figures are always cleared.
    if (encTypeModel(m.encType).has(EncCircuitF3))
        m.f3 = 0;
    m.bpLow = m.bpHigh = m.bpPeak = m.bpRipple = 0;
}

} // namespace

QString fixedOrDash(double v, int decimals)
{
    return positive(v) ? formatFixed(v, decimals) : dash;
}

ResultTexts resultTexts(const BoxModel &m)
{
    const EncTypeModel &type = encTypeModel(m.encType);
    ResultTexts t;
    t.alpha = type.has(EncHasAlpha) ? fixedOrDash(m.alpha, 3) : dash;
    t.fc = fixedOrDash(m.fc, 2);
    // A passband type reuses the slots: qtc shows the ripple in dB, f3 shows the band and spl
    // shows the peak. For example, 38.24 and 112.06 Hz give "38.2 – 112.1".
    if (type.has(EncHasPassband)) {
        t.qtc = positive(m.bpRipple) ? QStringLiteral("%1 dB").arg(formatFixed(m.bpRipple, 2)) : dash;
        t.f3 = positive(m.bpLow) && positive(m.bpHigh)
                   ? QStringLiteral("%1 \u2013 %2").arg(formatFixed(m.bpLow, 1), formatFixed(m.bpHigh, 1))
                   : dash;
        t.eta0 = dash;
        t.spl = fixedOrDash(m.bpPeak, 2);
        return t;
    }
    t.qtc = type.has(EncHasQtc) ? fixedOrDash(m.qtc, 3) : dash;
    t.f3 = fixedOrDash(m.f3, 2);
    // eta0 is stored as a fraction and shown in per cent.
    t.eta0 = fixedOrDash(100.0 * m.eta0, 3);
    t.spl = fixedOrDash(m.spl, 2);
    return t;
}

ResultTexts shownResultTexts(const BoxModel &m, double speedOfSound)
{
    // Without the typed driver values, every read-out is a dash, whatever the cache holds.
    if (!modelReadable(m, speedOfSound))
        return {dash, dash, dash, dash, dash, dash};
    // This is a copy, so clearing figures for display leaves the cached model untouched.
    BoxModel shown = m;
    if (!circuitDriverGiven(shown))
        dropCircuitFigures(shown);
    return resultTexts(shown);
}

// ---- What a model's figures need ----------------------------------------------------------

namespace {

bool given(const BoxModel &m, double BoxModel::*member)
{
    return driverValueGiven(m, member);
}

} // namespace

bool typedDriverGiven(const BoxModel &m)
{
    return given(m, &BoxModel::fs) && given(m, &BoxModel::Vas_L) && given(m, &BoxModel::Qts) &&
           given(m, &BoxModel::Qes);
}

bool circuitDriverGiven(const BoxModel &m)
{
    return given(m, &BoxModel::fs) && given(m, &BoxModel::Qms) && given(m, &BoxModel::Re) &&
           given(m, &BoxModel::mms_g) && given(m, &BoxModel::BL) && given(m, &BoxModel::Sd_cm2);
}

bool modelReadable(const BoxModel &m, double speedOfSound)
{
    return typedDriverGiven(m) && modelComputable(m, speedOfSound);
}

bool modelDrawable(const BoxModel &m, double speedOfSound)
{
    return modelReadable(m, speedOfSound) && circuitDriverGiven(m);
}

void applyResults(BoxModel &m, double speedOfSound)
{
    if (!modelReadable(m, speedOfSound)) {
        m.alpha = m.fc = m.qtc = m.f3 = m.eta0 = m.spl = 0;
        return;
    }
    const BoxModel r = computeModelResults(m, speedOfSound);
    m.alpha = r.alpha;
    m.fc = r.fc;
    m.qtc = r.qtc;
    m.f3 = r.f3;
    m.eta0 = r.eta0;
    m.spl = r.spl;
    m.bpLow = r.bpLow;
    m.bpHigh = r.bpHigh;
    m.bpPeak = r.bpPeak;
    m.bpRipple = r.bpRipple;
    if (!circuitDriverGiven(m))
        dropCircuitFigures(m);
}
