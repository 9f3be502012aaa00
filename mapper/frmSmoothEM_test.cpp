// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/frmSmoothEM.h"

#include "common/survey_file.h"
#include "forms/controls.h"
#include "forms/testing/tabwalk.h"
#include "mapper/frmSiteMap.h"
#include "mapper/testfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>

namespace {

using mapper::frmSmoothEM;

// Drives the filter window through the fixture's main program: loadTransect imports a small survey
// built in memory, open() raises the window by the main menu's handler, and the tests press its
// buttons and read the table, the menus and the recorded dialogs. A successful Apply closes the
// window, so each further run needs another open(); a refused one leaves the same window usable.
// DataMat has two coordinate columns in front, so label k belongs to matrix column k + 2.
struct Filter : mapper::testing::Program {
    // A transect survey of the given lines (signal values per row), two signals (the second
    // the negative of the first) unless `oneSignal`.
    void loadTransect(const std::vector<std::vector<double>>& lines, const char* letter = "T",
                      const char* scale = "none", bool oneSignal = false) {
        common::SvyFile f;
        f.typeLetter = letter;
        f.scaleTag = scale;
        // The signals come first and the PCS columns after them. The count, the labels and the
        // values pushed below must keep to the same order.
        f.numDataCols = oneSignal ? 2 : 4;
        f.labels = oneSignal ? std::vector<std::string>{"EMv", "1st-PCS"}
                             : std::vector<std::string>{"EMv", "EMh", "1st-PCS", "2nd-PCS"};
        int id = 0;
        for (std::size_t l = 0; l < lines.size(); ++l)
            for (std::size_t i = 0; i < lines[l].size(); ++i) {
                std::vector<double> r = {double(++id), double(l + 1),    0,
                                         double(i),    10.0 * double(l), lines[l][i]};
                if (!oneSignal)
                    r.push_back(-lines[l][i]);
                r.push_back(0.5);
                if (!oneSignal)
                    r.push_back(0.25);
                f.records.push_back(r);
            }
        f.numSites = id;
        import(projectFile("t.svy", common::svyText(f)));
        // A failed ASSERT leaves only this helper; the calling test would go on. The dialogs are
        // cleared next, so that later message checks see nothing from the import.
        ASSERT_EQ(st.data.RowCount, id);
        tp.dialogs.clear();
    }

    // Calls the handler and not the menu action, so it works even while the entry is disabled.
    frmSmoothEM* open() {
        main->mnuSmoothEM_Click();
        return st.windows.find<frmSmoothEM>();
    }

    // One line of 20 rows of 10 with 9, 8, 9 at rows 9..11.
    static std::vector<std::vector<double>> dip() {
        std::vector<double> x(20, 10.0);
        x[9] = 9;
        x[10] = 8;
        x[11] = 9;
        return {x};
    }
};

TEST_F(Filter, AddThenReplace) {
    loadTransect(dip());
    ASSERT_TRUE(main->mnuSmoothEM->isEnabled());
    EXPECT_FALSE(main->mnuTile->isEnabled());
    frmSmoothEM* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Filter a raw Conductivity Data Column");
    EXPECT_EQ(forms::testing::tabWalk(w), // the two options are one stop, at the chosen one
              (std::vector<std::string>{"optEMv", "txtEMn1", "txtEMn2", "HScroll1", "txtFilter",
                                        "Command1", "Command2", "CHelp"}));
    EXPECT_EQ(w->optEMv->text(), "EMv");
    EXPECT_TRUE(w->optEMh->isVisibleTo(w));
    EXPECT_EQ(w->txtEMn1->text(), "EMvsmooth");
    EXPECT_EQ(w->txtEMn2->text(), "EMvdelta");
    // The window filters with the half-width its bar shows from the start.
    EXPECT_EQ(w->txtFilter->text(), "10");
    EXPECT_EQ(w->HalfKernel, 10);
    EXPECT_FALSE(w->chkReplace->isEnabled()) << "nothing filtered yet";
    // With a half-width of 10 this line of 20 rows would be too short for a full window of 21;
    // with 5 the window has 11 rows.
    w->HScroll1->setValue(5);
    EXPECT_EQ(w->txtFilter->text(), "5");
    EXPECT_EQ(w->HalfKernel, 5);
    w->Command1_Click();

    const mapper::MapData& d = st.data;
    EXPECT_EQ(d.ColCount, 6);
    EXPECT_EQ(d.DeltaCol, 7);
    EXPECT_EQ(d.ColLabel[4], "EMvsmooth");
    EXPECT_EQ(d.ColLabel[5], "EMvdelta");
    // Rows 5 to 15 sum to 106, so the mean is 106/11 and the difference 8 - 106/11 = -18/11.
    EXPECT_NEAR(d.DataMat(10, 7), -18.0 / 11, 1e-12);
    // Row 0 has no full window around it and takes the mean of rows 0 to 10, 107/11, which leaves
    // 10 - 107/11 = 3/11.
    EXPECT_NEAR(d.DataMat(0, 7), 3.0 / 11, 1e-12);
    // Row 10 is the bottom of the trough and becomes a draw-down point. Row 9 is also below its
    // mean, by 7/11, but its neighbour is lower, so it gets class 1.
    EXPECT_EQ(d.DDClass[10], -1);
    EXPECT_EQ(d.DDClass[9], 1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Filtered EM data created and saved."});
    EXPECT_EQ(main->Label7[5]->text(), "6. EMvdelta");
    EXPECT_TRUE(main->Label7[5]->isVisibleTo(main.get()));
    EXPECT_EQ(main->Label25->text(), "6");
    EXPECT_TRUE(main->mnuTile->isEnabled());
    EXPECT_TRUE(st.SmoothedEM);
    EXPECT_EQ(st.windows.find<frmSmoothEM>(), nullptr);

    // Replace the pair with the second signal.
    tp.dialogs.clear();
    w = open();
    ASSERT_TRUE(w->chkReplace->isEnabled());
    EXPECT_FALSE(w->chkReplace->isChecked());
    w->optEMh->select();
    EXPECT_EQ(w->FilterColumn, 3);
    EXPECT_EQ(w->txtEMn2->text(), "EMhdelta");
    // Setting the tick from code also runs chkReplace_Click, which the colour check on the next
    // line relies on.
    w->chkReplace->setChecked(true);
    EXPECT_EQ(w->chkReplace->palette().color(QPalette::WindowText), forms::qbColor(9));
    // A new window starts at 10 again, so the half-width of the first run has to be set once more.
    w->HScroll1->setValue(5);
    w->Command1_Click();
    EXPECT_EQ(d.ColCount, 6);
    EXPECT_EQ(d.DeltaCol, 7);
    EXPECT_EQ(d.ColLabel[5], "EMhdelta");
    // The second signal is the first negated, so the trough turns into a peak: the same size of
    // difference with the opposite sign, and class 2.
    EXPECT_NEAR(d.DataMat(10, 7), 18.0 / 11, 1e-12);
    EXPECT_EQ(d.DDClass[10], 2);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"New filtered EM data created and saved."});
    EXPECT_EQ(main->Label7[5]->text(), "6. EMhdelta");
}

TEST_F(Filter, ColumnLimitAndReplaceOnlyOverTheLastPair) {
    loadTransect(dip());
    // Each run adds a pair: 4 columns become 6, 8 and then 10.
    for (int run = 0; run < 3; ++run)
        open()->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 10);
    EXPECT_FALSE(main->mnuSmoothEM->isEnabled());
    EXPECT_FALSE(main->mnuCreateColumn->isEnabled());
    EXPECT_EQ(messageTexts().back(),
              "Maximum column count reached.  No more EM columns can be filtered.");
    EXPECT_EQ(main->Label7[9]->text(), "10. EMvdelta");

    // A further pair is refused whole; the window stays for Replace or Cancel.
    tp.dialogs.clear();
    frmSmoothEM* w = open();
    w->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 10);
    // Ten data columns and two coordinates: the refused run has not widened the matrix.
    EXPECT_EQ(st.data.DataMat.cols(), 12);
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Maximum column count reached.  No more EM columns can be "
                                       "filtered."});
    ASSERT_EQ(st.windows.find<frmSmoothEM>(), w);
    w->Command2_Click();

    // After a new import the last two columns are the file's own: no Replace over them.
    loadTransect(dip());
    // The flag outlives the import, so it cannot by itself tell whether the last two columns are a
    // filtered pair.
    EXPECT_TRUE(st.SmoothedEM);
    w = open();
    EXPECT_FALSE(w->chkReplace->isEnabled());
    // The tick is set although the box is disabled. Apply must ignore it and append, taking 4
    // columns to 6 and leaving the file's fourth label alone.
    w->chkReplace->setChecked(true);
    w->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 6);
    EXPECT_EQ(st.data.ColLabel[3], "2nd-PCS");
}

TEST_F(Filter, ShortLinesOneSignalAndTooManyLines) {
    // Two lines of 21 rows: with h = 10 each is short and takes its mean.
    std::vector<double> a(21), b(21, 4.0);
    for (int i = 0; i < 21; ++i)
        a[static_cast<std::size_t>(i)] = i;
    loadTransect({a, b}, "T", "none", true);
    frmSmoothEM* w = open();
    EXPECT_FALSE(w->optEMh->isVisibleTo(w));
    w->Command1_Click();
    EXPECT_EQ(st.data.DeltaCol, 5);
    // The values 0 to 20 have the mean 10, which every row of the short line takes, the first
    // included.
    EXPECT_EQ(st.data.DataMat(0, 4), 10.0);
    // Row 30 belongs to the second line, which starts at row 21; its constant 4 equals its mean.
    EXPECT_EQ(st.data.DataMat(30, 5), 0.0);
    // Row 0 lies 10 below the mean and still gets class 1, not a draw-down class of 0 or less. Row
    // 20 lies 10 above and gets class 2.
    EXPECT_EQ(st.data.DDClass[0], 1);
    EXPECT_EQ(st.data.DDClass[20], 2);

    // One line more than the 500 the line table takes, each with a single row.
    std::vector<std::vector<double>> many(501, std::vector<double>{1.0});
    loadTransect(many);
    w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, "Error!  More than 500 rows have been detected!  This "
                                      "filtering procedure can not be invoked!");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    // Apply returns at once without a line table, so the 4 columns stay and the window remains
    // open.
    w->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 4);
    EXPECT_EQ(st.windows.find<frmSmoothEM>(), w);
}

TEST_F(Filter, ExampleSurveyDrawDownPointsAsTheFinderMarksThem) {
    // The example survey back-transformed, its first signal filtered with the window's own
    // half-width. Troughs beside the head and tail rows are judged against those rows: judged
    // against zeros, the finder would mark 243 points, 25 of them 10 to 13 rows from a line end.
    std::filesystem::copy_file(TAVO_EXAMPLES_DIR "/NF01data.svy",
                               dir.path() / "data" / "proj" / "NF01data.svy");
    import((dir.path() / "data" / "proj" / "NF01data.svy").string(), true, true);
    // Far more than 500 data rows pass, because the limit applies to survey lines.
    ASSERT_EQ(st.data.RowCount, 2918);
    ASSERT_FALSE(st.data.LogScale);
    frmSmoothEM* w = open();
    ASSERT_EQ(w->HalfKernel, 10);
    w->Command1_Click();
    main->mnuTile_Click();
    EXPECT_EQ(st.finder.NumDDP, 218);
}

TEST_F(Filter, LogDataAskFirstAndKeepTheTileMenuOff) {
    loadTransect(dip(), "T", "log");
    ASSERT_TRUE(st.data.LogScale);
    frmSmoothEM* w = open();
    // The answer has to be queued before the click, which asks for it at once. After No the same
    // window is used again for the Yes run.
    tp.dialogs.answer(forms::Answer::No);
    w->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 4);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().buttons, forms::Buttons::YesNo);
    EXPECT_EQ(tp.dialogs.last().text.substr(0, 30), "WARNING! You are about to smoo");
    tp.dialogs.answer(forms::Answer::Yes);
    w->Command1_Click();
    EXPECT_EQ(st.data.ColCount, 6);
    // The columns are added, yet the finder's entry stays off because the data are on a log scale.
    EXPECT_FALSE(main->mnuTile->isEnabled());
    EXPECT_TRUE(st.SmoothedEM);
}

} // namespace
