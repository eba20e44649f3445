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

// The 46 keys of a model object, in order of conversion.
extern const QStringList modelJsonKeys;

// The model as a JSON object with the 46 keys.
QJsonObject modelToJson(const BoxModel &m);

// A new BoxModel with every stored member read from object: a missing key, or one of the
// wrong JSON kind (a fractional or out-of-range number for an integer key included), takes
// its read default; counts and enumerations are clamped; the older keys isVented,
// isInfiniteBaffle and portSharedWall are understood when encType / portWalls are absent.
// An empty, missing or unparsable colour gives modelColor(index).
BoxModel modelFromJson(const QJsonObject &object, int index);

// A model name made safe as a file-name stem: only ASCII letters, digits, "_", "-", "+" and
// "." remain, blanks become "_"; "enclosure" when nothing is left.
QString sanitizeFileName(const QString &text);

// Stem of a project or report file: "<count>x_<makes>" with the distinct makes of the bound
// drivers, sorted without regard to case; "enclosure" when no make is known (also for a null
// or closed database).
QString defaultBaseName(const QList<BoxModel> &models, DriverDatabase *database);

// ---- Whole files -------------------------------------------------------------------------

// Indented JSON text of a model file and of a project file.
QByteArray modelFileText(const BoxModel &m);
QByteArray projectFileText(const QList<BoxModel> &models);

// Reads file bytes. A model file is valid when it parses as a JSON object whose "type" is
// "orbox" and whose "model" is an object; the model is read with index as its palette
// position. A project file is valid when "type" is "orproj" and "models" is an array whose
// elements are all objects; element i is read with index i. Anything else gives no value.
std::optional<BoxModel> parseModelFile(const QByteArray &data, int index);
std::optional<QList<BoxModel>> parseProjectFile(const QByteArray &data);

enum class ModelFileReadResult { Ok, OpenFailed, NotValid };

// Reads and checks the whole file; model / models change only on Ok.
ModelFileReadResult readModelFile(const QString &path, int index, BoxModel &model);
ModelFileReadResult readProjectFile(const QString &path, QList<BoxModel> &models);

// Writes the file through QSaveFile (see writeFileContents).
FileWriteResult writeModelFile(const QString &path, const BoxModel &m, QString *errorText = nullptr);
FileWriteResult writeProjectFile(const QString &path, const QList<BoxModel> &models, QString *errorText = nullptr);
