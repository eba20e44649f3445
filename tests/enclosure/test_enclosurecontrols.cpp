#include "enclosure/enclosurewidget.h"

#include "contrast.h"
#include "enclosure/enclosurefixture.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Which controls can be used: those that act on a model only while there is one, those that
// read the bound driver only while the selector still offers it.

class EnclosureWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void withoutAModelOnlyTheSelectorActs();
    void driverButtonsFollowTheBinding();
    void deletedDriverKeepsTheName();
    void disabledButtonsLookDisabled_data();
    void disabledButtonsLookDisabled();

private:
    QPushButton *button(const QString &text) const { return buttonWithText(fixture->page.get(), text); }
    // The controls that act on the current model (the two driver buttons apart).
    QList<QWidget *> modelControls() const;

    std::unique_ptr<PageFixture> fixture;
};

void EnclosureWidgetTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void EnclosureWidgetTest::init()
{
    fixture = std::make_unique<PageFixture>();
    QVERIFY(fixture->open());
}

void EnclosureWidgetTest::cleanup()
{
    fixture.reset();
}

QList<QWidget *> EnclosureWidgetTest::modelControls() const
{
    EnclosureWidget *w = fixture->page.get();
    return {button(QStringLiteral("− REMOVE")),
            button(QStringLiteral("DUPLICATE")),
            button(QStringLiteral("RENAME")),
            w->encTypeCombo,
            w->boxVolumeSpin,
            w->numDriversSpin,
            w->seriesRadio,
            w->addedMassSpin,
            w->besselButton,
            w->b4Button,
            w->fsSpin,
            w->sdSpin};
}

void EnclosureWidgetTest::withoutAModelOnlyTheSelectorActs()
{
    const int id = fixture->store(exampleDriver());
    EnclosureWidget *w = fixture->build();
    QVERIFY(w);
    w->refreshDriverList();
    for (QWidget *control : modelControls())
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName() + control->metaObject()->className()));
    QVERIFY(!w->viewParamsButton->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    QVERIFY(w->driverCombo->isEnabled());
    QVERIFY(button(QStringLiteral("+ ADD"))->isEnabled());

    // A vented model, then every model removed: back to the built state, nothing to act on.
    chooseWithKeys(w->driverCombo, 1);
    QCOMPARE(w->models.size(), 1);
    QCOMPARE(w->models.at(0).driverId, id);
    for (QWidget *control : modelControls())
        QVERIFY(control->isEnabled());
    chooseWithKeys(w->encTypeCombo, 1);
    QVERIFY(!w->b4Button->isHidden());
    QTest::mouseClick(button(QStringLiteral("− REMOVE")), Qt::LeftButton);
    QVERIFY(w->models.isEmpty());
    for (QWidget *control : modelControls())
        QVERIFY(!control->isEnabled());
    QVERIFY(w->b4Button->isHidden());
    QVERIFY(w->closedQtcHint->isHidden());
    QVERIFY(!w->viewParamsButton->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
}

void EnclosureWidgetTest::driverButtonsFollowTheBinding()
{
    EnclosureWidget *w = fixture->buildWithDriver(exampleDriver());
    QVERIFY(w);
    QVERIFY(w->viewParamsButton->isEnabled());
    QVERIFY(button(QStringLiteral("Reset"))->isEnabled());
    // Manual entry keeps the values but has no driver to show or reset to.
    chooseWithKeys(w->driverCombo, 0);
    QCOMPARE(w->models.at(0).driverId, -1);
    QVERIFY(!w->viewParamsButton->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());
    chooseWithKeys(w->driverCombo, 1);
    QVERIFY(w->viewParamsButton->isEnabled());
    QVERIFY(button(QStringLiteral("Reset"))->isEnabled());
}

void EnclosureWidgetTest::deletedDriverKeepsTheName()
{
    const DriverRecord acme = exampleDriver();
    EnclosureWidget *w = fixture->buildWithDriver(acme);
    QVERIFY(w);
    chooseWithKeys(w->encTypeCombo, 1);
    QCOMPARE(w->models.at(0).name, QStringLiteral("Acme W12 / 40 L / vented"));
    QVERIFY(fixture->database->remove(w->models.at(0).driverId));
    w->refreshDriverList();
    QVERIFY(!w->viewParamsButton->isEnabled());
    QVERIFY(!button(QStringLiteral("Reset"))->isEnabled());

    // The next edits rename by volume and type and keep the driver.
    typeInto(w->boxVolumeSpin, QStringLiteral("141"));
    QCOMPARE(w->models.at(0).name, QStringLiteral("Acme W12 / 141 L / vented"));
    chooseWithKeys(w->encTypeCombo, 0);
    QCOMPARE(w->models.at(0).name, QStringLiteral("Acme W12 / 141 L / sealed"));
    QCOMPARE(w->modelList->item(0)->text().startsWith(QStringLiteral("Acme W12 / 141 L / sealed")), true);
}

void EnclosureWidgetTest::disabledButtonsLookDisabled_data()
{
    addThemeModeRows();
}

// The page's own button styles recede while the buttons cannot be used: their captions are
// visibly fainter with no model than once a model with a driver is current.
void EnclosureWidgetTest::disabledButtonsLookDisabled()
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
    const auto contrasts = [&] {
        const QImage img = w->grab().toImage();
        QList<double> ratios;
        for (const QString &caption : captions) {
            QPushButton *b = button(caption);
            ratios << (b->isVisible() ? inkContrast(img, areaIn(w, b).adjusted(3, 3, -3, -3)) : 0.0);
        }
        return ratios;
    };
    const QList<double> off = contrasts();
    chooseWithKeys(w->driverCombo, 1);
    QCOMPARE(w->models.size(), 1);
    const QList<double> on = contrasts();
    Theme::setStyleSheetHook({});
    qApp->setStyleSheet(QString());
    Theme::instance()->setMode(Theme::Dark);
    for (int i = 0; i < captions.size(); ++i) {
        if (on.at(i) == 0.0)
            continue; // not shown for this type
        QVERIFY2(
            off.at(i) < 3.0 && off.at(i) < on.at(i) - 1.5,
            qPrintable(QStringLiteral("%1: %2 disabled, %3 enabled").arg(captions.at(i)).arg(off.at(i)).arg(on.at(i))));
    }
}

QTEST_MAIN(EnclosureWidgetTest)
#include "test_enclosurecontrols.moc"
