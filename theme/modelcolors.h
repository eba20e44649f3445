#pragma once

#include <QColor>

// The colours models take by their place in the list, from the current mode's plot palette.

// Model colour i (0 or more) of the current theme mode's palette, cycling; "#D97706" when the
// palette is empty.
QColor modelColor(int index);
// Size of the model palette, at least 1.
int modelColorCount();
