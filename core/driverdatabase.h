#pragma once

#include "core/driverrecord.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

// The SQLite store of driver records, one row per record in table "drivers",
// on the single named connection "orvane_conn". Never shows anything: failures
// return false and leave their text for lastError().
class DriverDatabase {
public:
    explicit DriverDatabase(const QString &path = QString());
    ~DriverDatabase();

    DriverDatabase(const DriverDatabase &) = delete;
    DriverDatabase &operator=(const DriverDatabase &) = delete;

    bool open();
    void close();
    bool isOpen() const;
    QString lastError() const;
    QString path() const;

    bool save(DriverRecord &record);
    bool remove(int id);
    bool removeAll();
    // Inserts every record in one transaction with one prepared statement, writing the
    // new ids back; with replaceExisting the table is emptied first (id counter restarted).
    // Any failure rolls the whole step back, so the stored drivers stay as they were.
    bool insertAll(QList<DriverRecord> &records, bool replaceExisting);

    DriverRecord getDriver(int id) const;
    QList<DriverRecord> allDrivers() const;
    QList<DriverRecord> search(const QString &text) const;
    int count() const;

private:
    bool createSchema();
    bool requireOpen();
    static void bindRecord(QSqlQuery &query, const DriverRecord &record);
    static DriverRecord fromQuery(const QSqlQuery &query);

    QString filePath;
    QSqlDatabase db;
    QString errorText;
};
