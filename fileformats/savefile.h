#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

enum class FileWriteResult { Ok, OpenFailed, WriteFailed };

// Writes to path through QSaveFile: the file at path is replaced only when every byte was
// written and the commit succeeded, so a failed write leaves the earlier file whole and no
// temporary file behind. nextChunk gives the data piece by piece and an empty array at the
// end. The file is written unbuffered, so a failed write reports the system's reason in
// errorText. extraMode adds open flags (QIODevice::Text for text files).
FileWriteResult writeFileChunks(const QString &path, const std::function<QByteArray()> &nextChunk,
                                QIODevice::OpenMode extraMode = QIODevice::NotOpen, QString *errorText = nullptr);

// writeFileChunks for data already in one piece.
FileWriteResult writeFileContents(const QString &path, const QByteArray &data,
                                  QIODevice::OpenMode extraMode = QIODevice::NotOpen, QString *errorText = nullptr);
