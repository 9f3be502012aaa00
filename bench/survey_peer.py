#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# numpy and pandas peers of survey_bench: the same survey files of layout 7 (ID, X, Y, s1, s2,
# row) at 3,000, 30,000 and 300,000 records read with numpy.loadtxt and pandas.read_csv, both
# parsing correctly rounded as the program's reader does (read_csv with round_trip), and the
# mean/SD and correlation of the same signals. The readers' lines give wall and CPU time and
# page faults per call (peer_timing.py).
# Left out: the program counts the lines first, refuses a file over its limits, with an item
# that is not a number or a site ID or row outside 16 bits, and stores the columns apart; the
# peers make one table and check nothing beyond the parse (read_csv takes a non-number as
# text).
#   /usr/bin/python3 bench/survey_peer.py
# Needs python3-numpy and python3-pandas (Debian packages).
import math
import os
import tempfile

import numpy as np
import pandas as pd
from peer_timing import best_ms, report


def write_file(path, records):
    lines = []
    for i in range(records):
        ident = 1 + i % 32000
        row = 1 + 250 * i // records
        x, y = 634000.0 + 0.731 * (i % 5000), 4078000.0 + 0.419 * (i // 5000)
        s1 = 80 + 60 * math.sin(i * 0.001) + (i % 17)
        s2 = s1 * (0.9 + 0.1 * math.cos(i * 0.0007))
        lines.append("%d,%.2f,%.2f,%.2f,%.2f,%d\r\n" % (ident, x, y, s1, s2, row))
    with open(path, "w", newline="") as f:
        f.write("".join(lines))


def signal(n, phase):
    i = np.arange(n)
    return 80 + 60 * np.sin(i * 0.001 + phase) + (i % 17)


def main():
    with tempfile.TemporaryDirectory() as folder:
        for n in (3000, 30000, 300000):
            path = os.path.join(folder, "survey%d.txt" % n)
            write_file(path, n)
            assert np.loadtxt(path, delimiter=",").shape == (n, 6)
            assert pd.read_csv(path, header=None, float_precision="round_trip").shape == (n, 6)
            report("loadtxt/%d" % n, lambda: np.loadtxt(path, delimiter=","))
            report("read_csv/%d" % n,
                   lambda: pd.read_csv(path, header=None, float_precision="round_trip"))
    for n in (30000, 300000):
        x, y = signal(n, 0), signal(n, 0.4)
        print("mean_std/%-7d %9.3f us" % (n, 1000 * best_ms(lambda: (x.mean(), x.std(ddof=1)))))
        print("corrcoef/%-7d %9.3f us" % (n, 1000 * best_ms(lambda: np.corrcoef(x, y)[0, 1])))


if __name__ == "__main__":
    main()
