#pragma once

// The shell as the program starts it, each test in a fresh home whose default database file
// starts empty, and the ways to the window's parts.

#include "app/mainwindow.h"
#include "core/driverdatabase.h"
#include "core/driverrecord.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Test paths, the program's names, Fusion and the dark theme on the whole application.
inline void startLikeTheProgram()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

inline QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/orvane_drivers.db");
}

// A new empty folder that HOME points at; null when it could not be made.
inline std::unique_ptr<QTemporaryDir> freshHome()
{
    auto home = std::make_unique<QTemporaryDir>();
    if (!home->isValid())
        return nullptr;
    qputenv("HOME", QFile::encodeName(home->path()));
    return home;
}

// Stores the drivers in the default database file and closes it; ids are written back.
// Returns the database's error, empty when all were stored.
inline QString storeInDefaultDatabase(QList<DriverRecord> &drivers)
{
    if (!QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)))
        return QStringLiteral("no data folder");
    DriverDatabase db(defaultDatabasePath());
    if (!db.open())
        return db.lastError();
    for (DriverRecord &r : drivers) {
        if (!db.save(r))
            return db.lastError();
    }
    db.close();
    return QString();
}

// A new main window in window, shown.
inline MainWindow *showWindow(std::unique_ptr<MainWindow> &window)
{
    window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("main window not exposed");
    return window.get();
}

inline int pageIndex(QWidget *window)
{
    return requireChild<QStackedWidget>(window)->currentIndex();
}

// The sidebar entry whose text holds label.
inline QPushButton *navButton(QWidget *window, const QString &label)
{
    for (QPushButton *b : window->findChildren<QPushButton *>(QStringLiteral("sidebarNav"))) {
        if (b->text().contains(label))
            return b;
    }
    return nullptr;
}
