// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/decorrelation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace design;

// Checks how decorrelate scores and classifies sites, and that a refusal changes nothing. The
// builders make small surveys in memory; most tests pass one to decorrelate, then read Z1, Z2 and
// SiteStatus back from the same object, because the function writes its results into the survey
// and returns just the outcome and two counts. Classification tests rely on withScores to place
// sites at known scores, while the score tests compare against hand-worked values or sample
// statistics. The refusal text is held here in full, so a change of wording in the code must be
// repeated here.
const std::string refusal =
    "Error!  The signal scores can not be computed: a signal has no spread,\n"
    "or the two signals are perfectly correlated.  Nothing has been changed.";

// Builds a survey that decorrelate can run on. NumSites is taken before sig1 is moved from, and
// the status list is sized from s.Sig1 afterwards. That size matters: decorrelate writes
// SiteStatus by index and does not grow it.
SurveyData oneSignal(std::vector<double> sig1) {
    SurveyData s;
    s.NumSites = static_cast<int>(sig1.size());
    s.NumSignals = 1;
    s.Sig1 = std::move(sig1);
    s.SiteStatus.assign(s.Sig1.size(), StatusActive);
    return s;
}

// Both vectors must have the same length: NumSites comes from sig1, and decorrelate reads that
// many values from Sig2 as well.
SurveyData twoSignals(std::vector<double> sig1, std::vector<double> sig2) {
    SurveyData s = oneSignal(std::move(sig1));
    s.NumSignals = 2;
    s.Sig2 = std::move(sig2);
    return s;
}

// A one-signal survey whose standard score at site 2k is +v[k] and at site 2k+1 is -v[k].
// A filler pair and zeros bring the mean to exactly 0 and the SD to exactly 1, so that for
// values of few binary digits (3.5, 4.5) the scores are exactly the values given.
SurveyData withScores(const std::vector<double>& v) {
    std::vector<double> sig;
    double sumSq = 0;
    for (double x : v) {
        sig.push_back(x);
        sig.push_back(-x);
        sumSq += 2 * x * x;
    }
    // The 2 counts the filler pair, which is appended further down.
    const int paired = static_cast<int>(sig.size()) + 2;
    // Unit SD needs the squares to add up to sites - 1, so zeros are added until sites - 1 reaches
    // sumSq rounded up. For v = {3.5}, sumSq is 24.5 and paired is 4, giving 25 + 1 - 4 = 22 zeros
    // and 26 sites.
    const int zeros = std::max(0, static_cast<int>(std::ceil(sumSq)) + 1 - paired);
    // The filler pair supplies what is still lacking in the sum of squares. With 26 sites that is
    // 25 - 24.5 = 0.5, so the filler is sqrt(0.25) = 0.5. The zeros above keep the root's argument
    // from being negative.
    const double filler = std::sqrt((paired + zeros - 1 - sumSq) / 2);
    sig.push_back(filler);
    sig.push_back(-filler);
    sig.resize(sig.size() + static_cast<std::size_t>(zeros), 0.0);
    return oneSignal(sig);
}

// Needs at least one value, since the sum is divided by the size.
double mean(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x)
        sum += v;
    return sum / static_cast<double>(x.size());
}

// Sample covariance with divisor n - 1, the same convention withScores uses for its unit SD.
// Passing one vector twice gives its variance. Needs at least two values of x, and a y at least as
// long.
double covariance(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = mean(x), my = mean(y);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += (x[i] - mx) * (y[i] - my);
    return sum / static_cast<double>(x.size() - 1);
}

// ---- classification ----

TEST(DecorrelationClassification, LevelsAreReachedAtTheirExactValue) {
    // The pairs 3.4999/3.5 and 4.4999/4.5 straddle the two levels, so swapping >= for > in either
    // test of decorrelate would fail here.
    struct Case {
        double score;
        int status;
    } const cases[] = {
        {3.4999, StatusActive},
        {3.5, StatusMasked},
        {4.4999, StatusMasked},
        {4.5, StatusRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        SurveyData s = withScores({c.score});
        const DecorrelationResult r = decorrelate(s, 3.5, 4.5);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(s.Z1[0], c.score, 1e-12);
        EXPECT_NEAR(s.Z1[1], -c.score, 1e-12);
        EXPECT_EQ(s.SiteStatus[0], c.status);
        EXPECT_EQ(s.SiteStatus[1], c.status);
        // Two, because the site at -score has the same distance as the one at +score. The filler
        // pair, near 0.5, and the zeros stay active.
        EXPECT_EQ(r.maskedCount, c.status == StatusMasked ? 2 : 0);
        EXPECT_EQ(r.outlierCount, c.status == StatusRemoved ? 2 : 0);
    }
}

TEST(DecorrelationClassification, CountsMaskedAndOutlierSitesSeparately) {
    // 1985 sites of +-1, twelve of +-4 and three of 6, -6, 6: the SD is about 1.07, so the
    // fours fall between 3.5 and 4.5 and the sixes beyond 4.5.
    std::vector<double> sig(2000);
    for (int i = 0; i < 2000; ++i)
        sig[i] = i % 2 ? -1.0 : 1.0;
    // These twelve positions run from 100 to 1750 and are all even, so they do not collide with
    // the odd outlier positions below. Six fours of each sign cancel in the mean.
    for (int k = 0; k < 12; ++k)
        sig[100 + 150 * k] = k % 2 ? -4.0 : 4.0;
    const int outliers[] = {77, 1001, 1999};
    sig[77] = 6;
    sig[1001] = -6;
    sig[1999] = 6;
    // The squares add up to 1985 + 12 * 16 + 3 * 36 = 2285, so the SD is about sqrt(2285 / 1999) =
    // 1.069. The fours score about 3.74 and the sixes about 5.61.
    SurveyData s = oneSignal(sig);
    const DecorrelationResult r = decorrelate(s, 3.5, 4.5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.maskedCount, 12);
    EXPECT_EQ(r.outlierCount, 3);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(s.SiteStatus[100 + 150 * k], StatusMasked);
    for (int i : outliers)
        EXPECT_EQ(s.SiteStatus[i], StatusRemoved);
    EXPECT_EQ(std::count(s.SiteStatus.begin(), s.SiteStatus.end(), StatusActive), 1985);
}

TEST(DecorrelationClassification, RerunReplacesEveryStatus) {
    SurveyData s = withScores({3.2, 4.2, 1.0});
    // Statuses that decorrelate itself does not assign are planted first, so any left over would
    // show.
    s.SiteStatus.assign(s.SiteStatus.size(), StatusTarget);
    s.SiteStatus.back() = StatusDesign1;

    DecorrelationResult r = decorrelate(s, 3.0, 4.0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.maskedCount, 2);
    EXPECT_EQ(r.outlierCount, 2);
    // Each score fills two neighbouring places: 3.2 is masked, 4.2 is removed and 1.0 stays active
    // at levels 3.0 and 4.0.
    const std::vector<int> first = {StatusMasked,  StatusMasked, StatusRemoved,
                                    StatusRemoved, StatusActive, StatusActive};
    EXPECT_EQ(std::vector<int>(s.SiteStatus.begin(), s.SiteStatus.begin() + 6), first);
    EXPECT_EQ(s.SiteStatus.back(), StatusActive);

    // Raising the levels must also release sites: 3.2 goes from masked back to active and 4.2 from
    // removed to masked. The signals are unchanged, so the scores are the same as in the first
    // run.
    r = decorrelate(s, 3.5, 4.5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.maskedCount, 2);
    EXPECT_EQ(r.outlierCount, 0);
    const std::vector<int> second = {StatusActive, StatusActive, StatusMasked,
                                     StatusMasked, StatusActive, StatusActive};
    EXPECT_EQ(std::vector<int>(s.SiteStatus.begin(), s.SiteStatus.begin() + 6), second);
}

TEST(DecorrelationClassification, EqualLevelsMakeOutliersOnly) {
    // 4.5 gives 42 sites and a filler of exactly 0.5, so the score meets the shared level exactly
    // instead of landing a rounding error below it.
    SurveyData s = withScores({4.5});
    const DecorrelationResult r = decorrelate(s, 4.5, 4.5);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.maskedCount, 0);
    EXPECT_EQ(r.outlierCount, 2);
    EXPECT_EQ(s.SiteStatus[0], StatusRemoved);
}

TEST(DecorrelationClassification, OneSignalScoreIsThePlainStandardScore) {
    SurveyData s = withScores({4.6});
    // A marker of a length and value that a run over this survey would not produce.
    s.Z2 = {7, 7, 7};
    const DecorrelationResult r = decorrelate(s, 3.5, 4.5);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(s.Z1.size(), s.Sig1.size());
    EXPECT_NEAR(s.Z1[1], -4.6, 1e-12);
    EXPECT_EQ(s.SiteStatus[1], StatusRemoved);
    EXPECT_DOUBLE_EQ(siteDistance(s, 1), 4.6);
    // The second score belongs to no one-signal run and is left as it was.
    EXPECT_EQ(s.Z2, (std::vector<double>{7, 7, 7}));
}

TEST(DecorrelationClassification, TwoSignalDistanceIsEuclidean) {
    // The scores are set by hand and decorrelate is not called, so the signals here merely give
    // the survey one site.
    SurveyData s = twoSignals({0}, {0});
    s.Z1 = {3};
    s.Z2 = {-4};
    EXPECT_DOUBLE_EQ(siteDistance(s, 0), 5);
    // Z2 still holds -4, so a distance of 3 shows that NumSignals decides whether it is used, not
    // its presence.
    s.NumSignals = 1;
    EXPECT_DOUBLE_EQ(siteDistance(s, 0), 3);
}

// ---- scores ----

TEST(DecorrelationScores, UseTheStoredAxisFactor) {
    // Means 2.5, both SDs sqrt(5/3), r = 0.8: site 1 lies on the first axis and site 2 on the
    // second, each at 0.707107 * sqrt(3) (1/sqrt(2) would give 1.2247449).
    SurveyData s = twoSignals({1, 2, 3, 4}, {1, 3, 2, 4});
    ASSERT_TRUE(decorrelate(s, 3.5, 4.5).ok);
    // Site 1 is 1.5 below both means, so its standard scores are equal and their difference
    // vanishes. Site 2 is 0.5 below and 0.5 above, so their sum vanishes. The tolerance of 1e-12
    // is tight enough to tell the stored factor from 1/sqrt(2).
    const double expected = 0.707107 * std::sqrt(3.0);
    EXPECT_NEAR(s.Z1[0], -expected, 1e-12);
    EXPECT_NEAR(s.Z2[0], 0, 1e-12);
    EXPECT_NEAR(s.Z1[1], 0, 1e-12);
    EXPECT_NEAR(s.Z2[1], -expected, 1e-12);
}

TEST(DecorrelationScores, AreCentredUnitAndUncorrelated) {
    for (double rho : {0.85, -0.6, 0.0}) {
        SCOPED_TRACE(rho);
        std::mt19937 gen(12345);
        // Maps the 32-bit generator output into the open interval from -0.5 to 0.5. The mt19937
        // sequence is fixed by the C++ standard, so the samples do not depend on the library, as
        // they could with std::uniform_real_distribution.
        auto uniform = [&gen] { return (gen() + 0.5) / 4294967296.0 - 0.5; };
        std::vector<double> a(600), b(600);
        for (int i = 0; i < 600; ++i) {
            const double x = uniform(), y = uniform();
            a[i] = 120 + 40 * x;
            // x and y have equal variance, so this mix has correlation rho with x in the
            // population. The differing offsets and scales of a and b must drop out of the scores.
            b[i] = 75 + 9 * (rho * x + std::sqrt(1 - rho * rho) * y);
        }
        SurveyData s = twoSignals(a, b);
        ASSERT_TRUE(decorrelate(s, 3.5, 4.5).ok);
        ASSERT_EQ(s.Z1.size(), 600u);
        ASSERT_EQ(s.Z2.size(), 600u);
        EXPECT_NEAR(mean(s.Z1), 0, 1e-12);
        EXPECT_NEAR(mean(s.Z2), 0, 1e-12);
        // 0.707107 * sqrt(2) is 1.0000003, not 1.
        EXPECT_NEAR(covariance(s.Z1, s.Z1), 1, 1e-6);
        EXPECT_NEAR(covariance(s.Z2, s.Z2), 1, 1e-6);
        EXPECT_NEAR(covariance(s.Z1, s.Z2), 0, 1e-12);
    }
}

TEST(DecorrelationScores, UseOnlyTheSurveySites) {
    // Values beyond NumSites are left over from deletions and take no part.
    SurveyData s = withScores({3.5});
    const std::size_t n = s.Sig1.size();
    // NumSites stays at n, so this value lies just past the survey. Counted in, it would swamp the
    // mean and SD, and Z1[0] would be nowhere near 3.5.
    s.Sig1.push_back(1e6);
    s.SiteStatus.push_back(StatusRemoved);
    ASSERT_TRUE(decorrelate(s, 3.5, 4.5).ok);
    EXPECT_EQ(s.Z1.size(), n);
    EXPECT_EQ(s.Z1[0], 3.5);
    EXPECT_EQ(s.SiteStatus[n], StatusRemoved);
}

// ---- refusal ----

TEST(DecorrelationRefusal, UndefinedScoresLeaveTheSurveyUntouched) {
    const std::vector<double> ramp = {1, 2, 3, 5, 8, 13};
    const std::vector<double> flat(6, 4.25);
    std::vector<double> doubled, mirrored, withNaN = ramp;
    for (double v : ramp) {
        doubled.push_back(2 * v);
        mirrored.push_back(5 - 3 * v);
    }
    // If NaN scores got through, both distance tests in decorrelate would be false and the sites
    // would be classed as active without any sign of trouble.
    withNaN[2] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> ramp120;
    for (int i = 0; i < 120; ++i)
        ramp120.push_back(i % 9);
    struct Case {
        const char* name;
        SurveyData survey;
    } const cases[] = {
        {"one constant signal", oneSignal(flat)},
        {"one site", oneSignal({3})},
        {"no sites", oneSignal({})},
        {"constant first signal", twoSignals(flat, ramp)},
        {"constant second signal", twoSignals(ramp, flat)},
        {"s2 = 2 s1", twoSignals(ramp, doubled)},
        {"s2 = 5 - 3 s1", twoSignals(ramp, mirrored)},
        {"not a number", oneSignal(withNaN)},
        // A stuck sensor, whatever its reading: these once gave scores of rounding noise.
        {"ln 1.87 at 12 sites", oneSignal(std::vector<double>(12, std::log(1.87)))},
        {"30/35 at 120 sites beside a ramp",
         twoSignals(ramp120, std::vector<double>(120, 30.0 / 35))},
        {"ln 30 as the second signal", twoSignals(ramp, std::vector<double>(6, std::log(30.0)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the cases are const and decorrelate takes a survey it may modify.
        SurveyData s = c.survey;
        const std::size_t n = s.Sig1.size();
        s.SiteStatus.assign(n, StatusRemoved);
        // The lengths n + 1 and n + 2 differ from the n scores a successful run stores, so a
        // replaced vector shows up by size as well as by value, even in the case with no sites.
        s.Z1.assign(n + 1, 9.5);
        s.Z2.assign(n + 2, -9.5);
        const DecorrelationResult r = decorrelate(s, 3.5, 4.5);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, refusal);
        EXPECT_EQ(r.maskedCount, 0);
        EXPECT_EQ(r.outlierCount, 0);
        EXPECT_EQ(s.SiteStatus, std::vector<int>(n, StatusRemoved));
        EXPECT_EQ(s.Z1, std::vector<double>(n + 1, 9.5));
        EXPECT_EQ(s.Z2, std::vector<double>(n + 2, -9.5));
    }
}

} // namespace
