/*
 * Drives a DatasheetEntryWidget as a user would, through Qt Test, to check its computed-value hint
 * buttons, its Vd and per-coil resistance labels and its integrity check. The database and its
 * temporary directory are opened once for the whole run. Each test gets a fresh form built over
 * that database and cleared in init, then destroyed in cleanup, so values set in one test never
 * reach the next. Widgets are found by object name through requireChild, which the child, spin and
 * button helpers wrap. Data-driven tests pair a list of box names with a list of values set index
 * by index, then read a button's text, click it and check the box it fills.
 */
#include "core/driverdatabase.h"
#include "entry/datasheetentrywidget.h"
#include "entry/datasheethints.h"
#include "entry/entryfixtures.h"
#include "keyboard.h"
#include "testsupport.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// An applied value in the computed colour; the tests run in dark mode, where it is the model
// palette's blue (the record's #1a7db5 in light mode).
const QString computedInDark = QStringLiteral("QDoubleSpinBox { color:#7dd3fc; }");

} // namespace

// The datasheet form's hint buttons, its Vd and per-coil read-outs and its integrity check
// button, driven as a user does.
class TestDatasheetFormHints : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before all tests, and init and cleanup around every other
    // slot.
    void initTestCase();
    void init();
    void cleanup();

    void buttonsStartEmpty();
    void qtsHintAppliesAndDisables();
    void qmsNeedsDifference();
    void buttonTexts_data();
    void buttonTexts();
    void hintLeavesFocusAndPage_data();
    void hintLeavesFocusAndPage();
    void splButtonsNeedSpl();
    void perCoilLabel();
    void vdLabel();
    void outOfRangeHintClamps();
    void setHintButtonPrecision_data();
    void setHintButtonPrecision();

    void integrityButtonShowsResults();
    void secondIntegrityCheckReplacesTable();

private:
    // Looks up a widget of type T in the current form by object name; it is valid only between
    // init and cleanup, while form holds a widget.
    template <typename T>
    T *child(const char *name)
    {
        return requireChild<T>(form.get(), name);
    }
    QDoubleSpinBox *spin(const char *name) { return child<QDoubleSpinBox>(name); }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    // Members are destroyed in reverse order of declaration, so the form goes before the database
    // it was given a pointer to, and the database before dir.
    std::unique_ptr<DatasheetEntryWidget> form;
};

void TestDatasheetFormHints::initTestCase()
{
    // Opened once per run rather than per test; every form built in init shares it.
    openTestDatabase(dir, database);
}

void TestDatasheetFormHints::init()
{
    form = std::make_unique<DatasheetEntryWidget>(database.get());
    // Cleared right after construction so each test starts from the same empty form.
    form->clearForm();
}

void TestDatasheetFormHints::cleanup()
{
    // Destroys the form and with it every signal connection to its widgets before the next init
    // builds another.
    form.reset();
}

void TestDatasheetFormHints::buttonsStartEmpty()
{
    // Every hint button, the three that work back from SPL included, shows a dash and is disabled
    // on a cleared form.
    for (const char *name :
         {"reHintButton", "qtsHintButton", "qmsHintButton", "qesHintButton", "mmsHintButton", "cmsHintButton",
          "rmsHintButton", "blHintButton", "sdHintButton", "ddHintButton", "vasHintButton", "splHintButton",
          "qesFromSplButton", "vasFromSplButton", "blFromSplButton"}) {
        QCOMPARE(button(name)->text(), QStringLiteral("—"));
        QVERIFY2(!button(name)->isEnabled(), name);
    }
}

void TestDatasheetFormHints::qtsHintAppliesAndDisables()
{
    // Qts = Qms·Qes/(Qms+Qes) = 4·0.4/4.4 = 0.36364, shown on the button at four decimals as
    // 0.3636.
    spin("qmsSpin")->setValue(4.0);
    spin("qesSpin")->setValue(0.4);
    QCOMPARE(button("qtsHintButton")->text(), QStringLiteral("0.3636"));
    QVERIFY(button("qtsHintButton")->isEnabled());
    QTest::mouseClick(button("qtsHintButton"), Qt::LeftButton);
    // The box keeps three decimals, so the applied 0.36364 reads 0.364.
    QCOMPARE(spin("qtsSpin")->value(), 0.364);
    // 0.364 − 0.36364 = 0.00036 is below half a step of the last decimal.
    QCOMPARE(button("qtsHintButton")->text(), QStringLiteral("0.3636"));
    // Once the box shows the hint's value the button turns off, and the box takes the
    // computed-value style.
    QVERIFY(!button("qtsHintButton")->isEnabled());
    QCOMPARE(spin("qtsSpin")->styleSheet(), computedInDark);
}

void TestDatasheetFormHints::qmsNeedsDifference()
{
    // With Qts equal to Qes the Qms formula divides by their difference, zero here, so no hint is
    // offered.
    spin("qtsSpin")->setValue(0.4);
    spin("qesSpin")->setValue(0.4);
    QCOMPARE(button("qmsHintButton")->text(), QStringLiteral("—"));
    QVERIFY(!button("qmsHintButton")->isEnabled());
}

void TestDatasheetFormHints::buttonTexts_data()
{
    // Each row sets the listed boxes to the matching values in order; text is the button's label
    // and applied is the value the filled box reads at its own decimals.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("applied");
    // Texts are the python3 numbers above at the button's decimals; applied = what the box shows.
    QTest::newRow("mms") << QStringList{"fsSpin", "cmsSpin"} << QList<double>{30, 0.5} << "mmsHintButton"
                         << "56.290 g" << 56.290;
    // Cms = 1/((2π·30)²·0.05) = 5.629e-4 m/N, shown as 0.5629 mm/N.
    QTest::newRow("Cms") << QStringList{"fsSpin", "mmsSpin"} << QList<double>{30, 50} << "cmsHintButton"
                         << "0.5629 mm/N" << 0.563;
    // Cms = Vas/(ρc²Sd²) = 0.1/(1.2·344²·0.05²) = 2.817e-4 m/N.
    QTest::newRow("Cms from Vas") << QStringList{"fsSpin", "vasSpin", "sdSpin", "qmsSpin"}
                                  << QList<double>{30, 100, 500, 4} << "cmsHintButton"
                                  << "0.2817 mm/N" << 0.282;
    // Rms = 2π·30·0.05/4 = 2.35619 kg/s.
    QTest::newRow("Rms") << QStringList{"fsSpin", "mmsSpin", "qmsSpin"} << QList<double>{30, 50, 4} << "rmsHintButton"
                         << "2.35619 kg/s" << 2.3562;
    // A 200 mm cone has radius 10 cm, so Sd = π·10² = 314.16 cm²; the next row inverts it.
    QTest::newRow("Sd") << QStringList{"ddSpin"} << QList<double>{200} << "sdHintButton"
                        << "314.16 cm²" << 314.16;
    QTest::newRow("Dd") << QStringList{"sdSpin"} << QList<double>{314.16} << "ddHintButton"
                        << "200.0 mm" << 200.0;
    QTest::newRow("SPL") << QStringList{"fsSpin", "vasSpin", "qesSpin"} << QList<double>{30, 100, 0.4}
                         << "splHintButton"
                         << "90.3 dB" << 90.3;
    QTest::newRow("SPL from motor") << QStringList{"fsSpin", "blSpin", "reSpin", "mmsSpin", "sdSpin"}
                                    << QList<double>{30, 10, 6, 50, 500} << "splHintButton"
                                    << "91.8 dB" << 91.8;
    QTest::newRow("Qes from SPL") << QStringList{"splSpin", "fsSpin", "vasSpin"} << QList<double>{90.3, 30, 100}
                                  << "qesFromSplButton"
                                  << "0.401" << 0.401;
    QTest::newRow("Vas from SPL") << QStringList{"splSpin", "fsSpin", "qesSpin"} << QList<double>{90.3, 30, 0.4}
                                  << "vasFromSplButton"
                                  << "99.658 L" << 99.658;
    QTest::newRow("BL from SPL") << QStringList{"splSpin", "reSpin", "mmsSpin", "sdSpin"}
                                 << QList<double>{90.3, 6, 50, 500} << "blFromSplButton"
                                 << "8.397 Tm" << 8.397;
    // Re = BL²·Qes/(2πfs·Mms) = 100·0.4/(188.5·0.05) = 4.244 Ω.
    QTest::newRow("Re") << QStringList{"blSpin", "qesSpin", "fsSpin", "mmsSpin"} << QList<double>{10, 0.4, 30, 50}
                        << "reHintButton"
                        << "4.244 Ω" << 4.244;
    // BL = √(Re·2πfs·Mms/Qes) = √(6·9.425/0.4) = 11.890 Tm.
    QTest::newRow("BL") << QStringList{"reSpin", "qesSpin", "fsSpin", "mmsSpin"} << QList<double>{6, 0.4, 30, 50}
                        << "blHintButton"
                        << "11.890 Tm" << 11.89;
    // Vas = ρc²·Sd²·Cms = 1.2·344²·0.0314²·0.0005 m³ = 70.076 L.
    QTest::newRow("Vas") << QStringList{"cmsSpin", "ddSpin"} << QList<double>{0.5, 200} << "vasHintButton"
                         << "70.076 L" << 70.076;
}

void TestDatasheetFormHints::buttonTexts()
{
    QFETCH(QStringList, boxes);
    QFETCH(QList<double>, values);
    QFETCH(QString, buttonName);
    QFETCH(QString, text);
    QFETCH(double, applied);
    // Relies on boxes and values having the same length in every row.
    for (int i = 0; i < boxes.size(); ++i)
        spin(qPrintable(boxes[i]))->setValue(values[i]);
    QPushButton *b = button(qPrintable(buttonName));
    QCOMPARE(b->text(), text);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    // Clicking fills the box with the hint, so the box now matches it and the button turns off.
    QVERIFY(!b->isEnabled());

    // Maps the button to the box it fills: the three FromSpl buttons by prefix, every other by the
    // text before Hint, so mmsHintButton gives mmsSpin.
    const QString target = buttonName.startsWith(QLatin1String("qesFrom"))   ? "qesSpin"
                           : buttonName.startsWith(QLatin1String("vasFrom")) ? "vasSpin"
                           : buttonName.startsWith(QLatin1String("blFrom"))
                               ? "blSpin"
                               : buttonName.left(buttonName.indexOf("Hint")) + "Spin";
    QCOMPARE(spin(qPrintable(target))->value(), applied);
    QCOMPARE(spin(qPrintable(target))->styleSheet(), computedInDark);
}

void TestDatasheetFormHints::hintLeavesFocusAndPage_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Qts, clicked") << QStringList{"qmsSpin", "qesSpin"} << QList<double>{4, 0.4} << "qtsHintButton"
                                  << "qtsSpin" << false;
    QTest::newRow("Qts, Space") << QStringList{"qmsSpin", "qesSpin"} << QList<double>{4, 0.4} << "qtsHintButton"
                                << "qtsSpin" << true;
    QTest::newRow("mms, clicked") << QStringList{"fsSpin", "cmsSpin"} << QList<double>{30, 0.5} << "mmsHintButton"
                                  << "mmsSpin" << false;
    QTest::newRow("Vas from SPL, clicked")
        << QStringList{"splSpin", "fsSpin", "qesSpin"} << QList<double>{90.3, 30, 0.4} << "vasFromSplButton"
        << "vasSpin" << false;
}

// Applying a hint turns its button off: the focus goes to the box the hint filled, no box's text
// is selected (the next key typed replaces nothing), and the page does not scroll.
void TestDatasheetFormHints::hintLeavesFocusAndPage()
{
    QFETCH(QStringList, boxes);
    QFETCH(QList<double>, values);
    QFETCH(QString, buttonName);
    QFETCH(QString, target);
    QFETCH(bool, byKey);
    // Focus and scrolling only mean something on a shown, active window; the fixed size gives the
    // scroll area a set viewport.
    form->resize(1280, 800);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    for (int i = 0; i < boxes.size(); ++i)
        spin(qPrintable(boxes[i]))->setValue(values[i]);
    QPushButton *b = button(qPrintable(buttonName));
    QVERIFY(b->isEnabled());
    auto *scroll = form->findChild<QScrollArea *>();
    // Brings the button into view first and records that scroll position, which applying the hint
    // must leave unchanged.
    scroll->ensureWidgetVisible(b);
    const int scrolled = scroll->verticalScrollBar()->value();
    if (byKey) {
        // Space activates a focused push button, the keyboard path to the same click, so the
        // button must hold focus first.
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    } else {
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QVERIFY(!b->isEnabled());
    QVERIFY2(
        spin(qPrintable(target))->hasFocus(),
        qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none")));
    // Covers every line edit in the form, those inside spin boxes included; the failure message
    // names the widget that owns the edit.
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        QVERIFY2(edit->selectedText().isEmpty(), qPrintable(edit->parentWidget()->objectName()));
    QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
    // The next key goes after the value, replacing nothing.
    const double applied = spin(qPrintable(target))->value();
    // End only moves the cursor, so the value must stay as applied; this also shows keys now reach
    // the filled box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(spin(qPrintable(target))->value(), applied);
}

void TestDatasheetFormHints::splButtonsNeedSpl()
{
    // Every input the SPL-based buttons could use except SPL itself is set, yet all three stay
    // off, while the forward SPL hint is filled from fs, Vas and Qes.
    spin("fsSpin")->setValue(30);
    spin("vasSpin")->setValue(100);
    spin("qesSpin")->setValue(0.4);
    spin("reSpin")->setValue(6);
    spin("mmsSpin")->setValue(50);
    spin("sdSpin")->setValue(500);
    for (const char *name : {"qesFromSplButton", "vasFromSplButton", "blFromSplButton"}) {
        QCOMPARE(button(name)->text(), QStringLiteral("—"));
        QVERIFY(!button(name)->isEnabled());
    }
    QCOMPARE(button("splHintButton")->text(), QStringLiteral("90.3 dB"));
}

void TestDatasheetFormHints::perCoilLabel()
{
    form->show();
    auto *perCoil = child<QLabel>("perCoilLabel");
    spin("blSpin")->setValue(10);
    spin("qesSpin")->setValue(0.4);
    spin("fsSpin")->setValue(30);
    spin("mmsSpin")->setValue(50);
    // BL, Qes, fs and Mms give a hinted Re, but with no dual-coil choice the label still shows a
    // dash.
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: —"));
    QTest::mouseClick(child<QRadioButton>("dvcRadio"), Qt::LeftButton);
    QVERIFY(!child<QWidget>("dvcPanel")->isHidden());
    // With dual coils and no Re typed, the hinted Re of 4.244 Ω is used, halved to 2.122 Ω per
    // coil as series wiring does.
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 2.122 Ω"));
    QTest::mouseClick(child<QRadioButton>("parallelRadio"), Qt::LeftButton);
    // Parallel wiring doubles it instead: 2 × 4.244 = 8.488 Ω.
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 8.488 Ω"));
    // A typed Re is the driver's own: two 12 Ω coils in parallel give 6 Ω, in series 3 Ω each give 6 Ω.
    typeInto(spin("reSpin"), QStringLiteral("6"));
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 12.000 Ω"));
    spin("blSpin")->setValue(0);
    // Clearing BL removes the Re hint, yet the typed Re keeps the label at 12 Ω.
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 12.000 Ω"));
    QTest::mouseClick(child<QRadioButton>("seriesRadio"), Qt::LeftButton);
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: 3.000 Ω"));
    typeInto(spin("reSpin"), QStringLiteral("0"));
    // An Re of zero gives no per-coil value.
    QCOMPARE(perCoil->text(), QStringLiteral("Per-coil Rvc: —"));
}

void TestDatasheetFormHints::vdLabel()
{
    auto *vd = child<QLabel>("vdLabel");
    // What the label reads, without its markup.
    const auto shown = [vd] { return QTextDocumentFragment::fromHtml(vd->text()).toPlainText(); };
    const QString prompt = QStringLiteral("Enter Sᵈ (or Dᵈ) and Xmax to compute Vd");
    QCOMPARE(shown(), prompt);
    spin("ddSpin")->setValue(200);
    // Dd alone, without Xmax, still leaves the prompt.
    QCOMPARE(shown(), prompt);
    spin("xmaxSpin")->setValue(5);
    // π·0.1²·0.005 m³ = 157.08 cm³
    QCOMPARE(vd->text(), QStringLiteral("Sᵈ × Xmax = <b>157.08 cm³</b>"));
    // Vd is found while Sd is still empty, so it comes from Dd; the Dd hint, which needs Sd, stays
    // a dash.
    QCOMPARE(button("ddHintButton")->text(), QStringLiteral("—"));
    spin("xmaxSpin")->setValue(0);
    // A zero Xmax counts as missing and brings the prompt back.
    QCOMPARE(shown(), prompt);
}

void TestDatasheetFormHints::outOfRangeHintClamps()
{
    // Cms 100 mm/N over a 800 mm cone: Vas = 1e-4·1.2·344²·(π·0.16)²·1000 L, far above 99999 L.
    spin("cmsSpin")->setValue(100);
    spin("ddSpin")->setValue(800);
    QVERIFY(button("vasHintButton")->isEnabled());
    QTest::mouseClick(button("vasHintButton"), Qt::LeftButton);
    // The box caps the value at its maximum, 99999 L.
    QCOMPARE(spin("vasSpin")->value(), 99999.0);
    // The capped box differs from the hint, so the button stays on.
    QVERIFY(button("vasHintButton")->isEnabled());
}

void TestDatasheetFormHints::setHintButtonPrecision_data()
{
    // The button is on only when value and current differ by more than half a step at the given
    // precision: 1.5 against 1.0 at zero decimals is exactly 0.5 and stays off, while 1.51 turns
    // it on.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("current");
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("same shown value") << 0.36364 << 0.364 << 3 << false;
    QTest::newRow("one step away") << 0.3636 << 0.363 << 3 << true;
    QTest::newRow("exactly half a step") << 1.5 << 1.0 << 0 << false;
    QTest::newRow("just above half step") << 1.51 << 1.0 << 0 << true;
    QTest::newRow("box empty") << 56.29 << 0.0 << 3 << true;
}
void TestDatasheetFormHints::setHintButtonPrecision()
{
    QFETCH(double, value);
    QFETCH(double, current);
    QFETCH(int, precision);
    QFETCH(bool, enabled);
    // Called on a bare button outside any form; setHintButton keeps the unrounded value in the cv
    // property and sets the given text as passed.
    QPushButton b;
    setHintButton(&b, value, current, precision, QStringLiteral("x"));
    QCOMPARE(b.isEnabled(), enabled);
    QCOMPARE(b.property("cv").toDouble(), value);
    QCOMPARE(b.text(), QStringLiteral("x"));
}

void TestDatasheetFormHints::integrityButtonShowsResults()
{
    auto *group = requireChild<QGroupBox>(form.get(), "resultsGroup");
    auto *results = requireChild<QLabel>(form.get(), "resultsLabel");
    auto *check = requireChild<QPushButton>(form.get(), "integrityCheckButton");
    // The results group starts hidden; only the check button shows it.
    QVERIFY(group->isHidden());
    // Dd 200 mm, Sd 314.2 cm²: computed area 314.16 cm², 0.01 % off.
    requireChild<QDoubleSpinBox>(form.get(), "ddSpin")->setValue(200);
    requireChild<QDoubleSpinBox>(form.get(), "sdSpin")->setValue(314.2);
    // Kept as text so the comparison after the check sees any change the check makes to the box.
    const QString valuesBefore = QString::number(requireChild<QDoubleSpinBox>(form.get(), "sdSpin")->value());
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!group->isHidden());
    QVERIFY(
        results->text().contains(QStringLiteral("<td align='right'>314.20 cm²</td><td align='right'>314.16 cm²</td>")));
    // With only Dd and Sd set, one check applies.
    QVERIFY(results->text().contains(QStringLiteral("All 1 checks passed")));
    QCOMPARE(QString::number(requireChild<QDoubleSpinBox>(form.get(), "sdSpin")->value()), valuesBefore);

    QTest::mouseClick(requireChild<QPushButton>(form.get(), "clearButton"), Qt::LeftButton);
    // Clearing the form hides the results again.
    QVERIFY(group->isHidden());
}

void TestDatasheetFormHints::secondIntegrityCheckReplacesTable()
{
    auto *results = requireChild<QLabel>(form.get(), "resultsLabel");
    auto *check = requireChild<QPushButton>(form.get(), "integrityCheckButton");
    requireChild<QDoubleSpinBox>(form.get(), "qmsSpin")->setValue(4);
    requireChild<QDoubleSpinBox>(form.get(), "qesSpin")->setValue(0.4);
    requireChild<QDoubleSpinBox>(form.get(), "qtsSpin")->setValue(0.5);
    QTest::mouseClick(check, Qt::LeftButton);
    // Qms 4 and Qes 0.4 give a Qts of 0.3636, so 0.5 fails.
    QVERIFY(results->text().contains(QStringLiteral("FAIL")));
    // Results once shown follow every value typed after the check, and go wrong again as well.
    typeInto(requireChild<QDoubleSpinBox>(form.get(), "qtsSpin"), QStringLiteral("0.364"));
    QVERIFY(!results->text().contains(QStringLiteral("FAIL")));
    QVERIFY(results->text().contains(QStringLiteral("All 1 checks passed")));
    typeInto(requireChild<QDoubleSpinBox>(form.get(), "qtsSpin"), QStringLiteral("0.3"));
    QVERIFY(results->text().contains(QStringLiteral("FAIL")));
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(results->text().contains(QStringLiteral("FAIL")));
    // A second check rebuilds the results rather than appending, so the label holds one table.
    QCOMPARE(results->text().count(QStringLiteral("<table")), 1);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestDatasheetFormHints)
#include "test_datasheetformhints.moc"
