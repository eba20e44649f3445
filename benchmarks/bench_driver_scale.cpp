// A database of 100,000 drivers: the driver list's refresh against the bare allDrivers()
// read of the same file, and the program's CSV import (read, decode, parse, one
// transaction) against the sqlite3 shell's ".import" of the same file. Prints the ratios
// of the medians.
#include "core/driverdatabase.h"
#include "drivers/driverlistwidget.h"
#include "fileformats/drivercsv.h"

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

QList<DriverRecord> sampleDrivers()
{
    QList<DriverRecord> records;
    records.reserve(driverCount);
    for (int i = 0; i < driverCount; ++i) {
        DriverRecord r;
        r.id = i + 1;
        r.make = QStringLiteral("Maker %1").arg(i % 97);
        r.model = QStringLiteral("W%1-\"%2\"").arg(i).arg(i % 13);
        r.date_measured = QDate(2020, 1, 1).addDays(i % 1500);
        r.measured_by = QStringLiteral("Tester, %1").arg(i % 7);
        r.notes = QStringLiteral("Measured on the bench, cone %1 g, note %2").arg(10 + i % 40).arg(i);
        const double k = 1.0 + (i % 1000) / 1000.0;
        r.Re = 5.6 * k;
        r.fs = 28.36 * k;
        r.Zmax = 48.2 * k;
        r.f1 = 20.1 * k;
        r.f2 = 40.2 * k;
        r.delta_m = 0.0105 * k;
        r.fo = 22.3 * k;
        r.Dd = 0.132 * k;
        r.Zmin = 6.1 * k;
        r.f3 = 1234.56 * k;
        r.Z12 = 16.43 * k;
        r.R0 = 8.607 * k;
        r.Qms = 4.5 * k;
        r.Qes = 0.41 * k;
        r.Qts = 0.376 * k;
        r.mms = 0.0251 * k;
        r.Rms = 0.9941 * k;
        r.BL = 7.62 * k;
        r.Cms = 0.00081 * k;
        r.Sd = 0.0133 * k;
        r.Vas = 0.0456 * k;
        r.Le = 0.00045 * k;
        r.Znom = 8;
        r.fLe = 1000;
        r.KLe = 0.0123 * k;
        r.Xmax = 6.5 * k;
        r.Xlim = 12 * k;
        r.Pe = 80;
        r.Hg = 6;
        r.Vd = 86.45 * k;
        r.field_origins = i % 3 == 0 ? 1534 : 0;
        r.user_entered_fields = i % 5 == 0 ? 1 : 0;
        records.append(r);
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
    if (writeDriverCsv(csvPath, sampleDrivers()) != CsvWriteResult::Ok) {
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
    QList<DriverRecord> records = sampleDrivers();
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
