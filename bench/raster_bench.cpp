// SPDX-License-Identifier: GPL-3.0-or-later
// The raster map's interpolation on a large survey: 30,000 sites with 10 data columns over
// a square field, so that all 2,500 cells of the 50 by 50 grid are occupied; binning and
// the inverse-distance estimate at half-widths 15 and 3, and the 99 by 99 expansion.
// With RASTER_BENCH_DUMP=<folder> set, the sites and the K = 15 grid are written there as
// text for the numpy/scipy peer (bench/raster_peer.py).
#include "as_programs_run.h"
#include "mapper/raster/interpolation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace mapper;
using namespace mapper::raster;

constexpr int Sites = 30000;
constexpr int Columns = 10;

// Uniform sites over 0..1000 by 0..1000 from a fixed 64-bit generator; column k is a smooth
// surface with its own frequency plus a little noise.
DataMatrix survey() {
    DataMatrix m(Sites, Columns + 2);
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(s >> 11) / 9007199254740992.0; // [0, 1)
    };
    for (int r = 0; r < Sites; ++r) {
        const double x = 1000 * next(), y = 1000 * next();
        m(r, 0) = x;
        m(r, 1) = y;
        for (int k = 1; k <= Columns; ++k)
            m(r, k + 1) = 5 + std::sin(x * k / 300.0) * std::cos(y / 250.0) + 0.1 * next();
    }
    return m;
}

struct Field {
    DataMatrix data = survey();
    Range x, y;
    Field() {
        GetXYRange(data, Sites, x, y);
        SquareXYRange(x, y);
    }
};

const Field& field() {
    static const Field f;
    return f;
}

// As the map window does it: its grid is kept and reset for every map.
void interpolateAll(RasterGrid& g, const Field& f, const Kernel& k) {
    g.reset(Columns);
    g.bin(f.data, Sites, f.x, f.y);
    g.interpolate(k, ClipMask{});
}

RasterGrid interpolateAll(const Field& f, const Kernel& k) {
    RasterGrid g;
    interpolateAll(g, f, k);
    return g;
}

void dump(const char* folder) {
    const Field& f = field();
    const std::string base(folder);
    if (FILE* out = std::fopen((base + "/raster_sites.txt").c_str(), "w")) {
        std::fprintf(out, "%.17g %.17g %.17g %.17g\n", f.x.lo, f.x.hi, f.y.lo, f.y.hi);
        for (int r = 0; r < Sites; ++r) {
            for (int c = 0; c < Columns + 2; ++c)
                std::fprintf(out, "%.17g%c", f.data(r, c), c == Columns + 1 ? '\n' : ' ');
        }
        std::fclose(out);
    }
    const RasterGrid g = interpolateAll(f, Kernel(15, 15));
    if (FILE* out = std::fopen((base + "/raster_grid15.txt").c_str(), "w")) {
        for (int i = 1; i <= GridN; ++i)
            for (int j = 1; j <= GridN; ++j)
                for (int k = 1; k <= Columns; ++k)
                    std::fprintf(out, "%d %d %d %d %.17g\n", i, j, k, g.flag(i, j),
                                 g.value(i, j, k));
        std::fclose(out);
    }
}

void BM_Interpolate(benchmark::State& state) {
    const Field& f = field();
    const int k = static_cast<int>(state.range(0));
    const Kernel kernel = DefineKernal(k, k);
    int occupied = 0;
    const as_programs_run::PageFaults faults;
    RasterGrid g;
    for (auto _ : state) {
        interpolateAll(g, f, kernel);
        benchmark::DoNotOptimize(g);
        occupied = 0;
        for (int i = 1; i <= GridN; ++i)
            for (int j = 1; j <= GridN; ++j)
                occupied += g.count(i, j) > 0;
    }
    faults.report(state);
    state.counters["occupied"] = occupied;
}
BENCHMARK(BM_Interpolate)->Arg(15)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ExpandRasterGrid(benchmark::State& state) {
    const RasterGrid g = interpolateAll(field(), Kernel(3, 3));
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        Raster r = ExpandRasterGrid(g, 4);
        benchmark::DoNotOptimize(r);
    }
    faults.report(state);
}
BENCHMARK(BM_ExpandRasterGrid)->Unit(benchmark::kMicrosecond);

struct DumpOnRequest {
    DumpOnRequest() {
        if (const char* folder = std::getenv("RASTER_BENCH_DUMP"))
            dump(folder);
    }
} dumpOnRequest;

} // namespace
