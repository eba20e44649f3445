#include "enclosure/enclosurewidget.h"

#include "enclosure/enclosuresetters.h"
#include "plots/plots.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const panelButtonStyle =
    "QPushButton{background:transparent;color:%text%;border:1px solid %1;border-radius:0px;padding:5px 10px;"
    "font-size:8pt;letter-spacing:0.5px;}QPushButton:hover{border-color:%2;color:%accentLt%;}"
    "QPushButton:pressed{background:%1;color:%page%;}";

const char *const fileButtonStyle =
    "QPushButton{background:transparent;color:%text2%;border:1px solid %border%;border-radius:0px;padding:5px 10px;"
    "font-size:8pt;text-align:left;}QPushButton:hover{border-color:%accent%;color:%text%;}"
    "QPushButton:pressed{background:%input%;}";

const char *const alignButtonStyle =
    "QPushButton{background:transparent;color:%violet%;border:1px solid %grid%;border-radius:0px;"
    "font-family:'IBM Plex Sans',sans-serif;font-size:8pt;letter-spacing:0.5px;padding:0 8px;}"
    "QPushButton:hover{border-color:%violet%;color:%text%;background:%violetWash%;}"
    "QPushButton:pressed{background:%violet%;color:%page%;}";

const char *const splitterStyle =
    "QSplitter::handle{background:%border%;}QSplitter::handle:hover{background:%accent%;}";

const char *const horizontalRuleStyle = "color:%border%; background:%border%; max-height:1px;";

QFrame *makeHorizontalRule()
{
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    setThemedStyle(rule, horizontalRuleStyle);
    return rule;
}

QLabel *makeStyledLabel(const QString &text, const char *style)
{
    auto *label = new QLabel(text);
    setThemedStyle(label, style);
    return label;
}

template <class Box>
Box *configured(Box *box, double minimum, double maximum, int decimals, double step, const QString &suffix)
{
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// A parameter page inside a frameless scroll area: when the tab is lower or narrower than the
// page needs, the page scrolls instead of squashing its boxes into each other.
QScrollArea *scrollable(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

} // namespace

EnclosureWidget::EnclosureWidget(DriverDatabase *database, QWidget *parent) : QWidget(parent), database(database)
{
    buildUi();
    refreshDriverList();
    connectThemeHook();
}

EnclosureWidget::~EnclosureWidget() = default;

// ---- Widget factories --------------------------------------------------------------------

QLabel *EnclosureWidget::makeCaptionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("FormCaption"));
    return label;
}

QLabel *EnclosureWidget::makeMonoValueLabel(const QString &text)
{
    return makeStyledLabel(text, "color:%text%; font-family:'IBM Plex Mono',monospace;font-size:9.5pt;");
}

QLabel *EnclosureWidget::makeResultValueLabel()
{
    auto *label = new QLabel(QStringLiteral("–"));
    label->setTextFormat(Qt::RichText);
    label->setObjectName(QStringLiteral("ResultValue"));
    return label;
}

QDoubleSpinBox *EnclosureWidget::makeNoScrollSpin(double minimum, double maximum, int decimals, double step,
                                                  const QString &suffix)
{
    return configured(new NoScrollSpinBox, minimum, maximum, decimals, step, suffix);
}

QDoubleSpinBox *EnclosureWidget::makeWheelSpin(double minimum, double maximum, int decimals, double step,
                                               const QString &suffix)
{
    return configured(new WheelWhenFocusedSpinBox, minimum, maximum, decimals, step, suffix);
}

QPixmap EnclosureWidget::makeSwatchPixmap(const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(1, 1, size - 2, size - 2);
    return pixmap;
}

QPushButton *EnclosureWidget::makePanelButton(const QString &text, bool accent)
{
    auto *button = new QPushButton(text);
    const QString style =
        accent ? QString::fromUtf8(panelButtonStyle).arg(QStringLiteral("%accent%"), QStringLiteral("%accentHov%"))
               : QString::fromUtf8(panelButtonStyle).arg(QStringLiteral("%border2%"), QStringLiteral("%accent%"));
    setThemedStyle(button, style);
    return button;
}

QPushButton *EnclosureWidget::makeFileButton(const QString &text)
{
    auto *button = new QPushButton(text);
    setThemedStyle(button, fileButtonStyle);
    return button;
}

QDoubleSpinBox *EnclosureWidget::makePowerSpin()
{
    auto *box = new NoScrollSpinBox;
    box->setRange(0.1, 10000);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setValue(100);
    box->setSuffix(QStringLiteral(" W"));
    box->setFixedWidth(110);
    return box;
}

QAbstractButton *EnclosureWidget::makePowerModeRadios(QWidget *groupParent, QBoxLayout *row)
{
    auto *perDriver = new QRadioButton(QStringLiteral("Per Driver"));
    auto *total = new QRadioButton(QStringLiteral("Total"));
    perDriver->setChecked(true);
    auto *group = new QButtonGroup(groupParent);
    group->setExclusive(true);
    group->addButton(perDriver, 1);
    group->addButton(total, 0);
    const char *const style =
        "QRadioButton{color:%accent%; font-family:'IBM Plex Sans',sans-serif; font-size:8pt; padding-left:8px;}";
    setThemedStyle(perDriver, style);
    setThemedStyle(total, style);
    row->addWidget(perDriver);
    row->addWidget(total);
    return perDriver;
}

QPushButton *EnclosureWidget::makeAlignButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFixedHeight(22);
    setThemedStyle(button, alignButtonStyle);
    return button;
}

void EnclosureWidget::addSpinRow(QFormLayout *form, const QString &caption, QDoubleSpinBox *&member, double minimum,
                                 double maximum, int decimals, double step, const QString &suffix)
{
    member = makeNoScrollSpin(minimum, maximum, decimals, step, suffix);
    form->addRow(makeCaptionLabel(caption), member);
}

QLabel *EnclosureWidget::makeResultCaption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("ResultLabel"));
    return label;
}

void EnclosureWidget::addResultRow(QGridLayout *grid, int row, const QString &caption, QLabel *&value,
                                   const QString &unit, QLabel *&captionMember)
{
    captionMember = makeResultCaption(caption);
    value = makeResultValueLabel();
    auto *unitLabel = new QLabel(unit);
    unitLabel->setObjectName(QStringLiteral("ResultUnit"));
    grid->addWidget(captionMember, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(unitLabel, row, 2);
}

QWidget *EnclosureWidget::leftAligned(QWidget *widget)
{
    auto *container = new QWidget;
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    layout->addStretch();
    return container;
}

QFrame *EnclosureWidget::makeVerticalSeparator()
{
    auto *separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    setThemedStyle(separator, "color:%border%; background:%border%; max-width:1px;");
    return separator;
}

void EnclosureWidget::addPortResultRow(QGridLayout *grid, int &row, const QString &caption, QLabel *&value)
{
    value = makeMonoValueLabel(QStringLiteral("–"));
    grid->addWidget(makeCaptionLabel(caption), row, 0, Qt::AlignRight);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
    ++row;
}

// ---- Page frame --------------------------------------------------------------------------

void EnclosureWidget::buildUi()
{
    FrameButtons buttons;
    QWidget *leftPanel = buildLeftPanel(buttons);

    responsePlot = new ResponsePlot;
    groupDelayPlot = new GroupDelayPlot;
    voltagePlot = new VoltagePlot;
    excursionPlot = new ExcursionPlot;
    portVelocityPlot = new PortVelocityPlot;

    QWidget *powerPage = buildPowerPage(voltagePlot, voltagePowerSpin, voltagePerDriverRadio);
    QWidget *excursionPage = buildPowerPage(excursionPlot, excursionPowerSpin, excursionPerDriverRadio);
    QWidget *portVelocityPage = buildPowerPage(portVelocityPlot, portVelocityPowerSpin, portVelocityPerDriverRadio);
    QWidget *splPage = buildPowerPage(responsePlot, splPowerSpin, splPerDriverRadio);

    const double watts = voltagePowerSpin->value();
    voltagePlot->setPower(watts);
    excursionPlot->setPower(watts);
    portVelocityPlot->setPower(watts);
    responsePlot->setPower(watts);
    responsePlot->setPowerPerDriver(true);
    voltagePlot->setPowerPerDriver(true);
    excursionPlot->setPowerPerDriver(true);
    portVelocityPlot->setPowerPerDriver(true);

    plotTabs = new QTabWidget;
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    plotTabs->addTab(splPage, QStringLiteral("SPL"));
    plotTabs->addTab(groupDelayPlot, QStringLiteral("GROUP DELAY"));
    plotTabs->addTab(powerPage, QStringLiteral("POWER"));
    plotTabs->addTab(excursionPage, QStringLiteral("EXCURSION"));
    plotTabs->addTab(portVelocityPage, QStringLiteral("PORT V"));
    plotTabs->setTabEnabled(4, false);

    QWidget *driverPage = buildDriverPage(buttons);
    QWidget *chambersPage = buildChambersPage();
    buildPortPage();

    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->addTab(scrollable(driverPage), QStringLiteral("DRIVER"));
    paramTabs->addTab(scrollable(chambersPage), QStringLiteral("CHAMBERS"));
    paramTabs->addTab(scrollable(portPage), QStringLiteral("PORT"));
    paramTabs->setMinimumHeight(160);
    paramTabs->setMaximumHeight(400);

    auto *rightSplitter = new QSplitter(Qt::Vertical);
    rightSplitter->addWidget(plotTabs);
    rightSplitter->addWidget(paramTabs);
    rightSplitter->setStretchFactor(0, 4);
    rightSplitter->setStretchFactor(1, 0);
    rightSplitter->setCollapsible(0, false);
    rightSplitter->setCollapsible(1, false);
    rightSplitter->setHandleWidth(1);
    setThemedStyle(rightSplitter, splitterStyle);

    auto *pageSplitter = new QSplitter(Qt::Horizontal, this);
    pageSplitter->addWidget(leftPanel);
    pageSplitter->addWidget(rightSplitter);
    pageSplitter->setStretchFactor(0, 0);
    pageSplitter->setStretchFactor(1, 1);
    pageSplitter->setCollapsible(0, false);
    pageSplitter->setCollapsible(1, false);
    pageSplitter->setHandleWidth(1);
    setThemedStyle(pageSplitter, splitterStyle);
    pageSplitter->setSizes({200, 900});

    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(pageSplitter);

    modelList->setContextMenuPolicy(Qt::CustomContextMenu);

    connectSignals(buttons);
}

QWidget *EnclosureWidget::buildLeftPanel(FrameButtons &buttons)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("encLeftPanel"));
    panel->setMinimumWidth(150);
    panel->setMaximumWidth(400);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 10, 8, 8);
    layout->setSpacing(8);

    layout->addWidget(makeStyledLabel(QStringLiteral("MODELS"),
                                      "font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; "
                                      "color:%accent%;letter-spacing:2px; padding:2px 0 6px 0;"
                                      "border-bottom:1px solid %border%;"));

    modelList = new QListWidget;
    modelList->setDragDropMode(QAbstractItemView::InternalMove);
    modelList->setDefaultDropAction(Qt::MoveAction);
    modelList->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(modelList, 1);

    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(4);
    buttons.add = makePanelButton(QStringLiteral("+ ADD"), true);
    buttons.remove = makePanelButton(QStringLiteral("− REMOVE"), false);
    firstRow->addWidget(buttons.add);
    firstRow->addWidget(buttons.remove);
    layout->addLayout(firstRow);

    auto *secondRow = new QHBoxLayout;
    secondRow->setSpacing(4);
    buttons.duplicate = makePanelButton(QStringLiteral("DUPLICATE"), false);
    buttons.rename = makePanelButton(QStringLiteral("RENAME"), false);
    secondRow->addWidget(buttons.duplicate);
    secondRow->addWidget(buttons.rename);
    layout->addLayout(secondRow);

    layout->addWidget(makeHorizontalRule());
    layout->addWidget(makeStyledLabel(QStringLiteral("FILES"),
                                      "font-family:'IBM Plex Sans',sans-serif;font-size:8.5pt; font-weight:600; "
                                      "color:%accent%;letter-spacing:2px; padding:2px 0 4px 0;"));
    buttons.saveModel = makeFileButton(QStringLiteral("Save Model  ·  .orbox"));
    buttons.loadModel = makeFileButton(QStringLiteral("Load Model  ·  .orbox"));
    layout->addWidget(buttons.saveModel);
    layout->addWidget(buttons.loadModel);
    layout->addWidget(makeHorizontalRule());
    buttons.saveProject = makeFileButton(QStringLiteral("Save Project  ·  .orproj"));
    buttons.loadProject = makeFileButton(QStringLiteral("Load Project  ·  .orproj"));
    layout->addWidget(buttons.saveProject);
    layout->addWidget(buttons.loadProject);
    exportPdfButton = makeFileButton(QStringLiteral("Export PDF  ·  .pdf"));
    exportPdfButton->setToolTip(QStringLiteral("Export the current project as a PDF report"));
    layout->addWidget(exportPdfButton);
    layout->addStretch();

    fileStatusLabel =
        makeStyledLabel(QString(), "color:%error%; font-family:'IBM Plex Mono',monospace; font-size:8pt;");
    fileStatusLabel->setWordWrap(true);
    layout->addWidget(fileStatusLabel);
    return panel;
}

QWidget *EnclosureWidget::buildPowerPage(QWidget *plot, QDoubleSpinBox *&powerSpin, QAbstractButton *&perDriverRadio)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->addWidget(makeStyledLabel(QStringLiteral("APPLIED POWER"),
                                   "color:%accent%; font-family:'IBM Plex Sans',sans-serif;font-weight:600; "
                                   "font-size:8.5pt; letter-spacing:1.5px;padding-right:8px;"));
    powerSpin = makePowerSpin();
    row->addWidget(powerSpin);
    perDriverRadio = makePowerModeRadios(this, row);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(plot, 1);
    return page;
}
