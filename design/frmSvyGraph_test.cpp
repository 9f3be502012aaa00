// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/decorrelation.h"
#include "design/frmIGC.h"
#include "design/frmLegend.h"
#include "design/frmPCT.h"
#include "design/frmStructure.h"
#include "design/frmSvyGraph.h"
#include "design/survey_import.h"
#include "design/svy_export.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "forms/testing/textfit.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace design;
using design::testing::writeSettings;
using design::testing::startMain;
using forms::Answer;

namespace {

// Five sites on a line from x = 100 to 300 with y, signals and scores rising with x.
SurveyData lineSurvey(int numSignals = 2) {
    // The Sig2 and Z2 vectors are filled even when numSignals is 1, so a one-signal test shows
    // that the window goes by the count and not by whether data is there. The hand-checked figures
    // rest on these numbers: mean x is 200, mean s1 is 25, and the s1 deviation is sqrt(500 / 4) =
    // 11.180. TransSTD stays unset; tests that need it add it.
    SurveyData s;
    s.NumSites = 5;
    s.NumSignals = numSignals;
    s.SigLabel[0] = "EMh";
    s.SigLabel[1] = "EMv";
    s.SiteID = {1, 2, 3, 4, 5};
    s.RowNum = {1, 1, 1, 1, 1};
    s.SiteStatus = {StatusActive, StatusActive, StatusActive, StatusActive, StatusActive};
    s.XCoord = {100, 150, 200, 250, 300};
    s.YCoord = {10, 20, 20, 30, 40};
    s.Sig1 = {10, 20, 25, 30, 40};
    s.Sig2 = {15, 12, 30, 26, 50};
    s.Z1 = {-1.5, -0.5, 0, 0.6, 1.4};
    s.Z2 = {0.5, -2.2, 1.0, -0.3, 2.0};
    return s;
}

// Rows 3, 3, 7, 7, 7, 12: three lines of 2, 3 and 1 sites.
SurveyData rowSurvey() {
    // Starts from lineSurvey for the labels and signal count, then replaces each vector set there,
    // because the site count grows to 6 and vectors of 5 would be too short. Sig2 is 70 - Sig1 at
    // each site, so a correlation with s2 is the negative of the one with s1.
    SurveyData s = lineSurvey();
    s.NumSites = 6;
    s.SiteID = {1, 2, 3, 4, 5, 6};
    s.RowNum = {3, 3, 7, 7, 7, 12};
    s.SiteStatus = {StatusActive, StatusActive, 1, StatusTarget, StatusMasked, StatusActive};
    s.XCoord = {100, 200, 100, 150, 300, 200};
    s.YCoord = {10, 10, 20, 20, 20, 40};
    s.Sig1 = {10, 20, 30, 40, 50, 60};
    s.Sig2 = {60, 50, 40, 30, 20, 10};
    s.Z1 = s.Z2 = {0, 0, 0, 0, 0, 0};
    return s;
}

bool darkBlue(QColor c) {
    // The ordinary point is 2 pixels wide, so its pixels may blend with the white box: a share
    // a of (0, 0, 128) gives red = green = 255 (1 - a) and blue = 255 - 127 a.
    const int r = c.red(), b = c.blue();
    // With share a, b - r is 128 a, so the first bound asks for a share above about 0.47 and
    // rejects white, where it is 0. The expression 2 b - r - 255 comes to a itself, at most 1, and
    // the limit of 6 leaves room for rounding. For a = 0.75, red is about 64 and blue about 160,
    // which gives 320 - 64 - 255 = 1.
    return r == c.green() && b - r > 60 && std::abs(2 * b - r - 255) <= 6;
}

// The member order matters: st is built on tp.platform and main on st, and C++ destroys members in
// reverse, so the main window goes before the state and the state before the platform.
struct Graphics : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;

    // Stands in for an import: the settings are written before the main window starts, the survey
    // is put in afterwards, and the signal statistics and the graphics entry, which an import
    // would otherwise see to, are set by hand. Anything the graphics window reads while loading
    // has to be set between this call and open().
    void start(SurveyData s, int decorrDone = 1) {
        writeSettings(dir.path());
        st.title = "TAVO-VEDI";
        main = startMain(st);
        st.survey = std::move(s);
        st.DecorrDone = decorrDone;
        main->ComputeSignalStats();
        main->mnuSG->setEnabled(true);
    }
    frmSvyGraph* open() {
        main->mnuSG_Click();
        return st.windows.find<frmSvyGraph>();
    }
    // The line survey with transition values on both sides of every class bound.
    frmSvyGraph* openWithTransitions() {
        // The first three values sit exactly on the bounds 0.5, 0.75 and 1.0 and belong to the
        // class below each bound; 1.01 is just over the last. The classes are therefore 1, 2, 3, 4
        // and, for 0.2, 1 again. TAFlag must be set before open(), since the load decides which
        // entries are enabled.
        SurveyData s = lineSurvey();
        s.TransSTD = {0.5, 0.75, 1.0, 1.01, 0.2};
        start(std::move(s));
        st.TAFlag = 1;
        return open();
    }
    // Takes plot units, in which the data spans -1 to 1 and y grows downward, and reads the single
    // pixel there. Use it for dots and filled areas; a thin line can miss that pixel by one, which
    // is what near() is for.
    static QColor at(frmSvyGraph* g, double x, double y) {
        const QPointF p = g->Picture->toPixel(x, y);
        return g->Picture->image().pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    // Lines are drawn without smoothing: the colour lies on the pixel or one beside it.
    static bool near(frmSvyGraph* g, double x, double y, QColor c) {
        // Looks for the exact colour in the 3 by 3 block around the point, so a blended pixel does
        // not count. A false result says that none of the nine pixels has the colour, which the
        // tests also use to show that a line was not drawn.
        const QPointF p = g->Picture->toPixel(x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (g->Picture->image().pixelColor(static_cast<int>(p.x()) + dx,
                                                   static_cast<int>(p.y()) + dy) == c)
                    return true;
        return false;
    }
    // Line plots set up through the options dialog with a transect direction.
    frmIGC* options(frmSvyGraph* g) {
        g->mnuIGC_Click();
        return st.windows.find<frmIGC>();
    }
    // Cuts the survey under an open window and keeps the first n sites. NumSites and the vectors
    // have to change together, because the plots go by the count. SiteID and TransSTD keep their
    // old length.
    static void resize(SurveyData& s, int n) {
        s.NumSites = n;
        for (auto* v : {&s.XCoord, &s.YCoord, &s.Sig1, &s.Sig2, &s.Z1, &s.Z2})
            v->resize(static_cast<std::size_t>(n));
        s.SiteStatus.resize(static_cast<std::size_t>(n));
        s.RowNum.resize(static_cast<std::size_t>(n));
    }
    // Joins the labels as x minimum, middle, maximum and then y minimum, middle, maximum. Empty
    // labels still leave their separators, so a cleared axis reads as five bars.
    static std::string axis(frmSvyGraph* g) {
        QStringList t;
        for (auto* b : {g->txtMinX, g->txtMedX, g->txtMaxX, g->txtMinY, g->txtMedY, g->txtMaxY})
            t << b->text();
        return t.join("|").toStdString();
    }
    // Joins the nine labels in panel order: title, mean and deviation of the first block, the same
    // three of the second block, then the correlation caption and its two values. Since blanks
    // keep their place, a value that lands in the wrong label fails the comparison.
    static std::string panel(frmSvyGraph* g) {
        QStringList t;
        for (auto* l : {g->LblT1, g->Lblm1, g->Lblv1, g->LblT2, g->Lblm2, g->Lblv2, g->LblCorr,
                        g->Lblr1, g->Lblr2})
            t << l->text();
        return t.join("|").toStdString();
    }
};

} // namespace

// Covers the whole life of the window on a real survey: what the load enables and draws, that
// setters change the open window, and that closing it drops those changes. Decorrelation runs
// before the survey is handed over, so the scores exist when the window loads.
TEST_F(Graphics, SampleTransectOpensWithItsEntriesAndReopensWithTheStartSettings) {
    SurveyReadOptions o;
    o.layout = recordLayout(true, true, true);
    SurveyReadResult r = readSurveyFile(TAVO_EXAMPLES_DIR "/transect_survey.txt", o);
    ASSERT_TRUE(r.ok());
    r.survey.SigLabel[0] = "EMh";
    r.survey.SigLabel[1] = "EMv";
    ASSERT_TRUE(decorrelate(r.survey, 2.5, 3.0).ok);
    start(std::move(r.survey));
    st.NumDesigns = 1;
    frmSvyGraph* g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "Interactive Survey Graphics Mode");
    EXPECT_EQ(g->client()->size(), QSize(594, 489));
    for (QAction* a : {g->mnuSs1x, g->mnuSs1y, g->mnuSs2x, g->mnuSs2y, g->mnuSs1s2, g->mnuSz1z2,
                       g->mnuGrid, g->mnuVs1, g->mnuIGC, g->mnuPCT, g->mnuPrint, g->mnuReturn,
                       g->mnuHs1, g->mnuHs2, g->mnuHz1, g->mnuVs2, g->mnuVz1, g->mnuVz2})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Line plots wait until the options dialog has built the line index, and the two transition
    // entries need TAFlag, which this test leaves unset.
    for (QAction* a : {g->mnuLine->menuAction(), g->mnuHta, g->mnuVta, g->mnuOSS})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Follows from NumDesigns being set to 1 before the window opened; the one-signal test below
    // leaves it alone and gets false.
    EXPECT_TRUE(st.DesignsExist);
    EXPECT_EQ(g->txtTitle->text(), "Please use the Menu Bar to Select a Graph");
    EXPECT_EQ(forms::foreColour(g->txtTitle), QColor(0, 0, 128));
    // The empty frame drawn in the load step, before the window had its size, is still there.
    EXPECT_TRUE(near(g, -1.05, 0.5, Qt::black));
    EXPECT_EQ(at(g, 0.5, 0.5), QColor(Qt::white));
    EXPECT_NE(at(g, 1.2, 0.5), QColor(Qt::white));
    for (QWidget* f : {(QWidget*)g->Frame1, (QWidget*)g->Frame2, (QWidget*)g->Frame3})
        EXPECT_TRUE(f->isHidden());
    EXPECT_LT(g->SigRange.min, g->SigRange.max);
    EXPECT_EQ(g->SigRange.min, std::min(g->S1Range.min, g->S2Range.min));
    EXPECT_EQ(g->SigRange.max, std::max(g->S1Range.max, g->S2Range.max));
    // Rows of the table are palettes and columns are classes, both counted from 0, while the
    // chosen palette counts from 1. Grey is therefore palette 4 in the settings and row 3 here.
    EXPECT_EQ(g->ColorTable[0][1], qRgb(255, 192, 0));
    EXPECT_EQ(g->ColorTable[3][3], qRgb(0, 0, 0));

    // Each value set here and in the next call differs from its start value, so the check after
    // reopening can tell a reset from a setting that was kept.
    g->SetHLOps(0, 0);
    g->SetCCDDP(3, 5, 7);
    int palette = 0, decimals = 0, dot = 0;
    g->RetrieveCCDDP(palette, decimals, dot);
    EXPECT_EQ(std::to_string(palette) + std::to_string(decimals) + std::to_string(dot), "357");
    // Choosing the entry again only raises the open window.
    main->mnuSG_Click();
    EXPECT_EQ(st.windows.find<frmSvyGraph>()->HLSampleSites, 0);
    // The pending events are run between closing and reopening, so that the window looked up next
    // is a newly loaded one and not the one just closed.
    g->mnuReturn_Click();
    QApplication::processEvents();
    g = open();
    g->RetrieveCCDDP(palette, decimals, dot);
    // The digits are masked highlight, sample highlight, palette, decimals and dot size, at their
    // start values 1, 1, 1, 2 and 4.
    EXPECT_EQ(std::to_string(g->HLMaskedSites) + std::to_string(g->HLSampleSites) +
                  std::to_string(palette) + std::to_string(decimals) + std::to_string(dot),
              "11124");
}

TEST_F(Graphics, OneSignalOrNoDecorrelationKeepsTheirEntriesOff) {
    start(lineSurvey(1), 0);
    frmSvyGraph* g = open();
    for (QAction* a : {g->mnuSs2x, g->mnuSs2y, g->mnuSs1s2, g->mnuSz1z2})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(g->mnuSs1x->isEnabled());
    // Not filled with one signal: still the empty-range sentinels.
    EXPECT_EQ(g->S2Range.min, 1e24);
    // The sentinels are the start of a minimum and maximum search: the minimum is far above and
    // the maximum far below real data, so the first value would replace both. A minimum above the
    // maximum thus marks a range that was never filled, and it must not be used for scaling.
    EXPECT_EQ(g->SigRange.max, -1e24);
    EXPECT_FALSE(st.DesignsExist);
}

TEST_F(Graphics, StatisticsPanel) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    // A StatValue may be a number or text, and numeric text is formatted like a number: "2" shows
    // as 2.000, while an empty text leaves its label empty. Mode "none" keeps the second block
    // blank.
    g->SetStats("s1", 12.3456, "2", "none", "", "", "Corr(s1, x)", 0.0, "");
    EXPECT_FALSE(g->Frame2->isHidden());
    EXPECT_EQ(panel(g), "s1|u= 12.346|s= 2.000||||Corr(s1, x)||");
    // Passed as the number 0 or 1, the first correlation leaves its label empty, whereas -1 in the
    // second one is printed. A test that wants to see a value in the first label must not use a
    // perfect or a zero correlation.
    g->SetStats("s1", 1, 2, "none", "", "", "Corr(s1, x)", 1.0, -1.0);
    EXPECT_EQ(g->Lblr1->text(), "");
    EXPECT_EQ(g->Lblr2->text(), "r= -1.0000");
    // Mode "hist" turns the second block into the minimum and maximum, without the "u=" and "s="
    // prefixes. The caption "none" empties the correlation caption instead of being shown.
    g->SetStats("s1", 1, 2, "hist", 3.25, "7", "none", "", "");
    EXPECT_EQ(panel(g), "s1|u= 1.000|s= 2.000|min and max|3.250|7.000|||");
    // Writes the second block, the correlation caption and the second correlation, and leaves the
    // first block as SetStats left it. It replaces the histogram's minimum and maximum, and here a
    // correlation of 0 is printed.
    g->SetSubStats("row 3", 4.5, 0.25, "Corr(s, x)", 0.0);
    EXPECT_EQ(panel(g), "s1|u= 1.000|s= 2.000|row 3|u= 4.500|s= 0.250|Corr(s, x)||r= 0.0000");

    g->Command4_Click(); // Refresh keeps the title and labels
    EXPECT_TRUE(g->Frame2->isHidden());
    EXPECT_FALSE(g->Command6->isEnabled());
    // A plot is drawn and the line frame shown by hand first, so that Command5 has a title, axis
    // labels, statistics and a frame to clear away. Otherwise the checks would pass on a window
    // that was empty from the start.
    g->mnuSs1x_Click();
    g->Frame1->setVisible(true);
    g->Command5_Click();
    EXPECT_EQ(g->txtTitle->text(), "Please use the Menu Bar to Select a Graph");
    EXPECT_EQ(axis(g), "|||||");
    EXPECT_TRUE(g->Frame1->isHidden());
    EXPECT_TRUE(g->Frame2->isHidden());
}

TEST_F(Graphics, ScatterPlotsLabelAndPlaceTheirPoints) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    g->mnuSs1x_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMh versus X");
    // The middle label is the midpoint of the range, not the mean. For s1 both are 25, but s2
    // below shows the difference: its midpoint is (12 + 50) / 2 = 31, while its mean is 26.6.
    EXPECT_EQ(axis(g), "100|200|300|10.00|25.00|40.00");
    // r of x and s1 by hand: 3500 / sqrt(25000 * 500) = 0.98995.
    EXPECT_EQ(panel(g), "EMh|u= 25.000|s= 11.180||||Corr(s1, x)|r= 0.9899|");
    // Raises the coordinate decimals to 3, yet the y labels below still read 10, 25 and 40: the
    // setting is an upper limit for coordinates and trailing zeros are dropped. Signals keep their
    // two decimals.
    g->SetCCDDP(1, 3, 4);
    g->mnuSs2y_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMv versus Y");
    EXPECT_EQ(axis(g), "10|25|40|12.00|31.00|50.00");
    EXPECT_EQ(g->LblCorr->text(), "Corr(s2, y)");
    g->mnuSs1s2_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMh versus EMv");
    // In "A versus B" the first name is the vertical axis, so s2 runs from left to right here and
    // s1 upward.
    EXPECT_EQ(axis(g), "12.00|31.00|50.00|10.00|25.00|40.00");
    EXPECT_EQ(g->LblT2->text(), "EMv");
    EXPECT_EQ(g->Lblr1->text(), "r= " + main->LblCorr->text());

    // s1 vs x: the smallest x sits on -1, 0.05 inside the left edge of the box.
    g->mnuSs1x_Click();
    EXPECT_TRUE(darkBlue(at(g, -1, 1)));
    // The largest x and s1 sit at the top right corner, and since y grows downward the top is -1.
    // The third site has x 200 and s1 25, both midpoints, and so falls on the centre.
    EXPECT_TRUE(darkBlue(at(g, 1, -1)));
    EXPECT_TRUE(darkBlue(at(g, 0, 0)));
    EXPECT_TRUE(near(g, -1.05, 1, Qt::black));
    EXPECT_EQ(at(g, -1.025, 1), QColor(Qt::white));
    EXPECT_TRUE(near(g, -1.065, 0, Qt::black)); // tick left of the box
    // The margin between the box and the outermost point comes to 0.05 * 3061.85546875 / 15, about
    // 10.2 pixels. It keeps a dot on the edge of the data clear of the frame, as the white pixel
    // halfway shows.
    EXPECT_NEAR(g->Picture->toPixel(-1, 0).x() - g->Picture->toPixel(-1.05, 0).x(),
                0.05 * 3061.85546875 / 15, 1e-9);
    EXPECT_FALSE(g->mnuOSS->isEnabled());
}

TEST_F(Graphics, HighlightsFollowStatusAndOptions) {
    SurveyData s = lineSurvey();
    // One site for each case: status 3 is highlighted as a sample site in cyan, 9 has no
    // highlight, a masked site is yellow, a removed one dark red, and an active one stays
    // ordinary.
    s.SiteStatus = {3, 9, StatusMasked, StatusRemoved, StatusActive};
    start(std::move(s));
    frmSvyGraph* g = open();
    // Positions in s1 vs x: site k at x = -1 + k / 2, y = -(s1 scaled).
    const double px[] = {-1, -0.5, 0, 0.5, 1}, py[] = {1, 1.0 / 3, 0, -1.0 / 3, -1};
    g->mnuSs1x_Click();
    EXPECT_EQ(at(g, px[0], py[0]), QColor(0, 255, 255));
    EXPECT_TRUE(darkBlue(at(g, px[1], py[1]))); // status 9: never highlighted
    EXPECT_EQ(at(g, px[2], py[2]), QColor(255, 255, 0));
    EXPECT_EQ(at(g, px[3], py[3]), QColor(128, 0, 0));
    EXPECT_FALSE(
        near(g, px[3] / 2, py[3] / 2, QColor(128, 0, 0))); // no line outside the design space
    // The first argument switches masked sites and the second sample sites. Removed sites go with
    // the first: with (0, 1) further down, the fourth site is drawn as an ordinary point too.
    g->SetHLOps(1, 0);
    g->mnuSs1x_Click();
    EXPECT_TRUE(darkBlue(at(g, px[0], py[0])));
    EXPECT_EQ(at(g, px[2], py[2]), QColor(255, 255, 0));
    g->SetHLOps(0, 1);
    g->mnuSs1x_Click();
    EXPECT_EQ(at(g, px[0], py[0]), QColor(0, 255, 255));
    EXPECT_TRUE(darkBlue(at(g, px[2], py[2])));
    EXPECT_TRUE(darkBlue(at(g, px[3], py[3])));

    // Design space, half range 3: the outlier (z2 -0.3, z1 0.6) has its line from the centre.
    g->SetHLOps(1, 1);
    g->mnuSz1z2_Click();
    // The axes reach 3 because no score here exceeds 2.2. z2 runs horizontally, -0.3 / 3 = -0.1,
    // and z1 vertically with its sign turned, -0.6 / 3 = -0.2. Halfway to the centre, at (-0.05,
    // -0.1), no site is plotted, so dark red there can come from the line alone.
    const double ox = -0.3 / 3, oy = -0.6 / 3;
    EXPECT_EQ(at(g, ox, oy), QColor(128, 0, 0));
    EXPECT_TRUE(near(g, ox / 2, oy / 2, QColor(128, 0, 0)));
    g->SetHLOps(0, 1);
    g->mnuSz1z2_Click();
    EXPECT_FALSE(near(g, ox / 2, oy / 2, QColor(128, 0, 0)));
    EXPECT_TRUE(darkBlue(at(g, ox, oy)));
}

TEST_F(Graphics, DesignSpacePlots) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    g->mnuSz1z2_Click();
    EXPECT_EQ(g->txtTitle->text(), "RSD Scatter Plot:  z1 versus z2");
    EXPECT_EQ(axis(g), "-3.00|0.00|3.00|-3.00|0.00|3.00");
    // These are the fixed figures of standardised scores and are not measured from the plotted
    // sites: the z2 values of the fixture average (0.5 - 2.2 + 1.0 - 0.3 + 2.0) / 5 = 0.2, yet u=
    // 0.000 is shown.
    EXPECT_EQ(panel(g), "z1|u= 0.000|s= 1.000|z2|u= 0.000|s= 1.000|Corr(s1, s2)|r= 0.0000|");
    // Takes one score past the usual limit of 3. The largest magnitude then sets both axes on both
    // sides, so z1 also runs from -4.2 to 4.2 although its own values did not change, and the
    // centre stays at zero.
    st.survey.Z2[2] = -4.2;
    g->mnuSz1z2_Click();
    EXPECT_EQ(axis(g), "-4.20|0.00|4.20|-4.20|0.00|4.20");
    EXPECT_EQ(g->Z1Range.min, -4.2);
    EXPECT_EQ(g->Z2Range.max, 4.2);
}

// With one signal there is no second score to plot against, so z1 runs horizontally and a
// pseudo-random offset spreads the sites vertically. The test pins down that sequence: it has to
// start the same for each new program state and must go on, not restart, from one plot to the
// next.
TEST_F(Graphics, OneSignalDesignSpaceDithersTheSameWayInEveryFreshRun) {
    start(lineSurvey(1));
    frmSvyGraph* g = open();
    g->mnuSz1z2_Click();
    EXPECT_EQ(g->txtTitle->text(), "RSD Scatter Plot:  Dithered z1 data");
    EXPECT_EQ(axis(g), "-3.00|0.00|3.00| |dither| ");
    EXPECT_EQ(panel(g), "z1|u= 0.000|s= 1.000|||| ||");
    // The first site (z1 -1.5) lies 0.082219 below the middle (y grows downward here).
    EXPECT_TRUE(darkBlue(at(g, -0.5, -0.082219)));
    EXPECT_TRUE(near(g, 0.5, 0.25, Qt::black));
    EXPECT_TRUE(near(g, 0.5, -0.25, Qt::black));
    const QImage first = g->Picture->image();

    // A second platform, state and main window give a sequence that has not been drawn from yet.
    // Comparing the whole images means that each of the five offsets must agree with the first
    // run, down to the pixel.
    forms::testing::TestPlatform tp2;
    VediState fresh{tp2.platform};
    frmMain main2(fresh);
    fresh.survey = lineSurvey(1);
    fresh.DecorrDone = 1;
    main2.mnuSG_Click();
    auto* g2 = fresh.windows.find<frmSvyGraph>();
    g2->mnuSz1z2_Click();
    EXPECT_EQ(g2->Picture->image(), first);
    g2->mnuSz1z2_Click(); // the run's source goes on
    EXPECT_NE(g2->Picture->image(), first);
}

// Equal minimum and maximum would make the scaling divide by zero. Such an axis puts its points at
// 0 instead and shows the one value in all three labels. In the second plot y has a spread again,
// so the points run from -1 to 1 on the horizontal axis while s1 stays in the middle.
TEST_F(Graphics, ZeroRangesPutEveryPointInTheCentre) {
    SurveyData s = lineSurvey();
    s.XCoord.assign(5, 634000.5);
    s.Sig1.assign(5, 12.5);
    start(std::move(s));
    frmSvyGraph* g = open();
    g->mnuSs1x_Click();
    EXPECT_EQ(axis(g), "634000.5|634000.5|634000.5|12.50|12.50|12.50");
    EXPECT_TRUE(darkBlue(at(g, 0, 0)));
    EXPECT_EQ(g->Lblr1->text(), ""); // no correlation without spread
    g->mnuSs1y_Click();
    EXPECT_TRUE(darkBlue(at(g, -1, 0)));
    EXPECT_TRUE(darkBlue(at(g, 1, 0)));
}

// Input is checked twice. Typed keys pass a filter that beeps and drops what is not a digit, here
// "-" and ".". Text set by the program does not pass that filter, so Trap_T1X checks the whole
// content and puts 0 in place of an empty or non-numeric one; "1 2" counts as non-numeric as well.
TEST_F(Graphics, LineNumberBoxTakesDigitsOnly) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    g->Text1->setText("");
    for (QChar k : QString("4-.2")) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(k));
        QApplication::sendEvent(g->Text1, &e);
    }
    EXPECT_EQ(g->Text1->text(), "42");
    EXPECT_EQ(tp.dialogs.beeps, 2);
    g->Trap_T1X();
    EXPECT_EQ(g->Text1->text(), "42");
    for (const char* bad : {"", "x1", "1 2"}) {
        g->Text1->setText(bad);
        g->Trap_T1X();
        EXPECT_EQ(g->Text1->text(), "0") << bad;
    }
}

TEST_F(Graphics, PrintAndHelp) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    g->mnuSs1x_Click();
    g->mnuPrint->trigger();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    const QImage& page = tp.printer.pages[0].image;
    EXPECT_EQ(page.size(), g->client()->size());
    // The printed image holds the plot: the site at the smallest x is drawn on it.
    const QPointF p = g->Picture->toPixel(-1, 1);
    // The pixel found on the drawing surface is used unchanged on the page. This holds as long as
    // the page is the client area at its own size and the surface starts at the client's top left
    // corner.
    EXPECT_TRUE(darkBlue(page.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()))));
    for (auto [action, doc] :
         {std::pair{g->mnuGH1, "hdoc12.rtf"}, std::pair{g->mnuGH2, "hdoc13.rtf"}}) {
        action->trigger();
        EXPECT_NE(tp.dialogs.last().text.find(doc), std::string::npos) << doc;
    }
}

TEST_F(Graphics, CoordinateTranslation) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    const SurveyData before = st.survey;
    g->mnuSs1x_Click();
    // The answer is queued before the click, because the scripted dialog has to return it while
    // the handler is still running. The same order is needed wherever this handler is called.
    tp.dialogs.answer(Answer::No);
    g->mnuPCT_Click();
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_EQ(tp.dialogs.last().text,
              "WARNING!  Any translation(s) you perform will \nPERMANENTLY change the X "
              "and Y coordinates!\n\nDo you still wish to proceed with this option?");
    EXPECT_EQ(st.windows.find<frmPCT>(), nullptr);
    EXPECT_EQ(g->txtTitle->text(), "EMh versus X");
    EXPECT_EQ(st.survey.XCoord, before.XCoord);

    tp.dialogs.answer(Answer::Yes);
    g->mnuPCT_Click();
    auto* t = st.windows.find<frmPCT>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->windowTitle(), "Coordinate Translation Options");
    // Going ahead clears the title, axis labels and statistics at once, since the plot was drawn
    // from coordinates that are about to change. After the answer No the plot had stayed.
    EXPECT_EQ(g->txtTitle->text(), "");
    EXPECT_EQ(axis(g), "|||||");
    EXPECT_TRUE(g->Frame2->isHidden());
    EXPECT_EQ(t->pos() - g->pos(), QPoint(67, 50));
    EXPECT_TRUE(t->Command2->isHidden());
    EXPECT_TRUE(t->HScroll1->isHidden());
    // The controls appear as they are needed: choosing an option brings up the button that applies
    // it, and the slider and its number show for Option2, which needs an angle.
    t->Option3->click();
    EXPECT_FALSE(t->Command2->isHidden());
    EXPECT_TRUE(t->HScroll1->isHidden());
    EXPECT_EQ(forms::foreColour(t->Option3), QColor(0, 0, 255));
    t->Option2->click();
    EXPECT_FALSE(t->HScroll1->isHidden());
    EXPECT_FALSE(t->Text1->isHidden());
    EXPECT_EQ(forms::foreColour(t->Option3), QColor(0, 0, 0));
    t->HScroll1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(t->Text1->text(), "15");
    t->HScroll1->setValue(90);
    EXPECT_EQ(t->Text1->text(), "90");
    t->Command2_Click();
    QApplication::processEvents();
    EXPECT_EQ(st.windows.find<frmPCT>(), nullptr);
    EXPECT_EQ(g->txtTitle->text(), "Translation Completed...");
    EXPECT_EQ(tp.dialogs.messages().size(), 2u); // the two warnings, nothing else
    // Centre (200, 24): (300, 40) turns to (184, 124).
    EXPECT_NEAR(st.survey.XCoord[4], 184, 1e-9);
    EXPECT_NEAR(st.survey.YCoord[4], 124, 1e-9);
    // The centre is the mean of the coordinates, y (10 + 20 + 20 + 30 + 40) / 5 = 24. A quarter
    // turn takes an offset (dx, dy) to (-dy, dx). The largest dy, 16, gives the smallest x, 200 -
    // 16 = 184; the smallest dy, -14, gives 214; and dx = -100 gives the lowest y. The open
    // graphics window must have recomputed its ranges for this.
    EXPECT_NEAR(g->XRange.min, 184, 1e-9);
    EXPECT_NEAR(g->XRange.max, 214, 1e-9);
    EXPECT_NEAR(g->YRange.min, 24 - 100, 1e-9);
    EXPECT_EQ(st.survey.Sig1, before.Sig1);
    // The survey data file written afterwards carries the new coordinates.
    const common::SvyFile f = makeSvyFile(st.survey, true, false, "EMh", "EMv");
    EXPECT_NEAR(f.records[4][3], 184, 1e-6); // ID, row, status, x, y
    EXPECT_NEAR(f.records[4][4], 124, 1e-6);

    // Cancel changes nothing.
    tp.dialogs.answer(Answer::Yes);
    g->mnuPCT_Click();
    t = st.windows.find<frmPCT>();
    // The copy is taken after the dialog opened, so the comparison below covers choosing an option
    // and cancelling, and not the turn applied earlier.
    const SurveyData turned = st.survey;
    t->CHelp->click();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc07.rtf"), std::string::npos);
    t->Option1->click();
    t->Command1->click();
    QApplication::processEvents();
    EXPECT_EQ(st.survey.XCoord, turned.XCoord);
    EXPECT_EQ(st.windows.find<frmPCT>(), nullptr);

    // The dialog closes with the graphics window that opened it.
    tp.dialogs.answer(Answer::Yes);
    g->mnuPCT_Click();
    ASSERT_NE(st.windows.find<frmPCT>(), nullptr);
    g->mnuReturn_Click();
    // Qt carries out deferred deletions when control returns to the event loop, which does not
    // happen inside a test. Sending these events by hand lets the lookup run after they have been
    // handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(st.windows.find<frmPCT>(), nullptr);
}

TEST_F(Graphics, ANewImportClosesTheWindowsButRemovingSitesKeepsThemOpen) {
    start(lineSurvey());
    frmSvyGraph* g = open();
    tp.dialogs.answer(Answer::Yes);
    g->mnuPCT_Click();
    ASSERT_NE(st.windows.find<frmPCT>(), nullptr);

    // Sites dropped under the open window: the plots follow the current count.
    SurveyData& s = st.survey;
    // Cuts the count and the vectors that the plots below read. Ranges or loops that still used
    // the count from the load would run past the end of the shortened vectors.
    s.NumSites = 3;
    for (auto* v : {&s.XCoord, &s.YCoord, &s.Sig1, &s.Sig2, &s.Z1, &s.Z2})
        v->resize(3);
    s.SiteStatus.resize(3);
    g->mnuSs1x_Click();
    g->mnuSz1z2_Click();
    EXPECT_NE(st.windows.find<frmSvyGraph>(), nullptr);
    // Together with the map and its legend this leaves four windows open on the old survey, so
    // that the import has one of each kind to close.
    options(g);
    g->mnuVs1_Click();
    g->Command8_Click();
    ASSERT_NE(st.windows.find<frmIGC>(), nullptr);
    ASSERT_NE(st.windows.find<frmLegend>(), nullptr);

    main->mnuITSF_Click();
    auto* imp = st.windows.find<frmStructure>();
    ASSERT_NE(imp, nullptr);
    imp->Check1->click();
    imp->Check2->click();
    imp->Option1->click();
    imp->Text3->setText(TAVO_EXAMPLES_DIR "/transect_survey.txt");
    imp->Command1_Click();
    QApplication::processEvents();
    // The count of the new file is asserted first: it shows that the import went through, without
    // which the lookups below would say nothing about a replaced survey.
    ASSERT_EQ(st.survey.NumSites, 2918);
    EXPECT_EQ(st.windows.find<frmSvyGraph>(), nullptr);
    EXPECT_EQ(st.windows.find<frmPCT>(), nullptr);
    EXPECT_EQ(st.windows.find<frmIGC>(), nullptr);
    EXPECT_EQ(st.windows.find<frmLegend>(), nullptr);
}

TEST_F(Graphics, HistogramsCountOnceAndDrawTheirBars) {
    SurveyData s = lineSurvey();
    s.Sig1 = {0, 5, 10, 50, 100};
    s.TransSTD = {0.2, 0.4, 0.6, 0.8, 1.0};
    start(std::move(s));
    st.TAFlag = 1;
    frmSvyGraph* g = open();
    for (QAction* a : {g->mnuHs1, g->mnuHs2, g->mnuHz1, g->mnuHz2, g->mnuHta})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // Bins 1, 2, 2, 11, 20.
    int sum = 0;
    for (auto& bin : g->HistCounts)
        sum += bin[0];
    EXPECT_EQ(sum, 5);
    // The counts of the four filled bins, 1, 2, 11 and 20; with the sum of 5 above, the other bins
    // must be empty. The array counts bins from 0, so bin 11 is index 10.
    EXPECT_EQ(std::to_string(g->HistCounts[0][0]) + std::to_string(g->HistCounts[1][0]) +
                  std::to_string(g->HistCounts[10][0]) + std::to_string(g->HistCounts[19][0]),
              "1211");

    g->mnuHs1_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMh Histogram");
    EXPECT_EQ(axis(g), "0.00|50.00|100.00|0.0|1.0|2.0");
    // By hand: the mean is 165 / 5 = 33 and the squared deviations add up to 7180, so s is
    // sqrt(7180 / 4) = 42.367.
    EXPECT_EQ(panel(g), "EMh|u= 33.000|s= 42.367|min and max|0.000|100.000|||");
    EXPECT_TRUE(g->Frame2->isVisible());
    EXPECT_TRUE(g->Frame1->isHidden());
    EXPECT_FALSE(g->mnuOSS->isEnabled());
    const QColor green(0, 128, 0), white(Qt::white);
    // Twenty bins share the width from -1 to 1, so each is 0.1 wide and bin 2 is centred on -0.85.
    // Heights are relative to the tallest bar: 2 of 2 reaches -1 at the top, and 1 of 2 ends at
    // the middle, which is why bin 1 is green at 0.5 and white at -0.5.
    EXPECT_EQ(at(g, -0.85, -0.98), green); // bin 2, the tallest, reaches the top
    EXPECT_EQ(at(g, -0.95, 0.5), green);   // bin 1 at half height
    EXPECT_EQ(at(g, -0.95, -0.5), white);
    EXPECT_EQ(at(g, -0.9, 0.9), white);  // the gap between two bars
    EXPECT_EQ(at(g, -0.75, 0.9), white); // bin 3 is empty

    g->mnuHta_Click();
    EXPECT_EQ(g->txtTitle->text(), "Transition STD Variability Histogram");
    // The axis starts at 0 although the smallest transition value is 0.2, while the signal
    // histograms start at their minimum. Each value has a bin of its own, so the count axis ends
    // at 1. This histogram has no statistics panel.
    EXPECT_EQ(axis(g), "0.00|0.50|1.00|0.0|0.5|1.0");
    EXPECT_TRUE(g->Frame2->isHidden());

    // Sites removed under the open window: the bars keep their counts, the labels follow.
    resize(st.survey, 3);
    g->mnuHs1_Click();
    EXPECT_EQ(axis(g), "0.00|5.00|10.00|0.0|1.0|2.0");
}

TEST_F(Graphics, RowLinePlots) {
    start(rowSurvey());
    st.header.transect = true;
    frmSvyGraph* g = open();
    EXPECT_FALSE(g->mnuLine->menuAction()->isEnabled());
    frmIGC* d = options(g);
    // Check1 asks for line plots and Option2 sets the direction to x; Option1 would set y.
    // Applying the dialog builds the line index and enables the line menu.
    d->Check1->click();
    d->Option2->click();
    d->Command2_Click();
    QApplication::processEvents();
    EXPECT_EQ(st.windows.find<frmIGC>(), nullptr);
    for (QAction* a : {g->mnuLine->menuAction(), g->mnuLs2, g->mnuLs1s2})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(g->NumLines, 3);
    // A line is a run of sites with the same row number, and it is known by its position: the 2
    // typed into the box below means sites 3 to 5, which carry row number 7. Bounds count from 1
    // and include both ends, so a line of one site has equal bounds.
    EXPECT_EQ(g->LineBounds, (std::vector<std::pair<int, int>>{{1, 2}, {3, 5}, {6, 6}}));

    g->mnuLs1s2_Click();
    EXPECT_TRUE(g->Frame1->isVisible());
    EXPECT_EQ(g->txtTitle->text(), "Please use Line Plot Buttons to select a row to Display");
    g->Text1->setText("2");
    g->Command3_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMh & EMv versus X for Row #2");
    // Both axes span the whole survey and not just the chosen line, so that different lines can be
    // compared on one scale. The signal axis is common to s1 and s2.
    EXPECT_EQ(axis(g), "100|200|300|10.00|35.00|60.00");
    // Row 7 of the file: s1 30 to 40 and s2 40 to 30 between x 100 and 150, on 10 ... 60.
    EXPECT_TRUE(near(g, -0.875, 0.1, forms::qbColor(1)));
    // The point -0.875 is x = 112.5, a quarter of the way from 100 to 150. There s1 is 32.5 and s2
    // is 37.5; around the middle 35 with half range 25 that is -0.1 and 0.1, and the signs turn
    // because y grows downward.
    EXPECT_TRUE(near(g, -0.875, -0.1, forms::qbColor(2)));
    EXPECT_EQ(at(g, -1, 0.2), QColor(0, 255, 255));   // a sample site
    EXPECT_EQ(at(g, 1, -0.6), QColor(255, 255, 0));   // a masked site
    EXPECT_FALSE(near(g, 0, 0.8, forms::qbColor(1))); // nothing of the other lines
    EXPECT_TRUE(g->Command6->isEnabled());
    EXPECT_FALSE(g->Command7->isEnabled());
    g->Command6_Click();
    const std::string s1 = main->LblNm1->text().toStdString(),
                      s2 = main->LblNm2->text().toStdString();
    // By hand: s1 is 30, 40 and 50 at x 100, 150 and 300, so r = 2000 / sqrt(21666.7 * 200) =
    // 0.9608. The statistics cover the three sites of the line, not the whole survey.
    EXPECT_EQ(panel(g), s1 + "|u= 40.000|s= 10.000||||Corr(s1, x)|r= 0.9608|");
    EXPECT_TRUE(g->Command7->isEnabled());
    g->Command7_Click();
    EXPECT_EQ(panel(g), s1 + "|u= 40.000|s= 10.000|" + s2 +
                            "|u= 30.000|s= 10.000|s1 s2 Corr|r= 0.9608|r= -0.9608");
    EXPECT_FALSE(g->Command7->isEnabled());

    // A line of one site: its value, no deviation and no correlation.
    g->mnuLs1_Click();
    g->Text1->setText("3");
    g->Command3_Click();
    g->Command6_Click();
    // With one site the deviation would divide by n - 1 = 0, so a text takes its place and the
    // correlation stays blank.
    EXPECT_EQ(panel(g), s1 + "|u= 60.000|s= n/a||||Corr(s1, x)||");

    // Zero, no number, a number far too large, and one past the last of three lines. Plotting and
    // statistics each check the request for themselves, so there are two messages for each text.
    for (const char* text : {"0", "abc", "99999", "4"}) {
        tp.dialogs.clear();
        g->Text1->setText(text);
        g->Command3_Click();
        g->Command6_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 2u) << text;
        EXPECT_EQ(tp.dialogs.last().text, "Error! Requested Row # does not exist!");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    }
    EXPECT_EQ(g->Text1->text(), "4");

    // Stepping: from 0 to 1, up to the last line, and back.
    g->Text1->setText("0");
    std::string seen;
    // Notes the line number after a click, then "+" if a further step up is possible and "-" if a
    // step down is. With three lines, "1+ 2+- 3-" shows that each button is switched off at its
    // end of the range, so stepping cannot leave it.
    auto step = [&](QPushButton* b) {
        b->click();
        seen += g->Text1->text().toStdString() + (g->Command1->isEnabled() ? "+" : "") +
                (g->Command2->isEnabled() ? "-" : "") + " ";
    };
    for (QPushButton* b : {g->Command1, g->Command1, g->Command1, g->Command2, g->Command2})
        step(b);
    EXPECT_EQ(seen, "1+ 2+- 3- 2+- 1+ ");

    g->Frame1Tag = "y";
    g->Command3_Click();
    EXPECT_EQ(g->txtTitle->text(), "EMh versus Y for Row #1");
    EXPECT_EQ(axis(g), "10|25|40|10.00|35.00|60.00");
    g->Command6_Click();
    EXPECT_EQ(g->LblCorr->text(), "Corr(s1, y)");

    // Sites deleted by validation: the line menu waits for the next initialisation.
    resize(st.survey, 4);
    tp.dialogs.clear();
    g->Command3_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(g->mnuLine->menuAction()->isEnabled());
    EXPECT_TRUE(g->Frame1->isHidden());
    EXPECT_EQ(g->NumLines, 0);
    d = options(g);
    d->Check1->click();
    d->Option1->click();
    d->Command2_Click();
    // Built anew from the four sites left, whose row numbers are 3, 3, 7 and 7, so the second line
    // now ends at site 4.
    EXPECT_EQ(g->LineBounds, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}));
}

TEST_F(Graphics, ColourScaleMapsAndLegend) {
    frmSvyGraph* g = openWithTransitions();
    EXPECT_TRUE(g->mnuVta->isEnabled());
    // x 100 ... 300 is wider than y 10 ... 40: y spans 25 -+ 100.
    g->mnuGrid_Click();
    EXPECT_EQ(g->txtTitle->text(), "Grid Map of Survey Site Locations");
    // Both directions share one scale so that the map keeps its shape: the wider x range of 200 is
    // also given to y, around its middle of 25. Site 1 at y = 10 is then drawn at (25 - 10) / 100
    // = 0.15.
    EXPECT_EQ(axis(g), "100|200|300|-75|25|125");
    EXPECT_TRUE(darkBlue(at(g, -1, 0.15)));
    EXPECT_TRUE(g->Frame3->isHidden());

    // s1 10, 20, 25, 30, 40: z -1.34, -0.45, 0, 0.45, 1.34.
    g->mnuVs1_Click();
    EXPECT_EQ(g->txtTitle->text(), "ColorScale Map of EMh Signal Data");
    EXPECT_EQ(axis(g), "100|200|300|-75|25|125");
    const double px[] = {-1, -0.5, 0, 0.5, 1}, py[] = {0.15, 0.05, 0.05, -0.05, -0.15};
    // Signal classes are split at one deviation below the mean, the mean, and one deviation above
    // it. The third site lies exactly on the mean and falls in class 2, so a bound belongs to the
    // class below it, as with the transition values.
    const int signalClass[] = {1, 2, 2, 3, 4}, transitionClass[] = {1, 2, 3, 4, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at(g, px[i], py[i]), QColor(g->ColorTable[0][signalClass[i] - 1])) << i;
    EXPECT_TRUE(g->Frame3->isVisible());
    EXPECT_EQ(g->Command8Tag, "n/a");
    EXPECT_FALSE(g->mnuOSS->isEnabled());

    g->mnuVta_Click();
    EXPECT_EQ(g->txtTitle->text(), "ColorScale Map of z1 Transition Signal Variability");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(at(g, px[i], py[i]), QColor(g->ColorTable[0][transitionClass[i] - 1])) << i;
    g->Command8_Click();
    auto* legend = st.windows.find<frmLegend>();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->windowTitle(), "ColorScale Legend");
    EXPECT_EQ(legend->Label1->text(), "z1 TA-STD < 0.5");
    EXPECT_EQ(legend->Label2->text(), "0.5 < z1 TA-STD < 0.75");
    EXPECT_EQ(legend->Label4->text(), "z1 TA-STD > 1.0");
    for (int c = 0; c < 4; ++c) {
        const QPointF p = legend->Picture->toPixel(440, 320 + 360 * c) + QPointF(3, 0);
        EXPECT_EQ(legend->Picture->image().pixelColor(p.toPoint()), QColor(g->ColorTable[0][c]));
    }
    // The legend is closed and the events run, so that the next press of the button opens a new
    // one. The test below covers a legend that stays open.
    legend->close();
    QApplication::processEvents();

    // Grey, 10-pixel dots.
    frmIGC* d = options(g);
    d->optGray->click();
    d->HScroll1->setValue(10);
    d->Command2_Click();
    EXPECT_EQ(g->DotSize, 10);
    g->mnuVs1_Click();
    EXPECT_EQ(g->txtTitle->text(), "GrayScale Map of EMh Signal Data");
    // The third site has z = 0 and so class 2, index 1 of the grey row. Reading 3 pixels beside
    // its centre also checks the size: a 10-pixel dot reaches 5 pixels out, while the starting
    // size of 4 would reach only 2.
    const QPointF centre = g->Picture->toPixel(0, 0.05);
    EXPECT_EQ(g->Picture->image().pixelColor((centre + QPointF(3, 0)).toPoint()),
              QColor(g->ColorTable[3][1]));
    g->Command8_Click();
    legend = st.windows.find<frmLegend>();
    EXPECT_EQ(legend->windowTitle(), "GrayScale Legend");
    EXPECT_EQ(legend->Label1->text(), "< 1 STD below Signal mean");
    EXPECT_EQ(legend->Label3->text(), "0 to 1 STD above Signal mean");
}

// An open legend describes the map on show: keeping the classes of the map it was opened on, it
// would go on naming "z1 TA-STD" classes beside a signal map after the transition map, also when
// "display" is pressed again.
TEST_F(Graphics, AnOpenLegendDescribesTheMapOnShow) {
    frmSvyGraph* g = openWithTransitions();
    g->mnuVta_Click();
    g->Command8_Click();
    auto* legend = st.windows.find<frmLegend>();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->Label1->text(), "z1 TA-STD < 0.5");
    // Drawing another map is enough to change the open legend; the button is not pressed in
    // between. Pressing it afterwards has to find the same window again and not open a second one.
    g->mnuVs1_Click();
    EXPECT_EQ(legend->Label1->text(), "< 1 STD below Signal mean");
    g->mnuVta_Click();
    g->Command8_Click();
    ASSERT_EQ(st.windows.find<frmLegend>(), legend);
    EXPECT_EQ(legend->Label4->text(), "z1 TA-STD > 1.0");
    // A grey map draws its legend in grey.
    frmIGC* d = options(g);
    d->optGray->click();
    d->Command2_Click();
    g->mnuVs1_Click();
    EXPECT_EQ(legend->windowTitle(), "GrayScale Legend");
    const QPointF p = legend->Picture->toPixel(440, 320) + QPointF(3, 0);
    EXPECT_EQ(legend->Picture->image().pixelColor(p.toPoint()), QColor(g->ColorTable[3][0]));
}

TEST_F(Graphics, OptionsDialog) {
    start(lineSurvey());
    // Without a transect survey the line controls of the dialog have no use and must be disabled,
    // whatever else can be chosen.
    st.header.transect = false;
    frmSvyGraph* g = open();
    frmIGC* d = options(g);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Graphics Initialization");
    for (QWidget* w : {(QWidget*)d->Check1, (QWidget*)d->Label1, (QWidget*)d->Option1,
                       (QWidget*)d->Option2, (QWidget*)d->Check2, (QWidget*)d->Check3})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         {(QWidget*)d->Check2, (QWidget*)d->Check4, (QWidget*)d->optColor1, (QWidget*)d->optDP2})
        EXPECT_EQ(forms::foreColour(w), QColor(forms::LightBlue)) << w->objectName().toStdString();
    EXPECT_EQ(forms::foreColour(d->optGray), QColor(Qt::black));
    // The sixteen swatches run palette by palette: k / 4 is the row of the colour table and k % 4
    // the class, so swatch 6 shows row 1, class 2.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(d->Swatch[k]->palette().color(QPalette::Base),
                  QColor(g->ColorTable[k / 4][k % 4]));
    EXPECT_EQ(d->Text1->text(), "4");
    // The slider holds a value below its minimum at that minimum, so a dot size of 0 cannot be
    // chosen.
    d->HScroll1->setValue(0);
    EXPECT_EQ(d->Text1->text(), "1");
    d->CHelp->click();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc03.rtf"), std::string::npos);

    // Cancel after changes leaves the window as it was.
    g->SetHLOps(0, 0);
    d->optGray->click();
    d->optDP5->click();
    d->Check4->click();
    EXPECT_EQ(forms::foreColour(d->Check4), QColor(Qt::black));
    d->Command1_Click();
    QApplication::processEvents();
    // Gives palette, decimals, dot size, masked highlight and sample highlight as digits. The
    // start settings with both highlights off read "12400".
    auto settings = [g] {
        int p = 0, dp = 0, dot = 0;
        g->RetrieveCCDDP(p, dp, dot);
        return std::to_string(p) + std::to_string(dp) + std::to_string(dot) +
               std::to_string(g->HLMaskedSites) + std::to_string(g->HLSampleSites);
    };
    EXPECT_EQ(settings(), "12400");
    // Initialize untouched: the same choices, both highlights on, the grid leaves lines off.
    options(g)->Command2_Click();
    // The highlights had been switched off in the window, and applying the untouched dialog turns
    // them on: its boxes start ticked and do not take over the window's current state. Palette,
    // decimals and dot size come out unchanged.
    EXPECT_EQ(settings(), "12411");
    EXPECT_FALSE(g->mnuLine->menuAction()->isEnabled());

    // A transect line plot needs its direction; without it nothing at all is applied.
    st.header.transect = true;
    g->SetHLOps(0, 0);
    d = options(g);
    d->Check1->click();
    d->optGray->click();
    d->optDP3->click();
    tp.dialogs.clear();
    d->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Please select the Transect Direction before attempting to initialize Line Plots!");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    // The direction is checked before anything is applied. Grey and three decimals were already
    // chosen in the dialog, yet the window keeps its settings, and the dialog stays open so that
    // the choice can be completed.
    EXPECT_EQ(settings(), "12400");
    EXPECT_EQ(st.windows.find<frmIGC>(), d);
    d->Option1->click();
    d->Command2_Click();
    EXPECT_EQ(settings(), "43411");
    EXPECT_EQ(g->ActivePalette, 4);
    EXPECT_EQ(g->Frame1Tag, "y");
}

TEST_F(Graphics, OneSignalKeepsItsSecondSignalEntriesOff) {
    start(lineSurvey(1), 1);
    st.header.transect = true;
    frmSvyGraph* g = open();
    frmIGC* d = options(g);
    d->Check1->click();
    d->Option2->click();
    d->Command2_Click();
    // The first-signal entries are enabled, z1 included because decorrelation is marked as done.
    // The second-signal entries stay off although the fixture fills Sig2 and Z2, and the
    // transition entries stay off because TAFlag is not set.
    for (QAction* a : {g->mnuLine->menuAction(), g->mnuLs1, g->mnuHs1, g->mnuHz1, g->mnuVz1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction* a :
         {g->mnuLs2, g->mnuLs1s2, g->mnuHs2, g->mnuHz2, g->mnuHta, g->mnuVs2, g->mnuVz2, g->mnuVta})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(Graphics, SaveScreenshots) {
    SurveyReadOptions o;
    o.layout = recordLayout(true, true, true);
    SurveyReadResult r = readSurveyFile(TAVO_EXAMPLES_DIR "/transect_survey.txt", o);
    r.survey.SigLabel[0] = "EMh";
    r.survey.SigLabel[1] = "EMv";
    ASSERT_TRUE(decorrelate(r.survey, 2.0, 3.0).ok);
    // Gives twelve sites spread over the file the statuses 1 to 6, each twice, so that highlighted
    // points appear in the pictures. The last index is 2200, within the 2918 sites of the file.
    for (int i = 0; i < 12; ++i)
        r.survey.SiteStatus[i * 200] = 1 + i % 6;
    start(std::move(r.survey));
    frmSvyGraph* g = open();
    // Each graph covers a good part of the empty canvas (a histogram's bars are one colour),
    // and differs from the last.
    const QImage empty = g->Picture->image().convertToFormat(QImage::Format_RGB32);
    QImage last = empty;
    // Counts the pixels that differ from the empty canvas and asks for at least one in 200.
    // Comparing with the previous graph as well catches a handler that leaves the old plot
    // standing. Both images are brought to the same format first, so that the pixel values can be
    // compared.
    auto drawn = [&](const char* name) {
        const QImage now = g->Picture->image().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(now.size(), empty.size()) << name;
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += now.pixel(x, y) != empty.pixel(x, y);
        EXPECT_GE(changed, now.width() * now.height() / 200) << name;
        EXPECT_NE(now, last) << name;
        last = now;
    };
    forms::testing::saveScreenshot(g, "vedi_graph_empty", dir.path());
    g->mnuSs1x_Click();
    forms::testing::saveScreenshot(g, "vedi_graph_s1x", dir.path());
    drawn("s1x");
    g->mnuSz1z2_Click();
    forms::testing::saveScreenshot(g, "vedi_graph_rsd", dir.path());
    drawn("rsd");
    tp.dialogs.answer(Answer::Yes);
    g->mnuPCT_Click();
    auto* t = st.windows.find<frmPCT>();
    forms::testing::saveScreenshot(t, "vedi_pct", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(t), ::testing::IsEmpty());
    t->Option2->click();
    t->HScroll1->setValue(45);
    forms::testing::saveScreenshot(t, "vedi_pct_rotate", dir.path());
    t->close();
    // Set before the options dialog opens, because Check1 is disabled without it; the line plots
    // further down need the index that this dialog builds.
    st.header.transect = true;
    g->mnuIGC_Click();
    auto* d = st.windows.find<frmIGC>();
    d->Check1->click();
    d->Option2->click();
    forms::testing::saveScreenshot(d, "vedi_igc", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(d), ::testing::IsEmpty());
    d->Command2_Click();
    g->mnuHs1_Click();
    forms::testing::saveScreenshot(g, "vedi_graph_hist", dir.path());
    drawn("hist");
    g->mnuLs1s2_Click();
    g->Text1->setText("5");
    g->Command3_Click();
    g->Text1->setText("6");
    g->Command3_Click();
    // Command6 and then Command7 fill both blocks of the statistics panel for the line on show, so
    // the picture has the panel at its fullest.
    g->Command6_Click();
    g->Command7_Click();
    forms::testing::saveScreenshot(g, "vedi_graph_lines", dir.path());
    drawn("lines");
    g->mnuVs1_Click();
    forms::testing::saveScreenshot(g, "vedi_graph_csg", dir.path());
    drawn("csg");
    EXPECT_THAT(forms::testing::unfitCaptions(g), ::testing::IsEmpty());
    g->Command8_Click();
    auto* legend = st.windows.find<frmLegend>();
    ASSERT_NE(legend, nullptr);
    forms::testing::saveScreenshot(legend, "vedi_legend", dir.path());
    // Four class colours and at least two more, such as the background and the lettering, have to
    // be present.
    EXPECT_GE(forms::testing::distinctColours(legend->Picture->image()), 6);
    EXPECT_THAT(forms::testing::unfitCaptions(legend), ::testing::IsEmpty());
}
