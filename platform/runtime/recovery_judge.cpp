// SPDX-License-Identifier: GPL-3.0-or-later
// Judging what a cut-off save left: its record read back, and where each of its files stands.
#include "file_identity.h"
#include "folder_walk.h"
#include "recovery_parts.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>

namespace rt::detail {
namespace {

// A hidden file of a save: a plain file of its user's with one name, holding what the save
// made.
bool savesOwn(const Dir& folder, const std::string& name, const Seen& hidden, uid_t user,
              const Stamp& made) {
    return plainOwnFile(hidden.st, user) &&
           match(folder, name, hidden, recorded(made)) == Match::Same;
}

} // namespace

std::optional<std::string> readRecord(const Dir& folder, const ListedRecord& r) {
    Descriptor f;
    // Opened relative to the folder's descriptor, so a folder renamed meanwhile is still the one
    // listed. A link under the name is refused, and O_NONBLOCK keeps a named pipe put there from
    // holding up the open.
    f.fd = ::openat(folder.fd(), r.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (f.fd < 0)
        return std::nullopt;
    struct stat st {};
    // The open file must be the very one the listing saw, by device and inode, as the name may
    // have been given to another file in between. The size is bounded before it is used as the
    // length to read.
    if (::fstat(f.fd, &st) != 0 || st.st_dev != r.st.st_dev || st.st_ino != r.st.st_ino ||
        !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > MaxRecordBytes)
        return std::nullopt;
    // As long as the file said it was as it was opened: a record is written whole before anyone
    // reads it, and one that grows meanwhile is no record of a save cut off.
    return readUpTo(f.fd, static_cast<std::size_t>(st.st_size));
}

std::vector<std::string> filesBySuffix(const Dir& folder, const FolderRecords& records,
                                       const std::string& suffix) {
    // A set, so that a file met twice is told once and the list comes out sorted.
    std::set<std::string> files;
    bool longName = false;
    records.forHidden(suffix, [&](std::string_view name) {
        if (const std::optional<HiddenParts> h = hiddenParts(name)) {
            // No file name can be told from such a hidden name; however many there are, they add
            // one line at the end.
            if (h->file.empty())
                longName = true;
            else
                files.insert(shown((folder / h->file).string()));
        }
    });
    std::vector<std::string> out(files.begin(), files.end());
    if (longName)
        out.push_back("(and a file whose name is too long to be told from its hidden file)");
    return out;
}

// Device and inode are part of it, so that another file standing under the same record name is
// told from this one.
std::string recordIdentity(const Dir& folder, const ListedRecord& r) {
    return folder.path().string() + "\n" + r.name + " " + std::to_string(r.st.st_dev) + " " +
           std::to_string(r.st.st_ino);
}

// Finds a member's state from two questions: does its hidden file still hold what the save made,
// and does the target match its old or its new contents? With the hidden file kept and the target
// as it was, it is Pending; with the hidden file gone and the target matching what was made, it is
// Done. A hidden file that is there but not the save's own gives neither. Where no case fits, the
// state stays as a new Judged has it.
Judged judge(const Dir& folder, const std::string& suffix, const RecordMember& m, uid_t user) {
    Judged j;
    if (m.elsewhere()) {
        // Looked at through its path, links and all: nothing there is acted on.
        const Path file(m.file);
        Dir there;
        // A folder that can't be opened tells nothing, so the judgement goes back as it started.
        if (there.open(file.parent_path()) != SysError::None)
            return j;
        const std::string hiddenFile = hiddenName(file.filename().string(), suffix);
        const Seen hidden = see(there, hiddenFile);
        j.hiddenThere = hidden.there;
        const bool made =
            match(there, file.filename().string(), see(there, file.filename().string()),
                  recorded(m.made)) == Match::Same;
        // A hidden file that is the save's own gives Elsewhere whatever the target holds, so this
        // branch never answers Pending, Link or Changed.
        j.state = !hidden.there && made                                  ? State::Done
                  : hidden.there && savesOwn(there, hiddenFile, hidden, user, m.made)
                      ? State::Elsewhere
                      : State::Lost;
        return j;
    }
    const std::string& file = m.target();
    const std::string temporary = hiddenName(file, suffix);
    const Seen target = see(folder, file);
    const Seen hidden = see(folder, temporary);
    j.hiddenThere = hidden.there;
    // As it was when the save began: where its time tells too little, what it holds, and where
    // that was not kept, unsure.
    const Match since =
        match(folder, file, target,
              recorded(m.was, m.wasSum, m.made));
    // At most one of the two is set; with neither, the file is known to differ. lineOf picks its
    // words by them.
    j.asWas = since == Match::Same;
    j.unsure = since == Match::Unsure;
    // The order of the cases below counts: a link is asked about before Changed, which takes
    // whatever else still has its hidden file.
    const bool kept = hidden.there && savesOwn(folder, temporary, hidden, user, m.made);
    if (kept && j.asWas)
        j.state = State::Pending;
    else if (!hidden.there && match(folder, file, target, recorded(m.made)) == Match::Same)
        j.state = State::Done;
    else if (kept && target.link())
        j.state = State::Link;
    else if (kept)
        j.state = State::Changed;
    return j;
}

// Whether the member still has new contents waiting to go in. Within the folder it asks what judge
// asks for Pending, without working out the other states.
bool wouldChange(const Dir& folder, const std::string& suffix, const RecordMember& m, uid_t user) {
    if (m.elsewhere()) {
        const State s = judge(folder, suffix, m, user).state;
        return s == State::Pending || s == State::Elsewhere;
    }
    const std::string& file = m.target();
    // Unsure counts as no here: only a file surely as it was passes.
    if (match(folder, file, see(folder, file), recorded(m.was, m.wasSum, m.made)) != Match::Same)
        return false;
    const std::string temporary = hiddenName(file, suffix);
    const Seen hidden = see(folder, temporary);
    return hidden.there && savesOwn(folder, temporary, hidden, user, m.made);
}

// Expects the judgement made of this same member: the state picks the sentence, and asWas and
// unsure refine it.
std::string lineOf(const Dir& folder, const std::string& suffix, const RecordMember& m,
                   const Judged& j) {
    const Path path = m.elsewhere() ? Path(m.file) : folder / m.target();
    const std::string file = shown(path.string());
    // The hidden file stands beside its target, so for a member elsewhere it is named in that
    // other folder.
    const std::string hidden =
        shown((path.parent_path() / hiddenName(path.filename().string(), suffix)).string());
    switch (j.state) {
    case State::Pending:
        return file + " is as it was; the save's new contents are in " + hidden;
    case State::Done:
        return file + " holds the save's new contents";
    case State::Changed:
        return file +
               (j.unsure ? " may have changed since the save began (it was written in the second "
                           "the save wrote its new contents, and its disk keeps whole seconds)"
                         : " changed since the save began") +
               "; the save's new contents are in " + hidden;
    case State::Link:
        return file + " is a link now, which is not followed; the save's new contents are in " +
               hidden;
    case State::Elsewhere:
        return shown(m.name) + " leads to " + file +
               " in another folder; the save's new contents are in " + hidden;
    // Leaves the switch for the sentence below, which still tells how the target stands although
    // the new contents can't be had.
    case State::Lost:
        break;
    }
    return file +
           (j.asWas    ? " is as it was"
            : j.unsure ? " may have changed since the save began"
                       : " changed since the save began") +
           "; the save's new contents are gone";
}

} // namespace rt::detail
