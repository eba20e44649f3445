/*
 * Checks positive(), which accepts only finite values above zero, and formatFixed(), which must
 * write a decimal point and no thousands grouping whatever the default locale.
 */
#include "core/numeric.h"

#include <QtTest>

#include <limits>

class TestNumeric : public QObject {
    Q_OBJECT
private slots:
    void positiveOnlyForUsableSizes_data();
    void positiveOnlyForUsableSizes();
    void fixedTextIgnoresLocale();
};

void TestNumeric::positiveOnlyForUsableSizes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("usable");
    QTest::newRow("one") << 1.0 << true;
    // The smallest normal double is above zero and finite, so it counts as positive.
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min() << true;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << true;
    QTest::newRow("zero") << 0.0 << false;
    // −0.0 compares equal to 0, so it is not above zero.
    QTest::newRow("negative zero") << -0.0 << false;
    QTest::newRow("negative") << -1.0 << false;
    // Infinity is above zero but is still rejected, because only finite values count.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
    // NaN fails every comparison and is rejected as well.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestNumeric::positiveOnlyForUsableSizes()
{
    QFETCH(double, value);
    QFETCH(bool, usable);
    QCOMPARE(positive(value), usable);
}

void TestNumeric::fixedTextIgnoresLocale()
{
    // A German locale would write a decimal comma and group the thousands.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Under a German default locale, QLocale formatting would give "1.234,50"; the expected text
    // keeps a point and no grouping.
    QCOMPARE(formatFixed(1234.5, 2), QStringLiteral("1234.50"));
    QLocale::setDefault(before);
}

QTEST_GUILESS_MAIN(TestNumeric)
#include "test_numeric.moc"
