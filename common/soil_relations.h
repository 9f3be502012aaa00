// SPDX-License-Identifier: GPL-3.0-or-later
// Soil relations that the calibration program and the calculator both rely on, so that the
// two give the same numbers for the same sample.
#pragma once

namespace common {

// Factor that refers a conductivity read at tempC (deg C) to 25 deg C: 1 at 25, above 1 in
// colder soil. A cubic in (T - 25) / 10, meant for soil temperatures of 5 to 45 deg C.
double temperatureFactor(double tempC);

// Saturation percentage (%) from clay content (%): 0.76 clay + 27.25.
double saturationPercentFromClay(double clayPercent);
// Its inverse, clay content (%) from the saturation percentage: (SP - 27.25) / 0.76.
double clayPercentFromSP(double sp);

// Bulk density (g/cm3) estimated from the saturation percentage (%): 1.73 - 0.0067 SP.
double bulkDensityFromSP(double sp);

} // namespace common
