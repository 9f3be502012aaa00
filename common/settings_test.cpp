// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/interface_controls.h"
#include "common/settings.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

using namespace common;

namespace {
// Runs the settings writer and readers against real files in a temporary folder, then checks the
// two guards around them: takePrinterFactor, which judges the factor after reading, and
// unsavableSetting, which judges values before writing. Saved is the expected output of the
// writing test and the input of the reading test, so writer and readers are held to the same
// bytes. The readers hand on the printer factor as it stands in the file, which is why the factor
// test takes a program context and a scripted platform as well.
const char* Saved = "TAVO default Text Editor information:\r\n"
                    "/usr/bin/gedit \r\n"
                    "TAVO default raw survey Input File path information:\r\n"
                    "/home/field/raw\r\n"
                    "Default printer DPI: (1=300, 2=600, 4=1200 dpi)\r\n"
                    "4\r\n";
}

TEST(SettingsFile, WritesTheSixLinesByteForByte) {
    tavotest::TempDir dir;
    ASSERT_EQ(writeStartupInfo(dir.path(), {"/usr/bin/gedit ", "/home/field/raw", 4}),
              rt::SysError::None);
    EXPECT_EQ(dir.read(SettingsFileName), Saved);
    // Nothing but the file itself is left in the folder.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file();
    // A working file left behind by the replacement would make this 2.
    EXPECT_EQ(files, 1);
}

TEST(SettingsFile, ReadsBackWhatItWrote) {
    tavotest::TempDir dir;
    dir.write(SettingsFileName, Saved);
    auto info = readStartupInfo(dir.path());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->textEditor, "/usr/bin/gedit ");
    EXPECT_EQ(info->inputPath, "/home/field/raw");
    EXPECT_EQ(info->dpiFactor, 4);
    auto te = readTEinfo(dir.path());
    EXPECT_EQ(te.textEditor, "/usr/bin/gedit ");
    EXPECT_EQ(te.dpiFactor, 4);
    EXPECT_EQ(readEditorOnly(dir.path()), "/usr/bin/gedit ");
}

TEST(SettingsFile, AnyFaultGivesNothingOrTheDefaults) {
    struct Case {
        const char* name;
        std::string content;
        std::uintmax_t size = 0; // content followed by a hole up to this size; 0: content alone
    };
    const Case cases[] = {
        {"five lines", "t\r\ned \r\nt\r\n/p\r\nt, x\r\n"},
        {"line 6 not a number", "t\r\ned \r\nt\r\n/p\r\nt, x\r\nfour\r\n"},
        {"empty", ""},
        // Taken in whole, it would throw bad_alloc out of every program's start.
        {"larger than memory", "t\r\ned\r\nt\r\n/p\r\nt\r\n4\r\n", std::uintmax_t{64} << 30},
    };
    for (const auto& c : cases) {
        tavotest::TempDir dir;
        dir.sparse(SettingsFileName, c.size ? c.size : c.content.size(), c.content);
        EXPECT_FALSE(readStartupInfo(dir.path())) << c.name;
        auto te = readTEinfo(dir.path());
        EXPECT_EQ(te.textEditor, DefaultTextEditor) << c.name;
        EXPECT_EQ(te.dpiFactor, 2) << c.name;
    }
    tavotest::TempDir none;
    EXPECT_FALSE(readStartupInfo(none.path()));
    EXPECT_EQ(readEditorOnly(none.path()), DefaultTextEditor);
    // Without a file the raw survey folder defaults to the program folder itself.
    EXPECT_EQ(defaultStartupInfo(none.path()).inputPath, none.path().string());
}

TEST(SettingsFile, LinesEndingInLFAndOddFactorsAreAccepted) {
    tavotest::TempDir dir;
    dir.write(SettingsFileName, "t\ned\nt\n/p, q\nt, x\n3");
    auto info = readStartupInfo(dir.path());
    ASSERT_TRUE(info);
    // The file holds "ed" without a blank; the reader adds the one that a file name is appended
    // after.
    EXPECT_EQ(info->textEditor, "ed ");
    EXPECT_EQ(info->inputPath, "/p"); // a comma cuts the value
    EXPECT_EQ(info->dpiFactor, 3);
}

// A printer factor at which no page holds the charts is refused at start-up: told in one
// message and the default taken, while the rest of the file stands. Every program reads the
// factor this way (TAVO-VEDI through its own reader).
TEST(SettingsFile, APrinterFactorNoPageHoldsIsToldOnceAndTheDefaultTaken) {
    // The rows sit close to both limits: 0.6667 is just above 2/3 and passes while 0.66 is
    // refused, and 100000 equals MaxDPIFactor and passes while 100001 is refused. A refused factor
    // is taken as 2.
    const struct {
        const char* line6;
        double taken;
        bool told;
    } cases[] = {
        {"1", 1, false},           {"2", 2, false},        {"4", 4, false},     {"3", 3, false},
        {"0.6667", 0.6667, false}, {"100000", 1e5, false}, {"0", 2, true},      {"-4", 2, true},
        {"0.66", 2, true},         {"1E-300", 2, true},    {"1E+308", 2, true}, {"100001", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line6);
        tavotest::TempDir dir;
        dir.write(SettingsFileName, std::string("t\r\ned \r\nt\r\n/p\r\nt\r\n") + c.line6 + "\r\n");
        const auto info = readStartupInfo(dir.path());
        ASSERT_TRUE(info);
        // Both readers must give the same factor, and a new platform for each reading starts the
        // message count at zero.
        for (double read : {info->dpiFactor, readTEinfo(dir.path()).dpiFactor}) {
            forms::testing::TestPlatform tp;
            ProgramContext ctx(tp.platform);
            ctx.title = "TAVO-Lorvane";
            takePrinterFactor(ctx, read);
            EXPECT_EQ(ctx.dpiFactor, c.taken);
            ASSERT_EQ(tp.dialogs.messages().size(), c.told ? 1u : 0u);
            if (c.told) {
                EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");
            }
        }
        EXPECT_EQ(info->textEditor, "ed ");
        EXPECT_EQ(info->inputPath, "/p");
    }
    forms::testing::TestPlatform tp;
    ProgramContext ctx(tp.platform);
    takePrinterFactor(ctx, 0);
    // The figures in the text are 300 times the factors: 300 x 2/3 = 200, 300 x 100,000 =
    // 30,000,000, and 300 x 2 = 600 for the default.
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning!  The printer DPI code 0 in TAVO_te_fio_info.dat would not fit the charts "
              "on a printed page (the codes of 200 to 30000000 DPI do).  The default code 2 (600 "
              "DPI) is used instead.");
}

// Values the file cannot hold are named with what in them does not read back; everything
// else a user can enter is held.
TEST(SettingsFile, OnlyValuesThatDoNotReadBackAreUnsavableAndTheReasonIsTheirs) {
    // The savable rows hold the near misses: an editor without its trailing blank, one that is a
    // single blank (empty once that blank is taken off), and one with quotes inside but not at its
    // front. In the others one value is at fault, so the name shows which was judged.
    const struct {
        std::string editor, path;
        const char* name;   // nullptr: savable
        const char* reason;
    } cases[] = {
        {"nano ", "/home/field/raw", nullptr, nullptr},
        {"nano", "/home/field/raw", nullptr, nullptr},
        {" ", "/home/field/raw", nullptr, nullptr},
        {"emacs --eval \"(view-mode)\" ", "/home/field/raw", nullptr, nullptr},
        {"ed,2 ", "/p", "text editor", "a value ends at a comma when the file is read"},
        {"\"/opt/my ed\" -x ", "/p", "text editor",
         "a value that begins with a quote is read as a quoted text"},
        {"ed ", "/p/raw ", "raw survey input path",
         "blanks at either end of a value are dropped when the file is read"},
        {"ed ", "/p/a\nb", "raw survey input path", "a value must stay on one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor + "|" + c.path);
        const auto bad = unsavableSetting({c.editor, c.path, 2});
        // This must come before the comparisons below, since a null name or reason cannot be
        // compared with a std::string.
        if (!c.name) {
            EXPECT_FALSE(bad);
            continue;
        }
        ASSERT_TRUE(bad);
        EXPECT_EQ(bad->name, c.name);
        EXPECT_EQ(bad->reason, c.reason);
    }
    EXPECT_EQ(editorCommand("nano"), "nano ");
    // Blanks at the ends go, the one between command and option stays.
    EXPECT_EQ(editorCommand(" \tgedit --new-window  "), "gedit --new-window ");
    // An empty entry becomes a single blank, which the third row above shows to be savable.
    EXPECT_EQ(editorCommand(""), " ");
}
