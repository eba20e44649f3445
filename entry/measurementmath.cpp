#include "entry/measurementmath.h"

#include "core/driverrecord.h"
#include "core/numeric.h"

#include <cmath>

double impedanceFromVoltage(double vApplied, double rSeries, double vDriver)
{
    const double drop = vApplied - vDriver;
    if (drop <= 0)
        return 0;
    return rSeries * vDriver / drop;
}

double resonanceDeviationPercent(double fsVerify, double fs)
{
    if (fs <= 0)
        return 0;
    return 100.0 * (fsVerify - fs) / fs;
}

SideFrequencyTarget sideFrequencyTarget(double vApplied, double rSeries, double re, double vPeak)
{
    SideFrequencyTarget t;
    if (!(re > 0 && vPeak > 0 && vApplied - vPeak > 0 && rSeries > 0))
        return t;
    t.ok = true;
    t.zmax = impedanceFromVoltage(vApplied, rSeries, vPeak);
    t.z12 = std::sqrt(re * t.zmax);
    t.voltage = driverVoltage(vApplied, rSeries, t.z12);
    return t;
}

F3Target f3Target(double vApplied, double rSeries, double vZmin)
{
    F3Target t;
    if (!(vZmin > 0 && vApplied - vZmin > 0 && vApplied > 0 && rSeries > 0))
        return t;
    t.ok = true;
    t.zmin = impedanceFromVoltage(vApplied, rSeries, vZmin);
    // √2: the impedance ratio of a 3 dB rise, where f3 is read above the minimum.
    t.zf3 = sqrt2 * t.zmin;
    t.voltage = driverVoltage(vApplied, rSeries, t.zf3);
    return t;
}

QString voltageUnit(int voltageMode)
{
    return voltageMode == 1 ? QStringLiteral("V pp") : QStringLiteral("V rms");
}
