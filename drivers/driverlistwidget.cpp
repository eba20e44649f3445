#include "drivers/driverlistwidget.h"

#include "core/driverdatabase.h"
#include "drivers/driverimport.h"
#include "fileformats/drivercsv.h"
#include "theme/theme.h"
#include "ui/plainmessagebox.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QStringList driverTableHeaders = {
    QStringLiteral("Make"),        QStringLiteral("Model"),        QStringLiteral("Date"),
    QStringLiteral("Measured By"), QStringLiteral("f\u209B (Hz)"), QStringLiteral("Qts"),
    QStringLiteral("Vas (L)"),     QStringLiteral("BL (Tm)"),      QStringLiteral("R\u2091 (\u03A9)"),
};

constexpr int textItemType = QTableWidgetItem::UserType + 1;
constexpr int numberItemType = QTableWidgetItem::UserType + 2;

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

// The table's cells keep their few values as members and answer the item roles from
// them when asked (what was set with setData still comes first): a table of 100,000
// drivers then holds one allocation per cell, formats only the numbers that are shown,
// and sorts by the kept text or value without unpacking variants.

// A read-only text cell; the first column's cell also carries the driver id under
// Qt::UserRole. Sorts by its text as QTableWidgetItem does.
class TextItem : public QTableWidgetItem {
public:
    explicit TextItem(const QString &text, int itemId = -1, bool withId = false)
        : QTableWidgetItem(textItemType), key(text), id(itemId), hasId(withId)
    {
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    // New content for a cell that stays in the table; the caller tells the model.
    void set(const QString &text, int newId)
    {
        key = text;
        id = newId;
    }
    QVariant data(int role) const override
    {
        const QVariant set = QTableWidgetItem::data(role);
        if (set.isValid())
            return set;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return key;
        if (role == Qt::UserRole && hasId)
            return id;
        return set;
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (other.type() == textItemType)
            return key < static_cast<const TextItem &>(other).key;
        return QTableWidgetItem::operator<(other);
    }

private:
    QString key;
    int id;
    bool hasId;
};

// A read-only number cell: fixed decimals in the C locale, right-aligned, in its origin
// colour. Sorts by its value, not by its text (25.3 before 100.0).
class NumberItem : public QTableWidgetItem {
public:
    enum Origin : char { Plain, Computed, Entered };
    NumberItem(double number, int places, Origin mark)
        : QTableWidgetItem(numberItemType), value(number), decimals(char(places)), origin(mark)
    {
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    // New content for a cell that stays in the table; the caller tells the model.
    void set(double newValue, Origin newOrigin)
    {
        value = newValue;
        origin = newOrigin;
    }
    QVariant data(int role) const override
    {
        const QVariant set = QTableWidgetItem::data(role);
        if (set.isValid())
            return set;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return QString::number(value, 'f', decimals);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (origin == Computed)
                return originBrushes().computed;
            if (origin == Entered)
                return originBrushes().entered;
            return set;
        default:
            return set;
        }
    }
    bool operator<(const QTableWidgetItem &other) const override
    {
        if (other.type() == numberItemType)
            return value < static_cast<const NumberItem &>(other).value;
        return QTableWidgetItem::operator<(other);
    }

private:
    double value;
    char decimals;
    Origin origin;
};

// Paints a cell's own text colour. The application style sheet gives every cell of the
// driver table one text colour, which would hide the value-origin colours of the
// number cells; the cell background and selection still come from the style.
class OriginColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QPushButton *makeButton(const QString &text, const QString &style)
{
    auto *b = new QPushButton(text);
    setThemedStyle(b, style);
    return b;
}

} // namespace

DriverListWidget::DriverListWidget(DriverDatabase *driverDatabase, QWidget *parent)
    : QWidget(parent), database(driverDatabase)
{
    auto *toolbar = new QHBoxLayout;

    searchEdit = new QLineEdit;
    searchEdit->setPlaceholderText(QStringLiteral("Search make, model, serial, measured by\u2026"));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setMinimumWidth(280);

    auto *refreshButton =
        makeButton(QStringLiteral("Refresh"),
                   QStringLiteral("QPushButton{background:%amber%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                                  "QPushButton:hover{background:%accentLt%;}"));
    useButton =
        makeButton(QStringLiteral("Use for Enclosure"),
                   QStringLiteral("QPushButton{background:%green%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                                  "QPushButton:hover{background:%greenHov%;}"
                                  "QPushButton:disabled{background:%offGreen%;color:%offText%;}"));
    editButton =
        makeButton(QStringLiteral("Edit"),
                   QStringLiteral("QPushButton{background:%orange%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                                  "QPushButton:hover{background:%orangeHov%;}"
                                  "QPushButton:disabled{background:%offOrange%;color:%offText%;}"));
    deleteButton =
        makeButton(QStringLiteral("Delete"),
                   QStringLiteral("QPushButton{background:%error%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                                  "QPushButton:hover{background:%error%;}"
                                  "QPushButton:disabled{background:%offRed%;color:%offText%;}"));
    const QString greyStyle =
        QStringLiteral("QPushButton{background:%grey%;color:%onFill%;border-radius:4px;padding:5px 14px;}"
                       "QPushButton:hover{background:%greyHov%;}");
    auto *importButton = makeButton(QStringLiteral("Import CSV"), greyStyle);
    auto *exportButton = makeButton(QStringLiteral("Export CSV"), greyStyle);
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
    toolbar->addStretch();
    toolbar->addWidget(countLabel);

    table = new QTableWidget(0, driverTableHeaders.size());
    table->setHorizontalHeaderLabels(driverTableHeaders);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setSortingEnabled(true);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setObjectName(QStringLiteral("driverTable"));
    table->setItemDelegate(new OriginColorDelegate(table));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Driver Database"));
    setThemedStyle(title, "font-size:14pt; font-weight:bold; color:%text2%;");
    layout->addWidget(title);
    layout->addLayout(toolbar);
    layout->addWidget(table);

    connect(searchEdit, &QLineEdit::textChanged, this, &DriverListWidget::onSearch);
    connect(table, &QTableWidget::cellDoubleClicked, this, &DriverListWidget::onRowDoubleClicked);
    connect(table, &QTableWidget::itemSelectionChanged, this, &DriverListWidget::onSelectionChanged);
    connect(refreshButton, &QAbstractButton::clicked, this, &DriverListWidget::refresh);
    connect(useButton, &QAbstractButton::clicked, this, &DriverListWidget::onUseClicked);
    connect(editButton, &QAbstractButton::clicked, this, &DriverListWidget::onEditClicked);
    connect(deleteButton, &QAbstractButton::clicked, this, &DriverListWidget::onDeleteClicked);
    connect(importButton, &QAbstractButton::clicked, this, &DriverListWidget::onImportCsv);
    connect(exportButton, &QAbstractButton::clicked, this, &DriverListWidget::onExportCsv);

    refresh();
}

void DriverListWidget::refresh()
{
    const QString text = searchEdit->text().trimmed();
    bool ok = false;
    populateTable(text.isEmpty() ? database->allDrivers(&ok) : database->search(text, &ok));
    // An empty table after a failed read must not pass for an empty database.
    if (!ok)
        countLabel->setText(QStringLiteral("Cannot read the drivers: %1").arg(database->lastError()));
}

void DriverListWidget::onSearch(const QString &)
{
    refresh();
}

void DriverListWidget::populateTable(const QList<DriverRecord> &list)
{
    // Rows that the table already has keep their cells, which take the new content (one
    // change for the whole block); further rows get new cells. Every column always holds
    // cells of one kind, so a kept cell is of the kind its column needs.
    const int n = int(list.size());
    int kept = 0;
    const auto makeTextItem = [this, &kept](int row, int col, const QString &text, int id = -1) {
        if (row < kept)
            static_cast<TextItem *>(table->item(row, col))->set(text, id);
        else
            table->setItem(row, col, new TextItem(text, id, col == 0));
    };
    const auto makeNumberItem = [this, &kept](int row, int col, double value, int decimals, bool computed,
                                              bool entered) {
        // Only a positive value carries its origin; computed wins over typed.
        NumberItem::Origin origin = NumberItem::Plain;
        if (value > 0 && computed)
            origin = NumberItem::Computed;
        else if (value > 0 && entered)
            origin = NumberItem::Entered;
        if (row < kept)
            static_cast<NumberItem *>(table->item(row, col))->set(value, origin);
        else
            table->setItem(row, col, new NumberItem(value, decimals, origin));
    };
    const auto bitOf = [](qint64 mask, DriverFieldBit bit) { return (mask & fieldBitMask(bit)) != 0; };

    // No repaint and no sorting while the table fills: it sorts once, at the end.
    table->setUpdatesEnabled(false);
    table->setSortingEnabled(false);
    kept = std::min(table->rowCount(), n);
    table->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        const DriverRecord &r = list.at(i);
        makeTextItem(i, 0, r.make, r.id);
        makeTextItem(i, 1, r.model);
        makeTextItem(i, 2,
                     r.date_measured.isValid() ? r.date_measured.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        makeTextItem(i, 3, r.measured_by);
        makeNumberItem(i, 4, r.fs, 1, false, r.fs > 0);
        makeNumberItem(i, 5, r.Qts, 3, bitOf(r.field_origins, FieldQts), bitOf(r.user_entered_fields, FieldQts));
        makeNumberItem(i, 6, r.Vas * 1000.0, 2, bitOf(r.field_origins, FieldVas),
                       bitOf(r.user_entered_fields, FieldVas));
        makeNumberItem(i, 7, r.BL, 2, bitOf(r.field_origins, FieldBL), bitOf(r.user_entered_fields, FieldBL));
        makeNumberItem(i, 8, r.Re, 2, bitOf(r.field_origins, FieldRe), bitOf(r.user_entered_fields, FieldRe));
    }
    if (kept > 0) {
        QAbstractItemModel *model = table->model();
        emit model->dataChanged(model->index(0, 0), model->index(kept - 1, table->columnCount() - 1));
    }
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);

    table->clearSelection();
    useButton->setEnabled(false);
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);

    countLabel->setText(QStringLiteral("%1 driver%2").arg(QString::number(list.size()), plural(list.size())));
}

int DriverListWidget::selectedDriverId() const
{
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    if (selected.isEmpty())
        return -1;
    const QTableWidgetItem *first = table->item(selected.first()->row(), 0);
    return first ? first->data(Qt::UserRole).toInt() : -1;
}

void DriverListWidget::onSelectionChanged()
{
    const bool any = !table->selectedItems().isEmpty();
    useButton->setEnabled(any);
    editButton->setEnabled(any);
    deleteButton->setEnabled(any);
}

void DriverListWidget::onRowDoubleClicked(int row, int)
{
    if (const QTableWidgetItem *first = table->item(row, 0))
        emit driverSelected(first->data(Qt::UserRole).toInt());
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
    bool ok = false;
    const DriverRecord record = database->getDriver(id, &ok);
    if (!ok) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Cannot read the driver:\n") + database->lastError());
        return;
    }
    const QString question = QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.")
                                 .arg(record.make, record.model, QString::number(id));
    if (plainMessageBox(this, QMessageBox::Question, QStringLiteral("Delete driver"), question,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!database->remove(id)) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Database error"),
                        QStringLiteral("Could not delete the driver:\n") + database->lastError());
        return;
    }
    emit deleteRequested(id);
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
    // A failed read is no empty database: nothing is written over the chosen file.
    bool ok = false;
    const QList<DriverRecord> records = database->allDrivers(&ok);
    if (!ok) {
        plainMessageBox(this, QMessageBox::Critical, QStringLiteral("Export error"),
                        QStringLiteral("Cannot read the drivers; no file was written:\n") + database->lastError());
        return;
    }
    QString reason;
    const CsvWriteResult written = writeDriverCsv(path, records, &reason);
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
    importDriverCsv(this, database, path, [this] {
        refresh();
        emit deleteRequested(-1);
    });
}
