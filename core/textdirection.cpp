#include "core/textdirection.h"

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
    // Looked at without a copy: most names are left-to-right and come back as they are.
    bool needed = false;
    for (qsizetype i = 0; i < name.size() && !needed; ++i) {
        char32_t c = name.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            ++i;
        }
        needed = turnsDirection(c);
    }
    if (!needed)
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

QString shortenedName(const QString &name)
{
    if (name.size() <= maxShownNameChars)
        return name;
    qsizetype cut = maxShownNameChars - 1;
    if (name.at(cut - 1).isHighSurrogate())
        --cut;
    return name.left(cut) + QChar(0x2026);
}

QString middleShortenedName(const QString &name)
{
    if (name.size() <= maxShownNameChars)
        return name;
    qsizetype head = maxShownNameChars / 2;
    qsizetype tail = maxShownNameChars - 1 - head;
    if (name.at(head - 1).isHighSurrogate())
        --head;
    if (name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.left(head) + QChar(0x2026) + name.right(tail);
}
