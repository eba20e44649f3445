/*
 * Picks a model's colour from the current mode's plot palette by position, wrapping around.
 */
#include "theme/modelcolors.h"

#include "theme/theme.h"

QColor modelColor(int index)
{
    const QList<QColor> palette = Theme::instance()->plotPalette();
    if (palette.isEmpty())
        return QColor(QStringLiteral("#D97706"));
    const int n = int(palette.size());
    // The double modulo keeps negative indices in range: index -1 with n 8 gives ((-1 % 8) + 8) %
    // 8 = 7.
    return palette.at(((index % n) + n) % n);
}

int modelColorCount()
{
    const int n = int(Theme::instance()->plotPalette().size());
    return n > 0 ? n : 1;
}
