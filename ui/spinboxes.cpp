/*
 * Spin box subclasses that ignore the wheel, always or while unfocused. The ignored event goes on
 * to the parent, so a long page scrolls under the pointer instead of changing a value.
 */
#include "ui/spinboxes.h"

#include <QWheelEvent>

NoScrollSpinBox::NoScrollSpinBox()
{
    setFocusPolicy(Qt::StrongFocus);
}
void NoScrollSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

NoScrollIntSpinBox::NoScrollIntSpinBox()
{
    setFocusPolicy(Qt::StrongFocus);
}
void NoScrollIntSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

WheelWhenFocusedSpinBox::WheelWhenFocusedSpinBox()
{
    setFocusPolicy(Qt::StrongFocus);
}
void WheelWhenFocusedSpinBox::wheelEvent(QWheelEvent *event)
{
    // Focus is checked at each event: once the box is clicked or tabbed into, the wheel steps its
    // value.
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}

WheelWhenFocusedIntSpinBox::WheelWhenFocusedIntSpinBox()
{
    setFocusPolicy(Qt::StrongFocus);
}
void WheelWhenFocusedIntSpinBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSpinBox::wheelEvent(event);
    else
        event->ignore();
}
