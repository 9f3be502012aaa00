// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/aboutbox.h"
#include "common/frmHistForm.h"
#include "common/frmSigCorrStruct.h"
#include "common/helpwindow.h"
#include "forms/testing/screenshot.h"
#include "signal/frmAdjustData.h"
#include "signal/frmGeneric.h"
#include "signal/frmStat.h"
#include "testing/other_write.h"
#include "testing/own_file.h"
#include "window_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace quendle;
using forms::Answer;
using forms::Buttons;
using quendle::testing::allData;
using quendle::testing::menuStates;
using quendle::testing::Program;
using quendle::testing::record;

namespace {

using MainWindow = Program;

} // namespace

TEST_F(MainWindow, StartsWithCaptionSettingsAndEveryDataMenuOff) {
    start();
    EXPECT_EQ(main->windowTitle(), "TAVO-Quendle  (Survey Signal Preparation)   Version 2.35R");
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.appDir, std::filesystem::current_path());
    // The trailing space belongs to the stored value; an editor chosen by the user is also kept as
    // its path and a space.
    EXPECT_EQ(st.textEditor, "ed ");
    EXPECT_EQ(st.dpiFactor, 1);
    EXPECT_FALSE(st.store.OutputSaved);
    // The first argument stands for loaded sites, the second for a reject log to display. At the
    // start there is neither.
    EXPECT_EQ(menuStates(*main), allData(false, false));
    // These entries work without data, so they must stay out of the lists that ShowMenus turns
    // off.
    for (QAction* a :
         {main->mnuOpen, main->mnuOpen2, main->mnuExit, main->mnuPlotHelp, main->mnuHelpAbout,
          main->mnuEIC->menuAction(), main->mnuHelpOnLine->menuAction()})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    // The list type is written out because the members are of different widget classes. isHidden
    // looks at the widget's own state, so it gives an answer even while the main window is not
    // shown; isVisible would be false for all of them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{main->Chart2D1, main->Chart2D2, main->RowPanel->Chart2D3,
                                         main->RowPanel->Chart2D4, main->RowPanel->Frame1})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(main->RowPanel->Command3->isEnabled());
    EXPECT_TRUE(main->Timer1->isActive());
    EXPECT_EQ(main->Timer1->interval(), 50);

    // Without a settings file the defaults hold, silently.
    std::filesystem::remove(dir / "TAVO_te_fio_info.dat");
    // Loading a second time on the same window reads the settings again, now with the file gone.
    main->Form_Load();
    EXPECT_EQ(st.textEditor, "xdg-open ");
    EXPECT_EQ(st.dpiFactor, 2);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

// Looks up each entry by its object name and compares the caption letter for letter, so a new
// wording in buildMenus has to be entered here as well.
TEST_F(MainWindow, EveryMenuEntryCarriesItsNameAndCaption) {
    start();
    const std::pair<const char*, const char*> entries[] = {
        {"mnuFile", "File"},
        {"mnuOpen", "Import a Trimble/EM-38 Sensor file"},
        {"mnuOpen2", "Inport a generic Sensor file"},
        {"mnuSave", "Export an TAVO-95 Transect file"},
        {"mnuExit", "Exit"},
        {"mnuEdit", "Edit"},
        {"mnuInvokeIDE", "Interactive Data Editing"},
        {"mnuIDEW", "Edit the full survey grid"},
        {"mnuRow", "Edit individual row plots"},
        {"mnuX", "plot by X coordinate (use for E-W runs)"},
        {"mnuY", "plot by Y coordinate (use for N-S runs)"},
        {"mnuData", "Delete / Join / Re-calculate Rows"},
        {"mnuAdjust", "Adjust EM Data (advanced)"},
        {"mnuRv", "Review"},
        {"mnuStat", "Review Row Statistics"},
        {"mnuEL", "Display the Error_log.dat file"},
        {"mnuPlot", "Plot"},
        {"mnuDistance", "Lag Distance Plots"},
        {"mnuTrue_Dis", "plot by True Distance"},
        {"mnuX_Dis", "plot by X Coordinate (use for N-S runs)"},
        {"mnuY_Dis", "plot by Y Coordinate (use for E-W runs)"},
        {"mnuGrid", "Survey Grid"},
        {"mnuSigCorr", "Signal Correlation Structure"},
        {"mnuHist", "Histogram(s)"},
        {"mnuPlotHelp", "Info (about each plot)"},
        {"mnuClear", "Clear Screen"},
        {"mnuHelp", "Help"},
        {"mnuHelpAbout", "About TAVO-Quendle"},
        {"mnuEIC", "TAVO Interface Controls"},
        {"mnusetDTE", "Temporarily reset default Text Editor"},
        {"mnuresetDPI", "Redefine printer DPI value"},
        {"mnuDPI300", "300 DPI"},
        {"mnuDPI600", "600 DPI"},
        {"mnuDPI1200", "1200 DPI"},
        {"mnuHelpOnLine", "OnLine Help"},
        {"mnuHmain1", "What is TAVO-Quendle"},
        {"mnuHmain2", "Navigating the Main Menu"}};
    for (const auto& [name, caption] : entries) {
        QAction* a = main->findChild<QAction*>(name);
        // Stops the test at a missing name, because the next line uses the pointer.
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text().toStdString(), caption) << name;
    }
    // The separators sit where the menus group their entries.
    const QList<QAction*> file = main->mnuFile->actions();
    // Two imports, a separator, the export, a separator and Exit make six, which puts the
    // separators at positions 2 and 4.
    ASSERT_EQ(file.size(), 6);
    EXPECT_EQ(file[2]->objectName(), "sep6");
    EXPECT_TRUE(file[2]->isSeparator());
    EXPECT_EQ(file[4]->objectName(), "sep2");
    for (const char* sep : {"sep5", "sep4", "sep1"})
        EXPECT_TRUE(main->findChild<QAction*>(sep)->isSeparator()) << sep;
}

// Menu states follow the store after each import: no site, one, two, and a row assignment
// that stopped at the row limit, after which the row menus are off.
TEST_F(MainWindow, MenuStatesFollowTheStoreAfterEachImport) {
    start();
    int changes = 0;
    countChanges(changes);
    // The only line is a heading with no numbers, so it is rejected. As the store is empty, the
    // import still goes through and is announced as a change.
    importFile("none.txt", record("SITE", "X", "Y", "EMV", "EMH") + "\r\n");
    EXPECT_EQ(st.store.SiteCount(), 0);
    EXPECT_EQ(changes, 1); // the store was emptied
    EXPECT_EQ(st.store.NumRows, 0);
    // No sites, yet the log entry is on, because an import has taken place.
    EXPECT_EQ(menuStates(*main), allData(false, true));

    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n");
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_EQ(changes, 2);
    // One site makes one row, which is enough for the row entries, but there is no second site to
    // measure a lag to.
    auto one = allData(true, true);
    one["mnuDistance"] = false;
    EXPECT_EQ(menuStates(*main), one);

    // The sites are 5 apart, close enough to share a row, so every data entry is on.
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    EXPECT_EQ(menuStates(*main), allData(true, true));

    // Every step is longer than the row distance: the 251st row stops the assignment.
    std::string far;
    // Sites 100 apart each begin a new row, so 260 of them need more rows than the 250 allowed.
    for (int i = 0; i < 260; ++i)
        far += record(std::to_string(i + 1), std::to_string(100 * i), "0", "40", "30") + "\r\n";
    // Cleared so that the messages counted below come from this import alone.
    tp.dialogs.clear();
    importFile("far.txt", far);
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    // The import report comes first, because Import2 shows it before it assigns the rows.
    EXPECT_EQ(msgs[0].title, "TAVO-Quendle File Import Message");
    EXPECT_EQ(msgs[1].text, "Too many rows: Please specify a larger distance value");
    EXPECT_EQ(msgs[1].title, "default");
    EXPECT_EQ(msgs[1].buttons, Buttons::OK);
    EXPECT_EQ(st.store.SiteCount(), 260);
    // A stopped assignment leaves no valid row count, while RowCounter stays at the row that was
    // one too many. All 260 sites are kept.
    EXPECT_EQ(st.store.NumRows, 0);
    EXPECT_EQ(st.store.RowCounter, 251);
    // The four row entries go off and the rest stay on, among them mnuData, through which the rows
    // can be renumbered.
    auto stopped = allData(true, true);
    for (const char* n : {"mnuStat", "mnuDistance", "mnuGrid", "mnuRow"})
        stopped[n] = false;
    EXPECT_EQ(menuStates(*main), stopped);
}

// A read that fails reports the file and the reason; a file that cannot be opened leaves the
// sites read before in the store.
TEST_F(MainWindow, FailedReadNamesTheFileAndKeepsTheStore) {
    start();
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    // Set by hand so that the check further down notices if a failed read clears it.
    st.store.OutputSaved = true;
    tp.dialogs.clear();
    // The path and layout are still in the store from the import above, so calling Import2
    // directly reads the same file again, and it is now gone.
    std::filesystem::remove(dir / "two.txt");
    main->Import2();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Error!  The input file could not be read:\n" +
                                (dir / "two.txt").string() + "\n" +
                                rt::sysErrorText(rt::SysError::FileNotFound));
    EXPECT_EQ(msgs[0].title, "TAVO-Quendle");
    // A failed read beeps before its message, unlike the refusals that are not errors.
    EXPECT_TRUE(msgs[0].beepBefore);
    EXPECT_EQ(st.store.SiteCount(), 2);
    // The two sites are 5 apart and share one row, and the failed read has not renumbered them.
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_TRUE(st.store.OutputSaved);
    EXPECT_EQ(menuStates(*main), allData(true, true));

    // A reject log that cannot be written is named as such.
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n");
    // The input can be read this time, but the folder for the log does not exist, so the failure
    // comes from the log and the message must say so.
    st.appDir = dir / "missing-folder";
    tp.dialogs.clear();
    main->Import2();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    // rfind with position 0 tests whether the text begins with this. The system's reason follows
    // it and is not compared.
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The reject log could not be written:\n" +
                                               (dir / "missing-folder" / "error_log.dat").string(),
                                           0),
              0u)
        << tp.dialogs.last().text;
    EXPECT_EQ(st.store.SiteCount(), 1);
}

// The reject log was written around the question and the folder's lock: another program's log
// written since this program's is asked about, and No keeps it and imports nothing.
TEST_F(MainWindow, ARejectLogAnotherProgramWroteIsAskedAbout) {
    start();
    // This import writes the log, which gives the program a version of its own to compare the file
    // with later.
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n");
    ASSERT_EQ(st.store.SiteCount(), 1);
    // The log changes behind the program's back, so the next import has to ask before it replaces
    // it.
    tavotest::otherProgramSaves(dir / "error_log.dat", "their log\r\n");
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    const auto msgs = tp.dialogs.messages();
    // The question and the outcome, and no third message: the user has been told by then, so
    // Import2 adds nothing.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "\"error_log.dat\" was changed by another program at 14:02:11 on "
                            "16/12/2026 since this program last read or wrote it.\nReplace it? "
                            "Yes replaces it with this program's data; No keeps it and saves "
                            "nothing.");
    EXPECT_EQ(msgs[1].text, "You chose to keep \"error_log.dat\" as another program wrote it.\n"
                            "Nothing was saved. The file was not imported.");
    EXPECT_EQ(dir.read("error_log.dat"), "their log\r\n");
    // The refused file had two sites, so a count of 1 shows that the earlier import is still
    // loaded.
    EXPECT_EQ(st.store.SiteCount(), 1);
}

// A file without one valid record keeps the sites of the import before it.
TEST_F(MainWindow, ImportWithoutValidRecordsKeepsTheLoadedSites) {
    start();
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    // Marked as exported so that the test can show that a file without valid records leaves this
    // alone too.
    st.store.OutputSaved = true;
    tp.dialogs.clear();
    // Both lines are rejected: the heading has words in its columns, and the X of the second line
    // has a letter O between its digits.
    importFile("bad.txt", record("SITE", "X", "Y", "EMV", "EMH") + "\r\n" +
                              record("7", "1O5", "200", "45", "30") + "\r\n");
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "There are 0 valid records in this file.\n\n"
              "There are 2 records in this file\n" // the header and the bad X
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.\n\n"
              "The survey data imported before are kept.");
    EXPECT_EQ(st.store.SiteCount(), 2);
    // Column 0 is X, so 105 is the X of the second site from the first file.
    EXPECT_EQ(st.store.SiteData[1][0], 105);
    EXPECT_EQ(st.store.NumRows, 1);
    // The exported sites are still the loaded ones, so the export still counts.
    EXPECT_TRUE(st.store.OutputSaved);
    EXPECT_EQ(menuStates(*main), allData(true, true));

    // The next good file replaces them as usual.
    importFile("one.txt", record("9", "300", "400", "50", "30") + "\r\n");
    EXPECT_EQ(st.store.SiteCount(), 1);
    // The X of the only site in the new file: the old sites were replaced, not added to.
    EXPECT_EQ(st.store.SiteData[0][0], 300);
}

TEST_F(MainWindow, ExitAsksUntilAnExportAndNoKeepsTheWindow) {
    start();
    main->show();
    // The answer is queued first, because close() asks its question before it returns.
    tp.dialogs.answer(Answer::No);
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(tp.dialogs.last().text,
              "Attention: you have not exported an output TAVO data file yet!\n"
              "Are you sure that you wish to exit the program?");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    EXPECT_EQ(tp.dialogs.last().buttons, Buttons::YesNo);
    EXPECT_FALSE(main->isUnloaded());

    // Exit runs the same question.
    tp.dialogs.answer(Answer::No);
    main->mnuExit_Click();
    // One question from close() and one from the Exit entry, which shows that both take the same
    // way.
    EXPECT_EQ(tp.dialogs.messages().size(), 2u);
    EXPECT_FALSE(main->isUnloaded());

    // Closing the main window leaves the other windows open.
    main->mnuOpen_Click();
    tp.dialogs.answer(Answer::Yes);
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(main->isUnloaded());
    // The import window opened above is still there, and with it open the program has not been
    // ended.
    EXPECT_NE(st.windows.find<frmDataControl>(), nullptr);
    EXPECT_EQ(tp.ended, 0);
}

// Calls the tick handler directly, so the test neither waits for real time nor needs an event
// loop.
TEST_F(MainWindow, BannerOfNCharactersTakesNPlusTwoTicks) {
    start();
    const QString banner = frmMain::bannerText();
    int ticks = 0;
    // The limit of 1000 makes a banner that never finishes fail the count below and not hang the
    // test.
    while (main->Timer1->isActive() && ticks < 1000) {
        main->Timer1_Timer();
        ++ticks;
        // The last two ticks add no characters, so the text is compared only up to the banner's
        // length.
        if (ticks <= banner.size()) {
            EXPECT_EQ(main->Label20->text(), banner.left(ticks));
        }
    }
    // One tick per character, one that ends the typing and one that stops the timer: 58 characters
    // take 60 ticks.
    EXPECT_EQ(ticks, banner.size() + 2);
    EXPECT_EQ(main->Label20->text(), banner);
    EXPECT_FALSE(main->Label20->isHidden());
    EXPECT_EQ(main->Label20->palette().color(QPalette::WindowText), forms::qbColor(1));
    EXPECT_TRUE(main->Label20->font().bold());
    EXPECT_EQ(main->BannerTyping, 0);
}

TEST_F(MainWindow, EditorResetTakesTheChosenProgramOrFallsBackToTheDefault) {
    start();
    // Kept to show at the end that the resets changed the running program and not the settings
    // file.
    const auto settingsBefore = rt::readFile(dir / "TAVO_te_fio_info.dat", tavotest::AnyTestFile);
    // Any answer but Yes leaves the editor alone.
    tp.dialogs.answer(Answer::No);
    main->mnusetDTE_Click();
    EXPECT_EQ(st.textEditor, "ed ");
    // One message means that No ended it there, with no file dialog after it.
    EXPECT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Note: you should use the VEDI program if you wish to perminantly\n"
              "change the default text editor used by all TAVO programs.\n\n"
              "However, you can temporarily reset the text editor now (for this session only).\n\n"
              "Would you like to temporarily reset the current, default text editor?");

    const rt::Path editor = dir.writeProgram("gedit");
    // Two answers are queued because two dialogs follow: the question first, then the choice of
    // the program.
    tp.dialogs.answer(Answer::Yes);
    tp.dialogs.answerFile(editor);
    main->mnusetDTE_Click();
    EXPECT_EQ(st.textEditor, editor.string() + " ");
    EXPECT_EQ(tp.dialogs.last().text, "Note: the new selected text editor is " + st.textEditor);
    // The note about the new editor is shown last, so the file dialog is the one before it.
    const forms::testing::Shown& open = tp.dialogs.shown[tp.dialogs.shown.size() - 2];
    EXPECT_EQ(open.kind, "open");
    EXPECT_EQ(open.file.filter, "Text Editor Programs (*.exe)|*.exe");
    // The programs of the system are offered, whatever their names.
    EXPECT_EQ(open.file.folder, "/usr/bin");
    EXPECT_TRUE(open.file.executables);

    // An empty choice resets to the default even though another editor was in use.
    tp.dialogs.answer(Answer::Yes);
    // An empty path stands for a file dialog left without a choice, after the question was
    // answered with Yes.
    tp.dialogs.answerFile(rt::Path());
    main->mnusetDTE_Click();
    EXPECT_EQ(st.textEditor, "xdg-open ");
    EXPECT_EQ(tp.dialogs.last().text,
              "Note: the text editor has been reset to the default program xdg-open ");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    // The settings file is the design program's to write.
    EXPECT_EQ(rt::readFile(dir / "TAVO_te_fio_info.dat", tavotest::AnyTestFile), settingsBefore);
}

TEST_F(MainWindow, PrinterResolutionEntriesSetTheFactorForTheRun) {
    start();
    // The factor is the resolution divided by 300. The order is mixed, so each entry has to set
    // its own value and cannot pass by raising the one before.
    const std::tuple<QAction*, double, const char*> cases[] = {
        {main->mnuDPI300, 1, "300"}, {main->mnuDPI1200, 4, "1200"}, {main->mnuDPI600, 2, "600"}};
    for (const auto& [entry, factor, dpi] : cases) {
        // trigger() goes through the connected action, so this also tests the handler table of
        // buildMenus.
        entry->trigger();
        EXPECT_EQ(st.dpiFactor, factor);
        EXPECT_EQ(tp.dialogs.last().text,
                  std::string("The printer resolution has been temporarily redefined to be ") +
                      dpi + " DPI.");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    }
}

TEST_F(MainWindow, RejectLogOpensInTheEditorWithoutAShell) {
    start();
    // The log as this program's import left it.
    tavotest::writeOwn(dir, "error_log.dat", "Line # 1 x\r\n");
    // The editor command has a quoted path with a space in it and an option, so it has to be split
    // correctly before the log's path is added.
    st.textEditor = "\"/opt/my editor/ed\" -n ";
    main->mnuEL_Click();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    // The quotes are gone and the space is kept, so the path went over as one program name and was
    // not cut at the space.
    EXPECT_EQ(tp.processes.started[0].program, "/opt/my editor/ed");
    EXPECT_EQ(tp.processes.started[0].args,
              (std::vector<std::string>{"-n", (dir / "error_log.dat").string()}));

    // A program that cannot start shows the platform's text.
    tp.processes.requireExisting = true;
    main->mnuEL_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    // The wording comes from the platform, so it is only checked that there is some.
    EXPECT_FALSE(tp.dialogs.last().text.empty());
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");

    // An opener that starts and then fails names the log and the way to another editor.
    tp.processes.requireExisting = false;
    // Here the start succeeds and the failure comes afterwards, which has its own message.
    tp.processes.failAfterStart = true;
    tp.dialogs.clear();
    main->mnuEL_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              forms::viewerFailedText(st.textEditor, dir / "error_log.dat"));
}

TEST_F(MainWindow, SignalCorrelationNeedsASecondReading) {
    start();
    // The last argument leaves out the second signal, so HasEM2 is false after the import.
    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n", true, false);
    tp.dialogs.clear();
    // Called directly while one site is loaded, a state in which the menu entry itself is on; the
    // refusal has to come from the handler.
    main->mnuSigCorr_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "This option is only available when 2 signal data columns are present.");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    EXPECT_FALSE(tp.dialogs.last().beepBefore);

    // Only the flag is changed, which is enough to show that the handler goes by it and opens the
    // window without a message.
    st.store.HasEM2 = true;
    tp.dialogs.clear();
    main->mnuSigCorr_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

// An import closes or refreshes the windows opened on the sites before it: left alone, the
// histogram and the correlation chart would print the old file's readings, and the
// correlation window would stay open on a file without a second signal. The row statistics
// keep the old rows, as that window always does, and the export window shows the new record
// format.
TEST_F(MainWindow, AnImportClosesOrRefreshesTheWindowsOnTheOldSites) {
    start();
    importFile("two.txt", record("1", "100", "200", "45", "30") + "\r\n" +
                              record("2", "105", "200", "45", "30") + "\r\n");
    // All four windows are opened while the store has two signals, so each has something that the
    // next import makes out of date.
    main->mnuHist_Click();
    main->mnuSigCorr_Click();
    main->mnuStat_Click();
    main->mnuSave_Click();
    ASSERT_NE(st.windows.find<common::frmHistForm>(), nullptr);
    ASSERT_NE(st.windows.find<common::frmSigCorrStruct>(), nullptr);
    // The pointer is kept to tell a refreshed window from one that was closed and built again.
    frmOutput* out = st.windows.find<frmOutput>();
    const QString twoSignals = out->Text1->text();

    // One site and no second signal: both the readings and the record format differ from before.
    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n", true, false);
    EXPECT_EQ(st.windows.find<common::frmHistForm>(), nullptr);
    EXPECT_EQ(st.windows.find<common::frmSigCorrStruct>(), nullptr);
    EXPECT_NE(st.windows.find<frmStat>(), nullptr);
    // The same window must still be open, showing the new format in its text box.
    ASSERT_EQ(st.windows.find<frmOutput>(), out);
    EXPECT_NE(out->Text1->text(), twoSignals);
}

TEST_F(MainWindow, ClearScreenHidesTheTwoPlotsButNotTheRowPanel) {
    start();
    // The program itself would not show all of these at once; they are shown by hand so that the
    // checks can tell which ones Clear Screen hides.
    for (QWidget* w :
         std::initializer_list<QWidget*>{main->Chart2D1, main->Chart2D2, main->RowPanel->Chart2D3,
                                         main->RowPanel->Chart2D4, main->RowPanel->Frame1})
        w->setVisible(true);
    main->mnuClear_Click();
    EXPECT_TRUE(main->Chart2D1->isHidden());
    EXPECT_TRUE(main->Chart2D2->isHidden());
    EXPECT_FALSE(main->RowPanel->Chart2D3->isHidden());
    EXPECT_FALSE(main->RowPanel->Chart2D4->isHidden());
    EXPECT_FALSE(main->RowPanel->Frame1->isHidden());

    // The row editing entry hides every plot and the panel.
    main->mnuData_Click();
    // The panel was still showing after Clear Screen, so it is this entry that hid it.
    EXPECT_TRUE(main->RowPanel->Chart2D3->isHidden());
    EXPECT_TRUE(main->RowPanel->Frame1->isHidden());
}

TEST_F(MainWindow, HelpEntriesOpenTheirDocumentsAndAboutShowsTheBox) {
    start();
    // None of the documents exists in the test folder yet, so each entry ends in a warning whose
    // path shows the document it asked for.
    const std::pair<QAction*, const char*> docs[] = {
        {main->mnuHmain1, "101"}, {main->mnuHmain2, "102"}, {main->mnuPlotHelp, "111"}};
    for (const auto& [entry, nn] : docs) {
        tp.dialogs.clear();
        entry->trigger();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << nn;
        EXPECT_EQ(tp.dialogs.last().text,
                  "Warning!  File resource error.  TAVO can not find the following file:\n" +
                      (dir / "helpdocs" / (std::string("hdoc") + nn + ".rtf")).string());
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    }
    // With a small document in place the same entry opens the help window and gives no warning.
    dir.write("helpdocs/hdoc101.rtf", "{\\rtf1 What it is\\par}");
    main->mnuHmain1_Click();
    auto* help = st.windows.find<common::frmHelp>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "TAVO-Quendle:  OnLine Help Documentation");
    EXPECT_EQ(help->Command2->text(), "Return to TAVO");
    EXPECT_EQ(help->Command2->toolTip(), " exit OnLine Help ");

    main->mnuHelpAbout_Click();
    auto* about = st.windows.find<common::frmAbout>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About TAVO-Quendle");
}

// Writes offscreen pictures of the import windows, the main window with and without its row
// panel, and the output, adjustment and generic-file windows on every run, for a look at their
// layout: each window must open and each picture be written; nothing in them is checked.
TEST_F(MainWindow, SaveScreenshots) {
    start();
    // Runs the banner to its end, so that the pictures show the whole text and not a part of it.
    while (main->Timer1->isActive())
        main->Timer1_Timer();
    main->show();
    dir.write("log.txt", quendle::testing::loggerFixture());
    main->mnuOpen_Click();
    auto* dc = st.windows.find<frmDataControl>();
    ASSERT_NE(dc, nullptr);
    dc->Text2->setText("10");
    dc->Check1->setChecked(true);
    forms::testing::saveScreenshot(dc, "quendle_frmDataControl", dir.path());
    // The file is queued before the click, because that click leads through the file dialog to the
    // position window looked up next.
    tp.dialogs.answerFile(dir / "log.txt");
    dc->Command1_Click();
    auto* ini = st.windows.find<frmIniDisplay>();
    ASSERT_NE(ini, nullptr);
    ini->Check1->setChecked(true);
    // The first and last column of each field, one pair for each of Text1 to Text5; the first
    // field, for instance, runs from column 1 to column 4.
    const char* pos[5][2] = {{"1", "4"}, {"6", "13"}, {"15", "22"}, {"24", "29"}, {"31", "36"}};
    // Each member is an array of a start and an end box, so pointers to them let one double loop
    // fill all ten.
    forms::TextBox** boxes[5] = {ini->Text1, ini->Text2, ini->Text3, ini->Text4, ini->Text5};
    for (int f = 0; f < 5; ++f)
        for (int i = 0; i < 2; ++i)
            boxes[f][i]->setText(pos[f][i]);
    forms::testing::saveScreenshot(ini, "quendle_frmIniDisplay", dir.path());
    // Starts the read with these positions, so the main window pictured next has the sites loaded.
    ini->Command1_Click();
    forms::testing::saveScreenshot(main.get(), "quendle_frmMain", dir.path());
    for (QWidget* w : std::initializer_list<QWidget*>{
             main->RowPanel->Chart2D3, main->RowPanel->Chart2D4, main->RowPanel->Frame1})
        w->setVisible(true);
    forms::testing::saveScreenshot(main.get(), "quendle_frmMain_rowpanel", dir.path());
    // Takes away the panel that was shown by hand above before the remaining windows are opened.
    main->HidePlots();
    main->mnuSave_Click();
    auto* out = st.windows.find<frmOutput>();
    ASSERT_NE(out, nullptr);
    tp.dialogs.answerFile(dir / "survey.txt");
    out->Command1_Click();
    forms::testing::saveScreenshot(out, "quendle_frmOutput", dir.path());
    // Written straight into the store, past Import2, so no distances or rows are worked out and no
    // window is told. HasEM2 is set next to it for the same reason: no import does it here.
    st.store.SiteData = {{0, 0, 1234.56, 999.5, 1}, {0, 0, 45.2, -3.25, 1}, {0, 0, 88, 70, 1}};
    st.store.HasEM2 = true;
    main->mnuAdjust_Click();
    auto* adj = st.windows.find<frmAdjustData>();
    ASSERT_NE(adj, nullptr);
    forms::testing::saveScreenshot(adj, "quendle_frmAdjustData", dir.path());
    // A second picture of the same window after the other option is selected.
    adj->optScale->select();
    forms::testing::saveScreenshot(adj, "quendle_frmAdjustData_scale", dir.path());
    main->mnuOpen2_Click();
    auto* gen = st.windows.find<frmGeneric>();
    ASSERT_NE(gen, nullptr);
    gen->txtGFile->setText(QString::fromStdString((dir / "log.txt").string()));
    forms::testing::saveScreenshot(gen, "quendle_frmGeneric", dir.path());
}
