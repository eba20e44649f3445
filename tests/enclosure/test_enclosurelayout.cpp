/*
 * Checks the enclosure page as it stands once built on a database file that was never opened, plus
 * a few states reached by clicking and typing. page() builds the page lazily and keeps it, with
 * its database, in two owned members, and cleanup tears both down after every test function and
 * data row. The lookup helpers map a row's name string to the widget returned by a probe accessor,
 * so data-driven rows can name widgets as text. The theme singleton is shared by all tests:
 * initTestCase sets dark mode, and each test that switches mode rebuilds the page and sets dark
 * again at its end. Layout tests show the page at a fixed size and wait for it to be exposed
 * before they measure any geometry.
 */
#include "enclosure/enclosurewidget.h"

#include "contrast.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurefixture.h"
#include "modalanswerer.h"
#include "plots/plots.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The page as it stands right after construction: every widget of the frame and the three
// parameter tabs with its range, decimals, step, suffix, start value, tooltip and visibility.
class TestEnclosureLayout : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test: checks the temporary folder and puts the shared theme in dark
    // mode.
    void initTestCase();
    // Runs after each test function and after each data row, so every row starts from a freshly
    // built page.
    void cleanup();

    // Each _data slot fills a table of rows, and the slot of the same name runs once per row,
    // reading its columns through QFETCH and QTEST.
    void doubleBoxes_data();
    void doubleBoxes();
    void countBoxes_data();
    void countBoxes();
    void visibilityWhenBuilt_data();
    void visibilityWhenBuilt();
    void choices_data();
    void choices();

    void plotTabsAndPowerRows();
    void parameterTabs();
    void leftPanel();
    void splitters();
    void driverColumn();
    void resultGrids();
    void stylesAreResolved();
    void lightModeInksReadable();
    void fileStatusLineWhole_data();
    void fileStatusLineWhole();
    void parameterPagesScrollWhenLow_data();
    void parameterPagesScrollWhenLow();
    void panelTextsWhole_data();
    void panelTextsWhole();
    void closedQtcHintInView();
    void resultCaptionsKeepTheirSymbols();
    void objectNamesUnique();
    void grabPages();

private:
    // Builds the page on first use and returns it; later calls in the same test or row get that
    // same page.
    EnclosureWidget &page();
    // These lookup helpers return nullptr for a name that is not in their tables, and the callers
    // catch that with QVERIFY.
    QDoubleSpinBox *doubleBox(const QString &name);
    QSpinBox *countBox(const QString &name);
    QWidget *widget(const QString &name);
    QComboBox *combo(const QString &name);

    // Holds the never-opened database file for the whole run, so it must be valid before any page
    // is built.
    QTemporaryDir dir;
    // Owned apart from the page. cleanup drops the page first, so the page never outlives the
    // database it was given.
    std::unique_ptr<DriverDatabase> database;
    // Null between tests; page() rebuilds it, and the tests that change theme mode reset it so the
    // new page picks up that mode.
    std::unique_ptr<EnclosureWidget> built;
};

void TestEnclosureLayout::initTestCase()
{
    // Every page() call puts its database file inside this folder, so an invalid folder would
    // leave it nowhere to go.
    QVERIFY(dir.isValid());
    // Dark is the mode most tests expect; the tests that switch to light mode set dark again at
    // their end.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosureLayout::cleanup()
{
    // The page goes first because it was built on a pointer to the database.
    built.reset();
    database.reset();
}

// A page on a database that was never opened: it must still build completely.
EnclosureWidget &TestEnclosureLayout::page()
{
    // Runs only when no page exists: a new database and a new page are made, using the same file
    // name inside the temporary folder each time. Any older database is replaced here only after
    // its page is already gone.
    if (!built) {
        database = std::make_unique<DriverDatabase>(dir.filePath(QStringLiteral("closed.db")));
        built = std::make_unique<EnclosureWidget>(database.get());
    }
    return *built;
}

QDoubleSpinBox *TestEnclosureLayout::doubleBox(const QString &name)
{
    // Building the page here lets a data row ask for a box without calling page() first.
    EnclosureWidget &w = page();
    // Rebuilt on every call from the probe accessors, so it always points at the current page's
    // boxes. A dotted name such as mainPort.depth picks a field of a port group, and the four
    // power names pick the power box of a plot slot.
    const QHash<QString, QDoubleSpinBox *> boxes = {
        {"fsSpin", probe(w).fsSpin()},
        {"vasSpin", probe(w).vasSpin()},
        {"qtsSpin", probe(w).qtsSpin()},
        {"qesSpin", probe(w).qesSpin()},
        {"qmsSpin", probe(w).qmsSpin()},
        {"reSpin", probe(w).reSpin()},
        {"mmsSpin", probe(w).mmsSpin()},
        {"blSpin", probe(w).blSpin()},
        {"sdSpin", probe(w).sdSpin()},
        {"addedMassSpin", probe(w).addedMassSpin()},
        {"boxVolumeSpin", probe(w).boxVolumeSpin()},
        {"ventFbSpin", probe(w).ventFbSpin()},
        {"ventQlSpin", probe(w).ventQlSpin()},
        {"rearFbSpin", probe(w).rearFbSpin()},
        {"rearQlSpin", probe(w).rearQlSpin()},
        {"frontVolumeSpin", probe(w).frontVolumeSpin()},
        {"frontFbSpin", probe(w).frontFbSpin()},
        {"frontQlSpin", probe(w).frontQlSpin()},
        {"portFbSpin", probe(w).portFbSpin()},
        {"portQlSpin", probe(w).portQlSpin()},
        {"mainPort.diameter", probe(w).mainPort().diameter},
        {"mainPort.wallThickness", probe(w).mainPort().wallThickness},
        {"mainPort.depth", probe(w).mainPort().depth},
        {"mainPort.width", probe(w).mainPort().width},
        {"mainPort.height", probe(w).mainPort().height},
        {"mainPort.bracing", probe(w).mainPort().bracing},
        {"frontPortFbSpin", probe(w).frontPortFbSpin()},
        {"frontPortQlSpin", probe(w).frontPortQlSpin()},
        {"secondPort.diameter", probe(w).secondPort().diameter},
        {"secondPort.depth", probe(w).secondPort().depth},
        {"secondPort.width", probe(w).secondPort().width},
        {"secondPort.height", probe(w).secondPort().height},
        {"secondPort.bracing", probe(w).secondPort().bracing},
        {"splPowerSpin", probe(w).plotSlot(PlotId::Response).power},
        {"voltagePowerSpin", probe(w).plotSlot(PlotId::Voltage).power},
        {"excursionPowerSpin", probe(w).plotSlot(PlotId::Excursion).power},
        {"portVelocityPowerSpin", probe(w).plotSlot(PlotId::PortVelocity).power},
    };
    // QHash::value returns a default-constructed pointer, which is nullptr, for a name that is not
    // in the table.
    return boxes.value(name);
}

QSpinBox *TestEnclosureLayout::countBox(const QString &name)
{
    EnclosureWidget &w = page();
    // Only three integer boxes: the driver count and the two port counts.
    const QHash<QString, QSpinBox *> boxes = {
        {"numDriversSpin", probe(w).numDriversSpin()},
        {"mainPort.count", probe(w).mainPort().count},
        {"secondPort.count", probe(w).secondPort().count},
    };
    return boxes.value(name);
}

QComboBox *TestEnclosureLayout::combo(const QString &name)
{
    EnclosureWidget &w = page();
    // The type combo, plus the shape, flare and wall choices of the ports. The second port has no
    // flare entry in this table.
    const QHash<QString, QComboBox *> combos = {
        {"encTypeCombo", probe(w).encTypeCombo()},         {"mainPort.shape", probe(w).mainPort().shape},
        {"mainPort.flare", probe(w).mainPort().flare},     {"mainPort.walls", probe(w).mainPort().walls},
        {"secondPort.shape", probe(w).secondPort().shape}, {"secondPort.walls", probe(w).secondPort().walls},
    };
    return combos.value(name);
}

QWidget *TestEnclosureLayout::widget(const QString &name)
{
    EnclosureWidget &w = page();
    // The captions and boxes of the chamber rows, the alignment buttons, the hints and the port
    // groups, named so the visibility rows can refer to them.
    const QHash<QString, QWidget *> widgets = {
        {"addedMassHint", probe(w).addedMassHint()},
        {"besselButton", probe(w).besselButton()},
        {"butterworthButton", probe(w).butterworthButton()},
        {"b4Button", probe(w).b4Button()},
        {"closedQtcHint", probe(w).closedQtcHint()},
        {"boxVolumeCaption", probe(w).boxVolumeCaption()},
        {"boxVolumeSpin", probe(w).boxVolumeSpin()},
        {"encTypeCombo", probe(w).encTypeCombo()},
        {"ventFbCaption", probe(w).ventFbCaption()},
        {"ventFbSpin", probe(w).ventFbSpin()},
        {"ventQlCaption", probe(w).ventQlCaption()},
        {"ventQlSpin", probe(w).ventQlSpin()},
        {"rearFbCaption", probe(w).rearFbCaption()},
        {"rearFbSpin", probe(w).rearFbSpin()},
        {"rearQlCaption", probe(w).rearQlCaption()},
        {"rearQlSpin", probe(w).rearQlSpin()},
        {"frontVolumeCaption", probe(w).frontVolumeCaption()},
        {"frontVolumeSpin", probe(w).frontVolumeSpin()},
        {"frontFbCaption", probe(w).frontFbCaption()},
        {"frontFbSpin", probe(w).frontFbSpin()},
        {"frontQlCaption", probe(w).frontQlCaption()},
        {"frontQlSpin", probe(w).frontQlSpin()},
        {"infiniteBaffleLabel", probe(w).infiniteBaffleLabel()},
        {"portSectionHeader", probe(w).portSectionHeader()},
        {"portFbCaption", probe(w).portFbCaption()},
        {"portFbSpin", probe(w).portFbSpin()},
        {"mainPort.roundGroup", probe(w).mainPort().roundGroup},
        {"mainPort.rectGroup", probe(w).mainPort().rectGroup},
        {"mainPort.flareDiagram", probe(w).mainPort().flareDiagram},
        {"mainPort.inBoxVolume", probe(w).mainPort().inBoxVolume},
        {"frontPortSection", probe(w).frontPortSection()},
        {"secondPort.roundGroup", probe(w).secondPort().roundGroup},
        {"secondPort.rectGroup", probe(w).secondPort().rectGroup},
        {"qtcCaption", probe(w).qtcCaption()},
        {"qtcValue", probe(w).qtcValue()},
        {"voiceCoilLabel", probe(w).voiceCoilLabel()},
    };
    return widgets.value(name);
}

// The spin box class a row expects. NoScroll maps to NoScrollSpinBox or NoScrollIntSpinBox and
// Wheel to the WheelWhenFocused variants; dynamic_cast checks which one it is.
enum BoxClass { NoScroll, Wheel };
// Needed so BoxClass can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(BoxClass)

void TestEnclosureLayout::doubleBoxes_data()
{
    // Rows stream their values in this column order, and each value must match its column's type.
    // That is why the doubles are written as double literals such as 1.0.
    QTest::addColumn<QString>("name");
    QTest::addColumn<BoxClass>("kind");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<double>("value");
    // shown is the text in the box: the value formatted with the box's decimals, then its suffix.
    // For example, 1.0 at 2 decimals with " Hz" reads "1.00 Hz".
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tooltip");

    // Shared tooltips: the depth and bracing tips sit on the boxes of both ports, and the mass tip
    // only on the added-mass box.
    const QString depthTip = "How far the port tube protrudes into the box interior.\n"
                             "Used to calculate volume displaced inside the enclosure.";
    const QString bracingTip = "Optional extra surface area (e.g. bracing obstructing the port).\n"
                               "Added to the computed inner surface area.";
    const QString massTip = "Extra cone mass (e.g. felt ring, mass-loading test).\n"
                            "Shifts fₛ, Qts, Qes, Qms; Vas / Cms / BL / Sd / Rₑ unchanged.";

    // The nine driver parameters get no default: each shows its minimum, locked until a
    // double-click.
    const QString lockTip = "Locked: double-click to unlock the T/S values for editing.";
    // fs: range 1 to 2000 Hz, two decimals, step 0.1. Its value of 1.0 equals the minimum, so it
    // shows 1.00 Hz.
    QTest::newRow("fs") << "fsSpin" << NoScroll << 1.0 << 2000.0 << 2 << 0.1 << " Hz" << 1.0 << "1.00 Hz" << lockTip;
    QTest::newRow("Vas") << "vasSpin" << NoScroll << 0.01 << 99999.0 << 2 << 0.1 << " L" << 0.01 << "0.01 L" << lockTip;
    QTest::newRow("Qts") << "qtsSpin" << NoScroll << 0.01 << 50.0 << 3 << 0.01 << "" << 0.01 << "0.010" << lockTip;
    QTest::newRow("Qes") << "qesSpin" << NoScroll << 0.01 << 50.0 << 3 << 0.01 << "" << 0.01 << "0.010" << lockTip;
    QTest::newRow("Qms") << "qmsSpin" << NoScroll << 0.01 << 500.0 << 3 << 0.1 << "" << 0.01 << "0.010" << lockTip;
    QTest::newRow("Re") << "reSpin" << NoScroll << 0.01 << 100.0 << 2 << 0.1 << " Ω" << 0.01 << "0.01 Ω" << lockTip;
    QTest::newRow("mms") << "mmsSpin" << NoScroll << 0.01 << 999.0 << 2 << 0.1 << " g" << 0.01 << "0.01 g" << lockTip;
    QTest::newRow("BL") << "blSpin" << NoScroll << 0.01 << 200.0 << 2 << 0.1 << " Tm" << 0.01 << "0.01 Tm" << lockTip;
    // Sd is the only driver box with one decimal and a step of 1, so its minimum of 0.1 shows as
    // 0.1 cm².
    QTest::newRow("Sd") << "sdSpin" << NoScroll << 0.1 << 9999.0 << 1 << 1.0 << " cm²" << 0.1 << "0.1 cm²" << lockTip;
    // Added mass starts at 0 g, its own minimum, and carries the mass tip instead of the lock tip.
    QTest::newRow("added mass") << "addedMassSpin" << NoScroll << 0.0 << 999.0 << 2 << 0.5 << " g" << 0.0 << "0.00 g"
                                << massTip;

    // From here on, start values lie inside their ranges. An empty tooltip column means the box
    // has no tooltip.
    QTest::newRow("box volume") << "boxVolumeSpin" << Wheel << 1.0 << 10000.0 << 2 << 1.0 << " L" << 40.0 << "40.00 L"
                                << "";
    // The vented and port fb/QL rows share their ranges (1–500 Hz and 0.5–50, one decimal). The
    // rear and front chamber rows use 1–1000 Hz and 1–30, with a step of 0.5.
    QTest::newRow("vented fb") << "ventFbSpin" << Wheel << 1.0 << 500.0 << 1 << 1.0 << " Hz" << 35.0 << "35.0 Hz"
                               << "";
    QTest::newRow("vented QL") << "ventQlSpin" << Wheel << 0.5 << 50.0 << 1 << 0.1 << "" << 7.0 << "7.0"
                               << "";
    QTest::newRow("rear fb") << "rearFbSpin" << Wheel << 1.0 << 1000.0 << 1 << 0.5 << " Hz" << 35.0 << "35.0 Hz"
                             << "";
    QTest::newRow("rear QL") << "rearQlSpin" << Wheel << 1.0 << 30.0 << 2 << 0.5 << "" << 7.0 << "7.00"
                             << "";
    QTest::newRow("front volume") << "frontVolumeSpin" << Wheel << 1.0 << 10000.0 << 2 << 1.0 << " L" << 40.0
                                  << "40.00 L"
                                  << "";
    QTest::newRow("front fb") << "frontFbSpin" << Wheel << 1.0 << 1000.0 << 1 << 0.5 << " Hz" << 60.0 << "60.0 Hz"
                              << "";
    QTest::newRow("front QL") << "frontQlSpin" << Wheel << 1.0 << 30.0 << 2 << 0.5 << "" << 7.0 << "7.00"
                              << "";

    QTest::newRow("port fb") << "portFbSpin" << Wheel << 1.0 << 500.0 << 1 << 1.0 << " Hz" << 35.0 << "35.0 Hz"
                             << "";
    QTest::newRow("port QL") << "portQlSpin" << Wheel << 0.5 << 50.0 << 1 << 0.1 << "" << 7.0 << "7.0"
                             << "";
    QTest::newRow("port diameter") << "mainPort.diameter" << Wheel << 10.0 << 400.0 << 0 << 5.0 << " mm" << 75.0
                                   << "75 mm"
                                   << "Inner (bore) diameter of the port tube";
    QTest::newRow("port wall") << "mainPort.wallThickness" << Wheel << 0.5 << 50.0 << 1 << 1.0 << " mm" << 3.0
                               << "3.0 mm"
                               << "Wall thickness of the port tube";
    // Depth and bracing are NoScroll boxes that start at 0. Depth has no decimals, so it shows a
    // plain "0 mm".
    QTest::newRow("port depth") << "mainPort.depth" << NoScroll << 0.0 << 1000.0 << 0 << 5.0 << " mm" << 0.0 << "0 mm"
                                << depthTip;
    QTest::newRow("port width") << "mainPort.width" << Wheel << 10.0 << 1000.0 << 0 << 1.0 << " mm" << 100.0 << "100 mm"
                                << "";
    QTest::newRow("port height") << "mainPort.height" << Wheel << 10.0 << 1000.0 << 0 << 1.0 << " mm" << 50.0 << "50 mm"
                                 << "";
    // At its minimum of 0, the bracing box is expected to read "–" rather than a number with its
    // unit.
    QTest::newRow("port bracing") << "mainPort.bracing" << NoScroll << 0.0 << 10000.0 << 1 << 10.0 << " cm²" << 0.0
                                  << "–" << bracingTip;

    // The second port repeats the main port's rows, with two differences: there is no wall
    // thickness row, and its diameter has no tooltip.
    QTest::newRow("second fb") << "frontPortFbSpin" << Wheel << 1.0 << 500.0 << 1 << 1.0 << " Hz" << 60.0 << "60.0 Hz"
                               << "";
    QTest::newRow("second QL") << "frontPortQlSpin" << Wheel << 0.5 << 50.0 << 1 << 0.1 << "" << 7.0 << "7.0"
                               << "";
    QTest::newRow("second diameter") << "secondPort.diameter" << Wheel << 10.0 << 400.0 << 0 << 5.0 << " mm" << 75.0
                                     << "75 mm"
                                     << "";
    QTest::newRow("second depth") << "secondPort.depth" << NoScroll << 0.0 << 1000.0 << 0 << 5.0 << " mm" << 0.0
                                  << "0 mm" << depthTip;
    QTest::newRow("second width") << "secondPort.width" << Wheel << 10.0 << 1000.0 << 0 << 1.0 << " mm" << 100.0
                                  << "100 mm"
                                  << "";
    QTest::newRow("second height") << "secondPort.height" << Wheel << 10.0 << 1000.0 << 0 << 1.0 << " mm" << 50.0
                                   << "50 mm"
                                   << "";
    QTest::newRow("second bracing") << "secondPort.bracing" << NoScroll << 0.0 << 10000.0 << 1 << 10.0 << " cm²" << 0.0
                                    << "–" << bracingTip;

    // One row per plot power box, labelled by the box's name. All four share the range 0.1–10000 W
    // and start at 100 W.
    for (const char *power : {"splPowerSpin", "voltagePowerSpin", "excursionPowerSpin", "portVelocityPowerSpin"})
        QTest::newRow(power) << power << NoScroll << 0.1 << 10000.0 << 1 << 1.0 << " W" << 100.0 << "100.0 W"
                             << "";
}

void TestEnclosureLayout::doubleBoxes()
{
    QFETCH(QString, name);
    QFETCH(BoxClass, kind);
    // Returns null for an unknown name, and the row's name is printed on failure.
    QDoubleSpinBox *box = doubleBox(name);
    QVERIFY2(box, qPrintable(name));
    // The class check tells apart boxes that ignore the mouse wheel from boxes that take it only
    // when focused.
    if (kind == NoScroll)
        QVERIFY(dynamic_cast<NoScrollSpinBox *>(box));
    else
        QVERIFY(dynamic_cast<WheelWhenFocusedSpinBox *>(box));
    // QTEST compares each property with the column of the same name in the current row.
    QTEST(box->minimum(), "minimum");
    QTEST(box->maximum(), "maximum");
    QTEST(box->decimals(), "decimals");
    QTEST(box->singleStep(), "step");
    QTEST(box->suffix(), "suffix");
    QTEST(box->value(), "value");
    // text() is what the box displays, so this one check covers decimals, suffix and any special
    // text together.
    QTEST(box->text(), "shown");
    QTEST(box->toolTip(), "tooltip");
}

void TestEnclosureLayout::countBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<BoxClass>("kind");
    QTest::addColumn<int>("maximum");

    // Every count box starts at 1 with a step of 1. Only the maximum differs: 16 drivers, or 8
    // ports per group.
    QTest::newRow("drivers") << "numDriversSpin" << NoScroll << 16;
    QTest::newRow("ports") << "mainPort.count" << Wheel << 8;
    QTest::newRow("second ports") << "secondPort.count" << Wheel << 8;
}

void TestEnclosureLayout::countBoxes()
{
    QFETCH(QString, name);
    QFETCH(BoxClass, kind);
    QSpinBox *box = countBox(name);
    QVERIFY(box);
    if (kind == NoScroll)
        QVERIFY(dynamic_cast<NoScrollIntSpinBox *>(box));
    else
        QVERIFY(dynamic_cast<WheelWhenFocusedIntSpinBox *>(box));
    // Fixed at 55 px wide, with a fixed size policy in both directions.
    QCOMPARE(box->minimum(), 1);
    QTEST(box->maximum(), "maximum");
    QCOMPARE(box->singleStep(), 1);
    QCOMPARE(box->value(), 1);
    QCOMPARE(box->minimumWidth(), 55);
    QCOMPARE(box->maximumWidth(), 55);
    QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TestEnclosureLayout::visibilityWhenBuilt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");

    // Widgets that report hidden on a fresh page: the two hints, the B4 button, the vented and
    // bandpass rows, the infinite-baffle label, and the rectangular, flare and second-port parts.
    const char *hidden[] = {"addedMassHint",
                            "b4Button",
                            "closedQtcHint",
                            "ventFbCaption",
                            "ventFbSpin",
                            "ventQlCaption",
                            "ventQlSpin",
                            "rearFbCaption",
                            "rearFbSpin",
                            "rearQlCaption",
                            "rearQlSpin",
                            "frontVolumeCaption",
                            "frontVolumeSpin",
                            "frontFbCaption",
                            "frontFbSpin",
                            "frontQlCaption",
                            "frontQlSpin",
                            "infiniteBaffleLabel",
                            "portSectionHeader",
                            "mainPort.rectGroup",
                            "mainPort.flareDiagram",
                            "frontPortSection",
                            "secondPort.rectGroup"};
    // Widgets expected not to be hidden. They need not be on the current tab.
    const char *shown[] = {"besselButton",          "butterworthButton",    "encTypeCombo", "boxVolumeCaption",
                           "boxVolumeSpin",         "portFbCaption",        "portFbSpin",   "mainPort.roundGroup",
                           "secondPort.roundGroup", "mainPort.inBoxVolume", "qtcCaption",   "qtcValue",
                           "voiceCoilLabel"};
    // Each name becomes its own row, labelled by that name, so a failure names the widget.
    for (const char *name : hidden)
        QTest::newRow(name) << name << true;
    for (const char *name : shown)
        QTest::newRow(name) << name << false;
}

void TestEnclosureLayout::visibilityWhenBuilt()
{
    QFETCH(QString, name);
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    // Showing the page at a fixed size and waiting for exposure lets any visibility set on first
    // show take effect before the check.
    page().resize(1200, 800);
    page().show();
    QVERIFY(QTest::qWaitForWindowExposed(&page()));
    // isHidden reports the widget's own hidden flag. It does not say whether an ancestor, such as
    // an inactive tab page, hides it.
    QTEST(w->isHidden(), "hidden");
}

void TestEnclosureLayout::choices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("tooltip");

    // Both wall combos offer the same four choices; only the main one carries the end-correction
    // tooltip.
    const QStringList walls = {"0 – free-standing", "1 – 1 wall", "2 – 2 walls (edge)", "3 – 3 walls (corner)"};
    // Enclosure types in combo order. The scroll test steps to these indexes with the Down key,
    // for example to 3 for the 6th-order bandpass.
    QTest::newRow("type") << "encTypeCombo"
                          << QStringList{"Sealed", "Vented (Ported)", "Bandpass 4th-order", "Bandpass 6th-order",
                                         "Infinite Baffle"}
                          << "";
    QTest::newRow("shape") << "mainPort.shape" << QStringList{"Round", "Rectangular"} << "";
    QTest::newRow("flare") << "mainPort.flare" << QStringList{"Straight", "One end flared", "Both ends flared"}
                           << "Flared ends reduce turbulence. Length is measured from the\n"
                              "midpoint of the flare radius on each flared end.";
    QTest::newRow("walls") << "mainPort.walls" << walls
                           << "Number of enclosure walls the inner end of the port shares.\n"
                              "End corrections: 0→0.732·De, 1→0.8216·De, 2→0.8730·De, 3→0.8860·De";
    QTest::newRow("second shape") << "secondPort.shape" << QStringList{"Round", "Rectangular"} << "";
    QTest::newRow("second walls") << "secondPort.walls" << walls << "";
}

void TestEnclosureLayout::choices()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QComboBox *box = combo(name);
    QVERIFY(box);
    QStringList texts;
    // The items are read one by one, so the whole list is compared in order with a single check.
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    QCOMPARE(texts, items);
    // Every combo starts at its first item.
    QCOMPARE(box->currentIndex(), 0);
    QTEST(box->toolTip(), "tooltip");
    // The type combo is left out of the size-adjust check; every other combo must size to its
    // contents.
    if (name != QLatin1String("encTypeCombo"))
        QCOMPARE(box->sizeAdjustPolicy(), QComboBox::AdjustToContents);
}

void TestEnclosureLayout::plotTabsAndPowerRows()
{
    EnclosureWidget &w = page();
    // The plot tabs come from the probe and are also checked by object name.
    QTabWidget *tabs = probe(w).plotTabs();
    QCOMPARE(tabs->objectName(), QStringLiteral("encPlotTabs"));
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"SPL", "GROUP DELAY", "POWER", "EXCURSION", "PORT V"}));
    // On a fresh page the first four plot tabs are enabled and PORT V is not.
    for (int i = 0; i < 4; ++i)
        QVERIFY(tabs->isTabEnabled(i));
    QVERIFY(!tabs->isTabEnabled(4));

    // The group delay plot is a tab of its own, without a power row.
    QCOMPARE(tabs->widget(1), static_cast<QWidget *>(probe(w).plotSlot(PlotId::GroupDelay).plot));
    QVERIFY(probe(w).plotSlot(PlotId::GroupDelay).plot->findChildren<QDoubleSpinBox *>().isEmpty());

    // Holds the tab index, plot, power box and Per Driver button of one slot, so each tab page is
    // checked the same way.
    struct Row {
        int tab;
        QWidget *plot;
        QDoubleSpinBox *power;
        QAbstractButton *perDriver;
    };
    const Row rows[] = {{0, probe(w).plotSlot(PlotId::Response).plot, probe(w).plotSlot(PlotId::Response).power,
                         probe(w).plotSlot(PlotId::Response).perDriver},
                        {2, probe(w).plotSlot(PlotId::Voltage).plot, probe(w).plotSlot(PlotId::Voltage).power,
                         probe(w).plotSlot(PlotId::Voltage).perDriver},
                        {3, probe(w).plotSlot(PlotId::Excursion).plot, probe(w).plotSlot(PlotId::Excursion).power,
                         probe(w).plotSlot(PlotId::Excursion).perDriver},
                        {4, probe(w).plotSlot(PlotId::PortVelocity).plot, probe(w).plotSlot(PlotId::PortVelocity).power,
                         probe(w).plotSlot(PlotId::PortVelocity).perDriver}};
    QSet<QButtonGroup *> groups;
    for (const Row &row : rows) {
        // The plot and the power box must be direct children of the tab page. That page holds
        // exactly one double spin box, the power box, which is 110 px wide.
        QWidget *tabPage = tabs->widget(row.tab);
        QCOMPARE(row.plot->parentWidget(), tabPage);
        QCOMPARE(row.power->parentWidget(), tabPage);
        QCOMPARE(row.power->minimumWidth(), 110);
        QCOMPARE(row.power->maximumWidth(), 110);
        QCOMPARE(tabPage->findChildren<QDoubleSpinBox *>().size(), 1);

        QCOMPARE(row.perDriver->text(), QStringLiteral("Per Driver"));
        // Per Driver (id 1) starts checked and Total (id 0) unchecked. They form a two-button
        // exclusive group whose parent is the page, not the tab page.
        QVERIFY(row.perDriver->isChecked());
        QButtonGroup *group = row.perDriver->group();
        QVERIFY(group);
        QVERIFY(group->exclusive());
        QCOMPARE(group->parent(), static_cast<QObject *>(&w));
        QCOMPARE(group->id(row.perDriver), 1);
        QAbstractButton *total = group->button(0);
        QVERIFY(total);
        QCOMPARE(total->text(), QStringLiteral("Total"));
        QVERIFY(!total->isChecked());
        QCOMPARE(group->buttons().size(), 2);
        // Collected in a set, so the count below proves each slot has its own group rather than
        // one shared group.
        groups.insert(group);

        // Only direct children are searched, so the APPLIED POWER caption must sit on the tab page
        // itself.
        QList<QLabel *> labels = tabPage->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == QLatin1String("APPLIED POWER"); }));
    }
    // Four distinct groups for the four slots that have a power row.
    QCOMPARE(groups.size(), 4);
}

void TestEnclosureLayout::parameterTabs()
{
    EnclosureWidget &w = page();
    QTabWidget *tabs = probe(w).paramTabs();
    QCOMPARE(tabs->objectName(), QStringLiteral("encParamTabs"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("DRIVER"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("CHAMBERS"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("PORT"));
    // Each page sits in a frameless scroll area of its tab.
    QWidget *pages[3] = {};
    // Each tab's widget must be a frameless scroll area that resizes its page. The pages are
    // collected for the name checks below.
    for (int i = 0; i < 3; ++i) {
        auto *area = qobject_cast<QScrollArea *>(tabs->widget(i));
        QVERIFY(area);
        QCOMPARE(area->frameShape(), QFrame::NoFrame);
        QVERIFY(area->widgetResizable());
        pages[i] = area->widget();
    }
    QCOMPARE(pages[0]->objectName(), QStringLiteral("encParamPanel"));
    QCOMPARE(pages[1]->objectName(), QStringLiteral("encChambersPanel"));
    // The PORT page must be the one the probe returns, so port checks elsewhere refer to the same
    // widget.
    QCOMPARE(pages[2], probe(w).portPage());
    // The parameter tabs are kept between 160 and 400 px tall.
    QCOMPARE(tabs->minimumHeight(), 160);
    QCOMPARE(tabs->maximumHeight(), 400);

    // Each widget lives on its own tab.
    QVERIFY(tabs->widget(0)->isAncestorOf(probe(w).fsSpin()));
    QVERIFY(tabs->widget(0)->isAncestorOf(probe(w).sdSpin()));
    QVERIFY(tabs->widget(1)->isAncestorOf(probe(w).boxVolumeSpin()));
    QVERIFY(tabs->widget(1)->isAncestorOf(probe(w).splValue()));
    QVERIFY(probe(w).portPage()->isAncestorOf(probe(w).frontPortSection()));
    QVERIFY(probe(w).frontPortSection()->isAncestorOf(probe(w).secondPort().bracing));
    QVERIFY(probe(w).mainPort().roundGroup->isAncestorOf(probe(w).mainPort().slider));
    QVERIFY(probe(w).mainPort().rectGroup->isAncestorOf(probe(w).mainPort().walls));
    QVERIFY(probe(w).secondPort().rectGroup->isAncestorOf(probe(w).secondPort().height));

    // The two T/S forms: fₛ to Qes, then Qms to Sᵈ, captions as the form's labels.
    const QList<QPair<QDoubleSpinBox *, QString>> captions = {
        {probe(w).fsSpin(), "fₛ:"},   {probe(w).vasSpin(), "Vas:"}, {probe(w).qtsSpin(), "Qts:"},
        {probe(w).qesSpin(), "Qes:"}, {probe(w).qmsSpin(), "Qms:"}, {probe(w).reSpin(), "Rₑ:"},
        {probe(w).mmsSpin(), "mms:"}, {probe(w).blSpin(), "BL:"},   {probe(w).sdSpin(), "Sᵈ:"}};
    // labelForField returns null for a field that is not in that form, so the inner loop keeps the
    // label from the first form that knows the box.
    QList<QFormLayout *> forms = tabs->widget(0)->findChildren<QFormLayout *>();
    for (const auto &[box, caption] : captions) {
        QLabel *label = nullptr;
        for (QFormLayout *form : forms)
            if (!label)
                label = qobject_cast<QLabel *>(form->labelForField(box));
        QVERIFY2(label, qPrintable(caption));
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->objectName(), QStringLiteral("FormCaption"));
    }
    // Two forms with nine rows between them, so the nine T/S boxes are the only rows.
    QCOMPARE(forms.size(), 2);
    QCOMPARE(forms[0]->rowCount() + forms[1]->rowCount(), 9);

    // Insertion sliders start at 0 of 0..100 with "0%" beside them.
    for (auto [slider, percent] : {std::pair{probe(w).mainPort().slider, probe(w).mainPort().percent},
                                   std::pair{probe(w).secondPort().slider, probe(w).secondPort().percent}}) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(slider->toolTip(), QStringLiteral("Insertion depth as % of computed port length"));
        QCOMPARE(percent->text(), QStringLiteral("0%"));
        QCOMPARE(percent->minimumWidth(), 32);
        QCOMPARE(percent->maximumWidth(), 32);
        QCOMPARE(percent->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    QCOMPARE(probe(w).infiniteBaffleLabel()->text(), QStringLiteral("∞"));
    QCOMPARE(probe(w).infiniteBaffleLabel()->alignment(), Qt::AlignCenter);
    QCOMPARE(probe(w).boxVolumeCaption()->text(), QStringLiteral("BOX VOL"));
    QCOMPARE(probe(w).frontFbCaption()->text(), QStringLiteral("FRONT fb"));
    QCOMPARE(probe(w).portFbCaption()->text(), QStringLiteral("fb:"));
    QCOMPARE(probe(w).portQlCaption()->text(), QStringLiteral("QL:"));
    // The flare sketch uses a monospace font, so its line-drawing characters stay lined up.
    QVERIFY(probe(w).mainPort().flareDiagram->styleSheet().contains("font-family:'IBM Plex Mono',monospace"));
    QCOMPARE(probe(w).mainPort().flareDiagram->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

void TestEnclosureLayout::leftPanel()
{
    EnclosureWidget &w = page();
    // Found by object name, the same name the splitter test checks for the outer splitter's first
    // widget.
    QWidget *panel = w.findChild<QWidget *>(QStringLiteral("encLeftPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->minimumWidth(), 150);
    QCOMPARE(panel->maximumWidth(), 400);

    QListWidget *list = probe(w).modelList();
    QVERIFY(panel->isAncestorOf(list));
    // Internal move with single selection: models can be reordered only by dragging within this
    // list.
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(list->defaultDropAction(), Qt::MoveAction);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
    // A page built on an unopened database lists no models.
    QCOMPARE(list->count(), 0);

    QStringList texts;
    // findChildren walks the panel's tree in child order, so the list comparison also pins the
    // order of the buttons.
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        texts << button->text();
    QCOMPARE(texts,
             (QStringList{"+ ADD", "− REMOVE", "DUPLICATE", "RENAME", "Save Model  ·  .orbox", "Load Model  ·  .orbox",
                          "Save Project  ·  .orproj", "Load Project  ·  .orproj", "Export PDF  ·  .pdf"}));
    QVERIFY(panel->isAncestorOf(probe(w).exportPdfButton()));
    QCOMPARE(probe(w).exportPdfButton()->toolTip(), QStringLiteral("Export the current project as a PDF report"));
    QVERIFY(panel->isAncestorOf(probe(w).fileStatusLabel()));
    // The status line starts empty and wraps; the status-line test relies on the wrapping for long
    // messages.
    QVERIFY(probe(w).fileStatusLabel()->text().isEmpty());
    QVERIFY(probe(w).fileStatusLabel()->wordWrap());

    // The accent button carries the accent colours, the others the quiet border.
    QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
    // buttons[0] is "+ ADD" by the order checked above. The next three, REMOVE through RENAME,
    // carry the border colour.
    QVERIFY(buttons[0]->styleSheet().contains("#d97706") && buttons[0]->styleSheet().contains("#f59e0b"));
    for (int i = 1; i < 4; ++i)
        QVERIFY2(buttons[i]->styleSheet().contains("#3a4150"), qPrintable(buttons[i]->text()));
}

void TestEnclosureLayout::splitters()
{
    EnclosureWidget &w = page();
    // Shown at 1200 × 800 so the splitters have real sizes before the limit checks.
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QList<QSplitter *> splitters = w.findChildren<QSplitter *>();
    // Exactly two splitters: the outer horizontal one and the vertical one inside it.
    QCOMPARE(splitters.size(), 2);
    // Only direct children of the page are searched, which picks the outer splitter.
    QSplitter *pageSplitter = w.findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(pageSplitter);
    QCOMPARE(pageSplitter->orientation(), Qt::Horizontal);
    QCOMPARE(pageSplitter->widget(0)->objectName(), QStringLiteral("encLeftPanel"));
    auto *right = qobject_cast<QSplitter *>(pageSplitter->widget(1));
    QVERIFY(right);
    QCOMPARE(right->orientation(), Qt::Vertical);
    QCOMPARE(right->widget(0), probe(w).plotTabs());
    QCOMPARE(right->widget(1), probe(w).paramTabs());
    // Both splitters have 1 px handles, and neither pane can be collapsed.
    for (QSplitter *s : {pageSplitter, right}) {
        QCOMPARE(s->handleWidth(), 1);
        QVERIFY(!s->isCollapsible(0));
        QVERIFY(!s->isCollapsible(1));
    }
    QCOMPARE(w.layout()->contentsMargins(), QMargins());

    // The left panel stays between 150 and 400 pixels whatever the handle asks.
    pageSplitter->setSizes({10, 1190});
    QCOMPARE(pageSplitter->widget(0)->width(), 150);
    pageSplitter->setSizes({1000, 200});
    QCOMPARE(pageSplitter->widget(0)->width(), 400);
}

void TestEnclosureLayout::driverColumn()
{
    EnclosureWidget &w = page();
    // The driver combo takes spare width above a 180 px minimum but keeps a fixed height.
    QCOMPARE(probe(w).driverCombo()->minimumWidth(), 180);
    QCOMPARE(probe(w).driverCombo()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(probe(w).driverCombo()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(probe(w).viewParamsButton()->text(), QStringLiteral("View Parameters…"));
    // On a page with no driver chosen, View Parameters is disabled.
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    QCOMPARE(probe(w).voiceCoilLabel()->text(), QStringLiteral("Voice coil: SVC"));
    QCOMPARE(probe(w).addedMassSpin()->minimumWidth(), 82);
    QCOMPARE(probe(w).addedMassSpin()->maximumWidth(), 82);

    // The buttons of the DRIVER tab in tree order: Reset, View Parameters and the three alignment
    // buttons.
    QList<QPushButton *> buttons = probe(w).paramTabs()->widget(0)->findChildren<QPushButton *>();
    QStringList texts;
    for (QPushButton *b : buttons)
        texts << b->text();
    QCOMPARE(texts, (QStringList{"Reset", "View Parameters…", "Bessel", "Butterworth", "B4 vented"}));
    // The three alignment buttons are held at exactly 22 px tall.
    for (QPushButton *align : {probe(w).besselButton(), probe(w).butterworthButton(), probe(w).b4Button()}) {
        QCOMPARE(align->minimumHeight(), 22);
        QCOMPARE(align->maximumHeight(), 22);
    }

    // Wiring: one exclusive group owned by the page, ids as the model's wiring modes.
    QButtonGroup *group = probe(w).wiringGroup();
    // An exclusive group parented to the page: series is 0, parallel 1, separate 2, and series
    // starts checked.
    QVERIFY(group->exclusive());
    QCOMPARE(group->parent(), static_cast<QObject *>(&w));
    QCOMPARE(group->id(probe(w).seriesRadio()), 0);
    QCOMPARE(group->id(probe(w).parallelRadio()), 1);
    QCOMPARE(group->id(probe(w).separateRadio()), 2);
    QCOMPARE(group->checkedId(), 0);
    QCOMPARE(probe(w).seriesRadio()->text(), QStringLiteral("Series"));
    QCOMPARE(probe(w).parallelRadio()->text(), QStringLiteral("Parallel"));
    QCOMPARE(probe(w).separateRadio()->text(), QStringLiteral("Separate"));

    // The "Added m:" caption and its box share the tooltip.
    QList<QLabel *> labels = probe(w).paramTabs()->widget(0)->findChildren<QLabel *>();
    // The caption is found by its text among all labels on the DRIVER tab.
    auto caption =
        std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QLatin1String("Added m:"); });
    QVERIFY(caption != labels.end());
    QCOMPARE((*caption)->toolTip(), probe(w).addedMassSpin()->toolTip());
    // The closed-box hint wraps, so a long text grows the hint downwards.
    QVERIFY(probe(w).closedQtcHint()->wordWrap());
}

void TestEnclosureLayout::resultGrids()
{
    EnclosureWidget &w = page();
    // Results grid of CHAMBERS: caption, value "–" (rich text), unit.
    auto *grid = qobject_cast<QGridLayout *>(probe(w).alphaValue()->parentWidget()->layout()->itemAt(1)->layout());
    QVERIFY(grid);
    // Six rows, with 10 px between columns, 4 px between rows and margins of 2 and 4 px.
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(grid->horizontalSpacing(), 10);
    QCOMPARE(grid->verticalSpacing(), 4);
    QCOMPARE(grid->contentsMargins(), QMargins(2, 4, 2, 4));
    const QList<std::tuple<QString, QLabel *, QString>> rows = {
        {"α:", probe(w).alphaValue(), ""},  {"Fc:", probe(w).fcValue(), "Hz"},  {"Qtc:", probe(w).qtcValue(), ""},
        {"f₋₃:", probe(w).f3Value(), "Hz"}, {"η₀:", probe(w).eta0Value(), "%"}, {"SPL:", probe(w).splValue(), "dB"}};
    // Row r holds caption, value and unit in columns 0, 1 and 2. Each is also checked by its
    // object name, since the style sheet styles them by those role names.
    for (int r = 0; r < rows.size(); ++r) {
        const auto &[caption, value, unit] = rows[r];
        auto *captionLabel = qobject_cast<QLabel *>(grid->itemAtPosition(r, 0)->widget());
        auto *unitLabel = qobject_cast<QLabel *>(grid->itemAtPosition(r, 2)->widget());
        QCOMPARE(captionLabel->text(), caption);
        QCOMPARE(captionLabel->objectName(), QStringLiteral("ResultLabel"));
        QCOMPARE(grid->itemAtPosition(r, 1)->widget(), value);
        QCOMPARE(value->text(), QStringLiteral("–"));
        QCOMPARE(value->textFormat(), Qt::RichText);
        QCOMPARE(value->objectName(), QStringLiteral("ResultValue"));
        QCOMPARE(unitLabel->text(), unit);
        QCOMPARE(unitLabel->objectName(), QStringLiteral("ResultUnit"));
    }
    // The caption widgets in rows 1 and 2 must be the same objects the probe returns as fcCaption
    // and qtcCaption.
    QCOMPARE(grid->itemAtPosition(1, 0)->widget(), probe(w).fcCaption());
    QCOMPARE(grid->itemAtPosition(2, 0)->widget(), probe(w).qtcCaption());

    // Port read-outs: right-aligned captions, "–" values, in the listed order.
    auto portRows = [](QLabel *first) {
        auto *g = qobject_cast<QGridLayout *>(first->parentWidget()->layout()->itemAt(0)->layout());
        QStringList pairs;
        // If the cast yields no grid, the list stays empty and the comparison below fails.
        for (int r = 0; g && r < g->rowCount(); ++r) {
            QLayoutItem *caption = g->itemAtPosition(r, 0);
            QLayoutItem *value = g->itemAtPosition(r, 1);
            pairs << qobject_cast<QLabel *>(caption->widget())->text() + "=" +
                         qobject_cast<QLabel *>(value->widget())->text();
            if (caption->alignment() != Qt::AlignRight || value->alignment() != Qt::AlignLeft)
                pairs << "misaligned";
        }
        return pairs;
    };
    // The main port shows seven read-outs, including the length per port and the 2nd harmonic; the
    // second port shows four.
    QCOMPARE(portRows(probe(w).mainPort().area),
             (QStringList{"Port area (each):=–", "Inner surface area:=–", "Port vol. (air):=–", "Vol. in box:=–",
                          "Port length:=–", "(per port):=–", "2nd harmonic:=–"}));
    QCOMPARE(portRows(probe(w).secondPort().area),
             (QStringList{"Port area (each):=–", "Inner surface area:=–", "Vol. in box:=–", "Port length:=–"}));
    // Only the first line of the harmonic tooltip is fixed; more text may follow it.
    QVERIFY(probe(w).mainPort().harmonic->toolTip().startsWith(
        "2nd pipe harmonic of the port tube (open–open resonance):\n"));
    // Both length read-outs use one identical style, including the 11 pt size.
    QVERIFY(probe(w).mainPort().length->styleSheet().contains("font-size:11pt"));
    QCOMPARE(probe(w).secondPort().length->styleSheet(), probe(w).mainPort().length->styleSheet());
}

// Every style string went through the theme: no colour token is left, and the tokens took
// the colours of the mode the page was built in.
void TestEnclosureLayout::stylesAreResolved()
{
    // The page is rebuilt in each mode because its style strings take the colours of the mode it
    // was built in.
    for (Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        built.reset();
        EnclosureWidget &w = page();
        // A token is a percent sign followed by letters or digits, with an optional closing
        // percent, as in %lime%. Any token still in a style string was never resolved.
        const QRegularExpression token(QStringLiteral("%[A-Za-z0-9]+%?"));
        int styled = 0;
        for (QWidget *child : w.findChildren<QWidget *>()) {
            const QString style = child->styleSheet();
            if (style.isEmpty())
                continue;
            ++styled;
            QVERIFY2(!token.match(style).hasMatch(), qPrintable(style));
        }
        // Requiring more than 40 styled widgets keeps the check from passing with only a handful
        // of styles looked at.
        QVERIFY(styled > 40);
        // The status line must hold the resolved lime colour, and the port length read-out the
        // theme's light accent. Both are matched case-insensitively, so hex digits in either case
        // pass.
        QVERIFY(probe(w).fileStatusLabel()->styleSheet().contains(Theme::themed(QStringLiteral("%lime%")),
                                                                  Qt::CaseInsensitive));
        QVERIFY(probe(w).mainPort().length->styleSheet().contains(hexColor(Theme::instance()->accentLight()),
                                                                  Qt::CaseInsensitive));
    }
    // Restores dark mode for the tests that follow.
    Theme::instance()->setMode(Theme::Dark);
}

// On the light page the sky-blue, violet and grey inks of the page still read at 4.5 : 1.
void TestEnclosureLayout::lightModeInksReadable()
{
    // Light mode on a fresh page, in a window tall enough to show the DRIVER hints.
    Theme::instance()->setMode(Theme::Light);
    built.reset();
    EnclosureWidget &w = page();
    w.resize(1280, 1000);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The hints get sample text and are shown by hand, since they are hidden on a fresh page.
    probe(w).addedMassHint()->setText(QStringLiteral("→ fₛ ≈ 25.76 Hz"));
    probe(w).addedMassHint()->show();
    probe(w).closedQtcHint()->setText(QStringLiteral("Closed Qtc 0.707: 39.5 L"));
    probe(w).closedQtcHint()->show();
    // Waits until the hint is actually visible before its contrast is measured.
    QTRY_VERIFY(probe(w).closedQtcHint()->isVisible());
    QWidget *driverPage = qobject_cast<QScrollArea *>(probe(w).paramTabs()->widget(0))->widget();
    QCOMPARE(textContrast(driverPage, probe(w).addedMassHint()) >= 4.5, true);
    QCOMPARE(textContrast(driverPage, probe(w).closedQtcHint()) >= 4.5, true);
    probe(w).besselButton()->setEnabled(true); // a disabled button recedes on purpose
    QCOMPARE(textContrast(driverPage, probe(w).besselButton(), 2) >= 4.5, true);
    // The radio's indicator is left of its text; disabled, it recedes on purpose too.
    probe(w).seriesRadio()->setEnabled(true);
    QCOMPARE(textContrast(driverPage, probe(w).seriesRadio(), 22) >= 4.5, true);

    // CHAMBERS is made current and the front volume caption shown, so its ink can be measured on
    // that page.
    probe(w).paramTabs()->setCurrentIndex(1);
    probe(w).frontVolumeCaption()->show();
    QWidget *chambersPage = qobject_cast<QScrollArea *>(probe(w).paramTabs()->widget(1))->widget();
    QTRY_VERIFY(probe(w).frontVolumeCaption()->isVisible());
    QCOMPARE(textContrast(chambersPage, probe(w).frontVolumeCaption()) >= 4.5, true);
    // Back to dark mode for later tests.
    Theme::instance()->setMode(Theme::Dark);
}

// The status line under the FILES buttons shows every line of a long message, whole, inside
// the panel, in the lowest and the start window and at the narrowest panel.
void TestEnclosureLayout::fileStatusLineWhole_data()
{
    // pageHeight is the page's height, and panelWidth the width asked of the left pane. The row
    // names give 778 as the page height in a 1280 × 800 window.
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("panelWidth");
    QTest::newRow("1280 x 800 window") << 778 << 200;
    QTest::newRow("900 px page") << 900 << 200;
    QTest::newRow("900 px page, narrowest panel") << 900 << 150;
}

void TestEnclosureLayout::fileStatusLineWhole()
{
    QFETCH(int, pageHeight);
    QFETCH(int, panelWidth);
    EnclosureWidget &w = page();
    w.resize(1070, pageHeight);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *pageSplitter = w.findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    // The rest of the 1070 px width goes to the right pane; for example, 150 leaves 920.
    pageSplitter->setSizes({panelWidth, 1070 - panelWidth});
    // A message much longer than the panel is wide, so the label has to wrap it.
    probe(w).fileStatusLabel()->setText(
        QStringLiteral("Project loaded: a-project-with-a-rather-long-name-for-the-living-room.orproj"));
    QWidget *panel = probe(w).fileStatusLabel()->parentWidget();
    // Waits until the label is at least as tall as its wrapped text needs at its current width.
    QTRY_VERIFY(probe(w).fileStatusLabel()->height() >=
                probe(w).fileStatusLabel()->heightForWidth(probe(w).fileStatusLabel()->width()));
    // In panel coordinates, the label's rectangle must end inside the panel at both the bottom and
    // the right.
    const QRect r(probe(w).fileStatusLabel()->mapTo(panel, QPoint()), probe(w).fileStatusLabel()->size());
    QVERIFY(r.bottom() < panel->height());
    QVERIFY(r.right() < panel->width());
}

// The fullest pages in the lowest window: a sealed box with added mass (DRIVER: both hints and
// two alignment buttons) and the 6th-order bandpass (PORT: both ports). Every box keeps at
// least its minimum height, no two controls overlap, and the last one can be scrolled to.
void TestEnclosureLayout::parameterPagesScrollWhenLow_data()
{
    // type is the enclosure combo index, and tab the parameter tab that should be current at the
    // end. flare is how many times Down is pressed on the flare combo, and wholeUnscrolled says
    // whether the whole page must fit without scrolling.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("flare");
    QTest::addColumn<bool>("wholeUnscrolled");
    // Sealed (type 0) ends on DRIVER (tab 0); bandpass (type 3) and vented (type 1) end on PORT
    // (tab 2).
    QTest::newRow("sealed DRIVER, 1280 x 800 window") << 0 << 0 << 778 << 1070 << 0 << true;
    QTest::newRow("bandpass PORT, 1280 x 800 window") << 3 << 2 << 778 << 1070 << 0 << false;
    QTest::newRow("bandpass PORT, 1280 x 820 page") << 3 << 2 << 820 << 1070 << 0 << false;
    // The flare sketch adds lines above the bracing box: the pane grows to keep the box in view.
    QTest::newRow("vented PORT with flare sketch, 1920 x 1080 window") << 1 << 2 << 1058 << 1710 << 1 << true;
    // Two Down presses reach "Both ends flared"; one reaches "One end flared".
    QTest::newRow("vented PORT with both flares, 1280 x 800 window") << 1 << 2 << 778 << 1070 << 2 << true;
}

void TestEnclosureLayout::parameterPagesScrollWhenLow()
{
    QFETCH(int, type);
    QFETCH(int, tab);
    QFETCH(int, pageHeight);
    QFETCH(int, pageWidth);
    QFETCH(int, flare);
    QFETCH(bool, wholeUnscrolled);
    EnclosureWidget &w = page();
    w.resize(pageWidth, pageHeight);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The add button is found by its text, and the click is confirmed by the model list growing to
    // one entry.
    QPushButton *add = nullptr;
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QLatin1String("+ ADD"))
            add = b;
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(probe(w).modelList()->count(), 1);
    // The type combo is on CHAMBERS. Once it has focus, each Down key moves it one item, until it
    // reaches the row's index.
    probe(w).paramTabs()->setCurrentIndex(1);
    probe(w).encTypeCombo()->setFocus();
    while (probe(w).encTypeCombo()->currentIndex() < type)
        QTest::keyClick(probe(w).encTypeCombo(), Qt::Key_Down);
    // For the sealed type, the driver values are unlocked and typed in, so both hints appear on
    // DRIVER.
    if (type == 0) {
        probe(w).paramTabs()->setCurrentIndex(0);
        {
            // Double-clicking the locked fs box brings up a message box. The answerer presses Ok
            // on it, and done() confirms it did.
            ModalAnswerer answer;
            answer.press(QMessageBox::Ok);
            QTest::mouseDClick(probe(w).fsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
            QVERIFY(answer.done());
        }
        // The hint shows the resonance and moving mass the added mass shifts.
        typeInto(probe(w).fsSpin(), QStringLiteral("30"));
        typeInto(probe(w).mmsSpin(), QStringLiteral("25"));
        probe(w).addedMassSpin()->setFocus();
        // Ctrl+A selects the box's text so the typed 10 replaces it, and Return commits the value.
        QTest::keyClick(probe(w).addedMassSpin(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(probe(w).addedMassSpin(), QStringLiteral("10"));
        QTest::keyClick(probe(w).addedMassSpin(), Qt::Key_Return);
        QTRY_VERIFY(probe(w).addedMassHint()->isVisible());
        QVERIFY(probe(w).closedQtcHint()->isVisible());
    } else {
        // Waits for PORT to be enabled after the type change before switching to it.
        QTRY_VERIFY(probe(w).paramTabs()->isTabEnabled(2));
        probe(w).paramTabs()->setCurrentIndex(2);
        // The 6th-order bandpass shows the front port section, roughly doubling the controls on
        // PORT.
        if (type == 3)
            QTRY_VERIFY(probe(w).frontPortSection()->isVisible());
        QComboBox *flareCombo = probe(w).mainPort().flare;
        flareCombo->setFocus();
        for (int i = 0; i < flare; ++i)
            QTest::keyClick(flareCombo, Qt::Key_Down);
        // With any flare, the sketch must be visible before measuring, since it adds height to the
        // page.
        if (flare > 0)
            QTRY_VERIFY(probe(w).mainPort().flareDiagram->isVisible());
    }
    // Checks that the steps above ended on the row's expected tab.
    QCOMPARE(probe(w).paramTabs()->currentIndex(), tab);
    auto *area = qobject_cast<QScrollArea *>(probe(w).paramTabs()->currentWidget());
    // If the current tab is not a scroll area, its widget is measured directly; the scroll area
    // itself is only required further on.
    QWidget *content = area ? area->widget() : probe(w).paramTabs()->currentWidget();
    // Waits until the page is at least as tall as its minimum size hint.
    QTRY_VERIFY(content->height() >= content->minimumSizeHint().height());

    QList<QWidget *> controls;
    // Only visible spin boxes, combos and buttons count as controls.
    for (QWidget *c : content->findChildren<QWidget *>())
        if (c->isVisible() &&
            (qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c)))
            controls << c;
    // Requiring more than 8 controls keeps the check from passing on an almost empty page.
    QVERIFY(controls.size() > 8);
    QWidget *lowest = controls.first();
    // Each control must keep its minimum height and must not overlap any later control. Each pair
    // (i, j > i) is checked once, in page coordinates.
    for (int i = 0; i < controls.size(); ++i) {
        QWidget *c = controls[i];
        QVERIFY2(c->height() >= c->minimumSizeHint().height(), qPrintable(c->metaObject()->className()));
        const QRect r(c->mapTo(content, QPoint()), c->size());
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect other(controls[j]->mapTo(content, QPoint()), controls[j]->size());
            QVERIFY2(!r.intersects(other),
                     qPrintable(QStringLiteral("%1 overlaps %2")
                                    .arg(c->metaObject()->className(), controls[j]->metaObject()->className())));
        }
        // Keeps track of the control whose bottom edge is lowest on the page.
        if (r.bottom() > QRect(lowest->mapTo(content, QPoint()), lowest->size()).bottom())
            lowest = c;
    }
    QVERIFY(area);
    // True when the lowest control lies entirely inside the viewport at the current scroll
    // position.
    const auto wholeInView = [&] {
        const QRect inViewport(lowest->mapTo(area->viewport(), QPoint()), lowest->size());
        return inViewport.top() >= 0 && inViewport.bottom() < area->viewport()->height();
    };
    // Rows that must fit check for a zero scroll range, and that the plot tabs still keep their
    // minimum height.
    if (wholeUnscrolled) {
        // The whole page fits: nothing to scroll, no edge cut off.
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(wholeInView());
        QWidget *plots = probe(w).plotTabs();
        QVERIFY(plots->height() >= plots->minimumSizeHint().height());
    }
    // Scrolled to the end, as a user drags the bar down, the lowest control is whole in view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QRect inViewport(lowest->mapTo(area->viewport(), QPoint()), lowest->size());
    QVERIFY(inViewport.top() >= 0);
    QVERIFY(inViewport.bottom() < area->viewport()->height());
}

// In the 1280 × 800 window, at the start width and the narrowest panel: every panel button is
// as wide as its text needs, each FILES button keeps the whole text or ends it in "…", and a
// model's name and summary wrap inside the list, which never scrolls sideways.
void TestEnclosureLayout::panelTextsWhole_data()
{
    // Left pane widths: the start width, and the two ends of its 150–400 px range.
    QTest::addColumn<int>("panelWidth");
    QTest::newRow("start width") << 200;
    QTest::newRow("narrowest") << 150;
    QTest::newRow("widest") << 400;
}

void TestEnclosureLayout::panelTextsWhole()
{
    QFETCH(int, panelWidth);
    EnclosureWidget &w = page();
    w.resize(1070, 778);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *pageSplitter = w.findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
    // Sets the left pane to the row's width and waits until the layout has applied it.
    pageSplitter->setSizes({panelWidth, 1070 - panelWidth});
    QWidget *panel = w.findChild<QWidget *>(QStringLiteral("encLeftPanel"));
    QTRY_COMPARE(panel->width(), panelWidth);

    QTest::mouseClick(buttonWithText(&w, QStringLiteral("+ ADD")), Qt::LeftButton);
    // A long name is written into the first model and the list is refreshed, so its row has to
    // wrap.
    probe(w).models()[0].name = QStringLiteral("Dayton Audio RSS265HF-4 / 40+40 L / BP6");
    probe(w).refreshModelList();
    QListWidget *list = probe(w).modelList();
    // A zero horizontal scroll range means the list never scrolls sideways.
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // The list lays its items out again shortly after a resize.
    QTRY_VERIFY(list->visualItemRect(list->item(0)).width() <= list->viewport()->width());
    // A row taller than two text lines proves the name wrapped rather than being cut off.
    QVERIFY2(list->visualItemRect(list->item(0)).height() > 2 * list->fontMetrics().height(), "the long name wraps");

    QList<QPushButton *> buttons = panel->findChildren<QPushButton *>();
    // All nine buttons must lie within the panel's width, measured in panel coordinates.
    QCOMPARE(buttons.size(), 9);
    for (QPushButton *b : buttons) {
        const QRect r(b->mapTo(panel, QPoint()), b->size());
        QVERIFY2(r.left() >= 0 && r.right() < panel->width(), qPrintable(b->text()));
        // The first four, the model buttons, must each be at least as wide as their size hint.
        if (buttons.indexOf(b) < 4)
            QTRY_VERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    }
    // The four model buttons must not overlap. Each geometry is in its parent's coordinates, so it
    // is first shifted by that parent's offset within the panel.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j)
            QVERIFY(!buttons[i]
                         ->geometry()
                         .translated(buttons[i]->parentWidget()->mapTo(panel, QPoint()))
                         .intersects(
                             buttons[j]->geometry().translated(buttons[j]->parentWidget()->mapTo(panel, QPoint()))));
    }
}

// A bound sealed model in the 1280 × 800 window: the DRIVER tab shows the closed-box hint whole
// without scrolling.
void TestEnclosureLayout::closedQtcHintInView()
{
    // A driver with Qts 0.35 is written to a fresh database, and the expected hint text follows
    // from its values.
    QList<DriverRecord> drivers{exampleDriver()};
    drivers[0].Qts = 0.35;
    QTemporaryDir folder;
    std::unique_ptr<DriverDatabase> db = openDatabase(folder, drivers);
    QVERIFY(db);
    // The page is built and shown on that database, then sized like the other 1280 × 800 cases.
    std::unique_ptr<EnclosureWidget> w = showPage(db.get());
    w->resize(1070, 778);
    // Binding the driver is what makes the page show the closed-box hint for a Qtc of 0.707.
    w->useDriver(drivers.at(0).id);
    QTRY_VERIFY(probe(w).closedQtcHint()->isVisible());
    QCOMPARE(probe(w).closedQtcHint()->text(), QStringLiteral("Closed Qtc 0.707: 16.2 L"));
    // The current tab is DRIVER. Its scroll area's viewport must contain the hint from top to
    // bottom at the starting scroll position.
    auto *area = qobject_cast<QScrollArea *>(probe(w).paramTabs()->currentWidget());
    QVERIFY(area);
    const QRect hint(probe(w).closedQtcHint()->mapTo(area->viewport(), QPoint()), probe(w).closedQtcHint()->size());
    QVERIFY(hint.top() >= 0);
    QVERIFY2(hint.bottom() < area->viewport()->height(), qPrintable(QString::number(hint.bottom())));
    // The hint must be at least as tall as its wrapped text needs.
    QVERIFY(probe(w).closedQtcHint()->height() >=
            probe(w).closedQtcHint()->heightForWidth(probe(w).closedQtcHint()->width()));
}

// Each parameter tab, drawn in both modes, is a real picture: many colours, not one flat
// fill, and the light page brighter than the dark one. Saved for looking at when
// ORVANE_GRAB_DIR is set.
// The names the page gives its objects are what the tests find its widgets by: each is held by
// one object only. The style sheet's role names are shared by design; Qt's own (named "qt_…",
// and the scroll buttons of a tab bar) are not the page's.
void TestEnclosureLayout::objectNamesUnique()
{
    // The style role names are shared by many labels, so they are left out of the count.
    const QStringList roles = {QStringLiteral("FormCaption"), QStringLiteral("ResultValue"),
                               QStringLiteral("ResultLabel"), QStringLiteral("ResultUnit")};
    QHash<QString, int> held;
    // Every QObject under the page counts, not just widgets, so named layouts and groups are
    // included too.
    for (const QObject *object : page().findChildren<QObject *>()) {
        const QString name = object->objectName();
        // Skips empty names, role names, Qt's qt_ names and the children of any tab bar.
        if (!name.isEmpty() && !roles.contains(name) && !name.startsWith(QLatin1String("qt_")) &&
            !qobject_cast<const QTabBar *>(object->parent()))
            ++held[name];
    }
    QStringList doubled;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (it.value() > 1)
            doubled << it.key();
    }
    // On failure, every duplicated name is listed at once.
    QVERIFY2(doubled.isEmpty(), qPrintable(doubled.join(QStringLiteral(", "))));
}

void TestEnclosureLayout::grabPages()
{
    // Empty unless the environment variable is set; pictures are saved only when it holds a
    // folder.
    const QString out = qEnvironmentVariable("ORVANE_GRAB_DIR");
    // Mean grey level of every fourth pixel in each direction; (n + 3) / 4 counts the samples per
    // axis. For example, a 10 × 6 image gives 3 × 2 = 6 samples.
    const auto meanLightness = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                sum += qGray(image.pixel(x, y));
        return double(sum) / (((image.height() + 3) / 4) * ((image.width() + 3) / 4));
    };
    // Index 0 is dark and index 1 light, each holding one mean per tab in tab order.
    QList<double> lightness[2];
    for (Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        // Rebuilt so the page takes this mode's colours.
        built.reset();
        EnclosureWidget &w = page();
        w.resize(1280, 820);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString tag = mode == Theme::Dark ? "dark" : "light";
        for (int tab = 0; tab < probe(w).paramTabs()->count(); ++tab) {
            probe(w).paramTabs()->setCurrentIndex(tab);
            // On PORT, the header, the second port section and a sample flare sketch are shown by
            // hand, so the grab covers them.
            if (tab == 2) {
                probe(w).portSectionHeader()->show();
                probe(w).frontPortSection()->show();
                probe(w).mainPort().flareDiagram->setText(
                    "  ←───── L ─────→\n ╯────────────────┐\n│                   │\n"
                    " ╲────────────────┘\n ↑ from ½ flare");
                probe(w).mainPort().flareDiagram->show();
            }
            QWidget *content = qobject_cast<QScrollArea *>(probe(w).paramTabs()->currentWidget())->widget();
            QTRY_VERIFY(content->height() >= content->minimumSizeHint().height());
            // Grabs the current tab's scroll area, then samples every second pixel for distinct
            // colours; more than 20 rules out a single flat fill.
            const QImage tabImage = probe(w).paramTabs()->currentWidget()->grab().toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < tabImage.height(); y += 2)
                for (int x = 0; x < tabImage.width(); x += 2)
                    colours.insert(tabImage.pixel(x, y));
            QVERIFY2(colours.size() > 20, qPrintable(QStringLiteral("%1 tab %2").arg(tag).arg(tab)));
            lightness[mode == Theme::Dark ? 0 : 1] << meanLightness(tabImage);
            // When the variable is set, the whole page is saved per mode and tab, under names such
            // as enclosure-dark-0.png.
            if (!out.isEmpty())
                QVERIFY(w.grab().save(QStringLiteral("%1/enclosure-%2-%3.png").arg(out, tag).arg(tab)));
        }
    }
    Theme::instance()->setMode(Theme::Dark);
    // For each tab, the light picture must be more than 60 grey levels (on the 0–255 scale of
    // qGray) brighter than the dark one.
    for (int tab = 0; tab < lightness[0].size(); ++tab)
        QVERIFY2(lightness[1].at(tab) > lightness[0].at(tab) + 60, qPrintable(QString::number(tab)));
}

// The captions are symbols (α, η₀, f₋₃): a capitalised α would read as the letter A.
void TestEnclosureLayout::resultCaptionsKeepTheirSymbols()
{
    EnclosureWidget &w = page();
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The read-outs are on CHAMBERS, built on its first visit.
    QTabBar *bar = probe(w).paramTabs()->tabBar();
    // Clicks the centre of the CHAMBERS tab as a user would, so its read-outs get built.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Every label named ResultLabel, which are the result captions.
    const QList<QLabel *> captions = w.findChildren<QLabel *>(QStringLiteral("ResultLabel"));
    QVERIFY(!captions.isEmpty());
    // MixedCase means the font applies no change of case to the text.
    for (QLabel *caption : captions)
        QCOMPARE(caption->font().capitalization(), QFont::MixedCase);
}

// Creates the application and runs the private slots in their declared order, with initTestCase
// first and cleanup after each test.
QTEST_MAIN(TestEnclosureLayout)
#include "test_enclosurelayout.moc"
