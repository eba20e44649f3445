#pragma once

// Speed of sound in humid air, m/s, from the temperature T (°C), the relative humidity RH (%)
// and the air pressure P (hPa):
//   es = 611.657·exp(17.502·T / (240.97 + T)) Pa (saturation vapour pressure),
//   h = (RH/100)·es / (100·P) (mole fraction of water vapour),
//   c = √(1 + 0.032·h) · 331.3·√((273.15 + T) / 273.15).
// Valid for about −40 to 60 °C, 0 to 100 % and 800 to 1100 hPa; no guards beyond that.
double speedOfSound(double temperatureC, double relativeHumidity, double pressureHPa);
