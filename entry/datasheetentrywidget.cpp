#include "entry/datasheetentrywidget.h"

DatasheetEntryWidget::DatasheetEntryWidget(DriverDatabase *db, QWidget *parent) : QWidget(parent), db(db) {}

void DatasheetEntryWidget::clearForm() {}
void DatasheetEntryWidget::loadRecord(const DriverRecord &) {}
