/*
 * Sizes a sealed or B4 vented box for a driver array: each function folds in added mass through
 * effectiveModel, tests the effective Qts and total Vas, and leaves accepted false with zero
 * results when a test fails.
 */
#include "acoustics/alignments.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

double totalVasL(const BoxModel &e)
{
    // A driver count below 1 counts as one driver.
    return std::max(1, e.numDrivers) * e.Vas_L;
}

} // namespace

ClosedBoxAlignment closedBoxAlignment(const BoxModel &m, double targetQtc)
{
    const BoxModel e = effectiveModel(m);
    ClosedBoxAlignment a;
    a.qts = e.Qts;
    const double vas = totalVasL(e);
    if (!positive(e.Qts) || !(e.Qts < targetQtc) || !positive(vas))
        return a;
    const double ratio = targetQtc / e.Qts;
    // Example: Qts 0.5 and target 0.7071 give ratio² − 1 = 1, so the box equals the total Vas.
    const double v = vas / (ratio * ratio - 1.0);
    if (!positive(v))
        return a;
    a.accepted = true;
    a.volume_L = v;
    return a;
}

VentedAlignment b4Alignment(const BoxModel &m)
{
    const BoxModel e = effectiveModel(m);
    VentedAlignment a;
    a.qts = e.Qts;
    const double vas = totalVasL(e);
    if (!positive(e.Qts) || e.Qts > b4MaxQts || !positive(vas) || !positive(e.fs))
        return a;
    const double k = 0.4 / e.Qts;
    // Example: Qts 0.4 gives k = 1, so the box equals the total Vas.
    const double v = vas / std::pow(k, 2.87);
    const double fb = 0.42 * e.fs * std::pow(e.Qts, -0.9);
    if (!positive(v) || !positive(fb))
        return a;
    a.accepted = true;
    a.volume_L = v;
    a.fb_Hz = fb;
    return a;
}
