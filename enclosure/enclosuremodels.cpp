#include "enclosure/enclosurewidget.h"

#include <QEvent>

QColor EnclosureWidget::nextFreeColor() const
{
    return QColor();
}
void EnclosureWidget::refreshModelList() {}
void EnclosureWidget::updateAutoName(int) {}
void EnclosureWidget::syncOrderFromList() {}
void EnclosureWidget::onModelSelected(int) {}
void EnclosureWidget::onAddModel() {}
void EnclosureWidget::onDuplicateModel() {}
void EnclosureWidget::onRemoveModel() {}
void EnclosureWidget::onRenameModel() {}

bool EnclosureWidget::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}
