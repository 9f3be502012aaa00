// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include "clock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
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

static SysError errnoError() { return toSysError(std::error_code(errno, std::generic_category())); }

std::optional<std::string> readFile(const Path& p, SysError* error) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        if (error)
            *error = SysError::BadFileName;
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        if (error) {
            std::error_code ec2;
            *error = fs::exists(p, ec2) ? SysError::PermissionDenied
                     : fs::exists(p.parent_path().empty() ? Path(".") : p.parent_path(), ec2)
                         ? SysError::FileNotFound
                         : SysError::PathNotFound;
        }
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        if (error)
            *error = SysError::DeviceUnavailable;
        return std::nullopt;
    }
    return std::move(ss).str();
}

SysError replaceFile(const Path& p, std::string_view bytes) {
    Path dir = p.parent_path().empty() ? Path(".") : p.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return SysError::PathNotFound;
    if (fs::is_directory(p, ec))
        return SysError::BadFileName;
    std::string name(1, '.');
    name.append(p.filename().string()).append(".XXXXXX");
    std::string tmpl = (dir / name).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return errnoError();
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SysError e = errnoError();
            ::close(fd);
            ::unlink(tmpl.c_str());
            return e;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The descriptor is closed whether or not the sync worked, or each failure leaks one.
    SysError e = ::fsync(fd) != 0 ? errnoError() : SysError::None;
    if (::close(fd) != 0 && e == SysError::None)
        e = errnoError();
    if (e != SysError::None) {
        ::unlink(tmpl.c_str());
        return e;
    }
    // mkstemp creates the file private to its owner; a data file keeps ordinary rights.
    mode_t mask = ::umask(0);
    ::umask(mask);
    fs::permissions(tmpl, static_cast<fs::perms>(0666 & ~mask), ec);
    fs::rename(tmpl, p, ec);
    if (ec) {
        fs::remove(tmpl, ec);
        return toSysError(ec);
    }
    return SysError::None;
}

SysError copyFile(const Path& from, const Path& to) {
    SysError e = SysError::None;
    auto bytes = readFile(from, &e);
    if (!bytes)
        return e;
    return replaceFile(to, *bytes);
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
