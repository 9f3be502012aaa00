// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frm1dMain.h"
#include "doreridoz/app/exploration/frm1dPro.h"
#include "doreridoz/app/testfixture.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <cmath>
#include <filesystem>

using namespace doreridoz;
using forms::ChartAxis;

namespace {

// Three sites (101, 102, 103.5) at depths 10, 30 and 90 cm; ECe 2 ... 10, SP 30 + site.
// The ECe values smooth to the values below (numpy: a least-squares line of the deviations
// over the site means at each depth), r = 0.982643.
const double Ece[3][3] = {{2, 3, 5}, {4, 4, 7}, {6, 8, 10}};
const double Depth[3] = {10, 30, 90};
const double SiteId[3] = {101, 102, 103.5};
// Values run site by site with depth changing fastest, the order of the plot vectors, so index 5
// is the second site at 90 cm.
const double Smoothed[9] = {2.2384106, 2.6721854, 5.0894040, 3.6291391, 4.5099338,
                            6.8609272, 6.1324503, 7.8178808, 10.0496689};

// Each row sums to 9, so every site mean is 3 and a line fitted over the site means has no spread
// to work with. The refusal cases use this set.
const double SameMeans[3][3] = {{2, 3, 4}, {4, 3, 2}, {1, 3, 5}};

// Builds the rows in the order the plot needs: all depths of one site, then the next site. Row 5
// is therefore site 102 at 90 cm with ECe 7. The scale multiplies only the ECe column, so -1 gives
// negative values while site, depth and SP stay the same.
ProfileData profile(double scale = 1, const double (&ece)[3][3] = Ece) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP"};
    d.ProUnits = {"#", "cm", "dS/m", "%"};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d.ProData.push_back({SiteId[i], Depth[j], scale * ece[i][j], 30.0 + i});
    return d;
}

// Drives the plot window and its set-up dialog through their handlers. The plot state behind p
// belongs to the program state, so it outlives a closed window, while w has to be looked up again
// after each reopening.
struct ProfilePlot : doreridoz::testing::Program {
    frm1dMain* w = nullptr;
    exploration::ProfilePlot& p = st.profilePlot;

    void SetUp() override { start(); }
    // Loads the data before the menu handler runs, because the window takes its sizes and site
    // list from the loaded profile. The site count is passed separately from the rows, which lets
    // a caller announce two sites for nine rows. The assertion leaves only this helper, not the
    // calling test.
    void open(const ProfileData& d = profile(), int sites = 3) {
        loadProfile(d, sites, 3, ProfileType::Generic);
        st.ProSummarized = true;
        main->mnuProSM_Click();
        w = st.windows.find<frm1dMain>();
        ASSERT_NE(w, nullptr);
    }
    // Returns the dialog found after the request, or null if there is none. Calling it while the
    // dialog is open repeats the request, which puts the options back to their defaults.
    frm1dPro* setup() {
        w->mnuNew_Click();
        return st.windows.find<frm1dPro>();
    }
    // The set-up confirmed as it opens (or after `choose`), then "Create Plot".
    void plot(const std::function<void(frm1dPro&)>& choose = {}) {
        // The choices have to come before the click on Command1, since that click closes the
        // dialog and enables "Create Plot". The plot handler is then called directly, so this path
        // does not depend on the menu entry being enabled.
        frm1dPro* s = setup();
        ASSERT_NE(s, nullptr);
        if (choose)
            choose(*s);
        s->Command1->click();
        w->mnuCNP_Click();
    }
    // Asks whether the control would show if the window did, so the answer does not depend on the
    // window itself being on screen.
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    static void expectLimits(const forms::Chart& c, double x0, double x1, double y0, double y1) {
        EXPECT_NEAR(c.axisMin(ChartAxis::X), x0, 1e-12);
        EXPECT_NEAR(c.axisMax(ChartAxis::X), x1, 1e-12);
        EXPECT_NEAR(c.axisMin(ChartAxis::Y), y0, 1e-12);
        EXPECT_NEAR(c.axisMax(ChartAxis::Y), y1, 1e-12);
    }
    // A pixel to the right of a point whose whole-pixel distance from it is `distance`.
    forms::ChartMouse beside(int site, int depth, int distance) const {
        return doreridoz::testing::pixelBeside(*w->Chart2D1, site, depth, distance);
    }
    void press(int site, int depth, int distance = 0) {
        // Calls the handler with a computed pixel instead of sending a mouse event. The default
        // distance of 0 hits the point itself.
        w->Chart2D1_MouseDown(beside(site, depth, distance));
    }
    // Chart group 1 holds one line per site and group 2 holds the pick marker, so the series
    // number here is the site's 1-based position.
    forms::SeriesStyle line(int s) const { return w->Chart2D1->style(1, s); }
    void expectHilited(int site) const {
        // Checks every line, so a high-light left behind on another site fails too. Site 0 matches
        // no line and therefore means that none is high-lighted.
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(line(s).lineColour, forms::qbColor(s == site ? 4 : 1)) << s;
            EXPECT_EQ(line(s).lineWidth, s == site ? 2 : 1) << s;
        }
    }
};

TEST_F(ProfilePlot, LoadsWithTheSiteListHiddenAndNothingToPrint) {
    open();
    EXPECT_EQ(w->windowTitle(), "1D Profile Plot Display");
    // "None" comes first and the three sites follow, so a list index equals the number of the
    // site's line and 0 stands for no site.
    EXPECT_EQ(w->Combo1->count(), 4);
    EXPECT_EQ(w->Combo1->itemText(0), "None");
    EXPECT_EQ(w->Combo1->itemText(3), "103.5");
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->Label3->text(), "None");
    // The member starts as 0 in the class, so a true value here shows that loading has already set
    // it.
    EXPECT_TRUE(w->listPick());
    EXPECT_EQ(w->hiliteSeries(), 0);
    for (const QWidget* c :
         {static_cast<QWidget*>(w->Combo1), static_cast<QWidget*>(w->Label1),
          static_cast<QWidget*>(w->Label2), static_cast<QWidget*>(w->Label3),
          static_cast<QWidget*>(w->Chart2D1), static_cast<QWidget*>(w->Chart2D2)})
        EXPECT_FALSE(shown(c)) << c->objectName().toStdString();
    EXPECT_FALSE(w->mnuPrint->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnuSave->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnuCNP->isEnabled());
    EXPECT_EQ(p.PlotSites, 3);
    EXPECT_EQ(p.PlotDepths, 3);
    // The vectors get their 3 x 3 = 9 places when the window loads, before a variable is chosen.
    // The dialog fills only as many places as it finds.
    EXPECT_EQ(p.PlotRaw.size(), 9u);
    EXPECT_EQ(p.PlotFit.size(), 9u);
}

TEST_F(ProfilePlot, SetUpDialogShowsItsControlsAndWritesAtOnce) {
    open();
    // Both values are the opposite of the defaults, so the checks after the request can tell a
    // reset from values that were right already.
    p.LogFit = 1;
    p.SameScale = 0;
    frm1dPro* s = setup();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(p.LogFit, 0) << "reset by the opener";
    // A value of -1 means one scale for both charts and 0 means separate scales.
    EXPECT_EQ(p.SameScale, -1);
    EXPECT_EQ(s->windowTitle(), "1D Profile Plot Initialization");
    const struct {
        QWidget* control;
        QString caption, tip;
    } controls[] = {
        {s->Frame1, "Profile Initialization", ""},
        {s->Label1, "Please select data for profile analysis:", ""},
        {s->Combo1, "", " select your data column from this list "},
        {s->Label2,
         "Apply ln-fitting algorithm:", "note: do NOT use this algorithm on ln-transformed data"},
        {s->Option1, "Yes", " apply the estimation algorithm to the log transformed profile data "},
        {s->Option2, "No",
         " no NOT log transform the profile data before applying the estimation algorithm "},
        {s->Label3, "Sampling units:", ""},
        {s->Text1, "", " enter the profile data sample units here "},
        {s->Label4, "Depth units:", ""},
        {s->Text2, "", " enter the depth units here "},
        {s->Frame2, "Scale", " define the profile plot x-axis scales here "},
        {s->Option3, "Same scale for raw and smoothed data plots", ""},
        {s->Option4, "Different scales for raw and smoothed data plots", ""},
        {s->Command1, "Initialize Plot", " initialize the plotting options shown above "},
        {s->Command2, "Cancel", " exit without initializing any plotting options "},
        {s->CHelp, "H", " OnLine Help... "},
    };
    // The caption is read through whichever base class the control has. The list and the text
    // boxes match none of them and keep an empty caption, as the table expects.
    for (const auto& c : controls) {
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(c.control))
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c.control))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c.control))
            caption = g->title();
        EXPECT_EQ(caption, c.caption) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->toolTip(), c.tip) << c.control->objectName().toStdString();
    }
    // The first variable is chosen and copied; the units of it and of depth are shown.
    EXPECT_EQ(s->Combo1->count(), 2);
    EXPECT_EQ(s->Combo1->itemText(1), "SP");
    // The variable number counts from the first column after site and depth, so 1 is profile
    // column 3, ECe.
    EXPECT_EQ(p.DataCol, 1);
    EXPECT_EQ(p.DataLabel, "ECe");
    // Index 5 is the second site at the third depth, which is 7 in the ECe table.
    EXPECT_EQ(p.PlotRaw[5], 7);
    EXPECT_EQ(s->Text1->text(), "dS/m");
    EXPECT_EQ(s->Text2->text(), "cm");
    EXPECT_TRUE(s->Option2->isChecked());
    EXPECT_TRUE(s->Option3->isChecked());
    // The chosen option of each pair is drawn in colour 9 and the other in colour 0, so both
    // members of a pair are checked after a change.
    const auto colour = [](QWidget* o) { return forms::foreColour(o); };
    EXPECT_EQ(colour(s->Option1), forms::qbColor(0));
    EXPECT_EQ(colour(s->Option2), forms::qbColor(9));
    EXPECT_EQ(colour(s->Option3), forms::qbColor(9));
    EXPECT_EQ(colour(s->Option4), forms::qbColor(0));

    // Options and the variable take effect at once, and "Cancel" undoes none of them.
    s->Option1->select();
    s->Option4->select();
    EXPECT_EQ(p.LogFit, 1);
    EXPECT_EQ(p.SameScale, 0);
    EXPECT_EQ(colour(s->Option1), forms::qbColor(9));
    EXPECT_EQ(colour(s->Option2), forms::qbColor(0));
    EXPECT_EQ(colour(s->Option3), forms::qbColor(0));
    EXPECT_EQ(colour(s->Option4), forms::qbColor(9));
    s->Combo1->setListIndex(1);
    EXPECT_EQ(s->Text1->text(), "%");
    // Enabled by hand so that the later check proves that "Cancel" disables it, not that it was
    // never enabled.
    w->mnuCNP->setEnabled(true);
    s->Command2->click();
    EXPECT_EQ(st.windows.find<frm1dPro>(), nullptr);
    EXPECT_EQ(p.DataCol, 2);
    EXPECT_EQ(p.DataLabel, "SP");
    // SP depends only on the site, so each value appears once for each of the three depths.
    EXPECT_EQ(p.PlotRaw, (std::vector<double>{30, 30, 30, 31, 31, 31, 32, 32, 32}));
    EXPECT_EQ(p.LogFit, 1);
    EXPECT_EQ(p.SameScale, 0);
    EXPECT_FALSE(w->mnuCNP->isEnabled());

    // "Initialize Plot" takes the units as edited and enables "Create Plot".
    s = setup();
    s->Text1->setText("mS/cm");
    s->Text2->setText("in");
    s->Command1->click();
    EXPECT_EQ(p.DataUnits, "mS/cm");
    EXPECT_EQ(p.DepthUnits, "in");
    // The reopened dialog starts at the first variable again, so the earlier choice of SP is
    // replaced by ECe.
    EXPECT_EQ(p.DataLabel, "ECe");
    EXPECT_TRUE(w->mnuCNP->isEnabled());

    // Asked for again while open, the dialog shows the options as the request reset them.
    s = setup();
    s->Option1->select();
    s = setup();
    EXPECT_EQ(p.LogFit, 0);
    EXPECT_TRUE(s->Option2->isChecked());
    EXPECT_EQ(colour(s->Option1), forms::qbColor(0));

    // Cleared first so that the last dialog can only come from the help button.
    tp.dialogs.clear();
    s->CHelp->click();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc46.rtf"), std::string::npos);
}

TEST_F(ProfilePlot, DrawsRawAndSmoothedChartsOnOneOrTwoScales) {
    open();
    plot();
    const forms::Chart& raw = *w->Chart2D1;
    const forms::Chart& fit = *w->Chart2D2;
    EXPECT_TRUE(shown(&raw));
    EXPECT_TRUE(shown(&fit));
    EXPECT_EQ(raw.header(), "Raw Profile Data: ECe");
    EXPECT_EQ(fit.header(), "Smoothed (Fitted) Data: r = 0.9826");
    // ECe runs from 2 to 10 and 5 % of that span is 0.4, giving 1.6 to 10.4. Depth runs from 10 to
    // 90 with a margin of 4, giving 6 to 94.
    expectLimits(raw, 1.6, 10.4, 6, 94);
    // The second depth axis has to carry the same limits as the first, or its ticks would not
    // agree with the plotted points.
    EXPECT_NEAR(raw.axisMin(ChartAxis::Y2), 6, 1e-12);
    EXPECT_NEAR(raw.axisMax(ChartAxis::Y2), 94, 1e-12);
    // With one scale the smoothed chart takes the limits of the raw values, although its own
    // values run from about 2.24 to 10.05.
    expectLimits(fit, 1.6, 10.4, 6, 94);
    EXPECT_EQ(raw.seriesCount(1), 3);
    EXPECT_EQ(raw.pointCount(1, 3), 3);
    // Series and points count from 1, so this is the second site at the third depth.
    EXPECT_EQ(raw.x(1, 2, 3), 7);
    EXPECT_EQ(raw.y(1, 2, 3), 90);
    EXPECT_EQ(raw.shownCount(2, 1), 0) << "no pick marker yet";
    const forms::SeriesStyle site = raw.style(1, 1), marker = raw.style(2, 1),
                             smooth = fit.style(1, 2);
    EXPECT_EQ(site.symbol, forms::symbol::Box);
    EXPECT_EQ(site.symbolSize, 4);
    EXPECT_EQ(site.lineColour, forms::qbColor(1));
    EXPECT_EQ(marker.symbol, forms::symbol::Dot);
    EXPECT_EQ(marker.symbolSize, 5);
    EXPECT_EQ(marker.symbolColour, forms::qbColor(9));
    EXPECT_EQ(marker.line, forms::line::None);
    EXPECT_EQ(smooth.symbol, forms::symbol::None);
    EXPECT_EQ(smooth.line, forms::line::Solid);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(fit.x(1, k / 3 + 1, k % 3 + 1), Smoothed[k], 5e-7) << k;
    // The state keeps r in full precision, while the chart heading rounds it to four decimals.
    EXPECT_NEAR(p.FitR, 0.98264264, 1e-8);
    EXPECT_TRUE(shown(w->Combo1));
    EXPECT_TRUE(shown(w->Label3));
    EXPECT_TRUE(w->mnuPrint->menuAction()->isEnabled());
    EXPECT_TRUE(w->mnuSave->menuAction()->isEnabled());
    // Drawing uses up the confirmation: the set-up has to be initialized again before the entry is
    // enabled for another plot.
    EXPECT_FALSE(w->mnuCNP->isEnabled());

    // Different scales: the smoothed chart spans the fitted values, from 0 up.
    plot([](frm1dPro& s) { s.Option4->select(); });
    expectLimits(raw, 1.6, 10.4, 6, 94);
    // The margin is 5 % of the fitted span, about 0.39, so the axis should run from about 1.85 to
    // 10.44.
    const double lo = 2.2384106, hi = 10.0496689, m = 0.05 * (hi - lo);
    EXPECT_NEAR(fit.axisMin(ChartAxis::X), lo - m, 1e-6);
    EXPECT_NEAR(fit.axisMax(ChartAxis::X), hi + m, 1e-6);
    EXPECT_NEAR(p.PlotValMin, lo, 1e-6) << "the range variables describe the fitted values";

    // Negative values: the maximum starts at 0, so the range ends 5 % beyond 0.
    w->close();
    open(profile(-1));
    plot();
    // The values run from -10 to -2, but with the maximum held at 0 the span is 10 and the margin
    // 0.5, hence -10.5 to 0.5.
    expectLimits(*w->Chart2D1, -10.5, 0.5, 6, 94);
}

TEST_F(ProfilePlot, RefusedFitsHideBothChartsAndKeepTheLastResults) {
    open();
    plot();
    const std::vector<double> lastFit = p.PlotFit;
    // Both results are copied, since the plot state is shared by every window opened later in this
    // test.
    const double lastR = p.FitR;
    ProfileData zero = profile();
    // Row 4 is the second site at 30 cm and column index 2 is ECe. One zero among the values is
    // enough for the log fit to refuse.
    zero.ProData[4][2] = 0;
    const struct {
        ProfileData data;
        int sites;
        bool log;
        const char* message;
    } cases[] = {
        {zero, 3, true,
         "Error: Profile data contains values less or equal to zero.\n"
         "You can not employ the log fitting algorithm on this data."},
        {profile(), 2, false,
         "Error: The profile smoothing algorithm needs 3 to 50 sample sites; this file has 2."},
        {profile(1, SameMeans), 3, false,
         "Error: Every sample site has the same mean value.\n"
         "The profile smoothing algorithm can not be applied to this data."},
    };
    for (const auto& c : cases) {
        // The window is closed before the next data set is loaded, so each case starts from a
        // newly opened window with hidden charts.
        w->close();
        open(c.data, c.sites);
        tp.dialogs.clear();
        plot([&c](frm1dPro& s) {
            if (c.log)
                s.Option1->select();
        });
        expectOnlyMessage(c.message, false);
        EXPECT_FALSE(shown(w->Chart2D1));
        EXPECT_FALSE(shown(w->Chart2D2));
        EXPECT_FALSE(shown(w->Combo1));
        EXPECT_TRUE(w->mnuCNP->isEnabled()) << "the user may choose again";
        EXPECT_FALSE(w->mnuPrint->menuAction()->isEnabled());
        // Opening sizes the fitted values for the announced sites at three depths: 9 places for
        // three sites and 6 for two.
        EXPECT_EQ(p.PlotFit.size(), static_cast<size_t>(3 * c.sites));
        // The coefficient still belongs to the last fit that succeeded, since neither reopening
        // nor a refused fit writes it.
        EXPECT_EQ(p.FitR, lastR);
        // A refused fit leaves by an early path, which has to restore the pointer as well.
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    }
    // The log fit refused on the same sizes leaves the last fitted values as they were.
    w->close();
    open(zero);
    // Put back after opening, so the comparison covers only what the refused fit does to the
    // values and not what opening does.
    p.PlotFit = lastFit;
    plot([](frm1dPro& s) { s.Option1->select(); });
    EXPECT_EQ(p.PlotFit, lastFit);
    // 64 sites are more than the smoothing takes.
    ProfileData many;
    // Three columns leave a single variable after site and depth, so the dialog's default choice
    // is the only one.
    many.ProLabel = {"Site ID", "Sample Depth", "ECe"};
    many.ProUnits = {"#", "cm", "dS/m"};
    for (int i = 1; i <= 64; ++i)
        for (int j = 1; j <= 2; ++j)
            many.ProData.push_back({1.0 * i, 30.0 * j, 1.0 * i + j});
    w->close();
    // Loaded without the helper because open() always announces three depths, while these 128 rows
    // hold two depths for each of 64 sites.
    loadProfile(many, 64, 2, ProfileType::Generic);
    main->mnuProSM_Click();
    w = st.windows.find<frm1dMain>();
    tp.dialogs.clear();
    plot();
    expectOnlyMessage(
        "Error: The profile smoothing algorithm needs 3 to 50 sample sites; this file has 64.",
        false);
    EXPECT_FALSE(shown(w->Chart2D1));
}

TEST_F(ProfilePlot, PicksAndTheSiteListHighLightOneSite) {
    open();
    plot();
    forms::Chart& c = *w->Chart2D1;
    press(2, 2, 4);
    EXPECT_EQ(w->hiliteSeries(), 0) << "4 pixels away is no pick";
    EXPECT_EQ(c.shownCount(2, 1), 0);
    // Three pixels is the farthest distance that still counts as a pick; the press at four pixels
    // just before had no effect.
    press(2, 2, 3);
    EXPECT_EQ(w->hiliteSeries(), 2);
    EXPECT_EQ(c.shownCount(2, 1), 1);
    EXPECT_EQ(c.x(2, 1, 1), 4);
    EXPECT_EQ(c.y(2, 1, 1), 30);
    EXPECT_EQ(c.style(2, 1).symbol, forms::symbol::Dot);
    EXPECT_EQ(w->Label3->text(), "102");
    // A pick on the chart clears the list flag, which later decides whether a press on the
    // marker's own point is ignored.
    EXPECT_FALSE(w->listPick());
    expectHilited(2);
    // Another site: the marker moves, the previous line returns to normal.
    press(3, 1);
    EXPECT_EQ(c.shownCount(2, 1), 1);
    EXPECT_EQ(c.x(2, 1, 1), 6);
    EXPECT_EQ(w->Label3->text(), "103.5");
    expectHilited(3);
    // Only presses that moved the marker count: the one four pixels away did not, and the next one
    // on the marker's own point will not either.
    EXPECT_EQ(w->pickCount(), 2);
    // The marker's own point again: only the footer changes.
    press(3, 1);
    EXPECT_EQ(c.footer(), "X = 6.00, Y = 10.00");
    EXPECT_EQ(w->pickCount(), 2);
    // Outside the plotting area nothing changes.
    w->Chart2D1_MouseDown({Qt::LeftButton, Qt::NoModifier, 1, 1});
    expectHilited(3);

    // The list: site 1 high-lighted and the marker hidden; "None" removes the high-light.
    w->Combo1->setListIndex(1);
    expectHilited(1);
    // The marker is hidden through its symbol, so a later pick has to set the symbol again as well
    // as the position.
    EXPECT_EQ(c.style(2, 1).symbol, forms::symbol::None);
    EXPECT_EQ(w->Label3->text(), "101");
    EXPECT_TRUE(w->listPick());
    // Choosing the same entry twice must leave the site high-lighted; the list does not work as a
    // toggle.
    w->Combo1->setListIndex(1);
    expectHilited(1);
    // After a list choice the marker's point picks again and shows the marker.
    press(3, 1);
    // The same press was ignored earlier while the marker stood there. After a list choice the
    // flag is set, so the pick goes through.
    expectHilited(3);
    EXPECT_EQ(c.style(2, 1).symbol, forms::symbol::Dot);
    w->Combo1->setListIndex(0);
    expectHilited(0);
    EXPECT_EQ(w->Label3->text(), "None");

    // A new variable requested: the high-light goes and the site list hides.
    w->Combo1->setListIndex(2);
    w->mnuNew_Click();
    expectHilited(0);
    EXPECT_FALSE(shown(w->Combo1));
    EXPECT_FALSE(shown(w->Label3));
    // Asking for another variable hides only the site controls here; printing stays enabled.
    EXPECT_TRUE(w->mnuPrint->menuAction()->isEnabled());
    st.windows.find<frm1dPro>()->Command2->click();

    // Reopened after a high-light: nothing is high-lighted and the empty chart is untouched.
    press(2, 2);
    w->close();
    // The data are still loaded, so only the window is opened again and the high-light has to be
    // gone without a new profile.
    main->mnuProSM_Click();
    w = st.windows.find<frm1dMain>();
    EXPECT_EQ(w->hiliteSeries(), 0);
    // With no site lines in the chart, restyling an old high-light would address a series that
    // does not exist.
    EXPECT_EQ(w->Chart2D1->seriesCount(1), 0);
    EXPECT_EQ(w->Label3->text(), "None");
}

TEST_F(ProfilePlot, HoverReadsOutThePointUnderThePointer) {
    ProfileData d = profile();
    // Row 1 is the first site at the second depth. The value 4.25 replaces 3 so that the two
    // decimals of the read-out are visible.
    d.ProData[1][2] = 4.25; // site 1 at 30 cm
    open(d);
    plot();
    forms::Chart& c = *w->Chart2D1;
    w->Chart2D1_MouseMove(beside(1, 2, 2));
    EXPECT_EQ(c.footer(), "X = 4.25, Y = 30.00");
    // The cross shows that a press here would pick the point. Over the point already picked the
    // arrow stays, because a press would change nothing.
    EXPECT_EQ(c.cursor().shape(), Qt::CrossCursor);
    press(1, 2);
    w->Chart2D1_MouseMove(beside(1, 2, 1));
    EXPECT_EQ(c.footer(), "X = 4.25, Y = 30.00");
    EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor) << "the picked point";
    // Hovering has the same reach as picking, so at four pixels the read-out is cleared.
    w->Chart2D1_MouseMove(beside(1, 2, 4));
    EXPECT_EQ(c.footer(), "No Point Selected");
    // Moves onto a point first, so that leaving the plotting area has a read-out and a cross
    // pointer to clear.
    w->Chart2D1_MouseMove(beside(2, 2, 0));
    w->Chart2D1_MouseMove({Qt::NoButton, Qt::NoModifier, 2, 2});
    EXPECT_EQ(c.footer(), "No Point Selected");
    EXPECT_EQ(c.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ProfilePlot, PrintsSavesAndOpensHelp) {
    open();
    plot();
    // Differs from 1 so that the page check below can show the factor coming from the program
    // state.
    st.dpiFactor = 2;
    w->mnuPrintR_Click();
    w->mnuPrintS_Click();
    w->mnuPrintB_Click();
    ASSERT_EQ(tp.printer.layouts.size(), 3u);
    EXPECT_EQ(tp.printer.layouts[0].page.items.at(0).drawing, w->Chart2D1);
    EXPECT_EQ(tp.printer.layouts[1].page.items.at(0).drawing, w->Chart2D2);
    const auto& both = tp.printer.layouts[2].page.items;
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].drawing, w->Chart2D1);
    EXPECT_EQ(both[0].rect, QRectF(40, 200, 4000, 3000));
    EXPECT_EQ(both[1].drawing, w->Chart2D2);
    EXPECT_EQ(both[1].rect, QRectF(2480, 200, 4000, 3000));
    EXPECT_EQ(tp.printer.layouts[2].page.dpiFactor, 2);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    const rt::Path bmp = dir.path() / "bitmap" / "raw.bmp";
    // The folder has to exist before the save, because the chosen path points into it.
    std::filesystem::create_directories(bmp.parent_path());
    tp.dialogs.answerFile(bmp);
    w->mnuSaveR_Click();
    // The size limit shows that picture data were written and not just an empty file.
    EXPECT_GT(std::filesystem::file_size(bmp), 1000u);

    const struct {
        QAction* entry;
        const char* doc;
    } help[] = {
        {w->mnu1DHWhat, "hdoc44.rtf"}, {w->mnu1DHNav, "hdoc45.rtf"}, {w->mnu1DTips, "hdoc40.rtf"}};
    for (const auto& h : help) {
        tp.dialogs.clear();
        // Triggered through the menu entry, so the connection to the handler is checked along with
        // the document it opens.
        h.entry->trigger();
        EXPECT_NE(tp.dialogs.last().text.find(h.doc), std::string::npos) << h.doc;
    }
}

TEST_F(ProfilePlot, ReshapedProfileClosesTheWindowAndItsSetUp) {
    open();
    setup();
    ASSERT_NE(st.windows.find<frm1dPro>(), nullptr);
    // Reports the profile as changed, which has to close the plot window; the dialog goes too
    // because it is tied to that window.
    st.dataChanged(Profile);
    EXPECT_EQ(st.windows.find<frm1dMain>(), nullptr);
    EXPECT_EQ(st.windows.find<frm1dPro>(), nullptr);
    // Closing the window by its menu takes the set-up dialog along.
    open();
    setup();
    w->mnuExit->trigger();
    EXPECT_EQ(st.windows.find<frm1dPro>(), nullptr);
}

TEST_F(ProfilePlot, Screenshots) {
    open();
    frm1dPro* s = setup();
    forms::testing::saveScreenshot(s, "doreridoz_frm1dPro", dir.path());
    s->Command1->click();
    w->mnuCNP_Click();
    press(2, 2);
    // Hovers over another site than the picked one, so the picture shows the marker and a read-out
    // together.
    w->Chart2D1_MouseMove(beside(3, 3, 1));
    forms::testing::saveScreenshot(w, "doreridoz_frm1dMain", dir.path());
    // The profile is drawn and its heading and axis titles read whole.
    forms::Chart& c = *w->Chart2D1;
    // Counts drawn pixels inside the plotting area only, so headings and axis texts can not make
    // an empty plot pass.
    EXPECT_GT(forms::testing::plottedPixels(c.grab().toImage(), c.plotArea().toAlignedRect()), 0);
    const forms::testing::DrawnTexts t = forms::testing::drawnTexts(c);
    EXPECT_GE(t.xTicks.size(), 2u);
    EXPECT_GE(t.yTicks.size(), 2u);
    QStringList titles;
    for (const forms::testing::DrawnText& d : t.titles)
        titles << d.text;
    // A title that was cut short when drawn would differ from the full axis title and not be found
    // in the list.
    for (ChartAxis a : {ChartAxis::X, ChartAxis::Y})
        EXPECT_TRUE(titles.contains(QString::fromStdString(c.axisTitle(a))))
            << c.axisTitle(a) << " in " << titles.join('|').toStdString();
    EXPECT_EQ(forms::testing::unfitCaptions(s), std::vector<std::string>{});
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
}

} // namespace
