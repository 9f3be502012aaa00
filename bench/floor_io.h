// SPDX-License-Identifier: GPL-3.0-or-later
// What the floor programs share: a whole file in one buffer through plain read() calls, and
// a number parse that trusts its input. The floors bound what a reader could cost on this
// machine; they check nothing a user's file needs checked.
#pragma once
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace floor_io {

inline std::string readAll(const char* path) {
    std::string bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

// The bytes as a new file that survives a crash: a temporary name beside it, written,
// synced, renamed over the file, as the suite keeps every file it writes.
inline bool writeDurably(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Leading blanks skipped, then from_chars; p is left after the number.
inline double number(const char*& p, const char* end) {
    while (p < end && *p == ' ')
        ++p;
    double v = 0;
    p = std::from_chars(p, end, v).ptr;
    return v;
}

} // namespace floor_io
