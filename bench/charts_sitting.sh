#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of the chart figures beside their floors, with an older build's chart benchmark
# interleaved, each run pinned to one core, on the programs' heap and then on the C library's
# default. Ratios are taken within a round (chart over floor, old over new), so that the load
# of the moment falls on both sides; the medians of the repetitions are read, CPU time first
# (the machine is shared: wall time is given beside it).
#   bench/charts_sitting.sh NEW_BIN_DIR [OLD_BIN_DIR] [ROUNDS] [CORE] > sitting.txt
# With TAVO_BENCH_PICTURES=<folder> the pictures of each chart and its floor are written there
# as PNG files; `compare -metric AE a-chart.png a-floor.png null:` prints the pixels that
# differ (the benchmarks' "differing" counter counts the same).
set -e
NEW=${1:?new build/bench/bench}
OLD=${2:-}
ROUNDS=${3:-5}
CORE=${4:-3}
R="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.2"
run() { taskset -c "$CORE" "$@" $R 2>/dev/null | grep -E '_median' ; }
for round in $(seq "$ROUNDS"); do
    for heap in programs default; do
        echo "== round $round heap $heap"
        TAVO_BENCH_HEAP=$heap run "$NEW/chart_bench" --benchmark_filter='Repaint|Floor'
        [ -n "$OLD" ] && TAVO_BENCH_HEAP=$heap run "$OLD/chart_bench" \
            --benchmark_filter='Repaint' | sed 's/^/old /'
        TAVO_BENCH_HEAP=$heap run "$NEW/signal_plots_bench" --benchmark_filter=RepaintSurveyGrid
    done
done
