/*
 * Drives the Advanced Settings dialog of a real main window by clicks and typing, and checks what
 * it shows and what it applies. Each test opens the dialog through withDialog, which runs the test
 * body while the modal dialog is up. The body stores what it reads in locals, and the checks run
 * after the dialog has closed. The helpers find widgets by the exact caption of their form row and
 * return null when it is missing. init gives each test a temporary home, a guard holding the
 * default speed of sound and a new window; cleanup removes them and sets the theme back to dark,
 * which the theme tests expect at the start.
 */
#include "acoustics/boxmodel.h"
#include "app/mainwindow.h"
#include "app/windowfixture.h"
#include "contrast.h"
#include "enclosure/enclosurewidget.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "speedofsoundguard.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Speeds of sound from tests/acoustics/reference_ports_alignments.py: 343.2779991 m/s at
// 20 °C, 50 %, 1013.25 hPa; 346.2158033 m/s at 25 °C; 325.1931529 m/s at −10 °C, 90 %, 950 hPa.

namespace {

// The field of the form row captioned label, anywhere in the dialog.
QWidget *rowField(QWidget *dialog, const QString &label)
{
    // Searches every form layout in the dialog, nested ones included. The caption must match
    // exactly, colon included, and the first matching row wins.
    for (QFormLayout *form : dialog->findChildren<QFormLayout *>()) {
        for (int r = 0; r < form->rowCount(); ++r) {
            QLayoutItem *labelItem = form->itemAt(r, QFormLayout::LabelRole);
            QLayoutItem *fieldItem = form->itemAt(r, QFormLayout::FieldRole);
            auto *caption = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
            // fieldItem->widget() is null when the field is a layout rather than a widget, so
            // callers must cope with a null result.
            if (caption && caption->text() == label && fieldItem)
                return fieldItem->widget();
        }
    }
    return nullptr;
}

QDoubleSpinBox *airSpin(QWidget *dialog, const QString &label)
{
    // Null when the row is missing or its field is not a double spin box.
    return qobject_cast<QDoubleSpinBox *>(rowField(dialog, label));
}

QLabel *speedLabel(QWidget *dialog)
{
    return qobject_cast<QLabel *>(rowField(dialog, QStringLiteral("Speed of sound:")));
}

// Any member left null means that part of the range row was not found, and callers test for this
// before use.
struct RangeRowWidgets {
    QCheckBox *fixed = nullptr;
    QDoubleSpinBox *minimum = nullptr;
    QDoubleSpinBox *maximum = nullptr;
};

RangeRowWidgets rangeRow(QWidget *dialog, const QString &label)
{
    RangeRowWidgets row;
    QWidget *field = rowField(dialog, label);
    if (!field)
        return row;
    // The fixed check box is the first check box found under the row's field.
    row.fixed = field->findChild<QCheckBox *>();
    const QList<QDoubleSpinBox *> spins = field->findChildren<QDoubleSpinBox *>();
    // Only a field with exactly two spin boxes is accepted; they are taken as minimum and maximum
    // in the order findChildren returns them.
    if (spins.size() == 2) {
        row.minimum = spins[0];
        row.maximum = spins[1];
    }
    return row;
}

QPushButton *dialogButton(QWidget *dialog, const QString &text)
{
    // Removes the '&' mnemonic marker so that a caption such as "&OK" matches "OK".
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text().remove(QLatin1Char('&')) == text)
            return b;
    return nullptr;
}

// Replaces the text of a spin box key by key, as a user selecting it and typing.
QString storedMode()
{
    // Reads the stored theme mode from the default QSettings, which lives in the per-test home;
    // the theme test uses it to see what a mode change wrote.
    return QSettings().value(QStringLiteral("ui/themeMode")).toString();
}

} // namespace

class TestAdvancedSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void airRows_data();
    void airRows();
    void rangeRowsStartAutomatic_data();
    void rangeRowsStartAutomatic();
    void temperatureUpdatesReadOutAndOkApplies();
    void okReappliesTheShownAir();
    void statusMessageTimesOut();
    void theme_data();
    void theme();
    void rangesPassedAndPreset();
    void resetToDefaults();
    void boundsShowTheirWholeText();
    void indicatorsVisible_data();
    void indicatorsVisible();

private:
    // Opens the dialog from the sidebar and runs body on it; the dialog is rejected
    // afterwards if body left it open.
    void withDialog(const std::function<void(QDialog *)> &body);

    // Each test starts at the default speed of sound and hands back the speed it found.
    std::unique_ptr<SpeedOfSoundGuard> air;
    // The temporary home directory from freshHome, kept alive for the whole test so settings
    // written during it land there.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
};

void TestAdvancedSettings::initTestCase()
{
    startLikeTheProgram();
}

void TestAdvancedSettings::init()
{
    // The guard is set up before the window exists, so the window starts at the default speed of
    // sound.
    air = std::make_unique<SpeedOfSoundGuard>(defaultSpeedOfSound);
    home = freshHome();
    QVERIFY(home);
    showWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestAdvancedSettings::cleanup()
{
    // The window is destroyed first, while its home directory still exists and before the guard
    // hands back the speed.
    window.reset();
    // Theme is a singleton that outlives the window. theme and indicatorsVisible switch it, so it
    // is set back to dark for the next test.
    Theme::instance()->setMode(Theme::Dark);
    home.reset();
    air.reset();
}

void TestAdvancedSettings::withDialog(const std::function<void(QDialog *)> &body)
{
    QPushButton *entry = navButton(window.get(), QStringLiteral("Advanced Settings"));
    QVERIFY(entry);
    bool ran = false;
    // The handler runs when the modal dialog appears, so by the time the click below returns, body
    // has already run on the open dialog.
    ModalAnswerer answerer;
    answerer.then([&](QWidget *w) {
        ran = true;
        auto *dialog = qobject_cast<QDialog *>(w);
        if (dialog)
            body(dialog);
        // A body that pressed OK, Cancel or Escape has already hidden the dialog. Otherwise it is
        // rejected here so the modal loop ends and the click returns.
        if (w->isVisible())
            dialog ? dialog->reject() : (void)w->close();
    });
    QTest::mouseClick(entry, Qt::LeftButton);
    // Exactly one modal dialog may appear, and it must be the Advanced Settings dialog.
    QVERIFY(ran);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Advanced Settings"));
}

void TestAdvancedSettings::layout()
{
    QStringList groups;
    QStringList captions;
    QStringList buttons;
    int minimumWidth = 0;
    bool parentIsWindow = false;
    QString speedObjectName;
    // Values are stored rather than checked inside the lambda: a failing QVERIFY there would only
    // return from the lambda, not end the test.
    withDialog([&](QDialog *dialog) {
        minimumWidth = dialog->minimumWidth();
        parentIsWindow = dialog->parentWidget() == window.get();
        for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
            groups << g->title();
        // Captions are found by the object name FormCaption.
        for (QLabel *l : dialog->findChildren<QLabel *>(QStringLiteral("FormCaption")))
            captions << l->text();
        if (auto *box = dialog->findChild<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons())
                buttons << b->text().remove(QLatin1Char('&'));
        if (QLabel *speed = speedLabel(dialog))
            speedObjectName = speed->objectName();
    });
    QCOMPARE(minimumWidth, 420);
    QVERIFY(parentIsWindow);
    QCOMPARE(groups, QStringList({QStringLiteral("Appearance"), QStringLiteral("Air Conditions"),
                                  QStringLiteral("Plot Y-axis Ranges")}));
    QCOMPARE(
        captions,
        QStringList({QStringLiteral("Most surfaces switch live. A restart is recommended for a fully clean repaint."),
                     QStringLiteral("Affects all vented-box enclosure calculations.\nFormula: ISO 9613-1 / "
                                    "Cramer (1993).")}));
    QVERIFY(buttons.contains(QStringLiteral("OK")));
    QVERIFY(buttons.contains(QStringLiteral("Cancel")));
    QVERIFY(buttons.contains(QStringLiteral("Reset to defaults")));
    QCOMPARE(speedObjectName, QStringLiteral("ResultValue"));
}

void TestAdvancedSettings::airRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("temperature") << "Temperature:" << -40.0 << 60.0 << 0.5 << 1 << 20.0 << " °C";
    QTest::newRow("humidity") << "Relative humidity:" << 0.0 << 100.0 << 1.0 << 0 << 50.0 << " %";
    QTest::newRow("pressure") << "Air pressure:" << 800.0 << 1100.0 << 1.0 << 2 << 1013.25 << " hPa";
}

void TestAdvancedSettings::airRows()
{
    QFETCH(QString, label);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, suffix);

    // Whatever speed was applied before, the dialog opens with the default air.
    window->findChild<EnclosureWidget *>()->setSpeedOfSound(331.3);
    QList<double> seen;
    QString suffixSeen, readOut;
    int decimalsSeen = -1, width = 0;
    withDialog([&](QDialog *dialog) {
        QDoubleSpinBox *spin = airSpin(dialog, label);
        if (!spin)
            return;
        seen = {spin->minimum(), spin->maximum(), spin->singleStep(), spin->value()};
        decimalsSeen = spin->decimals();
        suffixSeen = spin->suffix();
        width = spin->width();
        readOut = speedLabel(dialog)->text();
    });
    QCOMPARE(seen, QList<double>({minimum, maximum, step, value}));
    QCOMPARE(decimalsSeen, decimals);
    QCOMPARE(suffixSeen, suffix);
    QCOMPARE(width, 130);
    // 343.2779991 m/s for 20 °C, 50 % and 1013.25 hPa, rounded to two decimals.
    QCOMPARE(readOut, QStringLiteral("343.28 m/s"));
}

void TestAdvancedSettings::rangeRowsStartAutomatic_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("spl") << "SPL Response:" << -40.0 << 140.0 << 0 << " dB";
    QTest::newRow("group delay") << "Group Delay:" << 0.0 << 500.0 << 0 << " ms";
    QTest::newRow("voltage") << "Voltage:" << 0.0 << 500.0 << 0 << " V";
    QTest::newRow("excursion") << "Excursion:" << 0.0 << 200.0 << 1 << " mm";
}

void TestAdvancedSettings::rangeRowsStartAutomatic()
{
    QFETCH(QString, label);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, decimals);
    QFETCH(QString, suffix);

    // Each flag starts at the opposite of its expected value, so a missing row fails the checks
    // below.
    bool found = false, checked = true, enabled = true, enabledWhenChecked = false;
    QList<double> values;
    QList<int> decimalsSeen, widths;
    QStringList suffixes;
    withDialog([&](QDialog *dialog) {
        const RangeRowWidgets row = rangeRow(dialog, label);
        if (!row.fixed || !row.minimum || !row.maximum)
            return;
        found = true;
        checked = row.fixed->isChecked();
        enabled = row.minimum->isEnabled() || row.maximum->isEnabled();
        values = {row.minimum->minimum(), row.minimum->maximum(), row.minimum->value(), row.maximum->value()};
        decimalsSeen = {row.minimum->decimals(), row.maximum->decimals()};
        widths = {row.minimum->width(), row.maximum->width()};
        suffixes = QStringList{row.minimum->suffix(), row.maximum->suffix()};
        // Checking "fixed" must enable both bound boxes.
        QTest::mouseClick(row.fixed, Qt::LeftButton);
        enabledWhenChecked = row.minimum->isEnabled() && row.maximum->isEnabled();
    });
    QVERIFY(found);
    QVERIFY(!checked);
    QVERIFY(!enabled);
    QVERIFY(enabledWhenChecked);
    // The minimum box's own limits are the default bounds, and both boxes start at those bounds.
    QCOMPARE(values, QList<double>({lower, upper, lower, upper}));
    QCOMPARE(decimalsSeen, QList<int>({decimals, decimals}));
    QCOMPARE(widths, QList<int>({80, 80}));
    QCOMPARE(suffixes, QStringList({suffix, suffix}));
}

void TestAdvancedSettings::temperatureUpdatesReadOutAndOkApplies()
{
    QString readOut;
    withDialog([&](QDialog *dialog) {
        typeAndLeave(airSpin(dialog, QStringLiteral("Temperature:")), QStringLiteral("25"));
        readOut = speedLabel(dialog)->text();
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });
    // 25 °C gives 346.2158033 m/s, which the read-out shows as 346.22 before OK is pressed.
    QCOMPARE(readOut, QStringLiteral("346.22 m/s"));
    QCOMPARE_REL(enclosureSpeedOfSound, 346.2158033, 1e-9);
    // The message shows temperature and pressure with one decimal each, so 1013.25 hPa reads
    // 1013.3.
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Speed of sound updated to 346.22 m/s  (T=25.0°C, RH=50%, P=1013.3 hPa)"));
}

void TestAdvancedSettings::okReappliesTheShownAir()
{
    // The speed is set away from the default first, so OK must apply the air shown even though no
    // field was edited.
    window->findChild<EnclosureWidget *>()->setSpeedOfSound(331.3);
    QCOMPARE(enclosureSpeedOfSound, 331.3);
    withDialog([&](QDialog *dialog) { QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton); });
    QCOMPARE_REL(enclosureSpeedOfSound, 343.2779991, 1e-9);

    // Cancel changes no speed.
    window->findChild<EnclosureWidget *>()->setSpeedOfSound(331.3);
    withDialog([&](QDialog *dialog) {
        typeAndLeave(airSpin(dialog, QStringLiteral("Temperature:")), QStringLiteral("30"));
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    });
    // Exact equality: Cancel must leave the speed untouched, even after a temperature was typed.
    QCOMPARE(enclosureSpeedOfSound, 331.3);
}

void TestAdvancedSettings::statusMessageTimesOut()
{
    withDialog([&](QDialog *dialog) { QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton); });
    QCOMPARE(window->statusBar()->currentMessage(),
             QStringLiteral("Speed of sound updated to 343.28 m/s  (T=20.0°C, RH=50%, P=1013.3 hPa)"));
    // Shown for eight seconds, then the bar stays empty.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage().isEmpty(), 10000);
}

void TestAdvancedSettings::theme_data()
{
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<QString>("storedAfter");

    // Choosing Light takes effect while the dialog is open. OK keeps it; Cancel and Escape both
    // return to dark, both live and in the stored setting.
    QTest::newRow("ok keeps light") << "OK" << int(Theme::Light) << "light";
    QTest::newRow("cancel restores dark") << "Cancel" << int(Theme::Dark) << "dark";
    QTest::newRow("escape restores dark") << "Escape" << int(Theme::Dark) << "dark";
}

void TestAdvancedSettings::theme()
{
    QFETCH(QString, close);
    QFETCH(int, modeAfter);
    QFETCH(QString, storedAfter);

    bool darkChecked = false;
    int modeWhileOpen = -1;
    QString storedWhileOpen;
    QString styleWhileOpen;
    // The stylesheet in force under dark mode, captured before the dialog opens.
    const QString darkStyle = qApp->styleSheet();
    withDialog([&](QDialog *dialog) {
        QRadioButton *dark = nullptr, *light = nullptr;
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>()) {
            if (r->text() == QLatin1String("Dark"))
                dark = r;
            if (r->text() == QLatin1String("Light"))
                light = r;
        }
        if (!dark || !light)
            return;
        // The dialog must open with Dark selected, matching the mode cleanup left.
        darkChecked = dark->isChecked() && !light->isChecked();
        QTest::mouseClick(light, Qt::LeftButton);
        modeWhileOpen = Theme::instance()->mode();
        storedWhileOpen = storedMode();
        styleWhileOpen = qApp->styleSheet();
        if (close == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialogButton(dialog, close), Qt::LeftButton);
    });
    QVERIFY(darkChecked);
    QCOMPARE(modeWhileOpen, int(Theme::Light));
    QCOMPARE(storedWhileOpen, QStringLiteral("light"));
    QVERIFY(styleWhileOpen != darkStyle); // the whole program restyled at once
    QCOMPARE(int(Theme::instance()->mode()), modeAfter);
    QCOMPARE(storedMode(), storedAfter);
    // The stylesheet returns to the exact dark text only when the mode ends as dark.
    QCOMPARE(qApp->styleSheet() == darkStyle, modeAfter == int(Theme::Dark));
}

void TestAdvancedSettings::rangesPassedAndPreset()
{
    withDialog([&](QDialog *dialog) {
        const RangeRowWidgets spl = rangeRow(dialog, QStringLiteral("SPL Response:"));
        // Each row is checked before typing so its bound boxes are enabled.
        QTest::mouseClick(spl.fixed, Qt::LeftButton);
        typeAndLeave(spl.minimum, QStringLiteral("20"));
        typeAndLeave(spl.maximum, QStringLiteral("120"));
        // A minimum above the maximum is passed on as it is.
        const RangeRowWidgets excursion = rangeRow(dialog, QStringLiteral("Excursion:"));
        QTest::mouseClick(excursion.fixed, Qt::LeftButton);
        typeAndLeave(excursion.minimum, QStringLiteral("15.5"));
        typeAndLeave(excursion.maximum, QStringLiteral("4"));
        // An unchecked row passes an empty range, whatever its boxes show.
        const RangeRowWidgets voltage = rangeRow(dialog, QStringLiteral("Voltage:"));
        QTest::mouseClick(voltage.fixed, Qt::LeftButton);
        typeAndLeave(voltage.maximum, QStringLiteral("80"));
        // The second click unchecks the row after 80 was typed, so the voltage range must come out
        // empty.
        QTest::mouseClick(voltage.fixed, Qt::LeftButton);
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });
    auto *page = window->findChild<EnclosureWidget *>();
    const PlotRanges r = page->plotRanges();
    QVERIFY(r.splRange.isFixed());
    QCOMPARE(*r.splRange.min, 20.0);
    QCOMPARE(*r.splRange.max, 120.0);
    QVERIFY(r.excursionRange.isFixed());
    QCOMPARE(*r.excursionRange.min, 15.5);
    QCOMPARE(*r.excursionRange.max, 4.0);
    // Empty means both optional bounds are unset; the untouched group delay row behaves the same
    // way.
    QVERIFY(!r.voltageRange.min && !r.voltageRange.max);
    QVERIFY(!r.groupDelayRange.min && !r.groupDelayRange.max);

    // The next opening shows the ranges in force.
    QList<double> splShown, excursionShown;
    bool splChecked = false, voltageChecked = true, splEnabled = false;
    withDialog([&](QDialog *dialog) {
        const RangeRowWidgets spl = rangeRow(dialog, QStringLiteral("SPL Response:"));
        const RangeRowWidgets excursion = rangeRow(dialog, QStringLiteral("Excursion:"));
        splChecked = spl.fixed->isChecked();
        splEnabled = spl.minimum->isEnabled() && spl.maximum->isEnabled();
        voltageChecked = rangeRow(dialog, QStringLiteral("Voltage:")).fixed->isChecked();
        splShown = {spl.minimum->value(), spl.maximum->value()};
        excursionShown = {excursion.minimum->value(), excursion.maximum->value()};
        // Cancel keeps the ranges.
        QTest::mouseClick(spl.fixed, Qt::LeftButton);
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    });
    QVERIFY(splChecked);
    QVERIFY(splEnabled);
    QVERIFY(!voltageChecked);
    QCOMPARE(splShown, QList<double>({20, 120}));
    QCOMPARE(excursionShown, QList<double>({15.5, 4}));
    QVERIFY(page->plotRanges().splRange.isFixed());
}

void TestAdvancedSettings::resetToDefaults()
{
    QList<double> airAfter;
    QList<bool> fixedAfter;
    QList<double> boundsAfter;
    QString readOutBefore, readOutAfter;
    bool stillOpen = false;
    withDialog([&](QDialog *dialog) {
        // −10 °C, 90 % and 950 hPa give 325.1931529 m/s, read as 325.19.
        typeAndLeave(airSpin(dialog, QStringLiteral("Temperature:")), QStringLiteral("-10"));
        typeAndLeave(airSpin(dialog, QStringLiteral("Relative humidity:")), QStringLiteral("90"));
        typeAndLeave(airSpin(dialog, QStringLiteral("Air pressure:")), QStringLiteral("950"));
        readOutBefore = speedLabel(dialog)->text();
        const QStringList rows = {QStringLiteral("SPL Response:"), QStringLiteral("Group Delay:"),
                                  QStringLiteral("Voltage:"), QStringLiteral("Excursion:")};
        for (const QString &label : rows)
            QTest::mouseClick(rangeRow(dialog, label).fixed, Qt::LeftButton);
        const RangeRowWidgets spl = rangeRow(dialog, QStringLiteral("SPL Response:"));
        typeAndLeave(spl.minimum, QStringLiteral("30"));

        // Reset must leave the dialog open, return the air fields to their defaults and uncheck
        // every row, but it keeps the typed SPL minimum of 30 and the maximum of 140.
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Reset to defaults")), Qt::LeftButton);
        stillOpen = dialog->isVisible();
        airAfter = {airSpin(dialog, QStringLiteral("Temperature:"))->value(),
                    airSpin(dialog, QStringLiteral("Relative humidity:"))->value(),
                    airSpin(dialog, QStringLiteral("Air pressure:"))->value()};
        for (const QString &label : rows)
            fixedAfter << rangeRow(dialog, label).fixed->isChecked();
        boundsAfter = {spl.minimum->value(), spl.maximum->value()};
        readOutAfter = speedLabel(dialog)->text();
    });
    QVERIFY(stillOpen);
    QCOMPARE(readOutBefore, QStringLiteral("325.19 m/s"));
    QCOMPARE(airAfter, QList<double>({20, 50, 1013.25}));
    QCOMPARE(fixedAfter, QList<bool>({false, false, false, false}));
    QCOMPARE(boundsAfter, QList<double>({30, 140})); // the range values stay
    QCOMPARE(readOutAfter, QStringLiteral("343.28 m/s"));
}

// Every bound box shows its whole text, also the widest ("200.0 mm", "-40 dB"), and the eight
// boxes keep one width so the columns line up.
void TestAdvancedSettings::boundsShowTheirWholeText()
{
    QStringList clipped;
    QSet<int> widths;
    int boxes = 0;
    withDialog([&](QDialog *dialog) {
        for (const QString &label : {QStringLiteral("SPL Response:"), QStringLiteral("Group Delay:"),
                                     QStringLiteral("Voltage:"), QStringLiteral("Excursion:")}) {
            const RangeRowWidgets row = rangeRow(dialog, label);
            if (!row.fixed)
                continue;
            // Checking the row enables its boxes, as they are when a user types a bound.
            QTest::mouseClick(row.fixed, Qt::LeftButton);
            for (QDoubleSpinBox *spin : {row.minimum, row.maximum}) {
                ++boxes;
                widths.insert(spin->width());
                QLineEdit *edit = spin->findChild<QLineEdit *>();
                const QMargins text = edit->textMargins();
                // QLineEdit keeps two pixels free on each side of its text.
                const int room = edit->contentsRect().width() - text.left() - text.right() - 4;
                // The displayed text is measured in the box's own font against the room left
                // inside its frame.
                if (edit->fontMetrics().horizontalAdvance(edit->text()) > room)
                    clipped << edit->text();
            }
        }
    });
    // Four rows with two boxes each; fewer means a row or box was not found.
    QCOMPARE(boxes, 8);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral(", "))));
    QCOMPARE(widths.size(), 1);
    QVERIFY(*widths.begin() >= 80);
}

void TestAdvancedSettings::indicatorsVisible_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light);
}

// The check-box and radio indicators stand out from the dialog (3 : 1, the contrast a control's
// outline needs), checked and unchecked.
void TestAdvancedSettings::indicatorsVisible()
{
    QFETCH(int, mode);
    // The mode is set before the dialog opens, so the dialog is built in that theme.
    Theme::instance()->setMode(Theme::Mode(mode));
    QStringList faint;
    int seen = 0;
    withDialog([&](QDialog *dialog) {
        const RangeRowWidgets spl = rangeRow(dialog, QStringLiteral("SPL Response:"));
        // Checking the SPL box puts both checked and unchecked indicators in the same picture.
        if (spl.fixed)
            QTest::mouseClick(spl.fixed, Qt::LeftButton);
        QList<QAbstractButton *> buttons;
        for (QCheckBox *c : dialog->findChildren<QCheckBox *>())
            buttons << c;
        for (QRadioButton *r : dialog->findChildren<QRadioButton *>())
            buttons << r;
        // One grab of the whole dialog, taken after every state change, is used for all the
        // buttons.
        const QImage img = dialog->grab().toImage();
        for (QAbstractButton *b : buttons) {
            QStyleOptionButton option;
            option.initFrom(b);
            const bool radio = qobject_cast<QRadioButton *>(b);
            const QRect indicator =
                b->style()
                    ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, b)
                    .translated(b->mapTo(dialog, QPoint()));
            // What the indicator stands on: the dialog just left of the button.
            const QColor around = img.pixelColor(b->mapTo(dialog, QPoint()) + QPoint(-2, b->height() / 2));
            // The best ratio over all indicator pixels is kept, starting at 1.0, the lowest ratio
            // possible. An indicator passes if any pixel reaches 3 : 1 against the background.
            double best = 1.0;
            for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                for (int x = indicator.left(); x <= indicator.right(); ++x)
                    best = std::max(best, contrastRatio(img.pixelColor(x, y), around));
            ++seen;
            if (best < 3.0)
                faint << QStringLiteral("%1%2 %3")
                             .arg(b->text(), b->isChecked() ? " (checked)" : "")
                             .arg(best, 0, 'f', 2);
        }
    });
    // Four range check boxes plus the Dark and Light radios make six.
    QCOMPARE(seen, 6);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral(", "))));
}

// Needs a full QApplication because the tests show real widgets and grab them.
QTEST_MAIN(TestAdvancedSettings)
#include "test_advancedsettings.moc"
