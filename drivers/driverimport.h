#pragma once

#include <QString>

#include <functional>

class DriverDatabase;
class QWidget;

// Import CSV of the driver list page: every box of an import, for a path already chosen.

// True, after telling the user, when the database cannot take an import.
bool refuseReadOnlyImport(QWidget *parent, DriverDatabase *database);

// Reads the file at path, asks how to import its drivers and writes them in one transaction.
// written runs once the drivers are stored, before the box that says so.
void importDriverCsv(QWidget *parent, DriverDatabase *database, const QString &path,
                     const std::function<void()> &written);
