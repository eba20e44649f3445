/*
 * Tests the HTML that becomes the PDF report. It covers the number and name helpers, the
 * comparison tables built by buildComparativeTables, the splitting of wide tables, title wrapping,
 * the model legend, the order of the whole document, escaping and direction isolation of names,
 * and the fallback for emoji. Table rows are read back with rowCells, which returns the
 * right-aligned cells of the row with a given label, or nothing when that row is absent. Models
 * come from model(), whose driver values and cached results are fixed. Each data row changes only
 * the fields it tests, so every expected cell can be worked out from those numbers.
 */
#include "report/reportdocument.h"

#include "core/numeric.h"
#include "plots/plottable.h"
#include "report/reporthtml.h"

#include <QDate>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

// The results (spl, eta0, f3, alpha, fc, qtc) are set directly, not computed, so the cells are
// known in advance. For example, qtc 0.7071 prints as "0.707" and eta0 0.004 prints as "0.400"
// percent.
BoxModel model(int type, const QString &name = QStringLiteral("m"))
{
    BoxModel m;
    m.name = name;
    m.encType = type;
    m.color = QColor(QStringLiteral("#3366cc"));
    m.fs = 30;
    m.Vas_L = 50;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 4;
    m.Re = 6;
    m.mms_g = 30;
    m.BL = 7;
    m.Sd_cm2 = 200;
    m.spl = 88.26;
    m.eta0 = 0.004;
    m.f3 = 41.26;
    m.alpha = 1.234;
    m.fc = 55.55;
    m.qtc = 0.7071;
    return m;
}

// Passes no driver database. The default power is 1 W, given in total rather than per driver.
QString tables(const QList<BoxModel> &models, double power = 1.0, bool perDriver = false)
{
    return buildComparativeTables(models, nullptr, power, perDriver);
}

} // namespace

class TestReportDocument : public QObject {
    Q_OBJECT
private slots:
    void smallFunctions();
    void rows_data();
    void rows();
    void everyRowOnce();
    void sectionLayout();
    void tablesSplitOnlyWhenTooWide_data();
    void tablesSplitOnlyWhenTooWide();
    void longTitleWrapsAndElides_data();
    void longTitleWrapsAndElides();
    void legend();
    void document();
    void documentOrder();
    void metaLineIsolatesNames();
    void emojiPrintable_data();
    void emojiPrintable();
};

void TestReportDocument::smallFunctions()
{
    QCOMPARE(formatFixed(2.345, 2), QStringLiteral("2.35")); // 2.345 is stored just above
    QCOMPARE(formatFixed(1234567.5, 1), QStringLiteral("1234567.5"));
    // A tiny negative value keeps its sign after rounding.
    QCOMPARE(formatFixed(-0.04, 1), QStringLiteral("-0.0"));
    QCOMPARE(formatFixed(0, 3), QStringLiteral("0.000"));
    // The tag is the 0-based index plus one.
    QCOMPARE(modelTag(0), QStringLiteral("M1"));
    QCOMPARE(modelTag(9), QStringLiteral("M10"));
    const QStringList names = {"Sealed", "Vented", "Infinite Baffle", "Bandpass (4th order)", "Bandpass (6th order)"};
    for (int t = 0; t < 5; ++t)
        QCOMPARE(encTypeName(t), names.at(t));
    // Types outside 0–4, below as well as above, print "Unknown".
    QCOMPARE(encTypeName(5), QStringLiteral("Unknown"));
    QCOMPARE(encTypeName(-1), QStringLiteral("Unknown"));
    QCOMPARE(portShapeName(0), QStringLiteral("Round"));
    QCOMPARE(portShapeName(1), QStringLiteral("Rectangular"));
    // Any shape other than 0 counts as rectangular, not only 1.
    QCOMPARE(portShapeName(7), QStringLiteral("Rectangular"));
    QStringList titles;
    QStringList keys;
    for (const PlotRow &row : plotTable) {
        titles << QString::fromUtf8(row.reportTitle);
        keys << QString::fromUtf8(row.key);
    }
    QCOMPARE(titles, (QStringList{"SPL Response", "Group Delay", "Voltage Demand", "Cone Excursion", "Port Velocity"}));
    QCOMPARE(keys, (QStringList{"spl", "gd", "volt", "exc", "pv"}));
}

void TestReportDocument::rows_data()
{
    QTest::addColumn<QList<BoxModel>>("models");
    QTest::addColumn<double>("power");
    QTest::addColumn<bool>("perDriver");
    QTest::addColumn<QString>("label");
    // A row appears only when at least one model has a value for it. The other models then show
    // the dash.
    QTest::addColumn<QStringList>("cells"); // {"absent"}: the row is left out

    const QStringList absent = {QStringLiteral("absent")};
    // The dash fills the cell of a model that lacks a value when another model has one.
    const QString dash = QStringLiteral("&mdash;");
    const QList<BoxModel> twoSealed = {model(0), model(0)};
    BoxModel vented = model(1);
    vented.fb = 32.26;
    vented.QL = 7;
    const QList<BoxModel> ventedAndSealed = {vented, model(0)};
    const QList<BoxModel> ib = {model(2)};
    BoxModel rect = model(1);
    rect.mainPort.shape = 1;
    rect.mainPort.width_mm = 100;
    rect.mainPort.height_mm = 50;
    rect.mainPort.walls = 2;
    rect.mainPort.count = 3;
    BoxModel round = model(4);
    round.mainPort.shape = 0;
    round.mainPort.width_mm = 75;
    round.mainPort.walls = 3;
    round.portHarmonic2 = 812.34;
    round.volumeFront_L = 18.5;
    round.fbFront = 65.27;
    BoxModel array = model(1);
    array.numDrivers = 4;
    array.xmax_mm = 6.5;

    QTest::newRow("sealed: fb absent") << twoSealed << 1.0 << false << "fb (Hz)" << absent;
    QTest::newRow("sealed: QL absent") << twoSealed << 1.0 << false << "QL" << absent;
    QTest::newRow("sealed: front vol absent") << twoSealed << 1.0 << false << "Front vol (L)" << absent;
    QTest::newRow("sealed: front fb absent") << twoSealed << 1.0 << false << "Front fb (Hz)" << absent;
    QTest::newRow("sealed: port shape absent") << twoSealed << 1.0 << false << "Port shape" << absent;
    QTest::newRow("sealed: port size absent") << twoSealed << 1.0 << false << "Port size (mm)" << absent;
    QTest::newRow("sealed: walls absent") << twoSealed << 1.0 << false << "Shared walls" << absent;
    QTest::newRow("sealed: ports absent") << twoSealed << 1.0 << false << "# ports" << absent;
    QTest::newRow("sealed: harmonic absent") << twoSealed << 1.0 << false << "2nd harmonic (Hz)" << absent;
    QTest::newRow("sealed: alpha") << twoSealed << 1.0 << false << "alpha" << QStringList{"1.234", "1.234"};
    QTest::newRow("sealed: Fc") << twoSealed << 1.0 << false << "Fc (Hz)" << QStringList{"55.55", "55.55"};
    QTest::newRow("sealed: Qtc") << twoSealed << 1.0 << false << "Qtc" << QStringList{"0.707", "0.707"};
    QTest::newRow("sealed: type") << twoSealed << 1.0 << false << "Type" << QStringList{"Sealed", "Sealed"};
    // fb prints with one decimal (32.26 → "32.3") and QL with two (7 → "7.00"). The sealed model
    // gets dashes.
    QTest::newRow("mixed: fb") << ventedAndSealed << 1.0 << false << "fb (Hz)" << QStringList{"32.3", dash};
    QTest::newRow("mixed: QL") << ventedAndSealed << 1.0 << false << "QL" << QStringList{"7.00", dash};
    QTest::newRow("mixed: alpha") << ventedAndSealed << 1.0 << false << "alpha" << QStringList{"1.234", "1.234"};
    QTest::newRow("mixed: Fc of the sealed one")
        << ventedAndSealed << 1.0 << false << "Fc (Hz)" << QStringList{dash, "55.55"};
    // The vented model's port was left as the default and still prints as round, 75 mm across. The
    // sealed model has no port.
    QTest::newRow("mixed: round port") << ventedAndSealed << 1.0 << false << "Port size (mm)"
                                       << QStringList{"D 75.0", dash};
    // Shared walls are listed only for rectangular ports, so a round port alone leaves the row
    // out.
    QTest::newRow("mixed: round has no walls") << ventedAndSealed << 1.0 << false << "Shared walls" << absent;
    QTest::newRow("ib: fb absent") << ib << 1.0 << false << "fb (Hz)" << absent;
    QTest::newRow("ib: alpha absent") << ib << 1.0 << false << "alpha" << absent;
    QTest::newRow("ib: ports absent") << ib << 1.0 << false << "# ports" << absent;
    // An infinite baffle has no box volume and prints the infinity sign.
    QTest::newRow("ib: volume") << ib << 1.0 << false << "Volume (L)" << QStringList{"&infin;"};
    QTest::newRow("ib: Fc") << ib << 1.0 << false << "Fc (Hz)" << QStringList{"55.55"};
    QTest::newRow("ib: Qtc") << ib << 1.0 << false << "Qtc" << QStringList{"0.707"};
    QTest::newRow("ib: type") << ib << 1.0 << false << "Type" << QStringList{"Infinite Baffle"};
    // A rectangular port prints width x height and a round one "D" with its width, both with one
    // decimal.
    QTest::newRow("rect port") << QList<BoxModel>{rect, round} << 1.0 << false << "Port size (mm)"
                               << QStringList{"100.0 x 50.0", "D 75.0"};
    QTest::newRow("rect walls") << QList<BoxModel>{rect, round} << 1.0 << false << "Shared walls"
                                << QStringList{"2", dash};
    QTest::newRow("port shapes") << QList<BoxModel>{rect, round} << 1.0 << false << "Port shape"
                                 << QStringList{"Rectangular", "Round"};
    // The rectangular port's count is 3. The round port's count was never set and prints as 1.
    QTest::newRow("ports") << QList<BoxModel>{rect, round} << 1.0 << false << "# ports" << QStringList{"3", "1"};
    QTest::newRow("harmonic") << QList<BoxModel>{rect, round} << 1.0 << false << "2nd harmonic (Hz)"
                              << QStringList{dash, "812.3"};
    QTest::newRow("front vol") << QList<BoxModel>{rect, round} << 1.0 << false << "Front vol (L)"
                               << QStringList{dash, "18.50"};
    QTest::newRow("front fb") << QList<BoxModel>{rect, round} << 1.0 << false << "Front fb (Hz)"
                              << QStringList{dash, "65.3"};
    QTest::newRow("bandpass type escaped")
        << QList<BoxModel>{round} << 1.0 << false << "Type" << QStringList{"Bandpass (6th order)"};
    // The driver values print with fixed decimals: fs 1, Vas 2, Qts 3, Re 2, Sd 1.
    QTest::newRow("fs") << ib << 1.0 << false << "fs (Hz)" << QStringList{"30.0"};
    QTest::newRow("Vas") << ib << 1.0 << false << "Vas (L)" << QStringList{"50.00"};
    QTest::newRow("Qts") << ib << 1.0 << false << "Qts" << QStringList{"0.400"};
    QTest::newRow("Re") << ib << 1.0 << false << "Re (Ohm)" << QStringList{"6.00"};
    QTest::newRow("Sd") << ib << 1.0 << false << "Sd (cm2)" << QStringList{"200.0"};
    QTest::newRow("drivers") << QList<BoxModel>{array} << 1.0 << false << "# drivers" << QStringList{"4"};
    // The read-outs as the enclosure page shows them: f3 and Fc with 2 decimals, "–" for none.
    QTest::newRow("f3") << ib << 1.0 << false << "f3 (Hz)" << QStringList{"41.26"};
    BoxModel noF3 = model(1);
    noF3.f3 = 0;
    // An f3 of 0 means no value, so only the second model has a cell.
    QTest::newRow("f3 zero") << QList<BoxModel>{noF3, model(2)} << 1.0 << false << "f3 (Hz)"
                             << QStringList{dash, "41.26"};
    // A default model has no f3 at all, so the row is left out.
    QTest::newRow("f3 of no model") << QList<BoxModel>{BoxModel()} << 1.0 << false << "f3 (Hz)" << absent;
    QTest::newRow("eta0 percent") << ib << 1.0 << false << "eta0 (%)" << QStringList{"0.400"};
    QTest::newRow("ref SPL") << ib << 1.0 << false << "Ref SPL 1W/1m (dB)" << QStringList{"88.26"};
    // Passband level = spl + 10·log10(P); 10·log10(100) = 20, 10·log10(400) = 26.0206.
    QTest::newRow("power 0: row 28") << ib << 0.0 << false << "Applied power in total (W)" << QStringList{"0.00"};
    QTest::newRow("power 0: spl - 60") << ib << 0.0 << false << "Passband SPL (dB)" << QStringList{"28.3"};
    // In total mode 100 W is shared by every driver, so both models get 88.26 + 20 = 108.26 →
    // "108.3", whatever their driver count.
    QTest::newRow("100 W total") << QList<BoxModel>{array, model(0)} << 100.0 << false << "Passband SPL (dB)"
                                 << QStringList{"108.3", "108.3"};
    // Per driver, the four-driver array receives 400 W: 88.26 + 26.0206 = 114.28 → "114.3". The
    // single driver stays at 108.3.
    QTest::newRow("100 W per driver") << QList<BoxModel>{array, model(0)} << 100.0 << true << "Passband SPL (dB)"
                                      << QStringList{"114.3", "108.3"};
    QTest::newRow("per driver: row 28 as given")
        << QList<BoxModel>{array} << 100.0 << true << "Applied power per driver (W)" << QStringList{"100.00"};
    // Only one of the two applied-power rows appears, chosen by perDriver.
    QTest::newRow("per driver: no total row")
        << QList<BoxModel>{array} << 100.0 << true << "Applied power in total (W)" << absent;
    QTest::newRow("total: no per-driver row")
        << QList<BoxModel>{array} << 100.0 << false << "Applied power per driver (W)" << absent;
    // Xmax prints with two decimals; the model without it gets the dash.
    QTest::newRow("Xmax") << QList<BoxModel>{array, model(0)} << 1.0 << false << "Xmax (mm)"
                          << QStringList{"6.50", dash};
    QTest::newRow("Xmax absent") << ib << 1.0 << false << "Xmax (mm)" << absent;

    // A bandpass model: its passband range, no eta0, its peak level (1 W, and raised by the
    // power: 95.557 + 10·log10(100) = 115.557; at 10 W per driver 105.557 and, with two drivers,
    // 95.557 + 13.0103 = 108.567).
    BoxModel bp4 = model(3);
    bp4.eta0 = 0.0031;
    bp4.spl = 86.9;
    bp4.f3 = 54.6;
    bp4.bpLow = 41.25;
    bp4.bpHigh = 118.44;
    bp4.bpPeak = 95.557;
    BoxModel bp6 = bp4;
    bp6.encType = 4;
    bp6.numDrivers = 2;
    const QList<BoxModel> bandpass = {bp4, bp6};
    // A bandpass prints its passband from bpLow to bpHigh with one decimal, joined by an en dash,
    // instead of a single f3.
    QTest::newRow("bandpass f3 range") << bandpass << 1.0 << false << "f3 (Hz)"
                                       << QStringList{QStringLiteral("41.3 \u2013 118.4"),
                                                      QStringLiteral("41.3 \u2013 118.4")};
    // eta0 is dashed for a bandpass and the row is left out when only bandpass models are present.
    QTest::newRow("bandpass eta0") << QList<BoxModel>{bp4, model(0)} << 1.0 << false << "eta0 (%)"
                                   << QStringList{dash, "0.400"};
    QTest::newRow("bandpass only: no eta0") << bandpass << 1.0 << false << "eta0 (%)" << absent;
    // The reference level of a bandpass is its peak, 95.557 → "95.56", not its spl of 86.9.
    QTest::newRow("bandpass ref SPL") << bandpass << 1.0 << false << "Ref SPL 1W/1m (dB)"
                                      << QStringList{"95.56", "95.56"};
    QTest::newRow("bandpass passband 100 W")
        << bandpass << 100.0 << false << "Passband SPL (dB)" << QStringList{"115.6", "115.6"};
    QTest::newRow("bandpass passband per driver")
        << bandpass << 10.0 << true << "Passband SPL (dB)" << QStringList{"105.6", "108.6"};
    // A model the page cannot compute prints no levels, whatever the power.
    BoxModel blank;
    blank.spl = 0;
    // A default model with spl 0 has no level; the computed model still gets 108.3 at 100 W.
    QTest::newRow("uncomputable: passband")
        << QList<BoxModel>{blank, model(0)} << 100.0 << false << "Passband SPL (dB)" << QStringList{dash, "108.3"};
    BoxModel stale = model(0);
    // With Qes 0 the cached results are not shown, even though spl and alpha hold values.
    stale.Qes = 0; // results left from before, the page shows none
    QTest::newRow("uncomputable: ref SPL")
        << QList<BoxModel>{stale, model(0)} << 1.0 << false << "Ref SPL 1W/1m (dB)" << QStringList{dash, "88.26"};
    QTest::newRow("uncomputable: alpha") << QList<BoxModel>{stale, model(0)} << 1.0 << false << "alpha"
                                         << QStringList{dash, "1.234"};
    // A lone model with stale results leaves the eta0 row out entirely.
    QTest::newRow("uncomputable: eta0") << QList<BoxModel>{stale} << 1.0 << false << "eta0 (%)" << absent;
    QTest::newRow("Xlim absent") << ib << 1.0 << false << "Xlim (mm)" << absent;

    // Driver values still at their boxes' lowest values were never given.
    BoxModel half = model(0);
    // These are the lowest values the inputs allow and count as never given, so the cells are
    // dashed. If only such models are present, the row is left out.
    half.Qms = 0.01;
    half.Re = 0.01;
    half.mms_g = 0.01;
    half.BL = 0.01;
    half.Sd_cm2 = 0.1;
    QTest::newRow("placeholder Qms") << QList<BoxModel>{half, model(0)} << 1.0 << false << "Qms"
                                     << QStringList{dash, "4.000"};
    QTest::newRow("placeholder Re") << QList<BoxModel>{half, model(0)} << 1.0 << false << "Re (Ohm)"
                                    << QStringList{dash, "6.00"};
    QTest::newRow("placeholder mms") << QList<BoxModel>{half, model(0)} << 1.0 << false << "mms (g)"
                                     << QStringList{dash, "30.00"};
    QTest::newRow("placeholder BL") << QList<BoxModel>{half, model(0)} << 1.0 << false << "BL (Tm)"
                                    << QStringList{dash, "7.00"};
    QTest::newRow("placeholder Sd") << QList<BoxModel>{half, model(0)} << 1.0 << false << "Sd (cm2)"
                                    << QStringList{dash, "200.0"};
    QTest::newRow("placeholders only") << QList<BoxModel>{half} << 1.0 << false << "Qms" << absent;
    // Twice the lowest Qms counts as given and prints with three decimals.
    QTest::newRow("given just above") << QList<BoxModel>{[] {
        BoxModel m = model(0);
        m.Qms = 0.02;
        return m;
    }()} << 1.0 << false << "Qms" << QStringList{"0.020"};

    // The added mass is listed where a model carries one.
    BoxModel loaded = model(1);
    // The row appears only when a model carries an added mass; the other models get the dash.
    loaded.addedMass_g = 100;
    QTest::newRow("added mass") << QList<BoxModel>{loaded, model(0)} << 1.0 << false << "Added mass (g)"
                                << QStringList{"100.00", dash};
    QTest::newRow("no added mass") << twoSealed << 1.0 << false << "Added mass (g)" << absent;

    // A 4th-order bandpass is tuned by its front chamber; its rear chamber is sealed.
    BoxModel front = model(3);
    front.fb = 35;
    front.QL = 7;
    front.volumeFront_L = 40;
    front.fbFront = 60;
    front.QLFront = 5;
    BoxModel sixth = front;
    sixth.encType = 4;
    // The 4th-order model prints its front chamber's tuning (fbFront 60, QLFront 5). The 6th-order
    // copy keeps fb 35 and QL 7.
    QTest::newRow("bandpass 4: fb of the front")
        << QList<BoxModel>{front, sixth} << 1.0 << false << "fb (Hz)" << QStringList{"60.0", "35.0"};
    QTest::newRow("bandpass 4: QL of the front")
        << QList<BoxModel>{front, sixth} << 1.0 << false << "QL" << QStringList{"5.00", "7.00"};
    // No Fc is printed for a bandpass, so two bandpass models leave the row out.
    QTest::newRow("bandpass: no Fc") << QList<BoxModel>{front, sixth} << 1.0 << false << "Fc (Hz)" << absent;
}

void TestReportDocument::rows()
{
    QFETCH(QList<BoxModel>, models);
    QFETCH(double, power);
    QFETCH(bool, perDriver);
    QFETCH(QString, label);
    QFETCH(QStringList, cells);
    // Builds the tables for this data row and reads back the cells under the label.
    const std::optional<QStringList> got = rowCells(tables(models, power, perDriver), label);
    if (cells == QStringList{QStringLiteral("absent")}) {
        // On failure, the unexpected row's cells are printed joined by '|'.
        QVERIFY2(!got, qPrintable(got ? got->join(QLatin1Char('|')) : QString()));
    } else {
        QVERIFY(got.has_value());
        QCOMPARE(*got, cells);
    }
}

void TestReportDocument::everyRowOnce()
{
    // A sealed array with Xmax and Xlim, and a rectangular-port bandpass with its harmonic: all 31 rows.
    BoxModel a = model(0);
    a.xmax_mm = 5;
    a.xlim_mm = 9;
    a.addedMass_g = 10;
    BoxModel b = model(4);
    b.mainPort.shape = 1;
    b.portHarmonic2 = 700;
    const QString html = tables({a, b});
    const QStringList labels = {"fs (Hz)",
                                "Vas (L)",
                                "Qts",
                                "Qes",
                                "Qms",
                                "Re (Ohm)",
                                "mms (g)",
                                "Added mass (g)",
                                "BL (Tm)",
                                "Sd (cm2)",
                                "# drivers",
                                "Type",
                                "Volume (L)",
                                "fb (Hz)",
                                "QL",
                                "Front vol (L)",
                                "Front fb (Hz)",
                                "alpha",
                                "Fc (Hz)",
                                "Qtc",
                                "Port shape",
                                "Port size (mm)",
                                "Shared walls",
                                "# ports",
                                "2nd harmonic (Hz)",
                                "f3 (Hz)",
                                "eta0 (%)",
                                "Ref SPL 1W/1m (dB)",
                                "Applied power in total (W)",
                                "Passband SPL (dB)",
                                "Xmax (mm)",
                                "Xlim (mm)"};
    // Guards the list itself: 32 labels.
    QCOMPARE(labels.size(), 32);
    qsizetype last = -1;
    for (const QString &l : labels) {
        const qsizetype at = html.indexOf(QStringLiteral("<tr><td>") + l + QStringLiteral("</td>"));
        // Strictly rising positions show that each label is present and comes after the one before
        // it.
        QVERIFY2(at > last, qPrintable(l)); // present, in table order
        QCOMPARE(html.count(QStringLiteral("<tr><td>") + l + QStringLiteral("</td>")), 1);
        last = at;
    }
    // No row other than the listed ones exists.
    QCOMPARE(html.count(QStringLiteral("<tr><td>")), 32);

    // A model without data: no driver value was given and the page shows no results for it,
    // so only the driver count, type, volume and applied power are left.
    BoxModel bare;
    bare.encType = 2;
    // The four rows left are the driver count, type, volume and applied power. A default model
    // gives the same four.
    QCOMPARE(tables({bare}).count(QStringLiteral("<tr><td>")), 4);
    QCOMPARE(tables({BoxModel()}).count(QStringLiteral("<tr><td>")), 4);
}

void TestReportDocument::tablesSplitOnlyWhenTooWide_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("tables");
    // At 8 pt "Rectangular" is about 44 pt wide and the label column about 75 pt: seven such
    // columns need about 75 + 7 * 50 = 425 pt of the 482 pt, ten about 575 pt.
    QTest::newRow("1 model") << 1 << QStringLiteral("Rectangular") << 1;
    QTest::newRow("7 models fit") << 7 << QStringLiteral("Rectangular") << 1;
    QTest::newRow("10 narrow models fit") << 10 << QStringLiteral("0.0") << 1;
    QTest::newRow("10 models in two tables") << 10 << QStringLiteral("Rectangular") << 2;
    QTest::newRow("16 models in three tables") << 16 << QStringLiteral("Rectangular") << 3;
}

// Models share one table while their columns fit beside the whole label column; only wider
// sets split, into tables of equal share.
void TestReportDocument::tablesSplitOnlyWhenTooWide()
{
    QFETCH(int, count);
    QFETCH(QString, cell);
    QFETCH(int, tables);
    // The one row gives every model the same cell text, so only that text's width decides how many
    // columns fit.
    const QList<ComparisonRow> rows = {
        {QStringLiteral("Ref SPL 1W/1m (dB)"), [cell](const BoxModel &) { return cell; }},
    };
    // Default models are enough, since the row ignores its model.
    const QString html = comparisonSectionTable(QStringLiteral("S"), rows, QList<BoxModel>(count));
    // Each table repeats the header and the row, so all three counts equal the number of tables.
    QCOMPARE(html.count(QStringLiteral("<table ")), tables);
    QCOMPARE(html.count(QStringLiteral("<b>Parameter</b>")), tables);
    QCOMPARE(html.count(QStringLiteral("<tr><td>Ref SPL 1W/1m (dB)</td>")), tables);
}

void TestReportDocument::longTitleWrapsAndElides_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    // A sentence of 56 characters with a trailing blank. Once trimmed it wraps onto two lines.
    // Four copies cut to 200 characters exceed three lines and end in "…".
    const QString words = QStringLiteral("Bandpass enclosure study for the living room subwoofer ");
    QTest::newRow("short") << QStringLiteral("Acme & Co") << 1 << false;
    QTest::newRow("two lines") << words.repeated(1).trimmed() << 2 << false;
    QTest::newRow("200 characters") << words.repeated(4).left(200).trimmed() << 3 << true;
    // File stems without blanks break after their underscores and hyphens.
    QTest::newRow("underscores") << QStringLiteral("Acme_Acoustic_Laboratories_International_Bulk_001_M1_vented") << 2
                                 << false;
    QTest::newRow("hyphens") << QStringLiteral("Acme-Acoustic-Laboratories-International-Bulk-001-M1-vented") << 2
                             << false;
    QTest::newRow("both") << QStringLiteral("Acme_Acoustic-Laboratories_International-Bulk_001-M1_vented") << 2
                          << false;
}

// The title wraps at word boundaries (blanks, and after '_' and '-') and stops at three lines,
// the last elided.
void TestReportDocument::longTitleWrapsAndElides()
{
    QFETCH(QString, title);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    // The title's lines as the heading shows them.
    const QStringList shown = reportTitleLines(title);
    QCOMPARE(shown.size(), lines);
    QCOMPARE(shown.last().endsWith(QStringLiteral("…")), elided);
    // Every line is made of whole words of the title (the elided tail apart).
    const QRegularExpression between(QStringLiteral("[ _-]"));
    const QStringList titleWords = title.split(between, Qt::SkipEmptyParts);
    for (int i = 0; i < shown.size(); ++i) {
        QStringList lineWords = shown.at(i).split(between, Qt::SkipEmptyParts);
        // The elided tail ends in a partial word plus "…", so that word is not checked.
        if (elided && i == shown.size() - 1)
            lineWords.removeLast();
        for (const QString &w : lineWords)
            QVERIFY2(titleWords.contains(w), qPrintable(w));
    }
    // When a title has blanks, each break takes the place of one blank, so rejoining with a blank
    // gives the title back. Stems without blanks break after their '_' or '-', which stay at the
    // line end, so their lines join with nothing.
    if (!elided && title.contains(QLatin1Char(' ')))
        QCOMPARE(shown.join(QLatin1Char(' ')), title);
    else if (!elided)
        QCOMPARE(shown.join(QString()), title);
    PdfExportOptions options;
    options.baseName = title;
    QStringList escaped;
    for (const QString &line : shown)
        escaped << line.toHtmlEscaped();
    // The report heading holds each line escaped, joined by <br>.
    const QString heading = QStringLiteral("<p class='h1'>%1</p>").arg(escaped.join(QStringLiteral("<br>")));
    QVERIFY(buildReportHtml(options, {BoxModel()}, nullptr).contains(heading));
}

void TestReportDocument::sectionLayout()
{
    // The label is inserted as written, so its markup stays markup. The "never" row gives only
    // dashes and is dropped.
    const QList<ComparisonRow> rows = {
        {QStringLiteral("<i>shown</i>"), [](const BoxModel &m) { return formatFixed(m.fs, 1); }},
        {QStringLiteral("never"), [](const BoxModel &) { return dashCell(); }},
    };
    BoxModel a;
    a.fs = 20;
    // The title is used as given, already escaped. The default model has fs 0 and prints "0.0",
    // not the dash.
    const QString html = comparisonSectionTable(QStringLiteral("A &amp; B"), rows, {a, BoxModel()});
    QCOMPARE(html, QStringLiteral("<p class='h3'>A &amp; B</p><table border='1' cellpadding='2' cellspacing='0' "
                                  "style='font-size:8pt;'><thead><tr><td style='background:#eee;'><b>Parameter</b>"
                                  "</td><td style='background:#eee;'><b>M1</b></td><td style='background:#eee;'>"
                                  "<b>M2</b></td></tr></thead><tr><td><i>shown</i></td><td align='right'>20.0</td>"
                                  "<td align='right'>0.0</td></tr></table>"));

    // Eight models with a port shape each do not fit across the page: two tables of four, each
    // with its header row; a row is kept when any of the eight has a value.
    QList<BoxModel> eight(8);
    eight[6].fs = 20;
    QList<ComparisonRow> wide = rows;
    // "Rectangular" in every column makes eight models too wide for one table, so they split into
    // two tables of four.
    wide.append({QStringLiteral("Port shape"), [](const BoxModel &) { return QStringLiteral("Rectangular"); }});
    const QString split = comparisonSectionTable(QStringLiteral("S"), wide, eight);
    QCOMPARE(split.count(QStringLiteral("<table ")), 2);
    QCOMPARE(split.count(QStringLiteral("<thead><tr><td style='background:#eee;'><b>Parameter</b></td>")), 2);
    // The second table is the first "<table " after the first closing tag.
    const qsizetype second = split.indexOf(QStringLiteral("<table "), split.indexOf(QStringLiteral("</table>")));
    QVERIFY(split.left(second).contains(QStringLiteral("<b>M4</b>")) &&
            !split.left(second).contains(QStringLiteral("<b>M5</b>")));
    QVERIFY(split.mid(second).contains(QStringLiteral("<b>M5</b>")) &&
            split.mid(second).contains(QStringLiteral("<b>M8</b>")));
    QCOMPARE(split.count(QStringLiteral("<tr><td><i>shown</i></td>")), 2);
    // The second table holds M5–M8. Only index 6 (M7) has fs 20, the third cell of that table.
    QVERIFY(split.mid(second).contains(QStringLiteral("<td align='right'>0.0</td><td align='right'>0.0</td>"
                                                      "<td align='right'>20.0</td><td align='right'>0.0</td>")));
    QVERIFY(!split.contains(QStringLiteral("never")));
    // Six models with only the narrow row fit in one table.
    QCOMPARE(comparisonSectionTable(QStringLiteral("S"), rows, QList<BoxModel>(6)).count(QStringLiteral("<table ")), 1);

    const QString all = tables({a});
    // The comparison starts on a new page with its own heading.
    QVERIFY(all.startsWith(QStringLiteral("<div class='pagebreak'></div><p class='h2'>Model Comparison</p><table ")));
    const qsizetype d = all.indexOf(QStringLiteral("<p class='h3'>Driver T/S</p>"));
    const qsizetype e = all.indexOf(QStringLiteral("<p class='h3'>Enclosure &amp; Port</p>"));
    const qsizetype r = all.indexOf(QStringLiteral("<p class='h3'>Results & Output</p>"));
    // The three sections follow each other in the order Driver T/S, Enclosure & Port, Results &
    // Output.
    QVERIFY(d > 0 && e > d && r > e);
}

void TestReportDocument::legend()
{
    BoxModel a = model(0, QStringLiteral("A<B & \"C\""));
    a.color = QColor(QStringLiteral("#AB12CD"));
    // An empty name prints as "(unnamed)".
    BoxModel b = model(1, QString());
    b.color = QColor(Qt::red);
    const QString html = modelLegendTable({a, b});
    // With no margin given, the top margin is 0 and the bottom margin is 10.67 px, which is 8 pt
    // at 96 pixels per inch.
    QVERIFY(html.startsWith(
        QStringLiteral("<table cellpadding='2' cellspacing='0' style='font-size:8pt; margin-top:0.00px; "
                       "margin-bottom:10.67px;'><tr>")));
    // 14 pt above are 18.67 pixels of 1/96 inch.
    QVERIFY(modelLegendTable({a}, 14).contains(QStringLiteral("margin-top:18.67px;")));
    QVERIFY(html.endsWith(QStringLiteral("</tr></table>")));
    // Two models, two "<tr>" tags.
    QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
    // The colour fills the cell, so it shows in rich text.
    QVERIFY2(html.contains(QStringLiteral("<td width='24' style='background-color:#ab12cd;'>&nbsp;</td>"
                                          "<td><b>M1</b></td><td>A&lt;B &amp; &quot;C&quot;</td>")),
             qPrintable(html));
    QVERIFY(
        html.contains(QStringLiteral("background-color:#ff0000;'>&nbsp;</td><td><b>M2</b></td><td>(unnamed)</td>")));
    // The raw name must never reach the HTML.
    QVERIFY(!html.contains(QStringLiteral("A<B")));
}

void TestReportDocument::document()
{
    PdfExportOptions options;
    // Markup characters in the base name are escaped in the heading.
    options.baseName = QStringLiteral("R&D <Lab>");
    options.appliedPower = 50;
    BoxModel a = model(0, QStringLiteral("A<B"));
    // A name holding "%1 %2" must print unchanged and must not be filled in like an argument.
    BoxModel b = model(1, QStringLiteral("100%1 %2 done"));
    BoxModel c = model(2, QString());
    const QString html = buildReportHtml(options, {a, b, c}, nullptr);

    // Heading sizes as stated; margins in pixels of 1/96 inch (4 pt = 5.33px, 14 pt = 18.67px).
    QVERIFY(html.startsWith(QStringLiteral(
        "<html><head><style>body { font-family: sans-serif; color: #111; }"
        ".h1 { font-size: 22pt; font-weight: bold; margin-top: 0px; margin-bottom: 5.33px; }"
        ".h2 { font-size: 16pt; font-weight: bold; margin-top: 8px; margin-bottom: 5.33px; }"
        ".h3 { font-size: 12pt; font-weight: bold; margin-top: 16px; margin-bottom: 4px; }"
        ".meta { color: #555; font-size: 10pt; margin-bottom: 18.67px; }.plot { margin-bottom: 13.33px; }"
        ".pagebreak { page-break-before: always; }</style></head><body><p class='h1'>R&amp;D &lt;Lab&gt;</p>")));
    QVERIFY(html.endsWith(QStringLiteral("</table></body></html>")));
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The meta line gives today's date, the model count and the names, separated by ", ".
    QVERIFY2(html.contains(QStringLiteral("<div class='meta'>Exported ") + date +
                           QStringLiteral(" &middot; 3 model(s): A&lt;B, 100%1 %2 done, (unnamed)</div>")),
             qPrintable(html));
    // Power of the options reaches the tables.
    QCOMPARE(rowCells(html, QStringLiteral("Applied power in total (W)")).value(),
             (QStringList{"50.00", "50.00", "50.00"}));
    // The names appear only escaped (meta line and both legends).
    QCOMPARE(html.count(QStringLiteral("A&lt;B")), 3);
    QVERIFY(!html.contains(QStringLiteral("A<B")));
    QCOMPARE(html.count(QStringLiteral("(unnamed)")), 3);

    options.baseName.clear();
    // With no base name the heading falls back to the program's default title.
    QVERIFY(buildReportHtml(options, {a}, nullptr).contains(QStringLiteral("<p class='h1'>Orvane Report</p>")));
}

void TestReportDocument::documentOrder()
{
    const QString html = buildReportHtml(PdfExportOptions(), {model(0)}, nullptr);
    const QString body = html.mid(html.indexOf(QStringLiteral("<body>")));
    // The first legend has a 14 pt top margin; the one in the comparison uses the default.
    const QString legend = modelLegendTable({model(0)}, 14);
    const QString comparisonLegend = modelLegendTable({model(0)});
    const QString img = QStringLiteral("<p><img class='plot' src='plot://%1' width='640'></p>");
    const QString brk = QStringLiteral("<div class='pagebreak'></div>");
    const QString expectedStart = QStringLiteral("<p class='h1'>Orvane Report</p>");
    // Page breaks come before SPL, Voltage Demand, Port Velocity and the comparison. This pairs
    // SPL with Group Delay and Voltage Demand with Cone Excursion on their pages.
    const QStringList pieces = {
        expectedStart,
        QStringLiteral("<div class='meta'>"),
        legend,
        brk + QStringLiteral("<p class='h2'>SPL Response</p>") + img.arg(QStringLiteral("spl")),
        QStringLiteral("<p class='h2'>Group Delay</p>") + img.arg(QStringLiteral("gd")),
        brk + QStringLiteral("<p class='h2'>Voltage Demand</p>") + img.arg(QStringLiteral("volt")),
        QStringLiteral("<p class='h2'>Cone Excursion</p>") + img.arg(QStringLiteral("exc")),
        brk + QStringLiteral("<p class='h2'>Port Velocity</p>") + img.arg(QStringLiteral("pv")),
        brk + QStringLiteral("<p class='h2'>Model Comparison</p>") + comparisonLegend,
    };
    qsizetype at = 0;
    for (const QString &p : pieces) {
        // Each piece is searched from the end of the one before, so order is checked as well as
        // presence.
        const qsizetype found = body.indexOf(p, at);
        QVERIFY2(found >= at, qPrintable(p));
        at = found + p.size();
    }
    // Four breaks and five images, one for each plot.
    QCOMPARE(body.count(brk), 4);
    QCOMPARE(body.count(QStringLiteral("<img ")), 5);
    // The legend before the first page break: page 1 holds title, meta line and legend.
    QVERIFY(body.indexOf(legend) < body.indexOf(brk));
}

// A name holding a right-to-left override is escaped and isolated in the meta line, so the
// names after it and the program's words stay as written; a legend cell holds only its name.
void TestReportDocument::metaLineIsolatesNames()
{
    const QString html = buildReportHtml(
        PdfExportOptions(), {model(0, QStringLiteral("<b>\u202Ekick")), model(1, QStringLiteral("B"))}, nullptr);
    // The name is escaped and wrapped in U+2068 and U+2069 (first-strong isolate and pop isolate).
    // Its right-to-left override then cannot reorder ", B" or the words after it. The plain name
    // "B" is left bare.
    QVERIFY2(html.contains(QStringLiteral("2 model(s): \u2068&lt;b&gt;\u202Ekick\u2069, B</div>")), qPrintable(html));
    // The legend cell has the escaped name without isolates.
    QVERIFY(html.contains(QStringLiteral("<td>&lt;b&gt;\u202Ekick</td>")));
}

void TestReportDocument::emojiPrintable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    // The expected HTML depends on whether the monochrome emoji face is installed.
    const bool face = QFontDatabase::hasFamily(monochromeEmojiFamily);
    const QString span = QStringLiteral("<span style=\"font-family:'%1';\">").arg(monochromeEmojiFamily);
    const QString speaker = QStringLiteral("\U0001F50A");
    QTest::newRow("plain") << QStringLiteral("Bass <b> & Co") << QStringLiteral("Bass &lt;b&gt; &amp; Co");
    QTest::newRow("other scripts") << QStringLiteral("低音 صوت Ωμέγα") << QStringLiteral("低音 صوت Ωμέγα");
    // With the face installed, both emoji share one span in that face. Without it, each becomes a
    // white square.
    QTest::newRow("emoji") << QStringLiteral("Bass ") + speaker + speaker
                           << QStringLiteral("Bass ") + (face ? span + speaker + speaker + QStringLiteral("</span>")
                                                              : QStringLiteral("\u25A1\u25A1"));
    // A heart with its emoji selector: the selector stays with it.
    QTest::newRow("selector") << QStringLiteral("\u2764\uFE0F") << QStringLiteral("\u2764\uFE0F");
    // A face of Unicode 15 that no monochrome face here has: a white square, never a blank.
    QTest::newRow("no face") << QStringLiteral("a\U0001FAE8b") << QStringLiteral("a\u25A1b");
}

// Names are printed with a face that has ink for them: an emoji the body face lacks in the
// monochrome emoji face, one that no face has as a white square.
void TestReportDocument::emojiPrintable()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(printableHtml(text), html);
    BoxModel m;
    m.name = text;
    // The legend prints names through the same conversion.
    QVERIFY(modelLegendTable({m}).contains(html));
}

QTEST_MAIN(TestReportDocument)
#include "test_reportdocument.moc"
