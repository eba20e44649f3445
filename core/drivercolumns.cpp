#include "core/drivercolumns.h"

#include <algorithm>

namespace {

// The columns a record writes: all but the id, in table order.
QList<const DriverColumn *> writtenColumns()
{
    QList<const DriverColumn *> list;
    for (const DriverColumn &c : driverColumns) {
        if (c.placeholder)
            list.append(&c);
    }
    return list;
}

QList<const DriverColumn *> csvColumns(bool realOnly)
{
    QList<const DriverColumn *> list;
    for (const DriverColumn &c : driverColumns) {
        if (c.csvField >= 0 && (!realOnly || c.kind == DriverColumnKind::Real))
            list.append(&c);
    }
    std::sort(list.begin(), list.end(),
              [](const DriverColumn *a, const DriverColumn *b) { return a->csvField < b->csvField; });
    return list;
}

} // namespace

QStringList driverCsvColumnNames()
{
    QStringList names;
    for (const DriverColumn *c : csvColumns(false))
        names.append(QString::fromLatin1(c->csvName));
    return names;
}

QList<const DriverColumn *> driverCsvRealColumns()
{
    return csvColumns(true);
}

QString driverCreateTableSql()
{
    QStringList defs;
    for (const DriverColumn &c : driverColumns)
        defs.append(QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.declaration));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS drivers (%1)").arg(defs.join(QStringLiteral(", ")));
}

QString driverInsertSql()
{
    QStringList names, placeholders;
    for (const DriverColumn *c : writtenColumns()) {
        names.append(QString::fromLatin1(c->name));
        placeholders.append(QString::fromLatin1(c->placeholder));
    }
    return QStringLiteral("INSERT INTO drivers (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

QString driverUpdateSql()
{
    QStringList sets;
    for (const DriverColumn *c : writtenColumns())
        sets.append(QString::fromLatin1(c->name) + QLatin1Char('=') + QString::fromLatin1(c->placeholder));
    return QStringLiteral("UPDATE drivers SET %1 WHERE id=:id").arg(sets.join(QStringLiteral(", ")));
}
