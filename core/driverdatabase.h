#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileIdentityLock;
enum class FileCheck;
class DriverCache;
class DriverQuery;
class QLockFile;
class QTemporaryDir;
class QSqlQuery;
class QThread;
struct sqlite3;

// The SQLite store of driver records, one row per record in table "drivers",
// on the single named connection "orvane_conn". Never shows anything: failures
// return false and leave their text for lastError().
//
// A file is opened by one program instance at a time (a lock file beside its real path and a
// lock on the file itself, which every hard link meets); a file that may not be written, or
// whose -wal or -shm file may not be, is opened read-only and left without files beside it.
// The checks stand in one ordered table, core/filechecks.h, run before the program's
// connection opens the file. A file is checked as SQLite will see it, with the changes of its
// -wal or hot -journal applied, and only the pages SQLite reads of it are copied for that. A
// file that is not a regular file (or a symbolic link that leads nowhere), has a lock,
// -journal, -wal or -shm beside it that is not a regular file of one name, a journal naming a
// super-journal or whose header gives the rollback a size or page size the file cannot have,
// is damaged, lacks columns, holds ids outside the range of int, has an id that is not its row
// id, holds any trigger, view, index or table but the drivers table and SQLite's id counter,
// whose drivers table has a foreign key, a generated column, a collation SQLite lacks, or an
// added column with a computed default or NOT NULL without a default, a text longer than the
// program writes or holding a NUL, a change beside it a read-only open cannot take, or whose
// drivers the program's connection cannot read, is not opened and not changed, and a refused
// start leaves nothing new beside it. A lock file larger than any lock an instance writes is
// stale and goes unread.
class DriverDatabase {
public:
    explicit DriverDatabase(const QString &path = QString());
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase &) = delete;
    DriverDatabase &operator=(const DriverDatabase &) = delete;

    bool open();
    void close();
    bool isOpen() const;
    // Open, but the file or its folder may not be written: every write fails.
    bool isReadOnly() const;
    QString lastError() const;
    // The check of the file (core/filechecks.h) that refused the last open, or FileCheck::None.
    FileCheck refusedBy() const;
    QString path() const;

    // Each fails unless exactly one row changed.
    bool save(DriverRecord &record);
    bool remove(int id);
    bool removeAll();
    // Inserts every record in one transaction with one prepared statement, writing the
    // new ids back; with replaceExisting the table is emptied first (id counter restarted).
    // Any failure rolls the whole step back, so the stored drivers stay as they were.
    // progress, when given, is told every few thousand rows how many are written; returning
    // false stops and rolls back.
    bool insertAll(QList<DriverRecord> &records, bool replaceExisting,
                   const std::function<bool(qsizetype written)> &progress = {});
    // insertAll for count records that recordAt writes, one at a time, into the record it is
    // given (the same record each time, so it may reuse its texts); the new ids are not kept.
    // committing, when given, is called once every row is written, before the commit, which
    // cannot be stopped (false stops and rolls back there): the commit and the merge of the log
    // then run on a thread of their own while this thread's events run, so a window stays
    // responsive. Until they end nothing else uses the connection (see isSaving).
    bool insertEach(qsizetype count, const std::function<void(qsizetype i, DriverRecord &record)> &recordAt,
                    bool replaceExisting, const std::function<bool(qsizetype written)> &progress = {},
                    const std::function<bool()> &committing = {});
    // The rows of insertEach are being committed on a thread of their own: every write and
    // read fails as busy, changeCount() holds the count the drivers will have, and the shared
    // drivers are read again only when asked once the commit has ended.
    bool isSaving() const { return saving; }

    // The reads: an empty answer is also a valid one, so ok (when given) tells whether the
    // query succeeded; on failure lastError() has the reason.
    DriverRecord getDriver(int id, bool *ok = nullptr) const;
    QList<DriverRecord> allDrivers(bool *ok = nullptr) const;
    QList<DriverRecord> search(const QString &text, bool *ok = nullptr) const;
    int count(bool *ok = nullptr) const;

    // Changes at every open and close, with every change this object makes to the stored
    // drivers and with every change another connection commits: what was read under
    // another count is old.
    quint64 changeCount() const;
    // Every driver as last read, shared by the pages that list them.
    DriverCache *cache() const;

private:
    friend class DriverQuery;
    friend class DriverCache;
    // The connection's SQLite handle when it belongs to the SQLite this program links, else null.
    sqlite3 *sqliteHandle() const;
    // The name and sqlite3_open_v2 flags under which a second connection reads the file as
    // the program's connection does, but read-only.
    QByteArray readerName(int *flags) const;
    // The size of the file's drivers as the connection sees it, in bytes of pages.
    qint64 storedBytes() const;
    QList<DriverRecord> readRows(const QString &sql, bool *ok) const;
    bool takeLock(const QString &file);
    // The system's reason why the lock file at name cannot be made.
    static QString lockFileFailure(const QString &name);
    bool takeIdentityLock(const QString &file);
    // After each write transaction: its changes into the file itself, the log emptied.
    void mergeLog();
    // The reads of this program that hold the state of the file before a write.
    void stopStaleReads();
    // Commits the open transaction and merges the log on a thread of its own while this
    // thread's events run; false, with the reason, when the commit failed.
    bool commitAside(sqlite3 *handle);
    // False, with the reason, while the connection is saving on a thread of its own.
    bool refuseWhileSaving(bool *ok = nullptr) const;
    bool readTableOnce();
    // Runs every check of the file (runFileChecks) on it, taking the locks among them.
    bool checkFile(const QString &file);
    // The instance's locks of the file: empty, or why they cannot be had.
    QString takeLocks(const QString &file);
    // A failure of SQLite's in reading or writing the file, in words that name the file and
    // the system's reason; other failures as they are.
    QString failureInWords(const QString &file, const QString &text) const;
    bool createSchema();
    bool requireWritable();
    bool readFailed(const QString &error, bool *ok) const;
    bool insertRows(qsizetype count, const std::function<void(qsizetype i, DriverRecord &record)> &recordAt,
                    bool replaceExisting, const std::function<bool(qsizetype written)> &progress, QList<int> *newIds,
                    const std::function<bool()> &committing);
    QList<DriverRecord> readAll(QSqlQuery &query, bool *ok) const;
    static DriverRecord fromQuery(const QSqlQuery &query, const QList<int> &columns);

    QString filePath;
    QSqlDatabase db;
    mutable QString errorText;
    bool readOnly = false;
    FileCheck refusal{};
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<FileIdentityLock> identityLock;
    // The known columns the table has, in table order: what every read selects.
    QString selectedColumns;
    QStringList addedSideFiles;
    // The file the open checked, and whether its pages were found whole (by the check, or as
    // the program last left them): remembered again when a writing connection closes it.
    QString checkedFile;
    bool pagesWhole = false;
    quint64 changes = 0;
    // While saving: the only thread that uses the connection, and changeCount() as it holds.
    bool saving = false;
    std::unique_ptr<QThread> saver;
    quint64 savingChangeCount = 0;
    mutable std::unique_ptr<DriverCache> sharedCache;
    // Queries with a statement on the connection, finalized before it closes.
    mutable QList<DriverQuery *> runningQueries;
};
