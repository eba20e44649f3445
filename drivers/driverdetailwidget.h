#pragma once

#include "core/driverrecord.h"

#include <QWidget>

// Read-only view of one driver with its measured and derived parameters.
class DriverDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit DriverDetailWidget(QWidget *parent = nullptr);

    void setDriver(const DriverRecord &record);
    void clear();

signals:
    void editRequested(int id);
    void useRequested(int id);
    void deleteRequested(int id);
};
