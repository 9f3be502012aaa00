# SPDX-License-Identifier: GPL-3.0-or-later
# numpy peer of exploration_bench: the same 30,000 sites, the histogram statistics and classes
# of two columns (np.rint halves to even), and the log transform with its scores.
import timeit

import numpy as np

i = np.arange(30000)
s1 = 50 + 30 * np.sin(i * 0.001) + (i % 97) * 0.3
s2 = 0.7 * s1 + 10 + (i % 53) * 0.2


def stats_and_bins():
    for c in (s1, s2):
        lo, hi = c.min(), c.max()
        mean, sd = c.mean(), c.std(ddof=1)
        b = np.minimum(np.rint(50 * ((c - lo) / (hi - lo))) + 1, 50).astype(int)
        counts = np.bincount(b, minlength=51)[1:]
        tops = 1 - 0.9 * counts / counts.max()
        k = np.rint((mean - lo) * 50 / (hi - lo))
    return tops, k, sd


def recalc():
    l1, l2 = np.log(s1), np.log(s2)
    u1 = (l1 - l1.mean()) / l1.std(ddof=1)
    u2 = (l2 - l2.mean()) / l2.std(ddof=1)
    r = np.corrcoef(l1, l2)[0, 1]
    return 0.707107 * (u1 + u2) / np.sqrt(1 + r), 0.707107 * (u1 - u2) / np.sqrt(1 - r)


for name, f in (("stats and bins, two columns", stats_and_bins), ("log and scores", recalc)):
    n = 200
    best = min(timeit.repeat(f, number=n, repeat=3)) / n
    print(f"{name}: {best * 1e3:.3f} ms")
