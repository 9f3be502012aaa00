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
#
# Instructions instead (callgrind; they repeat to the instruction, whatever the load):
#   bench/readers_sitting.sh --instructions BIN_DIR OLD_BIN_DIR [FILTER] > counts.txt
# counts each reader figure of records_bench (BM_Read* but the survey records, and the refusal
# of a file of decimal commas) once in each build, over readOnce() alone, the file's bytes read
# and a reject log saved left out; OLD_BIN_DIR holds a records_bench built from an older tree
# with this tree's records_bench.cpp. Each line: the figure, its instructions a read in each
# build, and this build's over the old one's.
set -e
if [ "${1:-}" = --instructions ]; then
    new=$2 old=$3 filter=${4:-'^BM_(Read(RawProfile|ProfileDataFile|Monitoring|ItemTable|Boundary|SurveyText|DelimitedSensorFile)|RefuseDecimalCommaFile)/'}
    # A toggle turns collection over at each entry and exit, nested or not: the functions left
    # out are ones that call no other of them.
    count() {
        out=$(mktemp)
        valgrind --tool=callgrind --callgrind-out-file="$out" \
            '--toggle-collect=*readOnce*' '--toggle-collect=rt::readTextFile*' \
            '--toggle-collect=quendle::saveRejectLog*' \
            "$1/records_bench" --benchmark_filter="^$2\$" --benchmark_min_time=0 \
            --benchmark_format=csv 2>/dev/null >"$out.csv"
        # Over the iterations the run made.
        iterations=$(awk -F, -v f="\"$2\"" '$1 == f { print $2 }' "$out.csv")
        awk -v n="$iterations" '/^totals:/ { printf "%d\n", $2 / n }' "$out"
        rm -f "$out" "$out.csv"
    }
    for figure in $("$new/records_bench" --benchmark_list_tests --benchmark_filter="$filter"); do
        n=$(count "$new" "$figure")
        o=$(count "$old" "$figure")
        awk -v f="$figure" -v n="$n" -v o="$o" \
            'BEGIN { printf "%s %d %d %.4f\n", f, n, o, n / o }'
    done
    exit 0
fi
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
