// SPDX-License-Identifier: GPL-3.0-or-later
// A save never replaces without a word what another program wrote since this program knew the
// file: its own write, its read, the user's choice, or the project folder as it was set.
#include "forms/file_waits.h"
#include "forms/overwrite.h"
#include "forms/testing/modal.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "runtime/whole_reads.h"
#include "testing/other_write.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <ctime>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using tavotest::atTwoPast;
void otherSaves(const fs::path& p, const std::string& bytes, std::time_t when = atTwoPast()) {
    tavotest::otherProgramSaves(p, bytes, when);
}

const std::string ReplaceIt =
    "\nReplace it? Yes replaces it with this program's data; No keeps it and saves nothing.";
const std::string ReplaceThem =
    "Replace them? Yes replaces them with this program's data; No keeps them and saves nothing.";

// A whole read of the file during which another program wrote it: what readFile tells of such a
// read, the file as the read began.
void readWhileWritten(const fs::path& p) {
    struct stat before {};
    ASSERT_EQ(::stat(p.c_str(), &before), 0);
    const rt::detail::WholeReadWatcher heard = rt::detail::watchWholeReads(nullptr);
    rt::detail::watchWholeReads(heard);
    ASSERT_NE(heard, nullptr) << "the question hears of whole reads";
    heard({p, before, false, "fir"});
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Overwrite : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::ScriptedDialogs d;
    fs::path folder = dir / "data" / "north";
    void SetUp() override {
        fs::create_directories(folder);
        rt::testing::forgetKnownFiles();
    }
    void TearDown() override { rt::testing::forgetKnownFiles(); }
};

} // namespace

// Each way this program comes to know a file, and what another program's write does to it.
TEST_F(Overwrite, AFileAnotherProgramWroteIsAskedAboutAndKeptOnNo) {
    const std::string changed = "\"NF01gps1.txt\" was changed by another program at 14:02:11 on "
                                "16/12/2026 since ";
    struct Case {
        const char* what;
        // What this program came to know of the file, then the other program's save.
        std::function<void(const fs::path&)> before;
        std::string question; // "" where none is asked
        std::string name = "NF01gps1.txt"; // the name saved
        bool ignoreCase = false;           // on a disk that ignores the case of names
    } cases[] = {
        {"its own write",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "own\r\n"), rt::SysError::None);
             otherSaves(p, "other\r\n");
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"its read",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             rt::noteRead(p);
             otherSaves(p, "other\r\n");
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"its whole read by a reader",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             ASSERT_TRUE(rt::readFile(p, 100));
             otherSaves(p, "other\r\n");
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"read, then made again by another program before the project was set",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             ASSERT_TRUE(rt::readFile(p, 100));
             rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::Agreed);
             ASSERT_TRUE(rt::readFile(p, 100));
         },
         ""},
        {"the user's choice",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             rt::takeAsChosen(p);
             otherSaves(p, "other\r\n");
         },
         changed + "it was chosen to be replaced." + ReplaceIt},
        {"a new name the user chose, made by another program before the save",
         [&](const fs::path& p) {
             rt::takeAsChosen(p);
             otherSaves(p, "other\r\n");
         },
         "\"NF01gps1.txt\" was written by another program at 14:02:11 on 16/12/2026 since its "
         "name was chosen." +
             ReplaceIt},
        {"a new name the user chose, still free at the save",
         [&](const fs::path& p) { rt::takeAsChosen(p); }, ""},
        {"made after the project was set",
         [&](const fs::path& p) {
             rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
             otherSaves(p, "other\r\n");
         },
         changed + "this program set its project." + ReplaceIt},
        {"agreed to, changed since",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::Agreed);
             otherSaves(p, "other\r\n");
         },
         changed + "this program set its project." + ReplaceIt},
        {"there before the project was set, never agreed to",
         [&](const fs::path& p) {
             otherSaves(p, "other\r\n");
             rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
         },
         "\"NF01gps1.txt\" was written by another program at 14:02:11 on 16/12/2026, before "
         "this program set its project." +
             ReplaceIt},
        {"agreed to and unchanged",
         [&](const fs::path& p) {
             otherSaves(p, "other\r\n");
             rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::Agreed);
         },
         ""},
        {"another code's file",
         [&](const fs::path& p) {
             rt::takeFolderAsFound(folder, "NF02", rt::FoundFiles::NotAgreed);
             otherSaves(p, "other\r\n");
         },
         ""},
        {"nothing known of the folder", [&](const fs::path& p) { otherSaves(p, "other\r\n"); }, ""},
        {"its own write, a second copy's write since, then a re-import that sets the folder",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "own\r\n"), rt::SysError::None);
             otherSaves(p, "other\r\n");
             rt::takeFolderAsFound(folder, "", rt::FoundFiles::Unasked);
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"read while another program wrote it, written again after",
         [&](const fs::path& p) {
             otherSaves(p, "first\r\n", atTwoPast() - 60);
             readWhileWritten(p);
             otherSaves(p, "other\r\n");
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"read while another program wrote it, nothing written after",
         [&](const fs::path& p) {
             otherSaves(p, "other\r\n");
             readWhileWritten(p);
         },
         changed + "this program last read or wrote it." + ReplaceIt},
        {"its own write opened in the user's editor, changed since",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "own\r\n"), rt::SysError::None);
             rt::handToUser(p);
             otherSaves(p, "other\r\n");
         },
         "\"NF01gps1.txt\" was changed at 14:02:11 on 16/12/2026 since this program opened it in "
         "the text editor, by you or another program." +
             ReplaceIt},
        {"its own write, copied away and back (another file, the same bytes)",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "other\r\n"), rt::SysError::None);
             fs::copy_file(p, folder / ".away");
             fs::remove(p);
             fs::rename(folder / ".away", p);
         },
         ""},
        {"its own write unpacked from an archive (another file, its time in whole seconds)",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "other\r\n"), rt::SysError::None);
             otherSaves(p, "other\r\n");
         },
         ""},
        {"its own write, then a re-import, nothing else written",
         [&](const fs::path& p) {
             ASSERT_EQ(rt::replaceFile(p, "other\r\n"), rt::SysError::None);
             rt::takeFolderAsFound(folder, "", rt::FoundFiles::Unasked);
         },
         ""},
        {"agreed to under a code of other case, on a disk that ignores case",
         [&](const fs::path&) {
             otherSaves(folder / "NF01gps1.txt", "other\r\n");
             rt::takeFolderAsFound(folder, "nf01", rt::FoundFiles::Agreed);
         },
         "", "nf01gps1.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::testing::forgetKnownFiles();
        rt::testing::forgetOwnWrites();
        const fs::path p = folder / c.name;
        for (const char* name : {"NF01gps1.txt", "nf01gps1.txt", "NF01rsd1.txt"})
            fs::remove(folder / name);
        c.before(p);
        const bool ignoreCase = rt::testing::setNamesIgnoreCase(c.ignoreCase);
        d.clear();
        if (!c.question.empty())
            d.answer(forms::Answer::No);
        std::size_t failed = 9;
        const rt::SysError e =
            forms::saveFiles(d, {{folder / "NF01rsd1.txt", "rsd\r\n"}, {p, "gps\r\n"}}, {}, &failed)
                .error();
        rt::testing::setNamesIgnoreCase(ignoreCase);
        if (c.question.empty()) {
            EXPECT_EQ(e, rt::SysError::None);
            EXPECT_TRUE(d.messages().empty());
            EXPECT_EQ(read(p), "gps\r\n");
            continue;
        }
        EXPECT_EQ(e, rt::SysError::KeptOthersFile);
        EXPECT_EQ(failed, 1u);
        ASSERT_EQ(d.messages().size(), 2u);
        EXPECT_EQ(d.messages()[0].text, c.question);
        // The No told as the user's choice, the file named.
        EXPECT_EQ(d.messages()[1].text, "You chose to keep \"" + c.name +
                                            "\" as another program wrote it.\nNothing was saved.");
        EXPECT_FALSE(d.messages()[1].beepBefore);
        EXPECT_EQ(read(p), "other\r\n");
        EXPECT_FALSE(fs::exists(folder / "NF01rsd1.txt")) << "nothing of the group saved";
    }
}

// A Yes replaces the files, asked once for all of them, and the files are this program's after.
TEST_F(Overwrite, OneQuestionForTheGroupAndYesReplaces) {
    rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
    otherSaves(folder / "NF01rsd1.txt", "other\r\n");
    otherSaves(folder / "NF01gps1.txt", "other\r\n");
    d.answer(forms::Answer::Yes);
    // While the question is up the program runs on: a save of its timers into the folder is
    // refused, never written before the pending save's bytes go over it.
    d.whileNextShown([&] {
        EXPECT_EQ(rt::replaceFile(folder / "NF01xrs1.asc", "timer's\r\n"),
                  rt::SysError::FolderBusyHere);
    });
    const std::vector<std::pair<rt::Path, std::string>> files = {
        {folder / "NF01rsd1.txt", "rsd\r\n"},
        {folder / "NF01gps1.txt", "gps\r\n"},
        {folder / "NF01xrs1.asc", "xrs\r\n"}};
    EXPECT_EQ(forms::saveFiles(d, files, {}).error(), rt::SysError::None);
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text,
              "Changed by another program since this program set its project:\n"
              "\"NF01rsd1.txt\" at 14:02:11 on 16/12/2026\n"
              "\"NF01gps1.txt\" at 14:02:11 on 16/12/2026\n" +
                  ReplaceThem);
    EXPECT_TRUE(d.messages()[0].beepBefore);
    EXPECT_EQ(d.messages()[0].buttons, forms::Buttons::YesNoDefaultNo);
    for (const auto& [p, bytes] : files)
        EXPECT_EQ(read(p), bytes);
    d.clear();
    EXPECT_EQ(forms::saveFile(d, folder / "NF01gps1.txt", "again\r\n", {}).error(),
              rt::SysError::None);
    EXPECT_TRUE(d.messages().empty());
    EXPECT_EQ(read(folder / "NF01gps1.txt"), "again\r\n");
}

// The answer and the save are two steps: a file another program writes between them (before the
// save holds the folder's lock) is asked about again, never replaced on the first answer.
TEST_F(Overwrite, AWriteBetweenTheAnswerAndTheSaveIsAskedAboutAgain) {
    const fs::path p = folder / "NF01gps1.txt";
    rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
    otherSaves(p, "other\r\n");
    d.whileNextShown([&] { otherSaves(p, "meanwhile\r\n", atTwoPast() + 60); });
    d.answer(forms::Answer::Yes);
    d.answer(forms::Answer::No);
    EXPECT_EQ(forms::saveFile(d, p, "gps\r\n", {}).error(), rt::SysError::KeptOthersFile);
    ASSERT_EQ(d.messages().size(), 3u);
    EXPECT_EQ(d.messages()[1].text,
              "\"NF01gps1.txt\" was changed by another program at 14:03:11 on 16/12/2026 since "
              "it was chosen to be replaced." +
                  ReplaceIt);
    EXPECT_EQ(read(p), "meanwhile\r\n");
    // Asked again and agreed to, the save goes through.
    d.clear();
    d.whileNextShown([&] { otherSaves(p, "once more\r\n", atTwoPast() + 120); });
    d.answer(forms::Answer::Yes);
    d.answer(forms::Answer::Yes);
    EXPECT_EQ(forms::saveFile(d, p, "gps\r\n", {}).error(), rt::SysError::None);
    EXPECT_EQ(d.messages().size(), 2u);
    EXPECT_EQ(read(p), "gps\r\n");
}

// The real box: every file's line stands whole in it, No is a button of its own, and No keeps
// the other program's files.
TEST_F(Overwrite, TheRealQuestionShowsEachFileWholeAndNoKeepsThem) {
    rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
    const std::vector<std::pair<rt::Path, std::string>> files = {
        {folder / "NF01rsd1.txt", "rsd\r\n"},
        {folder / "NF01gps1.txt", "gps\r\n"},
        {folder / "NF01xrs1.asc", "xrs\r\n"}};
    for (const auto& f : files)
        otherSaves(f.first, "other\r\n");
    forms::QtDialogs desktop;
    QString shown;
    bool whole = false, noByDefault = false;
    forms::testing::whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        const QLabel* label = box ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
        if (!label) {
            ADD_FAILURE() << "no message box with its text label";
            w->close();
            return;
        }
        shown = box->text();
        // Each file's line fits the label's width: none is wrapped into the next.
        whole = true;
        for (const QString& line : shown.split('\n'))
            if (line.startsWith('"'))
                whole = whole && label->fontMetrics().horizontalAdvance(line) <= label->width();
        forms::testing::saveScreenshot(w, "overwrite_question", dir.path());
        noByDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
        forms::testing::whenModal([](QWidget* told) { told->close(); });
    });
    EXPECT_EQ(forms::saveFiles(desktop, files, {}).error(), rt::SysError::KeptOthersFile);
    EXPECT_EQ(shown.count(" at 14:02:11 on 16/12/2026"), 3) << shown.toStdString();
    EXPECT_TRUE(whole) << shown.toStdString();
    EXPECT_TRUE(noByDefault) << "Enter keeps the other program's files";
    for (const auto& f : files)
        EXPECT_EQ(read(f.first), "other\r\n");
}

// A save a window runs while another window is active (a timer's step) asked over the active
// window: after it the user was left there, away from the step the box named. The box is owned
// by the window that asked, and the user is back in it after the answer.
TEST_F(Overwrite, TheRealQuestionIsOverTheWindowThatAskedAndTheUserIsBackInIt) {
    rt::takeFolderAsFound(folder, "NF01", rt::FoundFiles::NotAgreed);
    otherSaves(folder / "NF01data.svy", "other\r\n");
    QWidget active, asking;
    asking.setWindowTitle("Data File Export");
    auto* step = new QPushButton("No", &asking);
    for (QWidget* w : {&asking, &active})
        w->show();
    QApplication::setActiveWindow(&active);
    forms::QtDialogs desktop;
    QWidget* owner = nullptr;
    QWidget* toldOwner = nullptr;
    forms::testing::whenModal([&](QWidget* w) {
        owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click();
        // The No told as the user's choice, over the same window.
        forms::testing::whenModal([&](QWidget* told) {
            toldOwner = told->parentWidget() ? told->parentWidget()->window() : nullptr;
            told->close();
        });
    });
    {
        const forms::AskedFrom from(&asking);
        EXPECT_EQ(forms::saveFile(desktop, folder / "NF01data.svy", "svy\r\n", {}).error(),
                  rt::SysError::KeptOthersFile);
        step->setFocus();
    }
    EXPECT_EQ(owner, &asking);
    EXPECT_EQ(toldOwner, &asking);
    EXPECT_EQ(QApplication::activeWindow(), &asking);
    EXPECT_EQ(QApplication::focusWidget(), step);
}
