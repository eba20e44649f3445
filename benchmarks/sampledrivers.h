/*
 * Makes count driver records with ids 1 to count. Each text field varies by i modulo a small
 * number, and each measured number is a base value scaled by one shared factor k, so records
 * repeat in patterns rather than being all alike.
 */
#pragma once

// count drivers with varied realistic values, ids 1 to count, as the driver benchmarks
// store and export them.

#include "core/driverrecord.h"

#include <QDate>
#include <QList>

inline QList<DriverRecord> sampleDrivers(int count)
{
    QList<DriverRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        DriverRecord r;
        r.id = i + 1;
        r.make = QStringLiteral("Maker %1").arg(i % 97);
        // The model holds double quotes and measured_by holds a comma, so exported text includes
        // characters a CSV writer must quote.
        r.model = QStringLiteral("W%1-\"%2\"").arg(i).arg(i % 13);
        r.date_measured = QDate(2020, 1, 1).addDays(i % 1500);
        r.measured_by = QStringLiteral("Tester, %1").arg(i % 7);
        r.notes = QStringLiteral("Measured on the bench, cone %1 g, note %2").arg(10 + i % 40).arg(i);
        // k rises by 0.001 per record from 1.0 to 1.999 and wraps every 1000 records; for i =
        // 1250, k = 1.25 and fs = 35.45.
        const double k = 1.0 + (i % 1000) / 1000.0;
        r.Re = 5.6 * k;
        r.fs = 28.36 * k;
        r.Zmax = 48.2 * k;
        r.f1 = 20.1 * k;
        r.f2 = 40.2 * k;
        r.delta_m = 0.0105 * k;
        r.fo = 22.3 * k;
        r.Dd = 0.132 * k;
        r.Zmin = 6.1 * k;
        r.f3 = 1234.56 * k;
        r.Z12 = 16.43 * k;
        r.R0 = 8.607 * k;
        r.Qms = 4.5 * k;
        r.Qes = 0.41 * k;
        r.Qts = 0.376 * k;
        r.mms = 0.0251 * k;
        r.Rms = 0.9941 * k;
        r.BL = 7.62 * k;
        r.Cms = 0.00081 * k;
        r.Sd = 0.0133 * k;
        r.Vas = 0.0456 * k;
        r.Le = 0.00045 * k;
        r.Znom = 8;
        r.fLe = 1000;
        r.KLe = 0.0123 * k;
        r.Xmax = 6.5 * k;
        r.Xlim = 12 * k;
        r.Pe = 80;
        r.Hg = 6;
        r.Vd = 86.45 * k;
        records.append(r);
    }
    return records;
}
