#pragma once

#include <QString>

// Values of the datasheet form converted to SI, the inputs of its hints and integrity check.
struct DatasheetInputs {
    double re = 0; // Ω
    double fs = 0; // Hz
    double qms = 0;
    double qes = 0;
    double qts = 0;
    double mms = 0;  // kg
    double cms = 0;  // m/N
    double rms = 0;  // kg/s
    double bl = 0;   // T·m
    double dd = 0;   // m
    double sd = 0;   // m², as typed
    double vas = 0;  // m³
    double spl = 0;  // dB, 1 W / 1 m
    double xmax = 0; // m
    bool dvc = false;
    bool parallel = false;
};

// Sound pressure level (dB) at 1 m in half space for 1 W of acoustic power:
// 10·log10(ρ·c / (2π·p0²)) with ρ = 1.2 kg/m³, c = 344 m/s, p0 = 20 µPa.
inline constexpr double sensitivityConstant = 112.15499828933078;

// What a hint button shows while it has no value to offer: an em dash.
inline QString idleHintText()
{
    return QStringLiteral("\u2014");
}

// Piston area (m²): the typed Sd when above 0, else π·(Dd/2)² when Dd is above 0, else Sd.
double effectiveArea(const DatasheetInputs &in);

// Compliance (m/N) implied by Vas and the piston area: Vas / (ρ·c²·Se²), 0 without both.
double complianceFromVas(const DatasheetInputs &in);

struct HintValue {
    bool ok = false;
    double value = 0;
};

// Every cross-computed value of the form in the display unit of its target box
// (g, mm/N, cm², mm, L, dB; Ω, Tm, kg/s and the Q factors as they are), plus the
// per-coil resistance (Ω) of a dual-coil driver and the displacement volume Vd (cm³).
// A value whose inputs are missing or not positive has ok == false.
struct DatasheetHints {
    HintValue qts, qms, qes, mms, cms, rms, re, bl, sd, dd, vas, spl;
    HintValue qesFromSpl, vasFromSpl, blFromSpl;
    HintValue perCoil;
    HintValue vd;
};

DatasheetHints computeDatasheetHints(const DatasheetInputs &in);
