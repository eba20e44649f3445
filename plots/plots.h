#pragma once

#include "acoustics/boxmodel.h"
#include "core/numeric.h"
#include "plots/plotrules.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

class QMouseEvent;
class QPainter;
class QSemaphore;
class QTimer;

// One line of the hover read-out.
struct HoverEntry {
    QColor color;             // dot and swatch colour
    bool highlighted = false; // belongs to the emphasised model
    QString label;            // left part of the line
    double y = 0;             // pixel row of the curve at the hover frequency
    QString text;             // value text
};

// ---- Shared frame pieces -----------------------------------------------------------------

// Hover hit test over the plot rectangle: the frequency under the mouse (10^(1 + 2t), clamped to
// 10–1000 Hz) is stored and the widget repainted when it moved more than 0.05 Hz; outside the
// rectangle the hover ends (hoverFreq −1).
void updateHoverFrequency(QWidget *widget, QMouseEvent *event, const QRectF &rect, double &hoverFreq);
// Where the read-out box goes beside the cursor at x, within rect: right of the cursor, left of
// it near the right edge, never past either edge. Its texts are the frequency header and one
// line per entry, a long name elided so that every line shows whole; each entry's line has a
// swatch of its colour before it.
struct HoverReadoutLayout {
    QFont font, bold;
    QRectF box;
    QStringList texts;      // header first
    QList<QRectF> lines;    // one per text
    QList<QRectF> swatches; // one per entry
};
HoverReadoutLayout hoverReadoutLayout(const QRectF &rect, double x, double f, const QList<HoverEntry> &entries);
// The dashed cursor line at x, a dot on each curve inside the rectangle and the read-out box
// (hoverReadoutLayout): the model colours in the dots and swatches, the texts in the theme's
// inks.
void drawHoverReadout(QPainter &painter, const QRectF &rect, double x, double f, const QList<HoverEntry> &entries);

// Common frame of the five plots: log frequency axis 10 Hz–1000 Hz, linear Y axis, grid,
// labels, titles, curves, legend, empty state and the hover read-out. A plot computes its
// curves and Y range once per change (computePlot), from figures of each model that are
// computed only for the models whose values changed (computeModel). Two images are kept: the frame, grid and
// every curve in its plain pen, and over a copy of it the emphasised model's curves, legend and
// markers. A hover move paints the second, the cursor and the read-out only; emphasising
// another model redraws only the second.
class PlotFrame : public QWidget {
    Q_OBJECT
public:
    ~PlotFrame() override;

    void setModels(const QList<BoxModel> &models, int highlightIndex);
    QSize sizeHint() const override;

    // A plot that is not shown computes its curves and draws its picture on a thread of its
    // own a moment after its inputs last changed, so that it shows at once when its tab is
    // chosen; every change, paint or read of the plot waits for that drawing first. The
    // picture is the one a paint would draw. The drawing runs the plot's own hooks: whoever
    // turns it on calls finishPreparation() before the plot is destroyed.
    void setPreparesAhead(bool on);
    // Waits for a drawing ahead that is under way (or queued).
    void finishPreparation();

    // Drawn for paper: the paper colours whatever the screen's mode, and every model at full
    // strength (opaque), not faded beside an emphasised one.
    void setForPaper(bool paper);

    // The applied power and whether it is per driver: read by the plots that follow power
    // (plotRow(id).followsPower). A fixed Y range: taken by the plots with a range setting.
    void setPower(double watts);
    void setPowerPerDriver(bool perDriver);
    void setYRange(double min, double max);
    void clearYRange();

    // Curve sample frequencies: 501 points on the axis decades, f = 10^(1 + 2·i/500).
    static constexpr int curvePoints = 501;
    static double curveFrequency(int i);

protected:
    PlotFrame(double defaultPower, int minimumHeight, QWidget *parent);

    // power × max(1, numDrivers) when the power is per driver, otherwise power.
    double totalPower(const BoxModel &m) const;

    enum class Axis { Primary, Secondary };

    // One curve over the 501 curve points; NaN marks a point that is not drawn. It holds both
    // pens, so that emphasising another model changes no curve: every curve is drawn in its
    // plain pen, and the emphasised model's curves again in their strong pen over them.
    struct Curve {
        int model = -1;
        QVector<double> values;
        Axis axis = Axis::Primary;
        QColor color; // plain pen
        double width = 1.8;
        QColor strongColor; // pen of the emphasised model
        double strongWidth = 3.0;
        Qt::PenStyle style = Qt::SolidLine;
    };

    // One legend line: a model's entry, or a sub-line for one of its extra curves.
    struct LegendItem {
        int model = -1;
        QString text;
        bool subLine = false;
        Qt::PenStyle style = Qt::SolidLine; // sub-lines only
    };

    // Where the legend lines go: item index of data.legend and the line's top-left corner. The
    // legend is one column in a corner of the plot, its text as wide as its widest entry within
    // 40 % of the plot's width, and at most legendModels models and 60 % of the plot's height
    // tall, so that the curves stay in view however many models there are. A legend too tall
    // first drops the sub-lines of the models not emphasised, then lists the first models that
    // fit, the emphasised one always among them, and ends in "+ N more".
    struct LegendSlot {
        int item = -1;
        QPoint at;
    };
    struct LegendPlacement {
        QList<LegendSlot> lines;
        int more = 0;      // models not listed
        QPoint moreAt;     // top-left of the "+ N more" line
        QRect bounds;      // every line drawn, text included
        int textWidth = 0; // room of a model's text
    };
    static constexpr int legendModels = 10;

    // What a plot computes once per change.
    struct PlotData {
        bool drawable = false;
        YAxis axis;
        QList<double> yTicks;
        QStringList yLabels;
        YAxis secondary;           // current axis of the voltage plot
        QList<int> shown;          // models that are drawn, in list order
        QVector<double> reference; // per model: the level reference its curves were scaled to
        QList<Curve> curves;       // in drawing order
        QList<LegendItem> legend;
    };

    // What a plot works out of one model alone at the plot-wide inputs (power, per driver): its
    // curves' values before the axis cuts them and its extents over the range sweep. Kept while
    // the model's values and those inputs stay, so that a change of one model computes only it;
    // the range, the legend and the pens are then made from the kept figures.
    struct ModelFigures {
        bool shown = false;            // drawn: in data.shown
        QList<QVector<double>> values; // per curve, at the curve points; NaN: not drawn
        bool ranged = false;           // a finite level over the sweep (SPL)
        double low = HUGE_VAL;         // least and greatest value over the sweep that widen the range
        double high = -HUGE_VAL;
        double secondaryHigh = -HUGE_VAL; // greatest value over the sweep on the secondary axis
        double reference = 0;             // the level reference the curves were scaled to (SPL)
    };

    // Hooks of the plots. computeModel runs on pool threads, for the models whose figures are
    // not kept; computePlot then reads every model's figures (figuresOf).
    virtual ModelFigures computeModel(const BoxModel &m) const = 0;
    virtual void computePlot(PlotData &data) const = 0;
    virtual QString yTitle() const = 0;
    virtual QString emptyMessage() const = 0;
    virtual QList<HoverEntry> hoverEntries(double f) const = 0;
    virtual QRectF plotRect() const;
    // The legend stands in the plot's top left corner instead of its top right.
    virtual bool legendAtLeft() const;
    virtual double secondaryToY(double value) const;
    virtual void drawAfterLabels(QPainter &p) const;
    virtual void drawBeforeCurves(QPainter &p) const;
    virtual void drawAfterLegend(QPainter &p) const;
    virtual void drawSecondaryAxis(QPainter &p) const;

    // Helpers for the plots.
    static double sweepFrequency(int i, int count); // 10^(1 + 2·i/(count − 1))
    bool isHighlighted(int index) const;
    int highlighted() const; // valid position or −1
    QColor modelPenColor(int index) const;
    Curve mainCurve(int index) const; // pens of a model's main curve, no values yet
    // Every curve in its plain pen, then the emphasised model's curves in their strong pen.
    QList<Curve> drawnCurves() const;
    void appendModelCurves(PlotData &data, const QList<QList<Curve>> &perModel) const;
    // values with NaN where `keep` fails: the same (shared) vector when nothing is cut.
    template <class Keep>
    static QVector<double> keptValues(const QVector<double> &values, Keep keep)
    {
        const auto cut = [&keep](double v) { return !std::isnan(v) && !keep(v); };
        if (std::none_of(values.cbegin(), values.cend(), cut))
            return values;
        QVector<double> out = values;
        for (double &v : out) {
            if (cut(v))
                v = std::nan("");
        }
        return out;
    }
    double frequencyToX(double f) const;
    double valueToY(double value) const;
    // The colours of the screen's mode, or those for paper.
    PlotColors colors() const;
    // The application's font at a point size.
    QFont plotFont(int pointSize) const;
    // A text colour from c that reads on the plot's background (plotTextContrast).
    QColor textInk(const QColor &c) const;
    // A model-derived alpha: as given on screen, opaque on paper.
    int strength(int alpha) const;
    bool forPaper() const;
    LegendPlacement legendPlacement(const QRectF &r) const;
    // Where every drawn curve runs over the plot, in its pen's width.
    CurveCover curveCover() const;

    // Skeleton of the plots of one value per model at the model's total power (excursion,
    // port velocity).
    using ModelTest = bool (BoxModel::*)() const;
    using ModelValue = double (BoxModel::*)(double f, double watts) const;
    // A model's figures: shown when it passes `drawable`, its values at the curve points and
    // the largest finite one over 81 range frequencies.
    ModelFigures valueFigures(const BoxModel &m, ModelTest drawable, ModelValue value) const;
    // Marks the shown models; returns the largest of their values over the sweep, at least 1.
    double showValueModels(PlotData &data) const;
    // Grid and labels of data.axis: one decimal when the step is below 1, else whole numbers.
    static void setValueTicks(PlotData &data);
    // One main curve (NaN where `keep` fails) and one legend line per shown model.
    void appendValueCurves(PlotData &data, const std::function<bool(double)> &keep,
                           const std::function<QString(const BoxModel &)> &legendText) const;
    // One read-out line per shown model whose value at f is finite.
    QList<HoverEntry> valueHoverEntries(double f, ModelValue value,
                                        const std::function<QString(const BoxModel &, double)> &text) const;
    const PlotData &plotData() const;
    const ModelFigures &figuresOf(int index) const;
    bool hasFixedRange() const;

    // The size the picture is drawn at: the widget's, or the one a drawing ahead took.
    QSize canvasSize() const;

    // Full picture painted directly: the static layer, then cursor and read-out.
    void paintDirect(QPainter &p);
    double hoverFrequency() const;
    const QList<HoverEntry> &currentHoverEntries();
    const QImage &staticLayer() const;
    // The part of the static layer that does not depend on the emphasised model: frame, grid,
    // labels and every curve in its plain pen.
    const QImage &curveLayer() const;

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QList<BoxModel> models;
    // Many curves on a raster image are drawn in bands of columns on the pool; off, in one band
    // on the calling thread, for comparison.
    bool parallelCurves = true;
    int highlightIndex = -1;
    double power = 1.0;
    bool powerPerDriver = false;
    double hoverFreq = -1;
    std::optional<double> yMin;
    std::optional<double> yMax;

private:
    void invalidateData();
    void invalidateLayer();
    void ensureData();
    // The figures of every model: those of a model with the same values kept, the others computed.
    void updateFigures();
    QList<Curve> strongCurves() const;
    void paintBase(QPainter &p) const;
    void paintEmphasis(QPainter &p) const;
    void paintOverlay(QPainter &p);
    void drawCurves(QPainter &p, const QList<Curve> &curves) const;
    // The curve's points in the painter's coordinates: non-finite values and points far off the
    // plot left out.
    void curveLine(const Curve &c, QPolygonF &line) const;
    // As lines through the painter (a PDF, a scaled painter), or by the curves' own rasterizer.
    void drawCurveRun(QPainter &p, const QList<Curve> &curves, qsizetype begin, qsizetype end) const;
    void drawCurvesOnPixels(QPainter &p, const QList<Curve> &curves) const;
    void drawLegend(QPainter &p) const;
    // The frame with every plain curve, then over a copy of it the emphasis, at pixels × dpr
    // with the target's logical DPI; each only when out of date.
    void renderLayers(const QSize &pixels, qreal dpr, int dpiX, int dpiY);
    void schedulePreparation();
    void startPreparation();
    // Waits for the drawing ahead; when `drop`, one that a change makes useless is dropped
    // instead where it has not started, or stops at its next step.
    void joinPreparation(bool drop = false);

    // What a drawing reads of the theme and of the application, taken on the window's thread when
    // the plot is made, when the theme changes and when a drawing ahead is handed to its thread,
    // which reads only these.
    struct Style {
        PlotColors screen; // the colours and model palette of the screen's mode
        QFont font;        // the application's
    };
    void takeStyle();
    Style drawingStyle;

    bool preparesAhead = false;
    QTimer *preparationTimer = nullptr;
    qint64 preparationArmed = 0; // ms clock when the timer was last started
    struct Preparation;
    std::shared_ptr<Preparation> preparation; // the drawing ahead under way or queued
    QSize canvas;                             // while drawing ahead: its size

    PlotData data;
    QList<BoxModel> figuredModels; // the models the kept figures are of
    QList<ModelFigures> figures;   // per model of figuredModels
    bool paper = false;
    bool dataDirty = true;
    QImage curveImage;
    int curveImageDpi = 0;
    bool curveImageDirty = true;
    QImage layer;
    bool layerDirty = true;
    QList<HoverEntry> entries;
    double entriesFreq = -1;
    QSize entriesSize;
    bool entriesDirty = true;
};

// Sound pressure level of every model for the applied power, with cone and port curves,
// tuning, −3 dB, pipe-harmonic and reference markers of the emphasised model.
class ResponsePlot : public PlotFrame {
    Q_OBJECT
public:
    explicit ResponsePlot(QWidget *parent = nullptr);

protected:
    ModelFigures computeModel(const BoxModel &m) const override;
    void computePlot(PlotData &data) const override;
    QString yTitle() const override;
    QString emptyMessage() const override;
    QList<HoverEntry> hoverEntries(double f) const override;
    void drawAfterLegend(QPainter &p) const override;

    // The emphasised model's markers and level lines and where they and their labels go, clear
    // of the legend and the curves; texts measured for the device (null: the screen).
    struct Markers {
        struct Line {
            QPen pen;
            QColor textColor;
            QString text;
        };
        QList<Line> markers;
        QList<Line> levels;
        MarkerLayout layout;
    };
    Markers markerPlacement(const QPaintDevice *device) const;

private:
    struct ModelCurve;
    struct ModelCurves;
    double powerDb(const BoxModel &m) const;
    // The one description of what a model draws by its type: the curves the range, the
    // drawing, the legend, the read-out and the markers walk. A bandpass model's references
    // come from its sampled responses (computePlot; the read-out takes them from the data).
    ModelCurves modelCurves(const BoxModel &m) const;
};

// Group delay of every model in ms.
class GroupDelayPlot : public PlotFrame {
    Q_OBJECT
public:
    explicit GroupDelayPlot(QWidget *parent = nullptr);

protected:
    ModelFigures computeModel(const BoxModel &m) const override;
    void computePlot(PlotData &data) const override;
    QString yTitle() const override;
    QString emptyMessage() const override;
    QList<HoverEntry> hoverEntries(double f) const override;

private:
    bool hasDelay(const BoxModel &m) const;
    double delay(const BoxModel &m, double f) const; // NaN where undefined
};

// RMS voltage (left axis, solid) and current (right axis, dashed) demand of every model.
class VoltagePlot : public PlotFrame {
    Q_OBJECT
public:
    explicit VoltagePlot(QWidget *parent = nullptr);

protected:
    ModelFigures computeModel(const BoxModel &m) const override;
    void computePlot(PlotData &data) const override;
    QString yTitle() const override;
    QString emptyMessage() const override;
    QList<HoverEntry> hoverEntries(double f) const override;
    QRectF plotRect() const override;
    bool legendAtLeft() const override;
    double secondaryToY(double value) const override;
    void drawSecondaryAxis(QPainter &p) const override;

private:
    double drivePower(const BoxModel &m) const;
};

// Peak cone displacement of every model in mm, with each model's Xmax and Xlim lines.
class ExcursionPlot : public PlotFrame {
    Q_OBJECT
public:
    explicit ExcursionPlot(QWidget *parent = nullptr);

protected:
    ModelFigures computeModel(const BoxModel &m) const override;
    void computePlot(PlotData &data) const override;
    QString yTitle() const override;
    QString emptyMessage() const override;
    QList<HoverEntry> hoverEntries(double f) const override;
    void drawBeforeCurves(QPainter &p) const override;
};

// Peak air velocity in the main port of every vented model in m/s, with the 17 m/s limit.
class PortVelocityPlot : public PlotFrame {
    Q_OBJECT
public:
    explicit PortVelocityPlot(QWidget *parent = nullptr);

protected:
    ModelFigures computeModel(const BoxModel &m) const override;
    void computePlot(PlotData &data) const override;
    QString yTitle() const override;
    QString emptyMessage() const override;
    QList<HoverEntry> hoverEntries(double f) const override;
    void drawAfterLabels(QPainter &p) const override;
};
