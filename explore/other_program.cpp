// SPDX-License-Identifier: GPL-3.0-or-later
#include "other_program.h"

#include "forms/file_waits.h"
#include "forms/lifetime.h"
#include "group_records.h"
#include "record.h"
#include "runtime/files_base.h"
#include "runtime/files_testing.h"
#include "runtime/folder_walk.h"
#include "runtime/lock_steps.h"
#include "runtime/lock_text.h"
#include "runtime/overwrite_guard.h"
#include "runtime/process_table.h"
#include "runtime/shown_names.h"
#include "session.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace explore {

namespace {

OtherProgram* current = nullptr;

std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Longer than any run takes: how long a save waits is counted in its tries, never by the clock.
constexpr long long NoClockWait = 24LL * 3600 * 1000;

// On a share: the holder of a lock writes it again this often, and a lock unwritten for so long
// is taken over, both in the run's time. The other program writes its lock again at each try of
// the program's, and a kill's lock is dated past the stale time: which lock is at work never
// hangs on how fast the machine runs the run.
constexpr long long RefreshMs = 100;
constexpr long long StaleMs = 5000;
std::atomic<long long> runMs{0};
long long runClock() {
    return runMs.load();
}

std::string fileText(const rt::Path& p) {
    return rt::readFile(p, std::numeric_limits<std::size_t>::max()).value_or(std::string());
}

// The file's bytes as another program of the suite saves it again: a blank line more at its end,
// as an editor leaves it. Never the bytes the program wrote, which the file would be its own
// again by (a second write of the other program's included).
std::string otherBytes(const std::string& bytes) {
    return bytes + "\r\n";
}

struct stat lockStat(const rt::Path& folder) {
    struct stat st {};
    if (::lstat((folder / rt::detail::LockFileName).c_str(), &st) != 0)
        st = {};
    return st;
}

// The files of a folder a user sees, each as it stands (its file, size and time).
std::map<std::string, std::string> shownFiles(const rt::Path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        struct stat st {};
        if (name.starts_with(".") || ::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (const auto r = rt::detail::parseRecordName(name); r)
            continue;
        out[name] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

// A copy of `from` in `to` as `cp -a` makes it (each file's bytes, rights and times), or with
// `links`, as `cp -al` does (a second name of each file). False where the disk refuses it.
bool copyFolder(const rt::Path& from, const rt::Path& to, bool links) {
    std::error_code ec;
    if (!std::filesystem::create_directory(to, ec))
        return false;
    for (const auto& e : std::filesystem::directory_iterator(from, ec)) {
        const rt::Path target = to / e.path().filename();
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!copyFolder(e.path(), target, links))
                return false;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        if (links) {
            if (::link(e.path().c_str(), target.c_str()) != 0)
                return false;
            continue;
        }
        const std::string bytes = fileText(e.path());
        const int fd =
            ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
        if (fd < 0)
            return false;
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        const bool copied = rt::detail::writeAll(fd, bytes) == rt::SysError::None &&
                            ::fchmod(fd, st.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
        ::close(fd);
        if (!copied)
            return false;
    }
    return true;
}

// In a forked child that stands for another program: nothing of the run's own watching goes with
// it, it waits for no lock, knows nothing of the run's own writes and, where `local`, takes its
// folder as on this machine's disk.
void startApart(bool local) {
    rt::testing::setGroupSteps(nullptr);
    rt::testing::setLockTry(nullptr);
    if (local)
        rt::testing::setFolderKind(rt::testing::FolderKind::Local);
    rt::testing::setLockWait(0);
    rt::testing::forgetOwnWrites();
}

// Another program, a process of its own, saves a group of two files into `folder` without
// waiting: 0 where it went through, 1 where it found the folder held, 2 where another failure
// stopped it, and more where it ended otherwise.
int saveApart(const rt::Path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The copy lies on this machine's disk.
        startApart(true);
        const rt::SysError e = rt::replaceFiles(
            {{folder / "other.var", "another program's"}, {folder / "other.prd", "save"}});
        ::_exit(e == rt::SysError::None ? 0 : e == rt::SysError::FolderBusy ? 1 : 2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A machine whose clock runs five minutes ahead of the disk's, and a third program that rewrites
// a file in place as that machine's save takes the folder's lock: as many bytes, other ones.
namespace ahead {
rt::Path file;
// The second the machine's save last wrote the file in, as the disk keeps it; whether the rewrite
// fell in that second.
std::int64_t second = 0;
bool sameSecond = false;
long long clock() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return (static_cast<long long>(t.tv_sec) + 300) * 1'000'000'000 + t.tv_nsec;
}
void rewriteInPlace(int) {
    std::string bytes = fileText(file);
    if (bytes.empty())
        return;
    bytes.front() = bytes.front() == 'x' ? 'y' : 'x';
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const bool written = rt::detail::writeAll(fd, bytes) == rt::SysError::None;
    struct stat st {};
    sameSecond = written && ::fstat(fd, &st) == 0 && st.st_mtim.tv_sec == second;
    ::close(fd);
}
} // namespace ahead

// The holder of a save stopped inside its renames: once it has looked whether it still holds the
// folder's lock, just before it puts the second of its three files in place.
namespace stopping {
constexpr const char* First = "stopped.var";
constexpr const char* Second = "stopped.prd";
constexpr const char* Last = "stopped.txt";
int renameStopping(int fromDir, const char* from, int toDir, const char* to) {
    if (std::string(to) == Second)
        ::raise(SIGSTOP);
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace stopping

// Another program of the suite, a process of its own on a machine whose clock runs ahead of the
// disk's, on a disk of whole seconds, saves two files into `folder`, then saves them again as a
// program does: it asks of each whether another program wrote it (no one has), and as its save
// takes the folder's lock a third program rewrites one in place, as many bytes in the same
// second. The save under the lock must find it another's: only the disk's clock tells whether a
// write after the look could still show the file's time. 0 where it did, 1 where the rewrite was
// saved over unasked, 2 where the rewrite never fell in the second of the file's write, and more
// where it failed otherwise.
int saveAhead(const rt::Path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        startApart(true);
        rt::testing::setWholeSecondTimes(true);
        rt::testing::setWallClock(&ahead::clock);
        ahead::file = folder / "ahead.var";
        // Tried again where a second ended between the write and the rewrite: no clock can
        // tell a write of a later second apart, and none need.
        for (int tries = 0; tries < 5; ++tries) {
            const std::string n = std::to_string(tries);
            if (rt::replaceFiles({{ahead::file, "first var " + n},
                                  {folder / "ahead.prd", "prd"}}) != rt::SysError::None)
                ::_exit(3);
            struct stat st {};
            if (::stat(ahead::file.c_str(), &st) != 0)
                ::_exit(4);
            ahead::second = st.st_mtim.tv_sec;
            const std::vector<std::pair<rt::Path, std::string>> again = {
                {ahead::file, "second var " + n}, {folder / "ahead.prd", "prd " + n}};
            const rt::SaveMark mark(again);
            for (const auto& [file, bytes] : again)
                if (rt::otherWrite(file).why != rt::OtherWrite::None)
                    ::_exit(5);
            ahead::sameSecond = false;
            rt::testing::setLockTry(&ahead::rewriteInPlace);
            const rt::SysError e = rt::replaceFiles(again, nullptr, &mark);
            rt::testing::setLockTry(nullptr);
            if (!ahead::sameSecond)
                continue;
            ::_exit(e == rt::SysError::OthersFileMeanwhile ? 0 : e == rt::SysError::None ? 1 : 6);
        }
        ::_exit(2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

OtherProgram::OtherProgram(std::uint64_t seed, std::vector<rt::Path> folders, OtherWays ways,
                           std::function<void(const std::string&)> note,
                           std::function<void()> whileWaiting)
    : seed_(seed), folders_(std::move(folders)), ways_(ways), note_(std::move(note)),
      whileWaiting_(std::move(whileWaiting)) {
    current = this;
    usualWait_ = rt::testing::setLockWait(NoClockWait);
    rt::testing::setLockTry(&lockTry);
    if (ways_.share) {
        rt::testing::setFolderKind(rt::testing::FolderKind::ProcessLocal);
        rt::testing::setLockTimes(RefreshMs, StaleMs);
        rt::testing::setLockClock(&runClock);
    }
}

OtherProgram::~OtherProgram() {
    if (stopped_)
        endHolder(false);
    if (fd_ >= 0) {
        rt::testing::dropLockAs(heldFolder_.string(), ::getppid());
        ::close(fd_);
    }
    rt::testing::setLockTry(nullptr);
    rt::testing::setLockWait(usualWait_);
    if (ways_.share) {
        rt::testing::setFolderKind(rt::testing::FolderKind::Judged);
        rt::testing::setLockTimes(-1, -1);
        rt::testing::setLockClock(nullptr);
    }
    current = nullptr;
}

std::uint64_t OtherProgram::draw(int step, std::uint64_t what) const {
    return mix(seed_ * 0x100000001B3ull ^ static_cast<std::uint64_t>(step) ^ (what << 40));
}

void OtherProgram::passTime(int milliseconds) {
    runMs += milliseconds;
}

void OtherProgram::programStarted() {
    saved_.clear();
    wrote_.reset();
}

void OtherProgram::afterStep(int step) {
    step_ = step + 1;
    checkAnswered();
    // A file the program has not saved again for a while: it may write another.
    if (wrote_ && step - wrote_->step > 20)
        wrote_.reset();
    wroteThisStep_ = false;
    if (!leftover_.empty() && lockStat(leftover_).st_ino != leftoverInode_) {
        ++met.takenByTime;
        note_("the killed program's lock in " + leftover_.filename().string() +
              " was taken over by its time");
        leftover_.clear();
    }
    if (planted_) {
        Planted& p = *planted_;
        p.tries = 0;
        std::error_code ec;
        if (!p.cleared && (p.told || step - p.step > 15)) {
            // Cleared as a user clears it once told, or after a while where no save met it.
            std::filesystem::remove(p.path, ec);
            p.cleared = true;
            p.step = step;
            note_("another program removes " + p.path.filename().string() + " from " +
                  p.folder.filename().string());
        } else if (p.cleared && step - p.step > 20) {
            planted_.reset();
        }
    }
    if (ways_.clockApart && draw(step, 11) % 25 == 0)
        saveOnAMachineAhead();
    if (stopped_ && (stopped_->woken || step - stopped_->step > 40))
        endHolder(stopped_->woken);
    else if (ways_.stops && !stopped_ && fd_ < 0 && draw(step, 13) % 15 == 0)
        stopHolder(folders_.back(), step);
    if (fd_ >= 0) {
        checkOwnLock("between two steps");
        checkUntouched();
        if (step >= until_)
            release("is done");
        return;
    }
    const std::uint64_t d = draw(step, 0);
    if (ways_.writes && !wrote_ && !saved_.empty() && draw(step, 1) % 6 == 0) {
        auto it = saved_.begin();
        std::advance(it, static_cast<long>((d >> 4) % saved_.size()));
        write(it->first, step, false);
    }
    if (ways_.plants && !planted_ && draw(step, 9) % 12 == 0) {
        plant(folders_[(d >> 8) % 4 == 0 ? 0 : folders_.size() - 1], step, draw(step, 10));
        return;
    }
    if (d % 6 != 0)
        return;
    // Mostly the project folder, where the programs save their groups.
    const rt::Path& folder = folders_[(d >> 8) % 4 == 0 ? 0 : folders_.size() - 1];
    // Nothing holds a folder it left what can never be a lock in, until a save there went
    // through once it was removed: that save meets nothing else. Nor one a stopped holder holds.
    if ((planted_ && planted_->folder == folder) || (stopped_ && stopped_->folder == folder))
        return;
    // As the programs lock a folder for a save: its lock file, naming a process that runs (the
    // run's parent) as another program's does.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!rt::testing::takeLockAs(folder.string(), ::getppid())) {
        ::close(fd);
        return;
    }
    hold(folder, fd, step, d);
    note_("another program saves in " + folder.filename().string() + " until step " +
          std::to_string(until_) +
          (releaseAt_ == 0 ? ", outlasting any wait (" + std::to_string(giveUpEvery_) + " tries)"
                           : ", done after " + std::to_string(releaseAt_) + " tries of a wait"));
}

void OtherProgram::hold(const rt::Path& folder, int fd, int step, std::uint64_t d) {
    fd_ = fd;
    heldFolder_ = folder;
    lockInode_ = lockStat(folder).st_ino;
    until_ = step + 1 + static_cast<int>((d >> 16) % 10);
    tries_ = 0;
    waitsHeld_ = 0;
    // One save in four outlasts any wait: the program's saves wait for it, and fail once their
    // wait (so many tries of the run's time) is over. Otherwise it is done after some tries of a
    // waiting save, or at its step.
    const bool outlasting = (d >> 24) % 4 == 0;
    releaseAt_ = outlasting ? 0 : 1 + static_cast<int>((d >> 32) % 20);
    giveUpEvery_ = outlasting ? 2 + static_cast<int>((d >> 40) % 20) : 0;
    rt::testing::setLockWait(NoClockWait);
}

void OtherProgram::release(const std::string& why) {
    checkOwnLock("as it let it go");
    checkUntouched();
    tookOver_ = false;
    untouched_.clear();
    rt::testing::dropLockAs(heldFolder_.string(), ::getppid());
    ::close(fd_);
    fd_ = -1;
    waiting_ = false;
    rt::testing::setLockWait(NoClockWait);
    note_("the other program's save " + why + " (" + std::to_string(tries_) +
          " tries of this program's saves held up)");
}

bool OtherProgram::heldBy(int fd) const {
    struct stat a {
    }, b{};
    return fd_ >= 0 && ::fstat(fd, &a) == 0 && ::fstat(fd_, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

void OtherProgram::lockTry(int dirFd) {
    if (!current)
        return;
    OtherProgram& o = *current;
    if (o.plantedTry(dirFd))
        return;
    if (!o.heldBy(dirFd)) {
        // Another program saves a file of the folder just before this save takes its lock: the
        // save looks again under the lock, and asks.
        if (o.ways_.writes && !o.wrote_ && !o.wroteThisStep_ && o.draw(o.step_, 2) % 2 == 0)
            for (const auto& [folder, names] : o.saved_) {
                struct stat a {
                }, b{};
                if (::fstat(dirFd, &a) == 0 && ::stat(folder.c_str(), &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
                    o.write(folder, o.step_, true);
                    break;
                }
            }
        return;
    }
    if (o.ways_.share) {
        // Another machine's lock, written again more often than anyone looks at it: fresh at
        // every try, by the share's own clock.
        o.checkOwnLock("at a try of this program's save");
        (void)::utimensat(dirFd, rt::detail::LockFileName, nullptr, AT_SYMLINK_NOFOLLOW);
        // The share's clock set back since this machine last read it: by what it learnt then,
        // the lock just written looks past its time.
        if (o.ways_.clockApart &&
            o.draw(o.step_, 12 + static_cast<std::uint64_t>(o.tries_)) % 3 == 0) {
            runMs += 3 * StaleMs;
            ++o.met.clockSteps;
            o.note_("this machine's lock clock steps " + std::to_string(3 * StaleMs / 1000) +
                    " s ahead of the share's as this program's save meets the other machine's "
                    "lock, just written");
        }
    }
    const auto now = std::chrono::steady_clock::now();
    if (forms::programEnding()) {
        ++o.met.triesAfterEnd;
        // The time between two tries is 20 ms of sleep then: a try within a few ms of the one
        // before has not waited at all.
        if (o.waiting_ && now - o.lastTry_ < std::chrono::milliseconds(5))
            ++o.met.spunAfterEnd;
    }
    o.lastTry_ = now;
    ++o.tries_;
    if (!o.waiting_) {
        ++o.met.waits;
        if (++o.waitsHeld_ > 1)
            ++o.met.sameHolder;
    }
    if (o.releaseAt_ == 0) {
        // Each wait of the program's saves lasts so many tries, then is over: its save fails.
        // The next save waits anew.
        const bool over = o.tries_ % o.giveUpEvery_ == 0;
        rt::testing::setLockWait(over ? 0 : NoClockWait);
        o.waiting_ = !over;
        if (over) {
            ++o.met.gaveUp;
            o.note_("the program's save gives up its wait (" + std::to_string(o.tries_) +
                    " tries held up)");
        }
        return;
    }
    if (o.tries_ < o.releaseAt_) {
        o.waiting_ = true;
        return;
    }
    // Done just before this try makes the lock.
    o.release("is done while this program's save waits");
}

void OtherProgram::saveOnAMachineAhead() {
    const rt::Path base = folders_.front().parent_path();
    std::string made = (base / "ahead-XXXXXX").string();
    if (!::mkdtemp(made.data()))
        return;
    const int e = saveAhead(rt::Path(made));
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
    if (e == 1)
        fail("another program, on a machine whose clock runs ahead of the disk's, saved over a "
             "file a third program rewrote in place in the second of its look, as its save took "
             "the folder's lock, without finding it another's: the file's time was judged by "
             "the machine's clock, not the disk's");
    if (e != 0 && e != 2)
        fail("another program's save on a machine whose clock runs ahead of the disk's failed (" +
             std::to_string(e) + ")");
    met.rewritesFound += e == 0;
    note_("another program saves on a machine whose clock runs ahead of the disk's" +
          std::string(e == 0 ? ", and finds a file rewritten in the second of its look another's"
                             : ", the rewrite falling in a later second each time"));
}

// Another machine saves three files in `folder` and is stopped just before it puts the second in
// place (the machine suspended, the share stalled), its lock left unwritten past its time.
void OtherProgram::stopHolder(const rt::Path& folder, int step) {
    if (lockStat(folder).st_ino != 0 || !recordsIn(folders_.front()).empty())
        return;
    const std::string last = "the last file of a save stopped at step " + std::to_string(step);
    const pid_t run = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Never left stopped by a run that failed: it ends with the run.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != run)
            ::_exit(2);
        startApart(false);
        rt::testing::setRename(&stopping::renameStopping);
        const rt::SysError e = rt::replaceFiles({{folder / stopping::First, "stopped var"},
                                                 {folder / stopping::Second, "stopped prd"},
                                                 {folder / stopping::Last, last}});
        ::_exit(e == rt::SysError::None ? 0 : e == rt::SysError::FolderBusy ? 1 : 2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, WUNTRACED) != pid)
        return;
    Stopped s{pid, folder, {}, last, step, false, false};
    for (const LeftRecord& r : recordsIn(folders_.front()))
        if (r.folder == folder && r.group.committed && r.group.members.size() == 3 &&
            r.group.members.front().target() == stopping::First)
            s.record = r.file;
    stopped_ = std::move(s);
    if (!WIFSTOPPED(status) || stopped_->record.empty()) {
        // It never got so far: what it left goes.
        note_("another machine's save in " + folder.filename().string() +
              " ends before it is stopped");
        endHolder(false);
        return;
    }
    // Unwritten past its time by any clock the program may go by.
    const rt::Path lock = folder / rt::detail::LockFileName;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 600;
    (void)::utimensat(AT_FDCWD, lock.c_str(), times, AT_SYMLINK_NOFOLLOW);
    ++met.holdersStopped;
    note_("another machine's save of three files in " + folder.filename().string() +
          " is stopped just before it puts " + stopping::Second +
          " in place, its lock unwritten past its time");
}

// At a step of a save or a start of the program's that took the stopped holder's lock: the
// holder wakes and puts its second file in place, and a third program writes that file anew,
// before the taker, which found the file's hidden file there when it judged the save, puts it
// in place.
void OtherProgram::wakeHolder() {
    if (!stopped_ || stopped_->woken)
        return;
    const int fd = ::open(stopped_->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const rt::detail::Found f = rt::detail::look(fd, rt::detail::LockFileName);
    ::close(fd);
    if (f.is != rt::detail::Found::Is::Lock || !f.holder.known ||
        f.holder.pid != rt::detail::thisProcess())
        return;
    // Only as the taker is about to put the second file in place: its save still recorded, its
    // second file's hidden file still there (a start of the program, which no step watches, may
    // have finished it whole already).
    const std::optional<rt::detail::RecordName> r =
        rt::detail::parseRecordName(stopped_->record.filename().string());
    std::error_code ec;
    if (!r || !std::filesystem::exists(stopped_->record, ec) ||
        !std::filesystem::exists(
            stopped_->folder / rt::detail::hiddenName(stopping::Second, r->suffix), ec))
        return;
    ::kill(stopped_->pid, SIGCONT);
    int status = 0;
    (void)::waitpid(stopped_->pid, &status, 0);
    stopped_->pid = -1;
    stopped_->woken = true;
    const rt::Path second = stopped_->folder / stopping::Second;
    const rt::Path made = stopped_->folder / "~third-program.tmp";
    const int out = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        (void)rt::detail::writeAll(out, "a third program's");
        ::close(out);
        if (::rename(made.c_str(), second.c_str()) != 0)
            ::unlink(made.c_str());
    }
    ++met.holdersWoken;
    note_("the stopped machine wakes as this program, having taken its lock for gone, finishes "
          "its save, and puts " +
          std::string(stopping::Second) + " in place itself; a third program writes " +
          stopping::Second + " anew at once");
}

// The step after it woke (or long after it was stopped, where no save of the program came): its
// second file held neither its save's bytes nor the bytes it held before, so its save cannot be
// finished whole, and its last file is left as it stood (none) until the user is told. Then
// everything of it goes, as the user clears it away.
void OtherProgram::endHolder(bool check) {
    Stopped s = std::move(*stopped_);
    stopped_.reset();
    if (check && !s.killed && !std::filesystem::exists(s.record) &&
        fileText(s.folder / stopping::Last) == s.last)
        fail(std::string("a save of another machine, woken inside its renames, was finished "
                         "around a file a third program wrote since its holder put it in place: ") +
             stopping::Last + " in " + s.folder.filename().string() +
             " was put in place and the "
             "save's record removed, though " +
             stopping::Second + " holds neither what the save " + "made nor what it held before");
    if (s.pid > 0) {
        ::kill(s.pid, SIGKILL);
        int status = 0;
        (void)::waitpid(s.pid, &status, 0);
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(s.folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("stopped.") || name.starts_with(".stopped.") ||
            (!s.record.empty() && name.starts_with(s.record.filename().string())))
            std::filesystem::remove(e.path(), ec);
    }
    const int fd = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const rt::detail::Found f = rt::detail::look(fd, rt::detail::LockFileName);
        if (f.is == rt::detail::Found::Is::Lock && f.holder.known &&
            f.holder.pid != rt::detail::thisProcess() && f.holder.pid != ::getppid())
            (void)::unlinkat(fd, rt::detail::LockFileName, 0);
        ::close(fd);
    }
}

bool OtherProgram::stoppedHoldersRecord(const rt::Path& record) const {
    return stopped_ && !stopped_->record.empty() && stopped_->record == record;
}

void OtherProgram::programKilled() {
    if (stopped_ && stopped_->woken)
        stopped_->killed = true;
}

void OtherProgram::write(const rt::Path& folder, int step, bool underLock) {
    const std::vector<std::string>& names = saved_[folder.string()];
    if (names.empty())
        return;
    const rt::Path file = folder / names[draw(step, 3) % names.size()];
    const std::string bytes = otherBytes(fileText(file));
    // As a program saves: a new file put in its place.
    const rt::Path made = folder / "~other-program.tmp";
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool written = rt::detail::writeAll(fd, bytes) == rt::SysError::None;
    ::close(fd);
    if (!written || ::rename(made.c_str(), file.c_str()) != 0) {
        ::unlink(made.c_str());
        return;
    }
    wrote_ = Written{file, bytes, underLock, step, 0, false, false, {}};
    wroteThisStep_ = true;
    ++met.wrote;
    met.wroteUnderLock += underLock;
    note_("another program writes " + file.filename().string() +
          (underLock ? ", as this program's save takes the folder's lock" : ""));
}

void OtherProgram::answered(const std::string& text, bool yes) {
    if (!wrote_ || text.find("\"" + wrote_->file.filename().string() + "\"") == std::string::npos ||
        text.find("Replace") == std::string::npos)
        return;
    wrote_->answer = yes ? 1 : -1;
    wrote_->savedAfter = false;
    wrote_->committedAfter = false;
    wrote_->underLock = false;
    ++(yes ? met.askedYes : met.askedNo);
}

// At the end of the step the question was answered in: No keeps the other program's bytes,
// where no later save took the file; Yes puts the program's in their place, where its save
// committed.
void OtherProgram::checkAnswered() {
    if (!wrote_ || wrote_->answer == 0)
        return;
    const Written w = *wrote_;
    wrote_.reset();
    const bool other = fileText(w.file) == w.bytes;
    if (w.answer < 0 && !w.savedAfter) {
        if (!other)
            fail(w.file.filename().string() +
                 " no longer holds what another program wrote, though the user answered No to "
                 "replacing it");
        ++met.foundAsAnswered;
    } else if (w.answer > 0 && w.committedAfter) {
        if (other)
            fail(w.file.filename().string() +
                 " still holds what another program wrote, though the user answered Yes to "
                 "replacing it and the save committed");
        ++met.foundAsAnswered;
    }
}

void OtherProgram::groupStep(int step, bool killArmed) {
    if (!current)
        return;
    current->wakeHolder();
    current->copyDuringSave(step);
    current->watchRecords(killArmed);
}

// As a user backs up a folder while a save is at work in it: the copy takes the save's lock
// along, which names a process that runs (this one) and says it holds its file; but it holds
// nothing in the copy, and a save there goes through at once, as much in the copy by hard links,
// whose lock is a second name of the very file held.
void OtherProgram::copyDuringSave(int groupStep) {
    if (!ways_.copies || groupStep != 0 || draw(step_, 7 + recordsSeen_.size()) % 4 != 0)
        return;
    for (const rt::Path& folder : folders_) {
        if ((fd_ >= 0 && folder == heldFolder_) || lockStat(folder).st_ino == 0)
            continue;
        // Only the lock: a save's record stands for a save the copy would be put right from.
        bool records = false;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            records = records || rt::detail::parseRecordName(e.path().filename().string());
        if (records)
            continue;
        const rt::Path base = folders_.front().parent_path();
        std::string made = (base / "copy-XXXXXX").string();
        if (!::mkdtemp(made.data()))
            return;
        const rt::Path copies(made);
        const rt::Path plain = copies / "cp-a", linked = copies / "cp-al";
        std::vector<std::pair<rt::Path, std::string>> copied;
        if (copyFolder(folder, plain, false))
            copied.push_back({plain, "a copy"});
        if (copyFolder(folder, linked, true))
            copied.push_back({linked, "a copy by hard links"});
        for (const auto& [copy, what] : copied) {
            const int e = saveApart(copy);
            if (e != 0)
                fail("another program's save into " + what + " of " + folder.filename().string() +
                     ", made as this program's save held the folder's lock, did not go through (" +
                     (e == 1   ? std::string("the folder was held")
                      : e == 2 ? std::string("it failed")
                               : "it ended with " + std::to_string(e)) +
                     "): a copied lock was taken for one at work");
        }
        std::filesystem::remove_all(copies, ec);
        ++met.copiedDuringSave;
        note_("another program copies " + folder.filename().string() +
              " as this program's save holds it, and saves into " + std::to_string(copied.size()) +
              " copies of it");
        return;
    }
}

void OtherProgram::watchRecords(bool killArmed) {
    for (const LeftRecord& r : recordsIn(folders_.front())) {
        if (stoppedHoldersRecord(r.file))
            continue;
        const std::string key = r.file.string();
        if (wrote_ && r.file == wrote_->record && r.group.committed)
            wrote_->committedAfter = true;
        if (!recordsSeen_.insert(key).second)
            continue;
        // No save goes on where what can never be a lock stands: it would go unguarded.
        if (planted_ && !planted_->cleared && planted_->folder == r.folder)
            fail("a save in " + r.folder.filename().string() + " went on beside " + planted_->what +
                 " (" + planted_->path.filename().string() +
                 "), with no lock to keep another program out: it was not refused");
        if (planted_ && planted_->cleared && planted_->folder == r.folder) {
            ++met.throughOnceCleared;
            note_("this program's save in " + r.folder.filename().string() + " goes through once " +
                  planted_->path.filename().string() + " was removed");
            planted_.reset();
        }
        std::vector<std::string> names;
        for (const rt::detail::RecordMember& m : r.group.members)
            if (!m.elsewhere())
                names.push_back(m.target());
        saved_[r.folder.string()] = names;
        if (wrote_ && wrote_->file.parent_path() == r.folder) {
            const bool ofIt = std::find(names.begin(), names.end(),
                                        wrote_->file.filename().string()) != names.end();
            // The first save in the folder after the other program wrote as it took the lock:
            // where it saves that file, it asked again first.
            if (ofIt && wrote_->underLock)
                fail("a save replaces " + wrote_->file.filename().string() +
                     ", which another program wrote as the save took the folder's lock, "
                     "without asking: the look under the lock missed it");
            wrote_->underLock = false;
            if (ofIt && wrote_->answer != 0) {
                wrote_->savedAfter = true;
                wrote_->record = r.file;
                wrote_->committedAfter = r.group.committed;
            }
        }
        if (ways_.share && !killArmed && fd_ < 0 && !planted_ &&
            draw(step_, 4 + recordsSeen_.size()) % 3 == 0)
            takeOver(r.folder, draw(step_, 5));
    }
}

// Another machine takes the folder's lock of the program's save for gone (the program's machine
// slept past the lock's time, or the share stalled), and holds the folder: the save finds its
// lock lost before its commit and saves nothing until the folder is given back.
void OtherProgram::takeOver(const rt::Path& folder, std::uint64_t d) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::unlink((folder / rt::detail::LockFileName).c_str());
    if (!rt::testing::takeLockAs(folder.string(), ::getppid())) {
        ::close(fd);
        return;
    }
    hold(folder, fd, step_, d);
    releaseAt_ = 1 + static_cast<int>((d >> 32) % 6);
    giveUpEvery_ = 0;
    tookOver_ = true;
    // The save finds its lock lost and waits at once, before any try meets this lock: its
    // first wait is the run's time too. A save that waited already goes on with that wait.
    if (!forms::saveWaits())
        ++met.waits;
    waiting_ = true;
    untouched_ = shownFiles(folder);
    ++met.tookOver;
    note_("another machine takes the lock of this program's save in " + folder.filename().string() +
          " for gone, until step " + std::to_string(until_) + " or " + std::to_string(releaseAt_) +
          " tries of a wait");
}

void OtherProgram::checkOwnLock(const char* when) const {
    if (!ways_.share || fd_ < 0)
        return;
    if (lockStat(heldFolder_).st_ino != lockInode_)
        fail("the other machine's lock of " + heldFolder_.filename().string() + ", written again " +
             "at every try of this program's, was taken over " + when +
             ": a lock at work was judged gone");
}

void OtherProgram::checkUntouched() {
    if (!tookOver_)
        return;
    const auto now = shownFiles(heldFolder_);
    for (const auto& [name, was] : untouched_) {
        const auto is = now.find(name);
        if (is == now.end() || is->second != was)
            fail(name + " in " + heldFolder_.filename().string() +
                 " changed while another machine held the folder, having taken the program's "
                 "lock for gone: a save went on under a lock it had lost");
    }
    ++met.untouched;
}

void OtherProgram::leftByKill(const rt::Path& folder) {
    if (!ways_.share)
        return;
    ++met.leftByKill;
    // Unwritten since the kill, and by the time the program starts again, for longer than a
    // lock at work goes unwritten.
    const rt::Path lock = folder / rt::detail::LockFileName;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 2 * StaleMs / 1000;
    (void)::utimensat(AT_FDCWD, lock.c_str(), times, AT_SYMLINK_NOFOLLOW);
    leftover_ = folder;
    leftoverInode_ = lockStat(folder).st_ino;
}

// As a user or a tool leaves what can never be a lock in a folder: no program's save can lock the
// folder while it stands, and no wait ends that. Never where a lock stands or a save is to be put
// right, whose lock it would keep from being taken.
void OtherProgram::plant(const rt::Path& folder, int step, std::uint64_t d) {
    std::error_code ec;
    if (lockStat(folder).st_ino != 0)
        return;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (rt::detail::parseRecordName(e.path().filename().string()))
            return;
    const rt::Path lock = folder / rt::detail::LockFileName;
    Planted p{folder, lock, "", step};
    // A lock whose holder is gone is judged so by its process on this machine's disk alone: on a
    // share it stands for its time.
    switch (d % (ways_.share ? 2 : 3)) {
    case 0:
        if (!std::filesystem::create_directory(lock, ec))
            return;
        p.what = "a folder under the lock's name";
        break;
    case 1:
        if (::mkfifo(lock.c_str(), 0644) != 0)
            return;
        p.what = "a pipe under the lock's name";
        break;
    default: {
        // The lock of a process of this machine that has ended, and a folder under the name of
        // the break file a taker of it makes.
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid ||
            !rt::testing::takeLockAs(folder.string(), pid))
            return;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        p.path = folder / rt::detail::breakFileName(rt::detail::look(fd, rt::detail::LockFileName));
        ::close(fd);
        if (!std::filesystem::create_directory(p.path, ec)) {
            rt::testing::dropLockAs(folder.string(), pid);
            return;
        }
        p.what = "a folder under a break file's name beside a lock whose holder is gone";
        break;
    }
    }
    ++met.planted;
    note_("another program leaves " + p.what + " in " + folder.filename().string() + " (" +
          p.path.filename().string() + ")");
    planted_ = std::move(p);
}

// A save of the program tries to lock a folder where it left what can never be a lock: it is
// refused at once, and told.
bool OtherProgram::plantedTry(int dirFd) {
    if (!planted_ || planted_->cleared)
        return false;
    struct stat a {
    }, b{};
    if (::fstat(dirFd, &a) != 0 || ::stat(planted_->folder.c_str(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        return false;
    ++planted_->tries;
    return true;
}

void OtherProgram::told(const std::string& text) {
    if (!planted_)
        return;
    Planted& p = *planted_;
    const std::string lock = rt::detail::shown((p.folder / rt::detail::LockFileName).string());
    if (text.find(lock) == std::string::npos ||
        text.find("Nothing was saved.") == std::string::npos)
        return;
    if (p.cleared)
        fail("a save in " + p.folder.filename().string() + " was refused once " +
             p.path.filename().string() + " was removed: " + shown(text));
    if (text.find(rt::detail::shown(p.path.string())) == std::string::npos ||
        text.find("Remove it or give it another name, then save again.") == std::string::npos)
        fail("the refusal of a save in " + p.folder.filename().string() + " does not name " +
             p.what + " (" + p.path.filename().string() + ") and what clears it: " + shown(text));
    ++met.refusedAtOnce;
    p.told = true;
    p.tries = 0;
}

bool OtherProgram::waitRetry(QObject* receiver, QEvent* e) {
    if (e->type() != QEvent::Timer ||
        std::string(receiver->metaObject()->className()) != "QSingleShotTimer")
        return false;
    const QCursor* c = QApplication::overrideCursor();
    if (!c || c->shape() != Qt::WaitCursor)
        return false;
    // A save waits, and not for this program's lock: for what it left that can never be a lock,
    // which no wait ends.
    if (!waiting_ && planted_ && !planted_->cleared && planted_->tries > 0 && forms::saveWaits())
        fail("a save in " + planted_->folder.filename().string() + " waits on " + planted_->what +
             " (" + planted_->path.filename().string() +
             "), which no wait ends: it is not refused at once");
    if (!waiting_)
        return false;
    whileWaiting_();
    return true;
}

} // namespace explore
