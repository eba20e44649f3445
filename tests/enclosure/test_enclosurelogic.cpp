/*
 * Checks the enclosure logic with Qt Test data-driven pairs: each `_data` slot fills named columns
 * row by row, and the slot of the same name reads one row at a time with QFETCH and compares it
 * with the free function under test. The areas covered are the texts shown for drivers, models and
 * results; binding a model to a database driver; and the parameter table that ties each ParamBox
 * to a BoxModel member for loading, editing, mirroring and clearing. It also covers the plot feed,
 * adding, duplicating, removing and reordering models, and the port read-outs. The helpers ofType,
 * boundTestDriver and exampleModel build the shared fixtures. firstFreeColorFillsGaps switches the
 * Theme singleton to light mode and back to dark, and leaves it in dark mode for the slots that
 * run after it.
 */
#include "enclosure/enclosurelogic.h"
#include "fileformats/modelfixtures.h"
#include "testsupport.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"

#include <QMap>
#include <QtTest>

#include <limits>

#include <cmath>

// Expected texts are written out by hand from the formats; numbers come from the closed forms
// evaluated in a small python3 script (sealed box: alpha = Vas/Vb, fc = fs·√(1+alpha),
// qtc = Qts·√(1+alpha), half-power f3, eta0 = 4π²·fs³·Vas/(Qes·c³), spl = 112.02 + 10·log10 eta0).

Q_DECLARE_METATYPE(BoxModel)
Q_DECLARE_METATYPE(ParamBox)

namespace {

// En dash that the formatters show for a missing, zero, negative or non-finite value; many
// expected rows compare against it.
const QString dash = QStringLiteral("\u2013");

// Builds a default BoxModel with only encType set. The rows below use 0 sealed, 1 vented, 2 IB, 3
// BP4 and 4 BP6, so every other member keeps its default, such as the 40 L volume seen in the
// automatic names.
BoxModel ofType(int encType)
{
    // Default-constructed, so the defaults that later rows rely on (volume 40 L, front volume 40
    // L, driverId -1) come from BoxModel itself.
    BoxModel m;
    m.encType = encType;
    return m;
}

} // namespace

// Slots run in declaration order. The groups are texts, driver binding, result texts, the
// parameter table, then plotting and model-list handling. QtTest runs a slot once per row of its
// `_data` companion.
class TestEnclosureLogic : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot. Test mode makes QStandardPaths return test locations, so
    // nothing the logic stores lands in the user's real directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void fixedOrDash_data();
    void fixedOrDash();
    void driverItemTextKeepsNamesAsTyped();
    void driverNamePart_data();
    void driverNamePart();
    void autoModelName_data();
    void autoModelName();
    void modelItemText_data();
    void modelItemText();
    void hiddenSwatchColor();
    void firstFreeColorFillsGaps();

    void driverToModelConvertsUnits();
    void hugeDriverReachesThePlots();
    void boundDriver_data();
    void boundDriver();
    void boundDriverTakesWhatTheFileLacks();
    void driverDifferences_data();
    void driverDifferences();
    void manualEntriesText_data();
    void manualEntriesText();
    void voiceCoilText_data();
    void voiceCoilText();

    void resultTextsOfComputedModels_data();
    void resultTextsOfComputedModels();
    void resultTextsByType_data();
    void resultTextsByType();
    void addedMassHint_data();
    void addedMassHint();

    void tableCoversEveryBoxOnce();
    void editWritesOneMember_data();
    void editWritesOneMember();
    void loadByType_data();
    void loadByType();
    void tuningMirrorsByType_data();
    void tuningMirrorsByType();
    void loadBringsValuesIntoRange_data();
    void loadBringsValuesIntoRange();
    void loadFollowsThePortShapes();
    void loadThenEditKeepsTheModel_data();
    void loadThenEditKeepsTheModel();
    void clearedValues_data();
    void clearedValues();

    void plotFeed_data();
    void plotFeed();
    void whatFiguresNeed_data();
    void whatFiguresNeed();
    void modelManagement_data();
    void modelManagement();
    void removingTheOnlyModelLeavesNone();
    void portReadouts_data();
    void portReadouts();
    void reorder_data();
    void reorder();
};

// A positive finite value is formatted with the given number of decimals and no group separator.
// For example, 12345.6 with one decimal stays "12345.6", and 41.6 with zero decimals becomes "42".
// Zero, negative, NaN and infinite values all give the dash.
void TestEnclosureLogic::fixedOrDash_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << 51.9615 << 2 << "51.96";
    // Three decimals of 0.6925 must come out as 0.693, not 0.692.
    QTest::newRow("rounds half up") << 0.6925 << 3 << "0.693";
    QTest::newRow("no group separator") << 12345.6 << 1 << "12345.6";
    QTest::newRow("zero decimals") << 41.6 << 0 << "42";
    QTest::newRow("zero") << 0.0 << 2 << dash;
    QTest::newRow("negative") << -3.0 << 2 << dash;
    QTest::newRow("nan") << std::nan("") << 2 << dash;
    QTest::newRow("infinite") << HUGE_VAL << 2 << dash;
}

// The leading `::` calls the free function rather than this slot of the same name; the same
// applies in the other slots that share a name with what they check.
void TestEnclosureLogic::fixedOrDash()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(::fixedOrDash(value, decimals), text);
}

// The make and model are joined by one space, then two spaces and a read-out with fs to one
// decimal and Qts to three: 29.96 becomes 30.0 and 0.4004 becomes 0.400. The `%1`, `%2` and tags
// in the names must come out literally, so the text is neither passed through arg substitution nor
// escaped.
void TestEnclosureLogic::driverItemTextKeepsNamesAsTyped()
{
    DriverRecord d;
    d.make = QStringLiteral("Ac%1me");
    d.model = QStringLiteral("<b>W12</b> %2");
    d.fs = 29.96;
    d.Qts = 0.4004;
    QCOMPARE(driverItemText(d), QStringLiteral("Ac%1me <b>W12</b> %2  (f\u209B=30.0, Qts=0.400)"));
    // A direction control stays inside its name.
    d.make = QStringLiteral("Ac\u202Eme");
    d.model = QStringLiteral("W12");
    // Only the make holds the override, so only the make is wrapped between U+2068 and U+2069; the
    // plain model "W12" and the read-out stay outside the isolate.
    QCOMPARE(driverItemText(d), QStringLiteral("\u2068Ac\u202Eme\u2069 W12  (f\u209B=30.0, Qts=0.400)"));
}

// The name part is the text before the two-space bracketed read-out. A bracket that opens the text
// without the two spaces before it stays in the name. An empty or all-blank name part falls back
// to "Driver".
void TestEnclosureLogic::driverNamePart_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("part");
    QTest::newRow("selector item") << QStringLiteral("Acme W12  (f\u209B=30.0, Qts=0.400)") << "Acme W12";
    QTest::newRow("bracket first") << "(Acme) W12"
                                   << "(Acme) W12";
    QTest::newRow("empty") << ""
                           << "Driver";
    QTest::newRow("blank before bracket") << "   (fs=30)"
                                          << "Driver";
    // Percent signs survive, so the name is not run through QString::arg.
    QTest::newRow("percent kept") << "100%1 Co X  (f)"
                                  << "100%1 Co X";
}

void TestEnclosureLogic::driverNamePart()
{
    QFETCH(QString, item);
    QFETCH(QString, part);
    QCOMPARE(::driverNamePart(item), part);
}

// The automatic name is "<driver name part> / <volume rounded to whole litres> L / <type>". For
// example, 62.6 L rounds to 63. IB shows "IB" where the volume goes. The bandpass types show
// rear+front volumes, so BP4's defaults give "40+40". A NaN volume gives the dash.
void TestEnclosureLogic::autoModelName_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    const QString item = QStringLiteral("Acme W12  (f\u209B=30.0, Qts=0.400)");
    QTest::newRow("sealed bound") << ofType(0) << item << "Acme W12 / 40 L / sealed";
    BoxModel vented = ofType(1);
    vented.volumeL = 62.6;
    QTest::newRow("vented rounds") << vented << item << "Acme W12 / 63 L / vented";
    // An empty item text has no name part, so "Driver" stands in for the driver.
    QTest::newRow("ib manual") << ofType(2) << ""
                               << "Driver / IB / IB";
    BoxModel bp6 = ofType(4);
    bp6.volumeL = 30;
    bp6.volumeFront_L = 20;
    // BP6 with rear 30 L and front 20 L reads "30+20"; the rear volume comes first.
    QTest::newRow("bp6") << bp6 << ""
                         << "Driver / 30+20 L / BP6";
    QTest::newRow("bp4") << ofType(3) << ""
                         << "Driver / 40+40 L / BP4";
    QTest::newRow("percent in make") << ofType(0) << "%1 %2  (x)"
                                     << "%1 %2 / 40 L / sealed";
    BoxModel bad = ofType(0);
    bad.volumeL = std::nan("");
    // The dash takes the place of the number, and the " L" unit stays.
    QTest::newRow("nan volume") << bad << "" << QStringLiteral("Driver / \u2013 L / sealed");
}

void TestEnclosureLogic::autoModelName()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, item);
    QFETCH(QString, name);
    QCOMPARE(::autoModelName(model, item), name);
}

// The item text is the name, two spaces, then a bracketed read-out chosen by type. Bandpass types
// show the passband in whole hertz (41.5 gives 42, 118.4 gives 118), or three dashes when no
// results exist. Vented shows fb and F3 to one decimal (41.26 gives 41.3). Sealed and IB show Fc
// to one decimal and Qtc to three (0.6928 gives 0.693).
void TestEnclosureLogic::modelItemText_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QString>("text");
    BoxModel bp4 = ofType(3);
    bp4.name = QStringLiteral("Box");
    QTest::newRow("bp4 without results") << bp4 << QStringLiteral("Box  [BP4 \u2013\u2013\u2013 Hz]");
    BoxModel bp6 = ofType(4);
    bp6.name = QStringLiteral("Box");
    bp6.bpLow = 41.5;
    bp6.bpHigh = 118.4;
    QTest::newRow("bp6") << bp6 << QStringLiteral("Box  [BP6 42\u2013118 Hz]");
    BoxModel vented = ofType(1);
    vented.name = QStringLiteral("V");
    vented.fb = 35;
    vented.f3 = 41.26;
    QTest::newRow("vented") << vented << "V  [fb=35.0, F3=41.3]";
    BoxModel sealed = ofType(0);
    sealed.name = QStringLiteral("S");
    sealed.fc = 51.96;
    sealed.qtc = 0.6928;
    QTest::newRow("sealed") << sealed << "S  [Fc=52.0, Qtc=0.693]";
    BoxModel ib = ofType(2);
    ib.name = QStringLiteral("I");
    QTest::newRow("ib without results") << ib << QStringLiteral("I  [Fc=\u2013, Qtc=\u2013]");
    BoxModel percent = ofType(0);
    percent.name = QStringLiteral("%1 <i>x</i>");
    // An infinite fc and the default zero qtc both give the dash, so the read-out is "Fc=–,
    // Qtc=–".
    percent.fc = HUGE_VAL;
    QTest::newRow("name as typed, infinite fc") << percent << QStringLiteral("%1 <i>x</i>  [Fc=\u2013, Qtc=\u2013]");
    // A right-to-left override in a name stays inside it (first strong isolate ... pop
    // directional isolate); the read-out after it is as written.
    BoxModel turned = ofType(0);
    turned.name = QStringLiteral("Kick \u202EBox");
    QTest::newRow("right-to-left override in the name")
        << turned << QStringLiteral("\u2068Kick \u202EBox\u2069  [Fc=\u2013, Qtc=\u2013]");
    BoxModel hebrew = ofType(1);
    // A name in a right-to-left script is also wrapped between U+2068 and U+2069, even without any
    // override character.
    hebrew.name = QStringLiteral("\u05ea\u05d9\u05d1\u05d4");
    hebrew.fb = 35;
    QTest::newRow("Hebrew name") << hebrew
                                 << QStringLiteral("\u2068\u05ea\u05d9\u05d1\u05d4\u2069  [fb=35.0, F3=\u2013]");
    // A 300-character make: its middle gives way (30 characters, "…", the last 29), so the
    // driver's model, the volume, the type and the figures stay.
    BoxModel longMake = ofType(0);
    longMake.driverMake = QString(300, QLatin1Char('M'));
    longMake.driverModel = QStringLiteral("z7");
    // The name is made the same way the program makes it from a selector item, so the middle
    // truncation of the 300-character make reaches the item text.
    longMake.name = ::autoModelName(longMake, longMake.driverMake + QStringLiteral(" z7"));
    longMake.fc = 82.5;
    longMake.qtc = 0.7071;
    // The 29 characters kept from the end are 10 'M's plus the 19 characters of " z7 / 40 L /
    // sealed". With the 30 leading 'M's and the ellipsis, the name is 60 characters long.
    QTest::newRow("300-character make") << longMake
                                        << QString(30, QLatin1Char('M')) + QChar(0x2026) +
                                               QString(10, QLatin1Char('M')) +
                                               QStringLiteral(" z7 / 40 L / sealed  [Fc=82.5, Qtc=0.707]");
}

void TestEnclosureLogic::modelItemText()
{
    QFETCH(BoxModel, model);
    QFETCH(QString, text);
    QCOMPARE(::modelItemText(model), text);
}

// The input alpha of 80 must not carry over: the swatch comes back fully opaque. Each channel may
// be off by 1, because of rounding between the HSL and RGB conversions.
void TestEnclosureLogic::hiddenSwatchColor()
{
    // #ff0000: hue 0, saturation 255, lightness 127 → saturation 63, lightness 93, which
    // python's colorsys.hls_to_rgb(0, 93/255, 63/255) gives as (116, 70, 70).
    const QColor c = ::hiddenSwatchColor(QColor(255, 0, 0, 80));
    QVERIFY(std::abs(c.red() - 116) <= 1);
    QVERIFY(std::abs(c.green() - 70) <= 1);
    QVERIFY(std::abs(c.blue() - 70) <= 1);
    QCOMPARE(c.alpha(), 255);
}

// firstFreeColor returns the lowest palette index that no model's colour matches. With an empty
// list that is entry 0, and filling the list one model at a time walks through entries 0 to count
// − 1 in order.
void TestEnclosureLogic::firstFreeColorFillsGaps()
{
    QList<BoxModel> models;
    QCOMPARE(firstFreeColor(models), modelColor(0));
    for (int i = 0; i < modelColorCount(); ++i) {
        BoxModel m;
        m.color = firstFreeColor(models);
        QCOMPARE(m.color, modelColor(i));
        models.append(m);
    }
    // All in use: the palette repeats.
    QCOMPARE(firstFreeColor(models), modelColor(models.size()));
    QCOMPARE(firstFreeColor(models), modelColor(0));
    // Removing the model holding entry 1 frees that entry, and it is picked before any repeat.
    models.removeAt(1);
    QCOMPARE(firstFreeColor(models), modelColor(1));

    // A model made in light mode holds its entry in dark mode too.
    Theme::instance()->setMode(Theme::Light);
    BoxModel light;
    // Picked in light mode, so the QColor stored is the light variant of entry 0.
    light.color = firstFreeColor({});
    Theme::instance()->setMode(Theme::Dark);
    // After the switch, the stored colour no longer equals entry 0's dark colour, yet the next
    // line still treats entry 0 as taken. The match is therefore by palette entry, not by exact
    // colour.
    QVERIFY(light.color != modelColor(0));
    QCOMPARE(firstFreeColor({light}), modelColor(1));
}

// applyDriverToModel converts the database's SI units to the model's units: Vas 0.05 m³ becomes 50
// L, mms 0.025 kg becomes 25 g, and Sd 0.0220 m² becomes 220 cm². The other values, including the
// dual-voice-coil flag and wiring, are copied unchanged.
void TestEnclosureLogic::driverToModelConvertsUnits()
{
    DriverRecord d;
    d.fs = 30;
    d.Vas = 0.05;
    d.Qts = 0.4;
    d.Qes = 0.45;
    d.Qms = 3.6;
    d.Re = 5.6;
    d.mms = 0.025;
    d.BL = 9.5;
    d.Sd = 0.0220;
    d.Xmax = 6.5;
    d.Xlim = 12;
    d.is_dvc = true;
    d.dvc_wiring = 1;
    BoxModel m = ofType(1);
    m.volumeL = 55;
    m.numDrivers = 2;
    m.addedMass_g = 3;
    m.name = QStringLiteral("kept");
    applyDriverToModel(m, d);
    // These three are compared with a relative tolerance of 1e-12, because the unit scaling is not
    // exact in binary floating point.
    QCOMPARE_REL(m.Vas_L, 50.0, 1e-12);
    QCOMPARE_REL(m.mms_g, 25.0, 1e-12);
    QCOMPARE_REL(m.Sd_cm2, 220.0, 1e-12);
    QCOMPARE(m.fs, 30.0);
    QCOMPARE(m.Qts, 0.4);
    QCOMPARE(m.Qes, 0.45);
    QCOMPARE(m.Qms, 3.6);
    QCOMPARE(m.Re, 5.6);
    QCOMPARE(m.BL, 9.5);
    QCOMPARE(m.xmax_mm, 6.5);
    QCOMPARE(m.xlim_mm, 12.0);
    QVERIFY(m.isDVC);
    QCOMPARE(m.dvcWiring, 1);
    // The enclosure and the page's own members stay.
    QCOMPARE(m.encType, 1);
    QCOMPARE(m.volumeL, 55.0);
    QCOMPARE(m.numDrivers, 2);
    QCOMPARE(m.addedMass_g, 3.0);
    QCOMPARE(m.name, QStringLiteral("kept"));
    // Applying a driver leaves driverId at its default of -1: copying values alone does not bind
    // the model to a database entry.
    QCOMPARE(m.driverId, -1);
}

// A driver whose nine T/S values are 1e308, as a file may hold them: its model holds finite
// values (1e308 m³ is beyond a double in litres: the largest double stands for it), so the
// plots are given it and say that they cannot draw it, and the selector's text stays short.
void TestEnclosureLogic::hugeDriverReachesThePlots()
{
    DriverRecord d;
    d.make = QStringLiteral("Acme");
    d.model = QStringLiteral("Huge");
    for (double DriverRecord::*member :
         {&DriverRecord::fs, &DriverRecord::Qms, &DriverRecord::Qes, &DriverRecord::Qts, &DriverRecord::Re,
          &DriverRecord::mms, &DriverRecord::BL, &DriverRecord::Sd, &DriverRecord::Vas})
        d.*member = 1e308;
    BoxModel m = ofType(0);
    m.volumeL = 40;
    applyDriverToModel(m, d);
    // 1e308 m³ times 1000 would overflow to infinity in litres, so Vas, mms and Sd are clamped to
    // the largest double. fs needs no scaling and keeps 1e308.
    const double largest = std::numeric_limits<double>::max();
    QCOMPARE(m.Vas_L, largest);
    QCOMPARE(m.mms_g, largest);
    QCOMPARE(m.Sd_cm2, largest);
    QCOMPARE(m.fs, 1e308);
    // Finite extreme values still count as drawable at c = 344 m/s.
    QVERIFY(modelDrawable(m, 344));
    // A single visible model that is also current is fed through unchanged, so it keeps highlight
    // 0.
    const PlotFeed feed = ::plotFeed({m}, 0);
    QCOMPARE(feed.models.size(), 1);
    QCOMPARE(feed.highlight, 0);
    // Values this large switch the read-out from fixed notation to three-digit exponent notation,
    // which keeps the selector text short.
    QCOMPARE(driverItemText(d), QStringLiteral("Acme Huge  (f\u209B=1.00e+308, Qts=1.00e+308)"));
}

namespace {

// The driver of the binding tests: id 5, Acme W12, fs 30 Hz, Qts 0.4, Vas 50 L, Xmax 6.5 mm.
DriverRecord boundTestDriver()
{
    DriverRecord d;
    d.id = 5;
    d.make = QStringLiteral("Acme");
    d.model = QStringLiteral("W12");
    d.fs = 30;
    d.Vas = 0.05;
    d.Qts = 0.4;
    d.Qes = 0.45;
    d.Qms = 3.6;
    d.Re = 5.6;
    d.mms = 0.025;
    d.BL = 9.5;
    d.Sd = 0.0220;
    d.Xmax = 6.5;
    d.Xlim = 12;
    return d;
}

} // namespace

// A model counts as bound when its driverId equals the driver's id and the driver can be modelled.
// It must also match on names or on values. An older file without names is matched on values
// alone. Values are compared as the boxes show them: fs to 2 decimals, Qts to 3 and Sd to 1. A
// driver that differs in both names and values is another driver.
void TestEnclosureLogic::boundDriver_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<DriverRecord>("driver");
    QTest::addColumn<bool>("bound");
    const DriverRecord d = boundTestDriver();
    BoxModel made = ofType(1);
    made.driverId = 5;
    // driverId is set by hand, because applyDriverToModel does not set it.
    applyDriverToModel(made, d);
    QTest::newRow("the driver it was made with") << made << d << true;

    BoxModel older = made;
    older.driverMake.clear();
    older.driverModel.clear();
    QTest::newRow("older file, the driver's values") << older << d << true;
    BoxModel olderOther = older;
    olderOther.fs = 26;
    // With the names missing, only the values can match, and an fs of 26 against 30 fails.
    QTest::newRow("older file, other values") << olderOther << d << false;

    // A driver corrected in its names or measured again is still the one; one that differs in
    // both is another.
    DriverRecord otherMake = d;
    otherMake.make = QStringLiteral("Acme Audio");
    QTest::newRow("make corrected, same values") << made << otherMake << true;
    DriverRecord otherModel = d;
    otherModel.model = QStringLiteral("W12 Mk2");
    QTest::newRow("model corrected, same values") << made << otherModel << true;
    DriverRecord remeasured = d;
    remeasured.Qes = 0.5;
    QTest::newRow("same names, another Qes") << made << remeasured << true;
    DriverRecord otherSd = d;
    otherSd.Sd = 0.0221; // 221 cm², the box shows one decimal
    QTest::newRow("same names, Sd 1 cm² more") << made << otherSd << true;
    DriverRecord otherXmax = d;
    otherXmax.Xmax = 12;
    // Xmax is not part of the binding check, since a different Xmax with the same names and values
    // stays bound.
    QTest::newRow("same names and values, another Xmax") << made << otherXmax << true;
    DriverRecord another = otherMake;
    another.make = QStringLiteral("Bulk");
    another.fs = 26;
    QTest::newRow("another make and other values") << made << another << false;
    DriverRecord anotherModel = remeasured;
    anotherModel.model = QStringLiteral("M2");
    QTest::newRow("another model and another Qes") << made << anotherModel << false;

    // As the boxes show them: fs with 2 decimals, Qts with 3, Sd with 1.
    BoxModel shown = made;
    // 30.004 shows as 30.00, 0.4004 as 0.400 and 220.04 as 220.0, so all three match the driver's
    // 30, 0.4 and 220.
    shown.fs = 30.004;
    shown.Qts = 0.4004;
    shown.Sd_cm2 = 220.04;
    QTest::newRow("values as the boxes show them") << shown << d << true;
    BoxModel hundredth = older;
    hundredth.fs = 30.01;
    // 30.01 shows as 30.01, not 30.00. Without names to fall back on, this one hundredth is enough
    // to unbind.
    QTest::newRow("older file, fs a hundredth apart") << hundredth << d << false;
    DriverRecord beyond = d;
    beyond.fs = 2500; // the fs box ends at 2000 Hz
    BoxModel clamped = made;
    // The model holds the clamped 2000 Hz. Compared after the driver's 2500 Hz is clamped the same
    // way, the two match.
    clamped.fs = 2000;
    QTest::newRow("beyond the box's range, as shown") << clamped << beyond << true;

    DriverRecord otherId = d;
    otherId.id = 6;
    QTest::newRow("another id") << made << otherId << false;
    // A default DriverRecord stands for "nothing stored at this id"; its id does not match 5.
    QTest::newRow("no driver at the id") << made << DriverRecord() << false;
    BoxModel manual = made;
    manual.driverId = -1;
    QTest::newRow("manual entry") << manual << d << false;
    DriverRecord noVas = d;
    noVas.Vas = 0;
    BoxModel madeNoVas = made;
    madeNoVas.Vas_L = 0;
    // Vas 0 makes the driver unusable for modelling, which unbinds it even though everything else
    // matches.
    QTest::newRow("driver that cannot be modelled") << madeNoVas << noVas << false;
}

void TestEnclosureLogic::boundDriver()
{
    QFETCH(BoxModel, model);
    QFETCH(DriverRecord, driver);
    QFETCH(bool, bound);
    QCOMPARE(isBoundDriver(model, driver), bound);
}

// A model read from a file and kept bound: its own values, names and limits stay; an older
// file's missing names and a file's missing limits come from the driver.
void TestEnclosureLogic::boundDriverTakesWhatTheFileLacks()
{
    // The driver now differs from the one the model was made with in make, Xmax and Xlim. The
    // model itself is built from the unchanged boundTestDriver.
    DriverRecord d = boundTestDriver();
    d.make = QStringLiteral("Acme Audio");
    d.Xmax = 9;
    d.Xlim = 14;
    BoxModel m;
    m.driverId = 5;
    applyDriverToModel(m, boundTestDriver());
    BoxModel named = m;
    // A model that has its names and limits keeps all of them: the make stays "Acme", and Xmax and
    // Xlim stay 6.5 and 12.
    takeBoundDriver(named, d);
    QCOMPARE(named.driverMake, QStringLiteral("Acme"));
    QCOMPARE(named.xmax_mm, 6.5);
    QCOMPARE(named.xlim_mm, 12.0);

    BoxModel older = m;
    older.driverMake.clear();
    older.driverModel.clear();
    older.xmax_mm = 0;
    older.xlim_mm = 0;
    // With the names empty and the limits zero, all four are taken from the driver. fs stays the
    // model's own 30, since T/S values are never copied here.
    takeBoundDriver(older, d);
    QCOMPARE(older.driverMake, QStringLiteral("Acme Audio"));
    QCOMPARE(older.driverModel, QStringLiteral("W12"));
    QCOMPARE(older.xmax_mm, 9.0);
    QCOMPARE(older.xlim_mm, 14.0);
    QCOMPARE(older.fs, 30.0);
}

// driverDifferences returns the labels of the fields where the stored driver and the model differ
// at display precision, listed in the order of the boxes. Names are compared only when the model
// holds them. A driver's Xlim of 0 against the model's 12 counts as a difference.
void TestEnclosureLogic::driverDifferences_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<DriverRecord>("driver");
    QTest::addColumn<QStringList>("differences");
    const DriverRecord d = boundTestDriver();
    BoxModel made;
    made.driverId = 5;
    applyDriverToModel(made, d);
    QTest::newRow("the driver it was made with") << made << d << QStringList();
    BoxModel shown = made;
    shown.fs = 30.004;
    shown.xmax_mm = 6.504;
    // 30.004 and 6.504 round to the driver's 30.00 and 6.50 at display precision, so no difference
    // is reported.
    QTest::newRow("as the boxes show them") << shown << d << QStringList();

    DriverRecord xmax = d;
    xmax.Xmax = 12;
    QTest::newRow("Xmax 6.5 mm made 12 mm") << made << xmax << QStringList{"Xmax"};
    DriverRecord corrected = d;
    corrected.make = QStringLiteral("Acme Audio");
    corrected.Xlim = 0;
    QTest::newRow("make corrected, Xlim removed") << made << corrected << QStringList{"make", "Xlim"};
    DriverRecord remeasured = d;
    remeasured.fs = 31;
    remeasured.Qes = 0.5;
    remeasured.Sd = 0.0221;
    remeasured.model = QStringLiteral("W12 Mk2");
    QTest::newRow("measured again, in box order")
        << made << remeasured << QStringList{"model", "f\u209B", "Qes", "S\u1D48"};
    DriverRecord dvc = d;
    dvc.is_dvc = true;
    QTest::newRow("now two voice coils") << made << dvc << QStringList{"voice coil"};
    BoxModel older = made;
    older.driverMake.clear();
    older.driverModel.clear();
    // The older model has no make to compare, so the corrected make drops out and only Xlim
    // remains.
    QTest::newRow("older file: names not compared") << older << corrected << QStringList{"Xlim"};
}

// The message is empty exactly when the list is empty. Otherwise the labels are joined with ", "
// inside a fixed sentence.
void TestEnclosureLogic::driverDifferences()
{
    QFETCH(BoxModel, model);
    QFETCH(DriverRecord, driver);
    QFETCH(QStringList, differences);
    QCOMPARE(::driverDifferences(model, driver), differences);
    QCOMPARE(driverDifferencesText(differences).isEmpty(), differences.isEmpty());
    if (!differences.isEmpty())
        QCOMPARE(driverDifferencesText(differences),
                 QStringLiteral("The stored driver's values differ from this model's (%1): Reset takes the "
                                "driver's values.")
                     .arg(differences.join(QStringLiteral(", "))));
}

// Names are single-quoted. One name gets the singular sentence. Two or more are joined with commas
// and a final "and". Beyond four, only the first four are named and the rest are counted: six
// names give "'A', 'B', 'C', 'D' and 2 more".
void TestEnclosureLogic::manualEntriesText_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{"zeta z7 / 40 L / sealed"}
                         << "'zeta z7 / 40 L / sealed' is now a manual entry: its driver is not in the database as "
                            "it was.";
    QTest::newRow("two") << QStringList{"A", "B"}
                         << "'A' and 'B' are now manual entries: their drivers are not in the database as they were.";
    QTest::newRow("three") << QStringList{"A", "B", "C"}
                           << "'A', 'B' and 'C' are now manual entries: their drivers are not in the database as "
                              "they were.";
    QTest::newRow("six: four named") << QStringList{"A", "B", "C", "D", "E", "F"}
                                     << "'A', 'B', 'C', 'D' and 2 more are now manual entries: their drivers are not "
                                        "in the database as they were.";
    // Even inside the quotes, a right-to-left name is wrapped between U+2068 and U+2069.
    QTest::newRow("Arabic name isolated")
        << QStringList{"\u0632\u064A\u062A\u0627"}
        << "'\u2068\u0632\u064A\u062A\u0627\u2069' is now a manual entry: its driver is not in the database as "
           "it was.";
}

void TestEnclosureLogic::manualEntriesText()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QCOMPARE(::manualEntriesText(names), text);
}

// A single voice coil shows "SVC" whatever the wiring. For a dual coil, wiring 0 reads Series,
// while 1 and also 7 read Parallel.
void TestEnclosureLogic::voiceCoilText_data()
{
    QTest::addColumn<bool>("dvc");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<QString>("text");
    QTest::newRow("svc") << false << 1 << "Voice coil: SVC";
    QTest::newRow("dvc series") << true << 0 << QStringLiteral("Voice coil: DVC \u2013 Series");
    QTest::newRow("dvc parallel") << true << 1 << QStringLiteral("Voice coil: DVC \u2013 Parallel");
    QTest::newRow("dvc other") << true << 7 << QStringLiteral("Voice coil: DVC \u2013 Parallel");
}

void TestEnclosureLogic::voiceCoilText()
{
    QFETCH(bool, dvc);
    QFETCH(int, wiring);
    QFETCH(QString, text);
    BoxModel m;
    m.isDVC = dvc;
    m.dvcWiring = wiring;
    QCOMPARE(::voiceCoilText(m), text);
}

// With Vas 50 L in 25 L: alpha = 2, fc = 30·√3 = 51.96 and qtc = 0.4·√3 = 0.693. Two drivers
// double the total Vas to 100 L: alpha = 4, fc = 30·√5 = 67.08, qtc = 0.4·√5 = 0.894. eta0 doubles
// from 0.291 % to 0.582 %, which raises the SPL by 10·log10 2 ≈ 3.01 dB, from 86.66 to 89.67.
void TestEnclosureLogic::resultTextsOfComputedModels_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QStringList>("texts");
    // python: alpha 2.0, fc 51.9615, qtc 0.69282, f3 53.0551, eta0 0.29094 %, spl 86.658;
    // two drivers: alpha 4, fc 67.082, qtc 0.89443, f3 55.8436, eta0 0.58188 %, spl 89.668.
    QTest::newRow("one driver") << 1 << QStringList{"2.000", "51.96", "0.693", "53.06", "0.291", "86.66"};
    QTest::newRow("two drivers") << 2 << QStringList{"4.000", "67.08", "0.894", "55.84", "0.582", "89.67"};
}

void TestEnclosureLogic::resultTextsOfComputedModels()
{
    QFETCH(int, drivers);
    QFETCH(QStringList, texts);
    BoxModel m;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Vas_L = 50;
    m.volumeL = 25;
    m.numDrivers = drivers;
    // computeModelResults fills the figures for c = 344 m/s, and resultTexts formats them. eta0 is
    // shown as a percentage to three decimals.
    const ResultTexts t = resultTexts(computeModelResults(m, 344.0));
    QCOMPARE(QStringList({t.alpha, t.fc, t.qtc, t.f3, t.eta0, t.spl}), texts);
}

// The figures are preset so that the texts show which slot each type fills. Vented hides qtc, and
// IB hides alpha. The bandpass types reuse the slots: qtc shows the ripple ("1.23 dB"), f3 the
// passband to one decimal ("41.3 – 118.4"), and spl the peak. eta0 0.0045678 is shown as the
// percentage "0.457".
void TestEnclosureLogic::resultTextsByType_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<QStringList>("texts");
    auto withResults = [](int type) {
        BoxModel m = ofType(type);
        m.alpha = 1.23456;
        m.fc = 40.456;
        m.qtc = 0.7071;
        m.f3 = 44.444;
        m.eta0 = 0.0045678;
        m.spl = 88.123;
        m.bpLow = 41.25;
        m.bpHigh = 118.44;
        m.bpRipple = 1.234;
        m.bpPeak = 95.555;
        return m;
    };
    QTest::newRow("sealed") << withResults(0) << QStringList{"1.235", "40.46", "0.707", "44.44", "0.457", "88.12"};
    QTest::newRow("vented") << withResults(1) << QStringList{"1.235", "40.46", dash, "44.44", "0.457", "88.12"};
    QTest::newRow("ib") << withResults(2) << QStringList{dash, "40.46", "0.707", "44.44", "0.457", "88.12"};
    QTest::newRow("bp4") << withResults(3)
                         << QStringList{dash, "40.46", "1.23 dB", QStringLiteral("41.3 \u2013 118.4"), dash, "95.56"};
    // BP6 with bpHigh 0, ripple 0 and a NaN peak: one missing edge blanks the whole passband,
    // while fc still shows.
    BoxModel edge = withResults(4);
    edge.bpHigh = 0;
    edge.bpRipple = 0;
    edge.bpPeak = std::nan("");
    QTest::newRow("bp6 one edge") << edge << QStringList{dash, "40.46", dash, dash, dash, dash};
    // A fresh model has zero or NaN results, so every slot shows the dash.
    QTest::newRow("new model") << ofType(0) << QStringList{dash, dash, dash, dash, dash, dash};
}

void TestEnclosureLogic::resultTextsByType()
{
    QFETCH(BoxModel, model);
    QFETCH(QStringList, texts);
    const ResultTexts t = resultTexts(model);
    QCOMPARE(QStringList({t.alpha, t.fc, t.qtc, t.f3, t.eta0, t.spl}), texts);
}

// Added mass lowers fs by √(mms/(mms+added)) and adds to mms. For example, 20 g plus 10 g gives
// 30.00 g and 40/√1.5 = 32.66 Hz. A zero mass, zero mms, zero fs or NaN mass gives an empty hint.
void TestEnclosureLogic::addedMassHint_data()
{
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("mms");
    QTest::addColumn<double>("fs");
    QTest::addColumn<QString>("text");
    // 40 / √1.5 = 32.6599
    QTest::newRow("shown") << 10.0 << 20.0 << 40.0
                           << QStringLiteral("\u2192 f\u209B \u2248 32.66 Hz, m\u2098\u209B \u2248 30.00 g");
    QTest::newRow("no mass") << 0.0 << 20.0 << 40.0 << "";
    QTest::newRow("no mms") << 10.0 << 0.0 << 40.0 << "";
    QTest::newRow("no fs") << 10.0 << 20.0 << 0.0 << "";
    QTest::newRow("nan mass") << std::nan("") << 20.0 << 40.0 << "";
}

void TestEnclosureLogic::addedMassHint()
{
    QFETCH(double, mass);
    QFETCH(double, mms);
    QFETCH(double, fs);
    QFETCH(QString, text);
    BoxModel m;
    m.addedMass_g = mass;
    m.mms_g = mms;
    m.fs = fs;
    QCOMPARE(addedMassHintText(m), text);
}

// Every ParamBox appears exactly once, and seen.size() must reach ParamBox::Count. Each row has
// exactly one of a real or a whole member accessor. paramRow must return a reference into this
// same table, which the address comparison checks.
void TestEnclosureLogic::tableCoversEveryBoxOnce()
{
    QList<ParamBox> seen;
    for (const ParamRow &row : paramTable()) {
        QVERIFY(!seen.contains(row.box));
        seen.append(row.box);
        QVERIFY(bool(row.real) != bool(row.whole));
        QCOMPARE(&paramRow(row.box), &row);
    }
    QCOMPARE(seen.size(), int(ParamBox::Count));
    // The driver values and the box volume come first, in the order of the loader.
    const QList<ParamBox> first{ParamBox::Fs,  ParamBox::Vas, ParamBox::Qts, ParamBox::Qes, ParamBox::BoxVolume,
                                ParamBox::Qms, ParamBox::Re,  ParamBox::Mms, ParamBox::Bl,  ParamBox::Sd};
    QCOMPARE(seen.mid(0, first.size()), first);
    for (const ParamRow &row : paramTable())
        QCOMPARE(row.guardOnly, first.contains(row.box));
    // The port shapes are copied before the widths that depend on them.
    QVERIFY(seen.indexOf(ParamBox::PortShape) < seen.indexOf(ParamBox::PortDiameter));
    QVERIFY(seen.indexOf(ParamBox::FrontPortShape) < seen.indexOf(ParamBox::FrontPortDiameter));
}

// An edit writes the one member its box shows for the type and port shapes, as the box the
// model reads it from shows the value, and nothing else; a box the model does not read for the
// type writes nothing.
void TestEnclosureLogic::editWritesOneMember_data()
{
    using B = ParamBox;
    // The type and the shape decide which member a box reaches, so both are columns. A shape of 0
    // is round and 1 is rectangular.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("shape"); // of both ports
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("field"); // empty: nothing changes
    QTest::addColumn<double>("written");
    QTest::newRow("fs") << 0 << 0 << B::Fs << 31.5 << "fs" << 31.5;
    QTest::newRow("sd") << 0 << 0 << B::Sd << 150.0 << "Sd_cm2" << 150.0;
    QTest::newRow("box volume") << 1 << 0 << B::BoxVolume << 50.0 << "volumeL" << 50.0;
    QTest::newRow("added mass") << 0 << 0 << B::AddedMass << 2.5 << "addedMass_g" << 2.5;
    QTest::newRow("drivers") << 0 << 0 << B::NumDrivers << 3.0 << "numDrivers" << 3.0;
    QTest::newRow("wiring") << 0 << 0 << B::Wiring << 2.0 << "wiringMode" << 2.0;
    QTest::newRow("sealed PORT fb") << 0 << 0 << B::PortFb << 42.0 << "fb" << 42.0;
    QTest::newRow("vented PORT fb") << 1 << 0 << B::PortFb << 42.0 << "fb" << 42.0;
    QTest::newRow("vented CHAMBERS fb") << 1 << 0 << B::VentFb << 44.0 << "fb" << 44.0;
    QTest::newRow("vented CHAMBERS QL") << 1 << 0 << B::VentQl << 5.5 << "QL" << 5.5;
    QTest::newRow("bp4 PORT fb is the front's") << 3 << 0 << B::PortFb << 70.0 << "fbFront" << 70.0;
    // A QL box takes no value below 1: 0.7 is written as 1.0.
    QTest::newRow("bp4 PORT QL below one") << 3 << 0 << B::PortQl << 0.7 << "QLFront" << 1.0;
    // BP4 has no rear port box of its own, so editing it writes nothing and the call returns
    // false.
    QTest::newRow("bp4 rear fb reaches nothing") << 3 << 0 << B::RearFb << 50.0 << "" << 0.0;
    QTest::newRow("bp4 vent fb reaches nothing") << 3 << 0 << B::VentFb << 50.0 << "" << 0.0;
    QTest::newRow("bp6 PORT fb is the rear's") << 4 << 0 << B::PortFb << 40.0 << "fb" << 40.0;
    QTest::newRow("bp6 PORT QL below one") << 4 << 0 << B::PortQl << 0.7 << "QL" << 1.0;
    QTest::newRow("bp6 rear QL") << 4 << 0 << B::RearQl << 7.25 << "QL" << 7.25;
    QTest::newRow("bp6 second-port QL below one") << 4 << 0 << B::FrontPortQl << 0.7 << "QLFront" << 1.0;
    QTest::newRow("bp6 second-port fb") << 4 << 0 << B::FrontPortFb << 80.0 << "fbFront" << 80.0;
    QTest::newRow("round diameter") << 1 << 0 << B::PortDiameter << 90.0 << "portWidth_mm" << 90.0;
    // A rectangular port reads its width box, not its diameter box, so a diameter edit writes
    // nothing.
    QTest::newRow("rectangular: no diameter") << 1 << 1 << B::PortDiameter << 90.0 << "" << 0.0;
    QTest::newRow("rectangular width") << 1 << 1 << B::PortWidth << 140.0 << "portWidth_mm" << 140.0;
    QTest::newRow("round: no width") << 1 << 0 << B::PortWidth << 140.0 << "" << 0.0;
    QTest::newRow("port walls") << 1 << 1 << B::PortWalls << 2.0 << "portWalls" << 2.0;
    QTest::newRow("second port only for bp6") << 1 << 0 << B::FrontPortDiameter << 90.0 << "" << 0.0;
    QTest::newRow("bp6 second port diameter") << 4 << 0 << B::FrontPortDiameter << 90.0 << "portFrontWidth_mm" << 90.0;
    QTest::newRow("bp6 second port shape") << 4 << 0 << B::FrontPortShape << 1.0 << "portFrontShape" << 1.0;
    QTest::newRow("vented: no second port shape") << 1 << 0 << B::FrontPortShape << 1.0 << "" << 0.0;
    QTest::newRow("bp6 second port depth")
        << 4 << 0 << B::FrontPortInsertDepth << 12.0 << "portFrontInsertDepth_mm" << 12.0;
}

// Starting fb 32.0917 and volume 61.2345 are not at display precision. Any box that quietly wrote
// a rounded value back would show up in storedDifferences as a second field. The loop then finds
// the named field in boxModelFields and reads it through whichever accessor the field has.
void TestEnclosureLogic::editWritesOneMember()
{
    QFETCH(int, type);
    QFETCH(int, shape);
    QFETCH(ParamBox, box);
    QFETCH(double, value);
    QFETCH(QString, field);
    QFETCH(double, written);
    BoxModel m = ofType(type);
    m.name = QStringLiteral("n");
    m.fb = 32.0917;
    m.volumeL = 61.2345;
    m.mainPort.shape = shape;
    m.frontPort.shape = shape;
    BoxModel edited = m;
    // writeEditedParam returns true exactly when some member was written.
    QCOMPARE(writeEditedParam(edited, box, value), !field.isEmpty());
    QCOMPARE(storedDifferences(m, edited), field.isEmpty() ? QStringList() : QStringList{field});
    for (const BoxModelField &f : boxModelFields) {
        if (QLatin1String(f.name) != field)
            continue;
        QCOMPARE(f.number ? f.number.of(edited) : double(f.integer.of(edited)), written);
    }
}

// The PORT tab's fb and QL show the rear tuning (fb, QL) for every type except BP4, which shows
// the front tuning (fbFront, QLFront). The chamber boxes always show their own chamber: vent and
// rear show fb and QL, front shows fbFront and QLFront.
void TestEnclosureLogic::loadByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("portFb");
    QTest::addColumn<double>("portQl");
    QTest::newRow("sealed") << 0 << 33.0 << 5.5;
    QTest::newRow("vented") << 1 << 33.0 << 5.5;
    QTest::newRow("bp4 shows its front") << 3 << 66.0 << 8.5;
    QTest::newRow("bp6") << 4 << 33.0 << 5.5;
}

void TestEnclosureLogic::loadByType()
{
    QFETCH(int, type);
    QFETCH(double, portFb);
    QFETCH(double, portQl);
    BoxModel m = ofType(type);
    m.fb = 33;
    m.QL = 5.5;
    m.fbFront = 66;
    m.QLFront = 8.5;
    QMap<ParamBox, double> loaded;
    // forEachLoadedParam calls back once per box it loads, with the value to show. QMap::value
    // returns 0 for a box that was never loaded.
    forEachLoadedParam(m, [&](const ParamRow &row, double v) { loaded.insert(row.box, v); });
    QCOMPARE(loaded.value(ParamBox::PortFb), portFb);
    QCOMPARE(loaded.value(ParamBox::PortQl), portQl);
    QCOMPARE(loaded.value(ParamBox::VentFb), 33.0);
    QCOMPARE(loaded.value(ParamBox::VentQl), 5.5);
    QCOMPARE(loaded.value(ParamBox::RearFb), 33.0);
    QCOMPARE(loaded.value(ParamBox::RearQl), 5.5);
    QCOMPARE(loaded.value(ParamBox::FrontFb), 66.0);
    QCOMPARE(loaded.value(ParamBox::FrontPortFb), 66.0);
    QCOMPARE(loaded.value(ParamBox::FrontPortQl), 8.5);
}

// The boxes that show one chamber's tuning or loss keep in step; which they are follows the type
// (the PORT tab's pair shows the front chamber of a 4th-order bandpass).
void TestEnclosureLogic::tuningMirrorsByType_data()
{
    using B = ParamBox;
    // tuningMirrors lists the other boxes that must take the same value when one tuning box is
    // edited. Which boxes are mirrored depends on the type.
    QTest::addColumn<int>("type");
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<QList<ParamBox>>("mirrors");
    QTest::newRow("vented PORT fb") << 1 << B::PortFb << QList<B>{B::RearFb, B::VentFb};
    QTest::newRow("vented CHAMBERS QL") << 1 << B::VentQl << QList<B>{B::PortQl, B::RearQl};
    QTest::newRow("bp4 PORT fb") << 3 << B::PortFb << QList<B>{B::FrontFb, B::FrontPortFb};
    QTest::newRow("bp4 front QL") << 3 << B::FrontQl << QList<B>{B::PortQl, B::FrontPortQl};
    // The box's fb of a 4th-order bandpass is not the PORT tab's.
    QTest::newRow("bp4 vent fb") << 3 << B::VentFb << QList<B>{B::RearFb};
    QTest::newRow("bp6 PORT fb") << 4 << B::PortFb << QList<B>{B::RearFb, B::VentFb};
    QTest::newRow("bp6 front fb") << 4 << B::FrontFb << QList<B>{B::FrontPortFb};
    QTest::newRow("bp6 second port QL") << 4 << B::FrontPortQl << QList<B>{B::FrontQl};
    QTest::newRow("sealed PORT QL") << 0 << B::PortQl << QList<B>{B::RearQl, B::VentQl};
}

void TestEnclosureLogic::tuningMirrorsByType()
{
    QFETCH(int, type);
    QFETCH(ParamBox, box);
    QFETCH(QList<ParamBox>, mirrors);
    using B = ParamBox;
    // tuningBoxes is checked against a fixed list of ten, in this order.
    QCOMPARE(tuningBoxes(), (QList<B>{B::PortFb, B::PortQl, B::RearFb, B::RearQl, B::FrontFb, B::FrontQl, B::VentFb,
                                      B::VentQl, B::FrontPortFb, B::FrontPortQl}));
    QCOMPARE(tuningMirrors(box, type), mirrors);
}

// Integer members are brought into the boxes' ranges when loaded. Walls are clamped to 0–3, flare
// to at most 2, and port and driver counts to at least 1, while 12 drivers stay 12. Wiring 1 stays
// parallel, and 5 or -1 both load as series (0). Shapes 3 and -1 both load as rectangular (1).
void TestEnclosureLogic::loadBringsValuesIntoRange_data()
{
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("shown");
    QTest::newRow("walls above") << ParamBox::PortWalls << 7 << 3.0;
    QTest::newRow("walls below") << ParamBox::FrontPortWalls << -2 << 0.0;
    QTest::newRow("flare") << ParamBox::PortFlare << 9 << 2.0;
    QTest::newRow("no ports") << ParamBox::NumPorts << 0 << 1.0;
    QTest::newRow("no front ports") << ParamBox::NumFrontPorts << -3 << 1.0;
    QTest::newRow("no drivers") << ParamBox::NumDrivers << 0 << 1.0;
    QTest::newRow("many drivers") << ParamBox::NumDrivers << 12 << 12.0;
    QTest::newRow("wiring parallel") << ParamBox::Wiring << 1 << 1.0;
    QTest::newRow("wiring unknown is series") << ParamBox::Wiring << 5 << 0.0;
    QTest::newRow("wiring negative is series") << ParamBox::Wiring << -1 << 0.0;
    QTest::newRow("any other shape is rectangular") << ParamBox::PortShape << 3 << 1.0;
    QTest::newRow("front shape") << ParamBox::FrontPortShape << -1 << 1.0;
}

void TestEnclosureLogic::loadBringsValuesIntoRange()
{
    QFETCH(ParamBox, box);
    QFETCH(int, stored);
    QFETCH(double, shown);
    BoxModel m;
    // The stored value is written through the row's whole-number accessor, so every box listed in
    // the data must be an integer row.
    paramRow(box).whole.of(m) = stored;
    // -99 is never a loaded value, so a box that is not loaded fails the comparison instead of
    // passing as 0.
    double got = -99;
    forEachLoadedParam(m, [&](const ParamRow &row, double v) {
        if (row.box == box)
            got = v;
    });
    QCOMPARE(got, shown);
}

// With the same widths and shapes 0 and 1: the main port's diameter box is loaded only when round,
// its width box only when rectangular, and whichever is loaded shows width_mm. The second port's
// width box appears only when rectangular.
void TestEnclosureLogic::loadFollowsThePortShapes()
{
    BoxModel m;
    m.mainPort.width_mm = 120;
    m.frontPort.width_mm = 90;
    // NaN fs checks how a non-number is loaded.
    m.fs = std::nan("");
    for (int shape = 0; shape < 2; ++shape) {
        m.mainPort.shape = shape;
        m.frontPort.shape = shape;
        QMap<ParamBox, double> loaded;
        forEachLoadedParam(m, [&](const ParamRow &row, double v) { loaded.insert(row.box, v); });
        QCOMPARE(loaded.contains(ParamBox::PortDiameter), shape == 0);
        QCOMPARE(loaded.contains(ParamBox::PortWidth), shape == 1);
        // The second port's diameter box takes the width whatever the shape.
        QCOMPARE(loaded.value(ParamBox::FrontPortDiameter), 90.0);
        QCOMPARE(loaded.contains(ParamBox::FrontPortWidth), shape == 1);
        QCOMPARE(loaded.value(shape == 0 ? ParamBox::PortDiameter : ParamBox::PortWidth), 120.0);
        // A value that is not a number is shown like 0.
        QCOMPARE(loaded.value(ParamBox::Fs), 0.0);
    }
}

// One row per enclosure type, 0 to 4, named "type 0" to "type 4".
void TestEnclosureLogic::loadThenEditKeepsTheModel_data()
{
    QTest::addColumn<int>("type");
    for (int t = 0; t < 5; ++t)
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(t))) << t;
}

void TestEnclosureLogic::loadThenEditKeepsTheModel()
{
    QFETCH(int, type);
    // A model in range: loading it into boxes (the table's boxes as a map) and writing any box
    // back as an edit changes no member.
    BoxModel m = ofType(type);
    // Every value is inside its box's range and already at display precision, so loading it into a
    // box and writing it back cannot change it.
    m.fs = 31;
    m.Vas_L = 51;
    m.Qts = 0.41;
    m.Qes = 0.46;
    m.Qms = 4.1;
    m.Re = 5.5;
    m.mms_g = 26;
    m.BL = 9.1;
    m.Sd_cm2 = 221;
    m.volumeL = 61;
    m.fb = 33;
    m.QL = 6;
    m.volumeFront_L = 21;
    m.fbFront = 71;
    m.QLFront = 5;
    m.mainPort.shape = 1;
    m.mainPort.width_mm = 140;
    m.mainPort.height_mm = 45;
    m.mainPort.walls = 2;
    m.mainPort.count = 2;
    m.mainPort.flare = 1;
    m.numDrivers = 2;
    m.wiringMode = 1;
    m.mainPort.wallThick_mm = 4;
    m.mainPort.insertDepth_mm = 20;
    m.mainPort.extraSurfArea_cm2 = 30;
    m.addedMass_g = 2;
    m.frontPort.shape = 1;
    m.frontPort.width_mm = 80;
    m.frontPort.height_mm = 40;
    m.frontPort.walls = 1;
    m.frontPort.count = 3;
    m.frontPort.insertDepth_mm = 10;
    m.frontPort.extraSurfArea_cm2 = 5;
    QMap<ParamBox, double> boxes;
    forEachLoadedParam(m, [&](const ParamRow &row, double v) { boxes.insert(row.box, v); });
    // Each box is written into a fresh copy, so one box changing a member cannot hide another
    // box's change.
    for (auto box = boxes.cbegin(); box != boxes.cend(); ++box) {
        BoxModel copy = m;
        writeEditedParam(copy, box.key(), box.value());
        QCOMPARE(storedDifferences(m, copy), QStringList());
    }
}

// paramRow(box).cleared is the value a box takes when its text is cleared. NaN in this column
// means the box has no cleared value and keeps what it held.
void TestEnclosureLogic::clearedValues_data()
{
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<double>("value");
    QTest::newRow("fs") << ParamBox::Fs << 0.0;
    QTest::newRow("sd") << ParamBox::Sd << 0.0;
    QTest::newRow("box volume") << ParamBox::BoxVolume << 40.0;
    QTest::newRow("port fb") << ParamBox::PortFb << 35.0;
    QTest::newRow("port QL") << ParamBox::PortQl << 7.0;
    QTest::newRow("vent fb") << ParamBox::VentFb << 35.0;
    QTest::newRow("vent QL") << ParamBox::VentQl << 7.0;
    QTest::newRow("front port fb") << ParamBox::FrontPortFb << 60.0;
    QTest::newRow("front port QL") << ParamBox::FrontPortQl << 7.0;
    QTest::newRow("added mass") << ParamBox::AddedMass << 0.0;
    QTest::newRow("walls") << ParamBox::PortWalls << 0.0;
    QTest::newRow("ports") << ParamBox::NumPorts << 1.0;
    QTest::newRow("drivers") << ParamBox::NumDrivers << 1.0;
    QTest::newRow("wiring") << ParamBox::Wiring << 0.0;
    QTest::newRow("flare") << ParamBox::PortFlare << 0.0;
    QTest::newRow("wall thickness") << ParamBox::PortWallThick << 3.0;
    QTest::newRow("insert depth") << ParamBox::PortInsertDepth << 0.0;
    QTest::newRow("bracing") << ParamBox::PortBracingArea << 0.0;
    const double kept = std::nan("");
    QTest::newRow("front volume kept") << ParamBox::FrontVolume << kept;
    QTest::newRow("rear fb kept") << ParamBox::RearFb << kept;
    QTest::newRow("shape kept") << ParamBox::PortShape << kept;
    QTest::newRow("diameter kept") << ParamBox::PortDiameter << kept;
    QTest::newRow("second port kept") << ParamBox::FrontPortDiameter << kept;
}

void TestEnclosureLogic::clearedValues()
{
    QFETCH(ParamBox, box);
    QFETCH(double, value);
    const double cleared = paramRow(box).cleared;
    // NaN never equals NaN, so a kept value is checked with std::isnan instead of QCOMPARE.
    if (std::isnan(value))
        QVERIFY(std::isnan(cleared));
    else
        QCOMPARE(cleared, value);
}

// Models that are hidden, or that still hold placeholder circuit values, are left out of the feed.
// The highlight is the current model's index in the shortened list. It is -1 when the current
// model is left out, when there is no current model, or when the index is out of range. For
// example, with a hidden "a" and current 2, the feed is "b", "c" with highlight 1.
void TestEnclosureLogic::plotFeed_data()
{
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<QList<bool>>("complete"); // every driver value given; else only fs, Vas, Qts, Qes
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("highlight");
    const QList<bool> all{true, true, true};
    QTest::newRow("all shown") << all << all << 1 << QStringList{"a", "b", "c"} << 1;
    QTest::newRow("hidden before the current")
        << QList<bool>{false, true, true} << all << 2 << QStringList{"b", "c"} << 1;
    QTest::newRow("current hidden") << QList<bool>{true, false, true} << all << 1 << QStringList{"a", "c"} << -1;
    QTest::newRow("no current") << all << all << -1 << QStringList{"a", "b", "c"} << -1;
    QTest::newRow("current out of range") << all << all << 3 << QStringList{"a", "b", "c"} << -1;
    QTest::newRow("none shown") << QList<bool>{false, false, false} << all << 0 << QStringList{} << -1;
    QTest::newRow("half-filled before the current")
        << all << QList<bool>{false, true, true} << 2 << QStringList{"b", "c"} << 1;
    QTest::newRow("current half-filled") << all << QList<bool>{true, false, true} << 1 << QStringList{"a", "c"} << -1;
}

// Each fed model has the added mass folded in: fs = 40·√(20/30) = 32.6599 Hz, mms 30 g, and added
// mass 0. The caller's list still holds 10 g afterwards, so the feed works on copies.
void TestEnclosureLogic::plotFeed()
{
    QFETCH(QList<bool>, visible);
    QFETCH(QList<bool>, complete);
    QFETCH(int, current);
    QFETCH(QStringList, names);
    QFETCH(int, highlight);
    QList<BoxModel> models;
    for (int i = 0; i < visible.size(); ++i) {
        BoxModel m;
        m.name = QString(QLatin1Char(char('a' + i)));
        m.visible = visible.at(i);
        // 20 g cone with 10 g added: the plots get fs / √1.5 and 30 g.
        m.fs = 40;
        m.mms_g = 20;
        m.addedMass_g = 10;
        m.Vas_L = 50;
        m.Qts = 0.4;
        m.Qes = 0.45;
        if (complete.at(i)) {
            m.Qms = 3.6;
            m.Re = 5.6;
            m.BL = 9.5;
            m.Sd_cm2 = 220;
        } else {
            // The T/S boxes' lowest values: placeholders, not given.
            m.Qms = m.Re = m.BL = 0.01;
            m.Sd_cm2 = 0.1;
        }
        models.append(m);
    }
    const PlotFeed feed = ::plotFeed(models, current);
    QStringList got;
    for (const BoxModel &m : feed.models) {
        got << m.name;
        QCOMPARE_REL(m.fs, 32.65986323710904, 1e-12);
        QCOMPARE(m.mms_g, 30.0);
        QCOMPARE(m.addedMass_g, 0.0);
    }
    QCOMPARE(got, names);
    QCOMPARE(feed.highlight, highlight);
    QCOMPARE(models.at(0).addedMass_g, 10.0);
}

// rows lists old indices in their new order and must be a permutation of 0..n−1. The current index
// follows its model: with {2, 0, 1}, old 0 moves to 1 and old 2 moves to 0. A missing or
// out-of-range index fails, leaving out empty and the current index untouched.
void TestEnclosureLogic::reorder_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("newCurrent");
    QTest::newRow("third to the top") << QList<int>{2, 0, 1} << 2 << true << QStringList{"c", "a", "b"} << 0;
    QTest::newRow("current follows") << QList<int>{2, 0, 1} << 0 << true << QStringList{"c", "a", "b"} << 1;
    QTest::newRow("no current") << QList<int>{1, 0, 2} << -1 << true << QStringList{"b", "a", "c"} << -1;
    QTest::newRow("row missing") << QList<int>{0, 1} << 0 << false << QStringList{} << 7;
    QTest::newRow("bad position") << QList<int>{0, 3, 1} << 0 << false << QStringList{} << 7;
}

// 7 is the starting value of the out-parameter, so the failure rows can check that it is left
// alone.
void TestEnclosureLogic::reorder()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, current);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(int, newCurrent);
    QList<BoxModel> models;
    for (const char *n : {"a", "b", "c"}) {
        BoxModel m;
        m.name = QString::fromLatin1(n);
        models.append(m);
    }
    // On success, out holds the models in their new order; the input list is passed separately and
    // is not the one compared.
    QList<BoxModel> out;
    int got = 7;
    QCOMPARE(reorderedModels(models, rows, current, out, got), ok);
    QCOMPARE(got, newCurrent);
    QStringList outNames;
    for (const BoxModel &m : out)
        outNames << m.name;
    QCOMPARE(outNames, names);
}

// ---- What a model's figures need -----------------------------------------------------------

namespace {

// fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L in 25 L; with the circuit's values (Qms 3.6, Re 5.6 Ω,
// mms 25 g, BL 9.5 T·m, Sd 220 cm²) or their boxes' lowest values.
BoxModel exampleModel(int encType, bool circuit)
{
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Vas_L = 50;
    m.volumeL = 25;
    // Each circuit value takes its box's lowest value, 0.01, with 0.1 cm² for Sd.
    m.Qms = circuit ? 3.6 : 0.01;
    m.Re = circuit ? 5.6 : 0.01;
    m.mms_g = circuit ? 25 : 0.01;
    m.BL = circuit ? 9.5 : 0.01;
    m.Sd_cm2 = circuit ? 220 : 0.1;
    return m;
}

} // namespace

// readable means the closed-form figures can be computed, which needs fs, Qts, Qes, Vas and the
// volume, not the circuit values. drawable also needs the circuit values. fb 35 Hz and the front
// tuning 60 Hz are BoxModel defaults, since exampleModel sets neither.
void TestEnclosureLogic::whatFiguresNeed_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("drawable");
    QTest::addColumn<QStringList>("texts"); // α, Fc, Qtc, f₋₃, η₀, SPL

    // Closed forms (header): α 2, Fc 51.96, Qtc 0.693, f₋₃ 53.06, η₀ 0.291 %, SPL 86.66.
    const QStringList sealed{"2.000", "51.96", "0.693", "53.06", "0.291", "86.66"};
    QTest::newRow("sealed, every value") << exampleModel(0, true) << true << true << sealed;
    // The closed box's f₋₃ needs only fc and Qtc: it stays.
    QTest::newRow("sealed, circuit at placeholders") << exampleModel(0, false) << true << false << sealed;
    // Vented: fb 35 Hz, the f₋₃ comes from the circuit.
    QTest::newRow("vented, circuit at placeholders")
        << exampleModel(1, false) << true << false << QStringList{"2.000", "35.00", dash, dash, "0.291", "86.66"};
    // Bandpass: the front tuning 60 Hz stays; ripple, passband and its peak are the circuit's.
    QTest::newRow("bandpass 4, circuit at placeholders")
        << exampleModel(3, false) << true << false << QStringList{dash, "60.00", dash, dash, dash, dash};
    // With Qes at its placeholder, the model is neither readable nor drawable, and every figure
    // shows the dash.
    BoxModel noQes = exampleModel(0, true);
    noQes.Qes = 0.01;
    QTest::newRow("Qes at its placeholder")
        << noQes << false << false << QStringList{dash, dash, dash, dash, dash, dash};
    BoxModel noSd = exampleModel(1, true);
    noSd.Sd_cm2 = 0.1;
    QTest::newRow("vented, Sd at its placeholder")
        << noSd << true << false << QStringList{"2.000", "35.00", dash, dash, "0.291", "86.66"};
}

// Both predicates are checked at c = 344 m/s, the same speed applyResults uses.
void TestEnclosureLogic::whatFiguresNeed()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, readable);
    QFETCH(bool, drawable);
    QFETCH(QStringList, texts);

    QCOMPARE(modelReadable(model, 344), readable);
    QCOMPARE(modelDrawable(model, 344), drawable);
    // Stale results of an earlier computation go.
    model.f3 = model.bpLow = model.bpHigh = model.bpPeak = model.bpRipple = 99;
    applyResults(model, 344);
    if (!readable) // a model that cannot be read keeps its bandpass figures, as the list shows them
        model.bpLow = model.bpHigh = model.bpPeak = model.bpRipple = 0;
    const ResultTexts t = resultTexts(model);
    QCOMPARE(QStringList({t.alpha, t.fc, t.qtc, t.f3, t.eta0, t.spl}), texts);
}

// add appends a model with an empty name and returns its index. duplicate inserts the copy right
// after its source. An automatically named source keeps its name in the copy, while a user name
// gets " (copy)". New models take the first free palette entry, 3. An invalid index returns -1 and
// changes nothing. remove returns the index to select next: after removing the first model that is
// 0, now "b"; after removing the last it is 1, "b" again.
void TestEnclosureLogic::modelManagement_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("colour"); // palette position of the model at result; -1: none

    // Start: "a" (automatic name), "b" and "c" (named by the user) in palette colours 0, 1, 2.
    QTest::newRow("add") << "add" << -1 << 3 << QStringList{"a", "b", "c", ""} << 3;
    QTest::newRow("duplicate automatic") << "duplicate" << 0 << 1 << QStringList{"a", "a", "b", "c"} << 3;
    QTest::newRow("duplicate named") << "duplicate" << 1 << 2 << QStringList{"a", "b", "b (copy)", "c"} << 3;
    QTest::newRow("duplicate the last") << "duplicate" << 2 << 3 << QStringList{"a", "b", "c", "c (copy)"} << 3;
    QTest::newRow("duplicate nothing") << "duplicate" << -1 << -1 << QStringList{"a", "b", "c"} << -1;
    QTest::newRow("duplicate past the end") << "duplicate" << 3 << -1 << QStringList{"a", "b", "c"} << -1;
    QTest::newRow("remove the first") << "remove" << 0 << 0 << QStringList{"b", "c"} << 1;
    QTest::newRow("remove the last") << "remove" << 2 << 1 << QStringList{"a", "b"} << 1;
    QTest::newRow("remove nothing") << "remove" << -1 << -1 << QStringList{"a", "b", "c"} << -1;
}

void TestEnclosureLogic::modelManagement()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, result);
    QFETCH(QStringList, names);
    QFETCH(int, colour);

    QList<BoxModel> models;
    for (int i = 0; i < 3; ++i) {
        BoxModel m;
        m.name = QString(QLatin1Char(char('a' + i)));
        // Only "a" is automatically named, which decides whether its duplicate keeps the plain
        // name.
        m.autoName = i == 0;
        m.color = modelColor(i);
        models.append(m);
    }
    // -2 is a value none of the three calls returns.
    int got = -2;
    if (action == QLatin1String("add"))
        got = addModel(models);
    else if (action == QLatin1String("duplicate"))
        got = duplicateModel(models, index);
    else
        got = removeModel(models, index);
    QCOMPARE(got, result);
    QStringList gotNames;
    for (const BoxModel &m : models)
        gotNames << m.name;
    QCOMPARE(gotNames, names);
    // The colour is checked only when a model is selected, since -1 rows have no index to look at.
    if (colour >= 0)
        QCOMPARE(models.at(result).color, modelColor(colour));
}

// Removing the only model leaves an empty list and returns -1 because nothing is left to select. A
// second removal on the empty list also returns -1 and leaves the list as it was.
void TestEnclosureLogic::removingTheOnlyModelLeavesNone()
{
    QList<BoxModel> models{BoxModel()};
    QCOMPARE(removeModel(models, 0), -1);
    QVERIFY(models.isEmpty());
    QCOMPARE(removeModel(models, 0), -1);
}

void TestEnclosureLogic::portReadouts_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("applicable");
    QTest::addColumn<QStringList>("texts"); // area, surface, air, in box, length, each, harmonic
    QTest::addColumn<double>("limit");      // mm
    QTest::addColumn<double>("shown");      // mm
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("harmonic"); // Hz

    // From tests/acoustics/reference_ports_alignments.py and the same formulas in python3:
    // 50 L at 35 Hz, one round 75 mm port, 3 mm wall, c 344 m/s: L 161.30387 mm,
    // c / Leff 1591.0908530 Hz; 10 mm: Leff 3.84 mm against 7.32 mm of end correction;
    // front chamber 40 L at 60 Hz, 75 mm inserted 20 mm: L 33.4353319 mm, 20 / 33.435 = 60 %;
    // inserted its whole length: L = Leff − 0.8216·D = 30.3417156 mm, in-box 0.134 L.
    BoxModel vented;
    vented.encType = 1;
    vented.volumeL = 50;
    vented.fb = 35;
    vented.mainPort.width_mm = 75;
    // The `%error%` token stays in the text as written, for the caller to replace.
    const QString narrow = QStringLiteral("<span style='color:%error%;'>Too narrow<br>for tuning</span>");
    QTest::newRow("round flush") << vented << false << true
                                 << QStringList{"44.2 cm²",      "380.1 cm²", "0.713 L",  "0 L",
                                                "<b>161 mm</b>", dash,        "1591.1 Hz"}
                                 << 161.30387004018206 << 0.0 << 0 << 1591.0908529808771;
    BoxModel tooNarrow = vented;
    tooNarrow.mainPort.width_mm = 10;
    tooNarrow.mainPort.insertDepth_mm = 50;
    // At 10 mm the tuning cannot be reached, so the length slot shows the error span. The area,
    // 0.785 cm², rounds to "0.8 cm²", and every figure that needs a length shows the dash.
    QTest::newRow("too narrow") << tooNarrow << false << true
                                << QStringList{"0.8 cm²", dash, dash, "0 L", narrow, dash, dash} << 0.0 << 0.0 << 0
                                << 0.0;
    BoxModel bandpass6 = vented;
    bandpass6.encType = 4;
    bandpass6.volumeFront_L = 40;
    bandpass6.fbFront = 60;
    bandpass6.frontPort.width_mm = 75;
    bandpass6.frontPort.insertDepth_mm = 20;
    QTest::newRow("second port inserted 20 mm")
        << bandpass6 << true << true
        << QStringList{"44.2 cm²", "78.8 cm²", "0.148 L", "0.088 L", "<b>33 mm</b>", dash, "3740.7 Hz"}
        << 33.43533188722511 << 20.0 << 60 << 3740.687066599938;
    // Deeper than the port is long: the figures use the length, the model keeps its depth.
    BoxModel deep = bandpass6;
    deep.frontPort.insertDepth_mm = 500;
    QTest::newRow("second port deeper than long")
        << deep << true << true
        << QStringList{"44.2 cm²", "71.5 cm²", "0.134 L", "0.134 L", "<b>30 mm</b>", dash, "3740.7 Hz"}
        << 30.341715555285823 << 30.341715555285823 << 100 << 3740.687066599938;
    BoxModel sealed = vented;
    sealed.encType = 0;
    // A sealed box has no port, so the read-outs are not applicable and every text shows the dash.
    QTest::newRow("sealed") << sealed << false << false << QStringList{dash, dash, dash, dash, dash, dash, dash} << 0.0
                            << 0.0 << 0 << 0.0;
    QTest::newRow("second port of a vented box")
        << vented << true << false << QStringList{dash, dash, dash, dash, dash, dash, dash} << 0.0 << 0.0 << 0 << 0.0;
}

// The port size is made from the port's own width, with 0 for the other two arguments. Depths use
// a relative tolerance of 1e-3 and the harmonic 1e-9. The last comparison checks that computing
// the read-outs left the model's insert depth as it was.
void TestEnclosureLogic::portReadouts()
{
    QFETCH(BoxModel, model);
    QFETCH(bool, second);
    QFETCH(bool, applicable);
    QFETCH(QStringList, texts);
    QFETCH(double, limit);
    QFETCH(double, shown);
    QFETCH(int, percent);
    QFETCH(double, harmonic);

    const double before = second ? model.frontPort.insertDepth_mm : model.mainPort.insertDepth_mm;
    const PortReadouts r = second
                               ? secondPortReadouts(model, secondPortSize(model, model.frontPort.width_mm, 0, 0), 344)
                               : mainPortReadouts(model, mainPortSize(model, model.mainPort.width_mm, 0, 0), 344);
    QCOMPARE(r.applicable, applicable);
    QCOMPARE(QStringList({r.area, r.surface, r.airVolume, r.inBoxVolume, r.length, r.lengthEach, r.harmonic}), texts);
    QCOMPARE_REL(r.depthLimit_mm, limit, 1e-3);
    QCOMPARE_REL(r.depthShown_mm, shown, 1e-3);
    QCOMPARE(r.percent, percent);
    QCOMPARE_REL(r.harmonic2_Hz, harmonic, 1e-9);
    QCOMPARE(second ? model.frontPort.insertDepth_mm : model.mainPort.insertDepth_mm, before);
}

// QTEST_GUILESS_MAIN makes a main that runs the slots under a QCoreApplication with no GUI. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEnclosureLogic)
#include "test_enclosurelogic.moc"
