#pragma once

#include <QString>

#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QDateEdit;
class QFormLayout;
class QObject;
class QPushButton;
class QTextEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

// The small form widgets the pages share. Each page passes its own texts (and, for the
// parameter rows, its own look); style strings may hold the theme's colour tokens.

// Makes the buttons one exclusive group owned by owner, with the ids 0, 1, … in the given order.
QButtonGroup *groupExclusively(QObject *owner, std::initializer_list<QAbstractButton *> buttons);

// A page's push button without parent, in a style with the theme's tokens: Return and Enter
// press it while it has the focus, as Space does (outside a dialog Qt leaves them unused).
QPushButton *makePageButton(const QString &text, const QString &style);

// A date box without parent showing today, with a calendar pop-up, in the program's date
// format "yyyy-MM-dd".
QDateEdit *makeDateEdit();

// A form's notes box without parent, of the given fixed height: Tab and Shift+Tab move to the
// next and previous field instead of typing a tab.
QTextEdit *makeNotesEdit(const QString &placeholder, int height);

// A row caption in the themed secondary text colour on a transparent background.
QLabel *makeFormLabel(const QString &text);

// Adds the row (makeFormLabel(caption), field) to the form.
void addFormRow(QFormLayout *form, const QString &caption, QWidget *field);

// The form of a group box with right-aligned captions; spacing below 0 keeps the style's default.
QFormLayout *makeGroupForm(QGroupBox *group, int spacing = 8);

// A caption-less row of small grey italic text under the fields of a form.
void addNoteRow(QFormLayout *form, const QString &text, bool wordWrap = false);

// An empty, hidden, word-wrapped rich-text hint on the panel colour with a light accent bar,
// as the measurement forms show their target voltages.
QLabel *makeHintLabel();

// How one page draws its parameter rows.
struct ParameterRowLook {
    QString symbolStyle;
    int symbolMinimumWidth = 0; // 0 leaves the symbol column to the layout
    QString descriptionStyle;
    QString valueStyle;
    bool richTextValue = false;
};

// Symbol (bold), description, value "–" and unit in columns 0 to 3 of the given row, which then
// advances; returns the value label.
QLabel *addParameterRow(QGridLayout *grid, int &row, const QString &symbol, const QString &description,
                        const QString &unit, const ParameterRowLook &look);

// A bold column heading in row 0 of a parameter grid.
void addParameterHeader(QGridLayout *grid, int column, const QString &text, const QString &style);
