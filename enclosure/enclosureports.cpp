#include "enclosure/enclosurewidget.h"

void EnclosureWidget::updatePortGeometry() {}
void EnclosureWidget::onPortShapeChanged(int) {}
void EnclosureWidget::clearPortResults() {}
void EnclosureWidget::clearFrontPortResults() {}
