/*
 * Connects every input found under a form to one action, and reduces the same inputs to one text
 * that changes whenever an entry changes. Both functions walk the form's children kind by kind and
 * skip the line edit a spin box owns, so what is watched matches what is read. The one difference
 * is read-only text boxes, which are watched but not read. Comparing formInputsText before and
 * after editing tells whether the form differs from a saved state.
 */
#include "ui/editwatch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>

// findChildren searches recursively, so inputs nested in group boxes or scroll areas are included.
// Inputs added after this call are not connected. Each connection uses context, so it ends when
// the widget or context is destroyed.
void onAnyEdit(QWidget *form, QObject *context, const std::function<void()> &action)
{
    // A spin box's own line edit reports through the spin box, so it is skipped here.
    for (QLineEdit *edit : form->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            QObject::connect(edit, &QLineEdit::textChanged, context, action);
    for (QDoubleSpinBox *box : form->findChildren<QDoubleSpinBox *>())
        QObject::connect(box, &QDoubleSpinBox::valueChanged, context, action);
    for (QSpinBox *box : form->findChildren<QSpinBox *>())
        QObject::connect(box, &QSpinBox::valueChanged, context, action);
    // QDateEdit and QTimeEdit are QDateTimeEdits, so dateTimeChanged covers them as well.
    for (QDateTimeEdit *edit : form->findChildren<QDateTimeEdit *>())
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, context, action);
    // An editable combo box's typed text is caught by the first loop, since its line edit's parent
    // is the combo box, not a spin box.
    for (QComboBox *box : form->findChildren<QComboBox *>())
        QObject::connect(box, &QComboBox::currentIndexChanged, context, action);
    for (QTextEdit *edit : form->findChildren<QTextEdit *>())
        QObject::connect(edit, &QTextEdit::textChanged, context, action);
    for (QPlainTextEdit *edit : form->findChildren<QPlainTextEdit *>())
        QObject::connect(edit, &QPlainTextEdit::textChanged, context, action);
    // Only checkable buttons hold state. In an exclusive radio group one choice toggles two
    // buttons, so action runs twice.
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, context, action);
}

// Entries are joined in findChildren order, so two calls on a form with the same children line up
// entry by entry.
QString formInputsText(const QWidget *form)
{
    QStringList parts;
    for (const QLineEdit *edit : form->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            parts << edit->text();
    // Every QAbstractSpinBox, date edits included, is read by its displayed text, so suffix and
    // shown decimals count as part of the entry.
    for (const QAbstractSpinBox *box : form->findChildren<QAbstractSpinBox *>())
        parts << box->text();
    for (const QComboBox *box : form->findChildren<QComboBox *>())
        parts << QString::number(box->currentIndex());
    // Read-only text boxes are left out, so text the program writes into them does not count as an
    // edit.
    for (const QTextEdit *edit : form->findChildren<QTextEdit *>())
        if (!edit->isReadOnly())
            parts << edit->toPlainText();
    for (const QPlainTextEdit *edit : form->findChildren<QPlainTextEdit *>())
        if (!edit->isReadOnly())
            parts << edit->toPlainText();
    // QString::number on a bool gives "1" or "0".
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (button->isCheckable())
            parts << QString::number(button->isChecked());
    // A unit separator between the parts, which no typed text holds.
    return parts.join(QChar(0x1F));
}
