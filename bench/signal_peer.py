#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# pandas peer of signal_bench's delimited import: the same 30,000 records of layout 7
# (X, Y, EM1, EM2, row), read with read_csv, readings below the cut-off of 0 split off into
# the reject log, the rows rounded and checked to start at 1 and step by 0 or 1; and the
# fixed-column logger import with read_fwf. Medians of 5 x 5 calls (peer_timing.py).
#   /usr/bin/python3 bench/signal_peer.py
import os
import tempfile

import numpy as np
import pandas as pd
from peer_timing import report

RECORDS = 30000


def write_file(path, rejected_per_hundred):
    lines = []
    for i in range(RECORDS):
        p, along = divmod(i, 300)
        x = 634000 + 3.0 * (299 - along if p % 2 else along)
        y = 4078000 + 12.0 * p
        em1 = -25.5 if i % 100 < rejected_per_hundred else 30 + (i % 900) * 0.37
        em2 = 25 + (i % 700) * 0.41
        lines.append("%.2f,%.2f,%.2f,%.2f,%d\r\n" % (x, y, em1, em2, p + 1))
    with open(path, "w", newline="") as f:
        f.write("".join(lines))


def import_file(path, log):
    d = pd.read_csv(path, header=None, names=["x", "y", "em1", "em2", "row"])
    bad = (d.em1 < 0.0) | (d.em2 < 0.0)
    d[bad].to_csv(log, header=False, index=False)
    good = d[~bad]
    rows = np.rint(good.row.to_numpy())
    steps = np.diff(rows)
    ok = len(rows) > 0 and rows[0] == 1 and bool(np.all((steps == 0) | (steps == 1)))
    return len(good), int(rows[-1]) if ok else 0


def write_logger(path):
    lines = ["  Rec    Easting    Northing      EMv      EMh      Time\r\n"]
    for i in range(RECORDS):
        p, along = divmod(i, 300)
        x = 634000 + 3.0 * (299 - along if p % 2 else along)
        y = 4078000 + 12.0 * p
        emv = 250.0 if i % 100 == 50 else -(300 + i % 900) - 0.1 * (i % 10)
        emh = -(250 + i % 700) - 0.1 * (i % 7)
        lines.append("%5d %10.2f %11.2f %8.1f %8.1f  %02d:%02d:%02d\r\n"
                     % (i + 1, x, y, emv, emh, 9 + i // 3600, i // 60 % 60, i % 60))
    with open(path, "w", newline="") as f:
        f.write("".join(lines))


def read_logger(path):
    d = pd.read_fwf(path, colspecs=[(0, 5), (6, 16), (17, 28), (29, 37), (38, 46)],
                    header=None, names=["rec", "x", "y", "em1", "em2"])
    d = d.apply(pd.to_numeric, errors="coerce")
    em1, em2 = -d.em1 / 10, -d.em2 / 10
    good = d.rec.notna() & d.x.notna() & d.y.notna() & (em1 >= -10) & (em2 >= -10)
    return np.column_stack([d.x[good], d.y[good], em1[good], em2[good]])


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "logger.txt")
        write_logger(path)
        assert len(read_logger(path)) == 29700
        report("ReadLoggerFile", lambda: read_logger(path), number=5)
        for name, rejected, expected in (("ReadGenericFile", 1, 29700),
                                         ("ReadGenericMostlyRejected", 90, 3000)):
            path = os.path.join(folder, name + ".txt")
            log = os.path.join(folder, "error_log.dat")
            write_file(path, rejected)
            assert import_file(path, log) == (expected, 100)
            report(name, lambda: import_file(path, log), number=5)


if __name__ == "__main__":
    main()
