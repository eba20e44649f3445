// The wizard's final page: the record assembled from the fields, its derived
// parameters, the notes and the check before the wizard may finish.
#include "entry/tswizard.h"

#include "core/driverquantities.h"
#include "entry/formhelpers.h"
#include "entry/measurementmath.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/themeapp.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The panel colour, not a fixed white: the values and captions take the theme's text colours,
// which would vanish on white in the dark mode.
const char *const groupStyle =
    "QGroupBox{font-weight:bold;border:1px solid %groupLine%;border-radius:5px;margin-top:16px;"
    "padding:12px 6px 6px 6px;background:%panel%;}"
    "QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 6px;color:%accent%;}";

QGroupBox *makeGroup(const QString &title)
{
    auto *group = new QGroupBox(title);
    // The group's style uses the panel colour through theme tokens, so it switches along with the
    // theme mode.
    setThemedStyle(group, groupStyle);
    return group;
}

// The page's content in a frameless scroll area that fills the page.
void fillWithScroll(QWizardPage *page, QWidget *content)
{
    auto *scroll = new QScrollArea;
    // A resizable widget makes the content follow the scroll area's width, so only vertical
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setWidget(content);

    // This installs the page's only layout, so the page must not have a layout already.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
}

} // namespace

ResultsPage::ResultsPage(QWidget *parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Thiele/Small Parameters – Results"));
    // The wizard saves nothing itself: its last button hands the record to the datasheet form.
    setSubTitle(QStringLiteral("Review the calculated parameters, add notes, then click Continue to Entry to open "
                               "them in the datasheet form; nothing is saved until you click Save to Database there."));
    // Marking the page as final shows the Finish button, renamed "Continue to Entry" by the
    // wizard.
    setFinalPage(true);

    notesEdit = makeNotesEdit(QStringLiteral("Measurement notes, setup details, condition of driver…"), 64);
    notesEdit->setObjectName(QStringLiteral("notesEdit"));

    auto *parametersGroup = makeGroup(QStringLiteral("Calculated Parameters"));
    auto *notesGroup = makeGroup(QStringLiteral("Notes"));
    // Creating the grid with the group as parent installs it as the group's layout before the rows
    // are added.
    addParameterRows(new QGridLayout(parametersGroup));

    auto *notesLayout = new QVBoxLayout(notesGroup);
    notesLayout->setContentsMargins(4, 2, 4, 4);
    notesLayout->addWidget(notesEdit);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 4, 4);
    contentLayout->setSpacing(6);
    contentLayout->addWidget(parametersGroup);
    contentLayout->addWidget(notesGroup);
    contentLayout->addStretch();
    // The scroll area becomes a direct child of the page, which is what initializePage relies on
    // to find it.
    fillWithScroll(this, content);
}

// The computed parameters, one row per quantity, and the resonance check below them.
void ResultsPage::addParameterRows(QGridLayout *grid)
{
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    const QString headerStyle = QStringLiteral("color:%faint%;font-size:8pt;");
    addParameterHeader(grid, 0, QStringLiteral("Sym"), headerStyle);
    addParameterHeader(grid, 1, QStringLiteral("Parameter"), headerStyle);
    addParameterHeader(grid, 2, QStringLiteral("Value"), headerStyle);
    addParameterHeader(grid, 3, QStringLiteral("Unit"), headerStyle);
    using R = DriverRecord;
    // Each entry pairs a label member to fill with the DriverRecord member whose symbol, caption
    // and unit make up the row; the array order is the display order.
    const struct {
        QLabel **value;
        double R::*quantity;
        const char *objectName;
    } rows[] = {
        {&reLabel, &R::Re, "reLabel"},    {&fsLabel, &R::fs, "fsLabel"},    {&qmsLabel, &R::Qms, "qmsLabel"},
        {&qesLabel, &R::Qes, "qesLabel"}, {&qtsLabel, &R::Qts, "qtsLabel"}, {&mmsLabel, &R::mms, "mmsLabel"},
        {&cmsLabel, &R::Cms, "cmsLabel"}, {&rmsLabel, &R::Rms, "rmsLabel"}, {&blLabel, &R::BL, "blLabel"},
        {&sdLabel, &R::Sd, "sdLabel"},    {&vasLabel, &R::Vas, "vasLabel"}, {&leLabel, &R::Le, "leLabel"},
    };
    ParameterRowLook look;
    look.symbolMinimumWidth = 40;
    look.descriptionStyle = QStringLiteral("color:%text2%;");
    look.valueStyle = QStringLiteral("font-weight:bold; color:%text2%; font-size:10pt;");
    int row = 1;
    for (const auto &r : rows) {
        const DriverQuantity &q = driverQuantity(r.quantity);
        *r.value = addParameterRow(grid, row, quantitySymbol(q), quantityCaption(q, DriverCaptionStyle::Compact),
                                   quantityUnitCaption(q, DriverCaptionStyle::Compact), look);
        (*r.value)->setObjectName(QLatin1String(r.objectName));
    }

    grid->addWidget(
        new QLabel(Theme::themed(QStringLiteral("<span style='color:%faint%;font-size:8pt;'><b>√(f₁·f₂)</b></span>"))),
        row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Resonance verify")), row, 1);
    verifyLabel = new QLabel;
    verifyLabel->setTextFormat(Qt::RichText);
    verifyLabel->setObjectName(QStringLiteral("verifyLabel"));
    // The verify read-out spans the Value and Unit columns, because its text includes its own unit
    // and deviation.
    grid->addWidget(verifyLabel, row, 2, 1, 2);
}

ResultsPage::~ResultsPage() = default;

void ResultsPage::initializePage()
{
    // Rebuilt on every entry, so nothing of an earlier visit survives.
    MeasurementReadings in;
    in.make = field(QStringLiteral("make")).toString();
    in.model = field(QStringLiteral("model")).toString();
    in.dateMeasured = field(QStringLiteral("dateMeasured")).toDate();
    in.measuredBy = field(QStringLiteral("measuredBy")).toString();
    in.vApplied = field(QStringLiteral("vmeas")).toDouble();
    in.rSeries = field(QStringLiteral("rs")).toDouble();
    // The mode field holds a double, 0 or 1, which is truncated to an integer here.
    in.voltageMode = int(field(QStringLiteral("voltageMode")).toDouble());
    in.re = field(QStringLiteral("Re")).toDouble();
    in.fs = field(QStringLiteral("fs")).toDouble();
    in.vPeak = field(QStringLiteral("Vpeak")).toDouble();
    in.f1 = field(QStringLiteral("f1")).toDouble();
    in.f2 = field(QStringLiteral("f2")).toDouble();
    in.deltaMGrams = field(QStringLiteral("deltaM_g")).toDouble();
    in.fo = field(QStringLiteral("fo")).toDouble();
    in.ddMm = field(QStringLiteral("Dd_mm")).toDouble();
    // The field "Zmin" holds the voltage read at the impedance minimum, not an impedance.
    in.vZmin = field(QStringLiteral("Zmin")).toDouble();
    in.f3 = field(QStringLiteral("f3")).toDouble();
    // The record is replaced completely, so its notes are empty until validatePage copies them in.
    pageRecord = measuredDriver(in);
    const DriverRecord &r = pageRecord;

    showResults(r);
    // Only a direct child is searched for, which is the scroll area set up by fillWithScroll.
    // Resetting it makes each visit start at the top of the results.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
}

bool ResultsPage::validatePage()
{
    // Notes are copied in here because initializePage rebuilds the record without them; Finish
    // runs this check before accepted, so onAccepted sees the notes.
    pageRecord.notes = notesEdit->toPlainText();
    // An empty problem text means the record passes validation; otherwise the message is shown and
    // the wizard stays on this page.
    const QString problem = measurementProblem(pageRecord);
    if (problem.isEmpty())
        return true;
    QMessageBox::critical(this, QStringLiteral("Validation error"), problem, QMessageBox::Ok);
    return false;
}

void ResultsPage::showResults(const DriverRecord &rec)
{
    // The labels are listed in the same order as the rows table in addParameterRows, with the
    // verify read-out last.
    showResultValues({reLabel, fsLabel, qmsLabel, qesLabel, qtsLabel, mmsLabel, cmsLabel, rmsLabel, blLabel, sdLabel,
                      vasLabel, leLabel, verifyLabel},
                     rec);
}
