#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# One sitting of the chart figures beside their floors, with an older build's chart benchmark
# interleaved, each run pinned to one core, on the programs' heap and then on the C library's
# default. Ratios are taken within a round (chart over floor, old over new), so that the load
# of the moment falls on both sides; the fastest of the repetitions is read, CPU time first
# (the machine is shared, and other work only ever adds to a run's time).
#   bench/charts_sitting.sh NEW_BIN_DIR [OLD_BIN_DIR] [ROUNDS] [CORE] > sitting.txt
# With TAVO_BENCH_PICTURES=<folder> the pictures of each chart and its floor are written there
# as PNG files; `compare -metric AE a-chart.png a-floor.png null:` prints the pixels that
# differ (the benchmarks' "differing" counter counts the same).
#
# The kept picture of a large chart (chart_picture_bench: memory of 1/5/20 charts, a drag-resize
# step and the memory it leaves, the first paint after a change, a screen change, the steady
# repaint), this tree against older commits built beside it from git worktrees under
# build/sitting/ (the same benchmark source compiled against each commit's chart):
#   bench/charts_sitting.sh --pictures [ROUNDS] [CORE] [COMMIT...] > sitting.txt
# COMMIT defaults to e757e22 (the kept picture made on every change) and c939617 (before the
# picture). The builds, their runs and the memory figures' fresh processes are interleaved
# round by round; the summary at the end gives each figure's fastest repetition of the
# sitting, and each older build's ratio to this tree's within a round (median and range). With
# TAVO_BENCH_INSTRUCTIONS=1 the timed paints of each build are also counted by callgrind, one
# iteration each (the ratios the load of a shared machine cannot move), with the first-level
# cache misses callgrind's simulation of the machine's caches gives (instruction reads, data
# reads, data writes): the machine's own counters are not open to programs here.
set -e
# counts BIN FILTER: the instructions and first-level misses of the timed work of one iteration
# (--collect-atstart=no: the benchmarks count only what they time), and the iterations run:
# "Ir I1mr D1mr D1mw iterations".
counts() {
    cg=${TMPDIR:-/tmp}/charts_sitting.callgrind
    valgrind --tool=callgrind --cache-sim=yes --collect-atstart=no --callgrind-out-file="$cg" \
        "$1" --benchmark_filter="$2" --benchmark_min_time=0 > "$cg.txt" 2> /dev/null
    # Iterations: the field after the second time.
    n=$(grep -E ' ms ' "$cg.txt" | tail -1 |
        awk '{for (i = 1; i <= NF; i++) if ($i == "ms") t = i; print $(t + 1)}')
    # Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw
    sed -n 's/^totals: //p' "$cg" | awk -v n="$n" '{print $1, $4, $5, $6, n}'
}
if [ "$1" = "--pictures" ]; then
    ROUNDS=${2:-5}
    CORE=${3:-3}
    [ $# -ge 3 ] && shift 3 || shift $#
    COMMITS=${*:-e757e22 c939617}
    ROOT=$(cd "$(dirname "$0")/.." && pwd)
    OUT=$ROOT/build/sitting
    mkdir -p "$OUT"
    configure() { # source binary
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF \
            -DTAVO_BUILD_BENCH=ON > /dev/null
        cmake --build "$2" --target chart_picture_bench -j"${JOBS:-3}" > /dev/null
    }
    configure "$ROOT" "$OUT/new"
    for c in $COMMITS; do
        src=$OUT/src-$c
        [ -d "$src" ] || git -C "$ROOT" worktree add --detach "$src" "$c" > /dev/null
        cp "$ROOT/bench/chart_picture_bench.cpp" "$ROOT/bench/counted.h" \
            "$ROOT/bench/qt_bench_main.cpp" "$ROOT/bench/qt_bench_main.h" "$src/bench/"
        lists=$src/bench/CMakeLists.txt
        grep -q chart_picture_bench "$lists" || cat >> "$lists" <<'CMAKE'
add_executable(chart_picture_bench chart_picture_bench.cpp)
target_link_libraries(chart_picture_bench PRIVATE tavo_charts tavo_common_core benchmark::benchmark)
CMAKE
        # A commit from before the benchmarks' shared main (or a tree an earlier sitting made
        # from one) compiles it into this benchmark alone.
        grep -q qt_bench_main "$lists" ||
            echo 'target_sources(chart_picture_bench PRIVATE qt_bench_main.cpp)' >> "$lists"
        configure "$src" "$OUT/$c"
    done
    # Every repetition is printed: the summary reads each build's fastest of a round.
    R5="--benchmark_repetitions=5 --benchmark_min_time=0.2"
    pinned() { taskset -c "$CORE" "$@" 2> /dev/null; }
    for round in $(seq "$ROUNDS"); do
        echo "== round $round"
        for build in new $COMMITS; do
            bin=$OUT/$build/bench/chart_picture_bench
            pinned "$bin" --benchmark_filter='FirstPaint|ScreenChange|Steady' $R5 |
                grep -E ' ms ' | grep -vE '_(mean|median|stddev|cv) ' | sed "s/^/$build /"
            # Memory in fresh processes, one figure each.
            for f in ChartsMemory/charts:1/hidden:0 ChartsMemory/charts:5/hidden:0 \
                ChartsMemory/charts:20/hidden:0 ChartsMemory/charts:20/hidden:1 ResizeDrag30000; do
                pinned "$bin" --benchmark_filter="$f" | grep -E "^$f" | sed "s/^/$build /"
            done
        done
    done | tee "$OUT/sitting.txt"
    if [ -n "$TAVO_BENCH_INSTRUCTIONS" ]; then
        for build in new $COMMITS; do
            for f in 'FirstPaintAfterChange30000/ratio%:100$' \
                'FirstPaintAfterChange30000/ratio%:200$' ScreenChange30000 \
                'SteadyRepaint30000/ratio%:100$' 'SteadyRepaint30000/ratio%:200$' \
                ResizeDrag30000; do
                echo "instructions $build $f $(counts "$OUT/$build/bench/chart_picture_bench" "$f")"
            done
        done | tee -a "$OUT/sitting.txt"
    fi
    python3 - "$OUT/sitting.txt" << 'PY'
import re, statistics, sys
rows, instr, builds, rnd = {}, {}, [], 0
for line in open(sys.argv[1]):
    if line.startswith('== round'):
        rnd += 1
        continue
    m = re.match(r'^instructions (\S+) (\S+) (\d+) (\d+) (\d+) (\d+) (\d+)', line)
    if m:
        n = int(m.group(7))
        instr.setdefault(m.group(2).rstrip('$'), {})[m.group(1)] = [
            int(m.group(k)) / n for k in (3, 4, 5, 6)]
        continue
    m = re.match(r'^(\S+) (\S+?)(?:_median)?\s+([\d.]+) ms\s+([\d.]+) ms\s+\d+(.*)$', line)
    if not m:
        continue
    build, name, wall, cpu, rest = m.groups()
    name = re.sub(r'/iterations:\d+', '', name)
    if build not in builds:
        builds.append(build)
    # Resident MB, and the MB the heap holds for the program.
    mb = [re.search(r'(?<![A-Za-z])' + c + r'=([-\d.]+)', rest) for c in ('MB', 'heldMB')]
    mb = tuple(float(m.group(1)) if m else None for m in mb)
    # The fastest repetition of the round.
    cell = rows.setdefault(name, {}).setdefault(build, {})
    if rnd not in cell or float(cpu) < cell[rnd][0]:
        cell[rnd] = (float(cpu), mb)
print('\n== CPU ms, the fastest of the sitting (where the figure is memory: resident MB and held')
print('   MB, the medians of the rounds); each older build as a ratio to new within each round')
print('   (each side\'s fastest), median and range')
for name, by in rows.items():
    cells, new = [], by.get('new', {})
    for build in builds:
        e = by.get(build)
        if not e:
            continue
        cell = f"{build} {min(v[0] for v in e.values()):.2f} ms"
        for k, unit in ((0, 'MB'), (1, 'held MB')):
            mbs = [v[1][k] for v in e.values() if v[1][k] is not None]
            if mbs:
                cell += f" {statistics.median(mbs):.1f} {unit}"
        r = [e[k][0] / new[k][0] for k in e if k in new and new[k][0] > 0]
        if build != 'new' and r:
            cell += f" (x{statistics.median(r):.2f}, {min(r):.2f}-{max(r):.2f})"
        cells.append(cell)
    print(f"{name:38s} " + " | ".join(cells))
if instr:
    print('\n== per iteration: M instructions, and thousands of first-level misses (instruction')
    print('   reads, data reads, data writes); each older build as a ratio to new')
    for name, by in instr.items():
        new = by.get('new')
        cells = []
        for b, v in by.items():
            cell = (f"{b} {v[0] / 1e6:.2f} M, "
                    f"{v[1] / 1e3:.1f} / {v[2] / 1e3:.1f} / {v[3] / 1e3:.1f} k")
            if new and b != 'new':
                cell += ' (x' + ' / '.join(f"{x / y:.2f}" if y else '-'
                                           for x, y in zip(v, new)) + ')'
            cells.append(cell)
        print(f"{name:38s} " + " | ".join(cells))
PY
    exit 0
fi
NEW=${1:?new build/bench/bench}
OLD=${2:-}
ROUNDS=${3:-5}
CORE=${4:-3}
R="--benchmark_repetitions=5 --benchmark_min_time=0.2"
# Every repetition and the median: the summary reads the fastest repetition of each side.
run() { taskset -c "$CORE" "$@" $R 2>/dev/null | grep -vE '_(mean|stddev|cv) ' | grep -E ' ms ' ; }
for round in $(seq "$ROUNDS"); do
    for heap in programs default; do
        echo "== round $round heap $heap"
        TAVO_BENCH_HEAP=$heap run "$NEW/chart_bench" --benchmark_filter='Repaint|Floor'
        [ -n "$OLD" ] && TAVO_BENCH_HEAP=$heap run "$OLD/chart_bench" \
            --benchmark_filter='Repaint' | sed 's/^/old /'
        TAVO_BENCH_HEAP=$heap run "$NEW/signal_plots_bench" --benchmark_filter=RepaintSurveyGrid
    done
done | tee "${TMPDIR:-/tmp}/charts_sitting.txt"
# Each chart over its floor (and the old build's chart over the same floor), on each heap: the
# fastest repetition of each side over the sitting and their ratio, and the range of the ratios
# taken within each round. The fastest, since other work on a shared machine only ever adds
# to a run's time.
python3 - "${TMPDIR:-/tmp}/charts_sitting.txt" << 'PY'
import re, sys
runs, key = {}, None
for line in open(sys.argv[1]):
    m = re.match(r'^== round (\d+) heap (\w+)', line)
    if m:
        key = (int(m.group(1)), m.group(2))
        continue
    m = re.match(r'^(old )?(\S+?)(_median)?\s+[\d.]+ ms\s+([\d.]+) ms', line)
    if m and key and not m.group(3):
        name = (m.group(1) or '') + m.group(2)
        runs.setdefault((key[1], name), {}).setdefault(key[0], []).append(float(m.group(4)))
PAIRS = [(f'{w}Repaint30000/ratio%:{r}', f'Floor30000AtRatio/ratio%:{r}')
         for w in ('', 'old ') for r in (100, 125, 150, 200)]
PAIRS += [(f'{w}Repaint32000In250Series', 'Floor32000In250Series') for w in ('', 'old ')]
PAIRS += [('RepaintSurveyGrid30000/floor:0', 'RepaintSurveyGrid30000/floor:1')]
print('\n== the fastest CPU ms of the sitting, chart and floor, their ratio, the rounds\' ratios')
for heap in ('programs', 'default'):
    for chart, floor in PAIRS:
        a, b = runs.get((heap, chart)), runs.get((heap, floor))
        if not a or not b:
            continue
        r = [min(a[k]) / min(b[k]) for k in a if k in b]
        fa = min(min(v) for v in a.values())
        fb = min(min(v) for v in b.values())
        print(f"{heap:8s} {chart:34s} {fa:7.3f} {fb:7.3f}  x{fa / fb:.2f}"
              f"  ({min(r):.2f}-{max(r):.2f})")
PY
# With TAVO_BENCH_INSTRUCTIONS=1: each figure's instructions and first-level misses (instruction
# reads, data reads, data writes) over one iteration, counted by callgrind's cache simulation.
if [ -n "$TAVO_BENCH_INSTRUCTIONS" ]; then
    echo
    echo "== per iteration: M instructions, thousands of first-level misses (instruction reads,"
    echo "   data reads, data writes)"
    for f in 'Repaint30000/ratio%:100$' 'Floor30000AtRatio/ratio%:100$' \
        'Repaint30000/ratio%:125$' 'Floor30000AtRatio/ratio%:125$' \
        'Repaint30000/ratio%:150$' 'Floor30000AtRatio/ratio%:150$' \
        'Repaint30000/ratio%:200$' 'Floor30000AtRatio/ratio%:200$' \
        'Repaint32000In250Series$' 'Floor32000In250Series$' \
        'RepaintSurveyGrid30000/floor:0$' 'RepaintSurveyGrid30000/floor:1$'; do
        case $f in RepaintSurveyGrid*) bin=signal_plots_bench ;; *) bin=chart_bench ;; esac
        for side in new old; do
            dir=$NEW
            [ $side = old ] && dir=$OLD
            case $side$f in old*Floor* | old*floor:1*) continue ;; esac
            [ -n "$dir" ] && [ -x "$dir/$bin" ] || continue
            counts "$dir/$bin" "$f" | awk -v s="$side" -v f="$f" '{
                printf "%-4s %-34s %7.2f M %6.1f / %6.1f / %6.1f k\n", s, f, $1 / $5 / 1e6,
                    $2 / $5 / 1e3, $3 / $5 / 1e3, $4 / $5 / 1e3 }'
        done
    done
fi
