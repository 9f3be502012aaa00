// SPDX-License-Identifier: GPL-3.0-or-later
// The regression calibration's numerical core at the calibration sizes: the full model of nine
// parameters fitted to six depths and the depth average (estimate, R-student residuals,
// parameter tests), the rounded cross-product against a plain one, and the survey-site pass of
// the fitted model at 30,000 and 100,000 sites with and without the text of its files (on the
// programs' heap, as_programs_run.h), beside the floor of that text; Moran's
// moments; the automatic model search over all 36 model forms of two signals.
//
// With TAVO_REGRESSION_DUMP=<folder> set, the program first writes the n = 30, 100 and 200
// data sets and their fits as CSV files there, the survey-site pass at 30,000 sites, the
// Moran moments and scores of the n = 50, 100 and 200 sets, and the search's total PRESS of
// every model form at n = 30, 100 and 200, for a side-by-side run of other code on the same
// numbers.
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/model_form.h"
#include "doreridoz/regression/model_search.h"
#include "doreridoz/regression/moran.h"
#include "doreridoz/regression/survey_prediction.h"

#include "as_programs_run.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace doreridoz::regression;

constexpr int P = 9;
constexpr int D = 6;
constexpr int SurveySites = 30000;

// One site's candidate regressors as the merge builds them: 1, z1, z2, z1 squared, xs, ys,
// xs ys, xs squared, ys squared, with scaled coordinates in 0..1.
std::vector<double> regressors(std::mt19937_64& gen) {
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> nz(0, 1);
    const double xs = u(gen), ys = u(gen);
    const double z1 = nz(gen) + 0.5 * xs, z2 = 0.6 * z1 + 0.8 * nz(gen);
    return {1, z1, z2, z1 * z1, xs, ys, xs * ys, xs * xs, ys * ys};
}

struct DataSet {
    Matrix X; // n x 9
    Matrix Y; // n x (D + 1), the last column the depth average
    std::vector<double> depths = {15, 45, 75, 105, 135, 165};
};

DataSet dataSet(int n) {
    std::mt19937_64 gen(20261212 + n);
    std::normal_distribution<double> noise(0, 0.3);
    DataSet s{Matrix(n, P), Matrix(n, D + 1), {}};
    s.depths = {15, 45, 75, 105, 135, 165};
    for (int i = 1; i <= n; ++i) {
        const std::vector<double> x = regressors(gen);
        for (int j = 1; j <= P; ++j)
            s.X(i, j) = x[j - 1];
        double mean = 0;
        for (int k = 1; k <= D; ++k) {
            // A salinity-like response in log units that grows with depth and with z1.
            const double y = 1.0 + 0.15 * k + (0.9 - 0.05 * k) * x[1] + 0.2 * x[2] - 0.1 * x[3] +
                             0.3 * x[4] - 0.2 * x[5] + noise(gen);
            s.Y(i, k) = y;
            mean += y / D;
        }
        s.Y(i, D + 1) = mean;
    }
    return s;
}

Matrix surveySites() {
    std::mt19937_64 gen(7);
    Matrix x0(SurveySites, P);
    for (int i = 1; i <= SurveySites; ++i) {
        const std::vector<double> x = regressors(gen);
        for (int j = 1; j <= P; ++j)
            x0(i, j) = x[j - 1];
    }
    return x0;
}

bool estimate(MLRTables& t, const DataSet& s) {
    return EstMLRModel(t, s.Y, s.X, D, true, s.depths, {}) == FitStatus::Ok &&
           CalcRStudent(t, true) == FitStatus::Ok && CalcParaTests(t, true).status == FitStatus::Ok;
}

void BM_EstimateAllDepths(benchmark::State& state) {
    const DataSet s = dataSet(static_cast<int>(state.range(0)));
    MLRTables t;
    for (auto _ : state) {
        if (!estimate(t, s))
            state.SkipWithError("estimation failed");
        benchmark::DoNotOptimize(t.MLRResTab(1, 4, D + 1));
    }
}
BENCHMARK(BM_EstimateAllDepths)
    ->Arg(12)
    ->Arg(30)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// X'X of the n = 200 model, rounded at every partial sum, and the same product plainly.
void BM_CrossProductRounded(benchmark::State& state) {
    const DataSet s = dataSet(200);
    const Matrix xt = MatTrans(s.X);
    Matrix xtx;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MatMult(xt, s.X, xtx));
        benchmark::DoNotOptimize(xtx(1, 1));
    }
}
BENCHMARK(BM_CrossProductRounded)->Unit(benchmark::kMicrosecond);

void BM_CrossProductPlain(benchmark::State& state) {
    const DataSet s = dataSet(200);
    for (auto _ : state) {
        std::vector<double> c(P * P, 0.0);
        for (int i = 1; i <= P; ++i)
            for (int j = 1; j <= P; ++j) {
                double sum = 0;
                for (int k = 1; k <= s.X.rows(); ++k)
                    sum += s.X(k, i) * s.X(k, j);
                c[(i - 1) * P + (j - 1)] = sum;
            }
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_CrossProductPlain)->Unit(benchmark::kMicrosecond);

// The survey-site pass of the field summary: the n = 30 model of every term fitted to six
// depths and the bulk average, four logged cut-off levels (28 F probabilities a site), at N
// survey sites of a grid survey with two signals; the file text timed on its own.
struct PassSetup {
    RegressionTables t;
    DataRows svy;
    SurveyPassSettings s;
    bool ok = false;
};

PassSetup passSetup(int N) {
    PassSetup p;
    const DataSet s = dataSet(30);
    p.t.MLRInfo = {GridTwoSignals, 30, D, 3, 0, 1, 0, 1, 15, 45, 75, 105, 135, 165};
    p.t.MLRCols = {7, 8, 3, 4};
    p.t.MLRTerms = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    p.t.MLRXMat = s.X;
    p.ok = estimate(p.t.fit, s);
    std::mt19937_64 gen(11);
    for (int i = 1; i <= N; ++i) {
        const std::vector<double> x = regressors(gen);
        p.svy.push_back({double(i), 0, x[4], x[5], 0, 0, x[1], x[2]});
    }
    p.s.soilVarType = SoilSalinity;
    p.s.levels = {std::log(2.0), std::log(4.0), std::log(8.0), std::log(16.0)};
    p.s.levelsLogged = true;
    p.s.bulk = true;
    p.s.responseName = "ECe";
    p.s.N = N;
    return p;
}

void BM_SurveyPass(benchmark::State& state) {
    const PassSetup p = passSetup(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SurveyPassData d = computeSurveyPass(p.t, p.svy, p.s);
        if (!p.ok || !d.result.error.empty())
            state.SkipWithError("pass failed");
        benchmark::DoNotOptimize(d.result.FieldMean(1, 1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SurveyPass)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One pass over the benchmark's number of sites, for the benchmarks of its text; none, with the
// benchmark skipped, where the pass fails.
std::optional<SurveyPassData> passOnce(benchmark::State& state) {
    const PassSetup p = passSetup(static_cast<int>(state.range(0)));
    SurveyPassData d = computeSurveyPass(p.t, p.svy, p.s);
    if (!p.ok || !d.result.error.empty()) {
        state.SkipWithError("pass failed");
        return std::nullopt;
    }
    return d;
}

void BM_SurveyPassText(benchmark::State& state) {
    const std::optional<SurveyPassData> pass = passOnce(state);
    if (!pass)
        return;
    const SurveyPassData& d = *pass;
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        std::string prd = common::prdText(d.prd).bytes, var = common::varText(d.var).bytes;
        benchmark::DoNotOptimize(prd.data());
        benchmark::DoNotOptimize(var.data());
    }
    faults.report(state);
}
BENCHMARK(BM_SurveyPassText)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor of the text: the same bytes of both files (checked against them before timing),
// written with std::to_chars into one buffer sized beforehand. The header lines are the
// files' own; a site line is the program's layout: the site ID, X and Y as print numbers
// (a blank for the sign, 15 significant digits, no 0 before the point, one blank after),
// the values with 4 decimals and the variance factors with 6. With TAVO_BENCH_TEXT=<folder>
// set, both writers' bytes are written there as files (prd, var, floor-prd, floor-var) for
// cmp.
// A print number: to_chars' shortest 15-digit form takes E notation at the same exponents.
char* printNumber(char* out, char* end, double v) {
    if (!(v < 0))
        *out++ = ' ';
    char* const from = out;
    out = std::to_chars(out, end, v, std::chars_format::general, 15).ptr;
    char* const digits = from + (*from == '-');
    if (digits + 1 < out && digits[0] == '0' && digits[1] == '.') {
        std::memmove(digits, digits + 1, static_cast<std::size_t>(out - digits - 1));
        --out;
    }
    for (char* c = digits; c < out; ++c)
        if (*c == 'e')
            *c = 'E';
    *out++ = ' ';
    return out;
}

struct FloorText {
    std::string prdHead, varHead;
    std::vector<char> buffer;
    std::size_t prdBytes = 0, bytes = 0;

    explicit FloorText(const SurveyPassData& d)
        : prdHead(common::prdHeaderText(d.prd).bytes), varHead([&] {
              common::VarFile head = d.var;
              head.records.clear();
              return common::varText(head).bytes;
          }()) {
        const std::size_t perSite = 64 + 16 * d.prd.labels.size() + 40;
        buffer.resize(perSite * d.prd.records.size() + prdHead.size() + varHead.size() + 4096);
    }

    void write(const SurveyPassData& d) {
        char* out = buffer.data();
        char* const end = buffer.data() + buffer.size();
        auto text = [&](std::string_view s) {
            std::memcpy(out, s.data(), s.size());
            out += s.size();
        };
        text(prdHead);
        for (const common::PrdRecord& r : d.prd.records) {
            text("  ");
            out = printNumber(out, end, r.siteId);
            text("  ");
            out = printNumber(out, end, r.x);
            text("  ");
            out = printNumber(out, end, r.y);
            for (double v : r.values) {
                text("  ");
                out = std::to_chars(out, end, v, std::chars_format::fixed, 4).ptr;
            }
            text("  \r\n");
        }
        prdBytes = static_cast<std::size_t>(out - buffer.data());
        text(varHead);
        for (const common::VarRecord& r : d.var.records) {
            text("  ");
            out = printNumber(out, end, r.siteId);
            text("  ");
            out = std::to_chars(out, end, r.factor, std::chars_format::fixed, 6).ptr;
            text("\r\n");
        }
        bytes = static_cast<std::size_t>(out - buffer.data());
    }
    std::string_view prd() const { return {buffer.data(), prdBytes}; }
    std::string_view var() const { return {buffer.data() + prdBytes, bytes - prdBytes}; }
};

void keepText(const std::string& name, std::string_view bytes) {
    const char* folder = std::getenv("TAVO_BENCH_TEXT");
    if (!folder || !*folder)
        return;
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_SurveyPassTextFloor(benchmark::State& state) {
    const std::optional<SurveyPassData> pass = passOnce(state);
    if (!pass)
        return;
    const SurveyPassData& d = *pass;
    FloorText floor(d);
    floor.write(d);
    const std::string prd = common::prdText(d.prd).bytes, var = common::varText(d.var).bytes;
    keepText("prd", prd);
    keepText("var", var);
    keepText("floor-prd", floor.prd());
    keepText("floor-var", floor.var());
    if (floor.prd() != prd || floor.var() != var) {
        state.SkipWithError("the floor writes other bytes than the files");
        return;
    }
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        floor.write(d);
        benchmark::DoNotOptimize(floor.buffer.data());
    }
    faults.report(state);
    state.counters["bytes"] = static_cast<double>(floor.bytes);
}
BENCHMARK(BM_SurveyPassTextFloor)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole survey-site step as the field summary runs it: the pass and the text of both
// files it writes, for a side-by-side run with a peer that also writes its numbers as text.
void BM_PredictSurveySites(benchmark::State& state) {
    const PassSetup p = passSetup(static_cast<int>(state.range(0)));
    const as_programs_run::PageFaults faults;
    for (auto _ : state) {
        const SurveyPassData d = computeSurveyPass(p.t, p.svy, p.s);
        if (!p.ok || !d.result.error.empty()) {
            state.SkipWithError("pass failed");
            break;
        }
        std::string prd = common::prdText(d.prd).bytes, var = common::varText(d.var).bytes;
        benchmark::DoNotOptimize(prd.data());
        benchmark::DoNotOptimize(var.data());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PredictSurveySites)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// W from the data set's scaled coordinates (columns 5 and 6) and M = I - H of its model.
struct MoranInputs {
    Matrix W, M;
    bool ok = false;
};

MoranInputs moranInputs(const DataSet& s) {
    const int n = s.X.rows();
    Matrix xs(n, 1), ys(n, 1);
    for (int i = 1; i <= n; ++i) {
        xs(i, 1) = s.X(i, 5);
        ys(i, 1) = s.X(i, 6);
    }
    MoranInputs in;
    in.ok = CalcWMat(xs, ys, in.W, n) && CalcHatMat(s.X, in.M, n, P, "moran_M") == FitStatus::Ok;
    return in;
}

void BM_MoranMoments(benchmark::State& state) {
    const DataSet s = dataSet(static_cast<int>(state.range(0)));
    const MoranInputs in = moranInputs(s);
    if (!in.ok) {
        state.SkipWithError("no weights or hat matrix");
        return;
    }
    for (auto _ : state) {
        double E = 0, V = 0;
        if (MoranMoments(in.W, in.M, E, V, s.X.rows(), P) != MoranStatus::Ok)
            state.SkipWithError("no moments");
        benchmark::DoNotOptimize(V);
    }
}
BENCHMARK(BM_MoranMoments)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The merged tables of the data set: its regressors are the candidate columns, two signals.
RegressionTables searchTables(const DataSet& s) {
    RegressionTables t;
    const int n = s.X.rows();
    t.MLRInfo[1] = n;
    t.MLRInfo[2] = D;
    t.MLRCandMat = s.X;
    t.MLRYMat = s.Y;
    setTerms(t, SetStructureForm(10).termCode);
    CreateCMXMat(t);
    return t;
}

// Restriction 0 with two signals: all 36 forms, each fitted to the six depths.
void BM_ModelSearch(benchmark::State& state) {
    const DataSet s = dataSet(static_cast<int>(state.range(0)));
    const RegressionTables tables = searchTables(s);
    for (auto _ : state) {
        ValidModelTable valid;
        SetValidModel(valid, 0, s.X.rows(), 2);
        if (runModelSearch(tables, valid, D, {}, {}).status != FitStatus::Ok)
            state.SkipWithError("search failed");
        benchmark::DoNotOptimize(ChooseVM(valid).best);
    }
}
BENCHMARK(BM_ModelSearch)->Arg(30)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void writeCsv(const std::string& path, const Matrix& m) {
    std::ofstream out(path);
    out.precision(17);
    for (int i = 1; i <= m.rows(); ++i)
        for (int j = 1; j <= m.cols(); ++j)
            out << m(i, j) << (j == m.cols() ? "\n" : ",");
}

// X, Y, then per depth (1..D + 1) the estimates, standard errors and probabilities, and the
// leverages, R-student residuals and the predictions with their variance factors at the first
// 1000 survey sites.
void dump(const std::string& folder) {
    for (int n : {30, 100, 200}) {
        const DataSet s = dataSet(n);
        MLRTables t;
        Matrix xi;
        if (!estimate(t, s) || CalcXtXInv(s.X, xi) != FitStatus::Ok)
            std::abort();
        const std::string base = folder + "/n" + std::to_string(n) + "_";
        writeCsv(base + "x.csv", s.X);
        writeCsv(base + "y.csv", s.Y);
        Matrix par(P, 3 * (D + 1)), res(n, 2 * (D + 1));
        for (int k = 1; k <= D + 1; ++k) {
            for (int j = 1; j <= P; ++j)
                for (int c = 0; c < 3; ++c)
                    par(j, 3 * (k - 1) + c + 1) = t.MLRParTab(j, c < 2 ? c + 1 : 4, k);
            for (int i = 1; i <= n; ++i) {
                res(i, 2 * k - 1) = t.MLRResTab(i, 3, k);
                res(i, 2 * k) = t.MLRResTab(i, 4, k);
            }
        }
        writeCsv(base + "par.csv", par);
        writeCsv(base + "res.csv", res);
        const Matrix x0 = surveySites();
        Matrix pred(1000, P + 2);
        std::vector<double> row(P);
        for (int i = 1; i <= 1000; ++i) {
            for (int j = 1; j <= P; ++j)
                pred(i, j) = row[j - 1] = x0(i, j);
            pred(i, P + 1) = PrdValue(row, P, t, 1);
            pred(i, P + 2) = PrdVarFactor(row, P, xi);
        }
        writeCsv(base + "pred.csv", pred);
    }
    // The survey-site pass at 30,000 sites: each site's model row, variance factor, its seven
    // unlimited predictions and 7 x 5 range probabilities (cut-off levels in pass_levels.csv).
    {
        const PassSetup p = passSetup(SurveySites);
        const SurveyPassData d = computeSurveyPass(p.t, p.svy, p.s);
        if (!p.ok || !d.result.error.empty())
            std::abort();
        Matrix out(SurveySites, P + 1 + 7 + 35), levels(1, 4);
        std::vector<double> x0, probs;
        const int dfE = static_cast<int>(p.t.fit.MLRAovTab(2, 1, 1));
        for (int i = 1; i <= SurveySites; ++i) {
            SetSvyRow(x0, p.t, p.svy, i - 1, 1.0);
            for (int j = 1; j <= P; ++j)
                out(i, j) = x0[j - 1];
            const double f = d.var.records[i - 1].factor;
            out(i, P + 1) = f;
            for (int k = 1; k <= D + 1; ++k) {
                const double pred = PrdValue(x0, P, p.t.fit, k);
                out(i, P + 1 + k) = pred;
                CalcRangeProbs(p.s.levels, pred, f * p.t.fit.MLRAovTab(2, 3, k), dfE, probs);
                for (int j = 0; j < 5; ++j)
                    out(i, P + 1 + 7 + 5 * (k - 1) + j + 1) = probs[j];
            }
        }
        for (int j = 1; j <= 4; ++j)
            levels(1, j) = p.s.levels[j - 1];
        writeCsv(folder + "/pass_out.csv", out);
        writeCsv(folder + "/pass_levels.csv", levels);
    }
    // Per set: E[I], Var[I], then I of each depth's residuals (1..D + 1).
    for (int n : {50, 100, 200}) {
        const DataSet s = dataSet(n);
        const MoranInputs in = moranInputs(s);
        MLRTables t;
        Matrix out(1, 2 + D + 1);
        if (!in.ok || !estimate(t, s) ||
            MoranMoments(in.W, in.M, out(1, 1), out(1, 2), n, P) != MoranStatus::Ok)
            std::abort();
        for (int k = 1; k <= D + 1; ++k) {
            Matrix e(n, 1);
            for (int i = 1; i <= n; ++i)
                e(i, 1) = t.MLRResTab(i, 2, k);
            if (MoranScore(e, in.W, n, out(1, 2 + k)) != MoranStatus::Ok)
                std::abort();
        }
        const std::string base = folder + "/n" + std::to_string(n) + "_";
        writeCsv(base + "x.csv", s.X);
        writeCsv(base + "y.csv", s.Y);
        writeCsv(base + "moran.csv", out);
    }
    // Per model form: its number, its eight term switches and the total PRESS over the depths.
    for (int n : {30, 100, 200}) {
        const DataSet s = dataSet(n);
        ValidModelTable valid;
        SetValidModel(valid, 0, n, 2);
        if (runModelSearch(searchTables(s), valid, D, {}, {}).status != FitStatus::Ok)
            std::abort();
        Matrix out(36, 10);
        int row = 0;
        for (int m = 10; m <= 48; ++m) {
            if (!valid.candidate(m))
                continue;
            ++row;
            const std::string code = SetStructureForm(m).termCode;
            out(row, 1) = m;
            for (int k = 0; k < 8; ++k)
                out(row, k + 2) = code[static_cast<std::size_t>(k)] - '0';
            out(row, 10) = valid(m, 2);
        }
        const std::string base = folder + "/n" + std::to_string(n) + "_";
        writeCsv(base + "x.csv", s.X);
        writeCsv(base + "y.csv", s.Y);
        writeCsv(base + "press.csv", out);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (const char* folder = std::getenv("TAVO_REGRESSION_DUMP"))
        dump(folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
