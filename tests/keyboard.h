#pragma once

// The user's keyboard ways into spin boxes and combo boxes, for widget tests.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QtTest>

// Types text into a box as a user does: select what it shows, type key by key, press Return.
inline void typeInto(QAbstractSpinBox *box, const QString &text)
{
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Focuses a spin box, selects its number (select-all leaves the suffix) and types text key by
// key, leaving the typed text uncommitted in the box.
inline void typeOver(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// Replaces the text of a spin box key by key, as a user selecting it and typing, and leaves
// the box with Tab.
inline void typeAndLeave(QAbstractSpinBox *spin, const QString &text)
{
    spin->setFocus();
    QLineEdit *edit = spin->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Chooses an item of a combo box with the keyboard: Home, then Down as often as needed.
inline void chooseItem(QComboBox *combo, int index)
{
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Moves a closed combo box to the index with the arrow keys, one item at a time.
inline void chooseWithKeys(QComboBox *combo, int index)
{
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Presses the key (Tab or Backtab) in a widget that has the focus in its shown window, as a user
// does, and returns the widget that has the focus afterwards.
inline QWidget *pressFocusKey(QWidget *widget, Qt::Key key = Qt::Key_Tab)
{
    widget->activateWindow();
    widget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    return widget->window()->focusWidget();
}

// Shows the form, presses Tab in its notes box and checks that the focus went on to another
// field and that the box took no character.
inline void checkTabLeavesNotes(QWidget *form, QTextEdit *notes)
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    const QString before = notes->toPlainText();
    QWidget *next = pressFocusKey(notes);
    QVERIFY(next && next != notes);
    QCOMPARE(notes->toPlainText(), before);
}

// Rows for the driver pages' buttons, Return and keypad Enter on each: what presses a focused
// button besides Space.
inline void pageButtonKeyRows()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char *caption : {"Use for Enclosure", "Edit", "Delete"}) {
        QTest::addRow("%s, Return", caption) << caption << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, Enter", caption) << caption << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}
