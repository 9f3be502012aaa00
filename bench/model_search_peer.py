# SPDX-License-Identifier: GPL-3.0-or-later
# The model search of regression_bench (run it with TAVO_REGRESSION_DUMP=<folder>) in numpy:
# every model form's total PRESS over the six depths from the leave-one-out residuals
# e / (1 - h) of a plain lstsq fit, side by side with the benchmark's totals, and the time of
# the whole search for a ratio with the benchmark's figure.
#   /usr/bin/python3 bench/model_search_peer.py <folder>
import sys

import numpy as np
from peer_timing import best_ms

folder = sys.argv[1]
D = 6


def load(n, name):
    return np.loadtxt(f"{folder}/n{n}_{name}.csv", delimiter=",", ndmin=2)


def total_press(X, Y):
    b = np.linalg.lstsq(X, Y, rcond=None)[0]
    e = Y - X @ b
    q, _ = np.linalg.qr(X)
    h = np.sum(q * q, axis=1)
    return float(np.sum((e / (1 - h)[:, None]) ** 2))


def search(X, Y, models):
    out = []
    for row in models:
        cols = [0] + [k + 1 for k in range(8) if row[k + 1] == 1]
        out.append(total_press(X[:, cols], Y[:, :D]))
    return out


for n in (30, 100, 200):
    X, Y, ours = load(n, "x"), load(n, "y"), load(n, "press")
    peer = search(X, Y, ours)
    print(f"n = {n}")
    print("   model   TAVO PRESS   numpy PRESS   relative difference")
    worst = 0
    for row, p in zip(ours, peer):
        rel = abs(row[9] - p) / p
        worst = max(worst, rel)
        print(f"   {int(row[0]):5d}   {row[9]:10.6f}   {p:11.6f}   {rel:.2e}")
    print(f"  largest relative difference: {worst:.2e}")
    best_ours = int(ours[np.argmin(ours[:, 9]), 0])
    best_peer = int(ours[int(np.argmin(peer)), 0])
    print(f"  optimal model: TAVO {best_ours}, numpy {best_peer}")
    t = best_ms(lambda: search(X, Y, ours))
    print(f"  numpy search, n = {n}, 36 models x 6 depths: {t:.2f} ms")
