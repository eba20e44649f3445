#include "core/databasecheck.h"

#include "core/drivercolumns.h"
#include "core/drivertableschema.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A DEFAULT as SQLite reports it (without its parentheses) that is a literal: a number, a
// string, a blob, or a bare word (NULL, TRUE, CURRENT_TIME, or a word SQLite keeps as text).
// Anything else is an expression that runs on every insert.
bool isLiteralDefault(const QString &text)
{
    static const QRegularExpression literal(
        QStringLiteral(R"(^(?:[+-]?\s*(?:(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?|0[xX][0-9a-fA-F]+))"
                       R"(|'(?:[^']|'')*'|[xX]'(?:[0-9a-fA-F]{2})*'|"(?:[^"]|"")*"|[A-Za-z_][A-Za-z0-9_$]*)$)"));
    return literal.match(text).hasMatch();
}

bool isBuiltInCollation(const QString &name)
{
    for (const char *builtIn : {"BINARY", "NOCASE", "RTRIM"}) {
        if (name.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isKnownColumn(const QString &name)
{
    for (const DriverColumn &c : driverColumns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
    if (!handle)
        return nullptr;
    // Only a handle of the SQLite library this program is linked with may be used here; the
    // driver's library is one for the whole run, so it is asked once.
    static int sameLibrary = -1;
    if (sameLibrary < 0) {
        QSqlQuery q(db);
        sameLibrary = q.exec(QStringLiteral("SELECT sqlite_source_id()")) && q.next() &&
                      q.value(0).toString() == QString::fromLatin1(sqlite3_sourceid());
    }
    return sameLibrary ? handle : nullptr;
}

QString quotedName(const QString &name)
{
    const qsizetype maxChars = 60;
    return QLatin1Char('"') + (name.size() > maxChars ? name.left(maxChars) + QChar(0x2026) : name) + QLatin1Char('"');
}

QString driversTableProblem(const QSqlDatabase &connection)
{
    QStringList named;
    qsizetype count = 0;
    const auto found = [&](const QString &what) {
        if (++count <= 5)
            named << what;
    };
    QSqlQuery q(connection);
    q.setForwardOnly(true);

    // A foreign key acts on rows no statement of the program names: a cascade deletes or
    // rewrites other drivers, a key to another table makes saves fail.
    if (!q.exec(
            QStringLiteral("SELECT id, \"table\", \"from\" FROM pragma_foreign_key_list('drivers') ORDER BY id, seq")))
        return q.lastError().text();
    QMap<int, QPair<QString, QStringList>> keys;
    while (q.next()) {
        QPair<QString, QStringList> &key = keys[q.value(0).toInt()];
        key.first = q.value(1).toString();
        key.second << quotedName(q.value(2).toString());
    }
    for (const QPair<QString, QStringList> &key : std::as_const(keys))
        found(QStringLiteral("foreign key %1 to %2").arg(key.second.join(QStringLiteral(", ")), quotedName(key.first)));

    // A generated column is computed on every read or write; a default expression on every
    // insert, of any size; a column the program does not know and that must not be NULL
    // without a default makes every insert fail. Plain added columns are welcome.
    // A long default is judged by its length alone, before its text is fetched.
    if (!q.exec(QStringLiteral("SELECT name, \"notnull\", CASE WHEN length(dflt_value) <= %1 THEN dflt_value END, "
                               "hidden, length(dflt_value) FROM pragma_table_xinfo('drivers')")
                    .arg(maxColumnDefaultChars)))
        return q.lastError().text();
    QStringList columns;
    while (q.next()) {
        const QString name = q.value(0).toString();
        columns << name;
        const int hidden = q.value(3).toInt();
        if (hidden == 2 || hidden == 3) {
            found(QStringLiteral("generated column %1").arg(quotedName(name)));
            continue;
        }
        if (isKnownColumn(name))
            continue; // every insert and update writes it
        if (q.value(4).toLongLong() > maxColumnDefaultChars)
            continue; // named with the definition
        const QVariant dflt = q.value(2);
        const bool noDefault =
            dflt.isNull() || dflt.toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
        if (!dflt.isNull() && !isLiteralDefault(dflt.toString()))
            found(QStringLiteral("column %1 with a computed default").arg(quotedName(name)));
        else if (q.value(1).toInt() != 0 && noDefault)
            found(QStringLiteral("column %1 that must not be NULL and has no default").arg(quotedName(name)));
    }
    if (q.lastError().isValid())
        return q.lastError().text();

    QString definitionError;
    for (const QString &problem : driversDefinitionProblems(connection, &definitionError))
        found(problem);
    if (!definitionError.isEmpty())
        return definitionError;

    // A collation is looked up at every query that compares the column; one that only the
    // program that wrote the file had makes every listing fail.
    if (sqlite3 *handle = sqliteHandle(connection)) {
        for (const QString &name : std::as_const(columns)) {
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(handle, "main", "drivers", name.toUtf8().constData(), nullptr, &collation,
                                              nullptr, nullptr, nullptr) != SQLITE_OK)
                return QString::fromUtf8(sqlite3_errmsg(handle));
            const QString collationName = QString::fromUtf8(collation ? collation : "BINARY");
            if (!isBuiltInCollation(collationName))
                found(QStringLiteral("column %1 with the collation %2, which SQLite does not have")
                          .arg(quotedName(name), quotedName(collationName)));
        }
    } else {
        // Without the handle: sorting by every column needs every collation; the statement is
        // only prepared, and it names the columns it sorts by.
        QStringList names;
        for (QString name : std::as_const(columns))
            names << QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        const QString list = names.join(QLatin1Char(','));
        if (!q.prepare(QStringLiteral("SELECT %1 FROM drivers WHERE 0 ORDER BY %1").arg(list)))
            found(QStringLiteral("a column with a collation SQLite does not have (%1)").arg(q.lastError().text()));
    }

    if (count == 0)
        return {};
    if (count > named.size())
        named << QStringLiteral("%1 more").arg(count - named.size());
    return QStringLiteral("The drivers table has what Orvane does not create: %1.")
        .arg(named.join(QStringLiteral(", ")));
}

FileIdentityLock::~FileIdentityLock()
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#endif
}

FileIdentityLock::Result FileIdentityLock::lock(const QString &path, QString *error)
{
#ifdef Q_OS_UNIX
    if (fd >= 0)
        return Result::Locked;
    // Without blocking and without following a link: the path is the real one, checked to be
    // a regular file, and must still be that file.
    const int f = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0) {
        *error = QStringLiteral("Cannot lock the database file %1: %2.")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Failed;
    }
    struct stat st;
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        *error = QStringLiteral("The database file %1 is not a regular file.").arg(path);
        return Result::Failed;
    }
    // A lock of the open file, not of a name: it is independent of SQLite's own record locks.
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        ::close(f);
        if (reason == EWOULDBLOCK)
            return Result::InUse;
        *error = QStringLiteral("Cannot lock the database file %1: %2.")
                     .arg(path, QString::fromLocal8Bit(std::strerror(reason)));
        return Result::Failed;
    }
    fd = f;
    return Result::Locked;
#else
    Q_UNUSED(path);
    Q_UNUSED(error);
    return Result::Locked;
#endif
}

QString fileStamp(const QString &file)
{
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
}

namespace {

// The files last left with whole pages, most recent first: "stamp\npath" each.
const char pagesCheckedKey[] = "database/pagesChecked";
constexpr int pagesCheckedKept = 8;

QStringList pagesChecked(const QSettings &settings)
{
    return settings.value(QLatin1String(pagesCheckedKey)).toStringList();
}

} // namespace

bool pagesKnownWhole(const QString &file)
{
    const QString stamp = fileStamp(file);
    return !stamp.isEmpty() && pagesChecked(QSettings()).contains(stamp + QLatin1Char('\n') + file);
}

void rememberPagesWhole(const QString &file)
{
    QSettings settings;
    QStringList kept;
    const QString stamp = fileStamp(file);
    if (!stamp.isEmpty())
        kept << stamp + QLatin1Char('\n') + file;
    for (const QString &entry : pagesChecked(settings)) {
        if (kept.size() < pagesCheckedKept && !entry.endsWith(QLatin1Char('\n') + file))
            kept << entry;
    }
    settings.setValue(QLatin1String(pagesCheckedKey), kept);
}
