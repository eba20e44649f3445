/*
 * Builds the parameter tabs of the enclosure editor: the driver page, the chambers page and the
 * port page. The port page is built from a PortDescription, and some tabs are built only on their
 * first visit. Each page makes its controls through shared helpers and registers each parameter
 * control under its ParamBox. It also appends entries to typeRows or resultRows, which tie a
 * widget's visibility and caption to EncTypeLayout fields through member pointers. PortDescription
 * lists which boxes and options a port has, and buildPortRow turns it into that port's
 * PortControls. buildParamTab builds a late tab hidden, connects only the parameter boxes that
 * appeared, places its widgets in the focus chain and loads the current model into them before
 * showing it.
 */
#include "enclosure/enclosurewidget.h"

#include "acoustics/enctypelayout.h"
#include "acoustics/resulttexts.h"
#include "enclosure/driverselectormodel.h"

#include "enclosure/enclosuresetters.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

// The chambers form uses two caption styles: front-chamber rows take the second one, and box, vent
// and rear rows take the first, as chosen per row in chamberRows.
const char *const chamberCaptionStyle =
    "font-family:'IBM Plex Sans',sans-serif; font-weight:600;font-size:8.5pt; color:%accent%; letter-spacing:1.5px;";
const char *const frontChamberCaptionStyle =
    "font-family:'IBM Plex Sans',sans-serif; font-weight:600;font-size:8.5pt; color:%sky%; letter-spacing:1.5px;";
// Shared by the added-mass hint and the closed-box Qtc hint on the driver page.
const char *const hintStyle = "color:%sky%; font-family:'IBM Plex Mono',monospace; font-size:8pt;";
// Applied only to each port's length read-out, which gets a larger font than the other read-outs.
const char *const portLengthStyle =
    "color:%accentLt%; font-family:'IBM Plex Mono',monospace;font-size:11pt; font-weight:500;";

// These tips are set on both ports' rows: the depth box, the insertion slider and, through
// asBracingBox, the bracing box.
const QString insertDepthTip = QStringLiteral("How far the port tube protrudes into the box interior.\n"
                                              "Used to calculate volume displaced inside the enclosure.");
const QString insertSliderTip = QStringLiteral("Insertion depth as % of computed port length");
const QString bracingTip = QStringLiteral("Optional extra surface area (e.g. bracing obstructing the port).\n"
                                          "Added to the computed inner surface area.");

// With an owner the form becomes that widget's layout; with null it comes back unparented, and the
// caller adds it with addLayout. Zero margins let nested forms line up with the columns around
// them. Callers pass spacing 3 for page forms and 2 for port forms.
QFormLayout *makeForm(QWidget *owner, int spacing)
{
    auto *form = owner ? new QFormLayout(owner) : new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setSpacing(spacing);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

// AdjustToContents widens the combo to its longest item, for example "3 – 3 walls (corner)" among
// the port wall choices.
QComboBox *makeCombo(const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->addItems(items);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// A combo's index is the position in this list, so Round is 0 and Rectangular is 1; reordering the
// list changes which index means which shape.
QStringList portShapeItems()
{
    return {QStringLiteral("Round"), QStringLiteral("Rectangular")};
}

// The index of each item equals the wall count it names, 0 to 3.
QStringList portWallItems()
{
    return {QStringLiteral("0 – free-standing"), QStringLiteral("1 – 1 wall"), QStringLiteral("2 – 2 walls (edge)"),
            QStringLiteral("3 – 3 walls (corner)")};
}

// The slider works in percent from 0 to 100 and starts at 0, which matches the "0%" the percent
// label starts with.
QSlider *makeInsertSlider()
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(0);
    slider->setToolTip(insertSliderTip);
    return slider;
}

// The fixed width of 32 keeps the slider's length the same whatever percent text the label shows.
QLabel *makePercentLabel()
{
    auto *label = new QLabel(QStringLiteral("0%"));
    label->setFixedWidth(32);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The slider gets stretch factor 1, so it takes all the width the fixed-width percent label
// leaves.
QWidget *sliderRow(QSlider *slider, QLabel *percent)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(slider, 1);
    layout->addWidget(percent);
    return row;
}

// The trailing stretch keeps the W and H boxes packed to the left instead of spreading them across
// the row.
QWidget *widthHeightRow(QDoubleSpinBox *width, QDoubleSpinBox *height)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("W:")));
    layout->addWidget(width);
    layout->addWidget(new QLabel(QStringLiteral("H:")));
    layout->addWidget(height);
    layout->addStretch();
    return row;
}

// No layout is set here; callers add one. Only the horizontal policy varies: Fixed for form and
// result columns, Preferred for the shape column.
QWidget *column(QSizePolicy::Policy horizontal)
{
    auto *widget = new QWidget;
    widget->setSizePolicy(horizontal, QSizePolicy::Preferred);
    return widget;
}

// Returns the same pointer, so a control can be made, given a tip and assigned in one expression.
template <class Widget>
Widget *withTip(Widget *widget, const QString &tip)
{
    widget->setToolTip(tip);
    return widget;
}

// The bracing row that closes a port's shape column.
void addBracingRow(QVBoxLayout *shapeLayout, QLabel *caption, QDoubleSpinBox *box)
{
    auto *bracingRow = new QWidget;
    // The top margin of 4 sets the bracing row apart from the controls above it, because the shape
    // column has zero spacing. The stretch added after it pushes everything up, so this must be
    // the last thing added to the column.
    QFormLayout *bracing = makeForm(bracingRow, 2);
    bracing->setContentsMargins(0, 4, 0, 0);
    bracing->addRow(caption, box);
    shapeLayout->addWidget(bracingRow);
    shapeLayout->addStretch();
}

// The empty grid of a port's read-outs.
QGridLayout *makePortResultsGrid()
{
    // Horizontal spacing 6 separates the caption and value columns; vertical spacing 2 keeps the
    // read-outs tight.
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    grid->setHorizontalSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

// The shape column of a port: its controls stacked without gaps.
QVBoxLayout *makeShapeColumn(QWidget *&shapeColumn)
{
    // The widget comes back through the reference parameter because the caller needs both the
    // widget, for makePortRow, and its layout, to fill.
    shapeColumn = column(QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(shapeColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Qt shows special value text when a spin box sits at its minimum, so a bracing box at its minimum
// reads "–" instead of a number.
QDoubleSpinBox *asBracingBox(QDoubleSpinBox *box)
{
    box->setSpecialValueText(QStringLiteral("–"));
    box->setToolTip(bracingTip);
    return box;
}

} // namespace

// A port's row: form column | shape column | read-outs, each pair split by a rule.
QHBoxLayout *EnclosureWidget::makePortRow(QWidget *formColumn, QWidget *shapeColumn, QGridLayout *results)
{
    // The results column has a fixed width, and a stretch under the grid keeps the read-outs at
    // the top. The row's spacing is 0, so the 6-pixel gaps beside the separators are explicit; the
    // form column sits directly against its separator. The trailing stretch packs the three
    // columns to the left.
    QWidget *resultsColumn = column(QSizePolicy::Fixed);
    auto *resultsLayout = new QVBoxLayout(resultsColumn);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addLayout(results);
    resultsLayout->addStretch();

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(formColumn);
    row->addWidget(makeVerticalSeparator());
    row->addSpacing(6);
    row->addWidget(shapeColumn);
    row->addSpacing(6);
    row->addWidget(makeVerticalSeparator());
    row->addSpacing(6);
    row->addWidget(resultsColumn);
    row->addStretch();
    return row;
}

// ---- DRIVER ------------------------------------------------------------------------------

void EnclosureWidget::buildDriverPage(QWidget *page, FrameButtons &buttons)
{
    // The left column holds the selector, buttons, wiring, voice-coil text, added mass and
    // alignments. addDriverParamForms then adds the two parameter forms to its right, and the
    // final stretch keeps them packed left.
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);

    auto *driverColumn = new QVBoxLayout;
    driverColumn->setSpacing(4);
    driverColumn->addWidget(makeStyledLabel(QStringLiteral("DRIVER"),
                                            "font-family:'IBM Plex Sans',sans-serif; font-weight:600;font-size:8.5pt; "
                                            "color:%accent%; letter-spacing:1.5px;"));
    driverColumn->addWidget(buildDriverSelector());
    addDriverButtons(driverColumn, buttons);
    driverColumn->addLayout(buildWiringRow());
    // Until a model is loaded, the label shows the text voiceCoilText gives for a
    // default-constructed BoxModel.
    voiceCoilLabel =
        makeStyledLabel(voiceCoilText(BoxModel()),
                        "color:%muted%; font-family:'IBM Plex Mono',monospace;font-size:8.5pt; letter-spacing:1px;");
    voiceCoilLabel->setObjectName(QStringLiteral("voiceCoil"));
    driverColumn->addWidget(voiceCoilLabel);
    // Must run before addAlignmentRows, which reads addedMassHint to make it keep its size when
    // hidden.
    addAddedMassRows(driverColumn);
    addAlignmentRows(driverColumn);
    driverColumn->addStretch();
    layout->addLayout(driverColumn);

    addDriverParamForms(layout);
    layout->addStretch();
}

QComboBox *EnclosureWidget::buildDriverSelector()
{
    // The combo expands horizontally but never drops below 180 pixels.
    driverCombo = new QComboBox;
    driverCombo->setObjectName(QStringLiteral("driverCombo"));
    driverCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    driverCombo->setMinimumWidth(180);
    // Rows made when shown, over the shared drivers; the selector's width never depends on
    // measuring every entry, so a font change does not lay out 100,000 of them.
    driverModel = new DriverSelectorModel(driverCombo);
    driverCombo->setModel(driverModel);
    // The width comes from 24 characters of contents length, not from the entries. Uniform item
    // sizes let the popup list assume one row height instead of measuring each row. qobject_cast
    // yields null if the view is not a QListView, and then that step is skipped.
    driverCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    driverCombo->setMinimumContentsLength(24);
    if (auto *popup = qobject_cast<QListView *>(driverCombo->view()))
        popup->setUniformItemSizes(true);
    return driverCombo;
}

void EnclosureWidget::addDriverButtons(QVBoxLayout *driverColumn, FrameButtons &buttons)
{
    // The Reset button is handed back through the caller's FrameButtons rather than kept in a
    // member here.
    buttons.reset = new QPushButton(QStringLiteral("Reset"));
    setThemedStyle(buttons.reset,
                   "QPushButton{background:transparent;color:%text2%;border:1px solid %border2%;border-radius:0px;"
                   "padding:3px 10px;font-size:8pt;}QPushButton:hover{border-color:%accent%;color:%accentLt%;}"
                   "QPushButton:disabled{color:%disabled%;border-color:%border%;}");
    // Reset and View Parameters share a row, as the alignment buttons do, so the column stays
    // low enough for the hints to show in full.
    auto *driverButtons = new QHBoxLayout;
    driverButtons->setSpacing(4);
    driverButtons->addWidget(buttons.reset);
    driverColumn->addLayout(driverButtons);

    viewParamsButton = new QPushButton(QStringLiteral("View Parameters…"));
    viewParamsButton->setObjectName(QStringLiteral("viewParams"));
    setThemedStyle(viewParamsButton,
                   "QPushButton{background:%accent%;color:%page%;border:1px solid %accent%;border-radius:0px;"
                   "padding:3px 10px;font-size:8pt;font-weight:600;}QPushButton:hover{background:%accentHov%;"
                   "border-color:%accentHov%;}QPushButton:disabled{background:transparent;color:%disabled%;"
                   "border-color:%border%;}");
    // Starts disabled. Stretch factor 1 gives it the row's spare width beside Reset.
    viewParamsButton->setEnabled(false);
    driverButtons->addWidget(viewParamsButton, 1);

    // Shown while the stored driver holds other values than the current model.
    driverNoteLabel = makeStyledLabel(QString(), "color:%caution%; font-size:8pt;");
    driverNoteLabel->setObjectName(QStringLiteral("driverNote"));
    driverNoteLabel->setTextFormat(Qt::PlainText);
    driverNoteLabel->setWordWrap(true);
    driverNoteLabel->hide();
    driverColumn->addWidget(driverNoteLabel);
}

QHBoxLayout *EnclosureWidget::buildWiringRow()
{
    auto *wiringRow = new QHBoxLayout;
    wiringRow->setSpacing(4);
    wiringRow->addWidget(makeCaptionLabel(QStringLiteral("# Drivers:")));
    numDriversSpin = makeParamCount(ParamBox::NumDrivers);
    numDriversSpin->setObjectName(QStringLiteral("numDrivers"));
    wiringRow->addWidget(numDriversSpin);
    seriesRadio = new QRadioButton(QStringLiteral("Series"));
    parallelRadio = new QRadioButton(QStringLiteral("Parallel"));
    separateRadio = new QRadioButton(QStringLiteral("Separate"));
    seriesRadio->setObjectName(QStringLiteral("wiringSeries"));
    parallelRadio->setObjectName(QStringLiteral("wiringParallel"));
    separateRadio->setObjectName(QStringLiteral("wiringSeparate"));
    // The group is parented to the widget and registered under ParamBox::Wiring. Button ids come
    // from the loop order: Series is 0, Parallel is 1 and Separate is 2, so reordering the list
    // changes what each id means.
    wiringGroup = new QButtonGroup(this);
    wiringGroup->setObjectName(QStringLiteral("wiring"));
    wiringGroup->setExclusive(true);
    keepParamWidget(ParamBox::Wiring, wiringGroup);
    // Without a model the buttons are disabled, and look it.
    const char *const wiringStyle =
        "QRadioButton{color:%dim%; font-family:'IBM Plex Mono',monospace; font-size:8pt; padding-left:4px;}"
        "QRadioButton:disabled{color:%disabled%;}";
    int wiringId = 0;
    for (QRadioButton *radio : {seriesRadio, parallelRadio, separateRadio}) {
        setThemedStyle(radio, wiringStyle);
        wiringGroup->addButton(radio, wiringId++);
        wiringRow->addWidget(radio);
    }
    // Series is checked at the start, so the exclusive group already has a checked button before
    // any model sets one.
    seriesRadio->setChecked(true);
    wiringRow->addStretch();
    return wiringRow;
}

void EnclosureWidget::addAddedMassRows(QVBoxLayout *driverColumn)
{
    auto *massRow = new QHBoxLayout;
    massRow->setSpacing(4);
    QLabel *massCaption = makeCaptionLabel(QStringLiteral("Added m:"));
    massCaption->setToolTip(QStringLiteral("Extra cone mass (e.g. felt ring, mass-loading test).\n"
                                           "Shifts fₛ, Qts, Qes, Qms; Vas / Cms / BL / Sd / Rₑ unchanged."));
    // The spin box copies the caption's tooltip, so hovering either one shows the same text.
    addedMassSpin = makeParamSpin(ParamBox::AddedMass);
    addedMassSpin->setObjectName(QStringLiteral("addedMass"));
    addedMassSpin->setFixedWidth(82);
    addedMassSpin->setToolTip(massCaption->toolTip());
    massRow->addWidget(massCaption);
    massRow->addWidget(addedMassSpin);
    massRow->addStretch();
    driverColumn->addLayout(massRow);

    // Starts empty and hidden; its text is filled elsewhere.
    addedMassHint = makeStyledLabel(QString(), hintStyle);
    addedMassHint->setObjectName(QStringLiteral("addedMassHint"));
    addedMassHint->hide();
    driverColumn->addWidget(addedMassHint);
}

void EnclosureWidget::addAlignmentRows(QVBoxLayout *driverColumn)
{
    // B4 starts hidden. In the typeRows entries below, the two closed-box buttons follow
    // closedAlignments and B4 follows ventedAlignment; these entries carry no caption.
    besselButton = makeAlignButton(QStringLiteral("Bessel"));
    butterworthButton = makeAlignButton(QStringLiteral("Butterworth"));
    b4Button = makeAlignButton(QStringLiteral("B4 vented"));
    b4Button->hide();
    besselButton->setObjectName(QStringLiteral("alignBessel"));
    butterworthButton->setObjectName(QStringLiteral("alignButterworth"));
    b4Button->setObjectName(QStringLiteral("alignB4"));
    auto *alignRow = new QHBoxLayout;
    alignRow->setSpacing(4);
    alignRow->addWidget(besselButton);
    alignRow->addWidget(butterworthButton);
    alignRow->addWidget(b4Button);
    driverColumn->addLayout(alignRow);
    typeRows.append({{besselButton, butterworthButton}, &EncTypeLayout::closedAlignments});
    typeRows.append({{b4Button}, &EncTypeLayout::ventedAlignment});

    // Word wrap lets a long Qtc hint wrap within the column instead of widening the driver page.
    closedQtcHint = makeStyledLabel(QString(), hintStyle);
    closedQtcHint->setObjectName(QStringLiteral("closedQtcHint"));
    closedQtcHint->setWordWrap(true);
    closedQtcHint->hide();
    // The tab is sized for the page with both hints, so neither is cut when it shows.
    for (QLabel *hint : {addedMassHint, closedQtcHint}) {
        QSizePolicy policy = hint->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hint->setSizePolicy(policy);
    }
    driverColumn->addWidget(closedQtcHint);
}

// No defaults: each box starts at its minimum until a model is loaded.
void EnclosureWidget::addDriverParamForms(QHBoxLayout *layout)
{
    // Two forms, of four and five rows, sit side by side. Each addSpinRow fills the named member
    // box for its ParamBox.
    QFormLayout *first = makeForm(nullptr, 3);
    addSpinRow(first, QStringLiteral("fₛ:"), fsSpin, ParamBox::Fs);
    addSpinRow(first, QStringLiteral("Vas:"), vasSpin, ParamBox::Vas);
    addSpinRow(first, QStringLiteral("Qts:"), qtsSpin, ParamBox::Qts);
    addSpinRow(first, QStringLiteral("Qes:"), qesSpin, ParamBox::Qes);
    layout->addLayout(first);

    QFormLayout *second = makeForm(nullptr, 3);
    addSpinRow(second, QStringLiteral("Qms:"), qmsSpin, ParamBox::Qms);
    addSpinRow(second, QStringLiteral("Rₑ:"), reSpin, ParamBox::Re);
    addSpinRow(second, QStringLiteral("mms:"), mmsSpin, ParamBox::Mms);
    addSpinRow(second, QStringLiteral("BL:"), blSpin, ParamBox::Bl);
    addSpinRow(second, QStringLiteral("Sᵈ:"), sdSpin, ParamBox::Sd);
    layout->addLayout(second);
    // Pairs each driver box with its object name; setObjectName is then called on each box in
    // turn.
    const std::pair<QDoubleSpinBox *, const char *> names[] = {
        {fsSpin, "fs"}, {vasSpin, "vas"}, {qtsSpin, "qts"}, {qesSpin, "qes"}, {qmsSpin, "qms"},
        {reSpin, "re"}, {mmsSpin, "mms"}, {blSpin, "bl"},   {sdSpin, "sd"},
    };
    for (const auto &[box, name] : names)
        box->setObjectName(QLatin1String(name));
    // Called last, once all nine driver boxes exist.
    lockDriverParams();
}

// ---- CHAMBERS ----------------------------------------------------------------------------

namespace {

// The CHAMBERS boxes below the type, in the form's order: each row's box, names, caption and
// style, the layout flag that shows it and the layout's caption for it (null: its own).
struct ChamberRow {
    // The parameter made for this row by makeParamSpin.
    ParamBox box;
    const char *name; // of the box; its caption's adds "Caption"
    const char *caption;
    const char *style;
    // Points to the EncTypeLayout flag that shows or hides the caption and box together.
    bool EncTypeLayout::*shown;
    // Points to the EncTypeLayout caption field that renames this row. A null pointer leaves the
    // fixed caption, which is the case for all but box volume and front volume.
    const char *EncTypeLayout::*layoutCaption;
};

using L = EncTypeLayout;
// The box volume's caption is the start layout's; the front chamber, hidden at the start, takes
// its caption from the bandpass layouts.
const ChamberRow chamberRows[] = {
    {ParamBox::BoxVolume, "boxVolume", noModelLayout.boxVolumeCaption, chamberCaptionStyle, &L::boxVolume,
     &L::boxVolumeCaption},
    {ParamBox::VentFb, "ventFb", "fb", chamberCaptionStyle, &L::ventTuning, nullptr},
    {ParamBox::VentQl, "ventQl", "QL", chamberCaptionStyle, &L::ventTuning, nullptr},
    {ParamBox::RearFb, "rearFb", "REAR fb", chamberCaptionStyle, &L::rearTuning, nullptr},
    {ParamBox::RearQl, "rearQl", "REAR QL", chamberCaptionStyle, &L::rearTuning, nullptr},
    {ParamBox::FrontVolume, "frontVolume", "FRONT VOL", frontChamberCaptionStyle, &L::frontChamber,
     &L::frontVolumeCaption},
    {ParamBox::FrontFb, "frontFb", "FRONT fb", frontChamberCaptionStyle, &L::frontChamber, nullptr},
    {ParamBox::FrontQl, "frontQl", "FRONT QL", frontChamberCaptionStyle, &L::frontChamber, nullptr},
};

} // namespace

// The chambers page has the type combo and the chamber boxes in one form, with the acoustic
// read-outs in a grid to its right.
void EnclosureWidget::buildChambersPage(QWidget *page)
{
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(12);

    QFormLayout *form = makeForm(nullptr, 3);
    auto *encTypeCombo = new QComboBox;
    encTypeCombo->setObjectName(QStringLiteral("encType"));
    // Combo positions go through encTypeAtComboPosition, so the order of the combo's entries can
    // differ from the order of the type values.
    for (int position = 0; position < encTypeCount; ++position)
        encTypeCombo->addItem(QString::fromUtf8(encTypeInfo(encTypeAtComboPosition(position)).comboText));
    form->addRow(makeCaptionLabel(QStringLiteral("Type:")), encTypeCombo);

    // The type combo and every chamber box go into modelControls, which showModelOnBuiltTab
    // enables only when a model exists.
    modelControls.append(encTypeCombo);
    typeSelectors.append(encTypeCombo);
    for (const ChamberRow &row : chamberRows) {
        QLabel *caption = makeStyledLabel(QString::fromUtf8(row.caption), row.style);
        caption->setObjectName(QLatin1String(row.name) + QStringLiteral("Caption"));
        QDoubleSpinBox *box = makeParamSpin(row.box);
        box->setObjectName(QLatin1String(row.name));
        form->addRow(caption, box);
        // Caption and box are toggled together by row.shown, and the caption is renamed from
        // row.layoutCaption when that pointer is non-null.
        typeRows.append({{caption, box}, row.shown, caption, row.layoutCaption});
        modelControls.append(box);
    }

    QLabel *infiniteBaffle =
        makeStyledLabel(QStringLiteral("∞"), "font-family:'IBM Plex Sans',sans-serif; font-weight:300;font-size:64pt; "
                                             "color:%accent%; padding:4px 0 4px 0;");
    infiniteBaffle->setObjectName(QStringLiteral("infiniteBaffle"));
    infiniteBaffle->setAlignment(Qt::AlignCenter);
    // addRow with a single widget spans both form columns, so the symbol is centred across the
    // form.
    form->addRow(infiniteBaffle);
    typeRows.append({{infiniteBaffle}, &EncTypeLayout::infiniteBaffle});

    // Only the type and the box volume are shown until a type says otherwise.
    for (qsizetype i = typeRows.size() - std::size(chamberRows) - 1; i < typeRows.size(); ++i)
        applyTypeRow(typeRows.at(i), noModelLayout);
    layout->addLayout(form);

    auto *results = new QGridLayout;
    results->setHorizontalSpacing(10);
    results->setVerticalSpacing(4);
    results->setContentsMargins(2, 4, 2, 4);
    // The read-outs in their grid's rows; the type's layout names the tuning row and shows the
    // Qtc row.
    struct ResultRow {
        const char *caption;
        const char *unit;
        // Selects which ResultTexts string goes into this row's value label.
        QString ResultTexts::*text;
        bool EncTypeLayout::*shown;
        // Only rows with a non-null layoutCaption (fc and Qtc) are appended to resultRows, so only
        // their captions follow the type; every row goes into resultValues.
        const char *EncTypeLayout::*layoutCaption;
    };
    const ResultRow rows[] = {
        {"α:", "", &ResultTexts::alpha, nullptr, nullptr},
        {noModelLayout.fcCaption, "Hz", &ResultTexts::fc, nullptr, &L::fcCaption},
        {noModelLayout.qtcCaption, "", &ResultTexts::qtc, &L::qtcRow, &L::qtcCaption},
        {"f₋₃:", "Hz", &ResultTexts::f3, nullptr, nullptr},
        {"η₀:", "%", &ResultTexts::eta0, nullptr, nullptr},
        {"SPL:", "dB", &ResultTexts::spl, nullptr, nullptr},
    };
    // addResultRow returns the row's value and caption labels through its reference parameters,
    // placed at grid row i.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        QLabel *value = nullptr;
        QLabel *caption = nullptr;
        addResultRow(results, i, QString::fromUtf8(rows[i].caption), value, QString::fromUtf8(rows[i].unit), caption);
        resultValues.append({value, rows[i].text});
        if (rows[i].layoutCaption)
            resultRows.append({{caption, value}, rows[i].shown, caption, rows[i].layoutCaption});
    }
    layout->addLayout(results);
    // AlignTop keeps the read-out grid at the top of the page instead of centred beside the taller
    // form.
    layout->setAlignment(results, Qt::AlignTop);

    layout->addStretch();
}

// ---- PORT --------------------------------------------------------------------------------

// What makes the main port and the second (front) port of a 6th-order bandpass differ: their
// boxes, captions, tips and the optional controls. Built with named setters: a box left at
// ParamBox::Count and a read-out not asked for is a control the port lacks. buildPortRow makes
// the widgets into the port's controls.
struct EnclosureWidget::PortDescription {
    using W = EnclosureWidget;

    // Points to the EnclosureWidget member, mainPort or secondPort, that buildPortRow fills.
    PortControls W::*controls = nullptr;
    const char *namePrefix = ""; // of the names of the port's controls
    // Both port descriptions set fb and ql, and buildPortRow makes their boxes without checking
    // for ParamBox::Count.
    ParamBox fb = ParamBox::Count, ql = ParamBox::Count;
    const char *fbCaption = "", *qlCaption = "";
    bool captionsFollowType = false; // the pair is shown and named by the type's layout
    ParamBox count = ParamBox::Count;
    bool countBeforeShape = false; // the form's order: # Ports above Shape, or below it
    ParamBox shape = ParamBox::Count;
    ParamBox flare = ParamBox::Count;
    // Diameter and depth are made for any port; wall thickness is made only when it is set.
    ParamBox diameter = ParamBox::Count, wallThickness = ParamBox::Count, depth = ParamBox::Count;
    // A null tip leaves the control without a tooltip.
    const char *diameterTip = nullptr;
    ParamBox width = ParamBox::Count, height = ParamBox::Count, walls = ParamBox::Count;
    const char *wallsTip = nullptr;
    // buildPortRow makes the bracing box for any port without checking it.
    ParamBox bracing = ParamBox::Count;
    bool fullReadouts = false; // air volume, length per port and second harmonic

    PortDescription(PortControls W::*port, const char *prefix) : controls(port), namePrefix(prefix) {}
    // Each setter returns *this, so a description is written as one chained expression.
    PortDescription &tuning(ParamBox box, const char *caption)
    {
        fb = box;
        fbCaption = caption;
        return *this;
    }
    PortDescription &losses(ParamBox box, const char *caption)
    {
        ql = box;
        qlCaption = caption;
        return *this;
    }
    // The enclosure type shows the pair and renames its captions.
    PortDescription &followsType()
    {
        captionsFollowType = true;
        return *this;
    }
    // aboveShape picks the form order: true puts # Ports above Shape, false puts it below.
    PortDescription &portCount(ParamBox box, bool aboveShape)
    {
        count = box;
        countBeforeShape = aboveShape;
        return *this;
    }
    PortDescription &portShape(ParamBox box)
    {
        shape = box;
        return *this;
    }
    // The flare choice, with its sketch in the shape column.
    PortDescription &portFlare(ParamBox box)
    {
        flare = box;
        return *this;
    }
    PortDescription &round(ParamBox diameterBox, ParamBox depthBox)
    {
        diameter = diameterBox;
        depth = depthBox;
        return *this;
    }
    PortDescription &tubeWall(ParamBox box)
    {
        wallThickness = box;
        return *this;
    }
    PortDescription &rectangular(ParamBox widthBox, ParamBox heightBox, ParamBox wallsChoice)
    {
        width = widthBox;
        height = heightBox;
        walls = wallsChoice;
        return *this;
    }
    // Only the pointers are stored, so the texts must outlive the description; both callers pass
    // string literals.
    PortDescription &tips(const char *diameterText, const char *wallsText)
    {
        diameterTip = diameterText;
        wallsTip = wallsText;
        return *this;
    }
    PortDescription &bracingArea(ParamBox box)
    {
        bracing = box;
        return *this;
    }
    PortDescription &allReadouts()
    {
        fullReadouts = true;
        return *this;
    }

    // Each returns a function-local static, built once on the first call and then returned by
    // reference.
    static const PortDescription &forMainPort();
    static const PortDescription &forSecondPort();
};

using EW = EnclosureWidget;

const EW::PortDescription &EW::PortDescription::forMainPort()
{
    // The main port is the only one that follows the type and has flare, tube wall thickness,
    // tooltips and the full read-outs.
    static const EW::PortDescription port =
        EW::PortDescription(&EW::mainPort, "port")
            .tuning(ParamBox::PortFb, noModelLayout.portFbCaption)
            .losses(ParamBox::PortQl, noModelLayout.portQlCaption)
            .followsType()
            .portCount(ParamBox::NumPorts, true)
            .portShape(ParamBox::PortShape)
            .portFlare(ParamBox::PortFlare)
            .round(ParamBox::PortDiameter, ParamBox::PortInsertDepth)
            .tubeWall(ParamBox::PortWallThick)
            .rectangular(ParamBox::PortWidth, ParamBox::PortHeight, ParamBox::PortWalls)
            .tips("Inner (bore) diameter of the port tube",
                  "Number of enclosure walls the inner end of the port shares.\n"
                  "End corrections: 0→0.732·De, 1→0.8216·De, 2→0.8730·De, 3→0.8860·De")
            .bracingArea(ParamBox::PortBracingArea)
            .allReadouts();
    return port;
}

const EW::PortDescription &EW::PortDescription::forSecondPort()
{
    // The front port uses fixed captions, puts its count below Shape, and has no flare, wall
    // thickness, tips or extra read-outs.
    static const EW::PortDescription port =
        EW::PortDescription(&EW::secondPort, "frontPort")
            .tuning(ParamBox::FrontPortFb, "Front fb:")
            .losses(ParamBox::FrontPortQl, "Front QL:")
            .portCount(ParamBox::NumFrontPorts, false)
            .portShape(ParamBox::FrontPortShape)
            .round(ParamBox::FrontPortDiameter, ParamBox::FrontPortInsertDepth)
            .rectangular(ParamBox::FrontPortWidth, ParamBox::FrontPortHeight, ParamBox::FrontPortWalls)
            .bracingArea(ParamBox::FrontPortBracingArea);
    return port;
}

// One port's row: the form column (tuning, losses, count, shape, flare), the shape column
// (round or rectangular controls, flare sketch, bracing) and the read-outs.
QHBoxLayout *EnclosureWidget::buildPortRow(const PortDescription &description)
{
    // The member pointer selects which PortControls to fill. builtPorts records it so that
    // showModelOnBuiltTab can later set its shape from the model.
    PortControls &port = this->*description.controls;
    builtPorts.append(&port);
    QWidget *formColumn = column(QSizePolicy::Fixed);
    QFormLayout *form = makeForm(formColumn, 2);
    QLabel *fbCaption = makeCaptionLabel(QString::fromUtf8(description.fbCaption));
    QDoubleSpinBox *fbSpin = makeParamSpin(description.fb);
    form->addRow(fbCaption, fbSpin);
    QLabel *qlCaption = makeCaptionLabel(QString::fromUtf8(description.qlCaption));
    QDoubleSpinBox *qlSpin = makeParamSpin(description.ql);
    form->addRow(qlCaption, qlSpin);
    // Only the main port's tuning and losses rows are tied to the type, with the portTab flag for
    // visibility and captions taken from the layout. The front port's rows show or hide with its
    // whole section.
    if (description.captionsFollowType) {
        typeRows.append({{fbCaption, fbSpin}, &L::portTab, fbCaption, &L::portFbCaption});
        typeRows.append({{qlCaption, qlSpin}, &L::portTab, qlCaption, &L::portQlCaption});
    }
    // Keeping the count row in a lambda lets one code path place it on either side of Shape. The
    // main port's form reads fb, QL, # Ports, Shape, Flare; the front port's reads fb, QL, Shape,
    // # Ports.
    const auto addCountRow = [&] {
        port.count = makeParamCount(description.count);
        form->addRow(makeCaptionLabel(QStringLiteral("# Ports:")), port.count);
    };
    if (description.countBeforeShape)
        addCountRow();
    port.shape = makeCombo(portShapeItems());
    keepParamWidget(description.shape, port.shape);
    form->addRow(makeCaptionLabel(QStringLiteral("Shape:")), leftAligned(port.shape));
    if (!description.countBeforeShape)
        addCountRow();
    // The flare sketch in the shape column is made only when this combo exists.
    if (description.flare != ParamBox::Count) {
        port.flare = makeCombo(
            {QStringLiteral("Straight"), QStringLiteral("One end flared"), QStringLiteral("Both ends flared")});
        keepParamWidget(description.flare, port.flare);
        port.flare->setToolTip(QStringLiteral("Flared ends reduce turbulence. Length is measured from the\n"
                                              "midpoint of the flare radius on each flared end."));
        form->addRow(makeCaptionLabel(QStringLiteral("Flare:")), leftAligned(port.flare));
    }

    QWidget *shapeColumn = nullptr;
    QVBoxLayout *shapeLayout = makeShapeColumn(shapeColumn);

    // The round group starts visible and the rectangular group hidden, which matches Round being
    // index 0 of the shape combo.
    port.roundGroup = new QWidget;
    QFormLayout *round = makeForm(port.roundGroup, 2);
    port.diameter = makeParamSpin(description.diameter);
    if (description.diameterTip)
        port.diameter->setToolTip(QString::fromUtf8(description.diameterTip));
    round->addRow(makeCaptionLabel(QStringLiteral("Inner Ø:")), port.diameter);
    if (description.wallThickness != ParamBox::Count) {
        port.wallThickness =
            withTip(makeParamSpin(description.wallThickness), QStringLiteral("Wall thickness of the port tube"));
        round->addRow(makeCaptionLabel(QStringLiteral("Wall thickness:")), port.wallThickness);
    }
    port.depth = withTip(makeParamSpin(description.depth), insertDepthTip);
    round->addRow(makeCaptionLabel(QStringLiteral("Extends into box:")), port.depth);
    port.slider = makeInsertSlider();
    port.percent = makePercentLabel();
    // The empty caption keeps the slider row in the field column, under the boxes above it.
    round->addRow(makeCaptionLabel(QString()), sliderRow(port.slider, port.percent));
    shapeLayout->addWidget(port.roundGroup);

    port.rectGroup = new QWidget;
    QFormLayout *rect = makeForm(port.rectGroup, 2);
    port.width = makeParamSpin(description.width);
    port.height = makeParamSpin(description.height);
    rect->addRow(makeCaptionLabel(QStringLiteral("W × H:")), widthHeightRow(port.width, port.height));
    port.walls = makeCombo(portWallItems());
    keepParamWidget(description.walls, port.walls);
    if (description.wallsTip)
        port.walls->setToolTip(QString::fromUtf8(description.wallsTip));
    rect->addRow(makeCaptionLabel(QStringLiteral("Port walls:")), leftAligned(port.walls));
    port.rectGroup->hide();
    shapeLayout->addWidget(port.rectGroup);

    if (port.flare) {
        port.flareDiagram =
            makeStyledLabel(QString(), "color:%text2%; background:%input%;font-family:'IBM Plex Mono',monospace; "
                                       "font-size:8pt;padding:6px 8px; border-left:2px solid %accent%;");
        // A monospaced font, as the style sheet also asks for, keeps the sketch's characters lined
        // up.
        port.flareDiagram->setFont(fixedPitchFont(8));
        port.flareDiagram->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        port.flareDiagram->hide();
        shapeLayout->addWidget(port.flareDiagram);
    }

    port.bracing = asBracingBox(makeParamSpin(description.bracing));
    addBracingRow(shapeLayout, makeCaptionLabel(QStringLiteral("Bracing surf. area:")), port.bracing);

    QGridLayout *grid = makePortResultsGrid();
    int row = 0;
    addPortResultRow(grid, row, QStringLiteral("Port area (each):"), port.area);
    addPortResultRow(grid, row, QStringLiteral("Inner surface area:"), port.surface);
    // With full read-outs the main port shows seven rows; the front port shows four: area, inner
    // surface, volume in box and length.
    if (description.fullReadouts)
        addPortResultRow(grid, row, QStringLiteral("Port vol. (air):"), port.airVolume);
    addPortResultRow(grid, row, QStringLiteral("Vol. in box:"), port.inBoxVolume);
    addPortResultRow(grid, row, QStringLiteral("Port length:"), port.length);
    setThemedStyle(port.length, portLengthStyle);
    if (description.fullReadouts) {
        addPortResultRow(grid, row, QStringLiteral("(per port):"), port.lengthEach);
        setThemedStyle(port.lengthEach, "color:%muted%; font-family:'IBM Plex Mono',monospace; font-size:8.5pt;");
        addPortResultRow(grid, row, QStringLiteral("2nd harmonic:"), port.harmonic);
        port.harmonic->setToolTip(QStringLiteral("2nd pipe harmonic of the port tube (open–open resonance):\n"
                                                 "f₂H = c / Lp_eff  (= 2 × first pipe resonance)\n"
                                                 "Above this frequency the port may produce pipe coloration."));
    }
    // Named by the port's prefix ("portDiameter", "frontPortDiameter"); a control the port lacks
    // (null) has no name.
    const QString prefix = QLatin1String(description.namePrefix);
    // Controls a port lacks are null and keep no name. Tuning and losses are named separately
    // because their boxes are locals here, giving for example "frontPort" + "Fb" = "frontPortFb".
    port.forEachControl([&prefix](QObject *control, const char *name, bool) {
        if (control)
            control->setObjectName(prefix + QLatin1String(name));
    });
    fbSpin->setObjectName(prefix + QStringLiteral("Fb"));
    qlSpin->setObjectName(prefix + QStringLiteral("Ql"));
    return makePortRow(formColumn, shapeColumn, grid);
}

void EnclosureWidget::buildPortPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    QLabel *header =
        makeStyledLabel(QString(), "font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; "
                                   "color:%slate%; letter-spacing:2px; padding:0 0 2px 0;");
    header->setObjectName(QStringLiteral("portSectionHeader"));
    header->hide();
    layout->addWidget(header);
    // The header starts hidden; the layout's portHeader flag shows it and portHeaderText sets its
    // text.
    typeRows.append({{header}, &L::portHeader, header, &L::portHeaderText});
    layout->addLayout(buildPortRow(PortDescription::forMainPort()));

    layout->addWidget(buildFrontPortSection());
    layout->addStretch();
}

QWidget *EnclosureWidget::buildFrontPortSection()
{
    auto *frontPortSection = new QWidget;
    frontPortSection->setObjectName(QStringLiteral("frontPortSection"));
    auto *layout = new QVBoxLayout(frontPortSection);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(
        makeStyledLabel(QStringLiteral("FRONT PORT"),
                        "font-family:'IBM Plex Sans',sans-serif; font-weight:700;font-size:8pt; color:%sky%; "
                        "letter-spacing:2px;border-top:1px solid %border%; padding:4px 0 2px 0;"));
    layout->addLayout(buildPortRow(PortDescription::forSecondPort()));

    // The whole front section starts hidden and shows only when the layout's secondPort flag is
    // set.
    frontPortSection->hide();
    typeRows.append({{frontPortSection}, &L::secondPort});
    return frontPortSection;
}

// ---- Tabs built on their first visit -------------------------------------------------------

namespace {

// The focusable widgets of a page built late stand at the end of the window's focus chain (a
// widget joins the chain after everything its window holds); they take the place the page
// holds in it, after the last focusable widget before the page, as if built with it.
void placeInFocusChain(QWidget *page)
{
    // Steps backwards from the page to the nearest widget that takes focus. If the walk wraps back
    // to the page, no such widget exists and the order is left unchanged.
    QWidget *anchor = page->previousInFocusChain();
    while (anchor != page && anchor->focusPolicy() == Qt::NoFocus)
        anchor = anchor->previousInFocusChain();
    QList<QWidget *> built;
    // Walks the whole ring from the page back to itself and keeps only the page's focusable
    // descendants, in their current order.
    for (QWidget *w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && page->isAncestorOf(w))
            built.append(w);
    }
    if (anchor == page)
        return;
    for (QWidget *w : std::as_const(built)) {
        // Each setTabOrder moves w to follow the anchor; advancing the anchor keeps the built
        // widgets in their relative order after it.
        QWidget::setTabOrder(anchor, w);
        anchor = w;
    }
}

} // namespace

// The build and its tab index must stay in step.
static_assert(portParamTab == 2, "PORT is the second tab built on its first visit");

void EnclosureWidget::buildParamTab(int index)
{
    for (LazyTab &tab : lazyTabs) {
        // Any tab whose index differs, or that is already built, is skipped.
        if (tab.index != index || tab.built)
            continue;
        // The tab is marked built before building, so a later call for the same index skips it.
        tab.built = true;
        // Records which parameter slots already had widgets. After the build, boxes lists only the
        // ParamBoxes whose widgets appeared; for example, PortFb is absent before the PORT tab is
        // built and present after, so only new boxes get connected.
        std::array<bool, std::size_t(ParamBox::Count)> before{};
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i] = paramWidgets[i] != nullptr;
        // Built hidden: widgets laid into a shown page would show only later, one by one.
        tab.page->hide();
        (this->*tab.build)(tab.page);
        QList<ParamBox> boxes;
        for (const ParamRow &row : paramTable()) {
            if (!before[std::size_t(row.box)] && paramWidget(row.box))
                boxes.append(row.box);
        }
        // After the generic parameter wiring comes the tab's own connections, then its focus
        // order, then the model's values, all before the page is shown.
        connectParamBoxes(boxes);
        (this->*tab.connectTab)();
        placeInFocusChain(tab.page);
        showModelOnBuiltTab(tab.page, boxes);
        tab.page->show();
        // Laid out now: the first paint finds every control in its place.
        if (QLayout *layout = tab.page->layout())
            layout->activate();
    }
}

void EnclosureWidget::showModelOnBuiltTab(QWidget *page, const QList<ParamBox> &boxes)
{
    // Without a model the tab shows what it was built with, as the page starts, its controls
    // that act on a model disabled.
    const BoxModel *m = currentModel();
    // Only the controls inside this page are enabled or disabled here; those on other pages keep
    // their state.
    for (QWidget *control : std::as_const(modelControls)) {
        if (page->isAncestorOf(control))
            control->setEnabled(m != nullptr);
    }
    if (!m)
        return;
    // The flag is restored to its earlier value rather than cleared, so a call made while an
    // update is already running leaves it set.
    const bool wasUpdating = updating;
    updating = true;
    // Only the boxes built on this tab are written; boxes on other pages already hold the model's
    // values.
    forEachLoadedParam(*m, [this, &boxes](const ParamRow &row, double v) {
        if (boxes.contains(row.box))
            writeParam(row.box, v, true);
    });
    // Type selectors, type rows and result rows are then refreshed for every page, because the new
    // tab appended rows of its own.
    showTypeInSelectors(m->encType);
    const EncTypeLayout &layout = encTypeLayout(m->encType);
    applyTypeRows(layout);
    applyResultRows(layout);
    // modelPort selects the port's entry in the model, whose stored shape decides whether the
    // round or rectangular group shows.
    for (PortControls *port : std::as_const(builtPorts))
        showPortShape(*port, (m->*port->modelPort).shape);
    updatePortGeometry();
    showResultTexts(*m);
    updating = wasUpdating;
}
