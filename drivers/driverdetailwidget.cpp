#include "drivers/driverdetailwidget.h"

DriverDetailWidget::DriverDetailWidget(QWidget *parent) : QWidget(parent) {}

void DriverDetailWidget::setDriver(const DriverRecord &) {}
void DriverDetailWidget::clear() {}
