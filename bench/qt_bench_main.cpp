// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

// Made on first use: the benchmarks add to it from their own static initialisers, which run in
// no set order with this file's.
std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

bool qt_bench_main::releaseBeforeQuit(std::function<void()> release) {
    releases().push_back(std::move(release));
    return true;
}

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& release : releases())
        release();
    return 0;
}
