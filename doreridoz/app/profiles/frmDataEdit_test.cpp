// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "forms/controls.h"
#include "doreridoz/app/mlr_fixture.h"
#include "doreridoz/app/testfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

using namespace doreridoz;

namespace {

constexpr const char* Title = "TAVO-Doreridoz";

// Rows numbered so that every cell tells where it came from: site s (ID 100 + s), depth k
// (15, 45, ...), value 10 s + k in column 3.
ProfileData profile(int sites, int depths) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe"};
    d.ProUnits = {"#", "cm", "dS/m"};
    for (int s = 1; s <= sites; ++s)
        for (int k = 1; k <= depths; ++k)
            d.ProData.push_back({100.0 + s, 15.0 + 30 * (k - 1), 10.0 * s + k});
    return d;
}

struct DataEdit : doreridoz::testing::Program {
    frmDataEdit* w = nullptr;

    void SetUp() override { start(); }
    void load(const ProfileData& d, int sites, int depths) {
        loadProfile(d, sites, depths, ProfileType::Vuze);
    }
    void open(int sites, int depths) {
        load(profile(sites, depths), sites, depths);
        w = st.windows.show<frmDataEdit>([this] { return new frmDataEdit(st, *main, *main); });
        ASSERT_NE(w, nullptr);
    }
    bool shown(const QWidget* c) const { return c->isVisibleTo(w); }
    std::vector<QString> values() const {
        std::vector<QString> v;
        for (int i = 0; i < 3; ++i)
            v.push_back(w->Text1[i]->text());
        return v;
    }
    void jump(const char* row) {
        w->Text2->setText(row);
        w->Command3_Click();
    }
};

TEST_F(DataEdit, OpensIdleAndTheValueFramePagesThroughTheRows) {
    open(2, 2);
    EXPECT_EQ(w->windowTitle(), "Data Editing Window");
    EXPECT_FALSE(shown(w->Frame1));
    EXPECT_FALSE(shown(w->Frame2));
    EXPECT_EQ(w->Command6->text(), "Cancel");
    EXPECT_EQ(w->Command6->toolTip(), " exit without editing any data ");
    EXPECT_TRUE(w->Command6->isEnabled());
    EXPECT_EQ(st.SumSource, "pro");

    w->Check1->setChecked(true);
    EXPECT_TRUE(shown(w->Frame1));
    EXPECT_EQ(forms::foreColour(w->Check1), forms::qbColor(9));
    EXPECT_EQ(w->Command6->text(), "Finished");
    EXPECT_EQ(w->Command6->toolTip(),
              " return to the Summarize / Edit / Save Profile Data window ");
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_EQ(w->Label1[0]->text(), "1   Site ID");
    EXPECT_EQ(w->Label1[2]->text(), "3   ECe");
    EXPECT_EQ(w->Text1[2]->accessibleName(), "3   ECe");
    EXPECT_FALSE(shown(w->Text1[3]));
    EXPECT_FALSE(shown(w->Label1[11]));
    EXPECT_EQ(values(), (std::vector<QString>{"101", "15", "11"}));
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command2->isEnabled());

    const struct {
        bool forward; // ">>", else "<<"
        int row;
        bool prev, next;
        std::vector<QString> values;
    } steps[] = {
        {true, 2, true, true, {"101", "45", "12"}},  {true, 3, true, true, {"102", "15", "21"}},
        {true, 4, true, false, {"102", "45", "22"}}, {false, 3, true, true, {"102", "15", "21"}},
        {false, 2, true, true, {"101", "45", "12"}}, {false, 1, false, true, {"101", "15", "11"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        if (step.forward)
            w->Command2_Click();
        else
            w->Command1_Click();
        EXPECT_EQ(w->currentRow(), step.row);
        EXPECT_EQ(w->Label7->text(), QString::number(step.row));
        EXPECT_EQ(w->Command1->isEnabled(), step.prev);
        EXPECT_EQ(w->Command2->isEnabled(), step.next);
        EXPECT_EQ(values(), step.values);
    }
    // Paging without typing changes nothing.
    EXPECT_EQ(st.profile.ProData, profile(2, 2).ProData);
    EXPECT_EQ(main->LblPsave->text(), "n/a (file already exists)");
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(DataEdit, OneRowDisablesBothPagingButtons) {
    open(1, 1);
    w->Check1->setChecked(true);
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
}

// Stored edits mark the data modified: a save mark that said nothing about edits would still show
// a saved file for data changed here.
TEST_F(DataEdit, StoredEditsGoIntoTheDataAndMarkThemModified) {
    open(2, 2);
    st.profile.ProData[1][2] = 1.0 / 3; // more digits than a box shows
    w->Check1->setChecked(true);
    w->Text1[2]->setText("7.25");
    w->Command2_Click(); // stores row 1
    EXPECT_EQ(st.profile.ProData[0][2], 7.25);
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(1));

    // Row 2 shown and paged past untouched keeps its full value, not the 15 shown digits.
    EXPECT_EQ(w->Text1[2]->text(), "0.333333333333333");
    main->LblPsave->setText(">> saved <<");
    w->Command2_Click();
    EXPECT_EQ(st.profile.ProData[1][2], 1.0 / 3);
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");

    // An emptied box stores 0; OK stores the shown row and closes the frame.
    w->Text1[1]->setText("");
    w->Command4_Click();
    EXPECT_EQ(st.profile.ProData[2][1], 0);
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_FALSE(shown(w->Frame1));
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(forms::foreColour(w->Check1), forms::qbColor(0));
    EXPECT_TRUE(w->Command6->isEnabled());

    // Unticking the box drops what was typed in the shown row.
    w->Check1->setChecked(true);
    w->Text1[2]->setText("99");
    w->Check1->setChecked(false);
    EXPECT_EQ(st.profile.ProData[0][2], 7.25);

    // Opening the frame again starts at row 1, whatever row was shown before.
    w->Check1->setChecked(true);
    w->Command2_Click();
    w->Command2_Click();
    w->Command4_Click();
    w->Check1->setChecked(true);
    EXPECT_EQ(w->currentRow(), 1);
    EXPECT_EQ(w->Label7->text(), "1");

    // Closing keeps the stored edits; the flags stay as the opener left them.
    st.ProValidated = false;
    w->Check1->setChecked(false);
    w->Command6_Click();
    EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
    EXPECT_EQ(st.profile.ProData[0][2], 7.25);
    EXPECT_FALSE(st.ProValidated);
}

// Typed numbers are read with "." whatever the locale: read through the machine's locale, "2.5"
// would be stored as 25 or 2 under a decimal-comma locale.
TEST_F(DataEdit, TypedValuesAreReadWithAPointWhateverTheLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open(2, 2);
    w->Check1->setChecked(true);
    w->Text1[2]->setText("2.5");
    w->Text1[1]->setText("1E-05");
    w->Command4_Click();
    QLocale::setDefault(before);
    EXPECT_EQ(st.profile.ProData[0][2], 2.5);
    EXPECT_EQ(st.profile.ProData[0][1], 1e-05);
}

TEST_F(DataEdit, JumpRoundsHalvesToEvenAndRefusesRowsOutsideTheData) {
    open(10, 4); // 40 rows
    w->Check1->setChecked(true);
    const std::string refusal =
        "Error! Invalid row number!  Please re-enter number between 1 and  40";
    const struct {
        const char* typed;
        int row; // 0: refused, the row stays
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {"40", 40}, {"1", 1},  {"40.4", 0},
                 {"0.6", 0}, {"41", 0},  {"-3", 0},  {"12", 12}};
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        tp.dialogs.clear();
        jump(c.typed);
        if (c.row) {
            row = c.row;
            EXPECT_TRUE(tp.dialogs.shown.empty());
            EXPECT_EQ(w->Text2->text(), c.typed);
        } else {
            // The error's beep and message, then the emptied jump box refuses its empty
            // text with a beep of its own.
            expectOnlyMessage(refusal, true);
            EXPECT_EQ(tp.dialogs.beeps, 2);
            EXPECT_EQ(w->Text2->text(), "");
        }
        EXPECT_EQ(w->currentRow(), row);
        EXPECT_EQ(w->Label7->text(), QString::number(row));
        EXPECT_EQ(w->Command1->isEnabled(), row != 1);
        EXPECT_EQ(w->Command2->isEnabled(), row != 40);
    }
    // Row 12 is site 3, depth 4.
    EXPECT_EQ(values(), (std::vector<QString>{"103", "105", "34"}));
}

TEST_F(DataEdit, JumpStoresTheShownRowFirst) {
    open(2, 2);
    w->Check1->setChecked(true);
    w->Text1[2]->setText("5");
    jump("9");
    EXPECT_EQ(st.profile.ProData[0][2], 5);
    EXPECT_EQ(w->currentRow(), 1);
    EXPECT_EQ(values(), (std::vector<QString>{"101", "15", "5"}));
}

TEST_F(DataEdit, BoxesRefuseTextThatIsNoNumberWithOneBeep) {
    open(2, 2);
    w->Check1->setChecked(true);
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"12", false}, {"-0.5", false}, {"1E-3", false}, {" 4 ", false},
                 {"1,5", true}, {"abc", true},   {"1.2.3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        for (forms::TextBox* box : {w->Text1[2], w->Text2}) {
            tp.dialogs.clear();
            box->setText(c.typed);
            EXPECT_EQ(tp.dialogs.beeps, c.refused ? 1 : 0);
            EXPECT_EQ(box->text(), c.refused ? "" : c.typed);
        }
    }
    // An emptied value box is allowed (it stores 0); an emptied jump box is not.
    tp.dialogs.clear();
    w->Text1[2]->setText("");
    EXPECT_EQ(tp.dialogs.beeps, 0);
    w->Text2->setText("3");
    w->Text2->setText("");
    EXPECT_EQ(tp.dialogs.beeps, 1);
    // Hidden value boxes do not check.
    tp.dialogs.clear();
    w->Text1[5]->setText("x");
    EXPECT_EQ(tp.dialogs.beeps, 0);
}

TEST_F(DataEdit, LabelFrameStoresLabelsAndUnitsOnOkOnly) {
    open(2, 2);
    w->Check1->setChecked(true);
    w->Check2->setChecked(true);
    EXPECT_TRUE(shown(w->Frame2));
    EXPECT_EQ(forms::foreColour(w->Check2), forms::qbColor(9));
    EXPECT_EQ(w->Text3[2]->text(), "ECe");
    EXPECT_EQ(w->Text4[2]->text(), "dS/m");
    EXPECT_FALSE(shown(w->Text3[3]));
    EXPECT_FALSE(shown(w->Label3[3]));
    EXPECT_EQ(w->Text3[2]->accessibleName(), "Column Label 3");

    // Unticking discards what was typed.
    w->Text3[2]->setText("EC");
    w->Check2->setChecked(false);
    EXPECT_EQ(st.profile.ProLabel[2], "ECe");
    EXPECT_FALSE(w->Command6->isEnabled()); // the value frame is still open

    w->Check2->setChecked(true);
    w->Text3[2]->setText("ECe 1:1");
    w->Text4[2]->setText("mS/cm");
    w->Command5_Click();
    EXPECT_EQ(st.profile.ProLabel[2], "ECe 1:1");
    EXPECT_EQ(st.profile.ProUnits[2], "mS/cm");
    EXPECT_EQ(w->Label1[2]->text(), "3   ECe 1:1");
    EXPECT_FALSE(shown(w->Frame2));
    EXPECT_FALSE(w->Check2->isChecked());
    EXPECT_EQ(main->LblPsave->text(), "<modified>");
    EXPECT_FALSE(w->Command6->isEnabled());
    w->Command4_Click();
    EXPECT_TRUE(w->Command6->isEnabled());
}

// An edited label may become the response name that the prediction files hold between double
// quotes, and labels and units are quoted in the saved profile file: one with a double quote is
// refused before anything is stored, and the frame stays open for it.
TEST_F(DataEdit, ALabelOrUnitWithADoubleQuoteIsRefusedAndNothingIsStored) {
    const char* refused = "Error!  A column label or unit can not hold a double quote (\") or a "
                          "line break.\nPlease re-enter this label or unit...";
    open(2, 2);
    main->LblPsave->setText(">> saved <<");
    w->Check2->setChecked(true);
    for (const auto& [box, text] :
         {std::pair{w->Text3[2], "ECe \"lab\""}, std::pair{w->Text4[1], "c\nm"}}) {
        SCOPED_TRACE(text);
        w->Text3[0]->setText("Site");
        box->setText(text);
        tp.dialogs.clear();
        w->Command5_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text, refused);
        EXPECT_EQ(tp.dialogs.last().title, Title);
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_TRUE(shown(w->Frame2));
        EXPECT_TRUE(w->Check2->isChecked());
        EXPECT_EQ(st.profile.ProLabel,
                  (std::vector<std::string>{"Site ID", "Sample Depth", "ECe"}));
        EXPECT_EQ(st.profile.ProUnits, (std::vector<std::string>{"#", "cm", "dS/m"}));
        EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
        box->setText(box == w->Text3[2] ? "ECe" : "cm");
    }
    w->Text3[2]->setText("ECe 'lab', 1:1");
    w->Command5_Click();
    EXPECT_EQ(st.profile.ProLabel[2], "ECe 'lab', 1:1");
    EXPECT_FALSE(shown(w->Frame2));
}

TEST_F(DataEdit, CountsBeyondTheDataAreNeverPagedTo) {
    // The main window claims 3 sites of 2 depths and 4 columns; the data hold 2 x 2 x 3.
    load(profile(2, 2), 3, 2);
    st.profileInfo.columns = 4;
    main->ShowProfileInfo();
    w = st.windows.show<frmDataEdit>([this] { return new frmDataEdit(st, *main, *main); });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rowCount(), 4);
    w->Check1->setChecked(true);
    EXPECT_EQ(w->Text1[3]->text(), "");
    w->Text1[3]->setText("8");
    jump("4");
    jump("4");
    w->Command2_Click();
    EXPECT_EQ(w->currentRow(), 4);
    EXPECT_EQ(st.profile.ProData.size(), 4u);
    EXPECT_EQ(st.profile.ProData[0].size(), 3u);
}

TEST_F(DataEdit, EditDataOfTheSummaryWindowOpensItAndHelpNamesDocument53) {
    load(profile(2, 2), 2, 2);
    main->mnuValidatePro_Click();
    auto* summary = st.windows.find<frmSummarize>();
    ASSERT_NE(summary, nullptr);
    st.ProValidated = true;
    summary->Command3_Click();
    w = st.windows.find<frmDataEdit>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(st.ProValidated);
    EXPECT_EQ(st.SumSource, "pro");

    tp.dialogs.clear();
    w->CHelp->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  File resource error.  TAVO can not find the following file:\n" +
                  (dir.path() / "helpdocs" / "hdoc53.rtf").string());
    EXPECT_EQ(tp.dialogs.last().title, Title);
}

} // namespace

namespace {
struct EditUnderHub : doreridoz::testing::MergedHub {};
} // namespace

// An edit under an open regression hub that only cleared the validated flag would leave the
// accepted merge usable, and the hub would identify and estimate on the values as they were
// before the edit. An edit changes the profile as any other change does: the merge of
// the old values can no longer be used and the hub closes; the editor and the summary window
// it was opened from stay.
TEST_F(EditUnderHub, AnEditEndsTheCalibrationOfTheOldValues) {
    struct Case {
        const char* what;
        std::function<void(frmDataEdit&)> edit;
    };
    const Case cases[] = {
        {"a value",
         [](frmDataEdit& e) {
             e.Check1->setChecked(true);
             e.Text1[2]->setText("50");
             e.Command2_Click();
         }},
        {"a label",
         [](frmDataEdit& e) {
             e.Check2->setChecked(true);
             e.Text3[2]->setText("ECe (lab)");
             e.Command5_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openMerged(8, 2);
        tp.dialogs.answer(forms::Answer::Yes); // already validated: go on
        main->mnuValidatePro_Click();
        frmSummarize* s = st.windows.find<frmSummarize>();
        ASSERT_NE(s, nullptr);
        s->Command3_Click();
        frmDataEdit* e = st.windows.find<frmDataEdit>();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(st.regression.usable());
        c.edit(*e);
        EXPECT_FALSE(st.regression.usable());
        EXPECT_EQ(st.windows.find<frmMLR1>(), nullptr);
        EXPECT_EQ(st.windows.find<frmDataEdit>(), e);
        EXPECT_EQ(st.windows.find<frmSummarize>(), s);
        st.windows.closeAll();
    }
}
