/*
 * Builds the measurement wizard, its first four pages and the small label and form helpers that
 * every page uses. TSWizard adds eight pages in step order and keeps a pointer to the results
 * page. Pages pass values to one another only through QWizard fields, registered under fixed names
 * and read back by those names on later pages. The wizard records a text snapshot of all inputs
 * when it is built and compares against it on cancel, so it asks before discarding only when
 * something has changed. When Finish is accepted, the wizard emits the results page's record.
 */
#include "entry/tswizard.h"

#include "core/numeric.h"
#include "entry/formhelpers.h"
#include "entry/wizardhelpers.h"
#include "theme/theme.h"
#include "ui/editwatch.h"
#include "ui/formwidgets.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using WizardUi::fieldName;
using WizardUi::makeForm;
using WizardUi::makeInfoLabel;

namespace WizardUi {

QLabel *makeInfoLabel(const QString &richText)
{
    auto *label = new QLabel(richText);
    label->setWordWrap(true);
    // Forcing rich text means the callers' <b>, <br> and entities such as &#9888; always render as
    // markup, instead of relying on Qt's guess about whether the string is HTML.
    label->setTextFormat(Qt::RichText);
    // The %name% tokens are theme colour names that setThemedStyle fills in, so the label follows
    // the active theme instead of using fixed colours.
    setThemedStyle(label, "QLabel { background:%panel%; border-left:4px solid %accent%; padding:8px 12px; "
                          "border-radius:3px; color:%text2%; }");
    return label;
}

QLabel *makeResultLabel()
{
    // The dash stays until a page has a computed value; FreeAirPage resets to this same dashText
    // when its target cannot be computed.
    auto *label = new QLabel(dashText());
    setThemedStyle(label, "font-weight:bold; color:%accent%; font-size:10pt;");
    return label;
}

QFormLayout *makeForm(int spacing)
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // DCResistancePage passes -1 to keep the style's spacing; the other pages pass explicit
    // values.
    if (spacing >= 0)
        form->setSpacing(spacing);
    return form;
}

QString fieldName(MeasurementBox box)
{
    // The returned name is the key that later pages pass to field(), such as "Re", "vmeas" or
    // "rs", so the two must match character for character.
    return QString::fromLatin1(measurementBoxSetup(box).wizardField);
}

} // namespace WizardUi

NoScrollSpinBox *MeasurementPage::measurementField(MeasurementBox box, const char *objectName)
{
    // The box gets its range and formatting from the shared measurement setup of that box, so
    // every form that uses the same box behaves the same way.
    NoScrollSpinBox *spin = makeMeasurementSpinBox(box);
    spin->setObjectName(QString::fromLatin1(objectName));
    // The property is named explicitly so field() returns the spin box's double value. Because the
    // name has no trailing '*', the field is not mandatory and Next stays enabled; range checks
    // are left to each page's validatePage.
    registerField(fieldName(box), spin, "value", SIGNAL(valueChanged(double)));
    return spin;
}

// ---- TSWizard ----------------------------------------------------------------

TSWizard::TSWizard(QWidget *parent) : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Orvane – T/S Parameter Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setMinimumSize(720, 620);

    // Pages must be added in step order. Later pages read fields registered here, such as Re and
    // vmeas, and those values only mean something once the earlier pages have been filled in.
    addPage(new IntroPage);
    addPage(new IdentityPage);
    addPage(new DCResistancePage);
    addPage(new MeasurementSetupPage);
    addPage(new FreeAirPage);
    addPage(new AddedMassPage);
    addPage(new PhysicalPage);
    // Kept so onAccepted can take the finished record without looking the page up.
    resultsPage = new ResultsPage;
    addPage(resultsPage);

    setButtonText(QWizard::FinishButton, QStringLiteral("Continue to Entry"));
    // accepted fires only after Finish has passed ResultsPage::validatePage, so the record is
    // complete, notes included, when onAccepted reads it.
    connect(this, &QDialog::accepted, this, &TSWizard::onAccepted);
    // The baseline must be taken after every page exists, so the pages' default values count as
    // unchanged; taken earlier, hasUnsavedEntry would report a change straight after opening.
    openedInputs = formInputsText(this);
}

TSWizard::~TSWizard() = default;

bool TSWizard::hasUnsavedEntry() const
{
    // This compares text, not edit history: typing "A" into the make box and then deleting it
    // returns false again.
    return formInputsText(this) != openedInputs;
}

void TSWizard::reject()
{
    // Returning without calling the base class keeps the dialog open when the user declines to
    // discard.
    if (hasUnsavedEntry() && !confirmDiscardEntries(this, 1))
        return;
    QWizard::reject();
}

void TSWizard::onAccepted()
{
    // The record is fetched only now, after the final page's validatePage has stored the notes in
    // it.
    const DriverRecord record = resultsPage->record();
    emit recordReady(record);
}

// ---- IntroPage ---------------------------------------------------------------

IntroPage::IntroPage(QWidget *parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Orvane – Thiele/Small Measurement Wizard"));
    setSubTitle(QStringLiteral("Delta-mass method  |  Series-resistor constant-voltage technique"));

    // Giving the layout this page as its parent installs it as the page's layout.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>Method overview</b><br>This wizard follows the delta-mass procedure. "
                       "The driver's impedance is measured through a series resistor (typically 50 Ω) placed "
                       "between the amplifier and the driver.<br>You will need a frequency-swept signal source, "
                       "a voltmeter or oscilloscope, and a small quantity of plasticine for the added-mass step.")));
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>&#9888;  Break-in the driver first</b><br>Drive it with a sine wave near 80 % of the "
                       "expected fₛ and raise the level slowly until the suspension reaches maximum displacement. "
                       "Run it like this for ~10 minutes, then let it cool to ambient temperature.")));
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>Mounting</b><br>Hold the driver <b>firmly in free air, vertically</b>. Do not seal pole "
                       "vents, do not rest it on a surface, and keep it away from walls.")));
    // The stretch keeps the three paragraphs at the top of a tall page.
    layout->addStretch();
}

IntroPage::~IntroPage() = default;

// ---- IdentityPage ------------------------------------------------------------

IdentityPage::IdentityPage(QWidget *parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Driver Identification"));
    setSubTitle(QStringLiteral("Enter the driver's identity information."));

    makeEdit = new QLineEdit;
    modelEdit = new QLineEdit;
    measuredByEdit = new QLineEdit;
    // Built by the shared helper so the date box looks the same as the other entry forms.
    dateEdit = makeDateEdit();
    // Object names let the boxes be found by name from outside the page.
    makeEdit->setObjectName(QStringLiteral("makeEdit"));
    modelEdit->setObjectName(QStringLiteral("modelEdit"));
    measuredByEdit->setObjectName(QStringLiteral("measuredByEdit"));
    dateEdit->setObjectName(QStringLiteral("dateEdit"));

    auto *form = makeForm(10);
    setLayout(form);
    form->addRow(QStringLiteral("Manufacturer / Make:"), makeEdit);
    form->addRow(QStringLiteral("Model:"), modelEdit);
    form->addRow(QStringLiteral("Date measured:"), dateEdit);
    form->addRow(QStringLiteral("Measured by:"), measuredByEdit);

    // The trailing '*' makes make and model mandatory: QWizard disables Next until both are
    // non-empty. The field is still stored as "make" without the asterisk, which is the name
    // ResultsPage reads.
    registerField(QStringLiteral("make*"), makeEdit);
    registerField(QStringLiteral("model*"), modelEdit);
    registerField(QStringLiteral("measuredBy"), measuredByEdit);
    // QWizard's default property for date-time edits is dateTime, so "date" is named here to make
    // field("dateMeasured") return a QDate for toDate().
    registerField(QStringLiteral("dateMeasured"), dateEdit, "date", SIGNAL(dateChanged(QDate)));
}

IdentityPage::~IdentityPage() = default;

// ---- DCResistancePage --------------------------------------------------------

DCResistancePage::DCResistancePage(QWidget *parent) : MeasurementPage(parent)
{
    setTitle(QStringLiteral("Step 1 – Voice Coil DC Resistance  (Rₑ)"));
    setSubTitle(QStringLiteral("Measure Rₑ with a 4-wire ohmmeter or quality multimeter before the sweep."));

    // Registers the box under its shared field name; FreeAirPage and ResultsPage read it back as
    // "Re".
    reSpin = measurementField(MeasurementBox::Re, "reSpin");

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // Copper's resistance rises about 0.39 % per kelvin: R20/R25 = 1/(1 + 0.00393·5) ≈ 0.981.
    layout->addWidget(makeInfoLabel(
        QStringLiteral("Use a low resistance range (0–20 Ω) with an accuracy better than ±0.1 Ω.<br>"
                       "With a 2-wire multimeter do not use the supplied test leads — their resistance is often "
                       "too high — and apply offset correction (short the leads and subtract that reading).<br>"
                       "A copper voice coil at 20 °C reads about 0.981 times its 25 °C value.")));
    auto *form = makeForm(-1);
    form->addRow(QStringLiteral("Rₑ  (DC resistance):"), reSpin);
    layout->addLayout(form);
    layout->addStretch();
}

DCResistancePage::~DCResistancePage() = default;

// ---- MeasurementSetupPage ----------------------------------------------------

MeasurementSetupPage::MeasurementSetupPage(QWidget *parent) : MeasurementPage(parent)
{
    setTitle(QStringLiteral("Step 2 – Measurement Setup"));
    setSubTitle(QStringLiteral("Set your test voltage and circuit — do not change these after measurements begin."));

    // The rs and vmeas fields registered here feed the target-voltage hints on FreeAirPage and
    // PhysicalPage.
    rSeriesSpin = measurementField(MeasurementBox::RSeries, "rSeriesSpin");
    vMeasSpin = measurementField(MeasurementBox::VMeas, "vMeasSpin");

    rmsRadio = new QRadioButton(QStringLiteral("RMS voltage  (e.g. true-RMS multimeter, RMS-capable oscilloscope)"));
    ppRadio = new QRadioButton(QStringLiteral("Peak-to-peak  (e.g. oscilloscope in Vpp mode)"));
    // RMS is the default, which matches the hidden mode box's starting value of 0.
    rmsRadio->setChecked(true);
    rmsRadio->setObjectName(QStringLiteral("rmsRadio"));
    ppRadio->setObjectName(QStringLiteral("ppRadio"));
    groupExclusively(this, {rmsRadio, ppRadio});

    // The radios have no numeric property to register, so a hidden spin box limited to 0..1
    // carries the chosen format as the field "voltageMode".
    voltageModeBox = new QDoubleSpinBox;
    voltageModeBox->setRange(0, 1);
    voltageModeBox->setValue(0);
    voltageModeBox->hide();
    voltageModeBox->setObjectName(QStringLiteral("voltageModeBox"));
    registerField(QStringLiteral("voltageMode"), voltageModeBox, "value", SIGNAL(valueChanged(double)));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>Series resistor (R_s)</b><br>Place a resistor in series between the amplifier and the "
                       "driver; a common choice is 150 Ω. Its value is used to calculate the target voltage at the "
                       "driver terminals for finding f₁, f₂ and f₃.")));
    layout->addWidget(makeInfoLabel(
        QStringLiteral("<b>Measurement voltage</b><br>Set the signal generator or amplifier to a fixed output "
                       "voltage; for a mid-woofer aim at ~1 V rms across the driver at resonance. "
                       "<b>Do not change this voltage between any of the measurement steps.</b>")));

    auto *circuitGroup = new QGroupBox(QStringLiteral("Test circuit configuration"));
    auto *form = makeForm(8);
    circuitGroup->setLayout(form);
    form->addRow(QStringLiteral("Series resistor R_s:"), rSeriesSpin);
    form->addRow(QStringLiteral("Applied voltage V:"), vMeasSpin);
    auto *formatLayout = new QVBoxLayout;
    formatLayout->setSpacing(4);
    formatLayout->addWidget(new QLabel(QStringLiteral("<b>Voltage format used on your instrument:</b>")));
    formatLayout->addWidget(rmsRadio);
    formatLayout->addWidget(ppRadio);
    form->addRow(formatLayout);
    // Adding the hidden box to the form parents it to the page, so the page owns it and QWizard
    // can find it as a field.
    form->addRow(voltageModeBox);
    layout->addWidget(circuitGroup);
    layout->addStretch();

    // toggled fires both when ppRadio is checked and when it is unchecked, so choosing RMS sets
    // the mode back to 0. This does not loop: setting an unchanged value emits no valueChanged,
    // and checking an already-checked radio emits no toggled.
    connect(ppRadio, &QRadioButton::toggled, this, [this](bool checked) { voltageModeBox->setValue(checked ? 1 : 0); });
    // Going back from this page resets the field to RMS; the radios follow, so the
    // format the user sees is always the one the later pages and the record use.
    connect(voltageModeBox, &QDoubleSpinBox::valueChanged, this,
            [this](double mode) { (int(mode) == 1 ? ppRadio : rmsRadio)->setChecked(true); });
}

MeasurementSetupPage::~MeasurementSetupPage() = default;
