/*
 * Builds every text a CSV driver import shows. These are refusals of a file that could not be
 * opened or read, refusals of a parsed result, the questions asked before an overwrite, and the
 * progress, failure and success messages. Each function only formats its arguments into a QString
 * and keeps no state. Counts get their plural ending from csvPlural, and the texts that use <b>
 * and <br> are meant for rich-text display.
 */
#include "fileformats/csvimporttexts.h"

#include "fileformats/drivercsv.h"
#include "fileformats/savefile.h"

QString csvFileRefusal(FileReadResult result, const QString &path, const QString &reason, CsvFileStep step)
{
    // Ok, NotRegular and TooLarge return here; OpenFailed breaks out to the shared text below,
    // where the step chooses "open" or "read".
    switch (result) {
    case FileReadResult::Ok:
        return QString();
    case FileReadResult::NotRegular:
        return QStringLiteral("This is not a regular file and cannot be imported:\n%1").arg(path);
    case FileReadResult::TooLarge:
        return QStringLiteral("The file is larger than %1 MB and cannot be imported:\n%2")
            .arg(QString::number(maxCsvFileBytes / (1024 * 1024)), path);
    case FileReadResult::OpenFailed:
        break;
    }
    QString text = step == CsvFileStep::Open ? QStringLiteral("Cannot open file for reading.")
                                             : QStringLiteral("Cannot read file.");
    text += QStringLiteral("\n\n") + path;
    // The system's reason follows after a blank line, only when one was given.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}

QString csvImportRefusal(const DriverCsvParseResult &parsed)
{
    // The checks run in a fixed order and the first that is set wins. A file error hides every
    // parse finding, and a bad or long line number outranks the header checks. Example: a
    // semicolon header also lacks a required column, and the semicolon text is the one shown.
    if (!parsed.fileError.isEmpty())
        return parsed.fileError;
    if (parsed.notUtf8Line > 0)
        return QStringLiteral("The file is not UTF-8 text (line %1); nothing was imported.")
            .arg(QString::number(parsed.notUtf8Line));
    if (parsed.longLine > 0)
        return QStringLiteral("Line %1 of the file is longer than %2 characters; nothing was imported.")
            .arg(QString::number(parsed.longLine), QString::number(maxCsvLineChars));
    if (parsed.headerNotUtf8)
        return QStringLiteral("The file is not UTF-8 text; nothing was imported.");
    if (parsed.semicolonSeparated)
        return QStringLiteral("The file separates its fields with semicolons, not commas; nothing was imported.\n"
                              "Expected format matches Orvane Export CSV.");
    if (!parsed.missingColumn.isEmpty())
        return QStringLiteral("Column '%1' not found in CSV header.\nExpected format matches Orvane Export CSV.")
            .arg(parsed.missingColumn);
    if (parsed.tooManyDrivers)
        return QStringLiteral("The file holds more than %1 drivers, more than one import may bring; "
                              "nothing was imported.")
            .arg(QString::number(maxCsvDrivers));
    // Empty means the import may go on.
    return QString();
}

QString csvPlural(qsizetype n)
{
    // Zero takes the plural too, so csvPlural(0) gives "0 drivers".
    return n == 1 ? QString() : QStringLiteral("s");
}

QString csvNotFiniteNote(qsizetype count)
{
    // Zero or a negative count means no note, which csvDatabaseHolds then leaves out.
    if (count <= 0)
        return QString();
    // The verbs agree with the count. For 1 the text reads "1 value ... was ... is"; for 3 it
    // reads "3 values ... were ... are".
    return QStringLiteral("%1 value%2 in the file %3 not a finite number and %4 read as not given (0).")
        .arg(QString::number(count), csvPlural(count), count == 1 ? QStringLiteral("was") : QStringLiteral("were"),
             count == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

QString csvFoundQuestion(qsizetype inFile)
{
    return QStringLiteral("Found <b>%1 driver%2</b> in the file.<br><br>How should they be imported?")
        .arg(QString::number(inFile), csvPlural(inFile));
}

QString csvDatabaseHolds(qsizetype stored, const QString &notFiniteNote)
{
    QString text = QStringLiteral("The database currently has <b>%1 driver%2</b>.")
                       .arg(QString::number(stored), csvPlural(stored));
    if (!notFiniteNote.isEmpty())
        text += QStringLiteral("<br><br>") + notFiniteNote;
    return text;
}

QString csvOverwriteQuestion(qsizetype stored, qsizetype inFile)
{
    // This text uses plain line breaks (\n), not <br> like the rich texts.
    return QStringLiteral("This will permanently delete all %1 existing driver%2 and replace them "
                          "with the %3 imported driver%4.\n\nThis cannot be undone. Proceed?")
        .arg(QString::number(stored), csvPlural(stored), QString::number(inFile), csvPlural(inFile));
}

QString csvSavingLabel(qsizetype inFile)
{
    return QStringLiteral("Saving %1 driver%2\u2026").arg(QString::number(inFile), csvPlural(inFile));
}

QString csvCountFailure(const QString &reason)
{
    return QStringLiteral("Cannot read the database; nothing was imported:\n") + reason;
}

QString csvSaveFailure(const QString &reason)
{
    return QStringLiteral("The drivers could not be saved; the database was left as it was:\n") + reason;
}

QString csvImportedText(qsizetype saved)
{
    return QStringLiteral("Imported <b>%1 driver%2</b> successfully.").arg(QString::number(saved), csvPlural(saved));
}

QString csvReadOnlyRefusal(const QString &databasePath)
{
    return QStringLiteral("The driver database is open read-only, so nothing can be imported into it:\n%1")
        .arg(databasePath);
}
