// SPDX-License-Identifier: GPL-3.0-or-later
// The design program's main road on the sample survey: project, import, decorrelation,
// validation, one design and the survey data file, read back by the suite's reader and
// compared with the files the examples ship.
#include "common/survey_file.h"
#include "design/main_road.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "testing/tempdir.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace design;

TEST(MainRoad, SampleSurveyToSurveyDataFile) {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    design::testing::walkMainRoad(st, tp, dir.path(), TAVO_EXAMPLES_DIR "/transect_survey.txt");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(st.survey.NumSites, 2918);
    for (const char* f : {"NF01info.txt", "NF01rsd1.txt", "NF01gps1.txt", "NF01xrs1.asc"})
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / "north" / f)) << f;

    auto back = common::readSvyFile(dir / "data" / "north" / "NF01data.svy");
    ASSERT_TRUE(back.ok) << back.message;
    const common::SvyFile& f = back.file;
    const SurveyData& s = st.survey;
    EXPECT_EQ(f.numSites, s.NumSites);
    EXPECT_EQ(f.numDataCols, 4);
    EXPECT_EQ(f.typeLetter, "T");
    EXPECT_EQ(f.scaleTag, "log");
    EXPECT_EQ(f.labels, (std::vector<std::string>{"log(EMv)", "log(EMh)", "1st-PCS", "2nd-PCS"}));
    ASSERT_EQ(f.records.size(), static_cast<std::size_t>(s.NumSites));
    int designSites = 0;
    for (int i = 0; i < s.NumSites; ++i) {
        const auto& r = f.records[i];
        ASSERT_EQ(r.size(), 9u);
        EXPECT_EQ(r[0], s.SiteID[i]);
        EXPECT_EQ(r[1], s.RowNum[i]);
        EXPECT_EQ(r[2], s.SiteStatus[i]);
        EXPECT_NEAR(r[3], s.XCoord[i], 5e-7);
        EXPECT_NEAR(r[4], s.YCoord[i], 5e-7);
        EXPECT_NEAR(r[5], s.Sig1[i], 5e-6);
        EXPECT_NEAR(r[6], s.Sig2[i], 5e-6);
        EXPECT_NEAR(r[7], s.Z1[i], 5e-6);
        EXPECT_NEAR(r[8], s.Z2[i], 5e-6);
        designSites += r[2] == 1;
    }
    EXPECT_EQ(designSites, 12);

    // The examples ship what this road writes: the survey data file that TAVO-Doreridoz loads
    // and the design's coordinate list where the example cores were taken.
    for (const char* name : {"NF01data.svy", "NF01gps1.txt"})
        EXPECT_EQ(dir.read(std::string("data/north/") + name),
                  rt::readFile(rt::Path(TAVO_EXAMPLES_DIR) / name, tavotest::AnyTestFile).value_or(""))
            << name << " differs from the one in examples/";
}

// The road walked again and again in one program folder, each walk a run of its own, as a user
// redoes the examples: every file it writes is the suite's own from the walk before, so no save
// may ask about another program's writes, also where a disk keeps whole seconds and the walks
// follow each other within one. The one question is the program's own, whether to reuse the
// field ID, answered Yes. The walks write the same bytes each time.
namespace {
void expectOnlyTheFieldIdQuestion(const forms::testing::TestPlatform& tp, bool asked) {
    int questions = 0;
    for (const auto& m : tp.dialogs.messages())
        if (forms::isQuestion(m.buttons)) {
            ++questions;
            EXPECT_NE(m.text.find("Field ID code you have specified is already in use"),
                      std::string::npos)
                << m.text;
        }
    EXPECT_EQ(questions, asked ? 1 : 0);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}
} // namespace

TEST(MainRoad, WalkedAgainInOneFolderAsksNothing) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole-second times" : "the disk's own times");
        const bool was = rt::testing::setWholeSecondTimes(whole);
        tavotest::TempDir dir;
        std::string first;
        for (int walk = 1; walk <= 3; ++walk) {
            SCOPED_TRACE("walk " + std::to_string(walk));
            forms::testing::TestPlatform tp;
            VediState st{tp.platform};
            if (walk > 1)
                tp.dialogs.answer(forms::Answer::Yes);
            design::testing::walkMainRoad(st, tp, dir.path(),
                                          TAVO_EXAMPLES_DIR "/transect_survey.txt");
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            expectOnlyTheFieldIdQuestion(tp, walk > 1);
            const std::string svy = dir.read("data/north/NF01data.svy");
            if (walk == 1)
                first = svy;
            EXPECT_EQ(svy, first) << "NF01data.svy";
        }
        // And the survey imported again into the field the walks made, in a run of its own.
        forms::testing::TestPlatform tp;
        VediState st{tp.platform};
        frmMain main(st);
        st.mainWindow = &main;
        main.Form_Load();
        tp.dialogs.answer(forms::Answer::Yes);
        design::testing::setRoadProject(st, main);
        design::testing::importRoadSurvey(st, tp, main, TAVO_EXAMPLES_DIR "/transect_survey.txt");
        expectOnlyTheFieldIdQuestion(tp, true);
        st.windows.closeAll();
        st.mainWindow = nullptr;
        rt::testing::setWholeSecondTimes(was);
    }
}
