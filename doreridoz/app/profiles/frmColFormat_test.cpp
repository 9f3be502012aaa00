// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmColFormat.h"
#include "doreridoz/data/profile_files.h"
#include "doreridoz/app/profiles/proimport_fixture.h"

#include <QPushButton>

using namespace doreridoz;

namespace {

// Tests the column format page at two levels: the lines built from a plain ColumnLayout, and the
// window as opened from a format sheet or the main window. The window tests mostly open the import
// window, choose the project, fill a sheet and press Review Format, then compare pageText by line
// index. The window is looked up afresh each time, so a null result shows that it has closed.
struct FormatDisplay : doreridoz::testing::ProfileImport {
    frmColFormat* display() { return st.windows.find<frmColFormat>(); }
};

// Lines 11 on: one per column; the counts stand on lines 2 to 5.
QStringList columnLines(const QStringList& page, int columns) {
    // mid returns fewer lines when the page ends early, so a test that indexes the result has to
    // check the page size first.
    return page.mid(10, columns);
}

} // namespace

TEST(ColumnFormatPage, ItemsStartAtTheirCharacterColumns) {
    ColumnLayout l;
    l.sites = 7;
    l.depths = 2;
    l.columns = 2;
    l.labels = {"Site ID", "Sample Depth"};
    l.units = {"#", "cm"};
    QStringList text;
    for (const PageLine& line : columnFormatPage(l))
        text << line.text();
    // Ten fixed lines and two columns; a layout that is not loaded has no status line.
    ASSERT_EQ(text.size(), 12);
    // The value belongs at column 50, after 49 characters, and brings its own blank for the sign.
    EXPECT_EQ(text[1], QString("    Number of sample sites:").leftJustified(49) + " 7 ");
    // 7 sites times 2 depths.
    EXPECT_EQ(text[3], QString("    Number of input records:").leftJustified(49) + " 14 ");
    EXPECT_EQ(text[8], QString("    Column #").leftJustified(24) +
                           QString("Label").leftJustified(25) + "Units");
    // The number starts at column 10, after 9 blanks. Its 15 characters reach column 25, where the
    // label starts, and the label's 25 reach column 50 for the units.
    EXPECT_EQ(text[11], QString(9, ' ') + QString(" 2 ").leftJustified(15) +
                            QString("Sample Depth").leftJustified(25) + "cm");
}

TEST(ColumnFormatPage, ListsNoMoreColumnsThanAProfileHolds) {
    ColumnLayout l;
    // 13 has to stay above MaxProfileColumns, or the clamp is not exercised.
    l.columns = 13;
    l.labels.assign(13, "x");
    l.units.assign(13, "u");
    EXPECT_EQ(columnFormatPage(l).size(), 10u + MaxProfileColumns);
}

TEST_F(FormatDisplay, ReviewOfAVuzeSheetListsItsPendingLayout) {
    open();
    chooseProject();
    frmVUZEInput* s = vuzeSheet();
    ASSERT_NE(s, nullptr);
    s->Text1->setText("20");
    s->Combo1->setListIndex(2);
    s->Check[5]->click(); // bulk density present
    s->Combo2->setListIndex(2);
    s->Text2->setText("m");
    s->Text3->setText("dS/m");
    s->Text[6]->setText("Clay");
    s->Text[7]->setText("%");
    s->Text[8]->setText("Boron");
    s->Command3_Click();
    frmColFormat* d = display();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Input Profile Data File Format");
    const QStringList page = d->pageText();
    // 20 sites at 3 depths make 60 records.
    EXPECT_TRUE(page[3].endsWith(" 60 "));
    EXPECT_TRUE(page[4].endsWith(" 8 "));
    EXPECT_EQ(page[6].trimmed(), "Column Input Structure");
    const QStringList cols = columnLines(page, 8);
    // 10 fixed lines and 8 columns. This also guarantees the eight entries of cols that the loop
    // indexes.
    ASSERT_EQ(page.size(), 18);
    // No units are entered for Boron, the last column, and the page is expected to show "none" for
    // it.
    const char* expected[8][2] = {{"Site ID", "#"}, {"Sample Depth", "m"}, {"ECe", "dS/m"},
                                  {"SP", "%"},      {"Grav WC", "%"},      {"Bulk Den", "g/cm3"},
                                  {"Clay", "%"},    {"Boron", "none"}};
    for (int c = 0; c < 8; ++c) {
        const QStringList items = cols[c].split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(items.first(), QString::number(c + 1));
        // Offsets 24 to 48 are the label field, columns 25 to 49; the units take the rest of the
        // line from offset 49.
        EXPECT_EQ(cols[c].mid(24, 25).trimmed(), expected[c][0]);
        EXPECT_EQ(cols[c].mid(49).trimmed(), expected[c][1]);
    }
    // A second review while the page is open leaves it as first drawn.
    s->Text1->setText("30");
    s->Command3_Click();
    // A redrawn page would differ: 30 sites at 3 depths give 90 records instead of 60.
    EXPECT_EQ(display()->pageText(), page);
    // The sheet's Cancel closes the page with it, and the loaded profile is untouched.
    s->Command2_Click();
    EXPECT_EQ(display(), nullptr);
    EXPECT_TRUE(st.profile.ProLabel.empty());
}

// Each caller's page shows its own layout, and a sheet closes only its own: "Column Info"
// bringing forward a sheet's open review would show the pending layout where the loaded
// profile's was asked for.
TEST_F(FormatDisplay, ColumnInfoShowsTheLoadedProfileWhileAReviewIsOpen) {
    ProfileData p;
    p.ProLabel = {"Site ID", "Sample Depth", "EC"};
    p.ProUnits = {"#", "m", "dS/m"};
    // Two rows, one for each site at the single depth, to match the 2 sites and 1 depth passed to
    // loadProfile.
    p.ProData = {{1, 0.3, 2}, {2, 0.3, 3}};
    loadProfile(p, 2, 1, ProfileType::Generic);
    open();
    chooseProject();
    frmVUZEInput* s = vuzeSheet();
    ASSERT_NE(s, nullptr);
    s->Command3_Click();
    ASSERT_NE(display(), nullptr);
    ASSERT_EQ(display()->windowTitle(), "Input Profile Data File Format");
    // This asks for the page of the loaded profile while the sheet's own is open, so the review
    // has to close and a new window take its place.
    main->Command1_Click();
    frmColFormat* d = display();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Active Profile Data File Format");
    // 2 sites times 1 depth, which tells this page from the sheet's pending layout.
    EXPECT_TRUE(d->pageText()[3].endsWith(" 2 "));
    s->Command2_Click();
    // The open page now has another caller than the sheet, so cancelling the sheet must leave the
    // very same window in place.
    EXPECT_EQ(display(), d);
}

TEST_F(FormatDisplay, GenericReviewBeforeAColumnCountListsNoColumns) {
    open();
    chooseProject();
    frmGenInput* g = genericSheet();
    ASSERT_NE(g, nullptr);
    g->Command3_Click();
    ASSERT_NE(display(), nullptr);
    const QStringList page = display()->pageText();
    // The column count is still 0, so the page ends after its ten fixed lines.
    EXPECT_TRUE(page[4].endsWith(" 0 "));
    EXPECT_EQ(page.size(), 10);
}

TEST_F(FormatDisplay, LoadedDataShowTheirTypeAndReviewStatus) {
    struct Case {
        ProfileType type;
        bool validated, summarized;
        const char* heading;
        const char* status;
    };
    // In each case the two flags are opposite, so a status read from the wrong flag for the type
    // gives the wrong text.
    const Case cases[] = {
        {ProfileType::Vuze, true, false, "(file type = VUZE)", "Data file status:  Validated"},
        {ProfileType::Vuze, false, true, "(file type = VUZE)", "Data file status:  NOT Validated"},
        {ProfileType::Generic, false, true, "(file type = Generic)",
         "Data file status:  Summarized"},
        {ProfileType::Generic, true, false, "(file type = Generic)",
         "Data file status:  NOT Summarized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        st.ProType = c.type;
        st.ProValidated = c.validated;
        st.ProSummarized = c.summarized;
        st.profile.ProLabel = {"Site ID", "Sample Depth", "EC"};
        st.profile.ProUnits = {"#", "m", "dS/m"};
        st.profileInfo.sites = 6;
        st.profileInfo.depths = 2;
        st.profileInfo.columns = 3;
        main->ShowProfileInfo();
        main->Command1_Click();
        frmColFormat* d = display();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Active Profile Data File Format");
        const QStringList page = d->pageText();
        // 10 fixed lines, 3 columns, a blank line and the status line, which is therefore at index
        // 14.
        ASSERT_EQ(page.size(), 15);
        EXPECT_EQ(page[6], QString("    Column Input Structure  ") + c.heading);
        EXPECT_TRUE(page[3].endsWith(" 12 "));
        EXPECT_EQ(page[14].trimmed(), c.status);
        // The page must close before the next case: one still open for the same caller would come
        // forward with the old type and status.
        d->Command1->click();
        EXPECT_EQ(display(), nullptr);
    }
}
