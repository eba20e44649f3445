/*
 * Puts the theme's style sheet on an application, ignoring a null one.
 */
#include "app/theme.h"

#include <QApplication>

void Theme::applyTo(QApplication *app) const
{
    if (app)
        app->setStyleSheet(styleSheet());
}
