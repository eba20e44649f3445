/*
 * Derives every hint from the SI inputs using the Thiele–Small relations. A hint is set only when
 * all of its inputs are positive; otherwise it keeps HintValue's default ok == false.
 * effectiveArea and complianceFromVas supply the piston area and a compliance implied by Vas,
 * which several hints share. Results are scaled to display units: ×1000 for g, mm/N, mm and L,
 * ×10000 for cm² and ×1e6 for cm³.
 */
#include "entry/datasheethints.h"

#include "core/driverrecord.h"
#include "core/numeric.h"

#include <cmath>

namespace {

constexpr double rho = airDensity;
constexpr double c = defaultSpeedOfSound;

HintValue hint(double value)
{
    return HintValue{true, value};
}

} // namespace

double effectiveArea(const DatasheetInputs &in)
{
    if (in.sd > 0)
        return in.sd;
    if (in.dd > 0)
        return pi * (in.dd / 2) * (in.dd / 2);
    // When neither Sd nor Dd is positive, the typed Sd is returned as it stands. Every caller
    // tests se > 0 before using it.
    return in.sd;
}

double complianceFromVas(const DatasheetInputs &in)
{
    const double se = effectiveArea(in);
    // This is Vas = ρ·c²·Se²·Cms solved for Cms.
    if (in.vas > 0 && se > 0)
        return in.vas / (rho * c * c * se * se);
    return 0;
}

DatasheetHints computeDatasheetHints(const DatasheetInputs &in)
{
    DatasheetHints h;
    const double se = effectiveArea(in);
    const double cv = complianceFromVas(in);
    const double w = 2 * pi * in.fs;

    // Qts is the parallel combination of Qms and Qes: Qms 4 and Qes 0.5 give 2 / 4.5 = 0.444.
    if (in.qms > 0 && in.qes > 0)
        h.qts = hint(in.qms * in.qes / (in.qms + in.qes));
    // The gap of more than 1e-9 keeps the divisor positive and away from zero. For example, Qts
    // 0.4 and Qes 0.5 give 0.2 / 0.1 = 2.
    if (in.qts > 0 && in.qes > 0 && in.qes - in.qts > 1e-9)
        h.qms = hint(in.qts * in.qes / (in.qes - in.qts));
    if (in.qts > 0 && in.qms > 0 && in.qms - in.qts > 1e-9)
        h.qes = hint(in.qts * in.qms / (in.qms - in.qts));

    // Mass and compliance from the resonance; the compliance that Vas implies stands in
    // for a missing Cms.
    if (in.fs > 0 && in.cms > 0)
        h.mms = hint(1000.0 / (w * w * in.cms));
    else if (in.fs > 0 && cv > 0)
        h.mms = hint(1000.0 / (w * w * cv));

    // For example, fs 50 Hz and mms 0.02 kg give ω² = 98696, and 1000 / (98696 · 0.02) = 0.507
    // mm/N.
    if (in.mms > 0 && in.fs > 0)
        h.cms = hint(1000.0 / (w * w * in.mms));
    else if (cv > 0)
        h.cms = hint(1000.0 * cv);

    // The fallback uses the mass that the Vas compliance implies, 1/(ω²·cv) in kg.
    if (in.mms > 0 && in.fs > 0 && in.qms > 0)
        h.rms = hint(w * in.mms / in.qms);
    else if (cv > 0 && in.fs > 0 && in.qms > 0)
        h.rms = hint(w * (1.0 / (w * w * cv)) / in.qms);

    if (in.bl > 0 && in.fs > 0 && in.mms > 0 && in.qes > 0)
        h.re = hint(in.bl * in.bl * in.qes / (w * in.mms));
    // Series coils add up to twice one coil, parallel ones halve it. The Re typed is the
    // driver's; without it, the one its motor implies.
    const double driverRe = in.re > 0 ? in.re : h.re.ok ? h.re.value : 0.0;
    // Re 4 Ω gives 2 Ω per coil in series and 8 Ω per coil in parallel.
    if (driverRe > 0 && in.dvc)
        h.perCoil = hint(in.parallel ? driverRe * 2 : driverRe / 2);

    // Only the typed Re is used here, not the Re hint.
    if (in.re > 0 && in.fs > 0 && in.mms > 0 && in.qes > 0)
        h.bl = hint(std::sqrt(w * in.mms * in.re / in.qes));

    // Dd 0.1 m gives 0.007854 m², which is 78.54 cm². Going back, that Sd gives 100 mm.
    if (in.dd > 0)
        h.sd = hint(pi * (in.dd / 2) * (in.dd / 2) * 10000.0);
    if (in.sd > 0)
        h.dd = hint(2 * std::sqrt(in.sd / pi) * 1000.0);

    if (in.cms > 0 && se > 0)
        h.vas = hint(in.cms * rho * c * c * se * se * 1000.0);
    if (se > 0 && in.xmax > 0)
        h.vd = hint(se * in.xmax * 1e6);

    // Reference efficiency: from fs, Vas and Qes when all three are there, else from the
    // motor and the moving mass.
    double eta = 0;
    // When fs, Vas and Qes are all present, the first formula wins even if the motor inputs are
    // also there.
    if (in.fs > 0 && in.vas > 0 && in.qes > 0)
        eta = 4 * pi * pi * std::pow(in.fs, 3) * in.vas / (std::pow(c, 3) * in.qes);
    else if (in.bl > 0 && in.re > 0 && in.mms > 0 && in.sd > 0)
        eta = rho * in.bl * in.bl * in.sd * in.sd / (2 * pi * c * in.mms * in.mms * in.re);
    // The test eta > 0 keeps log10 away from zero.
    if (eta > 0)
        h.spl = hint(sensitivityConstant + 10 * std::log10(eta));

    if (in.spl > 0) {
        // This inverts the SPL formula. The three hints below each solve one of the eta formulas
        // for a single unknown, and Vas is given in L.
        const double etaS = std::pow(10.0, (in.spl - sensitivityConstant) / 10.0);
        if (in.fs > 0 && in.vas > 0)
            h.qesFromSpl = hint(4 * pi * pi * std::pow(in.fs, 3) * in.vas / (std::pow(c, 3) * etaS));
        if (in.fs > 0 && in.qes > 0)
            h.vasFromSpl = hint(etaS * std::pow(c, 3) * in.qes / (4 * pi * pi * std::pow(in.fs, 3)) * 1000.0);
        if (in.re > 0 && in.mms > 0 && in.sd > 0)
            h.blFromSpl = hint(std::sqrt(etaS * 2 * pi * c * in.mms * in.mms * in.re / (rho * in.sd * in.sd)));
    }
    return h;
}
