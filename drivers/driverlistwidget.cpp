#include "drivers/driverlistwidget.h"

DriverListWidget::DriverListWidget(DriverDatabase *db, QWidget *parent) : QWidget(parent), db(db) {}

void DriverListWidget::refresh() {}
