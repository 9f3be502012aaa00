// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/regression/survey_prediction.h"
#include "testing/tempdir.h"

#include "common/prediction_file.h"
#include "runtime/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace doreridoz::regression;

// Grid survey with one signal: columns ID, status, X, Y, (unused), z1.
RegressionTables gridTables(std::array<int, 9> terms) {
    // MLRInfo, MLRCols and MLRTerms are filled from index 0, but the entries of MLRCols count the
    // survey columns from 1: 3 and 4 are X and Y, 6 is z1.
    RegressionTables t;
    t.MLRInfo[0] = GridOneSignal;
    // The x range is 50 - 10 = 40 and the y range 40 - 20 = 20. The tests hand SetSvyRow the 40 as
    // the one divisor for the coordinates.
    t.MLRInfo[4] = 10; // xmin
    t.MLRInfo[5] = 50;
    t.MLRInfo[6] = 20; // ymin
    t.MLRInfo[7] = 40;
    t.MLRCols = {6, 6, 3, 4};
    t.MLRTerms = terms;
    return t;
}

// The same x0 goes through three calls whose rows have 2, 5 and 9 entries, so the exact
// comparisons also show that each call replaces the former row. A row starts with 1 for the
// intercept whatever the switches, and the row argument counts from 0.
TEST(SurveyPrediction, ModelRowFollowsTheTermSwitches) {
    const DataRows svy = {{1, 0, 30, 40, 0, 2}, {2, 0, 10, 20, 0, -1.5}};
    std::vector<double> x0;
    // z1 only: the coordinates play no part.
    SetSvyRow(x0, gridTables({0, 1}), svy, 0, 40);
    EXPECT_EQ(x0, (std::vector<double>{1, 2}));
    // Switches 1, 3, 4, 7: xs = (30 - 10) / 40.
    SetSvyRow(x0, gridTables({0, 1, 0, 1, 1, 0, 0, 1, 0}), svy, 0, 40);
    EXPECT_EQ(x0, (std::vector<double>{1, 2, 4, 0.5, 0.25}));
    // Every term, at the merge minima: xs = ys = 0.
    SetSvyRow(x0, gridTables({0, 1, 1, 1, 1, 1, 1, 1, 1}), svy, 1, 40);
    EXPECT_EQ(x0, (std::vector<double>{1, -1.5, -1.5, 2.25, 0, 0, 0, 0, 0}));

    // A is symmetric, so each off-diagonal entry counts twice in v' A v: 0.1 gives 2 * 1 * 2 * 0.1
    // = 0.4, and 0.2 gives 2 * 1 * -1 * 0.2 = -0.4.
    const Matrix A = Matrix::fromRows({{0.7, 0.1, 0.2}, {0.1, 0.3, 0}, {0.2, 0, 0.5}});
    const std::vector<double> e1 = {1, 0, 0};
    // A unit vector picks out one diagonal entry: 1 + 0.7.
    EXPECT_DOUBLE_EQ(PrdVarFactor(e1, 3, A), 1.7);
    const std::vector<double> v = {1, 2, -1};
    // 1 + v' A v worked by hand: 0.7 + 0.4 - 0.4 + 1.2 + 0.5 = 2.4.
    EXPECT_NEAR(PrdVarFactor(v, 3, A), 3.4, 1e-12);
}

// The arguments are the ascending levels, mean, variance, degrees of freedom and output. n levels
// cut the line into n + 1 ranges, and the return value counts the levels whose probability
// reported an error.
TEST(SurveyPrediction, RangeProbabilities) {
    std::vector<double> probs;
    // Without levels there is a single range, which holds the whole probability.
    EXPECT_EQ(CalcRangeProbs({}, 3, 1, 10, probs), 0);
    EXPECT_EQ(probs, std::vector<double>{1});

    const double one[] = {5};
    // The 4 is a variance, so the sd is 2 and the level 5 lies at t = (5 - 3) / 2 = 1.
    CalcRangeProbs(one, 3, 4, 10, probs); // level at mean + sd
    ASSERT_EQ(probs.size(), 2u);
    EXPECT_NEAR(probs[0], 0.8296, 5e-5);
    EXPECT_NEAR(probs[1], 0.1704, 5e-5);

    // scipy t(7) around 2 with sd 2.
    const double four[] = {0, 1, 3, 6};
    // The levels standardise to t = -1, -0.5, 0.5 and 2. The middle range, 1 to 3, is symmetric
    // about the mean and so gets the largest share.
    EXPECT_EQ(CalcRangeProbs(four, 2, 4, 7, probs), 0);
    const double expected[] = {0.17530833, 0.14089524, 0.36759286, 0.2733939, 0.04280966};
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(probs[static_cast<std::size_t>(j)], expected[j], 1e-7) << j;

    // A level at the mean: the F probability reports its error and the chance is a half.
    const double atMean[] = {2};
    EXPECT_EQ(CalcRangeProbs(atMean, 2, 4, 7, probs), 1);
    EXPECT_EQ(probs, (std::vector<double>{0.5, 0.5}));
}

// The expected factors follow the two-sided 95 % t values: none below 1 degree of freedom, three
// decimals at 1 and 10, a smooth approximation at 11 to 60, and a flat 2 from 61. The step from
// 1.99973 at 60 to 2 at 61 is far wider than the tolerance, so the cases pin down on which side of
// it each value falls.
TEST(SurveyPrediction, ConfidenceFactor) {
    const struct {
        double df, factor;
    } cases[] = {{0, 0},       {0.4, 0},        {1, 12.706},     {10, 2.228},    {11, 2.20086},
                 {20, 2.08584}, {30, 2.04191}, {60, 1.99973}, {61, 2.0}, {1e6, 2.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(CIFactor(c.df), c.factor, 5e-6) << c.df;
}

TEST(SurveyPrediction, LimitsOfEachSoilVariable) {
    // A value equal to a limit (0, 15, 125) is returned as it is and not counted; just beyond it,
    // it is pulled back and counted in the slot of that variable and side. Logged salinity and
    // saturation values pass unchanged, since a logarithm may well be negative.
    const struct {
        int type;
        bool logged;
        double v, result;
        int slot; // 0: not counted
    } cases[] = {
        {SoilSalinity, false, -0.3, 0, 1},     {SoilSalinity, true, -0.3, -0.3, 0},
        {SoilSalinity, false, 0, 0, 0},        {SoilTonsSalt, false, -1, 0, 2},
        {SoilSaturationPct, false, 130, 125, 5}, {SoilSaturationPct, false, 125, 125, 0},
        {SoilSaturationPct, false, 15, 15, 0}, {SoilSaturationPct, false, 14.9, 15, 4},
        {SoilSaturationPct, true, 130, 130, 0}, {SoilClay, false, -2, 0, 6},
        {SoilClay, false, 101, 100, 7},        {SoilOther, false, -50, -50, 0},
        // Leaching fraction K / salinity with K = 2: below K it is 1 and counted.
        {SoilLeachingFraction, false, 1.5, 1, 3}, {SoilLeachingFraction, false, 2, 1, 0},
        {SoilLeachingFraction, false, 8, 0.25, 0}, {SoilLeachingFraction, true, std::log(8), 0.25, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.logged << " " << c.v);
        ResetCounts counts{};
        EXPECT_NEAR(ChkPrdBounds(c.v, c.type, c.logged, 2, counts), c.result, 1e-12);
        // The whole array is compared, so a case also fails when a slot other than its own is
        // touched.
        ResetCounts expected{};
        if (c.slot)
            expected[static_cast<std::size_t>(c.slot)] = 1;
        EXPECT_EQ(counts, expected);
    }
}

// Dividing K by a level reverses the order: 2 / 0.5 = 4, 2 / 0.2 = 10, 2 / 0.1 = 20. The result
// therefore has to be turned round to stay ascending. With the log flag both the levels and the
// results are logarithms.
TEST(SurveyPrediction, LeachingFractionLevelsBecomeAscendingSalinityLevels) {
    const double lf[] = {0.1, 0.2, 0.5};
    EXPECT_EQ(leachingFractionLevels(lf, false, 2), (std::vector<double>{4, 10, 20}));
    const double logged[] = {std::log(0.1), std::log(0.5)};
    const std::vector<double> s = leachingFractionLevels(logged, true, 2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR(s[0], std::log(4), 1e-12);
    EXPECT_NEAR(s[1], std::log(20), 1e-12);
}

// The six-site model b0 + b1 z1 of the fit tests, fitted to depth 1 and as the bulk column;
// its six calibration sites are the survey (IDs 12, 13, ...).
const std::vector<double> Z1 = {1, 2, 1.5, 3, 2.2, 1.1};
// Y1 pairs with Z1 by position. The mean of Z1 is 1.8 and that of Y1 is 21.8 / 6 = 3.63333; the
// fitted slope is 5.31 / 2.86 = 1.856643. The expected figures of the pass tests follow from
// these.
const std::vector<double> Y1 = {2.1, 3.9, 3.2, 6.1, 4.0, 2.5};

// Fixture for one run: it fits the model, builds the matching survey and settings, and owns a
// temporary directory for the two output files. Tests alter a member after construction and then
// call surveySitePass. A copy would share the directory, and the first destructor to run would
// delete it for both.
struct SixSites {
    RegressionTables t = gridTables({0, 1});
    DataRows svy;
    SurveyPassSettings s;
    std::filesystem::path dir;

    SixSites() {
        t.MLRInfo[2] = 1;
        t.MLRInfo[8] = 30;
        t.MLRXMat = Matrix(6, 2);
        Matrix Y(6, 2);
        // Matrix elements count from 1 and the vectors from 0, hence the i - 1.
        for (int i = 1; i <= 6; ++i) {
            t.MLRXMat(i, 1) = 1;
            t.MLRXMat(i, 2) = Z1[static_cast<std::size_t>(i - 1)];
            // Depth 1 and the bulk column get the same response, so both values of the pass must
            // agree in every figure.
            Y(i, 1) = Y(i, 2) = Y1[static_cast<std::size_t>(i - 1)];
            // The columns stand in the order gridTables expects. X runs from 15 to 40 and Y from
            // 21 to 26, inside the ranges set there.
            svy.push_back({11.0 + i, 0, 10.0 + 5 * i, 20.0 + i, 0, Z1[static_cast<std::size_t>(i - 1)]});
        }
        const double depth[] = {30};
        // A constructor can not use the ASSERT macros, which return from the function, so a failed
        // fit is recorded here and the test goes on.
        EXPECT_EQ(EstMLRModel(t.fit, Y, t.MLRXMat, 1, true, depth, {}), FitStatus::Ok);
        s.soilVarType = SoilSalinity;
        // The levels are on the log scale of the fitted response, about 0.69 and 1.39, while the
        // predictions start at 2.148.
        s.levels = {std::log(2), std::log(4)};
        s.bulk = true;
        s.responseName = "ECe";
        s.N = 6;
        // mkdtemp overwrites the six X's in place, so it needs a writable string. The unique name
        // keeps two fixtures alive in one test, such as f and g, from writing over each other's
        // files.
        std::string tmpl = (std::filesystem::temp_directory_path() / "svypassXXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    ~SixSites() { std::filesystem::remove_all(dir); }
    std::string read(const char* name) const { return rt::readFile(dir / name, tavotest::AnyTestFile).value_or("<none>"); }
};

TEST(SurveyPass, SixSiteModelFieldMeanAndFiles) {
    SixSites f;
    std::vector<std::string> shown;
    const SurveyPassResult r = surveySitePass(f.t, f.svy, f.s, f.dir,
                                              [&](const std::string& s) { shown.push_back(s); });
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(shown, std::vector<std::string>{"Finished processing all 6 survey sites..."});
    EXPECT_EQ(r.numValues, 2);
    // Six sites less two coefficients leave 4 error degrees of freedom.
    const double t4 = CIFactor(f.t.fit.MLRAovTab(2, 1, 1));
    EXPECT_EQ(t4, 2.776);
    for (int k = 1; k <= 2; ++k) {
        // The survey sites are the calibration sites and the model has an intercept, so the mean
        // prediction equals the mean of Y1.
        EXPECT_NEAR(r.FieldMean(1, k), 3.63333, 5e-6);
        // The error mean square 0.063639 times (1/6 + 1/6): one sixth for averaging six sites, one
        // sixth for the uncertainty of the fitted mean. That gives 0.021213.
        EXPECT_NEAR(r.FieldMean(2, k), 0.021213, 1e-6);
        const double sd = std::sqrt(r.FieldMean(2, k));
        EXPECT_NEAR(r.FieldMean(1, k) - t4 * sd, 3.229, 5e-4);
        EXPECT_NEAR(r.FieldMean(1, k) + t4 * sd, 4.038, 5e-4);
        // The pass also stores its field means in the tables, there counted from 0. The values are
        // copied, so they are compared exactly.
        EXPECT_EQ(f.t.FieldMeanTab[static_cast<std::size_t>(k - 1)].estimate, r.FieldMean(1, k));
        EXPECT_EQ(f.t.FieldMeanTab[static_cast<std::size_t>(k - 1)].variance, r.FieldMean(2, k));
        double sum = 0;
        // RangePct has room for five ranges. Two levels fill only the first three, and the others
        // stay 0.
        for (int j = 1; j <= 5; ++j)
            sum += r.RangePct(j, k);
        EXPECT_NEAR(sum, 100, 1e-9);
        EXPECT_EQ(r.RangePct(4, k), 0);
    }
    EXPECT_EQ(f.t.FieldMeanTab[2].estimate, 0);
    // Every prediction lies far above ln 4, the second level: range 3 holds nearly all.
    EXPECT_GT(r.RangePct(3, 1), 99);
    EXPECT_EQ(r.ResetCount, ResetCounts{});
    EXPECT_EQ(f.t.fit.XtXInvMat.rows(), 2);

    const std::string var = f.read(VarianceFileName);
    // The first record is the variance factor of site 12: 1 + 1/6 + (1 - 1.8)^2 / 2.86 = 1.390443.
    // The second header line holds the error mean squares of the two values.
    EXPECT_EQ(var.substr(0, var.find("\r\n   13 ")),
              "6,2,\"G\",\"ECe\",\"none\"\r\n.063639,.063639\r\n   12   1.390443");
    const common::VarReadResult vr = common::readVarFile(f.dir / VarianceFileName);
    ASSERT_TRUE(vr.ok) << vr.message;
    EXPECT_EQ(vr.file.records.size(), 6u);
    std::size_t lines = 0;
    // Two header lines and six records make eight line ends; the check after it shows that the
    // last one closes the file.
    for (std::size_t at = var.find("\r\n"); at != std::string::npos; at = var.find("\r\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);
    EXPECT_EQ(var.size(), var.rfind("\r\n") + 2);

    const std::string prd = f.read(PredictionFileName);
    // Site 12 has z1 = 1, so its prediction is 3.63333 - 0.8 * 1.856643 = 2.1480.
    EXPECT_EQ(prd.substr(0, prd.find("\r\n   13 ")),
              "6,2,\"G\",\"ECe\",\"none\"\r\n\"ECe(30)\",\"ECe(ave)\"\r\n"
              "   12    15    21   2.1480  2.1480  ");
    const common::PrdReadResult pr = common::readPrdFile(f.dir / PredictionFileName);
    ASSERT_TRUE(pr.ok) << pr.message;
    ASSERT_EQ(pr.file.records.size(), 6u);
    EXPECT_EQ(pr.file.records[5].siteId, 17);
}

TEST(SurveyPass, LeachingFractionOfALoggedResponse) {
    SixSites f;
    // Term 0 marks the response as a natural logarithm, so predictions are exponentiated before
    // they become leaching fractions.
    f.t.MLRTerms[0] = 1;
    f.s.soilVarType = SoilLeachingFraction;
    // Every back-transformed prediction, exp(2.1)..exp(5.9), lies below K = 1000.
    f.s.LFNumerator = 1000;
    f.s.levels = {0.1, 0.5};
    const SurveyPassResult r = surveySitePass(f.t, f.svy, f.s, f.dir);
    ASSERT_EQ(r.error, "");
    // Six sites with two values each, all capped at 1 and counted in slot 3.
    EXPECT_EQ(r.ResetCount[3], 12);
    const std::string prd = f.read(PredictionFileName);
    // The tag is "none" although the response is logged, because the leaching fractions are
    // written on their natural scale.
    EXPECT_EQ(prd.substr(0, prd.find("\r\n   13 ")),
              "6,2,\"G\",\"ECe\",\"none\"\r\n\"LF(30)\",\"LF(ave)\"\r\n"
              "   12    15    21   1.0000  1.0000  ");
    // Salinity levels 2000 and 10000: every site lies in the range below both, which is the
    // highest leaching-fraction class.
    EXPECT_NEAR(r.RangePct(1, 1), 100, 1e-6);

    // The log tag and its labels for other soil variables of a logged response.
    SixSites g;
    g.t.MLRTerms[0] = 1;
    ASSERT_EQ(surveySitePass(g.t, g.svy, g.s, g.dir).error, "");
    const std::string gp = g.read(PredictionFileName);
    EXPECT_EQ(gp.substr(0, gp.find("\r\n   12 ")),
              "6,2,\"G\",\"ECe\",\"log\"\r\n\"ln(ECe(30))\",\"ln(ECe(ave))\"");
}

TEST(SurveyPass, ProgressEveryTwentyFiveSites) {
    // 24 stops just short of the first progress message; at 25 and 50 the last site gives a
    // progress message and the closing message still follows.
    for (int n : {24, 25, 50}) {
        SixSites f;
        f.svy.resize(static_cast<std::size_t>(n), f.svy[0]);
        // N has to follow the number of rows, since the pass is told the site count separately
        // from the survey.
        f.s.N = n;
        std::vector<std::string> shown;
        ASSERT_EQ(surveySitePass(f.t, f.svy, f.s, f.dir,
                                 [&](const std::string& s) { shown.push_back(s); })
                      .error,
                  "");
        std::vector<std::string> expected;
        for (int i = 25; i <= n; i += 25)
            expected.push_back("Processing survey site # " + std::to_string(i));
        expected.push_back("Finished processing all " + std::to_string(n) + " survey sites...");
        EXPECT_EQ(shown, expected) << n;
    }
}

// Site IDs and row numbers are written as the survey holds them: a second site with ID 12.5
// in row 3.5 stays 12.5 in row 3.5, not 12 in row 3.
TEST(SurveyPass, TransectRecordsCarryTheSurveysIdAndRow) {
    SixSites f;
    // The row number in second place shifts the coordinates and z1 one column to the right, so
    // every column number grows by one.
    f.t.MLRCols = {7, 7, 4, 5};
    // The new list is built from the old values before the row is replaced, so reading row inside
    // its own assignment is in order.
    for (auto& row : f.svy)
        row = {row[0], 3, 0, row[2], row[3], 0, row[5]};
    f.svy[1][0] = 12.5;
    f.svy[1][1] = 3.5;
    f.s.typeLetter = "T";
    ASSERT_EQ(surveySitePass(f.t, f.svy, f.s, f.dir).error, "");
    const std::string prd = f.read(PredictionFileName);
    // Site 12.5 has z1 = 2 and gets 3.63333 + 0.2 * 1.856643 = 4.0047. With the type letter T the
    // row number follows the ID here, while the variance records carry the ID alone.
    EXPECT_NE(prd.find("\r\n   12    3    15    21   2.1480  2.1480  \r\n"
                       "   12.5    3.5    20    22   4.0047  4.0047  \r\n"),
              std::string::npos)
        << prd;
    const std::string var = f.read(VarianceFileName);
    EXPECT_NE(var.find("\r\n   12   1.390443\r\n   12.5   1.180653\r\n"), std::string::npos) << var;
    // The conversions that read the variance file back take it, ID 12.5 included: a reader of whole
    // IDs only would refuse it.
    const common::VarReadResult vr = common::readVarFile(f.dir / VarianceFileName);
    ASSERT_TRUE(vr.ok) << vr.message;
    EXPECT_EQ(vr.file.records[1].siteId, 12.5);
}

// Each case spoils one thing in a working fixture. Whatever stage the pass fails at, the old
// files, field means and inverse matrix must survive.
TEST(SurveyPass, FailuresChangeNothing) {
    const struct {
        const char* what;
        std::function<void(SixSites&)> spoil;
        const char* error;
    } cases[] = {
        {"no coordinate spread", [](SixSites& f) { f.t.MLRInfo[5] = 10, f.t.MLRInfo[7] = 20; },
         "Error!  The survey coordinates have no spread"},
        {"a coordinate spread of rounding",
         [](SixSites& f) {
             // The smallest possible step above 10: the spread is not 0, yet it is only of
             // rounding size and must be refused too.
             f.t.MLRInfo[5] = std::nextafter(10.0, 11.0);
             f.t.MLRInfo[7] = 20;
         },
         "Error!  The survey coordinates have no spread"},
        {"no survey sites", [](SixSites& f) { f.s.N = 0; }, "Error!  There are no survey sites"},
        {"zero error mean square", [](SixSites& f) { f.t.fit.MLRAovTab(2, 3, 2) = 0; },
         "Error!  The error mean square of the bulk average is not above 0"},
        {"leaching fraction level 0",
         [](SixSites& f) {
             // Leaching fraction levels are divided into LFNumerator, and 1 / 0 would give no
             // finite salinity level.
             f.s.soilVarType = SoilLeachingFraction;
             f.s.LFNumerator = 1;
             f.s.levels = {0, 0.5};
         },
         "Error!  Leaching fraction levels must be above 0."},
        {"survey coordinate not finite", [](SixSites& f) { f.svy[3][5] = INFINITY; },
         "Error!  Survey site 15 has no finite prediction"},
        // A profile label typed with a double quote, taken as the response: the files would
        // stop both readers at their headers.
        {"response name with a double quote", [](SixSites& f) { f.s.responseName = "EC\"e"; },
         "Error!  The prediction file can not be written: the response name \"EC\"e\" holds a "
         "double quote or a line break."},
        {"prediction file cannot be written",
         [](SixSites&) { rt::failWriteAfter(0, rt::SysError::DiskFull); },
         "Error!  Cannot write the file "},
        {"variance file cannot be written",
         [](SixSites&) { rt::failWriteAfter(1, rt::SysError::DiskFull); },
         "Error!  Cannot write the file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SixSites f;
        ASSERT_EQ(rt::replaceFiles({{f.dir / PredictionFileName, "old prd"},
                                   {f.dir / VarianceFileName, "old var"}}),
                  rt::SysError::None);
        // Marker values that a successful pass would overwrite; the 1 x 1 inverse below can not be
        // mistaken for the model's 2 x 2 one.
        f.t.FieldMeanTab[0] = {9, 8};
        const Matrix inverse = Matrix::fromRows({{5}});
        f.t.fit.XtXInvMat = inverse;
        // Spoiling comes after the old files are written, because a write failure armed earlier
        // would strike that preparation instead of the pass.
        c.spoil(f);
        const SurveyPassResult r = surveySitePass(f.t, f.svy, f.s, f.dir);
        // A match at position 0 is a test of the beginning only, as the write errors go on after
        // the text given in the table.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
        EXPECT_EQ(f.read(PredictionFileName), "old prd");
        EXPECT_EQ(f.read(VarianceFileName), "old var");
        EXPECT_EQ(f.t.FieldMeanTab[0].estimate, 9);
        EXPECT_EQ(f.t.FieldMeanTab[1].estimate, 0);
        EXPECT_EQ(f.t.fit.XtXInvMat.values(), inverse.values());
    }
}

} // namespace
