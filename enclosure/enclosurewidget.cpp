#include "enclosure/enclosurewidget.h"

EnclosureWidget::EnclosureWidget(DriverDatabase *db, QWidget *parent) : QWidget(parent), db(db) {}

// The enclosure modeller is built later; until then these do nothing.
void EnclosureWidget::refreshDriverList() {}
void EnclosureWidget::useDriver(int) {}
