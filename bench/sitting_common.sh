# SPDX-License-Identifier: GPL-3.0-or-later
# What peers_sitting.sh and readers_sitting.sh share, sourced by them (not run) with their own
# arguments: [BIN_DIR] [ROUNDS] [CORE] [MIN_TIME], the benchmarks' repetitions of MIN_TIME and
# the peers' likewise, every run pinned to CORE, and each peer's output behind a line naming it.
B=${1:-build/bench/bench}
ROUNDS=${2:-3}
CORE=${3:-3}
MIN_TIME=${4:-0.1}
S=$(dirname "$0")
# Every repetition is printed with the aggregates: sitting_ratios.py reads the fastest.
R="--benchmark_repetitions=5 --benchmark_min_time=$MIN_TIME"
export TAVO_PEER_MIN_TIME=$MIN_TIME TAVO_PEER_REPETITIONS=5
pin() { taskset -c "$CORE" "$@"; }
peer() { echo "-- $*"; pin /usr/bin/python3 "$S/$@"; }

# ROUNDS rounds, each of: the function named first on the programs' heap and then on the C
# library's default (TAVO_BENCH_HEAP=default), each behind its line "== round N heap H"; then
# the function named second, if one is, given the round's number; then the round's closing
# line with the time since the first round began.
rounds() {
    start=$(date +%s)
    for round in $(seq "$ROUNDS"); do
        for heap in programs default; do
            export TAVO_BENCH_HEAP=$heap
            echo "== round $round heap $heap"
            "$1"
        done
        if [ -n "${2:-}" ]; then
            "$2" "$round"
        fi
        echo "== round $round done, $(($(date +%s) - start)) s since the first round began"
    done
}

# The Python modules the sitting's peers import (each packaged by Debian as python3-NAME): a
# missing one stops the sitting before its first round, rather than a peer in the middle of it.
need_modules() {
    modules='' packages=''
    for m in "$@"; do
        if ! /usr/bin/python3 -c "import $m" 2>/dev/null; then
            modules="$modules $m"
            packages="$packages python3-$m"
        fi
    done
    if [ -n "$modules" ]; then
        echo "$(basename "$0"): the Python peers cannot import$modules: apt-get install$packages" >&2
        exit 1
    fi
}
