#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""numpy peer of conversion_bench: the same formulas, vectorised, on the same survey.

    /usr/bin/python3 bench/conversion_peer.py

Prints the fastest CPU time of each step in milliseconds (peer_timing.py).
"""

import numpy as np
from peer_timing import best_ms

ROWS = {  # Vantry sets for 0.3 to 0.6 m, s1 vertical: s1 > s2, s1 < s2, s1 = s2
    "gt": (0.836, -1.307, 2.569), "lt": (0.881, 1.318, -0.102), "eq": (0.699, 0.623, 0.611)}


def survey(n):
    i = np.arange(n, dtype=float)
    v = 50 + 150 * (0.5 + 0.5 * np.sin(0.013 * i))
    ratio = 0.8 + 0.3 * (0.5 + 0.5 * np.sin(0.071 * i + 1))
    x = 634000 + 3.1 * (np.arange(n) % 120)
    y = 4078000 + 12.0 * (np.arange(n) // 120)
    return i + 1, np.arange(n) // 120 + 1, x, y, v, v * ratio


def convert(s1, s2):
    x1, x2 = s1 / 100, s2 / 100
    l1, l2 = np.log(x1), np.log(x2)
    L, M = l2, l1  # s1 vertical: s2 is the horizontal reading
    d = L - M - (0.00836 * L * L + 0.03058 * L + 0.04334)
    uni = (d >= -0.05) & (d <= 0.05)
    a = np.where(uni[:, None], ROWS["eq"], np.where((x1 <= x2)[:, None], ROWS["lt"], ROWS["gt"]))
    eca = np.exp(a[:, 0] + a[:, 1] * l1 + a[:, 2] * l2) * 1.05
    sp, bd, tw = 60, 1.328, 0.2988
    ts, tws, ecs = bd / 2.65, 0.639 * tw + 0.011, 0.019 * sp - 0.434
    k0 = (ts + tws) ** 2 * ecs / ts
    k1 = ((tw - tws) * (bd * sp)) / (tw * 100)
    ece = np.maximum((eca - k0) / k1, 0)
    m, sd = ece.mean(), ece.std(ddof=1)
    t = np.array([max(m - sd, 0), m, m + sd])
    pct = (ece[:, None] > t[None, :]).mean(axis=0) * 100
    return ece, (m, sd, ece.min(), ece.max(), t, pct)


def prd_text(ids, rows, x, y, ece):
    def pnum(v):
        s = ("%.15g" % v)
        return (" " if v >= 0 else "") + s + " "
    lines = ['%d,1,"T","ECe","none"' % len(ece), '"ECe( .45)"']
    lines += ["%d  %d  %s  %s  %.4f" % (a, b, pnum(c), pnum(d), e)
              for a, b, c, d, e in zip(ids, rows, x, y, ece)]
    return "\r\n".join(lines) + "\r\n"




for n in (30000, 100000):
    ids, rows, x, y, s1, s2 = survey(n)
    ece = convert(s1, s2)[0]
    print("n=%d convert+stats %.2f ms, prd text %.2f ms" %
          (n, best_ms(lambda: convert(s1, s2)), best_ms(lambda: prd_text(ids, rows, x, y, ece))))
