/*
 * Builds a scrollable one-page form for the series-resistor and added-mass measurement and turns
 * its readings into a DriverRecord. Editing the setup voltage, the series resistor, the voltage
 * format, Rₑ, the peak voltage or the Zmin voltage reruns updateFreeAirHints or
 * updatePhysicalHints. These call sideFrequencyTarget and f3Target to show the voltages to look
 * for while sweeping. onCalculate collects every box through readings, builds the record with
 * measuredDriver and checks it with measurementProblem. On success it fills the results grid and
 * emits recordCalculated. handedInputs holds a text snapshot of the inputs, taken at construction,
 * after clearForm and after each handed-on record, and hasUnsavedEntry compares the current inputs
 * against it.
 */
#include "entry/quickentrywidget.h"

#include "core/driverquantities.h"
#include "core/numeric.h"
#include "entry/formhelpers.h"
#include "entry/measurementmath.h"
#include "theme/theme.h"
#include "ui/editwatch.h"
#include "ui/formwidgets.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Both sheets draw the checked radio as a filled chip and differ only in padding, with the coil
// radios set tighter. The %name% tokens stay in the text because every use of these sheets goes
// through setThemedStyle.
const char *const formatRadioStyle =
    "QRadioButton { color:%strong%; padding:4px 8px; border-radius:4px; }"
    "QRadioButton:checked { background:%hintFace%; color:%faceText%; font-weight:bold; }";
const char *const coilRadioStyle =
    "QRadioButton { color:%strong%; padding:3px 6px; border-radius:4px; }"
    "QRadioButton:checked { background:%hintFace%; color:%faceText%; font-weight:bold; }";

// Symbol, description and value of the results grid in the form's text colours.
ParameterRowLook parameterRowLook()
{
    ParameterRowLook look;
    look.symbolStyle = QStringLiteral("color:%text2%;");
    look.descriptionStyle = QStringLiteral("color:%note%;");
    look.valueStyle = QStringLiteral("font-weight:bold; font-size:10pt; color:%text2%; padding:2px 0;");
    look.richTextValue = true;
    return look;
}

// Every measurement box of the form is made here, so each one is a NoScrollSpinBox set up by
// makeMeasurementSpinBox for its kind, with an object name equal to its member name.
NoScrollSpinBox *namedBox(MeasurementBox box, const char *name)
{
    NoScrollSpinBox *spin = makeMeasurementSpinBox(box);
    spin->setObjectName(QString::fromLatin1(name));
    return spin;
}

} // namespace

QuickEntryWidget::QuickEntryWidget(DriverDatabase *driverDatabase, QWidget *parent)
    : QWidget(parent), database(driverDatabase)
{
    // The snapshot has to come after setupUi, once every input exists. Because it is taken with
    // the default values, a newly opened form reports no unsaved entry.
    setupUi();
    handedInputs = formInputsText(this);
}

QuickEntryWidget::~QuickEntryWidget() = default;

void QuickEntryWidget::setupUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Only the scroll area sits in the widget's own layout. Every section goes into content, which
    // is handed to the scroll area once filled. clearForm later finds this area again as the
    // widget's direct child.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(10);
    layout->setContentsMargins(16, 16, 16, 16);
    addHeading(layout);
    layout->addWidget(buildIdentificationGroup());
    layout->addWidget(buildSetupGroup());
    layout->addWidget(buildCoilGroup());
    layout->addWidget(buildResistanceGroup());
    layout->addWidget(buildFreeAirGroup());
    layout->addWidget(buildAddedMassGroup());
    layout->addWidget(buildDimensionsGroup());
    layout->addWidget(buildNotesGroup());
    layout->addLayout(buildButtonRow());

    // The status line sits between the buttons and the results, so a validation message appears
    // right under Calculate.
    statusLabel = new QLabel;
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setWordWrap(true);
    layout->addWidget(statusLabel);

    // The results stay hidden until onCalculate succeeds, and clearForm hides them again.
    resultsGroup = buildResultsGroup();
    resultsGroup->hide();
    layout->addWidget(resultsGroup);
    layout->addStretch();

    scroll->setWidget(content);

    // connectInputs must run after every builder, because it wires together boxes from the setup,
    // resistance, free-air and dimensions groups.
    connectInputs();
    // A message speaks of the input it was given; the next edit takes it away.
    onAnyEdit(content, statusLabel, [this] { statusLabel->clear(); });
}

void QuickEntryWidget::addHeading(QVBoxLayout *layout)
{
    auto *title = new QLabel(QStringLiteral("Quick Measurement – Thiele/Small Parameters"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    layout->addWidget(title);

    auto *intro = new QLabel(
        QStringLiteral("Enter all values. Voltage hints appear as you type. Click <b>Calculate &amp; Continue to "
                       "Entry</b> to compute the parameters and review them in the datasheet form, then click "
                       "<b>Save to Database</b> there."));
    intro->setWordWrap(true);
    setThemedStyle(intro, "color:%note%; margin-bottom:4px;");
    layout->addWidget(intro);
}

QGroupBox *QuickEntryWidget::buildIdentificationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout *form = makeGroupForm(group);
    makeEdit = new QLineEdit;
    makeEdit->setObjectName(QStringLiteral("makeEdit"));
    modelEdit = new QLineEdit;
    modelEdit->setObjectName(QStringLiteral("modelEdit"));
    dateEdit = makeDateEdit();
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    measuredByEdit = new QLineEdit;
    measuredByEdit->setObjectName(QStringLiteral("measuredByEdit"));
    addFormRow(form, QStringLiteral("Manufacturer / Make:"), makeEdit);
    addFormRow(form, QStringLiteral("Model:"), modelEdit);
    addFormRow(form, QStringLiteral("Date measured:"), dateEdit);
    addFormRow(form, QStringLiteral("Measured by:"), measuredByEdit);
    return group;
}

// The series resistor, the applied voltage and the meter's voltage format.
QGroupBox *QuickEntryWidget::buildSetupGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Measurement Setup  (set once — do not change during measurements)"));
    QFormLayout *form = makeGroupForm(group);
    rSeriesSpin = namedBox(MeasurementBox::RSeries, "rSeriesSpin");
    vMeasSpin = namedBox(MeasurementBox::VMeas, "vMeasSpin");
    addFormRow(form, QStringLiteral("Series resistor R_s:"), rSeriesSpin);
    addFormRow(form, QStringLiteral("Applied voltage V:"), vMeasSpin);
    auto *formatBox = new QVBoxLayout;
    auto *formatCaption = new QLabel(QStringLiteral("Voltage format on your instrument:"));
    setThemedStyle(formatCaption, "color:%strong%; font-weight:bold;");
    formatBox->addWidget(formatCaption);
    rmsRadio = new QRadioButton(QStringLiteral("RMS  (true-RMS meter / oscilloscope rms mode)"));
    rmsRadio->setObjectName(QStringLiteral("rmsRadio"));
    ppRadio = new QRadioButton(QStringLiteral("Peak-to-peak  (oscilloscope Vpp mode)"));
    ppRadio->setObjectName(QStringLiteral("ppRadio"));
    setThemedStyle(rmsRadio, formatRadioStyle);
    setThemedStyle(ppRadio, formatRadioStyle);
    // RMS is the default format, matching voltageMode 0 in MeasurementReadings and the state
    // clearForm restores.
    rmsRadio->setChecked(true);
    groupExclusively(this, {rmsRadio, ppRadio});
    formatBox->addWidget(rmsRadio);
    formatBox->addWidget(ppRadio);
    form->addRow(formatBox);
    return group;
}

QGroupBox *QuickEntryWidget::buildCoilGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto *coilLayout = new QVBoxLayout(group);
    coilLayout->setSpacing(6);
    svcRadio = new QRadioButton(QStringLiteral("SVC – Single Voice Coil"));
    svcRadio->setObjectName(QStringLiteral("svcRadio"));
    dvcRadio = new QRadioButton(QStringLiteral("DVC – Dual Voice Coil"));
    dvcRadio->setObjectName(QStringLiteral("dvcRadio"));
    svcRadio->setChecked(true);
    // The coil pair and the wiring pair below get separate exclusive groups, like the format pair,
    // so a choice in one pair never unchecks a radio in another.
    groupExclusively(this, {svcRadio, dvcRadio});
    wiringPanel = new QWidget;
    wiringPanel->setObjectName(QStringLiteral("wiringPanel"));
    auto *wiringLayout = new QHBoxLayout(wiringPanel);
    wiringLayout->setContentsMargins(18, 0, 0, 0);
    wiringLayout->setSpacing(8);
    seriesRadio = new QRadioButton(QStringLiteral("Series wiring  (Reff = 2·Rₑ)"));
    seriesRadio->setObjectName(QStringLiteral("seriesRadio"));
    parallelRadio = new QRadioButton(QStringLiteral("Parallel wiring  (Reff = Rₑ/2)"));
    parallelRadio->setObjectName(QStringLiteral("parallelRadio"));
    seriesRadio->setChecked(true);
    groupExclusively(this, {seriesRadio, parallelRadio});
    wiringLayout->addWidget(seriesRadio);
    wiringLayout->addWidget(parallelRadio);
    wiringLayout->addStretch();
    for (QRadioButton *radio : {svcRadio, dvcRadio, seriesRadio, parallelRadio})
        setThemedStyle(radio, coilRadioStyle);
    coilLayout->addWidget(svcRadio);
    coilLayout->addWidget(dvcRadio);
    coilLayout->addWidget(wiringPanel);
    // Hidden to match the SVC default. From connectInputs on, dvcRadio's toggled signal drives its
    // visibility.
    wiringPanel->hide();
    return group;
}

// Step 1: the DC resistance.
QGroupBox *QuickEntryWidget::buildResistanceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Step 1 – DC Resistance"));
    QFormLayout *form = makeGroupForm(group, -1);
    reSpin = namedBox(MeasurementBox::Re, "reSpin");
    addFormRow(form, QStringLiteral("Rₑ – voice coil DC resistance:"), reSpin);
    addNoteRow(form, QStringLiteral("4-wire ohmmeter, range 0–20 Ω, accuracy ±0.1 Ω or better."));
    return group;
}

// Step 2: resonance, the voltage at the peak and the side frequencies.
QGroupBox *QuickEntryWidget::buildFreeAirGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Step 2 – Free-Air Impedance Curve"));
    QFormLayout *form = makeGroupForm(group);
    fsSpin = namedBox(MeasurementBox::Fs, "fsSpin");
    vPeakSpin = namedBox(MeasurementBox::VPeak, "vPeakSpin");
    f1Spin = namedBox(MeasurementBox::F1, "f1Spin");
    f2Spin = namedBox(MeasurementBox::F2, "f2Spin");
    zmaxHintLabel = makeHintLabel();
    zmaxHintLabel->setObjectName(QStringLiteral("zmaxHintLabel"));
    f12TargetHintLabel = makeHintLabel();
    f12TargetHintLabel->setObjectName(QStringLiteral("f12TargetHintLabel"));
    addFormRow(form, QStringLiteral("fₛ  – free-air resonance:"), fsSpin);
    addFormRow(form, QStringLiteral("V at peak (voltage across driver at fₛ):"), vPeakSpin);
    form->addRow(zmaxHintLabel);
    form->addRow(f12TargetHintLabel);
    addFormRow(form, QStringLiteral("f₁  – lower side frequency (Z = Z₁):"), f1Spin);
    addFormRow(form, QStringLiteral("f₂  – upper side frequency (Z = Z₂):"), f2Spin);
    addNoteRow(form, QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax).  Verify: √(f₁·f₂) ≈ fₛ."));
    return group;
}

// Step 3: the added mass and the resonance with it.
QGroupBox *QuickEntryWidget::buildAddedMassGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Step 3 – Delta Mass (Δm)"));
    QFormLayout *form = makeGroupForm(group);
    deltaMSpin = namedBox(MeasurementBox::DeltaM, "deltaMSpin");
    foSpin = namedBox(MeasurementBox::Fo, "foSpin");
    addFormRow(form, QStringLiteral("Δm  – added mass (plasticine):"), deltaMSpin);
    addFormRow(form, QStringLiteral("f₀  – resonance with mass:"), foSpin);
    addNoteRow(form, QStringLiteral("Add ~70 % of expected mms to cone centre. f₀ must be < fₛ."));
    return group;
}

// Step 4: the piston diameter, the impedance minimum and f₃.
QGroupBox *QuickEntryWidget::buildDimensionsGroup()
{
    // A doubled ampersand shows one instead of a shortcut mark.
    auto *group = new QGroupBox(QStringLiteral("Step 4 – Physical Dimensions && f₃"));
    QFormLayout *form = makeGroupForm(group);
    ddSpin = namedBox(MeasurementBox::Dd, "ddSpin");
    vZminSpin = namedBox(MeasurementBox::VZmin, "vZminSpin");
    f3Spin = namedBox(MeasurementBox::F3, "f3Spin");
    zminHintLabel = makeHintLabel();
    zminHintLabel->setObjectName(QStringLiteral("zminHintLabel"));
    f3TargetHintLabel = makeHintLabel();
    f3TargetHintLabel->setObjectName(QStringLiteral("f3TargetHintLabel"));
    addFormRow(form, QStringLiteral("Dᵈ  – piston diameter (mid-surround):"), ddSpin);
    addFormRow(form, QStringLiteral("V at Zmin – voltage at impedance minimum:"), vZminSpin);
    form->addRow(zminHintLabel);
    form->addRow(f3TargetHintLabel);
    addFormRow(form, QStringLiteral("f₃  – frequency at Zmin + 3 dB:"), f3Spin);
    addNoteRow(form, QStringLiteral("Enter the voltage measured at the impedance minimum above fₛ.\n"
                                    "Zmin and target voltage for f₃ are calculated automatically."));
    return group;
}

QGroupBox *QuickEntryWidget::buildNotesGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Measurement Notes"));
    auto *notesLayout = new QVBoxLayout(group);
    notesEdit = makeNotesEdit(QStringLiteral("Setup details, driver condition, temperature, equipment used…"), 80);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));
    notesLayout->addWidget(notesEdit);
    return group;
}

QHBoxLayout *QuickEntryWidget::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    auto *calculateButton = new QPushButton(QStringLiteral("  Calculate && Continue to Entry  "));
    calculateButton->setObjectName(QStringLiteral("calculateButton"));
    setThemedStyle(calculateButton, "QPushButton{background:%amber%;color:%onFill%;border-radius:4px;"
                                    "padding:8px 24px;font-weight:bold;}");
    auto *clearButton = new QPushButton(QStringLiteral("Clear"));
    clearButton->setObjectName(QStringLiteral("clearButton"));
    setThemedStyle(clearButton, "QPushButton{background:%border%;color:%text%;border-radius:4px;padding:8px 16px;}");
    row->addWidget(calculateButton);
    row->addWidget(clearButton);
    row->addStretch();
    // Calculate runs the full check and hand-off. Clear resets every input, including the setup
    // values and the format.
    connect(calculateButton, &QPushButton::clicked, this, &QuickEntryWidget::onCalculate);
    connect(clearButton, &QPushButton::clicked, this, &QuickEntryWidget::clearForm);
    return row;
}

// The target voltages follow every reading they are computed from; the coil choice shows the
// wiring panel.
void QuickEntryWidget::connectInputs()
{
    // Each reading a target depends on is connected to the slot that uses it. V, Rs and the format
    // feed both hints, Rₑ and V at peak feed only the side-frequency hint, and V at Zmin feeds
    // only the f₃ hint. The frequency boxes are not connected because no hint reads them. Only
    // ppRadio is watched, since checking either radio of the exclusive pair toggles it too.
    connect(vMeasSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vMeasSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(rSeriesSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(rSeriesSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
    connect(ppRadio, &QRadioButton::toggled, this, &QuickEntryWidget::updateFreeAirHints);
    connect(ppRadio, &QRadioButton::toggled, this, &QuickEntryWidget::updatePhysicalHints);
    // toggled carries the new checked state, which is used directly as the panel's visibility.
    connect(dvcRadio, &QRadioButton::toggled, wiringPanel, &QWidget::setVisible);
    connect(reSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vPeakSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updateFreeAirHints);
    connect(vZminSpin, &QDoubleSpinBox::valueChanged, this, &QuickEntryWidget::updatePhysicalHints);
}

QGroupBox *QuickEntryWidget::buildResultsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Calculated Thiele/Small Parameters"));
    group->setObjectName(QStringLiteral("resultsGroup"));
    auto *grid = new QGridLayout(group);
    grid->setSpacing(4);
    grid->setColumnStretch(1, 2);
    const QString headerStyle = QStringLiteral("color:%aside%;font-size:8pt;");
    addParameterHeader(grid, 0, QStringLiteral("Sym"), headerStyle);
    addParameterHeader(grid, 1, QStringLiteral("Parameter"), headerStyle);
    addParameterHeader(grid, 2, QStringLiteral("Value"), headerStyle);
    addParameterHeader(grid, 3, QStringLiteral("Unit"), headerStyle);
    const ParameterRowLook look = parameterRowLook();
    // Each entry pairs the member that receives the value label, its object name, and the
    // DriverRecord field whose quantity description supplies the symbol, caption and unit. The
    // table order is the display order. Writing each label through the stored member pointer is
    // what lets showResults fill it later.
    int row = 1;
    using R = DriverRecord;
    const struct {
        QLabel **value;
        const char *name;
        double R::*quantity;
    } rows[] = {
        {&reValue, "reValue", &R::Re},    {&fsValue, "fsValue", &R::fs},    {&qmsValue, "qmsValue", &R::Qms},
        {&qesValue, "qesValue", &R::Qes}, {&qtsValue, "qtsValue", &R::Qts}, {&mmsValue, "mmsValue", &R::mms},
        {&cmsValue, "cmsValue", &R::Cms}, {&rmsValue, "rmsValue", &R::Rms}, {&blValue, "blValue", &R::BL},
        {&sdValue, "sdValue", &R::Sd},    {&vasValue, "vasValue", &R::Vas}, {&leValue, "leValue", &R::Le},
    };
    for (const auto &r : rows) {
        const DriverQuantity &q = driverQuantity(r.quantity);
        QLabel *value = addParameterRow(grid, row, quantitySymbol(q), quantityCaption(q, DriverCaptionStyle::Results),
                                        quantityUnitCaption(q, DriverCaptionStyle::Results), look);
        value->setObjectName(QString::fromLatin1(r.name));
        *r.value = value;
    }

    // The resonance check takes the row after the parameters. Its value label spans the value and
    // unit columns and is set to rich text, so HTML in its text is rendered rather than shown
    // literally.
    grid->addWidget(new QLabel(QStringLiteral("<b>√(f₁·f₂)</b>")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Resonance verify")), row, 1);
    verifyLabel = new QLabel(dashText());
    verifyLabel->setObjectName(QStringLiteral("verifyLabel"));
    verifyLabel->setTextFormat(Qt::RichText);
    grid->addWidget(verifyLabel, row, 2, 1, 2);
    return group;
}

void QuickEntryWidget::updateFreeAirHints()
{
    // Example with V = 1, Rs = 50 Ω, Rₑ = 6 Ω and 0.519 V at the peak: Zmax ≈ 53.95 Ω, Z₁ = Z₂ =
    // √(6 · 53.95) ≈ 17.99 Ω, and the target is about 17.99 / 67.99 ≈ 0.265 V. With V at peak
    // equal to 0, or at or above V, t.ok is false and both hints hide.
    const SideFrequencyTarget t =
        sideFrequencyTarget(vMeasSpin->value(), rSeriesSpin->value(), reSpin->value(), vPeakSpin->value());
    const QString unit = voltageUnit(ppRadio->isChecked() ? 1 : 0);

    if (t.ok) {
        zmaxHintLabel->setText(
            QStringLiteral("Zmax = Rₛ · Vpeak / (V − Vpeak) = <b>%1 Ω</b>  →  Z₁ = Z₂ = √(Rₑ · Zmax) = <b>%2 Ω</b>")
                .arg(formatFixed(t.zmax, 2), formatFixed(t.z12, 3)));
        zmaxHintLabel->show();
        // The target line carries a %target% colour token, so it goes through setThemedText. The
        // Zmax line has no token and is set directly.
        setThemedText(
            f12TargetHintLabel,
            QStringLiteral("&#128269; <b>Target voltage at f₁ and f₂:</b>  "
                           "<span style='font-size:11pt;color:%target%;'>%1 %2</span>  — sweep either side of "
                           "the resonance peak and mark the two frequencies where your meter reads this value.")
                .arg(formatFixed(t.voltage, 4), unit));
        f12TargetHintLabel->show();
    } else {
        zmaxHintLabel->hide();
        f12TargetHintLabel->hide();
    }
}

void QuickEntryWidget::updatePhysicalHints()
{
    // Example with V = 1, Rs = 50 Ω and 0.115 V at Zmin: Zmin = 5.75 / 0.885 ≈ 6.497 Ω, Zf3 = √2 ·
    // 6.497 ≈ 9.188 Ω, and the target is about 9.188 / 59.188 ≈ 0.155 V.
    const F3Target t = f3Target(vMeasSpin->value(), rSeriesSpin->value(), vZminSpin->value());
    const QString unit = voltageUnit(ppRadio->isChecked() ? 1 : 0);

    // Setting a suffix rewrites the box's text; only a change of format may do that, never
    // a keystroke in the box itself.
    const QString suffix = QLatin1Char(' ') + unit;
    if (vZminSpin->suffix() != suffix)
        vZminSpin->setSuffix(suffix);

    if (t.ok) {
        zminHintLabel->setText(
            QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>%1 Ω</b>").arg(formatFixed(t.zmin, 3)));
        zminHintLabel->show();
        setThemedText(
            f3TargetHintLabel,
            QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  "
                           "<span style='font-size:11pt;color:%target%;'>%1 %2</span>  — Z_f₃ = √2 × %3 = %4 Ω.  "
                           "Scan above the resonance peak until you first reach this voltage.")
                .arg(formatFixed(t.voltage, 4), unit, formatFixed(t.zmin, 3), formatFixed(t.zf3, 3)));
        f3TargetHintLabel->show();
    } else {
        zminHintLabel->hide();
        f3TargetHintLabel->hide();
    }
}

MeasurementReadings QuickEntryWidget::readings() const
{
    // All texts are trimmed except the notes, which go through as typed. The voltage format and
    // the wiring are encoded as 0 or 1 from the pp and parallel radios, and the wiring is read
    // even when SVC is chosen.
    MeasurementReadings in;
    in.make = makeEdit->text().trimmed();
    in.model = modelEdit->text().trimmed();
    in.measuredBy = measuredByEdit->text().trimmed();
    in.notes = notesEdit->toPlainText();
    in.dateMeasured = dateEdit->date();
    in.vApplied = vMeasSpin->value();
    in.rSeries = rSeriesSpin->value();
    in.voltageMode = ppRadio->isChecked() ? 1 : 0;
    in.re = reSpin->value();
    in.fs = fsSpin->value();
    in.vPeak = vPeakSpin->value();
    in.f1 = f1Spin->value();
    in.f2 = f2Spin->value();
    in.deltaMGrams = deltaMSpin->value();
    in.fo = foSpin->value();
    in.ddMm = ddSpin->value();
    in.vZmin = vZminSpin->value();
    in.f3 = f3Spin->value();
    in.dvc = dvcRadio->isChecked();
    in.dvcWiring = parallelRadio->isChecked() ? 1 : 0;
    return in;
}

void QuickEntryWidget::onCalculate()
{
    statusLabel->clear();
    DriverRecord r = measuredDriver(readings());
    // measuredDriver leaves both origin masks at 0. This line marks the values that compute
    // derived as computed, for the datasheet form.
    r.field_origins = derivedFieldBits;
    const QString problem = measurementProblem(r);
    // A failed check returns before showResults and before the snapshot, so the results grid and
    // handedInputs stay as they were.
    if (!problem.isEmpty()) {
        // The same label serves both outcomes, so its style switches between the error and pass
        // tokens each time.
        setThemedStyle(statusLabel, "color:%error%;");
        statusLabel->setText(QStringLiteral("Validation error: ") + problem);
        return;
    }
    showResults(r);
    setThemedStyle(statusLabel, "color:%pass%;");
    statusLabel->setText(QStringLiteral("Calculated — opening entry form for review."));
    // The readings go on in the record: the datasheet form holds the driver from here.
    handedInputs = formInputsText(this);
    // Emitting last means a slot connected to recordCalculated already sees hasUnsavedEntry return
    // false for these readings.
    emit recordCalculated(r);
}

bool QuickEntryWidget::hasUnsavedEntry() const
{
    // The comparison is by text, so readings that are typed and then set back to the snapshot
    // values count as unchanged.
    return formInputsText(this) != handedInputs;
}

void QuickEntryWidget::showResults(const DriverRecord &record)
{
    // The labels built in buildResultsGroup go to showResultValues together with the record. The
    // verify label comes last, after the twelve parameter values.
    showResultValues({reValue, fsValue, qmsValue, qesValue, qtsValue, mmsValue, cmsValue, rmsValue, blValue, sdValue,
                      vasValue, leValue, verifyLabel},
                     record);
    resultsGroup->show();
}

void QuickEntryWidget::clearForm()
{
    makeEdit->clear();
    modelEdit->clear();
    measuredByEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    notesEdit->clear();

    // The setup returns to the MeasurementReadings defaults: 1 V through 50 Ω, measured as RMS.
    vMeasSpin->setValue(1);
    rSeriesSpin->setValue(50);
    rmsRadio->setChecked(true);

    for (NoScrollSpinBox *box :
         {reSpin, fsSpin, vPeakSpin, f1Spin, f2Spin, deltaMSpin, foSpin, ddSpin, vZminSpin, f3Spin})
        box->setValue(0);

    resultsGroup->hide();
    statusLabel->clear();

    // Setting a box that already holds 0 emits no valueChanged, so the hints are hidden here
    // explicitly rather than left to the hint slots.
    zmaxHintLabel->hide();
    f12TargetHintLabel->hide();
    zminHintLabel->hide();
    f3TargetHintLabel->hide();

    svcRadio->setChecked(true);
    seriesRadio->setChecked(true);

    // Each visit starts at the top of the form.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
    // The snapshot is taken after every reset, so a cleared form counts as having no unsaved
    // entry.
    handedInputs = formInputsText(this);
}
