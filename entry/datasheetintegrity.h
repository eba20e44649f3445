#pragma once

#include <QList>
#include <QString>

struct DatasheetInputs;

// One consistency check of the datasheet form: a typed value against the value that
// other typed values imply, both in the display unit of the row.
struct IntegrityCheckRow {
    QString label;
    bool valid = false; // every input and the typed value above 0
    double entered = 0;
    double computed = 0;
    QString unit;
    int decimals = 0;
};

// Deviation tolerated between a typed and a recomputed value, in per cent.
inline constexpr double integrityTolerancePercent = 5.0;

// 100·|a − b| / max(|a|, |b|), the same whichever is typed and whichever computed;
// 0 when both are below 1e-12 in magnitude.
double deviationPercent(double a, double b);

// The seven checks (Qts, Cms, Rms, BL, Sd, Vas, Qes) in their fixed order.
QList<IntegrityCheckRow> integrityCheckRows(const DatasheetInputs &in);

// The results table with pass/fail per row against the tolerance and the summary line.
QString integrityCheckHtml(const QList<IntegrityCheckRow> &rows);
