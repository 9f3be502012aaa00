// SPDX-License-Identifier: GPL-3.0-or-later
// The main() of the benchmarks that need a QApplication (qt_bench_main.cpp, linked in place of
// benchmark_main): Qt on its offscreen platform unless QT_QPA_PLATFORM names another, and the
// benchmarks run inside the application. Only a benchmark that keeps windows between its runs
// includes this header.
#pragma once
#include <functional>

namespace qt_bench_main {

// Called from a namespace-scope initialiser: release runs after the last benchmark, while the
// QApplication still stands. Returns true, for the initialiser to hold.
bool releaseBeforeQuit(std::function<void()> release);

} // namespace qt_bench_main
