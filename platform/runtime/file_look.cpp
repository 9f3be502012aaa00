// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_look.h"

#include "file_group_lock.h"
#include "name_spellings.h"
#include "own_writes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace rt::detail {
namespace {

// A file under a name as it stands now, asked of the file system itself; through a link only
// where the name was found to be one (the save writes through it to the file it leads to). Its
// bytes are opened only where they must be read.
int openAt(const Path& p, bool follow) {
    return ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
}

void fill(Now& now, const Path& p, const struct stat& st) {
    now.path = p;
    now.regular = S_ISREG(st.st_mode);
    now.st = st;
    now.look = detail::lookOf(now.st);
}

} // namespace

int Now::rewound() {
    if (!regular)
        return -1;
    if (f.fd < 0) {
        f.fd = openAt(path, link);
        struct stat opened {};
        if (f.fd >= 0 && (::fstat(f.fd, &opened) != 0 || opened.st_dev != st.st_dev ||
                          opened.st_ino != st.st_ino))
            ::close(std::exchange(f.fd, -1));
    } else if (read && ::lseek(f.fd, 0, SEEK_SET) != 0) {
        return -1;
    }
    read = true;
    return f.fd;
}

void lookNow(const Path& p, Now& now) {
    constexpr unsigned Wanted = STATX_BASIC_STATS | STATX_MNT_ID;
    struct statx x {};
    // On a disk of this machine the name's own look is the file system's answer. Through a
    // share the file is opened, so that its server answers for it, not what this machine last
    // saw of the name.
    // A file whose bytes the look will read is opened at once, and so is a link's.
    if (!detail::ownWriteUnproven(p) &&
        ::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, Wanted, &x) == 0 &&
        (x.stx_mask & STATX_MNT_ID) != 0 &&
        detail::onThisMachine(p, makedev(x.stx_dev_major, x.stx_dev_minor), x.stx_mnt_id)) {
        if (!S_ISLNK(x.stx_mode)) {
            fill(now, p, detail::statOf(x));
            return;
        }
        now.link = true;
    }
    Path at = p;
    detail::Seen seen = detail::seeFresh(AT_FDCWD, at.c_str(), now.link, now.f);
    if (now.f.fd < 0 && errno == ELOOP && !now.link) {
        now.link = true;
        seen = detail::seeFresh(AT_FDCWD, at.c_str(), true, now.f);
    }
    if (now.f.fd < 0 && errno == ENOENT && namesIgnoreCase())
        seen = detail::seeFresh(AT_FDCWD, (at = caseBlind(p)).c_str(), now.link, now.f);
    now.missing = now.f.fd < 0 && errno == ENOENT;
    // Only a file opened is looked at: its server answered for it.
    if (now.f.fd < 0 || !seen.there)
        return;
    fill(now, at, seen.st);
}

Path folderOf(const Now& now) {
    return Path(detail::absoluteKey(now.link ? detail::followLinks(now.path) : now.path))
        .parent_path();
}

} // namespace rt::detail
