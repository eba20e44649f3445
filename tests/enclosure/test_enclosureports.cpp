/*
 * Qt Test cases that build an enclosure page with one driver, edit its boxes and combos with
 * key-driven helpers, and then compare the port read-outs, sliders, model fields and plot state
 * with hand-checked figures. Each test gets a fresh PageFixture from init. Most tests start from
 * ventedPage, a 50 L box tuned to 35 Hz, and change one thing from there. Data-driven slots pick
 * their edits from a row value, such as Setup, and fetch the expected text with QFETCH. PlotPeek
 * reads what the page's plots hold without widening PlotFrame's interface.
 */
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurewidget.h"
#include "plots/plots.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <limits>

// Port figures from tests/acoustics/reference_ports_alignments.py (Helmholtz resonator solved
// for the effective length, minus the end correction); η₀ = 4π²·fs³·Vas/(Qes·c³) by hand:
// 0.290941 % at 344 m/s, 0.325699 % at 331.3 m/s for the page's driver.

namespace {

// Placeholder shown by any read-out that has no figure. Hidden labels hold it too, so the tests
// compare against it rather than an empty string.
const QString dash = QStringLiteral("–");
// Rich text put in the length read-out when the port cannot reach the tuning. Tests compare it
// character for character, so the markup must match the page's exactly.
const QString tooNarrow = QStringLiteral("<span style='color:#fca5a5;'>Too narrow<br>for tuning</span>");
// Rich text put in the length read-out when the port, or its tube inside the box, takes more room
// than the box has. It is compared verbatim like tooNarrow.
const QString doesNotFit = QStringLiteral("<span style='color:#fca5a5;'>Does not fit<br>in the box</span>");

// Reads what a plot of the page computed (its protected accessors, through its own class).
struct PlotPeek : PlotFrame {
    // Naming the member through the derived class yields a pointer to a PlotFrame member, which
    // may then be applied to any PlotFrame. Calling p.hasFixedRange() on a base reference from
    // here would not compile, because it is protected.
    static bool fixed(const PlotFrame &p) { return (p.*(&PlotPeek::hasFixedRange))(); }
    // models is read as a data member, not called, and the list is returned by value.
    static QList<BoxModel> drawn(const PlotFrame &p) { return p.*(&PlotPeek::models); }
};

// One value per row of mainPort_data. mainPort switches on it to decide which edits to make to the
// baseline vented page before comparing.
enum Setup {
    RoundFlush,
    RoundInserted,
    TwoRectTwoWalls,
    RectExtraSurface,
    TooNarrow,
    WideInOneLitre,
    NarrowInOneLitre,
    JustFits,
    TubeFillsTheBox,
    Bandpass4Front,
    Bandpass6Rear,
    AtLowerSpeed,
};

// The caption beside a read-out: the widget in the first column of its grid row.
QWidget *captionOf(const QLabel *value)
{
    // Searches every grid under the label's parent. indexOf gives -1 for grids that do not hold
    // the label, so only the grid that does hold it is used.
    for (QGridLayout *grid : value->parentWidget()->findChildren<QGridLayout *>()) {
        const int index = grid->indexOf(value);
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        // Only the row is needed. Spans are ignored, and the caption is taken from column 0 of
        // that row.
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        // Returns null when column 0 of that row is empty or holds a layout or spacer rather than
        // a widget.
        return item ? item->widget() : nullptr;
    }
    return nullptr;
}

} // namespace

// Registers Setup with Qt's meta-type system so that QTest::addColumn<Setup> and QFETCH(Setup, …)
// accept the enum.
Q_DECLARE_METATYPE(Setup)

class TestEnclosurePorts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainPort_data();
    void mainPort();
    void noPortShowsDashes_data();
    void noPortShowsDashes();
    void insertionFollowsTheLength();
    void diameterTypedKeyByKeyKeepsTheDepth();
    void flareSketch_data();
    void flareSketch();
    void shapeSwitchReachesTheModel_data();
    void shapeSwitchReachesTheModel();
    void secondPort_data();
    void secondPort();
    void speedOfSound();
    void badSpeedOfSoundIgnored_data();
    void badSpeedOfSoundIgnored();
    void plotRanges();

private:
    // A vented page of 50 L at 35 Hz with one round 75 mm port, flush, 3 mm wall.
    EnclosureWidget *ventedPage();
    // The model currently shown on the page, picked by the page's current index. It is only valid
    // while page is set and has at least one model, because at() expects a valid index.
    const BoxModel &model() const { return probe(page).models().at(probe(page).currentIndex()); }

    // Recreated in init for every test function, and for every data row, so no page state carries
    // from one case to the next.
    std::unique_ptr<PageFixture> fixture;
    // Non-owning pointer into the fixture's page. It is set by ventedPage and cleared in cleanup
    // before the fixture goes.
    EnclosureWidget *page = nullptr;
};

void TestEnclosurePorts::initTestCase()
{
    // Runs once before any page is built, so every page is styled with the dark theme.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosurePorts::init()
{
    // A new fixture for each case. The open call must succeed or the case stops here.
    fixture = std::make_unique<PageFixture>();
    QVERIFY(fixture->open());
}

void TestEnclosurePorts::cleanup()
{
    // Cleared first so that page never points into a destroyed fixture.
    page = nullptr;
    fixture.reset();
}

EnclosureWidget *TestEnclosurePorts::ventedPage()
{
    // The assignment sits inside the test. If building fails, page stays null and callers fail on
    // QVERIFY(ventedPage()).
    if (!(page = fixture->buildWithDriver(pageDriver(QStringLiteral("W10")))))
        return nullptr;
    // Combo index 1 is vented. The rows elsewhere use 0 for sealed, 2 for 4th-order bandpass, 3
    // for 6th-order bandpass and 4 for infinite baffle.
    chooseWithKeys(probe(page).encTypeCombo(), 1);
    probe(page).paramTabs()->setCurrentIndex(2);
    // Volume first, then tuning. Together they give the baseline 75 mm flush port of 161 mm that
    // several tests check before making their own change.
    typeAndLeave(probe(page).boxVolumeSpin(), QStringLiteral("50"));
    typeAndLeave(probe(page).portFbSpin(), QStringLiteral("35"));
    return page;
}

void TestEnclosurePorts::mainPort_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("air");
    QTest::addColumn<QString>("inBox"); // empty: hidden
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("each");
    QTest::addColumn<QString>("harmonic");
    // Slider value: the insertion depth as a whole share of the port length.
    QTest::addColumn<int>("percent");

    // Baseline. The area is π·37.5² = 4417.9 mm², shown as 44.2 cm². The air volume is that area
    // times the length, about 44.18 cm² × 16.14 cm = 0.713 L. The wall surface is close to π·75 mm
    // × the length.
    QTest::newRow("round flush") << RoundFlush << "44.2 cm²"
                                 << "380.1 cm²"
                                 << "0.713 L"
                                 << "0 L"
                                 << "<b>161 mm</b>" << dash << "1591.1 Hz" << 0;
    // The in-box tube is π·(37.5 + 3)²·50 mm³ = 0.258 L. The slider shows 50 / 159 ≈ 31 %. Moving
    // the inner end into the box also trims the length from 161 mm to 159 mm.
    QTest::newRow("round inserted 50 mm") << RoundInserted << "44.2 cm²"
                                          << "375.2 cm²"
                                          << "0.703 L"
                                          << "0.258 L"
                                          << "<b>159 mm</b>" << dash << "1591.1 Hz" << 31;
    // Each rectangle is the default 100 × 50 mm, shown as 50.0 cm². The air volume counts both
    // ports, 2 × 50 cm² × 41.97 cm ≈ 4.197 L. A rectangular port has no tube, so its in-box row is
    // hidden.
    QTest::newRow("two rect against two walls") << TwoRectTwoWalls << "50.0 cm²"
                                                << "1259.2 cm²"
                                                << "4.197 L"
                                                << ""
                                                << "<b>420 mm</b>"
                                                << "420 mm each"
                                                << "702.9 Hz" << 0;
    // The 25 cm² typed into the bracing box is added to the surface and shown in brackets. It does
    // not change the length or the air volume (50 cm² × 18.6 cm ≈ 0.931 L).
    QTest::newRow("rect with extra surface") << RectExtraSurface << "50.0 cm²"
                                             << "583.9 cm² (+25.0)"
                                             << "0.931 L"
                                             << ""
                                             << "<b>186 mm</b>" << dash << "1405.8 Hz" << 0;
    // A port that cannot be built has no harmonic either.
    QTest::newRow("too narrow") << TooNarrow << "0.8 cm²" << dash << dash << "0 L" << tooNarrow << dash << dash << 0;
    // 1 L at 200 Hz (a port's air N·Sp·L, its tube π·N·(r + t)²·depth): Ø 400 mm needs 9124 mm
    // holding 1146.6 L, Ø 75 mm 276 mm holding 1.220 L, neither fits; in 1.1 L Ø 75 mm holds
    // 1.087 L and fits. In 1.2 L, inserted 150 mm with a 30 mm wall, the tube takes 2.147 L.
    QTest::newRow("1 L, 200 Hz, 400 mm") << WideInOneLitre << "1256.6 cm²" << dash << dash << dash << doesNotFit << dash
                                         << dash << 0;
    // Same 1 L at 200 Hz, but with the default 75 mm diameter.
    QTest::newRow("1 L, 200 Hz, 75 mm") << NarrowInOneLitre << "44.2 cm²" << dash << dash << dash << doesNotFit << dash
                                        << dash << 0;
    // 44.2 cm² × 24.6 cm ≈ 1.087 L, which is under the 1.1 L box, so every figure is shown.
    QTest::newRow("1.1 L, 200 Hz, 75 mm") << JustFits << "44.2 cm²"
                                          << "579.8 cm²"
                                          << "1.087 L"
                                          << "0 L"
                                          << "<b>246 mm</b>" << dash << "1143.0 Hz" << 0;
    // The slider still shows 69 % here, while a too-narrow port drops to 0.
    QTest::newRow("tube wall fills the box")
        << TubeFillsTheBox << "44.2 cm²" << dash << dash << dash << doesNotFit << dash << dash << 69;
    // The 4th-order bandpass's port belongs to the 40 L front chamber at 60 Hz, hence only 37 mm.
    QTest::newRow("bandpass 4 front chamber") << Bandpass4Front << "44.2 cm²"
                                              << "87.3 cm²"
                                              << "0.164 L"
                                              << "0 L"
                                              << "<b>37 mm</b>" << dash << "3740.7 Hz" << 0;
    // The main port now serves a 40 L rear chamber at 35 Hz, so it is longer than the 50 L
    // baseline.
    QTest::newRow("bandpass 6 rear chamber") << Bandpass6Rear << "44.2 cm²"
                                             << "507.4 cm²"
                                             << "0.951 L"
                                             << "0 L"
                                             << "<b>215 mm</b>" << dash << "1272.9 Hz" << 0;
    // The Helmholtz effective length scales with c², so 331.3 m/s shortens the port from 161 mm to
    // 146 mm and raises the harmonic.
    QTest::newRow("at 331.3 m/s") << AtLowerSpeed << "44.2 cm²"
                                  << "343.1 cm²"
                                  << "0.643 L"
                                  << "0 L"
                                  << "<b>146 mm</b>" << dash << "1652.1 Hz" << 0;
}

void TestEnclosurePorts::mainPort()
{
    QFETCH(Setup, setup);
    QFETCH(QString, area);
    QFETCH(QString, surface);
    QFETCH(QString, air);
    QFETCH(QString, inBox);
    QFETCH(QString, length);
    QFETCH(QString, each);
    QFETCH(QString, harmonic);
    QFETCH(int, percent);

    // Every row starts from the 50 L, 35 Hz page, and the switch below applies only that row's
    // difference.
    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    switch (setup) {
    case RoundFlush:
        break;
    case RoundInserted:
        typeAndLeave(probe(w).mainPort().depth, QStringLiteral("50"));
        break;
    case TwoRectTwoWalls:
        chooseWithKeys(probe(w).mainPort().shape, 1);
        // Index 2 of the walls combo together with a count of 2 gives the two-port row's 420 mm
        // each.
        chooseWithKeys(probe(w).mainPort().walls, 2);
        typeAndLeave(probe(w).mainPort().count, QStringLiteral("2"));
        break;
    case RectExtraSurface:
        chooseWithKeys(probe(w).mainPort().shape, 1);
        typeAndLeave(probe(w).mainPort().bracing, QStringLiteral("25"));
        break;
    case TooNarrow:
        typeAndLeave(probe(w).mainPort().diameter, QStringLiteral("10"));
        break;
    case WideInOneLitre:
    case NarrowInOneLitre:
    case JustFits:
    case TubeFillsTheBox:
        // 1.1 L for JustFits, 1.2 L for TubeFillsTheBox, and 1 L for the two rows that cannot fit.
        typeAndLeave(probe(w).boxVolumeSpin(), setup == JustFits          ? QStringLiteral("1.1")
                                               : setup == TubeFillsTheBox ? QStringLiteral("1.2")
                                                                          : QStringLiteral("1"));
        typeAndLeave(probe(w).portFbSpin(), QStringLiteral("200"));
        // NarrowInOneLitre keeps the default 75 mm; only the wide row widens the port to 400 mm.
        if (setup == WideInOneLitre)
            typeAndLeave(probe(w).mainPort().diameter, QStringLiteral("400"));
        // A 30 mm wall and a 150 mm insertion make the tube π·67.5²·150 mm³ ≈ 2.147 L, more than
        // the 1.2 L box.
        if (setup == TubeFillsTheBox) {
            typeAndLeave(probe(w).mainPort().wallThickness, QStringLiteral("30"));
            typeAndLeave(probe(w).mainPort().depth, QStringLiteral("150"));
        }
        break;
    case Bandpass4Front: // front chamber 40 L at 60 Hz
        chooseWithKeys(probe(w).encTypeCombo(), 2);
        typeAndLeave(probe(w).frontVolumeSpin(), QStringLiteral("40"));
        break;
    case Bandpass6Rear: // rear chamber 40 L at 35 Hz
        // The rear volume is typed while still vented, then the type is switched to 6th order, so
        // the main port keeps that 40 L.
        typeAndLeave(probe(w).boxVolumeSpin(), QStringLiteral("40"));
        chooseWithKeys(probe(w).encTypeCombo(), 3);
        break;
    case AtLowerSpeed:
        // Set on the page directly, not through a widget, as a caller would.
        w.setSpeedOfSound(331.3);
        break;
    }

    QCOMPARE(probe(w).mainPort().area->text(), area);
    QCOMPARE(probe(w).mainPort().surface->text(), surface);
    QCOMPARE(probe(w).mainPort().airVolume->text(), air);
    // The value label and its caption must be hidden or shown together, following whether the row
    // expects an in-box figure.
    QCOMPARE(!probe(w).mainPort().inBoxVolume->isHidden(), !inBox.isEmpty());
    QCOMPARE(!captionOf(probe(w).mainPort().inBoxVolume)->isHidden(), !inBox.isEmpty());
    // A hidden in-box label still holds the dash placeholder.
    QCOMPARE(probe(w).mainPort().inBoxVolume->text(), inBox.isEmpty() ? dash : inBox);
    QCOMPARE(probe(w).mainPort().length->text(), length);
    QCOMPARE(probe(w).mainPort().lengthEach->text(), each);
    QCOMPARE(probe(w).mainPort().harmonic->text(), harmonic);
    QCOMPARE(probe(w).mainPort().slider->value(), percent);
    // The percent label is the slider value with a percent sign, for example 31 gives "31%".
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("%1%").arg(percent));
    // The model keeps the harmonic the read-out shows (0 for none).
    QCOMPARE(model().portHarmonic2 > 0 ? QString::number(model().portHarmonic2, 'f', 1) + QStringLiteral(" Hz") : dash,
             harmonic);
    // The plots draw no harmonic the read-out does not show.
    QCOMPARE(PlotPeek::drawn(*probe(w).plotSlot(PlotId::Response).plot).size(), 1);
    QCOMPARE(PlotPeek::drawn(*probe(w).plotSlot(PlotId::Response).plot).at(0).portHarmonic2, model().portHarmonic2);
    // The insertion limit is the length, in whole millimetres as the box shows.
    if (length == tooNarrow)
        QCOMPARE(probe(w).mainPort().depth->maximum(), 0.0);
    else if (length != doesNotFit)
        QCOMPARE(QStringLiteral("<b>%1 mm</b>").arg(probe(w).mainPort().depth->maximum()), length);
}

void TestEnclosurePorts::noPortShowsDashes_data()
{
    // Index in the enclosure type combo: 0 is sealed, 4 is infinite baffle.
    QTest::addColumn<int>("position");
    QTest::newRow("sealed") << 0;
    QTest::newRow("infinite baffle") << 4;
}

void TestEnclosurePorts::noPortShowsDashes()
{
    QFETCH(int, position);
    QVERIFY(ventedPage());
    // The figures are present before the switch, so any dashes seen afterwards come from the
    // switch itself.
    QCOMPARE(probe(page).mainPort().length->text(), QStringLiteral("<b>161 mm</b>"));
    chooseWithKeys(probe(page).encTypeCombo(), position);
    for (QLabel *l :
         {probe(page).mainPort().length, probe(page).mainPort().lengthEach, probe(page).mainPort().area,
          probe(page).mainPort().surface, probe(page).mainPort().airVolume, probe(page).mainPort().inBoxVolume})
        QCOMPARE(l->text(), dash);
    // The second harmonic is left as it was.
    QCOMPARE(probe(page).mainPort().harmonic->text(), QStringLiteral("1591.1 Hz"));
    // Back to vented computes it all again.
    chooseWithKeys(probe(page).encTypeCombo(), 1);
    QCOMPARE(probe(page).mainPort().length->text(), QStringLiteral("<b>161 mm</b>"));
}

void TestEnclosurePorts::insertionFollowsTheLength()
{
    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    // The typed depth goes straight into the model.
    typeAndLeave(probe(w).mainPort().depth, QStringLiteral("100"));
    QCOMPARE(model().mainPort.insertDepth_mm, 100.0);

    // A higher tuning shortens the port below the depth: the box and slider show the depth
    // brought down to the length, the model keeps the user's depth.
    typeAndLeave(probe(w).portFbSpin(), QStringLiteral("60"));
    // At 60 Hz the port is shorter than 100 mm. The box's maximum follows the length, and its
    // value is clamped to that maximum.
    QVERIFY(probe(w).mainPort().depth->maximum() < 100);
    QVERIFY(probe(w).mainPort().depth->maximum() > 0);
    QCOMPARE(probe(w).mainPort().depth->value(), probe(w).mainPort().depth->maximum());
    QCOMPARE(model().mainPort.insertDepth_mm, 100.0);
    // The displayed depth equals the whole length, so the slider reads 100.
    QCOMPARE(probe(w).mainPort().slider->value(), 100);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("100%"));

    // An edit of another box leaves the depth to the user.
    typeAndLeave(probe(w).portQlSpin(), QStringLiteral("10"));
    QCOMPARE(model().mainPort.insertDepth_mm, 100.0);
    // Back at 35 Hz the port is long again and the box shows the user's depth.
    typeAndLeave(probe(w).portFbSpin(), QStringLiteral("35"));
    // With the length back above 100 mm, the box shows the stored depth again rather than the
    // clamped one.
    QCOMPARE(probe(w).mainPort().depth->value(), 100.0);

    // A port that cannot be made: no insertion at all while it stays so.
    typeAndLeave(probe(w).mainPort().diameter, QStringLiteral("10"));
    QCOMPARE(probe(w).mainPort().length->text(), tooNarrow);
    // For a port that cannot be built, the maximum, the box and the slider all drop to 0, while
    // the model still keeps 100.
    QCOMPARE(probe(w).mainPort().depth->maximum(), 0.0);
    QCOMPARE(probe(w).mainPort().depth->value(), 0.0);
    QCOMPARE(model().mainPort.insertDepth_mm, 100.0);
    QCOMPARE(probe(w).mainPort().slider->value(), 0);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("0%"));
    // None of the other read-outs may show a NaN or an infinity from the failed computation.
    // QVERIFY2 prints the offending text on failure.
    for (const QString &text :
         {probe(w).mainPort().area->text(), probe(w).mainPort().surface->text(), probe(w).mainPort().airVolume->text(),
          probe(w).mainPort().inBoxVolume->text(), probe(w).mainPort().harmonic->text()})
        QVERIFY2(!text.contains(QStringLiteral("nan"), Qt::CaseInsensitive) &&
                     !text.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                 qPrintable(text));
}

void TestEnclosurePorts::diameterTypedKeyByKeyKeepsTheDepth()
{
    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    typeAndLeave(probe(w).mainPort().depth, QStringLiteral("50"));
    // The depth must survive the diameter passing through values where the port cannot be built.
    QCOMPARE(model().mainPort.insertDepth_mm, 50.0);

    // "1" is below the box's 10 mm; at "10" the port is too narrow for 35 Hz for a moment.
    typeOver(probe(w).mainPort().diameter, QStringLiteral("10"));
    // After "1" and "0" the model already holds 10 mm, which is too narrow for 35 Hz.
    QCOMPARE(model().mainPort.width_mm, 10.0);
    QCOMPARE(probe(w).mainPort().length->text(), tooNarrow);
    QCOMPARE(probe(w).mainPort().depth->value(), 0.0);
    QCOMPARE(probe(w).mainPort().slider->value(), 0);
    // Zeroing the box and slider while the port is too narrow does not overwrite the stored 50 mm.
    QCOMPARE(model().mainPort.insertDepth_mm, 50.0);

    // At "100" the port is 309.7 mm long (reference script): the depth is back, 50 / 309.7 = 16 %.
    QTest::keyClicks(probe(w).mainPort().diameter, QStringLiteral("0"));
    // A third key turns "10" into "100", and Tab leaves the box so the value is committed.
    QTest::keyClick(probe(w).mainPort().diameter, Qt::Key_Tab);
    QCOMPARE(model().mainPort.width_mm, 100.0);
    QCOMPARE(model().mainPort.insertDepth_mm, 50.0);
    QCOMPARE(probe(w).mainPort().depth->value(), 50.0);
    QCOMPARE(probe(w).mainPort().slider->value(), 16);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("16%"));
    QCOMPARE(probe(w).mainPort().length->text(), QStringLiteral("<b>310 mm</b>"));
    // Tube π·(50 + 3)²·50 mm³ ≈ 0.441 L, using the 100 mm diameter and the 3 mm wall.
    QCOMPARE(probe(w).mainPort().inBoxVolume->text(), QStringLiteral("0.441 L"));
}

void TestEnclosurePorts::flareSketch_data()
{
    // Index in the flare combo: 0 straight, 1 one end, 2 both ends.
    QTest::addColumn<int>("flare");
    QTest::addColumn<QStringList>("lines"); // empty: hidden

    const QString top = QStringLiteral("  ←───── L ─────→");
    const QString middle = QStringLiteral("│                   │");
    // Straight ports have no sketch, so the label is hidden.
    QTest::newRow("straight") << 0 << QStringList();
    QTest::newRow("one end") << 1
                             << QStringList{top, QStringLiteral(" ╯────────────────┐"), middle,
                                            QStringLiteral(" ╲────────────────┘"), QStringLiteral(" ↑ from ½ flare")};
    QTest::newRow("both ends") << 2
                               << QStringList{top, QStringLiteral(" ╯───────────────╮"), middle,
                                              QStringLiteral(" ╲───────────────╱"),
                                              QStringLiteral(" ↑ from ½ flares ↑")};
}

void TestEnclosurePorts::flareSketch()
{
    QFETCH(int, flare);
    QFETCH(QStringList, lines);

    QVERIFY(ventedPage());
    // Moving to index 2 first means that rows 0 and 1 arrive through a real change away from a
    // state where the sketch is shown. The hiding is therefore tested as well as the initial
    // state.
    chooseWithKeys(probe(page).mainPort().flare, 2);
    chooseWithKeys(probe(page).mainPort().flare, flare);
    QCOMPARE(model().mainPort.flare, flare);
    QCOMPARE(!probe(page).mainPort().flareDiagram->isHidden(), !lines.isEmpty());
    if (!lines.isEmpty())
        QCOMPARE(probe(page).mainPort().flareDiagram->text().split(QLatin1Char('\n')), lines);
    // The box-drawing characters only line up in a monospaced font.
    QVERIFY(probe(page).mainPort().flareDiagram->font().family().contains(QStringLiteral("Mono"), Qt::CaseInsensitive));
    // The flare changes no figure.
    QCOMPARE(probe(page).mainPort().length->text(), QStringLiteral("<b>161 mm</b>"));
}

void TestEnclosurePorts::shapeSwitchReachesTheModel_data()
{
    // False tests the main port; true tests the front port of the 6th-order bandpass.
    QTest::addColumn<bool>("second");
    QTest::newRow("main port") << false;
    // The front chamber's port of a 6th-order bandpass, 40 L at 60 Hz, takes the same steps.
    QTest::newRow("second port") << true;
}

void TestEnclosurePorts::shapeSwitchReachesTheModel()
{
    QFETCH(bool, second);
    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    if (second) {
        chooseWithKeys(probe(w).encTypeCombo(), 3);
        typeAndLeave(probe(w).frontVolumeSpin(), QStringLiteral("40"));
    }
    // PortWidgets holds pointers to the widgets of whichever port is under test, so the steps
    // below are shared by both rows.
    const EnclosurePageProbe::PortWidgets port = second ? probe(w).secondPort() : probe(w).mainPort();
    // Re-reads the current model on each call, so every check sees the model as it stands after
    // the latest edit.
    const auto held = [this, second]() -> const BoxPort & { return second ? model().frontPort : model().mainPort; };
    // Kept so the end of the test can check that switching shapes back and forth leaves the model
    // list entry's text as it was.
    const QString itemBefore = probe(w).modelList()->item(0)->text();
    // Index 1 of the shape combo is rectangular, and index 0 is round.
    chooseWithKeys(port.shape, 1);
    // The rectangular size is in the model at once (a save now stores 100 × 50).
    QCOMPARE(held().shape, 1);
    QCOMPARE(held().width_mm, 100.0);
    QCOMPARE(held().height_mm, 50.0);
    QVERIFY(port.roundGroup->isHidden());
    QVERIFY(!port.rectGroup->isHidden());
    // A rectangular port has no tube inside the box: "Vol. in box:" goes with its value.
    QWidget *inBoxCaption = captionOf(port.inBoxVolume);
    QVERIFY(inBoxCaption);
    QCOMPARE(qobject_cast<QLabel *>(inBoxCaption)->text(), QStringLiteral("Vol. in box:"));
    QVERIFY(port.inBoxVolume->isHidden());
    QVERIFY(inBoxCaption->isHidden());
    QCOMPARE(port.area->text(), QStringLiteral("50.0 cm²"));

    chooseWithKeys(port.shape, 0);
    QCOMPARE(held().shape, 0);
    // width_mm holds the round port's diameter as well, so going back to round restores 75.
    QCOMPARE(held().width_mm, 75.0);
    QVERIFY(!port.roundGroup->isHidden());
    QVERIFY(port.rectGroup->isHidden());
    QVERIFY(!port.inBoxVolume->isHidden());
    QVERIFY(!inBoxCaption->isHidden());
    QCOMPARE(port.area->text(), QStringLiteral("44.2 cm²"));
    QCOMPARE(probe(w).modelList()->item(0)->text(), itemBefore);
}

void TestEnclosurePorts::secondPort_data()
{
    // 0 round flush, 1 round inserted 20 mm, 2 rectangular, 3 round 10 mm, which is too narrow.
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("inBox"); // empty: hidden
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("percent");

    // Front chamber 40 L at 60 Hz. Inserted 20 mm the port is 33.4 mm long: the box shows its
    // maximum as 33 mm, the slider 20 / 33.4 = 60 % of the length itself.
    QTest::newRow("round flush") << 0 << "44.2 cm²"
                                 << "87.3 cm²"
                                 << "0 L"
                                 << "<b>37 mm</b>" << 0;
    QTest::newRow("round inserted 20 mm") << 1 << "44.2 cm²"
                                          << "78.8 cm²"
                                          << "0.088 L"
                                          << "<b>33 mm</b>" << 60;
    // Rectangular, so the in-box row is hidden.
    QTest::newRow("rectangular") << 2 << "50.0 cm²"
                                 << "137.0 cm²"
                                 << ""
                                 << "<b>46 mm</b>" << 0;
    // Too narrow: the surface is a dash, the in-box volume stays "0 L" and the slider stays at 0.
    QTest::newRow("too narrow") << 3 << "0.8 cm²" << dash << "0 L" << tooNarrow << 0;
}

void TestEnclosurePorts::secondPort()
{
    QFETCH(int, variant);
    QFETCH(QString, area);
    QFETCH(QString, surface);
    QFETCH(QString, inBox);
    QFETCH(QString, length);
    QFETCH(int, percent);

    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    // Outside a 6th-order bandpass the second port shows nothing.
    for (QLabel *l : {probe(w).secondPort().area, probe(w).secondPort().surface, probe(w).secondPort().inBoxVolume,
                      probe(w).secondPort().length})
        QCOMPARE(l->text(), dash);

    // 6th-order bandpass with a 40 L front chamber, whose port is the second one.
    chooseWithKeys(probe(w).encTypeCombo(), 3);
    typeAndLeave(probe(w).frontVolumeSpin(), QStringLiteral("40"));
    if (variant == 1)
        typeAndLeave(probe(w).secondPort().depth, QStringLiteral("20"));
    if (variant == 2)
        chooseWithKeys(probe(w).secondPort().shape, 1);
    if (variant == 3)
        typeAndLeave(probe(w).secondPort().diameter, QStringLiteral("10"));

    QCOMPARE(probe(w).secondPort().area->text(), area);
    QCOMPARE(probe(w).secondPort().surface->text(), surface);
    QCOMPARE(!probe(w).secondPort().inBoxVolume->isHidden(), !inBox.isEmpty());
    QCOMPARE(probe(w).secondPort().inBoxVolume->text(), inBox.isEmpty() ? dash : inBox);
    QCOMPARE(probe(w).secondPort().length->text(), length);
    QCOMPARE(probe(w).secondPort().slider->value(), percent);
    QCOMPARE(probe(w).secondPort().percent->text(), QStringLiteral("%1%").arg(percent));
    // In every row the model's front-port depth matches the depth box: 20 when inserted, otherwise
    // its value.
    QCOMPARE(model().frontPort.insertDepth_mm, probe(w).secondPort().depth->value());
    // The main port stays the rear chamber's: 50 L at 35 Hz.
    QCOMPARE(probe(w).mainPort().length->text(), QStringLiteral("<b>161 mm</b>"));

    // Leaving the 6th order clears the second port's read-outs.
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    for (QLabel *l : {probe(w).secondPort().area, probe(w).secondPort().surface, probe(w).secondPort().inBoxVolume,
                      probe(w).secondPort().length})
        QCOMPARE(l->text(), dash);

    // A page without a model clears both ports alike.
    chooseWithKeys(probe(w).encTypeCombo(), 3);
    // Going back to 6th order shows the same area again, because the front volume and port
    // settings were kept.
    QCOMPARE(probe(w).secondPort().area->text(), area);
    // An empty project removes every model, so both ports are left with nothing to compute.
    probe(w).showProject({});
    QVERIFY(probe(w).models().isEmpty());
    for (const EnclosurePageProbe::PortWidgets &port : {probe(w).mainPort(), probe(w).secondPort()}) {
        for (QLabel *l : {port.area, port.surface, port.inBoxVolume, port.length})
            QCOMPARE(l->text(), dash);
        QCOMPARE(port.slider->value(), 0);
        QCOMPARE(port.percent->text(), QStringLiteral("0%"));
    }
}

void TestEnclosurePorts::speedOfSound()
{
    QVERIFY(ventedPage());
    // A second model, not shown, is recomputed too.
    probe(page).onDuplicateModel();
    QCOMPARE(probe(page).models().size(), 2);
    // η₀ is held as a fraction and shown as a percentage to three places: 0.00290941 appears as
    // "0.291".
    QCOMPARE_REL(probe(page).models()[0].eta0, 0.00290941, 1e-5);
    QCOMPARE(probe(page).eta0Value()->text(), QStringLiteral("0.291"));

    page->setSpeedOfSound(331.3);
    // The page writes the new speed into the shared enclosureSpeedOfSound.
    QCOMPARE(enclosureSpeedOfSound, 331.3);
    // η₀ varies as 1/c³: 0.290941 % × (344/331.3)³ ≈ 0.290941 % × 1.1195 ≈ 0.325699 %.
    QCOMPARE_REL(probe(page).models()[0].eta0, 0.00325699, 1e-5);
    QCOMPARE_REL(probe(page).models()[1].eta0, 0.00325699, 1e-5);
    QCOMPARE(probe(page).eta0Value()->text(), QStringLiteral("0.326"));
    // The length follows the new speed as well, dropping from 161 mm to 146 mm.
    QCOMPARE(probe(page).mainPort().length->text(), QStringLiteral("<b>146 mm</b>"));
}

void TestEnclosurePorts::badSpeedOfSoundIgnored_data()
{
    // Values a speed of sound cannot take: zero, negative, NaN and infinite.
    QTest::addColumn<double>("c");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -5.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
}

void TestEnclosurePorts::badSpeedOfSoundIgnored()
{
    QFETCH(double, c);
    QVERIFY(ventedPage());
    page->setSpeedOfSound(c);
    // The shared speed stays at 344 m/s, and η₀ and the port length keep their 344 m/s figures.
    QCOMPARE(enclosureSpeedOfSound, 344.0);
    QCOMPARE(probe(page).eta0Value()->text(), QStringLiteral("0.291"));
    QCOMPARE(probe(page).mainPort().length->text(), QStringLiteral("<b>161 mm</b>"));
}

void TestEnclosurePorts::plotRanges()
{
    QVERIFY(ventedPage());
    EnclosureWidget &w = *page;
    PlotRanges r;
    // Both bounds are set, so this is the only range here that fixes a plot's axis.
    r.splRange = {20.0, 120.0};
    r.groupDelayRange.min = 5.0;    // one bound only: automatic
    r.excursionRange = {15.5, 4.0}; // minimum above maximum: kept, the plot scales itself
    w.setPlotRanges(r);

    // The ranges come back exactly as given, including the half-set group delay range and the
    // inverted excursion range.
    const PlotRanges back = w.plotRanges();
    QCOMPARE(back.splRange.min, std::optional<double>(20.0));
    QCOMPARE(back.splRange.max, std::optional<double>(120.0));
    QCOMPARE(back.groupDelayRange.min, std::optional<double>(5.0));
    QVERIFY(!back.groupDelayRange.max);
    QVERIFY(!back.voltageRange.min && !back.voltageRange.max);
    QCOMPARE(back.excursionRange.min, std::optional<double>(15.5));
    QCOMPARE(back.excursionRange.max, std::optional<double>(4.0));

    // Only the response plot is fixed. Group delay has one bound, excursion is inverted, and
    // voltage and port velocity have no bounds at all.
    QVERIFY(PlotPeek::fixed(*probe(w).plotSlot(PlotId::Response).plot));
    QVERIFY(!PlotPeek::fixed(*probe(w).plotSlot(PlotId::GroupDelay).plot));
    QVERIFY(!PlotPeek::fixed(*probe(w).plotSlot(PlotId::Voltage).plot));
    QVERIFY(!PlotPeek::fixed(*probe(w).plotSlot(PlotId::Excursion).plot));
    QVERIFY(!PlotPeek::fixed(*probe(w).plotSlot(PlotId::PortVelocity).plot));

    // The voltage plot takes a fixed range too; a default record returns all to automatic.
    r.voltageRange = {10.0, 40.0};
    // Both voltage bounds are now set, so the voltage plot also becomes fixed.
    w.setPlotRanges(r);
    QVERIFY(PlotPeek::fixed(*probe(w).plotSlot(PlotId::Voltage).plot));
    // A default PlotRanges has no bounds, so every plot returns to automatic scaling.
    w.setPlotRanges(PlotRanges());
    for (PlotFrame *p : std::initializer_list<PlotFrame *>{
             probe(w).plotSlot(PlotId::Response).plot, probe(w).plotSlot(PlotId::GroupDelay).plot,
             probe(w).plotSlot(PlotId::Voltage).plot, probe(w).plotSlot(PlotId::Excursion).plot,
             probe(w).plotSlot(PlotId::PortVelocity).plot})
        QVERIFY(!PlotPeek::fixed(*p));
    // The page also reports empty ranges afterwards, so a save after the reset stores no bounds.
    const PlotRanges empty = w.plotRanges();
    for (const AxisRange &a : {empty.splRange, empty.groupDelayRange, empty.voltageRange, empty.excursionRange})
        QVERIFY(!a.min && !a.max);
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEnclosurePorts)
#include "test_enclosureports.moc"
