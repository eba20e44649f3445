/*
 * Tests DriverDatabase against files it made itself and against files that were changed, damaged,
 * half-written or left with odd side files. Most tests build a file through a separate SQLite
 * connection (runOnFile) and take a snapshot of it and its side files. They then check that open()
 * either succeeds with the expected rows, or refuses with an exact message and a check key from
 * refusedBy while not one byte changes. Cases that could block, must hold a lock in another
 * process or must run as another user run in a child of this same executable: startChild passes
 * the file in ORVANE_DB_FILE, a DriverDatabaseChild slot runs, and the parent reads its JSON
 * report. FileSizeLimit makes writes fail as on a full disk, and the /proc/self/io counters bound
 * how much an open reads or writes. Later groups cover saves, searches, bulk inserts and the
 * shared DriverCache, whose background read of a large table must end, start again or be dropped
 * as the database changes or closes.
 */
#include "core/drivercolumns.h"
#include "core/driverdatabase.h"
#include "core/driverreader.h"
#include "core/filechecks.h"
#include "otheruser.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every helper that opens its own connection uses this one name and removes it before returning.
// So at most one such connection exists at a time, and its name never meets the connection name
// the program registers, which createsCurrentSchema checks.
const QString fixtureConnection = QStringLiteral("fixture");

// Runs statements on a file through a connection of its own, closed again afterwards.
bool runOnFile(const QString &file, const QStringList &statements, QString *error = nullptr)
{
    // With an empty statement list the result is only whether the file opened. The first failed
    // statement stops the rest, and its text goes to error when a pointer is given.
    bool ok = true;
    {
        // The database and query handles live in this inner scope because
        // QSqlDatabase::removeDatabase leaves a connection registered, with a warning, while any
        // handle to it still exists. They must be destroyed before the removal below.
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        f.setDatabaseName(file);
        ok = f.open();
        QSqlQuery q(f);
        for (const QString &s : statements) {
            if (!ok)
                break;
            // Statements run one after another on the same query object, and there is no
            // transaction around them, so each one that succeeds is committed before the next
            // runs.
            ok = q.exec(s);
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    // Removing the connection closes the file, so the DriverDatabase opened afterwards is the only
    // connection this process holds on it.
    QSqlDatabase::removeDatabase(fixtureConnection);
    return ok;
}

// All rows of a query, each as a list of its values.
QList<QVariantList> queryFile(const QString &file, const QString &sql)
{
    // A file that does not open, or SQL that fails, gives an empty list, the same answer as a
    // query with no rows. Callers compare against expected rows, so such a failure still shows as
    // a mismatch.
    QList<QVariantList> rows;
    {
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        f.setDatabaseName(file);
        if (f.open()) {
            QSqlQuery q(f);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantList row;
                    // Values are taken in the select's column order, so "SELECT a, b" gives {a, b}
                    // for each row; each integer comes back as a 64-bit value, which is why
                    // expected rows use qlonglong where the comparison needs it.
                    for (int i = 0; i < q.record().count(); ++i)
                        row.append(q.value(i));
                    rows.append(row);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(fixtureConnection);
    return rows;
}

// "name type notnull default pk" per column, as SQLite reports the table.
QStringList tableShape(const QString &file)
{
    QStringList shape;
    for (const QVariantList &c : queryFile(file, QStringLiteral("PRAGMA table_info(drivers)"))) {
        // A column without a default gets the word NULL, so that every line has exactly five
        // words; for example the id column reads "id INTEGER 0 NULL 1".
        const QString dflt = c.at(4).isNull() ? QStringLiteral("NULL") : c.at(4).toString();
        shape << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c.at(1).toString(), c.at(2).toString(), c.at(3).toString(), dflt, c.at(5).toString());
    }
    return shape;
}

// The table a fresh open creates, in column order, as tableShape spells it: 45 columns. Defaults
// keep the text SQLite stores, so the REAL defaults written as 1.0 and 50.0 read "1.0" and "50.0",
// while the zero defaults read "0".
const QStringList currentShape = {
    "id INTEGER 0 NULL 1",
    "make TEXT 1 NULL 0",
    "model TEXT 1 NULL 0",
    "date_measured TEXT 0 NULL 0",
    "v_meas REAL 0 1.0 0",
    "r_series REAL 0 50.0 0",
    "voltage_mode INTEGER 0 0 0",
    "measured_by TEXT 0 NULL 0",
    "notes TEXT 0 NULL 0",
    "Re REAL 0 NULL 0",
    "fs REAL 0 NULL 0",
    "Zmax REAL 0 NULL 0",
    "f1 REAL 0 NULL 0",
    "f2 REAL 0 NULL 0",
    "delta_m REAL 0 NULL 0",
    "fo REAL 0 NULL 0",
    "Dd REAL 0 NULL 0",
    "Zmin REAL 0 NULL 0",
    "f3 REAL 0 NULL 0",
    "Z12 REAL 0 NULL 0",
    "fs_verify REAL 0 NULL 0",
    "R0 REAL 0 NULL 0",
    "Qms REAL 0 NULL 0",
    "Qes REAL 0 NULL 0",
    "Qts REAL 0 NULL 0",
    "mms REAL 0 NULL 0",
    "Rms REAL 0 NULL 0",
    "BL REAL 0 NULL 0",
    "Cms REAL 0 NULL 0",
    "Sd REAL 0 NULL 0",
    "Vas REAL 0 NULL 0",
    "Le REAL 0 NULL 0",
    "Znom REAL 0 0 0",
    "fLe REAL 0 0 0",
    "KLe REAL 0 0 0",
    "Xmax REAL 0 0 0",
    "Xlim REAL 0 0 0",
    "Pe REAL 0 0 0",
    "Hg REAL 0 0 0",
    "Vd REAL 0 0 0",
    "is_dvc INTEGER 0 0 0",
    "dvc_wiring INTEGER 0 0 0",
    "field_origins INTEGER 0 0 0",
    "user_entered_fields INTEGER 0 0 0",
    "spl REAL 0 0 0",
};

// The table as the first released version wrote it: the 29 columns before the migrations.
const QString olderTableSql =
    QStringLiteral("CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, make TEXT NOT NULL, "
                   "model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, notes TEXT, "
                   "Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, "
                   "Zmin REAL, f3 REAL, Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, "
                   "mms REAL, Rms REAL, BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL)");

// The 16 columns a migration appends after the 29 older ones, in the order they are added, so 29 +
// 16 = 45. migratesOlderFile compares shape.mid(29) with all of these; migratesOnlyMissingColumns
// compares shape.mid(31) with the last 14, since v_meas and r_series already exist there.
const QStringList migratedShape = {
    "v_meas REAL 0 1.0 0",
    "r_series REAL 0 50.0 0",
    "voltage_mode INTEGER 0 0 0",
    "Znom REAL 0 0 0",
    "fLe REAL 0 0 0",
    "KLe REAL 0 0 0",
    "Xmax REAL 0 0 0",
    "Xlim REAL 0 0 0",
    "Pe REAL 0 0 0",
    "Hg REAL 0 0 0",
    "Vd REAL 0 0 0",
    "is_dvc INTEGER 0 0 0",
    "dvc_wiring INTEGER 0 0 0",
    "field_origins INTEGER 0 0 0",
    "user_entered_fields INTEGER 0 0 0",
    "spl REAL 0 0 0",
};

// A record with a distinct value in every member.
DriverRecord fullRecord()
{
    // Each value is chosen to break a careless round trip: a make with a %1 placeholder and double
    // quotes, a model with a non-Latin-1 character, a single quote in measured_by, and notes with
    // a newline and SQL text. A value put into a statement or a format string would not come back
    // unchanged.
    DriverRecord r;
    r.make = QStringLiteral("Acme %1 \"Audio\"");
    r.model = QStringLiteral(u"W10 \u03A9-Line");
    r.date_measured = QDate(2024, 3, 17);
    r.measured_by = QStringLiteral("O'Neil");
    r.notes = QStringLiteral("line one\nline two; DROP TABLE drivers; --");
    r.v_meas = 2.5;
    r.r_series = 100.0;
    r.voltage_mode = 1;
    // Each REAL member gets its own value: 1.25, then 1.25 * 1.5 + 0.1 = 1.975, then 3.0625, and
    // so on. A column read into the wrong member then fails compareRecords. The list holds 32
    // members.
    double v = 1.25;
    for (double *m :
         {&r.Re,        &r.fs,   &r.Zmax, &r.f1,  &r.f2,   &r.delta_m, &r.fo,  &r.Dd, &r.Zmin, &r.f3, &r.Z12,
          &r.fs_verify, &r.R0,   &r.Qms,  &r.Qes, &r.Qts,  &r.mms,     &r.Rms, &r.BL, &r.Cms,  &r.Sd, &r.Vas,
          &r.Le,        &r.Znom, &r.fLe,  &r.KLe, &r.Xmax, &r.Xlim,    &r.Pe,  &r.Hg, &r.Vd,   &r.spl}) {
        *m = v;
        v = v * 1.5 + 0.1;
    }
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // 2^40 + 1534 = 1099511629310. The bit above 32 means that only a 64-bit column and member
    // keep this mask whole.
    r.field_origins = (qint64(1) << 40) | 1534;
    // The sign bit, bit 62 and bit 0 make -2^63 + 2^62 + 1 = -4611686018427387903. That is a
    // negative value with more significant bits than a double holds exactly, so it comes back
    // unchanged only through a 64-bit integer.
    r.user_entered_fields = std::numeric_limits<qint64>::min() | (qint64(1) << 62) | 1;
    return r;
}

// A minimal record: make, model, an optional date and fs = 30. The default date is null, which is
// stored as NULL (see nullDateAndStringsStoreNull) and sorts last in allDriversOrder.
DriverRecord named(const QString &make, const QString &model, const QDate &date = QDate())
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = date;
    r.fs = 30.0;
    return r;
}

// Enough drivers for a table of some 6 MiB (each about 1 KiB of notes), past the size from
// which the shared drivers are read in the background; dates and makes out of insertion
// order, so the listing's order shows.
constexpr int largeCount = 6000;
// Makes cycle through i * 31 % 97, and dates through i * 7919 % 1000 days after 2020-01-01, so
// neither follows insertion order. Row 1 gets "Make 31" and 2020-01-01 + 919 days; row 2 gets
// "Make 62" and + 838 days.
QList<DriverRecord> largeTable()
{
    QList<DriverRecord> list;
    for (int i = 0; i < largeCount; ++i) {
        DriverRecord r = named(QStringLiteral("Make %1").arg(i * 31 % 97), QStringLiteral("M%1").arg(i),
                               QDate(2020, 1, 1).addDays(i * 7919 % 1000));
        // The 1000-character note is what makes each row about 1 KiB, so 6000 rows come to some 6
        // MiB.
        r.notes = QString(1000, QLatin1Char('n'));
        list.append(r);
    }
    return list;
}

// The file with the large table in it, open; the stored drivers (with their ids) in stored.
// Null when a step failed.
std::unique_ptr<DriverDatabase> openWithLargeTable(const QString &file, QList<DriverRecord> *stored = nullptr)
{
    // insertAll writes the new ids back into records, so stored receives them only after the
    // insert. On failure the function returns null and leaves stored as it was.
    auto db = std::make_unique<DriverDatabase>(file);
    QList<DriverRecord> records = largeTable();
    // false means append: the file is new, so the ids run from 1 to largeCount.
    if (!db->open() || !db->insertAll(records, false))
        return nullptr;
    if (stored)
        *stored = records;
    return db;
}

// A failing QCOMPARE returns from this helper only, not from the calling test, but QTest has then
// marked the test failed. Doubles are compared with QCOMPARE's fuzzy float comparison.
void compareRecords(const DriverRecord &a, const DriverRecord &b)
{
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.make, b.make);
    QCOMPARE(a.model, b.model);
    QCOMPARE(a.date_measured, b.date_measured);
    QCOMPARE(a.measured_by, b.measured_by);
    QCOMPARE(a.notes, b.notes);
    QCOMPARE(a.v_meas, b.v_meas);
    QCOMPARE(a.r_series, b.r_series);
    QCOMPARE(a.voltage_mode, b.voltage_mode);
    QCOMPARE(a.Re, b.Re);
    QCOMPARE(a.fs, b.fs);
    QCOMPARE(a.Zmax, b.Zmax);
    QCOMPARE(a.f1, b.f1);
    QCOMPARE(a.f2, b.f2);
    QCOMPARE(a.delta_m, b.delta_m);
    QCOMPARE(a.fo, b.fo);
    QCOMPARE(a.Dd, b.Dd);
    QCOMPARE(a.Zmin, b.Zmin);
    QCOMPARE(a.f3, b.f3);
    QCOMPARE(a.Z12, b.Z12);
    QCOMPARE(a.fs_verify, b.fs_verify);
    QCOMPARE(a.R0, b.R0);
    QCOMPARE(a.Qms, b.Qms);
    QCOMPARE(a.Qes, b.Qes);
    QCOMPARE(a.Qts, b.Qts);
    QCOMPARE(a.mms, b.mms);
    QCOMPARE(a.Rms, b.Rms);
    QCOMPARE(a.BL, b.BL);
    QCOMPARE(a.Cms, b.Cms);
    QCOMPARE(a.Sd, b.Sd);
    QCOMPARE(a.Vas, b.Vas);
    QCOMPARE(a.Le, b.Le);
    QCOMPARE(a.Znom, b.Znom);
    QCOMPARE(a.fLe, b.fLe);
    QCOMPARE(a.KLe, b.KLe);
    QCOMPARE(a.Xmax, b.Xmax);
    QCOMPARE(a.Xlim, b.Xlim);
    QCOMPARE(a.Pe, b.Pe);
    QCOMPARE(a.Hg, b.Hg);
    QCOMPARE(a.Vd, b.Vd);
    QCOMPARE(a.spl, b.spl);
    QCOMPARE(a.is_dvc, b.is_dvc);
    QCOMPARE(a.dvc_wiring, b.dvc_wiring);
    QCOMPARE(a.field_origins, b.field_origins);
    QCOMPARE(a.user_entered_fields, b.user_entered_fields);
}

QList<int> idsOf(const QList<DriverRecord> &records)
{
    QList<int> ids;
    for (const DriverRecord &r : records)
        ids << r.id;
    return ids;
}

// A file that does not exist or cannot be read gives an empty array, so a before-and-after
// comparison also holds for a file that is absent both times.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file and whatever lies beside it (-wal, -shm, .lock), name to bytes.
QMap<QString, QByteArray> filesBeside(const QString &file)
{
    QMap<QString, QByteArray> files;
    const QFileInfo info(file);
    // The name filter takes every regular file in the folder whose name starts with the database's
    // name: the file itself, -wal, -shm, -journal and .lock. The map sorts by name, so two
    // snapshots compare as a whole, and any side file made, removed or changed makes them differ.
    for (const QFileInfo &f : QDir(info.path()).entryInfoList({info.fileName() + QLatin1Char('*')}, QDir::Files))
        files.insert(f.fileName(), readAll(f.filePath()));
    return files;
}

// A drivers file as a killed instance leaves it: rows and schema changes still in the -wal
// file, with its -shm, copied while the writing connection was open. The statements run
// after the program created the table in file.
void leaveAsKilled(const QString &file, const QStringList &statements)
{
    // The WAL state is built on a scratch file, then copied under the target name, so the target
    // never had a live connection of its own.
    const QString scratch = file + QStringLiteral(".scratch");
    {
        // The program's own open creates the current table, and its save and its close at the end
        // of this scope leave "Checkpointed" in the scratch file itself.
        DriverDatabase db(scratch);
        QVERIFY(db.open());
        DriverRecord r = named(QStringLiteral("Checkpointed"), QStringLiteral("One"));
        QVERIFY(db.save(r));
    }
    {
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        f.setDatabaseName(scratch);
        QVERIFY(f.open());
        QSqlQuery q(f);
        // With automatic checkpoints off, every following statement stays in the -wal file instead
        // of being merged into the main file.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        // The copies are taken while f is still open, so the -wal and -shm still exist and hold
        // the statements unmerged. Under the target name they look as a crashed writer leaves
        // them. An empty suffix copies the main file.
        for (const char *suffix : {"", "-wal", "-shm"}) {
            QVERIFY2(QFile::copy(scratch + QLatin1String(suffix), file + QLatin1String(suffix)), suffix);
        }
    }
    // Only after the copies is the scratch connection removed; its close may merge and delete the
    // scratch side files, which no longer matters.
    QSqlDatabase::removeDatabase(fixtureConnection);
    QVERIFY(QFile::remove(scratch));
    // A non-empty -wal shows the statements really are in the log rather than in the main file.
    QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
}

// A drivers file in rollback-journal mode as a writer killed inside a transaction leaves it:
// the file holds the transaction's changes, its -journal the pages as they were before, so
// the next connection rolls the changes back. setup runs first and is committed.
void leaveWithHotJournal(const QString &file, const QStringList &setup, const QStringList &transaction)
{
    // The real journal path, and a place to keep a copy of it while the transaction commits.
    const QString journal = file + QStringLiteral("-journal");
    const QString kept = file + QStringLiteral(".kept-journal");
    {
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        f.setDatabaseName(file);
        QVERIFY(f.open());
        QSqlQuery q(f);
        // Without syncs the journal's header counts every page written to it.
        for (const QString &statement : QStringList{"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=OFF"} + setup)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        QVERIFY(f.transaction());
        for (const QString &statement : transaction)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        // Copied while the transaction is open, the journal holds the pages as they were before
        // it. The commit then deletes the real journal, and renaming the copy back makes the
        // committed file look as if its writer died before committing.
        QVERIFY(QFile::copy(journal, kept));
        QVERIFY(f.commit());
    }
    QSqlDatabase::removeDatabase(fixtureConnection);
    // The commit must have removed the journal; otherwise the rename below would not be putting
    // back the only journal.
    QVERIFY(!QFileInfo::exists(journal));
    QVERIFY(QFile::rename(kept, journal));
    QVERIFY(QFileInfo(journal).size() > 0);
}

// Runs a child case of this program (DriverDatabaseChild) on the database file: "useDatabase"
// opens the database, tries it, reports and closes it; "holdDatabase" opens it, reports and
// keeps it open until its input closes. With otherUser the child runs as a user whom file
// permissions bind.
struct ChildRun {
    // The child's JSON report; empty when the child did not finish within the wait or printed no
    // valid JSON.
    QJsonObject report;
    // Stays -1 when the child did not finish in time, so a hung child fails the exit-code checks.
    int exitCode = -1;
};

void startChild(QProcess &child, const QString &childCase, const QString &file, OtherUserChild *otherUser = nullptr)
{
    // The child inherits this process's environment; only the file's path is added, under the name
    // the child slots read.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_DB_FILE"), file);
    if (otherUser)
        otherUser->startCase(child, childCase, env);
    else
        startChildCase(child, childCase, env);
}

// Runs the "useDatabase" case and waits up to 60 seconds. A child stuck opening a pipe fails the
// wait and yields an empty run rather than blocking this process; QProcess kills the child when it
// goes out of scope.
ChildRun probe(const QString &file, OtherUserChild *otherUser = nullptr, const QString &workingDirectory = {})
{
    QProcess child;
    // A working directory is given only where relative names in a file must resolve somewhere
    // known, as in journalNamingASuperJournal.
    if (!workingDirectory.isEmpty())
        child.setWorkingDirectory(workingDirectory);
    startChild(child, QStringLiteral("useDatabase"), file, otherUser);
    ChildRun run;
    if (!child.waitForFinished(60000))
        return run;
    run.exitCode = child.exitCode();
    // Standard output carries only the report. On a non-zero exit the child's stderr is printed as
    // a warning, so the reason shows in the test log.
    run.report = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    if (run.exitCode != 0)
        qWarning("%s", child.readAllStandardError().constData());
    return run;
}

// While it lives, no file of this process grows past limit bytes: a write past it fails with
// "File too large", as one on a full disk fails with its own reason.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 limit)
    {
#ifdef Q_OS_UNIX
        // SIGXFSZ would end the process when a write crosses the limit; ignoring it makes the
        // write fail with EFBIG instead, which the program then reports.
        previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit lower = previous;
        // Only the soft limit is lowered, and the hard limit stays, so the destructor can raise
        // the soft limit back again.
        lower.rlim_cur = rlim_t(limit);
        // Stays false on systems without resource limits or when setrlimit refuses, so tests check
        // isSet before relying on a write failing.
        set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
#else
        Q_UNUSED(limit);
#endif
    }
    // Puts back the earlier limit and signal disposition, so later tests and the rest of the run
    // write files of any size.
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
#endif
    }
    // A copy would restore the same limit and handler twice, once from each destructor, so copying
    // is not allowed.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const
    {
        return set;
    }

private:
#ifdef Q_OS_UNIX
    // The limit in force before this object, written back by the destructor.
    struct rlimit previous {};
    // The SIGXFSZ disposition before this object, written back by the destructor.
    void (*previousSignal)(int) = SIG_DFL;
#endif
    bool set = false;
};

QString systemReason(int error)
{
    // The same text strerror gives for the errno value, so expected messages match what the
    // program builds from errno; for EFBIG that is the system's "File too large" text.
    return QString::fromLocal8Bit(std::strerror(error));
}

// The bytes this process has read ("rchar") or written ("wchar") so far; -1 where the system
// does not say.
qint64 bytesSoFar(const char *which)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(which) + ':';
    for (const QByteArray &line : io.readAll().split('\n')) {
        // The key includes the colon, so "rchar" cannot match a longer name that merely starts
        // with it.
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().toLongLong();
    }
    return -1;
}
// Bytes read so far by this process, or -1 where /proc/self/io cannot be read; callers then skip
// the bound.
qint64 bytesReadSoFar()
{
    return bytesSoFar("rchar");
}
// Bytes written so far by this process, or -1 where /proc/self/io cannot be read.
qint64 bytesWrittenSoFar()
{
    return bytesSoFar("wchar");
}

// A file grown to size without writing its bytes (a hole that reads as zeros).
bool growTo(const QString &file, qint64 size)
{
    QFile f(file);
    // Resizing past the end extends the file with bytes that read as zeros and are not written, so
    // a 2 GiB file costs no write of 2 GiB.
    return f.open(QIODevice::ReadWrite) && f.resize(size);
}

bool changeByte(const QString &file, qint64 at, char value)
{
    QFile f(file);
    // Overwrites one byte in place without changing the size; false if the file cannot be opened,
    // the seek fails or the byte is not written.
    return f.open(QIODevice::ReadWrite) && f.seek(at) && f.write(&value, 1) == 1;
}

#ifdef Q_OS_UNIX
// A database holding one driver, "Kept Row", reached by a second name (a hard link).
bool savedUnderTwoNames(const QString &file, const QString &hard)
{
    {
        // The program writes the file and closes it at the end of this scope, so the link below is
        // made to a finished file with no connection open on it.
        DriverDatabase db(file);
        DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
        if (!db.open() || !db.save(r))
            return false;
    }
    // link() gives the same file a second directory entry; both names then refer to one file,
    // unlike a symbolic link.
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()) == 0;
}
#endif

// The record SQLite appends to a rollback journal whose transaction spans several files: the
// lock-byte page number (for pages of 4096 bytes), the super-journal's name, its length and
// checksum, and the journal magic.
QByteArray superJournalRecord(const QByteArray &name)
{
    // Each number is appended as 4 big-endian bytes, in the order the comment above lists.
    QByteArray record;
    const auto append32 = [&record](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        record.append(b, 4);
    };
    // 0x40000000 / 4096 + 1 = 262144 + 1 = 262145, the page number for pages of 4096 bytes.
    append32(0x40000000u / 4096 + 1);
    record.append(name);
    append32(quint32(name.size()));
    // The checksum is the plain sum of the name's bytes: for "ab" it is 97 + 98 = 195.
    quint32 sum = 0;
    for (char c : name)
        sum += quint32(c);
    append32(sum);
    record.append("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return record;
}

// The entries of a folder, with the check's folders among them.
QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries are listed too, so a leftover whose name starts with a dot, or a
    // pipe, shows up as a change.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The check that refused the database's last open, by its key in the table of checks.
QString refusedBy(const DriverDatabase &db)
{
    // fileCheckKey turns the refusing check into the key the tests expect, such as "inUse" or
    // "pages"; after an open that every check passed the key is "none" (see
    // fileSizeLimitAtTheStart).
    return QString::fromLatin1(fileCheckKey(db.refusedBy()));
}

// What a child found when it opened the database.
QJsonObject openReport(DriverDatabase &db)
{
    QJsonObject report;
    // open() runs first, and the other fields describe its outcome: the error text, the refusing
    // check and whether it opened read-only.
    report[QStringLiteral("open")] = db.open();
    report[QStringLiteral("error")] = db.lastError();
    report[QStringLiteral("refusedBy")] = refusedBy(db);
    report[QStringLiteral("readOnly")] = db.isReadOnly();
    return report;
}
} // namespace

// Qt Test runs these slots in declaration order, each _data slot feeding the slot of the same
// name. The groups cover opening and checking files, locks and side files, single-row writes and
// reads, bulk inserts, and the shared driver cache.
class TestDriverDatabase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void defaultPath();
    void createsCurrentSchema();
    void currentFileReopensWithoutError();
    void migratesOlderFile();
    void migratesOnlyMissingColumns();
    void failedMigrationFailsOpen();
    void extraUnknownColumns();
    void tableMissingOtherColumns();
    void damagedPages_data();
    void damagedPages();
    void idsOutsideInt_data();
    void idsOutsideInt();
    void idsAtTheEndOfInt();
    void fileThatIsNotSqlite();
    void badLocation_data();
    void badLocation();
    void plantedObjects_data();
    void plantedObjects();
    void idThatIsNotTheRowId_data();
    void idThatIsNotTheRowId();
    void killedInstanceLog_data();
    void killedInstanceLog();
    void nonFiniteValuesReadAsZero_data();
    void nonFiniteValuesReadAsZero();

    // Locks, links, journals, logs and permissions: several of these run a child process so that a
    // lock held elsewhere, a blocking pipe or another user's rights stay out of this process.
    void secondInstance();
    void brokenLockTakenOver_data();
    void brokenLockTakenOver();
    void lockOfTheRealFile();
    void hardLinkMeetsTheLock();
    void sideFilesThatAreNotFiles_data();
    void sideFilesThatAreNotFiles();
    void hotJournal_data();
    void hotJournal();
    void journalNamingASuperJournal_data();
    void journalNamingASuperJournal();
    void sideFilesSQLiteDiscards_data();
    void sideFilesSQLiteDiscards();
    void failedCopyGivesTheReason();
    void sparseDatabaseCopiedByItsPages_data();
    void sparseDatabaseCopiedByItsPages();
    void journalWithAWrongHeader_data();
    void journalWithAWrongHeader();
    void fileSizeLimitAtTheStart();
    void lockFileNotCreated_data();
    void lockFileNotCreated();
    void writesReachTheFileItself_data();
    void writesReachTheFileItself();
    void killedInstanceByAnotherName();
    void driversTableThatActsByItself_data();
    void driversTableThatActsByItself();
    void textsLongerThanTheProgramWrites_data();
    void textsLongerThanTheProgramWrites();
    void textsSQLiteCountsApart_data();
    void textsSQLiteCountsApart();
    void longTextsAreNotWritten();
    void changesAReadOnlyOpenCannotTake_data();
    void changesAReadOnlyOpenCannotTake();
    void sideFilesOfAnotherUser();
    void readOnlyFile_data();
    void readOnlyFile();
    void failedReadsReported();

    // Reads and writes of single drivers on a file the program made.
    void roundTripEveryColumn();
    void nullDateAndStringsStoreNull();
    void insertThenUpdate();
    void updateOfMissingIdFails();
    void removeAndUnknownIds();
    void removeAllRestartsIds();
    void writesThatChangeNoRow();
    void allDriversOrder();
    void search_data();
    void search();
    void closedDatabase();

    // Bulk inserts: appends, replacements, rollbacks and a commit that runs while this thread's
    // events run.
    void insertAllAppends();
    void insertAllReplaces();
    void insertAllRollsBack_data();
    void insertAllRollsBack();
    void commitBesideTheEvents_data();
    void commitBesideTheEvents();

    // What is read back from the stored values, and the shared driver cache with its background
    // read.
    void storedValuesOutsideTheirRange_data();
    void storedValuesOutsideTheirRange();
    void cacheReadsOnlyAfterAChange();
    void cacheHoldsNotesApart();
    void closeWithAReadInFlight_data();
    void closeWithAReadInFlight();
    void largeTableReadInTheBackground();
    void changeDuringTheBackgroundRead_data();
    void changeDuringTheBackgroundRead();
    void driversWaitForTheBackgroundRead();
    void closeDuringTheBackgroundRead_data();
    void closeDuringTheBackgroundRead();
    void readOnlyFileReadInTheBackground();

private:
    // One folder for the whole run. newFile hands out db1.sqlite, db2.sqlite and so on, so tests
    // that share the folder never reuse a file.
    QTemporaryDir tmp;
    int fileNo = 0;
    QString newFile() { return tmp.filePath(QStringLiteral("db%1.sqlite").arg(++fileNo)); }
};

void TestDriverDatabase::initTestCase()
{
    // Test mode points AppDataLocation at a test folder, so defaultPath never touches the user's
    // real data file.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(tmp.isValid());
}

void TestDriverDatabase::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is removed first, so the isDir check right after construction, before any open,
    // shows that the constructor with no path creates it.
    QDir(dir).removeRecursively();
    DriverDatabase db;
    QCOMPARE(db.path(), dir + QStringLiteral("/orvane_drivers.db"));
    QVERIFY(QFileInfo(dir).isDir());
    QVERIFY(db.open());
    QVERIFY(QFileInfo::exists(db.path()));
    db.close();
    // The folder is removed again so later tests start without a default database.
    QDir(dir).removeRecursively();
}

void TestDriverDatabase::createsCurrentSchema()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QCOMPARE(db.path(), file);
    QVERIFY(!db.isOpen());
    QVERIFY(db.open());
    QVERIFY(db.isOpen());
    QVERIFY(db.lastError().isEmpty());
    // The program's connection is registered under this name only while the database is open; the
    // check after close shows that close removes it.
    QVERIFY(QSqlDatabase::connectionNames().contains(QStringLiteral("orvane_conn")));
    QCOMPARE(tableShape(file), currentShape);
    QCOMPARE(db.count(), 0);
    db.close();
    QVERIFY(!db.isOpen());
    QVERIFY(!QSqlDatabase::connectionNames().contains(QStringLiteral("orvane_conn")));
}

void TestDriverDatabase::currentFileReopensWithoutError()
{
    const QString file = newFile();
    DriverRecord r = fullRecord();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        QVERIFY(db.save(r));
    }
    DriverDatabase db(file);
    QVERIFY(db.open());
    // Reopening a file already in the current shape must not report a migration error or change
    // the table.
    QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
    QCOMPARE(tableShape(file), currentShape);
    QCOMPARE(db.count(), 1);
    compareRecords(db.getDriver(r.id), r);
}

void TestDriverDatabase::migratesOlderFile()
{
    const QString file = newFile();
    QString error;
    // The file is built in the older 29-column layout with one row, as a user's data file from
    // before the migrations would look.
    QVERIFY2(
        runOnFile(file,
                  {olderTableSql, QStringLiteral("INSERT INTO drivers (make, model, date_measured, Re, fs, Qts, Vas) "
                                                 "VALUES ('Old', 'One', '2019-05-04', 5.5, 40, 0.4, 0.05)")},
                  &error),
        qPrintable(error));

    DriverDatabase db(file);
    QVERIFY(db.open());
    QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
    const QStringList shape = tableShape(file);
    // 29 old columns plus the 16 added ones.
    QCOMPARE(shape.size(), 45);
    QCOMPARE(shape.mid(29), migratedShape);

    const DriverRecord old = db.getDriver(1);
    QCOMPARE(old.id, 1);
    QCOMPARE(old.make, QStringLiteral("Old"));
    QCOMPARE(old.date_measured, QDate(2019, 5, 4));
    QCOMPARE(old.Re, 5.5);
    QCOMPARE(old.Qts, 0.4);
    // The old row takes each added column's declared default: v_meas 1.0, r_series 50.0, and 0 for
    // the rest.
    QCOMPARE(old.v_meas, 1.0);
    QCOMPARE(old.r_series, 50.0);
    QCOMPARE(old.voltage_mode, 0);
    QCOMPARE(old.Znom, 0.0);
    QCOMPARE(old.spl, 0.0);
    QCOMPARE(old.is_dvc, false);
    QCOMPARE(old.field_origins, qint64(0));
    QVERIFY(old.isValid() && old.hasEnclosureParams());

    // Columns are read by name, so a full record survives the migrated column order.
    DriverRecord r = fullRecord();
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    // The older row holds id 1, so the next save gets id 2.
    QCOMPARE(r.id, 2);
    compareRecords(db.getDriver(2), r);
}

void TestDriverDatabase::migratesOnlyMissingColumns()
{
    const QString file = newFile();
    QString error;
    // v_meas and r_series already exist, with the row's own 2.0 and 8.2. The open must add only
    // the other 14 columns, since SQLite rejects ADD COLUMN for a name that exists, and it must
    // keep those values.
    QVERIFY2(runOnFile(file,
                       {olderTableSql, QStringLiteral("ALTER TABLE drivers ADD COLUMN v_meas REAL DEFAULT 1.0"),
                        QStringLiteral("ALTER TABLE drivers ADD COLUMN r_series REAL DEFAULT 50.0"),
                        QStringLiteral("INSERT INTO drivers (make, model, v_meas, r_series) "
                                       "VALUES ('Half', 'Way', 2.0, 8.2)")},
                       &error),
             qPrintable(error));

    DriverDatabase db(file);
    QVERIFY(db.open());
    QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
    const QStringList shape = tableShape(file);
    QCOMPARE(shape.size(), 45);
    // 29 + 2 columns come from the file; the 14 added after them match migratedShape without its
    // first two entries.
    QCOMPARE(shape.mid(31), migratedShape.mid(2));
    const DriverRecord r = db.getDriver(1);
    QCOMPARE(r.v_meas, 2.0);
    QCOMPARE(r.r_series, 8.2);
    QCOMPARE(r.user_entered_fields, qint64(0));
}

void TestDriverDatabase::failedMigrationFailsOpen()
{
    // "drivers" is a view here: CREATE ... IF NOT EXISTS leaves it, and adding a column fails.
    const QString file = newFile();
    QVERIFY(runOnFile(file, {QStringLiteral("CREATE TABLE legacy (id INTEGER PRIMARY KEY, make TEXT, model TEXT)"),
                             QStringLiteral("INSERT INTO legacy VALUES (1, 'A', 'B')"),
                             QStringLiteral("CREATE VIEW drivers AS SELECT * FROM legacy")}));
    DriverDatabase db(file);
    // The view makes the migration fail, and a failed migration leaves the database closed rather
    // than half-usable.
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY2(db.lastError().contains(QLatin1String("view"), Qt::CaseInsensitive), qPrintable(db.lastError()));
    QCOMPARE(refusedBy(db), QStringLiteral("driversNotATable"));
    QCOMPARE(db.count(), 0);
    // The refused open left the table behind the view untouched.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT * FROM legacy")),
             (QList<QVariantList>{{1, QStringLiteral("A"), QStringLiteral("B")}}));
}

void TestDriverDatabase::extraUnknownColumns()
{
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
    }
    QString error;
    // Columns the program does not know are added by another connection: rating with a NOT NULL
    // default, colour with none.
    QVERIFY2(runOnFile(file,
                       {QStringLiteral("ALTER TABLE drivers ADD COLUMN rating INTEGER NOT NULL DEFAULT 3"),
                        QStringLiteral("ALTER TABLE drivers ADD COLUMN colour TEXT"),
                        QStringLiteral("INSERT INTO drivers (make, model, fs, Zmax, rating, colour) "
                                       "VALUES ('Extra', 'Cols', 33, 12, 5, 'red')")},
                       &error),
             qPrintable(error));

    DriverDatabase db(file);
    QVERIFY(db.open());
    QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
    const DriverRecord old = db.getDriver(1);
    QCOMPARE(old.make, QStringLiteral("Extra"));
    QCOMPARE(old.fs, 33.0);
    QCOMPARE(old.Zmax, 12.0);
    QCOMPARE(old.v_meas, 1.0);

    DriverRecord r = fullRecord();
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    QCOMPARE(r.id, 2);
    compareRecords(db.getDriver(2), r);
    DriverRecord edited = old;
    edited.notes = QStringLiteral("edited");
    QVERIFY(db.save(edited));
    // Saves name their columns, so the update of row 1 keeps its 5 and "red", and the insert of
    // row 2 gets rating's default 3 and a NULL colour.
    QCOMPARE(
        queryFile(file, QStringLiteral("SELECT rating, colour, colour IS NULL, notes FROM drivers ORDER BY id")),
        (QList<QVariantList>{{5, QStringLiteral("red"), 0, QStringLiteral("edited")}, {3, QString(), 1, r.notes}}));
}

void TestDriverDatabase::tableMissingOtherColumns()
{
    // A damaged table without some columns the program always had (the migration adds only
    // newer ones): it would list nothing and fail every save, so it is not opened.
    const QString file = newFile();
    QString error;
    QVERIFY2(runOnFile(file,
                       {QStringLiteral("CREATE TABLE drivers (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                       "make TEXT NOT NULL, model TEXT NOT NULL, date_measured TEXT, measured_by TEXT, "
                                       "fs REAL, Qts REAL, Xmax REAL)"),
                        QStringLiteral("INSERT INTO drivers (make, model, fs, Qts) VALUES ('Thin', 'Table', 33, 0.4)")},
                       &error),
             qPrintable(error));
    // A snapshot of the file's bytes, to show the refused open wrote nothing.
    const QByteArray before = readAll(file);

    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    // The list follows the older table's column order and leaves out the columns that exist here
    // (make, model, date_measured, measured_by, fs, Qts) and the newer ones a migration would add,
    // such as Xmax.
    QCOMPARE(db.lastError(),
             QStringLiteral("The drivers table lacks the columns notes, Re, Zmax, f1, f2, delta_m, fo, "
                            "Dd, Zmin, f3, Z12, fs_verify, R0, Qms, Qes, mms, Rms, BL, Cms, Sd, Vas, Le."));
    QCOMPARE(refusedBy(db), QStringLiteral("missingColumns"));
    QCOMPARE(readAll(file), before);

    // One missing column is named alone.
    const QString one = newFile();
    // Renaming Le to Lx leaves exactly one older column missing, which gets the singular form of
    // the message.
    QVERIFY(runOnFile(one, {QString(olderTableSql).replace(QStringLiteral("Le REAL"), QStringLiteral("Lx REAL"))}));
    DriverDatabase single(one);
    QVERIFY(!single.open());
    QCOMPARE(single.lastError(), QStringLiteral("The drivers table lacks the column Le."));
}

void TestDriverDatabase::damagedPages_data()
{
    QTest::addColumn<bool>("junk");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("how");
    // SQLite's own text for a file it cannot parse.
    const QString malformed = QStringLiteral("database disk image is malformed");
    // The program's prefix for damage its page check lists.
    const QString listed = QStringLiteral("The database file is damaged: ");
    // The program closed the file with whole pages, so the next open would skip reading every
    // page of a file still as it was: damage written in place, even with the modification
    // time put back, or a damaged copy with the same times moved in, is still found.
    QTest::newRow("junk over two pages") << true << malformed << "in place";
    QTest::newRow("cells of a page zeroed") << false << listed << "in place";
    QTest::newRow("cells zeroed, modification time put back") << false << listed << "times put back";
    QTest::newRow("a damaged copy with the same times moved in") << false << listed << "moved in";
}

void TestDriverDatabase::damagedPages()
{
    QFETCH(bool, junk);
    QFETCH(QString, error);
    QFETCH(QString, how);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        QList<DriverRecord> rows;
        // 400 rows of 500-character notes come to about 200 KB, far more than the 8 pages checked
        // below.
        for (int i = 0; i < 400; ++i) {
            DriverRecord r = named(QStringLiteral("Make %1").arg(i), QStringLiteral("M"));
            r.notes = QString(500, QLatin1Char('n'));
            rows.append(r);
        }
        QVERIFY(db.insertAll(rows, false));
    }
    // No -wal is left after the close, so the file alone holds every row and the damage written
    // below is all there is.
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    // Page 1 (the schema) stays whole, so the table is still found; pages 6 and 7 get junk,
    // or the cell contents at the end of page 6 are zeroed (the check then lists problems).
    QByteArray bytes = readAll(file);
    // The page size is the big-endian 16-bit value at bytes 16 and 17 of the SQLite header: 0x10
    // 0x00 gives 4096.
    const int pageSize = int(quint8(bytes.at(16))) << 8 | quint8(bytes.at(17));
    QVERIFY(bytes.size() > 8 * pageSize);
    if (junk) {
        // Bytes 5 * pageSize up to 7 * pageSize are pages 6 and 7, since pages count from 1. The
        // xor with the position's low six bits keeps the junk from being one repeated byte.
        for (int i = 5 * pageSize; i < 7 * pageSize; ++i)
            bytes[i] = char(0xA5 ^ (i & 0x3f));
    } else {
        // The last 2000 bytes of page 6: SQLite fills a page's cell contents from its end, so this
        // zeroes driver data while the page header stays.
        for (int i = 6 * pageSize - 2000; i < 6 * pageSize; ++i)
            bytes[i] = 0;
    }
    // The times from before the damage, kept to be put back on what is written.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    // The "moved in" row writes a separate copy, so the file reached by the name becomes a new
    // file that carries the old times.
    const QString written = how == QLatin1String("moved in") ? file + QStringLiteral(".copy") : file;
    {
        QFile f(written);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    if (how != QLatin1String("in place")) {
        // The old access and modification times go back on what was written, so any check that
        // trusted the size and the modification time would see the file as unchanged.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(written).constData(), times, 0), 0);
    }
    if (how == QLatin1String("moved in"))
        QCOMPARE(::rename(QFile::encodeName(written).constData(), QFile::encodeName(file).constData()), 0);

    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY2(db.lastError().startsWith(error), qPrintable(db.lastError()));
    QCOMPARE(refusedBy(db), QStringLiteral("pages"));
    DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
    // The refused database also refuses a save.
    QVERIFY(!db.save(r));
    // The refused open and the failed save wrote nothing: the file holds exactly the damaged
    // bytes.
    QCOMPARE(readAll(file), bytes);
}

void TestDriverDatabase::idsOutsideInt_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("error");
    const QString ids = QStringLiteral("The drivers table holds ids outside 0 to 2147483647.");
    const QString counter = QStringLiteral("The id counter of the drivers table is outside 0 to 2147483647.");
    // 4294967297 = 2^32 + 1 would be cut to 1, the id of the other row.
    QTest::newRow("id cut to another row's id")
        << QStringList{"INSERT INTO drivers (id, make, model) VALUES (1, 'A', 'one')",
                       "INSERT INTO drivers (id, make, model) VALUES (4294967297, 'B', 'two')"}
        << ids;
    // 2147483648 = 2^31, one above the largest int.
    QTest::newRow("id one above int")
        << QStringList{"INSERT INTO drivers (id, make, model) VALUES (2147483648, 'A', 'x')"} << ids;
    QTest::newRow("negative id") << QStringList{"INSERT INTO drivers (id, make, model) VALUES (-5, 'A', 'x')"} << ids;
    // sqlite_sequence holds the AUTOINCREMENT counter; 3000000000 is above 2147483647, so the next
    // id handed out would not fit an int.
    QTest::newRow("counter beyond int")
        << QStringList{"INSERT INTO drivers (make, model) VALUES ('A', 'x')",
                       "UPDATE sqlite_sequence SET seq = 3000000000 WHERE name = 'drivers'"}
        << counter;
    // The row with id 9000000000 raises the counter, and deleting the row leaves the counter as it
    // was: no rows, and still a counter out of range.
    QTest::newRow("counter without rows")
        << QStringList{"INSERT INTO drivers (id, make, model) VALUES (9000000000, 'A', 'x')", "DELETE FROM drivers"}
        << counter;
}

void TestDriverDatabase::idsOutsideInt()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
    }
    QString sqlError;
    QVERIFY2(runOnFile(file, statements, &sqlError), qPrintable(sqlError));
    const QByteArray before = readAll(file);

    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QCOMPARE(db.lastError(), error);
    // Messages about the counter come from one check, and messages about ids from another.
    QCOMPARE(refusedBy(db), error.contains(QLatin1String("counter")) ? QStringLiteral("idCounterOutsideInt")
                                                                     : QStringLiteral("idsOutsideInt"));
    QCOMPARE(readAll(file), before);
}

void TestDriverDatabase::idsAtTheEndOfInt()
{
    // The largest id still opens; no id beyond it is ever handed out.
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
    }
    QVERIFY(
        runOnFile(file, {QStringLiteral("INSERT INTO drivers (id, make, model) VALUES (2147483647, 'Last', 'x')")}));
    DriverDatabase db(file);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.getDriver(2147483647).make, QStringLiteral("Last"));
    DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
    // The counter cannot go past 2147483647, so both the single save and the batch below fail with
    // the same text.
    QVERIFY(!db.save(r));
    QCOMPARE(db.lastError(), QStringLiteral("No more driver ids are free in this file."));
    // A failed insert leaves the record's id at -1, so a caller cannot mistake it for a stored
    // driver.
    QCOMPARE(r.id, -1);
    QList<DriverRecord> batch = {named(QStringLiteral("C"), QStringLiteral("D"))};
    QVERIFY(!db.insertAll(batch, false));
    QCOMPARE(db.lastError(), QStringLiteral("No more driver ids are free in this file."));
    QCOMPARE(db.count(), 1);
    db.close();
    // Only the one row exists; SQLite returns the id as a 64-bit integer, hence the qlonglong.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT id FROM drivers")), (QList<QVariantList>{{qlonglong(2147483647)}}));
}

void TestDriverDatabase::fileThatIsNotSqlite()
{
    const QString file = newFile();
    QByteArray junk;
    // 200 copies of a 26-byte CSV line: 5200 bytes with no SQLite header.
    for (int i = 0; i < 200; ++i)
        junk += "make,model,fs\nAcme,W10,30\n";
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QCOMPARE(db.count(), 0);
    QVERIFY(db.allDrivers().isEmpty());
    DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(!db.save(r));
    // After a failed open, a save reports the generic closed-database text rather than the reason
    // the open failed.
    QCOMPARE(db.lastError(), QStringLiteral("Database is not open"));
    // The refused open did not turn the text file into a database.
    QCOMPARE(readAll(file), junk);
}

void TestDriverDatabase::badLocation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing directory") << "missing";
    QTest::newRow("path is a directory") << "directory";
    QTest::newRow("read-only directory") << "readonly";
}

void TestDriverDatabase::badLocation()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString file;
    if (kind == QLatin1String("missing")) {
        file = dir.filePath(QStringLiteral("no/such/dir/drivers.db"));
    } else if (kind == QLatin1String("directory")) {
        file = dir.filePath(QStringLiteral("adir"));
        QVERIFY(QDir().mkpath(file));
    } else {
        // Root writes into read-only folders; as root this row runs again as another user.
        ORVANE_RUN_AS_OTHER_USER();
        const QString ro = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(ro));
        QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
        // A trial write tells whether this user ignores the folder's permissions. If it does, the
        // write bit goes back on before skipping, so QTemporaryDir can delete the folder.
        QFile probe(ro + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into read-only directories");
        }
        file = ro + QStringLiteral("/drivers.db");
    }
    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QVERIFY(!db.lastError().isEmpty());
    QCOMPARE(db.count(), 0);
    DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(!db.save(r));
    QCOMPARE(r.id, -1);
    // Nothing was created at the path: no file, and no directory in place of one.
    QVERIFY(!QFileInfo(file).isFile());
    // Puts the write bit back so the temporary folder can be removed; in the other rows no "ro"
    // folder exists.
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestDriverDatabase::plantedObjects_data()
{
    // Run on a file the program made, unless they make the drivers table themselves.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("error");
    // The common start of every expected message; each object follows as its kind and quoted name.
    const QString header = QStringLiteral("The database file holds what Orvane does not create: ");
    QTest::newRow("trigger that deletes the other drivers")
        << QStringList{"CREATE TRIGGER wipe AFTER INSERT ON drivers BEGIN "
                       "DELETE FROM drivers WHERE id <> NEW.id; END"}
        << header + "trigger \"wipe\".";
    QTest::newRow("trigger that rewrites a saved driver")
        << QStringList{"CREATE TRIGGER tamper AFTER UPDATE ON drivers BEGIN "
                       "UPDATE drivers SET make = 'TAMPERED', Qts = 9.99 WHERE id = NEW.id; END"}
        << header + "trigger \"tamper\".";
    QTest::newRow("trigger that keeps a deleted row")
        << QStringList{"CREATE TRIGGER keep BEFORE DELETE ON drivers BEGIN SELECT RAISE(IGNORE); END"}
        << header + "trigger \"keep\".";
    QTest::newRow("trigger that never returns")
        << QStringList{"CREATE TRIGGER spin AFTER INSERT ON drivers BEGIN SELECT count(*) FROM "
                       "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END"}
        << header + "trigger \"spin\".";
    // Without AUTOINCREMENT SQLite makes no sqlite_sequence table, so writable_schema can plant a
    // view under that name. The table "plain" that the view reads is listed as well.
    QTest::newRow("view named as the id counter")
        << QStringList{QString(olderTableSql).remove(QStringLiteral(" AUTOINCREMENT")),
                       "CREATE TABLE plain (id INTEGER PRIMARY KEY)", "PRAGMA writable_schema=ON",
                       "INSERT INTO sqlite_master VALUES ('view', 'sqlite_sequence', 'sqlite_sequence', 0, "
                       "'CREATE VIEW sqlite_sequence AS SELECT * FROM plain')",
                       "PRAGMA writable_schema=OFF"}
        << header + "table \"plain\", view \"sqlite_sequence\".";
    QTest::newRow("index") << QStringList{"CREATE INDEX by_make ON drivers (make)"} << header + "index \"by_make\".";
    QTest::newRow("other table and view")
        << QStringList{"CREATE TABLE extra (x)", "CREATE VIEW seen AS SELECT make FROM drivers"}
        << header + "table \"extra\", view \"seen\".";
    // Seven triggers: five are named and the other two counted, so the message stays short however
    // many objects a file holds.
    QStringList many;
    for (int i = 0; i < 7; ++i)
        many << QStringLiteral("CREATE TRIGGER t%1 AFTER DELETE ON drivers BEGIN SELECT 1; END").arg(i);
    QTest::newRow("many named, the rest counted")
        << many << header + "trigger \"t0\", trigger \"t1\", trigger \"t2\", trigger \"t3\", trigger \"t4\", 2 more.";
    // A 200-character name is cut to 60 characters followed by an ellipsis, U+2026.
    const QString longName = QString(200, QLatin1Char('n'));
    QTest::newRow("long name cut short") << QStringList{QStringLiteral("CREATE TABLE %1 (x)").arg(longName)}
                                         << header + "table \"" + QString(60, QLatin1Char('n')) + QChar(0x2026) + "\".";
}

void TestDriverDatabase::plantedObjects()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    const QString file = newFile();
    // Rows that create the drivers table themselves start from an empty file; the others first get
    // the program's table with two drivers.
    if (!statements.first().startsWith(QLatin1String("CREATE TABLE drivers"))) {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
    }
    QString sqlError;
    QVERIFY2(runOnFile(file, statements, &sqlError), qPrintable(sqlError));
    // The snapshot includes side files, so the refused open must not create a lock, a log or an
    // index either.
    const QMap<QString, QByteArray> before = filesBeside(file);

    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QCOMPARE(db.lastError(), error);
    QCOMPARE(refusedBy(db), QStringLiteral("plantedObjects"));
    DriverRecord r = named(QStringLiteral("New"), QStringLiteral("One"));
    QVERIFY(!db.save(r));
    // Writes on the refused database fail, so the planted triggers never fire.
    QVERIFY(!db.remove(1));
    QCOMPARE(filesBeside(file), before);
}

void TestDriverDatabase::idThatIsNotTheRowId_data()
{
    QTest::addColumn<QString>("idColumn");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("opens");
    // Only a column declared INTEGER PRIMARY KEY, in any case and with or without AUTOINCREMENT,
    // is SQLite's row id. INT PRIMARY KEY, INTEGER PRIMARY KEY DESC, a key of two columns and a
    // WITHOUT ROWID table all leave id an ordinary column.
    QTest::newRow("no key") << "id INTEGER"
                            << "" << false;
    QTest::newRow("text key") << "id TEXT PRIMARY KEY"
                              << "" << false;
    QTest::newRow("INT key") << "id INT PRIMARY KEY"
                             << "" << false;
    QTest::newRow("descending key") << "id INTEGER PRIMARY KEY DESC"
                                    << "" << false;
    QTest::newRow("key of two columns") << "id INTEGER"
                                        << ", PRIMARY KEY (id, make)" << false;
    QTest::newRow("table without row ids") << "id INTEGER PRIMARY KEY"
                                           << ") WITHOUT ROWID" << false;
    QTest::newRow("row id without counter") << "id INTEGER PRIMARY KEY"
                                            << "" << true;
    QTest::newRow("row id, lower case") << "id integer primary key autoincrement"
                                        << "" << true;
}

void TestDriverDatabase::idThatIsNotTheRowId()
{
    QFETCH(QString, idColumn);
    QFETCH(QString, tail);
    QFETCH(bool, opens);
    QString create = olderTableSql;
    // Puts the row's id column in place of the older table's own id definition.
    create.replace(QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT"), idColumn);
    // A tail starting with ")" goes after the closing parenthesis (WITHOUT ROWID); any other tail
    // goes just inside it, before the last character.
    if (tail.startsWith(QLatin1Char(')')))
        create += tail.mid(1);
    else
        create.insert(create.size() - 1, tail);
    const QString file = newFile();
    QStringList statements = {create, QStringLiteral("INSERT INTO drivers (id, make, model) VALUES (1, 'A', 'one')")};
    // Where the column lets them, two drivers share an id.
    if (!opens && !idColumn.contains(QLatin1String("PRIMARY KEY")) && tail.isEmpty())
        statements << QStringLiteral("INSERT INTO drivers (id, make, model) VALUES (1, 'B', 'two')");
    QString error;
    QVERIFY2(runOnFile(file, statements, &error), qPrintable(error));
    const QMap<QString, QByteArray> before = filesBeside(file);

    DriverDatabase db(file);
    QCOMPARE(db.open(), opens);
    if (opens) {
        // A table that opens is read by its id as usual.
        QCOMPARE(db.getDriver(1).make, QStringLiteral("A"));
        return;
    }
    QCOMPARE(db.lastError(),
             QStringLiteral("The id column of the drivers table is not INTEGER PRIMARY KEY: ids could repeat."));
    QCOMPARE(refusedBy(db), QStringLiteral("idNotRowId"));
    // The refused open left the file and every side file as they were.
    QCOMPARE(filesBeside(file), before);
}

void TestDriverDatabase::killedInstanceLog_data()
{
    QTest::addColumn<bool>("planted");
    QTest::newRow("log with a planted trigger") << true;
    QTest::newRow("log with drivers only") << false;
}

void TestDriverDatabase::killedInstanceLog()
{
    QFETCH(bool, planted);
    const QString file = newFile();
    QStringList statements = {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'Two')")};
    if (planted)
        statements << QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON drivers BEGIN DELETE FROM drivers; END");
    leaveAsKilled(file, statements);
    // A failed QVERIFY returns only from leaveAsKilled, so the test stops here when the file could
    // not be built.
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QByteArray> before = filesBeside(file);
    // Map keys are sorted, so the file comes first, then -shm, then -wal.
    QCOMPARE(before.keys(), (QStringList{QFileInfo(file).fileName(), QFileInfo(file).fileName() + "-shm",
                                         QFileInfo(file).fileName() + "-wal"}));

    DriverDatabase db(file);
    if (planted) {
        // Refused: the file, its log and its index stay byte for byte.
        QVERIFY(!db.open());
        QCOMPARE(db.lastError(),
                 QStringLiteral("The database file holds what Orvane does not create: trigger \"wipe\"."));
        QCOMPARE(refusedBy(db), QStringLiteral("plantedObjects"));
        QCOMPARE(filesBeside(file), before);
        return;
    }
    // Accepted: the drivers only the log held are there.
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    // "Checkpointed" from the file and "Logged", id 2, which only the log held.
    QCOMPARE(db.count(), 2);
    QCOMPARE(db.getDriver(2).make, QStringLiteral("Logged"));
}

void TestDriverDatabase::nonFiniteValuesReadAsZero_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // SQLite keeps 9e999 as an infinite real; texts stay texts in a REAL column.
    QTest::newRow("infinite Re") << "Re"
                                 << "9e999";
    QTest::newRow("minus infinite Vas") << "Vas"
                                        << "-9e999";
    QTest::newRow("text nan in fs") << "fs"
                                    << "'nan'";
    QTest::newRow("text inf in Qts") << "Qts"
                                     << "'inf'";
    QTest::newRow("text beyond double in Zmax") << "Zmax"
                                                << "'1e400'";
    QTest::newRow("text nan in r_series") << "r_series"
                                          << "'nan'";
    QTest::newRow("text nan in spl") << "spl"
                                     << "'NaN'";
}

void TestDriverDatabase::nonFiniteValuesReadAsZero()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord r = fullRecord();
    QVERIFY(db.save(r));
    // Sets every row's column to the row's value; the file holds one row, the full record.
    QVERIFY(runOnFile(file, {QStringLiteral("UPDATE drivers SET %1 = %2").arg(column, stored)}));

    DriverRecord expected = r;
    // Pointers to members let the expected record clear the same column the row changed.
    const QMap<QString, double DriverRecord::*> members = {
        {"Re", &DriverRecord::Re},   {"Vas", &DriverRecord::Vas},   {"fs", &DriverRecord::fs},
        {"Qts", &DriverRecord::Qts}, {"Zmax", &DriverRecord::Zmax}, {"r_series", &DriverRecord::r_series},
        {"spl", &DriverRecord::spl}};
    // Only the changed column is expected to read as 0; every other member keeps fullRecord's
    // value.
    expected.*members.value(column) = 0.0;
    compareRecords(db.getDriver(r.id), expected);
    // The listing reads values the same way as the single read.
    compareRecords(db.allDrivers().value(0), expected);

    // Written back, the value is a plain 0, by one save and by the bulk insert alike.
    DriverRecord back = db.getDriver(r.id);
    // An infinite value written back by save must be stored as 0, not as infinity.
    back.*members.value(column) = std::numeric_limits<double>::infinity();
    QVERIFY(db.save(back));
    QList<DriverRecord> batch = {back};
    // The batch copy also carries a NaN in Qes, so the bulk insert is checked with both kinds of
    // non-finite value.
    batch[0].Qes = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(db.insertAll(batch, false));
    db.close();
    // Row 1, updated by save, has the column at 0 and its original Qes; row 2, from insertAll, has
    // both at 0, and both are stored as real.
    QCOMPARE(
        queryFile(file, QStringLiteral("SELECT typeof(%1), %1, typeof(Qes), Qes FROM drivers ORDER BY id").arg(column)),
        (QList<QVariantList>{{QStringLiteral("real"), 0.0, QStringLiteral("real"), r.Qes},
                             {QStringLiteral("real"), 0.0, QStringLiteral("real"), 0.0}}));
}

void TestDriverDatabase::secondInstance()
{
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
        QVERIFY(db.save(r));
    }
    const QString inUse = QStringLiteral("The file is in use by another instance of Orvane.");

    // Another process holds the file: this one goes on with the database closed.
    QProcess holder;
    // The child opens the file and prints one line of JSON, then keeps the file open until its
    // input closes or it is killed.
    startChild(holder, QStringLiteral("holdDatabase"), file);
    QVERIFY(holder.waitForReadyRead(30000));
    const QJsonObject held = QJsonDocument::fromJson(holder.readLine()).object();
    QVERIFY2(held.value(QStringLiteral("open")).toBool(), qPrintable(held.value(QStringLiteral("error")).toString()));
    DriverDatabase db(file);
    QVERIFY(!db.open());
    QVERIFY(!db.isOpen());
    QCOMPARE(db.lastError(), inUse);
    QCOMPARE(refusedBy(db), QStringLiteral("inUse"));
    // The refused open leaves no connection registered in this process.
    QVERIFY(!QSqlDatabase::connectionNames().contains(QStringLiteral("orvane_conn")));
    DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
    QVERIFY(!db.save(r));

    // The holder dies without closing: its lock is stale and taken over.
    holder.kill();
    QVERIFY(holder.waitForFinished(30000));
    // The killed holder could not remove its .lock file. The open below must still succeed, since
    // QLockFile takes over a lock whose process no longer runs.
    QVERIFY(QFileInfo::exists(file + QStringLiteral(".lock")));
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.count(), 1);

    // Now this process holds it: a second instance is refused and changes nothing.
    const ChildRun second = probe(file);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.report.value(QStringLiteral("open")).toBool(), false);
    QCOMPARE(second.report.value(QStringLiteral("error")).toString(), inUse);
    QCOMPARE(second.report.value(QStringLiteral("saveOk")).toBool(), false);
    QCOMPARE(second.report.value(QStringLiteral("saveError")).toString(), QStringLiteral("Database is not open"));
    QCOMPARE(db.count(), 1);

    // Closing releases the lock.
    db.close();
    // close() removes the lock file, so the third child finds the file free and creates its own
    // lock.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".lock")));
    const ChildRun third = probe(file);
    QVERIFY2(third.report.value(QStringLiteral("open")).toBool(),
             qPrintable(third.report.value(QStringLiteral("error")).toString()));
    QCOMPARE(third.report.value(QStringLiteral("lockFile")).toBool(), true);
    QCOMPARE(third.report.value(QStringLiteral("saveOk")).toBool(), true);
}

void TestDriverDatabase::brokenLockTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("unreadable");
    // A lock file holding nothing, or too little to name a holder.
    QTest::newRow("empty") << QByteArray() << qint64(0) << false;
    QTest::newRow("cut short") << QByteArray("12") << qint64(0) << false;
    QTest::newRow("not a lock") << QByteArray("\x01\x02 garbage\n\n\n\n") << qint64(0) << false;
    // A well-formed lock for this host and program name whose pid, 2147483646, the row takes to
    // belong to no running process.
    QTest::newRow("holder gone") << QByteArray("2147483646\nOrvane\n") + QSysInfo::machineHostName().toUtf8() + "\n"
                                 << qint64(0) << false;
    // A lock file with no permissions, which this user cannot read.
    QTest::newRow("unreadable") << QByteArray() << qint64(0) << true;
    // A hole of 2 GiB: read whole to find its holder, it would freeze the start.
    QTest::newRow("2 GiB of zeros") << QByteArray() << (qint64(2) << 30) << false;
    // First lines that name this very process, followed by a 2 GiB hole: only the start of the
    // file may be read.
    QTest::newRow("2 GiB after a live-looking lock") << QByteArray::number(QCoreApplication::applicationPid()) +
                                                            "\nOrvane\n" + QSysInfo::machineHostName().toUtf8() + "\n"
                                                     << (qint64(2) << 30) << false;
}

void TestDriverDatabase::brokenLockTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(bool, unreadable);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
        QVERIFY(db.save(r));
    }
    const QString lockName = file + QStringLiteral(".lock");
    {
        QFile lock(lockName);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
    }
    if (size > 0)
        QVERIFY(growTo(lockName, size));
    if (unreadable)
        QVERIFY(QFile::setPermissions(lockName, QFile::Permissions()));

    DriverDatabase db(file);
    // The bytes read before the open; the difference after it bounds what the open read.
    const qint64 readBefore = bytesReadSoFar();
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    // The file is small: the open reads a few pages and the lock's first lines at most.
    if (readBefore >= 0)
        QVERIFY2(bytesReadSoFar() - readBefore < (qint64(16) << 20),
                 qPrintable(QString::number(bytesReadSoFar() - readBefore)));
    QCOMPARE(db.count(), 1);
    // The lock is this instance's now.
    QLockFile probeLock(lockName);
    qint64 pid = 0;
    QString host, app;
    QVERIFY(probeLock.getLockInfo(&pid, &host, &app));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    db.close();
    // Closing removes the taken-over lock.
    QVERIFY(!QFileInfo::exists(lockName));
}

void TestDriverDatabase::lockOfTheRealFile()
{
#ifdef Q_OS_UNIX
    // The same file by a symbolic link and by a path through "..": one lock.
    const QString file = newFile();
    const QString link = tmp.filePath(QStringLiteral("link.sqlite"));
    QVERIFY(QFile::link(file, link));
    const QString sub = tmp.filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(sub));
    DriverDatabase holder(file);
    QVERIFY(holder.open());
    DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
    QVERIFY(holder.save(r));
    // A symbolic link and a path through "sub/.." both reach the held file. Each is refused, so
    // the lock belongs to the file reached, not to the name given.
    for (const QString &other : {link, sub + QStringLiteral("/../") + QFileInfo(file).fileName()}) {
        DriverDatabase second(other);
        QVERIFY2(!second.open(), qPrintable(other));
        QCOMPARE(second.lastError(), QStringLiteral("The file is in use by another instance of Orvane."));
    }
    // The refused open by the link made no lock under the link's name.
    QVERIFY(!QFileInfo::exists(link + QStringLiteral(".lock")));
    QCOMPARE(holder.count(), 1);
    // Closing the holder frees the file for the link's name.
    holder.close();
    // Free again, it opens by either name.
    DriverDatabase byLink(link);
    QVERIFY2(byLink.open(), qPrintable(byLink.lastError()));
    QCOMPARE(byLink.count(), 1);
#else
    QSKIP("needs symbolic links");
#endif
}

void TestDriverDatabase::hardLinkMeetsTheLock()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("l.db"));
    const QString hard = dir.filePath(QStringLiteral("hard.db"));
    QVERIFY(savedUnderTwoNames(file, hard));

    // Another instance holds the file by its first name: its second name meets the same lock.
    QProcess holder;
    startChild(holder, QStringLiteral("holdDatabase"), file);
    QVERIFY(holder.waitForReadyRead(30000));
    const QJsonObject held = QJsonDocument::fromJson(holder.readLine()).object();
    QVERIFY2(held.value(QStringLiteral("open")).toBool(), qPrintable(held.value(QStringLiteral("error")).toString()));
    // A snapshot under the second name, to show the refused open made nothing beside it.
    const QMap<QString, QByteArray> before = filesBeside(hard);
    DriverDatabase second(hard);
    QVERIFY(!second.open());
    QCOMPARE(second.lastError(), QStringLiteral("The file is in use by another instance of Orvane."));
    QCOMPARE(filesBeside(hard), before);
    QVERIFY(!QFileInfo::exists(hard + QStringLiteral(".lock")));

    // The lock goes with the process that held it.
    holder.kill();
    QVERIFY(holder.waitForFinished(30000));
    // With the holder gone, the second name opens; this process now holds the file.
    QVERIFY2(second.open(), qPrintable(second.lastError()));
    QCOMPARE(second.count(), 1);
    // Now that this process holds the file by its second name, a child opening it by its first
    // name is refused.
    const ChildRun byFirstName = probe(file);
    QCOMPARE(byFirstName.report.value(QStringLiteral("open")).toBool(), false);
    QCOMPARE(byFirstName.report.value(QStringLiteral("error")).toString(),
             QStringLiteral("The file is in use by another instance of Orvane."));
#else
    QSKIP("needs hard links");
#endif
}

void TestDriverDatabase::sideFilesThatAreNotFiles_data()
{
    // What lies at the name: a named pipe, a directory, a link to a regular file, a device.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("check");
    // Each side file name gets four kinds of entry, 16 rows in all; four more rows make the
    // database name itself a link.
    for (const char *suffix : {".lock", "-journal", "-wal", "-shm"}) {
        QTest::addRow("%s named pipe", suffix) << suffix << "pipe"
                                               << "a named pipe (FIFO)"
                                               << "sideFileNotARegularFile";
        QTest::addRow("%s directory", suffix) << suffix << "directory"
                                              << "a directory"
                                              << "sideFileNotARegularFile";
        QTest::addRow("%s link", suffix) << suffix << "link"
                                         << "a symbolic link"
                                         << "sideFileNotARegularFile";
        // SQLite would empty a -wal, map a -shm and write a -journal through the other name.
        QTest::addRow("%s hard link", suffix) << suffix << "hard link"
                                              << "a hard link, one of 2 names of one file"
                                              << "sideFileHardLink";
    }
    QTest::newRow("database linked to a named pipe") << ""
                                                     << "pipe"
                                                     << "a named pipe (FIFO)"
                                                     << "databaseNotARegularFile";
    QTest::newRow("database linked to a device") << ""
                                                 << "device"
                                                 << "a character device"
                                                 << "databaseNotARegularFile";
    // SQLite would create the database where the link leads.
    QTest::newRow("database linked to a missing file") << ""
                                                       << "missing"
                                                       << "which does not exist"
                                                       << "databaseLinkLeadsNowhere";
    QTest::newRow("database linked to itself") << ""
                                               << "loop"
                                               << "which leads back to itself through links"
                                               << "databaseLinkLeadsNowhere";
}

void TestDriverDatabase::sideFilesThatAreNotFiles()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(QString, what);
    QFETCH(QString, check);
    QTemporaryDir dir;
    // The canonical folder path, because the expected messages compare whole paths, as the program
    // reports them.
    const QString file = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/drivers.db");
    const QString other = dir.filePath(QStringLiteral("other"));
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a file a link leads to\n");
    }
    // Where the odd entry is made: beside the database, or, in the database rows, what the
    // database's link leads to.
    QString at = file + suffix;
    const bool dangling = kind == QLatin1String("missing") || kind == QLatin1String("loop");
    if (suffix.isEmpty()) {
        // The database name is a link; what it leads to is not a file.
        at = kind == QLatin1String("device") ? QStringLiteral("/dev/null")
             : kind == QLatin1String("loop") ? file
                                             : dir.filePath(kind == QLatin1String("missing") ? "elsewhere.db" : "pipe");
        // QFile::link(target, name): the database name becomes a symbolic link to at.
        QVERIFY(QFile::link(at, file));
    } else {
        // The side-file rows start from a real database holding one driver.
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
        QVERIFY(db.save(r));
    }
    if (kind == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(at).constData(), 0600) == 0);
    else if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(at));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(other, at));
    else if (kind == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(at).constData()), 0);
    // The folder listing before the open; the open must not add or remove anything.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // The test itself reads only regular files.
    const QByteArray database = suffix.isEmpty() ? QByteArray() : readAll(file), otherBytes = readAll(other);
    // Whether /dev/null-journal already exists, so a journal made beside the device by the open
    // would show.
    const bool deviceSideFile = QFileInfo::exists(QStringLiteral("/dev/null-journal"));

    // In a child: a pipe opened by mistake would block it, not this test.
    const ChildRun run = probe(file);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.report.value(QStringLiteral("open")).toBool(), false);
    // Dangling links name their target, the database rows say "not a regular file", hard links
    // "not a file of its own", and the other side files "not a regular file".
    const QString expected =
        dangling           ? QStringLiteral("The database file %1 is a symbolic link to %2, %3.").arg(file, at, what)
        : suffix.isEmpty() ? QStringLiteral("The database file %1 is %2, not a regular file.").arg(at, what)
        : kind == QLatin1String("hard link")
            ? QStringLiteral("The file %1 beside the database is %2, not a file of its own.").arg(at, what)
            : QStringLiteral("The file %1 beside the database is %2, not a regular file.").arg(at, what);
    QCOMPARE(run.report.value(QStringLiteral("error")).toString(), expected);
    QCOMPARE(run.report.value(QStringLiteral("refusedBy")).toString(), check);
    QCOMPARE(run.report.value(QStringLiteral("saveOk")).toBool(), false);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), entries);
    if (!suffix.isEmpty())
        QCOMPARE(readAll(file), database);
    QCOMPARE(readAll(other), otherBytes);
    QCOMPARE(QFileInfo::exists(QStringLiteral("/dev/null-journal")), deviceSideFile);
#else
    QSKIP("needs named pipes and devices");
#endif
}

void TestDriverDatabase::hotJournal_data()
{
    // Committed first, then the transaction whose journal is left behind.
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("transaction");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("aloneCount");
    QTest::addColumn<int>("count");
    // aloneCount is what the file gives without its journal; count is used only by the row that
    // opens.
    QTest::newRow("rollback restores a trigger")
        << QStringList{"CREATE TRIGGER wipe AFTER UPDATE ON drivers BEGIN DELETE FROM drivers; END"}
        << QStringList{"DROP TRIGGER wipe"} << "The database file holds what Orvane does not create: trigger \"wipe\"."
        << 2 << 0;
    QTest::newRow("rollback restores a foreign key")
        << QStringList{"ALTER TABLE drivers ADD COLUMN parent INTEGER REFERENCES drivers(id) ON DELETE CASCADE"}
        << QStringList{"ALTER TABLE drivers DROP COLUMN parent"}
        << "The drivers table has what Orvane does not create: foreign key \"parent\" to \"drivers\"." << 2 << 0;
    // The file alone has lost the deleted driver, which the rollback restores: 1 alone, 2 with the
    // journal.
    QTest::newRow("rollback restores a driver")
        << QStringList{} << QStringList{"DELETE FROM drivers WHERE id = 1"} << QString() << 1 << 2;
}

void TestDriverDatabase::hotJournal()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, transaction);
    QFETCH(QString, error);
    QFETCH(int, aloneCount);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drivers.db"));
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
    }
    leaveWithHotJournal(file, setup, transaction);
    if (QTest::currentTestFailed())
        return;

    // The file alone passes every check: only the rollback brings the refused state back.
    const QString alone = dir.filePath(QStringLiteral("alone.db"));
    // A copy of the file without its journal, to show the refused state is reachable only through
    // the rollback.
    QVERIFY(QFile::copy(file, alone));
    {
        DriverDatabase db(alone);
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QCOMPARE(db.count(), aloneCount);
    }

    const QMap<QString, QByteArray> before = filesBeside(file);
    // Only the file and its hot journal: no lock, log or index yet.
    QCOMPARE(before.keys(), (QStringList{"drivers.db", "drivers.db-journal"}));
    DriverDatabase db(file);
    if (!error.isEmpty()) {
        QVERIFY(!db.open());
        QCOMPARE(db.lastError(), error);
        // Triggers are planted objects; a foreign key is something the table does by itself.
        QCOMPARE(refusedBy(db), error.contains(QLatin1String("trigger")) ? QStringLiteral("plantedObjects")
                                                                         : QStringLiteral("actsByItself"));
        QCOMPARE(filesBeside(file), before);
        return;
    }
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.count(), count);
    // After the rollback, driver 1 is back under its old make.
    QCOMPARE(db.getDriver(1).make, QStringLiteral("Alpha"));
}

void TestDriverDatabase::journalNamingASuperJournal_data()
{
    // The name the journal ends with, and what is at it: a file of the user's, by its whole
    // path or by a name taken from the working folder, or a named pipe.
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("header");
    QTest::newRow("whole path of a file") << false << "file" << true;
    QTest::newRow("name from the working folder") << true << "file" << true;
    QTest::newRow("named pipe") << false << "pipe" << true;
    // The same record after a journal whose header no longer starts as SQLite writes it.
    QTest::newRow("journal without a valid header") << false << "file" << false;
}

void TestDriverDatabase::journalNamingASuperJournal()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, relative);
    QFETCH(QString, kind);
    QFETCH(bool, header);
    QTemporaryDir dir;
    // The canonical folder path, so the paths in the expected message match the ones the child
    // reports.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString file = folder + QStringLiteral("/drivers.db");
    // A made-up home folder holding a file, or a pipe, for the journal to name.
    const QString home = folder + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.ssh")));
    const QString target = home + QStringLiteral("/.ssh/id_ed25519");
    if (kind == QLatin1String("pipe")) {
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a key of the user's\n");
    }
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
    }
    // A hot journal from deleting driver 1, to which the record naming another file is appended.
    leaveWithHotJournal(file, {}, {QStringLiteral("DELETE FROM drivers WHERE id = 1")});
    if (QTest::currentTestFailed())
        return;
    const QString journal = file + QStringLiteral("-journal");
    // Either the whole path, or a name that resolves only from the home folder the child works in.
    const QByteArray name = relative ? QByteArray(".ssh/id_ed25519") : QFile::encodeName(target);
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::Append));
        f.write(superJournalRecord(name));
    }
    // SQLite reads the name before the header, and reads it from any journal that begins
    // with a byte other than zero.
    if (!header)
        QVERIFY(changeByte(journal, 1, 'x'));
    const QMap<QString, QByteArray> before = filesBeside(file);
    const QStringList entries = entriesOf(folder);
    // The target's bytes are kept only when it is a file; reading the pipe would block.
    const QByteArray targetBytes = kind == QLatin1String("pipe") ? QByteArray() : readAll(target);

    // In a child working in the user's home: a pipe opened by mistake would block it.
    const ChildRun run = probe(file, nullptr, home);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.report.value(QStringLiteral("open")).toBool(), false);
    QCOMPARE(run.report.value(QStringLiteral("refusedBy")).toString(), QStringLiteral("superJournal"));
    const QString error = run.report.value(QStringLiteral("error")).toString();
    QVERIFY2(error.startsWith(
                 QStringLiteral("The journal %1 of the database file %2 names another file, ").arg(journal, file)),
             qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral(", that rolling it back would open and delete; Orvane writes no "
                                           "such journal.")),
             qPrintable(error));
    // The relative name appears in the message as written, in quotes.
    if (relative)
        QVERIFY2(error.contains(QStringLiteral("\".ssh/id_ed25519\"")), qPrintable(error));
    QCOMPARE(run.report.value(QStringLiteral("saveOk")).toBool(), false);
    // Nothing is changed, nothing is left behind, and what the journal names is untouched.
    QCOMPARE(filesBeside(file), before);
    // No leftover copy or check folder remains beside the file.
    QCOMPARE(entriesOf(folder), entries);
    QFileInfo targetInfo(target);
    QVERIFY(targetInfo.exists());
    if (kind == QLatin1String("pipe")) {
        struct stat st;
        // lstat shows the pipe is still a pipe, not replaced by a file.
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(readAll(target), targetBytes);
    }
#else
    QSKIP("needs named pipes");
#endif
}

void TestDriverDatabase::sideFilesSQLiteDiscards_data()
{
    // A side file of 2 GiB (a hole, no disk space) beside a drivers file; what SQLite takes
    // of it, if anything, stands at its start. While the file opens no file may grow
    // past 64 MiB: a copy of the whole side file would fail.
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<qint64>("damagedAt");
    QTest::addColumn<QStringList>("makes");
    const QStringList both{"Alpha", "Beta"};
    // An empty side file grown to 2 GiB of zeros: neither log nor journal, so both drivers stay.
    QTest::newRow("-wal of zeros") << "-wal" << false << qint64(-1) << both;
    QTest::newRow("-journal of zeros") << "-journal" << false << qint64(-1) << both;
    // The log's salt (bytes 16 to 23) no longer matches its header checksum.
    QTest::newRow("-wal with a damaged header") << "-wal" << true << qint64(17) << QStringList{"Checkpointed"};
    // A valid log followed by a 2 GiB hole: the committed driver in the log is read, and the hole
    // after it is not copied.
    QTest::newRow("-wal with a committed driver")
        << "-wal" << true << qint64(-1) << QStringList{"Checkpointed", "Logged"};
    // The journal's magic (its first 8 bytes) is not SQLite's.
    QTest::newRow("-journal with a damaged header") << "-journal" << true << qint64(3) << QStringList{"Beta"};
    QTest::newRow("-journal that restores a driver") << "-journal" << true << qint64(-1) << both;
}

void TestDriverDatabase::sideFilesSQLiteDiscards()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, suffix);
    QFETCH(bool, changes);
    QFETCH(qint64, damagedAt);
    QFETCH(QStringList, makes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drivers.db"));
    const QString side = file + suffix;
    if (!changes) {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
        db.close();
        QFile f(side);
        // Opening for writing creates the side file empty; growTo below makes it a 2 GiB hole.
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (suffix == QLatin1String("-wal")) {
        // "Checkpointed" in the file, "Logged" only in the log.
        leaveAsKilled(file, {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'L')")});
        if (QTest::currentTestFailed())
            return;
    } else {
        {
            DriverDatabase db(file);
            QVERIFY(db.open());
            DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
            DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
            QVERIFY(db.save(a) && db.save(b));
        }
        leaveWithHotJournal(file, {}, {QStringLiteral("DELETE FROM drivers WHERE id = 1")});
        if (QTest::currentTestFailed())
            return;
    }
    if (damagedAt >= 0)
        QVERIFY(changeByte(side, damagedAt, 'x'));
    // 2 << 30 = 2147483648 bytes, far beyond the 64 MiB any file may reach during the open.
    QVERIFY(growTo(side, qint64(2) << 30));

    DriverDatabase db(file);
    {
        // The limit holds only during the open; the reads afterwards may grow nothing.
        const FileSizeLimit limit(qint64(64) << 20);
        QVERIFY(limit.isSet());
        QVERIFY2(db.open(), qPrintable(db.lastError()));
    }
    QStringList read;
    for (const DriverRecord &r : db.allDrivers())
        read << r.make;
    read.sort();
    QCOMPARE(read, makes);
    // Whatever the open makes beside the file for its checks, under names matching *.check-*, must
    // be gone after it.
    const QStringList checkFolders = QDir(dir.path()).entryList({QStringLiteral("*.check-*")}, QDir::AllEntries);
    QCOMPARE(checkFolders, QStringList());
#else
    QSKIP("needs a file size limit");
#endif
}

void TestDriverDatabase::failedCopyGivesTheReason()
{
#ifdef Q_OS_UNIX
    // The killed instance's log is checked on a copy; the copy meets a limit as a full disk
    // would, before the file is half copied.
    QTemporaryDir dir;
    const QString file = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/drivers.db");
    leaveAsKilled(file, {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'Two')")});
    if (QTest::currentTestFailed())
        return;
    // The file is bigger than the 4096-byte limit, so a copy of it fails before it is whole.
    QVERIFY(QFileInfo(file).size() > 4096);
    const QMap<QString, QByteArray> before = filesBeside(file);
    const QStringList entries = entriesOf(dir.path());
    DriverDatabase db(file);
    {
        const FileSizeLimit limit(4096);
        QVERIFY(limit.isSet());
        QVERIFY(!db.open());
    }
    // The message names the file and the system's reason, EFBIG, as a full disk would give its
    // own.
    QCOMPARE(db.lastError(), QStringLiteral("Cannot copy the file %1 to check it: %2.").arg(file, systemReason(EFBIG)));
    QCOMPARE(refusedBy(db), QStringLiteral("copyForCheck"));
    // The failed copy was removed, and the original file and its side files are unchanged.
    QCOMPARE(filesBeside(file), before);
    QCOMPARE(entriesOf(dir.path()), entries);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestDriverDatabase::sparseDatabaseCopiedByItsPages_data()
{
    // A killed instance's log beside a file grown to 900 MB by a hole: the check copies what
    // SQLite reads, the pages the file's header and the log count, and a hole as a hole.
    QTest::addColumn<bool>("headerCount");
    QTest::newRow("header that counts its pages") << true;
    // SQLite keeps no count once the change counter beside it differs: the whole file counts.
    QTest::newRow("header without a count") << false;
}

void TestDriverDatabase::sparseDatabaseCopiedByItsPages()
{
    QFETCH(bool, headerCount);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drivers.db"));
    leaveAsKilled(file, {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'L')")});
    if (QTest::currentTestFailed())
        return;
    if (!headerCount)
        QVERIFY(changeByte(file, 95, char(readAll(file).at(95) ^ 0x55)));
    // 900 << 20 = 943718400 bytes, nearly all of it a hole after the written pages.
    QVERIFY(growTo(file, qint64(900) << 20));
    const qint64 writtenBefore = bytesWrittenSoFar();
    if (writtenBefore < 0)
        QSKIP("this system does not count the bytes a process writes");

    DriverDatabase db(file);
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    const qint64 written = bytesWrittenSoFar() - writtenBefore;
    // Under 16 MiB written: a byte-for-byte copy of the 900 MiB file would write far more.
    QVERIFY2(written < (qint64(16) << 20), qPrintable(QString::number(written)));
    QStringList read;
    for (const DriverRecord &r : db.allDrivers())
        read << r.make;
    read.sort();
    // Both the driver in the file and the one in the log are read.
    QCOMPARE(read, (QStringList{"Checkpointed", "Logged"}));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.check-*")}, QDir::AllEntries), QStringList());
}

void TestDriverDatabase::journalWithAWrongHeader_data()
{
    // A hot journal whose first header gives the rollback a size or a page size the file and
    // the journal cannot have: SQLite would grow the file by a hole of up to 16 TiB, cut it to
    // a page, or write its pages at the wrong places.
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("damage");
    // Offset 16 of a rollback journal's header holds the file's size in pages before the
    // transaction; offset 24 holds the page size.
    QTest::newRow("size of 0xFFFFFFFF pages")
        << 16 << 0xffffffffu
        << "the number of pages it gives the file (4294967295) is more than the file and the journal hold";
    // %1 is filled in below with the page count from the file's own header.
    QTest::newRow("size of one page")
        << 16 << 1u << "the number of pages it gives the file (1) is not the number its first page gives (%1)";
    QTest::newRow("pages of 1024 bytes") << 24 << 1024u
                                         << "it gives pages of 1024 bytes, the file's pages have 4096 bytes";
    QTest::newRow("pages of 8192 bytes") << 24 << 8192u
                                         << "it gives pages of 8192 bytes, the file's pages have 4096 bytes";
}

void TestDriverDatabase::journalWithAWrongHeader()
{
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString file = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/drivers.db");
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        QList<DriverRecord> records;
        // 20 drivers with 400-character notes spread over several pages, so the deletion below
        // leaves a journal with several pages in it.
        for (int i = 0; i < 20; ++i) {
            records << named(QStringLiteral("Make %1").arg(i), QStringLiteral("1"));
            records.last().notes = QString(400, QLatin1Char('n'));
        }
        QVERIFY(db.insertAll(records, false));
    }
    leaveWithHotJournal(file, {}, {QStringLiteral("DELETE FROM drivers WHERE id < 10")});
    if (QTest::currentTestFailed())
        return;
    const QString journal = file + QStringLiteral("-journal");
    {
        QFile f(journal);
        // Writes the row's value over 4 bytes at the offset, big-endian as in the rest of the
        // header.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(offset));
        char b[4];
        qToBigEndian(value, b);
        QCOMPARE(f.write(b, 4), qint64(4));
    }
    // The page count the file's own header keeps (bytes 28 to 31).
    const QByteArray header = readAll(file).left(100);
    // The file's pages are 4096 bytes, the size the page-size rows compare against.
    QCOMPARE(qFromBigEndian<quint16>(header.constData() + 16), quint16(4096));
    const quint32 pages = qFromBigEndian<quint32>(header.constData() + 28);
    const QMap<QString, QByteArray> before = filesBeside(file);
    const QStringList entries = entriesOf(dir.path());

    DriverDatabase db(file);
    QVERIFY(!db.open());
    QCOMPARE(db.lastError(),
             QStringLiteral("The journal %1 of the database file %2 has a damaged header: %3; "
                            "rolling it back would damage the file.")
                 .arg(journal, file, QString(damage).replace(QStringLiteral("%1"), QString::number(pages))));
    QCOMPARE(refusedBy(db), QStringLiteral("journalHeader"));
    QCOMPARE(filesBeside(file), before);
    QCOMPARE(entriesOf(dir.path()), entries);
}

void TestDriverDatabase::fileSizeLimitAtTheStart()
{
#ifdef Q_OS_UNIX
    // A limit of 8 KiB on every file this process writes ("ulimit -f 8") beside a file of
    // 12 KiB: the log's index, 32 KiB, cannot be made.
    QTemporaryDir dir;
    const QString file = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/drivers.db");
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord r = named(QStringLiteral("Kept"), QStringLiteral("Row"));
        QVERIFY(db.save(r));
    }
    // The file is already larger than 8192 bytes, so the limit leaves it readable but blocks any
    // new file larger than that.
    QVERIFY(QFileInfo(file).size() > 8192);
    const QMap<QString, QByteArray> before = filesBeside(file);
    const QStringList entries = entriesOf(dir.path());
    DriverDatabase db(file);
    {
        const FileSizeLimit limit(8192);
        QVERIFY(limit.isSet());
        QVERIFY(!db.open());
    }
    // The program's own connection, not a check, failed: the -shm it needs cannot grow past the 8
    // KiB limit.
    QCOMPARE(db.lastError(),
             QStringLiteral("Cannot write the index of the log beside the database file %1 (%1-shm): %2.")
                 .arg(file, systemReason(EFBIG)));
    // Every check passed: the program's own connection failed.
    QCOMPARE(refusedBy(db), QStringLiteral("none"));
    // The failed open created no -shm or lock that stays behind.
    QCOMPARE(filesBeside(file), before);
    QCOMPARE(entriesOf(dir.path()), entries);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestDriverDatabase::lockFileNotCreated_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<int>("reason");
    // The lock file's lines cannot be written, as on a full disk.
    QTest::newRow("lock file cannot grow") << 10 << qint64(0) << int(EFBIG);
    // The database's name is as long as a name may be, the lock file's is longer.
    QTest::newRow("lock file name too long") << 255 << qint64(-1) << int(ENAMETOOLONG);
}

void TestDriverDatabase::lockFileNotCreated()
{
#ifdef Q_OS_UNIX
    QFETCH(int, nameLength);
    QFETCH(qint64, sizeLimit);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString file = folder + QLatin1Char('/') + QString(nameLength - 3, QLatin1Char('d')) + QStringLiteral(".db");
    const QStringList entries = entriesOf(folder);
    DriverDatabase db(file);
    {
        // Only the first row sets a limit; -1 means none.
        std::optional<FileSizeLimit> limit;
        if (sizeLimit >= 0) {
            limit.emplace(sizeLimit);
            QVERIFY(limit->isSet());
        }
        QVERIFY(!db.open());
    }
    QCOMPARE(db.lastError(), QStringLiteral("Cannot create the lock file %1: %2.")
                                 .arg(file + QStringLiteral(".lock"), systemReason(reason)));
    // No lock file, and no database file either, remains in the folder.
    QCOMPARE(entriesOf(folder), entries);
#else
    QSKIP("needs a file size limit");
#endif
}

void TestDriverDatabase::writesReachTheFileItself_data()
{
    // Each write, with the database still open: the file alone, without its log, holds it.
    QTest::addColumn<QString>("write");
    QTest::addColumn<QStringList>("makes");
    // Each write starts from two drivers, "Kept" and "Other"; the expected makes are sorted.
    QTest::newRow("save of a new driver") << "insert" << QStringList{"Kept", "Other", "Saved"};
    QTest::newRow("save of an edit") << "update" << QStringList{"Edited", "Other"};
    QTest::newRow("remove") << "remove" << QStringList{"Other"};
    QTest::newRow("remove all") << "removeAll" << QStringList{};
    QTest::newRow("insert all") << "insertAll" << QStringList{"Kept", "Other", "Saved"};
    // Replacing removes both old drivers, so only "Saved" remains.
    QTest::newRow("insert all, replacing") << "replaceAll" << QStringList{"Saved"};
    // A read that began before the write holds the log's older state.
    QTest::newRow("save while a search is read in slices")
        << "insertDuringSearch" << QStringList{"Kept", "Other", "Saved"};
}

void TestDriverDatabase::writesReachTheFileItself()
{
    QFETCH(QString, write);
    QFETCH(QStringList, makes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drivers.db"));
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord kept = named(QStringLiteral("Kept"), QStringLiteral("1"));
    DriverRecord other = named(QStringLiteral("Other"), QStringLiteral("2"));
    QVERIFY(db.save(kept) && db.save(other));
    // SQLite merges its log into the file only every thousand pages by itself.
    QVERIFY(runOnFile(file, {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")}));

    DriverRecord saved = named(QStringLiteral("Saved"), QStringLiteral("3"));
    DriverQuery search;
    if (write == QLatin1String("insert")) {
        QVERIFY(db.save(saved));
    } else if (write == QLatin1String("update")) {
        kept.make = QStringLiteral("Edited");
        QVERIFY(db.save(kept));
    } else if (write == QLatin1String("remove")) {
        QVERIFY(db.remove(kept.id));
    } else if (write == QLatin1String("removeAll")) {
        QVERIFY(db.removeAll());
    } else if (write == QLatin1String("insertAll") || write == QLatin1String("replaceAll")) {
        QList<DriverRecord> records{saved};
        QVERIFY(db.insertAll(records, write == QLatin1String("replaceAll")));
    } else {
        // An empty text starts a read of every driver, which holds a statement open on the
        // connection.
        search.start(&db, QString());
        QVERIFY(search.isActive());
        QVERIFY(db.save(saved));
        // The search ends as one the change overtook.
        QVERIFY(search.step(0));
        QVERIFY(!search.ok());
    }
    // After each write the log is back to zero bytes: the write was merged into the file before it
    // returned.
    QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), qint64(0));
    const QString alone = dir.filePath(QStringLiteral("alone.db"));
    // The copy is made without the -wal, so the rows it gives show what the file itself holds.
    QVERIFY(QFile::copy(file, alone));
    QStringList stored;
    for (const QVariantList &row : queryFile(alone, QStringLiteral("SELECT make FROM drivers ORDER BY make")))
        stored << row.at(0).toString();
    QCOMPARE(stored, makes);
    QCOMPARE(db.count(), int(makes.size()));
}

// One file by two names (a hard link), each with a log of its own: an instance saves by the
// first name and is killed; another opens the second name and saves. Both drivers stay, by
// either name, with ids of their own.
void TestDriverDatabase::killedInstanceByAnotherName()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.db"));
    const QString hard = dir.filePath(QStringLiteral("b.db"));
    QVERIFY(savedUnderTwoNames(file, hard));

    QProcess first;
    // The child opens by the first name, saves "FromA" and prints one JSON line, then holds the
    // file until killed.
    startChild(first, QStringLiteral("saveAndHold"), file);
    QVERIFY(first.waitForReadyRead(30000));
    const QJsonObject saved = QJsonDocument::fromJson(first.readLine()).object();
    QVERIFY2(saved.value(QStringLiteral("saveOk")).toBool(),
             qPrintable(saved.value(QStringLiteral("error")).toString()));
    const int firstId = saved.value(QStringLiteral("id")).toInt();
    // Killed while holding the file, it leaves its lock and any log under the first name.
    first.kill();
    QVERIFY(first.waitForFinished(30000));

    int secondId = -1;
    {
        // The second name is opened and written while the first name's log is left as the killed
        // child left it.
        DriverDatabase db(hard);
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        DriverRecord r = named(QStringLiteral("FromB"), QStringLiteral("B"));
        QVERIFY(db.save(r));
        secondId = r.id;
    }
    // The two saves did not hand out the same id, though each went through its own name's log.
    QVERIFY(secondId != firstId);
    for (const QString &name : {file, hard}) {
        DriverDatabase db(name);
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        // Three drivers: "Kept Row" from savedUnderTwoNames, plus "FromA" and "FromB".
        QCOMPARE(db.count(), 3);
        QCOMPARE(db.getDriver(firstId).make, QStringLiteral("FromA"));
        QCOMPARE(db.getDriver(secondId).make, QStringLiteral("FromB"));
    }
#else
    QSKIP("needs hard links");
#endif
}

void TestDriverDatabase::driversTableThatActsByItself_data()
{
    // Run on a file the program made, unless they make the drivers table themselves; an
    // empty error: the file opens and is used as usual.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("error");
    // The common start of every refusal message; each finding follows, joined by commas.
    const QString header = QStringLiteral("The drivers table has what Orvane does not create: ");
    const QString add = QStringLiteral("ALTER TABLE drivers ADD COLUMN ");
    // Inserts the tail just before the older table's closing parenthesis.
    const auto withTail = [](const QString &tail) {
        QString create = olderTableSql;
        return create.insert(create.size() - 1, tail);
    };
    // Edits the stored CREATE text of drivers in sqlite_master, for clauses ALTER TABLE cannot
    // add. writable_schema stays on for the rest of that connection, which runOnFile then closes.
    const auto collated = [](const QString &from, const QString &to) {
        return QStringList{"PRAGMA writable_schema=ON",
                           QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '%1', '%2') "
                                          "WHERE name = 'drivers'")
                               .arg(from, to)};
    };

    QTest::newRow("foreign key deleting other drivers")
        << QStringList{add + "parent INTEGER REFERENCES drivers(id) ON DELETE CASCADE"}
        << header + "foreign key \"parent\" to \"drivers\".";
    QTest::newRow("foreign key setting others to NULL")
        << QStringList{add + "parent INTEGER REFERENCES drivers(id) ON DELETE SET NULL"}
        << header + "foreign key \"parent\" to \"drivers\".";
    QTest::newRow("foreign key to another table")
        << QStringList{add + "maker INTEGER REFERENCES makers(id)"} << header + "foreign key \"maker\" to \"makers\".";
    QTest::newRow("foreign key of two columns")
        << QStringList{withTail(", FOREIGN KEY (make, model) REFERENCES catalog(make, model)")}
        << header + "foreign key \"make\", \"model\" to \"catalog\".";
    // A default given as an expression is evaluated on every insert that leaves the column out.
    QTest::newRow("computed default") << QStringList{withTail(", extra BLOB DEFAULT (zeroblob(5000))")}
                                      << header + "column \"extra\" with a computed default.";
    // The generated column's expression runs whenever the row is read.
    QTest::newRow("generated column") << QStringList{add + "g BLOB GENERATED ALWAYS AS (zeroblob(400000000)) VIRTUAL"}
                                      << header + "generated column \"g\".";
    QTest::newRow("known column generated")
        << QStringList{QString(olderTableSql).replace("Qts REAL", "Qts REAL GENERATED ALWAYS AS (Qms * Qes) STORED")}
        << header + "generated column \"Qts\".";
    QTest::newRow("NOT NULL without a default")
        << QStringList{withTail(", rating INTEGER NOT NULL")}
        << header + "column \"rating\" that must not be NULL and has no default.";
    // DEFAULT NULL counts as no default. The added "g AS (1)" shows two findings joined in the
    // table's column order.
    QTest::newRow("NOT NULL with a NULL default")
        << QStringList{withTail(", rating INTEGER NOT NULL DEFAULT NULL, g AS (1)")}
        << header + "column \"rating\" that must not be NULL and has no default, generated column \"g\".";
    // A collation SQLite does not have would make statements that compare make fail.
    QTest::newRow("collation SQLite lacks") << collated("make TEXT NOT NULL", "make TEXT NOT NULL COLLATE nosuchcoll")
                                            << header + "column \"make\" with the collation \"nosuchcoll\", which "
                                                        "SQLite does not have.";
    QTest::newRow("collation SQLite lacks on an added column")
        << QStringList{add + "colour TEXT"} + collated("colour TEXT", "colour TEXT COLLATE Latin1_General")
        << header + "column \"colour\" with the collation \"Latin1_General\", which SQLite does not have.";

    // A known column's declared type decides what a written value becomes: a make declared
    // INTEGER stores "007" as 7.
    QTest::newRow("known texts declared as numbers")
        << QStringList{QString(olderTableSql)
                           .replace("make TEXT NOT NULL", "make INTEGER NOT NULL")
                           .replace("model TEXT NOT NULL", "model NUMERIC NOT NULL")}
        << header + "column \"make\" declared \"INTEGER\", column \"model\" declared \"NUMERIC\".";
    // DATE has NUMERIC affinity, a column without a type has BLOB affinity, and BIGINT has INTEGER
    // affinity. The findings come in the table's column order: date_measured, notes, Re.
    QTest::newRow("date and value of other affinities")
        << QStringList{QString(olderTableSql)
                           .replace("date_measured TEXT", "date_measured DATE")
                           .replace("Re REAL", "Re BIGINT")
                           .replace("notes TEXT", "notes")}
        << header + "column \"date_measured\" declared \"DATE\", column \"notes\" declared without a type, "
                    "column \"Re\" declared \"BIGINT\".";
    // The column exists before the program's first open, so no migration adds it, and its TEXT
    // type is found instead.
    QTest::newRow("column added by someone else before the program")
        << QStringList{olderTableSql, add + "v_meas TEXT DEFAULT '1.0'"}
        << header + "column \"v_meas\" declared \"TEXT\".";
    // The program's own current CREATE statement, run without IF NOT EXISTS, with only is_dvc's
    // type changed.
    QTest::newRow("flag declared as text")
        << QStringList{driverCreateTableSql().replace("IF NOT EXISTS ", "").replace("is_dvc INTEGER", "is_dvc VARCHAR")}
        << header + "column \"is_dvc\" declared \"VARCHAR\".";

    // Clauses SQLite evaluates on the program's writes.
    QTest::newRow("table check") << QStringList{withTail(", CHECK (length(randomblob(30)) > 0)")}
                                 << header + "the check \"length(randomblob(30)) > 0\".";
    // The named constraint on Qts comes first, because the findings follow the table's column
    // order and Qts precedes the added colour.
    QTest::newRow("named column check and check of an added column")
        << QStringList{add + "colour TEXT CHECK (colour <> 'red')"} +
               collated("Qts REAL", "Qts REAL CONSTRAINT low CHECK(Qts < 2)")
        << header + "the check \"Qts < 2\", the check \"colour <> 'red'\".";
    QTest::newRow("unique pair") << QStringList{withTail(", UNIQUE (make, model)")}
                                 << header + "UNIQUE constraint on \"make\", \"model\".";
    QTest::newRow("unique replacing others")
        << QStringList{QString(olderTableSql)
                           .replace("model TEXT NOT NULL", "model TEXT NOT NULL UNIQUE ON CONFLICT REPLACE")}
        << header + "UNIQUE constraint on \"model\", the clause \"ON CONFLICT REPLACE\".";
    QTest::newRow("NOT NULL that drops the write")
        << QStringList{QString(olderTableSql).replace("make TEXT NOT NULL", "make TEXT NOT NULL ON CONFLICT IGNORE")}
        << header + "the clause \"ON CONFLICT IGNORE\".";
    QTest::newRow("NOT NULL on texts the program leaves empty")
        << QStringList{QString(olderTableSql)
                           .replace("notes TEXT", "notes TEXT NOT NULL DEFAULT ''")
                           .replace("date_measured TEXT", "date_measured TEXT NOT NULL")}
        << header + "column \"date_measured\" that must not be NULL, column \"notes\" that must not be NULL.";
    // 100 * 1024 'x' characters plus the two quotes: 102400 + 2 = 102402 characters.
    QTest::newRow("literal default of 100 KB")
        << QStringList{add + QStringLiteral("big TEXT DEFAULT '%1'").arg(QString(100 * 1024, QLatin1Char('x')))}
        << header + "column \"big\" with a default of 102402 characters.";
    // x, the two quotes and 5000 zeros: 5000 + 3 = 5003 characters.
    QTest::newRow("long default of a known column")
        << QStringList{QString(olderTableSql)
                           .replace("notes TEXT", QStringLiteral("notes TEXT DEFAULT x'%1'").arg(QString(5000, '0')))}
        << header + "column \"notes\" with a default of 5003 characters.";
    QTest::newRow("definition of more than a MiB")
        << QStringList{withTail(QStringLiteral(", c TEXT /* %1 */").arg(QString(1024 * 1024, QLatin1Char('c'))))}
        << header + QStringLiteral("a definition of %1 bytes.").arg(olderTableSql.size() + 15 + 1024 * 1024);

    // Other type names with the same affinities: VARCHAR, NATIVE CHARACTER and CLOB give TEXT,
    // DOUBLE PRECISION and FLOAT give REAL. All are accepted.
    QTest::newRow("other names of the program's affinities")
        << QStringList{QString(olderTableSql)
                           .replace("make TEXT NOT NULL", "make VARCHAR(80) NOT NULL")
                           .replace("model TEXT NOT NULL", "model NATIVE CHARACTER(20) NOT NULL")
                           .replace("notes TEXT", "notes CLOB")
                           .replace("Re REAL", "Re DOUBLE PRECISION")
                           .replace("fs REAL", "fs FLOAT")}
        << QString();
    // Words such as check, unique and ON CONFLICT in a column name, a string default or a comment
    // are not clauses, and NOT NULL with a default on a value the program always writes is
    // accepted.
    QTest::newRow("NOT NULL on values the program always writes, keywords in names and comments")
        << QStringList{QString(olderTableSql)
                           .replace("Re REAL", "Re REAL NOT NULL DEFAULT 0")
                           .replace("Le REAL", "Le REAL, \"check\" TEXT DEFAULT 'ON CONFLICT ROLLBACK', "
                                               "[unique] INT /* CHECK (0) */, conflict TEXT -- CHECK (1)\n")}
        << QString();
    // Literal defaults of each kind, including a number in parentheses, and NOT NULL columns with
    // a default, are all accepted.
    QTest::newRow("plain added columns and literal defaults") << QStringList{add + "colour TEXT",
                                                                             add + "rating INTEGER NOT NULL DEFAULT 3",
                                                                             add + "a TEXT DEFAULT 'it''s'",
                                                                             add + "b REAL NOT NULL DEFAULT -1.5e3",
                                                                             add + "c BLOB DEFAULT x'00ff'",
                                                                             add + "d INTEGER DEFAULT (7)",
                                                                             add + "e TEXT DEFAULT NULL",
                                                                             add + "f DEFAULT TRUE"}
                                                              << QString();
    // NOCASE, RTRIM and BINARY are built into SQLite, in any case.
    QTest::newRow("built-in collations")
        << QStringList{QString(olderTableSql)
                           .replace("make TEXT NOT NULL", "make TEXT NOT NULL COLLATE NOCASE")
                           .replace("model TEXT NOT NULL", "model TEXT NOT NULL COLLATE rtrim")
                           .replace("notes TEXT", "notes TEXT COLLATE binary")}
        << QString();
}

void TestDriverDatabase::driversTableThatActsByItself()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("drivers.db"));
    // A row that creates its own drivers table needs its two drivers inserted after the statements
    // run.
    const bool ownTable = statements.first().startsWith(QLatin1String("CREATE TABLE drivers"));
    if (!ownTable) {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"), QDate(2024, 1, 2));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"), QDate(2024, 1, 1));
        QVERIFY(db.save(a) && db.save(b));
    }
    QString sqlError;
    QVERIFY2(runOnFile(file, statements, &sqlError), qPrintable(sqlError));
    if (ownTable) {
        // A column that must not be NULL gets a value.
        const QString rating =
            statements.first().contains(QLatin1String("rating")) ? QStringLiteral(", rating") : QString();
        QString insertError;
        QVERIFY2(runOnFile(file,
                           {QStringLiteral("INSERT INTO drivers (make, model, date_measured%1) "
                                           "VALUES ('Alpha', '1', '2024-01-02'%2)")
                                .arg(rating, rating.isEmpty() ? QString() : QStringLiteral(", 4")),
                            QStringLiteral("INSERT INTO drivers (make, model, date_measured%1) "
                                           "VALUES ('Beta', '2', '2024-01-01'%2)")
                                .arg(rating, rating.isEmpty() ? QString() : QStringLiteral(", 5"))},
                           &insertError),
                 qPrintable(insertError));
    }
    const QMap<QString, QByteArray> before = filesBeside(file);

    // Accepted rows end with the same two drivers as the rows the program set up: Alpha dated
    // 2024-01-02 and Beta dated 2024-01-01.
    DriverDatabase db(file);
    if (!error.isEmpty()) {
        QVERIFY(!db.open());
        QVERIFY(!db.isOpen());
        QCOMPARE(db.lastError(), error);
        QCOMPARE(refusedBy(db), QStringLiteral("actsByItself"));
        QVERIFY(!db.remove(1));
        QCOMPARE(filesBeside(file), before);
        return;
    }
    // Accepted: the drivers list, save, edit and go one by one.
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    bool ok = false;
    // Newest first: Alpha, id 1 (2024-01-02), before Beta, id 2 (2024-01-01).
    QCOMPARE(idsOf(db.allDrivers(&ok)), (QList<int>{1, 2}));
    QVERIFY2(ok, qPrintable(db.lastError()));
    DriverRecord r = fullRecord();
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    compareRecords(db.getDriver(r.id), r);
    r.notes = QStringLiteral("edited");
    QVERIFY(db.save(r));
    QVERIFY(db.remove(1));
    // After driver 1 is removed, the full record (2024-03-17) lists before Beta (2024-01-01).
    QCOMPARE(idsOf(db.search(QString(), &ok)), (QList<int>{r.id, 2}));
    QVERIFY(ok);
}

void TestDriverDatabase::textsLongerThanTheProgramWrites_data()
{
    // The one-line fields of the forms hold 32767 characters, a CSV line 1 MiB.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error");
    const QString plain = QStringLiteral("\"Alpha 1\" (id 1)");
    // The driver's label in the message is cut to 60 characters: "Alpha" plus 55 of the padding
    // zeros, then an ellipsis.
    QTest::newRow("make of 10 MB") << QStringList{"make"} << 10 * 1024 * 1024
                                   << QStringLiteral("The driver \"%1%2\" (id 1) has a make longer than 32767 "
                                                     "characters, more than Orvane writes.")
                                          .arg(QStringLiteral("Alpha") + QString(55, QLatin1Char('0')), QChar(0x2026));
    // The label is make and model: "Alpha 1" plus 53 zeros makes 60 characters before the
    // ellipsis.
    QTest::newRow("model") << QStringList{"model"} << 32768
                           << QStringLiteral("The driver \"Alpha 1%1%2\" (id 1) has a model longer than 32767 "
                                             "characters, more than Orvane writes.")
                                  .arg(QString(53, QLatin1Char('0')), QChar(0x2026));
    QTest::newRow("measured by") << QStringList{"measured_by"} << 32768
                                 << QStringLiteral("The driver %1 has a \"measured by\" longer than 32767 "
                                                   "characters, more than Orvane writes.")
                                        .arg(plain);
    // One character past 1048576, the note limit.
    QTest::newRow("note longer than a CSV line")
        << QStringList{"notes"} << 1024 * 1024 + 1
        << QStringLiteral("The driver %1 has a note longer than 1048576 characters, more than Orvane writes.")
               .arg(plain);
    // Exactly at each limit the file opens, and the driver saves again.
    QTest::newRow("names at their longest") << QStringList{"make", "model", "measured_by"} << 32767 << QString();
    QTest::newRow("note at its longest") << QStringList{"notes"} << 1024 * 1024 << QString();
}

void TestDriverDatabase::textsLongerThanTheProgramWrites()
{
    QFETCH(QStringList, columns);
    QFETCH(int, length);
    QFETCH(QString, error);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
    }
    QStringList sets;
    for (const QString &c : columns)
        sets << QStringLiteral("%1 = %1 || substr(hex(zeroblob(%2)), 1, %2 - length(%1))").arg(c).arg(length);
    QString sqlError;
    QVERIFY2(runOnFile(file,
                       {QStringLiteral("UPDATE drivers SET measured_by = '', notes = '' WHERE id = 1"),
                        QStringLiteral("UPDATE drivers SET %1 WHERE id = 1").arg(sets.join(QStringLiteral(", ")))},
                       &sqlError),
             qPrintable(sqlError));
    // The first padded column really holds length characters, as SQLite counts them.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT length(%1) FROM drivers WHERE id = 1").arg(columns.first())),
             (QList<QVariantList>{{length}}));
    const QMap<QString, QByteArray> before = filesBeside(file);

    DriverDatabase db(file);
    if (!error.isEmpty()) {
        QVERIFY(!db.open());
        QCOMPARE(db.lastError(), error);
        QCOMPARE(refusedBy(db), QStringLiteral("texts"));
        QCOMPARE(filesBeside(file), before);
        return;
    }
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    DriverRecord r = db.getDriver(1);
    // A note is checked in notes; any other row checks make, whose size is length in the "names at
    // their longest" row.
    QCOMPARE((columns.first() == QLatin1String("notes") ? r.notes : r.make).size(), length);
    // A driver at the longest the program writes is saved and opens again.
    r.fs = 31.0;
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    db.close();
    // Row 2 is changed by another connection before the reopen, so the file differs from the one
    // last opened; the driver at its limits must still open.
    QVERIFY(runOnFile(file, {QStringLiteral("UPDATE drivers SET fs = 32 WHERE id = 2")}));
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.getDriver(1).fs, 31.0);
}

void TestDriverDatabase::textsSQLiteCountsApart_data()
{
    // SQLite's length() stops at a NUL, though a read takes the bytes after it; it counts a
    // character outside the Basic Multilingual Plane once, a QString twice.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("error");
    // zeroblob(5000000) in hex gives 10,000,000 characters after the NUL, which length() never
    // sees.
    QTest::newRow("make with a NUL before 10 MB")
        << "make = 'Mk' || char(0) || hex(zeroblob(5000000))"
        << "The driver \"Mk 1\" (id 1) has a make holding a NUL character, which Orvane never writes.";
    QTest::newRow("short note with a NUL")
        << "notes = 'a' || char(0) || 'b'"
        << "The driver \"Alpha 1\" (id 1) has a note holding a NUL character, which Orvane never writes.";
    // char(128266) is outside the Basic Multilingual Plane. Replacing each "00" pair of 65534
    // zeros gives 32767 such characters: SQLite counts 32767, while a QString holds 65534 UTF-16
    // units.
    QTest::newRow("model of 32767 characters outside the BMP")
        << "model = replace(hex(zeroblob(32767)), '00', char(128266))" << QString();
}

void TestDriverDatabase::textsSQLiteCountsApart()
{
    QFETCH(QString, set);
    QFETCH(QString, error);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("2"));
        QVERIFY(db.save(a) && db.save(b));
    }
    QString sqlError;
    QVERIFY2(runOnFile(file, {QStringLiteral("UPDATE drivers SET %1 WHERE id = 1").arg(set)}, &sqlError),
             qPrintable(sqlError));
    const QMap<QString, QByteArray> before = filesBeside(file);

    DriverDatabase db(file);
    if (!error.isEmpty()) {
        QVERIFY(!db.open());
        QCOMPARE(db.lastError(), error);
        QCOMPARE(refusedBy(db), QStringLiteral("texts"));
        QCOMPARE(filesBeside(file), before);
        return;
    }
    // What opens saves again.
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    DriverRecord r = db.getDriver(1);
    // Each character outside the Basic Multilingual Plane takes two UTF-16 units in the QString.
    QCOMPARE(r.model.size(), 2 * 32767);
    r.fs = 31.0;
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    db.close();
    QVERIFY(runOnFile(file, {QStringLiteral("UPDATE drivers SET fs = 32 WHERE id = 2")}));
    QVERIFY2(db.open(), qPrintable(db.lastError()));
    QCOMPARE(db.getDriver(1).model, r.model);
}

void TestDriverDatabase::longTextsAreNotWritten()
{
    // What the program would refuse to open it never writes: a save and an import of a
    // driver with a text longer than that fail and store nothing.
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord kept = named(QStringLiteral("Kept"), QStringLiteral("1"));
    QVERIFY(db.save(kept));
    DriverRecord longMake = named(QString(32768, QLatin1Char('m')), QStringLiteral("2"));
    QVERIFY(!db.save(longMake));
    // A driver that was never saved has no id, so its message names it without one; the make is
    // cut to 60 characters.
    QCOMPARE(db.lastError(), QStringLiteral("The driver \"%1%2\" has a make longer than 32767 characters.")
                                 .arg(QString(60, QLatin1Char('m')), QChar(0x2026)));
    // The failed save of a new driver leaves its id at -1.
    QCOMPARE(longMake.id, -1);
    DriverRecord edited = kept;
    edited.notes = QString(1024 * 1024 + 1, QLatin1Char('n'));
    QVERIFY(!db.save(edited));
    QCOMPARE(db.lastError(), QStringLiteral("The driver \"Kept 1\" has a note longer than 1048576 characters."));
    // A NUL inside an otherwise short note is refused as well.
    edited.notes = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    QVERIFY(!db.save(edited));
    QCOMPARE(db.lastError(), QStringLiteral("The driver \"Kept 1\" has a note holding a NUL character."));

    QList<DriverRecord> imported{named(QStringLiteral("New"), QStringLiteral("3")), named(QStringLiteral("Odd"), "4")};
    imported[1].measured_by = QString(40000, QLatin1Char('b'));
    // Appending and replacing both refuse the whole batch for its second driver, before any row is
    // written.
    for (bool replace : {false, true}) {
        QVERIFY(!db.insertAll(imported, replace));
        QCOMPARE(db.lastError(),
                 QStringLiteral("The driver \"Odd 4\" has a \"measured by\" longer than 32767 characters."));
    }
    bool ok = false;
    const QList<DriverRecord> stored = db.allDrivers(&ok);
    QVERIFY(ok);
    // Only the first driver is stored, and its note is still empty: neither edit reached the file.
    QCOMPARE(idsOf(stored), QList<int>{kept.id});
    QCOMPARE(stored.first().notes, QString());
}

void TestDriverDatabase::changesAReadOnlyOpenCannotTake_data()
{
    QTest::addColumn<bool>("hotJournal");
    QTest::addColumn<QString>("error");
    QTest::newRow("log without its index")
        << false
        << "The log %1-wal holds changes to the database file %1 that must be merged into it, but its folder is "
           "read-only and has no index of the log (%1-shm).";
    QTest::newRow("journal this user cannot roll back")
        << true
        << "The journal %1-journal holds a change to the database file %1 that must be rolled back before the file "
           "is read, but the file is read-only.";
}

void TestDriverDatabase::changesAReadOnlyOpenCannotTake()
{
#ifdef Q_OS_UNIX
    // A read-only folder: a connection that may only read can neither make the log's index
    // nor roll the journal back, and says so before it is made.
    QFETCH(bool, hotJournal);
    QFETCH(QString, error);
    QTemporaryDir top;
    // Read bits for everyone; enterable adds the execute bits a folder needs to be entered.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // The outer folder must be enterable by the other user, and writable by this one, so that
    // cleanup works.
    QVERIFY(QFile::setPermissions(top.path(), enterable | QFile::WriteOwner));
    const QString folder = top.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/drivers.db");
    if (hotJournal) {
        {
            DriverDatabase db(file);
            QVERIFY(db.open());
            DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
            QVERIFY(db.save(a));
        }
        leaveWithHotJournal(file, {}, {QStringLiteral("DELETE FROM drivers")});
    } else {
        leaveAsKilled(file, {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'Two')")});
        // Without its -shm the log has no index, and a folder without write access cannot get one.
        QVERIFY(QFile::remove(file + QStringLiteral("-shm")));
    }
    if (QTest::currentTestFailed())
        return;
    // Every file, including the journal or log, is made read-only before the folder is.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        QVERIFY(QFile::setPermissions(folder + QLatin1Char('/') + f, readable));
    QVERIFY(QFile::setPermissions(folder, enterable));
    const QMap<QString, QByteArray> before = filesBeside(file);

    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty()) {
        // The write bit goes back before skipping, so the temporary folder can still be removed.
        QFile::setPermissions(folder, enterable | QFile::WriteOwner);
        QSKIP(qPrintable(otherUser.whyNot()));
    }
    const ChildRun run = probe(file, &otherUser);
    // The write bit goes back right after the run, before any check can fail and return early.
    QFile::setPermissions(folder, enterable | QFile::WriteOwner);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject &r = run.report;
    QCOMPARE(r.value(QStringLiteral("open")).toBool(), false);
    // arg fills every %1 in the message with the file's path.
    QCOMPARE(r.value(QStringLiteral("error")).toString(), error.arg(file));
    QCOMPARE(r.value(QStringLiteral("refusedBy")).toString(), QStringLiteral("readOnlyCannotApply"));
    QCOMPARE(r.value(QStringLiteral("readOk")).toBool(), false);
    QCOMPARE(filesBeside(file), before);
#else
    QSKIP("needs Unix permissions");
#endif
}

void TestDriverDatabase::sideFilesOfAnotherUser()
{
#ifdef Q_OS_UNIX
    // Another user's view left -wal and -shm files this user may not write: the file itself
    // may be written, but the database opens read-only at once, and nothing is changed.
    QTemporaryDir top;
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                   QFile::ExeOther;
    // Full access for everyone on the outer folder, so the other user can enter it and could
    // create files there.
    QVERIFY(QFile::setPermissions(top.path(), all));
    const QString file = top.filePath(QStringLiteral("drivers.db"));
    leaveAsKilled(file, {QStringLiteral("INSERT INTO drivers (make, model) VALUES ('Logged', 'Two')")});
    if (QTest::currentTestFailed())
        return;
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // The file itself may be written by anyone; only its -wal and -shm are read-only.
    QVERIFY(QFile::setPermissions(file, readable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    QVERIFY(QFile::setPermissions(file + QStringLiteral("-wal"), readable));
    QVERIFY(QFile::setPermissions(file + QStringLiteral("-shm"), readable));
    const QMap<QString, QByteArray> before = filesBeside(file);

    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    const ChildRun run = probe(file, &otherUser);
    QCOMPARE(run.exitCode, 0);
    const QJsonObject &r = run.report;
    QVERIFY2(r.value(QStringLiteral("open")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("readOnly")).toBool(), true);
    // A read-only open takes no lock file.
    QCOMPARE(r.value(QStringLiteral("lockFile")).toBool(), false);
    // The driver held only in the log is read as well.
    QCOMPARE(r.value(QStringLiteral("makes")).toArray(),
             (QJsonArray{QStringLiteral("Checkpointed"), QStringLiteral("Logged")}));
    QCOMPARE(r.value(QStringLiteral("saveError")).toString(),
             QStringLiteral("The database file is read-only; nothing can be changed."));
    QCOMPARE(filesBeside(file), before);
#else
    QSKIP("needs Unix permissions");
#endif
}

void TestDriverDatabase::readOnlyFile_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only file in a read-only folder") << true;
}

void TestDriverDatabase::readOnlyFile()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, folderReadOnly);
    QTemporaryDir top;
    // The other user must be able to enter the folders leading to the file.
    QVERIFY(QFile::setPermissions(top.path(), OtherUserChild::enterableByAll));
    // Characters that mean something in a file URI.
    const QString folder = top.filePath(QStringLiteral("data ?#%20"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/drivers.db");
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        for (const char *make : {"Alpha", "Beta"}) {
            DriverRecord r = named(QString::fromLatin1(make), QStringLiteral("X"), QDate(2024, 1, 1));
            QVERIFY(db.save(r));
        }
    }
    // The file stays in WAL mode on disk, with no -wal or -shm file beside it.
    QCOMPARE(queryFile(file, QStringLiteral("PRAGMA journal_mode")), (QList<QVariantList>{{QStringLiteral("wal")}}));
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-shm")));
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions enterable = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    // Read-only for everyone, so the other user, unlike root, cannot write it.
    QVERIFY(QFile::setPermissions(file, readable));
    QVERIFY(QFile::setPermissions(
        folder, folderReadOnly ? enterable : enterable | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    const QByteArray before = readAll(file);

    // Run as a user without rights on the file (root writes anything).
    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty()) {
        // The write bit goes back before skipping, so the temporary folder can still be removed.
        QFile::setPermissions(folder, enterable | QFile::WriteOwner);
        QSKIP(qPrintable(otherUser.whyNot()));
    }
    const ChildRun run = probe(file, &otherUser);
    QFile::setPermissions(folder, enterable | QFile::WriteOwner);
    QCOMPARE(run.exitCode, 0);
    // Nothing was left beside the file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("drivers.db")});
    const QJsonObject &r = run.report;
    QVERIFY2(r.value(QStringLiteral("open")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("readOnly")).toBool(), true);
    QCOMPARE(r.value(QStringLiteral("error")).toString(), QString());
    QCOMPARE(r.value(QStringLiteral("lockFile")).toBool(), false);
    QCOMPARE(r.value(QStringLiteral("readOk")).toBool(), true);
    QCOMPARE(r.value(QStringLiteral("makes")).toArray(), (QJsonArray{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    const QString readOnlyText = QStringLiteral("The database file is read-only; nothing can be changed.");
    QCOMPARE(r.value(QStringLiteral("saveOk")).toBool(), false);
    QCOMPARE(r.value(QStringLiteral("saveError")).toString(), readOnlyText);
    QCOMPARE(r.value(QStringLiteral("removeOk")).toBool(), false);
    QCOMPARE(r.value(QStringLiteral("removeError")).toString(), readOnlyText);
    // The open, reads and failed writes left the file's bytes as they were.
    QCOMPARE(readAll(file), before);
#else
    QSKIP("needs Unix permissions");
#endif
}

void TestDriverDatabase::failedReadsReported()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db.save(a));

    // Answers, empty or not, say ok.
    bool ok = false;
    QCOMPARE(db.allDrivers(&ok).size(), 1);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(db.search(QStringLiteral("nothing"), &ok).size(), 0);
    QVERIFY(ok);
    ok = false;
    // An id no row has gives a default record with id -1, yet the read itself succeeded.
    QCOMPARE(db.getDriver(999, &ok).id, -1);
    QVERIFY(ok);
    ok = false;
    QCOMPARE(db.count(&ok), 1);
    QVERIFY(ok);

    // The table vanishes under the open connection: every read fails and says why.
    QVERIFY(runOnFile(file, {QStringLiteral("ALTER TABLE drivers RENAME TO gone")}));
    // A read counts as failed only if it cleared ok and left SQLite's "no such table" in
    // lastError.
    const auto failed = [&db](bool readOk) {
        return !readOk && db.lastError().contains(QLatin1String("no such table"));
    };
    ok = true;
    QVERIFY(db.allDrivers(&ok).isEmpty());
    QVERIFY2(failed(ok), qPrintable(db.lastError()));
    ok = true;
    QVERIFY(db.search(QStringLiteral("Acme"), &ok).isEmpty());
    QVERIFY2(failed(ok), qPrintable(db.lastError()));
    ok = true;
    QCOMPARE(db.getDriver(a.id, &ok).id, -1);
    QVERIFY2(failed(ok), qPrintable(db.lastError()));
    ok = true;
    QCOMPARE(db.count(&ok), 0);
    QVERIFY2(failed(ok), qPrintable(db.lastError()));

    // A closed database answers nothing either.
    db.close();
    // The four reads in turn, each expected to clear ok and report the closed database.
    for (int read = 0; read < 4; ++read) {
        ok = true;
        if (read == 0)
            db.allDrivers(&ok);
        else if (read == 1)
            db.search(QString(), &ok);
        else if (read == 2)
            db.getDriver(1, &ok);
        else
            db.count(&ok);
        QVERIFY(!ok);
        QCOMPARE(db.lastError(), QStringLiteral("Database is not open"));
    }
}

void TestDriverDatabase::roundTripEveryColumn()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord r = fullRecord();
    QVERIFY2(db.save(r), qPrintable(db.lastError()));
    // The first save in a new file gets id 1.
    QCOMPARE(r.id, 1);
    compareRecords(db.getDriver(1), r);
    compareRecords(db.allDrivers().value(0), r);

    // Masks are stored as 64-bit integers, dates as ISO text, the flag as 1.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT typeof(field_origins), field_origins, user_entered_fields, "
                                            "date_measured, is_dvc FROM drivers")),
             (QList<QVariantList>{{QStringLiteral("integer"), qlonglong(r.field_origins),
                                   qlonglong(r.user_entered_fields), QStringLiteral("2024-03-17"), 1}}));
}

void TestDriverDatabase::nullDateAndStringsStoreNull()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord r = named(QStringLiteral("Acme"), QStringLiteral("W10"));
    // An empty but non-null note is stored as '', unlike the null strings, which become NULL.
    r.notes = QStringLiteral("");
    QVERIFY(db.save(r));
    // date_measured and measured_by were never set and are NULL; notes is '' and not NULL.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT date_measured IS NULL, measured_by IS NULL, notes IS NULL, "
                                            "notes = '' FROM drivers")),
             (QList<QVariantList>{{1, 1, 0, 1}}));
    const DriverRecord back = db.getDriver(r.id);
    QVERIFY(back.date_measured.isNull());
    QVERIFY(back.measured_by.isEmpty());
}

void TestDriverDatabase::insertThenUpdate()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    DriverRecord r = fullRecord();
    QVERIFY(db.save(r));
    QCOMPARE(r.id, 1);
    r.model = QStringLiteral("W10 mk2");
    r.Qts = 0.33;
    // Clearing the date in an update must clear it in the row too.
    r.date_measured = QDate();
    // A record with an id is updated rather than inserted; the count stays 1.
    QVERIFY(db.save(r));
    QCOMPARE(r.id, 1);
    QCOMPARE(db.count(), 1);
    compareRecords(db.getDriver(1), r);
}

void TestDriverDatabase::updateOfMissingIdFails()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    DriverRecord r = named(QStringLiteral("Acme"), QStringLiteral("W10"));
    QVERIFY(db.save(r));
    QVERIFY(db.remove(r.id));
    r.notes = QStringLiteral("edited after the row was deleted");
    // The update finds no row for id 1 and fails, naming the id.
    QVERIFY(!db.save(r));
    QCOMPARE(db.lastError(), QStringLiteral("Driver no longer exists (id 1)"));
    // The failed update leaves the record's id as it was.
    QCOMPARE(r.id, 1);
    QCOMPARE(db.count(), 0);

    // A later success does not clear the text.
    DriverRecord fresh = named(QStringLiteral("B"), QStringLiteral("C"));
    QVERIFY(db.save(fresh));
    QCOMPARE(db.lastError(), QStringLiteral("Driver no longer exists (id 1)"));
}

void TestDriverDatabase::removeAndUnknownIds()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("A"), QStringLiteral("1"));
    DriverRecord b = named(QStringLiteral("B"), QStringLiteral("2"));
    QVERIFY(db.save(a) && db.save(b));
    QVERIFY(db.remove(a.id));
    // An id no row has, or one already removed: nothing was removed, and it says so.
    QVERIFY(!db.remove(999));
    QCOMPARE(db.lastError(), QStringLiteral("Driver no longer exists (id 999)"));
    QVERIFY(!db.remove(a.id));
    QCOMPARE(db.count(), 1);
    QCOMPARE(db.getDriver(b.id).make, QStringLiteral("B"));
    // An unknown id gives a default record: id -1, v_meas 1.0 and r_series 50.0, and it is not
    // valid.
    const DriverRecord unknown = db.getDriver(a.id);
    QCOMPARE(unknown.id, -1);
    QCOMPARE(unknown.v_meas, 1.0);
    QCOMPARE(unknown.r_series, 50.0);
    QVERIFY(!unknown.isValid());
}

void TestDriverDatabase::removeAllRestartsIds()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    for (int i = 0; i < 3; ++i) {
        DriverRecord r = named(QStringLiteral("A"), QString::number(i));
        QVERIFY(db.save(r));
    }
    // removeAll also resets the id counter: after three saves the next id is 1, not 4.
    QVERIFY(db.removeAll());
    QCOMPARE(db.count(), 0);
    DriverRecord r = named(QStringLiteral("New"), QStringLiteral("One"));
    QVERIFY(db.save(r));
    QCOMPARE(r.id, 1);
}

void TestDriverDatabase::writesThatChangeNoRow()
{
    // Triggers planted while the file is open make a write change no row: none reports success.
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Alpha"), QStringLiteral("1"));
    QVERIFY(db.save(a));
    // RAISE(IGNORE) in a BEFORE trigger skips the row silently, so each statement succeeds and
    // changes nothing.
    QVERIFY(runOnFile(file,
                      {QStringLiteral("CREATE TRIGGER k1 BEFORE DELETE ON drivers BEGIN SELECT RAISE(IGNORE); END"),
                       QStringLiteral("CREATE TRIGGER k2 BEFORE UPDATE ON drivers BEGIN SELECT RAISE(IGNORE); END"),
                       QStringLiteral("CREATE TRIGGER k3 BEFORE INSERT ON drivers BEGIN SELECT RAISE(IGNORE); END")}));
    // Remove and update of an existing row report the id as gone, since neither changed a row.
    QVERIFY(!db.remove(a.id));
    QCOMPARE(db.lastError(), QStringLiteral("Driver no longer exists (id 1)"));
    DriverRecord edited = a;
    edited.make = QStringLiteral("Edited");
    QVERIFY(!db.save(edited));
    QCOMPARE(db.lastError(), QStringLiteral("Driver no longer exists (id 1)"));
    DriverRecord fresh = named(QStringLiteral("New"), QStringLiteral("2"));
    QVERIFY(!db.save(fresh));
    // The insert changed no row and got no id, so the message counts the rows instead.
    QCOMPARE(db.lastError(), QStringLiteral("Saving the driver changed 0 rows instead of one."));
    QCOMPARE(fresh.id, -1);
    QList<DriverRecord> batch = {named(QStringLiteral("Bulk"), QStringLiteral("3"))};
    // The bulk insert fails too, and the listing shows only driver 1, unchanged.
    QVERIFY(!db.insertAll(batch, false));
    QCOMPARE(idsOf(db.allDrivers()), QList<int>{1});
    QCOMPARE(db.getDriver(1).make, QStringLiteral("Alpha"));
}

void TestDriverDatabase::allDriversOrder()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    // The numbers in the comments are the ids the saves hand out, in order.
    QList<DriverRecord> rows = {
        named(QStringLiteral("b"), QStringLiteral("x"), QDate(2024, 1, 1)),   // 1
        named(QStringLiteral("Zed"), QStringLiteral("x")),                    // 2, no date
        named(QStringLiteral("a"), QStringLiteral("x"), QDate(2024, 1, 1)),   // 3
        named(QStringLiteral("A"), QStringLiteral("y"), QDate(2024, 1, 1)),   // 4
        named(QStringLiteral("A"), QStringLiteral("x"), QDate(2024, 1, 1)),   // 5
        named(QStringLiteral("m"), QStringLiteral("x"), QDate(2025, 12, 31)), // 6
        named(QStringLiteral("Alpha"), QStringLiteral("x")),                  // 7, no date
        named(QStringLiteral("m"), QStringLiteral("x"), QDate(2023, 6, 30)),  // 8
    };
    for (DriverRecord &r : rows)
        QVERIFY(db.save(r));
    // Newest first; the same day by make then model, byte-wise ("A" < "a" < "b"); undated last.
    QCOMPARE(idsOf(db.allDrivers()), (QList<int>{6, 5, 4, 3, 1, 8, 7, 2}));
}

void TestDriverDatabase::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    // Rows (id: make / model / measured_by / date): 1 Acme / W10 / lab / 2021;
    // 2 O'Brien / Tweeter 1 / NULL / 2024; 3 Zeta / 50_50 / Bob / 2023; 4 "" / "" / "" / 2022.
    QTest::newRow("empty text") << "" << QList<int>{2, 3, 4, 1};
    // % matches any text, including row 4's empty ones.
    QTest::newRow("percent is a wildcard") << "%" << QList<int>{2, 3, 4, 1};
    // _ needs at least one character, and row 4's texts are all empty, so only row 4 drops out.
    QTest::newRow("underscore needs one character") << "_" << QList<int>{2, 3, 1};
    // LIKE ignores case for ASCII letters, so "aCmE" finds Acme.
    QTest::newRow("ASCII case ignored") << "aCmE" << QList<int>{1};
    QTest::newRow("measured by") << "bob" << QList<int>{3};
    // A single quote is searched for as a character, so it finds O'Brien only.
    QTest::newRow("quote") << "'" << QList<int>{2};
    QTest::newRow("quoted make") << "O'Br" << QList<int>{2};
    // Text shaped like SQL is searched for as plain text and matches nothing.
    QTest::newRow("injection attempt") << "' OR '1'='1" << QList<int>{};
    QTest::newRow("statement attempt") << "x'); DELETE FROM drivers; --" << QList<int>{};
    QTest::newRow("double quote") << "\"" << QList<int>{};
    QTest::newRow("no match") << "Nothing" << QList<int>{};
}

void TestDriverDatabase::search()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Acme"), QStringLiteral("W10"), QDate(2021, 2, 3));
    a.measured_by = QStringLiteral("lab");
    DriverRecord b = named(QStringLiteral("O'Brien"), QStringLiteral("Tweeter 1"), QDate(2024, 2, 3));
    DriverRecord c = named(QStringLiteral("Zeta"), QStringLiteral("50_50"), QDate(2023, 2, 3));
    c.measured_by = QStringLiteral("Bob");
    DriverRecord d = named(QStringLiteral(""), QStringLiteral(""), QDate(2022, 2, 3));
    d.measured_by = QStringLiteral("");
    QVERIFY(db.save(a) && db.save(b) && db.save(c) && db.save(d));

    QCOMPARE(idsOf(db.search(text)), ids);
    // Searches leave the rows and their count as they were.
    QCOMPARE(db.count(), 4);
    QCOMPARE(db.getDriver(2).make, QStringLiteral("O'Brien"));
}

void TestDriverDatabase::closedDatabase()
{
    const QString file = newFile();
    // One database never opened and one opened and closed on the same file must behave alike.
    DriverDatabase never(file);
    DriverDatabase closed(file);
    QVERIFY(closed.open());
    DriverRecord stored = named(QStringLiteral("Kept"), QStringLiteral("Row"));
    QVERIFY(closed.save(stored));
    closed.close();

    for (DriverDatabase *db : {&never, &closed}) {
        QVERIFY(!db->isOpen());
        DriverRecord r = named(QStringLiteral("A"), QStringLiteral("B"));
        QVERIFY(!db->save(r));
        QCOMPARE(db->lastError(), QStringLiteral("Database is not open"));
        QCOMPARE(r.id, -1);
        DriverRecord update = stored;
        QVERIFY(!db->save(update));
        QVERIFY(!db->remove(stored.id));
        QVERIFY(!db->removeAll());
        QList<DriverRecord> list = {r};
        QVERIFY(!db->insertAll(list, true));
        QCOMPARE(db->lastError(), QStringLiteral("Database is not open"));
        QCOMPARE(db->count(), 0);
        QVERIFY(db->allDrivers().isEmpty());
        QVERIFY(db->search(QString()).isEmpty());
        QCOMPARE(db->getDriver(stored.id).id, -1);
    }
    // Neither object changed the stored row.
    QCOMPARE(queryFile(file, QStringLiteral("SELECT id, make FROM drivers")),
             (QList<QVariantList>{{1, QStringLiteral("Kept")}}));
}

void TestDriverDatabase::insertAllAppends()
{
    DriverDatabase db(newFile());
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Old"), QStringLiteral("1"));
    DriverRecord b = named(QStringLiteral("Old"), QStringLiteral("2"));
    QVERIFY(db.save(a) && db.save(b));

    QList<DriverRecord> batch = {fullRecord(), named(QStringLiteral("New"), QStringLiteral("2")),
                                 named(QStringLiteral("New"), QStringLiteral("3"))};
    QVERIFY2(db.insertAll(batch, false), qPrintable(db.lastError()));
    // Appended ids continue after the two rows already there: 3, 4, 5.
    QCOMPARE(idsOf(batch), (QList<int>{3, 4, 5}));
    QCOMPARE(db.count(), 5);
    compareRecords(db.getDriver(3), batch.at(0));
    QCOMPARE(db.getDriver(1).make, QStringLiteral("Old"));

    QList<DriverRecord> none;
    // An empty batch succeeds and changes nothing.
    QVERIFY(db.insertAll(none, false));
    QCOMPARE(db.count(), 5);
}

void TestDriverDatabase::insertAllReplaces()
{
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        for (int i = 0; i < 4; ++i) {
            DriverRecord r = named(QStringLiteral("Old"), QString::number(i));
            QVERIFY(db.save(r));
        }
        QList<DriverRecord> batch = {named(QStringLiteral("New"), QStringLiteral("1")), fullRecord()};
        batch[0].id = 77; // ids of the input are not used
        QVERIFY2(db.insertAll(batch, true), qPrintable(db.lastError()));
        // Replacing clears the table and restarts ids, so the batch gets 1 and 2 whatever ids it
        // carried.
        QCOMPARE(idsOf(batch), (QList<int>{1, 2}));
    }
    // The transaction is committed: a new connection sees the new rows only.
    DriverDatabase db(file);
    QVERIFY(db.open());
    QCOMPARE(db.count(), 2);
    QCOMPARE(db.getDriver(1).make, QStringLiteral("New"));
    DriverRecord expected = fullRecord();
    expected.id = 2;
    compareRecords(db.getDriver(2), expected);
}

void TestDriverDatabase::insertAllRollsBack_data()
{
    QTest::addColumn<bool>("replaceExisting");
    QTest::newRow("append") << false;
    QTest::newRow("replace") << true;
}

void TestDriverDatabase::insertAllRollsBack()
{
    QFETCH(bool, replaceExisting);
    const QString file = newFile();
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = fullRecord();
        DriverRecord b = named(QStringLiteral("Old"), QStringLiteral("2"), QDate(2020, 1, 1));
        QVERIFY(db.save(a) && db.save(b));
        const QList<DriverRecord> before = db.allDrivers();

        // The second record has a make that was never assigned: NOT NULL stops the batch midway.
        DriverRecord broken;
        broken.model = QStringLiteral("No make");
        QList<DriverRecord> batch = {named(QStringLiteral("New"), QStringLiteral("1")), broken,
                                     named(QStringLiteral("New"), QStringLiteral("3"))};
        // The first driver is written before the second fails; the whole batch rolls back in both
        // modes.
        QVERIFY(!db.insertAll(batch, replaceExisting));
        QVERIFY2(db.lastError().contains(QLatin1String("NOT NULL")), qPrintable(db.lastError()));
        // Every record's id goes back to -1, including the first, whose row was rolled back.
        QCOMPARE(idsOf(batch), (QList<int>{-1, -1, -1}));

        const QList<DriverRecord> after = db.allDrivers();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            compareRecords(after.at(i), before.at(i));

        // The id counter is untouched and no transaction is left open.
        DriverRecord next = named(QStringLiteral("Next"), QStringLiteral("One"));
        QVERIFY(db.save(next));
        // The next save gets id 3, so the rollback also undid the counter.
        QCOMPARE(next.id, 3);
    }
    DriverDatabase db(file);
    QVERIFY(db.open());
    QCOMPARE(db.count(), 3);
    QCOMPARE(db.getDriver(3).make, QStringLiteral("Next"));
}

void TestDriverDatabase::commitBesideTheEvents_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("replaceExisting");
    for (const char *ending : {"committed", "cancelled", "disk full"}) {
        QTest::addRow("%s, append", ending) << QString::fromLatin1(ending) << false;
        QTest::addRow("%s, replace", ending) << QString::fromLatin1(ending) << true;
    }
}

// Every row written, the commit runs on a thread of its own while this thread's events run;
// meanwhile nothing on this thread reads the connection. A Cancel at the commit, or a commit
// that fails (a file-size limit stands in for a full disk, also for root), stores nothing.
void TestDriverDatabase::commitBesideTheEvents()
{
    QFETCH(QString, ending);
    QFETCH(bool, replaceExisting);
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Old"), QStringLiteral("1"));
    DriverRecord b = named(QStringLiteral("Old"), QStringLiteral("2"));
    QVERIFY(db.save(a) && db.save(b));
    // The cache holds the two drivers before the batch, so it can be checked for being kept or
    // read during the commit.
    QVERIFY(db.cache()->load());
    // The change count before the batch; it must differ afterwards whatever the ending.
    const quint64 before = db.changeCount();

    // About a megabyte of rows: held in SQLite's page cache until the commit writes them.
    constexpr int count = 3000;
    bool eventRan = false, savingSeen = false, readRefused = false, cacheKept = false;
    quint64 countDuringSave = 0;
    std::optional<FileSizeLimit> limit;
    QObject probe;
    // insertEach calls this before committing; returning false cancels, and true lets the commit
    // go on.
    const auto committing = [&] {
        if (ending == QLatin1String("cancelled"))
            return false;
        if (ending == QLatin1String("disk full")) {
            // 64 KiB: the commit of about a megabyte of rows fails with EFBIG, as on a full disk.
            limit.emplace(64 * 1024);
            if (!limit->isSet())
                return false;
        }
        // Runs only when this thread's events run before insertEach returns.
        QMetaObject::invokeMethod(
            &probe,
            [&] {
                eventRan = true;
                savingSeen = db.isSaving();
                bool counted = true, got = true;
                db.count(&counted);
                db.getDriver(1, &got);
                // Both reads must fail while the commit runs, since the connection is in use by
                // it.
                readRefused = !counted && !got;
                countDuringSave = db.changeCount();
                // The shared drivers are neither read nor dropped meanwhile.
                cacheKept = !db.cache()->load() && db.cache()->drivers().size() == 2;
            },
            Qt::QueuedConnection);
        return true;
    };
    // 3000 rows filled one by one, appending or replacing as the row asks.
    const bool saved = db.insertEach(
        count,
        [](qsizetype i, DriverRecord &r) {
            r = named(QStringLiteral("New"), QStringLiteral("N%1").arg(i));
            r.notes = QStringLiteral("a note of some length to fill the pages, row %1").arg(i);
        },
        replaceExisting, {}, committing);
    // The limit is lifted before anything else here writes.
    limit.reset();
    const QString error = db.lastError();
    // The queued call runs in the committed and disk-full rows only; a cancel ends before the
    // commit, so no events run.
    const bool aside = ending != QLatin1String("cancelled");
    QCOMPARE(eventRan, aside);
    QCOMPARE(savingSeen, aside);
    QCOMPARE(readRefused, aside);
    QCOMPARE(cacheKept, aside);
    QVERIFY(!db.isSaving());
    if (aside)
        QCOMPARE(countDuringSave, db.changeCount());
    // Even a cancelled or failed batch counts as a change, so the cache reads again.
    QVERIFY(db.changeCount() != before);

    if (ending == QLatin1String("committed")) {
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(db.count(), replaceExisting ? count : count + 2);
        // Merged into the file itself: the log is empty.
        QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    } else {
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(db.count(), 2);
        QCOMPARE(db.getDriver(1).make, QStringLiteral("Old"));
        // No transaction is left open, the id counter untouched.
        DriverRecord next = named(QStringLiteral("Next"), QStringLiteral("One"));
        QVERIFY2(db.save(next), qPrintable(db.lastError()));
        QCOMPARE(next.id, 3);
    }
    // The shared drivers are read again as stored now.
    QTRY_VERIFY(db.cache()->load());
    QCOMPARE(db.cache()->drivers().size(), db.count());
    db.close();
    DriverDatabase again(file);
    QVERIFY(again.open());
    // 3 after a cancel or failure: the two old drivers and "Next".
    QCOMPARE(again.count(), ending == QLatin1String("committed") ? (replaceExisting ? count : count + 2) : 3);
}

void TestDriverDatabase::storedValuesOutsideTheirRange_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("voltageMode");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<QDate>("date");

    const QDate stored(2024, 3, 5);
    // One past the largest and smallest int: the member cannot hold them.
    QTest::newRow("voltage mode 2^31") << "voltage_mode=2147483648"
                                       << "voltage_mode" << 0 << 1 << stored;
    QTest::newRow("voltage mode -2^31-1") << "voltage_mode=-2147483649"
                                          << "voltage_mode" << 0 << 1 << stored;
    // 2^40 = 1099511627776: dvc_wiring then reads as 0, while voltage_mode keeps its 1.
    QTest::newRow("wiring 2^40") << "dvc_wiring=1099511627776"
                                 << "dvc_wiring" << 1 << 0 << stored;
    // A fraction is not a valid wiring either, and reads as 0.
    QTest::newRow("wiring 1.5") << "dvc_wiring=1.5"
                                << "dvc_wiring" << 1 << 0 << stored;
    QTest::newRow("largest int kept") << "voltage_mode=2147483647"
                                      << "voltage_mode" << 2147483647 << 1 << stored;
    // A date that is not a real date reads as a null date.
    QTest::newRow("date words") << "date_measured='not a date'"
                                << "date_measured" << 1 << 1 << QDate();
    QTest::newRow("date 30 February") << "date_measured='2024-02-30'"
                                      << "date_measured" << 1 << 1 << QDate();
    QTest::newRow("date month 13") << "date_measured='2024-13-01'"
                                   << "date_measured" << 1 << 1 << QDate();
}

void TestDriverDatabase::storedValuesOutsideTheirRange()
{
    QFETCH(QString, assignment);
    QFETCH(QString, column);
    QFETCH(int, voltageMode);
    QFETCH(int, wiring);
    QFETCH(QDate, date);

    const QString file = newFile();
    int id = -1, otherId = -1;
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        DriverRecord a = named(QStringLiteral("Acme"), QStringLiteral("W8"), QDate(2024, 3, 5));
        a.voltage_mode = 1;
        a.dvc_wiring = 1;
        DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("B1"), QDate(2023, 1, 1));
        QVERIFY(db.save(a));
        QVERIFY(db.save(b));
        id = a.id;
        otherId = b.id;
    }
    QVERIFY(runOnFile(file, {QStringLiteral("UPDATE drivers SET %1 WHERE id=%2").arg(assignment).arg(id)}));
    const QString rawSql = QStringLiteral("SELECT %1 FROM drivers WHERE id=%2").arg(column).arg(id);
    // The stored value as SQLite holds it, to compare after another driver's save.
    const QVariantList raw = queryFile(file, rawSql).value(0);

    DriverDatabase db(file);
    QVERIFY(db.open());
    bool ok = false;
    // Every read gives the same record.
    const QList<DriverRecord> reads = {db.getDriver(id, &ok), db.allDrivers().value(0),
                                       db.search(QStringLiteral("Acme")).value(0), db.cache()->drivers().value(0)};
    QVERIFY(ok);
    for (const DriverRecord &r : reads) {
        QCOMPARE(r.id, id);
        QCOMPARE(r.voltage_mode, voltageMode);
        QCOMPARE(r.dvc_wiring, wiring);
        QCOMPARE(r.date_measured, date);
    }

    // Reading and saving another driver leave the stored value as it was.
    DriverRecord other = db.getDriver(otherId);
    other.notes = QStringLiteral("changed");
    QVERIFY(db.save(other));
    db.close();
    // The out-of-range value stays in the file as it was.
    QCOMPARE(queryFile(file, rawSql).value(0), raw);
}

void TestDriverDatabase::cacheReadsOnlyAfterAChange()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    DriverRecord a = named(QStringLiteral("Acme"), QStringLiteral("W8"));
    QVERIFY(db.save(a));
    DriverCache *cache = db.cache();
    QCOMPARE(cache->drivers().size(), 1);
    // The cache's read generation; it stays the same while nothing changes.
    const quint64 read = cache->generation();
    // Nothing changed: the same drivers, not read again.
    QVERIFY(cache->isCurrent());
    QCOMPARE(cache->drivers().size(), 1);
    QCOMPARE(cache->generation(), read);

    // A save of this program, then a change another connection commits: each is seen.
    DriverRecord b = named(QStringLiteral("Beta"), QStringLiteral("B1"));
    QVERIFY(db.save(b));
    QVERIFY(!cache->isCurrent());
    QCOMPARE(cache->drivers().size(), 2);
    // A deletion committed through another connection is seen too, though this program made no
    // change.
    QVERIFY(runOnFile(file, {QStringLiteral("DELETE FROM drivers WHERE id=%1").arg(a.id)}));
    QVERIFY(!cache->isCurrent());
    QCOMPARE(cache->drivers().size(), 1);
    QCOMPARE(cache->drivers().first().id, b.id);
    db.close();
    // A closed database's cache is never current.
    QVERIFY(!cache->isCurrent());
}

void TestDriverDatabase::closeWithAReadInFlight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("destroyDatabase");
    QTest::newRow("search closed") << QStringLiteral("Acme") << false;
    QTest::newRow("every driver closed") << QString() << false;
    QTest::newRow("search, database destroyed") << QStringLiteral("Acme") << true;
}

// A read waiting for its next slice holds a statement on the connection; SQLite keeps a
// connection with an unfinalized statement open (and its -wal on disk), so the close has to
// finalize it first, and the query must not reach the database afterwards.
void TestDriverDatabase::closeWithAReadInFlight()
{
    QFETCH(QString, text);
    QFETCH(bool, destroyDatabase);
    const QString file = newFile();
    auto db = std::make_unique<DriverDatabase>(file);
    QVERIFY(db->open());
    QList<DriverRecord> records;
    for (int i = 0; i < 3000; ++i)
        records.append(named(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i)));
    // 3000 rows, so the read needs more than one slice.
    QVERIFY(db->insertAll(records, false));
    // The -wal exists while the program's connection is open.
    QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));

    // Started, no slice read yet: its statement is prepared on the connection.
    DriverQuery query;
    query.start(db.get(), text);
    QVERIFY(query.isActive());

    if (destroyDatabase)
        db.reset();
    else
        db->close();
    // Closing or destroying the database ended the query.
    QVERIFY(!query.isActive());
    // The last connection closed: SQLite checkpointed and removed the log.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    // step(0) returns at once on the ended query, reporting failure and holding no records.
    QVERIFY(query.step(0));
    QVERIFY(!query.ok());
    QVERIFY(query.takeRecords().isEmpty());

    // The file is whole and opens again with every driver.
    DriverDatabase again(file);
    QVERIFY(again.open());
    QCOMPARE(again.count(), 3000);
}

// A large table: load() returns before anything is read, and the drivers that follow are
// those the program's connection reads, in its order.
// The shared drivers hold their notes apart; each driver's are given whole, whatever their
// text, and a note stored as NULL reads as none.
void TestDriverDatabase::cacheHoldsNotesApart()
{
    const QString file = newFile();
    DriverDatabase db(file);
    QVERIFY(db.open());
    // A null note, plain text, non-ASCII characters with one outside the BMP, a line break and
    // quotes, and 5000 characters.
    const QStringList notes = {QString(), QStringLiteral("plain"), QStringLiteral("Ünïcødé ✓ \U0001F3B5"),
                               QStringLiteral("first line\nsecond, \"quoted\""), QString(5000, QLatin1Char('n'))};
    QList<int> ids;
    for (const QString &text : notes) {
        DriverRecord r = named(QStringLiteral("Acme"), QStringLiteral("W%1").arg(ids.size()));
        r.notes = text;
        QVERIFY(db.save(r));
        ids << r.id;
    }
    // The first note is set to NULL behind the program, which the cache must read as an empty
    // note.
    QVERIFY(runOnFile(file, {QStringLiteral("UPDATE drivers SET notes=NULL WHERE id=%1").arg(ids.first())}));
    DriverCache *cache = db.cache();
    const QList<DriverRecord> &read = cache->drivers();
    QCOMPARE(read.size(), notes.size());
    // Each driver in the cache has no notes; notesOf(i) gives the text saved for the driver at
    // index i, found by its id.
    for (int i = 0; i < int(read.size()); ++i) {
        QVERIFY(read.at(i).notes.isEmpty());
        QCOMPARE(cache->notesOf(i), notes.at(ids.indexOf(read.at(i).id)));
    }
    // Indexes before the first or past the last give an empty text.
    QCOMPARE(cache->notesOf(-1), QString());
    QCOMPARE(cache->notesOf(read.size()), QString());
}

void TestDriverDatabase::largeTableReadInTheBackground()
{
    const QString file = newFile();
    const std::unique_ptr<DriverDatabase> opened = openWithLargeTable(file);
    QVERIFY(opened);
    DriverDatabase &db = *opened;
    // The order of a direct read, which the cache must reproduce.
    const QList<DriverRecord> expected = db.allDrivers();
    QCOMPARE(expected.size(), largeCount);

    DriverCache *cache = db.cache();
    QSignalSpy updates(cache, &DriverCache::updated);
    // load() returns false when it starts the read in the background rather than finishing it.
    QVERIFY(!cache->load());
    QVERIFY(cache->isLoading());
    QVERIFY(!cache->isCurrent());
    QCOMPARE(updates.count(), 0);
    // A second call while it reads starts nothing new.
    QVERIFY(!cache->load());

    // QTRY lets events run until the cache signals its update.
    QTRY_COMPARE(updates.count(), 1);
    QVERIFY(cache->isCurrent());
    QVERIFY(!cache->isLoading());
    QVERIFY(cache->ok());
    const QList<DriverRecord> &read = cache->drivers();
    QCOMPARE(read.size(), expected.size());
    // The loop stops at the first failure, so 6000 rows do not each report one.
    for (int i = 0; i < int(read.size()) && !QTest::currentTestFailed(); ++i) {
        // The notes are held apart.
        DriverRecord r = read.at(i);
        QVERIFY(r.notes.isEmpty());
        r.notes = cache->notesOf(i);
        compareRecords(r, expected.at(i));
    }
}

void TestDriverDatabase::changeDuringTheBackgroundRead_data()
{
    QTest::addColumn<bool>("otherConnection");
    QTest::newRow("saved by this program") << false;
    QTest::newRow("deleted by another connection") << true;
}

// A change while the background read runs: what it read is dropped and read again, so the
// drivers in the end are the changed ones.
void TestDriverDatabase::changeDuringTheBackgroundRead()
{
    QFETCH(bool, otherConnection);
    const QString file = newFile();
    QList<DriverRecord> records;
    const std::unique_ptr<DriverDatabase> opened = openWithLargeTable(file, &records);
    QVERIFY(opened);
    DriverDatabase &db = *opened;
    DriverCache *cache = db.cache();
    QSignalSpy updates(cache, &DriverCache::updated);
    QVERIFY(!cache->load());

    int expected = largeCount;
    int changedId = -1;
    if (otherConnection) {
        // The 11th stored driver's id, taken from the ids insertAll wrote back.
        changedId = records.at(10).id;
        QVERIFY(runOnFile(file, {QStringLiteral("DELETE FROM drivers WHERE id=%1").arg(changedId)}));
        --expected;
    } else {
        DriverRecord added = named(QStringLiteral("Added"), QStringLiteral("A1"), QDate(2030, 1, 1));
        QVERIFY(db.save(added));
        changedId = added.id;
        ++expected;
        // The read of the old drivers did not keep the save in the log.
        QCOMPARE(QFileInfo(file + QStringLiteral("-wal")).size(), qint64(0));
    }
    // The change ended the read in flight, so right after it no read is running.
    QVERIFY(!cache->isLoading());

    // Waits until a later read, started after the change, has ended and the cache is current.
    QTRY_VERIFY(updates.count() >= 1 && cache->isCurrent());
    QCOMPARE(cache->drivers().size(), expected);
    bool found = false;
    for (const DriverRecord &r : cache->drivers())
        found = found || r.id == changedId;
    // The deleted driver is gone; the added one is there.
    QCOMPARE(found, !otherConnection);
    // The newest date comes first.
    if (!otherConnection)
        QCOMPARE(cache->drivers().first().id, changedId);
}

// drivers() while the background read runs waits for it; its end then changes nothing more.
void TestDriverDatabase::driversWaitForTheBackgroundRead()
{
    const QString file = newFile();
    const std::unique_ptr<DriverDatabase> opened = openWithLargeTable(file);
    QVERIFY(opened);
    DriverDatabase &db = *opened;
    DriverCache *cache = db.cache();
    QSignalSpy updates(cache, &DriverCache::updated);
    QVERIFY(!cache->load());
    // drivers() returns only once the background read has finished, with the whole table.
    QCOMPARE(cache->drivers().size(), largeCount);
    QVERIFY(cache->isCurrent());
    QVERIFY(!cache->isLoading());
    QTRY_COMPARE(updates.count(), 1);
    // Processing events once more shows that no second update follows.
    QCoreApplication::processEvents();
    QCOMPARE(updates.count(), 1);
    QCOMPARE(cache->drivers().size(), largeCount);
}

void TestDriverDatabase::closeDuringTheBackgroundRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("destroyed") << QStringLiteral("destroy");
    QTest::newRow("closed and opened again") << QStringLiteral("reopen");
}

// The background read has a connection of its own to the file: closing or destroying the
// database closes it first, and its result, if already on its way, goes nowhere.
void TestDriverDatabase::closeDuringTheBackgroundRead()
{
    QFETCH(QString, how);
    const QString file = newFile();
    std::unique_ptr<DriverDatabase> db = openWithLargeTable(file);
    QVERIFY(db);
    DriverCache *cache = db->cache();
    QSignalSpy updates(cache, &DriverCache::updated);
    QVERIFY(!cache->load());

    if (how == QLatin1String("destroy")) {
        // The cache pointer is not used after this point, since the database that owned it is
        // gone.
        db.reset();
        // Any result already queued for the destroyed database is delivered here, and must reach
        // nothing.
        QCoreApplication::processEvents();
    } else {
        db->close();
        QVERIFY(!cache->isLoading());
        QCoreApplication::processEvents();
        // The result of the read ended by the close was not delivered.
        QCOMPARE(updates.count(), 0);
        QVERIFY(!cache->isCurrent());
        if (how == QLatin1String("reopen")) {
            // After reopening, the cache reads again in the background and then holds every
            // driver.
            QVERIFY(db->open());
            QVERIFY(!cache->isCurrent());
            QVERIFY(!cache->load());
            QTRY_COMPARE(updates.count(), 1);
            QCOMPARE(cache->drivers().size(), largeCount);
            db->close();
        }
    }
    // The program's connection closed last: SQLite checkpointed and removed the log, and the
    // file opens again with every driver.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    DriverDatabase again(file);
    QVERIFY(again.open());
    QCOMPARE(again.count(), largeCount);
}

// A large file this user may only read: the background read opens it as the program's
// connection does, through the immutable view (a name with characters that mean something in
// a file URI), and leaves nothing beside it.
void TestDriverDatabase::readOnlyFileReadInTheBackground()
{
#ifdef Q_OS_UNIX
    QTemporaryDir top;
    QVERIFY(QFile::setPermissions(top.path(), OtherUserChild::enterableByAll));
    const QString folder = top.filePath(QStringLiteral("data ?#%20"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/drivers.db");
    {
        DriverDatabase db(file);
        QVERIFY(db.open());
        QList<DriverRecord> records = largeTable();
        QVERIFY(db.insertAll(records, false));
    }
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Full access on the folder, so that any side file a read made would remain to be seen.
    const QFile::Permissions everyone = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther |
                                        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QVERIFY(QFile::setPermissions(file, readable));
    // The folder may be written: a view that is not the immutable one would leave its files.
    QVERIFY(QFile::setPermissions(folder, everyone));

    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    QProcess child;
    startChild(child, QStringLiteral("readInTheBackground"), file, &otherUser);
    // Up to 2 minutes: the child opens a 6 MiB file and reads it in the background.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray errors = child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, errors.constData());
    const QJsonObject r = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    QVERIFY2(r.value(QStringLiteral("open")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("readOnly")).toBool(), true);
    // load() returned false, meaning it started a background read; the child then waited for it.
    QCOMPARE(r.value(QStringLiteral("loadReturned")).toBool(), false);
    QCOMPARE(r.value(QStringLiteral("loading")).toBool(), true);
    QVERIFY2(r.value(QStringLiteral("readOk")).toBool(), qPrintable(r.value(QStringLiteral("error")).toString()));
    QCOMPARE(r.value(QStringLiteral("count")).toInt(), largeCount);
    QCOMPARE(r.value(QStringLiteral("sameOrder")).toBool(), true);
    // The background read left nothing beside the file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("drivers.db")});
#else
    QSKIP("needs Unix permissions");
#endif
}

// The cases this program runs as a child, on the file in ORVANE_DB_FILE; main() picks them by
// name.
class DriverDatabaseChild : public QObject {
    Q_OBJECT
private slots:
    void useDatabase();
    void holdDatabase();
    void saveAndHold();
    void readInTheBackground();
};

void DriverDatabaseChild::useDatabase()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_DB_FILE"));
    const QString file = qEnvironmentVariable("ORVANE_DB_FILE");
    DriverDatabase db(file);
    QJsonObject report = openReport(db);
    // Whether a lock file exists right after the open: true for a normal open, false for a
    // read-only one.
    report[QStringLiteral("lockFile")] = QFileInfo::exists(file + QStringLiteral(".lock"));
    bool ok = false;
    QJsonArray makes;
    for (const DriverRecord &r : db.allDrivers(&ok))
        makes.append(r.make);
    report[QStringLiteral("readOk")] = ok;
    report[QStringLiteral("makes")] = makes;
    DriverRecord r = named(QStringLiteral("New"), QStringLiteral("One"));
    // Each write is tried, whatever the open gave, and followed at once by lastError.
    report[QStringLiteral("saveOk")] = db.save(r);
    report[QStringLiteral("saveError")] = db.lastError();
    report[QStringLiteral("removeOk")] = db.remove(1);
    report[QStringLiteral("removeError")] = db.lastError();
    QVERIFY(ChildCaseReport::write(QJsonDocument(report).toJson()));
}

void DriverDatabaseChild::holdDatabase()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_DB_FILE"));
    DriverDatabase db(qEnvironmentVariable("ORVANE_DB_FILE"));
    // One compact line ended by a newline, so the parent's readLine receives the whole report.
    QVERIFY(ChildCaseReport::write(QJsonDocument(openReport(db)).toJson(QJsonDocument::Compact) + '\n'));
    // Until the parent closes our input, or kills us.
    char buffer[64];
    // Reads until the parent closes this process's input; the database stays open until then.
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
}

// Opens the file, saves a driver "FromA", reports its id and holds the file until killed.
void DriverDatabaseChild::saveAndHold()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_DB_FILE"));
    DriverDatabase db(qEnvironmentVariable("ORVANE_DB_FILE"));
    QJsonObject report = openReport(db);
    DriverRecord r = named(QStringLiteral("FromA"), QStringLiteral("A"));
    report[QStringLiteral("saveOk")] = db.save(r);
    report[QStringLiteral("error")] = db.lastError();
    report[QStringLiteral("id")] = r.id;
    QVERIFY(ChildCaseReport::write(QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n'));
    char buffer[64];
    // Reads until the parent closes this process's input or kills it; the file stays held
    // meanwhile.
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
}

// Opens the file, loads the shared drivers (in the background when large) and reports them
// beside those the program's connection reads at once.
void DriverDatabaseChild::readInTheBackground()
{
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_DB_FILE"));
    DriverDatabase db(qEnvironmentVariable("ORVANE_DB_FILE"));
    QJsonObject report = openReport(db);
    DriverCache *cache = db.cache();
    // load() is recorded before isLoading, so the report shows whether the read went to the
    // background.
    report[QStringLiteral("loadReturned")] = cache->load();
    report[QStringLiteral("loading")] = cache->isLoading();
    // Waits up to 30 seconds, running events, for the background read to end.
    QTRY_VERIFY_WITH_TIMEOUT(cache->isCurrent(), 30000);
    report[QStringLiteral("readOk")] = cache->ok();
    report[QStringLiteral("error")] = cache->error();
    QList<int> read, direct;
    for (const DriverRecord &r : cache->drivers())
        read.append(r.id);
    for (const DriverRecord &r : db.allDrivers())
        direct.append(r.id);
    report[QStringLiteral("count")] = int(read.size());
    // The cache's order matches a direct read of the program's connection.
    report[QStringLiteral("sameOrder")] = read == direct;
    db.close();
    QVERIFY(ChildCaseReport::write(QJsonDocument(report).toJson()));
}

// Both test classes are declared in this .cpp file, so their moc output is included at the end.
ORVANE_TEST_MAIN_WITH_CHILDREN(TestDriverDatabase, DriverDatabaseChild)
#include "test_driverdatabase.moc"
