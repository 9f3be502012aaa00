// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/program_main.h"
#include "forms/controls.h"
#include "forms/testing/tabwalk.h"
#include "forms/testing/scripted.h"
#include "launcher/TAVO211splash.h"
#include "launcher/launcher_start.h"
#include "testing/tempdir.h"

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace launcher;

namespace {
// Steps the splash by hand and reads back what it asked of the desktop: message boxes, program
// starts and page openings are recorded by a test platform. The fixture builds the window,
// registers it as the main window and loads it; fade() then brings it to the state in which its
// menus work. The cases that follow trigger menu items and compare the records. The last case goes
// without the fixture, because it needs the event loop that runStarted provides.
struct Launcher : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    common::ProgramContext ctx{tp.platform};
    // Declared last so that it is destroyed first, while the context it refers to still exists.
    std::unique_ptr<TAVO211splash> w;
    Launcher() {
        w = std::make_unique<TAVO211splash>(ctx);
        ctx.mainWindow = w.get();
        w->Form_Load();
        // With this set a start depends on the file being there: one case writes no file and
        // expects messages, another writes an empty file and expects a start.
        tp.processes.requireExisting = true;
    }
    // Fifty ticks darken the titles and the fifty-first opens the menus, so 51 is the smallest
    // count that finishes the fade.
    void fade() {
        for (int i = 0; i < 51; ++i)
            w->Timer1_Timer();
    }
};
} // namespace

TEST_F(Launcher, MenusWaitForTheFadeToEnd) {
    EXPECT_EQ(w->windowTitle(), "TAVO Software Suite:  Version 2.35R");
    EXPECT_EQ(w->Label2->text(), "TAVO-95 Software Suite:  Version 2.21 R");
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 10);
    for (QMenu* m : {w->mnuP, w->mnuI, w->mnuW})
        EXPECT_FALSE(m->menuAction()->isEnabled());
    EXPECT_TRUE(w->Picture1->isHidden());

    // One tick takes Label1 down by 4 from 255 to 251 and changes the text of Label2.
    w->Timer1_Timer();
    EXPECT_EQ(w->Label2->text(), "TAVO Software Suite:  Version 2.35R");
    EXPECT_EQ(forms::foreColour(w->Label1), QColor(251, 251, 251));
    // Ticks 2 to 50: 255 - 4 * 50 = 55. The picture shows by now, but the menus are still closed.
    for (int i = 1; i < 50; ++i)
        w->Timer1_Timer();
    EXPECT_EQ(forms::foreColour(w->Label1), QColor(55, 55, 55));
    EXPECT_FALSE(w->Picture1->isHidden());
    EXPECT_FALSE(w->mnuP->menuAction()->isEnabled());

    // Tick 51 jumps from 55 to black instead of going on in steps of 4, stops the timer and opens
    // the menus.
    w->Timer1_Timer();
    for (QMenu* m : {w->mnuP, w->mnuI, w->mnuW})
        EXPECT_TRUE(m->menuAction()->isEnabled());
    EXPECT_EQ(forms::foreColour(w->Label1), QColor(0, 0, 0));
    EXPECT_EQ(forms::foreColour(w->Label2), QColor(0, 128, 0));
    EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(Launcher, AboutBoxClosesOnEsc) {
    fade();
    w->mnuAbout_Click();
    auto* about = ctx.windows.find<frm211About>();
    ASSERT_NE(about, nullptr);
    // The window must be gone from the registry when the key click returns.
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_EQ(ctx.windows.find<frm211About>(), nullptr);
}

TEST_F(Launcher, MissingProgramsBeepAndSayWhich) {
    fade();
    // The texts are matched literally, because the name in a message does not follow from its
    // handler's name: mnuDoreridoz_Click reports TAVO-Cal.exe.
    const std::pair<void (TAVO211splash::*)(), const char*> items[] = {
        {&TAVO211splash::mnuVEDI_Click, "Error! The TAVO-VEDI.exe program is either missing or corrupted."},
        {&TAVO211splash::mnuDoreridoz_Click, "Error! The TAVO-Cal.exe program is either missing or corrupted."},
        {&TAVO211splash::mnuLorvane_Click, "Error! The TAVO-Lorvane.exe program is either missing or corrupted."},
        {&TAVO211splash::mnuQuendle_Click, "Error! The TAVO-Quendle.exe program is either missing or corrupted."},
        {&TAVO211splash::mnuVUZE_Click, "Error! The TAVO Norvik.exe program is either missing or corrupted."},
        {&TAVO211splash::mnuInstallHF_Click, "Error! The TAVO HelpFile Installer is either missing or corrupted."}};
    for (const auto& [click, text] : items) {
        (w.get()->*click)();
        EXPECT_EQ(tp.dialogs.last().text, text);
        EXPECT_EQ(tp.dialogs.last().title, "TAVO Software Package");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
    }
    EXPECT_TRUE(tp.processes.started.empty());
}

TEST_F(Launcher, StartsAProgramFromTheProgramFolder) {
    fade();
    dir.write("TAVO-Doreridoz", "");
    w->mnuDoreridoz->trigger();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, (dir / "TAVO-Doreridoz").string());
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(Launcher, OverviewDocumentsOpenInTheViewerOrNameTheMissingPath) {
    fade();
    w->mnuOV4->trigger();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir / "helpdocs" / "hdoc101.rtf").string());
    EXPECT_EQ(tp.dialogs.last().title, "TAVO Software Suite");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);

    // The smallest document that shows the RTF was parsed: the control words must not turn up in
    // the plain text.
    dir.write("helpdocs/hdoc_norvik.rtf", "{\\rtf1 Calculator overview\\par}");
    w->mnuOV5->trigger();
    auto* help = ctx.windows.find<frm211Help>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->RTB1->toPlainText().startsWith("Calculator overview"));
    EXPECT_EQ(help->Command2->toolTip(), " return to Start-Up menu ");
    EXPECT_EQ(forms::testing::tabWalk(help), (std::vector<std::string>{"RTB1", "Command2"}));
    help->Command2_Click();
    EXPECT_EQ(ctx.windows.find<frm211Help>(), nullptr);
}

TEST_F(Launcher, WebPagesOpenInTheBrowserOrReportTheError) {
    fade();
    w->mnuSponsorSite1->trigger();
    ASSERT_EQ(tp.processes.urls.size(), 1u);
    // rfind with position 0 tests the start of the string alone, so 0 means the address begins
    // with https.
    EXPECT_EQ(tp.processes.urls[0].rfind("https://", 0), 0u);

    // The opener now fails at once. Two boxes are due: the launcher's own sentence, then the
    // detail of the error under the title "default".
    tp.processes.failUrls = true;
    w->mnuMakerSite->trigger();
    auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error! The web browser could not be started.");
    EXPECT_EQ(msgs[0].title, "TAVO Software Suite");
    EXPECT_FALSE(msgs[0].beepBefore);
    EXPECT_EQ(msgs[1].title, "default");
    EXPECT_FALSE(msgs[1].text.empty());
    EXPECT_EQ(tp.dialogs.beeps, 0);

    // A browser opener that starts and then fails says the same.
    tp.processes.failUrls = false;
    tp.processes.failAfterStart = true;
    // Emptied so that the count of two below covers the second failure alone.
    tp.dialogs.clear();
    w->mnuMakerSite->trigger();
    msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error! The web browser could not be started.");
    EXPECT_NE(msgs[1].text.find(tp.processes.urls.back()), std::string::npos);
}

// The launcher's main runs it as every program's: what its windows told once its end was asked
// (the browser failing after the desktop ended the launcher) comes up once its loop has returned.
TEST(LauncherRun, WhatItToldAfterItsEndIsShown) {
    // Reports a successful start and keeps the failure handler, so the test decides when the
    // failure arrives.
    struct FailingLater : forms::testing::RecordingProcesses {
        forms::FailureHandler later;
        bool openUrl(const std::string& url, std::string*,
                     forms::FailureHandler onFailure) override {
            urls.push_back(url);
            later = std::move(onFailure);
            return true;
        }
    } browser;
    forms::testing::TestPlatform tp;
    // Put together by hand so that this browser replaces the recorded one and the end action quits
    // the real event loop.
    forms::Platform platform{tp.dialogs, browser, tp.clock, tp.printer,
                             [] { forms::quitApplication(); }};
    // runStarted creates the splash itself, so the steps wait for its event loop and look the
    // window up among the top-level widgets.
    QTimer::singleShot(0, [&] {
        TAVO211splash* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!w)
                w = qobject_cast<TAVO211splash*>(top);
        if (w) {
            for (int i = 0; i < 51; ++i)
                w->Timer1_Timer();
            w->mnuMakerSite->trigger();
        }
        // The end is asked before the failure is delivered; the other way round the boxes could
        // come up at once and the case would prove nothing.
        platform.endNow();
        if (browser.later)
            browser.later();
        EXPECT_TRUE(tp.dialogs.messages().empty()) << "no box comes up once the end was asked";
    });
    EXPECT_EQ(common::runStarted<StartedLauncher>(platform), 0);
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Error! The web browser could not be started.");
    EXPECT_NE(msgs[1].text.find(browser.urls.at(0)), std::string::npos);
    // No event loop runs after this, so deletions still queued are carried out here, while the
    // platform objects exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
