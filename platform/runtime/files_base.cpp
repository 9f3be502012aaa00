// SPDX-License-Identifier: GPL-3.0-or-later
// The lowest steps of the file operations: descriptors read and written, folders held open, and
// the system calls every replacement goes through, where the test hooks can refuse them.
#include "files_base.h"

#include <algorithm>

#include "files_testing.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

namespace fs = std::filesystem;

// The mount's number that the system never gives another mount (Linux 6.8 and later; older
// systems give the usual number, which a later mount may take again).
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif
constexpr unsigned MountNumberNeverReused = STATX_MNT_ID_UNIQUE;

namespace rt {

SysError detail::errnoError() {
    return toSysError(std::error_code(errno, std::generic_category()));
}

SysError detail::openFailure(const Path& p, int openErrno) {
    if (openErrno == ENOENT) {
        std::error_code ec;
        return fs::is_directory(p.parent_path().empty() ? Path(".") : p.parent_path(), ec)
                   ? SysError::FileNotFound
                   : SysError::PathNotFound;
    }
    return toSysError(std::error_code(openErrno, std::generic_category()));
}

ssize_t detail::readSome(int fd, char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, into, n);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

ssize_t detail::readFully(int fd, char* into, std::size_t n) {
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

std::optional<std::string> detail::readUpTo(int fd, std::size_t n) {
    std::string t(n, '\0');
    const ssize_t got = readFully(fd, t.data(), n);
    if (got < 0)
        return std::nullopt;
    t.resize(static_cast<std::size_t>(got));
    return t;
}

SysError detail::readPieces(int fd, std::size_t pieceSize,
                            const std::function<SysError(std::string_view)>& take,
                            std::uint64_t upTo) {
    // Not filled first: every byte handed on is one the read put there.
    const std::unique_ptr<char[]> piece(new char[pieceSize]);
    for (std::uint64_t left = upTo; left > 0;) {
        const ssize_t got =
            readSome(fd, piece.get(), static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, left)));
        if (got < 0)
            return SysError::DeviceUnavailable;
        if (got == 0)
            return SysError::None;
        left -= static_cast<std::uint64_t>(got);
        if (SysError e = take(std::string_view(piece.get(), static_cast<std::size_t>(got)));
            e != SysError::None)
            return e;
    }
    return SysError::None;
}

detail::ContentSum::ContentSum() : state_(XXH3_createState()) {
    if (!state_)
        throw std::bad_alloc();
    XXH3_64bits_reset(state_);
}

detail::ContentSum::~ContentSum() {
    XXH3_freeState(state_);
}

void detail::ContentSum::add(std::string_view bytes) {
    XXH3_64bits_update(state_, bytes.data(), bytes.size());
}

std::uint64_t detail::ContentSum::value() const {
    return XXH3_64bits_digest(state_);
}

std::uint64_t detail::contentSum(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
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
// Long enough for another program's save of a large group on a slow disk.
constexpr long long UsualLockWait = 10000;
std::atomic<long long> lockWait{UsualLockWait};
std::atomic<testing::StepFunction> stepFunction{nullptr};

std::atomic<testing::FolderKind> folderKind{testing::FolderKind::Judged};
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
long long setLockWait(long long milliseconds) {
    return lockWait.exchange(milliseconds < 0 ? UsualLockWait : milliseconds);
}
FolderKind setFolderKind(FolderKind kind) {
    return folderKind.exchange(kind);
}
StepFunction setGroupSteps(StepFunction f) {
    stepsTaken = 0;
    return stepFunction.exchange(f);
}
} // namespace testing

namespace detail {

std::string hex16(std::uint64_t v) {
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 0xF];
    return text;
}

namespace {
// Whether an absolute name is already as lexically_normal() would give it: no empty, "." or
// ".." step and no slash at the end. The programs' names are, and normalising one costs more
// than the rest of remembering a write.
bool plainAbsolute(const std::string& s) {
    if (s.size() < 2 || s.front() != '/' || s.back() == '/')
        return false;
    for (std::size_t at = 1, next; at <= s.size(); at = next + 1) {
        next = s.find('/', at);
        if (next == std::string::npos)
            next = s.size();
        const std::string_view step(s.data() + at, next - at);
        if (step.empty() || step == "." || step == "..")
            return false;
    }
    return true;
}
} // namespace

Path absoluteName(const Path& p, std::error_code& ec) {
    ec.clear();
    if (plainAbsolute(p.native()))
        return p;
    return std::filesystem::absolute(p, ec).lexically_normal();
}

std::string absoluteKey(const Path& p) {
    std::error_code ec;
    const Path a = absoluteName(p, ec);
    return ec ? p.lexically_normal().string() : a.string();
}

Dir::~Dir() {
    if (fd_ >= 0)
        ::close(fd_);
}

SysError Dir::openIn(const Dir& base, const std::string& name) {
    if (fd_ >= 0)
        ::close(fd_);
    path_ = name == "/" ? Path("/") : (base.path() / name).lexically_normal();
    fd_ = ::openat(base.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    return fd_ >= 0                              ? SysError::None
           : errno == ENOENT || errno == ENOTDIR ? SysError::PathNotFound
           : errno == ELOOP                      ? SysError::BadFileName
                                                 : errnoError();
}

struct stat statOf(const struct statx& x) {
    struct stat st {};
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_mode = x.stx_mode;
    st.st_nlink = x.stx_nlink;
    st.st_uid = x.stx_uid;
    st.st_gid = x.stx_gid;
    st.st_size = static_cast<off_t>(x.stx_size);
    st.st_mtim = {static_cast<time_t>(x.stx_mtime.tv_sec), x.stx_mtime.tv_nsec};
    st.st_ctim = {static_cast<time_t>(x.stx_ctime.tv_sec), x.stx_ctime.tv_nsec};
    return st;
}

namespace {
// Mounts whose disk refused to tell an inode's generation as a question it never answers.
std::mutex refusingMutex;
std::vector<MountedDisk> refusing;
std::atomic<bool> anyRefusing{false};
std::atomic<GenerationFunction> generationAsk{nullptr};
int systemGeneration(int fd, int* generation) {
    return ::ioctl(fd, FS_IOC_GETVERSION, generation);
}
} // namespace

GenerationFunction setGenerationAsk(GenerationFunction f) {
    return generationAsk.exchange(f);
}

std::uint64_t generationOf(int fd, const MountedDisk& on) {
    if (anyRefusing.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> hold(refusingMutex);
        if (std::find(refusing.begin(), refusing.end(), on) != refusing.end())
            return 0;
    }
    const GenerationFunction ask = generationAsk.load();
    int generation = 0;
    if ((ask ? ask : &systemGeneration)(fd, &generation) == 0)
        return static_cast<std::uint32_t>(generation);
    // A failure of the moment (EIO through a share) is asked again at the next file.
    if (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL) {
        const std::lock_guard<std::mutex> hold(refusingMutex);
        if (std::find(refusing.begin(), refusing.end(), on) == refusing.end())
            refusing.push_back(on);
        anyRefusing.store(true, std::memory_order_release);
    }
    return 0;
}

FileId identify(int dirFd, const char* name, struct stat* st) {
    struct statx x {};
    const int flags = AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(dirFd, name, flags,
                STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID | MountNumberNeverReused, &x) != 0)
        return {};
    const struct stat info = statOf(x);
    if (st)
        *st = info;
    const std::uint64_t born =
        (x.stx_mask & STATX_BTIME) != 0
            ? static_cast<std::uint64_t>(x.stx_btime.tv_sec) * 1'000'000'000u + x.stx_btime.tv_nsec
            : 0;
    // Where no time of making is kept (ext4 with small inodes), an inode number freed by one
    // save and taken by another's file is told apart by its generation.
    std::uint64_t generation = 0;
    if (born == 0 && name[0] == '\0' && S_ISREG(info.st_mode)) {
        const bool mounted = (x.stx_mask & (STATX_MNT_ID | MountNumberNeverReused)) != 0;
        generation = generationOf(dirFd, {info.st_dev, mounted ? x.stx_mnt_id : 0,
                                          (x.stx_mask & MountNumberNeverReused) != 0});
    }
    return {info.st_dev, info.st_ino, born, generation};
}

SysError Dir::open(const Path& folder) {
    if (fd_ >= 0)
        ::close(fd_);
    path_ = folder.empty() ? Path(".") : folder;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0 ? SysError::None : errno == ENOENT ? SysError::PathNotFound : errnoError();
}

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


testing::FolderKind folderKindSet() {
    return folderKind.load();
}

void groupStep() {
    if (const testing::StepFunction f = stepFunction.load())
        f(stepsTaken++);
}

} // namespace detail

} // namespace rt
