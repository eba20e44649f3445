#pragma once

#include "core/driverdatabase.h"
#include "testsupport.h"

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

template<typename T> T *namedChild(const QObject *parent, const char *name)
{
    return requireChild<T>(parent, name);
}
