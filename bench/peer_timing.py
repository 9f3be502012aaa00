# SPDX-License-Identifier: GPL-3.0-or-later
# What the peer scripts share: the median of repeated runs of a call as wall time and as the
# process's CPU time, and the call's minor page faults (getrusage), to set beside a
# benchmark's medians (--benchmark_repetitions=5) and its "faults" counter: medians on both
# sides, so that neither side's figure is its luckiest run. On a loaded machine the CPU
# times are the steadier of the two.
import gc
import resource
import statistics
import time


def measure(fn, number, repeat=5):
    """Per call: median wall ms, median CPU ms, median minor page faults, and the lowest and
    highest wall ms of the repetitions."""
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
    return (statistics.median(wall), statistics.median(cpu), statistics.median(faults),
            min(wall), max(wall))


def median_ms(fn, number=1, repeat=5, timer=time.perf_counter):
    """Median ms per call of repeat runs of number calls, for peers that print their own
    lines."""
    times = []
    for _ in range(repeat):
        t0 = timer()
        for _ in range(number):
            fn()
        times.append((timer() - t0) / number * 1000)
    return statistics.median(times)


def report(name, fn, number, repeat=5):
    w, c, f, lo, hi = measure(fn, number, repeat)
    print("%-28s %9.3f ms wall %9.3f ms cpu %8.1f faults  (wall %.3f-%.3f, median of %d)"
          % (name, w, c, f, lo, hi, repeat))
