// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite.h"

#include "runtime/message_time.h"

#include <algorithm>

namespace forms {

namespace {

// Only the last part of the path is shown, so two targets of the same name in different folders
// read alike.
std::string quoted(const rt::Path& p) {
    return "\"" + p.filename().string() + "\"";
}

// The text follows straight on a time or on didText's words, so each one brings its own leading
// space or comma. BeforeSet and None leave the switch for the last return; askBeforeReplacing
// drops None before it asks.
std::string whyText(rt::OtherWrite why, bool several) {
    switch (why) {
    case rt::OtherWrite::SinceOwnUse:
        return several ? " since this program last read or wrote them"
                       : " since this program last read or wrote it";
    case rt::OtherWrite::SinceEditor:
        return several ? " since this program opened them in the text editor, by you or another "
                         "program"
                       : " since this program opened it in the text editor, by you or another "
                         "program";
    case rt::OtherWrite::SinceChosen:
        return several ? " since they were chosen to be replaced"
                       : " since it was chosen to be replaced";
    case rt::OtherWrite::MadeSinceChosen:
        return several ? " since their names were chosen" : " since its name was chosen";
    case rt::OtherWrite::SinceSet:
        return " since this program set its project";
    case rt::OtherWrite::BeforeSet:
    case rt::OtherWrite::None:
        break;
    }
    return ", before this program set its project";
}

// Each text begins with a small ASCII letter, which replaceQuestion counts on when it makes a
// heading of it.
std::string didText(rt::OtherWrite why) {
    // An edit in the editor this program opened may be the user's own.
    return why == rt::OtherWrite::BeforeSet || why == rt::OtherWrite::MadeSinceChosen
               ? "written by another program"
           : why == rt::OtherWrite::SinceEditor ? "changed"
                                                : "changed by another program";
}

} // namespace

std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files) {
    const auto name = quoted;
    if (files.size() == 1) {
        const auto& [path, other] = files.front();
        return name(path) + " was " + didText(other.why) + " at " +
               rt::messageTime(other.changedAt) + whyText(other.why, false) +
               ".\nReplace it? Yes replaces it with this program's data; No keeps it and saves "
               "nothing.";
    }
    // Several: one line a file, each short enough to stand whole in the box, under the reason
    // they share.
    std::string text;
    // Reasons that already have their heading. Groups stand in the order their reasons first turn
    // up: files with SinceChosen, BeforeSet, SinceChosen give one heading over the first and
    // third, then one over the second.
    std::vector<rt::OtherWrite> told;
    for (const auto& [path, other] : files) {
        if (std::find(told.begin(), told.end(), other.why) != told.end())
            continue;
        told.push_back(other.why);
        // Counted for this reason alone, so a group of one says "it" even among several files. The
        // reason is copied under a name of its own because a lambda cannot capture a structured
        // binding before C++20.
        const auto count =
            std::count_if(files.begin(), files.end(),
                          [why = other.why](const auto& f) { return f.second.why == why; });
        std::string did = didText(other.why);
        // For example 'c' (99) becomes 99 - 97 + 65 = 67, 'C'.
        did.front() = static_cast<char>(did.front() - 'a' + 'A');
        text += did + whyText(other.why, count > 1) + ":\n";
        for (const auto& f : files)
            if (f.second.why == other.why)
                text += name(f.first) + " at " + rt::messageTime(f.second.changedAt) + "\n";
    }
    return text + "Replace them? Yes replaces them with this program's data; No keeps them and "
                  "saves nothing.";
}

// None means go on: nothing to ask, or the user said Yes. The three pointers may each be null;
// failed and kept are written only when the files are kept.
rt::SysError askBeforeReplacing(Dialogs& dialogs, const std::vector<rt::Path>& targets,
                                std::size_t* failed, std::vector<rt::Path>* kept,
                                rt::SaveMark* pending) {
    std::vector<std::pair<rt::Path, rt::OtherFile>> others;
    // Starts past the last index, so the first hit lowers it: of four targets with hits at 1 and
    // 3, it goes from 4 to 1 and stays.
    std::size_t first = targets.size();
    const std::vector<rt::OtherFile> judged = rt::otherWrites(targets);
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (judged[i].why != rt::OtherWrite::None) {
            others.emplace_back(targets[i], judged[i]);
            first = std::min(first, i);
        }
    if (others.empty())
        return rt::SysError::None;
    // The question runs the program's events: a save of its timers meanwhile must not go first.
    if (pending)
        pending->hold();
    dialogs.beep();
    // Anything but Yes keeps the files, and none of the targets is then taken as chosen.
    if (dialogs.msgBox(replaceQuestion(others), Buttons::YesNoDefaultNo) != Answer::Yes) {
        if (failed)
            *failed = first;
        if (kept) {
            kept->clear();
            for (const auto& o : others)
                kept->push_back(o.first);
        }
        return rt::SysError::KeptOthersFile;
    }
    // Passes on the findings the question was worded from, not fresh ones, so that what is taken
    // is the state the user was told of.
    for (const auto& o : others)
        rt::takeAsChosen(o.first, o.second);
    return rt::SysError::None;
}

std::string keptText(const std::vector<rt::Path>& kept, const std::string& unsaved) {
    std::string text;
    if (kept.size() == 1)
        text = "You chose to keep " + quoted(kept.front()) + " as another program wrote it.";
    else {
        text = "You chose to keep these files as another program wrote them:\n";
        for (const rt::Path& p : kept)
            text += quoted(p) + "\n";
        // The return brings its own line break. With an empty list this takes off the heading's.
        text.pop_back();
    }
    return text + "\nNothing was saved." + (unsaved.empty() ? "" : " " + unsaved);
}

} // namespace forms
