/*
 * Tests the form-building helpers: the spin box factory, labelled form rows, group forms with note
 * rows, the hint label, parameter grid rows, the notes editor's Tab handling, and the date edit's
 * calendar pop-up. Styles that the helpers build are expected to come out with every %token%
 * resolved, so they are compared against hexColor of the matching Theme accessor, and text colours
 * are measured with contrastRatio against the page or panel colour. Tests that switch the Theme
 * mode return it to Dark before finishing. The calendar test opens the real pop-up with a mouse
 * click, checks that no week row is clipped and measures ink contrast on painted pixels with
 * fineInkContrast.
 */
#include "contrast.h"
#include "keyboard.h"
#include "theme/theme.h"
#include "ui/formwidgets.h"
#include "ui/spinboxes.h"
#include "ui/themeapp.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextEdit>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

class TestFormWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // makeSpinBox takes minimum, maximum, decimals, step and suffix, and returns a box with no
    // parent, which the unique_ptr owns.
    void spinBoxKeepsRangeDecimalsStepSuffix()
    {
        // Smallest minimum of the measurement boxes: four decimals must not round it to 0.
        std::unique_ptr<NoScrollSpinBox> box(makeSpinBox(0.0001, 50, 4, 0.001, QStringLiteral(" V rms")));
        QCOMPARE(box->minimum(), 0.0001);
        QCOMPARE(box->maximum(), 50.0);
        QCOMPARE(box->decimals(), 4);
        QCOMPARE(box->singleStep(), 0.001);
        QCOMPARE(box->suffix(), QStringLiteral(" V rms"));
        QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QVERIFY(box->parent() == nullptr);
        // Out-of-range values are clamped: 0 becomes the 0.0001 minimum and 80 becomes the 50
        // maximum.
        box->setValue(0);
        QCOMPARE(box->value(), 0.0001);
        box->setValue(80);
        QCOMPARE(box->value(), 50.0);
    }

    void formLabelAndRow()
    {
        QWidget host;
        auto *form = new QFormLayout(&host);
        auto *field = new QLineEdit;
        // addFormRow makes the label itself and puts the given field, unchanged, in the field
        // role.
        addFormRow(form, QStringLiteral("Model:"), field);
        QCOMPARE(form->rowCount(), 1);
        auto *label = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::LabelRole)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Model:"));
        QVERIFY(!label->styleSheet().contains(QLatin1Char('%')));
        // The label's style is themed when made: no % is left and it paints a transparent
        // background.
        QVERIFY(label->styleSheet().contains(QStringLiteral("background:transparent;")));
        QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), field);
    }

    void groupFormAndNotes()
    {
        QGroupBox spaced;
        // With no spacing argument the group form uses spacing 8 and right-aligned labels; passing
        // -1, as at the end, keeps the spacing a plain QFormLayout gets.
        QFormLayout *form = makeGroupForm(&spaced);
        QCOMPARE(spaced.layout(), form);
        QCOMPARE(form->spacing(), 8);
        QCOMPARE(form->labelAlignment(), Qt::AlignRight);
        addNoteRow(form, QStringLiteral("one"));
        // Each note is one spanning row; the third argument true turns on word wrap, which the
        // first note leaves off.
        addNoteRow(form, QStringLiteral("two"), true);
        auto *first = qobject_cast<QLabel *>(form->itemAt(0, QFormLayout::SpanningRole)->widget());
        auto *second = qobject_cast<QLabel *>(form->itemAt(1, QFormLayout::SpanningRole)->widget());
        QVERIFY(first && second);
        QCOMPARE(first->text(), QStringLiteral("one"));
        // A small italic aside that still reads on the page in both modes.
        for (Theme::Mode mode : {Theme::Dark, Theme::Light}) {
            Theme::instance()->setMode(mode);
            // Polishing applies the style sheet, so the font and palette read next reflect the
            // mode just set.
            first->ensurePolished();
            QVERIFY(first->font().italic());
            const double ratio =
                contrastRatio(first->palette().color(QPalette::WindowText), Theme::instance()->pageBg());
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
        Theme::instance()->setMode(Theme::Dark);
        QVERIFY(!first->wordWrap());
        QVERIFY(second->wordWrap());

        QGroupBox plain;
        QGroupBox reference;
        QCOMPARE(makeGroupForm(&plain, -1)->spacing(), (new QFormLayout(&reference))->spacing());
    }

    void hintLabelStartsHidden()
    {
        std::unique_ptr<QLabel> hint(makeHintLabel());
        QVERIFY(hint->isHidden());
        QVERIFY(hint->text().isEmpty());
        QVERIFY(hint->wordWrap());
        QCOMPARE(hint->textFormat(), Qt::RichText);
        const QString style = hint->styleSheet();
        QVERIFY2(!style.contains(QLatin1Char('%')), qPrintable(style));
        // The hint's colours are resolved in whatever mode is current when it is made, here the
        // panel colour for the background and accentLight for the 4 px left border.
        QVERIFY(style.contains(QStringLiteral("background:") + hexColor(Theme::instance()->panelBg())));
        QVERIFY(style.contains(QStringLiteral("border-left:4px solid ") + hexColor(Theme::instance()->accentLight())));
    }

    // Each page passes its own look; the row takes columns 0 to 3 and the next row follows.
    void parameterRowsTakeThePageLook()
    {
        QWidget host;
        auto *grid = new QGridLayout(&host);
        // The header goes to row 0 in the given column, 2 here, bolded, with its style kept
        // verbatim since it holds no tokens.
        addParameterHeader(grid, 2, QStringLiteral("Value"), QStringLiteral("color:#777;font-size:8pt;"));
        ParameterRowLook look;
        look.symbolStyle = QStringLiteral("color:%text2%;");
        look.symbolMinimumWidth = 42;
        look.descriptionStyle = QStringLiteral("color:#555;");
        look.valueStyle = QStringLiteral("font-weight:bold; color:%text2%;");
        look.richTextValue = true;
        // addParameterRow writes to the row it is given and advances it, so two calls starting at
        // 1 leave row at 3.
        int row = 1;
        QLabel *value =
            addParameterRow(grid, row, QStringLiteral("Qts"), QStringLiteral("Total Q"), QStringLiteral("–"), look);
        QLabel *second = addParameterRow(grid, row, QStringLiteral("BL"), QStringLiteral("Force factor"),
                                         QStringLiteral("Tm"), ParameterRowLook());
        QCOMPARE(row, 3);

        auto cell = [grid](int r, int c) { return qobject_cast<QLabel *>(grid->itemAtPosition(r, c)->widget()); };
        QCOMPARE(cell(0, 2)->text(), QStringLiteral("<b>Value</b>"));
        QCOMPARE(cell(0, 2)->styleSheet(), QStringLiteral("color:#777;font-size:8pt;"));
        const QString text2 = hexColor(Theme::instance()->textSecondary());
        QCOMPARE(cell(1, 0)->text(), QStringLiteral("<b>Qts</b>"));
        // %text2% in the look resolves to textSecondary; a literal colour such as the
        // description's #555 is kept as written.
        QCOMPARE(cell(1, 0)->styleSheet(), QStringLiteral("color:") + text2 + QLatin1Char(';'));
        QCOMPARE(cell(1, 0)->minimumWidth(), 42);
        QCOMPARE(cell(1, 1)->text(), QStringLiteral("Total Q"));
        QCOMPARE(cell(1, 1)->styleSheet(), QStringLiteral("color:#555;"));
        // The returned label is the value in column 2; it starts as "–", while the fifth argument
        // goes to column 3, as "Tm" on the second row shows.
        QCOMPARE(cell(1, 2), value);
        QCOMPARE(value->text(), QStringLiteral("–"));
        QCOMPARE(value->textFormat(), Qt::RichText);
        QCOMPARE(value->styleSheet(), QStringLiteral("font-weight:bold; color:") + text2 + QLatin1Char(';'));
        QCOMPARE(cell(1, 3)->text(), QStringLiteral("–"));
        const double unitRatio =
            contrastRatio(cell(1, 3)->palette().color(QPalette::WindowText), Theme::instance()->panelBg());
        QVERIFY2(unitRatio >= 4.5, qPrintable(QString::number(unitRatio)));

        QCOMPARE(cell(2, 2), second);
        // A default ParameterRowLook gives plain AutoText and empty styles on the symbol and
        // value.
        QCOMPARE(second->textFormat(), Qt::AutoText);
        QVERIFY(second->styleSheet().isEmpty());
        QVERIFY(cell(2, 0)->styleSheet().isEmpty());
        QCOMPARE(cell(2, 3)->text(), QStringLiteral("Tm"));
    }

    void notesBoxPassesTabOn()
    {
        QWidget host;
        auto *form = new QFormLayout(&host);
        auto *before = new QLineEdit;
        // makeNotesEdit returns an editor with no parent; once released and added to the form, the
        // host owns it.
        std::unique_ptr<QTextEdit> detached(makeNotesEdit(QStringLiteral("Notes…"), 64));
        QVERIFY(detached->parent() == nullptr);
        QTextEdit *notes = detached.release();
        auto *after = new QLineEdit;
        form->addRow(QStringLiteral("Make:"), before);
        form->addRow(QStringLiteral("Notes:"), notes);
        form->addRow(QStringLiteral("Model:"), after);
        QCOMPARE(notes->placeholderText(), QStringLiteral("Notes…"));
        QCOMPARE(notes->height(), 64);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QTest::keyClicks(notes, QStringLiteral("first"));
        // pressFocusKey's result is compared with the neighbouring line edits: Tab and Backtab
        // move focus out of the notes box, and the typed text stays without a tab character added.
        QCOMPARE(pressFocusKey(notes), after);
        QCOMPARE(pressFocusKey(notes, Qt::Key_Backtab), before);
        QCOMPARE(notes->toPlainText(), QStringLiteral("first"));
    }

    void calendarShowsEveryWeekRowWhole_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("date");
        // The mode when the pop-up opens: a switch while the box is on screen.
        QTest::addColumn<int>("openMode");
        // March 2026 starts on a Sunday and fills all six week rows.
        QTest::newRow("dark, March 2026") << int(Theme::Dark) << QDate(2026, 3, 15) << int(Theme::Dark);
        QTest::newRow("light, March 2026") << int(Theme::Light) << QDate(2026, 3, 15) << int(Theme::Light);
        QTest::newRow("dark, August 2026") << int(Theme::Dark) << QDate(2026, 8, 31) << int(Theme::Dark);
        QTest::newRow("dark, then light") << int(Theme::Dark) << QDate(2026, 3, 15) << int(Theme::Light);
        QTest::newRow("light, then dark") << int(Theme::Light) << QDate(2026, 3, 15) << int(Theme::Dark);
    }

    void calendarShowsEveryWeekRowWhole()
    {
        QFETCH(int, mode);
        QFETCH(QDate, date);
        QFETCH(int, openMode);
        // The theme is installed on qApp again for each row so that the application sheet matches
        // the row's starting mode.
        Theme::instance()->setMode(Theme::Mode(mode));
        installTheme(qApp);
        QWidget host;
        auto *form = new QFormLayout(&host);
        QDateEdit *edit = makeDateEdit();
        form->addRow(QStringLiteral("Date:"), edit);
        edit->setDate(date);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // On the switch rows the mode changes while the date edit is already shown, just before
        // the pop-up is opened.
        Theme::instance()->setMode(Theme::Mode(openMode));

        // Open the pop-up as a user does, on the arrow at the right end of the box (laid out as
        // an editable combo box's).
        QStyleOptionComboBox option;
        option.initFrom(edit);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        // The arrow rectangle comes from the widget's own style for an editable combo box, so the
        // click lands where the style draws the arrow.
        const QRect arrow = edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit);
        QVERIFY(arrow.isValid());
        QTest::mouseClick(edit, Qt::LeftButton, {}, arrow.center());
        QCalendarWidget *calendar = edit->calendarWidget();
        QTRY_VERIFY(calendar->window()->isVisible());
        // The calendar's table view is found by the object name Qt gives it inside
        // QCalendarWidget.
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->viewport()->height() > 0);

        // Row 0 holds the day names; rows 1 to 6 the weeks.
        const QRect viewport = view->viewport()->rect();
        QCOMPARE(view->model()->rowCount(), 7);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                // A cell whose visual rectangle runs past the viewport is a week row cut off at
                // the bottom or a column cut at the side.
                const QRect cell = view->visualRect(view->model()->index(row, column));
                QVERIFY2(viewport.contains(cell), qPrintable(QStringLiteral("row %1 column %2: %3,%4 %5x%6 in %7x%8")
                                                                 .arg(row)
                                                                 .arg(column)
                                                                 .arg(cell.x())
                                                                 .arg(cell.y())
                                                                 .arg(cell.width())
                                                                 .arg(cell.height())
                                                                 .arg(viewport.width())
                                                                 .arg(viewport.height())));
            }
        }
        // The month and year on the navigation bar and the weekend days (their names and a
        // week of the month) read at 4.5:1.
        QWidget *popup = calendar->window();
        QStringList faults;
        // Each area is mapped into pop-up coordinates before measuring, and failures are collected
        // so that one run reports every low ratio, not just the first.
        const auto check = [&](const QString &what, QWidget *w, const QRect &area) {
            const double ratio = fineInkContrast(popup, QRect(w->mapTo(popup, area.topLeft()), area.size()));
            if (ratio < 4.5)
                faults << QStringLiteral("%1 at %2").arg(what).arg(ratio, 0, 'f', 2);
        };
        for (const char *name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
            auto *button = calendar->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(button);
            // The 2 px inset keeps the button's border out of the measured area.
            check(QLatin1String(name), button, button->rect().adjusted(2, 2, -2, -2));
        }
        // When week numbers are shown they take column 0, which moves the day columns one to the
        // right.
        const int weekColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
            // Worked example with Monday first: Saturday gives (6 - 1 + 7) % 7 = 5 and Sunday
            // gives 6, plus 1 if week numbers are shown.
            const int column = weekColumn + (int(day) - int(calendar->firstDayOfWeek()) + 7) % 7;
            for (const int row : {0, 2})
                check(QStringLiteral("day %1 row %2").arg(int(day)).arg(row), view->viewport(),
                      view->visualRect(view->model()->index(row, column)).adjusted(2, 2, -2, -2));
        }
        // With the environment variable set, the pop-up is also saved as an image named from the
        // data tag, for instance "calendar-dark_then_light.png" for the "dark, then light" row.
        if (qEnvironmentVariableIsSet("ORVANE_GRAB_DIR"))
            calendar->window()->grab().save(QDir(qEnvironmentVariable("ORVANE_GRAB_DIR"))
                                                .filePath(QStringLiteral("calendar-%1.png"))
                                                .arg(QTest::currentDataTag())
                                                .replace(QLatin1Char(' '), QLatin1Char('_'))
                                                .remove(QLatin1Char(',')));
        // The pop-up is hidden and Dark restored before the final check, so a failure does not
        // leave them for the next row.
        calendar->window()->hide();
        Theme::instance()->setMode(Theme::Dark);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestFormWidgets)
#include "test_formwidgets.moc"
