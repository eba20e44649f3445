/*
 * Drives an enclosure page into one of seven setups through its controls and checks that the
 * report built from the current model says the same as the page. A fresh PageFixture is built in
 * init and dropped in cleanup, so each data row starts from a new page. After the setup, a list
 * pairs each report row label with a lambda that reads the page's box or read-out and formats it
 * as the report prints it. The report HTML is then built as Export PDF builds it, and each row is
 * looked up by label: a dash means the row must be absent, any other value must match. The number
 * of table rows must equal the rows matched plus the drawn rows found, so no row goes unchecked.
 */
#include "enclosure/enclosurewidget.h"

#include "core/numeric.h"
#include "enclosure/enclosurefixture.h"
#include "modalanswerer.h"
#include "report/reportdocument.h"
#include "report/reporthtml.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <optional>

// The report's comparison tables state what the enclosure page states: each row of a model's
// column equals the page's box or read-out for that model, for every type.

namespace {

// The report's sign for "no value"; when a cell yields it, the row must be missing from the report
// altogether.
const QString dash = QStringLiteral("&mdash;");

enum Setup { Sealed, Vented, InfiniteBaffle, Bandpass4, Bandpass6, HalfFilled, AddedMassPerDriver };

// A read-out label as the report prints it.
QString readout(const QLabel *label)
{
    // A label showing dashText() becomes the HTML entity; any other text is HTML-escaped, so
    // characters such as & or < compare as the report writes them.
    return label->text() == dashText() ? dash : label->text().toHtmlEscaped();
}

// A box's value with the report's decimals.
QString box(const QAbstractSpinBox *b, int decimals)
{
    // Only a QDoubleSpinBox uses the decimals; any other box is read as a QSpinBox and printed as
    // a whole number.
    if (auto *d = qobject_cast<const QDoubleSpinBox *>(b))
        return formatFixed(d->value(), decimals);
    return QString::number(static_cast<const QSpinBox *>(b)->value());
}

// A T/S box: still at its lowest value it holds a placeholder, no value the user gave.
QString driverBox(const QDoubleSpinBox *b, int decimals)
{
    // A box still at or below its minimum yields the dash. For example, a box with minimum 0 that
    // still reads 0 gives a dash, so the report must leave out that row.
    return b->value() <= b->minimum() ? dash : box(b, decimals);
}

} // namespace

// Needed for QTest::addColumn<Setup> and QFETCH to carry the enum through the data table.
Q_DECLARE_METATYPE(Setup)

class TestEnclosureReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportStatesWhatThePageShows_data();
    void reportStatesWhatThePageShows();

private:
    // Owned per test function: created in init and reset in cleanup.
    std::unique_ptr<PageFixture> fixture;
};

void TestEnclosureReport::initTestCase()
{
    // Points QStandardPaths at test locations so the run does not read or write the user's own
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void TestEnclosureReport::init()
{
    fixture = std::make_unique<PageFixture>();
    // A fixture that fails to open ends the row here, before any page is built.
    QVERIFY(fixture->open());
}

void TestEnclosureReport::cleanup()
{
    fixture.reset();
}

void TestEnclosureReport::reportStatesWhatThePageShows_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::newRow("sealed") << Sealed;
    QTest::newRow("vented") << Vented;
    QTest::newRow("infinite baffle") << InfiniteBaffle;
    QTest::newRow("bandpass 4th order") << Bandpass4;
    QTest::newRow("bandpass 6th order") << Bandpass6;
    QTest::newRow("half-filled manual entry") << HalfFilled;
    QTest::newRow("added mass, power per driver") << AddedMassPerDriver;
}

void TestEnclosureReport::reportStatesWhatThePageShows()
{
    QFETCH(Setup, setup);
    EnclosureWidget *page = fixture->buildWithDriver(pageDriver(QStringLiteral("W10")));
    QVERIFY(page);
    EnclosureWidget &w = *page;

    // The type by its selector position: sealed, vented, 4th, 6th order, infinite baffle.
    switch (setup) {
    case Sealed:
        typeAndLeave(probe(w).boxVolumeSpin(), QStringLiteral("25"));
        break;
    case Vented:
        chooseWithKeys(probe(w).encTypeCombo(), 1);
        typeAndLeave(probe(w).boxVolumeSpin(), QStringLiteral("50"));
        // The port tuning box is on parameter tab 2, so that tab is opened before typing into it.
        probe(w).paramTabs()->setCurrentIndex(2);
        typeAndLeave(probe(w).portFbSpin(), QStringLiteral("32"));
        break;
    case InfiniteBaffle:
        chooseWithKeys(probe(w).encTypeCombo(), 4);
        break;
    case Bandpass4:
        chooseWithKeys(probe(w).encTypeCombo(), 2);
        typeAndLeave(probe(w).boxVolumeSpin(), QStringLiteral("30"));
        typeAndLeave(probe(w).frontVolumeSpin(), QStringLiteral("20"));
        typeAndLeave(probe(w).frontFbSpin(), QStringLiteral("55"));
        break;
    case Bandpass6:
        chooseWithKeys(probe(w).encTypeCombo(), 3);
        typeAndLeave(probe(w).frontVolumeSpin(), QStringLiteral("20"));
        probe(w).paramTabs()->setCurrentIndex(2);
        typeAndLeave(probe(w).portFbSpin(), QStringLiteral("40"));
        break;
    case HalfFilled: {
        // A new model in manual entry with only the closed-form values typed.
        QTest::mouseClick(buttonWithText(page, QStringLiteral("+ ADD")), Qt::LeftButton);
        // The answerer is set up before the double-click and presses Ok on the message box that
        // the click brings up. RUN_WITH runs the click while the answerer is in place.
        ModalAnswerer answer(page);
        answer.press(QMessageBox::Ok);
        RUN_WITH(answer, QTest::mouseDClick(probe(w).fsSpin()->findChild<QLineEdit *>(), Qt::LeftButton));
        // Only fs, Vas, Qts and Qes get values. The other T/S boxes stay at their minimum, so
        // driverBox expects their rows to be absent.
        typeInto(probe(w).fsSpin(), QStringLiteral("30"));
        typeInto(probe(w).vasSpin(), QStringLiteral("50"));
        typeInto(probe(w).qtsSpin(), QStringLiteral("0.4"));
        typeInto(probe(w).qesSpin(), QStringLiteral("0.45"));
        break;
    }
    case AddedMassPerDriver:
        chooseWithKeys(probe(w).encTypeCombo(), 1);
        typeAndLeave(probe(w).numDriversSpin(), QStringLiteral("2"));
        typeAndLeave(probe(w).addedMassSpin(), QStringLiteral("100"));
        probe(w).plotTabs()->setCurrentIndex(0);
        // Checking per-driver switches the power row's label to "per driver", which perDriver
        // picks up below.
        QTest::mouseClick(probe(w).plotSlot(PlotId::Response).perDriver, Qt::LeftButton);
        typeAndLeave(probe(w).plotSlot(PlotId::Response).power, QStringLiteral("100"));
        break;
    }
    // The page must not be in the middle of an update when its boxes and read-outs are read.
    QVERIFY(!probe(w).updating());

    // Read once before the list is built. When tab 2 is disabled the type has no port, and every
    // port row is expected as a dash.
    const bool port = probe(w).paramTabs()->isTabEnabled(2);
    const bool round = probe(w).mainPort().shape->currentIndex() == 0;
    const bool perDriver = probe(w).plotSlot(PlotId::Response).perDriver->isChecked();
    // The report states the harmonic without its unit, so "64 Hz" is expected as "64". Text
    // without the " Hz" ending expects the row to be absent.
    const QString harmonic = probe(w).mainPort().harmonic->text();
    using Cell = std::function<QString()>;
    // Each lambda captures by reference and reads the page only when called in the loop below. The
    // list order does not affect the checks.
    const QList<std::pair<QString, Cell>> page_ = {
        {"fs (Hz)", [&] { return driverBox(probe(w).fsSpin(), 1); }},
        {"Vas (L)", [&] { return driverBox(probe(w).vasSpin(), 2); }},
        {"Qts", [&] { return driverBox(probe(w).qtsSpin(), 3); }},
        {"Qes", [&] { return driverBox(probe(w).qesSpin(), 3); }},
        {"Qms", [&] { return driverBox(probe(w).qmsSpin(), 3); }},
        {"Re (Ohm)", [&] { return driverBox(probe(w).reSpin(), 2); }},
        {"mms (g)", [&] { return driverBox(probe(w).mmsSpin(), 2); }},
        {"Added mass (g)",
         [&] { return probe(w).addedMassSpin()->value() > 0 ? box(probe(w).addedMassSpin(), 2) : dash; }},
        {"BL (Tm)", [&] { return driverBox(probe(w).blSpin(), 2); }},
        {"Sd (cm2)", [&] { return driverBox(probe(w).sdSpin(), 1); }},
        {"# drivers", [&] { return box(probe(w).numDriversSpin(), 0); }},
        {"Type", [&] { return encTypeName(encTypeAtComboPosition(probe(w).encTypeCombo()->currentIndex())); }},
        {"Volume (L)",
         [&] {
             // A visible infinite-baffle label reading "∞" expects the report's &infin; entity;
             // otherwise the box volume with two decimals is expected.
             return !probe(w).infiniteBaffleLabel()->isHidden() &&
                            probe(w).infiniteBaffleLabel()->text() == QStringLiteral("∞")
                        ? QStringLiteral("&infin;")
                        : box(probe(w).boxVolumeSpin(), 2);
         }},
        {"fb (Hz)", [&] { return port ? box(probe(w).portFbSpin(), 1) : dash; }},
        {"QL", [&] { return port ? box(probe(w).portQlSpin(), 2) : dash; }},
        {"Front vol (L)",
         [&] { return !probe(w).frontVolumeSpin()->isHidden() ? box(probe(w).frontVolumeSpin(), 2) : dash; }},
        {"Front fb (Hz)", [&] { return !probe(w).frontFbSpin()->isHidden() ? box(probe(w).frontFbSpin(), 1) : dash; }},
        {"alpha", [&] { return readout(probe(w).alphaValue()); }},
        {"Fc (Hz)",
         [&] { return probe(w).fcCaption()->text() == QStringLiteral("Fc:") ? readout(probe(w).fcValue()) : dash; }},
        // An infinite baffle states its Qtc in the model list, where the read-out row is hidden.
        {"Qtc",
         [&] {
             // When the read-out row is hidden, the value is taken from the current model list
             // entry. An entry ending "[Qtc=0.71]" gives "0.71", and a dash there or no match
             // gives the dash.
             if (probe(w).qtcCaption()->text() == QStringLiteral("Qtc:") && !probe(w).qtcValue()->isHidden())
                 return readout(probe(w).qtcValue());
             // Static, so the pattern is compiled once for all rows.
             static const QRegularExpression listed(QStringLiteral("Qtc=([^\\]]+)\\]$"));
             const QRegularExpressionMatch match = listed.match(probe(w).modelList()->currentItem()->text());
             return match.hasMatch() && match.captured(1) != dashText() ? match.captured(1) : dash;
         }},
        {"Port shape", [&] { return port ? probe(w).mainPort().shape->currentText() : dash; }},
        {"Port size (mm)",
         [&] {
             if (!port)
                 return dash;
             // A round port (shape index 0) reads as "D 78.0"; any other shape reads as width " x
             // " height, each with one decimal.
             return round ? QStringLiteral("D ") + box(probe(w).mainPort().diameter, 1)
                          : box(probe(w).mainPort().width, 1) + QStringLiteral(" x ") +
                                box(probe(w).mainPort().height, 1);
         }},
        {"Shared walls",
         [&] { return port && !round ? QString::number(probe(w).mainPort().walls->currentIndex()) : dash; }},
        {"# ports", [&] { return port ? box(probe(w).mainPort().count, 0) : dash; }},
        {"2nd harmonic (Hz)",
         [&] { return port && harmonic.endsWith(QStringLiteral(" Hz")) ? harmonic.chopped(3) : dash; }},
        {"f3 (Hz)", [&] { return readout(probe(w).f3Value()); }},
        {"eta0 (%)", [&] { return readout(probe(w).eta0Value()); }},
        {"Ref SPL 1W/1m (dB)", [&] { return readout(probe(w).splValue()); }},
        {perDriver ? "Applied power per driver (W)" : "Applied power in total (W)",
         [&] { return box(probe(w).plotSlot(PlotId::Response).power, 2); }},
    };

    // The report as the page's Export PDF builds it.
    PdfExportOptions options;
    // The options take the response plot's power and per-driver flag, the same values the last row
    // of the list reads.
    options.appliedPower = probe(w).plotSlot(PlotId::Response).power->value();
    options.powerPerDriver = perDriver;
    // Only the current model goes into the report, so each row holds a single model's cell.
    const QList<BoxModel> chosen = {probe(w).models().at(probe(w).currentIndex())};
    const QString html = buildReportHtml(options, chosen, nullptr);

    int checked = 0;
    for (const auto &[label, cell] : page_) {
        const QString expected = cell();
        const std::optional<QStringList> got = rowCells(html, label);
        if (expected == dash) {
            // On failure, the message names the row and the cells the report wrongly printed,
            // joined by |.
            QVERIFY2(!got, qPrintable(label + QStringLiteral(": ") + got.value_or(QStringList()).join(u'|')));
            continue;
        }
        QVERIFY2(got, qPrintable(label + QStringLiteral(" absent, the page shows ") + expected));
        // A row's cells joined with | must equal the page value exactly, including its decimals.
        QCOMPARE(got->join(u'|'), expected);
        ++checked;
    }
    // Every other row is drawn, not read out: the passband level and the excursion limits.
    int others = 0;
    // These rows come from the plots rather than from a read-out. Each one found adds to the
    // count.
    for (const char *label : {"Passband SPL (dB)", "Xmax (mm)", "Xlim (mm)"})
        others += rowCells(html, QString::fromLatin1(label)) ? 1 : 0;
    // Each "<tr><td>" opens a labelled row. For example, 20 matched rows plus 2 drawn rows require
    // exactly 22 in the HTML.
    QCOMPARE(int(html.count(QStringLiteral("<tr><td>"))), checked + others);
}

// QTEST_MAIN provides the QApplication that the widgets need.
QTEST_MAIN(TestEnclosureReport)
#include "test_enclosurereport.moc"
