// One edit round of the enclosure page through the main window, as the user meets it: a project
// of 10 vented models loaded through "Load Project" and its dialog, the SPL tab shown, and the
// current model's box volume typed key by key ("60", "61", … after selecting the number). The
// round is timed from the last key until the SPL plot's repaint, with the longest stall of the
// event loop. Its bare parts: computeModelResults of one model plus a repaint of an SPL plot of
// the same size with the 10 models, to its paint. Prints edit round / bare.
#include "benchhome.h"
#include "fileformats/modelfile.h"
#include "plots/plotfixtures.h"
#include "plots/plots.h"
#include "theme/modelcolors.h"
#include "theme/theme.h"
#include "windowpath.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 40;

// Ten vented boxes of the plot driver, 30 to 120 L tuned to 25 to 43 Hz.
QList<BoxModel> tenVented()
{
    QList<BoxModel> list;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = plotDriver();
        m.name = QStringLiteral("Vented %1 L").arg(30 + 10 * i);
        m.autoName = false;
        m.encType = 1;
        m.volumeL = 30 + 10 * i;
        m.fb = 25 + 2 * i;
        m.QL = 7;
        m.color = modelColor(i);
        list.append(m);
    }
    return list;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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

    const QList<BoxModel> models = tenVented();
    const QString path = temporaryHome.path() + QStringLiteral("/ten.orproj");
    if (writeProjectFile(path, models) != FileWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the project\n");
        return 1;
    }
    MainWindow window;
    waitExposed(window);
    click(sidebarButton(&window, QStringLiteral("Enclosure Model")));
    QWidget *spl = window.findChild<QWidget *>(QStringLiteral("splPlot"));
    auto *volume = window.findChild<QDoubleSpinBox *>(QStringLiteral("boxVolume"));
    ActionTime loaded;
    if (!spl || !volume || !loadProjectThroughWindow(&window, path, int(models.size()), spl, loaded)) {
        std::fprintf(stderr, "the project was not loaded\n");
        return 1;
    }
    runEventsFor(300);

    std::vector<double> edit, editStall;
    volume->setFocus();
    for (int k = 0; k < rounds + 2; ++k) {
        QTest::keyClick(volume, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(volume, Qt::Key_6);
        runEventsFor(20);
        RepaintWatch watch(spl);
        ActionClock clock;
        clock.start();
        QTest::keyClick(volume, k % 2 ? Qt::Key_1 : Qt::Key_0);
        const double typed = k % 2 ? 61 : 60;
        waitUntilShown(watch, [volume, typed] { return volume->value() == typed; });
        const ActionTime t = clock.stop();
        // The first two rounds settle the page.
        if (k >= 2) {
            edit.push_back(t.ms);
            editStall.push_back(t.stallMs);
        }
        runEventsFor(20);
    }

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
