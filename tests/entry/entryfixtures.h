#pragma once

#include "core/driverdatabase.h"
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// What the entry form tests share: a real driver database in a fresh temporary folder.

// Called from initTestCase(): a failure here skips the whole executable.
inline void openTestDatabase(const QTemporaryDir &dir, std::unique_ptr<DriverDatabase> &database)
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    database = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(database->open());
}
