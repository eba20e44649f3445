#include "fileformats/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace
#endif

FileReadResult openRegularFile(const QString &path, qint64 maxBytes, QFile &file, qint64 *size, QString *errorText)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return FileReadResult::NotRegular;
    if (info.size() > maxBytes)
        return FileReadResult::TooLarge;
#ifdef Q_OS_UNIX
    // Opened without blocking, so a pipe put in the file's place cannot hold the open; its type
    // and size are checked once more on the open descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errorText)
            *errorText = systemError(errno);
        return FileReadResult::OpenFailed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileReadResult::NotRegular;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return FileReadResult::TooLarge;
    }
    *size = st.st_size;
    const bool opened = file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (!opened)
        ::close(fd);
#else
    file.setFileName(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    *size = file.size();
#endif
    if (!opened) {
        if (errorText)
            *errorText = file.errorString();
        return FileReadResult::OpenFailed;
    }
    return FileReadResult::Ok;
}

FileReadResult readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *errorText)
{
    QFile file;
    qint64 size = 0;
    const FileReadResult opened = openRegularFile(path, maxBytes, file, &size, errorText);
    if (opened != FileReadResult::Ok)
        return opened;
    // The size may have changed since it was looked at: never read past the limit.
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return FileReadResult::OpenFailed;
    }
    if (data.size() > maxBytes)
        return FileReadResult::TooLarge;
    *bytes = std::move(data);
    return FileReadResult::Ok;
}

FileWriteResult writeFileChunks(const QString &path, const std::function<QByteArray()> &nextChunk,
                                QIODevice::OpenMode extraMode, QString *errorText)
{
    // Unbuffered: a buffered QFileDevice may report a failed write as "Unknown error", while a
    // direct write carries the system's reason.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | extraMode)) {
        if (errorText)
            *errorText = file.errorString();
        return FileWriteResult::OpenFailed;
    }
    // A short write (full disk, size limit) is tried again with the rest, so a failure ends
    // in -1 with its reason, and is never committed.
    const auto writeAll = [&file](const QByteArray &chunk) {
        qsizetype done = 0;
        while (done < chunk.size()) {
            const qint64 n = file.write(chunk.constData() + done, chunk.size() - done);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    bool ok = true;
    while (ok) {
        const QByteArray chunk = nextChunk();
        if (chunk.isEmpty())
            break;
        ok = writeAll(chunk);
    }
    if (!ok || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return FileWriteResult::WriteFailed;
    }
    return FileWriteResult::Ok;
}

FileWriteResult writeFileContents(const QString &path, const QByteArray &data, QIODevice::OpenMode extraMode,
                                  QString *errorText)
{
    bool given = false;
    const auto once = [&data, &given] {
        if (given)
            return QByteArray();
        given = true;
        return data;
    };
    return writeFileChunks(path, once, extraMode, errorText);
}
