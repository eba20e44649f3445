#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

// Reading and writing whole files safely: a read never waits on a pipe nor runs without end,
// a failed write never leaves a half-written file.

enum class FileReadResult { Ok, OpenFailed, NotRegular, TooLarge };

// Reads the whole of path into bytes when it is a regular file of at most maxBytes. Pipes,
// devices and folders are refused by their type before the file is opened (and again on the
// opened file, in case the path changed in between), so a pipe never blocks the caller and a
// device such as /dev/zero is never read; a file that grows while it is read is never read past
// maxBytes. errorText gets the system's reason when the file cannot be opened or read.
FileReadResult readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *errorText = nullptr);

class QFile;

// Opens path for reading into file, without reading, when it is a regular file of at most
// maxBytes, by the same checks as readRegularFile; size gets its size. errorText gets the
// system's reason when it cannot be opened. The caller reads it and must still stop at maxBytes.
FileReadResult openRegularFile(const QString &path, qint64 maxBytes, QFile &file, qint64 *size,
                               QString *errorText = nullptr);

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
