// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/grid.h"
#include "signal/frmStat.h"
#include "window_fixture.h"

#include <QAction>
#include <QLabel>

using namespace quendle;
using quendle::testing::Program;

namespace {

struct RowStatsWindow : Program {
    // Sites in the given rows at the given X (Y 0), EM1 10, 11, ... and EM2 twice EM1.
    frmStat* open(const std::vector<double>& xs, const std::vector<double>& rows, bool em2,
                  bool viaMenu = true) {
        SignalStore& s = st.store;
        s.SiteData.clear();
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double em = 10.0 + static_cast<double>(i);
            s.SiteData.push_back({xs[i], 0, em, em2 ? 2 * em : 0, rows[i]});
        }
        s.SiteNum.assign(xs.size(), 0);
        s.HasEM2 = em2;
        s.NumRows = static_cast<int>(rows.back());
        main->SetMenuStates();
        if (viaMenu)
            main->mnuStat->trigger();
        else
            main->mnuStat_Click(); // the menu is off for such numbers
        return st.windows.find<frmStat>();
    }
    static QStringList row(const frmStat* w, int r) {
        QStringList out;
        for (int c = 0; c < w->Stats->cols(); ++c)
            out << w->Stats->textMatrix(r, c);
        return out;
    }
};

TEST_F(RowStatsWindow, RowsOfThreeOneAndFourFromTheMenu) {
    start();
    frmStat* w = open({0, 10, 20, 100, 200, 201, 202, 203}, {1, 1, 1, 2, 3, 3, 3, 3}, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Row Statistics");
    EXPECT_EQ(w->mnuStatD->title(), "Done");
    EXPECT_EQ(w->mnuStatExit->text(), "Close Row Statistics window");
    EXPECT_EQ(w->lblInfo->text(), "Total # of detected rows = 3");
    ASSERT_EQ(w->Stats->rows(), 4);
    EXPECT_EQ(row(w, 0), QStringList({"Row", "# of Sites", "Row Length", "EC1 Mean", "EC2 Mean"}));
    EXPECT_EQ(row(w, 1), QStringList({"1", "3", "20.00", "11.00", "22.00"}));
    // The one-site row: no length, its own readings as means.
    EXPECT_EQ(row(w, 2), QStringList({"2", "1", "0.00", "13.00", "26.00"}));
    EXPECT_EQ(row(w, 3), QStringList({"3", "4", "3.00", "15.50", "31.00"}));
    EXPECT_TRUE(w->optDSA->isChecked());
    EXPECT_EQ(forms::foreColour(w->optDSA), QColor(forms::LightBlue));
    // The store's per-row counts are left as the sites-per-row count leaves them.
    EXPECT_EQ(st.store.RowCounter, 3);
    EXPECT_EQ(st.store.RowPoints[1], 3);
    EXPECT_EQ(st.store.RowPoints[2], 1);
    EXPECT_EQ(st.store.RowPoints[3], 4);

    w->mnuStatExit->trigger();
    EXPECT_EQ(st.windows.find<frmStat>(), nullptr);
}

TEST_F(RowStatsWindow, RelativeLengthsAndBack) {
    start();
    frmStat* w = open({0, 50, 100, 300}, {1, 1, 2, 2}, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Stats->cols(), 4); // one signal: no "EC2 Mean"
    w->optDSR->select();
    EXPECT_EQ(w->Stats->textMatrix(1, 2), "25.00");
    EXPECT_EQ(w->Stats->textMatrix(2, 2), "100.00");
    EXPECT_EQ(forms::foreColour(w->optDSR), QColor(forms::LightBlue));
    EXPECT_EQ(forms::foreColour(w->optDSA), QColor(Qt::black));
    w->optDSA->select();
    EXPECT_EQ(w->Stats->textMatrix(1, 2), "50.00");
    EXPECT_EQ(w->Stats->textMatrix(2, 2), "200.00");
    w->close();

    // Every row without length: relative lengths are 0, not a division by zero.
    w = open({7, 7, 9}, {1, 1, 2}, false);
    w->ShowRowLength(2);
    EXPECT_EQ(w->Stats->textMatrix(1, 2), "0.00");
    EXPECT_EQ(w->Stats->textMatrix(2, 2), "0.00");
}

TEST_F(RowStatsWindow, OneSiteShowsOneRowWithoutMeans) {
    start();
    frmStat* w = open({5}, {1}, true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Stats->rows(), 2);
    EXPECT_EQ(row(w, 1), QStringList({"1", "1", "0.00", "", ""}));
}

// Numbers that skip or repeat (as a half-finished assignment leaves them) and more runs than
// the per-row counts hold: one line per run, and nothing read or written past the counts.
TEST_F(RowStatsWindow, BrokenNumberingNeverIndexesPastTheCounts) {
    start();
    std::vector<double> xs, rows;
    for (int i = 0; i < 600; ++i) {
        xs.push_back(i);
        rows.push_back(i % 2 ? 1 : 2);
    }
    frmStat* w = open(xs, rows, false, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Stats->rows(), 601);
    EXPECT_EQ(w->Stats->textMatrix(600, 1), "1");
    EXPECT_EQ(st.store.RowCounter, MaxRows);
}

} // namespace
