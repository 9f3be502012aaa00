#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""numpy peer of optimisation_bench: the same sites, model and grid of 1 + 4650 evaluations,
vectorised over the sites (one model evaluation and correlation per grid pair).

    /usr/bin/python3 bench/optimisation_peer.py

Prints the fastest CPU time in milliseconds (peer_timing.py) and the pair found.
"""

import numpy as np
from peer_timing import best_ms


def wave(x):
    return 0.5 + 0.5 * np.sin(x)


def sites(n):
    i = np.arange(n, dtype=float)
    ece = 1 + 10 * wave(0.37 * i)
    sp = 35 + 25 * wave(0.11 * i + 1.3)
    th = 0.2 + 0.2 * wave(0.23 * i + 1.5)
    bd = 1.25 + 0.3 * wave(0.05 * i)
    z1 = np.log(ece) + 0.3 * np.sin(1.7 * i)
    return ece, sp, th, bd, z1


def ceca(ece, sp, th, bd, b0, b1):
    x = 200 * th / (bd * sp)
    p = 1 / (1 + np.exp(-(b0 + b1 * x)))
    tss = bd / 2.65
    ecs = 0.019 * sp - 0.434
    ecw = ece * sp * bd / (100 * th)
    tws = np.minimum(0.639 * th + 0.011, th)
    q = tws / th
    ecwc = p * ecw
    ecws = ecw * (q * p + 1 - p) / q
    return (tss + tws) ** 2 * ecws * ecs / (tws * ecs + tss * ecws) + (th - tws) * ecwc


def search(ece, sp, th, bd, z1):
    def corr(a):
        a = a - a.mean()
        b = z1 - z1.mean()
        return (a @ b) / np.sqrt((a @ a) * (b @ b))

    best = corr(np.log(ceca(ece, sp, th, bd, 30, 0)))
    pair = (30, 0)
    c = 0.25
    slopes = [2 + 0.25 * k for k in range(93)]
    while c <= 0.75:
        for s in slopes:
            r = corr(np.log(ceca(ece, sp, th, bd, -c * s, s)))
            if r > best:
                best, pair = r, (-c * s, s)
        c += 0.01
    return pair


for n in (20, 200, 2000):
    data = sites(n)
    pair = search(*data)
    print(f"n={n}: {best_ms(lambda: search(*data)):.1f} ms, pair {pair}")
