// A project of 200 models through the main window, as the user meets it (SPL tab shown, as at
// start), every action timed until the repaint that shows its result, with the longest stall of
// the event loop during it:
//   load / parse             "Load Project" clicked, the file chosen in its dialog, until the SPL
//                            plot has painted the 200 models (timed from the dialog's
//                            acceptance), against reading the same file and computing each
//                            model once: its results and the responses its curves on the shown
//                            plot need. Both in processor time of every thread; the wall-time
//                            ratio has the baseline compute its models on the same pool;
//   first tab visit / later visit   a click on each other plot tab after a load (a second
//                            after it, as a user looks at the plot first) against a click on
//                            the same tab when it was shown before;
//   first click / later click   a click on a list row not visited since the load against one
//                            on a row visited before, and first click / one model against
//                            computing that one model and drawing it in a plot of the same size;
//   edit round 200 models / edit round 1 model   the first model's box volume typed key by key
//                            (typedRounds), from the last key to the SPL plot's repaint, against
//                            the same typing in a project of that model alone.
// Between timed loads a project of one model is loaded (not timed), so each load is new to the
// page. The 200 models are the plot driver in the five types, 20 to 219 L, the first vented.
#include "benchhome.h"
#include "core/parallel.h"
#include "fileformats/modelfile.h"
#include "plots/plotfixtures.h"
#include "plots/plots.h"
#include "plots/plottable.h"
#include "projectpath.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr int modelCount = 200;
constexpr int rounds = 5;
constexpr int editRounds = 12;

QList<BoxModel> project()
{
    QList<BoxModel> list;
    for (int i = 0; i < modelCount; ++i) {
        BoxModel m = plotDriver();
        m.name = QStringLiteral("Model %1").arg(i);
        m.autoName = false;
        m.encType = (i + 1) % 5; // the first, shown at load, vented: every plot tab is open
        m.volumeL = 20 + i;
        m.fb = 25 + i % 20;
        m.volumeFront_L = 15 + i % 30;
        m.fbFront = 50 + i % 25;
        m.color = modelColor(i);
        list.append(m);
    }
    return list;
}

// What the shown plot needs of one model, by the most direct means: one solve of its circuit
// per frequency at the 501 curve points and the 301 points of the range sweep, giving the
// levels of its curves (radiated, cone and port).
double sampleResponses(const BoxModel &m)
{
    constexpr int sweep = 301;
    double sum = 0;
    const auto levels = [&sum](double f, std::initializer_list<std::complex<double>> flows) {
        for (const std::complex<double> &u : flows)
            sum += 20 * std::log10(2 * M_PI * f * std::abs(u) + 1e-30);
    };
    for (int i = 0; i < PlotFrame::curvePoints + sweep; ++i) {
        const double f = i < PlotFrame::curvePoints
                             ? PlotFrame::curveFrequency(i)
                             : std::pow(10.0, 1 + 2.0 * (i - PlotFrame::curvePoints) / (sweep - 1));
        if (m.isVented()) {
            const VentedFlows v = ventedVolumeVelocities(m, f);
            levels(f, {v.cone - v.port, v.cone, v.port});
        } else if (m.isBandpass()) {
            const BandpassFlows b = bandpassVolumeVelocities(m, f, m.isBandpass6());
            levels(f, {m.isBandpass6() ? b.frontPort - b.rearPort : b.frontPort, b.frontPort, b.rearPort});
        } else {
            sum += closedBoxLevelDb(m, f);
        }
    }
    return sum;
}

// The file read and every model computed once; on the pool when pooled.
ActionTime parseAndCompute(const QString &path, bool pooled)
{
    ActionClock clock;
    clock.start();
    QList<BoxModel> read;
    if (readProjectFile(path, read) != ModelFileReadResult::Ok || read.size() != modelCount)
        std::fprintf(stderr, "project not read\n");
    std::vector<double> sums(size_t(read.size()));
    BoxModel *const models = read.data();
    const auto one = [models, &sums](qsizetype i) {
        models[i] = computeModelResults(models[i], 344);
        sums[size_t(i)] = sampleResponses(models[i]);
    };
    if (pooled) {
        parallelFor(read.size(), 4, one);
    } else {
        for (qsizetype i = 0; i < read.size(); ++i)
            one(i);
    }
    const ActionTime t = clock.stop();
    double total = 0;
    for (double s : sums)
        total += s;
    if (!std::isfinite(total))
        std::fprintf(stderr, "no finite responses\n");
    return t;
}

// Clicks a row of the model list as a user does, until the SPL plot shows it emphasised.
ActionTime clickRow(QListWidget *list, int row, QWidget *plot)
{
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QApplication::processEvents();
    RepaintWatch watch(plot);
    ActionClock clock;
    clock.start();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    waitUntilShown(watch, [list, row] { return list->currentRow() == row; });
    return clock.stop();
}

ActionTime showTab(QTabWidget *tabs, int index, QWidget *plot)
{
    RepaintWatch watch(plot);
    ActionClock clock;
    clock.start();
    clickTab(tabs, index);
    waitUntilShown(watch, [tabs, index] { return tabs->currentIndex() == index; });
    return clock.stop();
}

// Rounds of typing into the box volume of the first model of the project at path, loaded through
// the window and shown a moment first.
bool typedEdit(QWidget *window, const QString &path, int count, QWidget *plot, std::vector<double> &ms,
               std::vector<double> &stallMs)
{
    ActionTime t;
    if (!loadProjectThroughWindow(window, path, count, plot, t))
        return false;
    runEventsFor(500);
    auto *list = window->findChild<QListWidget *>(QStringLiteral("modelList"));
    // The box volume is on CHAMBERS, built when first clicked.
    if (auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("encParamTabs")))
        clickTab(tabs, 1);
    auto *volume = window->findChild<QDoubleSpinBox *>(QStringLiteral("boxVolume"));
    if (!list || !volume)
        return false;
    if (list->currentRow() != 0)
        clickRow(list, 0, plot);
    runEventsFor(200);
    typedRounds(volume, plot, 6, editRounds, ms, stallMs);
    return true;
}

// One model computed and drawn alone in a plot of the given size, to its repaint.
ActionTime oneModel(ResponsePlot &bare, const BoxModel &model)
{
    RepaintWatch watch(&bare);
    ActionClock clock;
    clock.start();
    const BoxModel m = computeModelResults(model, 344);
    bare.setModels({m}, 0);
    waitUntilShown(watch, [] { return true; });
    return clock.stop();
}

} // namespace

int main(int argc, char **argv)
{
    // Before any application object, for the children too.
    BenchHome temporaryHome;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpLikeTheProgram(app);
    Theme::instance()->setMode(Theme::Dark);

    const QString path = temporaryHome.path() + QStringLiteral("/project.orproj");
    const QString otherPath = temporaryHome.path() + QStringLiteral("/other.orproj");
    const QString onePath = temporaryHome.path() + QStringLiteral("/one.orproj");
    const QList<BoxModel> models = project();
    BoxModel other = models.at(1);
    other.name = QStringLiteral("Other");
    if (writeProjectFile(path, models) != FileWriteResult::Ok ||
        writeProjectFile(otherPath, {other}) != FileWriteResult::Ok ||
        writeProjectFile(onePath, {models.at(0)}) != FileWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the projects\n");
        return 1;
    }

    MainWindow window;
    waitExposed(window);
    click(sidebarButton(&window, QStringLiteral("Enclosure Model")));
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("encPlotTabs"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("modelList"));
    std::vector<QWidget *> plots;
    for (const PlotRow &row : plotTable)
        plots.push_back(window.findChild<QWidget *>(QLatin1String(row.key) + QStringLiteral("Plot")));
    if (!tabs || !list || std::find(plots.begin(), plots.end(), nullptr) != plots.end()) {
        std::fprintf(stderr, "the enclosure page's plots or list not found\n");
        return 1;
    }
    QWidget *spl = plots.front();
    runEventsFor(200);
    std::vector<double> loadCpu, loadWall, loadStall, parseCpu, parseWall, pooledWall;
    std::vector<std::vector<double>> firstVisit(plotCount), laterVisit(plotCount), firstStall(plotCount);
    std::vector<double> firstClick, laterClick, clickStall;
    for (int round = 0; round < rounds; ++round) {
        ActionTime t;
        if (!loadProjectThroughWindow(&window, otherPath, 1, spl, t)) {
            std::fprintf(stderr, "the small project was not loaded\n");
            return 1;
        }
        runEventsFor(500);
        if (!loadProjectThroughWindow(&window, path, modelCount, spl, t)) {
            std::fprintf(stderr, "the project was not loaded\n");
            return 1;
        }
        loadCpu.push_back(t.cpuMs);
        loadWall.push_back(t.ms);
        loadStall.push_back(t.stallMs);
        // The user looks at the loaded plot before choosing another tab.
        runEventsFor(1000);
        for (int pass = 0; pass < 2; ++pass) {
            for (int tab = 1; tab < plotCount; ++tab) {
                if (!tabs->isTabEnabled(tab)) {
                    std::fprintf(stderr, "tab %d is closed\n", tab);
                    return 1;
                }
                const ActionTime v = showTab(tabs, tab, plots[size_t(tab)]);
                (pass == 0 ? firstVisit : laterVisit)[size_t(tab)].push_back(v.ms);
                if (pass == 0)
                    firstStall[size_t(tab)].push_back(v.stallMs);
                runEventsFor(100);
            }
            showTab(tabs, 0, spl);
            runEventsFor(100);
        }
        // Rows 2 and 3 are new since the load; then row 2 again.
        for (int row : {2, 3}) {
            const ActionTime c = clickRow(list, row, spl);
            firstClick.push_back(c.ms);
            clickStall.push_back(c.stallMs);
            runEventsFor(50);
        }
        laterClick.push_back(clickRow(list, 2, spl).ms);
        runEventsFor(50);
        laterClick.push_back(clickRow(list, 3, spl).ms);

        const ActionTime alone = parseAndCompute(path, false);
        parseCpu.push_back(alone.cpuMs);
        parseWall.push_back(alone.ms);
        pooledWall.push_back(parseAndCompute(path, true).ms);
    }

    // The typing, in turns of the two projects.
    std::vector<double> editMany, editManyStall, editOne, editOneStall;
    for (int pass = 0; pass < 2; ++pass) {
        if (!typedEdit(&window, path, modelCount, spl, editMany, editManyStall) ||
            !typedEdit(&window, onePath, 1, spl, editOne, editOneStall)) {
            std::fprintf(stderr, "the typing was not done\n");
            return 1;
        }
    }

    ResponsePlot bare;
    bare.resize(spl->size());
    waitExposed(bare);
    std::vector<double> oneModelMs;
    for (int k = 0; k < 20; ++k)
        oneModelMs.push_back(oneModel(bare, models.at(1 + k % 2)).ms);

    std::printf("load ms = %.1f (processor %.1f ms, longest stall %.1f ms)\n", median(loadWall), median(loadCpu),
                median(loadStall));
    std::printf("parse ms = %.1f (processor %.1f ms; on the pool %.1f ms)\n", median(parseWall), median(parseCpu),
                median(pooledWall));
    std::printf("load / parse = %.3f\n", median(loadCpu) / median(parseCpu));
    std::printf("load wall / parse wall on the pool = %.3f\n", median(loadWall) / median(pooledWall));
    std::printf("load stall / parse = %.3f\n", median(loadStall) / median(parseCpu));
    for (int tab = 1; tab < plotCount; ++tab) {
        const char *name = plotTable[tab].tabText;
        std::printf("first tab visit / later visit (%s) = %.3f\n", name,
                    median(firstVisit[size_t(tab)]) / median(laterVisit[size_t(tab)]));
        std::printf("first tab visit ms (%s) = %.1f (later %.1f, longest stall %.1f)\n", name,
                    median(firstVisit[size_t(tab)]), median(laterVisit[size_t(tab)]), median(firstStall[size_t(tab)]));
    }
    std::printf("first click / later click = %.3f\n", median(firstClick) / median(laterClick));
    std::printf("first click / one model = %.3f\n", median(firstClick) / median(oneModelMs));
    std::printf("first click ms = %.1f (longest stall %.1f)\n", median(firstClick), median(clickStall));
    std::printf("edit round 200 models / edit round 1 model = %.3f\n", median(editMany) / median(editOne));
    std::printf("edit round ms = %.2f at 200 models (longest stall %.2f), %.2f at 1 model (longest stall %.2f)\n",
                median(editMany), median(editManyStall), median(editOne), median(editOneStall));
    return 0;
}
