// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a survey file and the statistics every window runs over its signals.
#include "common/statistics.h"
#include "design/survey_import.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Survey files of layout 7 (ID, X, Y, s1, s2, row), written once per size into a folder
// that is removed when the program ends.
class SurveyFiles {
  public:
    ~SurveyFiles() {
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    const fs::path& get(int records) {
        auto it = files_.find(records);
        if (it != files_.end())
            return it->second;
        if (folder_.empty()) {
            std::string tmpl = (fs::temp_directory_path() / "tavo-bench-XXXXXX").string();
            if (mkdtemp(tmpl.data()))
                folder_ = tmpl;
        }
        fs::path file = folder_ / ("survey" + std::to_string(records) + ".txt");
        std::ofstream out(file, std::ios::binary);
        char line[128];
        for (int i = 0; i < records; ++i) {
            // IDs stay within 16 bits and rows within 1..250, as the reader demands.
            int id = 1 + i % 32000;
            int row = 1 + static_cast<int>(250LL * i / records);
            double x = 634000.0 + 0.731 * (i % 5000), y = 4078000.0 + 0.419 * (i / 5000);
            double s1 = 80 + 60 * std::sin(i * 0.001) + (i % 17);
            double s2 = s1 * (0.9 + 0.1 * std::cos(i * 0.0007));
            int n = std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%.2f,%.2f,%d\r\n", id, x, y, s1,
                                  s2, row);
            out.write(line, n);
        }
        return files_.emplace(records, file).first->second;
    }

  private:
    fs::path folder_;
    std::map<int, fs::path> files_;
};

SurveyFiles& surveyFiles() {
    static SurveyFiles files;
    return files;
}

void BM_ReadSurveyFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path& file = surveyFiles().get(n);
    design::SurveyReadOptions options;
    options.layout = 7;
    options.maxLines = std::max(options.maxLines, n);
    for (auto _ : state) {
        auto r = design::readSurveyFile(file, options);
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r.survey.Sig1.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    std::error_code ec;
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fs::file_size(file, ec)));
}
BENCHMARK(BM_ReadSurveyFile)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

std::vector<double> signal(int n, double phase) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = 80 + 60 * std::sin(i * 0.001 + phase) + (i % 17);
    return v;
}

void BM_VectorMeanSD(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = signal(n, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(common::VectorMeanSD(x));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorMeanSD)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);

void BM_VectorCorrelation(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = signal(n, 0), y = signal(n, 0.4);
    for (auto _ : state)
        benchmark::DoNotOptimize(common::VectorCorrelation(x, y));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VectorCorrelation)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);

} // namespace
