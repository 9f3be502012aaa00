#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Peer of whc_bench: reads the regprd.tmp/regvar.tmp that whc_bench left in
# <temp>/tavo-whc-bench-30000 with numpy and pandas, turns the logged SP predictions into
# available water holding capacity over the same zone widths, and makes the bytes of
# whcprd.tmp with the same number forms; as the benchmarked step, the timed call writes
# nothing (the bytes are written once afterwards, to compare). The prediction file is parsed
# correctly rounded (round_trip), as the program reads it. Run whc_bench first.
import os, sys, tempfile
import numpy as np
import pandas as pd
from peer_timing import best_ms

WIDTHS = np.array([30, 30, 30, 30, 30, 30, 180.0])

def run(d):
    with open(os.path.join(d, "regprd.tmp")) as f:
        head = f.readline().split(",")
        f.readline()
        a = pd.read_csv(f, sep=r"\s+", header=None, float_precision="round_trip").to_numpy()
    n, cols = int(head[0]), int(head[1])
    with open(os.path.join(d, "regvar.tmp")) as f:
        f.readline()
        mse = np.array([float(x) for x in f.readline().split(",")])[:cols]
    lead, p = a[:, :4], a[:, 4:4 + cols]
    sp = np.exp(p + 0.5 * mse)
    c = np.clip((sp - 27.25) / 0.76 / 100, 0, 1)
    L = np.log10(330)
    fc = 0.1946 - 0.0356 * L + 0.2757 * (1 - np.exp(-c / (0.1295 * L - 0.2067)))
    wp = 0.045931 + 0.2757 * (1 - np.exp(-c / 0.334104))
    w = fc - wp
    stats = np.stack([w.mean(0), w.min(0), w.max(0)], 1)
    body = "".join("%.15g,%.15g,%.15g,%.15g," % tuple(l) + ",".join("%.3f" % v for v in row) + "\r\n"
                   for l, row in zip(lead, w * WIDTHS))
    text = ('%d,%d,"T","WHC","none"\r\n' % (n, cols) +
            ",".join('"WHC(%s)"' % s for s in
                     ["15", "45", "75", "105", "135", "165", "ave"]) + "\r\n" + body)
    return stats, text

d = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(),
                                                         "tavo-whc-bench-30000")
if not os.path.exists(os.path.join(d, "regprd.tmp")):
    sys.exit("run whc_bench first: no regprd.tmp in " + d)
out = os.path.join(d, "whcprd_peer.tmp")
print(f"numpy/pandas peer 30000 sites: {best_ms(lambda: run(d)):.1f} ms")
with open(out, "w", newline="") as f:
    f.write(run(d)[1])
with open(out) as a, open(os.path.join(d, "whcprd.tmp")) as b:
    print("same whcprd.tmp as the bench:", a.read() == b.read())
