/*
 * Tests DriverTextMatch, a LIKE-style search with % and _ wildcards that compares pattern and
 * value after locale-dependent folding, on strings and on a DriverRecord's text fields.
 * ReadingFold does the folding, and ReadingFold::of hands out one fold per locale that threads
 * share. The data rows show that a pattern may match anywhere in the value and that case always
 * folds. They also show that accents fold unless the locale treats the accented letter as a letter
 * of its own. The other two tests cover null record fields and folding the same text from several
 * threads at once.
 */
#include "core/driverreader.h"
#include "core/readingfold.h"

#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// English folds accented Latin letters to their base letters, while Danish keeps ø and å apart;
// the rows below use both.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale danish(QLocale::Danish, QLocale::Denmark);

} // namespace

class TestReadingFold : public QObject {
    Q_OBJECT
private slots:
    void searchFindsWhatTheSortFilesTogether_data();
    void searchFindsWhatTheSortFilesTogether();
    void nullTextsHoldNothing();
    void sharedAcrossThreads();
};

void TestReadingFold::searchFindsWhatTheSortFilesTogether_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("found");
    // What a reader of the language takes as the same letters: case never counts; accents count
    // only where the language makes the accented letter one of its own (Danish "ø", "å").
    QTest::newRow("ASCII case") << english << "ZETA"
                                << "zeta" << true;
    QTest::newRow("case beyond ASCII") << english << "ünï"
                                       << "ÜNÏCØDÉ" << true;
    QTest::newRow("accent, other case") << english << "émile"
                                        << "Émile" << true;
    QTest::newRow("no accent finds the accented") << english << "emile"
                                                  << "Émile" << true;
    QTest::newRow("accented finds the plain") << english << "ÉMILE"
                                              << "emile" << true;
    // A combining acute after E folds to the same letter as the precomposed É.
    QTest::newRow("combining accent") << english << "émile"
                                      << "E\u0301mile" << true;
    // Found through "Crémé": once the accents are dropped, "creme" occurs in "crepe creme".
    QTest::newRow("other accent of the letter") << english << "crème"
                                                << "Crêpe Crémé" << true;
    QTest::newRow("other letter") << english << "emile"
                                  << "Amile" << false;
    QTest::newRow("sharp s as ss") << english << "STRASSE"
                                   << "Straße" << true;
    QTest::newRow("ss as sharp s") << english << "straße"
                                   << "STRASSE 5" << true;
    // U+FB01 is the fi ligature, which folds to the two letters f and i.
    QTest::newRow("ligature as its letters") << english << "fil"
                                             << "\uFB01lter" << true;
    QTest::newRow("slashed o, English") << english << "soren"
                                        << "Søren" << true;
    QTest::newRow("slashed o, Danish") << danish << "soren"
                                       << "Søren" << false;
    QTest::newRow("slashed o, Danish, case") << danish << "SØREN"
                                             << "søren" << true;
    QTest::newRow("ring a, Danish") << danish << "hal"
                                    << "Hål" << false;
    QTest::newRow("ring a, English") << english << "hal"
                                     << "Hål" << true;
    // Danish takes "aa" as å, so "århus" finds "Aarhus".
    QTest::newRow("Danish aa is ring a") << danish << "århus"
                                         << "Aarhus" << true;
    // The dotless ı does not fold to i.
    QTest::newRow("dotless i is its own letter") << english << "i"
                                                 << "\u0131" << false;
    QTest::newRow("Greek case and tonos") << english << "σοφια"
                                          << "ΣΟΦΊΑ" << true;
    // Final ς and medial σ fold to the same letter, so "ΛΟΓΟΣ" finds "λογος".
    QTest::newRow("final sigma") << english << "ΛΟΓΟΣ"
                                 << "λογος" << true;
    QTest::newRow("Greek is not Latin") << english << "a"
                                        << "\u03B1" << false;
    // The fullwidth letters U+FF21 and U+FF22 fold to ASCII a and b.
    QTest::newRow("fullwidth letters") << english << "ab"
                                       << "\uFF21\uFF22" << true;
    QTest::newRow("Cyrillic case") << english << "ёж"
                                   << "ЁЖИК" << true;
    // The wildcards stand for spelled characters; a wildcard sign typed otherwise is a sign.
    QTest::newRow("underscore for an accented letter") << english << "_mile"
                                                       << "Émile" << true;
    // U+1F50A lies outside the BMP and takes two UTF-16 units, yet one underscore covers it.
    QTest::newRow("underscore for a pair") << english << "x_y"
                                           << "x\U0001F50Ay" << true;
    // An underscore stands for exactly one character, never for none.
    QTest::newRow("underscore needs a character") << english << "x_y"
                                                  << "xy" << false;
    // The % runs over any characters between the accented pieces, which fold to e … e, as in
    // "Émile Frère".
    QTest::newRow("percent between accented pieces") << english << "é%È"
                                                     << "Émile Frère" << true;
    // The pieces must occur in pattern order; "Ab Eb" has an a only before its e.
    QTest::newRow("pieces in their order") << english << "e%a"
                                           << "Ab Eb" << false;
    // A lone % matches even an empty value.
    QTest::newRow("only a percent") << english << "%"
                                    << "" << true;
    // The underscore in the pattern is a wildcard and happens to stand on the "_" in the value.
    QTest::newRow("underscore in the value") << english << "0_5"
                                             << "50_50" << true;
    // A fullwidth percent folds to an ordinary "%", which is matched as a literal sign.
    QTest::newRow("fullwidth percent is a sign") << english << "\uFF05"
                                                 << "100%" << true;
    // Because it counts as a literal sign, it matches no run of characters, so "ab" is not found.
    QTest::newRow("fullwidth percent is no wildcard") << english << "a\uFF05b"
                                                      << "ab" << false;
    QTest::newRow("fullwidth underscore is a sign") << english << "a\uFF3Fb"
                                                    << "axb" << false;
}

// The search spells text and value as the list's sort files their letters, so a name is found
// under the letters it is sorted among.
void TestReadingFold::searchFindsWhatTheSortFilesTogether()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(bool, found);
    // Built once per row and used both on the plain string and on a record whose model holds it.
    const DriverTextMatch match(text, locale);
    QCOMPARE(match.matches(value), found);
    DriverRecord r;
    // Only the model is set, so this row shows that record matching looks at the model.
    r.model = value;
    QCOMPARE(match.matches(r), found);
}

// As SQLite's LIKE takes them: a NULL make, model or measured-by matches nothing, an empty one
// the text that needs no character.
void TestReadingFold::nullTextsHoldNothing()
{
    // With a default record the make, model and measured-by texts are all null, so even "%" finds
    // nothing.
    const DriverTextMatch any(QStringLiteral("%"), english);
    DriverRecord r;
    QVERIFY(!any.matches(r));
    r.measured_by = QLatin1String("");
    QVERIFY(any.matches(r));
    // The only non-null text is empty, and an underscore needs one character, so nothing matches.
    QVERIFY(!DriverTextMatch(QStringLiteral("_"), english).matches(r));
}

// One fold per locale, worked out as characters come, from any thread: each thread spells alike.
void TestReadingFold::sharedAcrossThreads()
{
    // The same locale gives the same shared fold each time; a different locale gives another.
    QCOMPARE(ReadingFold::of(english), ReadingFold::of(english));
    QVERIFY(ReadingFold::of(english) != ReadingFold::of(danish));
    QString text;
    // Builds a text of the 400 code points from U+00C0 to U+024F, many of which the fold has to
    // work out.
    for (char32_t c = 0xC0; c < 0x250; ++c)
        text += QString::fromUcs4(&c, 1);
    // Reference result from a fold built on this thread alone, separate from the shared one.
    const std::u32string alone = ReadingFold(english).spelled(text);
    std::vector<std::u32string> spelled(4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::u32string &out : spelled)
        threads.emplace_back(QThread::create([&text, &out] { out = ReadingFold::of(english)->spelled(text); }));
    for (const auto &t : threads)
        t->start();
    for (const auto &t : threads)
        QVERIFY(t->wait(30000));
    // Every thread's spelling has to equal the single-thread reference, character for character.
    for (const std::u32string &out : spelled)
        QVERIFY(out == alone);
}

QTEST_GUILESS_MAIN(TestReadingFold)
#include "test_readingfold.moc"
