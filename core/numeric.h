#pragma once

#include <QString>

#include <cmath>

// Numbers as every layer uses them: π, 2π and √2, the test for a value that can stand for a physical
// size, and the text of a read-out.

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double twoPi = 2 * pi;
inline constexpr double sqrt2 = 1.41421356237309504880;

// Finite and above 0: a size, a frequency or a Q that the formulas can use.
inline bool positive(double x)
{
    return std::isfinite(x) && x > 0;
}

// value in fixed notation with the given number of decimals: point as separator, no grouping,
// whatever the locale.
inline QString formatFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The en dash a read-out shows where it has no value.
inline QString dashText()
{
    return QStringLiteral("\u2013");
}

// The one form of a date in the program, on screen, in files and in the report: "2026-03-31".
inline QString dateFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}
