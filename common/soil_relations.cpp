// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/soil_relations.h"

namespace common {

// At 15 deg C, c is -1 and the factor comes to 1.247239.
double temperatureFactor(double tempC) {
    const double c = (tempC - 25) / 10;
    return 1 - 0.203462 * c + 0.038223 * c * c - 0.005554 * c * c * c;
}

double saturationPercentFromClay(double clayPercent) {
    return 0.76 * clayPercent + 27.25;
}

// The result is not clamped: an SP below 27.25 gives a negative clay content.
double clayPercentFromSP(double sp) {
    return (sp - 27.25) / 0.76;
}

double bulkDensityFromSP(double sp) {
    return 1.73 - 0.0067 * sp;
}

} // namespace common
