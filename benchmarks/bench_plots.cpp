// The SPL plot through the main window, as the user meets it: a project of 10 vented models
// (with their pipe harmonics) loaded through "Load Project" and its dialog, the SPL tab shown.
//   full / bare    the applied power typed key by key ("10", "11", …), timed from the last key
//                  to the plot's repaint (every curve computed and drawn again, grid, labels,
//                  legend and markers), against a bare QPainter drawing the same curves (every
//                  curve, then the emphasised model's again) as antialiased polylines with the
//                  same pens, each on its own axis, clipped to the plot area, on an image of the
//                  plot's size;
//   hover / full   the mouse moved over the plot, to its repaint (the cached layer, cursor and
//                  read-out), against the full round.
// Each with the longest stall of the event loop.
#include "benchhome.h"
#include "plots/plots.h"
#include "projectpath.h"
#include "theme/theme.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPolygonF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 40;

class BenchResponsePlot : public ResponsePlot {
public:
    using ResponsePlot::Axis;
    using ResponsePlot::drawnCurves;
    using ResponsePlot::plotRect;
    using ResponsePlot::secondaryToY;
    using ResponsePlot::valueToY;
};

void moveOver(QWidget *plot, double x)
{
    QTest::mouseMove(plot, QPoint(int(x), plot->height() / 2));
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

    const QList<BoxModel> models = tenVented(true);
    MainWindow window;
    QWidget *spl = nullptr;
    if (!showProjectInWindow(window, temporaryHome.path(), models, spl))
        return 1;
    auto *power = window.findChild<QDoubleSpinBox *>(QStringLiteral("splPower"));
    if (!power) {
        std::fprintf(stderr, "the applied power not found\n");
        return 1;
    }
    // Full rounds: the power typed.
    std::vector<double> full, fullStall;
    typedRounds(power, spl, 1, rounds, full, fullStall);

    // Hover rounds: the mouse moved between two places over the plot.
    std::vector<double> hover, hoverStall;
    for (int k = 0; k < rounds + 2; ++k) {
        RepaintWatch watch(spl);
        ActionClock clock;
        clock.start();
        moveOver(spl, spl->width() * (k % 2 ? 0.3 : 0.4));
        waitUntilShown(watch, [] { return true; });
        const ActionTime t = clock.stop();
        if (k >= 2) {
            hover.push_back(t.ms);
            hoverStall.push_back(t.stallMs);
        }
        runEventsFor(10);
    }

    // The bare curves: those of an SPL plot of the same size with the same models and power,
    // mapped to pixels once, drawn with the same pens.
    QList<BoxModel> effective;
    for (const BoxModel &m : models)
        effective.append(computeModelResults(m, 344));
    BenchResponsePlot plot;
    plot.resize(spl->size());
    plot.setPower(power->value());
    plot.setModels(effective, 0);
    QImage image(spl->size(), QImage::Format_ARGB32_Premultiplied);
    plot.render(&image);
    const QRectF r = plot.plotRect();
    QList<QPolygonF> lines;
    QList<QPen> pens;
    for (const auto &c : plot.drawnCurves()) {
        QPolygonF line;
        for (int i = 0; i < c.values.size(); ++i) {
            const double v = c.values[i];
            if (std::isfinite(v))
                line.append(
                    QPointF(r.left() + i * r.width() / (PlotFrame::curvePoints - 1),
                            c.axis == BenchResponsePlot::Axis::Primary ? plot.valueToY(v) : plot.secondaryToY(v)));
        }
        lines.append(line);
        pens.append(QPen(c.color, c.width, c.style));
    }
    std::vector<double> bare;
    for (int k = 0; k < rounds; ++k) {
        QElapsedTimer t;
        t.start();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setClipRect(r);
        for (int i = 0; i < lines.size(); ++i) {
            p.setPen(pens[i]);
            p.drawPolyline(lines[i]);
        }
        p.end();
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    std::printf("full ms = %.2f (longest stall %.2f ms), hover ms = %.2f (longest stall %.2f ms), bare ms = %.2f\n",
                median(full), median(fullStall), median(hover), median(hoverStall), median(bare));
    std::printf("full / bare = %.3f\n", median(full) / median(bare));
    std::printf("hover / full = %.3f\n", median(hover) / median(full));
    return 0;
}
