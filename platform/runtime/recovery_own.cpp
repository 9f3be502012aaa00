// SPDX-License-Identifier: GPL-3.0-or-later
// This user's cut-off saves: a committed one finished, one that never committed dropped, and
// any other told.
#include "file_identity.h"
#include "process_table.h"
#include "folder_walk.h"
#include "recovery_parts.h"
#include "save_times.h"

#include <algorithm>
#include <unistd.h>

namespace rt::detail {
namespace {

// Whether a file under a hidden name of a save was there before the save's record: written
// before it, or, where the record came later with older times (an archive unpacked, a copy that
// keeps times), there before the record came (its change time, which no tool sets back, is
// earlier) though written long after the record says its save began (save_times.h).
bool cameBefore(const struct stat& hidden, const struct stat& record) {
    if (compareTimes(timeOf(hidden.st_mtim), timeOf(record.st_mtim)) < 0)
        return true;
    // Changed in the same tick as the record came, where the disk keeps no finer time, is
    // taken as there before it: a save's own hidden file is never written so long after its
    // record's time.
    return compareTimes(timeOf(hidden.st_ctim), timeOf(record.st_ctim)) <= 0 &&
           hidden.st_mtim.tv_sec > record.st_mtim.tv_sec + SaveWriteSeconds;
}

} // namespace

Unfinished::~Unfinished() {
    if (notice_)
        notice_->queue();
}

void Unfinished::add(const ListedRecord& r, std::vector<std::string> lines) {
    std::string key = recordIdentity(folder_, r);
    if (toldThisRun(key))
        return;
    if (!notice_) {
        const std::string in = shown(folder_.path().string());
        notice_.emplace("A save cut off in " + in +
                            " was not finished, and its files are left as they "
                            "stand:",
                        "To keep a save's new contents, rename its hidden files over the files "
                        "they belong to. Nothing more is done on the word of these records.",
                        ", told when files are next saved there or when the program next starts",
                        "Saves cut off in " + in +
                            " were not finished, and their files are left as they stand:");
    }
    lines.insert(lines.begin(), "The save recorded in " + shown(folder_ / r.name) + ":");
    notice_->add(std::move(lines), {ToldMark{folder_.path(), r.name, r.st.st_dev, r.st.st_ino}},
                 std::move(key));
}

// A save that never committed: its hidden files go and its record with them; its files were
// never touched. Where the record may not say all the save did, its hidden files are kept, and
// told: a record whose commit is there but torn or damaged (no kill tears it, and a power cut
// only before any rename), a hidden file of the save lies there that it does not name, or a
// hidden file is gone though a later one's is there. A save makes its hidden files in order,
// after its record, renames none before it commits, and drops them last first (dropSave): a gap
// is a rename of a save whose commit is lost, whether or not its file looks changed (a file of
// the same size written in the same second looks as it was where times have no finer part). A
// file under a hidden name that is older than the record was there before the save began (the
// user's own, beside a record from an archive): it is never removed, and told. The record's
// change time says when it came, whatever modification time an archive or a copy gave it.
SysError dropUncommitted(const Dir& folder, const ListedRecord& r, const GroupRecord& g,
                         const FolderRecords& records, Unfinished& unfinished) {
    const uid_t me = thisUser();
    std::vector<std::pair<const Dir*, std::string>> made;
    std::vector<std::string> named;
    bool further = g.torn, goneBefore = false;
    std::vector<std::string> lines;
    for (const RecordMember& m : g.members) {
        if (m.elsewhere())
            continue; // behind a link: recovery follows none
        const std::string temporary = hiddenName(m.target(), r.suffix);
        named.push_back(temporary);
        const Seen hidden = see(folder, temporary);
        const bool kept = hidden.there && plainOwnFile(hidden.st, me);
        // Older than the record: it was there before the save began, so not the save's to drop.
        const bool older = kept && !g.torn && cameBefore(hidden.st, r.st);
        const Match since = match(folder, m.target(), see(folder, m.target()),
                                  recorded(m.was, m.wasSum));
        if (kept && !older)
            made.emplace_back(&folder, temporary);
        further = further || (kept && goneBefore) || older;
        goneBefore = goneBefore || !kept;
        const std::string hiddenText = shown(folder / temporary);
        lines.push_back(shown((folder / m.target()).string()) +
                        (since == Match::Same ? " is as it was" : " changed since the save began") +
                        (older ? "; " + hiddenText +
                                     " lies under the name of a hidden file of the save, but is "
                                     "older than its record"
                         : kept ? "; a hidden file of the save is " + hiddenText
                                : ""));
    }
    records.forHidden(r.suffix, [&](std::string_view name) {
        if (std::find(named.begin(), named.end(), name) == named.end()) {
            further = true;
            lines.push_back("a hidden file of the save it does not name is " +
                            shown(folder / std::string(name)));
        }
    });
    if (further) {
        lines.insert(lines.begin(), "Its record is damaged, so how far it went is not known:");
        unfinished.add(r, std::move(lines));
        return SysError::None;
    }
    return dropSave(folder, r.name, made);
}

SysError finishCommitted(const Dir& folder, const ListedRecord& r, const GroupRecord& g,
                         Unfinished& unfinished) {
    std::vector<Judged> judged;
    bool finishable = true;
    for (const RecordMember& m : g.members) {
        judged.push_back(judge(folder, r.suffix, m, thisUser()));
        finishable = finishable &&
                     (judged.back().state == State::Pending || judged.back().state == State::Done);
    }
    // Every file holds what the save made or what a later save put there, and nothing of the save
    // is left to put in place: it finished, and others saved over it since.
    const bool superseded = std::all_of(judged.begin(), judged.end(), [](const Judged& j) {
        return j.state == State::Done ||
               (j.state == State::Lost && !j.asWas && !j.unsure && !j.hiddenThere);
    });
    if (superseded) {
        groupStep();
        return removeIn(folder, r.name);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < g.members.size(); ++i)
        lines.push_back(lineOf(folder, r.suffix, g.members[i], judged[i]));
    if (!finishable) {
        unfinished.add(r, std::move(lines));
        return SysError::None;
    }
    SysError e = SysError::None;
    bool renamed = false;
    for (std::size_t i = 0; i < g.members.size() && e == SysError::None; ++i) {
        if (judged[i].state != State::Pending)
            continue;
        const std::string& file = g.members[i].target();
        // Never onto a link put there since it was judged: the rename would replace the link,
        // but a link is no file this save began with.
        if (see(folder, file).link()) {
            e = SysError::LinkNotFollowed;
            break;
        }
        groupStep();
        e = renameIn(folder, hiddenName(file, r.suffix), folder, file);
        // The save's holder, stopped past its lock's time and woken since, put this file in
        // place itself between the judgement and the rename: it holds what the save made.
        if (e == SysError::FileNotFound &&
            judge(folder, r.suffix, g.members[i], thisUser()).state == State::Done)
            e = SysError::None;
        renamed = renamed || e == SysError::None;
    }
    if (e == SysError::None && renamed)
        e = syncDir(folder); // the group is whole on the disk before its record goes
    if (e == SysError::None) {
        groupStep();
        return removeIn(folder, r.name);
    }
    if (firstTelling("unfinished " + recordIdentity(folder, r))) {
        // Told as the files stand now: a rename before the one that failed, or another program
        // meanwhile, changed what the judgement before the renames said of them.
        lines.clear();
        for (const RecordMember& m : g.members)
            lines.push_back(lineOf(folder, r.suffix, m, judge(folder, r.suffix, m, thisUser())));
        Notice n("A save cut off in " + shown(folder.path().string()) + " could not be finished (" +
                     sysErrorText(e) + "):",
                 "It is tried again when files are next saved there or when the program next "
                 "starts.");
        n.add(std::move(lines));
        n.queue();
    }
    return e;
}

} // namespace rt::detail
