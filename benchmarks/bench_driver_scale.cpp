// A database of 100,000 drivers: the driver list's refresh against the bare allDrivers()
// read of the same file, and the program's CSV import (read, decode, parse, one
// transaction) against the sqlite3 shell's ".import" of the same file. Prints the ratios
// of the medians.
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("drivers100k.csv"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "sqlite3 is not installed\n");
        return 1;
    }
    if (writeDriverCsv(csvPath, markedDrivers()) != CsvWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the sample file\n");
        return 1;
    }

    // Import: the program's steps from the chosen file to the committed rows.
    std::vector<double> importSeconds, shellSeconds;
    for (int run = 0; run < runs; ++run) {
        const QString dbPath = dir.filePath(QStringLiteral("import%1.db").arg(run));
        DriverDatabase db(dbPath);
        if (!db.open()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(db.lastError()));
            return 1;
        }
        bool ok = false;
        importSeconds.push_back(timed([&] {
            QByteArray bytes;
            if (!readDriverCsvFile(csvPath, &bytes).isEmpty())
                return;
            QString text = decodeCsvBytes(bytes);
            bytes.clear();
            DriverCsvParseResult parsed = parseDriverCsv(text);
            text.clear();
            ok = parsed.records.size() == driverCount && db.insertAll(parsed.records, true);
        }));
        if (!ok || db.count() != driverCount) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
        db.close();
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
            return 1;
        }
        removeDb(shellDb);
    }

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

    const double importMs = median(importSeconds) * 1e3, shellMs = median(shellSeconds) * 1e3;
    const double readMs = median(readSeconds) * 1e3, refreshMs = median(refreshSeconds) * 1e3;
    std::printf("%d drivers, CSV file of %lld bytes, medians of %d runs\n", driverCount,
                static_cast<long long>(QFile(csvPath).size()), runs);
    std::printf("list refresh %.0f ms, allDrivers() read %.0f ms\n", refreshMs, readMs);
    std::printf("import %.0f ms, sqlite3 .import %.0f ms\n", importMs, shellMs);
    std::printf("list refresh / read = %.2f\n", refreshMs / readMs);
    std::printf("import / sqlite3 .import = %.2f\n", importMs / shellMs);
    return 0;
}
