#include "app/mainwindow.h"
#include "app/windowfixture.h"
#include "contrast.h"
#include "drivers/driverdetailwidget.h"
#include "enclosure/enclosurewidget.h"
#include "theme/theme.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <memory>

// Every text of every page, as the window paints it, against what is behind it: labels, button
// captions, group-box titles and tab captions, in both modes and after a switch while the
// window is open. Disabled controls are left out; they are meant to recede.

namespace {

// Drawn at twice the size, even a thin stroke of a small glyph is two device pixels wide and
// reaches the text's full colour, so the strongest ink of an area is the colour of its text.
const bool doubleScale = qputenv("QT_SCALE_FACTOR", "2");

DriverRecord sampleDriver()
{
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W8");
    r.Re = 5.6;
    r.fs = 38;
    r.Qts = 0.38;
    r.Qes = 0.42;
    r.Qms = 4.1;
    r.Vas = 0.032;
    r.Sd = 0.0214;
    r.notes = QStringLiteral("Measured in free air.");
    return r;
}

// A second row for the driver list, on the other row colour: typed fs (green), computed Qts
// and Vas (blue).
DriverRecord secondDriver()
{
    DriverRecord r = sampleDriver();
    r.make = QStringLiteral("Beta");
    r.model = QStringLiteral("B10");
    r.field_origins = fieldBitMask(FieldQts) | fieldBitMask(FieldVas);
    return r;
}

// The part of w the window shows, in window coordinates.
QRect shownArea(QWidget *window, QWidget *w)
{
    const QRect visible = w->visibleRegion().boundingRect();
    return QRect(w->mapTo(window, visible.topLeft()), visible.size());
}

struct TextArea {
    QString what;
    QRect area;
};

// The areas of a window that hold a text the user reads.
QList<TextArea> textAreas(QWidget *window)
{
    QList<TextArea> areas;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        QRect area = shownArea(window, w);
        if (area.width() < 6 || area.height() < 6)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().trimmed().isEmpty())
                continue;
            areas.append({QStringLiteral("label \"%1\"").arg(label->text().left(40)), area});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().trimmed().isEmpty())
                continue;
            // Leave out the frame, and the indicator of a radio or check box.
            const int indicator = qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w) ? 22 : 3;
            areas.append({QStringLiteral("button \"%1\"").arg(button->text()), area.adjusted(indicator, 3, -3, -3)});
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            areas.append({QStringLiteral("group \"%1\"").arg(group->title()),
                          QRect(group->mapTo(window, title.topLeft()), title.size()).intersected(area)});
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // An empty input shows its placeholder.
            if (line->text().isEmpty() && !line->placeholderText().isEmpty())
                areas.append({QStringLiteral("placeholder \"%1\"").arg(line->placeholderText().left(40)),
                              area.adjusted(4, 3, -4, -3)});
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            if (text->toPlainText().isEmpty() && !text->placeholderText().isEmpty())
                areas.append({QStringLiteral("placeholder \"%1\"").arg(text->placeholderText().left(40)),
                              shownArea(window, text->viewport()).adjusted(2, 2, -2, -2)});
        } else if (auto *table = qobject_cast<QTableView *>(w)) {
            // Every cell that shows a text, on both row colours.
            const QAbstractItemModel *model = table->model();
            const QRect viewport = shownArea(window, table->viewport());
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QString shown = index.data().toString();
                    const QRect cell = table->visualRect(index);
                    if (shown.trimmed().isEmpty() || cell.isEmpty())
                        continue;
                    areas.append({QStringLiteral("row %1 cell \"%2\"").arg(row).arg(shown.left(40)),
                                  QRect(table->viewport()->mapTo(window, cell.topLeft()), cell.size())
                                      .adjusted(2, 2, -2, -2)
                                      .intersected(viewport)});
                }
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i))
                    areas.append({QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)),
                                  QRect(tabs->mapTo(window, tabs->tabRect(i).topLeft()), tabs->tabRect(i).size())
                                      .intersected(area)
                                      .adjusted(2, 3, -2, -3)});
        }
    }
    return areas;
}

// An area in widget coordinates, in the pixels of a grab at the image's device pixel ratio.
QRect inPixels(const QImage &img, const QRect &area)
{
    const qreal ratio = img.devicePixelRatio();
    return QRect(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                 QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
}

QStringList unreadable(QWidget *window, const QString &page)
{
    const QImage img = window->grab().toImage();
    QStringList faults;
    for (const TextArea &t : textAreas(window)) {
        if (t.area.isEmpty())
            continue;
        // Ink that reaches the ratio in the grab proves its colour; where it falls short, the
        // finer measure tells a faint colour from a stroke too thin for the grab's pixels.
        double ratio = inkContrast(img, inPixels(img, t.area));
        if (ratio < 4.5)
            ratio = fineInkContrast(window, t.area);
        if (ratio < 4.5)
            faults << QStringLiteral("%1: %2 at %3").arg(page, t.what).arg(ratio, 0, 'f', 2);
    }
    return faults;
}

} // namespace

class TestPageContrast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextReads_data();
    void everyTextReads();
    void disabledTabsRecede_data();
    void disabledTabsRecede();
    void monoTextsAreFixedPitch();
    void scrollHandlesShow_data();
    void scrollHandlesShow();
    void selectedSwatchKeepsEdge_data();
    void selectedSwatchKeepsEdge();
};

void TestPageContrast::initTestCase()
{
    startLikeTheProgram();
}

void TestPageContrast::everyTextReads_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("mode");
    // Whether the pages other than the start page are built before the switch, or first
    // built after it in the new mode.
    QTest::addColumn<bool>("builtBefore");
    QTest::newRow("dark") << int(Theme::Dark) << int(Theme::Dark) << true;
    QTest::newRow("light") << int(Theme::Light) << int(Theme::Light) << true;
    QTest::newRow("dark, then light") << int(Theme::Dark) << int(Theme::Light) << true;
    QTest::newRow("light, then dark") << int(Theme::Light) << int(Theme::Dark) << true;
    QTest::newRow("dark, then light, pages built after") << int(Theme::Dark) << int(Theme::Light) << false;
    QTest::newRow("light, then dark, pages built after") << int(Theme::Light) << int(Theme::Dark) << false;
}

void TestPageContrast::everyTextReads()
{
    QFETCH(int, startMode);
    QFETCH(int, mode);
    QFETCH(bool, builtBefore);
    const auto home = freshHome();
    QVERIFY(home);
    DriverRecord third = sampleDriver();
    third.model = QStringLiteral("W10");
    QList<DriverRecord> drivers{sampleDriver(), secondDriver(), third};
    QCOMPARE(storeInDefaultDatabase(drivers), QString());
    Theme::instance()->setMode(Theme::Mode(startMode));

    std::unique_ptr<MainWindow> window;
    MainWindow *w = showWindow(window);
    w->resize(1400, 950);
    auto *enclosure = requireChild<EnclosureWidget>(w);
    QTest::mouseClick(buttonWithText(enclosure, QStringLiteral("+ ADD")), Qt::LeftButton);
    const auto buildPages = [w, &drivers] {
        w->driverListPage();
        w->quickEntryPage();
        w->datasheetPage();
        w->driverDetailPage()->setDriver(drivers.first());
    };
    if (builtBefore)
        buildPages();
    Theme::instance()->setMode(Theme::Mode(mode));
    if (!builtBefore)
        buildPages();
    auto *stack = requireChild<QStackedWidget>(w);
    QStringList faults;
    for (int page = 0; page < stack->count(); ++page) {
        stack->setCurrentIndex(page);
        QCoreApplication::processEvents();
        faults << unreadable(w, QString::fromLatin1(stack->widget(page)->metaObject()->className()));
    }
    // The enclosure page's other parameter tabs, with a vented model so that the port page
    // shows its figures.
    stack->setCurrentIndex(stack->indexOf(enclosure));
    for (QComboBox *box : enclosure->findChildren<QComboBox *>())
        if (box->count() > 1 && box->itemText(0) == QStringLiteral("Sealed"))
            box->setCurrentIndex(1);
    auto *paramTabs = requireChild<QTabWidget>(enclosure, "encParamTabs");
    for (int tab = 1; tab < paramTabs->count(); ++tab) {
        paramTabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        faults << unreadable(w, QStringLiteral("enclosure tab ") + paramTabs->tabText(tab));
    }
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestPageContrast::disabledTabsRecede_data()
{
    addThemeModeRows();
}

// "PORT V" is disabled at start: its caption is visibly fainter than an enabled tab's.
void TestPageContrast::disabledTabsRecede()
{
    QFETCH(int, mode);
    const auto home = freshHome();
    QVERIFY(home);
    Theme::instance()->setMode(Theme::Mode(mode));
    EnclosureWidget page(nullptr);
    page.resize(1300, 850);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *tabs = requireChild<QTabWidget>(&page, "encPlotTabs");
    QTabBar *bar = tabs->tabBar();
    const int portV = tabs->count() - 1;
    QVERIFY(!tabs->isTabEnabled(portV));
    const QImage img = page.grab().toImage();
    const auto tabArea = [&](int i) {
        const QRect r = bar->tabRect(i);
        return QRect(bar->mapTo(&page, r.topLeft()), r.size()).adjusted(2, 3, -2, -3);
    };
    const double enabled = inkContrast(img, inPixels(img, tabArea(2)));
    const double disabled = inkContrast(img, inPixels(img, tabArea(portV)));
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(enabled >= 4.5, qPrintable(QString::number(enabled)));
    QVERIFY2(disabled < 3.0 && disabled < enabled - 1.5,
             qPrintable(QStringLiteral("%1 against %2").arg(disabled).arg(enabled)));
}

void TestPageContrast::scrollHandlesShow_data()
{
    addThemeModeRows();
}

// Where a scroll bar is the only sign of more text, its handle stands out from its groove at 3:1.
void TestPageContrast::scrollHandlesShow()
{
    QFETCH(int, mode);
    Theme::instance()->setMode(Theme::Mode(mode));
    QPlainTextEdit text;
    text.setPlainText(QStringLiteral("A line of text.\n").repeated(200));
    text.resize(300, 200);
    text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    QScrollBar *bar = text.verticalScrollBar();
    QVERIFY(bar->isVisible() && bar->maximum() > 0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    QVERIFY(handle.isValid() && handle.bottom() < bar->height() - 20);
    const QImage img = bar->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    const QColor handleColour = img.pixelColor(QPointF(handle.center()).toPoint() * ratio);
    const QColor grooveColour = img.pixelColor(QPoint(bar->width() / 2, bar->height() - 5) * ratio);
    Theme::instance()->setMode(Theme::Dark);
    const double contrast = contrastRatio(handleColour, grooveColour);
    QVERIFY2(
        contrast >= 3.0,
        qPrintable(
            QStringLiteral("%1 on %2: %3").arg(handleColour.name(), grooveColour.name()).arg(contrast, 0, 'f', 2)));
}

void TestPageContrast::selectedSwatchKeepsEdge_data()
{
    addThemeModeRows();
}

// The selected model's swatch stands out from the selection behind it (an amber model on the
// amber selection), as the edge of a graphic does, at 3:1.
void TestPageContrast::selectedSwatchKeepsEdge()
{
    QFETCH(int, mode);
    const auto home = freshHome();
    QVERIFY(home);
    Theme::instance()->setMode(Theme::Mode(mode));
    EnclosureWidget page(nullptr);
    page.resize(1300, 850);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(buttonWithText(&page, QStringLiteral("+ ADD")), Qt::LeftButton);
    auto *list = requireChild<QListWidget>(&page, "modelList");
    QCOMPARE(list->count(), 1);
    list->setFocus();
    list->setCurrentRow(0);
    QCoreApplication::processEvents();
    QVERIFY(list->item(0)->isSelected());
    const QRect row = list->visualItemRect(list->item(0));
    // The strip before the text, where the swatch is drawn.
    const QRect strip(row.left(), row.top(), 26, row.height());
    const QImage img = renderedArea(list->viewport(), strip, 4.0);
    const double edge = inkContrast(img, img.rect());
    if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
        list->grab().save(
            QDir(qEnvironmentVariable("ORVANE_GRAB_DIR"))
                .filePath(QStringLiteral("swatch-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY2(edge >= 3.0, qPrintable(QString::number(edge, 'f', 2)));
}

// The mono family is not installed here: its texts take the system's fixed-pitch font, so the
// flare sketch's box-drawing lines and the port figures keep their columns.
void TestPageContrast::monoTextsAreFixedPitch()
{
    const auto home = freshHome();
    QVERIFY(home);
    if (QFontDatabase::hasFamily(QStringLiteral("IBM Plex Mono")))
        QSKIP("IBM Plex Mono is installed; there is no fallback to check");
    EnclosureWidget page(nullptr);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The port figures are on a tab built on its first visit: every tab is visited.
    auto *paramTabs = requireChild<QTabWidget>(&page, "encParamTabs");
    for (int tab = paramTabs->count() - 1; tab >= 0; --tab)
        paramTabs->setCurrentIndex(tab);
    int monoLabels = 0;
    for (QLabel *label : page.findChildren<QLabel *>()) {
        if (!label->styleSheet().contains(QStringLiteral("IBM Plex Mono")))
            continue;
        ++monoLabels;
        // Letters, box-drawing strokes, arrows and the half sign all take one cell.
        const QFontMetrics metrics(label->font());
        const int cell = metrics.horizontalAdvance(QLatin1Char('M'));
        for (const QChar c : QStringLiteral("i.1 \u2500\u2502\u256F\u2572\u2191\u00BD"))
            QVERIFY2(metrics.horizontalAdvance(c) == cell, qPrintable(QStringLiteral("U+%1 in %2")
                                                                          .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                                                          .arg(QFontInfo(label->font()).family())));
    }
    QVERIFY(monoLabels > 5);
}

QTEST_MAIN(TestPageContrast)
#include "test_pagecontrast.moc"
