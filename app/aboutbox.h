#pragma once

class QWidget;

// The About box: the program's description in a text that scrolls inside a box no taller
// than the screen, with an OK button. Returns when the user closes it.
void showAboutBox(QWidget *parent);
