// A project of 200 models on the enclosure page (SPL tab shown, as at start):
//   load / parse       the whole load (file read, every model computed, list, widgets, the
//                      shown plot repainted) against the bare read of the same file;
//   click / one model  a mouse click on a list row (the page shows that model and repaints the
//                      plot) against computing the results of that one model;
// and both again without the plot's repaint ("unpainted"), which draws every visible model.
// The 200 models are the plot driver in the five types, 20 to 219 L.
#include "benchsupport.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurewidget.h"
#include "fileformats/modelfile.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

// The page's friend in the tests; here it hands over a read project and the model list.
class EnclosureWidgetTest {
public:
    static void showProject(EnclosureWidget &page, const QList<BoxModel> &models) { page.showProject(models); }
    static QListWidget *list(EnclosureWidget &page) { return page.modelList; }
    static int current(const EnclosureWidget &page) { return page.currentIndex; }
};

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

    Fixture()
    {
        if (writeProjectFile(path, models) != FileWriteResult::Ok)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        page.resize(1400, 900);
        page.show();
        QApplication::processEvents();
    }
};

Fixture *fixture = nullptr;

void parse(benchmark::State &state)
{
    for (auto _ : state) {
        QList<BoxModel> read;
        if (readProjectFile(fixture->path, read) != ModelFileReadResult::Ok || read.size() != modelCount)
            state.SkipWithError("project not read");
        benchmark::DoNotOptimize(read.data());
    }
}

// The page's pending repaints (the shown plot draws every visible model) when painted; else
// they are dropped, which leaves the page's own work.
void settle(bool painted)
{
    if (painted)
        QApplication::processEvents();
    else
        QApplication::removePostedEvents(nullptr, QEvent::UpdateRequest);
}

void load(benchmark::State &state, bool painted)
{
    for (auto _ : state) {
        QList<BoxModel> read;
        if (readProjectFile(fixture->path, read) != ModelFileReadResult::Ok)
            state.SkipWithError("project not read");
        EnclosureWidgetTest::showProject(fixture->page, read);
        settle(painted);
    }
}

void click(benchmark::State &state, bool painted)
{
    QListWidget *list = EnclosureWidgetTest::list(fixture->page);
    // The first visit of a row brings its model into the page's widget ranges (which may change
    // it once); the clicks timed are the later ones.
    for (int row : {0, 1}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        settle(painted);
    }
    int k = 0;
    for (auto _ : state) {
        const int row = ++k % 2;
        QListWidgetItem *item = list->item(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        settle(painted);
        if (EnclosureWidgetTest::current(fixture->page) != row)
            state.SkipWithError("the click did not select the row");
    }
}

void oneModel(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        const BoxModel m = computeModelResults(fixture->models.at(++k % 2), 344);
        benchmark::DoNotOptimize(m.f3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::instance()->setMode(Theme::Dark);
    installTheme(&app);
    auto f = std::make_unique<Fixture>();
    fixture = f.get();

    benchmark::RegisterBenchmark("Project/parse", parse)->Unit(benchmark::kMillisecond);
    // The painted runs first: a dropped repaint request is not asked for again.
    benchmark::RegisterBenchmark("Project/load", load, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Page/click", click, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Project/loadUnpainted", load, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Page/clickUnpainted", click, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/oneModel", oneModel)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double parsed = reporter.seconds["Project/parse"];
    const double one = reporter.seconds["Bare/oneModel"];
    const auto ratio = [&reporter](const char *text, const char *name, double bare) {
        const double t = reporter.seconds[name];
        if (t > 0 && bare > 0)
            std::printf("%s = %.3f\n", text, t / bare);
    };
    ratio("load / parse", "Project/load", parsed);
    ratio("click / one model", "Page/click", one);
    // The same without the repaint of the shown plot: the page's own part.
    ratio("load unpainted / parse", "Project/loadUnpainted", parsed);
    ratio("click unpainted / one model", "Page/clickUnpainted", one);
    benchmark::Shutdown();
    f.reset();
    return 0;
}
