// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_correlations.h"

#include "common/statistics.h"

#include <cmath>
#include <span>

namespace doreridoz {

namespace {

// The used values of columns first .. last at one level (d: the bulk averages) over the n
// sites, each with its mean and standard deviation. A level is gathered in one pass over its
// rows (column by column, every value would sit on a cache line of its own) into storage
// that is reused from level to level.
class Level {
  public:
    // Only sizes the storage; of() and stats() hold a level's values once at() has run. Both first
    // and last are included, and v is kept by reference, so it must outlive the object.
    Level(const VuzeData& v, int n, int d, int first, int last)
        : v_(v), n_(n), d_(d), first_(first), cols_(last - first + 1),
          x_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(n)),
          ms_(static_cast<std::size_t>(cols_)) {}

    // Overwrites the previous level, so spans taken earlier from of() then show the new one.
    // Returning the object lets a call stand directly as an argument of r().
    const Level& at(int j) {
        for (int i = 0; i < n_; ++i) {
            const double* row = v_.VUZEMat.rowData(i * (d_ + 1) + j) + first_;
            // Values go in column after column, site i of column c at c * n + i, so that a column
            // is one contiguous span.
            for (int c = 0; c < cols_; ++c)
                x_[static_cast<std::size_t>(c) * static_cast<std::size_t>(n_) +
                   static_cast<std::size_t>(i)] = row[c];
        }
        for (int c = 0; c < cols_; ++c) {
            const std::span<double> col = column(c);
            // The log comes before the statistics, which must describe the values that are
            // correlated. For the bulk level it is the log of the stored average, not the average
            // of the depths' logs.
            if (v_.VUZELogFlag[static_cast<std::size_t>(first_ + c)] == LogNatural)
                for (double& value : col)
                    value = std::log(value);
            ms_[static_cast<std::size_t>(c)] = common::VectorMeanSD(col);
        }
        return *this;
    }
    // Takes a column number of VUZEMat between first and last, unlike column(), which counts from
    // 0.
    std::span<const double> of(int c) const {
        return {x_.data() + static_cast<std::size_t>(c - first_) * static_cast<std::size_t>(n_),
                static_cast<std::size_t>(n_)};
    }
    const common::MeanSD& stats(int c) const { return ms_[static_cast<std::size_t>(c - first_)]; }

  private:
    std::span<double> column(int k) {
        return {x_.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n_),
                static_cast<std::size_t>(n_)};
    }
    const VuzeData& v_;
    int n_, d_, first_, cols_;
    std::vector<double> x_;
    std::vector<common::MeanSD> ms_;
};

// Passes the statistics at() has stored, so a column used in many pairs is summarised once. Both
// levels must be filled and have the same n.
double r(const Level& a, int ca, const Level& b, int cb) {
    return common::VectorCorrelation(a.of(ca), b.of(cb), a.stats(ca), b.stats(cb));
}

} // namespace

void CalcECaCorr(VuzeData& v, int n, int d) {
    // Two objects are needed: the bulk values must stay in place while depth is refilled for each
    // j.
    Level bulk(v, n, d, vuzecol::CalcECa, vuzecol::CalcECa);
    Level depth(v, n, d, vuzecol::CalcECa, vuzecol::CalcECa);
    bulk.at(d);
    v.ECaCorr.assign(static_cast<std::size_t>(d + 1), 0.0);
    for (int j = 0; j < d; ++j)
        v.ECaCorr[static_cast<std::size_t>(j + 1)] =
            r(bulk, vuzecol::CalcECa, depth.at(j), vuzecol::CalcECa);
    // Set, not computed, so it is 1 even where the bulk values have no spread.
    v.ECaCorr[0] = 1; // the bulk average against itself
}

// Column c stands at index c - first in both directions. Six columns take 21 computed pairs for
// the 36 cells.
void CalcBulkCorr(VuzeData& v, int n, int d) {
    const int first = vuzecol::CalcECa;
    const int size = v.d_cc - first;
    v.BulkCorr = VuzeMatrix(size, size);
    Level bulk(v, n, d, first, v.d_cc - 1);
    bulk.at(d);
    // r(a, b) and r(b, a) are the same sums in the same order: the square is symmetric.
    for (int a = 0; a < size; ++a)
        for (int b = a; b < size; ++b)
            v.BulkCorr(a, b) = v.BulkCorr(b, a) = r(bulk, first + a, bulk, first + b);
}

void CalcSoilCorr(VuzeData& v, int n, int d) {
    const int first = vuzecol::ECe;
    const int size = v.d_cc - first;
    v.SoilCorr = {VuzeMatrix(size, d), VuzeMatrix(size, d)};
    Level bulk(v, n, d, vuzecol::CalcECa, vuzecol::CalcECa);
    // Starts at Calc ECa, one column before the first one stored, because set 1 correlates each
    // soil variable with the same depth's Calc ECa. Set 0 uses the bulk Calc ECa instead.
    Level depth(v, n, d, vuzecol::CalcECa, v.d_cc - 1);
    bulk.at(d);
    for (int j = 0; j < d; ++j) {
        depth.at(j);
        for (int c = first; c < v.d_cc; ++c) {
            v.SoilCorr[0](c - first, j) = r(bulk, vuzecol::CalcECa, depth, c);
            v.SoilCorr[1](c - first, j) = r(depth, vuzecol::CalcECa, depth, c);
        }
    }
}

void CalcZ1Corr(VuzeData& v, int n, int d) {
    const int first = vuzecol::CalcECa;
    const int size = v.d_cc - first;
    v.Z1Corr = VuzeMatrix(size, d + 1);
    std::vector<double> z1(static_cast<std::size_t>(n));
    // The second bound keeps the read inside the merge matrix. A site beyond it would enter the
    // correlations with z1 = 0, hence the need for a record of all n sites.
    for (int i = 0; i < n && i < v.VUZEMergeMat.rows; ++i)
        z1[static_cast<std::size_t>(i)] = v.VUZEMergeMat(i, mergecol::Z1);
    const common::MeanSD z1ms = common::VectorMeanSD(z1);
    Level level(v, n, d, first, v.d_cc - 1);
    for (int j = 0; j <= d; ++j) {
        level.at(j);
        for (int c = first; c < v.d_cc; ++c)
            v.Z1Corr(c - first, j) =
                common::VectorCorrelation(z1, level.of(c), z1ms, level.stats(c));
    }
}

double TValue95(int df) {
    // Also keeps a zero df away from the division below.
    if (df <= 1)
        return 0;
    if (df > 60)
        return 2.0;
    switch (df) {
    case 2:
        return 4.3027;
    case 3:
        return 3.1824;
    case 4:
        return 2.7764;
    case 5:
        return 2.5706;
    case 6:
        return 2.4469;
    default:
        break;
    }
    // Reached for df 7 to 60. At df = 60, x is 1 and the result 1 / 0.49993915 = 2.00024, close to
    // the 2.0 used from 61 on.
    const double x = 60.0 / df;
    return 1 / (0.51027542 - 0.01035535 * x + 1.908e-5 * x * x);
}

} // namespace doreridoz
