// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/regression/survey_prediction.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "testing/own_file.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <vector>

using namespace doreridoz;
namespace fs = std::filesystem;

namespace {

const QColor LightBlue(0, 0, 255);
const QColor Black(0, 0, 0);
constexpr const char* HandlingError = "Warning: Unknown file handling error encountered.";

using Kind = frmMLRShow::Kind;

// Stands in for the regression hub: its output folder, the reports it was asked for and the
// Saved rows it was told to mark.
struct FakeHub : RegressionReports {
    rt::Path out;
    const QWidget* window = nullptr;
    std::vector<QString> written;
    std::vector<int> marked;
    rt::Path outDir() const override { return out; }
    const QWidget* hubWindow() const override { return window; }
    bool writeReport(const QString& m) override {
        written.push_back(m);
        return true;
    }
    void markSaved(int row) override { marked.push_back(row); }
};

struct Viewer : doreridoz::testing::Program {
    FakeHub hub;

    void SetUp() override {
        start();
        st.profileInfo.project = "north";
        main->ShowProfileInfo();
        st.ProLoaded = true;
        hub.out = dir.path() / "out";
        hub.window = main.get();
        fs::create_directories(hub.out);
        fs::create_directories(project());
    }
    rt::Path project() const { return dir.path() / "data" / "north"; }
    // The main window's statistics entry opens the viewer.
    frmMLRShow* openStatistics() {
        main->mnuProDS_Click();
        return st.windows.find<frmMLRShow>();
    }
    // The viewer on its own, without the statistics entry writing a fresh report first.
    frmMLRShow* openViewerOnly() { return frmMLRShow::showKind(st, *main, Kind::ProfileStats); }
    frmMLRShow* openKind(Kind kind) {
        return st.windows.show<frmMLRShow>(
            [this, kind] { return new frmMLRShow(st, *main, kind, *main, &hub); });
    }
    // The hub's three entries open these kinds.
    frmMLRShow* openFromHub(const std::string& mode) {
        return openKind(mode == "mlr"   ? Kind::Regression
                        : mode == "res" ? Kind::Residuals
                                        : Kind::Predictions);
    }
    static std::string read(const rt::Path& p) {
        return rt::readFile(p, tavotest::AnyTestFile).value_or("<missing>");
    }
};

TEST_F(Viewer, StatisticsEntryOpensTheProfileReportBesideTheMainWindow) {
    dir.write("data/north/basics.tmp", "stats\r\n");
    frmMLRShow* w = openStatistics();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "View Basic Profile Statistics");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1500), forms::px(750)));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option1), LightBlue);
    EXPECT_EQ(forms::foreColour(w->Option2), Black);
    EXPECT_FALSE(w->Command1->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    EXPECT_TRUE(w->Command4->isEnabled());

    w->Command4_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args,
              std::vector<std::string>{(project() / "basics.tmp").string()});
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(Viewer, EachKindHasItsCaptionPlacementAndReport) {
    struct Case {
        Kind kind;
        const char* caption;
        QPoint offsetTwips;
        rt::Path report; // relative to the program folder; empty: View does nothing
        std::vector<QString> written;
    };
    const Case cases[] = {
        {Kind::ProfileStats,
         "View Basic Profile Statistics",
         {1500, 750},
         "data/north/basics.tmp",
         {}},
        {Kind::Correlation,
         "View Profile Correlation Estimates",
         {1500, 750},
         "data/north/sca_cstats.tmp",
         {}},
        {Kind::Regression, "View Model Summary Statistics", {1000, 500}, "out/regout.tmp", {"mlr"}},
        {Kind::Residuals, "View Residual Diagnostics", {1000, 500}, "out/resout.tmp", {"res"}},
        {Kind::Predictions,
         "Save Output Predictions (for TAVO-Lorvane Program)",
         {1000, 500},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        hub.written.clear();
        tp.processes.started.clear();
        if (!c.report.empty())
            tavotest::writeOwn(dir, c.report.string(), "report");
        auto* w = openKind(c.kind);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->pos(),
                  main->pos() + QPoint(forms::px(c.offsetTwips.x()), forms::px(c.offsetTwips.y())));
        EXPECT_EQ(hub.written, c.written);
        w->Command4_Click();
        if (c.report.empty()) {
            EXPECT_TRUE(tp.processes.started.empty());
        } else {
            ASSERT_EQ(tp.processes.started.size(), 1u);
            EXPECT_EQ(tp.processes.started[0].args,
                      std::vector<std::string>{(dir.path() / c.report).string()});
        }
        EXPECT_TRUE(tp.dialogs.shown.empty());
        w->Command5_Click();
        EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);
    }
}

TEST_F(Viewer, PredictionsOpenReadyToSaveWithViewDisabled) {
    frmMLRShow* w = openFromHub("sum");
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option2), LightBlue);
    EXPECT_EQ(forms::foreColour(w->Option1), Black);
    EXPECT_TRUE(w->Command1->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    EXPECT_FALSE(w->Command4->isEnabled());
}

// A viewer shows and saves the report it was opened on: asked again for the same report it
// comes forward as it is, asked for another it makes way for a viewer of that one.
TEST_F(Viewer, ShowingAgainKeepsTheOpenWindowOnlyForItsOwnReport) {
    tavotest::writeOwn(dir, "data/north/basics.tmp", "stats");
    tavotest::writeOwn(dir, "data/north/sca_cstats.tmp", "sets");
    QPointer<frmMLRShow> w = frmMLRShow::showKind(st, *main, Kind::ProfileStats);
    ASSERT_NE(w, nullptr);
    w->Option2->setChecked(true);
    EXPECT_EQ(frmMLRShow::showKind(st, *main, Kind::ProfileStats), w.data());
    EXPECT_TRUE(w->Option2->isChecked());

    frmMLRShow* other = frmMLRShow::showKind(st, *main, Kind::Correlation);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(w.isNull() || w->isUnloaded());
    EXPECT_EQ(other->windowTitle(), "View Profile Correlation Estimates");
    other->Command4_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args,
              std::vector<std::string>{(project() / "sca_cstats.tmp").string()});
}

// The statistics entry brings an open viewer forward as it is: its chosen name stays, and
// Save copies the report the entry has just written.
TEST_F(Viewer, TheStatisticsEntryKeepsAnOpenViewerAndItsChosenName) {
    frmMLRShow* w = openStatistics();
    ASSERT_NE(w, nullptr);
    w->Option2->setChecked(true);
    tp.dialogs.answerFile(dir.path() / "stats.txt");
    w->Command1_Click();
    EXPECT_EQ(w->focusWidget(), w->Command2) << "a name chosen, saving is the next step";
    fs::remove(project() / "basics.tmp");
    EXPECT_EQ(openStatistics(), w);
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(w->Command2->isVisibleTo(w));
    tp.dialogs.clear();
    w->Command2_Click();
    expectOnlyMessage((dir.path() / "stats.txt").string() + " output file saved.", true);
    EXPECT_EQ(read(dir.path() / "stats.txt"), read(project() / "basics.tmp"));
}

TEST_F(Viewer, SaveOptionsShowAndHideTheSaveButtons) {
    dir.write("data/north/basics.tmp", "stats");
    frmMLRShow* w = openStatistics();
    w->Option2->setChecked(true);
    EXPECT_EQ(forms::foreColour(w->Option2), LightBlue);
    EXPECT_EQ(forms::foreColour(w->Option1), Black);
    EXPECT_TRUE(w->Command1->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    tp.dialogs.answerFile(dir.path() / "a.txt");
    w->Command1_Click();
    EXPECT_TRUE(w->Command2->isVisibleTo(w));
    // "no" after a name was chosen hides both; "yes" again brings back only the name button.
    w->Option1->setChecked(true);
    EXPECT_EQ(forms::foreColour(w->Option1), LightBlue);
    EXPECT_FALSE(w->Command1->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    w->Option2->setChecked(true);
    EXPECT_TRUE(w->Command1->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
}

TEST_F(Viewer, NameDialogAsksForATextOrPredictionFileInTheReportsFolder) {
    struct Case {
        Kind kind;
        const char* filter;
        rt::Path folder; // relative to the program folder
    };
    const Case cases[] = {
        {Kind::ProfileStats, "ASCII text files (*.txt)|*.txt", "data/north"},
        {Kind::Correlation, "ASCII text files (*.txt)|*.txt", "data/north"},
        {Kind::Regression, "ASCII text files (*.txt)|*.txt", "out"},
        {Kind::Residuals, "ASCII text files (*.txt)|*.txt", "out"},
        {Kind::Predictions, "TAVO-Lorvane prd file (*.prd)|*.prd", "out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter + c.folder.string());
        tp.dialogs.clear();
        auto* w = openKind(c.kind);
        tp.dialogs.answerFile(dir.path() / "chosen.txt");
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.shown.size(), 1u);
        // A save dialog, which asks before replacing a file.
        EXPECT_EQ(tp.dialogs.shown[0].kind, "save");
        EXPECT_EQ(tp.dialogs.shown[0].file.filter, c.filter);
        EXPECT_EQ(tp.dialogs.shown[0].file.folder, dir.path() / c.folder);
        EXPECT_EQ(w->outFileName(), dir.path() / "chosen.txt");
        w->Command5_Click();
    }
}

TEST_F(Viewer, SaveCopiesTheReportConfirmsAndCloses) {
    dir.write("data/north/basics.tmp", "depth 1\r\ndepth 2\r\n");
    dir.write("old.txt", "to be replaced");
    frmMLRShow* w = openStatistics();
    w->Option2->setChecked(true);
    tp.dialogs.answerFile(dir.path() / "old.txt");
    w->Command1_Click();
    tp.dialogs.clear();
    w->Command2_Click();
    // The statistics entry writes a fresh report before the viewer opens: that is what is saved.
    EXPECT_EQ(read(dir.path() / "old.txt"), read(project() / "basics.tmp"));
    EXPECT_NE(read(dir.path() / "old.txt").find("Basic Univariate Profile Statistics"),
              std::string::npos);
    expectOnlyMessage((dir.path() / "old.txt").string() + " output file saved.", true);
    EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);
}

TEST_F(Viewer, SaveWritesNothingWithoutAUsableName) {
    struct Case {
        const char* what;
        std::vector<std::optional<rt::Path>> answers; // one name dialog per answer
        std::string reason;                           // the system's, after the warning
    };
    const rt::Path unwritable = dir.path() / "no-such-folder" / "x.txt";
    const Case cases[] = {
        {"no name chosen", {}, ""},
        {"first dialog cancelled", {std::nullopt}, ""},
        {"earlier name, then cancelled", {dir.path() / "earlier.txt", std::nullopt}, ""},
        {"a folder that does not exist", {unwritable}, "\nPath not found"},
        {"a name the system refuses", {dir.path() / "data"}, "\nBad file name or number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("data/north/basics.tmp", "stats");
        hub.marked.clear();
        hub.out = project();
        tavotest::writeOwn(dir, "data/north/regout.tmp", "model");
        auto* w = openKind(Kind::Regression);
        w->Option2->setChecked(true);
        for (const auto& a : c.answers) {
            tp.dialogs.answerFile(a);
            w->Command1_Click();
        }
        tp.dialogs.clear();
        w->Command2_Click();
        expectOnlyMessage(HandlingError + c.reason, true);
        EXPECT_FALSE(fs::exists(dir.path() / "earlier.txt"));
        EXPECT_FALSE(fs::exists(unwritable));
        EXPECT_TRUE(fs::is_directory(dir.path() / "data"));
        // No "YES" for a copy that was never made, and the window stays for another try.
        EXPECT_TRUE(hub.marked.empty());
        ASSERT_NE(st.windows.find<frmMLRShow>(), nullptr);
        w->Command5_Click();
    }
}

TEST_F(Viewer, RegressionSavesMarkTheirRowOnlyAfterTheCopy) {
    struct Case {
        const char* mode;
        const char* report;
        int row;
    };
    const Case cases[] = {{"mlr", "regout.tmp", 0}, {"res", "resout.tmp", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        hub.marked.clear();
        fs::remove(dir.path() / "copy.txt");
        tavotest::writeOwn(dir, "out/" + std::string(c.report), c.report);
        frmMLRShow* w = openFromHub(c.mode);
        w->Option2->setChecked(true);
        tp.dialogs.answerFile(dir.path() / "copy.txt");
        w->Command1_Click();
        tp.dialogs.clear();
        w->Command2_Click();
        EXPECT_EQ(read(dir.path() / "copy.txt"), c.report);
        EXPECT_EQ(hub.marked, std::vector<int>{c.row});
        expectOnlyMessage((dir.path() / "copy.txt").string() + " output file saved.", true);
    }
}

TEST_F(Viewer, PredictionsTakeTheirVarianceFileAlong) {
    struct Case {
        const char* typed;
        const char* saved;
        const char* varianceCopy;
    };
    // The save dialog gives a bare name the filter's extension, and the variance name
    // replaces the last three characters of the name saved, extension or not.
    const Case cases[] = {{"north.prd", "north.prd", "north.var"},
                          {"north", "north.prd", "north.var"},
                          {"field.2024", "field.2024", "field.2var"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        hub.marked.clear();
        tavotest::writeOwn(dir, "out/regprd.tmp", "predictions");
        tavotest::writeOwn(dir, "out/regvar.tmp", "variances");
        frmMLRShow* w = openFromHub("sum");
        tp.dialogs.answerFile(dir.path() / c.typed);
        w->Command1_Click();
        tp.dialogs.clear();
        w->Command2_Click();
        EXPECT_EQ(read(dir.path() / c.saved), "predictions");
        EXPECT_EQ(read(dir.path() / c.varianceCopy), "variances");
        EXPECT_EQ(hub.marked, std::vector<int>{3});
        expectOnlyMessage((dir.path() / c.saved).string() + " output file saved.", true);
    }
}

// The road of the examples walked again by later runs: the predictions saved under the name of
// the run before, their variance file beside them written without a dialog. Every file there is
// this suite's own, so no run asks about another program's writes, on the disk's times or on
// whole seconds, where the runs follow each other within one.
TEST_F(Viewer, PredictionsSavedAgainByLaterRunsAskNothing) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole-second times" : "the disk's own times");
        const bool was = rt::testing::setWholeSecondTimes(whole);
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            rt::testing::forgetOwnWrites();
            rt::testing::forgetKnownFiles();
            const std::string n = std::to_string(run);
            tavotest::writeOwn(dir, "out/regprd.tmp", "predictions " + n);
            tavotest::writeOwn(dir, "out/regvar.tmp", "variances " + n);
            frmMLRShow* w = openFromHub("sum");
            tp.dialogs.answerFile(dir.path() / "north.prd");
            w->Command1_Click();
            tp.dialogs.clear();
            w->Command2_Click();
            EXPECT_EQ(read(dir.path() / "north.var"), "variances " + n);
            expectOnlyMessage((dir.path() / "north.prd").string() + " output file saved.", true);
        }
        rt::testing::setWholeSecondTimes(was);
    }
}

// A name whose variance file name is its own (north.var) is refused: taken, both files would go to
// one name, the predictions replacing the variances, and no variance file would stand beside the
// predictions.
TEST_F(Viewer, ANameWhoseVarianceNameIsItsOwnIsRefused) {
    tavotest::writeOwn(dir, "out/regprd.tmp", "predictions");
    tavotest::writeOwn(dir, "out/regvar.tmp", "variances");
    dir.write("north.var", "an earlier file");
    frmMLRShow* w = openFromHub("sum");
    const rt::Path typed = dir.path() / "north.var";
    tp.dialogs.answerFile(typed);
    w->Command1_Click();
    tp.dialogs.clear();
    w->Command2_Click();
    expectOnlyMessage("Error!  The predictions would be saved as " + typed.string() +
                          " and their variances as " + typed.string() +
                          ", one and the same file: nothing was saved.\nPlease choose a name "
                          "whose last three characters are not \"var\".",
                      true);
    EXPECT_EQ(read(typed), "an earlier file");
    EXPECT_TRUE(hub.marked.empty());
    EXPECT_EQ(st.windows.find<frmMLRShow>(), w);
}

// The run's own files, not stand-ins: the saved pair is byte for byte what the pass wrote.
TEST_F(Viewer, SavesThePassFilesUnchanged) {
    using namespace doreridoz::regression;
    RegressionTables t;
    t.MLRInfo = {GridOneSignal, 4, 1, 3, 0, 30, 0, 20, 45};
    t.MLRCols = {6, 6, 3, 4};
    t.MLRTerms = {1, 1};
    t.MLRXMat = Matrix::fromRows({{1, 0.5}, {1, 1.5}, {1, 2.5}, {1, 3}});
    const Matrix Y = Matrix::fromRows({{0.4, 0.4}, {1.1, 1.1}, {2.2, 2.2}, {2.4, 2.4}});
    const double depth[] = {45};
    ASSERT_EQ(EstMLRModel(t.fit, Y, t.MLRXMat, 1, true, depth, {}), FitStatus::Ok);
    const DataRows svy = {
        {101, 0, 0, 0, 0, 0.7}, {102, 0, 30, 20, 0, 2.9}, {103, 0, 15, 5, 0, 1.2}};
    SurveyPassSettings s;
    s.responseName = "ECe";
    s.levels = {1};
    s.bulk = true;
    s.N = 3;
    const auto save = [&](const std::vector<std::pair<rt::Path, std::string>>& files,
                          std::size_t* failed) {
        return forms::saveFiles(tp.dialogs, files, {}, failed).error();
    };
    ASSERT_EQ(surveySitePass(t, svy, s, hub.out, save).error, "");

    frmMLRShow* w = openFromHub("sum");
    tp.dialogs.answerFile(dir.path() / "north.prd");
    w->Command1_Click();
    tp.dialogs.clear();
    w->Command2_Click();
    EXPECT_EQ(read(dir.path() / "north.prd"), read(hub.out / "regprd.tmp"));
    EXPECT_EQ(read(dir.path() / "north.var"), read(hub.out / "regvar.tmp"));
    EXPECT_EQ(read(dir.path() / "north.prd").substr(0, 24), "3,2,\"G\",\"ECe\",\"log\"\r\n\"ln");
}

// View names the missing report; Save reports it as the failed copy it is.
TEST_F(Viewer, MissingReportIsNamedByViewAndFailsSave) {
    struct Case {
        const char* showMode;
        std::vector<const char*> present; // files of the output folder that exist
        const char* missing;
        bool viewable;
    };
    const Case cases[] = {
        {"mlr", {}, "out/regout.tmp", true},
        {"res", {}, "out/resout.tmp", true},
        {"sum", {"regvar.tmp"}, "out/regprd.tmp", false},
        {"sum", {"regprd.tmp"}, "out/regvar.tmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        fs::remove_all(hub.out);
        fs::create_directories(hub.out);
        for (const char* f : c.present)
            dir.write("out/" + std::string(f), "x");
        hub.marked.clear();
        frmMLRShow* w = openFromHub(c.showMode);
        const std::string text =
            "Error!  The report file " + (dir.path() / c.missing).string() + " was not found.";
        tp.dialogs.clear();
        if (c.viewable) {
            w->Command4_Click();
            expectOnlyMessage(text, false);
            EXPECT_TRUE(tp.processes.started.empty());
            tp.dialogs.clear();
        }
        w->Option2->setChecked(true);
        tp.dialogs.answerFile(dir.path() / "copy.prd");
        w->Command1_Click();
        tp.dialogs.clear();
        w->Command2_Click();
        expectOnlyMessage(HandlingError, true);
        EXPECT_NE(st.windows.find<frmMLRShow>(), nullptr);
        EXPECT_FALSE(fs::exists(dir.path() / "copy.prd"));
        EXPECT_FALSE(fs::exists(dir.path() / "copy.var"));
        EXPECT_TRUE(hub.marked.empty());
        w->Command5_Click();
    }
}

TEST_F(Viewer, MissingProfileStatisticsAreNamedToo) {
    frmMLRShow* w = openViewerOnly();
    const std::string text =
        "Error!  The report file " + (project() / "basics.tmp").string() + " was not found.";
    w->Command4_Click();
    expectOnlyMessage(text, false);
    EXPECT_TRUE(tp.processes.started.empty());
}

TEST_F(Viewer, EditorThatCannotStartShowsTheSystemText) {
    dir.write("data/north/basics.tmp", "stats");
    st.textEditor = "missing-editor ";
    tp.processes.requireExisting = true;
    frmMLRShow* w = openStatistics();
    w->Command4_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_FALSE(msgs[0].text.empty());
    EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
}

// The pair is written as one: copied one after the other, a failure after the first would
// leave a new north.var beside the old north.prd; the message gives the reason.
TEST_F(Viewer, PredictionsThatCannotBeWrittenLeaveBothOldFiles) {
    struct Case {
        const char* what;
        void (*spoil)(const rt::Path& dir);
        const char* reason;
    };
    const Case cases[] = {
        {"disk full at the second file",
         [](const rt::Path&) { rt::failWriteAfter(1, rt::SysError::DiskFull); }, "Disk full"},
        {"a folder of the predictions' name",
         [](const rt::Path& d) {
             fs::remove(d / "north.prd");
             fs::create_directories(d / "north.prd");
         },
         "Bad file name or number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavotest::writeOwn(dir, "out/regprd.tmp", "predictions");
        tavotest::writeOwn(dir, "out/regvar.tmp", "variances");
        dir.write("north.prd", "old predictions");
        dir.write("north.var", "old variances");
        // The old pair is the one this program last saw (the first case read it as it was).
        rt::noteRead(dir.path() / "north.var");
        hub.marked.clear();
        frmMLRShow* w = openFromHub("sum");
        tp.dialogs.answerFile(dir.path() / "north.prd");
        w->Command1_Click();
        tp.dialogs.clear();
        c.spoil(dir.path());
        w->Command2_Click();
        expectOnlyMessage(std::string(HandlingError) + "\n" + c.reason, true);
        EXPECT_EQ(read(dir.path() / "north.var"), "old variances");
        if (!fs::is_directory(dir.path() / "north.prd")) {
            EXPECT_EQ(read(dir.path() / "north.prd"), "old predictions");
        }
        EXPECT_TRUE(hub.marked.empty());
        EXPECT_NE(st.windows.find<frmMLRShow>(), nullptr);
        w->Command5_Click();
        fs::remove_all(dir.path() / "north.prd");
    }
}

TEST_F(Viewer, HelpOpensItsDocument) {
    frmMLRShow* w = openStatistics();
    w->CHelp->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir.path() / "helpdocs" / "hdoc70.rtf").string());
}

// The viewer opened by the regression hub, beside the main window's.
struct HubViewer : doreridoz::testing::MergedHub {
    static std::string read(const rt::Path& p) {
        return rt::readFile(p, tavotest::AnyTestFile).value_or("<missing>");
    }
};

// Each opener names the report its viewer shows. Were the kind read from a mode the main
// window's profile statistics leave behind, the hub's three entries would open "View Basic
// Profile Statistics" on basics.tmp, write none of the hub's reports, and Save would copy the
// statistics under the name given for the predictions.
TEST_F(HubViewer, TheHubsEntriesShowTheHubsReportsAfterTheProfileStatistics) {
    openMerged(8, 2);
    estimate(3);
    fieldSummary();
    main->mnuProDS_Click();
    ASSERT_NE(st.windows.find<frmMLRShow>(), nullptr);
    ASSERT_EQ(st.windows.find<frmMLRShow>()->windowTitle(), "View Basic Profile Statistics");

    struct Case {
        QAction* entry;
        const char* caption;
        const char* report;
    };
    const Case cases[] = {
        {hub->mnusubMSS, "View Model Summary Statistics", "regout.tmp"},
        {hub->mnusubRes1, "View Residual Diagnostics", "resout.tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        fs::remove(hub->OutDir / c.report);
        tp.processes.started.clear();
        c.entry->trigger();
        frmMLRShow* v = st.windows.find<frmMLRShow>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->windowTitle(), c.caption);
        EXPECT_TRUE(fs::exists(hub->OutDir / c.report));
        v->Command4_Click();
        ASSERT_EQ(tp.processes.started.size(), 1u);
        EXPECT_EQ(tp.processes.started[0].args.back(), (hub->OutDir / c.report).string());
    }

    // With the hub's viewer open, the statistics entry shows the statistics.
    tp.processes.started.clear();
    main->mnuProDS_Click();
    frmMLRShow* v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "View Basic Profile Statistics");
    v->Command4_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args.back(),
              (dir.path() / "data" / "Farm1" / "basics.tmp").string());

    hub->mnusubPrd_Click();
    v = st.windows.find<frmMLRShow>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Save Output Predictions (for TAVO-Lorvane Program)");
    tp.dialogs.answerFile(dir.path() / "north.prd");
    v->Command1_Click();
    v->Command2_Click();
    EXPECT_EQ(read(dir.path() / "north.prd"), read(hub->OutDir / "regprd.tmp"));
    EXPECT_EQ(read(dir.path() / "north.var"), read(hub->OutDir / "regvar.tmp"));
    EXPECT_EQ(hub->LblSumS[3]->text(), "YES");
}

} // namespace

TEST_F(Viewer, TheStatisticsEntryWritesItsReportIntoTheProjectFolder) {
    st.profile.ProLabel = {"Site ID", "Depth", "ECe"};
    st.profile.ProUnits = {"#", "cm", "dS/m"};
    st.profile.ProData = {{1, 15, 0.3}, {2, 15, -1.5}};
    st.profileInfo.sites = 2;
    st.profileInfo.depths = 1;
    main->ShowProfileInfo();
    ASSERT_NE(openStatistics(), nullptr);
    const std::string report = read(project() / "basics.tmp");
    EXPECT_NE(report.find("Basic Univariate Profile Statistics"), std::string::npos);
    EXPECT_NE(report.find("# of Sample Sites:   2 "), std::string::npos);

    // Without the project folder the report cannot be written: a message, no viewer.
    st.windows.find<frmMLRShow>()->close();
    fs::remove_all(project());
    tp.dialogs.clear();
    main->mnuProDS_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind(
                  "Error!  The profile statistics report could not be written", 0),
              0u);
    EXPECT_EQ(st.windows.find<frmMLRShow>(), nullptr);
}
