/*
 * Breaks text into at most maxLines lines of a given width with QTextLayout, eliding whatever
 * remains into the last line. The text is first normalised: control and separator characters
 * become blanks, and a zero-width mark follows each '_' and '-' so the layout can break there. The
 * marks are stripped from every line that is returned.
 */
#include "theme/textlines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

namespace {

// A zero-width space after '_' and '-' lets the layout break a file stem there as at a blank;
// zero-width spaces are taken out of the lines.
constexpr QChar breakMark(0x200B);

QString withoutBreakMarks(QString text)
{
    return text.remove(breakMark);
}

} // namespace

QStringList fittedLines(const QString &text, const QFont &font, double width, int maxLines, Qt::TextElideMode mode)
{
    QString shown;
    shown.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
        shown += c;
        if (c == QLatin1Char('_') || c == QLatin1Char('-'))
            shown += breakMark;
    }
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    qsizetype restStart = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once maxLines - 1 lines are filled, everything from this line's start goes into one
        // elided last line; with maxLines 1, the whole text is elided.
        if (lines.size() == maxLines - 1) {
            restStart = line.textStart();
            break;
        }
        lines << withoutBreakMarks(shown.mid(line.textStart(), line.textLength())).trimmed();
        restStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // This step is skipped when all the text already fits in the lines, so no empty trailing line
    // is added.
    if (restStart < shown.size())
        lines << QFontMetricsF(font).elidedText(withoutBreakMarks(shown.mid(restStart)).trimmed(), mode, width);
    return lines;
}
