// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include "clock.h"
#include "files_detail.h"
#include "files_testing.h"
#include "own_writes.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rt {

using detail::errnoError;

Path currentDir() {
    std::error_code ec;
    Path p = fs::current_path(ec);
    return ec ? Path(".") : p;
}

Path joinPath(const Path& base, std::string_view relative) {
    Path out = base;
    std::string seg;
    auto flush = [&] {
        if (!seg.empty())
            out /= seg;
        seg.clear();
    };
    for (char c : relative) {
        if (c == '\\' || c == '/')
            flush();
        else
            seg += c;
    }
    flush();
    return out;
}

bool fileExists(const Path& p) {
    std::error_code ec;
    (void)fs::last_write_time(p, ec);
    return !ec;
}

std::optional<std::string> fileDateText(const Path& p) {
    std::error_code ec;
    auto ft = fs::last_write_time(p, ec);
    if (ec)
        return std::nullopt;
    auto sys = std::chrono::file_clock::to_sys(ft);
    std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm tmv{};
    localtime_r(&t, &tmv);
    return generalDate(tmv);
}

SysError toSysError(const std::error_code& ec) {
    if (!ec)
        return SysError::None;
    switch (static_cast<std::errc>(ec.value())) {
    case std::errc::no_such_file_or_directory:
        return SysError::FileNotFound;
    case std::errc::not_a_directory:
        return SysError::PathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system:
        return SysError::PermissionDenied;
    case std::errc::no_space_on_device:
        return SysError::DiskFull;
    case std::errc::filename_too_long:
    case std::errc::invalid_argument:
    case std::errc::is_a_directory:
        return SysError::BadFileName;
    default:
        return SysError::DeviceUnavailable;
    }
}

SysError detail::errnoError() {
    return toSysError(std::error_code(errno, std::generic_category()));
}

namespace {
using detail::Descriptor;
using detail::setError;

// Why a name could not be opened: a missing folder reads differently to the user than a
// missing file.
SysError openFailure(const Path& p, int openErrno) {
    if (openErrno == ENOENT) {
        std::error_code ec;
        return fs::is_directory(p.parent_path().empty() ? Path(".") : p.parent_path(), ec)
                   ? SysError::FileNotFound
                   : SysError::PathNotFound;
    }
    return toSysError(std::error_code(openErrno, std::generic_category()));
}

// Reads up to n bytes; 0 at the end of the file, -1 on a failure.
ssize_t readSome(int fd, char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, into, n);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Reads until n bytes are in or the file ends: how many came, or -1 on a failure.
ssize_t readFully(int fd, char* into, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = readSome(fd, into + got, n - got);
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}
} // namespace

SysError detail::readPieces(int fd, std::size_t pieceSize,
                            const std::function<SysError(std::string_view)>& take) {
    std::string piece(pieceSize, '\0');
    for (;;) {
        const ssize_t got = readSome(fd, piece.data(), piece.size());
        if (got < 0)
            return SysError::DeviceUnavailable;
        if (got == 0)
            return SysError::None;
        if (SysError e = take(std::string_view(piece.data(), static_cast<std::size_t>(got)));
            e != SysError::None)
            return e;
    }
}

int detail::openRegularIn(int dirFd, const char* name, SysError* error, std::uintmax_t* size) {
    struct stat info {};
    // Not blocking: a pipe put in place after the first look is still refused, not waited on.
    if (::fstatat(dirFd, name, &info, 0) == 0 && !S_ISREG(info.st_mode)) {
        setError(error, SysError::BadFileName);
        return -1;
    }
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        setError(error, dirFd == AT_FDCWD
                            ? openFailure(name, errno)
                            : toSysError(std::error_code(errno, std::generic_category())));
        return -1;
    }
    SysError e = SysError::None;
    if (::fstat(fd, &info) != 0)
        e = errnoError();
    else if (!S_ISREG(info.st_mode))
        e = SysError::BadFileName;
    if (e != SysError::None) {
        ::close(fd);
        setError(error, e);
        return -1;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size)
        *size = static_cast<std::uintmax_t>(info.st_size);
    return fd;
}

int openRegularFile(const Path& p, SysError* error, std::uintmax_t* size) {
    return detail::openRegularIn(AT_FDCWD, p.c_str(), error, size);
}

std::optional<std::string> readFile(const Path& p, std::size_t maxBytes, SysError* error) {
    Descriptor f;
    std::uintmax_t size = 0;
    if (f.fd = openRegularFile(p, error, &size); f.fd < 0)
        return std::nullopt;
    if (size > maxBytes) {
        setError(error, SysError::OutOfMemory);
        return std::nullopt;
    }
    // Read straight into the buffer the size promises, one byte more so that one read meets
    // the end; the size is only a hint (a log may grow, a system file reports 0), so reading
    // goes on until the end, the limit bounding the buffer whatever the size said.
    const std::size_t bound = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        const std::size_t room = bytes.size() - got;
        const ssize_t n = readFully(f.fd, bytes.data() + got, room);
        if (n < 0) {
            setError(error, SysError::DeviceUnavailable);
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
        if (got > maxBytes) {
            setError(error, SysError::OutOfMemory);
            return std::nullopt;
        }
        if (static_cast<std::size_t>(n) < room)
            break;
        bytes.resize(std::min(std::max(bytes.size() * 2, std::size_t{1} << 16), bound));
    }
    bytes.resize(got);
    return bytes;
}

std::string readFailureText(const Path& p, std::size_t maxBytes, SysError e) {
    if (e != SysError::OutOfMemory)
        return sysErrorText(e);
    // A size that does not exceed the limit is no measure: the file grew past it while read,
    // or the system reports none.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    return "File too large (" + (ec || size <= maxBytes
                                     ? "more than " + std::to_string(maxBytes) + " bytes)"
                                     : std::to_string(size) + " bytes; at most " +
                                           std::to_string(maxBytes) + " can be read)");
}

std::optional<std::string> readLeadingLines(const Path& p, std::size_t maxBytes, SysError* error,
                                            std::string_view lead) {
    Descriptor f;
    std::uintmax_t size = 0;
    if (f.fd = openRegularFile(p, error, &size); f.fd < 0)
        return std::nullopt;
    const std::size_t withLead =
        maxBytes <= SIZE_MAX - lead.size() ? maxBytes + lead.size() : SIZE_MAX;
    // A short file costs its size, not the limit.
    std::string head(static_cast<std::size_t>(std::min<std::uintmax_t>(size, withLead)), '\0');
    const ssize_t got = readFully(f.fd, head.data(), head.size());
    if (got < 0) {
        setError(error, SysError::DeviceUnavailable);
        return std::nullopt;
    }
    head.resize(static_cast<std::size_t>(got));
    const std::size_t limit = head.starts_with(lead) ? withLead : maxBytes;
    head.resize(std::min(head.size(), limit));
    // A line cut at the limit is left out unless it is the only one.
    if (head.size() == limit) {
        const std::size_t lastEnd = head.find_last_of("\r\n");
        if (lastEnd != std::string::npos)
            head.resize(lastEnd + 1);
    }
    return head;
}

namespace {
// Writes the test hook lets through before it fails one, and the error it fails with.
std::atomic<int> writesBeforeFailure{-1};
std::atomic<SysError> injectedFailure{SysError::None};

int systemUnlink(int dir, const char* name) {
    return ::unlinkat(dir, name, 0);
}

std::atomic<testing::RenameFunction> renameFunction{&::renameat};
std::atomic<testing::UnlinkFunction> unlinkFunction{&systemUnlink};
std::atomic<testing::SyncFunction> syncFunction{&::fsync};
std::atomic<testing::LockFunction> lockFunction{&::flock};
// Long enough for another program's save of a large group on a slow disk.
constexpr long long UsualLockWait = 10000;
std::atomic<long long> lockWait{UsualLockWait};
std::atomic<testing::StepFunction> stepFunction{nullptr};
std::atomic<int> stepsTaken{0};
} // namespace

long long busyWaitMilliseconds() {
    return lockWait.load();
}

void failWriteAfter(int successfulWrites, SysError error) {
    injectedFailure.store(error);
    writesBeforeFailure = error == SysError::None ? -1 : successfulWrites;
}

namespace testing {
RenameFunction setRename(RenameFunction f) {
    return renameFunction.exchange(f ? f : &::renameat);
}
UnlinkFunction setUnlink(UnlinkFunction f) {
    return unlinkFunction.exchange(f ? f : &systemUnlink);
}
SyncFunction setFolderSync(SyncFunction f) {
    return syncFunction.exchange(f ? f : &::fsync);
}
LockFunction setLock(LockFunction f) {
    return lockFunction.exchange(f ? f : &::flock);
}
long long setLockWait(long long milliseconds) {
    return lockWait.exchange(milliseconds < 0 ? UsualLockWait : milliseconds);
}
StepFunction setGroupSteps(StepFunction f) {
    stepsTaken = 0;
    return stepFunction.exchange(f);
}
} // namespace testing

namespace detail {

SysError injectedWriteFailure() {
    int left = writesBeforeFailure.load();
    while (left >= 0) {
        if (writesBeforeFailure.compare_exchange_weak(left, left - 1))
            return left == 0 ? injectedFailure.load() : SysError::None;
    }
    return SysError::None;
}

SysError writeAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errnoError();
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return SysError::None;
}

SysError renameIn(const Dir& from, const std::string& fromName, const Dir& to,
                  const std::string& toName) {
    return renameFunction.load()(from.fd(), fromName.c_str(), to.fd(), toName.c_str()) == 0
               ? SysError::None
               : errnoError();
}

SysError removeIn(const Dir& folder, const std::string& name) {
    return unlinkFunction.load()(folder.fd(), name.c_str()) == 0 ? SysError::None : errnoError();
}

SysError syncDir(const Dir& folder) {
    // Some file systems keep no folder apart to sync: their names are as durable as they get.
    if (syncFunction.load()(folder.fd()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errnoError();
    return SysError::None;
}

int syncDescriptor(int fd) {
    return syncFunction.load()(fd);
}

int lockDescriptor(int fd, int operation) {
    return lockFunction.load()(fd, operation);
}

void groupStep() {
    if (const testing::StepFunction f = stepFunction.load())
        f(stepsTaken++);
}

} // namespace detail

namespace {
using detail::errnoError;
using detail::Tally;
using detail::writeAll;

// Replaces (or creates) a file with what fill writes, through a temporary file beside it and a
// rename, so that a failure never leaves half a file. The fill tallies what it writes, so that
// the program knows the file for its own afterwards.
SysError replaceWith(const Path& target, const std::function<SysError(int fd, Tally&)>& fill) {
    const std::string name = target.filename().string();
    if (!detail::isPlainName(name))
        return SysError::BadFileName;
    auto folder = std::make_shared<detail::Dir>();
    if (SysError e = folder->open(target.parent_path()); e != SysError::None)
        return e;
    detail::Reached at;
    if (SysError e = detail::reachName(folder, name, at); e != SysError::None)
        return e;
    const detail::Dir& dir = *at.dir;
    // Not while a save of this program waits to write the same folder: it would write its
    // older bytes over these.
    if (detail::markedByOther(*folder, nullptr) ||
        (at.dir != folder && detail::markedByOther(dir, nullptr)))
        return SysError::FolderBusyHere;
    detail::Target t;
    if (SysError e = detail::checkTarget(dir, at.file, t); e != SysError::None)
        return e;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = detail::hiddenName(at.file, detail::randomSuffix());
        fd = ::openat(dir.fd(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return errnoError();
    Tally tally;
    detail::FileId made;
    SysError e = detail::fillTemporary(
        fd, [&](int out) { return fill(out, tally); }, t, nullptr, &made);
    if (e == SysError::None)
        e = detail::renameIn(dir, temporary, dir, at.file);
    if (e != SysError::None)
        (void)::unlinkat(dir.fd(), temporary.c_str(), 0);
    else
        detail::rememberWrite(target, tally.size, tally.sum, made);
    return e;
}

// Copies a file over the target; with `own`, only one that holds what this program wrote.
SysError copyWith(const Path& from, const Path& to, const std::optional<detail::Written>& own) {
    Descriptor in;
    SysError e = SysError::None;
    if (in.fd = openRegularFile(from, &e); in.fd < 0)
        return e;
    const auto copy = [&in, &own](int fd, Tally& tally) {
        const auto write = [&](std::string_view bytes) {
            tally.add(bytes);
            return writeAll(fd, bytes);
        };
        // Judged before the copy takes the target's name: a copy of another run's file never
        // replaces anything.
        if (own)
            return detail::judgeOwn(in.fd, *own, write);
        return detail::readPieces(in.fd, std::size_t{1} << 16, write);
    };
    return replaceWith(to, copy);
}
} // namespace

SysError replaceFile(const Path& target, std::string_view bytes) {
    return replaceWith(target, [bytes](int fd, Tally& tally) {
        tally.add(bytes);
        return writeAll(fd, bytes);
    });
}

SysError copyFile(const Path& from, const Path& to) {
    return copyWith(from, to, std::nullopt);
}

SysError copyOwnFile(const Path& from, const Path& to) {
    const std::optional<detail::Written> own = detail::lastOwnWrite(from);
    return own ? copyWith(from, to, own) : SysError::NotThisRun;
}

SysError AppendFile::create(const Path& p) {
    close();
    fd_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0)
        return openFailure(p, errno);
    size_ = 0;
    return SysError::None;
}

SysError AppendFile::append(std::string_view bytes) {
    if (fd_ < 0)
        return SysError::BadFileName;
    SysError e = writeAll(fd_, bytes);
    if (e == SysError::None) {
        size_ += static_cast<long long>(bytes.size());
        return e;
    }
    // What part of the piece got in is cut off, and the next piece goes where it began.
    (void)::ftruncate(fd_, static_cast<off_t>(size_));
    (void)::lseek(fd_, static_cast<off_t>(size_), SEEK_SET);
    return e;
}

void AppendFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

SysError makeFolder(const Path& p) {
    std::error_code ec;
    if (fs::create_directory(p, ec))
        return SysError::None;
    if (!ec && fs::is_directory(p, ec))
        return SysError::PermissionDenied; // already there: refused, so no caller takes it for new
    // A missing parent is a missing path, not a missing file.
    if (ec == std::errc::no_such_file_or_directory)
        return SysError::PathNotFound;
    return ec ? toSysError(ec) : SysError::PathNotFound;
}

std::vector<std::string> subFolders(const Path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2))
            out.push_back(it->path().filename().string());
    }
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
        auto la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return out;
}

bool isSafeProjectName(std::string_view name) {
    if (name.empty())
        return false;
    bool allDots = true;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.';
        if (!ok)
            return false;
        if (c != '.')
            allDots = false;
    }
    return !allDots;
}

} // namespace rt
