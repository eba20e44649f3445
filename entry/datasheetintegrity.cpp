/*
 * Checks the typed datasheet values against each other. integrityCheckRows recomputes seven
 * quantities from the other typed values and pairs each result with the typed value, both in the
 * row's display unit. integrityCheckHtml renders those rows as a themed HTML table. It grades each
 * valid row by deviationPercent against integrityTolerancePercent, counts passed, failed and
 * skipped rows, and ends with a summary line.
 */
#include "entry/datasheetintegrity.h"

#include "core/driverrecord.h"
#include "core/numeric.h"
#include "entry/datasheethints.h"
#include "theme/theme.h"

#include <cmath>

namespace {

IntegrityCheckRow makeRow(const char *label, bool valid, double entered, double computed, const char *unit,
                          int decimals)
{
    IntegrityCheckRow row;
    row.label = QString::fromUtf8(label);
    row.valid = valid;
    // An invalid row keeps entered and computed at 0. This drops the Sd and Vas values, which are
    // computed even when they are not valid.
    if (valid) {
        row.entered = entered;
        row.computed = computed;
    }
    row.unit = QString::fromUtf8(unit);
    row.decimals = decimals;
    return row;
}

} // namespace

double deviationPercent(double a, double b)
{
    // Dividing by the larger magnitude makes the result the same in either argument order. For
    // example, 10 against 9.5 gives 0.5 / 10 = 5 %.
    const double m = std::max(std::fabs(a), std::fabs(b));
    // This guards the division when both values are about zero.
    if (m < 1e-12)
        return 0;
    return 100.0 * std::fabs(a - b) / m;
}

QList<IntegrityCheckRow> integrityCheckRows(const DatasheetInputs &in)
{
    const double rho = airDensity;
    const double c = defaultSpeedOfSound;
    const double se = effectiveArea(in);
    const double w = 2 * pi * in.fs;
    QList<IntegrityCheckRow> rows;

    // Each row's validity also requires the typed value itself to be above 0.
    bool valid = in.qms > 0 && in.qes > 0 && in.qts > 0;
    rows << makeRow("Qts  (from Qms+Qes)", valid, in.qts, valid ? in.qms * in.qes / (in.qms + in.qes) : 0, "", 4);

    valid = in.mms > 0 && in.fs > 0 && in.cms > 0;
    // The typed Cms in m/N is scaled by 1000 to mm/N, to match the computed 1/(ω²·Mms).
    rows << makeRow("Cms  (from mms+fₛ)", valid, in.cms * 1000.0, valid ? 1.0 / (w * w * in.mms) * 1000.0 : 0, "mm/N",
                    4);

    valid = in.mms > 0 && in.fs > 0 && in.qms > 0 && in.rms > 0;
    rows << makeRow("Rms  (from mms+fₛ+Qms)", valid, in.rms, valid ? w * in.mms / in.qms : 0, "kg/s", 5);

    valid = in.re > 0 && in.fs > 0 && in.mms > 0 && in.qes > 0 && in.bl > 0;
    rows << makeRow("BL   (from Rₑ+fₛ+mms+Qes)", valid, in.bl, valid ? std::sqrt(w * in.mms * in.re / in.qes) : 0, "Tm",
                    3);

    valid = in.dd > 0 && in.sd > 0;
    rows << makeRow("Sᵈ   (from Dᵈ)", valid, in.sd * 10000.0, pi * (in.dd / 2) * (in.dd / 2) * 10000.0, "cm²", 2);

    // se prefers the typed Sd and falls back to Dd, so this check still runs when only Dd is
    // given.
    valid = in.cms > 0 && se > 0 && in.vas > 0;
    rows << makeRow("Vas  (from Cms+Sᵈ)", valid, in.vas * 1000.0, in.cms * rho * c * c * se * se * 1000.0, "L", 3);

    valid = in.bl > 0 && in.re > 0 && in.fs > 0 && in.mms > 0 && in.qes > 0;
    // This uses the same five inputs as the BL row, with the relation solved for Qes instead.
    rows << makeRow("Qes  (from Rₑ+fₛ+mms+BL)", valid, in.qes, valid ? w * in.mms * in.re / (in.bl * in.bl) : 0, "", 4);
    return rows;
}

QString integrityCheckHtml(const QList<IntegrityCheckRow> &rows)
{
    // The header and the skipped rows embed theme tokens directly, so Theme::themed runs over the
    // whole string.
    QString html = Theme::themed(
        QStringLiteral("<table cellspacing='4' style='width:100%;'>"
                       "<tr style='background:%tableHead%;color:%text%;'><th align='left'>Check</th>"
                       "<th align='right'>Entered</th><th align='right'>Computed</th><th align='right'>Deviation</th>"
                       "<th align='left'>  Status</th></tr>"));
    // These counts feed the summary line.
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const IntegrityCheckRow &row : rows) {
        // An invalid row spans the four value cells and counts as skipped.
        if (!row.valid) {
            html += Theme::themed(QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' style='color:%faint%;'>"
                                                 "– insufficient data –</td></tr>")
                                      .arg(row.label));
            ++skipped;
            continue;
        }
        const double d = deviationPercent(row.entered, row.computed);
        // The comparison is <=, so 10 against 9.5, a deviation of exactly 5 %, passes.
        const bool pass = d <= integrityTolerancePercent;
        pass ? ++passed : ++failed;
        // This row string is not themed as a whole. Its colour arrives already resolved through
        // %5, and %3 places the unit in both value cells.
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td><td align='right'>%4 %3</td>"
                               "<td align='right' style='color:%5;'>%6 %</td>"
                               "<td style='color:%5;font-weight:bold;'>  %7</td></tr>")
                    .arg(row.label, formatFixed(row.entered, row.decimals), row.unit,
                         formatFixed(row.computed, row.decimals),
                         Theme::themed(pass ? QStringLiteral("%pass%") : QStringLiteral("%fail%")), formatFixed(d, 2),
                         pass ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL"));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                .arg(Theme::themed(failed > 0 ? QStringLiteral("%fail%") : QStringLiteral("%pass%")));
    // When every row is skipped, passed is 0 and the all-passed sentence reports 0 checks.
    if (failed > 0)
        html += QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review the values above — check for "
                               "unit mismatches or transcription errors.")
                    .arg(QString::number(failed), QString::number(passed), QString::number(skipped));
    else
        html += QStringLiteral("All %1 checks passed (tolerance ±%2 %). %3 check(s) skipped (missing inputs).")
                    .arg(QString::number(passed), formatFixed(integrityTolerancePercent, 0), QString::number(skipped));
    html += QStringLiteral("</p>");
    return html;
}
