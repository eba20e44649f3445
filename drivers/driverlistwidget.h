#pragma once

#include <QWidget>

class DriverDatabase;

// The driver list page: search, table of stored drivers, edit / use / delete, CSV exchange.
class DriverListWidget : public QWidget {
    Q_OBJECT
public:
    explicit DriverListWidget(DriverDatabase *db, QWidget *parent = nullptr);

public slots:
    void refresh();

signals:
    void driverSelected(int id);
    void editRequested(int id);
    void deleteRequested(int id);
    void useRequested(int id);

private:
    DriverDatabase *db;
};
