#include "drivers/driverlistwidget.h"

#include "core/driverdatabase.h"
#include "core/driverquantities.h"
#include "core/driverreader.h"
#include "core/numeric.h"
#include "core/parallel.h"
#include "core/textdirection.h"
#include "drivers/driverimport.h"
#include "fileformats/drivercsv.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/plainmessagebox.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMutex>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyleOptionHeaderV2>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The four text columns before the number columns: header and member (the date has none).
struct TextColumn {
    const char *header;
    const QString DriverRecord::*member;
};
constexpr TextColumn textColumns[] = {
    {"Make", &DriverRecord::make},
    {"Model", &DriverRecord::model},
    {"Date", nullptr},
    {"Measured By", &DriverRecord::measured_by},
};
constexpr int firstNumberColumn = int(std::size(textColumns));
constexpr int dateColumn = 2;
static_assert(textColumns[dateColumn].member == nullptr, "the date column is the one text column without a text");

// The value-origin brushes of the current theme mode. Cells ask for them on every paint, so
// they are built once per mode and only looked up after that; a theme switch still
// recolours the cells.
struct OriginBrushes {
    QBrush computed;
    QBrush entered;
};

const OriginBrushes &originBrushes()
{
    static OriginBrushes brushes;
    static int builtFor = -1;
    const Theme *theme = Theme::instance();
    if (builtFor != theme->mode()) {
        brushes = {QBrush(theme->computedValue()), QBrush(theme->enteredValue())};
        builtFor = theme->mode();
    }
    return brushes;
}

enum class Origin { Plain, Computed, Entered };

// The number columns after the four text columns: the quantity (its scale and the list's
// decimals come from the quantity table) and the origin bit that colours it; fs has no bit
// and shows as entered whenever it is given.
struct NumberColumn {
    double DriverRecord::*member;
    int originBit; // DriverFieldBit, or -1
};
const NumberColumn numberColumns[] = {
    {&DriverRecord::fs, -1},      {&DriverRecord::Qts, FieldQts}, {&DriverRecord::Vas, FieldVas},
    {&DriverRecord::BL, FieldBL}, {&DriverRecord::Re, FieldRe},
};
constexpr int tableColumnCount = firstNumberColumn + int(std::size(numberColumns));

// The headers: a text column's own, a number column's quantity symbol and unit.
const QStringList driverTableHeaders = [] {
    QStringList headers;
    for (const TextColumn &c : textColumns)
        headers << QString::fromLatin1(c.header);
    for (const NumberColumn &c : numberColumns) {
        const DriverQuantity &q = driverQuantity(c.member);
        const QString unit = QString::fromUtf8(q.unit);
        headers << (unit.isEmpty() ? quantitySymbol(q) : quantitySymbol(q) + QStringLiteral(" (") + unit + u')');
    }
    return headers;
}();

// The number columns: value in the display unit, its text and origin of a record.
struct NumberCell {
    double value;
    int decimals;
    Origin origin;
    const DriverQuantity *quantity;
    double recordValue;
    QString text() const { return quantityNumberText(*quantity, recordValue, decimals); }
};

NumberCell numberCell(const DriverRecord &r, int column)
{
    static const std::vector<const DriverQuantity *> quantities = [] {
        std::vector<const DriverQuantity *> list;
        for (const NumberColumn &c : numberColumns)
            list.push_back(&driverQuantity(c.member));
        return list;
    }();
    const size_t k = size_t(std::clamp(column - firstNumberColumn, 0, int(std::size(numberColumns)) - 1));
    const DriverQuantity &q = *quantities[k];
    const double value = r.*q.member * q.scale;
    Origin origin = Origin::Plain;
    // Only a positive value carries its origin; computed wins over typed.
    if (value > 0) {
        const int bit = numberColumns[k].originBit;
        if (bit < 0)
            origin = Origin::Entered;
        else if (r.field_origins & fieldBitMask(DriverFieldBit(bit)))
            origin = Origin::Computed;
        else if (r.user_entered_fields & fieldBitMask(DriverFieldBit(bit)))
            origin = Origin::Entered;
    }
    return {value, quantityListDecimals(q), origin, &q, r.*q.member};
}

// Texts and dates start at the left, numbers end at the right.
int columnAlignment(int column)
{
    return int((column < firstNumberColumn ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

const QString *textOf(const DriverRecord &r, int column)
{
    const QString DriverRecord::*member = textColumns[column].member;
    return member ? &(r.*member) : nullptr;
}

// Whether a sort by column gives the same rows whatever order they come in: by make, from the
// order worked out with the read (ties in the order read), unless only a few rows are shown.
bool sortIgnoresInputOrder(std::size_t rows, int column, const DriverReadingOrder *makeOrder, const QLocale &locale,
                           qsizetype records)
{
    return column == 0 && makeOrder && makeOrder->locale == locale && makeOrder->ranks.size() == std::size_t(records) &&
           rows * 16 >= makeOrder->ranks.size();
}

// The rows from the order by make worked out with the read: as a stable sort by the make's
// place gives them, without comparing every row.
void sortByMake(std::vector<int> &rows, const DriverReadingOrder &makeOrder, Qt::SortOrder order)
{
    const std::vector<int> &ranks = makeOrder.ranks;
    if (rows.size() == ranks.size()) {
        rows = makeOrder.order;
    } else if (rows.size() * 16 < ranks.size()) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return ranks[a] < ranks[b]; });
    } else {
        std::vector<char> shown(ranks.size(), 0);
        for (int r : rows)
            shown[std::size_t(r)] = 1;
        rows.clear();
        for (int r : makeOrder.order) {
            if (shown[std::size_t(r)])
                rows.push_back(r);
        }
    }
    if (order == Qt::AscendingOrder)
        return;
    // Descending: the places turned, the rows of one place still in the order read.
    std::vector<int> turned;
    turned.reserve(rows.size());
    for (std::size_t end = rows.size(); end > 0;) {
        std::size_t start = end - 1;
        while (start > 0 && ranks[std::size_t(rows[start - 1])] == ranks[std::size_t(rows[end - 1])])
            --start;
        turned.insert(turned.end(), rows.begin() + std::ptrdiff_t(start), rows.begin() + std::ptrdiff_t(end));
        end = start;
    }
    rows = std::move(turned);
}

// The places rows of records in the order of column, stable: text columns in the reading order
// of locale, the date as its text "yyyy-MM-dd" sorts, the number columns by their value (25.3
// before 100.0). Reads the records only, so it may run on any thread.
void sortDriverRows(std::vector<int> &rows, const QList<DriverRecord> &records, const DriverReadingOrder *makeOrder,
                    int column, Qt::SortOrder order, const QLocale &locale)
{
    if (column < 0 || column >= tableColumnCount || rows.empty())
        return;
    const auto sortByKeys = [&](const auto &keys) {
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return keys[b] < keys[a]; });
    };
    const auto sortBy = [&](auto key) {
        std::vector<decltype(key(records.at(0)))> keys;
        keys.reserve(std::size_t(records.size()));
        for (const DriverRecord &r : records)
            keys.push_back(key(r));
        sortByKeys(keys);
    };
    if (column == dateColumn) {
        // As the text "yyyy-MM-dd" sorts, no date first.
        sortBy([](const DriverRecord &r) {
            return r.date_measured.isValid() ? r.date_measured.toJulianDay() : std::numeric_limits<qint64>::min();
        });
    } else if (column == 0 && makeOrder && makeOrder->locale == locale &&
               makeOrder->ranks.size() == std::size_t(records.size())) {
        sortByMake(rows, *makeOrder, order);
    } else if (column < firstNumberColumn) {
        sortByKeys(driverReadingRanks(records, textColumns[column].member, locale));
    } else {
        sortBy([column](const DriverRecord &r) { return numberCell(r, column).value; });
    }
}

// The one thread the large sorts of the lists run on, one after another.
QThreadPool &sortPool()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

// The rows of the driver table over the records as read (shared, not copied), in the
// order of the sort: a cell's text is made only when the view asks for it, so filling the
// table costs what the visible rows cost. Text columns sort in reading order, the number
// columns by their value (25.3 before 100.0), stable as a sorted table of items is. A header
// click on many rows sorts them on a thread of their own and shows the order when it is
// there, the old order on screen until then; clicks meanwhile follow one another as they
// would at once, and only the last one's order is shown.
class DriverTableModel : public QAbstractTableModel {
public:
    // Fewer rows than this sort at once.
    static constexpr std::size_t threadedRows = 20000;

    explicit DriverTableModel(QObject *parent) : QAbstractTableModel(parent), ticket(std::make_shared<SortTicket>())
    {
        ticket->model = this;
    }
    ~DriverTableModel() override
    {
        // A sort still running finds no model to come back to.
        QMutexLocker locker(&ticket->lock);
        ticket->model = nullptr;
    }

    // The rows at the places matches names in list, or every row of list; byMake is the
    // list's order by make, when known. Many rows that need sorting are sorted on the pool,
    // the rows before shown until then (the model resets when the new ones show).
    void setRecords(const QList<DriverRecord> &list, const std::vector<int> *matches, int column, Qt::SortOrder order,
                    std::shared_ptr<const DriverReadingOrder> byMake)
    {
        dropSorts();
        std::vector<int> shown;
        if (matches) {
            shown = *matches;
        } else {
            shown.resize(std::size_t(list.size()));
            std::iota(shown.begin(), shown.end(), 0);
        }
        const QLocale locale = driverReadingLocale();
        if (shown.size() >= threadedRows && column >= 0 && column < tableColumnCount &&
            !sortIgnoresInputOrder(shown.size(), column, byMake.get(), locale, list.size())) {
            pending = PendingRecords{list, std::move(byMake)};
            startSort({{column, order}}, std::move(shown));
            return;
        }
        sortDriverRows(shown, list, byMake.get(), column, order, locale);
        beginResetModel();
        records = list;
        makeOrder = std::move(byMake);
        rows = std::move(shown);
        endResetModel();
    }
    // Told when a sort on the pool begins and when the last one ends.
    std::function<void(bool running)> sortRunningChanged;

    int idAt(int row) const { return row >= 0 && row < int(rows.size()) ? records.at(rows[row]).id : -1; }
    const DriverRecord *recordAt(int row) const
    {
        return row >= 0 && row < int(rows.size()) ? &records.at(rows[row]) : nullptr;
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : tableColumnCount; }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section >= 0 && section < driverTableHeaders.size()) {
            if (role == Qt::DisplayRole)
                return driverTableHeaders.at(section);
            // Each header stands over its values.
            if (role == Qt::TextAlignmentRole)
                return columnAlignment(section);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const DriverRecord &r = records.at(rows[index.row()]);
        const int column = index.column();
        if (column < firstNumberColumn) {
            if (role == Qt::DisplayRole || role == Qt::EditRole) {
                if (column == dateColumn)
                    return r.date_measured.isValid() ? r.date_measured.toString(dateFormat()) : QString();
                return shortenedName(*textOf(r, column));
            }
            // The whole text of a cell that is cut short or elided.
            if (role == Qt::ToolTipRole && column != 2 && !textOf(r, column)->isEmpty())
                return *textOf(r, column);
            if (role == Qt::UserRole && column == 0)
                return r.id;
            if (role == Qt::TextAlignmentRole)
                return columnAlignment(column);
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            return numberCell(r, column).text();
        }
        case Qt::TextAlignmentRole:
            return columnAlignment(column);
        case Qt::ForegroundRole: {
            const Origin origin = numberCell(r, column).origin;
            if (origin == Origin::Computed)
                return originBrushes().computed;
            if (origin == Origin::Entered)
                return originBrushes().entered;
            return {};
        }
        default:
            return {};
        }
    }
    void sort(int column, Qt::SortOrder order) override
    {
        if (column < 0 || column >= columnCount())
            return;
        const QLocale locale = driverReadingLocale();
        // An order that does not depend on the one before is shown at once, whatever ran before
        // (unless new rows wait for their sort: the click follows it).
        if (!pending && sortIgnoresInputOrder(rows.size(), column, makeOrder.get(), locale, records.size())) {
            dropSorts();
        } else if (sortRunning) {
            queuedSorts.push_back({column, order});
            return;
        } else if (rows.size() >= threadedRows) {
            startSort({{column, order}}, rows);
            return;
        }
        std::vector<int> sorted = rows;
        sortDriverRows(sorted, records, makeOrder.get(), column, order, locale);
        showOrder(std::move(sorted));
    }

private:
    using SortStep = std::pair<int, Qt::SortOrder>;
    // How a sort on the pool comes back: to the model while it lives.
    struct SortTicket {
        QMutex lock;
        DriverTableModel *model = nullptr;
    };

    // New rows whose sort runs on the pool.
    struct PendingRecords {
        QList<DriverRecord> records;
        std::shared_ptr<const DriverReadingOrder> makeOrder;
    };

    // The steps one after another over input, on the pool.
    void startSort(std::vector<SortStep> steps, std::vector<int> input)
    {
        const quint64 serial = ++sortSerial;
        setSortRunning(true);
        sortPool().start([ticket = ticket, serial, list = pending ? pending->records : records,
                          byMake = pending ? pending->makeOrder : makeOrder, sorted = std::move(input),
                          steps = std::move(steps), locale = driverReadingLocale()]() mutable {
            for (const SortStep &step : steps)
                sortDriverRows(sorted, list, byMake.get(), step.first, step.second, locale);
            QMutexLocker locker(&ticket->lock);
            if (DriverTableModel *model = ticket->model)
                QMetaObject::invokeMethod(
                    model, [model, serial, sorted = std::move(sorted)]() mutable { model->sortEnded(serial, sorted); },
                    Qt::QueuedConnection);
        });
    }
    void sortEnded(quint64 serial, std::vector<int> &sorted)
    {
        // The rows were replaced, or another order shown, since it began.
        if (serial != sortSerial)
            return;
        if (pending) {
            beginResetModel();
            records = std::move(pending->records);
            makeOrder = std::move(pending->makeOrder);
            pending.reset();
            rows = std::move(sorted);
            endResetModel();
            if (queuedSorts.empty())
                setSortRunning(false);
            else
                startSort(std::exchange(queuedSorts, {}), rows);
            return;
        }
        if (!queuedSorts.empty()) {
            startSort(std::exchange(queuedSorts, {}), std::move(sorted));
            return;
        }
        setSortRunning(false);
        showOrder(std::move(sorted));
    }
    void setSortRunning(bool running)
    {
        if (running == sortRunning)
            return;
        sortRunning = running;
        if (sortRunningChanged)
            sortRunningChanged(running);
    }
    // Any sort on the pool ends unseen.
    void dropSorts()
    {
        ++sortSerial;
        setSortRunning(false);
        queuedSorts.clear();
        pending.reset();
    }
    void showOrder(std::vector<int> sorted)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        const std::vector<int> oldRows = std::exchange(rows, std::move(sorted));
        // Kept selections and current cells follow their rows.
        if (!before.isEmpty()) {
            std::vector<int> positionOf(records.size());
            for (int i = 0; i < int(rows.size()); ++i)
                positionOf[std::size_t(rows[i])] = i;
            QModelIndexList after;
            for (const QModelIndex &i : before)
                after.append(index(positionOf[std::size_t(oldRows[std::size_t(i.row())])], i.column()));
            changePersistentIndexList(before, after);
        }
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    QList<DriverRecord> records;
    std::shared_ptr<const DriverReadingOrder> makeOrder;
    std::vector<int> rows;
    std::shared_ptr<SortTicket> ticket;
    quint64 sortSerial = 0;
    bool sortRunning = false;
    // Clicks while a sort runs, in turn.
    std::vector<SortStep> queuedSorts;
    std::optional<PendingRecords> pending;
};

namespace {

// Paints a cell's own text colour. The application style sheet gives every cell of the
// driver table one text colour, which would hide the value-origin colours of the
// number cells; the cell background and selection still come from the style.
class OriginColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Numbers side by side keep a character's width apart.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() >= firstNumberColumn)
            size.rwidth() += option.fontMetrics.averageCharWidth();
        return size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (!foreground.canConvert<QBrush>() || (option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        // The same text margin as the style's own item text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
        painter->save();
        painter->setPen(foreground.value<QBrush>().color());
        painter->setFont(opt.font);
        painter->drawText(textRect, int(opt.displayAlignment),
                          opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width()));
        painter->restore();
    }
};

// The header of the driver table: the sort arrow has room of its own. A styled header draws
// its text across the whole section, so a right-aligned text ran under the arrow, while every
// section kept room for a square arrow, which the text columns lacked. Here a section is as
// wide as its text as drawn (the style sheet gives the header itself the sections' font), and
// the sorted one also holds the arrow, before which its text ends.
class DriverTableHeader : public QHeaderView {
public:
    explicit DriverTableHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As a table's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // The style's height; the width of the text as drawn, the label's margins and the arrow.
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(0, 0, 1000, size.height());
        const int margins = opt.rect.width() - style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
        const QString text = model()->headerData(logicalIndex, orientation()).toString();
        const int arrow = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex ? arrowRoom(opt.rect) : 0;
        size.setWidth(margins + fontMetrics().horizontalAdvance(text) + 1 + arrow);
        return size;
    }
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        if (opt.sortIndicator == QStyleOptionHeader::None) {
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
            return;
        }
        // The section and its arrow, then the text beside the arrow.
        const QString text = std::exchange(opt.text, QString());
        // The style leaves the painter clipped to nothing after drawing the arrow.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
        opt.text = text;
        QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
        label.setRight(std::min(label.right(), rect.right() - arrowRoom(rect)));
        opt.rect = label;
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    }

private:
    // The width from the arrow's left edge, less a small gap, to the section's right edge.
    int arrowRoom(const QRect &section) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = section;
        opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QRect arrow = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
        const int gap = fontMetrics().averageCharWidth() / 2;
        return arrow.isValid() ? section.right() - arrow.left() + 1 + gap : 0;
    }
};

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// A search over the shared drivers as read: the places of the rows that match, found a
// slice at a time.
struct DriverListWidget::Search {
    Search(const QList<DriverRecord> &drivers, std::shared_ptr<const DriverReadingOrder> byMake, const QString &text,
           quint64 readFor)
        : source(drivers), makeOrder(std::move(byMake)), match(text), generation(readFor)
    {
    }
    // Looks for about budgetMs milliseconds; true once every driver was looked at.
    bool step(int budgetMs)
    {
        QElapsedTimer timer;
        timer.start();
        const qsizetype n = source.size();
        for (; next < n; ++next) {
            if (match.matches(source.at(next)))
                found.push_back(int(next));
            if ((next & 1023) == 1023 && timer.elapsed() >= budgetMs) {
                ++next;
                return next >= n;
            }
        }
        return true;
    }

    QList<DriverRecord> source;
    std::shared_ptr<const DriverReadingOrder> makeOrder;
    DriverTextMatch match;
    quint64 generation;
    qsizetype next = 0;
    std::vector<int> found;
};

DriverListWidget::DriverListWidget(DriverDatabase *driverDatabase, QWidget *parent)
    : QWidget(parent), database(driverDatabase)
{
    auto *toolbar = new QHBoxLayout;

    searchEdit = new QLineEdit;
    searchEdit->setPlaceholderText(QStringLiteral("Search make, model, serial, measured by\u2026"));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setMinimumWidth(280);

    auto *refreshButton = makePageButton(
        QStringLiteral("Refresh"),
        QStringLiteral("QPushButton{background:%amber%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%accentLt%;}"));
    useButton = makePageButton(
        QStringLiteral("Use for Enclosure"),
        QStringLiteral("QPushButton{background:%green%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%greenHov%;}"
                       "QPushButton:disabled{background:%offGreen%;color:%offText%;}"));
    editButton = makePageButton(
        QStringLiteral("Edit"),
        QStringLiteral("QPushButton{background:%orange%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%orangeHov%;}"
                       "QPushButton:disabled{background:%offOrange%;color:%offText%;}"));
    deleteButton = makePageButton(
        QStringLiteral("Delete"),
        QStringLiteral("QPushButton{background:%error%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%error%;}"
                       "QPushButton:disabled{background:%offRed%;color:%offText%;}"));
    const QString greyStyle =
        QStringLiteral("QPushButton{background:%grey%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%greyHov%;}");
    auto *importButton = makePageButton(QStringLiteral("Import CSV"), greyStyle);
    auto *exportButton = makePageButton(QStringLiteral("Export CSV"), greyStyle);
    useButton->setEnabled(false);
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);

    countLabel = new QLabel;
    // It may show a database error, which is text from the file.
    countLabel->setTextFormat(Qt::PlainText);
    setThemedStyle(countLabel, "color:%muted%;");

    toolbar->addWidget(searchEdit);
    toolbar->addWidget(refreshButton);
    toolbar->addWidget(useButton);
    toolbar->addWidget(editButton);
    toolbar->addWidget(deleteButton);
    toolbar->addWidget(importButton);
    toolbar->addWidget(exportButton);
    // Shown while a sort of many rows runs, the old order still on screen.
    sortLabel = new QLabel(QStringLiteral("Sorting\u2026"));
    setThemedStyle(sortLabel, "color:%muted%;");
    sortLabel->hide();

    toolbar->addStretch();
    toolbar->addWidget(sortLabel);
    toolbar->addWidget(countLabel);

    table = new QTableView;
    table->setHorizontalHeader(new DriverTableHeader(table));
    model = new DriverTableModel(table);
    model->sortRunningChanged = [this](bool running) {
        sortLabel->setVisible(running);
        if (running)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    };
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setSortingEnabled(true);
    table->verticalHeader()->setVisible(false);
    // Every row one height: the view never measures rows it does not show.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The model's text takes the spare width; the numbers stay beside their headers.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->horizontalHeader()->setStretchLastSection(false);
    // Columns fit the rows in view only (Qt measures up to 1,000 rows by default); a hidden
    // view would measure every row, so the columns are fitted only while it shows.
    table->horizontalHeader()->setResizeContentsPrecision(0);
    table->setShowGrid(false);
    table->setObjectName(QStringLiteral("driverTable"));
    table->setItemDelegate(new OriginColorDelegate(table));
    // Tab goes on to the next control, not from cell to cell; Return opens the selected driver,
    // as a double click does.
    table->setTabKeyNavigation(false);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *open = new QShortcut(QKeySequence(key), table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, [this] {
            const int id = selectedDriverId();
            if (id >= 0)
                emit driverSelected(id);
        });
    }
    // Delete asks about the selected driver, as the Delete button does.
    auto *remove = new QShortcut(QKeySequence(Qt::Key_Delete), table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &DriverListWidget::onDeleteClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Driver Database"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    layout->addWidget(title);
    layout->addLayout(toolbar);
    layout->addWidget(table);

    // Measures the rows in view; a hidden view would measure every row.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (table->isVisible()) {
            table->resizeColumnsToContents();
            limitTextColumns();
        }
        selectRowAfterDelete();
    });
    // The arrow's room moves with the sort: the two columns it leaves and reaches fit again.
    arrowColumn = table->horizontalHeader()->sortIndicatorSection();
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column) {
        const int left = std::exchange(arrowColumn, column);
        // A hidden table fits every column when shown.
        if (!table->isVisible())
            return;
        for (int c : {left, column})
            table->resizeColumnToContents(c);
        limitTextColumns();
    });
    connect(searchEdit, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { onRowDoubleClicked(index.row(), index.column()); });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DriverListWidget::onSelectionChanged);
    // A search runs in slices between the window's events; a newer text starts afresh.
    searchTimer = new QTimer(this);
    searchTimer->setInterval(0);
    connect(searchTimer, &QTimer::timeout, this, &DriverListWidget::continueSearch);
    connect(database->cache(), &DriverCache::updated, this, [this] {
        if (waitingForAll)
            showDrivers();
    });
    // The shared drivers were let go: so are the rows, until the list is filled again.
    connect(database->cache(), &DriverCache::released, this, [this] {
        searchTimer->stop();
        search.reset();
        waitingForAll = false;
        stale = true;
        populateTable({}, nullptr);
        countLabel->clear();
    });
    connect(refreshButton, &QAbstractButton::clicked, this, &DriverListWidget::refresh);
    connect(useButton, &QAbstractButton::clicked, this, &DriverListWidget::onUseClicked);
    connect(editButton, &QAbstractButton::clicked, this, &DriverListWidget::onEditClicked);
    connect(deleteButton, &QAbstractButton::clicked, this, &DriverListWidget::onDeleteClicked);
    connect(importButton, &QAbstractButton::clicked, this, &DriverListWidget::onImportCsv);
    connect(exportButton, &QAbstractButton::clicked, this, &DriverListWidget::onExportCsv);

    // Filled when first shown.
}

DriverListWidget::~DriverListWidget() = default;

void DriverListWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (stale)
        refresh();
}

void DriverListWidget::refresh()
{
    searchTimer->stop();
    search.reset();
    waitingForAll = false;
    if (!isVisible()) {
        stale = true;
        return;
    }
    stale = false;
    // What the pages share, read only when the database changed since; both the whole
    // list and a search wait for it.
    if (database->cache()->load())
        showDrivers();
    else
        waitingForAll = true;
}

void DriverListWidget::showDrivers()
{
    waitingForAll = false;
    if (!isVisible()) {
        stale = true;
        return;
    }
    DriverCache *cache = database->cache();
    if (!cache->isCurrent()) {
        refresh();
        return;
    }
    const QString text = searchEdit->text().trimmed();
    if (text.isEmpty()) {
        populateTable(cache->drivers(), cache->makeOrder());
        showReadError();
        return;
    }
    search = std::make_unique<Search>(cache->drivers(), cache->makeOrder(), text, cache->generation());
    // A short search ends here; a long one goes on between keystrokes.
    if (search->step(sliceMs))
        showSearch();
    else
        searchTimer->start();
}

void DriverListWidget::continueSearch()
{
    if (search && !search->step(sliceMs))
        return;
    searchTimer->stop();
    showSearch();
}

void DriverListWidget::showSearch()
{
    const std::unique_ptr<Search> ended = std::move(search);
    // The drivers changed under the search: its rows are old, so it runs again.
    if (!ended || ended->generation != database->changeCount()) {
        refresh();
        return;
    }
    populateTable(ended->source, ended->makeOrder, &ended->found);
    showReadError();
}

void DriverListWidget::showReadError()
{
    // An empty table after a failed read must not pass for an empty database.
    const DriverCache *cache = database->cache();
    if (!cache->ok())
        countLabel->setText(QStringLiteral("Cannot read the drivers: %1").arg(cache->error()));
}

void DriverListWidget::onSearch(const QString &)
{
    refresh();
}

void DriverListWidget::populateTable(const QList<DriverRecord> &list, std::shared_ptr<const DriverReadingOrder> byMake,
                                     const std::vector<int> *matches)
{
    table->clearSelection();
    useButton->setEnabled(false);
    useButton->setToolTip(QString());
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);

    const QHeaderView *header = table->horizontalHeader();
    table->setUpdatesEnabled(false);
    // The columns fit the new rows when they show (now, or once many are sorted).
    model->setRecords(list, matches, header->sortIndicatorSection(), header->sortIndicatorOrder(), std::move(byMake));
    table->setUpdatesEnabled(true);

    const qsizetype n = matches ? qsizetype(matches->size()) : list.size();
    countLabel->setText(QStringLiteral("%1 driver%2").arg(QString::number(n), plural(n)));
}

void DriverListWidget::limitTextColumns()
{
    // A long make or "measured by" is elided rather than pushing the numbers out of view.
    const int widest = std::max(table->fontMetrics().averageCharWidth() * 24, table->viewport()->width() / 4);
    for (int column : {0, 3}) {
        if (table->columnWidth(column) > widest)
            table->setColumnWidth(column, widest);
    }
}

void DriverListWidget::selectRowAfterDelete()
{
    const int row = std::min(std::exchange(rowAfterDelete, -1), model->rowCount() - 1);
    if (row < 0)
        return;
    table->selectRow(row);
    table->setFocus();
}

int DriverListWidget::selectedDriverId() const
{
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    return model->idAt(selected.first().row());
}

void DriverListWidget::onSelectionChanged()
{
    const bool any = table->selectionModel()->hasSelection();
    editButton->setEnabled(any);
    deleteButton->setEnabled(any);
    // A driver the enclosure modeller cannot take is not offered to it; the tooltip says why.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    const DriverRecord *record = selected.isEmpty() ? nullptr : model->recordAt(selected.first().row());
    const QString problem = record ? enclosureUseProblem(*record) : QString();
    useButton->setEnabled(record && problem.isEmpty());
    useButton->setToolTip(problem);
}

void DriverListWidget::onRowDoubleClicked(int row, int)
{
    if (row >= 0 && row < model->rowCount())
        emit driverSelected(model->idAt(row));
}

void DriverListWidget::onEditClicked()
{
    const int id = selectedDriverId();
    if (id >= 0)
        emit editRequested(id);
}

void DriverListWidget::onUseClicked()
{
    const int id = selectedDriverId();
    if (id >= 0)
        emit useRequested(id);
}

void DriverListWidget::onDeleteClicked()
{
    const int id = selectedDriverId();
    if (id < 0)
        return;
    const int row = table->selectionModel()->selectedRows().first().row();
    bool ok = false;
    const DriverRecord record = database->getDriver(id, &ok);
    if (!ok) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Cannot read the driver:\n") + database->lastError());
        return;
    }
    const QString question = QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.")
                                 .arg(isolatedName(record.make), isolatedName(record.model), QString::number(id));
    // Return answers No: a driver goes only by a deliberate Yes.
    if (plainQuestion(this, QMessageBox::Question, QStringLiteral("Delete driver"), question,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!database->remove(id)) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Could not delete the driver:\n") + database->lastError());
        return;
    }
    emit deleteRequested(id);
    // The row that takes the deleted one's place is selected once the rows show, and the
    // focus stays in the table meanwhile, not on whatever follows the Delete button.
    table->setFocus();
    rowAfterDelete = row;
    refresh();
}

void DriverListWidget::onExportCsv()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export to CSV"),
                                                      QDir::homePath() + QStringLiteral("/drivers.csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    exportCsvTo(path);
}

void DriverListWidget::exportCsvTo(const QString &path)
{
    // The shared drivers (read now only when the database changed since), not a second
    // copy of every row. A failed read is no empty database: nothing is written over the
    // chosen file.
    DriverCache *cache = database->cache();
    const QList<DriverRecord> records = cache->drivers();
    if (!cache->ok()) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Export error"),
                        QStringLiteral("Cannot read the drivers; no file was written:\n") + cache->error());
        return;
    }
    QString reason;
    // Each record with its notes, which the shared drivers hold apart.
    const CsvWriteResult written = writeDriverCsv(
        path, records.size(),
        [&](qsizetype i, DriverRecord &r) {
            r = records.at(i);
            r.notes = cache->notesOf(i);
        },
        &reason);
    if (written != CsvWriteResult::Ok) {
        showWriteFailure(this, QStringLiteral("Export error"), path, reason, written == CsvWriteResult::WriteFailed);
        return;
    }
    const qsizetype n = records.size();
    plainMessageBox(this, QMessageBox::Information, QStringLiteral("Export complete"),
                    QStringLiteral("Exported %1 driver%2 to:\n%3").arg(QString::number(n), plural(n), path));
}

void DriverListWidget::onImportCsv()
{
    // Said before a file is chosen, not after the user has picked how to import.
    if (refuseReadOnlyImport(this, database))
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import CSV"), QDir::homePath(),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    importCsvFrom(path);
}

void DriverListWidget::importCsvFrom(const QString &path)
{
    importDriverCsv(this, database, path, [this](bool written) {
        // The shared drivers were let go for the import: every page that shows them reads again.
        database->cache()->load();
        refresh();
        if (written)
            emit deleteRequested(-1);
    });
}
