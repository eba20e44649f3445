/*
 * Builds the enclosure page and the widgets it is made of. The constructor runs buildUi, which
 * nests the splitters from the outside in, fills the left model panel, the plot tabs and the
 * DRIVER page, and leaves two parameter tabs to be built on their first visit. It then connects
 * the driver cache, whose updates refill the driver selector. The factory methods give each widget
 * its style. Each parameter box is recorded in paramWidgets under its ParamBox. ButtonPair,
 * FileButton and WrappingItemDelegate let the left panel narrow without cutting any text.
 */
#include "enclosure/enclosurewidget.h"

#include "core/driverdatabase.h"
#include "core/driverreader.h"

#include "enclosure/enclosuresetters.h"
#include "plots/plotfactory.h"
#include "plots/plots.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/panefit.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// makePanelButton fills %1, the border and pressed background, and %2, the hover border; the
// %word% tokens stay in the text handed to setThemedStyle.
const char *const panelButtonStyle =
    "QPushButton{background:transparent;color:%text%;border:1px solid %1;border-radius:0px;padding:5px 10px;"
    "font-size:8pt;letter-spacing:0.5px;}QPushButton:hover{border-color:%2;color:%accentLt%;}"
    "QPushButton:pressed{background:%1;color:%page%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border-color:%border%;}";

const char *const fileButtonStyle =
    "QPushButton{background:transparent;color:%text2%;border:1px solid %border%;border-radius:0px;padding:5px 10px;"
    "font-size:8pt;text-align:left;}QPushButton:hover{border-color:%accent%;color:%text%;}"
    "QPushButton:pressed{background:%input%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border-color:%border%;}";

// Has no vertical padding, since makeAlignButton fixes the button's height at 22.
const char *const alignButtonStyle =
    "QPushButton{background:transparent;color:%violet%;border:1px solid %grid%;border-radius:0px;"
    "font-family:'IBM Plex Sans',sans-serif;font-size:8pt;letter-spacing:0.5px;padding:0 8px;}"
    "QPushButton:hover{border-color:%violet%;color:%text%;background:%violetWash%;}"
    "QPushButton:pressed{background:%violet%;color:%page%;}"
    "QPushButton:disabled{background:transparent;color:%disabled%;border-color:%border%;}";

const char *const horizontalRuleStyle = "color:%border%; background:%border%; max-height:1px;";

// Separates the groups in the left panel.
QFrame *makeHorizontalRule()
{
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    setThemedStyle(rule, horizontalRuleStyle);
    return rule;
}

// Two buttons side by side while both fit, one above the other in a narrower panel, so that
// neither text is cut.
class ButtonPair : public QWidget {
public:
    // The layout is created on this widget, so the widget owns it. The pair starts side by side;
    // resizeEvent turns it when the width falls short.
    ButtonPair(QPushButton *left, QPushButton *right) : first(left), second(right)
    {
        row = new QBoxLayout(QBoxLayout::LeftToRight, this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(first);
        row->addWidget(second);
    }

    // The pair may shrink to the wider button's width, which is where it stacks. The height comes
    // from the layout in its current direction, so a stacked pair reports both buttons' heights.
    QSize minimumSizeHint() const override
    {
        return {std::max(first->sizeHint().width(), second->sizeHint().width()), row->minimumSize().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // For example, buttons of 80 and 90 pixels with 4 of spacing need 174: a width of 174
        // keeps them in a row, and 173 stacks them.
        const int sideBySide = first->sizeHint().width() + second->sizeHint().width() + row->spacing();
        const auto direction = event->size().width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // The direction is only set when it changes, so an ordinary resize does not invalidate the
        // layout again.
        if (row->direction() != direction)
            row->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    QPushButton *first;
    QPushButton *second;
    QBoxLayout *row;
};

// A FILES button whose text ends in "…" where the panel is narrower than the text, instead of
// being cut through a letter; text() keeps the whole text.
class FileButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // A width of 0 lets the panel narrow below the text; paintEvent then shortens the text it
    // draws.
    QSize minimumSizeHint() const override { return {0, QPushButton::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Text is measured against the style's contents rectangle, not the whole button, so the
        // padding and border stay clear.
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, contents.width());
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

// Model rows as tall as their wrapped text: the text wraps at the width the style leaves it
// beside the swatch, not at the whole row's width, so no line is cut.
class WrappingItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The fallback covers an option that has no view to measure against.
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (!view)
            return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The row is as wide as the viewport, so the hint changes with the list's width; the
        // list's Adjust resize mode in buildLeftPanel asks for it again.
        const int width = view->viewport()->width();
        // The rect is one line high, so subElementRect returns where the text sits beside the
        // swatch at this width.
        item.rect = QRect(0, 0, width, QFontMetrics(item.font).height());
        QStyle *style = view->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        // The style keeps this margin on either side of an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // A height of 100000 leaves the wrap unbounded. The max with 1 keeps the width positive in
        // a viewport narrower than the margins.
        const QRect wrapped = QFontMetrics(item.font).boundingRect(
            QRect(0, 0, std::max(1, text.width() - 2 * margin), 100000), Qt::TextWordWrap, item.text);
        // The padding the style gives a row of one line.
        QStyleOptionViewItem oneLine = item;
        // A single line, with wrapping turned off, measures only the style's own padding.
        oneLine.text = QStringLiteral("X");
        oneLine.features &= ~QStyleOptionViewItem::WrapText;
        const QSize single = style->sizeFromContents(QStyle::CT_ItemViewItem, &oneLine, QSize(), view);
        // The result is clamped at 0 for a style whose one-line row is no taller than the font.
        const int padding = std::max(0, single.height() - QFontMetrics(item.font).height());
        // For example, a font 14 high and a one-line row of 22 give a padding of 8; three wrapped
        // lines, 42 high, make a row of 50.
        return {width, std::max(single.height(), wrapped.height() + padding)};
    }
};

// The empty page of a parameter tab, inside a frameless scroll area: when the tab is lower or
// narrower than the page needs, the page scrolls instead of squashing its boxes into each other.
QWidget *addScrollablePage(QTabWidget *tabs, const QString &text, const QString &name = QString())
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // The page is stretched to fill the area when the tab is larger than the page needs.
    area->setWidgetResizable(true);
    // The tab holds the scroll area; callers build into the returned page.
    tabs->addTab(area, text);
    // Named before it is styled: the style sheet picks some pages by name.
    auto *page = new QWidget;
    page->setObjectName(name);
    area->setWidget(page);
    return page;
}

} // namespace

EnclosureWidget::EnclosureWidget(DriverDatabase *driverDatabase, QWidget *parent)
    : QWidget(parent), database(driverDatabase)
{
    buildUi();
    // The drivers the pages share: read at once when few, else between the window's events;
    // the selector fills when they are there.
    if (database) {
        DriverCache *cache = database->cache();
        connect(cache, &DriverCache::updated, this, [this, cache] {
            // The selector is only refilled from a current cache that it has not shown yet, or one
            // with a newer generation. Repeated updates with the same drivers are skipped.
            if (cache->isCurrent() && (!selectorFilled || cache->generation() != selectorGeneration))
                fillDriverSelector(cache->drivers(), cache->generation());
        });
        connect(cache, &DriverCache::released, this, &EnclosureWidget::releaseDriverSelector);
        // When load() succeeds at once, the list is shown now. Otherwise the selector starts empty
        // with generation 0 and the updated signal fills it later.
        if (database->isOpen() && cache->load())
            refreshDriverList();
        else
            fillDriverSelector({}, 0);
    } else {
        // Without a database the selector stays empty, since nothing is connected to refill it.
        fillDriverSelector({}, 0);
    }
    connectThemeHook();
}

EnclosureWidget::~EnclosureWidget()
{
    // No plot is drawn ahead, through its own hooks, while the plots go.
    for (const PlotSlot &slot : plotSlots) {
        // Every slot is checked, so a slot without a plot is skipped.
        if (slot.plot)
            slot.plot->finishPreparation();
    }
}

// ---- Widget factories --------------------------------------------------------------------

QLabel *EnclosureWidget::makeCaptionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // The label has no style of its own; it is picked out by this object name.
    label->setObjectName(QStringLiteral("FormCaption"));
    return label;
}

QLabel *EnclosureWidget::makeMonoValueLabel(const QString &text)
{
    return makeStyledLabel(text, "color:%text%; font-family:'IBM Plex Mono',monospace;font-size:9.5pt;");
}

QLabel *EnclosureWidget::makeResultValueLabel()
{
    // The en dash is shown until a result arrives. Rich text lets a result carry markup.
    auto *label = new QLabel(QStringLiteral("–"));
    label->setTextFormat(Qt::RichText);
    label->setObjectName(QStringLiteral("ResultValue"));
    return label;
}

QDoubleSpinBox *EnclosureWidget::makeNoScrollSpin(double minimum, double maximum, int decimals, double step,
                                                  const QString &suffix)
{
    return makeSpinBox<NoScrollSpinBox>(minimum, maximum, decimals, step, suffix);
}

QDoubleSpinBox *EnclosureWidget::makeWheelSpin(double minimum, double maximum, int decimals, double step,
                                               const QString &suffix)
{
    return makeSpinBox<WheelWhenFocusedSpinBox>(minimum, maximum, decimals, step, suffix);
}

// The ParamRow for the box supplies the range, decimals, step, suffix and first value. Wheel rows
// get the wheel spin box and all others the no-scroll one.
QDoubleSpinBox *EnclosureWidget::makeParamSpin(ParamBox box)
{
    const ParamRow &row = paramRow(box);
    const QString suffix = QString::fromUtf8(row.suffix);
    QDoubleSpinBox *spin = row.kind == BoxKind::Wheel
                               ? makeWheelSpin(row.minimum, row.maximum, row.decimals, row.step, suffix)
                               : makeNoScrollSpin(row.minimum, row.maximum, row.decimals, row.step, suffix);
    // The value is set after the box has its row's range, so QDoubleSpinBox clamps it into that
    // range.
    spin->setValue(row.value);
    keepParamWidget(box, spin);
    return spin;
}

QSpinBox *EnclosureWidget::makeParamCount(ParamBox box)
{
    const ParamRow &row = paramRow(box);
    // The cast gives both branches the same type for the conditional.
    QSpinBox *spin = row.kind == BoxKind::WheelCount ? static_cast<QSpinBox *>(new WheelWhenFocusedIntSpinBox)
                                                     : new NoScrollIntSpinBox;
    // The row's double values are truncated by int(), so a bound of 2.9 becomes 2. The range is
    // set before the value, so the value is clamped into it.
    spin->setRange(int(row.minimum), int(row.maximum));
    spin->setSingleStep(int(row.step));
    spin->setValue(int(row.value));
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spin->setFixedWidth(55);
    keepParamWidget(box, spin);
    return spin;
}

void EnclosureWidget::keepParamWidget(ParamBox box, QObject *widget)
{
    // There is one slot per ParamBox, so a second widget made for the same box replaces the first.
    paramWidgets[std::size_t(box)] = widget;
}

QPixmap EnclosureWidget::makeSwatchPixmap(const QColor &color, int size, const QColor &edge)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // An invalid (default) edge colour means the swatch has no outline.
    if (edge.isValid()) {
        painter.setPen(QPen(edge, 1.5));
        painter.setBrush(color);
        // The 1.25 inset keeps the 1.5-pixel pen inside the pixmap. At size 12 the ellipse spans
        // 1.25 to 10.75, and its stroke spans 0.5 to 11.5.
        painter.drawEllipse(QRectF(1.25, 1.25, size - 2.5, size - 2.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(1, 1, size - 2, size - 2);
    }
    return pixmap;
}

QPushButton *EnclosureWidget::makePanelButton(const QString &text, bool accent)
{
    auto *button = new QPushButton(text);
    // The accent colours are for the button that stands out (+ ADD); every other button gets the
    // border colour with the accent on hover.
    const QString style =
        accent ? QString::fromUtf8(panelButtonStyle).arg(QStringLiteral("%accent%"), QStringLiteral("%accentHov%"))
               : QString::fromUtf8(panelButtonStyle).arg(QStringLiteral("%border2%"), QStringLiteral("%accent%"));
    setThemedStyle(button, style);
    return button;
}

QPushButton *EnclosureWidget::makeFileButton(const QString &text)
{
    auto *button = new FileButton(text);
    setThemedStyle(button, fileButtonStyle);
    return button;
}

QDoubleSpinBox *EnclosureWidget::makePowerSpin()
{
    // The range runs from 0.1 W to 10000 W, starting at 100 W; buildPowerPage hands this first
    // value to the plot.
    QDoubleSpinBox *box = makeNoScrollSpin(0.1, 10000, 1, 1, QStringLiteral(" W"));
    box->setValue(100);
    box->setFixedWidth(110);
    return box;
}

QAbstractButton *EnclosureWidget::makePowerModeRadios(QWidget *groupParent, QBoxLayout *row)
{
    auto *perDriver = new QRadioButton(QStringLiteral("Per Driver"));
    auto *total = new QRadioButton(QStringLiteral("Total"));
    perDriver->setChecked(true);
    // A QButtonGroup is not a widget, so groupParent owns it. Its ids are 1 for per driver and 0
    // for total.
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
    // Only the Per Driver button is returned: its isChecked() is how callers read the mode, as the
    // PDF export does.
    return perDriver;
}

QPushButton *EnclosureWidget::makeAlignButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFixedHeight(22);
    setThemedStyle(button, alignButtonStyle);
    return button;
}

void EnclosureWidget::addSpinRow(QFormLayout *form, const QString &caption, QDoubleSpinBox *&member, ParamBox box)
{
    // The new box is written through the reference, so the caller's member is set as its row is
    // added.
    member = makeParamSpin(box);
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
    // The caption is also handed back through captionMember, so the caller keeps it along with the
    // value.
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
    // The trailing stretch keeps the widget at its own width at the left, instead of widening it
    // across the row.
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
    QLabel *captionLabel = makeCaptionLabel(caption);
    // The caption names its value, and is shown and hidden with it (setReadoutShown).
    captionLabel->setBuddy(value);
    grid->addWidget(captionLabel, row, 0, Qt::AlignRight);
    grid->addWidget(value, row, 1, Qt::AlignLeft);
    // The row counter is advanced through the reference, so repeated calls stack their rows one
    // below the other.
    ++row;
}

// ---- Page frame --------------------------------------------------------------------------

void EnclosureWidget::buildUi()
{
    // Built from the outside in: each container takes its place before its contents are built,
    // since a finished part moved into another is styled again, widget by widget. The parts
    // still come in reading order, which is the keyboard's focus order. The splitters' hairline
    // handles come from the application style sheet, by their names: a style of their own
    // would restyle the whole page again on every theme switch.
    auto *pageSplitter = new QSplitter(Qt::Horizontal, this);
    pageSplitter->setObjectName(QStringLiteral("encPageSplitter"));
    pageSplitter->setHandleWidth(1);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(pageSplitter);

    // A splitter measures every part it holds each time one is added: both sides join it empty.
    FrameButtons buttons;
    auto *leftPanel = new QWidget;
    leftPanel->setObjectName(QStringLiteral("encLeftPanel"));
    pageSplitter->addWidget(leftPanel);
    auto *rightSplitter = new QSplitter(Qt::Vertical);
    rightSplitter->setObjectName(QStringLiteral("encRightSplitter"));
    rightSplitter->setHandleWidth(1);
    pageSplitter->addWidget(rightSplitter);

    buildLeftPanel(leftPanel, buttons);
    buildPlotTabs(rightSplitter);

    paramTabs = new QTabWidget;
    paramTabs->setObjectName(QStringLiteral("encParamTabs"));
    paramTabs->setMinimumHeight(160);
    paramTabs->setMaximumHeight(400);
    rightSplitter->addWidget(paramTabs);
    // Only DRIVER is built now, with the frame's buttons it needs.
    buildDriverPage(addScrollablePage(paramTabs, QStringLiteral("DRIVER"), QStringLiteral("encParamPanel")), buttons);
    // The other two pages take their places empty; each is built when first shown.
    lazyTabs[0].page = addScrollablePage(paramTabs, QStringLiteral("CHAMBERS"), QStringLiteral("encChambersPanel"));
    lazyTabs[1].page = addScrollablePage(paramTabs, QStringLiteral("PORT"), QStringLiteral("portPage"));
    // portPage is the same widget as the second lazy page, so it is reachable before the tab is
    // built.
    portPage = lazyTabs[1].page;
    // Switching tabs builds a lazy page on first view.
    connect(paramTabs, &QTabWidget::currentChanged, this, &EnclosureWidget::buildParamTab);

    // The plots take any height the window gains, while the parameter tabs keep theirs within 160
    // to 400, and neither pane collapses.
    rightSplitter->setStretchFactor(0, 4);
    rightSplitter->setStretchFactor(1, 0);
    rightSplitter->setCollapsible(0, false);
    rightSplitter->setCollapsible(1, false);
    growPaneToShowPage(rightSplitter, paramTabs);

    // On resize the left panel keeps its width and the right side takes the change.
    pageSplitter->setStretchFactor(0, 0);
    pageSplitter->setStretchFactor(1, 1);
    pageSplitter->setCollapsible(0, false);
    pageSplitter->setCollapsible(1, false);
    // The panel's first width once the page is shown: set now, it would measure every part of
    // the page before the window has laid it out.
    pageSplitter->installEventFilter(this);

    modelList->setContextMenuPolicy(Qt::CustomContextMenu);

    resetButton = buttons.reset;
    // The driver selector stays: choosing a driver on an empty list makes a model.
    modelControls = {buttons.remove, buttons.duplicate, buttons.rename, numDriversSpin,    seriesRadio, parallelRadio,
                     separateRadio,  addedMassSpin,     besselButton,   butterworthButton, b4Button};
    for (QDoubleSpinBox *box : driverSpins())
        modelControls.append(box);

    // Signals are connected last, once every widget they name exists.
    connectSignals(buttons);
}

void EnclosureWidget::buildLeftPanel(QWidget *panel, FrameButtons &buttons)
{
    // The model panel is held between 150 and 400 pixels wide.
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
    modelList->setObjectName(QStringLiteral("modelList"));
    // Rows can be dragged to reorder the list, one selected at a time.
    modelList->setDragDropMode(QAbstractItemView::InternalMove);
    modelList->setDefaultDropAction(Qt::MoveAction);
    modelList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A name and its bracketed summary wrap onto further lines rather than run out of the panel.
    modelList->setWordWrap(true);
    modelList->setItemDelegate(new WrappingItemDelegate(modelList));
    modelList->setResizeMode(QListView::Adjust);
    // With no horizontal scroll bar, a long name wraps under the delegate instead of scrolling.
    modelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the panel's spare height, and the buttons below keep their size.
    layout->addWidget(modelList, 1);

    buttons.add = makePanelButton(QStringLiteral("+ ADD"), true);
    buttons.remove = makePanelButton(QStringLiteral("− REMOVE"), false);
    layout->addWidget(new ButtonPair(buttons.add, buttons.remove));
    buttons.duplicate = makePanelButton(QStringLiteral("DUPLICATE"), false);
    buttons.rename = makePanelButton(QStringLiteral("RENAME"), false);
    layout->addWidget(new ButtonPair(buttons.duplicate, buttons.rename));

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
    // The export button is kept as a member, while the other file buttons are only handed back
    // through FrameButtons.
    exportPdfButton = makeFileButton(QStringLiteral("Export PDF  ·  .pdf"));
    exportPdfButton->setObjectName(QStringLiteral("exportPdf"));
    exportPdfButton->setToolTip(QStringLiteral("Export the current project as a PDF report"));
    layout->addWidget(exportPdfButton);
    layout->addStretch();

    // Styled, with its lines reserved, by its first (empty) status.
    fileStatusLabel = new QLabel;
    fileStatusLabel->setObjectName(QStringLiteral("fileStatus"));
    fileStatusLabel->setWordWrap(true);
    layout->addWidget(fileStatusLabel);
    showFileStatus(QString());
}

const EnclosureWidget::PlotSlot &EnclosureWidget::plotSlot(PlotId id) const
{
    // The slot is found by the PlotId value used as an index.
    return plotSlots.at(std::size_t(id));
}

void EnclosureWidget::buildPlotTabs(QSplitter *splitter)
{
    plotTabs = new QTabWidget;
    plotTabs->setObjectName(QStringLiteral("encPlotTabs"));
    splitter->addWidget(plotTabs);
    // Tabs come in table order. A row that follows power gets a page with the power row above its
    // plot; any other row's plot is the tab itself.
    for (const PlotRow &row : plotTable) {
        PlotSlot &slot = plotSlots.at(std::size_t(row.id));
        slot.plot = makePlot(row.id);
        // A tab's first visit finds its plot drawn.
        slot.plot->setPreparesAhead(true);
        if (row.followsPower) {
            auto *page = new QWidget;
            plotTabs->addTab(page, QString::fromUtf8(row.tabText));
            buildPowerPage(page, slot);
        } else {
            plotTabs->addTab(slot.plot, QString::fromUtf8(row.tabText));
        }
        // Named by the row's key: "splPlot", "splPower", "splPerDriver".
        const QString key = QString::fromUtf8(row.key);
        slot.plot->setObjectName(key + QStringLiteral("Plot"));
        // Only power pages fill in power and perDriver, so the other slots leave them null.
        if (slot.power) {
            slot.power->setObjectName(key + QStringLiteral("Power"));
            slot.perDriver->setObjectName(key + QStringLiteral("PerDriver"));
        }
    }
    // The port velocity tab starts disabled.
    plotTabs->setTabEnabled(portVelocityPlotTab, false);
}

void EnclosureWidget::buildPowerPage(QWidget *page, PlotSlot &slot)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->addWidget(makeStyledLabel(QStringLiteral("APPLIED POWER"),
                                   "color:%accent%; font-family:'IBM Plex Sans',sans-serif;font-weight:600; "
                                   "font-size:8.5pt; letter-spacing:1.5px;padding-right:8px;"));
    slot.power = makePowerSpin();
    row->addWidget(slot.power);
    // The radio group is parented to this page widget, not to the tab page.
    slot.perDriver = makePowerModeRadios(this, row);
    row->addStretch();
    layout->addLayout(row);
    // The plot takes every row below the power controls.
    layout->addWidget(slot.plot, 1);
    // The plot starts with the row's power, per driver.
    slot.plot->setPower(slot.power->value());
    slot.plot->setPowerPerDriver(true);
}
