/*
 * Exercises the enclosure page end to end through its widgets, the model list and the driver
 * selector, checking what each readout, list row, plot and dialog shows against the sealed-box
 * figures above. Each test calls page() to store its drivers in a fresh database under a temporary
 * directory and show a page on it, then reaches the page's inner widgets through probe(). Dialogs
 * the page opens are answered by a ModalAnswerer set up before the click that opens them, since a
 * modal dialog would otherwise block the test. cleanup() destroys the page before its database and
 * deletes the database file, so no test sees another's drivers or models.
 */
#include "enclosure/enclosurewidget.h"

#include "core/driverreader.h"
#include "drivers/driverdetailwidget.h"
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurelogic.h"
#include "modalanswerer.h"
#include "plots/plots.h"
#include "testsupport.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <cmath>
#include <memory>

// The page driven through its widgets: the result pipeline, the model list and the driver
// binding. Expected numbers from the closed forms of the sealed box, evaluated in python3:
//   fs 30, Qts 0.4, Qes 0.45, Vas 50 L, 25 L: alpha 2, fc 51.9615, qtc 0.69282, f3 53.0551,
//   eta0 0.290941 %, spl 86.658; two drivers: alpha 4, eta0 0.581883 %, spl 89.668.
//   fs 40, mms 20 g + 10 g, Qes 0.5, Qms 4, Vas 50 L in 40 L: fs' 32.6599, Qes' 0.61237,
//   Qts' 0.54433, fc 48.9898, qtc 0.81650, f3 43.2881, eta0 0.275856 %, spl 86.427.

namespace {

// The en dash each readout and list figure shows when a value cannot be computed; tests compare
// against it rather than against an empty text.
const QString dash = QStringLiteral("\u2013");

// Reads what the page handed a plot (its protected members, through its own class).
struct PlotPeek : PlotFrame {
    // Taking &PlotPeek::models inside the derived class passes C++'s protected-access check, and
    // the resulting pointer to a PlotFrame member can then be applied to any PlotFrame. This reads
    // the models a plot was handed without changing PlotFrame.
    static QStringList names(const PlotFrame &p)
    {
        // Collects only the names, in the order the plot holds them, so a test can compare which
        // models a plot draws and in what order.
        QStringList out;
        for (const BoxModel &m : p.*(&PlotPeek::models))
            out << m.name;
        return out;
    }
    // The index, in the plot's model list, of the model drawn emphasised; the tests expect -1
    // while nothing is emphasised.
    static int highlight(const PlotFrame &p) { return p.*(&PlotPeek::highlightIndex); }
};

// Returns the six texts in the order alpha, Fc, Qtc, f3, eta0, SPL, matching the order of the
// expected lists in the tests.
QStringList readouts(QLabel *a, QLabel *b, QLabel *c, QLabel *d, QLabel *e, QLabel *f)
{
    return {a->text(), b->text(), c->text(), d->text(), e->text(), f->text()};
}

// Answers a text-input dialog by typing the text and pressing OK.
ModalAnswerer::Answer typeName(const QString &text)
{
    // The lambda copies the text so it outlives this call; ModalAnswerer runs it later, once the
    // dialog is open.
    return [text](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        // Any other dialog is closed rather than answered, so an unexpected window cannot leave
        // the test waiting on a modal loop.
        if (!dialog) {
            w->close();
            return;
        }
        QLineEdit *edit = dialog->findChild<QLineEdit *>();
        // Selecting first makes the typed keys replace the name the dialog was opened with instead
        // of appending to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        dialog->accept();
    };
}

} // namespace

// One page and one database per test: page() builds both, the slots drive the page through its
// widgets, and cleanup() tears both down after every slot.
class TestEnclosurePage : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots: sets up the paths, the theme and the temporary directory every
    // test shares.
    void initTestCase();
    // Runs after every slot, whether it passed or failed.
    void cleanup();

    // Pipeline
    void parameterTableMatchesTheBoxes();
    void sealedExampleThroughTheBoxes();
    void addedMassFoldsIntoTheResults();
    void newModelShowsDashes();
    void loadShowsTheModelWithoutChangingIt();
    void removingTheOnlyModelClearsThePage();
    void portTabStartsAtTheTopForTheNextModel();
    void badValuesShowDashesAndLeaveTheOthers();
    void halfFilledModelDrawsNoCurve();

    // Model list
    void coloursFillGaps();
    void removeMakesTheNeighbourCurrent();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void duplicate_data();
    void duplicate();
    void rename_data();
    void rename();
    void renameFieldFitsTheName_data();
    void renameFieldFitsTheName();
    void swatchStripTogglesVisibility();
    void selectedSwatchKeepsItsColour_data();
    void selectedSwatchKeepsItsColour();
    void dragReordersTheModels();
    void anEditFillsOnlyItsRow_data();
    void anEditFillsOnlyItsRow();

    // Driver binding
    void useDriverBindsConvertedValues();
    void choosingADriverOnAnEmptyListCreatesAModel();
    void manualEntryKeepsTheValues();
    void overrideThenReset();
    void bindingFollowsTheDatabase();
    void lockedBoxSaysHowToUnlock();
    void refreshKeepsTheBindingAndForgetsDeletedDrivers();
    void selectorAgreesWithTheModelWhenTheDriverVanished();
    void namesAreShownAsTyped();
    void longNamesElided();
    void closedDatabaseOffersManualEntryOnly();
    void viewParametersDialog();

private:
    // Replaces any earlier database and page; the default list holds the single example driver, fs
    // 30, Qts 0.4, Vas 50 L, the numbers the header works through.
    EnclosureWidget &page(QList<DriverRecord> drivers = {exampleDriver()});
    // Looks up a button by its label inside the shown page, so a test clicks it as a user would.
    QPushButton *frameButton(const QString &text) { return buttonWithText(built.get(), text); }
    // Reads the six result labels through the helper, so a whole result row compares in one
    // QCOMPARE.
    QStringList shownReadouts()
    {
        EnclosureWidget &w = *built;
        return readouts(probe(w).alphaValue(), probe(w).fcValue(), probe(w).qtcValue(), probe(w).f3Value(),
                        probe(w).eta0Value(), probe(w).splValue());
    }
    // The default x of 80 lands on the row's text, past the swatch; a small x such as 8 hits the
    // swatch strip, which toggles visibility instead of selecting.
    void clickRow(int row, int x = 80);
    // Clicks "− REMOVE" and confirms the question with Yes.
    void removeCurrent();

    // Holds the database file for the whole run; cleanup() removes the file but keeps the
    // directory.
    QTemporaryDir dir;
    // The drivers of the current test; tests read driver ids from it after page() has stored them.
    QList<DriverRecord> stored;
    // Owned here and handed to the page as a raw pointer, so it must outlive the page; cleanup()
    // resets the page first.
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<EnclosureWidget> built;
};

void TestEnclosurePage::initTestCase()
{
    // Points QStandardPaths at test locations so the page reads and writes no files of the user's
    // own setup.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    // Dark mode is set before the theme is installed, giving every test the same starting palette;
    // selectedSwatchKeepsItsColour changes it and sets it back.
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosurePage::cleanup()
{
    // The page is destroyed before the database it holds a pointer to.
    built.reset();
    database.reset();
    // Without this the next test's page() would open the same file and find this test's drivers
    // next to its own.
    QFile::remove(dir.filePath(QStringLiteral("drivers.db")));
}

EnclosureWidget &TestEnclosurePage::page(QList<DriverRecord> drivers)
{
    // Keeps the records so tests can refer to the drivers they stored, by position, through
    // stored.
    stored = drivers;
    database = openDatabase(dir, stored);
    built = showPage(database.get());
    return *built;
}

void TestEnclosurePage::removeCurrent()
{
    // The answerer watches for dialogs opened with the page as parent; Yes confirms the removal
    // question.
    ModalAnswerer answer(built.get());
    answer.press(QMessageBox::Yes);
    // RUN_WITH performs the click while the answerer is ready to handle the question it opens.
    RUN_WITH(answer, QTest::mouseClick(frameButton(QStringLiteral("\u2212 REMOVE")), Qt::LeftButton));
}

void TestEnclosurePage::clickRow(int row, int x)
{
    QListWidget *list = probe(built).modelList();
    // The item's visual rect is in viewport coordinates, which is why the click goes to the
    // viewport, not the list widget.
    const QRect rect = list->visualItemRect(list->item(row));
    // Clicking on the row's vertical centre keeps the click inside the row whatever its height.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + x, rect.center().y()));
}

// ---- Pipeline ------------------------------------------------------------------------------

void TestEnclosurePage::parameterTableMatchesTheBoxes()
{
    // The page is built with a driver, but no model is added: the parameter widgets exist without
    // one.
    EnclosureWidget &w = page();
    for (const ParamRow &row : paramTable()) {
        // Every row of the parameter table must have a widget on the page; the message names the
        // row when it does not.
        QObject *widget = probe(w).paramWidget(row.box);
        QVERIFY2(widget, qPrintable(QStringLiteral("row %1").arg(int(row.box))));
        auto *box = qobject_cast<QDoubleSpinBox *>(widget);
        // A row with decimals >= 0 is shown in a double spin box and any other row in some other
        // widget; the real flag must agree with the same choice.
        QCOMPARE(box != nullptr, row.decimals >= 0);
        QCOMPARE(box != nullptr, bool(row.real));
        if (box)
            QCOMPARE(box->decimals(), row.decimals);
    }
}

// Worked example with Vas 50 L in 25 L: alpha = 50 / 25 = 2, Fc = 30 × √3 = 51.96, Qtc = 0.4 × √3
// = 0.693.
void TestEnclosurePage::sealedExampleThroughTheBoxes()
{
    EnclosureWidget &w = page();
    // Binding a driver with no model present creates the first model, which becomes current.
    w.useDriver(stored.at(0).id);
    QCOMPARE(probe(w).models().size(), 1);
    // Typing into the box must reach the model at once, not only the shown value.
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("25"));
    QCOMPARE(probe(w).models().at(0).volumeL, 25.0);
    QCOMPARE(shownReadouts(), QStringList({"2.000", "51.96", "0.693", "53.06", "0.291", "86.66"}));
    // The list item shows the name and then, after two spaces, the sealed figures rounded to one
    // and three decimals: 51.96 becomes 52.0.
    QCOMPARE(probe(w).modelList()->item(0)->text(), QStringLiteral("Acme W12 / 25 L / sealed  [Fc=52.0, Qtc=0.693]"));

    // Two drivers double the effective Vas, so alpha goes from 2 to 4 and eta0 doubles from 0.291
    // % to 0.582 %, about +3 dB on SPL.
    typeInto(probe(w).numDriversSpin(), QStringLiteral("2"));
    QCOMPARE(probe(w).models().at(0).numDrivers, 2);
    QCOMPARE(probe(w).alphaValue()->text(), QStringLiteral("4.000"));
    QCOMPARE(probe(w).eta0Value()->text(), QStringLiteral("0.582"));
    QCOMPARE(probe(w).splValue()->text(), QStringLiteral("89.67"));
}

void TestEnclosurePage::addedMassFoldsIntoTheResults()
{
    // Values in the record's own units: mms 0.020 is 20 g, as the model's mms_g of 20 shows below.
    DriverRecord d = exampleDriver();
    d.fs = 40;
    d.mms = 0.020;
    d.Qes = 0.5;
    d.Qms = 4;
    d.Qts = 0.4444;
    EnclosureWidget &w = page({d});
    w.useDriver(stored.at(0).id);
    // The hint stays hidden while no mass is added.
    QVERIFY(probe(w).addedMassHint()->isHidden());
    typeInto(probe(w).addedMassSpin(), QStringLiteral("10"));
    QCOMPARE(probe(w).models().at(0).addedMass_g, 10.0);
    QVERIFY(!probe(w).addedMassHint()->isHidden());
    // The hint shows the shifted resonance 40 × √(20 / 30) = 32.66 Hz and the total moving mass 20
    // + 10 = 30 g.
    QCOMPARE(probe(w).addedMassHint()->text(),
             QStringLiteral("\u2192 f\u209B \u2248 32.66 Hz, m\u2098\u209B \u2248 30.00 g"));
    // Alpha stays 50 / 40 = 1.25 since Vas is untouched; Fc = 32.66 × √2.25 = 48.99 uses the
    // shifted fs.
    QCOMPARE(shownReadouts(), QStringList({"1.250", "48.99", "0.816", "43.29", "0.276", "86.43"}));
    // The model keeps the driver's own values; only the computation folds the mass in.
    QCOMPARE(probe(w).models().at(0).fs, 40.0);
    QCOMPARE(probe(w).models().at(0).mms_g, 20.0);
}

void TestEnclosurePage::newModelShowsDashes()
{
    EnclosureWidget &w = page();
    // Adding with no driver creates a manual model with all T/S values at zero.
    QTest::mouseClick(frameButton(QStringLiteral("+ ADD")), Qt::LeftButton);
    QCOMPARE(probe(w).models().size(), 1);
    QCOMPARE(probe(w).currentIndex(), 0);
    // With every T/S value zero no result can be computed, so all six readouts show the dash.
    QCOMPARE(shownReadouts(), QStringList({dash, dash, dash, dash, dash, dash}));
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Driver / 40 L / sealed"));
    QCOMPARE(probe(w).modelList()->item(0)->text(), QStringLiteral("Driver / 40 L / sealed  [Fc=\u2013, Qtc=\u2013]"));
    // The first model takes the first palette colour.
    QCOMPARE(probe(w).models().at(0).color, modelColor(0));
    // The boxes show their lowest values, the model keeps its zeros.
    QCOMPARE(probe(w).fsSpin()->value(), 1.0);
    QCOMPARE(probe(w).sdSpin()->value(), 0.1);
    QCOMPARE(probe(w).models().at(0).fs, 0.0);
    // A manual model's T/S boxes start locked, as a bound one's do; double-clicking and confirming
    // unlocks them.
    QVERIFY(probe(w).fsSpin()->isReadOnly());
    // Index 0 of the driver selector is the manual entry.
    QCOMPARE(probe(w).driverCombo()->currentIndex(), 0);
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
}

void TestEnclosurePage::loadShowsTheModelWithoutChangingIt()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    // The encoding type is chosen by index through the combo, as a user would.
    chooseItem(probe(w).encTypeCombo(), 1); // vented: the PORT tab takes input
    QCOMPARE(probe(w).models().at(0).encType, 1);
    // A diameter of 90 mm is stored in the port's width field.
    typeInto(probe(w).mainPort().diameter, QStringLiteral("90"));
    QCOMPARE(probe(w).models().at(0).mainPort.width_mm, 90.0);

    // A second model with rectangular ports on both sides, made as a file would give it.
    BoxModel rect = probe(w).models().at(0);
    rect.autoName = false;
    rect.name = QStringLiteral("Rect");
    rect.color = modelColor(1);
    // The stored type 4 appears below as combo index 3: the stored value and the combo row are not
    // the same number.
    rect.encType = 4;
    rect.mainPort.shape = 1;
    rect.mainPort.width_mm = 140;
    rect.mainPort.height_mm = 45;
    rect.frontPort.shape = 1;
    rect.frontPort.width_mm = 120;
    rect.wiringMode = 2;
    rect.numDrivers = 3;
    // The stored walls value 9 is expected below as the walls combo's index 3.
    rect.mainPort.walls = 9;
    rect.isDVC = true;
    // Appended straight into the model list, bypassing the page's own add path, so
    // refreshModelList must be called for the list widget to show it.
    probe(w).models().append(rect);
    probe(w).refreshModelList();
    // Copy taken before any load, to prove afterwards that loading changed no model.
    const QList<BoxModel> before = probe(w).models();

    clickRow(1);
    QCOMPARE(probe(w).currentIndex(), 1);
    // A rectangular port leaves the diameter box alone, so it still shows the first model's 90.
    QCOMPARE(probe(w).mainPort().diameter->value(), 90.0); // keeps its previous value
    QCOMPARE(probe(w).mainPort().width->value(), 140.0);
    QCOMPARE(probe(w).mainPort().height->value(), 45.0);
    QVERIFY(!probe(w).mainPort().rectGroup->isHidden());
    QVERIFY(probe(w).mainPort().roundGroup->isHidden());
    QCOMPARE(probe(w).secondPort().width->value(), 120.0);
    QCOMPARE(probe(w).secondPort().diameter->value(), 120.0); // the hidden diameter box takes the width
    // The shown radio and coil label follow the loaded model's wiringMode 2 with a dual voice
    // coil.
    QVERIFY(probe(w).separateRadio()->isChecked());
    QCOMPARE(probe(w).numDriversSpin()->value(), 3);
    QCOMPARE(probe(w).mainPort().walls->currentIndex(), 3);
    QCOMPARE(probe(w).mainPort().shape->currentIndex(), 1);
    QCOMPARE(probe(w).encTypeCombo()->currentIndex(), 3);
    QCOMPARE(probe(w).voiceCoilLabel()->text(), QStringLiteral("Voice coil: DVC \u2013 Series"));
    // The model kept the first model's driver id, so the selector shows that driver's row, 1.
    QCOMPARE(probe(w).driverCombo()->currentIndex(), 1);

    clickRow(0);
    QCOMPARE(probe(w).mainPort().diameter->value(), 90.0);
    // Going back to model 0 must reset the controls that model 1 had changed.
    QVERIFY(probe(w).seriesRadio()->isChecked());
    QCOMPARE(probe(w).voiceCoilLabel()->text(), QStringLiteral("Voice coil: SVC"));
    // Loading recomputes nothing and copies nothing back.
    QCOMPARE(probe(w).models().size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(probe(w).models().at(i).mainPort.walls, before.at(i).mainPort.walls);
        QCOMPARE(probe(w).models().at(i).fb, before.at(i).fb);
        QCOMPARE(probe(w).models().at(i).alpha, before.at(i).alpha);
        QCOMPARE(probe(w).models().at(i).name, before.at(i).name);
    }
    // The page's updating flag, set while widgets are filled from a model, must be cleared after
    // every load.
    QVERIFY(!probe(w).updating());
}

void TestEnclosurePage::removingTheOnlyModelClearsThePage()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    // Tab 2 is chosen first so the test can see the page move off it when it is disabled.
    probe(w).paramTabs()->setCurrentIndex(2);
    removeCurrent();
    QVERIFY(probe(w).models().isEmpty());
    QCOMPARE(probe(w).currentIndex(), -1);
    QCOMPARE(probe(w).modelList()->count(), 0);
    QCOMPARE(probe(w).fsSpin()->value(), 1.0);
    // After the last model goes, every box returns to the page's starting value: 40 L, 35 Hz for
    // both fb boxes, 60 Hz for the front port.
    QCOMPARE(probe(w).boxVolumeSpin()->value(), 40.0);
    QCOMPARE(probe(w).portFbSpin()->value(), 35.0);
    QCOMPARE(probe(w).ventFbSpin()->value(), 35.0);
    QCOMPARE(probe(w).frontPortFbSpin()->value(), 60.0);
    QCOMPARE(probe(w).mainPort().wallThickness->value(), 3.0);
    // The slider and its percent label must agree at zero.
    QCOMPARE(probe(w).mainPort().slider->value(), 0);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("0%"));
    QCOMPARE(shownReadouts(), QStringList({dash, dash, dash, dash, dash, dash}));
    // As a page that never had a model shows it.
    QCOMPARE(probe(w).voiceCoilLabel()->text(), QStringLiteral("Voice coil: SVC"));
    {
        // A page built on the same database without being shown is the reference for how an empty
        // page reads.
        EnclosureWidget fresh(database.get());
        QCOMPARE(probe(fresh).voiceCoilLabel()->text(), probe(w).voiceCoilLabel()->text());
    }
    QCOMPARE(probe(w).driverCombo()->currentIndex(), 0);
    // Tab 2 and plot tab 4 are disabled while no model exists, and the parameter tabs go back to
    // tab 0.
    QVERIFY(!probe(w).paramTabs()->isTabEnabled(2));
    QCOMPARE(probe(w).paramTabs()->currentIndex(), 0);
    QVERIFY(!probe(w).plotTabs()->isTabEnabled(4));
    QVERIFY(probe(w).fsSpin()->isReadOnly());
    QVERIFY(!probe(w).updating());
    // Removing with nothing left does nothing.
    QTest::mouseClick(frameButton(QStringLiteral("\u2212 REMOVE")), Qt::LeftButton);
    QVERIFY(probe(w).models().isEmpty());
}

// The PORT tab of a 6th-order bandpass is longer than the tab of a low window; scrolled down, it
// does not hand its scroll position to the next model shown.
void TestEnclosurePage::portTabStartsAtTheTopForTheNextModel()
{
    EnclosureWidget &w = page();
    // A height of 600 leaves the PORT tab taller than its window, so it gets a scroll range.
    w.resize(w.width(), 600);
    w.useDriver(stored.at(0).id);
    // Two models: the first vented, the second switched by keyboard to combo index 3, which must
    // be the 6th-order bandpass.
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    w.useDriver(stored.at(0).id);
    chooseWithKeys(probe(w).encTypeCombo(), 3);
    QCOMPARE(probe(w).models().at(1).encType, int(EncBandpass6));
    probe(w).paramTabs()->setCurrentIndex(2);
    auto *area = qobject_cast<QScrollArea *>(probe(w).paramTabs()->currentWidget());
    QVERIFY(area);
    QScrollBar *bar = area->verticalScrollBar();
    // The scroll range appears only after layout, so the check waits for it.
    QTRY_VERIFY(bar->maximum() > 0);
    // End moves the scroll bar to its maximum, as far down as the tab goes.
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());

    clickRow(0);
    QCOMPARE(probe(w).currentIndex(), 0);
    QCOMPARE(probe(w).paramTabs()->currentIndex(), 2);
    // After showing model 0 the PORT tab is still the current one, but scrolled back to the top.
    QCOMPARE(bar->value(), 0);
}

void TestEnclosurePage::badValuesShowDashesAndLeaveTheOthers()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    const BoxModel good = probe(w).models().at(0);
    // Each field is bad in a different way: NaN fs, negative Vas, infinite Qes, zero volume,
    // negative driver count and a NaN port width.
    BoxModel bad;
    // Markup and a %1 in the name check that the list shows it as plain text and substitutes
    // nothing into it.
    bad.name = QStringLiteral("<b>bad</b> %1");
    bad.autoName = false;
    bad.color = modelColor(1);
    bad.fs = std::nan("");
    bad.Vas_L = -5;
    bad.Qes = HUGE_VAL;
    bad.volumeL = 0;
    bad.numDrivers = -4;
    bad.mainPort.width_mm = std::nan("");
    probe(w).models().append(bad);
    // Appending bypassed the page, so the results of index 1 are computed by hand before the list
    // is filled.
    probe(w).computeResults(1);
    probe(w).refreshModelList();
    clickRow(1);
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(shownReadouts(), QStringList({dash, dash, dash, dash, dash, dash}));
    QCOMPARE(probe(w).modelList()->item(1)->text(), QStringLiteral("<b>bad</b> %1  [Fc=\u2013, Qtc=\u2013]"));
    // The driver-count box cannot show -4, so it shows its lowest value, 1.
    QCOMPARE(probe(w).numDriversSpin()->value(), 1);
    // Every plot draws both models without trouble.
    probe(w).updatePlots();
    for (int tab = 0; tab < probe(w).plotTabs()->count(); ++tab) {
        // Each plot tab is made current before grabbing so that it is laid out and painted.
        probe(w).plotTabs()->setCurrentIndex(tab);
        QVERIFY(!probe(w).plotTabs()->currentWidget()->grab().isNull());
    }
    // The bad model's computation must leave the good model's results and name untouched.
    QCOMPARE(probe(w).models().at(0).spl, good.spl);
    QCOMPARE(probe(w).models().at(0).name, good.name);
}

void TestEnclosurePage::halfFilledModelDrawsNoCurve()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    // The bound model's name is kept to recognise it among the plots' models.
    const QString bound = probe(w).models().at(0).name;
    QTest::mouseClick(frameButton(QStringLiteral("+ ADD")), Qt::LeftButton);
    {
        ModalAnswerer answer;
        // Ok answers the unlock warning that the double-click on the locked fs box opens.
        answer.press(QMessageBox::Ok);
        QTest::mouseDClick(probe(w).fsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
        QVERIFY(answer.done());
    }
    // fs, Vas, Qts and Qes typed; Qms, Re, mms, BL and Sd stay at their boxes' lowest values,
    // which show a value not given: the model keeps 0 for them.
    typeInto(probe(w).fsSpin(), QStringLiteral("30"));
    typeInto(probe(w).vasSpin(), QStringLiteral("50"));
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.4"));
    typeInto(probe(w).qesSpin(), QStringLiteral("0.45"));
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("25"));
    // The model keeps 0 for fields never typed, though their boxes show their lowest values, such
    // as 0.01 for Qms.
    QCOMPARE(probe(w).models().at(1).Qms, 0.0);
    QCOMPARE(probe(w).models().at(1).Sd_cm2, 0.0);
    QCOMPARE(probe(w).qmsSpin()->value(), 0.01);

    // The five plots of the page that draw frequency curves; each is checked for the models it was
    // handed.
    const auto plots = [&w] {
        return QList<PlotFrame *>{probe(w).plotSlot(PlotId::Response).plot, probe(w).plotSlot(PlotId::GroupDelay).plot,
                                  probe(w).plotSlot(PlotId::Voltage).plot, probe(w).plotSlot(PlotId::Excursion).plot,
                                  probe(w).plotSlot(PlotId::PortVelocity).plot};
    };
    // True while every plot draws only the bound model with none emphasised: the half-filled model
    // is left out.
    const auto onlyTheBoundModel = [&] {
        for (PlotFrame *plot : plots()) {
            if (PlotPeek::names(*plot) != QStringList{bound} || PlotPeek::highlight(*plot) != -1)
                return false;
        }
        return true;
    };
    // The closed forms need only what was typed (header: the sealed example).
    QCOMPARE(shownReadouts(), QStringList({"2.000", "51.96", "0.693", "53.06", "0.291", "86.66"}));
    QVERIFY(onlyTheBoundModel());

    // Vented: the f₋₃ comes from the circuit.
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    // Vented: the second readout shows the tuning, the default fb of 35 Hz; Qtc and f3 show dashes
    // because the circuit lacks Qms, Re, mms, BL and Sd.
    QCOMPARE(shownReadouts(), QStringList({"2.000", "35.00", dash, dash, "0.291", "86.66"}));
    QVERIFY(onlyTheBoundModel());
    QCOMPARE(probe(w).modelList()->item(1)->text(), QStringLiteral("Driver / 25 L / vented  [fb=35.0, F3=\u2013]"));

    // Once the circuit's values are typed the model is drawn, emphasised.
    typeInto(probe(w).qmsSpin(), QStringLiteral("3.6"));
    typeInto(probe(w).reSpin(), QStringLiteral("5.6"));
    typeInto(probe(w).mmsSpin(), QStringLiteral("25"));
    typeInto(probe(w).blSpin(), QStringLiteral("9.5"));
    // Four of the five circuit values are still not enough; the model joins the plots only once Sd
    // is typed too.
    QVERIFY(onlyTheBoundModel());
    typeInto(probe(w).sdSpin(), QStringLiteral("220"));
    // Now both models are drawn in list order and the current one, index 1, is emphasised.
    for (PlotFrame *plot : plots()) {
        QCOMPARE(PlotPeek::names(*plot), QStringList({bound, probe(w).models().at(1).name}));
        QCOMPARE(PlotPeek::highlight(*plot), 1);
    }
    QVERIFY(probe(w).f3Value()->text() != dash);
}

// ---- Model list ----------------------------------------------------------------------------

void TestEnclosurePage::coloursFillGaps()
{
    EnclosureWidget &w = page();
    // Adding one model more than the palette has entries makes the colours wrap around.
    const int n = modelColorCount();
    for (int i = 0; i <= n; ++i)
        QTest::mouseClick(frameButton(QStringLiteral("+ ADD")), Qt::LeftButton);
    QCOMPARE(probe(w).models().size(), n + 1);
    QCOMPARE(probe(w).models().at(n).color, modelColor(n));
    // The entry past the last wraps around: the (n+1)th model shares the first model's colour.
    QCOMPARE(probe(w).models().at(n).color, modelColor(0));
    clickRow(1);
    QCOMPARE(probe(w).currentIndex(), 1);
    // Removing model 1 frees colour 1; the next added model takes that free colour instead of the
    // next in turn.
    removeCurrent();
    QTest::mouseClick(frameButton(QStringLiteral("+ ADD")), Qt::LeftButton);
    QCOMPARE(probe(w).models().last().color, modelColor(1));
    // A new model is appended at the end and becomes current.
    QCOMPARE(probe(w).currentIndex(), int(probe(w).models().size()) - 1);
}

void TestEnclosurePage::removeMakesTheNeighbourCurrent()
{
    EnclosureWidget &w = page();
    for (int i = 0; i < 3; ++i)
        w.useDriver(stored.at(0).id);
    // The typed volume marks the third model, so the check after removal can tell which model is
    // shown.
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("33"));
    QCOMPARE(probe(w).currentIndex(), 2);
    removeCurrent();
    QCOMPARE(probe(w).models().size(), 2);
    // Removing the last row makes its neighbour above current; the boxes then show that model's 40
    // L.
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(probe(w).modelList()->currentRow(), 1);
    QCOMPARE(probe(w).boxVolumeSpin()->value(), 40.0);
    clickRow(0);
    // Removing row 0 leaves the former row 1 at index 0, and it becomes current.
    removeCurrent();
    QCOMPARE(probe(w).currentIndex(), 0);
    QCOMPARE(probe(w).models().size(), 1);
}

void TestEnclosurePage::removeAsksFirst_data()
{
    // Key 0 stands for clicking Yes; any other value is sent as a key press to the question box.
    QTest::addColumn<int>("key"); // the key pressed in the question, 0 for a click on Yes
    QTest::addColumn<bool>("removed");
    QTest::newRow("Yes removes") << 0 << true;
    // Return triggers the default button, which is No, so the model stays.
    QTest::newRow("Enter keeps: No is the default") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape keeps") << int(Qt::Key_Escape) << false;
}

// Nothing undoes a removal, so the page asks as deleting a driver does; only Yes removes.
void TestEnclosurePage::removeAsksFirst()
{
    QFETCH(int, key);
    QFETCH(bool, removed);
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    w.useDriver(stored.at(0).id);
    // Row 0 is made current and marked with 33 L so the check can tell which model a removal took.
    clickRow(0);
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("33"));
    const QString name = probe(w).models().at(0).name;
    ModalAnswerer answer(&w);
    if (key == 0)
        answer.press(QMessageBox::Yes);
    else
        answer.then([key](QWidget *box) { QTest::keyClick(box, Qt::Key(key)); });
    RUN_WITH(answer, QTest::mouseClick(frameButton(QStringLiteral("\u2212 REMOVE")), Qt::LeftButton));
    // Exactly one question must appear for one click.
    QCOMPARE(answer.seen.size(), 1);
    const ModalAnswerer::Seen &box = answer.seen.first();
    QCOMPARE(box.title, QStringLiteral("Remove model"));
    QCOMPARE(box.text, QStringLiteral("Remove the model '%1'?").arg(name));
    QCOMPARE(box.icon, QMessageBox::Question);
    // Plain text format keeps markup in a model's name from being rendered.
    QCOMPARE(box.textFormat, Qt::PlainText);
    QCOMPARE(box.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    QCOMPARE(box.defaultButton, QStringLiteral("No"));
    QCOMPARE(probe(w).models().size(), removed ? 1 : 2);
    QCOMPARE(probe(w).modelList()->count(), removed ? 1 : 2);
    QCOMPARE(probe(w).currentIndex(), 0);
    // The model left at index 0 is the removed one's neighbour only when the removal went through.
    QCOMPARE(probe(w).models().at(0).name == name, !removed);
    // After removal the boxes show the remaining model's 40 L; otherwise model 0's 33 L stays.
    QCOMPARE(probe(w).boxVolumeSpin()->value(), removed ? 40.0 : 33.0);
}

void TestEnclosurePage::duplicate_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("copyName");
    // An empty user name means no renaming: the copy gets the same automatic name as the original,
    // without a suffix.
    QTest::newRow("automatic name") << ""
                                    << "Acme W12 / 40 L / sealed";
    QTest::newRow("user's name") << "Test"
                                 << "Test (copy)";
}

void TestEnclosurePage::duplicate()
{
    QFETCH(QString, userName);
    QFETCH(QString, copyName);
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    w.useDriver(stored.at(0).id);
    // The first of two models is duplicated so the test can see where the copy is inserted.
    clickRow(0);
    if (!userName.isEmpty()) {
        ModalAnswerer answer;
        answer.then(typeName(userName));
        QTest::mouseClick(frameButton(QStringLiteral("RENAME")), Qt::LeftButton);
        QVERIFY(answer.done());
    }
    QTest::mouseClick(frameButton(QStringLiteral("DUPLICATE")), Qt::LeftButton);
    QCOMPARE(probe(w).models().size(), 3);
    // The copy is inserted right after its original, at index 1, and becomes current.
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(probe(w).models().at(1).name, copyName);
    // Colours 0 and 1 are taken by the two models, so the copy gets colour 2.
    QCOMPARE(probe(w).models().at(1).color, modelColor(2));
    QCOMPARE(probe(w).models().at(1).driverId, stored.at(0).id);
    // The copy keeps the driver and so the readouts: alpha 50 / 40 = 1.250.
    QCOMPARE(probe(w).alphaValue()->text(), QStringLiteral("1.250"));
    QVERIFY(probe(w).modelList()->item(1)->text().startsWith(copyName + QStringLiteral("  [")));
}

void TestEnclosurePage::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("autoName");
    // Leading and trailing blanks are trimmed, and a typed name turns off the automatic naming.
    QTest::newRow("trimmed") << "  Foo  " << true << "Foo" << false;
    // A name of blanks only trims to empty and leaves the automatic name in place.
    QTest::newRow("blanks only") << "   " << true << "Acme W12 / 40 L / sealed" << true;
    QTest::newRow("cancelled") << "Bar" << false << "Acme W12 / 40 L / sealed" << true;
    QTest::newRow("markup and percent") << "<i>%1</i>" << true << "<i>%1</i>" << false;
}

void TestEnclosurePage::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QFETCH(bool, autoName);
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    ModalAnswerer answer;
    if (accept) {
        answer.then(typeName(typed));
    } else {
        // The cancelled case also checks the dialog: its title, label and the current name
        // prefilled.
        answer.then([](QWidget *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Rename Model"));
            QCOMPARE(qobject_cast<QInputDialog *>(d)->labelText(), QStringLiteral("Name:"));
            QCOMPARE(qobject_cast<QInputDialog *>(d)->textValue(), QStringLiteral("Acme W12 / 40 L / sealed"));
            qobject_cast<QDialog *>(d)->reject();
        });
    }
    QTest::mouseClick(frameButton(QStringLiteral("RENAME")), Qt::LeftButton);
    QVERIFY(answer.done());
    QCOMPARE(probe(w).models().at(0).name, name);
    QCOMPARE(probe(w).models().at(0).autoName, autoName);
    // The list item begins with the name followed by two spaces and the figures.
    QVERIFY(probe(w).modelList()->item(0)->text().startsWith(name + QStringLiteral("  [")));
    // A user's name survives later edits.
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("30"));
    QCOMPARE(probe(w).models().at(0).name, autoName ? QStringLiteral("Acme W12 / 30 L / sealed") : name);
}

void TestEnclosurePage::renameFieldFitsTheName_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("64 characters: shown whole") << 64;
    QTest::newRow("1000 characters: as wide as the screen allows") << 1000;
}

// The Rename dialog's field shows a long name whole, up to the room the screen has.
void TestEnclosurePage::renameFieldFitsTheName()
{
    QFETCH(int, length);
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    QString name;
    // Repeats a 16-character phrase and cuts it to length; 64 characters are four phrases ending
    // in a blank, which the rename trims to 63.
    while (name.size() < length)
        name += QStringLiteral("Living room sub ");
    name = name.left(length);
    {
        ModalAnswerer answer;
        answer.then(typeName(name));
        QTest::mouseClick(frameButton(QStringLiteral("RENAME")), Qt::LeftButton);
        QVERIFY(answer.done());
    }
    QCOMPARE(probe(w).models().at(0).name, name.trimmed());
    int width = 0;
    int room = 0;
    int needed = 0;
    ModalAnswerer answer;
    // Reads the field's width, the width its text needs, and the screen's usable width while the
    // dialog is open, then cancels it.
    answer.then([&](QWidget *d) {
        auto *edit = d->findChild<QLineEdit *>();
        width = edit->width();
        needed = edit->fontMetrics().horizontalAdvance(edit->text());
        room = d->screen()->availableGeometry().width();
        qobject_cast<QDialog *>(d)->reject();
    });
    QTest::mouseClick(frameButton(QStringLiteral("RENAME")), Qt::LeftButton);
    QVERIFY(answer.done());
    // The field is never wider than the screen's usable width.
    QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 > %2").arg(width).arg(room)));
    // A name needing less than half the screen fits whole; a longer one gets at least half the
    // screen.
    if (needed < room / 2)
        QVERIFY2(width > needed, qPrintable(QStringLiteral("%1 <= %2").arg(width).arg(needed)));
    else
        QVERIFY2(width >= room / 2, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(room / 2)));
}

void TestEnclosurePage::swatchStripTogglesVisibility()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    w.useDriver(stored.at(0).id);
    // The second model added is current.
    QCOMPARE(probe(w).currentIndex(), 1);
    // A click at x = 8 lands on the swatch: it hides model 0 without making it current.
    clickRow(0, 8);
    QVERIFY(!probe(w).models().at(0).visible);
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(probe(w).modelList()->currentRow(), 1);
    QListWidgetItem *hidden = probe(w).modelList()->item(0);
    QCOMPARE(hidden->toolTip(), QStringLiteral("Hidden \u2014 click the swatch to show on plots"));
    QVERIFY(hidden->font().italic());
    QCOMPARE(hidden->foreground().color(), Theme::instance()->textDisabled());
    // The centre pixel, (7, 7), of the 14 by 14 swatch shows the hidden variant of the model's
    // colour.
    const QImage swatch = hidden->icon().pixmap(14, 14).toImage();
    QCOMPARE(swatch.pixelColor(7, 7).rgba(), hiddenSwatchColor(probe(w).models().at(0).color).rgba());
    QCOMPARE(probe(w).modelList()->item(1)->toolTip(),
             QStringLiteral("Visible \u2014 click the swatch to hide from plots"));
    QCOMPARE(probe(w).modelList()->item(1)->foreground().color(), Theme::instance()->textPrimary());

    clickRow(0, 8);
    QVERIFY(probe(w).models().at(0).visible);
    QCOMPARE(probe(w).currentIndex(), 1);
    // A click at x = 60 lands on the text and selects the row; visibility does not change.
    clickRow(0, 60);
    QCOMPARE(probe(w).currentIndex(), 0);
    QVERIFY(probe(w).models().at(0).visible);
}

void TestEnclosurePage::selectedSwatchKeepsItsColour_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shownIn");
    // The colours are made in the mode of the first column and the list is shown in the mode of
    // the second.
    QTest::newRow("dark") << int(Theme::Dark) << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light) << int(Theme::Light);
    QTest::newRow("made in dark, shown in light") << int(Theme::Dark) << int(Theme::Light);
}

// The selected row's swatch is painted in its model's colour, not tinted by the selection; a
// model made in the other mode shows, as its curves do, this mode's palette entry at its place.
void TestEnclosurePage::selectedSwatchKeepsItsColour()
{
    QFETCH(int, mode);
    QFETCH(int, shownIn);
    Theme::instance()->setMode(Theme::Mode(mode));
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    w.useDriver(stored.at(0).id);
    w.useDriver(stored.at(0).id);
    // Switching mode after the models exist tests that existing rows follow the new palette.
    Theme::instance()->setMode(Theme::Mode(shownIn));
    clickRow(2, 60);
    QCOMPARE(probe(w).modelList()->currentRow(), 2);
    QVERIFY(probe(w).modelList()->item(2)->isSelected());
    QListWidget *list = probe(w).modelList();
    // The viewport is grabbed once, with the selection painted, and every check reads this image.
    const QImage shot = list->viewport()->grab().toImage();
    // Looks for the exact colour anywhere in the first 30 logical pixels of the row, scaling each
    // point by the image's device pixel ratio to find its physical pixel.
    const auto swatchHas = [&](int row, const QColor &colour) {
        const QRect rect = list->visualItemRect(list->item(row));
        const qreal ratio = shot.devicePixelRatio();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.left() + 30; ++x)
                if (shot.pixelColor(QPoint(qRound(x * ratio), qRound(y * ratio))).rgb() == colour.rgb())
                    return true;
        return false;
    };
    const QList<BoxModel> models = probe(w).models();
    // The palettes' first entries, dark and light.
    const QStringList entries = shownIn == Theme::Dark ? QStringList{"#F59E0B", "#5EEAD4", "#F472B6"}
                                                       : QStringList{"#B45309", "#0F766E", "#BE185D"};
    // Dark mode is restored before the checks; the grab was already taken in the mode under test.
    Theme::instance()->setMode(Theme::Dark);
    for (int row : {2, 1}) {
        // Each model's colour is mapped back to its palette index; rows 1 and 2 must hold entries
        // 1 and 2.
        const int entry = Theme::plotPaletteIndex(models.at(row).color);
        QCOMPARE(entry, row);
        QVERIFY2(swatchHas(row, QColor(entries.at(entry))), qPrintable(models.at(row).color.name()));
    }
    // What the model keeps is the colour it was made with.
    QCOMPARE(models.at(2).color, mode == Theme::Dark ? QColor("#F472B6") : QColor("#BE185D"));
}

void TestEnclosurePage::anEditFillsOnlyItsRow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("volume typed") << QStringLiteral("volume");
    QTest::newRow("driver count typed") << QStringLiteral("drivers");
    QTest::newRow("type chosen") << QStringLiteral("type");
    QTest::newRow("driver chosen") << QStringLiteral("driver");
}

// An edit of the current model fills its own row of the list again and keeps the others' items;
// every row then reads as the whole list filled afresh does.
void TestEnclosurePage::anEditFillsOnlyItsRow()
{
    QFETCH(QString, edit);
    // A second driver with another fs lets the driver-chosen case change the current row's
    // figures.
    DriverRecord other = exampleDriver(QStringLiteral("Acme"), QStringLiteral("W15"));
    other.fs = 25;
    EnclosureWidget &w = page({exampleDriver(), other});
    for (int i = 0; i < 3; ++i)
        w.useDriver(stored.at(0).id);
    // Row 2 is hidden and row 0 has a long user name, so the check covers rows of every kind.
    probe(w).models()[2].visible = false;
    probe(w).models()[0].name = QStringLiteral("%1 cut short in the list").arg(QString(60, QLatin1Char('n')));
    probe(w).models()[0].autoName = false;
    probe(w).refreshModelList();
    clickRow(1);
    QCOMPARE(probe(w).currentIndex(), 1);
    QListWidget *list = probe(w).modelList();
    // Pointers to the items kept before the edit; the same pointers afterwards prove the rows were
    // updated in place.
    const QList<QListWidgetItem *> before = {list->item(0), list->item(1), list->item(2)};
    const QString shownBefore = list->item(1)->text();

    if (edit == QLatin1String("volume")) {
        typeInto(probe(w).boxVolumeSpin(), QStringLiteral("33"));
    } else if (edit == QLatin1String("drivers")) {
        typeInto(probe(w).numDriversSpin(), QStringLiteral("2"));
    } else if (edit == QLatin1String("type")) {
        QComboBox *type = probe(w).encTypeCombo();
        // Moving to the next type index, wrapping to 0 after the last, always picks a type other
        // than the current one.
        type->setCurrentIndex((type->currentIndex() + 1) % type->count());
    } else {
        QComboBox *driver = probe(w).driverCombo();
        // The second driver's row is found by its model text; row 0 is the manual entry, so a
        // match must be past it.
        const int row = driver->findText(QStringLiteral("W15"), Qt::MatchContains);
        QVERIFY(row > 0);
        driver->setCurrentIndex(row);
    }
    QCOMPARE(list->count(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list->item(row), before.at(row));
    // The edited row's text changes, which proves the edit reached the list at all.
    QVERIFY(list->item(1)->text() != shownBefore);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(list->item(1)->isSelected());

    // One string per row with text, tooltip, text colour, italic flag, stored data, the swatch's
    // centre pixel and the selected icon's edge pixel.
    const auto rows = [list] {
        QStringList out;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem *item = list->item(row);
            const QImage swatch = item->icon().pixmap(14, 14).toImage();
            const QImage selected = item->icon().pixmap(14, 14, QIcon::Selected).toImage();
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(item->text(), item->toolTip(), item->foreground().color().name(),
                            QString::number(item->font().italic()), item->data(Qt::UserRole).toString(),
                            swatch.pixelColor(7, 7).name(), selected.pixelColor(0, 7).name());
        }
        return out;
    };
    const QStringList filled = rows();
    // The edited row's text must be exactly what the item text helper makes from the model.
    QCOMPARE(filled.at(1).section(QLatin1Char('|'), 0, 0), modelItemText(probe(w).models().at(1)));
    // A full rebuild of the list must give the same rows as the single-row update.
    probe(w).refreshModelList();
    QCOMPARE(rows(), filled);
}

void TestEnclosurePage::dragReordersTheModels()
{
    EnclosureWidget &w = page();
    for (int i = 0; i < 3; ++i)
        w.useDriver(stored.at(0).id);
    for (int i = 0; i < 3; ++i)
        probe(w).models()[i].name = QStringLiteral("m%1").arg(i);
    probe(w).models()[2].autoName = false;
    probe(w).refreshModelList();
    QCOMPARE(probe(w).currentIndex(), 2);

    // The drag's press makes the third row current; the list's own drop then moves the row to
    // the top (a row move of its model) and the drop event reaches the page's filter. (A real
    // drag is walked under a virtual X screen: the offscreen platform runs no drag loop.)
    QListWidget *list = probe(w).modelList();
    clickRow(2);
    QCOMPARE(probe(w).currentIndex(), 2);
    // Moves the list's own row 2 to the top, as the list's drop does; the page's models are still
    // in the old order after it.
    QVERIFY(list->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    QCOMPARE(probe(w).currentIndex(), 2);
    QMimeData mime;
    // A synthetic drop event sent straight to the page's filter, with empty mime data.
    QDropEvent drop(QPointF(10, 2), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The filter returns false so the list handles the drop too; the page does not swallow it.
    QVERIFY(!probe(w).eventFilter(list->viewport(), &drop));
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("m0")); // queued until the list is done
    // The page reorders its models only after the event, so the check waits for it.
    QTRY_COMPARE(probe(w).models().at(0).name, QStringLiteral("m2"));
    QCOMPARE(probe(w).models().at(1).name, QStringLiteral("m0"));
    QCOMPARE(probe(w).models().at(2).name, QStringLiteral("m1"));
    QCOMPARE(probe(w).currentIndex(), 0);
    QCOMPARE(list->currentRow(), 0);
    // Each item's stored index is renumbered to match its new row.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list->item(row)->data(Qt::UserRole).toInt(), row);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("m2  [")));
}

// ---- Driver binding ------------------------------------------------------------------------

void TestEnclosurePage::useDriverBindsConvertedValues()
{
    EnclosureWidget &w = page({exampleDriver(), exampleDriver(QStringLiteral("Brand"), QStringLiteral("B8"))});
    // Three rows: the manual entry and the two drivers.
    QCOMPARE(probe(w).driverCombo()->count(), 3);
    w.useDriver(stored.at(1).id);
    const BoxModel &m = probe(w).models().at(0);
    QCOMPARE(m.driverId, stored.at(1).id);
    // The record's values are converted into the model's units, so these compare within a relative
    // 1e-12 instead of exactly.
    QCOMPARE_REL(m.Vas_L, 50.0, 1e-12);
    QCOMPARE_REL(m.mms_g, 25.0, 1e-12);
    QCOMPARE_REL(m.Sd_cm2, 220.0, 1e-12);
    QCOMPARE(m.xmax_mm, 6.5);
    QCOMPARE(m.name, QStringLiteral("Brand B8 / 40 L / sealed"));
    // The selector row shows make and model, then fs and Qts rounded to one and three decimals.
    QCOMPARE(probe(w).driverCombo()->currentText(), QStringLiteral("Brand B8  (f\u209B=30.0, Qts=0.400)"));
    QVERIFY(probe(w).viewParamsButton()->isEnabled());
    QCOMPARE(probe(w).vasSpin()->value(), 50.0);
    QCOMPARE(probe(w).sdSpin()->value(), 220.0);
    QVERIFY(probe(w).fsSpin()->isReadOnly());
    // A freshly bound model has its T/S values locked.
    QVERIFY(probe(w).paramsLocked());
    // A driver without Qts is neither offered nor used.
    w.useDriver(9999);
    QCOMPARE(probe(w).models().size(), 1);
}

void TestEnclosurePage::choosingADriverOnAnEmptyListCreatesAModel()
{
    EnclosureWidget &w = page();
    // Choosing a driver row with no model present creates and selects a model bound to it.
    chooseItem(probe(w).driverCombo(), 1);
    QCOMPARE(probe(w).models().size(), 1);
    QCOMPARE(probe(w).currentIndex(), 0);
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    QCOMPARE(probe(w).models().at(0).color, modelColor(0));
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 40 L / sealed"));
    QCOMPARE(probe(w).fsSpin()->value(), 30.0);
    QCOMPARE(probe(w).driverCombo()->currentIndex(), 1);
    // The new model shows the driver's alpha at the default 40 L: 50 / 40 = 1.250.
    QCOMPARE(probe(w).alphaValue()->text(), QStringLiteral("1.250"));
    QCOMPARE(probe(w).modelList()->count(), 1);
    QVERIFY(!probe(w).updating());
}

void TestEnclosurePage::manualEntryKeepsTheValues()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    // Choosing row 0 unbinds the model but keeps all the values it holds.
    chooseItem(probe(w).driverCombo(), 0);
    QCOMPARE(probe(w).models().at(0).driverId, -1);
    QCOMPARE(probe(w).models().at(0).fs, 30.0);
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    // The name stays until the next change renames it.
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 40 L / sealed"));
    // The next change names it as a manual model.
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("41"));
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Driver / 41 L / sealed"));
}

void TestEnclosurePage::overrideThenReset()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    QLineEdit *qtsEdit = probe(w).qtsSpin()->findChild<QLineEdit *>();

    {
        ModalAnswerer answer;
        // Cancel on the warning keeps the values locked.
        answer.press(QMessageBox::Cancel);
        QTest::mouseDClick(qtsEdit, Qt::LeftButton);
        QVERIFY(answer.done());
        QCOMPARE(answer.seen.size(), 1);
        const ModalAnswerer::Seen &box = answer.seen.at(0);
        QCOMPARE(box.title, QStringLiteral("Edit T/S Parameters"));
        QCOMPARE(box.text, QStringLiteral("You are about to manually override the Thiele/Small parameters.\n"
                                          "This will not update the driver database record.\n\nAllow editing?"));
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.defaultButton, QStringLiteral("Cancel"));
    }
    QVERIFY(probe(w).qtsSpin()->isReadOnly());
    // A locked box takes no typed value: the model's Qts stays 0.4.
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.5"));
    QCOMPARE(probe(w).models().at(0).Qts, 0.4);

    {
        ModalAnswerer answer;
        answer.press(QMessageBox::Ok);
        QTest::mouseDClick(qtsEdit, Qt::LeftButton);
        QVERIFY(answer.done());
    }
    // One confirmation unlocks all T/S values, fs included.
    QVERIFY(!probe(w).paramsLocked());
    QVERIFY(!probe(w).fsSpin()->isReadOnly());
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.5"));
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);
    // Overriding a value keeps the model bound to its driver.
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    // Qts 0.5 in 40 L gives Qtc 0.5 × √(1 + 1.25) = 0.750.
    QCOMPARE(probe(w).qtcValue()->text(), QStringLiteral("0.750"));

    // Reset takes the driver's stored values back and locks the boxes again; Qtc returns to 0.4 ×
    // 1.5 = 0.600.
    QTest::mouseClick(buttonWithText(&w, QStringLiteral("Reset")), Qt::LeftButton);
    QCOMPARE(probe(w).models().at(0).Qts, 0.4);
    QCOMPARE(probe(w).qtsSpin()->value(), 0.4);
    QVERIFY(probe(w).paramsLocked());
    QVERIFY(probe(w).qtsSpin()->isReadOnly());
    QCOMPARE(probe(w).qtcValue()->text(), QStringLiteral("0.600"));
}

// A model stays bound while the driver at its id is the one it was made with, T/S values
// overridden on the page or not, and keeps the values it holds; the DRIVER tab and the model
// list say where the stored driver holds others, and Reset takes them. Once the driver at its
// id is another (other names and other values), the model is a manual entry with the values it
// holds, and the status line names it.
void TestEnclosurePage::bindingFollowsTheDatabase()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    QLabel *note = probe(w).driverNoteLabel();
    // No note while the model's values match its driver.
    QVERIFY(note->isHidden());
    {
        ModalAnswerer answer(&w);
        answer.press(QMessageBox::Ok);
        RUN_WITH(answer, QTest::mouseDClick(probe(w).qtsSpin()->findChild<QLineEdit *>(), Qt::LeftButton));
    }
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.5"));
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);
    // Kept to prove the selector still shows the same driver after refreshes.
    const QString boundText = probe(w).driverCombo()->currentText();
    // The override differs from the stored driver at once.
    QVERIFY(!note->isHidden());
    QCOMPARE(note->text(), driverDifferencesText({QStringLiteral("Qts")}));

    DriverRecord other = exampleDriver(QStringLiteral("Other"), QStringLiteral("X1"));
    // Saving an unrelated driver must not disturb the binding or show a status message.
    QVERIFY(database->save(other));
    w.refreshDriverList();
    QCOMPARE(probe(w).driverCombo()->count(), 3);
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    QCOMPARE(probe(w).driverCombo()->currentText(), boundText);
    QCOMPARE(probe(w).fileStatusLabel()->text(), QString());

    // The shared drivers let go (as for an import) and read again: the selector lets go of them
    // too, and the model, its values overridden, stays bound to its unchanged driver.
    {
        // Holds a copy of the cache's list; after release it is the only owner, as isDetached
        // checks.
        QList<DriverRecord> shared = database->cache()->drivers();
        database->cache()->release();
        QVERIFY(shared.isDetached());
    }
    // The selector drops the drivers as soon as the cache lets go of them, leaving only the manual
    // entry.
    QCOMPARE(probe(w).driverCombo()->count(), 1);
    w.refreshDriverList();
    QCOMPARE(probe(w).driverCombo()->count(), 3);
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);
    QCOMPARE(probe(w).driverCombo()->currentText(), boundText);
    QCOMPARE(probe(w).fileStatusLabel()->text(), QString());

    // The driver measured again: the model keeps what it holds, still bound, and says so.
    DriverRecord remeasured = database->getDriver(stored.at(0).id);
    // The stored driver now differs from the model in fs as well as in the overridden Qts.
    remeasured.fs = 26;
    QVERIFY(database->save(remeasured));
    w.refreshDriverList();
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    QCOMPARE(probe(w).models().at(0).fs, 30.0);
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);
    QCOMPARE(probe(w).fsSpin()->value(), 30.0);
    QCOMPARE(probe(w).fileStatusLabel()->text(), QString());
    // The note lists every differing value: fs, then Qts.
    QCOMPARE(note->text(), driverDifferencesText({QStringLiteral("f\u209B"), QStringLiteral("Qts")}));
    QListWidgetItem *item = probe(w).modelList()->item(0);
    // The list row ends with the differences mark after two spaces, and its tooltip ends with the
    // note's text.
    QVERIFY(item->text().endsWith(QStringLiteral("  ") + driverDifferencesMark()));
    QVERIFY(item->toolTip().endsWith(note->text()));
    QTest::mouseClick(buttonWithText(&w, QStringLiteral("Reset")), Qt::LeftButton);
    // Reset takes every value from the stored driver: the remeasured fs 26 and the stored Qts 0.4.
    QCOMPARE(probe(w).models().at(0).fs, 26.0);
    QCOMPARE(probe(w).models().at(0).Qts, 0.4);
    QVERIFY(note->isHidden());
    // With no differences left the row reads exactly as the item text helper makes it, without the
    // mark.
    QCOMPARE(probe(w).modelList()->item(0)->text(), modelItemText(probe(w).models().at(0)));

    // Another driver at the id: a manual entry, named on the status line.
    DriverRecord replaced = database->getDriver(stored.at(0).id);
    // A new make, model and fs at the same id: the record is no longer the driver the model was
    // made with.
    replaced.make = QStringLiteral("Bulk");
    replaced.model = QStringLiteral("M2");
    replaced.fs = 27;
    QVERIFY(database->save(replaced));
    w.refreshDriverList();
    const BoxModel &m = probe(w).models().at(0);
    QCOMPARE(m.driverId, -1);
    // The unbound model keeps the values it held, not the replaced record's fs 27.
    QCOMPARE(m.fs, 26.0);
    QCOMPARE(m.xmax_mm, 6.5);
    QCOMPARE(probe(w).driverCombo()->currentText(), QStringLiteral("(manual entry)"));
    QCOMPARE(probe(w).fsSpin()->value(), 26.0);
    QVERIFY(note->isHidden());
    QCOMPARE(probe(w).fileStatusLabel()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
             QStringLiteral("'Acme W12 / 40 L / sealed' is now a manual entry: its driver is not in the database "
                            "as it was."));
    // A manual entry has no driver to reset to.
    QVERIFY(!buttonWithText(&w, QStringLiteral("Reset"))->isEnabled());
}

// A key typed into a locked T/S box changes nothing; the box says, where the key went, that a
// double click unlocks it.
void TestEnclosurePage::lockedBoxSaysHowToUnlock()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    QDoubleSpinBox *fs = probe(w).fsSpin();
    QVERIFY(fs->isReadOnly());
    const QString tip = QStringLiteral("Locked: double-click to unlock the T/S values for editing.");
    // The tooltip is set on the locked box itself, not only shown on demand.
    QCOMPARE(fs->toolTip(), tip);
    // Hidden first so the later check sees a tooltip brought up by the key press.
    QToolTip::hideText();
    fs->setFocus();
    QTest::keyClick(fs, Qt::Key_5);
    // The tooltip appears after the event is handled, so the check waits for it.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // The key press changed nothing: fs stays 30.
    QCOMPARE(probe(w).models().at(0).fs, 30.0);
    // Leaving the box with Tab says nothing.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QTest::keyClick(fs, Qt::Key_Tab);
    QVERIFY(!QToolTip::isVisible());

    ModalAnswerer answer(&w);
    answer.press(QMessageBox::Ok);
    RUN_WITH(answer, QTest::mouseDClick(fs->findChild<QLineEdit *>(), Qt::LeftButton));
    // The tooltip is cleared once unlocked.
    QCOMPARE(fs->toolTip(), QString());
    typeInto(fs, QStringLiteral("31"));
    QCOMPARE(probe(w).models().at(0).fs, 31.0);
}

void TestEnclosurePage::refreshKeepsTheBindingAndForgetsDeletedDrivers()
{
    QList<DriverRecord> drivers{exampleDriver()};
    DriverRecord noQts = exampleDriver(QStringLiteral("No"), QStringLiteral("Qts"));
    // A Qts of zero keeps this driver out of the selector.
    noQts.Qts = 0;
    drivers << noQts;
    // 300 more drivers make a long selector list, so the kept position is far from trivial.
    for (int i = 0; i < 300; ++i)
        drivers << exampleDriver(QStringLiteral("Bulk"), QStringLiteral("N%1").arg(i));
    EnclosureWidget &w = page(drivers);
    // 302 rows: the manual entry, the example and the 300 bulk drivers; the driver without Qts is
    // left out.
    QCOMPARE(probe(w).driverCombo()->count(), 302);
    // The id list runs parallel to the selector rows, one id per row.
    QCOMPARE(probe(w).driverIds().size(), 302);
    QVERIFY(!probe(w).driverIds().contains(stored.at(1).id));

    w.useDriver(stored.at(0).id);
    const int position = probe(w).driverCombo()->currentIndex();
    QVERIFY(position > 0);
    w.refreshDriverList();
    // A refresh finds the bound driver's row again.
    QCOMPARE(probe(w).driverCombo()->currentIndex(), position);

    QVERIFY(database->remove(stored.at(0).id));
    w.refreshDriverList();
    QCOMPARE(probe(w).driverCombo()->currentIndex(), 0);
    // The removed driver's row is gone; the selector falls back to the manual entry.
    QCOMPARE(probe(w).driverCombo()->count(), 301);
    // The id is no driver's now, and may be another's later: the model is a manual entry.
    QCOMPARE(probe(w).models().at(0).driverId, -1);
    // The status line carries a tooltip once the model has lost its driver.
    QCOMPARE(probe(w).fileStatusLabel()->toolTip().isEmpty(), false);
    // Reset has nothing to go back to.
    ModalAnswerer answer;
    answer.press(QMessageBox::Ok);
    // Unlock by double-click, confirmed with Ok, then an override.
    QTest::mouseDClick(probe(w).qtsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.5"));
    // A driver no longer offered leaves the model its name, and nothing to view or reset to.
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 40 L / sealed"));
    QVERIFY(!buttonWithText(&w, QStringLiteral("Reset"))->isEnabled());
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    // Clicking the disabled Reset must change nothing: Qts stays 0.5 and the values stay unlocked.
    QTest::mouseClick(buttonWithText(&w, QStringLiteral("Reset")), Qt::LeftButton);
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);
    QVERIFY(!probe(w).paramsLocked());
}

void TestEnclosurePage::selectorAgreesWithTheModelWhenTheDriverVanished()
{
    EnclosureWidget &w = page();
    // The driver is removed from the database without refreshing the page.
    QVERIFY(database->remove(stored.at(0).id));
    // The selector still offers it until the next refresh.
    chooseItem(probe(w).driverCombo(), 1);
    QCOMPARE(probe(w).models().size(), 1);
    QCOMPARE(probe(w).models().at(0).driverId, stored.at(0).id);
    // The selector's row and the model must name the same id even though the driver is gone.
    QCOMPARE(probe(w).driverIds().at(probe(w).driverCombo()->currentIndex()), probe(w).models().at(0).driverId);
    // The model takes no values from a driver no longer stored, so fs stays 0.
    QCOMPARE(probe(w).models().at(0).fs, 0.0);
}

void TestEnclosurePage::namesAreShownAsTyped()
{
    // Markup and %-placeholders in make and model check that both are shown as typed, not rendered
    // or substituted.
    EnclosureWidget &w = page({exampleDriver(QStringLiteral("%1 Co"), QStringLiteral("<b>X</b> %2"))});
    QCOMPARE(probe(w).driverCombo()->itemText(1), QStringLiteral("%1 Co <b>X</b> %2  (f\u209B=30.0, Qts=0.400)"));
    w.useDriver(stored.at(0).id);
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("%1 Co <b>X</b> %2 / 40 L / sealed"));
    // At 40 L: Fc = 30 × √2.25 = 45.0 and Qtc = 0.4 × 1.5 = 0.600.
    QCOMPARE(probe(w).modelList()->item(0)->text(),
             QStringLiteral("%1 Co <b>X</b> %2 / 40 L / sealed  [Fc=45.0, Qtc=0.600]"));
}

void TestEnclosurePage::longNamesElided()
{
    // A make and model as long as the program stores: the chooser row and the model's list entry
    // are cut short, the tooltips hold the whole names, and nothing is wider than
    // the page.
    const QString make(32767, QLatin1Char('M')), model(300, QLatin1Char('W'));
    EnclosureWidget &w = page({exampleDriver(make, model)});
    const QString ellipsis(QChar(0x2026));
    // The selector row cuts make and model each to 59 characters plus an ellipsis.
    const QString shownDriver =
        QString(59, QLatin1Char('M')) + ellipsis + QLatin1Char(' ') + QString(59, QLatin1Char('W')) + ellipsis;
    QComboBox *combo = probe(w).driverCombo();
    QCOMPARE(combo->itemText(1), shownDriver + QStringLiteral("  (f\u209B=30.0, Qts=0.400)"));
    QCOMPARE(combo->itemData(1, Qt::ToolTipRole).toString(), make + QLatin1Char(' ') + model);
    // The manual entry row has no tooltip.
    QVERIFY(!combo->itemData(0, Qt::ToolTipRole).isValid());
    w.useDriver(stored.at(0).id);
    // The name keeps the whole driver; only what shows it is cut short.
    QCOMPARE(probe(w).models().at(0).name, make + QLatin1Char(' ') + model + QStringLiteral(" / 40 L / sealed"));
    QListWidgetItem *item = probe(w).modelList()->item(0);
    // The middle of the name gives way: the model, the volume, the type and the figures stay.
    QCOMPARE(item->text(), QString(30, QLatin1Char('M')) + ellipsis + QString(13, QLatin1Char('W')) +
                               QStringLiteral(" / 40 L / sealed  [Fc=45.0, Qtc=0.600]"));
    // The tooltip starts with the whole name and a blank line before what follows.
    QVERIFY2(item->toolTip().startsWith(probe(w).models().at(0).name + QStringLiteral("\n\n")),
             qPrintable(item->toolTip()));
    // When the environment variable is set, a screenshot of the page is saved to that directory
    // for inspection.
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        w.grab().save(QDir(qEnvironmentVariable("ORVANE_GRAB_DIR")).filePath(QStringLiteral("long-make-list.png")));
    QVERIFY(combo->geometry().right() < w.width());
    // The popup is opened to check that its width stays within the page.
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    QVERIFY(popup->isVisible());
    QVERIFY2(popup->width() <= w.width(), qPrintable(QString::number(popup->width())));
    combo->hidePopup();
}

void TestEnclosurePage::closedDatabaseOffersManualEntryOnly()
{
    EnclosureWidget &w = page();
    // With the database closed no driver can be read, so the selector keeps only the manual entry.
    database->close();
    w.refreshDriverList();
    QCOMPARE(probe(w).driverCombo()->count(), 1);
    QCOMPARE(probe(w).driverCombo()->itemText(0), QStringLiteral("(manual entry)"));
    // Binding an id does nothing with no database: no model is created.
    w.useDriver(stored.at(0).id);
    QVERIFY(probe(w).models().isEmpty());
    QTest::mouseClick(frameButton(QStringLiteral("+ ADD")), Qt::LeftButton);
    // No answerer is set up, so the click must open no dialog for the test to continue.
    QTest::mouseClick(probe(w).viewParamsButton(), Qt::LeftButton);
    QCOMPARE(probe(w).models().size(), 1);
}

void TestEnclosurePage::viewParametersDialog()
{
    EnclosureWidget &w = page();
    w.useDriver(stored.at(0).id);
    // Records each request to edit a driver, with the id it carries.
    QSignalSpy edits(&w, &EnclosureWidget::editDriverRequested);

    ModalAnswerer closeIt;
    QString title;
    int minimumWidth = 0;
    // Checks the dialog while it is open: title, minimum width and the detail widget inside, then
    // Close.
    closeIt.then([&](QWidget *d) {
        title = d->windowTitle();
        minimumWidth = d->minimumWidth();
        QVERIFY(d->findChild<DriverDetailWidget *>());
        QTest::mouseClick(buttonWithText(d, QStringLiteral("Close")), Qt::LeftButton);
    });
    QTest::mouseClick(probe(w).viewParamsButton(), Qt::LeftButton);
    QVERIFY(closeIt.done());
    QCOMPARE(title, QStringLiteral("Acme W12 \u2014 Driver Parameters"));
    QCOMPARE(minimumWidth, 520);
    // Closing must not request an edit.
    QCOMPARE(edits.count(), 0);

    ModalAnswerer edit;
    // Edit closes the dialog and requests editing of the model's driver.
    edit.then([](QWidget *d) { QTest::mouseClick(buttonWithText(d, QStringLiteral("Edit")), Qt::LeftButton); });
    QTest::mouseClick(probe(w).viewParamsButton(), Qt::LeftButton);
    QVERIFY(edit.done());
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toInt(), stored.at(0).id);
    // No modal dialog is left open after Edit.
    QVERIFY(!QApplication::activeModalWidget());
}

// Creates the application and runs every private slot in declaration order, with cleanup() after
// each.
QTEST_MAIN(TestEnclosurePage)
#include "test_enclosurepage.moc"
