#include "core/filechecks.h"

#include "core/databasecheck.h"
#include "core/drivercolumns.h"
#include "core/drivertableschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char *const checkConnectionName = "orvane_check";

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a path is when it is there and is not a regular file ("a named pipe (FIFO)"); empty
// when it is missing or a regular file. followLinks: judge what a symbolic link leads to.
QString unusualKind(const QString &path, bool followLinks)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return {}; // missing, or out of reach: nothing can open it then either
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("of an unknown kind");
#else
    const QFileInfo info(path);
    if (!followLinks && info.isSymLink())
        return QStringLiteral("a symbolic link");
    if (!info.exists() || info.isFile())
        return {};
    return info.isDir() ? QStringLiteral("a directory") : QStringLiteral("of an unknown kind");
#endif
}

const char *const sideSuffixes[] = {".lock", "-journal", "-wal", "-shm"};

// Each probe below is one row of fileChecks, in its order: empty when the file passes.

// ---- The names ----------------------------------------------------------------------

// SQLite would create the file a link that leads nowhere names, wherever it is.
QString databaseLinkLeadsNowhere(FileCheckContext &c)
{
#ifdef Q_OS_UNIX
    struct stat st;
    const QByteArray native = QFile::encodeName(c.file);
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(native.constData(), &st) == 0)
        return {};
    const int reason = errno;
    const QString target = QFile::symLinkTarget(c.file);
    const QString shown = target.isEmpty() ? QStringLiteral("a name it cannot give") : target;
    if (reason == ENOENT || reason == ENOTDIR)
        return QStringLiteral("The database file %1 is a symbolic link to %2, which does not exist.")
            .arg(c.file, shown);
    if (reason == ELOOP)
        return QStringLiteral("The database file %1 is a symbolic link to %2, which leads back to itself through "
                              "links.")
            .arg(c.file, shown);
    return QStringLiteral("The database file %1 is a symbolic link to %2, which cannot be reached: %3.")
        .arg(c.file, shown, systemReason(reason));
#else
    Q_UNUSED(c);
    return {};
#endif
}

// The database by what its name leads to: a device or a pipe would be read as pages.
QString databaseNotARegularFile(FileCheckContext &c)
{
    const QString kind = unusualKind(c.file, true);
    return kind.isEmpty() ? QString()
                          : QStringLiteral("The database file %1 is %2, not a regular file.").arg(c.file, kind);
}

// The files beside it as they are: SQLite and the lock would follow a link, and block on a
// pipe.
QString sideFileNotARegularFile(FileCheckContext &c)
{
    for (const char *suffix : sideSuffixes) {
        const QString side = c.file + QLatin1String(suffix);
        const QString kind = unusualKind(side, false);
        if (!kind.isEmpty())
            return QStringLiteral("The file %1 beside the database is %2, not a regular file.").arg(side, kind);
    }
    return {};
}

// A file with another name elsewhere would be written through this one: SQLite empties a
// -wal it does not take, maps a -shm and writes a -journal.
QString sideFileHardLink(FileCheckContext &c)
{
#ifdef Q_OS_UNIX
    for (const char *suffix : sideSuffixes) {
        const QString side = c.file + QLatin1String(suffix);
        struct stat st;
        if (::lstat(QFile::encodeName(side).constData(), &st) == 0 && st.st_nlink > 1)
            return QStringLiteral("The file %1 beside the database is a hard link, one of %2 names of one file, not "
                                  "a file of its own.")
                .arg(side)
                .arg(quint64(st.st_nlink));
    }
#else
    Q_UNUSED(c);
#endif
    return {};
}

// ---- The lock -------------------------------------------------------------------------

// One instance per file: another instance editing by id would overwrite its drivers. A file
// only read takes no lock.
QString inUse(FileCheckContext &c)
{
    return c.readOnly ? QString() : c.takeLocks();
}

// ---- The side files, by their headers -------------------------------------------------

// A missing or empty file is new: its table is created, in pages of the program's own.
QString newFile(FileCheckContext &c)
{
    const QFileInfo info(c.file);
    if (info.isFile() && info.size() > 0)
        return {};
    if (c.readOnly)
        return QStringLiteral("The read-only database file has no drivers table.");
    c.accepted = true;
    return {};
}

// Changes in a log (of an instance that was killed, or of one running now) are part of the
// drivers, and the next connection rolls a hot journal (of a writer killed in a transaction)
// back; they are read here without SQLite. A journal that names a super-journal would make
// its rollback open and delete that file.
QString superJournal(FileCheckContext &c)
{
    c.pending = pendingChanges(c.file);
    return c.pending.problemKind == PendingChanges::SuperJournal ? c.pending.problem : QString();
}

// A journal whose header gives the file a size or a page size it cannot have: its rollback
// would grow the file by a hole, cut it short or write its pages at the wrong places.
QString journalHeader(FileCheckContext &c)
{
    return c.pending.problemKind == PendingChanges::JournalHeader ? c.pending.problem : QString();
}

// A connection that may only read can neither roll a journal back nor make the index of a
// log where the folder takes no new file.
QString readOnlyCannotApply(FileCheckContext &c)
{
    if (!c.readOnly)
        return {};
    const QFileInfo info(c.file);
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    const QString why = !info.isWritable() ? QStringLiteral("the file is read-only")
                        : !folderWritable  ? QStringLiteral("its folder is read-only")
                                           : QStringLiteral("its log or the log's index is another user's");
    for (const PendingSideFile &side : std::as_const(c.pending.files)) {
        if (side.suffix == QLatin1String("-journal"))
            return QStringLiteral("The journal %1 holds a change to the database file %2 that must be rolled back "
                                  "before the file is read, but %3.")
                .arg(c.file + side.suffix, c.file, why);
        if (side.suffix == QLatin1String("-wal") && !folderWritable &&
            !QFileInfo::exists(c.file + QStringLiteral("-shm")))
            return QStringLiteral("The log %1 holds changes to the database file %2 that must be merged into it, but "
                                  "its folder is read-only and has no index of the log (%2-shm).")
                .arg(c.file + side.suffix, c.file);
    }
    return {};
}

// ---- The contents, on a connection of their own ---------------------------------------

// With changes beside it, the file as the program's connection will see it: a copy with them
// applied, of each file only what SQLite reads of it, made beside the file when this instance
// may write there (its folder has room for the file), else in the temporary folder.
QString copyForCheck(FileCheckContext &c)
{
    if (c.pending.files.isEmpty())
        return {};
    c.copyDir.emplace(c.readOnly ? QDir::tempPath() + QStringLiteral("/orvane-check-XXXXXX")
                                 : c.file + QStringLiteral(".check-XXXXXX"));
    if (!c.copyDir->isValid()) {
        const QString reason = c.copyDir->errorString();
        c.copyDir.reset();
        return QStringLiteral("Cannot create a folder to check the database file %1 in: %2.").arg(c.file, reason);
    }
    const QString checked = c.copyDir->filePath(QStringLiteral("check.db"));
    QString error = copyFileStart(c.file, checked, c.pending.databaseBytes);
    for (qsizetype i = 0; error.isEmpty() && i < c.pending.files.size(); ++i) {
        const PendingSideFile &side = c.pending.files.at(i);
        error = copyFileStart(c.file + side.suffix, checked + side.suffix, side.bytes);
    }
    if (!error.isEmpty())
        c.copyDir.reset();
    return error;
}

// The file itself read as it is, or the copy: either way nothing of the file is written.
QString checkConnection(FileCheckContext &c)
{
    c.connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(checkConnectionName));
    if (c.copyDir) {
        c.connection.setDatabaseName(c.copyDir->filePath(QStringLiteral("check.db")));
    } else {
        c.connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        c.connection.setDatabaseName(immutableName(c.file));
        // Reading every page costs a read of the whole file: skipped for a file as the
        // program last left it with whole pages (nothing has written it since).
        c.knownWhole = pagesKnownWhole(c.file);
    }
    return c.connection.open() ? QString() : c.connection.lastError().text();
}

// The pages: a damaged file would list nothing and take writes.
QString pages(FileCheckContext &c)
{
    if (c.knownWhole)
        return {};
    QSqlQuery q(c.connection);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return q.lastError().text();
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (q.lastError().isValid())
        return q.lastError().text();
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return QStringLiteral("The database file is damaged: %1").arg(problems.join(QStringLiteral("; ")));
}

// The objects: "drivers" must be a table.
QString driversNotATable(FileCheckContext &c)
{
    QSqlQuery q(c.connection);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT type, name FROM sqlite_master")))
        return q.lastError().text();
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        if (name == QLatin1String("drivers")) {
            c.driversType = type;
            continue;
        }
        if (type == QLatin1String("table") && name == QLatin1String("sqlite_sequence"))
            continue;
        if (++c.otherCount <= 5)
            c.others << type + QLatin1Char(' ') + quotedName(name);
    }
    if (q.lastError().isValid())
        return q.lastError().text();
    if (!c.driversType.isEmpty() && c.driversType != QLatin1String("table"))
        return QStringLiteral("\"drivers\" in the database file is a %1, not a table.").arg(c.driversType);
    return {};
}

// What acts by itself, first: a generated column is missing from the plain column list.
QString actsByItself(FileCheckContext &c)
{
    return c.driversType.isEmpty() ? QString() : driversTableProblem(c.connection);
}

// The columns: those the migration adds may be missing, no others.
QString missingColumns(FileCheckContext &c)
{
    if (c.driversType.isEmpty())
        return {};
    QSqlQuery q(c.connection);
    if (!q.exec(QStringLiteral("PRAGMA table_info(drivers)")))
        return q.lastError().text();
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(1).toString().toLower());
    QStringList missing;
    for (const DriverColumn &column : driverColumns) {
        if (!column.migratedType && !present.contains(QString::fromLatin1(column.name).toLower()))
            missing << QString::fromLatin1(column.name);
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("The drivers table lacks the column%1 %2.")
        .arg(missing.size() == 1 ? QString() : QStringLiteral("s"), missing.join(QStringLiteral(", ")));
}

// The id must be the row id itself (INTEGER PRIMARY KEY of a table with row ids): any other
// id may repeat or be NULL, and an edit or delete by id would hit other drivers. (A key that
// is not the row id has an index of its own.)
QString idNotRowId(FileCheckContext &c)
{
    if (c.driversType.isEmpty())
        return {};
    QSqlQuery q(c.connection);
    if (!q.exec(QStringLiteral("PRAGMA table_info(drivers)")))
        return q.lastError().text();
    QString idType;
    int idKey = 0, otherKeys = 0;
    while (q.next()) {
        if (q.value(1).toString().toLower() == QLatin1String("id")) {
            idType = q.value(2).toString().toUpper();
            idKey = q.value(5).toInt();
        } else if (q.value(5).toInt() != 0) {
            ++otherKeys;
        }
    }
    bool withoutRowId = false;
    if (q.exec(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema='main' AND name='drivers'")) && q.next())
        withoutRowId = q.value(0).toInt() != 0;
    bool keyIndex = false;
    if (!q.exec(QStringLiteral("PRAGMA index_list(drivers)")))
        return q.lastError().text();
    while (q.next())
        keyIndex = keyIndex || q.value(3).toString() == QLatin1String("pk");
    if (idType != QLatin1String("INTEGER") || idKey != 1 || otherKeys != 0 || withoutRowId || keyIndex)
        return QStringLiteral("The id column of the drivers table is not INTEGER PRIMARY KEY: ids could repeat.");
    return {};
}

// Nothing but the drivers table and SQLite's id counter: a trigger would run on the program's
// writes, a view or index is no part of a drivers file.
QString plantedObjects(FileCheckContext &c)
{
    if (c.otherCount == 0)
        return {};
    QStringList named = c.others;
    if (c.otherCount > named.size())
        named << QStringLiteral("%1 more").arg(c.otherCount - named.size());
    return QStringLiteral("The database file holds what Orvane does not create: %1.")
        .arg(named.join(QStringLiteral(", ")));
}

// A file without the drivers table gets it, unless it may only be read.
QString noDriversTable(FileCheckContext &c)
{
    if (!c.driversType.isEmpty())
        return {};
    if (c.readOnly)
        return QStringLiteral("The read-only database file has no drivers table.");
    c.accepted = true;
    return {};
}

// The ids: the program keeps them as int, and one cut short would name another driver.
QString idsOutsideInt(FileCheckContext &c)
{
    QSqlQuery q(c.connection);
    if (!q.exec(QStringLiteral("SELECT MIN(id), MAX(id) FROM drivers")) || !q.next())
        return q.lastError().text();
    const qint64 maxId = std::numeric_limits<int>::max();
    if (!q.value(0).isNull() && (q.value(0).toLongLong() < 0 || q.value(1).toLongLong() > maxId))
        return QStringLiteral("The drivers table holds ids outside 0 to %1.").arg(maxId);
    return {};
}

// The next id the counter hands out must fit as well.
QString idCounterOutsideInt(FileCheckContext &c)
{
    QSqlQuery q(c.connection);
    if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'")))
        return q.lastError().text();
    if (!q.next())
        return {};
    if (!q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='drivers'")))
        return q.lastError().text();
    const qint64 maxId = std::numeric_limits<int>::max();
    if (q.next() && (q.value(0).toLongLong() < 0 || q.value(0).toLongLong() > maxId))
        return QStringLiteral("The id counter of the drivers table is outside 0 to %1.").arg(maxId);
    return {};
}

// The texts: none longer than the program writes or holding a NUL. The program writes no
// such text, so a file as it last left them has none.
QString texts(FileCheckContext &c)
{
    return c.knownWhole ? QString() : driverTextLengthProblem(c.connection);
}

struct FileCheckRow {
    FileCheck id;
    const char *key;
    // What is checked; the probe's return is the message when it fails.
    const char *what;
    QString (*probe)(FileCheckContext &);
};

// In the order they run.
constexpr FileCheckRow fileChecks[] = {
    {FileCheck::DatabaseLinkLeadsNowhere, "databaseLinkLeadsNowhere", "a symbolic link as the database leads to a file",
     databaseLinkLeadsNowhere},
    {FileCheck::DatabaseNotARegularFile, "databaseNotARegularFile", "the database is a regular file or missing",
     databaseNotARegularFile},
    {FileCheck::SideFileNotARegularFile, "sideFileNotARegularFile",
     "its .lock, -journal, -wal and -shm are regular files or missing, not links", sideFileNotARegularFile},
    {FileCheck::SideFileHardLink, "sideFileHardLink", "each of them has one name", sideFileHardLink},
    {FileCheck::InUse, "inUse", "no other instance holds the file (the locks taken)", inUse},
    {FileCheck::NewFile, "newFile", "a missing or empty file is new, unless it may only be read", newFile},
    {FileCheck::SuperJournal, "superJournal", "a hot journal names no super-journal", superJournal},
    {FileCheck::JournalHeader, "journalHeader", "its header gives the file a size and page size it can have",
     journalHeader},
    {FileCheck::ReadOnlyCannotApply, "readOnlyCannotApply", "a file only read needs no rollback nor a new index",
     readOnlyCannotApply},
    {FileCheck::CopyForCheck, "copyForCheck", "the file and what SQLite reads beside it can be copied", copyForCheck},
    {FileCheck::CheckConnection, "checkConnection", "the file or its copy opens on a connection that cannot write",
     checkConnection},
    {FileCheck::Pages, "pages", "every page is whole", pages},
    {FileCheck::DriversNotATable, "driversNotATable", "\"drivers\" is a table", driversNotATable},
    {FileCheck::ActsByItself, "actsByItself", "the drivers table has nothing that acts by itself on writes or reads",
     actsByItself},
    {FileCheck::MissingColumns, "missingColumns", "it has every column the migration does not add", missingColumns},
    {FileCheck::IdNotRowId, "idNotRowId", "its id is the row id", idNotRowId},
    {FileCheck::PlantedObjects, "plantedObjects", "nothing but it and SQLite's id counter is in the file",
     plantedObjects},
    {FileCheck::NoDriversTable, "noDriversTable", "a file without it gets it, unless it may only be read",
     noDriversTable},
    {FileCheck::IdsOutsideInt, "idsOutsideInt", "its ids fit in an int", idsOutsideInt},
    {FileCheck::IdCounterOutsideInt, "idCounterOutsideInt", "its id counter fits in an int", idCounterOutsideInt},
    {FileCheck::Texts, "texts", "its texts are no longer than the program writes and hold no NUL", texts},
};

constexpr bool rowsInEnumOrder()
{
    int k = 1;
    for (const FileCheckRow &row : fileChecks) {
        if (int(row.id) != k++)
            return false;
    }
    return k == int(FileCheck::Texts) + 1;
}
static_assert(rowsInEnumOrder(), "fileChecks holds one row per FileCheck, in its order");

} // namespace

const char *fileCheckKey(FileCheck check)
{
    for (const FileCheckRow &row : fileChecks) {
        if (row.id == check)
            return row.key;
    }
    return "none";
}

FileCheckContext::FileCheckContext(const QString &path, bool onlyRead, std::function<QString()> locks)
    : file(path), readOnly(onlyRead), takeLocks(std::move(locks))
{
}

FileCheckContext::~FileCheckContext()
{
    if (connection.isValid()) {
        connection.close();
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(checkConnectionName));
    }
}

FileCheck runFileChecks(FileCheckContext &context, QString *message)
{
    for (const FileCheckRow &row : fileChecks) {
        if (context.accepted)
            break;
        const QString problem = row.probe(context);
        if (!problem.isEmpty()) {
            *message = problem;
            return row.id;
        }
    }
    return FileCheck::None;
}

QString immutableName(const QString &file)
{
    QUrl url = QUrl::fromLocalFile(file);
    url.setQuery(QStringLiteral("immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}
