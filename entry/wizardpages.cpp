// The three measurement pages of the wizard: free-air sweep, added mass, and the
// piston diameter with the readings above resonance.
#include "entry/tswizard.h"

#include "core/numeric.h"
#include "entry/formhelpers.h"
#include "entry/measurementmath.h"
#include "entry/wizardhelpers.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cmath>

using WizardUi::makeForm;
using WizardUi::makeInfoLabel;
using WizardUi::makeResultLabel;

// ---- FreeAirPage -------------------------------------------------------------

FreeAirPage::FreeAirPage(QWidget *parent) : MeasurementPage(parent)
{
    setTitle(QStringLiteral("Step 3 – Free-Air Impedance Curve"));
    setSubTitle(QStringLiteral("Run your sweep and read fₛ, Zmax, then locate f₁ and f₂ using the target voltage."));

    // These four fields are read back by name later: AddedMassPage compares fo against "fs", and
    // ResultsPage reads "fs", "Vpeak", "f1" and "f2".
    fsSpin = measurementField(MeasurementBox::Fs, "fsSpin");
    vPeakSpin = measurementField(MeasurementBox::VPeak, "vPeakSpin");
    f1Spin = measurementField(MeasurementBox::F1, "f1Spin");
    f2Spin = measurementField(MeasurementBox::F2, "f2Spin");

    // Both read-outs start as a dash until updateLiveCalc has something to show.
    liveZLabel = makeResultLabel();
    liveVerifyLabel = makeResultLabel();
    targetHintLabel = makeHintLabel();
    liveZLabel->setObjectName(QStringLiteral("liveZLabel"));
    liveVerifyLabel->setObjectName(QStringLiteral("liveVerifyLabel"));
    targetHintLabel->setObjectName(QStringLiteral("targetHintLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(makeInfoLabel(
        QStringLiteral("Use a sweep with ≥ 1/24 oct. resolution and keep the voltage configured in Step 2. "
                       "Sweep the full range, find the resonance peak and read fₛ and Zmax.<br>"
                       "f₁ and f₂ are the two frequencies either side of the peak where the impedance equals "
                       "Z₁ = Z₂ = √(Rₑ · Zmax); find them with the target voltage shown below.")));

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    auto *diagram = new ImpedanceDiagram;
    // A fixed vertical policy holds the diagram at its sizeHint height, while its width still
    // grows with the row.
    diagram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The stretch factors 3 and 2 give the diagram three fifths of the row's extra width and the
    // readings two fifths.
    row->addWidget(diagram, 3);

    auto *readings = new QWidget;
    auto *form = makeForm(6);
    form->setContentsMargins(0, 0, 0, 0);
    readings->setLayout(form);
    form->addRow(QStringLiteral("fₛ  – resonance:"), fsSpin);
    form->addRow(QStringLiteral("V at peak (driver voltage at fₛ):"), vPeakSpin);

    auto *liveGroup = new QGroupBox(QStringLiteral("Live calculation"));
    setThemedStyle(liveGroup, "QGroupBox{font-weight:bold;font-size:9pt;border:1px solid %groupLine%;border-radius:4px;"
                              "margin-top:14px;padding:8px 6px 4px 6px;}"
                              "QGroupBox::title{subcontrol-origin:margin;left:8px;padding:0 4px;color:%accent%;}");
    auto *liveForm = new QFormLayout;
    liveForm->setSpacing(3);
    liveForm->setContentsMargins(4, 2, 4, 2);
    // The read-outs are too long to share a line with their captions in this column.
    liveForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    liveGroup->setLayout(liveForm);
    liveForm->addRow(QStringLiteral("Z₁ = Z₂ = √(Rₑ·Zmax):"), liveZLabel);
    liveForm->addRow(QStringLiteral("√(f₁·f₂) verify:"), liveVerifyLabel);
    // The live group sits between the peak readings and f₁/f₂ because its Z₁ = Z₂ value is what
    // the user needs in order to find those two frequencies.
    form->addRow(liveGroup);

    form->addRow(QStringLiteral("f₁  – lower side:"), f1Spin);
    form->addRow(QStringLiteral("f₂  – upper side:"), f2Spin);
    row->addWidget(readings, 2);
    layout->addLayout(row);

    layout->addWidget(targetHintLabel);
    layout->addStretch();

    // Only this page's four boxes trigger a recalculation. Values from earlier pages (Rₑ, V, R_s,
    // format) are read fresh from the fields on each call, so a change there shows after the next
    // edit here.
    connect(fsSpin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
    connect(vPeakSpin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
    connect(f1Spin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
    connect(f2Spin, &QDoubleSpinBox::valueChanged, this, &FreeAirPage::updateLiveCalc);
}

FreeAirPage::~FreeAirPage() = default;

void FreeAirPage::updateLiveCalc()
{
    // These field names must match the names registered by the earlier pages' boxes and by the
    // hidden voltage-mode box.
    const double re = field(QStringLiteral("Re")).toDouble();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rSeries = field(QStringLiteral("rs")).toDouble();
    // The mode field holds a double, 0 or 1; it is turned into an integer before it picks the unit
    // text shown after the target voltage.
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toInt());
    const double vPeak = vPeakSpin->value();
    const double f1 = f1Spin->value();
    const double f2 = f2Spin->value();
    const double fs = fsSpin->value();

    // Zmax comes from the series-resistor divider and Z₁ = Z₂ from the formula in the caption; for
    // example, Rₑ 6 Ω and Zmax 54 Ω give √(6·54) = 18 Ω.
    const SideFrequencyTarget t = sideFrequencyTarget(vApplied, rSeries, re, vPeak);
    if (t.ok) {
        liveZLabel->setText(QStringLiteral("Zmax = <b>%1 Ω</b>  →  Z₁=Z₂ = <b>%2 Ω</b>")
                                .arg(formatFixed(t.zmax, 2), formatFixed(t.z12, 3)));
        // arg() replaces only %1 and %2, so the %target% token survives for setThemedText to turn
        // into a colour.
        setThemedText(targetHintLabel,
                      QStringLiteral("&#128269; <b>Target voltage to find f₁ and f₂:</b>  "
                                     "<span style='font-size:12pt;color:%target%;'>%1 %2</span><br>"
                                     "Sweep either side of the resonance peak — mark the two frequencies where your "
                                     "voltmeter reads this value. These are f₁ (below fₛ) and f₂ (above fₛ).")
                          .arg(formatFixed(t.voltage, 4), unit));
        targetHintLabel->show();
    } else {
        liveZLabel->setText(dashText());
        targetHintLabel->hide();
    }

    // The check needs both side frequencies; until both are above zero, the verify label keeps
    // whatever it last showed.
    if (f1 > 0 && f2 > 0) {
        // The geometric mean of the side frequencies should land on fₛ; for example, f₁ 20 Hz and
        // f₂ 45 Hz give √900 = 30 Hz.
        const double fVerify = std::sqrt(f1 * f2);
        const double deviation = resonanceDeviationPercent(fVerify, fs);
        // A deviation within ±5 % is shown in the pass colour and anything larger in the caution
        // colour. The multi-argument arg() does all its substitutions in one pass, so the inserted
        // %pass% or %caution% is not scanned again and is left for setThemedText.
        const QString color = std::fabs(deviation) < 5.0 ? QStringLiteral("%pass%") : QStringLiteral("%caution%");
        setThemedText(liveVerifyLabel,
                      QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 %)</span>")
                          .arg(color, formatFixed(fVerify, 2), deviation >= 0 ? QStringLiteral("+") : QString(),
                               formatFixed(deviation, 1)));
    }
}

bool FreeAirPage::validatePage()
{
    const double re = field(QStringLiteral("Re")).toDouble();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rSeries = field(QStringLiteral("rs")).toDouble();
    const double fs = fsSpin->value();
    const double vPeak = vPeakSpin->value();
    const double f1 = f1Spin->value();
    const double f2 = f2Spin->value();

    QString message;
    // The driver's voltage must lie strictly between 0 and the applied voltage, because the series
    // resistor takes the rest. With R_s 150 Ω, V 2.0 and a peak of 0.5, the divider gives Zmax =
    // 150·0.5/1.5 = 50 Ω.
    if (vPeak <= 0 || vApplied - vPeak <= 0) {
        message = QStringLiteral("V at peak must be greater than 0 and less than the applied voltage V.");
    } else {
        const double zmax = impedanceFromVoltage(vApplied, rSeries, vPeak);
        // Zmax must be above Rₑ for the resonance peak to exist; Z₁ = Z₂ = √(Rₑ·Zmax) then lies
        // between them.
        if (zmax <= re)
            message = QStringLiteral("Calculated Zmax (") + QString::number(zmax, 'f', 2) +
                      QStringLiteral(" Ω) must be greater than Rₑ (") + QString::number(re, 'f', 3) +
                      QStringLiteral(" Ω).\nCheck your peak voltage entry.");
        else if (f1 <= 0 || f2 <= 0 || f2 <= f1)
            message = QStringLiteral("f₁ must be less than f₂, both > 0.");
        else if (f1 >= fs || f2 <= fs)
            message = QStringLiteral("fₛ must lie between f₁ and f₂.");
    }
    // The checks run in order and only the first failure is reported; an empty message lets the
    // wizard advance.
    if (message.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("Input error"), message, QMessageBox::Ok);
    return false;
}

// ---- AddedMassPage -----------------------------------------------------------

AddedMassPage::AddedMassPage(QWidget *parent) : MeasurementPage(parent)
{
    setTitle(QStringLiteral("Step 4 – Added Mass  (Δm)"));
    setSubTitle(QStringLiteral("Attach mass to the cone, re-sweep at the same voltage, find the new resonance."));

    deltaMSpin = measurementField(MeasurementBox::DeltaM, "deltaMSpin");
    foSpin = measurementField(MeasurementBox::Fo, "foSpin");

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInfoLabel(
        QStringLiteral("Weigh a piece of plasticine of ≈ 70 % of expected mms and attach it to the centre of the "
                       "cone or dust cap, not the surround. Do not use magnets: they disturb the motor. Make sure "
                       "the mass is fully stuck, with no part vibrating freely.<br>"
                       "Keep the measurement voltage identical to Step 2, sweep again and find the new, lower "
                       "resonance peak: f₀ lies below fₛ.")));
    auto *form = makeForm(8);
    form->addRow(QStringLiteral("Δm  – added mass:"), deltaMSpin);
    form->addRow(QStringLiteral("f₀  – shifted resonance:"), foSpin);
    layout->addLayout(form);
    layout->addStretch();
}

AddedMassPage::~AddedMassPage() = default;

bool AddedMassPage::validatePage()
{
    // The "fs" field was written on FreeAirPage. An fo equal to fs is rejected as well, because
    // only a strictly lower value passes.
    if (foSpin->value() < field(QStringLiteral("fs")).toDouble())
        return true;
    QMessageBox::warning(this, QStringLiteral("Input error"),
                         QStringLiteral("f₀ must be lower than fₛ — the added mass shifts resonance downward."),
                         QMessageBox::Ok);
    return false;
}

// ---- PhysicalPage ------------------------------------------------------------

PhysicalPage::PhysicalPage(QWidget *parent) : MeasurementPage(parent)
{
    setTitle(QStringLiteral("Step 5 – Physical Dimensions & f₃"));
    setSubTitle(QStringLiteral("Measure the piston diameter and enter the voltage at Zmin from the original sweep."));

    // The V at Zmin box is registered under the field name "Zmin", which ResultsPage reads as a
    // voltage.
    ddSpin = measurementField(MeasurementBox::Dd, "ddSpin");
    vZminSpin = measurementField(MeasurementBox::VZmin, "vZminSpin");
    f3Spin = measurementField(MeasurementBox::F3, "f3Spin");

    zminHintLabel = makeHintLabel();
    f3TargetHintLabel = makeHintLabel();
    zminHintLabel->setObjectName(QStringLiteral("zminHintLabel"));
    f3TargetHintLabel->setObjectName(QStringLiteral("f3TargetHintLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(
        makeInfoLabel(QStringLiteral("<b>Piston diameter Dᵈ</b> — measure from mid-surround to mid-surround.")));
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>Zmin voltage and f₃</b><br>Both readings come from the first sweep, made without the "
                       "added mass. <b>V at Zmin</b> is the voltage at the impedance minimum above the resonance "
                       "peak (the lowest point on the high-frequency side); Zmin is computed from it. "
                       "<b>f₃</b> is the frequency where the impedance has risen 3 dB above Zmin "
                       "(Z_f₃ = √2 · Zmin); its target voltage is shown as soon as V at Zmin is entered.")));
    auto *form = makeForm(8);
    form->addRow(QStringLiteral("Dᵈ  – piston diameter:"), ddSpin);
    form->addRow(QStringLiteral("V at Zmin – voltage at impedance min:"), vZminSpin);
    layout->addLayout(form);
    layout->addWidget(zminHintLabel);
    layout->addWidget(f3TargetHintLabel);
    auto *f3Form = makeForm(8);
    f3Form->addRow(QStringLiteral("f₃  – freq. at Zmin + 3 dB:"), f3Spin);
    layout->addLayout(f3Form);
    layout->addStretch();

    // Only V at Zmin triggers the hints while the page is open; the applied voltage, R_s and
    // format come from earlier pages and are picked up by initializePage.
    connect(vZminSpin, &QDoubleSpinBox::valueChanged, this, &PhysicalPage::updateVoltageHints);
}

PhysicalPage::~PhysicalPage() = default;

void PhysicalPage::initializePage()
{
    // Refreshes the hints and the unit suffix on every entry, so changes made on Step 2 after this
    // page was first built are shown here.
    updateVoltageHints();
}

void PhysicalPage::updateVoltageHints()
{
    const double vZmin = vZminSpin->value();
    const double vApplied = field(QStringLiteral("vmeas")).toDouble();
    const double rSeries = field(QStringLiteral("rs")).toDouble();
    const QString unit = voltageUnit(field(QStringLiteral("voltageMode")).toInt());

    // Setting a suffix rewrites the box's text; only a change of format may do that, never
    // a keystroke in the box itself.
    const QString suffix = QStringLiteral(" ") + unit;
    if (vZminSpin->suffix() != suffix)
        vZminSpin->setSuffix(suffix);

    // The hints appear only when t.ok holds; otherwise both are hidden, so no target computed from
    // stale values remains.
    const F3Target t = f3Target(vApplied, rSeries, vZmin);
    if (t.ok) {
        // Same divider as Zmax on the free-air page; for example, R_s 150 Ω, V 2.0 and 0.1 at Zmin
        // give 150·0.1/1.9 ≈ 7.895 Ω.
        zminHintLabel->setText(
            QStringLiteral("Computed Zmin = Rₛ · V / (V_applied − V) = <b>%1 Ω</b>").arg(formatFixed(t.zmin, 3)));
        zminHintLabel->show();
        // Z_f₃ is √2 times Zmin; for example, Zmin 7 Ω gives about 9.899 Ω, a 3 dB rise in
        // impedance.
        setThemedText(f3TargetHintLabel,
                      QStringLiteral("&#128269; <b>Target voltage for f₃ (3 dB above Zmin):</b>  "
                                     "<span style='font-size:12pt;color:%target%;'>%1 %2</span><br>"
                                     "Z_f₃ = √2 × %3 = %4 Ω.  Scan above fₛ — mark where your voltmeter first reaches "
                                     "this value.")
                          .arg(formatFixed(t.voltage, 4), unit, formatFixed(t.zmin, 3), formatFixed(t.zf3, 3)));
        f3TargetHintLabel->show();
    } else {
        zminHintLabel->hide();
        f3TargetHintLabel->hide();
    }
}
