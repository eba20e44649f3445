#pragma once

#include "core/driverrecord.h"
#include "fileformats/savefile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <iterator>
#include <vector>

// The driver CSV file: one header line of 36 names and one line per driver.
// Plain functions without dialogs; the driver list page shows the messages.

// The 36 header names, "id" to "notes".
extern const QStringList driverCsvHeader;
// Lower-case keys the header must contain (the column table's required ones), in the order
// they are tested: file order.
extern const QStringList requiredCsvColumns;

// The header names joined by commas.
QString driverCsvHeaderLine();
// One driver as a CSV line (no line end): texts quoted and kept from being read as formulas
// (csvSafeText), notes with apostrophes for double quotes, the date as yyyy-MM-dd, numbers
// with 6 significant digits.
QString driverCsvLine(const DriverRecord &record);
// A number as the file writes it: 6 significant digits, '.' as separator, %g style. A value
// that is not a finite number is written as 0, not given.
QString csvNumberText(double value);

// Limits of an import. The byte cap leaves room for the export of maxCsvDrivers drivers with
// notes of about 250 characters each (a typical export line is under 300 bytes), so the
// program's own export of the largest database one import takes always reads back; a line
// (a record, with the line ends inside its quoted fields) is capped in characters.
inline constexpr qsizetype maxCsvDrivers = 1000000;
inline constexpr qint64 maxCsvFileBytes = qint64(512) * 1024 * 1024;
inline constexpr qsizetype maxCsvLineChars = 1024 * 1024;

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

// A text as a CSV field holds it: a text that a spreadsheet would run as a formula (it begins
// with =, +, -, @, a tab or a line end) gets one apostrophe before it, and so does one that
// already begins with apostrophes followed by such a character, so that csvFieldText gives
// back exactly the text.
QString csvSafeText(const QString &text);
// The text of a field written by csvSafeText: one leading apostrophe fewer where csvSafeText
// added one; any other text as it is.
QStringView csvFieldText(QStringView field);

// The drivers of a file, packed: only the members the file carries, texts and numbers laid
// end to end in large blocks, so that a million drivers take little more than their file.
// Read back as DriverRecord values (id -1, the other members at their defaults).
class CsvDriverList {
public:
    qsizetype size() const { return qsizetype(index.size()); }
    bool isEmpty() const { return index.empty(); }
    DriverRecord at(qsizetype i) const;
    // Driver i into record: the members the file carries, the others left as they are.
    void read(qsizetype i, DriverRecord &record) const;
    DriverRecord first() const { return at(0); }
    DriverRecord last() const { return at(size() - 1); }
    void append(const DriverRecord &record);
    void clear();

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = DriverRecord;
        using difference_type = qsizetype;
        using pointer = const DriverRecord *;
        using reference = DriverRecord;
        const_iterator(const CsvDriverList *l, qsizetype at) : list(l), i(at) {}
        DriverRecord operator*() const { return list->at(i); }
        const_iterator &operator++()
        {
            ++i;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }

    private:
        const CsvDriverList *list;
        qsizetype i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Appends the fields of one driver as the reader found them: the texts (already trimmed)
    // and the real values, each in file order.
    void appendFields(const QStringView *texts, const QDate &date, const double *numbers);

private:
    struct Where {
        quint32 block;
        quint32 offset;
    };
    char *reserveBytes(qsizetype bytes, Where &where);
    std::vector<QByteArray> blocks;
    std::vector<Where> index;
};

struct DriverCsvParseResult {
    // The file could not be read: the message for the user (what, the path and the reason).
    // Nothing else is set then.
    QString fileError;
    // First required key the header lacks; empty when all are present.
    QString missingColumn;
    // The header that lacks it holds what no UTF-8 text holds (a NUL, as UTF-16 read as UTF-8
    // has, or bytes UTF-8 never uses).
    bool headerNotUtf8 = false;
    // The header that lacks it names the key when split at semicolons: the file separates its
    // fields with semicolons.
    bool semicolonSeparated = false;
    // The physical line (line ends inside quoted fields counted) of the first byte that is not
    // UTF-8 text, in a file read as UTF-8: nothing else is set then. 0 if none.
    int notUtf8Line = 0;
    // Drivers of the kept lines, in file order.
    CsvDriverList records;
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

// Told, every few thousand lines, how much of the input was read (characters of a text, bytes
// of a file); returns false to stop reading.
using CsvProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads the file text: header names matched without regard to case or surrounding
// blanks, missing fields read as empty texts or 0, numbers that are not finite
// numbers read as 0 (and counted), an empty date as today, lines without make and
// model dropped, the apostrophe of csvSafeText taken off make, model, measured_by and notes.
// Memory grows with the drivers kept, not with the lines read.
DriverCsvParseResult parseDriverCsv(const QString &text, const QDate &today = QDate::currentDate(),
                                    const CsvProgress &progress = {});

// parseDriverCsv for a file, read piece by piece: only a regular file of at most
// maxCsvFileBytes is read (a larger one is refused before anything is read), and neither its
// bytes nor its text are ever held whole.
DriverCsvParseResult readDriverCsv(const QString &path, const QDate &today = QDate::currentDate(),
                                   const CsvProgress &progress = {});

using CsvWriteResult = FileWriteResult;

// Writes the header and one line per record to path through writeFileChunks; an existing
// file is replaced only when everything was written. errorText gets the reason on failure.
CsvWriteResult writeDriverCsv(const QString &path, const QList<DriverRecord> &records, QString *errorText = nullptr);
// The same for count records, each made by recordAt(i, record) as its line is written.
CsvWriteResult writeDriverCsv(const QString &path, qsizetype count,
                              const std::function<void(qsizetype, DriverRecord &)> &recordAt,
                              QString *errorText = nullptr);
