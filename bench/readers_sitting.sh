#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of the reader, search and statistics benchmarks with their floors, interleaved
# with the numpy/pandas peers, so that all figures share the machine's load of the moment.
#   cmake --preset bench && cmake --build --preset bench -j3 \
#     --target survey_bench signal_bench srs_bench auto_bench
#   bench/readers_sitting.sh [BIN_DIR] [ROUNDS] [CORE] [MIN_TIME] > sitting.txt
#   python3 bench/sitting_ratios.py sitting.txt
# The machine is shared: every run is pinned to one core; read the fastest of the repetitions
# (the peers print the fastest of theirs too, each repetition at least MIN_TIME seconds of CPU
# time on both sides, as in peers_sitting.sh), and compare runs of one sitting only. The
# readers run twice a round: with the heap as the programs set it up at start, and with the C
# library's default (TAVO_BENCH_HEAP=default), and so do their peers; their "faults" counter
# and the peers' faults column are minor page faults per call. On a loaded machine compare
# CPU times.
set -e
. "$(dirname "$0")/sitting_common.sh"
need_modules numpy pandas
bench() { pin "$B/$1" $R --benchmark_filter="$2" 2>/dev/null; }

heap_round() {
    bench survey_bench '.'
    peer survey_peer.py
    bench signal_bench 'Logger|Generic'
    peer signal_peer.py
}
searches() {
    unset TAVO_BENCH_HEAP
    echo "== round $1, searches and statistics"
    bench srs_bench '.'
    bench auto_bench '.'
}
rounds heap_round searches
