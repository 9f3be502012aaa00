// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_recovery.h"

#include "file_group_lock.h"
#include "file_group_notices.h"
#include "file_group_record.h"
#include "folder_walk.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <optional>
#include <pwd.h>
#include <ranges>
#include <set>
#include <unistd.h>
#include <unordered_map>

namespace rt {
namespace detail {
namespace {

// The names a folder holds, read through its handle (not its path, which may lead elsewhere by
// now).
std::vector<std::string> namesIn(const Dir& folder) {
    std::vector<std::string> out;
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0)
            ::close(fd);
        return out;
    }
    while (const dirent* e = ::readdir(d))
        out.emplace_back(e->d_name);
    ::closedir(d);
    return out;
}

// A record this user's programs obey: the user's own, a plain file of one name, that no one may
// change who could not change the folder's files anyway. A copy, a restore or an unpacked
// archive of one is obeyed too: it can do no more than the copy itself did. On a disk without
// the system's rights (FAT, exFAT, NTFS, many shares) every file and folder shows writable by
// all, and the user's own record is obeyed there as anywhere.
bool obeyed(const struct stat& st, const struct stat& folder) {
    if (!plainOwnFile(st, ::geteuid()))
        return false;
    const mode_t writers = st.st_mode & (S_IWGRP | S_IWOTH);
    if (writers == 0)
        return true;
    // Where no sticky bit guards the user's files, whoever may write the folder may rename or
    // remove any of them: a record those users may change gives them nothing more.
    if (folder.st_mode & S_ISVTX)
        return false;
    if (folder.st_mode & S_IWOTH)
        return true;
    return writers == S_IWGRP && (folder.st_mode & S_IWGRP) && folder.st_gid == st.st_gid;
}

// A hidden file of a save: a plain file of its user's with one name, holding what the save
// made.
bool savesOwn(const struct stat& st, uid_t user, const Stamp& made) {
    return plainOwnFile(st, user) && sameStamp(stampOf(st), made);
}

// Whether a file is as it was when the save began. Where the disk keeps whole seconds (or
// hundredths), a file written in the second the save wrote its new contents could have been
// written again since, at the same size, without a trace in its time: the checksum of what it
// held, which the save keeps for such a file, tells; a record without one leaves it unsure.
enum class Since { Unchanged, Changed, Unsure };
Since sinceBegun(const Dir& folder, const struct stat& now, const RecordMember& m) {
    if (!m.was || !sameStamp(stampOf(now), *m.was))
        return Since::Changed;
    if (m.wasSum) {
        const std::optional<std::uint64_t> sum = contentSum(folder, m.target(), now);
        return sum && *sum == *m.wasSum ? Since::Unchanged : Since::Changed;
    }
    const Stamp& was = *m.was;
    const bool coarse = coarseTime(was.nsec) && coarseTime(m.made.nsec);
    return coarse && was.sec >= m.made.sec ? Since::Unsure : Since::Unchanged;
}

std::string userName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return shown(found->pw_name);
    return std::to_string(uid);
}

// A record's text, read through the folder, where it is still the file listed.
std::optional<std::string> readRecord(const Dir& folder, const ListedRecord& r) {
    const int fd =
        ::openat(folder.fd(), r.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && st.st_dev == r.st.st_dev && st.st_ino == r.st.st_ino &&
        S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= MaxRecordBytes) {
        std::string t;
        if (readPieces(fd, 4096, [&t](std::string_view piece) {
                t += piece;
                return t.size() > MaxRecordBytes ? SysError::OutOfMemory : SysError::None;
            }) == SysError::None)
            text = std::move(t);
    }
    ::close(fd);
    return text;
}

// The files a save's hidden files lie beside (".north.prd.Ab3xY9" is north.prd's), for a
// record that cannot be read.
std::vector<std::string> filesBySuffix(const Dir& folder, const std::vector<std::string>& names,
                                       const std::string& suffix) {
    std::set<std::string> files;
    bool longName = false;
    for (const std::string& name : names)
        if (const std::optional<HiddenParts> h = hiddenParts(name); h && h->suffix == suffix) {
            if (h->file.empty())
                longName = true;
            else
                files.insert(shown((folder / h->file).string()));
        }
    std::vector<std::string> out(files.begin(), files.end());
    if (longName)
        out.push_back("(and a file whose name is too long to be told from its hidden file)");
    return out;
}

// Where a member of a committed save stands.
enum class State {
    Pending,   // its hidden file holds the new contents, its file is as it was: to be renamed
    Done,      // its hidden file is gone and its file holds what the save made
    Changed,   // its file changed since the save began; the new contents are in its hidden file
    Link,      // its file is a link now, never followed; the new contents are in its hidden file
    Elsewhere, // its file lies behind a link in another folder, where its hidden file is
    Lost,      // the new contents are gone (its hidden file is missing or not the save's)
};
struct Judged {
    State state = State::Lost;
    bool asWas = false;       // its file is as it was when the save began
    bool unsure = false;      // it looks so, but a disk of whole seconds cannot tell
    bool hiddenThere = false; // something lies under its hidden file's name
    Path file;                // as the user reads it
    Path hidden;              // the save's hidden file
};

Judged judge(const Dir& folder, const std::string& suffix, const RecordMember& m, uid_t user) {
    Judged j;
    struct stat target {};
    struct stat hidden {};
    if (m.elsewhere()) {
        // Looked at through its path, links and all: nothing there is acted on.
        const Path file(m.file);
        j.file = file;
        j.hidden = file.parent_path() / hiddenName(file.filename().string(), suffix);
        const bool hiddenThere = j.hiddenThere = ::lstat(j.hidden.c_str(), &hidden) == 0;
        const bool made = ::stat(file.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
                          sameStamp(stampOf(target), m.made);
        j.state = !hiddenThere && made                            ? State::Done
                  : hiddenThere && savesOwn(hidden, user, m.made) ? State::Elsewhere
                                                                  : State::Lost;
        return j;
    }
    const std::string& file = m.target();
    const std::string temporary = hiddenName(file, suffix);
    j.file = folder / file;
    j.hidden = folder / temporary;
    const bool there = ::fstatat(folder.fd(), file.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    const bool absent = !there && errno == ENOENT;
    const bool hiddenThere = j.hiddenThere =
        ::fstatat(folder.fd(), temporary.c_str(), &hidden, AT_SYMLINK_NOFOLLOW) == 0;
    const bool regular = there && S_ISREG(target.st_mode);
    const Since since = regular ? sinceBegun(folder, target, m) : Since::Changed;
    j.asWas = m.was ? since == Since::Unchanged : absent;
    j.unsure = m.was && since == Since::Unsure;
    const bool kept = hiddenThere && savesOwn(hidden, user, m.made);
    if (kept && j.asWas)
        j.state = State::Pending;
    else if (!hiddenThere && regular && sameStamp(stampOf(target), m.made))
        j.state = State::Done;
    else if (kept && there && S_ISLNK(target.st_mode))
        j.state = State::Link;
    else if (kept)
        j.state = State::Changed;
    return j;
}

std::string lineOf(const RecordMember& m, const Judged& j) {
    const std::string file = shown(j.file.string());
    const std::string hidden = shown(j.hidden.string());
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
    case State::Lost:
        break;
    }
    return file +
           (j.asWas    ? " is as it was"
            : j.unsure ? " may have changed since the save began"
                       : " changed since the save began") +
           "; the save's new contents are gone";
}

// A record by its folder, file and name: a record removed may leave its inode to another.
std::string keyOf(const Dir& folder, const ListedRecord& r) {
    return folder.path().string() + "\n" + r.name + " " + std::to_string(r.st.st_dev) + " " +
           std::to_string(r.st.st_ino);
}

// Tells the cut-off saves of this user's that are left as they stand, one notice a folder, made
// only once there is one to tell.
class Unfinished {
  public:
    explicit Unfinished(const Dir& folder) : folder_(folder) {}
    Unfinished(const Unfinished&) = delete;
    Unfinished& operator=(const Unfinished&) = delete;
    ~Unfinished() {
        if (notice_)
            notice_->queue();
    }

    // Told once a run from the time it is listed; marked told once the user has seen it.
    void add(const ListedRecord& r, std::vector<std::string> lines) {
        std::string key = keyOf(folder_, r);
        if (toldThisRun(key))
            return;
        if (!notice_) {
            const std::string in = shown(folder_.path().string());
            notice_.emplace(
                "A save cut off in " + in +
                    " was not finished, and its files are left as they "
                    "stand:",
                "To keep a save's new contents, rename its hidden files over the files they "
                "belong to. Nothing more is done on the word of these records.",
                ", told when files are next saved there or when the program next starts",
                "Saves cut off in " + in +
                    " were not finished, and their files are left as they stand:");
        }
        lines.insert(lines.begin(), "The save recorded in " + shown(folder_ / r.name) + ":");
        notice_->add(std::move(lines), {ToldMark{folder_.path(), r.name, r.st.st_dev, r.st.st_ino}},
                     std::move(key));
    }

  private:
    const Dir& folder_;
    std::optional<Notice> notice_;
};

// Whether a time is no earlier than another, to the whole second where either has no finer
// part.
bool notOlder(const struct timespec& a, const struct timespec& b) {
    if (a.tv_sec != b.tv_sec)
        return a.tv_sec > b.tv_sec;
    return a.tv_nsec >= b.tv_nsec || a.tv_nsec == 0 || b.tv_nsec == 0;
}

// Whether a file under a hidden name of a save was there before the save's record: written
// before it, or, where the record came later with older times (an archive unpacked, a copy that
// keeps times), there before the record came (its change time, which no tool sets back, is
// earlier) though written long after the record says its save began. A record and its own hidden
// files restored together keep the few seconds between them.
constexpr std::int64_t SaveWriteSeconds = 600;
bool cameBefore(const struct stat& hidden, const struct stat& record) {
    if (!notOlder(hidden.st_mtim, record.st_mtim))
        return true;
    // Changed in the same second as the record came, where the disk keeps no finer time, is
    // taken as there before it: a save's own hidden file is never written so long after its
    // record's time.
    const struct timespec& h = hidden.st_ctim;
    const struct timespec& r = record.st_ctim;
    const bool earlier =
        h.tv_sec < r.tv_sec ||
        (h.tv_sec == r.tv_sec && (h.tv_nsec < r.tv_nsec || h.tv_nsec == 0 || r.tv_nsec == 0));
    return earlier && hidden.st_mtim.tv_sec > record.st_mtim.tv_sec + SaveWriteSeconds;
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
                         const std::vector<std::string>& names, Unfinished& unfinished) {
    const uid_t me = ::geteuid();
    std::vector<std::pair<const Dir*, std::string>> made;
    std::vector<std::string> named;
    bool further = g.torn, goneBefore = false;
    std::vector<std::string> lines;
    for (const RecordMember& m : g.members) {
        if (m.elsewhere())
            continue; // behind a link: recovery follows none
        const std::string temporary = hiddenName(m.target(), r.suffix);
        named.push_back(temporary);
        struct stat hidden {};
        struct stat target {};
        const bool kept =
            ::fstatat(folder.fd(), temporary.c_str(), &hidden, AT_SYMLINK_NOFOLLOW) == 0 &&
            plainOwnFile(hidden, me);
        // Older than the record: it was there before the save began, so not the save's to drop.
        const bool older = kept && !g.torn && cameBefore(hidden, r.st);
        const bool there =
            ::fstatat(folder.fd(), m.target().c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
        const bool asWas =
            m.was ? there && S_ISREG(target.st_mode) && sameStamp(stampOf(target), *m.was) : !there;
        if (kept && !older)
            made.emplace_back(&folder, temporary);
        further = further || (kept && goneBefore) || older;
        goneBefore = goneBefore || !kept;
        const std::string hiddenText = shown(folder / temporary);
        lines.push_back(shown((folder / m.target()).string()) +
                        (asWas ? " is as it was" : " changed since the save began") +
                        (older ? "; " + hiddenText +
                                     " lies under the name of a hidden file of the save, but is "
                                     "older than its record"
                         : kept ? "; a hidden file of the save is " + hiddenText
                                : ""));
    }
    for (const std::string& name : names)
        if (const std::optional<HiddenParts> h = hiddenParts(name);
            h && h->suffix == r.suffix &&
            std::find(named.begin(), named.end(), name) == named.end()) {
            further = true;
            lines.push_back("a hidden file of the save it does not name is " +
                            shown(folder / name));
        }
    if (further) {
        lines.insert(lines.begin(), "Its record is damaged, so how far it went is not known:");
        unfinished.add(r, std::move(lines));
        return SysError::None;
    }
    return dropSave(folder, r.name, made);
}

// A committed save: finished where every file is either still as it was with the new contents
// beside it, or already holds them; otherwise left as it stands and told.
SysError finishCommitted(const Dir& folder, const ListedRecord& r, const GroupRecord& g,
                         Unfinished& unfinished) {
    std::vector<Judged> judged;
    bool finishable = true;
    for (const RecordMember& m : g.members) {
        judged.push_back(judge(folder, r.suffix, m, ::geteuid()));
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
        lines.push_back(lineOf(g.members[i], judged[i]));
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
        struct stat now {};
        if (::fstatat(folder.fd(), file.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(now.st_mode)) {
            e = SysError::LinkNotFollowed;
            break;
        }
        groupStep();
        e = renameIn(folder, hiddenName(file, r.suffix), folder, file);
        renamed = renamed || e == SysError::None;
    }
    if (e == SysError::None && renamed)
        e = syncDir(folder); // the group is whole on the disk before its record goes
    if (e == SysError::None) {
        groupStep();
        return removeIn(folder, r.name);
    }
    if (firstTelling("unfinished " + keyOf(folder, r))) {
        Notice n("A save cut off in " + shown(folder.path().string()) + " could not be finished (" +
                     sysErrorText(e) + "):",
                 "It is tried again when files are next saved there or when the program next "
                 "starts.");
        n.add(std::move(lines));
        n.queue();
    }
    return e;
}

// What another user's record says, read once however many names it has: its members by the file
// each stands for here, and those behind links.
struct ForeignRead {
    std::optional<std::string> text;
    std::optional<GroupRecord> g;
    std::unordered_map<std::string_view, std::size_t> here;
    std::vector<std::size_t> elsewhere;
};

// A record's file as a run knows it: by its device, inode, size and change time, which nothing
// can set back (a name of it may come and go, and its bytes may be another's by then).
std::string fileKey(const struct stat& st) {
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
}

// The work what other users leave can ask of one save or start: so many bytes of records read
// and so many files looked at; what is left over is looked into at the next save or start.
constexpr std::size_t ForeignBytes = std::size_t{4} << 20;
constexpr std::size_t ForeignLooks = 4096;

// Other users' cut-off saves, and records others could have changed: told once a run, one
// notice a folder, where their saves would still change files here or their records cannot be
// read; nothing is done on their word. What another user leaves costs little however much it
// is: a record is looked into only where its save left a hidden file here, and only until the
// notice is full (the rest are counted, and looked into when told); a record's file is read once
// however many names it has, and one judged to change nothing is not judged again in a run while
// it stands.
class Foreign {
  public:
    Foreign(const Dir& folder, const std::vector<std::string>& names)
        : folder_(folder), names_(names) {
        for (const std::string& name : names)
            if (std::optional<HiddenParts> h = hiddenParts(name))
                hidden_[std::string(h->suffix)].push_back(std::move(h->file));
    }
    Foreign(const Foreign&) = delete;
    Foreign& operator=(const Foreign&) = delete;
    ~Foreign() {
        if (notice_)
            notice_->queue();
    }

    void add(const ListedRecord& r) {
        std::string key = "other " + keyOf(folder_, r) + " " + std::to_string(r.st.st_mtim.tv_sec) +
                          " " + std::to_string(r.st.st_mtim.tv_nsec);
        const std::string settled = "settled " + r.name + " " + fileKey(r.st);
        // A save that left no hidden file here changes nothing here any more.
        const auto own = hidden_.find(r.suffix);
        if (own == hidden_.end() || toldThisRun(key) || toldThisRun(settled))
            return;
        if (notice_ && notice_->full()) {
            notice_->addUnlisted(1);
            return;
        }
        const std::shared_ptr<const ForeignRead> read = readOnce(r);
        if (!read)
            return; // past what one save may read: the next one looks
        std::vector<std::string> lines{whose(r.st)};
        if (!read->text) {
            // Its files are known by the hidden files its save left beside them.
            for (const std::string& f : filesBySuffix(folder_, names_, r.suffix))
                lines.push_back(f);
        } else if (!read->g || !read->g->committed) {
            (void)firstTelling(settled);
            return; // nothing its save would still change
        } else {
            const std::optional<bool> p = pending(r, *read, own->second);
            if (!p)
                return;
            if (!*p) {
                (void)firstTelling(settled);
                return;
            }
            for (const RecordMember& m : read->g->members)
                lines.push_back(shown((folder_ / m.name).string()));
        }
        if (!notice_)
            notice_.emplace("In " + shown(folder_.path().string()) +
                                ", saves cut off part way are left as they stand: they are not "
                                "this user's program's to put right. Until they are, these files "
                                "may not belong together:",
                            "", " records of other users' saves there");
        notice_->add(std::move(lines), {}, std::move(key));
    }

  private:
    std::shared_ptr<const ForeignRead> readOnce(const ListedRecord& r) {
        const std::string file = fileKey(r.st);
        if (const auto it = reads_.find(file); it != reads_.end())
            return it->second;
        const auto size = static_cast<std::size_t>(std::max<off_t>(r.st.st_size, 0));
        if (bytes_ + size > ForeignBytes && bytes_ > 0)
            return nullptr;
        bytes_ += size;
        auto read = std::make_shared<ForeignRead>();
        read->text = readRecord(folder_, r);
        if (read->text)
            read->g = parseRecord(*read->text);
        if (read->g)
            for (std::size_t i = 0; i < read->g->members.size(); ++i) {
                const RecordMember& m = read->g->members[i];
                if (m.elsewhere())
                    read->elsewhere.push_back(i);
                else
                    read->here.emplace(m.target(), i);
            }
        return reads_.emplace(file, std::move(read)).first->second;
    }
    // Whether its save would still change a file: a member whose hidden file lies here, or one
    // behind a link. Unknown (nullopt) once this save has looked at as many files as it may.
    std::optional<bool> pending(const ListedRecord& r, const ForeignRead& read,
                                const std::vector<std::string>& hiddenFiles) {
        const auto changes = [&](std::size_t i) {
            const State s = judge(folder_, r.suffix, read.g->members[i], r.st.st_uid).state;
            return s == State::Pending || s == State::Elsewhere;
        };
        if (looks_ + hiddenFiles.size() + read.elsewhere.size() > ForeignLooks && looks_ > 0)
            return std::nullopt;
        looks_ += hiddenFiles.size() + read.elsewhere.size();
        for (const std::string& file : hiddenFiles)
            if (const auto it = read.here.find(file); it != read.here.end() && changes(it->second))
                return true;
        return std::any_of(read.elsewhere.begin(), read.elsewhere.end(), changes);
    }
    static std::string whose(const struct stat& st) {
        if (st.st_uid != ::geteuid())
            return "A save of user " + userName(st.st_uid) +
                   ", which only that user's program puts right:";
        return "A record of a save that other users can change, so nothing is done on its "
               "word:";
    }
    const Dir& folder_;
    const std::vector<std::string>& names_;
    std::unordered_map<std::string, std::vector<std::string>> hidden_; // files by suffix
    std::optional<Notice> notice_;
    std::map<std::string, std::shared_ptr<const ForeignRead>> reads_; // by fileKey
    std::size_t bytes_ = 0, looks_ = 0;
};

// Unguarded, a record may be of a save at work on another machine: one whose record or hidden
// files were written within these minutes (either way, as another machine's clock may differ)
// is left alone until it is older. A save writes its hidden files right after its record and
// renames them right after its commit, which it writes to the record.
constexpr std::int64_t AtWorkSeconds = 120;
bool mayBeAtWork(const Dir& folder, const ListedRecord& r, const std::vector<std::string>& names) {
    const std::int64_t now = ::time(nullptr);
    const auto recent = [now](const struct timespec& t) {
        return t.tv_sec > now - AtWorkSeconds && t.tv_sec < now + AtWorkSeconds;
    };
    if (recent(r.st.st_mtim))
        return true;
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        const std::optional<HiddenParts> h = hiddenParts(name);
        struct stat st {};
        return h && h->suffix == r.suffix &&
               ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               recent(st.st_mtim);
    });
}

} // namespace

SysError dropSave(const Dir& folder, const std::string& record,
                  const std::vector<std::pair<const Dir*, std::string>>& hidden) {
    for (const auto& [dir, name] : std::views::reverse(hidden)) {
        groupStep();
        if (SysError e = removeIn(*dir, name); e != SysError::None && e != SysError::FileNotFound)
            return e; // the rest is taken up by the next recovery
    }
    groupStep();
    return removeIn(folder, record);
}

FolderRecords listRecords(const Dir& folder) {
    FolderRecords out;
    out.names = namesIn(folder);
    std::optional<struct stat> here; // the folder's rights, once a record is there to judge
    for (const std::string& name : out.names) {
        const std::optional<RecordName> n = parseRecordName(name);
        if (!n || n->told)
            continue;
        ListedRecord r{name, n->suffix, {}};
        if (::fstatat(folder.fd(), name.c_str(), &r.st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!here && ::fstat(folder.fd(), &here.emplace()) != 0)
            here->st_mode = S_ISVTX; // unknown: no one else's record is obeyed
        (obeyed(r.st, *here) ? out.ours : out.others).push_back(std::move(r));
    }
    const auto byName = [](const ListedRecord& a, const ListedRecord& b) {
        return a.name < b.name;
    };
    std::sort(out.ours.begin(), out.ours.end(), byName);
    std::sort(out.others.begin(), out.others.end(), byName);
    return out;
}

std::optional<std::uint64_t> contentSum(const Dir& folder, const std::string& file,
                                        const struct stat& st) {
    const int fd =
        ::openat(folder.fd(), file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat now {};
    std::uint64_t sum = ChecksumStart;
    const bool read = ::fstat(fd, &now) == 0 && now.st_dev == st.st_dev &&
                      now.st_ino == st.st_ino && S_ISREG(now.st_mode) &&
                      readPieces(fd, std::size_t{1} << 16, [&sum](std::string_view piece) {
                          sum = checksum(piece, sum);
                          return SysError::None;
                      }) == SysError::None;
    ::close(fd);
    return read ? std::optional(sum) : std::nullopt;
}

SysError recoverRecords(const std::shared_ptr<Dir>& folder, const FolderRecords& listed,
                        bool guarded) {
    FolderRecords unguarded;
    if (!guarded) {
        const auto settled = [&](const std::vector<ListedRecord>& from) {
            std::vector<ListedRecord> out;
            std::copy_if(
                from.begin(), from.end(), std::back_inserter(out),
                [&](const ListedRecord& r) { return !mayBeAtWork(*folder, r, listed.names); });
            return out;
        };
        unguarded = {settled(listed.ours), settled(listed.others), listed.names};
    }
    const FolderRecords& records = guarded ? listed : unguarded;
    if (!records.others.empty()) {
        Foreign foreign(*folder, records.names);
        for (const ListedRecord& r : records.others)
            foreign.add(r);
    }
    if (records.ours.empty())
        return SysError::None;
    Unfinished unfinished(*folder);
    SysError first = SysError::None;
    for (const ListedRecord& r : records.ours) {
        const std::optional<std::string> text = readRecord(*folder, r);
        // Damaged past reading as a record (or one of an earlier release's): nothing is done on
        // its word, and its files are known by its hidden files.
        const std::optional<GroupRecord> g = text ? parseRecord(*text) : std::nullopt;
        if (!g && text) {
            std::vector<std::string> lines = filesBySuffix(*folder, records.names, r.suffix);
            // Made and cut off before it said anything (a stick pulled at once): no file of
            // the group was touched, and nothing is left to tell.
            if (text->empty() && lines.empty()) {
                groupStep();
                if (SysError e = removeIn(*folder, r.name); first == SysError::None)
                    first = e;
                continue;
            }
            lines.insert(lines.begin(),
                         "Its record cannot be read, so nothing is done on its word. "
                         "These files may not belong together:");
            if (lines.size() == 1)
                lines.push_back("(which files, only the record said: no hidden file of the save "
                                "is left beside them)");
            unfinished.add(r, std::move(lines));
        }
        if (!g)
            continue;
        const SysError e = g->committed
                               ? finishCommitted(*folder, r, *g, unfinished)
                               : dropUncommitted(*folder, r, *g, records.names, unfinished);
        if (first == SysError::None)
            first = e;
    }
    return first;
}

} // namespace detail

SysError recoverProjectGroups(const Path& programFolder) {
    const Path data = programFolder / "data";
    SysError first = SysError::None;
    for (const std::string& project : subFolders(data)) {
        auto folder = std::make_shared<detail::Dir>();
        if (folder->open(data / project) != SysError::None)
            continue;
        const detail::HeldNotices notices;
        if (const detail::FolderRecords records = detail::listRecords(*folder);
            records.ours.empty() && records.others.empty())
            continue; // nothing to put right or tell: the folder is not locked
        // Records are judged under the lock only: one read while another program saves there
        // would be of a save in progress, not of one cut off. A folder at work now is left to
        // that program; a save cut off there is put right by the next save or start.
        detail::FolderLock lock;
        const detail::Guard g = lock.take(*folder);
        if (g != detail::Guard::Held && g != detail::Guard::Unsupported)
            continue;
        if (SysError e = detail::recoverRecords(folder, detail::listRecords(*folder),
                                                g == detail::Guard::Held && lock.shared());
            first == SysError::None)
            first = e;
    }
    return first;
}

} // namespace rt
