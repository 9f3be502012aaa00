// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/profiles/proimport_fixture.h"
#include "doreridoz/data/profile_files.h"
#include "doreridoz/data/profile_validation.h"
#include "forms/controls.h"
#include "forms/testing/accessibility.h"
#include "runtime/files.h"
#include "runtime/overwrite_guard.h"
#include "testing/tempdir.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>

using namespace doreridoz;
namespace fs = std::filesystem;

namespace {

// This text is compared with the dialog's whole message, line breaks included, so a change of
// wording in the window has to be repeated here. It is the question asked when the window is
// closed after a run that left st.ProValidated false.
constexpr const char* NotValidatedQuestion =
    "Note: the current profile data file has not yet been validated\nand hence can NOT be used "
    "in any TAVO-Doreridoz modeling algorithms.\n\nAre you sure you wish to close down this Data "
    "Validation Window?";
// Expected once a summary exists. Before the first Compute, Command3_Click opens the editor
// without asking.
constexpr const char* EditQuestion =
    "Note: if you edit your data now, you will\nhave to re-compute the Profile Data Summary "
    "Statistics.\n\nDo you still want to edit your Profile data?";

// One site, two depths, VUZE columns; the second row holds SP 22 (low but accepted).
ProfileData cleanVuze() {
    // Labels, units and row values are matched by position, so a test that appends a column must
    // extend the labels, the units and both rows together. Tests that change a cell count from
    // zero: index 3 is SP or clay, index 4 water, index 5 bulk density.
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den"};
    d.ProUnits = {"#", "cm", "dS/m", "%", "ratio", "g/cm3"};
    d.ProData = {{7, 15, 2.5, 40, 0.3, 1.4}, {7, 45, 4, 22, 0.35, 1.5}};
    // The first two flags are TextureKind and WaterKind and the last is TSaltCode. Kind 1 means
    // the column needs no conversion, so Check1 and Check2 start disabled. Code 200 offers the
    // tons of salt estimate but leaves it unticked.
    d.ProFlags = {1, 1, 1, 200};
    return d;
}

// Drives the window through its own click handlers, then reads the results from the shared state
// st, the main window's labels, the dialogs recorded in tp and the files in the project folder.
struct Summary : doreridoz::testing::ProfileImport {
    void SetUp() override {
        // Writing a file here gives project Farm1 a folder on disk before the program starts. The
        // summary report and the saved profiles go into that folder; the content of the note does
        // not matter.
        dir.write("data/Farm1/notes.txt", "notes");
        start();
    }
    // Loads `d` as if imported into project Farm1 and opens the summary window from the menu.
    frmSummarize* openWith(const ProfileData& d, ProfileType type, int sites, int depths) {
        // The state is filled by hand in place of an import, so the fields have to agree with each
        // other: sites times depths is the number of rows, as in 1 x 2 for the two rows of
        // cleanVuze().
        st.profile = d;
        st.ProType = type;
        st.ProLoaded = true;
        st.profileInfo.project = "Farm1";
        st.profileInfo.file = "C:\\data\\Farm1\\cores.txt";
        st.profileInfo.sites = sites;
        st.profileInfo.depths = depths;
        st.profileInfo.columns = static_cast<int>(d.columns());
        main->ShowProfileInfo();
        // A known starting text. The tests recognise a recorded save by the change from this to
        // ">> saved <<", so a label left over from an earlier pass would hide a failure.
        main->LblPsave->setText("NO");
        main->mnuValidatePro_Click();
        // The result is null when the window did not open, which is why the callers assert on it
        // before using it.
        return st.windows.find<frmSummarize>();
    }
    rt::Path project() const { return dir.path() / "data" / "Farm1"; }
    std::string summaryText() const {
        // A report that does not exist gives a marker text instead of ending the test. A check
        // that some text is absent would also pass on the marker, so it needs a check on the same
        // string for text that is present.
        return rt::readFile(project() / "summary.tmp", tavotest::AnyTestFile).value_or("<missing>");
    }
    // isVisibleTo asks whether the control would show if the window did, so the answer does not
    // depend on the window being on screen. Plain isVisible would be false for the controls of an
    // unshown window.
    static bool shown(const QWidget* c, const QWidget* w) { return c->isVisibleTo(w); }
};

// A screen reader hears the tons-of-salt boxes by their captions: the factor box took the help
// sentence above it for its name, and the weights past the first their frame's title.
TEST_F(Summary, TheTonsOfSaltBoxesAreNamedByTheirCaptions) {
    frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    w->chkTonsSalt->click();
    ASSERT_TRUE(shown(w->frameTofS, w));
    auto heard = [](QWidget* c) {
        return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
    };
    // These compare the names that Qt hands to assistive software, not the label widgets. The
    // second weight box, index 1, belongs to the second depth and so is heard as D2.
    EXPECT_EQ(heard(w->txtTSF), "Factor:");
    EXPECT_EQ(heard(w->txt_TSw[1]), "SAF: D2");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems found.
    EXPECT_EQ(forms::testing::nameProblems(w), std::vector<std::string>{});
}

TEST_F(Summary, BoundaryErrorsAreReportedAndNothingIsConvertedOrSaveable) {
    ProfileData d = cleanVuze();
    // Three values are out of bounds over the two rows: SP 18 in the first, ECe 0 and bulk density
    // 2.3 in the second. Each of them has its own error line in the report checked below.
    d.ProData = {{7, 15, 2.5, 18, 0.3, 1.4}, {7, 45, 0, 40, 0.35, 2.3}};
    frmSummarize* w = openWith(d, ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    // Both conversions are requested on purpose. Without them, unchanged data would not show that
    // the errors held the conversion back; with them, a run that went ahead would have added two
    // columns to the six.
    w->chkTonsSalt->setChecked(true);
    w->Check3->setChecked(true);
    tp.dialogs.clear();
    w->Command1_Click();
    expectOnlyMessage(boundaryErrorsMessage, false);
    EXPECT_FALSE(st.ProValidated);
    EXPECT_FALSE(st.ProSummarized);
    EXPECT_EQ(st.profile.ProData, d.ProData);
    EXPECT_EQ(st.profile.ProLabel, d.ProLabel);
    EXPECT_EQ(main->LblPDC->text(), "6");
    const std::string report = summaryText();
    for (const char* e : {"error:  SP < 20", "error:  Bulk Den > 2.0", "error:  ECe <= 0"})
        EXPECT_NE(report.find(e), std::string::npos) << e;
    EXPECT_EQ(report.find("eTSalt"), std::string::npos);
    // A failed check still leaves a report worth reading, so viewing is offered while the frame
    // for saving stays hidden.
    EXPECT_TRUE(shown(w->Command2, w));
    EXPECT_FALSE(shown(w->Frame3, w));
    // The caption says that a summary was written, not that the data passed. Pressing the button
    // on this profile therefore still leads to the question below.
    EXPECT_EQ(w->Command5->text(), "Finished");

    // Closing unvalidated data asks first; No keeps the window.
    tp.dialogs.clear();
    // Answers are queued before the click that raises the question, because the handler asks and
    // takes its answer within that same call.
    tp.dialogs.answer(forms::Answer::No);
    w->Command5_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.messages()[0].text, NotValidatedQuestion);
    EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
    EXPECT_NE(st.windows.find<frmSummarize>(), nullptr);
}

TEST_F(Summary, CleanValidationConvertsWritesTheReportAndSavesThroughTheDialog) {
    frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Check1->isEnabled()); // SP already, nothing to convert
    EXPECT_FALSE(w->Check2->isEnabled()); // volumetric already
    w->chkTonsSalt->setChecked(true);
    tp.dialogs.clear();
    w->Command1_Click();
    // SP 22 is low but within bounds, since the error starts below 20. It must not raise a message
    // or block validation; its trace is the texture flag checked in the saved file.
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_TRUE(st.ProValidated);
    // The estimate is appended as a new last column, taking the profile from 6 to 7, and the main
    // window's count has to follow.
    EXPECT_EQ(st.profile.ProLabel.back(), "eTSalt");
    EXPECT_EQ(main->LblPDC->text(), "7");
    const std::string report = summaryText();
    EXPECT_NE(report.find("VUZE data validation routines invoked."), std::string::npos);
    EXPECT_NE(report.find("C:\\data\\Farm1\\cores.txt"), std::string::npos);
    // Saving takes two steps. Validation reveals the frame, but the save button inside it stays
    // hidden until a file name has been chosen.
    EXPECT_TRUE(shown(w->Frame3, w));
    EXPECT_FALSE(shown(w->Command6, w));

    // The report opens in the editor from the project folder.
    w->Command2_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args,
              std::vector<std::string>{(project() / "summary.tmp").string()});

    const rt::Path out = project() / "cores.pro";
    tp.dialogs.answerFile(out);
    w->Command4_Click();
    EXPECT_EQ(w->focusWidget(), w->Command6) << "a name chosen, saving is the next step";
    ASSERT_FALSE(tp.dialogs.shown.empty());
    const forms::FileDialogOptions& opts = tp.dialogs.shown.back().file;
    EXPECT_EQ(tp.dialogs.shown.back().kind, "save");
    EXPECT_EQ(opts.filter, "Profile Files (*.pro)|*.pro");
    EXPECT_EQ(opts.folder, project());
    EXPECT_TRUE(shown(w->Command6, w));
    EXPECT_EQ(main->LblPsave->text(), "NO"); // a name alone saves nothing

    tp.dialogs.clear();
    w->Command6_Click();
    expectOnlyMessage(out.string() + " created and saved.", false);
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
    EXPECT_EQ(forms::foreColour(main->LblPsave), forms::qbColor(1));
    EXPECT_FALSE(shown(w->Frame3, w));
    // Reading the file back checks what was really stored, including the type, sites and depths,
    // which the profile's data do not hold themselves.
    const ProReadResult back = readProFile(out);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.type, ProfileType::Vuze);
    EXPECT_EQ(back.file.sites, 1);
    EXPECT_EQ(back.file.depths, 2);
    EXPECT_EQ(back.file.data.ProLabel, st.profile.ProLabel);
    // SP 22 was met: the saved texture flag says so; the code records the added tons column
    // so that a later run does not add it again.
    EXPECT_EQ(back.file.data.ProFlags.TextureKind, -1);
    EXPECT_EQ(back.file.data.ProFlags.TSaltCode, 2);

    // Validated data close without a question.
    tp.dialogs.clear();
    w->Command5_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(st.windows.find<frmSummarize>(), nullptr);
}

// The save is recorded before the saved message, and the window goes quietly: closed while the
// message is up (a screen reader reaches Finished), the window has closed when the message is
// answered, and the save still counts.
TEST_F(Summary, ClosedWhileItsSavedMessageIsUpTheSaveStillCounts) {
    frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    w->Command1_Click();
    ASSERT_TRUE(st.ProValidated);
    const rt::Path out = project() / "cores.pro";
    tp.dialogs.answerFile(out);
    w->Command4_Click();
    // QPointer turns null when the window is deleted, so it can be tested after the close without
    // touching a dead object. The raw pointer w must not be used once the deletion has been
    // carried out.
    QPointer<frmSummarize> window(w);
    tp.dialogs.clear();
    tp.dialogs.pressWhileShown(window, &frmSummarize::Command5_Click);
    w->Command6_Click();
    // The hook is removed so that a later message cannot press the button again. Exactly one
    // message is expected: closing while it is up raises no question, as the data are validated.
    tp.dialogs.whileShown = nullptr;
    expectOnlyMessage(out.string() + " created and saved.", false);
    // Deleted once the handler that asked has finished on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
}

// The summary window stays open beside the editor it opened. A summary computed meanwhile
// must not stay on offer after a later edit, or View shows the values before the edit as the
// profile's. The edit takes the summary and its save away until the next Compute.
TEST_F(Summary, AnEditAfterTheSummaryTakesItsReportAway) {
    frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    // The editor is opened before the summary is computed. In the opposite order this click would
    // ask first and, on Yes, take the summary away itself, and the later edit would have nothing
    // left to prove.
    w->Command3_Click();
    frmDataEdit* e = st.windows.find<frmDataEdit>();
    ASSERT_NE(e, nullptr);
    w->Command1_Click();
    ASSERT_TRUE(shown(w->Command2, w));
    ASSERT_TRUE(shown(w->Frame3, w));
    e->Check1->setChecked(true);
    e->Text1[2]->setText("50");
    e->Command2_Click();
    // An edit leaves the window open, in contrast to an import, which closes it. What goes is the
    // view button and the save frame.
    EXPECT_EQ(st.windows.find<frmSummarize>(), w);
    EXPECT_FALSE(shown(w->Command2, w));
    EXPECT_FALSE(shown(w->Frame3, w));
}

// The validation window offers the conversions of the profile it opened on. An import closes it;
// opened again, it offers what the new flags allow. Left open over a saved profile that already
// holds a field capacity column, it would offer its FC box, and Compute would add a second such
// column (7 columns to 8) to the new profile and mark it validated.
TEST_F(Summary, AProfileImportedUnderTheWindowClosesIt) {
    ProfileData a = cleanVuze();
    a.ProFlags.TSaltCode = 0;
    frmSummarize* w = openWith(a, ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    // The field capacity box has to be on offer at first, or finding it disabled after the import
    // would prove nothing.
    ASSERT_TRUE(w->Check3->isEnabled());

    ProfileFile b;
    b.type = ProfileType::Vuze;
    b.sites = 1;
    b.depths = 2;
    b.data = cleanVuze();
    // The seventh column needs a label, a unit and a value in both rows, so that the file written
    // is consistent.
    b.data.ProLabel.push_back("%H2o | FC");
    b.data.ProUnits.push_back("%");
    b.data.ProData[0].push_back(80);
    b.data.ProData[1].push_back(90);
    // Code 1 records that the field capacity column is already there. It is this flag that has to
    // disable Check3 when the window is opened again.
    b.data.ProFlags.TSaltCode = 1;
    ASSERT_TRUE(writeProFile(project() / "b.pro", b).ok);
    open();
    chooseProject();
    importPath(project() / "b.pro");
    ASSERT_TRUE(st.ProLoaded);
    ASSERT_EQ(st.profile.columns(), 7);
    EXPECT_EQ(st.windows.find<frmSummarize>(), nullptr);

    tp.dialogs.answer(forms::Answer::Yes); // already validated: continue
    main->mnuValidatePro_Click();
    w = st.windows.find<frmSummarize>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Check3->isEnabled());
    // Qt lets code tick a disabled box, so this goes further than a user could. Even then Compute
    // must not add a second field capacity column, and the count stays at 7.
    w->Check3->setChecked(true);
    w->Command1_Click();
    EXPECT_EQ(st.profile.columns(), 7);
}

TEST_F(Summary, AFailedOrCancelledSaveWritesAndMarksNothing) {
    struct Case {
        const char* what;
        std::optional<rt::Path> chosen; // nullopt: the dialog is cancelled
        bool saveShown;
    };
    // The two cases fail at different points. A cancelled dialog leaves no name, so the save
    // button stays hidden; a path in a missing folder is accepted as a name, and the failure comes
    // when the file is written.
    const Case cases[] = {
        {"cancelled", std::nullopt, false},
        {"folder missing", dir.path() / "data" / "nowhere" / "x.pro", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        w->Command1_Click();
        ASSERT_TRUE(st.ProValidated);
        tp.dialogs.answerFile(c.chosen);
        w->Command4_Click();
        EXPECT_EQ(shown(w->Command6, w), c.saveShown);
        tp.dialogs.clear();
        // Either way the handler has to answer with a single message and leave the label at "NO".
        w->Command6_Click(); // pressed anyway, e.g. left from an earlier choice
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_TRUE(tp.dialogs.messages()[0].beepBefore);
        EXPECT_EQ(main->LblPsave->text(), "NO");
        if (c.chosen) {
            EXPECT_FALSE(fs::exists(*c.chosen));
        }
        EXPECT_TRUE(shown(w->Frame3, w)); // still saveable after a failure
        // The windows are closed and the program started afresh, so that the next case does not
        // inherit a chosen name, a summary or validated flags.
        st.windows.closeAll();
        start();
    }
}

// A report that cannot be written changes nothing: announced as a failed run, it must not leave
// the profile converted (6 to 8 columns) and marked validated, or marked summarised.
TEST_F(Summary, AReportThatCannotBeWrittenChangesNothing) {
    for (const ProfileType type : {ProfileType::Vuze, ProfileType::Generic}) {
        SCOPED_TRACE(type == ProfileType::Vuze ? "VUZE" : "Generic");
        // This copy is the yardstick for the checks below. The window works on st.profile, so a
        // conversion that slipped through would show up as a difference from d.
        const ProfileData d = cleanVuze();
        frmSummarize* w = openWith(d, type, 1, 2);
        ASSERT_NE(w, nullptr);
        if (type == ProfileType::Vuze) {
            w->Check3->setChecked(true);
            w->chkTonsSalt->setChecked(true);
        }
        dir.write("data/Farm1/summary.tmp", "an earlier report");
        // The earlier report is one this program knows (its last read was of the first case's).
        rt::noteRead(project() / "summary.tmp");
        // Read permission is kept while write permission goes, so the run fails on writing but
        // summaryText() can still show that the earlier report is intact.
        fs::permissions(project() / "summary.tmp",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        tp.dialogs.clear();
        w->Command1_Click();
        ASSERT_FALSE(tp.dialogs.messages().empty());
        // Only the start of the message is compared, because what follows the colon is not fixed
        // by this test.
        EXPECT_TRUE(tp.dialogs.messages().back().text.starts_with(
            "Error!  The summary file could not be written:"))
            << tp.dialogs.messages().back().text;
        EXPECT_EQ(st.profile.ProData, d.ProData);
        EXPECT_EQ(st.profile.ProLabel, d.ProLabel);
        EXPECT_EQ(st.profile.ProUnits, d.ProUnits);
        EXPECT_EQ(st.profile.ProFlags.TSaltCode, d.ProFlags.TSaltCode);
        EXPECT_EQ(st.profileInfo.columns, 6);
        EXPECT_EQ(main->LblPDC->text(), "6");
        EXPECT_FALSE(st.ProValidated);
        EXPECT_FALSE(st.ProSummarized);
        EXPECT_FALSE(shown(w->Command2, w));
        EXPECT_FALSE(shown(w->Frame3, w));
        EXPECT_EQ(summaryText(), "an earlier report");
        if (type == ProfileType::Vuze) {
            // The options stay as ticked, for another try.
            EXPECT_TRUE(w->Check3->isChecked());
            EXPECT_TRUE(w->chkTonsSalt->isChecked());
        }
        w->close();
        // The read-only report has to go before the next pass can write its own at the same path.
        fs::remove(project() / "summary.tmp");
    }
}

TEST_F(Summary, GenericDataAreSummarisedWithoutChecks) {
    ProfileData d;
    d.ProLabel = {"Site ID", "Sample Depth", "V3"};
    d.ProUnits = {"#", "m", "x"};
    // The values -1 and 500 sit in a column that has no bounds here. Generic data are accepted as
    // they are, whatever the numbers.
    d.ProData = {{1, 0.15, -1}, {2, 0.15, 500}};
    frmSummarize* w = openWith(d, ProfileType::Generic, 2, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label4->text(), "Profile (Generic)");
    EXPECT_EQ(w->Label3->text(), "Farm1");
    for (const QWidget* c :
         {static_cast<QWidget*>(w->Check1), static_cast<QWidget*>(w->Check2),
          static_cast<QWidget*>(w->Check3), static_cast<QWidget*>(w->chkTonsSalt)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w->Command1_Click();
    // A generic profile ends up summarised but not validated, and that is enough to offer saving.
    EXPECT_TRUE(st.ProSummarized);
    EXPECT_FALSE(st.ProValidated);
    EXPECT_NE(summaryText().find("Generic file format:  no data validation invoked."),
              std::string::npos);
    EXPECT_TRUE(shown(w->Frame3, w));
}

TEST_F(Summary, EditDataClearsTheFlagsAndAsksOnceASummaryExists) {
    struct Case {
        bool summarised;
        forms::Answer answer;
        bool flagsCleared;
    };
    // Without a summary the flags are cleared at once. With one the answer decides: No keeps
    // flags, report and save frame, while Yes clears them like the first case.
    const Case cases[] = {{false, forms::Answer::Yes, true},
                          {true, forms::Answer::No, false},
                          {true, forms::Answer::Yes, true}};
    for (const Case& c : cases) {
        frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        st.ProValidated = true; // e.g. loaded from a saved file
        if (c.summarised)
            w->Command1_Click();
        tp.dialogs.clear();
        if (c.summarised)
            tp.dialogs.answer(c.answer);
        // Emptied first so that "pro" can come only from this click, and so that an answer of No
        // can be seen to leave it untouched.
        st.SumSource.clear();
        w->Command3_Click();
        EXPECT_EQ(tp.dialogs.messages().size(), c.summarised ? 1u : 0u);
        // The count above is checked without ending the test, so the list may be empty here and
        // must not be indexed blindly.
        if (c.summarised && !tp.dialogs.messages().empty()) {
            EXPECT_EQ(tp.dialogs.messages()[0].text, EditQuestion);
        }
        EXPECT_EQ(st.ProValidated, !c.flagsCleared);
        EXPECT_EQ(st.SumSource, c.flagsCleared ? "pro" : "");
        EXPECT_EQ(shown(w->Command2, w), c.summarised && !c.flagsCleared);
        EXPECT_EQ(shown(w->Frame3, w), c.summarised && !c.flagsCleared);
        EXPECT_NE(st.windows.find<frmSummarize>(), nullptr);
        st.windows.closeAll();
        start();
    }
}

TEST_F(Summary, FactorFollowsTheUnitOption) {
    frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtTSF->text(), "720.0");
    struct Step {
        const char* typed; // nullptr: keep the text
        bool toMsm;
        const char* expected;
    };
    // The steps build on each other, as text and option carry over. Changing unit divides or
    // multiplies by 100: 720.0 becomes 7.200 and returns to 720.0, and 9.5 becomes 950.0. The 100
    // lies outside the range of 550 to 950 and stays as typed; "abc" is no number and is left
    // alone too.
    const Step steps[] = {{nullptr, true, "7.200"},
                          {nullptr, false, "720.0"},
                          {"100", true, "100"},
                          {"abc", true, "abc"},
                          {"9.5", false, "950.0"}};
    for (const Step& s : steps) {
        if (s.typed)
            w->txtTSF->setText(s.typed);
        (s.toMsm ? w->optTSmsm : w->optTSdsm)->select();
        EXPECT_EQ(w->txtTSF->text(), s.expected) << (s.typed ? s.typed : "-");
    }
}

TEST_F(Summary, TonsOfSaltInputsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* factor;
        bool msm;
        int weightBox;
        const char* weight;
        const char* message;
    };
    // The numbers sit just outside their limits: 549 under 550, 9.6 over 9.5 and 0.009 under 0.01.
    // Each row has one fault and otherwise valid inputs, so the message can be traced to it.
    const Case cases[] = {
        {"", false, 0, "1.0",
         "Error!  Please enter a valid, numeric Tons of Salt conversion factor."},
        {"549", false, 0, "1.0",
         "Error!  Please enter a Tons of Salt factor value within the range of [550 to 950]."},
        {"9.6", true, 0, "1.0",
         "Error!  Please enter a Tons of Salt factor value within the range of [5.5 to 9.5]."},
        // Box 5 is hidden with two depths but is still checked.
        {"720", false, 5, "x",
         "Error!  Please enter a valid, numeric Tons of Salt scale adjustment factor."},
        {"720", false, 1, "0.009",
         "Error!  Please enter a Tons of Salt scale adjustment factor between 0.01 and 100.0"},
    };
    for (const Case& c : cases) {
        frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        // The profile has two depths, so the weight boxes at index 0 and 1 show and the one at
        // index 2 is hidden.
        EXPECT_FALSE(shown(w->txt_TSw[2], w));
        EXPECT_TRUE(shown(w->txt_TSw[1], w));
        w->chkTonsSalt->setChecked(true);
        // The unit is chosen before the factor is typed, because changing the unit can rewrite the
        // text in the factor box.
        if (c.msm)
            w->optTSmsm->select();
        w->txtTSF->setText(c.factor);
        w->txt_TSw[c.weightBox]->setText(c.weight);
        tp.dialogs.clear();
        w->Command1_Click();
        expectOnlyMessage(c.message, true);
        EXPECT_FALSE(st.ProValidated);
        // No file at all means that the inputs are checked before the report is begun, not merely
        // before the data are converted.
        EXPECT_FALSE(fs::exists(project() / "summary.tmp"));
        st.windows.closeAll();
        start();
    }
}

TEST_F(Summary, ATotalSaltColumnIsAlwaysConverted) {
    ProfileData d = cleanVuze();
    d.ProLabel.push_back("TDS");
    d.ProUnits.push_back("ppm");
    d.ProData[0].push_back(1500);
    d.ProData[1].push_back(2500);
    // A code above 100 points to a total salt column by its number counted from one: 107 is column
    // 7, which tsColumn() reports and which is index 6 in each row.
    d.ProFlags.TSaltCode = 107;
    frmSummarize* w = openWith(d, ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tsColumn(), 7);
    EXPECT_TRUE(w->chkTonsSalt->isChecked());
    EXPECT_TRUE(w->lblTSmeth2->isEnabled());
    EXPECT_FALSE(w->txtTSF->isEnabled());
    // Unticking has to bounce back, since a total salt column may not stay as it is. With code
    // 200, by contrast, the tick is the user's choice.
    w->chkTonsSalt->setChecked(false);
    EXPECT_TRUE(w->chkTonsSalt->isChecked());
    w->Command1_Click();
    ASSERT_TRUE(st.ProValidated);
    // The column is converted in place, so the count stays at 7. The next check asks only that the
    // value has changed, not what it has become.
    EXPECT_EQ(st.profile.columns(), 7);
    EXPECT_NE(st.profile.ProData[0][6], 1500);
}

TEST_F(Summary, ASecondRunConvertsNothingTwice) {
    struct Case {
        const char* what;
        int saltCode;
        bool fieldCapacity;
        int columnsAfter;
    };
    // Starting from six columns, the estimate gives 7 and field capacity makes it 8. The total
    // salt case already starts at 7 and is converted where it stands.
    const Case cases[] = {{"estimated tons", 200, false, 7},
                          {"tons and field capacity", 200, true, 8},
                          {"total salt column", 107, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileData d = cleanVuze();
        if (c.saltCode == 107) {
            d.ProLabel.push_back("TDS");
            d.ProUnits.push_back("ppm");
            d.ProData[0].push_back(1500);
            d.ProData[1].push_back(2500);
        }
        d.ProFlags.TSaltCode = c.saltCode;
        frmSummarize* w = openWith(d, ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        w->chkTonsSalt->setChecked(true);
        w->Check3->setChecked(c.fieldCapacity);
        w->Command1_Click();
        ASSERT_TRUE(st.ProValidated);
        // A copy, not a reference: the second run works on st.profile, and comparing that with
        // itself would always succeed.
        const ProfileData once = st.profile;
        EXPECT_EQ(once.columns(), c.columnsAfter);
        // The first run unticks and disables the box, and this is what keeps a second press of
        // Compute from converting again.
        EXPECT_FALSE(w->chkTonsSalt->isChecked());
        EXPECT_FALSE(w->chkTonsSalt->isEnabled());
        w->Command1_Click();
        EXPECT_EQ(st.profile.ProData, once.ProData);
        EXPECT_EQ(st.profile.ProLabel, once.ProLabel);
        st.windows.closeAll();
        start();
    }
}

TEST_F(Summary, TheProfileFlagsDecideWhichConversionsAreOffered) {
    struct Case {
        ProfileFlags flags;
        bool clay, water, fieldCapacity, tons, tonsTicked, frameShown;
        const char* waterCaption;
    };
    constexpr const char* Estimated = "convert gravimetric H2o to estimated volumetric H2o";
    constexpr const char* Measured = "convert gravimetric H2o to volumetric H2o";
    // The first flag at 2 offers the clay conversion, the second at 2 the water conversion. Among
    // the salt codes, 1 withdraws field capacity, 2 withdraws tons of salt and 3 both; 108 ticks
    // the tons box by itself. In the water rows, a third flag of 1 gives the plain caption and 2
    // the "estimated" one.
    const Case cases[] = {
        {{2, 1, 1, 200}, true, false, true, true, false, true, Estimated},
        {{1, 2, 1, 0}, false, true, true, true, false, false, Measured},
        {{1, 2, 2, 1}, false, true, false, true, false, false, Estimated},
        {{1, 1, 1, 2}, false, false, true, false, false, false, Estimated},
        {{1, 1, 1, 3}, false, false, false, false, false, false, Estimated},
        {{1, 1, 1, 108}, false, false, true, true, true, true, Estimated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.TSaltCode);
        ProfileData d = cleanVuze();
        d.ProFlags = c.flags;
        frmSummarize* w = openWith(d, ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Check1->isEnabled(), c.clay);
        EXPECT_EQ(w->Check2->isEnabled(), c.water);
        EXPECT_EQ(w->Check2->text(), c.waterCaption);
        EXPECT_EQ(w->Check3->isEnabled(), c.fieldCapacity);
        EXPECT_EQ(w->chkTonsSalt->isEnabled(), c.tons);
        EXPECT_EQ(w->chkTonsSalt->isChecked(), c.tonsTicked);
        EXPECT_EQ(shown(w->frameTofS, w), c.frameShown);
        // The window opens at a fixed offset from the main window. This holds while it fits there;
        // near the screen's edge it is moved back in, as OpensWhollyOnTheScreen checks.
        EXPECT_EQ(w->pos(), main->pos() + QPoint(forms::px(500), forms::px(1000)));
        st.windows.closeAll();
        start();
    }
}

TEST_F(Summary, TickedConversionsChangeTheColumns) {
    ProfileData d = cleanVuze();
    d.ProLabel[3] = "Clay";
    // Column 3 now holds clay and column 4 gravimetric water, so both kinds are set to 2 below;
    // otherwise the boxes would not be offered.
    d.ProData = {{7, 15, 2.5, 30, 20, 1.4}, {7, 45, 4, 40, 25, 1.5}};
    d.ProFlags = {2, 2, 1, 200};
    frmSummarize* w = openWith(d, ProfileType::Vuze, 1, 2);
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    EXPECT_EQ(forms::foreColour(w->Check1), forms::qbColor(9));
    w->Check2->setChecked(true);
    w->Command1_Click();
    ASSERT_TRUE(st.ProValidated);
    // The expected values come from the program's own formulas. This checks that each is applied
    // to the right cell with the right inputs, such as bulk density 1.4 and water 20 for the first
    // row, not that the formulas are correct.
    EXPECT_DOUBLE_EQ(st.profile.ProData[0][3], spFromClay(30));
    EXPECT_DOUBLE_EQ(st.profile.ProData[0][4], volumetricWater(1.4, 20));
    // The kinds drop from 2 to 1 along with the data. If they did not, the next run would offer to
    // convert the converted columns again.
    EXPECT_EQ(st.profile.ProFlags.TextureKind, 1);
    EXPECT_EQ(st.profile.ProFlags.WaterKind, 1);
    // Done once: the boxes are no longer offered.
    EXPECT_FALSE(w->Check1->isEnabled());
    EXPECT_FALSE(w->Check2->isEnabled());
}

TEST_F(Summary, TheExampleProfileImportsValidatesAndSaves) {
    const rt::Path example = rt::Path(TAVO_EXAMPLES_DIR) / "profile_vuze.txt";
    ASSERT_TRUE(fs::exists(example)) << example;
    open();
    chooseProject();
    frmVUZEInput* v = vuzeSheet();
    ASSERT_NE(v, nullptr);
    // Twelve sites, with list index 3 standing for four depths, give the 48 rows expected at the
    // end. The sheet has to match the layout of the example file for the import to succeed.
    v->Text1->setText("12");
    v->Combo1->setListIndex(3);
    v->Combo2->setListIndex(0);
    v->Text2->setText("cm");
    v->Text3->setText("dS/m");
    v->Check[1]->click();
    v->Check[3]->click();
    v->Check[5]->click();
    v->cTS[0]->click();
    v->Command1_Click();
    // Here w is the fixture's import window; the summary window is called s in this test, unlike
    // in the others.
    ASSERT_TRUE(w->formatDefined());
    importPath(example);
    ASSERT_TRUE(st.ProLoaded);
    const ProfileData imported = st.profile;

    main->mnuValidatePro_Click();
    frmSummarize* s = st.windows.find<frmSummarize>();
    ASSERT_NE(s, nullptr);
    tp.dialogs.clear();
    s->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    ASSERT_TRUE(st.ProValidated);
    // No conversion was ticked, so validation must leave the imported numbers exactly as they
    // were.
    EXPECT_EQ(st.profile.ProData, imported.ProData);
    const std::string report = summaryText();
    EXPECT_NE(report.find("Sample Sites:"), std::string::npos);
    EXPECT_EQ(report.find("error:"), std::string::npos);

    const rt::Path out = project() / "example.pro";
    tp.dialogs.answerFile(out);
    s->Command4_Click();
    s->Command6_Click();
    EXPECT_EQ(main->LblPsave->text(), ">> saved <<");
    const ProReadResult back = readProFile(out);
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.file.sites, 12);
    EXPECT_EQ(back.file.depths, 4);
    EXPECT_EQ(back.file.data.ProLabel, imported.ProLabel);
    ASSERT_EQ(back.file.data.rows(), 48);
    EXPECT_DOUBLE_EQ(back.file.data.ProData[0][2], 4.29);
    EXPECT_DOUBLE_EQ(back.file.data.ProData[47][5], imported.ProData[47][5]);
}

// Opened from a main window at the bottom-right corner of a laptop's or a desktop's screen,
// the window still shows its buttons: it stops at the screen's edges.
TEST_F(Summary, OpensWhollyOnTheScreen) {
    for (const QRect area : {QRect(0, 0, 1366, 728), QRect(0, 0, 1920, 1040)}) {
        SCOPED_TRACE(area.width());
        forms::ScreenArea screen(area);
        main->show();
        // QRect's bottomRight is the last point inside the area, hence the 1 taken off width and
        // height. In an area 1366 wide the last column is 1365, so a frame 400 wide starts at 1365
        // - 399 = 966 and ends flush with the edge.
        main->move(area.bottomRight() -
                   QPoint(main->frameGeometry().width() - 1, main->frameGeometry().height() - 1));
        frmSummarize* w = openWith(cleanVuze(), ProfileType::Vuze, 1, 2);
        ASSERT_NE(w, nullptr);
        // The frame's geometry is tested rather than the client area, so title bar and borders
        // have to fit on the screen as well.
        EXPECT_TRUE(area.contains(w->frameGeometry()));
        w->closeWithoutAsking();
    }
}

} // namespace

// Compute pressed from the keyboard leaves the focus on viewing the statistics it made: it stayed
// on Compute, and a screen reader heard nothing of the run.
TEST_F(Summary, ComputingSendsTheFocusToViewingTheStatistics) {
    for (ProfileType type : {ProfileType::Vuze, ProfileType::Generic}) {
        SCOPED_TRACE(type == ProfileType::Vuze ? "VUZE" : "Generic");
        frmSummarize* w = openWith(cleanVuze(), type, 1, 2);
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        // Keyboard focus belongs to the active window. Without this wait
        // QApplication::focusWidget() could still be null or belong to another window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->Command1->setFocus();
        tp.dialogs.clear();
        QTest::keyClick(w->Command1, Qt::Key_Space);
        EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
        ASSERT_TRUE(shown(w->Command2, w));
        // This is the application's real focus, whereas w->focusWidget() would give the window's
        // own remembered child even while the window is inactive.
        EXPECT_EQ(QApplication::focusWidget(), w->Command2);
        w->closeWithoutAsking();
    }
}
