// Import of a 10,000-driver CSV file: the program's import (read, parse, one transaction
// with one prepared INSERT) against the sqlite3 shell's ".import" of the same file into a
// table of the file's 36 columns. Prints the ratio of the medians. Then the peak memory of
// reading that file, whose lines are all kept, above what the process held before, against
// the file's size.
#include "benchhome.h"
#include "core/driverdatabase.h"
#include "fileformats/drivercsv.h"
#include "processmemory.h"
#include "sampledrivers.h"
#include "windowpath.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int driverCount = 10000;

QTemporaryDir *workDir = nullptr;
QString csvPath;
QString sqlite3Path;
std::vector<double> orvaneSeconds, shellSeconds, shellStartSeconds;
int runCounter = 0;

QString freshDbPath()
{
    return workDir->filePath(QStringLiteral("run%1.db").arg(++runCounter));
}

void removeDb(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// A file as the export writes it, with varied realistic values.
bool writeSampleFile()
{
    return writeDriverCsv(csvPath, sampleDrivers(driverCount)) == CsvWriteResult::Ok;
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

bool runShell(const QString &dbPath, bool withImport)
{
    QStringList args{dbPath, QStringLiteral("-cmd"), shellTableSql()};
    args << (withImport ? QStringLiteral(".import --csv --skip 1 %1 drivers").arg(csvPath)
                        : QStringLiteral("SELECT 1"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sqlite3Path, args);
    return p.waitForFinished(120000) && p.exitCode() == 0 && p.readAll().trimmed().size() < 8;
}

void BM_OrvaneImport(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString dbPath = freshDbPath();
        auto *db = new DriverDatabase(dbPath);
        if (!db->open()) {
            state.SkipWithError("cannot open the database");
            delete db;
            break;
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const DriverCsvParseResult parsed = readDriverCsv(csvPath);
        const bool ok =
            parsed.records.size() == driverCount &&
            db->insertEach(
                parsed.records.size(), [&parsed](qsizetype i, DriverRecord &r) { parsed.records.read(i, r); }, true);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (!ok || db->count() != driverCount) {
            state.SkipWithError("import failed");
            delete db;
            break;
        }
        orvaneSeconds.push_back(seconds);
        delete db;
        removeDb(dbPath);
        state.ResumeTiming();
    }
}

void shellRun(benchmark::State &state, bool withImport, std::vector<double> &times)
{
    if (sqlite3Path.isEmpty()) {
        state.SkipWithError("sqlite3 not installed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString dbPath = freshDbPath();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const bool ok = runShell(dbPath, withImport);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        times.push_back(seconds);
        removeDb(dbPath);
        state.ResumeTiming();
    }
}

void BM_Sqlite3ShellImport(benchmark::State &state)
{
    shellRun(state, true, shellSeconds);
}
// The same process without the import: start-up, open and CREATE TABLE only.
void BM_Sqlite3ShellStartOnly(benchmark::State &state)
{
    shellRun(state, false, shellStartSeconds);
}

BENCHMARK(BM_OrvaneImport)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellImport)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellStartOnly)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

// Starts a new peak of resident memory.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The child run of keptLinesReadPeak: a fresh process, so that no memory freed earlier can
// be used again; prints the resident memory before reading the file and the peak after it.
int readPeakChild(const QString &path)
{
    const long before = statusKb("VmRSS:");
    if (!resetPeak())
        return 1;
    const DriverCsvParseResult parsed = readDriverCsv(path);
    const long peak = statusKb("VmHWM:");
    if (parsed.records.size() != driverCount || before < 0 || peak < 0)
        return 1;
    std::printf("%ld %ld\n", before, peak);
    return 0;
}

// Peak memory of reading the sample file, every line kept, above what the process held
// before, in bytes.
double keptLinesReadPeak()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-peak"), csvPath});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
    return kb.size() == 2 ? double(kb[1].toLong() - kb[0].toLong()) * 1024.0 : -1;
}

// The child of windowImport: the main window over an empty database, the file imported
// through "Import CSV" with its dialogs answered; prints the milliseconds from the click to
// the repaint of the list showing every driver, and the longest stall of the window's events.
int windowImportChild(int argc, char **argv, const QString &path)
{
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    double ms = 0, stallMs = 0;
    if (!importThroughWindow(path, driverCount, ms, stallMs))
        return 1;
    std::printf("%.3f %.3f\n", ms, stallMs);
    return 0;
}

// Milliseconds and longest stall of one import through the window, in a child with a data home
// of its own; false when it failed.
bool windowImport(int run, double &ms, double &stallMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), workDir->filePath(QStringLiteral("window%1").arg(run)));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window-import"), csvPath});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 2)
        return false;
    ms = out[0].toDouble();
    stallMs = out[1].toDouble();
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Before any application object, for the children too.
    BenchHome temporaryHome;
    if (argc == 3 && qstrcmp(argv[1], "--read-peak") == 0)
        return readPeakChild(QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--window-import") == 0)
        return windowImportChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    csvPath = dir.filePath(QStringLiteral("drivers10k.csv"));
    sqlite3Path = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!writeSampleFile()) {
        std::fprintf(stderr, "cannot write the sample file\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ours = median(orvaneSeconds), shell = median(shellSeconds), start = median(shellStartSeconds);
    if (ours > 0 && shell > 0) {
        std::printf("\nmedian import of %d drivers (%lld bytes): Orvane %.1f ms, sqlite3 .import %.1f ms "
                    "(of which %.1f ms process start and CREATE TABLE)\n",
                    driverCount, static_cast<long long>(QFile(csvPath).size()), ours * 1e3, shell * 1e3, start * 1e3);
        std::printf("import / sqlite3 .import = %.2f\n", ours / shell);
        if (shell > start)
            std::printf("import / sqlite3 .import without its start = %.2f\n", ours / (shell - start));
    }
    std::vector<double> windowMs, windowStallMs;
    for (int run = 0; run < 5; ++run) {
        double ms = 0, stallMs = 0;
        if (!windowImport(run, ms, stallMs)) {
            std::fprintf(stderr, "the import through the window failed\n");
            return 1;
        }
        windowMs.push_back(ms);
        windowStallMs.push_back(stallMs);
    }
    if (shell > 0) {
        std::printf("\nmedian import of %d drivers through the window, dialogs answered, to the list shown: "
                    "%.1f ms (longest stall %.1f ms)\n",
                    driverCount, median(windowMs), median(windowStallMs));
        std::printf("window import / sqlite3 .import = %.2f\n", median(windowMs) / (shell * 1e3));
        std::printf("window import stall / sqlite3 .import = %.2f\n", median(windowStallMs) / (shell * 1e3));
    }
    const qint64 fileBytes = QFile(csvPath).size();
    const double peak = keptLinesReadPeak();
    if (peak >= 0) {
        std::printf("\nreading %lld bytes, every line kept: peak %.1f MB above the memory before\n",
                    static_cast<long long>(fileBytes), peak / 1e6);
        std::printf("read peak memory / file bytes = %.2f\n", peak / double(fileBytes));
    }
    return 0;
}
