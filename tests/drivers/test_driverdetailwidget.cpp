/*
 * Exercises DriverDetailWidget, a page that shows one DriverRecord in named QLabels, shows a dash
 * for absent values and emits editRequested, deleteRequested and useRequested with the record's
 * id. Each test builds a widget, feeds it setDriver or clear, then reads labels by object name
 * through text() and finds buttons by caption through button(). Layout and contrast tests show the
 * window, and several switch the app-wide Theme mode and stylesheet. Those tests restore dark mode
 * and an empty stylesheet before their final assertions. formats changes the default locale, which
 * cleanup resets after every test, so each test starts from the same global state.
 */
#include "drivers/driverdetailwidget.h"

#include "keyboard.h"
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>

#include <QtTest>

#include <algorithm>
#include <utility>

#include "contrast.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

namespace {

// The 40 value labels.
const QStringList valueLabels = {
    "makeLabel",        "modelLabel", "dateLabel", "measuredByLabel", "notesLabel", "vMeasLabel", "rSeriesLabel",
    "voltageModeLabel", "reLabel",    "fsLabel",   "zmaxLabel",       "f1Label",    "f2Label",    "deltaMLabel",
    "foLabel",          "ddLabel",    "zminLabel", "f3Label",         "z12Label",   "r0Label",    "fsVerifyLabel",
    "qmsLabel",         "qesLabel",   "qtsLabel",  "mmsLabel",        "cmsLabel",   "rmsLabel",   "blLabel",
    "sdLabel",          "vasLabel",   "splLabel",  "leLabel",         "znomLabel",  "fLeLabel",   "kLeLabel",
    "xmaxLabel",        "xlimLabel",  "peLabel",   "hgLabel",         "vdLabel",
};

// The en dash a label shows when its value is absent or, for some fields, zero.
const QString dash = QStringLiteral("\u2013");

// A measured driver with the values of the formatting cases.
DriverRecord sample()
{
    // The id 7 is what buttons() and returnPressesFocusedButton expect in each signal. Re, Znom
    // and Xlim are 0 so formats can show that a zero Re is still written while a zero Znom or Xlim
    // becomes the dash.
    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.date_measured = QDate(2024, 3, 5);
    r.measured_by = QStringLiteral("Ann");
    r.notes = QStringLiteral("Glued dust cap.");
    r.v_meas = 2.0;
    r.voltage_mode = 1;
    r.r_series = 47.0;
    r.Re = 0.0;
    r.fs = 50.0;
    r.Zmax = 48.4567;
    r.f1 = 40.125;
    r.f2 = 62.3;
    r.delta_m = 0.0105;
    r.fo = 38.2;
    r.Dd = 0.13;
    r.Zmin = 6.1234;
    r.f3 = 1234.56;
    r.Z12 = 16.4317;
    r.R0 = 8.60714;
    r.fs_verify = 51.45;
    r.Qms = 4.5;
    r.Qes = 0.41;
    r.Qts = 0.376;
    r.mms = 0.0251;
    r.Cms = 0.00081;
    r.Rms = 0.99414;
    r.BL = 7.62;
    r.Sd = 0.0133;
    r.Vas = 0.0456;
    r.spl = 88.3;
    r.Le = 0.00045;
    r.Znom = 0;
    r.fLe = 1000;
    r.KLe = 0.0123;
    r.Xmax = 6.5;
    r.Xlim = 0;
    r.Pe = 80;
    r.Hg = 6;
    r.Vd = 86.45;
    return r;
}

} // namespace

class TestDriverDetailWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void emptyView();
    void formats_data();
    void formats();
    void crossCheck_data();
    void crossCheck();
    void rmsAndEmptyTexts();
    void outsideTextIsPlain();
    void buttons();
    void returnPressesFocusedButton_data();
    void returnPressesFocusedButton();
    void editOnly();
    void clearAndReplace();
    void anotherDriverStartsAtTop();
    void valuesBesideCaptions_data();
    void valuesBesideCaptions();
    void identityBesideCaptions_data();
    void identityBesideCaptions();
    void longTextsElidedButtonsInView_data();
    void longTextsElidedButtonsInView();
    void hugeValuesKeepThePageInView();
    void useNeedsEnclosureValues_data();
    void useNeedsEnclosureValues();
    void readableInBothModes_data();
    void readableInBothModes();

private:
    // A missing label yields a placeholder naming it, so QCOMPARE reports which name was absent
    // instead of dereferencing null.
    QString text(DriverDetailWidget &w, const QString &name)
    {
        auto *label = w.findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
    }
    // Returns the first push button whose text equals caption, or null; callers that click or
    // query it rely on the caption existing.
    QPushButton *button(DriverDetailWidget &w, const QString &caption)
    {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

void TestDriverDetailWidget::initTestCase()
{
    // Test mode points standard paths at test locations, so any files or settings the app reaches
    // through them stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
}

void TestDriverDetailWidget::cleanup()
{
    // formats sets a German default locale; putting back C after each test keeps later
    // expectations free of decimal commas.
    QLocale::setDefault(QLocale::c());
}

void TestDriverDetailWidget::emptyView()
{
    // No setDriver call: every label shows the dash and there is no id to send, so the enabled
    // buttons emit nothing when clicked.
    DriverDetailWidget w;
    for (const QString &name : valueLabels)
        QCOMPARE(text(w, name), dash);
    QSignalSpy edit(&w, &DriverDetailWidget::editRequested);
    QSignalSpy del(&w, &DriverDetailWidget::deleteRequested);
    QSignalSpy use(&w, &DriverDetailWidget::useRequested);
    for (const char *caption : {"Edit", "Delete", "Use for Enclosure"}) {
        QPushButton *b = button(w, QString::fromLatin1(caption));
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(edit.count() + del.count() + use.count(), 0);
}

void TestDriverDetailWidget::formats_data()
{
    // Expected texts by hand from the stored SI values and the unit of each row.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("make") << "makeLabel"
                          << "Acme";
    QTest::newRow("date in English") << "dateLabel"
                                     << "05 Mar 2024";
    QTest::newRow("measured by") << "measuredByLabel"
                                 << "Ann";
    QTest::newRow("notes") << "notesLabel"
                           << "Glued dust cap.";
    QTest::newRow("applied voltage, peak-to-peak") << "vMeasLabel"
                                                   << "2.000 V  (Peak-to-peak)";
    QTest::newRow("series resistor") << "rSeriesLabel"
                                     << "47.0 Ω";
    QTest::newRow("voltage format") << "voltageModeLabel"
                                    << "Peak-to-peak";
    QTest::newRow("Re 0 still written") << "reLabel"
                                        << "0.000 Ω";
    QTest::newRow("fs") << "fsLabel"
                        << "50.00 Hz";
    QTest::newRow("Zmax") << "zmaxLabel"
                          << "48.46 Ω";
    QTest::newRow("f2") << "f2Label"
                        << "62.30 Hz";
    QTest::newRow("added mass in g") << "deltaMLabel"
                                     << "10.50 g";
    QTest::newRow("fo") << "foLabel"
                        << "38.20 Hz";
    QTest::newRow("Dd in mm") << "ddLabel"
                              << "130.0 mm";
    QTest::newRow("Zmin") << "zminLabel"
                          << "6.123 Ω";
    // 1234.56 rounded to no decimals gives 1235.
    QTest::newRow("f3 without decimals") << "f3Label"
                                         << "1235 Hz";
    QTest::newRow("Z12") << "z12Label"
                         << "16.432 Ω";
    QTest::newRow("R0 without unit") << "r0Label"
                                     << "8.607";
    QTest::newRow("Qms") << "qmsLabel"
                         << "4.500";
    QTest::newRow("Qts") << "qtsLabel"
                         << "0.376";
    QTest::newRow("mms in g") << "mmsLabel"
                              << "25.100 g";
    QTest::newRow("Cms in mm/N") << "cmsLabel"
                                 << "0.810 mm/N";
    QTest::newRow("Rms") << "rmsLabel"
                         << "0.9941 kg/s";
    QTest::newRow("BL") << "blLabel"
                        << "7.620 Tm";
    QTest::newRow("Sd in cm²") << "sdLabel"
                               << "133.00 cm²";
    QTest::newRow("Vas in litres") << "vasLabel"
                                   << "45.600 L";
    QTest::newRow("spl") << "splLabel"
                         << "88.3 dB";
    QTest::newRow("Le in mH") << "leLabel"
                              << "0.4500 mH";
    QTest::newRow("Znom 0 is a dash") << "znomLabel" << dash;
    QTest::newRow("fLe") << "fLeLabel"
                         << "1000.0 Hz";
    QTest::newRow("KLe") << "kLeLabel"
                         << "0.01230 H·s^(1-n)";
    QTest::newRow("Xmax") << "xmaxLabel"
                          << "6.50 mm";
    QTest::newRow("Xlim 0 is a dash") << "xlimLabel" << dash;
    QTest::newRow("Pe") << "peLabel"
                        << "80.0 W";
    QTest::newRow("Hg") << "hgLabel"
                        << "6.00 mm";
    QTest::newRow("Vd") << "vdLabel"
                        << "86.45 cm³";
}

void TestDriverDetailWidget::formats()
{
    QFETCH(QString, label);
    QFETCH(QString, expected);
    // A locale with a decimal comma and German month names changes nothing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DriverDetailWidget w;
    w.setDriver(sample());
    QCOMPARE(text(w, label), expected);
}

void TestDriverDetailWidget::crossCheck_data()
{
    // deviation = 100·(fs_verify − fs)/fs, worked by hand; green below 3 %.
    QTest::addColumn<double>("fs");
    QTest::addColumn<double>("fsVerify");
    QTest::addColumn<QString>("expected");
    // A check never made shows no figure and no colour.
    QTest::newRow("datasheet driver, no side frequencies") << 40.0 << 0.0 << "–";
    QTest::newRow("fs 0, no side frequencies") << 0.0 << 0.0 << "–";
    // A zero fs cannot be divided by, so the deviation is shown as +0.00 % and green instead.
    QTest::newRow("fs 0 gives 0") << 0.0 << 12.0 << "<span style='color:#27ae60'>12.00 Hz  (+0.00 %)</span>";
    QTest::newRow("exactly 3 % is red") << 50.0 << 51.5 << "<span style='color:#e74c3c'>51.50 Hz  (+3.00 %)</span>";
    QTest::newRow("2.9 % is green") << 50.0 << 51.45 << "<span style='color:#27ae60'>51.45 Hz  (+2.90 %)</span>";
    QTest::newRow("negative, no plus") << 50.0 << 49.0 << "<span style='color:#27ae60'>49.00 Hz  (-2.00 %)</span>";
    QTest::newRow("equal") << 50.0 << 50.0 << "<span style='color:#27ae60'>50.00 Hz  (+0.00 %)</span>";
    QTest::newRow("-3 % is red") << 50.0 << 48.5 << "<span style='color:#e74c3c'>48.50 Hz  (-3.00 %)</span>";
}

void TestDriverDetailWidget::crossCheck()
{
    QFETCH(double, fs);
    QFETCH(double, fsVerify);
    QFETCH(QString, expected);
    DriverRecord r = sample();
    r.fs = fs;
    r.fs_verify = fsVerify;
    DriverDetailWidget w;
    w.setDriver(r);
    QCOMPARE(text(w, QStringLiteral("fsVerifyLabel")), expected);
}

void TestDriverDetailWidget::rmsAndEmptyTexts()
{
    DriverRecord r = sample();
    r.voltage_mode = 2; // anything but 1 is RMS
    r.v_meas = 1.0;
    r.notes.clear();
    // An invalid QDate counts as no date and shows the dash.
    r.date_measured = QDate();
    DriverDetailWidget w;
    w.setDriver(r);
    QCOMPARE(text(w, QStringLiteral("vMeasLabel")), QStringLiteral("1.000 V  (RMS)"));
    QCOMPARE(text(w, QStringLiteral("voltageModeLabel")), QStringLiteral("RMS"));
    QCOMPARE(text(w, QStringLiteral("notesLabel")), QStringLiteral("(none)"));
    QCOMPARE(text(w, QStringLiteral("dateLabel")), dash);
}

// Text from a record may hold tags and entities. Each such label must be plain text, and its shown
// text must equal the raw string, so nothing in it is rendered as markup.
void TestDriverDetailWidget::outsideTextIsPlain()
{
    DriverRecord r = sample();
    r.make = QStringLiteral("<b>Big</b> & Co");
    r.model = QStringLiteral("<img src=x>");
    r.measured_by = QStringLiteral("<a href='x'>me</a>");
    r.notes = QStringLiteral("<i>line</i>\nsecond &amp; line");
    DriverDetailWidget w;
    w.setDriver(r);
    for (const char *name : {"makeLabel", "modelLabel", "measuredByLabel", "notesLabel"}) {
        auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(text(w, QStringLiteral("makeLabel")), r.make);
    QCOMPARE(text(w, QStringLiteral("notesLabel")), r.notes);
}

void TestDriverDetailWidget::buttons()
{
    DriverDetailWidget w;
    w.setDriver(sample());
    QSignalSpy edit(&w, &DriverDetailWidget::editRequested);
    QSignalSpy del(&w, &DriverDetailWidget::deleteRequested);
    QSignalSpy use(&w, &DriverDetailWidget::useRequested);
    QTest::mouseClick(button(w, QStringLiteral("Delete")), Qt::LeftButton);
    QCOMPARE(del.count(), 1);
    // The first argument of the first recorded emission is the record's id.
    QCOMPARE(del.first().first().toInt(), 7);
    QCOMPARE(text(w, QStringLiteral("makeLabel")), QStringLiteral("Acme")); // the owner acts, not the view
    QTest::mouseClick(button(w, QStringLiteral("Edit")), Qt::LeftButton);
    QTest::mouseClick(button(w, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.first().first().toInt(), 7);
    QCOMPARE(use.count(), 1);
    QCOMPARE(use.first().first().toInt(), 7);
}

void TestDriverDetailWidget::returnPressesFocusedButton_data()
{
    // Supplies the caption, key and modifiers columns fetched below.
    pageButtonKeyRows();
}

// Return and Enter press the button that has the focus, as Space does.
void TestDriverDetailWidget::returnPressesFocusedButton()
{
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    DriverDetailWidget w;
    w.setDriver(sample());
    // Key events reach a button only in an active window holding focus, and QTRY_COMPARE waits
    // until the focus has moved.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy edit(&w, &DriverDetailWidget::editRequested);
    QSignalSpy del(&w, &DriverDetailWidget::deleteRequested);
    QSignalSpy use(&w, &DriverDetailWidget::useRequested);
    QPushButton *pressed = button(w, caption);
    pressed->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), pressed);
    QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The counts, in use, edit, delete order, must equal the bools 0 or 1 for the focused caption,
    // so only that button's signal fired, once.
    QCOMPARE(QList<int>({int(use.count()), int(edit.count()), int(del.count())}),
             QList<int>({caption == QStringLiteral("Use for Enclosure"), caption == QStringLiteral("Edit"),
                         caption == QStringLiteral("Delete")}));
    // Another key does nothing.
    QTest::keyClick(pressed, Qt::Key_A);
    // Still one emission in total after the A key.
    QCOMPARE(use.count() + edit.count() + del.count(), 1);
}

void TestDriverDetailWidget::editOnly()
{
    DriverDetailWidget w;
    w.setDriver(sample());
    w.show();
    // The window is shown first because isVisible is false for every child of a hidden window,
    // which would make the later true checks fail.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.setUseAndDeleteVisible(false);
    QVERIFY(!button(w, QStringLiteral("Use for Enclosure"))->isVisible());
    QVERIFY(!button(w, QStringLiteral("Delete"))->isVisible());
    QSignalSpy edit(&w, &DriverDetailWidget::editRequested);
    QTest::mouseClick(button(w, QStringLiteral("Edit")), Qt::LeftButton);
    QCOMPARE(edit.count(), 1);
    w.setUseAndDeleteVisible(true);
    QVERIFY(button(w, QStringLiteral("Use for Enclosure"))->isVisible());
    QVERIFY(button(w, QStringLiteral("Delete"))->isVisible());
}

void TestDriverDetailWidget::clearAndReplace()
{
    DriverDetailWidget w;
    w.setDriver(sample());
    // Only id, make, model and fs are set; each other field keeps the record's default. The checks
    // below show that no value from sample is left behind.
    DriverRecord other;
    other.id = 3;
    other.make = QStringLiteral("Beta");
    other.model = QStringLiteral("B1");
    other.fs = 40;
    w.setDriver(other);
    QCOMPARE(text(w, QStringLiteral("makeLabel")), QStringLiteral("Beta"));
    QCOMPARE(text(w, QStringLiteral("notesLabel")), QStringLiteral("(none)"));
    QCOMPARE(text(w, QStringLiteral("splLabel")), dash);
    QCOMPARE(text(w, QStringLiteral("vMeasLabel")), QStringLiteral("1.000 V  (RMS)"));
    QCOMPARE(text(w, QStringLiteral("rSeriesLabel")), QStringLiteral("50.0 Ω"));

    // After clear every label is the dash and the id is forgotten, so Delete emits nothing.
    w.clear();
    for (const QString &name : valueLabels)
        QCOMPARE(text(w, name), dash);
    QSignalSpy del(&w, &DriverDetailWidget::deleteRequested);
    QTest::mouseClick(button(w, QStringLiteral("Delete")), Qt::LeftButton);
    QCOMPARE(del.count(), 0);
}

// Scrolled down on one driver, the view shows the next one from its top.
void TestDriverDetailWidget::anotherDriverStartsAtTop()
{
    DriverDetailWidget w;
    // A 300 px tall window makes the content overflow, so the scroll bar gets a range; QTRY_VERIFY
    // waits for the layout to give it one.
    w.resize(700, 300);
    w.show();
    w.setDriver(sample());
    auto *bar = w.findChild<QScrollArea *>()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // The other driver differs from sample only in its id, yet the view must still reset the
    // scroll to the top.
    DriverRecord other = sample();
    other.id = 8;
    w.setDriver(other);
    QCOMPARE(bar->value(), 0);
}

namespace {

// Adds four rows: each of two window sizes in dark and in light mode. The mode travels as an int
// and is cast back to Theme::Mode in the test.
void addScreenRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("mode");
    for (const auto &[w, h] : {std::pair{1280, 800}, std::pair{1920, 1080}})
        for (const Theme::Mode mode : {Theme::Dark, Theme::Light})
            QTest::addRow("%dx%d %s", w, h, mode == Theme::Dark ? "dark" : "light") << w << h << int(mode);
}

} // namespace

void TestDriverDetailWidget::valuesBesideCaptions_data()
{
    addScreenRows();
}

// However wide the page, each value of a parameter grid starts just after the widest caption
// of its grid, not across the page.
void TestDriverDetailWidget::valuesBesideCaptions()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, mode);
    // The theme is set for the whole application before the widget is built, so its stylesheet
    // shapes the measured layout.
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    DriverDetailWidget w;
    w.resize(width, height);
    w.show();
    w.setDriver(sample());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int grids = 0;
    for (QGroupBox *box : w.findChildren<QGroupBox *>()) {
        // Only boxes laid out by a grid are parameter grids; the other boxes are skipped.
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        if (!grid)
            continue;
        ++grids;
        // Column 1 holds captions and column 2 holds values. captionsEnd uses each caption's
        // sizeHint width, not its cell, because the cell may stretch. For example, a caption at x
        // 20 with hint 90 ends at 110; a value at x 118 with spacing 6 gives a gap of 8, within
        // the 16 allowed.
        int captionsEnd = 0;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (QLayoutItem *item = grid->itemAtPosition(row, 1))
                captionsEnd = std::max(captionsEnd, item->widget()->x() + item->widget()->sizeHint().width());
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem *item = grid->itemAtPosition(row, 2);
            if (!item)
                continue;
            const int gap = item->widget()->x() - captionsEnd;
            QVERIFY2(gap >= 0 && gap <= 2 * grid->horizontalSpacing() + 4,
                     qPrintable(QStringLiteral("%1, row %2: %3 px").arg(box->title()).arg(row).arg(gap)));
        }
    }
    // The theme is put back before the count is compared, so a wrong count still leaves dark mode
    // and no stylesheet for the next test.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
    // Four boxes use a grid.
    QCOMPARE(grids, 4);
}

void TestDriverDetailWidget::identityBesideCaptions_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("direction");
    const QString arabic = QStringLiteral("\u0634\u0631\u0643\u0629 \u0627\u0644\u0635\u0648\u062A");
    for (int width : {1280, 1920}) {
        QTest::addRow("%d, Latin make", width) << width << QStringLiteral("Acme") << int(Qt::LeftToRight);
        QTest::addRow("%d, Arabic make", width) << width << arabic << int(Qt::LeftToRight);
        QTest::addRow("%d, Arabic make, right-to-left page", width) << width << arabic << int(Qt::RightToLeft);
        QTest::addRow("%d, Latin make, right-to-left page", width)
            << width << QStringLiteral("Acme") << int(Qt::RightToLeft);
    }
}

// The make, the model and the other values of the Identity and Setup boxes are drawn right
// beside their captions, whatever the direction of their text, on a page of either direction.
void TestDriverDetailWidget::identityBesideCaptions()
{
    QFETCH(int, width);
    QFETCH(QString, make);
    QFETCH(int, direction);
    DriverDetailWidget w;
    // The direction is set before the widget is shown, so the form lays out its captions on the
    // matching side from the start.
    w.setLayoutDirection(Qt::LayoutDirection(direction));
    w.resize(width, 800);
    w.show();
    DriverRecord r = sample();
    r.make = make;
    r.model = make + QStringLiteral(" 12");
    r.measured_by = make;
    w.setDriver(r);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    int rows = 0;
    for (QGroupBox *box : w.findChildren<QGroupBox *>()) {
        auto *form = qobject_cast<QFormLayout *>(box->layout());
        if (!form)
            continue;
        for (int row = 0; row < form->rowCount(); ++row) {
            // A QFormLayout row pairs a caption in the label role with a value in the field role;
            // rows lacking either are not counted.
            QLayoutItem *captionItem = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem *valueItem = form->itemAt(row, QFormLayout::FieldRole);
            if (!captionItem || !valueItem)
                continue;
            QWidget *caption = captionItem->widget();
            auto *value = qobject_cast<QLabel *>(valueItem->widget());
            // The columns of the value label where its text left ink.
            const QImage shot = value->grab().toImage();
            const QRgb background = shot.pixel(0, 0);
            int first = shot.width();
            int last = -1;
            for (int x = 0; x < shot.width(); ++x)
                for (int y = 0; y < shot.height(); ++y)
                    if (shot.pixel(x, y) != background) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            QVERIFY2(last >= 0, qPrintable(value->objectName()));
            const qreal scale = shot.devicePixelRatio();
            const int inkLeft = value->x() + int(first / scale);
            const int inkRight = value->x() + int(last / scale);
            // Left to right, the gap runs from the caption's right edge to the leftmost ink. On a
            // right-to-left page the caption sits to the right, so the gap runs from its left edge
            // to the rightmost ink. Text aligned to the far side of a wide field would fail either
            // way.
            const int gap = direction == Qt::LeftToRight ? inkLeft - caption->geometry().right()
                                                         : caption->geometry().left() - inkRight;
            QVERIFY2(gap >= 0 && gap <= 2 * form->horizontalSpacing() + 12,
                     qPrintable(QStringLiteral("%1: %2 px from its caption").arg(value->objectName()).arg(gap)));
            ++rows;
        }
    }
    // Seven form rows across the Identity and Setup boxes.
    QCOMPARE(rows, 7);
}

void TestDriverDetailWidget::longTextsElidedButtonsInView_data()
{
    addScreenRows();
}

// A long make, model or tester's name ends in "…" with the whole text in its tooltip, and the
// page neither scrolls sideways nor pushes its buttons out of view; a short one shows as it is.
void TestDriverDetailWidget::longTextsElidedButtonsInView()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    DriverDetailWidget w;
    w.resize(width, height);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DriverRecord r = sample();
    // The make repeats a 50-character phrase 12 times and the model holds 306 characters, far
    // wider than either window.
    r.make = QStringLiteral("Very Long Loudspeaker Laboratories International ").repeated(12).trimmed();
    r.model = QStringLiteral("Model-%1").arg(QString(300, QLatin1Char('X')));
    w.setDriver(r);
    // The layouts settle over a few passes of the event loop.
    QTest::qWait(50);
    auto *scroll = w.findChild<QScrollArea *>();
    // Read now, before the theme is reset; a maximum of 0 means the page never scrolls sideways.
    const int horizontalRange = scroll->horizontalScrollBar()->maximum();
    struct Shown {
        QString name, text, tooltip, full;
    };
    QList<Shown> shown;
    // The tester's name is kept from sample and is short, so it is the row expected to show
    // unchanged with no tooltip.
    for (const auto &[name, full] : {std::pair{"makeLabel", r.make}, std::pair{"modelLabel", r.model},
                                     std::pair{"measuredByLabel", r.measured_by}}) {
        auto *label = w.findChild<QLabel *>(QLatin1String(name));
        shown.append({QLatin1String(name), label->text(), label->toolTip(), full});
    }
    QList<QRect> buttons;
    for (const char *caption : {"Use for Enclosure", "Edit", "Delete"})
        buttons << QRect(button(w, QLatin1String(caption))->mapTo(&w, QPoint(0, 0)),
                         button(w, QLatin1String(caption))->size());
    // Everything is captured first and the theme restored before any assertion, so a failure
    // cannot leave the light theme behind.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());

    QCOMPARE(horizontalRange, 0);
    for (const QRect &b : buttons)
        QVERIFY2(QRect(QPoint(0, 0), w.size()).contains(b),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())));
    for (const Shown &s : shown) {
        if (s.full == r.measured_by) {
            QCOMPARE(s.text, s.full);
            QVERIFY(s.tooltip.isEmpty());
        } else {
            // A long text ends in U+2026, the text before it is a prefix of the full string, and
            // the tooltip holds the whole string.
            QVERIFY2(s.text.endsWith(QChar(0x2026)), qPrintable(s.name));
            QVERIFY(s.full.startsWith(s.text.chopped(1)));
            QCOMPARE(s.tooltip, s.full);
        }
    }
}

// A driver of values no driver has, as a file may hold them (1e308 in SI units): each value in
// scientific notation, none pushing the page wider than the window.
void TestDriverDetailWidget::hugeValuesKeepThePageInView()
{
    DriverDetailWidget w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DriverRecord r = sample();
    // Pointers to members set these six doubles to 1e308 through one loop.
    for (double DriverRecord::*member : {&DriverRecord::fs, &DriverRecord::Vas, &DriverRecord::Sd, &DriverRecord::Qts,
                                         &DriverRecord::fs_verify, &DriverRecord::Pe})
        r.*member = 1e308;
    r.v_meas = 1e308;
    r.r_series = 2.5e300;
    w.setDriver(r);
    QTest::qWait(50);
    // 1e308 m³ = 1e311 L, 1e308 m² = 1e312 cm²; √(f₁f₂) equal to fs deviates by 0 %.
    QCOMPARE(text(w, QStringLiteral("fsLabel")), QStringLiteral("1.00e+308 Hz"));
    QCOMPARE(text(w, QStringLiteral("vasLabel")), QStringLiteral("1.00e+311 L"));
    QCOMPARE(text(w, QStringLiteral("sdLabel")), QStringLiteral("1.00e+312 cm²"));
    QCOMPARE(text(w, QStringLiteral("qtsLabel")), QStringLiteral("1.00e+308"));
    QCOMPARE(text(w, QStringLiteral("peLabel")), QStringLiteral("1.00e+308 W"));
    QCOMPARE(text(w, QStringLiteral("vMeasLabel")), QStringLiteral("1.00e+308 V  (Peak-to-peak)"));
    QCOMPARE(text(w, QStringLiteral("rSeriesLabel")), QStringLiteral("2.50e+300 Ω"));
    // fs_verify equals fs, so the coloured span holds a deviation of +0.00 %; only its inner text
    // is checked, not the colour.
    QVERIFY2(text(w, QStringLiteral("fsVerifyLabel")).contains(QStringLiteral(">1.00e+308 Hz  (+0.00 %)<")),
             qPrintable(text(w, QStringLiteral("fsVerifyLabel"))));
    // Even with scientific notation nowhere is the page wider than the window.
    QCOMPARE(w.findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
}

void TestDriverDetailWidget::useNeedsEnclosureValues_data()
{
    QTest::addColumn<double>("qts");
    QTest::addColumn<double>("vas");
    QTest::addColumn<QString>("tooltip");
    // With a complete record the tooltip is empty; a missing Qts or Vas names the value and adds
    // this fixed explanation.
    const QString needs = QStringLiteral("; an enclosure model needs its make, model, fₛ, Qts and Vas.");
    QTest::newRow("complete") << 0.376 << 0.0456 << QString();
    QTest::newRow("no Vas") << 0.376 << 0.0 << QStringLiteral("This driver has no Vas") + needs;
    QTest::newRow("no Qts") << 0.0 << 0.0456 << QStringLiteral("This driver has no Qts") + needs;
}

// "Use for Enclosure" is offered only for a driver the enclosure modeller can take; its tooltip
// says what another one lacks, and clicking it does nothing.
void TestDriverDetailWidget::useNeedsEnclosureValues()
{
    QFETCH(double, qts);
    QFETCH(double, vas);
    QFETCH(QString, tooltip);
    DriverDetailWidget w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DriverRecord r = sample();
    r.Qts = qts;
    r.Vas = vas;
    w.setDriver(r);
    QPushButton *use = button(w, QStringLiteral("Use for Enclosure"));
    // The button is enabled exactly when no tooltip is expected.
    QCOMPARE(use->isEnabled(), tooltip.isEmpty());
    QCOMPARE(use->toolTip(), tooltip);
    QSignalSpy spy(&w, &DriverDetailWidget::useRequested);
    QTest::mouseClick(use, Qt::LeftButton);
    // Clicking a disabled button emits nothing.
    QCOMPARE(spy.count(), tooltip.isEmpty() ? 1 : 0);
    // The next driver decides for itself.
    w.setDriver(sample());
    // A complete record enables the button again and clears its tooltip, so no state carries over
    // from the previous driver.
    QVERIFY(use->isEnabled());
    QVERIFY(use->toolTip().isEmpty());
}

void TestDriverDetailWidget::readableInBothModes_data()
{
    // Supplies the mode column fetched below.
    addThemeModeRows();
}

// As grabbed: the notes and the Delete button are legible against what is behind them.
void TestDriverDetailWidget::readableInBothModes()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    installTheme(qApp);
    DriverDetailWidget w;
    w.resize(900, 700);
    w.show();
    w.setDriver(sample());
    auto *notes = w.findChild<QLabel *>(QStringLiteral("notesLabel"));
    auto *scroll = w.findChild<QScrollArea *>();
    // The comma expression scrolls the notes into view on each retry, then checks that the label
    // lies wholly inside the viewport. Contrast is measured on what is actually on screen.
    QTRY_VERIFY((scroll->ensureWidgetVisible(notes),
                 notes->mapTo(scroll->viewport(), QPoint(0, 0)).y() >= 0 &&
                     notes->mapTo(scroll->viewport(), QPoint(0, notes->height())).y() <= scroll->viewport()->height()));
    // textContrast comes from contrast.h; 4.5:1 is the minimum asserted below for both widgets.
    const double notesRatio = textContrast(&w, notes);
    scroll->verticalScrollBar()->setValue(0);
    QPushButton *del = nullptr;
    // Keeps the last button captioned Delete; QVERIFY then fails cleanly if there is none.
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Delete"))
            del = b;
    QVERIFY(del);
    const double deleteRatio = textContrast(&w, del);
    // The theme is reset before the ratio assertions, so a failing ratio still leaves dark mode
    // and no stylesheet.
    Theme::instance()->setMode(Theme::Dark);
    qApp->setStyleSheet(QString());
    QVERIFY2(notesRatio >= 4.5, qPrintable(QString::number(notesRatio)));
    QVERIFY2(deleteRatio >= 4.5, qPrintable(QString::number(deleteRatio)));
}

QTEST_MAIN(TestDriverDetailWidget)
#include "test_driverdetailwidget.moc"
