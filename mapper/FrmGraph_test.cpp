// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/FrmGraph.h"
#include "testing/tempdir.h"

#include "common/survey_file.h"
#include "forms/picturebox.h"
#include "forms/screen_reader.h"
#include "mapper/testfixture.h"
#include "runtime/files.h"
#include "testing/other_write.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using mapper::FrmGraph;

struct Raster : mapper::testing::RasterProgram {
    void loadSurvey() {
        loadGrid([](int) { return std::array<double, 2>{0, 1}; });
    }

    void throughKernel(int kx, int ky) {
        g->Command1_Click();
        g->Command3_Click();
        g->Command5_Click();
        g->HScroll1->setValue(kx);
        g->HScroll2->setValue(ky);
        g->Command8_Click();
    }
};

TEST_F(Raster, StepsOneToSix) {
    loadSurvey();
    EXPECT_EQ(g->windowTitle(), "Raster Map Initialization");
    EXPECT_FALSE(g->Command3->isEnabled());
    EXPECT_FALSE(g->mnuSpecs->isEnabled());
    g->Command1_Click();
    EXPECT_TRUE(g->Command3->isEnabled());
    g->Command3_Click();
    EXPECT_FALSE(g->Command3->isEnabled());
    EXPECT_TRUE(g->Command2->isEnabled() && g->Command5->isEnabled() && g->Command6->isEnabled());
    // X and Y 0..99: window -0.99..99.99, ticks at quarters.
    EXPECT_NEAR(g->XRange.lo, -0.99, 1e-12);
    EXPECT_NEAR(g->XTick[3], 49.5, 1e-12);

    g->Command5_Click();
    EXPECT_EQ(g->Label1->text(), "2%");
    g->HScroll1->setValue(15);
    EXPECT_EQ(g->Label1->text(), " 62%");
    EXPECT_NEAR(g->KBoxLeft, 0.18, 1e-12);
    EXPECT_NEAR(g->KBoxRight, 0.8, 1e-12);
    g->HScroll1->setValue(1);
    g->HScroll2->setValue(1);
    g->Command8_Click();
    EXPECT_EQ(g->KernelX, 1);
    EXPECT_TRUE(g->Command4->isEnabled());

    g->Command4_Click();
    EXPECT_EQ(g->Label5->text(), "Interpolations finished through grid node #  2500");
    EXPECT_EQ(forms::lastAnnouncement(g), "Interpolations finished through grid node # 2500");
    EXPECT_TRUE(g->Label5->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(g->Frame1->isVisibleTo(g));
    EXPECT_FALSE(g->Command4->isEnabled());
    // Site (0, 0) is in cell (1, 1) (u = 0.99/100.98, 50u + 0.5 = 0.99...): its own value.
    EXPECT_EQ(g->Grid.count(1, 1), 1);
    EXPECT_EQ(g->Grid.flag(1, 1), 1);
    // Sites lie 11 apart, about 5.4 cells: a node half-way between sites has none within 1.
    EXPECT_EQ(g->Grid.flag(4, 4), 0);

    // OK without a choice: the attention message and the frame stays.
    g->Command9_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              " Attention: you need to indicate if the coverage area of grid interpolations\n"
              " are acceptable before you can proceed with the raster map creation process...");
    EXPECT_EQ(g->Label5->text(), "Interpolations finished through grid node # 000");
    EXPECT_TRUE(g->Frame1->isVisibleTo(g));
    g->Option1->select();
    g->Command9_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "       Grid Interpolations Accepted\nYou may now specify a variable to Map");
    EXPECT_EQ(g->windowTitle(), "Raster Map Display");
    EXPECT_FALSE(g->Command1->isVisibleTo(g));
    EXPECT_TRUE(g->mnuSpecs->isEnabled());
    EXPECT_TRUE(g->mnuCBName->isEnabled());
    EXPECT_FALSE(g->mnuSaveCBF->isEnabled());

    g->ExpandRasterGrid();
    EXPECT_EQ(g->Raster.valid(1, 1), 1);
    EXPECT_EQ(g->Raster.at(1, 1), 0); // EM at (0, 0)
}

// The kernel size is set by keyboard alone: "Set Kernal Size" leaves the focus on the first bar,
// Tab goes on to the next, and the arrow and End keys move them as a drag does. The bars took no
// focus: a keyboard user was held at 2 %. Each step done leaves the focus on the next one's
// control, through to accepting the grid: the focus fell back on "Initialize Raster Window", and
// Space started over.
TEST_F(Raster, TheStepsFromTheKernelOnGoByKeyboard) {
    loadSurvey();
    g->Command1_Click();
    g->Command3_Click();
    g->Command5->setFocus();
    QTest::keyClick(g->Command5, Qt::Key_Space);
    ASSERT_TRUE(g->HScroll1->isVisible());
    // The kernel is set on the bars just shown: the focus stayed on the button just used.
    ASSERT_EQ(g->focusWidget(), g->HScroll1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(g->HScroll1, Qt::Key_Right);
    EXPECT_EQ(g->HScroll1->value(), 3);
    EXPECT_EQ(g->Label1->text(), " 14%");
    QTest::keyClick(g->HScroll1, Qt::Key_Tab);
    ASSERT_EQ(g->focusWidget(), g->HScroll2);
    QTest::keyClick(g->HScroll2, Qt::Key_End);
    EXPECT_EQ(g->Label2->text(), " 62%");
    QTest::keyClick(g->HScroll2, Qt::Key_Left);
    EXPECT_EQ(g->HScroll2->value(), 14);
    QTest::keyClick(g->HScroll2, Qt::Key_Tab);
    ASSERT_EQ(g->focusWidget(), g->Command8);
    QTest::keyClick(g->Command8, Qt::Key_Space);
    EXPECT_EQ(g->KernelX, 3);
    EXPECT_EQ(g->KernelY, 14);
    ASSERT_EQ(g->focusWidget(), g->Command4);
    QTest::keyClick(g->Command4, Qt::Key_Space);
    ASSERT_EQ(g->focusWidget(), g->Option1);
    EXPECT_FALSE(g->Option1->isChecked());
    QTest::keyClick(g->Option1, Qt::Key_Space);
    QTest::keyClick(g->Option1, Qt::Key_Tab);
    ASSERT_EQ(g->focusWidget(), g->Command9);
    QTest::keyClick(g->Command9, Qt::Key_Space);
    EXPECT_EQ(tp.dialogs.last().text,
              "       Grid Interpolations Accepted\nYou may now specify a variable to Map");
    // Its buttons done with, the map holds the focus: nothing held it.
    EXPECT_EQ(g->focusWidget(), g->PictGW);
}

TEST_F(Raster, ClipSaveAndReload) {
    loadSurvey();
    g->Command1_Click();
    g->Command3_Click();
    g->Command2_Click();
    EXPECT_TRUE(g->Label3->isVisibleTo(g));
    g->PictGW_MouseDown(0.25, 0.25);
    EXPECT_FALSE(g->Command7->isEnabled());
    g->PictGW_MouseMove(0.5, 0.5);
    g->PictGW_MouseMove(0.75, 0.75);
    g->PictGW_MouseDown(0.9, 0.9); // closes at the last position seen
    EXPECT_EQ(g->ClipMask.clippedNodes(), 576);
    EXPECT_EQ(g->Text1->text().toStdString(), "74.745"); // 0.75 · 100.98 − 0.99
    g->Command7_Click();
    EXPECT_FALSE(g->Command2->isEnabled());
    g->Command5_Click();
    g->HScroll1->setValue(3);
    g->HScroll2->setValue(12);
    g->Command8_Click();
    g->Command4_Click();
    EXPECT_EQ(g->Grid.flag(20, 20), 0); // clipped
    g->Option1->select();
    g->Command9_Click();

    // A cancelled name keeps the save entry off.
    tp.dialogs.answerFile(std::nullopt);
    g->mnuCBName_Click();
    EXPECT_FALSE(g->mnuSaveCBF->isEnabled());
    const rt::Path bdy = dir.path() / "data" / "proj" / "field.bdy";
    tp.dialogs.answerFile(bdy);
    g->mnuCBName_Click();
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "TAVO Boundary Files (*.bdy)|*.bdy");
    ASSERT_TRUE(g->mnuSaveCBF->isEnabled());
    g->mnuSaveCBF_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "The output boundary file " + bdy.string() + " has been saved.");
    EXPECT_FALSE(g->mnuSaveCB->menuAction()->isEnabled());
    const auto bytes = rt::readFile(bdy, tavotest::AnyTestFile);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 8), "03\r\n12\r\n");
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 2603);
    const mapper::raster::ClipMask saved = g->ClipMask;

    // The save went around the question and the folder's lock: another program's boundary file
    // written since is asked about, No keeping it, told as the user's choice.
    tavotest::otherProgramSaves(bdy, "theirs\r\n");
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    g->mnuSaveCBF_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 2u);
    EXPECT_EQ(tp.dialogs.messages()[0].text,
              "\"field.bdy\" was changed by another program at 14:02:11 on 16/12/2026 since this "
              "program last read or wrote it.\nReplace it? Yes replaces it with this program's "
              "data; No keeps it and saves nothing.");
    EXPECT_EQ(tp.dialogs.last().text, "You chose to keep \"field.bdy\" as another program wrote "
                                      "it.\nNothing was saved. The boundary file has not been "
                                      "saved.");
    EXPECT_EQ(dir.read("data/proj/field.bdy"), "theirs\r\n");
    tp.dialogs.answer(forms::Answer::Yes);
    g->mnuSaveCBF_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "The output boundary file " + bdy.string() + " has been saved.");
    // A folder under the name failed the save with "Bad file name or number", which left the
    // user to guess why: the box says the name is a folder's.
    const rt::Path folder = dir.path() / "data" / "proj";
    tp.dialogs.answerFile(folder);
    g->mnuCBName_Click();
    g->mnuSaveCBF_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Error!  The output boundary file " + folder.string() +
                  " could not be saved:\nThat name is a folder's. Specify another clip (boundary) "
                  "file name.");
    tp.dialogs.answerFile(bdy);
    g->mnuCBName_Click();

    // A new pass loads it: the same nodes and half-widths, after five timer ticks.
    g->mnuReturn_Click();
    main->mnu3D_Click();
    g = st.windows.find<FrmGraph>();
    ASSERT_NE(g, nullptr);
    g->Command1_Click();
    g->Command3_Click();
    tp.dialogs.answerFile(bdy);
    g->Command6_Click();
    EXPECT_FALSE(g->Command2->isEnabled());
    for (int t = 0; t < 4; ++t)
        g->Timer1_Timer();
    EXPECT_EQ(g->ClipMask.clippedNodes(), 0);
    g->Timer1_Timer();
    EXPECT_EQ(tp.dialogs.last().text, "The boundary file " + bdy.string() + " has been imported.");
    EXPECT_EQ(g->ClipMask, saved);
    EXPECT_EQ(g->HScroll1->value(), 3);
    EXPECT_EQ(g->HScroll2->value(), 12);
    EXPECT_EQ(g->Label1->text(), " 14%");
    EXPECT_EQ(g->Label2->text(), " 50%");
    EXPECT_TRUE(g->Command8->isVisibleTo(g));
}

TEST_F(Raster, BadBoundaryFilesChangeNothing) {
    loadSurvey();
    g->Command1_Click();
    g->Command3_Click();
    // A cancelled load ends the step: nothing waits on the timer.
    tp.dialogs.answerFile(std::nullopt);
    g->Command6_Click();
    EXPECT_FALSE(g->Timer1->isActive());
    EXPECT_TRUE(g->Command2->isEnabled());

    const std::string bad = projectFile("bad.bdy", "16\r\n03\r\n0\r\n");
    tp.dialogs.answerFile(rt::Path(bad));
    g->Command6_Click();
    for (int t = 0; t < 5; ++t)
        g->Timer1_Timer();
    EXPECT_EQ(tp.dialogs.last().text, "Error!  The boundary file " + bad +
                                          " cannot be imported:\na kernel half-width of 16 lies "
                                          "outside 0 to 15.");
    EXPECT_TRUE(g->Command2->isEnabled());
    EXPECT_FALSE(g->Command8->isVisibleTo(g));
    EXPECT_EQ(g->ClipMask.clippedNodes(), 0);

    // A window closed while the load waits, also under a message that keeps it until the
    // message returns, ends the load as a cancel does: no hourglass, nothing loaded after.
    tp.dialogs.answerFile(rt::Path(bad));
    g->Command6_Click();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    const QPointer<FrmGraph> closed(g);
    tp.dialogs.whileNextShown([&] {
        g->mnuReturn_Click();
        const std::size_t told = tp.dialogs.shown.size();
        for (int t = 0; t < 5; ++t) { // ticks the timer had queued before the close
            QTimerEvent tick(closed->Timer1->timerId());
            QCoreApplication::sendEvent(closed->Timer1, &tick);
        }
        EXPECT_EQ(tp.dialogs.shown.size(), told); // the bad file is never read
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    tp.dialogs.msgBox("Another window's message", forms::Buttons::OK, "x");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Raster, RejectedGridStartsOver) {
    loadSurvey();
    throughKernel(0, 0);
    g->Command4_Click();
    // Half-widths 0: a node over an occupied cell is that cell's mean. Site (11, 22) has
    // EM 33 and lies at u = 11.99/100.98, v = 22.99/100.98: cell (6, 12).
    EXPECT_EQ(g->Grid.flag(6, 12), 1);
    EXPECT_EQ(g->Grid.value(6, 12, 1), 33);
    EXPECT_EQ(g->Grid.flag(6, 13), 0);
    g->Option2->select();
    g->Command9_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Please re-initialize the grid and begin again.");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_FALSE(g->Frame1->isVisibleTo(g));
    EXPECT_FALSE(g->Label5->isVisibleTo(g));
    EXPECT_TRUE(g->Command1->isVisibleTo(g));
    EXPECT_FALSE(g->mnuSpecs->isEnabled());
    EXPECT_EQ(g->windowTitle(), "Raster Map Initialization");

    // Help entries name the raster window's documents.
    g->mnuOS_Click();
    EXPECT_NE(tp.dialogs.last().text.find("hdoc33.rtf"), std::string::npos);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
}

// Two sites at one position, to the last bit or a unit in the last place apart (5 and
// 5.000000000000001): no map window, and nothing drawn or binned.
TEST_F(Raster, SitesAtOnePositionAreRefused) {
    for (const char* second : {"5", "5.000000000000001"}) {
        SCOPED_TRACE(second);
        import(projectFile("one.svy",
                           std::string("2,2,\"G\",\"none\"\n\"EM\",\"PC\"\n1 0 5 5 1 1\n2 0 ") +
                               second + " 5 2 2\n"));
        main->mnu3D_Click();
        g = st.windows.find<FrmGraph>();
        ASSERT_NE(g, nullptr);
        g->Command1_Click();
        tp.dialogs.clear();
        g->Command3_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text,
                  "All survey sites lie at one and the same position, so no map window can be set "
                  "around them.\nA raster map needs sites spread over the field.");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_TRUE(g->Command3->isEnabled());
        EXPECT_FALSE(g->Command5->isEnabled());
        g->close();
    }
}

} // namespace
