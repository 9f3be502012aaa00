#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of every benchmark that has a Python peer, each beside its peer, on the heap the
# programs set up at start and on the C library's default: within a round each benchmark runs
# and then its peer, first both on the programs' heap, then both with TAVO_BENCH_HEAP=default,
# every run pinned to one core. Ratios (peer over benchmark) are taken within a round, CPU
# time first; the benchmarks' "faults" counter and the peers' faults column show the heap.
#   cmake --preset bench && cmake --build --preset bench -j4
#   bench/peers_sitting.sh [BIN_DIR] [ROUNDS] [CORE] > sitting.txt
# The peers that compare numbers read what the benchmarks dump into a scratch folder first.
set -e
B=${1:-build/bench/bench}
ROUNDS=${2:-3}
CORE=${3:-3}
S=$(dirname "$0")
R="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
DUMP=$(mktemp -d)
trap 'rm -rf "$DUMP"' EXIT
pin() { taskset -c "$CORE" "$@"; }
bench() { pin "$B/$1" $R --benchmark_filter="$2" 2>/dev/null | grep -E '_median|heap'; }
peer() { echo "-- $*"; pin /usr/bin/python3 "$S/$@"; }

TAVO_REGRESSION_DUMP=$DUMP "$B/regression_bench" --benchmark_filter=NONE >/dev/null
RASTER_BENCH_DUMP=$DUMP "$B/raster_bench" --benchmark_filter=NONE >/dev/null
TILES_BENCH_DUMP=$DUMP "$B/tiles_bench" --benchmark_filter=Filter --benchmark_min_time=0 \
    >/dev/null
"$B/whc_bench" --benchmark_min_time=0 >/dev/null

for round in $(seq "$ROUNDS"); do
    for heap in programs default; do
        export TAVO_BENCH_HEAP=$heap
        echo "== round $round heap $heap"
        bench survey_bench 'ReadSurvey|VectorMeanSD|VectorCorrelation'
        peer survey_peer.py
        bench signal_bench 'Logger|Generic'
        peer signal_peer.py
        bench raster_bench 'Interpolate'
        peer raster_peer.py "$DUMP"
        bench regression_bench 'EstimateAllDepths|SurveyPass/|ModelSearch|MoranMoments'
        peer regression_peer.py "$DUMP"
        peer model_search_peer.py "$DUMP"
        peer moran_peer.py "$DUMP"
        bench tiles_bench 'Filter|Crossings'
        peer tiles_peer.py "$DUMP"
        peer drawdown_peer.py
        bench whc_bench '.'
        peer whc_peer.py
        bench yield_loss_bench '.'
        peer yield_loss_peer.py
        bench conversion_bench '.'
        peer conversion_peer.py
        bench exploration_bench '.'
        peer exploration_peer.py
        bench optimisation_bench '.'
        peer optimisation_peer.py
        bench vuze_bench '.'
        peer vuze_bench_peer.py
        bench survey_graphics_bench '.'
        peer survey_graphics_peer.py
    done
done
