#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The pandas peer of tiles_bench's filter: the same rows (dumped by the benchmark with
# TILES_BENCH_DUMP=<folder>), a centred rolling mean of 2h + 1 rows per line with the head
# and tail rows taking the first and last full window, compared with the program's
# smoothed values; then the time of the peer.
import sys

import numpy as np
import pandas as pd
from peer_timing import best_ms

folder = sys.argv[1] if len(sys.argv) > 1 else "/tmp"
rows = np.loadtxt(f"{folder}/tiles_rows.txt")
frame = pd.DataFrame({"line": rows[:, 0].astype(int), "em": rows[:, 1]})
program = rows[:, 2]
h = 25


def smooth():
    def per_line(s):
        m = s.rolling(2 * h + 1, center=True).mean()
        return m.bfill().ffill()

    return frame.groupby("line", sort=False)["em"].transform(per_line).to_numpy()


peer = smooth()
print(f"largest difference from the program: {np.max(np.abs(peer - program)):.3g}")
print(f"pandas rolling mean per line: {best_ms(smooth):.2f} ms")
