#pragma once

// How each plot of the table is made: its widget class.

#include "plots/plottable.h"

class PlotFrame;

// A new plot widget for the row, without parent; the caller owns it.
PlotFrame *makePlot(PlotId id);
