// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_lock.h"

#include "file_group_notices.h"
#include "files_testing.h"
#include "save_times.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <map>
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

// The folders this process holds locked on their own: a second lock of one of them, on another
// thread, is this program's own save at work.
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

// A FUSE device's mount, judged once a run: the mount table is read whole to judge it.
std::mutex fuseLock;
std::map<dev_t, Reach> fuseReach;
Reach reachOfFuse(dev_t dev) {
    {
        const std::lock_guard<std::mutex> hold(fuseLock);
        if (const auto it = fuseReach.find(dev); it != fuseReach.end())
            return it->second;
    }
    // A FUSE driver of a disk of this machine (NTFS, exFAT) is mounted "fuseblk"; sshfs, bindfs
    // and the like are "fuse" or "fuse.<name>", and keep locks in each kernel.
    const Reach r = mountType(dev) == "fuseblk" ? Reach::Local : Reach::MachineLocal;
    const std::lock_guard<std::mutex> hold(fuseLock);
    fuseReach.emplace(dev, r);
    return r;
}

} // namespace

Reach reachOf(const Dir& folder) {
    switch (folderKindSet()) {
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
        struct stat st {};
        return ::fstat(folder.fd(), &st) == 0 ? reachOfFuse(st.st_dev) : Reach::MachineLocal;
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
    if (reach != Reach::Local)
        return takeFile(folder, reach == Reach::ServerLocks);
    // A description of its own: a lock is held by an open description, so a second save of this
    // program, holding another, meets its lock as another program's would.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        refusal_ = errnoError();
        return Guard::Refused;
    }
    for (;;) {
        if (lockDescriptor(fd, LOCK_EX | LOCK_NB) == 0)
            return held(fd, true);
        if (errno != EINTR)
            break;
    }
    const int why = errno;
    const bool here = why == EWOULDBLOCK && heldHere(fd);
    ::close(fd);
    if (why != EWOULDBLOCK)
        return takeFile(folder, false); // a disk that keeps no locks: the lock file keeps them
    return here ? Guard::Here : Guard::Busy;
}

Guard FolderLock::takeFile(const Dir& folder, bool serverLocks) {
    switch (file_.take(folder, serverLocks)) {
    case LockFile::Taken::Held:
        byFile_ = true;
        shared_ = true;
        return Guard::Held;
    case LockFile::Taken::Busy:
        holder_ = file_.holder();
        return Guard::Busy;
    case LockFile::Taken::Here:
        return Guard::Here;
    case LockFile::Taken::Stuck:
        holder_ = file_.holder();
        return Guard::Unsupported;
    case LockFile::Taken::Failed:
        break;
    }
    refusal_ = file_.error();
    return Guard::Refused;
}

} // namespace detail

std::optional<std::string> folderHolder(const Path& folder) {
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return std::nullopt;
    const std::optional<detail::Holder> h = detail::lockHolder(d);
    return h ? std::optional(detail::describeHolder(*h)) : std::nullopt;
}

void tellFolderHeld(const Path& folder) {
    const std::optional<std::string> holder = folderHolder(folder);
    if (!holder)
        return;
    const long long minutes = std::max(1LL, detail::atWorkMilliseconds() / 60'000);
    detail::queueNotice("The files of " + detail::shown(folder.string()) + " are held by " +
                        *holder + ". A lock whose program has ended is taken over once it has not "
                        "been renewed for " +
                        std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                        ": save again then.");
}

} // namespace rt
