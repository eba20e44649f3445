#include "core/driverdatabase.h"

#include <QDir>
#include <QMetaType>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>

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

// A null string binds as SQL NULL (so a never-assigned make or model violates NOT NULL),
// any other string as text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString sql(const char *text) { return QString::fromLatin1(text); }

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
    if (db.isValid())
        close();

    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(connectionName));
    db.setDatabaseName(filePath);
    if (!db.open()) {
        errorText = db.lastError().text();
        close();
        return false;
    }
    {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    // A file without a usable table is reported as not open, never half-open.
    if (!createSchema()) {
        close();
        return false;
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
}

bool DriverDatabase::isOpen() const { return db.isOpen(); }

QString DriverDatabase::lastError() const { return errorText; }

QString DriverDatabase::path() const { return filePath; }

bool DriverDatabase::requireOpen()
{
    if (db.isOpen())
        return true;
    errorText = QStringLiteral("Database is not open");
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

DriverRecord DriverDatabase::fromQuery(const QSqlQuery &query)
{
    // Columns are found by name, so older or extended table layouts read the same;
    // a NULL or missing column leaves the member at its zero value.
    const QSqlRecord row = query.record();
    auto value = [&row](const char *column) { return row.value(QString::fromLatin1(column)); };

    DriverRecord r;
    r.id = value("id").toInt();
    r.make = value("make").toString();
    r.model = value("model").toString();
    r.date_measured = QDate::fromString(value("date_measured").toString(), Qt::ISODate);
    r.measured_by = value("measured_by").toString();
    r.notes = value("notes").toString();
    r.voltage_mode = value("voltage_mode").toInt();
    for (const RealColumn &c : realColumns)
        r.*(c.member) = value(c.column).toDouble();
    // Rows of files from before the series resistor was stored keep the standard 50 Ω.
    if (value("r_series").isNull())
        r.r_series = 50.0;
    r.is_dvc = value("is_dvc").toLongLong() != 0;
    r.dvc_wiring = value("dvc_wiring").toInt();
    r.field_origins = value("field_origins").toLongLong();
    r.user_entered_fields = value("user_entered_fields").toLongLong();
    return r;
}

bool DriverDatabase::save(DriverRecord &record)
{
    if (!requireOpen())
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
    if (!q.exec()) {
        errorText = q.lastError().text();
        return false;
    }
    if (insert) {
        record.id = q.lastInsertId().toInt();
    } else if (q.numRowsAffected() < 1) {
        // The row was deleted meanwhile; the edit must not vanish silently.
        errorText = QStringLiteral("Driver no longer exists (id %1)").arg(record.id);
        return false;
    }
    return true;
}

bool DriverDatabase::remove(int id)
{
    if (!requireOpen())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        errorText = q.lastError().text();
        return false;
    }
    return true;
}

bool DriverDatabase::removeAll()
{
    if (!requireOpen())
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

bool DriverDatabase::insertAll(QList<DriverRecord> &records, bool replaceExisting)
{
    if (!requireOpen())
        return false;
    if (!db.transaction()) {
        errorText = db.lastError().text();
        return false;
    }

    QList<int> newIds;
    newIds.reserve(records.size());
    bool ok = true;
    {
        QSqlQuery q(db);
        if (replaceExisting) {
            ok = q.exec(sql(deleteAllSql));
            if (ok)
                q.exec(sql(resetSequenceSql));
        }
        if (ok)
            ok = q.prepare(sql(insertSql));
        for (qsizetype i = 0; ok && i < records.size(); ++i) {
            bindRecord(q, records.at(i));
            ok = q.exec();
            if (ok)
                newIds.append(q.lastInsertId().toInt());
        }
        if (!ok)
            errorText = q.lastError().text();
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

DriverRecord DriverDatabase::getDriver(int id) const
{
    if (!db.isOpen())
        return DriverRecord();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE id=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    q.exec();
    if (q.next())
        return fromQuery(q);
    return DriverRecord();
}

QList<DriverRecord> DriverDatabase::allDrivers() const
{
    QList<DriverRecord> result;
    if (!db.isOpen())
        return result;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM drivers ORDER BY date_measured DESC, make, model")))
        return result;
    while (q.next())
        result.append(fromQuery(q));
    return result;
}

QList<DriverRecord> DriverDatabase::search(const QString &text) const
{
    QList<DriverRecord> result;
    if (!db.isOpen())
        return result;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM drivers WHERE make LIKE :p OR model LIKE :p "
                             "OR measured_by LIKE :p ORDER BY date_measured DESC"));
    q.bindValue(QStringLiteral(":p"), QString(QLatin1Char('%') + text + QLatin1Char('%')));
    if (!q.exec())
        return result;
    while (q.next())
        result.append(fromQuery(q));
    return result;
}

int DriverDatabase::count() const
{
    if (!db.isOpen())
        return 0;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) && q.next())
        return q.value(0).toInt();
    return 0;
}
