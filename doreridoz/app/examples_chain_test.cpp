// SPDX-License-Identifier: GPL-3.0-or-later
// The examples' README walked once, file by file, from the raw logger file to the prediction
// file: TAVO-Quendle's export of examples/transect_logger.txt, TAVO-VEDI's design and survey
// data file made from it, and TAVO-Doreridoz merging examples/profile_vuze.txt with that file,
// fitting the calibration and saving its predictions, examples/NF01ece.prd. The example cores
// are the sites of the design, so every one must meet a marked design site, with no warning.
// The road is driven window after window as a user goes, through the menu entries, so an entry
// that is off stops it; each window is found afresh and closed when its step is done.
#include "common/survey_file.h"
#include "design/main_road.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/profiles/proimport_fixture.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "runtime/files.h"
#include "signal/example_logger.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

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

    // A menu entry clicked: nothing happens while it is off.
    static void choose(QAction* entry) {
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
        entry->trigger();
    }

    void screenshot(QWidget* w, const char* name) {
        w->show();
        forms::testing::saveScreenshot(w, name, dir.path());
    }
};

TEST_F(ExamplesChain, LoggerFileToTheCalibrationsPredictionFile) {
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
    choose(hub->mnusubSelect);
    frmMLRMerge* m = st.windows.find<frmMLRMerge>();
    ASSERT_NE(m, nullptr);
    // ECe, log-transformed: the salinities spread over a factor of ten.
    EXPECT_EQ(m->Combo1->currentText().toStdString(), "ECe");
    ASSERT_TRUE(m->Check1->isEnabled());
    m->Check1->click();
    ASSERT_TRUE(m->Check1->isChecked());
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
    screenshot(m, "examples_merge");
    m->Command4_Click(); // Accept Results
    ASSERT_TRUE(st.regression.usable());
    EXPECT_EQ(hub->LblPJout->text().toStdString(), "Farm1");
    EXPECT_EQ(hub->LblRV->text().toStdString(), "ECe");
    EXPECT_EQ(hub->LblRVtrans->text().toStdString(), "log");
    EXPECT_EQ(hub->Lblssn->text().toStdString(), "12");
    EXPECT_EQ(hub->Lblssd->text().toStdString(), "4");
    EXPECT_EQ(hub->LblNtotal->text().toStdString(), "2918");
    if (frmMLRMerge* still = st.windows.find<frmMLRMerge>())
        still->close();

    // Model identification: the standard model the window proposes for 12 sites and two
    // signals.
    choose(hub->mnusubID);
    frmMLRPara* para = st.windows.find<frmMLRPara>();
    ASSERT_NE(para, nullptr);
    EXPECT_TRUE(para->Option5->isChecked());
    EXPECT_TRUE(para->Option1[4]->isChecked());
    EXPECT_EQ(para->Option1[4]->text().toStdString(), "(z1,  z2)  +  1st OT");
    screenshot(para, "examples_identification");
    para->Command3_Click(); // OK
    if (frmMLRPara* still = st.windows.find<frmMLRPara>())
        still->close();
    EXPECT_EQ(hub->LblCMF->text().trimmed().toStdString(),
              "ln(ECe)  =  b0 + b1(z1) + b2(z2) + b3(x) + b4(y)");
    EXPECT_FALSE(hub->mnusubCalcDR->isEnabled());

    // Estimation, fitted to the bulk average of the four depths as well.
    choose(hub->mnusubEst);
    frmMLREst* est = st.windows.find<frmMLREst>();
    ASSERT_NE(est, nullptr);
    est->Check1->click();
    ASSERT_TRUE(est->Check1->isChecked());
    screenshot(est, "examples_estimation");
    tp.dialogs.clear();
    est->Command2_Click(); // Estimate
    ASSERT_EQ(tp.dialogs.messages().size(), 1u) << tp.dialogs.last().text;
    EXPECT_EQ(tp.dialogs.last().text, "Model estimation process finished.");
    if (frmMLREst* still = st.windows.find<frmMLREst>())
        still->close();
    // Four depths and the bulk average, each fitted well enough to map; the README quotes
    // these.
    const char* depths[5] = {"15.00", "45.00", "75.00", "105.00", "bulk ave"};
    const char* rSquare[5] = {"0.9840", "0.9836", "0.9946", "0.9632", "0.9985"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(hub->LblD[k]->text().toStdString(), depths[k]);
        EXPECT_EQ(hub->LblR[k]->text().toStdString(), rSquare[k]) << depths[k];
    }
    // The predictions are made by the field summary: until it has run there is nothing to
    // save.
    EXPECT_FALSE(hub->mnusubPrd->isEnabled());
    EXPECT_TRUE(hub->mnusubCalcDR->isEnabled());

    // Field summary statistics with the window's salinity defaults.
    choose(hub->mnusubCalcDR);
    frmMLRFSS* fss = st.windows.find<frmMLRFSS>();
    ASSERT_NE(fss, nullptr);
    EXPECT_TRUE(fss->optSalinity->isChecked());
    EXPECT_TRUE(fss->Check2->isChecked()); // the cut-off levels are logged like the response
    tp.dialogs.clear();
    fss->Command2_Click(); // Calculate Statistics
    EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
    EXPECT_EQ(fss->Command1->text().toStdString(), "Finished");
    screenshot(fss, "examples_field_summary");
    fss->Command1_Click();
    EXPECT_EQ(st.windows.find<frmMLRFSS>(), nullptr);

    // Save output predictions: the prediction file for the map program.
    ASSERT_TRUE(hub->mnusubManipPrd->menuAction()->isEnabled());
    choose(hub->mnusubPrd);
    frmMLRShow* save = st.windows.find<frmMLRShow>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle().toStdString(),
              "Save Output Predictions (for TAVO-Lorvane Program)");
    EXPECT_TRUE(save->Option2->isChecked());
    screenshot(save, "examples_save_predictions");
    const rt::Path prd = dir / "data" / "Farm1" / "NF01ece.prd";
    tp.dialogs.clear();
    tp.dialogs.answerFile(prd);
    save->Command1_Click(); // Specify Output File Name
    ASSERT_TRUE(save->Command2->isVisibleTo(save));
    save->Command2_Click(); // Save File
    EXPECT_EQ(tp.dialogs.last().text, prd.string() + " output file saved.");
    if (frmMLRShow* still = st.windows.find<frmMLRShow>())
        still->close();
    screenshot(hub, "examples_hub");
    const std::string prdText = rt::readFile(prd, tavotest::AnyTestFile).value_or("");
    EXPECT_EQ(prdText.substr(0, prdText.find('\r')), "2918,5,\"T\",\"ECe\",\"log\"");
    EXPECT_TRUE(prdText == rt::readFile(examples / "NF01ece.prd", tavotest::AnyTestFile).value_or(""))
        << "the prediction file differs from examples/NF01ece.prd";
    EXPECT_TRUE(rt::fileExists(dir / "data" / "Farm1" / "NF01ece.var"));
}

} // namespace
} // namespace doreridoz::testing
