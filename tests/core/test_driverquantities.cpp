/*
 * Checks the table of driver quantities and the text built from it. One test walks the whole table
 * and checks that rows have distinct members, distinct symbols and positive scales. The value
 * tests take a pointer to a DriverRecord member from each data row and write an SI value into a
 * fresh record. They then compare the bare text and the text with its unit, and check that the
 * display value stays finite. The caption tests compare the caption and the unit caption that each
 * caption style yields for a quantity.
 */
#include "core/driverquantities.h"

#include <QSet>
#include <QtTest>

#include <cmath>

using Member = double DriverRecord::*;
// Registering the pointer-to-member type lets QTest::addColumn<Member> and QFETCH carry "which
// field" through the data table, so one test body serves every quantity.
Q_DECLARE_METATYPE(Member)

class TestDriverQuantities : public QObject {
    Q_OBJECT
private slots:
    void oneRowPerMember();
    void valueTexts_data();
    void valueTexts();
    void captions_data();
    void captions();
};

void TestDriverQuantities::oneRowPerMember()
{
    QSet<QString> symbols;
    const QList<DriverQuantity> &table = driverQuantities();
    for (int i = 0; i < table.size(); ++i) {
        // Each unordered pair of rows is compared once, starting at i + 1, so a member listed
        // twice fails with the symbol of its first row.
        for (int j = i + 1; j < table.size(); ++j)
            QVERIFY2(table[i].member != table[j].member, table[i].symbol);
        QVERIFY2(table[i].scale > 0, table[i].symbol);
        symbols.insert(QString::fromUtf8(table[i].symbol));
    }
    // QSet collapses equal symbols, so equal sizes prove that no two rows share a symbol.
    QCOMPARE(symbols.size(), table.size());
    // A lookup by member has to return the row for that same member, not merely some row.
    QVERIFY(driverQuantity(&DriverRecord::Vas).member == &DriverRecord::Vas);
}

void TestDriverQuantities::valueTexts_data()
{
    QTest::addColumn<Member>("member");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<QString>("withUnit");
    // Stored in SI, shown in the display unit: 0.0521 m³ = 52.1 L, 0.0215 kg = 21.5 g,
    // 0.0132 m² = 132 cm², 0.00071 m/N = 0.71 mm/N, 0.00045 H = 0.45 mH.
    QTest::newRow("Vas in litres") << &DriverRecord::Vas << 0.0521 << "52.100"
                                   << "52.100 L";
    // SI mass in kilograms is scaled by 1000, so 0.0215 kg prints as 21.500 g with three decimals.
    QTest::newRow("mms in grams") << &DriverRecord::mms << 0.0215 << "21.500"
                                  << "21.500 g";
    QTest::newRow("Sd in cm²") << &DriverRecord::Sd << 0.0132 << "132.00"
                               << "132.00 cm²";
    QTest::newRow("Cms in mm/N") << &DriverRecord::Cms << 0.00071 << "0.710"
                                 << "0.710 mm/N";
    QTest::newRow("Le in mH") << &DriverRecord::Le << 0.00045 << "0.4500"
                              << "0.4500 mH";
    // f3 has no decimals, so 612.6 rounds up to 613 rather than being cut to 612.
    QTest::newRow("f3 without decimals") << &DriverRecord::f3 << 612.6 << "613"
                                         << "613 Hz";
    QTest::newRow("a ratio has no unit") << &DriverRecord::Qts << 0.3861 << "0.386"
                                         << "0.386";
    QTest::newRow("optional value given") << &DriverRecord::Xmax << 4.5 << "4.50"
                                          << "4.50 mm";
    // For an optional quantity a stored 0 means "not given", so both texts are a bare dash with no
    // unit.
    QTest::newRow("optional value missing") << &DriverRecord::Xmax << 0.0 << "–"
                                            << "–";
    QTest::newRow("optional SPL missing") << &DriverRecord::spl << 0.0 << "–"
                                          << "–";
    // For a required quantity 0 is a real value and prints with its digits and unit, unlike the
    // optional rows above.
    QTest::newRow("a required zero is shown") << &DriverRecord::Re << 0.0 << "0.000"
                                              << "0.000 Ω";
    // Values no driver has, as a file may hold them: from 10⁷ in the display unit in scientific
    // notation with three digits, never hundreds of digits wide.
    QTest::newRow("fs of 1e308") << &DriverRecord::fs << 1e308 << "1.00e+308"
                                 << "1.00e+308 Hz";
    // 9999999 is the last value below 10⁷ and still prints in fixed notation with the quantity's
    // own decimals, while the next row at exactly 1e7 switches to scientific notation.
    QTest::newRow("largest fixed fs") << &DriverRecord::fs << 9999999.0 << "9999999.00"
                                      << "9999999.00 Hz";
    QTest::newRow("fs of 10 million") << &DriverRecord::fs << 1e7 << "1.00e+07"
                                      << "1.00e+07 Hz";
    QTest::newRow("negative Re of -2.5e12") << &DriverRecord::Re << -2.5e12 << "-2.50e+12"
                                            << "-2.50e+12 Ω";
    QTest::newRow("optional Pe of 4.56e9") << &DriverRecord::Pe << 4.56e9 << "4.56e+09"
                                           << "4.56e+09 W";
    // 10 000 m³ is 10⁷ L; 1e308 m³ is 1e311 L, beyond a double, and 1.5e306 m² is 1.5e310 cm².
    QTest::newRow("Vas of 10⁴ m³") << &DriverRecord::Vas << 1e4 << "1.00e+07"
                                   << "1.00e+07 L";
    QTest::newRow("Vas of 1e308 m³") << &DriverRecord::Vas << 1e308 << "1.00e+311"
                                     << "1.00e+311 L";
    QTest::newRow("Sd of 1.5e306 m²") << &DriverRecord::Sd << 1.5e306 << "1.50e+310"
                                      << "1.50e+310 cm²";
}

void TestDriverQuantities::valueTexts()
{
    QFETCH(Member, member);
    QFETCH(double, stored);
    QFETCH(QString, bare);
    QFETCH(QString, withUnit);
    // A default record with only the chosen member set, so each row shows that quantity's text on
    // its own.
    DriverRecord r;
    // Writes through the pointer to member, so the same code sets Vas, Re, Xmax or any other field
    // named in the row.
    r.*member = stored;
    QCOMPARE(quantityValueText(driverQuantity(member), r), bare);
    QCOMPARE(quantityValueWithUnit(driverQuantity(member), r), withUnit);
    // The value a page computes with stays a finite number in the display unit.
    QVERIFY(std::isfinite(displayValue(r, member)));
}

void TestDriverQuantities::captions_data()
{
    QTest::addColumn<Member>("member");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    const int detail = int(DriverCaptionStyle::Detail);
    const int results = int(DriverCaptionStyle::Results);
    const int compact = int(DriverCaptionStyle::Compact);
    // fs has one caption, so even the compact style gives the full "Free-air resonance".
    QTest::newRow("fs, every grid") << &DriverRecord::fs << compact << "Free-air resonance"
                                    << "Hz";
    QTest::newRow("Vas, detail") << &DriverRecord::Vas << detail << "Equivalent air volume"
                                 << "litres";
    QTest::newRow("Vas, results") << &DriverRecord::Vas << results << "Equivalent air volume"
                                  << "litres";
    // Vas is the case where compact shortens both caption and unit: "Equivalent volume" and "L"
    // instead of "litres".
    QTest::newRow("Vas, compact") << &DriverRecord::Vas << compact << "Equivalent volume"
                                  << "L";
    QTest::newRow("Rms, detail") << &DriverRecord::Rms << detail << "Mechanical loss resistance"
                                 << "kg/s";
    QTest::newRow("Rms, results") << &DriverRecord::Rms << results << "Mechanical resistance"
                                  << "kg/s";
    QTest::newRow("Rms, compact") << &DriverRecord::Rms << compact << "Mech. resistance"
                                  << "kg/s";
    // mms has no compact caption of its own, so the compact style falls back to the detail
    // caption.
    QTest::newRow("mms, compact keeps the detail caption") << &DriverRecord::mms << compact << "Moving mass (incl. air)"
                                                           << "g";
    // Qms likewise falls back to the detail caption for the results style, and a ratio's unit
    // caption is a dash.
    QTest::newRow("Qms, results keeps the detail caption") << &DriverRecord::Qms << results << "Mechanical Q-factor"
                                                           << "–";
}

void TestDriverQuantities::captions()
{
    QFETCH(Member, member);
    QFETCH(int, style);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    const DriverQuantity &q = driverQuantity(member);
    QCOMPARE(quantityCaption(q, DriverCaptionStyle(style)), caption);
    QCOMPARE(quantityUnitCaption(q, DriverCaptionStyle(style)), unit);
}

QTEST_GUILESS_MAIN(TestDriverQuantities)
#include "test_driverquantities.moc"
