#pragma once

#include "acoustics/boxmodel.h"

// Box volumes (and the tuning of a vented box) that give a driver array a chosen
// low-frequency alignment. Every function works with the array as the results see it:
// the added mass folded in (effectiveModel: fs and Qts of the loaded cone) and the total
// compliance volume N·Vas of N = max(1, numDrivers) drivers.

// Target total Q of the closed-box alignments.
inline constexpr double besselQtc = 0.5774;
inline constexpr double butterworthQtc = 0.7071;
// Target of the closed-box hint.
inline constexpr double closedBoxHintQtc = 0.707;
// Upper Qts limit of the B4 vented alignment.
inline constexpr double b4MaxQts = 0.6;

struct ClosedBoxAlignment {
    bool accepted = false;
    double qts = 0;      // the array's (effective) Qts that was tested
    double volume_L = 0; // net box volume; 0 when not accepted
};

struct VentedAlignment {
    bool accepted = false;
    double qts = 0;      // the array's (effective) Qts that was tested
    double volume_L = 0; // 0 when not accepted
    double fb_Hz = 0;    // 0 when not accepted
};

// Sealed box with total Q targetQtc: Vb = N·Vas / ((Q/Qts)² − 1) litres, because
// Qtc = Qts·√(1 + N·Vas/Vb). Accepted when 0 < Qts < Q and N·Vas > 0.
ClosedBoxAlignment closedBoxAlignment(const BoxModel &m, double targetQtc);

// Flat 4th-order vented alignment (B4, QL about 7): k = 0.4/Qts, Vb = N·Vas / k^2.87 litres,
// fb = 0.42·fs·Qts^−0.9 Hz. Accepted when 0 < Qts ≤ 0.6, N·Vas > 0 and fs > 0.
VentedAlignment b4Alignment(const BoxModel &m);
