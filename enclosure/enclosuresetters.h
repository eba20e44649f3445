#pragma once

// Small helpers the enclosure page's sources share; the setters do nothing for a control a port
// or a plot lacks (null).

#include "plots/plottable.h"
#include "ui/themeapp.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

inline void setShown(QWidget *widget, bool shown)
{
    if (widget)
        widget->setVisible(shown);
}

inline void setText(QLabel *label, const QString &text)
{
    if (label)
        label->setText(text);
}

// Shows a value without running the box's slots.
inline void setBoxQuietly(QDoubleSpinBox *box, double value)
{
    if (!box)
        return;
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

// Positions of the tabs that only a model with a port uses: PORT among the parameter tabs, in
// the order enclosurelayout.cpp adds them, and Port Velocity among the plots.
inline constexpr int portParamTab = 2;
inline constexpr int portVelocityPlotTab = plotTab(PlotId::PortVelocity);

// Enables a tab; a tab that is disabled while shown hands over to the first tab.
inline void enableTab(QTabWidget *tabs, int index, bool enabled)
{
    if (!tabs || index >= tabs->count())
        return;
    if (!enabled && tabs->currentIndex() == index)
        tabs->setCurrentIndex(0);
    tabs->setTabEnabled(index, enabled);
}

// A label without parent in a style of the page (theme tokens resolved, and again on a switch).
inline QLabel *makeStyledLabel(const QString &text, const char *style)
{
    auto *label = new QLabel(text);
    setThemedStyle(label, style);
    return label;
}
