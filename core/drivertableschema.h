#pragma once

#include "core/driverrecord.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// How the definition of a drivers table from elsewhere differs from the program's own table
// where SQLite would act on the program's writes: the type affinity of a known column, and
// the clauses SQLite evaluates on a write (a check, a uniqueness, a conflict resolution, a
// NOT NULL on a column the program may leave empty). Also the texts longer than any the
// program writes.

// The longest make, model and "measured by" the program writes: what its one-line fields
// hold. Notes are bounded by the longest line of a CSV file.
inline constexpr int maxDriverNameChars = 32767;
qsizetype maxDriverTextChars(QString DriverRecord::*member);

// The longest column default and table definition a drivers file may have: the program's
// own stay far below.
inline constexpr qsizetype maxColumnDefaultChars = 4096;
inline constexpr qsizetype maxTableDefinitionBytes = 1024 * 1024;

// What the table's definition has that the program's lacks, one phrase each ("column "make"
// declared INTEGER"); error set when the schema cannot be read.
QStringList driversDefinitionProblems(const QSqlDatabase &connection, QString *error);

// Empty when no stored driver has a text longer than the program writes (in characters as
// SQLite counts them) or holding a NUL character (found by its bytes: SQLite's length() stops
// there, a read does not); otherwise the sentence that names the first such driver (or the
// reason the table cannot be read). One statement, stopping at the first.
QString driverTextLengthProblem(const QSqlDatabase &connection);

// Empty when the record's texts fit, counted as the open counts them, and hold no NUL;
// otherwise the sentence that names the text.
QString driverRecordTextProblem(const DriverRecord &record);
