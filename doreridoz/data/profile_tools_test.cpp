// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_tools.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace doreridoz;

namespace {

// Three sites of two depths; the site IDs 4, 9, 12 and a value column that tells rows apart.
ProfileMatrix threeSites() {
    // The IDs are neither consecutive nor equal to the site positions, so code that mixed up an ID
    // with a 1-based site number would be noticed.
    return {{4, 15, 1.5}, {4, 45, 2.5}, {9, 15, 3.5}, {9, 45, 4.5}, {12, 15, 5.5}, {12, 45, 6.5}};
}

using Texts = std::vector<std::string>;

} // namespace

TEST(SiteRemoval, EverySiteCanGoAndTheOthersKeepTheirOrder) {
    const ProfileMatrix d = threeSites();
    EXPECT_EQ(siteIdTexts(d, 3, 2), (Texts{"4", "9", "12"}));
    // First, middle and last site are each removed once, since a slip at either end of the skipped
    // rows would show in only some of them.
    const struct {
        int site;
        ProfileMatrix left;
    } cases[] = {
        {1, {{9, 15, 3.5}, {9, 45, 4.5}, {12, 15, 5.5}, {12, 45, 6.5}}},
        {2, {{4, 15, 1.5}, {4, 45, 2.5}, {12, 15, 5.5}, {12, 45, 6.5}}},
        {3, {{4, 15, 1.5}, {4, 45, 2.5}, {9, 15, 3.5}, {9, 45, 4.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        const auto left = withoutSite(d, 3, 2, c.site);
        // An assertion and not an expectation, because the next line dereferences the optional.
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(*left, c.left);
    }
}

TEST(SiteRemoval, CountsTheDataDoNotCoverAreNeverReadPast) {
    const ProfileMatrix d = threeSites();
    // The list stops where the rows end, whatever the count claims.
    EXPECT_EQ(siteIdTexts(d, 40000, 2), (Texts{"4", "9", "12"}));
    // With no rows at all the first site is already beyond the data, so the list is empty and
    // nothing is indexed.
    EXPECT_TRUE(siteIdTexts({}, 6, 3).empty());
    EXPECT_FALSE(withoutSite(d, 4, 2, 1).has_value()); // 8 rows claimed, 6 held
    // Site numbers start at 1, so 0 is refused, as is 4, one past the last site.
    EXPECT_FALSE(withoutSite(d, 3, 2, 0).has_value());
    EXPECT_FALSE(withoutSite(d, 3, 2, 4).has_value());
    // Zero depths must be turned down before the row loop, which divides by the depth count.
    EXPECT_FALSE(withoutSite(d, 3, 0, 1).has_value());
    // Fractional IDs show as typed numbers, not rounded.
    EXPECT_EQ(siteIdTexts({{2.5, 1, 0}}, 1, 1), (Texts{"2.5"}));
}

TEST(DepthWeights, BoxTextsOfEveryModeAndCount) {
    // Linear weights for 3 depths are 3/6, 2/6 and 1/6, here rounded to five decimals. The last
    // two rows lie just outside 1..6 and must give no boxes at all, unlike custom mode, which
    // gives empty ones.
    const struct {
        int depths;
        WeightMode mode;
        Texts bulk;
    } bulk[] = {
        {4, WeightMode::Linear, {"0.40000", "0.30000", "0.20000", "0.10000"}},
        {3, WeightMode::Linear, {"0.50000", "0.33333", "0.16667"}},
        {2, WeightMode::Linear, {"0.66667", "0.33333"}},
        {6, WeightMode::Equal, Texts(6, "0.16667")},
        {3, WeightMode::Equal, Texts(3, "0.33333")},
        {2, WeightMode::Equal, {"0.50000", "0.50000"}},
        {5, WeightMode::Custom, Texts(5, "")},
        {7, WeightMode::Equal, {}},
        {0, WeightMode::Linear, {}},
    };
    for (const auto& c : bulk) {
        SCOPED_TRACE(c.depths);
        EXPECT_EQ(bulkWeightTexts(c.depths, c.mode), c.bulk);
    }

    // Odd counts show the shared middle depth: of 3 depths the second gets 2 x 0.5 / 3 = 0.33333
    // in both zones. Two depths are too few to split and give empty lists.
    const struct {
        int depths;
        WeightMode mode;
        Texts upper, lower;
    } zones[] = {
        {3,
         WeightMode::Equal,
         {"0.66667", "0.33333", "0.00000"},
         {"0.00000", "0.33333", "0.66667"}},
        {4,
         WeightMode::Equal,
         {"0.50000", "0.50000", "0.00000", "0.00000"},
         {"0.00000", "0.00000", "0.50000", "0.50000"}},
        {5,
         WeightMode::Equal,
         {"0.40000", "0.40000", "0.20000", "0.00000", "0.00000"},
         {"0.00000", "0.00000", "0.20000", "0.40000", "0.40000"}},
        {6,
         WeightMode::Equal,
         {"0.33333", "0.33333", "0.33333", "0.00000", "0.00000", "0.00000"},
         {"0.00000", "0.00000", "0.00000", "0.33333", "0.33333", "0.33333"}},
        {4, WeightMode::Custom, Texts(4, ""), Texts(4, "")},
        {2, WeightMode::Equal, {}, {}},
    };
    for (const auto& c : zones) {
        SCOPED_TRACE(c.depths);
        const ZoneWeightTexts t = zoneWeightTexts(c.depths, c.mode);
        EXPECT_EQ(t.upper, c.upper);
        EXPECT_EQ(t.lower, c.lower);
    }
}

TEST(DepthWeights, ChecksRunInOrderAndTheFirstFailureSpeaks) {
    // Several inputs carry two faults at once, which is what pins the order of the checks; inputs
    // with one fault only would pass in any order.
    const struct {
        const char* name;
        std::vector<Texts> zones;
        const char* message; // "" when accepted
    } cases[] = {
        // Rounded equal weights are what the boxes hold: 6 x 0.16667 = 1.00002 passes, and
        // 3 x 0.33333 = 0.99999 too.
        {"six equal", {Texts(6, "0.16667")}, ""},
        {"three equal", {Texts(3, "0.33333")}, ""},
        {"sum ends included", {{"0.5", "0.4999"}}, ""},
        {"sum upper end", {{"0.5", "0.5001"}}, ""},
        {"zero allowed", {{"1", "0", " 0.0 "}}, ""},
        {"empty custom", {{"", ""}}, weightNonNumericMessage},
        {"text", {{"0.5", "half"}}, weightNonNumericMessage},
        {"comma decimal", {{"0,5", "0,5"}}, weightNonNumericMessage},
        {"too large for a double", {{"1e999", "0"}}, weightNonNumericMessage},
        // A bad box anywhere is found before a negative one elsewhere.
        {"negative then text", {{"-0.1", "x"}}, weightNonNumericMessage},
        {"negative before sum", {{"-0.1", "0.5"}}, weightNegativeMessage},
        {"negative with sum 1", {{"-0.1", "1.1"}}, weightNegativeMessage},
        {"sum short", {{"0.5", "0.4"}}, weightSumMessage},
        {"sum over", {{"0.5", "0.5002"}}, weightSumMessage},
        // Two zones: each sums on its own; a negative lower weight beats a bad upper sum.
        {"two zones fine", {{"0.6", "0.4", "0"}, {"0", "0.4", "0.6"}}, ""},
        {"lower negative", {{"0.6", "0.3", "0"}, {"0", "1.1", "-0.1"}}, weightNegativeMessage},
        {"lower sum", {{"0.6", "0.4", "0"}, {"0", "0.4", "0.5"}}, weightSumMessage},
        {"lower text", {{"0.6", "0.4", "0"}, {"0", "0.4", ""}}, weightNonNumericMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WeightCheck r = checkWeights(c.zones);
        // The empty message doubles as the mark for accepted input, so the next check also proves
        // that a success leaves no message behind.
        EXPECT_EQ(r.ok, *c.message == '\0');
        EXPECT_EQ(r.message, c.message);
        if (r.ok) {
            // The zone count is asserted first because the following line indexes zone 0.
            ASSERT_EQ(r.weights.size(), c.zones.size());
            EXPECT_EQ(r.weights[0].size(), c.zones[0].size());
        }
    }
}

// Typed numbers are read with "." always: read by the machine's locale, "0.5" would read as 0 or 5
// under a decimal-comma locale, and a right weight would be refused.
TEST(DepthWeights, TypedNumbersIgnoreTheLocale) {
    // A null argument only asks for the current locale and changes nothing.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the text behind the pointer may be overwritten by the next setlocale
    // call.
    const std::string saved = old ? old : "C";
    // A null result means that the locale is not installed and the current one stays in force, so
    // the test still runs, though it proves less.
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const WeightCheck r = checkWeights({{"0.5", "0.25", "0.25"}});
    // Read while the other locale is still active. The blanks around the number show that
    // surrounding space is accepted.
    const auto mid = midpointValue(" 22.5 ");
    // Restored before the first assertion, since a failing ASSERT leaves the function and would
    // otherwise hand the switched locale to later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.weights.size(), 1u);
    // Exact comparison is fine here: 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(r.weights[0], (std::vector<double>{0.5, 0.25, 0.25}));
    ASSERT_TRUE(mid.has_value());
    EXPECT_EQ(*mid, 22.5);
    // An empty box and a number followed by a unit are both refused, so a midpoint is never taken
    // from just the front of a text.
    EXPECT_FALSE(midpointValue("").has_value());
    EXPECT_FALSE(midpointValue("1.5 cm").has_value());
    if (!switched)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under C only";
}

TEST(Compression, FourDepthsLinearGiveOneBulkRowPerSite) {
    // Values 10, 20, 30, 40 with linear weights: 0.4 x 10 + 0.3 x 20 + 0.2 x 30 + 0.1 x 40.
    const ProfileMatrix d = {{7, 15, 10, 1}, {7, 45, 20, 1}, {7, 75, 30, 1}, {7, 105, 40, 1},
                             {8, 15, 1, 4},  {8, 45, 2, 3},  {8, 75, 3, 2},  {8, 105, 4, 1}};
    // The weights take the route of the real windows, from box texts through the check to numbers,
    // so the rounding of the texts is part of what is tested.
    const WeightCheck w = checkWeights({bulkWeightTexts(4, WeightMode::Linear)});
    ASSERT_TRUE(w.ok);
    const CompressResult r = compressDepths(d, 2, 4, 4, w.weights, {1});
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.data.size(), 2u);
    // Site 7 gives 4 + 6 + 6 + 4 = 20, and its constant last column stays 1 because the weights
    // sum to 1. For site 8 the columns run opposite ways: 0.4 + 0.6 + 0.6 + 0.4 = 2 and 1.6 + 0.9
    // + 0.4 + 0.1 = 3, so weights applied in reverse depth order would swap the two.
    EXPECT_DOUBLE_EQ(r.data[0][2], 20);
    EXPECT_DOUBLE_EQ(r.data[0][3], 1);
    EXPECT_DOUBLE_EQ(r.data[1][2], 2);
    EXPECT_DOUBLE_EQ(r.data[1][3], 3);
    EXPECT_EQ(r.data[0][0], 7);
    EXPECT_EQ(r.data[0][1], 1);
    EXPECT_EQ(r.data[1][0], 8);
}

TEST(Compression, TwoZonesGiveAnUpperAndALowerRowPerSite) {
    // Five depths, equal zone weights: the middle depth counts half in each zone. The site ID
    // comes from the last depth row (here it differs on purpose).
    const ProfileMatrix d = {{3, 10, 10}, {3, 20, 20}, {3, 30, 30}, {3, 40, 40}, {5, 50, 50},
                             {6, 10, 1},  {6, 20, 1},  {6, 30, 1},  {6, 40, 1},  {6, 50, 1}};
    // The upper weights come out as 0.4, 0.4, 0.2, 0, 0 and the lower ones as their mirror image.
    const ZoneWeightTexts t = zoneWeightTexts(5, WeightMode::Equal);
    const WeightCheck w = checkWeights({t.upper, t.lower});
    ASSERT_TRUE(w.ok) << w.message;
    const CompressResult r = compressDepths(d, 2, 5, 3, w.weights, {12.5, 60});
    ASSERT_TRUE(r.ok) << r.message;
    // The upper value is 4 + 8 + 6 = 18 and the lower 6 + 16 + 20 = 42. Both rows of the first
    // site carry ID 5 from its last depth row, and they stay together ahead of the second site.
    const ProfileMatrix expected = {{5, 12.5, 0.4 * 10 + 0.4 * 20 + 0.2 * 30},
                                    {5, 60, 0.2 * 30 + 0.4 * 40 + 0.4 * 50},
                                    {6, 12.5, 1},
                                    {6, 60, 1}};
    // The loops below index the result by the expected size, so a shorter result has to stop the
    // test here.
    ASSERT_EQ(r.data.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(r.data[i][j], expected[i][j]) << i << "," << j;
}

TEST(Compression, DataShorterThanTheCountsOrOverflowingSumsAreRefused) {
    const std::vector<std::vector<double>> half = {{0.5, 0.5}};
    // Three rows fill one site of two depths and half of another, so the same matrix serves for
    // the refusals and for the accepted call at the end.
    const ProfileMatrix d = {{1, 10, 1}, {1, 20, 2}, {2, 10, 3}};
    EXPECT_FALSE(compressDepths(d, 2, 2, 3, half, {1}).ok);        // 4 rows claimed
    EXPECT_FALSE(compressDepths(d, 1, 2, 4, half, {1}).ok);        // 4 columns claimed
    EXPECT_FALSE(compressDepths(d, 1, 2, 3, {{1, 0, 0}}, {1}).ok); // weights per depth
    EXPECT_FALSE(compressDepths(d, 1, 2, 3, half, {1, 2}).ok);     // midpoint per zone
    // The sum of 2e308 exceeds the largest double, about 1.8e308, and becomes infinite. The
    // weights sum to 2, which compressDepths itself doesn't mind, so the refusal comes from the
    // overflow alone.
    const CompressResult big =
        compressDepths({{1, 10, 1e308}, {1, 20, 1e308}}, 1, 2, 3, {{1, 1}}, {1});
    EXPECT_FALSE(big.ok);
    EXPECT_FALSE(big.message.empty());
    // The counterpart to the refusals: with counts the data do cover, the call succeeds and the
    // surplus third row does no harm.
    EXPECT_TRUE(compressDepths(d, 1, 2, 3, half, {1}).ok);
}
