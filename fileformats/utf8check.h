#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Whether bytes are UTF-8 text: well-formed UTF-8 (shortest forms, no surrogates, nothing above
// U+10FFFF) without a NUL, which no text file holds and UTF-16 text is full of. The bytes may
// come piece by piece, a sequence running across pieces; the lines are counted on the way (LF,
// CR LF and a lone CR end one, also inside a quoted field), so that the first fault can be named
// by its line in the file.
class Utf8Check {
public:
    // False from the first byte that is not UTF-8 text on.
    bool feed(QByteArrayView piece);
    // The end of the bytes: false when they end inside a sequence.
    bool finish();

    // The first fault: the offset of its first byte (a sequence's lead byte) among all the bytes
    // fed and the line it stands on, counted from 1; -1 and 0 while there is none.
    qint64 faultOffset() const { return badOffset; }
    qint64 faultLine() const { return badLine; }

private:
    bool fail(qint64 at, qint64 onLine);

    qint64 offset = 0; // bytes fed before the current piece
    qint64 line = 1;
    bool lastWasCr = false;
    int owed = 0;             // continuation bytes the open sequence still needs
    unsigned char low = 0x80; // range of the next continuation byte
    unsigned char high = 0xbf;
    qint64 leadOffset = -1; // where the open sequence began
    qint64 leadLine = 0;
    qint64 badOffset = -1;
    qint64 badLine = 0;
};
