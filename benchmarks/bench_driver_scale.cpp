// A database of 100,000 drivers: the driver list's refresh against the bare allDrivers()
// read of the same file. The program's CSV import (read, parse, one transaction) of exports of
// 100,000 and 1,000,000 drivers against the sqlite3 shell's ".import" of the same file, and the
// peak memory of importing the larger one, measured in a child process, against its size.
// Prints the ratios of the medians.
#include "core/driverdatabase.h"
#include "drivers/driverlistwidget.h"
#include "fileformats/drivercsv.h"
#include "sampledrivers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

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

// An export of count drivers, imported by the program and by the sqlite3 shell, in turns.
bool timeImports(const QTemporaryDir &dir, const QString &sqlite3, int count, ImportRatio &ratio)
{
    const QString csvPath = dir.filePath(QStringLiteral("drivers%1.csv").arg(count));
    if (writeDriverCsv(csvPath, sampleDrivers(count)) != CsvWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the sample file\n");
        return false;
    }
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
            shell.start(sqlite3, {shellDb, QStringLiteral("-cmd"), shellTableSql(),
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

// Resident memory in kB from /proc/self/status ("VmHWM" the peak); -1 where there is none.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--import-peak") == 0) {
        QCoreApplication app(argc, argv);
        return importPeakChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "sqlite3 is not installed\n");
        return 1;
    }
    std::vector<ImportRatio> imports;
    for (int count : {driverCount, 1000000}) {
        ImportRatio ratio;
        if (!timeImports(dir, sqlite3, count, ratio))
            return 1;
        imports.push_back(ratio);
    }
    const long peakKb = importPeakKb(dir.filePath(QStringLiteral("drivers1000000.csv")), dir);
    const qint64 peakFileBytes = QFile(dir.filePath(QStringLiteral("drivers1000000.csv"))).size();

    // Refresh: one database of 100,000 drivers, the list page shown and idle again.
    const QString dbPath = dir.filePath(QStringLiteral("list.db"));
    DriverDatabase db(dbPath);
    QList<DriverRecord> records = markedDrivers();
    if (!db.open() || !db.insertAll(records, true)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    records.clear();
    std::vector<double> readSeconds, refreshSeconds;
    DriverListWidget page(&db);
    page.resize(1200, 800);
    page.show();
    QApplication::processEvents();
    for (int run = 0; run < runs; ++run) {
        qsizetype read = 0;
        readSeconds.push_back(timed([&] { read = db.allDrivers().size(); }));
        refreshSeconds.push_back(timed([&] {
            page.refresh();
            QApplication::processEvents();
        }));
        if (read != driverCount || page.findChild<QTableWidget *>()->rowCount() != driverCount) {
            std::fprintf(stderr, "the list does not hold every driver\n");
            return 1;
        }
    }

    const double readMs = median(readSeconds) * 1e3, refreshMs = median(refreshSeconds) * 1e3;
    std::printf("%d drivers, medians of %d runs\n", driverCount, runs);
    std::printf("list refresh %.0f ms, allDrivers() read %.0f ms\n", refreshMs, readMs);
    std::printf("list refresh / read = %.2f\n", refreshMs / readMs);
    for (const ImportRatio &r : imports) {
        std::printf("import of %d drivers (%lld bytes): %.0f ms, sqlite3 .import %.0f ms\n", r.drivers,
                    static_cast<long long>(r.fileBytes), r.importMs, r.shellMs);
        std::printf("import / sqlite3 .import at %d = %.2f\n", r.drivers, r.importMs / r.shellMs);
    }
    if (peakKb > 0) {
        std::printf("import of %lld bytes: peak resident memory %.0f MB\n", static_cast<long long>(peakFileBytes),
                    peakKb / 1024.0);
        std::printf("import peak / file bytes = %.2f\n", peakKb * 1024.0 / double(peakFileBytes));
    }
    return 0;
}
