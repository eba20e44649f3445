#pragma once

// The user's path through the main window for the driver benchmarks: the application set up
// as the program's main sets it up, the sidebar's buttons clicked, keys typed one at a time,
// dialogs answered, each action timed until the repaint that shows its result, with the
// longest stall of the event loop during it.

#include "app/mainwindow.h"
#include "drivers/driverlistwidget.h"
#include "modalanswerer.h"
#include "processmemory.h"
#include "ui/themeapp.h"

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

#include <time.h>

// Style, theme and font as the program's main sets them (the names come from BenchHome).
inline void setUpLikeTheProgram(QApplication &app)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(&app);
    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPointSize(10);
    QApplication::setFont(font);
}

// The longest time the window's events waited while it ran: the largest gap between the
// ticks of a 1 ms timer, the last one up to the stop included.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        timer.setInterval(1);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        clock.start();
    }
    void start()
    {
        worst = 0;
        last = clock.nsecsElapsed();
        timer.start();
    }
    double stopMs()
    {
        tick();
        timer.stop();
        return double(worst) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};

// Counts the paint events of one widget: an action is over at the repaint that shows it. Given
// an object name, it counts the paints of the viewport of the scroll area of that name, made
// after the watch began too (a page built on first use).
class RepaintWatch : public QObject {
public:
    explicit RepaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    explicit RepaintWatch(const QString &objectName) : name(objectName) { qApp->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (name.isEmpty()) {
            ++paints;
        } else if (auto *area = qobject_cast<QAbstractScrollArea *>(watched->parent())) {
            if (area->objectName() == name && area->viewport() == watched)
                ++paints;
        }
        return false;
    }

private:
    QString name;
};

// Runs the window's events until done holds and the watched widget has painted since.
inline void waitUntilShown(RepaintWatch &watch, const std::function<bool()> &done)
{
    while (!done())
        QApplication::processEvents();
    const int before = watch.paints;
    while (watch.paints == before)
        QApplication::processEvents();
}

// Runs the window's events for about ms milliseconds.
inline void runEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents();
}

inline void waitExposed(QWidget &window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
}

// The sidebar entry whose text holds label.
inline QPushButton *sidebarButton(QWidget *window, const QString &label)
{
    for (QPushButton *b : window->findChildren<QPushButton *>(QStringLiteral("sidebarNav"))) {
        if (b->text().contains(label))
            return b;
    }
    return nullptr;
}

// The first button under parent whose text is text.
inline QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

inline void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// How an import through the window goes: the answer to the question of "Import CSV" ("Add to
// database", or "Overwrite database", then confirmed), the drivers stored before, and whether the
// list was visited before (shown with every stored driver, another page, the list again) or
// "Import CSV" is clicked on the list's first showing.
struct WindowImportPath {
    QString choice = QStringLiteral("Add to database");
    int stored = 0;
    bool visited = false;
};

// Imports csvPath through the main window: the shared read of the stored drivers awaited (the
// enclosure page's selector), "Driver Database" clicked, "Import CSV" clicked with its dialogs
// answered, until the list's repaint shows count drivers. Gives the milliseconds from the click
// and the longest stall; the process's peak memory counts from the click (VmHWM reset then);
// restKb, when given, the resident memory with the window at rest after it. False when a dialog
// did not come as expected.
inline bool importThroughWindow(const QString &csvPath, int count, double &ms, double &stallMs,
                                const WindowImportPath &path = {}, long *restKb = nullptr)
{
    MainWindow window;
    waitExposed(window);
    auto *selector = window.findChild<QComboBox *>(QStringLiteral("driverCombo"));
    while (path.stored > 0 && (!selector || selector->count() < path.stored + 1))
        QApplication::processEvents();
    QPushButton *databaseButton = sidebarButton(&window, QStringLiteral("Driver Database"));
    click(databaseButton);
    DriverListWidget *list = window.driverListPage();
    auto *table = list->findChild<QTableView *>(QStringLiteral("driverTable"));
    RepaintWatch watch(table->viewport());
    if (path.visited) {
        waitUntilShown(watch, [&] { return table->model()->rowCount() == path.stored; });
        click(sidebarButton(&window, QStringLiteral("Enclosure Model")));
        runEventsFor(50);
        click(databaseButton);
        waitUntilShown(watch, [&] { return table->isVisible() && table->model()->rowCount() == path.stored; });
    }
    runEventsFor(100);
    ModalAnswerer answers;
    // Answered at once when the dialog is up, as quickly as the answerer polls.
    answers.chooseFile(csvPath).click(path.choice);
    if (path.choice == QLatin1String("Overwrite database"))
        answers.press(QMessageBox::Yes);
    answers.press(QMessageBox::Ok);
    resetPeakMemory();
    StallMeter stall;
    QElapsedTimer timer;
    timer.start();
    stall.start();
    click(buttonNamed(list, QStringLiteral("Import CSV")));
    waitUntilShown(watch, [&] { return table->model()->rowCount() == count; });
    ms = double(timer.nsecsElapsed()) / 1e6;
    stallMs = stall.stopMs();
    if (restKb) {
        runEventsFor(500);
        *restKb = statusKb("VmRSS:");
    }
    return answers.done() && answers.unexpected == 0;
}

// The processor time of the whole process, every thread's, in milliseconds.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One timed action: wall time, the process's processor time and the longest stall.
struct ActionTime {
    double ms = 0;
    double cpuMs = 0;
    double stallMs = 0;
};

class ActionClock {
public:
    void start()
    {
        cpu = processCpuMs();
        stall.start();
        timer.start();
    }
    ActionTime stop()
    {
        ActionTime t;
        t.ms = double(timer.nsecsElapsed()) / 1e6;
        t.cpuMs = processCpuMs() - cpu;
        t.stallMs = stall.stopMs();
        return t;
    }

private:
    StallMeter stall;
    QElapsedTimer timer;
    double cpu = 0;
};

// Clicks tab index of a tab widget's bar as a user does.
inline void clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// Loads the project file at path through the main window's enclosure page: "Load Project"
// clicked, the question about the models on the page answered "Yes" when it comes, the file
// chosen in the dialog. Timed from the dialog's acceptance until the list holds count models
// and the shown widget `painted` has repainted; false when the dialogs did not come as
// expected.
inline bool loadProjectThroughWindow(QWidget *window, const QString &path, int count, QWidget *painted,
                                     ActionTime &time)
{
    auto *list = window->findChild<QListWidget *>(QStringLiteral("modelList"));
    QPushButton *load = buttonNamed(window, QStringLiteral("Load Project  \u00b7  .orproj"));
    if (!list || !load || !painted)
        return false;
    RepaintWatch watch(painted);
    ActionClock clock;
    ModalAnswerer answers;
    if (list->count() > 0)
        answers.click(QStringLiteral("Yes"));
    answers.then([&clock, &path](QWidget *dialog) {
        clock.start();
        ModalAnswerer::answerFileDialog(dialog, path);
    });
    click(load);
    waitUntilShown(watch, [&] { return answers.done() && list->count() == count; });
    time = clock.stop();
    return answers.unexpected == 0;
}
