// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/frmAdjXY.h"

#include "forms/controls.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/columns/testtable.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

using mapper::frmAdjXY;

struct Adjust : mapper::testing::Columns {
    // Opens the window through the menu handler of the main window, so the tests cover that path
    // and formLoad too. The minimum 500000.004 has more decimals than the window shows, which
    // tells a shift by the shown text from a shift by the exact value.
    frmAdjXY* open() {
        table({{500000.004, 4000000, 7}, {500100, 4000050, 8}, {500050, 4000020, 9}}, {"EM"});
        main->mnuAdjustXY_Click();
        return st.windows.find<frmAdjXY>();
    }
    // The order is mid-point, minimum, maximum, first for X and then for Y.
    std::vector<QString> readOuts(frmAdjXY* w) {
        return {w->lblXmu->text(), w->lblXmin->text(), w->lblXmax->text(),
                w->lblYmu->text(), w->lblYmin->text(), w->lblYmax->text()};
    }
    // xy holds the pairs row by row, so row r is at 2r and 2r + 1. The comparison is exact,
    // because a refused change must leave the coordinates untouched.
    void expectData(const std::vector<double>& xy) {
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(st.data.DataMat(r, 0), xy[2 * static_cast<std::size_t>(r)]) << r;
            EXPECT_EQ(st.data.DataMat(r, 1), xy[2 * static_cast<std::size_t>(r) + 1]) << r;
        }
    }
};

TEST_F(Adjust, DefaultShiftsByTheShownMinimaAndScalesToFeet) {
    frmAdjXY* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Adjust (center and/or scale) X,Y Coordinates");
    EXPECT_EQ(w->txtCx->text(), "500000.00");
    EXPECT_EQ(w->txtCy->text(), "4000000.00");
    EXPECT_EQ(w->txtScale->text(), "3.28084");
    EXPECT_TRUE(w->optUTM->isChecked());
    EXPECT_TRUE(w->chkCenter->isChecked());
    EXPECT_EQ(forms::foreColour(w->chkCenter), forms::qbColor(9));
    // The X mid-point is (500000.004 + 500100) / 2 = 500050.002, shown with two decimals.
    EXPECT_EQ(readOuts(w), (std::vector<QString>{"500050.00", "500000.00", "500100.00",
                                                 "4000025.00", "4000000.00", "4000050.00"}));
    EXPECT_EQ(w->cmdDone->text(), "Cancel");
    shot(w, "frmAdjXY");
    main->mnuOutput_Click(); // a window that holds the old table

    w->cmdCalculate_Click();
    EXPECT_TRUE(messageTexts().empty());
    // X: 0.004 x 3.28084 = 0.0131, 100 x 3.28084 = 328.084; Y: 0 .. 164.042.
    EXPECT_EQ(readOuts(w),
              (std::vector<QString>{"164.05", "0.01", "328.08", "82.02", "0.00", "164.04"}));
    // The expected product may differ in its last digits, so X is compared with a tolerance. The
    // data column must stay exactly 9.
    EXPECT_NEAR(st.data.DataMat(2, 0), 50 * 3.28084, 1e-6);
    EXPECT_EQ(st.data.DataMat(2, 2), 9);
    EXPECT_EQ(w->cmdDone->text(), "Done");
    EXPECT_FALSE(w->cmdCalculate->isVisibleTo(w));
    EXPECT_FALSE(w->Frame2->isVisibleTo(w));
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    // The box keeps the old minimum although the data have moved, so the calculation must not be
    // offered again.
    EXPECT_EQ(w->txtCx->text(), "500000.00");
    // The change closes the output window, while the window that made the change stays open until
    // its own button is clicked.
    EXPECT_EQ(st.windows.find<mapper::frmOutput>(), nullptr);
    shot(w, "frmAdjXY_done");
    EXPECT_EQ(st.windows.find<frmAdjXY>(), w);
    w->cmdDone_Click();
    EXPECT_EQ(st.windows.find<frmAdjXY>(), nullptr);
}

TEST_F(Adjust, RefusedSettingsChangeNothing) {
    frmAdjXY* w = open();
    const std::vector<double> before = {500000.004, 4000000, 500100, 4000050, 500050, 4000020};
    struct Case {
        forms::OptionButton* option;
        const char* scale;
        const char* message;
    } cases[] = {
        {w->optOther, "0.000001", "Error! Scale factor must be a positive number > 0.000001!"},
        {w->optOther, "", "Error! Non-numeric scale factor detected!"},
        {w->optUTM, "-3.28084", "Error! Scale factor must be a positive number > 0.000001!"},
        // The factor that makes the coordinates too large to hold is named.
        {w->optOther, "1e307",
         "Error! Scale factor 1E+307 makes one or more X,Y coordinates too large to hold."},
    };
    // The option must be selected before the text is set, because selecting it rewrites the scale
    // box. In the last case the shifted X reaches 100, and 100 x 1e307 is beyond the range of a
    // double.
    for (const Case& c : cases) {
        c.option->select();
        w->txtScale->setText(c.scale);
        w->cmdCalculate_Click();
        EXPECT_EQ(tp.dialogs.last().text, c.message) << c.scale;
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        expectData(before);
        // The button stays, so the user can correct the entry and calculate again.
        EXPECT_TRUE(w->cmdCalculate->isVisibleTo(w));
    }
    // A valid factor first, so that the Y minimum is the only entry left to refuse.
    w->txtScale->setText("2");
    w->txtCy->setText("y");
    w->cmdCalculate_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Error! Non-numeric X-minimum and/or Y-minimum values detected!");
    expectData(before);
}

TEST_F(Adjust, NoCentringAndNoScaleLeaveTheDataButEndTheWindow) {
    frmAdjXY* w = open();
    w->chkCenter->setChecked(false);
    EXPECT_EQ(forms::foreColour(w->chkCenter), forms::qbColor(0));
    EXPECT_EQ(w->txtCx->palette().color(QPalette::Base), forms::qbColor(7));
    w->optNone->select();
    EXPECT_EQ(w->txtScale->text(), "1.00000");
    EXPECT_EQ(forms::foreColour(w->optUTM), forms::qbColor(0));
    // Must not matter, since ScaleKind::None ignores the box. The change is then (X - 0) x 1,
    // which gives back each coordinate exactly.
    w->txtScale->setText("abc");
    w->cmdCalculate_Click();
    EXPECT_TRUE(messageTexts().empty());
    expectData({500000.004, 4000000, 500100, 4000050, 500050, 4000020});
    EXPECT_FALSE(w->Frame3->isVisibleTo(w));
    EXPECT_EQ(w->cmdDone->text(), "Done");
}

} // namespace
