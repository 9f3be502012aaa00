// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_lock.h"

#include "files_testing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace rt {
namespace detail {
namespace {

// The folders this process holds locked: a second lock of one of them, on another thread,
// is this program's own save at work. Each by the descriptor its lock is held on (the folder, or
// a share's lock file), which the same file opened again is.
std::mutex heldLock;
std::vector<int> heldFiles;

bool heldHere(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const std::lock_guard<std::mutex> hold(heldLock);
    return std::any_of(heldFiles.begin(), heldFiles.end(), [&st](int held) {
        struct stat h {};
        return ::fstat(held, &h) == 0 && h.st_dev == st.st_dev && h.st_ino == st.st_ino;
    });
}

std::atomic<testing::FolderKind> folderKind{testing::FolderKind::Judged};

// The file system type of the mount a device lies on, as the mount table names it.
std::string mountType(dev_t dev) {
    std::ifstream table("/proc/self/mountinfo");
    const std::string want = std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
    for (std::string line; std::getline(table, line);) {
        // id parent major:minor root point options [optional fields] - type source options
        std::istringstream fields(line);
        std::string id, parent, device;
        if (!(fields >> id >> parent >> device) || device != want)
            continue;
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type;
    }
    return {};
}

// statfs(2) types; not every one has a name in the system's headers.
constexpr unsigned long NfsMagic = 0x6969, SmbMagic = 0x517B, Smb2Magic = 0xFE534D42,
                        CifsMagic = 0xFF534D42, CephMagic = 0x00C36400, FuseMagic = 0x65735546,
                        V9fsMagic = 0x01021997, VboxsfMagic = 0x786F4256, CodaMagic = 0x73757245,
                        AfsMagic = 0x5346414F;

// The one lock of a folder on a share whose server keeps locks.
constexpr const char* ServerLockName = ".filegroup.lock";

} // namespace

Reach reachOf(const Dir& folder) {
    switch (folderKind.load()) {
    case testing::FolderKind::Local:
        return Reach::Local;
    case testing::FolderKind::ServerLocks:
        return Reach::ServerLocks;
    case testing::FolderKind::MachineLocal:
    case testing::FolderKind::ProcessLocal:
        return Reach::MachineLocal;
    case testing::FolderKind::Judged:
        break;
    }
    struct statfs fs {};
    if (::fstatfs(folder.fd(), &fs) != 0)
        return Reach::Local;
    switch (static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul) {
    case NfsMagic:
    case SmbMagic:
    case Smb2Magic:
    case CifsMagic:
    case CephMagic:
        return Reach::ServerLocks;
    case V9fsMagic:
    case VboxsfMagic:
    case CodaMagic:
    case AfsMagic:
        return Reach::MachineLocal;
    case FuseMagic: {
        // A FUSE driver of a disk of this machine (NTFS, exFAT) is mounted "fuseblk"; sshfs,
        // bindfs and the like are "fuse" or "fuse.<name>", and keep locks in each kernel.
        struct stat st {};
        return ::fstat(folder.fd(), &st) == 0 && mountType(st.st_dev) == "fuseblk"
                   ? Reach::Local
                   : Reach::MachineLocal;
    }
    default:
        return Reach::Local;
    }
}

FolderLock::~FolderLock() {
    if (fd_ < 0)
        return;
    {
        const std::lock_guard<std::mutex> hold(heldLock);
        heldFiles.erase(std::find(heldFiles.begin(), heldFiles.end(), fd_));
    }
    ::close(fd_); // the lock goes with it
}

Guard FolderLock::held(int fd, bool shared) {
    const std::lock_guard<std::mutex> hold(heldLock);
    heldFiles.push_back(fd);
    fd_ = fd;
    shared_ = shared;
    return Guard::Held;
}

Guard FolderLock::take(const Dir& folder) {
    const Reach reach = reachOf(folder);
    if (reach == Reach::ServerLocks)
        return takeServerLock(folder);
    // A description of its own: a lock is held by an open description, so a second save of this
    // program, holding another, meets its lock as another program's would.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        refusal_ = errnoError();
        return Guard::Refused;
    }
    if (folderKind.load() == testing::FolderKind::ProcessLocal) {
        if (!heldHere(fd))
            return held(fd, false);
        ::close(fd);
        return Guard::Here;
    }
    for (;;) {
        if (lockDescriptor(fd, LOCK_EX | LOCK_NB) == 0)
            return held(fd, reach == Reach::Local);
        if (errno != EINTR)
            break;
    }
    const int why = errno;
    const Guard g = why != EWOULDBLOCK ? Guard::Unsupported
                    : heldHere(fd)     ? Guard::Here
                                       : Guard::Busy;
    ::close(fd);
    return g;
}

Guard FolderLock::takeServerLock(const Dir& folder) {
    // Made writable by all: whoever may write the folder may lock it. A file another user made
    // private cannot be locked for writing, and then the save goes on unguarded.
    const int fd = ::openat(folder.fd(), ServerLockName,
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0)
        return Guard::Unsupported;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Guard::Unsupported;
    }
    if (st.st_uid == ::geteuid() && (st.st_mode & 0666) != 0666)
        (void)::fchmod(fd, 0666); // past the creator's umask
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    for (;;) {
        // An open description's lock, as flock's: another save of this program is kept out too.
        if (::fcntl(fd, F_OFD_SETLK, &whole) == 0)
            return held(fd, true);
        if (errno != EINTR)
            break;
    }
    const int why = errno;
    // EAGAIN or EACCES: another holds it; anything else: the server keeps no locks after all (no
    // lock daemon).
    const Guard g = why != EAGAIN && why != EACCES ? Guard::Unsupported
                    : heldHere(fd)                 ? Guard::Here
                                                   : Guard::Busy;
    ::close(fd);
    return g;
}

} // namespace detail

namespace testing {
FolderKind setFolderKind(FolderKind kind) {
    return detail::folderKind.exchange(kind);
}
} // namespace testing

} // namespace rt
