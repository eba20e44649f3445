#pragma once

// The user's keyboard ways into spin boxes and combo boxes, for widget tests.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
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
