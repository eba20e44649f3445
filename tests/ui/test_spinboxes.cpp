/*
 * Checks the four spin box classes for wheel and keyboard behaviour. makeBox, valueOf and setUp
 * let one test body drive both the double and the integer boxes, and Page sets a box inside a
 * short scroll area over tall content, so a wheel turn the box passes on scrolls the page instead.
 * In the rows, the no-scroll boxes never change on the wheel, the wheel-when-focused boxes step
 * only when they already have focus and then keep the page still, and no box takes focus from the
 * wheel under StrongFocus. A second wheel test shows that under WheelFocus the same event both
 * focuses and steps the box.
 */
#include "ui/spinboxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// Stored as ints in the data rows and cast back with Kind(kind).
enum Kind { NoScroll, NoScrollInt, WheelFocused, WheelFocusedInt };

QAbstractSpinBox *makeBox(Kind kind)
{
    switch (kind) {
    case NoScroll:
        return new NoScrollSpinBox;
    case NoScrollInt:
        return new NoScrollIntSpinBox;
    case WheelFocused:
        return new WheelWhenFocusedSpinBox;
    case WheelFocusedInt:
        return new WheelWhenFocusedIntSpinBox;
    }
    // Reached only for a value outside Kind; callers use the result without checking.
    return nullptr;
}

double valueOf(QAbstractSpinBox *box)
{
    if (auto *d = qobject_cast<QDoubleSpinBox *>(box))
        return d->value();
    // Any box that is not a QDoubleSpinBox is taken to be a QSpinBox; its int value is returned as
    // a double so one comparison covers both kinds.
    return qobject_cast<QSpinBox *>(box)->value();
}

// Range 0 to 100 starting at 50 with a step of 1, so one step gives 51 or 49 and a page step of
// ten gives 59.
void setUp(QAbstractSpinBox *box)
{
    if (auto *d = qobject_cast<QDoubleSpinBox *>(box)) {
        d->setRange(0, 100);
        d->setSingleStep(1);
        d->setValue(50);
    } else {
        auto *i = qobject_cast<QSpinBox *>(box);
        i->setRange(0, 100);
        i->setValue(50);
    }
}

// A long scrolling page: an unrelated line edit, the box under test, and filler below.
struct Page {
    QScrollArea area;
    QLineEdit *other = nullptr;
    QAbstractSpinBox *box = nullptr;

    explicit Page(Kind kind)
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        other = new QLineEdit;
        box = makeBox(kind);
        setUp(box);
        layout->addWidget(other);
        layout->addWidget(box);
        // The 2000 px spacing makes the content far taller than the 200 px area, so the scroll bar
        // has room to move.
        layout->addSpacing(2000);
        area.setWidget(content);
        area.resize(300, 200);
    }
};

// A wheel turn as the platform delivers it: spontaneous, to the widget under the cursor
// (the box's line edit), through QApplication::notify, which gives wheel focus and
// passes ignored events on to the parents.
void turnWheelOver(QAbstractSpinBox *box)
{
    // The event goes to the box's inner line edit, the child that lies under the cursor.
    QWidget *target = box->findChild<QLineEdit *>();
    QVERIFY(target);
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    // An angle delta of (0, -120) is one notch downward: if the box accepts it, 50 becomes 49.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(target, &event);
}

} // namespace

class TestSpinBoxes : public QObject {
    Q_OBJECT
private slots:
    void wheel_data();
    void wheel();
    void wheelFocusPolicyMatters();
    void keyboardSteps_data();
    void keyboardSteps();
};

void TestSpinBoxes::wheel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<double>("expectedValue");
    QTest::addColumn<bool>("pageScrolls");
    QTest::newRow("no-scroll unfocused") << int(NoScroll) << false << 50.0 << true;
    QTest::newRow("no-scroll focused") << int(NoScroll) << true << 50.0 << true;
    QTest::newRow("no-scroll int unfocused") << int(NoScrollInt) << false << 50.0 << true;
    QTest::newRow("no-scroll int focused") << int(NoScrollInt) << true << 50.0 << true;
    QTest::newRow("wheel-focused unfocused") << int(WheelFocused) << false << 50.0 << true;
    QTest::newRow("wheel-focused focused") << int(WheelFocused) << true << 49.0 << false;
    QTest::newRow("wheel-focused int unfocused") << int(WheelFocusedInt) << false << 50.0 << true;
    QTest::newRow("wheel-focused int focused") << int(WheelFocusedInt) << true << 49.0 << false;
}

void TestSpinBoxes::wheel()
{
    QFETCH(int, kind);
    QFETCH(bool, focused);
    QFETCH(double, expectedValue);
    QFETCH(bool, pageScrolls);

    Page page{Kind(kind)};
    page.area.show();
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    // StrongFocus is checked first because a box with wheel focus would take focus from the wheel
    // and change the outcome, as the next test shows.
    QCOMPARE(page.box->focusPolicy(), Qt::StrongFocus);
    QWidget *focusTarget = focused ? static_cast<QWidget *>(page.box) : page.other;
    focusTarget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focusTarget->hasFocus());
    // The page starts at the top, so any positive scroll bar value afterwards means the event
    // reached the scroll area.
    QCOMPARE(page.area.verticalScrollBar()->value(), 0);

    turnWheelOver(page.box);

    QCOMPARE(valueOf(page.box), expectedValue);
    QCOMPARE(page.area.verticalScrollBar()->value() > 0, pageScrolls);
    QCOMPARE(page.box->hasFocus(), focused);
}

// The same spontaneous event on a box that still has the spin box's default wheel focus
// policy focuses it and steps it: the delivery above is the one that shows the fault.
void TestSpinBoxes::wheelFocusPolicyMatters()
{
    Page page(WheelFocused);
    // Puts back the spin box default focus policy so the wheel may give focus.
    page.box->setFocusPolicy(Qt::WheelFocus);
    page.area.show();
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    page.other->setFocus();
    QTRY_VERIFY(page.other->hasFocus());

    turnWheelOver(page.box);

    QVERIFY(page.box->hasFocus());
    QCOMPARE(valueOf(page.box), 49.0);
}

void TestSpinBoxes::keyboardSteps_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("no-scroll") << int(NoScroll);
    QTest::newRow("no-scroll int") << int(NoScrollInt);
    QTest::newRow("wheel-focused") << int(WheelFocused);
    QTest::newRow("wheel-focused int") << int(WheelFocusedInt);
}

void TestSpinBoxes::keyboardSteps()
{
    QFETCH(int, kind);
    // The box is shown as its own top-level window, with no page around it.
    std::unique_ptr<QAbstractSpinBox> box(makeBox(Kind(kind)));
    setUp(box.get());
    box->show();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_Up);
    QCOMPARE(valueOf(box.get()), 51.0);
    QTest::keyClick(box.get(), Qt::Key_Down);
    QTest::keyClick(box.get(), Qt::Key_Down);
    QCOMPARE(valueOf(box.get()), 49.0);
    // Page Up steps ten single steps: 49 becomes 59, and Page Down brings it back to 49.
    QTest::keyClick(box.get(), Qt::Key_PageUp);
    QCOMPARE(valueOf(box.get()), 59.0);
    QTest::keyClick(box.get(), Qt::Key_PageDown);
    QCOMPARE(valueOf(box.get()), 49.0);
}

QTEST_MAIN(TestSpinBoxes)
#include "test_spinboxes.moc"
