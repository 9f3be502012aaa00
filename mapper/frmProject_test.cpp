// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/screen_reader.h"
#include "forms/testing/accessibility.h"
#include "mapper/FrmGraph.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/testfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using mapper::InputKind;
using mapper::testing::Program;

const char* logGrid = "3,2,\"G\",\"log\"\r\n\"ln(EM)\",\"1st-PCS\"\r\n"
                      "1,0,10,20,.5,-1.2\r\n2,3,11,21,0,0.3\r\n3,9,12,22,-1,2\r\n";

const char* SurveyCaption = "TAVO-VEDI output survey data file ( *.svy output file )";

TEST_F(Program, ImportsAndBackTransformsASurveyFile) {
    const std::string path = projectFile("a.svy", logGrid);
    EXPECT_EQ(import(path, true, true), nullptr); // the window closed
    const mapper::MapData& d = st.data;
    ASSERT_EQ(d.RowCount, 3);
    ASSERT_EQ(d.ColCount, 2);
    EXPECT_EQ(d.DataMat(0, 2), 1.6487212707001282);
    EXPECT_EQ(d.DataMat(0, 3), -1.2);
    EXPECT_EQ(d.ColLabel[0], "EM");
    EXPECT_FALSE(d.LogScale);
    EXPECT_EQ(d.InputType, InputKind::Survey);
    EXPECT_EQ(d.RowDesignCode, (std::vector<int>{0, 3, 9}));
    EXPECT_EQ(d.SvySignalCount, 1);
    EXPECT_TRUE(tp.dialogs.messages().empty()); // no note

    EXPECT_EQ(main->Label17->text(), "proj");
    EXPECT_EQ(main->Label18->text().toStdString(), path);
    EXPECT_EQ(main->Label19->text(), QString(SurveyCaption) + "  [type=G]");
    EXPECT_FALSE(main->Label21->text().isEmpty());
    EXPECT_EQ(main->Label24->text(), "3");
    EXPECT_EQ(main->Label25->text(), "2");
    EXPECT_EQ(main->Label7[0]->text(), "1. EM");
    EXPECT_EQ(main->Label7[1]->text(), "2. 1st-PCS");
    EXPECT_TRUE(main->Label7[1]->isVisibleTo(main.get()));
    EXPECT_FALSE(main->Label7[2]->isVisibleTo(main.get()));
    EXPECT_TRUE(main->Frame1->isVisibleTo(main.get()));
    EXPECT_TRUE(main->mnu3D->isEnabled());
    EXPECT_TRUE(main->mnuColumnManip->menuAction()->isEnabled());
    EXPECT_TRUE(main->mnuOutput->isEnabled());
    EXPECT_FALSE(main->mnu2DLine->isEnabled());
    EXPECT_FALSE(main->mnuSmoothEM->isEnabled());

    // The box clear: values as read, LogScale set.
    import(projectFile("b.svy", logGrid), true, false);
    EXPECT_EQ(d.DataMat(0, 2), 0.5);
    EXPECT_EQ(d.ColLabel[0], "ln(EM)");
    EXPECT_TRUE(d.LogScale);
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

TEST_F(Program, NotesAfterTheImport) {
    import(projectFile("c.svy", "1,2,\"G\",\"none\"\n\"EM\",\"PC\"\n1 0 0 0 1 1\n"), true, true);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Note:  the file header indicates that this input data is not log\n"
              "transformed, hence no back transformations have been performed.");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    tp.dialogs.clear();
    import(projectFile("d.svy", "1,2,\"G\",\"log\"\n\"EM\",\"PC\"\n1 0 0 0 1 1\n"), true, true);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Note:  you may need to manually adjust the labels of any columns\n"
              "associated with log transformed signal or prediction data.");
}

TEST_F(Program, RefusedAndFailedFilesChangeNothing) {
    import(projectFile("a.svy", logGrid), true, true);
    const QString label19 = main->Label19->text();
    const QString label21 = main->Label21->text();

    // Upper-case extension: refused before anything is read; the window stays.
    {
        mapper::frmProject* w = import(projectFile("x.SVY", logGrid), true, false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(messageTexts(),
                  std::vector<std::string>{"Invalid file extension for the selected file type"});
        w->close();
    }

    // A file that ends after 10 of its 20 records, read as a prediction file so that the
    // kind would change too.
    std::string short10 = "20,1,\"T\",\"r\",\"none\"\n\"P\"\n";
    for (int i = 1; i <= 10; ++i)
        short10 += std::to_string(i) + ",1,5,6,7\n";
    const struct {
        std::string path;
        bool survey;
        std::string error;
    } cases[] = {
        {projectFile("short.prd", short10), false, "Input past end of file"},
        {projectFile("unknown.svy", "1,2,\"X\",\"none\"\n\"a\",\"b\"\n1 0 0 0 1 1\n"), true,
         "The file's survey type \"X\" is neither G (grid) nor T (transect)."},
        {projectFile("eleven.svy", "1,11,\"G\",\"none\"\n"), true,
         "The file announces 11 data columns; 1 to 10 can be shown."},
        {projectFile("none.svy", "0,2,\"G\",\"none\"\n\"a\",\"b\"\n"), true,
         "The file announces 0 records."},
        {(dir.path() / "data" / "proj" / "missing.svy").string(), true, "File not found"},
    };
    for (const auto& c : cases) {
        tp.dialogs.clear();
        mapper::frmProject* w = import(c.path, c.survey, true);
        ASSERT_NE(w, nullptr) << c.path;
        EXPECT_EQ(messageTexts(),
                  (std::vector<std::string>{
                      "Error!  Invalid path/filename or file corruption error detected.", c.error}))
            << c.path;
        EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
        w->close();
    }
    EXPECT_EQ(st.data.RowCount, 3);
    EXPECT_EQ(st.data.ColLabel[0], "EM");
    EXPECT_EQ(st.data.InputType, InputKind::Survey);
    EXPECT_EQ(st.data.DataMat(0, 2), 1.6487212707001282);
    EXPECT_EQ(main->Label19->text(), label19);
    EXPECT_EQ(main->Label21->text(), label21);
    EXPECT_EQ(main->Label7[0]->text(), "1. EM");
    EXPECT_FALSE(main->mnu2DLine->isEnabled());
    EXPECT_TRUE(main->mnu3D->isEnabled());
}

TEST_F(Program, PredictionFilesBeyondTheSiteLimitSayWhy) {
    // Such files are sound, but the map program's 16-bit site fields cannot take them: the refusal
    // says so, not a bare "Overflow" as if the file were corrupt.
    import(projectFile("a.svy", logGrid), true, true);
    const std::string limit = "This prediction file holds more than 32,767 sites or a site ID "
                              "above 32,767, the most TAVO-Lorvane can map.";
    const std::string overflow = "Overflow";
    const struct {
        const char* name;
        const char* text;
        bool survey;
        std::vector<std::string> messages;
    } cases[] = {
        {"many.prd", "40000,1,\"G\",\"r\",\"none\"\n\"P\"\n", false, {limit}},
        {"grid.prd", "1,1,\"G\",\"r\",\"none\"\n\"P\"\n40000 0 0 5\n", false, {limit}},
        {"line.prd", "2,1,\"T\",\"r\",\"none\"\n\"P\"\n1 1 0 0 5\n32768 1 0 0 5\n", false, {limit}},
        // Not a site beyond the limit: the file is corrupt.
        {"lnum.prd",
         "1,1,\"T\",\"r\",\"none\"\n\"P\"\n5 40000 0 0 5\n",
         false,
         {"Error!  Invalid path/filename or file corruption error detected.", overflow}},
        {"neg.prd",
         "1,1,\"G\",\"r\",\"none\"\n\"P\"\n-40000 0 0 5\n",
         false,
         {"Error!  Invalid path/filename or file corruption error detected.", overflow}},
        {"many.svy",
         "40000,2,\"G\",\"none\"\n",
         true,
         {"Error!  Invalid path/filename or file corruption error detected.", overflow}},
    };
    for (const auto& c : cases) {
        tp.dialogs.clear();
        mapper::frmProject* w = import(projectFile(c.name, c.text), c.survey);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(messageTexts(), c.messages) << c.name;
        EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore) << c.name;
        w->close();
    }
    EXPECT_EQ(st.data.RowCount, 3);
    EXPECT_EQ(st.data.InputType, InputKind::Survey);

    // The highest ID the fields hold is taken.
    tp.dialogs.clear();
    EXPECT_EQ(
        import(projectFile("top.prd", "1,1,\"G\",\"r\",\"none\"\n\"P\"\n32767 0 0 5\n"), false),
        nullptr);
    EXPECT_EQ(st.data.RowSiteID, std::vector<int>{32767});
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(Program, TransectFilesAndTheirMenus) {
    const char* transect = "2,2,\"%s\",\"none\"\n\"EM\",\"PC\"\n1 4 0 0 0 1 1\n2 6 0 1 0 1 1\n";
    char text[200];
    std::snprintf(text, sizeof text, transect, "t");
    import(projectFile("t.svy", text));
    EXPECT_TRUE(main->mnu2DLine->isEnabled());
    EXPECT_FALSE(main->mnuSmoothEM->isEnabled());
    EXPECT_EQ(st.data.LineCount, 6);
    EXPECT_EQ(st.TypeLetter, "t");
    std::snprintf(text, sizeof text, transect, "T");
    import(projectFile("u.svy", text));
    EXPECT_TRUE(main->mnuSmoothEM->isEnabled());
    EXPECT_EQ(main->Label19->text(), QString(SurveyCaption) + "  [type=T]");

    // A transect prediction file: the design codes of the survey stay, no EM filter.
    import(projectFile("p.prd", "1,1,\"T\",\"ECe\",\"none\"\n\"ECe(30)\"\n 9 3 0 0 2.5\n"), false);
    EXPECT_EQ(st.data.InputType, InputKind::Prediction);
    EXPECT_EQ(st.data.RowDesignCode, (std::vector<int>{0, 0}));
    EXPECT_EQ(st.data.LineCount, 3);
    EXPECT_FALSE(main->mnuSmoothEM->isEnabled());
    EXPECT_EQ(main->Label19->text(),
              "TAVO-Doreridoz output prediction data file ( *.prd output file )");

    // A grid file keeps the line count but switches the transect plot off.
    import(projectFile("g.svy", logGrid));
    EXPECT_EQ(st.data.LineCount, 3);
    EXPECT_FALSE(main->mnu2DLine->isEnabled());
}

TEST_F(Program, ImportWindowControlsAndCancel) {
    import(projectFile("a.svy", logGrid));
    main->mnuProject_Click();
    mapper::frmProject* w = st.windows.find<mapper::frmProject>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label3->text(), "not yet specified ");
    // A path typed first leaves OK off even after project and kind are chosen.
    w->Text1->setText("/x/a.svy");
    w->List1->setCurrentRow(0);
    w->List1_Click();
    w->Option1->select();
    EXPECT_TRUE(w->Command3->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());
    w->Text1->setText("/x/b.svy");
    EXPECT_TRUE(w->Command1->isEnabled());

    // Browse: the survey filter, the project folder; a cancel keeps the path.
    tp.dialogs.answerFile(std::nullopt);
    w->Command3_Click();
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "Survey Files (*.svy)|*.SVY");
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, dir.path() / "data" / "proj");
    EXPECT_EQ(w->Text1->text(), "/x/b.svy");
    // A file chosen, OK is the next step: the focus leaves Browse for it.
    w->show();
    w->Command3->setFocus();
    tp.dialogs.answerFile(rt::Path("/x/c.svy"));
    w->Command3_Click();
    EXPECT_EQ(w->Text1->text(), "/x/c.svy");
    EXPECT_EQ(w->focusWidget(), w->Command1);

    w->Command2_Click();
    for (QAction* a :
         {main->mnu2DLine, main->mnu3D, main->mnuColumnManip->menuAction(), main->mnuOutput})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(st.data.RowCount, 3); // the data stay
    EXPECT_TRUE(main->Frame1->isVisibleTo(main.get()));
}

TEST_F(Program, ReimportClosesTheRasterWindow) {
    import(projectFile("a.svy", logGrid));
    main->mnu3D_Click();
    ASSERT_NE(st.windows.find<mapper::FrmGraph>(), nullptr);
    import(projectFile("b.svy", logGrid));
    EXPECT_EQ(st.windows.find<mapper::FrmGraph>(), nullptr);
}

// The project window with the first project chosen, a survey's path typed in.
static mapper::frmProject* projectWindowWith(Program& p, const std::string& path) {
    p.main->mnuProject_Click();
    mapper::frmProject* w = p.st.windows.find<mapper::frmProject>();
    if (!w)
        return nullptr;
    w->List1->setCurrentRow(0);
    w->List1_Click();
    w->Option1->select();
    w->Text1->setText(QString::fromStdString(path));
    return w;
}

// A path refused at OK is put right from the keyboard: the focus goes back to it as a keyboard
// user's focus, drawn, with the refused text chosen so that typing replaces it. It came back
// undrawn with the caret at the end, and what was typed went onto the refused name.
TEST_F(Program, ARefusedPathIsChosenForTypingOver) {
    mapper::frmProject* w = projectWindowWith(*this, projectFile("x.SVY", logGrid));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_EQ(messageTexts(),
              std::vector<std::string>{"Invalid file extension for the selected file type"});
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    EXPECT_TRUE(w->testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClicks(w->Text1, "b.svy");
    EXPECT_EQ(w->Text1->text(), "b.svy");
}

// Enter in the path box imports, as the window's default button, and Esc cancels.
TEST_F(Program, EnterImportsAndEscCancels) {
    mapper::frmProject* w = projectWindowWith(*this, projectFile("a.svy", logGrid));
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(st.windows.find<mapper::frmProject>(), nullptr);
    EXPECT_EQ(st.data.RowCount, 3);

    main->mnuProject_Click();
    w = st.windows.find<mapper::frmProject>();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_EQ(st.windows.find<mapper::frmProject>(), nullptr);
}

// The project list answers the arrow keys as a click: it took only clicks, and without a mouse
// no project could be chosen and nothing imported. Enter on the list then imports, as the
// window's default button.
TEST_F(Program, TheArrowKeysChooseTheProjectAndEnterImports) {
    const std::string path = projectFile("a.svy", logGrid);
    std::filesystem::create_directories(dir.path() / "data" / "other");
    main->mnuProject_Click();
    mapper::frmProject* w = st.windows.find<mapper::frmProject>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->List1->count(), 2);
    QTest::keyClick(w->List1, Qt::Key_Down);
    EXPECT_EQ(w->Label3->text(), "other");
    QTest::keyClick(w->List1, Qt::Key_Down);
    EXPECT_EQ(w->Label3->text(), "proj");
    EXPECT_TRUE(w->ProjectChosen);
    w->Option1->select();
    EXPECT_TRUE(w->Command3->isEnabled());
    w->Text1->setText(QString::fromStdString(path));
    QTest::keyClick(w->List1, Qt::Key_Return);
    EXPECT_EQ(st.windows.find<mapper::frmProject>(), nullptr);
    EXPECT_EQ(st.data.RowCount, 3);
    EXPECT_EQ(main->Label17->text(), "proj");
}

// Opening the window chooses no project: Browse stays grey, with an input kind chosen, until the
// user picks a project. The list's first focus chose "alpha" before any key was pressed.
TEST_F(Program, OpeningTheWindowChoosesNoProject) {
    for (const char* project : {"alpha", "beta"})
        std::filesystem::create_directories(dir.path() / "data" / project);
    main->mnuProject_Click();
    mapper::frmProject* w = st.windows.find<mapper::frmProject>();
    ASSERT_NE(w, nullptr);
    w->Option1->select();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->List1, &in);
    EXPECT_FALSE(w->ProjectChosen);
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_EQ(forms::lastAnnouncement(w), "");
    QTest::keyClick(w->List1, Qt::Key_Space);
    EXPECT_TRUE(w->ProjectChosen);
    EXPECT_EQ(w->Label3->text(), "alpha");
    EXPECT_TRUE(w->Command3->isEnabled());
    // Space leaves the focus on the entry, which a screen reader does not read again: the choice
    // is heard from the label that shows it.
    EXPECT_EQ(forms::lastAnnouncement(w), "Current Project: alpha");
}

// The import window as loaded, its hidden folder list set to the data folder: a screen reader
// met that list's entries ("/", "tmp", ...) as if they stood among the projects, and boxes
// without a name.
TEST_F(Program, AScreenReaderMeetsTheImportWindowAsShown) {
    main->mnuProject_Click();
    mapper::frmProject* w = st.windows.find<mapper::frmProject>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(forms::testing::accessProblems(w), std::vector<std::string>{});
}

// Choosing a project in the import window names it as the loaded file's project only when a file
// is imported from it: after a cancel the main window, the output window's folder and the tile
// line report still name the project the data came from.
TEST_F(Program, AProjectChosenButNotImportedFromLeavesTheImportsProject) {
    import(projectFile("a.svy", logGrid));
    std::filesystem::create_directories(dir.path() / "data" / "other");
    main->mnuProject_Click();
    mapper::frmProject* w = st.windows.find<mapper::frmProject>();
    const auto other = w->List1->findItems("other", Qt::MatchExactly);
    ASSERT_EQ(other.size(), 1);
    w->List1->setCurrentItem(other[0]);
    w->List1_Click();
    w->Command2_Click();
    EXPECT_EQ(main->Label17->text(), "proj");
    main->mnuOutput_Click();
    tp.dialogs.answerFile(std::nullopt);
    st.windows.find<mapper::frmOutput>()->Command1_Click();
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, dir.path() / "data" / "proj");
}

} // namespace
