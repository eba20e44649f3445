#include "ui/themeapp.h"

#include "theme/theme.h"

#include <QApplication>
#include <QPointer>

void installTheme(QApplication *app)
{
    if (!app)
        return;
    app->setStyleSheet(Theme::instance()->styleSheet());
    QPointer<QApplication> target(app);
    Theme::setStyleSheetHook([target](const QString &sheet) {
        if (target)
            target->setStyleSheet(sheet);
    });
}
