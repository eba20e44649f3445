/*
 * Builds the dialog in four stacked sections: theme, air conditions with a live speed-of-sound
 * read-out, Y-axis range rows, and the buttons. The theme radio buttons call Theme::setMode
 * directly on each click, so the theme is the one choice applied while the dialog is still open.
 * The air boxes are made from airBoxRows() and kept in airSpins in the same order. The range rows
 * are made from plotRangeRows() and kept in rangeRows in the same order. The readers and the reset
 * therefore pair entries by index alone, and both lists must keep that order.
 */
#include "app/advancedsettingsdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Range and decimals are set before the value: a new spin box allows only 0 to 99.99, so a
// pressure of 1013.25 set first would be clamped to 99.99.
QDoubleSpinBox *makeAirSpin(const AirBoxRow &row, double value)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(row.minimum, row.maximum);
    spin->setSingleStep(row.step);
    spin->setDecimals(row.decimals);
    spin->setValue(value);
    spin->setSuffix(row.suffix);
    spin->setFixedWidth(130);
    return spin;
}

QDoubleSpinBox *makeBoundSpin(const PlotRangeRow &row)
{
    auto *spin = new QDoubleSpinBox;
    spin->setRange(row.lower, row.upper);
    spin->setDecimals(row.decimals);
    spin->setFixedWidth(80);
    spin->setSuffix(QStringLiteral(" ") + row.unit);
    // Narrow side padding leaves the 80 pixels to the number and its unit.
    spin->setStyleSheet(QStringLiteral("QDoubleSpinBox{padding-left:2px;padding-right:2px;}"));
    return spin;
}

QLabel *makeFormCaption(const QString &text)
{
    auto *caption = new QLabel(text);
    caption->setObjectName(QStringLiteral("FormCaption"));
    caption->setWordWrap(true);
    return caption;
}

} // namespace

// openingMode is read in the initialiser, before any theme button exists that could change the
// mode.
AdvancedSettingsDialog::AdvancedSettingsDialog(const PlotRanges &current, QWidget *parent)
    : QDialog(parent), openingMode(Theme::instance()->mode())
{
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildAppearance());
    layout->addWidget(buildAirConditions());
    // The caption sits straight under the air group, so it reads as part of that section.
    layout->addWidget(makeFormCaption(
        QStringLiteral("Affects all vented-box enclosure calculations.\nFormula: ISO 9613-1 / Cramer (1993).")));
    layout->addWidget(buildPlotRanges(current));
    layout->addWidget(buildButtons());
}

AdvancedSettingsDialog::~AdvancedSettingsDialog() = default;

// The theme switches the whole program at once, while the dialog is open.
QGroupBox *AdvancedSettingsDialog::buildAppearance()
{
    auto *appearance = new QGroupBox(QStringLiteral("Appearance"));
    auto *form = new QFormLayout(appearance);
    form->setSpacing(8);
    auto *themeRow = new QWidget;
    auto *themeLayout = new QHBoxLayout(themeRow);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->setSpacing(16);
    auto *darkRadio = new QRadioButton(QStringLiteral("Dark"));
    auto *lightRadio = new QRadioButton(QStringLiteral("Light"));
    themeLayout->addWidget(darkRadio);
    themeLayout->addWidget(lightRadio);
    themeLayout->addStretch(1);
    // The group is parented to the dialog and is exclusive by default, so only one of the two
    // radios can be checked.
    auto *themeGroup = new QButtonGroup(this);
    themeGroup->addButton(darkRadio, themeButtonForMode(Theme::Dark));
    themeGroup->addButton(lightRadio, themeButtonForMode(Theme::Light));
    // themeButtonForMode only returns 0 or 1, the two ids added above, so button() always finds a
    // radio here.
    themeGroup->button(themeButtonForMode(Theme::instance()->mode()))->setChecked(true);
    // idClicked comes from user clicks only, so checking the radio above does not set the theme
    // again at opening.
    connect(themeGroup, &QButtonGroup::idClicked, this,
            [](int id) { Theme::instance()->setMode(themeModeForButton(id)); });
    form->addRow(QStringLiteral("Theme:"), themeRow);
    form->addRow(QString(), makeFormCaption(QStringLiteral(
                                "Most surfaces switch live. A restart is recommended for a fully clean repaint.")));
    return appearance;
}

// The air boxes open at the default air, whatever speed was applied before.
QGroupBox *AdvancedSettingsDialog::buildAirConditions()
{
    auto *air = new QGroupBox(QStringLiteral("Air Conditions"));
    auto *form = new QFormLayout(air);
    form->setSpacing(8);
    const AirConditions defaults;
    for (const AirBoxRow &row : airBoxRows()) {
        // The pointer to member reads the default straight from AirConditions, for example
        // temperatureC gives 20.0.
        QDoubleSpinBox *spin = makeAirSpin(row, defaults.*row.value);
        airSpins << spin;
        form->addRow(row.label, spin);
    }
    // The label must exist before updateSpeedOfSoundLabel runs, since that call writes to it.
    speedLabel = new QLabel;
    speedLabel->setObjectName(QStringLiteral("ResultValue"));
    form->addRow(QStringLiteral("Speed of sound:"), speedLabel);
    // This fills the read-out for the default air; the connections below are made after it and
    // keep it current.
    updateSpeedOfSoundLabel();
    for (QDoubleSpinBox *spin : airSpins)
        connect(spin, &QDoubleSpinBox::valueChanged, this, &AdvancedSettingsDialog::updateSpeedOfSoundLabel);
    return air;
}

QGroupBox *AdvancedSettingsDialog::buildPlotRanges(const PlotRanges &current)
{
    auto *ranges = new QGroupBox(QStringLiteral("Plot Y-axis Ranges"));
    auto *form = new QFormLayout(ranges);
    form->setSpacing(6);
    for (const PlotRangeRow &setup : plotRangeRows()) {
        AxisRangeRow row;
        auto *rowWidget = new QWidget;
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        row.fixed = new QCheckBox(QStringLiteral("Fixed"));
        row.minimum = makeBoundSpin(setup);
        row.maximum = makeBoundSpin(setup);

        // A fixed current range shows its own bounds; a free one shows lower to upper, greyed out.
        const RangeRowState shown = presetRangeRow(current.*setup.range, setup.lower, setup.upper);
        row.fixed->setChecked(shown.fixed);
        row.minimum->setValue(shown.minimum);
        row.maximum->setValue(shown.maximum);
        row.minimum->setEnabled(shown.fixed);
        row.maximum->setEnabled(shown.fixed);
        // These keep both bounds enabled exactly while "Fixed" is checked.
        connect(row.fixed, &QCheckBox::toggled, row.minimum, &QWidget::setEnabled);
        connect(row.fixed, &QCheckBox::toggled, row.maximum, &QWidget::setEnabled);

        rowLayout->addWidget(row.fixed);
        rowLayout->addStretch(1);
        rowLayout->addWidget(new QLabel(QStringLiteral("Min:")));
        rowLayout->addWidget(row.minimum);
        rowLayout->addWidget(new QLabel(QStringLiteral("Max:")));
        rowLayout->addWidget(row.maximum);
        form->addRow(setup.label, rowWidget);
        rangeRows << row;
    }

    // One width for all bound boxes: 80 pixels, or more where a font needs it for the widest text.
    int width = 80;
    for (const AxisRangeRow &row : std::as_const(rangeRows))
        for (QDoubleSpinBox *spin : {row.minimum, row.maximum}) {
            // Polishing applies the style sheet padding and font first, so sizeHint measures the
            // box as it will be drawn.
            spin->ensurePolished();
            width = qMax(width, spin->sizeHint().width());
        }
    // The second pass runs only once the widest hint is known, so every box gets the same width.
    for (const AxisRangeRow &row : std::as_const(rangeRows))
        for (QDoubleSpinBox *spin : {row.minimum, row.maximum})
            spin->setFixedWidth(width);
    return ranges;
}

QDialogButtonBox *AdvancedSettingsDialog::buildButtons()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A ResetRole button emits neither accepted nor rejected, so Reset leaves the dialog open.
    QPushButton *resetButton = buttons->addButton(QStringLiteral("Reset to defaults"), QDialogButtonBox::ResetRole);
    connect(resetButton, &QPushButton::clicked, this, &AdvancedSettingsDialog::resetAdvancedDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

void AdvancedSettingsDialog::updateSpeedOfSoundLabel()
{
    // The text is computed from the boxes as they stand, not from stored values.
    speedLabel->setText(speedOfSoundReadOut(airSpeedOfSound(airConditions())));
}

// The default air and every range free; the theme and the bounds shown stay.
void AdvancedSettingsDialog::resetAdvancedDefaults()
{
    const AirConditions defaults;
    for (qsizetype i = 0; i < airSpins.size(); ++i)
        airSpins[i]->setValue(defaults.*airBoxRows()[i].value);
    // Unchecking disables the bounds through the toggled connections but keeps the numbers in
    // them.
    for (const AxisRangeRow &row : std::as_const(rangeRows))
        row.fixed->setChecked(false);
}

AirConditions AdvancedSettingsDialog::airConditions() const
{
    // Every member starts at its default and is then overwritten through its row's member pointer.
    AirConditions air;
    for (qsizetype i = 0; i < airSpins.size(); ++i)
        air.*airBoxRows()[i].value = airSpins[i]->value();
    return air;
}

PlotRanges AdvancedSettingsDialog::plotRanges() const
{
    // Any PlotRanges member without a row keeps whatever PlotRanges() gives it.
    PlotRanges ranges;
    for (qsizetype i = 0; i < rangeRows.size(); ++i) {
        const AxisRangeRow &row = rangeRows[i];
        // The three widget values go through rangeFromRow, the same rule a caller without widgets
        // would use.
        ranges.*plotRangeRows()[i].range =
            rangeFromRow({row.fixed->isChecked(), row.minimum->value(), row.maximum->value()});
    }
    return ranges;
}
