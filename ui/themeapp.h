#pragma once

class QApplication;

// Sets the theme's style sheet on the application and keeps it there: every later
// Theme::setMode restyles the application through the hook installed here.
void installTheme(QApplication *app);
