/*
 * Drives the main window as a whole over a database file in a fresh temporary home for each test.
 * It checks the start page and the pages built on their first visit, the sidebar and its collapse
 * animation, the theme switch, and the New Entry menu with its quick, wizard and datasheet routes.
 * It also covers the roads between list, detail and datasheet pages, the quit questions, the About
 * box, and how missing, unreadable, undeletable and read-only databases are reported. Helpers in
 * the unnamed namespace seed drivers, read the stored table through the program's own connection
 * and open the New Entry menu as a user does. Modal boxes are answered by a ModalAnswerer made
 * before the action that raises them. The read-only case runs in a child process as another user;
 * MainWindowChild holds its test.
 */
#include "app/mainwindow.h"
#include "app/windowfixture.h"
#include "contrast.h"
#include "core/driverdatabase.h"
#include "drivers/driverdetailwidget.h"
#include "drivers/driverlistwidget.h"
#include "drivertable.h"
#include "enclosure/enclosurewidget.h"
#include "entry/datasheetentrywidget.h"
#include "entry/quickentrywidget.h"
#include "entry/tswizard.h"
#include "keyboard.h"
#include "modalanswerer.h"
#include "otheruser.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QWizard>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A driver with the fields the pages need set; make, model and fs vary per test, and fs 0 makes it
// incomplete.
DriverRecord makeDriver(const QString &make, const QString &model, double fs)
{
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.Re = 5.6;
    r.fs = fs;
    r.Qts = 0.38;
    r.Qes = 0.42;
    r.Qms = 4.1;
    r.Vas = 0.032;
    r.Sd = 0.0214;
    return r;
}

// Notes the rows whose size the view asks for.
class MeasuringDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view asks for a size hint for each row it lays out, so the row set ends up holding the
    // rows that were measured.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        rows.insert(index.row());
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint is const; a set, so a row asked twice counts once.
    mutable QSet<int> rows;
};

// The sidebar's five entry buttons, in the order the layout creates them.
QList<QPushButton *> navButtons(QWidget *window)
{
    return requireChild<QWidget>(window, "sidebar")->findChildren<QPushButton *>(QStringLiteral("sidebarNav"));
}

// The title label sits inside a button; that button collapses and expands the sidebar.
QPushButton *titleButton(QWidget *window)
{
    return qobject_cast<QPushButton *>(requireChild<QLabel>(window, "appTitleInner")->parent());
}

// Two labels share the name appSub; the word-wrapped one is the status line and the other is the
// subtitle.
QLabel *sidebarStatus(QWidget *window)
{
    for (QLabel *l : window->findChildren<QLabel *>(QStringLiteral("appSub")))
        if (l->wordWrap())
            return l;
    // Null when no word-wrapped label exists; the tests use the result without checking.
    return nullptr;
}

QString statusBarText(QMainWindow *window)
{
    return window->statusBar()->currentMessage();
}

// Chooses an entry of the New Entry menu the way a user does: open it with the button,
// then pick the entry with the keyboard. Returns where the menu opened.
QPoint chooseNewEntry(QMainWindow *window, const QString &entry)
{
    // Matched by its icon alone, since the caption shrinks to the icon when the sidebar collapses.
    QPushButton *button = navButton(window, QStringLiteral("✏"));
    // Stays (−1, −1) if no menu opens while the click is handled.
    QPoint openedAt(-1, -1);
    // The menu runs its own event loop once open: act as soon as it is there.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        // The popup may not be shown yet on the first ticks; the timer keeps polling until it is.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        // Read before Return closes the menu, in global coordinates.
        openedAt = menu->pos();
        for (QAction *a : menu->actions())
            if (a->text() == entry)
                menu->setActiveAction(a);
        // Return triggers the active entry and closes the menu, which ends its loop and lets
        // mouseClick return.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return openedAt;
}

// A void helper, so QVERIFY2 only ends this function on failure; the test itself goes on.
void seed(QList<DriverRecord> drivers)
{
    const QString error = storeInDefaultDatabase(drivers);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

int storedCount()
{
    // The program's own named connection, so the count sees the same file the window writes.
    QSqlDatabase conn = QSqlDatabase::database(QStringLiteral("orvane_conn"));
    QSqlQuery q(conn);
    // −1 when the connection is missing or closed, or the query fails.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM drivers")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

int storedId(const QString &model)
{
    // −1 when no stored driver has that model name or the query fails; with several, the first row
    // found.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("orvane_conn")));
    q.prepare(QStringLiteral("SELECT id FROM drivers WHERE model=:m"));
    q.bindValue(QStringLiteral(":m"), model);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

// Every test gets a new home and window; cleanup puts the theme back to Dark so no mode carries
// into the next test.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnEnclosurePage();
    void statusTexts_data();
    void statusTexts();
    void largeDatabaseFillsAfterTheStart();
    void databaseVisitMeasuresRowsInView();
    void databaseErrorBox();
    void lockThatIsAPipeAtStart();
    void sidebarEntries();
    void sidebarCollapseExpand();
    void sidebarFollowsTheme();
    void pagesBuiltOnFirstVisit();
    void themeSwitchRestylesNoPartAgain();
    void newEntryMenu_data();
    void newEntryMenu();
    void quickMeasurementClearsForm();
    void quitAsksForTheDriverBeingEntered_data();
    void quitAsksForTheDriverBeingEntered();
    void aboutBox_data();
    void aboutBox();

    void quickMeasurementRoad();
    void wizardRoad();
    void listAndDetailRoads();
    void missingDriverStaysPut();
    void unreadableDriverSaysWhy();
    void incompleteDriverOpensForEditing();
    void deleteFromDetail_data();
    void deleteFromDetail();
    void failedDeleteShowsDatabaseError();
    void deleteWithoutDriverAsksNothing();
    void listChangesUpdateCounts();
    void readOnlyDatabaseStatus();

private:
    MainWindow *openWindow();

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> window;
};

void TestMainWindow::initTestCase()
{
    startLikeTheProgram();
}

// Every test gets a fresh home, so the default database file starts empty.
void TestMainWindow::init()
{
    home = freshHome();
    QVERIFY(home);
    QVERIFY(defaultDatabasePath().startsWith(home->path()));
}

void TestMainWindow::cleanup()
{
    window.reset();
    // Tests switch the theme on the shared instance; Dark is restored after the window is gone.
    Theme::instance()->setMode(Theme::Dark);
    home.reset();
}

MainWindow *TestMainWindow::openWindow()
{
    return showWindow(window);
}

void TestMainWindow::startsOnEnclosurePage()
{
    // One stored driver, so the window opens a database that is not empty.
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Orvane – Thiele/Small Parameter Manager"));
    QCOMPARE(w->minimumSize(), QSize(1280, 800));
    auto *stack = requireChild<QStackedWidget>(w);
    // The stack has its five places from the start, though only the enclosure page is built.
    QCOMPARE(stack->count(), 5);
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->widget(0), w->enclosurePage());
    QVERIFY(qobject_cast<EnclosureWidget *>(stack->widget(0)));
    // Each other page takes its own place when first built, out of order too, and the start
    // page stays the shown one.
    QWidget *datasheet = w->datasheetPage();
    // Asked out of order, datasheet first, each page still lands in its own place.
    QWidget *detail = w->driverDetailPage();
    QWidget *list = w->driverListPage();
    QWidget *quick = w->quickEntryPage();
    QCOMPARE(stack->count(), 5);
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->widget(1), list);
    QCOMPARE(stack->widget(2), detail);
    QCOMPARE(stack->widget(3), quick);
    QCOMPARE(stack->widget(4), datasheet);
    QVERIFY(qobject_cast<DriverListWidget *>(stack->widget(1)));
    QVERIFY(qobject_cast<DriverDetailWidget *>(stack->widget(2)));
    QVERIFY(qobject_cast<QuickEntryWidget *>(stack->widget(3)));
    QVERIFY(qobject_cast<DatasheetEntryWidget *>(stack->widget(4)));
    QCOMPARE(w->driverListPage(), list);
    QCOMPARE(w->findChildren<DriverListWidget *>().size(), 1);
    auto *splitter = qobject_cast<QSplitter *>(w->centralWidget());
    QVERIFY(splitter);
    QCOMPARE(splitter->widget(0)->objectName(), QStringLiteral("sidebar"));
    QCOMPARE(splitter->widget(1), stack);
    // Neither side of the splitter can be dragged shut.
    QVERIFY(!splitter->isCollapsible(0));
    QVERIFY(!splitter->isCollapsible(1));
}

void TestMainWindow::statusTexts_data()
{
    QTest::addColumn<int>("drivers");
    QTest::addColumn<QString>("sidebarLine");
    // The sidebar writes "driver" for exactly one and "drivers" otherwise; the status bar below
    // writes "drivers" for every count, so one driver reads "(1 drivers)".
    QTest::newRow("none") << 0 << "Database: 0 drivers\norvane_drivers.db";
    QTest::newRow("one") << 1 << "Database: 1 driver\norvane_drivers.db";
    QTest::newRow("two") << 2 << "Database: 2 drivers\norvane_drivers.db";
}

void TestMainWindow::statusTexts()
{
    QFETCH(int, drivers);
    QFETCH(QString, sidebarLine);
    QList<DriverRecord> records;
    for (int i = 0; i < drivers; ++i)
        records << makeDriver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), 30 + i);
    seed(records);

    MainWindow *w = openWindow();
    QCOMPARE(sidebarStatus(w)->text(), sidebarLine);
    QCOMPARE(statusBarText(w),
             QStringLiteral("Database open: %1  (%2 drivers)").arg(defaultDatabasePath(), QString::number(drivers)));
}

// A database of several MiB is read while the window shows: the selector and both status
// lines fill once it is read.
void TestMainWindow::largeDatabaseFillsAfterTheStart()
{
    // 6000 rows with 1000 characters of notes each are about 6 MB of notes, enough that reading
    // them takes a while.
    const int drivers = 6000;
    QList<DriverRecord> records;
    for (int i = 0; i < drivers; ++i) {
        DriverRecord r = makeDriver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), 30 + i % 50);
        r.notes = QString(1000, QLatin1Char('n'));
        records << r;
    }
    {
        // The data directory does not exist in a fresh home; it is made before the file is
        // created.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        // The database is filled directly and closed at the end of the block, before the window
        // opens it.
        DriverDatabase db(defaultDatabasePath());
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(db.insertAll(records, false), qPrintable(db.lastError()));
    }

    // Built without showing, so the check below sees the selector before any read.
    window = std::make_unique<MainWindow>();
    auto *selector = window->findChild<QComboBox *>(QStringLiteral("driverCombo"));
    QVERIFY(selector);
    // Built before the drivers are read: only the row of no driver.
    QCOMPARE(selector->count(), 1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The waits cover the read that finishes after the window is exposed; the extra entry is the
    // row of no driver.
    QTRY_COMPARE(selector->count(), drivers + 1);
    QTRY_COMPARE(sidebarStatus(window.get())->text(), QStringLiteral("Database: 6000 drivers\norvane_drivers.db"));
    QCOMPARE(statusBarText(window.get()),
             QStringLiteral("Database open: %1  (6000 drivers)").arg(defaultDatabasePath()));
}

// The list page is filled when the sidebar shows it, not while it is hidden, and its columns
// fit the rows in view, not every stored row.
void TestMainWindow::databaseVisitMeasuresRowsInView()
{
    const int drivers = 4000;
    QList<DriverRecord> records;
    for (int i = 0; i < drivers; ++i)
        records << makeDriver(QStringLiteral("Acme"), QStringLiteral("W%1").arg(i), 30 + i % 50);
    {
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        DriverDatabase db(defaultDatabasePath());
        QVERIFY2(db.open(), qPrintable(db.lastError()));
        QVERIFY2(db.insertAll(records, false), qPrintable(db.lastError()));
    }
    MainWindow *w = openWindow();
    auto *table = requireChild<QTableView>(w->driverListPage(), "driverTable");
    // Parented to the table, so it goes when the table goes; it replaces the table's delegate to
    // see which rows are sized.
    auto *measured = new MeasuringDelegate(table);
    table->setItemDelegate(measured);
    // Built but not shown: nothing read into it, nothing measured.
    w->driverListPage()->refresh();
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(measured->rows.isEmpty());

    // Two visits: the second shows that coming back to the page measures only the rows in view
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        QTest::mouseClick(navButton(w, QStringLiteral("Enclosure Model")), Qt::LeftButton);
        // Cleared before each visit so only that visit's measuring is counted.
        measured->rows.clear();
        QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
        QCOMPARE(pageIndex(w), 1);
        QTRY_COMPARE(table->model()->rowCount(), drivers);
        // Rows that fit the viewport, plus two for rows cut at the top and bottom; a 600-pixel
        // viewport with 30-pixel rows allows 22.
        const int inView = table->viewport()->height() / table->rowHeight(0) + 2;
        QVERIFY2(!measured->rows.isEmpty() && measured->rows.size() <= inView,
                 qPrintable(QStringLiteral("visit %1: %2 rows measured, %3 in view")
                                .arg(visit)
                                .arg(measured->rows.size())
                                .arg(inView)));
    }
}

// The application-data directory is blocked by a plain file, so the database cannot be
// created: the box comes first, then the window opens normally with the database closed.
void TestMainWindow::databaseErrorBox()
{
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The parent is made so the blocking file can be created where the data directory should be.
    QVERIFY(QDir().mkpath(QFileInfo(dataDir).path()));
    QFile blocker(dataDir);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Made before the window so it meets the box raised during the start and presses Ok.
    ModalAnswerer watcher;
    watcher.press(QMessageBox::Ok);
    MainWindow *w = openWindow();

    QCOMPARE(int(watcher.seen.size()), 1);
    QCOMPARE(watcher.seen.first().title, QStringLiteral("Database error"));
    // The text names the file that could not be opened, then the reason.
    const QString prefix = QStringLiteral("Cannot open driver database:\n") + defaultDatabasePath() + QLatin1Char('\n');
    QVERIFY2(watcher.seen.first().text.startsWith(prefix), qPrintable(watcher.seen.first().text));
    // Something must follow the prefix: the reason.
    QVERIFY(watcher.seen.first().text.size() > prefix.size());

    QCOMPARE(pageIndex(w), 0);
    QCOMPARE(statusBarText(w), QStringLiteral("Database not open"));
    QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 0 drivers\norvane_drivers.db"));

    // Every page goes on working with the closed database.
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 1);
    QTest::mouseClick(navButton(w, QStringLiteral("Enclosure Model")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);
    // The datasheet form also opens with the database closed.
    chooseNewEntry(w, QStringLiteral("📋  Manual / Datasheet"));
    QCOMPARE(pageIndex(w), 4);
    // No further box came from any of the visits.
    QCOMPARE(int(watcher.seen.size()), 1);
}

// A named pipe where the lock goes would block whatever opened it: the start says what lies
// there instead and goes on with the database closed.
void TestMainWindow::lockThatIsAPipeAtStart()
{
#ifdef Q_OS_UNIX
    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QVERIFY(QDir().mkpath(dataDir));
    // The canonical path is the one the message must name, so it is built the same way here.
    const QString lock = QFileInfo(dataDir).canonicalFilePath() + QStringLiteral("/orvane_drivers.db.lock");
    // mkfifo returns 0 on success; 0600 lets only this user read and write the pipe.
    QVERIFY(::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0);

    ModalAnswerer watcher;
    watcher.press(QMessageBox::Ok);
    MainWindow *w = openWindow();
    QCOMPARE(int(watcher.seen.size()), 1);
    QCOMPARE(watcher.seen.first().title, QStringLiteral("Database error"));
    QCOMPARE(
        watcher.seen.first().text,
        QStringLiteral("Cannot open driver database:\n") + defaultDatabasePath() +
            QStringLiteral("\nThe file %1 beside the database is a named pipe (FIFO), not a regular file.").arg(lock));
    QCOMPARE(statusBarText(w), QStringLiteral("Database not open"));
    // The start stopped before the database file was created.
    QVERIFY(!QFileInfo::exists(defaultDatabasePath()));
#else
    QSKIP("needs named pipes");
#endif
}

void TestMainWindow::sidebarEntries()
{
    MainWindow *w = openWindow();
    QStringList texts;
    for (QPushButton *b : navButtons(w)) {
        texts << b->text();
        QVERIFY(b->isFlat());
        QVERIFY(!b->isCheckable());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
    // Every entry carries its icon and two spaces before the caption; New Entry adds a drop mark.
    QCOMPARE(texts, QStringList({QStringLiteral("📦  Enclosure Model"), QStringLiteral("🗄  Driver Database"),
                                 QStringLiteral("✏  New Entry  ▾"), QStringLiteral("⚙  Advanced Settings"),
                                 QStringLiteral("ℹ  About / Method")}));

    // The New Entry menu, with a separator between the two measured entries and the datasheet one.
    auto *menu = requireChild<QMenu>(w, "sidebarMenu");
    QVERIFY(menu);
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries, QStringList({QStringLiteral("⚡  Quick Measurement"), QStringLiteral("🔬  Guided Wizard"),
                                   QStringLiteral("-"), QStringLiteral("📋  Manual / Datasheet")}));

    auto *sidebar = requireChild<QWidget>(w, "sidebar");
    QCOMPARE(sidebar->width(), 210);
    // The first appSub label is the subtitle under the logo; the status line is the word-wrapped
    // one.
    auto *subtitle = w->findChildren<QLabel *>(QStringLiteral("appSub")).first();
    QCOMPARE(subtitle->text(), QStringLiteral("  T/S Parameter Tool"));
    QCOMPARE(sidebar->findChildren<QFrame *>(QStringLiteral("sidebarSep")).size(), 2);

    // Advanced Settings opens its dialog and leaves the page.
    ModalAnswerer answerer(w);
    // The close is queued so it runs inside the dialog's own event loop rather than before it
    // starts.
    answerer.then([](QWidget *dialog) { QTimer::singleShot(0, dialog, &QWidget::close); });
    RUN_WITH(answerer, QTest::mouseClick(navButton(w, QStringLiteral("Advanced Settings")), Qt::LeftButton));
    QCOMPARE(int(answerer.seen.size()), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("Advanced Settings"));
    // The dialog leaves the page shown where it was.
    QCOMPARE(pageIndex(w), 0);
}

void TestMainWindow::sidebarCollapseExpand()
{
    MainWindow *w = openWindow();
    auto *sidebar = requireChild<QWidget>(w, "sidebar");
    QLabel *status = sidebarStatus(w);
    auto *logo = requireChild<QLabel>(w, "appTitleInner");
    QVERIFY(status->isVisible());
    // The expanded logo holds the full name.
    QVERIFY(logo->text().contains(QStringLiteral("vane")));

    QTest::mouseClick(titleButton(w), Qt::LeftButton);
    // The animation exists only while the sidebar changes width.
    auto *animation = requireChild<QVariantAnimation>(w);
    QVERIFY(animation);
    // 180 ms from 210 to 48 pixels with an OutCubic curve.
    QCOMPARE(animation->duration(), 180);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutCubic);
    QCOMPARE(animation->startValue().toInt(), 210);
    QCOMPARE(animation->endValue().toInt(), 48);
    // Sampled from the animation's own values, not from the widget, whose width follows a layout pass later.
    QList<int> widths;
    connect(animation, &QVariantAnimation::valueChanged, sidebar,
            [&widths](const QVariant &value) { widths << value.toInt(); });
    // Texts shrink at once, before the width.
    QVERIFY(!status->isVisible());
    QVERIFY(logo->text().startsWith(QStringLiteral("<center>")));
    QVERIFY(!logo->text().contains(QStringLiteral("vane")));
    QStringList icons;
    for (QPushButton *b : navButtons(w))
        icons << b->text();
    QCOMPARE(icons, QStringList({QStringLiteral("📦"), QStringLiteral("🗄"), QStringLiteral("✏"), QStringLiteral("⚙"),
                                 QStringLiteral("ℹ")}));
    // The limit drops to 48 at once; the width reaches it as the animation runs.
    QCOMPARE(sidebar->maximumWidth(), 48);
    QTRY_COMPARE(sidebar->width(), 48);
    // The animation deletes itself when it ends, so no child of that type is left.
    QTRY_VERIFY(!w->findChild<QVariantAnimation *>()); // deleted when it stopped
    // The width moved through intermediate steps rather than jumping.
    QVERIFY(std::any_of(widths.cbegin(), widths.cend(), [](int v) { return v > 48 && v < 210; }));
    // The short logo fits the strip whole.
    QTRY_VERIFY(logo->width() >= logo->sizeHint().width());
    QVERIFY(logo->height() >= logo->sizeHint().height());
    // Collapsed, the icons are centred.
    QVERIFY(navButton(w, QStringLiteral("✏"))->styleSheet().contains(QStringLiteral("text-align:center")));

    // The New Entry menu still opens right below its button.
    QPushButton *newEntry = navButton(w, QStringLiteral("✏"));
    const QPoint at = chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    // The menu opens at the button's bottom-left corner, in global coordinates, even in the narrow
    // strip.
    QCOMPARE(at, newEntry->mapToGlobal(QPoint(0, newEntry->height())));
    QCOMPARE(pageIndex(w), 3);

    QTest::mouseClick(titleButton(w), Qt::LeftButton);
    // Captions grow only after the width animation has finished.
    QCOMPARE(sidebar->maximumWidth(), 210);
    QVERIFY(!status->isVisible());
    QCOMPARE(navButton(w, QStringLiteral("✏"))->text(), QStringLiteral("✏"));
    QTRY_VERIFY(status->isVisible());
    QTRY_COMPARE(sidebar->width(), 210);
    QCOMPARE(navButton(w, QStringLiteral("✏"))->text(), QStringLiteral("✏  New Entry  ▾"));
    QVERIFY(logo->text().contains(QStringLiteral("vane")));
    // Expanded, the captions go back to the left.
    QVERIFY(navButton(w, QStringLiteral("✏"))->styleSheet().contains(QStringLiteral("text-align:left")));
}

void TestMainWindow::sidebarFollowsTheme()
{
    MainWindow *w = openWindow();
    auto *sidebar = requireChild<QWidget>(w, "sidebar");
    auto *logo = requireChild<QLabel>(w, "appTitleInner");
    QPushButton *nav = navButton(w, QStringLiteral("Driver Database"));
    // A pixel near the bottom middle of the sidebar lies below the buttons, on the plain
    // background.
    QCOMPARE(w->grab().toImage().pixelColor(sidebar->width() / 2, sidebar->height() - 5).name(),
             QStringLiteral("#0a0c10"));
    QVERIFY(nav->styleSheet().contains(QStringLiteral("QPushButton:hover { background:#161a21;")));
    QVERIFY(logo->text().contains(QStringLiteral("color:#d97706;'>Or")));

    // The switch restyles the widgets already built, with no new window.
    Theme::instance()->setMode(Theme::Light);
    QVERIFY(nav->styleSheet().contains(QStringLiteral("QPushButton:hover { background:#ece5d2; color:#a14a08; }")));
    QVERIFY(nav->styleSheet().contains(QStringLiteral("color:#1f1b14;")));
    QVERIFY(logo->text().contains(QStringLiteral("color:#a14a08;'>Or")));
    QVERIFY(logo->text().contains(QStringLiteral("color:#5c5448;'>vane")));
    QCOMPARE(sidebarStatus(w)->styleSheet(), QStringLiteral("color:#625a49; font-size:8pt; padding:10px 14px;"));

    // The sidebar paints its own background in the new colour.
    const QImage shot = w->grab().toImage();
    QCOMPARE(shot.pixelColor(sidebar->width() / 2, sidebar->height() - 5).name(), QStringLiteral("#e8e0cb"));
}

namespace {

// The widgets under root whose themed style is not the one the current mode resolves.
QStringList staleThemedStyles(QWidget *root)
{
    QStringList stale;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Widgets with a themed style carry its source in this property; the resolved style must
        // equal their current style sheet.
        const QVariant style = w->property("themedStyle");
        if (style.isValid() && w->styleSheet() != Theme::themed(style.toString()))
            stale << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    }
    return stale;
}

// Whether some widget under root has a themed style that reads differently in the other mode.
bool hasModeDependentStyle(QWidget *root)
{
    // The mode is switched and put back, so the whole application is restyled twice on each call.
    Theme *theme = Theme::instance();
    const Theme::Mode mode = theme->mode();
    QStringList styles;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->property("themedStyle").isValid())
            styles << w->property("themedStyle").toString();
    QStringList here, there;
    for (const QString &style : styles)
        here << Theme::themed(style);
    theme->setMode(mode == Theme::Dark ? Theme::Light : Theme::Dark);
    for (const QString &style : styles)
        there << Theme::themed(style);
    theme->setMode(mode);
    // Empty lists compare equal, so a root with no themed widgets counts as false rather than
    // passing.
    return !styles.isEmpty() && here != there;
}

} // namespace

void TestMainWindow::pagesBuiltOnFirstVisit()
{
    // Two drivers, so the list page has rows to show and open.
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35),
          makeDriver(QStringLiteral("Acme"), QStringLiteral("W10"), 28)});
    MainWindow *w = openWindow();
    // The start shows the enclosure page only: no other page is built.
    QCOMPARE(w->findChildren<DriverListWidget *>().size(), 0);
    QCOMPARE(w->findChildren<DriverDetailWidget *>().size(), 0);
    QCOMPARE(w->findChildren<QuickEntryWidget *>().size(), 0);
    QCOMPARE(w->findChildren<DatasheetEntryWidget *>().size(), 0);

    // A page built after a theme switch comes up in the new mode.
    Theme::instance()->setMode(Theme::Light);
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 1);
    QCOMPARE(w->findChildren<DriverListWidget *>().size(), 1);
    auto *list = w->driverListPage();
    QVERIFY(list->isVisible());
    auto *table = requireChild<QTableView>(list, "driverTable");
    QTRY_COMPARE(table->model()->rowCount(), 2);
    // The check is only meaningful if the list has styles that differ by mode.
    QVERIFY(hasModeDependentStyle(list));
    QCOMPARE(staleThemedStyles(list), QStringList());
    QCOMPARE(w->findChildren<DriverDetailWidget *>().size(), 0);

    // The detail page, by a double click on a row, shows that driver.
    const QRect cell = table->visualRect(cellAt(table, 0, 0).index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(pageIndex(w), 2);
    QCOMPARE(w->findChildren<DriverDetailWidget *>().size(), 1);
    QVERIFY(w->driverDetailPage()->isVisible());
    QCOMPARE(staleThemedStyles(w->driverDetailPage()), QStringList());
    // The detail page names one of the two drivers, whichever row sorted first.
    bool named = false;
    for (QLabel *label : w->driverDetailPage()->findChildren<QLabel *>())
        named = named || label->text().contains(QStringLiteral("W8")) || label->text().contains(QStringLiteral("W10"));
    QVERIFY(named);

    // The forms of the New Entry menu, each built by its first choice, back in dark mode.
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(w->findChildren<QuickEntryWidget *>().size(), 0);
    chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    QCOMPARE(pageIndex(w), 3);
    QCOMPARE(w->findChildren<QuickEntryWidget *>().size(), 1);
    QCOMPARE(staleThemedStyles(w->quickEntryPage()), QStringList());
    QCOMPARE(w->findChildren<DatasheetEntryWidget *>().size(), 0);
    chooseNewEntry(w, QStringLiteral("📋  Manual / Datasheet"));
    QCOMPARE(pageIndex(w), 4);
    QCOMPARE(w->findChildren<DatasheetEntryWidget *>().size(), 1);
    QCOMPARE(staleThemedStyles(w->datasheetPage()), QStringList());
    // The datasheet form works when first shown: its first box takes typed text.
    auto *make = w->datasheetPage()->findChild<QLineEdit *>();
    QVERIFY(make);
    make->setFocus();
    QTest::keyClicks(make, QStringLiteral("Zeta"));
    QCOMPARE(make->text(), QStringLiteral("Zeta"));

    // Each page is built once: later visits show the same page.
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 1);
    QCOMPARE(w->findChildren<DriverListWidget *>().size(), 1);
    // The same page object as on the first visit.
    QCOMPARE(w->driverListPage(), list);
}

void TestMainWindow::themeSwitchRestylesNoPartAgain()
{
    // Every widget takes the new mode from the one application style sheet. A widget that holds
    // others and takes a new style of its own restyles everything inside it a second time.
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    // The signal opens the detail page for the driver directly, without a double click.
    emit w->driverListPage()->driverSelected(storedId(QStringLiteral("W8")));
    QCOMPARE(pageIndex(w), 2);
    chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    chooseNewEntry(w, QStringLiteral("📋  Manual / Datasheet"));
    QTest::mouseClick(navButton(w, QStringLiteral("Enclosure Model")), Qt::LeftButton);
    // A model is added so the enclosure page holds its model widgets too.
    QTest::mouseClick(buttonWithText(w->enclosurePage(), QStringLiteral("+ ADD")), Qt::LeftButton);

    // Light then Dark, each switched from the other, which also leaves the theme where cleanup
    // expects it.
    for (const Theme::Mode mode : {Theme::Light, Theme::Dark}) {
        QHash<QWidget *, QString> before;
        // The widget list is taken once, before the switch, so every widget compared existed
        // before it.
        const QList<QWidget *> widgets = w->findChildren<QWidget *>();
        for (QWidget *widget : widgets)
            before.insert(widget, widget->styleSheet());
        Theme::instance()->setMode(mode);
        QStringList restyled;
        for (QWidget *widget : widgets) {
            if (widget->styleSheet() == before.value(widget))
                continue;
            // The parts Qt builds inside a widget (a spin box's line edit) carry "qt_" names.
            const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            // A widget whose style sheet changed and that holds widgets of its own, other than
            // windows and Qt's inner parts, makes its children restyle again, so it is listed.
            if (std::any_of(children.begin(), children.end(), [](const QWidget *child) {
                    return !child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_"));
                }))
                restyled << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                                widget->objectName();
        }
        // Joined so a failure prints every restyled widget by class and name.
        QCOMPARE(restyled.join(QLatin1String(", ")), QString());
        QCOMPARE(staleThemedStyles(w), QStringList());
    }
}

void TestMainWindow::newEntryMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("page");
    QTest::newRow("quick") << "⚡  Quick Measurement" << 3;
    QTest::newRow("datasheet") << "📋  Manual / Datasheet" << 4;
}

void TestMainWindow::newEntryMenu()
{
    QFETCH(QString, entry);
    QFETCH(int, page);
    MainWindow *w = openWindow();
    QPushButton *button = navButton(w, QStringLiteral("✏"));
    const QPoint at = chooseNewEntry(w, entry);
    // The menu opens at the button's bottom-left corner.
    QCOMPARE(at, button->mapToGlobal(QPoint(0, button->height())));
    QCOMPARE(pageIndex(w), page);
    // A page shown for the first time fills the stack at once.
    auto *stack = requireChild<QStackedWidget>(w);
    // The new page fills the stack's whole area when first shown, with no later layout pass
    // needed.
    QCOMPARE(stack->currentWidget()->geometry(), stack->rect());
}

void TestMainWindow::quickMeasurementClearsForm()
{
    MainWindow *w = openWindow();
    chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    QCOMPARE(pageIndex(w), 3);
    auto *quick = w->quickEntryPage();
    QList<QLineEdit *> texts;
    // Line edits inside spin boxes belong to those boxes; only the form's own text fields are
    // kept.
    for (QLineEdit *e : quick->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(e->parent()))
            texts << e;
    QVERIFY(!texts.isEmpty());
    QTest::keyClicks(texts.first(), QStringLiteral("half-typed"));
    QCOMPARE(texts.first()->text(), QStringLiteral("half-typed"));

    // Choosing the same entry again starts a new measurement with empty fields.
    chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    QCOMPARE(pageIndex(w), 3);
    QVERIFY(texts.first()->text().isEmpty());
}

void TestMainWindow::aboutBox_data()
{
    // The rows give the theme mode, so the box is checked in each mode.
    addThemeModeRows();
}

// The About text scrolls inside a box that fits the screen; its links are readable.
void TestMainWindow::aboutBox()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    MainWindow *w = openWindow();
    QString title, text;
    int boxHeight = 0, scrollRange = 0;
    double linkContrast = 0;
    ModalAnswerer answers(w);
    // Everything is read while the box is open, since it is gone once accepted.
    answers.then([&](QWidget *box) {
        title = box->windowTitle();
        boxHeight = box->frameGeometry().height();
        auto *label = box->findChild<QLabel *>(QStringLiteral("aboutText"));
        auto *scroll = box->findChild<QScrollArea *>();
        if (label && scroll) {
            text = label->text();
            QScrollBar *bar = scroll->verticalScrollBar();
            scrollRange = bar->maximum();
            // The links stand in the last lines.
            bar->setValue(bar->maximum());
            // Processes the scroll so the grab shows the new position.
            QApplication::processEvents();
            const QImage img = scroll->viewport()->grab().toImage();
            // The link colour is read from the first link's style attribute, up to its first
            // semicolon.
            const QColor link = QColor::fromString(
                text.section(QStringLiteral("<a style='color:"), 1, 1).section(QLatin1Char(';'), 0, 0));
            // The contrast of that colour against the grabbed background.
            linkContrast = inkContrastOf(img, img.rect(), link);
        }
        static_cast<QDialog *>(box)->accept();
    });
    RUN_WITH(answers, QTest::mouseClick(navButton(w, QStringLiteral("About / Method")), Qt::LeftButton));
    // The mode is put back at once, before checks that may fail and end the test.
    Theme::instance()->setMode(Theme::Dark);
    QCOMPARE(title, QStringLiteral("Orvane – About"));
    QVERIFY(text.startsWith(QStringLiteral("<h3>Orvane</h3><p>Loudspeaker Thiele/Small parameter management")));
    QVERIFY(text.contains(QStringLiteral("Lₑ  = [(Rₑ·20000/(2π·f₃))+0.5]·10⁻³/20</p>")));
    QVERIFY(text.contains(QStringLiteral("Vas = Cms·ρ·c²·Sᵈ²  (ρ=1.2 kg/m³, c=344 m/s)")));
    QVERIFY(text.contains(QStringLiteral("additive ALTER&nbsp;TABLE steps.</p><hr>")));
    // Two closing paragraphs after the last rule, linking only to reserved example names.
    const QString tail = text.mid(text.lastIndexOf(QStringLiteral("<hr>")));
    QCOMPARE(tail.count(QStringLiteral("<p>")), 2);
    QCOMPARE(text.count(QStringLiteral("href=")), 2);
    // Each of the two links names the example domain twice, so it appears four times.
    QCOMPARE(text.count(QStringLiteral("orvane.example")), 4);
    QCOMPARE(pageIndex(w), 0);

    const int screenHeight = w->screen()->availableGeometry().height();
    QVERIFY2(boxHeight <= screenHeight, qPrintable(QStringLiteral("%1 > %2").arg(boxHeight).arg(screenHeight)));
    QVERIFY(scrollRange > 0);
    // 4.5 is the WCAG contrast ratio for normal text.
    QVERIFY2(linkContrast >= 4.5, qPrintable(QString::number(linkContrast)));
}

void TestMainWindow::quitAsksForTheDriverBeingEntered_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer"); // a button, or "Escape" pressed in the box
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closed");
    // One driver being entered; with two forms the question counts them.
    const QString one = QStringLiteral("Quit and discard the driver being entered?");
    // Each row gives what is entered before quitting, how the box is answered, the question
    // expected and whether the window closes.
    QTest::newRow("nothing entered") << "none" << QString() << QString() << true;
    QTest::newRow("datasheet typed, No") << "datasheet"
                                         << "No" << one << false;
    QTest::newRow("datasheet typed, Escape is No") << "datasheet"
                                                   << "Escape" << one << false;
    QTest::newRow("datasheet typed, Yes") << "datasheet"
                                          << "Yes" << one << true;
    // A saved driver is in the database, so nothing is being entered.
    QTest::newRow("datasheet saved") << "saved" << QString() << QString() << true;
    // A stored driver opened and left as stored is no new entry, so no question.
    QTest::newRow("stored driver opened, untouched") << "opened" << QString() << QString() << true;
    QTest::newRow("stored driver opened, edited") << "opened, edited"
                                                  << "No" << one << false;
    // A quick result put on the datasheet form and not saved still counts as one.
    QTest::newRow("measured record, not saved") << "measured"
                                                << "No" << one << false;
    QTest::newRow("quick form typed") << "quick"
                                      << "No" << one << false;
    QTest::newRow("quick form and datasheet typed") << "quick and datasheet"
                                                    << "No"
                                                    << "Quit and discard the 2 drivers being entered?" << false;
}

// Closing the window while a driver is being entered on the quick or the datasheet form asks
// first, as for models; No (the default, and Escape) keeps the window and what was typed.
void TestMainWindow::quitAsksForTheDriverBeingEntered()
{
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, closed);
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    // Fills make, model and fs on the datasheet form and returns the form for saving.
    auto typeOnDatasheet = [w] {
        chooseNewEntry(w, QStringLiteral("📋  Manual / Datasheet"));
        DatasheetEntryWidget *form = w->datasheetPage();
        QTest::keyClicks(requireChild<QLineEdit>(form, "makeEdit"), QStringLiteral("Half"));
        QTest::keyClicks(requireChild<QLineEdit>(form, "modelEdit"), QStringLiteral("H1"));
        typeInto(requireChild<QDoubleSpinBox>(form, "fsSpin"), QStringLiteral("31"));
        return form;
    };
    // "quick and datasheet" matches both branches, so both forms hold typed text.
    if (entry.contains(QLatin1String("quick"))) {
        chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
        QTest::keyClicks(requireChild<QLineEdit>(w->quickEntryPage(), "makeEdit"), QStringLiteral("Bench"));
    }
    if (entry.contains(QLatin1String("datasheet")))
        typeOnDatasheet();
    if (entry == QLatin1String("saved")) {
        DatasheetEntryWidget *form = typeOnDatasheet();
        QTest::mouseClick(requireChild<QPushButton>(form, "saveButton"), Qt::LeftButton);
        // The seeded driver and the one just saved.
        QCOMPARE(storedCount(), 2);
    }
    // Edit on the list opens the stored driver on the datasheet form.
    if (entry.startsWith(QLatin1String("opened"))) {
        QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
        DriverListWidget *list = w->driverListPage();
        auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(0, 0)).center());
        QTest::mouseClick(buttonWithText(list, QStringLiteral("Edit")), Qt::LeftButton);
        QCOMPARE(pageIndex(w), 4);
        if (entry.endsWith(QLatin1String("edited")))
            typeInto(requireChild<QDoubleSpinBox>(w->datasheetPage(), "fsSpin"), QStringLiteral("36"));
    }
    if (entry == QLatin1String("measured")) {
        chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
        // The signal stands in for a finished measurement; the record goes to the datasheet form,
        // index 4.
        emit w->quickEntryPage()->recordCalculated(makeDriver(QStringLiteral("Bench"), QStringLiteral("Q10"), 41));
        QCOMPARE(pageIndex(w), 4);
    }

    ModalAnswerer answers(w);
    // Escape is pressed in the box; otherwise a named button is clicked, or nothing is set up when
    // no box is expected.
    if (answer == QLatin1String("Escape"))
        answers.then([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    else if (!answer.isEmpty())
        answers.click(answer);
    bool accepted = false;
    RUN_WITH(answers, accepted = w->close());
    QCOMPARE(accepted, closed);
    QCOMPARE(w->isVisible(), !closed);
    // One box when a question is expected, none otherwise.
    QCOMPARE(answers.seen.size(), int(!question.isEmpty()));
    if (!question.isEmpty()) {
        const ModalAnswerer::Seen &asked = answers.seen.first();
        QCOMPARE(asked.title, QStringLiteral("Quit"));
        QCOMPARE(asked.text, question);
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.textFormat, Qt::PlainText);
        QCOMPARE(asked.defaultButton, QStringLiteral("No"));
    }
    // Kept open, the entry is still there.
    if (!closed && entry.contains(QLatin1String("datasheet")))
        QCOMPARE(requireChild<QLineEdit>(w->datasheetPage(), "makeEdit")->text(), QStringLiteral("Half"));
}

// Quick form result -> datasheet form as a new entry -> saved -> detail page.
void TestMainWindow::quickMeasurementRoad()
{
    MainWindow *w = openWindow();
    chooseNewEntry(w, QStringLiteral("⚡  Quick Measurement"));
    auto *quick = w->quickEntryPage();
    DriverRecord measured = makeDriver(QStringLiteral("Bench"), QStringLiteral("Q10"), 41);
    // The id is set to show that the saved record gets a new id and does not overwrite id 7.
    measured.id = 7; // ignored: measured results always become a new entry
    emit quick->recordCalculated(measured);
    QCOMPARE(pageIndex(w), 4);

    auto *datasheet = w->datasheetPage();
    // The spy catches the id the save reports.
    QSignalSpy saved(datasheet, &DatasheetEntryWidget::driverSaved);
    QPushButton *save = buttonWithText(datasheet, QStringLiteral("  Save to Database  "));
    QVERIFY(save);
    // No answers are set up, so any box shown during the save would be an error box, and none must
    // come.
    ModalAnswerer errors(w);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(errors.seen.isEmpty());
    QCOMPARE(saved.count(), 1);
    // The first argument of the first emission is the stored id.
    const int id = saved.first().first().toInt();
    QVERIFY(id >= 0);
    QVERIFY(id != 7);
    QCOMPARE(storedCount(), 1);
    QCOMPARE(storedId(QStringLiteral("Q10")), id);
    QCOMPARE(pageIndex(w), 2);
    // One driver now, in the sidebar's singular and the status bar's plural.
    QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 1 driver\norvane_drivers.db"));
    QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (1 drivers)")));
}

// The wizard runs modally from the menu; its record lands on the datasheet form.
void TestMainWindow::wizardRoad()
{
    MainWindow *w = openWindow();
    // Becomes null once the wizard is deleted.
    QPointer<TSWizard> seen;
    ModalAnswerer watcher(w);
    watcher.then([&seen](QWidget *modal) {
        // Only the wizard is answered; any other modal is left alone.
        seen = qobject_cast<TSWizard *>(modal);
        if (!seen)
            return;
        // The record is sent before the wizard is closed, so the window takes it while the wizard
        // still exists.
        emit seen->recordReady(makeDriver(QStringLiteral("Wiz"), QStringLiteral("G12"), 28));
        seen->reject();
    });
    chooseNewEntry(w, QStringLiteral("🔬  Guided Wizard"));
    QVERIFY(seen);
    // The wizard is a child of the main window.
    QCOMPARE(seen->parentWidget(), w);
    QCOMPARE(pageIndex(w), 4);
    // The wizard is deleted later, once events run after its close.
    QTRY_VERIFY(!seen); // deleted once the event loop runs

    auto *datasheet = w->datasheetPage();
    QTest::mouseClick(buttonWithText(datasheet, QStringLiteral("  Save to Database  ")), Qt::LeftButton);
    QCOMPARE(storedCount(), 1);
    QVERIFY(storedId(QStringLiteral("G12")) >= 0);
    QCOMPARE(pageIndex(w), 2);
}

// List -> detail -> use / edit, through the real buttons of the pages.
void TestMainWindow::listAndDetailRoads()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 1);

    auto *list = w->driverListPage();
    auto *table = requireChild<QTableView>(list, "driverTable");
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), 1);
    // Selecting the row is enough for the list's buttons.
    table->selectRow(0);
    QTest::mouseClick(buttonWithText(list, QStringLiteral("Edit")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 4);

    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    table->selectRow(0);
    QTest::mouseClick(buttonWithText(list, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);

    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    const QRect cell = table->visualRect(cellAt(table, 0, 0).index);
    // A real double click starts with a plain click on the same cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(pageIndex(w), 2);

    auto *detail = w->driverDetailPage();
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 0);

    // Opens the detail page for the driver again by the list's signal.
    emit list->driverSelected(storedId(QStringLiteral("W8")));
    QCOMPARE(pageIndex(w), 2);
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Edit")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 4);

    // Saving the edit updates the stored row and shows it again.
    auto *datasheet = w->datasheetPage();
    QSignalSpy saved(datasheet, &DatasheetEntryWidget::driverSaved);
    QTest::mouseClick(buttonWithText(datasheet, QStringLiteral("  Save to Database  ")), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    // The save reports the stored id, so the edit updated the row and added none.
    QCOMPARE(saved.first().first().toInt(), storedId(QStringLiteral("W8")));
    QCOMPARE(storedCount(), 1);
    QCOMPARE(pageIndex(w), 2);
}

void TestMainWindow::missingDriverStaysPut()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    auto *list = w->driverListPage();
    auto *detail = w->driverDetailPage();
    // All four pages are built now, so their signals can be emitted.
    auto *enclosure = requireChild<EnclosureWidget>(w);
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);

    // Each request for a driver that is gone says why nothing opens.
    ModalAnswerer answers;
    // Four Ok answers, one for each box the four requests below raise.
    answers.press(QMessageBox::Ok).press(QMessageBox::Ok).press(QMessageBox::Ok).press(QMessageBox::Ok);
    emit list->driverSelected(999);
    // Nothing opens, so the list page stays shown.
    QCOMPARE(pageIndex(w), 1);
    emit list->editRequested(999);
    QCOMPARE(pageIndex(w), 1);
    emit detail->editRequested(999);
    QCOMPARE(pageIndex(w), 1);
    emit enclosure->editDriverRequested(999);
    QCOMPARE(pageIndex(w), 1);
    QVERIFY(answers.done());
    // No box came that the answers did not expect.
    QCOMPARE(answers.unexpected, 0);
    for (const ModalAnswerer::Seen &box : answers.seen) {
        QCOMPARE(box.title, QStringLiteral("Cannot open driver"));
        QCOMPARE(box.text, QStringLiteral("No stored driver has the id 999; it may have been deleted."));
    }

    // The enclosure's edit request opens a stored driver on the datasheet form.
    emit enclosure->editDriverRequested(storedId(QStringLiteral("W8")));
    QCOMPARE(pageIndex(w), 4);
}

// A driver whose read fails (the table went away under the open window) is not taken for a
// deleted one: the box gives the database's reason.
void TestMainWindow::unreadableDriverSaysWhy()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    const int id = storedId(QStringLiteral("W8"));
    {
        // A second connection to the same file renames the table under the open window.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(defaultDatabasePath());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY2(q.exec(QStringLiteral("ALTER TABLE drivers RENAME TO drivers_gone")),
                 qPrintable(q.lastError().text()));
        // The connection is closed, and the object goes at the end of the block, before
        // removeDatabase, so Qt does not warn of a connection still in use.
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));

    ModalAnswerer answers(w);
    answers.press(QMessageBox::Ok);
    // A read of the renamed table fails rather than finding no row.
    RUN_WITH(answers, emit w->driverListPage()->editRequested(id));
    QCOMPARE(answers.seen.first().title, QStringLiteral("Cannot open driver"));
    QVERIFY2(answers.seen.first().text.startsWith(QStringLiteral("The driver could not be read:\n")),
             qPrintable(answers.seen.first().text));
    // The database's reason follows the prefix.
    QVERIFY(answers.seen.first().text.size() > int(qstrlen("The driver could not be read:\n")));
}

// A stored driver without fs opens on the datasheet form from the list, by Edit or by a
// double click; saved still incomplete it stays there, completed it shows on the detail page.
void TestMainWindow::incompleteDriverOpensForEditing()
{
    // fs 0 makes the driver incomplete.
    seed({makeDriver(QStringLiteral("Imported"), QStringLiteral("NoFs"), 0)});
    MainWindow *w = openWindow();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    auto *list = w->driverListPage();
    auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
    auto *datasheet = w->datasheetPage();
    auto *model = datasheet->findChild<QLineEdit *>(QStringLiteral("modelEdit"));

    table->selectRow(0);
    QTest::mouseClick(buttonWithText(list, QStringLiteral("Edit")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 4);
    QCOMPARE(model->text(), QStringLiteral("NoFs"));

    // Cleared so the double click below is seen to refill the form.
    model->clear();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    const QRect cell = table->visualRect(cellAt(table, 0, 0).index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(pageIndex(w), 4);
    QCOMPARE(model->text(), QStringLiteral("NoFs"));

    // Saved still without fs, it stays on the form.
    QTest::mouseClick(buttonWithText(datasheet, QStringLiteral("  Save to Database  ")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 4);

    auto *fs = datasheet->findChild<QDoubleSpinBox *>(QStringLiteral("fsSpin"));
    // typeOver replaces the spin box's 0 with 41.5.
    typeOver(fs, QStringLiteral("41.5"));
    QTest::mouseClick(buttonWithText(datasheet, QStringLiteral("  Save to Database  ")), Qt::LeftButton);
    QCOMPARE(pageIndex(w), 2);
    QCOMPARE(storedCount(), 1);
    // The detail page shows fs with two decimals.
    QCOMPARE(window->driverDetailPage()->findChild<QLabel *>(QStringLiteral("fsLabel"))->text(),
             QStringLiteral("41.50 Hz"));
}

void TestMainWindow::deleteFromDetail_data()
{
    // Each row answers the confirmation with Yes or No.
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestMainWindow::deleteFromDetail()
{
    QFETCH(bool, yes);
    // A second driver, so the counts after a delete are not zero.
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35),
          makeDriver(QStringLiteral("Acme"), QStringLiteral("T25"), 900)});
    MainWindow *w = openWindow();
    const int id = storedId(QStringLiteral("W8"));
    emit w->driverListPage()->driverSelected(id);
    QCOMPARE(pageIndex(w), 2);

    ModalAnswerer watcher(w);
    watcher.press(yes ? QMessageBox::Yes : QMessageBox::No);
    auto *detail = w->driverDetailPage();
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Delete")), Qt::LeftButton);

    QCOMPARE(int(watcher.seen.size()), 1);
    QCOMPARE(watcher.seen.first().title, QStringLiteral("Delete driver"));
    // The question names make and model.
    QCOMPARE(watcher.seen.first().text, QStringLiteral("Permanently delete  Acme W8?"));
    if (yes) {
        QCOMPARE(storedCount(), 1);
        QCOMPARE(storedId(QStringLiteral("W8")), -1);
        // After the delete the list page is shown again, with the other driver.
        QCOMPARE(pageIndex(w), 1);
        QCOMPARE(requireChild<QTableView>(w, "driverTable")->model()->rowCount(), 1);
        QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 1 driver\norvane_drivers.db"));
        QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (1 drivers)")));
        // The detail page was cleared: its buttons no longer ask for anything.
        QSignalSpy asked(detail, &DriverDetailWidget::deleteRequested);
        QTest::mouseClick(buttonWithText(detail, QStringLiteral("Delete")), Qt::LeftButton);
        QCOMPARE(asked.count(), 0);
    } else {
        // No keeps both drivers and the detail page.
        QCOMPARE(storedCount(), 2);
        QCOMPARE(pageIndex(w), 2);
        QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (2 drivers)")));
    }
}

// A delete that the database refuses is reported and changes nothing on screen.
void TestMainWindow::failedDeleteShowsDatabaseError()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    // Planted once the file is open (a file with a trigger is not opened).
    {
        QSqlDatabase fixture = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        fixture.setDatabaseName(defaultDatabasePath());
        QVERIFY(fixture.open());
        QSqlQuery q(fixture);
        // The trigger aborts every delete with the text checked below.
        QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON drivers "
                                       "BEGIN SELECT RAISE(ABORT, 'delete refused'); END")),
                 qPrintable(q.lastError().text()));
        fixture.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    const int id = storedId(QStringLiteral("W8"));
    emit w->driverListPage()->driverSelected(id);
    QCOMPARE(pageIndex(w), 2);

    ModalAnswerer watcher(w);
    // Yes to the confirmation, then Ok to the error box.
    watcher.press(QMessageBox::Yes).press(QMessageBox::Ok);
    auto *detail = w->driverDetailPage();
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Delete")), Qt::LeftButton);

    QCOMPARE(int(watcher.seen.size()), 2);
    QCOMPARE(watcher.seen.at(0).title, QStringLiteral("Delete driver"));
    QCOMPARE(watcher.seen.at(1).title, QStringLiteral("Database error"));
    // The error box passes on the database's message.
    QVERIFY2(watcher.seen.at(1).text.contains(QStringLiteral("delete refused")), qPrintable(watcher.seen.at(1).text));
    QCOMPARE(storedCount(), 1);
    QCOMPARE(pageIndex(w), 2);
    // Still shown: the page's buttons still carry the driver's id.
    QSignalSpy asked(detail, &DriverDetailWidget::useRequested);
    QTest::mouseClick(buttonWithText(detail, QStringLiteral("Use for Enclosure")), Qt::LeftButton);
    // The page still carries the driver's id.
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toInt(), id);
    QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (1 drivers)")));
}

void TestMainWindow::deleteWithoutDriverAsksNothing()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    MainWindow *w = openWindow();
    auto *detail = w->driverDetailPage();
    emit w->driverListPage()->driverSelected(storedId(QStringLiteral("W8")));
    QCOMPARE(pageIndex(w), 2);

    ModalAnswerer watcher(w);
    // The detail page shows another driver, so a request for 999 is dropped without any box.
    emit detail->deleteRequested(999);
    QCOMPARE(int(watcher.seen.size()), 0);
    QCOMPARE(pageIndex(w), 2);
    QCOMPARE(storedCount(), 1);

    // With the database closed there is nothing to delete either.
    const int id = storedId(QStringLiteral("W8"));
    // false keeps database() from opening the connection again; closing it leaves the window with
    // the database closed.
    QSqlDatabase::database(QStringLiteral("orvane_conn"), false).close();
    // With the database closed this delete too is dropped without a box.
    emit detail->deleteRequested(id);
    QCOMPARE(int(watcher.seen.size()), 0);
    QCOMPARE(pageIndex(w), 2);
}

// Deleting on the list page (which asks itself) and importing both change the stored
// drivers behind the shell's back: the counts follow at once.
void TestMainWindow::listChangesUpdateCounts()
{
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35),
          makeDriver(QStringLiteral("Acme"), QStringLiteral("T25"), 900)});
    MainWindow *w = openWindow();
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    auto *list = w->driverListPage();
    auto *table = requireChild<QTableView>(list, "driverTable");
    QCOMPARE(table->model()->rowCount(), 2);

    {
        ModalAnswerer watcher(w);
        watcher.press(QMessageBox::Yes);
        // The list's Delete asks once; Yes deletes the first row.
        table->selectRow(0);
        QTest::mouseClick(buttonWithText(list, QStringLiteral("Delete")), Qt::LeftButton);
        QCOMPARE(int(watcher.seen.size()), 1);
    }
    QCOMPARE(storedCount(), 1);
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 1 driver\norvane_drivers.db"));
    QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (1 drivers)")));

    // An import announces itself with -1 once its rows are stored; the table lets go of its
    // rows while the file is read and written, and is filled (and sorted) once, by the list
    // itself.
    const QString csv = home->filePath(QStringLiteral("two.csv"));
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only five columns; the other fields are left out.
        f.write("make,model,re,fs,qts\nImp,A1,6,50,0.4\nImp,A2,6,60,0.4\n");
    }
    QList<int> rowsAtReset;
    // Records the row count at each reset: empty while importing, full once filled.
    connect(table->model(), &QAbstractItemModel::modelReset, this, [&] { rowsAtReset << table->model()->rowCount(); });
    ModalAnswerer answers;
    // Add to database keeps the stored driver; Ok closes the report.
    answers.click(QStringLiteral("Add to database")).press(QMessageBox::Ok);
    list->importCsvFrom(csv);
    QVERIFY(answers.done());
    QCOMPARE(answers.unexpected, 0);
    // Two resets: the table is emptied, then filled once with the old driver and the two new ones.
    QCOMPARE(rowsAtReset, (QList<int>{0, 3}));
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 3 drivers\norvane_drivers.db"));
    QVERIFY(statusBarText(w).endsWith(QStringLiteral("  (3 drivers)")));
}

// A database file this user may not write opens read-only: listed, and the status says so.
// The window runs in a child process as an unprivileged user (root may write anything).
void TestMainWindow::readOnlyDatabaseStatus()
{
#ifdef Q_OS_UNIX
    // Runs a test case of this program as another user; whyNot says why it cannot.
    OtherUserChild otherUser;
    if (!otherUser.whyNot().isEmpty())
        QSKIP(qPrintable(otherUser.whyNot()));
    seed({makeDriver(QStringLiteral("Acme"), QStringLiteral("W8"), 35)});
    const QString file = defaultDatabasePath();
    // Whether the child runs as another user; if not, the owner's write bit must go too.
    const bool asNobody = otherUser.asOtherUser();
    QStringList dirs;
    // Every directory from the database's up to and including the home, so the child can reach the
    // file.
    for (QString d = QFileInfo(file).path(); d.startsWith(home->path()); d = QFileInfo(d).path())
        dirs << d;
    // Sets the file to read-only and the directories to enter-only for everyone; the owner keeps
    // write unless the same user reads it.
    const auto setModes = [&](bool readOnly) {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions enter = read | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        const QFile::Permissions write = readOnly && !asNobody ? QFile::Permissions() : QFile::WriteOwner;
        bool ok = QFile::setPermissions(file, read | write);
        for (const QString &d : dirs)
            ok = QFile::setPermissions(d, enter | write) && ok;
        return ok;
    };
    // Made read-only before the child starts.
    QVERIFY(setModes(true));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_READ_ONLY_HOME"), home->path());
    otherUser.startCase(child, QStringLiteral("readOnlyDatabase"), env);
    // Up to two minutes for the child to finish.
    const bool finished = child.waitForFinished(120000);
    // Write is given back before any check, so the home can be removed even when the test fails.
    QVERIFY(setModes(false));
    QVERIFY(finished);
    const QByteArray log = child.readAllStandardError();
    QVERIFY2(child.exitCode() == 0, log.constData());
    // The child must have run the case and passed it.
    QVERIFY2(log.contains("PASS   : MainWindowChild::readOnlyDatabase()"), log.constData());
    // The read-only view leaves nothing beside the file.
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
#else
    QSKIP("needs Unix permissions");
#endif
}

// The cases run in a child process by another user; main() picks them by name.
class MainWindowChild : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startLikeTheProgram(); }
    void cleanup() { window.reset(); }
    void readOnlyDatabase();

private:
    std::unique_ptr<MainWindow> window;
};

// The child of readOnlyDatabaseStatus: the window over the database it may only read.
void MainWindowChild::readOnlyDatabase()
{
    // The parent passes its home in this variable; without it the child has no database to read.
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_READ_ONLY_HOME"));
    // HOME points at the parent's home, so the default database path resolves to the read-only
    // file.
    qputenv("HOME", qgetenv("ORVANE_READ_ONLY_HOME"));
    // No answers are set up, so any box the start raises counts as unexpected.
    ModalAnswerer noBox;
    MainWindow *w = showWindow(window);
    QCOMPARE(noBox.unexpected, 0);
    QCOMPARE(
        statusBarText(w),
        QStringLiteral("Database open read-only: %1  (1 drivers; nothing can be changed)").arg(defaultDatabasePath()));
    QCOMPARE(sidebarStatus(w)->text(), QStringLiteral("Database: 1 driver, read-only\norvane_drivers.db"));
    QTest::mouseClick(navButton(w, QStringLiteral("Driver Database")), Qt::LeftButton);
    auto *table = w->driverListPage()->findChild<QTableView *>(QStringLiteral("driverTable"));
    QCOMPARE(table->model()->rowCount(), 1);
    // The first cell is the make of the one stored driver.
    QCOMPARE(cellAt(table, 0, 0)->text(), QStringLiteral("Acme"));
}

ORVANE_TEST_MAIN_WITH_CHILDREN(TestMainWindow, MainWindowChild)
#include "test_mainwindow.moc"
