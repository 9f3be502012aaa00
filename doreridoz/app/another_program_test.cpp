// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs on one project write the same fixed-name files: each shows, saves and converts
// only what its own run wrote there, and refuses what the other wrote since.
#include "common/prediction_file.h"
#include "doreridoz/app/applications/frmWHC.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "forms/processes.h"
#include "runtime/files.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace doreridoz;
namespace fs = std::filesystem;

namespace {

const std::string NotThisRun = "The file was written by another program since this program "
                               "wrote it: run this step again";

struct AnotherProgram : doreridoz::testing::MergedHub {
    rt::Path out(const char* name) const { return hub->OutDir / name; }
    static std::string read(const rt::Path& p) {
        return rt::readFile(p, tavotest::AnyTestFile).value_or("<missing>");
    }
    // The other program writes its file as a program of its own does: not through this one.
    static void writtenByAnother(const rt::Path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The viewers' words for a report that is not this run's.
    static std::string lostText(const rt::Path& p) {
        return "Error!  " + p.string() +
               " was written by another program since this program wrote it: run this step "
               "again.";
    }
    // Each step that writes a report, with its window's View and Save (to `copy`), the words
    // Save refuses another program's report with, and the hub's mark of the saved copy.
    struct Case {
        const char* what;
        rt::Path report;
        std::function<forms::FormWindow*()> run; // writes the report; its window
        std::function<void(forms::FormWindow*)> view, save;
        std::string refused; // Save's words
        QLabel* savedMark;
    };
    // The answer to a question Save asks, once its file is picked.
    std::optional<forms::Answer> saveAnswer;
    void answerSave() {
        if (saveAnswer)
            tp.dialogs.answer(*std::exchange(saveAnswer, std::nullopt));
    }
    std::vector<Case> reports(const rt::Path& copy) {
        const auto showSave = [this, copy](forms::FormWindow* w) {
            auto* v = static_cast<frmMLRShow*>(w);
            v->Option2->setChecked(true);
            tp.dialogs.answerFile(copy);
            v->Command1_Click();
            tp.dialogs.clear();
            answerSave();
            v->Command2_Click();
        };
        const auto showView = [](forms::FormWindow* w) {
            static_cast<frmMLRShow*>(w)->Command4_Click();
        };
        const std::string handling = "Warning: Unknown file handling error encountered.\n" + NotThisRun;
        return {
            {"model summary", out("regout.tmp"),
             [this] {
                 hub->mnusubMSS->trigger();
                 return st.windows.find<frmMLRShow>();
             },
             showView, showSave, handling, hub->LblSumS[0]},
            {"profile statistics", dir.path() / "data" / "Farm1" / "basics.tmp",
             [this] {
                 main->mnuProDS_Click();
                 return st.windows.find<frmMLRShow>();
             },
             showView, showSave, handling, nullptr},
            {"field summary", out("sumstats.tmp"),
             [this] {
                 hub->mnusubCalcDR_Click();
                 auto* f = st.windows.find<frmMLRFSS>();
                 f->Command2_Click();
                 return f;
             },
             [](forms::FormWindow* w) { static_cast<frmMLRFSS*>(w)->Command3_Click(); },
             [this, copy](forms::FormWindow* w) {
                 auto* f = static_cast<frmMLRFSS*>(w);
                 f->Option6->select();
                 tp.dialogs.answerFile(copy);
                 f->Command4_Click();
                 tp.dialogs.clear();
                 answerSave();
                 f->Command5_Click();
             },
             lostText(out("sumstats.tmp")), hub->LblSumS[2]},
            {"yield-loss statistics", out("ylstats.tmp"), [this] { return yieldLossRun(); },
             [](forms::FormWindow* w) { static_cast<frmYieldLoss*>(w)->cmdView_Click(); },
             [this, copy](forms::FormWindow* w) {
                 auto* y = static_cast<frmYieldLoss*>(w);
                 y->optY1->select();
                 tp.dialogs.answerFile(copy);
                 y->cmdSpec1_Click();
                 tp.dialogs.clear();
                 answerSave();
                 y->cmdSave1_Click();
             },
             NotThisRun, hub->LblSumS[5]},
        };
    }
};

// The first program's survey-site pass wrote regprd.tmp and regvar.tmp; a second program on the
// same project ran its own pass since, with other values. Saved or converted, the second's
// predictions would go out as the first's: under the first's name with "output file saved.", and
// turned into yield losses and water holding capacities of a calibration they do not belong to.
TEST_F(AnotherProgram, ReplacedPredictionsAreNeitherSavedNorConverted) {
    openMerged(8, 2);
    estimate(3);
    fieldSummary();
    const std::string own = read(out("regprd.tmp"));
    common::PrdReadResult prd = common::readPrdText(own);
    ASSERT_TRUE(prd.ok) << prd.message;
    for (common::PrdRecord& r : prd.file.records)
        for (double& v : r.values)
            v *= 2;
    const std::string others = common::prdText(prd.file).bytes;
    ASSERT_NE(others, own);
    writtenByAnother(out("regprd.tmp"), others);

    hub->mnusubPrd_Click();
    frmMLRShow* v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    tp.dialogs.answerFile(dir.path() / "north.prd");
    v->Command1_Click();
    tp.dialogs.clear();
    v->Command2_Click();
    expectOnlyMessage("Warning: Unknown file handling error encountered.\n" + NotThisRun, true);
    EXPECT_FALSE(fs::exists(dir.path() / "north.prd"));
    EXPECT_FALSE(fs::exists(dir.path() / "north.var"));
    EXPECT_NE(hub->LblSumS[3]->text(), "YES");
    EXPECT_EQ(st.windows.find<frmMLRShow>(), v);
    v->Command5_Click();

    frmYieldLoss* yl = yieldLossRun();
    ASSERT_NE(yl, nullptr);
    // The system's words come second, under the program's default title.
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error opening one or more data files! Calculations aborted!");
    EXPECT_EQ(msgs[1].text, NotThisRun);
    EXPECT_TRUE(yl->cmdCalculate->isVisibleTo(yl));
    EXPECT_FALSE(fs::exists(out("yldprd.tmp")));
    EXPECT_FALSE(fs::exists(out("ylstats.tmp")));
    EXPECT_NE(hub->LblSumC[5]->text(), "YES");
    yl->close();

    hub->PrdVarType = "%Clay";
    hub->mnusubConvertSP_Click();
    frmWHC* whc = st.windows.find<frmWHC>();
    ASSERT_NE(whc, nullptr);
    tp.dialogs.clear();
    whc->cmdCalculate_Click();
    expectOnlyMessage("Error!  The survey-site prediction files could not be opened: " + NotThisRun,
                      true);
    EXPECT_TRUE(whc->cmdCalculate->isVisibleTo(whc));
    EXPECT_FALSE(fs::exists(out("whcprd.tmp")));
    EXPECT_FALSE(fs::exists(out("whcstats.tmp")));
    EXPECT_NE(hub->LblSumC[5]->text(), "YES");
    EXPECT_EQ(read(out("regprd.tmp")), others);
}

// Each report a step of this run wrote, then replaced by another program's: View starts no
// editor on it and Save copies nothing and marks nothing saved, each saying why in the window's
// own words.
TEST_F(AnotherProgram, ReplacedReportsAreNeitherShownNorSaved) {
    openMerged(8, 2);
    estimate(3);
    fieldSummary();
    const rt::Path copy = dir.path() / "copy.txt";
    const std::vector<Case> cases = reports(copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::FormWindow* w = c.run();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rt::holdsOwnWrite(c.report)) << "the step did not write its report";
        writtenByAnother(c.report, "another program's report\r\n");

        tp.dialogs.clear();
        tp.processes.started.clear();
        c.view(w);
        expectOnlyMessage(lostText(c.report), false);
        EXPECT_TRUE(tp.processes.started.empty());

        c.save(w);
        expectOnlyMessage(c.refused, true);
        EXPECT_FALSE(fs::exists(copy));
        if (c.savedMark) {
            EXPECT_NE(c.savedMark->text(), "YES");
        }
        EXPECT_EQ(read(c.report), "another program's report\r\n");
        w->close();
    }
}

// A report the user opened in the editor and added a note to (or whose editor added a last line
// end) was refused as another program's at Save and at View, and running the step again lost the
// note. The program cannot tell the user's edit from another program's write: it says the report
// changed and asks. A no saves nothing and leaves the report as it is; a yes saves or shows it as
// it stands, the note with it.
TEST_F(AnotherProgram, AReportTheUserEditedIsTheUsers) {
    openMerged(8, 2);
    estimate(3);
    fieldSummary();
    const rt::Path copy = dir.path() / "copy.txt";
    for (const Case& c : reports(copy)) {
        SCOPED_TRACE(c.what);
        const QPointer<forms::FormWindow> w = c.run();
        ASSERT_NE(w, nullptr);
        tp.dialogs.clear();
        tp.processes.started.clear();
        c.view(w);
        ASSERT_EQ(tp.processes.started.size(), 1u) << "shown in the editor";
        std::ofstream(c.report, std::ios::binary | std::ios::app) << "the user's note\r\n";
        const std::string edited = read(c.report);
        const std::string asked = c.report.string() +
                                  " changed since this program wrote it: an edit of yours in the "
                                  "text editor, or another program's run; this program cannot "
                                  "tell which.\n\n";

        tp.dialogs.clear();
        saveAnswer = forms::Answer::No;
        c.save(w);
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.messages()[0].text, asked + forms::SaveAsItStands);
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_EQ(read(c.report), edited);

        tp.dialogs.clear();
        tp.processes.started.clear();
        tp.dialogs.answer(forms::Answer::Yes);
        c.view(w);
        ASSERT_GE(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.messages()[0].text, asked + forms::ShowAsItStands);
        EXPECT_EQ(tp.processes.started.size(), 1u);

        // Taken as it stands, it is saved without a further question.
        tp.dialogs.clear();
        c.save(w);
        EXPECT_EQ(read(copy), edited);
        if (c.savedMark) {
            EXPECT_EQ(c.savedMark->text(), "YES");
        }
        fs::remove(copy);
        if (w)
            w->close();
    }
}

} // namespace
