// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/frmOutput.h"
#include "testing/other_write.h"
#include "testing/read_only_folder.h"
#include "testing/tempdir.h"

#include "forms/controls.h"
#include "forms/testing/tabwalk.h"
#include "mapper/columns/testtable.h"
#include "runtime/files.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

namespace {

using mapper::frmOutput;

struct Output : mapper::testing::Columns {
    frmOutput* open() {
        main->mnuOutput_Click();
        return st.windows.find<frmOutput>();
    }
    rt::Path choose(frmOutput* w, const char* name) {
        const rt::Path p = dir.path() / "data" / "proj" / name;
        tp.dialogs.answerFile(p);
        w->Command1_Click();
        return p;
    }
};

TEST_F(Output, TransectLinesWithChosenColumnsAndDecimals) {
    table({{100.5, 200, 1.2344, 9, 5.6789}, {12, 0.1234567, -1, 0, 2.5}}, {"a", "b", "c"});
    st.data.RowSiteID = {12, 7};
    st.data.LineNum = {3, 4};
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "ASCII File Output");
    EXPECT_EQ(w->SelectedCount, 4);
    EXPECT_EQ(w->Decimals, 2);
    EXPECT_EQ(forms::foreColour(w->Option[1]), forms::qbColor(9));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    EXPECT_EQ(w->chkOCd[2]->text(), "c");
    EXPECT_FALSE(w->chkOCd[3]->isVisibleTo(w));

    w->chkOCd[0]->setChecked(true);
    w->chkOCd[2]->setChecked(true);
    EXPECT_EQ(forms::foreColour(w->chkOCd[2]), forms::qbColor(9));
    EXPECT_EQ(w->SelectedCount, 6);
    w->Option[2]->select();
    EXPECT_EQ(w->Decimals, 3);
    EXPECT_EQ(forms::foreColour(w->Option[1]), forms::qbColor(0));
    // An existing file: the save dialog asks before replacing it.
    const rt::Path p = dir.path() / "data" / "proj" / "out.txt";
    dir.write("data/proj/out.txt", "old");
    choose(w, "out.txt");
    const auto& dlg = tp.dialogs.shown.back();
    EXPECT_EQ(dlg.kind, "save");
    EXPECT_EQ(dlg.file.filter, "ASCII Text Files (*.txt)|*.txt");
    EXPECT_EQ(dlg.file.folder, dir.path() / "data" / "proj");
    EXPECT_TRUE(w->Command2->isVisibleTo(w));
    shot(w, "frmOutput");
    w->Command2_Click();
    EXPECT_EQ(rt::readFile(p, tavotest::AnyTestFile), "12, 3, 100.5, 200.0, 1.234, 5.679  \r\n"
                               "7, 4, 12.0, 0.123457, -1.000, 2.500  \r\n");
    EXPECT_EQ(tp.dialogs.last().text, "Output ASCII file saved to " + p.string());
    EXPECT_FALSE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(st.windows.find<frmOutput>(), nullptr);
}

TEST_F(Output, GridFileHasNoRowNumberAndNoBoxHidesTheSave) {
    table({{1, 2, 3}}, {"EM"}, "g");
    frmOutput* w = open();
    EXPECT_FALSE(w->chkOCp[1]->isChecked());
    EXPECT_FALSE(w->chkOCp[1]->isEnabled());
    EXPECT_EQ(forms::foreColour(w->chkOCp[1]), forms::qbColor(0));
    EXPECT_EQ(w->SelectedCount, 3);
    for (std::size_t i : {0u, 2u, 3u})
        w->chkOCp[i]->setChecked(false);
    EXPECT_FALSE(w->Frame2->isVisibleTo(w));
    w->chkOCp[2]->setChecked(true);
    EXPECT_TRUE(w->Frame2->isVisibleTo(w));
    const rt::Path p = choose(w, "x.txt");
    w->Command2_Click();
    EXPECT_EQ(rt::readFile(p, tavotest::AnyTestFile), "1.0  \r\n");
}

TEST_F(Output, FailuresKeepTheWindowAndLeaveNoPartialFile) {
    table({{1, 2, 3}, {4, 5, 6}}, {"EM"});
    frmOutput* w = open();
    // A folder that does not exist.
    tp.dialogs.answerFile(dir.path() / "missing" / "out.txt");
    w->Command1_Click();
    EXPECT_EQ(w->focusWidget(), w->Command2) << "a name chosen, saving is the next step";
    w->Command2_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Output ASCII file " +
                                          (dir.path() / "missing" / "out.txt").string() +
                                          " could not be created.\nPath not found");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    ASSERT_EQ(st.windows.find<frmOutput>(), w);

    // A write that fails halfway keeps the file that was there.
    dir.write("data/proj/keep.txt", "kept");
    const rt::Path keep = choose(w, "keep.txt");
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->Command2_Click();
    EXPECT_EQ(rt::readFile(keep, tavotest::AnyTestFile), "kept");
    EXPECT_EQ(tp.dialogs.last().text,
              "Output ASCII file " + keep.string() + " could not be created.\nDisk full");

    // A cancelled dialog after a choice: "Save File" stays, the name is gone.
    tp.dialogs.answerFile(std::nullopt);
    w->Command1_Click();
    EXPECT_TRUE(w->Command2->isVisibleTo(w));
    w->Command2_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Output ASCII file  could not be created.");
    EXPECT_EQ(st.windows.find<frmOutput>(), w);
}

// The file chosen is what the user agreed to replace: another program's save of it since is asked
// about, and a No keeps it, told with its reason; a read-only disk is told as such.
TEST_F(Output, AFileAnotherProgramSavedSinceItWasChosenIsAskedAbout) {
    table({{1, 2, 3}}, {"EM"});
    frmOutput* w = open();
    dir.write("data/proj/out.txt", "old");
    const rt::Path p = choose(w, "out.txt");
    tavotest::otherProgramSaves(p, "another program's output");
    tp.dialogs.answer(forms::Answer::No);
    w->Command2_Click();
    const std::vector<forms::testing::Shown> m = tp.dialogs.messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[m.size() - 2].text,
              "\"out.txt\" was changed by another program at 14:02:11 on 16/12/2026 since it was "
              "chosen to be replaced.\nReplace it? Yes replaces it with this program's data; No "
              "keeps it and saves nothing.");
    EXPECT_EQ(m.back().text, "You chose to keep \"out.txt\" as another program wrote it.\n"
                             "Nothing was saved. The output ASCII file has not been created.");
    EXPECT_EQ(dir.read("data/proj/out.txt"), "another program's output");
    ASSERT_EQ(st.windows.find<frmOutput>(), w);

    tp.dialogs.answer(forms::Answer::Yes);
    w->Command2_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Output ASCII file saved to " + p.string());
    EXPECT_EQ(dir.read("data/proj/out.txt"), "1, 1, 1.0, 2.0  \r\n");
}

TEST_F(Output, AReadOnlyDiskIsToldWithWhatToDo) {
    tavotest::ReadOnlyFolder disk(dir.path() / "stick");
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    disk.write("out.txt", "old");
    ASSERT_TRUE(disk.makeReadOnly());
    table({{1, 2, 3}}, {"EM"});
    frmOutput* w = open();
    tp.dialogs.answerFile(disk / "out.txt");
    w->Command1_Click();
    w->Command2_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Output ASCII file " + (disk / "out.txt").string() +
                  " could not be created.\nThe disk is read-only: copy the project to a folder "
                  "that can be written and save it there");
}

// Tab reads each list of columns down before the next, as a user reads them: the fixed columns
// (rows 22 pixels apart) and the data columns (26 apart, in two lists) stood close enough line by
// line to be read across, so that Tab went from list to list and back.
TEST_F(Output, TabReadsEachListOfColumnsDown) {
    std::vector<std::string> labels;
    for (int depth : {15, 45, 75, 105})
        labels.push_back("ECe(" + std::to_string(depth) + ")");
    for (int i = 0; i < 7; ++i)
        labels.push_back("EM" + std::to_string(i));
    table({std::vector<double>(13, 1.0)}, labels);
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> stops = {"chkOCp_0", "chkOCp_1", "chkOCp_2", "chkOCp_3"};
    for (int i = 0; i < 11; ++i)
        stops.push_back("chkOCd_" + std::to_string(i));
    // The decimals are one stop, at the chosen option; "Save File" shows once a name is given.
    stops.insert(stops.end(), {"Option2", "Command1", "Command3", "CHelp"});
    EXPECT_EQ(forms::testing::tabWalk(w), stops);
}

// Records the texts a label shows when it is painted.
struct PaintedTexts : QObject {
    std::vector<QString> texts;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            texts.push_back(static_cast<QLabel*>(o)->text());
        return false;
    }
};

TEST_F(Output, ProgressEveryHundredRows) {
    std::vector<std::vector<double>> rows(250, {1, 2, 3});
    table(rows, {"EM"});
    frmOutput* w = open();
    QApplication::processEvents(); // the window on the screen, so a repaint paints at once
    PaintedTexts painted;
    w->Label2->installEventFilter(&painted);
    const rt::Path p = choose(w, "rows.txt");
    w->Command2_Click();
    w->Label2->removeEventFilter(&painted);
    EXPECT_EQ(painted.texts, (std::vector<QString>{"100", "200"}));
    EXPECT_EQ(w->Label2->text(), "250");
    const auto text = rt::readFile(p, tavotest::AnyTestFile);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 250);
}

} // namespace
