#include "fileformats/modelfile.h"

#include "core/driverdatabase.h"
#include "core/textdirection.h"
#include "fileformats/utf8check.h"
#include "theme/modelcolors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// How a key is stored; the rows below say which member each key holds.
enum class Kind {
    Text,       // string
    Integer,    // int, clamped to low..high
    Number,     // double
    Flag,       // bool
    EncType,    // the enclosure type as its file text
    VentedFlag, // written only: the type has a port (older files read it when encType is absent)
    BaffleFlag, // written only: the type is infinite baffle (likewise)
    Walls,      // portWalls, read by the shared-wall rule
    Colour,     // "#rrggbb", empty for a model without a colour
};

struct ModelKey {
    const char *key = nullptr;
    Kind kind = Kind::Text;
    ModelMember<QString> text;
    ModelMember<int> integer;
    ModelMember<double> number;
    ModelMember<bool> flag;
    ModelMember<QColor> colour;
    int low = INT_MIN;
    int high = INT_MAX;
};

// The key of a stored field of the model's field list.
constexpr ModelKey fieldKey(const BoxModelField &f)
{
    ModelKey k;
    k.key = f.name;
    k.text = f.text;
    k.integer = f.integer;
    k.number = f.number;
    k.flag = f.flag;
    k.colour = f.colour;
    k.low = f.low;
    k.high = f.high;
    if (f.file == ModelFileForm::TypeText)
        k.kind = Kind::EncType;
    else if (f.file == ModelFileForm::Walls)
        k.kind = Kind::Walls;
    else if (f.text)
        k.kind = Kind::Text;
    else if (f.flag)
        k.kind = Kind::Flag;
    else if (f.integer)
        k.kind = Kind::Integer;
    else if (f.number)
        k.kind = Kind::Number;
    else
        k.kind = Kind::Colour;
    return k;
}

constexpr ModelKey legacyKey(const char *key, Kind kind)
{
    ModelKey k;
    k.key = key;
    k.kind = kind;
    return k;
}

constexpr std::size_t storedFieldCount = [] {
    std::size_t n = 0;
    for (const BoxModelField &f : boxModelFields)
        n += f.file != ModelFileForm::NotStored ? 1 : 0;
    return n;
}();

// The keys of a model object: every stored field of the model's field list under its name, in
// the list's order, and after the type the two flags older readers take the type from. The
// read default of each is its member's value in readDefaults().
constexpr std::array<ModelKey, storedFieldCount + 2> modelKeys = [] {
    std::array<ModelKey, storedFieldCount + 2> keys{};
    std::size_t n = 0;
    for (const BoxModelField &f : boxModelFields) {
        if (f.file == ModelFileForm::NotStored)
            continue;
        keys[n++] = fieldKey(f);
        if (f.file == ModelFileForm::TypeText) {
            keys[n++] = legacyKey("isVented", Kind::VentedFlag);
            keys[n++] = legacyKey("isInfiniteBaffle", Kind::BaffleFlag);
        }
    }
    return keys;
}();
static_assert(modelKeys.back().key != nullptr, "the type is a stored field, followed by the two flags");

// A new model, except that a model read from a file keeps the name it was given.
const BoxModel &readDefaults()
{
    static const BoxModel defaults = [] {
        BoxModel m;
        m.autoName = false;
        return m;
    }();
    return defaults;
}

QStringList keyNames()
{
    QStringList names;
    for (const ModelKey &k : modelKeys)
        names << QString::fromLatin1(k.key);
    return names;
}

constexpr std::array<const char *, encTypeCount> encTypeTexts = encTypeFileKeys();

// The file text of an enclosure type; a number outside the five types is written "sealed".
QString encTypeFileText(int type)
{
    return QString::fromLatin1(encTypeTexts[type >= 0 && type < encTypeCount ? type : 0]);
}

// The type of a file text, compared case-sensitively; every other text is sealed.
int encTypeFromFileText(const QString &text)
{
    for (int t = 1; t < encTypeCount; ++t) {
        if (text == QLatin1String(encTypeTexts[t]))
            return t;
    }
    return 0;
}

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
    if (o.contains(QStringLiteral("encType")))
        return encTypeFromFileText(readString(o, "encType"));
    if (readBool(o, "isInfiniteBaffle", false))
        return 2;
    return readBool(o, "isVented", false) ? 1 : 0;
}

// Why a model object cannot be read, or an empty text: a text longer than maxModelTextChars.
// owner names the model ("The model's", "Model 2's").
QString modelObjectFault(const QJsonObject &o, const QString &owner)
{
    for (const ModelKey &k : modelKeys) {
        const QJsonValue v = o.value(key(k.key));
        if (v.isString() && v.toString().size() > maxModelTextChars) {
            const QString what =
                k.text == &BoxModel::name ? QStringLiteral("name") : QStringLiteral("\"%1\" text").arg(key(k.key));
            return QStringLiteral("%1 %2 is longer than %3 characters.")
                .arg(owner, what, QString::number(maxModelTextChars));
        }
    }
    return QString();
}

void setFault(QString *fault, const QString &why)
{
    if (fault)
        *fault = why;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A text from the file inside a message: shortened, and isolated from the words around it.
QString quoted(const QByteArray &bytes)
{
    constexpr int shown = 60;
    QString text = QString::fromUtf8(bytes);
    if (text.size() > shown)
        text = text.left(shown) + QStringLiteral("\u2026");
    return isolatedName(text);
}

// The parser refuses a number it cannot hold ("1e999") and a word JSON does not have ("NaN",
// "Infinity"). When the refused token is such a value, the reason names its key, as a file
// written by another program with a non-finite value would need; else an empty text.
QString nonFiniteFault(const QByteArray &data, qsizetype offset)
{
    if (offset < 0 || offset > data.size())
        return QString();
    const auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isNumberChar = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    qsizetype start = offset;
    qsizetype end = offset;
    bool finite = true;
    if (offset < data.size() && isWordChar(data.at(offset))) {
        // The parser stops at the word's first letter, or after a sign before it.
        while (end < data.size() && isWordChar(data.at(end)))
            ++end;
        if (start > 0 && (data.at(start - 1) == '-' || data.at(start - 1) == '+'))
            --start;
        const QByteArray word = data.mid(offset, end - offset).toLower();
        finite = word != "nan" && word != "infinity" && word != "inf";
    } else {
        // The parser stops after a number it cannot hold.
        while (start > 0 && isNumberChar(data.at(start - 1)))
            --start;
        // An overflow reads as infinite; an underflow (1e-999) as 0, and keeps the parser's text.
        finite = std::isfinite(QLocale::c().toDouble(QString::fromLatin1(data.mid(start, end - start))));
    }
    if (finite)
        return QString();
    const QString token = quoted(data.mid(start, end - start));
    // The key before it: blanks, a colon, blanks, then the quoted key.
    qsizetype k = start;
    while (k > 0 && isBlank(data.at(k - 1)))
        --k;
    if (k > 0 && data.at(k - 1) == ':') {
        --k;
        while (k > 0 && isBlank(data.at(k - 1)))
            --k;
        if (k > 0 && data.at(k - 1) == '"') {
            const qsizetype keyEnd = k - 1;
            qsizetype keyStart = keyEnd;
            while (keyStart > 0 && !(data.at(keyStart - 1) == '"' && (keyStart < 2 || data.at(keyStart - 2) != '\\')))
                --keyStart;
            if (keyStart > 0)
                return QStringLiteral("The value of \"%1\" is not a finite number: %2 (offset %3).")
                    .arg(quoted(data.mid(keyStart, keyEnd - keyStart)), token, QString::number(start));
        }
    }
    return QStringLiteral("A value is not a finite number: %1 (offset %2).").arg(token, QString::number(start));
}

// The file's top-level object, or no value with the reason in fault: not UTF-8 text, the
// JSON parser's error with its offset, a value that is not a finite number, or a document
// that is not an object.
std::optional<QJsonObject> topObject(const QByteArray &data, QString *fault)
{
    Utf8Check utf8;
    if (!utf8.feed(data) || !utf8.finish()) {
        const qsizetype bad = qsizetype(utf8.faultOffset());
        setFault(fault, QStringLiteral("The file is not UTF-8 text (byte 0x%1 at offset %2).")
                            .arg(QString::number(quint8(data.at(bad)), 16).rightJustified(2, QLatin1Char('0')),
                                 QString::number(bad)));
        return std::nullopt;
    }
    if (std::all_of(data.begin(), data.end(), isBlank)) {
        setFault(fault, QStringLiteral("The file is empty."));
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        QString why = error.error == QJsonParseError::IllegalNumber ? nonFiniteFault(data, error.offset) : QString();
        if (why.isEmpty())
            why =
                QStringLiteral("JSON error at offset %1: %2.").arg(QString::number(error.offset), error.errorString());
        setFault(fault, why);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        setFault(fault, QStringLiteral("The top level of the file is not a JSON object."));
        return std::nullopt;
    }
    return doc.object();
}

// The top-level object when its "type" is typeTag; else no value with the reason in fault.
std::optional<QJsonObject> typedObject(const QByteArray &data, const char *typeTag, QString *fault)
{
    std::optional<QJsonObject> top = topObject(data, fault);
    if (top && top->value(QStringLiteral("type")).toString() != QLatin1String(typeTag)) {
        setFault(fault, QStringLiteral("The file's \"type\" is not \"%1\".").arg(QLatin1String(typeTag)));
        return std::nullopt;
    }
    return top;
}

QByteArray indented(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace

const QStringList modelJsonKeys = keyNames();

QJsonObject modelToJson(const BoxModel &m)
{
    QJsonObject o;
    for (const ModelKey &k : modelKeys) {
        const QString name = key(k.key);
        switch (k.kind) {
        case Kind::Text:
            o.insert(name, k.text.of(m));
            break;
        case Kind::Integer:
            o.insert(name, k.integer.of(m));
            break;
        case Kind::Number:
            o.insert(name, k.number.of(m));
            break;
        case Kind::Flag:
            o.insert(name, k.flag.of(m));
            break;
        case Kind::EncType:
            o.insert(name, encTypeFileText(k.integer.of(m)));
            break;
        case Kind::VentedFlag:
            o.insert(name, m.hasPort());
            break;
        case Kind::BaffleFlag:
            o.insert(name, m.isInfiniteBaffle());
            break;
        case Kind::Walls:
            o.insert(name, k.integer.of(m));
            break;
        case Kind::Colour:
            // A model without a colour is written without one, so a reader gives it a palette colour.
            o.insert(name, k.colour.of(m).isValid() ? k.colour.of(m).name() : QString());
            break;
        }
    }
    return o;
}

BoxModel modelFromJson(const QJsonObject &o, int index)
{
    const BoxModel &defaults = readDefaults();
    BoxModel m = defaults;
    for (const ModelKey &k : modelKeys) {
        switch (k.kind) {
        case Kind::Text:
            k.text.of(m) = readString(o, k.key);
            break;
        case Kind::Integer:
            k.integer.of(m) = std::clamp(readInt(o, k.key, k.integer.of(defaults)), k.low, k.high);
            break;
        case Kind::Number:
            k.number.of(m) = readNumber(o, k.key, k.number.of(defaults));
            break;
        case Kind::Flag:
            k.flag.of(m) = readBool(o, k.key, k.flag.of(defaults));
            break;
        case Kind::EncType:
            k.integer.of(m) = readEncType(o);
            break;
        case Kind::VentedFlag:
        case Kind::BaffleFlag:
            break; // read by the enclosure-type rule
        case Kind::Walls:
            if (o.contains(key(k.key)))
                k.integer.of(m) = std::clamp(readInt(o, k.key, 0), k.low, k.high);
            else
                k.integer.of(m) = readBool(o, "portSharedWall", false) ? 1 : 0;
            break;
        case Kind::Colour: {
            const QString text = readString(o, k.key);
            const QColor color = text.isEmpty() ? QColor() : QColor::fromString(text);
            k.colour.of(m) = color.isValid() ? color : modelColor(index);
            break;
        }
        }
    }
    // Files written before kept the isolation marks an automatic name had for its display; a
    // name is isolated only where it is shown.
    if (m.autoName) {
        m.name.remove(QChar(0x2068));
        m.name.remove(QChar(0x2069));
    }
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

QString modelFormText(const BoxModel &m)
{
    return QString::fromUtf8(QJsonDocument(modelToJson(m)).toJson(QJsonDocument::Compact));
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

std::optional<BoxModel> parseModelFile(const QByteArray &data, int index, QString *fault)
{
    const std::optional<QJsonObject> top = typedObject(data, "orbox", fault);
    if (!top)
        return std::nullopt;
    const QJsonValue model = top->value(QStringLiteral("model"));
    if (!model.isObject()) {
        setFault(fault, QStringLiteral("The file's \"model\" is not a JSON object."));
        return std::nullopt;
    }
    const QJsonObject object = model.toObject();
    const QString why = modelObjectFault(object, QStringLiteral("The model's"));
    if (!why.isEmpty()) {
        setFault(fault, why);
        return std::nullopt;
    }
    return modelFromJson(object, index);
}

std::optional<QList<BoxModel>> parseProjectFile(const QByteArray &data, QString *fault)
{
    const std::optional<QJsonObject> top = typedObject(data, "orproj", fault);
    if (!top)
        return std::nullopt;
    const QJsonValue value = top->value(QStringLiteral("models"));
    if (!value.isArray()) {
        setFault(fault, QStringLiteral("The file's \"models\" is not a JSON array."));
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    if (array.size() > maxProjectModels) {
        setFault(fault, QStringLiteral("The project holds %1 models; at most %2 can be loaded.")
                            .arg(QString::number(array.size()), QString::number(maxProjectModels)));
        return std::nullopt;
    }
    QList<BoxModel> models;
    models.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            setFault(fault, QStringLiteral("Model %1 of the project is not a JSON object.").arg(i + 1));
            return std::nullopt;
        }
        const QJsonObject object = element.toObject();
        const QString why = modelObjectFault(object, QStringLiteral("Model %1's").arg(i + 1));
        if (!why.isEmpty()) {
            setFault(fault, why);
            return std::nullopt;
        }
        models.append(modelFromJson(object, int(i)));
    }
    return models;
}

namespace {

ModelFileReadResult readFileBytes(const QString &path, QByteArray *data, QString *detail)
{
    switch (readRegularFile(path, maxModelFileBytes, data, detail)) {
    case FileReadResult::Ok:
        return ModelFileReadResult::Ok;
    case FileReadResult::OpenFailed:
        return ModelFileReadResult::OpenFailed;
    case FileReadResult::NotRegular:
        return ModelFileReadResult::NotRegular;
    case FileReadResult::TooLarge:
        return ModelFileReadResult::TooLarge;
    }
    return ModelFileReadResult::OpenFailed;
}

} // namespace

ModelFileReadResult readModelFile(const QString &path, int index, BoxModel &model, QString *detail)
{
    QByteArray data;
    const ModelFileReadResult read = readFileBytes(path, &data, detail);
    if (read != ModelFileReadResult::Ok)
        return read;
    std::optional<BoxModel> m = parseModelFile(data, index, detail);
    if (!m)
        return ModelFileReadResult::NotValid;
    model = *m;
    return ModelFileReadResult::Ok;
}

ModelFileReadResult readProjectFile(const QString &path, QList<BoxModel> &models, QString *detail)
{
    QByteArray data;
    const ModelFileReadResult read = readFileBytes(path, &data, detail);
    if (read != ModelFileReadResult::Ok)
        return read;
    std::optional<QList<BoxModel>> list = parseProjectFile(data, detail);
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
