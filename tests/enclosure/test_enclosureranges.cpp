#include "enclosure/enclosurewidget.h"

#include "enclosure/enclosurefixture.h"
#include "enclosure/enclosurelogic.h"
#include "fileformats/modelfile.h"
#include "modalanswerer.h"
#include "report/reportdocument.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Values of a model or project file that no box of the page can show are brought into the
// box's range when the page loads the file, so the model the curves and the report use holds
// what the page shows.

namespace {

const QString loadModelText = QStringLiteral("Load Model  ·  .orbox");
const QString loadProjectText = QStringLiteral("Load Project  ·  .orproj");

// A vented model object of a bound-looking driver, with one key overwritten.
QJsonObject modelObject(const QString &key, double value)
{
    BoxModel m;
    m.name = QStringLiteral("Loaded");
    m.autoName = false;
    m.encType = EncVented;
    m.fs = 30;
    m.Vas_L = 50;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 4;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    QJsonObject o = modelToJson(m);
    o.insert(key, value);
    return o;
}

bool writeJson(const QString &path, const QJsonObject &top)
{
    QFile f(path);
    const QByteArray data = QJsonDocument(top).toJson();
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The box's value, a decimal box or a count.
double shown(QObject *box)
{
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(box))
        return spin->value();
    if (auto *count = qobject_cast<QSpinBox *>(box))
        return count->value();
    return -1;
}

// The report's cell of the row with this caption for the model.
QString reportCell(const QString &caption, const BoxModel &m)
{
    QList<ComparisonRow> rows = driverComparisonRows();
    rows += enclosureComparisonRows();
    for (const ComparisonRow &row : rows) {
        if (row.label == caption)
            return row.value(m);
    }
    return QStringLiteral("<no row>");
}

} // namespace

Q_DECLARE_METATYPE(ParamBox)

class TestEnclosureRanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modelFileValuesIntoRange_data();
    void modelFileValuesIntoRange();
    void projectFileValuesIntoRange();
    void hugeDriverUsedOnThePage();

private:
    void load(const QString &buttonText, const QString &path);

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    std::unique_ptr<EnclosureWidget> page;
};

void TestEnclosureRanges::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestEnclosureRanges::init()
{
    QList<DriverRecord> none;
    database = openDatabase(dir, none);
    QVERIFY(database);
    page = showPage(database.get());
}

void TestEnclosureRanges::cleanup()
{
    page.reset();
    database.reset();
    QFile::remove(dir.filePath(QStringLiteral("drivers.db")));
}

void TestEnclosureRanges::load(const QString &buttonText, const QString &path)
{
    ModalAnswerer answer(page.get());
    answer.then([path](QWidget *w) { ModalAnswerer::answerFileDialog(w, path); });
    RUN_WITH(answer, QTest::mouseClick(buttonWithText(page.get(), buttonText), Qt::LeftButton));
}

void TestEnclosureRanges::modelFileValuesIntoRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("stored");
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("reportCaption");
    QTest::addColumn<QString>("reportText");
    QTest::addColumn<bool>("drawn");
    // The boxes' ranges: # Drivers 1 to 16, BOX VOL 1 to 10000 L, fb 1 to 500 Hz, # Ports 1 to 8,
    // Inner Ø 10 to 400 mm, Vas 0.01 to 99999 L, fₛ 1 to 2000 Hz.
    QTest::newRow("drivers at int max") << "numDrivers" << 2147483647.0 << ParamBox::NumDrivers << 16.0 << "# drivers"
                                        << "16" << true;
    QTest::newRow("negative volume") << "volumeL" << -40.0 << ParamBox::BoxVolume << 1.0 << "Volume (L)"
                                     << "1.00" << true;
    QTest::newRow("huge volume") << "volumeL" << 1e308 << ParamBox::BoxVolume << 10000.0 << "Volume (L)"
                                 << "10000.00" << true;
    QTest::newRow("huge tuning") << "fb" << 1e308 << ParamBox::PortFb << 500.0 << "fb (Hz)"
                                 << "500.0" << true;
    QTest::newRow("many ports") << "numPorts" << 1000.0 << ParamBox::NumPorts << 8.0 << "# ports"
                                << "8" << true;
    QTest::newRow("narrow port") << "portWidth_mm" << 2.0 << ParamBox::PortDiameter << 10.0 << "Port size (mm)"
                                 << "D 10.0" << true;
    // A Vas brought up to its box's lowest value is a placeholder, not a given value: no curve,
    // and the report prints none.
    QTest::newRow("negative Vas") << "Vas_L" << -5.0 << ParamBox::Vas << 0.01 << "Vas (L)"
                                  << "&mdash;" << false;
    QTest::newRow("huge fs") << "fs" << 1e308 << ParamBox::Fs << 2000.0 << "fs (Hz)"
                             << "2000.0" << true;
}

void TestEnclosureRanges::modelFileValuesIntoRange()
{
    QFETCH(QString, key);
    QFETCH(double, stored);
    QFETCH(ParamBox, box);
    QFETCH(double, held);
    QFETCH(QString, reportCaption);
    QFETCH(QString, reportText);
    QFETCH(bool, drawn);

    const QString path = dir.filePath(QStringLiteral("range.orbox"));
    QVERIFY(writeJson(path, {{"type", "orbox"}, {"model", modelObject(key, stored)}}));
    load(loadModelText, path);
    QCOMPARE(probe(page).models().size(), 1);
    const BoxModel &m = probe(page).models().at(0);

    QCOMPARE(shown(probe(page).paramWidget(box)), held);
    const ParamRow &row = paramRow(box);
    QCOMPARE(row.real ? row.real.of(m) : double(row.whole.of(m)), held);
    QCOMPARE(reportCell(reportCaption, m), reportText);
    // The plots are given what the model holds.
    const PlotFeed feed = plotFeed(probe(page).models(), probe(page).currentIndex());
    QCOMPARE(feed.models.size(), drawn ? 1 : 0);
    if (drawn)
        QCOMPARE(row.real ? row.real.of(feed.models.at(0)) : double(row.whole.of(feed.models.at(0))), held);
}

void TestEnclosureRanges::projectFileValuesIntoRange()
{
    // Two models: the second one's values are out of range; its driver values not given stay 0.
    QJsonObject second = modelObject(QStringLiteral("numDrivers"), 2147483647.0);
    second.insert(QStringLiteral("volumeL"), -40.0);
    second.insert(QStringLiteral("fs"), 0.0);
    const QJsonArray list{modelObject(QStringLiteral("volumeL"), 60.0), second};
    const QString path = dir.filePath(QStringLiteral("range.orproj"));
    QVERIFY(writeJson(path, {{"type", "orproj"}, {"models", list}}));
    load(loadProjectText, path);
    QCOMPARE(probe(page).models().size(), 2);
    QCOMPARE(probe(page).models().at(0).volumeL, 60.0);
    QCOMPARE(probe(page).models().at(0).numDrivers, 1);
    QCOMPARE(probe(page).models().at(1).numDrivers, 16);
    QCOMPARE(probe(page).models().at(1).volumeL, 1.0);
    QCOMPARE(probe(page).models().at(1).fs, 0.0);

    probe(page).modelList()->setCurrentRow(1);
    QCOMPARE(probe(page).numDriversSpin()->value(), 16);
    QCOMPARE(probe(page).boxVolumeSpin()->value(), 1.0);
    QCOMPARE(reportCell(QStringLiteral("# drivers"), probe(page).models().at(1)), QStringLiteral("16"));
}

// A stored driver whose nine T/S values are 1e308: the page takes it (its selector text
// short), its model is given to the plots, and every plot draws it without a fault.
void TestEnclosureRanges::hugeDriverUsedOnThePage()
{
    DriverRecord d;
    d.make = QStringLiteral("Huge");
    d.model = QStringLiteral("H1");
    for (double DriverRecord::*member :
         {&DriverRecord::fs, &DriverRecord::Qms, &DriverRecord::Qes, &DriverRecord::Qts, &DriverRecord::Re,
          &DriverRecord::mms, &DriverRecord::BL, &DriverRecord::Sd, &DriverRecord::Vas})
        d.*member = 1e308;
    QVERIFY(database->save(d));
    page->refreshDriverList();
    page->useDriver(d.id);
    QCOMPARE(probe(page).models().size(), 1);
    QCOMPARE(probe(page).driverCombo()->currentText(), QStringLiteral("Huge H1  (f\u209B=1.00e+308, Qts=1.00e+308)"));
    const PlotFeed feed = plotFeed(probe(page).models(), probe(page).currentIndex());
    QCOMPARE(feed.models.size(), 1);
    for (int id = 0; id < plotCount; ++id)
        QVERIFY(!probe(page).plotSlot(PlotId(id)).plot->grab().isNull());
}

QTEST_MAIN(TestEnclosureRanges)
#include "test_enclosureranges.moc"
