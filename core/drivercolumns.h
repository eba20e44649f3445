#pragma once

#include "core/driverrecord.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <iterator>

// The columns of a stored driver, once: the database table, its statements and the CSV
// file's header are all made from this table.

// How a column holds its member: the database type and the way a value is read back.
enum class DriverColumnKind { Id, Text, Date, Real, Integer, Flag, Mask };

struct DriverColumn {
    const char *name;         // database column; the record member has the same name
    const char *declaration;  // type and default in the CREATE TABLE statement
    const char *migratedType; // type text when added to a table of an earlier version, else null
    const char *placeholder;  // parameter of INSERT and UPDATE; null for the id
    const char *csvName;      // header name in the CSV file (units in the name), else null
    int csvField;             // position in the CSV line, -1 when the file lacks the column
    DriverColumnKind kind;
    // The member, as kind says; the others are null.
    int DriverRecord::*integer;
    double DriverRecord::*real;
    QString DriverRecord::*text;
    qint64 DriverRecord::*mask;
};

namespace driverColumnRows {
using K = DriverColumnKind;
using R = DriverRecord;
constexpr DriverColumn integer(const char *name, const char *decl, const char *migrated, const char *ph, K kind,
                               int R::*member, const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, ph, csv, field, kind, member, nullptr, nullptr, nullptr};
}
constexpr DriverColumn real(const char *name, const char *decl, const char *migrated, const char *ph, double R::*member,
                            const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, ph, csv, field, K::Real, nullptr, member, nullptr, nullptr};
}
constexpr DriverColumn text(const char *name, const char *decl, const char *ph, QString R::*member, const char *csv,
                            int field)
{
    return {name, decl, nullptr, ph, csv, field, K::Text, nullptr, nullptr, member, nullptr};
}
constexpr DriverColumn other(const char *name, const char *decl, const char *migrated, const char *ph, K kind,
                             const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, ph, csv, field, kind, nullptr, nullptr, nullptr, nullptr};
}
constexpr DriverColumn mask(const char *name, const char *migrated, const char *ph, qint64 R::*member)
{
    return {name, "INTEGER DEFAULT 0", migrated, ph, nullptr, -1, K::Mask, nullptr, nullptr, nullptr, member};
}
} // namespace driverColumnRows

// Table order. Migrated type texts keep the four blanks after REAL that earlier versions
// wrote. The date and the flag are the two members of their own types (read by kind).
inline constexpr DriverColumn driverColumns[] = {
    driverColumnRows::integer("id", "INTEGER PRIMARY KEY AUTOINCREMENT", nullptr, nullptr, DriverColumnKind::Id,
                              &DriverRecord::id, "id", 0),
    driverColumnRows::text("make", "TEXT NOT NULL", ":make", &DriverRecord::make, "make", 1),
    driverColumnRows::text("model", "TEXT NOT NULL", ":model", &DriverRecord::model, "model", 2),
    driverColumnRows::other("date_measured", "TEXT", nullptr, ":date", DriverColumnKind::Date, "date", 3),
    driverColumnRows::real("v_meas", "REAL DEFAULT 1.0", "REAL    DEFAULT 1.0", ":vmeas", &DriverRecord::v_meas),
    driverColumnRows::real("r_series", "REAL DEFAULT 50.0", "REAL    DEFAULT 50.0", ":rs", &DriverRecord::r_series),
    driverColumnRows::integer("voltage_mode", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", ":vmode",
                              DriverColumnKind::Integer, &DriverRecord::voltage_mode),
    driverColumnRows::text("measured_by", "TEXT", ":by", &DriverRecord::measured_by, "measured_by", 4),
    driverColumnRows::text("notes", "TEXT", ":notes", &DriverRecord::notes, "notes", 35),
    driverColumnRows::real("Re", "REAL", nullptr, ":Re", &DriverRecord::Re, "Re", 5),
    driverColumnRows::real("fs", "REAL", nullptr, ":fs", &DriverRecord::fs, "fs", 6),
    driverColumnRows::real("Zmax", "REAL", nullptr, ":Zmax", &DriverRecord::Zmax, "Zmax", 7),
    driverColumnRows::real("f1", "REAL", nullptr, ":f1", &DriverRecord::f1, "f1", 8),
    driverColumnRows::real("f2", "REAL", nullptr, ":f2", &DriverRecord::f2, "f2", 9),
    driverColumnRows::real("delta_m", "REAL", nullptr, ":dm", &DriverRecord::delta_m, "deltaM_kg", 10),
    driverColumnRows::real("fo", "REAL", nullptr, ":fo", &DriverRecord::fo, "fo", 11),
    driverColumnRows::real("Dd", "REAL", nullptr, ":Dd", &DriverRecord::Dd, "Dd_m", 12),
    driverColumnRows::real("Zmin", "REAL", nullptr, ":Zmin", &DriverRecord::Zmin, "Zmin", 13),
    driverColumnRows::real("f3", "REAL", nullptr, ":f3", &DriverRecord::f3, "f3", 14),
    driverColumnRows::real("Z12", "REAL", nullptr, ":Z12", &DriverRecord::Z12, "Z12", 15),
    driverColumnRows::real("fs_verify", "REAL", nullptr, ":fsv", &DriverRecord::fs_verify),
    driverColumnRows::real("R0", "REAL", nullptr, ":R0", &DriverRecord::R0, "R0", 16),
    driverColumnRows::real("Qms", "REAL", nullptr, ":Qms", &DriverRecord::Qms, "Qms", 17),
    driverColumnRows::real("Qes", "REAL", nullptr, ":Qes", &DriverRecord::Qes, "Qes", 18),
    driverColumnRows::real("Qts", "REAL", nullptr, ":Qts", &DriverRecord::Qts, "Qts", 19),
    driverColumnRows::real("mms", "REAL", nullptr, ":mms", &DriverRecord::mms, "mms_kg", 20),
    driverColumnRows::real("Rms", "REAL", nullptr, ":Rms", &DriverRecord::Rms, "Rms", 21),
    driverColumnRows::real("BL", "REAL", nullptr, ":BL", &DriverRecord::BL, "BL", 22),
    driverColumnRows::real("Cms", "REAL", nullptr, ":Cms", &DriverRecord::Cms, "Cms", 23),
    driverColumnRows::real("Sd", "REAL", nullptr, ":Sd", &DriverRecord::Sd, "Sd_m2", 24),
    driverColumnRows::real("Vas", "REAL", nullptr, ":Vas", &DriverRecord::Vas, "Vas_m3", 25),
    driverColumnRows::real("Le", "REAL", nullptr, ":Le", &DriverRecord::Le, "Le", 26),
    driverColumnRows::real("Znom", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Znom", &DriverRecord::Znom, "Znom", 27),
    driverColumnRows::real("fLe", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":fLe", &DriverRecord::fLe, "fLe", 28),
    driverColumnRows::real("KLe", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":KLe", &DriverRecord::KLe, "KLe", 29),
    driverColumnRows::real("Xmax", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Xmax", &DriverRecord::Xmax, "Xmax_mm", 30),
    driverColumnRows::real("Xlim", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Xlim", &DriverRecord::Xlim, "Xlim_mm", 31),
    driverColumnRows::real("Pe", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Pe", &DriverRecord::Pe, "Pe", 32),
    driverColumnRows::real("Hg", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Hg", &DriverRecord::Hg, "Hg_mm", 33),
    driverColumnRows::real("Vd", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":Vd", &DriverRecord::Vd, "Vd_cm3", 34),
    driverColumnRows::other("is_dvc", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", ":is_dvc", DriverColumnKind::Flag),
    driverColumnRows::integer("dvc_wiring", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", ":dvc_wiring",
                              DriverColumnKind::Integer, &DriverRecord::dvc_wiring),
    driverColumnRows::mask("field_origins", "INTEGER DEFAULT 0", ":field_origins", &DriverRecord::field_origins),
    driverColumnRows::mask("user_entered_fields", "INTEGER DEFAULT 0", ":user_entered_fields",
                           &DriverRecord::user_entered_fields),
    driverColumnRows::real("spl", "REAL DEFAULT 0", "REAL    DEFAULT 0", ":spl", &DriverRecord::spl),
};

inline constexpr std::size_t driverColumnCount = std::size(driverColumns);

// The real-valued columns the CSV file holds.
inline constexpr int driverCsvRealCount = [] {
    int n = 0;
    for (const DriverColumn &c : driverColumns)
        n += c.csvField >= 0 && c.kind == DriverColumnKind::Real ? 1 : 0;
    return n;
}();

// The CSV header names in file order.
QStringList driverCsvColumnNames();
// The real-valued CSV columns in file order.
QList<const DriverColumn *> driverCsvRealColumns();

// The statements of the drivers table, made from the column table.
QString driverCreateTableSql();
QString driverInsertSql();
QString driverUpdateSql();
