/*
 * Tests the datasheet integrity checks in three layers: deviationPercent, the seven fixed rows
 * from integrityCheckRows, and the HTML table that integrityCheckHtml renders from those rows.
 * inputs() builds SI DatasheetInputs from display units, as the form does. The HTML tests pin
 * exact markup for a passing row, a failing row and a form with no usable data. The header colour
 * depends on the Theme mode, so the light-mode render switches the mode and then restores Dark.
 */
#include "entry/datasheethints.h"
#include "entry/datasheetintegrity.h"
#include "testsupport.h"
#include "theme/theme.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Form values in display units, converted like the form (g, mm/N, mm, cm², L).
DatasheetInputs inputs(double re, double fs, double qms, double qes, double qts, double mmsG, double cmsMmN, double rms,
                       double bl, double ddMm, double sdCm2, double vasL)
{
    // Unlike the hints test, this helper sets rms and leaves spl, xmax and the coil flags as
    // DatasheetInputs has them.
    DatasheetInputs in;
    in.re = re;
    in.fs = fs;
    in.qms = qms;
    in.qes = qes;
    in.qts = qts;
    in.mms = mmsG / 1000;
    in.cms = cmsMmN * 0.001;
    in.rms = rms;
    in.bl = bl;
    in.dd = ddMm / 1000;
    in.sd = sdCm2 * 0.0001;
    in.vas = vasL * 0.001;
    return in;
}

} // namespace

class TestDatasheetIntegrity : public QObject {
    Q_OBJECT
private slots:
    // Test mode makes QStandardPaths use test locations instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void deviation_data();
    void deviation();
    void rows_data();
    void rows();
    void htmlOfPassingRow();
    void htmlOfFailingRow();
    void emptyFormSummary();
};

void TestDatasheetIntegrity::deviation_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");
    // 100·|a−b|/max(|a|,|b|), by hand.
    QTest::newRow("entered above") << 100.0 << 95.0 << 5.0;
    // Swapping the two values gives the same 5 %, because the larger magnitude is the divisor.
    QTest::newRow("entered below") << 95.0 << 100.0 << 5.0;
    // 5.1/100 = 5.1 %, just past the ±5 % tolerance of the HTML summary.
    QTest::newRow("just over") << 100.0 << 94.9 << 5.1;
    // Both zero gives 0 instead of 0/0.
    QTest::newRow("both zero") << 0.0 << 0.0 << 0.0;
    // A difference this small against zero reads as 0 % rather than 100 %.
    QTest::newRow("both tiny") << 1e-13 << 0.0 << 0.0;
    // |−2 − 2|/2 = 200 %.
    QTest::newRow("opposite signs") << -2.0 << 2.0 << 200.0;
}
void TestDatasheetIntegrity::deviation()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    QCOMPARE_REL(deviationPercent(a, b), expected, 1e-12);
}

void TestDatasheetIntegrity::rows_data()
{
    QTest::addColumn<DatasheetInputs>("in");
    QTest::addColumn<QList<bool>>("valid");
    QTest::addColumn<QList<double>>("computed");
    // Computed values from an independent python3 script of the same relations
    // (ρ = 1.2 kg/m³, c = 344 m/s); NaN where a row has no inputs.
    const double n = qQNaN();
    // Every row has its inputs and an entered value to compare. For example, the Qes row gives
    // 2π·30·0.05·6/11.89² = 0.39999988.
    QTest::newRow("full set") << inputs(6, 30, 4, 0.4, 0.364, 50, 0.5629, 2.3562, 11.89, 200, 314.2, 78.9)
                              << QList<bool>{true, true, true, true, true, true, true}
                              << QList<double>{0.36363636363636365, 0.5628954646796545, 2.356194490192345,
                                               11.889981892818033,  314.1592653589793,  78.91176209467700,
                                               0.3999987816875909};
    // Dd alone does not make the Sd row valid, because no Sd was entered to compare. The Vas row
    // is valid: it uses the Sd derived from Dd with the entered Cms and Vas, which gives 70.08 L.
    QTest::newRow("only diameter") << inputs(0.1, 1, 0, 0, 0, 0, 0.5, 0, 0, 200, 0, 75)
                                   << QList<bool>{false, false, false, false, false, true, false}
                                   << QList<double>{n, n, n, n, n, 70.07577038443863, n};
    // Re and fs alone enable no row.
    QTest::newRow("cleared form") << inputs(0.1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                                  << QList<bool>{false, false, false, false, false, false, false}
                                  << QList<double>{n, n, n, n, n, n, n};
}
// Lets DatasheetInputs be a QTest column type read back with QFETCH.
Q_DECLARE_METATYPE(DatasheetInputs)

void TestDatasheetIntegrity::rows()
{
    QFETCH(DatasheetInputs, in);
    QFETCH(QList<bool>, valid);
    QFETCH(QList<double>, computed);
    const QList<IntegrityCheckRow> rows = integrityCheckRows(in);
    // There are always seven rows, valid or not, and label, unit and decimals are fixed by
    // position.
    QCOMPARE(rows.size(), 7);
    const QStringList labels = {"Qts  (from Qms+Qes)",       "Cms  (from mms+fₛ)", "Rms  (from mms+fₛ+Qms)",
                                "BL   (from Rₑ+fₛ+mms+Qes)", "Sᵈ   (from Dᵈ)",     "Vas  (from Cms+Sᵈ)",
                                "Qes  (from Rₑ+fₛ+mms+BL)"};
    const QStringList units = {"", "mm/N", "kg/s", "Tm", "cm²", "L", ""};
    const QList<int> decimals = {4, 4, 5, 3, 2, 3, 4};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(rows[i].label, labels[i]);
        QCOMPARE(rows[i].unit, units[i]);
        QCOMPARE(rows[i].decimals, decimals[i]);
        QCOMPARE(rows[i].valid, valid[i]);
        // The computed value is compared only on valid rows, so the NaN entries are never read.
        if (valid[i])
            QCOMPARE_REL(rows[i].computed, computed[i], 1e-9);
    }
}

void TestDatasheetIntegrity::htmlOfPassingRow()
{
    // Qms 4, Qes 0.4, Qts 0.364: computed 0.3636, deviation 0.10 % (python3: 0.0999).
    const QString html = integrityCheckHtml(integrityCheckRows(inputs(0.1, 1, 4, 0.4, 0.364, 0, 0, 0, 0, 0, 0, 0)));
    // %1 receives the theme's header background and text colour pair.
    const QString header = QStringLiteral(
        "<table cellspacing='4' style='width:100%;'><tr style='background:%1;'><th align='left'>Check</th>"
        "<th align='right'>Entered</th><th align='right'>Computed</th><th align='right'>Deviation</th>"
        "<th align='left'>  Status</th></tr>");
    // The pale header of light mode; the border and text colours of the theme in dark mode.
    QVERIFY(Theme::instance()->mode() == Theme::Dark);
    QVERIFY(html.startsWith(header.arg(QStringLiteral("#262c36;color:#e8e1d3"))));
    Theme::instance()->setMode(Theme::Light);
    const QString lightHtml =
        integrityCheckHtml(integrityCheckRows(inputs(0.1, 1, 4, 0.4, 0.364, 0, 0, 0, 0, 0, 0, 0)));
    // Switching back to Dark keeps the mode the way later tests expect it.
    Theme::instance()->setMode(Theme::Dark);
    QVERIFY(lightHtml.startsWith(header.arg(QStringLiteral("#dfe6e9;color:#1f1b14"))));
    // The entered and computed values print with the row's 4 decimals and the deviation with 2. A
    // deviation within tolerance is green with a check mark.
    QVERIFY(html.contains(QStringLiteral(
        "<tr><td>Qts  (from Qms+Qes)</td><td align='right'>0.3640 </td><td align='right'>0.3636 </td>"
        "<td align='right' style='color:#27ae60;'>0.10 %</td><td style='color:#27ae60;font-weight:bold;'>  "
        "&#10003; PASS</td></tr>")));
    // Each of the six rows without inputs shows the insufficient-data text in place of its
    // numbers.
    QCOMPARE(html.count(QStringLiteral("– insufficient data –")), 6);
    // Only valid rows count toward "checks"; the other six are counted as skipped.
    QVERIFY(html.endsWith(QStringLiteral(
        "</table><p style='margin-top:8px;color:#27ae60;font-weight:bold;'>All 1 checks passed (tolerance ±5 %). "
        "6 check(s) skipped (missing inputs).</p>")));
}

void TestDatasheetIntegrity::htmlOfFailingRow()
{
    // Qts 0.5 against 0.3636: 27.27 % (python3: 27.2727).
    const QString html = integrityCheckHtml(integrityCheckRows(inputs(0.1, 1, 4, 0.4, 0.5, 0, 0, 0, 0, 0, 0, 0)));
    // A 27.27 % deviation exceeds ±5 %, so both the deviation cell and the status cell turn red
    // with a cross.
    QVERIFY(html.contains(QStringLiteral("<td align='right' style='color:#e74c3c;'>27.27 %</td>"
                                         "<td style='color:#e74c3c;font-weight:bold;'>  &#10007; FAIL</td>")));
    // With any failure, the summary counts failed, passed and skipped, and turns red.
    QVERIFY(html.endsWith(QStringLiteral(
        "<p style='margin-top:8px;color:#e74c3c;font-weight:bold;'>1 check(s) FAILED, 0 passed, 6 skipped.  "
        "Review the values above — check for unit mismatches or transcription errors.</p>")));
}

void TestDatasheetIntegrity::emptyFormSummary()
{
    const QString html = integrityCheckHtml(integrityCheckRows(inputs(0.1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)));
    // Each of the seven rows shows one grey cell spanning the four value columns.
    QCOMPARE(
        html.count(QStringLiteral("<td colspan='4' align='center' style='color:#9a9385;'>– insufficient data –</td>")),
        7);
    // No valid rows still gives the green "All 0 checks passed" summary.
    QVERIFY(html.contains(QStringLiteral("color:#27ae60;font-weight:bold;'>All 0 checks passed (tolerance ±5 %). "
                                         "7 check(s) skipped (missing inputs).")));
}

QTEST_GUILESS_MAIN(TestDatasheetIntegrity)
#include "test_datasheetintegrity.moc"
