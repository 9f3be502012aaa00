// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/testing/tabwalk.h"
#include "doreridoz/app/profiles/proimport_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

using namespace doreridoz;

namespace {

// Drives the VUZE sheet through its real controls, with a project chosen in the import window.
// SetUp opens that window, picks the project and then opens the sheet, in that order because the
// later steps work on the window found by the first. The tests click boxes and lists, then compare
// the sheet's codes, the rows shown, the messages and the layout that reaches the import window.
// Where a test types secondary labels it does so last, since a change of bulk density, count or
// Total Salt empties those boxes.
struct VuzeSheet : doreridoz::testing::ProfileImport {
    frmVUZEInput* s = nullptr;
    void SetUp() override {
        ProfileImport::SetUp();
        open();
        chooseProject();
        s = vuzeSheet();
        ASSERT_NE(s, nullptr);
    }
    // Clicks the box instead of setting BDOption, so that checkPair_Click runs and moves the
    // secondary rows.
    void setBulkDensity(bool present) { s->Check[present ? 5 : 6]->click(); }
    // A sheet that OK accepts: 5 sites, 2 depths, units filled.
    void fillValid() {
        s->Text1->setText("5");
        // List positions count from 0, so position 1 is the item "2".
        s->Combo1->setListIndex(1);
        s->Text2->setText("cm");
        s->Text3->setText("dS/m");
    }
};

} // namespace

TEST_F(VuzeSheet, StartsWithSpGravimetricAndNoBulkDensity) {
    EXPECT_EQ(s->windowTitle(), "VUZE Profile Data File Format Sheet");
    EXPECT_EQ(s->TexOption, 1);
    EXPECT_EQ(s->WCOption, 2);
    EXPECT_EQ(s->BDOption, 2);
    // The same sum that OK stores as the last flag: option 2 with column 0, meaning no Total Salt
    // column.
    EXPECT_EQ(s->TSOption * 100 + s->TSDataCol, 200);
    EXPECT_TRUE(s->Frame6->isHidden());
    EXPECT_FALSE(s->cTS[1]->isEnabled());
    EXPECT_TRUE(s->lblTS->isHidden());
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(forms::foreColour(s->Check[i]),
                  forms::qbColor(i == 1 || i == 4 || i == 6 ? 9 : 0))
            << i;
}

TEST_F(VuzeSheet, CheckBoxPairsKeepExactlyOneChoice) {
    struct Step {
        int box;
        int tex, wc, bd;
    };
    // The steps run one after another on the same sheet, so a row shows the codes left by all
    // clicks up to it. The click on box 3, for instance, changes the water code while texture
    // keeps the 1 of the step before.
    const Step steps[] = {
        {2, 2, 2, 2}, // the other box moves the choice
        {2, 2, 2, 2}, // the chosen box stays chosen
        {1, 1, 2, 2}, {3, 1, 1, 2}, {5, 1, 1, 1}, {6, 1, 1, 2},
    };
    for (const Step& st : steps) {
        s->Check[st.box]->click();
        EXPECT_EQ(s->TexOption, st.tex) << st.box;
        EXPECT_EQ(s->WCOption, st.wc) << st.box;
        EXPECT_EQ(s->BDOption, st.bd) << st.box;
        for (int pair = 0; pair < 3; ++pair)
            EXPECT_NE(s->Check[2 * pair + 1]->isChecked(), s->Check[2 * pair + 2]->isChecked());
    }
}

TEST_F(VuzeSheet, ColumnCountFollowsBulkDensityAndSecondaryVariables) {
    struct Case {
        bool bulkDensity;
        int secondary;
        int columns;
        int firstRow, lastRow; // rows of Frame6 shown
    };
    // Expected counts follow 7 - BDOption + NSecVars: with bulk density and 4 variables 7 - 1 + 4
    // = 10, with neither 7 - 2 + 0 = 5. A first row of 0 and a last row of -1 match no column, so
    // no row may be shown.
    const Case cases[] = {{true, 4, 10, 7, 10},
                          {false, 4, 9, 6, 9},
                          {true, 0, 6, 0, -1},
                          {false, 0, 5, 0, -1},
                          {true, 2, 8, 7, 8}};
    for (const Case& c : cases) {
        setBulkDensity(c.bulkDensity);
        s->Combo2->setListIndex(c.secondary);
        EXPECT_EQ(s->inputColumns(), c.columns);
        EXPECT_EQ(s->Frame6->isHidden(), c.secondary == 0);
        // isHidden tells a widget's own state, not that of its parent, so the rows are checked
        // even while Frame6 itself is hidden.
        for (int col = 6; col <= 10; ++col)
            EXPECT_EQ(!s->RowCaption[col]->isHidden(), col >= c.firstRow && col <= c.lastRow)
                << c.columns << " column " << col;
    }
}

TEST_F(VuzeSheet, TotalSaltTakesTheFirstSecondaryColumnByDefault) {
    struct Case {
        bool bulkDensity;
        int option; // 1 Total Salt, 2 TDS
        int column;
        const char *label, *units;
        int code;
    };
    // The code is the same for both kinds, since it holds just the option 1 and the column; label
    // and units tell Total Salt from TDS.
    const Case cases[] = {{false, 1, 6, "Total Salt", "mg/kg", 106},
                          {false, 2, 6, "TDS", "ppm", 106},
                          {true, 1, 7, "Total Salt", "mg/kg", 107},
                          {true, 2, 7, "TDS", "ppm", 107}};
    for (const Case& c : cases) {
        setBulkDensity(c.bulkDensity);
        // The count comes before the option click because the Total Salt and TDS buttons are
        // disabled until there is a secondary variable. Position 2 means two variables, as this
        // list starts at 0.
        s->Combo2->setListIndex(2);
        s->cTS[c.option]->click();
        EXPECT_EQ(s->TSOption * 100 + s->TSDataCol, c.code);
        const int t = 4 + 2 * (c.column - 6);
        EXPECT_EQ(s->Text[t]->text(), c.label);
        EXPECT_EQ(s->Text[t + 1]->text(), c.units);
        // Only the secondary columns can be chosen.
        for (int col = 6; col <= 10; ++col)
            EXPECT_EQ(s->oTS[col]->isEnabled(), col == c.column || col == c.column + 1) << col;
    }
    // Another column moves the text with it; the code follows.
    s->oTS[8]->click();
    // The last case left TDS in column 7. Column 8 gives 100 + 8, its label box is 4 + 2 * 2 = 8,
    // and box 6 of column 7 has been emptied.
    EXPECT_EQ(s->TSOption * 100 + s->TSDataCol, 108);
    EXPECT_EQ(s->Text[8]->text(), "TDS");
    EXPECT_TRUE(s->Text[6]->text().isEmpty());
}

TEST_F(VuzeSheet, NewChoicesEmptyTheSecondaryBoxesAndResetTotalSalt) {
    using Action = std::function<void(frmVUZEInput*)>;
    // The first two actions repeat a choice already made, three variables and no bulk density. The
    // reset therefore has to follow the pick itself and not a change of value.
    const std::pair<const char*, Action> actions[] = {
        {"secondary count", [](frmVUZEInput* v) { v->Combo2->setListIndex(3); }},
        {"bulk density box", [](frmVUZEInput* v) { v->Check[6]->click(); }},
        {"total salt option", [](frmVUZEInput* v) { v->cTS[0]->click(); }},
    };
    for (const auto& [name, act] : actions) {
        s->Combo2->setListIndex(3);
        s->cTS[1]->click();
        // Without bulk density Total Salt sits in column 6, so box 7, the units of column 7, is
        // free to hold text the user typed.
        s->Text[7]->setText("typed");
        act(s);
        EXPECT_TRUE(s->Text[7]->text().isEmpty()) << name;
        EXPECT_TRUE(s->Text[6]->text().isEmpty()) << name;
        EXPECT_EQ(s->TSOption * 100 + s->TSDataCol, 200) << name;
    }
}

TEST_F(VuzeSheet, OkRefusesAnIncompleteSheetInOrder) {
    struct Case {
        const char* sites;
        int depthIndex;
        const char *depthUnits, *ecUnits;
        bool emptySecondaryLabel;
        const char* message;
    };
    // A row spoils one thing and leaves the rest valid, so the message shown belongs to that
    // fault. Four sites are refused and five pass.
    const Case cases[] = {
        {"", 1, "cm", "dS/m", false, "Error: Invalid # of sample sites."},
        {"0", 1, "cm", "dS/m", false, "Error: Invalid # of sample sites."},
        {"4", 1, "cm", "dS/m", false, "Error: Insufficient # of sample sites to analyze."},
        {"5", -1, "cm", "dS/m", false, "Error: Invalid # of sample depths."},
        {"5", 1, "cm", "dS/m", true, "Error: 1 or more column labels have not been specified."},
        {"5", 1, "", "dS/m", false, "Error: Please specify the sample depth units."},
        {"5", 1, "cm", "", false, "Error: Please specify the soil salinity measurement units."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(s = vuzeSheet());
        s->Text1->setText(c.sites);
        if (c.depthIndex >= 0)
            s->Combo1->setListIndex(c.depthIndex);
        // One variable without bulk density makes column 6 the secondary column, labelled in
        // Text[4]. The label is typed afterwards because this pick empties the boxes.
        s->Combo2->setListIndex(1);
        if (!c.emptySecondaryLabel)
            s->Text[4]->setText("Clay");
        s->Text2->setText(c.depthUnits);
        s->Text3->setText(c.ecUnits);
        tp.dialogs.clear();
        s->Command1_Click();
        expectOnlyMessage(c.message, true);
        EXPECT_NE(st.windows.find<frmVUZEInput>(), nullptr);
        EXPECT_FALSE(w->formatDefined());
        // Cancelling closes the refused sheet, so the next case starts on a new one with its
        // starting choices.
        s->Command2_Click();
    }
}

TEST_F(VuzeSheet, OkHandsTheLayoutToTheImportWindow) {
    fillValid();
    setBulkDensity(true);
    s->Check[2]->click();
    s->Check[3]->click();
    // Two variables after bulk density make columns 7 and 8. TDS takes the first of them, which
    // gives the code 107 and leaves column 8 for the typed label.
    s->Combo2->setListIndex(2);
    s->cTS[2]->click();
    s->Text[8]->setText("Boron"); // column 8, units left empty
    tp.dialogs.clear();
    s->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.windows.find<frmVUZEInput>(), nullptr);
    EXPECT_TRUE(w->formatDefined());
    EXPECT_EQ(w->Label7->text(), "VUZE / defined");
    const RawProfileFormat& f = w->pendingFormat();
    EXPECT_EQ(f.type, ProfileType::Vuze);
    EXPECT_EQ(f.sites, 5);
    EXPECT_EQ(f.depths, 2);
    EXPECT_EQ(f.columns, 8);
    EXPECT_EQ(f.flags.TextureKind, 2);
    EXPECT_EQ(f.flags.WaterKind, 1);
    EXPECT_EQ(f.flags.BulkDenKind, 1);
    EXPECT_EQ(f.flags.TSaltCode, 107);
    const std::vector<std::string> labels = {"Site ID", "Sample Depth", "ECe", "%Clay",
                                             "Vol WC",  "Bulk Den",     "TDS", "Boron"};
    const std::vector<std::string> units = {"#",     "cm",    "dS/m", "%",
                                            "ratio", "g/cm3", "ppm",  "none"};
    // Only the first eight entries are compared, as many as f.columns announces; the label and
    // unit lists have room for more columns.
    EXPECT_EQ(std::vector<std::string>(f.labels.begin(), f.labels.begin() + 8), labels);
    EXPECT_EQ(std::vector<std::string>(f.units.begin(), f.units.begin() + 8), units);
    // Nothing loaded changes before the import itself.
    EXPECT_TRUE(st.profile.ProLabel.empty());
}

// The typed labels and units of the columns handed over go into the saved file between double
// quotes, as on the Generic sheet; a secondary row beyond the chosen count is not checked.
TEST_F(VuzeSheet, ATypedLabelOrUnitWithADoubleQuoteIsRefused) {
    const char* refused = "Error!  A column label or unit can not hold a double quote (\") or a "
                          "line break.\nPlease re-enter this label or unit...";
    // With one secondary variable, its boxes are Text[6] and Text[7] with bulk density and Text[4]
    // and Text[5] without. Text[10] belongs to column 9, which is beyond the count in the last
    // case.
    const struct {
        const char* what;
        bool bulkDensity;
        std::function<forms::TextBox*(frmVUZEInput*)> box; // nullptr: nothing spoilt
        bool refusedIt;
    } cases[] = {
        {"salinity units", true, [](frmVUZEInput* v) { return v->Text3; }, true},
        {"first secondary label, no bulk density", false,
         [](frmVUZEInput* v) { return v->Text[4]; }, true},
        {"secondary units", true, [](frmVUZEInput* v) { return v->Text[7]; }, true},
        {"secondary row not chosen", true, [](frmVUZEInput* v) { return v->Text[10]; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(s = vuzeSheet());
        fillValid();
        setBulkDensity(c.bulkDensity);
        s->Combo2->setListIndex(1); // one secondary column
        // Both possible first label boxes are filled, so that an empty label cannot be refused
        // before the quote is looked at.
        s->Text[4]->setText("Clay");
        s->Text[6]->setText("Boron");
        c.box(s)->setText("m\"S");
        tp.dialogs.clear();
        s->Command1_Click();
        if (c.refusedIt) {
            expectOnlyMessage(refused, true);
            EXPECT_NE(st.windows.find<frmVUZEInput>(), nullptr);
            EXPECT_FALSE(w->formatDefined());
            s->Command2_Click();
        } else {
            EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
            EXPECT_TRUE(w->formatDefined());
        }
    }
}

TEST_F(VuzeSheet, AnEmptySitesBoxKeepsTheLastNumberRead) {
    fillValid();
    s->Text1->setText("12");
    // Reviewing the format reads the 12 into the site count. With the box empty afterwards, OK
    // leaves that count as it is.
    s->Command3_Click();
    s->Text1->clear();
    tp.dialogs.clear();
    s->Command1_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(w->pendingFormat().sites, 12);
}

TEST_F(VuzeSheet, SitesBoxTakesThreeDigitsOnly) {
    s->Text1->setFocus();
    tp.dialogs.clear();
    for (QChar ch : QString("1a234")) {
        // The event carries a character but no key code, so the box has to judge the text. The "a"
        // is refused with a beep, and the 4 no longer fits into three characters.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(s->Text1, &key);
    }
    EXPECT_EQ(s->Text1->text(), "123");
    EXPECT_GE(tp.dialogs.beeps, 1);
}

// Typing the sheet from the top with Tab between the values fills the boxes in the order the
// sheet reads: the depth and variable counts, not the units boxes further down.
TEST_F(VuzeSheet, TabFollowsTheSheetInReadingOrder) {
    s->activateWindow();
    // Focus widgets are reported for the active window only, so the typing below would have no
    // target before the sheet is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    s->Text1->setFocus();
    for (const char* typed : {"15", "4", "0"}) {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(s->Text1->text(), "15");
    EXPECT_EQ(s->Combo1->currentText(), "4");
    EXPECT_EQ(s->Combo2->currentText(), "0");
    EXPECT_EQ(s->Text2->text(), "");
    EXPECT_EQ(s->Text3->text(), "");
    // With no secondary variables cTS1 and cTS2 are disabled, and the column buttons and secondary
    // boxes are hidden. That leaves cTS0 as the one stop between the check boxes and OK.
    EXPECT_EQ(forms::testing::tabWalk(s),
              (std::vector<std::string>{"Text1", "Combo1", "Combo2", "CHelp", "Text2", "Text3",
                                        "Check1", "Check2", "Check3", "Check4", "Check5",
                                        "Check6", "cTS0", "Command1", "Command2", "Command3"}));
}

// The sites box filters its keys; Esc in any of the sheet's boxes cancels the sheet. Taken for a
// refused character (a beep), Esc would never reach the sheet's Cancel.
TEST_F(VuzeSheet, EscCancelsTheSheetFromItsFilteredBoxes) {
    s->Text1->setFocus();
    tp.dialogs.clear();
    // Esc closes the sheet alone; the import window behind it stays open.
    QTest::keyClick(s->Text1, Qt::Key_Escape);
    EXPECT_EQ(tp.dialogs.beeps, 0);
    EXPECT_EQ(st.windows.find<frmVUZEInput>(), nullptr);
    EXPECT_TRUE(windowOpen());
}
