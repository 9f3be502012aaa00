// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a run's files as one group: two files (a prediction and its variances) and three (with
// the report), of a few kilobytes each, on the disk of the folder the bench runs in, as the
// programs save them into a project folder. Each save syncs its files and folder: the figure is
// the save's own work and system calls, the disk's wait beside it in the real time.
#include "runtime/files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_SaveGroup(benchmark::State& state) {
    const std::size_t files = static_cast<std::size_t>(state.range(0));
    std::string name = (fs::current_path() / "save_bench.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        state.SkipWithError("no folder for the files");
        return;
    }
    const fs::path folder = name;
    const std::vector<std::pair<fs::path, std::string>> all = {
        {folder / "regprd.tmp", std::string(2400, 'p')},
        {folder / "regvar.tmp", std::string(2400, 'v')},
        {folder / "sumstats.tmp", std::string(1200, 's')}};
    const std::vector<std::pair<fs::path, std::string>> group(
        all.begin(), all.begin() + static_cast<long>(files));
    for (auto _ : state)
        if (rt::replaceFiles(group) != rt::SysError::None) {
            state.SkipWithError("the save failed");
            break;
        }
    state.SetItemsProcessed(state.iterations());
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveGroup)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
