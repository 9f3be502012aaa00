// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite.h"

#include "file_waits.h"

namespace forms {

namespace {

std::string whyText(rt::OtherWrite why) {
    switch (why) {
    case rt::OtherWrite::SinceOwnUse:
        return " since this program last read or wrote it.";
    case rt::OtherWrite::SinceChosen:
        return " since it was chosen to be replaced.";
    case rt::OtherWrite::SinceSet:
        return " since this program set its project.";
    case rt::OtherWrite::BeforeSet:
    case rt::OtherWrite::None:
        break;
    }
    return ", before this program set its project.";
}

} // namespace

std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files) {
    std::string text;
    for (const auto& [path, other] : files)
        text += "\"" + path.filename().string() + "\" was " +
                (other.why == rt::OtherWrite::BeforeSet ? "written" : "changed") +
                " by another program at " + rt::fileTimeText(other.changedAt) + whyText(other.why) +
                "\n";
    return text + (files.size() == 1 ? "Replace it?" : "Replace them?");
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
