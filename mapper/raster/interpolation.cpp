// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpolation.h"

#include <algorithm>
#include <cmath>

namespace mapper::raster {

// Averages table rows into grid cells, spreads the cell means over the nodes with kernel weights,
// and widens one column's nodes into a finer raster. A RasterGrid is used in order: reset sizes
// and zeroes it, bin or setCell fills counts and means, interpolate writes estimates and flags,
// and ExpandRasterGrid reads those two. The counts decide which cells contribute, and the flags
// decide which raster points hold a value.
int cellIndex(double u) {
    const double r = std::nearbyint(50.0 * u + 0.5); // the default rounding: halves to even
    // Written as a negated test so that NaN also lands in cell 1; both limits are checked before
    // the cast, which is undefined for a double outside int's range.
    if (!(r >= 1))
        return 1;
    if (r > GridN)
        return GridN;
    return static_cast<int>(r);
}

Kernel::Kernel(int kx, int ky) : kx_(kx), ky_(ky) {
    w_.resize(static_cast<std::size_t>((2 * kx + 1) * (2 * ky + 1)));
    for (int a = -kx; a <= kx; ++a) {
        for (int b = -ky; b <= ky; ++b) {
            // The centre offset has distance 0, so 0.1 replaces it to keep the division finite.
            const double d = (a == 0 && b == 0) ? 0.1 : std::sqrt(double(b * b + a * a));
            // Same layout as Kernel::at: with kx 1 and ky 2 each a takes 5 places, and offset (0,
            // 0) sits at 1 * 5 + 2 = 7.
            w_[static_cast<std::size_t>((a + kx) * (2 * ky + 1) + (b + ky))] = 1.0 / d;
        }
    }
}

KWindow KBounds(int i, int j, int kx, int ky) {
    return {std::max(1, i - kx), std::min(GridN, i + kx), std::max(1, j - ky),
            std::min(GridN, j + ky)};
}

int ClipMask::clippedNodes() const {
    int n = 0;
    for (int i = 1; i <= GridN; ++i)
        for (int j = 1; j <= GridN; ++j)
            n += (*this)(i, j) != 0;
    return n;
}

void RasterGrid::reset(int dataCols) {
    cols_ = dataCols < 0 ? 0 : dataCols;
    const std::size_t cells = GridN * GridN;
    count_.assign(cells, 0.0);
    mean_.assign(cells * ucols(), 0.0);
    value_.assign(cells * ucols(), 0.0);
    flag_.assign(cells, 0);
}

// mean_ holds sums until the last loop divides them, so a second call without reset would add new
// rows onto finished means.
void RasterGrid::bin(const DataMatrix& data, int rows, const Range& x, const Range& y) {
    const double sx = x.span(), sy = y.span();
    for (int r = 0; r < rows; ++r) {
        const int i = cellIndex((data(r, 0) - x.lo) / sx);
        const int j = cellIndex((data(r, 1) - y.lo) / sy);
        const std::size_t c = cell(i, j);
        count_[c] += 1;
        for (int k = 1; k <= cols_; ++k)
            mean_[c * ucols() + static_cast<std::size_t>(k - 1)] += data(r, k + 1);
    }
    for (std::size_t c = 0; c < count_.size(); ++c) {
        if (count_[c] > 0)
            for (std::size_t k = 0; k < ucols(); ++k)
                mean_[c * ucols() + k] /= count_[c];
    }
}

void RasterGrid::setCell(int i, int j, double count, const std::vector<double>& means) {
    count_[cell(i, j)] = count;
    for (std::size_t k = 0; k < ucols() && k < means.size(); ++k)
        mean_[cell(i, j) * ucols() + k] = means[k];
}

// Adds into value_ in place, so it relies on the zeros left by reset. It writes only nodes of
// column i and reads only counts and means.
void RasterGrid::interpolateColumn(int i, const Kernel& kernel, const ClipMask& clip) {
    const std::size_t nc = ucols();
    for (int j = 1; j <= GridN; ++j) {
        if (clip(i, j) != 0)
            continue;
        const KWindow w = KBounds(i, j, kernel.kx(), kernel.ky());
        double* out = &value_[cell(i, j) * nc];
        double W = 0;
        for (int p = w.iLo; p <= w.iHi; ++p) {
            for (int q = w.jLo; q <= w.jHi; ++q) {
                const std::size_t c = cell(p, q);
                if (!(count_[c] > 0))
                    continue;
                const double wt = kernel.at(p - i, q - j);
                W += wt;
                const double* m = &mean_[c * nc];
                for (std::size_t k = 0; k < nc; ++k)
                    out[k] += wt * m[k];
            }
        }
        // W stays 0 when no occupied cell lies in the window, and the node then keeps flag 0.
        // Example: own cell mean 2 and an adjacent cell mean 13 give (10 * 2 + 1 * 13) / 11 = 3.
        if (W > 0) {
            flag_[cell(i, j)] = 1;
            for (std::size_t k = 0; k < nc; ++k)
                out[k] /= W;
        }
    }
}

void RasterGrid::interpolate(const Kernel& kernel, const ClipMask& clip) {
    for (int i = 1; i <= GridN; ++i)
        interpolateColumn(i, kernel, clip);
}

Raster ExpandRasterGrid(const RasterGrid& grid, int mapVarCol) {
    Raster out;
    for (int i = 1; i <= GridN; ++i) {
        for (int j = 1; j <= GridN; ++j) {
            const std::size_t at = Raster::idx(2 * i - 1, 2 * j - 1);
            out.mask[at] = grid.flag(i, j);
            // Points without an estimate must hold 0, because the four-corner sum below adds them
            // unchecked.
            out.value[at] = out.mask[at] ? grid.value(i, j, mapVarCol) : 0.0;
        }
    }
    for (int r = 1; r <= RasterN; ++r) {
        for (int s = 1; s <= RasterN; ++s) {
            const bool rOdd = r % 2 == 1, sOdd = s % 2 == 1;
            // Set by the first pass; the points filled here read only these, so their order does
            // not matter.
            if (rOdd && sOdd)
                continue;
            const std::size_t at = Raster::idx(r, s);
            if (rOdd || sOdd) {
                // Half-way between two grid nodes along Y (r odd) or X (s odd).
                const int r1 = rOdd ? r : r - 1, r2 = rOdd ? r : r + 1;
                const int s1 = sOdd ? s : s - 1, s2 = sOdd ? s : s + 1;
                // Both neighbours are required: (3, 4) needs (3, 3) and (3, 5).
                const int n = out.valid(r1, s1) + out.valid(r2, s2);
                out.mask[at] = n == 2;
                if (n == 2)
                    out.value[at] = 0.5 * out.at(r1, s1) + 0.5 * out.at(r2, s2);
            } else {
                // One missing corner is tolerated: it adds 0 and is not counted, so 2, 4 and 6
                // give 12 / 3 = 4.
                const int n = out.valid(r - 1, s - 1) + out.valid(r - 1, s + 1) +
                              out.valid(r + 1, s - 1) + out.valid(r + 1, s + 1);
                out.mask[at] = n >= 3;
                if (n >= 3)
                    out.value[at] = (out.at(r - 1, s - 1) + out.at(r - 1, s + 1) +
                                     out.at(r + 1, s - 1) + out.at(r + 1, s + 1)) /
                                    n;
            }
        }
    }
    return out;
}

} // namespace mapper::raster
