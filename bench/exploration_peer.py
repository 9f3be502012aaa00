# SPDX-License-Identifier: GPL-3.0-or-later
# numpy peer of exploration_bench: the same 30,000 sites, the histogram statistics and classes
# of two columns (np.rint halves to even), and the log transform with its scores.

import numpy as np
from peer_timing import best_ms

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


levels = np.array([20, 40, 60, 80, 100, 150, 200, 250, 300, 400], float)


def signal_stats():
    out = []
    for c in (s1, s2):
        out.append((c.mean(), c.std(ddof=1), c.min(), c.max(),
                    (c[:, None] > levels).sum(0) / c.size * 100))
    return out


def transect_survey(T):
    per = 30000 // T
    t = np.minimum(i // per, T - 1)
    return t + 1, 10.0 * t + (i % 7) * 0.01, (i - t * per).astype(float)


def coord_stats(line, x, y):
    stats = (x.mean(), x.min(), x.max(), y.mean(), y.min(), y.max())
    starts = np.r_[0, np.flatnonzero(np.diff(line)) + 1]
    ends = np.r_[starts[1:] - 1, line.size - 1]
    x1, y1, x2, y2 = x[starts], y[starts], x[ends], y[ends]
    length = np.hypot(x2 - x1, y2 - y1)
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    a, b = (y2 - y1)[:, None], (x1 - x2)[:, None]
    d = np.abs(a * (mx[None, :] - x1[:, None]) + b * (my[None, :] - y1[:, None])) / np.hypot(a, b)
    np.fill_diagonal(d, 1e9)
    spacing = d.min(1)
    return stats, length.mean() * spacing.mean() * starts.size


t250, t5000 = transect_survey(250), transect_survey(5000)
for name, f in (("stats and bins, two columns", stats_and_bins), ("log and scores", recalc),
                ("signal stats and counts", signal_stats),
                ("coordinate statistics, 250 transects", lambda: coord_stats(*t250)),
                ("coordinate statistics, 5000 transects", lambda: coord_stats(*t5000))):
    print(f"{name}: {best_ms(f):.3f} ms")
