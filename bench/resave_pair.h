// SPDX-License-Identifier: GPL-3.0-or-later
// For the save benchmarks: a pair of files of a project saved again and again in a folder of
// their own, on the disk the bench runs on, read as a disk of whole seconds where asked.
#pragma once
#include "runtime/files_testing.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tavobench {

class ResavePair {
  public:
    // Files of `size` bytes (state.range(0)); whole-second times where state.range(1) is 1.
    ResavePair(benchmark::State& state, const char* prefix)
        : size_(static_cast<std::size_t>(state.range(0))),
          whole_(rt::testing::setWholeSecondTimes(state.range(1) != 0)) {
        std::string name = (std::filesystem::current_path() / (std::string(prefix) + ".XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr) {
            state.SkipWithError("no folder for the files");
            return;
        }
        folder_ = name;
        group_ = {{folder_ / "NF01ece.prd", std::string(size_, 'p')},
                  {folder_ / "NF01ece.var", std::string(size_, 'v')}};
    }
    ResavePair(const ResavePair&) = delete;
    ResavePair& operator=(const ResavePair&) = delete;
    ~ResavePair() {
        rt::testing::setWholeSecondTimes(whole_);
        std::error_code ec;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ec);
    }
    bool made() const { return !folder_.empty(); }
    std::size_t size() const { return size_; }
    const std::vector<std::pair<std::filesystem::path, std::string>>& group() const {
        return group_;
    }

  private:
    std::size_t size_;
    bool whole_;
    std::filesystem::path folder_;
    std::vector<std::pair<std::filesystem::path, std::string>> group_;
};

} // namespace tavobench
