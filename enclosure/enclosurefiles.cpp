#include "enclosure/enclosurewidget.h"

void EnclosureWidget::onSaveModel() {}
void EnclosureWidget::onLoadModel() {}
void EnclosureWidget::onSaveProject() {}
void EnclosureWidget::onLoadProject() {}
void EnclosureWidget::onExportPdf() {}
