// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmConvertMain.h"
#include "testing/tempdir.h"

#include "common/prediction_file.h"
#include "common/survey_file.h"
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "doreridoz/app/applications/frmSetConduct.h"
#include "doreridoz/app/applications/frmSetSoil.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace doreridoz::testing {
namespace {

// Drives the conductivity-to-salinity conversion window and its two parameter dialogs through
// their click handlers, while the test program records messages and answers file choices.
// loadTransect fills the shared state with a small survey, open and conduct bring up the windows,
// and acceptDefaults carries both dialogs to OK; a test then converts and compares labels and
// state. The order is survey, conductivity, soil, conversion, then saving, because each step
// enables or feeds the next. The dialogs hand over their result in st.ConvParam and the conversion
// leaves its estimates in st.ECeVec, so checks on stored results read those two.
struct Convert : Program {
    // A transect survey of one or two readings: ID, row, status, X, Y, s1[, s2].
    void loadTransect(const std::vector<std::vector<double>>& readings,
                      const char* type = "Transect", const char* transform = "none") {
        // Clearing first lets a test load a second survey in the same run, as
        // SignalScaleAndLogSurveys does in its loop.
        st.SvyData.clear();
        for (std::size_t i = 0; i < readings.size(); ++i) {
            // Site i gets ID 11 + i and X 12.5 + i, while row 3, status 0 and Y 5.25 stay the
            // same. A second reading of 2.0 becomes {12, 3, 0, 13.5, 5.25, 2.0}.
            std::vector<double> r{double(i + 11), 3, 0, 12.5 + double(i), 5.25};
            r.insert(r.end(), readings[i].begin(), readings[i].end());
            st.SvyData.push_back(r);
        }
        st.SvyLoaded = true;
        st.surveyInfo.project = "Farm1";
        st.surveyInfo.type = type;
        st.surveyInfo.sites = static_cast<int>(readings.size());
        // The count is taken from the first reading, so the readings must have equal lengths; an
        // empty survey counts as one signal.
        st.surveyInfo.signalCount = static_cast<int>(readings.empty() ? 1 : readings[0].size());
        st.surveyInfo.transform = transform;
        main->ShowSurveyInfo();
    }
    frmConvertMain* open() {
        // The window is looked up after the click rather than returned by it, so the result is
        // null when no such window is open.
        main->mnuGuess_Click();
        return st.windows.find<frmConvertMain>();
    }
    frmSetConduct* conduct(frmConvertMain* w) {
        // An accepted OK closes the dialog, so a pointer from an earlier call must not be used
        // after it; tests call this again for the next round.
        w->mnuSetConduct_Click();
        return st.windows.find<frmSetConduct>();
    }
    // "Other" factors 1, linear a0 0 a1 1 (a2 0 with two readings), midpoint 0.6, then the soil
    // dialog's start values.
    void acceptDefaults(frmConvertMain* w, bool mSm = false) {
        frmSetConduct* c = conduct(w);
        c->Option2->select();
        // With a0 = 0, a1 = 1 and a2 = 0 the linear formula passes the first signal through
        // unchanged and drops a second one.
        c->Text4[0]->setText("0");
        c->Text4[1]->setText("1");
        c->Text4[2]->setText("0");
        c->Text7->setText("0.6");
        c->Chk_mSdS->setChecked(mSm);
        c->Command1_Click();
        // A closed dialog shows that OK was accepted. ASSERT returns from this helper alone, and
        // it needs a void function to do so.
        ASSERT_EQ(st.windows.find<frmSetConduct>(), nullptr);
        // The soil step comes second because an accepted conductivity dialog enables its menu
        // item, and its own OK enables the conversion.
        w->mnuSetSoil_Click();
        st.windows.find<frmSetSoil>()->Command1_Click();
    }
};

// Follows one conversion from the opening state to the summary statistics, checking after each
// dialog which menu items have become available. The reading 0.5 gives a negative estimate, which
// brings in the reset to 0 and its warning.
TEST_F(Convert, OneSignalLinearWithSoilStartValues) {
    start();
    loadTransect({{1.0}, {2.0}, {0.5}});
    frmConvertMain* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Deterministic Conductivity to Salinity Conversion Routine");
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(500), forms::px(250)));
    EXPECT_FALSE(w->mnuSetSoil->isEnabled());
    EXPECT_FALSE(w->mnuConvert->isEnabled());
    EXPECT_FALSE(w->Frame1->isVisibleTo(w));
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    EXPECT_EQ(w->Frame4->palette().color(QPalette::Window), forms::qbColor(15));

    frmSetConduct* c = conduct(w);
    c->Option2->select();
    c->Text4[0]->setText("0");
    c->Text4[1]->setText("1");
    c->Text4[2]->setText("7"); // ignored with one signal
    c->Text7->setText("0.6");
    c->Text6->setText("0.0 to 1.2 m");
    c->Command1_Click();
    EXPECT_TRUE(w->mnuSetSoil->isEnabled());
    EXPECT_FALSE(w->mnuConvert->isEnabled());
    EXPECT_TRUE(w->Frame1->isVisibleTo(w));
    // The survey has one signal, so the second factor (Label9) and a2 (Label22[2]) read n/a
    // although 7 was typed for a2.
    const std::pair<QLabel*, const char*> summary[] = {
        {w->Label2, "25.0"},        {w->Label4, "Other"},         {w->Label5, "Correction factors"},
        {w->Label7, "1.000"},       {w->Label9, "n/a"},           {w->Label11, "Linear"},
        {w->Label14, "Single Eqn"}, {w->Label22[0], "0.0000"},    {w->Label22[1], "1.0000"},
        {w->Label22[2], "n/a"},     {w->Label24, "0.0 to 1.2 m"}, {w->Label25, "0.6"}};
    for (const auto& [label, text] : summary)
        EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    EXPECT_FALSE(w->LblVantry->isVisibleTo(w));

    w->mnuSetSoil_Click();
    frmSetSoil* s = st.windows.find<frmSetSoil>();
    ASSERT_NE(s, nullptr);
    s->Command1_Click();
    EXPECT_TRUE(w->mnuConvert->isEnabled());
    // 60, 1.328 and 75 are the dialog's start values. ConvParam[14] combines them as 75 * 60 / 200
    // * 1.328 / 100 = 0.2988, the formula that SoilDialog spells out.
    EXPECT_EQ(st.ConvParam[12], 60);
    EXPECT_NEAR(st.ConvParam[13], 1.328, 1e-12);
    EXPECT_NEAR(st.ConvParam[14], 0.2988, 1e-12);
    EXPECT_EQ(w->Label27->text(), "SP");
    EXPECT_EQ(w->Label28->text(), "60.0");
    EXPECT_EQ(w->Label30->text(), "1.328");
    EXPECT_EQ(w->Label33->text(), "75.0");

    // Empties the record of dialogs, so that expectOnlyMessage judges the conversion alone.
    tp.dialogs.clear();
    w->mnuConvert_Click();
    expectOnlyMessage("Warning!   1 estimated ECe values were < 0\n"
                      "These estimates have been reset to 0",
                      true);
    ASSERT_EQ(st.ECeVec.size(), 3u);
    EXPECT_NEAR(st.ECeVec[0], 1.1754, 5e-5);
    EXPECT_NEAR(st.ECeVec[1], 5.0467, 5e-5);
    // The reset site stays in the vector, so indexes still match the survey records and the 0
    // counts in the statistics below.
    EXPECT_EQ(st.ECeVec[2], 0);
    EXPECT_EQ(w->LblMsg->text(), "Conversion Finished: rc =");
    EXPECT_EQ(w->LblSCR->text(), " 3");
    // numpy from 1.17542, 5.04671, 0: mean 2.07404, sd 2.64064; mean - sd < 0.
    EXPECT_EQ(w->Lblss[0]->text(), "2.074");
    // The divisor is n - 1: the squared deviations add up to about 13.946, and sqrt(13.946 / 2) =
    // 2.641.
    EXPECT_EQ(w->Lblss[1]->text(), "2.641");
    EXPECT_EQ(w->Lblss[2]->text(), "0.000");
    EXPECT_EQ(w->Lblss[3]->text(), "5.047");
    // The Lblvv values are mean - sd raised to 0, the mean, and mean + sd = 4.71. Lblpp matches
    // the share of estimates strictly above each: 1.18 and 5.05 exceed 0 (66.7 %), while 5.05
    // alone exceeds 2.07 and 4.71 (33.3 %).
    EXPECT_EQ(w->Lblvv[0]->text(), "0.00");
    EXPECT_EQ(w->Lblpp[0]->text(), "66.7");
    EXPECT_EQ(w->Lblvv[1]->text(), "2.07");
    EXPECT_EQ(w->Lblpp[1]->text(), "33.3");
    EXPECT_EQ(w->Lblvv[2]->text(), "4.71");
    EXPECT_EQ(w->Lblpp[2]->text(), "33.3");
    EXPECT_TRUE(w->Frame5->isVisibleTo(w));
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
}

// Both passes must arrive at a signal of 1.0 dS/m and so at the 1.1754 of the first test: 100 /
// 100 = 1 for the plain survey, exp(4.605) / 100 = 1 for the logged one.
TEST_F(Convert, SignalScaleAndLogSurveys) {
    start();
    // 100 mS/m is 1 dS/m; a logged survey is exponentiated before the division.
    for (const char* transform : {"none", "log"}) {
        const double stored = std::string(transform) == "log" ? std::log(100.0) : 100.0;
        loadTransect({{stored}, {stored}}, "Transect", transform);
        frmConvertMain* w = open();
        acceptDefaults(w, true);
        EXPECT_TRUE(w->q_ChangeScale);
        w->mnuConvert_Click();
        ASSERT_EQ(st.ECeVec.size(), 2u);
        EXPECT_NEAR(st.ECeVec[0], 1.1754, 5e-5) << transform;
        // The scale follows the box at every accepted OK.
        acceptDefaults(w, false);
        EXPECT_FALSE(w->q_ChangeScale);
        // Closing ends the pass, so the next one opens a new window on the newly loaded survey.
        w->close();
    }
}

// A conversion that stops on an error must leave the estimates and the displayed statistics as the
// last good run left them.
TEST_F(Convert, RefusedConversionsKeepTheLastEstimates) {
    start();
    // The -1.0 does no harm in the first conversion, since a2 = 0 removes the second signal; the
    // log formula later looks at both columns.
    loadTransect({{1.0, 1.0}, {0.0, 1.0}, {2.0, -1.0}});
    frmConvertMain* w = open();
    acceptDefaults(w);
    w->mnuConvert_Click();
    // Copied by value, so a later change to st.ECeVec would show up in the comparisons.
    const auto before = st.ECeVec;
    const QString mean = w->Lblss[0]->text();

    // Log linear: the readings at or below 0 have no logarithm.
    frmSetConduct* c = conduct(w);
    c->Option2->select();
    c->Option4->select();
    for (int k = 0; k < 3; ++k)
        c->Text4[static_cast<std::size_t>(k)]->setText("1");
    c->Text7->setText("0.6");
    c->Command1_Click();
    tp.dialogs.clear();
    w->mnuConvert_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    // Site 12 fails through s1 = 0 and site 13 through s2 = -1, which makes two; the message names
    // the first of them.
    EXPECT_TRUE(msgs[0].text.starts_with("Error!  2 site(s) have a signal <= 0")) << msgs[0].text;
    EXPECT_NE(msgs[0].text.find("first site ID: 12"), std::string::npos) << msgs[0].text;
    EXPECT_EQ(st.ECeVec, before);
    EXPECT_EQ(w->Lblss[0]->text(), mean);

    // An unknown survey type stops after its message.
    st.surveyInfo.type = "Polygon";
    main->ShowSurveyInfo();
    tp.dialogs.clear();
    w->mnuConvert_Click();
    expectOnlyMessage("Error!  Unknown column loc: Survey data file mis-specified.", false);
    EXPECT_EQ(st.ECeVec, before);
}

// Covers what the dialog stores for valid entries and, for refused ones, that it stays open and
// stores nothing. Two signals are loaded so that the entries for s1 and s2 both count.
TEST_F(Convert, ConductivityDialogEntries) {
    start();
    loadTransect({{1.0, 2.0}});
    frmConvertMain* w = open();
    frmSetConduct* c = conduct(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Set Conductivity to ECa Parameters");
    EXPECT_EQ(c->pos(), w->pos() + QPoint(forms::px(500), forms::px(150)));
    EXPECT_EQ(c->Text1->text(), "25");
    // The bar counts tenths of a degree, so 253 reads 25.3.
    c->HScroll1->setValue(253);
    EXPECT_EQ(c->Text1->text(), "25.3");

    // Temperature factor (10 and 35 deg C) and heights with s1 horizontal.
    const struct {
        int scroll;
        double fT;
    } temps[] = {{100, 1.41}, {350, 0.83}, {250, 1}};
    for (const auto& t : temps) {
        c = conduct(w);
        c->HScroll1->setValue(t.scroll);
        c->Option8->select();
        c->Text2->setText("0.5");
        c->Text3->setText("0");
        c->Text4[0]->setText("0");
        c->Text4[1]->setText("1");
        c->Text4[2]->setText("1");
        c->Text7->setText("0.45");
        c->Command1_Click();
        // The expected factors are rounded to two decimals, hence the tolerance of half a
        // hundredth.
        EXPECT_NEAR(st.ConvParam[0], t.fT, 0.005);
        // A height of 0.5 m gives the first signal 1 + sqrt(2), about 2.414; at height 0 the
        // second signal's factor is 1.
        EXPECT_NEAR(st.ConvParam[1], 1 + std::sqrt(2.0), 1e-12);
        EXPECT_EQ(st.ConvParam[2], 1);
        EXPECT_EQ(w->Label5->text(), "Height above ground");
    }
    EXPECT_EQ(st.ConvParam[0], 1);
    const auto accepted = st.ConvParam;

    // Refused entries: the message, the dialog stays, nothing stored, no summary change.
    w->Label2->setText("kept");
    // Each row spoils one entry and leaves the others valid, so the message must come from that
    // entry. 1.01 lies just past the upper height limit of 1.0.
    const struct {
        const char* s1;
        const char* midpoint;
        const char* a0;
        const char* message;
    } refusals[] = {
        {"1.01", "0.45", "0",
         "Error! Input instrument height(s) are out of range.\n"
         "Acceptable value(s) are 0.0 <= height <= 1.0 meters."},
        {"x", "0.45", "0", "Error! Non-numeric signal factor(s) detected."},
        {"0", "", "0", "Error! Range midpoint value is either missing or non-numeric."},
        {"0", "0", "0", "Error! Range midpoint value must be a positive number."},
        {"0", "0.45", "", "Error! 1 or more parameter values are either missing or non-numeric."},
    };
    for (const auto& r : refusals) {
        c = conduct(w);
        // 10 deg C would store a factor near 1.41 instead of 1, so a partial store before the
        // refusal would show in ConvParam.
        c->HScroll1->setValue(100);
        c->Option4->select();
        c->Text2->setText(r.s1);
        c->Text4[0]->setText(r.a0);
        c->Text4[1]->setText("1");
        c->Text4[2]->setText("1");
        c->Text7->setText(r.midpoint);
        tp.dialogs.clear();
        c->Command1_Click();
        expectOnlyMessage(r.message, true);
        EXPECT_EQ(st.windows.find<frmSetConduct>(), c);
        EXPECT_EQ(st.ConvParam, accepted) << r.message;
        EXPECT_EQ(w->Label2->text(), "kept");
        // Cancel ends the row; the comparison after the loop shows that it stored nothing either.
        c->Command2_Click();
    }
    EXPECT_EQ(st.ConvParam, accepted);
    // A factor of 0 with "Other".
    c = conduct(w);
    c->Option2->select();
    c->Text3->setText("0");
    tp.dialogs.clear();
    c->Command1_Click();
    expectOnlyMessage("Error! Non-positive multiplicative signal factor(s) detected.", true);
}

// The equation sets need two signals and the log linear formula. The test takes the refusal first,
// then the full path, then a change that empties sets already filled.
TEST_F(Convert, VantrySets) {
    start();
    loadTransect({{1.0, 2.0}});
    frmConvertMain* w = open();
    frmSetConduct* c = conduct(w);
    // Refused with the linear formula: its message, and the single equation again.
    c->Text4[0]->setText("5");
    c->Text7->setText("0.45");
    tp.dialogs.clear();
    c->Option6->select();
    expectOnlyMessage("In order to use the Vantry Equations, you must have collected both "
                      "horizontal\nand vertical EM-38 signal data, and request a Log Linear "
                      "conversion formula type.",
                      true);
    EXPECT_TRUE(c->Option5->isChecked());
    EXPECT_EQ(c->Text4[0]->text(), "");
    EXPECT_EQ(c->Text7->text(), "");

    // Option4 has to come before Option6, since the refusal above was caused by the linear
    // formula.
    c->Option4->select();
    c->Option6->select();
    EXPECT_TRUE(c->Option6->isChecked());
    EXPECT_TRUE(c->Command5->isVisibleTo(c));
    // The orientation is set before the fill, because changing it afterwards empties the boxes, as
    // the end of this test shows.
    c->Option8->select();
    c->Command5_Click();
    const char* expected[3][3] = {
        {"0.881", "-0.102", "1.318"}, {"0.836", "2.569", "-1.307"}, {"0.699", "0.611", "0.623"}};
    // Puts the three box arrays in set order, so rows[r][k] is coefficient k of set r.
    const std::array<std::array<forms::TextBox*, 3>, 3> rows{c->Text4, c->Text5, c->Text8};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(rows[r][k]->text(), expected[r][k]);
    EXPECT_EQ(c->Text6->text(), "0.3 to 0.6 m");
    EXPECT_EQ(c->Text7->text(), "0.45");
    c->Command1_Click();
    const std::array<double, 19> p = st.ConvParam;
    EXPECT_EQ(p[3], 1);
    EXPECT_EQ(p[4], 2);
    // The third set sits at 15 to 17 instead of following the second, because 11 holds the
    // midpoint and 12 to 14 the soil values. The extra parentheses keep the commas inside the
    // braces from being read as macro argument separators.
    EXPECT_EQ((std::array{p[5], p[6], p[7], p[8], p[9], p[10], p[15], p[16], p[17]}),
              (std::array{0.881, -0.102, 1.318, 0.836, 2.569, -1.307, 0.699, 0.611, 0.623}));
    EXPECT_EQ(p[11], 0.45);
    EXPECT_EQ(p[18], 2);
    EXPECT_EQ(w->Label14->text(), "Vantry Eqn");
    EXPECT_TRUE(w->LblVantry->isVisibleTo(w));
    EXPECT_FALSE(w->Label22[0]->isVisibleTo(w));

    // Changing the orientation empties the sets: OK then wants a midpoint again.
    c = conduct(w);
    c->Option4->select();
    c->Option6->select();
    c->Command4_Click();
    c->Option8->select();
    EXPECT_EQ(c->Text4[0]->text(), "");
    EXPECT_EQ(c->Text7->text(), "");
    tp.dialogs.clear();
    c->Command1_Click();
    expectOnlyMessage("Error! Range midpoint value is either missing or non-numeric.", true);
    // The refused OK leaves the earlier Vantry settings in force.
    EXPECT_EQ(st.ConvParam, p);
}

// Checks that Cancel discards, that OK stores, and how bar positions turn into the three soil
// values.
TEST_F(Convert, SoilDialog) {
    start();
    loadTransect({{1.0}});
    frmConvertMain* w = open();
    acceptDefaults(w);
    const auto stored = st.ConvParam;
    w->mnuSetSoil_Click();
    frmSetSoil* s = st.windows.find<frmSetSoil>();
    EXPECT_EQ(s->windowTitle(), "Set Secondary Soil Parameters");
    EXPECT_EQ(s->pos(), w->pos() + QPoint(forms::px(500), forms::px(250)));
    // The box rounds to two decimals; the start value that OK stores is 1.328.
    EXPECT_EQ(s->Text3->text(), "1.33");
    // The clay bar is hidden until Option2 switches the entry from SP to clay.
    EXPECT_FALSE(s->HScroll2->isVisibleTo(s));
    // Cancel after moving every bar stores nothing.
    s->Option2->select();
    s->HScroll2->setValue(80);
    s->HScroll4->setValue(100);
    s->Command2_Click();
    EXPECT_EQ(st.ConvParam, stored);

    w->mnuSetSoil_Click();
    s = st.windows.find<frmSetSoil>();
    EXPECT_EQ(s->Text1->text(), "60"); // no memory between openings
    s->Option2->select();
    EXPECT_EQ(s->Text2->text(), "43");
    s->HScroll2->setValue(100);
    s->Option4->select();
    // This bar counts hundredths, so 150 reads 1.5.
    s->HScroll3->setValue(150);
    EXPECT_EQ(s->Text3->text(), "1.5");
    s->HScroll4->setValue(125);
    s->Command1_Click();
    // 100 % clay is converted to 103.25, which is stored where a directly set SP would go; the
    // summary label keeps the clay figure as entered.
    EXPECT_NEAR(st.ConvParam[12], 103.25, 1e-12);
    EXPECT_EQ(st.ConvParam[13], 1.5);
    // 125 * 103.25 / 200 = 64.53, times 1.5 = 96.80, over 100 = 0.968. The converted 103.25 enters
    // here, not the bar's 100.
    EXPECT_NEAR(st.ConvParam[14], (125 * 103.25 / 200 * 1.5) / 100, 1e-12);
    EXPECT_EQ(w->Label27->text(), "% Clay");
    EXPECT_EQ(w->Label28->text(), "100.0");
    EXPECT_EQ(w->Label30->text(), "1.500");
    EXPECT_EQ(w->Label33->text(), "125.0");
}

// Walks the save path through a missing name, a cancelled choice, a path that cannot be written
// and a good file.
TEST_F(Convert, SavingThePredictionFile) {
    start();
    loadTransect({{1.0}, {2.0}});
    // Both records now have ID 12, so the file has to be written by position; a lookup by ID could
    // not tell them apart.
    st.SvyData[0][0] = 12;
    frmConvertMain* w = open();
    acceptDefaults(w);
    w->mnuConvert_Click();

    // No name: refused; a cancelled dialog leaves "Save File" hidden.
    tp.dialogs.clear();
    w->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_TRUE(tp.dialogs.messages()[0].text.starts_with("Error!"));
    tp.dialogs.answerFile(std::nullopt);
    w->Command1_Click();
    EXPECT_FALSE(w->Command2->isVisibleTo(w));

    // An unwritable file: named in the message, nothing written.
    const rt::Path bad = dir.path() / "missing" / "out.prd";
    tp.dialogs.answerFile(bad);
    w->Command1_Click();
    EXPECT_TRUE(w->Command2->isVisibleTo(w));
    EXPECT_EQ(w->focusWidget(), w->Command2) << "a name chosen, saving is the next step";
    tp.dialogs.clear();
    w->Command2_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_TRUE(tp.dialogs.messages()[0].text.starts_with("Error!"));
    EXPECT_NE(tp.dialogs.messages()[0].text.find(bad.string()), std::string::npos);
    EXPECT_FALSE(rt::fileExists(bad));
    // After the failure Save File is hidden again, so another attempt starts with choosing a name.
    EXPECT_FALSE(w->Command2->isVisibleTo(w));

    // The file holds the last conversion's depth even when the settings changed after it.
    frmSetConduct* c = conduct(w);
    c->Option2->select();
    c->Text4[0]->setText("0");
    c->Text4[1]->setText("1");
    c->Text7->setText("1.5");
    c->Command1_Click();
    // Confirms that the settings did move to 1.5, so the .6 in the file must come from the
    // conversion.
    EXPECT_EQ(st.ConvParam[11], 1.5);

    const rt::Path out = dir.path() / "out.prd";
    tp.dialogs.answerFile(out);
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().kind, "save");
    // Cleared after the look at the last dialog, so that the save's own message stands alone.
    tp.dialogs.clear();
    w->Command2_Click();
    expectOnlyMessage(out.string() + " output file saved.", true);
    EXPECT_EQ(w->LblMsg->text(), "Output Finished: rc =");
    EXPECT_FALSE(w->Command2->isVisibleTo(w));
    // The label shows the midpoint without a leading zero. A record holds ID, row, X, Y and the
    // estimate to four decimals; the status column is left out, and lines end in CR LF.
    EXPECT_EQ(*rt::readFile(out, tavotest::AnyTestFile), "2,1,\"T\",\"ECe\",\"none\"\r\n\"ECe( .6)\"\r\n"
                                  "12  3   12.5    5.25   1.1754\r\n"
                                  "12  3   13.5    5.25   5.0467\r\n");

    // Printing leaves the output frame without its button, then shows the frame again.
    w->mnuDPrint_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_TRUE(w->Frame5->isVisibleTo(w));
}

// The conductivity dialog is left open because a new survey has to take it down along with its
// owner. A change of the profile data must leave the window alone.
TEST_F(Convert, NewSurveyClosesTheWindowAndItsDialogs) {
    start();
    loadTransect({{1.0}});
    frmConvertMain* w = open();
    conduct(w);
    QPointer<frmConvertMain> guard(w);
    st.dataChanged(Profile);
    EXPECT_NE(st.windows.find<frmConvertMain>(), nullptr);
    st.dataChanged(Survey);
    EXPECT_EQ(st.windows.find<frmConvertMain>(), nullptr);
    EXPECT_EQ(st.windows.find<frmSetConduct>(), nullptr);
}

TEST_F(Convert, HelpDocuments) {
    start();
    loadTransect({{1.0}});
    frmConvertMain* w = open();
    // Without the documents the message names the one asked for.
    const std::pair<std::function<void()>, const char*> help[] = {
        {[w] { w->mnuDHow->trigger(); }, "hdoc49.rtf"},
        {[w] { w->mnuDNav->trigger(); }, "hdoc50.rtf"},
        {[&] { conduct(w)->CHelp->click(); }, "hdoc51.rtf"},
        {[&] {
             // The handler is called directly, so the dialog opens although no conductivity
             // settings were accepted and the menu item is still disabled.
             w->mnuSetSoil_Click();
             st.windows.find<frmSetSoil>()->CHelp->click();
         },
         "hdoc52.rtf"}};
    for (const auto& [ask, doc] : help) {
        tp.dialogs.clear();
        ask();
        ASSERT_FALSE(tp.dialogs.shown.empty()) << doc;
        EXPECT_NE(tp.dialogs.last().text.find(doc), std::string::npos) << doc;
    }
}

// Runs a survey file with two signals through the whole procedure and reads the saved file back.
// The checks are on counts, ranges and the label rather than on fixed estimates.
TEST_F(Convert, SampleTransectSurveyEndToEnd) {
    start();
    const auto svy = common::readSvyFile(rt::Path(TAVO_EXAMPLES_DIR) / "NF01data.svy");
    ASSERT_TRUE(svy.ok) << svy.message;
    // The state is filled here instead of through loadTransect, because the file supplies complete
    // records with their own IDs and coordinates.
    st.SvyData = svy.file.records;
    st.SvyLoaded = true;
    st.surveyInfo.project = "NF01";
    st.surveyInfo.type = "Transect";
    st.surveyInfo.sites = svy.file.numSites;
    st.surveyInfo.signalCount = 2;
    st.surveyInfo.transform = svy.file.scaleTag;
    main->ShowSurveyInfo();
    frmConvertMain* w = open();
    frmSetConduct* c = conduct(w);
    c->Option4->select();
    c->Option6->select();
    // No orientation is chosen in this test, so the fill uses the one the dialog opened with.
    c->Command5_Click();
    c->Chk_mSdS->setChecked(true);
    c->show();
    // Taken before OK, because an accepted OK closes the dialog.
    forms::testing::saveScreenshot(c, "doreridoz_frmSetConduct", dir.path());
    c->Command1_Click();
    w->mnuSetSoil_Click();
    frmSetSoil* s = st.windows.find<frmSetSoil>();
    s->show();
    forms::testing::saveScreenshot(s, "doreridoz_frmSetSoil", dir.path());
    s->Command1_Click();
    tp.dialogs.clear();
    w->mnuConvert_Click();
    ASSERT_EQ(st.ECeVec.size(), std::size_t(svy.file.numSites));
    EXPECT_EQ(w->LblSCR->text(), " " + QString::number(svy.file.numSites));
    // Holds for reset estimates too, since negative ones become 0.
    for (double e : st.ECeVec)
        ASSERT_TRUE(std::isfinite(e) && e >= 0);
    const rt::Path out = dir.path() / "NF01.prd";
    tp.dialogs.answerFile(out);
    w->Command1_Click();
    w->Command2_Click();
    const auto back = common::readPrdFile(out);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.records.size(), st.ECeVec.size());
    // Command5 set the midpoint to 0.45, and that depth comes back in the label.
    EXPECT_EQ(back.file.labels, std::vector<std::string>{"ECe( .45)"});
    forms::testing::saveScreenshot(w, "doreridoz_frmConvertMain", dir.path());
}

} // namespace
} // namespace doreridoz::testing
