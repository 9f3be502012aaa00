// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a group of files as one: each new file written beside its target, a record of the
// save committed once all are on the disk, then the renames.
#include "file_group_lock.h"
#include "file_group_notices.h"
#include "file_group_record.h"
#include "file_group_recovery.h"
#include "files.h"
#include "files_base.h"
#include "folder_walk.h"
#include "own_writes.h"
#include "save_marks.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rt {
namespace {
using namespace detail;

// One file of a group: a name in the group's folder, and the file it stands for, which a link
// may put in another folder. Its hidden file lies beside that file.
struct Member {
    std::string name; // in the group's folder, as the program gave it
    std::shared_ptr<Dir> dir;
    std::string file; // its own name in dir
    bool elsewhere = false;
    Target target;
    std::string temporary;
    bool made = false; // its hidden file exists
    struct stat written {};
    FileId id;
};

// The hidden files a save has made, in the order it made them.
std::vector<std::pair<const Dir*, std::string>> madeFiles(const std::vector<Member>& ms) {
    std::vector<std::pair<const Dir*, std::string>> out;
    for (const Member& m : ms)
        if (m.made)
            out.emplace_back(m.dir.get(), m.temporary);
    return out;
}

// Whether two folders held open are one.
bool sameFolder(const Dir& a, const Dir& b) {
    struct stat x {};
    struct stat y {};
    return ::fstat(a.fd(), &x) == 0 && ::fstat(b.fd(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// The file each name stands for. Two names that come to one file are no group (BadFileName):
// one file cannot hold two new contents.
SysError findMembers(std::vector<Member>& ms, const std::shared_ptr<Dir>& folder,
                     const SaveMark* mark, std::size_t& at) {
    for (std::size_t i = 0; i < ms.size(); ++i) {
        Member& m = ms[i];
        at = i;
        Reached r;
        if (SysError e = reachName(folder, m.name, r); e != SysError::None)
            return e;
        m.file = r.file;
        m.dir = r.dir;
        if (m.dir != folder && sameFolder(*m.dir, *folder))
            m.dir = folder;
        for (std::size_t j = 0; j < i && m.dir != folder; ++j)
            if (ms[j].dir != folder && sameFolder(*ms[j].dir, *m.dir))
                m.dir = ms[j].dir;
        m.elsewhere = m.dir != folder;
        if (m.elsewhere && markedByOther(*m.dir, mark))
            return SysError::FolderBusyHere;
        for (std::size_t j = 0; j < i; ++j)
            if (ms[j].dir == m.dir && ms[j].file == m.file)
                return SysError::BadFileName;
    }
    return SysError::None;
}

// A save is done when its names are on the disk: every folder it renamed in is synced.
SysError syncFolders(const Dir& folder, const std::vector<Member>& ms) {
    SysError first = syncDir(folder);
    for (std::size_t i = 0; i < ms.size(); ++i) {
        bool synced = !ms[i].elsewhere;
        for (std::size_t j = 0; j < i && !synced; ++j)
            synced = ms[j].dir == ms[i].dir;
        if (!synced)
            if (SysError e = syncDir(*ms[i].dir); first == SysError::None)
                first = e;
    }
    return first;
}

// Where no lock keeps out every program that reaches the folder: no disk lock at all, or a
// share whose machines each keep their own.
void tellUnlocked(const Dir& folder) {
    if (!firstTelling("unlocked " + folder.path().string()))
        return;
    queueNotice("The disk of " + shown(folder.path().string()) +
                " cannot lock files: saves there go on, but are not guarded against another "
                "program saving the same files at the same time. Save each project from one "
                "program at a time.");
}

// The renames stopped part way after the save committed: the record stays, and the next save
// in the folder or the next start finishes the group.
void tellUnfinished(const Dir& folder, const std::vector<Member>& ms, std::size_t stopped,
                    SysError e) {
    Notice n("Not every file could be put in place (" + sysErrorText(e) + "):",
             "They are put in place when files are next saved in " + shown(folder.path().string()) +
                 " or, in a project folder, when the program next starts.");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const std::string file = shown((*ms[i].dir / ms[i].file).string());
        lines.push_back(i < stopped ? file + " holds its new contents"
                                    : file + " still holds what it held; its new contents are in " +
                                          shown((*ms[i].dir / ms[i].temporary).string()));
    }
    n.add(std::move(lines));
    n.queue();
}

// How recent a file's last write must be for a save to keep a checksum of it where its disk
// keeps coarse times: far past the two seconds of FAT, and a share's clock set a little apart.
constexpr std::int64_t RecentSeconds = 60;

// A file as the file system holds it now: on a share, not as this machine last saw it (a FUSE
// mount and its driver keep what they saw for a while, and another machine's save meanwhile
// goes unseen). An open file is asked of the server itself.
int statNow(const Dir& dir, const std::string& file, struct stat& st) {
    struct statx x {};
    const int fd = ::openat(dir.fd(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return -1;
    const int done =
        fd >= 0 ? ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &x)
                : ::statx(dir.fd(), file.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC,
                          STATX_BASIC_STATS, &x);
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    errno = why;
    if (done != 0)
        return -1;
    st = {};
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_mode = x.stx_mode;
    st.st_size = static_cast<off_t>(x.stx_size);
    st.st_mtim = {x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec};
    return 0;
}

// Whether a file is no longer the one a save began with (or is there where there was none).
bool changedSinceBegun(const Dir& dir, const std::string& file, const Target& t) {
    struct stat now {};
    if (statNow(dir, file, now) != 0)
        return errno != ENOENT || t.replacing;
    return !t.replacing || now.st_dev != t.was.st_dev || now.st_ino != t.was.st_ino ||
           !sameStamp(stampOf(now), stampOf(t.was));
}

// Closes the record on every way out.
struct Open {
    int fd = -1;
    ~Open() {
        if (fd >= 0)
            ::close(fd);
    }
};

SysError replaceLocked(const std::vector<std::pair<Path, std::string>>& files,
                       std::vector<Member>& ms, const std::shared_ptr<Dir>& folder, bool guarded,
                       std::size_t& at) {
    // Cut-off saves first: one left for later could not be finished over these files.
    (void)recoverRecords(folder, listRecords(*folder), guarded);
    GroupRecord record;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        Member& m = ms[i];
        at = i;
        if (SysError e = checkTarget(*m.dir, m.file, m.target); e != SysError::None)
            return e;
        RecordMember r;
        r.name = m.name;
        r.file = m.elsewhere        ? (*m.dir / m.file).string()
                 : m.file != m.name ? m.file
                                    : std::string();
        if (m.target.replacing) {
            r.was = stampOf(m.target.was);
            // A file just written on a disk of coarse times could be written again in the same
            // tick without a trace in its time: what it holds tells a recovery whether it is
            // still the file this save began with.
            if (coarseTime(r.was->nsec) && r.was->sec >= ::time(nullptr) - RecentSeconds)
                r.wasSum = contentSum(*m.dir, m.file, m.target.was);
        }
        record.members.push_back(std::move(r));
    }
    const std::string begun = begunText(record);
    std::string name, suffix;
    Open written;
    // The record first, then the hidden files it names: a crash between two steps leaves
    // nothing the record does not account for. A name taken already (left by a crash, copied
    // in) gives another suffix.
    for (int attempt = 0; written.fd < 0; ++attempt) {
        at = 0;
        if (attempt == 10)
            return SysError::BadFileName;
        suffix = randomSuffix();
        name = recordName(suffix);
        groupStep();
        written.fd = ::openat(folder->fd(), name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (written.fd < 0 && errno == EEXIST)
            continue;
        if (written.fd < 0)
            return errnoError();
        // Until it commits, the record need not wait for the disk: a power cut before then
        // leaves at most hidden files beside files never touched.
        SysError e = writeAll(written.fd, begun);
        std::size_t i = 0;
        bool taken = false;
        for (; i < ms.size() && e == SysError::None; ++i) {
            Member& m = ms[i];
            at = i;
            m.temporary = hiddenName(m.file, suffix);
            groupStep();
            const int fd = ::openat(m.dir->fd(), m.temporary.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                taken = errno == EEXIST;
                e = errnoError();
                break;
            }
            m.made = true;
            const std::string& bytes = files[i].second;
            e = fillTemporary(
                fd, [&bytes](int out) { return writeAll(out, bytes); }, m.target, &m.written,
                &m.id);
        }
        if (e == SysError::None)
            break;
        // Not begun after all: its hidden files and its record go (a crash meanwhile leaves
        // them to the next recovery, which does the same).
        ::close(std::exchange(written.fd, -1));
        (void)dropSave(*folder, name, madeFiles(ms));
        for (Member& m : ms)
            m.made = false;
        if (!taken)
            return e;
    }
    for (std::size_t i = 0; i < ms.size(); ++i)
        record.members[i].made = stampOf(ms[i].written);
    // The commit: once the record says what each new file is and the names are on the disk, the
    // save is finished by whoever comes next, should this one stop.
    at = 0;
    groupStep();
    SysError e = writeAll(written.fd, commitText(begun, record));
    if (e == SysError::None && syncDescriptor(written.fd) != 0)
        e = errnoError();
    if (::close(std::exchange(written.fd, -1)) != 0 && e == SysError::None)
        e = errnoError();
    if (e == SysError::None)
        e = syncFolders(*folder, ms);
    if (e != SysError::None) {
        // Not known to be on the disk: not committed, and nothing has been renamed yet.
        (void)dropSave(*folder, name, madeFiles(ms));
        return e;
    }
    for (std::size_t i = 0; i < ms.size(); ++i) {
        at = i;
        groupStep();
        // Unguarded, another machine's save may have put its files in place meanwhile: its group
        // is left whole, and this save, not done, goes.
        if (!guarded && changedSinceBegun(*ms[i].dir, ms[i].file, ms[i].target)) {
            std::vector<Member> left(ms.begin() + static_cast<std::ptrdiff_t>(i), ms.end());
            (void)dropSave(*folder, name, madeFiles(left));
            return SysError::ChangedWhileSaved;
        }
        if (SysError r = renameIn(*ms[i].dir, ms[i].temporary, *ms[i].dir, ms[i].file);
            r != SysError::None) {
            tellUnfinished(*folder, ms, i, r);
            return r;
        }
    }
    // The renames on the disk before the record goes. Where the disk cannot say so, the record
    // stays: the next recovery finds the group whole and removes it.
    const bool durable = syncFolders(*folder, ms) == SysError::None;
    for (std::size_t i = 0; i < ms.size(); ++i)
        rememberWrite(files[i].first, files[i].second.size(), checksum(files[i].second), ms[i].id);
    // Unguarded, another program may have saved over a file meanwhile.
    for (std::size_t i = 0; i < ms.size() && !guarded && e == SysError::None; ++i) {
        struct stat now {};
        at = i;
        if (statNow(*ms[i].dir, ms[i].file, now) != 0 || now.st_dev != ms[i].written.st_dev ||
            now.st_ino != ms[i].written.st_ino)
            e = SysError::ChangedWhileSaved;
    }
    if (durable) {
        groupStep();
        (void)removeIn(*folder, name);
    }
    return e;
}

} // namespace

SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files, std::size_t* failed,
                      const SaveMark* mark) {
    std::size_t at = 0;
    const auto fail = [failed, &at](SysError e) {
        if (failed && e != SysError::None)
            *failed = at;
        return e;
    };
    if (files.empty())
        return SysError::None;
    // The record lies beside the names as given, in the one folder they share, where the next
    // start looks; a link among them may put its file elsewhere.
    std::vector<Member> ms(files.size());
    Path given;
    for (std::size_t i = 0; i < files.size(); ++i) {
        at = i;
        std::error_code ec;
        const Path name = std::filesystem::absolute(files[i].first, ec).lexically_normal();
        if (ec)
            return fail(toSysError(ec));
        if (i == 0)
            given = name.parent_path();
        else if (name.parent_path() != given)
            return fail(SysError::BadFileName);
        ms[i].name = name.filename().string();
        if (!isPlainName(ms[i].name))
            return fail(SysError::BadFileName);
    }
    at = 0;
    auto folder = std::make_shared<Dir>();
    if (SysError e = folder->open(given); e != SysError::None)
        return fail(e);
    if (markedByOther(*folder, mark))
        return fail(SysError::FolderBusyHere);
    if (SysError e = findMembers(ms, folder, mark, at); e != SysError::None)
        return fail(e);
    // Told once the folder's lock is given up.
    const HeldNotices notices;
    FolderLock lock;
    at = 0;
    bool guarded = false;
    switch (lock.take(*folder)) {
    case Guard::Held:
        guarded = lock.shared();
        break;
    case Guard::Busy:
        return fail(SysError::FolderBusy);
    case Guard::Here:
        return fail(SysError::FolderBusyHere);
    case Guard::Refused:
        return fail(lock.refusal());
    case Guard::Unsupported:
        break;
    }
    if (!guarded)
        tellUnlocked(*folder);
    return fail(replaceLocked(files, ms, folder, guarded, at));
}

} // namespace rt
