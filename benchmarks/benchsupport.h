#pragma once

// What the plot and enclosure benchmarks share: their ten vented models and the reporter
// that keeps each benchmark's mean time for the ratios.

#include "acoustics/boxmodel.h"
#include "plots/plotfixtures.h"
#include "theme/modelcolors.h"

#include <benchmark/benchmark.h>

#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Ten vented boxes of the plot driver, 30 to 120 L tuned to 25 to 43 Hz, with results at
// 344 m/s and the model colours.
inline QList<BoxModel> tenVented(double portHarmonic2_Hz = 0)
{
    QList<BoxModel> list;
    for (int i = 0; i < 10; ++i) {
        BoxModel m = plotDriver();
        m.name = QStringLiteral("Vented %1 L").arg(30 + 10 * i);
        m.encType = 1;
        m.volumeL = 30 + 10 * i;
        m.fb = 25 + 2 * i;
        m.QL = 7;
        m.portHarmonic2 = portHarmonic2_Hz;
        m = computeModelResults(m, 344);
        m.color = modelColor(i);
        list.append(m);
    }
    return list;
}

// Console output plus the mean time per iteration of each benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
    }
};

// Counts the paint events of one widget: a timed round waits for its repaint.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
