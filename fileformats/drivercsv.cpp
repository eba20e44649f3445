#include "fileformats/drivercsv.h"

#include "core/drivercolumns.h"
#include "core/numeric.h"
#include "fileformats/csvimporttexts.h"
#include "fileformats/utf8check.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

const QStringList driverCsvHeader = driverCsvColumnNames();

// In file order, in lower case as the reader looks for them.
const QStringList requiredCsvColumns = [] {
    QStringList names;
    for (int row : driverCsvOrder) {
        if (driverColumns[row].csvRequired)
            names << QString::fromLatin1(driverColumns[row].csvName).toLower();
    }
    return names;
}();

namespace {

// The CSV columns in file order, and their header names in lower case as the reader looks
// for them.
const DriverColumn &csvColumn(int field)
{
    return driverColumns[driverCsvOrder[size_t(field)]];
}
const std::array<QString, driverCsvFieldCount> csvKeys = [] {
    std::array<QString, driverCsvFieldCount> keys;
    for (int k = 0; k < driverCsvFieldCount; ++k)
        keys[size_t(k)] = QString::fromLatin1(csvColumn(k).csvName).toLower();
    return keys;
}();
// The text and real-valued columns among them, in file order: the packed list's layout.
template <typename Member, size_t N>
std::array<Member, N> csvMembers(DriverColumnKind kind, Member DriverColumn::*member)
{
    std::array<Member, N> list{};
    size_t n = 0;
    for (int row : driverCsvOrder) {
        if (driverColumns[row].kind == kind)
            list[n++] = driverColumns[row].*member;
    }
    return list;
}
const auto csvTextMembers =
    csvMembers<QString DriverRecord::*, driverCsvTextCount>(DriverColumnKind::Text, &DriverColumn::text);
const auto csvRealMembers =
    csvMembers<double DriverRecord::*, driverCsvRealCount>(DriverColumnKind::Real, &DriverColumn::real);

constexpr int makeText = driverCsvTextIndex(&DriverRecord::make);
constexpr int modelText = driverCsvTextIndex(&DriverRecord::model);
static_assert(makeText >= 0 && modelText >= 0, "the file names each driver by make and model");

QString quotedText(const QString &text)
{
    QString out = csvSafeText(text);
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString quotedWithApostrophes(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + csvSafeText(out) + QLatin1Char('"');
}

// Begins, after any apostrophes, with a character that makes a spreadsheet read the cell as
// a formula (or with a line end, which the file reads as LF whether it was CR or LF).
bool startsLikeFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    if (i == text.size())
        return false;
    switch (text[i].unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\n':
        return true;
    default:
        return false;
    }
}

} // namespace

QString csvSafeText(const QString &text)
{
    return startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

QStringView csvFieldText(QStringView field)
{
    return field.startsWith(u'\'') && startsLikeFormula(field) ? field.sliced(1) : field;
}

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
    f.reserve(driverCsvFieldCount);
    for (int k = 0; k < driverCsvFieldCount; ++k) {
        const DriverColumn &c = csvColumn(k);
        switch (c.kind) {
        case DriverColumnKind::Id:
            f << QString::number(r.*c.integer);
            break;
        case DriverColumnKind::Text:
            f << (c.csvQuotes == CsvQuotes::AsApostrophe ? quotedWithApostrophes(r.*c.text) : quotedText(r.*c.text));
            break;
        case DriverColumnKind::Date:
            f << (r.date_measured.isValid() ? r.date_measured.toString(dateFormat()) : QString());
            break;
        case DriverColumnKind::Real:
            f << csvNumberText(r.*c.real);
            break;
        case DriverColumnKind::Integer:
        case DriverColumnKind::Flag:
        case DriverColumnKind::Mask:
            break; // never in the file (driverCsvFieldsAreConsistent)
        }
    }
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
        if (i == start && i < n && line[i] == u'"') {
            // The common quoted field, with no doubled quote and nothing after its closing
            // quote, is a view as well.
            const qsizetype q = line.indexOf(u'"', i + 1);
            if (q > i && (q + 1 == n || line[q + 1] == u',')) {
                fields.append(CsvField{line.sliced(i + 1, q - i - 1), QString(), false});
                i = q + 1;
                if (i >= n)
                    return;
                ++i; // past the comma
                continue;
            }
        }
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

// The records of a text that comes piece by piece, by the rules of splitCsvRecords: line ends
// become LF, and each record is handed to the sink as soon as it is complete, as a view that
// lives until the sink returns. Only the record being read is held. A record longer than
// maxChars stops the reading (tooLongLine); a quote still open after maxChars is followed
// without holding its text, and if it never closes, the text must be read again with that
// quote known (restartAt), because its record then ends at the end of its own line.
class RecordStream {
public:
    using Sink = std::function<bool(QStringView record, qint64 lineNumber)>;

    RecordStream(Sink recordSink, qsizetype maxRecordChars, qint64 quoteNeverClosing = -1)
        : sink(std::move(recordSink)), maxChars(maxRecordChars), neverClosing(quoteNeverClosing)
    {
    }

    // False once reading stops: the sink said so or a record is too long.
    bool feed(QStringView piece)
    {
        if (stopped)
            return false;
        if (overflow) {
            // Only what is not scanned yet stays: a quote at the end of the last piece.
            pending.remove(0, scanPos);
            base += scanPos;
            recStart = scanPos = 0;
        } else if (recStart > 0) {
            // The unread rest moves to the front of the same buffer, which is then reused.
            const qsizetype rest = pending.size() - recStart;
            QChar *d = pending.data();
            std::memmove(d, d + recStart, size_t(rest) * sizeof(QChar));
            pending.truncate(rest);
            base += recStart;
            scanPos -= recStart;
            recStart = 0;
        }
        if (pending.capacity() < pending.size() + piece.size())
            pending.reserve(2 * (pending.size() + piece.size()));
        appendWithLineFeeds(piece);
        stopped = !scan(false);
        return !stopped;
    }

    // The end of the text. False when reading stopped, or must start again (restartAt).
    bool finish()
    {
        if (stopped)
            return false;
        stopped = true;
        if (overflow) {
            if (!scan(true))
                return false;
            if (state == Quoted && neverClosing < 0) {
                restartAt = openQuote;
                return false;
            }
            tooLongLine = overflowLine;
            return false;
        }
        if (!scan(true))
            return false;
        while (recStart < pending.size()) {
            if (state == Quoted) {
                // A quote that never closes: its record ends at the end of the line where it
                // opened, and reading goes on after it.
                const qsizetype lf = pending.indexOf(u'\n', qsizetype(openQuote - base));
                if (lf < 0)
                    return emitRecord(pending.size());
                if (!emitRecord(lf))
                    return false;
                if (!scan(true))
                    return false;
            } else {
                return emitRecord(pending.size());
            }
        }
        return true;
    }

    qint64 tooLongLine = 0;
    qint64 restartAt = -1;

private:
    enum State { FieldStart, Unquoted, Quoted, ToLineEnd };

    void appendWithLineFeeds(QStringView piece)
    {
        qsizetype i = 0;
        const qsizetype n = piece.size();
        if (lastWasCr && n > 0 && piece[0] == u'\n')
            i = 1;
        if (n > 0)
            lastWasCr = false;
        while (i < n) {
            const qsizetype cr = piece.indexOf(u'\r', i);
            if (cr < 0) {
                pending.append(piece.sliced(i));
                return;
            }
            pending.append(piece.sliced(i, cr - i));
            pending.append(u'\n');
            if (cr + 1 == n)
                lastWasCr = true;
            i = (cr + 1 < n && piece[cr + 1] == u'\n') ? cr + 2 : cr + 1;
        }
    }

    bool emitRecord(qsizetype end)
    {
        const QStringView record = QStringView(pending).sliced(recStart, end - recStart);
        const qint64 line = lines + 1;
        if (record.size() > maxChars) {
            tooLongLine = line;
            return false;
        }
        lines += record.count(u'\n') + 1;
        recStart = end + 1;
        scanPos = recStart;
        state = FieldStart;
        return sink(record, line);
    }

    bool scan(bool atEnd)
    {
        const qsizetype n = pending.size();
        qsizetype i = scanPos;
        while (i < n) {
            if (state == Quoted) {
                const qsizetype q = pending.indexOf(u'"', i);
                if (q < 0) {
                    i = n;
                    break;
                }
                if (q + 1 == n && !atEnd) {
                    i = q; // the next piece tells whether the quote is doubled
                    break;
                }
                if (q + 1 < n && pending[q + 1] == u'"') {
                    i = q + 2;
                    continue;
                }
                state = Unquoted;
                i = q + 1;
                if (overflow) {
                    tooLongLine = overflowLine;
                    return false;
                }
                continue;
            }
            if (state == ToLineEnd) {
                const qsizetype lf = pending.indexOf(u'\n', i);
                if (lf < 0) {
                    i = n;
                    break;
                }
                if (!emitRecord(lf))
                    return false;
                i = recStart;
                continue;
            }
            const QChar c = pending[i];
            if (c == u'\n') {
                if (!emitRecord(i))
                    return false;
                i = recStart;
                continue;
            }
            if (c == u',') {
                state = FieldStart;
            } else if (state == FieldStart && c == u'"') {
                openQuote = base + i;
                state = openQuote == neverClosing ? ToLineEnd : Quoted;
            } else if (state == FieldStart && !isBlank(c)) {
                state = Unquoted;
            }
            ++i;
        }
        scanPos = i;
        if (!overflow && n - recStart > maxChars) {
            if (state != Quoted) {
                tooLongLine = lines + 1;
                return false;
            }
            // Too long if the quote ever closes; followed without its text.
            overflow = true;
            overflowLine = lines + 1;
        }
        return true;
    }

    Sink sink;
    qsizetype maxChars;
    qint64 neverClosing;
    QString pending;
    qint64 base = 0; // position of pending[0] in the whole text
    qsizetype recStart = 0;
    qsizetype scanPos = 0;
    qint64 lines = 0; // line ends before the current record
    qint64 openQuote = -1;
    qint64 overflowLine = 0;
    State state = FieldStart;
    bool lastWasCr = false;
    bool overflow = false;
    bool stopped = false;
};

// A date written "yyyy-MM-dd"; other forms give an invalid date. The common exact form
// is read directly, as the format parser costs more than the rest of a row.
QDate readDate(QStringView text)
{
    const auto digit = [&text](int i) { return text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9'; };
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-' && digit(0) && digit(1) && digit(2) && digit(3) &&
        digit(5) && digit(6) && digit(8) && digit(9)) {
        const auto number = [&text](int from, int len) { return text.sliced(from, len).toInt(); };
        return QDate(number(0, 4), number(5, 2), number(8, 2));
    }
    return QDate::fromString(text.toString(), dateFormat());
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

QStringList splitCsvRecords(const QString &text)
{
    QStringList out;
    qint64 neverClosing = -1;
    for (int pass = 0; pass < 2; ++pass) {
        out.clear();
        RecordStream stream(
            [&out](QStringView record, qint64) {
                out.append(record.toString());
                return true;
            },
            std::numeric_limits<qsizetype>::max(), neverClosing);
        if (stream.feed(text) && stream.finish())
            break;
        neverClosing = stream.restartAt;
    }
    return out;
}

QString decodeCsvBytes(const QByteArray &data)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(data);
    QStringDecoder decoder(bom.value_or(QStringConverter::Utf8));
    return decoder.decode(data);
}

// CsvDriverList: per driver the real values, the date as a Julian day, the lengths of the texts
// and their UTF-16 code units (all in file order), padded to 8 bytes.
namespace {

constexpr qsizetype packedBlockBytes = 4 * 1024 * 1024;
constexpr qsizetype packedHeadBytes =
    qsizetype(driverCsvRealCount * sizeof(double) + sizeof(qint64) + driverCsvTextCount * sizeof(qint32));

} // namespace

char *CsvDriverList::reserveBytes(qsizetype bytes, Where &where)
{
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < bytes) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(packedBlockBytes, bytes));
    }
    QByteArray &block = blocks.back();
    where = {quint32(blocks.size() - 1), quint32(block.size())};
    block.resize(block.size() + bytes);
    return block.data() + where.offset;
}

void CsvDriverList::appendFields(const QStringView *texts, const QDate &date, const double *numbers)
{
    qsizetype textBytes = 0;
    for (int t = 0; t < driverCsvTextCount; ++t)
        textBytes += texts[t].size() * qsizetype(sizeof(QChar));
    const qsizetype bytes = (packedHeadBytes + textBytes + 7) & ~qsizetype(7);
    Where where{};
    char *p = reserveBytes(bytes, where);
    std::memcpy(p, numbers, driverCsvRealCount * sizeof(double));
    p += driverCsvRealCount * sizeof(double);
    const qint64 day = date.toJulianDay();
    std::memcpy(p, &day, sizeof day);
    p += sizeof day;
    for (int t = 0; t < driverCsvTextCount; ++t) {
        const qint32 n = qint32(texts[t].size());
        std::memcpy(p, &n, sizeof n);
        p += sizeof n;
    }
    for (int t = 0; t < driverCsvTextCount; ++t) {
        if (texts[t].isEmpty())
            continue; // an empty view may have no data pointer at all
        std::memcpy(p, texts[t].data(), texts[t].size() * sizeof(QChar));
        p += texts[t].size() * sizeof(QChar);
    }
    index.push_back(where);
}

void CsvDriverList::append(const DriverRecord &r)
{
    double numbers[driverCsvRealCount];
    for (size_t k = 0; k < csvRealMembers.size(); ++k)
        numbers[k] = r.*csvRealMembers[k];
    QStringView texts[driverCsvTextCount];
    for (size_t t = 0; t < csvTextMembers.size(); ++t)
        texts[t] = r.*csvTextMembers[t];
    appendFields(texts, r.date_measured, numbers);
}

void CsvDriverList::read(qsizetype i, DriverRecord &r) const
{
    const Where where = index[size_t(i)];
    const char *p = blocks[where.block].constData() + where.offset;
    for (size_t k = 0; k < csvRealMembers.size(); ++k) {
        std::memcpy(&(r.*csvRealMembers[k]), p, sizeof(double));
        p += sizeof(double);
    }
    qint64 day = 0;
    std::memcpy(&day, p, sizeof day);
    p += sizeof day;
    r.date_measured = QDate::fromJulianDay(day);
    qint32 lengths[driverCsvTextCount];
    std::memcpy(lengths, p, sizeof lengths);
    p += sizeof lengths;
    for (size_t t = 0; t < csvTextMembers.size(); ++t) {
        QString &text = r.*csvTextMembers[t];
        text.resize(lengths[t]);
        // Never a null string: the database refuses NULL for make and model.
        if (text.isNull())
            text = QStringLiteral("");
        std::memcpy(text.data(), p, size_t(lengths[t]) * sizeof(QChar));
        p += size_t(lengths[t]) * sizeof(QChar);
    }
}

DriverRecord CsvDriverList::at(qsizetype i) const
{
    DriverRecord r;
    read(i, r);
    return r;
}

void CsvDriverList::clear()
{
    std::vector<QByteArray>().swap(blocks);
    std::vector<Where>().swap(index);
}

namespace {

// The header and the driver lines of a file, record by record, into a parse result.
class DriverLines {
public:
    DriverLines(DriverCsvParseResult &parseResult, const QDate &importDay, const CsvProgress &progressTo,
                const qint64 &doneSoFar, qint64 totalToRead)
        : result(parseResult), today(importDay), progress(progressTo), done(doneSoFar), total(totalToRead)
    {
    }

    // False to stop reading: the header lacks a column, too many drivers, or Cancel.
    bool take(QStringView line)
    {
        if (!headerRead)
            return readHeader(line);
        if (progress && ++sinceProgress == progressEvery) {
            sinceProgress = 0;
            if (!progress(done, total)) {
                result.cancelled = true;
                return false;
            }
        }
        line = line.trimmed();
        if (line.isEmpty())
            return true;
        splitFields(line, fields);
        QStringView texts[driverCsvTextCount];
        double numbers[driverCsvRealCount];
        QDate date = today;
        qsizetype notFiniteValues = 0;
        int t = 0, n = 0;
        for (int k = 0; k < driverCsvFieldCount; ++k) {
            const int col = fieldCols[k];
            const bool present = col >= 0 && col < fields.size();
            const QStringView field = present ? fields.at(col).text().trimmed() : QStringView();
            switch (csvColumn(k).kind) {
            case DriverColumnKind::Text:
                texts[t++] = csvFieldText(field);
                break;
            case DriverColumnKind::Real: {
                bool notFinite = false;
                numbers[n++] = present ? readNumber(field, notFinite) : 0.0;
                notFiniteValues += notFinite ? 1 : 0;
                break;
            }
            case DriverColumnKind::Date:
                date = field.isEmpty() ? today : readDate(field);
                break;
            default:
                break; // the id: an imported driver gets a new one
            }
        }
        if (texts[makeText].isEmpty() && texts[modelText].isEmpty())
            return true;
        if (result.records.size() == maxCsvDrivers) {
            result.tooManyDrivers = true;
            return false;
        }
        result.notFiniteValues += notFiniteValues;
        result.records.appendFields(texts, date, numbers);
        return true;
    }

    // The end of the text: a text without any line has an empty header.
    bool finish()
    {
        if (!headerRead && !readHeader(QStringView()))
            return false;
        if (progress)
            progress(total, total);
        return true;
    }

private:
    bool readHeader(QStringView line)
    {
        headerRead = true;
        QHash<QString, int> columns;
        const QStringList header = splitCsvLine(line.toString());
        for (int i = 0; i < header.size(); ++i)
            columns.insert(header.at(i).trimmed().toLower(), i);
        for (const QString &key : requiredCsvColumns) {
            if (!columns.contains(key)) {
                result.missingColumn = key;
                result.headerNotUtf8 = line.contains(QChar(0)) || line.contains(QChar(QChar::ReplacementCharacter));
                result.semicolonSeparated = semicolonNames(line).contains(key);
                return false;
            }
        }
        for (int k = 0; k < driverCsvFieldCount; ++k)
            fieldCols[k] = columns.value(csvKeys[size_t(k)], -1);
        return true;
    }

    // The names of a header whose fields are separated by semicolons, in lower case.
    static QStringList semicolonNames(QStringView line)
    {
        QStringList names;
        for (QStringView name : line.split(u';')) {
            name = name.trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.sliced(1, name.size() - 2).trimmed();
            names << name.toString().toLower();
        }
        return names;
    }

    static constexpr int progressEvery = 4096;
    DriverCsvParseResult &result;
    QDate today;
    const CsvProgress &progress;
    const qint64 &done;
    qint64 total;
    bool headerRead = false;
    int sinceProgress = 0;
    // Per CSV column (file order), its place in the header, -1 when the header lacks it.
    int fieldCols[driverCsvFieldCount] = {};
    QList<CsvField> fields;
};

// Reads drivers from a text that feed gives piece by piece (it returns false when the source
// fails); done and total measure the source for the progress. A quote that never closes after
// a record grew long makes a second reading, with that quote known.
DriverCsvParseResult parseStream(const std::function<bool(RecordStream &)> &feed, const QDate &today,
                                 const CsvProgress &progress, const qint64 &done, qint64 total)
{
    qint64 neverClosing = -1;
    for (int pass = 0;; ++pass) {
        DriverCsvParseResult result;
        DriverLines lines(result, today, progress, done, total);
        RecordStream stream([&lines](QStringView record, qint64) { return lines.take(record); }, maxCsvLineChars,
                            neverClosing);
        if (!feed(stream))
            return result;
        const bool complete = stream.finish();
        if (!complete && stream.restartAt >= 0 && pass == 0) {
            neverClosing = stream.restartAt;
            continue;
        }
        if (complete && lines.finish())
            return result;
        // Stopped: nothing is kept.
        result.records.clear();
        result.notFiniteValues = 0;
        if (stream.tooLongLine > 0 && !result.cancelled && !result.tooManyDrivers && result.missingColumn.isEmpty())
            result.longLine = int(std::min<qint64>(stream.tooLongLine, std::numeric_limits<int>::max()));
        return result;
    }
}

} // namespace

DriverCsvParseResult parseDriverCsv(const QString &text, const QDate &today, const CsvProgress &progress)
{
    // Fed in pieces, as a file is, so that progress runs and the same rules apply.
    constexpr qsizetype piece = 256 * 1024;
    qint64 done = 0;
    return parseStream(
        [&](RecordStream &stream) {
            for (done = 0; done < text.size();) {
                const qsizetype n = std::min<qsizetype>(piece, text.size() - done);
                const QStringView part = QStringView(text).sliced(done, n);
                done += n;
                if (!stream.feed(part))
                    return true; // the stream knows why it stopped
            }
            return true;
        },
        today, progress, done, text.size());
}

DriverCsvParseResult readDriverCsv(const QString &path, const QDate &today, const CsvProgress &progress)
{
    DriverCsvParseResult refused;
    QFile file;
    QString reason;
    qint64 size = 0;
    const FileReadResult opened = openRegularFile(path, maxCsvFileBytes, file, &size, &reason);
    if (opened != FileReadResult::Ok) {
        refused.fileError = csvFileRefusal(opened, path, reason);
        return refused;
    }
    constexpr qint64 chunkBytes = 256 * 1024;
    QByteArray bytes(chunkBytes, Qt::Uninitialized);
    qint64 done = 0;
    QString failure;
    qint64 notUtf8Line = 0;
    DriverCsvParseResult result = parseStream(
        [&](RecordStream &stream) {
            if (!file.seek(0)) {
                failure = csvFileRefusal(FileReadResult::OpenFailed, path, file.errorString(), CsvFileStep::Read);
                return false;
            }
            std::optional<QStringDecoder> decoder;
            // Each piece's bytes are checked before they are read as text: a byte that is not
            // UTF-8 would otherwise reach a stored text as a replacement character. A file whose
            // mark names UTF-16 or UTF-32 is left to its decoder.
            std::optional<Utf8Check> utf8;
            const auto notUtf8 = [&] {
                notUtf8Line = std::max<qint64>(utf8->faultLine(), 1);
                return false;
            };
            QString text;
            for (done = 0;;) {
                const qint64 n = file.read(bytes.data(), chunkBytes);
                if (n < 0) {
                    failure = csvFileRefusal(FileReadResult::OpenFailed, path, file.errorString(), CsvFileStep::Read);
                    return false;
                }
                if (n == 0)
                    break;
                done += n;
                // The size may have changed since it was looked at: never read past the limit.
                if (done > maxCsvFileBytes) {
                    failure = csvFileRefusal(FileReadResult::TooLarge, path, QString());
                    return false;
                }
                const QByteArrayView chunk(bytes.constData(), n);
                if (!decoder) {
                    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(chunk);
                    decoder.emplace(bom.value_or(QStringConverter::Utf8));
                    if (bom.value_or(QStringConverter::Utf8) == QStringConverter::Utf8)
                        utf8.emplace();
                }
                if (utf8 && !utf8->feed(chunk))
                    return notUtf8();
                text.resize(decoder->requiredSpace(n));
                QChar *end = decoder->appendToBuffer(text.data(), chunk);
                text.truncate(end - text.constData());
                if (!stream.feed(text))
                    return true;
            }
            if (utf8 && !utf8->finish())
                return notUtf8();
            if (decoder) {
                // A sequence cut off at the end of the file still reads as a replacement.
                text.resize(decoder->requiredSpace(0) + 4);
                QChar *end = decoder->appendToBuffer(text.data(), QByteArrayView());
                text.truncate(end - text.constData());
                if (!text.isEmpty() && !stream.feed(text))
                    return true;
            }
            return true;
        },
        today, progress, done, size);
    if (!failure.isEmpty()) {
        refused.fileError = failure;
        return refused;
    }
    if (notUtf8Line > 0) {
        refused.notUtf8Line = int(std::min<qint64>(notUtf8Line, std::numeric_limits<int>::max()));
        return refused;
    }
    return result;
}

CsvWriteResult writeDriverCsv(const QString &path, const QList<DriverRecord> &records, QString *errorText)
{
    return writeDriverCsv(
        path, records.size(), [&records](qsizetype i, DriverRecord &r) { r = records.at(i); }, errorText);
}

CsvWriteResult writeDriverCsv(const QString &path, qsizetype count,
                              const std::function<void(qsizetype, DriverRecord &)> &recordAt, QString *errorText)
{
    // Lines are gathered into chunks of about 256 KiB, so a large export is never held whole.
    constexpr qsizetype chunkBytes = 256 * 1024;
    qsizetype next = -1; // -1: the header line
    DriverRecord record;
    const auto nextChunk = [&] {
        QByteArray chunk;
        chunk.reserve(chunkBytes + 4096);
        while (next < count && chunk.size() < chunkBytes) {
            if (next < 0) {
                chunk += driverCsvHeaderLine().toUtf8();
            } else {
                recordAt(next, record);
                chunk += driverCsvLine(record).toUtf8();
            }
            chunk += '\n';
            ++next;
        }
        return chunk;
    };
    return writeFileChunks(path, nextChunk, QIODevice::Text, errorText);
}
