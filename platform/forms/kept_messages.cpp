// SPDX-License-Identifier: GPL-3.0-or-later
#include "kept_messages.h"

#include "lifetime.h"

#include <utility>
#include <vector>

namespace forms {

namespace {

struct Kept {
    std::string text, title;
};
// One list for the process: a program has one end.
std::vector<Kept>& kept() {
    static std::vector<Kept> k;
    return k;
}

} // namespace

Answer KeptAtEnd::msgBox(const std::string& text, Buttons buttons, const std::string& title) {
    if (!programEnding())
        return d_.msgBox(text, buttons, title);
    if (isQuestion(buttons))
        return Answer::No;
    // The user gave a save up to end at once: what its step would tell after is no news.
    if (!endingAtOnce())
        kept().push_back({text, title});
    return Answer::OK;
}

std::string KeptAtEnd::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    return programEnding() ? std::string() : d_.inputBox(prompt, title, defaultText);
}

std::optional<rt::Path> KeptAtEnd::openFile(const FileDialogOptions& opts) {
    return programEnding() ? std::nullopt : d_.openFile(opts);
}

std::optional<rt::Path> KeptAtEnd::saveFile(const FileDialogOptions& opts) {
    return programEnding() ? std::nullopt : d_.saveFile(opts);
}

QColor KeptAtEnd::colourDialog(const QColor& initial) {
    return programEnding() ? initial : d_.colourDialog(initial);
}

void showKeptMessages(Dialogs& dialogs) {
    for (std::vector<Kept> shown; !(shown = std::exchange(kept(), {})).empty();)
        for (const Kept& k : shown)
            dialogs.msgBox(k.text, Buttons::OK, k.title);
}

} // namespace forms
