#include "core/sidefiles.h"

#include "core/databasecheck.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A regular file read at given places, never blocking on its opening.
class SideFile {
public:
    explicit SideFile(const QString &path)
    {
#ifdef Q_OS_UNIX
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            error = errno ? errno : EINVAL;
            ::close(fd);
            fd = -1;
            return;
        }
        length = qint64(st.st_size);
#else
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = EIO;
            return;
        }
        length = file.size();
#endif
    }
    ~SideFile()
    {
#ifdef Q_OS_UNIX
        if (fd >= 0)
            ::close(fd);
#endif
    }
    SideFile(const SideFile &) = delete;
    SideFile &operator=(const SideFile &) = delete;

    bool isOpen() const
    {
        return error == 0;
    }
    int openError() const
    {
        return error;
    }
    qint64 size() const
    {
        return length;
    }

    // Exactly n bytes at offset, or false.
    bool read(qint64 offset, unsigned char *into, qint64 n)
    {
        if (offset < 0 || n < 0 || offset + n > length)
            return false;
#ifdef Q_OS_UNIX
        qint64 done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd, into + done, size_t(n - done), off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
#else
        return file.seek(offset) && file.read(reinterpret_cast<char *>(into), n) == n;
#endif
    }

#ifdef Q_OS_UNIX
    // The first offset from at on that holds data, or the hole after it; a system that
    // does not tell has data everywhere.
    qint64 nextData(qint64 at) const
    {
        const off_t found = ::lseek(fd, off_t(at), SEEK_DATA);
        if (found >= 0)
            return qint64(found);
        return errno == ENXIO ? length : at;
    }
    qint64 nextHole(qint64 at) const
    {
        const off_t found = ::lseek(fd, off_t(at), SEEK_HOLE);
        return found >= 0 ? qint64(found) : length;
    }
#endif

    bool read32(qint64 offset, quint32 *value)
    {
        unsigned char b[4];
        if (!read(offset, b, 4))
            return false;
        *value = qFromBigEndian<quint32>(b);
        return true;
    }

private:
#ifdef Q_OS_UNIX
    int fd = -1;
#else
    QFile file;
#endif
    int error = 0;
    qint64 length = 0;
};

bool isPowerOfTwoIn(quint32 v, quint32 low, quint32 high)
{
    return v >= low && v <= high && (v & (v - 1)) == 0;
}

// ---- Rollback journal ------------------------------------------------------------------

const unsigned char journalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// SQLite's lock byte sits at 1 GiB; the page that holds it never appears in a journal.
constexpr quint32 lockByteOffset = 0x40000000;

// The name a journal of length end ends with when a transaction over several files wrote it:
// the name, its length, its checksum and the journal magic. Null when it names none.
QByteArray superJournalName(SideFile &journal, qint64 end)
{
    unsigned char tail[16];
    if (end < 16 || !journal.read(end - 16, tail, 16) || std::memcmp(tail + 8, journalMagic, 8) != 0)
        return {};
    const quint32 length = qFromBigEndian<quint32>(tail);
    if (length == 0 || qint64(length) > end - 16)
        return {};
    // Only for the message: a few hundred bytes are enough.
    const qint64 shown = std::min<qint64>(length, 256);
    QByteArray name(int(shown), Qt::Uninitialized);
    if (!journal.read(end - 16 - length, reinterpret_cast<unsigned char *>(name.data()), shown))
        return QByteArray("?");
    return name.isEmpty() ? QByteArray("?") : name;
}

// A name from a file, for a message: control characters shown as such, cut short.
QString shownName(const QByteArray &bytes)
{
    QString name = QString::fromUtf8(bytes);
    for (QChar &c : name) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QChar(0xfffd);
    }
    return quotedName(name);
}

// What SQLite's rollback of a journal plays: the length of the journal's start it reads
// (each header and its page records, up to the first header or record it would not play; 0
// when it plays nothing), and what its first header and records say of the file.
struct JournalPlay {
    qint64 length = 0;
    // The page size the rollback writes with, and the pages the file has when it ends.
    quint32 pageSize = 0;
    quint32 firstSize = 0;
    qint64 records = 0;
    // The page count in the header of page 1 as the rollback leaves it, when SQLite keeps one.
    bool firstPageSeen = false;
    std::optional<quint32> restoredPageCount;
};

// The page count a database header (its first 100 bytes) keeps, when it is valid: SQLite
// writes the change counter again beside it whenever it sets it.
std::optional<quint32> headerPageCount(const unsigned char *header)
{
    if (std::memcmp(header + 24, header + 92, 4) != 0)
        return std::nullopt;
    const quint32 pages = qFromBigEndian<quint32>(header + 28);
    return pages == 0 ? std::nullopt : std::optional<quint32>(pages);
}

JournalPlay journalPlay(SideFile &journal, quint32 databasePageSize)
{
    JournalPlay play;
    const qint64 size = journal.size();
    unsigned char header[28];
    if (!journal.read(0, header, 28) || std::memcmp(header, journalMagic, 8) != 0)
        return play;
    quint32 sectorSize = qFromBigEndian<quint32>(header + 20);
    quint32 pageSize = qFromBigEndian<quint32>(header + 24);
    if (pageSize == 0)
        pageSize = databasePageSize;
    // A header SQLite refuses fails the rollback: the check meets that failure on the header.
    if (!isPowerOfTwoIn(pageSize, 512, 65536) || !isPowerOfTwoIn(sectorSize, 32, 65536)) {
        play.length = std::min<qint64>(size, 65536);
        return play;
    }
    const quint32 firstSize = qFromBigEndian<quint32>(header + 16);
    play.pageSize = pageSize;
    play.firstSize = firstSize;
    const quint32 lockBytePage = lockByteOffset / pageSize + 1;
    const qint64 recordSize = qint64(pageSize) + 8;
    std::vector<unsigned char> record(static_cast<size_t>(recordSize));

    // SQLite reads the first header from a journal of at least its own sector size (512
    // bytes, or more); every later one starts a sector of the journal's own size.
    if (size < 512)
        return play;
    qint64 offset = 0;
    qint64 end = 0;
    for (;;) {
        offset = (offset + sectorSize - 1) / sectorSize * sectorSize;
        if (offset > 0 && offset + sectorSize > size)
            break;
        unsigned char magic[8];
        if (!journal.read(offset, magic, 8) || std::memcmp(magic, journalMagic, 8) != 0)
            break;
        quint32 count = 0, checksumStart = 0;
        if (!journal.read32(offset + 8, &count) || !journal.read32(offset + 12, &checksumStart))
            break;
        offset += sectorSize;
        end = offset;
        if (count == 0xffffffffu)
            count = quint32(std::min<qint64>((size - offset) / recordSize, 0xfffffffeu));
        bool stop = false;
        for (quint32 i = 0; i < count; ++i) {
            if (!journal.read(offset, record.data(), recordSize)) {
                stop = true;
                break;
            }
            const quint32 page = qFromBigEndian<quint32>(record.data());
            if (page == 0 || page == lockBytePage) {
                stop = true;
                break;
            }
            offset += recordSize;
            // A page past the file's first size is skipped unread; any other is checked.
            if (page <= firstSize) {
                quint32 sum = checksumStart;
                for (qint64 k = qint64(pageSize) - 200; k > 0; k -= 200)
                    sum += record[size_t(4 + k)];
                if (sum != qFromBigEndian<quint32>(record.data() + 4 + pageSize)) {
                    stop = true;
                    break;
                }
                // The first record of a page is the one the rollback leaves.
                if (page == 1 && !play.firstPageSeen) {
                    play.firstPageSeen = true;
                    play.restoredPageCount = headerPageCount(record.data() + 4);
                }
            }
            ++play.records;
            end = offset;
        }
        if (stop)
            break;
    }
    if (end == 0)
        return play;
    // Whatever sector size SQLite assumes for the first header, a copy of at least the
    // journal's first 64 KiB is judged as the journal is.
    play.length = std::max(std::min(end, size), std::min<qint64>(size, 65536));
    return play;
}

// The database file's header: its page size (4096 when it holds none) and its page count.
struct DatabaseHeader {
    quint32 pageSize = 4096;
    bool hasHeader = false;
    std::optional<quint32> pageCount;
    qint64 fileSize = 0;
};

DatabaseHeader databaseHeader(const QString &file)
{
    DatabaseHeader h;
    SideFile database(file);
    unsigned char b[100];
    if (!database.isOpen())
        return h;
    h.fileSize = database.size();
    if (!database.read(0, b, 100) || std::memcmp(b, "SQLite format 3", 16) != 0)
        return h;
    const quint32 v = qFromBigEndian<quint16>(b + 16);
    h.pageSize = v == 1 ? 65536 : v;
    h.hasHeader = true;
    h.pageCount = headerPageCount(b);
    return h;
}

// ---- Write-ahead log -------------------------------------------------------------------

constexpr quint32 walMagic = 0x377f0682;
constexpr quint32 walVersion = 3007000;

// SQLite's checksum of the log: over pairs of 32-bit words, in the byte order its magic names.
void walChecksum(bool bigEndian, const unsigned char *data, qint64 n, quint32 sum[2])
{
    quint32 s1 = sum[0], s2 = sum[1];
    for (qint64 i = 0; i + 8 <= n; i += 8) {
        const quint32 a = bigEndian ? qFromBigEndian<quint32>(data + i) : qFromLittleEndian<quint32>(data + i);
        const quint32 b = bigEndian ? qFromBigEndian<quint32>(data + i + 4) : qFromLittleEndian<quint32>(data + i + 4);
        s1 += a + s2;
        s2 += b + s1;
    }
    sum[0] = s1;
    sum[1] = s2;
}

// The length of the log's start that SQLite replays: its header and the frames up to the
// last commit. 0 when it replays nothing. databaseBytes: the size the last commit gives the
// database, the pages SQLite reads of it then.
qint64 walReplayedLength(SideFile &wal, qint64 *databaseBytes)
{
    const qint64 size = wal.size();
    unsigned char header[32];
    if (!wal.read(0, header, 32))
        return 0;
    const quint32 magic = qFromBigEndian<quint32>(header);
    const quint32 pageSize = qFromBigEndian<quint32>(header + 8);
    if ((magic & 0xfffffffeu) != walMagic || !isPowerOfTwoIn(pageSize, 512, 65536))
        return 0;
    const bool bigEndian = (magic & 1) != 0;
    quint32 sum[2] = {0, 0};
    walChecksum(bigEndian, header, 24, sum);
    if (sum[0] != qFromBigEndian<quint32>(header + 24) || sum[1] != qFromBigEndian<quint32>(header + 28))
        return 0;
    // A version SQLite does not know fails the open: the check meets that on the header.
    if (qFromBigEndian<quint32>(header + 4) != walVersion)
        return 32;

    const qint64 frameSize = qint64(pageSize) + 24;
    std::vector<unsigned char> frame(static_cast<size_t>(frameSize));
    qint64 lastCommit = 0;
    for (qint64 offset = 32; offset + frameSize <= size; offset += frameSize) {
        if (!wal.read(offset, frame.data(), frameSize))
            break;
        const unsigned char *f = frame.data();
        if (std::memcmp(f + 8, header + 16, 8) != 0 || qFromBigEndian<quint32>(f) == 0)
            break;
        walChecksum(bigEndian, f, 8, sum);
        walChecksum(bigEndian, f + 24, pageSize, sum);
        if (sum[0] != qFromBigEndian<quint32>(f + 16) || sum[1] != qFromBigEndian<quint32>(f + 20))
            break;
        if (qFromBigEndian<quint32>(f + 4) != 0) {
            lastCommit = offset + frameSize;
            *databaseBytes = qint64(qFromBigEndian<quint32>(f + 4)) * pageSize;
        }
    }
    return lastCommit;
}

// What makes a journal's header wrong for the file it rolls back: empty when nothing does.
// SQLite takes the journal's page size and the file's size from it as they stand.
QString journalDamage(const JournalPlay &play, const DatabaseHeader &database)
{
    if (play.pageSize == 0)
        return {};
    if (database.hasHeader && play.pageSize != database.pageSize)
        return QStringLiteral("it gives pages of %1 bytes, the file's pages have %2 bytes")
            .arg(play.pageSize)
            .arg(database.pageSize);
    // The rollback leaves the file at its first size: more than the file and the journal's
    // pages hold is a file grown by a hole.
    const qint64 restoredBytes = qint64(play.firstSize) * play.pageSize;
    if (restoredBytes > database.fileSize + play.records * play.pageSize)
        return QStringLiteral("the number of pages it gives the file (%1) is more than the file and the journal hold")
            .arg(play.firstSize);
    // Page 1 as rolled back says how many pages the file has.
    const std::optional<quint32> pages = play.firstPageSeen ? play.restoredPageCount : database.pageCount;
    if (pages && *pages != play.firstSize)
        return QStringLiteral("the number of pages it gives the file (%1) is not the number its first page gives (%2)")
            .arg(play.firstSize)
            .arg(*pages);
    return {};
}

} // namespace

PendingChanges pendingChanges(const QString &file)
{
    PendingChanges changes;
    const DatabaseHeader database = databaseHeader(file);
    // What SQLite reads of the file itself: the pages its header counts (all of it without a
    // count it keeps), and those the rollback or the log give it.
    qint64 databaseBytes = database.pageCount ? qint64(*database.pageCount) * database.pageSize : database.fileSize;

    const QString journalName = file + QStringLiteral("-journal");
    SideFile journal(journalName);
    unsigned char firstByte = 0;
    // SQLite rolls back a journal whose first byte is not zero; it reads the name of a
    // super-journal from the end before anything else.
    if (journal.isOpen() && journal.size() > 0 && journal.read(0, &firstByte, 1) && firstByte != 0) {
        const auto refuse = [&](const QByteArray &name) {
            changes.problem = QStringLiteral("The journal %1 of the database file %2 names another file, %3, that "
                                             "rolling it back would open and delete; Orvane writes no such journal.")
                                  .arg(journalName, file, shownName(name));
            changes.problemKind = PendingChanges::SuperJournal;
        };
        QByteArray named = superJournalName(journal, journal.size());
        if (!named.isNull()) {
            refuse(named);
            return changes;
        }
        const JournalPlay play = journalPlay(journal, database.pageSize);
        const qint64 played = play.length;
        if (const QString damage = journalDamage(play, database); played > 0 && !damage.isEmpty()) {
            changes.problem = QStringLiteral("The journal %1 of the database file %2 has a damaged header: %3; "
                                             "rolling it back would damage the file.")
                                  .arg(journalName, file, damage);
            changes.problemKind = PendingChanges::JournalHeader;
            return changes;
        }
        if (played > 0) {
            // The copy ends where the journal is cut: it must name nothing either.
            named = superJournalName(journal, played);
            if (!named.isNull()) {
                refuse(named);
                return changes;
            }
            changes.files.append({QStringLiteral("-journal"), played});
            databaseBytes = std::max(databaseBytes, qint64(play.firstSize) * play.pageSize);
        }
    }

    SideFile wal(file + QStringLiteral("-wal"));
    if (wal.isOpen() && wal.size() > 0) {
        qint64 walDatabaseBytes = 0;
        const qint64 replayed = walReplayedLength(wal, &walDatabaseBytes);
        if (replayed > 0) {
            changes.files.append({QStringLiteral("-wal"), replayed});
            databaseBytes = std::max(databaseBytes, walDatabaseBytes);
        }
    }
    changes.databaseBytes = std::min(databaseBytes, database.fileSize);
    return changes;
}

QStringList pendingChangeSuffixes(const QString &file)
{
    QStringList suffixes;
    for (const PendingSideFile &side : pendingChanges(file).files)
        suffixes << side.suffix;
    return suffixes;
}

QString copyFileStart(const QString &from, const QString &to, qint64 bytes)
{
    const auto failed = [&](int error) {
        QFile::remove(to);
        return QStringLiteral("Cannot copy the file %1 to check it: %2.").arg(from, systemReason(error));
    };
#ifdef Q_OS_UNIX
    SideFile source(from);
    if (!source.isOpen())
        return QStringLiteral("Cannot copy the file %1 to check it: %2.").arg(from, systemReason(source.openError()));
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           S_IRUSR | S_IWUSR);
    if (out < 0)
        return QStringLiteral("Cannot copy the file %1 to check it: %2.").arg(from, systemReason(errno));
    bytes = std::min(bytes, source.size());
    std::vector<unsigned char> buffer(size_t(1) << 20);
    // Only the parts that hold data are copied: a hole stays a hole and costs nothing.
    for (qint64 done = 0; done < bytes;) {
        const qint64 dataAt = source.nextData(done);
        if (dataAt >= bytes)
            break;
        const qint64 holeAt = std::min(source.nextHole(dataAt), bytes);
        for (qint64 at = dataAt; at < holeAt;) {
            const qint64 n = std::min<qint64>(holeAt - at, qint64(buffer.size()));
            errno = 0;
            if (!source.read(at, buffer.data(), n)) {
                const int error = errno ? errno : EIO;
                ::close(out);
                return failed(error);
            }
            for (qint64 written = 0; written < n;) {
                const ssize_t w = ::pwrite(out, buffer.data() + written, size_t(n - written), off_t(at + written));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    const int error = w < 0 ? errno : ENOSPC;
                    ::close(out);
                    return failed(error);
                }
                written += w;
            }
            at += n;
        }
        done = holeAt;
    }
    if (::ftruncate(out, off_t(bytes)) != 0) {
        const int error = errno;
        ::close(out);
        return failed(error);
    }
    if (::close(out) != 0)
        return failed(errno);
    return {};
#else
    QFile source(from), target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("Cannot copy the file %1 to check it: %2.")
            .arg(from, source.isOpen() ? target.errorString() : source.errorString());
    target.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    bytes = std::min(bytes, source.size());
    for (qint64 done = 0; done < bytes;) {
        const QByteArray chunk = source.read(std::min<qint64>(bytes - done, 1 << 20));
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? source.errorString() : target.errorString();
            target.close();
            QFile::remove(to);
            return QStringLiteral("Cannot copy the file %1 to check it: %2.").arg(from, reason);
        }
        done += chunk.size();
    }
    return {};
#endif
}
