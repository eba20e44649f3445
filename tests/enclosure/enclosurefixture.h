#pragma once

// A real driver database file with a few drivers, and the user's ways into the page's boxes.

#include "core/driverdatabase.h"
#include "core/driverrecord.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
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

// Types text into a box as a user does: select what it shows, type key by key, press Return.
inline void typeInto(QAbstractSpinBox *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Chooses an item of a combo box with the keyboard: Home, then Down as often as needed.
inline void chooseItem(QComboBox *combo, int index)
{
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}
