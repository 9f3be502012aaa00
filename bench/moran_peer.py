# SPDX-License-Identifier: GPL-3.0-or-later
# Moran's moments and scores of regression_bench's n = 50, 100 and 200 sets (run it with
# TAVO_REGRESSION_DUMP=<folder>) in plain numpy, without the rounded partial sums: the
# largest differences from the program's values and the time of the same moments. Times are
# process times, as the benchmark's CPU column, so that other work on a shared machine stays
# out of the ratio.
#   /usr/bin/python3 bench/moran_peer.py <folder>
import sys

import numpy as np
from peer_timing import best_ms

folder = sys.argv[1]


def seconds(f):
    return best_ms(f) / 1000


def load(n, name):
    return np.loadtxt(f"{folder}/n{n}_{name}.csv", delimiter=",", ndmin=2)


def weights(X):
    xs, ys = X[:, 4], X[:, 5]
    d2 = (xs[:, None] - xs[None, :]) ** 2 + (ys[:, None] - ys[None, :]) ** 2
    np.fill_diagonal(d2, np.inf)
    W = 1 / d2
    return W / W.sum(axis=1, keepdims=True)


def moments(W, M, n, p):
    A = M @ W
    t1 = np.trace(A)
    E = t1 / (n - p)
    t2 = np.trace(A @ A)
    t3 = np.trace(A @ (M @ W.T))
    return E, (t3 + t2 + t1 * t1) / ((n - p + 2) * (n - p)) - E * E


for n in (50, 100, 200):
    X, Y, ours = load(n, "x"), load(n, "y"), load(n, "moran")[0]
    p = X.shape[1]
    W = weights(X)
    M = np.eye(n) - X @ np.linalg.solve(X.T @ X, X.T)
    E, V = moments(W, M, n, p)
    E_ = M @ Y
    scores = np.einsum("ik,ij,jk->k", E_, W, E_) / np.sum(E_ * E_, axis=0)
    secs = seconds(lambda: moments(W, M, n, p))
    print(f"n={n}: E[I] {E:.7f} (ours {ours[0]:.7f}), Var[I] {V:.7f} (ours {ours[1]:.7f}), "
          f"max |dI| {np.max(np.abs(scores - ours[2:])):.1e}, numpy moments {secs * 1e3:.3f} ms")
