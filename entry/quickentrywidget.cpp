#include "entry/quickentrywidget.h"

QuickEntryWidget::QuickEntryWidget(DriverDatabase *db, QWidget *parent) : QWidget(parent), db(db) {}

void QuickEntryWidget::clearForm() {}
