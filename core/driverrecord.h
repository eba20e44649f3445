#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Bits of DriverRecord::field_origins (value applied from a computation) and
// DriverRecord::user_entered_fields (value typed by the user). Bit n is 2^n.
enum DriverFieldBit {
    FieldRe = 0,
    FieldQts = 1,
    FieldQms = 2,
    FieldQes = 3,
    FieldMms = 4,
    FieldCms = 5,
    FieldRms = 6,
    FieldBL = 7,
    FieldSd = 8,
    FieldDd = 9,
    FieldVas = 10,
    FieldSpl = 11,
};

inline constexpr qint64 fieldBitMask(DriverFieldBit bit)
{
    return qint64(1) << int(bit);
}

// Text colours of a value computed (blue) or typed (green); computed wins when both bits are set.
inline const char *const computedValueColor = "#1a7db5";
inline const char *const enteredValueColor = "#2e7d32";

// Fixed constants of the driver derivation and of the acoustic model.
inline constexpr double airDensity = 1.2;            // kg/m³
inline constexpr double defaultSpeedOfSound = 344.0; // m/s
// ρ·c² (Pa): the stiffness of air behind Vas and in every chamber. At a fixed pressure it is
// γ·p₀ whatever the temperature, so it stays at these values when the speed of sound changes.
inline constexpr double airStiffness = airDensity * defaultSpeedOfSound * defaultSpeedOfSound;

// One loudspeaker driver. Members are stored in SI units except Xmax, Xlim, Hg (mm),
// Vd (cm³), spl (dB) and KLe (datasheet unit). Member names are the database columns.
struct DriverRecord {
    int id = -1;
    // 0 RMS, 1 peak-to-peak (a label only) of the measurement set-up; beside the id, the two
    // share one 8-byte slot, as a million records are held at once.
    int voltage_mode = 0;
    QString make;
    QString model;
    QDate date_measured;
    QString measured_by;
    QString notes;

    // measurement set-up
    double v_meas = 1.0;    // V applied
    double r_series = 50.0; // Ω series resistor

    // raw readings
    double Re = 0;
    double fs = 0;
    double Zmax = 0;
    double f1 = 0;
    double f2 = 0;
    double delta_m = 0; // kg
    double fo = 0;
    double Dd = 0; // m
    double Zmin = 0;
    double f3 = 0;

    // derived
    double Z12 = 0;
    double fs_verify = 0;
    double R0 = 0;
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms = 0; // kg
    double Rms = 0; // kg/s
    double BL = 0;  // T·m
    double Cms = 0; // m/N
    double Sd = 0;  // m²
    double Vas = 0; // m³
    double Le = 0;  // H

    // datasheet values
    double Znom = 0;
    double fLe = 0;
    double KLe = 0;
    double Xmax = 0; // mm
    double Xlim = 0; // mm
    double Pe = 0;   // W
    double Hg = 0;   // mm
    double Vd = 0;   // cm³
    double spl = 0;  // dB, 1 W / 1 m

    bool is_dvc = false;
    int dvc_wiring = 0; // 0 series, 1 parallel
    qint64 field_origins = 0;
    qint64 user_entered_fields = 0;

    // Make and model not empty and fs above 0: a usable driver.
    bool isValid() const;
    // Qts and Vas above 0: the least the enclosure modeller needs.
    bool hasEnclosureParams() const;

    // Derives Z12, fs_verify, R0, Qms, Qes, Qts, mms, Rms, BL, Cms, Sd, Vas and Le in place
    // from the raw readings; a step whose guard fails leaves its member unchanged.
    void compute();
    // The checks of validate, in the order it runs them.
    enum class Check {
        Re,
        Fs,
        Zmax,
        F1,
        F2,
        F1BelowF2,
        FsBetweenSides,
        DeltaM,
        Fo,
        FoBelowFs,
        Dd,
        Zmin,
        F3,
        F3AboveFs
    };
    // True when the raw readings pass all checks; otherwise false with the first
    // failing check's message written into errorMsg and, when given, the check into failed.
    bool validate(QString &errorMsg, Check *failed = nullptr) const;
};

Q_DECLARE_METATYPE(DriverRecord)

// Empty when the enclosure modeller can take the driver (isValid and hasEnclosureParams);
// otherwise a sentence naming what it lacks ("This driver has no Qts and Vas; …").
QString enclosureUseProblem(const DriverRecord &record);

// Voltage across impedance Z (Ω) fed with vApplied (V) through series resistor rSeries (Ω):
// V·Z/(Rs+Z), or 0 when Rs+Z ≤ 0.
double driverVoltage(double vApplied, double rSeries, double impedance);
