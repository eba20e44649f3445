/*
 * Checks the driver CSV format from its text rules up to whole files: how a driver becomes a line
 * (number texts, quoting, the apostrophe guard), how text is cut into records and fields, how
 * bytes are decoded, how parseDriverCsv turns text into DriverRecords while counting what it could
 * not read, and how readDriverCsv and writeDriverCsv deal with real files, with their size, line
 * and driver caps, UTF-8 errors across read pieces and failed writes. Most slots are QtTest
 * data-driven pairs, a _data slot filling a table and the slot of the same name running once per
 * row. Cases that need another user or a file-size limit run in a child process as DriverCsvChild
 * slots; each gets its path through an environment variable and writes a report that the parent
 * compares.
 */
#include "fileformats/csvimporttexts.h"
#include "fileformats/drivercsv.h"

#include "fileformats/csvfixtures.h"
#include "otheruser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

// Passed as the import day to parseDriverCsv and readDriverCsv; a row with an empty date gets this
// day, so cases compare against this fixed value instead of the clock.
const QDate importDay(2026, 12, 15);

// A driver with every field the file carries set to a distinct value.
DriverRecord fullRecord()
{
    // Each number differs from the others, so a value landing in the wrong column fails the
    // comparison. Each has at most six significant digits, so it survives the six-digit number
    // text unchanged. make holds a double quote and a comma, which force quoting; measured_by
    // holds markup; notes hold a line end and a double quote.
    DriverRecord r;
    r.id = 12;
    r.make = QStringLiteral("Sea\"Bass, Inc");
    r.model = QStringLiteral("W18 Ω");
    r.date_measured = QDate(2024, 3, 5);
    r.measured_by = QStringLiteral("<b>lab</b> & co");
    r.notes = QStringLiteral("line one\nsaid \"ok\", then left");
    r.Re = 5.6;
    r.fs = 28.36;
    r.Zmax = 48.2;
    r.f1 = 20.1;
    r.f2 = 40.2;
    r.delta_m = 0.0105;
    r.fo = 22.3;
    r.Dd = 0.132;
    r.Zmin = 6.1;
    r.f3 = 1234.56;
    r.Z12 = 16.43;
    r.R0 = 8.607;
    r.Qms = 4.5;
    r.Qes = 0.41;
    r.Qts = 0.376;
    r.mms = 0.0251;
    r.Rms = 0.9941;
    r.BL = 7.62;
    r.Cms = 0.00081;
    r.Sd = 0.0133;
    r.Vas = 0.0456;
    r.Le = 0.00045;
    r.Znom = 8;
    r.fLe = 1000;
    r.KLe = 0.0123;
    r.Xmax = 6.5;
    r.Xlim = 12;
    r.Pe = 80;
    r.Hg = 6;
    r.Vd = 86.45;
    return r;
}

} // namespace

// QtTest runs these private slots in the order they are declared, each *_data slot feeding the
// slot of the same name.
class TestDriverCsv : public QObject {
    Q_OBJECT
private slots:
    void headerLine();
    void numberText_data();
    void numberText();
    void recordLine_data();
    void recordLine();
    void splitLine_data();
    void splitLine();
    void splitRecords_data();
    void splitRecords();
    void decode_data();
    void decode();
    void parseShape_data();
    void parseShape();
    void parseNumbers_data();
    void parseNumbers();
    void parseTextsAndDates();
    void parseMultiLineNotes();
    void parseBomAndCrLf();
    void parseBinaryFile();
    void refusedFiles_data();
    void refusedFiles();
    void notUtf8AcrossPieces_data();
    void notUtf8AcrossPieces();
    void parseVeryLongField();
    void parseQuotesInsideFields();
    void parseCrOnlyLineEnds();
    void readFileLimits_data();
    void readFileLimits();
    void unreadableFileNamesReason();
    void parseTenMegabytes();
    void shortLines_data();
    void shortLines();
    void progressAndCancel();
    void roundTripThroughFile();
    void formulaGuard_data();
    void formulaGuard();
    void pieceBoundaries_data();
    void pieceBoundaries();
    void unclosedQuoteBeforeLongRest();
    void writeReplacesOnlyWhenComplete();
    void writeOpenFailure();
    void writeFailureLeavesOldFile();
};

void TestDriverCsv::headerLine()
{
    // The header has 36 names; the fixture's header string is written out by hand, so it must
    // match the generated line exactly, and any change to driverCsvHeader shows up here.
    QCOMPARE(driverCsvHeader.size(), 36);
    QCOMPARE(driverCsvHeaderLine(), header);
    // Only these five columns must be present. They are listed in lowercase because the parser
    // matches header names without regard to case or surrounding blanks (see "case and blanks in
    // header" in parseShape).
    QCOMPARE(requiredCsvColumns, QStringList({"make", "model", "re", "fs", "qts"}));
}

void TestDriverCsv::numberText_data()
{
    // Expected texts: Python's '%.6g' % value (C printf rules).
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 8.0 << "8";
    QTest::newRow("one decimal") << 6.4 << "6.4";
    QTest::newRow("small fixed") << 0.000812 << "0.000812";
    QTest::newRow("exponent -4 stays fixed") << 0.0001 << "0.0001";
    // %g switches to exponent form when the decimal exponent is below -4 or at least 6: 0.0000455
    // has exponent -5 and becomes 4.55e-05, while 0.0001 (exponent -4) and 100000 (exponent 5)
    // stay fixed.
    QTest::newRow("exponent -5") << 0.0000455 << "4.55e-05";
    QTest::newRow("million") << 1.5e6 << "1.5e+06";
    QTest::newRow("exponent 5 stays fixed") << 100000.0 << "100000";
    QTest::newRow("rounded to 6 digits") << 123456.7 << "123457";
    // 1234567 first rounds to six digits, 1.23457, and with exponent 6 it is then written as
    // 1.23457e+06.
    QTest::newRow("rounded, exponent form") << 1234567.0 << "1.23457e+06";
    QTest::newRow("third") << 1.0 / 3.0 << "0.333333";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("zero") << 0.0 << "0";
    // A value that is not a finite number is written as not given.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "0";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestDriverCsv::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(csvNumberText(value), text);
    // The same in a locale with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(csvNumberText(value), text);
    QLocale::setDefault(QLocale::c());
}

void TestDriverCsv::recordLine_data()
{
    // The expected lines fix the writing rules: id, date and numbers go unquoted; make, model,
    // measured_by and notes are always quoted, with inner double quotes doubled; an invalid date
    // leaves an empty field; a line end inside the notes is written as it is. In the notes alone,
    // a double quote is written as an apostrophe.
    QTest::addColumn<DriverRecord>("record");
    QTest::addColumn<QString>("line");

    // Written by hand from the file rules.
    QTest::newRow("full") << fullRecord()
                          << QStringLiteral(
                                 "12,\"Sea\"\"Bass, Inc\",\"W18 Ω\",2024-03-05,\"<b>lab</b> & co\",5.6,28.36,48.2,"
                                 "20.1,40.2,0.0105,22.3,0.132,6.1,1234.56,16.43,8.607,4.5,0.41,0.376,0.0251,"
                                 "0.9941,7.62,0.00081,0.0133,0.0456,0.00045,8,1000,0.0123,6.5,12,80,6,86.45,"
                                 "\"line one\nsaid 'ok', then left\"");
    // Re, fs and Vd are the first, second and last numeric columns, so both ends of the run of
    // numbers are covered. Each one is written as 0, exactly like the default record below.
    DriverRecord notFinite;
    notFinite.Re = std::numeric_limits<double>::infinity();
    notFinite.fs = std::numeric_limits<double>::quiet_NaN();
    notFinite.Vd = -std::numeric_limits<double>::infinity();
    QTest::newRow("values that are not finite numbers, written as not given")
        << notFinite
        << QStringLiteral("-1,\"\",\"\",,\"\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"\"");
    // A default record carries id -1 and no date, and every number is 0, so its line has empty
    // quoted texts, an empty unquoted date and 31 zeros.
    DriverRecord empty;
    QTest::newRow("default record, no date")
        << empty
        << QStringLiteral("-1,\"\",\"\",,\"\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\"\"");
}

void TestDriverCsv::recordLine()
{
    QFETCH(DriverRecord, record);
    QFETCH(QString, line);
    QCOMPARE(driverCsvLine(record), line);
}

void TestDriverCsv::splitLine_data()
{
    // Splits one record into fields. A double quote opens quoting only at the start of a field,
    // where blanks before it are allowed; anywhere else it is plain text. Nothing is trimmed, and
    // an empty line still gives one empty field.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty line") << "" << QStringList{""};
    QTest::newRow("plain") << "a,b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("empty fields") << "a,," << QStringList{"a", "", ""};
    QTest::newRow("comma in quotes") << "\"a,b\",c" << QStringList{"a,b", "c"};
    QTest::newRow("doubled quotes") << "\"he said \"\"x\"\"\",1" << QStringList{"he said \"x\"", "1"};
    QTest::newRow("quotes inside unquoted fields are text") << "ab\"c,d\"e,f" << QStringList{"ab\"c", "d\"e", "f"};
    QTest::newRow("inch mark") << "Acme,10\" sub,6" << QStringList{"Acme", "10\" sub", "6"};
    // The blanks before the opening quote and the one after the closing quote stay in the field,
    // while the quotes themselves are dropped.
    QTest::newRow("blanks before an opening quote") << " \t\"a,b\" ,c" << QStringList{" \ta,b ", "c"};
    // After the closing quote of "a", the rest up to the comma, b"c", is taken literally, quotes
    // included.
    QTest::newRow("text after the closing quote") << "\"a\"b\"c\",d" << QStringList{"ab\"c\"", "d"};
    QTest::newRow("empty quoted field") << "\"\",x" << QStringList{"", "x"};
    // With no closing quote, the field takes everything to the end of the line, commas included.
    QTest::newRow("unclosed quote runs to the end") << "1,\"abc,def" << QStringList{"1", "abc,def"};
    QTest::newRow("nothing trimmed") << " a , b " << QStringList{" a ", " b "};
    QTest::newRow("line break in quotes") << "\"x\ny\",z" << QStringList{"x\ny", "z"};
}

void TestDriverCsv::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(splitCsvLine(line), fields);
}

void TestDriverCsv::splitRecords_data()
{
    // Cuts text into records at line ends that lie outside quotes. CR LF and a lone CR count as
    // one line end, and inside quotes they become LF. A final line end adds no empty record, while
    // blank lines in between are kept (the parser drops them later).
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("trailing LF") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("blank lines kept") << "a\n\n  \nb" << QStringList{"a", "", "  ", "b"};
    QTest::newRow("line end in quotes") << "\"x\ny\",z\nw" << QStringList{"\"x\ny\",z", "w"};
    QTest::newRow("CR LF in quotes becomes LF") << "\"x\r\ny\"\r\nw" << QStringList{"\"x\ny\"", "w"};
    // The doubled quote is an escaped quote, not a closing one, so the field is still open at the
    // LF and the record goes on to the next line.
    QTest::newRow("doubled quote keeps quote open") << "\"a\"\"\nb\",c\nd" << QStringList{"\"a\"\"\nb\",c", "d"};
    // No closing quote follows anywhere, so the record ends at its own line and the later lines
    // become records of their own instead of being swallowed.
    QTest::newRow("unclosed quote ends at its line") << "a,\"b\nc,d\ne" << QStringList{"a,\"b", "c,d", "e"};
    QTest::newRow("quote closed on a later line") << "1,\"x\n2,\"y\"\n3" << QStringList{"1,\"x\n2,\"y\"", "3"};
    QTest::newRow("quotes inside unquoted fields do not pair")
        << "a,10\" sub\nb,8\" mid\nc" << QStringList{"a,10\" sub", "b,8\" mid", "c"};
    QTest::newRow("unclosed quote after a closed multi-line field")
        << "a,\"x\ny\",b,\"open\nc\nd" << QStringList{"a,\"x\ny\",b,\"open", "c", "d"};
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("mixed line ends") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("blank lines between CRs") << "a\r\rb" << QStringList{"a", "", "b"};
    QTest::newRow("lone CR in quotes becomes LF") << "\"x\ry\"\rw" << QStringList{"\"x\ny\"", "w"};
    QTest::newRow("unclosed quote on last line") << "a\nb,\"c" << QStringList{"a", "b,\"c"};
}

void TestDriverCsv::splitRecords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QCOMPARE(splitCsvRecords(text), records);
}

void TestDriverCsv::decode_data()
{
    // With a byte-order mark the text is decoded as UTF-16 in that order; a UTF-8 mark is dropped;
    // otherwise the bytes are taken as UTF-8.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString sample = QStringLiteral("make,Ω");
    QTest::newRow("UTF-8") << sample.toUtf8() << sample;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + sample.toUtf8() << sample;
    // The UTF-16 bytes are built by hand, one code unit per QChar, low byte first for LE and high
    // byte first for BE; every character of the sample fits in one unit.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (QChar c : sample) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    QTest::newRow("UTF-16LE with BOM") << le << sample;
    QTest::newRow("UTF-16BE with BOM") << be << sample;
    // On its own, decodeCsvBytes replaces a broken sequence with U+FFFD and keeps going: the lead
    // byte 0xC3 is followed by '(' rather than a continuation byte. readDriverCsv refuses such a
    // file instead (see refusedFiles).
    QTest::newRow("invalid UTF-8") << QByteArray("a\xC3(b") << QStringLiteral("a\uFFFD(b");
}

void TestDriverCsv::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCsvBytes(bytes), text);
}

void TestDriverCsv::parseShape_data()
{
    // missing names the first required column not found, checked in the order make, model, re, fs,
    // qts; count is the number of drivers kept.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<int>("count");
    const QString row = QStringLiteral("1,\"Acme\",\"W8\",2024-01-02,\"me\",6,30");
    // An empty file has no header at all, so make, the first required column, is the one reported.
    QTest::newRow("empty file") << ""
                                << "make" << 0;
    QTest::newRow("header only") << header << "" << 0;
    QTest::newRow("header only with line end") << header + "\n"
                                               << "" << 0;
    QTest::newRow("one row") << header + "\n" + row << "" << 1;
    QTest::newRow("case and blanks in header") << " MAKE , Model ,rE,Fs  , qTs\nAcme,W8,6,30,0.4"
                                               << "" << 1;
    QTest::newRow("no qts") << "make,model,re,fs\nAcme,W8,6,30"
                            << "qts" << 0;
    // Both make and qts are absent, and make is named because it comes first in the required list.
    QTest::newRow("no make nor qts names make") << "model,re,fs\nW8,6,30"
                                                << "make" << 0;
    QTest::newRow("required columns only, any order") << "qts,fs,re,model,make,extra\n0.4,30,6,W8,Acme,x"
                                                      << "" << 1;
    QTest::newRow("blank and white lines skipped") << header + "\n\n   \n" + row + "\n\t\n"
                                                   << "" << 1;
    // A row is dropped only when make and model are both empty; either one alone is enough to keep
    // it, as the next two rows show.
    QTest::newRow("make and model empty dropped") << header + "\n1,\"\",\"\",,\"x\",6,30\n" + row << "" << 1;
    QTest::newRow("make alone kept") << "make,model,re,fs,qts\nAcme,,6,30,0.4"
                                     << "" << 1;
    QTest::newRow("model alone kept") << "make,model,re,fs,qts\n,W8,6,30,0.4"
                                      << "" << 1;
    // A row shorter than the header is kept, and its missing fields read as not given; the extra
    // fields of a long row are ignored.
    QTest::newRow("short row") << header + "\n3,Acme"
                               << "" << 1;
    QTest::newRow("long row") << "make,model,re,fs,qts\nAcme,W8,6,30,0.4,9,9,9,9"
                              << "" << 1;
    // The opening quote never closes, so the first record ends at its line with make
    // "Acme,W8,6,30,0.4" (not empty, so kept), and Beta and Gamma are still read: 3 drivers.
    QTest::newRow("unbalanced quote keeps later rows")
        << "make,model,re,fs,qts\n\"Acme,W8,6,30,0.4\nBeta,B1,4,50,0.5\nGamma,G1,8,40,0.3"
        << "" << 3;
}

void TestDriverCsv::parseShape()
{
    QFETCH(QString, text);
    QFETCH(QString, missing);
    QFETCH(int, count);
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.missingColumn, missing);
    QCOMPARE(result.records.size(), count);
    for (const DriverRecord &r : result.records) {
        // The file's id column is never used; each parsed driver carries -1.
        QCOMPARE(r.id, -1);
        // The database refuses NULL texts, so an empty make or model is an empty string.
        QVERIFY(!r.make.isNull());
        QVERIFY(!r.model.isNull());
    }
}

void TestDriverCsv::parseNumbers_data()
{
    // A number is read in C-locale form, with optional sign, optional leading digits, a fraction
    // and an exponent, and blanks around it are allowed. Anything else reads as 0 and is not
    // counted. Infinity and NaN words and values too large for a double also read as 0 but are
    // counted as not finite.
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("notFinite"); // counted as a value read as not given
    QTest::newRow("plain") << "5.6" << 5.6 << false;
    QTest::newRow("blanks around") << "  8.5 " << 8.5 << false;
    QTest::newRow("exponent") << "4.55e-05" << 4.55e-05 << false;
    QTest::newRow("upper-case exponent") << "1.5E+06" << 1.5e6 << false;
    QTest::newRow("negative") << "-2" << -2.0 << false;
    // The field is quoted, so the comma stays inside it; 5,6 is still no number, even with the
    // German locale set during the parse.
    QTest::newRow("decimal comma is no number") << "\"5,6\"" << 0.0 << false;
    QTest::newRow("text") << "abc" << 0.0 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("inf") << "inf" << 0.0 << true;
    QTest::newRow("minus inf") << "-inf" << 0.0 << true;
    QTest::newRow("INF") << "INF" << 0.0 << true;
    QTest::newRow("nan") << "nan" << 0.0 << true;
    QTest::newRow("overflow") << "1e999" << 0.0 << true;
    QTest::newRow("hexadecimal") << "0x10" << 0.0 << false;
    QTest::newRow("plus sign") << "+5" << 5.0 << false;
    QTest::newRow("no leading digit") << "-.5e-2" << -0.005 << false;
    QTest::newRow("leading zeros") << "00012" << 12.0 << false;
    QTest::newRow("two signs") << "+-5" << 0.0 << false;
    QTest::newRow("exponent without digits") << "1e" << 0.0 << false;
    // Underflow gives 0 without being counted, unlike overflow, because 0 is a finite value.
    QTest::newRow("underflow") << "1e-400" << 0.0 << false;
    QTest::newRow("digits and units") << "28 Hz" << 0.0 << false;
    QTest::newRow("full-width digit") << "\uFF15" << 0.0 << false;
    QTest::newRow("overflow, long form") << "1e400" << 0.0 << true;
    QTest::newRow("infinity word") << "-Infinity" << 0.0 << true;
    QTest::newRow("NaN with payload") << "nan(123)" << 0.0 << true;
    // A 9 followed by 400 zeros overflows a double and counts as not finite.
    QTest::newRow("overflow, 70 digits and more") << "9" + QString(400, QLatin1Char('0')) << 0.0 << true;
    // A long run of digits alone is not taken as overflow: a 1 followed by 70 zeros reads as 1e70.
    QTest::newRow("seventy-one digits") << "1" + QString(70, QLatin1Char('0')) << 1e70 << false;
}

void TestDriverCsv::parseNumbers()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, notFinite);
    // The field under test goes into every numeric column, here through Re, Vas and Vd.
    const QString text = QStringLiteral("make,model,re,fs,qts,vas_m3,vd_cm3\nAcme,W8,%1,30,0.4,%1,%1").arg(field);
    // The parse runs under a German default locale to show that number reading ignores QLocale's
    // default; the locale goes back to C before the checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(result.records.size(), 1);
    const DriverRecord &r = result.records.first();
    QCOMPARE(r.Re, value);
    QCOMPARE(r.Vas, value);
    QCOMPARE(r.Vd, value);
    QCOMPARE(r.fs, 30.0);
    // One bad field appears in three columns, so a not-finite value is counted three times.
    QCOMPARE(result.notFiniteValues, notFinite ? 3 : 0);
}

void TestDriverCsv::parseTextsAndDates()
{
    // Row 7 puts blanks outside and inside quotes and fills every column; rows 8 and 9 stop at
    // Qts, the 20th field, so their later columns, notes included, are absent.
    const QString text = header + QStringLiteral("\n7, \"Sea\"\"Bass, Inc\" ,\"W18\",2024-03-05,\"  Ann "
                                                 "\",5.6,28.36,,,,,,,,,,,,,0.376,,,,,,0.0456,,,,,,,,,,\"n\"\n"
                                                 "8,Plain,P2,,,1,2,,,,,,,,,,,,,0.5\n"
                                                 "9,Dotted,D3,05.03.2024,,1,2,,,,,,,,,,,,,0.5\n");
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.records.size(), 3);
    const DriverRecord &a = result.records.at(0);
    // The blanks around the quoted make and the blanks inside the quotes of measured_by ("  Ann ")
    // are gone: the parser trims text fields, though splitCsvLine itself trims nothing.
    QCOMPARE(a.make, QStringLiteral("Sea\"Bass, Inc"));
    QCOMPARE(a.model, QStringLiteral("W18"));
    QCOMPARE(a.measured_by, QStringLiteral("Ann"));
    QCOMPARE(a.notes, QStringLiteral("n"));
    QCOMPARE(a.date_measured, QDate(2024, 3, 5));
    QCOMPARE(a.Qts, 0.376);
    QCOMPARE(a.Vas, 0.0456);
    QCOMPARE(a.id, -1); // the file's id is never used
    // Members the file does not carry keep their defaults.
    QCOMPARE(a.v_meas, 1.0);
    QCOMPARE(a.r_series, 50.0);
    QCOMPARE(a.field_origins, qint64(0));
    // An empty date is the day of the import; another form stays invalid.
    QCOMPARE(result.records.at(1).date_measured, importDay);
    QCOMPARE(result.records.at(1).notes, QString());
    QVERIFY(!result.records.at(2).date_measured.isValid());
}

// The blank line inside the quoted note stays in the note and is not taken for a blank line
// between records; the comma inside it does not split a field.
void TestDriverCsv::parseMultiLineNotes()
{
    const QString text = QStringLiteral("make,model,re,fs,qts,notes\n"
                                        "Acme,W8,6,30,0.4,\"first line\nsecond, with comma\n\nfourth\"\n"
                                        "Beta,B1,4,50,0.5,\"one\"\n");
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.records.size(), 2);
    QCOMPARE(result.records.at(0).notes, QStringLiteral("first line\nsecond, with comma\n\nfourth"));
    QCOMPARE(result.records.at(1).make, QStringLiteral("Beta"));
}

void TestDriverCsv::parseBomAndCrLf()
{
    // A UTF-8 mark before the header and CR LF line ends, also inside a quoted note.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + "make,model,re,fs,qts,notes\r\n" +
                             QStringLiteral("Müller,W8 Ω,6,30,0.4,\"a\r\nb\"\r\nBeta,B1,4,50,0.5,x\r\n").toUtf8();
    // The BOM must not stick to the first header name, or make would be reported missing.
    const DriverCsvParseResult result = parseDriverCsv(decodeCsvBytes(bytes), importDay);
    QCOMPARE(result.missingColumn, QString());
    QCOMPARE(result.records.size(), 2);
    QCOMPARE(result.records.at(0).make, QStringLiteral("Müller"));
    QCOMPARE(result.records.at(0).model, QStringLiteral("W8 Ω"));
    QCOMPARE(result.records.at(0).notes, QStringLiteral("a\nb"));
    QCOMPARE(result.records.at(1).notes, QStringLiteral("x"));
}

void TestDriverCsv::parseBinaryFile()
{
    // A fixed seed gives the same 256 KiB of random bytes on every run. Decoding replaces broken
    // sequences, and the parse must end with make reported missing and no drivers.
    QRandomGenerator gen(4711);
    QByteArray bytes(256 * 1024, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(gen.bounded(256));
    const DriverCsvParseResult result = parseDriverCsv(decodeCsvBytes(bytes), importDay);
    QCOMPARE(result.missingColumn, QStringLiteral("make"));
    QVERIFY(result.records.isEmpty());
}

void TestDriverCsv::refusedFiles_data()
{
    // Files as other programs write them (Python's encoding='latin-1' writes É as the one byte
    // 0xC9), and the refusal each gets; a file that is not refused keeps its drivers. The line
    // of a byte that is not UTF-8 is its physical line in the file: line ends inside a quoted
    // note count.
    QTest::addColumn<QByteArray>("bytes");
    // An empty refusal means the file is read; firstMake is then the make of its first driver.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("firstMake"); // of a file that is read
    // The number is the physical line, counting every LF, CR LF or lone CR, including those inside
    // quoted notes.
    const auto notUtf8 = [](int line) {
        return QStringLiteral("The file is not UTF-8 text (line %1); nothing was imported.").arg(line);
    };
    const QByteArray head("make,model,re,fs,qts,notes\n");
    const QString text = QStringLiteral("make,model,re,fs,qts\nAcme,W8,6,30,0.4\n");
    QByteArray le, be;
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    QTest::newRow("UTF-16LE without a byte-order mark") << le << notUtf8(1) << QString();
    QTest::newRow("UTF-16BE without a byte-order mark") << be << notUtf8(1) << QString();
    // The byte after Marke is not valid UTF-8, and the refusal names that instead of the missing
    // make, so the UTF-8 check comes before the header check.
    QTest::newRow("Latin-1 header") << QByteArray("Marke\xE9,model,re,fs,qts\nAcme,W8,6,30,0.4\n") << notUtf8(1)
                                    << QString();
    QTest::newRow("UTF-8 header without make")
        << QByteArray("Marke,model,re,fs,qts\nAcme,W8,6,30,0.4\n")
        << QStringLiteral("Column 'make' not found in CSV header.\nExpected format matches Orvane Export CSV.")
        << QString();
    QTest::newRow("Latin-1 make") << head + "\xC9mile Latin,W1,6,30,0.4,\n" << notUtf8(2) << QString();
    QTest::newRow("Latin-1 make after UTF-8 drivers")
        << head + "Acme,W1,6,30,0.4,\nM\xC3\xBCller,W2,6,30,0.4,\n\xC9mile Latin,W1,6,30,0.4,\n"
        << notUtf8(4) << QString();
    QTest::newRow("Latin-1 in the last line of a note")
        << head + "Acme,W1,6,30,0.4,\"one\ntwo\nthr\xE9\"\nBeta,B1,6,30,0.4,\n"
        << notUtf8(4) << QString();
    QTest::newRow("CR LF, also inside a note") << QByteArray("make,model,re,fs,qts,notes\r\nAcme,W1,6,30,0.4,\"one\r\n"
                                                             "two\"\r\nBeta,B\xE9"
                                                             "1,6,30,0.4,\r\n")
                                               << notUtf8(4) << QString();
    QTest::newRow("CR line ends") << QByteArray("make,model,re,fs,qts\rAcme,W1,6,30,0.4\r\rBeta,B\xE9"
                                                "1,6,30,0.4\r")
                                  << notUtf8(4) << QString();
    // A UTF-8 mark is no promise: the Latin-1 byte that follows still refuses the file.
    QTest::newRow("a UTF-8 mark before Latin-1") << QByteArray("\xEF\xBB\xBF") + head + "\xC9mile,W1,6,30,0.4,\n"
                                                 << notUtf8(2) << QString();
    QTest::newRow("a sequence cut by the end of the file")
        << head + "Acme,W1,6,30,0.4,caf\xC3" << notUtf8(2) << QString();
    QTest::newRow("a sequence cut by a line end") << head + "Acme,W1,6,30,0.4,caf\xE2\x82\nBeta,B1,6,30,0.4,\n"
                                                  << notUtf8(2) << QString();
    QTest::newRow("overlong slash") << head + "Acme,W1,6,30,0.4,\xC0\xAF\n" << notUtf8(2) << QString();
    QTest::newRow("a surrogate") << head + "Acme,W1,6,30,0.4,\xED\xA0\x80\n" << notUtf8(2) << QString();
    QTest::newRow("above U+10FFFF") << head + "Acme,W1,6,30,0.4,\xF4\x90\x80\x80\n" << notUtf8(2) << QString();
    // A NUL is refused as if it were not UTF-8, and on the line it sits on.
    QTest::newRow("a NUL in a note") << head + "Acme,W1,6,30,0.4,a" + QByteArray(1, '\0') + "b\n"
                                     << notUtf8(2) << QString();
    QTest::newRow("UTF-8 as Python writes it")
        << head + QStringLiteral("\u00C9mile Latin,W1 \u03A9,6,30,0.4,\"caf\u00E9 \u20AC \U0001F50A\"\n").toUtf8()
        << QString() << QStringLiteral("\u00C9mile Latin");
    QTest::newRow("UTF-16 with its mark is its decoder's")
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringConverter::Utf16LE)(
                                        QStringLiteral("make,model,re,fs,qts\n\u00C9mile,W1,6,30,0.4\n")))
        << QString() << QStringLiteral("\u00C9mile");
    // Fields separated by semicolons, as a spreadsheet in a locale with a decimal comma saves them.
    const QString semicolons = QStringLiteral("The file separates its fields with semicolons, not commas; nothing was "
                                              "imported.\nExpected format matches Orvane Export CSV.");
    // A header split by semicolons gets its own refusal, which takes precedence over the
    // missing-column text, even when qts is also absent.
    QTest::newRow("semicolons") << QByteArray("make;model;re;fs;qts\nAcme;W8;6;30;0,4\n") << semicolons << QString();
    QTest::newRow("semicolons, quoted names, CR LF")
        << QByteArray("\xEF\xBB\xBF\"id\"; \"Make\" ;\"model\";\"Re\";\"fs\";\"Qts\"\r\n1;\"Acme\";\"W8\";6;30;0,4\r\n")
        << semicolons << QString();
    QTest::newRow("semicolons without qts")
        << QByteArray("make;model;re;fs\nAcme;W8;6;30\n") << semicolons << QString();
    // This header is split by commas and holds only one stray semicolon, so the usual missing-make
    // text is given instead.
    QTest::newRow("a semicolon in a comma header without make")
        << QByteArray("Marke;x,model,re,fs,qts\nAcme,W8,6,30,0.4\n")
        << QStringLiteral("Column 'make' not found in CSV header.\nExpected format matches Orvane Export CSV.")
        << QString();
    // Inside a comma file, semicolons in fields are plain text, so the first make is "Acme;1".
    QTest::newRow("semicolons inside a comma file")
        << QByteArray("make,model,re,fs,qts,notes\nAcme;1,W8,6,30,0.4,a;b\n") << QString() << QStringLiteral("Acme;1");
}

void TestDriverCsv::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QFETCH(QString, firstMake);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(writeFile(path, bytes));
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    // The refusal is compared through csvImportRefusal, as the import would show it. Any refused
    // file keeps no drivers, which the next check ties to firstMake being empty.
    QCOMPARE(csvImportRefusal(result), refusal);
    QCOMPARE(result.records.isEmpty(), firstMake.isEmpty());
    if (!firstMake.isEmpty())
        QCOMPARE(result.records.first().make, firstMake);
    // Reading leaves the file's bytes as they were.
    QCOMPARE(readFile(path), bytes);
}

void TestDriverCsv::notUtf8AcrossPieces_data()
{
    // The file is read in pieces of 256 KiB: a sequence that a piece's end cuts is whole or
    // broken as it is in the file, and lines go on being counted over the pieces. Each line
    // of the file ends in CR LF and holds a note of two lines.
    QTest::addColumn<QByteArray>("atPieceEnd"); // from the last byte of the first piece on
    // One driver line holds "later" in its note, some 3000 drivers past the first piece's end.
    QTest::addColumn<QByteArray>("later");      // a line some thousand lines further on
    QTest::addColumn<bool>("refused");
    QTest::newRow("é cut by the pieces") << QByteArray("\xC3\xA9") << QByteArray("caf\xC3\xA9") << false;
    QTest::newRow("a four-byte character cut by the pieces")
        << QByteArray("\xF0\x9F\x94\x8A") << QByteArray("\xF0\x9F\x94\x8A") << false;
    // 0xC3 is the first piece's last byte, and the next piece begins with x, which is no
    // continuation byte, so the file is refused at that line.
    QTest::newRow("a lead byte the next piece does not follow") << QByteArray("\xC3x") << QByteArray("ok") << true;
    // The é cut by the piece end is fine, so the refusal comes from the Latin-1 é later on, which
    // shows line counting carries on across pieces.
    QTest::newRow("é cut by the pieces, Latin-1 later") << QByteArray("\xC3\xA9") << QByteArray("caf\xE9") << true;
}

void TestDriverCsv::notUtf8AcrossPieces()
{
    QFETCH(QByteArray, atPieceEnd);
    QFETCH(QByteArray, later);
    QFETCH(bool, refused);
    constexpr qsizetype pieceBytes = 256 * 1024;
    // Each driver line holds two LFs, one in the note and one at its end, so the physical line
    // count grows by two per driver.
    const auto line = [](int i, const QByteArray &note) {
        return "Acme,W" + QByteArray::number(i) + ",6,30,0.4,\"two\r\n" + note + "\"\r\n";
    };
    QByteArray bytes("make,model,re,fs,qts,notes\r\n");
    int drivers = 0;
    // Drivers are added until fewer than 200 bytes remain before the first piece ends, leaving
    // room for the pad line.
    while (bytes.size() < pieceBytes - 200)
        bytes += line(drivers++, "lines");
    // A padded note whose text reaches the last byte of the first piece.
    const QByteArray padStart = "Acme,Pad,6,30,0.4,\"";
    // The pad is as long as needed for the file to be exactly pieceBytes - 1 bytes, so the first
    // byte of atPieceEnd becomes the first piece's last byte, and the rest of its sequence starts
    // the second piece.
    bytes += padStart + QByteArray(pieceBytes - 1 - bytes.size() - padStart.size(), 'p');
    QCOMPARE(bytes.size(), pieceBytes - 1);
    // For the broken lead byte, the bad byte's offset is the first piece's last byte, which is the
    // current size.
    qsizetype bad = atPieceEnd.startsWith("\xC3x") ? bytes.size() : -1;
    bytes += atPieceEnd + "\"\r\n";
    ++drivers;
    for (int i = 0; i < 3000; ++i)
        bytes += line(drivers++, "lines");
    // A Latin-1 é later on: the byte 0xE9 not followed by continuation bytes.
    const QByteArray laterLine = line(drivers++, later);
    // The Latin-1 byte's offset is taken only when the piece end was not already bad; a later
    // 0xA9, as in the whole "caf\xC3\xA9", does not match '\xE9'.
    if (bad < 0 && later.endsWith('\xE9'))
        bad = bytes.size() + laterLine.indexOf('\xE9');
    bytes += laterLine;
    for (int i = 0; i < 10; ++i)
        bytes += line(drivers++, "lines");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.csv"));
    QVERIFY(writeFile(path, bytes));
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    if (!refused) {
        QCOMPARE(csvImportRefusal(result), QString());
        // A file that is not refused keeps every driver, the pad driver included, which shows the
        // cut sequence joined across pieces.
        QCOMPARE(result.records.size(), drivers);
        return;
    }
    QVERIFY(bad > 0);
    // Every line of the file ends in CR LF: its line is one more than the LFs before it.
    const int expectedLine = int(bytes.left(bad).count('\n')) + 1;
    QCOMPARE(csvImportRefusal(result),
             QStringLiteral("The file is not UTF-8 text (line %1); nothing was imported.").arg(expectedLine));
    QVERIFY(result.records.isEmpty());
}

void TestDriverCsv::parseVeryLongField()
{
    // Line 2 is exactly as long as a line may be; one character more refuses the file.
    const QString prefix = QStringLiteral("Acme,W8,6,30,0.4,\"");
    // The line is prefix, then longText, then one closing quote: prefix.size() + (maxCsvLineChars
    // - prefix.size() - 1) + 1 = maxCsvLineChars characters.
    const QString longText(maxCsvLineChars - prefix.size() - 1, QLatin1Char('x'));
    const QString text = QStringLiteral("make,model,re,fs,qts,notes\n") + prefix + longText + QStringLiteral("\"");
    DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.longLine, 0);
    QCOMPARE(result.records.size(), 1);
    QCOMPARE(result.records.first().notes.size(), longText.size());

    // The long line is the fourth physical line: the record before it spans two.
    const QString tooLong = QStringLiteral("make,model,re,fs,qts,notes\nBeta,B1,4,50,0.5,\"one\ntwo\"\n") + prefix +
                            longText + QStringLiteral("x\"\nGamma,G1,4,50,0.5,x\n");
    result = parseDriverCsv(tooLong, importDay);
    QCOMPARE(result.longLine, 4);
    // One line over the cap refuses the whole file: neither Beta before it nor Gamma after it is
    // kept.
    QVERIFY(result.records.isEmpty());
}

void TestDriverCsv::parseQuotesInsideFields()
{
    // Inch marks inside unquoted fields are text and never pair up across lines.
    const QString text = QStringLiteral("make,model,Re,fs,Qts\n"
                                        "Acme,W1,6,30,0.4\n"
                                        "Acme,10\" sub,6,31,0.4\n"
                                        "Acme,W3,6,32,0.4\n"
                                        "Acme,8\" mid,6,33,0.4\n"
                                        "Acme,W5,6,34,0.4\n");
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.records.size(), 5);
    QStringList models;
    QList<double> fs;
    for (const DriverRecord &r : result.records) {
        models << r.model;
        fs << r.fs;
    }
    QCOMPARE(models, QStringList({"W1", "10\" sub", "W3", "8\" mid", "W5"}));
    // The fs values come back in order as 30 to 34, so every row's columns stayed aligned after
    // the rows with inch marks.
    QCOMPARE(fs, QList<double>({30, 31, 32, 33, 34}));
}

void TestDriverCsv::parseCrOnlyLineEnds()
{
    // A lone CR ends each line, and inside the quoted note it becomes LF.
    const QByteArray bytes = "make,model,re,fs,qts,notes\rAcme,W8,6,30,0.4,\"a\rb\"\rBeta,B1,4,50,0.5,x\r";
    const DriverCsvParseResult result = parseDriverCsv(decodeCsvBytes(bytes), importDay);
    QCOMPARE(result.missingColumn, QString());
    QCOMPARE(result.records.size(), 2);
    QCOMPARE(result.records.at(0).notes, QStringLiteral("a\nb"));
    QCOMPARE(result.records.at(1).make, QStringLiteral("Beta"));
    QCOMPARE(result.records.at(1).Qts, 0.5);
}

void TestDriverCsv::readFileLimits_data()
{
    QTest::addColumn<QString>("kind");
    // Filled in with the path the case actually used before it is compared with fileError.
    QTest::addColumn<QString>("refusal"); // %1: the path
    QTest::addColumn<int>("drivers");
    QTest::addColumn<int>("notUtf8Line");
    QTest::newRow("regular file") << "regular" << QString() << 1 << 0;
    QTest::newRow("symbolic link to one") << "link" << QString() << 1 << 0;
    // A missing file fails at open, and the system's text for ENOENT follows as the reason.
    QTest::newRow("missing") << "missing"
                             << "Cannot open file for reading.\n\n%1\n\n" +
                                    QString::fromLocal8Bit(std::strerror(ENOENT))
                             << 0 << 0;
    // A folder is refused before any open, with the same text as the pipe below.
    QTest::newRow("folder") << "folder"
                            << "This is not a regular file and cannot be imported:\n%1" << 0 << 0;
#ifdef Q_OS_UNIX
    // A pipe without a writer: opening it would wait for ever.
    QTest::newRow("pipe") << "pipe"
                          << "This is not a regular file and cannot be imported:\n%1" << 0 << 0;
#endif
    // Sparse: a header, then zero bytes up to exactly the cap; read (its second line holds NULs,
    // which no text holds), while one byte more is refused before anything is read.
    QTest::newRow("at the byte cap") << "at cap" << QString() << 0 << 2;
    QTest::newRow("one byte above the cap") << "above cap"
                                            << "The file is larger than 512 MB and cannot be imported:\n%1" << 0 << 0;
#ifdef Q_OS_LINUX
    // A regular file whose read fails: the memory of this process at address 0.
    QTest::newRow("read failure") << "read failure"
                                  << "Cannot read file.\n\n%1\n\n" + QString::fromLocal8Bit(std::strerror(EIO)) << 0
                                  << 0;
#endif
}

void TestDriverCsv::readFileLimits()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(int, drivers);
    QFETCH(int, notUtf8Line);
    QTemporaryDir dir;
    // Every case writes this one-driver file; only the regular and link kinds read it, directly or
    // through the link.
    const QString regular = dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(writeFile(regular, "make,model,re,fs,qts\nA,B,1,2,3\n"));
    QString path = dir.filePath(QStringLiteral("other.csv"));
    if (kind == QLatin1String("regular")) {
        path = regular;
    } else if (kind == QLatin1String("link")) {
        // QFile::link makes a symbolic link; readDriverCsv follows it, so the link counts as a
        // regular file.
        QVERIFY(QFile::link(regular, path));
    } else if (kind == QLatin1String("folder")) {
        path = dir.path();
    } else if (kind == QLatin1String("pipe")) {
#ifdef Q_OS_UNIX
        // Creates a FIFO at path with no writer; the reader must refuse it as not regular rather
        // than open it.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (kind == QLatin1String("at cap") || kind == QLatin1String("above cap")) {
        QVERIFY(writeFile(path, "make,model,re,fs,qts\n"));
        // Resizing extends the file without writing its bytes, so the case need not write half a
        // gigabyte to reach the cap.
        QVERIFY(QFile(path).resize(maxCsvFileBytes + (kind == QLatin1String("above cap") ? 1 : 0)));
    } else if (kind == QLatin1String("read failure")) {
        path = QStringLiteral("/proc/self/mem");
    }
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    QCOMPARE(result.fileError, refusal.isEmpty() ? QString() : refusal.arg(path));
    QCOMPARE(result.records.size(), drivers);
    // notUtf8Line is 0 when no line was refused for its bytes.
    QCOMPARE(result.notUtf8Line, notUtf8Line);
}

void TestDriverCsv::unreadableFileNamesReason()
{
    // A file without read permission, read by a user whom permissions bind.
    OtherUserChild child;
    // whyNot() is non-empty when no child as another user can be started here; the case is then
    // skipped with that reason.
    if (!child.whyNot().isEmpty())
        QSKIP(qPrintable(child.whyNot()));
    QTemporaryDir dir;
    // The child user must be able to enter the temporary folder; otherwise the open would fail for
    // the folder and not for the file.
    if (!OtherUserChild::openToAll(dir.path()))
        QSKIP("other users cannot enter the temporary folder");
    const QString path = dir.filePath(QStringLiteral("secret.csv"));
    QVERIFY(writeFile(path, "make,model,re,fs,qts\nA,B,1,2,3\n"));
    // Only the owner's write bit is left, so the other user gets EACCES on open.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child learns which file to read only through this variable, which
    // DriverCsvChild::readCsv checks.
    env.insert(QStringLiteral("ORVANE_READ_CSV"), path);
    child.startCase(process, QStringLiteral("readCsv"), env);
    QVERIFY(process.waitForFinished(60000));
    // The child reports exit code 90 when it cannot run as the other user here, and that is a
    // reason to skip, not a failure.
    if (child.asOtherUser() && process.exitCode() == 90)
        QSKIP("cannot run as user 65534 here");
    QCOMPARE(process.exitCode(), 0);
    // The child writes fileError with a trailing LF; it must be the open refusal with the path and
    // the system's text for EACCES.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             QStringLiteral("Cannot open file for reading.\n\n%1\n\n%2\n")
                 .arg(path, QString::fromLocal8Bit(std::strerror(EACCES))));
}

void TestDriverCsv::parseTenMegabytes()
{
    QList<DriverRecord> records;
    // About 10 Mi characters of full lines; each line's note holds an LF, so every record spans
    // two physical lines.
    QString text = driverCsvHeaderLine() + QLatin1Char('\n');
    const QString line = driverCsvLine(fullRecord());
    int lines = 0;
    while (text.size() < 10 * 1024 * 1024) {
        text += line + QLatin1Char('\n');
        ++lines;
    }
    const DriverCsvParseResult result = parseDriverCsv(text, importDay);
    QCOMPARE(result.records.size(), lines);
    // The double quote of the note was written as an apostrophe, so the last driver's note reads
    // back with it.
    QCOMPARE(result.records.last().notes, QStringLiteral("line one\nsaid 'ok', then left"));
}

void TestDriverCsv::shortLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qsizetype>("lines");
    QTest::addColumn<qsizetype>("kept");
    QTest::addColumn<bool>("tooMany");
    // 21 bytes ("make,model,re,fs,qts" and LF), which the 64 MB fill subtracts before halving.
    const QByteArray head = "make,model,re,fs,qts\n";
    // 2-byte lines: more lines that keep nothing than one import takes drivers (a dropped line
    // counted as a driver would stop the reading), and 64 MB of lines that would each keep a
    // driver, where the reading stops at the cap.
    QTest::newRow("dropped lines past the driver cap")
        << QByteArray(",\n") << maxCsvDrivers + 1 << qsizetype(0) << false;
    // (64 Mi - 21) / 2 lines of two bytes each fill the file up to 64 MiB; each "a" line would
    // keep a driver (make a, model empty).
    const qsizetype fill = (64 * 1024 * 1024 - head.size()) / 2;
    // Far more drivers than one import takes: reading stops with tooManyDrivers, and none are
    // kept.
    QTest::newRow("64 MB of drivers") << QByteArray("a\n") << fill << qsizetype(0) << true;
    // Exactly at the cap all drivers are kept; one more refuses the whole file and keeps none.
    QTest::newRow("as many drivers as one import takes")
        << QByteArray("a\n") << maxCsvDrivers << maxCsvDrivers << false;
    QTest::newRow("one driver more") << QByteArray("a\n") << maxCsvDrivers + 1 << qsizetype(0) << true;
}

void TestDriverCsv::shortLines()
{
    QFETCH(QByteArray, line);
    QFETCH(qsizetype, lines);
    QFETCH(qsizetype, kept);
    QFETCH(bool, tooMany);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("make,model,re,fs,qts\n");
        // One block holds 65536 copies of the line; each write takes n lines from it, so the file
        // is written without ever holding all its lines in memory.
        const QByteArray block = line.repeated(64 * 1024);
        qsizetype left = lines;
        while (left > 0) {
            const qsizetype n = std::min<qsizetype>(left, 64 * 1024);
            QCOMPARE(f.write(block.constData(), n * line.size()), qint64(n * line.size()));
            left -= n;
        }
    }
    // The inner scope closed the QFile, flushing its buffer, before the file is read.
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    QCOMPARE(result.fileError, QString());
    QCOMPARE(result.missingColumn, QString());
    QCOMPARE(result.tooManyDrivers, tooMany);
    QCOMPARE(result.records.size(), kept);
    if (kept > 0)
        QCOMPARE(result.records.last().make, QStringLiteral("a"));
}

void TestDriverCsv::progressAndCancel()
{
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("Acme,W%1,6,30,0.4\n").arg(i);

    QList<qsizetype> seen;
    // The callback gets the characters done and the total; it returns false if the total is not
    // the text's length, so a wrong total would show as a cancelled parse.
    const DriverCsvParseResult whole = parseDriverCsv(text, importDay, [&](qsizetype done, qsizetype total) {
        if (total != text.size())
            return false;
        seen.append(done);
        return true;
    });
    QCOMPARE(whole.records.size(), 20000);
    QVERIFY(!whole.cancelled);
    QVERIFY(seen.size() > 2);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    // Progress never goes backwards, is reported more than twice, and ends at the full length.
    QCOMPARE(seen.last(), text.size());

    // Stopped half-way: nothing is kept.
    const DriverCsvParseResult stopped =
        parseDriverCsv(text, importDay, [](qsizetype done, qsizetype total) { return done < total / 2; });
    // The callback returns false once done reaches half the total; the result is marked cancelled
    // and keeps no drivers, not the first half.
    QVERIFY(stopped.cancelled);
    QVERIFY(stopped.records.isEmpty());
}

void TestDriverCsv::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // Without a date the written field is empty, and it reads back as the import day.
    DriverRecord undated = fullRecord();
    undated.date_measured = QDate();
    undated.Re = 1.0 / 3.0; // more digits than the file keeps
    const QList<DriverRecord> records{fullRecord(), undated};
    QCOMPARE(writeDriverCsv(path, records), CsvWriteResult::Ok);

    // Read through decodeCsvBytes and parseDriverCsv rather than readDriverCsv, so these checks
    // see only the parser.
    const DriverCsvParseResult result = parseDriverCsv(decodeCsvBytes(readFile(path)), importDay);
    QCOMPARE(result.records.size(), 2);
    const DriverRecord &a = result.records.at(0);
    const DriverRecord &e = records.at(0);
    QCOMPARE(a.make, e.make);
    QCOMPARE(a.model, e.model);
    QCOMPARE(a.measured_by, e.measured_by);
    // The note's double quote was written as an apostrophe, so it does not come back as it was.
    QCOMPARE(a.notes, QStringLiteral("line one\nsaid 'ok', then left"));
    QCOMPARE(a.date_measured, e.date_measured);
    for (auto m :
         {&DriverRecord::Re,      &DriverRecord::fs,   &DriverRecord::Zmax, &DriverRecord::f1,   &DriverRecord::f2,
          &DriverRecord::delta_m, &DriverRecord::fo,   &DriverRecord::Dd,   &DriverRecord::Zmin, &DriverRecord::f3,
          &DriverRecord::Z12,     &DriverRecord::R0,   &DriverRecord::Qms,  &DriverRecord::Qes,  &DriverRecord::Qts,
          &DriverRecord::mms,     &DriverRecord::Rms,  &DriverRecord::BL,   &DriverRecord::Cms,  &DriverRecord::Sd,
          &DriverRecord::Vas,     &DriverRecord::Le,   &DriverRecord::Znom, &DriverRecord::fLe,  &DriverRecord::KLe,
          &DriverRecord::Xmax,    &DriverRecord::Xlim, &DriverRecord::Pe,   &DriverRecord::Hg,   &DriverRecord::Vd})
        QCOMPARE(a.*m, e.*m); // all values have at most 6 significant digits
    QCOMPARE(result.records.at(1).date_measured, importDay);
    // 1/3 is written with six significant digits, so it reads back as 0.333333.
    QCOMPARE(result.records.at(1).Re, 0.333333);
}

void TestDriverCsv::formulaGuard_data()
{
    // text is the field as the driver holds it; field is how csvSafeText writes it. After any
    // leading apostrophes, a text starting with =, +, -, @, tab, CR or LF gets one more apostrophe
    // in front; other texts are left alone.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field"); // as the file holds it
    QTest::newRow("equals") << "=HYPERLINK(\"http://x\")"
                            << "'=HYPERLINK(\"http://x\")";
    QTest::newRow("plus") << "+cmd|'/c calc'!A1"
                          << "'+cmd|'/c calc'!A1";
    QTest::newRow("minus") << "-3 dB"
                           << "'-3 dB";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("tab") << "\tW8"
                         << "'\tW8";
    QTest::newRow("carriage return") << "\rW8"
                                     << "'\rW8";
    QTest::newRow("line feed") << "\nW8"
                               << "'\nW8";
    QTest::newRow("apostrophe before a formula") << "'=1+1"
                                                 << "''=1+1";
    QTest::newRow("two apostrophes before a formula") << "''-1"
                                                      << "'''-1";
    // No guarded character follows the apostrophe, so nothing is added, and reading back removes
    // nothing.
    QTest::newRow("apostrophe before text") << "'quoted"
                                            << "'quoted";
    QTest::newRow("only apostrophes") << "''"
                                      << "''";
    QTest::newRow("formula character later") << "W8=A+B"
                                             << "W8=A+B";
    QTest::newRow("empty") << ""
                           << "";
}

void TestDriverCsv::formulaGuard()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    // csvFieldText undoes csvSafeText: it drops the one added apostrophe and nothing else.
    QCOMPARE(csvSafeText(text), field);
    QCOMPARE(csvFieldText(field).toString(), text);

    // Export, then import: every text field comes back as it was, but for the file's own rules
    // (line ends read as LF, a double quote in the notes written as an apostrophe).
    DriverRecord r = fullRecord();
    // The trailing x keeps the texts from being empty and puts one plain character after the
    // guarded start.
    r.make = r.model = r.measured_by = r.notes = text + QStringLiteral("x");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("guard.csv"));
    QCOMPARE(writeDriverCsv(path, {r}), CsvWriteResult::Ok);
    // The file holds the guarded text, quoted, with every double quote doubled; make and model
    // follow "12," right after the header line.
    const QByteArray quotedField =
        "\"" + QString(field + QStringLiteral("x")).replace(u'"', QStringLiteral("\"\"")).toUtf8() + "\"";
    QVERIFY2(readFile(path).startsWith(header.toUtf8() + "\n12," + quotedField + "," + quotedField),
             readFile(path).constData());
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    QCOMPARE(result.records.size(), 1);
    const DriverRecord back = result.records.first();
    // Line ends inside quoted fields read back as LF, so a CR in the text comes back as LF.
    const QString expected = QString(text + QStringLiteral("x")).replace(u'\r', u'\n');
    QCOMPARE(back.make, expected);
    QCOMPARE(back.model, expected);
    QCOMPARE(back.measured_by, expected);
    // In the notes a double quote was written as an apostrophe, so only there the expected text
    // swaps them.
    QCOMPARE(back.notes, QString(expected).replace(u'"', u'\''));
}

void TestDriverCsv::pieceBoundaries_data()
{
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("utf16");
    // Each shift adds 0 to 3 p characters to the header, moving every later byte, so piece ends
    // fall at different points inside the CR LF, the doubled quote and the multi-byte characters.
    for (int shift = 0; shift < 4; ++shift)
        QTest::addRow("UTF-8, shifted by %d", shift) << shift << false;
    // UTF-16 with its mark checks that decoding across pieces keeps code units and surrogate pairs
    // whole.
    QTest::newRow("UTF-16 with a byte-order mark") << 0 << true;
}

// A file of several pieces whose lines each hold a CR LF, a doubled quote, a character of
// two bytes and one of four: wherever a piece ends, every driver reads as written.
void TestDriverCsv::pieceBoundaries()
{
    QFETCH(int, shift);
    QFETCH(bool, utf16);
    // The padN column is not required and is never read; only its length matters.
    QString text = QStringLiteral("make,model,re,fs,qts,notes,pad%1\r\n").arg(QString(shift, QLatin1Char('p')));
    constexpr int lines = 60000;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("\"Ma\"\"ker %1\",Ω%1,6,%2,0.4,\"one\r\ntwo 🎵\"\r\n").arg(i).arg(i % 97 + 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.csv"));
    QByteArray bytes;
    if (utf16) {
        bytes = QByteArray("\xFF\xFE", 2);
        // The mark FF FE, then the text's UTF-16 code units as they lie in memory.
        bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    } else {
        bytes = text.toUtf8();
    }
    // More than 2 MiB, so the file spans several read pieces.
    QVERIFY(bytes.size() > 2 * 1024 * 1024);
    QVERIFY(writeFile(path, bytes));
    const DriverCsvParseResult result = readDriverCsv(path, importDay);
    QCOMPARE(result.fileError, QString());
    QCOMPARE(result.records.size(), lines);
    int wrong = 0;
    for (int i = 0; i < lines; ++i) {
        const DriverRecord r = result.records.at(i);
        // Each line ends with make "Ma"ker i", model Ωi, fs from 1 to 97 and a note whose CR LF
        // reads back as LF; a single wrong field adds one.
        wrong += r.make != QStringLiteral("Ma\"ker %1").arg(i) || r.model != QStringLiteral("Ω%1").arg(i) ||
                 r.fs != i % 97 + 1 || r.notes != QStringLiteral("one\ntwo 🎵");
    }
    QCOMPARE(wrong, 0);
}

void TestDriverCsv::unclosedQuoteBeforeLongRest()
{
    // A quote that never closes, with more than a line's cap of text after it: its record ends
    // with its line and every later line is read, from a text and from a file alike.
    QString text = QStringLiteral("make,model,re,fs,qts\n\"Acme,W8,6,30,0.4\n");
    constexpr int lines = 80000;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("Beta,B%1,4,50,0.5\n").arg(i);
    // Were the quote held open to the end, the record would pass the line cap and the file would
    // be refused with a long line; longLine 0 shows the record ended at its own line.
    QVERIFY(text.size() > maxCsvLineChars);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unclosed.csv"));
    QVERIFY(writeFile(path, text.toUtf8()));
    // Both the in-memory parse and the file read must agree.
    for (const DriverCsvParseResult &result : {parseDriverCsv(text, importDay), readDriverCsv(path, importDay)}) {
        QCOMPARE(result.longLine, 0);
        QCOMPARE(result.records.size(), lines + 1);
        QCOMPARE(result.records.first().make, QStringLiteral("Acme,W8,6,30,0.4"));
        QCOMPARE(result.records.last().model, QStringLiteral("B%1").arg(lines - 1));
    }
}

void TestDriverCsv::writeReplacesOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    // The old file is longer than the new output, so any old byte left past the new end would show
    // in the compare.
    QVERIFY(writeFile(path, "old content that is longer than the new file will be ........................"));
    QCOMPARE(writeDriverCsv(path, {}), CsvWriteResult::Ok);
    // An empty list still writes the header and its LF, and nothing else.
    QCOMPARE(readFile(path), (header + QLatin1Char('\n')).toUtf8());
}

void TestDriverCsv::writeOpenFailure()
{
    QTemporaryDir dir;
    QString reason;
    // A parent folder that does not exist makes the open fail; the reason is returned through the
    // optional pointer.
    QCOMPARE(writeDriverCsv(dir.filePath(QStringLiteral("no/such/dir/out.csv")), {fullRecord()}, &reason),
             CsvWriteResult::OpenFailed);
    QVERIFY(!reason.isEmpty());
}

void TestDriverCsv::writeFailureLeavesOldFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const QByteArray old("previous export\n");
    QVERIFY(writeFile(path, old));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVANE_LIMITED_WRITE"), path);
    // The size limit is set in the child, since it caps every file the process that sets it
    // writes, and the test process must stay free to write. The child's log is shown if it fails.
    const ChildCaseRun run = runChildCase(QStringLiteral("limitedWrite"), env);
    QVERIFY2(run.exitCode == 0, run.log.constData());
    const QStringList out = QString::fromUtf8(run.report).split(QLatin1Char('\n'));
    // The first report line is the result as a number; the second is the reason.
    QCOMPARE(out.value(0), QString::number(int(CsvWriteResult::WriteFailed)));
    // The reason is the system's own text for the failed write.
    QCOMPARE(out.value(1), QString::fromLocal8Bit(std::strerror(EFBIG)));
    // The write failed part-way, yet the old export is unchanged, so the file is replaced only by
    // a complete output.
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.csv"}); // no temporary file left
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// The cases this program runs as a child; main() picks them by name.
class DriverCsvChild : public QObject {
    Q_OBJECT
private slots:
    void readCsv();
    void limitedWrite();
};

// The child of unreadableFileNamesReason: the refusal of the file in ORVANE_READ_CSV, as the
// import shows it.
void DriverCsvChild::readCsv()
{
    // The parent sets this variable; without it the case fails at once.
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_READ_CSV"));
    // Only the file's refusal text matters here; the import day is left to its default.
    const DriverCsvParseResult result = readDriverCsv(qEnvironmentVariable("ORVANE_READ_CSV"));
    // A trailing LF ends the report, matching the parent's expected text.
    QVERIFY(ChildCaseReport::write(result.fileError.toUtf8() + '\n'));
}

// The child of writeFailureLeavesOldFile: writes 2000 drivers to the path in
// ORVANE_LIMITED_WRITE under a 64 KiB file-size limit, as a full disk would stop it (also
// for root), and reports the result and the reason.
void DriverCsvChild::limitedWrite()
{
#ifdef Q_OS_UNIX
    // The parent sets this variable to the file to overwrite.
    QVERIFY(qEnvironmentVariableIsSet("ORVANE_LIMITED_WRITE"));
    QList<DriverRecord> records;
    // 2000 full lines of over 200 bytes each are several times the 64 KiB limit, so the write
    // fails part-way.
    for (int i = 0; i < 2000; ++i)
        records.append(fullRecord());
    // Set after the records are built and just before the write. limitFileSize also ignores
    // SIGXFSZ, so the overlong write fails with EFBIG instead of ending the process.
    QVERIFY(limitFileSize(64 * 1024));
    QString reason;
    const CsvWriteResult result = writeDriverCsv(qEnvironmentVariable("ORVANE_LIMITED_WRITE"), records, &reason);
    // The parent compares the result number and the reason line by line.
    QVERIFY(ChildCaseReport::write(QByteArray::number(int(result)) + '\n' + reason.toUtf8() + '\n'));
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

// Builds the test's main(); run as a child, it runs the named DriverCsvChild case instead of
// TestDriverCsv.
ORVANE_TEST_MAIN_WITH_CHILDREN(TestDriverCsv, DriverCsvChild)
#include "test_drivercsv.moc"
