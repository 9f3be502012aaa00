#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of the reader, search and statistics benchmarks with their floors, interleaved
# with the numpy/pandas peers, so that all figures share the machine's load of the moment.
#   cmake --preset bench && cmake --build --preset bench -j3 \
#     --target survey_bench signal_bench srs_bench auto_bench
#   bench/readers_sitting.sh [build/bench/bench] > sitting.txt
# The machine is shared: read the medians of the repetitions (the peers print medians of
# theirs too), and compare runs of one sitting only. The readers run twice: with the heap as
# the programs set it up at start, and with the C library's default (TAVO_BENCH_HEAP=default),
# and so do their peers;
# their "faults" counter and the peers' faults column are minor page faults per call. On a
# loaded machine compare CPU times.
set -e
B=${1:-build/bench/bench}
S=$(dirname "$0")
R="--benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
for round in 1 2; do
    echo "== round $round"
    "$B/survey_bench" $R
    TAVO_BENCH_HEAP=default "$B/survey_bench" $R --benchmark_filter=ReadSurvey
    /usr/bin/python3 "$S/survey_peer.py"
    TAVO_BENCH_HEAP=default /usr/bin/python3 "$S/survey_peer.py"
    "$B/signal_bench" $R --benchmark_filter='Logger|Generic'
    TAVO_BENCH_HEAP=default "$B/signal_bench" $R --benchmark_filter='Logger|Generic'
    /usr/bin/python3 "$S/signal_peer.py"
    TAVO_BENCH_HEAP=default /usr/bin/python3 "$S/signal_peer.py"
    "$B/srs_bench" $R
    "$B/auto_bench" $R
done
