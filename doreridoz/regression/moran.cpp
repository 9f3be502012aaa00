// SPDX-License-Identifier: GPL-3.0-or-later
#include "moran.h"

#include "common/fprob.h"
#include "runtime/numtext.h"

#include <cmath>
#include <vector>

namespace doreridoz::regression {

bool CalcWMat(const Matrix& xs, const Matrix& ys, Matrix& W, int n) {
    if (n < 2 || xs.rows() < n || ys.rows() < n || xs.cols() < 1 || ys.cols() < 1)
        return false;
    W = Matrix(n, n);
    for (int i = 1; i <= n; ++i) {
        double sum = 0;
        for (int j = 1; j <= n; ++j) {
            if (i == j)
                continue;
            const double dx = xs(i, 1) - xs(j, 1), dy = ys(i, 1) - ys(j, 1);
            const double d2 = dx * dx + dy * dy;
            // The negated test refuses a NaN distance as well as a zero one; rows before this one
            // are already filled by then.
            if (!(d2 > 0))
                return false;
            W(i, j) = 1 / d2;
            sum += W(i, j);
        }
        // For sites (0,0), (1,0) and (0,2), row 1 holds 1 and 0.25 with sum 1.25, giving 0.8 and
        // 0.2. Row 2 is divided by its own sum 1.2, so W(2,1) is 0.8333 while W(1,2) is 0.8: W is
        // not symmetric, which is why the moments need W' too.
        for (int j = 1; j <= n; ++j)
            W(i, j) /= sum;
    }
    return true;
}

FitStatus CalcHatMat(const Matrix& X, Matrix& H, int n, int p, const std::string& mode) {
    if (X.rows() != n || X.cols() != p)
        return FitStatus::ShapeMismatch;
    Matrix XI;
    if (const FitStatus s = CalcXtXInv(X, XI); s != FitStatus::Ok)
        return s;
    Matrix T;
    if (MatMult(X, XI, T) != MatStatus::Ok || MatMult(T, MatTrans(X), H) != MatStatus::Ok)
        return FitStatus::ShapeMismatch;
    if (mode != "hat")
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j)
                H(i, j) = i == j ? 1 - H(i, j) : -H(i, j);
    return FitStatus::Ok;
}

namespace {

// The trace of A B for n x n matrices. Each diagonal element is summed over k = 1..n with
// every partial sum rounded, as the full rounded product forms it, and the elements are
// added upward as MatTrace adds them; the n^2 - n elements off the diagonal, which the
// trace never reads, are not formed.
double productTrace(const Matrix& A, const Matrix& B, int n) {
    std::vector<double> d(static_cast<std::size_t>(n), 0.0);
    // k outside, so the n sums advance side by side along a row of B.
    for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= n; ++i)
            d[static_cast<std::size_t>(i - 1)] =
                round6(A(i, k) * B(k, i) + d[static_cast<std::size_t>(i - 1)]);
    double t = 0;
    for (const double v : d)
        t += v;
    return t;
}

} // namespace

MoranStatus MoranMoments(const Matrix& W, const Matrix& M, double& E, double& V, int n, int p) {
    if (W.rows() != n || W.cols() != n || M.rows() != n || M.cols() != n)
        return MoranStatus::ShapeMismatch;
    // From here n - p is at least 1, so neither divisor below can be 0.
    if (n <= p)
        return MoranStatus::NoDegreesOfFreedom;
    // A and M W' enter the traces with every element, so they are formed whole; of A A and
    // A (M W') only the diagonals are.
    Matrix A, MWt;
    double t1 = 0;
    if (MatMult(M, W, A) != MatStatus::Ok || MatTrace(A, n, t1) != MatStatus::Ok ||
        MatMult(M, MatTrans(W), MWt) != MatStatus::Ok)
        return MoranStatus::ShapeMismatch;
    E = t1 / (n - p);
    const double t2 = productTrace(A, A, n);
    const double t3 = productTrace(A, MWt, n);
    // The cast makes the product a double before it can overflow an int. Two sites with one
    // parameter give t1 = -1 and t2 = t3 = 1, so E = -1 and V = 3 / (3 * 1) - 1 = 0.
    V = ((t3 + t2) + t1 * t1) / (static_cast<double>(n - p + 2) * (n - p)) - E * E;
    return MoranStatus::Ok;
}

MoranStatus MoranScore(const Matrix& e, const Matrix& W, int n, double& I) {
    Matrix eW, eWe;
    if (e.rows() != n || e.cols() != 1 || W.rows() != n || W.cols() != n ||
        MatMult(MatTrans(e), W, eW) != MatStatus::Ok || MatMult(eW, e, eWe) != MatStatus::Ok)
        return MoranStatus::ShapeMismatch;
    const double ss = CalcSS(e, 1);
    if (!(ss > 0))
        return MoranStatus::ZeroResiduals;
    I = eWe(1, 1) / ss;
    return MoranStatus::Ok;
}

MoranResult MoranTest(RegressionTables& t, int n, int p, int D, bool bulk,
                      const Progress& progress) {
    MoranResult r;
    const int L = bulk ? D + 1 : D;
    const Table3& res = t.fit.MLRResTab;
    if (n < 1 || D < 1 || t.MLRCandMat.rows() < n || t.MLRCandMat.cols() < 6 ||
        t.MLRXMat.rows() != n || t.MLRXMat.cols() != p || res.size1() != n || res.depths() < L ||
        t.fit.MLRAovTab.depths() < 1) {
        r.status = MoranStatus::ShapeMismatch;
        return r;
    }
    Matrix xs(n, 1), ys(n, 1);
    for (int i = 1; i <= n; ++i) {
        xs(i, 1) = t.MLRCandMat(i, 5);
        ys(i, 1) = t.MLRCandMat(i, 6);
    }
    const auto say = [&progress](const std::string& s) {
        if (progress)
            progress(s);
    };
    say("Creating W Proximity Matrix...");
    Matrix W;
    if (!CalcWMat(xs, ys, W, n)) {
        r.status = MoranStatus::CoincidentSites;
        return r;
    }
    say("Creating I-HAT Matrix...");
    Matrix M;
    if (CalcHatMat(t.MLRXMat, M, n, p, "moran_M") != FitStatus::Ok) {
        r.status = MoranStatus::HatFailed;
        return r;
    }
    say("Calculating 1st and 2nd Moran Test Statistic Moments...");
    double E = 0, V = 0;
    if ((r.status = MoranMoments(W, M, E, V, n, p)) != MoranStatus::Ok)
        return r;

    // The table is replaced only once the moments exist; an earlier failure leaves the previous
    // run's table in place.
    t.MoranTab = MoranTable(L);
    MoranTable& tab = t.MoranTab;
    tab(0, 1) = E;
    tab(0, 2) = V;
    // Row 0 is stored before this check, so E and V can still be read when the variance is
    // refused.
    if (!(V > 0)) {
        r.status = MoranStatus::NonPositiveVariance;
        return r;
    }
    const double sd = std::sqrt(V);
    Matrix e(n, 1);
    for (int k = 1; k <= L; ++k) {
        for (int i = 1; i <= n; ++i)
            e(i, 1) = res(i, 2, k);
        say("Calculating Moran scores (depth iteration): " + rt::displayNumber(k));
        double I = 0;
        if ((r.status = MoranScore(e, W, n, I)) != MoranStatus::Ok)
            return r;
        tab(k, 1) = I;
        tab(k, 2) = (I - E) / sd;
    }

    // The error degrees of freedom are read from depth 1 and used for the other depths too, which
    // share the model matrix.
    const int dfE = static_cast<int>(std::lround(t.fit.MLRAovTab(2, 1, 1)));
    for (int k = 1; k <= L; ++k) {
        const double z = tab(k, 2);
        const double sign = z < 0 ? -1 : 1;
        const common::FProbResult f = common::FProb(1, dfE, z * z);
        if (f.err != 0)
            ++r.fprobWarnings;
        // The square of a t value follows F with 1 and dfE degrees of freedom, so f.prob is the
        // two-sided central probability. With f.prob = 0.516, a positive z gives 0.5 - 0.258 =
        // 0.242 and a negative one 0.758.
        tab(k, 3) = 0.5 - sign * 0.5 * f.prob;
    }
    return r;
}

} // namespace doreridoz::regression
