// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmColFormat.h"
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/app/profiles/proimport_fixture.h"
#include "doreridoz/data/profile_files.h"
#include "forms/screen_reader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

using namespace doreridoz;

namespace {

// A small valid profile that tests write to disk and later compare against. Its four rows are 2
// sites times 2 depths, sorted by site and then depth, with the same depths at both sites. The
// counts in f.sites and f.depths have to agree with the rows in ProData, since the main window's
// count labels are checked against them.
ProfileFile savedProfile(ProfileType type) {
    ProfileFile f;
    f.type = type;
    f.sites = 2;
    f.depths = 2;
    f.data.ProLabel = {"Site ID", "Sample Depth", "ECe"};
    f.data.ProUnits = {"#", "m", "dS/m"};
    f.data.ProData = {{1, 0.3, 2.5}, {1, 0.6, 3}, {2, 0.3, 4.25}, {2, 0.6, 0.5}};
    f.data.ProFlags = {1, 2, 2, 200};
    return f;
}

// Adds to the import fixture the set-up shared by the tests below: tool windows that depend on the
// loaded profile's counts, saved files in project Farm1, and raw files imported through the
// Generic sheet. The helpers use ASSERT_ macros, which return only from the helper itself, so a
// failed helper does not stop the test that called it.
struct ImportWindow : doreridoz::testing::ProfileImport {
    // Loads 8 sites of 3 depths and opens the three profile tools that hold its counts.
    void openProfileTools() {
        // 8 sites times 3 depths makes 24 rows, more than any file the tests import over it. A
        // stale or a replaced count therefore shows at once: 8 sites against 5 or 2.
        ProfileData big;
        for (int s = 1; s <= 8; ++s)
            for (int k = 1; k <= 3; ++k)
                big.ProData.push_back({1.0 * s, 0.3 * k, 2.0});
        big.ProLabel = {"Site ID", "Sample Depth", "ECe"};
        big.ProUnits = {"#", "m", "dS/m"};
        loadProfile(big, 8, 3, ProfileType::Generic);
        // Two tools are opened through the main window's menu handlers and the third directly
        // through the window list. The three checks below make sure they are really open, or a
        // later check that they closed would prove nothing.
        main->mnuProDelete_Click();
        main->mnuProCompress_Click();
        st.windows.show<frmDataEdit>([this] { return new frmDataEdit(st, *main, *main); });
        ASSERT_NE(st.windows.find<frmDataEdit>(), nullptr);
        ASSERT_NE(st.windows.find<frmRemoveSite>(), nullptr);
        ASSERT_NE(st.windows.find<frmCompressPro>(), nullptr);
    }
    void expectProfileToolsClosed() {
        EXPECT_EQ(st.windows.find<frmDataEdit>(), nullptr);
        EXPECT_EQ(st.windows.find<frmRemoveSite>(), nullptr);
        EXPECT_EQ(st.windows.find<frmCompressPro>(), nullptr);
    }
    rt::Path writeSaved(const std::string& name, ProfileType type) {
        const rt::Path p = dir / "data" / "Farm1" / name;
        // EXPECT_ and not ASSERT_, because an ASSERT_ macro can stand only in a function that
        // returns void.
        EXPECT_TRUE(writeProFile(p, savedProfile(type)).ok);
        return p;
    }
    // Defines a Generic layout of 2 sites x 2 depths x 3 columns and imports `bytes`.
    void importGeneric(const std::string& bytes, int sites = 2, int depths = 2) {
        dir.write("data/Farm1/raw.txt", bytes);
        frmGenInput* g = genericSheet();
        ASSERT_NE(g, nullptr);
        fillGeneric(g, 5, depths, 3);
        // At least 5 sites are declared whatever the caller passes: max(2, 5) gives 5 and max(8,
        // 5) gives 8. With 5 sites, 2 depths and 3 columns, bytes needs 10 records, or 30 items,
        // to be read to the end.
        g->Text1->setText(QString::number(std::max(sites, 5)));
        g->Command1_Click();
        // Without an accepted format the window's OK would stop at its format message and never
        // open the file, so the test would see the wrong refusal.
        ASSERT_TRUE(w->formatDefined());
        importPath(dir / "data" / "Farm1" / "raw.txt");
    }
};

} // namespace

// Follows the window from the state formLoad sets through each option's click handler. The options
// drive which frames show: a new file brings up the project and format frames, and creating a
// project adds the creation frame.
TEST_F(ImportWindow, OpensOnSavedFilesWithNoProjectChosen) {
    open();
    EXPECT_EQ(w->windowTitle(), "Profile Data File Import Window");
    // The offsets are the ones formLoad gives to placeFrom, turned from twips into pixels.
    EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(1000), forms::px(750)));
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Option4->isChecked());
    // markChosen shows the selected option by its text colour, so the colour has to change
    // together with the checked state: 9 for the chosen one, 0 for the other.
    EXPECT_EQ(forms::foreColour(w->Option1), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(w->Option2), forms::qbColor(0));
    // isHidden looks at the frame's own flag and not at its parents, so the check does not depend
    // on whether the whole window is on screen.
    for (QGroupBox* f : {w->Frame2, w->Frame3, w->Frame6})
        EXPECT_TRUE(f->isHidden()) << f->objectName().toStdString();
    // Browse stays disabled until a project is picked from the list or the creation option is
    // selected.
    EXPECT_FALSE(w->ComBrowse->isEnabled());
    EXPECT_EQ(w->LblPrj->text(), "not yet specified");
    ASSERT_EQ(w->List1->count(), 1);

    w->Option2->select();
    EXPECT_FALSE(w->Frame2->isHidden());
    EXPECT_FALSE(w->Frame6->isHidden());
    EXPECT_EQ(forms::foreColour(w->Option2), forms::qbColor(9));
    w->Option3->select();
    EXPECT_FALSE(w->Frame3->isHidden());
    EXPECT_TRUE(w->ComBrowse->isEnabled()) << "browsing opens with project creation";
    // Cancelling creation hides the frame and selects Option4 again, so the options never claim
    // that a project is being created when its frame is gone.
    w->Command2_Click();
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->Option4->isChecked());
    w->Option1->select();
    EXPECT_TRUE(w->Frame2->isHidden());
    EXPECT_TRUE(w->Frame6->isHidden());
}

// Command6_Click checks the project first, then the format, then the file, and stops at the first
// one missing. Each case satisfies the checks before the one it aims at, so exactly one message
// can appear.
TEST_F(ImportWindow, OkRefusesWhatIsMissing) {
    struct Case {
        bool project, raw, format, file;
        const char* message;
    };
    const Case cases[] = {
        {false, false, false, true,
         "Error. You have not yet selected (or created) an active project."},
        {true, true, false, true, "Error. You have not yet defined your input file format."},
        {true, false, false, false, "Error. Specified input file does not exist"},
    };
    const rt::Path saved = writeSaved("a.pro", ProfileType::Vuze);
    for (const Case& c : cases) {
        // Each case gets a new window, because a project chosen in one would otherwise still be
        // set in the next.
        open();
        if (c.project)
            chooseProject();
        if (c.raw)
            w->Option2->select();
        // The saved file exists, so in the first two cases the file check cannot be the cause of
        // the refusal. Only the last case names a file that is not there.
        importPath(c.file ? saved : dir / "none.pro");
        expectOnlyMessage(c.message, true);
        EXPECT_TRUE(windowOpen());
        // All three refusals come before any reading starts, so nothing may be marked as loaded.
        EXPECT_FALSE(st.ProLoaded);
        w->Command7_Click();
    }
}

// A saved file counts as already gone through, but the flag that says so depends on its type: a
// VUZE file sets ProValidated and a Generic file sets ProSummarized, each leaving the other false.
TEST_F(ImportWindow, SavedFilesComeInReviewedByType) {
    struct Case {
        ProfileType type;
        bool validated, summarized;
    };
    const Case cases[] = {{ProfileType::Vuze, true, false}, {ProfileType::Generic, false, true}};
    for (const Case& c : cases) {
        // Both flags start false, so the one found true afterwards was set by this import and not
        // by the round before.
        st.ProValidated = st.ProSummarized = false;
        const rt::Path p = writeSaved("saved.pro", c.type);
        open();
        chooseProject();
        importPath(p);
        EXPECT_TRUE(tp.dialogs.shown.empty());
        // A load without a message returns true to Command6_Click, which then closes the window.
        EXPECT_FALSE(windowOpen());
        EXPECT_TRUE(st.ProLoaded);
        EXPECT_EQ(st.ProType, c.type);
        EXPECT_EQ(st.ProValidated, c.validated);
        EXPECT_EQ(st.ProSummarized, c.summarized);
        EXPECT_EQ(st.SumSource, "pro");
        EXPECT_EQ(st.profile.ProLabel, savedProfile(c.type).data.ProLabel);
        EXPECT_EQ(main->LblPP->text(), "Farm1");
        EXPECT_EQ(main->LblPPF->text().toStdString(), p.string());
        // publishCounts builds a new profileInfo, and only after it does the import store
        // ProfileSave::FromFile and refresh this label. Setting the state earlier would lose it
        // when profileInfo is replaced.
        EXPECT_EQ(main->LblPsave->text(), "n/a (file already exists)");
        EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(9));
        // Sites and depths come from the file that was read, while the column count, 3, is taken
        // from the loaded data itself.
        EXPECT_EQ(main->LblPSS->text(), "2");
        EXPECT_EQ(main->LblPSD->text(), "2");
        EXPECT_EQ(main->LblPDC->text(), "3");
        EXPECT_FALSE(main->Frame1->isHidden());
        EXPECT_FALSE(main->Frame3->isHidden());
        EXPECT_FALSE(main->Command1->isHidden());
    }
}

// A new import closes the profile tools, which read the counts when they opened: left open, they
// would page and list past the end of the new data.
TEST_F(ImportWindow, ANewImportClosesTheProfileToolsHoldingOldCounts) {
    // The tools open on 24 rows and the saved file brings 4. publishCounts stores the new counts
    // before it reports the Profile data as changed, so whatever reacts to that report already
    // sees the new ones.
    openProfileTools();
    const rt::Path p = writeSaved("saved.pro", ProfileType::Generic);
    open();
    chooseProject();
    importPath(p);
    EXPECT_TRUE(st.ProLoaded);
    expectProfileToolsClosed();
}

// A raw file that is read and then refused must not discard the profile loaded before (the
// main window emptied, a reviewed profile lost for a file that was never taken): the loaded
// profile stays exactly as it was, and so do the windows open on it.
TEST_F(ImportWindow, RefusedRawFilesLeaveTheLoadedProfileAsItWas) {
    // The messages are compared as a whole list, in the order shown, so an extra or a missing one
    // fails too.
    struct Case {
        const char* what;
        const char* bytes;
        std::vector<std::string> messages;
    };
    // The first two files can be read in full and fail only in checkProfileRules, which leads to
    // two messages. In one, site 5 lists depth 20 before 10; in the other, site 5 has depths 10
    // and 30 where the rest have 10 and 20. The last two fail in the reader and give one message:
    // "x" is the sixth item, and three records are far short of the ten declared.
    const Case cases[] = {
        {"not sorted",
         "1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,20,1 5,10,1",
         {notSortedMessage, rejectedFileNote}},
        {"other depths",
         "1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,10,1 5,30,1",
         {inconsistentDepthsMessage, rejectedFileNote}},
        {"not a number",
         "1,10,1 1,20,x",
         {std::string(rawNonNumericMessage) +
          "\nLine 1 holds \"x\", which is not a number: \"1,10,1 1,20,x\"."}},
        {"too short", "1,10,1 1,20,1 2,10,1", {rawPrematureEndMessage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openProfileTools();
        // A raw import that succeeds sets this flag to false, so finding it still true shows that
        // the refused one never got that far.
        st.ProSummarized = true;
        st.SumSource = "pro";
        const ProfileData before = st.profile;
        // Whether the panel was showing is recorded and not assumed: a refusal has to leave it as
        // it was, in either state.
        const bool panelShown = !main->Frame3->isHidden();
        open();
        chooseProject();
        importGeneric(c.bytes, 5);
        EXPECT_EQ(messageTexts(), c.messages);
        EXPECT_TRUE(windowOpen());
        EXPECT_TRUE(st.ProLoaded);
        EXPECT_TRUE(st.ProSummarized);
        EXPECT_EQ(st.ProType, ProfileType::Generic);
        EXPECT_EQ(st.profile.ProData, before.ProData);
        EXPECT_EQ(st.profile.ProLabel, before.ProLabel);
        // The sheet declared 5 sites, so an 8 here means that publishCounts was not reached.
        EXPECT_EQ(st.profileInfo.sites, 8);
        EXPECT_EQ(main->LblPP->text(), "Farm1");
        EXPECT_EQ(main->LblPSS->text(), "8");
        EXPECT_EQ(!main->Frame3->isHidden(), panelShown);
        EXPECT_NE(st.windows.find<frmDataEdit>(), nullptr);
        EXPECT_NE(st.windows.find<frmRemoveSite>(), nullptr);
        EXPECT_NE(st.windows.find<frmCompressPro>(), nullptr);
        // Clears away the import window, which a refusal leaves open, and the tools, so the next
        // case opens its own.
        st.windows.closeAll();
    }
}

// Pressing the import window's Cancel while one of its messages is still up (a screen reader can)
// must not delete the window under the handler, which would then show its second refusal or write
// its labels and end the program. Whatever message is up, the window goes quietly.
TEST_F(ImportWindow, CancelPressedWhileItsMessageIsUpEndsNothing) {
    constexpr const char* Unsorted =
        "1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,20,1 5,10,1";
    struct Case {
        const char* what;
        const char* file;
        const char* bytes;
        int cancelAt; // the message during which Cancel is pressed
    };
    // cancelAt counts messages from 0. Cancel at message 0 of the unsorted file must suppress the
    // note that would follow, and Cancel at 1 closes the window during that note. The third file
    // holds 31 items where 30 are declared, so its data is already loaded when the warning
    // appears, and ImportRawFile returns false so that the window is not closed a second time. The
    // last takes the saved-file path, which needs no format.
    const Case cases[] = {
        {"first refusal", "raw.txt", Unsorted, 0},
        {"second refusal", "raw.txt", Unsorted, 1},
        {"items left over", "raw.txt",
         "1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,10,1 5,20,1 7", 0},
        {"bad saved file", "bad.pro", "\"VUZE\",1,1,2\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openProfileTools();
        open();
        chooseProject();
        const bool raw = std::string(c.file) == "raw.txt";
        // A raw import needs an accepted layout of 5 sites, 2 depths and 3 columns. The saved file
        // describes itself and goes straight to the import.
        if (raw) {
            frmGenInput* g = genericSheet();
            ASSERT_NE(g, nullptr);
            fillGeneric(g, 5, 2, 3);
            g->Command1_Click();
            ASSERT_TRUE(w->formatDefined());
        }
        dir.write(std::string("data/Farm1/") + c.file, c.bytes);
        // QPointer turns null when the window is deleted. The plain pointer w would keep its old
        // address and could not tell.
        QPointer<frmProCompFile> window(w);
        tp.dialogs.pressWhileShown(window, &frmProCompFile::Command7_Click, c.cancelAt);
        importPath(dir / "data" / "Farm1" / c.file);
        // Removes the hook, so that no later message presses Cancel on a window that has gone.
        tp.dialogs.whileShown = nullptr;
        // Proves that the message meant to trigger Cancel was shown. With cancelAt 1, at least two
        // messages are needed.
        EXPECT_GT(tp.dialogs.messages().size(), static_cast<size_t>(c.cancelAt));
        // Deleted once the handler that asked has finished on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(windowOpen());
        st.windows.closeAll();
    }
}

// A refused saved file is read on its own and overwrites nothing: the profile loaded before,
// with its unsaved edits, its labels and the windows open on it stay as they were. Marked
// "CORRUPTED FILE" and emptied, it would lose the edits and every profile entry would refuse.
TEST_F(ImportWindow, RefusedSavedFilesKeepTheLoadedProfile) {
    struct Case {
        const char* bytes;
        std::string message;
    };
    // Builds a saved file whose header announces 13 columns and whose lines really hold 13 entries
    // each: two lines of quoted strings, the flags line and one data row. What is refused is
    // therefore the width and not a missing entry.
    std::string thirteen = "\"genc\",1,1,13\r\n";
    for (int line = 0; line < 2; ++line) {
        for (int c = 0; c < 13; ++c)
            thirteen += std::string(c ? "," : "") + "\"x\"";
        thirteen += "\r\n";
    }
    thirteen += "1,1,1,200\r\n";
    for (int c = 0; c < 13; ++c)
        thirteen += " 1    ";
    thirteen += "\r\n";
    // Both messages quote the header line between quotation marks of their own. As the line itself
    // begins with one, two appear in a row. The pointer from thirteen.c_str() stays valid because
    // the string is not changed after this.
    const Case cases[] = {
        {"\"VUZE\",1,1,2\r\n\"a\",\"b\"\r\n\"u\",\"v\"\r\n1,1,1,200\r\n 1    2 \r\n",
         std::string(proBadHeaderMessage) + "\nLine 1 reads \"\"VUZE\",1,1,2\"."},
        {thirteen.c_str(),
         std::string(proCorruptedMessage) + "\nLine 1 reads \"\"genc\",1,1,13\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        openProfileTools();
        // The panel and the save status are put on screen first, so the labels recorded below are
        // those of a loaded profile with unsaved changes.
        main->ShowProfilePanel(ProfilePanel::Shown);
        st.ProSummarized = true;
        st.profileInfo.saved = ProfileSave::Modified;
        main->ShowProfileSaveStatus();
        // Taken before the import, as copies, so the comparison cannot follow a change made to the
        // live profile or labels.
        const ProfileData before = st.profile;
        const QString file = main->LblPPF->text(), saved = main->LblPsave->text();
        dir.write("data/Farm1/bad.pro", c.bytes);
        open();
        chooseProject();
        importPath(dir / "data" / "Farm1" / "bad.pro");
        // A refused saved file is reported without a beep, unlike the refusals that Command6_Click
        // makes itself.
        expectOnlyMessage(c.message, false);
        EXPECT_TRUE(windowOpen());
        EXPECT_TRUE(st.ProLoaded);
        EXPECT_TRUE(st.ProSummarized);
        EXPECT_EQ(st.ProType, ProfileType::Generic);
        EXPECT_EQ(st.profile.ProData, before.ProData);
        EXPECT_EQ(st.profileInfo.saved, ProfileSave::Modified);
        EXPECT_EQ(main->LblPP->text(), "Farm1");
        EXPECT_EQ(main->LblPPF->text(), file);
        EXPECT_EQ(main->LblPsave->text(), saved);
        EXPECT_EQ(main->LblPSS->text(), "8");
        EXPECT_FALSE(main->Command1->isHidden());
        EXPECT_NE(st.windows.find<frmDataEdit>(), nullptr);
        EXPECT_NE(st.windows.find<frmRemoveSite>(), nullptr);
        EXPECT_NE(st.windows.find<frmCompressPro>(), nullptr);
        st.windows.closeAll();
    }
}

// Imports twice: first a file too short for its layout, then a complete one. The second must clear
// both flags, because raw data has been neither validated nor summarized, and must take its type,
// labels and flags from the format sheet, as the file holds only numbers.
TEST_F(ImportWindow, RawImportLoadsUnreviewedData) {
    st.ProValidated = st.ProSummarized = true;
    st.profile.ProFlags = {2, 1, 2, 3};
    open();
    chooseProject();
    importGeneric("1,10,5\n1,20,6\n2,10,7\n2,20,8\n", 5);
    // 5 sites were declared; the file holds 2: the reader refuses it.
    EXPECT_TRUE(windowOpen());
    // A refused import leaves its window open, so it is closed here before a new one is opened.
    w->Command7_Click();

    open();
    chooseProject();
    // The list keeps the focus and does not speak the entry chosen: the project is told.
    EXPECT_EQ(forms::lastAnnouncement(w), "Active Project Farm1");
    // Both flags are set again just before the second import, so the false values checked below
    // can only come from it.
    st.ProValidated = st.ProSummarized = true;
    st.profile.ProFlags = {2, 1, 2, 3};
    frmGenInput* g = genericSheet();
    fillGeneric(g, 5, 2, 3);
    g->Command1_Click();
    EXPECT_EQ(forms::lastAnnouncement(w), "Input File Format Status: Generic / defined");
    // Each line carries two records with a space between them, such as "1,10,1.5 1,20,2.5". Five
    // lines thus make ten records, which shows that the reader counts items and does not take a
    // line for a record.
    std::string bytes;
    for (int site = 1; site <= 5; ++site)
        bytes += std::to_string(site) + ",10,1.5 " + std::to_string(site) + ",20,2.5\r\n";
    dir.write("data/Farm1/raw.txt", bytes);
    importPath(dir / "data" / "Farm1" / "raw.txt");
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(windowOpen());
    EXPECT_TRUE(st.ProLoaded);
    EXPECT_FALSE(st.ProValidated);
    EXPECT_FALSE(st.ProSummarized);
    EXPECT_EQ(st.ProType, ProfileType::Generic);
    EXPECT_EQ(st.profile.rows(), 10);
    // The labels come from the accepted layout. The third column, which the test leaves unnamed,
    // appears as "V3".
    EXPECT_EQ(st.profile.ProLabel, (std::vector<std::string>{"Site ID", "Sample Depth", "V3"}));
    // ImportRawFile copies the pending format's flags over the data just read, so this is the
    // value the sheet handed over.
    EXPECT_EQ(st.profile.ProFlags.TSaltCode, 3);
    // Raw data exists only in memory after the import, so the status differs in both text and
    // colour from that of a saved file.
    EXPECT_EQ(main->LblPsave->text(), "not yet saved");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(12));
    EXPECT_EQ(main->LblPSS->text(), "5");
    EXPECT_EQ(main->LblPDC->text(), "3");
    EXPECT_FALSE(main->Frame3->isHidden());
    // The window closes on the main window, whose counts take no focus of their own: a screen
    // reader heard none of them.
    EXPECT_EQ(forms::lastAnnouncement(main.get()),
              "Profile Data File Details: # of Sample Sites: 5, # of Sample Depths: 2, "
              "# of data Columns: 3");
    EXPECT_TRUE(main->LblPSS->focusPolicy() & Qt::TabFocus);
}

// The sheet asks for 5 x 2 x 3 = 30 items and the file holds 33. Unlike too few items, too many do
// not stop the import: the first 30 are kept and the user is told how many were left out.
TEST_F(ImportWindow, ARawFileWithItemsAfterItsLastRecordImportsWithAWarning) {
    open();
    chooseProject();
    frmGenInput* g = genericSheet();
    fillGeneric(g, 5, 2, 3);
    g->Command1_Click();
    dir.write("data/Farm1/raw.txt", "1,10,1.5 1,20,2.5 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 "
                                    "5,10,1 5,20,3.25\r\n6,10,9\r\n");
    importPath(dir / "data" / "Farm1" / "raw.txt");
    const auto msgs = tp.dialogs.messages();
    // Has to stop the test on a mismatch, since the lines below read msgs[0].
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Warning! The input file holds 3 items more than the format sheet "
                            "specifies; the extra items were ignored.");
    // This warning goes straight to msgBox and not through refuse, which would beep by default.
    EXPECT_FALSE(msgs[0].beepBefore);
    EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
    EXPECT_TRUE(st.ProLoaded);
    EXPECT_FALSE(windowOpen());
    ASSERT_EQ(st.profile.rows(), 10);
    // The last row kept is the thirtieth item's record, and nothing of "6,10,9" was added behind
    // it.
    EXPECT_EQ(st.profile.ProData.back(), (std::vector<double>{5, 20, 3.25}));
}

TEST_F(ImportWindow, RawFilesBreakingARuleAreRejected) {
    struct Case {
        const char* bytes;
        const char* message;
    };
    // Five sites of two depths; the last site is out of order or has other depths.
    const Case cases[] = {
        {"1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,20,1 5,10,1", notSortedMessage},
        {"1,10,1 1,20,1 2,10,1 2,20,1 3,10,1 3,20,1 4,10,1 4,20,1 5,10,1 5,30,1",
         inconsistentDepthsMessage},
    };
    for (const Case& c : cases) {
        // Set by hand, with no profile behind it: the test only needs to see that a rejected file
        // does not reset it.
        st.ProLoaded = true;
        open();
        chooseProject();
        frmGenInput* g = genericSheet();
        fillGeneric(g, 5, 2, 3);
        g->Command1_Click();
        dir.write("data/Farm1/raw.txt", c.bytes);
        importPath(dir / "data" / "Farm1" / "raw.txt");
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 2u);
        EXPECT_EQ(msgs[0].text, c.message);
        // The rule that was broken is announced with a beep. The note after it belongs to the same
        // refusal and stays silent.
        EXPECT_TRUE(msgs[0].beepBefore);
        EXPECT_EQ(msgs[1].text, rejectedFileNote);
        EXPECT_FALSE(msgs[1].beepBefore);
        // While the file is read this label shows the row number. After a broken rule it is
        // overwritten, and this happens before the first message, because the window may be gone
        // once a message has been up.
        EXPECT_EQ(w->Label5->text(), "file rejected");
        EXPECT_TRUE(windowOpen());
        EXPECT_TRUE(st.ProLoaded) << "what was loaded before stays";
        w->Command7_Click();
    }
}

TEST_F(ImportWindow, ARawFileThatCannotBeReadIsReportedAndChangesNothing) {
    const rt::Path saved = writeSaved("saved.pro", ProfileType::Vuze);
    open();
    chooseProject();
    // Loads a saved profile first, so there is something the failed imports could damage. Its
    // success closes the window, and a second one is opened for the raw files.
    importPath(saved);
    ASSERT_TRUE(st.ProLoaded);
    open();
    chooseProject();
    frmGenInput* g = genericSheet();
    fillGeneric(g, 5, 2, 3);
    g->Command1_Click();
    // A folder exists but cannot be read as a file; a file larger than memory threw bad_alloc
    // out of the import.
    for (const rt::Path& unreadable :
         {dir / "data" / "Farm1", dir.sparse("huge.csv", std::uintmax_t{64} << 30, "1,15,2\r\n")}) {
        SCOPED_TRACE(unreadable.string());
        // Empties the record of messages, so the count of one below applies to this path alone.
        // The window and its accepted format are kept from one path to the next: a failed import
        // does not clear the pending layout.
        tp.dialogs.clear();
        importPath(unreadable);
        const auto msgs = tp.dialogs.messages();
        ASSERT_EQ(msgs.size(), 1u);
        // The text depends on what the system reports, so it is only required not to be empty.
        EXPECT_FALSE(msgs[0].text.empty());
        EXPECT_EQ(msgs[0].title, "TAVO-Doreridoz");
        EXPECT_TRUE(windowOpen());
        EXPECT_TRUE(st.ProLoaded);
        EXPECT_EQ(st.profile.ProLabel, savedProfile(ProfileType::Vuze).data.ProLabel);
    }
}

// Layouts stay in the import window until an import succeeds. Neither showing one, cancelling a
// sheet, nor accepting one and then leaving the window may touch the labels, units or flags of the
// loaded profile.
TEST_F(ImportWindow, CancelledSheetsLeaveTheLoadedLabelsAlone) {
    const rt::Path saved = writeSaved("saved.pro", ProfileType::Vuze);
    open();
    chooseProject();
    importPath(saved);
    const ProfileData before = st.profile;

    open();
    chooseProject();
    frmVUZEInput* v = vuzeSheet();
    v->Text1->setText("9");
    v->Text2->setText("ft");
    v->Check[2]->click();
    v->Command3_Click(); // a review writes the sheet's layout...
    v->Command2_Click(); // ...and Cancel drops it
    frmGenInput* g = genericSheet();
    // Four columns where the loaded profile has three, so labels leaking from this layout would be
    // noticed.
    fillGeneric(g, 5, 2, 4);
    g->Command1_Click(); // accepted, but the import is cancelled
    w->Command7_Click();
    EXPECT_EQ(st.profile.ProLabel, before.ProLabel);
    EXPECT_EQ(st.profile.ProUnits, before.ProUnits);
    EXPECT_TRUE(st.ProValidated);

    // Also looks at what the user would see. The page's thirteenth line, 25 characters from
    // position 24 with the blanks trimmed, must still name the loaded third column.
    main->Command1_Click();
    frmColFormat* d = st.windows.find<frmColFormat>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pageText()[12].mid(24, 25).trimmed(), "ECe");
}

TEST_F(ImportWindow, AnotherSheetUndoesTheFormatAcceptedBefore) {
    open();
    chooseProject();
    frmGenInput* g = genericSheet();
    fillGeneric(g, 5, 2, 3);
    g->Command1_Click();
    ASSERT_TRUE(w->formatDefined());
    // Opening a sheet clears the accepted format before the sheet appears, so the window already
    // reports none while the new sheet is still being filled in.
    frmVUZEInput* v = vuzeSheet();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(w->formatDefined());
    EXPECT_EQ(w->Label7->text(), "not yet defined");
    // Cancelling the second sheet does not bring the first one's layout back.
    v->Command2_Click();
    // The format is checked before the file, so the message is the same whether or not this file
    // exists.
    importPath(dir / "data" / "Farm1" / "notes.txt");
    expectOnlyMessage(rawFormatUndefinedMessage, true);
}

TEST_F(ImportWindow, LayoutsWiderThanARawFileAreRefused) {
    open();
    // 11 is the first width over the limit of 10, and 13 is well past it. The layout is handed
    // over directly, without a sheet, which tests the window's own check. It returns before
    // storing anything, so the format stays undefined.
    for (int columns : {11, 13}) {
        RawProfileFormat f;
        f.type = ProfileType::Generic;
        f.sites = 5;
        f.depths = 1;
        f.columns = columns;
        tp.dialogs.clear();
        EXPECT_FALSE(w->ReceiveFormatInfo(f));
        expectOnlyMessage("Error! A raw profile data file may hold at most 10 columns.", true);
        EXPECT_FALSE(w->formatDefined());
    }
}

// The cases must run in this order. Once Farm3 has been created, a project stays chosen, and a
// refused name after it would no longer find projectChosen() false.
TEST_F(ImportWindow, CreatesProjectsButNotOverExistingOnes) {
    open();
    w->Option2->select();
    w->Option3->select();
    struct Case {
        const char* name;
        bool made;
        const char* message; // "" when none
    };
    // Farm1 already exists, so making its folder fails and the existing project is not taken over.
    // A null message means that its text is not compared.
    const Case cases[] = {
        {"", false, "Invalid Project Name!  Please try again..."},
        {"Farm1", false, nullptr}, // the system's text, whatever it is
        {"Farm3", true, ""},
    };
    for (const Case& c : cases) {
        // Typed in after Option3 was selected, because that handler clears the box.
        w->Text1->setText(c.name);
        tp.dialogs.clear();
        w->Command1_Click();
        EXPECT_EQ(w->projectChosen(), c.made) << c.name;
        EXPECT_EQ(w->LblPrj->text(), c.made ? c.name : "not yet specified");
        if (c.made) {
            EXPECT_TRUE(tp.dialogs.shown.empty());
            EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / c.name));
            // The new project joins the list at once, next to Farm1, without the folder being read
            // again.
            EXPECT_EQ(w->List1->count(), 2);
            EXPECT_TRUE(w->Frame3->isHidden());
        } else {
            ASSERT_EQ(tp.dialogs.messages().size(), 1u);
            // Command1_Click shows its messages through msgBox directly, so there is no beep.
            EXPECT_FALSE(tp.dialogs.messages()[0].beepBefore);
            if (c.message) {
                EXPECT_EQ(tp.dialogs.messages()[0].text, c.message);
            }
        }
    }
}

// Runs the example file shipped with the program through the VUZE sheet. If the file and the
// sheet's columns drift apart, the row count, the labels or the absence of messages will show it.
TEST_F(ImportWindow, TheExampleVuzeFileImportsWithTheSheetFilledAsDocumented) {
    const rt::Path example = rt::Path(TAVO_EXAMPLES_DIR) / "profile_vuze.txt";
    ASSERT_TRUE(std::filesystem::exists(example)) << example;
    open();
    chooseProject();
    frmVUZEInput* v = vuzeSheet();
    // 12 sites with 4 depths, which is the list entry at index 3, give the 48 rows expected below.
    v->Text1->setText("12");
    v->Combo1->setListIndex(3);
    v->Combo2->setListIndex(0);
    v->Text2->setText("cm");
    v->Text3->setText("dS/m");
    // Each of the three boxes adds a column. With site, depth and ECe that makes six, in the order
    // in which the labels are checked.
    v->Check[1]->click();
    v->Check[3]->click();
    v->Check[5]->click();
    v->cTS[0]->click();
    v->Command1_Click();
    ASSERT_TRUE(w->formatDefined());
    importPath(example);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    ASSERT_TRUE(st.ProLoaded);
    EXPECT_EQ(st.ProType, ProfileType::Vuze);
    EXPECT_EQ(st.profile.rows(), 48);
    EXPECT_EQ(st.profile.ProLabel, (std::vector<std::string>{"Site ID", "Sample Depth", "ECe", "SP",
                                                             "Vol WC", "Bulk Den"}));
    EXPECT_EQ(st.profile.ProUnits,
              (std::vector<std::string>{"#", "cm", "dS/m", "%", "ratio", "g/cm3"}));
    // The flags describe choices made on the sheet. The import copies them from the pending
    // format, not from the file.
    const ProfileFlags& fl = st.profile.ProFlags;
    EXPECT_EQ((std::vector<int>{fl.TextureKind, fl.WaterKind, fl.BulkDenKind, fl.TSaltCode}),
              (std::vector<int>{1, 1, 1, 200}));
    EXPECT_EQ(main->LblPSS->text(), "12");
    EXPECT_EQ(main->LblPSD->text(), "4");
    EXPECT_EQ(main->LblPDC->text(), "6");
}

TEST_F(ImportWindow, BrowseLooksForSavedFilesInTheProjectAndRawFilesAnywhere) {
    struct Case {
        bool raw;
        const char* filter;
        rt::Path folder;
    };
    // A saved file is looked for in the active project's own folder. A raw file can have any
    // extension, and its dialog starts one level higher, in data.
    const Case cases[] = {{false, "Profile Files (*.pro)|*.pro", dir / "data" / "Farm1"},
                          {true, "all file types (*.*)|*.*", dir / "data"}};
    for (const Case& c : cases) {
        open();
        chooseProject();
        if (c.raw)
            w->Option2->select();
        const rt::Path chosen = dir / "data" / "Farm1" / "notes.txt";
        tp.dialogs.answerFile(chosen);
        // click() does nothing on a disabled button, so this relies on the project chosen above
        // having enabled Browse.
        w->ComBrowse->click();
        const auto& opts = tp.dialogs.last().file;
        EXPECT_EQ(opts.filter, c.filter);
        EXPECT_EQ(opts.folder, c.folder);
        EXPECT_TRUE(opts.mustExist);
        EXPECT_EQ(w->Text2->text().toStdString(), chosen.string());
        // A cancelled dialog empties the box, even though it held the path chosen just before.
        tp.dialogs.answerFile(std::nullopt);
        w->ComBrowse->click();
        EXPECT_TRUE(w->Text2->text().isEmpty());
        w->Command7_Click();
    }
}

// Closed by its Cancel, or without its unload step (a change of the data it holds, the program's
// end): a sheet left open would write its layout into the window that is gone.
TEST_F(ImportWindow, ClosingTheWindowClosesItsOpenSheet) {
    // Goes through all four combinations of closing and sheet type. Cancel runs formUnload, which
    // cancels the sheets; closing without asking has to close them by another way.
    for (bool asking : {true, false})
        for (bool vuze : {true, false}) {
            SCOPED_TRACE(std::string(asking ? "Cancel, " : "without asking, ") +
                         (vuze ? "VUZE" : "generic"));
            open();
            chooseProject();
            if (vuze)
                vuzeSheet()->Command3_Click();
            else
                genericSheet()->Command3_Click();
            // Command3_Click opened the sheet's page as a further window, so three levels are open
            // before the import window closes.
            ASSERT_NE(st.windows.find<frmColFormat>(), nullptr);
            if (asking)
                w->Command7_Click();
            else
                w->closeWithoutAsking();
            EXPECT_EQ(st.windows.find<frmVUZEInput>(), nullptr);
            EXPECT_EQ(st.windows.find<frmGenInput>(), nullptr);
            // The sheet's page, which reaches no window, goes with the sheet's own Cancel.
            if (asking)
                EXPECT_EQ(st.windows.find<frmColFormat>(), nullptr);
            st.windows.closeAll();
            // Deferred deletions normally wait for the event loop. Sending them here removes this
            // round's windows before the next round opens its own.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

// Esc cancels the project creation while it is under way, else the window. Looking only at the
// window's first Cancel, the hidden one of the creation step, it would do nothing.
TEST_F(ImportWindow, EscCancelsTheStepUnderWayThenTheWindow) {
    open();
    w->Option2->select();
    w->Option3->select();
    ASSERT_FALSE(w->Frame3->isHidden());
    // The same key does two things, depending on what is under way. With the creation frame
    // showing it acts as that frame's Cancel, and the window stays. With the frame hidden, the
    // second Esc closes the window.
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->Option4->isChecked());
    ASSERT_TRUE(windowOpen());
    QTest::keyClick(w->Text2, Qt::Key_Escape);
    EXPECT_FALSE(windowOpen());
}

// Each step done by keyboard leaves the focus on the next one: a file chosen by Browse on OK, a
// format sheet accepted on the path box (the focus went back to the button that opened the sheet),
// a project created on the file to import.
TEST_F(ImportWindow, EachStepSendsTheFocusToTheNext) {
    open();
    chooseProject();
    w->activateWindow();
    // focusWidget() returns null while no window of the program is active, so each focus check
    // waits for activation first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->ComBrowse->setFocus();
    tp.dialogs.answerFile(dir / "data" / "Farm1" / "notes.txt");
    QTest::keyClick(w->ComBrowse, Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), w->Command6) << "a file chosen";

    // Pairs the opening and filling of a sheet with its acceptance, so both types go through the
    // same focus checks although their classes have different fields.
    struct Sheet {
        const char* name;
        std::function<forms::FormWindow*()> fillAndOpen;
        std::function<void(forms::FormWindow*)> accept;
    };
    const Sheet sheets[] = {
        {"VUZE",
         [&]() -> forms::FormWindow* {
             frmVUZEInput* s = vuzeSheet();
             if (s) {
                 s->Text1->setText("5");
                 s->Combo1->setListIndex(1);
                 s->Text2->setText("cm");
                 s->Text3->setText("dS/m");
             }
             return s;
         },
         [](forms::FormWindow* s) { static_cast<frmVUZEInput*>(s)->Command1_Click(); }},
        {"Generic",
         [&]() -> forms::FormWindow* {
             frmGenInput* g = genericSheet();
             if (g)
                 fillGeneric(g, 5, 2, 3);
             return g;
         },
         [](forms::FormWindow* g) { static_cast<frmGenInput*>(g)->Command1_Click(); }},
    };
    // Opening the second sheet clears the format accepted from the first, so formatDefined() below
    // speaks for the current sheet.
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        forms::FormWindow* s = sheet.fillAndOpen();
        ASSERT_NE(s, nullptr);
        s->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        tp.dialogs.clear();
        sheet.accept(s);
        // The text after << is evaluated only when the check fails, and then it shows the sheet's
        // own refusal.
        ASSERT_TRUE(w->formatDefined()) << tp.dialogs.last().text;
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(QApplication::focusWidget(), w->Text2);
    }

    w->Option3->select();
    w->Text1->setText("Farm3");
    QTest::keyClick(w->Command1, Qt::Key_Space);
    ASSERT_TRUE(w->Frame3->isHidden());
    // With a raw file selected and its format defined, only the file is left to name. Had the
    // format been undefined, the focus would have gone to the VUZE button.
    EXPECT_EQ(QApplication::focusWidget(), w->Text2) << "a project created, the format defined";
}

// Enter typed in the new project's name creates the project, as the frame's own button does; it
// pressed the window's OK, which refused to import into a project not yet made. A button of the
// frame with the focus keeps Enter for itself.
TEST_F(ImportWindow, EnterInTheNewProjectFramePressesItsOwnButton) {
    open();
    w->Option2->select();
    w->Option3->select();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Selecting Option3 puts the focus into the name box by itself, so the user can type at once.
    ASSERT_EQ(QApplication::focusWidget(), w->Text1);
    tp.dialogs.clear();
    QTest::keyClicks(w->Text1, "Farm3");
    // Command6 is the window's default button, but setFrameStep gives Enter in this frame to
    // Command1. A message here would mean that OK had been pressed instead.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "Farm3"));
    EXPECT_EQ(w->LblPrj->text(), "Farm3");
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(windowOpen());

    w->Option3->select();
    w->Text1->setText("Farm4");
    w->Command2->setFocus();
    // Key_Enter is the keypad's key, where Key_Return above was the main one. With the focus on
    // Command2 it must press that button and not the frame's Create, so Farm4 is never made.
    QTest::keyClick(w->Command2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "Farm4"));
    EXPECT_TRUE(tp.dialogs.shown.empty()) << tp.dialogs.last().text;
}
