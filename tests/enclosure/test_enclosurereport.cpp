#include "enclosure/enclosurewidget.h"

#include "core/numeric.h"
#include "enclosure/enclosurefixture.h"
#include "modalanswerer.h"
#include "report/reportdocument.h"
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

const QString dash = QStringLiteral("&mdash;");

enum Setup { Sealed, Vented, InfiniteBaffle, Bandpass4, Bandpass6, HalfFilled, AddedMassPerDriver };

// The cells of the row with this label, or nothing when the row is absent.
std::optional<QStringList> rowCells(const QString &html, const QString &label)
{
    const QString start = QStringLiteral("<tr><td>") + label + QStringLiteral("</td>");
    const qsizetype at = html.indexOf(start);
    if (at < 0)
        return std::nullopt;
    const qsizetype end = html.indexOf(QStringLiteral("</tr>"), at);
    const QString row = html.mid(at + start.size(), end - at - start.size());
    static const QRegularExpression cell(QStringLiteral("<td align='right'>(.*?)</td>"));
    QStringList cells;
    for (auto it = cell.globalMatch(row); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}

// A read-out label as the report prints it.
QString readout(const QLabel *label)
{
    return label->text() == dashText() ? dash : label->text().toHtmlEscaped();
}

// A box's value with the report's decimals.
QString box(const QAbstractSpinBox *b, int decimals)
{
    if (auto *d = qobject_cast<const QDoubleSpinBox *>(b))
        return formatFixed(d->value(), decimals);
    return QString::number(static_cast<const QSpinBox *>(b)->value());
}

// A T/S box: still at its lowest value it holds a placeholder, no value the user gave.
QString driverBox(const QDoubleSpinBox *b, int decimals)
{
    return b->value() <= b->minimum() ? dash : box(b, decimals);
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class EnclosureWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reportStatesWhatThePageShows_data();
    void reportStatesWhatThePageShows();

private:
    std::unique_ptr<PageFixture> fixture;
};

void EnclosureWidgetTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::instance()->setMode(Theme::Dark);
    installTheme(qApp);
}

void EnclosureWidgetTest::init()
{
    enclosureSpeedOfSound = defaultSpeedOfSound;
    fixture = std::make_unique<PageFixture>();
    QVERIFY(fixture->open());
}

void EnclosureWidgetTest::cleanup()
{
    fixture.reset();
}

void EnclosureWidgetTest::reportStatesWhatThePageShows_data()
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

void EnclosureWidgetTest::reportStatesWhatThePageShows()
{
    QFETCH(Setup, setup);
    EnclosureWidget *page = fixture->buildWithDriver(pageDriver(QStringLiteral("W10")));
    QVERIFY(page);
    EnclosureWidget &w = *page;

    // The type by its selector position: sealed, vented, 4th, 6th order, infinite baffle.
    switch (setup) {
    case Sealed:
        typeAndLeave(w.boxVolumeSpin, QStringLiteral("25"));
        break;
    case Vented:
        chooseWithKeys(w.encTypeCombo, 1);
        typeAndLeave(w.boxVolumeSpin, QStringLiteral("50"));
        w.paramTabs->setCurrentIndex(2);
        typeAndLeave(w.portFbSpin, QStringLiteral("32"));
        break;
    case InfiniteBaffle:
        chooseWithKeys(w.encTypeCombo, 4);
        break;
    case Bandpass4:
        chooseWithKeys(w.encTypeCombo, 2);
        typeAndLeave(w.boxVolumeSpin, QStringLiteral("30"));
        typeAndLeave(w.frontVolumeSpin, QStringLiteral("20"));
        typeAndLeave(w.frontFbSpin, QStringLiteral("55"));
        break;
    case Bandpass6:
        chooseWithKeys(w.encTypeCombo, 3);
        typeAndLeave(w.frontVolumeSpin, QStringLiteral("20"));
        w.paramTabs->setCurrentIndex(2);
        typeAndLeave(w.portFbSpin, QStringLiteral("40"));
        break;
    case HalfFilled: {
        // A new model in manual entry with only the closed-form values typed.
        QTest::mouseClick(buttonWithText(page, QStringLiteral("+ ADD")), Qt::LeftButton);
        ModalAnswerer answer(page);
        answer.press(QMessageBox::Ok);
        RUN_WITH(answer, QTest::mouseDClick(w.fsSpin->findChild<QLineEdit *>(), Qt::LeftButton));
        typeInto(w.fsSpin, QStringLiteral("30"));
        typeInto(w.vasSpin, QStringLiteral("50"));
        typeInto(w.qtsSpin, QStringLiteral("0.4"));
        typeInto(w.qesSpin, QStringLiteral("0.45"));
        break;
    }
    case AddedMassPerDriver:
        chooseWithKeys(w.encTypeCombo, 1);
        typeAndLeave(w.numDriversSpin, QStringLiteral("2"));
        typeAndLeave(w.addedMassSpin, QStringLiteral("100"));
        w.plotTabs->setCurrentIndex(0);
        QTest::mouseClick(w.plotSlot(PlotId::Response).perDriver, Qt::LeftButton);
        typeAndLeave(w.plotSlot(PlotId::Response).power, QStringLiteral("100"));
        break;
    }
    QVERIFY(!w.updating);

    const bool port = w.paramTabs->isTabEnabled(2);
    const bool round = w.mainPort.shape->currentIndex() == 0;
    const bool perDriver = w.plotSlot(PlotId::Response).perDriver->isChecked();
    const QString harmonic = w.mainPort.harmonic->text();
    using Cell = std::function<QString()>;
    const QList<std::pair<QString, Cell>> page_ = {
        {"fs (Hz)", [&] { return driverBox(w.fsSpin, 1); }},
        {"Vas (L)", [&] { return driverBox(w.vasSpin, 2); }},
        {"Qts", [&] { return driverBox(w.qtsSpin, 3); }},
        {"Qes", [&] { return driverBox(w.qesSpin, 3); }},
        {"Qms", [&] { return driverBox(w.qmsSpin, 3); }},
        {"Re (Ohm)", [&] { return driverBox(w.reSpin, 2); }},
        {"mms (g)", [&] { return driverBox(w.mmsSpin, 2); }},
        {"Added mass (g)", [&] { return w.addedMassSpin->value() > 0 ? box(w.addedMassSpin, 2) : dash; }},
        {"BL (Tm)", [&] { return driverBox(w.blSpin, 2); }},
        {"Sd (cm2)", [&] { return driverBox(w.sdSpin, 1); }},
        {"# drivers", [&] { return box(w.numDriversSpin, 0); }},
        {"Type", [&] { return encTypeName(encTypeAtComboPosition(w.encTypeCombo->currentIndex())); }},
        {"Volume (L)",
         [&] {
             return !w.infiniteBaffleLabel->isHidden() && w.infiniteBaffleLabel->text() == QStringLiteral("∞")
                        ? QStringLiteral("&infin;")
                        : box(w.boxVolumeSpin, 2);
         }},
        {"fb (Hz)", [&] { return port ? box(w.portFbSpin, 1) : dash; }},
        {"QL", [&] { return port ? box(w.portQlSpin, 2) : dash; }},
        {"Front vol (L)", [&] { return !w.frontVolumeSpin->isHidden() ? box(w.frontVolumeSpin, 2) : dash; }},
        {"Front fb (Hz)", [&] { return !w.frontFbSpin->isHidden() ? box(w.frontFbSpin, 1) : dash; }},
        {"alpha", [&] { return readout(w.alphaValue); }},
        {"Fc (Hz)", [&] { return w.fcCaption->text() == QStringLiteral("Fc:") ? readout(w.fcValue) : dash; }},
        // An infinite baffle states its Qtc in the model list, where the read-out row is hidden.
        {"Qtc",
         [&] {
             if (w.qtcCaption->text() == QStringLiteral("Qtc:") && !w.qtcValue->isHidden())
                 return readout(w.qtcValue);
             static const QRegularExpression listed(QStringLiteral("Qtc=([^\\]]+)\\]$"));
             const QRegularExpressionMatch match = listed.match(w.modelList->currentItem()->text());
             return match.hasMatch() && match.captured(1) != dashText() ? match.captured(1) : dash;
         }},
        {"Port shape", [&] { return port ? w.mainPort.shape->currentText() : dash; }},
        {"Port size (mm)",
         [&] {
             if (!port)
                 return dash;
             return round ? QStringLiteral("D ") + box(w.mainPort.diameter, 1)
                          : box(w.mainPort.width, 1) + QStringLiteral(" x ") + box(w.mainPort.height, 1);
         }},
        {"Shared walls", [&] { return port && !round ? QString::number(w.mainPort.walls->currentIndex()) : dash; }},
        {"# ports", [&] { return port ? box(w.mainPort.count, 0) : dash; }},
        {"2nd harmonic (Hz)",
         [&] { return port && harmonic.endsWith(QStringLiteral(" Hz")) ? harmonic.chopped(3) : dash; }},
        {"f3 (Hz)", [&] { return readout(w.f3Value); }},
        {"eta0 (%)", [&] { return readout(w.eta0Value); }},
        {"Ref SPL 1W/1m (dB)", [&] { return readout(w.splValue); }},
        {perDriver ? "Applied power per driver (W)" : "Applied power in total (W)",
         [&] { return box(w.plotSlot(PlotId::Response).power, 2); }},
    };

    // The report as the page's Export PDF builds it.
    PdfExportOptions options;
    options.appliedPower = w.plotSlot(PlotId::Response).power->value();
    options.powerPerDriver = perDriver;
    const QList<BoxModel> chosen = {w.models.at(w.currentIndex)};
    const QString html = buildReportHtml(options, chosen, nullptr);

    int checked = 0;
    for (const auto &[label, cell] : page_) {
        const QString expected = cell();
        const std::optional<QStringList> got = rowCells(html, label);
        if (expected == dash) {
            QVERIFY2(!got, qPrintable(label + QStringLiteral(": ") + got.value_or(QStringList()).join(u'|')));
            continue;
        }
        QVERIFY2(got, qPrintable(label + QStringLiteral(" absent, the page shows ") + expected));
        QCOMPARE(got->join(u'|'), expected);
        ++checked;
    }
    // Every other row is drawn, not read out: the passband level and the excursion limits.
    int others = 0;
    for (const char *label : {"Passband SPL (dB)", "Xmax (mm)", "Xlim (mm)"})
        others += rowCells(html, QString::fromLatin1(label)) ? 1 : 0;
    QCOMPARE(int(html.count(QStringLiteral("<tr><td>"))), checked + others);
}

QTEST_MAIN(EnclosureWidgetTest)
#include "test_enclosurereport.moc"
