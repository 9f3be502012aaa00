// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_reach.h"

#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace rt {
namespace detail {
namespace {

// The file system type of the mount a device lies on and its options, as the mount table names
// them.
struct Mount {
    std::string type, options;
};
Mount mountOf(std::istream& table, dev_t dev) {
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
        Mount m;
        std::string point, root, source, superOptions;
        std::istringstream head(line.substr(0, dash));
        std::string skip;
        head >> skip >> skip >> skip >> root >> point >> m.options;
        rest >> m.type >> source >> superOptions;
        m.options += "," + superOptions;
        return m;
    }
    return {};
}

bool hasOption(const std::string& options, const std::string& option) {
    std::istringstream list(options);
    for (std::string o; std::getline(list, o, ',');)
        if (o == option)
            return true;
    return false;
}

// statfs(2) types; not every one has a name in the system's headers.
constexpr unsigned long NfsMagic = 0x6969, SmbMagic = 0x517B, Smb2Magic = 0xFE534D42,
                        CifsMagic = 0xFF534D42, CephMagic = 0x00C36400, FuseMagic = 0x65735546,
                        V9fsMagic = 0x01021997, VboxsfMagic = 0x786F4256, CodaMagic = 0x73757245,
                        AfsMagic = 0x5346414F;

// A device's mount as the mount table says it, judged once a run: the table is read whole.
std::mutex mountLock;
std::map<dev_t, Reach> mountReach;
Reach reachOfMount(dev_t dev, Reach usual) {
    {
        const std::lock_guard<std::mutex> hold(mountLock);
        if (const auto it = mountReach.find(dev); it != mountReach.end())
            return it->second;
    }
    std::ifstream table("/proc/self/mountinfo");
    const Mount m = mountOf(table, dev);
    const Reach r = reachOfMountEntry(m.type, m.options, usual);
    const std::lock_guard<std::mutex> hold(mountLock);
    mountReach.emplace(dev, r);
    return r;
}

} // namespace

Reach reachOfMountEntry(const std::string& type, const std::string& options, Reach usual) {
    if (usual == Reach::MachineLocal)
        // A FUSE driver of a disk of this machine (NTFS, exFAT) is mounted "fuseblk"; sshfs,
        // bindfs and the like are "fuse" or "fuse.<name>", and keep locks in each kernel.
        return type == "fuseblk" ? Reach::Local : Reach::MachineLocal;
    // NFS without its lock service, or locking on the client alone, and SMB without byte-range
    // locks sent to the server: a lock taken there stays on this machine.
    const bool local = hasOption(options, "nolock") ||
                       (options.find("local_lock=") != std::string::npos &&
                        !hasOption(options, "local_lock=none")) ||
                       hasOption(options, "nobrl");
    return local ? Reach::MachineLocal : Reach::ServerLocks;
}

namespace {

// A kind of folder a test set, where one is.
std::optional<Reach> reachSet() {
    switch (folderKindSet()) {
    case testing::FolderKind::Local:
        return Reach::Local;
    case testing::FolderKind::ServerLocks:
    case testing::FolderKind::ProcessServerLocks:
        return Reach::ServerLocks;
    case testing::FolderKind::MachineLocal:
    case testing::FolderKind::ProcessLocal:
        return Reach::MachineLocal;
    case testing::FolderKind::Judged:
        break;
    }
    return std::nullopt;
}

// By the file system's type; the mount's options tell more of a few kinds, and only those ask
// for them (`byMount`, given the usual answer).
template <typename ByMount>
Reach reachOfType(unsigned long type, const ByMount& byMount) {
    switch (type & 0xFFFFFFFFul) {
    case NfsMagic:
    case SmbMagic:
    case Smb2Magic:
    case CifsMagic:
    case CephMagic:
        return byMount(Reach::ServerLocks);
    case V9fsMagic:
    case VboxsfMagic:
    case CodaMagic:
    case AfsMagic:
        return Reach::MachineLocal;
    case FuseMagic:
        return byMount(Reach::MachineLocal);
    default:
        return Reach::Local;
    }
}

} // namespace

Reach reachOfFileSystem(unsigned long type, std::istream& mountTable, dev_t dev) {
    return reachOfType(type, [&](Reach usual) {
        const Mount m = mountOf(mountTable, dev);
        return reachOfMountEntry(m.type, m.options, usual);
    });
}

Reach reachOf(const Dir& folder) {
    if (const std::optional<Reach> set = reachSet())
        return *set;
    struct statfs fs {};
    if (::fstatfs(folder.fd(), &fs) != 0)
        return Reach::Local;
    return reachOfType(static_cast<unsigned long>(fs.f_type), [&folder](Reach usual) {
        struct stat st {};
        return ::fstat(folder.fd(), &st) == 0 ? reachOfMount(st.st_dev, usual) : usual;
    });
}

bool onThisMachine(const Path& name, dev_t dev, std::uint64_t mount) {
    if (const std::optional<Reach> set = reachSet())
        return *set == Reach::Local;
    // Judged once a mount: a device's number may be given to a later mount, its mount's too,
    // but not both at once.
    static std::mutex m;
    static std::map<std::pair<dev_t, std::uint64_t>, bool> judged;
    const std::pair<dev_t, std::uint64_t> key{dev, mount};
    {
        const std::lock_guard<std::mutex> hold(m);
        if (const auto it = judged.find(key); it != judged.end())
            return it->second;
    }
    struct statfs fs {};
    if (::statfs(name.c_str(), &fs) != 0)
        return false;
    const bool local = reachOfType(static_cast<unsigned long>(fs.f_type), [dev](Reach usual) {
                           return reachOfMount(dev, usual);
                       }) == Reach::Local;
    const std::lock_guard<std::mutex> hold(m);
    judged.emplace(key, local);
    return local;
}

} // namespace detail
} // namespace rt
