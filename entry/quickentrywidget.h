#pragma once

#include "core/driverrecord.h"

#include <QWidget>

class DriverDatabase;

// One-page quick measurement: readings in, derived T/S parameters out.
class QuickEntryWidget : public QWidget {
    Q_OBJECT
public:
    explicit QuickEntryWidget(DriverDatabase *db, QWidget *parent = nullptr);

public slots:
    void clearForm();

signals:
    void recordCalculated(DriverRecord record);

private:
    DriverDatabase *db;
};
