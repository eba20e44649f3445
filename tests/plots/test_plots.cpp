// The five plot widgets: ranges, curves, legends, highlight, hover read-out, empty state,
// bad models, and the cached static layer against a full repaint.
//
// Expected numbers are worked by hand from the axis rules, and the circuit values were computed
// with a separate python script of the textbook circuits (vented: u = B / (R·Zm + B² + R·S²·(Zc ∥ Zp));
// sealed: the closed-form one-driver impedance), not with this code:
//   vented example (fs 30, Qms 4, Re 6, 50 g, BL 10, 330 cm², 60 L, fb 30, QL 7), spl 88 dB, 1 W:
//     levels over the 301-point sweep 51.21 … 90.03 dB → axis 45 … 95 dB
//     group delay maximum over 201 points 17.12 ms → axis 0 … 20 ms, step 4
//     at the amplifier's √(P·Re): peak excursion over 81 points 3.120 mm (at 10 Hz)
//     → axis 0 … 4 mm, step 0.8; peak port velocity at 100 W over 81 points 29.37 m/s
//     (at 21.1 Hz) → axis 0 … 35 m/s, step 7
//   sealed example (alpha 2, fc 30·√3): |Z(fc)| = 48.44 Ω, at 1 W V = 6.960 V, I = 0.1437 A
//   closed box fc 30 Hz, Qtc 1.5: delay maximum 16.40 ms near fc (3.54 ms at 0 Hz) → axis 0 … 20 ms
#include "contrast.h"
#include "core/parallel.h"
#include "plots/plotfixtures.h"
#include "plots/plots.h"
#include "speedofsoundguard.h"
#include "testsupport.h"
#include "theme/theme.h"

#include <QDir>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <type_traits>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Opens the protected state of a plot to the test.
template <class P>
class Probe : public P {
public:
    using P::currentHoverEntries;
    using P::curveLayer;
    using P::drawnCurves;
    using P::emptyMessage;
    using P::frequencyToX;
    using P::hoverFrequency;
    using P::legendPlacement;
    // The response plot's markers, texts measured for the screen.
    auto markerPlacement(std::nullptr_t) const { return P::markerPlacement(nullptr); }
    using P::paintDirect;
    using P::plotRect;
    using P::staticLayer;
    using P::valueToY;
    using P::yTitle;
    const auto &data()
    {
        this->currentHoverEntries();
        return this->plotData();
    }
    int paints = 0;
    mutable int computes = 0;
    // The names of the models whose figures were computed, in no set order (pool threads).
    QStringList takeComputedModels()
    {
        const QMutexLocker lock(&computedLock);
        QStringList out = computedModels;
        computedModels.clear();
        out.sort();
        return out;
    }
    void drawInParallel(bool on) { this->parallelCurves = on; }

protected:
    typename P::ModelFigures computeModel(const BoxModel &m) const override
    {
        {
            const QMutexLocker lock(&computedLock);
            computedModels.append(m.name);
        }
        return P::computeModel(m);
    }
    void computePlot(typename P::PlotData &d) const override
    {
        ++computes;
        P::computePlot(d);
    }

private:
    mutable QMutex computedLock;
    mutable QStringList computedModels;
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        P::paintEvent(e);
    }
};

BoxModel exampleDriver(int type)
{
    BoxModel m = plotDriver();
    m.name = QStringLiteral("type %1").arg(type);
    m.encType = type;
    m.volumeL = type == 1 ? 60 : 30;
    m.fb = 30;
    m.QL = 7;
    m.volumeFront_L = 20;
    m.fbFront = 60;
    m.color = QColor(QStringLiteral("#5EEAD4"));
    return m;
}

// A model with its results computed as the enclosure page does.
BoxModel computed(int type, const QString &name, const QColor &color)
{
    BoxModel m = computeModelResults(exampleDriver(type), 344);
    m.name = name;
    m.color = color;
    return m;
}

QList<BoxModel> fourKinds()
{
    return {computed(0, QStringLiteral("Sealed"), QColor(QStringLiteral("#F59E0B"))),
            computed(1, QStringLiteral("Vented"), QColor(QStringLiteral("#5EEAD4"))),
            computed(3, QStringLiteral("Bandpass 4"), QColor(QStringLiteral("#F472B6"))),
            computed(2, QStringLiteral("Baffle"), QColor(QStringLiteral("#A3E635"))),
            computed(4, QStringLiteral("Bandpass 6"), QColor(QStringLiteral("#7DD3FC")))};
}

void hover(QWidget *w, double x, double y)
{
    QMouseEvent ev(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

template <class P>
void hoverAt(Probe<P> &p, double f)
{
    hover(&p, p.frequencyToX(f), p.plotRect().center().y());
}

template <class D>
QStringList legendOf(const D &d)
{
    QStringList out;
    for (const auto &item : d.legend)
        out << item.text;
    return out;
}

template <class C>
QList<int> modelsOf(const C &curves)
{
    QList<int> out;
    for (const auto &c : curves)
        out << c.model;
    return out;
}

template <class D>
QList<int> curveModels(const D &d)
{
    return modelsOf(d.curves);
}

// A response plot that draws ahead, whose computation (or drawing) off the main thread waits,
// once started, for the test's word: a change of its inputs (or of the theme) can come while it
// runs.
class HeldPlot : public Probe<ResponsePlot> {
public:
    enum class Hold { Computing, Drawing };
    mutable QSemaphore started;
    mutable QSemaphore go;
    explicit HeldPlot(Hold at = Hold::Computing) : hold(at) { setPreparesAhead(true); }
    ~HeldPlot() override
    {
        go.release(100); // a test that stopped early leaves none held
        finishPreparation();
    }

protected:
    void computePlot(PlotData &d) const override
    {
        waitHere(Hold::Computing);
        Probe<ResponsePlot>::computePlot(d);
    }
    // After the frame, grid and labels, before the curves, the legend and the markers.
    void drawBeforeCurves(QPainter &p) const override
    {
        waitHere(Hold::Drawing);
        Probe<ResponsePlot>::drawBeforeCurves(p);
    }

private:
    void waitHere(Hold at) const
    {
        if (at == hold && QThread::currentThread() != QCoreApplication::instance()->thread()) {
            started.release();
            go.acquire();
        }
    }
    const Hold hold;
};

// The plot in both modes, into the folder ORVANE_GRAB_DIR names (when it does), to be looked at.
void grabBothModes(QWidget *plot, const QString &stem)
{
    if (!qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        return;
    const Theme::Mode was = Theme::instance()->mode();
    for (const Theme::Mode mode : {Theme::Dark, Theme::Light}) {
        Theme::instance()->setMode(mode);
        const QString name = QStringLiteral("%1-%2-%3.png")
                                 .arg(stem, QString::fromLatin1(QTest::currentDataTag()),
                                      mode == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .replace(QLatin1Char(' '), QLatin1Char('_'))
                                 .remove(QLatin1Char(','));
        plot->grab().save(QDir(qEnvironmentVariable("ORVANE_GRAB_DIR")).filePath(name));
    }
    Theme::instance()->setMode(was);
}

QImage renderCached(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    w->render(&img);
    return img;
}

template <class P>
QImage renderDirect(Probe<P> &p)
{
    QImage img(p.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter painter(&img);
    p.paintDirect(painter);
    return img;
}

} // namespace

class TestPlots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void responseRange_data();
    void responseRange();
    void responsePowerPerDriver();
    void responseBandpassWithoutPeakLevel();
    void responseSealedWithoutLevel();
    void responseLegendAndHover();
    void responseTextsRead_data();
    void responseTextsRead();
    void groupDelayRange_data();
    void groupDelayRange();
    void voltageReadout();
    void voltageSeparateChannels();
    void voltageRangeHoldsCurves_data();
    void voltageRangeHoldsCurves();
    void excursionRangeLegendAndLimits();
    void excursionLimitsOutOfScale_data();
    void excursionLimitsOutOfScale();
    void portVelocity();
    void portVelocitySharedByPorts();
    void everyFieldChangeRecomputes_data();
    void everyFieldChangeRecomputes();
    void highlight();
    void modelsShowThroughModePalette();
    void hoverEdgesAndThreshold();
    void readoutPlacementAndDots();
    void readoutReadsAndFits_data();
    void readoutReadsAndFits();
    void fixedRangeNotBelowMaximum();
    void emptyStates();
    void undrawableModelsNamed_data();
    void undrawableModelsNamed();
    void badModelsLeftOut_data();
    void badModelsLeftOut();
    void legendStaysInsidePlot_data();
    void legendStaysInsidePlot();
    void legendNamesWhole_data();
    void legendNamesWhole();
    void labelsKeepClear_data();
    void labelsKeepClear();
    void cachedLayerMatchesFullRepaint_data();
    void cachedLayerMatchesFullRepaint();
    void drawnAheadOffScreen_data();
    void drawnAheadOffScreen();
    void changeDoesNotWaitOnQueuedDrawings();
    void drawnAheadThroughThemeSwitch_data();
    void drawnAheadThroughThemeSwitch();
    void manyCurvesAtOnceMatchOneByOne_data();
    void manyCurvesAtOnceMatchOneByOne();
    void oneModelChangedComputesOnlyIt_data();
    void oneModelChangedComputesOnlyIt();

private:
    // Each test starts at the default speed of sound and hands back the speed it found.
    std::unique_ptr<SpeedOfSoundGuard> air;
};

void TestPlots::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestPlots::init()
{
    Theme::instance()->setMode(Theme::Dark);
    air = std::make_unique<SpeedOfSoundGuard>(defaultSpeedOfSound);
}

void TestPlots::cleanup()
{
    air.reset();
}

void TestPlots::responseRange_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");

    BoxModel vented = exampleDriver(1);
    vented.spl = 88;
    QTest::newRow("vented example") << vented << 45.0 << 95.0;

    // 10 Hz: x = 0.1925, 10·log10(x⁴/d) = −28.64 dB → 59.36; no peak for Qtc < 0.707 → 88
    BoxModel sealed = exampleDriver(0);
    sealed.fc = 51.96;
    sealed.qtc = 0.693;
    sealed.spl = 88;
    QTest::newRow("sealed fc 51.96 Qtc 0.693") << sealed << 55.0 << 95.0;
}

void TestPlots::responseRange()
{
    QFETCH(BoxModel, model);
    QFETCH(double, min);
    QFETCH(double, max);
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    plot.setModels({model}, -1);
    const auto &d = plot.data();
    QVERIFY(d.drawable);
    QCOMPARE(d.axis.min, min);
    QCOMPARE(d.axis.max, max);
    QCOMPARE(d.yTicks.first(), min);
    QCOMPARE(d.yTicks.last(), max);
    QCOMPARE(d.yLabels.first(), QString::number(min));
    // The main curve ends at the reference level at 1000 Hz.
    QCOMPARE_REL(d.curves.first().values.last(), 88.0, model.isVented() ? 1e-12 : 1e-3);
}

void TestPlots::responsePowerPerDriver()
{
    BoxModel m = computed(1, QStringLiteral("Two"), Qt::red);
    m.numDrivers = 2;
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    plot.setModels({m}, -1);
    const QVector<double> oneWatt = plot.data().curves.first().values;
    plot.setPower(2);
    plot.setPowerPerDriver(true);
    const auto &d = plot.data();
    // 2 W per driver × 2 drivers = 4 W: +10·log10 4 = 6.0206 dB on every point
    for (int i = 0; i < PlotFrame::curvePoints; i += 50)
        QCOMPARE_REL(d.curves.first().values[i] - oneWatt[i], 6.020599913279624, 1e-9);
    QCOMPARE(plot.yTitle(), QStringLiteral("SPL  (dB, 2 W/driver / 1 m)"));
    plot.setPowerPerDriver(false);
    QCOMPARE(plot.yTitle(), QStringLiteral("SPL  (dB, 2 W / 1 m)"));
}

void TestPlots::responseBandpassWithoutPeakLevel()
{
    BoxModel bp = computed(3, QStringLiteral("BP"), Qt::green);
    bp.bpPeak = 0;
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    plot.setPower(10);
    plot.setModels({bp}, -1);
    const auto &d = plot.data();
    QVERIFY(d.drawable);
    QVERIFY(d.legend.isEmpty());
    const QVector<double> &v = d.curves.first().values;
    QCOMPARE_REL(*std::max_element(v.cbegin(), v.cend()), 110.0, 1e-12); // 100 dB + 10 dB for 10 W
}

void TestPlots::responseSealedWithoutLevel()
{
    BoxModel quiet = computed(0, QStringLiteral("No level"), Qt::blue);
    quiet.spl = 0;
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    plot.setModels({quiet}, -1);
    QVERIFY(!plot.data().drawable);
    QCOMPARE(plot.data().axis.min, 65.0);

    BoxModel loud = computed(1, QStringLiteral("Vented"), Qt::red);
    plot.setModels({quiet, loud}, -1);
    const auto &d = plot.data();
    QVERIFY(d.drawable);
    QCOMPARE(legendOf(d), (QStringList{QStringLiteral("No level"), QStringLiteral("Vented"), QStringLiteral("Cone"),
                                       QStringLiteral("Port")}));
    QVERIFY(curveModels(d).contains(0));
    QVERIFY(d.axis.min > 40); // the 0 dB curve does not stretch the range
}

void TestPlots::responseLegendAndHover()
{
    const QList<BoxModel> models = fourKinds();
    Probe<ResponsePlot> plot;
    plot.resize(1000, 600);
    plot.setModels(models, -1);
    const auto &d = plot.data();
    QCOMPARE(legendOf(d), (QStringList{QStringLiteral("Sealed"), QStringLiteral("Vented"), QStringLiteral("Cone"),
                                       QStringLiteral("Port"), QStringLiteral("Bandpass 4"), QStringLiteral("Baffle"),
                                       QStringLiteral("Bandpass 6")}));
    // Vented: main, cone, port; 6th-order bandpass: main, front port, rear port.
    QCOMPARE(curveModels(d), (QList<int>{0, 1, 1, 1, 2, 3, 4, 4, 4}));

    hoverAt(plot, 1000);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QStringList labels;
    for (const HoverEntry &e : entries)
        labels << e.label;
    QCOMPARE(labels, (QStringList{QStringLiteral("Sealed"), QStringLiteral("Vented (total)"), QStringLiteral("  cone"),
                                  QStringLiteral("  port"), QStringLiteral("Bandpass 4"), QStringLiteral("Baffle"),
                                  QStringLiteral("Bandpass 6")}));
    // At 1000 Hz the vented total is its reference level spl.
    QCOMPARE(entries[1].text, QStringLiteral("%1 dB").arg(models[1].spl, 0, 'f', 1));
    QCOMPARE_REL(entries[1].y, plot.valueToY(models[1].spl), 1e-9);
    QCOMPARE(entries[2].color.alpha(), 120);
    QVERIFY(!entries[2].highlighted);
}

void TestPlots::responseTextsRead_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("mode");
    QTest::newRow("dark") << int(Theme::Dark) << int(Theme::Dark);
    QTest::newRow("light") << int(Theme::Light) << int(Theme::Light);
    QTest::newRow("dark, then light") << int(Theme::Dark) << int(Theme::Light);
    QTest::newRow("light, then dark") << int(Theme::Light) << int(Theme::Dark);
}

// The texts of the emphasised model (its marker labels, the level labels and the sub-legend)
// are painted in opaque inks at 4.5 : 1 against the plot, also for a model coloured in the
// other mode's palette and after a switch of mode while the plot is shown.
void TestPlots::responseTextsRead()
{
    QFETCH(int, startMode);
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(startMode));
    QList<BoxModel> models{computed(1, QStringLiteral("Vented"), QColor(QStringLiteral("#F59E0B"))),
                           computed(0, QStringLiteral("Sealed"), QColor(QStringLiteral("#BE185D")))};
    Probe<ResponsePlot> plot;
    plot.resize(1000, 600);
    plot.setModels(models, 0);
    renderCached(&plot);
    Theme::instance()->setMode(Theme::Mode(mode));
    const QImage img = renderCached(&plot);
    const QColor background = Theme::instance()->plotBg();
    const auto painted = [&img](const QColor &ink) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).rgb() == ink.rgb())
                    return true;
        return false;
    };
    // The model shows in its mode's palette entry, the dark amber as the light one in light mode.
    const QColor shown = shownModelColor(models.at(0).color, 0, Theme::instance()->plotPalette(), background);
    QCOMPARE(shown.name(), mode == Theme::Dark ? QStringLiteral("#f59e0b") : QStringLiteral("#b45309"));
    const QColor marker = inkWithContrast(shown, background, plotTextContrast);
    const QColor sub = inkWithContrast(Theme::instance()->plotAxisText(), background, plotTextContrast);
    const QColor ref = sub;
    Theme::instance()->setMode(Theme::Dark);
    for (const QColor &ink : {marker, sub, ref}) {
        QVERIFY2(contrastRatio(ink, background) >= 4.5, qPrintable(ink.name()));
        QVERIFY2(painted(ink), qPrintable(ink.name()));
    }
    // The palette entry reads as it is, in either mode.
    QCOMPARE(marker, shown);
}

void TestPlots::groupDelayRange_data()
{
    QTest::addColumn<BoxModel>("model");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("curveMax"); // independent maximum of the delay

    QTest::newRow("vented example") << exampleDriver(1) << 20.0 << 4.0 << 17.12;
    BoxModel butterworth = exampleDriver(0);
    butterworth.fc = 50;
    butterworth.qtc = 0.707;
    QTest::newRow("closed box Qtc 0.707") << butterworth << 12.0 << 3.0 << 5.434;
    // The delay peaks near fc at 16.40 ms, far above its 0 Hz value of 3.54 ms.
    BoxModel peaky = exampleDriver(0);
    peaky.fc = 30;
    peaky.qtc = 1.5;
    QTest::newRow("closed box Qtc 1.5") << peaky << 20.0 << 4.0 << 16.40;
}

void TestPlots::groupDelayRange()
{
    QFETCH(BoxModel, model);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(double, curveMax);
    Probe<GroupDelayPlot> plot;
    plot.resize(800, 500);
    plot.setModels({model}, 0);
    const auto &d = plot.data();
    QCOMPARE_REL(d.axis.max, max, 1e-12);
    QCOMPARE_REL(d.axis.step, step, 1e-12);
    const QVector<double> &v = d.curves.first().values;
    const double drawnMax = *std::max_element(v.cbegin(), v.cend());
    QCOMPARE_REL(drawnMax, curveMax, 2e-3);
    QVERIFY(drawnMax <= d.axis.max);
    QCOMPARE(std::count_if(v.cbegin(), v.cend(), [](double x) { return std::isnan(x); }), 0);

    plot.setYRange(0, 4);
    QCOMPARE(plot.data().yLabels, (QStringList{"0.0", "0.8", "1.6", "2.4", "3.2", "4.0"}));
    plot.setYRange(5, 25);
    QCOMPARE(plot.data().yLabels, (QStringList{"5", "9", "13", "17", "21", "25"}));
}

void TestPlots::voltageReadout()
{
    BoxModel sealed = exampleDriver(0);
    sealed.alpha = 2;
    sealed.fc = 30 * std::sqrt(3.0);
    sealed.qtc = 0.5;
    Probe<VoltagePlot> plot;
    plot.resize(900, 500);
    plot.setModels({sealed}, -1);
    const auto &d = plot.data();
    QCOMPARE(d.axis.max, 10.0);
    QCOMPARE(d.secondary.max, 0.75);
    QCOMPARE(plot.plotRect(), QRectF(58, 16, 900 - 112, 500 - 58));
    hoverAt(plot, sealed.fc);
    QCOMPARE_REL(plot.hoverFrequency(), sealed.fc, 1e-9);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].text, QStringLiteral("6.96 V  |  0.14 A  |  48 \u03A9"));
    QCOMPARE_REL(entries[0].y, plot.valueToY(6.95998), 1e-4);

    plot.setYRange(10, 40);
    QCOMPARE(plot.data().yLabels, (QStringList{"10", "16", "22", "28", "34", "40"}));
    QCOMPARE(plot.data().secondary.max, 0.75);
}

void TestPlots::voltageSeparateChannels()
{
    BoxModel m = computed(1, QStringLiteral("Pair"), Qt::red);
    m.numDrivers = 2;
    m.wiringMode = 2;
    m.volumeL *= 2;
    Probe<VoltagePlot> plot;
    plot.resize(900, 500);
    plot.setPower(1);
    plot.setPowerPerDriver(true); // 2 W in total, 1 W per channel
    plot.setModels({m}, -1);
    hoverAt(plot, 100);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QCOMPARE(entries.size(), 1);
    const QStringList parts = entries[0].text.split(QStringLiteral("  |  "));
    const double v = parts[0].chopped(2).toDouble();
    const double z = m.impedance(plot.hoverFrequency());
    QCOMPARE_REL(v, std::sqrt(1.0 * z), 0.002); // the read-out is rounded to 2 decimals
}

void TestPlots::voltageRangeHoldsCurves_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("qms");
    QTest::addColumn<double>("watts");
    // Four drivers in series: four times the impedance, so twice the voltage at a power; a high
    // Qms makes the impedance peak narrower than the range sweep's steps of 8 %.
    QTest::newRow("sealed, Qms 4, 1 W") << 0 << 4.0 << 1.0;
    QTest::newRow("sealed, Qms 20, 300 W") << 0 << 20.0 << 300.0;
    QTest::newRow("vented, Qms 20, 300 W") << 1 << 20.0 << 300.0;
    QTest::newRow("vented, Qms 60, 1000 W") << 1 << 60.0 << 1000.0;
}

// The voltage axis holds every drawn point of every curve, and its labels stay few and apart
// whatever the range.
void TestPlots::voltageRangeHoldsCurves()
{
    QFETCH(int, type);
    QFETCH(double, qms);
    QFETCH(double, watts);
    BoxModel m = exampleDriver(type);
    m.Qms = qms;
    m.Qts = qms * m.Qes / (qms + m.Qes);
    m.numDrivers = 4;
    m.wiringMode = 0;
    m.volumeL *= 4;
    m = computeModelResults(m, 344);
    Probe<VoltagePlot> plot;
    plot.resize(1280, 420);
    plot.setPower(watts);
    plot.setModels({m}, 0);
    const auto &d = plot.data();
    double highest = 0;
    for (const auto &c : d.curves) {
        if (c.axis != decltype(c.axis)(0))
            continue;
        for (double v : c.values)
            if (std::isfinite(v))
                highest = std::max(highest, v);
    }
    // The drawn peak, worked out from the model's own impedance at the curve points.
    double peak = 0;
    for (int i = 0; i < PlotFrame::curvePoints; ++i)
        peak = std::max(peak, std::sqrt(watts * m.impedance(PlotFrame::curveFrequency(i))));
    QCOMPARE_REL(highest, peak, 1e-12);
    QVERIFY2(highest <= d.axis.max, qPrintable(QStringLiteral("%1 > %2").arg(highest).arg(d.axis.max)));
    QVERIFY(d.yTicks.size() >= 4 && d.yTicks.size() <= 11);
    // 16 px label boxes apart from each other.
    QVERIFY(plot.valueToY(d.yTicks.at(0)) - plot.valueToY(d.yTicks.at(1)) >= 20);
    grabBothModes(&plot, QStringLiteral("voltage"));
}

void TestPlots::excursionRangeLegendAndLimits()
{
    Probe<ExcursionPlot> plot;
    plot.resize(900, 500);

    // Small excursions, no limits: 0 … 2 mm in 0.4 mm steps.
    BoxModel quiet = computed(0, QStringLiteral("Quiet"), Qt::red);
    plot.setPower(0.01);
    plot.setModels({quiet}, -1);
    QCOMPARE(plot.data().axis.max, 2.0);
    QCOMPARE(plot.data().yLabels, (QStringList{"0.0", "0.4", "0.8", "1.2", "1.6", "2.0"}));

    quiet.xmax_mm = 5;
    plot.setModels({quiet}, -1);
    QCOMPARE(plot.data().axis.max, 6.0);
    QCOMPARE(plot.data().axis.step, 2.0);
    QCOMPARE(legendOf(plot.data()), QStringList{QStringLiteral("Quiet  [Xmax 5.0 mm]")});

    quiet.xlim_mm = 9.25;
    plot.setModels({quiet}, -1);
    QCOMPARE(legendOf(plot.data()), QStringList{QStringLiteral("Quiet  [Xmax 5.0 / Xlim 9.3 mm]")});
    QCOMPARE(plot.data().axis.max, 12.0); // ceil(1.15·9.25) = 11, step(2.2) = 3, 12

    // Vented example at 1 W: peak 3.120 mm in the sweep.
    plot.setPower(1);
    BoxModel vented = exampleDriver(1);
    vented.name = QStringLiteral("V");
    plot.setModels({vented}, -1);
    QCOMPARE(plot.data().axis.max, 4.0);
    QCOMPARE_REL(plot.data().axis.step, 0.8, 1e-12);

    // Read-out percentages: find where the displacement is known and hover there.
    vented.xmax_mm = 2 * vented.coneExcursion(100, 1);
    vented.xlim_mm = 4 * vented.coneExcursion(100, 1);
    plot.setModels({vented}, -1);
    hoverAt(plot, 100);
    const double x = vented.coneExcursion(plot.hoverFrequency(), 1);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].text, QStringLiteral("%1 mm  (50% Xmax)  (25% Xlim)").arg(x, 0, 'f', 2));

    // A fixed range starts its grid at its minimum.
    plot.setYRange(2, 10);
    QCOMPARE(plot.data().yTicks, (QList<double>{2, 4, 6, 8, 10}));
}

void TestPlots::excursionLimitsOutOfScale_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("axisMax");
    QTest::addColumn<QString>("legend");
    // A limit beyond a metre (DBL_MAX, a stray value) does not stretch the range, and its legend
    // gives it in three significant digits (DBL_MAX = 1.797…e308); a limit that is not finite or
    // not above 0 draws nothing and leaves the 0 … 4 mm range.
    QTest::newRow("DBL_MAX") << DBL_MAX << 4.0 << "type 1  [Xmax 1.8e+308 / Xlim 1.8e+308 mm]";
    QTest::newRow("12345.6 mm") << 12345.6 << 4.0 << "type 1  [Xmax 1.23e+04 / Xlim 1.23e+04 mm]";
    // 1000 mm still counts: ceil(1.15 · 1000) = 1150, step(230) = 300, 1200.
    QTest::newRow("1000 mm") << 1000.0 << 1200.0 << "type 1  [Xmax 1000.0 / Xlim 1000.0 mm]";
    QTest::newRow("infinite") << infinity << 4.0 << "type 1";
    QTest::newRow("NaN") << notANumber << 4.0 << "type 1";
    QTest::newRow("-DBL_MAX") << -DBL_MAX << 4.0 << "type 1";
}

void TestPlots::excursionLimitsOutOfScale()
{
    QFETCH(double, limit);
    QFETCH(double, axisMax);
    QFETCH(QString, legend);
    Probe<ExcursionPlot> plot;
    plot.resize(700, 400);
    BoxModel vented = exampleDriver(1);
    vented.xmax_mm = limit;
    vented.xlim_mm = limit;
    plot.setModels({vented}, 0);
    const auto &d = plot.data();
    QCOMPARE_REL(d.axis.max, axisMax, 1e-12);
    QVERIFY(!d.yTicks.isEmpty());
    QCOMPARE(legendOf(d), QStringList{legend});
    for (const QString &label : d.yLabels)
        QVERIFY2(label.size() <= 5, qPrintable(label));
    // Every point of the curve fits the axis and maps to a finite pixel row.
    QCOMPARE(d.curves.size(), 1);
    for (double v : d.curves[0].values) {
        QVERIFY(std::isfinite(v));
        QVERIFY(std::isfinite(plot.valueToY(v)));
    }
    hoverAt(plot, 40);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QCOMPARE(entries.size(), 1);
    QVERIFY(std::isfinite(entries[0].y));
    QCOMPARE(renderCached(&plot), renderDirect(plot));
}

void TestPlots::portVelocity()
{
    Probe<PortVelocityPlot> plot;
    plot.resize(900, 500);
    BoxModel vented = exampleDriver(1);
    plot.setModels({vented}, -1); // 100 W by default
    QCOMPARE(plot.data().axis.max, 35.0);
    QCOMPARE(plot.data().axis.step, 7.0);

    plot.setPower(0.01);
    QCOMPARE_REL(plot.data().axis.max, 1.2, 1e-12);
    QCOMPARE_REL(plot.data().axis.step, 0.3, 1e-12);

    // Sealed and bandpass models have no port velocity.
    plot.setModels({computed(0, QStringLiteral("S"), Qt::red), computed(3, QStringLiteral("B"), Qt::red)}, -1);
    QVERIFY(!plot.data().drawable);
}

// The peak velocity of the vented example at 100 W is 29.37 m/s through one port (the script
// of the header, on 81 points; the plot's finer sweep finds a peak within 0.2 % of it). Two
// ports carry the same volume velocity, each half of it: the peak halves.
void TestPlots::portVelocitySharedByPorts()
{
    Probe<PortVelocityPlot> plot;
    plot.resize(900, 500);
    BoxModel vented = exampleDriver(1);
    const auto peak = [&plot] {
        const auto &curves = plot.data().curves;
        return curves.isEmpty() ? 0.0 : *std::max_element(curves[0].values.cbegin(), curves[0].values.cend());
    };
    plot.setModels({vented}, -1);
    const double onePort = peak();
    QCOMPARE_REL(onePort, 29.37, 2e-3);
    vented.mainPort.count = 2;
    plot.setModels({vented}, -1);
    QCOMPARE_REL(peak(), onePort / 2, 1e-12);
}

// A model that differs in any one field of its field list is drawn again.
void TestPlots::everyFieldChangeRecomputes_data()
{
    QTest::addColumn<int>("field");
    for (int i = 0; i < int(boxModelFieldCount); ++i)
        QTest::newRow(boxModelFields[i].name) << i;
}

void TestPlots::everyFieldChangeRecomputes()
{
    QFETCH(int, field);
    const BoxModelField &f = boxModelFields[field];
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    const BoxModel before = computed(1, QStringLiteral("V"), QColor(QStringLiteral("#5EEAD4")));
    plot.setModels({before}, -1);
    plot.data();
    QCOMPARE(plot.computes, 1);
    plot.setModels({before}, -1);
    plot.data();
    QCOMPARE(plot.computes, 1);

    BoxModel after = before;
    if (f.text)
        f.text.of(after) += QStringLiteral("x");
    else if (f.flag)
        f.flag.of(after) = !f.flag.of(after);
    else if (f.integer)
        f.integer.of(after) += 1;
    else if (f.number)
        f.number.of(after) += 1;
    else
        f.colour.of(after) = f.colour.of(after).darker();
    QVERIFY(!sameField(f, before, after));
    plot.setModels({after}, -1);
    plot.data();
    QCOMPARE(plot.computes, 2);
}

void TestPlots::highlight()
{
    const QList<BoxModel> models = fourKinds();
    Probe<GroupDelayPlot> plot;
    plot.resize(800, 500);
    plot.setModels(models, 1);
    plot.data();
    const auto drawn = plot.drawnCurves();
    // Every model in its plain pen, the emphasised one again over them all.
    QCOMPARE(modelsOf(drawn), (QList<int>{0, 1, 2, 3, 4, 1}));
    QCOMPARE(drawn.last().width, 3.0);
    QCOMPARE(drawn.last().color.alpha(), 255);
    QCOMPARE(drawn.first().width, 1.8);
    QCOMPARE(drawn.first().color.alpha(), 100);
    QCOMPARE(drawn[1].width, 1.8);
    QCOMPARE(drawn[1].color.alpha(), 100);

    for (int none : {-1, 5, 99}) {
        plot.setModels(models, none);
        plot.data();
        QCOMPARE(modelsOf(plot.drawnCurves()), (QList<int>{0, 1, 2, 3, 4}));
        for (const auto &c : plot.drawnCurves())
            QCOMPARE(c.width, 1.8);
    }

    // The response plot's emphasised extra curves.
    Probe<ResponsePlot> response;
    response.resize(800, 500);
    response.setModels(models, 1);
    response.data();
    const auto r = response.drawnCurves();
    QCOMPARE(r.last().model, 1);
    QCOMPARE(r.last().style, Qt::DotLine); // port
    QCOMPARE(r.last().color.alpha(), 160);
    QCOMPARE(r.last().width, 1.8);
}

// Models made in dark mode, shown after a live switch to light mode: each curve, legend swatch
// and read-out dot takes the light palette's entry at the model's position and reads as well as
// that palette does; the models' stored colours stay, and the way back restores the pastels.
void TestPlots::modelsShowThroughModePalette()
{
    const QStringList dark{"#F59E0B", "#5EEAD4", "#F472B6", "#A3E635"};
    const QStringList light{"#B45309", "#0F766E", "#BE185D", "#4D7C0F"};
    QList<BoxModel> models;
    for (int i = 0; i < dark.size(); ++i)
        models.append(computed(i == 2 ? 0 : 1, QStringLiteral("M%1").arg(i), QColor(dark.at(i))));
    Probe<ResponsePlot> plot;
    plot.resize(900, 500);
    plot.setModels(models, 1);
    renderCached(&plot);
    const auto check = [&](const QStringList &expected) {
        const auto &d = plot.data();
        const QColor background = Theme::instance()->plotBg();
        // Least palette contrast, by the sRGB formula: light 4.91 (#4D7C0F on #FFFDF6).
        for (const auto &c : d.curves) {
            const QColor entry(expected.at(c.model));
            QCOMPARE(c.strongColor.rgb(), entry.rgb());
            QCOMPARE(c.color.rgb(), entry.rgb());
            QVERIFY(contrastRatio(c.strongColor, background) >= 4.9);
        }
        hoverAt(plot, 100);
        for (const HoverEntry &e : plot.currentHoverEntries())
            QVERIFY2(expected.contains(QColor(e.color.rgb()).name(QColor::HexRgb).toUpper()), qPrintable(e.label));
    };
    Theme::instance()->setMode(Theme::Light);
    check(light);
    // The picture follows too: the emphasised model's curve is painted in the light teal.
    const QImage img = renderCached(&plot);
    bool teal = false;
    for (int y = 0; y < img.height() && !teal; ++y)
        for (int x = 0; x < img.width() && !teal; ++x)
            teal = img.pixelColor(x, y).rgb() == QColor("#0F766E").rgb();
    QVERIFY(teal);
    Theme::instance()->setMode(Theme::Dark);
    check(dark);
}

void TestPlots::hoverEdgesAndThreshold()
{
    Probe<ResponsePlot> plot;
    plot.resize(800, 500);
    plot.setModels(fourKinds(), -1);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QRectF r = plot.plotRect();

    hover(&plot, r.right(), r.center().y());
    QCOMPARE_REL(plot.hoverFrequency(), 1000.0, 1e-6);
    QCOMPARE(hoverHeader(plot.hoverFrequency()), QStringLiteral("f = 1.00 kHz"));
    hover(&plot, r.left(), r.center().y());
    QCOMPARE(plot.hoverFrequency(), 10.0);
    QCOMPARE(hoverHeader(plot.hoverFrequency()), QStringLiteral("f = 10.0 Hz"));

    hoverAt(plot, 100);
    QCoreApplication::processEvents();
    const int before = plot.paints;
    const double f = plot.hoverFrequency();
    // 100 Hz moves by 0.0023 Hz per 0.01 pixel here: within 0.05 Hz nothing changes.
    hover(&plot, plot.frequencyToX(100) + 0.01, r.center().y());
    QCoreApplication::processEvents();
    QCOMPARE(plot.hoverFrequency(), f);
    QCOMPARE(plot.paints, before);

    hover(&plot, plot.frequencyToX(120), r.center().y());
    QCoreApplication::processEvents();
    QVERIFY(plot.paints > before);

    // Outside the rectangle, then leaving the widget, end the hover.
    hover(&plot, r.left() - 5, r.center().y());
    QCOMPARE(plot.hoverFrequency(), -1.0);
    hoverAt(plot, 100);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&plot, &leave);
    QCOMPARE(plot.hoverFrequency(), -1.0);
    QVERIFY(plot.currentHoverEntries().isEmpty());
}

void TestPlots::readoutPlacementAndDots()
{
    Probe<ResponsePlot> plot;
    plot.resize(900, 500);
    const BoxModel vented = computed(1, QStringLiteral("Vented"), QColor(QStringLiteral("#5EEAD4")));
    plot.setModels({vented}, -1);
    const QRectF r = plot.plotRect();
    const QRgb accent = Theme::instance()->accent().rgb();
    const int row = int(r.top()) + 8 + 5; // inside the read-out box, on its accent bar
    auto barColumns = [&](const QImage &img) {
        QList<int> xs;
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, row) == accent)
                xs << x;
        return xs;
    };

    hoverAt(plot, 20);
    double x = plot.frequencyToX(plot.hoverFrequency());
    QList<int> bar = barColumns(renderCached(&plot));
    QVERIFY(!bar.isEmpty());
    QVERIFY(bar.first() > x); // right of the cursor

    hoverAt(plot, 900);
    x = plot.frequencyToX(plot.hoverFrequency());
    bar = barColumns(renderCached(&plot));
    QVERIFY(!bar.isEmpty());
    QVERIFY(bar.last() < x); // near the right edge the box moves to the left of the cursor

    // A fixed range just above the port level: the port line stays in the box without a dot.
    hoverAt(plot, 150);
    const QList<HoverEntry> all = plot.currentHoverEntries();
    QCOMPARE(all.size(), 3);
    const double portLevel = all[2].text.chopped(3).toDouble();
    plot.setYRange(portLevel + 1, portLevel + 41);
    hoverAt(plot, 150);
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QCOMPARE(entries.size(), 3);
    QVERIFY(entries[2].y > r.bottom() && entries[2].y < r.bottom() + 20);
    x = plot.frequencyToX(plot.hoverFrequency());
    auto dotPixelChanged = [&](double y) {
        const QRgb with = renderCached(&plot).pixel(int(x + 2.5), int(y)); // beside the cursor line, inside a dot
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&plot, &leave);
        const QRgb without = renderCached(&plot).pixel(int(x + 2.5), int(y));
        hoverAt(plot, 150);
        return with != without;
    };
    QVERIFY(!dotPixelChanged(entries[2].y));
    plot.clearYRange();
    const double y = plot.currentHoverEntries()[2].y;
    QVERIFY(y > r.top() && y < r.bottom());
    QVERIFY(dotPixelChanged(y)); // in range the dot is drawn
}

void TestPlots::readoutReadsAndFits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("frequency");
    const QString longName =
        QStringLiteral("Acme Acoustic Laboratories International Bulk 001 vented study ").repeated(2);
    for (const int mode : {int(Theme::Dark), int(Theme::Light)}) {
        const QString m = mode == Theme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        QTest::newRow(qPrintable(m + QStringLiteral(", short name, left"))) << mode << QStringLiteral("Vented") << 20.0;
        QTest::newRow(qPrintable(m + QStringLiteral(", long name, left"))) << mode << longName << 20.0;
        QTest::newRow(qPrintable(m + QStringLiteral(", long name, right"))) << mode << longName << 900.0;
    }
}

// The read-out's texts read at 4.5:1 in either mode whatever the models' colours (the palette
// of the mode, its palest entries included), and a long name is elided so that the whole box
// stands within the plot.
void TestPlots::readoutReadsAndFits()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(double, frequency);
    Theme::instance()->setMode(Theme::Mode(mode));
    Probe<ResponsePlot> plot;
    plot.resize(700, 400);
    const QList<QColor> palette = Theme::instance()->plotPalette();
    QList<BoxModel> models;
    for (int i = 0; i < 3; ++i)
        models << computed(1, name + QString::number(i), palette.at(i == 2 ? 4 : i));
    plot.setModels(models, 0);
    hoverAt(plot, frequency);
    const QRectF r = plot.plotRect();
    const QList<HoverEntry> entries = plot.currentHoverEntries();
    QVERIFY(entries.size() >= 3);
    const HoverReadoutLayout layout =
        hoverReadoutLayout(r, plot.frequencyToX(plot.hoverFrequency()), plot.hoverFrequency(), entries);
    QCOMPARE(layout.texts.size(), entries.size() + 1);
    QVERIFY2(r.contains(layout.box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(layout.box.x())
                                                    .arg(layout.box.y())
                                                    .arg(layout.box.width())
                                                    .arg(layout.box.height())));
    const QFontMetricsF fm(layout.font);
    for (int j = 1; j < layout.texts.size(); ++j) {
        QVERIFY2(fm.horizontalAdvance(layout.texts.at(j)) <= layout.lines.at(j).width() + 1,
                 qPrintable(layout.texts.at(j)));
        // The value stays whole at the end of the line.
        QVERIFY2(layout.texts.at(j).endsWith(entries.at(j - 1).text), qPrintable(layout.texts.at(j)));
    }
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        plot.grab().save(QDir(qEnvironmentVariable("ORVANE_GRAB_DIR"))
                             .filePath(QStringLiteral("readout-%1.png")
                                           .arg(QString::fromLatin1(QTest::currentDataTag()))
                                           .replace(QLatin1Char(' '), QLatin1Char('_'))
                                           .remove(QLatin1Char(','))));
    QStringList faults;
    for (int j = 0; j < layout.lines.size(); ++j) {
        const double ratio = fineInkContrast(&plot, layout.lines.at(j).toAlignedRect());
        if (ratio < 4.5)
            faults
                << QStringLiteral("line %1 \"%2\" at %3").arg(j).arg(layout.texts.at(j).left(30)).arg(ratio, 0, 'f', 2);
    }
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPlots::fixedRangeNotBelowMaximum()
{
    // A fixed range with min >= max must neither hang nor divide by zero: it scales automatically.
    const QList<BoxModel> models = fourKinds();
    Probe<ResponsePlot> response;
    Probe<GroupDelayPlot> delay;
    Probe<VoltagePlot> voltage;
    Probe<ExcursionPlot> excursion;
    response.resize(700, 400);
    delay.resize(700, 400);
    voltage.resize(700, 400);
    excursion.resize(700, 400);
    response.setModels(models, 0);
    delay.setModels(models, 0);
    voltage.setModels(models, 0);
    excursion.setModels(models, 0);
    const YAxis autoResponse = response.data().axis;
    const YAxis autoDelay = delay.data().axis;
    const YAxis autoVoltage = voltage.data().axis;
    const YAxis autoExcursion = excursion.data().axis;
    for (auto [lo, hi] : {std::pair{80.0, 80.0}, std::pair{100.0, 60.0}, std::pair{notANumber, 5.0}}) {
        response.setYRange(lo, hi);
        delay.setYRange(lo, hi);
        voltage.setYRange(lo, hi);
        excursion.setYRange(lo, hi);
        QCOMPARE(response.data().axis.max, autoResponse.max);
        QCOMPARE(delay.data().axis.max, autoDelay.max);
        QCOMPARE(voltage.data().axis.max, autoVoltage.max);
        QCOMPARE(excursion.data().axis.max, autoExcursion.max);
        QVERIFY(!renderCached(&response).isNull());
        QVERIFY(!renderCached(&delay).isNull());
        QVERIFY(!renderCached(&voltage).isNull());
        QVERIFY(!renderCached(&excursion).isNull());
    }
    response.setYRange(60, 100);
    QCOMPARE(response.data().yTicks, (QList<double>{60, 65, 70, 75, 80, 85, 90, 95, 100}));
    response.clearYRange();
    QCOMPARE(response.data().axis.max, autoResponse.max);
}

void TestPlots::emptyStates()
{
    Probe<ResponsePlot> response;
    Probe<GroupDelayPlot> delay;
    Probe<VoltagePlot> voltage;
    Probe<ExcursionPlot> excursion;
    Probe<PortVelocityPlot> port;
    QCOMPARE(response.data().axis.min, 65.0);
    QCOMPARE(response.data().axis.max, 105.0);
    QCOMPARE(delay.data().axis.max, 12.0);
    QCOMPARE(voltage.data().axis.max, 10.0);
    QCOMPARE(voltage.data().secondary.max, 0.75);
    QCOMPARE(excursion.data().axis.max, 2.0);
    QCOMPARE_REL(port.data().axis.max, 1.2, 1e-12);
    for (PlotFrame *p : std::initializer_list<PlotFrame *>{&response, &delay, &voltage, &excursion, &port}) {
        QCOMPARE(p->minimumWidth(), 400);
        QCOMPARE(p->sizeHint(), QSize(640, 320));
        QVERIFY(p->hasMouseTracking());
    }
    QCOMPARE(response.minimumHeight(), 300);
    QCOMPARE(delay.minimumHeight(), 280);
    QVERIFY(!response.data().drawable && !delay.data().drawable && !voltage.data().drawable &&
            !excursion.data().drawable && !port.data().drawable);
    // With no model at all each plot asks for one, in the form of the SPL plot.
    QCOMPARE(response.emptyMessage(), QStringLiteral("Add a model to see its frequency response."));
    QCOMPARE(delay.emptyMessage(), QStringLiteral("Add a model to see group delay."));
    QCOMPARE(voltage.emptyMessage(), QStringLiteral("Add a model to see voltage demand."));
    QCOMPARE(excursion.emptyMessage(), QStringLiteral("Add a model to see cone excursion."));
    QCOMPARE(port.emptyMessage(), QStringLiteral("Add a vented model to see port velocity."));

    // A sealed model whose results were never computed is not drawable anywhere.
    const QList<BoxModel> raw{exampleDriver(0)};
    response.setModels(raw, 0);
    delay.setModels(raw, 0);
    voltage.setModels(raw, 0);
    excursion.setModels(raw, 0);
    port.setModels(raw, 0);
    QVERIFY(!response.data().drawable && !delay.data().drawable && !voltage.data().drawable &&
            !excursion.data().drawable && !port.data().drawable);
    // A model without the values a plot needs is told what to set.
    BoxModel noDriver;
    noDriver.encType = 0;
    voltage.setModels({noDriver}, 0);
    excursion.setModels({noDriver}, 0);
    port.setModels({noDriver}, 0);
    QCOMPARE(voltage.emptyMessage(), QStringLiteral("Set R\u2091, BL, mms, and Qms to see voltage demand."));
    QCOMPARE(excursion.emptyMessage(), QStringLiteral("Set R\u2091, BL, mms, Qms, and Fc to see cone excursion."));
    QCOMPARE(port.emptyMessage(), QStringLiteral("Select a vented enclosure to see port velocity."));

    // The empty message is drawn in the tick labels' colour (it reads on the plot) in the middle
    // of the rectangle.
    response.resize(700, 400);
    const QImage img = renderCached(&response);
    const QColor axis = Theme::instance()->plotAxisText();
    bool found = false;
    const QRect middle = response.plotRect().toRect().adjusted(100, 150, -100, -150);
    for (int y = middle.top(); y < middle.bottom() && !found; ++y)
        for (int x = middle.left(); x < middle.right() && !found; ++x)
            found = img.pixelColor(x, y).rgb() == axis.rgb();
    QVERIFY(found);
}

void TestPlots::undrawableModelsNamed_data()
{
    // Each driver value stored as 1e308: no level of the model is finite.
    QTest::addColumn<int>("models");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("delay");
    QTest::newRow("none") << 0 << QStringLiteral("Add a model to see its frequency response.")
                          << QStringLiteral("Add a model to see group delay.");
    QTest::newRow("one") << 1 << QStringLiteral("The model's values cannot be drawn.")
                         << QStringLiteral("The model's values cannot be drawn.");
    QTest::newRow("two") << 2 << QStringLiteral("The models' values cannot be drawn.")
                         << QStringLiteral("The models' values cannot be drawn.");
}

void TestPlots::undrawableModelsNamed()
{
    QFETCH(int, models);
    QFETCH(QString, response);
    QFETCH(QString, delay);
    QList<BoxModel> list;
    for (int type : {0, 2}) {
        BoxModel m = exampleDriver(type);
        for (double *v : {&m.fs, &m.Qms, &m.Qes, &m.Qts, &m.Re, &m.mms_g, &m.BL, &m.Sd_cm2, &m.Vas_L})
            *v = 1e308;
        // A driver of 1e308 in SI units: in grams, cm² and litres the largest double.
        if (type == 2)
            m.mms_g = m.Sd_cm2 = m.Vas_L = std::numeric_limits<double>::max();
        if (list.size() < models)
            list << computeModelResults(m, 344);
    }
    Probe<ResponsePlot> spl;
    Probe<GroupDelayPlot> groupDelay;
    spl.setModels(list, 0);
    groupDelay.setModels(list, 0);
    QVERIFY(!spl.data().drawable);
    QVERIFY(!groupDelay.data().drawable);
    QCOMPARE(spl.emptyMessage(), response);
    QCOMPARE(groupDelay.emptyMessage(), delay);
}

void TestPlots::badModelsLeftOut_data()
{
    QTest::addColumn<BoxModel>("bad");
    auto spoil = [](int type, auto change) {
        BoxModel m = computed(type, QStringLiteral("Bad"), Qt::magenta);
        change(m);
        return m;
    };
    QTest::newRow("vented fs 0") << spoil(1, [](BoxModel &m) { m.fs = 0; });
    QTest::newRow("vented volume 0") << spoil(1, [](BoxModel &m) { m.volumeL = 0; });
    QTest::newRow("vented tuning 0") << spoil(1, [](BoxModel &m) { m.fb = 0; });
    QTest::newRow("vented BL NaN") << spoil(1, [](BoxModel &m) { m.BL = notANumber; });
    QTest::newRow("vented Re infinite") << spoil(1, [](BoxModel &m) { m.Re = infinity; });
    QTest::newRow("vented mms negative") << spoil(1, [](BoxModel &m) { m.mms_g = -50; });
    QTest::newRow("sealed fc NaN") << spoil(0, [](BoxModel &m) { m.fc = notANumber; });
    // Each sealed row spoils what the response and delay need (fc, qtc) and what the impedance
    // needs (alpha, Re, BL, mms, Qms).
    QTest::newRow("sealed qtc infinite, alpha 0") << spoil(0, [](BoxModel &m) {
        m.qtc = infinity;
        m.alpha = 0;
    });
    QTest::newRow("sealed qtc NaN, Qms 0") << spoil(0, [](BoxModel &m) {
        m.qtc = notANumber;
        m.Qms = 0;
    });
    QTest::newRow("sealed fc negative") << spoil(0, [](BoxModel &m) { m.fc = -50; });
    QTest::newRow("bandpass front volume 0") << spoil(3, [](BoxModel &m) { m.volumeFront_L = 0; });
    QTest::newRow("bandpass 6 rear tuning 0") << spoil(4, [](BoxModel &m) { m.fb = 0; });
    QTest::newRow("baffle fc infinite, Re 0") << spoil(2, [](BoxModel &m) {
        m.fc = infinity;
        m.Re = 0;
    });
    QTest::newRow("driver missing") << [] {
        BoxModel m;
        m.encType = 1;
        m.name = QStringLiteral("Bad");
        return m;
    }();
}

void TestPlots::badModelsLeftOut()
{
    QFETCH(BoxModel, bad);
    // Only the physical test is of interest: the plots must draw the good model exactly as alone.
    const BoxModel good = computed(1, QStringLiteral("Good"), Qt::cyan);
    auto check = [&](auto &plot) {
        plot.resize(800, 450);
        plot.setModels({good}, 0);
        const YAxis alone = plot.data().axis;
        const QStringList legendAlone = legendOf(plot.data());
        plot.setModels({bad, good}, 1);
        const auto &d = plot.data();
        QCOMPARE(d.axis.max, alone.max);
        QCOMPARE(d.axis.min, alone.min);
        QCOMPARE(legendOf(d), legendAlone);
        QVERIFY(!curveModels(d).contains(0));
        hoverAt(plot, 50);
        for (const HoverEntry &e : plot.currentHoverEntries())
            QVERIFY(!e.label.startsWith(QLatin1String("Bad")));
        plot.setModels({bad}, 0);
        QVERIFY(!plot.data().drawable);
        QVERIFY(!renderCached(&plot).isNull());
    };
    Probe<ResponsePlot> response;
    check(response);
    Probe<GroupDelayPlot> delay;
    check(delay);
    Probe<VoltagePlot> voltage;
    check(voltage);
    Probe<ExcursionPlot> excursion;
    check(excursion);
    Probe<PortVelocityPlot> port;
    check(port);
}

void TestPlots::legendStaysInsidePlot_data()
{
    QTest::addColumn<int>("plotKind"); // 0 response, 1 group delay, 2 voltage
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("more");
    // One column of 16 px lines from R.top + 8, within 60 % of R's height (and 4 px above its
    // bottom), at most 10 models; vented entries have two 13 px sub-lines, dropped but for the
    // emphasised model's when the whole does not fit; the last line kept for "+ N more".
    // 640 x 368: R is 16 … 326 (310 tall), lines from 24 to 24 + 186 = 210.
    //   5 vented: 5 · 42 = 210 px > 186; without sub-lines 80 px: 5 lines.
    //   11 vented: 11 models > 10; 170 px above "+ N more": 10 lines, 1 more.
    //   11 vented, the first emphasised: its 42 px, then 8 of 16 px (128): 11 lines, 2 more.
    // 400 x 280 (R 16 … 238, 222 tall: lines to 24 + 133 = 157): 30 models, 117 px above
    //   "+ N more": 7 lines, 23 more.
    // Voltage 640 x 368 (legend at the left): as the response plot, 10 lines, 20 more.
    QTest::newRow("response, 5 vented") << 0 << QSize(640, 368) << 5 << -1 << 5 << 0;
    QTest::newRow("response, 11 vented") << 0 << QSize(640, 368) << 11 << -1 << 10 << 1;
    QTest::newRow("response, 11 vented, one emphasised") << 0 << QSize(640, 368) << 11 << 0 << 11 << 2;
    QTest::newRow("group delay, 30 in the smallest plot") << 1 << QSize(400, 280) << 30 << -1 << 7 << 23;
    QTest::newRow("voltage, 30") << 2 << QSize(640, 368) << 30 << -1 << 10 << 20;
    // 200 models at 1460 x 560 (R 1386 x 502, lines to 24 + 301 = 325): 10 listed, the
    // emphasised 151st among them.
    QTest::newRow("response, 200, the 151st emphasised") << 0 << QSize(1460, 560) << 200 << 150 << 12 << 190;
}

// However many models, the legend stays inside the plot and leaves the curves in view: one
// column, at most 40 % of the plot's width and 60 % of its height, the emphasised model
// always listed.
void TestPlots::legendStaysInsidePlot()
{
    QFETCH(int, plotKind);
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(int, highlight);
    QFETCH(int, lines);
    QFETCH(int, more);
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i)
        models.append(computed(1, QStringLiteral("A rather long model name %1 / 120 L / vented").arg(i + 1), Qt::red));
    const auto check = [&](auto &plot) {
        plot.resize(size);
        plot.setModels(models, highlight);
        const auto &d = plot.data();
        const QRectF r = plot.plotRect();
        const auto placement = plot.legendPlacement(r);
        QCOMPARE(int(placement.lines.size()), lines);
        QCOMPARE(placement.more, more);
        QVERIFY2(r.contains(QRectF(placement.bounds)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(placement.bounds.x())
                                                                      .arg(placement.bounds.y())
                                                                      .arg(placement.bounds.width())
                                                                      .arg(placement.bounds.height())));
        QVERIFY(placement.bounds.width() <= std::max(0.4 * r.width(), 24.0 + 150) + 1);
        QVERIFY(placement.bounds.height() <= 0.6 * r.height() + 1);
        if (more > 0 && highlight < 0)
            QCOMPARE(placement.moreAt.y(), int(r.top()) + 8 + 16 * lines);
        const QPoint first = placement.lines.first().at;
        QCOMPARE(first.y(), int(r.top()) + 8);
        if (plotKind == 2)
            QCOMPARE(first.x(), int(r.left()) + 8);
        else
            QCOMPARE(first.x() + 24 + placement.textWidth, int(r.right()) - 6);
        if (highlight >= 0) {
            const bool listed = std::any_of(placement.lines.cbegin(), placement.lines.cend(), [&](const auto &slot) {
                return d.legend.at(slot.item).model == highlight;
            });
            QVERIFY(listed);
        }
        grabBothModes(&plot, QStringLiteral("legend"));
    };
    if (plotKind == 0) {
        Probe<ResponsePlot> plot;
        check(plot);
    } else if (plotKind == 1) {
        Probe<GroupDelayPlot> plot;
        check(plot);
    } else {
        Probe<VoltagePlot> plot;
        check(plot);
    }
}

// The legend gives a name the room the plot has: four models of one driver, told apart only by
// the end of their names, are listed whole; the width follows the names, not a fixed cut.
void TestPlots::legendNamesWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("stem");
    QTest::newRow("1920 px window") << QSize(1460, 560) << QStringLiteral("Norden Audio NW-12 Woofer vented ");
    QTest::newRow("short names") << QSize(820, 380) << QStringLiteral("W ");
}

void TestPlots::legendNamesWhole()
{
    QFETCH(QSize, size);
    QFETCH(QString, stem);
    QList<BoxModel> models;
    for (int litres : {40, 50, 60, 70})
        models.append(computed(1, stem + QStringLiteral("%1 L").arg(litres), Qt::red));
    Probe<ResponsePlot> plot;
    plot.resize(size);
    plot.setModels(models, 1);
    plot.data();
    const auto placement = plot.legendPlacement(plot.plotRect());
    QFont bold;
    bold.setPointSize(8);
    bold.setBold(true);
    const QFontMetricsF fm(bold);
    double widest = 0;
    for (const BoxModel &m : models)
        widest = std::max(widest, fm.horizontalAdvance(m.name));
    // Every name fits its line, and the legend is no wider than the widest needs.
    QVERIFY2(placement.textWidth >= widest, qPrintable(QString::number(placement.textWidth)));
    QVERIFY(placement.textWidth <= std::max(40.0, widest + 3));
    QCOMPARE(placement.more, 0);
    grabBothModes(&plot, QStringLiteral("names"));
}

void TestPlots::labelsKeepClear_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("drivers"); // of the emphasised first model
    // The SPL plot's size in a window 1280 px wide (820 x 380) and 1920 px wide (1460 x 560).
    QTest::newRow("one vented, 1280") << QSize(820, 380) << 1 << 1;
    QTest::newRow("one vented, 1920") << QSize(1460, 560) << 1 << 1;
    QTest::newRow("four drivers, 1920") << QSize(1460, 560) << 4 << 4;
    QTest::newRow("four drivers, 1280") << QSize(820, 380) << 4 << 4;
    QTest::newRow("ten models, 1280") << QSize(820, 380) << 10 << 1;
}

// The emphasised model's marker and level labels keep clear of every curve and of the legend,
// by the plot's own layout and curves: no curve passes within its pen's half width of a label's
// ink, and no label stands within labelLegendGap of the legend's backing. The backing hides
// the curves behind it.
void TestPlots::labelsKeepClear()
{
    QFETCH(QSize, size);
    QFETCH(int, count);
    QFETCH(int, drivers);
    QList<BoxModel> models;
    for (int i = 0; i < count; ++i) {
        BoxModel m = exampleDriver(1);
        m.name = QStringLiteral("Norden Audio NW-12 Woofer %1 L").arg(40 + 10 * i);
        m.volumeL = 40 + 10 * i;
        m.fb = 26 + 2 * i;
        m.color = Theme::instance()->plotPalette().at(i % 8);
        if (i == 0) {
            m.numDrivers = drivers;
            m.volumeL *= drivers;
        }
        models.append(computeModelResults(m, 344));
    }
    QVERIFY(models.first().f3 > 10 && models.first().fb > 10);
    Probe<ResponsePlot> plot;
    plot.resize(size);
    plot.setModels(models, 0);
    const auto &d = plot.data();
    const QRectF r = plot.plotRect();
    const auto placement = plot.legendPlacement(r);
    const QRectF backing = QRectF(placement.bounds).adjusted(-4, -3, 4, 3);
    const auto markers = plot.markerPlacement(nullptr);
    QCOMPARE(markers.layout.markerInk.size(), markers.markers.size());
    QVERIFY(markers.markers.size() >= 2); // fb and f3
    QVERIFY(!markers.levels.isEmpty());

    QList<QPair<QString, QRectF>> labels;
    for (int i = 0; i < markers.markers.size(); ++i)
        labels.append({markers.markers.at(i).text, markers.layout.markerInk.at(i)});
    for (int i = 0; i < markers.levels.size(); ++i)
        labels.append({markers.levels.at(i).text, markers.layout.levelInk.at(i)});
    const double step = r.width() / (PlotFrame::curvePoints - 1);
    for (const auto &[text, ink] : labels) {
        QVERIFY2(r.contains(ink), qPrintable(text));
        QVERIFY2(!ink.adjusted(-labelLegendGap + 0.5, -1, labelLegendGap - 0.5, 1).intersects(backing),
                 qPrintable(text + QStringLiteral(" beside the legend")));
        for (const auto &c : plot.drawnCurves()) {
            const double half = c.width / 2;
            const QRectF keep = ink.adjusted(-half, -half, half, half);
            QPointF last;
            bool have = false;
            for (int i = 0; i < c.values.size(); ++i) {
                if (!std::isfinite(c.values[i])) {
                    continue;
                }
                const QPointF pt(r.left() + i * step, plot.valueToY(c.values[i]));
                if (have && QRectF(last, pt).normalized().adjusted(-1, -1, 1, 1).intersects(keep)) {
                    // The segment near the label, sampled every quarter pixel.
                    const int n = std::max(1, int(std::ceil(QLineF(last, pt).length() * 4)));
                    for (int k = 0; k <= n; ++k) {
                        const QPointF q = last + (pt - last) * (double(k) / n);
                        QVERIFY2(!keep.contains(q),
                                 qPrintable(QStringLiteral("%1 crossed by the curve of model %2 at %3, %4")
                                                .arg(text)
                                                .arg(c.model)
                                                .arg(q.x())
                                                .arg(q.y())));
                    }
                }
                last = pt;
                have = true;
            }
        }
    }

    // The backing is the plot's background through and through: its margins around the lines
    // show no curve, though curves run behind it.
    bool behind = false;
    for (const auto &c : plot.drawnCurves())
        for (int i = 0; i < c.values.size(); ++i)
            if (std::isfinite(c.values[i]) &&
                backing.contains(QPointF(r.left() + i * step, plot.valueToY(c.values[i]))))
                behind = true;
    const QImage img = renderCached(&plot);
    const QRgb bg = Theme::instance()->plotBg().rgb();
    const QRect inner = backing.toAlignedRect().adjusted(1, 1, -1, -1);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x : {inner.left(), inner.right() - 1, inner.right()})
            QVERIFY2(img.pixel(x, y) == bg, qPrintable(QStringLiteral("%1, %2 in %3 %4 %5 %6: %7")
                                                           .arg(x)
                                                           .arg(y)
                                                           .arg(inner.left())
                                                           .arg(inner.top())
                                                           .arg(inner.right())
                                                           .arg(inner.bottom())
                                                           .arg(QColor(img.pixel(x, y)).name())));
    if (count > 1)
        QVERIFY(behind);
    Q_UNUSED(d);
    grabBothModes(&plot, QStringLiteral("labels"));
}

void TestPlots::cachedLayerMatchesFullRepaint_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    const char *names[] = {"response", "group delay", "voltage", "excursion", "port velocity"};
    for (int k = 0; k < 5; ++k)
        for (int mode = 0; mode < 2; ++mode)
            QTest::addRow("%s %s", names[k], mode ? "light" : "dark") << k << mode;
}

void TestPlots::cachedLayerMatchesFullRepaint()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    auto check = [&](auto &plot) {
        QList<BoxModel> models = fourKinds();
        models[1].xmax_mm = 4;
        models[1].xlim_mm = 8;
        models[1].portHarmonic2 = 400;
        plot.resize(900, 520);
        plot.setModels(models, 1);
        Theme::instance()->setMode(mode ? Theme::Light : Theme::Dark);

        QImage first = renderCached(&plot);
        const qint64 layerKey = plot.staticLayer().cacheKey();
        QVERIFY(!plot.staticLayer().isNull());
        QCOMPARE(first, renderDirect(plot));

        // Hover moves reuse the layer and still give the picture of a full repaint.
        for (double f : {20.0, 61.0, 240.0, 990.0}) {
            hoverAt(plot, f);
            const QImage cached = renderCached(&plot);
            QCOMPARE(plot.staticLayer().cacheKey(), layerKey);
            QCOMPARE(cached, renderDirect(plot));
            QVERIFY(cached != first);
        }

        // Another emphasised model computes no curve and keeps the plain curve layer; a changed
        // model computes them again.
        const QImage hovered = renderCached(&plot);
        for (int emphasised : {2, -1, 0, 1}) {
            const int computes = plot.computes;
            const qint64 curveKey = plot.curveLayer().cacheKey();
            plot.setModels(models, emphasised);
            const QImage cached = renderCached(&plot);
            QCOMPARE(plot.computes, computes);
            QCOMPARE(plot.curveLayer().cacheKey(), curveKey);
            QCOMPARE(cached, renderDirect(plot));
        }
        QCOMPARE(renderCached(&plot), hovered);
        {
            QList<BoxModel> changed = models;
            changed[3].volumeL *= 1.5;
            const int computes = plot.computes;
            const qint64 curveKey = plot.curveLayer().cacheKey();
            plot.setModels(changed, 1);
            QCOMPARE(renderCached(&plot), renderDirect(plot));
            QCOMPARE(plot.computes, computes + 1);
            QVERIFY(plot.curveLayer().cacheKey() != curveKey);
            plot.setModels(models, 1);
            QCOMPARE(renderCached(&plot), hovered);
        }
        const qint64 layerKey2 = plot.staticLayer().cacheKey();

        // A theme change redraws the layer in the new colours.
        Theme::instance()->setMode(mode ? Theme::Dark : Theme::Light);
        const QImage switched = renderCached(&plot);
        QVERIFY(plot.staticLayer().cacheKey() != layerKey2);
        QCOMPARE(switched.pixelColor(1, 1).rgb(), Theme::instance()->pageBg().rgb());
        QCOMPARE(switched, renderDirect(plot));

        // So do a setter and a resize.
        qint64 key = plot.staticLayer().cacheKey();
        plot.setModels(models.mid(0, 2), 0);
        QCOMPARE(renderCached(&plot), renderDirect(plot));
        QVERIFY(plot.staticLayer().cacheKey() != key);
        key = plot.staticLayer().cacheKey();
        plot.resize(700, 420);
        QCOMPARE(renderCached(&plot), renderDirect(plot));
        QVERIFY(plot.staticLayer().cacheKey() != key);
    };
    switch (kind) {
    case 0: {
        Probe<ResponsePlot> p;
        check(p);
        break;
    }
    case 1: {
        Probe<GroupDelayPlot> p;
        check(p);
        break;
    }
    case 2: {
        Probe<VoltagePlot> p;
        check(p);
        break;
    }
    case 3: {
        Probe<ExcursionPlot> p;
        p.setPower(10);
        check(p);
        break;
    }
    default: {
        Probe<PortVelocityPlot> p;
        check(p);
        break;
    }
    }
}

void TestPlots::drawnAheadOffScreen_data()
{
    QTest::addColumn<QString>("change"); // made while the plot is drawn ahead
    QTest::addColumn<bool>("kept");      // the curves drawn ahead are those shown
    QTest::addColumn<int>("mode");
    QTest::newRow("none, dark") << QString() << true << 0;
    QTest::newRow("none, light") << QString() << true << 1;
    QTest::newRow("other emphasis") << QStringLiteral("emphasis") << true << 0;
    QTest::newRow("same models") << QStringLiteral("same") << true << 1;
    QTest::newRow("other models") << QStringLiteral("models") << false << 0;
    QTest::newRow("power") << QStringLiteral("power") << false << 1;
    QTest::newRow("per driver") << QStringLiteral("perDriver") << false << 0;
    QTest::newRow("range") << QStringLiteral("range") << false << 1;
    QTest::newRow("resize") << QStringLiteral("resize") << false << 0;
}

// A plot off screen that draws ahead computes its curves and draws its picture off the main
// thread a moment after its inputs change; its first paint then computes and draws none. A
// change that comes while it draws waits for it and is what the paint shows: the picture is,
// pixel for pixel, that of a plot that did everything at its paint.
void TestPlots::drawnAheadOffScreen()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);
    QFETCH(int, mode);
    Theme::instance()->setMode(mode ? Theme::Light : Theme::Dark);
    QList<BoxModel> models = fourKinds();
    models[1].portHarmonic2 = 400;
    QList<BoxModel> others = models;
    others[1].volumeL *= 1.5;

    HeldPlot ahead;
    Probe<ResponsePlot> plain;
    for (PlotFrame *p : {static_cast<PlotFrame *>(&ahead), static_cast<PlotFrame *>(&plain)}) {
        p->resize(900, 520);
        p->setModels(models, 1);
    }
    QCOMPARE(ahead.computes, 0);
    QTRY_VERIFY(ahead.started.available() > 0);

    // The word comes from another thread while the change below waits for the drawing.
    std::thread word([&ahead] {
        QThread::msleep(50);
        ahead.go.release();
    });
    const auto apply = [&change, &models, &others](PlotFrame &p) {
        if (change == QLatin1String("emphasis"))
            p.setModels(models, 2);
        else if (change == QLatin1String("same"))
            p.setModels(models, 1);
        else if (change == QLatin1String("models"))
            p.setModels(others, 1);
        else if (change == QLatin1String("power"))
            p.setPower(10);
        else if (change == QLatin1String("perDriver"))
            p.setPowerPerDriver(true);
        else if (change == QLatin1String("range"))
            p.setYRange(40, 100);
        else if (change == QLatin1String("resize"))
            p.resize(700, 420);
    };
    apply(ahead);
    apply(plain);
    word.join();
    ahead.finishPreparation();
    QCOMPARE(ahead.computes, 1);
    const qint64 drawnAhead = ahead.curveLayer().cacheKey();

    const QImage picture = renderCached(&ahead);
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        picture.save(
            QDir(qEnvironmentVariable("ORVANE_GRAB_DIR"))
                .filePath(QStringLiteral("drawn-ahead-%1.png").arg(QString::fromUtf8(QTest::currentDataTag()))));
    QCOMPARE(ahead.computes, kept || change == QLatin1String("resize") ? 1 : 2);
    QCOMPARE(ahead.curveLayer().cacheKey() == drawnAhead, kept);
    QCOMPARE(picture, renderCached(&plain));
    QCOMPARE(picture, renderDirect(ahead));

    // A later change is drawn ahead again, once the plot's inputs are still.
    ahead.go.release(100);
    ahead.setPower(3);
    QCOMPARE(ahead.computes, kept || change == QLatin1String("resize") ? 1 : 2);
    QTRY_VERIFY(ahead.started.available() > 1);
    ahead.finishPreparation();
    plain.setPower(3);
    QCOMPARE(renderCached(&ahead), renderCached(&plain));
}

// A change of a hidden plot whose drawing ahead is still queued behind another plot's drops it:
// the change does not wait for the drawing before it, and the plot later draws the new models.
void TestPlots::changeDoesNotWaitOnQueuedDrawings()
{
    QList<BoxModel> models = fourKinds();
    QList<BoxModel> others = models;
    others[1].volumeL *= 1.5;
    HeldPlot held;
    Probe<GroupDelayPlot> queued;
    Probe<GroupDelayPlot> plain;
    for (PlotFrame *p :
         {static_cast<PlotFrame *>(&held), static_cast<PlotFrame *>(&queued), static_cast<PlotFrame *>(&plain)})
        p->resize(900, 520);
    queued.setPreparesAhead(true);
    held.setModels(models, 1);
    QTRY_VERIFY(held.started.available() > 0);
    queued.setModels(models, 1);
    // Its drawing ahead is queued once its inputs have been still a while.
    QTest::qWait(600);
    const int computes = queued.computes;

    // The held drawing goes on when the change has come, or after a while if it waits for it.
    QSemaphore changed;
    std::atomic<bool> releasedFirst{false};
    std::thread word([&] {
        if (!changed.tryAcquire(1, 10000))
            releasedFirst = true;
        held.go.release(100);
    });
    queued.setModels(others, 1);
    const bool waited = releasedFirst;
    changed.release();
    word.join();
    QVERIFY(!waited);
    QCOMPARE(queued.computes, computes);

    queued.finishPreparation();
    plain.setModels(others, 1);
    QCOMPARE(renderCached(&queued), renderCached(&plain));
    queued.setPreparesAhead(false);
    held.finishPreparation();
}

void TestPlots::drawnAheadThroughThemeSwitch_data()
{
    QTest::addColumn<int>("mode"); // the mode the drawing starts in
    QTest::newRow("dark to light") << 0;
    QTest::newRow("light to dark") << 1;
}

// The theme changes while a hidden plot draws ahead on its thread: that drawing goes on in the
// colours it was handed (it reads no theme), and the picture drawn ahead again is, pixel for
// pixel, the one a plot drawn on the window's thread shows in the new mode.
void TestPlots::drawnAheadThroughThemeSwitch()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(mode ? Theme::Light : Theme::Dark);
    QList<BoxModel> models = fourKinds();
    models[1].portHarmonic2 = 400;
    HeldPlot ahead(HeldPlot::Hold::Drawing);
    Probe<ResponsePlot> plain;
    for (PlotFrame *p : {static_cast<PlotFrame *>(&ahead), static_cast<PlotFrame *>(&plain)}) {
        p->resize(900, 520);
        p->setModels(models, 1);
    }
    QTRY_VERIFY(ahead.started.available() > 0);

    // The word comes from another thread while the switch waits for the drawing.
    std::thread word([&ahead] {
        QThread::msleep(50);
        ahead.go.release();
    });
    Theme::instance()->setMode(mode ? Theme::Dark : Theme::Light);
    word.join();
    ahead.go.release(100);

    // Drawn ahead again, once the plot has been still a moment.
    QTRY_VERIFY(ahead.started.available() > 1);
    ahead.finishPreparation();
    const qint64 drawnAhead = ahead.curveLayer().cacheKey();
    const QImage picture = renderCached(&ahead);
    QCOMPARE(ahead.curveLayer().cacheKey(), drawnAhead);
    QCOMPARE(picture.pixelColor(1, 1).rgb(), Theme::instance()->pageBg().rgb());
    QCOMPARE(picture, renderCached(&plain));
    QCOMPARE(picture, renderDirect(ahead));
}

void TestPlots::manyCurvesAtOnceMatchOneByOne_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<int>("emphasised");
    QTest::addColumn<int>("threads"); // the pool's limit; 0 leaves the machine's
    QTest::newRow("dark") << 0 << 1.0 << 7 << 0;
    QTest::newRow("light") << 1 << 1.0 << 7 << 0;
    QTest::newRow("dark, none emphasised") << 0 << 1.0 << -1 << 0;
    QTest::newRow("dark, pixel ratio 2") << 0 << 2.0 << 3 << 0;
    QTest::newRow("light, pixel ratio 1.5") << 1 << 1.5 << 12 << 0;
    QTest::newRow("dark, 1 thread") << 0 << 1.0 << 7 << 1;
    QTest::newRow("light, 2 threads") << 1 << 1.0 << 7 << 2;
    QTest::newRow("dark, pixel ratio 2, 1 thread") << 0 << 2.0 << 3 << 1;
    QTest::newRow("light, pixel ratio 1.5, 2 threads") << 1 << 1.5 << 12 << 2;
    QTest::newRow("dark, 3 threads") << 0 << 1.0 << -1 << 3;
}

// Enough curves to be drawn by several threads at once: the picture is, pixel for pixel, the one
// drawn curve by curve in order on the calling thread. Faint overlapping curves of many colours
// show a wrong order, offset, lost curve or a seam between bands. The picture does not follow
// the number of threads: with the pool's limit of the row it is the one drawn with a pool of
// eight threads, and the one drawn on a pool thread.
void TestPlots::manyCurvesAtOnceMatchOneByOne()
{
    QFETCH(int, mode);
    QFETCH(qreal, dpr);
    QFETCH(int, emphasised);
    QFETCH(int, threads);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int machineThreads = pool->maxThreadCount();
    const auto restorePool = qScopeGuard([pool, machineThreads] { pool->setMaxThreadCount(machineThreads); });
    if (threads > 0)
        pool->setMaxThreadCount(threads);
    Theme::instance()->setMode(mode ? Theme::Light : Theme::Dark);
    QList<BoxModel> models;
    for (int i = 0; i < 40; ++i) {
        BoxModel m = exampleDriver(i % 5);
        m.volumeL = 15 + 3 * i;
        m.fb = 22 + i % 17;
        m.fbFront = 45 + i % 23;
        m = computeModelResults(m, 344);
        m.name = QStringLiteral("Model %1").arg(i);
        m.color = QColor::fromHsv((i * 47) % 360, 200, 240);
        models.append(m);
    }
    Probe<ResponsePlot> plot;
    plot.resize(900, 520);
    plot.setModels(models, emphasised);

    const auto render = [&plot, dpr] {
        QImage img((QSizeF(plot.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::black);
        QPainter painter(&img);
        plot.paintDirect(painter);
        return img;
    };
    const QImage atOnce = render();
    QImage onPool;
    QSemaphore done;
    (new PoolTask([&] {
        onPool = render();
        handOver(&done);
        done.release();
    }))->start(*pool);
    done.acquire();
    takeOver(&done);
    QCOMPARE(onPool, atOnce);
    plot.drawInParallel(false);
    const QImage oneByOne = render();
    plot.drawInParallel(true);

    pool->setMaxThreadCount(8);
    const QImage eightThreads = render();
    pool->setMaxThreadCount(threads > 0 ? threads : machineThreads);
    QCOMPARE(atOnce.size(), eightThreads.size());
    int notAsOnEight = 0;
    for (int y = 0; y < atOnce.height(); ++y)
        notAsOnEight +=
            std::memcmp(atOnce.constScanLine(y), eightThreads.constScanLine(y), size_t(atOnce.width()) * 4) != 0;
    QVERIFY2(notAsOnEight == 0,
             qPrintable(QStringLiteral("%1 rows differ from those drawn by eight threads").arg(notAsOnEight)));

    QCOMPARE(atOnce.size(), oneByOne.size());
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < atOnce.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(atOnce.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(oneByOne.constScanLine(y));
        for (int x = 0; x < atOnce.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x]))});
            worst = std::max(worst, d);
            differing += d > 0;
        }
    }
    QVERIFY2(worst == 0, qPrintable(QStringLiteral("largest difference %1 in %2 pixels").arg(worst).arg(differing)));

    // The curves are there: the plot area differs from that of a plot without models.
    plot.setModels({}, -1);
    const QImage empty = render();
    int curvePixels = 0;
    const QRect area = QRectF(plot.plotRect().topLeft() * dpr, plot.plotRect().size() * dpr).toRect();
    for (int y = area.top() + 2; y < area.bottom() - 2; ++y)
        for (int x = area.left() + 2; x < area.right() - 2; ++x)
            curvePixels += atOnce.pixel(x, y) != empty.pixel(x, y);
    QVERIFY2(curvePixels > area.width() * area.height() / 20, qPrintable(QString::number(curvePixels)));
}

void TestPlots::oneModelChangedComputesOnlyIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("computed"); // the models whose figures are computed again
    const char *names[] = {"response", "group delay", "voltage", "excursion", "port velocity"};
    const QStringList every = {QStringLiteral("Baffle"), QStringLiteral("Bandpass 4"), QStringLiteral("Bandpass 6"),
                               QStringLiteral("Sealed"), QStringLiteral("Vented")};
    for (int k = 0; k < 5; ++k) {
        const auto row = [&](const char *edit, const QStringList &computed) {
            QTest::addRow("%s, %s", names[k], edit) << k << QString::fromLatin1(edit) << computed;
        };
        row("volume", {QStringLiteral("Vented")});
        row("range moves", {QStringLiteral("Vented")});
        row("type", {QStringLiteral("Sealed")});
        row("colour", {QStringLiteral("Bandpass 4")});
        row("name", {QStringLiteral("Renamed")});
        row("removed", {});
        row("added", {QStringLiteral("Added")});
        row("moved", {});
        row("emphasis", {});
        row("paper", {});
        row("theme", {});
        row("power", every);
        row("per driver", every);
    }
}

namespace {

// A hover read-out line as text, for comparing read-outs.
QStringList hoverTexts(const QList<HoverEntry> &entries)
{
    QStringList out;
    for (const HoverEntry &e : entries)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(e.color.name(QColor::HexArgb), QString::number(e.highlighted), e.label,
                        QString::number(e.y, 'g', 17), e.text);
    return out;
}

// Edits one model of several (or a plot-wide input) of a plot that has drawn them, and checks it
// against a plot given the same inputs afresh: the same picture, axis and read-out, with only
// the changed model's figures computed again.
template <class P>
void checkOneModelEdit(const QString &edit, const QStringList &recalculated)
{
    QList<BoxModel> models = fourKinds();
    models[1].xmax_mm = 4;
    models[1].xlim_mm = 8;
    models[1].portHarmonic2 = 400;
    // Each model's own values (the driver count: the power per driver), so that a figure from
    // the wrong model shows.
    models[2].numDrivers = 2;
    models[4].numDrivers = 3;
    const double power = std::is_same_v<P, ExcursionPlot> ? 10 : std::is_same_v<P, PortVelocityPlot> ? 100 : 1;

    Probe<P> plot;
    plot.resize(900, 520);
    plot.setPower(power);
    plot.setModels(models, 1);
    renderCached(&plot);
    QCOMPARE(plot.takeComputedModels().size(), models.size());
    const YAxis before = plot.data().axis;

    QList<BoxModel> changed = models;
    int emphasised = 1;
    bool paper = false;
    double newPower = power;
    bool perDriver = false;
    const auto recomputed = [](BoxModel m) {
        const QString name = m.name;
        const QColor color = m.color;
        m = computeModelResults(m, 344);
        m.name = name;
        m.color = color;
        return m;
    };
    if (edit == QLatin1String("volume")) {
        changed[1].volumeL = 80;
        changed[1] = recomputed(changed[1]);
    } else if (edit == QLatin1String("range moves")) {
        // A far higher impedance peak and current, and a larger excursion limit: every plot's
        // automatic range moves.
        changed[1].Re = 1;
        changed[1].Qms = 400;
        changed[1].xlim_mm = 20;
        changed[1] = recomputed(changed[1]);
    } else if (edit == QLatin1String("type")) {
        changed[0].encType = 1;
        changed[0].fb = 35;
        changed[0] = recomputed(changed[0]);
    } else if (edit == QLatin1String("colour")) {
        changed[2].color = QColor(QStringLiteral("#FB7185"));
    } else if (edit == QLatin1String("name")) {
        changed[3].name = QStringLiteral("Renamed");
    } else if (edit == QLatin1String("removed")) {
        changed.removeAt(0);
        emphasised = 0;
    } else if (edit == QLatin1String("added")) {
        BoxModel added = computed(1, QStringLiteral("Added"), QColor(QStringLiteral("#C084FC")));
        added.volumeL = 35;
        added = recomputed(added);
        changed.insert(2, added);
    } else if (edit == QLatin1String("moved")) {
        changed.move(4, 0);
        emphasised = 2;
    } else if (edit == QLatin1String("emphasis")) {
        emphasised = 3;
    } else if (edit == QLatin1String("paper")) {
        paper = true;
    } else if (edit == QLatin1String("power")) {
        newPower = power * 4;
    } else if (edit == QLatin1String("per driver")) {
        perDriver = true;
    } else if (edit == QLatin1String("theme")) {
        Theme::instance()->setMode(Theme::Light);
    }
    plot.setModels(changed, emphasised);
    plot.setForPaper(paper);
    plot.setPower(newPower);
    plot.setPowerPerDriver(perDriver);

    Probe<P> fresh;
    fresh.resize(900, 520);
    fresh.setForPaper(paper);
    fresh.setPower(newPower);
    fresh.setPowerPerDriver(perDriver);
    fresh.setModels(changed, emphasised);

    const QImage picture = renderCached(&plot);
    QCOMPARE(plot.takeComputedModels(), recalculated);
    QCOMPARE(picture, renderCached(&fresh));
    QCOMPARE(picture, renderDirect(plot));
    const YAxis after = plot.data().axis;
    QCOMPARE(after.min, fresh.data().axis.min);
    QCOMPARE(after.max, fresh.data().axis.max);
    QCOMPARE(plot.data().secondary.max, fresh.data().secondary.max);
    QCOMPARE(legendOf(plot.data()), legendOf(fresh.data()));
    QCOMPARE(plot.data().shown, fresh.data().shown);
    if (edit == QLatin1String("range moves"))
        QVERIFY2(after.min != before.min || after.max != before.max,
                 qPrintable(QStringLiteral("%1 … %2").arg(before.min).arg(before.max)));
    for (double f : {12.0, 31.0, 47.5, 160.0, 900.0}) {
        hoverAt(plot, f);
        hoverAt(fresh, f);
        const QStringList entries = hoverTexts(plot.currentHoverEntries());
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries, hoverTexts(fresh.currentHoverEntries()));
        QCOMPARE(renderCached(&plot), renderCached(&fresh));
    }
}

} // namespace

// A change of one model of several computes that model's figures alone, whatever the plot, and
// the plot is the one a plot given the same models afresh shows: picture, axis, legend and
// read-out, also when the change moves the Y range. Another emphasised model, paper or theme
// computes none; a change of the power computes every model again.
void TestPlots::oneModelChangedComputesOnlyIt()
{
    QFETCH(int, kind);
    QFETCH(QString, edit);
    QFETCH(QStringList, computed);
    switch (kind) {
    case 0:
        checkOneModelEdit<ResponsePlot>(edit, computed);
        break;
    case 1:
        checkOneModelEdit<GroupDelayPlot>(edit, computed);
        break;
    case 2:
        checkOneModelEdit<VoltagePlot>(edit, computed);
        break;
    case 3:
        checkOneModelEdit<ExcursionPlot>(edit, computed);
        break;
    default:
        checkOneModelEdit<PortVelocityPlot>(edit, computed);
        break;
    }
}

QTEST_MAIN(TestPlots)
#include "test_plots.moc"
