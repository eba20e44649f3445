#pragma once

#include "core/sidefiles.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// The checks of a drivers file from elsewhere, one row each in fileChecks (filechecks.cpp), in
// the order they run: what is checked, its probe, and the message the probe leaves. They run
// in one place, runFileChecks, before the program's connection opens the file: first the
// names (nothing is opened), then the lock, then the side files by their headers (without
// SQLite), then the contents on a connection of their own that cannot write (the file read as
// it is, or a copy with what SQLite applies from beside it). A new check is a new row here
// and in fileChecks, at its place in the order.
enum class FileCheck {
    None,
    DatabaseLinkLeadsNowhere,
    DatabaseNotARegularFile,
    SideFileNotARegularFile,
    SideFileHardLink,
    InUse,
    NewFile,
    SuperJournal,
    JournalHeader,
    ReadOnlyCannotApply,
    CopyForCheck,
    CheckConnection,
    Pages,
    DriversNotATable,
    ActsByItself,
    MissingColumns,
    IdNotRowId,
    PlantedObjects,
    NoDriversTable,
    IdsOutsideInt,
    IdCounterOutsideInt,
    Texts,
};

// The name of a check in the table ("sideFileHardLink"), for reports and tests.
const char *fileCheckKey(FileCheck check);

// What the checks of one file know and find as they go.
struct FileCheckContext {
    FileCheckContext(const QString &path, bool onlyRead, std::function<QString()> locks);
    ~FileCheckContext();
    FileCheckContext(const FileCheckContext &) = delete;
    FileCheckContext &operator=(const FileCheckContext &) = delete;

    // The real path of the file, and whether it is only read.
    const QString file;
    const bool readOnly;
    // Takes the instance's locks of the file: empty, or why they cannot be had.
    const std::function<QString()> takeLocks;

    // Set as the checks go: the changes SQLite applies from beside the file, the copy that
    // holds them, the connection the contents are read on.
    PendingChanges pending;
    std::optional<QTemporaryDir> copyDir;
    QSqlDatabase connection;
    // The file's pages are known whole: it is as the program last left it, so the page and
    // text checks are skipped.
    bool knownWhole = false;
    // The type of "drivers" in the schema (empty when missing), and the objects beside it.
    QString driversType;
    QStringList others;
    qsizetype otherCount = 0;
    // Set by a probe that accepts the file before the rest have run (a new file).
    bool accepted = false;
};

// Runs the checks in order on the file; the first that refuses it is returned, with its
// message. None: the file may be opened.
FileCheck runFileChecks(FileCheckContext &context, QString *message);

// The file opened through a URI that SQLite reads as it is, taking no locks and creating no
// file beside it; only for a file nothing writes while it is read.
QString immutableName(const QString &file);
