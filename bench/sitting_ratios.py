#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The figures of a sitting of peers_sitting.sh: for each benchmark and the peer line that does
# the same work, on each heap, the benchmark's CPU ms (median of its repetitions), the peer's
# CPU ms (likewise), and peer over benchmark taken within each round; printed as the median of
# the rounds with their range. A pair missing from a round is left out of that round. Several
# sittings' outputs are read as one sitting of all their rounds.
#   python3 bench/sitting_ratios.py sitting.txt [more.txt ...]
import re
import statistics
import sys

# (the benchmark's name, the peer script, the peer line's name here, a pattern of the peer
# line whose first group is the peer's CPU ms). Each benchmark and its peer line do the same
# work on the same data.
CPU = r"\s+[\d.]+ ms wall\s+([\d.]+) ms cpu"
MS = r"([\d.]+) ms"
PAIRS = [
    ("BM_ReadSurveyFile/3000", "survey_peer.py", "loadtxt/3000", r"^loadtxt/3000" + CPU),
    ("BM_ReadSurveyFile/30000", "survey_peer.py", "loadtxt/30000", r"^loadtxt/30000" + CPU),
    ("BM_ReadSurveyFile/300000", "survey_peer.py", "loadtxt/300000", r"^loadtxt/300000" + CPU),
    ("BM_ReadSurveyFile/3000", "survey_peer.py", "read_csv/3000", r"^read_csv/3000" + CPU),
    ("BM_ReadSurveyFile/30000", "survey_peer.py", "read_csv/30000", r"^read_csv/30000" + CPU),
    ("BM_ReadSurveyFile/300000", "survey_peer.py", "read_csv/300000", r"^read_csv/300000" + CPU),
    ("BM_ReadGenericFile", "signal_peer.py", "ReadGenericFile", r"^ReadGenericFile" + CPU),
    ("BM_ReadGenericMostlyRejected", "signal_peer.py", "ReadGenericMostlyRejected",
     r"^ReadGenericMostlyRejected" + CPU),
    ("BM_ReadLoggerFile", "signal_peer.py", "ReadLoggerFile", r"^ReadLoggerFile" + CPU),
    ("BM_Interpolate/15", "raster_peer.py", "K = 15", r"^binning \+ correlate, K = 15" + CPU),
    ("BM_Interpolate/3", "raster_peer.py", "K = 3", r"^binning \+ correlate, K = 3" + CPU),
    ("BM_SurveyPass/30000", "regression_peer.py", "pass 30000",
     r"^\s*30000 sites, statsmodels \+ scipy vectorised: " + MS),
    ("BM_SurveyPass/100000", "regression_peer.py", "pass 100000",
     r"^\s*100000 sites, statsmodels \+ scipy vectorised: " + MS),
    ("BM_PredictSurveySites/30000", "regression_peer.py", "pass+text 30000",
     r"^\s*30000 sites, .* with the text of both files: " + MS),
    ("BM_PredictSurveySites/100000", "regression_peer.py", "pass+text 100000",
     r"^\s*100000 sites, .* with the text of both files: " + MS),
    ("BM_ModelSearch/30", "model_search_peer.py", "search n = 30",
     r"numpy search, n = 30, .*: " + MS),
    ("BM_ModelSearch/100", "model_search_peer.py", "search n = 100",
     r"numpy search, n = 100, .*: " + MS),
    ("BM_ModelSearch/200", "model_search_peer.py", "search n = 200",
     r"numpy search, n = 200, .*: " + MS),
    ("BM_MoranMoments/50", "moran_peer.py", "moments n=50", r"^n=50: .*numpy moments " + MS),
    ("BM_MoranMoments/100", "moran_peer.py", "moments n=100", r"^n=100: .*numpy moments " + MS),
    ("BM_MoranMoments/200", "moran_peer.py", "moments n=200", r"^n=200: .*numpy moments " + MS),
    ("Filter30000In250Lines", "tiles_peer.py", "rolling mean",
     r"^pandas rolling mean per line: " + MS),
    ("Crossings30000RowsBy50Lines", "drawdown_peer.py", "sign-change test",
     r"^numpy sign-change test: " + MS),
    ("BM_CalcWHCValues/30000", "whc_peer.py", "30000 sites",
     r"^numpy/pandas peer 30000 sites: " + MS),
    ("BM_YieldLoss/30000", "yield_loss_peer.py", "30000 sites", r"^numpy peer 30000 sites: " + MS),
    ("BM_ConvertAndStats/30000", "conversion_peer.py", "convert+stats 30000",
     r"^n=30000 convert\+stats " + MS),
    ("BM_ConvertAndStats/100000", "conversion_peer.py", "convert+stats 100000",
     r"^n=100000 convert\+stats " + MS),
    ("BM_PrdText/30000", "conversion_peer.py", "prd text 30000", r"^n=30000 .*prd text " + MS),
    ("BM_PrdText/100000", "conversion_peer.py", "prd text 100000", r"^n=100000 .*prd text " + MS),
    ("StatsAndBinsTwoColumns", "exploration_peer.py", "stats and bins",
     r"^stats and bins, two columns: " + MS),
    ("RecalcPCVectors", "exploration_peer.py", "log and scores", r"^log and scores: " + MS),
    ("SignalStatsAndCounts", "exploration_peer.py", "signal stats",
     r"^signal stats and counts: " + MS),
    ("CoordinateStatistics/transects:250", "exploration_peer.py", "250 transects",
     r"^coordinate statistics, 250 transects: " + MS),
    ("CoordinateStatistics/transects:5000", "exploration_peer.py", "5000 transects",
     r"^coordinate statistics, 5000 transects: " + MS),
    ("BM_SearchSWCParas/20", "optimisation_peer.py", "n=20", r"^n=20: " + MS),
    ("BM_SearchSWCParas/200", "optimisation_peer.py", "n=200", r"^n=200: " + MS),
    ("BM_SearchSWCParas/2000", "optimisation_peer.py", "n=2000", r"^n=2000: " + MS),
    ("BM_CalcFullCeca/1", "vuze_bench_peer.py", "MT 1", r"^CalcFullCeca MT 1: " + MS),
    ("BM_CalcFullCeca/2", "vuze_bench_peer.py", "MT 2", r"^CalcFullCeca MT 2: " + MS),
    ("BM_MatrixAndAnalyses", "vuze_bench_peer.py", "matrix and analyses",
     r"^matrix and analyses, 14 columns: " + MS),
    ("BM_Merge", "vuze_bench_peer.py", "merge", r"^merge 200 into 100,000: " + MS),
    ("BM_ScatterPlotTransect", "survey_graphics_peer.py", "transect draw",
     r"^transect: .* draw " + MS),
    ("BM_SaveBmpTransect", "survey_graphics_peer.py", "transect save", r"^transect: .* save " + MS),
    ("BM_ScatterPlotGrid30000", "survey_graphics_peer.py", "grid30000 draw",
     r"^grid30000: .* draw " + MS),
    ("BM_SaveBmpGrid30000", "survey_graphics_peer.py", "grid30000 save",
     r"^grid30000: .* save " + MS),
    ("BM_CSPlotTransect", "survey_graphics_peer.py", "transect map draw",
     r"^transect map: .* draw " + MS),
    ("BM_SaveBmpCSPlotTransect", "survey_graphics_peer.py", "transect map save",
     r"^transect map: .* save " + MS),
    ("BM_CSPlotGrid30000", "survey_graphics_peer.py", "grid30000 map draw",
     r"^grid30000 map: .* draw " + MS),
    ("BM_SaveBmpCSPlotGrid30000", "survey_graphics_peer.py", "grid30000 map save",
     r"^grid30000 map: .* save " + MS),
]
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
MEDIAN = re.compile(r"^(\S+)_median\s+[\d.]+ (ns|us|ms|s)\s+([\d.]+) (ns|us|ms|s)\b")


def read(lines, sitting=0, rounds=None):
    """{(sitting, round, heap): ({benchmark: cpu ms}, {(script, pattern): peer ms})}"""
    rounds, here, script = {} if rounds is None else rounds, None, None
    for line in lines:
        line = line.rstrip("\n")
        m = re.match(r"^== round (\d+) heap (\w+)$", line)
        if m:
            here = rounds.setdefault((sitting, int(m[1]), m[2]), ({}, {}))
            continue
        if line.startswith("== "):  # a part of a round that is not one heap's
            here = None
        if here is None:
            continue
        if line.startswith("-- "):
            script = line[3:].split()[0]
            continue
        m = MEDIAN.match(line)
        if m:
            here[0][m[1]] = float(m[3]) * UNIT[m[4]]
            continue
        for _, s, _, pattern in PAIRS:
            if s == script:
                m = re.search(pattern, line)
                if m:
                    here[1][(s, pattern)] = float(m[1])
    return rounds


def spread(values, form):
    return "%s (%s-%s)" % (form % statistics.median(values), form % min(values),
                           form % max(values))


def main(paths):
    rounds = {}
    for sitting, path in enumerate(paths):
        with open(path) as f:
            read(f, sitting, rounds)
    heaps = sorted({h for _, _, h in rounds}, key=lambda h: h != "programs")
    print("%-36s %-22s %-8s %-22s %-22s %s" % ("benchmark", "peer", "heap", "benchmark CPU ms",
                                              "peer CPU ms", "peer / benchmark"))
    for name, script, label, pattern in PAIRS:
        for heap in heaps:
            b, p, r = [], [], []
            for (_, _, h), (benchmarks, peers) in sorted(rounds.items()):
                if h == heap and name in benchmarks and (script, pattern) in peers:
                    b.append(benchmarks[name])
                    p.append(peers[(script, pattern)])
                    r.append(p[-1] / b[-1] if b[-1] else float("nan"))
            if r:
                print("%-36s %-22s %-8s %-22s %-22s %s  [%d rounds]"
                      % (name, label, heap, spread(b, "%.3g"), spread(p, "%.3g"),
                         spread(r, "%.2f"), len(r)))


if __name__ == "__main__":
    main(sys.argv[1:])
