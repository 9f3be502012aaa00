// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/picturebox.h"
#include "forms/screen_reader.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "mapper/FrmGraph.h"
#include "mapper/testfixture.h"

#include "common/banner.h"
#include "common/settings.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <gmock/gmock.h>

namespace {

using forms::Answer;
using mapper::testing::Program;

// Relies on the fixture having loaded the main window already, with no settings file in place. The
// editor and the factor are then the defaults, and no dialog has been needed to get them.
TEST_F(Program, StartsWithDefaultsAndOnlyTheEntriesThatNeedNoData) {
    // The trailing space belongs to the stored value; an editor chosen by the user gets one too.
    EXPECT_EQ(st.textEditor, "xdg-open ");
    EXPECT_EQ(st.dpiFactor, 2);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(main->windowTitle(), "TAVO-Lorvane Software:   Version  2.35R");
    // isVisibleTo tells whether the frame would show if the main window did. Plain isVisible would
    // be false for any child of a window not yet shown and so prove nothing.
    EXPECT_FALSE(main->Frame1->isVisibleTo(main.get()));
    EXPECT_FALSE(main->Frame2->isVisibleTo(main.get()));
    for (QAction* a : {main->mnuProject, main->mnuExit, main->mnuGraphics->menuAction(),
                       main->mnuHelp->menuAction(), main->mnuAbout, main->mnuMH1, main->mnuDPI600,
                       main->mnuResetTextEditor})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // The column entries are covered by their submenu's action, the one that Form_Load switches.
    for (QAction* a : {main->mnuColumnManip->menuAction(), main->mnuOutput, main->mnu2DLine,
                       main->mnu3D, main->mnuTile})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(st.data.InputType, mapper::InputKind::None);

    // The banner types all three lines in dark blue, and opening the import window ends it.
    main->Timer1_Timer();
    EXPECT_EQ(forms::foreColour(main->Label23), QColor(forms::DarkBlue));
    // Opening the window stops the banner part way. The tick after it must leave the banner
    // finished, with the second line complete and not cut off where typing stopped.
    main->mnuProject_Click();
    main->Timer1_Timer();
    EXPECT_TRUE(main->banner()->finished());
    EXPECT_EQ(main->Label22->text(), "Salinity Maps and Tile Line Identification");
}

// The test folder holds no help documents, so the handler's "22" has to come back as a file name
// in a single message.
TEST_F(Program, MissingHelpDocumentIsNamed) {
    main->mnuMH2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_NE(tp.dialogs.last().text.find("hdoc22.rtf"), std::string::npos);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
}

TEST_F(Program, ReadsTheSettingsFile) {
    // Form_Load looks in the current folder, so this works only while the fixture runs the program
    // in dir. The values differ from the defaults, so a file that went unread would show.
    ASSERT_EQ(common::writeStartupInfo(dir.path(), {"ed ", dir.path().string(), 4}),
              rt::SysError::None);
    main->Form_Load();
    EXPECT_EQ(st.textEditor, "ed ");
    EXPECT_EQ(st.dpiFactor, 4);
}

// Covers the whole path from menu entry to state. The expected factor is the resolution over 300,
// for example 1200 / 300 = 4.
TEST_F(Program, DPIEntriesSetTheFactorForThisRun) {
    const struct {
        QAction* entry;
        double factor;
        const char* dpi;
    } cases[] = {
        {main->mnuDPI300, 1, "300"}, {main->mnuDPI600, 2, "600"}, {main->mnu1200DPI, 4, "1200"}};
    for (const auto& c : cases) {
        // Without this the messages of earlier rounds would add up and the count of one below
        // would fail from the second round on.
        tp.dialogs.clear();
        // Triggering the action, not calling the handler, also tests the connection made in
        // buildMenus.
        c.entry->trigger();
        EXPECT_EQ(st.dpiFactor, c.factor);
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text,
                  std::string("The printer resolution has been temporarily redefined to be ") +
                      c.dpi + " DPI.");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
    }
    // The change is for this run only, so no settings file may have been written.
    EXPECT_FALSE(rt::fileExists(common::settingsFile(dir.path())));
}

TEST_F(Program, TextEditorResetForThisRun) {
    // No: nothing changes. Cancel in the file dialog keeps the editor in use.
    tp.dialogs.answer(Answer::No);
    main->mnuResetTextEditor_Click();
    tp.dialogs.answer(Answer::Yes);
    tp.dialogs.answerFile(std::nullopt);
    main->mnuResetTextEditor_Click();
    EXPECT_EQ(st.textEditor, "xdg-open ");
    EXPECT_EQ(tp.dialogs.messages().size(), 2u); // the two questions only

    // The programs of the system are offered, whatever their names.
    const rt::Path editor = dir.writeProgram("mousepad");
    tp.dialogs.answer(Answer::Yes);
    tp.dialogs.answerFile(editor);
    main->mnuResetTextEditor_Click();
    // The last call showed a question, the file dialog and a closing note, so the file dialog is
    // the last but one.
    const forms::FileDialogOptions& dlg = tp.dialogs.shown[tp.dialogs.shown.size() - 2].file;
    EXPECT_EQ(dlg.folder, "/usr/bin");
    EXPECT_TRUE(dlg.executables);
    EXPECT_EQ(dlg.filter, "Text Editor Programs (*.exe)|*.exe");
    EXPECT_EQ(st.textEditor, editor.string() + " ");
    EXPECT_EQ(tp.dialogs.last().text, "Note: the new selected text editor is " + st.textEditor);
    // A scripted answer left over would mean that an expected dialog never came up.
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

TEST_F(Program, ExitAsksFirst) {
    tp.dialogs.answer(Answer::No);
    // The window has to be on show first, or the check that it stays open after No could not hold.
    main->show();
    main->mnuExit_Click();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(tp.dialogs.last().text, "Do You Really Wish to Exit?");
    EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
    tp.dialogs.answer(Answer::Yes);
    // Closes the window directly this time, which must lead to the same question as the menu
    // entry.
    main->close();
    EXPECT_FALSE(main->isVisible());
}

// What the import brought shows in labels only, and nothing in this window takes the focus: a
// screen reader heard the window's title after OK and nothing of the file, and Tab reached none of
// its figures.
TEST_F(Program, AScreenReaderHearsWhatTheImportBrought) {
    // Three records and two columns. The label "ln(EM)" in the file is expected as "EM" in the
    // window.
    const char* grid = "3,2,\"G\",\"log\"\r\n\"ln(EM)\",\"1st-PCS\"\r\n"
                       "1,0,10,20,.5,-1.2\r\n2,3,11,21,0,0.3\r\n3,9,12,22,-1,2\r\n";
    ASSERT_EQ(import(projectFile("a.svy", grid), true, true), nullptr);
    EXPECT_EQ(forms::lastAnnouncement(main.get()),
              "Number of Records: 3, Number of Columns: 2. Column Labels: 1. EM, 2. 1st-PCS");
    // Showing the values through forms::showResult is what makes these labels reachable by Tab; a
    // QLabel does not take the focus by itself.
    for (QLabel* l :
         {main->Label17, main->Label24, main->Label25, main->Label7[0], main->Label7[1]})
        EXPECT_TRUE(l->focusPolicy() & Qt::TabFocus) << l->objectName().toStdString();
    EXPECT_EQ(main->Label24->accessibleName(), "Number of Records: 3");
    EXPECT_EQ(main->Label17->accessibleName(), "Current Project: proj");
}

// Writes pictures of the main, project and interpolation windows on every run, for a look, and
// checks what they show: the counts and labels, the filled grid and the captions' fit.
TEST_F(Program, Screenshots) {
    // A square of 20 by 20 points, 7 apart. The first column rises along the diagonal from 0 to 38
    // / 20 = 1.9, which gives the map several classes to colour; the second is 0 throughout. For i
    // = 1 and j = 2 the record is number 23 at 7, 14 with the value 0.15.
    std::string text = "400,2,\"G\",\"log\"\r\n\"ln(EM)\",\"1st-PCS\"\r\n";
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            text += std::to_string(i * 20 + j + 1) + ",0," + std::to_string(i * 7) + "," +
                    std::to_string(j * 7) + "," + std::to_string((i + j) / 20.0) + ",0\r\n";
    import(projectFile("shot.svy", text), true, true);
    // Ends the typing so that the picture shows whole banner lines whatever the timing of the run.
    main->banner()->stop();
    main->Timer1_Timer();
    main->show();
    forms::testing::saveScreenshot(main.get(), "lorvane_frmMain", dir.path());
    EXPECT_EQ(main->Label24->text(), "400");
    EXPECT_EQ(main->Label7[0]->text(), "1. EM");
    EXPECT_EQ(main->Label7[1]->text(), "2. 1st-PCS");
    EXPECT_THAT(forms::testing::unfitCaptions(main.get()), ::testing::IsEmpty());

    main->mnuProject_Click();
    mapper::frmProject* p = st.windows.find<mapper::frmProject>();
    p->List1->setCurrentRow(0);
    p->List1_Click();
    p->Option1->select();
    p->Check1->setChecked(true);
    p->Text1->setText(QString::fromStdString(projectFile("shot.svy", text)));
    forms::testing::saveScreenshot(p, "lorvane_frmProject", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(p), ::testing::IsEmpty());
    p->close();

    main->mnu3D_Click();
    mapper::FrmGraph* g = st.windows.find<mapper::FrmGraph>();
    g->Command1_Click();
    g->Command3_Click();
    g->Command2_Click();
    // The two presses mark opposite corners, (0.6, 0.05) and (0.95, 0.3), with a move between them
    // as a real mouse would make.
    g->PictGW_MouseDown(0.6, 0.05);
    g->PictGW_MouseMove(0.95, 0.3);
    g->PictGW_MouseDown(0.95, 0.3);
    g->Command7_Click();
    g->Command5_Click();
    g->HScroll1->setValue(2);
    g->HScroll2->setValue(2);
    g->Command8_Click();
    g->Command4_Click();
    forms::testing::saveScreenshot(g, "lorvane_FrmGraph", dir.path());
    // Every node interpolated: the grid filled in its class colour around the clipped corner.
    EXPECT_EQ(g->Label5->text().simplified(), "Interpolations finished through grid node # 2500");
    const QImage grid = g->PictGW->image();
    // A map left blank or filled with one colour would fail here.
    EXPECT_GE(forms::testing::distinctColours(grid), 3);
    // A quarter of the way across lies left of the marked corner, which starts at 0.6, so the
    // sample falls on filled grid.
    const QColor fill = grid.pixelColor(grid.width() / 4, grid.height() * 3 / 4);
    // Green must lead both other channels by more than 60: (40, 200, 90) would pass, as 200 is
    // above 150, while a grey never can.
    EXPECT_GT(fill.green(), std::max(fill.red(), fill.blue()) + 60) << fill.name().toStdString();
    EXPECT_THAT(forms::testing::unfitCaptions(g), ::testing::IsEmpty());
}

} // namespace
