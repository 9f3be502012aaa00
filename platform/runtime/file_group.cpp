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
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace rt {
namespace {
using detail::errnoError;

// A journal is named ".filegroup." and six letters or digits; while it is written, ".new" follows.
constexpr std::string_view JournalPrefix = ".filegroup.";
constexpr std::string_view JournalHeader = "file group 1\n";
constexpr std::string_view CheckLine = "check ";
constexpr std::size_t SuffixLength = 6;
constexpr std::size_t MaxJournalBytes = std::size_t{1} << 20; // far beyond a group of a few files
constexpr std::uint64_t MaxMembers = 10000;

constexpr std::uint64_t ChecksumStart = 14695981039346656037ull;
// FNV-1a: enough to tell a file written by the group from any other, and a journal damaged.
std::uint64_t checksum(std::string_view bytes, std::uint64_t h = ChecksumStart) {
    for (const unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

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

// One file of a group. Its hidden temporary file and old copy are named after it, beside it, so
// that nothing a journal says can reach another file.
struct Member {
    Path final; // absolute, links followed
    std::string suffix;
    bool hadOld = false;
    std::uint64_t size = 0; // of the new contents
    std::uint64_t sum = 0;

    Path temporary() const {
        return final.parent_path() / ("." + final.filename().string() + "." + suffix);
    }
    Path kept() const {
        Path k = temporary();
        k += ".old";
        return k;
    }
};

// A name that cannot be looked at counts as there: what would remove or replace it fails and
// says so, instead of a step being skipped.
bool isThere(const Path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool sameFile(const Path& a, const Path& b) {
    struct stat sa {};
    struct stat sb {};
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The file holds exactly the new contents the group wrote for it.
bool holdsNew(const Path& p, const Member& m) {
    SysError e = SysError::None;
    std::uintmax_t size = 0;
    const int fd = openRegularFile(p, &e, &size);
    if (fd < 0)
        return false;
    std::uint64_t sum = ChecksumStart, got = 0;
    bool readable = size == m.size;
    std::string piece(std::size_t{1} << 16, '\0');
    while (readable) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            readable = n == 0;
            break;
        }
        got += static_cast<std::uint64_t>(n);
        readable = got <= m.size;
        sum = checksum(std::string_view(piece.data(), static_cast<std::size_t>(n)), sum);
    }
    ::close(fd);
    return readable && got == m.size && sum == m.sum;
}

// Names not yet taken for a file's hidden temporary file and old copy.
std::string freeSuffix(const Member& m) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t fallback = 0;
    Member probe = m;
    for (int attempt = 0;; ++attempt) {
        unsigned char raw[SuffixLength];
        if (::getentropy(raw, sizeof raw) != 0) {
            // Without the system's randomness: the time, the process and a count.
            std::uint64_t x = static_cast<std::uint64_t>(
                                  std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++fallback;
            for (unsigned char& r : raw) {
                x = x * 6364136223846793005ull + 1442695040888963407ull;
                r = static_cast<unsigned char>(x >> 56);
            }
        }
        probe.suffix.clear();
        for (const unsigned char r : raw)
            probe.suffix += letters[r % (sizeof letters - 1)];
        if (attempt >= 100 || (!isThere(probe.temporary()) && !isThere(probe.kept())))
            return probe.suffix;
    }
}

std::vector<Path> foldersOf(const std::vector<Member>& ms) {
    std::vector<Path> out;
    for (const Member& m : ms)
        if (std::find(out.begin(), out.end(), m.final.parent_path()) == out.end())
            out.push_back(m.final.parent_path());
    return out;
}

void syncFolders(const std::vector<Member>& ms) {
    for (const Path& f : foldersOf(ms))
        (void)detail::syncFolder(f);
}

std::string journalText(const std::vector<Member>& ms, const Path& folder) {
    std::string s(JournalHeader);
    s += std::to_string(ms.size()) + "\n";
    for (const Member& m : ms) {
        const std::string name =
            m.final.parent_path() == folder ? m.final.filename().string() : m.final.string();
        s += m.suffix + (m.hadOld ? " 1 " : " 0 ") + std::to_string(m.size) + " " + hex(m.sum) +
             " " + std::to_string(name.size()) + " " + name + "\n";
    }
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

// The file a journal names: a plain name in its own folder, or an absolute path elsewhere.
std::optional<Path> memberPath(std::string_view name, const Path& folder) {
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    const Path p(name);
    if (p.is_absolute()) {
        const std::string last = p.filename().string();
        return last.empty() || last == "." || last == ".." ? std::nullopt : std::optional(p);
    }
    if (name.find('/') != std::string_view::npos || name == "." || name == "..")
        return std::nullopt;
    return folder / p;
}

std::optional<std::vector<Member>> parseJournal(std::string_view text, const Path& folder) {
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
        const std::optional<Path> final =
            name.size() == *length ? memberPath(name, folder) : std::nullopt;
        if (!final || !r.literal("\n"))
            return std::nullopt;
        m.size = *size;
        m.sum = *sum;
        m.final = *final;
        ms.push_back(std::move(m));
    }
    return r.atEnd() ? std::optional(std::move(ms)) : std::nullopt;
}

FileNoticeSink noticeSink;

void tell(const std::string& text) {
    if (noticeSink.show)
        noticeSink.show(noticeSink.context, text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// A group whose old files could not all be put back: the user hears which file holds what.
// Nothing is said while every file stands as before (only hidden files are left to remove).
void tellWhere(const std::vector<Member>& ms) {
    std::string lines;
    bool changed = false;
    for (const Member& m : ms) {
        const bool keptOld = isThere(m.kept());
        lines += "\n" + m.final.string();
        if (holdsNew(m.final, m)) {
            changed = true;
            lines += keptOld ? " holds its new contents; the old ones are in " + m.kept().string()
                     : m.hadOld ? " holds its new contents"
                                : " holds its new contents (it did not exist before)";
        } else if (!isThere(m.final)) {
            changed = changed || keptOld || m.hadOld;
            lines += keptOld    ? " is missing; its old contents are in " + m.kept().string()
                     : m.hadOld ? " is missing"
                                : " does not exist, as before";
        } else {
            lines += " holds its old contents";
        }
    }
    if (changed)
        tell("Not every file could be put back as it was:" + lines +
             "\nThe old files are put back when these files are next saved or, in a project "
             "folder, when the program next starts.");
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
// that the next run settles the same way.
Settled settle(const std::vector<Member>& ms, Way way) {
    Settled out;
    out.finished = way == Way::Finish ||
                   (way == Way::Judge && std::all_of(ms.begin(), ms.end(), [](const Member& m) {
                        return !isThere(m.temporary()) && holdsNew(m.final, m);
                    }));
    const auto note = [&out](SysError e) {
        if (out.error == SysError::None)
            out.error = e;
    };
    for (std::size_t i = ms.size(); i-- > 0;) {
        const Member& m = ms[i];
        if (const Path kept = m.kept(); isThere(kept)) {
            detail::groupStep();
            // A link to the file still in place, or an old copy no longer wanted. Where the
            // file was replaced since by one of neither state, that one stays.
            if (out.finished || sameFile(kept, m.final) ||
                (isThere(m.final) && !holdsNew(m.final, m)))
                note(detail::removeFile(kept));
            else
                note(detail::renameFile(kept, m.final));
        } else if (!out.finished && !m.hadOld && holdsNew(m.final, m)) {
            detail::groupStep();
            note(detail::removeFile(m.final)); // made by the group where there was none
        }
        if (const Path temporary = m.temporary(); isThere(temporary)) {
            detail::groupStep();
            note(detail::removeFile(temporary));
        }
    }
    if (out.error == SysError::None)
        syncFolders(ms); // before the journal goes
    return out;
}

// The journal of a group, held locked while this process works on the group so that no other
// program takes the group for one cut off; a lock goes with the process that holds it.
class Journal {
  public:
    Journal() = default;
    Journal(int fd, Path path) : fd_(fd), path_(std::move(path)) {}
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal() { release(); }

    // Written whole and synced under a name of its own, then made valid by a rename.
    SysError commit(const Path& folder, const std::string& text) {
        std::string name = (folder / (std::string(JournalPrefix) + "XXXXXX.new")).string();
        fd_ = ::mkstemps(name.data(), 4);
        if (fd_ < 0)
            return errnoError();
        const Path written = name;
        path_ = written;
        path_.replace_extension();
        SysError e = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 ? SysError::None : errnoError();
        if (e == SysError::None)
            e = detail::writeAll(fd_, text);
        if (e == SysError::None && ::fsync(fd_) != 0)
            e = errnoError();
        if (e == SysError::None) {
            detail::groupStep();
            e = detail::renameFile(written, path_);
            if (e == SysError::None && (e = detail::syncFolder(folder)) != SysError::None)
                ::unlink(path_.c_str());
        }
        if (e != SysError::None) {
            ::unlink(written.c_str());
            release();
        }
        return e;
    }
    // The group is whole: its journal goes.
    SysError remove() {
        detail::groupStep();
        const SysError e = detail::removeFile(path_);
        release();
        return e;
    }
    // Kept for the next time: its group could not be put right now.
    void release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
    Path path_;
};

// A journal found in a folder, taken for this process: not while another process holds it (at
// work on its group), and only while the name still stands for the file locked.
std::optional<int> takeJournal(const Path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat byFd {};
    struct stat byName {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &byFd) != 0 ||
        ::lstat(p.c_str(), &byName) != 0 || !S_ISREG(byFd.st_mode) ||
        byFd.st_dev != byName.st_dev || byFd.st_ino != byName.st_ino) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

std::optional<std::string> readJournal(int fd) {
    std::string text;
    std::string piece(4096, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(piece.data(), static_cast<std::size_t>(n));
        if (text.size() > MaxJournalBytes)
            return std::nullopt;
    }
}

// Puts right every group whose journal lies in a folder. The failure returned is the first one,
// or with `ours` given, the first of a group that names one of those files (*oursAt its index).
SysError recoverFolder(const Path& folder, const std::vector<Member>* ours, std::size_t* oursAt) {
    std::vector<std::pair<Path, bool>> journals; // and whether it was made valid
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, JournalPrefix.size(), JournalPrefix) != 0)
            continue;
        const std::string_view rest = std::string_view(name).substr(JournalPrefix.size());
        if (isSuffix(rest.substr(0, SuffixLength)) &&
            (rest.size() == SuffixLength || rest.substr(SuffixLength) == ".new"))
            journals.emplace_back(it->path(), rest.size() == SuffixLength);
    }
    SysError first = SysError::None;
    for (const auto& [path, valid] : journals) {
        const std::optional<int> fd = takeJournal(path);
        if (!fd)
            continue;
        Journal journal(*fd, path);
        SysError e = SysError::None;
        std::optional<std::vector<Member>> ms;
        if (valid) {
            // Damaged or not one of ours: left as it is, and nothing done on its word.
            const std::optional<std::string> text = readJournal(*fd);
            if (!text || !(ms = parseJournal(*text, folder)))
                continue;
            const Settled s = settle(*ms, Way::Judge);
            e = s.error;
            if (e != SysError::None && !s.finished)
                tellWhere(*ms);
        }
        // One never made valid was cut off before any file of its group was written.
        if (e == SysError::None)
            e = journal.remove();
        if (e == SysError::None)
            continue;
        if (!ours) {
            if (first == SysError::None)
                first = e;
            continue;
        }
        for (std::size_t i = 0; ms && i < ours->size() && first == SysError::None; ++i)
            for (const Member& m : *ms)
                if (m.final == (*ours)[i].final) {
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
    struct stat old {};
    if (::lstat(m.final.c_str(), &old) != 0)
        return errno == ENOENT ? SysError::None : errnoError();
    struct stat folder {};
    const bool linkable = ::stat(m.final.parent_path().c_str(), &folder) == 0 &&
                          ((folder.st_mode & S_ISVTX) == 0 || old.st_uid == ::geteuid() ||
                           folder.st_uid == ::geteuid());
    const Path kept = m.kept();
    detail::groupStep();
    if (linkable && ::link(m.final.c_str(), kept.c_str()) == 0)
        return SysError::None;
    return detail::renameFile(m.final, kept);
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
    std::vector<Member> ms(files.size());
    std::vector<detail::Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (SysError e = detail::checkTarget(files[i].first, targets[i]); e != SysError::None)
            return fail(i, e);
        Member& m = ms[i];
        std::error_code ec;
        m.final = fs::absolute(targets[i].final, ec).lexically_normal();
        if (ec)
            return fail(i, toSysError(ec));
        // One file cannot hold two new contents.
        for (std::size_t j = 0; j < i; ++j)
            if (ms[j].final == m.final)
                return fail(i, SysError::BadFileName);
        m.hadOld = targets[i].replacing;
        m.size = files[i].second.size();
        m.sum = checksum(files[i].second);
    }
    // A group cut off earlier that names these files is put right first: left for later, it
    // would be undone over the new files.
    const std::vector<Path> folders = foldersOf(ms);
    for (const Path& folder : folders) {
        std::size_t at = 0;
        if (SysError e = recoverFolder(folder, &ms, &at); e != SysError::None)
            return fail(at, e);
    }
    for (Member& m : ms)
        m.suffix = freeSuffix(m);
    Journal journal;
    if (SysError e = journal.commit(folders.front(), journalText(ms, folders.front()));
        e != SysError::None)
        return fail(0, e);
    const auto abandon = [&](std::size_t i, SysError e) {
        if (settle(ms, Way::Undo).error == SysError::None)
            (void)journal.remove(); // else it stays, and is put right next time
        else
            tellWhere(ms);
        return fail(i, e);
    };
    for (std::size_t i = 0; i < ms.size(); ++i) {
        detail::groupStep();
        const int fd = ::open(ms[i].temporary().c_str(),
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
        if (SysError e = detail::renameFile(ms[i].temporary(), ms[i].final); e != SysError::None)
            return abandon(i, e);
    }
    // The group is whole and new; made durable before its old copies and journal go, so that a
    // crash from here on finds it new. An old copy that cannot be removed now keeps the journal,
    // and goes the next time.
    syncFolders(ms);
    if (settle(ms, Way::Finish).error == SysError::None)
        (void)journal.remove();
    return SysError::None;
}

SysError recoverProjectGroups(const Path& programFolder) {
    const Path data = programFolder / "data";
    SysError first = SysError::None;
    for (const std::string& project : subFolders(data))
        if (SysError e = recoverFolder(data / project, nullptr, nullptr); first == SysError::None)
            first = e;
    return first;
}

} // namespace rt
