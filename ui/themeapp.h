#pragma once

class QApplication;
class QFont;
class QLabel;
class QString;
class QWidget;

// Sets the theme's style sheet on the application and keeps it there: every later
// Theme::setMode restyles the application through the hook installed here. Where the
// program's mono family is not installed, the system's fixed-pitch font stands in for it.
void installTheme(QApplication *app);

// Sets a widget's style from a style with colour tokens and keeps the tokens, so that a theme
// switch resolves it again in the new mode. A style set later by other means wins: the widget
// is then left alone.
void setThemedStyle(QWidget *widget, const QString &style);
void setThemedStyle(QWidget *widget, const char *style);

// The same for a label text that carries colours (rich text with tokens).
void setThemedText(QLabel *label, const QString &text);

// Resolves every themed style and text again; runs on every Theme::themeChanged.
void restyleThemedWidgets();

// The program's mono family at a size, or the system's fixed-pitch font where it is missing.
QFont fixedPitchFont(double pointSize);
