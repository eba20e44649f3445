#include "enclosure/enclosurewidget.h"

void EnclosureWidget::connectSignals(const FrameButtons &) {}
void EnclosureWidget::connectThemeHook() {}
void EnclosureWidget::setPerDriver(bool) {}
