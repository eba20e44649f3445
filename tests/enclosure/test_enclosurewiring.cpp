/*
 * Drives an EnclosureWidget shown over a driver database in a temporary directory, and checks how
 * an edit made in one widget reaches the others and the stored BoxModel. Most functions get their
 * page from pageWithModel, which stores one example driver, opens the database, shows the page
 * and, for a position of zero or more, binds a model and picks that type. The fields dir, stored,
 * database and built are shared state, reset in cleanup(). Widgets are reached through probe(),
 * and dialogs are answered by ModalAnswerer. In cleanup() the theme returns to dark, the page goes
 * before the database it was given, and the database file is removed last.
 */
#include "enclosure/enclosurewidget.h"

#include "acoustics/portgeometry.h"
#include "contrast.h"
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurelogic.h"
#include "fileformats/modelfixtures.h"
#include "modalanswerer.h"
#include "plots/plots.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The page's connections seen from the widgets: the four power rows, the mirrored tuning and
// loss boxes, the insertion sliders, the second port's shape, the colour chooser and the theme.

namespace {

// Type selector positions.
constexpr int sealedItem = 0;
// Positions in the type combo, not stored type numbers: bandpass4Item stores type 3 and
// bandpass6Item stores type 4.
constexpr int ventedItem = 1;
constexpr int bandpass4Item = 2;
constexpr int bandpass6Item = 3;

// The face of a box as painted, and how its text stands out from it.
struct BoxLook {
    // The colour that fills most of the measured area, taken as the box's face.
    QColor face;
    // Contrast of the text against that face as inkContrast gives it; the theme checks ask for at
    // least 4.5.
    double text = 0;
};

BoxLook lookOf(QWidget *box)
{
    const QImage img = box->grab().toImage();
    // A 3-pixel margin on each side is cut away so the frame does not count; a 100 × 30 box, for
    // example, is measured over 94 × 24 pixels.
    const QRect inside = img.rect().adjusted(3, 3, -3, -3);
    return {dominantColor(img, inside), inkContrast(img, inside)};
}

void rightClick(QListWidget *list, const QPoint &pos)
{
    // The event carries the viewport-relative point and its global position, as a mouse-triggered
    // menu request does.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    // Sent straight to the viewport with no press or release, so there is no click that could
    // change the current row.
    QApplication::sendEvent(list->viewport(), &event);
}

} // namespace

class TestEnclosureWiring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void powerRowsShowOneValue();
    void perDriverRowsShowOneChoice();
    void ventedTuningMirrors();
    void bandpass4TuningMirrors();
    void bandpass6TuningMirrors();
    void lossesBelowOneForBandpass_data();
    void lossesBelowOneForBandpass();
    void sliderAndDepthWithoutAModel();
    void sliderAndDepthFollowTheComputedLength();
    void secondPortShapeSwitch();
    void colourChooser();
    void rightClickKeepsTheCurrentModel();
    void themeChangeKeepsTheLockState();
    void anEditWritesOnlyItsMember_data();
    void anEditWritesOnlyItsMember();

private:
    EnclosureWidget &pageWithModel(int typeItem);
    void unlock();

    // Holds the drivers.db file that cleanup() removes after each function.
    QTemporaryDir dir;
    // The drivers written to the database; pageWithModel binds the first one by its id.
    QList<DriverRecord> stored;
    std::unique_ptr<DriverDatabase> database;
    // Owns the shown page; cleanup() resets it before the database.
    std::unique_ptr<EnclosureWidget> built;
};

void TestEnclosureWiring::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosureWiring::cleanup()
{
    Theme::instance()->setMode(Theme::Dark);
    built.reset();
    database.reset();
    QFile::remove(dir.filePath(QStringLiteral("drivers.db")));
}

// A page with one bound model of the chosen type (-1: no model).
EnclosureWidget &TestEnclosureWiring::pageWithModel(int typeItem)
{
    // Each call writes a fresh database with one example driver and shows a new page over it.
    stored = {exampleDriver()};
    database = openDatabase(dir, stored);
    built = showPage(database.get());
    if (typeItem >= 0) {
        // Binding the driver creates the model, and only after that does the combo choice apply to
        // it; with -1 the page has no model at all.
        built->useDriver(stored.at(0).id);
        chooseItem(probe(built).encTypeCombo(), typeItem);
    }
    return *built;
}

void TestEnclosureWiring::unlock()
{
    // A failing QVERIFY here returns only from this helper, and the calling function carries on.
    ModalAnswerer answer;
    answer.press(QMessageBox::Ok);
    QTest::mouseDClick(probe(built).fsSpin()->findChild<QLineEdit *>(), Qt::LeftButton);
    QVERIFY(answer.done());
}

void TestEnclosureWiring::powerRowsShowOneValue()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    // The four plots that take a power, each with its own power box on its own tab.
    const QList<QDoubleSpinBox *> rows{
        probe(w).plotSlot(PlotId::Response).power, probe(w).plotSlot(PlotId::Voltage).power,
        probe(w).plotSlot(PlotId::Excursion).power, probe(w).plotSlot(PlotId::PortVelocity).power};
    const QList<QWidget *> powered{probe(w).plotSlot(PlotId::Response).plot, probe(w).plotSlot(PlotId::Voltage).plot,
                                   probe(w).plotSlot(PlotId::Excursion).plot,
                                   probe(w).plotSlot(PlotId::PortVelocity).plot};
    QList<QImage> before;
    for (QWidget *plot : powered)
        before << plot->grab().toImage();
    // The group delay plot has no power, so it is grabbed to show that it is left as drawn.
    const QImage delayBefore = probe(w).plotSlot(PlotId::GroupDelay).plot->grab().toImage();
    // The value is typed on the excursion tab, so the other three boxes sit on tabs that are not
    // shown and must still follow.
    probe(w).plotTabs()->setCurrentIndex(3);
    typeInto(probe(w).plotSlot(PlotId::Excursion).power, QStringLiteral("25"));
    // The text holds one decimal and the unit, so 25 reads "25.0 W".
    for (QDoubleSpinBox *box : rows)
        QCOMPARE(box->text(), QStringLiteral("25.0 W"));
    // Every plot with a power is drawn anew for 25 W; the group delay has none.
    for (int i = 0; i < powered.size(); ++i)
        QVERIFY2(powered.at(i)->grab().toImage() != before.at(i), qPrintable(QString::number(i)));
    QCOMPARE(probe(w).plotSlot(PlotId::GroupDelay).plot->grab().toImage(), delayBefore);
    probe(w).plotTabs()->setCurrentIndex(0);
    // A change from another row spreads the same way: 250 typed on the response tab reaches all
    // four boxes.
    typeInto(probe(w).plotSlot(PlotId::Response).power, QStringLiteral("250"));
    for (QDoubleSpinBox *box : rows)
        QCOMPARE(box->value(), 250.0);
    // A power change is no parameter change.
    QCOMPARE(probe(w).models().at(0).volumeL, 40.0);
}

void TestEnclosureWiring::perDriverRowsShowOneChoice()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    const QList<QAbstractButton *> perDriver{
        probe(w).plotSlot(PlotId::Response).perDriver, probe(w).plotSlot(PlotId::Voltage).perDriver,
        probe(w).plotSlot(PlotId::Excursion).perDriver, probe(w).plotSlot(PlotId::PortVelocity).perDriver};
    probe(w).plotTabs()->setCurrentIndex(2);
    // Clicking button 0 of the voltage row's group clears per-driver there, and the loop shows
    // that every row follows.
    QTest::mouseClick(probe(w).plotSlot(PlotId::Voltage).perDriver->group()->button(0), Qt::LeftButton);
    for (QAbstractButton *radio : perDriver) {
        QVERIFY(!radio->isChecked());
        QVERIFY(radio->group()->button(0)->isChecked());
    }
    // The port velocity row is reached on tab 4, which the vented type enables.
    QVERIFY(probe(w).plotTabs()->isTabEnabled(4));
    probe(w).plotTabs()->setCurrentIndex(4);
    QTest::mouseClick(probe(w).plotSlot(PlotId::PortVelocity).perDriver, Qt::LeftButton);
    for (QAbstractButton *radio : perDriver) {
        QVERIFY(radio->isChecked());
        QVERIFY(!radio->group()->button(0)->isChecked());
    }
}

void TestEnclosureWiring::ventedTuningMirrors()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    // On the CHAMBERS tab, fb and QL typed there reach the PORT tab's boxes and the model's fb and
    // QL.
    probe(w).paramTabs()->setCurrentIndex(1);
    typeInto(probe(w).ventFbSpin(), QStringLiteral("42"));
    QCOMPARE(probe(w).portFbSpin()->value(), 42.0);
    QCOMPARE(probe(w).models().at(0).fb, 42.0);
    typeInto(probe(w).ventQlSpin(), QStringLiteral("5.5"));
    QCOMPARE(probe(w).portQlSpin()->value(), 5.5);
    QCOMPARE(probe(w).models().at(0).QL, 5.5);
    // For vented the fc label shows fb with two decimals.
    QCOMPARE(probe(w).fcValue()->text(), QStringLiteral("42.00"));

    probe(w).paramTabs()->setCurrentIndex(2);
    typeInto(probe(w).portFbSpin(), QStringLiteral("38"));
    QCOMPARE(probe(w).ventFbSpin()->value(), 38.0);
    QCOMPARE(probe(w).models().at(0).fb, 38.0);
    // The list item is rebuilt with the new tuning, shown with one decimal.
    QVERIFY(probe(w).modelList()->item(0)->text().contains(QStringLiteral("[fb=38.0, F3=")));
}

void TestEnclosureWiring::bandpass4TuningMirrors()
{
    EnclosureWidget &w = pageWithModel(bandpass4Item);
    // The bandpass4 position stores type 3.
    QCOMPARE(probe(w).models().at(0).encType, 3);
    probe(w).paramTabs()->setCurrentIndex(2);
    typeInto(probe(w).portFbSpin(), QStringLiteral("70"));
    QCOMPARE(probe(w).frontFbSpin()->value(), 70.0);
    QCOMPARE(probe(w).models().at(0).fbFront, 70.0);
    QCOMPARE(probe(w).models().at(0).fb, 35.0); // the sealed rear chamber has no tuning
    // For this type the fc label follows the front tuning.
    QCOMPARE(probe(w).fcValue()->text(), QStringLiteral("70.00"));

    probe(w).paramTabs()->setCurrentIndex(1);
    typeInto(probe(w).frontFbSpin(), QStringLiteral("65"));
    QCOMPARE(probe(w).models().at(0).fbFront, 65.0);
    QCOMPARE(probe(w).portFbSpin()->value(), 65.0);
    // A tuning typed in the front chamber box shows up in both port boxes that display it.
    QCOMPARE(probe(w).frontPortFbSpin()->value(), 65.0);
}

void TestEnclosureWiring::bandpass6TuningMirrors()
{
    EnclosureWidget &w = pageWithModel(bandpass6Item);
    QCOMPARE(probe(w).models().at(0).encType, 4);
    probe(w).paramTabs()->setCurrentIndex(2);
    typeInto(probe(w).portFbSpin(), QStringLiteral("40"));
    QCOMPARE(probe(w).rearFbSpin()->value(), 40.0);
    QCOMPARE(probe(w).models().at(0).fb, 40.0);
    // The second port section tunes the front chamber, so its value reaches the front fb box and
    // fbFront.
    typeInto(probe(w).frontPortFbSpin(), QStringLiteral("80"));
    QCOMPARE(probe(w).frontFbSpin()->value(), 80.0);
    QCOMPARE(probe(w).models().at(0).fbFront, 80.0);

    probe(w).paramTabs()->setCurrentIndex(1);
    typeInto(probe(w).rearFbSpin(), QStringLiteral("45"));
    QCOMPARE(probe(w).models().at(0).fb, 45.0);
    QCOMPARE(probe(w).portFbSpin()->value(), 45.0);
    typeInto(probe(w).frontFbSpin(), QStringLiteral("85"));
    QCOMPARE(probe(w).frontPortFbSpin()->value(), 85.0);
    QCOMPARE(probe(w).portFbSpin()->value(), 45.0); // only a 4th-order bandpass shows its front tuning there
}

void TestEnclosureWiring::lossesBelowOneForBandpass_data()
{
    QTest::addColumn<int>("typeItem");
    QTest::addColumn<bool>("secondPort");
    QTest::newRow("bp4, PORT tab") << bandpass4Item << false;
    QTest::newRow("bp6, second port") << bandpass6Item << true;
}

void TestEnclosureWiring::lossesBelowOneForBandpass()
{
    QFETCH(int, typeItem);
    QFETCH(bool, secondPort);
    EnclosureWidget &w = pageWithModel(typeItem);
    probe(w).paramTabs()->setCurrentIndex(2);
    // bp4 takes its front losses in the PORT tab's QL box, bp6 in the second port section.
    QDoubleSpinBox *typed = secondPort ? probe(w).frontPortQlSpin() : probe(w).portQlSpin();
    typeInto(typed, QStringLiteral("0.7"));
    QCOMPARE(typed->value(), 0.7);
    // The typed box keeps 0.7, while the chamber box and the model hold 1.0, so a front loss of
    // 0.7 is stored as 1.0.
    QCOMPARE(probe(w).frontQlSpin()->value(), 1.0);
    QCOMPARE(probe(w).models().at(0).QLFront, 1.0);
}

void TestEnclosureWiring::sliderAndDepthWithoutAModel()
{
    // With no model the PORT tab is closed: its slider and depth box take no keys.
    EnclosureWidget &w = pageWithModel(-1);
    QSlider *slider = probe(w).mainPort().slider;
    QDoubleSpinBox *depth = probe(w).mainPort().depth;
    // A maximum of 120 leaves room for the 30 typed below, so a zero result cannot come from
    // clamping.
    depth->setMaximum(120);
    QVERIFY(!slider->isEnabled() && !depth->isEnabled());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(slider, Qt::Key_PageUp);
    typeInto(depth, QStringLiteral("30"));
    // Five page-up presses and a typed depth all leave the slider, the depth and the percent at
    // zero.
    QCOMPARE(slider->value(), 0);
    QCOMPARE(depth->value(), 0.0);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("0%"));
    // The second port's slider is held the same way.
    QTest::keyClick(probe(w).secondPort().slider, Qt::Key_End);
    QCOMPARE(probe(w).secondPort().depth->value(), 0.0);

    // A model with a port opens them, and they keep in step.
    w.useDriver(stored.at(0).id);
    chooseItem(probe(w).encTypeCombo(), 1);
    QVERIFY(slider->isEnabled() && depth->isEnabled());
    typeInto(depth, QStringLiteral("30"));
    // The slider shows the typed depth as a percentage of the port's depth limit, as
    // portInsertPercent gives it.
    QCOMPARE(slider->value(), portInsertPercent(30, probe(w).mainPort().depthLimit_mm));
}

void TestEnclosureWiring::sliderAndDepthFollowTheComputedLength()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    probe(w).paramTabs()->setCurrentIndex(2);
    QSlider *slider = probe(w).mainPort().slider;
    QDoubleSpinBox *depth = probe(w).mainPort().depth;
    // The depth box's maximum is the computed port length, a positive value below 1000 mm.
    const double length = depth->maximum();
    QVERIFY(length > 0 && length < 1000);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("100%"));
    // The model keeps the depth the slider gave; the deeper tube shortens the port, and the box
    // shows the depth within that length.
    QCOMPARE(probe(w).models().at(0).mainPort.insertDepth_mm, length);
    QCOMPARE(depth->value(), depth->maximum());
    // Types 10 and then the whole-millimetre part of the length (187.6, for example, gives "187");
    // the slider and label follow the shown depth against the current maximum, while the model
    // keeps the typed figure.
    for (const QString &typed : {QStringLiteral("10"), QString::number(int(length))}) {
        typeInto(depth, typed);
        const int expected = portInsertPercent(depth->value(), depth->maximum());
        QVERIFY(expected >= 0 && expected <= 100);
        QCOMPARE(slider->value(), expected);
        QCOMPARE(probe(w).mainPort().percent->text(), QStringLiteral("%1%").arg(expected));
        QCOMPARE(probe(w).models().at(0).mainPort.insertDepth_mm, typed.toDouble());
    }
}

void TestEnclosureWiring::secondPortShapeSwitch()
{
    EnclosureWidget &w = pageWithModel(bandpass6Item);
    probe(w).paramTabs()->setCurrentIndex(2);
    QVERIFY(!probe(w).frontPortSection()->isHidden());
    // Item 1 is the rectangular shape: the rectangle group shows, the round group hides, and shape
    // 1 is stored.
    chooseItem(probe(w).secondPort().shape, 1);
    QVERIFY(!probe(w).secondPort().rectGroup->isHidden());
    QVERIFY(probe(w).secondPort().roundGroup->isHidden());
    QCOMPARE(probe(w).models().at(0).frontPort.shape, 1);
    typeInto(probe(w).secondPort().width, QStringLiteral("150"));
    QCOMPARE(probe(w).models().at(0).frontPort.width_mm, 150.0);
    // Back to round, the stored width becomes the diameter box's value and replaces the 150 mm
    // typed for the rectangle.
    chooseItem(probe(w).secondPort().shape, 0);
    QVERIFY(probe(w).secondPort().rectGroup->isHidden());
    QVERIFY(!probe(w).secondPort().roundGroup->isHidden());
    QCOMPARE(probe(w).models().at(0).frontPort.shape, 0);
    QCOMPARE(probe(w).models().at(0).frontPort.width_mm, probe(w).secondPort().diameter->value());
}

void TestEnclosureWiring::colourChooser()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    // A second binding adds a second model and makes it current, at index 1.
    w.useDriver(stored.at(0).id);
    QCOMPARE(probe(w).currentIndex(), 1);
    const QColor before = probe(w).models().at(0).color;
    QListWidget *list = probe(w).modelList();
    {
        // Below the last row: no dialog.
        ModalAnswerer none;
        // A point 40 pixels below and to the right of the last row's lower left corner hits no
        // item.
        const QRect last = list->visualItemRect(list->item(1));
        rightClick(list, QPoint(last.left() + 40, last.bottom() + 40));
        QCOMPARE(none.unexpected, 0);
        QCOMPARE(probe(w).models().at(0).color, before);
    }
    const QPoint onFirst = list->visualItemRect(list->item(0)).center();
    {
        ModalAnswerer cancel;
        QString title;
        QColor initial;
        // then() runs on the dialog once it opens; this one records the title and the starting
        // colour, then cancels.
        cancel.then([&](QWidget *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            initial = dialog->currentColor();
            dialog->reject();
        });
        rightClick(list, onFirst);
        QVERIFY(cancel.done());
        QCOMPARE(title, QStringLiteral("Choose plot colour"));
        // The dialog starts at the clicked model's colour, that is row 0's, not the colour of the
        // current row 1.
        QCOMPARE(initial.rgb(), before.rgb());
        QCOMPARE(probe(w).models().at(0).color, before);
    }
    {
        ModalAnswerer choose;
        choose.then([](QWidget *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            // A colour of the user's own that reads on the dark plot: shown as chosen.
            dialog->setCurrentColor(QColor(QStringLiteral("#E879F9")));
            dialog->accept();
        });
        rightClick(list, onFirst);
        QVERIFY(choose.done());
    }
    QCOMPARE(probe(w).models().at(0).color.rgb(), QColor(QStringLiteral("#E879F9")).rgb());
    // The list icon is refilled with the new colour; the centre pixel, at 7,7 of a 14 × 14 pixmap,
    // is checked.
    QCOMPARE(list->item(0)->icon().pixmap(14, 14).toImage().pixelColor(7, 7).rgb(),
             QColor(QStringLiteral("#E879F9")).rgb());
    // Recolouring row 0 leaves model 1 current.
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(list->currentRow(), 1);
}

void TestEnclosureWiring::rightClickKeepsTheCurrentModel()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    // The second model, made vented below while the first stays sealed.
    w.useDriver(stored.at(0).id);
    chooseItem(probe(w).encTypeCombo(), ventedItem);
    QCOMPARE(probe(w).currentIndex(), 1);
    QListWidget *list = probe(w).modelList();
    const QPoint onFirst = list->visualItemRect(list->item(0)).center();
    ModalAnswerer choose(&w);
    choose.then([](QWidget *d) {
        auto *dialog = qobject_cast<QColorDialog *>(d);
        dialog->setCurrentColor(QColor(QStringLiteral("#2a9d8f")));
        dialog->accept();
    });
    // A right click as the window system delivers it: press and release on the first row,
    // then the context menu request.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onFirst);
    // The right press and release do not move the current row off 1.
    QCOMPARE(list->currentRow(), 1);
    rightClick(list, onFirst);
    QTRY_VERIFY(choose.done());
    QCOMPARE(probe(w).models().at(0).color.rgb(), QColor(QStringLiteral("#2a9d8f")).rgb());
    QCOMPARE(probe(w).currentIndex(), 1);
    QCOMPARE(list->currentRow(), 1);
    // The page still shows the vented second model.
    QCOMPARE(probe(w).encTypeCombo()->currentIndex(), ventedItem);
}

void TestEnclosureWiring::themeChangeKeepsTheLockState()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    // The driver values are opened in dark mode, before the switch to light.
    unlock();
    QVERIFY(!probe(w).paramsLocked());
    Theme::instance()->setMode(Theme::Light);
    QVERIFY(!probe(w).fsSpin()->isReadOnly());
    // The open boxes take the light faces at once, their values readable on them.
    const BoxLook unlockedLight = lookOf(probe(w).sdSpin());
    QVERIFY2(relativeLuminance(unlockedLight.face) > 0.7, qPrintable(unlockedLight.face.name()));
    QVERIFY2(unlockedLight.text >= 4.5, qPrintable(QString::number(unlockedLight.text)));
    // The list's texts stay readable in the new mode.
    QCOMPARE(probe(w).modelList()->item(0)->foreground().color(), Theme::instance()->textPrimary());
    QCOMPARE(probe(w).modelList()->currentRow(), 0);
    // Typing after the theme change still writes the model, so the boxes stayed open.
    typeInto(probe(w).qtsSpin(), QStringLiteral("0.5"));
    QCOMPARE(probe(w).models().at(0).Qts, 0.5);

    probe(w).loadModelToUi(0); // any reload locks the boxes again
    QVERIFY(probe(w).paramsLocked());
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY(probe(w).fsSpin()->isReadOnly());
    // Locked, in dark mode: a dark sunken face, set apart from an open box, values still readable.
    const BoxLook locked = lookOf(probe(w).fsSpin());
    // The locked look is taken first, then the same box is opened in the same mode, so the two
    // faces differ only by lock state.
    unlock();
    const BoxLook unlockedDark = lookOf(probe(w).fsSpin());
    QVERIFY2(relativeLuminance(locked.face) < 0.05, qPrintable(locked.face.name()));
    QVERIFY(locked.face != unlockedDark.face);
    QVERIFY2(locked.text >= 4.5, qPrintable(QString::number(locked.text)));
}

QTEST_MAIN(TestEnclosureWiring)
#include "test_enclosurewiring.moc"

// An edit writes its box's member and nothing else: a tuning, volume and port size finer than
// their boxes show (fb 32.0917 Hz where the box shows 32.1) stay exact through an edit of any
// other box, whichever tabs were visited. B4 gives such a tuning and volume by itself.
void TestEnclosureWiring::anEditWritesOnlyItsMember_data()
{
    QTest::addColumn<bool>("fromB4");
    QTest::addColumn<int>("visits"); // 1: CHAMBERS, 2: PORT visited before the edit
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    // Two starting points × four visit masks × three edits, plus three single rows per starting
    // point, make 30 rows.
    for (const bool b4 : {false, true}) {
        // visits is a bit mask: 1 visits CHAMBERS, 2 visits PORT, 3 visits both.
        for (int visits = 0; visits < 4; ++visits) {
            const QString from = b4 ? QStringLiteral("B4") : QStringLiteral("project");
            const QString tabs = QStringLiteral(", tabs %1").arg(visits);
            QTest::newRow(qPrintable(from + tabs + QStringLiteral(", added mass")))
                << b4 << visits << QStringLiteral("addedMass") << QStringLiteral("addedMass_g");
            QTest::newRow(qPrintable(from + tabs + QStringLiteral(", drivers")))
                << b4 << visits << QStringLiteral("numDrivers") << QStringLiteral("numDrivers");
            QTest::newRow(qPrintable(from + tabs + QStringLiteral(", wiring")))
                << b4 << visits << QStringLiteral("wiring") << QStringLiteral("wiringMode");
        }
        QTest::newRow(b4 ? "B4, vented QL" : "project, vented QL")
            << b4 << 0 << QStringLiteral("ventQl") << QStringLiteral("QL");
        QTest::newRow(b4 ? "B4, port wall" : "project, port wall")
            << b4 << 0 << QStringLiteral("portWall") << QStringLiteral("portWallThick_mm");
        // The port count row visits CHAMBERS (visits 1) before its edit on the PORT tab.
        QTest::newRow(b4 ? "B4, port count" : "project, port count")
            << b4 << 1 << QStringLiteral("numPorts") << QStringLiteral("numPorts");
    }
}

void TestEnclosureWiring::anEditWritesOnlyItsMember()
{
    QFETCH(bool, fromB4);
    QFETCH(int, visits);
    QFETCH(QString, edit);
    QFETCH(QString, field);
    EnclosureWidget *w = nullptr;
    // B4 gives an unrounded tuning and volume for the example driver; the other route loads a
    // project whose values all carry more decimals than their boxes show.
    if (fromB4) {
        w = &pageWithModel(ventedItem);
        QTest::mouseClick(probe(w).b4Button(), Qt::LeftButton);
    } else {
        stored = {exampleDriver()};
        database = openDatabase(dir, stored);
        built = showPage(database.get());
        w = built.get();
        BoxModel m;
        m.name = QStringLiteral("Exact");
        m.autoName = false;
        m.encType = 1;
        m.fs = 30.123;
        m.Vas_L = 50.1234;
        m.Qts = 0.40123;
        m.Qes = 0.45123;
        m.Qms = 3.61234;
        m.Re = 5.6123;
        m.mms_g = 25.123;
        m.BL = 9.5123;
        m.Sd_cm2 = 220.12;
        m.volumeL = 61.2345;
        m.fb = 32.0917;
        m.QL = 7.134;
        m.volumeFront_L = 20.1234;
        m.mainPort.width_mm = 75.4;
        m.mainPort.height_mm = 50.26;
        m.mainPort.wallThick_mm = 3.14;
        m.mainPort.insertDepth_mm = 10.4;
        m.mainPort.extraSurfArea_cm2 = 12.34;
        // showProject replaces the page's models with this single one.
        probe(w).showProject({m});
    }
    const BoxModel before = probe(w).models().at(0);
    // The test means something only where the boxes round.
    QVERIFY(before.fb != shownBoxValue(ParamBox::PortFb, before.fb));
    // Only the project's 61.2345 L is sure to round, so the B4 route's volume is not checked here.
    if (!fromB4)
        QVERIFY(before.volumeL != shownBoxValue(ParamBox::BoxVolume, before.volumeL));
    // A port harmonic exists, so the later equality compares a real value.
    QVERIFY(before.portHarmonic2 > 0);
    // The harmonic text is read only when the PORT tab will be visited, so it can be compared on
    // the same label afterwards.
    const QString harmonic = visits & 2 ? probe(w).mainPort().harmonic->text() : QString();
    // Tab indices equal their bits, so visits 3 goes to CHAMBERS and then PORT, returning to tab 0
    // each time before the edit.
    for (const int tab : {1, 2}) {
        if (visits & tab) {
            probe(w).paramTabs()->setCurrentIndex(tab);
            probe(w).paramTabs()->setCurrentIndex(0);
        }
    }

    if (edit == QLatin1String("addedMass")) {
        typeInto(probe(w).addedMassSpin(), QStringLiteral("2.5"));
    } else if (edit == QLatin1String("numDrivers")) {
        typeInto(probe(w).numDriversSpin(), QStringLiteral("2"));
    } else if (edit == QLatin1String("wiring")) {
        QTest::mouseClick(probe(w).parallelRadio(), Qt::LeftButton);
    } else if (edit == QLatin1String("ventQl")) {
        probe(w).paramTabs()->setCurrentIndex(1);
        typeInto(probe(w).ventQlSpin(), QStringLiteral("6.5"));
    } else {
        // Port edits are typed on the PORT tab, into the main port's wall thickness box or its
        // count box.
        probe(w).paramTabs()->setCurrentIndex(2);
        const EnclosurePageProbe::PortWidgets port = probe(w).mainPort();
        if (edit == QLatin1String("portWall"))
            typeInto(port.wallThickness, QStringLiteral("4"));
        else
            typeInto(port.count, QStringLiteral("2"));
    }

    const BoxModel after = probe(w).models().at(0);
    // storedDifferences lists the members that differ, and it must name exactly the one given in
    // the row.
    QCOMPARE(storedDifferences(before, after), QStringList{field});
    QCOMPARE(after.fb, before.fb);
    QCOMPARE(after.volumeL, before.volumeL);
    // A port count change alters the port's length, so the harmonic may change and is not
    // compared.
    if (field != QLatin1String("numPorts")) {
        // Nothing the port's length depends on changed: its harmonic stays, to the last digit.
        QCOMPARE(after.portHarmonic2, before.portHarmonic2);
        if (visits & 2)
            QCOMPARE(probe(w).mainPort().harmonic->text(), harmonic);
    }
}
