// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_recovery.h"
#include "lock_break.h"
#include "process_table.h"

#include "file_group_lock.h"
#include "file_identity.h"
#include "folder_walk.h"
#include "recovery_parts.h"
#include "save_times.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {

// Each name a folder holds, read through its handle (not its path, which may lead elsewhere by
// now) from where the handle stands, until `each` says enough: the handle is the save's own, and
// nothing else reads it as a listing.
template <class Each> void forNames(const Dir& folder, Each each) {
    alignas(8) char buffer[32768];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder.fd(), buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (long at = 0; at < got;) {
            // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            const std::string_view name(buffer + at + 19);
            if (name != "." && name != ".." && !each(name))
                return;
            at += length;
        }
    }
}

// What a start must know of a folder before it takes its lock: whether a record lies there to be
// put right or told, or else a lock file a save cut off left. A folder of thousands of records
// is read no further than its first, and its handle made anew for the listing under the lock: a
// FUSE share (sshfs) lists nothing more on a handle set back to its start once it has read it.
struct Lying {
    bool record = false;
    bool lock = false;
};
Lying whatLies(const Dir& folder) {
    Lying out;
    forNames(folder, [&out](std::string_view name) {
        const std::optional<RecordName> r = parseRecordName(name);
        out.record = r && !r->told;
        out.lock = out.lock || name == LockFileName;
        return !out.record;
    });
    if (out.record) {
        // The same folder whatever its name leads to now, under the handle's own number.
        const int again = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (again < 0 || ::dup3(again, folder.fd(), O_CLOEXEC) < 0)
            out.record = false; // not to be listed again: nothing is done on half a listing
        if (again >= 0)
            ::close(again);
    }
    return out;
}

// A record this user's programs obey: the user's own, a plain file of one name, that no one may
// change who could not change the folder's files anyway. A copy, a restore or an unpacked
// archive of one is obeyed too: it can do no more than the copy itself did. On a disk without
// the system's rights (FAT, exFAT, NTFS, many shares) every file and folder shows writable by
// all, and the user's own record is obeyed there as anywhere.
bool obeyed(const struct stat& st, const struct stat& folder, uid_t me) {
    if (!plainOwnFile(st, me))
        return false;
    const mode_t writers = st.st_mode & (S_IWGRP | S_IWOTH);
    if (writers == 0)
        return true;
    // Where no sticky bit guards the user's files, whoever may write the folder may rename or
    // remove any of them: a record those users may change gives them nothing more.
    if (folder.st_mode & S_ISVTX)
        return false;
    if (folder.st_mode & S_IWOTH)
        return true;
    return writers == S_IWGRP && (folder.st_mode & S_IWGRP) && folder.st_gid == st.st_gid;
}

// Whether the text of the lock found as `by` says when its holder last wrote it: an earlier
// release wrote no such line (its file's time is then its last write, not its making). Read again
// where the text cannot tell, as one a holder wrote in the second it took the folder.
bool saysWhenWritten(const Dir& folder, const Found& by) {
    if (by.holder.written != by.holder.since)
        return true;
    Descriptor d;
    d.fd = ::openat(folder.fd(), LockFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    char text[MaxLockBytes];
    std::size_t got = 0;
    for (ssize_t n = 0; d.fd >= 0 && got < sizeof text; got += static_cast<std::size_t>(n))
        if ((n = readSome(d.fd, text + got, sizeof text - got)) <= 0)
            break;
    const std::string_view read(text, d.fd >= 0 ? got : 0);
    return read.find("\nkey " + by.holder.key + "\n") != std::string_view::npos &&
           read.find("\nwritten ") != std::string_view::npos;
}

// When the holder of a lock found as `by` took the folder, by the disk's clock: the file's time
// less how long its holder had held it when it last wrote it, by its own clock. Of a holder of
// an earlier release, the file's making where the disk keeps it; where it does not, it cannot be
// told.
std::optional<std::int64_t> lockMade(const Dir& folder, const Found& by) {
    if (by.is != Found::Is::Lock || !by.holder.known)
        return std::nullopt;
    if (saysWhenWritten(folder, by))
        return static_cast<std::int64_t>(by.st.st_mtim.tv_sec) -
               (by.holder.written - by.holder.since);
    struct statx x {};
    if (::statx(folder.fd(), LockFileName, AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &x) != 0 ||
        (x.stx_mask & STATX_BTIME) == 0 || x.stx_ino != by.st.st_ino)
        return std::nullopt;
    return x.stx_btime.tv_sec;
}

// Records of this user's left where another program holds the folder: told once a run, where
// one was there before that program took the folder (a save at work writes its record after).
// Both times are the disk's own: the lock's making, as its file's times and its holder's text
// tell it, against the record's time.
void tellHeld(const Dir& folder, const FolderRecords& records, const Found& by) {
    const std::optional<std::int64_t> made = lockMade(folder, by);
    // What never was a lock, or a lock no one can look at, holds every record there.
    const bool older = std::any_of(records.ours.begin(), records.ours.end(), [&](const auto& r) {
        return by.is != Found::Is::Lock ||
               (made && r.st.st_mtim.tv_sec < *made - SharedTickSeconds);
    });
    if (!older || !firstTelling("held " + folder.path().string()))
        return;
    queueNotice((by.is == Found::Is::Lock && by.holder.known
                     ? "Another program (" + describeFound(by) + ") is saving files in " +
                           shown(folder.path().string())
                     : "The files of " + shown(folder.path().string()) + " are held by " +
                           describeFound(by)) +
                ", so a save cut off there earlier is left as it stands for now: it is put right "
                "when files are next saved there or when the program next starts.");
}

} // namespace

FolderRecords listRecords(const Dir& folder) {
    FolderRecords out;
    // Records by their suffixes alone, as the listing goes: their names differ in nothing else,
    // and a key holds a suffix whole.
    std::vector<std::uint64_t> recorded;
    forNames(folder, [&](std::string_view name) {
        if (isHiddenName(name)) {
            out.hidden.push_back({suffixKey(name.substr(name.size() - SuffixLength)),
                                  out.hiddenNames.size(), name.size()});
            out.hiddenNames += name;
        } else if (isBreakFileName(name)) {
            out.breakFiles.emplace_back(name);
        } else if (const std::optional<RecordName> n = parseRecordName(name); n && !n->told) {
            recorded.push_back(suffixKey(n->suffix));
        }
        return true;
    });
    std::sort(out.hidden.begin(), out.hidden.end(),
              [](const auto& a, const auto& b) { return a.suffix < b.suffix; });
    // In the order of their names, so that what a notice lists is the same at every look. Each is
    // put once where it stays: others may leave thousands.
    std::sort(recorded.begin(), recorded.end());
    out.ours.reserve(recorded.size());
    out.others.reserve(recorded.size());
    const uid_t me = thisUser();
    std::optional<struct stat> here; // the folder's rights, once a record is there to judge
    for (const std::uint64_t key : recorded) {
        ListedRecord r;
        r.suffix = suffixOf(key);
        r.name = recordName(r.suffix);
        if (::fstatat(folder.fd(), r.name.c_str(), &r.st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!here && ::fstat(folder.fd(), &here.emplace()) != 0)
            here->st_mode = S_ISVTX; // unknown: no one else's record is obeyed
        (obeyed(r.st, *here, me) ? out.ours : out.others).push_back(std::move(r));
    }
    return out;
}

SysError recoverRecords(const std::shared_ptr<Dir>& folder, const FolderRecords& records,
                        const std::string& lockKey) {
    if (!lockKey.empty())
        dropLeftBreakFiles(*folder, records.breakFiles);
    if (!records.others.empty())
        tellOthers(*folder, records);
    if (records.ours.empty())
        return SysError::None;
    Unfinished unfinished(*folder);
    SysError first = SysError::None;
    for (const ListedRecord& r : records.ours) {
        const std::optional<std::string> text = readRecord(*folder, r);
        // Damaged past reading as a record (or one of an earlier release's): nothing is done on
        // its word, and its files are known by its hidden files.
        const std::optional<GroupRecord> g = text ? parseRecord(*text) : std::nullopt;
        if (!g && text) {
            std::vector<std::string> lines = filesBySuffix(*folder, records, r.suffix);
            // Made and cut off before it said anything (a stick pulled at once): no file of
            // the group was touched, and nothing is left to tell.
            if (text->empty() && lines.empty()) {
                groupStep();
                if (SysError e = removeIn(*folder, r.name); first == SysError::None)
                    first = e;
                continue;
            }
            lines.insert(lines.begin(),
                         "Its record cannot be read, so nothing is done on its word. "
                         "These files may not belong together:");
            if (lines.size() == 1)
                lines.push_back("(which files, only the record said: no hidden file of the save "
                                "is left beside them)");
            unfinished.add(r, std::move(lines));
        }
        if (!g)
            continue;
        const SysError e = g->committed ? finishCommitted(*folder, r, *g, unfinished)
                                        : dropUncommitted(*folder, r, *g, records, unfinished);
        if (first == SysError::None)
            first = e;
    }
    return first;
}

} // namespace detail

SysError recoverProjectGroups(const Path& programFolder) {
    const Path data = programFolder / "data";
    // The program folder too: a save dialog opens there, and a file saved under a bare name
    // lands there.
    std::vector<Path> folders{programFolder};
    for (const std::string& project : subFolders(data))
        folders.push_back(data / project);
    SysError first = SysError::None;
    for (const Path& at : folders) {
        auto folder = std::make_shared<detail::Dir>();
        if (folder->open(at) != SysError::None)
            continue;
        const detail::HeldNotices notices;
        // Nothing to put right or tell where no record lies: the folder is not locked, unless a
        // save cut off left its lock file, which taking it puts away once its holder is gone.
        const detail::Lying lying = detail::whatLies(*folder);
        const bool recorded = lying.record;
        if (!recorded && !lying.lock)
            continue;
        // Records are judged under the lock only: one read while another program saves there
        // would be of a save in progress, not of one cut off. A folder at work now is left to
        // that program, and a save cut off there is put right by the next save or start.
        detail::FolderLock lock;
        const detail::Taken t = lock.take(*folder);
        if (!recorded)
            continue;
        if (t == detail::Taken::Busy || t == detail::Taken::NeverLock || t == detail::Taken::Stuck)
            detail::tellHeld(*folder, detail::listRecords(*folder), lock.found());
        // A folder this user may not write (a backup put back read-only) takes no lock from it,
        // and its saves cut off cannot be finished: they are told. Every save makes the lock
        // before its record, so where none stands, or only one whose holder is gone, no save is
        // at work there.
        const bool unwritable =
            t == detail::Taken::Failed && ::faccessat(folder->fd(), ".", W_OK, AT_EACCESS) != 0;
        if (t != detail::Taken::Held && !unwritable)
            continue;
        if (SysError e =
                detail::recoverRecords(folder, detail::listRecords(*folder), lock.fileKey());
            first == SysError::None)
            first = e;
    }
    return first;
}

} // namespace rt
