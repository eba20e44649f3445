/*
 * Exercises the Theme singleton: reading and storing the light or dark mode in QSettings, the
 * order in which setMode stores, signals and reapplies the application style sheet, how %token%
 * placeholders resolve, whether the colour table reaches 4.5:1 contrast, and how modelColor cycles
 * the plot palette. initTestCase empties the settings store before the first Theme::instance()
 * call, so the singleton starts Dark, and installs its sheet on qApp. On its passing path, each
 * test that leaves Dark returns to it, and several tests check that they start in Dark.
 */
#include "contrast.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A default-constructed QSettings picks its store from the organization and application names, so
// these must be set before any QSettings is made for every QSettings() below to share one store.
void setNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane"));
}

} // namespace

// QTest runs the private slots in declaration order, one after another on the same Theme
// singleton.
class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadMode_data();
    void loadMode();
    void setModeSameModeIsSilent();
    void setModeSavesAndSignalsBeforeStyleSheet();
    void themed_data();
    void themed();
    void colourTableReads_data();
    void colourTableReads();
    void roleIdentities();
    void styleSheetResolvesEveryToken_data();
    void styleSheetResolvesEveryToken();
    void styleSheetPaintsLightMode();
    void modelColorCyclesThePalette();
};

void TestTheme::initTestCase()
{
    // Switched on before any settings or paths are used, so that the clearing below works on
    // QStandardPaths test locations.
    QStandardPaths::setTestModeEnabled(true);
    setNames();
    // Clearing and syncing drops any stored ui/themeMode, which is what lets the next line expect
    // a fresh singleton to be Dark.
    QSettings().clear();
    QSettings().sync();
    QCOMPARE(Theme::instance()->mode(), Theme::Dark);
    // Later tests compare qApp->styleSheet() with theme->styleSheet(), which holds only once the
    // theme is installed on the application.
    installTheme(qApp);
}

// Matching ignores case but not spaces: "LiGhT" gives light, while " light" and "blue" fall back
// to dark, as does a missing key.
void TestTheme::loadMode_data()
{
    QTest::addColumn<bool>("writeKey");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << false << QString() << "dark";
    QTest::newRow("unknown") << true << "blue"
                             << "dark";
    QTest::newRow("dark") << true << "dark"
                          << "dark";
    QTest::newRow("light") << true << "light"
                           << "light";
    QTest::newRow("mixed case") << true << "LiGhT"
                                << "light";
    QTest::newRow("padded") << true << " light"
                            << "dark";
}

// The stored mode is read again on demand; the key is removed afterwards, so the mode is dark again.
void TestTheme::loadMode()
{
    QFETCH(bool, writeKey);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    Theme *theme = Theme::instance();
    // The spy stays empty across both reloadMode calls, even on the "light" row where the mode
    // goes Light and then back to Dark, so reloading never signals here.
    QSignalSpy spy(theme, &Theme::themeChanged);
    {
        QSettings settings;
        if (writeKey)
            settings.setValue(QStringLiteral("ui/themeMode"), stored);
        else
            settings.remove(QStringLiteral("ui/themeMode"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    theme->reloadMode();
    // The mode is captured here and compared only after the key is removed and Dark restored, so a
    // failing row does not leave Light mode or a stored key for the next row.
    const QString seen = theme->mode() == Theme::Light ? QStringLiteral("light") : QStringLiteral("dark");

    QSettings().remove(QStringLiteral("ui/themeMode"));
    theme->reloadMode();
    QCOMPARE(theme->mode(), Theme::Dark);
    QCOMPARE(seen, expected);
    QCOMPARE(spy.count(), 0);
}

void TestTheme::setModeSameModeIsSilent()
{
    Theme *theme = Theme::instance();
    QCOMPARE(theme->mode(), Theme::Dark);
    // The key is removed first so that any write by setMode would show up in the check below.
    QSettings().remove(QStringLiteral("ui/themeMode"));
    QSignalSpy spy(theme, &Theme::themeChanged);

    theme->setMode(Theme::Dark);

    QCOMPARE(spy.count(), 0);
    QVERIFY(!QSettings().contains(QStringLiteral("ui/themeMode")));
}

void TestTheme::setModeSavesAndSignalsBeforeStyleSheet()
{
    Theme *theme = Theme::instance();
    QCOMPARE(theme->mode(), Theme::Dark);
    const QString darkSheet = theme->styleSheet();
    QCOMPARE(qApp->styleSheet(), darkSheet);

    QString accentSeen;
    QString sheetSeen;
    QString storedSeen;
    int calls = 0;
    // The handler records state at the moment the signal fires: the accent already holds the light
    // value and the store already says "light", but qApp still carries the dark sheet, so the
    // sheet is applied only after the signal.
    QMetaObject::Connection c = connect(theme, &Theme::themeChanged, this, [&]() {
        ++calls;
        accentSeen = theme->accent().name(QColor::HexRgb);
        sheetSeen = qApp->styleSheet();
        storedSeen = QSettings().value(QStringLiteral("ui/themeMode")).toString();
    });

    theme->setMode(Theme::Light);
    // Disconnected before switching back so that the restore below does not run the handler again.
    disconnect(c);

    QCOMPARE(calls, 1);
    QCOMPARE(accentSeen, QStringLiteral("#a14a08"));
    QCOMPARE(sheetSeen, darkSheet);
    QCOMPARE(storedSeen, QStringLiteral("light"));
    QCOMPARE(qApp->styleSheet(), theme->styleSheet());
    QVERIFY(qApp->styleSheet() != darkSheet);

    // Going back stores "dark" explicitly rather than removing the key, and reproduces the very
    // same sheet string.
    theme->setMode(Theme::Dark);
    QCOMPARE(QSettings().value(QStringLiteral("ui/themeMode")).toString(), QStringLiteral("dark"));
    QCOMPARE(qApp->styleSheet(), darkSheet);
}

// Rows pair tokens that share a beginning (text2 and text, border2 and border, the accent family),
// check that tokens are case sensitive, that a bare % next to a token survives, and that an
// unknown %name% is left untouched.
void TestTheme::themed_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("expected");
    // Expected colours copied from the palette tables (dark / light), written in lower case.
    QTest::newRow("text2 before text") << int(Theme::Dark) << "color:%text2%;"
                                       << "color:#bab3a4;";
    QTest::newRow("text alone light") << int(Theme::Light) << "%text%"
                                      << "#1f1b14";
    QTest::newRow("other case kept") << int(Theme::Dark) << "%Text% %TEXT_PRIMARY%"
                                     << "%Text% %TEXT_PRIMARY%";
    QTest::newRow("percent before token") << int(Theme::Dark) << "50%%text%"
                                          << "50%#e8e1d3";
    QTest::newRow("border2 before border") << int(Theme::Dark) << "%border2% %border%"
                                           << "#3a4150 #262c36";
    QTest::newRow("inputFocus before input") << int(Theme::Light) << "%inputFocus% %input%"
                                             << "#ffffff #fffdf6";
    QTest::newRow("accent family") << int(Theme::Light) << "%accentHov% %accentLt% %accentPr% %accent%"
                                   << "#d97706 #8c3f06 #7c3d08 #a14a08";
    QTest::newRow("surfaces") << int(Theme::Dark) << "%page%%panel%%sunken%%statusbar%%grid%"
                              << "#0e1116#161a21#14181f#0a0c10#262c36";
    QTest::newRow("muted disabled unit") << int(Theme::Light) << "%muted% %disabled% %unit%"
                                         << "#625a49 #b5ac95 #5f5646";
    QTest::newRow("onAccent error warn") << int(Theme::Dark) << "%onAccent% %error% %warn%"
                                         << "#0e1116 #fca5a5 #fdba74";
    QTest::newRow("repeated") << int(Theme::Dark) << "%text%;%text%"
                              << "#e8e1d3;#e8e1d3";
    QTest::newRow("not a token") << int(Theme::Dark) << "width:50%; %nope%"
                                 << "width:50%; %nope%";
}

void TestTheme::themed()
{
    QFETCH(int, mode);
    QFETCH(QString, style);
    QFETCH(QString, expected);
    // Theme::themed is static and resolves against the singleton's current mode, so the row's mode
    // is set first and Dark restored afterwards.
    Theme::instance()->setMode(Theme::Mode(mode));
    QCOMPARE(Theme::themed(style), expected);
    Theme::instance()->setMode(Theme::Dark);
}

// Every token of the colour table resolves in both modes, and a text written in one of the ink
// colours reads at 4.5 : 1 on the page and panel surfaces of that mode; every button face
// carries its text colour at 4.5 : 1.
void TestTheme::colourTableReads_data()
{
    // The helper has to add an int column named "mode", since the test fetches it.
    addThemeModeRows();
}

void TestTheme::colourTableReads()
{
    QFETCH(int, mode);
    Theme *theme = Theme::instance();
    theme->setMode(Theme::Mode(mode));
    // The colour used for text on Fill faces is itself read through its token.
    const QColor onFill(Theme::themed(QStringLiteral("%onFill%")));
    QList<QColor> surfaces;
    for (const Theme::Colour &c : Theme::colours())
        if (c.use == Theme::Use::Surface)
            surfaces << QColor(Theme::themed(QLatin1Char('%') + QLatin1String(c.token) + QLatin1Char('%')));
    // Exactly two entries are marked Surface; every Ink colour is tested against both.
    QCOMPARE(surfaces.size(), 2);
    for (const Theme::Colour &c : Theme::colours()) {
        const QString token = QLatin1Char('%') + QLatin1String(c.token) + QLatin1Char('%');
        const QString value = Theme::themed(token);
        // An unresolved token comes back unchanged, so value equal to token means the table entry
        // has no colour in this mode.
        QVERIFY2(value != token, c.token);
        const QColor colour(value);
        if (c.use == Theme::Use::Ink)
            for (const QColor &surface : surfaces)
                QVERIFY2(
                    contrastRatio(colour, surface) >= 4.5,
                    qPrintable(
                        QStringLiteral("%1 on %2: %3").arg(value, surface.name()).arg(contrastRatio(colour, surface))));
        if (c.use == Theme::Use::Fill)
            QVERIFY2(contrastRatio(onFill, colour) >= 4.5,
                     qPrintable(QStringLiteral("text on %1: %2").arg(value).arg(contrastRatio(onFill, colour))));
    }
    // The input texts: typed, computed and entered values on the input face.
    const QColor input = theme->inputBg();
    // These three inks are tested against the input face rather than the surfaces, because they
    // sit on inputBg.
    for (const QColor &ink : {theme->textPrimary(), theme->computedValue(), theme->enteredValue()})
        QVERIFY2(contrastRatio(ink, input) >= 4.5, qPrintable(ink.name()));
    theme->setMode(Theme::Dark);
}

void TestTheme::roleIdentities()
{
    Theme *theme = Theme::instance();
    for (Theme::Mode m : {Theme::Dark, Theme::Light}) {
        theme->setMode(m);
        QCOMPARE(theme->plotText(), theme->textPrimary());
        QCOMPARE(theme->plotAxisText(), theme->textMuted());
        QCOMPARE(theme->plotPalette().size(), 8);
    }
    // The loop ends in Light, so this line checks the light pairing (text on accent equals the
    // panel colour) and the one after the switch checks the dark pairing (text on accent equals
    // the page colour).
    QCOMPARE(theme->textOnAccent(), theme->panelBg());
    theme->setMode(Theme::Dark);
    QCOMPARE(theme->textOnAccent(), theme->pageBg());
}

void TestTheme::styleSheetResolvesEveryToken_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pageRule");
    QTest::newRow("dark") << int(Theme::Dark) << "background: #0e1116";
    QTest::newRow("light") << int(Theme::Light) << "background: #f4efe3";
}

void TestTheme::styleSheetResolvesEveryToken()
{
    QFETCH(int, mode);
    QFETCH(QString, pageRule);
    Theme::instance()->setMode(Theme::Mode(mode));
    // The sheet is taken and Dark restored before any check, so a failure here does not leave the
    // application in Light.
    const QString sheet = Theme::instance()->styleSheet();
    Theme::instance()->setMode(Theme::Dark);

    QVERIFY(sheet.size() > 1000);
    // No % may remain anywhere, which also means the sheet cannot use a literal percent sign.
    QVERIFY2(!sheet.contains(QLatin1Char('%')), qPrintable(sheet));
    // 14 sections, each opened by its title comment.
    QCOMPARE(sheet.count(QRegularExpression(QStringLiteral("/\\*[^*]+\\*/"))), 14);
    // Captures the body of the "QMainWindow, QDialog" rule; trimmed, it must equal the row's page
    // background plus ';', so that rule holds only the background.
    const QRegularExpression mainWindowRule(QStringLiteral("QMainWindow, QDialog \\{\\s*([^}]*)\\}"));
    const QRegularExpressionMatch m = mainWindowRule.match(sheet);
    QVERIFY(m.hasMatch());
    QCOMPARE(m.captured(1).trimmed(), pageRule + QLatin1Char(';'));
    // Object names the sheet must address with # selectors.
    for (const char *name : {"encLeftPanel", "encChambersPanel", "encParamPanel", "encPlotTabs", "encParamTabs",
                             "driverTable", "ResultValue", "ResultLabel", "ResultUnit", "FormCaption"})
        QVERIFY2(sheet.contains(QLatin1Char('#') + QLatin1String(name)), name);
}

// The sheet is applied and Qt honours it: page colour, default button filled, others outlined,
// focused input white with an accent underline.
void TestTheme::styleSheetPaintsLightMode()
{
    Theme::instance()->setMode(Theme::Light);
    QDialog dialog;
    auto *layout = new QHBoxLayout(&dialog);
    auto *edit = new QLineEdit;
    auto *plain = new QPushButton(QStringLiteral("Cancel"));
    auto *primary = new QPushButton(QStringLiteral("OK"));
    primary->setDefault(true);
    layout->addWidget(edit);
    layout->addWidget(plain);
    layout->addWidget(primary);
    dialog.resize(500, 80);
    dialog.show();
    // The dialog must be on screen and the edit focused before the grab, so that the focused-input
    // style is what gets painted.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    const QImage shot = dialog.grab().toImage();
    // The image is already taken, so Dark can be restored before the pixel checks, which may fail.
    Theme::instance()->setMode(Theme::Dark);

    QCOMPARE(shot.pixelColor(2, 2).name(), QStringLiteral("#f4efe3"));
    // Child geometries are in dialog coordinates, the same as the grabbed image, and each probe
    // sits 3 px inside the left edge at mid height.
    const QRect p = primary->geometry();
    QCOMPARE(shot.pixelColor(p.left() + 3, p.center().y()).name(), QStringLiteral("#a14a08"));
    const QRect q = plain->geometry();
    QCOMPARE(shot.pixelColor(q.left() + 3, q.center().y()).name(), QStringLiteral("#f4efe3"));
    const QRect e = edit->geometry();
    QCOMPARE(shot.pixelColor(e.left() + 3, e.center().y()).name(), QStringLiteral("#ffffff"));
    // Both the bottom row and the one above it carry the accent, so the underline is at least 2 px
    // thick.
    QCOMPARE(shot.pixelColor(e.center().x(), e.bottom()).name(), QStringLiteral("#a14a08"));
    QCOMPARE(shot.pixelColor(e.center().x(), e.bottom() - 1).name(), QStringLiteral("#a14a08"));
}

void TestTheme::modelColorCyclesThePalette()
{
    const Theme::Mode before = Theme::instance()->mode();
    for (Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        // modelColor wraps its index onto the 8 palette entries, including negatives: 9 maps to
        // entry 1 and -1 to entry 7.
        const QList<QColor> palette = Theme::instance()->plotPalette();
        QCOMPARE(palette.size(), 8);
        QCOMPARE(modelColorCount(), 8);
        QCOMPARE(modelColor(0), palette.at(0));
        QCOMPARE(modelColor(9), palette.at(1));
        QCOMPARE(modelColor(7), palette.at(7));
        QCOMPARE(modelColor(-1), palette.at(7));
    }
    // A colour taken in one mode stays what it was when the mode changes.
    Theme::instance()->setMode(Theme::Dark);
    const QColor dark = modelColor(0);
    Theme::instance()->setMode(Theme::Light);
    QVERIFY(modelColor(0) != dark);
    // The mode found on entry is put back rather than assuming Dark.
    Theme::instance()->setMode(before);
}

// The moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestTheme)
#include "test_theme.moc"
