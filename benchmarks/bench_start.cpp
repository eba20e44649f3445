// The start of the program as a user meets it: from the process start to the main window
// shown, with 100,000 drivers against an empty database, and with an empty database
// against a bare Qt Widgets window in the same kind of process. Every start is a child
// process of this one (the same program, asked to be one of the three); prints the ratios
// of the medians. The bare window is a QMainWindow holding one QLabel at 1440 x 900, with
// Qt's default style, font and no style sheet, in the same executable (the same libraries
// loaded). The children run on the platform this process is given (QT_QPA_PLATFORM, xcb on a
// virtual X display, say), offscreen when none.
#include "app/mainwindow.h"
#include "benchhome.h"
#include "core/driverdatabase.h"
#include "sampledrivers.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int driverCount = 100000;
constexpr int runs = 5;

// Shown and painted once.
void waitShown(QWidget &window)
{
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents();
    QApplication::processEvents();
}

// A child: the program's own start (as main does it) or a bare window.
int child(int argc, char **argv, bool bare)
{
    QApplication app(argc, argv);
    if (bare) {
        QMainWindow window;
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
        window.resize(1440, 900);
        waitShown(window);
        std::printf("shown\n");
        std::fflush(stdout);
        return 0;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(&app);
    QFont font(QStringLiteral("IBM Plex Sans"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPointSize(10);
    QApplication::setFont(font);
    MainWindow window;
    waitShown(window);
    std::printf("shown\n");
    std::fflush(stdout);
    // Then the database it opened, so that the parent can tell it was the one it filled.
    std::printf("opened %s\n", qPrintable(DriverDatabase().path()));
    std::fflush(stdout);
    return 0;
}

// The children's platform: the one this process was given (xcb on a virtual X display, say),
// offscreen when none.
QString platform()
{
    const QString given = qEnvironmentVariable("QT_QPA_PLATFORM");
    return given.isEmpty() ? QStringLiteral("offscreen") : given;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Where the program keeps its database under a data home (XDG_DATA_HOME/organization/application).
QString databasePath(const QString &dataHome)
{
    return dataHome + QStringLiteral("/Orvane/Orvane/orvane_drivers.db");
}

// Seconds from starting the child to its window shown; −1 when it never showed or, for the
// program, opened another database than the one under its data home.
double startSeconds(const QString &kind, const QString &dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform());
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind});
    QByteArray out;
    while (!out.contains("shown") && process.waitForReadyRead(120000))
        out += process.readAllStandardOutput();
    const double seconds = timer.nsecsElapsed() / 1e9;
    process.waitForFinished(120000);
    out += process.readAllStandardOutput();
    if (!out.contains("shown")) {
        std::fprintf(stderr, "the %s start did not show its window\n", qPrintable(kind));
        return -1;
    }
    const qsizetype at = out.indexOf("opened ");
    const QByteArray opened = at < 0 ? QByteArray() : out.mid(at + 7, out.indexOf('\n', at) - at - 7);
    if (kind == QStringLiteral("app") && opened != databasePath(dataHome).toUtf8()) {
        std::fprintf(stderr, "the program opened %s, not %s\n", opened.constData(), qPrintable(databasePath(dataHome)));
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any application object, for the children too.
    BenchHome temporaryHome;
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, std::strcmp(argv[2], "bare") == 0);

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString emptyHome = dir.filePath(QStringLiteral("empty"));
    const QString fullHome = dir.filePath(QStringLiteral("full"));
    // One after the other: both would use the one connection name.
    for (const QString &home : {emptyHome, fullHome}) {
        QDir().mkpath(QFileInfo(databasePath(home)).path());
        DriverDatabase db(databasePath(home));
        QList<DriverRecord> records = home == fullHome ? sampleDrivers(driverCount) : QList<DriverRecord>();
        if (!db.open() || !db.insertAll(records, true)) {
            std::fprintf(stderr, "cannot make the databases: %s\n", qPrintable(db.lastError()));
            return 1;
        }
    }

    std::vector<double> fullSeconds, emptySeconds, bareSeconds;
    // Alternated, so a busy moment of the machine falls on all three alike.
    for (int run = 0; run < runs; ++run) {
        fullSeconds.push_back(startSeconds(QStringLiteral("app"), fullHome));
        emptySeconds.push_back(startSeconds(QStringLiteral("app"), emptyHome));
        bareSeconds.push_back(startSeconds(QStringLiteral("bare"), emptyHome));
        if (fullSeconds.back() < 0 || emptySeconds.back() < 0 || bareSeconds.back() < 0)
            return 1;
    }
    const double fullMs = median(fullSeconds) * 1e3, emptyMs = median(emptySeconds) * 1e3,
                 bareMs = median(bareSeconds) * 1e3;
    std::printf("on %s: start with %d drivers %.0f ms, with an empty database %.0f ms, bare window %.0f ms "
                "(medians of %d)\n",
                qPrintable(platform()), driverCount, fullMs, emptyMs, bareMs, runs);
    std::printf("start 100k / start empty = %.2f\n", fullMs / emptyMs);
    std::printf("start empty / bare window = %.2f\n", emptyMs / bareMs);
    return 0;
}
