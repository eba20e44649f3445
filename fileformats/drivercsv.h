#pragma once

#include "core/driverrecord.h"
#include "fileformats/savefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The driver CSV file: one header line of 36 names and one line per driver.
// Plain functions without dialogs; the driver list page shows the messages.

// The 36 header names, "id" to "notes".
extern const QStringList driverCsvHeader;
// Lower-case keys the header must contain, in the order they are tested.
extern const QStringList requiredCsvColumns;

// The header names joined by commas.
QString driverCsvHeaderLine();
// One driver as a CSV line (no line end): texts quoted, notes with apostrophes for
// double quotes, the date as yyyy-MM-dd, numbers with 6 significant digits.
QString driverCsvLine(const DriverRecord &record);
// A number as the file writes it: 6 significant digits, '.' as separator, %g style. A value
// that is not a finite number is written as 0, not given.
QString csvNumberText(double value);

// Limits of an import: the bytes of a file and the characters of one line (a record,
// with the line ends inside its quoted fields).
inline constexpr qint64 maxCsvFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype maxCsvLineChars = 1024 * 1024;
// Drivers one import may bring: a file with more is refused whole.
inline constexpr qsizetype maxCsvDrivers = 1000000;

// Splits one record into fields at commas. A double quote that opens a field (after
// blanks at most) quotes it: commas inside are text, a doubled quote is one quote, the
// quotes are dropped, an unclosed one runs to the end; what follows the closing quote is
// text. A quote inside an unquoted field is text. Nothing is trimmed.
QStringList splitCsvLine(const QString &line);

// Splits decoded file text into records. LF, CR LF and a lone CR end a line; a line end
// inside a quoted field belongs to the field (kept as LF), so multi-line notes stay one
// record. A quote that opens a field and is never closed ends at the end of its line,
// and reading goes on with the next line. Records keep their white space.
QStringList splitCsvRecords(const QString &text);

// File bytes as text: UTF-8, unless a byte-order mark names another Unicode encoding;
// the mark itself is dropped.
QString decodeCsvBytes(const QByteArray &data);

struct DriverCsvParseResult {
    // First required key the header lacks; empty when all are present.
    QString missingColumn;
    // Drivers of the kept lines, in file order, each with id -1.
    QList<DriverRecord> records;
    // Number of the first line longer than maxCsvLineChars (then nothing is kept); 0 if none.
    int longLine = 0;
    // More than maxCsvDrivers drivers: reading stopped and nothing is kept.
    bool tooManyDrivers = false;
    // The progress callback asked to stop: nothing is kept.
    bool cancelled = false;
    // Fields of the kept drivers that held a number that is not finite (nan, inf, 1e400),
    // each read as not given (0).
    qsizetype notFiniteValues = 0;
};

// Told, every few thousand lines, how many characters of the text were read; returns false
// to stop reading.
using CsvProgress = std::function<bool(qsizetype charsRead, qsizetype charsTotal)>;

// Reads the file text: header names matched without regard to case or surrounding
// blanks, missing fields read as empty texts or 0, numbers that are not finite
// numbers read as 0 (and counted), an empty date as today, lines without make and
// model dropped. Memory grows with the drivers kept, not with the lines read.
DriverCsvParseResult parseDriverCsv(const QString &text, const QDate &today = QDate::currentDate(),
                                    const CsvProgress &progress = {});

// Reads a file to import into bytes: only a regular file of at most maxCsvFileBytes.
// Returns an empty text on success, otherwise the message for the user.
QString readDriverCsvFile(const QString &path, QByteArray *bytes);

using CsvWriteResult = FileWriteResult;

// Writes the header and one line per record to path through writeFileChunks; an existing
// file is replaced only when everything was written. errorText gets the reason on failure.
CsvWriteResult writeDriverCsv(const QString &path, const QList<DriverRecord> &records, QString *errorText = nullptr);
