#pragma once

#include "acoustics/boxmodel.h"

#include <QString>
#include <QStringList>

// What the model-file tests share: a model with every stored member off its default, and a
// comparison of the 46 stored BoxModel members (the 48 keys less the two legacy flags).

// A model whose stored members all differ from a new BoxModel's (seed varies the values).
inline BoxModel fullModel(int seed = 0, int encType = 1)
{
    const double s = seed * 0.25;
    BoxModel m;
    m.name = QStringLiteral("Ωmega \"12\" <b>&</b> / %1").arg(seed);
    m.driverId = 17 + seed;
    m.driverMake = QStringLiteral("M\u00e4ke \"%1\"").arg(seed);
    m.driverModel = QStringLiteral("W%1 <i>").arg(seed);
    m.fs = 28.5 + s;
    m.Vas_L = 61.25 + s;
    m.Qts = 0.375 + s;
    m.Qes = 0.4125 + s;
    m.Qms = 4.125 + s;
    m.Re = 5.625 + s;
    m.mms_g = 31.5 + s;
    m.BL = 7.75 + s;
    m.Sd_cm2 = 220.5 + s;
    m.volumeL = 52.5 + s;
    m.encType = encType;
    m.fb = 31.25 + s;
    m.QL = 9.5 + s;
    m.volumeFront_L = 18.5 + s;
    m.fbFront = 71.5 + s;
    m.QLFront = 5.5 + s;
    m.portFrontShape = 1;
    m.portFrontWidth_mm = 81.5 + s;
    m.portFrontHeight_mm = 41.5 + s;
    m.portFrontWalls = 2;
    m.numPortsFront = 3;
    m.portFrontWallThick_mm = 4.5 + s;
    m.portFrontInsertDepth_mm = 12.5 + s;
    m.portFrontExtraSurfArea_cm2 = 33.5 + s;
    m.portFrontFlare = 2;
    m.portShape = 1;
    m.portWidth_mm = 101.5 + s;
    m.portHeight_mm = 51.5 + s;
    m.portWalls = 3;
    m.numPorts = 2;
    m.numDrivers = 4;
    m.wiringMode = 2;
    m.portWallThick_mm = 6.5 + s;
    m.portInsertDepth_mm = 7.5 + s;
    m.portExtraSurfArea_cm2 = 8.5 + s;
    m.portFlare = 1;
    m.autoName = seed % 2 == 0;
    m.color = QColor(0x1a + seed % 200, 0x2b, 0x3c);
    m.isDVC = true;
    m.dvcWiring = 1;
    m.addedMass_g = 9.5 + s;
    m.visible = seed % 3 != 0;
    return m;
}

// The names of the stored members where a and b differ; empty when none.
inline QStringList storedDifferences(const BoxModel &a, const BoxModel &b)
{
    QStringList d;
#define ORVANE_CMP(member)                                                                                             \
    if (!(a.member == b.member))                                                                                       \
    d << QStringLiteral(#member)
    ORVANE_CMP(name);
    ORVANE_CMP(driverId);
    ORVANE_CMP(driverMake);
    ORVANE_CMP(driverModel);
    ORVANE_CMP(fs);
    ORVANE_CMP(Vas_L);
    ORVANE_CMP(Qts);
    ORVANE_CMP(Qes);
    ORVANE_CMP(Qms);
    ORVANE_CMP(Re);
    ORVANE_CMP(mms_g);
    ORVANE_CMP(BL);
    ORVANE_CMP(Sd_cm2);
    ORVANE_CMP(volumeL);
    ORVANE_CMP(encType);
    ORVANE_CMP(fb);
    ORVANE_CMP(QL);
    ORVANE_CMP(volumeFront_L);
    ORVANE_CMP(fbFront);
    ORVANE_CMP(QLFront);
    ORVANE_CMP(portFrontShape);
    ORVANE_CMP(portFrontWidth_mm);
    ORVANE_CMP(portFrontHeight_mm);
    ORVANE_CMP(portFrontWalls);
    ORVANE_CMP(numPortsFront);
    ORVANE_CMP(portFrontWallThick_mm);
    ORVANE_CMP(portFrontInsertDepth_mm);
    ORVANE_CMP(portFrontExtraSurfArea_cm2);
    ORVANE_CMP(portFrontFlare);
    ORVANE_CMP(portShape);
    ORVANE_CMP(portWidth_mm);
    ORVANE_CMP(portHeight_mm);
    ORVANE_CMP(portWalls);
    ORVANE_CMP(numPorts);
    ORVANE_CMP(numDrivers);
    ORVANE_CMP(wiringMode);
    ORVANE_CMP(portWallThick_mm);
    ORVANE_CMP(portInsertDepth_mm);
    ORVANE_CMP(portExtraSurfArea_cm2);
    ORVANE_CMP(portFlare);
    ORVANE_CMP(autoName);
    ORVANE_CMP(color);
    ORVANE_CMP(isDVC);
    ORVANE_CMP(dvcWiring);
    ORVANE_CMP(addedMass_g);
    ORVANE_CMP(visible);
#undef ORVANE_CMP
    return d;
}
