#pragma once

#include "acoustics/boxmodel.h"

#include <limits>

// The example driver the acoustics tests share, and the non-finite inputs they feed it.

inline const double notANumber = std::numeric_limits<double>::quiet_NaN();
inline const double infinite = std::numeric_limits<double>::infinity();

// fs 30 Hz, Qts 0.4, Qes 0.45, Vas 50 L; for the circuits Qms 4, Re 6 Ω, mms 50 g,
// BL 10 T·m, Sd 330 cm². No enclosure set beyond its type.
inline BoxModel exampleDriver(int encType)
{
    BoxModel m;
    m.encType = encType;
    m.fs = 30;
    m.Qts = 0.4;
    m.Qes = 0.45;
    m.Vas_L = 50;
    m.Qms = 4;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    return m;
}
