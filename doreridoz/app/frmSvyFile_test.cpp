// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/survey_file.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/testfixture.h"
#include "forms/controls.h"
#include "forms/folderlist.h"
#include "forms/screen_reader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace doreridoz;

namespace {

// Survey data files as the design program writes them.
common::SvyFile gridOneSignal() {
    common::SvyFile f;
    f.numSites = 3;
    f.numDataCols = 2;
    f.typeLetter = "G";
    f.scaleTag = "none";
    f.labels = {"ECa", "1st-PCS"};
    f.records = {{1, 0, 1250.5, 20, 35, -0.12346},
                 {2, 1, 1260, 20, 41.25, 0.5},
                 {3, 6, 1270, 30.125, 38, 0}};
    return f;
}

common::SvyFile transectTwoSignals() {
    common::SvyFile f;
    f.numSites = 2;
    f.numDataCols = 4;
    f.typeLetter = "T";
    f.scaleTag = "log";
    f.labels = {"EMh", "EMv", "1st-PCS", "2nd-PCS"};
    f.records = {{17, 3, 2, 1234.5, -0.5, 4.25, 3.1, -0.12346, 0.5},
                 {18, 4, 0, 1e-7, 4000000.125, 35, 0, 2, -10}};
    return f;
}

struct SurveyImport : doreridoz::testing::Program {
    frmSvyFile* w = nullptr;

    void SetUp() override {
        dir.write("data/farm2/notes.txt", "notes");
        dir.write("data/Farm1/AB12data.svy", common::svyText(gridOneSignal()));
        dir.write("data/Farm1/XY99data.svy", common::svyText(transectTwoSignals()));
        start();
    }
    void open(bool import = true) {
        import ? main->mnuISurvey_Click() : main->mnuVP_Click();
        w = st.windows.find<frmSvyFile>();
        ASSERT_NE(w, nullptr);
    }
    void chooseProject(const QString& name) {
        const auto found = w->List1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w->List1->setCurrentItem(found[0]);
    }
    // Opens the import window, picks the project, names the file and presses OK.
    void importFile(const std::string& name) {
        open();
        chooseProject("Farm1");
        w->Text1->setText(QString::fromStdString((dir / "data" / "Farm1" / name).string()));
        tp.dialogs.clear();
        w->Command2_Click();
    }

    struct Shown {
        QString sp, spf, fid, type, trans, sites, cols, labels;
    };
    Shown shown() const {
        return {main->LblSP->text(),  main->LblSPF->text(),    main->LblSFID->text(),
                main->LblSFT->text(), main->LblStrans->text(), main->LblSSS->text(),
                main->LblSSC->text(), main->LblSSL->text()};
    }
};

void expectSameLabels(const SurveyImport::Shown& a, const SurveyImport::Shown& b) {
    EXPECT_EQ(a.sp, b.sp);
    EXPECT_EQ(a.spf, b.spf);
    EXPECT_EQ(a.fid, b.fid);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.trans, b.trans);
    EXPECT_EQ(a.sites, b.sites);
    EXPECT_EQ(a.cols, b.cols);
    EXPECT_EQ(a.labels, b.labels);
}

} // namespace

TEST_F(SurveyImport, WindowListsTheProjectsAndWaitsForOne) {
    open();
    EXPECT_EQ(w->windowTitle(), "Survey Data File Import Window");
    EXPECT_EQ(w->Command3->text(), "Cancel");
    ASSERT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->item(0)->text(), "Farm1");
    EXPECT_EQ(w->List1->item(1)->text(), "farm2");
    EXPECT_EQ(w->LblAP->text(), "not yet specified");
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(750)));

    chooseProject("farm2");
    EXPECT_EQ(w->LblAP->text(), "farm2");
    EXPECT_TRUE(w->Command1->isEnabled());
}

TEST_F(SurveyImport, LoadsSurveyFilesWithTheirFieldIdTypeAndCounts) {
    struct Case {
        const char* file;
        common::SvyFile written;
        Shown expected;
    };
    const Case cases[] = {
        {"AB12data.svy", gridOneSignal(), {"Farm1", "", "AB12", "Grid", "none", "3", "1", "ECa"}},
        {"XY99data.svy",
         transectTwoSignals(),
         {"Farm1", "", "XY99", "Transect", "log", "2", "2", "EMh, EMv"}},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.file);
        importFile(c.file);
        EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
        EXPECT_TRUE(st.SvyLoaded);
        EXPECT_EQ(st.SvyData, c.written.records);
        c.expected.spf = QString::fromStdString((dir / "data" / "Farm1" / c.file).string());
        expectSameLabels(shown(), c.expected);
        EXPECT_FALSE(main->Frame1->isHidden());
        EXPECT_FALSE(main->Frame2->isHidden());
        EXPECT_FALSE(main->Label20->isHidden());
        EXPECT_EQ(forms::foreColour(main->Label20), QColor(0, 0, 255));
        EXPECT_EQ(st.windows.find<frmSvyFile>(), nullptr) << "closes after a successful import";
    }
}

// The project list keeps the focus as a project is chosen, and the window closes on the main
// window, whose figures take no focus: a screen reader heard neither the project nor what the
// survey file held.
TEST_F(SurveyImport, AScreenReaderHearsTheProjectAndWhatTheSurveyHolds) {
    open();
    chooseProject("Farm1");
    EXPECT_EQ(forms::lastAnnouncement(w), "Active Project Farm1");
    w->Text1->setText(QString::fromStdString((dir / "data" / "Farm1" / "XY99data.svy").string()));
    w->Command2_Click();
    ASSERT_TRUE(st.SvyLoaded);
    EXPECT_EQ(forms::lastAnnouncement(main.get()),
              "Survey File Details: Field ID Code: XY99, File Type: Transect, Sig Trans: log, "
              "# of Survey Sites: 2, # of Sig Columns: 2, Sig Labels: EMh, EMv");
    EXPECT_TRUE(main->LblSSS->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(main->LblSSS->accessibleName(), "# of Survey Sites: 2");
}

// A file that cannot be read must not leave no survey at all, or half of one: the survey
// loaded before stays, with its labels, and the user is told why.
TEST_F(SurveyImport, AFileThatCannotBeReadLeavesTheEarlierSurveyLoaded) {
    const std::string good = common::svyText(gridOneSignal());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string message; // the whole message, or the start of an "Error!" one
        bool beep;
        std::uintmax_t size = 0; // text followed by a hole up to this size; 0: text alone
    };
    const Case cases[] = {
        {"type letter t", replaced("\"G\"", "\"t\""), common::svyCorruptMessage, false},
        {"short file", good.substr(0, good.rfind(" 3 ")), "Error!", true},
        {"text in a number field", replaced("41.25", "4l.25"), "Error!", true},
        {"column count 3", replaced("3,2,", "3,3,"), "Error!", true},
        {"empty file", "", "Error!", true},
        // Taken in whole after its header, it threw bad_alloc out of the import.
        {"larger than memory", good, "Error!", true, std::uintmax_t{64} << 30},
    };
    importFile("XY99data.svy");
    ASSERT_TRUE(st.SvyLoaded);
    const auto before = st.SvyData;
    const Shown labels = shown();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.sparse("data/Farm1/CD34data.svy", c.size ? c.size : c.text.size(), c.text);
        importFile("CD34data.svy");
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 1u);
        if (c.beep) {
            EXPECT_EQ(msgs[0].text.rfind(c.message, 0), 0u) << msgs[0].text;
            EXPECT_NE(msgs[0].text.find((dir / "data" / "Farm1" / "CD34data.svy").string()),
                      std::string::npos)
                << "names the file";
        } else {
            EXPECT_EQ(msgs[0].text, c.message);
        }
        EXPECT_EQ(msgs[0].beepBefore, c.beep);
        EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
        EXPECT_TRUE(st.SvyLoaded);
        EXPECT_EQ(st.SvyData, before);
        expectSameLabels(shown(), labels);
        EXPECT_FALSE(main->Frame2->isHidden());
        EXPECT_FALSE(main->Label20->isHidden());
        EXPECT_NE(st.windows.find<frmSvyFile>(), nullptr) << "stays open for another try";
        w->Command3_Click();
    }
}

// A file not named <FID>data.svy is still imported; its field ID code is the first 4 of the
// path's last 12 characters, and a warning names the code taken.
TEST_F(SurveyImport, FilesNotNamedAfterAFieldIdAreImportedWithAWarning) {
    const struct {
        const char* name;
        const char* fid; // the path ends in ".../Farm1/<name>"
    } cases[] = {
        {"field.svy", "m1/f"}, {"AB12.svy", "rm1/"},     {"abcdata.svy", "/abc"},
        {"data.svy", "rm1/"},  {"AB12DATA.svy", "AB12"}, {"AB12data.svy.txt", "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(std::string("data/Farm1/") + c.name, common::svyText(gridOneSignal()));
        importFile(c.name);
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].text.rfind("Warning!", 0), 0u) << msgs[0].text;
        EXPECT_NE(msgs[0].text.find("\"data.svy\""), std::string::npos) << "names the rule";
        EXPECT_NE(msgs[0].text.find(c.name), std::string::npos) << "names the file";
        EXPECT_NE(msgs[0].text.find("field ID code \"" + std::string(c.fid) + "\""),
                  std::string::npos)
            << "names the code taken";
        EXPECT_FALSE(msgs[0].beepBefore);
        EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
        EXPECT_TRUE(st.SvyLoaded);
        EXPECT_EQ(st.SvyData, gridOneSignal().records);
        EXPECT_EQ(main->LblSFID->text().toStdString(), c.fid);
        EXPECT_EQ(st.windows.find<frmSvyFile>(), nullptr) << "closes after the import";
    }
}

// Cancel pressed while the warning about the file's name is still up (a screen reader can) must
// not delete the window under the import, which would close it again and end the program. The
// survey stays imported and the window goes quietly.
TEST_F(SurveyImport, CancelPressedWhileTheNameWarningIsUpKeepsTheImport) {
    dir.write("data/Farm1/field.svy", common::svyText(gridOneSignal()));
    open();
    chooseProject("Farm1");
    w->Text1->setText(QString::fromStdString((dir / "data" / "Farm1" / "field.svy").string()));
    QPointer<frmSvyFile> window(w);
    const size_t before = tp.dialogs.messages().size();
    tp.dialogs.pressWhileShown(window, &frmSvyFile::Command3_Click);
    w->Command2_Click();
    tp.dialogs.whileShown = nullptr;
    EXPECT_EQ(tp.dialogs.messages().size() - before, 1u);
    // Deleted once the handler that asked has finished on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(st.SvyLoaded);
    EXPECT_EQ(st.SvyData, gridOneSignal().records);
}

TEST_F(SurveyImport, MissingProjectOrFileChangesNothing) {
    struct Case {
        const char* project; // nullptr: none chosen
        std::string path;
        const char* message;
    };
    const std::string existing = (dir / "data" / "Farm1" / "AB12data.svy").string();
    const Case cases[] = {
        {nullptr, existing, "Error. You have not yet selected an active project."},
        {nullptr, "", "Error. You have not yet selected an active project."},
        {"Farm1", (dir / "data" / "Farm1" / "ZZ00data.svy").string(),
         "Error. Specified input file does not exist."},
        {"Farm1", "", "Error. Specified input file does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (" " + c.path));
        open();
        if (c.project)
            chooseProject(c.project);
        w->Text1->setText(QString::fromStdString(c.path));
        tp.dialogs.clear();
        w->Command2_Click();
        expectOnlyMessage(c.message, true);
        EXPECT_FALSE(st.SvyLoaded);
        EXPECT_TRUE(main->Frame1->isHidden());
        EXPECT_NE(st.windows.find<frmSvyFile>(), nullptr);
        w->Command3_Click();
        EXPECT_EQ(st.windows.find<frmSvyFile>(), nullptr);
    }
}

TEST_F(SurveyImport, BrowseLooksInTheProjectForTheFilesOfTheMode) {
    struct Case {
        bool import;
        const char* filter;
    };
    for (const Case& c : {Case{true, "Survey Files (*.svy)|*.svy"},
                          Case{false, "TAVO Output Files (*.txt)|*.txt"}}) {
        open(c.import);
        chooseProject("Farm1");
        tp.dialogs.clear();
        tp.dialogs.answerFile(dir / "data" / "Farm1" / "AB12data.svy");
        w->Command1_Click();
        const auto& opts = tp.dialogs.last().file;
        EXPECT_EQ(opts.filter, c.filter);
        EXPECT_EQ(opts.folder, dir / "data" / "Farm1");
        EXPECT_TRUE(opts.mustExist);
        EXPECT_EQ(w->Text1->text().toStdString(),
                  (dir / "data" / "Farm1" / "AB12data.svy").string());
        tp.dialogs.answerFile(std::nullopt);
        w->Command1_Click();
        EXPECT_TRUE(w->Text1->text().isEmpty());
        w->Command3_Click();
    }
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

// A file chosen, a keyboard user goes on to OK; the focus stayed on Browse, which only opens the
// dialog again. A cancelled dialog leaves the user where the file is still to be chosen.
TEST_F(SurveyImport, AFileChosenByBrowseSendsTheFocusToOK) {
    struct Case {
        bool import;
        bool chosen;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.import ? "import" : "view") + (c.chosen ? "" : ", cancelled"));
        open(c.import);
        chooseProject("Farm1");
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->Command1->setFocus();
        tp.dialogs.answerFile(c.chosen ? std::optional(dir / "data" / "Farm1" / "AB12data.svy")
                                       : std::nullopt);
        QTest::keyClick(w->Command1, Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), c.chosen ? w->Command2 : w->Command1);
        w->Command3_Click();
    }
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(SurveyImport, ViewerShowsAnOutputFileInTheEditorAndStaysOpen) {
    open(false);
    EXPECT_EQ(w->windowTitle(), "View / Print Project Output Files");
    EXPECT_EQ(w->Command3->text(), "Finished");
    chooseProject("farm2");
    const std::string notes = (dir / "data" / "farm2" / "notes.txt").string();
    w->Text1->setText(QString::fromStdString(notes));
    w->Command2_Click();
    w->Command2_Click();
    ASSERT_EQ(tp.processes.started.size(), 2u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{notes});
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(st.SvyLoaded);
    EXPECT_TRUE(main->Frame1->isHidden());
    EXPECT_NE(st.windows.find<frmSvyFile>(), nullptr);

    // An editor that cannot be started says so.
    tp.processes.requireExisting = true;
    st.textEditor = (dir / "no-such-editor").string() + " ";
    w->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_FALSE(tp.dialogs.last().text.empty());

    w->Command3_Click();
    EXPECT_EQ(st.windows.find<frmSvyFile>(), nullptr);
}

// The import window left open takes the mode of the entry chosen next: asked for the viewer, it
// must not stay an import window.
TEST_F(SurveyImport, ChoosingTheOtherEntryReopensTheWindowInItsMode) {
    open(true);
    chooseProject("Farm1");
    open(false);
    EXPECT_EQ(w->windowTitle(), "View / Print Project Output Files");
    EXPECT_EQ(w->LblAP->text(), "not yet specified");
    open(false);
    EXPECT_EQ(w->windowTitle(), "View / Print Project Output Files");
    open(true);
    EXPECT_EQ(w->windowTitle(), "Survey Data File Import Window");
}

TEST_F(SurveyImport, ImportWithoutADataFolderListsNothing) {
    std::filesystem::remove_all(dir / "data");
    open();
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(SurveyImport, HelpButtonOpensDocument77) {
    open();
    w->CHelp_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir / "helpdocs" / "hdoc77.rtf").string());
    EXPECT_EQ(w->CHelp->toolTip(), " OnLine Help... ");
}

// Windows holding copies of the survey (the regression hub and its windows) are told only
// when a survey really replaced the one loaded.
TEST_F(SurveyImport, OnlyASuccessfulImportTellsTheWindowsHoldingTheSurvey) {
    const QPointer<forms::FormWindow> copy = holder(SurveySites | SurveySignals);
    ASSERT_FALSE(copy.isNull());
    st.regression.MLRInfo[0] = regression::GridOneSignal;
    dir.write("data/Farm1/CD34data.svy", "");
    importFile("CD34data.svy");
    EXPECT_FALSE(closed(copy));
    EXPECT_TRUE(st.regression.usable());
    w->Command3_Click();
    importFile("AB12data.svy");
    EXPECT_TRUE(closed(copy));
    EXPECT_FALSE(st.regression.usable());
}
