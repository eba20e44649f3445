#include "plots/plots.h"

#include "plots/curveraster.h"

#include "core/parallel.h"
#include "theme/theme.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QMultiHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Margins of the plot rectangle (pixels).
constexpr double marginLeft = 58;
constexpr double marginTop = 16;
constexpr double marginRight = 16;
constexpr double marginBottom = 42;

// Points further than this outside the plot rectangle are not drawn: the raster engine's
// fixed-point coordinates would overflow long before such a curve could matter inside the clip.
constexpr double maxOffPlot = 1e5;

// From this many curves on, a raster image is drawn by several threads, each a band of columns
// of about this many device pixels, at most so many bands.
constexpr qsizetype parallelCurvesFrom = 16;
constexpr int bandColumns = 128;
constexpr int maxBands = 32;

// The painter fills pixels of an image: drawn curves can be laid over it as images without
// losing anything (a PDF or a scaled painter keeps them as lines).
bool drawsPixels(const QPainter &p)
{
    const QPaintDevice *device = p.device();
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && device &&
           device->devType() == QInternal::Image && p.deviceTransform().type() <= QTransform::TxScale &&
           p.deviceTransform().m11() == device->devicePixelRatio() &&
           p.deviceTransform().m22() == device->devicePixelRatio();
}

// The curves' own rasterizer can draw for this painter: antialiased source-over onto the pixels
// of an image of a format it takes.
bool rasterizes(const QPainter &p)
{
    return drawsPixels(p) && CurveRaster::drawsOn(*static_cast<const QImage *>(p.device())) &&
           p.testRenderHint(QPainter::Antialiasing) && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
           p.opacity() == 1.0;
}

// A hidden plot draws ahead once its inputs have been still this long while the event loop ran.
constexpr int preparationDelayMs = 150;

// The thread the hidden plots draw ahead on, one plot at a time. It is not one of the global
// pool's threads, so the curves and the drawing still spread over the pool from there.
QThreadPool &preparationThread()
{
    static SingleThreadPool pool;
    return pool;
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

const double gridFrequencies[] = {20, 30, 50, 70, 100, 200, 300, 500, 700, 1000};

// Two models give the same curves: every field of the model's field list alike (a NaN counts
// as a change).
bool sameModel(const BoxModel &a, const BoxModel &b)
{
    return std::all_of(std::begin(boxModelFields), std::end(boxModelFields),
                       [&](const BoxModelField &f) { return sameField(f, a, b); });
}

bool sameModels(const QList<BoxModel> &a, const QList<BoxModel> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), sameModel);
}

// A hash of a model's numbers, integers and flags: models for which sameModel holds hash alike.
size_t modelHash(const BoxModel &m)
{
    size_t h = 0;
    for (const BoxModelField &f : boxModelFields) {
        if (f.number) {
            const double v = f.number.of(m);
            h = qHashMulti(h, v == 0 ? 0.0 : v); // 0 and −0 compare equal
        } else if (f.integer) {
            h = qHashMulti(h, f.integer.of(m));
        } else if (f.flag) {
            h = qHashMulti(h, f.flag.of(m));
        }
    }
    return h;
}

} // namespace

// A drawing ahead: queued as its task, then running on the preparation thread.
struct PlotFrame::Preparation {
    QSemaphore done; // released when it has run
    std::atomic<bool> started{false};
    std::atomic<bool> dropped{false}; // its work is no longer wanted
    QRunnable *task = nullptr;        // the pool's until it has run
};

// ---- Shared frame pieces -----------------------------------------------------------------

void updateHoverFrequency(QWidget *widget, QMouseEvent *event, const QRectF &rect, double &hoverFreq)
{
    const QPointF pos = event->position();
    if (rect.contains(pos) && rect.width() > 0) {
        const double f = logAxisFrequency((pos.x() - rect.left()) / rect.width());
        if (std::fabs(f - hoverFreq) > 0.05) {
            hoverFreq = f;
            widget->update();
        }
    } else if (hoverFreq >= 0) {
        hoverFreq = -1;
        widget->update();
    }
}

HoverReadoutLayout hoverReadoutLayout(const QRectF &r, double x, double f, const QList<HoverEntry> &entries)
{
    HoverReadoutLayout out;
    out.font = QFont(QStringLiteral("IBM Plex Mono"));
    out.font.setStyleHint(QFont::Monospace);
    out.font.setPointSize(8);
    out.bold = out.font;
    out.bold.setBold(true);
    const QFontMetricsF fm(out.font);
    const QFontMetricsF boldMetrics(out.bold);

    // Padding: the accent bar and 8 px before the swatch or header, 6 px at the right.
    constexpr double textLeft = 10, swatchWidth = 14, padRight = 6;
    const double most = std::max(0.0, r.width() - 2);
    const double textRoom = std::max(0.0, most - textLeft - padRight);
    out.texts.append(boldMetrics.elidedText(hoverHeader(f), Qt::ElideRight, textRoom));
    double widest = boldMetrics.horizontalAdvance(out.texts.first());
    for (const HoverEntry &e : entries) {
        // A long name gives way first, then the value, so the line fits within the plot.
        const QString value = QStringLiteral(": ") + e.text;
        const double lineRoom = std::max(0.0, textRoom - swatchWidth);
        QString label = fm.elidedText(e.label, Qt::ElideRight, std::max(0.0, lineRoom - fm.horizontalAdvance(value)));
        // An isolated name whose closing mark was elided is closed again.
        const qsizetype open = label.count(QChar(0x2068)) + label.count(QChar(0x2066)) + label.count(QChar(0x2067));
        for (qsizetype closed = label.count(QChar(0x2069)); closed < open; ++closed)
            label += QChar(0x2069);
        const QString line = fm.elidedText(label + value, Qt::ElideRight, lineRoom);
        out.texts.append(line);
        widest = std::max(widest, swatchWidth + fm.horizontalAdvance(line));
    }
    const double w = std::min(most, std::ceil(widest) + textLeft + padRight + 2);
    const double lineHeight = std::ceil(fm.height()) + 2;
    const double h = double(out.texts.size()) * lineHeight + 10;
    double bx = std::floor(x) + 10;
    if (bx + w >= r.right() - 1)
        bx = std::floor(x) - w - 10;
    bx = std::clamp(bx, r.left() + 1, std::max(r.left() + 1, r.right() - 1 - w));
    out.box = QRectF(bx, std::floor(r.top()) + 8, w, h);
    for (int j = 0; j < out.texts.size(); ++j) {
        const double left = bx + textLeft + (j > 0 ? swatchWidth : 0);
        out.lines.append(
            QRectF(left, out.box.top() + 5 + j * lineHeight, out.box.right() - padRight - left, lineHeight));
        if (j > 0)
            out.swatches.append(QRectF(bx + textLeft, out.lines.last().center().y() - 4, 8, 8));
    }
    return out;
}

void drawHoverReadout(QPainter &p, const QRectF &r, double x, double f, const QList<HoverEntry> &entries)
{
    if (x < r.left() || x > r.right())
        return;
    const Theme *theme = Theme::instance();
    p.save();

    QColor cursor = theme->accent();
    cursor.setAlpha(160);
    p.setPen(QPen(cursor, 1, Qt::DashLine));
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));

    for (const HoverEntry &e : entries) {
        if (e.y < r.top() || e.y > r.bottom())
            continue;
        p.setPen(QPen(theme->pageBg(), 1));
        p.setBrush(e.color);
        p.drawEllipse(QPointF(x, e.y), 4, 4);
    }

    const HoverReadoutLayout layout = hoverReadoutLayout(r, x, f, entries);
    const QRectF &box = layout.box;
    QColor fill = theme->tooltipBg();
    fill.setAlpha(230);
    p.setPen(QPen(theme->borderStrong(), 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 1, 1, Qt::AbsoluteSize);
    p.setPen(Qt::NoPen);
    p.setBrush(theme->accent());
    p.drawRect(QRectF(box.left(), box.top(), 2, box.height()));

    // The model's colour as a swatch; the texts in inks that read on the box in either mode.
    for (int j = 0; j < layout.swatches.size() && j < entries.size(); ++j) {
        p.setPen(QPen(theme->textSecondary(), 1));
        p.setBrush(entries.at(j).color);
        p.drawRect(layout.swatches.at(j));
    }
    p.setBrush(Qt::NoBrush);
    p.setFont(layout.bold);
    p.setPen(theme->accentLight());
    p.drawText(layout.lines.first(), Qt::AlignLeft | Qt::AlignVCenter, layout.texts.first());
    p.setFont(layout.font);
    p.setPen(theme->textPrimary());
    for (int j = 1; j < layout.texts.size(); ++j)
        p.drawText(layout.lines.at(j), Qt::AlignLeft | Qt::AlignVCenter, layout.texts.at(j));
    p.restore();
}

// ---- PlotFrame ---------------------------------------------------------------------------

PlotFrame::PlotFrame(double defaultPower, int minimumHeight, QWidget *parent) : QWidget(parent), power(defaultPower)
{
    setMinimumSize(400, minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    takeStyle();
    connect(Theme::instance(), &Theme::themeChanged, this, &PlotFrame::invalidateLayer);
}

void PlotFrame::takeStyle()
{
    const Theme *t = Theme::instance();
    drawingStyle.screen = {t->pageBg(),       t->plotBg(),   t->grid(),  t->plotText(),
                           t->plotAxisText(), t->plotAxis(), t->error(), t->plotPalette()};
    drawingStyle.font = QFont();
}

double PlotFrame::curveFrequency(int i)
{
    static const std::array<double, curvePoints> table = [] {
        std::array<double, curvePoints> t{};
        for (int k = 0; k < curvePoints; ++k)
            t[k] = logAxisSample(k, curvePoints);
        return t;
    }();
    return table[std::clamp(i, 0, curvePoints - 1)];
}

double PlotFrame::sweepFrequency(int i, int count)
{
    return logAxisSample(i, count);
}

QSize PlotFrame::sizeHint() const
{
    return QSize(640, 320);
}

PlotFrame::~PlotFrame()
{
    joinPreparation();
}

void PlotFrame::setPreparesAhead(bool on)
{
    joinPreparation();
    preparesAhead = on;
    if (on && !preparationTimer) {
        preparationTimer = new QTimer(this);
        preparationTimer->setSingleShot(true);
        preparationTimer->setInterval(preparationDelayMs);
        connect(preparationTimer, &QTimer::timeout, this, &PlotFrame::startPreparation);
    }
    if (preparationTimer && !on)
        preparationTimer->stop();
    schedulePreparation();
}

void PlotFrame::finishPreparation()
{
    joinPreparation();
}

void PlotFrame::schedulePreparation()
{
    if (!preparesAhead || isVisible())
        return;
    preparationArmed = monotonicMs();
    preparationTimer->start();
}

void PlotFrame::startPreparation()
{
    if (!preparesAhead || preparation || isVisible() || size().isEmpty())
        return;
    // The timer ran late, behind a long step of the event loop: the inputs may change again at
    // once, so the loop runs freely for a while first.
    if (monotonicMs() - preparationArmed > 2 * preparationDelayMs) {
        schedulePreparation();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    if (!dataDirty && !curveImageDirty && !layerDirty && curveImage.size() == pixels &&
        curveImage.devicePixelRatio() == dpr && curveImageDpi == dpiX)
        return;
    // Until it is joined nothing on this thread reads or writes the plot: every entry joins first.
    canvas = size();
    takeStyle();
    auto job = std::make_shared<Preparation>();
    preparation = job;
    auto *task = new PoolTask([this, job, pixels, dpr, dpiX, dpiY] {
        job->started = true;
        if (!job->dropped)
            ensureData();
        if (!job->dropped)
            renderLayers(pixels, dpr, dpiX, dpiY);
        handOver(&job->done);
        job->done.release();
    });
    job->task = task;
    task->start(preparationThread());
}

void PlotFrame::joinPreparation(bool drop)
{
    if (!preparation)
        return;
    const std::shared_ptr<Preparation> job = std::move(preparation);
    if (drop) {
        job->dropped = true;
        // Not started: taken out of the queue, so a change never waits on the drawings of other
        // plots queued before it. Only this thread queues tasks, so the pointer is still the
        // job's while it is not started.
        if (!job->started && preparationThread().tryTake(job->task)) {
            delete job->task;
            canvas = QSize();
            return;
        }
    }
    job->done.acquire();
    takeOver(&job->done);
    canvas = QSize();
}

QSize PlotFrame::canvasSize() const
{
    return canvas.isValid() ? canvas : size();
}

void PlotFrame::setModels(const QList<BoxModel> &list, int index)
{
    // The drawing ahead reads the models too, and writes none.
    const bool same = sameModels(models, list);
    joinPreparation(!same);
    // Another emphasised model alone keeps the curves and their layer: only the strong pens,
    // legend and markers are drawn again.
    if (!dataDirty && same) {
        if (index != highlightIndex) {
            highlightIndex = index;
            entriesDirty = true;
            layerDirty = true;
            update();
            schedulePreparation();
        }
        return;
    }
    models = list;
    highlightIndex = index;
    invalidateData();
}

void PlotFrame::setForPaper(bool forPaper)
{
    joinPreparation(true);
    paper = forPaper;
    invalidateData();
}

bool PlotFrame::forPaper() const
{
    return paper;
}

int PlotFrame::strength(int alpha) const
{
    return paper ? 255 : alpha;
}

PlotColors PlotFrame::colors() const
{
    if (paper) {
        PlotColors c = paperPlotColors();
        c.palette = Theme::paperPalette();
        return c;
    }
    return drawingStyle.screen;
}

QFont PlotFrame::plotFont(int pointSize) const
{
    QFont f = drawingStyle.font;
    f.setPointSize(pointSize);
    return f;
}

QColor PlotFrame::textInk(const QColor &c) const
{
    return inkWithContrast(c, colors().plotBg, plotTextContrast);
}

void PlotFrame::setPower(double watts)
{
    joinPreparation(true);
    // The figures follow the power: kept only when it stays.
    if (!(watts == power))
        figuredModels.clear();
    power = watts;
    invalidateData();
}

void PlotFrame::setPowerPerDriver(bool perDriver)
{
    joinPreparation(true);
    if (perDriver != powerPerDriver)
        figuredModels.clear();
    powerPerDriver = perDriver;
    invalidateData();
}

void PlotFrame::setYRange(double min, double max)
{
    joinPreparation(true);
    yMin = min;
    yMax = max;
    invalidateData();
}

void PlotFrame::clearYRange()
{
    joinPreparation(true);
    yMin.reset();
    yMax.reset();
    invalidateData();
}

double PlotFrame::totalPower(const BoxModel &m) const
{
    return arrayPower(m, power, powerPerDriver);
}

void PlotFrame::invalidateData()
{
    dataDirty = true;
    entriesDirty = true;
    curveImageDirty = true;
    layerDirty = true;
    update();
    schedulePreparation();
}

void PlotFrame::invalidateLayer()
{
    joinPreparation(true);
    takeStyle();
    // The curves' pens show the models' colours through the mode's palette; the figures stay.
    dataDirty = true;
    curveImageDirty = true;
    layerDirty = true;
    entriesDirty = true;
    update();
    schedulePreparation();
}

void PlotFrame::ensureData()
{
    if (!dataDirty)
        return;
    updateFigures();
    data = PlotData();
    computePlot(data);
    dataDirty = false;
}

void PlotFrame::updateFigures()
{
    QList<ModelFigures> next(models.size());
    QList<qsizetype> missing;
    // A model in its old place, else anywhere in the old list (a model removed or moved).
    QMultiHash<size_t, qsizetype> old;
    bool hashed = false;
    for (qsizetype i = 0; i < models.size(); ++i) {
        const BoxModel &m = models.at(i);
        if (i < figuredModels.size() && sameModel(figuredModels.at(i), m)) {
            next[i] = figures.at(i);
            continue;
        }
        if (!hashed) {
            for (qsizetype k = 0; k < figuredModels.size(); ++k)
                old.insert(modelHash(figuredModels.at(k)), k);
            hashed = true;
        }
        bool found = false;
        const auto [first, last] = old.equal_range(modelHash(m));
        for (auto it = first; it != last && !found; ++it) {
            if (sameModel(figuredModels.at(*it), m)) {
                next[i] = figures.at(*it);
                found = true;
            }
        }
        if (!found)
            missing.append(i);
    }
    // Plain pointers: no list is touched (or detached) from the pool threads.
    ModelFigures *const out = next.data();
    const BoxModel *const modelData = models.constData();
    const qsizetype *const indices = missing.constData();
    parallelFor(missing.size(), 4, [&](qsizetype k) { out[indices[k]] = computeModel(modelData[indices[k]]); });
    figures = std::move(next);
    figuredModels = models;
}

const PlotFrame::ModelFigures &PlotFrame::figuresOf(int index) const
{
    return figures.at(index);
}

QRectF PlotFrame::plotRect() const
{
    const QSize s = canvasSize();
    return QRectF(marginLeft, marginTop, s.width() - marginLeft - marginRight, s.height() - marginTop - marginBottom);
}

bool PlotFrame::legendAtLeft() const
{
    return false;
}
double PlotFrame::secondaryToY(double value) const
{
    return valueToY(value);
}
void PlotFrame::drawAfterLabels(QPainter &) const {}
void PlotFrame::drawBeforeCurves(QPainter &) const {}
void PlotFrame::drawAfterLegend(QPainter &) const {}
void PlotFrame::drawSecondaryAxis(QPainter &) const {}

bool PlotFrame::isHighlighted(int index) const
{
    return index >= 0 && index == highlighted();
}

int PlotFrame::highlighted() const
{
    return highlightIndex >= 0 && highlightIndex < models.size() ? highlightIndex : -1;
}

QColor PlotFrame::modelPenColor(int index) const
{
    // On paper the report has given each model its printed colour already.
    const QColor &stored = models[index].color;
    if (paper && stored.isValid())
        return stored;
    const PlotColors c = colors();
    return shownModelColor(stored, index, c.palette, c.plotBg);
}

PlotFrame::Curve PlotFrame::mainCurve(int index) const
{
    Curve c;
    c.model = index;
    c.strongColor = modelPenColor(index);
    c.color = c.strongColor;
    c.color.setAlpha(strength(100));
    c.width = 1.8;
    c.strongWidth = 3.0;
    return c;
}

void PlotFrame::appendModelCurves(PlotData &d, const QList<QList<Curve>> &perModel) const
{
    for (const QList<Curve> &curves : perModel)
        d.curves.append(curves);
}

QList<PlotFrame::Curve> PlotFrame::strongCurves() const
{
    QList<Curve> out;
    for (const Curve &c : data.curves) {
        if (!isHighlighted(c.model))
            continue;
        Curve strong = c;
        strong.color = c.strongColor;
        strong.width = c.strongWidth;
        out.append(strong);
    }
    return out;
}

QList<PlotFrame::Curve> PlotFrame::drawnCurves() const
{
    return data.curves + strongCurves();
}

double PlotFrame::frequencyToX(double f) const
{
    const QRectF r = plotRect();
    return r.left() + r.width() * logAxisPosition(f);
}

double PlotFrame::valueToY(double v) const
{
    const QRectF r = plotRect();
    return r.top() + r.height() * (data.axis.max - v) / (data.axis.max - data.axis.min);
}

const PlotFrame::PlotData &PlotFrame::plotData() const
{
    return data;
}

bool PlotFrame::hasFixedRange() const
{
    return fixedRangeUsable(yMin, yMax);
}

double PlotFrame::hoverFrequency() const
{
    return hoverFreq;
}

const QImage &PlotFrame::staticLayer() const
{
    return layer;
}

const QImage &PlotFrame::curveLayer() const
{
    return curveImage;
}

const QList<HoverEntry> &PlotFrame::currentHoverEntries()
{
    joinPreparation();
    ensureData();
    if (entriesDirty || entriesFreq != hoverFreq || entriesSize != size()) {
        entries = (data.drawable && hoverFreq > 0) ? hoverEntries(hoverFreq) : QList<HoverEntry>();
        entriesFreq = hoverFreq;
        entriesSize = size();
        entriesDirty = false;
    }
    return entries;
}

void PlotFrame::paintBase(QPainter &p) const
{
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(canvasSize())), theme.pageBg);
    p.fillRect(r, theme.plotBg);

    QFont font = plotFont(8);
    p.setFont(font);

    // Grid.
    p.setPen(QPen(theme.grid, 1, Qt::SolidLine));
    for (double f : gridFrequencies) {
        const double x = frequencyToX(f);
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.top()));
    }
    for (double v : data.yTicks) {
        const double y = valueToY(v);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }

    // Tick labels.
    p.setPen(theme.plotAxisText);
    for (double f : gridFrequencies) {
        const double x = frequencyToX(f);
        p.drawText(QRectF(x - 20, r.bottom() + 2, 40, 14), Qt::AlignHCenter | Qt::AlignVCenter, frequencyTickLabel(f));
    }
    for (int k = 0; k < data.yTicks.size() && k < data.yLabels.size(); ++k) {
        const double y = valueToY(data.yTicks[k]);
        p.drawText(QRectF(0, y - 8, r.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter, data.yLabels[k]);
    }

    drawAfterLabels(p);

    // Titles.
    p.setPen(theme.plotText);
    p.save();
    p.translate(14, r.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-r.height() / 2, -14, r.height(), 28), Qt::AlignCenter, yTitle());
    p.restore();
    p.drawText(QRectF(r.left(), r.bottom() + 20, r.width(), 16), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Frequency (Hz)"));

    // Axes.
    p.setPen(QPen(theme.plotText, 1.5));
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    drawSecondaryAxis(p);

    if (data.drawable) {
        drawBeforeCurves(p);
        p.save();
        p.setClipRect(r);
        drawCurves(p, data.curves);
        p.restore();
    } else {
        QFont big = plotFont(12);
        big.setItalic(true);
        p.setFont(big);
        p.setPen(textInk(theme.plotAxisText));
        p.drawText(r, Qt::AlignCenter, emptyMessage());
    }
    p.restore();
}

void PlotFrame::paintEmphasis(QPainter &p) const
{
    if (!data.drawable)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.save();
    p.setClipRect(plotRect());
    drawCurves(p, strongCurves());
    p.restore();
    drawLegend(p);
    drawAfterLegend(p);
    p.restore();
}

void PlotFrame::drawCurves(QPainter &p, const QList<Curve> &curves) const
{
    const bool ownPens = std::all_of(curves.cbegin(), curves.cend(),
                                     [](const Curve &c) { return c.width > 0 && CurvePath::drawsStyle(c.style); });
    if (ownPens && rasterizes(p)) {
        drawCurvesOnPixels(p, curves);
        return;
    }
    drawCurveRun(p, curves, 0, curves.size());
}

void PlotFrame::curveLine(const Curve &c, QPolygonF &line) const
{
    const QRectF r = plotRect();
    const double xScale = r.width() / (curvePoints - 1);
    const double lowest = r.top() - maxOffPlot;
    const double highest = r.bottom() + maxOffPlot;
    line.clear();
    for (int i = 0; i < c.values.size() && i < curvePoints; ++i) {
        const double v = c.values[i];
        if (!std::isfinite(v))
            continue;
        const double y = c.axis == Axis::Primary ? valueToY(v) : secondaryToY(v);
        if (!(y >= lowest && y <= highest))
            continue;
        line.append(QPointF(r.left() + i * xScale, y));
    }
}

void PlotFrame::drawCurveRun(QPainter &p, const QList<Curve> &curves, qsizetype begin, qsizetype end) const
{
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    line.reserve(curvePoints);
    for (qsizetype k = begin; k < end; ++k) {
        const Curve &c = curves[k];
        curveLine(c, line);
        if (line.size() < 2)
            continue;
        p.setPen(QPen(c.color, c.width, c.style));
        p.drawPolyline(line);
    }
}

// The curves' own rasterizer draws onto the image's pixels, in the clip of the plot. Many
// curves are drawn in bands of columns on the pool, each band every curve in order: a pixel's
// coverage follows from its centre and the curve alone, so the picture is, pixel for pixel, the
// one drawn curve by curve, whatever the number of bands or threads.
void PlotFrame::drawCurvesOnPixels(QPainter &p, const QList<Curve> &curves) const
{
    QImage &image = *static_cast<QImage *>(p.device());
    const QTransform device = p.deviceTransform();
    QRectF shown = plotRect();
    if (p.hasClipping())
        shown &= p.clipBoundingRect();
    const QRect clip = device.mapRect(shown).toRect().intersected(image.rect());
    if (clip.isEmpty() || curves.isEmpty())
        return;

    const bool many = parallelCurves && curves.size() >= parallelCurvesFrom;
    // The paths of the last curves drawn on this thread lend their memory to the next ones.
    // (A thread-local is not captured: the pool's threads reach this thread's by reference.)
    thread_local std::vector<CurvePath> kept;
    std::vector<CurvePath> &paths = kept;
    // Those beyond what a much smaller plot needs are given back.
    if (paths.size() < size_t(curves.size()) || paths.size() > 2 * size_t(curves.size()) + 64)
        paths.resize(size_t(curves.size()));
    parallelFor(curves.size(), many ? 8 : curves.size(), [&](qsizetype k) {
        const Curve &c = curves[k];
        // One buffer per thread: the points are copied into the path.
        thread_local QPolygonF line;
        curveLine(c, line);
        for (QPointF &pt : line)
            pt = device.map(pt);
        paths[size_t(k)].assign(line.constData(), line.size(), c.width * device.m11(), c.color, c.style);
    });

    uchar *bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int bands = many ? std::clamp(clip.width() / bandColumns, 1, maxBands) : 1;
    parallelFor(bands, 1, [&](qsizetype k) {
        const int left = clip.left() + int(clip.width() * k / bands);
        const int right = clip.left() + int(clip.width() * (k + 1) / bands);
        const QRect band(left, clip.top(), right - left, clip.height());
        CurveRaster raster;
        for (qsizetype c = 0; c < curves.size(); ++c)
            raster.draw(bits, bytesPerLine, band, paths[size_t(c)]);
    });
}

PlotFrame::LegendPlacement PlotFrame::legendPlacement(const QRectF &r) const
{
    LegendPlacement out;
    const QList<LegendItem> &items = data.legend;
    const int mainHeight = 16;
    const int subHeight = 13;
    // The widest entry (in the emphasised model's bold) within 40 % of the plot's width.
    QFont font = plotFont(8);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const LegendItem &item : items)
        if (!item.subLine)
            widest = std::max(widest, metrics.horizontalAdvance(item.text));
    const int most = std::max(150, int(0.4 * r.width()) - 24 - 8);
    const int textWidth = std::clamp(int(std::ceil(widest)) + 2, 40, most);
    out.textWidth = textWidth;
    const int top = int(r.top()) + 8;
    const int bottom = std::min(int(r.bottom()) - 4, top + std::max(3 * mainHeight, int(0.6 * r.height())));

    // A model's line with the sub-lines after it; keepAllSubs false keeps only those of the
    // emphasised model.
    struct Block {
        QList<int> items;
        int height = 0;
        bool emphasised = false;
    };
    const auto blocksOf = [&](bool keepAllSubs) {
        QList<Block> blocks;
        for (int k = 0; k < items.size(); ++k) {
            if (!items[k].subLine) {
                blocks.append({{k}, mainHeight, isHighlighted(items[k].model)});
            } else if (!blocks.isEmpty() && (keepAllSubs || isHighlighted(items[k].model))) {
                blocks.last().items.append(k);
                blocks.last().height += subHeight;
            }
        }
        return blocks;
    };
    const auto heightOf = [](const QList<Block> &blocks) {
        int h = 0;
        for (const Block &b : blocks)
            h += b.height;
        return h;
    };
    QList<Block> blocks = blocksOf(true);
    if (top + heightOf(blocks) > bottom)
        blocks = blocksOf(false);

    // The models listed: all when they fit, else the emphasised one and the first that fit
    // above the "+ N more" line.
    QList<bool> listed(blocks.size(), true);
    if (top + heightOf(blocks) > bottom || blocks.size() > legendModels) {
        int room = bottom - top - mainHeight;
        int count = 0;
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            listed[b] = blocks[b].emphasised && blocks[b].height <= room;
            if (listed[b]) {
                room -= blocks[b].height;
                ++count;
            }
        }
        for (qsizetype b = 0; b < blocks.size(); ++b) {
            if (listed[b] || count >= legendModels || blocks[b].height > room)
                continue;
            listed[b] = true;
            room -= blocks[b].height;
            ++count;
        }
    }

    const int left = legendAtLeft() ? int(r.left()) + 8 : int(r.right()) - 6 - 24 - textWidth;
    int y = top;
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        if (!listed[b]) {
            ++out.more;
            continue;
        }
        for (int k : blocks[b].items) {
            out.lines.append({k, QPoint(left, y)});
            const int right = std::min(left + 24 + textWidth, int(r.right()) - 4);
            out.bounds |= QRect(left, y, right - left, items[k].subLine ? 12 : 14);
            y += items[k].subLine ? subHeight : mainHeight;
        }
    }
    if (out.more > 0) {
        out.moreAt = QPoint(left, y);
        out.bounds |= QRect(out.moreAt, QSize(std::min(24 + textWidth, int(r.right()) - 4 - left), 14));
    }
    return out;
}

CurveCover PlotFrame::curveCover() const
{
    const QRectF r = plotRect();
    CurveCover cover(r);
    QPolygonF line;
    for (const Curve &c : drawnCurves()) {
        curveLine(c, line);
        cover.addLine(line, c.width);
    }
    return cover;
}

void PlotFrame::drawLegend(QPainter &p) const
{
    const PlotColors theme = colors();
    const QRectF r = plotRect();
    const LegendPlacement placement = legendPlacement(r);
    const int w = placement.textWidth;
    // The plot's background behind the legend hides the curves there, so no curve runs through
    // its lines.
    if (!placement.bounds.isEmpty())
        p.fillRect(QRectF(placement.bounds).adjusted(-4, -3, 4, 3), theme.plotBg);
    for (const LegendSlot &slot : placement.lines) {
        const LegendItem &item = data.legend[slot.item];
        const int lx = slot.at.x();
        const int ly = slot.at.y();
        const bool h = isHighlighted(item.model);
        QColor c = modelPenColor(item.model);
        QFont font = drawingStyle.font;
        if (!item.subLine) {
            if (!h)
                c.setAlpha(strength(140));
            p.setPen(QPen(c, h ? 2.5 : 1.5));
            p.drawLine(QPointF(lx + 20, ly + 6), QPointF(lx, ly + 6));
            font.setPointSize(8);
            font.setBold(h);
            p.setFont(font);
            p.setPen(textInk(h || paper ? theme.plotText : theme.plotAxisText));
            // Kept inside the plot: elided at the text width or the plot's right edge.
            const int room = std::max(0, std::min(w, int(r.right()) - 4 - (lx + 24)));
            p.drawText(QRect(lx + 24, ly, room, 14), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(item.text, Qt::ElideRight, room));
        } else {
            c.setAlpha(h ? 160 : strength(90));
            p.setPen(QPen(c, h ? 1.6 : 1.1, item.style));
            p.drawLine(QPointF(lx + 24, ly + 5), QPointF(lx + 8, ly + 5));
            font.setPointSize(7);
            p.setFont(font);
            p.setPen(textInk(theme.plotAxisText));
            p.drawText(QRect(lx + 28, ly, 140, 12), Qt::AlignLeft | Qt::AlignVCenter, item.text);
        }
    }
    if (placement.more > 0) {
        QFont font = plotFont(8);
        font.setItalic(true);
        p.setFont(font);
        p.setPen(textInk(theme.plotAxisText));
        p.drawText(QRect(placement.moreAt.x() + 24, placement.moreAt.y(), w, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("+ %1 more").arg(placement.more));
    }
}

void PlotFrame::paintOverlay(QPainter &p)
{
    if (!data.drawable || hoverFreq <= 0)
        return;
    const QList<HoverEntry> &list = currentHoverEntries();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    drawHoverReadout(p, plotRect(), frequencyToX(hoverFreq), hoverFreq, list);
    p.restore();
}

void PlotFrame::paintDirect(QPainter &p)
{
    joinPreparation();
    ensureData();
    paintBase(p);
    paintEmphasis(p);
    paintOverlay(p);
}

void PlotFrame::paintEvent(QPaintEvent *)
{
    joinPreparation();
    QPainter p(this);
    ensureData();
    // The cached layer is a pixel copy: used only for raster targets without scaling, so printing
    // and scaled rendering draw everything directly at full quality.
    const QTransform &t = p.deviceTransform();
    const bool pixelCopy = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster &&
                           t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
                           t.dy() == std::round(t.dy());
    if (!pixelCopy) {
        paintDirect(p);
        return;
    }
    const qreal dpr = p.device()->devicePixelRatioF();
    renderLayers((QSizeF(size()) * dpr).toSize(), dpr, p.device()->logicalDpiX(), p.device()->logicalDpiY());
    p.drawImage(QPointF(0, 0), layer);
    paintOverlay(p);
}

void PlotFrame::renderLayers(const QSize &pixels, qreal dpr, int dpiX, int dpiY)
{
    if (curveImageDirty || curveImage.size() != pixels || curveImage.devicePixelRatio() != dpr ||
        curveImageDpi != dpiX) {
        curveImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        curveImage.setDevicePixelRatio(dpr);
        // Same logical DPI as the target, so fonts have the same pixel size in both paths.
        curveImage.setDotsPerMeterX(qRound(dpiX / 0.0254));
        curveImage.setDotsPerMeterY(qRound(dpiY / 0.0254));
        QPainter bp(&curveImage);
        paintBase(bp);
        bp.end();
        curveImageDirty = false;
        curveImageDpi = dpiX;
        layerDirty = true;
    }
    if (layerDirty) {
        layer = curveImage.copy();
        QPainter lp(&layer);
        paintEmphasis(lp);
        lp.end();
        layerDirty = false;
    }
}

void PlotFrame::mouseMoveEvent(QMouseEvent *event)
{
    joinPreparation();
    updateHoverFrequency(this, event, plotRect(), hoverFreq);
}

void PlotFrame::leaveEvent(QEvent *)
{
    joinPreparation();
    hoverFreq = -1;
    update();
}

void PlotFrame::resizeEvent(QResizeEvent *)
{
    // A paint finds the layers' size out of date itself: a hidden plot drawn ahead at the size
    // it shows at keeps its picture through the resize that comes with showing it.
    joinPreparation();
    entriesDirty = true;
    update();
    schedulePreparation();
}
