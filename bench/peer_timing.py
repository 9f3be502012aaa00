# SPDX-License-Identifier: GPL-3.0-or-later
# What the peer scripts share: the best of repeated runs of a call as wall time and as the
# process's CPU time, and the call's minor page faults (getrusage), to set beside a
# benchmark's medians and its "faults" counter. On a loaded machine the CPU times are the
# steadier of the two.
import gc
import resource
import time


def measure(fn, number, repeat=3):
    """Best wall ms, best CPU ms and fewest minor page faults per call."""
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
    return min(wall), min(cpu), min(faults)


def report(name, fn, number, repeat=3):
    w, c, f = measure(fn, number, repeat)
    print("%-28s %9.3f ms wall %9.3f ms cpu %8.1f faults" % (name, w, c, f))
