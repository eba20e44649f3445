#include "enclosure/enclosurewidget.h"

#include "contrast.h"
#include "enclosure/enclosurefixture.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

// Which controls can be used: those that act on a model only while there is one, those that
// read the bound driver only while the selector still offers it.

class TestEnclosureControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAModelOnlyTheSelectorActs();
    void withoutAModelNoBoxWritesIntoAModel();
    void driverButtonsFollowTheBinding();
    void deletedDriverKeepsTheName();
    void largeTableSelectorFollowsASave();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();

private:
    QPushButton *button(const QString &text) const { return buttonWithText(fixture->page.get(), text); }
    // The controls that act on the current model (the two driver buttons apart).
    QList<QWidget *> modelControls() const;
    // Every box of the parameter table and the two insertion sliders, by name, that the user
    // can reach now.
    QStringList usableModelBoxes() const;

    std::unique_ptr<PageFixture> fixture;
};

void TestEnclosureControls::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnclosureControls::init()
{
    fixture = std::make_unique<PageFixture>();
    QVERIFY(fixture->open());
}

void TestEnclosureControls::cleanup()
{
    fixture.reset();
}

QList<QWidget *> TestEnclosureControls::modelControls() const
{
    EnclosureWidget *w = fixture->page.get();
    return {button(QStringLiteral("− REMOVE")),
            button(QStringLiteral("DUPLICATE")),
            button(QStringLiteral("RENAME")),
            probe(w).encTypeCombo(),
            probe(w).boxVolumeSpin(),
            probe(w).numDriversSpin(),
            probe(w).seriesRadio(),
            probe(w).addedMassSpin(),
            probe(w).besselButton(),
            probe(w).b4Button(),
            probe(w).fsSpin(),
            probe(w).sdSpin()};
}

QStringList TestEnclosureControls::usableModelBoxes() const
{
    EnclosureWidget *w = fixture->page.get();
    QList<QWidget *> boxes = {probe(w).mainPort().slider, probe(w).secondPort().slider};
    for (QObject *object : probe(w).paramWidgets()) {
        if (auto *group = qobject_cast<QButtonGroup *>(object)) {
            for (QAbstractButton *b : group->buttons())
                boxes << b;
        } else if (auto *widget = qobject_cast<QWidget *>(object)) {
            boxes << widget;
        }
    }
    QStringList usable;
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i)->isEnabled())
            usable << QStringLiteral("%1 #%2 %3")
                          .arg(QString::fromLatin1(boxes.at(i)->metaObject()->className()))
                          .arg(i)
                          .arg(boxes.at(i)->objectName());
    }
    return usable;
}

// From the first start, not only after the last model went: with no model the PORT tab and
// every box that would write into a model are out of reach, so nothing typed there is lost.
void TestEnclosureControls::withoutAModelNoBoxWritesIntoAModel()
{
    fixture->store(exampleDriver());
    EnclosureWidget *w = fixture->build();
    QVERIFY(w);
    QCOMPARE(probe(w).paramWidgets().size(), std::size_t(ParamBox::Count));
    QVERIFY(!probe(w).paramTabs()->isTabEnabled(2));
    QCOMPARE(usableModelBoxes(), QStringList());
    // Clicking the PORT tab keeps the first tab.
    QTest::mouseClick(probe(w).paramTabs()->tabBar(), Qt::LeftButton, {},
                      probe(w).paramTabs()->tabBar()->tabRect(2).center());
    QCOMPARE(probe(w).paramTabs()->currentIndex(), 0);

    // A vented model opens them all; without it again they close as at the start.
    QTest::mouseClick(button(QStringLiteral("+ ADD")), Qt::LeftButton);
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    QVERIFY(probe(w).paramTabs()->isTabEnabled(2));
    QVERIFY(usableModelBoxes().size() > 20);
    {
        ModalAnswerer answer(w);
        answer.press(QMessageBox::Yes);
        RUN_WITH(answer, QTest::mouseClick(button(QStringLiteral("− REMOVE")), Qt::LeftButton));
    }
    QVERIFY(!probe(w).paramTabs()->isTabEnabled(2));
    QCOMPARE(usableModelBoxes(), QStringList());
}

void TestEnclosureControls::withoutAModelOnlyTheSelectorActs()
{
    const int id = fixture->store(exampleDriver());
    EnclosureWidget *w = fixture->build();
    QVERIFY(w);
    w->refreshDriverList();
    for (QWidget *control : modelControls())
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName() + control->metaObject()->className()));
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    QVERIFY(probe(w).driverCombo()->isEnabled());
    QVERIFY(button(QStringLiteral("+ ADD"))->isEnabled());

    // A vented model, then every model removed: back to the built state, nothing to act on.
    chooseWithKeys(probe(w).driverCombo(), 1);
    QCOMPARE(probe(w).models().size(), 1);
    QCOMPARE(probe(w).models().at(0).driverId, id);
    for (QWidget *control : modelControls())
        QVERIFY(control->isEnabled());
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    QVERIFY(!probe(w).b4Button()->isHidden());
    {
        ModalAnswerer answer(w);
        answer.press(QMessageBox::Yes);
        RUN_WITH(answer, QTest::mouseClick(button(QStringLiteral("− REMOVE")), Qt::LeftButton));
    }
    QVERIFY(probe(w).models().isEmpty());
    for (QWidget *control : modelControls())
        QVERIFY(!control->isEnabled());
    QVERIFY(probe(w).b4Button()->isHidden());
    QVERIFY(probe(w).closedQtcHint()->isHidden());
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
}

void TestEnclosureControls::driverButtonsFollowTheBinding()
{
    EnclosureWidget *w = fixture->buildWithDriver(exampleDriver());
    QVERIFY(w);
    QVERIFY(probe(w).viewParamsButton()->isEnabled());
    QVERIFY(button(QStringLiteral("Reset"))->isEnabled());
    // Manual entry keeps the values but has no driver to show or reset to.
    chooseWithKeys(probe(w).driverCombo(), 0);
    QCOMPARE(probe(w).models().at(0).driverId, -1);
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    chooseWithKeys(probe(w).driverCombo(), 1);
    QVERIFY(probe(w).viewParamsButton()->isEnabled());
    QVERIFY(button(QStringLiteral("Reset"))->isEnabled());
}

// A table large enough to be read off the GUI thread: after a save the selector is filled
// again once the read ends, with the new driver, and the model keeps its driver chosen.
void TestEnclosureControls::largeTableSelectorFollowsASave()
{
    QList<DriverRecord> records;
    for (int i = 0; i < 6000; ++i) {
        DriverRecord r = exampleDriver();
        r.model = QStringLiteral("W%1").arg(i);
        r.notes = QString(1000, QLatin1Char('n'));
        records << r;
    }
    QVERIFY(fixture->database->insertAll(records, false));
    const int bound = fixture->store(exampleDriver());
    QVERIFY(bound >= 0);
    EnclosureWidget *w = fixture->build();
    QVERIFY(w);
    QTRY_COMPARE(probe(w).driverCombo()->count(), 6002);
    w->useDriver(bound);
    const QString boundText = probe(w).driverCombo()->currentText();
    QCOMPARE(probe(w).models().at(0).driverId, bound);

    DriverRecord added = exampleDriver();
    added.make = QStringLiteral("Zeta");
    QVERIFY(fixture->store(added) >= 0);
    w->refreshDriverList();
    QTRY_COMPARE(probe(w).driverCombo()->count(), 6003);
    QCOMPARE(probe(w).models().at(0).driverId, bound);
    QCOMPARE(probe(w).driverCombo()->currentText(), boundText);
    QVERIFY(probe(w).driverCombo()->findText(QStringLiteral("Zeta"), Qt::MatchStartsWith) >= 0);
}

void TestEnclosureControls::deletedDriverKeepsTheName()
{
    const DriverRecord acme = exampleDriver();
    EnclosureWidget *w = fixture->buildWithDriver(acme);
    QVERIFY(w);
    chooseWithKeys(probe(w).encTypeCombo(), 1);
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 40 L / vented"));
    QVERIFY(fixture->database->remove(probe(w).models().at(0).driverId));
    w->refreshDriverList();
    QVERIFY(!probe(w).viewParamsButton()->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());

    // The next edits rename by volume and type and keep the driver.
    typeInto(probe(w).boxVolumeSpin(), QStringLiteral("141"));
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 141 L / vented"));
    chooseWithKeys(probe(w).encTypeCombo(), 0);
    QCOMPARE(probe(w).models().at(0).name, QStringLiteral("Acme W12 / 141 L / sealed"));
    QCOMPARE(probe(w).modelList()->item(0)->text().startsWith(QStringLiteral("Acme W12 / 141 L / sealed")), true);
}

void TestEnclosureControls::disabledButtonsLookDisabled_data()
{
    addThemeModeRows();
}

// The page's own button styles recede while the buttons cannot be used: their captions, and
// those of the wiring buttons, are visibly fainter with no model than once a model with a
// driver is current.
void TestEnclosureControls::disabledButtonsLookDisabled()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    fixture->store(exampleDriver());
    EnclosureWidget *w = fixture->build();
    QVERIFY(w);
    w->refreshDriverList();
    const QStringList captions = {QStringLiteral("− REMOVE"), QStringLiteral("DUPLICATE"), QStringLiteral("RENAME"),
                                  QStringLiteral("Reset"), QStringLiteral("Bessel")};
    // The wiring buttons' captions, right of their indicators.
    const QList<QRadioButton *> radios = {probe(w).seriesRadio(), probe(w).parallelRadio()};
    const auto contrasts = [&] {
        const QImage img = w->grab().toImage();
        QList<double> ratios;
        for (const QString &caption : captions) {
            QPushButton *b = button(caption);
            ratios << (b->isVisible() ? inkContrast(img, areaIn(w, b).adjusted(3, 3, -3, -3)) : 0.0);
        }
        for (QRadioButton *radio : radios) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const int indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).left();
            ratios << (radio->isVisible() ? inkContrast(img, areaIn(w, radio).adjusted(indicator + 2, 2, -2, -2))
                                          : 0.0);
        }
        return ratios;
    };
    const QList<double> off = contrasts();
    chooseWithKeys(probe(w).driverCombo(), 1);
    QCOMPARE(probe(w).models().size(), 1);
    const QList<double> on = contrasts();
    Theme::setStyleSheetHook({});
    qApp->setStyleSheet(QString());
    Theme::instance()->setMode(Theme::Dark);
    QStringList names = captions;
    for (QRadioButton *radio : radios)
        names << radio->text();
    for (int i = 0; i < names.size(); ++i) {
        if (on.at(i) == 0.0)
            continue; // not shown for this type
        QVERIFY2(
            off.at(i) < 3.0 && off.at(i) < on.at(i) - 1.5,
            qPrintable(QStringLiteral("%1: %2 disabled, %3 enabled").arg(names.at(i)).arg(off.at(i)).arg(on.at(i))));
    }
}

QTEST_MAIN(TestEnclosureControls)
#include "test_enclosurecontrols.moc"
