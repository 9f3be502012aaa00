// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmPara.h"
#include "calculator/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace calculator;

namespace {
// Drives the options window through the running calculator, opening it from the main window's menu
// handler and checking both the controls and the shared st.model. Each test calls start() first,
// since open() needs the main window that start() creates. Once the window has closed, find
// returns null, so a test that goes on calls open() again for a new pointer. Messages land in the
// recording dialogs, which lets the tests check refusals without a user.
struct ModelOptions : calculator::testing::Program {
    frmPara* open() {
        main->mnuAdjust_Click();
        return st.windows.find<frmPara>();
    }
};
} // namespace

TEST_F(ModelOptions, OpensOnTheCurrentChoices) {
    start();
    frmPara* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Adjustable VUZE Model Parameters");
    EXPECT_TRUE(w->optModel1->isChecked());
    EXPECT_TRUE(w->optSP1->isChecked());
    // Nothing in the constructor hides the adjust box, so this also shows that loading with model
    // 1 runs optModel1_Click.
    EXPECT_TRUE(w->chkAdjust->isHidden());
    EXPECT_FALSE(w->chkAdjust->isChecked());
    EXPECT_TRUE(w->txtBeta0->isHidden());
    EXPECT_TRUE(w->lblB1->isHidden());
    EXPECT_EQ(w->txtBeta0->text(), "-2.00");
    EXPECT_EQ(w->txtBeta1->text(), "5.00");
    EXPECT_EQ(w->optSP2->text(),
              "use generalized Arid Southwest equation:  SP = 15.0 + 1.00(%clay)");

    // Reopened after changes, it shows them.
    w->optModel2->select();
    w->optSP2->select();
    w->cmdOK_Click();
    EXPECT_EQ(st.windows.find<frmPara>(), nullptr);
    w = open();
    EXPECT_TRUE(w->optModel2->isChecked());
    EXPECT_TRUE(w->optSP2->isChecked());
    // Model 2 brings the adjust box back, but unticked, so B0 and B1 stay hidden until the user
    // asks for them.
    EXPECT_FALSE(w->chkAdjust->isHidden());
    EXPECT_FALSE(w->chkAdjust->isChecked());
    EXPECT_TRUE(w->txtBeta1->isHidden());
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(ModelOptions, ModelAndEquationTakeEffectWhenClicked) {
    start();
    frmPara* w = open();
    w->optModel2->select();
    EXPECT_EQ(st.model.VUZEModel, 2);
    EXPECT_EQ(main->lblMIU->text(),
              "The dynamic water content VUZE Model is currently being used by the Calculator...");
    EXPECT_EQ(forms::foreColour(main->lblMIU), forms::qbColor(1));
    // Ticking from code runs chkAdjust_Click too, which is what reveals the boxes.
    w->chkAdjust->setChecked(true);
    EXPECT_FALSE(w->txtBeta0->isHidden());
    EXPECT_FALSE(w->lblB0->isHidden());
    w->optSP2->select();
    EXPECT_EQ(st.model.SPEquation, 2);

    // Going back to model 1 while the box is ticked must clear the tick as well as hide the
    // controls.
    w->optModel1->select();
    EXPECT_EQ(st.model.VUZEModel, 1);
    EXPECT_FALSE(w->chkAdjust->isChecked());
    EXPECT_TRUE(w->chkAdjust->isHidden());
    EXPECT_TRUE(w->txtBeta0->isHidden());
    EXPECT_TRUE(w->txtBeta1->isHidden());
    EXPECT_EQ(main->lblMIU->text(),
              "The ordinary VUZE Model is currently being used by the Calculator...");
    EXPECT_EQ(forms::foreColour(main->lblMIU), forms::qbColor(2));

    // The close box keeps the clicks but takes over no partition parameters.
    w->optModel2->select();
    w->chkAdjust->setChecked(true);
    w->txtBeta0->setText("-10");
    w->txtBeta1->setText("20");
    // close() bypasses cmdOK_Click. The typed pair would pass the checks, as -10 lies between -15
    // and -5, so the unchanged values below show that it was not read.
    w->close();
    EXPECT_EQ(st.windows.find<frmPara>(), nullptr);
    EXPECT_EQ(st.model.VUZEModel, 2);
    EXPECT_EQ(st.model.SPEquation, 2);
    EXPECT_EQ(st.model.Beta0, -2.0);
    EXPECT_EQ(st.model.Beta1, 5.0);
}

TEST_F(ModelOptions, PartitionParametersCheckedInOrderOnOK) {
    start();
    struct Row {
        const char *b0, *b1;
        const char* message; // nullptr: stored
    };
    // The accepted rows after the first sit exactly on the limits, such as -22.5 and -7.5 for B1 =
    // 30. In the refused rows, -1 with 5 gives a midpoint of 20, below 25, while -0.3 with 0.5
    // gives 60, so only B1 is at fault there. The last row is wrong in two ways and shows that the
    // numeric check comes before the range check.
    const Row rows[] = {
        {"-10", "20", nullptr},
        {"-0.75", "1", nullptr},
        {"-0.25", "1", nullptr},
        {"-22.5", "30", nullptr},
        {"-7.5", "30", nullptr},
        {"-0.76", "1", "Error! B0 model parameter is out of range."},
        {"-0.24", "1", "Error! B0 model parameter is out of range."},
        {"-1", "5", "Error! B0 model parameter is out of range."},
        {"-0.3", "0.5", "Error! B1 model parameter is out of range."},
        {"-10", "31", "Error! B1 model parameter is out of range."},
        {"", "5", "Error! Non-numeric Dy-VUZE model parameters detected!"},
        {"-2", "5,0", "Error! Non-numeric Dy-VUZE model parameters detected!"},
        {"abc", "99", "Error! Non-numeric Dy-VUZE model parameters detected!"},
    };
    for (const Row& r : rows) {
        // An accepted row leaves its own pair in the state, so each row starts again from -2 and
        // 5, the values a refusal must preserve.
        st.model.Beta0 = -2;
        st.model.Beta1 = 5;
        frmPara* w = open();
        ASSERT_NE(w, nullptr);
        w->optModel2->select();
        w->chkAdjust->setChecked(true);
        w->txtBeta0->setText(r.b0);
        w->txtBeta1->setText(r.b1);
        // Cleared just before OK, so that the count below covers only what OK itself shows.
        tp.dialogs.clear();
        w->cmdOK_Click();
        const auto msgs = tp.dialogs.messages();
        if (!r.message) {
            EXPECT_TRUE(msgs.empty()) << r.b0 << " " << r.b1;
            EXPECT_EQ(st.windows.find<frmPara>(), nullptr) << r.b0 << " " << r.b1;
            EXPECT_EQ(st.model.Beta0, std::stod(r.b0));
            EXPECT_EQ(st.model.Beta1, std::stod(r.b1));
            // OK has already closed the window, so the checks below, which expect it open, do not
            // apply.
            continue;
        }
        // One message only: the first failed check returns at once.
        ASSERT_EQ(msgs.size(), 1u) << r.b0 << " " << r.b1;
        EXPECT_EQ(msgs[0].text, r.message) << r.b0 << " " << r.b1;
        EXPECT_TRUE(msgs[0].beepBefore);
        EXPECT_EQ(msgs[0].title, "default");
        EXPECT_EQ(st.windows.find<frmPara>(), w) << "stays open: " << r.b0 << " " << r.b1;
        EXPECT_EQ(st.model.Beta0, -2.0);
        EXPECT_EQ(st.model.Beta1, 5.0);
        // A refusal leaves the window open, so it is closed here for the next row to open afresh.
        w->close();
    }

    // Without the adjust box ticked OK takes over nothing.
    frmPara* w = open();
    w->optModel2->select();
    // This text would be refused as non-numeric if it were parsed, so the silent close shows that
    // the checks were skipped.
    w->txtBeta0->setText("nonsense");
    tp.dialogs.clear();
    w->cmdOK_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.windows.find<frmPara>(), nullptr);
}

TEST_F(ModelOptions, StoredParametersDriveTheDynamicModel) {
    start();
    frmPara* w = open();
    w->optModel2->select();
    w->chkAdjust->setChecked(true);
    w->txtBeta0->setText("-10");
    w->txtBeta1->setText("20");
    w->cmdOK_Click();
    // The readings are entered after OK has stored the pair; the calculation then takes B0 and B1
    // from the shared state, the options window being closed by now.
    workedExample();
    main->cmdCalculate_Click();
    // By hand from the model: the partition fraction at H2o|FC 100 is 0.99995, so ECe is
    // 8.8322, next to the ordinary model's 8.8318; the start-up parameters give 9.25.
    EXPECT_EQ(out(main->txtOut4), "8.83");
    // The ordinary model's 8.8318 also shows as 8.83, so what this result rules out is the
    // start-up pair -2 and 5.
    EXPECT_NE(out(main->txtOut4), "9.25");
}
