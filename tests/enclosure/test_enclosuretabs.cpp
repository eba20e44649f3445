#include "enclosure/enclosurewidget.h"

#include "enclosure/enclosurefixture.h"
#include "fileformats/modelfile.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "theme/modelcolors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

// The CHAMBERS and PORT tabs are built when first clicked: their boxes do not exist before, the
// model holds their values meanwhile (loaded, typed into a box that mirrors them, saved again),
// and the first visit shows them, in the theme and the keyboard order the page had built them
// with from the start.

namespace {

const QString loadModelText = QStringLiteral("Load Model  ·  .orbox");
const QString loadProjectText = QStringLiteral("Load Project  ·  .orproj");
const QString saveModelText = QStringLiteral("Save Model  ·  .orbox");
const QString saveProjectText = QStringLiteral("Save Project  ·  .orproj");

constexpr int chambersTab = 1;
constexpr int portTab = 2;

// A manual entry of type encType whose chamber and port values lie between the steps of their
// boxes (each box rounds them), so a copy from a box into the model would show in the file.
BoxModel oddModel(int encType, const QString &name)
{
    BoxModel m;
    m.name = name;
    m.autoName = false;
    m.color = modelColor(0);
    m.encType = encType;
    m.fs = 30;
    m.Vas_L = 50;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Qms = 4;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    m.volumeL = 45.678;
    m.fb = 34.56;
    m.QL = 6.78;
    m.volumeFront_L = 20.123;
    m.fbFront = 61.23;
    m.QLFront = 5.55;
    m.mainPort.count = 2;
    m.mainPort.flare = 1;
    m.mainPort.width_mm = 77.7;
    m.mainPort.wallThick_mm = 3.33;
    m.mainPort.insertDepth_mm = 12.3;
    m.mainPort.extraSurfArea_cm2 = 12.34;
    m.frontPort.width_mm = 55.5;
    m.frontPort.insertDepth_mm = 7.7;
    return m;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The model objects of a model file (one) or a project file (each).
QList<QJsonObject> modelObjects(const QJsonObject &file)
{
    if (file.contains(QStringLiteral("model")))
        return {file.value(QStringLiteral("model")).toObject()};
    QList<QJsonObject> list;
    for (const QJsonValue &v : file.value(QStringLiteral("models")).toArray())
        list.append(v.toObject());
    return list;
}

// A model file holds the vented model; a project file the 6th-order bandpass one as well.
QList<BoxModel> fileModels(bool project)
{
    QList<BoxModel> models{oddModel(EncVented, QStringLiteral("Vented"))};
    if (project)
        models.append(oddModel(EncBandpass6, QStringLiteral("Sixth")));
    return models;
}

void fileRows()
{
    QTest::addColumn<bool>("project");
    QTest::newRow("model file") << false;
    QTest::newRow("project file") << true;
}

} // namespace

class TestEnclosureTabs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtOnFirstVisitOnly_data();
    void builtOnFirstVisitOnly();
    void loadedValuesShownOnFirstVisit_data();
    void loadedValuesShownOnFirstVisit();
    void savedUnchangedWithoutAVisit_data();
    void savedUnchangedWithoutAVisit();
    void mirrorReachesATabNotBuilt_data();
    void mirrorReachesATabNotBuilt();
    void typeSwitchedBeforeTheFirstVisit_data();
    void typeSwitchedBeforeTheFirstVisit();
    void themeChosenBeforeTheFirstVisit_data();
    void themeChosenBeforeTheFirstVisit();
    void keyboardOrderAsBuiltWithThePage_data();
    void keyboardOrderAsBuiltWithThePage();

private:
    EnclosureWidget &page() { return *pages.first(); }
    EnclosureWidget &openPage();
    // Writes the models into a model file (one) or a project file (lastLoaded) and loads it
    // through the page's button and file dialog.
    void loadThroughPage(EnclosureWidget &w, const QList<BoxModel> &models);
    void save(EnclosureWidget &w, const QString &buttonText, const QString &path);
    static void clickTab(EnclosureWidget &w, int tab);
    static QWidget *named(EnclosureWidget &w, const QString &name);

    QTemporaryDir dir;
    std::unique_ptr<DriverDatabase> database;
    QList<std::shared_ptr<EnclosureWidget>> pages;
    int files = 0;
    QString lastLoaded;
};

void TestEnclosureTabs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
}

void TestEnclosureTabs::init()
{
    QList<DriverRecord> none;
    database = openDatabase(dir, none);
    QVERIFY(database);
    openPage();
}

void TestEnclosureTabs::cleanup()
{
    pages.clear();
    database.reset();
    QFile::remove(dir.filePath(QStringLiteral("drivers.db")));
    Theme::instance()->setMode(Theme::Dark);
}

EnclosureWidget &TestEnclosureTabs::openPage()
{
    pages.append(std::shared_ptr<EnclosureWidget>(showPage(database.get()).release()));
    return *pages.last();
}

void TestEnclosureTabs::loadThroughPage(EnclosureWidget &w, const QList<BoxModel> &models)
{
    const bool project = models.size() > 1;
    lastLoaded =
        dir.filePath(QStringLiteral("loaded%1.%2").arg(++files).arg(project ? QStringLiteral("orproj") : "orbox"));
    const QByteArray data =
        project ? projectFileText(models)
                : QJsonDocument(QJsonObject{{"type", "orbox"}, {"model", modelToJson(models.first())}}).toJson();
    QVERIFY(writeFile(lastLoaded, data));
    ModalAnswerer answer(&w);
    answer.chooseFile(lastLoaded);
    RUN_WITH(answer, QTest::mouseClick(buttonWithText(&w, project ? loadProjectText : loadModelText), Qt::LeftButton));
}

void TestEnclosureTabs::save(EnclosureWidget &w, const QString &buttonText, const QString &path)
{
    ModalAnswerer answer(&w);
    answer.chooseFile(path);
    RUN_WITH(answer, QTest::mouseClick(buttonWithText(&w, buttonText), Qt::LeftButton));
}

void TestEnclosureTabs::clickTab(EnclosureWidget &w, int tab)
{
    QTabBar *bar = w.findChild<QTabWidget *>(QStringLiteral("encParamTabs"))->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

QWidget *TestEnclosureTabs::named(EnclosureWidget &w, const QString &name)
{
    const QList<QWidget *> found = w.findChildren<QWidget *>(name);
    return found.size() == 1 ? found.first() : nullptr;
}

// ---- Built when first clicked, once ------------------------------------------------------

void TestEnclosureTabs::builtOnFirstVisitOnly_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("otherTabNames");
    const QStringList chambers{"encType", "boxVolume", "ventFb", "frontQl"};
    const QStringList port{"portFb", "portDiameter", "portSlider", "frontPortDiameter", "portLength"};
    QTest::newRow("CHAMBERS") << chambersTab << chambers << port;
    QTest::newRow("PORT") << portTab << port << chambers;
}

void TestEnclosureTabs::builtOnFirstVisitOnly()
{
    QFETCH(int, tab);
    QFETCH(QStringList, names);
    QFETCH(QStringList, otherTabNames);
    EnclosureWidget &w = page();
    for (const QString &name : names + otherTabNames)
        QVERIFY2(!w.findChild<QObject *>(name), qPrintable(name + QStringLiteral(" at the start")));
    // A vented model opens the PORT tab; loading it builds neither tab.
    loadThroughPage(w, {oddModel(EncVented, QStringLiteral("Vented"))});
    QCOMPARE(probe(w).models().size(), 1);
    for (const QString &name : names + otherTabNames)
        QVERIFY2(!w.findChild<QObject *>(name), qPrintable(name + QStringLiteral(" after a load")));

    clickTab(w, tab);
    QCOMPARE(probe(w).paramTabs()->currentIndex(), tab);
    QList<QWidget *> built;
    for (const QString &name : names) {
        built.append(named(w, name));
        QVERIFY2(built.last(), qPrintable(name));
        QTRY_VERIFY2(built.last()->isVisible() || name == QLatin1String("frontPortDiameter") ||
                         name == QLatin1String("frontQl"),
                     qPrintable(name));
    }
    for (const QString &name : otherTabNames)
        QVERIFY2(!w.findChild<QObject *>(name), qPrintable(name + QStringLiteral(" of the other tab")));

    // Later visits find the same widgets, and no second set.
    clickTab(w, 0);
    clickTab(w, tab);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(named(w, names.at(i)), built.at(i));
}

// ---- The model stands in for the boxes -----------------------------------------------------

void TestEnclosureTabs::loadedValuesShownOnFirstVisit_data()
{
    fileRows();
}

// Each box shows the file's value as it rounds it (decimals of the parameter table: fb and QL
// one, the diameter and depth none, the wall and bracing one, the volume two).
void TestEnclosureTabs::loadedValuesShownOnFirstVisit()
{
    QFETCH(bool, project);
    EnclosureWidget &w = page();
    const QList<BoxModel> models = fileModels(project);
    loadThroughPage(w, models);
    QCOMPARE(probe(w).models().size(), models.size());

    clickTab(w, portTab);
    const auto spin = [&w](const char *name) { return qobject_cast<QDoubleSpinBox *>(named(w, name)); };
    QVERIFY(spin("portFb"));
    QCOMPARE(spin("portFb")->value(), 34.6);
    QCOMPARE(spin("portQl")->value(), 6.8);
    QCOMPARE(qobject_cast<QSpinBox *>(named(w, "portCount"))->value(), 2);
    QCOMPARE(qobject_cast<QComboBox *>(named(w, "portFlare"))->currentIndex(), 1);
    QCOMPARE(spin("portDiameter")->value(), 78.0);
    QCOMPARE(spin("portWallThickness")->value(), 3.3);
    QCOMPARE(spin("portDepth")->value(), 12.0);
    QCOMPARE(spin("portBracing")->value(), 12.3);
    // The read-outs are worked out on the visit, from the sizes the boxes show: π/4 · (7.8 cm)².
    QCOMPARE(qobject_cast<QLabel *>(named(w, "portArea"))->text(), QStringLiteral("47.8 cm²"));
    QVERIFY(qobject_cast<QLabel *>(named(w, "portFlareDiagram"))->isVisibleTo(&w));
    QVERIFY(!named(w, "frontPortSection")->isVisibleTo(&w));
    // The depth box's maximum is the port's length, set on the visit.
    QVERIFY(spin("portDepth")->maximum() > 100);

    clickTab(w, chambersTab);
    QCOMPARE(spin("boxVolume")->value(), 45.68);
    QCOMPARE(spin("ventFb")->value(), 34.6);
    QCOMPARE(qobject_cast<QComboBox *>(named(w, "encType"))->currentText(), QStringLiteral("Vented (Ported)"));

    if (project) {
        // The second model, chosen afterwards, fills the tabs built by now.
        const QRect row = probe(w).modelList()->visualItemRect(probe(w).modelList()->item(1));
        QTest::mouseClick(probe(w).modelList()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(probe(w).currentIndex(), 1);
        QCOMPARE(spin("frontFb")->value(), 61.2);
        QCOMPARE(spin("rearFb")->value(), 34.6);
        clickTab(w, portTab);
        QVERIFY(named(w, "frontPortSection")->isVisible());
        QCOMPARE(spin("frontPortFb")->value(), 61.2);
        QCOMPARE(spin("frontPortDiameter")->value(), 56.0);
    }
}

void TestEnclosureTabs::savedUnchangedWithoutAVisit_data()
{
    fileRows();
}

// A file loaded, edited on the DRIVER tab and saved without a visit of CHAMBERS or PORT keeps
// every value of those tabs as the file held it, not as their boxes would round it.
void TestEnclosureTabs::savedUnchangedWithoutAVisit()
{
    QFETCH(bool, project);
    EnclosureWidget &w = page();
    const QList<BoxModel> models = fileModels(project);
    loadThroughPage(w, models);
    const QString loaded = lastLoaded;
    QCOMPARE(probe(w).models().size(), models.size());

    // One more driver, by the keyboard: the page copies its boxes into the model.
    QSpinBox *count = probe(w).numDriversSpin();
    count->setFocus();
    QTest::keyClick(count, Qt::Key_Up);
    QCOMPARE(probe(w).models().at(0).numDrivers, 2);

    const QString saved = dir.filePath(project ? QStringLiteral("saved.orproj") : QStringLiteral("saved.orbox"));
    save(w, project ? saveProjectText : saveModelText, saved);
    const QList<QJsonObject> before = modelObjects(readJson(loaded));
    const QList<QJsonObject> after = modelObjects(readJson(saved));
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        QCOMPARE(after.at(i).keys(), before.at(i).keys());
        for (const QString &key : before.at(i).keys()) {
            const QJsonValue expected =
                i == 0 && key == QLatin1String("numDrivers") ? QJsonValue(2) : before.at(i).value(key);
            QVERIFY2(after.at(i).value(key) == expected,
                     qPrintable(QStringLiteral("model %1, %2: %3 for %4")
                                    .arg(i)
                                    .arg(key, after.at(i).value(key).toVariant().toString(),
                                         expected.toVariant().toString())));
        }
    }
    QVERIFY(!w.findChild<QObject *>(QStringLiteral("portFb")));
    QVERIFY(!w.findChild<QObject *>(QStringLiteral("boxVolume")));
}

Q_DECLARE_METATYPE(double BoxModel::*)

void TestEnclosureTabs::mirrorReachesATabNotBuilt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sourceTab");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double BoxModel::*>("member");
    QTest::addColumn<double>("held");
    QTest::addColumn<int>("targetTab");
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("shown");
    using M = BoxModel;
    QTest::newRow("vented fb, CHAMBERS to PORT") << int(EncVented) << chambersTab << "ventFb"
                                                 << "42" << &M::fb << 42.0 << portTab << "portFb" << 42.0;
    QTest::newRow("vented QL, CHAMBERS to PORT") << int(EncVented) << chambersTab << "ventQl"
                                                 << "9.5" << &M::QL << 9.5 << portTab << "portQl" << 9.5;
    QTest::newRow("vented fb, PORT to CHAMBERS") << int(EncVented) << portTab << "portFb"
                                                 << "47" << &M::fb << 47.0 << chambersTab << "ventFb" << 47.0;
    // A 4th-order bandpass shows its front chamber's tuning on the PORT tab.
    QTest::newRow("bandpass 4 front fb, CHAMBERS to PORT")
        << int(EncBandpass4) << chambersTab << "frontFb"
        << "55" << &M::fbFront << 55.0 << portTab << "portFb" << 55.0;
    QTest::newRow("bandpass 4 front fb, PORT to CHAMBERS")
        << int(EncBandpass4) << portTab << "portFb"
        << "57" << &M::fbFront << 57.0 << chambersTab << "frontFb" << 57.0;
    QTest::newRow("bandpass 6 front fb, CHAMBERS to the second port")
        << int(EncBandpass6) << chambersTab << "frontFb"
        << "66" << &M::fbFront << 66.0 << portTab << "frontPortFb" << 66.0;
    QTest::newRow("bandpass 6 second port fb, PORT to CHAMBERS")
        << int(EncBandpass6) << portTab << "frontPortFb"
        << "63" << &M::fbFront << 63.0 << chambersTab << "frontFb" << 63.0;
    QTest::newRow("bandpass 6 rear fb, CHAMBERS to PORT") << int(EncBandpass6) << chambersTab << "rearFb"
                                                          << "44" << &M::fb << 44.0 << portTab << "portFb" << 44.0;
    // The rear box reaches 1000 Hz, the PORT tab's 500 Hz: the model keeps what was typed.
    QTest::newRow("bandpass 6 rear fb beyond the PORT box") << int(EncBandpass6) << chambersTab << "rearFb"
                                                            << "800" << &M::fb << 800.0 << portTab << "portFb" << 500.0;
}

void TestEnclosureTabs::mirrorReachesATabNotBuilt()
{
    QFETCH(int, type);
    QFETCH(int, sourceTab);
    QFETCH(QString, source);
    QFETCH(QString, typed);
    QFETCH(double BoxModel::*, member);
    QFETCH(double, held);
    QFETCH(int, targetTab);
    QFETCH(QString, target);
    QFETCH(double, shown);
    EnclosureWidget &w = page();
    loadThroughPage(w, {oddModel(type, QStringLiteral("Loaded"))});
    QCOMPARE(probe(w).models().size(), 1);

    clickTab(w, sourceTab);
    auto *box = qobject_cast<QDoubleSpinBox *>(named(w, source));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    box->setFocus();
    typeInto(box, typed);
    QCOMPARE(probe(w).models().at(0).*member, held);
    QVERIFY(!w.findChild<QObject *>(target));

    clickTab(w, targetTab);
    auto *mirror = qobject_cast<QDoubleSpinBox *>(named(w, target));
    QVERIFY(mirror);
    QCOMPARE(mirror->value(), shown);
    QCOMPARE(probe(w).models().at(0).*member, held);
}

void TestEnclosureTabs::typeSwitchedBeforeTheFirstVisit_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("header");
    QTest::addColumn<double>("portFb");
    QTest::addColumn<bool>("secondPort");
    // The PORT tab's pair shows the box's tuning, a 4th-order bandpass's front chamber's, and a
    // 6th-order bandpass's rear chamber's beside its second port.
    QTest::newRow("vented") << 1 << "" << 34.6 << false;
    QTest::newRow("bandpass 4") << 2 << "FRONT PORT" << 61.2 << false;
    QTest::newRow("bandpass 6") << 3 << "REAR PORT" << 34.6 << true;
}

// The type chosen on CHAMBERS while PORT was never shown: the first visit shows the new type's
// rows and the tuning it names.
void TestEnclosureTabs::typeSwitchedBeforeTheFirstVisit()
{
    QFETCH(int, position);
    QFETCH(QString, header);
    QFETCH(double, portFb);
    QFETCH(bool, secondPort);
    EnclosureWidget &w = page();
    loadThroughPage(w, {oddModel(EncSealed, QStringLiteral("Sealed"))});
    QCOMPARE(probe(w).models().size(), 1);
    clickTab(w, chambersTab);
    auto *type = qobject_cast<QComboBox *>(named(w, "encType"));
    QVERIFY(type);
    chooseWithKeys(type, position);
    QVERIFY(probe(w).paramTabs()->isTabEnabled(portTab));
    QVERIFY(!w.findChild<QObject *>(QStringLiteral("portFb")));

    clickTab(w, portTab);
    QCOMPARE(probe(w).paramTabs()->currentIndex(), portTab);
    auto *fb = qobject_cast<QDoubleSpinBox *>(named(w, "portFb"));
    QVERIFY(fb);
    QCOMPARE(fb->value(), portFb);
    auto *shownHeader = qobject_cast<QLabel *>(named(w, "portSectionHeader"));
    QCOMPARE(shownHeader->isVisibleTo(&w), !header.isEmpty());
    if (!header.isEmpty())
        QCOMPARE(shownHeader->text(), header);
    QCOMPARE(named(w, "frontPortSection")->isVisibleTo(&w), secondPort);
}

// ---- Theme and keyboard ---------------------------------------------------------------------

void TestEnclosureTabs::themeChosenBeforeTheFirstVisit_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("mode");
    QTest::newRow("CHAMBERS, light") << chambersTab << int(Theme::Light);
    QTest::newRow("PORT, light") << portTab << int(Theme::Light);
    QTest::newRow("PORT, dark after light") << portTab << int(Theme::Dark);
}

// A tab first built after a theme switch looks as the same tab built before it and switched.
void TestEnclosureTabs::themeChosenBeforeTheFirstVisit()
{
    QFETCH(int, tab);
    QFETCH(int, mode);
    const Theme::Mode other = Theme::Mode(mode) == Theme::Dark ? Theme::Light : Theme::Dark;
    Theme::instance()->setMode(other);
    EnclosureWidget &early = page();
    EnclosureWidget &late = openPage();
    const BoxModel model = oddModel(EncBandpass6, QStringLiteral("Sixth"));
    for (EnclosureWidget *w : {&early, &late}) {
        loadThroughPage(*w, {model});
        QCOMPARE(probe(*w).models().size(), 1);
    }
    clickTab(early, tab);
    QTRY_VERIFY(named(early, QStringLiteral("encChambersPanel"))->isVisible() || tab == portTab);
    Theme::instance()->setMode(Theme::Mode(mode));
    clickTab(late, tab);

    const auto tabImage = [tab](EnclosureWidget &w) {
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("encParamTabs"));
        QWidget *content = qobject_cast<QScrollArea *>(tabs->widget(tab))->widget();
        return content->grab().toImage();
    };
    QTRY_COMPARE(tabImage(late).size(), tabImage(early).size());
    QApplication::processEvents();
    const QImage before = tabImage(early);
    const QImage after = tabImage(late);
    const QString out = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!out.isEmpty()) {
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QVERIFY(late.grab().save(QStringLiteral("%1/tab-built-late-%2.png").arg(out, tag)));
    }
    QCOMPARE(after, before);
}

void TestEnclosureTabs::keyboardOrderAsBuiltWithThePage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("CHAMBERS") << chambersTab << QStringList{"encType", "boxVolume", "ventFb", "ventQl"};
    QTest::newRow("PORT") << portTab << QStringList{"portFb",     "portQl",       "portCount",         "portShape",
                                                    "portFlare",  "portDiameter", "portWallThickness", "portDepth",
                                                    "portSlider", "portBracing"};
}

// Tab from the parameter tabs' bar walks the tab (its scroll area, then its controls in reading
// order) and then leaves the page for what the window holds after it (a button made after the
// page, as the sidebar is); Backtab from the first control goes back the same way.
void TestEnclosureTabs::keyboardOrderAsBuiltWithThePage()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    pages.clear();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *w = new EnclosureWidget(database.get(), &window);
    layout->addWidget(w);
    auto *after = new QPushButton(QStringLiteral("After the page"), &window);
    layout->addWidget(after);
    window.resize(1200, 850);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    loadThroughPage(*w, {oddModel(EncVented, QStringLiteral("Vented"))});
    clickTab(*w, tab);
    QTRY_VERIFY(named(*w, order.first()) && named(*w, order.first())->isVisible());

    // The control that has the focus: a box's line edit stands for its box.
    const auto focused = [&window]() -> QWidget * {
        QWidget *f = window.focusWidget();
        if (f && qobject_cast<QAbstractSpinBox *>(f->parentWidget()))
            return f->parentWidget();
        return f;
    };
    QTabBar *bar = probe(w).paramTabs()->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    // The tab's scroll area first, then its controls.
    QWidget *area = probe(w).paramTabs()->widget(tab);
    QTest::keyClick(bar, Qt::Key_Tab);
    QCOMPARE(window.focusWidget(), area);
    QStringList walked;
    QWidget *current = area;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(current, Qt::Key_Tab);
        current = focused();
        QVERIFY(current);
        walked.append(current->objectName());
    }
    QCOMPARE(walked, order);
    QTest::keyClick(current, Qt::Key_Tab);
    QCOMPARE(window.focusWidget(), after);
    QWidget *first = named(*w, order.first());
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), area);
    QTest::keyClick(area, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), bar);
}

QTEST_MAIN(TestEnclosureTabs)
#include "test_enclosuretabs.moc"
