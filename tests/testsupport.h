#pragma once

#include <QtTest>
#include <cmath>

// Relative-tolerance comparison for physics values: |actual - expected| <= tol * |expected|
// (absolute tol when expected is 0).
inline bool nearRel(double actual, double expected, double tol)
{
    if (expected == 0)
        return std::fabs(actual) <= tol;
    return std::fabs(actual - expected) <= tol * std::fabs(expected);
}

#define QCOMPARE_REL(actual, expected, tol)                                                              \
    do {                                                                                                 \
        const double a_ = (actual), e_ = (expected);                                                     \
        if (!nearRel(a_, e_, (tol)))                                                                     \
            QFAIL(qPrintable(QStringLiteral("%1 = %2, expected %3 (rel tol %4)")                         \
                                 .arg(QString::fromLatin1(#actual), QString::number(a_, 'g', 15),        \
                                      QString::number(e_, 'g', 15), QString::number((tol), 'g', 3))));   \
    } while (0)
