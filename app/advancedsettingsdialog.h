#pragma once

#include "app/advancedsettingsrules.h"
#include "plots/plotranges.h"
#include "theme/theme.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;

// The Advanced Settings dialog: the theme (switched live by its buttons), the air conditions
// with the speed of sound they give, and the fixed Y-axis ranges, preset from the ranges in
// force. It applies nothing itself but the theme; its owner reads the choices on OK.
class AdvancedSettingsDialog : public QDialog {
    Q_OBJECT
public:
    AdvancedSettingsDialog(const PlotRanges &current, QWidget *parent);
    ~AdvancedSettingsDialog() override;

    // The theme mode when the dialog opened, for Cancel to return to.
    Theme::Mode modeAtOpening() const { return openingMode; }
    // The air as shown.
    AirConditions airConditions() const;
    // The ranges of the rows: fixed where "Fixed" is checked, else empty.
    PlotRanges plotRanges() const;

private:
    // One range row of the dialog: its "Fixed" box and its two bounds.
    struct AxisRangeRow {
        QCheckBox *fixed = nullptr;
        QDoubleSpinBox *minimum = nullptr;
        QDoubleSpinBox *maximum = nullptr;
    };

    QGroupBox *buildAppearance();
    QGroupBox *buildAirConditions();
    QGroupBox *buildPlotRanges(const PlotRanges &current);
    QDialogButtonBox *buildButtons();
    void updateSpeedOfSoundLabel();
    void resetAdvancedDefaults();

    Theme::Mode openingMode;
    QList<QDoubleSpinBox *> airSpins; // in the order of airBoxRows()
    QLabel *speedLabel = nullptr;
    QList<AxisRangeRow> rangeRows; // in the order of plotRangeRows()
};
