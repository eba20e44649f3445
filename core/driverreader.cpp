#include "core/driverreader.h"

#include "core/databasecheck.h"
#include "core/drivercolumns.h"
#include "core/driverdatabase.h"
#include "core/freememory.h"
#include "core/readingfold.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace {

const QString notOpenText = QStringLiteral("Database is not open");

// The orders of the two listings; the search is ordered by date alone, its rows kept as they
// are read (DriverTextMatch).
const char *const allOrder = " ORDER BY date_measured DESC, make, model";
const char *const searchOrder = " ORDER BY date_measured DESC";
const char *const idWhere = " WHERE id=?1";

// From this size of the stored drivers on, the whole read goes to a thread of its own: the
// sorted listing reads and sorts every row before its first one, and about this much
// (some 10,000 drivers) takes one slice of the window's events.
constexpr qint64 backgroundBytes = 4 * 1024 * 1024;

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// "yyyy-MM-dd" read directly; a text that is not a date reads as no date.
QDate dateFromText(const char *text, int bytes)
{
    if (bytes == 10 && text[4] == '-' && text[7] == '-') {
        int v[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < lengths[k]; ++i) {
                const char c = text[starts[k] + i];
                if (c < '0' || c > '9')
                    return QDate();
                v[k] = v[k] * 10 + (c - '0');
            }
        }
        return QDate(v[0], v[1], v[2]);
    }
    return QDate::fromString(QString::fromUtf8(text, bytes), Qt::ISODate);
}

// The columns of the drivers table the program knows, in table order, by the
// connection's own view of the table; a column an older file lacks is left out.
QList<const DriverColumn *> presentColumns(sqlite3 *handle)
{
    QList<const DriverColumn *> list;
    sqlite3_stmt *info = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT name FROM pragma_table_info('drivers')", -1, &info, nullptr) != SQLITE_OK)
        return list;
    QStringList names;
    while (sqlite3_step(info) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 0))).toLower());
    sqlite3_finalize(info);
    for (const DriverColumn &c : driverColumns) {
        if (names.isEmpty() || names.contains(QString::fromLatin1(c.name).toLower()))
            list.append(&c);
    }
    // No table: the query names every column and fails with SQLite's reason.
    return list;
}

QString selectList(const QList<const DriverColumn *> &columns)
{
    QStringList names;
    for (const DriverColumn *c : columns)
        names.append(QString::fromLatin1(c->name));
    return QStringLiteral("SELECT %1 FROM drivers").arg(names.join(QStringLiteral(", ")));
}

QList<const DriverColumn *> allColumns()
{
    QList<const DriverColumn *> list;
    for (const DriverColumn &c : driverColumns)
        list.append(&c);
    return list;
}

// A stored integer the member cannot hold reads as the column's default, as does one that
// is no whole number.
void readInteger(sqlite3_stmt *st, int at, int DriverRecord::*member, DriverRecord &r)
{
    qint64 n = 0;
    switch (sqlite3_column_type(st, at)) {
    case SQLITE_INTEGER:
        n = sqlite3_column_int64(st, at);
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, at);
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
            return;
        n = qint64(d);
        break;
    }
    case SQLITE_NULL:
        n = 0;
        break;
    default:
        n = sqlite3_column_int64(st, at);
        break;
    }
    if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
        r.*member = int(n);
}

} // namespace

// Texts that repeat down a column (makes, who measured) share one copy across the rows
// read, as a million drivers have only some hundred makes. At most a few thousand are kept
// for a column of mostly different texts.
class SharedTexts {
public:
    QString take(const char *utf8, int bytes)
    {
        QString text = QString::fromUtf8(utf8, bytes);
        const auto it = known.constFind(text);
        if (it != known.constEnd())
            return *it;
        if (known.size() < limit)
            known.insert(text);
        return text;
    }

private:
    static constexpr qsizetype limit = 4096;
    QSet<QString> known;
};

// A prepared statement of the connection, with the columns it selects.
class DriverSelect {
public:
    DriverSelect(sqlite3 *db, const QByteArray &sql, QString &error) : handle(db)
    {
        if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(handle));
            stmt = nullptr;
        }
    }
    ~DriverSelect() { sqlite3_finalize(stmt); }
    DriverSelect(const DriverSelect &) = delete;
    DriverSelect &operator=(const DriverSelect &) = delete;

    void bindId(int id) { sqlite3_bind_int(stmt, 1, id); }

    bool isValid() const { return stmt != nullptr; }

    // One row: SQLITE_ROW with r filled, SQLITE_DONE, or an error code.
    int next(const QList<const DriverColumn *> &columns, DriverRecord &r)
    {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW)
            return rc;
        const qsizetype notesBefore = notesApart ? notesApart->size() : 0;
        for (int k = 0; k < int(columns.size()); ++k) {
            const DriverColumn &c = *columns.at(k);
            switch (c.kind) {
            case DriverColumnKind::Text: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, k));
                const int bytes = sqlite3_column_bytes(stmt, k);
                if (!text)
                    r.*c.text = QString();
                else if (c.text == &DriverRecord::make)
                    r.make = makes.take(text, bytes);
                else if (c.text == &DriverRecord::measured_by)
                    r.measured_by = measurers.take(text, bytes);
                else if (c.text == &DriverRecord::notes && notesApart)
                    notesApart->append(text, bytes);
                else
                    r.*c.text = QString::fromUtf8(text, bytes);
                break;
            }
            case DriverColumnKind::Date: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, k));
                r.date_measured = text ? dateFromText(text, sqlite3_column_bytes(stmt, k)) : QDate();
                break;
            }
            case DriverColumnKind::Real:
                // Rows of files from before the series resistor was stored keep the standard 50 Ω.
                if (c.real == &DriverRecord::r_series && sqlite3_column_type(stmt, k) == SQLITE_NULL)
                    r.r_series = 50.0;
                else
                    r.*c.real = finiteOrZero(sqlite3_column_double(stmt, k));
                break;
            case DriverColumnKind::Id:
            case DriverColumnKind::Integer:
                readInteger(stmt, k, c.integer, r);
                break;
            case DriverColumnKind::Flag:
                r.is_dvc = sqlite3_column_int64(stmt, k) != 0;
                break;
            case DriverColumnKind::Mask:
                r.*c.mask = sqlite3_column_int64(stmt, k);
                break;
            }
        }
        // No note (NULL, or a file without the column) is an empty one.
        if (notesApart && notesApart->size() == notesBefore)
            notesApart->append("", 0);
        return rc;
    }

    // Where the notes go instead of the records, when set.
    DriverNotes *notesApart = nullptr;

    QString error() const { return QString::fromUtf8(sqlite3_errmsg(handle)); }

    QList<const DriverColumn *> selected;

private:
    sqlite3 *handle;
    sqlite3_stmt *stmt = nullptr;
    SharedTexts makes, measurers;
};

DriverQuery::DriverQuery() = default;
DriverQuery::~DriverQuery()
{
    release();
}

void DriverQuery::start(const DriverDatabase *database, const QString &text)
{
    cancel();
    db = database;
    rows.clear();
    errorText.clear();
    succeeded = false;
    startedAt = db ? db->changeCount() : 0;
    if (!db || !db->isOpen()) {
        errorText = notOpenText;
        db = nullptr;
        return;
    }
    if (db->refuseWhileSaving()) {
        errorText = db->lastError();
        db = nullptr;
        return;
    }
    match = text.isEmpty() ? nullptr : std::make_unique<DriverTextMatch>(text);
    const char *tail = text.isEmpty() ? allOrder : searchOrder;
    sqlite3 *handle = db->sqliteHandle();
    if (!handle) {
        // Without the handle, through the SQL layer in one go.
        rows = db->readRows(selectList(allColumns()) + QLatin1String(tail), &succeeded);
        if (!succeeded)
            errorText = db->lastError();
        else if (match)
            rows.removeIf([this](const DriverRecord &r) { return !match->matches(r); });
        db = nullptr;
        return;
    }
    const QList<const DriverColumn *> columns = presentColumns(handle);
    statement = std::make_unique<DriverSelect>(handle, (selectList(columns) + QLatin1String(tail)).toUtf8(), errorText);
    statement->selected = columns;
    if (!statement->isValid()) {
        statement.reset();
        db = nullptr;
        return;
    }
    db->runningQueries.append(this);
}

void DriverQuery::release()
{
    if (statement && db)
        db->runningQueries.removeOne(this);
    statement.reset();
    db = nullptr;
}

void DriverQuery::closedUnder()
{
    release();
    rows.clear();
    succeeded = false;
    errorText = notOpenText;
}

void DriverQuery::changedUnder()
{
    release();
    rows.clear();
    succeeded = false;
    errorText = QStringLiteral("The drivers changed while they were read.");
}

void DriverQuery::cancel()
{
    release();
}

bool DriverQuery::isActive() const
{
    return statement != nullptr;
}

bool DriverQuery::step(int budgetMs)
{
    if (!statement)
        return true;
    // Closed or changed since the start: these rows are no longer the database's.
    if (db->changeCount() != startedAt) {
        changedUnder();
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    for (int n = 1;; ++n) {
        DriverRecord r;
        const int rc = statement->next(statement->selected, r);
        if (rc == SQLITE_ROW) {
            if (!match || match->matches(r))
                rows.append(std::move(r));
            if (budgetMs > 0 && n % 512 == 0 && timer.elapsed() >= budgetMs)
                return false;
            continue;
        }
        succeeded = rc == SQLITE_DONE;
        if (!succeeded) {
            errorText = statement->error();
            rows.clear();
        }
        release();
        return true;
    }
}

QList<DriverRecord> DriverQuery::takeRecords()
{
    return std::exchange(rows, {});
}

// ---- The search's rule ------------------------------------------------------------------

namespace {

// '_' of a search text: any one character of a spelling (no code point is this).
constexpr char32_t anyOne = 0x110000;

// The end of piece matched in value from at, or npos.
std::size_t matchPieceAt(const std::u32string &value, std::size_t at, const std::u32string &piece)
{
    if (at + piece.size() > value.size())
        return std::u32string::npos;
    for (const char32_t p : piece) {
        if (p != anyOne && value[at] != p)
            return std::u32string::npos;
        ++at;
    }
    return at;
}

} // namespace

DriverTextMatch::DriverTextMatch(const QString &text) : DriverTextMatch(text, driverReadingLocale()) {}

DriverTextMatch::DriverTextMatch(const QString &text, const QLocale &locale) : fold(ReadingFold::of(locale))
{
    for (const QString &piece : text.split(QLatin1Char('%'), Qt::SkipEmptyParts)) {
        // The wildcards stay themselves; the text between them is spelled.
        std::u32string spelledPiece;
        for (const QString &run : piece.split(QLatin1Char('_'))) {
            fold->append(run, spelledPiece);
            spelledPiece.push_back(anyOne);
        }
        spelledPiece.pop_back();
        if (!spelledPiece.empty())
            pieces.push_back(std::move(spelledPiece));
    }
}

bool DriverTextMatch::matches(QStringView value) const
{
    spelled.clear();
    fold->append(value, spelled);
    // Every piece floats between '%' signs: the earliest place of each is as good as any.
    std::size_t at = 0;
    for (const std::u32string &piece : pieces) {
        std::size_t end = std::u32string::npos;
        for (std::size_t start = at; start + piece.size() <= spelled.size() && end == std::u32string::npos; ++start)
            end = matchPieceAt(spelled, start, piece);
        if (end == std::u32string::npos)
            return false;
        at = end;
    }
    return true;
}

bool DriverTextMatch::matches(const DriverRecord &r) const
{
    // A NULL text holds nothing, not even the empty text.
    for (const QString *text : {&r.make, &r.model, &r.measured_by}) {
        if (!text->isNull() && matches(*text))
            return true;
    }
    return false;
}

// ---- Notes held apart ------------------------------------------------------------------

void DriverNotes::append(const char *utf8, qsizetype n)
{
    bytes.append(utf8, n);
    ends.push_back(bytes.size());
}

void DriverNotes::append(const QString &text)
{
    bytes.append(text.toUtf8());
    ends.push_back(bytes.size());
}

QString DriverNotes::at(qsizetype i) const
{
    const qsizetype start = i > 0 ? ends[std::size_t(i - 1)] : 0;
    return QString::fromUtf8(bytes.constData() + start, ends[std::size_t(i)] - start);
}

// ---- The reading order ---------------------------------------------------------------

QLocale driverReadingLocale()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

std::vector<int> driverReadingRanks(const QList<DriverRecord> &records, const QString DriverRecord::*member,
                                    const QLocale &locale)
{
    QHash<QString, int> slotOf;
    std::vector<const QString *> distinct;
    std::vector<int> ranks;
    ranks.reserve(std::size_t(records.size()));
    for (const DriverRecord &r : records) {
        const QString &text = r.*member;
        auto it = slotOf.constFind(text);
        if (it == slotOf.constEnd()) {
            it = slotOf.insert(text, int(distinct.size()));
            distinct.push_back(&text);
        }
        ranks.push_back(*it);
    }
    // Each distinct text's collation key is made once; the sort compares the keys' bytes, which
    // order as the collator orders the texts.
    const QCollator collator(locale);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const QString *text : distinct)
        keys.push_back(collator.sortKey(*text));
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int> rankOfSlot(distinct.size());
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && keys[order[k - 1]].compare(keys[order[k]]) != 0)
            ++rank;
        rankOfSlot[std::size_t(order[k])] = rank;
    }
    for (int &r : ranks)
        r = rankOfSlot[std::size_t(r)];
    return ranks;
}

std::shared_ptr<const DriverReadingOrder> driverMakeOrder(const QList<DriverRecord> &records, const QLocale &locale)
{
    auto made = std::make_shared<DriverReadingOrder>();
    made->locale = locale;
    made->ranks = driverReadingRanks(records, &DriverRecord::make, locale);
    // A counting sort by rank: stable, and linear in the records.
    const std::vector<int> &ranks = made->ranks;
    const int places = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
    std::vector<int> start(std::size_t(places) + 1, 0);
    for (int r : ranks)
        ++start[std::size_t(r) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    made->order.resize(ranks.size());
    for (std::size_t i = 0; i < ranks.size(); ++i)
        made->order[std::size_t(start[std::size_t(ranks[i])]++)] = int(i);
    return made;
}

// ---- The reads of DriverDatabase ------------------------------------------------------

quint64 DriverDatabase::changeCount() const
{
    if (saving)
        return savingChangeCount;
    // SQLite's count of the commits of other connections, seen from this one.
    quint64 others = 0;
    if (sqlite3 *handle = db.isOpen() ? sqliteHandle() : nullptr) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            others = quint64(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    } else if (db.isOpen()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA data_version")) && q.next())
            others = q.value(0).toULongLong();
    }
    return (changes << 32) + (others & 0xffffffffu);
}

sqlite3 *DriverDatabase::sqliteHandle() const
{
    return ::sqliteHandle(db);
}

QByteArray DriverDatabase::readerName(int *flags) const
{
    // The immutable view of a read-only file is an URI, as for the program's connection.
    const bool uri = db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_URI"));
    *flags = SQLITE_OPEN_READONLY | (uri ? SQLITE_OPEN_URI : 0);
    return db.databaseName().toUtf8();
}

qint64 DriverDatabase::storedBytes() const
{
    sqlite3 *handle = db.isOpen() && !saving ? sqliteHandle() : nullptr;
    if (!handle)
        return 0;
    qint64 pages = 0, pageSize = 0;
    for (auto [pragma, value] : {std::pair{"PRAGMA page_count", &pages}, std::pair{"PRAGMA page_size", &pageSize}}) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(handle, pragma, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            *value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    return pages * pageSize;
}

QList<DriverRecord> DriverDatabase::readRows(const QString &sql, bool *ok) const
{
    if (refuseWhileSaving(ok))
        return {};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        readFailed(q.lastError().text(), ok);
        return {};
    }
    if (!q.exec()) {
        readFailed(q.lastError().text(), ok);
        return {};
    }
    return readAll(q, ok);
}

namespace {

QList<DriverRecord> runQuery(const DriverDatabase *database, const QString &text, bool *ok, QString &error)
{
    DriverQuery query;
    query.start(database, text);
    query.step(0);
    if (ok)
        *ok = query.ok();
    error = query.error();
    return query.takeRecords();
}

} // namespace

QList<DriverRecord> DriverDatabase::allDrivers(bool *ok) const
{
    QString error;
    bool read = false;
    QList<DriverRecord> list = runQuery(this, QString(), &read, error);
    if (!read)
        errorText = error;
    if (ok)
        *ok = read;
    return list;
}

QList<DriverRecord> DriverDatabase::search(const QString &text, bool *ok) const
{
    QString error;
    bool read = false;
    // An empty text matches every driver, in the search's order.
    QList<DriverRecord> list = runQuery(this, text.isEmpty() ? QStringLiteral("%") : text, &read, error);
    if (!read)
        errorText = error;
    if (ok)
        *ok = read;
    return list;
}

DriverRecord DriverDatabase::getDriver(int id, bool *ok) const
{
    if (refuseWhileSaving(ok))
        return DriverRecord();
    if (!db.isOpen()) {
        readFailed(notOpenText, ok);
        return DriverRecord();
    }
    sqlite3 *handle = sqliteHandle();
    if (!handle) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(selectList(allColumns()) + QStringLiteral(" WHERE id=:id"))) {
            readFailed(q.lastError().text(), ok);
            return DriverRecord();
        }
        q.bindValue(QStringLiteral(":id"), id);
        if (!q.exec()) {
            readFailed(q.lastError().text(), ok);
            return DriverRecord();
        }
        const QList<DriverRecord> rows = readAll(q, ok);
        return rows.isEmpty() ? DriverRecord() : rows.first();
    }
    const QList<const DriverColumn *> columns = presentColumns(handle);
    QString error;
    DriverSelect st(handle, (selectList(columns) + QLatin1String(idWhere)).toUtf8(), error);
    if (!st.isValid()) {
        readFailed(error, ok);
        return DriverRecord();
    }
    st.bindId(id);
    DriverRecord r;
    const int rc = st.next(columns, r);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        readFailed(st.error(), ok);
        return DriverRecord();
    }
    if (ok)
        *ok = true;
    return rc == SQLITE_ROW ? r : DriverRecord();
}

DriverCache *DriverDatabase::cache() const
{
    if (!sharedCache)
        sharedCache = std::make_unique<DriverCache>(this);
    return sharedCache.get();
}

// ---- The background read ------------------------------------------------------------------

// Every driver read on a thread of its own over a read-only connection of its own. The
// thread alone touches the connection and the result until it has finished; the cache's
// thread reads the result only after waiting for it. Shared are the stop flag (atomic) and
// the handle, under the mutex, so that a stop can interrupt a running statement but never a
// closed connection.
class BackgroundRead {
public:
    BackgroundRead(QByteArray fileName, int openFlags, quint64 startedAt, QLocale readingLocale)
        : name(std::move(fileName)), flags(openFlags), generation(startedAt), locale(std::move(readingLocale))
    {
    }
    ~BackgroundRead() { stop(); }
    BackgroundRead(const BackgroundRead &) = delete;
    BackgroundRead &operator=(const BackgroundRead &) = delete;

    // Runs the read; whenEnded is called on the thread once the connection is closed.
    void start(std::function<void()> whenEnded)
    {
        thread.reset(QThread::create([this, ended = std::move(whenEnded)] {
            run();
            ended();
        }));
        thread->start();
    }
    // Stops early and waits until the thread has ended.
    void stop()
    {
        stopping.store(true);
        {
            QMutexLocker locker(&lock);
            if (handle)
                sqlite3_interrupt(handle);
        }
        wait();
    }
    void wait()
    {
        if (thread)
            thread->wait();
    }

    const QByteArray name;
    const int flags;
    const quint64 generation;
    const QLocale locale;
    // Written by the thread; read only once it has ended.
    QList<DriverRecord> rows;
    DriverNotes notes;
    std::shared_ptr<const DriverReadingOrder> order;
    bool ok = false;
    QString error;

private:
    void run()
    {
        sqlite3 *connection = nullptr;
        if (sqlite3_open_v2(name.constData(), &connection, flags, nullptr) != SQLITE_OK) {
            error = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : notOpenText;
            sqlite3_close(connection);
            return;
        }
        // A stop ends the statement between any two steps of SQLite's program, also one that
        // begins after the stop, and ends a wait for another connection's lock.
        sqlite3_progress_handler(connection, 1000, &BackgroundRead::stopRequested, this);
        sqlite3_busy_handler(connection, &BackgroundRead::waitForLock, this);
        {
            QMutexLocker locker(&lock);
            handle = connection;
        }
        if (!stopping.load())
            read(connection);
        {
            QMutexLocker locker(&lock);
            handle = nullptr;
        }
        sqlite3_close(connection);
        // The list's default order, here rather than on the window's thread.
        if (ok && !stopping.load())
            order = driverMakeOrder(rows, locale);
    }

    static int stopRequested(void *read) { return static_cast<BackgroundRead *>(read)->stopping.load() ? 1 : 0; }
    // As the program's connection, about five seconds for a lock, in steps of 10 ms.
    static int waitForLock(void *read, int tries)
    {
        if (tries >= 500 || stopRequested(read))
            return 0;
        QThread::msleep(10);
        return 1;
    }

    void read(sqlite3 *connection)
    {
        const QList<const DriverColumn *> columns = presentColumns(connection);
        // Room for every row at once: a list grown by copying would hold a large part of
        // the drivers twice for a moment.
        sqlite3_stmt *count = nullptr;
        if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM drivers", -1, &count, nullptr) == SQLITE_OK &&
            sqlite3_step(count) == SQLITE_ROW) {
            rows.reserve(qsizetype(sqlite3_column_int64(count, 0)));
            notes.reserve(qsizetype(sqlite3_column_int64(count, 0)));
        }
        sqlite3_finalize(count);
        DriverSelect statement(connection, (selectList(columns) + QLatin1String(allOrder)).toUtf8(), error);
        if (!statement.isValid())
            return;
        statement.notesApart = &notes;
        for (;;) {
            DriverRecord r;
            const int rc = statement.next(columns, r);
            if (rc == SQLITE_ROW && !stopping.load()) {
                rows.append(std::move(r));
                continue;
            }
            ok = rc == SQLITE_DONE;
            if (!ok) {
                error = stopping.load() ? notOpenText : statement.error();
                rows.clear();
                notes = DriverNotes();
            }
            return;
        }
    }

    std::unique_ptr<QThread> thread;
    std::atomic<bool> stopping{false};
    QMutex lock;
    sqlite3 *handle = nullptr;
};

// ---- DriverCache -------------------------------------------------------------------------

DriverCache::DriverCache(const DriverDatabase *database) : db(database), timer(new QTimer(this))
{
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, &DriverCache::continueLoad);
}

DriverCache::~DriverCache()
{
    stopBackground();
}

bool DriverCache::isCurrent() const
{
    return hasRead && heldFor == db->changeCount();
}

bool DriverCache::isLoading() const
{
    // The drivers as the save leaves them are read once it has ended.
    if (db->isSaving())
        return true;
    const quint64 now = db->changeCount();
    return (query.isActive() && query.generation() == now) || (background && background->generation == now);
}

const QList<DriverRecord> &DriverCache::drivers()
{
    // While saving, the connection may not be read: the drivers as held until then.
    if (isCurrent() || db->isSaving())
        return held;
    const quint64 now = db->changeCount();
    if (background && background->generation == now) {
        // What it reads is what is stored: its end is waited for rather than read twice.
        background->wait();
        const std::unique_ptr<BackgroundRead> ended = std::move(background);
        keep(ended->ok, ended->error, std::move(ended->rows), ended->generation, true, std::move(ended->order),
             &ended->notes);
        return held;
    }
    stopBackground();
    if (!query.isActive() || query.generation() != now)
        query.start(db, QString());
    query.step(0);
    timer->stop();
    keep(query, true);
    return held;
}

bool DriverCache::load()
{
    if (db->isSaving()) {
        loadAfterSave = true;
        return false;
    }
    if (isCurrent())
        return true;
    const quint64 now = db->changeCount();
    if (isLoading())
        return false;
    stopBackground();
    if (startBackground(now)) {
        timer->stop();
        query.cancel();
        return false;
    }
    return loadOnConnection();
}

bool DriverCache::loadOnConnection()
{
    if (db->isSaving()) {
        loadAfterSave = true;
        return false;
    }
    query.start(db, QString());
    // A small database is read at once; a large one goes on between the window's events.
    if (query.step(15)) {
        keep(query, false);
        return isCurrent();
    }
    timer->start();
    return false;
}

void DriverCache::continueLoad()
{
    if (db->isSaving()) {
        timer->stop();
        loadAfterSave = true;
        return;
    }
    if (!query.step(15))
        return;
    // Changed while it was read: read again.
    if (query.generation() != db->changeCount()) {
        query.start(db, QString());
        return;
    }
    timer->stop();
    keep(query, false);
}

bool DriverCache::startBackground(quint64 generation)
{
    // Only over the SQLite this program links (the one the program's connection runs on), so
    // that one SQLite alone has the file open and its locks stay whole.
    if (!db->isOpen() || !db->sqliteHandle() || !sqlite3_threadsafe() || db->storedBytes() < backgroundBytes)
        return false;
    int flags = 0;
    const QByteArray name = db->readerName(&flags);
    background = std::make_unique<BackgroundRead>(name, flags, generation, driverReadingLocale());
    const quint64 serial = ++backgroundSerial;
    // The cache outlives the thread (it waits for it), so the call can be queued to it.
    background->start([this, serial] {
        QMetaObject::invokeMethod(
            this, [this, serial] { backgroundEnded(serial); }, Qt::QueuedConnection);
    });
    return true;
}

void DriverCache::backgroundEnded(quint64 serial)
{
    // Taken already by drivers(), or stopped and replaced since.
    if (!background || serial != backgroundSerial)
        return;
    background->wait();
    const std::unique_ptr<BackgroundRead> ended = std::move(background);
    if (!db->isOpen())
        return;
    // Changed while it was read: read again.
    if (ended->generation != db->changeCount()) {
        load();
        return;
    }
    // A second connection that could not read leaves the reading to the program's own, which
    // gives its own reason if it fails too.
    if (!ended->ok) {
        loadOnConnection();
        return;
    }
    keep(ended->ok, ended->error, std::move(ended->rows), ended->generation, false, std::move(ended->order),
         &ended->notes);
    // The read's statement, sorter and page cache are gone; the rows held before may be too.
    trimFreedMemory();
}

void DriverCache::stopBackground()
{
    if (background)
        background->stop();
    background.reset();
}

void DriverCache::savingEnded()
{
    if (!loadAfterSave)
        return;
    loadAfterSave = false;
    loadLater();
}

void DriverCache::loadLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (db->isOpen())
                load();
        },
        Qt::QueuedConnection);
}

void DriverCache::restartBackground()
{
    if (!background)
        return;
    stopBackground();
    loadLater();
}

void DriverCache::release()
{
    stopBackground();
    query.cancel();
    timer->stop();
    loadAfterSave = false;
    held = {};
    heldNotes = DriverNotes();
    heldOrder.reset();
    hasRead = false;
    emit released();
}

void DriverCache::keep(DriverQuery &ended, bool notifyLater)
{
    const bool ok = ended.ok();
    const QString error = ended.error();
    keep(ok, error, ended.takeRecords(), ended.generation(), notifyLater);
}

std::shared_ptr<const DriverReadingOrder> DriverCache::makeOrder()
{
    const QLocale locale = driverReadingLocale();
    if (!heldOrder || heldOrder->locale != locale || heldOrder->ranks.size() != std::size_t(held.size()))
        heldOrder = driverMakeOrder(held, locale);
    return heldOrder;
}

QString DriverCache::notesOf(qsizetype i) const
{
    return i >= 0 && i < heldNotes.size() ? heldNotes.at(i) : QString();
}

void DriverCache::keep(bool ok, const QString &error, QList<DriverRecord> rows, quint64 generation, bool notifyLater,
                       std::shared_ptr<const DriverReadingOrder> order, DriverNotes *notes)
{
    readOk = ok;
    readError = error;
    heldOrder = std::move(order);
    if (notes && notes->size() == rows.size()) {
        heldNotes = std::move(*notes);
    } else {
        heldNotes = DriverNotes();
        heldNotes.reserve(rows.size());
        for (DriverRecord &r : rows) {
            heldNotes.append(r.notes);
            r.notes = QString();
        }
    }
    held = std::move(rows);
    heldFor = generation;
    hasRead = true;
    if (notifyLater)
        QMetaObject::invokeMethod(this, &DriverCache::updated, Qt::QueuedConnection);
    else
        emit updated();
}
