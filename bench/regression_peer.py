# SPDX-License-Identifier: GPL-3.0-or-later
# The data sets of regression_bench (run it with TAVO_REGRESSION_DUMP=<folder>) through numpy
# and statsmodels: the same fits, leverages, R-student residuals, parameter probabilities and
# survey-site variance factors, their largest differences from the rounded fit, and timings of
# the same work for a ratio with the benchmark's figures (process times, as the benchmark's CPU
# column, so that other work on a shared machine stays out of the ratio).
#   /usr/bin/python3 bench/regression_peer.py <folder>
import sys

import numpy as np
import statsmodels.api as sm
from peer_timing import best_ms

folder = sys.argv[1]
D = 6


def seconds(f):
    return best_ms(f) / 1000


def load(n, name):
    return np.loadtxt(f"{folder}/n{n}_{name}.csv", delimiter=",", ndmin=2)


def numpy_fit(X, Y):
    b = np.linalg.lstsq(X, Y, rcond=None)[0]
    q, _ = np.linalg.qr(X)
    h = np.sum(q * q, axis=1)
    return b, h


def statsmodels_fit(X, Y, x0):
    out = []
    for k in range(D + 1):
        r = sm.OLS(Y[:, k], X).fit()
        inf = r.get_influence()
        out.append((r.params, r.bse, r.pvalues, inf.hat_matrix_diag,
                    inf.resid_studentized_external))
    pred = r.get_prediction(x0)
    return out, pred


for n in (30, 100, 200):
    X, Y, par, res, pred = (load(n, s) for s in ("x", "y", "par", "res", "pred"))
    x0 = pred[:, :9]
    b, h = numpy_fit(X, Y)
    fits, _ = statsmodels_fit(X, Y, x0)
    diff = {"estimate (numpy lstsq)": 0, "leverage (numpy QR)": 0, "estimate (statsmodels)": 0,
            "standard error": 0, "probability": 0, "leverage (statsmodels)": 0,
            "R-student": 0}
    for k in range(D + 1):
        params, bse, pvalues, hat, rstud = fits[k]
        ours = par[:, 3 * k:3 * k + 3]
        diff["estimate (numpy lstsq)"] = max(diff["estimate (numpy lstsq)"],
                                             np.max(np.abs(ours[:, 0] - b[:, k])))
        diff["estimate (statsmodels)"] = max(diff["estimate (statsmodels)"],
                                             np.max(np.abs(ours[:, 0] - params)))
        diff["standard error"] = max(diff["standard error"], np.max(np.abs(ours[:, 1] - bse)))
        # Probabilities below 0.0001 are stored as 0.0001.
        diff["probability"] = max(diff["probability"],
                                  np.max(np.abs(ours[:, 2] - np.maximum(pvalues, 1e-4))))
        diff["leverage (numpy QR)"] = max(diff["leverage (numpy QR)"],
                                          np.max(np.abs(res[:, 2 * k] - h)))
        diff["leverage (statsmodels)"] = max(diff["leverage (statsmodels)"],
                                             np.max(np.abs(res[:, 2 * k] - hat)))
        diff["R-student"] = max(diff["R-student"], np.max(np.abs(res[:, 2 * k + 1] - rstud)))
    # Depth 1's prediction and variance factor at 1000 survey sites.
    r1 = sm.OLS(Y[:, 0], X).fit()
    p1 = r1.get_prediction(x0)
    factor = 1 + p1.se_mean ** 2 / r1.scale
    print(f"n = {n}")
    for key, v in diff.items():
        print(f"  largest difference, {key}: {v:.3g}")
    print(f"  largest difference, prediction: {np.max(np.abs(pred[:, 9] - p1.predicted_mean)):.3g}")
    print(f"  largest difference, variance factor: {np.max(np.abs(pred[:, 10] - factor)):.3g}")

    t_np = seconds(lambda: numpy_fit(X, Y))
    t_sm = seconds(lambda: statsmodels_fit(X, Y, x0[:1]))
    print(f"  numpy lstsq + leverages, 7 columns: {t_np * 1e6:.0f} us")
    print(f"  statsmodels OLS fit + influence + prediction, 7 columns: {t_sm * 1e6:.0f} us")

# The survey-site pass: statsmodels get_prediction() for each of the seven columns and scipy
# t.sf for the range probabilities, vectorised, against the pass's own numbers at 30,000
# sites, and timed at 30,000 and 100,000 sites, alone and with the text of a prediction file
# (site, x, y and the seven values to four decimals) and a variance file (site and factor to
# six decimals) with CR LF line ends, as the pass writes them.
import io  # noqa: E402

from scipy import stats  # noqa: E402

X = load(30, "x")
Y = load(30, "y")
out = np.loadtxt(f"{folder}/pass_out.csv", delimiter=",", ndmin=2)
levels = np.loadtxt(f"{folder}/pass_levels.csv", delimiter=",", ndmin=1)
x0 = out[:, :9]
fits = [sm.OLS(Y[:, k], X).fit() for k in range(D + 1)]


def peer_pass(x0):
    factor = None
    values, probs = [], []
    for r in fits:
        p = r.get_prediction(x0)
        if factor is None:
            factor = 1 + p.se_mean ** 2 / r.scale
        sd = np.sqrt(factor * r.scale)
        exceed = stats.t.sf((levels[None, :] - p.predicted_mean[:, None]) / sd[:, None],
                            fits[0].df_resid)
        cum = np.c_[np.ones(len(x0)), exceed, np.zeros(len(x0))]
        values.append(p.predicted_mean)
        probs.append(cum[:, :-1] - cum[:, 1:])
    return factor, values, probs


def peer_text(x0, factor, values):
    ids = np.arange(1, len(x0) + 1)
    prd, var = io.StringIO(), io.StringIO()
    np.savetxt(prd, np.column_stack([ids, x0[:, 4], x0[:, 5], *values]),
               fmt=["  %d", "%.7g", "%.7g"] + ["%.4f"] * len(values), delimiter="  ",
               newline="  \r\n")
    np.savetxt(var, np.c_[ids, factor], fmt=["  %d", "%.6f"], delimiter="  ", newline="\r\n")
    return prd.getvalue(), var.getvalue()


def peer_pass_text(x0):
    factor, values, _ = peer_pass(x0)
    return peer_text(x0, factor, values)


factor, values, probs = peer_pass(x0)
print("survey-site pass, 30,000 sites, largest differences from statsmodels / scipy:")
print(f"  variance factor: {np.max(np.abs(out[:, 9] - factor)):.3g}")
print(f"  prediction: {max(np.max(np.abs(out[:, 10 + k] - values[k])) for k in range(D + 1)):.3g}")
print(f"  range probability: "
      f"{max(np.max(np.abs(out[:, 17 + 5 * k:22 + 5 * k] - probs[k])) for k in range(D + 1)):.3g}")
for N in (30000, 100000):
    xs = np.tile(x0, (N // 30000 + 1, 1))[:N]
    t_pass = seconds(lambda: peer_pass(xs))
    t_text = seconds(lambda: peer_pass_text(xs))
    print(f"  {N} sites, statsmodels + scipy vectorised: {t_pass * 1e3:.0f} ms, "
          f"with the text of both files: {t_text * 1e3:.0f} ms")
