#pragma once

// The pieces the enclosure page's benchmarks share: a project of vented boxes, the main window
// with it loaded through "Load Project", and a number typed into a box key by key, each round
// timed to the plot's repaint.

#include "fileformats/modelfile.h"
#include "plots/plotfixtures.h"
#include "theme/modelcolors.h"
#include "windowpath.h"

#include <QDoubleSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Ten vented boxes of the plot driver, 30 to 120 L tuned to 25 to 43 Hz; a pipe harmonic of
// 400 Hz when asked for.
inline QList<BoxModel> tenVented(bool withHarmonic)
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
        if (withHarmonic)
            m.portHarmonic2 = 400;
        m.color = modelColor(i);
        list.append(m);
    }
    return list;
}

// Writes models to a project in folder, shows the enclosure page of window and loads the project
// through it. The SPL plot in spl; false, said on stderr, when any step failed.
inline bool showProjectInWindow(MainWindow &window, const QString &folder, const QList<BoxModel> &models, QWidget *&spl)
{
    const QString path = folder + QStringLiteral("/project.orproj");
    if (writeProjectFile(path, models) != FileWriteResult::Ok) {
        std::fprintf(stderr, "cannot write the project\n");
        return false;
    }
    waitExposed(window);
    click(sidebarButton(&window, QStringLiteral("Enclosure Model")));
    spl = window.findChild<QWidget *>(QStringLiteral("splPlot"));
    ActionTime loaded;
    if (!spl || !loadProjectThroughWindow(&window, path, int(models.size()), spl, loaded)) {
        std::fprintf(stderr, "the project was not loaded\n");
        return false;
    }
    runEventsFor(300);
    return true;
}

// Rounds of typing into box: the number selected, `first` typed, then the last key alternating
// between 0 and 1 (so "10", "11", … for first = 1). Each round is timed from its last key to the
// repaint of plot that shows the new value; the first two rounds settle the page and are not kept.
inline void typedRounds(QDoubleSpinBox *box, QWidget *plot, int first, int rounds, std::vector<double> &ms,
                        std::vector<double> &stallMs)
{
    box->setFocus();
    for (int k = 0; k < rounds + 2; ++k) {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key(Qt::Key_0 + first));
        runEventsFor(20);
        RepaintWatch watch(plot);
        ActionClock clock;
        clock.start();
        QTest::keyClick(box, k % 2 ? Qt::Key_1 : Qt::Key_0);
        const double typed = first * 10 + k % 2;
        waitUntilShown(watch, [box, typed] { return box->value() == typed; });
        const ActionTime t = clock.stop();
        if (k >= 2) {
            ms.push_back(t.ms);
            stallMs.push_back(t.stallMs);
        }
        runEventsFor(20);
    }
}
