# SPDX-License-Identifier: GPL-3.0-or-later
# What the peer scripts share: the fastest of repeated runs of a call as wall time and as the
# process's CPU time, and the call's minor page faults (getrusage), to set beside a
# benchmark's fastest repetition (--benchmark_repetitions=5, read by sitting_ratios.py) and
# its "faults" counter: the fastest on both sides, since on a shared machine other work only
# ever adds to a run's time (the caches and memory it shares), and the fastest run is the one
# it touched least. On a loaded machine the CPU times are the steadier of the two.
#
# The heap: a peer runs, as the benchmarks do (as_programs_run.h), on the heap the programs set
# up at start (common::keepFreedMemory: buffers up to 32 MB served from the heap, up to 64 MB
# kept free at its top), unless TAVO_BENCH_HEAP=default asks for the C library's own settings.
# Python cannot set them once running, so importing this module starts the peer afresh with
# glibc's tunables for the same two settings; they take the same path in the C library as
# mallopt (both fix the thresholds, so neither moves with use). The peers' faults column shows
# the difference: on the programs' heap a call that reuses its buffers pays few page faults.
import gc
import math
import os
import resource
import statistics
import sys
import tempfile
import time

PROGRAMS_HEAP = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864"


def _start_on_programs_heap():
    if os.environ.get("TAVO_BENCH_HEAP") == "default":
        return "C library default"
    tunables = os.environ.get("GLIBC_TUNABLES", "")
    if PROGRAMS_HEAP in tunables:
        return "as the programs run"
    env = dict(os.environ)
    env["GLIBC_TUNABLES"] = PROGRAMS_HEAP + (":" + tunables if tunables else "")
    sys.stdout.flush()
    os.execve(sys.executable, [sys.executable] + sys.argv, env)


HEAP = _start_on_programs_heap()
print("heap: %s" % HEAP)


def write_durably(path, text):
    """Writes text (or bytes) as the programs write a file: a temporary file beside it, synced
    to the disk and renamed over it, so that a crash leaves the old file or the new one."""
    folder = os.path.dirname(path) or "."
    fd, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", dir=folder)
    try:
        with (os.fdopen(fd, "wb") if isinstance(text, bytes)
              else os.fdopen(fd, "w", newline="")) as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.rename(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _setting(name, default, kind):
    value = os.environ.get(name)
    return kind(value) if value else default


# As a benchmark's --benchmark_min_time and --benchmark_repetitions: each repetition makes as
# many calls as last MIN_TIME seconds of CPU time, so that a call of microseconds is timed over
# enough calls to read and a call of a second is made once, and a sitting's length follows the
# work and not a count chosen for the smallest size.
MIN_TIME = _setting("TAVO_PEER_MIN_TIME", 0.5, float)
REPETITIONS = _setting("TAVO_PEER_REPETITIONS", 5, int)


def calls(fn, timer=time.process_time):
    """How many calls of fn make a repetition last MIN_TIME: the count grows tenfold until a
    trial lasts a tenth of it (the first trial also warms the caches, as a benchmark's first
    iterations do), then follows from that trial's time."""
    number = 1
    while True:
        t0 = timer()
        for _ in range(number):
            fn()
        spent = timer() - t0
        if spent >= MIN_TIME:
            return number
        if spent >= MIN_TIME / 10:
            return max(1, math.ceil(number * MIN_TIME / spent))
        number *= 10


def measure(fn, number=None, repeat=None):
    """Per call: the fastest repetition's wall ms and CPU ms, the median minor page faults, and
    the lowest and highest wall ms of the repetitions; number calls a repetition, by default as
    many as MIN_TIME takes."""
    repeat = repeat or REPETITIONS
    number = number or calls(fn)
    wall, cpu, faults = [], [], []
    enabled = gc.isenabled()
    gc.disable()  # as timeit runs its calls
    try:
        for _ in range(repeat):
            f0 = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
            c0, w0 = time.process_time(), time.perf_counter()
            for _ in range(number):
                fn()
            w1, c1 = time.perf_counter(), time.process_time()
            f1 = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
            wall.append((w1 - w0) / number * 1000)
            cpu.append((c1 - c0) / number * 1000)
            faults.append((f1 - f0) / number)
    finally:
        if enabled:
            gc.enable()
    return (min(wall), min(cpu), statistics.median(faults), min(wall), max(wall), number,
            repeat)


def best_ms(fn, number=None, repeat=None, timer=time.process_time):
    """The fastest ms per call of repeat runs of number calls (by default as many as MIN_TIME
    takes), for peers that print their own lines: CPU time, as the benchmarks' CPU column, so
    that other work on a shared machine stays out of a ratio with them."""
    repeat = repeat or REPETITIONS
    number = number or calls(fn, timer)
    times = []
    for _ in range(repeat):
        t0 = timer()
        for _ in range(number):
            fn()
        times.append((timer() - t0) / number * 1000)
    return min(times)


def report(name, fn, number=None, repeat=None):
    w, c, f, lo, hi, number, repeat = measure(fn, number, repeat)
    print("%-28s %9.3f ms wall %9.3f ms cpu %8.1f faults  (wall %.3f-%.3f, fastest of %d x %d)"
          % (name, w, c, f, lo, hi, repeat, number))
