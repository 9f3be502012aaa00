// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmAboutVUZE.h"
#include "calculator/testfixture.h"
#include "common/helpwindow.h"
#include "forms/controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using namespace calculator;
using HelpAndAbout = calculator::testing::Program;

// Drives the help and about windows through the main form's menu handlers, then checks the open
// windows, the recorded dialogs and the recorded process starts. Each test calls start() first and
// finds a window by its type in st.windows, where null means that it is not open. The help window
// looked up here is common::frmHelp, not the calculator class of the same name.
TEST_F(HelpAndAbout, MissingHelpDocumentBeepsAndNamesThePath) {
    start();
    main->mnuDirections_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text,
              "Warning!  File resource error.  The following help file could not be found:\n" +
                  (dir / "helpdocs" / "hdoc_norvik.rtf").string());
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_EQ(msgs[0].title, "default");
    EXPECT_EQ(st.windows.find<common::frmHelp>(), nullptr);

    // A file that is no rich text cannot be loaded either, nor one larger than memory (taken
    // in whole, it threw bad_alloc out of the menu).
    for (std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{64} << 30}) {
        // Drops the message from the step before, so the count of one below belongs to this call
        // alone.
        tp.dialogs.clear();
        const std::string text = size ? "{\\rtf1 Directions.\\par}" : "plain words";
        // Size 0 selects the plain text case, where the length is the 11 bytes of the text. The
        // other size is 64 << 30 = 68,719,476,736 bytes behind a well-formed RTF start, so there
        // the length is the reason to refuse it.
        dir.sparse("helpdocs/hdoc_norvik.rtf", size ? size : text.size(), text);
        main->mnuDirections_Click();
        EXPECT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(st.windows.find<common::frmHelp>(), nullptr);
    }
}

TEST_F(HelpAndAbout, HelpShowsTheDocumentAndPrintsACopyThroughTheEditor) {
    start();
    // Set before the menu call, because the help window is expected to open with the main form's
    // colour.
    main->setBackColour(QColor(200, 220, 200));
    const std::string doc = "{\\rtf1\\ansi {\\b Norvik} converts ECa to ECe.\\par}";
    dir.write("helpdocs/hdoc_norvik.rtf", doc);
    main->mnuDirections_Click();
    auto* w = st.windows.find<common::frmHelp>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(w->windowTitle(), "Norvik:  OnLine Help Documentation");
    EXPECT_EQ(w->backColour(), QColor(200, 220, 200));
    // The bold group leaves only its text, and startsWith tolerates whatever the closing \par adds
    // at the end.
    EXPECT_TRUE(w->RTB1->toPlainText().startsWith("Norvik converts ECa to ECe."));
    EXPECT_EQ(w->Command1->text(), "Print this Help File");
    EXPECT_EQ(w->Command1->toolTip(),
              " use the current default text editor to print help documentation ");
    EXPECT_EQ(w->Command2->text(), "Finished");
    EXPECT_EQ(w->Command2->toolTip(), " exit OnLine Help ");

    // With a file already at the copy's path and two presses, each press has to replace existing
    // content; comparing the whole file shows that nothing was appended or left over.
    dir.write("hdoc_temp.rtf", "an older, longer copy of something else");
    w->Command1_Click();
    w->Command1_Click();
    EXPECT_EQ(dir.read("hdoc_temp.rtf"), doc);
    ASSERT_EQ(tp.processes.started.size(), 2u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args,
              std::vector<std::string>{(dir / "hdoc_temp.rtf").string()});
    EXPECT_TRUE(tp.dialogs.shown.empty());

    // An editor that cannot start: its error is shown, the window stays.
    tp.processes.requireExisting = true;
    // No dialog had been recorded up to this third press, so the single message is the editor's
    // error.
    w->Command1_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_FALSE(tp.dialogs.messages()[0].text.empty());
    EXPECT_EQ(st.windows.find<common::frmHelp>(), w);

    w->Command2_Click();
    EXPECT_EQ(st.windows.find<common::frmHelp>(), nullptr);
}

TEST_F(HelpAndAbout, AboutBoxNamesTheVersionAndCloses) {
    start();
    main->mnuAbout_Click();
    auto* w = st.windows.find<frmAboutVUZE>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Norvik Software:   Version  1.00 (for TAVO Ver 2.35)");
    EXPECT_EQ(w->Label1->text(), "Norvik  Ver 1.00");
    EXPECT_EQ(forms::foreColour(w->Label1), forms::qbColor(2));
    EXPECT_TRUE(w->Label1->font().bold());
    EXPECT_FALSE(w->Picture1->pixmap().isNull());
    EXPECT_EQ(w->Command1->toolTip(), " return to main program menu ");
    w->Command1_Click();
    EXPECT_EQ(st.windows.find<frmAboutVUZE>(), nullptr);
    // Esc closes it as OK does.
    main->mnuAbout_Click();
    // Looked up afresh, since the earlier pointer belongs to the window that was just closed.
    w = st.windows.find<frmAboutVUZE>();
    ASSERT_NE(w, nullptr);
    // The key goes to the window itself, so closing does not depend on the button being clicked.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(st.windows.find<frmAboutVUZE>(), nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}
