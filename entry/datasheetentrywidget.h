#pragma once

#include "core/driverrecord.h"

#include <QWidget>

class DriverDatabase;

// Datasheet entry form: typed and cross-computed values, saved to the database.
class DatasheetEntryWidget : public QWidget {
    Q_OBJECT
public:
    explicit DatasheetEntryWidget(DriverDatabase *db, QWidget *parent = nullptr);

public slots:
    void clearForm();
    void loadRecord(const DriverRecord &record);

signals:
    void driverSaved(int id);

private:
    DriverDatabase *db;
};
