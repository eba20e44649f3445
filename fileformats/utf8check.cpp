#include "fileformats/utf8check.h"

bool Utf8Check::fail(qint64 at, qint64 onLine)
{
    badOffset = at;
    badLine = onLine;
    return false;
}

bool Utf8Check::feed(QByteArrayView piece)
{
    if (badOffset >= 0)
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(piece.data());
    const qsizetype n = piece.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        if (owed > 0) {
            if (c < low || c > high)
                return fail(leadOffset, leadLine);
            low = 0x80;
            high = 0xbf;
            --owed;
            continue;
        }
        if (c >= 0x01 && c <= 0x7f) {
            if (c == '\r')
                ++line;
            else if (c == '\n' && !lastWasCr)
                ++line;
            lastWasCr = c == '\r';
            continue;
        }
        lastWasCr = false;
        // Lead byte: how many bytes follow, and the range of the next one that keeps the
        // sequence shortest, within U+10FFFF and outside the surrogates.
        if (c >= 0xc2 && c <= 0xdf) {
            owed = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            owed = 2;
            if (c == 0xe0)
                low = 0xa0;
            else if (c == 0xed)
                high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            owed = 3;
            if (c == 0xf0)
                low = 0x90;
            else if (c == 0xf4)
                high = 0x8f;
        } else {
            return fail(offset + i, line); // NUL, a continuation byte without a lead, or a byte UTF-8 never uses
        }
        leadOffset = offset + i;
        leadLine = line;
    }
    offset += n;
    return true;
}

bool Utf8Check::finish()
{
    if (badOffset >= 0)
        return false;
    return owed == 0 || fail(leadOffset, leadLine);
}
