/*
 * Evaluates the header's humid-air formula as it stands; hectopascals become pascals first, so
 * that es and p share a unit.
 */
#include "acoustics/speedofsound.h"

#include <cmath>

double speedOfSound(double temperatureC, double relativeHumidity, double pressureHPa)
{
    const double p = 100.0 * pressureHPa;
    const double es = std::exp(17.502 * temperatureC / (240.97 + temperatureC)) * 611.657;
    const double h = (relativeHumidity / 100.0) * es / p;
    return std::sqrt(1.0 + 0.032 * h) * (std::sqrt((273.15 + temperatureC) / 273.15) * 331.3);
}
