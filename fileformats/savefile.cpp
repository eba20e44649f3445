#include "fileformats/savefile.h"

#include <QSaveFile>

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
