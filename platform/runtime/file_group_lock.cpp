// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_lock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rt {
namespace detail {
namespace {

using FolderKey = std::pair<std::uint64_t, std::uint64_t>; // device, inode

// The folders this process holds locked: a second lock of one of them, on another thread,
// is this program's own save at work.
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

// The folders of this program's pending saves, and which save marked each.
std::mutex markLock;
std::map<FolderKey, const SaveMark*> marked;
std::atomic<int> marks{0};

std::optional<FolderKey> keyOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FolderKey{st.st_dev, st.st_ino};
}

} // namespace

FolderLock::~FolderLock() {
    if (fd_ < 0)
        return;
    {
        const std::lock_guard<std::mutex> hold(heldLock);
        heldFiles.erase(std::find(heldFiles.begin(), heldFiles.end(), fd_));
    }
    ::close(fd_); // the lock goes with it
}

Guard FolderLock::take(const Dir& folder) {
    // A description of its own: a lock is held by an open description, so a second save of this
    // program, holding another, meets its lock as another program's would.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        refusal_ = errnoError();
        return Guard::Refused;
    }
    for (;;) {
        if (lockDescriptor(fd, LOCK_EX | LOCK_NB) == 0) {
            const std::lock_guard<std::mutex> hold(heldLock);
            heldFiles.push_back(fd);
            fd_ = fd;
            return Guard::Held;
        }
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

bool markedByOther(const Dir& folder, const SaveMark* mine) {
    if (marks.load() == 0)
        return false;
    const std::optional<FolderKey> key = keyOf(folder.fd());
    if (!key)
        return false;
    const std::lock_guard<std::mutex> hold(markLock);
    const auto it = marked.find(*key);
    return it != marked.end() && it->second != mine;
}

} // namespace detail

SaveMark::SaveMark(const std::vector<std::pair<Path, std::string>>& files) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> keys;
    const auto add = [&keys](const detail::Dir& d) {
        if (const auto key = detail::keyOf(d.fd());
            key && std::find(keys.begin(), keys.end(), *key) == keys.end())
            keys.push_back(*key);
    };
    for (const auto& f : files) {
        auto folder = std::make_shared<detail::Dir>();
        std::error_code ec;
        const Path given = std::filesystem::absolute(f.first, ec).lexically_normal();
        if (ec || folder->open(given.parent_path()) != SysError::None)
            continue;
        add(*folder);
        // A link's file in another folder is written there.
        detail::Reached at;
        if (detail::reachName(folder, given.filename().string(), at) == SysError::None &&
            at.dir != folder)
            add(*at.dir);
    }
    const std::lock_guard<std::mutex> hold(detail::markLock);
    for (const auto& key : keys)
        if (detail::marked.count(key))
            return;
    for (const auto& key : keys)
        detail::marked[key] = this;
    folders_ = std::move(keys);
    held_ = true;
    ++detail::marks;
}

SaveMark::~SaveMark() {
    if (!held_)
        return;
    const std::lock_guard<std::mutex> hold(detail::markLock);
    for (const auto& key : folders_)
        detail::marked.erase(key);
    --detail::marks;
}

} // namespace rt
