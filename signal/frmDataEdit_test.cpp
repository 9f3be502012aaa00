// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/frmDataEdit.h"
#include "signal/rows.h"
#include "window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace quendle;
using quendle::testing::allData;
using quendle::testing::menuStates;
using quendle::testing::Program;

namespace {

// Drives the row editing window inside a running program: the tests choose options, fill boxes and
// press OK, then look at the store, the recorded messages, the menus and whether the window is
// still open. load and line put known rows into the store and have to come before open. The dialog
// record and the change counter carry over from step to step, so a test clears them where it needs
// a fresh count. Refusals are held against the state of a fresh opening, accepted edits against
// the exact row number of each site.
struct RowEditWindow : Program {
    // Number of data changes announced so far; a refused entry must not raise it.
    int changes = 0;
    // Set by the first load, so that a second load in the same test does not register the counter
    // again.
    bool watching = false;

    // Rows of the given sizes along X: sites 1 apart within a row, rows 100 apart; true
    // distance with a row break of 10, as an import leaves them; the export written.
    void load(const std::vector<int>& sizes) {
        // Sizes {2, 1, 2} give X values 0, 1, 100, 200, 201 in rows 1, 1, 2, 3, 3.
        SignalStore& s = st.store;
        std::vector<SiteRecord> sites;
        for (std::size_t r = 0; r < sizes.size(); ++r)
            for (int j = 0; j < sizes[r]; ++j)
                sites.push_back(
                    {100.0 * static_cast<double>(r) + j, 0, 40, 30, static_cast<double>(r + 1)});
        s.replaceSites(std::move(sites), {});
        // Both counts are set alike: NumRows bounds the row entries, and RowCounter decides
        // whether joining and deleting are offered.
        s.NumRows = s.RowCounter = static_cast<int>(sizes.size());
        s.chooseDistance(DistanceKind::True);
        s.MinRowDist = 10;
        Calculate_Distance(s);
        // Starts as saved, so that a test can see an edit turn it off.
        s.OutputSaved = true;
        st.imported = true;
        main->SetMenuStates();
        if (!watching)
            countChanges(changes);
        watching = true;
    }
    // n sites 100 apart in a line, all in row 1.
    void line(int n) {
        load({n});
        for (int i = 0; i < n; ++i)
            st.store.SiteData[static_cast<std::size_t>(i)][ColX] = 100.0 * i;
        // load worked out the lags for sites 1 apart; they have to be computed again for the new X
        // values.
        Calculate_Distance(st.store);
    }
    frmDataEdit* open() {
        main->mnuData->trigger();
        // Null when no such window is open, which is also how the tests recognise that it has
        // closed.
        return st.windows.find<frmDataEdit>();
    }
    // One row number for each site in store order, so a single comparison covers the numbering and
    // the count of sites left.
    std::vector<double> rows() const {
        std::vector<double> out;
        for (const SiteRecord& r : st.store.SiteData)
            out.push_back(r[ColRow]);
        return out;
    }
    // The window as a fresh opening leaves it.
    static void expectFresh(const frmDataEdit* w) {
        for (auto* o : {w->Option1, w->Option2, w->Option3, w->Option4, w->Option5})
            EXPECT_FALSE(o->isChecked()) << o->objectName().toStdString();
        for (auto* t : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6})
            EXPECT_TRUE(t->text().isEmpty()) << t->objectName().toStdString();
        // isHidden tells whether the widget itself was hidden. isVisible would be false as well
        // while the window around it is not shown, and would prove nothing.
        for (QWidget* h :
             std::initializer_list<QWidget*>{w->Text2, w->Text3, w->Text4, w->Text5, w->Text6,
                                             w->Label1, w->Label2, w->Label3, w->Label5, w->Label6})
            EXPECT_TRUE(h->isHidden()) << h->objectName().toStdString();
        for (QWidget* v : std::initializer_list<QWidget*>{w->Label4, w->Text1, w->Label7})
            EXPECT_FALSE(v->isHidden()) << v->objectName().toStdString();
    }
    void expectFlags(bool t, bool x, bool y) const {
        EXPECT_EQ(st.store.UseTrueDist, t);
        EXPECT_EQ(st.store.UseXDist, x);
        EXPECT_EQ(st.store.UseYDist, y);
    }
};

using Rows = std::vector<double>;

// Tries each way joinRows can refuse on five rows, then makes two joins that are accepted, the
// second on the rows the first one left.
TEST_F(RowEditWindow, JoinRefusesBadEntriesAndStartsAfresh) {
    start();
    load({2, 1, 2, 1, 1});
    // The charts are made visible first, so that the check after opening has something to show.
    for (QWidget* w : std::initializer_list<QWidget*>{main->Chart2D1, main->Chart2D2})
        w->setVisible(true);
    frmDataEdit* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(main->Chart2D1->isHidden() && main->Chart2D2->isHidden());
    EXPECT_EQ(w->windowTitle(), "Row Editing / Re-numbering");
    expectFresh(w);
    expectFlags(false, false, false);
    EXPECT_TRUE(w->Option1->isEnabled() && w->Option2->isEnabled());

    // OK with no option chosen does nothing.
    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.windows.find<frmDataEdit>(), w);
    // Its help document is number 112.
    w->cmdHelp->click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_NE(tp.dialogs.last().text.find("hdoc112.rtf"), std::string::npos);
    tp.dialogs.clear();

    // Choosing the join shows its boxes and sets the flag of the current mode.
    w->Option1->select();
    EXPECT_FALSE(w->Text2->isHidden());
    EXPECT_TRUE(w->Text1->isHidden());
    EXPECT_EQ(forms::foreColour(w->Option1), QColor(forms::LightBlue));
    expectFlags(true, false, false);

    // The cases follow the order of the checks in joinRows: not numeric, out of range, not
    // consecutive. Row 6 is out of range because the data have five rows.
    const struct {
        const char *row1, *row2, *message;
    } refused[] = {
        {"", "2", "Invalid Input: you have to enter numeric value(s)"},
        {"2", "two", "Invalid Input: you have to enter numeric value(s)"},
        {"99999", "2", "Invalid Input: row number(s) out of range"},
        {"1e999", "2", "Invalid Input: row number(s) out of range"},
        {"1", "0", "Invalid Input: row number(s) out of range"},
        {"5", "6", "Invalid Input: row number(s) out of range"},
        {"2", "2", "Invalid Input: you have to enter two consecutive numbers"},
        {"2.5", "3.5", "Invalid Input: you have to enter two consecutive numbers"}, // 2 and 4
    };
    for (const auto& c : refused) {
        // The refusal before this one unchecked the options, so the join has to be chosen again
        // for each case.
        w->Option1->select();
        w->Text2->setText(c.row1);
        w->Text3->setText(c.row2);
        // Cleared for each case, so that exactly one message can be demanded.
        tp.dialogs.clear();
        w->Command1_Click();
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 1u) << c.row1 << " " << c.row2;
        EXPECT_EQ(msgs[0].text, c.message) << c.row1 << " " << c.row2;
        EXPECT_EQ(msgs[0].title, "default");
        EXPECT_EQ(st.windows.find<frmDataEdit>(), w);
        expectFresh(w);
        expectFlags(false, false, false);
    }
    // Looked at once after the loop: not one of the refusals may have altered the rows, announced
    // a change or marked the export as out of date.
    EXPECT_EQ(rows(), (Rows{1, 1, 2, 3, 3, 4, 5}));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(st.store.OutputSaved);

    // 3.5 names row 4 and is joined with row 3 into row 3.
    w->Option1->select();
    w->Text2->setText("3.5");
    // The higher row stands in the first box, which shows that the order of the two is free.
    w->Text3->setText("3");
    tp.dialogs.clear();
    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    // Old row 4 takes number 3, and old row 5 moves down to 4 so that no gap is left.
    EXPECT_EQ(rows(), (Rows{1, 1, 2, 3, 3, 3, 4}));
    EXPECT_EQ(st.store.NumRows, 4);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    // Open row panels close before they act on the old rows; the export is out of date.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(st.store.OutputSaved);

    // 2.5 names row 2.
    w = open();
    w->Option1->select();
    w->Text2->setText("2.5");
    w->Text3->setText("3");
    w->Command1_Click();
    // Rows 2 and 3 become one, and the last site moves from row 4 to 3.
    EXPECT_EQ(rows(), (Rows{1, 1, 2, 2, 2, 2, 3}));
    EXPECT_EQ(st.store.NumRows, 3);
}

// Covers refused entries, a deletion that leaves rows behind, and one that empties the store,
// which ends with a message and different menus.
TEST_F(RowEditWindow, DeleteARowThenTheOnlyOne) {
    start();
    load({2, 1, 2});
    frmDataEdit* w = open();
    // 4 is one past the three rows; 0.4 is a number but comes out below row 1.
    for (const auto& [text, message] :
         {std::pair{"x", "Invalid Input: you have to enter a numeric value"},
          std::pair{"4", "Invalid Input: row number out of range"},
          std::pair{"0.4", "Invalid Input: row number out of range"}}) {
        w->Option2->select();
        w->Text4->setText(text);
        tp.dialogs.clear();
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << text;
        EXPECT_EQ(tp.dialogs.messages()[0].text, message);
        expectFresh(w);
    }
    EXPECT_EQ(st.store.SiteCount(), 5);

    w->Option2->select();
    w->Text4->setText("2");
    w->Command1_Click();
    // Row 2 held only the site at X 100. Old row 3 takes over its number, so the third site left
    // is the one at X 200.
    EXPECT_EQ(rows(), (Rows{1, 1, 2, 2}));
    EXPECT_EQ(st.store.SiteData[2][ColX], 200);
    EXPECT_EQ(st.store.NumRows, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_EQ(menuStates(*main), allData(true, true));

    // Deleting what is left: a message, the data menus off but the adjustment and the log.
    st.store.OutputSaved = true;
    w = open();
    w->Option1->select();
    w->Text2->setText("1");
    w->Text3->setText("2");
    w->Command1_Click();
    // All four remaining sites are now in row 1, so deleting that row empties the store.
    EXPECT_EQ(st.store.NumRows, 1);
    w = open();
    w->Option2->select();
    w->Text4->setText("1");
    tp.dialogs.clear();
    w->Command1_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "There is no more point left in the file!");
    EXPECT_EQ(msgs[0].title, "default");
    EXPECT_EQ(st.store.SiteCount(), 0);
    // The row count stays at 1 although no site is left, so emptiness shows in SiteCount, not in
    // NumRows.
    EXPECT_EQ(st.store.NumRows, 1);
    // One change each for the first deletion, the join and the last deletion.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(st.store.OutputSaved);
    auto off = allData(false, true);
    // Delete_Row puts the adjustment flag back after the menus are worked out, so this entry stays
    // on.
    off["mnuAdjust"] = true;
    EXPECT_EQ(menuStates(*main), off);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
}

// Tries bad entries across the three distance options, each in its own box, then accepts a Y
// distance.
TEST_F(RowEditWindow, RefusedDistanceLeavesTheRowBreakAlone) {
    start();
    load({2, 2});
    frmDataEdit* w = open();
    // An overflowing 1e999 counts as not numeric here, while the row boxes call it out of range.
    const struct {
        forms::OptionButton* option;
        forms::TextBox* box;
        const char *text, *message;
    } refused[] = {
        {w->Option3, w->Text1, "0", "Invalid Input: the number has to be greater than zero"},
        {w->Option4, w->Text5, "-5", "Invalid Input: the number has to be greater than zero"},
        {w->Option5, w->Text6, "", "Invalid Input: you have to enter a numeric value"},
        {w->Option3, w->Text1, "12abc", "Invalid Input: you have to enter a numeric value"},
        {w->Option3, w->Text1, "1e999", "Invalid Input: you have to enter a numeric value"},
    };
    for (const auto& c : refused) {
        c.option->select();
        c.box->setText(c.text);
        tp.dialogs.clear();
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << c.text;
        EXPECT_EQ(tp.dialogs.messages()[0].text, c.message) << c.text;
        // 10 is the row break that load has set; a refused number must not replace it.
        EXPECT_EQ(st.store.MinRowDist, 10) << c.text;
        expectFresh(w);
        expectFlags(false, false, false);
    }
    EXPECT_EQ(changes, 0);

    // Y distance 0.5: every step along X is level in Y, so the two rows become one.
    w->Option5->select();
    expectFlags(false, false, true);
    // Choosing the option has already switched the mode, before a distance is entered.
    EXPECT_EQ(st.store.DistanceMode, 3);
    EXPECT_FALSE(w->Text6->isHidden());
    w->Text6->setText("0.5");
    tp.dialogs.clear();
    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.store.MinRowDist, 0.5);
    EXPECT_EQ(rows(), (Rows{1, 1, 1, 1}));
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
}

// Sites 100 apart in a line: a row break of 50 gives one row per site after the first two.
TEST_F(RowEditWindow, TwoHundredFiftyRowsPassAndTheNextLeavesOnlyDistances) {
    start();
    // The first two of 251 sites share row 1 and each later one starts a row: 251 - 1 = 250,
    // exactly the limit.
    line(251);
    frmDataEdit* w = open();
    w->Option3->select();
    w->Text1->setText("50");
    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.store.NumRows, 250);
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    EXPECT_EQ(menuStates(*main), allData(true, true));

    line(252);
    // The accepted distance above has been counted already, so the second half starts from zero.
    changes = 0;
    w = open();
    w->Option3->select();
    w->Text1->setText("50");
    tp.dialogs.clear();
    w->Command1_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Too many rows: Please specify a larger distance value");
    // RowCounter keeps the count that passed the limit, while NumRows still holds the 1 that load
    // gave it. The window goes by RowCounter when it decides what to offer.
    EXPECT_EQ(st.store.RowCounter, 251);
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_EQ(changes, 1); // the numbers did change
    ASSERT_EQ(st.windows.find<frmDataEdit>(), w);
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_FALSE(w->Option2->isEnabled());
    // The choice survives because the window stays as it is rather than starting over, so another
    // distance can be typed straight away.
    EXPECT_TRUE(w->Option3->isChecked());
    EXPECT_FALSE(w->Text1->isHidden());
    for (QWidget* h : std::initializer_list<QWidget*>{w->Label1, w->Label2, w->Label3, w->Text2,
                                                      w->Text3, w->Text4})
        EXPECT_TRUE(h->isHidden()) << h->objectName().toStdString();

    // Cancel leaves the half-numbered rows and turns the row menus off.
    w->Command2_Click();
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    auto rowsOff = allData(true, true);
    // These four go off while the rows are half numbered; the other entries keep the state they
    // have with usable rows.
    for (const char* n : {"mnuStat", "mnuDistance", "mnuGrid", "mnuRow"})
        rowsOff[n] = false;
    EXPECT_EQ(menuStates(*main), rowsOff);
    // Opened again in that state, only the distances are offered.
    w = open();
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_FALSE(w->Option2->isEnabled());
    // Tab reaches the options that can still mend the rows, at the first of them: with none
    // chosen and the first disabled, the group had no stop at all.
    w->show();
    w->activateWindow();
    w->Command1->setFocus();
    std::vector<QWidget*> pressed;
    // Follows the Tab order from OK until it comes round to OK again. The bound of 20 ends the
    // walk if it never does, and a null focus widget ends it too.
    for (QWidget* at = w->Command1; at && pressed.size() < 20;) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = w->focusWidget();
        if (at == w->Command1)
            break;
        pressed.push_back(at);
    }
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), w->Option3), pressed.end());
    // The options act as one group for Tab, so the arrival at Option3 must not be followed by
    // stops at the other two.
    for (QWidget* later : {static_cast<QWidget*>(w->Option4), static_cast<QWidget*>(w->Option5)})
        EXPECT_EQ(std::find(pressed.begin(), pressed.end(), later), pressed.end())
            << "one stop for the group";
    // A larger distance mends it.
    w->Option3->select();
    // 150 is more than the step of 100 between sites, so no step breaks a row and all 252 sites
    // fall into one.
    w->Text1->setText("150");
    w->Command1_Click();
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_EQ(menuStates(*main), allData(true, true));
}

// A row assignment of the import that passes the row limit opens the window itself.
TEST_F(RowEditWindow, ImportPastTheRowLimitOpensIt) {
    start();
    std::string far;
    // 260 sites, each 100 from the last, are enough to take the row assignment past 250 rows.
    for (int i = 0; i < 260; ++i)
        far += quendle::testing::record(std::to_string(i + 1), std::to_string(100 * i), "0", "40",
                                        "30") +
               "\r\n";
    importFile("far.txt", far);
    frmDataEdit* w = st.windows.find<frmDataEdit>();
    ASSERT_NE(w, nullptr);
    // The window comes up already limited to the distances, because RowCounter is past the limit
    // when it starts.
    EXPECT_FALSE(w->Option1->isEnabled());
    EXPECT_FALSE(w->Option2->isEnabled());
}

} // namespace
