// SPDX-License-Identifier: GPL-3.0-or-later
#include "padwidth.h"

#include "runtime/convert.h"

#include <cmath>

namespace common {

int PadWidth(double x, int w) {
    const double a = std::fabs(x);
    int digits = 1;
    double p = 1;
    // The reports were laid out for at most 13 integer digits; larger values keep that width
    // rather than pushing their column further left.
    for (int k = 0; k < 12; ++k) {
        p *= 10;
        if (!(a >= p))
            break;
        ++digits;
    }
    return w - digits - (x < 0 ? 1 : 0);
}

int PadWidth(std::string_view text, int w) {
    if (!rt::isNumeric(text))
        return w;
    // Numeric text beyond the range of a double is as wide as the widest number.
    if (auto v = rt::parseNumber(text))
        return PadWidth(*v, w);
    const bool negative = text.find('-') < text.find_first_of("0123456789.");
    return PadWidth(negative ? -HUGE_VAL : HUGE_VAL, w);
}

} // namespace common
