#pragma once

// Real driver database files with a few drivers, the enclosure page shown on them, and the
// user's ways into the page's boxes.

#include "core/driverdatabase.h"
#include "core/driverrecord.h"
#include "enclosure/enclosurewidget.h"
#include "enclosurepageprobe.h"
#include "keyboard.h"
#include "speedofsoundguard.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L, mms 25 g, Sd 220 cm²: the sealed-box example driver.
inline DriverRecord exampleDriver(const QString &make = QStringLiteral("Acme"),
                                  const QString &model = QStringLiteral("W12"))
{
    DriverRecord d;
    d.make = make;
    d.model = model;
    d.Re = 5.6;
    d.fs = 30;
    d.Qts = 0.4;
    d.Qes = 0.45;
    d.Qms = 3.6;
    d.Vas = 0.05;
    d.mms = 0.025;
    d.BL = 9.5;
    d.Sd = 0.0220;
    d.Xmax = 6.5;
    d.Xlim = 12;
    return d;
}

// fs 30 Hz, Qts 0.4, Qes 0.45, Qms 4, Vas 50 L, Re 6 Ω, mms 50 g, BL 10 T·m, Sd 330 cm².
inline DriverRecord pageDriver(const QString &model, double qts = 0.4)
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = model;
    r.fs = 30;
    r.Qts = qts;
    r.Qes = 0.45;
    r.Qms = 4;
    r.Vas = 0.05;
    r.Re = 6;
    r.mms = 0.05;
    r.BL = 10;
    r.Sd = 0.033;
    return r;
}

// Stores the drivers in a new database file in dir and leaves it open; ids are written back.
inline std::unique_ptr<DriverDatabase> openDatabase(const QTemporaryDir &dir, QList<DriverRecord> &drivers)
{
    auto db = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
    if (!db->open())
        return nullptr;
    for (DriverRecord &d : drivers) {
        if (!db->save(d))
            return nullptr;
    }
    return db;
}

// An enclosure page on the database, 1200 × 800, shown; exposed reports whether the window
// system showed it.
inline std::unique_ptr<EnclosureWidget> showPage(DriverDatabase *database, bool *exposed = nullptr)
{
    auto page = std::make_unique<EnclosureWidget>(database);
    page->resize(1200, 800);
    page->show();
    const bool shown = QTest::qWaitForWindowExposed(page.get());
    if (exposed)
        *exposed = shown;
    else if (!shown)
        qWarning("page not exposed");
    return page;
}

// A real database in a temporary folder with drivers stored in it one by one, and an
// enclosure page on it; the drivers reach the page the way the shell hands them over
// (useDriver).
class PageFixture {
public:
    bool open()
    {
        if (!dir.isValid())
            return false;
        database = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
        return database->open();
    }

    // Stores the driver and returns its id (-1 on failure).
    int store(DriverRecord r)
    {
        if (!database->save(r))
            return -1;
        return r.id;
    }

    EnclosureWidget *build()
    {
        bool exposed = false;
        page = showPage(database.get(), &exposed);
        return exposed ? page.get() : nullptr;
    }

    // Stores the driver, builds the page and binds the driver to a first model as the shell
    // does; null when a step fails.
    EnclosureWidget *buildWithDriver(const DriverRecord &r)
    {
        const int id = store(r);
        if (id < 0 || !build())
            return nullptr;
        page->refreshDriverList();
        page->useDriver(id);
        const auto *list = page->findChild<QListWidget *>();
        return list && list->count() == 1 ? page.get() : nullptr;
    }

    // Made first, destroyed last: every page test starts at the default speed of sound and,
    // whatever it set, hands the next one the speed it found.
    SpeedOfSoundGuard air{defaultSpeedOfSound};
    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<EnclosureWidget> page;
};
