// A theme switch as the user makes it: the main window at 1280 x 800 with 8 drivers, every page
// visited, a model on the enclosure page, Advanced Settings opened from the sidebar and the other
// mode's button clicked, until the window has repainted. Against the same window restyled the
// most direct way: the other mode's application style sheet set once, until the repaint. Each
// switch is the longest stall of its action; the two alternate. Prints the ratio of the medians
// in wall time and in this thread's CPU time.
#include "app/mainwindow.h"
#include "benchhome.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurewidget.h"
#include "sampledrivers.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Runs of each switch; a first argument asks for another number (fewer under valgrind, say).
int runs = 7;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Counts the paints of the window's widgets: a switch ends when the window has painted.
class PaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A sidebar button by its caption, else any button of root.
QAbstractButton *buttonWithText(QWidget *root, const QString &text)
{
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>(QStringLiteral("sidebarNav")))
        if (b->text().contains(text))
            return b;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->text().contains(text))
            return b;
    return nullptr;
}

// The time of one action until the window's next paint: wall seconds and the CPU seconds of
// this thread (which also restyles and paints), the second unmoved by other programs' load.
struct Timing {
    double wall = -1;
    double cpu = -1;
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

Timing untilRepainted(QWidget *window, const std::function<void()> &action)
{
    PaintWatch watch;
    window->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuSeconds();
    action();
    window->update();
    while (watch.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const Timing t{timer.nsecsElapsed() / 1e9, threadCpuSeconds() - cpuStart};
    window->removeEventFilter(&watch);
    return t;
}

// The two measured actions, each a function of its own so that a profiler can take either.
Q_NEVER_INLINE Timing clickUntilRepainted(QWidget *window, QAbstractButton *button)
{
    return untilRepainted(window, [button] { button->click(); });
}

Q_NEVER_INLINE Timing styleSheetUntilRepainted(QWidget *window, const QString &sheet)
{
    return untilRepainted(window, [&sheet] { qApp->setStyleSheet(sheet); });
}

// Opens Advanced Settings from the sidebar, clicks the other mode's button and answers OK; the
// time of the click until the main window painted.
Timing switchThroughSettings(MainWindow &window)
{
    QAbstractButton *settings = buttonWithText(&window, QStringLiteral("Settings"));
    if (!settings)
        return {};
    Timing seconds;
    QTimer::singleShot(0, &window, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        const QString other =
            Theme::instance()->mode() == Theme::Dark ? QStringLiteral("Light") : QStringLiteral("Dark");
        QAbstractButton *radio = nullptr;
        for (QRadioButton *b : dialog->findChildren<QRadioButton *>())
            if (b->text() == other)
                radio = b;
        if (radio)
            seconds = clickUntilRepainted(&window, radio);
        static_cast<QDialog *>(dialog)->accept();
    });
    settings->click();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // The user's own settings and data stay untouched.
    BenchHome temporaryHome;
    QApplication app(argc, argv);
    if (argc > 1 && std::atoi(argv[1]) > 0)
        runs = std::atoi(argv[1]);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(&app);
    {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(path);
        DriverDatabase db(path + QStringLiteral("/orvane_drivers.db"));
        QList<DriverRecord> drivers = sampleDrivers(8);
        if (!db.open() || !db.insertAll(drivers, true)) {
            std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db.lastError()));
            return 1;
        }
    }
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    // Every page built and shown once, as a user who walked the program has them.
    window.driverListPage();
    window.quickEntryPage();
    window.datasheetPage();
    window.driverDetailPage();
    for (const char *caption : {"Driver Database", "Enclosure Model"}) {
        if (QAbstractButton *b = buttonWithText(&window, QString::fromLatin1(caption)))
            b->click();
        QCoreApplication::processEvents();
    }
    if (QAbstractButton *add = buttonWithText(window.enclosurePage(), QStringLiteral("+ ADD")))
        add->click();
    QCoreApplication::processEvents();

    // The two modes' application style sheets, for the direct restyle.
    const Theme::Mode startMode = Theme::instance()->mode();
    QString sheets[2];
    for (const Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        sheets[mode == Theme::Dark ? 0 : 1] = Theme::instance()->styleSheet();
    }
    Theme::instance()->setMode(startMode);
    QCoreApplication::processEvents();

    // Alternated, so that a busy moment of the machine falls on both alike: the user's switch to
    // the other mode, then the direct restyle with the sheet of the mode it left.
    std::vector<double> user, bare, userCpu, bareCpu;
    for (int i = 0; i < runs; ++i) {
        const Timing u = switchThroughSettings(window);
        if (u.wall < 0) {
            std::fprintf(stderr, "the settings dialog was not reached\n");
            return 1;
        }
        user.push_back(u.wall);
        userCpu.push_back(u.cpu);
        const QString &other = sheets[Theme::instance()->mode() == Theme::Dark ? 1 : 0];
        const Timing b = styleSheetUntilRepainted(&window, other);
        bare.push_back(b.wall);
        bareCpu.push_back(b.cpu);
    }
    std::printf("theme switch: %.3f s (median of %d, longest %.3f s), CPU %.3f s\n", median(user), runs,
                *std::max_element(user.begin(), user.end()), median(userCpu));
    std::printf("style sheet set once: %.3f s, CPU %.3f s\n", median(bare), median(bareCpu));
    std::printf("theme switch / style sheet set once = %.2f\n", median(user) / std::max(median(bare), 1e-9));
    std::printf("theme switch CPU / style sheet set once CPU = %.2f\n",
                median(userCpu) / std::max(median(bareCpu), 1e-9));
    return 0;
}
