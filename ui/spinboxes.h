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
