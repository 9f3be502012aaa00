// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/least_squares.h"

#include "common/fprob.h"
#include "common/statistics.h"
#include "runtime/numtext.h"

#include <cmath>
#include <optional>
#include <utility>

namespace doreridoz::regression {

namespace {

FitStatus fromInv(InvStatus s) {
    switch (s) {
    case InvStatus::Ok:
        return FitStatus::Ok;
    case InvStatus::Singular:
        return FitStatus::CannotInvert;
    case InvStatus::TooLarge:
    case InvStatus::Overflow:
        break;
    }
    return FitStatus::InverseFailed;
}

// The diagonal of T X' where T = X (X'X)^-1, each element summed in the order of the full
// product and rounded at every partial sum.
FitStatus hatDiagonal(const Matrix& X, const Matrix& XI, Matrix& H) {
    Matrix T;
    if (XI.cols() != X.cols() || MatMult(X, XI, T) != MatStatus::Ok)
        return FitStatus::ShapeMismatch;
    H = Matrix(X.rows(), 1);
    for (int i = 1; i <= X.rows(); ++i) {
        double h = 0;
        for (int k = 1; k <= X.cols(); ++k)
            h = round6(T(i, k) * X(i, k) + h);
        H(i, 1) = h;
    }
    return FitStatus::Ok;
}

// What every depth of one model shares: (X'X)^-1 X' and the leverages depend on X only.
struct Design {
    const Matrix& X;
    const Matrix& XI;
    Matrix T; // XI X', p x n
    Matrix H; // leverages, n x 1
};

// Nothing when XI is not p x p for the p columns of X.
std::optional<Design> makeDesign(const Matrix& X, const Matrix& XI) {
    Matrix T, H;
    if (MatMult(XI, MatTrans(X), T) != MatStatus::Ok || hatDiagonal(X, XI, H) != FitStatus::Ok)
        return std::nullopt;
    return Design{X, XI, std::move(T), std::move(H)};
}

FitStatus fitDepth(MLRTables& t, const Design& g, const Matrix& y, int d) {
    const Matrix& X = g.X;
    const int n = X.rows(), p = X.cols();
    if (y.rows() != n || y.cols() != 1 || g.XI.rows() != p || g.XI.cols() != p ||
        t.MLRResTab.size1() != n || t.MLRParTab.size1() != p || t.MLRResTab.size2() < 3 ||
        t.MLRParTab.size2() < 2 || d < 1 || d > t.MLRAovTab.depths() ||
        d > t.MLRResTab.depths() || d > t.MLRParTab.depths())
        return FitStatus::ShapeMismatch;
    // Both mean squares divide by their degrees of freedom; a model that leaves none (a
    // custom model with as many terms as sites) has no fit to report.
    if (n <= p || p < 2)
        return FitStatus::DegreesOfFreedom;

    Matrix b, yhat, e, diagonal;
    if (MatMult(g.T, y, b) != MatStatus::Ok || MatMult(X, b, yhat) != MatStatus::Ok ||
        MatSub(y, yhat, e) != MatStatus::Ok || MatDiag(g.XI, p, diagonal) != MatStatus::Ok)
        return FitStatus::ShapeMismatch;

    const double ssTotal = CalcSS(y, 2);
    const double ssError = CalcSS(e, 1);
    const double mse = ssError / (n - p);
    const Matrix var = MatScalar(diagonal, mse);
    for (int j = 1; j <= p; ++j)
        if (var(j, 1) < 0)
            return FitStatus::NegativeVariance;

    const std::span<double> estimate = t.MLRParTab.column(1, d), error = t.MLRParTab.column(2, d);
    for (int j = 1; j <= p; ++j) {
        estimate[j - 1] = b(j, 1);
        error[j - 1] = std::sqrt(var(j, 1));
    }
    const std::span<double> predicted = t.MLRResTab.column(1, d),
                            residual = t.MLRResTab.column(2, d),
                            leverage = t.MLRResTab.column(3, d);
    for (int i = 1; i <= n; ++i) {
        predicted[i - 1] = yhat(i, 1);
        residual[i - 1] = e(i, 1);
        leverage[i - 1] = g.H(i, 1);
    }
    auto& aov = t.MLRAovTab;
    aov(1, 1, d) = p - 1;
    aov(2, 1, d) = n - p;
    aov(3, 1, d) = n - 1;
    aov(3, 2, d) = ssTotal;
    aov(2, 2, d) = ssError;
    aov(1, 2, d) = ssTotal - ssError;
    aov(1, 3, d) = (ssTotal - ssError) / (p - 1);
    aov(2, 3, d) = mse;
    aov(3, 3, d) = 0;
    return FitStatus::Ok;
}

Matrix column(const Matrix& Y, int k) {
    Matrix y(Y.rows(), 1);
    for (int i = 1; i <= Y.rows(); ++i)
        y(i, 1) = Y(i, k);
    return y;
}

} // namespace

std::span<double> Table3::column(int j, int k) {
    if (n1_ == 0 || j < 1 || j > n2_ || k < 1 || k > n3_)
        return {};
    return {&v_[index(1, j, k)], static_cast<std::size_t>(n1_)};
}

std::span<const double> Table3::column(int j, int k) const {
    if (n1_ == 0 || j < 1 || j > n2_ || k < 1 || k > n3_)
        return {};
    return {&v_[index(1, j, k)], static_cast<std::size_t>(n1_)};
}

std::vector<std::string> driverFailureMessages(FitStatus status) {
    if (status == FitStatus::Ok)
        return {};
    if (status == FitStatus::CannotInvert)
        return {CannotInvertMessage, EstimationWarning};
    return {EstimationWarning};
}

void InitMLRArrays(MLRTables& t, int n, int p, int D) {
    t.MLRAovTab = Table3(3, 3, D + 1);
    t.MLRParTab = Table3(p, 4, D + 1);
    t.MLRResTab = Table3(n, 4, D + 1);
    t.bulkFitted = false;
}

double CalcSS(const Matrix& y, int mode) {
    const int n = y.rows();
    if (mode == 2) {
        // A response without spread has a corrected total of exactly 0 (no R-square), not
        // the rounding left by a mean a unit in the last place off or by site averages summed
        // in different orders. Its rounding is measured against 1 at least: a logged
        // response carries the relative rounding of what was logged as an absolute one, and
        // the fit's products, rounded to six decimals, resolve no response spread that small.
        if (!common::HasSpread(y.values(), 1))
            return 0;
        double sum = 0;
        for (int i = 1; i <= n; ++i)
            sum += y(i, 1);
        const double mean = sum / n;
        double ss = 0;
        for (int i = 1; i <= n; ++i)
            ss += (y(i, 1) - mean) * (y(i, 1) - mean);
        return ss;
    }
    double ss = 0;
    for (int i = 1; i <= n; ++i)
        ss += y(i, 1) * y(i, 1);
    return ss;
}

FitStatus CalcXtXInv(const Matrix& X, Matrix& XI) {
    Matrix xtx;
    if (MatMult(MatTrans(X), X, xtx) != MatStatus::Ok)
        return FitStatus::ShapeMismatch;
    return fromInv(MatInv(xtx, XI));
}

FitStatus CalcHatDiag(const Matrix& X, Matrix& H) {
    Matrix XI;
    if (FitStatus s = CalcXtXInv(X, XI); s != FitStatus::Ok)
        return s;
    return hatDiagonal(X, XI, H);
}

FitStatus EstMLRDepth(MLRTables& t, const Matrix& y, const Matrix& XI, const Matrix& X, int d) {
    if (XI.rows() != X.cols() || XI.cols() != X.cols())
        return FitStatus::ShapeMismatch;
    const std::optional<Design> g = makeDesign(X, XI);
    return g ? fitDepth(t, *g, y, d) : FitStatus::ShapeMismatch;
}

namespace {

// The part both drivers share: fresh tables, one inverse for all depths, then depths 1..last
// with the progress text of each before its fit.
FitStatus fitDepths(MLRTables& t, const Matrix& Y, const Matrix& X, int D, int last,
                    const Progress& progress, const std::function<std::string(int)>& text) {
    if (D < 1 || Y.rows() != X.rows() || Y.cols() < last)
        return FitStatus::ShapeMismatch;
    InitMLRArrays(t, X.rows(), X.cols(), D);
    Matrix XI;
    if (FitStatus s = CalcXtXInv(X, XI); s != FitStatus::Ok)
        return s;
    const std::optional<Design> g = makeDesign(X, XI);
    if (!g)
        return FitStatus::ShapeMismatch;
    for (int k = 1; k <= last; ++k) {
        if (progress)
            progress(text(k));
        if (FitStatus s = fitDepth(t, *g, column(Y, k), k); s != FitStatus::Ok)
            return s;
    }
    t.bulkFitted = last > D;
    return FitStatus::Ok;
}

} // namespace

FitStatus EstMLRModel(MLRTables& t, const Matrix& Y, const Matrix& X, int D, bool bulk,
                      std::span<const double> depths, const Progress& progress) {
    if (static_cast<int>(depths.size()) < D)
        return FitStatus::ShapeMismatch;
    return fitDepths(t, Y, X, D, bulk ? D + 1 : D, progress, [&](int k) {
        return k <= D ? "Estimating MLR model for " + rt::displayNumber(depths[k - 1]) +
                            " depth level..."
                      : std::string("Estimating MLR model for bulk average depth level...");
    });
}

FitStatus EstMLRPress(MLRTables& t, const Matrix& Y, const Matrix& X, int D, double& totalPress,
                      const Progress& progress) {
    FitStatus s =
        fitDepths(t, Y, X, D, D, progress, [](int k) { return " D=" + rt::displayNumber(k); });
    double total = 0;
    if (s == FitStatus::Ok)
        s = CalcTotPress(t, total);
    if (s == FitStatus::Ok)
        totalPress = total;
    return s;
}

FitStatus CalcRStudent(MLRTables& t, bool bulk) {
    const int n = t.MLRResTab.size1(), p = t.MLRParTab.size1();
    const int D = t.MLRResTab.depths() - 1;
    const double a = n - p;
    // The left-out variance divides by a - 1: with one error degree of freedom no site can
    // be left out.
    if (a - 1 <= 0)
        return n - p == 1 ? FitStatus::NoLeftOutDf : FitStatus::DegreesOfFreedom;
    for (int k = 1; k <= (bulk ? D + 1 : D); ++k) {
        const double mse = t.MLRAovTab(2, 3, k);
        for (int i = 1; i <= n; ++i) {
            const double e = t.MLRResTab(i, 2, k), h = t.MLRResTab(i, 3, k);
            if (h == 1)
                return FitStatus::LeverageOne;
            const double s2 = (a * mse - e * e / (1 - h)) / (a - 1);
            // A leverage above 1 (the rounded products can push one there) also makes the
            // product negative.
            if (!((1 - h) * s2 > 0))
                return FitStatus::LeftOutVariance;
            t.MLRResTab(i, 4, k) = e / std::sqrt((1 - h) * s2);
        }
    }
    return FitStatus::Ok;
}

FitStatus CalcPress(const MLRTables& t, int d, double& press) {
    if (d < 1 || d > t.MLRResTab.depths() || t.MLRResTab.size2() < 3 ||
        (d == t.MLRResTab.depths() && !t.bulkFitted))
        return FitStatus::ShapeMismatch;
    const std::span<const double> residual = t.MLRResTab.column(2, d),
                                  leverage = t.MLRResTab.column(3, d);
    double sum = 0;
    for (std::size_t i = 0; i < residual.size(); ++i) {
        const double e = residual[i], h = leverage[i];
        if (h == 1)
            return FitStatus::LeverageOne;
        sum += (e / (1 - h)) * (e / (1 - h));
    }
    press = sum;
    return FitStatus::Ok;
}

FitStatus CalcTotPress(const MLRTables& t, double& total) {
    double sum = 0;
    for (int d = 1; d <= t.MLRResTab.depths() - 1; ++d) {
        double press = 0;
        if (FitStatus s = CalcPress(t, d, press); s != FitStatus::Ok)
            return s;
        sum += press;
    }
    total = sum;
    return FitStatus::Ok;
}

ParaTestsResult CalcParaTests(MLRTables& t, bool bulk) {
    ParaTestsResult r;
    const int p = t.MLRParTab.size1(), D = t.MLRParTab.depths() - 1;
    // Every depth has the same n - p, so depth 1 speaks for all.
    const int dfE = static_cast<int>(std::nearbyint(t.MLRAovTab(2, 1, 1)));
    for (int k = 1; k <= (bulk ? D + 1 : D); ++k)
        for (int j = 1; j <= p; ++j) {
            const double se = t.MLRParTab(j, 2, k);
            if (se == 0) {
                r.status = FitStatus::ZeroStandardError;
                return r;
            }
            const double tv = t.MLRParTab(j, 1, k) / se;
            t.MLRParTab(j, 3, k) = tv;
            const double sign = tv < 0 ? -1 : 1;
            const common::FProbResult f = common::FProb(1, dfE, tv * tv);
            if (f.err != 0)
                ++r.fprobWarnings;
            const double c = sign * 0.5 * f.prob + 0.5;
            double prob = sign > 0 ? 2 * (1 - c) : 2 * c;
            if (prob < 0.0001)
                prob = 0.0001;
            t.MLRParTab(j, 4, k) = prob;
        }
    return r;
}

std::optional<DepthSummary> depthSummary(const MLRTables& t, int k, bool logged) {
    const Table3& a = t.MLRAovTab;
    if (k < 1 || k > a.depths())
        return std::nullopt;
    const double total = a(3, 2, k), mse = a(2, 3, k);
    if (!(total > 0) || !(mse >= 0))
        return std::nullopt;
    return DepthSummary{a(1, 2, k) / total,
                        logged ? 100 * std::sqrt(std::exp(mse) - 1) : std::sqrt(mse)};
}

} // namespace doreridoz::regression
