#include "enclosure/enclosurewidget.h"

EnclosureWidget::EnclosureWidget(DriverDatabase *database, QWidget *parent) : QWidget(parent), database(database)
{
    buildUi();
    refreshDriverList();
    connectThemeHook();
}

EnclosureWidget::~EnclosureWidget() = default;

void EnclosureWidget::buildUi() {}
