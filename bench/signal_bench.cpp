// SPDX-License-Identifier: GPL-3.0-or-later
// The signal program's import of a 30,000-record logger file: reading the fixed columns
// with the reject log, the lag distances and the row assignment, and the survey text export;
// the delimited import of 30,000 records with its row check (peer: signal_peer.py); and the
// deletion of the sites marked on a row plot.
#include "signal/example_logger.h"
#include "signal/fixed_import.h"
#include "signal/generic_import.h"
#include "signal/row_plot.h"
#include "signal/rows.h"
#include "signal/survey_text.h"

#include "as_programs_run.h"
#include "floor_io.h"
#include "testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int Records = 30000;

// A logger file in the columns of examples/transect_logger.txt: 100 passes of 300 sites,
// 3 m apart along a pass and 12 m between passes, driven back and forth; a header line and
// one record in a hundred with its sensor lifted, below the cut-off.
class LoggerFile {
  public:
    LoggerFile() {
        std::ofstream out(file(), std::ios::binary);
        out << "  Rec    Easting    Northing      EMv      EMh      Time\r\n";
        char line[128];
        for (int i = 0; i < Records; ++i) {
            const int pass = i / 300, along = i % 300;
            const double x = 634000 + 3.0 * (pass % 2 ? 299 - along : along);
            const double y = 4078000 + 12.0 * pass;
            const double emv = i % 100 == 50 ? 250.0 : -(300 + i % 900) - 0.1 * (i % 10);
            const double emh = -(250 + i % 700) - 0.1 * (i % 7);
            const int n = std::snprintf(line, sizeof line,
                                        "%5d %10.2f %11.2f %8.1f %8.1f  %02d:%02d:%02d\r\n", i + 1,
                                        x, y, emv, emh, 9 + i / 3600, i / 60 % 60, i % 60);
            out.write(line, n);
        }
    }
    fs::path file() const { return folder_ / "logger.txt"; }
    fs::path log() const { return folder_ / quendle::ErrorLogName; }
    fs::path output() const { return folder_ / "survey.txt"; }

  private:
    tavotest::TempDir folder_;
};

const LoggerFile& loggerFile() {
    static const LoggerFile f;
    return f;
}

quendle::SignalStore importedStore() {
    const LoggerFile& f = loggerFile();
    quendle::FixedImportResult r = quendle::readFixedColumnFile(
        f.file(), f.log(), quendle::exampleLoggerOptions(), quendle::exampleLoggerLayout());
    quendle::SignalStore s;
    s.HasSiteNum = s.HasEM2 = true;
    s.MinRowDist = 8;
    s.chooseDistance(quendle::DistanceKind::True);
    s.replaceSites(std::move(r.sites), std::move(r.siteNum));
    return s;
}

void BM_ReadLoggerFile(benchmark::State& state) {
    const LoggerFile& f = loggerFile();
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        auto r = quendle::readFixedColumnFile(f.file(), f.log(), quendle::exampleLoggerOptions(),
                                              quendle::exampleLoggerLayout());
        if (r.sites.size() != 29700)
            state.SkipWithError("unexpected record count");
        benchmark::DoNotOptimize(r.sites.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_ReadLoggerFile)->Unit(benchmark::kMillisecond);

// The floor of the logger reader: the file read whole, lines found with memchr, the five
// fields parsed in place with from_chars, the cut-off applied, and the rejected lines
// written as a log that survives a crash, as the reader writes its log.
void BM_ReadLoggerFloor(benchmark::State& state) {
    const std::string file = loggerFile().file().string();
    const std::string logFile = loggerFile().log().string();
    const quendle::FixedLayout l = quendle::exampleLoggerLayout();
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        const std::string bytes = floor_io::readAll(file.c_str());
        std::vector<quendle::SiteRecord> sites;
        std::vector<double> numbers;
        sites.reserve(Records);
        numbers.reserve(Records);
        std::string log;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* next = nl ? nl + 1 : end;
            const char* stop = nl ? nl : end;
            if (stop > p && stop[-1] == '\r')
                --stop;
            auto field = [&](const quendle::FieldPosition& f, double& v) {
                const char* a = p + f.start - 1;
                const char* b = std::min(p + f.end, stop);
                while (a < b && *a == ' ')
                    ++a;
                return a < b && std::from_chars(a, b, v).ec == std::errc();
            };
            double num = 0, x = 0, y = 0, em1 = 0, em2 = 0;
            if (stop - p > 1) {
                const bool ok = field(l.site, num) && field(l.em2, em2) && -em2 / 10 >= -10 &&
                                field(l.x, x) && field(l.y, y) && field(l.em1, em1) &&
                                -em1 / 10 >= -10;
                if (ok) {
                    sites.push_back({x, y, -em1 / 10, -em2 / 10, 0});
                    numbers.push_back(num);
                } else {
                    log.append(p, stop);
                    log += "\r\n";
                }
            }
            p = next;
        }
        if (sites.size() != 29700 || !floor_io::writeDurably(logFile, log))
            state.SkipWithError("unexpected record count or log not written");
        benchmark::DoNotOptimize(sites.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_ReadLoggerFloor)->Unit(benchmark::kMillisecond);

void BM_LagsAndRows(benchmark::State& state) {
    quendle::SignalStore s = importedStore();
    for (auto _ : state) {
        quendle::calculateCurrentDistance(s);
        quendle::Assign_Row(s);
        quendle::Calculate_NumPoints(s);
        if (s.NumRows != 100)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(s.RowPoints.data());
    }
    state.SetItemsProcessed(state.iterations() * s.SiteCount());
}
BENCHMARK(BM_LagsAndRows)->Unit(benchmark::kMicrosecond);

// What the import window does end to end: read, commit, lags of the mode, rows.
void BM_ImportWithRows(benchmark::State& state) {
    for (auto _ : state) {
        quendle::SignalStore s = importedStore();
        quendle::calculateCurrentDistance(s);
        quendle::Assign_Row(s);
        if (s.NumRows != 100)
            state.SkipWithError("unexpected row count");
        benchmark::DoNotOptimize(s.SiteData.data());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_ImportWithRows)->Unit(benchmark::kMillisecond);

void BM_WriteSurveyText(benchmark::State& state) {
    quendle::SignalStore s = importedStore();
    quendle::calculateCurrentDistance(s);
    quendle::Assign_Row(s);
    for (auto _ : state) {
        if (quendle::writeSurveyText(loggerFile().output(), s, false, 0) != rt::SysError::None)
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * s.SiteCount());
}
BENCHMARK(BM_WriteSurveyText)->Unit(benchmark::kMillisecond);

// A delimited export of layout 7 (X, Y, EM1, EM2, row): 100 passes of 300 sites; the first
// rejectedPerHundred records of every hundred have a negative EM1, below the cut-off of 0.
// signal_peer.py writes the same bytes.
class GenericFile {
  public:
    // sep: the separator between items (a comma, a blank or a tab).
    explicit GenericFile(int rejectedPerHundred, char sep = ',') {
        std::ofstream out(file(), std::ios::binary);
        char line[128];
        for (int i = 0; i < Records; ++i) {
            const int pass = i / 300, along = i % 300;
            const double x = 634000 + 3.0 * (pass % 2 ? 299 - along : along);
            const double y = 4078000 + 12.0 * pass;
            const double em1 = i % 100 < rejectedPerHundred ? -25.5 : 30 + (i % 900) * 0.37;
            const double em2 = 25 + (i % 700) * 0.41;
            const int n = std::snprintf(line, sizeof line, "%.2f%c%.2f%c%.2f%c%.2f%c%d\r\n", x, sep,
                                        y, sep, em1, sep, em2, sep, pass + 1);
            out.write(line, n);
        }
    }
    fs::path file() const { return folder_ / "generic.txt"; }
    fs::path log() const { return folder_ / quendle::ErrorLogName; }

  private:
    tavotest::TempDir folder_;
};

void readGeneric(benchmark::State& state, const GenericFile& f, std::size_t expected) {
    const quendle::GenericLayout layout = quendle::genericLayout(7);
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        quendle::GenericImportResult r = quendle::readGenericFile(f.file(), f.log(), 0.0, layout);
        const quendle::RowCheck check = quendle::checkGenericRows(r.sites);
        if (r.sites.size() != expected || check.status != quendle::RowCheck::Ok ||
            check.numRows != 100)
            state.SkipWithError("unexpected import");
        benchmark::DoNotOptimize(r.sites.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * Records);
}

// One record in a hundred rejected, as a field day leaves them.
void BM_ReadGenericFile(benchmark::State& state) {
    static const GenericFile f(1);
    readGeneric(state, f, Records - Records / 100);
}
BENCHMARK(BM_ReadGenericFile)->Unit(benchmark::kMillisecond);

// The same records apart by blanks and by tabs, as loggers and spreadsheets write them.
void BM_ReadGenericBlanks(benchmark::State& state) {
    static const GenericFile f(1, ' ');
    readGeneric(state, f, Records - Records / 100);
}
BENCHMARK(BM_ReadGenericBlanks)->Unit(benchmark::kMillisecond);
void BM_ReadGenericTabs(benchmark::State& state) {
    static const GenericFile f(1, '\t');
    readGeneric(state, f, Records - Records / 100);
}
BENCHMARK(BM_ReadGenericTabs)->Unit(benchmark::kMillisecond);

// Nine records in ten rejected: the reject log carries most of the file.
void BM_ReadGenericMostlyRejected(benchmark::State& state) {
    static const GenericFile f(90);
    readGeneric(state, f, Records / 10);
}
BENCHMARK(BM_ReadGenericMostlyRejected)->Unit(benchmark::kMillisecond);

// "Delete Site(s)" on a one-row survey of 30,000 sites with the list full: 101 marks spread
// over the row in no order, the sites compacted, the row numbering kept, the lags rebuilt.
void BM_DeleteMarkedSites(benchmark::State& state) {
    quendle::SignalStore one;
    one.HasSiteNum = one.HasEM2 = true;
    std::vector<quendle::SiteRecord> sites;
    for (int i = 0; i < Records; ++i)
        sites.push_back(
            {634000 + 3.0 * i, 4078000 + 0.01 * (i % 50), 40.0 + i % 90, 30.0 + i % 70, 1});
    one.replaceSites(std::move(sites), std::vector<double>(Records, 1.0));
    one.NumRows = 1;
    one.chooseDistance(quendle::DistanceKind::True);
    quendle::calculateCurrentDistance(one);
    quendle::Calculate_NumPoints(one);
    std::vector<int> marks;
    for (int j = 0; j < quendle::MaxPicks; ++j)
        marks.push_back(1 + j * 7919 % Records);
    for (auto _ : state) {
        state.PauseTiming();
        quendle::SignalStore s = one;
        state.ResumeTiming();
        const quendle::SiteDeletion d = quendle::deleteRowSites(s, 1, marks);
        if (d.deleted != quendle::MaxPicks || s.SiteCount() != Records - quendle::MaxPicks ||
            s.LagDist.size() != static_cast<std::size_t>(s.SiteCount()) + 1)
            state.SkipWithError("unexpected deletion");
        benchmark::DoNotOptimize(s.LagDist.data());
    }
}
BENCHMARK(BM_DeleteMarkedSites)->Unit(benchmark::kMillisecond);

} // namespace
