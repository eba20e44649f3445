#include "core/textdirection.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;

bool isIsolateInitiator(char32_t c)
{
    return c == 0x2066 || c == 0x2067 || c == firstStrongIsolate; // LRI, RLI, FSI
}

// A character that can change how the text around it is ordered: a right-to-left letter, an
// Arabic digit, or an explicit embedding, override or isolate.
bool turnsDirection(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

} // namespace

QString isolatedName(const QString &name)
{
    const QList<uint> codePoints = name.toUcs4();
    if (std::none_of(codePoints.begin(), codePoints.end(), [](uint c) { return turnsDirection(c); }))
        return name;

    QString out;
    out.reserve(name.size() + 4);
    out += QChar(firstStrongIsolate);
    int open = 0;
    // The isolate controls are single UTF-16 units; everything else is copied unit by unit.
    for (const QChar c : name) {
        if (isIsolateInitiator(c.unicode())) {
            ++open;
        } else if (c.unicode() == popDirectionalIsolate) {
            if (open == 0)
                continue; // would close the wrapping isolate
            --open;
        }
        out += c;
    }
    for (; open > 0; --open)
        out += QChar(popDirectionalIsolate);
    out += QChar(popDirectionalIsolate);
    return out;
}
