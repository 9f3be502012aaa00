// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/frmShowStat.h"

#include "forms/controls.h"
#include "mapper/columns/testtable.h"

#include <QMenu>

namespace {

using mapper::frmShowStat;

// Opens the statistics window from the main window's menu over a table put straight into the
// state, then checks its text lines, its print and its reaction to changed data. The window
// computes its lines once on opening, so each test fills the table before the menu click. Printing
// is observed through the pages the test printer collects and the messages the test dialogs
// record. A later change of data reaches the open window through st.dataChanged, which the last
// test calls itself.
struct Stats : mapper::testing::Columns {};

TEST_F(Stats, TableOnTheWindowAndPrintedAsItsPicture) {
    const std::string long25 = "EC at 0-30 cm, saturated";
    ASSERT_EQ(long25.size(), 24u);
    // The first two numbers of a row are X and Y, so EM holds 2.00049 and 2.00051. The third label
    // has 25 characters where the numbers begin 20 columns after it, so its numbers go on a line
    // of their own.
    table({{0, 0, 2.00049, 5, 1}, {0, 0, 2.00051, 5, 2}}, {"EM", "const", long25 + "x"});
    main->mnuShowStat_Click();
    frmShowStat* w = st.windows.find<frmShowStat>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Univariate Column Statistics");
    EXPECT_EQ(w->mnuPS->title(), "Print");
    EXPECT_EQ(w->mnuPStats->text(), "Print Statistics");
    EXPECT_EQ(w->mnuPE->title(), "Return");
    EXPECT_EQ(w->mnuPExit->text(), "Return to Main Menu");

    std::vector<std::string> lines;
    for (const auto& l : w->Lines)
        lines.push_back(mapper::lineText(l));
    // Sample SD of 2.00049 and 2.00051: sqrt(2 x 1e-10) = 1.41e-5; of 1 and 2: 0.7071.
    const std::vector<std::string> expected = {
        "",
        "    Column Labels       Min            Max            Mean           Std Dev",
        "",
        "    EM                  2.000          2.001          2.001          0.000",
        "    const               5.000          5.000          5.000          0.000",
        "    EC at 0-30 cm, saturatedx",
        "                        1.000          2.000          1.500          0.707",
    };
    // EM's mean is 2.0005 and shows as 2.001, like its maximum 2.00051, while the minimum 2.00049
    // shows as 2.000.
    EXPECT_EQ(lines, expected);

    const QImage shown = w->client()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::white));
    shot(w, "frmShowStat");
    w->mnuPStats_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(tp.printer.pages[0].image.size(), shown.size());
    EXPECT_EQ(tp.printer.pages[0].left, 0);
    EXPECT_TRUE(tp.dialogs.messages().empty());
    w->mnuPExit_Click();
    EXPECT_EQ(st.windows.find<frmShowStat>(), nullptr);
}

// A sample standard deviation divides by n - 1, which is zero for one row, so n/a stands in its
// place.
TEST_F(Stats, SingleRowShowsNoStandardDeviation) {
    table({{0, 0, 3.5}}, {"EM"});
    main->mnuShowStat_Click();
    frmShowStat* w = st.windows.find<frmShowStat>();
    ASSERT_EQ(w->Lines.size(), 4u);
    EXPECT_EQ(mapper::lineText(w->Lines[3]),
              "    EM                  3.500          3.500          3.500          n/a");
}


// The window keeps the statistics it computed at opening; after another import its "Print
// Statistics" must not print them as the statistics of the data now loaded.
TEST_F(Stats, AfterAnImportTheOldStatisticsAreNotPrinted) {
    table({{0, 0, 1}, {0, 0, 3}}, {"EM"});
    main->mnuShowStat_Click();
    frmShowStat* w = st.windows.find<frmShowStat>();
    const std::string before = mapper::lineText(w->Lines[3]);
    // Shifted coordinates leave the column statistics as they are.
    st.dataChanged(mapper::kind::Coordinates);
    // The window holds only the table and column kinds of data, so a change of coordinates does
    // not mark it stale and the page is printed.
    w->mnuPStats_Click();
    EXPECT_EQ(tp.printer.pages.size(), 1u);

    table({{0, 0, 10}, {0, 0, 30}}, {"EM"});
    st.dataChanged(mapper::kind::All);
    ASSERT_EQ(st.windows.find<frmShowStat>(), w);
    EXPECT_EQ(mapper::lineText(w->Lines[3]), before);
    // The stale mark makes the click return with a message before the printer is reached, so the
    // count stays at the one page printed earlier.
    w->mnuPStats_Click();
    EXPECT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "The data have changed since these statistics were computed.\n"
              "Please close and reopen this window to print the statistics of the current "
              "data.");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
}

} // namespace
