#include "fileformats/drivercsv.h"

#include "core/drivercolumns.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>

#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

const QStringList driverCsvHeader = driverCsvColumnNames();

const QStringList requiredCsvColumns = {
    QStringLiteral("make"), QStringLiteral("model"), QStringLiteral("re"), QStringLiteral("fs"), QStringLiteral("qts"),
};

namespace {

struct NumberColumn {
    const char *key; // lower-case header name
    double DriverRecord::*member;
};

// The 30 numeric columns in file order (fields 6 to 35), stored without conversion; their
// names and members come from the driver column table.
const QList<QByteArray> numberKeys = [] {
    QList<QByteArray> keys;
    for (const DriverColumn *c : driverCsvRealColumns())
        keys.append(QByteArray(c->csvName).toLower());
    return keys;
}();
const std::array<NumberColumn, driverCsvRealCount> numberColumns = [] {
    std::array<NumberColumn, driverCsvRealCount> list{};
    const QList<const DriverColumn *> reals = driverCsvRealColumns();
    for (size_t k = 0; k < list.size(); ++k)
        list[k] = {numberKeys.at(qsizetype(k)).constData(), reals.at(qsizetype(k))->real};
    return list;
}();

QString quotedText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString quotedNotes(const QString &notes)
{
    QString out = notes;
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Never a null string: the database refuses NULL for make and model.
QString nonNull(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

QString driverCsvHeaderLine()
{
    return driverCsvHeader.join(QLatin1Char(','));
}

QString csvNumberText(double value)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'g', 6);
}

QString driverCsvLine(const DriverRecord &r)
{
    QStringList f;
    f.reserve(driverCsvHeader.size());
    f << QString::number(r.id) << quotedText(r.make) << quotedText(r.model)
      << (r.date_measured.isValid() ? r.date_measured.toString(QStringLiteral("yyyy-MM-dd")) : QString())
      << quotedText(r.measured_by);
    for (const NumberColumn &c : numberColumns)
        f << csvNumberText(r.*c.member);
    f << quotedNotes(r.notes);
    return f.join(QLatin1Char(','));
}

namespace {

// One field of a record: a view into the record, or its own text once quotes were taken out.
struct CsvField {
    QStringView view;
    QString own;
    bool owned = false;
    QStringView text() const { return owned ? QStringView(own) : view; }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The field rule of splitCsvLine, without copying fields that hold no quoted part.
void splitFields(QStringView line, QList<CsvField> &fields)
{
    fields.clear();
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        const qsizetype start = i;
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == u'"') {
            // A quote that opens the field: up to the closing quote, a doubled quote is one
            // quote and commas and line ends are text; what follows up to the comma is text.
            CsvField f;
            f.owned = true;
            f.own = line.sliced(start, i - start).toString();
            ++i;
            while (i < n) {
                const qsizetype q = line.indexOf(u'"', i);
                if (q < 0) {
                    f.own += line.sliced(i);
                    i = n;
                    break;
                }
                f.own += line.sliced(i, q - i);
                if (q + 1 < n && line[q + 1] == u'"') {
                    f.own += u'"';
                    i = q + 2;
                } else {
                    i = q + 1;
                    break;
                }
            }
            const qsizetype from = i;
            while (i < n && line[i] != u',')
                ++i;
            f.own += line.sliced(from, i - from);
            fields.append(std::move(f));
        } else {
            // An unquoted field: a quote inside it is text.
            while (i < n && line[i] != u',')
                ++i;
            fields.append(CsvField{line.sliced(start, i - start), QString(), false});
        }
        if (i >= n)
            return;
        ++i; // past the comma
    }
}

// The records of splitCsvRecords one by one, as views into text (already with LF line
// ends), so that no list of every line is ever built.
class RecordReader {
public:
    explicit RecordReader(QStringView source) : text(source) {}

    // The next record and the number of the physical line it starts on; false at the end.
    bool next(QStringView &record, qsizetype &lineNumber)
    {
        const qsizetype n = text.size();
        if (start >= n)
            return false;
        enum { FieldStart, Unquoted, Quoted } state = FieldStart;
        qsizetype openQuote = -1;
        qsizetype end = n;
        for (qsizetype i = start; i < n; ++i) {
            const QChar c = text[i];
            if (state == Quoted) {
                if (c == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"')
                        ++i;
                    else
                        state = Unquoted;
                }
            } else if (c == u'\n') {
                end = i;
                break;
            } else if (c == u',') {
                state = FieldStart;
            } else if (state == FieldStart && c == u'"') {
                state = Quoted;
                openQuote = i;
            } else if (state == FieldStart && !isBlank(c)) {
                state = Unquoted;
            }
        }
        // The text ends inside a quote that was never closed: its record ends at the end of
        // the line where that quote opened, and reading resumes on the next line. Quotes that
        // open fields later close within their own run, so this rescan happens once at most.
        if (end == n && state == Quoted) {
            const qsizetype lineEnd = text.indexOf(u'\n', openQuote);
            if (lineEnd >= 0)
                end = lineEnd;
        }
        lines += text.sliced(counted, start - counted).count(u'\n');
        counted = start;
        lineNumber = lines + 1;
        record = text.sliced(start, end - start);
        start = end < n ? end + 1 : n;
        return true;
    }

    // Characters read so far.
    qsizetype position() const { return start; }

private:
    QStringView text;
    qsizetype start = 0;
    qsizetype counted = 0; // line ends before this position are in lines
    qsizetype lines = 0;
};

// Line ends as LF: CR LF and a lone CR each end a line, also inside quoted fields.
QString withLineFeeds(const QString &text)
{
    const qsizetype first = text.indexOf(u'\r');
    if (first < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).first(first));
    const qsizetype n = text.size();
    for (qsizetype i = first; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r') {
            out.append(c);
        } else {
            out.append(u'\n');
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        }
    }
    return out;
}

// A date written "yyyy-MM-dd"; other forms give an invalid date. The common exact form
// is read directly, as the format parser costs more than the rest of a row.
QDate readDate(const QString &text)
{
    const auto digit = [&text](int i) { return text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && digit(0) && digit(1) && digit(2) && digit(3) &&
        digit(5) && digit(6) && digit(8) && digit(9)) {
        const auto number = [&text](int from, int len) { return QStringView(text).sliced(from, len).toInt(); };
        return QDate(number(0, 4), number(5, 2), number(8, 2));
    }
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// A number in the C locale, the whole text or nothing: 0 for anything else. "inf", "nan"
// and overflowing values are no usable measurement: they read as 0 and set notFinite.
double readNumber(QStringView text, bool &notFinite)
{
    const auto finiteOrZero = [&notFinite](double v) {
        if (std::isfinite(v))
            return v;
        notFinite = true;
        return 0.0;
    };
    char buffer[64];
    qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buffer)) {
        bool ok = false;
        const double v = text.toDouble(&ok);
        // An overflow gives an infinity that is not ok.
        return (ok || std::isinf(v)) ? finiteOrZero(v) : 0.0;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return 0.0;
        buffer[i] = char(c);
    }
    const char *first = buffer;
    if (*first == '+' && n > 1 && buffer[1] != '-')
        ++first;
    double v = 0;
    const auto [end, error] = std::from_chars(first, buffer + n, v);
    if (end != buffer + n)
        return 0.0;
    if (error == std::errc::result_out_of_range) {
        // Too large is not finite; too small is as good as 0.
        const double wide = text.toDouble();
        return std::isinf(wide) ? finiteOrZero(wide) : 0.0;
    }
    if (error != std::errc())
        return 0.0;
    return finiteOrZero(v);
}

} // namespace

QStringList splitCsvLine(const QString &line)
{
    QList<CsvField> fields;
    splitFields(line, fields);
    QStringList out;
    out.reserve(fields.size());
    for (const CsvField &f : fields)
        out.append(f.text().toString());
    return out;
}

QStringList splitCsvRecords(const QString &input)
{
    const QString text = withLineFeeds(input);
    RecordReader reader(text);
    QStringList out;
    QStringView record;
    qsizetype lineNumber = 0;
    while (reader.next(record, lineNumber))
        out.append(record.toString());
    return out;
}

QString decodeCsvBytes(const QByteArray &data)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    return decoder.decode(data);
}

DriverCsvParseResult parseDriverCsv(const QString &input, const QDate &today, const CsvProgress &progress)
{
    DriverCsvParseResult result;
    const QString text = withLineFeeds(input);
    RecordReader reader(text);
    QStringView line;
    qsizetype lineNumber = 0;
    // A line that is too long refuses the file, wherever it stands.
    const auto tooLong = [&] {
        if (line.size() <= maxCsvLineChars)
            return false;
        result.longLine = int(lineNumber);
        result.records = {};
        result.notFiniteValues = 0;
        return true;
    };

    QHash<QString, int> columns;
    const bool hasHeader = reader.next(line, lineNumber);
    if (hasHeader && tooLong())
        return result;
    const QStringList header = splitCsvLine(hasHeader ? line.toString() : QString());
    for (int i = 0; i < header.size(); ++i)
        columns.insert(header.at(i).trimmed().toLower(), i);

    for (const QString &key : requiredCsvColumns) {
        if (!columns.contains(key)) {
            result.missingColumn = key;
            return result;
        }
    }

    const auto columnOf = [&columns](const QString &key) { return columns.value(key, -1); };
    const int makeCol = columnOf(QStringLiteral("make"));
    const int modelCol = columnOf(QStringLiteral("model"));
    const int byCol = columnOf(QStringLiteral("measured_by"));
    const int notesCol = columnOf(QStringLiteral("notes"));
    const int dateCol = columnOf(QStringLiteral("date"));
    int numberCols[std::size(numberColumns)];
    for (size_t k = 0; k < std::size(numberColumns); ++k)
        numberCols[k] = columnOf(QLatin1String(numberColumns[k].key));

    // Records are kept as they come, in blocks that never move; nothing is reserved for lines
    // that may be dropped. The list is filled once their number is known.
    constexpr qsizetype chunkSize = 4096;
    std::vector<QList<DriverRecord>> kept;
    qsizetype keptCount = 0;
    QList<CsvField> fields;
    constexpr int progressEvery = 4096;
    int sinceProgress = 0;
    while (reader.next(line, lineNumber)) {
        if (tooLong())
            return result;
        if (progress && ++sinceProgress == progressEvery) {
            sinceProgress = 0;
            if (!progress(reader.position(), text.size())) {
                result.cancelled = true;
                result.notFiniteValues = 0;
                return result;
            }
        }
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        splitFields(line, fields);
        const auto csvText = [&fields](int col) {
            return (col >= 0 && col < fields.size()) ? nonNull(fields.at(col).text().trimmed().toString())
                                                     : QStringLiteral("");
        };
        const auto csvNumber = [&fields, &result](int col) {
            if (col < 0 || col >= fields.size())
                return 0.0;
            bool notFinite = false;
            const double v = readNumber(fields.at(col).text().trimmed(), notFinite);
            result.notFiniteValues += notFinite ? 1 : 0;
            return v;
        };

        DriverRecord r;
        r.make = csvText(makeCol);
        r.model = csvText(modelCol);
        if (r.make.isEmpty() && r.model.isEmpty())
            continue;
        if (keptCount == maxCsvDrivers) {
            result.tooManyDrivers = true;
            result.notFiniteValues = 0;
            return result;
        }
        r.measured_by = csvText(byCol);
        r.notes = csvText(notesCol);
        const QString date = csvText(dateCol);
        r.date_measured = date.isEmpty() ? today : readDate(date);
        for (size_t k = 0; k < std::size(numberColumns); ++k)
            r.*numberColumns[k].member = csvNumber(numberCols[k]);
        if (kept.empty() || kept.back().size() == chunkSize) {
            kept.emplace_back();
            kept.back().reserve(chunkSize);
        }
        kept.back().append(std::move(r));
        ++keptCount;
    }
    if (kept.size() == 1) {
        result.records = std::move(kept.front());
    } else {
        result.records.reserve(keptCount);
        for (QList<DriverRecord> &chunk : kept) {
            for (DriverRecord &r : chunk)
                result.records.append(std::move(r));
            chunk = {};
        }
    }
    if (progress)
        progress(text.size(), text.size());
    return result;
}

QString readDriverCsvFile(const QString &path, QByteArray *bytes)
{
    // Only a regular file is read: a device or a pipe may never end, and opening a pipe
    // would wait for a writer.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("This is not a regular file and cannot be imported:\n%1").arg(path);
    const auto tooLarge = [&path] {
        return QStringLiteral("The file is larger than %1 MB and cannot be imported:\n%2")
            .arg(QString::number(maxCsvFileBytes / (1024 * 1024)), path);
    };
    if (info.size() > maxCsvFileBytes)
        return tooLarge();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file for reading.");
    // The size may have changed since it was looked at: never read past the limit.
    QByteArray data = file.read(maxCsvFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read the file:\n%1").arg(file.errorString());
    if (data.size() > maxCsvFileBytes)
        return tooLarge();
    *bytes = std::move(data);
    return QString();
}

CsvWriteResult writeDriverCsv(const QString &path, const QList<DriverRecord> &records, QString *errorText)
{
    // Lines are gathered into chunks of about 256 KiB, so a large export is never held whole.
    constexpr qsizetype chunkBytes = 256 * 1024;
    qsizetype next = -1; // -1: the header line
    const auto nextChunk = [&] {
        QByteArray chunk;
        chunk.reserve(chunkBytes + 4096);
        while (next < records.size() && chunk.size() < chunkBytes) {
            chunk += (next < 0 ? driverCsvHeaderLine() : driverCsvLine(records.at(next))).toUtf8();
            chunk += '\n';
            ++next;
        }
        return chunk;
    };
    return writeFileChunks(path, nextChunk, QIODevice::Text, errorText);
}
