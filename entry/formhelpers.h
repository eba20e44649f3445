#pragma once

#include <QString>

class NoScrollSpinBox;
struct DriverRecord;
class QFormLayout;
class QLabel;
class QWidget;

// A NoScrollSpinBox without parent: range, decimals, single step and suffix set,
// size policy Fixed in both directions.
NoScrollSpinBox *makeSpinBox(double minimum, double maximum, int decimals, double step,
                             const QString &suffix);

// value in fixed notation with the given number of decimals, as every entry form shows its
// read-outs.
QString formatFixed(double value, int decimals);

// The value labels of a computed-results grid; each form builds and styles its own grid.
struct ResultLabels {
    QLabel *re;
    QLabel *fs;
    QLabel *qms;
    QLabel *qes;
    QLabel *qts;
    QLabel *mms;
    QLabel *cms;
    QLabel *rms;
    QLabel *bl;
    QLabel *sd;
    QLabel *vas;
    QLabel *le;
    QLabel *verify;
};

// Fills the grid from a computed record: mms in g, Cms in mm/N, Sd in cm², Vas in L, Le in mH,
// and the resonance check with its signed deviation in the deviation colour.
void showResultValues(const ResultLabels &labels, const DriverRecord &record);

// A row caption in the themed secondary text colour on a transparent background.
QLabel *makeFormLabel(const QString &text);

// Adds the row (makeFormLabel(caption), field) to the form.
void addFormRow(QFormLayout *form, const QString &caption, QWidget *field);

// Impedance (Ω) of a driver across which vDriver (V) is read while vApplied (V) is fed
// through the series resistor rSeries (Ω): Z = Rs·v/(V − v), the inverse of driverVoltage.
// Callers check their own guard (v > 0, V − v > 0); returns 0 when V − v ≤ 0.
double impedanceFromVoltage(double vApplied, double rSeries, double vDriver);

// Deviation (%) of the resonance check √(f1·f2) from fs: 100·(fsVerify − fs)/fs, 0 when fs ≤ 0.
double resonanceDeviationPercent(double fsVerify, double fs);

// Text colour of a resonance deviation: green below 3 %, red otherwise.
QString resonanceDeviationColor(double deviationPercent);

// The measurement boxes shared by the wizard and the quick-measurement form.
enum class MeasurementBox {
    Re,
    VMeas,
    RSeries,
    Fs,
    VPeak,
    F1,
    F2,
    DeltaM,
    Fo,
    Dd,
    VZmin,
    F3,
};

struct MeasurementBoxSpec {
    double minimum;
    double maximum;
    int decimals;
    double step;
    const char *suffix;     // UTF-8; VZmin's is " V rms" at creation
    double startValue;      // value a new box shows (the minimum, except V and Rs)
    const char *wizardField; // field name under which the wizard registers the box
};

const MeasurementBoxSpec &measurementBoxSpec(MeasurementBox box);

// A box made with makeSpinBox from the shared table, holding its start value.
NoScrollSpinBox *makeMeasurementSpinBox(MeasurementBox box);
