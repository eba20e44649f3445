#include "enclosure/enclosurewidget.h"

void EnclosureWidget::onEncTypeChanged(int) {}
void EnclosureWidget::onAlignBessel() {}
void EnclosureWidget::onAlignB2() {}
void EnclosureWidget::onAlignB4() {}
void EnclosureWidget::applyTypeRows(const BoxModel &) {}
void EnclosureWidget::applyTypeTabs(const BoxModel &) {}
void EnclosureWidget::applyResultRows(const BoxModel &) {}
void EnclosureWidget::updateClosedQtcHint() {}
void EnclosureWidget::applyAlignedVolume(BoxModel &, QDoubleSpinBox *, double) {}
