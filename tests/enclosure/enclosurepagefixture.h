#pragma once

#include "core/driverdatabase.h"
#include "core/driverrecord.h"
#include "enclosure/enclosurewidget.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A real database in a temporary folder with drivers stored in it, and an enclosure page
// on it, shown; the drivers reach the page the way the shell hands them over (useDriver).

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
        page = std::make_unique<EnclosureWidget>(database.get());
        page->resize(1200, 800);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return nullptr;
        return page.get();
    }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<EnclosureWidget> page;
};

// Replaces the text of a spin box key by key, as a user selecting it and typing, and leaves it.
inline void typeInto(QAbstractSpinBox *spin, const QString &text)
{
    spin->setFocus();
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Moves a closed combo box to the index with the arrow keys, one item at a time.
inline void chooseWithKeys(QComboBox *combo, int index)
{
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}
