// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_text.h"
#include "testing/other_write.h"
#include "window_fixture.h"

using namespace quendle;
using forms::Answer;
using forms::Buttons;
using quendle::testing::Program;
using quendle::testing::record;

namespace {

// Tests of the export window, run through a whole program with scripted dialogs and real files in
// a temporary folder. Most put one known site straight into the store, open the window through the
// menu, choose a name and then compare the file, the messages shown and the OutputSaved flag. The
// later ones import files instead, to check how the window and the exit question follow a new
// import. A dialog's answer must be queued before the click that shows it.
struct ExportWindow : Program {
    // One site without site number or second reading: X 512.25, Y 80, EM1 41.6, row 3.
    void loadOneSite() {
        start();
        st.store.HasSiteNum = false;
        st.store.HasEM2 = false;
        // Row 3 rather than 1, so that a shifted row number cannot be mistaken for the first-row
        // number itself.
        st.store.replaceSites({SiteRecord{512.25, 80, 41.6, 0, 3}}, {});
        st.store.NumRows = 3;
        // The sites went into the store without an import, so the menu is brought up to date by
        // hand; a disabled action would ignore trigger().
        main->SetMenuStates();
    }
    // Gives nullptr when no export window is open. A successful save closes the window, so a
    // pointer from before it must not be used again.
    frmOutput* open() {
        main->mnuSave->trigger();
        return st.windows.find<frmOutput>();
    }
    // The output name chosen through the dialog.
    void choose(frmOutput* w, const std::string& name) {
        tp.dialogs.answerFile(dir / name);
        w->Command1_Click();
    }
};

// One record: each value with its sign place and trailing blank, in 14-column zones.
std::string line(const std::string& row) {
    // " 512.25 " takes 8 characters and is padded to 14, " 80 " then ends at 18 and is padded to
    // 28, and " 41.6 " ends at 34 and is padded to 42, where the row number starts. The leading
    // blank is the place of a minus sign.
    std::string l = " 512.25 ";
    l.resize(14, ' ');
    l += " 80 ";
    l.resize(28, ' ');
    l += " 41.6 ";
    l.resize(42, ' ');
    return l + " " + row + " \r\n";
}

} // namespace

TEST_F(ExportWindow, OpensWithTheTransectFormatAndNoWayToSaveYet) {
    loadOneSite();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Output an TAVO-95 Transect Data File");
    EXPECT_EQ(w->Text1->text(), "X_coord  Y_coord  EM1  Row_#");
    EXPECT_EQ(w->txtBRN->text(), "1");
    EXPECT_FALSE(w->chkNoRow->isChecked());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Text2->text().isEmpty());

    choose(w, "out.txt");
    // The last dialog shown is the save dialog that choose() has just answered.
    const forms::testing::Shown& dlg = tp.dialogs.shown.back();
    EXPECT_EQ(dlg.kind, "save");
    EXPECT_EQ(dlg.file.filter,
              "Text Files (*.txt)|*.TXT|Data Files (*.dat)|*.DAT|All Files (*.*)|*");
    EXPECT_TRUE(w->Command2->isEnabled());
    // focusWidget() names the child that holds or would get the focus, so this does not depend on
    // the window being active.
    EXPECT_EQ(w->focusWidget(), w->Command2) << "a name chosen, saving is the next step";
    EXPECT_EQ(w->Text2->text().toStdString(), (dir / "out.txt").string());
    EXPECT_EQ(w->OutputFile, (dir / "out.txt").string());
}

// The first-row number: refusals with their messages, accepted values rounded halves to even
// and added (less one) to every stored row.
TEST_F(ExportWindow, FirstRowNumberIsCheckedAndShiftsTheRows) {
    loadOneSite();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "out.txt");
    const std::string below = "Error! The specified beginning row number is < 1!";
    const std::string words = "Error! The beginning row number is non-numeric!";
    // "0.4" is numeric but rounds to 0, so it gets the same message as "0"; an empty text counts
    // as non-numeric.
    const std::pair<const char*, std::string> refused[] = {
        {"0", below},   {"-3", below},
        {"0.4", below}, {"abc", words},
        {"", words},    {"40000", "Error! The specified beginning row number is > 32767!"}};
    for (const auto& [text, message] : refused) {
        tp.dialogs.clear();
        w->txtBRN->setText(text);
        // Starts as true so that the false below must have been written by CheckBRN.
        bool filesave = true;
        w->CheckBRN(filesave);
        EXPECT_FALSE(filesave) << text;
        w->Command2_Click();
        // One message from CheckBRN and one from Command2_Click, since each call checks the text
        // afresh.
        ASSERT_EQ(tp.dialogs.messages().size(), 2u) << text;
        EXPECT_EQ(tp.dialogs.last().text, message) << text;
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << text;
    }

    // Stored row 3 plus the first row less one: 0.6 rounds to 1 and gives 3, 2.5 rounds to 2 and
    // gives 4, and 11 gives 13.
    const std::pair<const char*, const char*> accepted[] = {
        {"0.6", "3"}, {"2.5", "4"}, {"11", "13"}};
    for (const auto& [text, row] : accepted) {
        // Each successful save closes the window, so the next value needs a new one with the name
        // chosen again.
        w = open();
        choose(w, "out.txt");
        w->txtBRN->setText(text);
        bool filesave = false;
        w->CheckBRN(filesave);
        EXPECT_TRUE(filesave) << text;
        tp.dialogs.clear();
        w->Command2_Click();
        // From the second value on, out.txt already exists; a single line in it shows that the
        // save replaces the content and does not append.
        EXPECT_EQ(dir.read("out.txt"), line(row)) << text;
        EXPECT_EQ(tp.dialogs.last().text, "Output data saved to " + (dir / "out.txt").string());
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(st.windows.find<frmOutput>(), nullptr);
    }
}

TEST_F(ExportWindow, GridQuestionNoKeepsTheTransectFormatAndYesDropsTheRows) {
    loadOneSite();
    // Both flags are set before the window opens, so its first format already lists the Site_# and
    // EM2 columns.
    st.store.HasSiteNum = true;
    st.store.HasEM2 = true;
    st.store.SiteNum = {7};
    st.store.SiteData[0][ColEM2] = -2.5;
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1->text(), "Site_#  X_coord  Y_coord  EM1  EM2  Row_#");

    tp.dialogs.answer(Answer::No);
    // Setting the box in code raises Click as a user's tick does, so the question is asked and
    // answered within this call.
    w->chkNoRow->setChecked(true);
    EXPECT_FALSE(w->chkNoRow->isChecked());
    EXPECT_EQ(w->Text1->text(), "Site_#  X_coord  Y_coord  EM1  EM2  Row_#");
    // The colour tells the state as well: qbColor(0) while the format has row numbers, qbColor(9)
    // once the grid is confirmed.
    EXPECT_EQ(w->chkNoRow->palette().color(QPalette::WindowText), forms::qbColor(0));
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, "Attention: This will create a GRID file format, without "
                                      "any row numbers.\nAre you sure that you wish to do this?");
    EXPECT_EQ(tp.dialogs.last().buttons, Buttons::YesNo);
    EXPECT_FALSE(tp.dialogs.last().beepBefore);

    tp.dialogs.answer(Answer::Yes);
    w->chkNoRow->setChecked(true);
    EXPECT_EQ(w->Text1->text(), "Site_#  X_coord  Y_coord  EM1  EM2");
    EXPECT_EQ(w->chkNoRow->palette().color(QPalette::WindowText), forms::qbColor(9));

    // A grid file still needs a usable first-row number.
    choose(w, "grid.dat");
    w->txtBRN->setText("0");
    w->Command2_Click();
    EXPECT_FALSE(std::filesystem::exists(dir / "grid.dat"));
    // The 5 only has to pass the check; no row number appears in the expected grid record.
    w->txtBRN->setText("5");
    w->Command2_Click();
    std::string expected = " 7 ";
    for (const char* v : {" 512.25 ", " 80 ", " 41.6 ", "-2.5 "}) {
        // Rounds the length up to the next multiple of 14 before each value: 3 becomes 14, 22
        // becomes 28, 32 becomes 42 and 48 becomes 56. The minus of -2.5 fills the sign place, so
        // that value has no leading blank.
        expected.resize(((expected.size() + 13) / 14) * 14, ' ');
        expected += v;
    }
    EXPECT_EQ(dir.read("grid.dat"), expected + "\r\n");
}

TEST_F(ExportWindow, CancelledDialogWritesNothingAndShowsNothing) {
    loadOneSite();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    tp.dialogs.answerFile(std::nullopt);
    w->Command1_Click();
    EXPECT_TRUE(w->Command2->isEnabled());
    // Forgets the save dialog itself, so the empty list below proves that the click on Command2
    // showed no dialog of any kind.
    tp.dialogs.clear();
    w->Command2_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_EQ(st.windows.find<frmOutput>(), w);

    // A cancel after a choice forgets that name rather than writing to it.
    choose(w, "first.txt");
    tp.dialogs.answerFile(std::nullopt);
    // This cancel empties OutputFile, which held first.txt, so the save that follows has no path
    // to write to.
    w->Command1_Click();
    w->Command2_Click();
    EXPECT_FALSE(std::filesystem::exists(dir / "first.txt"));
    EXPECT_TRUE(w->Text2->text().isEmpty());
}

// A failed write names the file and the system's reason, marks nothing saved and keeps the
// window open: a silent failure would leave the user taking the export as written.
TEST_F(ExportWindow, WriteFailureIsReportedAndNothingIsMarkedSaved) {
    loadOneSite();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    // The folder does not exist, which makes the write fail; the last file check also proves that
    // saving does not create it.
    choose(w, "no-such-folder/out.txt");
    tp.dialogs.clear();
    w->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    const std::string path = (dir / "no-such-folder" / "out.txt").string();
    const std::string text = tp.dialogs.last().text;
    // rfind from position 0 tests for a prefix. The system's reason differs between platforms, so
    // only its presence is checked, by the length below.
    EXPECT_EQ(text.rfind("Error!  The output file could not be written:\n" + path + "\n", 0), 0u)
        << text;
    EXPECT_GT(text.size(),
              ("Error!  The output file could not be written:\n" + path + "\n").size());
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_EQ(st.windows.find<frmOutput>(), w);
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));

    // Cancel closes without writing.
    w->Command3_Click();
    // The same window is still usable after the failure, and closing it through Cancel leaves
    // OutputSaved false.
    EXPECT_EQ(st.windows.find<frmOutput>(), nullptr);
    EXPECT_FALSE(st.store.OutputSaved);
}

// A No to replacing the file another program wrote since the name was chosen showed "Error!  The
// output file could not be written", with the system's words for the user's own choice. It is
// told as the choice, the file named, and the window stays for another try.
TEST_F(ExportWindow, ANoToReplacingAnotherProgramsFileIsToldAsTheUsersChoice) {
    loadOneSite();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    // The order matters: this content is there before the name is chosen and so is accepted with
    // the choice, while the second write comes after it and makes the save ask.
    tavotest::otherProgramSaves(dir / "out.txt", "first\r\n", tavotest::atTwoPast() - 60);
    choose(w, "out.txt");
    tavotest::otherProgramSaves(dir / "out.txt", "theirs\r\n");
    tp.dialogs.clear();
    tp.dialogs.answer(Answer::No);
    w->Command2_Click();
    const auto shown = tp.dialogs.messages();
    // First the question whether to replace the file, then the notice that it was kept; a third
    // message would mean that Command2_Click had also reported an error.
    ASSERT_EQ(shown.size(), 2u) << tp.dialogs.last().text;
    EXPECT_EQ(shown[0].buttons, Buttons::YesNoDefaultNo);
    EXPECT_EQ(shown[1].text,
              "You chose to keep \"out.txt\" as another program wrote it.\nNothing was saved.");
    EXPECT_EQ(shown[1].title, "TAVO-Quendle");
    // No beep, unlike the error messages, because keeping the file was the user's own decision.
    EXPECT_FALSE(shown[1].beepBefore);
    EXPECT_EQ(dir.read("out.txt"), "theirs\r\n");
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_EQ(st.windows.find<frmOutput>(), w);
}

TEST_F(ExportWindow, AfterAnExportExitNoLongerAsksAndANewImportAsksAgain) {
    start();
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    main->show();
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, "out.txt");
    w->Command2_Click();
    ASSERT_TRUE(st.store.OutputSaved);
    // The first row was left at 1, so the expected text is built with an offset of 0.
    EXPECT_EQ(dir.read("out.txt"), surveyText(st.store, false, 0));

    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n");
    // A new import replaces the exported data, so the flag from the earlier save no longer holds.
    EXPECT_FALSE(st.store.OutputSaved);
    tp.dialogs.clear();
    // No to the exit question keeps the main window open, which is why close() returns false.
    tp.dialogs.answer(Answer::No);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(tp.dialogs.messages().size(), 1u);

    w = open();
    choose(w, "out.txt");
    w->Command2_Click();
    tp.dialogs.clear();
    EXPECT_TRUE(main->close());
    // With the new data exported as well, closing asks nothing.
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(ExportWindow, OpenWindowFollowsTheLayoutOfANewImport) {
    start();
    // With both flags true the import has site numbers and second readings, as the six-column
    // format below shows.
    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n", true, true);
    frmOutput* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Text1->text(), "Site_#  X_coord  Y_coord  EM1  EM2  Row_#");
    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n", false, false);
    // The window was not reopened: the import reaches it through heldDataChanged, which redraws
    // the format without Site_# and EM2.
    EXPECT_EQ(w->Text1->text(), "X_coord  Y_coord  EM1  Row_#");
}
