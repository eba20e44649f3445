#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QFont;

// A text broken into lines of at most width (in the font's units), at blanks and after '_' and '-' where it can and
// anywhere else where it must (a file name has no blanks). Control characters and line or
// paragraph separators, which a name from a file may hold, count as blanks. Past maxLines, the
// last line holds the rest, elided with mode.
QStringList fittedLines(const QString &text, const QFont &font, double width, int maxLines, Qt::TextElideMode mode);
