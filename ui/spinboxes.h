#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

// Spin boxes for long scrolling pages: the first two never take the mouse wheel,
// the last two only while they have keyboard focus. All four use Qt::StrongFocus,
// so a wheel turn cannot give them focus on its own.

class NoScrollSpinBox : public QDoubleSpinBox {
public:
    NoScrollSpinBox();

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class NoScrollIntSpinBox : public QSpinBox {
public:
    NoScrollIntSpinBox();

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class WheelWhenFocusedSpinBox : public QDoubleSpinBox {
public:
    WheelWhenFocusedSpinBox();

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class WheelWhenFocusedIntSpinBox : public QSpinBox {
public:
    WheelWhenFocusedIntSpinBox();

protected:
    void wheelEvent(QWheelEvent *event) override;
};

// A decimal box of type Box without parent: decimals, range, single step and suffix set, size
// policy Fixed in both directions. The decimals come first: setDecimals rounds a range that is
// already set, so 0.0001 with four decimals set afterwards would have become 0.
template <class Box = NoScrollSpinBox>
Box *makeSpinBox(double minimum, double maximum, int decimals, double step, const QString &suffix)
{
    auto *box = new Box;
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}
