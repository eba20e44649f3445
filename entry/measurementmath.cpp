/*
 * Converts the voltages of the series-resistor measurement into impedances and target voltages,
 * and turns a form's readings into a checked DriverRecord. measuredDriver fills the record and
 * calls compute, and measurementProblem rewords validate's first failure in terms of the voltage
 * boxes.
 */
#include "entry/measurementmath.h"

#include "core/driverrecord.h"
#include "core/numeric.h"

#include <cmath>

double impedanceFromVoltage(double vApplied, double rSeries, double vDriver)
{
    const double drop = vApplied - vDriver;
    // Example: V = 1, Rs = 50 Ω and v = 0.5 V give a drop of 0.5 V and Z = 50 · 0.5 / 0.5 = 50 Ω.
    // A zero drop would divide by zero and a negative one would give a negative impedance, so both
    // return 0.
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
    // Example: Rₑ = 6 Ω and Zmax = 54 Ω give Z₁ = Z₂ = √324 = 18 Ω, the geometric mean of the two.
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

DriverRecord measuredDriver(const MeasurementReadings &in)
{
    DriverRecord r;
    r.make = in.make;
    r.model = in.model;
    r.measured_by = in.measuredBy;
    r.notes = in.notes;
    r.date_measured = in.dateMeasured;

    r.v_meas = in.vApplied;
    r.r_series = in.rSeries;
    r.voltage_mode = in.voltageMode;
    r.Re = in.re;
    r.fs = in.fs;
    r.f1 = in.f1;
    r.f2 = in.f2;
    r.fo = in.fo;
    r.f3 = in.f3;
    // Grams and millimetres from the form become kilograms and metres: 12 g gives 0.012 kg and 130
    // mm gives 0.13 m.
    r.delta_m = in.deltaMGrams / 1000.0;
    r.Dd = in.ddMm / 1000.0;
    r.Zmax = in.vPeak > 0 ? impedanceFromVoltage(in.vApplied, in.rSeries, in.vPeak) : 0.0;
    r.Zmin = in.vZmin > 0 ? impedanceFromVoltage(in.vApplied, in.rSeries, in.vZmin) : 0.0;
    r.is_dvc = in.dvc;
    r.dvc_wiring = in.dvcWiring;

    r.compute();
    return r;
}

QString measurementProblem(const DriverRecord &r)
{
    QString message;
    DriverRecord::Check failed{};
    if (r.validate(message, &failed))
        return {};
    // The forms have no Zmax or Zmin box: both come from a voltage read across the driver,
    // which lies between 0 and the applied voltage.
    const QString range =
        QStringLiteral("must lie between 0 V and the applied voltage (%1 V)").arg(formatFixed(r.v_meas, 3));
    // A positive Zmax that still fails is reported against Rₑ. A zero Zmax means the peak voltage
    // was 0 or not below V, so the range text is shown instead.
    if (failed == DriverRecord::Check::Zmax)
        return r.Zmax > 0 ? QStringLiteral("V at peak must give Zmax > Rₑ (Zmax = %1 Ω, Rₑ = %2 Ω)")
                                .arg(formatFixed(r.Zmax, 3), formatFixed(r.Re, 3))
                          : QStringLiteral("V at peak ") + range;
    if (failed == DriverRecord::Check::Zmin)
        return QStringLiteral("V at Zmin ") + range;
    return message;
}
