// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a survey file and the statistics every window runs over its signals.
#include "as_programs_run.h"
#include "common/statistics.h"
#include "design/survey_import.h"
#include "floor_io.h"
#include "testing/tempdir.h"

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
    // Writes the file on the first request for a size and hands back the stored path afterwards.
    // The returned reference stays valid while other sizes are added, because a std::map never
    // moves its elements.
    const fs::path& get(int records) {
        auto it = files_.find(records);
        if (it != files_.end())
            return it->second;
        fs::path file = folder_ / ("survey" + std::to_string(records) + ".txt");
        // Binary mode keeps the "\r\n" of each record as written; text mode on Windows would turn
        // it into "\r\r\n".
        std::ofstream out(file, std::ios::binary);
        char line[128];
        for (int i = 0; i < records; ++i) {
            // IDs stay within 16 bits and rows within 1..250, as the reader demands.
            int id = 1 + i % 32000;
            // Integer division spreads the records evenly over the rows: with 3000 records, i = 0
            // to 11 give row 1 and i = 2999 gives 249 + 1 = 250. The LL factor keeps the product
            // in 64 bits for large counts.
            int row = 1 + static_cast<int>(250LL * i / records);
            // Sites run along x in strips of 5000, then y steps up: 3000 records share one y,
            // 30000 use six.
            double x = 634000.0 + 0.731 * (i % 5000), y = 4078000.0 + 0.419 * (i / 5000);
            // Stays between 20 and 156, so the signal is positive throughout; s2 is 0.8 to 1.0
            // times it, which ties the two together.
            double s1 = 80 + 60 * std::sin(i * 0.001) + (i % 17);
            double s2 = s1 * (0.9 + 0.1 * std::cos(i * 0.0007));
            // The longest record is under 50 characters, so the buffer never truncates and n is
            // exactly the number of bytes to write.
            int n = std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%.2f,%.2f,%d\r\n", id, x, y, s1,
                                  s2, row);
            out.write(line, n);
        }
        // The stream is closed by its destructor as this returns, so the caller finds the file
        // complete on disk.
        return files_.emplace(records, file).first->second;
    }

  private:
    tavotest::TempDir folder_;
    std::map<int, fs::path> files_;
};

// Built on first use and shared, so the reader and its floor parse the very same bytes and each
// size is generated once per run.
SurveyFiles& surveyFiles() {
    static SurveyFiles files;
    return files;
}

void BM_ReadSurveyFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Fetched ahead of the timed loop, so generating the file is not measured.
    const fs::path& file = surveyFiles().get(n);
    design::SurveyReadOptions options;
    options.layout = 7;
    // Raises the line limit to the record count where the default is lower, and leaves a higher
    // default alone.
    options.maxLines = std::max(options.maxLines, n);
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        auto r = design::readSurveyFile(file, options);
        if (!r.ok()) {
            state.SkipWithError(r.message.c_str());
            // After SkipWithError the loop has to be left by hand; the library does not stop the
            // current iteration.
            break;
        }
        benchmark::DoNotOptimize(r.survey.Sig1.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * n);
    std::error_code ec;
    state.SetBytesProcessed(state.iterations() * static_cast<long>(fs::file_size(file, ec)));
}
BENCHMARK(BM_ReadSurveyFile)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The floor of the survey reader: the same file read whole and its six columns parsed with
// from_chars into the same arrays, nothing checked.
void BM_ReadSurveyFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string file = surveyFiles().get(n).string();
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        const std::string bytes = floor_io::readAll(file.c_str());
        std::vector<int> id, row;
        std::vector<double> x, y, s1, s2;
        // Room for all n values is reserved up front, so no push_back reallocates. The vectors
        // live inside the loop, so their allocation counts towards the time, as it does for the
        // file read.
        for (auto* v : {&id, &row})
            v->reserve(static_cast<std::size_t>(n));
        for (auto* v : {&x, &y, &s1, &s2})
            v->reserve(static_cast<std::size_t>(n));
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        // Reads one number and then skips every separator behind it. Commas and line ends are
        // treated alike, so only the order of the calls decides which column a value lands in;
        // after the last "\r\n" p equals end and the loop stops.
        auto next = [&] {
            const double v = floor_io::number(p, end);
            while (p < end && (*p == ',' || *p == '\r' || *p == '\n'))
                ++p;
            return v;
        };
        while (p < end) {
            id.push_back(static_cast<int>(next()));
            x.push_back(next());
            y.push_back(next());
            s1.push_back(next());
            s2.push_back(next());
            row.push_back(static_cast<int>(next()));
        }
        // A cheap check that the columns stayed in step: a miscounted field would change the
        // number of records.
        if (static_cast<int>(x.size()) != n) {
            state.SkipWithError("unexpected record count");
            break;
        }
        benchmark::DoNotOptimize(s1.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadSurveyFloor)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// The same shape as the survey file's first signal. The phase shifts only the sine; the i % 17
// part is common to all phases, so two signals of different phase are related but not identical.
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

// A signal without spread, one reading typed at every site: the statistics' own test for
// no spread is all the work there is.
void BM_VectorMeanSDNoSpread(benchmark::State& state) {
    // 112.5 and its multiples at this size are exact in binary, so summing leaves no rounding
    // residue and every deviation from the mean is exactly zero.
    const std::vector<double> x(static_cast<std::size_t>(state.range(0)), 112.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(common::VectorMeanSD(x));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorMeanSDNoSpread)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_VectorCorrelationNoSpread(benchmark::State& state) {
    // Only x is constant; y varies, so one zero spread alone makes the correlation undefined.
    const std::vector<double> x(static_cast<std::size_t>(state.range(0)), 112.5);
    const auto y = signal(static_cast<int>(state.range(0)), 0.4);
    for (auto _ : state)
        benchmark::DoNotOptimize(common::VectorCorrelation(x, y));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VectorCorrelationNoSpread)->Arg(30000)->Unit(benchmark::kMicrosecond);

// Floors of the two statistics: four independent accumulators per sum, so the additions
// overlap in the pipeline. They reorder the sums and so differ in the last digits; the
// project keeps each sum in input order.
struct Sums4 {
    double a[4] = {};
    double total() const { return (a[0] + a[1]) + (a[2] + a[3]); }
};

// Adds term(i) for every i below n, with index i + k going to accumulator k. For n = 10, two
// blocks cover 0 to 7, and 8 and 9 go to a[0].
template <class Term> double sum4(std::size_t n, Term term) {
    Sums4 s;
    std::size_t i = 0;
    // Written as i + 4 <= n because n - 4 would wrap round for an unsigned n below 4.
    for (; i + 4 <= n; i += 4)
        for (std::size_t k = 0; k < 4; ++k)
            s.a[k] += term(i + k);
    for (; i < n; ++i)
        s.a[0] += term(i);
    return s.total();
}

void BM_MeanSDFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = signal(n, 0);
    const auto count = static_cast<std::size_t>(n);
    for (auto _ : state) {
        const double mean = sum4(count, [&](std::size_t i) { return x[i]; }) / n;
        // A second pass, since the deviations need the finished mean; dividing by n - 1 below
        // gives the sample standard deviation and needs at least two values.
        const double ss = sum4(count, [&](std::size_t i) { return (x[i] - mean) * (x[i] - mean); });
        benchmark::DoNotOptimize(std::sqrt(ss / (n - 1)));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MeanSDFloor)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);

void BM_CorrelationFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto x = signal(n, 0), y = signal(n, 0.4);
    const auto count = static_cast<std::size_t>(n);
    for (auto _ : state) {
        // Declared inside the timed loop so that each iteration starts from zero. The loops are
        // written out instead of calling sum4 so that one pass feeds several sums.
        Sums4 sx, sy, sxx, syy, sxy;
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4)
            for (std::size_t k = 0; k < 4; ++k) {
                sx.a[k] += x[i + k];
                sy.a[k] += y[i + k];
            }
        for (; i < count; ++i) {
            sx.a[0] += x[i];
            sy.a[0] += y[i];
        }
        const double mx = sx.total() / n, my = sy.total() / n;
        // The index starts again at 0 for the second pass, which needs both means; its three sums
        // share dx and dy.
        for (i = 0; i + 4 <= count; i += 4)
            for (std::size_t k = 0; k < 4; ++k) {
                const double dx = x[i + k] - mx, dy = y[i + k] - my;
                sxx.a[k] += dx * dx;
                syy.a[k] += dy * dy;
                sxy.a[k] += dx * dy;
            }
        for (; i < count; ++i) {
            const double dx = x[i] - mx, dy = y[i] - my;
            sxx.a[0] += dx * dx;
            syy.a[0] += dy * dy;
            sxy.a[0] += dx * dy;
        }
        // The n - 1 divisors of the covariance and the two deviations cancel, so the raw sums
        // suffice.
        benchmark::DoNotOptimize(sxy.total() / std::sqrt(sxx.total() * syy.total()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CorrelationFloor)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond);

} // namespace
