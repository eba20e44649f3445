#include "theme/textlines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>

QStringList fittedLines(const QString &text, const QFont &font, double width, int maxLines, Qt::TextElideMode mode)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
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
        if (lines.size() == maxLines - 1) {
            restStart = line.textStart();
            break;
        }
        lines << shown.mid(line.textStart(), line.textLength()).trimmed();
        restStart = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (restStart < shown.size())
        lines << QFontMetricsF(font).elidedText(shown.mid(restStart).trimmed(), mode, width);
    return lines;
}
