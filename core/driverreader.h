#pragma once

#include "core/driverrecord.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class BackgroundRead;
class ReadingFold;
class DriverDatabase;
class DriverSelect;
class DriverTextMatch;
class QTimer;

// One query of driver rows on the database's own connection, read a slice at a time, so a
// long read can run between the events of the window. Starting it again, or deleting it,
// drops what an earlier start had not read yet.
class DriverQuery {
public:
    DriverQuery();
    ~DriverQuery();
    DriverQuery(const DriverQuery &) = delete;
    DriverQuery &operator=(const DriverQuery &) = delete;

    // Every driver (an empty text), or those whose make, model or measured-by holds text.
    void start(const DriverDatabase *database, const QString &text);
    void cancel();
    // Reads for about budgetMs milliseconds (0: to the end); true once the query has ended.
    bool step(int budgetMs);
    bool isActive() const;

    // Once ended: whether it succeeded, its reason if not, the rows, and the database's
    // change count the rows belong to.
    bool ok() const { return succeeded; }
    QString error() const { return errorText; }
    QList<DriverRecord> takeRecords();
    quint64 generation() const { return startedAt; }

private:
    friend class DriverDatabase;
    // Finalizes the statement and leaves the database's list of running queries.
    void release();
    // The database closes under the query: its statement goes before the connection.
    void closedUnder();
    // The drivers changed since the start: the statement goes, and the query ends unread.
    void changedUnder();

    std::unique_ptr<DriverSelect> statement;
    // The search's rule, for a search.
    std::unique_ptr<DriverTextMatch> match;
    const DriverDatabase *db = nullptr;
    QList<DriverRecord> rows;
    QString errorText;
    quint64 startedAt = 0;
    bool succeeded = false;
};

// The search's rule, for drivers already read and for the stored search alike: make, model or
// measured-by (one that is not NULL) holds the text, both spelled by the reading order's fold
// (ReadingFold: case and accents as the sort takes them). '%' stands for any run of characters
// and '_' for any one of the spelling. One thread at a time.
class DriverTextMatch {
public:
    explicit DriverTextMatch(const QString &text);
    DriverTextMatch(const QString &text, const QLocale &locale);
    bool matches(const DriverRecord &r) const;
    bool matches(QStringView value) const;

private:
    std::shared_ptr<ReadingFold> fold;
    // The spelled text between its '%' signs, '_' as anyOne.
    std::vector<std::u32string> pieces;
    // The value being matched, spelled.
    mutable std::u32string spelled;
};

// The locale whose collator orders the texts of the driver lists: the user's language; the C
// locale, which would compare code points, reads in the common order of the Latin script, as
// English does.
QLocale driverReadingLocale();

// Each record's place among the distinct texts of member in the reading order of locale: case
// and accents go with their letter ("alpha" beside "Acme", "Épsilon" among the E); texts the
// collator holds equal share a place. Every distinct text is compared, not every record, since
// makes repeat.
std::vector<int> driverReadingRanks(const QList<DriverRecord> &records, const QString DriverRecord::*member,
                                    const QLocale &locale);

// The records sorted by make in reading order, records of one place in the order read: worked
// out with the read of a large table, off the window's thread, so that the list shows in its
// default order without sorting every row there.
struct DriverReadingOrder {
    QLocale locale;
    // Per record, its make's place (driverReadingRanks).
    std::vector<int> ranks;
    // The records' places, ascending by rank, stable.
    std::vector<int> order;
};
std::shared_ptr<const DriverReadingOrder> driverMakeOrder(const QList<DriverRecord> &records, const QLocale &locale);

// The notes of drivers read in a row, held apart as UTF-8 in one block: the longest text of
// a driver, mostly read by nobody but the export, costs a third of its UTF-16 string.
class DriverNotes {
public:
    void append(const char *utf8, qsizetype bytes);
    void append(const QString &text);
    void reserve(qsizetype count) { ends.reserve(std::size_t(count)); }
    QString at(qsizetype i) const;
    qsizetype size() const { return qsizetype(ends.size()); }

private:
    QByteArray bytes;
    // Where each driver's note ends in bytes.
    std::vector<qsizetype> ends;
};

// Every stored driver as last read, shared by the pages that list them: read again only
// when the database has changed since. A small table is read at once; a large one on a
// thread of its own over a read-only connection of its own, or, without SQLite's own
// handle, in slices on the event loop.
class DriverCache : public QObject {
    Q_OBJECT
public:
    explicit DriverCache(const DriverDatabase *database);
    ~DriverCache() override;

    // Holds the drivers of the database as it is now.
    bool isCurrent() const;
    // The database's change count the held drivers belong to.
    quint64 generation() const { return heldFor; }
    // The drivers, read now when not current (a running read of the drivers as they are now
    // is finished first: the caller waits for it). Their notes are held apart: empty here,
    // given by notesOf.
    const QList<DriverRecord> &drivers();
    // The notes of drivers().at(i).
    QString notesOf(qsizetype i) const;
    // The held drivers' order by make for the reading locale of now, worked out now when the
    // read did not bring it (a small table, or the locale changed since).
    std::shared_ptr<const DriverReadingOrder> makeOrder();
    // The last read's success and reason.
    bool ok() const { return readOk; }
    QString error() const { return readError; }
    // Starts reading when not current: a small table at once, a large one in the
    // background. True when the drivers are current on return.
    bool load();
    // A read of the drivers as they are now runs; updated() follows when it ends.
    bool isLoading() const;
    // Lets go of the held drivers until the next load (an import is to read and write many), and
    // stops a read under way; released() asks the pages that share them to let go too.
    void release();

signals:
    // New drivers are held.
    void updated();
    // The held drivers were let go.
    void released();

private:
    friend class DriverDatabase;
    // Reads on the database's own connection: at once when small, else in slices.
    bool loadOnConnection();
    void continueLoad();
    void keep(DriverQuery &query, bool notifyLater);
    // notes: the rows' notes when read apart (else they are taken from the rows).
    void keep(bool ok, const QString &error, QList<DriverRecord> rows, quint64 generation, bool notifyLater,
              std::shared_ptr<const DriverReadingOrder> order = nullptr, DriverNotes *notes = nullptr);
    // Starts the read on a thread of its own, when the table is large enough to be worth it.
    bool startBackground(quint64 generation);
    // The background read has ended (queued to this object's thread).
    void backgroundEnded(quint64 serial);
    // Stops a background read and waits until its connection is closed.
    void stopBackground();
    // The drivers changed: a background read of the old ones stops now (its connection would
    // hold the old state of the log), and the drivers are read again from the event loop.
    void restartBackground();
    // A save on a thread of its own has ended: a read asked for meanwhile starts now.
    void savingEnded();
    // Reads the drivers again from the event loop, if the file is still open then.
    void loadLater();

    const DriverDatabase *db;
    DriverQuery query;
    QTimer *timer;
    // Owned by this object; its thread is always waited for before it goes.
    std::unique_ptr<BackgroundRead> background;
    quint64 backgroundSerial = 0;
    QList<DriverRecord> held;
    DriverNotes heldNotes;
    std::shared_ptr<const DriverReadingOrder> heldOrder;
    quint64 heldFor = 0;
    bool hasRead = false;
    // Asked to read while the database was saving.
    bool loadAfterSave = false;
    bool readOk = true;
    QString readError;
};
