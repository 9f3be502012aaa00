// SPDX-License-Identifier: GPL-3.0-or-later
#include "lock_file.h"

#include "file_group_notices.h"
#include "file_identity.h"
#include "files_testing.h"
#include "save_times.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {

constexpr std::string_view Header = "tavo folder lock 1\n";
// A holder's text is a few lines; anything longer is not one.
constexpr std::size_t MaxLockBytes = 4096;
// Break files of break files are made only where a taker was cut off while breaking; a chain
// longer than this is no taker's.
constexpr int MostBreakDepth = 2;

std::atomic<long long> refreshMs{LockRefreshMilliseconds};
std::atomic<long long> staleMs{AtWorkMilliseconds};

std::string hex16(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string firstLine(const char* path) {
    std::string out;
    Descriptor f;
    f.fd = ::open(path, O_RDONLY | O_CLOEXEC);
    char buffer[256];
    const ssize_t n = f.fd >= 0 ? readSome(f.fd, buffer, sizeof buffer) : -1;
    if (n > 0)
        out.assign(buffer, static_cast<std::size_t>(n));
    if (const std::size_t end = out.find('\n'); end != std::string::npos)
        out.resize(end);
    return out;
}

// Of a process of this machine: its state and when it started, in its system's ticks since
// boot (the 3rd and 22nd fields of its stat line): what tells a process from a later one given
// the same number, and one that has ended but not yet been waited for from one at work.
struct ProcessSeen {
    bool there = false;
    char state = '?';
    unsigned long long started = 0;
};
ProcessSeen processOf(long long pid) {
    ProcessSeen p;
    const std::string line = firstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return p;
    p.there = true;
    p.state = line[close + 2];
    std::size_t at = close + 2;
    // After the name: state (3) ... starttime (22).
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        const std::size_t blank = line.find(' ', at);
        at = blank == std::string::npos ? std::string::npos : blank + 1;
    }
    if (at != std::string::npos)
        p.started = std::strtoull(line.c_str() + at, nullptr, 10);
    return p;
}
unsigned long long startOf(long long pid) {
    return processOf(pid).started;
}

// This running system: its boot and its processes' namespace (a container on one machine has
// its own numbers for processes). In the tests' process-local kind, each process is a machine
// of its own.
std::string thisMachine() {
    static const std::string machine = [] {
        char ns[128] = {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        return firstLine("/proc/sys/kernel/random/boot_id") + "/" +
               (n > 0 ? std::string(ns, static_cast<std::size_t>(n)) : std::string());
    }();
    return folderKindSet() == testing::FolderKind::ProcessLocal
               ? machine + "/" + std::to_string(::getpid())
               : machine;
}

std::string hostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return "?";
    return host;
}

std::string newKey() {
    std::uint64_t v = 0;
    if (::getrandom(&v, sizeof v, 0) != static_cast<ssize_t>(sizeof v))
        v = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<std::uint64_t>(::getpid()) << 32);
    return hex16(v);
}

// This process's text in a lock file it holds.
std::string holderText(const std::string& key) {
    const long long pid = ::getpid();
    return std::string(Header) + "host " + hostName() + "\nmachine " + thisMachine() +
           "\nprocess " + std::to_string(pid) + " " + std::to_string(startOf(pid)) + "\nuser " +
           std::to_string(::geteuid()) + "\nsince " + std::to_string(::time(nullptr)) + "\nkey " +
           key + "\n";
}

Holder parseHolder(std::string_view text) {
    Holder h;
    if (!text.starts_with(Header))
        return h;
    text.remove_prefix(Header.size());
    bool host = false, machine = false, process = false, user = false, since = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return {}; // cut off while written
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        const std::string value(blank == std::string_view::npos ? "" : line.substr(blank + 1));
        char* rest = nullptr;
        if (word == "host") {
            h.host = value;
            host = true;
        } else if (word == "machine") {
            h.machine = value;
            machine = true;
        } else if (word == "process") {
            h.pid = std::strtoll(value.c_str(), &rest, 10);
            h.started = std::strtoull(rest, nullptr, 10);
            process = h.pid > 0;
        } else if (word == "user") {
            h.uid = std::strtoll(value.c_str(), nullptr, 10);
            user = true;
        } else if (word == "since") {
            h.since = std::strtoll(value.c_str(), nullptr, 10);
            since = true;
        } else if (word == "key") {
            h.key = value;
        }
    }
    h.known = host && machine && process && user && since && h.key.size() == 16 &&
              h.key.find_first_not_of("0123456789abcdef") == std::string::npos;
    return h;
}

// A lock file or break file as it stands: what it says, and which file it is.
struct Found {
    bool there = false;
    bool plain = false; // a plain file of one name: anything else is no taker's
    struct stat st {};
    Holder holder;
    // The lock's key where its text says it, or one made of which file it is.
    std::string key() const {
        if (holder.known)
            return holder.key;
        const std::string id = std::to_string(st.st_size) + " " +
                               std::to_string(st.st_mtim.tv_sec) + "." +
                               std::to_string(st.st_mtim.tv_nsec) + " " +
                               std::to_string(st.st_ino);
        return hex16(checksum(id));
    }
};
// Whether an exclusive create was refused because the name was taken. SFTP (sshfs) has no
// word for "exists" and answers a taken name with a bare failure, shown as EPERM: there, a
// refusal is looked into.
bool nameTaken(int dirFd, const std::string& name) {
    if (errno == EEXIST)
        return true;
    if (errno != EPERM)
        return false;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        errno = EPERM;
        return false;
    }
    errno = EEXIST;
    return true;
}
Found look(int dirFd, const std::string& name) {
    Found f;
    Descriptor d;
    d.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (d.fd < 0) {
        // A link under the name: there, and no taker's.
        f.there = errno != ENOENT;
        return f;
    }
    f.there = true;
    if (::fstat(d.fd, &f.st) != 0)
        return f;
    // Removed between the open and the look (its remover let it go): no longer there.
    if (f.st.st_nlink == 0) {
        f.there = false;
        return f;
    }
    if (!S_ISREG(f.st.st_mode) || f.st.st_nlink != 1)
        return f;
    f.plain = true;
    if (f.st.st_size > static_cast<off_t>(MaxLockBytes))
        return f;
    char text[MaxLockBytes];
    std::size_t got = 0;
    for (ssize_t n; got < sizeof text && (n = readSome(d.fd, text + got, sizeof text - got)) > 0;)
        got += static_cast<std::size_t>(n);
    f.holder = parseHolder(std::string_view(text, got));
    return f;
}
bool sameLock(const Found& a, const Found& b) {
    return a.there && b.there && a.key() == b.key();
}

// Whether a process of this machine still runs: the one of that number that started then, not
// ended (an ended one waits as a zombie until its parent has seen its end).
bool processAlive(long long pid, unsigned long long started) {
    if (pid <= 0 || pid > INT32_MAX)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const ProcessSeen p = processOf(pid);
    if (!p.there)
        return true; // no process table to read: taken as at work
    return p.state != 'Z' && p.state != 'X' && (started == 0 || p.started == started);
}

enum class Life { Alive, Gone, ByTime };
Life lifeOf(const Found& f, int dirFd, const std::string& name, bool serverLocks) {
    const Holder& h = f.holder;
    if (h.known && h.machine == thisMachine())
        return processAlive(h.pid, h.started) ? Life::Alive : Life::Gone;
    // The holder took its byte-range lock before it wrote its text: a text read whole with no
    // lock held is a holder gone.
    if (serverLocks && h.known) {
        Descriptor d;
        d.fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (d.fd >= 0 && ::fcntl(d.fd, F_OFD_GETLK, &probe) == 0)
            return probe.l_type == F_UNLCK ? Life::Gone : Life::Alive;
    }
    return Life::ByTime;
}

// How long a lock has stood unwritten as this program saw it: its time against this machine's
// clock, or, where the clocks differ, how long this run has seen it unchanged.
std::mutex seenLock;
std::map<std::string, std::chrono::steady_clock::time_point> firstSeen;
bool looksStale(const Found& f) {
    const long long stale = staleMs.load();
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (leastAgeMilliseconds(timeOf(f.st.st_mtim), timeOf(now)) >= stale)
        return true;
    const std::string id = f.key() + " " + std::to_string(f.st.st_mtim.tv_sec) + "." +
                           std::to_string(f.st.st_mtim.tv_nsec);
    const auto seen = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> hold(seenLock);
    const auto first = firstSeen.emplace(id, seen).first->second;
    return seen - first >= std::chrono::milliseconds(stale);
}
// Whether the file system's own clock, read off a file just made, says the lock stood unwritten
// long enough.
bool staleBy(const struct stat& justMade, const Found& f) {
    return leastAgeMilliseconds(timeOf(f.st.st_mtim), timeOf(justMade.st_mtim)) >= staleMs.load();
}

enum class Broken { Removed, Busy, Stuck, Failed };
// Removes a lock (or break file) judged gone, as the only one that may: the maker of its break
// file. `depth` counts break files of break files.
Broken breakGone(int dirFd, const std::string& name, const Found& gone, bool byTime, int depth,
                 SysError& error) {
    const std::string breakName = name + "." + gone.key();
    Descriptor b;
    b.fd = ::openat(dirFd, breakName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0444);
    if (b.fd < 0) {
        if (!nameTaken(dirFd, breakName) && (errno == EACCES || errno == EPERM || errno == EROFS))
            return Broken::Stuck;
        if (errno != EEXIST) {
            error = errnoError();
            return Broken::Failed;
        }
        // Another is breaking it, or was cut off doing so.
        const Found other = look(dirFd, breakName);
        if (!other.there || !other.plain || depth >= MostBreakDepth)
            return other.there && !other.plain ? Broken::Stuck : Broken::Busy;
        const Life life = lifeOf(other, dirFd, breakName, false);
        if (life == Life::Alive || (life == Life::ByTime && !looksStale(other)))
            return Broken::Busy;
        const Broken under =
            breakGone(dirFd, breakName, other, life == Life::ByTime, depth + 1, error);
        return under == Broken::Removed ? Broken::Busy : under; // taken up at the next try
    }
    const std::string text = holderText(newKey());
    struct stat made {};
    if (writeAll(b.fd, text) != SysError::None || ::fstat(b.fd, &made) != 0) {
        (void)::unlinkat(dirFd, breakName.c_str(), 0);
        error = errnoError();
        return Broken::Failed;
    }
    Broken out = Broken::Removed;
    // Looked at again now that no other may remove it: still the one judged gone, and by the
    // share's own clock unwritten long enough.
    const Found now = look(dirFd, name);
    if (byTime && now.there && !staleBy(made, gone))
        out = Broken::Busy;
    else if (sameLock(now, gone) && ::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT)
        out = errno == EACCES || errno == EPERM ? Broken::Stuck : Broken::Failed;
    if (out == Broken::Failed)
        error = errnoError();
    (void)::unlinkat(dirFd, breakName.c_str(), 0);
    return out;
}

std::string userName(long long uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (uid >= 0 &&
        ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) ==
            0 &&
        found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

} // namespace

std::string describeHolder(const Holder& h) {
    if (!h.known)
        return "a program whose lock cannot be read";
    std::string out = "process " + std::to_string(h.pid) + " of user " + shown(userName(h.uid)) +
                      " on " + shown(h.host);
    const std::time_t since = static_cast<std::time_t>(h.since);
    std::tm t{};
    char when[64];
    if (::localtime_r(&since, &t) && std::strftime(when, sizeof when, "%H:%M:%S on %d/%m/%Y", &t))
        out += std::string(" since ") + when;
    return out;
}

struct LockFile::Refresh {
    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    std::thread thread;
};

LockFile::LockFile() = default;

LockFile::~LockFile() {
    release();
}

LockFile::Taken LockFile::take(const Dir& folder, bool serverLocks) {
    release();
    error_ = SysError::None;
    holder_ = {};
    foreign_ = false;
    const std::string name = LockFileName;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::openat(folder.fd(), name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0444);
        if (fd >= 0) {
            key_ = newKey();
            text_ = holderText(key_);
            // The byte-range lock before the text: a reader that finds the text whole and no
            // lock held knows its holder gone.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (serverLocks)
                (void)::fcntl(fd, F_OFD_SETLK, &whole);
            if (SysError e = writeAll(fd, text_); e != SysError::None) {
                ::close(fd);
                (void)::unlinkat(folder.fd(), name.c_str(), 0);
                error_ = e;
                return Taken::Failed;
            }
            fd_ = fd;
            dirFd_ = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
            refresh_ = std::make_unique<Refresh>();
            refresh_->thread = std::thread([this, r = refresh_.get()] {
                std::unique_lock<std::mutex> hold(r->m);
                while (!r->cv.wait_for(hold, std::chrono::milliseconds(refreshMs.load()),
                                       [r] { return r->stop; }))
                    // Written again, so that the share's own clock dates it now.
                    (void)!::pwrite(fd_, text_.data(), text_.size(), 0);
            });
            return Taken::Held;
        }
        if (!nameTaken(folder.fd(), name)) {
            error_ = errnoError();
            return Taken::Failed;
        }
        const Found found = look(folder.fd(), name);
        if (!found.there)
            continue; // let go meanwhile
        holder_ = found.holder;
        if (!found.plain) {
            foreign_ = true; // a link, or a file with a second name: no taker's to remove
            return Taken::Stuck;
        }
        if (found.holder.known && found.holder.machine == thisMachine() &&
            found.holder.pid == ::getpid())
            return Taken::Here;
        const Life life = lifeOf(found, folder.fd(), name, serverLocks);
        if (life == Life::Alive || (life == Life::ByTime && !looksStale(found)))
            return Taken::Busy;
        switch (breakGone(folder.fd(), name, found, life == Life::ByTime, 0, error_)) {
        case Broken::Removed:
            continue;
        case Broken::Busy:
            return Taken::Busy;
        case Broken::Stuck:
            return Taken::Stuck;
        case Broken::Failed:
            return Taken::Failed;
        }
    }
    return Taken::Busy;
}

bool LockFile::stillHeld() const {
    if (fd_ < 0)
        return false;
    // A break file of this lock: another took it for gone and is removing it.
    struct stat st {};
    const std::string breakName = std::string(LockFileName) + "." + key_;
    if (::fstatat(dirFd_, breakName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return false;
    const Found now = look(dirFd_, LockFileName);
    return now.there && now.holder.known && now.holder.key == key_;
}

void LockFile::release() {
    if (refresh_) {
        {
            const std::lock_guard<std::mutex> hold(refresh_->m);
            refresh_->stop = true;
        }
        refresh_->cv.notify_all();
        refresh_->thread.join();
        refresh_.reset();
    }
    if (fd_ < 0)
        return;
    // Removed as any lock is, by the maker of its break file: where another took it for gone
    // meanwhile, that one removes it, and this must not remove a lock made since.
    const std::string breakName = std::string(LockFileName) + "." + key_;
    Descriptor b;
    b.fd = ::openat(dirFd_, breakName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    0444);
    if (b.fd >= 0) {
        const Found now = look(dirFd_, LockFileName);
        if (now.there && now.holder.known && now.holder.key == key_)
            (void)::unlinkat(dirFd_, LockFileName, 0);
        (void)::unlinkat(dirFd_, breakName.c_str(), 0);
    }
    ::close(std::exchange(fd_, -1));
    ::close(std::exchange(dirFd_, -1));
    key_.clear();
}

std::optional<Holder> lockHolder(const Dir& folder) {
    const Found f = look(folder.fd(), LockFileName);
    if (!f.there)
        return std::nullopt;
    return f.holder;
}

void dropLeftBreakFiles(const Dir& folder, const std::vector<std::string>& names,
                        const std::string& heldKey) {
    const std::string prefix = std::string(LockFileName) + ".";
    for (const std::string& name : names) {
        if (!name.starts_with(prefix) || name.compare(prefix.size(), heldKey.size(), heldKey) == 0)
            continue;
        const Found f = look(folder.fd(), name);
        if (!f.plain)
            continue;
        const Life life = lifeOf(f, folder.fd(), name, false);
        if (life == Life::Gone || (life == Life::ByTime && looksStale(f)))
            (void)::unlinkat(folder.fd(), name.c_str(), 0);
    }
}

long long atWorkMilliseconds() {
    return staleMs.load();
}

} // namespace detail

namespace testing {
void setLockTimes(long long refreshMilliseconds, long long staleMilliseconds) {
    detail::refreshMs = refreshMilliseconds < 0 ? detail::LockRefreshMilliseconds
                                                : refreshMilliseconds;
    detail::staleMs = staleMilliseconds < 0 ? detail::AtWorkMilliseconds : staleMilliseconds;
}
} // namespace testing

} // namespace rt
