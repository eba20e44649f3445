#include "app/mainwindow.h"
#include "app/version.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyleFactory>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // Under a file-size limit (ulimit -f) a write past it would kill the program; ignored, the
    // write fails with EFBIG and is reported like a full disk, the old file left whole.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    // The names come first: the theme's setting and the database path derive from them.
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    // The main window's own title: X11 appends the display name to every window title that
    // does not already end with it, so any other text would show twice in the title bar.
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane \u2013 Thiele/Small Parameter Manager"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationDomain(QStringLiteral("orvane.local"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvane.png")));

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(&app);

    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPointSize(10);
    QApplication::setFont(font);

    MainWindow window;
    window.show();
    return app.exec();
}
