#include "core/drivertableschema.h"

#include "core/databasecheck.h"
#include "core/drivercolumns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The longest note: one line of a CSV file holds it.
constexpr qsizetype maxDriverNoteChars = 1024 * 1024;

// SQLite's column affinity of a declared type, by its rules in their order.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// The type word that opens the program's declaration ("TEXT NOT NULL" -> "TEXT").
QString ownType(const DriverColumn &c)
{
    return QString::fromLatin1(c.declaration).section(QLatin1Char(' '), 0, 0);
}

const DriverColumn *knownColumn(const QString &name)
{
    for (const DriverColumn &c : driverColumns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// A column the program writes NULL into when the member is empty or invalid.
bool programMayWriteNull(const DriverColumn &c)
{
    const bool ownNotNull = QString::fromLatin1(c.declaration).contains(QLatin1String("NOT NULL"));
    return !ownNotNull && (c.kind == DriverColumnKind::Text || c.kind == DriverColumnKind::Date);
}

// The statement's tokens that matter here: words, parentheses, and the rest as single marks;
// quoted names and strings, comments and blanks are passed over.
struct SqlToken {
    enum Kind { Word, Open, Close, Other } kind;
    qsizetype begin, end;
};

QList<SqlToken> sqlTokens(QStringView sql)
{
    QList<SqlToken> tokens;
    const qsizetype n = sql.size();
    const auto isWordChar = [](QChar ch) {
        return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$') || ch.unicode() > 0x7f;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar ch = sql[i];
        if (ch.isSpace()) {
            ++i;
        } else if (ch == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') ||
                   ch == QLatin1Char('[')) {
            const QChar closing = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            const qsizetype begin = i++;
            while (i < n) {
                if (sql[i] == closing) {
                    // A doubled quote stands for itself (not in brackets).
                    if (closing != QLatin1Char(']') && i + 1 < n && sql[i + 1] == closing) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.append({SqlToken::Other, begin, i});
        } else if (isWordChar(ch)) {
            const qsizetype begin = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            tokens.append({SqlToken::Word, begin, i});
        } else {
            tokens.append({ch == QLatin1Char('(')   ? SqlToken::Open
                           : ch == QLatin1Char(')') ? SqlToken::Close
                                                    : SqlToken::Other,
                           i, i + 1});
            ++i;
        }
    }
    return tokens;
}

// The clauses of the table's statement that SQLite evaluates on writes and that the
// program's own statement never has: CHECK (of a column or the table) and ON CONFLICT.
void findWriteClauses(QStringView sql, QStringList &found)
{
    const QList<SqlToken> tokens = sqlTokens(sql);
    const auto word = [&](qsizetype k, const char *keyword) {
        return k < tokens.size() && tokens[k].kind == SqlToken::Word &&
               sql.sliced(tokens[k].begin, tokens[k].end - tokens[k].begin)
                       .compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        if (word(k, "CHECK") && k + 1 < tokens.size() && tokens[k + 1].kind == SqlToken::Open) {
            int depth = 0;
            qsizetype close = k + 1;
            for (; close < tokens.size(); ++close) {
                depth += tokens[close].kind == SqlToken::Open ? 1 : tokens[close].kind == SqlToken::Close ? -1 : 0;
                if (depth == 0)
                    break;
            }
            const qsizetype from = tokens[k + 1].end;
            const qsizetype to = close < tokens.size() ? tokens[close].begin : sql.size();
            found << QStringLiteral("the check %1").arg(quotedName(sql.sliced(from, to - from).trimmed().toString()));
            k = close;
        } else if (word(k, "ON") && word(k + 1, "CONFLICT") && k + 2 < tokens.size()) {
            const SqlToken &how = tokens[k + 2];
            found << QStringLiteral("the clause \"ON CONFLICT %1\"")
                         .arg(sql.sliced(how.begin, how.end - how.begin).left(20).toString().toUpper());
            k += 2;
        }
    }
}

} // namespace

qsizetype maxDriverTextChars(QString DriverRecord::*member)
{
    return member == &DriverRecord::notes ? maxDriverNoteChars : maxDriverNameChars;
}

QStringList driversDefinitionProblems(const QSqlDatabase &connection, QString *error)
{
    QStringList found;
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    const auto failed = [&] {
        *error = q.lastError().text();
        return QStringList();
    };

    // The known columns: the affinity decides what a written value becomes (a make declared
    // INTEGER stores "007" as 7), and a NOT NULL fails the program's empty texts.
    if (!q.exec(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('drivers')")))
        return failed();
    while (q.next()) {
        const QString name = q.value(0).toString();
        const DriverColumn *c = knownColumn(name);
        if (!c || c->kind == DriverColumnKind::Id)
            continue; // the id is checked to be the row id itself
        const QString type = q.value(1).toString();
        if (affinityOf(type) != affinityOf(ownType(*c))) {
            found << (type.trimmed().isEmpty()
                          ? QStringLiteral("column %1 declared without a type").arg(quotedName(name))
                          : QStringLiteral("column %1 declared %2").arg(quotedName(name), quotedName(type)));
        }
        if (q.value(2).toInt() != 0 && programMayWriteNull(*c))
            found << QStringLiteral("column %1 that must not be NULL").arg(quotedName(name));
    }
    if (q.lastError().isValid())
        return failed();

    // A uniqueness makes a save fail, or with its conflict clause replace or drop drivers.
    if (!q.exec(QStringLiteral("SELECT name FROM pragma_index_list('drivers') WHERE origin = 'u' ORDER BY seq")))
        return failed();
    QStringList uniqueIndexes;
    while (q.next())
        uniqueIndexes << q.value(0).toString();
    for (const QString &index : std::as_const(uniqueIndexes)) {
        if (!q.prepare(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno")))
            return failed();
        q.addBindValue(index);
        if (!q.exec())
            return failed();
        QStringList columns;
        while (q.next())
            columns << quotedName(q.value(0).toString());
        found << QStringLiteral("UNIQUE constraint on %1").arg(columns.join(QStringLiteral(", ")));
    }

    // A default is read at every open: one far longer than a value is refused for its size,
    // without its text being fetched.
    if (!q.exec(QStringLiteral("SELECT name, length(dflt_value) FROM pragma_table_xinfo('drivers') "
                               "WHERE length(dflt_value) > %1")
                    .arg(maxColumnDefaultChars)))
        return failed();
    bool longDefault = false;
    while (q.next()) {
        found << QStringLiteral("column %1 with a default of %2 characters")
                     .arg(quotedName(q.value(0).toString()))
                     .arg(q.value(1).toLongLong());
        longDefault = true;
    }
    if (q.lastError().isValid())
        return failed();

    // The statement itself, once its size is known: a check or a conflict clause has no
    // pragma of its own.
    if (!q.exec(QStringLiteral("SELECT length(CAST(sql AS BLOB)) FROM sqlite_master "
                               "WHERE type = 'table' AND name = 'drivers'")))
        return failed();
    const qint64 bytes = q.next() ? q.value(0).toLongLong() : 0;
    if (bytes > maxTableDefinitionBytes) {
        if (!longDefault)
            found << QStringLiteral("a definition of %1 bytes").arg(bytes);
        return found;
    }
    if (!q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'drivers'")))
        return failed();
    if (q.next())
        findWriteClauses(q.value(0).toString(), found);
    if (q.lastError().isValid())
        return failed();
    return found;
}

namespace {

struct StoredText {
    const char *column;
    QString DriverRecord::*member;
    const char *what;
};
const StoredText storedTexts[] = {{"make", &DriverRecord::make, "make"},
                                  {"model", &DriverRecord::model, "model"},
                                  {"measured_by", &DriverRecord::measured_by, "\"measured by\""},
                                  {"notes", &DriverRecord::notes, "note"}};

// A name for a message: control characters shown as such.
QString shownDriverName(QString name)
{
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    }
    return quotedName(name);
}

// The characters of a text as SQLite's length() counts them: a pair of surrogates is one.
qsizetype sqliteLength(const QString &text)
{
    qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

} // namespace

QString driverTextLengthProblem(const QSqlDatabase &connection)
{
    // SQLite's length() stops at a NUL, and the bytes after it are read all the same: a text
    // holding one is found by its bytes. Without one, length() counts its characters.
    QStringList tests, cases;
    for (const StoredText &t : storedTexts) {
        // A text whose characters, counted to a NUL, are as many as its bytes holds none: the
        // bytes are searched only when they are more.
        const QString nul =
            QStringLiteral("(length(CAST(%1 AS BLOB)) > length(%1) AND instr(CAST(%1 AS BLOB), x'00') > 0)")
                .arg(QLatin1String(t.column));
        // Its characters counted again only when its bytes are more than the bound.
        const QString tooLong = QStringLiteral("(length(CAST(%1 AS BLOB)) > %2 AND length(%1) > %2)")
                                    .arg(QLatin1String(t.column))
                                    .arg(maxDriverTextChars(t.member));
        tests << nul << tooLong;
        cases << QStringLiteral("WHEN %1 THEN '%2 nul'").arg(nul, QLatin1String(t.column))
              << QStringLiteral("WHEN %1 THEN '%2'").arg(tooLong, QLatin1String(t.column));
    }
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    // One pass that stops at the first such text; only a short part of each text is fetched.
    if (!q.exec(QStringLiteral("SELECT id, substr(make, 1, 61), substr(model, 1, 61), CASE %1 END FROM drivers "
                               "WHERE %2 LIMIT 1")
                    .arg(cases.join(QLatin1Char(' ')), tests.join(QStringLiteral(" OR ")))))
        return q.lastError().text();
    if (!q.next())
        return q.lastError().isValid() ? q.lastError().text() : QString();
    const QString found = q.value(3).toString();
    const QString driver = shownDriverName(q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString());
    for (const StoredText &t : storedTexts) {
        if (found == QLatin1String(t.column) + QLatin1String(" nul"))
            return QStringLiteral("The driver %1 (id %2) has a %3 holding a NUL character, which Orvane never writes.")
                .arg(driver)
                .arg(q.value(0).toLongLong())
                .arg(QLatin1String(t.what));
        if (found == QLatin1String(t.column))
            return QStringLiteral("The driver %1 (id %2) has a %3 longer than %4 characters, more than Orvane writes.")
                .arg(driver)
                .arg(q.value(0).toLongLong())
                .arg(QLatin1String(t.what))
                .arg(maxDriverTextChars(t.member));
    }
    return QString();
}

QString driverRecordTextProblem(const DriverRecord &record)
{
    for (const StoredText &t : storedTexts) {
        const QString &text = record.*t.member;
        // Counted as the open's check counts it, so that what opens saves again.
        if (text.size() > maxDriverTextChars(t.member) && sqliteLength(text) > maxDriverTextChars(t.member))
            return QStringLiteral("The driver %1 has a %2 longer than %3 characters.")
                .arg(shownDriverName(record.make + QLatin1Char(' ') + record.model), QLatin1String(t.what))
                .arg(maxDriverTextChars(t.member));
        if (text.contains(QChar(0)))
            return QStringLiteral("The driver %1 has a %2 holding a NUL character.")
                .arg(shownDriverName(record.make + QLatin1Char(' ') + record.model), QLatin1String(t.what));
    }
    return QString();
}
