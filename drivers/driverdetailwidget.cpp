/*
 * Builds a scrolling, read-only page for one driver record: a title row with three buttons,
 * identity and setup forms, four parameter grids and a notes box. Each parameter grid comes from a
 * static table that pairs a DriverRecord field with a label member through pointers to members.
 * buildParameterBox records every row it builds in parameterRows, and setDriver later walks that
 * list to fill the labels. The buttons emit requests carrying currentId, which setDriver sets and
 * clear resets to -1. setupUi must run before setDriver or clear, since both use the labels it
 * creates.
 */
#include "drivers/driverdetailwidget.h"

#include "core/driverquantities.h"
#include "core/numeric.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

// A value beside its caption: aligned to the side of the page's direction where its caption
// is, whatever the direction of its own text. A plain label aligns by its text, and would put
// an Arabic make at the far edge of the box, away from "Manufacturer:".
class DetailValueLabel : public QLabel {
public:
    // The label is aligned once for the direction it has when built; changeEvent repeats this on
    // any later direction change, such as when it is placed in a right-to-left page.
    explicit DetailValueLabel(const QString &text = QString()) : QLabel(text) { followPageDirection(); }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            followPageDirection();
    }

private:
    void followPageDirection()
    {
        const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // AlignAbsolute keeps Left and Right as given, so the side is chosen here from the
        // widget's layout direction and not from the direction of the label's own text.
        setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
};

namespace {

// The placeholder shared by every empty value, built once when the file's statics are initialised.
const QString dash = dashText();

// Every value label is named after its member, so a test can find it.
QLabel *makeDetailValueLabel(const char *name)
{
    auto *label = new DetailValueLabel(dash);
    label->setObjectName(QLatin1String(name));
    setThemedStyle(label, "font-weight:bold; color:%text2%;");
    return label;
}

// Rows of values: shown as typed, never as markup.
void addDetailFormRow(QFormLayout *form, const QString &caption, QLabel *&member, const char *name)
{
    member = makeDetailValueLabel(name);
    // Plain text, so a make or note holding "<" or "&" shows literally instead of being guessed to
    // be rich text.
    member->setTextFormat(Qt::PlainText);
    form->addRow(caption, member);
}

} // namespace

// A stored text on one line that takes the width it is given: a text too long for it ends in
// "…" and its tooltip holds the whole, so a long make never widens the page past its buttons.
class ElidedLabel : public DetailValueLabel {
public:
    explicit ElidedLabel(const char *name)
    {
        setObjectName(QLatin1String(name));
        setTextFormat(Qt::PlainText);
        setThemedStyle(this, "font-weight:bold; color:%text2%;");
        // With an Ignored horizontal policy the layout gives the label whatever width is free,
        // whatever its size hint says, so a long text cannot push the page wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Goes through fit like any other text; while the label is still hidden, it shows the
        // whole placeholder.
        setFullText(dash);
    }
    void setFullText(const QString &text)
    {
        full = text;
        fit();
    }
    QSize sizeHint() const override
    {
        // Polishing first applies the style sheet's bold font, so the width is measured in the
        // font that is actually drawn.
        ensurePolished();
        const QMargins m = contentsMargins();
        // The width the whole text would need, plus the margins: text 180 px wide with 2 px
        // margins on each side gives 184.
        return {fontMetrics().horizontalAdvance(full) + m.left() + m.right(), QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // A new width may cut the text at a different place or let it fit whole, so it is fitted
        // again.
        fit();
    }
    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        // fit leaves the text whole while hidden, so the first show is where the first cut
        // happens.
        fit();
    }

private:
    void fit()
    {
        // Before the label has its width it shows the whole text.
        const int width = contentsRect().width();
        // For example, a 300 px make in a 120 px label becomes the part that fits followed by "…".
        // A hidden label, or one with no width yet, keeps the full text.
        const QString shown = isVisible() && width > 0 ? fontMetrics().elidedText(full, Qt::ElideRight, width) : full;
        if (text() != shown)
            setText(shown);
        // The tooltip is empty whenever nothing was cut, so a text that fits has no tooltip.
        setToolTip(shown == full ? QString() : full);
    }

    // The whole text; text() holds only the part shown.
    QString full;
};

namespace {

void addElidedFormRow(QFormLayout *form, const QString &caption, ElidedLabel *&member, const char *name)
{
    member = new ElidedLabel(name);
    form->addRow(caption, member);
}

QGroupBox *makeDetailGroupBox(const QString &title)
{
    // Styled by the application style sheet, by name, so that a theme switch restyles the page once.
    auto *box = new QGroupBox(title);
    box->setObjectName(QStringLiteral("detailGroup"));
    return box;
}

// One row of a parameter grid; the value label becomes member and carries the given name.
void addParameterRow(QGridLayout *grid, int &row, const QString &symbol, const QString &description,
                     const QString &unit, QLabel *&member, const char *name)
{
    ParameterRowLook look;
    look.symbolMinimumWidth = 42;
    look.descriptionStyle = QStringLiteral("color:%note%;");
    look.valueStyle = QStringLiteral("font-weight:bold;color:%text2%;font-size:10pt;");
    // The leading :: calls the global addParameterRow, which builds the row and returns its value
    // label; this wrapper only adds the page's look and the label's object name.
    member = ::addParameterRow(grid, row, symbol, description, unit, look);
    member->setObjectName(QLatin1String(name));
}

QFormLayout *makeFormLayout(QGroupBox *box)
{
    return makeGroupForm(box, 6);
}

} // namespace

DriverDetailWidget::DriverDetailWidget(QWidget *parent) : QWidget(parent)
{
    // -1 means no driver is shown; the button handlers ignore clicks while it holds.
    currentId = -1;
    setupUi();
}

void DriverDetailWidget::setupUi()
{
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 16, 16);
    contentLayout->setSpacing(12);
    contentLayout->addLayout(buildTitleRow());

    using R = DriverRecord;
    using W = DriverDetailWidget;
    // Built once for the process. Each entry names the record field, the member that receives its
    // label and that label's object name, and the order of the entries is the order of the rows in
    // the grid. The fs_verify row is built here like the others but filled on its own in
    // setDriver.
    static const ParameterRow rawRows[] = {
        {&R::Re, &W::reLabel, "reLabel"},       {&R::fs, &W::fsLabel, "fsLabel"},
        {&R::Zmax, &W::zmaxLabel, "zmaxLabel"}, {&R::f1, &W::f1Label, "f1Label"},
        {&R::f2, &W::f2Label, "f2Label"},       {&R::delta_m, &W::deltaMLabel, "deltaMLabel"},
        {&R::fo, &W::foLabel, "foLabel"},       {&R::Dd, &W::ddLabel, "ddLabel"},
        {&R::Zmin, &W::zminLabel, "zminLabel"}, {&R::f3, &W::f3Label, "f3Label"},
    };
    static const ParameterRow thieleSmallRows[] = {
        {&R::Z12, &W::z12Label, "z12Label"}, {&R::fs_verify, &W::fsVerifyLabel, "fsVerifyLabel"},
        {&R::R0, &W::r0Label, "r0Label"},    {&R::Qms, &W::qmsLabel, "qmsLabel"},
        {&R::Qes, &W::qesLabel, "qesLabel"}, {&R::Qts, &W::qtsLabel, "qtsLabel"},
        {&R::mms, &W::mmsLabel, "mmsLabel"}, {&R::Cms, &W::cmsLabel, "cmsLabel"},
        {&R::Rms, &W::rmsLabel, "rmsLabel"}, {&R::BL, &W::blLabel, "blLabel"},
        {&R::Sd, &W::sdLabel, "sdLabel"},    {&R::Vas, &W::vasLabel, "vasLabel"},
        {&R::spl, &W::splLabel, "splLabel"}, {&R::Le, &W::leLabel, "leLabel"},
    };
    static const ParameterRow linearRows[] = {
        {&R::Znom, &W::znomLabel, "znomLabel"},
        {&R::fLe, &W::fLeLabel, "fLeLabel"},
        {&R::KLe, &W::kLeLabel, "kLeLabel"},
    };
    static const ParameterRow largeSignalRows[] = {
        {&R::Xmax, &W::xmaxLabel, "xmaxLabel"}, {&R::Xlim, &W::xlimLabel, "xlimLabel"},
        {&R::Pe, &W::peLabel, "peLabel"},       {&R::Hg, &W::hgLabel, "hgLabel"},
        {&R::Vd, &W::vdLabel, "vdLabel"},
    };

    // A braced list evaluates its elements left to right, so the boxes are built, and
    // parameterRows filled, in the order they appear on the page.
    for (QGroupBox *box : {
             buildIdentityBox(),
             buildSetupBox(),
             buildParameterBox(QStringLiteral("Raw Measurements"), rawRows, int(std::size(rawRows)), false),
             buildParameterBox(QStringLiteral("Thiele/Small Parameters"), thieleSmallRows,
                               int(std::size(thieleSmallRows)), true),
             buildParameterBox(QStringLiteral("Additional Linear Parameters"), linearRows, int(std::size(linearRows)),
                               false),
             buildParameterBox(QStringLiteral("Large Signal Parameters"), largeSignalRows,
                               int(std::size(largeSignalRows)), false),
             buildNotesBox(),
         })
        contentLayout->addWidget(box);
    // The stretch keeps the boxes at the top when the page is taller than they are.
    contentLayout->addStretch();

    auto *scroll = new QScrollArea(this);
    // The content takes the viewport's width, so elided labels shrink with the page instead of a
    // horizontal scroll bar appearing.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QLayout *DriverDetailWidget::buildTitleRow()
{
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Driver Detail"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    // Kept as members: setDriver enables and disables useButton, and setUseAndDeleteVisible hides
    // both it and deleteButton. The Edit button is never changed after this, so it stays local.
    useButton = makePageButton(QStringLiteral("Use for Enclosure"),
                               QStringLiteral("QPushButton{background:%green%;color:%onFill%;border-radius:4px;"
                                              "padding:5px 16px;}"
                                              "QPushButton:hover{background:%greenHov%;}"
                                              "QPushButton:disabled{background:%offGreen%;color:%offText%;}"));
    auto *editButton = makePageButton(QStringLiteral("Edit"),
                                      QStringLiteral("QPushButton{background:%orange%;color:%onFill%;border-radius:4px;"
                                                     "padding:5px 16px;}"
                                                     "QPushButton:hover{background:%orangeHov%;}"));
    deleteButton = makePageButton(QStringLiteral("Delete"),
                                  QStringLiteral("QPushButton{background:%error%;color:%onFill%;border-radius:4px;"
                                                 "padding:5px 16px;}"
                                                 "QPushButton:hover{background:%error%;}"));
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(useButton);
    titleRow->addWidget(editButton);
    titleRow->addWidget(deleteButton);

    // The buttons speak only for a shown driver.
    connect(useButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit useRequested(currentId);
    });
    connect(editButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit editRequested(currentId);
    });
    connect(deleteButton, &QAbstractButton::clicked, this, [this] {
        if (currentId >= 0)
            emit deleteRequested(currentId);
    });
    return titleRow;
}

QGroupBox *DriverDetailWidget::buildIdentityBox()
{
    auto *box = makeDetailGroupBox(QStringLiteral("Identity"));
    QFormLayout *form = makeFormLayout(box);
    // Free text a user typed goes in elided rows; the date has a fixed short format and uses a
    // plain row.
    addElidedFormRow(form, QStringLiteral("Manufacturer:"), makeLabel, "makeLabel");
    addElidedFormRow(form, QStringLiteral("Model:"), modelLabel, "modelLabel");
    addDetailFormRow(form, QStringLiteral("Date measured:"), dateLabel, "dateLabel");
    addElidedFormRow(form, QStringLiteral("Measured by:"), measuredByLabel, "measuredByLabel");
    return box;
}

QGroupBox *DriverDetailWidget::buildSetupBox()
{
    auto *box = makeDetailGroupBox(QStringLiteral("Measurement Setup"));
    QFormLayout *form = makeFormLayout(box);
    addDetailFormRow(form, QStringLiteral("Applied voltage:"), vMeasLabel, "vMeasLabel");
    addDetailFormRow(form, QStringLiteral("Series resistor:"), rSeriesLabel, "rSeriesLabel");
    addDetailFormRow(form, QStringLiteral("Voltage format:"), voltageModeLabel, "voltageModeLabel");
    return box;
}

QGroupBox *DriverDetailWidget::buildParameterBox(const QString &title, const ParameterRow *rows, int count,
                                                 bool withHeader)
{
    auto *box = makeDetailGroupBox(title);
    auto *grid = new QGridLayout(box);
    grid->setSpacing(6);
    // The spare width goes after the units, so each value stays beside its caption.
    grid->setColumnStretch(4, 1);
    int row = 0;
    if (withHeader) {
        const QString headers[] = {QStringLiteral("Sym"), QStringLiteral("Parameter"), QStringLiteral("Value"),
                                   QStringLiteral("Unit")};
        for (int column = 0; column < 4; ++column) {
            auto *cell = new QLabel(QStringLiteral("<b>") + headers[column] + QStringLiteral("</b>"));
            setThemedStyle(cell, "color:%faint%;font-size:8pt;");
            grid->addWidget(cell, 0, column);
        }
        // Parameter rows start under the header row.
        row = 1;
    }
    for (int i = 0; i < count; ++i) {
        const ParameterRow &r = rows[i];
        const DriverQuantity &q = driverQuantity(r.quantity);
        // this->*r.member names the widget's own field, so addParameterRow's out-parameter stores
        // the new label straight into that member.
        addParameterRow(grid, row, quantitySymbol(q), quantityCaption(q, DriverCaptionStyle::Detail),
                        quantityUnitCaption(q, DriverCaptionStyle::Detail), this->*r.member, r.name);
        // Each call appends its rows, so this must run once per box. A second call would list the
        // rows twice and point the fields at the newer labels.
        parameterRows.append(r);
    }
    return box;
}

QGroupBox *DriverDetailWidget::buildNotesBox()
{
    auto *box = makeDetailGroupBox(QStringLiteral("Notes"));
    auto *layout = new QVBoxLayout(box);
    notesLabel = new QLabel(dash);
    notesLabel->setObjectName(QStringLiteral("notesLabel"));
    notesLabel->setWordWrap(true);
    notesLabel->setTextFormat(Qt::PlainText);
    setThemedStyle(notesLabel, "color:%body%; padding:4px;");
    layout->addWidget(notesLabel);
    return box;
}

void DriverDetailWidget::setUseAndDeleteVisible(bool visible)
{
    // Edit is never hidden, so a view without these two buttons still offers it.
    useButton->setVisible(visible);
    deleteButton->setVisible(visible);
}

void DriverDetailWidget::setDriver(const DriverRecord &r)
{
    // Set first, so a button clicked from now on speaks for this driver.
    currentId = r.id;
    // A driver the enclosure modeller cannot take is not offered to it; the tooltip says why.
    const QString problem = enclosureUseProblem(r);
    useButton->setEnabled(problem.isEmpty());
    useButton->setToolTip(problem);

    makeLabel->setFullText(r.make);
    modelLabel->setFullText(r.model);
    // Month names in English whatever the user's locale.
    dateLabel->setText(
        r.date_measured.isValid()
            ? QLocale(QLocale::English, QLocale::UnitedStates).toString(r.date_measured, QStringLiteral("dd MMM yyyy"))
            : dash);
    measuredByLabel->setFullText(r.measured_by);
    // Empty notes read "(none)" rather than the dash, which clear uses for "no driver".
    notesLabel->setText(r.notes.isEmpty() ? QStringLiteral("(none)") : r.notes);

    // 1 is shown as peak-to-peak; any other value is shown as RMS.
    const QString mode = r.voltage_mode == 1 ? QStringLiteral("Peak-to-peak") : QStringLiteral("RMS");
    vMeasLabel->setText(QStringLiteral("%1 V  (%2)").arg(driverValueText(r.v_meas, 3), mode));
    rSeriesLabel->setText(QStringLiteral("%1 Ω").arg(driverValueText(r.r_series, 1)));
    voltageModeLabel->setText(mode);

    // fs_verify is skipped here because the block below gives it its colour and its deviation from
    // fs.
    for (const ParameterRow &row : parameterRows)
        if (row.quantity != &DriverRecord::fs_verify)
            (this->*row.member)->setText(quantityValueWithUnit(driverQuantity(row.quantity), r));

    // Resonance cross-check: √(f1·f2) against fs, green within 3 %. A driver without side
    // frequencies (datasheet, imported) was never checked: no figure and no alarm.
    if (r.fs_verify <= 0) {
        fsVerifyLabel->setText(dash);
    } else {
        // For example, fs 40 and fs_verify 41 give a deviation of 2.5, below 3, so the pass colour
        // and a "+" are used. When fs is not positive, the deviation is taken as 0 and also
        // passes.
        const double deviation = r.fs > 0 ? 100.0 * (r.fs_verify - r.fs) / r.fs : 0.0;
        const QString colour = std::fabs(deviation) < 3.0 ? QStringLiteral("%pass%") : QStringLiteral("%fail%");
        // Only a non-negative deviation gets a "+" added in front.
        const QString sign = deviation >= 0 ? QStringLiteral("+") : QString();
        setThemedText(fsVerifyLabel,
                      QStringLiteral("<span style='color:%1'>%2 Hz  (%3%4 %)</span>")
                          .arg(colour, driverValueText(r.fs_verify, 2), sign, driverValueText(deviation, 2)));
    }

    // Another driver is read from its top, not where the previous one was left.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
}

void DriverDetailWidget::clear()
{
    // Only useButton is disabled; Edit and Delete stay enabled, but their clicks are ignored while
    // currentId is -1.
    currentId = -1;
    useButton->setEnabled(false);
    useButton->setToolTip(QString());
    // These go through setFullText, so the full text and the tooltip are reset along with the text
    // shown.
    for (ElidedLabel *label : {makeLabel, modelLabel, measuredByLabel})
        label->setFullText(dash);
    // This list must name every plain value label; a label missing from it would keep the previous
    // driver's value after clear.
    for (QLabel *label :
         {dateLabel, notesLabel,    vMeasLabel,  rSeriesLabel, voltageModeLabel, reLabel,   fsLabel,  zmaxLabel,
          f1Label,   f2Label,       deltaMLabel, foLabel,      ddLabel,          zminLabel, f3Label,  z12Label,
          r0Label,   fsVerifyLabel, qmsLabel,    qesLabel,     qtsLabel,         mmsLabel,  cmsLabel, rmsLabel,
          blLabel,   sdLabel,       vasLabel,    splLabel,     leLabel,          znomLabel, fLeLabel, kLeLabel,
          xmaxLabel, xlimLabel,     peLabel,     hgLabel,      vdLabel})
        label->setText(dash);
}
