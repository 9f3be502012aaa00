// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a group of files as one: each new file written beside its target, a record of the
// save committed once all are on the disk, then the renames.
#include "file_group_lock.h"
#include "file_group_notices.h"
#include "file_group_record.h"
#include "file_group_recovery.h"
#include "disk_clock.h"
#include "file_identity.h"
#include "files.h"
#include "files_base.h"
#include "folder_walk.h"
#include "overwrite_guard.h"
#include "own_writes.h"
#include "save_marks.h"
#include "save_times.h"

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

// The renames stopped part way after the save committed: the record stays, and the next save
// in the folder or the next start finishes the group (or, where a file changed meanwhile, tells
// it; `changed` is that file, or the end).
void tellUnfinished(const Dir& folder, const std::vector<Member>& ms, std::size_t stopped,
                    const std::string& why, std::size_t changed, std::vector<ToldMark> marks) {
    const std::string in = shown(folder.path().string());
    Notice n("Not every file could be put in place (" + why + "):",
             marks.empty() ? "They are put in place when files are next saved in " + in +
                                 " or, in a project folder, when the program next starts."
                           : "To keep the save's new contents, rename its hidden files over the "
                             "files they belong to.");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const std::string file = shown((*ms[i].dir / ms[i].file).string());
        const std::string hidden = shown((*ms[i].dir / ms[i].temporary).string());
        lines.push_back(i < stopped    ? file + " holds its new contents"
                        : i == changed ? file +
                                             " changed since the save began; its new "
                                             "contents are in " +
                                             hidden
                                       : file +
                                             " still holds what it held; its new contents "
                                             "are in " +
                                             hidden);
    }
    n.add(std::move(lines), std::move(marks));
    n.queue();
}

// What the save made of a member: the very file it wrote, at its stamp (where a share numbers
// files by path, a rename over one keeps its number, and the stamp tells), holding what it
// wrote where its time cannot tell.
Known madeBy(const Member& m, std::string_view bytes) {
    Known k;
    k.stamp = stampOf(m.written);
    k.dev = m.written.st_dev;
    k.ino = m.written.st_ino;
    k.sum = contentSum(bytes);
    return k;
}

// Closes the record on every way out.
struct Open {
    int fd = -1;
    ~Open() {
        if (fd >= 0)
            ::close(fd);
    }
};

using Files = std::vector<std::pair<Path, std::string>>;

// One save of a group under its folder's lock, a step at a time: the question's look again,
// the record and hidden files, the commit, the renames, the record's end.
class GroupSave {
  public:
    GroupSave(const Files& files, std::vector<Member>& ms, const std::shared_ptr<Dir>& folder,
              const FolderLock& lock, std::size_t& at)
        : files_(files), ms_(ms), folder_(folder), lock_(lock), at_(at) {}

    SysError run(bool asked) {
        // Cut-off saves first: one left for later could not be finished over these files.
        (void)recoverRecords(folder_, listRecords(*folder_), lock_.fileKey());
        if (asked)
            if (SysError e = askedOfStill(); e != SysError::None)
                return e;
        if (SysError e = plan(); e != SysError::None)
            return e;
        if (SysError e = begin(); e != SysError::None)
            return e;
        if (SysError e = commit(); e != SysError::None)
            return e;
        if (SysError e = putInPlace(); e != SysError::None)
            return e;
        return finish();
    }

  private:
    // The question about other programs' files was asked before the lock: what was written
    // since is asked about again, never replaced on the strength of an answer about another
    // file.
    SysError askedOfStill() {
        // The lock was written in this folder as this save took it: its time is a reading of
        // the disk's clock from before any byte this look reads.
        const ClockPass onePass(lock_.lastSeen());
        seen_.resize(ms_.size());
        sums_.resize(ms_.size());
        for (std::size_t i = 0; i < ms_.size(); ++i) {
            at_ = i;
            const OtherFile o = otherWrite(files_[i].first, &seen_[i]);
            if (o.why != OtherWrite::None)
                return SysError::OthersFileMeanwhile;
            sums_[i] = o.sum;
        }
        return SysError::None;
    }

    // A name that is no link is the file the look under the lock just found there.
    bool plainSeen(std::size_t i) const {
        return !ms_[i].elsewhere && ms_[i].file == ms_[i].name && i < seen_.size() && seen_[i];
    }

    // What the record names: each member's file, and what it was as the save began.
    SysError plan() {
        for (std::size_t i = 0; i < ms_.size(); ++i) {
            Member& m = ms_[i];
            at_ = i;
            if (SysError e = checkTarget(*m.dir, m.file, m.target, plainSeen(i) ? &*seen_[i] : nullptr);
                e != SysError::None)
                return e;
            RecordMember r;
            r.name = m.name;
            r.file = m.elsewhere        ? (*m.dir / m.file).string()
                     : m.file != m.name ? m.file
                                        : std::string();
            if (m.target.replacing)
                r.was = stampOf(m.target.was);
            record_.members.push_back(std::move(r));
        }
        return SysError::None;
    }

    // The record first, then the hidden files it names: a crash between two steps leaves
    // nothing the record does not account for. A name taken already (left by a crash, copied
    // in) gives another suffix.
    SysError begin() {
        for (int attempt = 0;; ++attempt) {
            at_ = 0;
            if (attempt == 10)
                return SysError::BadFileName;
            const std::string suffix = randomSuffix();
            name_ = recordName(suffix);
            groupStep();
            written_.fd = ::openat(folder_->fd(), name_.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (written_.fd < 0 && errno == EEXIST)
                continue;
            if (written_.fd < 0)
                return errnoError();
            bool taken = false;
            SysError e = writeBegun();
            if (e == SysError::None)
                e = writeHidden(suffix, taken);
            if (e == SysError::None)
                break;
            // Not begun after all: its hidden files and its record go (a crash meanwhile leaves
            // them to the next recovery, which does the same). Where another took the folder
            // for cut off meanwhile (this machine slept past the lock's time), it may have put
            // them away itself: the write failed for that, and the user hears that another
            // program holds the folder, never of a file not found.
            ::close(std::exchange(written_.fd, -1));
            (void)dropSave(*folder_, name_, madeFiles(ms_));
            for (Member& m : ms_)
                m.made = false;
            if (lost() && lock_.whyLost() == SysError::FolderBusy)
                return SysError::FolderBusy;
            if (!taken)
                return e;
        }
        for (std::size_t i = 0; i < ms_.size(); ++i)
            record_.members[i].made = stampOf(ms_[i].written);
        return SysError::None;
    }

    // The record as the save begins. A file last written in the tick of the disk's clock this
    // save writes in (the record's time is that clock's now) could be written again in that
    // tick without a trace in its time: what it holds tells a recovery whether it is still the
    // file this save began with. Any file written earlier shows a later write by its time alone.
    // Until it commits, the record need not wait for the disk: a power cut before then leaves at
    // most hidden files beside files never touched.
    SysError writeBegun() {
        struct stat began {};
        if (::fstat(written_.fd, &began) != 0)
            return errnoError();
        learnDiskTime(began.st_dev, began.st_mtim);
        for (std::size_t i = 0; i < ms_.size(); ++i) {
            RecordMember& r = record_.members[i];
            r.wasSum.reset();
            if (r.was && coarseTime(r.was->nsec) &&
                r.was->sec >= timeOf(began.st_mtim).sec - SharedTickSeconds)
                // Of the file as the record's stamp says it: grown since, the stamp tells. The
                // look under the lock found the very file the record names, and knew what it held
                // where it had read it or this program wrote it: not read again.
                r.wasSum = plainSeen(i) && sums_[i]
                               ? sums_[i]
                               : contentSum(*ms_[i].dir, ms_[i].file, ms_[i].target.was,
                                            static_cast<std::uint64_t>(ms_[i].target.was.st_size));
        }
        begun_ = begunText(record_);
        return writeAll(written_.fd, begun_);
    }

    // Each member's new contents in a hidden file beside it; `taken` where one's name stood
    // already.
    SysError writeHidden(const std::string& suffix, bool& taken) {
        for (std::size_t i = 0; i < ms_.size(); ++i) {
            Member& m = ms_[i];
            at_ = i;
            m.temporary = hiddenName(m.file, suffix);
            groupStep();
            const int fd = ::openat(m.dir->fd(), m.temporary.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                taken = errno == EEXIST;
                return errnoError();
            }
            m.made = true;
            const std::string& bytes = files_[i].second;
            if (SysError e = fillTemporary(
                    fd, [&bytes](int out) { return writeAll(out, bytes); }, m.target, &m.written,
                    &m.id);
                e != SysError::None)
                return e;
        }
        return SysError::None;
    }

    // Another machine took the folder's lock for gone (this one slept, or the share stalled,
    // past its time) and may be putting this save right: nothing more is done, and the save is
    // tried again as any save held up by another program is.
    bool lost() const { return !lock_.stillHeld(); }

    // The commit: once the record says what each new file is and the names are on the disk, the
    // save is finished by whoever comes next, should this one stop.
    SysError commit() {
        at_ = 0;
        groupStep();
        if (lost()) {
            ::close(std::exchange(written_.fd, -1));
            (void)dropSave(*folder_, name_, madeFiles(ms_));
            return lock_.whyLost();
        }
        SysError e = writeAll(written_.fd, commitText(begun_, record_));
        if (e == SysError::None && syncDescriptor(written_.fd) != 0)
            e = errnoError();
        if (::close(std::exchange(written_.fd, -1)) != 0 && e == SysError::None)
            e = errnoError();
        if (e == SysError::None)
            e = syncFolders(*folder_, ms_);
        if (e != SysError::None)
            // Not known to be on the disk: not committed, and nothing has been renamed yet.
            (void)dropSave(*folder_, name_, madeFiles(ms_));
        return e;
    }

    // Committed, the lock lost: whoever took it finishes the group from the record. Where it has
    // finished it meanwhile, the files hold what this save made: saved, as it is; otherwise the
    // folder is busy, and nothing is said of files and hidden files that are the taker's to put
    // right. Where no look at the lock could be had, the save fails with the looks' failure, and
    // the next save or start finishes the group.
    SysError settledByTaker() const {
        for (std::size_t j = 0; j < ms_.size(); ++j)
            if (match(*ms_[j].dir, ms_[j].file, see(*ms_[j].dir, ms_[j].file, true),
                      madeBy(ms_[j], files_[j].second)) != Match::Same)
                return lock_.whyLost();
        rememberWrites();
        return SysError::None;
    }

    SysError putInPlace() {
        for (std::size_t i = 0; i < ms_.size(); ++i) {
            at_ = i;
            groupStep();
            if (lost())
                return settledByTaker();
            if (SysError r = renameIn(*ms_[i].dir, ms_[i].temporary, *ms_[i].dir, ms_[i].file);
                r != SysError::None) {
                // Judged after the rename failed: a taker may have put the save's hidden files
                // in place between the look and the rename, and none is left to name. A hidden
                // file gone is one only a taker moves, and says so where a share's client still
                // shows this holder's lock for a while after another machine took it.
                if (r == SysError::FileNotFound || lost())
                    return settledByTaker();
                tellUnfinished(*folder_, ms_, i, sysErrorText(r), ms_.size(), {});
                return r;
            }
        }
        return SysError::None;
    }

    // The renames on the disk before the record goes. Where the disk cannot say so, the record
    // stays: the next recovery finds the group whole and removes it.
    SysError finish() {
        const bool durable = syncFolders(*folder_, ms_) == SysError::None;
        rememberWrites();
        if (durable) {
            groupStep();
            if (!lost())
                (void)removeIn(*folder_, name_);
        }
        return SysError::None;
    }

    void rememberWrites() const {
        for (std::size_t j = 0; j < ms_.size(); ++j) {
            const Member& m = ms_[j];
            // A name that is no link is looked at through its folder, once.
            struct stat after {};
            const bool seen = !m.elsewhere && m.file == m.name &&
                              ::fstatat(m.dir->fd(), m.file.c_str(), &after,
                                        AT_SYMLINK_NOFOLLOW) == 0;
            rememberWrite(files_[j].first, files_[j].second.size(),
                          contentSum(files_[j].second), m.id, seen ? &after : nullptr);
        }
    }

    const Files& files_;
    std::vector<Member>& ms_;
    const std::shared_ptr<Dir>& folder_;
    const FolderLock& lock_;
    std::size_t& at_;
    GroupRecord record_;
    std::string begun_, name_;
    Open written_;
    std::vector<std::optional<struct stat>> seen_; // what the look under the lock found
    std::vector<std::optional<std::uint64_t>> sums_; // and what it knew the files held
};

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
        const Path name = absoluteName(files[i].first, ec);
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
    switch (lock.take(*folder)) {
    case Taken::Held:
        break;
    case Taken::Busy:
    case Taken::NeverLock:
    case Taken::Stuck:
        return fail(SysError::FolderBusy);
    case Taken::Here:
        return fail(SysError::FolderBusyHere);
    case Taken::Failed:
        return fail(lock.refusal());
    }
    return fail(GroupSave(files, ms, folder, lock, at).run(mark != nullptr));
}

} // namespace rt
