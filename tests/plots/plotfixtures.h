#pragma once

#include "acoustics/boxmodel.h"

// The driver behind the plot tests and the plot benchmark: fs 30 Hz, Qms 4, Qes 0.4 (so
// Qts = Qms·Qes/(Qms+Qes)), Re 6 Ω, mms 50 g, BL 10 T·m, Sd 330 cm², Vas 87 L. No enclosure set.
inline BoxModel plotDriver()
{
    BoxModel m;
    m.fs = 30;
    m.Qms = 4;
    m.Qes = 0.4;
    m.Qts = 4 * 0.4 / 4.4;
    m.Re = 6;
    m.mms_g = 50;
    m.BL = 10;
    m.Sd_cm2 = 330;
    m.Vas_L = 87;
    return m;
}
