/*
 * Checks the enclosure page's type selector, the layout each type gives its boxes and tabs, and
 * the Bessel, Butterworth and B4 alignment buttons. It acts as a user would, through the combo,
 * key presses, clicks and typed text, and then reads back both the widgets and the bound BoxModel.
 * init() opens a fresh PageFixture before every function and data row, and cleanup() drops it, so
 * no page state carries over. Each function first builds its page, mostly through pageWithDriver,
 * and model() and chooseType() need that page. Modal boxes are answered or counted by
 * ModalAnswerer, and data-driven functions read their _data rows with QFETCH.
 */
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurewidget.h"
#include "modalanswerer.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <cmath>

// Expected volumes and tunings from tests/acoustics/reference_ports_alignments.py (closed box
// Qtc = Qts·√(1 + N·Vas/Vb) solved for Vb; B4 Vb = N·Vas·(Qts/0.4)^2.87, fb = 0.42·fs·Qts^−0.9);
// the B4 port of 50 L at 28.742 Hz with one round 75 mm port is 265.70 mm long, second
// harmonic 1072.98 Hz.

class TestEnclosureType : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void selectorMaps_data();
    void selectorMaps();
    void typeLayout_data();
    void typeLayout();
    void disabledTabsHandOverToFirst();
    void typeChangeReloadsTuningAndLosses();
    void typeChangeKeepsAnOverride();
    void closedQtcHint_data();
    void closedQtcHint();
    void closedAlignments_data();
    void closedAlignments();
    void b4Alignment_data();
    void b4Alignment();
    void refusedAlignments_data();
    void refusedAlignments();
    void driverValuesNotSet_data();
    void driverValuesNotSet();

private:
    // A page with one model bound to a stored driver of this Qts.
    EnclosureWidget *pageWithDriver(double qts, int drivers = 1);
    // Moves the type combo to a list position by key presses; a position is not the stored type
    // number (position 4 stores type 2, see selectorMaps).
    void chooseType(int position);
    // Looks the current model up again on every call, so it follows later changes of the current
    // index; it needs a built page with at least one model.
    const BoxModel &model() const { return probe(page).models().at(probe(page).currentIndex()); }

    // Recreated by init() before each function and data row, and released by cleanup().
    std::unique_ptr<PageFixture> fixture;
    // Set by pageWithDriver or fixture->build() and cleared in cleanup(), so null means no page
    // has been built for the running function.
    EnclosureWidget *page = nullptr;
};

void TestEnclosureType::initTestCase()
{
    // The dark mode is set once for the whole run, before the theme is installed on the
    // application.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosureType::init()
{
    fixture = std::make_unique<PageFixture>();
    // A fixture that does not open fails init(), and the function that would have used it does not
    // run.
    QVERIFY(fixture->open());
}

void TestEnclosureType::cleanup()
{
    // Cleared before the fixture goes, so no later function can reach a page from an earlier one.
    page = nullptr;
    fixture.reset();
}

EnclosureWidget *TestEnclosureType::pageWithDriver(double qts, int drivers)
{
    // The driver is named from its Qts times a thousand, e.g. Qts 0.35 gives "W350", so rows with
    // different Qts give their drivers different names.
    page = fixture->buildWithDriver(pageDriver(QStringLiteral("W%1").arg(qts * 1000), qts));
    // A failed build returns null, which callers turn into a failure with QVERIFY.
    if (!page)
        return nullptr;
    // Only counts other than one are typed, so the default case leaves the count box as the build
    // set it.
    if (drivers != 1)
        typeAndLeave(probe(page).numDriversSpin(), QString::number(drivers));
    return page;
}

void TestEnclosureType::chooseType(int position)
{
    // Goes through the combo's keys rather than setting the index directly, so the page reacts as
    // it would to a user's choice.
    chooseWithKeys(probe(page).encTypeCombo(), position);
}

void TestEnclosureType::selectorMaps_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    QTest::newRow("sealed") << 0 << 0 << "Sealed";
    QTest::newRow("vented") << 1 << 1 << "Vented (Ported)";
    // From here on, position and type number part: positions 2, 3 and 4 store types 3, 4 and 2, so
    // the infinite baffle is last in the list while its type number is 2.
    QTest::newRow("bandpass 4") << 2 << 3 << "Bandpass 4th-order";
    QTest::newRow("bandpass 6") << 3 << 4 << "Bandpass 6th-order";
    QTest::newRow("infinite baffle") << 4 << 2 << "Infinite Baffle";
}

void TestEnclosureType::selectorMaps()
{
    QFETCH(int, position);
    QFETCH(int, type);
    QFETCH(QString, text);

    // The mapping is checked both ways: from position to type, and from the type's recorded combo
    // position back again.
    QCOMPARE(encTypeAtComboPosition(position), type);
    QCOMPARE(encTypeInfo(type).comboPosition, position);

    // Choosing the item sets the type; the position is not the type number.
    QVERIFY(pageWithDriver(0.4));
    QCOMPARE(probe(page).encTypeCombo()->itemText(position), text);
    // The page starts at position 0 (closedQtcHint relies on that too), so for sealed the test
    // first moves to vented, which makes the final choice a real change of item.
    if (position == 0)
        chooseType(1);
    chooseType(position);
    // The model gets the mapped type; choosing position 2, for example, stores encType 3.
    QCOMPARE(model().encType, type);
}

void TestEnclosureType::typeLayout_data()
{
    // Each row states, for one combo position, which groups of boxes show and which captions they
    // carry; the vented row shows that a type can rename the Qtc caption to "–:" while it also
    // hides that row.
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("boxVolume");
    QTest::addColumn<QString>("boxVolumeText");
    QTest::addColumn<bool>("front");
    QTest::addColumn<QString>("frontVolumeText");
    QTest::addColumn<bool>("infinite");
    QTest::addColumn<bool>("rear");
    QTest::addColumn<bool>("port");
    QTest::addColumn<QString>("portFbText");
    QTest::addColumn<QString>("portQlText");
    QTest::addColumn<bool>("vent");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("headerText");
    QTest::addColumn<bool>("secondPort");
    QTest::addColumn<bool>("closedButtons");
    QTest::addColumn<bool>("b4");
    QTest::addColumn<QString>("fcText");
    QTest::addColumn<QString>("qtcText");
    QTest::addColumn<bool>("qtcRow");

    // An empty text is not checked (the type leaves that caption as it was).
    QTest::newRow("sealed") << 0 << true << "BOX VOL" << false << "" << false << false << false << ""
                            << "" << false << false << "" << false << true << false << "Fc:"
                            << "Qtc:" << true;
    QTest::newRow("vented") << 1 << true << "BOX VOL" << false << "" << false << false << true << "fb:"
                            << "QL:" << true << false << "" << false << false << true << "fb:"
                            << "–:" << false;
    QTest::newRow("bandpass 4") << 2 << true << "REAR (sealed)" << true << "FRONT VOL (ported)" << false << false
                                << true << "Front fb:"
                                << "Front QL:" << false << true << "FRONT PORT" << false << false << false << "fb_f:"
                                << "Ripple:" << true;
    QTest::newRow("bandpass 6") << 3 << true << "REAR" << true << "FRONT VOL" << false << true << true << "Rear fb:"
                                << "Rear QL:" << false << true << "REAR PORT" << true << false << false << "fb_f:"
                                << "Ripple:" << true;
    QTest::newRow("infinite baffle") << 4 << false << "" << false << "" << true << false << false << ""
                                     << "" << false << false << "" << false << false << false << "Fc:"
                                     << "Qtc:" << false;
}

void TestEnclosureType::typeLayout()
{
    QFETCH(int, position);
    QFETCH(bool, boxVolume);
    QFETCH(QString, boxVolumeText);
    QFETCH(bool, front);
    QFETCH(QString, frontVolumeText);
    QFETCH(bool, infinite);
    QFETCH(bool, rear);
    QFETCH(bool, port);
    QFETCH(QString, portFbText);
    QFETCH(QString, portQlText);
    QFETCH(bool, vent);
    QFETCH(bool, header);
    QFETCH(QString, headerText);
    QFETCH(bool, secondPort);
    QFETCH(bool, closedButtons);
    QFETCH(bool, b4);
    QFETCH(QString, fcText);
    QFETCH(QString, qtcText);
    QFETCH(bool, qtcRow);

    QVERIFY(pageWithDriver(0.4));
    // Every type is reached from another one, so the layout is the new type's, not the build's.
    chooseType(position == 3 ? 1 : 3);
    chooseType(position);
    EnclosureWidget &w = *page;
    // isHidden reads only the widget's own hidden flag, so the checks hold whether or not the
    // page, or the tab holding the box, is on screen; isVisible would also depend on every parent.
    auto shown = [](QWidget *x) { return !x->isHidden(); };

    QCOMPARE(shown(probe(w).boxVolumeCaption()), boxVolume);
    QCOMPARE(shown(probe(w).boxVolumeSpin()), boxVolume);
    if (!boxVolumeText.isEmpty())
        QCOMPARE(probe(w).boxVolumeCaption()->text(), boxVolumeText);
    // The six front-chamber widgets show and hide together under one flag.
    for (QWidget *x : {(QWidget *)probe(w).frontVolumeCaption(), (QWidget *)probe(w).frontVolumeSpin(),
                       (QWidget *)probe(w).frontFbCaption(), (QWidget *)probe(w).frontFbSpin(),
                       (QWidget *)probe(w).frontQlCaption(), (QWidget *)probe(w).frontQlSpin()})
        QCOMPARE(shown(x), front);
    if (!frontVolumeText.isEmpty())
        QCOMPARE(probe(w).frontVolumeCaption()->text(), frontVolumeText);
    // Whenever the front group shows, its fb and QL captions are the same for both bandpass types;
    // only the volume caption differs between them.
    if (front) {
        QCOMPARE(probe(w).frontFbCaption()->text(), QStringLiteral("FRONT fb"));
        QCOMPARE(probe(w).frontQlCaption()->text(), QStringLiteral("FRONT QL"));
    }
    QCOMPARE(shown(probe(w).infiniteBaffleLabel()), infinite);
    for (QWidget *x : {(QWidget *)probe(w).rearFbCaption(), (QWidget *)probe(w).rearFbSpin(),
                       (QWidget *)probe(w).rearQlCaption(), (QWidget *)probe(w).rearQlSpin()})
        QCOMPARE(shown(x), rear);
    for (QWidget *x : {(QWidget *)probe(w).portFbCaption(), (QWidget *)probe(w).portFbSpin(),
                       (QWidget *)probe(w).portQlCaption(), (QWidget *)probe(w).portQlSpin()})
        QCOMPARE(shown(x), port);
    // The rows give the fb and QL captions both or neither, so one check guards both comparisons.
    if (!portFbText.isEmpty()) {
        QCOMPARE(probe(w).portFbCaption()->text(), portFbText);
        QCOMPARE(probe(w).portQlCaption()->text(), portQlText);
    }
    for (QWidget *x : {(QWidget *)probe(w).ventFbCaption(), (QWidget *)probe(w).ventFbSpin(),
                       (QWidget *)probe(w).ventQlCaption(), (QWidget *)probe(w).ventQlSpin()})
        QCOMPARE(shown(x), vent);
    QCOMPARE(shown(probe(w).portSectionHeader()), header);
    if (!headerText.isEmpty())
        QCOMPARE(probe(w).portSectionHeader()->text(), headerText);
    // In these rows the second port section shows only for the 6th-order bandpass, whose rear and
    // front chambers both show tuning boxes.
    QCOMPARE(shown(probe(w).frontPortSection()), secondPort);
    QCOMPARE(shown(probe(w).besselButton()), closedButtons);
    QCOMPARE(shown(probe(w).butterworthButton()), closedButtons);
    QCOMPARE(shown(probe(w).b4Button()), b4);
    QCOMPARE(probe(w).fcCaption()->text(), fcText);
    QCOMPARE(probe(w).qtcCaption()->text(), qtcText);
    QCOMPARE(shown(probe(w).qtcCaption()), qtcRow);
    QCOMPARE(shown(probe(w).qtcValue()), qtcRow);
    // The PORT parameter tab (index 2) and plot tab 4 are enabled exactly when the port boxes
    // show, so sealed and infinite baffle lose both.
    QCOMPARE(probe(w).paramTabs()->isTabEnabled(2), port);
    QCOMPARE(probe(w).plotTabs()->isTabEnabled(4), port);

    // A later load of the model shows the same layout.
    probe(w).loadModelToUi(probe(w).currentIndex());
    QCOMPARE(shown(probe(w).frontPortSection()), secondPort);
    QCOMPARE(shown(probe(w).b4Button()), b4);
    QCOMPARE(probe(w).qtcCaption()->text(), qtcText);
}

void TestEnclosureType::disabledTabsHandOverToFirst()
{
    QVERIFY(pageWithDriver(0.4));
    chooseType(1);
    // Both widgets are parked on the tabs that a type without a port disables.
    probe(page).paramTabs()->setCurrentIndex(2);
    probe(page).plotTabs()->setCurrentIndex(4);

    // Another type with a port keeps both tabs.
    chooseType(2);
    QCOMPARE(probe(page).paramTabs()->currentIndex(), 2);
    QCOMPARE(probe(page).plotTabs()->currentIndex(), 4);

    // Infinite baffle has no port: both tabs go, and each widget shows its first tab.
    chooseType(4);
    QVERIFY(!probe(page).paramTabs()->isTabEnabled(2));
    QVERIFY(!probe(page).plotTabs()->isTabEnabled(4));
    // When the shown tab becomes disabled, each widget falls back to index 0 rather than to a
    // neighbouring tab.
    QCOMPARE(probe(page).paramTabs()->currentIndex(), 0);
    QCOMPARE(probe(page).plotTabs()->currentIndex(), 0);

    // A disabled tab that is not shown leaves the shown tab alone.
    chooseType(1);
    probe(page).paramTabs()->setCurrentIndex(1);
    probe(page).plotTabs()->setCurrentIndex(3);
    chooseType(0);
    QCOMPARE(probe(page).paramTabs()->currentIndex(), 1);
    QCOMPARE(probe(page).plotTabs()->currentIndex(), 3);
}

void TestEnclosureType::typeChangeReloadsTuningAndLosses()
{
    QVERIFY(pageWithDriver(0.4));
    chooseType(1);
    // Vented stores the PORT tab's tuning in the model's fb, so 42 lands there.
    typeAndLeave(probe(page).portFbSpin(), QStringLiteral("42"));
    QCOMPARE(model().fb, 42.0);

    // The PORT tab of a 4th-order bandpass shows the front chamber.
    chooseType(2);
    // After the switch the same spin shows the front chamber's 60 Hz and QL 7, not the 42 Hz just
    // typed, which stays in fb.
    QCOMPARE(probe(page).portFbSpin()->value(), 60.0);
    QCOMPARE(probe(page).portQlSpin()->value(), 7.0);
    typeAndLeave(probe(page).frontQlSpin(), QStringLiteral("3"));
    QCOMPARE(model().QLFront, 3.0);

    // Back to vented: the box's own tuning and losses, also after the next edit.
    chooseType(1);
    QCOMPARE(probe(page).portFbSpin()->value(), 42.0);
    QCOMPARE(probe(page).ventFbSpin()->value(), 42.0);
    QCOMPARE(probe(page).portQlSpin()->value(), 7.0);
    QCOMPARE(probe(page).ventQlSpin()->value(), 7.0);
    // A volume edit writes only volumeL: fb and QL keep vented's 42 and 7, and fbFront and QLFront
    // keep the 60 and 3 left by the bandpass.
    typeAndLeave(probe(page).boxVolumeSpin(), QStringLiteral("45"));
    QCOMPARE(model().volumeL, 45.0);
    QCOMPARE(model().fb, 42.0);
    QCOMPARE(model().QL, 7.0);
    QCOMPARE(model().fbFront, 60.0);
    QCOMPARE(model().QLFront, 3.0);

    // A 6th-order bandpass tunes its rear chamber on the PORT tab.
    chooseType(2);
    chooseType(3);
    QCOMPARE(probe(page).portFbSpin()->value(), 42.0);
    QCOMPARE(probe(page).rearFbSpin()->value(), 42.0);
    QCOMPARE(probe(page).frontPortFbSpin()->value(), 60.0);
    QCOMPARE(probe(page).frontQlSpin()->value(), 3.0);
    typeAndLeave(probe(page).boxVolumeSpin(), QStringLiteral("40"));
    QCOMPARE(model().fb, 42.0);
    QCOMPARE(model().fbFront, 60.0);
    QCOMPARE(model().QLFront, 3.0);
}

void TestEnclosureType::typeChangeKeepsAnOverride()
{
    QVERIFY(pageWithDriver(0.4));
    // Driver values start out locked as read-only boxes.
    QVERIFY(probe(page).fsSpin()->isReadOnly());
    ModalAnswerer answerer;
    answerer.click(QStringLiteral("OK"));
    // A double click on the fs box's line edit asks for confirmation; the answerer clicks OK and
    // the box opens for typing.
    QTest::mouseDClick(probe(page).fsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
    QTRY_VERIFY(answerer.done());
    QVERIFY(!probe(page).fsSpin()->isReadOnly());

    chooseType(1);
    chooseType(4);
    // Two type changes later both fs and Qts are still open, so the unlock covers the driver
    // values and neither type change locks them again.
    QVERIFY(!probe(page).fsSpin()->isReadOnly());
    QVERIFY(!probe(page).qtsSpin()->isReadOnly());
}

void TestEnclosureType::closedQtcHint_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<int>("drivers");
    // Position 0 is the sealed type the page starts with; for other positions the type is chosen
    // before the check.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("hint"); // empty: hidden

    // Vb = N·50 / ((0.707/0.35)² − 1): 16.23 L for one driver, 32.46 L for two.
    QTest::newRow("one driver") << 0.35 << 1 << 0 << "Closed Qtc 0.707: 16.2 L";
    QTest::newRow("two drivers") << 0.35 << 2 << 0 << "Closed Qtc 0.707: 32.5 L";
    // Three drivers triple the single volume: 0.707/0.35 = 2.02, squared 4.0804, so 3 × 50 /
    // 3.0804 ≈ 48.70 L, shown with one decimal as 48.7.
    QTest::newRow("three drivers") << 0.35 << 3 << 0 << "Closed Qtc 0.707: 48.7 L";
    // Qts equal to 0.707 gets no hint, so the hint needs Qts strictly below the target Qtc.
    QTest::newRow("qts at 0.707") << 0.707 << 1 << 0 << "";
    QTest::newRow("qts above") << 0.9 << 1 << 0 << "";
    // The other types hide the hint whatever the Qts is.
    QTest::newRow("vented") << 0.35 << 1 << 1 << "";
    QTest::newRow("infinite baffle") << 0.35 << 1 << 4 << "";
}

void TestEnclosureType::closedQtcHint()
{
    QFETCH(double, qts);
    QFETCH(int, drivers);
    QFETCH(int, position);
    QFETCH(QString, hint);

    QVERIFY(pageWithDriver(qts, drivers));
    if (position != 0)
        chooseType(position);
    QCOMPARE(!probe(page).closedQtcHint()->isHidden(), !hint.isEmpty());
    if (!hint.isEmpty())
        QCOMPARE(probe(page).closedQtcHint()->text(), hint);

    // Back to sealed from another type shows it again.
    if (position != 0) {
        chooseType(0);
        // Returning to sealed brings the hint back under the same strict rule of Qts below 0.707.
        QCOMPARE(!probe(page).closedQtcHint()->isHidden(), qts < 0.707);
    }
}

void TestEnclosureType::closedAlignments_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("qts");
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("qtc");

    QTest::newRow("bessel") << "Bessel" << 0.35 << 1 << 29.04347255 << "0.577";
    QTest::newRow("butterworth") << "Butterworth" << 0.35 << 1 << 16.22557776 << "0.707";
    // The volume is proportional to the driver count: two drivers give exactly twice 16.22557776
    // L, and four Bessel drivers exactly four times 29.04347255 L.
    QTest::newRow("butterworth two drivers") << "Butterworth" << 0.35 << 2 << 32.45115551 << "0.707";
    QTest::newRow("bessel four drivers") << "Bessel" << 0.35 << 4 << 116.1738902 << "0.577";
    // Qts 0.577 still allows Butterworth, whose bound is Qts below 0.7071, and the volume grows
    // steeply as Qts nears that bound.
    QTest::newRow("butterworth at the bessel bound") << "Butterworth" << 0.577 << 1 << 99.64270025 << "0.707";
}

void TestEnclosureType::closedAlignments()
{
    QFETCH(QString, button);
    QFETCH(double, qts);
    QFETCH(int, drivers);
    QFETCH(double, volume);
    QFETCH(QString, qtc);

    QVERIFY(pageWithDriver(qts, drivers));
    QPushButton *b = button == QLatin1String("Bessel") ? probe(page).besselButton() : probe(page).butterworthButton();
    // Sealed is the starting type, so both closed-box buttons show without a type change.
    QVERIFY(b->isVisible());
    ModalAnswerer answerer; // no box is expected
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(answerer.unexpected, 0);

    // The model keeps the exact volume, the box shows it rounded.
    QCOMPARE_REL(model().volumeL, volume, 1e-8);
    // The spin keeps two decimals: 29.04347255 shows as 29.04, and 116.1738902 as 116.17.
    QCOMPARE(probe(page).boxVolumeSpin()->value(), std::round(volume * 100) / 100);
    QCOMPARE(probe(page).qtcValue()->text(), qtc);
    // Name and list item follow at once.
    const QString volumeText = QString::number(volume, 'f', 0);
    QVERIFY2(model().name.endsWith(QStringLiteral(" / %1 L / sealed").arg(volumeText)), qPrintable(model().name));
    // The list item's text begins with the model name and adds the Qtc the alignment reached.
    QVERIFY(probe(page).modelList()->item(0)->text().startsWith(model().name));
    QVERIFY(probe(page).modelList()->item(0)->text().contains(QStringLiteral("Qtc=%1").arg(qtc)));
}

void TestEnclosureType::b4Alignment_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("harmonic");

    // Leff = Sp·c²/((2π·fb)²·V) at fb 28.742 Hz: 320.60 mm in 50 L, 160.30 mm in 100 L.
    QTest::newRow("one driver") << 1 << 50.0 << "<b>266 mm</b>"
                                << "1073.0 Hz";
    // In both rows the shown length sits 54.90 mm below Leff: 320.60 − 54.90 = 265.70 gives "266
    // mm", and 160.30 − 54.90 = 105.40 gives "105 mm"; the harmonic 1072.98 Hz rounds to "1073.0
    // Hz", and its double to "2146.0 Hz".
    QTest::newRow("two drivers") << 2 << 100.0 << "<b>105 mm</b>"
                                 << "2146.0 Hz";
}

void TestEnclosureType::b4Alignment()
{
    QFETCH(int, drivers);
    QFETCH(double, volume);
    QFETCH(QString, length);
    QFETCH(QString, harmonic);

    // Qts 0.4 makes (Qts/0.4)^2.87 equal one, so B4 gives exactly N × 50 L: 50 L for one driver
    // and 100 L for two.
    QVERIFY(pageWithDriver(0.4, drivers));
    chooseType(1);
    // The B4 button belongs to the vented type, hence the type change before it is checked.
    QVERIFY(probe(page).b4Button()->isVisible());
    ModalAnswerer answerer;
    QTest::mouseClick(probe(page).b4Button(), Qt::LeftButton);
    QCOMPARE(answerer.unexpected, 0);

    QCOMPARE_REL(model().volumeL, volume, 1e-9);
    QCOMPARE_REL(model().fb, 28.7419714, 1e-8);
    // Since the volume is whole, the spin shows it unrounded; fb 28.7419714 shows with one decimal
    // in both tuning spins and with two in the fc label.
    QCOMPARE(probe(page).boxVolumeSpin()->value(), volume);
    QCOMPARE(probe(page).portFbSpin()->value(), 28.7);
    QCOMPARE(probe(page).ventFbSpin()->value(), 28.7);
    QCOMPARE(probe(page).fcValue()->text(), QStringLiteral("28.74"));
    // The port and the name belong to the new box at once.
    QCOMPARE(probe(page).mainPort().length->text(), length);
    QCOMPARE(probe(page).mainPort().harmonic->text(), harmonic);
    // The name's volume has no decimals, "50 L" or "100 L", and the vented suffix follows the type
    // just chosen.
    QVERIFY(model().name.endsWith(QStringLiteral(" / %1 L / vented").arg(volume, 0, 'f', 0)));
    QVERIFY(probe(page).modelList()->item(0)->text().contains(QStringLiteral("fb=28.7")));
}

void TestEnclosureType::refusedAlignments_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("qts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("bessel") << "Bessel" << 0.6 << "Bessel alignment"
                            << "Requires Qts < 0.5774 (current Qts = 0.600).";
    // A Qts equal to the shown bound is refused too; the message gives the current Qts with three
    // decimals, so 0.5774 reads 0.577.
    QTest::newRow("bessel at its bound") << "Bessel" << 0.5774 << "Bessel alignment"
                                         << "Requires Qts < 0.5774 (current Qts = 0.577).";
    QTest::newRow("butterworth") << "Butterworth" << 0.75 << "Butterworth alignment"
                                 << "Requires Qts < 0.7071 (current Qts = 0.750).";
    // B4 is refused above its range with a different message form, which names no current Qts.
    QTest::newRow("b4") << "B4" << 0.61 << "B4 vented alignment"
                        << "B4 alignment requires Qts in approximately 0.2–0.5 range.";
}

void TestEnclosureType::refusedAlignments()
{
    QFETCH(QString, button);
    QFETCH(double, qts);
    QFETCH(QString, title);
    QFETCH(QString, text);

    QVERIFY(pageWithDriver(qts));
    QPushButton *b = probe(page).besselButton();
    if (button == QLatin1String("Butterworth"))
        b = probe(page).butterworthButton();
    // The B4 button shows only for the vented type, so the type is switched before the button is
    // taken.
    if (button == QLatin1String("B4")) {
        chooseType(1);
        b = probe(page).b4Button();
    }
    // A copy, so the values after the refusal are compared with the state before the click.
    const BoxModel before = model();
    ModalAnswerer answerer;
    answerer.click(QStringLiteral("OK"));
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(answerer.done());
    // A refusal shows exactly one information box and leaves the volume, the tuning and the shown
    // volume as they were.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, title);
    QCOMPARE(answerer.seen[0].text, text);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Information);
    QCOMPARE(model().volumeL, before.volumeL);
    QCOMPARE(model().fb, before.fb);
    QCOMPARE(probe(page).boxVolumeSpin()->value(), before.volumeL);
}

void TestEnclosureType::driverValuesNotSet_data()
{
    QTest::addColumn<QString>("qts");
    QTest::addColumn<QString>("vas");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint"); // of the sealed model; empty: hidden

    // A manual model: every driver box at its placeholder minimum until typed.
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "Bessel"
                                   << "No Qts is set for this model."
                                   << "Closed Qtc 0.707: –";
    QTest::newRow("Qts only") << "0.35"
                              << ""
                              << "Butterworth"
                              << "No Vas is set for this model."
                              << "Closed Qtc 0.707: –";
    // Missing values are reported with Qts checked before Vas, and the hint stays visible with "–"
    // in place of a volume until both are set.
    QTest::newRow("Vas only") << ""
                              << "50"
                              << "Bessel"
                              << "No Qts is set for this model."
                              << "Closed Qtc 0.707: –";
    // 50 / ((0.707/0.35)² − 1) = 16.23 L; B4 needs fₛ as well.
    QTest::newRow("b4 without fs") << "0.35"
                                   << "50"
                                   << "B4"
                                   << "No fₛ is set for this model."
                                   << "Closed Qtc 0.707: 16.2 L";
}

void TestEnclosureType::driverValuesNotSet()
{
    QFETCH(QString, qts);
    QFETCH(QString, vas);
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    page = fixture->build();
    QVERIFY(page);
    // A page built without a driver gets its one model from the "+ ADD" button.
    QTest::mouseClick(buttonWithText(page, QStringLiteral("+ ADD")), Qt::LeftButton);
    QCOMPARE(probe(page).models().size(), 1);
    {
        // This answerer lives only inside the block, so it is finished before the later answerer
        // for the alignment box is set up.
        ModalAnswerer unlock(page);
        unlock.press(QMessageBox::Ok);
        // The manual model's driver boxes are locked too, so they are opened before anything is
        // typed.
        QTest::mouseDClick(probe(page).qtsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(unlock.done());
    }
    if (!qts.isEmpty())
        typeInto(probe(page).qtsSpin(), qts);
    if (!vas.isEmpty())
        typeInto(probe(page).vasSpin(), vas);
    QCOMPARE(!probe(page).closedQtcHint()->isHidden(), !hint.isEmpty());
    // The text is compared in every row, including the "–" placeholder.
    QCOMPARE(probe(page).closedQtcHint()->text(), hint);

    QPushButton *b =
        button == QLatin1String("Butterworth") ? probe(page).butterworthButton() : probe(page).besselButton();
    if (button == QLatin1String("B4")) {
        chooseType(1);
        b = probe(page).b4Button();
    }
    // Taken after any type change, so only the alignment refusal itself is checked for leaving the
    // volume alone.
    const double volume = model().volumeL;
    ModalAnswerer answerer(page);
    answerer.click(QStringLiteral("OK"));
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(answerer.done());
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, text);
    QCOMPARE(model().volumeL, volume);
}

QTEST_MAIN(TestEnclosureType)
#include "test_enclosuretype.moc"
