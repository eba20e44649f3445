#pragma once

#include <QString>

#include <functional>

class DriverDatabase;
class QWidget;

// Import CSV of the driver list page: every box of an import, for a path already chosen.

// True, after telling the user, when the database cannot take an import.
bool refuseReadOnlyImport(QWidget *parent, DriverDatabase *database);

// Reads the file at path, asks how to import its drivers and writes them in one transaction.
// The shared drivers are let go meanwhile (DriverCache::release), so that they and the file's
// are never held at once; ended runs when the import ends, told whether drivers were stored
// (then before the box that says so), for the pages to read them again.
void importDriverCsv(QWidget *parent, DriverDatabase *database, const QString &path,
                     const std::function<void(bool written)> &ended);
