#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

// The cells of the report table row with this label, or nothing when the row is absent.
inline std::optional<QStringList> rowCells(const QString &html, const QString &label)
{
    const QString start = QStringLiteral("<tr><td>") + label + QStringLiteral("</td>");
    const qsizetype at = html.indexOf(start);
    if (at < 0)
        return std::nullopt;
    const qsizetype end = html.indexOf(QStringLiteral("</tr>"), at);
    const QString row = html.mid(at + start.size(), end - at - start.size());
    static const QRegularExpression cell(QStringLiteral("<td align='right'>(.*?)</td>"));
    QStringList cells;
    for (auto it = cell.globalMatch(row); it.hasNext();)
        cells << it.next().captured(1);
    return cells;
}
