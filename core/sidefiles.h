#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The -journal and -wal beside a database as SQLite's next connection will take them, read
// here by their headers and records without SQLite, so that nothing SQLite would do on
// their behalf (open, delete or wait for another file) happens before the file is checked.

// A side file whose changes the next connection applies to the database.
struct PendingSideFile {
    QString suffix;
    // The length of its start that SQLite reads: a copy of that much applies the same.
    qint64 bytes = 0;
};

struct PendingChanges {
    // Non-empty when the side files must not reach SQLite at all: the sentence that says why,
    // naming the database and the side file.
    QString problem;
    // What the problem is: a journal naming a super-journal, or a journal's header that
    // gives the file a size or page size it cannot have.
    enum Problem { None, SuperJournal, JournalHeader } problemKind = None;
    QList<PendingSideFile> files;
    // The length of the database file's start that SQLite reads with them applied: the
    // pages its header, the journal and the log give it, no more than the file holds.
    qint64 databaseBytes = 0;
};

// What the next connection applies: a hot journal (its rollback) and a -wal with committed
// frames (their replay). A journal SQLite would not roll back or a log it would discard (a
// header it does not accept, no committed frame) is left out and read no further than its
// header. A journal that names a super-journal is a problem: rolling it back would open and
// delete the file it names.
PendingChanges pendingChanges(const QString &file);

// The suffixes of pendingChanges(file).files.
QStringList pendingChangeSuffixes(const QString &file);

// Copies the first bytes of the regular file from into the new file to, which only this user
// may read and write, its holes left holes; empty, or the sentence naming from and the
// system's reason.
QString copyFileStart(const QString &from, const QString &to, qint64 bytes);
