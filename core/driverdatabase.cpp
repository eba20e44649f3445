#include "core/driverdatabase.h"

DriverDatabase::DriverDatabase(const QString &path) : filePath(path) {}
DriverDatabase::~DriverDatabase() {}
bool DriverDatabase::open() { return false; }
void DriverDatabase::close() {}
bool DriverDatabase::isOpen() const { return false; }
QString DriverDatabase::lastError() const { return errorText; }
QString DriverDatabase::path() const { return filePath; }
bool DriverDatabase::save(DriverRecord &) { return false; }
bool DriverDatabase::remove(int) { return false; }
bool DriverDatabase::removeAll() { return false; }
bool DriverDatabase::insertAll(QList<DriverRecord> &, bool) { return false; }
DriverRecord DriverDatabase::getDriver(int) const { return DriverRecord(); }
QList<DriverRecord> DriverDatabase::allDrivers() const { return {}; }
QList<DriverRecord> DriverDatabase::search(const QString &) const { return {}; }
int DriverDatabase::count() const { return 0; }
bool DriverDatabase::createSchema() { return false; }
