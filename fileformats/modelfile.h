#pragma once

#include "acoustics/boxmodel.h"
#include "fileformats/savefile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DriverDatabase;

// Enclosure model files: ".orbox" holds one model, ".orproj" the ordered list of models.
// Both are indented UTF-8 JSON with a "type" tag and "model" or "models". Plain functions
// without dialogs; the enclosure page shows the messages.

// The keys of a model object, in order of conversion: the stored fields of boxModelFields and
// the two legacy type flags.
extern const QStringList modelJsonKeys;

// The model as a JSON object with those keys.
QJsonObject modelToJson(const BoxModel &m);

// A new BoxModel with every stored member read from object: a missing key, or one of the
// wrong JSON kind (a fractional or out-of-range number for an integer key included), takes
// its read default; counts and enumerations are clamped; the older keys isVented,
// isInfiniteBaffle and portSharedWall are understood when encType / portWalls are absent.
// An empty, missing or unparsable colour gives modelColor(index). A file without
// "driverMake" / "driverModel" (written before they were kept) names no driver. An automatic
// name is read without the isolation marks (U+2068, U+2069) older files kept in it.
BoxModel modelFromJson(const QJsonObject &object, int index);

// A model name made safe as a file-name stem: only ASCII letters, digits, "_", "-", "+" and
// "." remain, blanks become "_"; "enclosure" when nothing is left.
QString sanitizeFileName(const QString &text);

// Stem of a project or report file: "<count>x_<makes>" with the distinct makes of the bound
// drivers, sorted without regard to case; "enclosure" when no make is known (also for a null
// or closed database).
QString defaultBaseName(const QList<BoxModel> &models, DriverDatabase *database);

// The model's object as compact JSON text: what a file holds of it, to compare.
QString modelFormText(const BoxModel &m);

// ---- Whole files -------------------------------------------------------------------------

// Indented JSON text of a model file and of a project file.
QByteArray modelFileText(const BoxModel &m);
QByteArray projectFileText(const QList<BoxModel> &models);

// Limits of a file to load, far beyond what the page makes: a model object is about 2 KB of
// text, a project of maxProjectModels models with names at maxModelTextChars stays below
// 5 MB, and maxModelFileBytes keeps a hostile file from filling memory.
inline constexpr qint64 maxModelFileBytes = 8 * 1024 * 1024;
// Far more models than anyone compares (a report takes ten); keeps a load and a click quick.
inline constexpr int maxProjectModels = 1000;
// Longer than any name typed or made by the page (automatic names run to about 60
// characters); applies to every text of a model object.
inline constexpr int maxModelTextChars = 1000;

// Reads file bytes. A model file is valid when it parses as a JSON object whose "type" is
// "orbox" and whose "model" is an object; the model is read with index as its palette
// position. A project file is valid when "type" is "orproj" and "models" is an array whose
// elements are all objects; element i is read with index i. A text longer than
// maxModelTextChars, or more than maxProjectModels models, makes the file not valid. A file
// not valid gives no value and the reason in fault: not UTF-8 text (with the offset of the
// first byte that is not), the JSON parser's error with its offset, the key whose value is
// not a finite number ("1e999", "NaN"), or the member that is missing or of the wrong kind.
std::optional<BoxModel> parseModelFile(const QByteArray &data, int index, QString *fault = nullptr);
std::optional<QList<BoxModel>> parseProjectFile(const QByteArray &data, QString *fault = nullptr);

enum class ModelFileReadResult {
    Ok,
    OpenFailed, // detail: the system's reason ("Permission denied")
    NotRegular, // a folder, a pipe or a device: never opened for reading
    TooLarge,   // more than maxModelFileBytes
    NotValid,   // detail: the reason, as parseModelFile gives it
};

// Reads and checks the whole file (a regular file of at most maxModelFileBytes); model /
// models change only on Ok.
ModelFileReadResult readModelFile(const QString &path, int index, BoxModel &model, QString *detail = nullptr);
ModelFileReadResult readProjectFile(const QString &path, QList<BoxModel> &models, QString *detail = nullptr);

// Writes the file through QSaveFile (see writeFileContents).
FileWriteResult writeModelFile(const QString &path, const BoxModel &m, QString *errorText = nullptr);
FileWriteResult writeProjectFile(const QString &path, const QList<BoxModel> &models, QString *errorText = nullptr);
