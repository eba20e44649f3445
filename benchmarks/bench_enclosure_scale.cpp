// A project of 200 models on the enclosure page (SPL tab shown, as at start):
//   load / parse       the whole load (file read, every model computed, list, widgets, the
//                      shown plot repainted) against the bare read of the same file;
//   click / one model  a mouse click on a list row (the page shows that model and repaints the
//                      plot) against computing the results of that one model.
// The 200 models are the plot driver in the five types, 20 to 219 L.
#include "benchsupport.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurewidget.h"
#include "fileformats/modelfile.h"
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

void load(benchmark::State &state)
{
    for (auto _ : state) {
        QList<BoxModel> read;
        if (readProjectFile(fixture->path, read) != ModelFileReadResult::Ok)
            state.SkipWithError("project not read");
        EnclosureWidgetTest::showProject(fixture->page, read);
        QApplication::processEvents(); // the pending repaints of the page
    }
}

void click(benchmark::State &state)
{
    QListWidget *list = EnclosureWidgetTest::list(fixture->page);
    int k = 0;
    for (auto _ : state) {
        const int row = ++k % 2;
        QListWidgetItem *item = list->item(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        QApplication::processEvents();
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
    benchmark::RegisterBenchmark("Project/load", load)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Page/click", click)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/oneModel", oneModel)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double parsed = reporter.seconds["Project/parse"];
    const double loaded = reporter.seconds["Project/load"];
    const double clicked = reporter.seconds["Page/click"];
    const double one = reporter.seconds["Bare/oneModel"];
    if (parsed > 0 && loaded > 0)
        std::printf("load / parse = %.3f\n", loaded / parsed);
    if (clicked > 0 && one > 0)
        std::printf("click / one model = %.3f\n", clicked / one);
    benchmark::Shutdown();
    f.reset();
    return 0;
}
