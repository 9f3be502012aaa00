// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite.h"

#include "file_waits.h"

#include <algorithm>

namespace forms {

namespace {

std::string whyText(rt::OtherWrite why, bool several) {
    switch (why) {
    case rt::OtherWrite::SinceOwnUse:
        return several ? " since this program last read or wrote them"
                       : " since this program last read or wrote it";
    case rt::OtherWrite::SinceChosen:
        return several ? " since they were chosen to be replaced"
                       : " since it was chosen to be replaced";
    case rt::OtherWrite::SinceSet:
        return " since this program set its project";
    case rt::OtherWrite::BeforeSet:
    case rt::OtherWrite::None:
        break;
    }
    return ", before this program set its project";
}

const char* didText(rt::OtherWrite why) {
    return why == rt::OtherWrite::BeforeSet ? "written" : "changed";
}

} // namespace

std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files) {
    const auto name = [](const rt::Path& p) { return "\"" + p.filename().string() + "\""; };
    if (files.size() == 1) {
        const auto& [path, other] = files.front();
        return name(path) + " was " + didText(other.why) + " by another program at " +
               rt::fileTimeText(other.changedAt) + whyText(other.why, false) + ".\nReplace it?";
    }
    // Several: one line a file, each short enough to stand whole in the box, under the reason
    // they share.
    std::string text;
    std::vector<rt::OtherWrite> told;
    for (const auto& [path, other] : files) {
        if (std::find(told.begin(), told.end(), other.why) != told.end())
            continue;
        told.push_back(other.why);
        const auto count =
            std::count_if(files.begin(), files.end(),
                          [why = other.why](const auto& f) { return f.second.why == why; });
        std::string did = didText(other.why);
        did.front() = static_cast<char>(did.front() - 'a' + 'A');
        text += did + " by another program" + whyText(other.why, count > 1) + ":\n";
        for (const auto& f : files)
            if (f.second.why == other.why)
                text += name(f.first) + " at " + rt::fileTimeText(f.second.changedAt) + "\n";
    }
    return text + "Replace them?";
}

rt::SysError askBeforeReplacing(Dialogs& dialogs, const std::vector<rt::Path>& targets,
                                std::size_t* failed) {
    std::vector<std::pair<rt::Path, rt::OtherFile>> others;
    std::size_t first = targets.size();
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (const rt::OtherFile o = rt::otherWrite(targets[i]); o.why != rt::OtherWrite::None) {
            others.emplace_back(targets[i], o);
            first = std::min(first, i);
        }
    if (others.empty())
        return rt::SysError::None;
    dialogs.beep();
    if (dialogs.msgBox(replaceQuestion(others), Buttons::YesNo) != Answer::Yes) {
        if (failed)
            *failed = first;
        return rt::SysError::KeptOthersFile;
    }
    for (const auto& o : others)
        rt::takeAsChosen(o.first, o.second);
    return rt::SysError::None;
}

rt::SysError saveFile(Dialogs& dialogs, const rt::Path& p, std::string_view bytes) {
    // A group of one: the question's answer and the write under one lock, which every program
    // of the suite keeps.
    return saveFiles(dialogs, {{p, std::string(bytes)}});
}

} // namespace forms
