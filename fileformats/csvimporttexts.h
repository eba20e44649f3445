#pragma once

#include <QString>

struct DriverCsvParseResult;
enum class FileReadResult;

// The words of a CSV import, without dialogs: what refuses a file, what the user is asked and
// told. The driver import shows them in its boxes.

// Why a file is not read: not a regular file, above the byte cap, or the system's reason why
// it cannot be opened or read (with the path). Empty for FileReadResult::Ok.
enum class CsvFileStep { Open, Read };
QString csvFileRefusal(FileReadResult result, const QString &path, const QString &reason,
                       CsvFileStep step = CsvFileStep::Open);

// The refusal of a file that was read: the file's own error, a line above the line cap, a
// missing column, more drivers than one import takes; an empty text when the import may go on.
QString csvImportRefusal(const DriverCsvParseResult &parsed);

// "s" for any number but 1.
QString csvPlural(qsizetype n);
// The note on values that were no finite number, read as not given; empty for none.
QString csvNotFiniteNote(qsizetype count);
// The question after reading (rich text: the counts in bold) and its informative text.
QString csvFoundQuestion(qsizetype inFile);
QString csvDatabaseHolds(qsizetype stored, const QString &notFiniteNote);
// The confirmation an overwrite asks for.
QString csvOverwriteQuestion(qsizetype stored, qsizetype inFile);
// The label of the progress box while the drivers are written.
QString csvSavingLabel(qsizetype inFile);
// Why nothing was imported: the stored drivers could not be counted, or the write failed (the
// database's own reason after the sentence).
QString csvCountFailure(const QString &reason);
QString csvSaveFailure(const QString &reason);
// The result (rich text).
QString csvImportedText(qsizetype saved);
// The refusal of an import into a database that is open read-only.
QString csvReadOnlyRefusal(const QString &databasePath);
