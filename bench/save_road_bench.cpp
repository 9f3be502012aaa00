// SPDX-License-Identifier: GPL-3.0-or-later
// A save as the programs make it: a pair of files of a project saved again through the one save
// road (forms::saveFiles: the look for another program's writes before the folder's lock, the
// save, the look again under the lock), on the disk of the folder the bench runs in and (second
// argument 1) read as a disk of whole seconds keeps times (ext4 with small inodes, a stick, a
// share over SFTP). Nothing asks: no other program writes, and the dialogs answer nothing.
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "resave_pair.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bytes this process has read so far, by every read(2) it made. A look reads the counters' own
// text, which the next look counts.
double bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// Dialogs that are never answered: the bench's saves ask nothing.
class Unanswered : public forms::Dialogs {
  public:
    forms::Answer msgBox(const std::string&, forms::Buttons, const std::string&) override {
        ++asked;
        return forms::Answer::No;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    void beep() override {}
    std::optional<rt::Path> openFile(const forms::FileDialogOptions&) override { return {}; }
    std::optional<rt::Path> saveFile(const forms::FileDialogOptions&) override { return {}; }
    QColor colourDialog(const QColor& initial) override { return initial; }
    int asked = 0;
};

void BM_ReSaveThroughTheSaveRoad(benchmark::State& state) {
    const tavobench::ResavePair pair(state, "save_road_bench");
    if (!pair.made())
        return;
    const auto& group = pair.group();
    Unanswered dialogs;
    if (!forms::saveFiles(dialogs, group, {}))
        state.SkipWithError("the first save failed");
    const double first = bytesRead();
    const double before = bytesRead();
    const double look = before - first;
    for (auto _ : state)
        if (!forms::saveFiles(dialogs, group, {}) || dialogs.asked != 0) {
            state.SkipWithError("the save failed or asked");
            break;
        }
    // What the saves read: the old files, where a look had to.
    state.counters["read_a_save"] =
        benchmark::Counter((bytesRead() - before - look) / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * pair.size()));
}
// A fixed number of saves a run (TAVO_BENCH_SAVES, else `fallback`), so that what one save costs
// is the difference of two runs of different counts (strace -c, callgrind).
int saves(int fallback) {
    const char* n = std::getenv("TAVO_BENCH_SAVES");
    return n ? std::max(1, std::atoi(n)) : fallback;
}
BENCHMARK(BM_ReSaveThroughTheSaveRoad)
    ->Args({2400, 0})
    ->Args({2400, 1})
    ->Iterations(saves(200))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReSaveThroughTheSaveRoad)
    ->Args({50'000'000, 0})
    ->Args({50'000'000, 1})
    ->Iterations(saves(5))
    ->Unit(benchmark::kMillisecond);

} // namespace
