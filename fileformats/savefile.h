#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

enum class FileWriteResult { Ok, OpenFailed, WriteFailed };

// Writes data to path through QSaveFile: the file at path is replaced only when every byte was
// written and the commit succeeded, so a failed write leaves the earlier file whole and no
// temporary file behind. extraMode adds open flags (QIODevice::Text for text files).
// errorText gets the reason on failure.
FileWriteResult writeFileContents(const QString &path, const QByteArray &data,
                                  QIODevice::OpenMode extraMode = QIODevice::NotOpen, QString *errorText = nullptr);
