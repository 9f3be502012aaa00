#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""numpy peer of vuze_bench: the same formulas, vectorised, on the same rows.

    /usr/bin/python3 bench/vuze_bench_peer.py

Prints the fastest CPU time of each step in milliseconds (peer_timing.py).
"""

import numpy as np
from peer_timing import best_ms

SITES, DEPTHS = 30000, 4


def wave(x):
    return 0.5 + 0.5 * np.sin(x)


def profile(sites, depths, extra):
    """The rows of benchdata::vuzeProfile, as (sites, depths, columns)."""
    i = np.arange(sites, dtype=float)[:, None]
    j = np.arange(depths, dtype=float)[None, :]
    cols = [np.broadcast_to(i + 1, (sites, depths)),
            np.broadcast_to(15.0 + 30 * j, (sites, depths)),
            1 + 10 * wave(0.37 * i + 0.9 * j),
            35 + 25 * wave(0.11 * i + 1.3) + 2 * j,
            0.2 + 0.2 * wave(0.23 * i + 0.5 * j + 1.5),
            1.25 + 0.3 * wave(0.05 * i + 0.7 * j)]
    for k in range(extra):
        cols.append(1 + k + wave(0.013 * (k + 1) * i + j))
    return np.stack([np.asarray(c, dtype=float) for c in cols], axis=2)


def survey(records):
    k = np.arange(records)
    kf = k.astype(float)
    return np.stack([kf + 1, (k // 100 + 1).astype(float), (k % 7 == 0).astype(float),
                     1000.0 + k % 100, 2000.0 + k // 100, 3 + wave(0.01 * kf),
                     3 + wave(0.013 * kf), wave(0.02 * kf) - 0.5, wave(0.03 * kf) - 0.5], axis=1)


def vuze_eca(ece, sp, theta, rb, b0, b1, mt):
    w = 200 * theta / (sp * rb)
    f = 1 / (1 + np.exp(-(b0 + b1 * w)))
    ts = rb / 2.65
    ecs = 0.019 * sp - 0.434
    ecw = ece * sp * rb / (100 * theta)
    if mt == 2:
        tws = (1 - 0.33 * f) * theta
        ecws = ecwc = ecw
    else:
        tws = np.minimum(0.639 * theta + 0.011, theta)
        r = tws / theta
        ecwc = f * ecw
        ecws = ecw * (r * f + 1 - f) / r
    return (ts + tws) ** 2 * ecws * ecs / (ts * ecws + tws * ecs) + (theta - tws) * ecwc


def build(pro):
    """(sites, depths + 1, columns + 1) matrix: Calc ECa inserted as the third column, the
    bulk averages as the last level, the ordinary model, the log flags."""
    sites, depths, cols = pro.shape
    m = np.zeros((sites, depths + 1, cols + 1))
    m[:, :depths, :2] = pro[:, :, :2]
    m[:, :depths, 3:] = pro[:, :, 2:]
    m[:, depths, 3:] = pro[:, :, 2:].mean(axis=1)
    m[:, depths, 0] = pro[:, -1, 0]
    m[:, :, 2] = vuze_eca(m[:, :, 3], m[:, :, 4], m[:, :, 5], m[:, :, 6], 30, 0, 1)
    flags = (m[:, :, 2:] > 0).all(axis=(0, 1)).astype(int)
    return m, flags


def corr_rows(a, b):
    """Pearson r of each row of a with the matching row of b (broadcast), 0 for no spread."""
    da = a - a.mean(axis=-1, keepdims=True)
    db = b - b.mean(axis=-1, keepdims=True)
    ssa = (da * da).sum(axis=-1)
    ssb = (db * db).sum(axis=-1)
    sxy = (da * db).sum(axis=-1)
    with np.errstate(invalid="ignore", divide="ignore"):
        r = sxy / np.sqrt(ssa * ssb)
    return np.where((np.abs(ssa) < 1e-8) | (np.abs(ssb) < 1e-8), 0.0, r)


def analyses(m, z1):
    depths = m.shape[1] - 1
    v = np.transpose(m[:, :, 2:], (2, 1, 0))  # (columns from Calc ECa, level, site)
    bulk = v[:, depths, :]
    eca_corr = np.concatenate([[1.0], corr_rows(bulk[0][None, :], v[0, :depths, :])])
    bulk_corr = np.corrcoef(bulk)  # the square; constant columns give nan, as is usual
    soil1 = corr_rows(bulk[0][None, None, :], v[1:, :depths, :])
    soil2 = corr_rows(v[0][None, :depths, :], v[1:, :depths, :])
    z1_corr = corr_rows(z1[None, None, :], v)
    # Signal deterioration, every level at once.
    ece, sp, th, rb, eca = v[1], v[2], v[3], v[4], v[0]

    def line(y):
        return y.mean(axis=1, keepdims=True) + corr_rows(ece, y)[:, None] * (
            y.std(axis=1, ddof=1, keepdims=True) / ece.std(axis=1, ddof=1, keepdims=True)) * (
            ece - ece.mean(axis=1, keepdims=True))
    s, t, r = line(sp), line(th), line(rb)
    ts = r / 2.65
    tws = 0.639 * t + 0.011
    ecw = ece * s * r / (100 * t)
    ecs = 0.019 * s - 0.434
    a = (ts + tws) ** 2 * ecw * ecs / (ts * ecw + tws * ecs) + (t - tws) * ecw
    a = np.where(np.isfinite(a) & (a > 0.001), a, 0.0001)
    sig = corr_rows(eca, a)
    return eca_corr, bulk_corr, soil1, soil2, z1_corr, sig


def merge(ids, svy):
    rounded = np.rint(svy[:, 0]).astype(np.int64)  # halves to even, as the merge rounds
    uniq, first = np.unique(rounded, return_index=True)
    pid = np.rint(ids).astype(np.int64)
    pos = np.searchsorted(uniq, pid)
    pos = np.minimum(pos, len(uniq) - 1)
    hit = uniq[pos] == pid
    rec = svy[first[pos]]
    out = np.zeros((len(ids), 7))
    out[:, 0] = pid
    out[hit, 1:] = rec[hit][:, [7, 5, 6, 3, 4, 2]]
    out[~hit, 6] = -1
    return out




def main():
    pro = profile(SITES, DEPTHS, 0)
    m, _ = build(pro)
    ece, sp, th, rb = m[:, :, 3], m[:, :, 4], m[:, :, 5], m[:, :, 6]
    for mt in (1, 2):
        ms = best_ms(lambda: vuze_eca(ece, sp, th, rb, -5, 10, mt))
        print(f"CalcFullCeca MT {mt}: {ms:.3f} ms")

    pro14 = profile(SITES, DEPTHS, 7)
    svy = survey(SITES)
    z1 = merge(pro14[:, 0, 0], svy)[:, 1]

    def run():
        mm, _ = build(pro14)
        return analyses(mm, z1)
    print(f"matrix and analyses, 14 columns: {best_ms(run):.3f} ms")

    big = survey(100000)
    ids = 1.0 + np.arange(200) * 499
    print(f"merge 200 into 100,000: {best_ms(lambda: merge(ids, big)):.3f} ms")


if __name__ == "__main__":
    main()
