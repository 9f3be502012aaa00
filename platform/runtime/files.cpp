// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include "clock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rt {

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
    case std::errc::no_such_file_or_directory: return SysError::FileNotFound;
    case std::errc::not_a_directory: return SysError::PathNotFound;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::read_only_file_system: return SysError::PermissionDenied;
    case std::errc::no_space_on_device: return SysError::DiskFull;
    case std::errc::filename_too_long:
    case std::errc::invalid_argument:
    case std::errc::is_a_directory: return SysError::BadFileName;
    default: return SysError::DeviceUnavailable;
    }
}

static SysError errnoError() {
    return toSysError(std::error_code(errno, std::generic_category()));
}

namespace {
// Why a file that is no folder could not be opened for reading.
SysError openFailure(const Path& p) {
    std::error_code ec;
    return fs::exists(p, ec) ? SysError::PermissionDenied
           : fs::exists(p.parent_path().empty() ? Path(".") : p.parent_path(), ec)
               ? SysError::FileNotFound
               : SysError::PathNotFound;
}

void setError(SysError* error, SysError e) {
    if (error)
        *error = e;
}
} // namespace

std::optional<std::string> readFile(const Path& p, std::size_t maxBytes, SysError* error) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        setError(error, SysError::BadFileName);
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        setError(error, openFailure(p));
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(p, ec);
    if (!ec && size > maxBytes) {
        setError(error, SysError::OutOfMemory);
        return std::nullopt;
    }
    // Read straight into the buffer the size promises, one byte more so that one read meets
    // the end; the size is only a hint (a device reports 0, a log may grow), so reading goes
    // on until the end, the limit bounding the buffer whatever the size said.
    const std::size_t bound = maxBytes + 1;
    std::string bytes(
        std::min(ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1, bound), '\0');
    std::size_t got = 0;
    for (;;) {
        in.read(bytes.data() + got, static_cast<std::streamsize>(bytes.size() - got));
        got += static_cast<std::size_t>(in.gcount());
        if (!in)
            break;
        if (got > maxBytes) {
            setError(error, SysError::OutOfMemory);
            return std::nullopt;
        }
        bytes.resize(std::min(bytes.size() * 2, bound));
    }
    if (in.bad()) {
        setError(error, SysError::DeviceUnavailable);
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

std::string readFailureText(const Path& p, std::size_t maxBytes, SysError e) {
    if (e != SysError::OutOfMemory)
        return sysErrorText(e);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    return "File too large (" + (ec ? "more than " + std::to_string(maxBytes) + " bytes)"
                                    : std::to_string(size) + " bytes; at most " +
                                          std::to_string(maxBytes) + " can be read)");
}

std::optional<std::string> readLeadingLines(const Path& p, std::size_t maxBytes, SysError* error) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        setError(error, SysError::BadFileName);
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        setError(error, openFailure(p));
        return std::nullopt;
    }
    // A short file costs its size, not the limit.
    const std::uintmax_t size = fs::file_size(p, ec);
    std::string head(
        ec ? maxBytes : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (in.bad()) {
        setError(error, SysError::DeviceUnavailable);
        return std::nullopt;
    }
    head.resize(static_cast<std::size_t>(in.gcount()));
    // A line cut at the limit is left out unless it is the only one.
    if (head.size() == maxBytes) {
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

// A failure the test hook asked for, or None.
SysError injectedWriteFailure() {
    int left = writesBeforeFailure.load();
    while (left >= 0) {
        if (writesBeforeFailure.compare_exchange_weak(left, left - 1))
            return left == 0 ? injectedFailure.load() : SysError::None;
    }
    return SysError::None;
}

// The file a name finally stands for: a link is followed to its target, so saving through a link
// the user made updates the file it points at instead of replacing the link by a plain file.
Path followLinks(Path p) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p;
        Path target = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}
} // namespace

void failWriteAfter(int successfulWrites, SysError error) {
    injectedFailure.store(error);
    writesBeforeFailure = error == SysError::None ? -1 : successfulWrites;
}

namespace {
// Writes all of bytes to a descriptor.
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

// Writes what fill puts into a descriptor into a new temporary file beside the file a name
// stands for, with the rights the replaced file has (or ordinary ones), synced to the disk. On
// success final names the file to rename it to and temporary the file written; on failure
// nothing is left behind.
SysError writeTemporary(const Path& target, const std::function<SysError(int fd)>& fill,
                        Path& final, Path& temporary) {
    const Path p = followLinks(target);
    Path dir = p.parent_path().empty() ? Path(".") : p.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return SysError::PathNotFound;
    if (fs::is_directory(p, ec))
        return SysError::BadFileName;
    // A file the user marked read-only is kept as it is, even by an owner the system would let
    // replace it; an existing file's rights carry over to its new contents.
    struct stat old {};
    const bool replacing = ::stat(p.c_str(), &old) == 0;
    if (replacing && (old.st_mode & 0222) == 0)
        return SysError::PermissionDenied;
    std::string name(1, '.');
    name.append(p.filename().string()).append(".XXXXXX");
    std::string tmpl = (dir / name).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return errnoError();
    SysError e = injectedWriteFailure();
    if (e == SysError::None)
        e = fill(fd);
    if (e != SysError::None) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return e;
    }
    // The descriptor is closed whether or not the sync worked, or each failure leaks one.
    e = ::fsync(fd) != 0 ? errnoError() : SysError::None;
    if (e == SysError::None) {
        // mkstemp creates the file private to its owner; a new data file gets ordinary rights.
        mode_t mode = old.st_mode & 07777;
        if (!replacing) {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0)
            e = errnoError();
    }
    if (::close(fd) != 0 && e == SysError::None)
        e = errnoError();
    if (e != SysError::None) {
        ::unlink(tmpl.c_str());
        return e;
    }
    final = p;
    temporary = tmpl;
    return SysError::None;
}

// Replaces (or creates) a file with what fill writes, through a temporary file and a rename.
SysError replaceWith(const Path& target, const std::function<SysError(int fd)>& fill) {
    Path final, temporary;
    if (SysError e = writeTemporary(target, fill, final, temporary); e != SysError::None)
        return e;
    std::error_code ec;
    fs::rename(temporary, final, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return toSysError(ec);
    }
    return SysError::None;
}
} // namespace

SysError replaceFile(const Path& target, std::string_view bytes) {
    return replaceWith(target, [bytes](int fd) { return writeAll(fd, bytes); });
}

SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files, std::size_t* failed) {
    std::vector<std::pair<Path, Path>> written; // final name, temporary
    auto dropTemporaries = [&] {
        std::error_code ignored;
        for (const auto& w : written)
            fs::remove(w.second, ignored);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        Path final, temporary;
        const std::string& bytes = files[i].second;
        if (SysError e = writeTemporary(
                files[i].first, [&bytes](int fd) { return writeAll(fd, bytes); }, final, temporary);
            e != SysError::None) {
            dropTemporaries();
            if (failed)
                *failed = i;
            return e;
        }
        written.emplace_back(final, temporary);
    }
    // Every file is complete on the disk; only renames within their folders remain.
    for (std::size_t i = 0; i < written.size(); ++i) {
        std::error_code ec;
        fs::rename(written[i].second, written[i].first, ec);
        if (ec) {
            written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i));
            dropTemporaries();
            if (failed)
                *failed = i;
            return toSysError(ec);
        }
    }
    return SysError::None;
}

SysError copyFile(const Path& from, const Path& to) {
    std::error_code ec;
    if (fs::is_directory(from, ec))
        return SysError::BadFileName;
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return openFailure(from);
    const auto copy = [&in](int fd) {
        std::string piece(std::size_t{1} << 16, '\0');
        for (;;) {
            in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (SysError e = writeAll(fd, std::string_view(piece.data(), got)); e != SysError::None)
                return e;
            if (!in)
                return in.bad() ? SysError::DeviceUnavailable : SysError::None;
        }
    };
    return replaceWith(to, copy);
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
