// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a group of files as one, and putting right a group that a crash, a kill or a disk
// refusing its renames cut off part way.
#include "files.h"
#include "files_detail.h"
#include "files_testing.h"
#include "user_key.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace rt {
namespace {
using detail::checksum;
using detail::Dir;
using detail::errnoError;
using detail::FileId;
using detail::identify;

// A journal is named ".filegroup." and six letters or digits; while it is written, ".new"
// follows, and ".told" once the user has heard that its group could not be put right.
constexpr std::string_view JournalPrefix = ".filegroup.";
constexpr std::string_view NewEnding = ".new";
constexpr std::string_view ToldEnding = ".told";
constexpr std::string_view JournalHeader = "file group 2\n";
constexpr std::string_view CheckLine = "check ";
constexpr std::size_t SuffixLength = 6;
constexpr std::size_t MaxJournalBytes = std::size_t{1} << 20; // far beyond a group of a few files
constexpr std::uint64_t MaxMembers = 10000;

bool isSuffix(std::string_view s) {
    return s.size() == SuffixLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// A name as a notice shows it: what another user or an archive put in a name cannot add lines
// of its own to what the user reads.
std::string shown(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

// One file of a group: a name in the group's folder, and the file it stands for, which a link
// may put in another folder. The hidden temporary file and old copy lie beside that file.
struct Member {
    std::string name; // in the group's folder, as the program gave it
    std::shared_ptr<const Dir> dir;
    FileId dirId;     // of dir, as the save found it
    std::string file; // its own name in dir
    std::string suffix;
    bool hadOld = false;
    std::uint64_t size = 0; // of the new contents
    std::uint64_t sum = 0;
    // The file the save made for the new contents (not yet known in the journal written before
    // it was made), and the file it replaces with its owner.
    FileId made;
    FileId old;
    uid_t oldOwner = 0;

    std::string temporary() const { return detail::hiddenName(file, suffix); }
    std::string kept() const { return temporary() + ".old"; }
    Path path(const std::string& n) const { return *dir / n; }
};

// What stands under a name of a group, judged by which file it is.
enum class Stands {
    Nothing, // no such name
    Made,    // the file this group's save made
    Old,     // the file it replaced (or, for a hidden old copy, a name of that file)
    Other,   // a file of neither: another program's or user's since, or never ours
    Unknown, // it cannot be looked at
};

Stands look(const Dir& d, const std::string& name, const Member& m, bool madeEmptyOnly = false) {
    struct stat st {};
    const FileId id = identify(d.fd(), name.c_str(), &st);
    if (!id.known())
        return errno == ENOENT || errno == ENOTDIR ? Stands::Nothing : Stands::Unknown;
    if (!S_ISREG(st.st_mode))
        return Stands::Other;
    if (m.made.known() ? id == m.made && st.st_uid == ::geteuid()
                       // Made before its journal knew it: empty, one name, this user's; never
                       // written to before the journal knew it, so nothing of anyone's is lost.
                       : madeEmptyOnly && st.st_size == 0 && st.st_nlink == 1 &&
                             st.st_uid == ::geteuid())
        return Stands::Made;
    if (m.hadOld && m.old.known() && id == m.old && st.st_uid == m.oldOwner)
        return Stands::Old;
    return Stands::Other;
}

bool isThere(const Dir& d, const std::string& name) {
    struct stat st {};
    return ::fstatat(d.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
           (errno != ENOENT && errno != ENOTDIR);
}

// Names not yet taken for a file's hidden temporary file and old copy.
std::string freeSuffix(const Member& m) {
    Member probe = m;
    for (int attempt = 0;; ++attempt) {
        probe.suffix = detail::randomSuffix();
        if (attempt >= 100 ||
            (!isThere(*m.dir, probe.temporary()) && !isThere(*m.dir, probe.kept())))
            return probe.suffix;
    }
}

std::vector<const Dir*> foldersOf(const std::vector<Member>& ms) {
    std::vector<const Dir*> out;
    for (const Member& m : ms)
        if (m.dir && std::find(out.begin(), out.end(), m.dir.get()) == out.end())
            out.push_back(m.dir.get());
    return out;
}

// A save is done when its names are on the disk: the first folder that cannot say so fails it.
SysError syncFolders(const std::vector<Member>& ms) {
    SysError first = SysError::None;
    for (const Dir* f : foldersOf(ms))
        if (SysError e = detail::syncDir(*f); first == SysError::None)
            first = e;
    return first;
}

FileId folderId(const Dir& d) {
    return identify(d.fd(), "");
}

std::string idText(FileId id) {
    return std::to_string(static_cast<std::uint64_t>(id.dev)) + " " +
           std::to_string(static_cast<std::uint64_t>(id.ino)) + " " + std::to_string(id.born);
}

// The journal's body: the folder it lies in, then for each file its hidden names, its new
// contents' size and checksum, which files it made and replaces, and the folder it lies in.
std::string journalBody(FileId folder, const std::vector<Member>& ms) {
    std::string s(JournalHeader);
    s += "folder " + idText(folder) + "\n" + std::to_string(ms.size()) + "\n";
    for (const Member& m : ms)
        s += m.suffix + (m.hadOld ? " 1 " : " 0 ") + std::to_string(m.size) + " " + detail::hex16(m.sum) +
             " " + idText(m.made) + " " + idText(m.old) + " " + std::to_string(m.oldOwner) + " " +
             idText(m.dirId) + " " + std::to_string(m.name.size()) + " " + m.name + " " +
             std::to_string(m.file.size()) + " " + m.file + "\n";
    return s;
}

std::string sealLine(std::string_view body) {
    return std::string(CheckLine) + detail::hex16(detail::seal(body)) + "\n";
}

// Reads a journal strictly: anything but the text journalBody writes is no journal.
class JournalReader {
  public:
    explicit JournalReader(std::string_view s) : s_(s) {}
    bool literal(std::string_view w) {
        if (s_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    std::optional<std::uint64_t> number() {
        std::uint64_t v = 0;
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9' && at_ - from < 20) {
            const auto d = static_cast<std::uint64_t>(s_[at_++] - '0');
            if (v > (UINT64_MAX - d) / 10)
                return std::nullopt;
            v = v * 10 + d;
        }
        return at_ > from ? std::optional(v) : std::nullopt;
    }
    // A number and the blank after it.
    std::optional<std::uint64_t> field() {
        const std::optional<std::uint64_t> v = number();
        return v && literal(" ") ? v : std::nullopt;
    }
    // A device, an inode and a time made, blanks between.
    std::optional<FileId> id() {
        const std::optional<std::uint64_t> dev = field();
        const std::optional<std::uint64_t> ino = dev ? field() : std::nullopt;
        const std::optional<std::uint64_t> born = ino ? number() : std::nullopt;
        if (!born || static_cast<std::uint64_t>(static_cast<dev_t>(*dev)) != *dev ||
            static_cast<std::uint64_t>(static_cast<ino_t>(*ino)) != *ino)
            return std::nullopt;
        return FileId{static_cast<dev_t>(*dev), static_cast<ino_t>(*ino), *born};
    }
    // An id and the blank after it.
    std::optional<FileId> idField() {
        const std::optional<FileId> v = id();
        return v && literal(" ") ? v : std::nullopt;
    }
    std::optional<std::uint64_t> hexNumber() {
        return detail::fromHex16(take(16));
    }
    std::string_view take(std::uint64_t n) {
        if (n > s_.size() - at_)
            return {};
        const std::string_view out = s_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return out;
    }
    // A name of the given length.
    std::optional<std::string_view> name(std::uint64_t length) {
        const std::string_view n = take(length);
        return n.size() == length ? std::optional(n) : std::nullopt;
    }
    bool atEnd() const { return at_ == s_.size(); }

  private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// A name a journal may give: a file of its own folder. Anything with a "/" (another folder, an
// absolute path) is no name the writer wrote.
bool isMemberName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// What a journal says, before its folders are opened.
struct JournalText {
    FileId folder;
    std::vector<Member> members;
    bool sealed = false; // by this user's key
};

std::optional<JournalText> parseJournal(std::string_view text) {
    const std::size_t check = text.rfind(CheckLine);
    if (check == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, check);
    JournalReader tail(text.substr(check + CheckLine.size()));
    if (!tail.hexNumber() || !tail.literal("\n") || !tail.atEnd())
        return std::nullopt;
    JournalText out;
    out.sealed = text.substr(check) == sealLine(body);
    JournalReader r(body);
    const std::optional<FileId> folder =
        r.literal(JournalHeader) && r.literal("folder ") ? r.id() : std::nullopt;
    if (!folder || !r.literal("\n"))
        return std::nullopt;
    out.folder = *folder;
    const std::optional<std::uint64_t> count = r.number();
    if (!count || *count == 0 || *count > MaxMembers || !r.literal("\n"))
        return std::nullopt;
    std::set<std::string_view> names;
    for (std::uint64_t i = 0; i < *count; ++i) {
        Member m;
        m.suffix = std::string(r.take(SuffixLength));
        const bool hadOld = r.literal(" 1 ");
        if (!isSuffix(m.suffix) || (!hadOld && !r.literal(" 0 ")))
            return std::nullopt;
        m.hadOld = hadOld;
        const std::optional<std::uint64_t> size = r.field();
        const std::optional<std::uint64_t> sum = size ? r.hexNumber() : std::nullopt;
        const std::optional<FileId> made = sum && r.literal(" ") ? r.idField() : std::nullopt;
        const std::optional<FileId> old = made ? r.idField() : std::nullopt;
        const std::optional<std::uint64_t> owner = old ? r.field() : std::nullopt;
        const std::optional<FileId> dir = owner ? r.idField() : std::nullopt;
        const std::optional<std::uint64_t> nameLength = dir ? r.field() : std::nullopt;
        const std::optional<std::string_view> name =
            nameLength ? r.name(*nameLength) : std::nullopt;
        const std::optional<std::uint64_t> fileLength =
            name && r.literal(" ") ? r.field() : std::nullopt;
        const std::optional<std::string_view> file =
            fileLength ? r.name(*fileLength) : std::nullopt;
        // A file named twice is not what the writer wrote (it names each file once).
        if (!file || !isMemberName(*name) || !isMemberName(*file) ||
            !names.insert(*name).second || !r.literal("\n") ||
            static_cast<std::uint64_t>(static_cast<uid_t>(*owner)) != *owner)
            return std::nullopt;
        m.size = *size;
        m.sum = *sum;
        m.made = *made;
        m.old = *old;
        m.oldOwner = static_cast<uid_t>(*owner);
        m.dirId = *dir;
        m.name = std::string(*name);
        m.file = std::string(*file);
        out.members.push_back(std::move(m));
    }
    if (!r.atEnd())
        return std::nullopt;
    return out;
}

// The file a name of a folder finally stands for, links followed through the folders' own
// handles (a folder swapped for a link on the way is not gone through by its path).
std::optional<SysError> followName(const std::shared_ptr<Dir>& folder, const std::string& name,
                                   std::shared_ptr<Dir>& dir, std::string& file) {
    std::shared_ptr<Dir> at = folder;
    std::string n = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::fstatat(at->fd(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
            dir = at;
            file = n;
            return std::nullopt;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t got = ::readlinkat(at->fd(), n.c_str(), target.data(), target.size());
        if (got <= 0 || static_cast<std::size_t>(got) >= target.size())
            return got < 0 ? errnoError() : SysError::BadFileName;
        target.resize(static_cast<std::size_t>(got));
        const Path t(target);
        const std::string leaf = t.filename().string();
        if (!isMemberName(leaf))
            return SysError::BadFileName;
        if (!t.parent_path().empty()) {
            auto next = std::make_shared<Dir>();
            if (SysError e = next->openIn(*at, t.parent_path()); e != SysError::None)
                return e;
            at = std::move(next);
        }
        n = leaf;
    }
    return SysError::BadFileName; // a loop of links
}

// The file each name of a folder stands for, and the folder it lies in, which one handle serves
// for every file of one folder. Two names that come to one file are no group the writer wrote
// (BadFileName). With `asRecorded`, each folder must be the one the journal recorded: the
// failure names the member whose folder is not (*at).
std::optional<SysError> findMembers(std::vector<Member>& ms, const std::shared_ptr<Dir>& folder,
                                    bool asRecorded, std::size_t* at = nullptr) {
    std::vector<std::pair<FileId, std::shared_ptr<Dir>>> dirs{{folderId(*folder), folder}};
    for (std::size_t i = 0; i < ms.size(); ++i) {
        Member& m = ms[i];
        std::shared_ptr<Dir> d;
        std::string file;
        std::optional<SysError> e = followName(folder, m.name, d, file);
        const FileId id = e ? FileId{} : folderId(*d);
        if (!e && !id.known())
            e = errnoError();
        if (!e && asRecorded && (id != m.dirId || file != m.file))
            e = SysError::PathNotFound; // the folder the save found is not where the link leads
        if (e) {
            if (at)
                *at = i;
            return e;
        }
        const auto same = std::find_if(dirs.begin(), dirs.end(),
                                       [&id](const auto& k) { return k.first == id; });
        if (same == dirs.end())
            dirs.emplace_back(id, d);
        else
            d = same->second;
        m.dir = d;
        m.dirId = id;
        m.file = file;
    }
    for (std::size_t i = 0; i < ms.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ms[i].dirId == ms[j].dirId && ms[i].file == ms[j].file)
                return SysError::BadFileName;
    return std::nullopt;
}

// Notices wait while a folder's lock is held: the user reads them when no other program waits
// for this one. One list a thread: a save and a start run on one thread each.
FileNoticeSink noticeSink;
thread_local std::vector<std::string>* heldNotices = nullptr;

void tell(const std::string& text) {
    if (heldNotices)
        heldNotices->push_back(text);
    else if (noticeSink.show)
        noticeSink.show(noticeSink.context, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// Holds what is told until it goes (after the lock it outlives).
class HeldNotices {
  public:
    HeldNotices() : outer_(std::exchange(heldNotices, &held_)) {}
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;
    ~HeldNotices() {
        heldNotices = outer_;
        for (const std::string& text : held_)
            tell(text);
    }

  private:
    std::vector<std::string> held_;
    std::vector<std::string>* outer_;
};

bool writable(const Dir& d) {
    return ::faccessat(d.fd(), ".", W_OK, AT_EACCESS) == 0;
}

// When a group that could not be put right is tried again: at the next save of its files, and
// while its journal is not yet marked as told, at the next start too.
enum class NextTry { SaveOrStart, Save };

enum class Way {
    Judge,  // by which files stand: finish where every name holds the file the save made
    Finish, // every new file is in place: only the old copies go
    Undo,   // the old files go back
};

struct Settled {
    SysError error = SysError::None; // the first step that failed
    bool finished = false;           // put in its new state, else its old
    bool whole = true;               // every file stands in that state (only hidden files left)
};

// A group that could not be put right: the user hears which file holds what, and what is left.
// Nothing is said while every file stands as before and nothing is left behind.
void tellWhere(const std::vector<Member>& ms, const Settled& s, NextTry next) {
    std::string lines, leftovers;
    bool changed = false;
    for (const Member& m : ms) {
        const bool keptOld = look(*m.dir, m.kept(), m) == Stands::Old;
        const bool madeLeft = look(*m.dir, m.temporary(), m, true) == Stands::Made;
        bool keptTold = false;
        lines += "\n" + shown(m.path(m.file).string());
        const Stands now = look(*m.dir, m.file, m);
        if (now == Stands::Made) {
            changed = true;
            keptTold = keptOld;
            lines += keptOld ? " holds its new contents; the old ones are in " +
                                   shown(m.path(m.kept()).string())
                     : m.hadOld ? " holds its new contents"
                                : " holds its new contents (it did not exist before)";
        } else if (now == Stands::Nothing) {
            changed = changed || keptOld || m.hadOld;
            keptTold = keptOld;
            lines += keptOld ? " is missing; its old contents are in " +
                                   shown(m.path(m.kept()).string())
                     : m.hadOld ? " is missing"
                                : " does not exist, as before";
        } else if (now == Stands::Other) {
            lines += " holds what another program put there since";
        } else {
            lines += " holds its old contents";
        }
        if (keptOld && (!keptTold || s.whole))
            leftovers += "\n" + shown(m.path(m.kept()).string());
        if (madeLeft)
            leftovers += "\n" + shown(m.path(m.temporary()).string());
    }
    const Dir* locked = nullptr;
    for (const Dir* d : foldersOf(ms))
        if (!writable(*d))
            locked = locked ? locked : d;
    const std::string when =
        next == NextTry::Save
            ? "when these files are next saved."
            : "when these files are next saved or, in a project folder, when the program next "
              "starts.";
    const std::string unlock =
        locked ? "The folder " + shown(locked->path().string()) +
                     " cannot be written to: once it can (a disk made writable, the rights "
                     "given), they are put right " +
                     when
               : "";
    if (changed && !s.whole)
        tell("Not every file could be put back as it was:" + lines + "\n" +
             (locked ? unlock : "The old files are put back " + when));
    else if (!leftovers.empty())
        tell("A save that was cut off left hidden files that could not be removed (" +
             sysErrorText(s.error) + "):" + leftovers + "\nThe files they belong to " +
             (s.finished ? "hold their new contents. " : "stand as before. ") +
             (locked ? unlock
                     : "They are removed " + when +
                           " Where that fails again, remove them by hand."));
}

// A group told before whose files stand whole, tried again at a save: what still cannot go.
void tellLeftovers(const std::vector<Member>& ms, SysError cause) {
    std::string leftovers;
    for (const Member& m : ms)
        for (const std::string& name : {m.kept(), m.temporary()})
            if (const Stands s = look(*m.dir, name, m, true); s == Stands::Made || s == Stands::Old)
                leftovers += "\n" + shown(m.path(name).string());
    if (!leftovers.empty())
        tell("A save that was cut off left hidden files that still cannot be removed (" +
             sysErrorText(cause) + "):" + leftovers +
             "\nThe files they belong to stand whole, and this save goes on. Remove them by "
             "hand.");
}

// Puts a group into one whole state, the new one or the old one, and removes its hidden files.
// Only files this group's save made or kept are touched, whatever another file under one of its
// names holds. Each step looks at what is there before it acts, so that a crash in the middle
// leaves a group that the next run settles the same way.
Settled settle(const std::vector<Member>& ms, Way way) {
    std::vector<Stands> file(ms.size());
    for (std::size_t i = 0; i < ms.size(); ++i)
        file[i] = look(*ms[i].dir, ms[i].file, ms[i]);
    Settled out;
    out.finished = way == Way::Finish;
    if (way == Way::Judge) {
        out.finished = true;
        for (std::size_t i = 0; i < ms.size() && out.finished; ++i)
            out.finished = file[i] == Stands::Made &&
                           look(*ms[i].dir, ms[i].temporary(), ms[i], true) != Stands::Made;
    }
    const auto note = [&out](SysError e, bool state) {
        if (e == SysError::None)
            return;
        if (out.error == SysError::None)
            out.error = e;
        out.whole = out.whole && !state;
    };
    for (std::size_t i = ms.size(); i-- > 0;) {
        const Member& m = ms[i];
        const Dir& d = *m.dir;
        const Stands kept = look(d, m.kept(), m);
        if (kept == Stands::Old) {
            detail::groupStep();
            // A link to the file still in place, or an old copy no longer wanted. Where the
            // file was replaced since by one of neither state, that one stays.
            if (out.finished || file[i] == Stands::Old || file[i] == Stands::Other)
                note(detail::removeIn(d, m.kept()), false);
            else
                note(detail::renameIn(d, m.kept(), d, m.file), true);
        } else if (kept == Stands::Unknown) {
            note(SysError::PermissionDenied, true);
        } else if (!out.finished && m.hadOld && file[i] == Stands::Made) {
            note(SysError::FileNotFound, true); // the old copy is gone: the old state cannot be
        }
        if (!out.finished && !m.hadOld && file[i] == Stands::Made) {
            detail::groupStep();
            note(detail::removeIn(d, m.file), true); // made by the group where there was none
        }
        if (file[i] == Stands::Unknown)
            note(SysError::PermissionDenied, true);
        if (const Stands t = look(d, m.temporary(), m, true); t == Stands::Made) {
            detail::groupStep();
            note(detail::removeIn(d, m.temporary()), false);
        } else if (t == Stands::Unknown) {
            note(SysError::PermissionDenied, false);
        }
    }
    if (out.error == SysError::None)
        note(syncFolders(ms), true); // before the journal goes
    return out;
}

std::string journalName(const std::string& suffix) {
    return std::string(JournalPrefix) + suffix;
}

// The journal of a group, in the folder of the names the program gave.
class Journal {
  public:
    explicit Journal(const Dir& folder) : folder_(folder) {}

    // Written whole under a name of its own, then made valid by a rename (over the journal's
    // earlier text, when it has one); `durable`, synced to the disk before and after the rename.
    SysError commit(std::string_view body, bool durable = true) {
        const std::string text = std::string(body) + sealLine(body);
        std::string written;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            if (name_.empty() || attempt > 0) {
                if (id_.known())
                    return SysError::BadFileName; // its own ".new" taken by someone
                name_ = journalName(detail::randomSuffix());
                if (isThere(folder_, name_) || isThere(folder_, name_ + std::string(ToldEnding)))
                    continue;
            }
            written = name_ + std::string(NewEnding);
            fd = ::openat(folder_.fd(), written.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 && errno != EEXIST)
                return errnoError();
        }
        if (fd < 0)
            return SysError::BadFileName;
        SysError e = detail::writeAll(fd, text);
        const FileId id = identify(fd, "");
        if (e == SysError::None && ((durable && ::fsync(fd) != 0) || !id.known()))
            e = errnoError();
        if (::close(fd) != 0 && e == SysError::None)
            e = errnoError();
        if (e == SysError::None) {
            detail::groupStep();
            e = detail::renameIn(folder_, written, folder_, name_);
            if (e == SysError::None) {
                id_ = id;
                e = durable ? detail::syncDir(folder_) : SysError::None;
            }
        }
        if (e != SysError::None)
            (void)::unlinkat(folder_.fd(), written.c_str(), 0);
        return e;
    }
    // The journal stands under its name as this save left it: no other program's recovery took
    // it for one cut off, nor put another in its place.
    bool stillOurs() const {
        struct stat st {};
        return identify(folder_.fd(), name_.c_str(), &st) == id_ && st.st_uid == ::geteuid();
    }
    // The group is whole: its journal goes.
    SysError remove() {
        detail::groupStep();
        return detail::removeIn(folder_, name_);
    }

  private:
    const Dir& folder_;
    std::string name_;
    FileId id_;
};

// While a process works on a folder's groups it holds the folder's lock, so that two saves of
// one group never interleave and no start takes a save at work for one cut off. The lock goes
// with the descriptor, and with the process.
enum class Guard { Held, Busy, Here, Unsupported };

std::mutex heldLock;
std::set<std::pair<dev_t, ino_t>> heldFolders; // by this process

class FolderLock {
  public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (!folder_)
            return;
        (void)detail::lockDescriptor(folder_->fd(), LOCK_UN);
        const std::lock_guard<std::mutex> hold(heldLock);
        heldFolders.erase({id_.dev, id_.ino});
    }

    Guard take(const Dir& folder, long long waitMilliseconds) {
        id_ = folderId(folder);
        {
            // flock would keep this process waiting for itself.
            const std::lock_guard<std::mutex> hold(heldLock);
            if (heldFolders.count({id_.dev, id_.ino}))
                return Guard::Here;
        }
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        bool waiting = false;
        const auto done = [&waiting](Guard g) {
            if (waiting)
                (void)detail::lockWaitStep(LockWait::Ends);
            return g;
        };
        for (;;) {
            if (detail::lockDescriptor(folder.fd(), LOCK_EX | LOCK_NB) == 0) {
                const std::lock_guard<std::mutex> hold(heldLock);
                heldFolders.insert({id_.dev, id_.ino});
                folder_ = &folder;
                return done(Guard::Held);
            }
            if (errno == EINTR)
                continue;
            // A file system without locks (a network mount without a lock service), or one that
            // takes no lock on a folder.
            if (errno != EWOULDBLOCK)
                return done(Guard::Unsupported);
            if (std::chrono::steady_clock::now() >= until)
                return done(Guard::Busy);
            if (!waiting)
                (void)detail::lockWaitStep(LockWait::Starts);
            waiting = true;
            if (!detail::lockWaitStep(LockWait::Goes)) {
                const timespec pause{0, 20'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }
    }

  private:
    const Dir* folder_ = nullptr;
    FileId id_;
};

// Said once a process: a folder that is not ours to settle, a file system without locks.
std::mutex toldLock;
// A journal by its file and name: the inode of one removed may come back for another.
std::set<std::tuple<dev_t, ino_t, std::int64_t, long, std::string>> toldJournals;
std::set<std::string> toldUnlocked;

bool firstTelling(const struct stat& st, const std::string& name) {
    const std::lock_guard<std::mutex> hold(toldLock);
    return toldJournals.emplace(st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, name)
        .second;
}

void tellUnlocked(const Dir& folder) {
    {
        const std::lock_guard<std::mutex> hold(toldLock);
        if (!toldUnlocked.insert(folder.path().string()).second)
            return;
    }
    tell("The disk of " + shown(folder.path().string()) +
         " cannot lock files: saves there go on, but are not guarded against another program "
         "saving the same files at the same time. Save each project from one program at a "
         "time.");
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

// Saves cut off in a folder that are not this user's program's to put right: the user hears of
// them once a run, in one notice for the folder.
class Foreign {
  public:
    explicit Foreign(const Dir& folder) : folder_(folder) {}
    Foreign(const Foreign&) = delete;
    Foreign& operator=(const Foreign&) = delete;
    ~Foreign() {
        if (!unread_.empty())
            groups_ += unreadGroup();
        if (!groups_.empty())
            tell("In " + shown(folder_.path().string()) +
                 ", saves cut off part way are left as they stand: they are not this user's "
                 "program's to put right. Until they are, these files may not belong together:" +
                 groups_);
    }

    // The hidden files of a journal that could be read are that journal's.
    void account(const std::vector<Member>& ms) {
        for (const Member& m : ms)
            suffixes_.insert(m.suffix);
    }
    // A journal whose text could be read, which is not obeyed.
    void add(const struct stat& st, const std::string& name, const std::vector<Member>& ms) {
        if (!firstTelling(st, name))
            return;
        std::string files;
        for (const Member& m : ms)
            files += "\n" + shown((folder_ / m.name).string());
        groups_ += "\n" + whose(st) + files;
    }
    // Another user's journal this user cannot read.
    void addUnread(const struct stat& st, const std::string& name) {
        if (firstTelling(st, name))
            unread_.insert(st.st_uid);
    }

  private:
    static std::string whose(const struct stat& st) {
        if (st.st_uid != ::geteuid())
            return "A save of user " + userName(st.st_uid) +
                   ", which only that user's program puts right:";
        if ((st.st_mode & 022) != 0)
            return "A record of a save that other users can change, so nothing is done on its "
                   "word:";
        return "A record of a save that this user's program did not write here (copied or "
               "unpacked with the folder, or changed since), so nothing is done on its word:";
    }

    // The files of saves whose journals cannot be read are known by the hidden files their saves
    // left beside them that no readable journal accounts for (an old copy is a name of the old
    // file, whoever owns that).
    std::string unreadGroup() const {
        std::set<std::string> files;
        bool longName = false;
        for (const std::string& name : namesIn(folder_)) {
            struct stat hidden {};
            if (name.size() < 2 || name[0] != '.' || name.starts_with(JournalPrefix) ||
                ::fstatat(folder_.fd(), name.c_str(), &hidden, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(hidden.st_mode))
                continue;
            std::string_view rest(name);
            rest.remove_prefix(1);
            if (rest.ends_with(".old"))
                rest.remove_suffix(4);
            if (rest.size() < SuffixLength + 2 || rest[rest.size() - SuffixLength - 1] != '.' ||
                !isSuffix(rest.substr(rest.size() - SuffixLength)) ||
                suffixes_.count(std::string(rest.substr(rest.size() - SuffixLength))))
                continue;
            const std::string_view file = rest.substr(0, rest.size() - SuffixLength - 1);
            if (file == "tavo")
                longName = true;
            else
                files.insert(shown((folder_ / std::string(file)).string()));
        }
        std::string whose;
        for (const uid_t uid : unread_)
            whose += (whose.empty() ? "" : " and ") + userName(uid);
        std::string lines = "\n" + std::string(unread_.size() > 1 ? "Saves of users " : "A save of user ") +
                            whose +
                            (unread_.size() > 1 ? ", which only those users' programs put right:"
                                                : ", which only that user's program puts right:");
        for (const std::string& f : files)
            lines += "\n" + f;
        if (longName)
            lines += "\n(and a file whose name is too long to be told from its hidden copy)";
        if (files.empty() && !longName)
            lines += "\n(which files, only that user's record says: no hidden file of the save "
                     "is left beside them)";
        return lines;
    }

    const Dir& folder_;
    std::string groups_;
    std::set<uid_t> unread_;
    std::set<std::string> suffixes_;
};

std::optional<std::string> readJournal(int fd) {
    std::string text;
    const SysError e = detail::readPieces(fd, 4096, [&text](std::string_view piece) {
        text += piece;
        return text.size() > MaxJournalBytes ? SysError::OutOfMemory : SysError::None;
    });
    return e == SysError::None ? std::optional(std::move(text)) : std::nullopt;
}

bool ownedHere(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The journals of a folder, listed through its handle.
std::vector<std::string> journalsIn(const Dir& folder) {
    std::vector<std::string> out;
    for (std::string& name : namesIn(folder)) {
        if (name.compare(0, JournalPrefix.size(), JournalPrefix) != 0)
            continue;
        const std::string_view rest = std::string_view(name).substr(JournalPrefix.size());
        const std::string_view ending = rest.substr(std::min(rest.size(), SuffixLength));
        if (isSuffix(rest.substr(0, SuffixLength)) &&
            (ending.empty() || ending == NewEnding || ending == ToldEnding))
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Puts right every group whose journal lies in a folder whose lock this process holds (or that
// has none). The failure returned is the first one, or with `ours` given, the first of a group
// that names one of those files and whose files do not stand whole (*oursAt its index).
SysError recoverFolder(const std::shared_ptr<Dir>& folder, const std::vector<Member>* ours,
                       std::size_t* oursAt) {
    Foreign foreign(*folder);
    const FileId here = folderId(*folder);
    SysError first = SysError::None;
    for (const std::string& name : journalsIn(*folder)) {
        const bool told = name.ends_with(ToldEnding);
        if (!ours && told)
            continue;
        const int fd = ::openat(folder->fd(), name.c_str(),
                                O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (fd < 0) {
            // Another user's, which this user may not read: told from what the folder shows.
            if (::fstatat(folder->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode) && st.st_uid != ::geteuid() && !name.ends_with(NewEnding))
                foreign.addUnread(st, name);
            continue;
        }
        std::optional<std::string> text;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) <= MaxJournalBytes)
            text = readJournal(fd);
        ::close(fd);
        if (!text)
            continue;
        if (name.ends_with(NewEnding)) {
            // Being written when it was cut off: the group's files were not touched yet (its
            // earlier text, where it has one, stands under the journal's own name). Only this
            // user's own goes; another user's may be at work.
            if (ownedHere(st)) {
                detail::groupStep();
                (void)detail::removeIn(*folder, name);
            }
            continue;
        }
        // Damaged or no journal at all: left as it is, and nothing done on its word.
        std::optional<JournalText> journal = parseJournal(*text);
        if (!journal)
            continue;
        foreign.account(journal->members);
        if (!ownedHere(st) || !journal->sealed || journal->folder != here) {
            foreign.add(st, name, journal->members);
            continue;
        }
        std::vector<Member>& ms = journal->members;
        std::size_t unfoundAt = 0;
        const std::optional<SysError> unfound = findMembers(ms, folder, true, &unfoundAt);
        if (unfound == SysError::BadFileName)
            continue;
        SysError e = SysError::None;
        bool whole = true;
        Settled settled;
        if (unfound) {
            // Tried again at each start until the folder is back: it costs a failed open.
            e = *unfound;
            whole = false;
            if (firstTelling(st, name)) {
                std::string files;
                for (const Member& m : ms)
                    files += "\n" + shown((*folder / m.name).string());
                tell("A save cut off in " + shown(folder->path().string()) +
                     " could not be put right: the folder that " +
                     shown((*folder / ms[unfoundAt].name).string()) + " leads to cannot be opened (" +
                     sysErrorText(e) + "). Until it can, these files may not belong together:" +
                     files + "\nThey are put right when the program next starts, or when these "
                             "files are next saved, once the folder is back.");
            }
        } else {
            const Settled s = settle(ms, Way::Judge);
            e = s.error;
            whole = s.whole;
            settled = s;
            if (e == SysError::None) {
                detail::groupStep();
                e = detail::removeIn(*folder, name);
                whole = true;
            } else if (!told) {
                // Told once: later saves of the folder's groups try again, and starts leave it
                // alone, so that it costs them nothing. Where the mark cannot be made (a folder
                // that cannot be written to), the next start tries and tells again.
                const NextTry next =
                    detail::renameIn(*folder, name, *folder, name + std::string(ToldEnding)) ==
                            SysError::None
                        ? NextTry::Save
                        : NextTry::SaveOrStart;
                tellWhere(ms, settled, next);
            } else if (whole) {
                tellLeftovers(ms, e);
            }
        }
        // A group whose files stand whole keeps no save from going on; its hidden files are the
        // only thing left, and the user has heard of them.
        if (e == SysError::None || (whole && ours))
            continue;
        if (!ours) {
            if (first == SysError::None)
                first = e;
            continue;
        }
        for (std::size_t i = 0; i < ours->size() && first == SysError::None; ++i)
            for (const Member& m : ms)
                if (m.dir && m.dirId == (*ours)[i].dirId && m.file == (*ours)[i].file) {
                    first = e;
                    *oursAt = i;
                    break;
                }
    }
    return first;
}

// Keeps the old file under its hidden name: a hard link, so that the file stays in its place
// meanwhile, or where no link can be made (a file system without them) the file itself, moved.
// A link is not made to a file that a shared folder's sticky bit keeps others from removing: the
// link could not be removed again either. Such a file is moved, which the system refuses exactly
// when it would refuse to replace the file. What is kept must be the file the journal names:
// another program that replaced it meanwhile fails the save.
SysError keepAside(const Member& m) {
    const Dir& d = *m.dir;
    struct stat old {};
    const FileId id = identify(d.fd(), m.file.c_str(), &old);
    if (!id.known())
        return errno == ENOENT && !m.hadOld ? SysError::None
               : errno == ENOENT            ? SysError::ChangedWhileSaved
                                            : errnoError();
    if (!m.hadOld || id != m.old)
        return SysError::ChangedWhileSaved;
    struct stat folder {};
    const bool linkable = ::fstat(d.fd(), &folder) == 0 &&
                          ((folder.st_mode & S_ISVTX) == 0 || old.st_uid == ::geteuid() ||
                           folder.st_uid == ::geteuid());
    const std::string kept = m.kept();
    detail::groupStep();
    if (linkable && ::linkat(d.fd(), m.file.c_str(), d.fd(), kept.c_str(), 0) == 0)
        return look(d, kept, m) == Stands::Old ? SysError::None : SysError::ChangedWhileSaved;
    return detail::renameIn(d, m.file, d, kept);
}

// Closes the descriptors of the hidden files not yet filled, on every way out.
struct OpenTemporaries {
    std::vector<int> fds;
    ~OpenTemporaries() {
        for (const int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
};

SysError replaceLocked(const std::vector<std::pair<Path, std::string>>& files,
                       std::size_t* failed) {
    const auto fail = [failed](std::size_t i, SysError e) {
        if (failed)
            *failed = i;
        return e;
    };
    // The journal lies beside the names as given, in the one folder they share, where the next
    // start looks; a link among them may put its file elsewhere.
    std::vector<Member> ms(files.size());
    std::vector<detail::Target> targets(files.size());
    Path given;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (SysError e = detail::checkTarget(files[i].first, targets[i]); e != SysError::None)
            return fail(i, e);
        std::error_code ec;
        const Path name = std::filesystem::absolute(files[i].first, ec).lexically_normal();
        if (ec)
            return fail(i, toSysError(ec));
        if (i == 0)
            given = name.parent_path();
        else if (name.parent_path() != given)
            return fail(i, SysError::BadFileName);
        ms[i].name = name.filename().string();
        ms[i].size = files[i].second.size();
        ms[i].sum = checksum(files[i].second);
    }
    auto folder = std::make_shared<Dir>();
    if (SysError e = folder->open(given); e != SysError::None)
        return fail(0, e);
    if (const std::optional<SysError> e = findMembers(ms, folder, false))
        return fail(0, *e); // one file cannot hold two new contents
    FolderLock lock;
    switch (lock.take(*folder, detail::lockWaitMilliseconds())) {
    case Guard::Held:
        break;
    case Guard::Busy:
        return fail(0, SysError::FolderBusy);
    case Guard::Here:
        return fail(0, SysError::FolderBusyHere);
    case Guard::Unsupported:
        tellUnlocked(*folder);
        break;
    }
    // A group cut off earlier that names these files is put right first: left for later, it
    // would be undone over the new files.
    std::size_t at = 0;
    if (SysError e = recoverFolder(folder, &ms, &at); e != SysError::None)
        return fail(at, e);
    for (Member& m : ms) {
        m.suffix = freeSuffix(m);
        struct stat old {};
        m.old = identify(m.dir->fd(), m.file.c_str(), &old);
        m.hadOld = m.old.known();
        m.oldOwner = m.hadOld ? old.st_uid : 0;
    }
    const FileId here = folderId(*folder);
    // First what the save is about to make, then the hidden files made, then the files that
    // the journal names as made: a crash between two steps finds what the journal says. Until
    // the journal names them the hidden files are empty, and nothing else has changed: what the
    // journal says first need not wait for the disk (a power cut then leaves at most an empty
    // hidden file), and the names of the hidden files go to the disk with the journal naming
    // them (one missing after a power cut is a group not yet begun).
    Journal journal(*folder);
    if (SysError e = journal.commit(journalBody(here, ms), false); e != SysError::None)
        return fail(0, e);
    OpenTemporaries open;
    const auto abandon = [&](std::size_t i, SysError e) {
        for (int& fd : open.fds)
            if (fd >= 0)
                ::close(std::exchange(fd, -1));
        if (const Settled s = settle(ms, Way::Undo); s.error == SysError::None)
            (void)journal.remove(); // else it stays, and is put right next time
        else
            tellWhere(ms, s, NextTry::SaveOrStart);
        return fail(i, e);
    };
    for (std::size_t i = 0; i < ms.size(); ++i) {
        detail::groupStep();
        const int fd = ::openat(ms[i].dir->fd(), ms[i].temporary().c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return abandon(i, errnoError());
        open.fds.push_back(fd);
        ms[i].made = identify(fd, "");
        if (!ms[i].made.known())
            return abandon(i, errnoError());
    }
    if (SysError e = journal.commit(journalBody(here, ms)); e != SysError::None)
        return abandon(0, e);
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const std::string& bytes = files[i].second;
        const int fd = std::exchange(open.fds[i], -1);
        if (SysError e = detail::fillTemporary(
                fd, [&bytes](int out) { return detail::writeAll(out, bytes); }, targets[i]);
            e != SysError::None)
            return abandon(i, e);
    }
    // Every new file is complete on the disk; only renames within their folders remain.
    for (std::size_t i = 0; i < ms.size(); ++i) {
        if (SysError e = keepAside(ms[i]); e != SysError::None)
            return abandon(i, e);
        detail::groupStep();
        if (SysError e = detail::renameIn(*ms[i].dir, ms[i].temporary(), *ms[i].dir, ms[i].file);
            e != SysError::None)
            return abandon(i, e);
    }
    // The group is whole and new; made durable before its old copies and journal go, so that a
    // crash from here on finds it new. Where the disk cannot say the names are on it, the save
    // is not done: the old files go back.
    if (SysError e = syncFolders(ms); e != SysError::None)
        return abandon(0, e);
    // Done only where no other program took the journal for a cut-off one or saved over a file
    // meanwhile (a disk whose lock guards nothing): otherwise the files may not belong together.
    for (std::size_t i = 0; i < ms.size(); ++i) {
        if (!journal.stillOurs())
            return fail(i, SysError::ChangedWhileSaved);
        if (look(*ms[i].dir, ms[i].file, ms[i]) != Stands::Made)
            return abandon(i, SysError::ChangedWhileSaved);
    }
    for (const Member& m : ms)
        detail::rememberWrite(m.path(m.file), m.size, m.sum, m.made);
    // An old copy that cannot be removed now keeps the journal, and goes the next time.
    if (settle(ms, Way::Finish).error == SysError::None)
        (void)journal.remove();
    return SysError::None;
}
} // namespace

FileNoticeSink setFileNoticeSink(FileNoticeSink sink) {
    return std::exchange(noticeSink, sink);
}

SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files, std::size_t* failed) {
    if (files.empty())
        return SysError::None;
    // Told once the folder's lock is given up.
    const HeldNotices notices;
    return replaceLocked(files, failed);
}

SysError recoverProjectGroups(const Path& programFolder) {
    const Path data = programFolder / "data";
    SysError first = SysError::None;
    for (const std::string& project : subFolders(data)) {
        auto folder = std::make_shared<Dir>();
        if (folder->open(data / project) != SysError::None)
            continue;
        const HeldNotices notices;
        FolderLock lock;
        // A folder another program is at work on is its to put right, before its own save.
        if (const Guard g = lock.take(*folder, 0); g == Guard::Busy || g == Guard::Here)
            continue;
        if (SysError e = recoverFolder(folder, nullptr, nullptr); first == SysError::None)
            first = e;
    }
    return first;
}

namespace testing {
std::string journalSeal(std::string_view body) {
    return sealLine(body);
}
} // namespace testing

} // namespace rt
