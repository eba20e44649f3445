#include "core/driverdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMetaType>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace {

const char *const connectionName = "orvane_conn";

const char *const createTableSql =
    "CREATE TABLE IF NOT EXISTS drivers ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "make TEXT NOT NULL, "
    "model TEXT NOT NULL, "
    "date_measured TEXT, "
    "v_meas REAL DEFAULT 1.0, "
    "r_series REAL DEFAULT 50.0, "
    "voltage_mode INTEGER DEFAULT 0, "
    "measured_by TEXT, "
    "notes TEXT, "
    "Re REAL, fs REAL, Zmax REAL, f1 REAL, f2 REAL, delta_m REAL, fo REAL, Dd REAL, "
    "Zmin REAL, f3 REAL, "
    "Z12 REAL, fs_verify REAL, R0 REAL, Qms REAL, Qes REAL, Qts REAL, mms REAL, Rms REAL, "
    "BL REAL, Cms REAL, Sd REAL, Vas REAL, Le REAL, "
    "Znom REAL DEFAULT 0, fLe REAL DEFAULT 0, KLe REAL DEFAULT 0, Xmax REAL DEFAULT 0, "
    "Xlim REAL DEFAULT 0, Pe REAL DEFAULT 0, Hg REAL DEFAULT 0, Vd REAL DEFAULT 0, "
    "is_dvc INTEGER DEFAULT 0, dvc_wiring INTEGER DEFAULT 0, "
    "field_origins INTEGER DEFAULT 0, user_entered_fields INTEGER DEFAULT 0, "
    "spl REAL DEFAULT 0)";

const char *const insertSql =
    "INSERT INTO drivers (make, model, date_measured, measured_by, notes, v_meas, r_series, "
    "voltage_mode, Re, fs, Zmax, f1, f2, delta_m, fo, Dd, Zmin, f3, Z12, fs_verify, R0, Qms, "
    "Qes, Qts, mms, Rms, BL, Cms, Sd, Vas, Le, Znom, fLe, KLe, Xmax, Xlim, Pe, Hg, Vd, is_dvc, "
    "dvc_wiring, field_origins, user_entered_fields, spl) "
    "VALUES (:make, :model, :date, :by, :notes, :vmeas, :rs, :vmode, :Re, :fs, :Zmax, :f1, "
    ":f2, :dm, :fo, :Dd, :Zmin, :f3, :Z12, :fsv, :R0, :Qms, :Qes, :Qts, :mms, :Rms, :BL, "
    ":Cms, :Sd, :Vas, :Le, :Znom, :fLe, :KLe, :Xmax, :Xlim, :Pe, :Hg, :Vd, :is_dvc, "
    ":dvc_wiring, :field_origins, :user_entered_fields, :spl)";

const char *const updateSql =
    "UPDATE drivers SET make=:make, model=:model, date_measured=:date, measured_by=:by, "
    "notes=:notes, v_meas=:vmeas, r_series=:rs, voltage_mode=:vmode, Re=:Re, fs=:fs, "
    "Zmax=:Zmax, f1=:f1, f2=:f2, delta_m=:dm, fo=:fo, Dd=:Dd, Zmin=:Zmin, f3=:f3, Z12=:Z12, "
    "fs_verify=:fsv, R0=:R0, Qms=:Qms, Qes=:Qes, Qts=:Qts, mms=:mms, Rms=:Rms, BL=:BL, "
    "Cms=:Cms, Sd=:Sd, Vas=:Vas, Le=:Le, Znom=:Znom, fLe=:fLe, KLe=:KLe, Xmax=:Xmax, "
    "Xlim=:Xlim, Pe=:Pe, Hg=:Hg, Vd=:Vd, is_dvc=:is_dvc, dvc_wiring=:dvc_wiring, "
    "field_origins=:field_origins, user_entered_fields=:user_entered_fields, spl=:spl "
    "WHERE id=:id";

const char *const deleteAllSql = "DELETE FROM drivers";
const char *const resetSequenceSql = "DELETE FROM sqlite_sequence WHERE name='drivers'";

// Columns that earlier versions of the table lacked, with their type text.
struct ColumnMigration {
    const char *column;
    const char *type;
};
const ColumnMigration driverColumnMigrations[] = {
    {"v_meas", "REAL    DEFAULT 1.0"},
    {"r_series", "REAL    DEFAULT 50.0"},
    {"voltage_mode", "INTEGER DEFAULT 0"},
    {"Znom", "REAL    DEFAULT 0"},
    {"fLe", "REAL    DEFAULT 0"},
    {"KLe", "REAL    DEFAULT 0"},
    {"Xmax", "REAL    DEFAULT 0"},
    {"Xlim", "REAL    DEFAULT 0"},
    {"Pe", "REAL    DEFAULT 0"},
    {"Hg", "REAL    DEFAULT 0"},
    {"Vd", "REAL    DEFAULT 0"},
    {"is_dvc", "INTEGER DEFAULT 0"},
    {"dvc_wiring", "INTEGER DEFAULT 0"},
    {"field_origins", "INTEGER DEFAULT 0"},
    {"user_entered_fields", "INTEGER DEFAULT 0"},
    {"spl", "REAL    DEFAULT 0"},
};

// The real-valued columns, their placeholders and members; v_meas and r_series are bound
// with the set-up, the others in table order.
struct RealColumn {
    const char *column;
    const char *placeholder;
    double DriverRecord::*member;
};
const RealColumn realColumns[] = {
    {"v_meas", ":vmeas", &DriverRecord::v_meas},
    {"r_series", ":rs", &DriverRecord::r_series},
    {"Re", ":Re", &DriverRecord::Re},
    {"fs", ":fs", &DriverRecord::fs},
    {"Zmax", ":Zmax", &DriverRecord::Zmax},
    {"f1", ":f1", &DriverRecord::f1},
    {"f2", ":f2", &DriverRecord::f2},
    {"delta_m", ":dm", &DriverRecord::delta_m},
    {"fo", ":fo", &DriverRecord::fo},
    {"Dd", ":Dd", &DriverRecord::Dd},
    {"Zmin", ":Zmin", &DriverRecord::Zmin},
    {"f3", ":f3", &DriverRecord::f3},
    {"Z12", ":Z12", &DriverRecord::Z12},
    {"fs_verify", ":fsv", &DriverRecord::fs_verify},
    {"R0", ":R0", &DriverRecord::R0},
    {"Qms", ":Qms", &DriverRecord::Qms},
    {"Qes", ":Qes", &DriverRecord::Qes},
    {"Qts", ":Qts", &DriverRecord::Qts},
    {"mms", ":mms", &DriverRecord::mms},
    {"Rms", ":Rms", &DriverRecord::Rms},
    {"BL", ":BL", &DriverRecord::BL},
    {"Cms", ":Cms", &DriverRecord::Cms},
    {"Sd", ":Sd", &DriverRecord::Sd},
    {"Vas", ":Vas", &DriverRecord::Vas},
    {"Le", ":Le", &DriverRecord::Le},
    {"Znom", ":Znom", &DriverRecord::Znom},
    {"fLe", ":fLe", &DriverRecord::fLe},
    {"KLe", ":KLe", &DriverRecord::KLe},
    {"Xmax", ":Xmax", &DriverRecord::Xmax},
    {"Xlim", ":Xlim", &DriverRecord::Xlim},
    {"Pe", ":Pe", &DriverRecord::Pe},
    {"Hg", ":Hg", &DriverRecord::Hg},
    {"Vd", ":Vd", &DriverRecord::Vd},
    {"spl", ":spl", &DriverRecord::spl},
};

// Every column of the table, in table order: after the migration all must exist.
const char *const driverColumns[] = {
    "id",
    "make",
    "model",
    "date_measured",
    "v_meas",
    "r_series",
    "voltage_mode",
    "measured_by",
    "notes",
    "Re",
    "fs",
    "Zmax",
    "f1",
    "f2",
    "delta_m",
    "fo",
    "Dd",
    "Zmin",
    "f3",
    "Z12",
    "fs_verify",
    "R0",
    "Qms",
    "Qes",
    "Qts",
    "mms",
    "Rms",
    "BL",
    "Cms",
    "Sd",
    "Vas",
    "Le",
    "Znom",
    "fLe",
    "KLe",
    "Xmax",
    "Xlim",
    "Pe",
    "Hg",
    "Vd",
    "is_dvc",
    "dvc_wiring",
    "field_origins",
    "user_entered_fields",
    "spl",
};

// Positions in the column list handed to fromQuery: the non-real columns first, then
// the real columns in the order of realColumns.
enum ReadColumn {
    ColId,
    ColMake,
    ColModel,
    ColDate,
    ColBy,
    ColNotes,
    ColVmode,
    ColIsDvc,
    ColWiring,
    ColOrigins,
    ColEntered,
    ColReals
};
const char *const otherReadColumns[] = {
    "id",           "make",   "model",      "date_measured", "measured_by",        "notes",
    "voltage_mode", "is_dvc", "dvc_wiring", "field_origins", "user_entered_fields"};

const QString notOpenText = QStringLiteral("Database is not open");
const QString readOnlyText = QStringLiteral("The database file is read-only; nothing can be changed.");

// A null string binds as SQL NULL (so a never-assigned make or model violates NOT NULL),
// any other string as text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString sql(const char *text) { return QString::fromLatin1(text); }

// A new row id the program cannot hold as int is never handed out.
bool idFitsInt(qlonglong id, QString &errorText)
{
    if (id <= std::numeric_limits<int>::max())
        return true;
    errorText = QStringLiteral("No more driver ids are free in this file.");
    return false;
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

DriverDatabase::~DriverDatabase() { close(); }

bool DriverDatabase::open()
{
    if (db.isValid() || lock)
        close();

    // A file that this user may not write, or whose folder takes no journal, is only read.
    const QFileInfo info(filePath);
    readOnly = info.isFile() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable());

    // One instance per file: another instance editing by id would overwrite its drivers.
    if (!readOnly) {
        lock = std::make_unique<QLockFile>(filePath + QStringLiteral(".lock"));
        // Only a lock of a live process counts, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            errorText = lock->error() == QLockFile::LockFailedError
                            ? QStringLiteral("The file is in use by another instance of Orvane.")
                            : QStringLiteral("Cannot create the lock file %1.").arg(lock->fileName());
            lock.reset();
            return false;
        }
    }

    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(connectionName));
    db.setDatabaseName(filePath);
    if (readOnly) {
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // In a folder that takes no -shm file a WAL file cannot be read the usual way; as
        // nothing can change it there, it is read as immutable, unless a WAL file holds
        // changes that only the usual way reads.
        const QFileInfo wal(filePath + QStringLiteral("-wal"));
        if (!QFileInfo(info.absolutePath()).isWritable() && (!wal.exists() || wal.size() == 0)) {
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
            QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
            url.setQuery(QStringLiteral("immutable=1"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        }
    }
    if (!db.open()) {
        errorText = db.lastError().text();
        close();
        return false;
    }
    // Everything is checked before the first write, so a refused file stays as it was.
    if (!checkFile()) {
        close();
        return false;
    }
    if (readOnly)
        return true;
    {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    if (!createSchema()) {
        close();
        return false;
    }
    return true;
}

bool DriverDatabase::checkFile()
{
    QSqlQuery q(db);
    // The pages: a damaged file would list nothing and take writes.
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        errorText = q.lastError().text();
        return false;
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (q.lastError().isValid()) {
        errorText = q.lastError().text();
        return false;
    }
    if (problems != QStringList{QStringLiteral("ok")}) {
        errorText = QStringLiteral("The database file is damaged: %1").arg(problems.join(QStringLiteral("; ")));
        return false;
    }

    if (!q.exec(QStringLiteral("SELECT type FROM sqlite_master WHERE name='drivers'"))) {
        errorText = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        if (!readOnly)
            return true; // a new file: the table is created
        errorText = QStringLiteral("The read-only database file has no drivers table.");
        return false;
    }
    if (q.value(0).toString() != QLatin1String("table")) {
        errorText = QStringLiteral("\"drivers\" in the database file is a %1, not a table.").arg(q.value(0).toString());
        return false;
    }

    // The columns: those the migration adds may be missing, no others.
    QSet<QString> present;
    if (!q.exec(QStringLiteral("PRAGMA table_info(drivers)"))) {
        errorText = q.lastError().text();
        return false;
    }
    while (q.next())
        present.insert(q.value(1).toString().toLower());
    for (const ColumnMigration &m : driverColumnMigrations)
        present.insert(QString::fromLatin1(m.column).toLower());
    QStringList missing;
    for (const char *column : driverColumns) {
        if (!present.contains(QString::fromLatin1(column).toLower()))
            missing << QString::fromLatin1(column);
    }
    if (!missing.isEmpty()) {
        errorText = QStringLiteral("The drivers table lacks the column%1 %2.")
                        .arg(missing.size() == 1 ? QString() : QStringLiteral("s"), missing.join(QStringLiteral(", ")));
        return false;
    }

    // The ids: the program keeps them as int, and one cut short would name another driver.
    const qint64 maxId = std::numeric_limits<int>::max();
    const QString idsText = QStringLiteral("The drivers table holds ids outside 0 to %1.").arg(maxId);
    if (!q.exec(QStringLiteral("SELECT MIN(id), MAX(id) FROM drivers")) || !q.next()) {
        errorText = q.lastError().text();
        return false;
    }
    if (!q.value(0).isNull() && (q.value(0).toLongLong() < 0 || q.value(1).toLongLong() > maxId)) {
        errorText = idsText;
        return false;
    }
    if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'"))) {
        errorText = q.lastError().text();
        return false;
    }
    if (q.next()) {
        if (!q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='drivers'"))) {
            errorText = q.lastError().text();
            return false;
        }
        if (q.next() && (q.value(0).toLongLong() < 0 || q.value(0).toLongLong() > maxId)) {
            errorText = QStringLiteral("The id counter of the drivers table is outside 0 to %1.").arg(maxId);
            return false;
        }
    }
    return true;
}

bool DriverDatabase::createSchema()
{
    {
        QSqlQuery create(db);
        if (!create.exec(sql(createTableSql))) {
            errorText = create.lastError().text();
            return false;
        }
    }

    // Older files lack some columns: add exactly those, so a current file runs no ALTER.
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
    for (const ColumnMigration &m : driverColumnMigrations) {
        const QString column = QString::fromLatin1(m.column);
        if (present.contains(column.toLower()))
            continue;
        QSqlQuery alter(db);
        if (!alter.exec(QStringLiteral("ALTER TABLE drivers ADD COLUMN %1 %2")
                            .arg(column, QString::fromLatin1(m.type)))) {
            errorText = alter.lastError().text();
            return false;
        }
    }
    return true;
}

void DriverDatabase::close()
{
    if (db.isOpen())
        db.close();
    const QString name = db.connectionName();
    db = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
    // Released only once the connection is gone.
    lock.reset();
    readOnly = false;
}

bool DriverDatabase::isOpen() const { return db.isOpen(); }

bool DriverDatabase::isReadOnly() const
{
    return db.isOpen() && readOnly;
}

QString DriverDatabase::lastError() const { return errorText; }

QString DriverDatabase::path() const { return filePath; }

bool DriverDatabase::requireWritable()
{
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

void DriverDatabase::bindRecord(QSqlQuery &query, const DriverRecord &record)
{
    query.bindValue(QStringLiteral(":make"), textValue(record.make));
    query.bindValue(QStringLiteral(":model"), textValue(record.model));
    query.bindValue(QStringLiteral(":date"), textValue(record.date_measured.toString(Qt::ISODate)));
    query.bindValue(QStringLiteral(":by"), textValue(record.measured_by));
    query.bindValue(QStringLiteral(":notes"), textValue(record.notes));
    query.bindValue(QStringLiteral(":vmode"), record.voltage_mode);
    for (const RealColumn &c : realColumns)
        query.bindValue(QString::fromLatin1(c.placeholder), record.*(c.member));
    query.bindValue(QStringLiteral(":is_dvc"), record.is_dvc ? 1 : 0);
    query.bindValue(QStringLiteral(":dvc_wiring"), record.dvc_wiring);
    query.bindValue(QStringLiteral(":field_origins"), qlonglong(record.field_origins));
    query.bindValue(QStringLiteral(":user_entered_fields"), qlonglong(record.user_entered_fields));
}

DriverRecord DriverDatabase::fromQuery(const QSqlQuery &query, const QList<int> &columns)
{
    // Columns are found by name once per query (the list), so older or extended table
    // layouts read the same; a NULL column reads as the zero value, a column the table
    // does not have (-1) keeps the default.
    DriverRecord r;
    const auto value = [&query, &columns](int c) { return columns[c] < 0 ? QVariant() : query.value(columns[c]); };
    r.id = value(ColId).toInt();
    r.make = value(ColMake).toString();
    r.model = value(ColModel).toString();
    r.date_measured = QDate::fromString(value(ColDate).toString(), Qt::ISODate);
    r.measured_by = value(ColBy).toString();
    r.notes = value(ColNotes).toString();
    r.voltage_mode = value(ColVmode).toInt();
    for (qsizetype k = 0; k < qsizetype(std::size(realColumns)); ++k) {
        if (columns[ColReals + k] >= 0)
            r.*(realColumns[k].member) = query.value(columns[ColReals + k]).toDouble();
    }
    // Rows of files from before the series resistor was stored keep the standard 50 Ω.
    if (value(ColReals + 1).isNull())
        r.r_series = 50.0;
    r.is_dvc = value(ColIsDvc).toLongLong() != 0;
    r.dvc_wiring = value(ColWiring).toInt();
    r.field_origins = value(ColOrigins).toLongLong();
    r.user_entered_fields = value(ColEntered).toLongLong();
    return r;
}

QList<DriverRecord> DriverDatabase::readAll(QSqlQuery &query, bool *ok) const
{
    QList<DriverRecord> result;
    const QSqlRecord row = query.record();
    QList<int> columns;
    for (const char *name : otherReadColumns)
        columns.append(row.indexOf(QString::fromLatin1(name)));
    for (const RealColumn &c : realColumns)
        columns.append(row.indexOf(QString::fromLatin1(c.column)));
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
    if (!q.prepare(sql(insert ? insertSql : updateSql))) {
        errorText = q.lastError().text();
        return false;
    }
    if (!insert)
        q.bindValue(QStringLiteral(":id"), record.id);
    bindRecord(q, record);
    if (insert && !db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }
    if (!q.exec()) {
        errorText = q.lastError().text();
        if (insert)
            db.rollback();
        return false;
    }
    if (insert) {
        const qlonglong newId = q.lastInsertId().toLongLong();
        if (!idFitsInt(newId, errorText)) {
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
        record.id = int(newId);
    } else if (q.numRowsAffected() < 1) {
        // The row was deleted meanwhile; the edit must not vanish silently.
        errorText = QStringLiteral("Driver no longer exists (id %1)").arg(record.id);
        return false;
    }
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
    if (!q.exec()) {
        errorText = q.lastError().text();
        return false;
    }
    return true;
}

bool DriverDatabase::removeAll()
{
    if (!requireWritable())
        return false;
    QSqlQuery q(db);
    if (!q.exec(sql(deleteAllSql))) {
        errorText = q.lastError().text();
        return false;
    }
    // Restart the AUTOINCREMENT counter so the next driver gets id 1.
    q.exec(sql(resetSequenceSql));
    return true;
}

namespace {

// The statement of insertSql, prepared on the connection's own SQLite handle: bound
// through the C interface, 100,000 rows go in several times faster than through
// QSqlQuery, whose binding dominates a bulk insert.
class NativeInsert {
public:
    explicit NativeInsert(sqlite3 *handle) : handle(handle)
    {
        if (sqlite3_prepare_v2(handle, insertSql, -1, &stmt, nullptr) != SQLITE_OK) {
            stmt = nullptr;
            return;
        }
        const auto at = [this](const char *name) { return sqlite3_bind_parameter_index(stmt, name); };
        make = at(":make");
        model = at(":model");
        date = at(":date");
        by = at(":by");
        notes = at(":notes");
        vmode = at(":vmode");
        isDvc = at(":is_dvc");
        wiring = at(":dvc_wiring");
        origins = at(":field_origins");
        entered = at(":user_entered_fields");
        for (const RealColumn &c : realColumns)
            reals.append(at(c.placeholder));
    }
    ~NativeInsert() { sqlite3_finalize(stmt); }
    NativeInsert(const NativeInsert &) = delete;
    NativeInsert &operator=(const NativeInsert &) = delete;

    bool isValid() const { return stmt != nullptr; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(handle)); }

    // Inserts one record; returns its new row id, or 0 on failure.
    qint64 insert(const DriverRecord &r)
    {
        const QString dateText = r.date_measured.toString(Qt::ISODate);
        bindText(make, r.make);
        bindText(model, r.model);
        bindText(date, dateText);
        bindText(by, r.measured_by);
        bindText(notes, r.notes);
        sqlite3_bind_int(stmt, vmode, r.voltage_mode);
        for (qsizetype k = 0; k < reals.size(); ++k) {
            // A value that is not a number is stored as NULL, as QSqlQuery stores it.
            const double v = r.*(realColumns[k].member);
            if (std::isnan(v))
                sqlite3_bind_null(stmt, reals[k]);
            else
                sqlite3_bind_double(stmt, reals[k], v);
        }
        sqlite3_bind_int(stmt, isDvc, r.is_dvc ? 1 : 0);
        sqlite3_bind_int(stmt, wiring, r.dvc_wiring);
        sqlite3_bind_int64(stmt, origins, r.field_origins);
        sqlite3_bind_int64(stmt, entered, r.user_entered_fields);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? sqlite3_last_insert_rowid(handle) : 0;
    }

private:
    // The text stays alive until the step: bound without a copy. A null string is NULL.
    void bindText(int index, const QString &text)
    {
        if (text.isNull())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_STATIC);
    }

    sqlite3 *handle;
    sqlite3_stmt *stmt = nullptr;
    int make = 0, model = 0, date = 0, by = 0, notes = 0, vmode = 0, isDvc = 0, wiring = 0, origins = 0, entered = 0;
    QList<int> reals;
};

// The SQLite handle behind a QSQLITE connection, when it belongs to the SQLite library
// this program is linked with; otherwise null.
sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
    QSqlQuery q(db);
    if (!handle || !q.exec(QStringLiteral("SELECT sqlite_version()")) || !q.next() ||
        q.value(0).toString() != QString::fromLatin1(sqlite3_libversion()))
        return nullptr;
    return handle;
}

} // namespace

bool DriverDatabase::insertAll(QList<DriverRecord> &records, bool replaceExisting,
                               const std::function<bool(qsizetype written)> &progress)
{
    if (!requireWritable())
        return false;
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }

    QList<int> newIds;
    newIds.reserve(records.size());
    bool ok = true;
    const auto keepId = [&](qlonglong id) {
        if (!idFitsInt(id, errorText))
            return false;
        newIds.append(int(id));
        if (progress && newIds.size() % 4096 == 0 && !progress(newIds.size())) {
            errorText = QStringLiteral("Cancelled.");
            return false;
        }
        return true;
    };
    {
        QSqlQuery q(db);
        if (replaceExisting) {
            ok = q.exec(sql(deleteAllSql));
            if (ok)
                q.exec(sql(resetSequenceSql));
            else
                errorText = q.lastError().text();
        }
        sqlite3 *handle = ok ? nativeHandle(db) : nullptr;
        if (handle) {
            NativeInsert insert(handle);
            ok = insert.isValid();
            if (!ok)
                errorText = insert.error();
            for (qsizetype i = 0; ok && i < records.size(); ++i) {
                const qint64 id = insert.insert(records.at(i));
                ok = id > 0 && keepId(id);
                if (id <= 0)
                    errorText = insert.error();
            }
        } else if (ok) {
            ok = q.prepare(sql(insertSql));
            for (qsizetype i = 0; ok && i < records.size(); ++i) {
                bindRecord(q, records.at(i));
                ok = q.exec() && keepId(q.lastInsertId().toLongLong());
            }
            if (!ok && q.lastError().isValid())
                errorText = q.lastError().text();
        }
        q.finish();
    }

    if (ok && !db.commit()) {
        ok = false;
        errorText = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    // Ids are handed out only once the rows are really stored.
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].id = newIds.at(i);
    return true;
}

DriverRecord DriverDatabase::getDriver(int id, bool *ok) const
{
    if (!db.isOpen()) {
        readFailed(notOpenText, ok);
        return DriverRecord();
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM drivers WHERE id=:id"))) {
        readFailed(q.lastError().text(), ok);
        return DriverRecord();
    }
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        readFailed(q.lastError().text(), ok);
        return DriverRecord();
    }
    const QList<DriverRecord> rows = readAll(q, ok);
    return rows.isEmpty() ? DriverRecord() : rows.first();
}

QList<DriverRecord> DriverDatabase::allDrivers(bool *ok) const
{
    if (!db.isOpen()) {
        readFailed(notOpenText, ok);
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM drivers ORDER BY date_measured DESC, make, model"))) {
        readFailed(q.lastError().text(), ok);
        return {};
    }
    return readAll(q, ok);
}

QList<DriverRecord> DriverDatabase::search(const QString &text, bool *ok) const
{
    if (!db.isOpen()) {
        readFailed(notOpenText, ok);
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p "
                                  "OR measured_by LIKE :p ORDER BY date_measured DESC"))) {
        readFailed(q.lastError().text(), ok);
        return {};
    }
    q.bindValue(QStringLiteral(":p"), QString(QLatin1Char('%') + text + QLatin1Char('%')));
    if (!q.exec()) {
        readFailed(q.lastError().text(), ok);
        return {};
    }
    return readAll(q, ok);
}

int DriverDatabase::count(bool *ok) const
{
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
