#pragma once

#include "core/driverrecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <iterator>

// The columns of a stored driver, once: the database table, its statements and the CSV
// file's header are all made from this table.

// How a column holds its member: the database type and the way a value is read back.
enum class DriverColumnKind { Id, Text, Date, Real, Integer, Flag, Mask };

// How a text column writes a double quote into its quoted CSV field.
enum class CsvQuotes { Doubled, AsApostrophe };

struct DriverColumn {
    const char *name;         // database column and, after a colon, its statement parameter;
                              // the record member has the same name
    const char *declaration;  // type and default in the CREATE TABLE statement
    const char *migratedType; // type text when added to a table of an earlier version, else null
    const char *csvName;      // header name in the CSV file (units in the name), else null
    int csvField;             // position in the CSV line, -1 when the file lacks the column
    DriverColumnKind kind;
    CsvQuotes csvQuotes; // texts only
    // The member, as kind says; the others are null.
    int DriverRecord::*integer;
    double DriverRecord::*real;
    QString DriverRecord::*text;
    qint64 DriverRecord::*mask;
    bool csvRequired; // a CSV file without this column is refused
};

namespace driverColumnRows {
using K = DriverColumnKind;
using R = DriverRecord;
constexpr DriverColumn integer(const char *name, const char *decl, const char *migrated, K kind, int R::*member,
                               const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, csv, field, kind, CsvQuotes::Doubled, member, nullptr, nullptr, nullptr, false};
}
constexpr DriverColumn real(const char *name, const char *decl, const char *migrated, double R::*member,
                            const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, csv, field, K::Real, CsvQuotes::Doubled, nullptr, member, nullptr, nullptr, false};
}
constexpr DriverColumn text(const char *name, const char *decl, QString R::*member, const char *csv, int field,
                            CsvQuotes quotes = CsvQuotes::Doubled)
{
    return {name, decl, nullptr, csv, field, K::Text, quotes, nullptr, nullptr, member, nullptr, false};
}
constexpr DriverColumn other(const char *name, const char *decl, const char *migrated, K kind,
                             const char *csv = nullptr, int field = -1)
{
    return {name, decl, migrated, csv, field, kind, CsvQuotes::Doubled, nullptr, nullptr, nullptr, nullptr, false};
}
constexpr DriverColumn mask(const char *name, const char *migrated, qint64 R::*member)
{
    return {name,
            "INTEGER DEFAULT 0",
            migrated,
            nullptr,
            -1,
            K::Mask,
            CsvQuotes::Doubled,
            nullptr,
            nullptr,
            nullptr,
            member,
            false};
}
// A CSV column the file must hold.
constexpr DriverColumn required(DriverColumn c)
{
    c.csvRequired = true;
    return c;
}
} // namespace driverColumnRows

// Table order. Migrated type texts keep the four blanks after REAL that earlier versions
// wrote. The date and the flag are the two members of their own types (read by kind).
inline constexpr DriverColumn driverColumns[] = {
    driverColumnRows::integer("id", "INTEGER PRIMARY KEY AUTOINCREMENT", nullptr, DriverColumnKind::Id,
                              &DriverRecord::id, "id", 0),
    driverColumnRows::required(driverColumnRows::text("make", "TEXT NOT NULL", &DriverRecord::make, "make", 1)),
    driverColumnRows::required(driverColumnRows::text("model", "TEXT NOT NULL", &DriverRecord::model, "model", 2)),
    driverColumnRows::other("date_measured", "TEXT", nullptr, DriverColumnKind::Date, "date", 3),
    driverColumnRows::real("v_meas", "REAL DEFAULT 1.0", "REAL    DEFAULT 1.0", &DriverRecord::v_meas),
    driverColumnRows::real("r_series", "REAL DEFAULT 50.0", "REAL    DEFAULT 50.0", &DriverRecord::r_series),
    driverColumnRows::integer("voltage_mode", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", DriverColumnKind::Integer,
                              &DriverRecord::voltage_mode),
    driverColumnRows::text("measured_by", "TEXT", &DriverRecord::measured_by, "measured_by", 4),
    driverColumnRows::text("notes", "TEXT", &DriverRecord::notes, "notes", 35, CsvQuotes::AsApostrophe),
    driverColumnRows::required(driverColumnRows::real("Re", "REAL", nullptr, &DriverRecord::Re, "Re", 5)),
    driverColumnRows::required(driverColumnRows::real("fs", "REAL", nullptr, &DriverRecord::fs, "fs", 6)),
    driverColumnRows::real("Zmax", "REAL", nullptr, &DriverRecord::Zmax, "Zmax", 7),
    driverColumnRows::real("f1", "REAL", nullptr, &DriverRecord::f1, "f1", 8),
    driverColumnRows::real("f2", "REAL", nullptr, &DriverRecord::f2, "f2", 9),
    driverColumnRows::real("delta_m", "REAL", nullptr, &DriverRecord::delta_m, "deltaM_kg", 10),
    driverColumnRows::real("fo", "REAL", nullptr, &DriverRecord::fo, "fo", 11),
    driverColumnRows::real("Dd", "REAL", nullptr, &DriverRecord::Dd, "Dd_m", 12),
    driverColumnRows::real("Zmin", "REAL", nullptr, &DriverRecord::Zmin, "Zmin", 13),
    driverColumnRows::real("f3", "REAL", nullptr, &DriverRecord::f3, "f3", 14),
    driverColumnRows::real("Z12", "REAL", nullptr, &DriverRecord::Z12, "Z12", 15),
    driverColumnRows::real("fs_verify", "REAL", nullptr, &DriverRecord::fs_verify),
    driverColumnRows::real("R0", "REAL", nullptr, &DriverRecord::R0, "R0", 16),
    driverColumnRows::real("Qms", "REAL", nullptr, &DriverRecord::Qms, "Qms", 17),
    driverColumnRows::real("Qes", "REAL", nullptr, &DriverRecord::Qes, "Qes", 18),
    driverColumnRows::required(driverColumnRows::real("Qts", "REAL", nullptr, &DriverRecord::Qts, "Qts", 19)),
    driverColumnRows::real("mms", "REAL", nullptr, &DriverRecord::mms, "mms_kg", 20),
    driverColumnRows::real("Rms", "REAL", nullptr, &DriverRecord::Rms, "Rms", 21),
    driverColumnRows::real("BL", "REAL", nullptr, &DriverRecord::BL, "BL", 22),
    driverColumnRows::real("Cms", "REAL", nullptr, &DriverRecord::Cms, "Cms", 23),
    driverColumnRows::real("Sd", "REAL", nullptr, &DriverRecord::Sd, "Sd_m2", 24),
    driverColumnRows::real("Vas", "REAL", nullptr, &DriverRecord::Vas, "Vas_m3", 25),
    driverColumnRows::real("Le", "REAL", nullptr, &DriverRecord::Le, "Le", 26),
    driverColumnRows::real("Znom", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Znom, "Znom", 27),
    driverColumnRows::real("fLe", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::fLe, "fLe", 28),
    driverColumnRows::real("KLe", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::KLe, "KLe", 29),
    driverColumnRows::real("Xmax", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Xmax, "Xmax_mm", 30),
    driverColumnRows::real("Xlim", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Xlim, "Xlim_mm", 31),
    driverColumnRows::real("Pe", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Pe, "Pe", 32),
    driverColumnRows::real("Hg", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Hg, "Hg_mm", 33),
    driverColumnRows::real("Vd", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::Vd, "Vd_cm3", 34),
    driverColumnRows::other("is_dvc", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", DriverColumnKind::Flag),
    driverColumnRows::integer("dvc_wiring", "INTEGER DEFAULT 0", "INTEGER DEFAULT 0", DriverColumnKind::Integer,
                              &DriverRecord::dvc_wiring),
    driverColumnRows::mask("field_origins", "INTEGER DEFAULT 0", &DriverRecord::field_origins),
    driverColumnRows::mask("user_entered_fields", "INTEGER DEFAULT 0", &DriverRecord::user_entered_fields),
    driverColumnRows::real("spl", "REAL DEFAULT 0", "REAL    DEFAULT 0", &DriverRecord::spl),
};

inline constexpr std::size_t driverColumnCount = std::size(driverColumns);

// The columns the CSV file holds, and among them the texts and the real values.
inline constexpr int driverCsvFieldCount = [] {
    int n = 0;
    for (const DriverColumn &c : driverColumns)
        n += c.csvField >= 0 ? 1 : 0;
    return n;
}();
inline constexpr int driverCsvCount(DriverColumnKind kind)
{
    int n = 0;
    for (const DriverColumn &c : driverColumns)
        n += c.csvField >= 0 && c.kind == kind ? 1 : 0;
    return n;
}
inline constexpr int driverCsvRealCount = driverCsvCount(DriverColumnKind::Real);
inline constexpr int driverCsvTextCount = driverCsvCount(DriverColumnKind::Text);

// The CSV positions run 0 .. driverCsvFieldCount - 1, each once, every CSV column has a header
// name, a required column is in the file, and the file holds only the id, texts, the date and
// real values (one date at most).
inline constexpr bool driverCsvFieldsAreConsistent()
{
    int dates = 0;
    for (int field = 0; field < driverCsvFieldCount; ++field) {
        int found = 0;
        for (const DriverColumn &c : driverColumns)
            found += c.csvField == field ? 1 : 0;
        if (found != 1)
            return false;
    }
    for (const DriverColumn &c : driverColumns) {
        if (c.csvField >= driverCsvFieldCount || (c.csvField >= 0) != (c.csvName != nullptr))
            return false;
        if (c.csvRequired && c.csvField < 0)
            return false;
        if (c.csvField >= 0 && (c.kind == DriverColumnKind::Integer || c.kind == DriverColumnKind::Flag ||
                                c.kind == DriverColumnKind::Mask))
            return false;
        dates += c.csvField >= 0 && c.kind == DriverColumnKind::Date ? 1 : 0;
    }
    return dates <= 1;
}
static_assert(driverCsvFieldsAreConsistent());

// Row numbers in driverColumns of the CSV columns, in file order.
inline constexpr std::array<int, driverCsvFieldCount> driverCsvOrder = [] {
    std::array<int, driverCsvFieldCount> order{};
    for (int i = 0; i < int(driverColumnCount); ++i) {
        if (driverColumns[i].csvField >= 0)
            order[size_t(driverColumns[i].csvField)] = i;
    }
    return order;
}();

// The position of a text member among the CSV text columns (file order), -1 if the file lacks it.
inline constexpr int driverCsvTextIndex(QString DriverRecord::*member)
{
    int k = 0;
    for (int row : driverCsvOrder) {
        const DriverColumn &c = driverColumns[row];
        if (c.kind != DriverColumnKind::Text)
            continue;
        if (c.text == member)
            return k;
        ++k;
    }
    return -1;
}

// The CSV header names in file order.
QStringList driverCsvColumnNames();

// The columns a record writes (all but the id), and the statement parameter of a column: its
// name after a colon.
inline constexpr bool isWrittenDriverColumn(const DriverColumn &c)
{
    return c.kind != DriverColumnKind::Id;
}
QString driverColumnPlaceholder(const DriverColumn &c);

// The statements of the drivers table, made from the column table.
QString driverCreateTableSql();
QString driverInsertSql();
QString driverUpdateSql();
