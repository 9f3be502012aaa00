// SPDX-License-Identifier: GPL-3.0-or-later
// Every report window says when the text editor could not show its file, whatever the
// window: each starts the editor in a way that hears of its failure.
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "testing/own_file.h"

#include <QAction>

#include <functional>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

struct Viewers : doreridoz::testing::MergedHub {};

TEST_F(Viewers, AnEditorThatFailsIsReportedWithTheFileFromEveryRegressionWindow) {
    openMerged(8, 2);
    estimate(3);
    const rt::Path out = hub->OutDir;
    const rt::Path project = dir.path() / "data" / "Farm1";
    // The reports the windows show, as this run's steps left them: a report that is not this
    // program's is not shown at all.
    for (const char* report :
         {"press.tmp", "ylstats.tmp", "sumstats.tmp", "monitor.tmp", "netflux.tmp"})
        tavotest::writeOwn(dir, (out / report).string(), report);
    expectViewerFailuresReported({
        {"frmMLRPara",
         [&] {
             hub->mnusubID_Click();
             st.windows.find<frmMLRPara>()->Command4_Click();
         },
         out / "press.tmp"},
        {"frmMLRShow",
         [&] {
             tavotest::writeOwn(dir, "data/Farm1/basics.tmp", "statistics");
             frmMLRShow::showKind(st, *main, frmMLRShow::Kind::ProfileStats)->Command4_Click();
         },
         project / "basics.tmp"},
        {"frmYieldLoss",
         [&] {
             st.windows.show<frmYieldLoss>([&] { return new frmYieldLoss(st, *main, *hub); })
                 ->cmdView_Click();
         },
         out / "ylstats.tmp"},
        {"frmMLRFSS",
         [&] {
             hub->mnusubCalcDR_Click();
             st.windows.find<frmMLRFSS>()->Command3_Click();
         },
         out / "sumstats.tmp"},
        {"frmNetFlux log",
         [&] {
             hub->mnusubNetFlux->trigger();
             st.windows.find<frmNetFlux>()->Command1_Click();
         },
         out / "monitor.tmp"},
        {"frmNetFlux results",
         [&] {
             hub->mnusubNetFlux->trigger();
             st.windows.find<frmNetFlux>()->Command5_Click();
         },
         out / "netflux.tmp"},
        {"frmMLRMerge",
         [&] {
             // A second merge, to have a log of this window's own.
             tp.dialogs.answer(forms::Answer::Yes);
             hub->mnusubSelect_Click();
             frmMLRMerge* m = st.windows.find<frmMLRMerge>();
             m->Command1_Click();
             tp.dialogs.clear();
             m->Command3_Click();
         },
         project / "summary.tmp"},
    });
}

} // namespace
