#include "entry/tswizard.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ImpedanceDiagram::ImpedanceDiagram(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(250, 155);
    setMaximumHeight(180);
}

ImpedanceDiagram::~ImpedanceDiagram() = default;

QSize ImpedanceDiagram::sizeHint() const
{
    return QSize(460, 210);
}

namespace {

QFont fontOfSize(double points)
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(points);
    return f;
}

// The diagram's colours: a sketch on paper that stays light in both modes, one colour per
// reading (red resonance, orange side frequencies, green minimum, teal f3); their labels in
// darker inks of the same hues, about 8 : 1 on the paper, so that the small glyphs' thin
// strokes, which a screen draws in part of a pixel, still read at 4.5 : 1.
namespace ink {
const char *const resonance = "#c0392b";
const char *const sides = "#e67e22";
const char *const minimum = "#27ae60";
const char *const f3 = "#16a085";
const char *const resonanceText = "#8e1f14";
const char *const sidesText = "#7a3c00";
const char *const minimumText = "#115c31";
const char *const f3Text = "#0b5a4a";
const char *const curve = "#8b3a50";
const char *const axes = "#333333";
const char *const titles = "#3d3d3d";
const char *const margin = "#fafafa";
const char *const plot = "#ffffff";
} // namespace ink

// Where the readings sit in plot coordinates (u 0..1 left to right, v 0..1 top to bottom,
// a high impedance has a small v).
struct LevelMark {
    double v;
    const char *color;
    const char *textColor;
    const char *text;
};
const LevelMark levelMarks[] = {{0.02, ink::resonance, ink::resonanceText, "Zmax"},
                                {0.40, ink::sides, ink::sidesText, "Z₁=Z₂"},
                                {0.93, ink::minimum, ink::minimumText, "Zmin"}};
struct FrequencyMark {
    double u, v;
    const char *color;
    const char *textColor;
    const char *text;
};
const FrequencyMark frequencyMarks[] = {{0.295, 0.40, ink::sides, ink::sidesText, "f₁"},
                                        {0.36, 0.02, ink::resonance, ink::resonanceText, "fₛ"},
                                        {0.425, 0.40, ink::sides, ink::sidesText, "f₂"},
                                        {0.80, 0.88, ink::f3, ink::f3Text, "f₃"}};

const QString yTitle = QStringLiteral("Impedance (Ω)");
const QString xTitle = QStringLiteral("Frequency (Hz)");
const QString plus3dBText = QStringLiteral("+3 dB");
constexpr double gap = 2;

} // namespace

QRectF ImpedanceDiagram::plotRect() const
{
    const QFontMetricsF fm(fontOfSize(8), this);
    double levelWidth = 0;
    for (const LevelMark &m : levelMarks)
        levelWidth = qMax(levelWidth, fm.horizontalAdvance(QString::fromUtf8(m.text)));
    // Left of the axis: the rotated title, then the level labels; below it: the frequency
    // labels, then the axis title.
    const double left = qMax(44.0, std::ceil(gap + fm.height() + 2 * gap + levelWidth + 3 * gap));
    const double bottomMargin = std::ceil(gap + fm.height() + gap + fm.height() + gap);
    return QRectF(left, 8, width() - left - 10, height() - 8 - bottomMargin);
}

QList<ImpedanceDiagram::Label> ImpedanceDiagram::labels() const
{
    const QRectF plot = plotRect();
    const QFontMetricsF fm(fontOfSize(8), this);
    const QFontMetricsF fm7(fontOfSize(7), this);
    const auto yOf = [&plot](double v) { return plot.top() + v * plot.height(); };
    const auto xOf = [&plot](double u) { return plot.left() + u * plot.width(); };
    const auto inkOf = [](const QFontMetricsF &metrics, const QRectF &box, int flags, const QString &text) {
        return metrics.boundingRect(box, flags, text);
    };

    QList<Label> out;
    // The vertical title reads upwards, centred on the plot's height, in a band at the left edge.
    const double titleLength = fm.horizontalAdvance(yTitle);
    out.append({yTitle, QRectF(gap, plot.center().y() - titleLength / 2, fm.height(), titleLength)});
    for (const LevelMark &m : levelMarks) {
        const QString text = QString::fromUtf8(m.text);
        const QRectF box(gap + fm.height() + 2 * gap, yOf(m.v) - fm.height() / 2,
                         plot.left() - 3 * gap - (gap + fm.height() + 2 * gap), fm.height());
        out.append({text, inkOf(fm, box, Qt::AlignRight | Qt::AlignVCenter, text)});
    }
    for (const FrequencyMark &m : frequencyMarks) {
        const QString text = QString::fromUtf8(m.text);
        const QRectF box(xOf(m.u) - 15, plot.bottom() + gap, 30, fm.height());
        out.append({text, inkOf(fm, box, Qt::AlignHCenter | Qt::AlignTop, text)});
    }
    const QRectF xTitleBox(plot.left(), plot.bottom() + gap + fm.height() + gap, plot.width(), fm.height());
    out.append({xTitle, inkOf(fm, xTitleBox, Qt::AlignHCenter | Qt::AlignTop, xTitle)});
    // Before the f₃ dot where the dotted +3 dB line starts, above the curve: right of the dot the
    // curve rises through the line's height, below it runs the Zmin line.
    const double plusWidth = fm7.horizontalAdvance(plus3dBText) + 1;
    const QRectF plusBox(xOf(0.80) - 6 - plusWidth, yOf(0.88) - 4 - fm7.height(), plusWidth, fm7.height());
    out.append({plus3dBText, inkOf(fm7, plusBox, Qt::AlignLeft | Qt::AlignTop, plus3dBText)});
    return out;
}

QPainterPath ImpedanceDiagram::curvePath() const
{
    const QRectF plot = plotRect();
    const auto mapToPlot = [&plot](double u, double v) {
        return QPointF(plot.left() + u * plot.width(), plot.top() + v * plot.height());
    };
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
    return curve;
}

void ImpedanceDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QRectF plot = plotRect();
    const auto mapToPlot = [&plot](double u, double v) {
        return QPointF(plot.left() + u * plot.width(), plot.top() + v * plot.height());
    };

    p.fillRect(rect(), QColor(ink::margin));
    p.fillRect(plot, QColor(ink::plot));

    const QPointF bottomLeft(qRound(plot.left()), qRound(plot.bottom()));
    const QPointF topLeft(qRound(plot.left()), qRound(plot.top()));
    const QPointF bottomRight(qRound(plot.right()), qRound(plot.bottom()));
    p.setPen(QPen(QBrush(QColor(ink::axes)), 1.8));
    p.drawLine(bottomLeft, topLeft);
    p.drawLine(bottomLeft, bottomRight);

    p.setPen(QPen(QBrush(QColor(ink::curve)), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curvePath());

    // Dashed levels across the plot and dashed drops to the frequency axis.
    for (const LevelMark &m : levelMarks) {
        p.setPen(QPen(QBrush(QColor(m.color)), 1.2, Qt::DashLine));
        p.drawLine(mapToPlot(0, m.v), mapToPlot(1, m.v));
    }
    const QColor plus3dB(ink::f3);
    p.setPen(QPen(QBrush(plus3dB), 1, Qt::DotLine));
    p.drawLine(mapToPlot(0.80, 0.88), mapToPlot(1, 0.88));
    for (const FrequencyMark &m : frequencyMarks) {
        p.setPen(QPen(QBrush(QColor(m.color)), 1, Qt::DashLine));
        p.drawLine(mapToPlot(m.u, m.v), mapToPlot(m.u, 1));
    }

    // The texts, each where labels() says it lies.
    const QList<Label> texts = labels();
    p.setFont(fontOfSize(8));
    p.setPen(QColor(ink::titles));
    const Label &title = texts.first();
    p.save();
    p.translate(title.rect.left(), title.rect.bottom());
    p.rotate(-90);
    p.drawText(QRectF(0, 0, title.rect.height(), title.rect.width()), Qt::AlignCenter, title.text);
    p.restore();
    int i = 1;
    for (const LevelMark &m : levelMarks) {
        p.setPen(QColor(m.textColor));
        p.drawText(texts[i++].rect, Qt::AlignCenter, QString::fromUtf8(m.text));
    }
    for (const FrequencyMark &m : frequencyMarks) {
        p.setPen(QColor(m.textColor));
        p.drawText(texts[i++].rect, Qt::AlignCenter, QString::fromUtf8(m.text));
    }
    p.setPen(QColor(ink::titles));
    p.drawText(texts[i++].rect, Qt::AlignCenter, xTitle);
    p.setFont(fontOfSize(7));
    p.setPen(QColor(ink::f3Text));
    p.drawText(texts[i++].rect, Qt::AlignCenter, plus3dBText);

    const auto drawMarkerDot = [&](double u, double v, const QColor &color) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(mapToPlot(u, v), 4, 4);
        p.setBrush(Qt::NoBrush);
    };
    drawMarkerDot(0.36, 0.02, QColor(ink::resonance));
    drawMarkerDot(0.295, 0.40, QColor(ink::sides));
    drawMarkerDot(0.425, 0.40, QColor(ink::sides));
    drawMarkerDot(0.80, 0.88, plus3dB);
}
