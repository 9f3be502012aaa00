// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_panels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace doreridoz;

namespace {

// Two sites at depths 15 and 45 (rows: site 1 depths, its bulk row, site 2 ...); column 7
// ("OM") holds a zero at site 2's first depth.
VuzeData twoSites() {
    VuzeData v;
    v.d_rr = 6;
    v.d_cc = 8;
    // The sample depths stand from index 4 on, where the layout 3 titles look them up.
    v.VUZEDims = {1, 2, 2, 8, 15, 45};
    v.VUZELabel = {"Site ID", "Sample Depth", "Calc ECa", "ECe", "SP", "Vol H2o", "Bulk Den", "OM"};
    v.VUZEMat = VuzeMatrix(6, 8);
    const double rows[6][8] = {
        {1, 15, 1.1, 2, 40, 0.3, 1.5, 1},   {1, 45, 1.3, 4, 42, 0.32, 1.45, 3},
        {1, 0, 1.2, 3, 41, 0.31, 1.475, 2}, {2, 15, 2.1, 8, 50, 0.4, 1.4, 0},
        {2, 45, 2.5, 6, 52, 0.42, 1.38, 4}, {2, 0, 2.3, 7, 51, 0.41, 1.39, 2}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            v.VUZEMat(r, c) = rows[r][c];
    // Two depths plus the bulk row give three rows per site, matching the six rows filled above.
    resetPanels(v, 2, 2);
    return v;
}

TEST(VuzePanels, StandardPanelLogsSalinityAndModelConductivity) {
    VuzeData v = twoSites();
    EXPECT_EQ(v.numDepth, 3);
    EXPECT_EQ(v.NumRecord, 6);
    ASSERT_FALSE(fillPanels(v, {}).refused);
    // Row 3 is site 2's first depth, with ECe 8; texture, water and bulk density stay unlogged.
    EXPECT_DOUBLE_EQ(v.PanelX(3, 0), std::log(8.0));
    EXPECT_DOUBLE_EQ(v.PanelX(3, 1), 50);
    EXPECT_DOUBLE_EQ(v.PanelX(5, 2), 0.41);
    EXPECT_DOUBLE_EQ(v.PanelX(5, 3), 1.39);
    // Row 4 is site 2 at depth 45. Calc ECa is logged although the default choice has logY false.
    EXPECT_DOUBLE_EQ(v.PanelY[4], std::log(2.5));
    EXPECT_EQ(v.PanelTitle, (std::array<std::string, 4>{
                                "ln(Calc ECa) vs. ln(Salinity)", "ln(Calc ECa) vs. SP",
                                "ln(Calc ECa) vs. Vol H2O", "ln(Calc ECa) vs. Bulk Den"}));
}

TEST(VuzePanels, CustomPanelsTitleAndLogEachAxisAsChosen) {
    VuzeData v = twoSites();
    PanelChoice c;
    c.layout = 2;
    c.column = {3, 4, 5, 6};
    c.logX = {false, true, false, false};
    ASSERT_FALSE(fillPanels(v, c).refused);
    // Row 1 is site 1 at depth 45. ECe stays plain while SP beside it is logged, so each panel
    // follows its own flag.
    EXPECT_DOUBLE_EQ(v.PanelX(1, 0), 4);
    EXPECT_DOUBLE_EQ(v.PanelX(1, 1), std::log(42.0));
    EXPECT_DOUBLE_EQ(v.PanelY[1], 1.3);
    EXPECT_EQ(v.PanelTitle[0], "Calc ECa vs. ECe");
    EXPECT_EQ(v.PanelTitle[1], "Calc ECa vs. ln(SP)");

    // Changes only the conductivity axis; the variables keep their flags and the titles combine
    // both.
    c.logY = true;
    ASSERT_FALSE(fillPanels(v, c).refused);
    EXPECT_EQ(v.PanelTitle[0], "ln(Calc ECa) vs. ECe");
    EXPECT_EQ(v.PanelTitle[1], "ln(Calc ECa) vs. ln(SP)");
    EXPECT_DOUBLE_EQ(v.PanelY[1], std::log(1.3));

    // Bulk-average Calc ECa against OM at depth 45 and at the average.
    PanelChoice b;
    b.layout = 3;
    b.column[0] = 7;
    // With numDepth 3, level 2 is depth 45 and level 3 the bulk average.
    b.PanelDepth = {2, 3};
    ASSERT_FALSE(fillPanels(v, b).refused);
    // Points are now one per site: OM at depth 45 comes from rows 1 and 4, and its average from
    // rows 2 and 5.
    EXPECT_EQ(v.PanelX(0, 0), 3);
    EXPECT_EQ(v.PanelX(1, 0), 4);
    EXPECT_EQ(v.PanelX(0, 1), 2);
    EXPECT_EQ(v.PanelX(1, 1), 2);
    // The conductivity stays the bulk value of rows 2 and 5, whichever depth the panel shows.
    EXPECT_EQ(v.PanelY[0], 1.2);
    EXPECT_EQ(v.PanelY[1], 2.3);
    EXPECT_EQ(v.PanelTitle[0], "Calc Ave ECa vs. OM: 45");
    EXPECT_EQ(v.PanelTitle[1], "Calc Ave ECa vs. OM: Average");
    // Accepted because OM's only zero is at level 1, which is not among the chosen depths.
    b.logY = b.logX[0] = true;
    ASSERT_FALSE(fillPanels(v, b).refused);
    EXPECT_EQ(v.PanelTitle[0], "ln(Calc Ave ECa) vs. ln(OM): 45");
    EXPECT_EQ(v.PanelTitle[1], "ln(Calc Ave ECa) vs. ln(OM): Average");
}

TEST(VuzePanels, ALogarithmOfZeroOrLessIsRefusedAndThePanelsStay) {
    VuzeData v = twoSites();
    ASSERT_FALSE(fillPanels(v, {}).refused);
    // Taken after an accepted fill, so the comparison below is against real panel data and not
    // cleared arrays.
    const VuzeData before = v;

    PanelChoice c;
    c.layout = 3;
    c.column[0] = 7;
    c.logX[0] = true;
    // Level 1 reads rows 0 and 3, where OM is 1 and 0, so exactly one value is refused.
    c.PanelDepth = {1};
    const PanelRefusal r = fillPanels(v, c);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.column, "OM");
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(v.PanelX.v, before.PanelX.v);
    EXPECT_EQ(v.PanelY, before.PanelY);
    EXPECT_EQ(v.PanelTitle, before.PanelTitle);
    // Depth 45 holds no zero.
    c.PanelDepth = {2};
    // The same variable and logarithm pass, which shows that only the chosen depths are checked,
    // not the whole column.
    EXPECT_FALSE(fillPanels(v, c).refused);

    // The standard panel takes ln of ECe and Calc ECa without being asked.
    v.VUZEMat(0, 2) = -0.03;
    // One negative and one zero value, the second in a bulk row: both must count in layout 1,
    // which takes all rows.
    v.VUZEMat(2, 2) = 0;
    const PanelRefusal s = fillPanels(v, {});
    EXPECT_TRUE(s.refused);
    // Every ECe is above 0, so the check gets past the variables and names the conductivity.
    EXPECT_EQ(s.column, "Calc ECa");
    EXPECT_EQ(s.count, 2);
}

} // namespace

// In the first case x runs from 2 to 6, so 5 % of the span 4 moves the limits to 1.8 and 6.2. In
// the second the upper x limit is raised from -1 to 0 before the margin is taken: span 3, margin
// 0.15. The third does the same for y, with span 4 and margin 0.2.
TEST(PanelRange, UpperLimitsReachZeroAndMarginsAreFivePercent) {
    const struct {
        std::vector<double> x, y;
        double xmin, xmax, ymin, ymax;
    } cases[] = {{{2, 4, 6}, {1, 3, 5}, 1.8, 6.2, 0.8, 5.2},
                 {{-3, -2, -1}, {1, 3, 5}, -3.15, 0.15, 0.8, 5.2},
                 // one site with X above 0: no X span, the limits stay on the point
                 {{2}, {-4}, 2, 2, -4.2, 0.2}};
    for (const auto& c : cases) {
        const doreridoz::PanelRange r = doreridoz::panelRange(c.x, c.y);
        EXPECT_NEAR(r.XMin, c.xmin, 1e-12);
        EXPECT_NEAR(r.XMax, c.xmax, 1e-12);
        EXPECT_NEAR(r.YMin, c.ymin, 1e-12);
        EXPECT_NEAR(r.YMax, c.ymax, 1e-12);
    }
}
