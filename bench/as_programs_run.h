// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks of calls with big buffers share. The process's heap is set up as the
// programs' start sets it (common::keepFreedMemory), unless TAVO_BENCH_HEAP=default asks for
// the C library's own settings, to compare. PageFaults reports the minor page faults of one
// call as the counter "faults": on this kind of machine each costs tens of microseconds.
#pragma once
#include "common/heap_settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace as_programs_run {

inline bool setUpHeap() {
    const char* heap = std::getenv("TAVO_BENCH_HEAP");
    const bool asDefault = heap && std::strcmp(heap, "default") == 0;
    if (!asDefault)
        common::keepFreedMemory();
    benchmark::AddCustomContext("heap", asDefault ? "C library default" : "as the programs run");
    return !asDefault;
}
inline const bool heapAsPrograms = setUpHeap();

inline long minorFaults() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Counts from its construction to report(); construct it just before the timed loop.
class PageFaults {
  public:
    void report(benchmark::State& state) const {
        state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - start_),
                                                      benchmark::Counter::kAvgIterations);
    }

  private:
    long start_ = minorFaults();
};

} // namespace as_programs_run
