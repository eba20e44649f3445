#pragma once

#include <QString>

// The About box: what the program does, its method and formulae, as rich text.
QString aboutText();
