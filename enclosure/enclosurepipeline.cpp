#include "enclosure/enclosurewidget.h"

void EnclosureWidget::onParamChanged() {}
void EnclosureWidget::loadModelToUi(int) {}
void EnclosureWidget::clearUi() {}
void EnclosureWidget::computeResults(int) {}
void EnclosureWidget::computeAllResults() {}
void EnclosureWidget::updatePlots() {}
