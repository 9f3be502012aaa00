// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts and text records: every data file of the suite goes through them.
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A survey-like record: site, row, status, x, y, two signals, two scores.
std::string makeSurvey(int records) {
    rt::TextWriter w;
    for (int i = 0; i < records; ++i) {
        double x = 1000.0 + 0.731 * i, y = 2000.0 + 0.419 * (i % 997);
        w.write({double(i + 1), double(i / 100 + 1), 0.0, x, y, 85.25 + (i % 313) * 0.17,
                 62.5 + (i % 211) * 0.23, -1.234567 + (i % 101) * 0.02,
                 0.7654321 - (i % 89) * 0.015});
    }
    return w.take();
}

void BM_WriteSurveyRecords(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSurvey(n));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WriteSurveyRecords)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_ReadSurveyRecords(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string bytes = makeSurvey(n);
    for (auto _ : state) {
        rt::TextReader r(bytes);
        double sum = 0;
        while (auto v = r.readNumber())
            sum += *v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_ReadSurveyRecords)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_FormatPatterns(benchmark::State& state) {
    double v = 0.000123;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::format(v, "0.0####"));
        benchmark::DoNotOptimize(rt::format(v * 1000, "0.00"));
        benchmark::DoNotOptimize(rt::displayNumber(v));
        v += 0.000917;
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_FormatPatterns);

} // namespace
