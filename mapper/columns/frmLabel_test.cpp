// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/columns/frmLabel.h"

#include "mapper/FrmGraph.h"
#include "mapper/columns/frmAdjXY.h"
#include "mapper/columns/frmCreateColumn.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/columns/frmShowStat.h"
#include "mapper/columns/testtable.h"

#include <QPushButton>

namespace {

using mapper::frmLabel;

// Checks the rename window through the main window's menu, on a one-row table with four named
// columns. The tests type into the boxes, call the click methods directly, and then compare the
// table's labels with the main window's and look the window up again to see whether it closed. The
// last test loads its own table and compares the help documents of four column windows.
struct Labels : mapper::testing::Columns {
    frmLabel* open() {
        table({{0, 0, 1, 2, 3, 4}}, {"EM38h", "EM38v", "EC1", "EC2"});
        main->mnuChange_Click();
        return st.windows.find<frmLabel>();
    }
};

TEST_F(Labels, ChangeRewritesShownColumnsOnly) {
    frmLabel* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Rename Columns");
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(w->Text1[i]->isVisibleTo(w), i < 4) << i;
        EXPECT_EQ(w->Label1[i]->isVisibleTo(w), i < 4) << i;
    }
    EXPECT_EQ(w->Text1[3]->text(), "EC2");
    shot(w, "frmLabel");
    w->Text1[0]->setText(" deep ");
    w->Text1[1]->setText("");
    w->Command1_Click();
    // Blanks around a label and an empty label are stored as typed, and the list keeps four
    // entries although the window has ten boxes.
    EXPECT_EQ(st.data.ColLabel, (std::vector<std::string>{" deep ", "", "EC1", "EC2"}));
    // The two spaces are the separator after the number and the label's own leading blank.
    EXPECT_EQ(main->Label7[0]->text(), "1.  deep ");
    EXPECT_EQ(main->Label7[1]->text(), "2. ");
    EXPECT_EQ(main->Label7[3]->text(), "4. EC2");
    EXPECT_FALSE(main->Label7[4]->isVisibleTo(main.get()));
    EXPECT_EQ(st.windows.find<frmLabel>(), nullptr);
}

TEST_F(Labels, CancelChangesNothing) {
    frmLabel* w = open();
    w->Text1[0]->setText("other");
    w->Command9_Click();
    // The typed text lived in the box alone, so closing by Cancel leaves both the table and the
    // main window with the old name.
    EXPECT_EQ(st.data.ColLabel[0], "EM38h");
    EXPECT_EQ(main->Label7[0]->text(), "1. EM38h");
    EXPECT_EQ(st.windows.find<frmLabel>(), nullptr);
}

TEST_F(Labels, EightBoxesHoldSixteenCharactersTheLastTwoMore) {
    frmLabel* w = open();
    for (std::size_t i = 0; i < 10; ++i) {
        w->Text1[i]->clear();
        // Inserting goes through the length limit as typing does: of twenty characters, boxes 0 to
        // 7 keep sixteen and boxes 8 and 9 keep all.
        w->Text1[i]->insert(QString(20, 'a'));
        EXPECT_EQ(w->Text1[i]->text().size(), i < 8 ? 16 : 20) << i;
        EXPECT_EQ(w->Text1[i]->toolTip(), i < 8 ? "Enter new column label" : "") << i;
    }
}

TEST_F(Labels, ANewTableClosesTheWindow) {
    open();
    // The constructor registered the window for this kind of change, so the notice alone closes
    // it, without a click.
    st.dataChanged(mapper::kind::All);
    EXPECT_EQ(st.windows.find<frmLabel>(), nullptr);
}

// Each column window opens its own help document.
TEST_F(Labels, HelpDocuments) {
    table({{0, 0, 1}, {1, 1, 2}}, {"EM"});
    main->mnuChange_Click();
    st.windows.find<frmLabel>()->CHelp_Click();
    main->mnuCreateColumn_Click();
    st.windows.find<mapper::frmCreateColumn>()->CHelp_Click();
    main->mnuOutput_Click();
    st.windows.find<mapper::frmOutput>()->CHelp_Click();
    main->mnuAdjustXY_Click();
    st.windows.find<mapper::frmAdjXY>()->cmdHelp_Click();
    // The messages are compared by position, so the windows above must ask for help in the same
    // order as the names in docs.
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 4u);
    const char* docs[] = {"hdoc28.rtf", "hdoc26.rtf", "hdoc30.rtf", "hdoc36.rtf"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(texts[i].find(docs[i]), std::string::npos) << texts[i];
}

} // namespace
