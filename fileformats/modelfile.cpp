#include "fileformats/modelfile.h"

#include "core/driverdatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

const QStringList modelJsonKeys = {
    QStringLiteral("name"),
    QStringLiteral("driverId"),
    QStringLiteral("fs"),
    QStringLiteral("Vas_L"),
    QStringLiteral("Qts"),
    QStringLiteral("Qes"),
    QStringLiteral("Qms"),
    QStringLiteral("Re"),
    QStringLiteral("mms_g"),
    QStringLiteral("BL"),
    QStringLiteral("Sd_cm2"),
    QStringLiteral("volumeL"),
    QStringLiteral("encType"),
    QStringLiteral("isVented"),
    QStringLiteral("isInfiniteBaffle"),
    QStringLiteral("fb"),
    QStringLiteral("QL"),
    QStringLiteral("volumeFront_L"),
    QStringLiteral("fbFront"),
    QStringLiteral("QLFront"),
    QStringLiteral("portFrontShape"),
    QStringLiteral("portFrontWidth_mm"),
    QStringLiteral("portFrontHeight_mm"),
    QStringLiteral("portFrontWalls"),
    QStringLiteral("numPortsFront"),
    QStringLiteral("portFrontWallThick_mm"),
    QStringLiteral("portFrontInsertDepth_mm"),
    QStringLiteral("portFrontExtraSurfArea_cm2"),
    QStringLiteral("portFrontFlare"),
    QStringLiteral("portShape"),
    QStringLiteral("portWidth_mm"),
    QStringLiteral("portHeight_mm"),
    QStringLiteral("portWalls"),
    QStringLiteral("numPorts"),
    QStringLiteral("numDrivers"),
    QStringLiteral("wiringMode"),
    QStringLiteral("portWallThick_mm"),
    QStringLiteral("portInsertDepth_mm"),
    QStringLiteral("portExtraSurfArea_cm2"),
    QStringLiteral("portFlare"),
    QStringLiteral("autoName"),
    QStringLiteral("color"),
    QStringLiteral("isDVC"),
    QStringLiteral("dvcWiring"),
    QStringLiteral("addedMass_g"),
    QStringLiteral("visible"),
};

namespace {

struct NumberKey {
    const char *key;
    double BoxModel::*member;
};

// The number keys; the read default of each is the member's value in a new BoxModel.
const NumberKey numberKeys[] = {
    {"fs", &BoxModel::fs},
    {"Vas_L", &BoxModel::Vas_L},
    {"Qts", &BoxModel::Qts},
    {"Qes", &BoxModel::Qes},
    {"Qms", &BoxModel::Qms},
    {"Re", &BoxModel::Re},
    {"mms_g", &BoxModel::mms_g},
    {"BL", &BoxModel::BL},
    {"Sd_cm2", &BoxModel::Sd_cm2},
    {"volumeL", &BoxModel::volumeL},
    {"fb", &BoxModel::fb},
    {"QL", &BoxModel::QL},
    {"volumeFront_L", &BoxModel::volumeFront_L},
    {"fbFront", &BoxModel::fbFront},
    {"QLFront", &BoxModel::QLFront},
    {"portFrontWidth_mm", &BoxModel::portFrontWidth_mm},
    {"portFrontHeight_mm", &BoxModel::portFrontHeight_mm},
    {"portFrontWallThick_mm", &BoxModel::portFrontWallThick_mm},
    {"portFrontInsertDepth_mm", &BoxModel::portFrontInsertDepth_mm},
    {"portFrontExtraSurfArea_cm2", &BoxModel::portFrontExtraSurfArea_cm2},
    {"portWidth_mm", &BoxModel::portWidth_mm},
    {"portHeight_mm", &BoxModel::portHeight_mm},
    {"portWallThick_mm", &BoxModel::portWallThick_mm},
    {"portInsertDepth_mm", &BoxModel::portInsertDepth_mm},
    {"portExtraSurfArea_cm2", &BoxModel::portExtraSurfArea_cm2},
    {"addedMass_g", &BoxModel::addedMass_g},
};

struct IntKey {
    const char *key;
    int BoxModel::*member;
    int low;  // read value raised to at least this
    int high; // and lowered to at most this
};

// The integer keys except portWalls (shared-wall rule); defaults from a new BoxModel.
const IntKey intKeys[] = {
    {"driverId", &BoxModel::driverId, INT_MIN, INT_MAX},
    {"portFrontShape", &BoxModel::portFrontShape, 0, 1},
    {"portFrontWalls", &BoxModel::portFrontWalls, 0, 3},
    {"numPortsFront", &BoxModel::numPortsFront, 1, INT_MAX},
    {"portFrontFlare", &BoxModel::portFrontFlare, 0, 2},
    // A shape outside 0..1 would select no entry of the shape box.
    {"portShape", &BoxModel::portShape, 0, 1},
    {"numPorts", &BoxModel::numPorts, 1, INT_MAX},
    {"numDrivers", &BoxModel::numDrivers, 1, INT_MAX},
    {"wiringMode", &BoxModel::wiringMode, 0, 2},
    {"portFlare", &BoxModel::portFlare, 0, 2},
    {"dvcWiring", &BoxModel::dvcWiring, INT_MIN, INT_MAX},
};

struct BoolKey {
    const char *key;
    bool BoxModel::*member;
};

const BoolKey boolKeys[] = {
    {"isDVC", &BoxModel::isDVC},
    {"visible", &BoxModel::visible},
};

const char *const encTypeTexts[] = {"sealed", "vented", "ib", "bandpass4", "bandpass6"};

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

double readNumber(const QJsonObject &o, const char *k, double fallback)
{
    const QJsonValue v = o.value(key(k));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    return std::isfinite(d) ? d : fallback;
}

int readInt(const QJsonObject &o, const char *k, int fallback)
{
    const QJsonValue v = o.value(key(k));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(INT_MIN) || d > double(INT_MAX))
        return fallback;
    return int(d);
}

bool readBool(const QJsonObject &o, const char *k, bool fallback)
{
    const QJsonValue v = o.value(key(k));
    return v.isBool() ? v.toBool() : fallback;
}

QString readString(const QJsonObject &o, const char *k)
{
    const QJsonValue v = o.value(key(k));
    return v.isString() ? v.toString() : QString();
}

int readEncType(const QJsonObject &o)
{
    if (o.contains(QStringLiteral("encType"))) {
        const QString text = readString(o, "encType");
        for (int t = 1; t < 5; ++t) {
            if (text == QLatin1String(encTypeTexts[t]))
                return t;
        }
        return 0;
    }
    if (readBool(o, "isInfiniteBaffle", false))
        return 2;
    return readBool(o, "isVented", false) ? 1 : 0;
}

std::optional<QJsonObject> topObject(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QByteArray indented(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QJsonObject modelToJson(const BoxModel &m)
{
    const int type = m.encType >= 0 && m.encType < 5 ? m.encType : 0;
    QJsonObject o;
    o.insert(QStringLiteral("name"), m.name);
    o.insert(QStringLiteral("driverId"), m.driverId);
    for (const NumberKey &k : numberKeys)
        o.insert(key(k.key), m.*k.member);
    o.insert(QStringLiteral("encType"), QString::fromLatin1(encTypeTexts[type]));
    o.insert(QStringLiteral("isVented"), m.isVented() || m.isBandpass());
    o.insert(QStringLiteral("isInfiniteBaffle"), m.isInfiniteBaffle());
    for (const IntKey &k : intKeys)
        o.insert(key(k.key), m.*k.member);
    o.insert(QStringLiteral("portWalls"), m.portWalls);
    o.insert(QStringLiteral("autoName"), m.autoName);
    // A model without a colour is written without one, so a reader gives it a palette colour.
    o.insert(QStringLiteral("color"), m.color.isValid() ? m.color.name() : QString());
    for (const BoolKey &k : boolKeys)
        o.insert(key(k.key), m.*k.member);
    return o;
}

BoxModel modelFromJson(const QJsonObject &o, int index)
{
    BoxModel m;
    const BoxModel defaults;
    m.name = readString(o, "name");
    for (const NumberKey &k : numberKeys)
        m.*k.member = readNumber(o, k.key, defaults.*k.member);
    for (const IntKey &k : intKeys)
        m.*k.member = std::clamp(readInt(o, k.key, defaults.*k.member), k.low, k.high);
    m.encType = readEncType(o);
    if (o.contains(QStringLiteral("portWalls")))
        m.portWalls = std::clamp(readInt(o, "portWalls", 0), 0, 3);
    else
        m.portWalls = readBool(o, "portSharedWall", false) ? 1 : 0;
    m.autoName = readBool(o, "autoName", false);
    for (const BoolKey &k : boolKeys)
        m.*k.member = readBool(o, k.key, defaults.*k.member);
    const QString colorText = readString(o, "color");
    const QColor color = colorText.isEmpty() ? QColor() : QColor::fromString(colorText);
    m.color = color.isValid() ? color : modelColor(index);
    return m;
}

QString sanitizeFileName(const QString &text)
{
    static const QRegularExpression notAllowed(QStringLiteral("[^A-Za-z0-9_\\-+.]"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    static const QRegularExpression outerUnderscores(QStringLiteral("^_+|_+$"));
    QString s = text;
    s.replace(QStringLiteral(" / "), QStringLiteral("_"));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    s.remove(notAllowed);
    s.replace(underscores, QStringLiteral("_"));
    s.remove(outerUnderscores);
    return s.isEmpty() ? QStringLiteral("enclosure") : s;
}

QString defaultBaseName(const QList<BoxModel> &models, DriverDatabase *database)
{
    QStringList makes;
    if (database && database->isOpen()) {
        QSet<int> seen;
        for (const BoxModel &m : models) {
            if (m.driverId < 0 || seen.contains(m.driverId))
                continue;
            seen.insert(m.driverId);
            const QString make = database->getDriver(m.driverId).make;
            if (make.isEmpty())
                continue;
            const QString stem = sanitizeFileName(make).replace(QLatin1Char('-'), QLatin1Char('_'));
            if (!makes.contains(stem, Qt::CaseInsensitive))
                makes.append(stem);
        }
    }
    if (makes.isEmpty())
        return QStringLiteral("enclosure");
    std::stable_sort(makes.begin(), makes.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return QStringLiteral("%1x_%2").arg(models.size()).arg(makes.join(QLatin1Char('-')));
}

QByteArray modelFileText(const BoxModel &m)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("orbox"));
    o.insert(QStringLiteral("model"), modelToJson(m));
    return indented(o);
}

QByteArray projectFileText(const QList<BoxModel> &models)
{
    QJsonArray array;
    for (const BoxModel &m : models)
        array.append(modelToJson(m));
    QJsonObject o;
    o.insert(QStringLiteral("type"), QStringLiteral("orproj"));
    o.insert(QStringLiteral("models"), array);
    return indented(o);
}

std::optional<BoxModel> parseModelFile(const QByteArray &data, int index)
{
    const std::optional<QJsonObject> top = topObject(data);
    if (!top || top->value(QStringLiteral("type")).toString() != QLatin1String("orbox"))
        return std::nullopt;
    const QJsonValue model = top->value(QStringLiteral("model"));
    if (!model.isObject())
        return std::nullopt;
    return modelFromJson(model.toObject(), index);
}

std::optional<QList<BoxModel>> parseProjectFile(const QByteArray &data)
{
    const std::optional<QJsonObject> top = topObject(data);
    if (!top || top->value(QStringLiteral("type")).toString() != QLatin1String("orproj"))
        return std::nullopt;
    const QJsonValue value = top->value(QStringLiteral("models"));
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<BoxModel> models;
    models.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject())
            return std::nullopt;
        models.append(modelFromJson(element.toObject(), int(i)));
    }
    return models;
}

ModelFileReadResult readModelFile(const QString &path, int index, BoxModel &model)
{
    const std::optional<QByteArray> data = readWholeFile(path);
    if (!data)
        return ModelFileReadResult::OpenFailed;
    std::optional<BoxModel> m = parseModelFile(*data, index);
    if (!m)
        return ModelFileReadResult::NotValid;
    model = *m;
    return ModelFileReadResult::Ok;
}

ModelFileReadResult readProjectFile(const QString &path, QList<BoxModel> &models)
{
    const std::optional<QByteArray> data = readWholeFile(path);
    if (!data)
        return ModelFileReadResult::OpenFailed;
    std::optional<QList<BoxModel>> list = parseProjectFile(*data);
    if (!list)
        return ModelFileReadResult::NotValid;
    models = *list;
    return ModelFileReadResult::Ok;
}

FileWriteResult writeModelFile(const QString &path, const BoxModel &m, QString *errorText)
{
    return writeFileContents(path, modelFileText(m), QIODevice::Text, errorText);
}

FileWriteResult writeProjectFile(const QString &path, const QList<BoxModel> &models, QString *errorText)
{
    return writeFileContents(path, projectFileText(models), QIODevice::Text, errorText);
}
