// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/frmFileIO.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/testing/tabwalk.h"
#include "forms/folderlist.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace design;
using design::testing::startMain;

namespace {
// Exercises the settings window as a user would, opened from the main window's menu, with scripted
// answers in place of real dialogs. Each test calls start, which puts a settings file in a
// temporary folder and finds the window, then works the controls and checks the run state, the
// messages shown and the exact text of the file. The same builder makes the starting file and the
// expected one, so the two differ only in the values. Once the window has closed, w must not be
// used until start has found a new one.
struct Settings : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;
    frmFileIO* w = nullptr;

    // Empty content writes no file, so a test can start again on the file it has just saved.
    // Messages from start-up are cleared so that later checks count only those of the settings
    // window. The ASSERT needs a void function, and when it fails it leaves start, not the calling
    // test.
    void start(const std::string& content) {
        if (!content.empty())
            dir.write(common::SettingsFileName, content);
        main = startMain(st);
        tp.dialogs.clear();
        main->mnuEIC_Click();
        w = st.windows.find<frmFileIO>();
        ASSERT_NE(w, nullptr);
    }
    // Gives six lines, a heading before each of the three values, all ended by CR LF. The factor
    // is passed as text, so a test can also store one that no option stands for, such as "3".
    std::string file(const std::string& editor, const std::string& path, const std::string& dpi) {
        return "TAVO default Text Editor information:\r\n" + editor +
               "\r\nTAVO default raw survey Input File path information:\r\n" + path +
               "\r\nDefault printer DPI: (1=300, 2=600, 4=1200 dpi)\r\n" + dpi + "\r\n";
    }
};
} // namespace

TEST_F(Settings, SaveThenReloadRoundTrips) {
    std::filesystem::create_directories(dir / "raw");
    start(file("ed ", (dir / "raw").string(), "2"));
    EXPECT_EQ(w->windowTitle(), "Default Text Editor & File Input Path Specifications");
    // The printer frame beside the drive box is read where it begins; its options are one stop,
    // at the chosen one.
    EXPECT_EQ(forms::testing::tabWalk(w),
              (std::vector<std::string>{"txtEditor", "cmdBrowse", "txtIOpath", "opt600", "Drive1",
                                        "Dir1", "cmdOK", "cmdCancel", "cmdHelp"}));
    EXPECT_TRUE(w->opt600->isChecked());
    // Blue marks the chosen option and black the others. Both are checked because a new choice
    // must also take the mark off the old one.
    EXPECT_EQ(forms::foreColour(w->opt600), QColor(0, 0, 255));
    EXPECT_EQ(forms::foreColour(w->opt300), QColor(0, 0, 0));
    EXPECT_EQ(w->txtEditor->text(), "ed ");
    EXPECT_FALSE(w->txtEditor->isReadOnly());

    w->opt1200->click();
    EXPECT_EQ(st.dpiFactor, 4);
    EXPECT_EQ(forms::foreColour(w->opt1200), QColor(0, 0, 255));
    EXPECT_EQ(forms::foreColour(w->opt600), QColor(0, 0, 0));
    w->cmdOK->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Your new TAVO start-up information has been updated and saved.");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_EQ(st.windows.find<frmFileIO>(), nullptr);
    std::string saved = dir.read(common::SettingsFileName);
    EXPECT_EQ(saved, file("ed ", std::filesystem::canonical(dir / "raw").string(), "4"));

    // A new run reads it back and shows 1200 DPI.
    st.dpiFactor = 2;
    // The factor in memory was put back to 2, so the 4 expected below can only come from the file.
    // start("") leaves that file as OK saved it.
    main.reset();
    start("");
    EXPECT_EQ(st.dpiFactor, 4);
    EXPECT_TRUE(w->opt1200->isChecked());
}

// All three settings are changed before Cancel, the editor twice, so that each restored value
// differs from the one it replaces.
TEST_F(Settings, CancelRestoresEverythingAndSaysSo) {
    start(file("ed ", dir.path().string(), "2"));
    tp.dialogs.answerFile(dir.writeProgram("bin/vi"));
    w->cmdBrowse->click();
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "Text Editor Programs (*.exe)|*.exe");
    // The programs of the system are offered, whatever their names.
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, "/usr/bin");
    EXPECT_TRUE(tp.dialogs.shown.back().file.executables);
    EXPECT_EQ(st.textEditor, (dir / "bin" / "vi").string() + " ");
    EXPECT_EQ(w->txtEditor->text().toStdString(), st.textEditor);
    // The box takes a typed command too.
    w->txtEditor->selectAll();
    // Real key presses are needed because setText would not raise textEdited. The command already
    // ends with a blank, so the state holds it unchanged, without a second one.
    QTest::keyClicks(w->txtEditor, "gedit --new-window ");
    EXPECT_EQ(st.textEditor, "gedit --new-window ");
    w->opt300->click();
    std::filesystem::create_directories(dir / "other");
    w->Dir1->setPath(dir / "other");
    // The folder list reports a resolved path, so the expected one is made canonical too.
    // Otherwise a temporary folder reached through a link could be spelt in two ways.
    EXPECT_EQ(st.inputPath, std::filesystem::canonical(dir / "other").string());
    EXPECT_EQ(w->txtIOpath->text().toStdString(), st.inputPath);

    w->cmdCancel->click();
    EXPECT_EQ(tp.dialogs.last().text,
              "The previous default Text Editor and Input file path information has been restored.");
    EXPECT_EQ(st.textEditor, "ed ");
    EXPECT_EQ(st.inputPath, dir.path().string());
    EXPECT_EQ(st.dpiFactor, 2);
}

TEST_F(Settings, CloseBoxKeepsTheEditedValuesWithoutSaving) {
    start(file("ed ", dir.path().string(), "2"));
    tp.dialogs.answerFile(std::nullopt);
    w->cmdBrowse->click(); // cancelled: nothing changes
    EXPECT_EQ(st.textEditor, "ed ");
    tp.dialogs.answerFile(dir.writeProgram("vi"));
    w->cmdBrowse->click();
    // close() runs neither the OK nor the Cancel handler, so the run holds the browsed "vi" while
    // the file still says "ed ".
    w->close();
    EXPECT_EQ(st.textEditor, (dir / "vi").string() + " ");
    EXPECT_EQ(dir.read(common::SettingsFileName), file("ed ", dir.path().string(), "2"));
}

TEST_F(Settings, AnUnknownFactorSelectsNoOptionAndAMissingFolderStays) {
    // The folder is never created, so the list refuses it and formLoad moves the list to the
    // program folder quietly. Were Change raised there, Dir1_Change would replace the stored path
    // and the last two checks would fail.
    start(file("ed ", (dir / "gone").string(), "3"));
    EXPECT_EQ(st.dpiFactor, 3);
    EXPECT_FALSE(w->opt300->isChecked() || w->opt600->isChecked() || w->opt1200->isChecked());
    EXPECT_EQ(st.inputPath, (dir / "gone").string());
    EXPECT_EQ(w->txtIOpath->text().toStdString(), (dir / "gone").string());
}

TEST_F(Settings, AFailedSaveBeepsAndNamesTheError) {
    start("");
    // A folder bearing the file's name makes the save fail without depending on access rights. It
    // is made after start, so start-up does not meet it. The single message expected at the end
    // shows that no success message follows the error.
    std::filesystem::create_directory(dir / common::SettingsFileName); // a folder in its place
    w->cmdOK->click();
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().text, "Bad file name or number");
    EXPECT_EQ(tp.dialogs.messages().size(), 1u);
}

// Each case is a value that would come back changed: "raw,2024" would be cut to "raw" at the
// comma. The program "ed " gets a further blank from Browse, so the run holds two; one is the
// normal stored ending, and the extra one is why it is refused.
TEST_F(Settings, AValueTheFileCannotHoldIsRefusedWithItsRealReasonAndTheFileKept) {
    const std::string old = file("ed ", dir.path().string(), "2");
    const struct {
        const char* editor; // picked through Browse, or none
        const char* folder; // picked in the folder list, or none
        std::string message;
    } cases[] = {
        {nullptr, "raw,2024",
         "raw survey input path \"" + (dir / "raw,2024").string() +
             "\" cannot be kept in the settings file: a value ends at a comma when the file is "
             "read"},
        {"bin,old/ed", nullptr,
         "text editor \"" + (dir / "bin,old/ed").string() +
             " \" cannot be kept in the settings file: a value ends at a comma when the file is "
             "read"},
        {"bin/ed ", nullptr,
         "text editor \"" + (dir / "bin/ed ").string() +
             " \" cannot be kept in the settings file: blanks at either end of a value are "
             "dropped when the file is read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The old file is written afresh for each case, so the comparison at the end of a pass
        // does not depend on the case before.
        start(old);
        if (c.editor) {
            tp.dialogs.answerFile(dir.writeProgram(c.editor));
            w->cmdBrowse->click();
        }
        if (c.folder) {
            std::filesystem::create_directories(dir / c.folder);
            ASSERT_TRUE(w->Dir1->setPath(dir / c.folder));
        }
        w->cmdOK->click();
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error!  The " + c.message + ".\nThe settings have not been saved.");
        EXPECT_EQ(dir.read(common::SettingsFileName), old);
        // The old main window must go first. The assignment in start builds the new one before it
        // releases the old, and the two would share st for a time.
        main.reset();
    }
}

// An editor typed without the trailing blank that Browse adds (a command on the PATH, or the
// path of a program not installed yet) holds none of the "commas, quotes and blanks at either
// end" the check refuses, and is taken. What the user enters is kept, and every program reads
// the saved editor back as the run holds it.
TEST_F(Settings, EveryEditorAUserEntersIsSavedAndReadBack) {
    const rt::Path nano = dir.writeProgram("usr/bin/nano");
    const struct {
        const char* how;
        std::string typed; // typed into the box; empty: picked through Browse
        std::string held;  // the run's editor, as every program reads it back
    } cases[] = {
        {"typed name", "nano", "nano "},
        {"typed with blanks", "  nano -R  ", "nano -R "},
        {"typed missing program", "/opt/none/ed", "/opt/none/ed "},
        {"typed quoted path", "emacs --eval \"(view-mode)\"", "emacs --eval \"(view-mode)\" "},
        {"browsed", "", nano.string() + " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        start(file("ed ", dir.path().string(), "2"));
        if (c.typed.empty()) {
            tp.dialogs.answerFile(nano);
            w->cmdBrowse->click();
        } else {
            w->txtEditor->selectAll();
            QTest::keyClicks(w->txtEditor, QString::fromStdString(c.typed));
            // The box keeps the text just as typed while the state holds the tidied form: "  nano
            // -R  " stays in the box and "nano -R " goes to the run.
            EXPECT_EQ(w->txtEditor->text().toStdString(), c.typed);
        }
        EXPECT_EQ(st.textEditor, c.held);
        w->cmdOK->click();
        EXPECT_EQ(tp.dialogs.last().text,
                  "Your new TAVO start-up information has been updated and saved.");
        EXPECT_EQ(dir.read(common::SettingsFileName), file(c.held, dir.path().string(), "2"));
        // Three functions read the editor from the file, and each must give back the same text,
        // closing blank included.
        EXPECT_EQ(common::readStartupInfo(dir.path())->textEditor, c.held);
        EXPECT_EQ(common::readTEinfo(dir.path()).textEditor, c.held);
        EXPECT_EQ(common::readEditorOnly(dir.path()), c.held);
        main.reset();
    }
}

TEST_F(Settings, AFullDiskKeepsTheOldSettings) {
    const std::string old = file("ed ", dir.path().string(), "2");
    start(old);
    // Without a changed value, a completed save would write the same text as before and the file
    // comparison would prove nothing.
    w->opt1200->click();
    // With a count of 0 the very first write fails.
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    w->cmdOK->click();
    EXPECT_EQ(tp.dialogs.last().text, "Disk full");
    EXPECT_EQ(dir.read(common::SettingsFileName), old);
    // The settings file must be the one entry left in the folder, so a failed save may not leave a
    // partly written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
