// SPDX-License-Identifier: GPL-3.0-or-later
// The design program's main road on the sample survey: project, import, decorrelation,
// validation, one design and the survey data file, read back by the suite's reader.
#include "common/settings.h"
#include "common/survey_file.h"
#include "design/frmMain.h"
#include "design/frmMask.h"
#include "design/frmProject.h"
#include "design/frmSRS.h"
#include "design/frmSigDecorr.h"
#include "design/frmSigVal.h"
#include "design/frmStructure.h"
#include "forms/controls.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace design;

TEST(MainRoad, SampleSurveyToSurveyDataFile) {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    common::writeStartupInfo(dir.path(), {"ed ", dir.path().string(), 2});
    std::filesystem::create_directories(dir / "data" / "north");
    frmMain main(st);
    st.mainWindow = &main;
    main.Form_Load();

    main.mnuProject_Click();
    auto* p = st.windows.find<frmProject>();
    p->List1->setCurrentRow(0);
    p->List1_Click();
    for (QChar k : QString("NF01")) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(k));
        QApplication::sendEvent(p->Text3, &e);
    }
    ASSERT_FALSE(p->Command1->isHidden());
    p->Command1_Click();

    main.mnuITSF_Click();
    auto* imp = st.windows.find<frmStructure>();
    imp->Check1->click();
    imp->Check2->click();
    imp->Option1->click();
    imp->Text3->setText(TAVO_EXAMPLES_DIR "/transect_survey.txt");
    imp->Command1_Click();
    ASSERT_EQ(st.survey.NumSites, 2918);

    main.mnuSigD_Click();
    st.windows.find<frmSigDecorr>()->Command1_Click();
    ASSERT_EQ(st.DecorrDone, 1);
    main.mnuSigV_Click();
    auto* val = st.windows.find<frmSigVal>();
    val->Option2->click();
    val->Command2_Click();
    ASSERT_TRUE(main.mnuSRS->isEnabled()) << tp.dialogs.last().text;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "north" / "NF01info.txt"));

    main.mnuSRS_Click();
    auto* srs = st.windows.find<frmSRS>();
    srs->Command2_Click();
    srs->Command4_Click();
    ASSERT_EQ(st.NumDesigns, 1) << tp.dialogs.last().text;
    for (const char* f : {"NF01rsd1.txt", "NF01gps1.txt", "NF01xrs1.asc"})
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / "north" / f)) << f;
    srs->Command3_Click();

    main.mnuExit_Click();
    auto* out = st.windows.find<frmOutFD>();
    ASSERT_NE(out, nullptr);
    out->Timer1_Timer();
    out->Timer1_Timer();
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
}
