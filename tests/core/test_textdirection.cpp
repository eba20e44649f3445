/*
 * Checks the two name helpers from core/textdirection.h: isolatedName and middleShortenedName.
 * isolatedName must return a purely left-to-right name unchanged. It must wrap any name holding a
 * right-to-left letter or a directional control between FSI and PDI. Inside that wrapping it drops
 * stray PDIs and closes isolates left open. wordsAfterStayInOrder lays out the isolated name
 * followed by fixed program words with QTextLayout, then checks that the words still run left to
 * right. middleShortenedName must keep at most maxShownNameChars UTF-16 units as head, ellipsis
 * and tail, never splitting a surrogate pair.
 */
#include "core/textdirection.h"

#include <QTextLayout>
#include <QtTest>

namespace {

// In the Unicode bidi rules FSI opens an isolate and PDI closes it, so a wrapped name cannot
// change the direction of the text around it; rlo is the right-to-left override.
const QString fsi = QStringLiteral("\u2068");
const QString pdi = QStringLiteral("\u2069");
const QString rlo = QStringLiteral("\u202E");

// The on-screen x of each character of text[from, to) laid out on one line.
QList<qreal> positions(const QString &text, int from, int to)
{
    // The line width of 100000 keeps all text on one line, so cursorToX(i) is the visual x of the
    // cursor before UTF-16 index i, and order can be compared across the whole string.
    QTextLayout layout(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> xs;
    // from and to are UTF-16 indices into text, so callers pass the size of the prefix to skip it.
    for (int i = from; i < to; ++i)
        xs << line.cursorToX(i);
    return xs;
}

} // namespace

class TestTextDirection : public QObject {
    Q_OBJECT
private slots:
    void isolation_data();
    void isolation();
    void wordsAfterStayInOrder_data();
    void wordsAfterStayInOrder();
    void middleShortened_data();
    void middleShortened();
};

void TestTextDirection::isolation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A null name stays null and gets no FSI or PDI.
    QTest::newRow("empty") << QString() << QString();
    // Letters, digits and punctuation that read left to right need no isolate, so these two rows
    // come back exactly as given.
    QTest::newRow("latin, digits, punctuation") << "Acme W10 / 40 L (copy) \u2013 #2"
                                                << "Acme W10 / 40 L (copy) \u2013 #2";
    QTest::newRow("accents and Greek") << "B\u00e9ta \u03a9-8"
                                       << "B\u00e9ta \u03a9-8";
    // Every row from here holds a right-to-left letter or a directional control, so each expected
    // text is wrapped in one FSI…PDI pair.
    QTest::newRow("right-to-left override") << "Box \u202E1" << fsi + "Box \u202E1" + pdi;
    QTest::newRow("left-to-right override") << "\u202Dx" << fsi + "\u202Dx" + pdi;
    QTest::newRow("embedding") << "a\u202Bb" << fsi + "a\u202Bb" + pdi;
    QTest::newRow("pop formatting alone") << "a\u202C" << fsi + "a\u202C" + pdi;
    QTest::newRow("Hebrew") << "\u05d0\u05d1 12" << fsi + "\u05d0\u05d1 12" + pdi;
    QTest::newRow("Arabic") << "\u0645\u0643\u0628\u0631" << fsi + "\u0645\u0643\u0628\u0631" + pdi;
    QTest::newRow("Arabic digits") << "W\u0661\u0662" << fsi + "W\u0661\u0662" + pdi;
    // U+10900 lies outside the first plane and is stored as a surrogate pair, so its direction is
    // found only by reading code points, not single UTF-16 units.
    QTest::newRow("right-to-left letter outside the first plane")
        << QString::fromUcs4(U"\U00010900x") << fsi + QString::fromUcs4(U"\U00010900x") + pdi;
    // A stray pop would end the wrapping and let the override after it out.
    QTest::newRow("stray pop dropped") << "a\u2069\u202Eb" << fsi + "a\u202Eb" + pdi;
    // The RLI (U+2067) is never closed in the name, so the result carries one PDI to close it and
    // then the outer PDI: two at the end.
    QTest::newRow("open isolate closed") << "a\u2067\u202Eb" << fsi + "a\u2067\u202Eb" + pdi + pdi;
    QTest::newRow("balanced isolate kept") << "a\u2066b\u2069c" << fsi + "a\u2066b\u2069c" + pdi;
    // The leading PDI matches nothing and is dropped. The two FSIs left open each get a PDI, and
    // the wrapping adds its own, giving three PDIs.
    QTest::newRow("two open, one stray before") << "\u2069\u2068\u2068x" << fsi + "\u2068\u2068x" + pdi + pdi + pdi;
}

void TestTextDirection::isolation()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(isolatedName(name), expected);
}

// The program's words after an isolated name are laid out left to right, as written, whatever
// the name holds: each character stands right of the one before it.
void TestTextDirection::wordsAfterStayInOrder_data()
{
    QTest::addColumn<QString>("name");
    // Rows with false only check the isolated name; true rows also show that the same words after
    // the bare name come out reversed.
    QTest::addColumn<bool>("bareTurned"); // the words after the bare name are turned around
    QTest::newRow("override") << "Box " + rlo + "Kick" << true;
    QTest::newRow("override after a stray pop") << "Box" + pdi + rlo + "Kick" << true;
    QTest::newRow("override before an open isolate") << "Box " + rlo + "\u2067Kick" << false;
    QTest::newRow("Hebrew") << QStringLiteral("\u05d0\u05d1\u05d2 1") << false;
}

void TestTextDirection::wordsAfterStayInOrder()
{
    QFETCH(QString, name);
    QFETCH(bool, bareTurned);
    // The trailing words hold brackets, = and an en dash, characters whose direction depends on
    // the text before them.
    const QString words = QStringLiteral("  [Fc=\u2013, Qtc=\u2013]");
    const QString isolated = isolatedName(name);
    // Only the words' characters are measured: from the end of the isolated name to the end of the
    // whole string.
    const QList<qreal> xs = positions(isolated + words, int(isolated.size()), int((isolated + words).size()));
    for (int i = 1; i < xs.size(); ++i)
        QVERIFY2(xs.at(i) > xs.at(i - 1), qPrintable(QStringLiteral("character %1 of the words").arg(i)));

    // The same text with the bare name is turned around: the check can see the fault.
    if (bareTurned) {
        // A laid-out string whose last character lies left of its first proves the bare name
        // reversed the words, so the check above can fail.
        const QList<qreal> bare = positions(name + words, int(name.size()), int((name + words).size()));
        QVERIFY(bare.last() < bare.first());
    }
}

void TestTextDirection::middleShortened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString ellipsis(QChar(0x2026));
    const QString sixty(60, QLatin1Char('a'));
    // Exactly 60 units are shown whole, so 60 is the largest length left uncut.
    QTest::newRow("60 characters: whole") << sixty << sixty;
    // 61 units become 30 from the head, one ellipsis and the last 29: 60 in all.
    QTest::newRow("61: 30, the ellipsis, the last 29")
        << QString(31, QLatin1Char('a')) + QString(30, QLatin1Char('b'))
        << QString(30, QLatin1Char('a')) + ellipsis + QString(29, QLatin1Char('b'));
    // U+1F50A (speaker) is a surrogate pair: a pair the cut would split goes whole.
    const QString speaker = QStringLiteral("\U0001F50A");
    // The pair sits at units 29–30. A 30-unit head would end on its high surrogate, so the head
    // stops at 29 and the pair is left out: 29 + 1 + 29 = 59.
    QTest::newRow("pair at the end of the head")
        << QString(29, QLatin1Char('a')) + speaker + QString(40, QLatin1Char('b'))
        << QString(29, QLatin1Char('a')) + ellipsis + QString(29, QLatin1Char('b'));
    // The name is 40 + 2 + 28 = 70 units. A 29-unit tail would start on the pair's low surrogate,
    // so the tail keeps only the 28 b's: 30 + 1 + 28 = 59.
    QTest::newRow("pair at the start of the tail")
        << QString(40, QLatin1Char('a')) + speaker + QString(28, QLatin1Char('b'))
        << QString(30, QLatin1Char('a')) + ellipsis + QString(28, QLatin1Char('b'));
}

void TestTextDirection::middleShortened()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(middleShortenedName(name), shown);
    // size() counts UTF-16 units, so the bound holds in units, not in characters.
    QVERIFY(middleShortenedName(name).size() <= maxShownNameChars);
}

QTEST_MAIN(TestTextDirection)
#include "test_textdirection.moc"
