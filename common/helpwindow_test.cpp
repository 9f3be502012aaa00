// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/banner.h"
#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

using namespace common;

namespace {
// Tests the help window and the title banner without a real desktop: a scripted platform records
// message boxes and started processes, and a temporary folder stands in for the program folder.
// The fixture wires these into a ProgramContext, and the tests then call ShowHelpDoc or the click
// handlers directly and look at the records. The banner test needs no fixture and drives the timer
// handler by hand, one call for each tick.
struct Help : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    // Built from tp.platform, so tp has to be declared before it.
    ProgramContext ctx{tp.platform};
    forms::FormWindow main{forms::programWindow};
    Help() {
        ctx.mainWindow = &main;
        ctx.appDir = dir.path();
        ctx.title = "TAVO-VEDI";
        // The trailing space is deliberate input: the print test expects the program to be started
        // as "xdg-open" without it.
        ctx.textEditor = "xdg-open ";
        ctx.helpCaption = "TAVO-VEDI OnLine Help";
    }
};
} // namespace

TEST_F(Help, MissingDocumentBeepsAndNamesTheFullPath) {
    ShowHelpDoc(ctx, "11b");
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    const auto& m = tp.dialogs.last();
    EXPECT_TRUE(m.beepBefore);
    EXPECT_EQ(m.title, "TAVO-VEDI");
    EXPECT_EQ(m.text, "Warning!  File resource error.  TAVO can not find the following file:\n" +
                          (dir / "helpdocs" / "hdoc11b.rtf").string());
    // The document is read before a window is made, so a failed request leaves none behind.
    EXPECT_EQ(ctx.windows.find<frmHelp>(), nullptr);

    // Taken in whole, a document larger than memory threw bad_alloc out of the help button.
    tp.dialogs.clear();
    // A sparse file claims 64 GB without filling the disk. It begins as valid RTF, so its size,
    // far above the 16 MB limit, is what gets it refused.
    dir.sparse("helpdocs/hdoc11b.rtf", std::uintmax_t{64} << 30, "{\\rtf1 Help.\\par}");
    ShowHelpDoc(ctx, "11b");
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(ctx.windows.find<frmHelp>(), nullptr);
}

TEST_F(Help, OneWindowShowsTheLastDocumentAndPrintsItThroughTheEditor) {
    dir.write("helpdocs/hdoc14.rtf", "{\\rtf1 First {\\b page}.\\par}");
    dir.write("helpdocs/hdoc15.rtf", "{\\rtf1 Second page.\\par}");
    ShowHelpDoc(ctx, "14");
    frmHelp* w = ctx.windows.find<frmHelp>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "TAVO-VEDI OnLine Help");
    EXPECT_TRUE(w->RTB1->toPlainText().startsWith("First page."));
    ShowHelpDoc(ctx, "15");
    // The same pointer shows that the second request reused the window.
    EXPECT_EQ(ctx.windows.find<frmHelp>(), w);
    EXPECT_TRUE(w->RTB1->toPlainText().startsWith("Second page."));

    w->Command1_Click();
    // The second click has to replace the copy left by the first and start the editor again.
    w->Command1_Click();
    // The copy must equal the source bytes of the last document, with its RTF codes intact.
    EXPECT_EQ(dir.read("helpdoc.rtf"), "{\\rtf1 Second page.\\par}");
    ASSERT_EQ(tp.processes.started.size(), 2u);
    EXPECT_EQ(tp.processes.started[1].program, "xdg-open");
    EXPECT_EQ(tp.processes.started[1].args[0], (dir / "helpdoc.rtf").string());
    EXPECT_TRUE(tp.dialogs.messages().empty());

    w->Command2_Click();
    // Closing must also remove the window from the registry, or the next help request would find a
    // closed one.
    EXPECT_EQ(ctx.windows.find<frmHelp>(), nullptr);
}

// The titles hold 2, 1 and 2 letters, so five ticks type them all: the first gives "a", the third
// "c", the fourth "d". A label stays hidden until its first letter is due.
TEST(Banner, TypesTheTitlesThenStopsOrFinishesEarly) {
    QLabel a("ab"), b("c"), c("de");
    TitleBanner banner(&a, &b, &c);
    banner.start();
    banner.Timer1_Timer();
    EXPECT_EQ(a.text(), "a");
    EXPECT_TRUE(b.isHidden());
    banner.Timer1_Timer();
    banner.Timer1_Timer();
    EXPECT_EQ(b.text(), "c");
    EXPECT_TRUE(c.isHidden());
    banner.Timer1_Timer();
    EXPECT_EQ(c.text(), "d");
    EXPECT_FALSE(c.isHidden());
    EXPECT_EQ(forms::foreColour(&c), QColor(128, 0, 0));
    EXPECT_EQ(forms::foreColour(&a), QColor(0, 0, 128));
    banner.Timer1_Timer();
    banner.Timer1_Timer(); // past the end: the switch goes to 0
    EXPECT_FALSE(banner.finished());
    // Tick six runs past the last letter and tick seven reports the end, so finishing takes two
    // ticks more than there are letters.
    banner.Timer1_Timer();
    EXPECT_TRUE(banner.finished());

    QLabel x("title"), y("two"), z("three");
    TitleBanner early(&x, &y, &z);
    early.start();
    early.Timer1_Timer();
    // After a stop, the next tick shows all the titles in full and finishes, although just one
    // letter had been typed.
    early.stop();
    early.Timer1_Timer();
    EXPECT_EQ(x.text(), "title");
    EXPECT_EQ(z.text(), "three");
    EXPECT_FALSE(z.isHidden());
    EXPECT_TRUE(early.finished());
}
