#pragma once

#include <QWidget>

class DriverDatabase;

// The enclosure modeller page (start page).
class EnclosureWidget : public QWidget {
    Q_OBJECT
public:
    explicit EnclosureWidget(DriverDatabase *db, QWidget *parent = nullptr);

public slots:
    void refreshDriverList();
    void useDriver(int driverId);

signals:
    void editDriverRequested(int id);

private:
    DriverDatabase *db;
};
