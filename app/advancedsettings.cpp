/*
 * Builds and runs MainWindow's Advanced Settings dialog, which sets the theme, the air conditions
 * and fixed Y-axis ranges for the plots. The theme changes live as a radio button is clicked; it
 * is saved only on OK and put back to its opening mode otherwise. The air spins feed speedOfSound
 * for a live label and, on OK, enclosure->setSpeedOfSound. They always open at the defaults, not
 * at the conditions last applied. The range rows are built from plotTable, preset from
 * enclosure->plotRanges() and read back into a fresh PlotRanges on OK.
 */
#include "app/mainwindow.h"

#include "acoustics/speedofsound.h"
#include "enclosure/enclosurewidget.h"
#include "plots/plottable.h"
#include "theme/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// One range row of the dialog: its "Fixed" box, its two bounds and the range they set.
struct AxisRangeRow {
    QCheckBox *fixed = nullptr;
    QDoubleSpinBox *minimum = nullptr;
    QDoubleSpinBox *maximum = nullptr;
    // Member pointer to the range in PlotRanges that the row is preset from and writes back to.
    AxisRange PlotRanges::*range = nullptr;
};

// These are the starting values of the air spins and the values Reset to defaults restores.
constexpr double defaultTemperatureC = 20.0;
constexpr double defaultHumidity = 50.0;
constexpr double defaultPressureHPa = 1013.25;

QDoubleSpinBox *makeAirSpin(double minimum, double maximum, double step, double value, int decimals,
                            const QString &suffix)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    // The value is set after the range and decimals; otherwise the default range of 0 to 99.99
    // would clip a value such as 1013.25 hPa.
    spin->setValue(value);
    spin->setSuffix(suffix);
    spin->setFixedWidth(130);
    return spin;
}

// The dialog row of a plot's range setting, preset from the ranges in force.
AxisRangeRow addRangeRow(QFormLayout *form, const PlotRangeSetting &setting, const PlotRanges &ranges)
{
    const QString unit = QString::fromUtf8(setting.unit);
    const double lower = setting.lowest;
    const double upper = setting.highest;
    const int decimals = setting.decimals;
    // The range in force, picked by the setting's member pointer.
    const AxisRange &current = ranges.*setting.range;
    AxisRangeRow row;
    row.range = setting.range;
    auto *rowWidget = new QWidget;
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    row.fixed = new QCheckBox(QStringLiteral("Fixed"));
    auto makeBound = [&]() {
        auto *spin = new QDoubleSpinBox;
        spin->setRange(lower, upper);
        spin->setDecimals(decimals);
        spin->setFixedWidth(80);
        spin->setSuffix(QStringLiteral(" ") + unit);
        // Narrow side padding leaves the 80 pixels to the number and its unit.
        spin->setStyleSheet(QStringLiteral("QDoubleSpinBox{padding-left:2px;padding-right:2px;}"));
        return spin;
    };
    row.minimum = makeBound();
    row.maximum = makeBound();

    const bool fixed = current.isFixed();
    row.fixed->setChecked(fixed);
    // A range that is not fixed shows the whole allowed span, ready for when the user checks
    // Fixed.
    row.minimum->setValue(fixed ? *current.min : lower);
    row.maximum->setValue(fixed ? *current.max : upper);
    row.minimum->setEnabled(fixed);
    row.maximum->setEnabled(fixed);
    // Checking or unchecking Fixed enables or disables both bounds.
    QObject::connect(row.fixed, &QCheckBox::toggled, row.minimum, &QWidget::setEnabled);
    QObject::connect(row.fixed, &QCheckBox::toggled, row.maximum, &QWidget::setEnabled);

    layout->addWidget(row.fixed);
    layout->addStretch(1);
    layout->addWidget(new QLabel(QStringLiteral("Min:")));
    layout->addWidget(row.minimum);
    layout->addWidget(new QLabel(QStringLiteral("Max:")));
    layout->addWidget(row.maximum);
    form->addRow(QString::fromUtf8(setting.caption), rowWidget);
    return row;
}

// One width for all bound boxes: 80 pixels, or more where a font needs it for the widest text.
void fitBoundWidths(const QList<AxisRangeRow> &rows)
{
    int width = 80;
    for (const AxisRangeRow &row : rows)
        for (QDoubleSpinBox *spin : {row.minimum, row.maximum}) {
            // Polishing first makes sizeHint reflect the style sheet and font that will apply.
            spin->ensurePolished();
            width = qMax(width, spin->sizeHint().width());
        }
    // A second pass, so every box takes the widest hint found across all the rows.
    for (const AxisRangeRow &row : rows)
        for (QDoubleSpinBox *spin : {row.minimum, row.maximum})
            spin->setFixedWidth(width);
}

// The row's range when "Fixed" is checked (the bounds as they are, in any order), else empty.
AxisRange readRangeRow(const AxisRangeRow &row)
{
    // When unchecked, min and max stay unset. When checked, they are taken as shown, so min may
    // exceed max.
    AxisRange range;
    if (row.fixed->isChecked()) {
        range.min = row.minimum->value();
        range.max = row.maximum->value();
    }
    return range;
}

QLabel *makeFormCaption(const QString &text)
{
    auto *caption = new QLabel(text);
    caption->setObjectName(QStringLiteral("FormCaption"));
    caption->setWordWrap(true);
    return caption;
}

} // namespace

void MainWindow::showAdvancedSettings()
{
    Theme *theme = Theme::instance();
    // Created on the heap with the window as parent; deleteLater at the end removes it.
    auto *dialog = new QDialog(this);
    dialog->setWindowTitle(QStringLiteral("Advanced Settings"));
    dialog->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(dialog);

    // Appearance: the theme switches the whole program at once.
    auto *appearance = new QGroupBox(QStringLiteral("Appearance"));
    auto *appearanceForm = new QFormLayout(appearance);
    appearanceForm->setSpacing(8);
    auto *themeRow = new QWidget;
    auto *themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->setSpacing(16);
    auto *darkRadio = new QRadioButton(QStringLiteral("Dark"));
    auto *lightRadio = new QRadioButton(QStringLiteral("Light"));
    themeLayout->addWidget(darkRadio);
    themeLayout->addWidget(lightRadio);
    themeLayout->addStretch(1);
    auto *themeGroup = new QButtonGroup(dialog);
    themeGroup->addButton(darkRadio, 0);
    themeGroup->addButton(lightRadio, 1);
    (theme->mode() == Theme::Light ? lightRadio : darkRadio)->setChecked(true);
    // The mode is applied at the click, before OK, so the user sees it at once; Cancel undoes it
    // below.
    connect(themeGroup, &QButtonGroup::idClicked, dialog,
            [theme](int id) { theme->setMode(id == 1 ? Theme::Light : Theme::Dark); });
    appearanceForm->addRow(QStringLiteral("Theme:"), themeRow);
    appearanceForm->addRow(QString(),
                           makeFormCaption(QStringLiteral(
                               "Most surfaces switch live. A restart is recommended for a fully clean repaint.")));
    layout->addWidget(appearance);

    // Air conditions and the speed of sound they give.
    auto *air = new QGroupBox(QStringLiteral("Air Conditions"));
    auto *airForm = new QFormLayout(air);
    airForm->setSpacing(8);
    QDoubleSpinBox *temperatureSpin = makeAirSpin(-40, 60, 0.5, defaultTemperatureC, 1, QStringLiteral(" \u00B0C"));
    QDoubleSpinBox *humiditySpin = makeAirSpin(0, 100, 1, defaultHumidity, 0, QStringLiteral(" %"));
    QDoubleSpinBox *pressureSpin = makeAirSpin(800, 1100, 1, defaultPressureHPa, 2, QStringLiteral(" hPa"));
    airForm->addRow(QStringLiteral("Temperature:"), temperatureSpin);
    airForm->addRow(QStringLiteral("Relative humidity:"), humiditySpin);
    airForm->addRow(QStringLiteral("Air pressure:"), pressureSpin);
    auto *speedLabel = new QLabel;
    speedLabel->setObjectName(QStringLiteral("ResultValue"));
    airForm->addRow(QStringLiteral("Speed of sound:"), speedLabel);
    // Copies the spin and label pointers, so the lambda can outlive this scope; the label shows
    // two decimals.
    auto updateSpeedOfSoundLabel = [=]() {
        const double c = speedOfSound(temperatureSpin->value(), humiditySpin->value(), pressureSpin->value());
        speedLabel->setText(QStringLiteral("%1 m/s").arg(c, 0, 'f', 2));
    };
    // Called once before the connections are made, so the label is filled when the dialog opens.
    updateSpeedOfSoundLabel();
    for (QDoubleSpinBox *spin : {temperatureSpin, humiditySpin, pressureSpin})
        connect(spin, &QDoubleSpinBox::valueChanged, dialog, updateSpeedOfSoundLabel);
    layout->addWidget(air);
    layout->addWidget(makeFormCaption(
        QStringLiteral("Affects all vented-box enclosure calculations.\nFormula: ISO 9613-1 / Cramer (1993).")));

    // Fixed Y-axis ranges, preset from the ranges in force.
    auto *ranges = new QGroupBox(QStringLiteral("Plot Y-axis Ranges"));
    auto *rangeForm = new QFormLayout(ranges);
    rangeForm->setSpacing(6);
    const PlotRanges current = enclosure->plotRanges();
    // One row per plot with a range setting, in the order of the plot table.
    QList<AxisRangeRow> rangeRows;
    for (const PlotRow &plot : plotTable) {
        // Plots without a range setting get no row.
        if (plot.range.range)
            rangeRows << addRangeRow(rangeForm, plot.range, current);
    }
    // Called after every row exists, so one width fits all of them.
    fitBoundWidths(rangeRows);
    layout->addWidget(ranges);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPushButton *resetButton = buttons->addButton(QStringLiteral("Reset to defaults"), QDialogButtonBox::ResetRole);
    // The theme is left alone. Unchecking Fixed disables the bounds through the toggled connection
    // but keeps their values, which readRangeRow then ignores.
    auto resetAdvancedDefaults = [=]() {
        temperatureSpin->setValue(defaultTemperatureC);
        humiditySpin->setValue(defaultHumidity);
        pressureSpin->setValue(defaultPressureHPa);
        for (const AxisRangeRow &row : rangeRows)
            row.fixed->setChecked(false);
    };
    connect(resetButton, &QPushButton::clicked, dialog, resetAdvancedDefaults);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Kept so that Cancel, or closing the dialog, can undo a live theme change.
    const Theme::Mode modeAtOpening = theme->mode();
    if (dialog->exec() == QDialog::Accepted) {
        // Only at this point does the chosen mode persist.
        theme->saveMode();
        const double t = temperatureSpin->value();
        const double rh = humiditySpin->value();
        const double p = pressureSpin->value();
        const double c = speedOfSound(t, rh, p);
        enclosure->setSpeedOfSound(c);
        statusBar()->showMessage(QStringLiteral("Speed of sound updated to %1 m/s  (T=%2\u00B0C, RH=%3%, P=%4 hPa)")
                                     .arg(c, 0, 'f', 2)
                                     .arg(t, 0, 'f', 1)
                                     .arg(rh, 0, 'f', 0)
                                     .arg(p, 0, 'f', 1),
                                 8000);
        // A fresh PlotRanges receives every row's range; any field without a row stays
        // default-constructed.
        PlotRanges chosen;
        for (const AxisRangeRow &row : rangeRows)
            chosen.*row.range = readRangeRow(row);
        enclosure->setPlotRanges(chosen);
    } else if (theme->mode() != modeAtOpening) {
        theme->setMode(modeAtOpening);
    }
    // Removes the dialog once control returns to the event loop.
    dialog->deleteLater();
}
