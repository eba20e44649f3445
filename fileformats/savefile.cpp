#include "fileformats/savefile.h"

#include <QSaveFile>

FileWriteResult writeFileContents(const QString &path, const QByteArray &data, QIODevice::OpenMode extraMode,
                                  QString *errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | extraMode)) {
        if (errorText)
            *errorText = file.errorString();
        return FileWriteResult::OpenFailed;
    }
    // A short write (full disk, size limit) must never be committed.
    const qint64 written = file.write(data);
    if (written != data.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return FileWriteResult::WriteFailed;
    }
    return FileWriteResult::Ok;
}
