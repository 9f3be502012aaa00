// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include "clock.h"
#include "files_base.h"
#include "folder_walk.h"
#include "own_writes.h"
#include "save_marks.h"
#include "whole_reads.h"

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
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rt {

using detail::Descriptor;
using detail::setError;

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

namespace {
constinit std::atomic<detail::WholeReadWatcher> wholeReadWatcher{nullptr};
} // namespace

int openRegularFile(const Path& p, SysError* error, std::uintmax_t* size) {
    return detail::openRegularIn(AT_FDCWD, p.c_str(), error, size);
}

detail::WholeReadWatcher detail::watchWholeReads(WholeReadWatcher watcher) {
    return wholeReadWatcher.exchange(watcher);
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
    // The file as it stood as the read began, for whoever hears of whole reads.
    struct stat before {};
    const bool stood = ::fstat(f.fd, &before) == 0;
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        const std::size_t room = bytes.size() - got;
        const ssize_t n = detail::readFully(f.fd, bytes.data() + got, room);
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
    // Whoever asked to hear of whole reads learns whether the file stood unchanged through it.
    if (const detail::WholeReadWatcher watcher = wholeReadWatcher.load(); watcher && stood) {
        struct stat after {};
        const bool unchanged =
            ::fstat(f.fd, &after) == 0 && after.st_size == before.st_size &&
            after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
            after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
            after.st_ctim.tv_sec == before.st_ctim.tv_sec &&
            after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
        watcher({p, before, unchanged, bytes});
    }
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
    const ssize_t got = detail::readFully(f.fd, head.data(), head.size());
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
        detail::rememberWrite(target, tally.size, tally.sum.value(), made);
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
        return detail::openFailure(p, errno);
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
