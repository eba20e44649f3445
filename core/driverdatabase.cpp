#include "core/driverdatabase.h"

#include "core/databasecheck.h"
#include "core/drivercolumns.h"
#include "core/driverreader.h"
#include "core/drivertableschema.h"
#include "core/filechecks.h"
#include "core/sidefiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaType>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char *const connectionName = "orvane_conn";

const char *const deleteAllSql = "DELETE FROM drivers";
const char *const resetSequenceSql = "DELETE FROM sqlite_sequence WHERE name='drivers'";

// The columns a record writes (all but the id), with their placeholders made once.
struct WrittenColumn {
    const DriverColumn *column;
    QString placeholder;
    QByteArray nativePlaceholder;
};
const QList<WrittenColumn> &writtenColumns()
{
    static const QList<WrittenColumn> list = [] {
        QList<WrittenColumn> l;
        for (const DriverColumn &c : driverColumns) {
            if (isWrittenDriverColumn(c)) {
                const QString placeholder = driverColumnPlaceholder(c);
                l.append({&c, placeholder, placeholder.toUtf8()});
            }
        }
        return l;
    }();
    return list;
}

// A stored value that is not a finite number is no value: it reads, and is written, as 0.
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// A lock file holds a process id, the program's name, the host's name and two machine ids.
constexpr qint64 maxLockFileBytes = 4096;

const QString notOpenText = QStringLiteral("Database is not open");
const QString readOnlyText = QStringLiteral("The database file is read-only; nothing can be changed.");
const QString savingText = QStringLiteral("The database is busy saving drivers.");

// A null string binds as SQL NULL (so a never-assigned make or model violates NOT NULL),
// any other string as text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A new row id the program cannot hold as int is never handed out.
bool idFitsInt(qlonglong id, QString &errorText)
{
    if (id <= std::numeric_limits<int>::max())
        return true;
    errorText = QStringLiteral("No more driver ids are free in this file.");
    return false;
}

QString goneText(int id)
{
    return QStringLiteral("Driver no longer exists (id %1)").arg(id);
}

// The real path of a file that may not exist yet: a second name (a symbolic link, "..")
// for the same file gives the same path.
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

DriverDatabase::DriverDatabase(const QString &path) : filePath(path)
{
    if (filePath.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
        filePath = dir + QStringLiteral("/orvane_drivers.db");
    }
}

DriverDatabase::~DriverDatabase()
{
    close();
}

bool DriverDatabase::open()
{
    ++changes;
    refusal = FileCheck::None;
    if (db.isValid() || lock)
        close();

    // Locks, side files and checks go by the real file, whatever name it was given by.
    const QString file = canonicalPath(filePath);
    const QFileInfo info(file);
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    // A file that this user may not write, in a folder that takes no journal, or with a -wal
    // or -shm file beside it that this user may not write (another user's read-only view
    // left it), is only read: every write would fail.
    bool sideFilesWritable = true;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QFileInfo side(file + QLatin1String(suffix));
        if (side.exists() && !side.isWritable())
            sideFilesWritable = false;
    }
    readOnly = info.isFile() && (!info.isWritable() || !folderWritable || !sideFilesWritable);

    // Every check, the locks among them, before the program's connection opens the file, so
    // a refused file and its -wal and -shm stay as they were.
    if (!checkFile(file)) {
        close();
        return false;
    }

    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(connectionName));
    if (readOnly) {
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (pendingChangeSuffixes(file).isEmpty()) {
            // Nothing but the file holds drivers: read it as it is, so that no -wal or -shm
            // file is left beside it.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            db.setDatabaseName(immutableName(file));
        } else {
            // The log or journal has to be read the usual way; side files this reading adds go
            // again at close.
            db.setDatabaseName(file);
            for (const char *suffix : {"-wal", "-shm"}) {
                const QString side = file + QLatin1String(suffix);
                if (!QFileInfo::exists(side))
                    addedSideFiles.append(side);
            }
        }
    } else {
        db.setDatabaseName(file);
    }
    // What this connection makes and a refused start takes away again: the file when it is
    // new, its log and the log's index.
    QStringList made;
    if (!readOnly) {
        for (const char *suffix : {"", "-wal", "-shm"}) {
            if (!QFileInfo::exists(file + QLatin1String(suffix)))
                made << file + QLatin1String(suffix);
        }
    }
    const auto refuse = [&] {
        errorText = failureInWords(file, errorText);
        close();
        for (const QString &f : std::as_const(made))
            QFile::remove(f);
        return false;
    };
    if (!db.open()) {
        errorText = db.lastError().text();
        return refuse();
    }
    if (!readOnly) {
        {
            QSqlQuery pragma(db);
            pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        }
        // A new file exists only now.
        if (!createSchema() || !takeIdentityLock(file))
            return refuse();
        // The schema made or migrated, or the log of a killed instance replayed.
        mergeLog();
    }
    // The checks read a copy or a view that takes no locks; what this connection meets (a
    // -wal it may not index, a journal it may not roll back) shows only when it reads.
    if (!readTableOnce())
        return refuse();
    return true;
}

QString DriverDatabase::failureInWords(const QString &file, const QString &text) const
{
    // SQLite's own words ("disk I/O error") name neither the file nor the system's reason.
    sqlite3 *handle = sqliteHandle();
    if (!handle)
        return text;
    const int code = sqlite3_extended_errcode(handle);
    const int primary = code & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_CANTOPEN)
        return text;
    const int system = sqlite3_system_errno(handle);
    const QString reason = system != 0              ? QString::fromLocal8Bit(std::strerror(system))
                           : primary == SQLITE_FULL ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                                                    : text;
    switch (code) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK:
        return QStringLiteral("Cannot write the index of the log beside the database file %1 (%1-shm): %2.")
            .arg(file, reason);
    default:
        return QStringLiteral("Cannot read or write the database file %1 and its log (%1-wal): %2.").arg(file, reason);
    }
}

void DriverDatabase::mergeLog()
{
    // The file may have other names (hard links), each with a log of its own: a write that
    // stayed in this name's log would be lost to them and, replayed later, would overwrite
    // what they wrote. Each write transaction goes into the file itself, and the log is
    // emptied.
    stopStaleReads();
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void DriverDatabase::stopStaleReads()
{
    // Reads that began before hold the old state of the log and would make the merge wait.
    const QList<DriverQuery *> stale = runningQueries;
    for (DriverQuery *query : stale)
        query->changedUnder();
    if (sharedCache)
        sharedCache->restartBackground();
}

bool DriverDatabase::commitAside(sqlite3 *handle)
{
    // SQLite lets one thread at a time use a connection: from here until the thread has ended,
    // nothing on this thread touches it (the reads still on it stop now, the rest refuse).
    stopStaleReads();
    ++changes;
    savingChangeCount = changeCount();
    saving = true;
    bool committed = false;
    QString reason;
    QEventLoop loop;
    saver.reset(QThread::create([handle, &committed, &reason] {
        committed = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (committed)
            sqlite3_exec(handle, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        else
            reason = QString::fromUtf8(sqlite3_errmsg(handle));
    }));
    QObject::connect(saver.get(), &QThread::finished, &loop, &QEventLoop::quit);
    saver->start();
    loop.exec();
    // The loop may also end by the application's quit.
    saver->wait();
    saver.reset();
    saving = false;
    if (!committed)
        errorText = reason;
    if (sharedCache)
        sharedCache->savingEnded();
    return committed;
}

bool DriverDatabase::refuseWhileSaving(bool *ok) const
{
    if (!saving)
        return false;
    readFailed(savingText, ok);
    return true;
}

bool DriverDatabase::takeIdentityLock(const QString &file)
{
    if (identityLock)
        return true;
    auto fileLock = std::make_unique<FileIdentityLock>();
    QString error;
    switch (fileLock->lock(file, &error)) {
    case FileIdentityLock::Result::Locked:
        identityLock = std::move(fileLock);
        return true;
    case FileIdentityLock::Result::InUse:
        errorText = QStringLiteral("The file is in use by another instance of Orvane.");
        return false;
    case FileIdentityLock::Result::Failed:
        break;
    }
    errorText = error;
    return false;
}

bool DriverDatabase::readTableOnce()
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSet<QString> present;
    bool ok = q.exec(QStringLiteral("PRAGMA table_info(drivers)"));
    while (ok && q.next())
        present.insert(q.value(1).toString().toLower());
    QStringList names;
    for (const DriverColumn &c : driverColumns) {
        if (present.contains(QString::fromLatin1(c.name).toLower()))
            names << QString::fromLatin1(c.name);
    }
    selectedColumns = names.join(QStringLiteral(", "));
    // One row is enough to meet what every read meets; the rows are not all read.
    if (ok && !q.lastError().isValid()) {
        ok = q.exec(QStringLiteral("SELECT %1 FROM drivers LIMIT 1").arg(selectedColumns));
        while (ok && q.next()) {
        }
    }
    if (ok && !q.lastError().isValid())
        return true;
    errorText = QStringLiteral("The drivers table cannot be read: %1").arg(q.lastError().text());
    return false;
}

bool DriverDatabase::takeLock(const QString &file)
{
    // One instance per file: another instance editing by id would overwrite its drivers.
    lock = std::make_unique<QLockFile>(file + QStringLiteral(".lock"));
    // Only a lock of a live process counts, however old it is.
    lock->setStaleLockTime(0);
    const QString name = lock->fileName();
    // Larger than any lock an instance writes: no live instance wrote it, and finding its
    // holder would read it whole. It goes unread unless a live process holds it still.
    if (const QFileInfo lockInfo(name); lockInfo.size() > maxLockFileBytes) {
        if (!lock->removeStaleLockFile() && !lockInfo.isWritable())
            QFile::remove(name);
        if (QFileInfo(name).size() > maxLockFileBytes) {
            errorText = QStringLiteral("The file is in use by another instance of Orvane.");
            lock.reset();
            return false;
        }
    }
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        if (!lock->getLockInfo(&pid, &host, &app)) {
            // Empty, cut short or unreadable (a power cut leaves such a file): no live
            // instance wrote it. One that holds it still (its system lock) is not removed;
            // one this user may not open cannot be tested that way and goes.
            const QFileInfo lockInfo(name);
            if (!lock->removeStaleLockFile() && (!lockInfo.isReadable() || !lockInfo.isWritable()))
                QFile::remove(name);
            lock->tryLock(0);
        }
    }
    if (lock->isLocked())
        return true;
    errorText = lock->error() == QLockFile::LockFailedError
                    ? QStringLiteral("The file is in use by another instance of Orvane.")
                    : QStringLiteral("Cannot create the lock file %1: %2.")
                          .arg(lock->fileName(), lockFileFailure(lock->fileName()));
    lock.reset();
    return false;
}

QString DriverDatabase::lockFileFailure(const QString &name)
{
    // The lock file gives no reason: its steps (create the file, write a few lines) are
    // taken again on a file of this call's own, which goes again at once.
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray lines = QByteArray::number(QCoreApplication::applicationPid()) + "\nOrvane\n" +
                             QSysInfo::machineHostName().toUtf8() + '\n' + QByteArray(64, ' ') + '\n';
    int reason = 0;
    const ssize_t written = ::write(fd, lines.constData(), size_t(lines.size()));
    if (written < 0)
        reason = errno;
    else if (written < lines.size())
        reason = ENOSPC;
    else if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        reason = errno;
    ::close(fd);
    ::unlink(QFile::encodeName(name).constData());
    if (reason != 0)
        return QString::fromLocal8Bit(std::strerror(reason));
#else
    Q_UNUSED(name);
#endif
    return QStringLiteral("the reason is unknown");
}

bool DriverDatabase::checkFile(const QString &file)
{
    bool remember = false;
    {
        FileCheckContext context(file, readOnly, [this, &file] { return takeLocks(file); });
        refusal = runFileChecks(context, &errorText);
        // Remembered as whole once checked in place; a copy's pages are not the file's.
        remember = context.connection.isValid() && !context.copyDir && !context.knownWhole;
    }
    if (refusal != FileCheck::None)
        return false;
    if (remember)
        rememberPagesWhole(file);
    pagesWhole = true;
    checkedFile = file;
    return true;
}

QString DriverDatabase::takeLocks(const QString &file)
{
    if (!takeLock(file))
        return errorText;
    // A new file exists only once the program's connection has made it.
    if (QFileInfo::exists(file) && !takeIdentityLock(file))
        return errorText;
    return {};
}

bool DriverDatabase::createSchema()
{
    {
        QSqlQuery create(db);
        if (!create.exec(driverCreateTableSql())) {
            errorText = create.lastError().text();
            return false;
        }
    }
    // Only the columns the table lacks are added, so a failing ALTER is a real failure.
    QSet<QString> present;
    {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
            errorText = info.lastError().text();
            return false;
        }
        while (info.next())
            present.insert(info.value(1).toString().toLower());
    }
    for (const DriverColumn &c : driverColumns) {
        const QString column = QString::fromLatin1(c.name);
        if (!c.migratedType || present.contains(column.toLower()))
            continue;
        QSqlQuery alter(db);
        if (!alter.exec(QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2")
                            .arg(column, QString::fromLatin1(c.migratedType)))) {
            errorText = alter.lastError().text();
            return false;
        }
    }
    return true;
}

void DriverDatabase::close()
{
    // A commit on its own thread ends first.
    if (saver)
        saver->wait();
    // A background read has its own connection to the file: it is closed first.
    if (sharedCache)
        sharedCache->stopBackground();
    ++changes;
    // SQLite keeps a connection with unfinalized statements open.
    while (!runningQueries.isEmpty())
        runningQueries.constFirst()->closedUnder();
    const bool wrote = db.isOpen() && !readOnly;
    if (db.isOpen())
        db.close();
    // As the program leaves it: the last connection has merged its log into the file.
    if (wrote && pagesWhole && pendingChangeSuffixes(checkedFile).isEmpty())
        rememberPagesWhole(checkedFile);
    pagesWhole = false;
    checkedFile.clear();
    const QString name = db.connectionName();
    db = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
    // Side files a read-only reading of a log added.
    for (const QString &side : std::as_const(addedSideFiles))
        QFile::remove(side);
    addedSideFiles.clear();
    // Released only once the connection is gone (closing the file's lock before would also
    // drop the record locks SQLite holds on it).
    identityLock.reset();
    lock.reset();
    readOnly = false;
}

bool DriverDatabase::isOpen() const
{
    return db.isOpen();
}

bool DriverDatabase::isReadOnly() const
{
    return db.isOpen() && readOnly;
}

QString DriverDatabase::lastError() const
{
    return errorText;
}

FileCheck DriverDatabase::refusedBy() const
{
    return refusal;
}

QString DriverDatabase::path() const
{
    return filePath;
}

bool DriverDatabase::requireWritable()
{
    if (refuseWhileSaving())
        return false;
    if (!db.isOpen()) {
        errorText = notOpenText;
        return false;
    }
    if (readOnly) {
        errorText = readOnlyText;
        return false;
    }
    return true;
}

bool DriverDatabase::readFailed(const QString &error, bool *ok) const
{
    errorText = error;
    if (ok)
        *ok = false;
    return false;
}

namespace {

void bindRecord(QSqlQuery &query, const DriverRecord &record)
{
    for (const WrittenColumn &w : writtenColumns()) {
        const DriverColumn &c = *w.column;
        switch (c.kind) {
        case DriverColumnKind::Text:
            query.bindValue(w.placeholder, textValue(record.*c.text));
            break;
        case DriverColumnKind::Date:
            query.bindValue(w.placeholder, textValue(record.date_measured.toString(Qt::ISODate)));
            break;
        case DriverColumnKind::Real:
            query.bindValue(w.placeholder, finiteOrZero(record.*c.real));
            break;
        case DriverColumnKind::Id:
        case DriverColumnKind::Integer:
            query.bindValue(w.placeholder, record.*c.integer);
            break;
        case DriverColumnKind::Flag:
            query.bindValue(w.placeholder, record.is_dvc ? 1 : 0);
            break;
        case DriverColumnKind::Mask:
            query.bindValue(w.placeholder, qlonglong(record.*c.mask));
            break;
        }
    }
}

} // namespace

DriverRecord DriverDatabase::fromQuery(const QSqlQuery &query, const QList<int> &columns)
{
    // Columns are found by name once per query (the list, in table order), so older or
    // extended table layouts read the same; a NULL column reads as the zero value, a column
    // the table does not have (-1) keeps the default.
    DriverRecord r;
    for (qsizetype k = 0; k < qsizetype(driverColumnCount); ++k) {
        if (columns[k] < 0)
            continue;
        const DriverColumn &c = driverColumns[k];
        const QVariant v = query.value(columns[k]);
        switch (c.kind) {
        case DriverColumnKind::Text:
            r.*c.text = v.toString();
            break;
        case DriverColumnKind::Date:
            r.date_measured = QDate::fromString(v.toString(), Qt::ISODate);
            break;
        case DriverColumnKind::Real:
            r.*c.real = finiteOrZero(v.toDouble());
            break;
        case DriverColumnKind::Id:
        case DriverColumnKind::Integer: {
            // A value the member cannot hold is no value: the column's default.
            bool fits = false;
            const qlonglong n = v.toLongLong(&fits);
            if (fits && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                r.*c.integer = int(n);
            break;
        }
        case DriverColumnKind::Flag:
            r.is_dvc = v.toLongLong() != 0;
            break;
        case DriverColumnKind::Mask:
            r.*c.mask = v.toLongLong();
            break;
        }
        // Rows of files from before the series resistor was stored keep the standard 50 Ω.
        if (c.real == &DriverRecord::r_series && v.isNull())
            r.r_series = 50.0;
    }
    return r;
}

QList<DriverRecord> DriverDatabase::readAll(QSqlQuery &query, bool *ok) const
{
    QList<DriverRecord> result;
    const QSqlRecord row = query.record();
    QList<int> columns;
    for (const DriverColumn &c : driverColumns)
        columns.append(row.indexOf(QString::fromLatin1(c.name)));
    while (query.next())
        result.append(fromQuery(query, columns));
    // A row that cannot be read ends the rows early with an error.
    if (query.lastError().isValid()) {
        readFailed(query.lastError().text(), ok);
        return {};
    }
    if (ok)
        *ok = true;
    return result;
}

bool DriverDatabase::save(DriverRecord &record)
{
    if (!requireWritable())
        return false;

    const bool insert = record.id < 0;
    QSqlQuery q(db);
    if (!q.prepare(insert ? driverInsertSql() : driverUpdateSql())) {
        errorText = q.lastError().text();
        return false;
    }
    if (!insert)
        q.bindValue(QStringLiteral(":id"), record.id);
    if (const QString tooLong = driverRecordTextProblem(record); !tooLong.isEmpty()) {
        errorText = tooLong;
        return false;
    }
    bindRecord(q, record);
    // In a transaction, so that a statement that did not change exactly the one row is undone.
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }
    const auto fail = [&](const QString &error) {
        errorText = error;
        q.finish();
        db.rollback();
        return false;
    };
    if (!q.exec())
        return fail(q.lastError().text());
    const int changed = q.numRowsAffected();
    const qlonglong newId = insert ? q.lastInsertId().toLongLong() : record.id;
    if (changed == 0 && !insert)
        return fail(goneText(record.id)); // deleted meanwhile; the edit must not vanish silently
    if (changed != 1)
        return fail(QStringLiteral("Saving the driver changed %1 rows instead of one.").arg(changed));
    if (insert && !idFitsInt(newId, errorText))
        return fail(errorText);
    q.finish();
    if (!db.commit()) {
        errorText = db.lastError().text();
        db.rollback();
        return false;
    }
    if (insert)
        record.id = int(newId);
    ++changes;
    mergeLog();
    return true;
}

bool DriverDatabase::remove(int id)
{
    if (!requireWritable())
        return false;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("DELETE FROM drivers WHERE id=:id"))) {
        errorText = q.lastError().text();
        return false;
    }
    q.bindValue(QStringLiteral(":id"), id);
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }
    if (!q.exec() || q.numRowsAffected() != 1) {
        const int changed = q.numRowsAffected();
        if (q.lastError().isValid())
            errorText = q.lastError().text();
        else if (changed == 0)
            errorText = goneText(id);
        else
            errorText = QStringLiteral("Removing the driver changed %1 rows instead of one.").arg(changed);
        q.finish();
        db.rollback();
        return false;
    }
    q.finish();
    if (!db.commit()) {
        errorText = db.lastError().text();
        db.rollback();
        return false;
    }
    ++changes;
    mergeLog();
    return true;
}

bool DriverDatabase::removeAll()
{
    if (!requireWritable())
        return false;
    QSqlQuery q(db);
    ++changes;
    if (!q.exec(QString::fromLatin1(deleteAllSql))) {
        errorText = q.lastError().text();
        return false;
    }
    // Restart the AUTOINCREMENT counter so the next driver gets id 1.
    q.exec(QString::fromLatin1(resetSequenceSql));
    q.finish();
    mergeLog();
    return true;
}

namespace {

// The INSERT of one record, bound and stepped one of two ways.
class RowInsert {
public:
    virtual ~RowInsert() = default;
    virtual bool isValid() const = 0;
    virtual QString error() const = 0;
    // Inserts one record; returns its new row id, or 0 on failure.
    virtual qint64 insert(const DriverRecord &r) = 0;
};

// The INSERT statement prepared on the connection's own SQLite handle: bound through the
// C interface, 100,000 rows go in several times faster than through QSqlQuery, whose
// binding dominates a bulk insert.
class NativeInsert final : public RowInsert {
public:
    explicit NativeInsert(sqlite3 *db) : handle(db)
    {
        const QByteArray sql = driverInsertSql().toUtf8();
        if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            stmt = nullptr;
            return;
        }
        for (const WrittenColumn &w : writtenColumns())
            indices.append(sqlite3_bind_parameter_index(stmt, w.nativePlaceholder.constData()));
    }
    ~NativeInsert() override { sqlite3_finalize(stmt); }
    NativeInsert(const NativeInsert &) = delete;
    NativeInsert &operator=(const NativeInsert &) = delete;

    bool isValid() const override { return stmt != nullptr; }
    QString error() const override { return QString::fromUtf8(sqlite3_errmsg(handle)); }

    qint64 insert(const DriverRecord &r) override
    {
        const QString dateText = r.date_measured.toString(Qt::ISODate);
        const QList<WrittenColumn> &columns = writtenColumns();
        if (utf8.size() != size_t(columns.size()))
            utf8.resize(size_t(columns.size()));
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const DriverColumn &c = *columns.at(k).column;
            const int at = indices.at(k);
            switch (c.kind) {
            case DriverColumnKind::Text:
                bindText(at, r.*c.text, utf8[size_t(k)]);
                break;
            case DriverColumnKind::Date:
                bindText(at, dateText, utf8[size_t(k)]);
                break;
            case DriverColumnKind::Real:
                sqlite3_bind_double(stmt, at, finiteOrZero(r.*c.real));
                break;
            case DriverColumnKind::Id:
            case DriverColumnKind::Integer:
                sqlite3_bind_int(stmt, at, r.*c.integer);
                break;
            case DriverColumnKind::Flag:
                sqlite3_bind_int(stmt, at, r.is_dvc ? 1 : 0);
                break;
            case DriverColumnKind::Mask:
                sqlite3_bind_int64(stmt, at, r.*c.mask);
                break;
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE && sqlite3_changes(handle) == 1 ? sqlite3_last_insert_rowid(handle) : 0;
    }

private:
    // Bound as UTF-8, the database's encoding, from a buffer of the column's own that lives
    // until the step and is reused row after row, so SQLite has nothing to convert.
    // A null string is NULL.
    void bindText(int index, const QString &text, QByteArray &buffer)
    {
        if (text.isNull()) {
            sqlite3_bind_null(stmt, index);
            return;
        }
        buffer.resize(encoder.requiredSpace(text.size()));
        char *end = encoder.appendToBuffer(buffer.data(), text);
        sqlite3_bind_text(stmt, index, buffer.constData(), int(end - buffer.constData()), SQLITE_STATIC);
    }

    QStringEncoder encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<QByteArray> utf8;

    sqlite3 *handle;
    sqlite3_stmt *stmt = nullptr;
    QList<int> indices;
};

// The same INSERT through QSqlQuery, for a Qt driver built on a SQLite library of its own,
// whose handle this program's SQLite must not use.
class QueryInsert final : public RowInsert {
public:
    explicit QueryInsert(const QSqlDatabase &db) : q(db) { valid = q.prepare(driverInsertSql()); }
    ~QueryInsert() override { q.finish(); }
    QueryInsert(const QueryInsert &) = delete;
    QueryInsert &operator=(const QueryInsert &) = delete;

    bool isValid() const override { return valid; }
    QString error() const override { return q.lastError().text(); }

    qint64 insert(const DriverRecord &r) override
    {
        bindRecord(q, r);
        return q.exec() && q.numRowsAffected() == 1 ? q.lastInsertId().toLongLong() : 0;
    }

private:
    QSqlQuery q;
    bool valid = false;
};

} // namespace

bool DriverDatabase::insertAll(QList<DriverRecord> &records, bool replaceExisting,
                               const std::function<bool(qsizetype written)> &progress)
{
    QList<int> newIds;
    newIds.reserve(records.size());
    if (!insertRows(records.size(), [&records](qsizetype i, DriverRecord &r) { r = records.at(i); }, replaceExisting,
                    progress, &newIds, {}))
        return false;
    // Ids are handed out only once the rows are really stored.
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].id = newIds.at(i);
    return true;
}

bool DriverDatabase::insertEach(qsizetype count, const std::function<void(qsizetype i, DriverRecord &record)> &recordAt,
                                bool replaceExisting, const std::function<bool(qsizetype written)> &progress,
                                const std::function<bool()> &committing)
{
    return insertRows(count, recordAt, replaceExisting, progress, nullptr, committing);
}

bool DriverDatabase::insertRows(qsizetype count, const std::function<void(qsizetype i, DriverRecord &record)> &recordAt,
                                bool replaceExisting, const std::function<bool(qsizetype written)> &progress,
                                QList<int> *newIds, const std::function<bool()> &committing)
{
    if (!requireWritable())
        return false;
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }

    qsizetype written = 0;
    bool ok = true;
    sqlite3 *aside = nullptr;
    const auto keepId = [&](qlonglong id) {
        if (!idFitsInt(id, errorText))
            return false;
        if (newIds)
            newIds->append(int(id));
        ++written;
        if (progress && written % 4096 == 0 && !progress(written)) {
            errorText = QStringLiteral("Cancelled.");
            return false;
        }
        return true;
    };
    {
        QSqlQuery q(db);
        if (replaceExisting) {
            ok = q.exec(QString::fromLatin1(deleteAllSql));
            if (ok)
                q.exec(QString::fromLatin1(resetSequenceSql));
            else
                errorText = q.lastError().text();
        }
        q.finish();
    }
    if (ok) {
        sqlite3 *handle = sqliteHandle();
        if (handle && committing)
            aside = handle;
        std::unique_ptr<RowInsert> insert;
        if (handle)
            insert = std::make_unique<NativeInsert>(handle);
        else
            insert = std::make_unique<QueryInsert>(db);
        ok = insert->isValid();
        if (!ok)
            errorText = insert->error();
        DriverRecord record;
        for (qsizetype i = 0; ok && i < count; ++i) {
            recordAt(i, record);
            if (const QString tooLong = driverRecordTextProblem(record); !tooLong.isEmpty()) {
                errorText = tooLong;
                ok = false;
                break;
            }
            const qint64 id = insert->insert(record);
            ok = id > 0 && keepId(id);
            if (id <= 0)
                errorText = insert->error();
        }
    }

    if (ok && committing && !committing()) {
        ok = false;
        errorText = QStringLiteral("Cancelled.");
    }
    if (ok && aside) {
        // Merged as well when committed.
        const bool committed = commitAside(aside);
        if (!committed)
            db.rollback();
        return committed;
    }
    if (ok && !db.commit()) {
        ok = false;
        errorText = db.lastError().text();
    }
    ++changes;
    if (!ok) {
        db.rollback();
        return false;
    }
    mergeLog();
    return true;
}

int DriverDatabase::count(bool *ok) const
{
    if (refuseWhileSaving(ok))
        return 0;
    if (!db.isOpen()) {
        readFailed(notOpenText, ok);
        return 0;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) || !q.next()) {
        readFailed(q.lastError().isValid() ? q.lastError().text() : QStringLiteral("No count of the drivers"), ok);
        return 0;
    }
    if (ok)
        *ok = true;
    return q.value(0).toInt();
}
