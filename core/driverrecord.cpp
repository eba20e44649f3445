#include "core/driverrecord.h"

#include "core/numeric.h"

#include <QStringList>

#include <cmath>

namespace {

// Added to the voice-coil inductance read from f3, in henry (25 µH).
constexpr double inductanceOffset = 25e-6;

// Assigns value to member only when it is a finite number, so that readings that are
// negative or not numbers never leave NaN or infinity in the record.
void assignFinite(double &member, double value)
{
    if (std::isfinite(value))
        member = value;
}

} // namespace

bool DriverRecord::isValid() const
{
    return !make.isEmpty() && !model.isEmpty() && fs > 0;
}

bool DriverRecord::hasEnclosureParams() const
{
    return Qts > 0 && Vas > 0;
}

void DriverRecord::compute()
{
    // Impedance at the side frequencies f1, f2 (the -3 dB points of the resonance peak).
    assignFinite(Z12, std::sqrt(Re * Zmax));
    if (f1 > 0 && f2 > 0)
        assignFinite(fs_verify, std::sqrt(f1 * f2));
    assignFinite(R0, Re > 0 ? Zmax / Re : 0.0);

    const double d = f2 - f1;
    if (d > 0 && R0 > 0)
        assignFinite(Qms, std::sqrt(R0) * (fs / d));
    if (R0 > 1 && Qms > 0)
        assignFinite(Qes, Qms / (R0 - 1));
    if (Qes + Qms > 0)
        assignFinite(Qts, Qes * Qms / (Qes + Qms));

    // Added-mass rule: delta_m lowers the resonance from fs to fo.
    if (fo > 0 && fs > 0) {
        const double k = (fs / fo) * (fs / fo) - 1.0;
        if (k > 0)
            assignFinite(mms, delta_m / k);
    }
    if (Qms > 0 && mms > 0)
        assignFinite(Rms, mms * (twoPi * fs) / Qms);
    if (Zmax > Re && Rms > 0)
        assignFinite(BL, std::sqrt((Zmax - Re) * Rms));
    if (mms > 0 && fs > 0)
        assignFinite(Cms, 1.0 / ((twoPi * fs) * (twoPi * fs) * mms));

    assignFinite(Sd, pi * (Dd / 2.0) * (Dd / 2.0));
    if (Cms > 0 && Sd > 0)
        assignFinite(Vas, Sd * Cms * airDensity * defaultSpeedOfSound * defaultSpeedOfSound * Sd);

    // At f3 the coil's reactance 2π·f3·Le is taken to equal Re; a fixed offset is added.
    if (f3 > 0 && Re > 0)
        assignFinite(Le, Re / (twoPi * f3) + inductanceOffset);
}

bool DriverRecord::validate(QString &errorMsg, Check *failed) const
{
    // A reading that is not a finite number fails the first check that names it.
    const auto bad = [](double reading) { return !std::isfinite(reading); };
    struct Row {
        Check check;
        bool fails;
        const char *message;
    };
    const Row checks[] = {
        {Check::Re, bad(Re) || Re <= 0, "Re must be > 0 \u03A9"},
        {Check::Fs, bad(fs) || fs <= 0, "fs must be > 0 Hz"},
        {Check::Zmax, bad(Zmax) || Re >= Zmax, "Zmax must be > Re"},
        {Check::F1, bad(f1) || f1 <= 0, "f1 must be > 0 Hz"},
        {Check::F2, bad(f2) || f2 <= 0, "f2 must be > 0 Hz"},
        {Check::F1BelowF2, f1 >= f2, "f1 must be < f2"},
        {Check::FsBetweenSides, fs <= f1 || fs >= f2, "fs must be between f1 and f2"},
        {Check::DeltaM, bad(delta_m) || delta_m <= 0, "Added mass (\u0394m) must be > 0 g"},
        {Check::Fo, bad(fo) || fo <= 0, "fo must be > 0 Hz"},
        {Check::FoBelowFs, fs <= fo, "fo must be < fs (mass shifts resonance down)"},
        {Check::Dd, bad(Dd) || Dd <= 0, "Piston diameter Dd must be > 0 mm"},
        {Check::Zmin, bad(Zmin) || Zmin <= 0, "Zmin must be > 0 \u03A9"},
        {Check::F3, bad(f3) || f3 <= 0, "f3 must be > 0 Hz"},
        {Check::F3AboveFs, fs >= f3, "f3 must be > fs (it is above resonance)"},
    };
    for (const Row &c : checks) {
        if (c.fails) {
            errorMsg = QString::fromUtf8(c.message);
            if (failed)
                *failed = c.check;
            return false;
        }
    }
    return true;
}

QString enclosureUseProblem(const DriverRecord &r)
{
    QStringList missing;
    if (r.make.isEmpty())
        missing << QStringLiteral("make");
    if (r.model.isEmpty())
        missing << QStringLiteral("model");
    if (!(r.fs > 0))
        missing << QStringLiteral("f\u209B");
    if (!(r.Qts > 0))
        missing << QStringLiteral("Qts");
    if (!(r.Vas > 0))
        missing << QStringLiteral("Vas");
    if (missing.isEmpty())
        return {};
    const QString last = missing.takeLast();
    const QString list = missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("This driver has no %1; an enclosure model needs its make, model, f\u209B, Qts and Vas.")
        .arg(list);
}

double driverVoltage(double vApplied, double rSeries, double impedance)
{
    if (std::isnan(vApplied) || std::isnan(rSeries) || std::isnan(impedance))
        return 0;
    const double s = rSeries + impedance;
    if (!(s > 0))
        return 0;
    // An open circuit (infinite impedance behind a finite resistor) takes the whole voltage;
    // an infinite series resistor leaves none.
    double share = 0;
    if (std::isinf(impedance))
        share = std::isinf(rSeries) ? 0.0 : 1.0;
    else if (!std::isinf(rSeries))
        share = impedance / s;
    const double v = vApplied * share;
    return std::isnan(v) ? 0.0 : v;
}
