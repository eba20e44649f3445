#include "enclosure/enclosurewidget.h"

void EnclosureWidget::refreshDriverList() {}
void EnclosureWidget::useDriver(int) {}
void EnclosureWidget::onDriverChanged(int) {}
void EnclosureWidget::onResetToDriver() {}
void EnclosureWidget::onViewDriverParams() {}
void EnclosureWidget::lockDriverParams() {}
void EnclosureWidget::unlockDriverParams() {}
