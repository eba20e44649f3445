#pragma once

#include "core/driverdatabase.h"
#include "testsupport.h"

#include <QAbstractSpinBox>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the entry form tests share: a real driver database in a fresh temporary folder, and a
// lookup of the form's named children that stops the run when a name is missing.

// Called from initTestCase(): a failure here skips the whole executable.
inline void openTestDatabase(const QTemporaryDir &dir, std::unique_ptr<DriverDatabase> &database)
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    database = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(database->open());
}

// Types text into a spin box key by key, as a user does after selecting the number in it
// (select-all leaves the suffix).
inline void typeInto(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

template<typename T> T *namedChild(const QObject *parent, const char *name)
{
    return requireChild<T>(parent, name);
}
