// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_walk.h"
#include "process_table.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt::detail {

SysError checkTarget(const Dir& dir, const std::string& file, Target& t, const struct stat* seen) {
    // A file the user marked read-only is kept as it is, even by an owner the system would let
    // replace it; an existing file's rights carry over to its new contents.
    if (seen)
        t.was = *seen;
    t.replacing = seen || ::fstatat(dir.fd(), file.c_str(), &t.was, AT_SYMLINK_NOFOLLOW) == 0;
    if (!t.replacing && errno != ENOENT)
        return errnoError();
    if (t.replacing && S_ISDIR(t.was.st_mode))
        return SysError::BadFileName;
    if (t.replacing && (t.was.st_mode & 0222) == 0)
        return SysError::PermissionDenied;
    if (t.replacing) {
        // In a folder whose sticky bit keeps users from replacing each other's files, the
        // system refuses the rename onto another user's file: known before anything is written,
        // so that a group never stops part way on it.
        struct stat folder {};
        const uid_t me = thisUser();
        if (t.was.st_uid != me && me != 0 && ::fstat(dir.fd(), &folder) == 0 &&
            (folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me)
            return SysError::PermissionDenied;
        t.mode = t.was.st_mode & 07777;
    } else {
        // A temporary file is made private to its owner; a new data file gets ordinary rights.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        t.mode = 0666 & ~mask;
    }
    return SysError::None;
}

SysError fillTemporary(int fd, const std::function<SysError(int fd)>& fill, const Target& t,
                       struct stat* made, FileId* id) {
    SysError e = injectedWriteFailure();
    if (e == SysError::None)
        e = fill(fd);
    // The rights first, so that the sync makes them durable with the contents.
    if (e == SysError::None && ::fchmod(fd, t.mode) != 0)
        e = errnoError();
    if (e == SysError::None && ::fsync(fd) != 0)
        e = errnoError();
    if (e == SysError::None && (made || id)) {
        struct stat st {};
        const FileId i = identify(fd, "", &st);
        if (!i.known())
            e = errnoError();
        if (made)
            *made = st;
        if (id)
            *id = i;
    }
    // The descriptor is closed whatever failed before, or each failure leaks one.
    if (::close(fd) != 0 && e == SysError::None)
        e = errnoError();
    return e;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

SysError reachName(const std::shared_ptr<Dir>& folder, const std::string& name, Reached& out) {
    std::shared_ptr<Dir> at = folder;
    std::vector<std::string> parts{name}; // the steps still to take, the next one last
    const uid_t me = thisUser();
    for (int hops = 0; !parts.empty();) {
        const std::string part = std::move(parts.back());
        parts.pop_back();
        if (part.empty() || part == ".")
            continue;
        struct stat st {};
        const bool there = ::fstatat(at->fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && errno != ENOENT)
            return errnoError();
        if (there && S_ISLNK(st.st_mode)) {
            struct stat holder {};
            if (::fstat(at->fd(), &holder) != 0)
                return errnoError();
            if (st.st_uid != me && st.st_uid != holder.st_uid)
                return SysError::LinkNotFollowed;
            if (++hops > 40)
                return SysError::BadFileName; // a loop of links
            std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1,
                               '\0');
            const ssize_t got = ::readlinkat(at->fd(), part.c_str(), target.data(), target.size());
            if (got <= 0 || static_cast<std::size_t>(got) >= target.size())
                return got < 0 ? errnoError() : SysError::BadFileName;
            target.resize(static_cast<std::size_t>(got));
            if (target[0] == '/') {
                auto root = std::make_shared<Dir>();
                if (SysError e = root->openIn(*at, "/"); e != SysError::None)
                    return e;
                at = std::move(root);
            }
            // The target's steps go first, in their order; what followed the link stays after.
            std::vector<std::string> steps;
            for (std::size_t from = 0; from <= target.size();) {
                const std::size_t slash = std::min(target.find('/', from), target.size());
                steps.push_back(target.substr(from, slash - from));
                from = slash + 1;
            }
            // A link to a folder ("data/" or "..") names no file: the last step must be one.
            if (parts.empty() &&
                (steps.back().empty() || steps.back() == "." || steps.back() == ".."))
                return SysError::BadFileName;
            parts.insert(parts.end(), steps.rbegin(), steps.rend());
            continue;
        }
        if (parts.empty()) {
            // The name of a folder is no file to save: refused before the save waits for
            // anything.
            if (there && S_ISDIR(st.st_mode))
                return SysError::BadFileName;
            out.dir = at;
            out.file = part;
            return SysError::None;
        }
        if (!there)
            return SysError::PathNotFound;
        auto next = std::make_shared<Dir>();
        if (SysError e = next->openIn(*at, part); e != SysError::None)
            return e;
        at = std::move(next);
    }
    return SysError::BadFileName; // the name of a folder, not a file
}

void randomBytes(unsigned char* out, std::size_t n) {
    // Drawn a few saves' worth at a time. A forked child draws its own: it must never make the
    // names and keys its parent makes.
    static std::mutex m;
    static unsigned char pool[128];
    static std::size_t left = 0;
    static long long of = 0;
    static std::uint64_t fallback = 0;
    const std::lock_guard<std::mutex> hold(m);
    for (std::size_t i = 0; i < n; ++i) {
        if (left == 0 || of != thisProcess()) {
            of = thisProcess();
            left = sizeof pool;
            if (::getrandom(pool, sizeof pool, 0) != static_cast<ssize_t>(sizeof pool)) {
                // Without the system's randomness: the time, the process and a count.
                std::uint64_t x =
                    static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<std::uint64_t>(of) << 40) ^ ++fallback;
                for (unsigned char& r : pool) {
                    x = x * 6364136223846793005ull + 1442695040888963407ull;
                    r = static_cast<unsigned char>(x >> 56);
                }
            }
        }
        out[i] = pool[sizeof pool - left--];
    }
}

std::string randomSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[6];
    randomBytes(raw, sizeof raw);
    std::string out;
    for (const unsigned char r : raw)
        out += letters[r % (sizeof letters - 1)];
    return out;
}

std::string hiddenName(const std::string& name, const std::string& suffix) {
    // "." before, "." and the suffix after.
    if (name.size() + suffix.size() + 2 <= NAME_MAX)
        return "." + name + "." + suffix;
    // One suffix serves every file of a group: the checksum tells two long names apart.
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(checksum(name)));
    return ".tavo." + std::string(sum) + "." + suffix;
}

bool isHiddenName(std::string_view name) {
    if (name.size() < SuffixLength + 3 || name[0] != '.' || name.starts_with(".filegroup.") ||
        name[name.size() - SuffixLength - 1] != '.')
        return false;
    const std::string_view suffix = name.substr(name.size() - SuffixLength);
    return std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::optional<HiddenParts> hiddenParts(std::string_view name) {
    constexpr std::string_view Long = "tavo.";
    if (!isHiddenName(name))
        return std::nullopt;
    const std::string_view suffix = name.substr(name.size() - SuffixLength);
    const std::string_view file = name.substr(1, name.size() - SuffixLength - 2);
    const bool longName = file.size() == Long.size() + 16 && file.starts_with(Long) &&
                          std::all_of(file.begin() + Long.size(), file.end(), [](char c) {
                              return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                          });
    return HiddenParts{longName ? std::string() : std::string(file), suffix};
}

} // namespace rt::detail
