#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The figures of a sitting of peers_sitting.sh: for each benchmark and the peer line that does
# the same work, on each heap, the benchmark's CPU ms (the fastest of its repetitions over all
# rounds), the peer's CPU ms (likewise), their ratio, and the range of the ratios taken within
# each round (each side's fastest repetition of the round). The fastest, since other work on a
# shared machine only ever adds to a run's time: it is the figure that a sitting under another
# load gives again. A pair missing from a round is left out of that round. Several sittings'
# outputs are read as one sitting of all their rounds; an output of medians alone (older
# sittings) is read by its medians.
#   python3 bench/sitting_ratios.py sitting.txt [more.txt ...]
import re
import sys

# (the benchmark's name, the peer script, the peer line's name here, a pattern of the peer
# line whose first group is the peer's CPU ms). Each benchmark and its peer line do the same
# work on the same data.
CPU = r"\s+[\d.]+ ms wall\s+([\d.]+) ms cpu"
MS = r"([\d.]+) ms"


def each(script, values, *lines):
    """The pairs of one peer script that differ only in a size or a name: each line (the
    benchmark's name, the peer line's name, its pattern) with every value in turn put in for {}
    (a tuple of values for {0}, {1}), line by line."""
    values = [v if isinstance(v, tuple) else (v,) for v in values]
    return [(name.format(*v), script, label.format(*v), pattern.format(*v))
            for name, label, pattern in lines for v in values]


PAIRS = [
    *each("survey_peer.py", [3000, 30000, 300000],
          ("BM_ReadSurveyFile/{}", "loadtxt/{}", r"^loadtxt/{}" + CPU),
          ("BM_ReadSurveyFile/{}", "read_csv/{}", r"^read_csv/{}" + CPU)),
    *each("signal_peer.py", ["ReadGenericFile", "ReadGenericMostlyRejected", "ReadLoggerFile"],
          ("BM_{}", "{}", r"^{}" + CPU)),
    *each("raster_peer.py", [15, 3],
          ("BM_Interpolate/{}", "K = {}", r"^binning \+ correlate, K = {}" + CPU)),
    *each("regression_peer.py", [30000, 100000],
          ("BM_SurveyPass/{}", "pass {}", r"^\s*{} sites, statsmodels \+ scipy vectorised: " + MS),
          ("BM_PredictSurveySites/{}", "pass+text {}",
           r"^\s*{} sites, .* with the text of both files: " + MS)),
    *each("model_search_peer.py", [30, 100, 200],
          ("BM_ModelSearch/{}", "search n = {}", r"numpy search, n = {}, .*: " + MS)),
    *each("moran_peer.py", [50, 100, 200],
          ("BM_MoranMoments/{}", "moments n={}", r"^n={}: .*numpy moments " + MS)),
    ("Filter30000In250Lines", "tiles_peer.py", "rolling mean",
     r"^pandas rolling mean per line: " + MS),
    ("Crossings30000RowsBy50Lines", "drawdown_peer.py", "sign-change test",
     r"^numpy sign-change test: " + MS),
    ("BM_CalcWHCValues/30000", "whc_peer.py", "30000 sites",
     r"^numpy/pandas peer 30000 sites: " + MS),
    ("BM_YieldLoss/30000", "yield_loss_peer.py", "30000 sites", r"^numpy peer 30000 sites: " + MS),
    *each("conversion_peer.py", [30000, 100000],
          ("BM_ConvertAndStats/{}", "convert+stats {}", r"^n={} convert\+stats " + MS),
          ("BM_PrdText/{}", "prd text {}", r"^n={} .*prd text " + MS)),
    ("StatsAndBinsTwoColumns", "exploration_peer.py", "stats and bins",
     r"^stats and bins, two columns: " + MS),
    ("RecalcPCVectors", "exploration_peer.py", "log and scores", r"^log and scores: " + MS),
    ("SignalStatsAndCounts", "exploration_peer.py", "signal stats",
     r"^signal stats and counts: " + MS),
    *each("exploration_peer.py", [250, 5000],
          ("CoordinateStatistics/transects:{}", "{} transects",
           r"^coordinate statistics, {} transects: " + MS)),
    *each("optimisation_peer.py", [20, 200, 2000],
          ("BM_SearchSWCParas/{}", "n={}", r"^n={}: " + MS)),
    *each("vuze_bench_peer.py", [1, 2],
          ("BM_CalcFullCeca/{}", "MT {}", r"^CalcFullCeca MT {}: " + MS)),
    ("BM_MatrixAndAnalyses", "vuze_bench_peer.py", "matrix and analyses",
     r"^matrix and analyses, 14 columns: " + MS),
    ("BM_Merge", "vuze_bench_peer.py", "merge", r"^merge 200 into 100,000: " + MS),
    # Each picture drawn and then saved: the benchmark's name before each subject, the peer's
    # word after it.
    *each("survey_graphics_peer.py", [("ScatterPlot", "draw"), ("SaveBmp", "save")],
          ("BM_{0}Transect", "transect {1}", r"^transect: .* {1} " + MS),
          ("BM_{0}Grid30000", "grid30000 {1}", r"^grid30000: .* {1} " + MS)),
    *each("survey_graphics_peer.py", [("CSPlot", "draw"), ("SaveBmpCSPlot", "save")],
          ("BM_{0}Transect", "transect map {1}", r"^transect map: .* {1} " + MS),
          ("BM_{0}Grid30000", "grid30000 map {1}", r"^grid30000 map: .* {1} " + MS)),
]
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# A repetition's line, or (older sittings) the median's: name, CPU time and its unit.
RUN = re.compile(r"^(\S+?)(_median)?\s+[\d.]+ (?:ns|us|ms|s)\s+([\d.]+) (ns|us|ms|s)\b")


def read(lines, sitting=0, rounds=None):
    """{(sitting, round, heap): ({benchmark: cpu ms}, {(script, pattern): peer ms})}"""
    rounds, here, script = {} if rounds is None else rounds, None, None
    runs = {}  # {(round key, benchmark): ([repetitions' cpu ms], [medians])}
    for line in lines:
        line = line.rstrip("\n")
        m = re.match(r"^== round (\d+) heap (\w+)$", line)
        if m:
            key = (sitting, int(m[1]), m[2])
            here = rounds.setdefault(key, ({}, {}))
            continue
        if line.startswith("== "):  # a part of a round that is not one heap's
            here = None
        if here is None:
            continue
        if line.startswith("-- "):
            script = line[3:].split()[0]
            continue
        m = RUN.match(line)
        if m:
            reps, medians = runs.setdefault((key, m[1]), ([], []))
            (medians if m[2] else reps).append(float(m[3]) * UNIT[m[4]])
            here[0][m[1]] = min(reps) if reps else medians[-1]
            continue
        for _, s, _, pattern in PAIRS:
            if s == script:
                m = re.search(pattern, line)
                if m:
                    here[1][(s, pattern)] = float(m[1])
    return rounds


def main(paths):
    rounds = {}
    for sitting, path in enumerate(paths):
        with open(path) as f:
            read(f, sitting, rounds)
    heaps = sorted({h for _, _, h in rounds}, key=lambda h: h != "programs")
    print("%-36s %-22s %-8s %-16s %-16s %-16s %s" % (
        "benchmark", "peer", "heap", "benchmark CPU ms", "peer CPU ms", "peer / benchmark",
        "rounds' ratios"))
    for name, script, label, pattern in PAIRS:
        for heap in heaps:
            b, p, r = [], [], []
            for (_, _, h), (benchmarks, peers) in sorted(rounds.items()):
                if h == heap and name in benchmarks and (script, pattern) in peers:
                    b.append(benchmarks[name])
                    p.append(peers[(script, pattern)])
                    r.append(p[-1] / b[-1] if b[-1] else float("nan"))
            if r:
                ratio = min(p) / min(b) if min(b) else float("nan")
                print("%-36s %-22s %-8s %-16.3g %-16.3g %-16.2f %.2f-%.2f  [%d rounds]"
                      % (name, label, heap, min(b), min(p), ratio, min(r), max(r), len(r)))


if __name__ == "__main__":
    main(sys.argv[1:])
