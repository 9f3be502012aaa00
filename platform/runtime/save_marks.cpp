// SPDX-License-Identifier: GPL-3.0-or-later
// The folders of this program's saves that wait for another program: while one waits, no other
// save of this program writes there before it.
#include "save_marks.h"

#include "folder_walk.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace rt {
namespace detail {
namespace {

using FolderKey = std::pair<std::uint64_t, std::uint64_t>; // device, inode

// The folders of this program's pending saves, and which save marked each.
std::mutex markLock;
std::map<FolderKey, const SaveMark*> marked;
std::atomic<int> marks{0};

// The folder a descriptor holds, by its device and inode.
std::optional<FolderKey> folderKeyOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FolderKey{st.st_dev, st.st_ino};
}

} // namespace

bool markedByOther(const Dir& folder, const SaveMark* mine) {
    if (marks.load() == 0)
        return false;
    const std::optional<FolderKey> key = folderKeyOf(folder.fd());
    if (!key)
        return false;
    const std::lock_guard<std::mutex> hold(markLock);
    const auto it = marked.find(*key);
    return it != marked.end() && it->second != mine;
}

} // namespace detail

SaveMark::SaveMark(const std::vector<std::pair<Path, std::string>>& files) {
    for (const auto& f : files)
        names_.push_back(f.first);
}

void SaveMark::hold() {
    if (std::exchange(asked_, true))
        return;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> keys;
    const auto add = [&keys](const detail::Dir& d) {
        if (const auto key = detail::folderKeyOf(d.fd());
            key && std::find(keys.begin(), keys.end(), *key) == keys.end())
            keys.push_back(*key);
    };
    for (const Path& name : names_) {
        auto folder = std::make_shared<detail::Dir>();
        std::error_code ec;
        const Path given = detail::absoluteName(name, ec);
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
