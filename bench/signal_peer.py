#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# pandas peer of signal_bench's delimited import: the same 30,000 records of layout 7
# (X, Y, EM1, EM2, row), read with read_csv's correctly rounded parser (round_trip, as the
# program's reader rounds), readings below the cut-off of 0 split off into the reject log,
# written as the program writes it (a temporary file synced and renamed), the rows rounded,
# stored back and checked to start at 1 and step by 0 or 1; and the fixed-column logger
# import with read_fwf, its rejected lines with their numbers into a reject log written the
# same way. The fastest of the repetitions (peer_timing.py).
# Left out: the program reads an item that is not a number as 0, read_csv makes the column
# text; read_fwf's parser is pandas' own, not checked to round correctly (for these one- and
# two-decimal fields it gives the correctly rounded doubles); the logs' bytes are pandas'.
#   /usr/bin/python3 bench/signal_peer.py
import os
import tempfile

import numpy as np
import pandas as pd
from peer_timing import report, write_durably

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
    d = pd.read_csv(path, header=None, names=["x", "y", "em1", "em2", "row"],
                    float_precision="round_trip")
    bad = (d.em1 < 0.0) | (d.em2 < 0.0)
    write_durably(log, d[bad].to_csv(header=False, index=False))
    good = d[~bad].copy()
    rows = np.rint(good.row.to_numpy(dtype=float))
    good["row"] = rows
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


def read_logger(path, log):
    with open(path, newline="") as f:
        lines = f.read().split("\r\n")
    d = pd.read_fwf(path, colspecs=[(0, 5), (6, 16), (17, 28), (29, 37), (38, 46)],
                    header=None, names=["rec", "x", "y", "em1", "em2"])
    d = d.apply(pd.to_numeric, errors="coerce")
    em1, em2 = -d.em1 / 10, -d.em2 / 10
    good = d.rec.notna() & d.x.notna() & d.y.notna() & (em1 >= -10) & (em2 >= -10)
    write_durably(log, "".join("Line #%d %s rejected\r\n" % (i + 1, lines[i])
                               for i in np.flatnonzero(~good.to_numpy())))
    return np.column_stack([d.x[good], d.y[good], em1[good], em2[good]])


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "logger.txt")
        log = os.path.join(folder, "error_log.dat")
        write_logger(path)
        assert len(read_logger(path, log)) == 29700
        report("ReadLoggerFile", lambda: read_logger(path, log))
        for name, rejected, expected in (("ReadGenericFile", 1, 29700),
                                         ("ReadGenericMostlyRejected", 90, 3000)):
            path = os.path.join(folder, name + ".txt")
            log = os.path.join(folder, "error_log.dat")
            write_file(path, rejected)
            assert import_file(path, log) == (expected, 100)
            report(name, lambda: import_file(path, log))


if __name__ == "__main__":
    main()
