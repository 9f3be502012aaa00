// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/testing/tabwalk.h"
#include "doreridoz/app/profiles/proimport_fixture.h"

#include <QGroupBox>
#include <QPushButton>

using namespace doreridoz;

namespace {

// Tests the generic format sheet through its own controls, starting each test from an importer
// window with a project chosen and the sheet open. The tests fill boxes and lists, call the button
// handlers, then look at three places: the sheet's widgets, the messages recorded in tp.dialogs,
// and the format that the importer w holds as pending. OK and Cancel close the sheet, so tests
// that need it again fetch a new pointer into g.
struct GenericSheet : doreridoz::testing::ProfileImport {
    frmGenInput* g = nullptr;
    void SetUp() override {
        // This override replaces the base set-up, so it has to call it before using the importer.
        ProfileImport::SetUp();
        open();
        chooseProject();
        g = genericSheet();
        ASSERT_NE(g, nullptr);
    }
};

} // namespace

TEST_F(GenericSheet, ColumnCountShowsOneRowPerNamedColumn) {
    EXPECT_EQ(g->windowTitle(), "Generic Profile Data File Format Sheet");
    EXPECT_EQ(g->pos(), main->pos() + QPoint(forms::px(1250), forms::px(250)));
    // formLoad fills the list with its signals blocked, so no handler has hidden a row yet.
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(g->Label8[k]->isHidden()) << "all rows show until a count is chosen";
    // The counts rise to 10 and then drop to 4, so rows must be hidden again as well as shown.
    for (int cols : {3, 7, 10, 4}) {
        // The list starts at 3, so 10 columns is item 7.
        g->Combo2->setListIndex(cols - 3);
        EXPECT_EQ(g->NInputCols, cols);
        for (int k = 0; k < 8; ++k) {
            const bool shown = k < cols - 2;
            // isHidden reports the widget's own state, whereas isVisible would also depend on its
            // parents being on screen.
            EXPECT_EQ(!g->Label8[k]->isHidden(), shown) << cols << " row " << k;
            EXPECT_EQ(!g->Text3[2 * k]->isHidden(), shown);
            EXPECT_EQ(!g->Text3[2 * k + 1]->isHidden(), shown);
        }
    }
}

TEST_F(GenericSheet, OkRefusesAnIncompleteSheetInOrder) {
    struct Case {
        const char* sites;
        int depths;  // 0: none chosen
        int columns; // 0: none chosen
        bool emptyLabel;
        const char* depthUnits;
        const char* message;
    };
    // Each case spoils one entry and leaves the rest valid, so the message can only come from that
    // entry's check. The second case and those after it fix the lower limit: 4 sites are refused,
    // 5 get past the count check.
    const Case cases[] = {
        {"", 2, 4, false, "cm", "Error: Invalid # of sample sites."},
        {"4", 2, 4, false, "cm", "Error: Insufficient # of sample sites to analyze."},
        {"5", 0, 4, false, "cm", "Error: Invalid # of sample depths."},
        {"5", 2, 0, false, "cm", "Error! Please select the total number of input columns."},
        {"5", 2, 4, true, "cm", "Error: 1 or more column labels have not been specified."},
        {"5", 2, 4, false, "", "Error: Please specify the sample depth units."},
    };
    for (const Case& c : cases) {
        // The previous pass ended with Cancel, so the old pointer must not be used again.
        ASSERT_TRUE(g = genericSheet());
        g->Text1->setText(c.sites);
        if (c.depths)
            g->Combo1->setListIndex(c.depths - 1);
        if (c.columns)
            g->Combo2->setListIndex(c.columns - 3);
        // Even indexes are the label boxes. All eight are filled, so a label is missing only where
        // the next step clears one.
        for (int i = 0; i < 16; i += 2)
            g->Text3[i]->setText("V");
        // Text3[2] is the label of column 4, the last one shown when 4 columns are chosen.
        if (c.emptyLabel)
            g->Text3[2]->clear();
        g->Text2->setText(c.depthUnits);
        tp.dialogs.clear();
        g->Command1_Click();
        expectOnlyMessage(c.message, true);
        // A refusal keeps the sheet open and gives the importer nothing.
        EXPECT_NE(st.windows.find<frmGenInput>(), nullptr);
        EXPECT_FALSE(w->formatDefined());
        g->Command2_Click();
    }
}

TEST_F(GenericSheet, OkPassesOnlyTheShownColumnsWithDefaultUnits) {
    // The value 3 occurs once here, so finding it in TSaltCode below shows that the flags came
    // from the profile.
    st.profile.ProFlags = {2, 1, 2, 3};
    fillGeneric(g, 6, 3, 5);
    g->Text3[1]->setText("mg/L");
    g->Text3[10]->setText("hidden"); // column 8, not part of a 5-column file
    g->Command1_Click();
    EXPECT_EQ(st.windows.find<frmGenInput>(), nullptr);
    EXPECT_EQ(w->Label7->text(), "Generic / defined");
    const RawProfileFormat& f = w->pendingFormat();
    EXPECT_EQ(f.type, ProfileType::Generic);
    EXPECT_EQ(f.sites, 6);
    EXPECT_EQ(f.depths, 3);
    EXPECT_EQ(f.columns, 5);
    EXPECT_EQ(f.flags.TSaltCode, 3) << "flags carried over, not set";
    // The first two labels are never typed on the sheet; they come with the pending layout.
    EXPECT_EQ(std::vector<std::string>(f.labels.begin(), f.labels.begin() + 5),
              (std::vector<std::string>{"Site ID", "Sample Depth", "V3", "V4", "V5"}));
    // Only column 3 was given units, so columns 4 and 5 get the default "none".
    EXPECT_EQ(std::vector<std::string>(f.units.begin(), f.units.begin() + 5),
              (std::vector<std::string>{"#", "cm", "mg/L", "none", "none"}));
    // Index 7 is column 8, where the text typed into Text3[10] would have landed: 2 * (8 - 3) =
    // 10.
    EXPECT_EQ(f.labels[7], "");
}

// A label or unit is written between double quotes in the saved profile file, and a label may
// become the response name of the prediction files. One typed with a double quote used to pass
// here, and the prediction file made from it was refused by the map program; it is refused where
// it is typed. A box of a hidden row hands nothing over and is not checked.
TEST_F(GenericSheet, ALabelOrUnitWithADoubleQuoteIsRefusedWhereItIsTyped) {
    const char* refused = "Error!  A column label or unit can not hold a double quote (\") or a "
                          "line break.\nPlease re-enter this label or unit...";
    const struct {
        const char* what;
        std::function<forms::TextBox*(frmGenInput*)> box;
        const char* text;
    } cases[] = {
        {"depth units", [](frmGenInput* s) { return s->Text2; }, "c\"m"},
        {"label of column 3", [](frmGenInput* s) { return s->Text3[0]; }, "ECe \"1:1\""},
        {"units of column 5", [](frmGenInput* s) { return s->Text3[5]; }, "\""},
        {"label of column 4", [](frmGenInput* s) { return s->Text3[2]; }, "two\nlines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g = genericSheet());
        fillGeneric(g, 6, 3, 5);
        c.box(g)->setText(c.text);
        // Makes sure the box kept the quote or line break as given; had it altered the text, the
        // refusal below would be tested on something else.
        ASSERT_EQ(c.box(g)->text().toStdString(), c.text);
        tp.dialogs.clear();
        g->Command1_Click();
        expectOnlyMessage(refused, true);
        EXPECT_NE(st.windows.find<frmGenInput>(), nullptr);
        EXPECT_FALSE(w->formatDefined());
        g->Command2_Click();
    }
    // The accepted case: a double quote in the hidden row of column 8 does not matter, and single
    // quotes, commas and colons are allowed in a shown label.
    ASSERT_TRUE(g = genericSheet());
    fillGeneric(g, 6, 3, 5);
    g->Text3[10]->setText("hidden \"8\"");
    g->Text3[0]->setText("ECe 'lab', 1:1");
    tp.dialogs.clear();
    g->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_TRUE(w->formatDefined());
    EXPECT_EQ(w->pendingFormat().labels[2], "ECe 'lab', 1:1");
}

TEST_F(GenericSheet, HelpButtonsOpenTheirDocuments) {
    struct Case {
        std::function<void()> press;
        const char* doc;
    };
    // Each sheet is looked up only when its press runs, so the VUZE sheet is not requested while
    // the table is being built.
    const Case cases[] = {{[this] { g->CHelp->click(); }, "hdoc62.rtf"},
                          {[this] { vuzeSheet()->CHelp->click(); }, "hdoc61.rtf"},
                          {[this] { w->CHelp->click(); }, "hdoc78.rtf"}};
    for (const Case& c : cases) {
        c.press();
        // The help files are absent from the test folder, so the warning's path tells which
        // document each button asked for.
        EXPECT_EQ(tp.dialogs.last().text,
                  "Warning!  File resource error.  TAVO can not find the following file:\n" +
                      (dir / "helpdocs" / c.doc).string());
    }
}

// The counts in the file box come before the help button beside it and the boxes below.
TEST_F(GenericSheet, TabFollowsTheSheetInReadingOrder) {
    // The boxes of the seven hidden rows drop out of the tab order, which leaves only Text3_0 and
    // Text3_1 to be visited.
    g->Combo2->setListIndex(0); // three columns: one row of boxes
    EXPECT_EQ(forms::testing::tabWalk(g),
              (std::vector<std::string>{"Text1", "Combo1", "Combo2", "CHelp", "Text2", "Text3_0",
                                        "Text3_1", "Command1", "Command2", "Command3"}));
}
