// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/controls.h"
#include "signal/frmAdjustData.h"
#include "window_fixture.h"

#include <QLabel>

using namespace quendle;
using quendle::testing::Program;

namespace {

// Drives the adjustment window through the program's own menu and checks labels, store and message
// boxes together. The fixture fills the store directly, opens the window by its menu handler, and
// offers readers for the two statistics columns and the raw readings. The tests type into the
// boxes, call the click handlers and compare the results. Because open writes the store without
// announcing it, a test that calls it again first closes the window it had.
struct AdjustWindow : Program {
    // Sites with the given readings (EM2 = 5 + 2 EM1 unless told), then the window.
    frmAdjustData* open(const std::vector<double>& em1, bool em2 = true) {
        SignalStore& s = st.store;
        s.SiteData.clear();
        // EM2 lies exactly on a line with slope 2 and intercept 5, so the expected ratio and shift
        // can be told without a fit. Without a second signal its column holds 0.
        for (double v : em1)
            s.SiteData.push_back({1, 2, v, em2 ? 5 + 2 * v : 0, 1});
        s.SiteNum.assign(em1.size(), 0);
        s.HasEM2 = em2;
        s.NumRows = 1;
        // The store was filled behind the main window's back, so the menus are brought up to date
        // before the command is used.
        main->SetMenuStates();
        main->mnuAdjust_Click();
        return st.windows.find<frmAdjustData>();
    }
    // Returns the texts in the order given, top row first, so that one comparison covers a whole
    // column of the table.
    static std::vector<std::string> column(const std::array<QLabel*, 6>& labels) {
        std::vector<std::string> out;
        for (QLabel* l : labels)
            out.push_back(l->text().toStdString());
        return out;
    }
    static std::vector<std::string> em1(const frmAdjustData* w) {
        return column({w->lble1n, w->lble1u, w->lble1s, w->lble1m, w->lble1x, w->lble1z});
    }
    static std::vector<std::string> em2(const frmAdjustData* w) {
        return column({w->lble2n, w->lble2u, w->lble2s, w->lble2m, w->lble2x, w->lble2z});
    }
    std::vector<double> readings(int col) const {
        std::vector<double> out;
        for (const SiteRecord& r : st.store.SiteData)
            out.push_back(r[static_cast<std::size_t>(col)]);
        return out;
    }
};

using Strings = std::vector<std::string>;

// EM1 of 1, 2, 3 gives EM2 of 7, 9, 11. The deviations of 1.00 and 2.00 come from dividing by n -
// 1: for EM1 the squares sum to 2, over 2. The shift of -5.0 is the intercept with its sign
// turned.
TEST_F(AdjustWindow, OpensWithStatisticsShiftAndRatio) {
    start();
    frmAdjustData* w = open({1, 2, 3});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "EM-38 Data Adjustment Window");
    EXPECT_EQ(em1(w), (Strings{"3", "2.00", "1.00", "1.00", "3.00", "0"}));
    EXPECT_EQ(em2(w), (Strings{"3", "9.00", "2.00", "7.00", "11.00", "0"}));
    EXPECT_EQ(w->lblShift->text(), "-5.0");
    EXPECT_EQ(w->lblRatio->text(), "2.000");
    EXPECT_TRUE(w->optAddEM1->isChecked());
    EXPECT_EQ(forms::foreColour(w->optAddEM1), QColor(forms::LightBlue));
    EXPECT_FALSE(w->txtAdjEC1->isHidden());
    for (QWidget* h : std::initializer_list<QWidget*>{w->txtAdjEC2, w->txtScale1, w->txtScale2,
                                                      w->lblEM1, w->lblEM2})
        EXPECT_TRUE(h->isHidden()) << h->objectName().toStdString();
    EXPECT_TRUE(w->optAddEM2->isEnabled());
}

// Adding -2.5 to 1, 2, 3 gives -1.5, -0.5, 0.5, so two readings now count as zero or less. EM2
// must stay as it was.
TEST_F(AdjustWindow, ConstantsShiftOneColumnAndRefresh) {
    start();
    frmAdjustData* w = open({1, 2, 3});
    st.store.OutputSaved = true;
    int changes = 0;
    countChanges(changes);
    w->txtAdjEC1->setText("-2.5");
    w->cmdCompute_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(changes, 1); // open row panels must not act on the old readings
    EXPECT_EQ(readings(ColEM1), (std::vector<double>{-1.5, -0.5, 0.5}));
    EXPECT_EQ(readings(ColEM2), (std::vector<double>{7, 9, 11}));
    EXPECT_EQ(em1(w), (Strings{"3", "-0.50", "1.00", "-1.50", "0.50", "2"}));
    EXPECT_EQ(w->lblShift->text(), "-10.0"); // EM2 = 10 + 2 EM1 now
    // The readings no longer match the export: the exit question guards them again.
    EXPECT_FALSE(st.store.OutputSaved);

    // Selecting the option runs its click handler, which swaps the boxes and the highlight.
    w->optAddEM2->select();
    EXPECT_TRUE(w->txtAdjEC1->isHidden());
    EXPECT_FALSE(w->txtAdjEC2->isHidden());
    EXPECT_EQ(forms::foreColour(w->optAddEM1), QColor(Qt::black));
    // A decimal comma is refused like any other text, and an empty box is not read as zero.
    for (const QString& bad : {QString("x"), QString(""), QString("1,5")}) {
        w->txtAdjEC2->setText(bad);
        // Cleared each round so that the count of one covers this refusal alone.
        tp.dialogs.clear();
        w->cmdCompute_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text, "Error! Non-numeric shift factor detected.");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    }
    w->txtAdjEC2->setText("0");
    w->cmdCompute_Click();
    EXPECT_EQ(readings(ColEM2), (std::vector<double>{7, 9, 11}));
}

TEST_F(AdjustWindow, ScaleFactorsCheckedBeforeEitherColumnChanges) {
    start();
    frmAdjustData* w = open({10, 20, 30});
    w->optScale->select();
    EXPECT_EQ(w->txtScale1->text(), "1.000");
    EXPECT_EQ(w->txtScale2->text(), "1.000");
    EXPECT_FALSE(w->txtScale2->isHidden());
    // The boxes still hold the preset factors of 1, so this Compute must leave the readings
    // unchanged.
    w->cmdCompute_Click();
    EXPECT_EQ(readings(ColEM1), (std::vector<double>{10, 20, 30}));

    struct Case {
        QString f1, f2;
        std::string message;
    };
    // EM1 is checked first, so the cases with a bad first factor expect its message. The last two
    // pass EM1 and fail on EM2, which would expose a first column scaled too early.
    const Case cases[] = {
        {"0.009", "1", "Error! EM1 Scale factor must be >= 0.01"},
        {"0", "1", "Error! EM1 Scale factor must be >= 0.01"},
        {"-2", "1", "Error! EM1 Scale factor must be >= 0.01"},
        {"a", "1", "Error! Non-numeric EM1 scale factor detected."},
        {"2", "0.009", "Error! EM2 Scale factor must be >= 0.01"},
        {"2", "", "Error! Non-numeric EM2 scale factor detected."},
    };
    for (const Case& c : cases) {
        w->txtScale1->setText(c.f1);
        w->txtScale2->setText(c.f2);
        tp.dialogs.clear();
        w->cmdCompute_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text, c.message);
        // A refused EM2 factor leaves EM1 unscaled too.
        EXPECT_EQ(readings(ColEM1), (std::vector<double>{10, 20, 30})) << c.message;
    }
    // The limit itself is accepted: 10, 20, 30 become 0.1, 0.2, 0.3, while EM2 of 25, 45, 65
    // doubles.
    w->txtScale1->setText("0.01");
    w->txtScale2->setText("2");
    w->cmdCompute_Click();
    EXPECT_EQ(readings(ColEM1), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(readings(ColEM2), (std::vector<double>{50, 90, 130}));
    EXPECT_EQ(em1(w)[1], "0.20");
}

TEST_F(AdjustWindow, WithoutSecondSignalOrEnoughSites) {
    start();
    frmAdjustData* w = open({4, 6}, false);
    // All six rows are expected to read n/a, the count included, though there are two sites.
    const Strings na(6, "n/a");
    EXPECT_EQ(em2(w), na);
    EXPECT_EQ(w->lblShift->text(), "n/a");
    EXPECT_EQ(w->lblRatio->text(), "n/a");
    EXPECT_FALSE(w->optAddEM2->isEnabled());
    w->optScale->select();
    EXPECT_FALSE(w->txtScale1->isHidden());
    EXPECT_TRUE(w->txtScale2->isHidden());
    EXPECT_TRUE(w->lblEM2->isHidden());
    // The hidden EM2 box is not checked, so the EM1 factor alone is enough.
    w->txtScale1->setText("0.5");
    w->cmdCompute_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(readings(ColEM1), (std::vector<double>{2, 3}));
    EXPECT_EQ(readings(ColEM2), (std::vector<double>{0, 0}));
    w->cmdFinished_Click();

    // All EM1 equal: no line to fit. One site or none: nothing to summarise but the count.
    w = open({5, 5, 5});
    // With every EM1 at 5 the slope is undefined, yet the deviation is a valid 0.00.
    EXPECT_EQ(w->lblShift->text(), "n/a");
    EXPECT_EQ(w->lblRatio->text(), "n/a");
    EXPECT_EQ(em1(w)[2], "0.00");
    w->cmdFinished_Click();
    // The same steps run with one site and with none. Compute has to get through an empty store
    // too.
    for (const std::vector<double>& few : {std::vector<double>{7}, std::vector<double>{}}) {
        w = open(few);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(em1(w), (Strings{std::to_string(few.size()), "n/a", "n/a", "n/a", "n/a", "n/a"}));
        EXPECT_EQ(w->lblShift->text(), "n/a");
        w->txtAdjEC1->setText("1");
        w->cmdCompute_Click();
        w->cmdFinished_Click();
    }
}


// Raised again after an import, the window shows the new sites: their statistics, not those of
// the file before, and "Add/subtract constant to/from EM2" enabled, as they have a second signal.
TEST_F(AdjustWindow, AnImportUnderTheOpenWindowShowsTheNewSites) {
    start();
    frmAdjustData* w = open({4, 6}, false);
    ASSERT_FALSE(w->optAddEM2->isEnabled());
    // Typed but not computed, to show below that the import clears it.
    w->txtAdjEC1->setText("2");
    importFile("two.txt", quendle::testing::record("1", "100", "200", "45", "30") + "\r\n" +
                              quendle::testing::record("2", "105", "200", "47", "34") + "\r\n");
    main->mnuAdjust_Click();
    // The same window is expected back, not a second one.
    ASSERT_EQ(st.windows.find<frmAdjustData>(), w);
    // Two readings 2 apart deviate by the square root of 2, 1.41; the EM2 pair, 4 apart, by 2.83.
    EXPECT_EQ(em1(w), (Strings{"2", "46.00", "1.41", "45.00", "47.00", "0"}));
    EXPECT_EQ(em2(w), (Strings{"2", "32.00", "2.83", "30.00", "34.00", "0"}));
    EXPECT_TRUE(w->optAddEM2->isEnabled());
    EXPECT_EQ(w->txtAdjEC1->text(), "");
    w->optAddEM2->select();
    w->txtAdjEC2->setText("1");
    w->cmdCompute_Click();
    EXPECT_EQ(readings(ColEM2), (std::vector<double>{31, 35}));
}

} // namespace
