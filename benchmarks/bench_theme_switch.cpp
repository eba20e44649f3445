// A theme switch as the user makes it: the main window at 1280 x 800 with 8 drivers, every page
// visited, a model on the enclosure page, Advanced Settings opened from the sidebar and the other
// mode's button clicked, until the window has repainted. Against the same window restyled the
// most direct way: the other mode's application style sheet set once, until the repaint. Each
// switch is the longest stall of its action. Prints the ratio of the medians.
#include "app/mainwindow.h"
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
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 7;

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

// Seconds from the action to the window's next paint.
double untilRepainted(QWidget *window, const std::function<void()> &action)
{
    PaintWatch watch;
    window->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    action();
    window->update();
    while (watch.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double s = timer.nsecsElapsed() / 1e9;
    window->removeEventFilter(&watch);
    return s;
}

// Opens Advanced Settings from the sidebar, clicks the other mode's button and answers OK; the
// time of the click until the main window painted.
double switchThroughSettings(MainWindow &window)
{
    QAbstractButton *settings = buttonWithText(&window, QStringLiteral("Settings"));
    if (!settings)
        return -1;
    double seconds = -1;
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
            seconds = untilRepainted(&window, [radio] { radio->click(); });
        static_cast<QDialog *>(dialog)->accept();
    });
    settings->click();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // The user's own settings and data stay untouched.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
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

    std::vector<double> user, bare;
    for (int i = 0; i < runs; ++i) {
        const double s = switchThroughSettings(window);
        if (s < 0) {
            std::fprintf(stderr, "the settings dialog was not reached\n");
            return 1;
        }
        user.push_back(s);
    }
    const QString sheets[2] = {[] {
                                   Theme::instance()->setMode(Theme::Dark);
                                   return Theme::instance()->styleSheet();
                               }(),
                               [] {
                                   Theme::instance()->setMode(Theme::Light);
                                   return Theme::instance()->styleSheet();
                               }()};
    for (int i = 0; i < runs; ++i)
        bare.push_back(untilRepainted(&window, [&] { app.setStyleSheet(sheets[i % 2]); }));
    std::printf("theme switch: %.3f s (median of %d, longest %.3f s)\n", median(user), runs,
                *std::max_element(user.begin(), user.end()));
    std::printf("style sheet set once: %.3f s\n", median(bare));
    std::printf("theme switch / style sheet set once = %.2f\n", median(user) / std::max(median(bare), 1e-9));
    return 0;
}
