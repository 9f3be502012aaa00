// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts and text records: every data file of the suite goes through them; and each
// reader of numbers of the suite on the same records apart by commas, blanks and tabs.
#include "as_programs_run.h"
#include "common/item_table.h"
#include "design/survey_import.h"
#include "doreridoz/applications/netflux.h"
#include "doreridoz/data/profile_files.h"
#include "mapper/raster/boundary.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"
#include "signal/fixed_import.h"
#include "signal/generic_import.h"
#include "testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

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

// ---- The readers of numbers ----
//
// Each reader on 30,000 records as it takes them (the boundary file's 2,603 items), the items of
// a line apart by commas, by blanks or by tabs: the argument 0, 1 or 2 (3: the boundary file's
// items one a line, as the program writes them). The records are numbered
// and valued as survey and profile files are: whole site IDs and depths, values of two or three
// decimals. Instructions are counted over readOnce() alone (callgrind's --toggle-collect), the
// file's bytes read and a reject log saved left out (readers_sitting.sh --instructions).

constexpr int ReaderRecords = 30000;
enum Apart { Commas, Blanks, Tabs, OneALine };

// One line of cells: a whole number where `decimals` is 0, else that many decimals.
struct Cell {
    double value;
    int decimals;
};
std::string line(std::initializer_list<Cell> cells, Apart apart) {
    static const char* const separators[] = {",", " ", "\t"};
    std::string text;
    char buffer[40];
    for (const Cell& c : cells) {
        if (!text.empty())
            text += separators[apart];
        std::snprintf(buffer, sizeof buffer, "%.*f", c.decimals, c.value);
        text += buffer;
    }
    return text + "\r\n";
}

// Raw profile and profile data rows: 7,500 sites of four depths, site ID, depth, four values.
std::string profileRows(Apart apart) {
    std::string text;
    for (int i = 0; i < ReaderRecords; ++i)
        text += line({{double(37 + i / 4), 0},
                      {double(15 + 30 * (i % 4)), 0},
                      {4.29 + (i % 97) * 0.13, 2},
                      {59.9 + (i % 31) * 0.7, 1},
                      {0.359 + (i % 13) * 0.003, 3},
                      {1.31 + (i % 7) * 0.01, 2}},
                     apart);
    return text;
}
// Monitoring records: a site ID and five values.
std::string monitoringRows(Apart apart) {
    std::string text;
    for (int i = 0; i < ReaderRecords; ++i)
        text += line({{double(1 + i), 0},
                      {4.29 + (i % 97) * 0.13, 2},
                      {59.9 + (i % 31) * 0.7, 1},
                      {0.359 + (i % 13) * 0.003, 3},
                      {1.31 + (i % 7) * 0.01, 2},
                      {2.5 + (i % 11) * 0.25, 2}},
                     apart);
    return text;
}
// Survey data file records of a grid with four data columns: site ID, design code, X, Y, values.
std::string svyRows(Apart apart) {
    std::string text = "30000,4,\"G\",\"log\"\r\n\"EMh\",\"EMv\",\"1st-PCS\",\"2nd-PCS\"\r\n";
    for (int i = 0; i < ReaderRecords; ++i)
        text += line({{double(1 + i), 0},
                      {double(i % 3), 0},
                      {634000 + 0.731 * (i % 5000), 2},
                      {4078000 + 0.419 * (i / 5000), 2},
                      {3.5 + (i % 53) * 0.01, 4},
                      {3.4 + (i % 47) * 0.01, 4},
                      {-1.2 + (i % 101) * 0.02, 4},
                      {0.7 - (i % 89) * 0.015, 4}},
                     apart);
    return text;
}
// Survey text and delimited sensor records: X, Y and two signals; the sensor file's rows too.
std::string surveyRows(Apart apart, bool rows) {
    std::string text;
    for (int i = 0; i < ReaderRecords; ++i) {
        const double x = 634000 + 0.731 * (i % 5000), y = 4078000 + 0.419 * (i / 5000);
        const double s1 = 30 + (i % 900) * 0.37, s2 = 25 + (i % 700) * 0.41;
        text += rows ? line({{x, 2}, {y, 2}, {s1, 2}, {s2, 2}, {double(1 + i / 300), 0}}, apart)
                     : line({{x, 2}, {y, 2}, {s1, 2}, {s2, 2}}, apart);
    }
    return text;
}
// The boundary file's half-widths and 51 lines of 51 mask values, or every item on a line of its
// own, as the program writes the file.
std::string boundaryRows(Apart apart) {
    if (apart == OneALine) {
        std::string text = "03\r\n04\r\n";
        for (int k = 0; k < 51 * 51; ++k)
            text += k % 9 == 0 ? "1\r\n" : "0\r\n";
        return text;
    }
    std::string text = line({{3, 0}, {4, 0}}, apart);
    for (int i = 0; i < 51; ++i) {
        std::string cells;
        for (int j = 0; j < 51; ++j)
            cells += std::string(j ? (apart == Commas   ? ","
                                      : apart == Blanks ? " "
                                                        : "\t")
                                   : "") +
                     ((i * 51 + j) % 9 == 0 ? "1" : "0");
        text += cells + "\r\n";
    }
    return text;
}

// The counted call: its name is what callgrind's toggle looks for.
[[gnu::noinline]] bool readOnce(const std::function<bool()>& read) {
    return read();
}

void readEach(benchmark::State& state, const std::function<bool()>& read) {
    const as_programs_run::PageFaults faults;
    for (auto _ : state)
        if (!readOnce(read)) {
            state.SkipWithError("the reader refused the file");
            break;
        }
    faults.report(state);
}

Apart apartOf(const benchmark::State& state) {
    return static_cast<Apart>(state.range(0));
}

void BM_ReadRawProfile(benchmark::State& state) {
    const std::string bytes = profileRows(apartOf(state));
    doreridoz::RawProfileFormat format;
    format.type = doreridoz::ProfileType::Vuze;
    format.sites = ReaderRecords / 4;
    format.depths = 4;
    format.columns = 6;
    readEach(state, [&] {
        const doreridoz::RawReadResult r = doreridoz::readRawProfileText(bytes, format);
        return r.ok && r.file.data.ProData.size() == ReaderRecords;
    });
}
BENCHMARK(BM_ReadRawProfile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadProfileDataFile(benchmark::State& state) {
    const std::string bytes =
        "\"vuze\",7500,4,6\r\n\"ID\",\"Depth\",\"SP\",\"pH\",\"theta\",\"BD\"\r\n"
        "\"\",\"cm\",\"\",\"\",\"\",\"\"\r\n1,1,1,0\r\n" +
        profileRows(apartOf(state));
    readEach(state, [&] {
        const doreridoz::ProReadResult r = doreridoz::readProText(bytes);
        return r.ok && r.file.data.ProData.size() == ReaderRecords;
    });
}
BENCHMARK(BM_ReadProfileDataFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadMonitoring(benchmark::State& state) {
    const std::string bytes = monitoringRows(apartOf(state));
    readEach(state, [&] {
        const auto r = doreridoz::applications::readMonitoringText(bytes, ReaderRecords, 5, false);
        return r.status == doreridoz::applications::MonitoringRead::Ok &&
               r.siteIds.size() == ReaderRecords;
    });
}
BENCHMARK(BM_ReadMonitoring)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadItemTable(benchmark::State& state) {
    const std::string bytes = svyRows(apartOf(state));
    readEach(state, [&] {
        const common::ItemTableResult r = common::readItemTable(bytes, {2, 2});
        return r.ok && r.table.records.size() == ReaderRecords;
    });
}
BENCHMARK(BM_ReadItemTable)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadBoundary(benchmark::State& state) {
    const std::string bytes = boundaryRows(apartOf(state));
    readEach(state, [&] { return mapper::raster::readBoundaryText(bytes).ok; });
}
BENCHMARK(BM_ReadBoundary)->DenseRange(0, 3);

// The file readers read from a folder removed when the program ends.
tavotest::TempDir& readerFolder() {
    static tavotest::TempDir folder;
    return folder;
}
rt::Path readerFile(const std::string& name, const std::string& bytes) {
    const rt::Path file = readerFolder() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

void BM_ReadSurveyText(benchmark::State& state) {
    const rt::Path file = readerFile("survey" + std::to_string(state.range(0)) + ".txt",
                                     surveyRows(apartOf(state), false));
    design::SurveyReadOptions options;
    options.layout = design::recordLayout(false, false, true);
    readEach(state, [&] {
        const design::SurveyReadResult r = design::readSurveyFile(file, options);
        return r.ok() && r.survey.NumSites == ReaderRecords;
    });
}
BENCHMARK(BM_ReadSurveyText)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadDelimitedSensorFile(benchmark::State& state) {
    const rt::Path file = readerFile("generic" + std::to_string(state.range(0)) + ".txt",
                                     surveyRows(apartOf(state), true));
    const rt::Path log = readerFolder() / quendle::ErrorLogName;
    readEach(state, [&] {
        const quendle::GenericImportResult r =
            quendle::readGenericFile(file, log, 0.0, quendle::genericLayout(7));
        return r.ok() && r.sites.size() == ReaderRecords;
    });
}
BENCHMARK(BM_ReadDelimitedSensorFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The delimited sensor file as a spreadsheet of a comma locale writes it, its cells apart by
// blanks (1) or tabs (2), each with a decimal comma: every line judged, every record rejected,
// and the file refused naming its first line.
void BM_RefuseDecimalCommaFile(benchmark::State& state) {
    std::string bytes = surveyRows(apartOf(state), true);
    std::replace(bytes.begin(), bytes.end(), '.', ',');
    const rt::Path file = readerFile("commas" + std::to_string(state.range(0)) + ".txt", bytes);
    const rt::Path log = readerFolder() / quendle::ErrorLogName;
    readEach(state, [&] {
        const quendle::GenericImportResult r =
            quendle::readGenericFile(file, log, 0.0, quendle::genericLayout(7));
        return !r.ok() && r.message.find("Line 1 ") != std::string::npos;
    });
}
BENCHMARK(BM_RefuseDecimalCommaFile)->DenseRange(1, 2)->Unit(benchmark::kMillisecond);

} // namespace
