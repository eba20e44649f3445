#pragma once

#include <QString>

// Pieces of the measurement forms (quick form and wizard): the results grid, the colour of the
// resonance check and the shared measurement boxes.

class NoScrollSpinBox;
struct DriverRecord;
class QLabel;
class QWidget;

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
    F3, // the last
};

struct MeasurementBoxSetup {
    MeasurementBox box;
    double minimum;
    double maximum;
    int decimals;
    double step;
    const char *suffix;      // UTF-8; VZmin's is " V rms" at creation
    double startValue;       // value a new box shows (the minimum, except V and Rs)
    const char *wizardField; // field name under which the wizard registers the box
};

const MeasurementBoxSetup &measurementBoxSetup(MeasurementBox box);

// A box made with makeSpinBox from the shared table, holding its start value.
NoScrollSpinBox *makeMeasurementSpinBox(MeasurementBox box);

// Asks before the drivers being entered in count forms are lost on quitting: "Quit and discard
// the driver being entered?" ("the 2 drivers" for two), No the default, Escape as No. True for
// Yes.
bool confirmDiscardEntries(QWidget *parent, int count);
