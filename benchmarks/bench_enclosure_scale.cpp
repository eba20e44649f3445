// A project of 200 models on the enclosure page (SPL tab shown, as at start), every timing up
// to the repaint of the shown plot:
//   load / parse             the whole load of a page that showed another project (file read,
//                            every model computed, list, widgets, the plot's curves computed and
//                            painted) against reading the same file and computing each model once:
//                            its results and the responses its curves on the shown plot need;
//   first click / one model  a mouse click on a list row not visited since the load against
//                            computing that one model and drawing its curves in a plot of the
//                            same size;
//   first click / later click  the same click against one on a row visited before.
// The 200 models are the plot driver in the five types, 20 to 219 L.
#include "benchhome.h"
#include "benchsupport.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurepageprobe.h"
#include "enclosure/enclosurewidget.h"
#include "fileformats/modelfile.h"
#include "plots/plots.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <complex>
#include <cstdio>
#include <initializer_list>
#include <memory>

// The page's parts the benchmark hands a project to and reads, through the tests' probe.
namespace pageParts {
inline void showProject(EnclosureWidget &page, const QList<BoxModel> &models)
{
    probe(page).showProject(models);
}
inline QListWidget *list(EnclosureWidget &page)
{
    return probe(page).modelList();
}
inline int current(const EnclosureWidget &page)
{
    return probe(page).currentIndex();
}
inline PlotFrame *splPlot(EnclosureWidget &page)
{
    return probe(page).plotSlot(PlotId::Response).plot;
}
} // namespace pageParts

namespace {

constexpr int modelCount = 200;

QList<BoxModel> project()
{
    QList<BoxModel> list;
    for (int i = 0; i < modelCount; ++i) {
        BoxModel m = plotDriver();
        m.name = QStringLiteral("Model %1").arg(i);
        m.autoName = false;
        m.encType = i % 5;
        m.volumeL = 20 + i;
        m.fb = 25 + i % 20;
        m.volumeFront_L = 15 + i % 30;
        m.fbFront = 50 + i % 25;
        m.color = modelColor(i);
        list.append(m);
    }
    return list;
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("project.orproj"));
    DriverDatabase database{dir.filePath(QStringLiteral("closed.db"))};
    EnclosureWidget page{&database};
    QList<BoxModel> models = project();
    PaintCounter splPaints;
    // The floor of a click: one model in a plot of the page's plot size.
    ResponsePlot bare;

    Fixture()
    {
        if (writeProjectFile(path, models) != FileWriteResult::Ok)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        page.resize(1400, 900);
        page.show();
        QApplication::processEvents();
        pageParts::splPlot(page)->installEventFilter(&splPaints);
        bare.resize(pageParts::splPlot(page)->size());
        bare.show();
        QApplication::processEvents();
    }
};

Fixture *fixture = nullptr;

// Runs the page's pending events until the SPL plot has painted again (it always has a change
// to show); false when it never did.
bool repainted()
{
    const int before = fixture->splPaints.paints;
    QElapsedTimer waited;
    waited.start();
    QApplication::processEvents();
    while (fixture->splPaints.paints == before && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return fixture->splPaints.paints != before;
}

QList<BoxModel> readProject()
{
    QList<BoxModel> read;
    if (readProjectFile(fixture->path, read) != ModelFileReadResult::Ok || read.size() != modelCount)
        read.clear();
    return read;
}

// The page loads the project afresh: first another one (a single model), then this one.
bool loadFresh()
{
    BoxModel other = fixture->models.at(0);
    other.name = QStringLiteral("Other");
    pageParts::showProject(fixture->page, {other});
    repainted();
    const QList<BoxModel> read = readProject();
    pageParts::showProject(fixture->page, read);
    return !read.isEmpty() && repainted();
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

void parseAndCompute(benchmark::State &state)
{
    for (auto _ : state) {
        QList<BoxModel> read = readProject();
        if (read.isEmpty())
            state.SkipWithError("project not read");
        double sum = 0;
        for (BoxModel &m : read) {
            m = computeModelResults(m, 344);
            sum += sampleResponses(m);
        }
        benchmark::DoNotOptimize(read.data());
        benchmark::DoNotOptimize(sum);
    }
}

void load(benchmark::State &state)
{
    BoxModel other = fixture->models.at(0);
    other.name = QStringLiteral("Other");
    for (auto _ : state) {
        state.PauseTiming();
        pageParts::showProject(fixture->page, {other});
        repainted();
        state.ResumeTiming();
        const QList<BoxModel> read = readProject();
        pageParts::showProject(fixture->page, read);
        if (read.isEmpty() || !repainted())
            state.SkipWithError("project not loaded and painted");
    }
}

bool clickRow(int row)
{
    QListWidget *list = pageParts::list(fixture->page);
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    return repainted() && pageParts::current(fixture->page) == row;
}

// Each timed click is on a row not visited since the project was loaded; when every row was
// visited, the project is loaded again (not timed).
void firstClick(benchmark::State &state)
{
    int row = modelCount;
    for (auto _ : state) {
        if (row >= modelCount) {
            state.PauseTiming();
            loadFresh();
            row = 1;
            clickRow(0); // the load showed row 0; the scroll back to it is not timed either
            QListWidget *list = pageParts::list(fixture->page);
            list->scrollToItem(list->item(1));
            QApplication::processEvents();
            state.ResumeTiming();
        }
        if (!clickRow(row++))
            state.SkipWithError("the click did not select and paint the row");
    }
}

void laterClick(benchmark::State &state)
{
    loadFresh();
    for (int row : {0, 1})
        clickRow(row);
    int k = 0;
    for (auto _ : state) {
        if (!clickRow(k++ % 2))
            state.SkipWithError("the click did not select and paint the row");
    }
}

void oneModel(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        // Another model each time: the plot computes its curves again.
        const BoxModel m = computeModelResults(fixture->models.at(++k % 2), 344);
        fixture->bare.setModels({m}, 0);
        fixture->bare.repaint();
        benchmark::DoNotOptimize(m.f3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Before any application object, for the children too.
    BenchHome temporaryHome;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::instance()->setMode(Theme::Dark);
    installTheme(&app);
    auto f = std::make_unique<Fixture>();
    fixture = f.get();

    benchmark::RegisterBenchmark("Bare/parseAndCompute", parseAndCompute)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Project/load", load)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Page/firstClick", firstClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Page/laterClick", laterClick)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/oneModel", oneModel)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto ratio = [&reporter](const char *text, const char *name, const char *bare) {
        const double t = reporter.seconds[name];
        const double b = reporter.seconds[bare];
        if (t > 0 && b > 0)
            std::printf("%s = %.3f\n", text, t / b);
    };
    ratio("load / parse", "Project/load", "Bare/parseAndCompute");
    ratio("first click / one model", "Page/firstClick", "Bare/oneModel");
    ratio("first click / later click", "Page/firstClick", "Page/laterClick");
    benchmark::Shutdown();
    f.reset();
    return 0;
}
