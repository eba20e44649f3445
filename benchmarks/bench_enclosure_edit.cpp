// One edit round of the enclosure page through the main window, as the user meets it: a project
// of 10 vented models loaded through "Load Project" and its dialog, the SPL tab shown, and the
// current model's box volume typed key by key ("60", "61", … after selecting the number). The
// round is timed from the last key until the SPL plot's repaint, with the longest stall of the
// event loop. Its bare parts: computeModelResults of one model plus a repaint of an SPL plot of
// the same size with the 10 models, to its paint. Prints edit round / bare.
#include "benchhome.h"
#include "plots/plots.h"
#include "projectpath.h"
#include "theme/theme.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 40;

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

    const QList<BoxModel> models = tenVented(false);
    MainWindow window;
    QWidget *spl = nullptr;
    if (!showProjectInWindow(window, temporaryHome.path(), models, spl))
        return 1;
    // The box volume is on CHAMBERS, built when first clicked.
    if (auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("encParamTabs")))
        clickTab(tabs, 1);
    auto *volume = window.findChild<QDoubleSpinBox *>(QStringLiteral("boxVolume"));
    if (!volume) {
        std::fprintf(stderr, "the box volume not found\n");
        return 1;
    }
    std::vector<double> edit, editStall;
    typedRounds(volume, spl, 6, rounds, edit, editStall);

    // The bare parts: one model computed, the plot of the same size repainted with the ten.
    QList<BoxModel> effective;
    for (const BoxModel &m : models)
        effective.append(computeModelResults(m, 344));
    ResponsePlot bare;
    bare.resize(spl->size());
    waitExposed(bare);
    std::vector<double> bareMs;
    for (int k = 0; k < rounds + 2; ++k) {
        RepaintWatch watch(&bare);
        ActionClock clock;
        clock.start();
        BoxModel m = models.at(0);
        m.volumeL = k % 2 ? 61 : 60;
        effective[0] = computeModelResults(m, 344);
        bare.setModels(effective, 0);
        waitUntilShown(watch, [] { return true; });
        if (k >= 2)
            bareMs.push_back(clock.stop().ms);
        runEventsFor(20);
    }

    std::printf("edit round ms = %.2f (longest stall %.2f ms; bare %.2f ms)\n", median(edit), median(editStall),
                median(bareMs));
    std::printf("edit round / bare = %.3f\n", median(edit) / median(bareMs));
    std::printf("edit stall / bare = %.3f\n", median(editStall) / median(bareMs));
    return 0;
}
