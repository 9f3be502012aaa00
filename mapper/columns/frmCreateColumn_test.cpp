// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/frmCreateColumn.h"

#include "forms/controls.h"
#include "mapper/columns/columns.h"
#include "mapper/columns/frmLabel.h"
#include "mapper/columns/testtable.h"

#include <QPushButton>

namespace {

using mapper::frmCreateColumn;

constexpr const char* Degenerate =
    "Error! The current weights will result in a degenerate column (i.e., all values will "
    "equal 0).";
constexpr const char* NotNumeric = "Error! 1 or more entered weight value are not numeric.";
constexpr const char* ZeroDenominator =
    "Error! The denominator value equals 0.  Please re-enter the denominator weights.";
constexpr const char* Maximum = "Maximum column count reached.  No more columns can be created.";

struct NewColumn : mapper::testing::Columns {
    frmCreateColumn* open() {
        main->mnuCreateColumn_Click();
        return st.windows.find<frmCreateColumn>();
    }
    static void weights(std::array<forms::TextBox*, 10>& boxes, std::vector<const char*> w) {
        for (std::size_t j = 0; j < w.size(); ++j)
            boxes[j]->setText(w[j]);
    }
    // One row holding 1 to 9 in columns "c1" to "c9".
    void nineColumns() {
        std::vector<double> row{0, 0};
        std::vector<std::string> labels;
        for (int i = 1; i <= 9; ++i) {
            row.push_back(i);
            labels.push_back("c" + std::to_string(i));
        }
        table({row}, labels);
    }
    void expectUnchanged(int colCount) {
        EXPECT_EQ(st.data.ColCount, colCount);
        EXPECT_EQ(st.data.DataMat.cols(), colCount + 2);
        EXPECT_EQ(main->Label25->text(), QString::number(colCount));
        EXPECT_NE(st.windows.find<frmCreateColumn>(), nullptr);
    }
};

TEST_F(NewColumn, LinearMeanIsAppendedAndClosesHoldingWindows) {
    table({{0, 0, 1, 3}, {0, 0, 2, 6}}, {"EMh", "EMv"});
    main->mnuChange_Click(); // holds one box per column
    frmCreateColumn* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Create a New Data Column");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_EQ(forms::foreColour(w->Option1), forms::qbColor(9));
    EXPECT_EQ(w->Label1[1]->text(), "EMv");
    EXPECT_FALSE(w->Text1[2]->isVisibleTo(w));

    w->Option2->select();
    EXPECT_EQ(forms::foreColour(w->Option1), forms::qbColor(0));
    EXPECT_EQ(forms::foreColour(w->Option2), forms::qbColor(9));
    EXPECT_FALSE(w->Label4->isVisibleTo(w));
    EXPECT_FALSE(w->Text2[0]->isVisibleTo(w));
    weights(w->Text1, {"0.5", " 0.5 "});
    w->Text2[0]->setText("abc"); // hidden, so not read
    w->Text3->setText("   ");    // blanks are a label
    w->Option1->select();
    shot(w, "frmCreateColumn");
    w->Option2->select();
    w->Command1_Click();
    EXPECT_TRUE(messageTexts().empty());
    ASSERT_EQ(st.data.ColCount, 3);
    EXPECT_EQ(st.data.DataMat(0, 4), 2);
    EXPECT_EQ(st.data.DataMat(1, 4), 4);
    EXPECT_EQ(st.data.ColLabel[2], "   ");
    EXPECT_EQ(main->Label7[2]->text(), "3.    ");
    EXPECT_TRUE(main->Label7[2]->isVisibleTo(main.get()));
    EXPECT_EQ(main->Label25->text(), "3");
    EXPECT_TRUE(main->mnuCreateColumn->isEnabled());
    EXPECT_EQ(st.windows.find<frmCreateColumn>(), nullptr);
    EXPECT_EQ(st.windows.find<mapper::frmLabel>(), nullptr);
}

TEST_F(NewColumn, RefusalsLeaveTheTableAsItWas) {
    table({{0, 0, 1, 3, 5}, {0, 0, 2, 0, 5}}, {"a", "b", "c"});
    frmCreateColumn* w = open();

    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Error! The new column name has not been specified.");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);

    // Linear, every box empty: each is filled with "0" before the check.
    w->Text3->setText("new");
    w->Option2->select();
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, Degenerate);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(w->Text1[j]->text(), "0") << j;
    // Weights below 1e-8 count as zero.
    weights(w->Text1, {"1e-9", "-5e-9", "0"});
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, Degenerate);

    // Ratio: the third denominator box is not a number; the boxes before it were read.
    w->Option1->select();
    weights(w->Text1, {"1", "", ""});
    weights(w->Text2, {"", "", "abc"});
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, NotNumeric);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(w->Text1[2]->text(), "0");
    EXPECT_EQ(w->Text2[1]->text(), "0");
    EXPECT_EQ(w->Text2[2]->text(), "");
    EXPECT_EQ(w->focusWidget(), w->Text2[2]);

    // All denominator weights zero: the degenerate message, not the denominator one.
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, Degenerate);

    // Column b holds a zero: column a over column b stops there.
    weights(w->Text2, {"0", "1", "0"});
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, ZeroDenominator);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    for (std::size_t j = 0; j < 3; ++j)
        EXPECT_EQ(w->Text2[j]->text(), "") << j;
    EXPECT_EQ(w->focusWidget(), w->Text2[0]);
    expectUnchanged(3);

    // Column a over column c, with a tiny weight that still counts in the sum.
    weights(w->Text1, {"1", "1e-9", "0"});
    weights(w->Text2, {"0", "0", "1"});
    w->Command1_Click();
    ASSERT_EQ(st.data.ColCount, 4);
    EXPECT_DOUBLE_EQ(st.data.DataMat(0, 5), (1 + 3e-9) / 5);
    EXPECT_DOUBLE_EQ(st.data.DataMat(1, 5), 2.0 / 5);
}

TEST_F(NewColumn, TheTenthColumnSwitchesTheMenusOff) {
    nineColumns();
    frmCreateColumn* w = open();
    w->Option2->select();
    weights(w->Text1, {"1", "", "", "", "", "", "", "", "1"});
    w->Text3->setText("ten");
    w->Command1_Click();
    ASSERT_EQ(messageTexts(), std::vector<std::string>{Maximum});
    EXPECT_FALSE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.beeps, 0);
    EXPECT_EQ(st.data.ColCount, 10);
    EXPECT_EQ(st.data.DataMat(0, 11), 10);
    EXPECT_EQ(main->Label7[9]->text(), "10. ten");
    EXPECT_EQ(main->Label25->text(), "10");
    EXPECT_FALSE(main->mnuCreateColumn->isEnabled());
    EXPECT_FALSE(main->mnuSmoothEM->isEnabled());
    EXPECT_EQ(st.windows.find<frmCreateColumn>(), nullptr);
}

// The window opened at nine columns while another step filled the table to ten: Apply must not
// append an eleventh column past the main window's ten places.
TEST_F(NewColumn, AFullTableIsNeverExtended) {
    nineColumns();
    frmCreateColumn* w = open();
    mapper::appendColumn(st.data, "filtered", {1.0}); // without telling the windows
    main->Label25->setText("10");
    w->Option2->select();
    w->Text1[0]->setText("1");
    w->Text3->setText("more");
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, Maximum);
    expectUnchanged(10);
    EXPECT_EQ(st.data.ColLabel.size(), 10u);
}

} // namespace
