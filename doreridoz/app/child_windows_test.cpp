// SPDX-License-Identifier: GPL-3.0-or-later
// Windows that work for the window that opened them: they call back into it, read its
// controls or its tables.
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/applications/frmSaltTol.h"
#include "doreridoz/app/applications/frmSetConduct.h"
#include "doreridoz/app/applications/frmSetSoil.h"
#include "doreridoz/app/applications/frmWHC.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/diagnostics/frm2dScatter.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"
#include "doreridoz/app/exploration/frm1dMain.h"
#include "doreridoz/app/exploration/frm1dPro.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLRMergeSubD.h"
#include "doreridoz/app/regression/frmRegYPlot.h"
#include "doreridoz/app/vuze/frmDPPCGOpts.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZELog.h"
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"
#include "doreridoz/app/vuze/frmVUZEPara.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <utility>

using namespace doreridoz;

namespace {

using Pair = std::pair<forms::FormWindow*, forms::FormWindow*>; // opener, child

// Opens pairs of windows, an opener and the child it opens, closes the opener and expects the
// child to be destroyed with it. The table's entries bring one shared fixture to the state a child
// needs, mostly through the helpers here, then drive the opener's own handlers. Both windows are
// looked up among the open ones, so a step that opened nothing yields a null that the asserts on
// the pair report. Closing is followed by a flush of deferred deletes before the child is looked
// at, and the windows are closed again between cases.
struct Children : doreridoz::testing::MergedHub {
    // The example VUZE profile merged with the example survey in the analysis window.
    frmVUZEAnalysis* vuzeAnalysis() { return exampleVuzeMerged("Farm1", ""); }
    // The merge window after a merge of ECe.
    frmMLRMerge* merged() {
        openMerged(8, 2);
        // Queued before the handlers run, because a question would come up inside one of them.
        tp.dialogs.answer(forms::Answer::Yes);
        hub->mnusubSelect_Click();
        frmMLRMerge* m = st.windows.find<frmMLRMerge>();
        if (m)
            m->Command1_Click();
        // Leaves no message or answer from the merge behind for the steps of the case that called
        // it.
        tp.dialogs.clear();
        return m;
    }
    // A window the regression hub opens from one of its entries, once a model is estimated.
    template <class W> Pair fromHub(const std::function<void(frmMLR1&)>& entry) {
        openMerged(8, 2);
        estimate(3);
        // The empty pair holds two null pointers, which the asserts in the loop turn into a
        // failure.
        if (!hub)
            return {};
        entry(*hub);
        // W is looked up only after the entry has run, as the entry is what opens it.
        return {hub, st.windows.find<W>()};
    }
    // deleteLater only posts an event, and no event loop runs here to deliver it; the null
    // receiver covers the pending deletes of all objects.
    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// Each child closes with the window it works for, whatever that window is closed by: left open,
// it would reach a window that is gone as soon as one of its buttons is pressed. Whatever might
// be left of it can be pressed harmlessly.
TEST_F(Children, CloseWithTheWindowTheyWorkFor) {
    // The order in the returned pair matters: the loop closes the first window and watches the
    // second.
    struct Case {
        const char* name;
        std::function<Pair(Children&)> open;
    };
    const Case cases[] = {
        {"profile plot set-up",
         [](Children& t) -> Pair {
             ProfileData d;
             d.ProLabel = {"Site ID", "Sample Depth", "ECe"};
             // Nine rows, three depths for each of three sites, to match the 3, 3 given to
             // loadProfile: site 2 with k = 1 gives {2, 45, 5}.
             d.ProUnits = {"#", "cm", "dS/m"};
             for (int s = 1; s <= 3; ++s)
                 for (int k = 0; k < 3; ++k)
                     d.ProData.push_back({double(s), 15.0 + 30 * k, 2.0 + s + k});
             t.loadProfile(d, 3, 3, ProfileType::Generic);
             // Set by hand, in place of a pass through the summary window, before the plot entry
             // is clicked.
             t.st.ProSummarized = true;
             t.main->mnuProSM_Click();
             frm1dMain* w = t.st.windows.find<frm1dMain>();
             if (w)
                 w->mnuNew_Click();
             return {w, t.st.windows.find<frm1dPro>()};
         }},
        {"prediction scatter set-up",
         [](Children& t) -> Pair {
             t.openMerged(8, 2);
             t.estimate(3);
             // Goes through the action itself, and Qt ignores trigger on a disabled action, so the
             // entry must also be enabled by the estimate.
             t.hub->mnusubPrdPlots->trigger();
             frmScatterMain* w = t.st.windows.find<frmScatterMain>();
             if (w)
                 w->mnuSpecify_Click();
             return {w, t.st.windows.find<frm2dScatter>()};
         }},
        {"conductivity parameters",
         [](Children& t) -> Pair {
             t.openMerged(8, 2);
             t.main->mnuGuess_Click();
             // The main window opens this one, but the child under test belongs to the conversion
             // window, so that is the opener returned.
             frmConvertMain* w = t.st.windows.find<frmConvertMain>();
             if (w)
                 w->mnuSetConduct_Click();
             return {w, t.st.windows.find<frmSetConduct>()};
         }},
        {"soil parameters",
         [](Children& t) -> Pair {
             t.openMerged(8, 2);
             t.main->mnuGuess_Click();
             frmConvertMain* w = t.st.windows.find<frmConvertMain>();
             if (w)
                 w->mnuSetSoil_Click();
             return {w, t.st.windows.find<frmSetSoil>()};
         }},
        {"site deletion",
         [](Children& t) -> Pair {
             frmMLRMerge* m = t.merged();
             if (m)
                 m->Command6_Click();
             return {m, t.st.windows.find<frmMLRMergeSubD>()};
         }},
        {"response plots",
         [](Children& t) -> Pair {
             frmMLRMerge* m = t.merged();
             if (m)
                 m->Command5_Click();
             return {m, t.st.windows.find<frmRegYPlot>()};
         }},
        {"salt tolerance",
         [](Children& t) -> Pair {
             t.openMerged(8, 2);
             // Shown directly on merged data, with no model estimated; the yield loss case further
             // down reaches the same type of window through the hub.
             frmYieldLoss* w = t.st.windows.show<frmYieldLoss>(
                 [&t] { return new frmYieldLoss(t.st, *t.main, *t.hub); });
             if (w)
                 w->cmdCrop_Click(0);
             return {w, t.st.windows.find<frmSaltTol>()};
         }},
        {"VUZE log columns",
         [](Children& t) -> Pair {
             frmVUZEAnalysis* a = t.vuzeAnalysis();
             if (a)
                 a->Command9_Click();
             return {a, t.st.windows.find<frmVUZELog>()};
         }},
        {"VUZE graph options",
         [](Children& t) -> Pair {
             frmVUZEAnalysis* a = t.vuzeAnalysis();
             if (a) {
                 a->Command1_Click();
                 a->Command3_Click();
             }
             return {a, t.st.windows.find<frmDPPCGOpts>()};
         }},
        {"VUZE optimisation",
         [](Children& t) -> Pair {
             frmVUZEAnalysis* a = t.vuzeAnalysis();
             if (a)
                 a->cmdOpt_Click();
             return {a, t.st.windows.find<frmVUZE>()};
         }},
        {"VUZE model options",
         [](Children& t) -> Pair {
             frmVUZEAnalysis* a = t.vuzeAnalysis();
             if (a)
                 a->mnuSpecMP->trigger();
             return {a, t.st.windows.find<frmVUZEPara>()};
         }},
        {"VUZE optimisation graphs",
         [](Children& t) -> Pair {
             frmVUZEAnalysis* a = t.vuzeAnalysis();
             if (a)
                 a->cmdOpt_Click();
             // A chain of three windows: this one is a child of the analysis window and the opener
             // of the graphs, so closing it alone must take the graphs along while the analysis
             // window is still open.
             frmVUZE* v = t.st.windows.find<frmVUZE>();
             if (v)
                 v->cmdPlot_Click();
             return {v, t.st.windows.find<frmVUZEOptGraph>()};
         }},
        {"merge",
         [](Children& t) -> Pair {
             frmMLRMerge* m = t.merged();
             // The merge window is the child here, though it serves as the opener for site
             // deletion and the response plots.
             return {t.hub, m};
         }},
        {"model",
         [](Children& t) { return t.fromHub<frmMLRPara>([](frmMLR1& h) { h.mnusubID_Click(); }); }},
        {"estimation",
         [](Children& t) { return t.fromHub<frmMLREst>([](frmMLR1& h) { h.mnusubEst_Click(); }); }},
        {"field summary",
         [](Children& t) {
             // The template argument is the type of child expected from the entry; a different
             // window opened by it would leave the lookup null.
             return t.fromHub<frmMLRFSS>([](frmMLR1& h) { h.mnusubCalcDR_Click(); });
         }},
        {"yield loss",
         [](Children& t) {
             return t.fromHub<frmYieldLoss>([](frmMLR1& h) { h.mnusubConvertEC_Click(); });
         }},
        {"water holding",
         [](Children& t) {
             return t.fromHub<frmWHC>([](frmMLR1& h) { h.mnusubConvertSP_Click(); });
         }},
        {"mean shift",
         [](Children& t) {
             return t.fromHub<frmMeanShift>([](frmMLR1& h) { h.mnusubMeanShift_Click(); });
         }},
        {"net flux",
         [](Children& t) {
             return t.fromHub<frmNetFlux>([](frmMLR1& h) { h.mnusubNetFlux_Click(); });
         }},
        {"report viewer",
         [](Children& t) {
             return t.fromHub<frmMLRShow>([](frmMLR1& h) { h.mnusubMSS_Click(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [opener, child] = c.open(*this);
        // A failed assert leaves the whole test, so the cases after it do not run; the trace names
        // the one that failed.
        ASSERT_NE(opener, nullptr);
        ASSERT_NE(child, nullptr);
        // Turns null by itself when the window is destroyed, where the plain child pointer would
        // dangle.
        QPointer<forms::FormWindow> kept(child);
        tp.dialogs.clear();
        opener->closeWithoutAsking();
        flushDeletes();
        EXPECT_TRUE(kept.isNull());
        // Reached only when the expectation above has failed. The button list is taken once, and a
        // click may destroy the window with its buttons, so kept is tested before each b is
        // touched. isVisibleTo asks whether a button would show if the window did, which still
        // holds for buttons in a window that is merely hidden.
        if (kept)
            for (QPushButton* b : kept->findChildren<QPushButton*>())
                if (kept && b->isEnabled() && b->isVisibleTo(kept))
                    b->click();
        // All cases share one fixture, so windows left open, such as an opener's own opener, must
        // be gone before the next case looks up its windows by type.
        st.windows.closeAll();
        flushDeletes();
        tp.dialogs.clear();
    }
}
