// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/aboutbox.h"
#include "common/banner.h"
#include "common/settings.h"
#include "design/window_fixture.h"
#include "forms/dialogs_detail.h"
#include "forms/file_waits.h"
#include "forms/testing/scripted.h"
#include "runtime/files_testing.h"
#include "testing/tempdir.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace design;
using design::testing::startMain;
using forms::Answer;

namespace {
// Drives the main window on a scripted platform: answers are queued before an action, and the
// boxes shown, programs started and endings counted are checked after it. The temporary directory
// serves as the working directory, so settings, data and help files are looked for there.
// writeSettings must come before load, because loading reads the file and warns if it is absent.
// The order of the members matters: st refers to tp and the window to st, so the window is
// destroyed first.
struct MainWindow : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> w;
    void load() {
        // Set before the window loads, since the settings warning raised during loading carries
        // this title.
        st.title = "TAVO-VEDI";
        w = startMain(st);
    }
    void writeSettings() {
        // Editor command, input folder and DPI factor, with the editor's trailing space kept on
        // purpose for the checks below. A failed ASSERT leaves this method but not the test that
        // called it.
        ASSERT_EQ(common::writeStartupInfo(dir.path(), {"/usr/bin/gedit ", "/srv/raw", 1}),
                  rt::SysError::None);
    }
};
} // namespace

TEST_F(MainWindow, MissingSettingsFileWarnsAndTakesTheDefaults) {
    // writeSettings is left out here, so the file is absent and the defaults checked below apply.
    load();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning! TE_FIO read error! Standard default settings employed...");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_FALSE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(st.textEditor, "xdg-open ");
    EXPECT_EQ(st.inputPath, std::filesystem::current_path().string());
    EXPECT_EQ(st.dpiFactor, 2);
    EXPECT_EQ(st.appDir, std::filesystem::current_path());
}

TEST_F(MainWindow, StartsWithTheDataMenusLockedAndPanelsHidden) {
    writeSettings();
    load();
    // With the settings file in place loading raises no box at all.
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.textEditor, "/usr/bin/gedit ");
    EXPECT_EQ(st.inputPath, "/srv/raw");
    EXPECT_EQ(st.dpiFactor, 1);
    EXPECT_EQ(w->windowTitle(), "TAVO-VEDI Software:   Version  2.35R");
    // Form_Load locks these entries except mnuSHowMap, which is locked as the menus are built.
    for (QAction* a : {w->mnuImport->menuAction(), w->mnuVPOF, w->mnuSG, w->mnuStats,
                       w->mnuSigD, w->mnuSigV, w->mnuSRS, w->mnuMask, w->mnuSHowMap})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction* a : {w->mnuProject, w->mnuExit, w->mnuAbout, w->mnuEIC, w->mnuMH1})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(w->mnuAbout->text(), "About TAVO-VEDI ");
    for (QWidget* f : {(QWidget*)w->PSFrame, (QWidget*)w->BSSFrame, (QWidget*)w->DCFrame,
                       (QWidget*)w->TFrame, (QWidget*)w->SDFrame})
        EXPECT_TRUE(f->isHidden());
    EXPECT_TRUE(w->LblFD->text().isEmpty());
    EXPECT_TRUE(w->banner()->timer()->isActive());
    EXPECT_EQ(w->banner()->timer()->interval(), 10);
}

TEST_F(MainWindow, ExitBeforeValidationAsksAndNoKeepsRunning) {
    writeSettings();
    load();
    // View / Print is still locked after loading, so Exit takes its first branch and asks the
    // plain question.
    tp.dialogs.answer(Answer::No);
    w->mnuExit_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Do You Really Wish to Exit?");
    EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
    EXPECT_EQ(tp.ended, 0);

    // The close box runs the same logic and the window stays.
    tp.dialogs.answer(Answer::No);
    // A false result shows that formUnload refused the close.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(tp.ended, 0);
    tp.dialogs.answer(Answer::Yes);
    w->close();
    // The test platform counts the ending and returns, so the test goes on after a Yes.
    EXPECT_EQ(tp.ended, 1);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(MainWindow, ExitAfterValidationWithoutDesignsBeepsAndAsks) {
    writeSettings();
    load();
    // Unlocking the entry by hand is enough to get past the plain question, because Exit looks at
    // this entry and not at a validation record.
    w->mnuVPOF->setEnabled(true);
    tp.dialogs.answer(Answer::No);
    w->mnuExit_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  No sample designs have been created!  Do you still wish to exit?");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.ended, 0);
    tp.dialogs.answer(Answer::Yes);
    w->mnuExit_Click();
    EXPECT_EQ(tp.ended, 1);

    // With a saved design the export window takes over: no question.
    tp.dialogs.clear();
    // NumDesigns is still 0, so this shows that a manual design alone leads to the export window.
    st.ManualDesign = 1;
    w->mnuExit_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

// Ending VEDI while a design's save waited for another program's lock asked "No sample designs
// have been created!  Do you still wish to exit?", and a Yes ended a save the user never chose
// to give up. The close box says first that a save is waiting, and No waits for it; VEDI's own
// question comes once no save waits.
TEST_F(MainWindow, ClosingDuringASavesWaitAsksAboutTheSaveFirst) {
    writeSettings();
    load();
    const forms::FileNotices notices(st.dialogs(), "TAVO-VEDI");
    w->mnuVPOF->setEnabled(true);
    w->show();
    const std::filesystem::path folder = dir / "data" / "north";
    std::filesystem::create_directories(folder);
    // Another program at work in the project folder.
    ASSERT_TRUE(rt::testing::takeLockAs(folder.string(), ::getppid()));
    // This answer is for the question about the waiting save, which the close on the second tick
    // brings up.
    tp.dialogs.answer(Answer::No);
    int ticks = 0;
    bool stayed = false;
    QTimer timer;
    // The ticks run inside saveFiles, which handles events while it waits. The second closes the
    // window during the wait, and the fourth drops the lock so that the save can finish.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 2) {
            w->close();
            // Noted at this moment, since a check after saveFiles would not show what the window
            // did during the wait.
            stayed = w->isVisible();
        } else if (ticks == 4) {
            rt::testing::dropLockAs(folder.string(), ::getppid());
        }
    });
    timer.start(5);
    EXPECT_EQ(forms::saveFiles(st.dialogs(), {{folder / "NF01gps1.txt", "design"}}, {}).error(),
              rt::SysError::None);
    timer.stop();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(tp.ended, 0);
    // A single message means that the question about missing designs did not appear as well.
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text.rfind(
                  "A save is waiting for another program to finish its work in north.\n", 0),
              0u);
    EXPECT_EQ(dir.read("data/north/NF01gps1.txt"), "design");

    // No save is waiting any more, so the same close now reaches the program's own question.
    tp.dialogs.answer(Answer::No);
    w->close();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  No sample designs have been created!  Do you still wish to exit?");
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(MainWindow, ProjectMenuFinishesTheBannerAtTheNextTick) {
    writeSettings();
    load();
    // One tick first, so that the banner is already under way when the menu stops it.
    w->Timer1_Timer();
    w->mnuProject_Click();
    w->Timer1_Timer();
    EXPECT_FALSE(w->banner()->timer()->isActive());
    for (QLabel* l : {w->Label20, w->Label22, w->Label23}) {
        EXPECT_FALSE(l->isHidden());
        EXPECT_FALSE(l->text().isEmpty());
    }
    EXPECT_EQ(w->Label20->text(), "TAVO-VEDI");
}

TEST_F(MainWindow, FileViewOffersTheProjectsFilesAndStartsTheEditor) {
    writeSettings();
    load();
    st.header.project = "farm1";
    st.header.fieldId = "AB12";
    tp.dialogs.answerFile(dir / "data" / "farm1" / "AB12rsd1.txt");
    w->mnuVPOF_Click();
    const auto& opts = tp.dialogs.shown.back().file;
    EXPECT_EQ(opts.title, "File View");
    EXPECT_EQ(opts.folder, dir / "data" / "farm1");
    EXPECT_EQ(opts.filter,
              "all TAVO output text files (.txt)|*.txt|AB12 TAVO output text files (.txt)|"
              "AB12*.txt|all TAVO Trimble GPS files (.asc)|*.asc|AB12 TAVO Trimble GPS files "
              "(.asc)|AB12*.asc|all files (*.*)|*.*");
    EXPECT_TRUE(opts.mustExist);
    ASSERT_EQ(tp.processes.started.size(), 1u);
    // The setting "/usr/bin/gedit " has been split at its space: the program's name comes without
    // it, and the file is the first argument.
    EXPECT_EQ(tp.processes.started[0].program, "/usr/bin/gedit");
    EXPECT_EQ(tp.processes.started[0].args[0], (dir / "data" / "farm1" / "AB12rsd1.txt").string());

    // Cancel does nothing; an empty code leaves the bare patterns.
    st.header.fieldId.clear();
    tp.dialogs.answerFile(std::nullopt);
    w->mnuVPOF_Click();
    EXPECT_NE(tp.dialogs.shown.back().file.filter.find("| TAVO output text files (.txt)|*.txt|"),
              std::string::npos);
    // The count is still 1 from the first call, so cancelling started no editor.
    EXPECT_EQ(tp.processes.started.size(), 1u);
}

TEST_F(MainWindow, ImportMenusNameTheSurveyType) {
    writeSettings();
    load();
    // Transect comes first so that the second click must replace a text that is already there.
    w->mnuITSF_Click();
    EXPECT_EQ(w->LblFT->text(), "Transect");
    w->mnuIGSF_Click();
    EXPECT_EQ(w->LblFT->text(), "Grid");
}

TEST_F(MainWindow, HelpMenusOpenTheirDocuments) {
    writeSettings();
    load();
    // The temporary directory has no helpdocs folder, so the warning reveals which path was tried.
    w->mnuMH3_Click();
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir / "helpdocs" / "hdoc16.rtf").string());
    w->mnuAbout_Click();
    auto* about = st.windows.find<common::frmAbout>();
    ASSERT_NE(about, nullptr);
    QTest::keyClick(about, Qt::Key_Escape); // as OK
    // Closing also removes the window from st.windows, so the pointer in about must not be used
    // from here on.
    EXPECT_EQ(st.windows.find<common::frmAbout>(), nullptr);
}
