// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/diagnostics/frm2dScatter.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/regression/merge.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/screenshot.h"

#include <QAction>
#include <QCoreApplication>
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

// Drives the scatter window through its menus, buttons and choice dialog and checks what the
// charts, captions and printer receive. Some tests use numbered(), whose values reveal the row
// behind each point; others let the hub fit a merged calibration and compare the points with its
// matrices. Every test first calls start() or openMerged(), then gets a window into w, and only
// then may call specify(), create() or shown(), which go through w. These six values also limit
// numbered() to six depths.
constexpr double kDepths[6] = {0.15, 0.45, 0.75, 1.05, 1.35, 1.65};

// n sites at d depths; row r holds observed 1 + r, predicted 101 + r and jack-knifed 201 + r,
// so every point names the row it came from.
ScatterFeed numbered(int n, int d, bool bulk = true, bool logged = false) {
    ScatterFeed f;
    // Each site owns d depth rows followed by one bulk row. With 4 sites and 3 depths that makes
    // 16 rows: the first site has depths in rows 0 to 2 and its bulk average in row 3, and the
    // second site starts at row 4.
    for (int r = 0; r < n * (d + 1); ++r)
        f.rows.push_back({1.0 + r, 101.0 + r, 201.0 + r});
    f.sites = n;
    f.depths = d;
    f.bulkFit = bulk;
    f.logged = logged;
    // Copies the first d entries, so d above 6 would read past the array.
    f.depthValues.assign(kDepths, kDepths + d);
    return f;
}

// Adds the window under test and short cuts for operating it. w is a plain pointer: after the
// window closes it must be set again before use.
struct Scatter : doreridoz::testing::MergedHub {
    frmScatterMain* w = nullptr;

    void open(ScatterFeed f) {
        // The feed is moved into the window when the factory runs, and the lambda may capture by
        // reference because show() is expected to finish with it before open() returns.
        w = st.windows.show<frmScatterMain>(
            [&] { return new frmScatterMain(st, *main, *main, std::move(f)); });
        ASSERT_NE(w, nullptr);
    }
    // Goes through the menu entry as a user would, then looks the dialog up among the open
    // windows. The result may be null, so it should be checked where a later failure would be hard
    // to read.
    frm2dScatter* specify() {
        w->mnuSpecify->trigger();
        return st.windows.find<frm2dScatter>();
    }
    // The dialog opened, the options given chosen, "Initialize Plot", "Create Plot".
    void create(std::initializer_list<forms::OptionButton* frm2dScatter::*> options = {},
                bool backTransform = false) {
        // The ASSERT macros return from the function they stand in, which is why create() is void.
        // After a failure here the calling test still goes on.
        frm2dScatter* d = specify();
        ASSERT_NE(d, nullptr);
        // Options are passed as pointers to members because the caller names them before the
        // dialog object exists.
        for (auto o : options)
            (d->*o)->select();
        d->Check1->setChecked(backTransform);
        d->Command1->click();
        // Proves that "Initialize Plot" reached the window; trigger() on a disabled action does
        // nothing, and the test would go on with the old plot.
        ASSERT_TRUE(w->mnuCNP->isEnabled());
        w->mnuCNP->trigger();
    }
    // isVisibleTo() asks whether the widget would be visible if w were, so hidden frames count but
    // w need not be on the screen.
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    // Collects the observed values of one series in order. Chart, series and point numbers start
    // at 1.
    static std::vector<double> xs(const forms::Chart& c, int series) {
        std::vector<double> v;
        for (int i = 1; i <= c.pointCount(1, series); ++i)
            v.push_back(c.x(1, series, i));
        return v;
    }
    // Reads the stored label texts, which are present whether or not the legend is visible.
    static std::vector<std::string> legend(const forms::Chart& c) {
        std::vector<std::string> v;
        for (int k = 1; k <= c.legendLabelCount(1); ++k)
            v.push_back(c.legendLabel(1, k));
        return v;
    }
};

using Xs = std::vector<double>;
using Texts = std::vector<std::string>;

} // namespace

// Steps forward and back through three depths. A site takes four rows, so depth k plots rows k -
// 1, k + 3, k + 7 and k + 11.
TEST_F(Scatter, ByDepthStepsThroughTheRowsOfEachDepth) {
    start();
    open(numbered(4, 3));
    EXPECT_EQ(w->windowTitle(), "2D Prediction Scatter Plot Display");
    for (const QWidget* c : std::initializer_list<const QWidget*>{
             w->Chart2D1, w->Chart2D2, w->Frame1, w->Frame2, w->Command5, w->Label2})
        EXPECT_FALSE(shown(c));
    // With nothing chosen or drawn yet, there is nothing to create, print or save.
    for (QAction* a : {w->mnuCNP, w->mnuPrint->menuAction(), w->mnuSaveB->menuAction()})
        EXPECT_FALSE(a->isEnabled());

    frm2dScatter* d = specify();
    ASSERT_NE(d, nullptr);
    // At 15 twips to the pixel the offsets are 33.3 and 16.7, rounded to 33 and 17.
    EXPECT_EQ(d->pos() - w->pos(), QPoint(33, 17)); // 500 and 250 twips
    // "Cancel" takes "Create Plot" away again.
    d->Command1->click();
    EXPECT_TRUE(w->mnuCNP->isEnabled());
    specify()->Command2->click();
    EXPECT_FALSE(w->mnuCNP->isEnabled());

    create();
    EXPECT_TRUE(shown(w->Chart2D1));
    EXPECT_FALSE(shown(w->Chart2D2));
    EXPECT_FALSE(w->mnuCNP->isEnabled());
    // Depth 1 of four sites at three depths: rows 0, 4, 8, 12 against their predictions.
    EXPECT_EQ(xs(*w->Chart2D1, 1), (Xs{1, 5, 9, 13}));
    // The fourth point comes from row 12, whose prediction is 101 + 12.
    EXPECT_EQ(w->Chart2D1->y(1, 1, 4), 113);
    // The caption writes a blank where a sign would go and leaves out the leading zero.
    EXPECT_EQ(w->Label2->text(), "Current Depth =  .15");
    EXPECT_FALSE(w->Command5->isEnabled());
    EXPECT_TRUE(w->Command6->isEnabled());

    w->Command6->click();
    EXPECT_EQ(xs(*w->Chart2D1, 1), (Xs{2, 6, 10, 14})); // rows 1, 5, 9, 13
    EXPECT_EQ(w->Label2->text(), "Current Depth =  .45");
    EXPECT_TRUE(w->Command5->isEnabled());
    w->Command6->click();
    EXPECT_EQ(w->curDepth(), 3);
    // Depth 3 is the last of three, so only the way back remains.
    EXPECT_FALSE(w->Command6->isEnabled());
    w->Command5->click();
    EXPECT_EQ(w->curDepth(), 2);
    EXPECT_TRUE(w->Command5->isEnabled() && w->Command6->isEnabled());

    // A new plot starts again at depth 1; the bulk averages are rows 3, 7, 11, 15.
    create();
    EXPECT_EQ(w->curDepth(), 1);
    EXPECT_FALSE(w->Command5->isEnabled());
    // The bulk rows hold observed 1 + 3 = 4 and so on. One average per site leaves no depth to
    // step through, hence no buttons or caption.
    create({&frm2dScatter::Option5});
    EXPECT_EQ(xs(*w->Chart2D1, 1), (Xs{4, 8, 12, 16}));
    EXPECT_FALSE(shown(w->Command5));
    EXPECT_FALSE(shown(w->Label2));
}

// Checks which options the dialog enables for a given fit, and that choices left in it do not
// survive closing.
TEST_F(Scatter, DialogOffersWhatTheFitCanServeAndResetsOnEachOpening) {
    start();
    // A fit with one depth offers no by-depth plot and starts on all depths, layout 2; one with
    // three depths starts on by-depth, layout 1. The bulk option follows bulkFit, and the
    // back-transform follows logged.
    const struct {
        ScatterFeed feed;
        bool byDepth, bulk, backTransform;
        std::int16_t strat;
    } cases[] = {
        {numbered(4, 1, true, true), false, true, true, 2},
        {numbered(4, 3, false, false), true, false, false, 1},
    };
    for (const auto& c : cases) {
        open(c.feed);
        frm2dScatter* d = specify();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Option3->isEnabled(), c.byDepth);
        EXPECT_EQ(d->Option4->isChecked(), !c.byDepth);
        // The chosen option is drawn in blue and the others in black.
        EXPECT_EQ(forms::foreColour(d->Option4), c.byDepth ? QColor(Qt::black) : QColor(0, 0, 255));
        EXPECT_EQ(d->Option5->isEnabled(), c.bulk);
        EXPECT_EQ(d->Check1->isEnabled(), c.backTransform);
        EXPECT_EQ(d->choice().StratType, c.strat);
        d->Command2->click();
        // Closes the window so that the next case opens on its own feed.
        w->close();
    }

    open(numbered(4, 3, true, true));
    frm2dScatter* d = specify();
    d->Option2->select();
    d->Check1->setChecked(true);
    EXPECT_EQ(forms::foreColour(d->Option2), QColor(0, 0, 255));
    EXPECT_EQ(forms::foreColour(d->Option1), QColor(Qt::black));
    // The dialog reports -1 for jack-knifed and for a ticked back-transform, and 0 for plain and
    // unticked.
    EXPECT_EQ(d->choice().PlotType, -1);
    EXPECT_EQ(d->choice().BackTrans, -1);
    d->close();
    // The reopened dialog is back at its defaults although both choices were changed just before.
    d = specify();
    EXPECT_EQ(d->choice().PlotType, 0);
    EXPECT_EQ(d->choice().BackTrans, 0);
    EXPECT_FALSE(d->Check1->isChecked());
    EXPECT_TRUE(d->Option1->isChecked());
    d->CHelp->click();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc48.rtf"), std::string::npos);
}

// The display's title, label, legend and depth commands act on the plot on show. Read from the
// dialog at every command, the plot type a reopened dialog resets would send them to the
// hidden observed-against-predicted chart while the jack-knifed one is on show. The dialog's
// choices reach the display only through "Initialize Plot".
TEST_F(Scatter, CommandsActOnThePlotOnShowWhileTheDialogIsOpen) {
    start();
    open(numbered(4, 3));
    create({&frm2dScatter::Option2});
    ASSERT_TRUE(shown(w->Chart2D2));
    // From here the dialog stands at plain predictions again while the jack-knifed chart is still
    // on show, the state in which the two could be mixed up.
    ASSERT_NE(specify(), nullptr);
    w->Text1->setText("Field 7");
    w->Command1->click();
    EXPECT_EQ(w->Chart2D2->header(), "Field 7");
    EXPECT_NE(w->Chart2D1->header(), "Field 7");
    // A depth step must redraw the jack-knifed chart too, not switch to the type the dialog now
    // holds.
    w->Command6->click();
    EXPECT_TRUE(shown(w->Chart2D2));
    EXPECT_FALSE(shown(w->Chart2D1));
    // The x values are the observed ones, so depth 2 reads rows 1, 5, 9 and 13 just as on the
    // plain chart.
    EXPECT_EQ(xs(*w->Chart2D2, 1), (Xs{2, 6, 10, 14}));

    // Choices made and left with the close box are not the next plot's.
    frm2dScatter* d = st.windows.find<frm2dScatter>();
    // Hands over the defaults, plain and by depth. The bulk option picked afterwards is dropped
    // with the close box, so layout 1 is what gets drawn.
    d->Command1->click();
    d = specify();
    d->Option5->select();
    d->close();
    w->mnuCNP->trigger();
    EXPECT_EQ(w->curStrat(), 1);
    EXPECT_TRUE(shown(w->Chart2D1));
}

// Follows one session over both charts: what a new plot resets, and what hiding the legend covers.
TEST_F(Scatter, AllDepthsColoursLegendsTitlesAndBothPlots) {
    start();
    // Six depths and a bulk row make seven rows per site, so series s holds rows s - 1 and s + 6,
    // with observed values s and s + 7.
    open(numbered(2, 6));
    create({&frm2dScatter::Option4});
    forms::Chart& op = *w->Chart2D1;
    ASSERT_EQ(op.seriesCount(1), 6);
    // One colour per depth, in the order of the series.
    const QColor palette[6] = {{0, 0, 128}, {0, 128, 0}, {0, 128, 128},
                               {128, 0, 0}, {0, 0, 255}, {255, 0, 0}};
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(op.style(1, s).symbolColour, palette[s - 1]) << s;
        EXPECT_EQ(op.style(1, s).line, forms::line::None);
        EXPECT_EQ(xs(op, s), (Xs{double(s), double(s + 7)})) << s;
    }
    EXPECT_FALSE(shown(w->Command5));
    EXPECT_EQ(w->Command4->text(), "Yes");

    w->Command4->click();
    EXPECT_TRUE(op.legendVisible());
    EXPECT_EQ(w->Command4->text(), "Hide");
    // The plain chart names the depths by value, with trailing blanks that belong to the stored
    // text.
    EXPECT_EQ(legend(op), (Texts{"Depth  .15  ", "Depth  .45  ", "Depth  .75  ", "Depth  1.05  ",
                                 "Depth  1.35  ", "Depth  1.65  "}));
    w->Text1->setText("Field 7");
    w->Command1->click();
    EXPECT_TRUE(op.headerVisible());
    EXPECT_EQ(op.header(), "Field 7");
    EXPECT_TRUE(w->Text1->text().isEmpty());
    w->Text1->setText("ECe measured");
    w->Command2->click();
    w->Text1->setText("ECe fitted");
    w->Command3->click();
    EXPECT_EQ(op.axisTitle(ChartAxis::X), "ECe measured");
    EXPECT_EQ(op.axisTitle(ChartAxis::Y), "ECe fitted");
    // Only the plain chart has been drawn so far; printing both waits for the jack-knifed one.
    EXPECT_FALSE(w->mnuPrintB->isEnabled());

    // The jack-knifed chart takes the place of the first and names depths by number.
    create({&frm2dScatter::Option2, &frm2dScatter::Option4});
    EXPECT_FALSE(shown(w->Chart2D1));
    EXPECT_TRUE(shown(w->Chart2D2));
    EXPECT_TRUE(w->mnuPrintB->isEnabled());
    EXPECT_EQ(w->Chart2D2->axisTitle(ChartAxis::Y), "Jack-Knifed Predicted");
    w->Command4->click();
    EXPECT_EQ(legend(*w->Chart2D2),
              (Texts{"Depth 1", "Depth 2", "Depth 3", "Depth 4", "Depth 5", "Depth 6"}));
    // "Hide" hides the legends of both charts.
    w->Command4->click();
    EXPECT_FALSE(w->Chart2D2->legendVisible());
    EXPECT_EQ(w->Command4->text(), "Show");

    // A redraw of the first chart takes its title, labels and legend away.
    create({&frm2dScatter::Option4});
    // The header and label texts set above must not carry over to the new plot.
    EXPECT_FALSE(op.headerVisible());
    EXPECT_FALSE(op.legendVisible());
    EXPECT_EQ(op.legendLabelCount(1), 0);
    EXPECT_EQ(op.axisTitle(ChartAxis::X), "Observed");
    EXPECT_EQ(op.axisTitle(ChartAxis::Y), "Predicted");
    EXPECT_EQ(w->Command4->text(), "Yes");

    // Bulk averages form one series with one label, and the plain chart's text again ends in two
    // blanks.
    const struct {
        std::initializer_list<forms::OptionButton * frm2dScatter::*> options;
        forms::Chart* chart;
        const char* label;
    } bulk[] = {{{&frm2dScatter::Option5}, w->Chart2D1, "Bulk Average  "},
                {{&frm2dScatter::Option2, &frm2dScatter::Option5}, w->Chart2D2, "Bulk Average"}};
    // Each create() clears the old labels, so exactly one is expected even though both charts had
    // others before.
    for (const auto& b : bulk) {
        create(b.options);
        w->Command4->click();
        EXPECT_EQ(legend(*b.chart), (Texts{b.label}));
    }
}

// Checks the common range of the two axes, and that an overflowing back-transform is refused with
// a message.
TEST_F(Scatter, BothAxesShareARangeThatHoldsEveryPoint) {
    start();
    const double big = 800;
    // The ends lie 5% beyond the extremes: 1.5 x 0.95 = 1.425 and 10 x 1.05 = 10.5. For negative
    // data the low end is -2 x 1.05 = -2.1 and the high end 0. Rows 1 and 3 are the bulk rows of
    // the two sites and are not plotted here.
    const struct {
        std::vector<diagnostics::PrdRow> rows;
        bool back;
        double lo, hi;
    } cases[] = {
        // observed 2 .. 10, predicted 1.5 .. 9
        {{{2, 1.5, 0}, {0, 0, 0}, {10, 9, 0}, {0, 0, 0}}, false, 1.425, 10.5},
        // logged values, all negative, not back-transformed: the lowest point stays inside
        {{{-2, -1, 0}, {0, 0, 0}, {-0.5, -0.6, 0}, {0, 0, 0}}, false, -2.1, 0},
        // all zero: the chart still gets an axis of some length
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false, -1, 1},
    };
    for (const auto& c : cases) {
        // Two sites at one depth need four rows, the number each case supplies, so the counts
        // still match after the rows are replaced.
        ScatterFeed f = numbered(2, 1, false, true);
        f.rows = c.rows;
        open(f);
        create({}, c.back);
        for (ChartAxis a : {ChartAxis::X, ChartAxis::Y}) {
            // The margins are products of decimals that doubles cannot hold exactly, hence a
            // tolerance instead of equality.
            EXPECT_NEAR(w->Chart2D1->axisMin(a), c.lo, 1e-12);
            EXPECT_NEAR(w->Chart2D1->axisMax(a), c.hi, 1e-12);
        }
        w->close();
    }
    // A back-transform beyond the number range refuses the plot.
    ScatterFeed f = numbered(2, 1, false, true);
    // The back-transform takes the exponential, and e to the power 800 exceeds a double, whose
    // limit lies near e to the 709.
    f.rows[0] = {big, 1, 1};
    open(f);
    create({}, true);
    expectOnlyMessage("Error!  The data cannot be back-transformed: a value is too large.", true);
    // The refusal comes before any widget is touched, so the chart of the new window stays hidden.
    EXPECT_FALSE(shown(w->Chart2D1));
}

// The hub's entry opens the window on the fit; a site deleted and the merge accepted again close
// it (left open, it would show the old fit), and the entry opens it on the new counts and feed.
TEST_F(Scatter, ViewPredictionPlotsAgainRefreshesTheCounts) {
    openMerged(6, 2);
    estimate(0);
    hub->mnusubPrdPlots_Click();
    w = st.windows.find<frmScatterMain>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->plotSites(), 6);
    EXPECT_EQ(w->plotDepths(), 2);
    create();
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 6);
    // The second point by depth is site 2 at depth 1, which the matrix holds at (2, 1).
    EXPECT_EQ(w->Chart2D1->x(1, 1, 2), st.regression.MLRYMat(2, 1));

    // The answer is queued first because opening the merge again asks for it.
    tp.dialogs.answer(forms::Answer::Yes);
    hub->mnusubSelect_Click();
    frmMLRMerge* m = st.windows.find<frmMLRMerge>();
    ASSERT_NE(m, nullptr);
    m->Command1_Click();
    // Removes site 1 of 6 with 2 depths from the pending merge; the count of 5 set next has to
    // agree with the rows left.
    regression::deleteCalibrationSite(m->pending(), 1, 6, 2);
    m->SampleCount = 5;
    m->Command4_Click();
    // Accepting the merge closed the window, so w no longer points to a live object and is looked
    // up afresh below.
    EXPECT_EQ(st.windows.find<frmScatterMain>(), nullptr);
    estimate(0);
    hub->mnusubPrdPlots_Click();
    w = st.windows.find<frmScatterMain>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->plotSites(), 5);
    create();
    EXPECT_EQ(w->Chart2D1->pointCount(1, 1), 5);
    // The first point now belongs to the site that moved up into row 1.
    EXPECT_EQ(w->Chart2D1->x(1, 1, 1), st.regression.MLRYMat(1, 1));
    EXPECT_TRUE(tp.dialogs.messages().empty());

    // Counts that do not match the feed never plot.
    ScatterFeed stale = w->feed();
    // The rows cover 5 sites, 5 x 3 = 15, while 6 sites would need 18, so the plot is refused.
    stale.sites = 6;
    w->setFeed(stale);
    create();
    expectOnlyMessage("Error!  The prediction data do not match the counts of sites and depths.",
                      true);

    // New data loaded under the window: its copy describes sites that are gone.
    st.dataChanged(Profile);
    EXPECT_EQ(st.windows.find<frmScatterMain>(), nullptr);
}

// The hub's captions show the calibration; edited, they change nothing that is plotted.
TEST_F(Scatter, HubCaptionsDoNotFeedThePlots) {
    openMerged(6, 2);
    estimate(0);
    // The captions are altered after the fit but before the feed is taken. If the hub read them,
    // the feed would say logged, 4 sites and 1 depth.
    hub->LblRVtrans->setText("log");
    hub->Lblssn->setText("4");
    hub->Lblssd->setText("1");
    hub->mnusubPrdPlots_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    w = st.windows.find<frmScatterMain>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->feed().logged);
    EXPECT_EQ(w->feed().sites, 6);
    EXPECT_EQ(w->feed().depths, 2);
}

// Draws both charts first, since the entry for printing both is enabled only then and a disabled
// action ignores trigger().
TEST_F(Scatter, PrintsOneOrBothSavesAndReturns) {
    start();
    open(numbered(3, 2));
    create();
    create({&frm2dScatter::Option2});
    st.dpiFactor = 2;
    w->mnuPrintJK->trigger();
    w->mnuPrintB->trigger();
    // One layout per print command: the single chart, then the page that carries both.
    ASSERT_EQ(tp.printer.layouts.size(), 2u);
    EXPECT_EQ(tp.printer.layouts[0].page.items.at(0).rect, QRectF(200, 200, 4000, 4000));
    const forms::PrintPage& both = tp.printer.layouts[1].page;
    ASSERT_EQ(both.items.size(), 2u);
    EXPECT_EQ(both.items[0].rect, QRectF(200, 200, 4000, 4020));
    EXPECT_EQ(both.items[1].rect, QRectF(200, 3400, 4000, 2800));

    const rt::Path bmp = dir.path() / "jk.bmp";
    // The file name is queued before saving, because the command asks for it while it runs.
    tp.dialogs.answerFile(bmp);
    w->mnuSaveJK->trigger();
    // file_size() throws when the file is absent, so this also checks that something was written.
    EXPECT_GT(std::filesystem::file_size(bmp), 1000u);

    for (const auto& [entry, doc] :
         {std::pair{w->mnu2DNav, "hdoc47.rtf"}, std::pair{w->mnu2DTip, "hdoc40.rtf"}}) {
        // Clears the earlier messages so that last() belongs to the entry triggered next.
        tp.dialogs.clear();
        entry->trigger();
        EXPECT_NE(tp.dialogs.last().text.find(doc), std::string::npos) << doc;
    }
    // Returning takes the open dialog with it: it hands its choices to this window.
    ASSERT_NE(specify(), nullptr);
    w->mnuReturnToMain->trigger();
    EXPECT_EQ(st.windows.find<frmScatterMain>(), nullptr);
    // Qt deletes such windows through a deferred event that waits for the event loop. Sending it
    // here makes the dialog's removal visible to the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(st.windows.find<frm2dScatter>(), nullptr);
}

// Saves pictures of the dialog and of two plots, and checks that points, title and legend are
// really painted, not just stored in the chart.
TEST_F(Scatter, Screenshot) {
    openMerged(12, 3);
    estimate(3);
    hub->mnusubPrdPlots_Click();
    w = st.windows.find<frmScatterMain>();
    ASSERT_NE(w, nullptr);
    frm2dScatter* d = specify();
    d->Option4->select();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(d, "doreridoz_frm2dScatter", dir.path());
    d->Command1->click();
    w->mnuCNP->trigger();
    w->Text1->setText("Observed against predicted ECe");
    w->Command1->click();
    w->Command4->click();
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmScatterMain", dir.path());
    // The shown chart draws its points, under the heading typed, with its legend read whole.
    const auto drawn = [&](const std::string& header) {
        // Takes whichever chart is visible, so the same check serves both kinds of plot.
        forms::Chart* c = w->Chart2D1->isVisibleTo(w) ? w->Chart2D1 : w->Chart2D2;
        ASSERT_TRUE(c->isVisibleTo(w));
        EXPECT_GT(
            forms::testing::plottedPixels(c->grab().toImage(), c->plotArea().toAlignedRect()), 0);
        const forms::testing::DrawnTexts t = forms::testing::drawnTexts(*c);
        QStringList titles;
        for (const forms::testing::DrawnText& d : t.titles)
            titles << d.text;
        // An empty argument skips the title check, as for a plot freshly drawn with its header
        // hidden.
        if (!header.empty()) {
            EXPECT_TRUE(titles.contains(QString::fromStdString(header)))
                << header << " in " << titles.join('|').toStdString();
        }
        QStringList legend, labels;
        // simplified() trims the ends and folds runs of blanks, so the padded text "Depth  .15  "
        // compares equal to what is drawn.
        for (const forms::testing::DrawnText& d : t.legend)
            legend << d.text.simplified();
        for (int k = 1; k <= c->legendLabelCount(1); ++k)
            labels << QString::fromStdString(c->legendLabel(1, k)).simplified();
        if (c->legendVisible()) {
            // Without this, two empty lists would count as a match.
            EXPECT_FALSE(labels.isEmpty());
            EXPECT_EQ(legend, labels);
        } else {
            EXPECT_TRUE(legend.isEmpty());
        }
    };
    // Makes sure the first check below takes the branch that compares the legend.
    EXPECT_TRUE(w->Chart2D1->legendVisible() || w->Chart2D2->legendVisible());
    drawn("Observed against predicted ECe");
    create();
    QCoreApplication::processEvents();
    forms::testing::saveScreenshot(w, "doreridoz_frmScatterMain_bydepth", dir.path());
    // The new plot dropped header and legend, so this call takes the other branch: no legend text
    // may be painted.
    drawn("");
}
