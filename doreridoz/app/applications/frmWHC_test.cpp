// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmWHC.h"
#include "testing/tempdir.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "doreridoz/app/mlr_fixture.h"
#include "runtime/files.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

using namespace doreridoz;

namespace {

// Opens the window through the hub's menu entry, as a user would, and looks it up among the open
// windows. The pointer does not own the window and is fetched again after each reopening.
struct WHC : doreridoz::testing::MergedHub {
    frmWHC* w = nullptr;

    // A hub of three depths (15, 45, 75 cm) whose survey-site pass predicted `soil`, and the
    // window opened from it.
    void open(const char* soil = "%Clay", bool bulk = false) {
        // Eight survey sites and three depths; the report tests expect the 8 and the visibility
        // tests the 3.
        openMerged(8, 3);
        hub->PrdVarType = soil;
        // The window compares this flag with -1 to decide whether there is an extra column for the
        // whole profile.
        hub->BulkFit = bulk ? -1 : 0;
        hub->mnusubConvertSP_Click();
        w = st.windows.find<frmWHC>();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(w, nullptr);
    }
    // The window opened again from the same hub.
    void reopen() {
        if (w)
            w->close();
        hub->mnusubConvertSP_Click();
        w = st.windows.find<frmWHC>();
        ASSERT_NE(w, nullptr);
    }
    // regprd.tmp of `sites` transect sites, every value `value`, in `columns` columns.
    void predictions(int sites, int columns, double value = 30, const char* scale = "none") {
        // Writes a header line, a line of column names and one line for each site. Site 1 begins
        // 1, 1, 101, 7 and site 10 begins 10, 2, 110, 7, because s / 10 is integer division. These
        // four leading fields must come back unchanged in whcprd.tmp.
        std::string prd = std::to_string(sites) + "," + std::to_string(columns) +
                          ",\"T\",\"SP\",\"" + scale + "\"\r\n";
        for (int c = 0; c < columns; ++c)
            prd += std::string(c ? "," : "") + "\"d\"";
        prd += "\r\n";
        for (int s = 1; s <= sites; ++s) {
            prd += "  " + std::to_string(s) + "  " + std::to_string(1 + s / 10) + "  " +
                   std::to_string(100 + s) + "  7";
            for (int c = 0; c < columns; ++c)
                prd += "  " + rt::shortNumber(value);
            prd += "  \r\n";
        }
        ASSERT_EQ(rt::replaceFile(out("regprd.tmp"), prd), rt::SysError::None);
    }
    rt::Path out(const char* name) const { return hub->OutDir / name; }
    // Every message of this window comes with a beep.
    std::vector<std::string> texts() const {
        // The beep is checked here, so each test that reads its messages through this method
        // checks it as well.
        for (const auto& m : tp.dialogs.messages())
            EXPECT_TRUE(m.beepBefore) << m.text;
        return messageTexts();
    }
    // The two buttons change places only after both files are written, so this stands for a run
    // that succeeded as a whole.
    bool calculated() const { return !shown(w->cmdCalculate, w) && shown(w->cmdView, w); }
};

TEST_F(WHC, OpensWithItsDefaultsAndCouplesTheUnits) {
    open();
    EXPECT_EQ(w->windowTitle(), "SP or %Clay --> WHC (Water Holding Capacity) Conversion Routine");
    // The window is placed 500 by 250 twips from the hub. At 15 twips to the pixel that is 33.3 by
    // 16.7, rounded to 33 by 17.
    EXPECT_EQ(w->pos() - hub->pos(), QPoint(33, 17));
    // With three calibrated depths, rows 0 to 2 show and rows 3 to 5 stay hidden in all the
    // arrays.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown(w->txtD[i], w), i < 3) << i;
        EXPECT_EQ(shown(w->lblD[i], w), i < 3) << i;
        EXPECT_EQ(shown(w->txtTWd[i], w), i < 3) << i;
    }
    EXPECT_EQ(w->txtD[2]->text(), "12");
    EXPECT_EQ(w->txtTWd[0]->text(), "72");
    EXPECT_EQ(w->txtArea->text(), "40.0");
    EXPECT_TRUE(w->optTWHC->isChecked());
    EXPECT_TRUE(w->optInch->isChecked());
    EXPECT_TRUE(w->optAcre->isChecked());
    // Colour 9 marks the chosen option and colour 0 the others, so these lines show that the click
    // handlers ran during loading.
    EXPECT_EQ(forms::foreColour(w->optTWHC), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->optAWHC), forms::qbColor(0));
    for (QWidget* c :
         std::initializer_list<QWidget*>{w->cmdView, w->frameSaveStats, w->frameSaveData,
                                         w->lblSPstart, w->lblSPcntr, w->lblSPdone})
        EXPECT_FALSE(shown(c, w)) << c->objectName().toStdString();
    EXPECT_EQ(w->SoilVarType, "%Clay");

    // Centimetres go with hectares, acres with inches, whichever of the pair is clicked.
    w->optCM->select();
    // The window starts on acres and inches, so this one selection has to switch both groups and
    // repaint all four buttons.
    EXPECT_TRUE(w->optHector->isChecked());
    EXPECT_EQ(forms::foreColour(w->optHector), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->optInch), forms::qbColor(0));
    w->optAcre->select();
    EXPECT_TRUE(w->optInch->isChecked());
    w->optHector->select();
    EXPECT_TRUE(w->optCM->isChecked());
    w->optInch->select();
    EXPECT_TRUE(w->optAcre->isChecked());

    // Available WHC needs no water contents.
    w->optAWHC->select();
    EXPECT_FALSE(shown(w->lblTWa, w));
    EXPECT_FALSE(shown(w->txtTWd[0], w));
    w->optTWHC->select();
    EXPECT_TRUE(shown(w->lblTWb, w));
    EXPECT_TRUE(shown(w->txtTWd[2], w));
    // Showing the inputs again must not bring out rows beyond the calibrated depths.
    EXPECT_FALSE(shown(w->txtTWd[3], w));

    // An entry that goes off (a new model) takes the window with it, and so do new data.
    hub->setMenus(frmMLR1::Stage::FieldStatsCalculated); // %Clay keeps the entry on
    ASSERT_EQ(st.windows.find<frmWHC>(), w);
    hub->setMenus(frmMLR1::Stage::ModelIdentified);
    EXPECT_EQ(st.windows.find<frmWHC>(), nullptr);
    reopen();
    // The window holds the calibration, yet a change of the survey closes it too, since the
    // calibration rests on the survey.
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmWHC>(), nullptr);
}

TEST_F(WHC, RefusedInputsInTheirOrder) {
    open();
    // Usable predictions are in place, so a missing whcprd.tmp further down comes from the refused
    // input and not from a lack of data.
    predictions(2, 3);
    struct Case {
        const char* box;
        const char* value;
        bool available;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"txtArea", "x", false, "Error!  Invalid Total Area estimate."},
        {"txtArea", "0", false, "Please enter a positive Total Area estimate."},
        {"txtArea", "-5", false, "Please enter a positive Total Area estimate."},
        {"txtD(1)", "a", false, "Error!  Invalid Sample Zone width estimate(s)."},
        {"txtD(2)", "0", false, "Please enter positive Sample Zone width estimates only."},
        {"txtTWd(2)", "", false, "Error!  Invalid WC|FC estimate(s) detected."},
        {"txtTWd(0)", "29.9", false, "All WC|FC estimates must be between 30% to 100%."},
        {"txtTWd(1)", "100.1", false, "All WC|FC estimates must be between 30% to 100%."},
        {"txtTWd(1)", "29.9", true, nullptr}, // available WHC skips the water contents
        {"txtD(3)", "x", false, nullptr},     // a hidden row is not read
        {"txtTWd(0)", "30", false, nullptr},
        {"txtTWd(2)", "100", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.value);
        // A new window brings the defaults back, so each case has only its own entry changed.
        reopen();
        auto* box = w->findChild<forms::TextBox*>(c.box);
        ASSERT_NE(box, nullptr);
        box->setText(c.value);
        if (c.available)
            w->optAWHC->select();
        // Drops earlier messages, so the comparison below sees those of this validation alone.
        tp.dialogs.clear();
        std::int16_t status = 0;
        w->ValidateWHCInput(status);
        if (c.message) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(texts(), std::vector<std::string>{c.message});
            // The same entry is tried through the button: it must stop before any file is written.
            // Accepted cases only validate, so they cannot leave a whcprd.tmp behind for this
            // check.
            w->cmdCalculate_Click();
            EXPECT_FALSE(calculated());
            EXPECT_FALSE(rt::fileExists(out("whcprd.tmp")));
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(texts().empty());
        }
    }
}

TEST_F(WHC, CalculateWritesTheSiteFileAndTheReport) {
    open("%Clay", true);
    // A width that differs from its neighbours shows that each depth uses its own box: the middle
    // column comes out smaller although all the predictions are equal.
    w->txtD[1]->setText("10");
    // Three depths plus the whole-profile column of the bulk fit make four. The header names the
    // fourth WHC(ave).
    predictions(30, 4);
    w->cmdCalculate_Click();
    EXPECT_TRUE(texts().empty());
    ASSERT_TRUE(calculated());
    EXPECT_EQ(w->cmdDone->text(), "Done");
    // The last entry is the sum 12 + 10 + 12.
    EXPECT_EQ(w->ZoneWidth, (std::vector<double>{12, 10, 12, 34}));
    // Clay 30 % holds 0.35827 at field capacity: 4.299 over 12, 3.583 over 10, 12.181 over 34.
    const std::string prd = rt::readFile(out("whcprd.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(prd.starts_with("30,4,\"T\",\"WHC\",\"none\"\r\n"
                                "\"WHC(15)\",\"WHC(45)\",\"WHC(75)\",\"WHC(ave)\"\r\n"
                                "1,1,101,7,4.299,3.583,4.299,12.181\r\n"))
        << prd.substr(0, 200);
    const std::string report = rt::readFile(out("whcstats.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(report.starts_with("Total Water Holding Capacity Estimation Results:"));
    EXPECT_NE(report.find("Profile Data File:   C:\\data\\Farm1\\cores.pro\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("Analysis Date/Time:  2026-12-12 14:30:00\r\n"), std::string::npos);
    EXPECT_NE(report.find("Response Variable:   %Clay\r\n"), std::string::npos);
    // The report takes the calibration's 8 sites, although the prediction file has 30 rows.
    EXPECT_NE(report.find("# of Survey Sites:   8 \r\n"), std::string::npos);
    EXPECT_NE(report.find("Area Units:          Acres\r\n"), std::string::npos);

    EXPECT_TRUE(shown(w->lblSPcntr, w));
    // With 30 sites the count reported on the way is 25; the closing call must replace it with the
    // total.
    EXPECT_EQ(w->lblSPcntr->text(), "30");
    EXPECT_TRUE(shown(w->lblSPdone, w));
    for (auto [frame, no, pickName, save] :
         {std::tuple{w->frameSaveStats, w->optN1, w->cmdSpec1, w->cmdSave1},
          std::tuple{w->frameSaveData, w->optN2, w->cmdSpec2, w->cmdSave2}}) {
        EXPECT_TRUE(shown(frame, w));
        EXPECT_TRUE(no->isChecked());
        EXPECT_EQ(forms::foreColour(no), forms::qbColor(9));
        EXPECT_FALSE(shown(pickName, w));
        EXPECT_FALSE(shown(save, w));
    }
    EXPECT_TRUE(shown(hub->Frame4, hub));
    // Both rows are marked as created but not yet as saved, since a saved mark needs a copy made
    // by the user.
    for (int row : {5, 6}) {
        EXPECT_EQ(hub->LblSumC[row]->text(), "YES");
        EXPECT_EQ(forms::foreColour(hub->LblSumC[row]), forms::qbColor(1));
        EXPECT_EQ(hub->LblSumS[row]->text(), "no");
    }

    w->cmdView_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args, std::vector<std::string>{out("whcstats.tmp").string()});
}

TEST_F(WHC, LoggedSaturationPercentagesAreBackTransformed) {
    open("SP");
    // Available WHC lies between field capacity and wilting point, so the default water contents
    // play no part in the expected numbers.
    w->optAWHC->select();
    // ln 50.05 - 0.02 with an error mean square of 0.04 is an SP of 50.05, 30 % clay.
    predictions(3, 3, std::log(50.05) - 0.02, "log");
    // The second line gives one error mean square for each depth. Half of it, 0.04 / 2 = 0.02, is
    // added to the logged prediction before the exponential is taken, which brings back ln 50.05
    // and so an SP of 50.05.
    ASSERT_EQ(rt::replaceFile(out("regvar.tmp"),
                              "3,3,\"T\",\"SP\",\"log\"\r\n.04,.04,.04\r\n  1  0\r\n  2  0\r\n"
                              "  3  0\r\n"),
              rt::SysError::None);
    w->cmdCalculate_Click();
    ASSERT_TRUE(calculated()) << (texts().empty() ? "" : texts()[0]);
    // The value 1.788 over a width of 12 is 0.149 of available water per unit of depth, the same
    // in all three columns because widths and predictions are equal.
    EXPECT_NE(
        rt::readFile(out("whcprd.tmp"), tavotest::AnyTestFile).value_or("").find("\r\n1,1,101,7,1.788,1.788,1.788\r\n"),
        std::string::npos);
    // Fewer than 25 sites: the counter never shows.
    EXPECT_FALSE(shown(w->lblSPcntr, w));
    EXPECT_TRUE(shown(w->lblSPdone, w));
    const std::string report = rt::readFile(out("whcstats.tmp"), tavotest::AnyTestFile).value_or("");
    EXPECT_TRUE(report.starts_with("Available Water Holding Capacity"));
    // The water load section belongs to the report on total WHC only.
    EXPECT_EQ(report.find("Water Load"), std::string::npos);
}

// Covers a missing input file, a wrong number of columns and a failed write. Each must give one
// message and leave the window, the hub's marks and the folder as they were before the click.
TEST_F(WHC, UnusablePredictionsLeaveTheWindowLoaded) {
    struct Case {
        int sites, columns; // 0 sites: no regprd.tmp
        bool failReport;
        const char* start;
    } cases[] = {
        {0, 3, false, "Error!  The survey-site prediction files could not be opened: "},
        {2, 4, false,
         "Error!  The survey-site prediction file holds 4 value columns where this "
         "calibration has 3."},
        {2, 3, true, "Error!  The report file "},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        reopen();
        // Removes the file of the case before, so the case with 0 sites really has none.
        std::filesystem::remove(out("regprd.tmp"));
        if (c.sites)
            predictions(c.sites, c.columns);
        if (c.failReport)
            rt::failWriteAfter(1, rt::SysError::DiskFull); // whcprd.tmp, then the report fails
        tp.dialogs.clear();
        w->cmdCalculate_Click();
        const auto t = texts();
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(t[0].starts_with(c.start)) << t[0];
        EXPECT_FALSE(calculated());
        EXPECT_FALSE(shown(w->frameSaveStats, w));
        // The hub marks a row as created only after both files are saved.
        EXPECT_EQ(hub->LblSumC[5]->text(), "no");
        EXPECT_FALSE(rt::fileExists(out("whcstats.tmp")));
        // A failed report takes this run's site file with it: none stands without its report.
        EXPECT_FALSE(rt::fileExists(out("whcprd.tmp")));
        // In the failed report case the calculation itself succeeded and had shown this label, so
        // it has to be taken back.
        EXPECT_FALSE(shown(w->lblSPdone, w));
    }
    // The window stays usable: with the file put right the same opening calculates.
    predictions(2, 3);
    w->cmdCalculate_Click();
    EXPECT_TRUE(calculated());
}

TEST_F(WHC, SavedMarkOnlyAfterACopy) {
    open();
    predictions(2, 3);
    w->cmdCalculate_Click();
    ASSERT_TRUE(calculated());
    struct Set {
        forms::OptionButton *yes, *no;
        QPushButton *pickName, *save;
        QGroupBox* frame;
        int row;
        const char *tmp, *filter;
    } sets[] = {{w->optY1, w->optN1, w->cmdSpec1, w->cmdSave1, w->frameSaveStats, 5, "whcstats.tmp",
                 "ASCII text files (*.txt)|*.txt"},
                {w->optY2, w->optN2, w->cmdSpec2, w->cmdSave2, w->frameSaveData, 6, "whcprd.tmp",
                 "TAVO-Lorvane prd file (*.prd)|*.prd"}};
    // The report and the site data go through the same steps; only the controls, the summary row,
    // the source file and the dialog filter differ.
    for (const Set& s : sets) {
        SCOPED_TRACE(s.tmp);
        s.yes->select();
        EXPECT_EQ(forms::foreColour(s.yes), forms::qbColor(9));
        EXPECT_TRUE(shown(s.pickName, w));
        EXPECT_FALSE(shown(s.save, w));
        // Going back to "No" withdraws the naming button, and "Yes" offers it again.
        s.no->select();
        EXPECT_FALSE(shown(s.pickName, w));
        s.yes->select();

        // A cancelled dialog or an empty name offers no Save File.
        tp.dialogs.answerFile(rt::Path{});
        s.pickName->click();
        EXPECT_FALSE(shown(s.save, w));
        tp.dialogs.answerFile(std::nullopt);
        s.pickName->click();
        EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
        EXPECT_EQ(tp.dialogs.shown.back().file.filter, s.filter);
        EXPECT_EQ(tp.dialogs.shown.back().file.folder, hub->OutDir);
        EXPECT_FALSE(shown(s.save, w));

        // A copy that fails says why and marks nothing.
        const rt::Path bad = dir.path() / "missing" / "copy";
        // The folder does not exist, so choosing the name works and only the copying can fail.
        tp.dialogs.answerFile(bad);
        s.pickName->click();
        ASSERT_TRUE(shown(s.save, w));
        tp.dialogs.clear();
        s.save->click();
        EXPECT_EQ(texts().size(), 1u);
        EXPECT_EQ(hub->LblSumS[s.row]->text(), "no");
        // The frame stays after the failure, which is what lets the next step choose another name.
        EXPECT_TRUE(shown(s.frame, w));

        const rt::Path good = dir.path() / (std::string("copy_of_") + s.tmp);
        tp.dialogs.answerFile(good);
        // The second choice replaces the path that failed; the copy must go to the new one.
        s.pickName->click();
        tp.dialogs.clear();
        s.save->click();
        EXPECT_EQ(texts(), std::vector<std::string>{good.string() + " output file saved."});
        EXPECT_EQ(hub->LblSumS[s.row]->text(), "YES");
        // The copy must equal the working file in full, so nothing is converted on the way.
        EXPECT_EQ(rt::readFile(good, tavotest::AnyTestFile), rt::readFile(out(s.tmp), tavotest::AnyTestFile));
        EXPECT_FALSE(shown(s.frame, w));
    }
}

TEST_F(WHC, Screenshots) {
    // With a bulk fit and three depths the predictions below need four columns.
    open("SP", true);
    w->show();
    forms::testing::saveScreenshot(w, "doreridoz_whc_loaded", dir.path());
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    predictions(30, 4, 40);
    w->cmdCalculate_Click();
    // "Yes" brings out the naming button, so the picture and the caption check include it.
    w->optY2->select();
    forms::testing::saveScreenshot(w, "doreridoz_whc_calculated", dir.path());
    // Checked a second time because the save frames and View Results were hidden when the window
    // was loaded.
    EXPECT_EQ(forms::testing::unfitCaptions(w), std::vector<std::string>{});
    EXPECT_TRUE(calculated());
}

} // namespace
