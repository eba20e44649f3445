/*
 * Tests reading and writing of model (.orbox) and project (.orproj) files. It covers the JSON keys
 * and the kind of value each key holds, the rules that clamp a read value or fall back to a
 * default, and round trips through memory and real files. It also checks that malformed, oversized
 * or non-regular files are refused with a reason while the caller's models and the file on disk
 * stay unchanged, and that a failed write leaves the old file in place. The file-name helpers are
 * tested last. Most slots pair with a `_data` slot that QtTest runs row by row, and modelKeyKinds
 * derives the expected keys from the field table, so keysAndKinds and independentReader follow
 * that table. Rows that need another user run this same test binary again as that user, then check
 * its PASS line for the row.
 */
#include "fileformats/modelfile.h"

#include "core/driverdatabase.h"
#include "fileformats/csvfixtures.h"
#include "fileformats/modelfixtures.h"
#include "otheruser.h"
#include "theme/modelcolors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <functional>
#include <utility>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The keys of a model object and the JSON kind of each, from the model's field table: every
// stored field under its name, and after the type the two flags older readers take it from.
QList<std::pair<QString, QString>> modelKeyKinds()
{
    // Keys are appended in field-table order, and keysAndKinds compares that order against
    // modelJsonKeys, so the loop must not reorder or skip stored fields.
    QList<std::pair<QString, QString>> keys;
    for (const BoxModelField &f : boxModelFields) {
        // Fields marked NotStored are left out, so they never count towards the expected key
        // total.
        if (f.file == ModelFileForm::NotStored)
            continue;
        // The tests run in order, so a field whose text or colour flag is set is a "string" even
        // if its flag or integer bit is also set. A field with only integer set is an "integer",
        // and one with none of the three is a "number".
        const char *kind = f.file == ModelFileForm::TypeText || f.text || f.colour ? "string"
                           : f.flag                                                ? "bool"
                           : f.integer                                             ? "integer"
                                                                                   : "number";
        keys.append({QLatin1String(f.name), QLatin1String(kind)});
        // The type entry gives three keys: its own text, then the two legacy booleans isVented and
        // isInfiniteBaffle, in that order.
        if (f.file == ModelFileForm::TypeText) {
            keys.append({QStringLiteral("isVented"), QStringLiteral("bool")});
            keys.append({QStringLiteral("isInfiniteBaffle"), QStringLiteral("bool")});
        }
    }
    return keys;
}

// One stored member read back as a number (bools as 0/1), for table-driven checks.
using MemberGetter = std::function<double(const BoxModel &)>;

// An unparsable text or a top-level array gives an empty object here, because
// QJsonDocument::object() returns an empty object for a null or non-object document, and an empty
// object reads as defaults.
QJsonObject parseObject(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Builds depth opening brackets followed by as many closing ones, for example depth 3 gives
// "[[[]]]", which is 2 * depth bytes. With depth 100000 the nesting passes the parser's limit.
QByteArray deepNesting(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so the getter
// and the read-result enum are registered here.
Q_DECLARE_METATYPE(MemberGetter)
Q_DECLARE_METATYPE(ModelFileReadResult)

class TestModelFile : public QObject {
    Q_OBJECT
private slots:
    // Each X_data slot fills a table of rows for slot X, and QtTest runs X once per row under that
    // row's name.
    void keysAndKinds_data();
    void keysAndKinds();
    void encTypeWritten_data();
    void encTypeWritten();
    void readDefaults();
    void readRules_data();
    void readRules();
    void textsRead_data();
    void textsRead();
    void colourRule_data();
    void colourRule();
    void roundTrip_data();
    void roundTrip();
    void fileLayout();
    void independentReader();
    void rejectedFiles_data();
    void rejectedFiles();
    void acceptedFiles();
    void truncatedFiles();
    void largeFiles();
    void limits_data();
    void limits();
    void notRegularFiles_data();
    void notRegularFiles();
    void readResults();
    void writeFailures_data();
    void writeFailures();
    void overwriteReplacesWholeFile();
    void fullDiskKeepsOldFile();
    void sanitize_data();
    void sanitize();
    void baseName();

private:
#ifdef Q_OS_UNIX
    // Unix only: the no-read-permission row in rejectedFiles needs file modes and a second user.
    void runAsOtherUser(QTemporaryDir &dir, bool asProject);
#endif
};

// ---- Writing ---------------------------------------------------------------------------

void TestModelFile::keysAndKinds_data()
{
    // One row per stored key, named after the key so a failing kind shows which key broke.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    for (const auto &[key, kind] : modelKeyKinds())
        QTest::newRow(qPrintable(key)) << key << kind;
}

// Every row repeats the whole-object checks (count and order of keys) before checking its own key,
// so a missing or extra key fails on any row.
void TestModelFile::keysAndKinds()
{
    QFETCH(QString, key);
    QFETCH(QString, kind);
    // The object is written from fullModel(3). It must hold exactly as many keys as modelKeyKinds
    // lists, including the two legacy flags after the type.
    const QJsonObject o = modelToJson(fullModel(3));
    const QList<std::pair<QString, QString>> keys = modelKeyKinds();
    QCOMPARE(o.size(), keys.size());
    QStringList names;
    for (const auto &k : keys)
        names << k.first;
    // modelJsonKeys must equal the derived list name for name and in the same order.
    QCOMPARE(modelJsonKeys, names);
    QVERIFY2(o.contains(key), qPrintable(key));
    const QJsonValue v = o.value(key);
    if (kind == QLatin1String("number")) {
        QVERIFY(v.isDouble());
    } else if (kind == QLatin1String("integer")) {
        QVERIFY(v.isDouble());
        QCOMPARE(v.toDouble(), double(v.toInt()));
    } else if (kind == QLatin1String("bool")) {
        QVERIFY(v.isBool());
    } else {
        QVERIFY(v.isString());
    }
}

void TestModelFile::encTypeWritten_data()
{
    // Maps the stored type number to the written text and the two legacy flags that older readers
    // use.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("vented");
    QTest::addColumn<bool>("ib");
    // Types 1, 3 and 4 all write isVented true. Only type 2 writes isInfiniteBaffle. Numbers
    // outside 0..4 (7 and -1) are written as "sealed" with both flags false.
    QTest::newRow("sealed") << 0 << "sealed" << false << false;
    QTest::newRow("vented") << 1 << "vented" << true << false;
    QTest::newRow("infinite baffle") << 2 << "ib" << false << true;
    QTest::newRow("bandpass 4") << 3 << "bandpass4" << true << false;
    QTest::newRow("bandpass 6") << 4 << "bandpass6" << true << false;
    QTest::newRow("unknown 7") << 7 << "sealed" << false << false;
    QTest::newRow("unknown -1") << -1 << "sealed" << false << false;
}

void TestModelFile::encTypeWritten()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, vented);
    QFETCH(bool, ib);
    // Only encType differs from a new model, so the three compared keys depend on the type alone.
    BoxModel m;
    m.encType = type;
    const QJsonObject o = modelToJson(m);
    QCOMPARE(o.value(QStringLiteral("encType")).toString(), text);
    QCOMPARE(o.value(QStringLiteral("isVented")).toBool(), vented);
    QCOMPARE(o.value(QStringLiteral("isInfiniteBaffle")).toBool(), ib);
}

// ---- Reading ---------------------------------------------------------------------------

void TestModelFile::readDefaults()
{
    // A new model serves as the reference for every member not checked by name below.
    const BoxModel fresh;
    // An empty object and one with only an unknown key and portSharedWall false must read the
    // same. A false shared-wall flag leaves the wall count at 0.
    for (const QJsonObject &o : {QJsonObject(), parseObject("{\"unknown\": 5, \"portSharedWall\": false}")}) {
        // Palette index 4: with no stored colour, the colour is the palette's colour for that
        // index.
        BoxModel m = modelFromJson(o, 4);
        QCOMPARE(m.autoName, false);
        QCOMPARE(m.color, modelColor(4));
        QCOMPARE(m.encType, 0);
        QCOMPARE(m.mainPort.walls, 0);
        QCOMPARE(m.volumeL, 40.0);
        QCOMPARE(m.fb, 35.0);
        QCOMPARE(m.QL, 7.0);
        QCOMPARE(m.fbFront, 60.0);
        QCOMPARE(m.mainPort.width_mm, 75.0);
        QCOMPARE(m.mainPort.height_mm, 50.0);
        QCOMPARE(m.mainPort.count, 1);
        QCOMPARE(m.numDrivers, 1);
        QCOMPARE(m.driverId, -1);
        QVERIFY(m.visible);
        QVERIFY(m.name.isEmpty());
        // Every other member as a new model has it.
        m.autoName = fresh.autoName;
        m.color = fresh.color;
        // autoName and color were checked above and may read differently from a new model, so they
        // are copied over first. storedDifferences then checks only the remaining stored members
        // against a new model.
        QCOMPARE(storedDifferences(m, fresh), QStringList());
    }
}

void TestModelFile::readRules_data()
{
    // Each row holds a JSON text, a getter that reads one member as a double, and the value that
    // member must have after reading.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<MemberGetter>("member");
    QTest::addColumn<double>("expected");

    // Integer and boolean members convert to double, so one expected column covers every kind. For
    // example, a bool true reads as 1.0.
    const auto numPorts = MemberGetter([](const BoxModel &m) { return m.mainPort.count; });
    const auto numPortsFront = MemberGetter([](const BoxModel &m) { return m.frontPort.count; });
    const auto numDrivers = MemberGetter([](const BoxModel &m) { return m.numDrivers; });
    const auto frontWalls = MemberGetter([](const BoxModel &m) { return m.frontPort.walls; });
    const auto walls = MemberGetter([](const BoxModel &m) { return m.mainPort.walls; });
    const auto wiring = MemberGetter([](const BoxModel &m) { return m.wiringMode; });
    const auto shape = MemberGetter([](const BoxModel &m) { return m.mainPort.shape; });
    const auto frontShape = MemberGetter([](const BoxModel &m) { return m.frontPort.shape; });
    const auto flare = MemberGetter([](const BoxModel &m) { return m.mainPort.flare; });
    const auto frontFlare = MemberGetter([](const BoxModel &m) { return m.frontPort.flare; });
    const auto dvc = MemberGetter([](const BoxModel &m) { return m.dvcWiring; });
    const auto driverId = MemberGetter([](const BoxModel &m) { return m.driverId; });
    const auto volume = MemberGetter([](const BoxModel &m) { return m.volumeL; });
    const auto fs = MemberGetter([](const BoxModel &m) { return m.fs; });
    const auto fb = MemberGetter([](const BoxModel &m) { return m.fb; });
    const auto visible = MemberGetter([](const BoxModel &m) { return m.visible; });
    const auto isDVC = MemberGetter([](const BoxModel &m) { return m.isDVC; });
    const auto autoName = MemberGetter([](const BoxModel &m) { return m.autoName; });
    const auto type = MemberGetter([](const BoxModel &m) { return m.encType; });
    const auto nameLength = MemberGetter([](const BoxModel &m) { return m.name.size(); });

    // Counts below 1 become 1, while 6 is kept. Wall counts clamp to 0..3 (7 gives 3, -2 gives 0),
    // wiringMode to 0..2, shapes to 0..1 and flares to 0..2. dvcWiring 5 is kept as is.
    QTest::newRow("numPorts 0 -> 1") << QByteArray("{\"numPorts\": 0}") << numPorts << 1.0;
    QTest::newRow("numPorts -3 -> 1") << QByteArray("{\"numPorts\": -3}") << numPorts << 1.0;
    QTest::newRow("numPorts 6 kept") << QByteArray("{\"numPorts\": 6}") << numPorts << 6.0;
    QTest::newRow("numPortsFront 0 -> 1") << QByteArray("{\"numPortsFront\": 0}") << numPortsFront << 1.0;
    QTest::newRow("numDrivers -1 -> 1") << QByteArray("{\"numDrivers\": -1}") << numDrivers << 1.0;
    QTest::newRow("portFrontWalls 7 -> 3") << QByteArray("{\"portFrontWalls\": 7}") << frontWalls << 3.0;
    QTest::newRow("portFrontWalls -2 -> 0") << QByteArray("{\"portFrontWalls\": -2}") << frontWalls << 0.0;
    QTest::newRow("portWalls 9 -> 3") << QByteArray("{\"portWalls\": 9}") << walls << 3.0;
    QTest::newRow("wiringMode -1 -> 0") << QByteArray("{\"wiringMode\": -1}") << wiring << 0.0;
    QTest::newRow("wiringMode 5 -> 2") << QByteArray("{\"wiringMode\": 5}") << wiring << 2.0;
    QTest::newRow("portShape 3 -> 1") << QByteArray("{\"portShape\": 3}") << shape << 1.0;
    QTest::newRow("portShape -1 -> 0") << QByteArray("{\"portShape\": -1}") << shape << 0.0;
    QTest::newRow("portFrontShape 2 -> 1") << QByteArray("{\"portFrontShape\": 2}") << frontShape << 1.0;
    QTest::newRow("portFlare 3 -> 2") << QByteArray("{\"portFlare\": 3}") << flare << 2.0;
    QTest::newRow("portFrontFlare -1 -> 0") << QByteArray("{\"portFrontFlare\": -1}") << frontFlare << 0.0;
    QTest::newRow("dvcWiring 5 kept") << QByteArray("{\"dvcWiring\": 5}") << dvc << 5.0;
    // Integer members take only whole numbers inside int's range. 2.5, 3e9, 2^31 and 1e300 fall
    // back to the member's default, while INT_MIN, INT_MAX and 7.0 are kept.
    QTest::newRow("driverId 2.5 -> default") << QByteArray("{\"driverId\": 2.5}") << driverId << -1.0;
    QTest::newRow("numPorts 2.5 -> default") << QByteArray("{\"numPorts\": 2.5}") << numPorts << 1.0;
    QTest::newRow("driverId 3e9 -> default") << QByteArray("{\"driverId\": 3000000000}") << driverId << -1.0;
    QTest::newRow("driverId int min") << QByteArray("{\"driverId\": -2147483648}") << driverId << double(INT_MIN);
    QTest::newRow("driverId int max") << QByteArray("{\"driverId\": 2147483647}") << driverId << double(INT_MAX);
    QTest::newRow("driverId 2^31 -> default") << QByteArray("{\"driverId\": 2147483648}") << driverId << -1.0;
    QTest::newRow("driverId 7.0 kept") << QByteArray("{\"driverId\": 7.0}") << driverId << 7.0;
    QTest::newRow("numDrivers huge") << QByteArray("{\"numDrivers\": 1e300}") << numDrivers << 1.0;
    // A value of the wrong JSON kind falls back to the default. A number written as text, null, an
    // array, a bool or an object all leave volumeL at 40 or fb at 35. Finite numbers such as -5,
    // 1e308 and -1e-300 are kept unchanged.
    QTest::newRow("numDrivers string") << QByteArray("{\"numDrivers\": \"4\"}") << numDrivers << 1.0;
    QTest::newRow("volumeL string '40'") << QByteArray("{\"volumeL\": \"55\"}") << volume << 40.0;
    QTest::newRow("volumeL null") << QByteArray("{\"volumeL\": null}") << volume << 40.0;
    QTest::newRow("volumeL array") << QByteArray("{\"volumeL\": [55]}") << volume << 40.0;
    QTest::newRow("volumeL true") << QByteArray("{\"volumeL\": true}") << volume << 40.0;
    QTest::newRow("volumeL negative kept") << QByteArray("{\"volumeL\": -5}") << volume << -5.0;
    QTest::newRow("fs huge kept") << QByteArray("{\"fs\": 1e308}") << fs << 1e308;
    QTest::newRow("fs tiny kept") << QByteArray("{\"fs\": -1e-300}") << fs << -1e-300;
    QTest::newRow("fb object") << QByteArray("{\"fb\": {\"v\": 1}}") << fb << 35.0;
    // Booleans are taken only from JSON true or false. 0, "false" and 1 leave visible at its
    // default true and isDVC at its default 0.
    QTest::newRow("visible false") << QByteArray("{\"visible\": false}") << visible << 0.0;
    QTest::newRow("visible 0 -> default") << QByteArray("{\"visible\": 0}") << visible << 1.0;
    QTest::newRow("visible 'false' -> default") << QByteArray("{\"visible\": \"false\"}") << visible << 1.0;
    QTest::newRow("isDVC 1 -> default") << QByteArray("{\"isDVC\": 1}") << isDVC << 0.0;
    QTest::newRow("autoName true") << QByteArray("{\"autoName\": true}") << autoName << 1.0;
    QTest::newRow("name number -> empty") << QByteArray("{\"name\": 5}") << nameLength << 0.0;
    // encType text is matched exactly and with case. "Vented" reads as sealed (0), and the four
    // listed words give 1 to 4.
    QTest::newRow("encType vented") << QByteArray("{\"encType\": \"vented\"}") << type << 1.0;
    QTest::newRow("encType ib") << QByteArray("{\"encType\": \"ib\"}") << type << 2.0;
    QTest::newRow("encType bandpass4") << QByteArray("{\"encType\": \"bandpass4\"}") << type << 3.0;
    QTest::newRow("encType bandpass6") << QByteArray("{\"encType\": \"bandpass6\"}") << type << 4.0;
    QTest::newRow("encType Vented -> sealed") << QByteArray("{\"encType\": \"Vented\"}") << type << 0.0;
    // Once encType is present in any kind, the legacy flags are not used. A numeric encType with
    // isVented true still reads as sealed, and so does "sealed" with isInfiniteBaffle true.
    QTest::newRow("encType number -> sealed") << QByteArray("{\"encType\": 1, \"isVented\": true}") << type << 0.0;
    QTest::newRow("encType sealed beats legacy")
        << QByteArray("{\"encType\": \"sealed\", \"isInfiniteBaffle\": true}") << type << 0.0;
    // With no encType, isInfiniteBaffle wins over isVented. The legacy flags count only as JSON
    // booleans, so isVented 1 leaves the type sealed.
    QTest::newRow("legacy ib beats vented")
        << QByteArray("{\"isVented\": true, \"isInfiniteBaffle\": true}") << type << 2.0;
    QTest::newRow("legacy vented") << QByteArray("{\"isVented\": true, \"isInfiniteBaffle\": false}") << type << 1.0;
    QTest::newRow("legacy vented as number") << QByteArray("{\"isVented\": 1}") << type << 0.0;
    // portSharedWall true gives one wall only when portWalls is absent. A portWalls of any kind,
    // even a text "2" that reads as the default 0, blocks it.
    QTest::newRow("portSharedWall true -> 1") << QByteArray("{\"portSharedWall\": true}") << walls << 1.0;
    QTest::newRow("portWalls beats portSharedWall")
        << QByteArray("{\"portWalls\": 2, \"portSharedWall\": true}") << walls << 2.0;
    QTest::newRow("portWalls string -> 0 despite shared wall")
        << QByteArray("{\"portWalls\": \"2\", \"portSharedWall\": true}") << walls << 0.0;
}

void TestModelFile::readRules()
{
    QFETCH(QByteArray, json);
    QFETCH(MemberGetter, member);
    QFETCH(double, expected);
    // A JSON typo in a row must fail here rather than pass as a file of defaults.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Palette index 0; only the one member picked by the row is compared.
    QCOMPARE(member(modelFromJson(doc.object(), 0)), expected);
}

void TestModelFile::textsRead_data()
{
    // The name and the driver make and model, as read from each row's object.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    // A file with a name and driverId but no driver texts reads empty make and model; the id gives
    // no texts.
    QTest::newRow("older file names no driver") << QByteArray("{\"name\": \"A\", \"driverId\": 2}") << "A"
                                                << ""
                                                << "";
    // Texts are kept literally, markup included.
    QTest::newRow("driver named") << QByteArray("{\"driverMake\": \"Acme\", \"driverModel\": \"W12 <b>\"}") << ""
                                  << "Acme"
                                  << "W12 <b>";
    // A make of the wrong kind reads empty, but the model text next to it is still read.
    QTest::newRow("make not a text") << QByteArray("{\"driverMake\": 5, \"driverModel\": \"W12\"}") << ""
                                     << ""
                                     << "W12";
    // U+2068 and U+2069 as an older file stored them around a right-to-left make.
    const QByteArray marked = "\"\u2068\u0639\u0631\u0628\u2069 W8 / 40 L / sealed\"";
    // With autoName true the two isolate marks are removed from the stored name. With autoName
    // false the typed name keeps them, character for character.
    QTest::newRow("automatic name without marks") << QByteArray("{\"autoName\": true, \"name\": " + marked + "}")
                                                  << QStringLiteral("\u0639\u0631\u0628 W8 / 40 L / sealed") << ""
                                                  << "";
    QTest::newRow("typed name as typed") << QByteArray("{\"autoName\": false, \"name\": " + marked + "}")
                                         << QStringLiteral("\u2068\u0639\u0631\u0628\u2069 W8 / 40 L / sealed") << ""
                                         << "";
}

void TestModelFile::textsRead()
{
    QFETCH(QByteArray, json);
    const BoxModel m = modelFromJson(parseObject(json), 0);
    QTEST(m.name, "name");
    QTEST(m.driverMake, "make");
    QTEST(m.driverModel, "model");
}

void TestModelFile::colourRule_data()
{
    // Colour text is read as a hex, short-hex or SVG colour name. The expected name is in
    // lower-case #rrggbb form.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected"); // empty: the palette colour of index
    // Upper-case hex is written back lower-case, "#f00" expands to "#ff0000", and "teal" gives
    // "#008080".
    QTest::newRow("hex") << QByteArray("{\"color\": \"#12abef\"}") << 0 << "#12abef";
    QTest::newRow("upper-case hex") << QByteArray("{\"color\": \"#12ABEF\"}") << 0 << "#12abef";
    QTest::newRow("short hex") << QByteArray("{\"color\": \"#f00\"}") << 0 << "#ff0000";
    QTest::newRow("svg name") << QByteArray("{\"color\": \"teal\"}") << 0 << "#008080";
    // Empty, missing, unknown, malformed ("#12") or numeric colours all fall back to the palette
    // colour for the row's index.
    QTest::newRow("empty") << QByteArray("{\"color\": \"\"}") << 2 << "";
    QTest::newRow("missing") << QByteArray("{}") << 5 << "";
    QTest::newRow("no colour name") << QByteArray("{\"color\": \"nonsense\"}") << 3 << "";
    QTest::newRow("broken hex") << QByteArray("{\"color\": \"#12\"}") << 1 << "";
    QTest::newRow("number") << QByteArray("{\"color\": 255}") << 7 << "";
    // An index of 1000 must still give a valid palette colour from modelColor.
    QTest::newRow("index past palette") << QByteArray("{}") << 1000 << "";
}

void TestModelFile::colourRule()
{
    QFETCH(QByteArray, json);
    QFETCH(int, index);
    QFETCH(QString, expected);
    const BoxModel m = modelFromJson(parseObject(json), index);
    // No input leaves a model without a valid colour.
    QVERIFY(m.color.isValid());
    QCOMPARE(m.color.name(), expected.isEmpty() ? modelColor(index).name() : expected);
}

void TestModelFile::roundTrip_data()
{
    // Five types, each with seed t and seed t + 5: ten rows in all.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("seed");
    for (int t = 0; t < 5; ++t) {
        QTest::addRow("type %d", t) << t << t;
        QTest::addRow("type %d, seed %d", t, t + 5) << t << t + 5;
    }
}

void TestModelFile::roundTrip()
{
    QFETCH(int, type);
    QFETCH(int, seed);
    // Through a direct JSON round trip, a model file and a project file, every stored member must
    // come back unchanged.
    BoxModel m = fullModel(seed, type);
    // Members that are not stored come back as a new model has them.
    m.f3 = 33;
    m.spl = 88;
    m.eta0 = 0.004;
    m.portHarmonic2 = 900;
    m.alpha = 1.5;

    // Palette index 9 is used only when no colour is stored. Here the colour round-trips, so
    // storedDifferences must stay empty.
    const BoxModel direct = modelFromJson(modelToJson(m), 9);
    QCOMPARE(storedDifferences(direct, m), QStringList());
    QCOMPARE(direct.f3, 0.0);
    QCOMPARE(direct.spl, 0.0);
    QCOMPARE(direct.eta0, 0.0);
    QCOMPARE(direct.portHarmonic2, 0.0);
    QCOMPARE(direct.alpha, 0.0);

    // Through real files.
    QTemporaryDir dir;
    const QString boxPath = dir.filePath(QStringLiteral("one.orbox"));
    QCOMPARE(writeModelFile(boxPath, m), FileWriteResult::Ok);
    BoxModel read;
    QCOMPARE(readModelFile(boxPath, 0, read), ModelFileReadResult::Ok);
    QCOMPARE(storedDifferences(read, m), QStringList());

    // The model under test sits between two others, and the third uses the next type ((type + 1) %
    // 5, so type 4 pairs with 0). Order and mixed types are both covered.
    const QList<BoxModel> list = {fullModel(seed + 1, type), m, fullModel(seed + 2, (type + 1) % 5)};
    const QString projPath = dir.filePath(QStringLiteral("set.orproj"));
    QCOMPARE(writeProjectFile(projPath, list), FileWriteResult::Ok);
    QList<BoxModel> readList;
    QCOMPARE(readProjectFile(projPath, readList), ModelFileReadResult::Ok);
    // Elements are compared by position, so the reader must keep the file's order.
    QCOMPARE(readList.size(), list.size());
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(storedDifferences(readList.at(i), list.at(i)), QStringList());
}

void TestModelFile::fileLayout()
{
    // Checks the exact text layout: four-space indenting, "BL" as the first key, a whole number
    // such as 40 written without a fraction, and a final line end.
    BoxModel m;
    m.name = QStringLiteral("A");
    m.color = QColor(QStringLiteral("#abcdef"));
    const QByteArray box = modelFileText(m);
    QVERIFY2(box.startsWith("{\n    \"model\": {\n        \"BL\": 0,\n"), box.constData());
    QVERIFY(box.contains("\n        \"volumeL\": 40,\n"));
    QVERIFY(box.contains("\n        \"color\": \"#abcdef\",\n"));
    QVERIFY(box.endsWith("    },\n    \"type\": \"orbox\"\n}\n"));
    // The model file's top level holds exactly two keys, "model" and "type".
    QCOMPARE(QJsonDocument::fromJson(box).object().keys(), (QStringList{"model", "type"}));

    // A project holds "models" as an array, in the given order, and "type" "orproj".
    const QByteArray proj = projectFileText({m, fullModel(1)});
    const QJsonObject top = QJsonDocument::fromJson(proj).object();
    QCOMPARE(top.keys(), (QStringList{"models", "type"}));
    QCOMPARE(top.value(QStringLiteral("type")).toString(), QStringLiteral("orproj"));
    const QJsonArray array = top.value(QStringLiteral("models")).toArray();
    QCOMPARE(array.size(), 2);
    QCOMPARE(array.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("A"));
    QCOMPARE(array.at(1).toObject().value(QStringLiteral("name")).toString(), fullModel(1).name);
    // Array elements are indented eight spaces, and keys inside them twelve.
    QVERIFY(proj.startsWith("{\n    \"models\": [\n        {\n            \"BL\": "));

    // An empty project still writes an empty array, split over two lines.
    QCOMPARE(projectFileText({}), QByteArray("{\n    \"models\": [\n    ],\n    \"type\": \"orproj\"\n}\n"));

    // A model without a colour is written without one.
    QCOMPARE(modelToJson(BoxModel()).value(QStringLiteral("color")).toString(), QString());
}

void TestModelFile::independentReader()
{
    // The file is read back by a separate Python script given by MODEL_FILE_CHECKER, so the format
    // is checked by a reader that shares no code with the C++ one. The test is skipped without
    // python3.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 not found");
    QTemporaryDir dir;
    // One full model of each type, 0 to 4, then a new model. The new model shows what defaults
    // look like in the file.
    const QList<BoxModel> models = {fullModel(0, 0), fullModel(1, 1), fullModel(2, 2),
                                    fullModel(3, 3), fullModel(4, 4), BoxModel()};
    const QString projPath = dir.filePath(QStringLiteral("set.orproj"));
    const QString boxPath = dir.filePath(QStringLiteral("one.orbox"));
    QCOMPARE(writeProjectFile(projPath, models), FileWriteResult::Ok);
    QCOMPARE(writeModelFile(boxPath, models.at(1)), FileWriteResult::Ok);

    // The expected values, written out by hand from fullModel.
    const char *const types[] = {"sealed", "vented", "ib", "bandpass4", "bandpass6"};
    // Builds the expected JSON array text by hand. For i = 2: name suffix " / 2", encType "ib", fs
    // 28.5 + 0.5 = 29, driverId 19, colour 0x1a + 2 = 0x1c, giving "#1c2b3c".
    QString expected = QStringLiteral("[");
    for (int i = 0; i < 5; ++i) {
        expected += QStringLiteral("%1{\"name\": \"\\u03a9mega \\\"12\\\" <b>&</b> / %2\", \"encType\": \"%3\", "
                                   "\"fs\": %4, \"driverId\": %5, \"numDrivers\": 4, \"portWalls\": 3, "
                                   "\"color\": \"#%6\"}")
                        .arg(i ? QStringLiteral(", ") : QString())
                        .arg(i)
                        .arg(QLatin1String(types[i]))
                        .arg(28.5 + i * 0.25)
                        .arg(17 + i)
                        .arg(QStringLiteral("%1").arg(0x1a + i, 2, 16, QLatin1Char('0')) + QStringLiteral("2b3c"));
    }
    // The new model: empty name, sealed, volumeL 40 and an empty colour text.
    expected += QStringLiteral(", {\"name\": \"\", \"encType\": \"sealed\", \"volumeL\": 40, \"color\": \"\"}]");

    // Runs the script with the file path and the expected text. It must finish within 30 seconds
    // and exit normally with code 0; its output becomes the failure message.
    const auto check = [&](const QString &path, const QString &expectedText) {
        QProcess proc;
        proc.start(python, {QStringLiteral(MODEL_FILE_CHECKER), path, expectedText});
        QVERIFY(proc.waitForFinished(30000));
        const QString output = QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError());
        QVERIFY2(proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0, qPrintable(output));
    };
    // The script checks every model for exactly the keys of the field table, each of its kind.
    QJsonObject kinds;
    // Maps each key to its kind so the script can check every model for exactly these keys.
    for (const auto &[key, kind] : modelKeyKinds())
        kinds.insert(key, kind);
    const QString keys = QString::fromUtf8(QJsonDocument(kinds).toJson(QJsonDocument::Compact));
    check(projPath, QStringLiteral("{\"type\": \"orproj\", \"keys\": %1, \"models\": %2}").arg(keys, expected));
    // For the model file only models.at(1) is written: fullModel(1, 1), which is vented with fs
    // 28.5 + 0.25 = 28.75.
    check(boxPath, QStringLiteral("{\"type\": \"orbox\", \"keys\": %1, \"models\": [{\"encType\": \"vented\", "
                                  "\"fs\": 28.75}]}")
                       .arg(keys));
}

// ---- Bad input -------------------------------------------------------------------------

// Bad files, each with the parts its reason must hold; a file read from disk is refused with
// the same reason and left byte for byte as it was. "<unreadable>" is a valid file that the
// reading user may not read: read by another user (see tests/otheruser.h).
void TestModelFile::rejectedFiles_data()
{
    // Each row gives the file bytes, which reader to use, and the texts the refusal reason must
    // contain.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("asProject"); // checked as a project file, else as a model file
    QTest::addColumn<QStringList>("parts");

    const QByteArray model = modelFileText(fullModel(1));
    const QByteArray project = projectFileText({fullModel(1), fullModel(2)});
    const QString jsonError = QStringLiteral("JSON error at offset ");
    const QString notObject = QStringLiteral("The top level of the file is not a JSON object.");
    // The reason names the first bad byte in two lower-case hex digits and its offset.
    const auto notUtf8 = [](const char *byte, qsizetype offset) {
        return QStringList{QStringLiteral("The file is not UTF-8 text (byte 0x%1 at offset %2).")
                               .arg(QLatin1String(byte), QString::number(offset))};
    };
    // A model object holding value at "fs", in a file of either kind; the offset of value.
    const auto withFs = [](bool p, const QByteArray &value) {
        // For example, p false and "1e999" give {"type": "orbox", "model": {"name": "n", "fs":
        // 1e999}}.
        return QByteArray(p ? "{\"type\": \"orproj\", \"models\": [{\"name\": \"n\", \"fs\": "
                            : "{\"type\": \"orbox\", \"model\": {\"name\": \"n\", \"fs\": ") +
               value + (p ? "}]}" : "}}");
    };
    // The offset in the message is the first position of the value's text in the file.
    const auto nonFinite = [](const QByteArray &file, const QByteArray &value) {
        return QStringList{QStringLiteral("The value of \"fs\" is not a finite number: %1 (offset %2).")
                               .arg(QString::fromLatin1(value), QString::number(file.indexOf(value)))};
    };
    // Every row in this loop is added twice, once with the "model:" prefix and once with
    // "project:".
    for (bool p : {false, true}) {
        const char *k = p ? "project" : "model";
        const QString wrongType = p ? QStringLiteral("The file's \"type\" is not \"orproj\".")
                                    : QStringLiteral("The file's \"type\" is not \"orbox\".");
        // Empty and blank-only files give the same reason; whitespace alone counts as empty.
        QTest::addRow("%s: empty", k) << QByteArray() << p << QStringList{"The file is empty."};
        QTest::addRow("%s: blank", k) << QByteArray("  \n ") << p << QStringList{"The file is empty."};
        QTest::addRow("%s: not JSON", k) << QByteArray("type=orbox\nmodel=1\n") << p
                                         << QStringList{jsonError, ": illegal value."};
        // 0x01 is valid ASCII, so the first bad byte is 0xff at offset 1.
        QTest::addRow("%s: binary", k) << QByteArray("\x01\xff\xfe{\x01", 5) << p << notUtf8("ff", 1);
        QTest::addRow("%s: array", k) << QByteArray("[{\"type\": \"orbox\"}]") << p << QStringList{notObject};
        QTest::addRow("%s: number", k) << QByteArray("42") << p
                                       << QStringList{jsonError,
                                                      ": illegal value."}; // a bare value is no JSON document here
        QTest::addRow("%s: string", k) << QByteArray("\"orbox\"") << p
                                       << QStringList{jsonError,
                                                      ": illegal value."}; // a bare value is no JSON document here
        QTest::addRow("%s: null", k) << QByteArray("null") << p
                                     << QStringList{jsonError,
                                                    ": illegal value."}; // a bare value is no JSON document here
        QTest::addRow("%s: empty object", k) << QByteArray("{}") << p << QStringList{wrongType};
        QTest::addRow("%s: deep nesting", k)
            << QByteArray("{\"type\": \"orbox\", \"model\": " + deepNesting(100000) + "}") << p
            << QStringList{jsonError, "too deeply nested document."};
        // The "x" follows the last byte of a valid file, so the parser's offset equals that file's
        // size.
        QTest::addRow("%s: trailing garbage", k)
            << QByteArray((p ? project : model) + "x") << p
            << QStringList{jsonError + QString::number((p ? project : model).size()),
                           "garbage at the end of the document."};
        // A valid file of the other kind is refused only because of its "type".
        QTest::addRow("%s: other file's type", k) << (p ? model : project) << p << QStringList{wrongType};

        // Numbers JSON cannot hold, and words it does not have, name their key.
        for (const char *value : {"1e999", "-1e999", "NaN", "Infinity", "-Infinity"}) {
            // 1e999 overflows to infinity, and NaN and Infinity are not JSON words. Each is
            // reported with its key, "fs", and its offset.
            const QByteArray file = withFs(p, value);
            QTest::addRow("%s: fs %s", k, value) << file << p << nonFinite(file, value);
        }
        // A number too small to hold is the parser's own error.
        QTest::addRow("%s: fs 1e-999", k) << withFs(p, "1e-999") << p << QStringList{jsonError, ": illegal number."};

        // Text in other encodings: the first byte that is not UTF-8.
        QByteArray utf16le("\xff\xfe", 2);
        // Interleaving zero bytes with the ASCII text gives UTF-16 little- and big-endian forms of
        // a valid file.
        QByteArray utf16be;
        for (char c : p ? project : model) {
            utf16le += c;
            utf16le += '\0';
            utf16be += '\0';
            utf16be += c;
        }
        // With the byte order mark, 0xff at offset 0 is the first bad byte. Without it, the
        // big-endian text begins with 0x00, which is also refused.
        QTest::addRow("%s: UTF-16 with byte order mark", k) << utf16le << p << notUtf8("ff", 0);
        QTest::addRow("%s: UTF-16 without byte order mark", k) << utf16be << p << notUtf8("00", 0);
        const QByteArray good = p ? project : model;
        // at is the offset just past `"name": "` (9 bytes), the first byte of the first name's
        // text.
        const qsizetype at = good.indexOf("\"name\": \"") + 9;
        // "Caf" is three ASCII bytes, so the Latin-1 0xe9 is found at at + 3.
        QTest::addRow("%s: Latin-1 name", k) << QByteArray(good).insert(at, "Caf\xe9 ") << p << notUtf8("e9", at + 3);
        // Overlong forms, encoded surrogates, code points past U+10FFFF and a sequence cut off at
        // the end of the file are all refused at their lead byte.
        QTest::addRow("%s: overlong slash", k) << QByteArray(good).insert(at, "\xc0\xaf") << p << notUtf8("c0", at);
        QTest::addRow("%s: surrogate", k) << QByteArray(good).insert(at, "\xed\xa0\x80") << p << notUtf8("ed", at);
        QTest::addRow("%s: beyond U+10FFFF", k)
            << QByteArray(good).insert(at, "\xf4\x90\x80\x80") << p << notUtf8("f4", at);
        QTest::addRow("%s: cut sequence at the end", k)
            << QByteArray(good + "\xe2\x82") << p << notUtf8("e2", good.size());

        // Valid, but not readable by this user: the system's reason.
        QTest::addRow("%s: no read permission", k)
            << QByteArray("<unreadable>") << p << QStringList{QString::fromLocal8Bit(std::strerror(EACCES))};
    }
    // Rows below apply to one file kind only.
    const QString noModel = QStringLiteral("The file's \"model\" is not a JSON object.");
    const QString noModels = QStringLiteral("The file's \"models\" is not a JSON array.");
    const auto element = [](int n) {
        return QStringList{QStringLiteral("Model %1 of the project is not a JSON object.").arg(n)};
    };
    // "type" must be the exact string "orbox": other case or a number fails.
    QTest::newRow("model: type ORBOX") << QByteArray("{\"type\": \"ORBOX\", \"model\": {}}") << false
                                       << QStringList{"\"type\" is not \"orbox\""};
    QTest::newRow("model: type number") << QByteArray("{\"type\": 1, \"model\": {}}") << false
                                        << QStringList{"\"type\" is not \"orbox\""};
    QTest::newRow("model: no model") << QByteArray("{\"type\": \"orbox\"}") << false << QStringList{noModel};
    // In a model file, "models" does not stand in for a missing "model" object.
    QTest::newRow("model: models instead")
        << QByteArray("{\"type\": \"orbox\", \"models\": [{}]}") << false << QStringList{noModel};
    QTest::newRow("model: model number") << QByteArray("{\"type\": \"orbox\", \"model\": 5}") << false
                                         << QStringList{noModel};
    QTest::newRow("model: model array") << QByteArray("{\"type\": \"orbox\", \"model\": [{}]}") << false
                                        << QStringList{noModel};
    QTest::newRow("model: model null") << QByteArray("{\"type\": \"orbox\", \"model\": null}") << false
                                       << QStringList{noModel};
    // A project's "models" must be a JSON array; a missing key, an object, a number or the text
    // "[]" is refused.
    QTest::newRow("project: no models") << QByteArray("{\"type\": \"orproj\"}") << true << QStringList{noModels};
    QTest::newRow("project: models object")
        << QByteArray("{\"type\": \"orproj\", \"models\": {}}") << true << QStringList{noModels};
    QTest::newRow("project: models number")
        << QByteArray("{\"type\": \"orproj\", \"models\": 3}") << true << QStringList{noModels};
    QTest::newRow("project: models string")
        << QByteArray("{\"type\": \"orproj\", \"models\": \"[]\"}") << true << QStringList{noModels};
    // Element positions in the reason count from 1: in [{}, 1] the number is model 2.
    QTest::newRow("project: element number")
        << QByteArray("{\"type\": \"orproj\", \"models\": [{}, 1]}") << true << element(2);
    QTest::newRow("project: element string")
        << QByteArray("{\"type\": \"orproj\", \"models\": [\"m\"]}") << true << element(1);
    QTest::newRow("project: element null")
        << QByteArray("{\"type\": \"orproj\", \"models\": [{}, null]}") << true << element(2);
    QTest::newRow("project: element array")
        << QByteArray("{\"type\": \"orproj\", \"models\": [[{}]]}") << true << element(1);
    // A non-finite value inside the array has no key, so the reason says "A value" and gives the
    // offset of "1e".
    const QByteArray inArray("{\"type\": \"orproj\", \"models\": [{}, 1e999]}");
    QTest::newRow("project: element 1e999")
        << inArray << true
        << QStringList{QStringLiteral("A value is not a finite number: 1e999 (offset %1).").arg(inArray.indexOf("1e"))};
    // A key from the file is isolated, so its direction cannot turn the words after it.
    const QByteArray oddKey("{\"type\": \"orbox\", \"model\": {\"f\xe2\x80\xae\x73\": NaN}}");
    // The key holds a direction override, and the reason must wrap it in isolate marks. The offset
    // is that of NaN.
    QTest::newRow("model: key with a right-to-left override")
        << oddKey << false
        << QStringList{QStringLiteral("The value of \"\u2068f\u202Es\u2069\" is not a finite number: NaN (offset %1).")
                           .arg(oddKey.indexOf("NaN"))};
}

void TestModelFile::rejectedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, asProject);
    QFETCH(QStringList, parts);
    // The data text "<unreadable>" marks the permission row; its file is made by runAsOtherUser,
    // not from data.
    const bool unreadable = data == "<unreadable>";
    // Set only in the child run as another user, to the path of the file the parent prepared.
    const QString childFile = qEnvironmentVariable("ORVANE_UNREADABLE_FILE");
    // The reason must contain every listed part, and the failure message shows the full reason.
    const auto checkParts = [&parts](const QString &fault) {
        for (const QString &part : parts)
            QVERIFY2(fault.contains(part), qPrintable(QStringLiteral("\"%1\" lacks \"%2\"").arg(fault, part)));
    };
    // The in-memory parsers are checked first. They must refuse with no value and give the same
    // reason parts as reading from disk.
    if (!unreadable) {
        QString fault;
        if (asProject)
            QVERIFY(!parseProjectFile(data, &fault).has_value());
        else
            QVERIFY(!parseModelFile(data, 0, &fault).has_value());
        checkParts(fault);
        // Stops once the in-memory check has failed, so the disk checks add no further failures.
        if (QTest::currentTestFailed())
            return;
    }

    // Read from a real file, the caller's models are left as they were, and so is the file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bad"));
    // In the parent run the permission row is handed to another user and ends here. The child,
    // with the variable set, continues below on that path.
    if (unreadable && childFile.isEmpty()) {
#ifdef Q_OS_UNIX
        runAsOtherUser(dir, asProject);
        return;
#else
        QSKIP("needs Unix permissions");
#endif
    }
    if (unreadable)
        path = childFile;
    else
        QVERIFY(writeFile(path, data));
    // The caller's models are filled with distinct full models, so any partial overwrite shows in
    // storedDifferences.
    BoxModel model = fullModel(7);
    QList<BoxModel> models = {fullModel(8), fullModel(9)};
    QString detail;
    // A file that cannot be opened gives OpenFailed. Any other bad file gives NotValid.
    if (asProject)
        QCOMPARE(readProjectFile(path, models, &detail),
                 unreadable ? ModelFileReadResult::OpenFailed : ModelFileReadResult::NotValid);
    else
        QCOMPARE(readModelFile(path, 0, model, &detail),
                 unreadable ? ModelFileReadResult::OpenFailed : ModelFileReadResult::NotValid);
    checkParts(detail);
    // The model, the list size and the second list element must all be exactly as before the read.
    QCOMPARE(storedDifferences(model, fullModel(7)), QStringList());
    QCOMPARE(models.size(), 2);
    QCOMPARE(storedDifferences(models.at(1), fullModel(9)), QStringList());
    // The content check needs read permission, so it is skipped for the unreadable row.
    if (!unreadable)
        QCOMPARE(readFile(path), data);
}

#ifdef Q_OS_UNIX
// The unreadable row: a valid file without read permission in a folder every user may enter,
// read by this test run again as a user whom the permission binds. The file stays as it was.
void TestModelFile::runAsOtherUser(QTemporaryDir &dir, bool asProject)
{
    // whyNot holds a reason when no other user can be used, and the row is then skipped.
    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    // The other user must be able to enter the folder to reach the file; its read permission alone
    // decides the result.
    if (!OtherUserChild::openToAll(dir.path()))
        QSKIP("other users cannot enter the temporary folder");
    const QString path = dir.filePath(QStringLiteral("unreadable"));
    const QByteArray data = asProject ? projectFileText({fullModel(1)}) : modelFileText(fullModel(1));
    QVERIFY(writeFile(path, data));
    // Clears every permission bit, so the file itself cannot be read by the other user.
    QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_UNREADABLE_FILE"), path);
    // Runs only this row in the child, by passing the function name and data tag, with the
    // environment carrying the file's path.
    otherUser.start(child, {QStringLiteral("rejectedFiles:%1").arg(QString::fromLatin1(QTest::currentDataTag()))}, env);
    // The 60-second wait is kept in a variable so that permissions are restored before any check
    // can return.
    const bool finished = child.waitForFinished(60000);
    // Restored before QVERIFY(finished) so an early return still leaves the file readable for the
    // final content check.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(finished);
    const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, out.constData());
    // Exit code 0 alone would also let through a run that skipped or matched no row, so the PASS
    // line for this row is required.
    QVERIFY2(out.contains("PASS   : TestModelFile::rejectedFiles(" + QByteArray(QTest::currentDataTag()) + ")"),
             out.constData());
    // Reading as another user must not have changed the file.
    QCOMPARE(readFile(path), data);
}
#endif

void TestModelFile::acceptedFiles()
{
    // Empty model objects and an empty list are valid: defaults, or no models.
    const std::optional<BoxModel> defaults = parseModelFile("{\"type\": \"orbox\", \"model\": {}}", 3);
    // A model object with no members reads as defaults, with palette colour 3.
    QVERIFY(defaults.has_value());
    QCOMPARE(defaults->volumeL, 40.0);
    QCOMPARE(defaults->color, modelColor(3));
    // Key order in the file does not matter, and an empty models array is a valid, empty project.
    const std::optional<QList<BoxModel>> none = parseProjectFile("{\"models\": [], \"type\": \"orproj\"}");
    QVERIFY(none.has_value());
    QVERIFY(none->isEmpty());

    // Unknown members are ignored; member order does not matter.
    const std::optional<BoxModel> extra = parseModelFile(
        "{\"model\": {\"fs\": 31, \"zz\": [1, {}], \"encType\": \"ib\"}, \"extra\": 1, \"type\": \"orbox\"}", 0);
    // Unknown keys at both levels are ignored, and known keys beside them are still read.
    QVERIFY(extra.has_value());
    QCOMPARE(extra->fs, 31.0);
    QCOMPARE(extra->encType, 2);

    // A model whose every member has the wrong kind reads as defaults.
    QJsonObject wrong;
    // Every known key set to an array, so every member falls back to its default.
    for (const QString &k : modelJsonKeys)
        wrong.insert(k, QJsonArray{1});
    QJsonObject top{{QStringLiteral("type"), QStringLiteral("orproj")},
                    {QStringLiteral("models"), QJsonArray{wrong, QJsonObject()}}};
    const std::optional<QList<BoxModel>> read = parseProjectFile(QJsonDocument(top).toJson());
    QVERIFY(read.has_value());
    QCOMPARE(read->size(), 2);
    // The expected model is a new model with autoName false and palette colour 0, matching how
    // readDefaults reads an empty object.
    BoxModel expected;
    expected.autoName = false;
    expected.color = modelColor(0);
    QCOMPARE(storedDifferences(read->at(0), expected), QStringList());
    // The second element takes palette colour 1: a project's palette index is the element's
    // position.
    QCOMPARE(read->at(1).color, modelColor(1)); // each element's own position

    // Random mutations of a valid file: either rejected or read, never a crash.
    const QByteArray valid = projectFileText({fullModel(1), fullModel(2, 4)});
    // A fixed seed repeats the same 3000 mutations on every run.
    QRandomGenerator rng(20240611);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray mutated = valid;
        // Each round makes 1 to 4 single-byte replacements at random positions.
        const int edits = 1 + int(rng.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const int pos = int(rng.bounded(mutated.size()));
            // Bytes that build or break JSON structure, numbers and the letters of true, false and
            // null.
            const char pool[] = "{}[]\":,0123456789.-eE truefalsn\\";
            // sizeof pool - 1 leaves out the final NUL, so only printable pool characters are
            // placed.
            mutated[pos] = pool[rng.bounded(int(sizeof pool - 1))];
        }
        // A mutated file must either be refused or read; reading must not crash.
        const std::optional<QList<BoxModel>> r = parseProjectFile(mutated);
        if (r) {
            ++accepted;
            for (const BoxModel &m : *r) {
                // Any model that is read keeps the clamped ranges: counts at least 1, shape 0..1,
                // walls 0..3, type 0..4, a valid colour, and finite fs and volumeL.
                QVERIFY(m.mainPort.count >= 1 && m.numDrivers >= 1 && m.frontPort.count >= 1);
                QVERIFY(m.mainPort.shape >= 0 && m.mainPort.shape <= 1);
                QVERIFY(m.mainPort.walls >= 0 && m.mainPort.walls <= 3);
                QVERIFY(m.encType >= 0 && m.encType <= 4);
                QVERIFY(m.color.isValid());
                QVERIFY(std::isfinite(m.fs) && std::isfinite(m.volumeL));
            }
        }
    }
    // If no mutation were ever accepted, the range checks above would never run.
    QVERIFY(accepted > 0); // some mutations land inside values and keep the file valid
}

void TestModelFile::truncatedFiles()
{
    // Every prefix is tried. For the model file, lengths 0 to size - 2 must be refused.
    const QByteArray box = modelFileText(fullModel(2));
    const QByteArray proj = projectFileText({fullModel(1), fullModel(2)});
    // Everything short of the closing brace is rejected; the final line end is optional.
    for (int n = 0; n < box.size() - 1; ++n)
        QVERIFY2(!parseModelFile(box.left(n), 0), qPrintable(QString::number(n)));
    // Dropping only the last byte, the final newline, leaves the closing brace, so the file still
    // reads.
    QVERIFY(parseModelFile(box.left(box.size() - 1), 0));
    // The project file is cut every 7 bytes to keep the run short.
    for (int n = 0; n < proj.size() - 1; n += 7)
        QVERIFY2(!parseProjectFile(proj.left(n)), qPrintable(QString::number(n)));
}

void TestModelFile::largeFiles()
{
    // Large projects up to the model-count limit, and noise just under the byte limit.
    QTemporaryDir dir;

    // As many models as a project may hold, in order, each with its own palette position.
    QList<BoxModel> many;
    // maxProjectModels models, with types cycling 0 to 4.
    for (int i = 0; i < maxProjectModels; ++i)
        many.append(fullModel(i, i % 5));
    // Model 432 has no colour, so reading gives it the palette colour for its own position, 432.
    many[432].color = QColor();
    const QString manyPath = dir.filePath(QStringLiteral("many.orproj"));
    QCOMPARE(writeProjectFile(manyPath, many), FileWriteResult::Ok);
    QList<BoxModel> read;
    // Reading the full project succeeds, and the last model compares equal.
    QCOMPARE(readProjectFile(manyPath, read), ModelFileReadResult::Ok);
    QCOMPARE(read.size(), maxProjectModels);
    QCOMPARE(storedDifferences(read.last(), many.last()), QStringList());
    QCOMPARE(read.at(432).color, modelColor(432));

    // Noise up to the size limit is rejected.
    QByteArray noise(int(maxModelFileBytes) - 64, ' ');
    // Fixed seed: spaces with one random byte every 4096 bytes.
    QRandomGenerator rng(7);
    for (int i = 0; i < noise.size(); i += 4096)
        noise[i] = char(rng.bounded(256));
    // The prefix is 30 bytes, so the file is maxModelFileBytes - 34 bytes, under the size limit.
    // It is refused as NotValid for its content, not as TooLarge.
    noise.prepend("{\"type\": \"orproj\", \"models\": [");
    const QString noisePath = dir.filePath(QStringLiteral("noise.orproj"));
    QVERIFY(writeFile(noisePath, noise));
    QList<BoxModel> kept = {fullModel(1)};
    // The refusal leaves the caller's one-model list as it was.
    QCOMPARE(readProjectFile(noisePath, kept), ModelFileReadResult::NotValid);
    QCOMPARE(kept.size(), 1);
}

// Files at and past the limits on size, texts and model count: past them a file is refused
// with its reason, and the caller's models stay.
void TestModelFile::limits_data()
{
    // Each row gives the file kind, the bytes, the expected result and the exact reason text,
    // which is empty where no reason is given.
    QTest::addColumn<bool>("asProject");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ModelFileReadResult>("result");
    QTest::addColumn<QString>("detail");

    // fullModel(2) with its name replaced, for name-length rows.
    const auto named = [](const QString &name) {
        BoxModel m = fullModel(2);
        m.name = name;
        return m;
    };
    // The limit counts characters, not bytes: a name of maxModelTextChars two-byte characters
    // still reads.
    const QString atCap(maxModelTextChars, QChar(0x3a9)); // Ω: two bytes in the file
    const QString pastCap = atCap + QLatin1Char('x');
    const QString longName = QStringLiteral("The model's name is longer than 1000 characters.");
    QTest::newRow("model: name at the limit")
        << false << modelFileText(named(atCap)) << ModelFileReadResult::Ok << QString();
    QTest::newRow("model: name past the limit")
        << false << modelFileText(named(pastCap)) << ModelFileReadResult::NotValid << longName;
    // The "#" plus maxModelTextChars hex digits is one character past the limit, and the reason
    // names "color".
    QTest::newRow("model: colour text past the limit")
        << false
        << QByteArray("{\"type\": \"orbox\", \"model\": {\"color\": \"#" + QByteArray(maxModelTextChars, 'f') + "\"}}")
        << ModelFileReadResult::NotValid
        << QStringLiteral("The model's \"color\" text is longer than 1000 characters.");
    // 50 << 20 is 52428800 bytes of name. This is TooLarge with no reason text, so the file size
    // is checked before any text length.
    QTest::newRow("model: 50 MB name") << false
                                       << QByteArray("{\"type\": \"orbox\", \"model\": {\"name\": \"" +
                                                     QByteArray(50 << 20, 'n') + "\"}}")
                                       << ModelFileReadResult::TooLarge << QString();
    // The first name is at the limit and the second past it. The reason names model 2, counting
    // from 1.
    QTest::newRow("project: second name past the limit")
        << true << projectFileText({named(atCap), named(pastCap)}) << ModelFileReadResult::NotValid
        << QStringLiteral("Model 2's name is longer than 1000 characters.");

    // One "{}" plus maxProjectModels - 1 copies of ", {}" gives exactly maxProjectModels empty
    // models.
    QByteArray models = "{\"type\": \"orproj\", \"models\": [{}";
    for (int i = 1; i < maxProjectModels; ++i)
        models += ", {}";
    // Exactly at the limit reads, while one more model is refused with the count in the reason.
    QTest::newRow("project: models at the limit") << true << models + "]}" << ModelFileReadResult::Ok << QString();
    QTest::newRow("project: one model past the limit")
        << true << models + ", {}]}" << ModelFileReadResult::NotValid
        << QStringLiteral("The project holds 1001 models; at most 1000 can be loaded.");

    // Blanks before the object count towards the size like any other byte.
    const QByteArray small = modelFileText(fullModel(1));
    // Leading spaces pad the file to exactly maxModelFileBytes bytes, which reads. One more space
    // gives TooLarge.
    QTest::newRow("model: size at the limit") << false << QByteArray(int(maxModelFileBytes) - small.size(), ' ') + small
                                              << ModelFileReadResult::Ok << QString();
    QTest::newRow("model: one byte past the size limit")
        << false << QByteArray(int(maxModelFileBytes) - small.size() + 1, ' ') + small << ModelFileReadResult::TooLarge
        << QString();
}

void TestModelFile::limits()
{
    QFETCH(bool, asProject);
    QFETCH(QByteArray, data);
    QFETCH(ModelFileReadResult, result);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limit"));
    // Each row is read from a real file, and the caller's model and list are preset to detect
    // changes.
    QVERIFY(writeFile(path, data));
    BoxModel model = fullModel(7);
    QList<BoxModel> models = {fullModel(8)};
    QString why;
    if (asProject)
        QCOMPARE(readProjectFile(path, models, &why), result);
    else
        QCOMPARE(readModelFile(path, 0, model, &why), result);
    // The reason must match exactly, and must be empty where the row expects none.
    QCOMPARE(why, detail);
    // On success the project list is replaced by maxProjectModels models. A model read replaces
    // fullModel(7), so it must differ from it.
    if (result == ModelFileReadResult::Ok) {
        if (asProject)
            QCOMPARE(models.size(), maxProjectModels);
        else
            QVERIFY(!storedDifferences(model, fullModel(7)).isEmpty());
    } else {
        QCOMPARE(storedDifferences(model, fullModel(7)), QStringList());
        QCOMPARE(models.size(), 1);
    }
}

// A folder, a pipe or a device is refused at once, before anything is read: a pipe without a
// writer never blocks, /dev/zero is never read.
void TestModelFile::notRegularFiles_data()
{
    // Folder on every platform; pipe, link and device rows only on Unix.
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a pipe") << "link";
    QTest::newRow("/dev/zero") << "zero";
#endif
}

void TestModelFile::notRegularFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.orproj"));
#ifdef Q_OS_UNIX
    // The fifo is made in the temporary folder, both for the pipe row and as the target of the
    // link row.
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    if (kind == QLatin1String("pipe") || kind == QLatin1String("link"))
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    // For the link row, x.orproj is a symbolic link to the fifo, so the type check must follow the
    // link.
    if (kind == QLatin1String("pipe"))
        path = QString::fromLocal8Bit(fifo);
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(QString::fromLocal8Bit(fifo), path));
    else if (kind == QLatin1String("zero"))
        path = QStringLiteral("/dev/zero");
#endif
    // For the folder row, a directory is created at the file's own path.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));

    BoxModel model = fullModel(1);
    QList<BoxModel> models = {fullModel(2)};
    // Both readers refuse with NotRegular and leave the caller's data unchanged. A pipe with no
    // writer would otherwise block the open or read.
    QCOMPARE(readModelFile(path, 0, model), ModelFileReadResult::NotRegular);
    QCOMPARE(readProjectFile(path, models), ModelFileReadResult::NotRegular);
    QCOMPARE(storedDifferences(model, fullModel(1)), QStringList());
    QCOMPARE(models.size(), 1);

    // The low-level reader also refuses without touching the output buffer, which still holds
    // "kept".
    QByteArray bytes("kept");
    QCOMPARE(readRegularFile(path, 1024, &bytes), FileReadResult::NotRegular);
    QCOMPARE(bytes, QByteArray("kept"));
}

void TestModelFile::readResults()
{
    QTemporaryDir dir;
    BoxModel model = fullModel(1);
    QList<BoxModel> models = {fullModel(2)};
    QString reason;
    // A missing file gives OpenFailed, and the reason is the system text for ENOENT.
    QCOMPARE(readModelFile(dir.filePath(QStringLiteral("missing.orbox")), 0, model, &reason),
             ModelFileReadResult::OpenFailed);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(readProjectFile(dir.filePath(QStringLiteral("missing.orproj")), models), ModelFileReadResult::OpenFailed);
    // A folder given as a project path gives NotRegular rather than OpenFailed.
    QCOMPARE(readProjectFile(dir.path(), models), ModelFileReadResult::NotRegular); // a folder
    QCOMPARE(storedDifferences(model, fullModel(1)), QStringList());
    QCOMPARE(models.size(), 1);

    // Windows line ends read as well.
    const QString crlf = dir.filePath(QStringLiteral("crlf.orbox"));
    // The file with every "\n" replaced by "\r\n" must read to the same stored members.
    QVERIFY(writeFile(crlf, modelFileText(fullModel(3)).replace("\n", "\r\n")));
    QCOMPARE(readModelFile(crlf, 0, model), ModelFileReadResult::Ok);
    QCOMPARE(storedDifferences(model, fullModel(3)), QStringList());
}

// Where a file cannot be written, the old one stays, nothing new appears, and the reason is
// the system's. Root writes through a missing write permission, so as root those rows run
// again as another user.
void TestModelFile::writeFailures_data()
{
    // Each target is relative to a folder set up with old.orproj, a sub folder, and a read-only
    // folder ro holding p.orproj.
    QTest::addColumn<QString>("target"); // relative to the folder; set up as the row says
    QTest::addColumn<bool>("needsNonRoot");
    QTest::addColumn<QString>("reason");
    // Turns an errno value into the system's message text, as the writers report it.
    const auto sys = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
    // Missing parent folders give ENOENT, and a regular file used as a folder in the path gives
    // ENOTDIR.
    QTest::newRow("missing folder") << "no/such/dir/a.orproj" << false << sys(ENOENT);
    QTest::newRow("path under a regular file") << "old.orproj/a.orproj" << false << sys(ENOTDIR);
    // Writing onto an existing directory reports this fixed text rather than a system message.
    QTest::newRow("folder given as the file") << "sub" << false << "Filename refers to a directory";
    // Read-only rows depend on permissions that root ignores, so they need a non-root user.
    QTest::newRow("read-only folder") << "ro/p.orproj" << true << sys(EACCES);
    // No exact reason is fixed for the read-only file; the test checks only that one is given and
    // that both writers agree.
    QTest::newRow("read-only file") << "old.orproj" << true << QString();
}

void TestModelFile::writeFailures()
{
    QFETCH(QString, target);
    QFETCH(bool, needsNonRoot);
    QFETCH(QString, reason);
#ifdef Q_OS_UNIX
    // For read-only rows, root hands the row to another user as the data comment describes.
    if (needsNonRoot)
        ORVANE_RUN_AS_OTHER_USER();
#else
    if (needsNonRoot)
        QSKIP("needs Unix permissions");
#endif
    // The old files hold "old" so any overwrite or truncation is visible afterwards.
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.orproj"));
    QVERIFY(writeFile(old, "old"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    const QString ro = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(ro));
    QVERIFY(writeFile(ro + QStringLiteral("/p.orproj"), "old"));
    // Read and enter only, so nothing can be created in ro. old.orproj is made owner-read-only.
    QVERIFY(QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(QFile::setPermissions(old, QFile::ReadOwner));
    // Lists both folders, hidden entries included, so a leftover temporary file is noticed.
    const auto listing = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) +
               QDir(ro).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();

    QString projectReason;
    QString modelReason;
    // Both writers are tried on the same target, and each must fail the same way.
    const FileWriteResult project = writeProjectFile(dir.filePath(target), {fullModel(1)}, &projectReason);
    const FileWriteResult model = writeModelFile(dir.filePath(target), fullModel(2), &modelReason);
    // Restored before any check can return, so the temporary folder can remove p.orproj from ro
    // and the old files can be cleaned up.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);

    QCOMPARE(project, FileWriteResult::OpenFailed);
    QCOMPARE(model, FileWriteResult::OpenFailed);
    // Every failure gives a reason, and the exact text is compared where the row gives one.
    QVERIFY(!projectReason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(projectReason, reason);
    // Both writers report the same reason for the same target.
    QCOMPARE(modelReason, projectReason);
    QCOMPARE(readFile(old), QByteArray("old"));
    QCOMPARE(readFile(ro + QStringLiteral("/p.orproj")), QByteArray("old"));
    // The old contents stay and no new entry appears in either folder.
    QCOMPARE(listing(), before);
}

void TestModelFile::overwriteReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.orbox"));
    // The old file, 100000 bytes, is longer than the new text.
    QVERIFY(writeFile(path, QByteArray(100000, 'x')));
    QCOMPARE(writeModelFile(path, fullModel(2)), FileWriteResult::Ok);
    // After the write the file equals the new text exactly, with no tail of the old content left
    // behind.
    QCOMPARE(readFile(path), modelFileText(fullModel(2)));
}

void TestModelFile::fullDiskKeepsOldFile()
{
#ifdef Q_OS_UNIX
    // A file-size limit makes the write fail half-way, as a full disk would (also for root).
    QTemporaryDir dir;
    // The old project must survive a write that fails part-way.
    const QString path = dir.filePath(QStringLiteral("set.orproj"));
    const QByteArray old = projectFileText({fullModel(1)});
    QVERIFY(writeFile(path, old));
    // 200 full models are expected to exceed the 16 KiB size limit set below.
    QList<BoxModel> many;
    for (int i = 0; i < 200; ++i)
        many.append(fullModel(i));

    // The current limits are saved so they can be restored after the two writes.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, to 16 * 1024 = 16384 bytes.
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    // A project over the limit, then a new model file whose 40000-character name also exceeds it.
    const FileWriteResult project = writeProjectFile(path, many, &reason);
    BoxModel huge = fullModel(1);
    huge.name = QString(40000, QLatin1Char('h'));
    const FileWriteResult model = writeModelFile(dir.filePath(QStringLiteral("new.orbox")), huge);
    // The limit and signal handler are restored before any check can return, so later tests write
    // normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // A write that fails part-way gives WriteFailed, not OpenFailed.
    QCOMPARE(project, FileWriteResult::WriteFailed);
    // The reason is the system's own text for the failed write.
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(model, FileWriteResult::WriteFailed);
    QCOMPARE(readFile(path), old);
    // Only the old file remains: no partial new.orbox and no leftover temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"set.orproj"}); // no temporary or new file
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// ---- Names -----------------------------------------------------------------------------

void TestModelFile::sanitize_data()
{
    // Each row gives input text and the expected file-name-safe result.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Blanks and a slash between words become one underscore: "Acme 10W / 40L / Vented" gives
    // "Acme_10W_40L_Vented".
    QTest::newRow("automatic name") << "Acme 10W / 40L / Vented"
                                    << "Acme_10W_40L_Vented";
    QTest::newRow("two blanks") << "  "
                                << "enclosure";
    QTest::newRow("empty") << ""
                           << "enclosure";
    // Symbols are dropped and the blanks around them merge into one underscore: "Foo & Bar" gives
    // "Foo_Bar". Leading and trailing underscores are trimmed.
    QTest::newRow("ampersand") << "Foo & Bar"
                               << "Foo_Bar";
    QTest::newRow("outer underscores") << "__a__"
                                       << "a";
    QTest::newRow("kept characters") << "a-b+c.d_e"
                                     << "a-b+c.d_e";
    // A slash with no blanks around it is dropped, not turned into an underscore.
    QTest::newRow("slash without blanks") << "a/b"
                                          << "ab";
    // Dots are kept but slashes dropped, so "../../etc/passwd" gives "....etcpasswd", which
    // contains no path separator.
    QTest::newRow("path escape") << "../../etc/passwd"
                                 << "....etcpasswd";
    // Non-ASCII letters are dropped: "Ωmega Ü 12" leaves "mega", and the blanks around the dropped
    // Ü merge into one underscore.
    QTest::newRow("non-ASCII") << "Ωmega Ü 12"
                               << "mega_12";
    QTest::newRow("only symbols") << "<>|*?"
                                  << "enclosure";
    // Tabs and newlines are dropped without becoming underscores. A result with nothing left, such
    // as "<>|*?", "" or blanks only, becomes "enclosure".
    QTest::newRow("tabs and newlines") << "a\tb\nc"
                                       << "abc";
    QTest::newRow("blank slash runs") << "a /  / b"
                                      << "a_b";
}

void TestModelFile::sanitize()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // sanitizeFileName is the only call; the rows above are its whole specification here.
    QCOMPARE(sanitizeFileName(text), expected);
}

void TestModelFile::baseName()
{
    QTemporaryDir dir;
    // A driver database in the temporary folder, holding only the makes stored below.
    DriverDatabase db(dir.filePath(QStringLiteral("drivers.db")));
    QVERIFY(db.open());
    // Saves a driver with the given make and returns r.id as set by save. The check below requires
    // each id to be at least 0.
    const auto store = [&db](const QString &make) {
        DriverRecord r;
        r.make = make;
        r.model = QStringLiteral("M");
        r.fs = 30;
        r.Re = 6;
        r.Qts = 0.4;
        db.save(r);
        return r.id;
    };
    // Two makes differ only in case, one is blank, and one holds symbols.
    const int beta = store(QStringLiteral("Beta-Audio"));
    const int alpha = store(QStringLiteral("alpha"));
    const int betaUpper = store(QStringLiteral("BETA-AUDIO"));
    const int blank = store(QStringLiteral(""));
    const int odd = store(QStringLiteral("Zed & Co / X"));
    QVERIFY(beta >= 0 && alpha >= 0 && betaUpper >= 0 && blank >= 0 && odd >= 0);

    // A new model bound to a driver id; every other member keeps its default.
    const auto bound = [](int id) {
        BoxModel m;
        m.driverId = id;
        return m;
    };
    // The prefix counts models, here 3x. Makes are matched without case, keeping "Beta-Audio" over
    // "BETA-AUDIO", sorted with alpha first, made file-name safe and joined by "-".
    QCOMPARE(defaultBaseName({bound(beta), bound(alpha), bound(betaUpper)}, &db),
             QStringLiteral("3x_alpha-Beta_Audio"));
    // Every model counts; a driver met twice, one without a make and a missing id add nothing.
    QCOMPARE(defaultBaseName({bound(alpha), bound(-1), bound(alpha), bound(blank), bound(9999)}, &db),
             QStringLiteral("5x_alpha"));
    // "Zed & Co / X" becomes "Zed_Co_X", and still sorts after "alpha".
    QCOMPARE(defaultBaseName({bound(odd), bound(alpha)}, &db), QStringLiteral("2x_alpha-Zed_Co_X"));
    // With no make found for any model, the name falls back to "enclosure", as it does for an
    // empty list.
    QCOMPARE(defaultBaseName({bound(-1), BoxModel()}, &db), QStringLiteral("enclosure"));
    QCOMPARE(defaultBaseName({}, &db), QStringLiteral("enclosure"));
    // A null database, or a database that has been closed, also gives "enclosure".
    QCOMPARE(defaultBaseName({bound(alpha)}, nullptr), QStringLiteral("enclosure"));
    db.close();
    QCOMPARE(defaultBaseName({bound(alpha)}, &db), QStringLiteral("enclosure"));
}

// QTEST_MAIN supplies main, which takes the function:tag arguments used when a row is run again as
// another user.
QTEST_MAIN(TestModelFile)
#include "test_modelfile.moc"
