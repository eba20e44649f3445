// Response plot at 1000 × 600 with 10 vented models: a full repaint (grid, labels, curves, legend,
// markers and read-out), a hover repaint (cached layer, cursor and read-out) and, as the floor,
// a bare QPainter drawing the same curves (every curve, then the emphasised model's again) as
// antialiased polylines with the same pens, each on its own axis, clipped to the plot area.
// Prints full / bare (aim 1.5 at most) and hover / full (aim 0.1 at most) at the end.
#include "benchhome.h"
#include "benchsupport.h"
#include "plots/plots.h"
#include "theme/theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

class BenchResponsePlot : public ResponsePlot {
public:
    using ResponsePlot::Axis;
    using ResponsePlot::drawnCurves;
    using ResponsePlot::frequencyToX;
    using ResponsePlot::paintDirect;
    using ResponsePlot::plotData;
    using ResponsePlot::plotRect;
    using ResponsePlot::secondaryToY;
    using ResponsePlot::valueToY;
};

struct Fixture {
    BenchResponsePlot plot;
    QImage image{1000, 600, QImage::Format_ARGB32_Premultiplied};
    Fixture()
    {
        plot.resize(1000, 600);
        plot.setModels(tenVented(400), 3);
        plot.render(&image); // settle data and layer
        moveTo(60);
    }
    void moveTo(double f)
    {
        const QPointF pos(plot.frequencyToX(f), plot.plotRect().center().y());
        QMouseEvent ev(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&plot, &ev);
    }
};

Fixture *fixture = nullptr;

void fullRepaint(benchmark::State &state)
{
    for (auto _ : state) {
        QPainter p(&fixture->image);
        fixture->plot.paintDirect(p);
        p.end();
        benchmark::DoNotOptimize(fixture->image.constBits());
    }
}

void hoverRepaint(benchmark::State &state)
{
    int k = 0;
    for (auto _ : state) {
        fixture->moveTo(++k % 2 ? 60 : 80);
        fixture->plot.render(&fixture->image);
        benchmark::DoNotOptimize(fixture->image.constBits());
    }
}

void setterRepaint(benchmark::State &state)
{
    const QList<BoxModel> models = tenVented(400);
    for (auto _ : state) {
        fixture->plot.setModels(models, 3);
        fixture->plot.render(&fixture->image);
        benchmark::DoNotOptimize(fixture->image.constBits());
    }
}

void bareCurves(benchmark::State &state)
{
    // The plot's own curves, mapped to pixels on their own axes once, drawn with the same pens.
    const BenchResponsePlot &plot = fixture->plot;
    const QRectF r = plot.plotRect();
    QList<QPolygonF> lines;
    QList<QPen> pens;
    qint64 points = 0;
    for (const auto &c : plot.drawnCurves()) {
        QPolygonF line;
        for (int i = 0; i < c.values.size(); ++i) {
            const double v = c.values[i];
            if (std::isfinite(v))
                line.append(
                    QPointF(r.left() + i * r.width() / (PlotFrame::curvePoints - 1),
                            c.axis == BenchResponsePlot::Axis::Primary ? plot.valueToY(v) : plot.secondaryToY(v)));
        }
        points += line.size();
        lines.append(line);
        pens.append(QPen(c.color, c.width, c.style));
    }
    for (auto _ : state) {
        QPainter p(&fixture->image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(r);
        for (int i = 0; i < lines.size(); ++i) {
            p.setPen(pens[i]);
            p.drawPolyline(lines[i]);
        }
        p.end();
        benchmark::DoNotOptimize(fixture->image.constBits());
    }
    state.counters["curves"] = double(lines.size());
    state.counters["points"] = double(points);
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
    Fixture f;
    fixture = &f;

    benchmark::RegisterBenchmark("ResponsePlot/fullRepaint", fullRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResponsePlot/hoverRepaint", hoverRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ResponsePlot/setModelsAndRepaint", setterRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QPainter/bareCurves", bareCurves)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double full = reporter.seconds["ResponsePlot/fullRepaint"];
    const double hover = reporter.seconds["ResponsePlot/hoverRepaint"];
    const double bare = reporter.seconds["QPainter/bareCurves"];
    if (full > 0 && bare > 0)
        std::printf("full / bare = %.3f\n", full / bare);
    if (full > 0 && hover > 0)
        std::printf("hover / full = %.3f\n", hover / full);
    benchmark::Shutdown();
    return 0;
}
