// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/interface_controls.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

using forms::Answer;

namespace {

// Answers the editor dialog with whatever the case names, also a file the real dialog would
// not list (the choice that fails as a program).
struct AnyChoice : forms::testing::ScriptedDialogs {
    std::optional<rt::Path> choice;
    std::optional<rt::Path> openFile(const forms::FileDialogOptions& opts) override {
        shown.push_back({"open", opts.title, "", forms::Buttons::OK, false, opts});
        return choice;
    }
};

} // namespace

// One rule in every main window: Cancel keeps the user's editor; a choice that names no program
// (empty, or a file that cannot run) resets to the default; a program becomes the editor.
TEST(InterfaceControls, EditorDialogAnswers) {
    tavotest::TempDir dir;
    const rt::Path program = dir.writeProgram("ed");
    dir.write("notes.txt", "text");
    const std::string reset = "Note: the text editor has been reset to the default program xdg-open ";
    const struct {
        const char* name;
        std::optional<rt::Path> choice;
        std::string editor;  // afterwards
        std::string message; // after the question, "" for none
    } cases[] = {
        {"cancel", std::nullopt, "mine ", ""},
        {"empty", rt::Path(), "xdg-open ", reset},
        {"failed", dir / "notes.txt", "xdg-open ", reset},
        {"gone", dir / "nothing", "xdg-open ", reset},
        {"chosen", program, program.string() + " ",
         "Note: the new selected text editor is " + program.string() + " "},
    };
    for (const auto& c : cases) {
        forms::testing::TestPlatform tp;
        AnyChoice dialogs;
        forms::Platform platform{dialogs, tp.processes, tp.clock, tp.printer, {}};
        common::ProgramContext ctx(platform);
        ctx.textEditor = "mine ";
        dialogs.answer(Answer::Yes);
        dialogs.choice = c.choice;
        common::resetTextEditor(ctx, {"TAVO-Lorvane"});
        EXPECT_EQ(ctx.textEditor, c.editor) << c.name;
        const auto messages = dialogs.messages();
        ASSERT_EQ(messages.size(), c.message.empty() ? 1u : 2u) << c.name;
        EXPECT_EQ(messages.back().text, c.message.empty() ? messages.front().text : c.message)
            << c.name;
        EXPECT_EQ(messages.back().title, "TAVO-Lorvane") << c.name;
        EXPECT_TRUE(dialogs.shown[1].file.executables) << c.name;
    }
}
