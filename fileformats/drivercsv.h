#pragma once

#include "core/driverrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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
// A number as the file writes it: 6 significant digits, '.' as separator, %g style.
QString csvNumberText(double value);

// Splits one record into fields: commas separate outside double quotes, quotes are
// dropped, a doubled quote inside quotes is one quote, an unclosed quote runs to the end.
QStringList splitCsvLine(const QString &line);

// Splits decoded file text into records. Line ends are LF or CR LF; a line end inside
// double quotes belongs to the field (kept as LF), so multi-line notes stay one record.
// When the text ends inside an open quote, that record ends at its first line end
// instead and reading goes on with the next line. Records keep their white space.
QStringList splitCsvRecords(const QString &text);

// File bytes as text: UTF-8, unless a byte-order mark names another Unicode encoding;
// the mark itself is dropped.
QString decodeCsvBytes(const QByteArray &data);

struct DriverCsvParseResult {
    // First required key the header lacks; empty when all are present.
    QString missingColumn;
    // Drivers of the kept lines, in file order, each with id -1.
    QList<DriverRecord> records;
};

// Reads the file text: header names matched without regard to case or surrounding
// blanks, missing fields read as empty texts or 0, numbers that are not finite
// numbers read as 0, an empty date as today, lines without make and model dropped.
DriverCsvParseResult parseDriverCsv(const QString &text, const QDate &today = QDate::currentDate());

enum class CsvWriteResult { Ok, OpenFailed, WriteFailed };

// Writes the header and one line per record to path through QSaveFile; an existing
// file is replaced only when everything was written. errorText gets the reason on failure.
CsvWriteResult writeDriverCsv(const QString &path, const QList<DriverRecord> &records, QString *errorText = nullptr);
