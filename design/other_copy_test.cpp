// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program (or a colleague) on the same project and field: each of this
// copy's saves asks before it replaces a file the other wrote, and a No keeps that file and
// this copy's data unsaved.
#include "design/main_road.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "testing/other_write.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

using namespace design;
using design::testing::MainRoadProject;
using forms::Answer;

namespace {

const std::string ReplaceIt =
    "\nReplace it? Yes replaces it with this program's data; No keeps it and saves nothing.";
// What the user hears after No: their choice, the file kept, and what was not saved.
std::string kept(const char* name, const std::string& unsaved) {
    return std::string("You chose to keep \"") + name + "\" as another program wrote it.\n" +
           "Nothing was saved. " + unsaved;
}
const std::string BackToTheProgram = "The survey data file has not been written. Choose No to "
                                     "return to the program and keep your designs.";

struct OtherCopy : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;
    std::filesystem::path folder = dir / "data" / MainRoadProject;

    void SetUp() override {
        rt::testing::forgetKnownFiles();
        design::testing::writeSettings(dir.path());
        std::filesystem::create_directories(folder);
        main = design::testing::startMain(st);
    }
    void TearDown() override {
        st.windows.closeAll();
        st.mainWindow = nullptr;
        rt::testing::forgetKnownFiles();
    }
    void start() {
        design::testing::setRoadProject(st, *main);
        ASSERT_FALSE(HasFatalFailure());
        design::testing::importRoadSurvey(st, tp, *main, TAVO_EXAMPLES_DIR "/transect_survey.txt");
    }
    // The road up to one design saved and the design window finished.
    void saveADesign() {
        start();
        ASSERT_FALSE(HasFatalFailure());
        design::testing::validateRoad(st, *main);
        frmSRS* srs = design::testing::searchRoadDesign(st, *main);
        ASSERT_NE(srs, nullptr);
        srs->Command4_Click();
        ASSERT_EQ(st.NumDesigns, 1) << tp.dialogs.last().text;
        srs->Command3_Click();
    }
    // The other copy's file, as it wrote it.
    std::string theOthers(const char* name) { return std::string("the other copy's ") + name; }
    void otherSaves(const char* name) {
        tavotest::otherProgramSaves(folder / name, theOthers(name));
    }
    std::string changedSinceSet(const char* name) {
        return std::string("\"") + name +
               "\" was changed by another program at 14:02:11 on 16/12/2026 since this program "
               "set its project." +
               ReplaceIt;
    }
    // The question, and the failure that says the file was kept.
    void expectKept(const char* name, const std::string& question, const std::string& failure) {
        const std::vector<forms::testing::Shown> m = tp.dialogs.messages();
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m[m.size() - 2].text, question);
        EXPECT_EQ(m[m.size() - 2].buttons, forms::Buttons::YesNoDefaultNo);
        EXPECT_EQ(m.back().text, failure);
        EXPECT_EQ(dir.read("data/north/" + std::string(name)), theOthers(name));
    }
};

} // namespace

// The road of the validation, one design and the exit, with the other copy saving each file
// first: No keeps the other's file and leaves this copy where it was, Yes saves.
TEST_F(OtherCopy, EachSaveAsksBeforeReplacingTheOtherCopysFile) {
    start();
    ASSERT_FALSE(HasFatalFailure());

    otherSaves("NF01info.txt");
    tp.dialogs.answer(Answer::No);
    frmSigVal* val = design::testing::validateRoad(st, *main);
    expectKept("NF01info.txt", changedSinceSet("NF01info.txt"),
               kept("NF01info.txt", "The signal data have not been changed."));
    EXPECT_FALSE(main->mnuSRS->isEnabled());
    ASSERT_NE(val, nullptr) << "the validation stays open for another try";
    tp.dialogs.answer(Answer::Yes);
    val->Command2_Click();
    ASSERT_TRUE(main->mnuSRS->isEnabled()) << tp.dialogs.last().text;
    EXPECT_NE(dir.read("data/north/NF01info.txt"), theOthers("NF01info.txt"));

    frmSRS* srs = design::testing::searchRoadDesign(st, *main);
    ASSERT_NE(srs, nullptr);
    // No keeps every file the other copy wrote, and the user hears each named.
    for (const char* name : {"NF01rsd1.txt", "NF01gps1.txt", "NF01xrs1.asc"})
        otherSaves(name);
    tp.dialogs.answer(Answer::No);
    srs->Command4_Click();
    expectKept("NF01gps1.txt",
               "Changed by another program since this program set its project:\n"
               "\"NF01rsd1.txt\" at 14:02:11 on 16/12/2026\n"
               "\"NF01gps1.txt\" at 14:02:11 on 16/12/2026\n"
               "\"NF01xrs1.asc\" at 14:02:11 on 16/12/2026\n"
               "Replace them? Yes replaces them with this program's data; No keeps them and "
               "saves nothing.",
               "You chose to keep these files as another program wrote them:\n"
               "\"NF01rsd1.txt\"\n\"NF01gps1.txt\"\n\"NF01xrs1.asc\"\n"
               "Nothing was saved. The design has not been saved.");
    EXPECT_FALSE(tp.dialogs.messages().back().beepBefore) << "a choice, not an error";
    EXPECT_EQ(st.NumDesigns, 0);
    EXPECT_EQ(dir.read("data/north/NF01rsd1.txt"), theOthers("NF01rsd1.txt"));
    tp.dialogs.answer(Answer::Yes);
    srs->Command4_Click();
    ASSERT_EQ(st.NumDesigns, 1) << tp.dialogs.last().text;
    srs->Command3_Click();

    otherSaves("NF01data.svy");
    tp.dialogs.answer(Answer::No);
    ASSERT_NE(design::testing::exitRoad(st, *main), nullptr);
    expectKept("NF01data.svy", changedSinceSet("NF01data.svy"),
               kept("NF01data.svy", BackToTheProgram));
    EXPECT_EQ(tp.ended, 0);
}

// The survey data file this copy wrote at an exit it then went back from is replaced at the
// next exit without a word, unless the other copy wrote it since.
TEST_F(OtherCopy, ItsOwnSurveyFileIsReplacedUnlessAnotherWroteItSince) {
    saveADesign();
    ASSERT_FALSE(HasFatalFailure());
    for (int exit = 0; exit < 2; ++exit) {
        tp.dialogs.clear();
        ASSERT_NE(design::testing::exitRoad(st, *main), nullptr);
        EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
        st.windows.find<frmOutFD>()->Command2_Click();
    }
    otherSaves("NF01data.svy");
    tp.dialogs.answer(Answer::No);
    ASSERT_NE(design::testing::exitRoad(st, *main), nullptr);
    expectKept("NF01data.svy",
               "\"NF01data.svy\" was changed by another program at 14:02:11 on 16/12/2026 since "
               "this program last read or wrote it." +
                   ReplaceIt,
               kept("NF01data.svy", BackToTheProgram));
    // The export window, back to the program, says what the box said, not that it failed.
    EXPECT_EQ(st.windows.find<frmOutFD>()->Label2->text().toStdString(),
              "The survey data file has not been written.");
}

// A project that holds a survey data file but no information file (the Field ID question never
// comes): the exit asks before it replaces that file, naming it as there before.
TEST_F(OtherCopy, ASurveyFileThereBeforeTheFieldWasSetIsAskedAboutAtExit) {
    otherSaves("NF01data.svy");
    saveADesign();
    ASSERT_FALSE(HasFatalFailure());
    for (const Answer a : {Answer::No, Answer::Yes}) {
        tp.dialogs.answer(a);
        ASSERT_NE(design::testing::exitRoad(st, *main), nullptr);
        const std::vector<forms::testing::Shown> m = tp.dialogs.messages();
        const std::string question =
            "\"NF01data.svy\" was written by another program at 14:02:11 on 16/12/2026, before "
            "this program set its project." +
            ReplaceIt;
        if (a == Answer::No) {
            expectKept("NF01data.svy", question,
                       kept("NF01data.svy", BackToTheProgram));
            st.windows.find<frmOutFD>()->Command2_Click();
        } else {
            EXPECT_EQ(m.back().text, question);
            EXPECT_NE(dir.read("data/north/NF01data.svy"), theOthers("NF01data.svy"));
        }
    }
}

// The files of a code in use that the user agreed to replace when the field was set are
// replaced without a further question: the Field ID question stands for them.
TEST_F(OtherCopy, TheFieldIdQuestionStandsForTheFilesThereWhenTheFieldIsSet) {
    for (const char* name : {"NF01info.txt", "NF01rsd1.txt", "NF01gps1.txt", "NF01xrs1.asc"})
        otherSaves(name);
    tp.dialogs.answer(Answer::Yes);
    saveADesign();
    ASSERT_FALSE(HasFatalFailure());
    int questions = 0;
    for (const forms::testing::Shown& m : tp.dialogs.messages())
        questions += forms::isQuestion(m.buttons);
    EXPECT_EQ(questions, 1) << "the Field ID question only";
    EXPECT_NE(dir.read("data/north/NF01gps1.txt"), theOthers("NF01gps1.txt"));
}
