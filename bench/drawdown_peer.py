#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The numpy peer of tiles_bench's crossing search: the same 30,000 rows (250 transects of 120
# rows, X = 10 line, Y = row in line) and 50 lines Y = Ys + b0 + b1 (X - Xs), the sign-change
# test on every segment inside a transect, vectorised over segments and lines at once.

import numpy as np
from peer_timing import best_ms

rows, lines = 30000, 250
per = rows // lines
r = np.arange(rows)
line = r // per
x = 10.0 * line
y = (r % per).astype(float)
t = np.arange(1, 51)
Xs, Ys = -50.0, -50.0
b0 = 2 + 2.3 * t + 50
b1 = 0.01 * (t - 25)
same = line[:-1] == line[1:]
x1, x2, y1, y2 = x[:-1][same], x[1:][same], y[:-1][same], y[1:][same]


def crossings():
    xm = (x1 + x2) * 0.5
    yl = (xm[None, :] - Xs) * b1[:, None] + (b0[:, None] + Ys)
    d1 = y1[None, :] - yl
    d2 = y2[None, :] - yl
    return np.count_nonzero(((d1 > 0) & (d2 < 0)) | ((d1 < 0) & (d2 > 0)))


print(f"crossings: {crossings()}")
print(f"numpy sign-change test: {best_ms(crossings):.2f} ms")
