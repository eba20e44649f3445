#include "enclosure/enclosurewidget.h"

#include "acoustics/portgeometry.h"
#include "contrast.h"
#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurelogic.h"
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
constexpr int ventedItem = 1;
constexpr int bandpass4Item = 2;
constexpr int bandpass6Item = 3;

// The face of a box as painted, and how its text stands out from it.
struct BoxLook {
    QColor face;
    double text = 0;
};

BoxLook lookOf(QWidget *box)
{
    const QImage img = box->grab().toImage();
    const QRect inside = img.rect().adjusted(3, 3, -3, -3);
    return {dominantColor(img, inside), inkContrast(img, inside)};
}

void rightClick(QListWidget *list, const QPoint &pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list->viewport(), &event);
}

} // namespace

class EnclosureWidgetTest : public QObject {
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

private:
    EnclosureWidget &pageWithModel(int typeItem);
    void unlock();

    QTemporaryDir dir;
    QList<DriverRecord> stored;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<EnclosureWidget> built;
};

void EnclosureWidgetTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void EnclosureWidgetTest::cleanup()
{
    Theme::instance()->setMode(Theme::Dark);
    built.reset();
    database.reset();
    QFile::remove(dir.filePath(QStringLiteral("drivers.db")));
}

// A page with one bound model of the chosen type (-1: no model).
EnclosureWidget &EnclosureWidgetTest::pageWithModel(int typeItem)
{
    stored = {exampleDriver()};
    database = openDatabase(dir, stored);
    built = showPage(database.get());
    if (typeItem >= 0) {
        built->useDriver(stored.at(0).id);
        chooseItem(built->encTypeCombo, typeItem);
    }
    return *built;
}

void EnclosureWidgetTest::unlock()
{
    ModalAnswerer answer;
    answer.press(QMessageBox::Ok);
    QTest::mouseDClick(built->fsSpin->findChild<QLineEdit *>(), Qt::LeftButton);
    QVERIFY(answer.done());
}

void EnclosureWidgetTest::powerRowsShowOneValue()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    const QList<QDoubleSpinBox *> rows{w.plotSlot(PlotId::Response).power, w.plotSlot(PlotId::Voltage).power,
                                       w.plotSlot(PlotId::Excursion).power, w.plotSlot(PlotId::PortVelocity).power};
    const QList<QWidget *> powered{w.plotSlot(PlotId::Response).plot, w.plotSlot(PlotId::Voltage).plot,
                                   w.plotSlot(PlotId::Excursion).plot, w.plotSlot(PlotId::PortVelocity).plot};
    QList<QImage> before;
    for (QWidget *plot : powered)
        before << plot->grab().toImage();
    const QImage delayBefore = w.plotSlot(PlotId::GroupDelay).plot->grab().toImage();
    w.plotTabs->setCurrentIndex(3);
    typeInto(w.plotSlot(PlotId::Excursion).power, QStringLiteral("25"));
    for (QDoubleSpinBox *box : rows)
        QCOMPARE(box->text(), QStringLiteral("25.0 W"));
    // Every plot with a power is drawn anew for 25 W; the group delay has none.
    for (int i = 0; i < powered.size(); ++i)
        QVERIFY2(powered.at(i)->grab().toImage() != before.at(i), qPrintable(QString::number(i)));
    QCOMPARE(w.plotSlot(PlotId::GroupDelay).plot->grab().toImage(), delayBefore);
    w.plotTabs->setCurrentIndex(0);
    typeInto(w.plotSlot(PlotId::Response).power, QStringLiteral("250"));
    for (QDoubleSpinBox *box : rows)
        QCOMPARE(box->value(), 250.0);
    // A power change is no parameter change.
    QCOMPARE(w.models.at(0).volumeL, 40.0);
}

void EnclosureWidgetTest::perDriverRowsShowOneChoice()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    const QList<QAbstractButton *> perDriver{
        w.plotSlot(PlotId::Response).perDriver, w.plotSlot(PlotId::Voltage).perDriver,
        w.plotSlot(PlotId::Excursion).perDriver, w.plotSlot(PlotId::PortVelocity).perDriver};
    w.plotTabs->setCurrentIndex(2);
    QTest::mouseClick(w.plotSlot(PlotId::Voltage).perDriver->group()->button(0), Qt::LeftButton);
    for (QAbstractButton *radio : perDriver) {
        QVERIFY(!radio->isChecked());
        QVERIFY(radio->group()->button(0)->isChecked());
    }
    QVERIFY(w.plotTabs->isTabEnabled(4));
    w.plotTabs->setCurrentIndex(4);
    QTest::mouseClick(w.plotSlot(PlotId::PortVelocity).perDriver, Qt::LeftButton);
    for (QAbstractButton *radio : perDriver) {
        QVERIFY(radio->isChecked());
        QVERIFY(!radio->group()->button(0)->isChecked());
    }
}

void EnclosureWidgetTest::ventedTuningMirrors()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    w.paramTabs->setCurrentIndex(1);
    typeInto(w.ventFbSpin, QStringLiteral("42"));
    QCOMPARE(w.portFbSpin->value(), 42.0);
    QCOMPARE(w.models.at(0).fb, 42.0);
    typeInto(w.ventQlSpin, QStringLiteral("5.5"));
    QCOMPARE(w.portQlSpin->value(), 5.5);
    QCOMPARE(w.models.at(0).QL, 5.5);
    QCOMPARE(w.fcValue->text(), QStringLiteral("42.00"));

    w.paramTabs->setCurrentIndex(2);
    typeInto(w.portFbSpin, QStringLiteral("38"));
    QCOMPARE(w.ventFbSpin->value(), 38.0);
    QCOMPARE(w.models.at(0).fb, 38.0);
    QVERIFY(w.modelList->item(0)->text().contains(QStringLiteral("[fb=38.0, F3=")));
}

void EnclosureWidgetTest::bandpass4TuningMirrors()
{
    EnclosureWidget &w = pageWithModel(bandpass4Item);
    QCOMPARE(w.models.at(0).encType, 3);
    w.paramTabs->setCurrentIndex(2);
    typeInto(w.portFbSpin, QStringLiteral("70"));
    QCOMPARE(w.frontFbSpin->value(), 70.0);
    QCOMPARE(w.models.at(0).fbFront, 70.0);
    QCOMPARE(w.models.at(0).fb, 35.0); // the sealed rear chamber has no tuning
    QCOMPARE(w.fcValue->text(), QStringLiteral("70.00"));

    w.paramTabs->setCurrentIndex(1);
    typeInto(w.frontFbSpin, QStringLiteral("65"));
    QCOMPARE(w.models.at(0).fbFront, 65.0);
    QCOMPARE(w.portFbSpin->value(), 65.0);
    QCOMPARE(w.frontPortFbSpin->value(), 65.0);
}

void EnclosureWidgetTest::bandpass6TuningMirrors()
{
    EnclosureWidget &w = pageWithModel(bandpass6Item);
    QCOMPARE(w.models.at(0).encType, 4);
    w.paramTabs->setCurrentIndex(2);
    typeInto(w.portFbSpin, QStringLiteral("40"));
    QCOMPARE(w.rearFbSpin->value(), 40.0);
    QCOMPARE(w.models.at(0).fb, 40.0);
    typeInto(w.frontPortFbSpin, QStringLiteral("80"));
    QCOMPARE(w.frontFbSpin->value(), 80.0);
    QCOMPARE(w.models.at(0).fbFront, 80.0);

    w.paramTabs->setCurrentIndex(1);
    typeInto(w.rearFbSpin, QStringLiteral("45"));
    QCOMPARE(w.models.at(0).fb, 45.0);
    QCOMPARE(w.portFbSpin->value(), 45.0);
    typeInto(w.frontFbSpin, QStringLiteral("85"));
    QCOMPARE(w.frontPortFbSpin->value(), 85.0);
    QCOMPARE(w.portFbSpin->value(), 45.0); // only a 4th-order bandpass shows its front tuning there
}

void EnclosureWidgetTest::lossesBelowOneForBandpass_data()
{
    QTest::addColumn<int>("typeItem");
    QTest::addColumn<bool>("secondPort");
    QTest::newRow("bp4, PORT tab") << bandpass4Item << false;
    QTest::newRow("bp6, second port") << bandpass6Item << true;
}

void EnclosureWidgetTest::lossesBelowOneForBandpass()
{
    QFETCH(int, typeItem);
    QFETCH(bool, secondPort);
    EnclosureWidget &w = pageWithModel(typeItem);
    w.paramTabs->setCurrentIndex(2);
    QDoubleSpinBox *typed = secondPort ? w.frontPortQlSpin : w.portQlSpin;
    typeInto(typed, QStringLiteral("0.7"));
    QCOMPARE(typed->value(), 0.7);
    QCOMPARE(w.frontQlSpin->value(), 1.0);
    QCOMPARE(w.models.at(0).QLFront, 1.0);
}

void EnclosureWidgetTest::sliderAndDepthWithoutAModel()
{
    // With no model the PORT tab is closed: its slider and depth box take no keys.
    EnclosureWidget &w = pageWithModel(-1);
    QSlider *slider = w.mainPort.slider;
    QDoubleSpinBox *depth = w.mainPort.depth;
    depth->setMaximum(120);
    QVERIFY(!slider->isEnabled() && !depth->isEnabled());
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(slider, Qt::Key_PageUp);
    typeInto(depth, QStringLiteral("30"));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(depth->value(), 0.0);
    QCOMPARE(w.mainPort.percent->text(), QStringLiteral("0%"));
    QTest::keyClick(w.secondPort.slider, Qt::Key_End);
    QCOMPARE(w.secondPort.depth->value(), 0.0);

    // A model with a port opens them, and they keep in step.
    w.useDriver(stored.at(0).id);
    chooseItem(w.encTypeCombo, 1);
    QVERIFY(slider->isEnabled() && depth->isEnabled());
    typeInto(depth, QStringLiteral("30"));
    QCOMPARE(slider->value(), portInsertPercent(30, w.mainPort.depthLimit_mm));
}

void EnclosureWidgetTest::sliderAndDepthFollowTheComputedLength()
{
    EnclosureWidget &w = pageWithModel(ventedItem);
    w.paramTabs->setCurrentIndex(2);
    QSlider *slider = w.mainPort.slider;
    QDoubleSpinBox *depth = w.mainPort.depth;
    const double length = depth->maximum();
    QVERIFY(length > 0 && length < 1000);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(slider->value(), 100);
    QCOMPARE(w.mainPort.percent->text(), QStringLiteral("100%"));
    // The model keeps the depth the slider gave; the deeper tube shortens the port, and the box
    // shows the depth within that length.
    QCOMPARE(w.models.at(0).portInsertDepth_mm, length);
    QCOMPARE(depth->value(), depth->maximum());
    for (const QString &typed : {QStringLiteral("10"), QString::number(int(length))}) {
        typeInto(depth, typed);
        const int expected = portInsertPercent(depth->value(), depth->maximum());
        QVERIFY(expected >= 0 && expected <= 100);
        QCOMPARE(slider->value(), expected);
        QCOMPARE(w.mainPort.percent->text(), QStringLiteral("%1%").arg(expected));
        QCOMPARE(w.models.at(0).portInsertDepth_mm, typed.toDouble());
    }
}

void EnclosureWidgetTest::secondPortShapeSwitch()
{
    EnclosureWidget &w = pageWithModel(bandpass6Item);
    w.paramTabs->setCurrentIndex(2);
    QVERIFY(!w.frontPortSection->isHidden());
    chooseItem(w.secondPort.shape, 1);
    QVERIFY(!w.secondPort.rectGroup->isHidden());
    QVERIFY(w.secondPort.roundGroup->isHidden());
    QCOMPARE(w.models.at(0).portFrontShape, 1);
    typeInto(w.secondPort.width, QStringLiteral("150"));
    QCOMPARE(w.models.at(0).portFrontWidth_mm, 150.0);
    chooseItem(w.secondPort.shape, 0);
    QVERIFY(w.secondPort.rectGroup->isHidden());
    QVERIFY(!w.secondPort.roundGroup->isHidden());
    QCOMPARE(w.models.at(0).portFrontShape, 0);
    QCOMPARE(w.models.at(0).portFrontWidth_mm, w.secondPort.diameter->value());
}

void EnclosureWidgetTest::colourChooser()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    w.useDriver(stored.at(0).id);
    QCOMPARE(w.currentIndex, 1);
    const QColor before = w.models.at(0).color;
    QListWidget *list = w.modelList;
    {
        // Below the last row: no dialog.
        ModalAnswerer none;
        const QRect last = list->visualItemRect(list->item(1));
        rightClick(list, QPoint(last.left() + 40, last.bottom() + 40));
        QCOMPARE(none.unexpected, 0);
        QCOMPARE(w.models.at(0).color, before);
    }
    const QPoint onFirst = list->visualItemRect(list->item(0)).center();
    {
        ModalAnswerer cancel;
        QString title;
        QColor initial;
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
        QCOMPARE(initial.rgb(), before.rgb());
        QCOMPARE(w.models.at(0).color, before);
    }
    {
        ModalAnswerer choose;
        choose.then([](QWidget *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            dialog->setCurrentColor(QColor(QStringLiteral("#123456")));
            dialog->accept();
        });
        rightClick(list, onFirst);
        QVERIFY(choose.done());
    }
    QCOMPARE(w.models.at(0).color.rgb(), QColor(QStringLiteral("#123456")).rgb());
    QCOMPARE(list->item(0)->icon().pixmap(14, 14).toImage().pixelColor(7, 7).rgb(),
             QColor(QStringLiteral("#123456")).rgb());
    QCOMPARE(w.currentIndex, 1);
    QCOMPARE(list->currentRow(), 1);
}

void EnclosureWidgetTest::rightClickKeepsTheCurrentModel()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    w.useDriver(stored.at(0).id);
    chooseItem(w.encTypeCombo, ventedItem);
    QCOMPARE(w.currentIndex, 1);
    QListWidget *list = w.modelList;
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
    QCOMPARE(list->currentRow(), 1);
    rightClick(list, onFirst);
    QTRY_VERIFY(choose.done());
    QCOMPARE(w.models.at(0).color.rgb(), QColor(QStringLiteral("#2a9d8f")).rgb());
    QCOMPARE(w.currentIndex, 1);
    QCOMPARE(list->currentRow(), 1);
    // The page still shows the vented second model.
    QCOMPARE(w.encTypeCombo->currentIndex(), ventedItem);
}

void EnclosureWidgetTest::themeChangeKeepsTheLockState()
{
    EnclosureWidget &w = pageWithModel(sealedItem);
    unlock();
    QVERIFY(!w.paramsLocked);
    Theme::instance()->setMode(Theme::Light);
    QVERIFY(!w.fsSpin->isReadOnly());
    // The open boxes take the light faces at once, their values readable on them.
    const BoxLook unlockedLight = lookOf(w.sdSpin);
    QVERIFY2(relativeLuminance(unlockedLight.face) > 0.7, qPrintable(unlockedLight.face.name()));
    QVERIFY2(unlockedLight.text >= 4.5, qPrintable(QString::number(unlockedLight.text)));
    // The list's texts stay readable in the new mode.
    QCOMPARE(w.modelList->item(0)->foreground().color(), Theme::instance()->textPrimary());
    QCOMPARE(w.modelList->currentRow(), 0);
    typeInto(w.qtsSpin, QStringLiteral("0.5"));
    QCOMPARE(w.models.at(0).Qts, 0.5);

    w.loadModelToUi(0); // any reload locks the boxes again
    QVERIFY(w.paramsLocked);
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY(w.fsSpin->isReadOnly());
    // Locked, in dark mode: a dark sunken face, set apart from an open box, values still readable.
    const BoxLook locked = lookOf(w.fsSpin);
    unlock();
    const BoxLook unlockedDark = lookOf(w.fsSpin);
    QVERIFY2(relativeLuminance(locked.face) < 0.05, qPrintable(locked.face.name()));
    QVERIFY(locked.face != unlockedDark.face);
    QVERIFY2(locked.text >= 4.5, qPrintable(QString::number(locked.text)));
}

QTEST_MAIN(EnclosureWidgetTest)
#include "test_enclosurewiring.moc"
