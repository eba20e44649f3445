// The impedance illustration: its size rules, where its marks land and that it looks
// the same in both theme modes.
#include "entry/tswizard.h"

#include "contrast.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainterPathStroker>
#include <QStandardPaths>
#include <QStyleFactory>

#include <algorithm>

namespace {

// Pixel of plot point (u, v) for a widget of w × h.
QPoint plotPixel(int w, int h, double u, double v)
{
    ImpedanceDiagram diagram;
    diagram.resize(w, h);
    const QRectF plot = diagram.plotRect();
    return QPoint(int(plot.left() + u * plot.width()), int(plot.top() + v * plot.height()));
}

bool closeTo(QColor actual, QColor expected, int tol = 12)
{
    return qAbs(actual.red() - expected.red()) <= tol && qAbs(actual.green() - expected.green()) <= tol &&
           qAbs(actual.blue() - expected.blue()) <= tol;
}

QImage render(int w, int h)
{
    ImpedanceDiagram diagram;
    diagram.resize(w, h);
    return diagram.grab().toImage();
}

} // namespace

class TestImpedanceDiagram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeRules();
    void heightOnFreeAirPage();
    void marksAtTheirPoints_data();
    void marksAtTheirPoints();
    void labelsInsideAndApart_data();
    void labelsInsideAndApart();
    void labelsReadAsDrawn_data();
    void labelsReadAsDrawn();
    void sameInBothModes();
};

void TestImpedanceDiagram::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installTheme(qApp);
}

void TestImpedanceDiagram::sizeRules()
{
    ImpedanceDiagram diagram;
    QCOMPARE(diagram.minimumSize(), QSize(250, 155));
    QCOMPARE(diagram.maximumHeight(), 180);
    QCOMPARE(diagram.sizeHint(), QSize(460, 210));
}

void TestImpedanceDiagram::heightOnFreeAirPage()
{
    TSWizard wiz;
    wiz.show();
    for (int i = 0; i < 4; ++i)
        wiz.next();
    QVERIFY(qobject_cast<FreeAirPage *>(wiz.currentPage()));
    auto *diagram = wiz.currentPage()->findChild<ImpedanceDiagram *>();
    QVERIFY(diagram);
    for (int height : {620, 900}) {
        wiz.resize(900, height);
        QApplication::processEvents();
        QCOMPARE(diagram->height(), 180);
    }
}

void TestImpedanceDiagram::marksAtTheirPoints_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("minimum-250x155") << 250 << 155;
    QTest::newRow("page-600x180") << 600 << 180;
}

void TestImpedanceDiagram::marksAtTheirPoints()
{
    QFETCH(int, w);
    QFETCH(int, h);
    const QImage img = render(w, h);
    QCOMPARE(img.size(), QSize(w, h));

    QVERIFY(closeTo(img.pixelColor(1, 1), QColor("#fafafa"), 1));
    QVERIFY(closeTo(img.pixelColor(plotPixel(w, h, 0.95, 0.2)), Qt::white, 1));
    // Dots of radius 4: resonance red, side frequencies orange, +3 dB teal.
    QVERIFY(closeTo(img.pixelColor(plotPixel(w, h, 0.36, 0.02)), QColor("#c0392b")));
    QVERIFY(closeTo(img.pixelColor(plotPixel(w, h, 0.295, 0.40)), QColor("#e67e22")));
    QVERIFY(closeTo(img.pixelColor(plotPixel(w, h, 0.425, 0.40)), QColor("#e67e22")));
    QVERIFY(closeTo(img.pixelColor(plotPixel(w, h, 0.80, 0.88)), QColor("#16a085")));
    // The curve's broad minimum above resonance, near v 0.95 at u 0.64.
    const QPoint low = plotPixel(w, h, 0.64, 0.945);
    bool curveFound = false;
    for (int dy = -3; dy <= 3; ++dy)
        curveFound |= closeTo(img.pixelColor(low.x(), low.y() + dy), QColor("#8b3a50"), 30);
    QVERIFY(curveFound);
    // The vertical axis at the plot's left edge.
    const QPoint axis = plotPixel(w, h, 0, 0.5);
    QVERIFY(closeTo(img.pixelColor(axis.x(), axis.y() + 20), QColor("#333333"), 40));
}

void TestImpedanceDiagram::labelsInsideAndApart_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("minimum-250x155") << 250 << 155;
    QTest::newRow("hint-460x180") << 460 << 180;
    QTest::newRow("page-600x180") << 600 << 180;
}

// Every text lies inside the widget, none over another, and each is painted where it is
// said to be: its rectangle holds ink, not only background, which reads at 4.5 : 1.
void TestImpedanceDiagram::labelsInsideAndApart()
{
    QFETCH(int, w);
    QFETCH(int, h);
    ImpedanceDiagram diagram;
    diagram.resize(w, h);
    const QList<ImpedanceDiagram::Label> labels = diagram.labels();
    QCOMPARE(labels.size(), 10);
    const QRectF widget(0, 0, w, h);
    const QImage img = diagram.grab().toImage();
    for (int i = 0; i < labels.size(); ++i) {
        const auto &a = labels[i];
        QVERIFY2(widget.contains(a.rect), qPrintable(a.text));
        for (int j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!a.rect.intersects(labels[j].rect), qPrintable(a.text + QStringLiteral(" / ") + labels[j].text));
        int ink = 0;
        const QRect r = a.rect.toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ink += !closeTo(img.pixelColor(x, y), QColor("#fafafa"), 30) &&
                       !closeTo(img.pixelColor(x, y), Qt::white, 30);
        QVERIFY2(ink > 5, qPrintable(a.text));
        // Painted large, every stroke shows its full colour: the text's ink against its paper.
        const double ratio = fineInkContrast(&diagram, r);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 at %2").arg(a.text).arg(ratio, 0, 'f', 2)));
    }
    const QRectF plot = diagram.plotRect();
    QVERIFY(widget.contains(plot));
    // The axis titles name the axes.
    QCOMPARE(labels.first().text, QStringLiteral("Impedance (Ω)"));
    QVERIFY(labels.first().rect.right() < plot.left());
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&plot](const ImpedanceDiagram::Label &l) {
        return l.text == QStringLiteral("Frequency (Hz)") && l.rect.top() > plot.bottom();
    }));
}

void TestImpedanceDiagram::labelsReadAsDrawn_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("minimum-250x155") << 250 << 155;
    QTest::newRow("hint-460x180") << 460 << 180;
    QTest::newRow("page-600x180") << 600 << 180;
}

// The sketch as the wizard shows it, one device pixel per pixel: the darkest pixel of each
// label's text reads at 4.5 : 1 against the paper behind it, and no curve crosses a label.
void TestImpedanceDiagram::labelsReadAsDrawn()
{
    QFETCH(int, w);
    QFETCH(int, h);
    ImpedanceDiagram diagram;
    diagram.resize(w, h);
    const QImage img = renderedArea(&diagram, diagram.rect(), 1.0).convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        img.save(QDir(qEnvironmentVariable("ORVANE_GRAB_DIR"))
                     .filePath(QStringLiteral("impedance-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    QPainterPathStroker pen;
    pen.setWidth(2.5);
    const QPainterPath curve = pen.createStroke(diagram.curvePath());
    for (const ImpedanceDiagram::Label &label : diagram.labels()) {
        const QRect r = label.rect.toAlignedRect();
        const double ratio = inkContrast(img, r);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 at %2").arg(label.text).arg(ratio, 0, 'f', 2)));
        QVERIFY2(!curve.intersects(label.rect), qPrintable(label.text + QStringLiteral(" is crossed by the curve")));
    }
}

void TestImpedanceDiagram::sameInBothModes()
{
    Theme::instance()->setMode(Theme::Dark);
    const QImage dark = render(460, 180);
    Theme::instance()->setMode(Theme::Light);
    const QImage light = render(460, 180);
    QVERIFY(dark == light);
}

QTEST_MAIN(TestImpedanceDiagram)
#include "test_impedancediagram.moc"
