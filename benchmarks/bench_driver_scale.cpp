// A database of 100,000 drivers: the program's read, the list's refresh, a search as typed
// and the enclosure page's selector against the same queries read through sqlite3_step. The
// program's CSV import (read, parse, one transaction) of exports of 100,000 and 1,000,000
// drivers against the sqlite3 shell's ".import" of the same file, and the peak memory of
// importing the larger one, measured in a child process, against its size. The main window
// over 100,000 and 1,000,000 drivers, the import of the larger export through it (into an empty
// database, and added to 100,000 or overwriting 1,000,000 stored drivers, on the list's first
// showing or after a visit, each with its peak memory), and its column headers clicked at
// 1,000,000, each with its longest event-loop stall (the clicks on Model also against SQLite's
// sort of that column). Prints the ratios of the medians. The open of an unchecked copy of the
// 100,000 drivers, every check run, against a native read of the copy.
//
// Usage: bench_driver_scale [reads|imports|window|window-import|import-paths|sort]... (every part
// when none is named; "window" and "import-paths" alone take minutes).
#include "benchhome.h"
#include "core/drivercolumns.h"
#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "drivers/driverlistwidget.h"
#include "enclosure/enclosurewidget.h"
#include "fileformats/drivercsv.h"
#include "processmemory.h"
#include "sampledrivers.h"
#include "windowpath.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int driverCount = 100000;
constexpr int runs = 5;

// The sample drivers, some with field origins and user-entered marks.
QList<DriverRecord> markedDrivers()
{
    QList<DriverRecord> records = sampleDrivers(driverCount);
    for (int i = 0; i < records.size(); ++i) {
        records[i].field_origins = i % 3 == 0 ? 1534 : 0;
        records[i].user_entered_fields = i % 5 == 0 ? 1 : 0;
    }
    return records;
}

void removeDb(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal", ".lock"})
        QFile::remove(path + QLatin1String(suffix));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Seconds of one call.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

QString shellTableSql()
{
    QStringList columns;
    for (const QString &name : driverCsvHeader) {
        const bool text = name == QLatin1String("make") || name == QLatin1String("model") ||
                          name == QLatin1String("date") || name == QLatin1String("measured_by") ||
                          name == QLatin1String("notes");
        columns << name + (name == QLatin1String("id") ? QStringLiteral(" INTEGER")
                           : text                      ? QStringLiteral(" TEXT")
                                                       : QStringLiteral(" REAL"));
    }
    return QStringLiteral("CREATE TABLE drivers(%1)").arg(columns.join(QStringLiteral(", ")));
}

// The known columns of the rows of the query whose text follows "SELECT columns FROM drivers"
// (with a text bound to ?1 when given), into records value by value, through sqlite3_step.
QList<DriverRecord> nativeRows(sqlite3 *handle, const QString &tail, const QString &text)
{
    QStringList names;
    for (const DriverColumn &c : driverColumns)
        names << QString::fromLatin1(c.name);
    const QString sql = QStringLiteral("SELECT %1 FROM drivers").arg(names.join(QStringLiteral(", "))) + tail;
    const QByteArray sqlBytes = sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    QList<DriverRecord> list;
    if (sqlite3_prepare_v2(handle, sqlBytes.constData(), int(sqlBytes.size()), &st, nullptr) != SQLITE_OK)
        return list;
    const QByteArray pattern = (QLatin1Char('%') + text + QLatin1Char('%')).toUtf8();
    if (!text.isEmpty())
        sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
    const auto textAt = [st](int k) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, k));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, k)) : QString();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        DriverRecord r;
        for (int k = 0; k < int(driverColumnCount); ++k) {
            const DriverColumn &c = driverColumns[k];
            switch (c.kind) {
            case DriverColumnKind::Text:
                r.*c.text = textAt(k);
                break;
            case DriverColumnKind::Date: {
                // "yyyy-MM-dd" read digit by digit, as directly as it can be.
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, k));
                if (p && sqlite3_column_bytes(st, k) == 10)
                    r.date_measured = QDate((p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'),
                                            (p[5] - '0') * 10 + (p[6] - '0'), (p[8] - '0') * 10 + (p[9] - '0'));
                break;
            }
            case DriverColumnKind::Real:
                r.*c.real = sqlite3_column_double(st, k);
                break;
            case DriverColumnKind::Id:
            case DriverColumnKind::Integer:
                r.*c.integer = sqlite3_column_int(st, k);
                break;
            case DriverColumnKind::Flag:
                r.is_dvc = sqlite3_column_int(st, k) != 0;
                break;
            case DriverColumnKind::Mask:
                r.*c.mask = sqlite3_column_int64(st, k);
                break;
            }
        }
        list.append(std::move(r));
    }
    sqlite3_finalize(st);
    return list;
}

// The drivers the program's read or search would give, by the most direct means.
QList<DriverRecord> nativeRecords(sqlite3 *handle, const QString &text)
{
    return nativeRows(handle,
                      text.isEmpty() ? QStringLiteral(" ORDER BY date_measured DESC, make, model")
                                     : QStringLiteral(" WHERE make LIKE ?1 OR model LIKE ?1 OR measured_by LIKE ?1 "
                                                      "ORDER BY date_measured DESC"),
                      text);
}

// The heap a list of records needs: the records themselves and each text's block as the C
// library hands it out (Qt's 16-byte header, the UTF-16 text and its end, 8 bytes of the
// allocator's own, in steps of 16, at least 32).
qint64 heldBytes(const QList<DriverRecord> &records)
{
    const auto block = [](const QString &text) -> qint64 {
        if (text.isEmpty())
            return 0;
        const qint64 wanted = 16 + (qint64(text.capacity()) + 1) * 2 + 8;
        return std::max<qint64>(32, (wanted + 15) / 16 * 16);
    };
    qint64 bytes = qint64(records.size()) * qint64(sizeof(DriverRecord));
    for (const DriverRecord &r : records)
        bytes += block(r.make) + block(r.model) + block(r.measured_by) + block(r.notes);
    return bytes;
}

// The import: the program's steps from the chosen file to the committed rows.
bool importFile(const QString &csvPath, DriverDatabase &db, int expected)
{
    const DriverCsvParseResult parsed = readDriverCsv(csvPath);
    return parsed.fileError.isEmpty() && parsed.records.size() == expected &&
           db.insertEach(
               parsed.records.size(), [&parsed](qsizetype i, DriverRecord &r) { parsed.records.read(i, r); }, true);
}

struct ImportRatio {
    int drivers = 0;
    qint64 fileBytes = 0;
    double importMs = 0;
    double shellMs = 0;
};

// The program's export of count sample drivers, written on first use; empty when it cannot be.
QString exportOf(const QTemporaryDir &dir, int count)
{
    const QString csvPath = dir.filePath(QStringLiteral("drivers%1.csv").arg(count));
    if (!QFileInfo::exists(csvPath) && writeDriverCsv(csvPath, sampleDrivers(count)) != CsvWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the sample file\n");
        QFile::remove(csvPath);
        return QString();
    }
    return csvPath;
}

// An export of count drivers, imported by the program and by the sqlite3 shell, in turns.
bool timeImports(const QTemporaryDir &dir, const QString &shellProgram, int count, ImportRatio &ratio)
{
    const QString csvPath = exportOf(dir, count);
    if (csvPath.isEmpty())
        return false;
    const int rounds = count > driverCount ? 3 : runs;
    std::vector<double> importSeconds, shellSeconds;
    for (int run = 0; run < rounds; ++run) {
        const QString dbPath = dir.filePath(QStringLiteral("import%1.db").arg(run));
        {
            DriverDatabase db(dbPath);
            if (!db.open()) {
                std::fprintf(stderr, "cannot open %s\n", qPrintable(db.lastError()));
                return false;
            }
            bool ok = false;
            importSeconds.push_back(timed([&] { ok = importFile(csvPath, db, count); }));
            if (!ok || db.count() != count) {
                std::fprintf(stderr, "import failed: %s\n", qPrintable(db.lastError()));
                return false;
            }
        }
        removeDb(dbPath);

        const QString shellDb = dir.filePath(QStringLiteral("shell%1.db").arg(run));
        QProcess shell;
        shellSeconds.push_back(timed([&] {
            shell.start(shellProgram, {shellDb, QStringLiteral("-cmd"), shellTableSql(),
                                       QStringLiteral(".import --csv --skip 1 %1 drivers").arg(csvPath)});
            shell.waitForFinished(600000);
        }));
        if (shell.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
            return false;
        }
        removeDb(shellDb);
    }
    ratio = {count, QFile(csvPath).size(), median(importSeconds) * 1e3, median(shellSeconds) * 1e3};
    return true;
}

// The child run of importPeakKb: imports the file into a new database and prints its own peak.
int importPeakChild(const QString &csvPath, const QString &dbPath)
{
    DriverDatabase db(dbPath);
    if (!db.open() || !importFile(csvPath, db, 1000000))
        return 1;
    db.close();
    std::printf("%ld\n", statusKb("VmHWM:"));
    return 0;
}

// Peak resident memory in kB of a fresh process that imports the file, start-up included.
long importPeakKb(const QString &csvPath, const QTemporaryDir &dir)
{
    const QString dbPath = dir.filePath(QStringLiteral("peak.db"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-peak"), csvPath, dbPath});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the import child failed\n");
        return -1;
    }
    removeDb(dbPath);
    return child.readAllStandardOutput().trimmed().toLong();
}

// ---- The main window as the user meets it -------------------------------------------

// Where the program keeps its database under a data home (XDG_DATA_HOME/organization/application).
QString windowDatabasePath(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Orvane/Orvane/orvane_drivers.db");
}

double medianMs(const std::vector<double> &ms)
{
    return median(ms);
}

// The window's database opened natively, read-only; null (and said) when it cannot be.
sqlite3 *openWindowDatabase()
{
    sqlite3 *native = nullptr;
    if (sqlite3_open_v2(windowDatabasePath(qEnvironmentVariable("XDG_DATA_HOME")).toUtf8().constData(), &native,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the file natively\n");
        sqlite3_close(native);
        return nullptr;
    }
    return native;
}

// The median of three native reads of every driver of the window's database; below 0 when it
// cannot be opened.
double nativeReadMs()
{
    sqlite3 *native = openWindowDatabase();
    if (!native)
        return -1;
    std::vector<double> nativeMs;
    for (int run = 0; run < 3; ++run)
        nativeMs.push_back(timed([&] { nativeRecords(native, QString()); }) * 1e3);
    sqlite3_close(native);
    return median(nativeMs);
}

// The child of windowTimes: the program's window over count stored drivers. Memory at rest
// first (started and read, after a visit of the list, after an export through its button),
// then the list's visits and the typed search, each timed to its repaint with its longest
// stall, against the native read and search on a connection of the child's own.
int windowChild(int argc, char **argv, int count, const QString &exportPath)
{
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    const long bareKb = statusKb("VmRSS:");
    MainWindow window;
    waitExposed(window);
    // Started: until the shared read of every driver has come (the enclosure page's selector).
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("driverCombo"));
    while (!selector || selector->count() < count + 1)
        QApplication::processEvents();
    runEventsFor(200);
    const long idleKb = statusKb("VmRSS:");

    QPushButton *databaseButton = sidebarButton(&window, QStringLiteral("Driver Database"));
    QPushButton *enclosureButton = sidebarButton(&window, QStringLiteral("Enclosure Model"));
    // The page may be built on its first visit: it is looked up once shown.
    DriverListWidget *list = nullptr;
    QTableView *table = nullptr;
    const auto shows = [&](int rows) {
        if (!table) {
            list = window.findChild<DriverListWidget *>();
            table = list ? list->findChild<QTableView *>(QStringLiteral("driverTable")) : nullptr;
        }
        return table && table->isVisible() && table->model()->rowCount() == rows;
    };
    RepaintWatch watch(QStringLiteral("driverTable"));
    StallMeter stall;
    QElapsedTimer clock;
    clock.start();

    // One visit: the sidebar's button clicked, until the list shows every driver.
    const auto visit = [&](double &ms, double &stallMs) {
        click(enclosureButton);
        runEventsFor(50);
        stall.start();
        const qint64 t0 = clock.nsecsElapsed();
        click(databaseButton);
        waitUntilShown(watch, [&] { return shows(count); });
        ms = double(clock.nsecsElapsed() - t0) / 1e6;
        stallMs = stall.stopMs();
    };
    double firstMs = 0, firstStallMs = 0;
    visit(firstMs, firstStallMs);
    auto *search = list->findChild<QLineEdit *>();
    runEventsFor(200);
    const long visitedKb = statusKb("VmRSS:");
    ModalAnswerer answers;
    answers.chooseFile(exportPath).press(QMessageBox::Ok);
    click(buttonNamed(list, QStringLiteral("Export CSV")));
    runEventsFor(200);
    const long exportedKb = statusKb("VmRSS:");
    if (!answers.done() || answers.unexpected > 0 || QFile(exportPath).size() == 0) {
        std::fprintf(stderr, "the export through the window did not end as expected\n");
        return 1;
    }
    QFile::remove(exportPath);

    std::vector<double> laterMs, laterStallMs, typedMs, typedStallMs, nativeMs, nativeSearchMs;
    sqlite3 *native = openWindowDatabase();
    if (!native)
        return 1;
    const qint64 recordsBytes = heldBytes(nativeRecords(native, QString()));
    const QString typed = QStringLiteral("W9999");
    const int matches = int(nativeRecords(native, typed).size());
    if (matches == 0) {
        std::fprintf(stderr, "the typed text matches nothing\n");
        return 1;
    }
    for (int run = 0; run < 3; ++run) {
        double ms = 0, stallMs = 0;
        visit(ms, stallMs);
        laterMs.push_back(ms);
        laterStallMs.push_back(stallMs);

        // The search typed a key at a time, 15 ms apart, timed from the last key.
        search->setFocus();
        runEventsFor(50);
        stall.start();
        qint64 lastKey = 0;
        for (int k = 0; k < typed.size(); ++k) {
            if (k == typed.size() - 1)
                lastKey = clock.nsecsElapsed();
            QTest::keyClick(search, typed.at(k).toLatin1());
            if (k < typed.size() - 1)
                runEventsFor(15);
        }
        waitUntilShown(watch, [&] { return table->model()->rowCount() == matches; });
        typedMs.push_back(double(clock.nsecsElapsed() - lastKey) / 1e6);
        typedStallMs.push_back(stall.stopMs());
        search->clear();
        waitUntilShown(watch, [&] { return table->model()->rowCount() == count; });

        nativeMs.push_back(timed([&] { nativeRecords(native, QString()); }) * 1e3);
        nativeSearchMs.push_back(timed([&] { nativeRecords(native, typed); }) * 1e3);
    }
    sqlite3_close(native);

    const double nativeRead = medianMs(nativeMs), nativeSearch = medianMs(nativeSearchMs);
    const QString at = count >= 1000000 ? QStringLiteral("1M") : QStringLiteral("100k");
    std::printf("window with %d drivers: native read %.0f ms, native search \"%s\" (%d matches) %.1f ms\n", count,
                nativeRead, qPrintable(typed), matches, nativeSearch);
    std::printf("database page first visit %.0f ms (stall %.0f ms), later visits %.0f ms (stall %.0f ms)\n", firstMs,
                firstStallMs, medianMs(laterMs), medianMs(laterStallMs));
    std::printf("typed search %.1f ms after the last key (stall %.1f ms)\n", medianMs(typedMs), medianMs(typedStallMs));
    std::printf("memory at rest %.0f MB, after a visit %.0f MB, after an export %.0f MB\n", idleKb / 1024.0,
                visitedKb / 1024.0, exportedKb / 1024.0);
    std::printf("database page first visit / native read at %s = %.2f\n", qPrintable(at), firstMs / nativeRead);
    std::printf("database page first visit stall / native read at %s = %.3f\n", qPrintable(at),
                firstStallMs / nativeRead);
    std::printf("database page / native read at %s = %.2f\n", qPrintable(at), medianMs(laterMs) / nativeRead);
    std::printf("database page stall / native read at %s = %.3f\n", qPrintable(at),
                medianMs(laterStallMs) / nativeRead);
    std::printf("typed search / native search at %s = %.2f\n", qPrintable(at), medianMs(typedMs) / nativeSearch);
    std::printf("typed search stall / native read at %s = %.3f\n", qPrintable(at), medianMs(typedStallMs) / nativeRead);
    std::printf("records' own bytes %.0f MB, the process before the window %.0f MB\n", double(recordsBytes) / 1048576.0,
                bareKb / 1024.0);
    std::printf("memory at rest above the bare process / records' bytes at %s = %.2f\n", qPrintable(at),
                double(idleKb - bareKb) * 1024.0 / double(recordsBytes));
    std::printf("memory after a visit / at rest at %s = %.2f\n", qPrintable(at), double(visitedKb) / double(idleKb));
    std::printf("memory after a visit and an export / at rest at %s = %.2f\n", qPrintable(at),
                double(exportedKb) / double(idleKb));
    std::fflush(stdout);
    return 0;
}

// The child of windowImportPeak: the window over an empty database, the file imported through
// "Import CSV" with its dialogs answered, until the list shows every driver; prints the peak.
int windowImportChild(int argc, char **argv, const QString &csvPath, int count)
{
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    double ms = 0, stallMs = 0;
    if (!importThroughWindow(csvPath, count, ms, stallMs))
        return 1;
    const long peakKb = statusKb("VmHWM:");
    // The baseline of the stall: the imported drivers read natively.
    const double nativeRead = nativeReadMs();
    if (nativeRead < 0)
        return 1;
    std::printf("%ld %.1f %.1f %.1f\n", peakKb, ms, stallMs, nativeRead);
    return 0;
}

// The child of importPaths: the window over the drivers its data home holds, the file of
// fileDrivers imported through "Import CSV" as path says; prints the peak from the click on.
int importPathChild(int argc, char **argv, const QString &csvPath, int fileDrivers, const WindowImportPath &path)
{
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    const bool adds = path.choice == QLatin1String("Add to database");
    double ms = 0, stallMs = 0;
    // At rest after the import: the memory the drivers it leaves take anyway.
    long restKb = 0;
    if (!importThroughWindow(csvPath, adds ? path.stored + fileDrivers : fileDrivers, ms, stallMs, path, &restKb))
        return 1;
    std::printf("%ld %.1f %.1f %ld\n", statusKb("VmHWM:"), ms, stallMs, restKb);
    return 0;
}

// The child of windowSort: the window over count stored drivers, the list shown, then its
// column headers clicked one after another, each timed until the repaint that shows the new
// order, with its longest stall, against the native read of the drivers; the clicks on Model
// against SQLite's own sort of that column.
int windowSortChild(int argc, char **argv, int count)
{
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    MainWindow window;
    waitExposed(window);
    click(sidebarButton(&window, QStringLiteral("Driver Database")));
    auto *table = window.driverListPage()->findChild<QTableView *>(QStringLiteral("driverTable"));
    RepaintWatch watch(table->viewport());
    waitUntilShown(watch, [&] { return table->model()->rowCount() == count; });
    runEventsFor(200);
    // A new order is shown when the model says its layout changed.
    int layouts = 0;
    QObject::connect(table->model(), &QAbstractItemModel::layoutChanged, [&layouts] { ++layouts; });
    QHeaderView *header = table->horizontalHeader();
    StallMeter stall;
    QElapsedTimer clock;
    std::vector<double> clickMs, stallMs;
    // Model, Model again (descending), Date, fs, Measured By, Qts, Make.
    for (int column : {1, 1, 2, 4, 3, 5, 0}) {
        const int before = layouts;
        stall.start();
        clock.start();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
        waitUntilShown(watch, [&] { return layouts > before; });
        clickMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        stallMs.push_back(stall.stopMs());
        runEventsFor(100);
    }
    const double nativeRead = nativeReadMs();
    // The same column sorted by SQLite, byte-wise, as it reads the drivers into records.
    sqlite3 *native = openWindowDatabase();
    if (nativeRead < 0 || !native)
        return 1;
    std::vector<double> nativeSortMs;
    for (int run = 0; run < 3; ++run)
        nativeSortMs.push_back(timed([&] { nativeRows(native, QStringLiteral(" ORDER BY model"), QString()); }) * 1e3);
    sqlite3_close(native);
    const double nativeSort = median(nativeSortMs);
    const double worstModel = std::max(clickMs[0], clickMs[1]);
    const double worstStall = *std::max_element(stallMs.begin(), stallMs.end());
    const double worstClick = *std::max_element(clickMs.begin(), clickMs.end());
    std::printf("header clicks with %d drivers: native read %.0f ms; click to new order shown median %.0f ms, "
                "longest %.0f ms; stall median %.1f ms, longest %.1f ms\n",
                count, nativeRead, median(clickMs), worstClick, median(stallMs), worstStall);
    std::printf("by Model %.0f ms, descending %.0f ms; native sort by model %.0f ms\n", clickMs[0], clickMs[1],
                nativeSort);
    std::printf("sort by model / native sort = %.2f\n", worstModel / nativeSort);
    std::printf("sort click / native read = %.2f\n", median(clickMs) / nativeRead);
    std::printf("sort click stall / native read = %.3f\n", worstStall / nativeRead);
    std::fflush(stdout);
    return 0;
}

// A child process of this program in its own data home; its output goes to ours, or is
// returned when keep is set (its errors still go to ours).
bool runChild(const QStringList &arguments, const QString &dataHome, QByteArray *kept = nullptr)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(kept ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    if (kept)
        child.setReadChannel(QProcess::StandardOutput);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(1800000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the child %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
        return false;
    }
    if (kept)
        *kept = child.readAllStandardOutput();
    return true;
}

// A data home of its own in dir whose database holds count sample drivers; empty (and said)
// when it cannot be filled.
QString filledDataHome(const QTemporaryDir &dir, const QString &name, int count)
{
    const QString dataHome = dir.filePath(name);
    QDir().mkpath(QFileInfo(windowDatabasePath(dataHome)).path());
    DriverDatabase db(windowDatabasePath(dataHome));
    QList<DriverRecord> records = sampleDrivers(count);
    if (!db.open() || !db.insertAll(records, true)) {
        std::fprintf(stderr, "cannot fill the window's database: %s\n", qPrintable(db.lastError()));
        return QString();
    }
    return dataHome;
}

// The window over count stored drivers, in a child of its own data home.
bool windowTimes(const QTemporaryDir &dir, int count)
{
    const QString dataHome = filledDataHome(dir, QStringLiteral("window%1").arg(count), count);
    if (dataHome.isEmpty())
        return false;
    const bool ok = runChild({QStringLiteral("--window"), QString::number(count),
                              dir.filePath(QStringLiteral("window-export%1.csv").arg(count))},
                             dataHome);
    removeDb(windowDatabasePath(dataHome));
    return ok;
}

// The window over count stored drivers, its headers clicked, in a child of its own data home.
bool windowSort(const QTemporaryDir &dir, int count)
{
    const QString dataHome = filledDataHome(dir, QStringLiteral("window-sort%1").arg(count), count);
    if (dataHome.isEmpty())
        return false;
    const bool ok = runChild({QStringLiteral("--window-sort"), QString::number(count)}, dataHome);
    removeDb(windowDatabasePath(dataHome));
    return ok;
}

// The reads, refresh, search and selector over one database of 100,000 drivers.
bool listReads(const QTemporaryDir &dir)
{
    const QString dbPath = dir.filePath(QStringLiteral("list.db"));
    DriverDatabase db(dbPath);
    QList<DriverRecord> records = markedDrivers();
    if (!db.open() || !db.insertAll(records, true)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return false;
    }
    records.clear();
    // The baseline: the same query's columns into the same records through sqlite3_step,
    // on a connection of its own.
    sqlite3 *native = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the file natively\n");
        return false;
    }
    const QString searchText = QStringLiteral("-\"1");

    std::vector<double> nativeSeconds, readSeconds, refreshSeconds, nativeSearchSeconds, searchSeconds, clearSeconds,
        selectorSeconds;
    DriverListWidget page(&db);
    page.resize(1600, 900);
    page.show();
    auto *table = page.findChild<QTableView *>(QStringLiteral("driverTable"));
    auto *search = page.findChild<QLineEdit *>();
    const auto waitForRows = [&](int rows) {
        while (table->model()->rowCount() != rows)
            QApplication::processEvents();
        page.repaint();
    };
    // Until the shared drivers are read again (a large table off the GUI thread) and the list
    // shows them.
    const auto waitForRead = [&] {
        while (!db.cache()->isCurrent() || db.cache()->isLoading())
            QApplication::processEvents();
        QApplication::processEvents();
        page.repaint();
    };
    waitForRows(driverCount);
    EnclosureWidget enclosure(&db);
    enclosure.resize(1600, 900);
    enclosure.show();
    QApplication::processEvents();
    int matches = 0;
    for (int run = 0; run < runs; ++run) {
        qsizetype read = 0, nativeRead = 0;
        nativeSeconds.push_back(timed([&] { nativeRead = nativeRecords(native, QString()).size(); }));
        readSeconds.push_back(timed([&] { read = db.allDrivers().size(); }));
        if (read != driverCount || nativeRead != driverCount) {
            std::fprintf(stderr, "a read does not hold every driver\n");
            return false;
        }
        // A driver edited: the list reads again, fills and paints.
        DriverRecord edited = db.getDriver(run + 1);
        edited.notes = QStringLiteral("edited %1").arg(run);
        db.save(edited);
        refreshSeconds.push_back(timed([&] {
            page.refresh();
            waitForRead();
        }));
        if (table->model()->rowCount() != driverCount) {
            std::fprintf(stderr, "the refreshed list does not hold every driver\n");
            return false;
        }

        nativeSearchSeconds.push_back(timed([&] { matches = int(nativeRecords(native, searchText).size()); }));
        searchSeconds.push_back(timed([&] {
            search->setText(searchText);
            waitForRows(matches);
        }));
        clearSeconds.push_back(timed([&] {
            search->clear();
            waitForRows(driverCount);
        }));

        // The enclosure page shown again, nothing changed since.
        enclosure.refreshDriverList();
        selectorSeconds.push_back(timed([&] {
            enclosure.hide();
            enclosure.refreshDriverList();
            enclosure.show();
            QApplication::processEvents();
        }));
    }
    sqlite3_close(native);

    const double nativeMs = median(nativeSeconds) * 1e3, readMs = median(readSeconds) * 1e3;
    const double refreshMs = median(refreshSeconds) * 1e3, nativeSearchMs = median(nativeSearchSeconds) * 1e3;
    const double searchMs = median(searchSeconds) * 1e3, clearMs = median(clearSeconds) * 1e3;
    const double selectorMs = median(selectorSeconds) * 1e3;
    std::printf("%d drivers, medians of %d runs\n", driverCount, runs);
    std::printf("native read %.1f ms, read %.1f ms, list refresh %.1f ms\n", nativeMs, readMs, refreshMs);
    std::printf("search \"%s\" (%d matches) %.1f ms, native search %.1f ms, clearing the field %.1f ms\n",
                qPrintable(searchText), matches, searchMs, nativeSearchMs, clearMs);
    std::printf("enclosure page shown again %.3f ms\n", selectorMs);
    std::printf("read / native read = %.2f\n", readMs / nativeMs);
    std::printf("list refresh / native read = %.2f\n", refreshMs / nativeMs);
    std::printf("search / native search = %.2f\n", searchMs / nativeSearchMs);
    std::printf("search cleared / native read = %.2f\n", clearMs / nativeMs);
    std::printf("selector / native read = %.4f\n", selectorMs / nativeMs);
    std::fflush(stdout);
    return true;
}

// The database of listReads as a file from elsewhere: copies the program has not checked,
// each opened with every check (its pages, its schema, its texts), against a native read.
bool uncheckedOpens(const QTemporaryDir &dir)
{
    std::vector<double> openSeconds, nativeSeconds;
    for (int run = 0; run < runs; ++run) {
        const QString copy = dir.filePath(QStringLiteral("elsewhere%1.db").arg(run));
        if (!QFile::copy(dir.filePath(QStringLiteral("list.db")), copy)) {
            std::fprintf(stderr, "cannot copy the database\n");
            return false;
        }
        sqlite3 *native = nullptr;
        if (sqlite3_open_v2(copy.toUtf8().constData(), &native, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open the copy natively\n");
            return false;
        }
        nativeSeconds.push_back(timed([&] { nativeRecords(native, QString()); }));
        sqlite3_close(native);
        DriverDatabase other(copy);
        bool opened = false;
        openSeconds.push_back(timed([&] { opened = other.open(); }));
        if (!opened) {
            std::fprintf(stderr, "cannot open the copy: %s\n", qPrintable(other.lastError()));
            return false;
        }
    }
    const double openMs = median(openSeconds) * 1e3, nativeMs = median(nativeSeconds) * 1e3;
    std::printf("open of an unchecked file %.1f ms, native read %.1f ms\n", openMs, nativeMs);
    std::printf("open of an unchecked file / native read at %d = %.2f\n", driverCount, openMs / nativeMs);
    std::fflush(stdout);
    return true;
}

// The program's import of exports of 100,000 and 1,000,000 drivers against sqlite3 .import,
// and the peak memory of the larger one's import in a child without the window.
bool imports(const QTemporaryDir &dir)
{
    const QString shellProgram = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shellProgram.isEmpty()) {
        std::fprintf(stderr, "sqlite3 is not installed\n");
        return false;
    }
    std::vector<ImportRatio> ratios;
    for (int count : {driverCount, 1000000}) {
        ImportRatio ratio;
        if (!timeImports(dir, shellProgram, count, ratio))
            return false;
        ratios.push_back(ratio);
    }
    const QString csvPath = exportOf(dir, 1000000);
    const long peakKb = importPeakKb(csvPath, dir);
    const qint64 peakFileBytes = QFile(csvPath).size();
    for (const ImportRatio &r : ratios) {
        std::printf("import of %d drivers (%lld bytes): %.0f ms, sqlite3 .import %.0f ms\n", r.drivers,
                    static_cast<long long>(r.fileBytes), r.importMs, r.shellMs);
        std::printf("import / sqlite3 .import at %d = %.2f\n", r.drivers, r.importMs / r.shellMs);
    }
    if (peakKb > 0) {
        std::printf("import of %lld bytes: peak resident memory %.0f MB\n", static_cast<long long>(peakFileBytes),
                    peakKb / 1024.0);
        std::printf("import peak / file bytes = %.2f\n", peakKb * 1024.0 / double(peakFileBytes));
    }
    std::fflush(stdout);
    return peakKb > 0;
}

// An empty database importing the export of 1,000,000 through the list's button, in a child.
bool windowImport(const QTemporaryDir &dir)
{
    const QString csvPath = exportOf(dir, 1000000);
    if (csvPath.isEmpty())
        return false;
    const qint64 fileBytes = QFile(csvPath).size();
    const QString importHome = dir.filePath(QStringLiteral("window-import"));
    QByteArray out;
    if (!runChild({QStringLiteral("--window-import"), csvPath, QStringLiteral("1000000")}, importHome, &out))
        return false;
    const QList<QByteArray> fields = out.trimmed().split(' ');
    const double windowPeakKb = fields.value(0).toDouble();
    const double stallMs = fields.value(2).toDouble(), nativeMs = fields.value(3).toDouble();
    std::printf("import of %lld bytes through the window: %.0f ms from the click to the list shown (longest stall "
                "%.0f ms), peak resident memory %.0f MB; native read of the drivers %.0f ms\n",
                static_cast<long long>(fileBytes), fields.value(1).toDouble(), stallMs, windowPeakKb / 1024.0,
                nativeMs);
    std::printf("window import peak / file bytes = %.2f\n", windowPeakKb * 1024.0 / double(fileBytes));
    std::printf("import stall / native read = %.3f\n", stallMs / nativeMs);
    std::fflush(stdout);
    return true;
}

// Each way of importing the export of 1,000,000 through the window: added to 100,000 stored
// drivers (the list then holds 1,100,000) or overwriting 1,000,000, on the list's first showing or
// after a visit; each in a child of its own over a copy of a filled database, its peak memory
// from the click on against the file. (Added to 1,000,000, the 2,000,000 drivers the list holds
// afterwards alone outweigh twice the file.)
bool importPaths(const QTemporaryDir &dir)
{
    constexpr int count = 1000000;
    const QString csvPath = exportOf(dir, count);
    if (csvPath.isEmpty())
        return false;
    const qint64 fileBytes = QFile(csvPath).size();
    struct Path {
        const char *name;
        const char *choice;
        int stored;
        bool visited;
    };
    const Path paths[] = {{"add before visit", "Add to database", driverCount, false},
                          {"add after visit", "Add to database", driverCount, true},
                          {"overwrite before visit", "Overwrite database", count, false},
                          {"overwrite after visit", "Overwrite database", count, true}};
    QHash<int, QString> filled;
    std::vector<std::pair<const char *, double>> peaks, rests;
    for (const Path &path : paths) {
        if (!filled.contains(path.stored)) {
            const QString home = filledDataHome(dir, QStringLiteral("import-paths%1").arg(path.stored), path.stored);
            if (home.isEmpty())
                return false;
            filled.insert(path.stored, windowDatabasePath(home));
        }
        const QString home = dir.filePath(QStringLiteral("import-path"));
        const QString database = windowDatabasePath(home);
        QDir().mkpath(QFileInfo(database).path());
        removeDb(database);
        if (!QFile::copy(filled.value(path.stored), database)) {
            std::fprintf(stderr, "cannot copy the filled database\n");
            return false;
        }
        QByteArray out;
        const bool ok = runChild({QStringLiteral("--import-path"), csvPath, QString::number(count),
                                  QString::number(path.stored), QString::fromLatin1(path.choice),
                                  path.visited ? QStringLiteral("visited") : QStringLiteral("first")},
                                 home, &out);
        removeDb(database);
        if (!ok)
            return false;
        const QList<QByteArray> fields = out.trimmed().split(' ');
        const double peakKb = fields.value(0).toDouble(), restKb = fields.value(3).toDouble();
        std::printf("%s, %d stored, a file of %d drivers (%lld bytes): %.0f ms to the list shown (longest stall %.0f "
                    "ms), peak resident memory %.0f MB, at rest after it %.0f MB\n",
                    path.name, path.stored, count, static_cast<long long>(fileBytes), fields.value(1).toDouble(),
                    fields.value(2).toDouble(), peakKb / 1024.0, restKb / 1024.0);
        std::fflush(stdout);
        peaks.emplace_back(path.name, peakKb * 1024.0 / double(fileBytes));
        rests.emplace_back(path.name, peakKb / restKb);
    }
    for (const QString &database : std::as_const(filled))
        removeDb(database);
    for (const auto &[name, ratio] : peaks)
        std::printf("%s peak / file = %.2f\n", name, ratio);
    for (const auto &[name, ratio] : rests)
        std::printf("%s peak / at rest after = %.2f\n", name, ratio);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any application object, for the children too.
    BenchHome temporaryHome;
    if (argc == 4 && qstrcmp(argv[1], "--window") == 0)
        return windowChild(argc, argv, QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && qstrcmp(argv[1], "--window-import") == 0)
        return windowImportChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 7 && qstrcmp(argv[1], "--import-path") == 0) {
        const WindowImportPath path{QString::fromLocal8Bit(argv[5]), QByteArray(argv[4]).toInt(),
                                    qstrcmp(argv[6], "visited") == 0};
        return importPathChild(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), path);
    }
    if (argc == 3 && qstrcmp(argv[1], "--window-sort") == 0)
        return windowSortChild(argc, argv, QByteArray(argv[2]).toInt());
    if (argc == 4 && qstrcmp(argv[1], "--import-peak") == 0) {
        QCoreApplication app(argc, argv);
        return importPeakChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The parts named on the command line, or all of them.
    const QStringList known = {QStringLiteral("reads"),        QStringLiteral("imports"),
                               QStringLiteral("window"),       QStringLiteral("window-import"),
                               QStringLiteral("import-paths"), QStringLiteral("sort")};
    QStringList parts;
    for (int i = 1; i < argc; ++i) {
        parts << QString::fromLocal8Bit(argv[i]);
        if (!known.contains(parts.last())) {
            std::fprintf(stderr, "usage: %s [%s]...\n", argv[0], qPrintable(known.join(QLatin1Char('|'))));
            return 2;
        }
    }
    if (parts.isEmpty())
        parts = known;
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (parts.contains(QLatin1String("imports")) && !imports(dir))
        return 1;
    if (parts.contains(QLatin1String("reads")) && (!listReads(dir) || !uncheckedOpens(dir)))
        return 1;
    // The main window, in children of their own: 100,000 and 1,000,000 stored drivers.
    if (parts.contains(QLatin1String("window"))) {
        for (int count : {driverCount, 1000000}) {
            if (!windowTimes(dir, count))
                return 1;
        }
    }
    if (parts.contains(QLatin1String("window-import")) && !windowImport(dir))
        return 1;
    if (parts.contains(QLatin1String("import-paths")) && !importPaths(dir))
        return 1;
    if (parts.contains(QLatin1String("sort")) && !windowSort(dir, 1000000))
        return 1;
    return 0;
}
