/*
 * Builds a scrolling form of driver datasheet fields and keeps a set of hint buttons up to date
 * that offer values cross-computed from the other fields. Its spin boxes come from the fields()
 * table through pointers to members. Each edit reruns updateHints, and a clicked hint writes its
 * value through applyHint, which records the field as computed rather than typed in two bit masks.
 * loadRecord fills the form and remembers what each box showed, so buildRecord can write back the
 * stored value for any box left alone. Saving goes through DriverDatabase, and a text snapshot in
 * savedInputs tells hasUnsavedEntry whether the form has changed.
 */
#include "entry/datasheetentrywidget.h"

#include "core/driverdatabase.h"
#include "core/driverquantities.h"
#include "core/numeric.h"
#include "core/textdirection.h"
#include "entry/datasheetfields.h"
#include "entry/datasheethints.h"
#include "entry/datasheetintegrity.h"
#include "theme/theme.h"
#include "ui/editwatch.h"
#include "ui/formwidgets.h"
#include "ui/plainmessagebox.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QVariant>

#include <cmath>

namespace {

// Style for the formula hint buttons; the %…% names are handed as they stand to setThemedStyle.
// The disabled state drops the bold and uses the off colours, so an idle or already-applied hint
// reads as off.
const char *const hintButtonStyle =
    "QPushButton{  padding:2px 8px; font-size:9pt; font-weight:bold;  background:%hintFace%; color:%faceText%;  "
    "border:none; border-radius:3px;}QPushButton:hover  { background:%hintHov%; }QPushButton:pressed{ "
    "background:%hintPr%; }QPushButton:disabled{  background:%offFace%; color:%faint%; font-weight:normal;}";
// Same layout as hintButtonStyle with the SPL colour set, so the buttons that derive a value from
// SPL differ from the formula buttons only in colour.
const char *const splButtonStyle =
    "QPushButton{  padding:2px 8px; font-size:9pt; font-weight:bold;  background:%splFace%; color:%faceText%;  "
    "border:none; border-radius:3px;}QPushButton:hover  { background:%splHov%; }QPushButton:pressed{ "
    "background:%splPr%; }QPushButton:disabled{  background:%offFace%; color:%faint%; font-weight:normal;}";
// A checked radio takes the hint button fill, so the active coil and wiring choices match the hint
// colours.
const char *const radioStyle = "QRadioButton { color:%strong%; padding:3px 6px; border-radius:4px; }"
                               "QRadioButton:checked { background:%hintFace%; color:%faceText%; font-weight:bold; }";

// A hint button starts disabled with the idle text; updateHints replaces the text and enables it
// once it has a computed value that differs from its box.
QPushButton *makeHintButton(const char *style)
{
    auto *button = new QPushButton(idleHintText());
    button->setEnabled(false);
    // The minimum width keeps the row from shifting much as the text switches between the idle
    // text and a number with a unit.
    button->setMinimumWidth(80);
    setThemedStyle(button, style);
    return button;
}

// Lays out field, hint button, formula label and a closing stretch in one row. The button and
// label pointers are out-parameters, so passing members by reference sets those members to the new
// widgets.
QWidget *makeHintRow(QWidget *field, const QString &formula, QPushButton *&button, QLabel *&label)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button = makeHintButton(hintButtonStyle);
    label = new QLabel(formula);
    setThemedStyle(label, "color:%aside%; font-size:8.5pt; font-style:italic;");
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addWidget(label);
    layout->addStretch();
    return row;
}

// Adds an SPL button and label after the formula pair. Worked order: makeHintRow leaves four items
// (field, button, label, stretch), so the SPL button goes in at index 3 and, with five items, the
// SPL label at index 4, just before the stretch.
QWidget *makeDualHintRow(QWidget *field, const QString &formula, const QString &fromSplText, QPushButton *&button,
                         QLabel *&label, QPushButton *&splButton, QLabel *&splLabel)
{
    QWidget *row = makeHintRow(field, formula, button, label);
    // The cast holds because makeHintRow always gives the row a QHBoxLayout.
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    splButton = makeHintButton(splButtonStyle);
    splLabel = new QLabel(fromSplText);
    setThemedStyle(splLabel, "color:%spl%; font-size:8.5pt; font-style:italic;");
    // Before the closing stretch.
    layout->insertWidget(layout->count() - 1, splButton);
    layout->insertWidget(layout->count() - 1, splLabel);
    return row;
}

// Sets the object name and returns the same pointer with its own type, so creating, naming and
// assigning a widget fit in one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The snapshot taken right after building makes a fresh, empty form count as having nothing
// unsaved.
DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase *driverDatabase, QWidget *parent)
    : QWidget(parent), database(driverDatabase)
{
    buildUi();
    savedInputs = formInputsText(this);
}

DatasheetEntryWidget::~DatasheetEntryWidget() = default;

void DatasheetEntryWidget::buildUi()
{
    // The spin boxes must exist before the group builders run, since those place members such as
    // reSpin directly; each box takes its limits, decimals, step and unit suffix from its table
    // entry.
    for (const Field &f : fields())
        this->*f.box = named(
            makeSpinBox(f.minimum, f.maximum, f.decimals, f.step, quantitySuffix(driverQuantity(f.member))), f.name);

    // The groups are added in form order; the status line and results sit below the button row.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(10);
    layout->setContentsMargins(16, 16, 16, 16);
    addHeading(layout);
    layout->addWidget(buildIdentificationGroup());
    layout->addWidget(buildElectricalGroup());
    layout->addWidget(buildCoilGroup());
    layout->addWidget(buildResonanceGroup());
    layout->addWidget(buildMechanicalGroup());
    layout->addWidget(buildForceGroup());
    layout->addWidget(buildGeometryGroup());
    layout->addWidget(buildSensitivityGroup());
    layout->addWidget(buildLinearGroup());
    layout->addWidget(buildLargeSignalGroup());
    layout->addWidget(buildNotesGroup());
    layout->addLayout(buildButtonRow());

    // Plain text: the status line repeats the make and model as typed.
    statusLabel = named(new QLabel, "statusLabel");
    statusLabel->setWordWrap(true);
    statusLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(statusLabel);
    layout->addWidget(buildResultsGroup());
    layout->addStretch();

    // A resizable scroll area makes the content follow the viewport width and scroll only
    // vertically; clearForm finds this area as the widget's direct child to scroll it back to the
    // top.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Wiring comes last because the connections dereference the box, radio and button members
    // created above.
    connectFields();
    connectHintButtons();
    // A message speaks of the input it was given; the next edit takes it away.
    onAnyEdit(content, statusLabel, [this] { statusLabel->clear(); });
}

void DatasheetEntryWidget::addHeading(QVBoxLayout *layout)
{
    auto *title = new QLabel(QStringLiteral("New Entry – T/S Parameters from Datasheet"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    layout->addWidget(title);
    auto *intro = new QLabel(QStringLiteral(
        "Enter Thiele/Small parameters as listed in the manufacturer datasheet. Where a value can be "
        "cross-computed from other fields, a button appears inline — click it to apply the calculated value. "
        "Use <b>Integrity Check</b> to verify all values are self-consistent before saving."));
    intro->setWordWrap(true);
    setThemedStyle(intro, "color:%note%; margin-bottom:4px;");
    layout->addWidget(intro);
}

QGroupBox *DatasheetEntryWidget::buildIdentificationGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Driver Identification"));
    QFormLayout *form = makeGroupForm(group);
    makeEdit = named(new QLineEdit, "makeEdit");
    modelEdit = named(new QLineEdit, "modelEdit");
    sourceEdit = named(new QLineEdit, "sourceEdit");
    sourceEdit->setPlaceholderText(QStringLiteral("e.g. manufacturer datasheet rev 1.2, or your name"));
    dateEdit = named(makeDateEdit(), "dateEdit");
    addFormRow(form, QStringLiteral("Manufacturer / Make:"), makeEdit);
    addFormRow(form, QStringLiteral("Model:"), modelEdit);
    addFormRow(form, QStringLiteral("Date entered:"), dateEdit);
    addFormRow(form, QStringLiteral("Source:"), sourceEdit);
    return group;
}

QGroupBox *DatasheetEntryWidget::buildElectricalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Electrical Parameters"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("Rₑ – DC resistance:"),
               makeHintRow(reSpin, QStringLiteral("= BL²·Qes / (2π·fₛ·mms)"), reHintButton, reHintLabel));
    addFormRow(form, QStringLiteral("Lₑ – voice-coil inductance:"), leSpin);
    return group;
}

// Two radio pairs: coil type and, inside dvcPanel, DVC wiring. Both default to the first choice,
// which clearForm restores.
QGroupBox *DatasheetEntryWidget::buildCoilGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto *coilLayout = new QVBoxLayout(group);
    coilLayout->setSpacing(6);
    svcRadio = named(new QRadioButton(QStringLiteral("SVC – Single Voice Coil")), "svcRadio");
    dvcRadio = named(new QRadioButton(QStringLiteral("DVC – Dual Voice Coil")), "dvcRadio");
    svcRadio->setChecked(true);
    groupExclusively(this, {svcRadio, dvcRadio});
    coilLayout->addWidget(svcRadio);
    coilLayout->addWidget(dvcRadio);
    dvcPanel = named(new QWidget, "dvcPanel");
    auto *panelLayout = new QVBoxLayout(dvcPanel);
    panelLayout->setContentsMargins(18, 0, 0, 0);
    panelLayout->setSpacing(4);
    auto *wiringRow = new QHBoxLayout;
    wiringRow->setSpacing(8);
    seriesRadio = named(new QRadioButton(QStringLiteral("Series   (Reff = 2·Rvc)")), "seriesRadio");
    parallelRadio = named(new QRadioButton(QStringLiteral("Parallel  (Reff = Rvc/2)")), "parallelRadio");
    seriesRadio->setChecked(true);
    groupExclusively(this, {seriesRadio, parallelRadio});
    wiringRow->addWidget(seriesRadio);
    wiringRow->addWidget(parallelRadio);
    wiringRow->addStretch();
    panelLayout->addLayout(wiringRow);
    perCoilLabel = named(new QLabel(QStringLiteral("Per-coil Rvc: —")), "perCoilLabel");
    setThemedStyle(perCoilLabel, "color:%note%; font-size:9pt; padding-left:4px;");
    panelLayout->addWidget(perCoilLabel);
    coilLayout->addWidget(dvcPanel);
    // The panel stays hidden until DVC is checked; connectFields ties its visibility to dvcRadio.
    dvcPanel->hide();
    for (QRadioButton *radio : {svcRadio, dvcRadio, seriesRadio, parallelRadio})
        setThemedStyle(radio, radioStyle);
    return group;
}

QGroupBox *DatasheetEntryWidget::buildResonanceGroup()
{
    // A doubled ampersand shows one instead of a shortcut mark.
    auto *group = new QGroupBox(QStringLiteral("Resonance && Q-factors"));
    // Qes, BL and Vas get a second button that derives them from SPL; the other Q rows offer only
    // the formula.
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("fₛ  – free-air resonance:"), fsSpin);
    addFormRow(form, QStringLiteral("Qms – mechanical Q-factor:"),
               makeHintRow(qmsSpin, QStringLiteral("= Qts·Qes / (Qes−Qts)"), qmsHintButton, qmsHintLabel));
    addFormRow(form, QStringLiteral("Qes – electrical Q-factor:"),
               makeDualHintRow(qesSpin, QStringLiteral("= Qts·Qms / (Qms−Qts)"), QStringLiteral("← from SPL+fs+Vas"),
                               qesHintButton, qesHintLabel, qesFromSplButton, qesFromSplLabel));
    addFormRow(form, QStringLiteral("Qts – total Q-factor:"),
               makeHintRow(qtsSpin, QStringLiteral("= Qms·Qes / (Qms+Qes)"), qtsHintButton, qtsHintLabel));
    return group;
}

QGroupBox *DatasheetEntryWidget::buildMechanicalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Mechanical Parameters"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("mms – moving mass (incl. air):"),
               makeHintRow(mmsSpin, QStringLiteral("= 1 / (4π²·fs²·Cms)"), mmsHintButton, mmsHintLabel));
    addFormRow(form, QStringLiteral("Cms – suspension compliance:"),
               makeHintRow(cmsSpin, QStringLiteral("= 1 / (4π²·fs²·mms)"), cmsHintButton, cmsHintLabel));
    addFormRow(form, QStringLiteral("Rms – mechanical resistance:"),
               makeHintRow(rmsSpin, QStringLiteral("= 2π·fs·mms / Qms"), rmsHintButton, rmsHintLabel));
    return group;
}

QGroupBox *DatasheetEntryWidget::buildForceGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Force Factor"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("BL – force factor:"),
               makeDualHintRow(blSpin, QStringLiteral("= √(2π·fs·mms·Re / Qes)"),
                               QStringLiteral("← from SPL+Re+mms+Sd"), blHintButton, blHintLabel, blFromSplButton,
                               blFromSplLabel));
    return group;
}

// Dd and Sd each offer the other's formula, and Vas adds an SPL route.
QGroupBox *DatasheetEntryWidget::buildGeometryGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Geometry && Equivalent Volume"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("Dᵈ – effective piston diameter:"),
               makeHintRow(ddSpin, QStringLiteral("= 2·√(Sd/π)"), ddHintButton, ddHintLabel));
    addFormRow(form, QStringLiteral("Sᵈ – effective piston area:"),
               makeHintRow(sdSpin, QStringLiteral("= π·(Dd/2)²"), sdHintButton, sdHintLabel));
    addFormRow(form, QStringLiteral("Vas – equivalent air volume:"),
               makeDualHintRow(vasSpin, QStringLiteral("= Cms·ρ·c²·Sd²"), QStringLiteral("← from SPL+fs+Qes"),
                               vasHintButton, vasHintLabel, vasFromSplButton, vasFromSplLabel));
    // buildRecord fills whichever of the two is left at zero when the other one changes.
    addNoteRow(form, QStringLiteral("Enter either Dᵈ or Sᵈ — the other is computed automatically."));
    return group;
}

QGroupBox *DatasheetEntryWidget::buildSensitivityGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Sensitivity"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("SPL – reference sensitivity:"),
               makeHintRow(splSpin, QStringLiteral("= 112.1 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))"), splHintButton,
                           splHintLabel));
    // The trailing true is passed to addNoteRow for this longer note.
    addNoteRow(form,
               QStringLiteral("1W / 1m  (half-space, ρ=1.2 kg/m³, c=343 m/s). Enter from datasheet or click ← to "
                              "compute. Blue buttons on Qes, Vas and BL derive those values from this SPL."),
               true);
    return group;
}

QGroupBox *DatasheetEntryWidget::buildLinearGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Additional Linear Parameters"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("Znom – nominal impedance:"), znomSpin);
    addFormRow(form, QStringLiteral("fLe  – Le measurement frequency:"), fLeSpin);
    addFormRow(form, QStringLiteral("KLe  – semi-inductance coeff.:"), kLeSpin);
    return group;
}

QGroupBox *DatasheetEntryWidget::buildLargeSignalGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Large Signal Parameters"));
    QFormLayout *form = makeGroupForm(group);
    addFormRow(form, QStringLiteral("Xmax – peak linear excursion:"), xmaxSpin);
    addFormRow(form, QStringLiteral("Xlim – mechanical travel limit:"), xlimSpin);
    addFormRow(form, QStringLiteral("Pₑ   – rated continuous power:"), peSpin);
    addFormRow(form, QStringLiteral("Hg   – magnetic gap height:"), hgSpin);
    // Rich text is needed because the Vd prompt and result carry italic and bold markup.
    vdLabel = named(new QLabel, "vdLabel");
    setThemedText(vdLabel, vdPromptText());
    vdLabel->setWordWrap(true);
    vdLabel->setTextFormat(Qt::RichText);
    setThemedStyle(vdLabel, "color:%note%; font-size:8.5pt; font-style:italic;");
    addFormRow(form, QStringLiteral("Vd  – peak volume displacement (auto):"), vdLabel);
    return group;
}

QGroupBox *DatasheetEntryWidget::buildNotesGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Notes"));
    auto *notesLayout = new QVBoxLayout(group);
    notesEdit = named(makeNotesEdit(QStringLiteral("Datasheet URL, revision, date of issue, any known anomalies…"), 80),
                      "notesEdit");
    notesLayout->addWidget(notesEdit);
    return group;
}

// Integrity Check, Save and Clear are always shown. Save as New stays hidden until loadRecord
// brings in a record with an id of zero or more.
QHBoxLayout *DatasheetEntryWidget::buildButtonRow()
{
    auto *row = new QHBoxLayout;
    auto *checkButton = named(new QPushButton(QStringLiteral("  Integrity Check  ")), "integrityCheckButton");
    setThemedStyle(checkButton, "QPushButton{background:%accentLt%;color:%onFill%;border-radius:4px;"
                                "padding:8px 24px;font-weight:bold;}");
    auto *saveButton = named(new QPushButton(QStringLiteral("  Save to Database  ")), "saveButton");
    setThemedStyle(saveButton, "QPushButton{background:%green%;color:%onFill%;border-radius:4px;"
                               "padding:8px 24px;font-weight:bold;}");
    saveAsNewButton = named(new QPushButton(QStringLiteral("  Save as New  ")), "saveAsNewButton");
    setThemedStyle(saveAsNewButton, "QPushButton{background:%saveAsNew%;color:%faceText%;border-radius:4px;"
                                    "padding:8px 24px;font-weight:bold;}");
    saveAsNewButton->hide();
    auto *clearButton = named(new QPushButton(QStringLiteral("Clear")), "clearButton");
    setThemedStyle(clearButton, "QPushButton{background:%border%;color:%text%;border-radius:4px;padding:8px 16px;}");
    row->addWidget(checkButton);
    row->addWidget(saveButton);
    row->addWidget(saveAsNewButton);
    row->addWidget(clearButton);
    row->addStretch();

    connect(checkButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onIntegrityCheck);
    connect(saveButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSave);
    connect(saveAsNewButton, &QPushButton::clicked, this, &DatasheetEntryWidget::onSaveAsNew);
    connect(clearButton, &QPushButton::clicked, this, &DatasheetEntryWidget::clearForm);
    return row;
}

// Hidden until the first integrity check; from then on every updateHints reruns the check so the
// results follow the boxes.
QGroupBox *DatasheetEntryWidget::buildResultsGroup()
{
    resultsGroup = named(new QGroupBox(QStringLiteral("Integrity Check Results")), "resultsGroup");
    auto *resultsLayout = new QVBoxLayout(resultsGroup);
    resultsLabel = named(new QLabel, "resultsLabel");
    resultsLabel->setWordWrap(true);
    resultsLabel->setTextFormat(Qt::RichText);
    resultsLabel->setStyleSheet(QStringLiteral("font-size:9.5pt; padding:4px;"));
    resultsLayout->addWidget(resultsLabel);
    resultsGroup->hide();
    return resultsGroup;
}

// Every edit refreshes the hints; a box with an origin bit is marked typed, the others only
// recolour. The coil choice shows its panel and changes the per-coil hint.
void DatasheetEntryWidget::connectFields()
{
    using Spin = QDoubleSpinBox;
    for (const Field &f : fields()) {
        NoScrollSpinBox *box = this->*f.box;
        // Handlers on one signal run in connection order, so the hints are recomputed before the
        // box is marked edited or recoloured.
        connect(box, &Spin::valueChanged, this, &DatasheetEntryWidget::updateHints);
        // A negative originBit marks a field that has no origin flag to set.
        if (f.originBit >= 0) {
            const auto bit = DriverFieldBit(f.originBit);
            connect(box, &Spin::valueChanged, this, [this, box, bit] { markEdited(box, bit); });
        } else {
            connect(box, &Spin::valueChanged, this, &DatasheetEntryWidget::updateOriginColors);
        }
    }
    // The toggled flag drives the panel directly: checked DVC shows it, unchecked hides it.
    connect(dvcRadio, &QRadioButton::toggled, dvcPanel, &QWidget::setVisible);
    connect(dvcRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
    // The per-coil resistance hint depends on both the coil type and the wiring, so either radio's
    // toggle recomputes the hints.
    connect(parallelRadio, &QRadioButton::toggled, this, &DatasheetEntryWidget::updateHints);
}

void DatasheetEntryWidget::connectHintButtons()
{
    for (const HintButton &h : hintButtons()) {
        QPushButton *button = named(this->*h.button, h.name);
        NoScrollSpinBox *target = this->*h.target;
        const DriverFieldBit bit = h.bit;
        // The target box and origin bit are captured by value, so each button applies only to its
        // own field.
        connect(button, &QPushButton::clicked, this, [this, button, target, bit] { applyHint(button, target, bit); });
    }
}

// Returns the form to a blank new entry: no text, zero values, idle hints, no origin marks,
// default coil choices, no loaded record and no results.
void DatasheetEntryWidget::clearForm()
{
    makeEdit->clear();
    modelEdit->clear();
    sourceEdit->clear();
    dateEdit->setDate(QDate::currentDate());
    notesEdit->clear();

    // Every setValue here fires the box's handlers; the masks are zeroed afterwards, so whatever
    // those handlers did to them is dropped.
    for (const Field &f : fields())
        (this->*f.box)->setValue(0);

    for (const HintButton &h : hintButtons()) {
        QPushButton *button = this->*h.button;
        button->setText(idleHintText());
        button->setEnabled(false);
    }

    computedMask = 0;
    enteredMask = 0;
    updateOriginColors();

    svcRadio->setChecked(true);
    seriesRadio->setChecked(true);

    setThemedText(vdLabel, vdPromptText());
    resultsGroup->hide();
    statusLabel->clear();

    // An id of -1 marks an entry with no stored record; buildRecord copies editId into the
    // record's id.
    editId = -1;
    loadedRecord = DriverRecord();
    loadedShown.clear();
    recordLoaded = false;
    saveAsNewButton->hide();

    // A new entry or a newly loaded driver starts at the top of the form.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
    // Snapshot taken after the reset, so a just-cleared form reports nothing unsaved.
    savedInputs = formInputsText(this);
}

// Any difference between the current form text and the last snapshot counts as unsaved, including
// an edit that was later typed back to the same text.
bool DatasheetEntryWidget::hasUnsavedEntry() const
{
    return formInputsText(this) != savedInputs;
}

void DatasheetEntryWidget::loadRecord(const DriverRecord &record)
{
    // clearForm also empties loadedShown and recordLoaded, so nothing from a previously loaded
    // record survives into this one.
    clearForm();
    editId = record.id;
    loadedRecord = record;

    // The masks come from the record before the boxes are filled, with applyingComputed raised for
    // the whole fill, the same flag applyHint raises around its own setValue.
    applyingComputed = true;
    computedMask = quint64(record.field_origins);
    enteredMask = quint64(record.user_entered_fields);

    makeEdit->setText(record.make);
    modelEdit->setText(record.model);
    // An invalid stored date leaves today's date that clearForm set.
    if (record.date_measured.isValid())
        dateEdit->setDate(record.date_measured);
    sourceEdit->setText(record.measured_by);
    notesEdit->setPlainText(record.notes);

    for (const Field &f : fields())
        (this->*f.box)->setValue(displayValue(record, f.member));

    if (record.is_dvc)
        dvcRadio->setChecked(true);
    else
        svcRadio->setChecked(true);
    // Only a stored 1 selects parallel; any other value shows series, matching the 1 or 0 that
    // buildRecord writes.
    if (record.dvc_wiring == 1)
        parallelRadio->setChecked(true);
    else
        seriesRadio->setChecked(true);

    applyingComputed = false;

    // The boxes round and clamp; remember what they show so that a field the user leaves
    // alone is saved with the record's exact value.
    for (const Field &f : fields()) {
        const NoScrollSpinBox *box = this->*f.box;
        loadedShown.insert(box, box->value());
    }
    // The date shown is kept too, so buildRecord can return the stored date when the user leaves
    // it unchanged.
    loadedDateShown = dateEdit->date();
    recordLoaded = true;

    // A measured record not yet in the database has a negative id and gets no Save as New choice.
    saveAsNewButton->setVisible(record.id >= 0);
    updateOriginColors();
    updateHints();
    // A stored driver is as the database holds it; a measured one is not saved yet.
    if (record.id >= 0)
        savedInputs = formInputsText(this);
}

// True only if the box was recorded at load time and still shows the same value. On a never-loaded
// form loadedShown is empty, so every box counts as touched.
bool DatasheetEntryWidget::untouched(const NoScrollSpinBox *box) const
{
    const auto it = loadedShown.constFind(box);
    return it != loadedShown.constEnd() && it.value() == box->value();
}

// Worked example: ddSpin is in millimetres with scale 0.001, so a box edited to 165 yields 0.165,
// while an untouched box yields the loaded record's exact Dd, even where the box rounded it.
double DatasheetEntryWidget::valueFor(const NoScrollSpinBox *box, double loadedValue, double scale) const
{
    return untouched(box) ? loadedValue : box->value() * scale;
}

// Assembles a record from the form. Untouched fields keep the loaded values, Dd and Sd are
// completed from each other, Vd is recomputed when its inputs change, and measurement data this
// form does not show is carried over.
DriverRecord DatasheetEntryWidget::buildRecord() const
{
    const DriverRecord &l = loadedRecord;
    DriverRecord r;
    r.id = editId;
    r.make = makeEdit->text().trimmed();
    r.model = modelEdit->text().trimmed();
    r.measured_by = sourceEdit->text().trimmed();
    // An unchanged date box keeps the record's stored date.
    r.date_measured = (recordLoaded && dateEdit->date() == loadedDateShown) ? l.date_measured : dateEdit->date();
    r.notes = notesEdit->toPlainText();

    // Dd and Sd are settled together below.
    for (const Field &f : fields())
        r.*f.member = valueFor(this->*f.box, l.*f.member, 1.0 / driverQuantity(f.member).scale);

    // Sd uses a scale of 0.0001 from the box value, so 530 in the box gives 0.053 in the record.
    const double d = valueFor(ddSpin, l.Dd, 0.001);
    const double a = valueFor(sdSpin, l.Sd, 0.0001);
    const bool geometryUntouched = untouched(ddSpin) && untouched(sdSpin);
    // Only a changed geometry with exactly one of the two positive derives the other. Example: Dd
    // 165 mm and Sd 0 give d = 0.165 and Sd = π·0.0825² ≈ 0.02138; if both or neither are
    // positive, both are kept as given.
    if (!geometryUntouched && d > 0 && a <= 0) {
        r.Dd = d;
        r.Sd = pi * (d / 2) * (d / 2);
    } else if (!geometryUntouched && a > 0 && d <= 0) {
        r.Sd = a;
        r.Dd = 2 * std::sqrt(a / pi);
    } else {
        r.Dd = d;
        r.Sd = a;
    }

    // Vd changes only when Sd, Dd or Xmax was edited.
    if (geometryUntouched && untouched(xmaxSpin)) {
        // Kept as stored, also where the form could not recompute it.
        r.Vd = l.Vd;
    } else {
        // When Sd is not positive but Dd is, the area comes from the diameter, so a stored record
        // with only Dd still gets a Vd.
        double s = r.Sd;
        if (s <= 0 && r.Dd > 0)
            s = pi * (r.Dd / 2) * (r.Dd / 2);
        // Xmax is taken as millimetres, so Vd = Sd·x·1e6. Example: Sd 0.0214 and Xmax 5 give
        // 0.0214·0.005·1e6 = 107; if either is not positive, Vd is 0.
        const double x = r.Xmax * 0.001;
        r.Vd = (s > 0 && x > 0) ? s * x * 1e6 : 0;
    }

    r.is_dvc = dvcRadio->isChecked();
    r.dvc_wiring = parallelRadio->isChecked() ? 1 : 0;
    r.field_origins = qint64(computedMask);
    r.user_entered_fields = qint64(enteredMask);

    // Measurement values the form has no boxes for come from loadedRecord, which is a default
    // record for a new entry.
    r.v_meas = l.v_meas;
    r.r_series = l.r_series;
    r.voltage_mode = l.voltage_mode;
    r.Zmax = l.Zmax;
    r.f1 = l.f1;
    r.f2 = l.f2;
    r.delta_m = l.delta_m;
    r.fo = l.fo;
    r.Zmin = l.Zmin;
    r.f3 = l.f3;
    r.Z12 = l.Z12;
    r.fs_verify = l.fs_verify;
    r.R0 = l.R0;
    return r;
}

// Make and model are checked first and shown inline. A database failure, or no database at all,
// opens a critical message box instead. Returns whether the record was saved.
bool DatasheetEntryWidget::saveRecord(DriverRecord &record)
{
    if (record.make.isEmpty() || record.model.isEmpty()) {
        setThemedStyle(statusLabel, "color:%error%;");
        statusLabel->setText(QStringLiteral("Manufacturer and Model are required."));
        return false;
    }
    // A null database counts as a failed save, and the message then says no database is open.
    const bool ok = database && database->save(record);
    if (!ok) {
        const QString reason = database ? database->lastError() : QStringLiteral("No database is open.");
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Could not save:\n") + reason);
    }
    return ok;
}

// On failure the form and snapshot stay as they were, so the entry still reports unsaved.
void DatasheetEntryWidget::onSave()
{
    DriverRecord r = buildRecord();
    if (!saveRecord(r))
        return;
    // The record's id after saving becomes editId, so the next buildRecord carries that id.
    editId = r.id;
    savedInputs = formInputsText(this);
    setThemedStyle(statusLabel, "color:%pass%; font-weight:bold;");
    statusLabel->setText(QStringLiteral("Saved: %1 %2  (id=%3)")
                             .arg(isolatedName(r.make), isolatedName(r.model), QString::number(r.id)));
    emit driverSaved(r.id);
}

// Saves the form under id -1, the value used for an entry with no stored record.
void DatasheetEntryWidget::onSaveAsNew()
{
    DriverRecord r = buildRecord();
    r.id = -1;
    if (!saveRecord(r))
        return;
    editId = r.id;
    // loadedRecord takes the new id while keeping its values, so untouched fields still resolve to
    // the loaded values on later saves.
    loadedRecord.id = r.id;
    savedInputs = formInputsText(this);
    setThemedStyle(statusLabel, "color:%info%; font-weight:bold;");
    statusLabel->setText(QStringLiteral("Saved as new: %1 %2  (id=%3)")
                             .arg(isolatedName(r.make), isolatedName(r.model), QString::number(r.id)));
    emit driverSaved(r.id);
}

// ---- hints and integrity check ----------------------------------------------------

namespace {

// Placeholder shown in the Vd row until both an area (or a diameter) and Xmax give a result.
const char *const vdPrompt = "<i style='color:%faint%;'>Enter Sᵈ (or Dᵈ) and Xmax to compute Vd</i>";

} // namespace

// Stores the computed value in the "cv" property for applyHint to read, and shows the caller's
// text.
void setHintButton(QPushButton *button, double value, double current, int precision, const QString &text)
{
    button->setProperty("cv", QVariant(value));
    button->setText(text);
    // Enabled only if applying would change what the box shows: more than half a unit in its last
    // decimal. Example: precision 2 gives 0.005, so 3.204 against 3.20 (off by 0.004) stays
    // disabled.
    button->setEnabled(std::fabs(value - current) > 0.5 * std::pow(10.0, -precision));
}

// Gathers the box values for the hint and integrity calculations; dvc and parallel come from the
// radios.
DatasheetInputs DatasheetEntryWidget::currentInputs() const
{
    DatasheetInputs in;
    in.re = reSpin->value();
    in.fs = fsSpin->value();
    in.qms = qmsSpin->value();
    in.qes = qesSpin->value();
    in.qts = qtsSpin->value();
    // mms, cms, dd, vas and xmax are scaled by a thousandth and sd by a ten-thousandth; the other
    // fields pass as shown.
    in.mms = mmsSpin->value() / 1000.0;
    in.cms = cmsSpin->value() * 0.001;
    in.rms = rmsSpin->value();
    in.bl = blSpin->value();
    in.dd = ddSpin->value() / 1000.0;
    in.sd = sdSpin->value() * 0.0001;
    in.vas = vasSpin->value() * 0.001;
    in.spl = splSpin->value();
    in.xmax = xmaxSpin->value() * 0.001;
    in.dvc = dvcRadio->isChecked();
    in.parallel = parallelRadio->isChecked();
    return in;
}

// Recomputes every hint from the current boxes and refreshes the buttons, the per-coil label and
// the Vd line.
void DatasheetEntryWidget::updateHints()
{
    const DatasheetHints h = computeDatasheetHints(currentInputs());

    // A hint that cannot be computed returns its button to the idle, disabled state. Otherwise the
    // text uses the table's display decimals, while the enable test uses the target box's own
    // decimals.
    auto show = [](QPushButton *button, const HintValue &v, const NoScrollSpinBox *target, int textDecimals,
                   const QString &unit) {
        if (!v.ok) {
            button->setText(idleHintText());
            button->setEnabled(false);
            return;
        }
        QString text = QString::number(v.value, 'f', textDecimals);
        if (!unit.isEmpty())
            text += QLatin1Char(' ') + unit;
        setHintButton(button, v.value, target->value(), target->decimals(), text);
    };

    // Each table entry pairs a button with its hint member, target box, display decimals and unit.
    for (const HintButton &b : hintButtons())
        show(this->*b.button, h.*b.hint, this->*b.target, b.textDecimals, QString::fromUtf8(b.unit));
    perCoilLabel->setText(h.perCoil.ok
                              ? QStringLiteral("Per-coil Rvc: %1 Ω").arg(QString::number(h.perCoil.value, 'f', 3))
                              : QStringLiteral("Per-coil Rvc: —"));
    setThemedText(vdLabel, h.vd.ok
                               ? QStringLiteral("Sᵈ × Xmax = <b>%1 cm³</b>").arg(QString::number(h.vd.value, 'f', 2))
                               : QString::fromUtf8(vdPrompt));
    // Results once shown speak for the values in the boxes now.
    if (!resultsGroup->isHidden())
        onIntegrityCheck();
}

// Writes the stored hint value into its box and marks that field computed.
void DatasheetEntryWidget::applyHint(QPushButton *button, NoScrollSpinBox *target, DriverFieldBit bit)
{
    // A hint applied turns its button off; the focus it had goes to the box it filled, not on
    // to the next box in the chain (which would select that box's text and scroll to it).
    if (button->hasFocus())
        target->setFocus(Qt::OtherFocusReason);
    // setValue runs the box's value-change handlers, so updateHints recomputes with the new value;
    // applyingComputed stays raised only for this write.
    applyingComputed = true;
    target->setValue(button->property("cv").toDouble());
    // The field's bit is set in computedMask and cleared in enteredMask, so one field is never
    // marked both computed and typed; the colours are then redrawn from both masks.
    computedMask |= quint64(fieldBitMask(bit));
    enteredMask &= ~quint64(fieldBitMask(bit));
    applyingComputed = false;
    updateOriginColors();
}

QString DatasheetEntryWidget::vdPromptText()
{
    return QString::fromUtf8(vdPrompt);
}

// Renders the check rows for the current inputs as HTML and shows the group, which makes
// updateHints rerun the check on every later edit.
void DatasheetEntryWidget::onIntegrityCheck()
{
    resultsLabel->setText(integrityCheckHtml(integrityCheckRows(currentInputs())));
    resultsGroup->show();
}
