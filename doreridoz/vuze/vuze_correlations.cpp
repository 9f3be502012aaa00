// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_correlations.h"

#include "common/statistics.h"

namespace doreridoz {

namespace {

// The used values of column c at level j (j = d: the bulk averages) over the n sites.
void level(const VuzeData& v, int n, int d, int c, int j, std::vector<double>& out) {
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = v.used(i * (d + 1) + j, c);
}

double r(const std::vector<double>& x, const std::vector<double>& y) {
    return common::VectorCorrelation(x, y);
}

} // namespace

void CalcECaCorr(VuzeData& v, int n, int d) {
    std::vector<double> x, y;
    level(v, n, d, vuzecol::CalcECa, d, x);
    v.ECaCorr.assign(static_cast<std::size_t>(d + 1), 0.0);
    for (int j = 0; j < d; ++j) {
        level(v, n, d, vuzecol::CalcECa, j, y);
        v.ECaCorr[static_cast<std::size_t>(j + 1)] = r(x, y);
    }
    v.ECaCorr[0] = 1; // the bulk average against itself
}

void CalcBulkCorr(VuzeData& v, int n, int d) {
    const int first = vuzecol::CalcECa;
    const int size = v.d_cc - first;
    v.BulkCorr = VuzeMatrix(size, size);
    std::vector<std::vector<double>> cols(static_cast<std::size_t>(size));
    for (int a = 0; a < size; ++a)
        level(v, n, d, first + a, d, cols[static_cast<std::size_t>(a)]);
    for (int a = 0; a < size; ++a)
        for (int b = 0; b < size; ++b)
            v.BulkCorr(a, b) =
                r(cols[static_cast<std::size_t>(a)], cols[static_cast<std::size_t>(b)]);
}

void CalcSoilCorr(VuzeData& v, int n, int d) {
    const int first = vuzecol::ECe;
    const int size = v.d_cc - first;
    v.SoilCorr = {VuzeMatrix(size, d), VuzeMatrix(size, d)};
    std::vector<double> bulk, eca, y;
    level(v, n, d, vuzecol::CalcECa, d, bulk);
    for (int j = 0; j < d; ++j) {
        level(v, n, d, vuzecol::CalcECa, j, eca);
        for (int c = first; c < v.d_cc; ++c) {
            level(v, n, d, c, j, y);
            v.SoilCorr[0](c - first, j) = r(bulk, y);
            v.SoilCorr[1](c - first, j) = r(eca, y);
        }
    }
}

void CalcZ1Corr(VuzeData& v, int n, int d) {
    const int first = vuzecol::CalcECa;
    const int size = v.d_cc - first;
    v.Z1Corr = VuzeMatrix(size, d + 1);
    std::vector<double> z1(static_cast<std::size_t>(n)), y;
    for (int i = 0; i < n && i < v.VUZEMergeMat.rows; ++i)
        z1[static_cast<std::size_t>(i)] = v.VUZEMergeMat(i, mergecol::Z1);
    for (int c = first; c < v.d_cc; ++c)
        for (int j = 0; j <= d; ++j) {
            level(v, n, d, c, j, y);
            v.Z1Corr(c - first, j) = r(z1, y);
        }
}

double TValue95(int df) {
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
    const double x = 60.0 / df;
    return 1 / (0.51027542 - 0.01035535 * x + 1.908e-5 * x * x);
}

} // namespace doreridoz
