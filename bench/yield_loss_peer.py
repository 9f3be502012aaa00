#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Peer of yield_loss_bench: the same regprd.tmp/regvar.tmp read with numpy, six crops with
# linear weights over six depths, the bytes of yldprd.tmp made with the same number forms;
# as the benchmarked step, nothing is written.
import os, sys, tempfile
import numpy as np
from peer_timing import best_ms

CROPS = [("alfalfa", 2.0, 7.3), ("barley", 8.0, 5.0), ("bean", 1.0, 19.0),
         ("corn", 1.7, 12.0), ("cotton", 7.7, 5.2), ("cowpea", 4.9, 12.0)]

def make(d, n):
    i = np.arange(n)
    vals = np.stack([0.2 + 1.6 * (0.5 + 0.5 * np.sin(0.013 * i + 0.4 * j)) for j in range(7)], 1)
    with open(os.path.join(d, "regprd.tmp"), "w") as f:
        f.write(f'{n},7,"T","ECe","log"\r\n"a","b","c","d","e","f","g"\r\n')
        for k in range(n):
            f.write("  %d  %d  %s  %s  " % (k + 1, k // 120 + 1, 634000 + 3.1 * (k % 120),
                                              4078000 + 12.0 * (k // 120)) +
                    "  ".join("%.4f" % v for v in vals[k]) + "  \r\n")
    with open(os.path.join(d, "regvar.tmp"), "w") as f:
        f.write(f'{n},7,"T","ECe","log"\r\n.1,.12,.14,.16,.18,.2,.1\r\n')

def run(d):
    with open(os.path.join(d, "regprd.tmp")) as f:
        f.readline(); f.readline()
        a = np.loadtxt(f)
    with open(os.path.join(d, "regvar.tmp")) as f:
        f.readline(); mse = np.array([float(x) for x in f.readline().split(",")])
    lead = a[:, :4]; p = a[:, 4:10]
    x = np.exp(p + 0.5 * mse[:6])
    w = np.array([6, 5, 4, 3, 2, 1]) / 21.0
    W = x @ np.round(w, 3)
    yl = np.stack([np.where(W < t, 0, np.minimum(100, s * (W - t))) for _, t, s in CROPS], 1)
    return "".join("%g,%g,%g,%g," % tuple(l) + ",".join("%.3f" % v for v in y) + "\r\n"
                   for l, y in zip(lead, yl))

for n in (30000,):
    with tempfile.TemporaryDirectory() as d:
        make(d, n)
        print(f"numpy peer {n} sites: {best_ms(lambda: run(d)):.1f} ms")
