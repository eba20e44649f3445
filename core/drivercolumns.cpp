/*
 * Builds the CSV header list and the drivers table's CREATE, INSERT and UPDATE statements from the
 * driverColumns table, so names and order come from one place. INSERT and UPDATE share the written
 * columns, which leave out the id; UPDATE takes the id through its own :id parameter.
 */
#include "core/drivercolumns.h"

namespace {

// The columns a record writes: all but the id, in table order.
QList<const DriverColumn *> writtenColumns()
{
    QList<const DriverColumn *> list;
    // The pointers are into the constexpr array, which lives as long as the program.
    for (const DriverColumn &c : driverColumns) {
        if (isWrittenDriverColumn(c))
            list.append(&c);
    }
    return list;
}

} // namespace

QStringList driverCsvColumnNames()
{
    QStringList names;
    // driverCsvOrder maps file position to table row: position 35 gives the notes row.
    for (int row : driverCsvOrder)
        names.append(QString::fromLatin1(driverColumns[row].csvName));
    return names;
}

QString driverColumnPlaceholder(const DriverColumn &c)
{
    return QLatin1Char(':') + QString::fromLatin1(c.name);
}

QString driverCreateTableSql()
{
    QStringList defs;
    for (const DriverColumn &c : driverColumns)
        defs.append(QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.declaration));
    // IF NOT EXISTS leaves an existing table as it is; columns it lacks are not added here.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS drivers (%1)").arg(defs.join(QStringLiteral(", ")));
}

QString driverInsertSql()
{
    QStringList names, placeholders;
    for (const DriverColumn *c : writtenColumns()) {
        names.append(QString::fromLatin1(c->name));
        placeholders.append(driverColumnPlaceholder(*c));
    }
    // Names and placeholders come from one loop, so they pair by index: make with :make.
    return QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

QString driverUpdateSql()
{
    QStringList sets;
    for (const DriverColumn *c : writtenColumns())
        sets.append(QString::fromLatin1(c->name) + QLatin1Char('=') + driverColumnPlaceholder(*c));
    return QStringLiteral("UPDATE drivers SET %1 WHERE id=:id").arg(sets.join(QStringLiteral(", ")));
}
