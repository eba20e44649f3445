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
    m.frontPort.shape = 1;
    m.frontPort.width_mm = 81.5 + s;
    m.frontPort.height_mm = 41.5 + s;
    m.frontPort.walls = 2;
    m.frontPort.count = 3;
    m.frontPort.wallThick_mm = 4.5 + s;
    m.frontPort.insertDepth_mm = 12.5 + s;
    m.frontPort.extraSurfArea_cm2 = 33.5 + s;
    m.frontPort.flare = 2;
    m.mainPort.shape = 1;
    m.mainPort.width_mm = 101.5 + s;
    m.mainPort.height_mm = 51.5 + s;
    m.mainPort.walls = 3;
    m.mainPort.count = 2;
    m.numDrivers = 4;
    m.wiringMode = 2;
    m.mainPort.wallThick_mm = 6.5 + s;
    m.mainPort.insertDepth_mm = 7.5 + s;
    m.mainPort.extraSurfArea_cm2 = 8.5 + s;
    m.mainPort.flare = 1;
    m.autoName = seed % 2 == 0;
    m.color = QColor(0x1a + seed % 200, 0x2b, 0x3c);
    m.isDVC = true;
    m.dvcWiring = 1;
    m.xmax_mm = 6.5 + s;
    m.xlim_mm = 11.5 + s;
    m.addedMass_g = 9.5 + s;
    m.visible = seed % 3 != 0;
    return m;
}

// The names (in the model's field table) of the stored fields where a and b differ; empty when
// none.
inline QStringList storedDifferences(const BoxModel &a, const BoxModel &b)
{
    QStringList d;
    for (const BoxModelField &f : boxModelFields) {
        if (f.file == ModelFileForm::NotStored)
            continue;
        const bool same = f.text      ? f.text.of(a) == f.text.of(b)
                          : f.flag    ? f.flag.of(a) == f.flag.of(b)
                          : f.integer ? f.integer.of(a) == f.integer.of(b)
                          : f.number  ? f.number.of(a) == f.number.of(b)
                                      : f.colour.of(a) == f.colour.of(b);
        if (!same)
            d << QLatin1String(f.name);
    }
    return d;
}
