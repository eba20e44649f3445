#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Parts of the checks of a drivers file from elsewhere (their table is core/filechecks.h):
// the parts of the drivers table that act on their own, the page check remembered, and a
// lock on the file itself.

struct sqlite3;

// The SQLite handle behind an open QSQLITE connection, when it belongs to the SQLite library
// this program is linked with; otherwise null.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// A name from the file as it goes into a message: cut short, in quotes.
QString quotedName(const QString &name);

// The identity and state of a file: device, inode, size, and the times of its last change of
// contents and of anything at all (which no program can set back). Empty when it cannot be read.
QString fileStamp(const QString &file);

// The page check remembered for the file: true when the program last left it with whole pages
// (it closed it after a check, or checked it unchanged since) and it is still as then.
bool pagesKnownWhole(const QString &file);
// Remembers the file's present state as checked (for the last few files); a file that cannot
// be read is forgotten.
void rememberPagesWhole(const QString &file);

// Empty when nothing of the drivers table on the connection acts on other rows or on
// every write or read: a foreign key, a generated column, a column added by someone else
// with a computed default or NOT NULL without a default, a collation SQLite has not built in.
// Otherwise the sentence that names them.
QString driversTableProblem(const QSqlDatabase &connection);

// An exclusive lock on the database file itself, held while the file is open: every name
// of the file (hard links too) meets it, and it goes with the process that holds it.
class FileIdentityLock {
public:
    enum class Result { Locked, InUse, Failed };

    FileIdentityLock() = default;
    ~FileIdentityLock();
    FileIdentityLock(const FileIdentityLock &) = delete;
    FileIdentityLock &operator=(const FileIdentityLock &) = delete;

    // Takes the lock of the regular file at path; on Failed, error says why.
    Result lock(const QString &path, QString *error);

private:
    int fd = -1;
};
