// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/fprob.h"

#include <cmath>

namespace common {

FProbResult FProb(int df1, int df2, double f) {
    FProbResult r;
    // An infinite F is no statistic either: it is what a ratio over an error too small to
    // hold becomes, and the series below would make a non-number of it.
    if (!(f > 0) || !std::isfinite(f)) {
        r.err = 1;
        return r;
    }
    if (df1 < 1 || df2 < 1) {
        r.err = 2;
        return r;
    }
    constexpr double Tiny = 1E-37; // keeps q = y / h and z = (w - r) / y finite when x is 1
    constexpr double Pi = 3.14159265358979;
    const double nu1 = df1, nu2 = df2;
    // An F near the largest double overflows nu1 * f. The fraction is 1 there to the last bit,
    // as it already is for every F above about 1E17, so the series gives 1 as it does for
    // them; taken as written, the fraction would be infinity over infinity, and the series a
    // non-number that no range test catches, passed off as a probability.
    const double nf = nu1 * f;
    const double x = std::isinf(nf) ? 1 : nf / (nf + nu2);
    double y = 1 - x;
    if (y < Tiny)
        y = Tiny;
    const double a = nu1 * 0.4999999999, b = nu2 * 0.4999999999;
    double s = a + b - 1, t = 0, p1 = 0, p2 = 0, u = 1, v = 1, w = 1, z = 0;
    double h = b;
    // Two passes over the series: the first over the denominator degrees of freedom, the
    // second over the numerator ones; an odd count brings in the square-root terms.
    for (int pass = 0; pass < 2; ++pass) {
        const int m = pass == 0 ? df2 : df1;
        if (pass == 1) {
            s += a;
            h = a;
            p2 = p1;
            p1 = 0;
            y = x < Tiny ? Tiny : x;
        }
        const int k = m / 2;
        auto step = [&] {
            p1 = t * p1 + u;
            h -= 1;
            s -= 1;
            const double q = y / h;
            t = s * q;
            p2 = (t + q) * p2;
        };
        if (m % 2 != 0) {
            for (int i = 0; i < k; ++i)
                step();
            p1 *= v;
            p2 *= v;
            const double root = std::sqrt(y);
            w *= root;
            z = (w - root) / y;
            s = -0.5;
            v = 2 / Pi;
        } else {
            for (int i = 0; i < k - 1; ++i)
                step();
            p1 = t * p1 + u;
            u = 0;
            z = -1;
            s = -1;
            p2 *= x;
        }
    }
    if (df2 % 2 != 0)
        u = 4 / Pi * std::atan(z);
    double prob = (p2 - p1) * w - u;
    if (prob >= -1E-6 && prob < 0)
        prob = 0;
    if (prob > 1 && prob <= 1.000001)
        prob = 1;
    // Hundreds of degrees of freedom in both can overflow the series' terms: an infinity,
    // returned as computed beside its error like any other result out of range. A non-number
    // fails every range test, and would pass for a probability without one.
    if (prob < 0 || prob > 1 || std::isnan(prob))
        r.err = 3;
    r.prob = prob;
    return r;
}

} // namespace common
