/*
 * Tests the driver list page: a table of stored drivers with a search field, sortable headers,
 * Edit, Use, Delete and Refresh buttons, and CSV import and export. Before each test function and
 * data row, init opens a fresh database in its own temporary folder; cleanup closes it and resets
 * the default locale that several tests change. Helpers build records, run SQL through a second
 * SQLite connection, and dump what is stored. Other helpers work out sort orders independently, so
 * the page's results are checked against arithmetic done here rather than against its own code.
 * Cases that need another user or a file-size limit run in a child process through
 * DriverListChild.
 */
#include "drivers/driverlistwidget.h"
#include "drivertable.h"

#include "contrast.h"
#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "fileformats/csvfixtures.h"
#include "fileformats/drivercsv.h"
#include "modalanswerer.h"
#include "otheruser.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include "keyboard.h"
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>

#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The exact message an import error box carries when the header has no make column. The "empty
// file" row expects it, because an empty file has no header at all.
const QString missingMake =
    QStringLiteral("Column 'make' not found in CSV header.\nExpected format matches Orvane Export CSV.");

// Fixed values for every field a test does not set: Re 6.0 shows as "6.00", Qts 0.4 as "0.400" and
// the date as "2024-01-02". Expected rows such as Beta's in tableColumnsAndFormats depend on these
// defaults.
DriverRecord driver(const QString &make, const QString &model, double fs = 30.0)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    r.Re = 6.0;
    r.Qts = 0.4;
    r.date_measured = QDate(2024, 1, 2);
    return r;
}

// Runs one statement on a second connection to the same file: how the tests put a
// refusing trigger into a real database.
bool execOn(const QString &path, const QString &sql)
{
    // Stays false when the open fails, so the caller cannot tell a failed open from a failed
    // statement; both make its QVERIFY fail.
    bool ok = false;
    {
        // A named connection, so this one does not replace the default connection of the process.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testSide"));
        other.setDatabaseName(path);
        if (other.open()) {
            QSqlQuery q(other);
            ok = q.exec(sql);
            if (!ok)
                qWarning() << q.lastError().text();
        }
        // The handle and the query live in the inner block so they are gone before removeDatabase;
        // Qt warns that a connection is still in use if a QSqlDatabase copy outlives the removal.
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testSide"));
    return ok;
}

// Every stored value of every row, and the id counter, read through a second connection.
QStringList dumpTable(const QString &path)
{
    // One line per row, with NULL kept apart from an empty text, plus a last "seq=" line.
    // Comparing two dumps therefore catches a changed value, a row added or removed, and a
    // committed insert that a later delete hid, because that insert would still have raised the
    // counter.
    QStringList out;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testDump"));
        other.setDatabaseName(path);
        if (other.open()) {
            QSqlQuery q(other);
            q.exec(QStringLiteral("SELECT * FROM drivers ORDER BY id"));
            while (q.next()) {
                QStringList values;
                // Every column as SELECT * gives it, so a column the schema gains is compared too,
                // without changing this helper.
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << values.join(QLatin1Char('|'));
            }
            // sqlite_sequence holds the AUTOINCREMENT counter; "none" means no row of this table
            // has been inserted yet.
            q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='drivers'"));
            out << QStringLiteral("seq=") + (q.next() ? q.value(0).toString() : QStringLiteral("none"));
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testDump"));
    return out;
}

// Notes the rows whose size the view asks for.
class MeasuringDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // sizeHint is const in the base class, so the set it fills is declared mutable.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Records each row index the view measures, whether for layout or for resizing columns to
        // their contents; the tests compare the number of distinct rows with the rows that fit in
        // the viewport.
        rows.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable QSet<int> rows;
};

// The ids of the rows the table shows, sorted.
QList<int> shownIds(const QTableView *table)
{
    // Column 0 carries the driver id under Qt::UserRole; tableColumnsAndFormats checks that
    // mapping.
    QList<int> ids;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        ids << table->model()->index(r, 0).data(Qt::UserRole).toInt();
    // Sorted, so a comparison checks which drivers show and ignores their order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids of the rows the table shows, in their order.
QList<int> idsInOrder(const QTableView *table)
{
    // Unsorted, for tests that check the order the page shows.
    QList<int> ids;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        ids << table->model()->index(r, 0).data(Qt::UserRole).toInt();
    return ids;
}

// ids stably sorted as a click on the header of column sorts, worked out apart: texts by the
// collator (case and accents with their letter), no date before every date, numbers by value.
QList<int> stablySorted(QList<int> ids, const QHash<int, DriverRecord> &byId, int column, Qt::SortOrder order)
{
    // A fixed English collator, matching the default locale the sort tests set, so the expected
    // order does not depend on the machine's locale.
    const QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto less = [&](const DriverRecord &a, const DriverRecord &b) {
        switch (column) {
        case 0:
            return collator.compare(a.make, b.make) < 0;
        case 1:
            return collator.compare(a.model, b.model) < 0;
        case 2:
            // A missing date sorts before any date and two missing dates count as equal. For
            // example, invalid < 2020-01-03 is true and 2020-01-03 < invalid is false.
            if (!a.date_measured.isValid() || !b.date_measured.isValid())
                return !a.date_measured.isValid() && b.date_measured.isValid();
            return a.date_measured < b.date_measured;
        case 3:
            return collator.compare(a.measured_by, b.measured_by) < 0;
        case 4:
            return a.fs < b.fs;
        case 5:
            return a.Qts < b.Qts;
        case 6:
            return a.Vas < b.Vas;
        case 7:
            return a.BL < b.BL;
        // Column 8, the last one, is Re.
        default:
            return a.Re < b.Re;
        }
    };
    // Descending swaps the arguments of the ascending comparison rather than reversing an
    // ascending result. Drivers that tie therefore keep their previous order in both directions:
    // ids [3, 1] with the same make stay [3, 1] either way.
    std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(byId[a], byId[b]) : less(byId[b], byId[a]);
    });
    return ids;
}

QString colorOf(const TableCell &item)
{
    // "none" means the cell has no foreground brush of its own, unlike a cell coloured explicitly;
    // the expected lists use it for values with no origin colour.
    return item->foreground().style() == Qt::NoBrush ? QStringLiteral("none") : item->foreground().color().name();
}

} // namespace

class TestDriverListWidget : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void tableColumnsAndFormats();
    void hugeValuesFitTheirColumns();
    void wideWindowStretchesTheText();
    void longTextsElided();
    void originColoursVisibleUnderStyleSheet();
    void countLabel_data();
    void countLabel();
    void search();
    void searchMatchesStoredSearch_data();
    void searchMatchesStoredSearch();
    void searchFoldsAsTheListSorts_data();
    void searchFoldsAsTheListSorts();
    void typedSearchEndsWithLastKey();
    void filledOnlyWhenShown();
    void columnsFitRowsInView();
    void doubleClickAfterSorting();
    void editAndUseButtons();
    void useNeedsEnclosureValues_data();
    void useNeedsEnclosureValues();
    void tabLeavesTableReturnOpensDriver();
    void textColumnsSortInReadingOrder_data();
    void textColumnsSortInReadingOrder();
    void largeListInMakeOrder_data();
    void largeListInMakeOrder();
    void headerClickSortsManyRowsAside_data();
    void headerClickSortsManyRowsAside();
    void quickClicksEndWithTheLastOrder_data();
    void quickClicksEndWithTheLastOrder();
    void headersStandOverTheirValues();
    void sortArrowBesideHeaderText_data();
    void sortArrowBesideHeaderText();
    void deleteConfirmed();
    void deleteKeyAndFocusAfterDelete_data();
    void deleteKeyAndFocusAfterDelete();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void deleteDeclined_data();
    void deleteDeclined();
    void deleteFailureReported();
    void deleteQuestionShowsNamesAsText_data();
    void deleteQuestionShowsNamesAsText();
    void closedDatabase();
    void failedReadsShown();
    void refreshReplacesEveryCell();

    void exportOverwriteImportRoundTrip();
    void importAdds();
    void importHoldsNoStoredDriverBesideTheFile_data();
    void importHoldsNoStoredDriverBesideTheFile();
    void importCancelled_data();
    void importCancelled();
    void failedImportLeavesDatabaseAsItWas_data();
    void failedImportLeavesDatabaseAsItWas();
    void hostileFiles_data();
    void hostileFiles();
    void tenMegabyteFile();
    void longImportShowsProgress();
    void savingStepKeepsTheWindowResponsive_data();
    void savingStepKeepsTheWindowResponsive();
    void importFailingAtItsCommit_data();
    void importFailingAtItsCommit();
    void progressGoneWhenImportEnds_data();
    void progressGoneWhenImportEnds();
    void notFiniteValuesCounted_data();
    void notFiniteValuesCounted();
    void readOnlyDatabaseRefusesImportAtOnce();
    void overwriteWithInchMarks();
    void unreadableFiles_data();
    void unreadableFiles();
    void exportOpenErrors_data();
    void exportOpenErrors();
    void exportErrors();
    void exportPathShownAsText();
    void fileDialogs();
    void buttonsReadableInBothModes_data();
    void buttonsReadableInBothModes();

private:
    // Found by object name; a test that gets null here fails at its first use of the table.
    QTableView *tableOf(DriverListWidget &page) { return page.findChild<QTableView *>(QStringLiteral("driverTable")); }
    // Stores many drivers with many equal values in every column (some texts empty, some dates
    // missing), enough for the list's read and its sorts to go off the window's thread; gives
    // them by id.
    QHash<int, DriverRecord> storeManyDrivers();
    // The page shown at a working size until its table holds `rows` rows.
    bool shownWithRows(DriverListWidget &page, int rows)
    {
        // A size at which every column fits. The wait allows 30 s because a large list is read and
        // filled off the window's thread.
        page.resize(1280, 600);
        page.show();
        return QTest::qWaitForWindowExposed(&page) &&
               QTest::qWaitFor([&] { return tableOf(page)->model()->rowCount() == rows; }, 30000);
    }
    // Clicks the header of column, as a user does.
    static void clickHeader(QTableView *table, int column)
    {
        // The point is the middle of the section in the header viewport's coordinates;
        // sectionViewportPosition accounts for any horizontal scrolling.
        QHeaderView *head = table->horizontalHeader();
        QTest::mouseClick(
            head->viewport(), Qt::LeftButton, {},
            QPoint(head->sectionViewportPosition(column) + head->sectionSize(column) / 2, head->height() / 2));
    }
    // Counted by the test's own database object, not by the page, so a delete or import is checked
    // where it is stored.
    int countStored() { return db->count(); }
    // The page says that a sort runs: a busy cursor over it and "Sorting…" beside the count.
    static bool sortingShown(DriverListWidget &page)
    {
        // The label must be visible as well as carry the text, so a hidden label left over from an
        // earlier sort does not count.
        bool label = false;
        for (const QLabel *l : page.findChildren<QLabel *>())
            label = label || (l->isVisible() && l->text() == QStringLiteral("Sorting\u2026"));
        // WA_SetCursor is set only when a cursor was given to the page itself, so a cursor
        // inherited from a parent does not count as the page saying it is busy.
        const bool busy = page.testAttribute(Qt::WA_SetCursor) && page.cursor().shape() == Qt::BusyCursor;
        return label && busy;
    }

    // Destroyed after the database in cleanup, so the database file is closed before its folder is
    // removed.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    QString dbPath;
};

void TestDriverListWidget::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so settings and dialogs do not read
    // or write the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    // The organization and application names take part in the QStandardPaths locations.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
}

void TestDriverListWidget::init()
{
    // A new folder for each test function and data row, so no test sees another's drivers or
    // files.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dbPath = dir->filePath(QStringLiteral("drivers.db"));
    db = std::make_unique<DriverDatabase>(dbPath);
    // The database's own error text becomes the failure message when the open fails.
    QVERIFY2(db->open(), qPrintable(db->lastError()));
}

void TestDriverListWidget::cleanup()
{
    // The database goes before the folder so its file is closed before QTemporaryDir removes it.
    db.reset();
    dir.reset();
    // Several tests set German or English as the default locale; restoring C keeps those settings
    // out of the next test.
    QLocale::setDefault(QLocale::c());
}

void TestDriverListWidget::tableColumnsAndFormats()
{
    // Vas 0.04567 m³ must show as "45.67" L, fs 28.36 as "28.4" and Re 5.6 as "5.60": the number
    // formats checked below.
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 28.36);
    a.Vas = 0.04567;
    a.Qts = 0.4;
    a.BL = 7.62;
    a.Re = 5.6;
    a.measured_by = QStringLiteral("Ann");
    a.date_measured = QDate(2024, 3, 5);
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"));
    b.Qts = 0.376;
    b.Vas = 0.02;
    b.BL = 5.0;
    // Qts is in both masks: the expected colours show the computed blue for it, so an origin bit
    // outranks a user-entered bit for the same field.
    b.field_origins = fieldBitMask(FieldQts) | fieldBitMask(FieldBL);
    b.user_entered_fields = fieldBitMask(FieldQts) | fieldBitMask(FieldVas);
    DriverRecord c = driver(QStringLiteral("Gamma"), QStringLiteral("G1"));
    // Zero values with origin bits set: the expected row has no colour on them, so a value that is
    // not given is not coloured whatever its bits say.
    c.Qts = 0;
    c.Re = 0;
    c.field_origins = fieldBitMask(FieldQts) | fieldBitMask(FieldRe);
    c.user_entered_fields = fieldBitMask(FieldQts);
    c.date_measured = QDate();
    QVERIFY(db->save(a) && db->save(b) && db->save(c));

    // German uses a decimal comma; the expected "28.4" with a point shows that the numbers do not
    // follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    QVERIFY(table);
    // Nine columns: make, model, date, measured by, then fs, Qts, Vas, BL and Re. The number
    // columns are 4 to 8.
    QCOMPARE(table->model()->columnCount(), 9);
    QStringList headers;
    for (int i = 0; i < 9; ++i)
        headers << table->model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Make", "Model", "Date", "Measured By", "f\u209B (Hz)", "Qts", "Vas (L)", "BL (Tm)",
                                   "R\u2091 (\u03A9)"}));
    QCOMPARE(table->model()->rowCount(), 3);

    // Initial order: the first column descending.
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Gamma"));
    QCOMPARE(cellAt(table, 2, 0)->text(), QStringLiteral("Acme"));

    const auto rowText = [table](int row) {
        QStringList cells;
        for (int col = 0; col < 9; ++col)
            cells << cellAt(table, row, col)->text();
        return cells;
    };
    // Only the number columns 4 to 8 carry origin colours.
    const auto rowColors = [table](int row) {
        QStringList colors;
        for (int col = 4; col < 9; ++col)
            colors << colorOf(cellAt(table, row, col));
        return colors;
    };
    QCOMPARE(rowText(2), QStringList({"Acme", "W8", "2024-03-05", "Ann", "28.4", "0.400", "45.67", "7.62", "5.60"}));
    // In dark mode, where the tests run, the typed green and computed blue of the theme's model
    // palette (in light mode a green and a blue darker than the record's #2e7d32 and #1a7db5,
    // which read at 4.5 : 1 on both light row colours).
    QCOMPARE(rowColors(2), QStringList({"#a3e635", "none", "none", "none", "none"}));
    QCOMPARE(rowText(1), QStringList({"Beta", "B1", "2024-01-02", "", "30.0", "0.376", "20.00", "5.00", "6.00"}));
    // Beta: fs entered; Qts computed (in both masks); Vas entered (user-entered only); BL computed
    // (origin only); Re 6.0 with no bits, uncoloured.
    QCOMPARE(rowColors(1), QStringList({"#a3e635", "#7dd3fc", "#a3e635", "#7dd3fc", "none"}));
    // Gamma: an invalid date shows as an empty cell, and zero values show with their usual
    // decimals, "0.000" for Qts and "0.00" for the others.
    QCOMPARE(rowText(0), QStringList({"Gamma", "G1", "", "", "30.0", "0.000", "0.00", "0.00", "0.00"}));
    QCOMPARE(rowColors(0), QStringList({"#a3e635", "none", "none", "none", "none"}));
    // A mode switch recolours the cells already in the table, and switching back restores them.
    Theme::instance()->setMode(Theme::Light);
    // Read in light mode before switching back, so both checks below test cells already in the
    // table rather than a refill.
    const QStringList lightColors = rowColors(1);
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(lightColors, QStringList({"#28702d", "#17699a", "#28702d", "#17699a", "none"}));
    QCOMPARE(rowColors(1), QStringList({"#a3e635", "#7dd3fc", "#a3e635", "#7dd3fc", "none"}));

    for (int row = 0; row < 3; ++row) {
        // Each row's id is checked through its make, because the row order is checked separately
        // above.
        QCOMPARE(cellAt(table, row, 0)->data(Qt::UserRole).toInt(),
                 cellAt(table, row, 0)->text() == QStringLiteral("Acme")   ? a.id
                 : cellAt(table, row, 0)->text() == QStringLiteral("Beta") ? b.id
                                                                           : c.id);
        // No cell may be edited in place; changes go through the Edit button.
        for (int col = 0; col < 9; ++col)
            QVERIFY(!(cellAt(table, row, col)->flags() & Qt::ItemIsEditable));
    }
    // Numbers are right-aligned and centred vertically, which headersStandOverTheirValues relies
    // on when it matches header and value edges.
    QCOMPARE(cellAt(table, 0, 5)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// Values no driver has, as a file may hold them (1e308 in SI units), show in scientific
// notation: every column stays in view at 1280 px.
void TestDriverListWidget::hugeValuesFitTheirColumns()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 1e308);
    a.Vas = 1e308;
    a.Qts = 1e308;
    a.BL = 12345678.9;
    a.Re = 6.4;
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.resize(1280, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    QCOMPARE(table->model()->rowCount(), 1);
    QStringList numbers;
    for (int column = 4; column < 9; ++column)
        numbers << cellAt(table, 0, column)->text();
    // 1e308 m³ = 1e311 L; BL 12 345 678.9 Tm has eight digits before the point.
    QCOMPARE(numbers, QStringList({"1.00e+308", "1.00e+308", "1.00e+311", "1.23e+07", "6.40"}));
    int widths = 0;
    for (int column = 0; column < 9; ++column)
        widths += table->columnWidth(column);
    // The sum of all column widths against the viewport: a column pushed out of view would make it
    // larger.
    QVERIFY2(widths <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 px of columns in %2 px").arg(widths).arg(table->viewport()->width())));
    // A maximum of zero means there is nothing to scroll to.
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
}

void TestDriverListWidget::originColoursVisibleUnderStyleSheet()
{
    // The application style sheet gives driver-table cells one text colour; the
    // origin colours must still reach the screen.
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 28.36);
    a.Qts = 0.376;
    a.field_origins = fieldBitMask(FieldQts);
    QVERIFY(db->save(a));
    // Installs the application's style sheet, which the existing comment says sets one text colour
    // for the table's cells.
    installTheme(qApp);
    DriverListWidget page(db.get());
    page.resize(1000, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    // Grabbed while the style sheet is still in force; the sheet is cleared after the grab only so
    // that it does not reach later tests.
    const QImage image = table->viewport()->grab().toImage();
    const auto pixelsNear = [&image](const QRect &rect, const QColor &colour) {
        // Counts pixels whose summed RGB distance from the colour is under 40, close enough to
        // take in antialiased text edges.
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) <
                     40;
            }
        return n;
    };
    const QColor green = Theme::instance()->enteredValue();
    const QColor blue = Theme::instance()->computedValue();
    const QRect fsCell = table->visualRect(cellAt(table, 0, 4).index);
    const QRect qtsCell = table->visualRect(cellAt(table, 0, 5).index);
    const QRect reCell = table->visualRect(cellAt(table, 0, 8).index);
    qApp->setStyleSheet(QString());
    // More than five pixels, so a few stray pixels of a similar colour cannot pass; fs has no
    // origin here but is coloured as entered, as in tableColumnsAndFormats.
    QVERIFY(pixelsNear(fsCell, green) > 5);
    QVERIFY(pixelsNear(qtsCell, blue) > 5);
    // Re has no origin bits, so its cell must hold neither colour.
    QCOMPARE(pixelsNear(reCell, green) + pixelsNear(reCell, blue), 0);
}

void TestDriverListWidget::countLabel_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("text");
    // Zero and twelve take the plural and one the singular.
    QTest::newRow("none") << 0 << "0 drivers";
    QTest::newRow("one") << 1 << "1 driver";
    QTest::newRow("twelve") << 12 << "12 drivers";
}

void TestDriverListWidget::countLabel()
{
    QFETCH(int, drivers);
    QFETCH(QString, text);
    // Makes differ by index, so each driver is a separate row.
    for (int i = 0; i < drivers; ++i) {
        DriverRecord r = driver(QStringLiteral("M%1").arg(i), QStringLiteral("X"));
        QVERIFY(db->save(r));
    }
    DriverListWidget page(db.get());
    page.show();
    bool found = false;
    // The label is found by its text, not by name, so any label showing exactly this text passes.
    for (QLabel *l : page.findChildren<QLabel *>())
        found = found || l->text() == text;
    QVERIFY2(found, qPrintable(text));
}

void TestDriverListWidget::search()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("Acoustic 10"));
    DriverRecord c = driver(QStringLiteral("Gamma"), QStringLiteral("G1"));
    // Gamma matches "acme" only through its measured-by text, so the search covers that column
    // too.
    c.measured_by = QStringLiteral("acme lab");
    DriverRecord d = driver(QStringLiteral("Delta"), QStringLiteral("D1"));
    QVERIFY(db->save(a) && db->save(b) && db->save(c) && db->save(d));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    auto *edit = page.findChild<QLineEdit *>();
    QVERIFY(edit);

    QTest::keyClicks(edit, QStringLiteral("acme"));
    // "acme" matches Acme's make and Gamma's measured-by; the match ignores case.
    QCOMPARE(table->model()->rowCount(), 2); // make or measured by, case ignored
    edit->clear();
    QCOMPARE(table->model()->rowCount(), 4);
    QTest::keyClicks(edit, QStringLiteral("   "));
    // A text of blanks only is treated as no search.
    QCOMPARE(table->model()->rowCount(), 4); // blanks only: everything
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("  Aco  "));
    // "  Aco  " is trimmed to "Aco", which only "Acoustic 10" contains; Acme's make starts "Acm",
    // not "Aco".
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Beta"));
    bool labelFound = false;
    for (QLabel *l : page.findChildren<QLabel *>())
        labelFound = labelFound || l->text() == QStringLiteral("1 driver");
    // The count label counts the rows the search keeps, not every stored driver.
    QVERIFY(labelFound);
}

// The search field finds what the stored search finds: make, model and measured-by holding
// the text, with the wildcards of SQLite's LIKE, case and accents as the list's sort takes them.
void TestDriverListWidget::searchMatchesStoredSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "acme";
    QTest::newRow("upper") << "ACOUSTIC";
    // "_" stands for one character: "W_0" matches "W80".
    QTest::newRow("one wildcard") << "W_0";
    // "%" stands for any run of characters: "a%10" matches "Acoustic 10".
    QTest::newRow("run wildcard") << "a%10";
    QTest::newRow("only wildcards") << "%_%";
    QTest::newRow("underscore at the end") << "G_";
    QTest::newRow("accented, other case") << "\u00C9CHO";
    QTest::newRow("accented, same case") << "\u00E9cho";
    // The model "x…y" holds one character outside the basic plane, two UTF-16 units long. This row
    // checks that "_" stands for it as the stored search does, whatever that result is.
    QTest::newRow("wildcard over a pair") << "x_y";
    QTest::newRow("no match") << "zzz";
}

void TestDriverListWidget::searchMatchesStoredSearch()
{
    QFETCH(QString, text);
    const QList<DriverRecord> drivers = {
        driver(QStringLiteral("Acme"), QStringLiteral("W80")),
        driver(QStringLiteral("Beta"), QStringLiteral("Acoustic 10")),
        driver(QStringLiteral("Gamma"), QStringLiteral("G1")),
        driver(QStringLiteral("\u00E9cho"), QStringLiteral("E1")),
        driver(QStringLiteral("Pair"), QStringLiteral("x\U0001F50Ay")),
        driver(QStringLiteral("Pair"), QStringLiteral("xy")),
    };
    // Only Gamma gets a measured-by text, so "acme" has two ways to match.
    for (DriverRecord r : drivers) {
        r.measured_by = r.make == QStringLiteral("Gamma") ? QStringLiteral("acme lab") : QString();
        QVERIFY(db->save(r));
    }
    bool ok = false;
    QList<int> expected;
    // The expected ids come from the database's own search, so the page is held to the stored
    // search's rules rather than to rules written here.
    for (const DriverRecord &r : db->search(text, &ok))
        expected << r.id;
    QVERIFY(ok);
    std::sort(expected.begin(), expected.end());

    DriverListWidget page(db.get());
    page.show();
    // Each character as a key that types it, also those with no key of their own.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, page.findChild<QLineEdit *>(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Checks that every character arrived before the rows are compared.
    QCOMPARE(page.findChild<QLineEdit *>()->text(), text);
    QTableView *table = tableOf(page);
    // QTRY because the search may finish after the keys have been handled.
    QTRY_COMPARE(shownIds(table), expected);
}

void TestDriverListWidget::searchFoldsAsTheListSorts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("makes");
    QTest::newRow("ASCII, other case") << "ZETA" << QStringList{"zeta"};
    QTest::newRow("accented, other case") << "ünï" << QStringList{"Ünïcødé"};
    QTest::newRow("accented, same letters") << "émile" << QStringList{"Émile"};
    QTest::newRow("without the accent") << "emile" << QStringList{"Émile"};
    QTest::newRow("accent or none") << "EM" << QStringList{"Emma", "Émile"};
    QTest::newRow("sharp s") << "strasse" << QStringList{"Straße"};
    QTest::newRow("slashed o") << "soren" << QStringList{"Søren"};
    // "_" stands for the É in "Émile", so one wildcard matches one accented letter.
    QTest::newRow("one wildcard") << "e_ile" << QStringList{"Émile"};
    QTest::newRow("run wildcard") << "ü%É" << QStringList{"Ünïcødé"};
    // "%" alone matches every make.
    QTest::newRow("every driver") << "%" << QStringList{"Emma", "Søren", "Straße", "zeta", "Ünïcødé", "Émile"};
}

// Typed into the search field, a text finds the names the list's sort files among the same
// letters, whatever their case and accents (the list reads as English does here).
void TestDriverListWidget::searchFoldsAsTheListSorts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, makes);
    // The default locale chooses the collation; English is set here so the folding matches the
    // expectations above.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QString &make : {QStringLiteral("Émile"), QStringLiteral("Ünïcødé"), QStringLiteral("zeta"),
                                QStringLiteral("Straße"), QStringLiteral("Søren"), QStringLiteral("Emma")}) {
        DriverRecord r = driver(make, QStringLiteral("X"));
        QVERIFY(db->save(r));
    }
    DriverListWidget page(db.get());
    page.show();
    auto *edit = page.findChild<QLineEdit *>();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(edit->text(), text);
    QTableView *table = tableOf(page);
    const auto shownMakes = [table] {
        QStringList shown;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            shown << cellAt(table, row, 0)->text();
        // Both lists are sorted by code point, so only the set of makes is compared, not the
        // list's order.
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    std::sort(makes.begin(), makes.end());
    QTRY_COMPARE(shownMakes(), makes);
}

// Keys typed one at a time into a list large enough that a search spans several slices: what
// stays is the last text's rows, and no earlier search lands after it.
void TestDriverListWidget::typedSearchEndsWithLastKey()
{
    // Long measured-by texts make each search over the list take several slices.
    const int drivers = 20000;
    QList<DriverRecord> records;
    for (int i = 0; i < drivers; ++i) {
        // 97 makes repeat; models are unique "W0" to "W19999". Neither a make nor the measured-by
        // text holds "W" and a digit, so only the model can match the typed texts.
        DriverRecord r = driver(QStringLiteral("Make %1").arg(i % 97), QStringLiteral("W%1").arg(i));
        // 1000 characters of measured-by per driver make each search take several slices.
        r.measured_by = QString(1000, QLatin1Char('x'));
        records << r;
    }
    QVERIFY2(db->insertAll(records, true), qPrintable(db->lastError()));
    // Read back for the ids the database gave.
    records = db->allDrivers();
    const auto idsHolding = [&records](const QString &text) {
        QList<int> ids;
        for (const DriverRecord &r : std::as_const(records)) {
            if (r.model.contains(text, Qt::CaseInsensitive))
                ids << r.id;
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // "W9999" matches only itself, because "W19999" has a 1 after the W.
    const QList<int> last = idsHolding(QStringLiteral("W9999")), before = idsHolding(QStringLiteral("W999"));
    QCOMPARE(last.size(), 1);
    // "W999" matches W999 and W9990 to W9999; W1999 does not, because its W is followed by 1.
    QCOMPARE(before.size(), 11); // W999, W9990 ... W9999

    DriverListWidget page(db.get());
    page.resize(1000, 400);
    page.show();
    QTableView *table = tableOf(page);
    QTRY_COMPARE(table->model()->rowCount(), drivers);
    auto *edit = page.findChild<QLineEdit *>();
    for (const QChar c : QStringLiteral("W9999")) {
        // Each key gets 2 ms of event processing, so it lands while the search for the previous
        // text is still running.
        QTest::keyClick(edit, c.toLatin1());
        QTest::qWait(2);
    }
    QTRY_COMPARE(shownIds(table), last);
    // Nothing left running replaces it.
    QTest::qWait(100);
    QCOMPARE(shownIds(table), last);
    bool labelFound = false;
    for (QLabel *l : page.findChildren<QLabel *>())
        labelFound = labelFound || l->text() == QStringLiteral("1 driver");
    QVERIFY(labelFound);

    // A key typed and taken back at once: the text before it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, '8');
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTRY_COMPARE(shownIds(table), before);
    QTest::qWait(100);
    QCOMPARE(shownIds(table), before);
}

// A hidden list reads nothing: it is filled when it shows, with what is stored then.
void TestDriverListWidget::filledOnlyWhenShown()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    QTableView *table = tableOf(page);
    // Constructed but never shown: the table is empty.
    QCOMPARE(table->model()->rowCount(), 0);
    // A refresh while hidden reads nothing either.
    page.refresh();
    QCOMPARE(table->model()->rowCount(), 0);
    page.show();
    // Showing reads at once, so no wait is needed.
    QCOMPARE(table->model()->rowCount(), 1);

    // Hidden again: Beta is saved while the page cannot see it.
    page.hide();
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"));
    QVERIFY(db->save(b));
    page.refresh();
    QCOMPARE(table->model()->rowCount(), 1);
    page.show();
    // The second show reads again and finds Beta.
    QCOMPARE(table->model()->rowCount(), 2);
}

// The columns fit the rows in view: the view asks the size of those, never of every row.
void TestDriverListWidget::columnsFitRowsInView()
{
    QList<DriverRecord> records;
    // 3000 drivers, far more than fit at 400 px, so measuring every row would show as a large
    // count.
    for (int i = 0; i < 3000; ++i)
        records << driver(QStringLiteral("Make %1").arg(i), QStringLiteral("Model %1").arg(i));
    QVERIFY2(db->insertAll(records, true), qPrintable(db->lastError()));
    DriverListWidget page(db.get());
    page.resize(1000, 400);
    QTableView *table = tableOf(page);
    // Installed before the first show, so the first fill is measured too; the table owns the
    // delegate.
    auto *measured = new MeasuringDelegate(table);
    table->setItemDelegate(measured);
    page.show();
    QTRY_COMPARE(table->model()->rowCount(), 3000);
    // Rows that fit in the viewport, plus two for partly shown rows at the top and bottom. For
    // example, a 360 px viewport with 30 px rows gives 12 + 2 = 14.
    const int inView = table->viewport()->height() / table->rowHeight(0) + 2;
    QVERIFY2(!measured->rows.isEmpty() && measured->rows.size() <= inView,
             qPrintable(QStringLiteral("%1 rows measured, %2 in view").arg(measured->rows.size()).arg(inView)));

    // A refresh and a search measure what they show, too.
    measured->rows.clear();
    // Each set is cleared first, so only what the refresh or the search measured is counted.
    page.refresh();
    QVERIFY2(measured->rows.size() <= inView, qPrintable(QString::number(measured->rows.size())));
    measured->rows.clear();
    // "Make" matches every driver, so the search refills all 3000 rows and must still measure only
    // those in view.
    QTest::keyClicks(page.findChild<QLineEdit *>(), QStringLiteral("Make"));
    QTRY_COMPARE(table->model()->rowCount(), 3000);
    QVERIFY2(measured->rows.size() <= inView, qPrintable(QString::number(measured->rows.size())));
}

void TestDriverListWidget::doubleClickAfterSorting()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 100.0);
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"), 25.3);
    DriverRecord c = driver(QStringLiteral("Gamma"), QStringLiteral("G1"), 9.5);
    QVERIFY(db->save(a) && db->save(b) && db->save(c));
    DriverListWidget page(db.get());
    page.resize(1000, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);

    // Sort by fs through the header: by value, so 9.5 < 25.3 < 100.0.
    table->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Gamma"));
    QCOMPARE(cellAt(table, 2, 0)->text(), QStringLiteral("Acme"));

    QSignalSpy selected(&page, &DriverListWidget::driverSelected);
    // A cell of row 2 in the sorted order, whose id is Acme's although Acme was stored first; the
    // signal must carry the id, not the row's place.
    const QRect cell = table->visualRect(cellAt(table, 2, 7).index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // A click and then a double click, as a user's double click arrives; the count shows that only
    // the double click opens the driver.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toInt(), a.id);

    // The sort choice survives a refresh.
    page.refresh();
    // A refresh reads the drivers again and keeps the fs sort.
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Gamma"));
}

void TestDriverListWidget::editAndUseButtons()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"));
    // Both have Vas, so Use for Enclosure can be enabled (see useNeedsEnclosureValues).
    a.Vas = b.Vas = 0.05;
    QVERIFY(db->save(a) && db->save(b));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    QPushButton *edit = buttonWithText(&page, QStringLiteral("Edit"));
    QPushButton *use = buttonWithText(&page, QStringLiteral("Use for Enclosure"));
    QPushButton *del = buttonWithText(&page, QStringLiteral("Delete"));
    QVERIFY(edit && use && del);
    // With no selection, each of the three buttons is disabled.
    QVERIFY(!edit->isEnabled() && !use->isEnabled() && !del->isEnabled());

    QSignalSpy editSpy(&page, &DriverListWidget::editRequested);
    QSignalSpy useSpy(&page, &DriverListWidget::useRequested);
    // Beta's row is found by its make, whichever order the table shows.
    const int row = cellAt(table, 0, 0)->text() == QStringLiteral("Beta") ? 0 : 1;
    table->selectRow(row);
    QVERIFY(edit->isEnabled() && use->isEnabled() && del->isEnabled());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(use, Qt::LeftButton);
    QCOMPARE(editSpy.count(), 1);
    QCOMPARE(editSpy.first().first().toInt(), b.id);
    QCOMPARE(useSpy.count(), 1);
    QCOMPARE(useSpy.first().first().toInt(), b.id);

    // The Refresh button clears the selection, and with it each button that needs one.
    QTest::mouseClick(buttonWithText(&page, QStringLiteral("Refresh")), Qt::LeftButton);
    QVERIFY(!edit->isEnabled() && !use->isEnabled() && !del->isEnabled());
    QVERIFY(!table->selectionModel()->hasSelection());
}

void TestDriverListWidget::useNeedsEnclosureValues_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<QString>("tooltip");
    // The tooltip names the values the driver lacks, joined with "and", followed by this fixed
    // sentence.
    const QString needs = QStringLiteral("; an enclosure model needs its make, model, fₛ, Qts and Vas.");
    QTest::newRow("complete") << 0.4 << 0.05 << QString();
    QTest::newRow("no Vas") << 0.4 << 0.0 << QStringLiteral("This driver has no Vas") + needs;
    // With both values zero the tooltip says "Qts and Vas", in that order.
    QTest::newRow("no Qts and Vas") << 0.0 << 0.0 << QStringLiteral("This driver has no Qts and Vas") + needs;
}

// "Use for Enclosure" is offered only for a driver the enclosure modeller can take; its tooltip
// says what another one lacks.
void TestDriverListWidget::useNeedsEnclosureValues()
{
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(QString, tooltip);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    a.Qts = qts;
    a.Vas = vas;
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    QPushButton *use = buttonWithText(&page, QStringLiteral("Use for Enclosure"));
    // A click on a cell, as a user selects; the model column is used because it holds text in any
    // case.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cellAt(table, 0, 1).index).center());
    QVERIFY(buttonWithText(&page, QStringLiteral("Edit"))->isEnabled());
    // Use is enabled exactly when no tooltip is expected: an empty tooltip means a complete
    // driver.
    QCOMPARE(use->isEnabled(), tooltip.isEmpty());
    QCOMPARE(use->toolTip(), tooltip);
    QSignalSpy useSpy(&page, &DriverListWidget::useRequested);
    QTest::mouseClick(use, Qt::LeftButton);
    // Clicking a disabled button emits nothing.
    QCOMPARE(useSpy.count(), tooltip.isEmpty() ? 1 : 0);
}

// Tab leaves the table in one press, whichever cell has the focus; Return and Enter open the
// selected driver, as a double click does.
void TestDriverListWidget::tabLeavesTableReturnOpensDriver()
{
    QList<int> ids;
    for (int i = 0; i < 8; ++i) {
        DriverRecord r = driver(QStringLiteral("Make %1").arg(i), QStringLiteral("M%1").arg(i));
        QVERIFY(db->save(r));
        ids << r.id;
    }
    DriverListWidget page(db.get());
    page.resize(1280, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTableView *table = tableOf(page);
    // Clicking the date cell of row 0 gives the table the focus.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cellAt(table, 0, 2).index).center());
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Down);
    // Down moves to row 1 and Right to column 3; the row stays 1, so Return must open row 1
    // whichever cell is current.
    QTest::keyClick(table, Qt::Key_Right);
    QCOMPARE(table->currentIndex().row(), 1);

    QSignalSpy selected(&page, &DriverListWidget::driverSelected);
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), cellAt(table, 1, 0)->data(Qt::UserRole).toInt());
    QTest::keyClick(table, Qt::Key_Up);
    // The keypad's Enter arrives with KeypadModifier; it opens the driver as Return does.
    QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toInt(), cellAt(table, 0, 0)->data(Qt::UserRole).toInt());

    QTest::keyClick(table, Qt::Key_Tab);
    // One Tab press leaves the table rather than moving to the next cell.
    QVERIFY(QApplication::focusWidget() != table);
    // The focus must also leave the table's own children, such as its viewport or header.
    QVERIFY(!table->isAncestorOf(QApplication::focusWidget()));
    // Shift+Tab comes back to the table, and leaves it again backwards in one press.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != table);
    // The Tab presses opened nothing.
    QCOMPARE(selected.count(), 2);
}

void TestDriverListWidget::textColumnsSortInReadingOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QLocale>("locale");
    // The C locale of a bare environment would compare code points; it reads as English does.
    for (const auto &[name, locale] :
         {std::pair{"English", QLocale(QLocale::English, QLocale::UnitedStates)},
          std::pair{"German", QLocale(QLocale::German, QLocale::Germany)}, std::pair{"C", QLocale::c()}}) {
        QTest::addRow("make, %s", name) << 0 << locale;
        QTest::addRow("model, %s", name) << 1 << locale;
        QTest::addRow("measured by, %s", name) << 3 << locale;
    }
}

// Clicking a text column's header sorts as people read: case and accents go with their letter.
void TestDriverListWidget::textColumnsSortInReadingOrder()
{
    QFETCH(int, column);
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const QStringList ascending = {QStringLiteral("Acme"),    QStringLiteral("alpha"),   QStringLiteral("Beta"),
                                   QStringLiteral("delta"),   QStringLiteral("Épsilon"), QStringLiteral("Gamma"),
                                   QStringLiteral("Ünïcødé"), QStringLiteral("zeta")};
    // Stored in another order, so the result is the sort's.
    for (const int i : {3, 7, 0, 5, 1, 6, 2, 4}) {
        DriverRecord r = driver(QStringLiteral("Make"), QStringLiteral("Model"));
        // Only the tested column differs; the other text columns are the same for every driver.
        QString *text = column == 0 ? &r.make : column == 1 ? &r.model : &r.measured_by;
        *text = ascending[i];
        QVERIFY(db->save(r));
    }
    DriverListWidget page(db.get());
    page.resize(1280, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    QHeaderView *head = table->horizontalHeader();
    const auto shown = [&] {
        QStringList texts;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            texts << cellAt(table, row, column)->text();
        return texts;
    };
    const QPoint headerCell(head->sectionViewportPosition(column) + head->sectionSize(column) / 2, head->height() / 2);
    // One click sorts by the column, a second turns the order.
    for (int click = 0;
         click < 2 && (head->sortIndicatorSection() != column || head->sortIndicatorOrder() != Qt::AscendingOrder);
         ++click)
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, headerCell);
    QCOMPARE(head->sortIndicatorSection(), column);
    QCOMPARE(head->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(shown(), ascending);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, headerCell);
    QCOMPARE(head->sortIndicatorOrder(), Qt::DescendingOrder);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(shown(), descending);
    // A refresh reads the drivers again and keeps the order.
    page.refresh();
    QCOMPARE(shown(), descending);
}

void TestDriverListWidget::largeListInMakeOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::SortOrder>("order");
    // Every driver, a search that keeps many and one that keeps few: each way in each order.
    for (const char *text : {"", "W1", "W11"}) {
        QTest::addRow("\"%s\" ascending", text) << QString::fromLatin1(text) << Qt::AscendingOrder;
        QTest::addRow("\"%s\" descending", text) << QString::fromLatin1(text) << Qt::DescendingOrder;
    }
}

// A table read in the background brings its order by make: the list shows the rows as a
// stable sort by the locale's collation of the rows as read gives them, searched or not.
void TestDriverListWidget::largeListInMakeOrder()
{
    QFETCH(QString, text);
    QFETCH(Qt::SortOrder, order);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Several spellings of alpha and accented makes, so ties and accents both test the stable
    // order.
    const QStringList makes = {QStringLiteral("beta"),  QStringLiteral("Alpha"), QStringLiteral("Épsilon"),
                               QStringLiteral("alpha"), QStringLiteral("Delta"), QStringLiteral("zeta"),
                               QStringLiteral("Émile"), QStringLiteral("acme"),  QStringLiteral("ALPHA")};
    QList<DriverRecord> records;
    for (int i = 0; i < 12000; ++i) {
        DriverRecord r = driver(makes.at(i % makes.size()), QStringLiteral("W%1").arg(i));
        // Dates vary, but only the make decides the order here.
        r.date_measured = QDate(2020, 1, 1).addDays(i % 5);
        // Enough stored bytes for the read to go to a thread of its own.
        r.notes = QString(400, QLatin1Char('n'));
        records << r;
    }
    // The false second argument is passed as the test was written; the records' ids are not used
    // below.
    QVERIFY(db->insertAll(records, false));

    // Worked out apart: the rows as read, those the text is in, stably sorted by the collator.
    QList<DriverRecord> expected;
    // The expected order starts from the database's read order, filtered the way the search does.
    // Only the model can hold "W1", since no make or measured-by text contains it.
    for (const DriverRecord &r : db->allDrivers()) {
        if (r.model.contains(text, Qt::CaseInsensitive))
            expected << r;
    }
    const QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    // A stable sort, so drivers with equal makes keep their read order in both directions.
    std::stable_sort(expected.begin(), expected.end(), [&](const DriverRecord &a, const DriverRecord &b) {
        return order == Qt::AscendingOrder ? collator.compare(a.make, b.make) < 0
                                           : collator.compare(b.make, a.make) < 0;
    });

    DriverListWidget page(db.get());
    page.resize(1280, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    // Up to 30 s, because the large read runs off the window's thread.
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), int(records.size()), 30000);
    // The sort is chosen after the rows are there and the search after that, so both orders of
    // events are covered by the rows the search keeps.
    table->sortByColumn(0, order);
    if (!text.isEmpty()) {
        // Set as one text, so only one search runs.
        page.findChild<QLineEdit *>()->setText(text);
        QTRY_COMPARE(table->model()->rowCount(), int(expected.size()));
    }
    QList<int> shown, wanted;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        shown << table->model()->index(row, 0).data(Qt::UserRole).toInt();
    for (const DriverRecord &r : expected)
        wanted << r.id;
    QCOMPARE(shown, wanted);
}

namespace {

// The leftmost and rightmost columns of rect in image where a pixel differs clearly from the
// rect's first pixel (its background), or (-1, -1).
std::pair<int, int> inkSpan(const QImage &image, const QRect &rect)
{
    // The rect's top-left pixel is taken as the background, so callers inset their rects to keep
    // that corner off a border or a grid line.
    const QColor background = image.pixelColor(rect.topLeft());
    int left = -1;
    int right = -1;
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // A summed RGB difference over 120 counts as ink, clear of antialiasing and gradient
            // shading.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                120) {
                if (left < 0)
                    left = x;
                right = x;
                // One inked pixel is enough for a column, so the scan moves on to the next x.
                break;
            }
        }
    return {left, right};
}

} // namespace

// At 1920 px each header stands over its values: a text column's header starts where its texts
// start, a number column's ends where its numbers end (as painted, in both modes).
QHash<int, DriverRecord> TestDriverListWidget::storeManyDrivers()
{
    // Nine makes, seven of them variants of a few letters, so there are many ties under the
    // collator.
    const QStringList makes = {QStringLiteral("beta"),  QStringLiteral("Alpha"), QStringLiteral("Épsilon"),
                               QStringLiteral("alpha"), QStringLiteral("Delta"), QStringLiteral("zeta"),
                               QStringLiteral("Émile"), QStringLiteral("acme"),  QStringLiteral("ALPHA")};
    // Four measured-by texts, one empty, so the empty text sorts among the others.
    const QStringList measurers = {QStringLiteral("Ann"), QString(), QStringLiteral("bob"), QStringLiteral("Åsa")};
    QList<DriverRecord> records;
    for (int i = 0; i < 25000; ++i) {
        // Every eleventh model is lowercase "w" and models repeat modulo 300 or 700, so the model
        // column has many equal values and case variants.
        DriverRecord r = driver(makes.at(i % makes.size()),
                                i % 11 == 0 ? QStringLiteral("w%1").arg(i % 300) : QStringLiteral("W%1").arg(i % 700));
        // Every thirteenth driver has no date, which tests the rule that a missing date sorts
        // first.
        r.date_measured = i % 13 == 0 ? QDate() : QDate(2020, 1, 1).addDays(i % 17);
        r.measured_by = measurers.at(i % measurers.size());
        // Each numeric column repeats with a different period (37, 19, 23, 29, 31, 5), so the
        // columns tie on different drivers and one sort cannot borrow another's order.
        r.fs = 20.0 + (i % 37) * 1.5;
        // Every nineteenth Qts is 0.
        r.Qts = i % 19 == 0 ? 0.0 : 0.3 + (i % 23) * 0.01;
        r.Vas = 0.01 * (i % 29);
        r.BL = 5.0 + (i % 31) * 0.25;
        r.Re = 3.2 + (i % 5);
        // Enough stored bytes for the read to go to a thread of its own.
        r.notes = QString(200, QLatin1Char('n'));
        records << r;
    }
    // An empty hash tells the caller that the insert failed; each caller checks for it.
    if (!db->insertAll(records, false))
        return {};
    QHash<int, DriverRecord> byId;
    // Keyed by the id each record holds after insertAll; the expected sorts look drivers up by
    // these ids.
    for (const DriverRecord &r : std::as_const(records))
        byId.insert(r.id, r);
    return byId;
}

void TestDriverListWidget::headerClickSortsManyRowsAside_data()
{
    QTest::addColumn<int>("column");
    // Each of the nine columns, including make, which sorts differently (see below).
    for (int column = 0; column < 9; ++column)
        QTest::addRow("column %d", column) << column;
}

// A click on a header of many rows: the click returns with the old order still shown (the
// sort runs off the window's thread) and the page saying that it sorts (a busy cursor and
// "Sorting…"), then the rows show as a stable sort of the order shown before gives them, in
// either direction, and the page no longer says so. A refresh sorts the rows read again the
// same way.
void TestDriverListWidget::headerClickSortsManyRowsAside()
{
    QFETCH(int, column);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QHash<int, DriverRecord> byId = storeManyDrivers();
    QVERIFY(!byId.isEmpty());
    DriverListWidget page(db.get());
    QVERIFY(shownWithRows(page, int(byId.size())));
    QTableView *table = tableOf(page);
    QHeaderView *head = table->horizontalHeader();
    // A layoutChanged signal is taken as the end of a sort; it is counted before each click so the
    // wait below sees the new one.
    QSignalSpy layouts(table->model(), &QAbstractItemModel::layoutChanged);
    QList<int> shownAtClick;
    // sortIndicatorChanged comes during the click, so the ids captured here are what the table
    // showed at that moment.
    connect(head, &QHeaderView::sortIndicatorChanged, this, [&] { shownAtClick = idsInOrder(table); });

    const auto clickAndCheck = [&] {
        // The expected order is a stable sort of what showed just before this click.
        const QList<int> before = idsInOrder(table);
        const qsizetype shownBefore = layouts.count();
        clickHeader(table, column);
        QCOMPARE(head->sortIndicatorSection(), column);
        // The direction is read after the click, because the first click on a column may give
        // either.
        const QList<int> expected = stablySorted(before, byId, column, head->sortIndicatorOrder());
        // By make the order is there with the read; any other sort shows that it runs.
        if (column != 0) {
            // Equal to the order before the click: the click returned without sorting on the
            // window's thread.
            QCOMPARE(shownAtClick, before);
            QVERIFY(sortingShown(page));
        }
        // Waits for the sort's layout change, up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(layouts.count() > shownBefore, 30000);
        QCOMPARE(idsInOrder(table), expected);
        // Once the new order shows, the page no longer says it is sorting.
        QVERIFY(!sortingShown(page));
    };
    // Clicks until the column is sorted ascending: at most two clicks, and none if it already is.
    for (int click = 0;
         click < 2 && (head->sortIndicatorSection() != column || head->sortIndicatorOrder() != Qt::AscendingOrder);
         ++click) {
        clickAndCheck();
        // QCOMPARE and QVERIFY in the lambda only return from the lambda, so failures are checked
        // here to stop the test.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(head->sortIndicatorOrder(), Qt::AscendingOrder);
    clickAndCheck();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(head->sortIndicatorOrder(), Qt::DescendingOrder);

    // A driver changed, the list read again: the rows as read, sorted so.
    DriverRecord edited = byId.value(7);
    edited.model = QStringLiteral("Edited");
    edited.measured_by = QStringLiteral("Zoe");
    QVERIFY(db->save(edited));
    // The copy in byId is updated, so the expected sort uses the new texts.
    byId.insert(edited.id, edited);
    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    page.refresh();
    // A reset of the model marks the refreshed rows.
    QTRY_VERIFY_WITH_TIMEOUT(!resets.isEmpty(), 30000);
    QList<int> read;
    // The shared cache's order is the read order after the refresh; the expected order sorts that
    // order, not the previous one.
    for (const DriverRecord &r : db->cache()->drivers())
        read << r.id;
    QCOMPARE(idsInOrder(table), stablySorted(read, byId, column, Qt::DescendingOrder));
}

void TestDriverListWidget::quickClicksEndWithTheLastOrder_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("model, date") << QList<int>{1, 2};
    QTest::newRow("model, make") << QList<int>{1, 0};
    // Two clicks on fs: the second turns the direction and sorts the first's result.
    QTest::newRow("fs, fs again") << QList<int>{4, 4};
    QTest::newRow("date, model, measured by") << QList<int>{2, 1, 3};
}

// Clicks on headers in quick succession, each before the sort of the one before has ended:
// the rows end in the order the clicks give one after another, and stay in it.
void TestDriverListWidget::quickClicksEndWithTheLastOrder()
{
    QFETCH(QList<int>, columns);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QHash<int, DriverRecord> byId = storeManyDrivers();
    QVERIFY(!byId.isEmpty());
    DriverListWidget page(db.get());
    QVERIFY(shownWithRows(page, int(byId.size())));
    QTableView *table = tableOf(page);
    QHeaderView *head = table->horizontalHeader();
    QList<int> read;
    // The read order, which a sort by make starts from (see below).
    for (const DriverRecord &r : db->cache()->drivers())
        read << r.id;
    QList<int> expected = idsInOrder(table);
    for (int column : columns) {
        // Each click comes before the previous sort ends, since nothing waits in between.
        clickHeader(table, column);
        // By make, every row comes in the order read, whatever showed before.
        expected = stablySorted(column == 0 ? read : expected, byId, column, head->sortIndicatorOrder());
    }
    // The final order appears within 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(idsInOrder(table), expected, 30000);
    // The page says it sorts until the last order shows.
    QTRY_VERIFY(!sortingShown(page));
    // A sort dropped on the way does not show later.
    QTest::qWait(500);
    QCOMPARE(idsInOrder(table), expected);
}

void TestDriverListWidget::headersStandOverTheirValues()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 28.36);
    a.Vas = 0.04567;
    a.measured_by = QStringLiteral("Ann");
    QVERIFY(db->save(a));
    // Both modes, because the style sheet gives each its own header and cell painting.
    for (const Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        // Installs the style sheet of the mode just set; the page is created after it.
        installTheme(qApp);
        DriverListWidget page(db.get());
        page.resize(1920, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableView *table = tableOf(page);
        QHeaderView *head = table->horizontalHeader();
        const QImage headerImage = head->grab().toImage();
        const QImage cellImage = table->viewport()->grab().toImage();
        // Make is left out; columns 1 to 3 are texts and 4 to 8 numbers.
        for (int column = 1; column < head->count(); ++column) {
            // The section is inset by 1 px at the sides and 2 px at the top and bottom, so its
            // top-left pixel is background for inkSpan.
            const QRect section(head->sectionViewportPosition(column) + 1, 2, head->sectionSize(column) - 2,
                                head->height() - 4);
            const QRect cell = table->visualRect(cellAt(table, 0, column).index).adjusted(1, 1, -1, -1);
            const auto [headLeft, headRight] = inkSpan(headerImage, section);
            const auto [cellLeft, cellRight] = inkSpan(cellImage, cell);
            QVERIFY(headLeft >= 0 && cellLeft >= 0);
            const bool number = column >= 4;
            // A text column compares the left edges of header and value; a number column, being
            // right-aligned, compares the right edges. Up to 16 px apart counts as standing over.
            const int gap = number ? std::abs(headRight - cellRight) : std::abs(headLeft - cellLeft);
            QVERIFY2(gap <= 16, qPrintable(QStringLiteral("mode %1, column %2: header %3–%4, values %5–%6")
                                               .arg(int(mode))
                                               .arg(column)
                                               .arg(headLeft)
                                               .arg(headRight)
                                               .arg(cellLeft)
                                               .arg(cellRight)));
        }
    }
    // Restores the dark mode and an empty style sheet, which other tests expect.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
}

void TestDriverListWidget::sortArrowBesideHeaderText_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

// Sorted by any column, its header shows its whole text with the arrow beside it, not over its
// last character; and at the page's width in a 1280 px window a model name of 37 characters
// shows whole, the number columns taking no more room than their headers and values need.
void TestDriverListWidget::sortArrowBesideHeaderText()
{
    QFETCH(int, mode);
    const QString longModel = QStringLiteral("NW-12 Woofer Pro Series II Long Throw");
    // A 37-character model, a short one and one with a non-ASCII make, so the model column must
    // widen for the long text.
    for (const auto &[make, model] : {std::pair{"Norden Audio", longModel}, std::pair{"Acme", QStringLiteral("W8")},
                                      std::pair{"M\u00FCller Lautsprecher", QStringLiteral("ML-10 Subwoofer")}}) {
        DriverRecord r = driver(QString::fromUtf8(make), model, 28.4);
        r.Qts = 0.376;
        r.Vas = 0.0456;
        r.BL = 7.62;
        r.measured_by = QStringLiteral("Ann Lindqvist");
        QVERIFY(db->save(r));
    }
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    // Restores the theme even if a check below fails and returns early.
    const auto restore = qScopeGuard([] {
        Theme::instance()->setMode(Theme::Dark);
        qApp->setStyleSheet(QString());
    });
    DriverListWidget page(db.get());
    page.resize(1280 - 210, 700); // the window less its sidebar
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    QHeaderView *head = table->horizontalHeader();

    // The columns that hold ink in a section of the header as it shows.
    const auto inkOf = [head](int column) {
        // Grabbed anew on each call, since the header is repainted after each click.
        const QImage image = head->grab().toImage();
        const QRect section(head->sectionViewportPosition(column) + 1, 2, head->sectionSize(column) - 2,
                            head->height() - 4);
        const QColor background = image.pixelColor(section.topLeft());
        QList<bool> ink;
        for (int x = section.left(); x <= section.right(); ++x) {
            bool any = false;
            // A column counts as ink once any of its pixels differs from the background by more
            // than 120, summed over RGB.
            for (int y = section.top(); y <= section.bottom() && !any; ++y) {
                const QColor c = image.pixelColor(x, y);
                any = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue()) >
                      120;
            }
            ink << any;
        }
        return ink;
    };
    const auto span = [](const QList<bool> &ink, int from, int to) {
        int left = -1, right = -1;
        for (int x = from; x <= to; ++x)
            if (ink.at(x)) {
                left = left < 0 ? x : left;
                right = x;
            }
        return std::pair{left, right};
    };
    for (int column = 0; column < head->count(); ++column) {
        // The text's width while another column is sorted.
        clickHeader(table, column == 0 ? 1 : 0);
        QVERIFY(head->sortIndicatorSection() != column);
        const QList<bool> plain = inkOf(column);
        const auto [plainLeft, plainRight] = span(plain, 0, int(plain.size()) - 1);
        QVERIFY(plainLeft >= 0);
        clickHeader(table, column);
        QCOMPARE(head->sortIndicatorSection(), column);
        const QList<bool> sorted = inkOf(column);
        const auto [left, right] = span(sorted, 0, int(sorted.size()) - 1);
        // The arrow is the ink after the last gap of two blank columns.
        int gap = right;
        while (gap > left && (sorted.at(gap) || sorted.at(gap - 1)))
            --gap;
        const auto [textLeft, textRight] = span(sorted, left, gap);
        const QString where = QStringLiteral("column %1: text %2–%3 alone, %4–%5 and arrow %6–%7 when sorted")
                                  .arg(column)
                                  .arg(plainLeft)
                                  .arg(plainRight)
                                  .arg(textLeft)
                                  .arg(textRight)
                                  .arg(gap + 1)
                                  .arg(right);
        // Whatever lies past the gap is at most 14 px wide, as an arrow is; if no gap was found,
        // gap reaches the left edge and this check fails.
        QVERIFY2(textLeft >= 0 && right - gap <= 14, qPrintable(where));
        // Sorted or not, the text has the same width, so the arrow neither covers nor cuts any of
        // it.
        QVERIFY2(textRight - textLeft == plainRight - plainLeft, qPrintable(where));
    }

    // Every column in view; the model's text whole.
    int widths = 0;
    for (int column = 0; column < head->count(); ++column)
        widths += table->columnWidth(column);
    QVERIFY(widths <= table->viewport()->width());
    // The cell's text and a margin of a few pixels on either side.
    const int modelText = table->fontMetrics().horizontalAdvance(longModel) + 8;
    QVERIFY2(
        table->columnWidth(1) >= modelText,
        qPrintable(QStringLiteral("model column %1 px, its text %2 px").arg(table->columnWidth(1)).arg(modelText)));
}

void TestDriverListWidget::deleteConfirmed()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"));
    QVERIFY(db->save(a) && db->save(b));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    // Acme's row, whichever order the page shows.
    const int row = cellAt(table, 0, 0)->text() == QStringLiteral("Acme") ? 0 : 1;
    table->selectRow(row);

    int rowsWhenSignalled = -1;
    // Connected before the spy; it records how many rows the table held when the signal came.
    connect(&page, &DriverListWidget::deleteRequested, this, [&] { rowsWhenSignalled = table->model()->rowCount(); });
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    answers.press(QMessageBox::Yes);
    RUN_WITH(answers, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));

    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Delete driver"));
    // Two spaces around the name and before the warning; the id follows the make and model.
    QCOMPARE(answers.seen[0].text, QStringLiteral("Delete  Acme W8  (id=%1)?  This cannot be undone.").arg(a.id));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Question);
    // Two buttons, the Yes and No that the answers press.
    QCOMPARE(answers.seen[0].buttons.size(), 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), a.id);
    // Still two rows: the signal comes before the page refreshes itself.
    QCOMPARE(rowsWhenSignalled, 2); // signalled before the page's own refresh
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(countStored(), 1);
    // An id of -1 is what getDriver returns for a driver that is not stored.
    QCOMPARE(db->getDriver(a.id).id, -1);
    // The driver that took its place is selected.
    QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), 0);
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Beta"));
    QVERIFY(buttonWithText(&page, QStringLiteral("Delete"))->isEnabled());
}

void TestDriverListWidget::deleteKeyAndFocusAfterDelete_data()
{
    // How the delete is asked for, the row selected, the answer, and the row selected after it.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("Delete key, a middle row") << "key" << 1 << true << 1;
    // Deleting the last row selects the row before it: row 2 of three leaves row 1.
    QTest::newRow("Delete key, the last row") << "key" << 2 << true << 1;
    QTest::newRow("Delete key, the first row") << "key" << 0 << true << 0;
    // Answering No keeps the same row selected.
    QTest::newRow("Delete key, No") << "key" << 1 << false << 1;
    QTest::newRow("Delete button by Space, a middle row") << "space" << 1 << true << 1;
    QTest::newRow("Delete button by Space, the last row") << "space" << 2 << true << 1;
    QTest::newRow("Delete button by Return, a middle row") << "return" << 1 << true << 1;
}

// Delete on a selected row asks as the Delete button does (No the default); after a delete the
// row that took the deleted one's place is selected (the one before it if it was the last) and
// the focus is in the table, so the next key acts on the list, not on another button.
void TestDriverListWidget::deleteKeyAndFocusAfterDelete()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(int, rowAfter);
    for (const char *make : {"Alpha", "Beta", "Gamma"}) {
        DriverRecord r = driver(QLatin1String(make), QStringLiteral("M1"));
        QVERIFY(db->save(r));
    }
    DriverListWidget page(db.get());
    page.resize(1280, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTableView *table = tableOf(page);
    // Sorted by make, A to Z.
    clickHeader(table, 0);
    if (cellAt(table, 0, 0)->text() != QStringLiteral("Alpha"))
        clickHeader(table, 0);
    QStringList makes;
    for (int i = 0; i < 3; ++i)
        makes << cellAt(table, i, 0)->text();
    QCOMPARE(makes, QStringList({"Alpha", "Beta", "Gamma"}));
    // A click on the model cell, which selects the row and gives the table the focus.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cellAt(table, row, 1).index).center());
    QCOMPARE(QApplication::focusWidget(), table);
    const int id = cellAt(table, row, 0)->data(Qt::UserRole).toInt();

    QPushButton *del = buttonWithText(&page, QStringLiteral("Delete"));
    QWidget *target = table;
    Qt::Key key = Qt::Key_Delete;
    // For Space and Return the Delete button gets the focus and takes the key.
    if (how != QStringLiteral("key")) {
        del->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), del);
        target = del;
        key = how == QStringLiteral("space") ? Qt::Key_Space : Qt::Key_Return;
    }
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    answers.press(yes ? QMessageBox::Yes : QMessageBox::No);
    RUN_WITH(answers, QTest::keyClick(target, key));
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Delete driver"));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Delete  %1 M1  (id=%2)?  This cannot be undone.").arg(makes.at(row), QString::number(id)));
    // No is the default button, so a stray Return does not delete.
    QCOMPARE(answers.seen[0].defaultButton, QStringLiteral("No"));
    if (!yes) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(countStored(), 3);
        // On No, the question leaves the selection where it was.
        QCOMPARE(table->selectionModel()->selectedRows().value(0).row(), row);
        return;
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(countStored(), 2);
    makes.removeAt(row);
    QTRY_COMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    // The row that took the deleted one's place, or the one before it when the last row went
    // (rowAfter in the data).
    QCOMPARE(table->selectionModel()->selectedRows().first().row(), rowAfter);
    QCOMPARE(cellAt(table, rowAfter, 0)->text(), makes.at(rowAfter));
    // The table has the focus once the window is active again after the question.
    QCOMPARE(page.focusWidget(), table);
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QCOMPARE(QApplication::focusWidget(), table);
    QVERIFY(del->isEnabled());
    // Delete again asks about the row now selected.
    ModalAnswerer again;
    again.press(QMessageBox::No);
    // The Delete key on the table now asks about the row that moved into place.
    RUN_WITH(again, QTest::keyClick(table, Qt::Key_Delete));
    QCOMPARE(again.seen.size(), 1);
    QVERIFY2(again.seen[0].text.startsWith(QStringLiteral("Delete  %1 M1").arg(makes.at(rowAfter))),
             qPrintable(again.seen[0].text));
}

void TestDriverListWidget::returnPressesFocusedButton_data()
{
    // The row maker is shared with other pages; its columns are the caption, key and modifiers
    // fetched below.
    pageButtonKeyRows();
}

// Return and Enter press the focused button, as Space does.
void TestDriverListWidget::returnPressesFocusedButton()
{
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    // Vas set, so Use for Enclosure is enabled with Edit and Delete.
    a.Vas = 0.05;
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    tableOf(page)->selectRow(0);
    QSignalSpy edit(&page, &DriverListWidget::editRequested);
    QSignalSpy use(&page, &DriverListWidget::useRequested);
    QSignalSpy opened(&page, &DriverListWidget::driverSelected);
    QPushButton *pressed = buttonWithText(&page, caption);
    QVERIFY(pressed->isEnabled());
    pressed->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), pressed);
    ModalAnswerer answers;
    // Delete's question is answered No, so the driver stays stored for the check below.
    if (caption == QStringLiteral("Delete"))
        answers.press(QMessageBox::No);
    RUN_WITH(answers, QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
    QCOMPARE(edit.count(), caption == QStringLiteral("Edit") ? 1 : 0);
    QCOMPARE(use.count(), caption == QStringLiteral("Use for Enclosure") ? 1 : 0);
    QCOMPARE(int(answers.seen.size()), caption == QStringLiteral("Delete") ? 1 : 0);
    // The key reaches the button, not the table, so no driver opens.
    QCOMPARE(opened.count(), 0);
    QCOMPARE(countStored(), 1);
}

void TestDriverListWidget::deleteDeclined_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("No") << "No";
    QTest::newRow("closed with Escape") << "Escape";
    // Return presses the default button, which must not be the one that deletes.
    QTest::newRow("Return") << "Return";
}

void TestDriverListWidget::deleteDeclined()
{
    QFETCH(QString, answer);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    tableOf(page)->selectRow(0);
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    // Escape closes the box without choosing Yes.
    if (answer == QStringLiteral("Escape"))
        answers.escape();
    else if (answer == QStringLiteral("Return"))
        answers.then([](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); });
    else
        answers.press(QMessageBox::No);
    RUN_WITH(answers, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].defaultButton, QStringLiteral("No"));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(countStored(), 1);
    QCOMPARE(tableOf(page)->model()->rowCount(), 1);
}

void TestDriverListWidget::deleteFailureReported()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    // A trigger added through a second connection makes each delete of a stored driver fail with
    // its own message.
    QVERIFY(execOn(dbPath, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON drivers "
                                          "BEGIN SELECT RAISE(ABORT, 'driver is locked'); END")));
    DriverListWidget page(db.get());
    page.show();
    tableOf(page)->selectRow(0);
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    // First the question, then the error box.
    answers.press(QMessageBox::Yes).press(QMessageBox::Ok);
    RUN_WITH(answers, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));

    QCOMPARE(answers.seen.size(), 2);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Database error"));
    QCOMPARE(answers.seen[1].icon, QMessageBox::Critical);
    // The database's message appears in the error text.
    QVERIFY2(answers.seen[1].text.contains(QStringLiteral("driver is locked")), qPrintable(answers.seen[1].text));
    // A failed delete emits no deleteRequested.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(countStored(), 1);
    // No refresh: the row stays selected.
    QVERIFY(buttonWithText(&page, QStringLiteral("Delete"))->isEnabled());
}

void TestDriverListWidget::deleteQuestionShowsNamesAsText_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("question"); // empty: the names as they are
    QTest::newRow("markup") << "<b>Big</b> & Co"
                            << "<img src=x>" << QString();
    // A direction control stays inside its name (isolated), so the words after it read as written.
    QTest::newRow("right-to-left override") << "Ac\u202Eme"
                                            << "W\u202E8"
                                            << "Delete  \u2068Ac\u202Eme\u2069 \u2068W\u202E8\u2069  (id=%1)?  "
                                               "This cannot be undone.";
    // Read as rich text, the box would load the endless device as an image.
    QTest::newRow("image of an endless file") << "<img src=\"/dev/zero\">"
                                              << "W8" << QString();
}

void TestDriverListWidget::deleteQuestionShowsNamesAsText()
{
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(QString, question);
    DriverRecord a = driver(make, model);
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    tableOf(page)->selectRow(0);
    ModalAnswerer answers;
    answers.press(QMessageBox::No);
    RUN_WITH(answers, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));
    QCOMPARE(answers.seen[0].textFormat, Qt::PlainText);
    QCOMPARE(answers.seen[0].text,
             question.isEmpty()
                 ? QStringLiteral("Delete  %1 %2  (id=%3)?  This cannot be undone.").arg(make, model).arg(a.id)
                 : question.arg(a.id));
    QCOMPARE(cellAt(tableOf(page), 0, 0)->text(), make);
    QCOMPARE(countStored(), 1);

    // Answered Yes, the driver goes.
    tableOf(page)->selectRow(0);
    ModalAnswerer yes;
    yes.press(QMessageBox::Yes);
    RUN_WITH(yes, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));
    QCOMPARE(yes.seen[0].textFormat, Qt::PlainText);
    QCOMPARE(countStored(), 0);
}

void TestDriverListWidget::closedDatabase()
{
    // Closed before the page is made, so its first read fails.
    db->close();
    DriverListWidget page(db.get());
    page.show();
    QCOMPARE(tableOf(page)->model()->rowCount(), 0);
    bool labelFound = false;
    for (QLabel *l : page.findChildren<QLabel *>())
        labelFound = labelFound || l->text() == QStringLiteral("Cannot read the drivers: Database is not open");
    QVERIFY(labelFound);

    // Nothing is read, so nothing is written over the chosen file.
    const QString out = dir->filePath(QStringLiteral("existing.csv"));
    // An earlier export that a failed export must leave as it was.
    QVERIFY(writeFile(out, "an earlier export\n"));
    ModalAnswerer exportAnswers;
    exportAnswers.press(QMessageBox::Ok);
    RUN_WITH(exportAnswers, page.exportCsvTo(out));
    QCOMPARE(exportAnswers.seen[0].title, QStringLiteral("Export error"));
    QCOMPARE(exportAnswers.seen[0].icon, QMessageBox::Critical);
    // The read fails before the file is opened, so nothing is written over it.
    QCOMPARE(exportAnswers.seen[0].text,
             QStringLiteral("Cannot read the drivers; no file was written:\nDatabase is not open"));
    QCOMPARE(readFile(out), QByteArray("an earlier export\n"));

    // An import into a closed database fails as a whole and says so.
    const QString in = dir->filePath(QStringLiteral("in.csv"));
    // A valid file, so the failure shown comes from the database, not the file.
    QVERIFY(writeFile(in, "make,model,re,fs,qts\nAcme,W8,6,30,0.4\n"));
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer importAnswers;
    importAnswers.press(QMessageBox::Ok);
    RUN_WITH(importAnswers, page.importCsvFrom(in));
    // One box: the import stops before asking how to import.
    QCOMPARE(importAnswers.seen.size(), 1);
    QCOMPARE(importAnswers.seen[0].title, QStringLiteral("Import error"));
    QCOMPARE(importAnswers.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(importAnswers.seen[0].text,
             QStringLiteral("Cannot read the database; nothing was imported:\nDatabase is not open"));
    QCOMPARE(spy.count(), 0);
}

void TestDriverListWidget::failedReadsShown()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    QCOMPARE(table->model()->rowCount(), 1);
    table->selectRow(0);

    // The table is taken away under the open database: reads fail.
    QVERIFY(execOn(dbPath, QStringLiteral("ALTER TABLE drivers RENAME TO elsewhere")));
    ModalAnswerer deleteAnswers;
    deleteAnswers.press(QMessageBox::Ok);
    // Delete reads the driver before asking; that read fails, so the only box is the error and no
    // question comes.
    RUN_WITH(deleteAnswers, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Delete")), Qt::LeftButton));
    QCOMPARE(deleteAnswers.seen.size(), 1);
    QCOMPARE(deleteAnswers.seen[0].title, QStringLiteral("Database error"));
    QVERIFY2(deleteAnswers.seen[0].text.startsWith(QStringLiteral("Cannot read the driver:\nno such table: drivers")),
             qPrintable(deleteAnswers.seen[0].text));

    // The refresh fails the same way: no rows, and the label gives the reason.
    page.refresh();
    QCOMPARE(table->model()->rowCount(), 0);
    QString label;
    for (QLabel *l : page.findChildren<QLabel *>()) {
        if (l->text().startsWith(QStringLiteral("Cannot read")))
            label = l->text();
    }
    QVERIFY2(label.startsWith(QStringLiteral("Cannot read the drivers: no such table: drivers")), qPrintable(label));

    const QString out = dir->filePath(QStringLiteral("existing.csv"));
    QVERIFY(writeFile(out, "an earlier export\n"));
    ModalAnswerer exportAnswers;
    exportAnswers.press(QMessageBox::Ok);
    RUN_WITH(exportAnswers, page.exportCsvTo(out));
    QCOMPARE(exportAnswers.seen[0].title, QStringLiteral("Export error"));
    QVERIFY2(exportAnswers.seen[0].text.startsWith(
                 QStringLiteral("Cannot read the drivers; no file was written:\nno such table: drivers")),
             qPrintable(exportAnswers.seen[0].text));
    // The failed export leaves the earlier file unchanged.
    QCOMPARE(readFile(out), QByteArray("an earlier export\n"));
}

void TestDriverListWidget::refreshReplacesEveryCell()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"), 28.36);
    a.Qts = 0.4;
    DriverRecord b = driver(QStringLiteral("Beta"), QStringLiteral("B1"));
    b.Qts = 0.376;
    b.field_origins = fieldBitMask(FieldQts);
    DriverRecord c = driver(QStringLiteral("Gamma"), QStringLiteral("G1"));
    c.measured_by = QStringLiteral("Gus");
    QVERIFY(db->save(a) && db->save(b) && db->save(c));
    DriverListWidget page(db.get());
    page.show();
    QTableView *table = tableOf(page);
    QCOMPARE(table->model()->rowCount(), 3);

    // Every value, origin and id changes; one driver goes, one comes.
    a.make = QStringLiteral("Zulu");
    a.fs = 0;
    a.Qts = 0.5;
    a.field_origins = fieldBitMask(FieldQts);
    a.date_measured = QDate();
    c.measured_by = QString();
    c.Re = 4.0;
    c.user_entered_fields = fieldBitMask(FieldRe);
    QVERIFY(db->save(a) && db->save(c) && db->remove(b.id));
    DriverRecord d = driver(QStringLiteral("Delta"), QStringLiteral("D4"), 41.0);
    DriverRecord e = driver(QStringLiteral("Echo"), QStringLiteral("E5"), 50.0);
    QVERIFY(db->save(d) && db->save(e));
    page.refresh();

    const auto row = [table](int r) {
        QStringList cells;
        for (int col = 0; col < 9; ++col)
            cells << cellAt(table, r, col)->text();
        for (int col = 4; col < 9; ++col)
            cells << colorOf(cellAt(table, r, col));
        // The id from UserRole, so a cell left over from the old driver in that row would show.
        cells << QString::number(cellAt(table, r, 0)->data(Qt::UserRole).toInt());
        return cells;
    };
    // The origin colours of the current mode.
    const QString computed = Theme::instance()->computedValue().name(),
                  entered = Theme::instance()->enteredValue().name();
    const QString ida = QString::number(a.id), idc = QString::number(c.id), idd = QString::number(d.id),
                  ide = QString::number(e.id);
    QCOMPARE(table->model()->rowCount(), 4);
    // Make descending puts Zulu first. Its fs 0 shows "0.0" with no colour, its Qts is computed
    // and its missing date is an empty cell.
    QCOMPARE(row(0), QStringList({"Zulu", "W8", "", "", "0.0", "0.500", "0.00", "0.00", "6.00", "none", computed,
                                  "none", "none", "none", ida}));
    // Gamma's Re of 4.00 is user-entered, so it shows the entered colour; fs 30.0 is entered as
    // for each non-zero fs.
    QCOMPARE(row(1), QStringList({"Gamma", "G1", "2024-01-02", "", "30.0", "0.400", "0.00", "0.00", "4.00", entered,
                                  "none", "none", "none", entered, idc}));
    QCOMPARE(row(2), QStringList({"Echo", "E5", "2024-01-02", "", "50.0", "0.400", "0.00", "0.00", "6.00", entered,
                                  "none", "none", "none", "none", ide}));
    QCOMPARE(row(3), QStringList({"Delta", "D4", "2024-01-02", "", "41.0", "0.400", "0.00", "0.00", "6.00", entered,
                                  "none", "none", "none", "none", idd}));

    // The user's sort column stays across refreshes: fs ascending, by value.
    table->sortByColumn(4, Qt::AscendingOrder);
    e.fs = 5.0;
    QVERIFY(db->save(e));
    page.refresh();
    QStringList makes;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        makes << cellAt(table, r, 0)->text();
    // fs ascending: Zulu 0, Echo 5 (its new value), Gamma 30, Delta 41.
    QCOMPARE(makes, QStringList({"Zulu", "Echo", "Gamma", "Delta"}));

    // Narrowed to one row and widened again.
    QTest::keyClicks(page.findChild<QLineEdit *>(), QStringLiteral("Gam"));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(row(0).last(), idc);
    page.findChild<QLineEdit *>()->clear();
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(cellAt(table, 3, 0)->text(), QStringLiteral("Delta"));
    for (int r = 0; r < 4; ++r) {
        // No cell is editable after the refresh either.
        for (int col = 0; col < 9; ++col)
            QVERIFY(!(cellAt(table, r, col)->flags() & Qt::ItemIsEditable));
    }
}

void TestDriverListWidget::exportOverwriteImportRoundTrip()
{
    // Three drivers with every field the file carries, plus values it does not carry.
    DriverRecord a = driver(QStringLiteral("Sea\"Bass, Inc"), QStringLiteral("W18 Ω"), 28.36);
    a.date_measured = QDate(2024, 3, 5);
    // Markup that must stay text.
    a.measured_by = QStringLiteral("<b>lab</b> & co");
    // Line feeds, quotes and a CR LF in the notes; the checks below show that quotes come back as
    // apostrophes and CR LF as LF.
    a.notes = QStringLiteral("first line\nsaid \"ok\", then\r\nleft");
    a.Re = 5.6;
    a.Zmax = 48.2;
    a.f1 = 20.1;
    a.f2 = 40.2;
    a.delta_m = 0.0105;
    a.fo = 22.3;
    a.Dd = 0.132;
    a.Zmin = 6.1;
    a.f3 = 1234.56;
    a.Z12 = 16.4317;
    a.R0 = 8.60714;
    a.Qms = 4.5;
    a.Qes = 0.41;
    a.Qts = 0.376;
    a.mms = 0.0251;
    a.Rms = 0.9941;
    a.BL = 7.62;
    a.Cms = 0.00081;
    a.Sd = 0.0133;
    a.Vas = 0.0456;
    a.Le = 0.00045;
    a.Znom = 8;
    a.fLe = 1000;
    a.KLe = 0.0123;
    a.Xmax = 6.5;
    a.Xlim = 12;
    a.Pe = 80;
    a.Hg = 6;
    a.Vd = 86.45;
    a.fs_verify = 28.4;
    a.v_meas = 2.0;
    a.r_series = 10.0;
    a.voltage_mode = 1;
    a.spl = 88.3;
    a.is_dvc = true;
    a.dvc_wiring = 1;
    // Origin and entry bits, which the file does not carry; after the import they are 0.
    a.field_origins = 1534;
    a.user_entered_fields = 3;
    // 1/3 tests how many digits the file keeps: the check below accepts a relative difference of
    // 5e-6.
    DriverRecord b = driver(QStringLiteral("Müller"), QStringLiteral("Ünterwoofer"), 1.0 / 3.0);
    b.Vas = 1.5e6;
    b.Le = 4.55e-05;
    b.Qts = 123456.7;
    b.date_measured = QDate(2025, 11, 30);
    DriverRecord c = driver(QStringLiteral("Undated"), QStringLiteral(""), 40.0);
    c.date_measured = QDate();
    // Texts a spreadsheet would run as formulas.
    c.measured_by = QStringLiteral("=HYPERLINK(\"http://x\")");
    c.notes = QStringLiteral("'-3 dB");
    QVERIFY(db->save(a) && db->save(b) && db->save(c));
    // The records as stored, in the order the database gives, which the checks below take as the
    // file's order.
    const QList<DriverRecord> before = db->allDrivers();

    DriverListWidget page(db.get());
    page.show();
    const QString path = dir->filePath(QStringLiteral("drivers.csv"));
    ModalAnswerer exportAnswers;
    exportAnswers.press(QMessageBox::Ok);
    RUN_WITH(exportAnswers, page.exportCsvTo(path));
    QCOMPARE(exportAnswers.seen[0].title, QStringLiteral("Export complete"));
    QCOMPARE(exportAnswers.seen[0].icon, QMessageBox::Information);
    // The path shows after a line break.
    QCOMPARE(exportAnswers.seen[0].text, QStringLiteral("Exported 3 drivers to:\n") + path);

    // An independent reader: Python's csv module against the stored values.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        qWarning("python3 not found: the independent check of the file is skipped");
    } else {
        QJsonArray expected;
        for (const DriverRecord &r : before) {
            QJsonObject o;
            o[QStringLiteral("id")] = r.id;
            o[QStringLiteral("make")] = r.make;
            o[QStringLiteral("model")] = r.model;
            o[QStringLiteral("date")] = r.date_measured.isValid() ? r.date_measured.toString(Qt::ISODate) : QString();
            o[QStringLiteral("measured_by")] = r.measured_by;
            o[QStringLiteral("notes")] = r.notes;
            const double numbers[] = {r.Re,  r.fs, r.Zmax, r.f1,  r.f2,  r.delta_m, r.fo,   r.Dd, r.Zmin, r.f3,
                                      r.Z12, r.R0, r.Qms,  r.Qes, r.Qts, r.mms,     r.Rms,  r.BL, r.Cms,  r.Sd,
                                      r.Vas, r.Le, r.Znom, r.fLe, r.KLe, r.Xmax,    r.Xlim, r.Pe, r.Hg,   r.Vd};
            // The header's fields from the sixth on are the 30 number names in this order, so each
            // value is keyed by its header name.
            for (int i = 0; i < 30; ++i)
                o[header.split(QLatin1Char(',')).at(5 + i)] = numbers[i];
            expected.append(o);
        }
        const QString expectedPath = dir->filePath(QStringLiteral("expected.json"));
        QVERIFY(writeFile(expectedPath, QJsonDocument(expected).toJson()));
        QProcess proc;
        // The checker script's path comes from the build; it gets the exported file and the
        // expected JSON.
        proc.start(python, {QStringLiteral(DRIVER_CSV_CHECKER), path, expectedPath});
        QVERIFY(proc.waitForFinished(30000));
        const QString output = QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError());
        QVERIFY2(proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0, qPrintable(output));
    }

    // A fourth driver, so that the overwrite has something to remove.
    DriverRecord extra = driver(QStringLiteral("Extra"), QStringLiteral("E1"));
    // A fourth stored driver, so the overwrite's counts differ: four removed, three imported.
    QVERIFY(db->save(extra));

    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    int boxesWhenSignalled = -1;
    ModalAnswerer answers;
    // Records how many boxes had been answered when deleteRequested came.
    connect(&page, &DriverListWidget::deleteRequested, this, [&] { boxesWhenSignalled = int(answers.seen.size()); });
    // Overwrite at the choice, Yes at the confirmation, Ok at the result.
    answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Yes).press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));

    QCOMPARE(answers.seen.size(), 3);
    const ModalAnswerer::Seen &choice = answers.seen[0];
    QCOMPARE(choice.title, QStringLiteral("Import CSV"));
    // The choice box uses rich text, so counts appear in bold.
    QCOMPARE(choice.text, QStringLiteral("Found <b>3 drivers</b> in the file.<br><br>How should they be imported?"));
    QCOMPARE(choice.informativeText, QStringLiteral("The database currently has <b>4 drivers</b>."));
    QCOMPARE(choice.icon, QMessageBox::NoIcon);
    QStringList choiceButtons = choice.buttons;
    choiceButtons.sort();
    QCOMPARE(choiceButtons, QStringList({"Add to database", "Cancel", "Overwrite database"}));
    // Add is the default at the choice.
    QCOMPARE(choice.defaultButton, QStringLiteral("Add to database"));
    const ModalAnswerer::Seen &confirm = answers.seen[1];
    QCOMPARE(confirm.title, QStringLiteral("Confirm overwrite"));
    QCOMPARE(confirm.icon, QMessageBox::Warning);
    QCOMPARE(confirm.text,
             QStringLiteral("This will permanently delete all 4 existing drivers and replace them with the "
                            "3 imported drivers.\n\nThis cannot be undone. Proceed?"));
    // Cancel is the default at the confirmation, so Return does not overwrite.
    QCOMPARE(confirm.defaultButton, QStringLiteral("Cancel"));
    QCOMPARE(answers.seen[2].title, QStringLiteral("Import complete"));
    QCOMPARE(answers.seen[2].icon, QMessageBox::Information);
    QCOMPARE(answers.seen[2].text, QStringLiteral("Imported <b>3 drivers</b> successfully."));
    QCOMPARE(spy.count(), 1);
    // An id of -1 in deleteRequested stands for the whole database.
    QCOMPARE(spy.first().first().toInt(), -1);
    // The signal comes after the two questions and before the result box.
    QCOMPARE(boxesWhenSignalled, 2); // before the final box
    QCOMPARE(tableOf(page)->model()->rowCount(), 3);

    // Ids 1 to 3 in file order; every carried field back; the others at their defaults.
    QCOMPARE(countStored(), 3);
    for (int i = 0; i < 3; ++i) {
        const DriverRecord e = before.at(i);
        const DriverRecord r = db->getDriver(i + 1);
        QCOMPARE(r.id, i + 1);
        QCOMPARE(r.make, e.make);
        QCOMPARE(r.model, e.model);
        QCOMPARE(r.measured_by, e.measured_by);
        // The note as the round trip gives it: double quotes become apostrophes and CR LF becomes
        // LF.
        QCOMPARE(r.notes, QString(e.notes)
                              .replace(QLatin1Char('"'), QLatin1Char('\''))
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // A driver with no date comes back dated today.
        QCOMPARE(r.date_measured, e.date_measured.isValid() ? e.date_measured : QDate::currentDate());
        for (auto m :
             {&DriverRecord::Re,      &DriverRecord::fs,   &DriverRecord::Zmax, &DriverRecord::f1,   &DriverRecord::f2,
              &DriverRecord::delta_m, &DriverRecord::fo,   &DriverRecord::Dd,   &DriverRecord::Zmin, &DriverRecord::f3,
              &DriverRecord::Z12,     &DriverRecord::R0,   &DriverRecord::Qms,  &DriverRecord::Qes,  &DriverRecord::Qts,
              &DriverRecord::mms,     &DriverRecord::Rms,  &DriverRecord::BL,   &DriverRecord::Cms,  &DriverRecord::Sd,
              &DriverRecord::Vas,     &DriverRecord::Le,   &DriverRecord::Znom, &DriverRecord::fLe,  &DriverRecord::KLe,
              &DriverRecord::Xmax,    &DriverRecord::Xlim, &DriverRecord::Pe,   &DriverRecord::Hg,   &DriverRecord::Vd})
            QVERIFY2(nearRel(r.*m, e.*m, 5e-6), qPrintable(QStringLiteral("%1 vs %2").arg(r.*m).arg(e.*m)));
        // Fields the file does not carry come back at the defaults a new record has.
        QCOMPARE(r.fs_verify, 0.0);
        QCOMPARE(r.v_meas, 1.0);
        QCOMPARE(r.r_series, 50.0);
        QCOMPARE(r.voltage_mode, 0);
        QCOMPARE(r.spl, 0.0);
        QCOMPARE(r.is_dvc, false);
        QCOMPARE(r.dvc_wiring, 0);
        QCOMPARE(r.field_origins, qint64(0));
        QCOMPARE(r.user_entered_fields, qint64(0));
    }
    // The multi-line note came back as one driver with its whole text.
    QCOMPARE(db->getDriver(2).notes, QStringLiteral("first line\nsaid 'ok', then\nleft"));
}

void TestDriverListWidget::importAdds()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    const QString path = dir->filePath(QStringLiteral("one.csv"));
    QVERIFY(writeFile(path, "make,model,re,fs,qts\nBeta,B1,4,50,0.5\n"));
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    answers.click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Found <b>1 driver</b> in the file.<br><br>How should they be imported?"));
    // Counts in the singular on both boxes.
    QCOMPARE(answers.seen[0].informativeText, QStringLiteral("The database currently has <b>1 driver</b>."));
    QCOMPARE(answers.seen[1].text, QStringLiteral("Imported <b>1 driver</b> successfully."));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(countStored(), 2);
    QCOMPARE(db->getDriver(a.id).make, QStringLiteral("Acme"));
    QCOMPARE(tableOf(page)->model()->rowCount(), 2);

    // The same file again: stored twice, with new ids.
    ModalAnswerer again;
    again.click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    RUN_WITH(again, page.importCsvFrom(path));
    QCOMPARE(countStored(), 3);
}

void TestDriverListWidget::importHoldsNoStoredDriverBesideTheFile_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("added") << "Add to database" << 5;
    QTest::newRow("overwritten") << "Overwrite database" << 2;
    QTest::newRow("cancelled at the question") << "Cancel" << 3;
}

// While the file's drivers are held (from the read to the save), the stored drivers are not: the
// shared drivers and the list's rows are let go, and every page reads them again at the end,
// whether anything was written or not.
void TestDriverListWidget::importHoldsNoStoredDriverBesideTheFile()
{
    QFETCH(QString, choice);
    QFETCH(int, rowsAfter);
    for (const char *make : {"Acme", "Beta", "Gamma"}) {
        DriverRecord r = driver(QString::fromLatin1(make), QStringLiteral("W8"));
        QVERIFY(db->save(r));
    }
    DriverListWidget page(db.get());
    QVERIFY(shownWithRows(page, 3));
    // A copy of the shared drivers: alone with them once every other holder has let go.
    QList<DriverRecord> shared = db->cache()->drivers();
    QVERIFY(!shared.isDetached());
    const QString path = dir->filePath(QStringLiteral("two.csv"));
    QVERIFY(writeFile(path, "make,model,re,fs,qts\nDelta,D1,4,50,0.5\nEpsilon,E1,4,50,0.5\n"));
    bool alone = false;
    int rowsAtQuestion = -1;
    ModalAnswerer answers;
    // Runs at the first box, the question, and clicks the button whose text matches the choice;
    // the "&" of a mnemonic is removed first.
    answers.then([&](QWidget *box) {
        // True once the cache and the table have let go of their copies.
        alone = shared.isDetached();
        rowsAtQuestion = tableOf(page)->model()->rowCount();
        auto *question = qobject_cast<QMessageBox *>(box);
        for (QAbstractButton *b : question ? question->buttons() : QList<QAbstractButton *>{}) {
            if (b->text().remove(QLatin1Char('&')) == choice) {
                b->click();
                return;
            }
        }
        // A box without the chosen button is closed.
        box->close();
    });
    if (choice == QLatin1String("Overwrite database"))
        answers.press(QMessageBox::Yes);
    // Ok for the result box, which a Cancel never reaches.
    if (choice != QLatin1String("Cancel"))
        answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    // At the question, nothing besides this copy held the stored drivers.
    QVERIFY(alone);
    QCOMPARE(rowsAtQuestion, 0);
    // Added: 3 + 2 = 5; overwritten: 2; cancelled: the 3 read again.
    QTRY_COMPARE(tableOf(page)->model()->rowCount(), rowsAfter);
    QCOMPARE(countStored(), rowsAfter);
}

void TestDriverListWidget::importCancelled_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("overwrite, then Cancel") << 2;
}

void TestDriverListWidget::importCancelled()
{
    QFETCH(int, how);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    // Taken before the page exists, so any later write shows in the comparison.
    const QStringList stored = dumpTable(dbPath);
    DriverListWidget page(db.get());
    page.show();
    const QString path = dir->filePath(QStringLiteral("two.csv"));
    QVERIFY(writeFile(path, "make,model,re,fs,qts\nBeta,B1,4,50,0.5\nGamma,G1,4,50,0.5\n"));
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    if (how == 0)
        answers.press(QMessageBox::Cancel);
    else if (how == 1)
        answers.escape();
    else
        answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Cancel);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(spy.count(), 0);
    // The whole table and its id counter are unchanged.
    QCOMPARE(dumpTable(dbPath), stored);
}

void TestDriverListWidget::failedImportLeavesDatabaseAsItWas_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite") << true;
    QTest::newRow("add") << false;
}

void TestDriverListWidget::failedImportLeavesDatabaseAsItWas()
{
    QFETCH(bool, overwrite);
    for (const char *make : {"Acme", "Beta", "Gamma"}) {
        DriverRecord r = driver(QString::fromLatin1(make), QStringLiteral("X"));
        r.notes = QStringLiteral("kept");
        QVERIFY(db->save(r));
    }
    // The database refuses the third row of the file, after two rows went in.
    QVERIFY(execOn(dbPath, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON drivers WHEN NEW.make = 'BOOM' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
    const QStringList stored = dumpTable(dbPath);
    // Three rows and the counter line.
    QCOMPARE(stored.size(), 4);

    DriverListWidget page(db.get());
    page.show();
    const QString path = dir->filePath(QStringLiteral("bad.csv"));
    QVERIFY(
        writeFile(path, "make,model,re,fs,qts\nNew1,N,4,50,0.5\nNew2,N,4,50,0.5\nBOOM,N,4,50,0.5\nNew4,N,4,50,0.5\n"));
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    if (overwrite)
        answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Yes);
    else
        answers.click(QStringLiteral("Add to database"));
    answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));

    const ModalAnswerer::Seen &last = answers.seen.last();
    QCOMPARE(last.title, QStringLiteral("Import error"));
    QCOMPARE(last.icon, QMessageBox::Critical);
    QVERIFY2(last.text.contains(QStringLiteral("refused by the test")), qPrintable(last.text));
    QCOMPARE(spy.count(), 0);
    // Unchanged including the counter: the first two inserted rows went with the failure.
    QCOMPARE(dumpTable(dbPath), stored);
    // The list shows the three stored drivers.
    QCOMPARE(tableOf(page)->model()->rowCount(), 3);
}

void TestDriverListWidget::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("added");

    // 64 KiB of random bytes from a fixed seed, the same on each run.
    QByteArray binary(64 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(99);
    for (char &b : binary)
        b = char(gen.bounded(256));

    const QString complete = QStringLiteral("Import complete");
    QTest::newRow("empty file") << QByteArray() << "Import error" << missingMake << 0;
    // The header is the one the export writes; with no rows, the box says so.
    QTest::newRow("header only") << header.toUtf8() + "\n"
                                 << "Import"
                                 << "No valid driver rows found in the file." << 0;
    // A row with no make and no model counts as not valid; the blank line is skipped.
    QTest::newRow("no usable row") << QByteArray("make,model,re,fs,qts\n,,1,2,3\n\n") << "Import"
                                   << "No valid driver rows found in the file." << 0;
    QTest::newRow("missing qts") << QByteArray("make,model,re,fs\nA,B,1,2\n") << "Import error"
                                 << "Column 'qts' not found in CSV header.\nExpected format matches Orvane Export CSV."
                                 << 0;
    // The line of the first byte that is not UTF-8 text, by Qt's own decoder a line at a time.
    int binaryLine = 1;
    for (qsizetype start = 0; start < binary.size(); ++binaryLine) {
        qsizetype end = start;
        while (end < binary.size() && binary[end] != '\n' && binary[end] != '\r')
            ++end;
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder(QByteArrayView(binary).sliced(start, end - start));
        if (decoder.hasError() || text.contains(QChar(0)))
            break;
        // A CR LF pair is skipped as one line end, not two.
        start = end + (end + 1 < binary.size() && binary[end] == '\r' && binary[end + 1] == '\n' ? 2 : 1);
    }
    const auto notUtf8 = [](int line) {
        return QStringLiteral("The file is not UTF-8 text (line %1); nothing was imported.").arg(line);
    };
    QTest::newRow("binary") << binary << "Import error" << notUtf8(binaryLine) << 0;
    // As Python writes a file with encoding='latin-1': É is the one byte 0xC9.
    QTest::newRow("Latin-1 make") << QByteArray("make,model,re,fs,qts\nAcme,W1,6,30,0.4\n\xC9mile Latin,W1,6,30,0.4\n")
                                  << "Import error" << notUtf8(3) << 0;
    QTest::newRow("semicolons") << QByteArray("make;model;re;fs;qts\nAcme;W8;6;30;0,4\n") << "Import error"
                                << "The file separates its fields with semicolons, not commas; nothing was "
                                   "imported.\nExpected format matches Orvane Export CSV."
                                << 0;
    // A UTF-8 byte order mark and CR LF line ends are accepted.
    QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBFmake,model,re,fs,qts\r\nA,B,1,2,3\r\nC,D,1,2,3\r\n")
                                   << complete << "Imported <b>2 drivers</b> successfully." << 2;
    // A row with only make and model, and a row with extra fields, are both imported.
    QTest::newRow("short and long rows") << QByteArray("make,model,re,fs,qts\nA,B\nC,D,1,2,3,4,5,6\n") << complete
                                         << "Imported <b>2 drivers</b> successfully." << 2;
    // An opening quote that never closes does not swallow the rows after it.
    QTest::newRow("unbalanced quotes") << QByteArray("make,model,re,fs,qts\n\"A,B,1,2,3\nC,D,1,2,3\n") << complete
                                       << "Imported <b>2 drivers</b> successfully." << 2;
    // One million bytes in a field, under the line limit of 1048576 characters.
    QTest::newRow("very long field") << QByteArray("make,model,re,fs,qts,notes\nA,B,1,2,3,\"") +
                                            QByteArray(1000000, 'n') + "\"\n"
                                     << complete << "Imported <b>1 driver</b> successfully." << 1;
    QTest::newRow("line too long") << QByteArray("make,model,re,fs,qts,notes\nC,D,1,2,3,x\nA,B,1,2,3,\"") +
                                          QByteArray(3 << 20, 'n') + "\"\n"
                                   << "Import error"
                                   << "Line 3 of the file is longer than 1048576 characters; nothing was imported."
                                   << 0;
    // CR alone as the line end.
    QTest::newRow("CR line ends") << QByteArray("make,model,re,fs,qts\rA,B,1,2,3\rC,D,1,2,3\r") << complete
                                  << "Imported <b>2 drivers</b> successfully." << 2;
    // One row more than an import takes; each row holds only a make.
    QTest::newRow("more drivers than one import takes")
        << QByteArray("make,model,re,fs,qts\n") + QByteArray("a\n").repeated(maxCsvDrivers + 1) << "Import error"
        << "The file holds more than 1000000 drivers, more than one import may bring; nothing was imported." << 0;
    // Markup in the file is stored as text.
    QTest::newRow("markup in file") << QByteArray("make,model,re,fs,qts\n<b>A</b>,<i>B,1,2,3\n") << complete
                                    << "Imported <b>1 driver</b> successfully." << 1;
}

void TestDriverListWidget::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, added);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QStringList stored = dumpTable(dbPath);
    const QString path = dir->filePath(QStringLiteral("hostile.csv"));
    QVERIFY(writeFile(path, bytes));

    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    // Add is clicked only when rows are expected; each case then takes Ok at its last box.
    if (added > 0)
        answers.click(QStringLiteral("Add to database"));
    answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(answers.seen.last().title, title);
    QCOMPARE(answers.seen.last().text, text);
    QCOMPARE(countStored(), 1 + added);
    // When nothing is added the table and counter are as before, so no partial write happened.
    if (added == 0)
        QCOMPARE(dumpTable(dbPath), stored);
}

void TestDriverListWidget::tenMegabyteFile()
{
    // The export's header; each row below has the export's columns.
    QByteArray bytes = header.toUtf8() + '\n';
    int lines = 0;
    // Rows are added until the file reaches 10 MiB; lines counts them.
    while (bytes.size() < 10 * 1024 * 1024) {
        // "%1" appears in the id and in the make, so arg fills both with the line number.
        bytes +=
            QStringLiteral("%1,\"Make %1\",\"Model\",2024-01-02,\"me\",6.1,30.2,40,20,45,0.01,25,0.13,6.2,1200,"
                           "15.6,6.5,4.1,0.4,0.37,0.025,1.1,7.5,0.0008,0.0133,0.045,0.0005,8,1000,0.01,6,12,80,6,80,"
                           "\"a note that makes the line longer, about two hundred bytes in all, like a real one\"\n")
                .arg(lines)
                .toUtf8();
        ++lines;
    }
    const QString path = dir->filePath(QStringLiteral("big.csv"));
    QVERIFY(writeFile(path, bytes));
    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    answers.click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(answers.seen.last().title, QStringLiteral("Import complete"));
    QCOMPARE(countStored(), lines);
    // The list fills between the window's events.
    QTRY_COMPARE(tableOf(page)->model()->rowCount(), lines);
}

void TestDriverListWidget::longImportShowsProgress()
{
    // As many drivers as one import takes: long enough to show its progress, during which
    // the window keeps handling its events. Its Cancel ends the import with nothing written.
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QStringList stored = dumpTable(dbPath);
    const QString path = dir->filePath(QStringLiteral("cap.csv"));
    // As many rows as one import takes, so the read is long enough to show its progress.
    QVERIFY(
        writeFile(path, QByteArray("make,model,re,fs,qts\n") + QByteArray("A,B,6,30,0.4\n").repeated(maxCsvDrivers)));
    DriverListWidget page(db.get());
    page.show();
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    QString shownLabel;
    // Every 10 ms the timer looks for a visible progress box; it clicks Cancel on the first one
    // found and records its label.
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        for (auto *box : page.findChildren<QProgressDialog *>()) {
            // A recorded label means Cancel was already clicked, so it is not clicked again.
            if (!box->isVisible() || !shownLabel.isEmpty())
                continue;
            shownLabel = box->labelText();
            QTest::mouseClick(buttonWithText(box, QStringLiteral("Cancel")), Qt::LeftButton);
        }
    });
    watch.start();
    ModalAnswerer answers;
    RUN_WITH(answers, page.importCsvFrom(path));
    watch.stop();
    QCOMPARE(shownLabel, QStringLiteral("Reading the drivers\u2026"));
    // After a cancel no box comes.
    QCOMPARE(answers.seen.size(), 0);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(dumpTable(dbPath), stored);
    // The progress box is gone, not merely hidden.
    QVERIFY(page.findChildren<QProgressDialog *>().isEmpty());
}

void TestDriverListWidget::savingStepKeepsTheWindowResponsive_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("saved") << false;
    QTest::newRow("Cancel while saving") << true;
}

// The saving step of a large import: the window's events run while the rows are written and
// while they are committed, when Cancel is gone; Cancel before that stores nothing.
void TestDriverListWidget::savingStepKeepsTheWindowResponsive()
{
    QFETCH(bool, cancel);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QStringList stored = dumpTable(dbPath);
    constexpr int rows = 100000;
    const QString path = dir->filePath(QStringLiteral("large.csv"));
    QVERIFY(writeFile(path, QByteArray("make,model,re,fs,qts\n") + QByteArray("A,B,6,30,0.4\n").repeated(rows)));
    DriverListWidget page(db.get());
    page.show();
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    int ticksWhileCommitting = 0;
    bool cancelPressed = false;
    QTimer tick;
    // An interval of zero runs the timer on each pass of the event loop, so a tick during the save
    // shows that events are handled.
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, this, [&] {
        for (auto *box : page.findChildren<QProgressDialog *>()) {
            if (!box->labelText().startsWith(QStringLiteral("Saving")))
                continue;
            QPushButton *cancelButton = buttonWithText(box, QStringLiteral("Cancel"));
            // A Saving box without a Cancel button is the commit step, where each tick is counted.
            if (!cancelButton) {
                ++ticksWhileCommitting;
                // A refresh asked for meanwhile waits for the commit.
                page.refresh();
            } else if (cancel && !cancelPressed) {
                cancelPressed = true;
                cancelButton->click();
            }
        }
    });
    tick.start();
    ModalAnswerer answers;
    answers.click(QStringLiteral("Add to database"));
    if (!cancel)
        answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    tick.stop();
    if (cancel) {
        QVERIFY(cancelPressed);
        // Cancelled before the commit, so no tick saw it.
        QCOMPARE(ticksWhileCommitting, 0);
        // Only the choice box; no result box follows a cancel.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(dumpTable(dbPath), stored);
    } else {
        QVERIFY(ticksWhileCommitting > 0);
        QCOMPARE(answers.seen.last().title, QStringLiteral("Import complete"));
        QCOMPARE(countStored(), rows + 1);
        QTRY_COMPARE(tableOf(page)->model()->rowCount(), rows + 1);
    }
}

void TestDriverListWidget::importFailingAtItsCommit_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("add") << false;
    QTest::newRow("overwrite") << true;
}

// Every row written, the commit meets a file-size limit as a full disk would (also for root):
// the failure is reported, nothing is stored and the list shows the drivers still stored.
void TestDriverListWidget::importFailingAtItsCommit()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, overwrite);
    for (const char *make : {"Acme", "Beta", "Gamma"}) {
        DriverRecord r = driver(QString::fromLatin1(make), QStringLiteral("X"));
        QVERIFY(db->save(r));
    }
    const QStringList stored = dumpTable(dbPath);
    // About a megabyte: held in SQLite's page cache until the commit writes it.
    const QString path = dir->filePath(QStringLiteral("many.csv"));
    QVERIFY(writeFile(path, QByteArray("make,model,re,fs,qts,notes\n") +
                                QByteArray("New,N,4,50,0.5,a note of some length to fill the pages\n").repeated(3000)));
    DriverListWidget page(db.get());
    page.show();
    QTRY_COMPARE(tableOf(page)->model()->rowCount(), 3);
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ModalAnswerer answers;
    if (overwrite)
        answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Yes);
    else
        answers.click(QStringLiteral("Add to database"));
    // Runs at the result box and lifts the limit before anything else is written.
    answers.then([&saved](QWidget *w) {
        setrlimit(RLIMIT_FSIZE, &saved); // lifted before anything else is written
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(QMessageBox::Ok)->click();
    });
    rlimit small = saved;
    // 64 KiB, well below the megabyte the import writes, set after the page has read the stored
    // drivers.
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    RUN_WITH(answers, page.importCsvFrom(path));
    // Lifted again and the old handler restored, whichever way the import ended.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    const ModalAnswerer::Seen &last = answers.seen.last();
    QCOMPARE(last.title, QStringLiteral("Import error"));
    QCOMPARE(last.icon, QMessageBox::Critical);
    QVERIFY2(last.text.startsWith(QStringLiteral("The drivers could not be saved; the database was left as it was:\n")),
             qPrintable(last.text));
    // More than the fixed first line, so a reason follows it.
    QVERIFY2(last.text.size() > 70, qPrintable(last.text));
    QCOMPARE(spy.count(), 0);
    // The database is unchanged, counter included, in both modes.
    QCOMPARE(dumpTable(dbPath), stored);
    // The list shows the three drivers still stored.
    QCOMPARE(tableOf(page)->model()->rowCount(), 3);
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

void TestDriverListWidget::progressGoneWhenImportEnds_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<bool>("overwrite");
    // From one row to two thousand, each with Add and with Overwrite.
    for (int n : {1, 3, 250, 2000}) {
        QTest::addRow("%d, add", n) << n << false;
        QTest::addRow("%d, overwrite", n) << n << true;
    }
}

// An import too short to show its progress leaves no progress box behind that could show
// itself later over the result; the result box takes Enter.
void TestDriverListWidget::progressGoneWhenImportEnds()
{
    QFETCH(int, drivers);
    QFETCH(bool, overwrite);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QString path = dir->filePath(QStringLiteral("small.csv"));
    QVERIFY(writeFile(path, QByteArray("make,model,re,fs,qts\n") + QByteArray("A,B,6,30,0.4\n").repeated(drivers)));
    DriverListWidget page(db.get());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList progressLeft;
    bool answered = false;
    ModalAnswerer answers;
    answers.click(overwrite ? QStringLiteral("Overwrite database") : QStringLiteral("Add to database"));
    if (overwrite)
        answers.press(QMessageBox::Yes);
    answers.then([&](QWidget *box) {
        // Any progress box still among the top-level widgets when the result shows is recorded.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<QProgressDialog *>(w))
                progressLeft << p->labelText();
        }
        // Return answers the result box; answered shows that it did.
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    });
    RUN_WITH(answers, page.importCsvFrom(path));
    QVERIFY(answered);
    QCOMPARE(answers.seen.last().title, QStringLiteral("Import complete"));
    QCOMPARE(progressLeft, QStringList());
    // Overwrite leaves the file's drivers; Add leaves them and Acme.
    QCOMPARE(countStored(), overwrite ? drivers : drivers + 1);
}

void TestDriverListWidget::notFiniteValuesCounted_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("note");
    QTest::newRow("none") << QByteArray("A,B,6,30,0.4,0.05\n") << QString();
    QTest::newRow("one") << QByteArray("A,B,nan,30,0.4,0.05\n")
                         << "1 value in the file was not a finite number and is read as not given (0).";
    QTest::newRow("three in two rows")
        << QByteArray("A,B,inf,30,0.4,0.05\nC,D,6,30,-inf,1e400\n")
        << "3 values in the file were not a finite number and are read as not given (0).";
}

void TestDriverListWidget::notFiniteValuesCounted()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, note);
    const QString path = dir->filePath(QStringLiteral("values.csv"));
    QVERIFY(writeFile(path, "make,model,re,fs,qts,vas_m3\n" + rows));
    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    answers.click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    const QString stored = QStringLiteral("The database currently has <b>0 drivers</b>.");
    // The note follows the stored count in the choice box after two line breaks, and is the result
    // box's informative text.
    QCOMPARE(answers.seen[0].informativeText, note.isEmpty() ? stored : stored + QStringLiteral("<br><br>") + note);
    QCOMPARE(answers.seen[1].title, QStringLiteral("Import complete"));
    QCOMPARE(answers.seen[1].informativeText, note);
    // No stored value is infinite or NaN.
    for (const DriverRecord &r : db->allDrivers()) {
        for (double v : {r.Re, r.fs, r.Qts, r.Vas})
            QVERIFY(std::isfinite(v));
    }
    // Each value read so is stored as not given.
    if (rows.contains("inf,30,-inf")) {
        QCOMPARE(db->getDriver(1).Re, 0.0);
        QCOMPARE(db->getDriver(2).Qts, 0.0);
        QCOMPARE(db->getDriver(2).Vas, 0.0);
        QCOMPARE(db->getDriver(2).Re, 6.0);
    }
}

void TestDriverListWidget::readOnlyDatabaseRefusesImportAtOnce()
{
#ifdef Q_OS_UNIX
    // A folder that the child may enter, holding a database it may only read.
    QTemporaryDir top;
    // Read and enter for everyone, so the child, running as another user, can reach the file.
    const QFile::Permissions enterable =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(top.path(), enterable | QFile::WriteOwner));
    const QString path = top.filePath(QStringLiteral("drivers.db"));
    {
        DriverDatabase own(path);
        QVERIFY(own.open());
        DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
        QVERIFY(own.save(a));
    }
    // The file's bytes before the child runs, to compare after it.
    const QByteArray before = readFile(path);
    // The database becomes read-only for everyone.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // Root may write any file: the child runs as an ordinary user.
    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_READONLY_IMPORT"), path);
    otherUser.startCase(child, QStringLiteral("readOnlyImport"), env);
    const bool ran = child.waitForFinished(60000);
    // The owner can write the folder again, so QTemporaryDir can remove it even if the child
    // failed.
    QFile::setPermissions(top.path(), enterable | QFile::WriteOwner);
    QVERIFY(ran);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // The child prints a JSON array with one object per box it saw.
    const QJsonArray seen = QJsonDocument::fromJson(child.readAllStandardOutput()).array();
    // One box, before any file dialog: no file is asked for and nothing is written.
    QCOMPARE(seen.size(), 1);
    const QJsonObject box = seen.at(0).toObject();
    QCOMPARE(box.value(QStringLiteral("title")).toString(), QStringLiteral("Import error"));
    QCOMPARE(box.value(QStringLiteral("icon")).toInt(), int(QMessageBox::Critical));
    QCOMPARE(box.value(QStringLiteral("text")).toString(),
             QStringLiteral("The driver database is open read-only, so nothing can be imported into it:\n") + path);
    // The database file is byte for byte the same.
    QCOMPARE(readFile(path), before);
#else
    QSKIP("needs file permissions that bind the user");
#endif
}

void TestDriverListWidget::overwriteWithInchMarks()
{
    // Two inch marks in unquoted fields must not pair up and swallow the rows between them.
    for (const char *make : {"Old1", "Old2", "Old3", "Old4", "Old5", "Old6"}) {
        DriverRecord r = driver(QString::fromLatin1(make), QStringLiteral("X"));
        QVERIFY(db->save(r));
    }
    const QString path = dir->filePath(QStringLiteral("inches.csv"));
    // Two unquoted fields holding an inch mark each, with a row between them.
    QVERIFY(writeFile(path, "make,model,Re,fs,Qts\n"
                            "Acme,W1,6,30,0.4\n"
                            "Acme,10\" sub,6,31,0.4\n"
                            "Acme,W3,6,32,0.4\n"
                            "Acme,8\" mid,6,33,0.4\n"
                            "Acme,W5,6,34,0.4\n"));
    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    answers.click(QStringLiteral("Overwrite database")).press(QMessageBox::Yes).press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Found <b>5 drivers</b> in the file.<br><br>How should they be imported?"));
    QCOMPARE(answers.seen[2].text, QStringLiteral("Imported <b>5 drivers</b> successfully."));
    QStringList models;
    // Overwrite restarts the ids, so 1 to 5 are the file's rows in order.
    for (int id = 1; id <= 5; ++id)
        models << db->getDriver(id).model;
    QCOMPARE(models, QStringList({"W1", "10\" sub", "W3", "8\" mid", "W5"}));
    // The row after the first mark has its own fs, so its fields were not merged with the next
    // row's.
    QCOMPARE(db->getDriver(2).fs, 31.0);
    QCOMPARE(countStored(), 5);
}

void TestDriverListWidget::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << "directory";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe";
#endif
    QTest::newRow("larger than the limit") << "large";
    QTest::newRow("missing") << "missing";
}

void TestDriverListWidget::unreadableFiles()
{
    QFETCH(QString, kind);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QStringList stored = dumpTable(dbPath);
    const QString path = dir->filePath(QStringLiteral("in.csv"));
    QString expected;
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(path));
        expected = QStringLiteral("This is not a regular file and cannot be imported:\n") + path;
    } else if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        // A named pipe, which is not a regular file; opening it to read could block.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        expected = QStringLiteral("This is not a regular file and cannot be imported:\n") + path;
    } else if (kind == QLatin1String("large")) {
        // Sparse: a valid header, then more bytes than an import reads.
        QVERIFY(writeFile(path, "make,model,re,fs,qts\nA,B,1,2,3\n"));
        // Resizing past the end makes a sparse file: a valid start, then one byte more than the
        // limit.
        QVERIFY(QFile(path).resize(maxCsvFileBytes + 1));
        expected = QStringLiteral("The file is larger than 512 MB and cannot be imported:\n") + path;
    } else {
        // The path and the system's reason.
        expected = QStringLiteral("Cannot open file for reading.\n\n%1\n\n%2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(ENOENT)));
    }
    DriverListWidget page(db.get());
    page.show();
    QSignalSpy spy(&page, &DriverListWidget::deleteRequested);
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.importCsvFrom(path));
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Import error"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(answers.seen[0].text, expected);
    // No box other than the error, and nothing stored changes.
    QCOMPARE(spy.count(), 0);
    QCOMPARE(dumpTable(dbPath), stored);
}

void TestDriverListWidget::exportOpenErrors_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsPermissions");
    // The system's texts for a missing folder and for refused access.
    QTest::newRow("missing folder") << "missing/dir/out.csv" << QString::fromLocal8Bit(std::strerror(ENOENT)) << false;
    QTest::newRow("read-only folder") << "locked/out.csv" << QString::fromLocal8Bit(std::strerror(EACCES)) << true;
    // "%1" stands for the path and is filled below.
    QTest::newRow("read-only file") << "readonly.csv"
                                    << "Existing file %1 is not writable" << true;
    // A folder whose name ends in .csv.
    QTest::newRow("folder given as the file") << "folder.csv"
                                              << "Filename refers to a directory" << false;
}

void TestDriverListWidget::exportOpenErrors()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QFETCH(bool, needsPermissions);
#ifdef Q_OS_UNIX
    // Root writes whatever the permissions say; those rows run again as another user.
    if (needsPermissions)
        ORVANE_RUN_AS_OTHER_USER();
#endif
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    const QString path = dir->filePath(where);
    QDir top(dir->path());
    QVERIFY(top.mkdir(QStringLiteral("locked")) && top.mkdir(QStringLiteral("folder.csv")));
    // The folder can be read and entered but not written.
    QVERIFY(QFile::setPermissions(dir->filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(writeFile(dir->filePath(QStringLiteral("readonly.csv")), "old\n"));
    QVERIFY(QFile::setPermissions(dir->filePath(QStringLiteral("readonly.csv")), QFile::ReadOwner));

    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.exportCsvTo(path));
    // Write permission comes back so the temporary folder can be removed.
    QFile::setPermissions(dir->filePath(QStringLiteral("locked")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Export error"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Critical);
    // Plain text, so a path is not read as markup.
    QCOMPARE(answers.seen[0].textFormat, Qt::PlainText);
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Cannot open file for writing.\n\n%1\n\n%2").arg(path, reason.arg(path)));
    // The read-only file keeps its old contents.
    QCOMPARE(readFile(dir->filePath(QStringLiteral("readonly.csv"))), QByteArray("old\n"));
}

void TestDriverListWidget::wideWindowStretchesTheText()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.resize(1920, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    const QHeaderView *head = table->horizontalHeader();
    // The numbers keep about the width of their header ("Vas (L)", "1.23"), so they stay
    // beside it; the spare width goes to the model's text.
    for (int col = 4; col < head->count(); ++col)
        QVERIFY2(head->sectionSize(col) <= 2 * head->sectionSizeHint(col),
                 qPrintable(QStringLiteral("column %1: %2").arg(col).arg(head->sectionSize(col))));
    // The model column takes more than half of the viewport.
    QVERIFY2(head->sectionSize(1) > table->viewport()->width() / 2, qPrintable(QString::number(head->sectionSize(1))));
}

void TestDriverListWidget::longTextsElided()
{
    // Texts as long as the program writes: the cells show them cut short, the tooltip whole,
    // and every number column stays in view.
    DriverRecord a = driver(QString(32767, QLatin1Char('M')), QString(300, QLatin1Char('m')));
    a.measured_by = QString(5000, QLatin1Char('b'));
    DriverRecord b = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a) && db->save(b));
    DriverListWidget page(db.get());
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableView *table = tableOf(page);
    const QAbstractItemModel *m = table->model();
    int row = 0;
    // The row is found by its make's tooltip, which holds the whole text.
    while (row < m->rowCount() && m->index(row, 0).data(Qt::ToolTipRole).toString() != a.make)
        ++row;
    QVERIFY(row < m->rowCount());
    const QString ellipsis(QChar(0x2026));
    // 59 characters and an ellipsis, in each long text column.
    QCOMPARE(m->index(row, 0).data().toString(), QString(59, QLatin1Char('M')) + ellipsis);
    QCOMPARE(m->index(row, 1).data().toString(), QString(59, QLatin1Char('m')) + ellipsis);
    QCOMPARE(m->index(row, 3).data().toString(), QString(59, QLatin1Char('b')) + ellipsis);
    QCOMPARE(m->index(row, 1).data(Qt::ToolTipRole).toString(), a.model);
    QCOMPARE(m->index(row, 3).data(Qt::ToolTipRole).toString(), a.measured_by);
    // With two rows, the other row is 1 - row.
    QCOMPARE(m->index(1 - row, 0).data().toString(), QStringLiteral("Acme"));
    const QHeaderView *head = table->horizontalHeader();
    const int last = head->count() - 1;
    // The right edge of the last column lies within the viewport.
    QVERIFY2(head->sectionViewportPosition(last) + head->sectionSize(last) <= table->viewport()->width(),
             qPrintable(QStringLiteral("make %1, measured by %2, view %3")
                            .arg(head->sectionSize(0))
                            .arg(head->sectionSize(3))
                            .arg(table->viewport()->width())));
}

void TestDriverListWidget::exportErrors()
{
#ifdef Q_OS_UNIX
    // A write that fails half-way, in a child process under a file-size limit (a stand-in
    // for a full disk, also for root): the box gives the system's reason.
    const QString path = dir->filePath(QStringLiteral("existing.csv"));
    const QByteArray old("the previous export\n");
    QVERIFY(writeFile(path, old));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_LIMITED_EXPORT"), path);
    // The child runs under the limit so that it does not bind this process.
    const ChildCaseRun run = runChildCase(QStringLiteral("limitedExport"), env);
    QVERIFY2(run.exitCode == 0, run.log.constData());
    const QJsonObject seen = QJsonDocument::fromJson(run.report).object();
    QCOMPARE(seen.value(QStringLiteral("title")).toString(), QStringLiteral("Export error"));
    QCOMPARE(seen.value(QStringLiteral("icon")).toInt(), int(QMessageBox::Critical));
    QCOMPARE(seen.value(QStringLiteral("text")).toString(),
             QStringLiteral("Cannot write file; it was left as it was.\n\n%1\n\n%2")
                 .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
    // The earlier file is unchanged.
    QCOMPARE(readFile(path), old);
#endif
}

void TestDriverListWidget::exportPathShownAsText()
{
    // A folder name with markup characters.
    QDir(dir->path()).mkdir(QStringLiteral("<b>odd<i> & dir"));
    const QString path = dir->filePath(QStringLiteral("<b>odd<i> & dir/out.csv"));
    DriverListWidget page(db.get());
    page.show();
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok);
    RUN_WITH(answers, page.exportCsvTo(path));
    QCOMPARE(answers.seen[0].title, QStringLiteral("Export complete"));
    QCOMPARE(answers.seen[0].textFormat, Qt::PlainText);
    // With no drivers stored, the count is 0 and the path shows as written.
    QCOMPARE(answers.seen[0].text, QStringLiteral("Exported 0 drivers to:\n") + path);
}

void TestDriverListWidget::fileDialogs()
{
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    DriverListWidget page(db.get());
    page.show();
    const QString path = dir->filePath(QStringLiteral("chosen.csv"));

    ModalAnswerer cancelled;
    // An empty choice means the dialog was cancelled: the only box is the file dialog, and no file
    // is written.
    cancelled.chooseFile(QString());
    RUN_WITH(cancelled, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Export CSV")), Qt::LeftButton));
    QCOMPARE(cancelled.seen.size(), 1);
    QCOMPARE(cancelled.seen[0].title, QStringLiteral("Export to CSV"));
    QVERIFY(!QFile::exists(path));

    ModalAnswerer exported;
    exported.chooseFile(path).press(QMessageBox::Ok);
    RUN_WITH(exported, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Export CSV")), Qt::LeftButton));
    QCOMPARE(exported.seen[1].title, QStringLiteral("Export complete"));
    QCOMPARE(exported.seen[1].text, QStringLiteral("Exported 1 driver to:\n") + path);
    // The file starts with the header, then Acme's row with id 1, quoted texts and an ISO date.
    QVERIFY2(readFile(path).startsWith(header.toUtf8() + "\n1,\"Acme\",\"W8\",2024-01-02,"),
             readFile(path).constData());

    ModalAnswerer imported;
    imported.chooseFile(path).click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    RUN_WITH(imported, QTest::mouseClick(buttonWithText(&page, QStringLiteral("Import CSV")), Qt::LeftButton));
    QCOMPARE(imported.seen[0].title, QStringLiteral("Import CSV"));
    // The third box is the result; the driver is stored a second time.
    QCOMPARE(imported.seen[2].title, QStringLiteral("Import complete"));
    QCOMPARE(countStored(), 2);
}

void TestDriverListWidget::buttonsReadableInBothModes_data()
{
    // Shared rows that give the theme mode.
    addThemeModeRows();
}

// As grabbed: an enabled Delete is legible on its fill; a disabled one is no pale box on
// the dark page.
void TestDriverListWidget::buttonsReadableInBothModes()
{
    QFETCH(int, mode);
    DriverRecord a = driver(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db->save(a));
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    // The page inside a stacked widget, as it sits in a window.
    QStackedWidget host;
    auto *page = new DriverListWidget(db.get());
    host.addWidget(page);
    host.resize(1000, 400);
    host.show();
    // Lets the page read and paint before the grab.
    QApplication::processEvents();
    QPushButton *del = buttonWithText(page, QStringLiteral("Delete"));
    const QImage disabled = host.grab().toImage();
    // The colour covering most of the disabled button, and the page's colour 4 px above it.
    const QColor disabledFace = dominantColor(disabled, areaIn(&host, del));
    const QColor pageColor = disabled.pixelColor(areaIn(&host, del).topLeft() - QPoint(0, 4));
    tableOf(*page)->selectRow(0);
    QVERIFY(del->isEnabled());
    // Contrast of the enabled button's text.
    const double enabledText = textContrast(&host, del);
    // The dark mode comes back before the checks, so a failure does not leave light mode for later
    // tests.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
    // 4.5 : 1 is the usual minimum contrast for body text.
    QVERIFY2(enabledText >= 4.5, qPrintable(QString::number(enabledText)));
    // In dark mode the disabled face must be close to the page's colour (under 1.5 : 1); light
    // mode is not checked.
    QVERIFY2(contrastRatio(disabledFace, pageColor) < 1.5 || mode == Theme::Light,
             qPrintable(disabledFace.name() + QLatin1Char(' ') + pageColor.name()));
}

// The cases this program runs as a child; main() picks them by name.
class DriverListChild : public QObject {
    Q_OBJECT
private slots:
    void readOnlyImport();
    void limitedExport();
};

// The child of readOnlyDatabaseRefusesImportAtOnce: opens the database named in
// ORVANE_READONLY_IMPORT (read-only for this user), clicks "Import CSV" and reports the
// boxes that came, each with its title, text and icon.
void DriverListChild::readOnlyImport()
{
    // The path comes in an environment variable from the parent test.
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_READONLY_IMPORT"));
    DriverDatabase database(qEnvironmentVariable("ORVANE_READONLY_IMPORT"));
    QVERIFY2(database.open(), qPrintable(database.lastError()));
    // Opened read-only here, since the file's permissions refuse this user writing.
    QVERIFY(database.isReadOnly());
    DriverListWidget page(&database);
    page.show();
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok);
    // The click itself, with no file dialog answer queued; only the Ok for the error box.
    QTest::mouseClick(buttonWithText(&page, QStringLiteral("Import CSV")), Qt::LeftButton);
    QJsonArray seen;
    // Each box as an object with title, text and icon for the parent to read.
    for (const ModalAnswerer::Seen &box : answers.seen)
        seen.append(QJsonObject{{QStringLiteral("title"), box.title},
                                {QStringLiteral("text"), box.text},
                                {QStringLiteral("icon"), int(box.icon)}});
    QVERIFY(ChildCaseReport::write(QJsonDocument(seen).toJson()));
}

// The child of exportErrors: exports 300 drivers of its own database over the file named
// in ORVANE_LIMITED_EXPORT under a 32 KiB file-size limit, and reports the box it showed.
void DriverListChild::limitedExport()
{
#ifdef Q_OS_UNIX
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_LIMITED_EXPORT"));
    QTemporaryDir own;
    // A database of its own in its own folder, so only the export's file is at the parent's path.
    DriverDatabase database(own.filePath(QStringLiteral("child.db")));
    QVERIFY2(database.open(), qPrintable(database.lastError()));
    QList<DriverRecord> many;
    for (int i = 0; i < 300; ++i) {
        DriverRecord r = driver(QStringLiteral("Make %1").arg(i), QStringLiteral("M"));
        // 1000 characters of notes each, so 300 drivers are far more than 32 KiB.
        r.notes = QString(1000, QLatin1Char('n'));
        many.append(r);
    }
    QVERIFY(database.insertAll(many, false));
    DriverListWidget page(&database);
    // The limit is set after the database is filled, so only the export's writes hit it.
    QVERIFY(limitFileSize(32 * 1024));
    ModalAnswerer answers;
    answers.press(QMessageBox::Ok);
    page.exportCsvTo(qEnvironmentVariable("ORVANE_LIMITED_EXPORT"));
    // One box: the export error.
    QCOMPARE(answers.seen.size(), 1);
    const QJsonObject seen{{QStringLiteral("title"), answers.seen[0].title},
                           {QStringLiteral("text"), answers.seen[0].text},
                           {QStringLiteral("icon"), int(answers.seen[0].icon)}};
    QVERIFY(ChildCaseReport::write(QJsonDocument(seen).toJson()));
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

ORVANE_TEST_MAIN_WITH_CHILDREN(TestDriverListWidget, DriverListChild)
#include "test_driverlistwidget.moc"
