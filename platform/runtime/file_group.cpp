// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a group of files as one, and putting right a group that a crash, a kill or a disk
// refusing its renames cut off part way.
#include "files.h"
#include "files_detail.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace rt {
namespace {
using detail::checksum;
using detail::ChecksumStart;
using detail::Dir;
using detail::errnoError;

// A journal is named ".filegroup." and six letters or digits; while it is written, ".new"
// follows, and ".told" once the user has heard that its group could not be put right.
constexpr std::string_view JournalPrefix = ".filegroup.";
constexpr std::string_view NewEnding = ".new";
constexpr std::string_view ToldEnding = ".told";
constexpr std::string_view JournalHeader = "file group 1\n";
constexpr std::string_view CheckLine = "check ";
constexpr std::size_t SuffixLength = 6;
constexpr std::size_t MaxJournalBytes = std::size_t{1} << 20; // far beyond a group of a few files
constexpr std::uint64_t MaxMembers = 10000;

std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool isSuffix(std::string_view s) {
    return s.size() == SuffixLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// One file of a group: a name in the group's folder, and the file it stands for, which a link
// may put in another folder. The hidden temporary file and old copy lie beside that file.
struct Member {
    std::string name; // in the group's folder, as the program gave it
    std::shared_ptr<const Dir> dir;
    std::string file; // its own name in dir
    std::string suffix;
    bool hadOld = false;
    std::uint64_t size = 0; // of the new contents
    std::uint64_t sum = 0;

    std::string temporary() const { return detail::hiddenName(file, suffix); }
    std::string kept() const { return temporary() + ".old"; }
    Path path(const std::string& n) const { return *dir / n; }
};

// A name that cannot be looked at counts as there: what would remove or replace it fails and
// says so, instead of a step being skipped.
bool isThere(const Dir& d, const std::string& name) {
    struct stat st {};
    return ::fstatat(d.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
           (errno != ENOENT && errno != ENOTDIR);
}
// What the user is told is there is there.
bool surelyThere(const Dir& d, const std::string& name) {
    struct stat st {};
    return ::fstatat(d.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool sameFile(const Dir& d, const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstatat(d.fd(), a.c_str(), &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(d.fd(), b.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// What the files of a group hold, each file read at most once however many names lead to it
// (hard links), and only when its size is one the group wrote.
class Contents {
  public:
    // The file holds exactly the new contents the group wrote for it.
    bool holdsNew(const Member& m) {
        SysError e = SysError::None;
        const int fd = detail::openRegularIn(m.dir->fd(), m.file.c_str(), &e);
        struct stat st {};
        if (fd < 0)
            return false;
        std::optional<std::uint64_t> sum;
        if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) == m.size) {
            const auto key = std::pair(st.st_dev, st.st_ino);
            const auto seen = sums_.find(key);
            sum = seen != sums_.end() ? seen->second : (sums_[key] = checksumOf(fd, m.size));
        }
        ::close(fd);
        return sum && *sum == m.sum;
    }

  private:
    // The checksum of a file of the size given; nullopt where it reads otherwise.
    static std::optional<std::uint64_t> checksumOf(int fd, std::uint64_t size) {
        std::uint64_t sum = ChecksumStart, got = 0;
        const SysError e =
            detail::readPieces(fd, std::size_t{1} << 16, [&](std::string_view piece) {
                if ((got += piece.size()) > size)
                    return SysError::NotThisRun;
                sum = checksum(piece, sum);
                return SysError::None;
            });
        return e == SysError::None && got == size ? std::optional(sum) : std::nullopt;
    }
    std::map<std::pair<dev_t, ino_t>, std::optional<std::uint64_t>> sums_;
};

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
        if (std::find(out.begin(), out.end(), m.dir.get()) == out.end())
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

std::string journalText(const std::vector<Member>& ms) {
    std::string s(JournalHeader);
    s += std::to_string(ms.size()) + "\n";
    for (const Member& m : ms)
        s += m.suffix + (m.hadOld ? " 1 " : " 0 ") + std::to_string(m.size) + " " + hex(m.sum) +
             " " + std::to_string(m.name.size()) + " " + m.name + "\n";
    s += std::string(CheckLine) + hex(checksum(s)) + "\n";
    return s;
}

// Reads a journal strictly: anything but the text journalText writes, with its checksum, is
// no journal.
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
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9' && at_ - from < 19)
            v = v * 10 + static_cast<std::uint64_t>(s_[at_++] - '0');
        return at_ > from ? std::optional(v) : std::nullopt;
    }
    std::optional<std::uint64_t> hexNumber() {
        const std::string_view digits = take(16);
        if (digits.size() != 16)
            return std::nullopt;
        std::uint64_t v = 0;
        for (const char c : digits) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return std::nullopt;
            v = v * 16 + static_cast<std::uint64_t>(d);
        }
        return v;
    }
    std::string_view take(std::uint64_t n) {
        if (n > s_.size() - at_)
            return {};
        const std::string_view out = s_.substr(at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return out;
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

// What a journal says, before its names are looked up: members without their folders.
std::optional<std::vector<Member>> parseJournal(std::string_view text) {
    const std::size_t check = text.rfind(CheckLine);
    if (check == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, check);
    if (text.substr(check) != std::string(CheckLine) + hex(checksum(body)) + "\n")
        return std::nullopt;
    JournalReader r(body);
    const std::optional<std::uint64_t> count = r.literal(JournalHeader) ? r.number() : std::nullopt;
    if (!count || *count == 0 || *count > MaxMembers || !r.literal("\n"))
        return std::nullopt;
    std::vector<Member> ms;
    std::set<std::string_view> names;
    for (std::uint64_t i = 0; i < *count; ++i) {
        Member m;
        m.suffix = std::string(r.take(SuffixLength));
        const bool hadOld = r.literal(" 1 ");
        if (!isSuffix(m.suffix) || (!hadOld && !r.literal(" 0 ")))
            return std::nullopt;
        m.hadOld = hadOld;
        const std::optional<std::uint64_t> size = r.number();
        const std::optional<std::uint64_t> sum =
            size && r.literal(" ") ? r.hexNumber() : std::nullopt;
        const std::optional<std::uint64_t> length =
            sum && r.literal(" ") ? r.number() : std::nullopt;
        if (!length || !r.literal(" "))
            return std::nullopt;
        const std::string_view name = r.take(*length);
        // A file named twice is not what the writer wrote (it names each file once).
        if (name.size() != *length || !isMemberName(name) || !names.insert(name).second ||
            !r.literal("\n"))
            return std::nullopt;
        m.size = *size;
        m.sum = *sum;
        m.name = std::string(name);
        ms.push_back(std::move(m));
    }
    return r.atEnd() ? std::optional(std::move(ms)) : std::nullopt;
}

// The file each name of a folder stands for, links followed as the save followed them: the
// folder's own handle where it lies there, else one of its own. Two names that come to one
// file are no group the writer wrote (BadFileName).
std::optional<SysError> findMembers(std::vector<Member>& ms, const std::shared_ptr<Dir>& folder) {
    struct Known {
        std::shared_ptr<Dir> dir;
        dev_t dev;
        ino_t ino;
    };
    std::vector<Known> dirs;
    const auto identify = [&dirs](std::shared_ptr<Dir> d) -> std::optional<SysError> {
        struct stat st {};
        if (::fstat(d->fd(), &st) != 0)
            return errnoError();
        for (const Known& k : dirs)
            if (k.dev == st.st_dev && k.ino == st.st_ino)
                return std::nullopt;
        dirs.push_back({std::move(d), st.st_dev, st.st_ino});
        return std::nullopt;
    };
    if (const std::optional<SysError> e = identify(folder))
        return e;
    for (Member& m : ms) {
        const Path final = detail::followLinks(*folder / m.name).lexically_normal();
        auto d = std::make_shared<Dir>();
        if (final.parent_path() == folder->path())
            d = folder;
        else if (SysError e = d->open(final.parent_path()); e != SysError::None)
            return e;
        struct stat st {};
        if (::fstat(d->fd(), &st) != 0)
            return errnoError();
        if (const std::optional<SysError> e = identify(d))
            return e;
        const auto same = std::find_if(dirs.begin(), dirs.end(), [&st](const Known& k) {
            return k.dev == st.st_dev && k.ino == st.st_ino;
        });
        m.dir = same->dir;
        m.file = final.filename().string();
    }
    for (std::size_t i = 0; i < ms.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ms[i].dir == ms[j].dir && ms[i].file == ms[j].file)
                return SysError::BadFileName;
    return std::nullopt;
}

FileNoticeSink noticeSink;

void tell(const std::string& text) {
    if (noticeSink.show)
        noticeSink.show(noticeSink.context, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

bool writable(const Dir& d) {
    return ::faccessat(d.fd(), ".", W_OK, AT_EACCESS) == 0;
}

// When a group that could not be put right is tried again: at the next save of its files, and
// while its journal is not yet marked as told, at the next start too.
enum class NextTry { SaveOrStart, Save };

// A group that could not be put right: the user hears which file holds what, and what is left.
// Nothing is said while every file stands as before and nothing is left behind.
void tellWhere(const std::vector<Member>& ms, SysError cause, NextTry next) {
    std::string lines, leftovers;
    bool changed = false;
    Contents now;
    for (const Member& m : ms) {
        const bool keptOld = surelyThere(*m.dir, m.kept());
        bool keptTold = false;
        lines += "\n" + m.path(m.file).string();
        if (now.holdsNew(m)) {
            changed = true;
            keptTold = keptOld;
            lines += keptOld ? " holds its new contents; the old ones are in " +
                                   m.path(m.kept()).string()
                     : m.hadOld ? " holds its new contents"
                                : " holds its new contents (it did not exist before)";
        } else if (!surelyThere(*m.dir, m.file)) {
            changed = changed || keptOld || m.hadOld;
            keptTold = keptOld;
            lines += keptOld ? " is missing; its old contents are in " + m.path(m.kept()).string()
                     : m.hadOld ? " is missing"
                                : " does not exist, as before";
        } else {
            lines += " holds its old contents";
        }
        for (const auto& [there, name] :
             {std::pair{keptOld && !keptTold, m.kept()},
              std::pair{surelyThere(*m.dir, m.temporary()), m.temporary()}})
            if (there)
                leftovers += "\n" + m.path(name).string();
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
        locked ? "The folder " + locked->path().string() +
                     " cannot be written to: once it can (a disk made writable, the rights "
                     "given), they are put right " +
                     when
               : "";
    if (changed)
        tell("Not every file could be put back as it was:" + lines + "\n" +
             (locked ? unlock : "The old files are put back " + when));
    else if (!leftovers.empty())
        tell("A save that was cut off left hidden files that could not be removed (" +
             sysErrorText(cause) + "):" + leftovers +
             "\nThe files they belong to stand as before. " +
             (locked ? unlock
                     : "They are removed " + when +
                           " Where that fails again, remove them by hand."));
}

enum class Way {
    Judge,  // by what the files hold: finish where every new file is in place, else undo
    Finish, // every new file is in place: only the old copies go
    Undo,   // the old files go back
};

struct Settled {
    SysError error = SysError::None; // the first step that failed
    bool finished = false;           // put in its new state, else its old
};

// Puts a group into one whole state, the new one or the old one, and removes its hidden files.
// Each step looks at what is there before it acts, so that a crash in the middle leaves a group
// that the next run settles the same way. Each file is read at most once: what it held before
// this settling touched it.
Settled settle(const std::vector<Member>& ms, Way way) {
    Contents before;
    std::vector<std::optional<bool>> isNew(ms.size());
    const auto holds = [&](std::size_t i) {
        if (!isNew[i])
            isNew[i] = before.holdsNew(ms[i]);
        return *isNew[i];
    };
    Settled out;
    out.finished = way == Way::Finish;
    if (way == Way::Judge) {
        out.finished = true;
        for (std::size_t i = 0; i < ms.size() && out.finished; ++i)
            out.finished = !isThere(*ms[i].dir, ms[i].temporary()) && holds(i);
    }
    const auto note = [&out](SysError e) {
        if (out.error == SysError::None)
            out.error = e;
    };
    for (std::size_t i = ms.size(); i-- > 0;) {
        const Member& m = ms[i];
        const Dir& d = *m.dir;
        if (const std::string kept = m.kept(); isThere(d, kept)) {
            detail::groupStep();
            // A link to the file still in place, or an old copy no longer wanted. Where the
            // file was replaced since by one of neither state, that one stays.
            if (out.finished || sameFile(d, kept, m.file) || (isThere(d, m.file) && !holds(i)))
                note(detail::removeIn(d, kept));
            else
                note(detail::renameIn(d, kept, d, m.file));
        } else if (!out.finished && !m.hadOld && holds(i)) {
            detail::groupStep();
            note(detail::removeIn(d, m.file)); // made by the group where there was none
        }
        if (const std::string temporary = m.temporary(); isThere(d, temporary)) {
            detail::groupStep();
            note(detail::removeIn(d, temporary));
        }
    }
    if (out.error == SysError::None)
        note(syncFolders(ms)); // before the journal goes
    return out;
}

std::string journalName(const std::string& suffix) {
    return std::string(JournalPrefix) + suffix;
}

// The journal of a group, in the folder of the names the program gave.
class Journal {
  public:
    explicit Journal(const Dir& folder) : folder_(folder) {}

    // Written whole and synced under a name of its own, then made valid by a rename.
    SysError commit(const std::string& text) {
        std::string written;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            name_ = journalName(detail::randomSuffix());
            written = name_ + std::string(NewEnding);
            if (isThere(folder_, name_) || isThere(folder_, name_ + std::string(ToldEnding)))
                continue;
            fd = ::openat(folder_.fd(), written.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 && errno != EEXIST)
                return errnoError();
        }
        if (fd < 0)
            return SysError::BadFileName;
        SysError e = detail::writeAll(fd, text);
        if (e == SysError::None && ::fsync(fd) != 0)
            e = errnoError();
        if (::close(fd) != 0 && e == SysError::None)
            e = errnoError();
        if (e == SysError::None) {
            detail::groupStep();
            e = detail::renameIn(folder_, written, folder_, name_);
            if (e == SysError::None && (e = detail::syncDir(folder_)) != SysError::None)
                (void)::unlinkat(folder_.fd(), name_.c_str(), 0);
        }
        if (e != SysError::None)
            (void)::unlinkat(folder_.fd(), written.c_str(), 0);
        return e;
    }
    // The group is whole: its journal goes.
    SysError remove() {
        detail::groupStep();
        return detail::removeIn(folder_, name_);
    }

  private:
    const Dir& folder_;
    std::string name_;
};

// While a process works on a folder's groups it holds the folder's lock, so that two saves of
// one group never interleave and no start takes a save at work for one cut off. The lock goes
// with the descriptor, and with the process.
enum class Guard { Held, Busy, Unsupported };

Guard lockFolder(const Dir& folder, long long waitMilliseconds) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (detail::lockDescriptor(folder.fd(), LOCK_EX | LOCK_NB) == 0)
            return Guard::Held;
        if (errno == EINTR)
            continue;
        // A file system without locks (a network mount without a lock service), or one that
        // takes no lock on a folder.
        if (errno != EWOULDBLOCK)
            return Guard::Unsupported;
        if (std::chrono::steady_clock::now() >= until)
            return Guard::Busy;
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// Said once a process: a folder that is not ours to settle, a file system without locks.
std::mutex toldLock;
std::set<std::tuple<dev_t, ino_t, std::int64_t>> toldJournals;
std::set<std::string> toldUnlocked;

bool firstTelling(const struct stat& st) {
    const std::lock_guard<std::mutex> hold(toldLock);
    return toldJournals.emplace(st.st_dev, st.st_ino, st.st_mtim.tv_sec).second;
}

void tellUnlocked(const Dir& folder) {
    {
        const std::lock_guard<std::mutex> hold(toldLock);
        if (!toldUnlocked.insert(folder.path().string()).second)
            return;
    }
    tell("The disk of " + folder.path().string() +
         " cannot lock files: saves there go on, but are not guarded against another program "
         "saving the same files at the same time. Save each project from one program at a "
         "time.");
}

// A journal this user did not write, or one others may have changed: nothing is done on its
// word, but the user hears which files may not belong together.
void tellForeign(const Dir& folder, const struct stat& st, const std::vector<Member>& ms) {
    if (!firstTelling(st))
        return;
    std::string files;
    for (const Member& m : ms)
        files += "\n" + (folder / m.name).string();
    tell((st.st_uid != ::geteuid()
              ? "A save of another user was cut off in " + folder.path().string() +
                    ". Only that user's program puts it right; until then these files may not "
                    "belong together:"
              : "A record of a save cut off in " + folder.path().string() +
                    " can be changed by other users, so nothing is done on its word. These files "
                    "may not belong together:") +
         files);
}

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

// Puts right every group whose journal lies in a folder whose lock this process holds (or that
// has none). The failure returned is the first one, or with `ours` given, the first of a group
// that names one of those files (*oursAt its index).
SysError recoverFolder(const std::shared_ptr<Dir>& folder, const std::vector<Member>* ours,
                       std::size_t* oursAt) {
    std::vector<std::string> journals;
    std::error_code ec;
    for (fs::directory_iterator it(folder->path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, JournalPrefix.size(), JournalPrefix) != 0)
            continue;
        const std::string_view rest = std::string_view(name).substr(JournalPrefix.size());
        const std::string_view ending = rest.substr(std::min(rest.size(), SuffixLength));
        if (isSuffix(rest.substr(0, SuffixLength)) &&
            (ending.empty() || ending == NewEnding || ending == ToldEnding))
            journals.push_back(name);
    }
    SysError first = SysError::None;
    for (const std::string& name : journals) {
        if (!ours && name.ends_with(ToldEnding))
            continue;
        const int fd =
            ::openat(folder->fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (fd < 0)
            continue;
        std::optional<std::string> text;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) <= MaxJournalBytes)
            text = readJournal(fd);
        ::close(fd);
        if (!text)
            continue;
        SysError e = SysError::None;
        std::optional<std::vector<Member>> ms;
        if (name.ends_with(NewEnding)) {
            // Never made valid: cut off before any file of its group was written. Only this
            // user's own goes.
            if (!ownedHere(st))
                continue;
            detail::groupStep();
            e = detail::removeIn(*folder, name);
        } else {
            // Damaged or not one of ours: left as it is, and nothing done on its word.
            if (!(ms = parseJournal(*text)))
                continue;
            if (!ownedHere(st)) {
                tellForeign(*folder, st, *ms);
                continue;
            }
            const std::optional<SysError> unfound = findMembers(*ms, folder);
            if (unfound == SysError::BadFileName)
                continue;
            e = unfound ? *unfound : settle(*ms, Way::Judge).error;
            if (e == SysError::None) {
                detail::groupStep();
                e = detail::removeIn(*folder, name);
            } else if (!name.ends_with(ToldEnding)) {
                // Told once: later saves of the folder's groups try again without a word, and
                // starts leave it alone, so that it costs them nothing. Where the mark cannot be
                // made (a folder that cannot be written to), the next start tries and tells again.
                const NextTry next =
                    detail::renameIn(*folder, name, *folder, name + std::string(ToldEnding)) ==
                            SysError::None
                        ? NextTry::Save
                        : NextTry::SaveOrStart;
                if (unfound)
                    tell("A save cut off in " + folder->path().string() +
                         " could not be put right: a folder of its files cannot be opened (" +
                         sysErrorText(e) + ").");
                else
                    tellWhere(*ms, e, next);
            }
        }
        if (e == SysError::None)
            continue;
        if (!ours) {
            if (first == SysError::None)
                first = e;
            continue;
        }
        for (std::size_t i = 0; ms && i < ours->size() && first == SysError::None; ++i)
            for (const Member& m : *ms)
                if (m.dir && m.dir->path() == (*ours)[i].dir->path() && m.file == (*ours)[i].file) {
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
// when it would refuse to replace the file.
SysError keepAside(const Member& m) {
    const Dir& d = *m.dir;
    struct stat old {};
    if (::fstatat(d.fd(), m.file.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? SysError::None : errnoError();
    struct stat folder {};
    const bool linkable = ::fstat(d.fd(), &folder) == 0 &&
                          ((folder.st_mode & S_ISVTX) == 0 || old.st_uid == ::geteuid() ||
                           folder.st_uid == ::geteuid());
    const std::string kept = m.kept();
    detail::groupStep();
    if (linkable && ::linkat(d.fd(), m.file.c_str(), d.fd(), kept.c_str(), 0) == 0)
        return SysError::None;
    return detail::renameIn(d, m.file, d, kept);
}
} // namespace

FileNoticeSink setFileNoticeSink(FileNoticeSink sink) {
    return std::exchange(noticeSink, sink);
}

SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files, std::size_t* failed) {
    const auto fail = [failed](std::size_t i, SysError e) {
        if (failed)
            *failed = i;
        return e;
    };
    if (files.empty())
        return SysError::None;
    // The journal lies beside the names as given, in the one folder they share, where the next
    // start looks; a link among them may put its file elsewhere.
    std::vector<Member> ms(files.size());
    std::vector<detail::Target> targets(files.size());
    Path given;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (SysError e = detail::checkTarget(files[i].first, targets[i]); e != SysError::None)
            return fail(i, e);
        std::error_code ec;
        const Path name = fs::absolute(files[i].first, ec).lexically_normal();
        if (ec)
            return fail(i, toSysError(ec));
        if (i == 0)
            given = name.parent_path();
        else if (name.parent_path() != given)
            return fail(i, SysError::BadFileName);
        ms[i].name = name.filename().string();
        ms[i].hadOld = targets[i].replacing;
        ms[i].size = files[i].second.size();
        ms[i].sum = checksum(files[i].second);
    }
    auto folder = std::make_shared<Dir>();
    if (SysError e = folder->open(given); e != SysError::None)
        return fail(0, e);
    if (const std::optional<SysError> e = findMembers(ms, folder))
        return fail(0, *e); // one file cannot hold two new contents
    switch (lockFolder(*folder, detail::lockWaitMilliseconds())) {
    case Guard::Held:
        break;
    case Guard::Busy:
        return fail(0, SysError::FolderBusy);
    case Guard::Unsupported:
        tellUnlocked(*folder);
        break;
    }
    // A group cut off earlier that names these files is put right first: left for later, it
    // would be undone over the new files.
    std::size_t at = 0;
    if (SysError e = recoverFolder(folder, &ms, &at); e != SysError::None)
        return fail(at, e);
    for (Member& m : ms)
        m.suffix = freeSuffix(m);
    Journal journal(*folder);
    if (SysError e = journal.commit(journalText(ms)); e != SysError::None)
        return fail(0, e);
    const auto abandon = [&](std::size_t i, SysError e) {
        if (const Settled s = settle(ms, Way::Undo); s.error == SysError::None)
            (void)journal.remove(); // else it stays, and is put right next time
        else
            tellWhere(ms, s.error, NextTry::SaveOrStart);
        return fail(i, e);
    };
    for (std::size_t i = 0; i < ms.size(); ++i) {
        detail::groupStep();
        const int fd = ::openat(ms[i].dir->fd(), ms[i].temporary().c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return abandon(i, errnoError());
        const std::string& bytes = files[i].second;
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
    // is not done: the old files go back. An old copy that cannot be removed now keeps the
    // journal, and goes the next time.
    if (SysError e = syncFolders(ms); e != SysError::None)
        return abandon(0, e);
    for (const Member& m : ms)
        detail::rememberWrite(m.path(m.file), m.size, m.sum);
    if (settle(ms, Way::Finish).error == SysError::None)
        (void)journal.remove();
    return SysError::None;
}

SysError recoverProjectGroups(const Path& programFolder) {
    const Path data = programFolder / "data";
    SysError first = SysError::None;
    for (const std::string& project : subFolders(data)) {
        auto folder = std::make_shared<Dir>();
        if (folder->open(data / project) != SysError::None)
            continue;
        // A folder another program is at work on is its to put right, before its own save.
        if (lockFolder(*folder, 0) == Guard::Busy)
            continue;
        if (SysError e = recoverFolder(folder, nullptr, nullptr); first == SysError::None)
            first = e;
    }
    return first;
}

} // namespace rt
