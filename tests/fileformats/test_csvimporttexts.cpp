/*
 * Checks that each text the CSV import shows for an outcome is built exactly as expected: file
 * refusals, refusals after parsing, the questions and labels around an import, and database
 * failures. Every check is a QtTest data-driven pair: the _data slot adds named columns and one
 * row per case, and the slot of the same name fetches that row and compares the text function's
 * result with the expected string. Rows put markup and line ends where the real texts have them,
 * so the comparison also pins down which texts are rich text (with <b> and <br>) and which are
 * plain (with \n).
 */
#include "fileformats/csvimporttexts.h"

#include "fileformats/drivercsv.h"
#include "fileformats/savefile.h"

#include <QtTest>

// QTest::addColumn and QFETCH only take types known to QMetaType, so both enums must be declared
// here before a column can hold them.
Q_DECLARE_METATYPE(FileReadResult)
Q_DECLARE_METATYPE(CsvFileStep)

class TestCsvImportTexts : public QObject {
    Q_OBJECT
private slots:
    void fileRefusal_data();
    void fileRefusal();
    void importRefusal_data();
    void importRefusal();
    void questions_data();
    void questions();
    void failures_data();
    void failures();
};

// The path carries markup and appears unchanged in every expected text, so these texts are plain
// text that does not escape the path. FileReadResult::Ok gives an empty text, meaning nothing is
// refused.
void TestCsvImportTexts::fileRefusal_data()
{
    QTest::addColumn<FileReadResult>("result");
    QTest::addColumn<CsvFileStep>("step");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    const QString path = QStringLiteral("/data/<b>in</b>.csv");
    QTest::newRow("read") << FileReadResult::Ok << CsvFileStep::Open << QString() << QString();
    QTest::newRow("not a regular file") << FileReadResult::NotRegular << CsvFileStep::Open << QString()
                                        << "This is not a regular file and cannot be imported:\n" + path;
    // The size text names the cap but not the reason, and its step is not the one that chooses the
    // wording.
    QTest::newRow("above the cap") << FileReadResult::TooLarge << CsvFileStep::Read << QString()
                                   << "The file is larger than 512 MB and cannot be imported:\n" + path;
    QTest::newRow("open failed") << FileReadResult::OpenFailed << CsvFileStep::Open << "Permission denied"
                                 << "Cannot open file for reading.\n\n" + path + "\n\nPermission denied";
    // The same OpenFailed result reads as an open failure or a read failure depending only on the
    // step.
    QTest::newRow("read failed") << FileReadResult::OpenFailed << CsvFileStep::Read << "Input/output error"
                                 << "Cannot read file.\n\n" + path + "\n\nInput/output error";
    // With no known reason the blank line and the reason are left off, rather than ending the text
    // in two empty lines.
    QTest::newRow("no reason known") << FileReadResult::OpenFailed << CsvFileStep::Open << QString()
                                     << "Cannot open file for reading.\n\n" + path;
}

void TestCsvImportTexts::fileRefusal()
{
    QFETCH(FileReadResult, result);
    QFETCH(CsvFileStep, step);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(csvFileRefusal(result, QStringLiteral("/data/<b>in</b>.csv"), reason, step), text);
}

// A zero longLine, an empty missing column and a false tooMany each mean that check found nothing;
// with all of them clear the text is empty and the import may go on.
void TestCsvImportTexts::importRefusal_data()
{
    QTest::addColumn<QString>("fileError");
    QTest::addColumn<int>("longLine");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("tooMany");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing wrong") << QString() << 0 << QString() << false << QString();
    // Every field is set here, yet only the file error comes back, so a file error takes
    // precedence over the line, column and driver-count refusals.
    QTest::newRow("file error first") << "Cannot read file." << 3 << "qts" << true << "Cannot read file.";
    QTest::newRow("long line") << QString() << 7 << QString() << false
                               << "Line 7 of the file is longer than 1048576 characters; nothing was imported.";
    QTest::newRow("missing column")
        << QString() << 0 << "qts" << false
        << "Column 'qts' not found in CSV header.\nExpected format matches Orvane Export CSV.";
    QTest::newRow("too many drivers")
        << QString() << 0 << QString() << true
        << "The file holds more than 1000000 drivers, more than one import may bring; nothing was imported.";
}

void TestCsvImportTexts::importRefusal()
{
    QFETCH(QString, fileError);
    QFETCH(int, longLine);
    QFETCH(QString, missing);
    QFETCH(bool, tooMany);
    QFETCH(QString, text);
    DriverCsvParseResult parsed;
    parsed.fileError = fileError;
    parsed.longLine = longLine;
    parsed.missingColumn = missing;
    parsed.tooManyDrivers = tooMany;
    QCOMPARE(csvImportRefusal(parsed), text);
}

// Five texts are built from three counts; a count of 1 takes the singular and any other count, 0
// included, takes the plural ("0 drivers").
void TestCsvImportTexts::questions_data()
{
    QTest::addColumn<qsizetype>("inFile");
    QTest::addColumn<qsizetype>("stored");
    QTest::addColumn<qsizetype>("notFinite");
    QTest::addColumn<QStringList>("texts"); // found, database, overwrite, saving, imported
    QTest::newRow("one of each")
        << qsizetype(1) << qsizetype(1) << qsizetype(1)
        << QStringList{"Found <b>1 driver</b> in the file.<br><br>How should they be imported?",
                       "The database currently has <b>1 driver</b>.<br><br>1 value in the file was not a finite "
                       "number and is read as not given (0).",
                       "This will permanently delete all 1 existing driver and replace them with the 1 imported "
                       "driver.\n\nThis cannot be undone. Proceed?",
                       "Saving 1 driver…", "Imported <b>1 driver</b> successfully."};
    QTest::newRow("many, none empty")
        << qsizetype(1000000) << qsizetype(0) << qsizetype(0)
        << QStringList{"Found <b>1000000 drivers</b> in the file.<br><br>How should they be imported?",
                       "The database currently has <b>0 drivers</b>.",
                       "This will permanently delete all 0 existing drivers and replace them with the 1000000 "
                       "imported drivers.\n\nThis cannot be undone. Proceed?",
                       "Saving 1000000 drivers…", "Imported <b>1000000 drivers</b> successfully."};
    QTest::newRow("several values not finite")
        << qsizetype(2) << qsizetype(3) << qsizetype(3)
        << QStringList{"Found <b>2 drivers</b> in the file.<br><br>How should they be imported?",
                       "The database currently has <b>3 drivers</b>.<br><br>3 values in the file were not a finite "
                       "number and are read as not given (0).",
                       "This will permanently delete all 3 existing drivers and replace them with the 2 imported "
                       "drivers.\n\nThis cannot be undone. Proceed?",
                       "Saving 2 drivers…", "Imported <b>2 drivers</b> successfully."};
}

void TestCsvImportTexts::questions()
{
    QFETCH(qsizetype, inFile);
    QFETCH(qsizetype, stored);
    QFETCH(qsizetype, notFinite);
    QFETCH(QStringList, texts);
    // The not-finite note goes into the database text as its second argument; a non-empty note is
    // appended after <br><br>, and an empty one adds nothing, as the "many, none empty" row shows.
    QCOMPARE(QStringList({csvFoundQuestion(inFile), csvDatabaseHolds(stored, csvNotFiniteNote(notFinite)),
                          csvOverwriteQuestion(stored, inFile), csvSavingLabel(inFile), csvImportedText(inFile)}),
             texts);
    // A count of zero gives no note at all, which is what lets csvDatabaseHolds end after its
    // first sentence.
    QCOMPARE(csvNotFiniteNote(0), QString());
    QCOMPARE(csvReadOnlyRefusal(QStringLiteral("/x/d.db")),
             QStringLiteral("The driver database is open read-only, so nothing can be imported into it:\n/x/d.db"));
}

void TestCsvImportTexts::failures_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("countFailure");
    QTest::addColumn<QString>("saveFailure");
    // The database's reason is passed on as it is, also when it looks like markup.
    QTest::newRow("closed") << "Database is not open"
                            << "Cannot read the database; nothing was imported:\nDatabase is not open"
                            << "The drivers could not be saved; the database was left as it was:\nDatabase is not open";
    QTest::newRow("markup") << "disk <b>full</b>"
                            << "Cannot read the database; nothing was imported:\ndisk <b>full</b>"
                            << "The drivers could not be saved; the database was left as it was:\ndisk <b>full</b>";
}

// The same reason is fed to both texts; only the prefix tells whether the database failed while
// being read for its count or while being saved.
void TestCsvImportTexts::failures()
{
    QFETCH(QString, reason);
    QFETCH(QString, countFailure);
    QFETCH(QString, saveFailure);
    QCOMPARE(csvCountFailure(reason), countFailure);
    QCOMPARE(csvSaveFailure(reason), saveFailure);
}

// Builds a main() around a QCoreApplication, so these texts are checked without a GUI.
QTEST_GUILESS_MAIN(TestCsvImportTexts)
#include "test_csvimporttexts.moc"
