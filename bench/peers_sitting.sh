#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of every benchmark that has a Python peer, each beside its peer, on the heap the
# programs set up at start and on the C library's default: within a round each benchmark runs
# and then its peer, first both on the programs' heap, then both with TAVO_BENCH_HEAP=default,
# every run pinned to one core. Ratios (peer over benchmark) are taken within a round, CPU
# time first; the benchmarks' "faults" counter and the peers' faults column show the heap.
#   cmake --preset bench && cmake --build --preset bench -j3
#   bench/peers_sitting.sh [BIN_DIR] [ROUNDS] [CORE] [MIN_TIME] > sitting.txt
#   python3 bench/sitting_ratios.py sitting.txt
# MIN_TIME (seconds, 0.1 unless given) is the least CPU time of one repetition on both sides:
# a benchmark's --benchmark_min_time, a peer's TAVO_PEER_MIN_TIME (peer_timing.py); a call
# longer than that is made once a repetition, on both sides. Each side reports the fastest of
# five repetitions (the benchmarks print each, and their median). The benchmarks run here are
# those with a peer line, and no others.
# The peers that compare numbers read what the benchmarks dump into a scratch folder first.
set -e
. "$(dirname "$0")/sitting_common.sh"
need_modules numpy pandas scipy statsmodels matplotlib
DUMP=$(mktemp -d)
trap 'rm -rf "$DUMP"' EXIT
bench() {
    pin "$B/$1" $R --benchmark_filter="$2" 2>/dev/null | grep -vE '_(mean|stddev|cv) ' |
        grep -E ' (ns|us|ms|s) |heap'
}

TAVO_REGRESSION_DUMP=$DUMP "$B/regression_bench" --benchmark_filter=NONE >/dev/null
RASTER_BENCH_DUMP=$DUMP "$B/raster_bench" --benchmark_filter=NONE >/dev/null
TILES_BENCH_DUMP=$DUMP "$B/tiles_bench" --benchmark_filter=Filter --benchmark_min_time=0 \
    >/dev/null
"$B/whc_bench" --benchmark_min_time=0 >/dev/null

heap_round() {
    bench survey_bench 'BM_ReadSurveyFile/|BM_VectorMeanSD|BM_VectorCorrelation'
    peer survey_peer.py
    bench signal_bench 'BM_ReadLoggerFile|BM_ReadGeneric'
    peer signal_peer.py
    bench raster_bench 'BM_Interpolate'
    peer raster_peer.py "$DUMP"
    bench regression_bench \
        'BM_EstimateAllDepths|BM_SurveyPass/|BM_PredictSurveySites|BM_ModelSearch|BM_MoranMoments'
    peer regression_peer.py "$DUMP"
    peer model_search_peer.py "$DUMP"
    peer moran_peer.py "$DUMP"
    bench tiles_bench 'Filter30000In250Lines|Crossings30000RowsBy50Lines'
    peer tiles_peer.py "$DUMP"
    peer drawdown_peer.py
    bench whc_bench 'BM_CalcWHCValues'
    peer whc_peer.py
    bench yield_loss_bench 'BM_YieldLoss'
    peer yield_loss_peer.py
    bench conversion_bench 'BM_ConvertAndStats|BM_PrdText'
    peer conversion_peer.py
    bench exploration_bench 'StatsAndBins|RecalcPCVectors|SignalStats|CoordinateStatistics'
    peer exploration_peer.py
    bench optimisation_bench 'BM_SearchSWCParas'
    peer optimisation_peer.py
    bench vuze_bench '.'
    peer vuze_bench_peer.py
    bench survey_graphics_bench 'BM_ScatterPlot|BM_SaveBmp|BM_CSPlot'
    peer survey_graphics_peer.py
}
rounds heap_round
