#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The numpy/scipy peer of raster_bench: the same sites (dumped by the benchmark with
# RASTER_BENCH_DUMP=<folder>), binned with np.rint(50u + 0.5), the inverse-distance estimate
# as two correlations (mean x occupied and occupied) with the same kernel, compared with the
# program's K = 15 grid; then timings of the peer and, with --griddata, of griddata to the
# 50 x 50 nodes (a point of reference paired with no benchmark, seconds a call, so left out of
# the sittings).
#   /usr/bin/python3 bench/raster_peer.py <folder> [--griddata]
import sys

import numpy as np
from scipy import ndimage, interpolate

from peer_timing import best_ms, report

args = [a for a in sys.argv[1:] if a != "--griddata"]
folder = args[0] if args else "/tmp"
with open(f"{folder}/raster_sites.txt") as f:
    xlo, xhi, ylo, yhi = map(float, f.readline().split())
    sites = np.loadtxt(f)
grid = np.loadtxt(f"{folder}/raster_grid15.txt")
N = 50
cols = sites.shape[1] - 2


def kernel(k):
    a = np.arange(-k, k + 1, dtype=float)
    d = np.sqrt(a[:, None] ** 2 + a[None, :] ** 2)
    d[k, k] = 0.1
    return 1.0 / d


def estimate(k):
    u = (sites[:, 0] - xlo) / (xhi - xlo)
    v = (sites[:, 1] - ylo) / (yhi - ylo)
    i = np.clip(np.rint(50 * u + 0.5), 1, N).astype(int) - 1
    j = np.clip(np.rint(50 * v + 0.5), 1, N).astype(int) - 1
    cell = i * N + j
    count = np.bincount(cell, minlength=N * N).reshape(N, N)
    occ = (count > 0).astype(float)
    w = kernel(k)
    den = ndimage.correlate(occ, w, mode="constant", cval=0.0)
    out = np.zeros((N, N, cols))
    for c in range(cols):
        s = np.bincount(cell, weights=sites[:, c + 2], minlength=N * N).reshape(N, N)
        mean = np.where(count > 0, s / np.maximum(count, 1), 0.0)
        out[:, :, c] = ndimage.correlate(mean * occ, w, mode="constant", cval=0.0)
    flag = den > 0
    out[flag] /= den[flag][:, None]
    return out, flag, int(occ.sum())


values, flag, occupied = estimate(15)
prog = np.zeros((N, N, cols))
prog_flag = np.zeros((N, N), dtype=bool)
for i, j, k, fl, val in grid:
    prog[int(i) - 1, int(j) - 1, int(k) - 1] = val
    prog_flag[int(i) - 1, int(j) - 1] = fl == 1
print(f"occupied cells {occupied}; flags equal {np.array_equal(flag, prog_flag)}; "
      f"max |difference| {np.max(np.abs(values - prog)):.3g}")

for k in (15, 3):
    report(f"binning + correlate, K = {k}", lambda: estimate(k))
if "--griddata" not in sys.argv:
    sys.exit(0)
nodes = (np.arange(1, N + 1) - 0.5) / N
gx = xlo + nodes * (xhi - xlo)
gy = ylo + nodes * (yhi - ylo)
GX, GY = np.meshgrid(gx, gy, indexing="ij")
t = best_ms(lambda: [interpolate.griddata(sites[:, :2], sites[:, c + 2], (GX, GY))
                        for c in range(cols)])
print(f"scipy griddata (linear) of {cols} columns to the 50 x 50 nodes: {t:.1f} ms")
