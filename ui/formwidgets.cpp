/*
 * Builds the small widgets and rows that pages put into forms and parameter grids, styled through
 * setThemedStyle so their colour tokens resolve again on a theme switch. Widgets come back without
 * parent until a layout takes them in. The exceptions are the button group, owned by owner, and
 * the form layout, installed on its group box. ReturnPresses is a filter owned by its button that
 * turns Return and Enter into a click. makeDateEdit ties its weekend colour to Theme::themeChanged
 * for as long as the calendar lives.
 */
#include "ui/formwidgets.h"

#include "core/numeric.h"
#include "theme/theme.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextEdit>

namespace {

// An empty style leaves the widget unthemed, so a look with no style for a column keeps the
// default appearance.
void setStyle(QWidget *widget, const QString &style)
{
    if (!style.isEmpty())
        setThemedStyle(widget, style);
}

bool isReturn(const QKeyEvent *key)
{
    // The keypad flag is masked out so the keypad's Enter, which carries it, still matches.
    // Shift+Return or Ctrl+Return pass through untouched.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Return and Enter on the button it watches press that button; a shortcut of the window on
// Return gives way while the button has the focus.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isReturn(key))
            return false;
        // Accepting ShortcutOverride tells Qt the focused widget takes the key itself, so a window
        // shortcut on Return does not fire and the KeyPress then arrives here.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        auto *button = static_cast<QAbstractButton *>(watched);
        // Auto-repeat is skipped so holding the key clicks once. The key is consumed even on a
        // disabled button, so it never reaches a parent.
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

QPushButton *makePageButton(const QString &text, const QString &style)
{
    auto *button = new QPushButton(text);
    setStyle(button, style);
    // The filter is a child of the button and is deleted with it. The static_cast in eventFilter
    // relies on it watching only this button.
    button->installEventFilter(new ReturnPresses(button));
    return button;
}

QButtonGroup *groupExclusively(QObject *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    // Ids follow list order: with {a, b, c}, checkedId() gives 0, 1 or 2, and -1 while none is
    // checked.
    int id = 0;
    for (QAbstractButton *button : buttons)
        group->addButton(button, id++);
    return group;
}

QDateEdit *makeDateEdit()
{
    auto *edit = new QDateEdit(QDate::currentDate());
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(dateFormat());
    // The themed header padding would keep every week row taller than the pop-up leaves room
    // for, cutting the sixth: the rows share the height the pop-up has.
    QCalendarWidget *calendar = edit->calendarWidget();
    // When no child has that name, the lookup yields null and the rows keep their styled height.
    if (auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview")))
        view->verticalHeader()->setMinimumSectionSize(0);
    // Weekends in the theme's red, which reads in both modes (the calendar's own pure red does not).
    const auto weekendInk = [calendar] {
        for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
            // Only the foreground of the existing weekday format changes, so anything else the
            // calendar sets for those days stays.
            QTextCharFormat format = calendar->weekdayTextFormat(day);
            format.setForeground(Theme::instance()->error());
            calendar->setWeekdayTextFormat(day, format);
        }
    };
    weekendInk();
    // The connection uses calendar as context, so it is dropped when the date edit and its
    // calendar are destroyed.
    QObject::connect(Theme::instance(), &Theme::themeChanged, calendar, weekendInk);
    return edit;
}

QTextEdit *makeNotesEdit(const QString &placeholder, int height)
{
    auto *edit = new QTextEdit;
    edit->setTabChangesFocus(true);
    edit->setPlaceholderText(placeholder);
    edit->setFixedHeight(height);
    return edit;
}

QLabel *makeFormLabel(const QString &text)
{
    auto *label = new QLabel(text);
    setThemedStyle(label, "color:%text2%; background:transparent;");
    return label;
}

void addFormRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    form->addRow(makeFormLabel(caption), field);
}

QFormLayout *makeGroupForm(QGroupBox *group, int spacing)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    if (spacing >= 0)
        form->setSpacing(spacing);
    return form;
}

void addNoteRow(QFormLayout *form, const QString &text, bool wordWrap)
{
    auto *note = new QLabel(text);
    setThemedStyle(note, "color:%aside%; font-size:8pt; font-style:italic;");
    note->setWordWrap(wordWrap);
    form->addRow(note);
}

QLabel *makeHintLabel()
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    setThemedStyle(label, "QLabel { background:%panel%; border-left:4px solid %accentLt%; padding:6px 10px; "
                          "border-radius:3px; color:%accent%; }");
    // Hidden until a page gives it text, so an empty hint takes no room in its layout.
    label->hide();
    return label;
}

QLabel *addParameterRow(QGridLayout *grid, int &row, const QString &symbol, const QString &description,
                        const QString &unit, const ParameterRowLook &look)
{
    // The <b> tags make the label's automatic detection read the symbol as rich text, so markup in
    // symbol, such as a subscript, is rendered.
    auto *symbolLabel = new QLabel(QStringLiteral("<b>") + symbol + QStringLiteral("</b>"));
    setStyle(symbolLabel, look.symbolStyle);
    if (look.symbolMinimumWidth > 0)
        symbolLabel->setMinimumWidth(look.symbolMinimumWidth);
    auto *descriptionLabel = new QLabel(description);
    setStyle(descriptionLabel, look.descriptionStyle);
    auto *value = new QLabel(dashText());
    // Forcing rich text means every later value is read as markup, whether or not it starts with a
    // tag.
    if (look.richTextValue)
        value->setTextFormat(Qt::RichText);
    setStyle(value, look.valueStyle);
    auto *unitLabel = new QLabel(unit);
    setThemedStyle(unitLabel, "color:%faint%;");
    grid->addWidget(symbolLabel, row, 0);
    grid->addWidget(descriptionLabel, row, 1);
    grid->addWidget(value, row, 2);
    grid->addWidget(unitLabel, row, 3);
    // row advances through the reference, so successive calls fill consecutive rows: starting at 1
    // under a header, three calls fill rows 1 to 3 and leave row at 4.
    ++row;
    return value;
}

void addParameterHeader(QGridLayout *grid, int column, const QString &text, const QString &style)
{
    auto *label = new QLabel(QStringLiteral("<b>") + text + QStringLiteral("</b>"));
    setThemedStyle(label, style);
    // Headings always go in row 0, so parameter rows must start at 1 to avoid sharing cells with
    // them.
    grid->addWidget(label, 0, column);
}
