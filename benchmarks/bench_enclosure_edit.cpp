// One edit round of the enclosure page with 10 vented models on the SPL tab: the box volume of
// the current model is set, and the page recomputes and repaints what changed (read-outs, model
// list, the shown SPL plot). Its bare parts: computeModelResults of one model plus one full
// repaint of an SPL plot of the same size with the 10 models. Every round, on both sides, ends
// with its repaint. Prints edit round / bare.
#include "benchhome.h"
#include "benchsupport.h"
#include "core/driverdatabase.h"
#include "enclosure/enclosurepageprobe.h"
#include "enclosure/enclosurewidget.h"
#include "plots/plots.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

// The page's parts the benchmark fills and reads, through the tests' probe.
namespace pageParts {
inline void fill(EnclosureWidget &page, const QList<BoxModel> &models, int current)
{
    probe(page).models() = models;
    probe(page).currentIndex() = current;
    probe(page).refreshModelList();
    probe(page).loadModelToUi(current);
    probe(page).updatePlots();
    probe(page).plotTabs()->setCurrentIndex(0);
}
inline QDoubleSpinBox *volumeBox(EnclosureWidget &page)
{
    return probe(page).boxVolumeSpin();
}
inline PlotFrame *splPlot(EnclosureWidget &page)
{
    return probe(page).plotSlot(PlotId::Response).plot;
}
} // namespace pageParts

namespace {

struct Fixture {
    QTemporaryDir dir;
    DriverDatabase database{dir.filePath(QStringLiteral("closed.db"))};
    EnclosureWidget page{&database};
    ResponsePlot bare;
    QList<BoxModel> models = tenVented();

    Fixture()
    {
        page.resize(1400, 900);
        page.show();
        pageParts::fill(page, models, 3);
        QApplication::processEvents();
        bare.resize(pageParts::splPlot(page)->size());
        bare.show();
        QApplication::processEvents();
    }
};

Fixture *fixture = nullptr;

void editRound(benchmark::State &state)
{
    QDoubleSpinBox *volume = pageParts::volumeBox(fixture->page);
    PaintCounter splPaints;
    pageParts::splPlot(fixture->page)->installEventFilter(&splPaints);
    int k = 0;
    // Two edits, not timed: the rounds start from a page that has painted.
    for (double v : {59.0, 60.0}) {
        const int before = splPaints.paints;
        volume->setValue(v);
        QElapsedTimer waited;
        waited.start();
        while (splPaints.paints == before && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    splPaints.paints = 0;
    for (auto _ : state) {
        const int before = splPaints.paints;
        volume->setValue(++k % 2 ? 61 : 60);
        // The round ends with the page's repaints, the SPL plot's among them.
        QElapsedTimer waited;
        waited.start();
        QApplication::processEvents();
        while (splPaints.paints == before && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (splPaints.paints == before)
            state.SkipWithError("the SPL plot was not repainted");
    }
    pageParts::splPlot(fixture->page)->removeEventFilter(&splPaints);
    state.counters["splPaints/round"] = double(splPaints.paints) / double(state.iterations());
}

void bareParts(benchmark::State &state)
{
    QList<BoxModel> effective;
    for (const BoxModel &m : fixture->models)
        effective.append(effectiveModel(m));
    int k = 0;
    for (auto _ : state) {
        BoxModel m = fixture->models.at(3);
        m.volumeL = ++k % 2 ? 61 : 60;
        effective[3] = computeModelResults(m, 344);
        benchmark::DoNotOptimize(effective[3].f3);
        fixture->bare.setModels(effective, 3);
        fixture->bare.repaint();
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

    benchmark::RegisterBenchmark("EnclosureWidget/editRound", editRound)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bare/resultsAndSplRepaint", bareParts)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double edit = reporter.seconds["EnclosureWidget/editRound"];
    const double bare = reporter.seconds["Bare/resultsAndSplRepaint"];
    if (edit > 0 && bare > 0)
        std::printf("edit round / bare = %.3f\n", edit / bare);
    benchmark::Shutdown();
    f.reset();
    return 0;
}
