// SPDX-License-Identifier: GPL-3.0-or-later
// The examples' README walked once, file by file, from the raw logger file to the merged
// calibration: TAVO-Quendle's export of examples/transect_logger.txt, TAVO-VEDI's design and
// survey data file made from it, and TAVO-Doreridoz merging examples/profile_vuze.txt with
// that file. The example cores are the sites of the design, so every one must meet a marked
// design site, with no warning.
#include "common/survey_file.h"
#include "design/main_road.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/profiles/proimport_fixture.h"
#include "runtime/files.h"
#include "signal/example_logger.h"

#include <QLabel>
#include <QListWidget>

namespace doreridoz::testing {
namespace {

const rt::Path examples = TAVO_EXAMPLES_DIR;

struct ExamplesChain : ProfileImport {
    // The VUZE sheet as the README fills it in.
    void fillVuzeSheet(frmVUZEInput* v) {
        v->Text1->setText("12");
        v->Combo1->setListIndex(3);
        v->Combo2->setListIndex(0);
        v->Text2->setText("cm");
        v->Text3->setText("dS/m");
        v->Check[1]->click();
        v->Check[3]->click();
        v->Check[5]->click();
        v->cTS[0]->click();
        v->Command1_Click();
    }
};

TEST_F(ExamplesChain, LoggerFileToACalibrationWhoseCoresAreAllDesignSites) {
    // TAVO-Quendle: the raw logger file becomes the example survey file.
    const quendle::ExampleLoggerExport q =
        quendle::exportExampleLogger(examples / "transect_logger.txt", dir / "error_log.dat");
    ASSERT_TRUE(q.imported.ok()) << q.imported.error;
    ASSERT_FALSE(q.text.empty());
    ASSERT_TRUE(q.text == rt::readFile(examples / "transect_survey.txt", tavotest::AnyTestFile).value_or(""))
        << "the export differs from examples/transect_survey.txt";
    dir.write("survey.txt", q.text);

    // TAVO-VEDI, in a program folder of its own: the design and the survey data file.
    std::string svyText, designList;
    {
        tavotest::TempDir vedi;
        forms::testing::TestPlatform vtp;
        design::VediState vst{vtp.platform};
        design::testing::walkMainRoad(vst, vtp, vedi.path(), (dir / "survey.txt").string());
        ASSERT_FALSE(HasFatalFailure());
        svyText = vedi.read("data/north/NF01data.svy");
        designList = vedi.read("data/north/NF01gps1.txt");
    }
    EXPECT_EQ(designList, rt::readFile(examples / "NF01gps1.txt", tavotest::AnyTestFile).value_or(""));
    dir.write("data/Farm1/NF01data.svy", svyText);

    // TAVO-Doreridoz: survey import, profile import and validation, merge.
    main->mnuISurvey_Click();
    frmSvyFile* s = st.windows.find<frmSvyFile>();
    ASSERT_NE(s, nullptr);
    const auto farm = s->List1->findItems("Farm1", Qt::MatchExactly);
    ASSERT_EQ(farm.size(), 1);
    s->List1->setCurrentItem(farm[0]);
    s->Text1->setText(QString::fromStdString((dir / "data" / "Farm1" / "NF01data.svy").string()));
    tp.dialogs.clear();
    s->Command2_Click();
    ASSERT_TRUE(st.SvyLoaded) << tp.dialogs.last().text;
    EXPECT_EQ(main->LblSFT->text().toStdString(), "Transect");
    EXPECT_EQ(main->LblSSS->text().toStdString(), "2918");

    open();
    chooseProject();
    frmVUZEInput* v = vuzeSheet();
    ASSERT_NE(v, nullptr);
    fillVuzeSheet(v);
    ASSERT_TRUE(w->formatDefined());
    importPath(examples / "profile_vuze.txt");
    EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
    ASSERT_TRUE(st.ProLoaded);
    main->mnuValidatePro_Click();
    frmSummarize* sum = st.windows.find<frmSummarize>();
    ASSERT_NE(sum, nullptr);
    sum->Command1_Click();
    ASSERT_TRUE(st.ProValidated);

    main->mnuSMLR_Click();
    frmMLR1* hub = st.windows.find<frmMLR1>();
    ASSERT_NE(hub, nullptr);
    hub->mnusubSelect_Click();
    frmMLRMerge* m = st.windows.find<frmMLRMerge>();
    ASSERT_NE(m, nullptr);
    tp.dialogs.clear();
    m->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
    EXPECT_TRUE(m->Command4->isVisibleTo(m));
    // Cores at sites of design 1 (Label14), of the other codes, and at unmarked sites (Label20,
    // the count the warning reports).
    EXPECT_EQ(m->Label14->text().toStdString(), "12");
    for (QLabel* l : {m->Label15, m->Label16, m->Label17, m->Label18, m->Label19, m->Label20,
                      m->Label21})
        EXPECT_EQ(l->text().toStdString(), "0") << l->objectName().toStdString();
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(m->pending().MLRSiteTab(k, 2), 1) << "core " << m->pending().MLRSiteTab(k, 1);
}

} // namespace
} // namespace doreridoz::testing
