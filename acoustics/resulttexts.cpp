#include "acoustics/resulttexts.h"

#include "core/numeric.h"

namespace {

const QString dash = dashText();

} // namespace

QString fixedOrDash(double v, int decimals)
{
    return positive(v) ? formatFixed(v, decimals) : dash;
}

ResultTexts resultTexts(const BoxModel &m)
{
    ResultTexts t;
    if (m.isBandpass()) {
        t.alpha = dash;
        t.fc = fixedOrDash(m.fc, 2);
        t.qtc = positive(m.bpRipple) ? QStringLiteral("%1 dB").arg(formatFixed(m.bpRipple, 2)) : dash;
        t.f3 = positive(m.bpLow) && positive(m.bpHigh)
                   ? QStringLiteral("%1 \u2013 %2").arg(formatFixed(m.bpLow, 1), formatFixed(m.bpHigh, 1))
                   : dash;
        t.eta0 = dash;
        t.spl = fixedOrDash(m.bpPeak, 2);
        return t;
    }
    t.alpha = m.isInfiniteBaffle() ? dash : fixedOrDash(m.alpha, 3);
    t.fc = fixedOrDash(m.fc, 2);
    t.qtc = m.isVented() ? dash : fixedOrDash(m.qtc, 3);
    t.f3 = fixedOrDash(m.f3, 2);
    t.eta0 = fixedOrDash(100.0 * m.eta0, 3);
    t.spl = fixedOrDash(m.spl, 2);
    return t;
}

ResultTexts shownResultTexts(const BoxModel &m, double speedOfSound)
{
    if (modelComputable(m, speedOfSound))
        return resultTexts(m);
    return {dash, dash, dash, dash, dash, dash};
}
