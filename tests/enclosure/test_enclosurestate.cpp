/*
 * Checks EnclosureState without any widgets. Each test starts from the same two stored models,
 * applies one edit or operation, and checks what comes back. storedDifferences compares a model
 * before and after, so a test can state the exact set of fields that changed. The checks cover the
 * returned Changed value, the model count and the current index. The speed-of-sound test checks
 * which values the setter rejects and that the value it holds is shared through the static getter.
 */
#include "enclosure/enclosurestate.h"

#include "fileformats/modelfixtures.h"
#include "speedofsoundguard.h"

#include <QtTest>

// The enclosure page's state without its widgets: what each edit and operation writes, and
// what it reports as changed.

namespace {

// Two models: a vented one whose tuning, volume and port are finer than their boxes show, and a
// second one no operation on the first may touch.
EnclosureState twoModels()
{
    EnclosureState state;
    // Values such as 61.2345 and 0.40123 carry more digits than a box shows. An edit that rounded
    // and rewrote them would show up as extra differing fields.
    BoxModel m;
    m.name = QStringLiteral("Exact");
    m.autoName = false;
    m.encType = 1;
    m.fs = 30.123;
    m.Vas_L = 50.1234;
    m.Qts = 0.40123;
    m.Qes = 0.45123;
    m.volumeL = 61.2345;
    m.fb = 32.0917;
    m.QL = 7.134;
    m.mainPort.width_mm = 75.4;
    m.mainPort.insertDepth_mm = 10.4;
    BoxModel other;
    other.name = QStringLiteral("Other");
    other.autoName = false;
    other.color = Qt::blue;
    state.models = {m, other};
    // Edits go to model 0; model 1 serves as the one that must stay untouched.
    state.currentIndex = 0;
    return state;
}

} // namespace

class TestEnclosureState : public QObject {
    Q_OBJECT

private slots:
    void editWritesOnlyItsMember_data();
    void editWritesOnlyItsMember();
    void editWithoutACurrentModel();
    void operationsReportWhatChanged_data();
    void operationsReportWhatChanged();
    void speedOfSound();
};

void TestEnclosureState::editWritesOnlyItsMember_data()
{
    QTest::addColumn<ParamBox>("box");
    QTest::addColumn<double>("value");
    // field is the one stored member the edit may change. For example, Fs with 31.0 must change fs
    // alone, leaving Vas_L at 50.1234.
    QTest::addColumn<QString>("field");
    QTest::newRow("added mass") << ParamBox::AddedMass << 2.5 << "addedMass_g";
    QTest::newRow("drivers") << ParamBox::NumDrivers << 2.0 << "numDrivers";
    QTest::newRow("wiring") << ParamBox::Wiring << 1.0 << "wiringMode";
    QTest::newRow("fs") << ParamBox::Fs << 31.0 << "fs";
    QTest::newRow("vented QL") << ParamBox::VentQl << 6.5 << "QL";
    QTest::newRow("port fb") << ParamBox::PortFb << 40.0 << "fb";
    QTest::newRow("port count") << ParamBox::NumPorts << 2.0 << "numPorts";
    QTest::newRow("port depth") << ParamBox::PortInsertDepth << 20.0 << "portInsertDepth_mm";
    QTest::newRow("front volume") << ParamBox::FrontVolume << 25.0 << "volumeFront_L";
}

void TestEnclosureState::editWritesOnlyItsMember()
{
    QFETCH(ParamBox, box);
    QFETCH(double, value);
    QFETCH(QString, field);
    EnclosureState state = twoModels();
    const QList<BoxModel> before = state.models;
    // editParam returns true when it wrote a value. Model 1 and the current index must stay as
    // they were.
    QVERIFY(state.editParam(box, value));
    QCOMPARE(storedDifferences(before.at(0), state.models.at(0)), QStringList{field});
    QCOMPARE(storedDifferences(before.at(1), state.models.at(1)), QStringList());
    QCOMPARE(state.currentIndex, 0);
}

void TestEnclosureState::editWithoutACurrentModel()
{
    EnclosureState state = twoModels();
    // With no current model, both setters return false and neither model changes.
    state.currentIndex = -1;
    const QList<BoxModel> before = state.models;
    QVERIFY(!state.editParam(ParamBox::AddedMass, 2.5));
    QVERIFY(!state.setTypeAtComboPosition(2));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(storedDifferences(before.at(i), state.models.at(i)), QStringList());
}

// Each operation reports its change; the fields it touched are the only ones that differ.
void TestEnclosureState::operationsReportWhatChanged_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Changed>("changed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("was");            // the model that stands first afterwards, before
    QTest::addColumn<QStringList>("fields"); // in which it differs from what it was
    const QStringList none;
    // select(7) is out of range and leaves no model current (-1). Add makes the new third model
    // current at index 2, and duplicate makes index 1 current. After remove or replaceAll, the
    // former model 1 stands first, which is why was is 1 in those rows.
    QTest::newRow("select") << "select" << Changed::Selection << 2 << 1 << 0 << none;
    QTest::newRow("select none") << "selectNone" << Changed::Selection << 2 << -1 << 0 << none;
    QTest::newRow("add") << "add" << Changed::NewCurrent << 3 << 2 << 0 << none;
    QTest::newRow("duplicate") << "duplicate" << Changed::NewCurrent << 3 << 1 << 0 << none;
    QTest::newRow("remove") << "remove" << Changed::Removal << 1 << 0 << 1 << none;
    QTest::newRow("rename") << "rename" << Changed::ListEntries << 2 << 0 << 0 << QStringList{"name"};
    QTest::newRow("hide") << "hide" << Changed::ListEntries << 2 << 0 << 0 << QStringList{"visible"};
    QTest::newRow("colour") << "colour" << Changed::ListEntries << 2 << 0 << 0 << QStringList{"color"};
    QTest::newRow("project") << "project" << Changed::Project << 1 << 0 << 1 << none;
    QTest::newRow("type") << "type" << Changed::CurrentValues << 2 << 0 << 0 << QStringList{"encType"};
}

void TestEnclosureState::operationsReportWhatChanged()
{
    QFETCH(QString, operation);
    QFETCH(Changed, changed);
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, was);
    QFETCH(QStringList, fields);
    EnclosureState state = twoModels();
    // A copy of the model at index was, compared afterwards with whatever stands at index 0.
    const BoxModel first = state.models.at(was);
    // No row expects ListLook. If setTypeAtComboPosition(3) fails, got keeps this value and the
    // comparison below fails.
    Changed got = Changed::ListLook;
    if (operation == QLatin1String("select"))
        got = state.select(1);
    else if (operation == QLatin1String("selectNone"))
        got = state.select(7);
    else if (operation == QLatin1String("add"))
        got = state.addModel();
    else if (operation == QLatin1String("duplicate"))
        got = state.duplicateCurrent();
    else if (operation == QLatin1String("remove"))
        got = state.removeCurrent();
    else if (operation == QLatin1String("rename"))
        got = state.renameCurrent(QStringLiteral("Renamed"));
    else if (operation == QLatin1String("hide"))
        got = state.toggleVisible(0);
    else if (operation == QLatin1String("colour"))
        got = state.setColour(0, Qt::green);
    else if (operation == QLatin1String("project"))
        got = state.replaceAll({state.models.at(1)});
    else if (state.setTypeAtComboPosition(3))
        got = Changed::CurrentValues;
    QCOMPARE(got, changed);
    QCOMPARE(state.models.size(), count);
    QCOMPARE(state.currentIndex, current);
    QCOMPARE(storedDifferences(first, state.models.at(0)), fields);
}

void TestEnclosureState::speedOfSound()
{
    SpeedOfSoundGuard guard(344);
    EnclosureState state;
    // Zero, a negative value, NaN and infinity must each be refused, leaving 344 in place.
    for (const double bad : {0.0, -340.0, std::nan(""), HUGE_VAL})
        QVERIFY(!state.setSpeedOfSound(bad));
    // The getter is static, so the value is held apart from any one EnclosureState.
    QCOMPARE(EnclosureState::speedOfSound(), 344.0);
    QVERIFY(state.setSpeedOfSound(343.2));
    QCOMPARE(EnclosureState::speedOfSound(), 343.2);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, because no widgets are built here.
QTEST_GUILESS_MAIN(TestEnclosureState)
#include "test_enclosurestate.moc"
