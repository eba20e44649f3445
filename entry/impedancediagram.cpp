#include "entry/tswizard.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

ImpedanceDiagram::ImpedanceDiagram(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(250, 155);
    setMaximumHeight(180);
}

ImpedanceDiagram::~ImpedanceDiagram() = default;

QSize ImpedanceDiagram::sizeHint() const { return QSize(460, 210); }

void ImpedanceDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QRectF plot(44, 8, width() - 54, height() - 30);

    // Plot coordinates: u 0..1 left to right, v 0..1 top to bottom (high impedance is small v).
    const auto mapToPlot = [&plot](double u, double v) {
        return QPointF(plot.left() + u * plot.width(), plot.top() + v * plot.height());
    };
    const auto fontOfSize = [](double points) {
        QFont f = QGuiApplication::font();
        f.setPointSizeF(points);
        return f;
    };

    p.fillRect(rect(), QColor("#fafafa"));
    p.fillRect(plot, Qt::white);

    const QPointF bottomLeft(qRound(plot.left()), qRound(plot.bottom()));
    const QPointF topLeft(qRound(plot.left()), qRound(plot.top()));
    const QPointF bottomRight(qRound(plot.right()), qRound(plot.bottom()));
    p.setPen(QPen(QBrush(QColor("#333")), 1.8));
    p.drawLine(bottomLeft, topLeft);
    p.drawLine(bottomLeft, bottomRight);

    p.setFont(fontOfSize(8));
    p.setPen(QColor("#555"));
    p.save();
    p.translate(12, plot.center().y() + 45);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), QStringLiteral("Impedance (Ω)"));
    p.restore();
    p.drawText(QRectF(plot.left(), plot.bottom() + 14, plot.width(), 14), Qt::AlignHCenter,
               QStringLiteral("Frequency (Hz)"));

    // A typical sweep: rising to the resonance peak, a broad minimum above it, then the
    // voice-coil inductance lifting the impedance again.
    struct Segment {
        double c1u, c1v, c2u, c2v, u, v;
    };
    const Segment segments[] = {
        {0.08, 0.82, 0.14, 0.84, 0.20, 0.83}, {0.26, 0.82, 0.28, 0.60, 0.30, 0.40},
        {0.32, 0.18, 0.34, 0.04, 0.36, 0.02}, {0.38, 0.04, 0.40, 0.20, 0.43, 0.40},
        {0.46, 0.62, 0.50, 0.90, 0.55, 0.93}, {0.60, 0.95, 0.68, 0.95, 0.72, 0.93},
        {0.78, 0.90, 0.85, 0.82, 1.00, 0.62},
    };
    QPainterPath curve(mapToPlot(0, 0.80));
    for (const Segment &s : segments)
        curve.cubicTo(mapToPlot(s.c1u, s.c1v), mapToPlot(s.c2u, s.c2v), mapToPlot(s.u, s.v));
    p.setPen(QPen(QBrush(QColor("#8b3a50")), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);

    const auto drawLevelMarker = [&](double v, const QColor &color, const QString &label) {
        const QPointF left = mapToPlot(0, v);
        p.setPen(QPen(QBrush(color), 1.2, Qt::DashLine));
        p.drawLine(left, mapToPlot(1, v));
        p.setPen(color);
        p.setFont(fontOfSize(8));
        p.drawText(QRectF(2, left.y() - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, label);
    };
    const auto drawFrequencyMarker = [&](double u, double v, const QColor &color, const QString &label) {
        const QPointF point = mapToPlot(u, v);
        p.setPen(QPen(QBrush(color), 1, Qt::DashLine));
        p.drawLine(point, mapToPlot(u, 1));
        p.setPen(color);
        p.setFont(fontOfSize(8));
        p.drawText(QRectF(point.x() - 10, plot.bottom() + 2, 22, 14), Qt::AlignHCenter, label);
    };
    const auto drawMarkerDot = [&](double u, double v, const QColor &color) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(mapToPlot(u, v), 4, 4);
        p.setBrush(Qt::NoBrush);
    };

    // One colour per reading: red resonance, orange side frequencies, green minimum, teal f3.
    const QColor resonance("#c0392b");
    const QColor sides("#e67e22");
    const QColor minimum("#27ae60");
    const QColor plus3dB("#16a085");

    drawLevelMarker(0.02, resonance, QStringLiteral("Zmax"));
    drawLevelMarker(0.40, sides, QStringLiteral("Z₁=Z₂"));
    drawLevelMarker(0.93, minimum, QStringLiteral("Zmin"));

    p.setPen(QPen(QBrush(plus3dB), 1, Qt::DotLine));
    p.drawLine(mapToPlot(0.80, 0.88), mapToPlot(1, 0.88));
    p.setPen(plus3dB);
    p.setFont(fontOfSize(7));
    p.drawText(QRectF(mapToPlot(0.81, 0.88).x(), mapToPlot(0.81, 0.88).y() - 10, 50, 14), Qt::AlignLeft,
               QStringLiteral("+3 dB"));

    drawFrequencyMarker(0.295, 0.40, sides, QStringLiteral("f₁"));
    drawFrequencyMarker(0.36, 0.02, resonance, QStringLiteral("fₛ"));
    drawFrequencyMarker(0.425, 0.40, sides, QStringLiteral("f₂"));
    drawFrequencyMarker(0.80, 0.88, plus3dB, QStringLiteral("f₃"));

    drawMarkerDot(0.36, 0.02, resonance);
    drawMarkerDot(0.295, 0.40, sides);
    drawMarkerDot(0.425, 0.40, sides);
    drawMarkerDot(0.80, 0.88, plus3dB);
}
