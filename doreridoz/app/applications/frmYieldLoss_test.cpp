// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/prediction_file.h"
#include "testing/own_file.h"
#include "testing/tempdir.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/app/applications/frmSaltTol.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "doreridoz/app/mlr_fixture.h"
#include "runtime/numtext.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

// Tests the yield loss window together with its salt tolerance dialog, the regression hub and the
// files they exchange. A test starts with predicted, which produces real salinity predictions and
// opens the window from the hub's menu, or with merged, which opens it without predictions for
// tests of crop definition alone. The tests then call the windows' handlers directly, answer file
// dialogs in advance, and check recorded messages, control states and files on disk. The pointer w
// is shared by the helpers and is set by whichever of the two starts the test, so one of them has
// to come first.
struct YL : doreridoz::testing::MergedHub {
    frmYieldLoss* w = nullptr;

    // Salinity predictions of a grid survey (regprd.tmp), then the window from the hub.
    void predicted(bool logged) {
        // Eight survey sites with two depths; later tests count on both numbers.
        openMerged(8, 2, 2, logged);
        estimate(3, false);
        hub->mnusubCalcDR_Click();
        frmMLRFSS* f = st.windows.find<frmMLRFSS>();
        // A failed ASSERT leaves only this helper. The test that called it goes on, with w still
        // null.
        ASSERT_NE(f, nullptr);
        f->Command2_Click();
        f->close();
        // Drops the messages of the preparation, so a test sees only those it causes itself.
        tp.dialogs.clear();
        // The menu entry must be enabled by now; triggering a disabled action would open nothing.
        ASSERT_TRUE(hub->mnusubConvertEC->isEnabled());
        hub->mnusubConvertEC->trigger();
        w = st.windows.find<frmYieldLoss>();
        ASSERT_NE(w, nullptr);
    }
    // The window on a merge of d depths alone: enough for defining crops.
    void merged(int d) {
        openMerged(8, d);
        w = st.windows.show<frmYieldLoss>([this] { return new frmYieldLoss(st, *main, *hub); });
        ASSERT_NE(w, nullptr);
    }
    // Takes a crop number from 1, while the handler takes an index from 0. Calling the handler
    // directly works even when the crop count leaves the button disabled. The dialog may be null,
    // and callers assert that themselves because ASSERT needs a function returning void.
    frmSaltTol* dialogFor(int crop) {
        w->cmdCrop_Click(crop - 1);
        return st.windows.find<frmSaltTol>();
    }
    // Defines crop k from table row `row` with equal weights.
    void define(int k, int row = 1) {
        // Row 0 of the list is the custom crop, so the default row 1 is the first table crop,
        // alfalfa.
        frmSaltTol* s = dialogFor(k);
        ASSERT_NE(s, nullptr);
        s->Combo1->setListIndex(row);
        s->Command2_Click();
        // The dialog closes only when it accepts its values, so its absence shows that the crop
        // was handed over.
        ASSERT_EQ(st.windows.find<frmSaltTol>(), nullptr);
    }
    // Collects the message texts in the order shown, so one comparison checks wording, order and
    // count.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages())
            out.push_back(m.text);
        return out;
    }
    rt::Path out(const char* name) const { return hub->OutDir / name; }
};

TEST_F(YL, OpensInTheDefiningStateAndTakesCropsFromTheDialog) {
    merged(2);
    EXPECT_EQ(w->windowTitle(), "ECe --> Yield Loss Conversion Routine");
    // The window is placed 500 and 250 twips from the hub. At 15 twips to the pixel that is 33.3
    // and 16.7, rounded to 33 and 17.
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(33, 17));
    // Seven entries, for the counts 0 to 6.
    EXPECT_EQ(w->Combo1->count(), 7);
    EXPECT_EQ(w->Combo1->currentText(), "0");
    EXPECT_TRUE(w->optdSm->isChecked());
    EXPECT_FALSE(shown(w->frameSaveStats, w));
    EXPECT_FALSE(shown(w->cmdView, w));
    EXPECT_FALSE(shown(w->lblCalc, w));
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(w->cmdCrop[i]->isEnabled());

    // A count of two opens indexes 0 and 1 and leaves index 2 shut.
    w->Combo1->setListIndex(2);
    EXPECT_TRUE(w->cmdCrop[1]->isEnabled());
    EXPECT_FALSE(w->cmdCrop[2]->isEnabled());
    EXPECT_TRUE(shown(w->lblCInfo[1], w));
    EXPECT_EQ(w->lblCInfo[1]->text(), "not yet defined");
    EXPECT_EQ(forms::foreColour(w->lblCInfo[1]), forms::qbColor(4));

    frmSaltTol* s = dialogFor(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Salt Tolerance Cut-off Levels:  Crop #2");
    EXPECT_EQ(s->pos() - w->pos(), QPoint(17, 17));
    EXPECT_EQ(s->Combo1->count(), 29);
    EXPECT_EQ(s->Combo1->currentText(), "alfalfa");
    // Alfalfa's table values in dS/m. A table crop's fields are read-only, unlike those of the
    // custom crop.
    EXPECT_EQ(s->Text1->text(), "2.00");
    EXPECT_EQ(s->Text2->text(), "7.30");
    EXPECT_TRUE(s->Text1->isReadOnly());
    EXPECT_EQ(forms::foreColour(s->Text1), forms::qbColor(4));
    // Equal weighting over two depths gives each 1/2, and the third weight has no depth to belong
    // to, so it is hidden.
    EXPECT_EQ(s->LblW[0]->text(), "0.500");
    EXPECT_FALSE(shown(s->LblW[2], s));
    // This option weights two depths 2 to 1, shown as 0.667 and 0.333.
    s->Option4->select();
    EXPECT_EQ(s->LblW[0]->text(), "0.667");
    EXPECT_EQ(s->LblW[1]->text(), "0.333");
    // Back to equal weights, which the stored crop is compared with further down.
    s->Option3->select();
    // Another crop button brings the open dialog forward, still for its own crop.
    EXPECT_EQ(dialogFor(1), s);
    EXPECT_EQ(s->windowTitle(), "Salt Tolerance Cut-off Levels:  Crop #2");
    // While a dialog is open its unit is fixed, so the window's is too.
    EXPECT_FALSE(w->optmSm->isEnabled());
    s->Command2_Click();
    EXPECT_EQ(w->lblCInfo[1]->text(), "alfalfa (T=2, S=7.3):  weighting = equal");
    EXPECT_EQ(forms::foreColour(w->lblCInfo[1]), forms::qbColor(9));
    EXPECT_TRUE(w->CropDefined[1]);
    // The weights arrive as exact halves, so comparing them without a tolerance works.
    EXPECT_EQ(w->Crops[1].weights, (std::vector<double>{0.5, 0.5}));
    // A defined crop keeps the unit of its threshold.
    EXPECT_FALSE(w->optdSm->isEnabled());
    EXPECT_FALSE(w->optmSm->isEnabled());
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

TEST_F(YL, MilliSiemensThresholdsAndACancelledDialog) {
    merged(2);
    w->Combo1->setListIndex(1);
    // The unit has to be chosen before the dialog opens, since the dialog fills its threshold from
    // it.
    w->optmSm->select();
    EXPECT_FALSE(w->Ece_is_dsm);
    frmSaltTol* s = dialogFor(1);
    ASSERT_NE(s, nullptr);
    // The threshold of 2 dS/m is shown as 2 * 100 = 200 mS/m, while the slope keeps its number.
    EXPECT_EQ(s->Text1->text(), "200.00");
    EXPECT_EQ(s->Text2->text(), "7.30");
    // Cancel hands nothing over and frees the unit again.
    s->Command1_Click();
    EXPECT_FALSE(w->CropDefined[0]);
    EXPECT_TRUE(w->optdSm->isEnabled());
    // The unit is still mS/m after the cancelled dialog, so the crop defined now stores a
    // threshold of 200.
    define(1);
    EXPECT_EQ(w->Crops[0].threshold, 200);
    EXPECT_EQ(w->lblCInfo[0]->text(), "alfalfa (T=200, S=7.3):  weighting = equal");
}

TEST_F(YL, CustomValuesAreCheckedBeforeHandingOver) {
    struct Case {
        int depths;
        const char* threshold; // nullptr: a table crop
        const char* slope;
        std::vector<const char*> weights; // empty: equal weights
        const char* message;              // nullptr: accepted
    };
    const char* cuts = "Error! Invalid Threshhold and/or Slope values.";
    const char* sum = "Error!  The sum of the user defined depth weights do not add up to 1!";
    // The sums bracket the tolerance: 3 * 0.333 = 0.999 and 1.0005 pass, while 0.99 and 6 * 0.167
    // = 1.002 do not. The row with a blank and the row with -0.1 would both add up to 1, so only
    // their own checks can refuse them. For the cut-offs, a threshold of 0 and a slope of 100 are
    // still allowed, and 100.1 is not.
    const std::vector<Case> cases = {
        {3, nullptr, nullptr, {"0.333", "0.333", "0.333"}, nullptr},
        {3, nullptr, nullptr, {"0.33", "0.33", "0.33"}, sum},
        {3,
         nullptr,
         nullptr,
         {"", "0.5", "0.5"},
         "Error!  One or more user defined depth weights are non-numeric!"},
        {3,
         nullptr,
         nullptr,
         {"0", "-0.1", "1.1"},
         "Error!  One or more user defined depth weights are < 0!"},
        {3, nullptr, nullptr, {"0", "0.5005", "0.5"}, nullptr},
        {6, nullptr, nullptr, {"0.167", "0.167", "0.167", "0.167", "0.167", "0.167"}, sum},
        {1, "abc", "5", {}, cuts},
        {1, "3", "", {}, cuts},
        {1, "-0.5", "5", {}, cuts},
        {1, "0", "100.1", {}, cuts},
        {1, "0", "100", {}, nullptr},
    };
    // The crop count stays 0 throughout, as defining a crop does not depend on it.
    merged(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threshold ? c.threshold : "table") + " " +
                     (c.weights.empty() ? "" : c.weights[0]));
        // Set before the dialog opens, because the dialog takes its number of weights from here.
        st.calibration.depths = c.depths;
        frmSaltTol* s = dialogFor(1);
        ASSERT_NE(s, nullptr);
        if (c.threshold) {
            // Choosing row 0 makes the fields editable, so it must come before the typed values.
            s->Combo1->setListIndex(0);
            EXPECT_EQ(s->Text3->text(), "custom crop");
            EXPECT_FALSE(s->Text1->isReadOnly());
            s->Text1->setText(c.threshold);
            s->Text2->setText(c.slope);
        }
        if (!c.weights.empty()) {
            // This option lets the weights be typed in; without it the dialog would work out its
            // own.
            s->Option5->select();
            for (std::size_t i = 0; i < c.weights.size(); ++i)
                s->LblW[i]->setText(c.weights[i]);
        }
        tp.dialogs.clear();
        s->Command2_Click();
        if (c.message) {
            ASSERT_EQ(texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(tp.dialogs.messages()[0].beepBefore, true);
            // Refused: the dialog stays with the entries as typed.
            ASSERT_EQ(st.windows.find<frmSaltTol>(), s);
            // Cancels the refused dialog. Left open, it would come forward again for the next
            // case, with this case's entries and depth count.
            s->Command1_Click();
        } else {
            EXPECT_TRUE(texts().empty());
            EXPECT_EQ(st.windows.find<frmSaltTol>(), nullptr);
            // One weight for each depth of this case, not for the depth the window was opened
            // with.
            EXPECT_EQ(w->Crops[0].weights.size(), static_cast<std::size_t>(c.depths));
        }
    }
    // The last row of the table was accepted, so its values are the ones left in crop 1.
    EXPECT_EQ(w->Crops[0].name, "custom crop");
    EXPECT_EQ(w->Crops[0].slope, 100);
    EXPECT_EQ(w->Crops[0].weighting, "equal");
}

// The crop names head the value columns of the prediction file between double quotes. A custom
// name typed with a double quote used to be written as it was, and the map program refused the
// saved file: it is refused where it is typed, and a name that reaches the calculation anyway
// stops it before anything is written. A name with blanks, commas and apostrophes reads back.
TEST_F(YL, ACropNameWithADoubleQuoteIsRefusedAndNeverWritten) {
    predicted(false);
    // One crop is enough here, and the count must not be 0 or the calculation would stop at its
    // first check.
    w->Combo1->setListIndex(1);
    frmSaltTol* s = dialogFor(1);
    ASSERT_NE(s, nullptr);
    s->Combo1->setListIndex(0);
    s->Text1->setText("3");
    s->Text2->setText("10");
    // One name holds a quote and the other a line break, and both get the same message.
    for (const char* bad : {"my \"best\" beet", "beet\r\nred"}) {
        SCOPED_TRACE(bad);
        s->Text3->setText(bad);
        tp.dialogs.clear();
        s->Command2_Click();
        ASSERT_EQ(texts(), std::vector<std::string>{"Error!  A crop name can not hold a double "
                                                    "quote (\") or a line break.\nPlease "
                                                    "re-enter this name..."});
        EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
        // The same dialog stays open, so the next name is typed into it and no new one is needed.
        ASSERT_EQ(st.windows.find<frmSaltTol>(), s);
        EXPECT_FALSE(w->CropDefined[0]);
    }
    s->Text3->setText("beet, red 'early'");
    s->Command2_Click();
    ASSERT_EQ(st.windows.find<frmSaltTol>(), nullptr);

    // Hands the name over without the dialog, which would refuse it. This reaches the second
    // check, made when the prediction file is written.
    w->RetrieveCropInfo(1, true, "x\"y", 3, 10, {0.5, 0.5}, "equal");
    tp.dialogs.clear();
    w->cmdCalculate_Click();
    // The window's own message comes first, then the reason passed on from the calculation.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "Data processing error encountered! Calculations aborted!",
                           "The prediction file can not be written: the label of value column 1 "
                           "\"x\"y\" holds a double quote or a line break."}));
    EXPECT_FALSE(rt::fileExists(out("yldprd.tmp")));
    EXPECT_TRUE(shown(w->cmdCalculate, w));
    EXPECT_NE(hub->LblSumC[6]->text(), "YES");

    // Replaces crop 1 with a usable name, which shows that the refused run left the window ready
    // to calculate again.
    w->RetrieveCropInfo(1, true, "beet, red 'early'", 3, 10, {0.5, 0.5}, "equal");
    tp.dialogs.clear();
    w->cmdCalculate_Click();
    EXPECT_TRUE(texts().empty());
    // Reading the file with the prediction file reader shows that blank, comma and apostrophes
    // survive inside the quoted label.
    const common::PrdReadResult yl = common::readPrdFile(out("yldprd.tmp"));
    ASSERT_TRUE(yl.ok) << yl.message;
    EXPECT_EQ(yl.file.labels, std::vector<std::string>{"beet, red 'early'"});
}

TEST_F(YL, CalculationWritesLossesReportAndMarksTheHub) {
    predicted(false);
    // The crop count is still 0, so the first check answers before any definition is looked at.
    w->cmdCalculate_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{"At least 1 crop must be defined before yield "
                                                "loss calculations can be produced."});
    w->Combo1->setListIndex(2);
    // Only the first of two crops is defined, which leads to the second message.
    define(1);
    tp.dialogs.clear();
    w->cmdCalculate_Click();
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "One or more crops still need to be defined before proceeding."});
    define(2, 3); // bean: threshold 1, slope 19
    // A crop defined past the chosen count is kept but not used.
    w->Combo1->setListIndex(3);
    define(3, 2);
    // Lowering the count from 3 to 2 leaves crop 3 defined but out of the run, so just two labels
    // are expected in the file.
    w->Combo1->setListIndex(2);
    tp.dialogs.clear();
    w->cmdCalculate_Click();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(w->lblCalc->text(), "Finished processing all 8 salinity predictions.");
    EXPECT_FALSE(shown(w->cmdCalculate, w));
    EXPECT_TRUE(shown(w->cmdView, w));
    EXPECT_EQ(w->cmdDone->text(), "Done");
    EXPECT_TRUE(shown(w->frameSaveStats, w));
    EXPECT_TRUE(shown(w->frameSaveData, w));
    // The save frames start on "No", so the button for naming a file is not offered yet.
    EXPECT_TRUE(w->optN1->isChecked());
    EXPECT_FALSE(shown(w->cmdSpec1, w));
    // Index 5 is the report and index 6 the site file; a successful run marks both as created.
    EXPECT_EQ(hub->LblSumC[5]->text(), "YES");
    EXPECT_EQ(hub->LblSumC[6]->text(), "YES");
    EXPECT_EQ(forms::foreColour(hub->LblSumC[6]), forms::qbColor(1));

    // Each site's loss from its two depth predictions, by the threshold-slope curve.
    const common::PrdReadResult in = common::readPrdFile(out("regprd.tmp"));
    const common::PrdReadResult yl = common::readPrdFile(out("yldprd.tmp"));
    ASSERT_TRUE(in.ok && yl.ok);
    EXPECT_EQ(yl.file.labels, (std::vector<std::string>{"alfalfa", "bean"}));
    EXPECT_EQ(yl.file.responseName, "YL");
    ASSERT_EQ(yl.file.records.size(), 8u);
    double sumAlfalfa = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // As an example, depth values of 3 and 5 give a mean of 4, so alfalfa loses 7.3 * (4 - 2)
        // = 14.6 and bean 19 * (4 - 1) = 57. At a mean of 8, bean would reach 133 and is held at
        // 100; below the threshold the loss is 0.
        const auto& p = in.file.records[i].values;
        const double ece = 0.5 * p[0] + 0.5 * p[1];
        const double alfalfa = std::clamp(7.3 * (ece - 2), 0.0, 100.0);
        const double bean = std::clamp(19 * (ece - 1), 0.0, 100.0);
        // The tolerance leaves room for values rounded at the third decimal in the files.
        EXPECT_NEAR(yl.file.records[i].values[0], alfalfa, 0.0005) << i;
        EXPECT_NEAR(yl.file.records[i].values[1], bean, 0.0005) << i;
        sumAlfalfa += alfalfa;
    }
    const std::string lines = rt::readFile(out("yldprd.tmp"), tavotest::AnyTestFile).value_or("");
    // Grid records: site ID, X and Y before the losses.
    EXPECT_TRUE(lines.find("\r\n10,100,0,") != std::string::npos) << lines;
    const std::string stats = rt::readFile(out("ylstats.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(stats.starts_with("Yield Loss Estimation Results:  Field Summary Statistics\r\n"));
    // The report must hold alfalfa's mean over the eight sites, written with two decimals.
    EXPECT_NE(stats.find(rt::format(sumAlfalfa / 8, "0.00")), std::string::npos);

    // Viewing starts one process, with the report's path as its only argument.
    w->cmdView_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("ylstats.tmp").string()});
}

TEST_F(YL, UnreadablePredictionsLeaveTheWindowDefining) {
    predicted(false);
    w->Combo1->setListIndex(1);
    define(1);
    struct Case {
        const char* regprd; // nullptr: no file
        // "*" stands for a second box whose wording depends on the system; it is only checked for
        // not being empty.
        std::vector<std::string> messages;
    };
    const std::string processing = "Data processing error encountered! Calculations aborted!";
    // In order: no file, a header with a count of 0, a record with a letter in place of a number,
    // and a file with a single value column where the window works with two depths. The last one
    // brings no second box.
    const std::vector<Case> cases = {
        {nullptr, {"Error opening one or more data files! Calculations aborted!", "*"}},
        {"0,3,\"G\",\"ECe\",\"none\"\r\n\"a\",\"b\",\"c\"\r\n", {processing, "*"}},
        {"2,3,\"G\",\"ECe\",\"none\"\r\n\"a\",\"b\",\"c\"\r\n1,2,3,4,5,x\r\n", {processing, "*"}},
        {"1,1,\"G\",\"ECe\",\"none\"\r\n\"a\"\r\n1,2,3,4\r\n", {processing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regprd ? c.regprd : "missing");
        // Removes the file of the case before, and the one the preparation made, so the first case
        // really runs without it.
        std::filesystem::remove(out("regprd.tmp"));
        if (c.regprd) {
            ASSERT_EQ(rt::replaceFile(out("regprd.tmp"), c.regprd), rt::SysError::None);
        }
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), c.messages.size());
        EXPECT_EQ(msgs[0].text, c.messages[0]);
        EXPECT_TRUE(msgs[0].beepBefore);
        if (msgs.size() > 1) {
            EXPECT_FALSE(msgs[1].text.empty());
            // The second box is opened without a title of its own, unlike the first.
            EXPECT_EQ(msgs[1].title, "default");
        }
        // After each failure the window must still offer the calculation, which also lets the next
        // case run in the same window.
        EXPECT_TRUE(shown(w->cmdCalculate, w));
        EXPECT_NE(hub->LblSumC[5]->text(), "YES");
        EXPECT_FALSE(rt::fileExists(out("yldprd.tmp")));
    }
}

TEST_F(YL, AReportThatCannotBeWrittenLeavesTheWindowDefining) {
    predicted(false);
    w->Combo1->setListIndex(1);
    // The crop is defined before the write failure is armed, so the failure falls on the
    // calculation's files.
    define(1);
    tp.dialogs.clear();
    // An earlier run's pair, which a failed report leaves whole: this run's site file must
    // not stand beside the earlier report.
    tavotest::writeOwn(dir, "data/Field1/yldprd.tmp", "earlier sites");
    tavotest::writeOwn(dir, "data/Field1/ylstats.tmp", "earlier report");
    // yldprd.tmp is written, ylstats.tmp fails as on a full disk.
    rt::failWriteAfter(1, rt::SysError::DiskFull);
    w->cmdCalculate_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    // The second file of the pair failed, and its position selects the message about the summary
    // statistics.
    EXPECT_EQ(msgs[0].text, "Summary statistics file creation error! Process aborted!");
    EXPECT_EQ(msgs[1].text, rt::sysErrorText(rt::SysError::DiskFull));
    EXPECT_TRUE(shown(w->cmdCalculate, w));
    EXPECT_FALSE(shown(w->frameSaveStats, w));
    EXPECT_NE(hub->LblSumC[5]->text(), "YES");
    // The site file had been written without trouble, yet the earlier one is still in place: a
    // failed pair changes neither file.
    EXPECT_EQ(dir.read("data/Field1/yldprd.tmp"), "earlier sites");
    EXPECT_EQ(dir.read("data/Field1/ylstats.tmp"), "earlier report");
}

TEST_F(YL, SavedCopiesOnlyAfterASuccessfulCopy) {
    predicted(true);
    w->Combo1->setListIndex(1);
    define(1);
    w->cmdCalculate_Click();
    tp.dialogs.clear();
    // Choosing "Yes" offers the naming button alone, as there is no name to save to yet.
    w->optY2->select();
    EXPECT_TRUE(shown(w->cmdSpec2, w));
    EXPECT_FALSE(shown(w->cmdSave2, w));
    // A cancelled dialog offers no Save File.
    tp.dialogs.answerFile(std::nullopt);
    w->cmdSpec2_Click();
    EXPECT_FALSE(shown(w->cmdSave2, w));
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "TAVO-Lorvane prd file (*.prd)|*.prd");
    // A copy that fails shows the system's text, keeps the frame and marks nothing saved.
    tp.dialogs.answerFile(dir.path() / "missing" / "yl.prd");
    w->cmdSpec2_Click();
    EXPECT_TRUE(shown(w->cmdSave2, w));
    EXPECT_EQ(w->focusWidget(), w->cmdSave2) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->cmdSave2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_EQ(tp.dialogs.messages()[0].title, "TAVO-Doreridoz");
    // The text of the failure must not be the one that reports a saved file.
    EXPECT_EQ(texts()[0].find("output file saved"), std::string::npos);
    EXPECT_TRUE(shown(w->frameSaveData, w));
    // LblSumS shows what was saved and LblSumC what was created, so a failed copy leaves this one
    // unmarked although the file exists in the output folder.
    EXPECT_NE(hub->LblSumS[6]->text(), "YES");
    // The frame was kept after the failure, so a second name can be picked without a new
    // calculation.
    tp.dialogs.answerFile(dir.path() / "yl.prd");
    w->cmdSpec2_Click();
    tp.dialogs.clear();
    w->cmdSave2_Click();
    EXPECT_EQ(texts(),
              std::vector<std::string>{(dir.path() / "yl.prd").string() + " output file saved."});
    EXPECT_EQ(hub->LblSumS[6]->text(), "YES");
    EXPECT_FALSE(shown(w->frameSaveData, w));
    // The copy has to match the file in the output folder in full.
    EXPECT_EQ(rt::readFile(dir.path() / "yl.prd", tavotest::AnyTestFile), rt::readFile(out("yldprd.tmp"), tavotest::AnyTestFile));

    // The report's frame works on its own and is still there after the site file's frame has gone.
    w->optY1->select();
    tp.dialogs.answerFile(dir.path() / "yl.txt");
    w->cmdSpec1_Click();
    w->cmdSave1_Click();
    EXPECT_EQ(hub->LblSumS[5]->text(), "YES");
    EXPECT_EQ(rt::readFile(dir.path() / "yl.txt", tavotest::AnyTestFile), rt::readFile(out("ylstats.tmp"), tavotest::AnyTestFile));
}

TEST_F(YL, ClosingTheHubClosesTheWindowAndItsDialog) {
    merged(2);
    w->Combo1->setListIndex(1);
    ASSERT_NE(dialogFor(1), nullptr);
    // First way: closing the yield loss window takes its dialog with it.
    w->close();
    EXPECT_EQ(st.windows.find<frmSaltTol>(), nullptr);

    // Opens the window afresh from the hub, and w is looked up again so that the later steps act
    // on the new one.
    hub->mnusubConvertEC_Click();
    w = st.windows.find<frmYieldLoss>();
    ASSERT_NE(w, nullptr);
    w->Combo1->setListIndex(1);
    ASSERT_NE(dialogFor(1), nullptr);
    // Second way: closing the hub takes the window and, through it, the open dialog.
    hub->close();
    EXPECT_EQ(st.windows.find<frmYieldLoss>(), nullptr);
    EXPECT_EQ(st.windows.find<frmSaltTol>(), nullptr);
}

TEST_F(YL, Screenshots) {
    predicted(false);
    // Three crops, with two defined for the first picture, so it shows defined and undefined rows
    // together.
    w->Combo1->setListIndex(3);
    define(1, 15);
    define(2, 13);
    w->show();
    forms::testing::saveScreenshot(w, "doreridoz_yieldloss_open", dir.path());
    // An empty list means that no caption is too long for its control, here with the window still
    // in its defining state.
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    frmSaltTol* s = dialogFor(3);
    // Pictures the dialog with the unequal weighting chosen.
    s->Option4->select();
    s->show();
    forms::testing::saveScreenshot(s, "doreridoz_salttol", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(s), std::vector<std::string>{});
    // Accepts the third crop; without it the calculation would stop and ask for the missing
    // definition.
    s->Command2_Click();
    w->cmdCalculate_Click();
    // Brings the file name button into the picture of the finished window, so its caption is
    // checked for fit as well.
    w->optY1->select();
    forms::testing::saveScreenshot(w, "doreridoz_yieldloss", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_EQ(w->lblCalc->text(), "Finished processing all 8 salinity predictions.");
    EXPECT_TRUE(shown(w->cmdView, w));
}

} // namespace
