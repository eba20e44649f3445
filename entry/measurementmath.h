#pragma once

#include "core/driverrecord.h"

#include <QDate>
#include <QString>

// Arithmetic of the series-resistor measurement shared by the quick form and the wizard:
// the driver is fed a fixed voltage V through the series resistor Rs and the voltage v
// across the driver is read. No widgets.

// Impedance (Ω) of a driver across which vDriver (V) is read while vApplied (V) is fed
// through the series resistor rSeries (Ω): Z = Rs·v/(V − v), the inverse of driverVoltage.
// Callers check their own guard (v > 0, V − v > 0); returns 0 when V − v ≤ 0.
double impedanceFromVoltage(double vApplied, double rSeries, double vDriver);

// Deviation (%) of the resonance check √(f1·f2) from fs: 100·(fsVerify − fs)/fs, 0 when fs ≤ 0.
double resonanceDeviationPercent(double fsVerify, double fs);

// The voltage to look for at the side frequencies f1 and f2 of the free-air sweep:
// Zmax = Rs·vPeak/(V − vPeak) (Ω), Z1 = Z2 = √(Re·Zmax) (Ω) and the driver voltage at Z1,
// V·Z1/(Rs + Z1), in the unit of V. ok only when Re, vPeak and Rs are above 0 and vPeak < V;
// the other members are 0 then.
struct SideFrequencyTarget {
    bool ok = false;
    double zmax = 0;
    double z12 = 0;
    double voltage = 0;
};
SideFrequencyTarget sideFrequencyTarget(double vApplied, double rSeries, double re, double vPeak);

// The voltage to look for at f3, where the impedance has risen 3 dB above the minimum:
// Zmin = Rs·vZmin/(V − vZmin) (Ω), Zf3 = √2·Zmin (Ω) and the driver voltage at Zf3, in the
// unit of V. ok only when vZmin, V and Rs are above 0 and vZmin < V; the other members are 0 then.
struct F3Target {
    bool ok = false;
    double zmin = 0;
    double zf3 = 0;
    double voltage = 0;
};
F3Target f3Target(double vApplied, double rSeries, double vZmin);

// Unit text of a record's voltage format: "V pp" for 1 (peak-to-peak), else "V rms".
QString voltageUnit(int voltageMode);

// What the quick form and the wizard read off their boxes, in the boxes' units.
struct MeasurementReadings {
    QString make;
    QString model;
    QString measuredBy;
    QString notes;
    QDate dateMeasured;
    double vApplied = 1.0; // V fed through the series resistor
    double rSeries = 50.0; // Ω
    int voltageMode = 0;   // 0 RMS, 1 peak-to-peak
    double re = 0;         // Ω
    double fs = 0;         // Hz
    double vPeak = 0;      // V across the driver at fs
    double f1 = 0;         // Hz
    double f2 = 0;         // Hz
    double deltaMGrams = 0;
    double fo = 0; // Hz, with the added mass
    double ddMm = 0;
    double vZmin = 0; // V across the driver at the impedance minimum
    double f3 = 0;    // Hz
    bool dvc = false;
    int dvcWiring = 0; // 0 series, 1 parallel
};

// The driver record of a measurement: texts as given, readings in SI, Zmax and Zmin from the
// voltages read across the driver (0 where v ≤ 0 or V − v ≤ 0), the derived parameters
// computed; id -1 and both origin masks 0.
DriverRecord measuredDriver(const MeasurementReadings &readings);

// The origin bits of the values DriverRecord::compute derives (Qts, Qms, Qes, mms, Cms, Rms,
// BL, Sd, Vas), for a form that marks them computed; Re and Dd are measured.
inline constexpr qint64 derivedFieldBits = fieldBitMask(FieldQts) | fieldBitMask(FieldQms) | fieldBitMask(FieldQes) |
                                           fieldBitMask(FieldMms) | fieldBitMask(FieldCms) | fieldBitMask(FieldRms) |
                                           fieldBitMask(FieldBL) | fieldBitMask(FieldSd) | fieldBitMask(FieldVas);

// Empty when a measured record passes DriverRecord::validate; otherwise its first failing
// check, where Zmax and Zmin are named by the voltage box they come from.
QString measurementProblem(const DriverRecord &measured);
