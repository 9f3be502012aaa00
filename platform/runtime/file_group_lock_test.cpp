// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of a folder's group saves where it is a file (shares, disks without locks), and the
// saves that go on where no lock can be had.
#include "runtime/file_group_lock.h"
#include "runtime/testing/lock_fixture.h"
#include "runtime/lock_break.h"
#include "runtime/lock_life.h"
#include "runtime/overwrite_guard.h"
#include "runtime/process_table.h"
#include "runtime/save_times.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <cstddef>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <linux/seccomp.h>
#include <linux/filter.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace tavotest::group;
using namespace std::chrono_literals;
using rt::testing::FolderKind;

using namespace tavotest::lock;

class LockFile : public LockFolder {};

// On a share each machine keeps its own locks on (sshfs, bindfs and other FUSE mounts, 9p), a
// save looked at each file before renaming it, the look and the rename two steps: another
// machine's save between them mixed the pair, and one of them said "saved". The folder's lock
// file keeps every machine out: a second machine's save waits (here: is told the folder is
// busy) and its start leaves the save at work alone, at every step of that save, however long
// the save takes (its holder writes its lock again meanwhile, see below); then the second saves.
TEST_F(LockFile, TwoMachinesSavingOnePairOnAShareNeverMixItNorBothSaySaved) {
    const Kind machines(FolderKind::ProcessLocal);
    for (const int step : {0, 1, CommitStep, FirstRename, FirstRename + 1, RecordRemoval}) {
        SCOPED_TRACE(step);
        reset(true, true);
        held::Save first(step, newGroup());
        const child::Ran started = child::start(dir);
        const child::Ran second =
            child::run([&] { return held::code(rt::replaceFiles(secondGroup())); });
        EXPECT_EQ(started.told, std::vector<std::string>{});
        EXPECT_EQ(second.code, held::Busy);
        EXPECT_EQ(second.told, std::vector<std::string>{});
        EXPECT_EQ(first.end(), 0);
        EXPECT_EQ(first.notices, std::vector<std::string>{});
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(inProject(), names());
        EXPECT_EQ(child::run([&] { return held::code(rt::replaceFiles(secondGroup())); }).code, 0);
        EXPECT_EQ(group(), "second var | second prd");
    }
}

// A lock whose program is gone is taken over: at once where that program ran on this machine;
// where it ran on another, once the lock has not been written for the time a lock is kept,
// until then told as held by whom and since when. The save it cut off is put right first.
TEST_F(LockFile, ALockOfAProgramGoneIsTakenOver) {
    {
        const Kind here(FolderKind::MachineLocal);
        reset(true, true);
        ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
        ASSERT_TRUE(fs::exists(lockFile()));
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
        EXPECT_EQ(group(), "second var | second prd");
        EXPECT_EQ(inProject(), names());
        // Ended, though its parent has not yet heard so (a zombie): gone as well.
        const pid_t ended = ::fork();
        if (ended == 0) {
            rt::detail::Dir d;
            rt::detail::FolderLock lock;
            if (d.open(project) == SysError::None && lock.take(d) == rt::detail::Taken::Held)
                ::_exit(0); // its lock left as it was
            ::_exit(1);
        }
        siginfo_t done{};
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(ended), &done, WEXITED | WNOWAIT), 0);
        EXPECT_EQ(done.si_status, 0);
        EXPECT_TRUE(fs::exists(lockFile()));
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        ::waitpid(ended, nullptr, 0);
        EXPECT_EQ(group(), "new");
    }
    const Kind elsewhere(FolderKind::ProcessLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    const std::optional<std::string> holder = rt::folderHolder(project);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->rfind("process ", 0), 0u) << *holder;
    EXPECT_NE(holder->find(" of user "), std::string::npos) << *holder;
    EXPECT_NE(holder->find(" since "), std::string::npos) << *holder;
    dateBy(lockFile(), -AnHour);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    EXPECT_EQ(group(), "second var | second prd");
    EXPECT_EQ(inProject(), names());
    EXPECT_EQ(rt::folderHolder(project), std::nullopt);
}

// Many programs of one machine taking one lock at once, some of them killed while they hold it
// (their locks taken over at once by whichever of the others comes first): no two ever work in
// the folder together. Each tells each step it takes under the lock, through a pipe (whose short
// writes keep their order, as a file on a FUSE disk does not); the steps of one save are never
// broken by another's.
namespace racing {
int log = -1;
int save = 0;
std::minstd_rand draws;
void step(int s) {
    const std::string line = std::to_string(::getpid()) + " " + std::to_string(save) + "\n";
    (void)!::write(log, line.data(), line.size());
    if (draws() % 40 == 0)
        ::kill(::getpid(), SIGKILL);
    (void)s;
}
} // namespace racing

TEST_F(LockFile, RacingTakersNeverHoldALockTogether) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(1, newGroup())); // a lock left to take over
    constexpr int Takers = 6, Saves = 12;
    int gate[2], steps[2];
    ASSERT_EQ(::pipe(gate), 0);
    ASSERT_EQ(::pipe(steps), 0);
    std::vector<pid_t> takers;
    for (int t = 0; t < Takers; ++t) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            ::close(steps[0]);
            racing::log = steps[1];
            racing::draws.seed(static_cast<unsigned>(::getpid()));
            char c;
            (void)!::read(gate[0], &c, 1); // all at once
            rt::testing::setGroupSteps(&racing::step);
            for (racing::save = 0; racing::save < Saves; ++racing::save)
                while (rt::replaceFiles({{var, "var " + std::to_string(::getpid())},
                                         {prd, "prd " + std::to_string(::getpid())}}) ==
                       SysError::FolderBusy)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            (void)rt::takeFileNotices();
            ::_exit(0);
        }
        takers.push_back(pid);
    }
    ::close(gate[0]);
    ::close(steps[1]);
    ::close(gate[1]); // let them go
    std::string stepsTold;
    char buffer[4096];
    for (ssize_t n; (n = ::read(steps[0], buffer, sizeof buffer)) > 0;)
        stepsTold.append(buffer, static_cast<std::size_t>(n));
    ::close(steps[0]);
    std::set<std::string> killed;
    for (const pid_t pid : takers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
            killed.insert(std::to_string(pid));
        else
            EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Each save a run of lines of its own: one seen again after another's began broke in.
    std::istringstream in(stepsTold);
    std::set<std::string> over;
    std::string at, pid, save;
    std::size_t lines = 0;
    while (in >> pid >> save) {
        ++lines;
        const std::string now = pid + " " + save;
        if (now == at)
            continue;
        EXPECT_EQ(over.count(now), 0u) << now << " went on after " << at << " began";
        if (!at.empty())
            over.insert(at);
        at = now;
    }
    EXPECT_GT(lines, static_cast<std::size_t>(Takers));
    EXPECT_FALSE(killed.empty()) << "no lock was left to take over";
    // Whatever was cut off last is put right by the next save; the group is one save's.
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
    (void)told();
}

// On NFS the save opened whatever stood under ".filegroup.lock" and made it writable by all: a
// second name of that name for a user's private file made the file readable and writable by
// everyone at that user's next save. A lock file is made, never opened for writing where one
// stands. What no program makes under the lock's name (a link, a folder, a pipe) holds the folder
// for good, never opened nor removed: every save there waits, then is refused, told what stands
// there, whose it is and what clears it. Such a file once away, saves go on.
TEST_F(LockFile, WhatCanNeverBeALockHoldsTheFolderTillItIsCleared) {
    const fs::path secret = dir / "secret";
    const std::pair<const char*, std::function<void()>> forms[] = {
        {"a link", [&] { fs::create_symlink(secret, lockFile()); }},
        {"a folder", [&] { fs::create_directory(lockFile()); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(lockFile().c_str(), 0644), 0); }},
    };
    for (const FolderKind kind : {FolderKind::ServerLocks, FolderKind::MachineLocal}) {
        const Kind k(kind);
        for (const auto& [what, plant] : forms) {
            SCOPED_TRACE(what);
            reset(true, true);
            std::ofstream(secret, std::ios::binary) << "mine";
            ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
            plant();
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
            EXPECT_EQ(child::start(dir).told, std::vector<std::string>{}) << "nothing cut off";
            struct stat st {};
            ASSERT_EQ(::stat(secret.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_EQ(contents(secret), "mine");
            EXPECT_EQ(group(), "old");
            EXPECT_EQ(rt::folderHeldText(project),
                      "The files of " + project.string() + " cannot be saved: " + what +
                          " of user root (" + lockFile().string() +
                          ") stands under the name of the folder's lock, and no program can lock "
                          "the folder while it is there. Remove it or give it another name, then "
                          "save again.");
            fs::remove(lockFile());
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
            EXPECT_EQ(group(), "new");
            fs::remove(secret);
        }
    }
}

// A live lock given a second name (a backup by hard links taken during a save) was no lock to
// the next save, which went on beside it: the pair ended one file of each. A file of many names
// is judged as any lock file is, by its text and its times: the live holder's keeps the folder;
// a second name of a private file put there is no program's and is judged by its times, and once
// it looks left for good only that name goes (the file keeps its rights and bytes).
TEST_F(LockFile, ASecondNameMakesALockNoLessALock) {
    if (!keepsSecondNames())
        GTEST_SKIP() << "this disk keeps no second names of a file";
    const Kind elsewhere(FolderKind::ProcessLocal);
    const fs::path backup = dir / "backup";
    for (const int step : {1, CommitStep, FirstRename + 1}) {
        SCOPED_TRACE(step);
        reset(true, true);
        fs::remove_all(backup);
        fs::create_directory(backup);
        held::Save first(step, newGroup());
        fs::create_hard_link(lockFile(), backup / LockName);
        EXPECT_EQ(saveSecond(), held::Busy);
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(first.end(), 0);
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(saveSecond(), 0);
        EXPECT_EQ(group(), "second var | second prd");
    }
    reset(true, true);
    const fs::path secret = plantLinkedLock();
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy) << "young: a lock being written";
    dateBy(lockFile(), -AnHour);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(), "new");
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(secret), "mine");
    fs::remove(secret);
}

// A lock file can be made only by a user who may write the folder, and written only by its
// maker: a user who may only read the folder holds no save off, and cannot fill the file. Once
// its holder is gone, any user who may write the folder takes it over. A user whose umask is 077
// (as hardening guides advise, and an SFTP server's `-u 077` does to every file) made a lock no
// other user could read, which the others took for no lock at all and saved beside: it is made
// readable by all, and one such (an earlier release's, a break file cut off) is judged by its
// times, holding the folder while young. Where a sticky folder keeps another user's lock from
// being removed, every save waits for it, then is refused, told whose it is and who can clear it.
TEST_F(LockFile, OnlyAWriterOfTheFolderHoldsItsLock) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    const Kind server(FolderKind::ServerLocks);
    using child::UserA;
    using child::UserB;
    if (!keepsOwners())
        GTEST_SKIP() << "this disk keeps no owners";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const auto share = [&](mode_t mode) {
        reset(true, true);
        ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
        ASSERT_EQ(::chown(project.c_str(), UserA, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(project.c_str(), mode), 0);
        for (const fs::path& f : {var, prd}) {
            ASSERT_EQ(::chown(f.c_str(), UserA, child::SharedGroup), 0);
            ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
        }
    };
    const auto saveAs = [&](uid_t user, const Group& g) {
        return child::run([&] { return held::code(rt::replaceFiles(g)); }, user);
    };
    // B may only read the folder.
    share(0755);
    {
        held::Save a(CommitStep, newGroup(), UserA);
        const child::Ran b = child::run(
            [&] {
                const int fd = ::open(lockFile().c_str(), O_WRONLY | O_APPEND);
                return fd < 0 && errno == EACCES ? 0 : 1;
            },
            UserB);
        EXPECT_EQ(b.code, 0) << "the lock file is its maker's to write";
        EXPECT_EQ(a.end(), 0);
    }
    EXPECT_EQ(saveAs(UserB, secondGroup()).code, 2) << "refused: B may not write the folder";
    EXPECT_FALSE(fs::exists(lockFile()));
    EXPECT_EQ(saveAs(UserA, secondGroup()).code, 0);
    // B may write the folder: A's lock, left by A's killed save, is B's to take over.
    share(0775);
    ASSERT_EQ(child::run(
                  [&] {
                      child::killAt(CommitStep);
                      return held::code(rt::replaceFiles(newGroup()));
                  },
                  UserA)
                  .code,
              child::Killed);
    ASSERT_TRUE(fs::exists(lockFile()));
    child::Ran b = saveAs(UserB, secondGroup());
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(b.told, std::vector<std::string>{});
    EXPECT_EQ(group(), "second var | second prd");
    // A saves under a umask of 077, held between its renames: its lock is readable by all, and
    // B's save and start wait for it.
    share(0775);
    {
        const pid_t parent = ::getpid();
        held::Save a(FirstRename + 1, newGroup(), UserA, 077);
        struct stat st {};
        ASSERT_EQ(::stat(lockFile().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        EXPECT_EQ(saveAs(UserB, secondGroup()).code, held::Busy);
        EXPECT_EQ(child::start(dir, UserB).told, std::vector<std::string>{});
        EXPECT_EQ(a.end(), 0);
        EXPECT_EQ(::getpid(), parent);
    }
    EXPECT_EQ(group(), "new");
    // A lock and a break file A's earlier release left, readable by A alone: judged by their
    // times, not taken for no lock at all.
    for (const std::string& name :
         {std::string(LockName), std::string(LockName) + ".00000000000000aa"}) {
        SCOPED_TRACE(name);
        share(0775);
        const fs::path left = project / name;
        std::ofstream(left, std::ios::binary) << "tavo folder lock 1\n";
        ASSERT_EQ(::chown(left.c_str(), UserA, UserA), 0);
        ASSERT_EQ(::chmod(left.c_str(), 0400), 0);
        if (name == LockName) {
            EXPECT_EQ(saveAs(UserB, secondGroup()).code, held::Busy) << "young: at work";
            EXPECT_EQ(group(), "old");
        }
        dateBy(left, -AnHour);
        b = saveAs(UserB, secondGroup());
        EXPECT_EQ(b.code, 0);
        EXPECT_EQ(b.told, std::vector<std::string>{});
        EXPECT_EQ(group(), "second var | second prd");
        EXPECT_FALSE(fs::exists(left));
    }
    // A sticky folder: B cannot remove A's lock (nor A's files). B's saves there wait, then are
    // refused, told who can clear it.
    share(01777);
    ASSERT_EQ(child::run(
                  [&] {
                      child::killAt(CommitStep);
                      return held::code(rt::replaceFiles(newGroup()));
                  },
                  UserA)
                  .code,
              child::Killed);
    const Group ofB = {{project / "b.var", "b var"}, {project / "b.prd", "b prd"}};
    b = child::run(
        [&] {
            const int code = held::code(rt::replaceFiles(ofB));
            const std::optional<std::string> text = rt::folderHeldText(project);
            const std::string want = "The lock of " + project.string() + " (" +
                                     lockFile().string() + ") was left by process ";
            const std::string cleared = ", which is no longer at work, and this program may not "
                                        "remove it: the folder lets each user remove only their "
                                        "own files. Ask user 64001 or the folder's owner to "
                                        "remove it, then save again.";
            return code == held::Busy && text && text->starts_with(want) &&
                           text->ends_with(cleared)
                       ? 0
                       : 1;
        },
        UserB);
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(b.told, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(project / "b.var"));
    EXPECT_TRUE(fs::exists(lockFile()));
}

// A start that finds the folder held by another program left a save cut off there earlier as it
// stood, and said nothing: the user heard of it first at a later save. It says so, once a run,
// where a record there is older than the other program's lock (a save at work writes its record
// after); of the other program's own save it says nothing.
TEST_F(LockFile, AStartThatFindsTheFolderHeldSaysSoOnce) {
    const Kind elsewhere(FolderKind::ProcessLocal, 20, 60000);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
    const struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (project / record()).c_str(), past, 0), 0);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    const std::vector<std::string> heard = told();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("Another program (process ", 0), 0u) << heard[0];
    EXPECT_TRUE(heard[0].ends_with(
        " is saving files in " + project.string() +
        ", so a save cut off there earlier is left as it stands for now: it is put right when "
        "files are next saved there or when the program next starts."))
        << heard[0];
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(group(), "new var | old prd");
}

// A holder that slept past the time a lock is kept (a laptop suspended, a share stalled) found
// its save put right meanwhile by another machine, then went on as if it still held the folder.
// It looks before each step that changes what the user sees: where its lock was taken over, it
// does nothing more, leaves nothing of its own without a record, and is told the folder is busy
// (the save is tried again as any save held up is).
TEST_F(LockFile, AHolderThatSleptPastItsLockDoesNothingMore) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    for (const int step : {CommitStep, FirstRename + 1}) {
        SCOPED_TRACE(step);
        reset(true, true);
        held::Save first(step, newGroup());
        ASSERT_EQ(::kill(first.pid, SIGSTOP), 0);
        dateBy(lockFile(), -AnHour);
        const child::Ran started = child::start(dir);
        EXPECT_EQ(started.told, std::vector<std::string>{});
        const std::string put = step == CommitStep ? "old" : "new";
        EXPECT_EQ(group(), put);
        EXPECT_EQ(child::run([&] { return held::code(rt::replaceFiles(secondGroup())); }).code, 0);
        ASSERT_EQ(::kill(first.pid, SIGCONT), 0);
        EXPECT_EQ(first.end(), held::Busy);
        EXPECT_EQ(first.notices, std::vector<std::string>{});
        EXPECT_EQ(group(), "second var | second prd");
        EXPECT_EQ(inProject(), names());
    }
}

// A taker's recovery put a holder's hidden file in place between the holder's look at its lock
// and its rename, where the share's client still showed the holder its own lock: the holder
// told of new contents "in" a hidden file already gone. The rename's answer tells what the look
// could not: nothing is said, the save is tried again as one held up, and the group is finished
// by whoever comes next.
namespace taken {
int putInPlaceFirst(int fromDir, const char* from, int toDir, const char* to) {
    if (std::string(to) == "north.var")
        (void)::renameat(fromDir, from, toDir, to); // the taker's recovery
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace taken

TEST_F(LockFile, AHiddenFileATakerMovedIsNeverNamed) {
    reset(true, true);
    const rt::testing::RenameFunction was = rt::testing::setRename(taken::putInPlaceFirst);
    const SysError e = rt::replaceFiles(newGroup());
    rt::testing::setRename(was);
    EXPECT_EQ(e, SysError::FolderBusy);
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(group(), "new var | old prd");
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
}

// A holder stopped past its lock's time, its lock taken for gone by another machine that has not
// yet put anything right: it looks before its commit and before each rename, and does nothing
// more. Stopped before its commit, it commits nothing and leaves nothing for the taker; stopped
// before its renames, it renames nothing, its committed save the taker's to finish. So too a
// holder on its folder's own disk, whose lock a machine reaching the folder through a share took.
TEST_F(LockFile, AHolderWhoseLockWasTakenDoesNothingMore) {
    for (const auto& [kind, step] : {std::pair{FolderKind::ProcessLocal, CommitStep},
                                    std::pair{FolderKind::ProcessLocal, FirstRename},
                                    std::pair{FolderKind::Local, CommitStep},
                                    std::pair{FolderKind::Local, FirstRename}}) {
        SCOPED_TRACE(step);
        SCOPED_TRACE(kind == FolderKind::Local ? "its own disk" : "a share");
        const Kind elsewhere(kind);
        reset(true, true);
        held::Save first(step, newGroup());
        ASSERT_EQ(::kill(first.pid, SIGSTOP), 0); // its heartbeat too
        dateBy(lockFile(), -AnHour);
        // Through a share the taker judged it by its time; here, as that machine does, it is
        // removed and made anew.
        if (kind == FolderKind::Local)
            fs::remove(lockFile());
        ASSERT_TRUE(rt::testing::takeLockAs(project.string(), ::getppid()));
        ASSERT_EQ(::kill(first.pid, SIGCONT), 0);
        EXPECT_EQ(first.end(), held::Busy);
        EXPECT_EQ(group(), "old");
        if (step == CommitStep) {
            EXPECT_EQ(inProject(), names()) << "nothing left for the taker";
        }
        rt::testing::dropLockAs(project.string(), ::getppid());
    }
}

// A local disk took a lock on the folder, a share the lock file: a project folder on one
// machine's disk that a colleague reached through a share was guarded by two locks that never
// met, and the second save's recovery took the first, at work, for one cut off and dropped its
// files. One lock file on every road: a save through either keeps a save through the other out,
// in both orders.
TEST_F(LockFile, ASaveOnTheFoldersDiskAndOneThroughAShareKeepEachOtherOut) {
    const FolderKind local = FolderKind::Local;
    for (const auto& [holding, coming] :
         {std::pair{local, FolderKind::MachineLocal}, std::pair{FolderKind::MachineLocal, local},
          std::pair{local, FolderKind::ServerLocks}, std::pair{FolderKind::ServerLocks, local}}) {
        SCOPED_TRACE(static_cast<int>(holding) * 10 + static_cast<int>(coming));
        reset(true, true);
        std::optional<held::Save> first;
        {
            const Kind k(holding);
            first.emplace(CommitStep, newGroup());
        }
        const Kind k(coming);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(first->end(), 0);
        EXPECT_EQ(first->notices, std::vector<std::string>{});
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(inProject(), names());
    }
}

// A holder that writes its lock again as often as the refresh time keeps it alive however long
// its save takes; one that has not, by the share's clock, for the time a lock is kept, is gone.
// On a clock the test sets: the heartbeat is due exactly at the refresh time.
TEST_F(LockFile, AHolderKeepsItsLockAliveByWritingItAgain) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    LockClock clock;
    for (const bool due : {true, false}) {
        SCOPED_TRACE(due);
        reset(true, true);
        rt::detail::Dir d;
        ASSERT_EQ(d.open(project), SysError::None);
        std::optional<rt::detail::FolderLock> lock(std::in_place);
        ASSERT_EQ(lock->take(d), rt::detail::Taken::Held);
        dateBy(lockFile(), -AnHour);
        clock.advance(due ? rt::detail::LockRefreshMilliseconds
                          : rt::detail::LockRefreshMilliseconds - 1);
        rt::testing::beatLocks();
        EXPECT_EQ(saveSecond(), due ? held::Busy : 0);
        EXPECT_EQ(lock->stillHeld(), due);
        EXPECT_EQ(group(), due ? "old" : "second var | second prd");
        // Letting go of a lock taken over leaves the taker's.
        if (!due) {
            const OtherAtWork other(project);
            lock.reset();
            EXPECT_TRUE(fs::exists(lockFile()));
        }
    }
}

// The odd forms a lock file takes, each judged by the one rule: a lock another machine left (by
// time), one whose text cannot be read (by time, as one being written), one dated ahead of the
// share's clock (by how long it stands unchanged, on the clock the test sets: it had waited for
// that date), a lock of this machine's process that has ended beside the break file a taker cut
// off left (at once; the break file judged as a lock and put away).
TEST_F(LockFile, EveryFormOfALockIsJudgedByItsLife) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    LockClock clock;
    const long long kept = rt::detail::AtWorkMilliseconds;
    struct Case {
        const char* what;
        std::int64_t dated; // seconds from now
        long long waited;   // by the test's clock, before the save that takes it
        bool takenFirst;    // taken at the first save
    };
    for (const Case c : {Case{"another machine's, just written", 0, kept, false},
                         Case{"another machine's, an hour old", -AnHour, 0, true},
                         Case{"garbage, just written", 0, kept, false},
                         Case{"garbage, an hour old", -AnHour, 0, true},
                         Case{"dated a day ahead", 24 * AnHour, kept, false},
                         Case{"dated to 2100", 4'102'444'800 - ::time(nullptr), kept, false}}) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        if (std::string(c.what).starts_with("garbage"))
            std::ofstream(lockFile(), std::ios::binary) << "not a lock of this program's";
        else
            ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
        dateBy(lockFile(), c.dated);
        if (!c.takenFirst) {
            EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
            // A file just written is judged by the share's clock, which the test cannot move.
            if (c.dated == 0) {
                dateBy(lockFile(), -AnHour);
            } else {
                clock.advance(c.waited - 1);
                EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
                clock.advance(1);
            }
        }
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
        EXPECT_EQ(group(), "second var | second prd");
        EXPECT_EQ(inProject(), names());
        (void)told();
    }

    // This machine's holder, gone, and a taker's break file left beside its lock.
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    const std::optional<std::string> key = [&]() -> std::optional<std::string> {
        rt::detail::Dir d;
        if (d.open(project) != SysError::None)
            return std::nullopt;
        const rt::detail::Found f = rt::detail::lockFound(d);
        return f.holder.known ? std::optional(f.holder.key) : std::nullopt;
    }();
    ASSERT_TRUE(key);
    const fs::path left = project / (std::string(LockName) + "." + *key);
    {
        // What a taker cut off while breaking leaves: its own text, its process gone.
        const pid_t gone = ::fork();
        if (gone == 0)
            ::_exit(0);
        ::waitpid(gone, nullptr, 0);
        ASSERT_TRUE(rt::testing::takeLockAs(dir.string(), gone));
        fs::rename(dir / LockName, left);
    }
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    EXPECT_EQ(group(), "second var | second prd");
    EXPECT_EQ(inProject(), names()) << "the left break file put away";
}

// A break file is judged as a lock by its maker's text: one left by a taker gone is put away by
// the next save, one of a taker at work is left to it, and beside a lock judged gone it holds
// the folder, so that one taker at a time breaks a lock.
TEST_F(LockFile, ABreakFileIsPutAwayOnlyOnceItsTakerIsGone) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    // What a taker leaves: its own text under the break file's name (a lock of the program
    // folder taken in its name, moved there).
    const auto breakFileOf = [&](pid_t taker, const std::string& key) {
        EXPECT_TRUE(rt::testing::takeLockAs(dir.string(), taker));
        const fs::path made = project / (std::string(LockName) + "." + key);
        fs::rename(dir / LockName, made);
        return made;
    };
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path ofGone = breakFileOf(gone, "00000000000000aa");
    const fs::path ofLive = breakFileOf(::getppid(), "00000000000000bb");
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    EXPECT_FALSE(fs::exists(ofGone)) << "a gone taker's break file put away";
    EXPECT_TRUE(fs::exists(ofLive)) << "a live taker's break file left to it";
    fs::remove(ofLive);

    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    rt::detail::Dir d;
    ASSERT_EQ(d.open(project), SysError::None);
    const rt::detail::Found h = rt::detail::lockFound(d);
    ASSERT_TRUE(h.holder.known);
    const fs::path breaking = breakFileOf(::getppid(), h.holder.key);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    EXPECT_TRUE(fs::exists(lockFile()));
    EXPECT_TRUE(fs::exists(breaking));
    fs::remove(breaking);
}

// A lock written again after a taker judged it gone is not broken: the taker removes only the
// file it judged, unwritten since.
TEST_F(LockFile, ALockWrittenWhileBeingBrokenStays) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    dateBy(lockFile(), -AnHour);
    rt::detail::Dir d;
    ASSERT_EQ(d.open(project), SysError::None);
    const rt::detail::Found judged = rt::detail::look(d.fd(), LockName);
    dateBy(lockFile(), 0); // its holder wrote it again
    SysError e = SysError::None;
    EXPECT_EQ(rt::detail::breakGone(d.fd(), LockName, judged, e), rt::detail::Taken::Busy);
    EXPECT_TRUE(fs::exists(lockFile()));
    EXPECT_EQ(rt::detail::breakGone(d.fd(), LockName, rt::detail::look(d.fd(), LockName), e),
              std::nullopt)
        << "removed";
    EXPECT_FALSE(fs::exists(lockFile()));
    EXPECT_EQ(hidden(LockName), std::vector<std::string>{}) << "no break file left";
}

// A lock naming this very process is this process's only while it holds that key: a sandbox or
// container gives its program the same number at every start, and a start left such a lock for
// good ("This program is still saving files in this folder"). Nor does a forked child of a
// holder hold its parent's lock.
TEST_F(LockFile, ALockNamingThisProcessIsItsOwnOnlyWhileItHoldsIt) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    // A running process of the number, started at another time: an earlier one left it.
    std::ofstream(lockFile(), std::ios::binary)
        << "tavo folder lock 1\nhost h\nmachine " + rt::detail::thisMachine() + "\nprocess " +
               std::to_string(::getppid()) + " 1\nuser 0 root\nsince 1765900000\nkey "
               "0123456789abcdef\n";
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_FALSE(fs::exists(lockFile()));
    ASSERT_TRUE(rt::testing::takeLockAs(project.string(), ::getpid()));
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_FALSE(fs::exists(lockFile()));
    // In this very process's name, saying nothing of an open-file lock (as on a disk that
    // refuses one): its process runs, but it holds no such key.
    std::ofstream(lockFile(), std::ios::binary)
        << rt::detail::holderText(rt::detail::newKey(), false, ::getpid());
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_FALSE(fs::exists(lockFile()));

    rt::detail::Dir d;
    ASSERT_EQ(d.open(project), SysError::None);
    rt::detail::FolderLock lock;
    ASSERT_EQ(lock.take(d), rt::detail::Taken::Held);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusyHere);
    EXPECT_EQ(saveSecond(), held::Busy) << "a child holds nothing of its parent's";
}

// On a share whose server keeps byte-range locks, a holder that says so in its text is judged by
// its lock: alive however old its file, gone at once when its process ends, whatever lock a
// reader of the file holds (any user who may read the folder can take a read lock on it).
TEST_F(LockFile, AServersRangeLockTellsItsHoldersLifeAndOnlyItsHolders) {
    const Kind server(FolderKind::ProcessServerLocks);
    reset(true, true);
    {
        held::Save first(CommitStep, newGroup());
        EXPECT_NE(contents(lockFile()).find("\nrange held\n"), std::string::npos);
        dateBy(lockFile(), -AnHour);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
        EXPECT_EQ(first.end(), 0);
    }
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    ASSERT_TRUE(fs::exists(lockFile()));
    const int reader = ::open(lockFile().c_str(), O_RDONLY | O_CLOEXEC);
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &shared), 0);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    ::close(reader);
    EXPECT_EQ(group(), "second var | second prd");
    EXPECT_EQ(inProject(), names());
    // A holder whose server refused its range lock says nothing of one, and is judged by its
    // time: a fresh lock of another machine holds, with no range lock on it.
    ASSERT_TRUE(rt::testing::takeLockAs(project.string(), ::getppid()));
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
    rt::testing::dropLockAs(project.string(), ::getppid());
}

// A holder whose share's server refused it a byte-range lock (its lock service out of reach,
// ENOLCK) said in its text that it held one; another machine, finding no range lock, broke its
// live lock at once. It says nothing of one, and is judged by its time.
namespace refused {
// From here on this process's byte-range locks are refused as an unreachable lock service
// refuses them.
bool refuseRangeLocks() {
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const struct sock_fprog filter = {static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
} // namespace refused

TEST_F(LockFile, AHolderRefusedARangeLockIsJudgedByItsTime) {
    const Kind server(FolderKind::ProcessServerLocks);
    reset(true, true);
    int ready[2], goOn[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        rt::detail::Dir d;
        rt::detail::FolderLock lock;
        const bool held = refused::refuseRangeLocks() && d.open(project) == SysError::None &&
                          lock.take(d) == rt::detail::Taken::Held;
        (void)!::write(ready[1], held ? "h" : "n", 1);
        char c;
        (void)!::read(goOn[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'h');
    EXPECT_EQ(contents(lockFile()).find("range held"), std::string::npos) << contents(lockFile());
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
    (void)!::write(goOn[1], "g", 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    for (const int fd : {ready[0], ready[1], goOn[0], goOn[1]})
        ::close(fd);
    EXPECT_EQ(group(), "old");
}

// A maker stalled between making its lock and writing its text, past the lock's time: another
// program judged the empty lock gone and made its own. The maker's look at its file then met a
// file gone (a share's answer for an open file whose name is removed), and it removed what stood
// under the lock's name, the other's lock at work, and told its user "File not found". It looks
// at the name again, and finds the folder held.
namespace stalled {
fs::path folder;
// From here on this process's looks at an open file find it gone.
bool openFilesGone() {
    struct sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fstat, 7, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_newfstatat, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[3])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 4, 3),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
    };
    const struct sock_fprog filter = {static_cast<unsigned short>(std::size(program)), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
// Between the making of the lock and its text: another program takes it over.
int takenOver(rt::testing::LockStep step, int, const char*) {
    static bool done = false;
    if (step != rt::testing::LockStep::RangeLock || std::exchange(done, true))
        return 0;
    fs::remove(folder / LockName);
    if (!rt::testing::takeLockAs(folder.string(), ::getppid()) || !openFilesGone())
        ::_exit(3);
    return 0;
}
} // namespace stalled

TEST_F(LockFile, AMakerWhoseLockWasTakenBeforeItsTextLeavesTheOthersLock) {
    const Kind server(FolderKind::ProcessServerLocks);
    reset(true, true);
    stalled::folder = project;
    const pid_t maker = ::fork();
    if (maker == 0) {
        rt::testing::setLockSteps(&stalled::takenOver);
        rt::detail::Dir d;
        rt::detail::FolderLock lock;
        const rt::detail::Taken t =
            d.open(project) == SysError::None ? lock.take(d) : rt::detail::Taken::Failed;
        ::_exit(t == rt::detail::Taken::Busy ? 0 : t == rt::detail::Taken::Held ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(maker, &status, 0), maker);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::optional<std::string> holder = rt::folderHolder(project);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->rfind("process " + std::to_string(::getpid()) + " ", 0), 0u) << *holder;
    rt::testing::dropLockAs(project.string(), ::getpid());
}

// Two looks at a lock agree only where both find the same file, saying the same, at the same
// size and times: a lock put anew under the name in the same second on a disk of whole seconds
// (the same times), or under the old number where a share numbers files by their path, is
// another lock.
TEST(LockLooks, AgreeOnlyOnTheSameFileSayingTheSame) {
    using rt::detail::Found;
    Found first;
    first.is = Found::Is::Lock;
    first.st.st_dev = 8;
    first.st.st_ino = 1234;
    first.st.st_size = 160;
    first.st.st_mtim = {1'700'000'000, 0};
    first.st.st_ctim = {1'700'000'000, 0};
    first.holder.known = true;
    first.holder.key = "0123456789abcdef";
    const std::pair<const char*, std::function<void(Found&)>> seconds[] = {
        {"another key", [](Found& f) { f.holder.key = "fedcba9876543210"; }},
        {"another file", [](Found& f) { ++f.st.st_ino; }},
        {"another disk", [](Found& f) { ++f.st.st_dev; }},
        {"another size", [](Found& f) { ++f.st.st_size; }},
        {"written again", [](Found& f) { ++f.st.st_mtim.tv_nsec; }},
        {"changed", [](Found& f) { ++f.st.st_ctim.tv_sec; }},
        {"gone", [](Found& f) { f.is = Found::Is::Nothing; }},
    };
    EXPECT_TRUE(rt::detail::unchanged(first, first));
    for (const auto& [how, change] : seconds) {
        Found second = first;
        change(second);
        EXPECT_FALSE(rt::detail::unchanged(first, second)) << how;
    }
}

// Letting go is the holder's own step: it removes its lock wherever it still bears its key. A
// holder that could not make the break file it let go through (a full share, a name taken) left
// its lock, and refused its own saves there for the rest of its run; one that found a taker's
// break file gave its save up.
TEST_F(LockFile, AHolderLetsGoOfItsLockWhateverStandsBesideIt) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    {
        rt::detail::Dir d;
        ASSERT_EQ(d.open(project), SysError::None);
        rt::detail::FolderLock lock;
        ASSERT_EQ(lock.take(d), rt::detail::Taken::Held);
        fs::create_directory(project / (std::string(LockName) + "." + lock.fileKey()));
        EXPECT_TRUE(lock.stillHeld());
    }
    EXPECT_FALSE(fs::exists(lockFile()));
    for (const fs::path& p : fs::directory_iterator(project))
        if (p.filename().string().starts_with(std::string(LockName) + "."))
            fs::remove(p);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    EXPECT_EQ(inProject(), names());
}

// A holder stopped between its look at its lock and a rename, past its lock's time, while another
// machine's start finished its save: its rename failed, and it told its user that the new
// contents were in hidden files that were gone and would be put in place later. Judged after the
// failed step: the files hold what it saved, so it has saved, and says nothing.
namespace taker {
fs::path folder;
int finishFirst(int fromDir, const char* from, int toDir, const char* to) {
    static bool done = false;
    if (!done) {
        done = true;
        // What the other machine's start does meanwhile: takes the lock, puts the save in place.
        fs::remove(folder / LockName);
        EXPECT_TRUE(rt::testing::takeLockAs(folder.string(), ::getppid()));
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            if (n.starts_with(".north."))
                fs::rename(e.path(), folder / n.substr(1, n.rfind('.') - 1));
        }
    }
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace taker

TEST_F(LockFile, AHolderWhoseSaveATakerFinishedHasSaved) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    reset(true, true);
    taker::folder = project;
    const rt::testing::RenameFunction system = rt::testing::setRename(&taker::finishFirst);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    rt::testing::setRename(system);
    EXPECT_EQ(told(), std::vector<std::string>{});
    EXPECT_EQ(group(), "new");
    rt::testing::dropLockAs(project.string(), ::getppid());
}

// The notice after a wait in vain names the holder by the name its own machine gave its user
// (another machine may give the number to another user), and tells of two minutes only where
// time decides: a holder of this machine is judged by its process.
TEST_F(LockFile, TheHolderIsToldAsItsMachineNamedIt) {
    reset(true, true);
    std::ofstream(lockFile(), std::ios::binary)
        << "tavo folder lock 1\nhost lab-3\nmachine elsewhere\nprocess 4711 1\nuser 1000 ann\n"
           "since 1765900000\nkey 0123456789abcdef\n";
    rt::tellFolderHeld(project);
    std::vector<std::string> heard = told();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("The files of " + project.string() +
                                 " are held by process 4711 of user ann on lab-3 since ",
                             0),
              0u)
        << heard[0];
    EXPECT_TRUE(heard[0].ends_with("not been renewed for 2 minutes: save again then.")) << heard[0];
    fs::remove(lockFile());
    const OtherAtWork other(project);
    rt::tellFolderHeld(project);
    heard = told();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].ends_with(". Save again once that program is done.")) << heard[0];
}

// A lock is made, then its text is written: a save told of the folder between the two, or
// through a share's view that had not yet shown the text, was told of "a lock of user root that
// cannot be read". The text follows at once, and the holder is told by its name.
TEST_F(LockFile, ALockBeingMadeIsToldByItsHoldersName) {
    reset(true, true);
    ASSERT_TRUE(rt::testing::takeLockAs(project.string(), ::getppid()));
    const std::string text = contents(lockFile());
    fs::remove(lockFile());
    std::ofstream made(lockFile(), std::ios::binary);
    std::thread maker([&] {
        std::this_thread::sleep_for(50ms);
        made << text << std::flush;
    });
    const std::optional<std::string> heard = rt::folderHeldText(project);
    maker.join();
    ASSERT_TRUE(heard);
    EXPECT_NE(heard->find(" are held by process " + std::to_string(::getppid()) + " "),
              std::string::npos)
        << *heard;
    made.close();
    fs::remove(lockFile());
}

// The file system the tests run on, as scripts/filesystems.sh names it (TAVO_FS_NAME), is
// judged as what it is: a disk of this machine (tmpfs, ext4, an overlay, exFAT through the
// kernel or FUSE) keeps one lock for every program; bindfs and sshfs keep locks each on its own
// machine, and take the lock file. Judged again from what the run knows, the same.
TEST(FolderReach, EachMountIsJudgedAsWhatItIs) {
    const char* name = std::getenv("TAVO_FS_NAME");
    if (!name)
        GTEST_SKIP() << "run through scripts/filesystems.sh";
    using rt::detail::Reach;
    const std::string fs(name);
    const Reach expected =
        fs.starts_with("bindfs") || fs.starts_with("sshfs") ? Reach::MachineLocal : Reach::Local;
    rt::detail::Dir d;
    ASSERT_EQ(d.open(std::filesystem::temp_directory_path()), SysError::None);
    EXPECT_EQ(rt::detail::reachOf(d), expected) << fs;
    EXPECT_EQ(rt::detail::reachOf(d), expected) << fs;
    // A file there, as the look for other programs' writes judges it (once a mount).
    const fs::path file = std::filesystem::temp_directory_path() / "reach.txt";
    std::ofstream(file) << "x";
    struct statx x {};
    ASSERT_EQ(::statx(AT_FDCWD, file.c_str(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &x), 0);
    for (int look = 0; look < 2; ++look)
        EXPECT_EQ(rt::detail::onThisMachine(file, makedev(x.stx_dev_major, x.stx_dev_minor),
                                            x.stx_mnt_id),
                  expected == Reach::Local)
            << fs;
}

// A lock made through one view of a share is read through the other at once. The other view's
// client keeps what it last saw of the name for a while: one that looked as the lock was made,
// before its text was in, read the lock as empty, and a save told busy then was told of "a lock
// of user root that cannot be read".
TEST_F(LockFile, ALockMadeThroughOneViewIsReadThroughTheOtherAtOnce) {
    const char* otherMount = std::getenv("TAVO_OTHER_MOUNT");
    if (!otherMount)
        GTEST_SKIP() << "run through scripts/filesystems.sh on a pair of mounts";
    const fs::path there =
        fs::path(otherMount) / fs::relative(project, fs::temp_directory_path());
    reset(true, true);
    for (int i = 0; i < 50 && !fs::exists(there / "north.var"); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(there / "north.var")) << there;
    ASSERT_TRUE(rt::testing::takeLockAs(project.string(), ::getppid()));
    const std::string text = contents(lockFile());
    rt::testing::dropLockAs(project.string(), ::getppid());
    // As its maker makes it: the file, then its text.
    std::ofstream made(lockFile(), std::ios::binary);
    const std::optional<std::string> empty = rt::folderHolder(there);
    made << text << std::flush;
    const std::optional<std::string> holder = rt::folderHolder(there);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->rfind("process " + std::to_string(::getppid()) + " of user ", 0), 0u)
        << *holder << " (" << empty.value_or("nothing") << " before its text)";
    made.close();
    fs::remove(lockFile());
}

} // namespace


// This machine's wall clock, set so many seconds off the share's (a machine without a time
// service).
namespace wall {
long long offset = 0;
long long read() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return (t.tv_sec + offset) * 1'000'000'000LL + t.tv_nsec;
}
struct Off {
    explicit Off(long long seconds) : was(rt::testing::setWallClock(&read)) { offset = seconds; }
    Off(const Off&) = delete;
    Off& operator=(const Off&) = delete;
    ~Off() { rt::testing::setWallClock(was); }
    rt::testing::WallClockFunction was;
};
} // namespace wall

// A start that found the folder held told of "a save cut off there earlier" wherever a record
// was older than the holder's own word of when it took the folder, by the holder's clock: with
// that clock five minutes ahead, a save at work was told as one cut off. The lock's making is
// read off the lock file's time on the disk: a save at work is never told, whatever either
// machine's clock says, and one cut off before the holder took the folder always is.
TEST_F(LockFile, AStartJudgesWhatCameBeforeTheLockByTheDisksClock) {
    const Kind elsewhere(FolderKind::ProcessLocal, -1, 60000);
    for (const long long off : {-300LL, 0LL, 300LL}) {
        SCOPED_TRACE(off);
        // A save at work, its machine's clock off the share's.
        reset(true, true);
        {
            std::optional<held::Save> first;
            {
                const wall::Off holderClock(off);
                first.emplace(FirstRename + 1, newGroup());
            }
            EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
            EXPECT_EQ(first->end(), 0);
            EXPECT_EQ(group(), "new");
        }
        // A save cut off a minute before a lock whose holder's clock is off.
        reset(true, true);
        {
            const wall::Off holderClock(off);
            ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
        }
        const struct timespec past[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (project / record()).c_str(), past, 0), 0);
        const child::Ran started = child::start(dir);
        ASSERT_EQ(started.told.size(), 1u);
        EXPECT_NE(started.told[0].find(", so a save cut off there earlier is left"),
                  std::string::npos);
        EXPECT_EQ(group(), "new var | old prd");
    }
}

// A file written by this program, or read by it, on a disk of whole seconds: another program's
// rewrite of the same size in the same second shows in its bytes alone, and a look took it for
// the file it knew wherever this machine's clock ran 1.5 s or more ahead of the disk's (the tick
// looked past), and replaced it without a question. The tick is judged by the disk's own clock,
// read in the file's folder as the question reads the file: the look after it (the look under the
// lock) reads it again where the tick was not past then. Where no file can be made in the folder
// to read that clock by, no tick is past, however long ago the file was written.
TEST_F(LockFile, ATickIsJudgedPastByTheDisksClock) {
    const bool whole = rt::testing::setWholeSecondTimes(true);
    const fs::path p = project / "NF01ece.prd";
    // Written again in place, as a share that numbers files by their path shows any rewrite,
    // and dated back to the second it had.
    const auto rewrite = [&p](const std::string& bytes) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        const struct timespec t[2] = {st.st_mtim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    // Each judged twice: the question, then another program's rewrite, then the look again.
    const auto judged = [&](const std::string& how) {
        rt::testing::forgetOwnWrites();
        rt::testing::forgetKnownFiles();
        // A group's save learns the disk's clock.
        ASSERT_EQ(rt::replaceFiles({{p, "ours"}}), SysError::None);
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None) << how;
        rewrite("them");
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::SinceOwnUse) << how << ": written";
        rewrite("read");
        rt::noteRead(p);
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None) << how;
        rewrite("more");
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::SinceOwnUse) << how << ": read";
    };
    for (const long long off : {-300LL, 0LL, 2LL, 300LL}) {
        const wall::Off clock(off);
        reset(true, true);
        judged("this machine's clock off by " + std::to_string(off) + " s");
    }
    reset(true, true);
    const rt::testing::LockStepFunction steps =
        rt::testing::setLockSteps([](rt::testing::LockStep step, int, const char* name) {
            return step == rt::testing::LockStep::Create &&
                           std::string_view(name).starts_with(".filegroup.lock.")
                       ? EACCES
                       : 0;
        });
    // Dated a day back: past by any clock, none to be read.
    const auto dayBack = [&p] {
        struct timespec t[2] = {};
        t[0].tv_sec = t[1].tv_sec = ::time(nullptr) - 86'400;
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    rt::testing::forgetOwnWrites();
    rt::testing::forgetKnownFiles();
    ASSERT_EQ(rt::replaceFiles({{p, "ours"}}), SysError::None);
    dayBack();
    EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None);
    rewrite("them");
    EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::SinceOwnUse) << "no clock: written";
    rewrite("read");
    rt::noteRead(p);
    EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None);
    rewrite("more");
    EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::SinceOwnUse) << "no clock: read";
    rt::testing::setLockSteps(steps);
    rt::testing::setWholeSecondTimes(whole);
}

// The two judgements above with this machine's clock truly off the share's, as on a machine
// without a time service: run under libfaketime (FAKETIME of +5m, +1.5, +3 or -5m, with
// FAKETIME_DONT_FAKE_MONOTONIC=1 and NO_FAKE_STAT=1, for the disk's times are the disk's; an
// ASan build also takes verify_asan_link_order=0) with TMPDIR on a share whose server keeps its
// own time (scripts/filesystems.sh's sshfs, which keeps whole seconds), each case a dozen
// times. Another program's rewrite (through the second view where one is given) of the same
// size in the same second of a file this program wrote or read is asked about; a start meeting
// a save at work tells nothing of it, and tells of a save cut off before the holder took the
// folder. Skipped where this machine's clock agrees with the disk's.
TEST_F(LockFile, AClockOffTheSharesMisleadsNoJudgementOnAShare) {
    const auto diskTime = [](const fs::path& p) {
        struct statx x {};
        EXPECT_EQ(::statx(AT_FDCWD, p.c_str(), AT_STATX_FORCE_SYNC, STATX_MTIME, &x), 0) << p;
        return static_cast<double>(x.stx_mtime.tv_sec) + x.stx_mtime.tv_nsec / 1e9;
    };
    const fs::path probe = dir / "clock";
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::ofstream(probe) << "x";
    const double off = static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - diskTime(probe);
    fs::remove(probe);
    if (off > -1 && off < 1.25)
        GTEST_SKIP() << "this machine's clock agrees with the disk's: run under libfaketime";
    constexpr int Rounds = 12;
    const char* otherMount = std::getenv("TAVO_OTHER_MOUNT");
    const fs::path p = project / "NF01ece.prd";
    const fs::path elsewhere =
        otherMount ? fs::path(otherMount) / fs::relative(p, fs::temp_directory_path()) : p;
    const auto rewrite = [&elsewhere](const std::string& bytes) {
        std::ofstream(elsewhere, std::ios::binary | std::ios::trunc) << bytes;
    };
    int rounds = 0, written = 0, read = 0;
    for (int tries = 0; rounds < Rounds && tries < 10 * Rounds; ++tries) {
        reset(true, true);
        rt::testing::forgetOwnWrites();
        rt::testing::forgetKnownFiles();
        ASSERT_EQ(rt::replaceFile(p, "ours"), SysError::None);
        double second = std::floor(diskTime(p));
        rewrite("them");
        if (std::floor(diskTime(p)) != second)
            continue; // not in the same second
        const bool askedWritten = rt::otherWrite(p).why == rt::OtherWrite::SinceOwnUse;
        rewrite("read");
        rt::noteRead(p);
        second = std::floor(diskTime(p));
        rewrite("more");
        if (std::floor(diskTime(p)) != second)
            continue;
        ++rounds;
        written += askedWritten;
        read += rt::otherWrite(p).why == rt::OtherWrite::SinceOwnUse;
    }
    const Kind elsewhereKind(FolderKind::ProcessLocal, -1, 60000);
    int quietAtWork = 0, toldCutOff = 0;
    for (int round = 0; round < Rounds; ++round) {
        reset(true, true);
        {
            held::Save first(FirstRename + 1, newGroup());
            quietAtWork += child::start(dir).told.empty();
            EXPECT_EQ(first.end(), 0);
            EXPECT_EQ(group(), "new");
        }
        reset(true, true);
        ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
        // Made a minute before the lock, by the disk's clock.
        const auto made = static_cast<time_t>(diskTime(project / record())) - 60;
        const struct timespec past[2] = {{made, 0}, {made, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (project / record()).c_str(), past, 0), 0);
        const child::Ran started = child::start(dir);
        toldCutOff += started.told.size() == 1 &&
                      started.told[0].find(", so a save cut off there earlier is left") !=
                          std::string::npos;
        EXPECT_EQ(group(), "new var | old prd");
    }
    std::printf("this machine's clock %+.1f s off the disk's: a rewrite in the same second asked "
                "about %d of %d times after a write, %d of %d after a read; a start meeting a "
                "save at work quiet %d of %d times, one cut off before the lock told %d of %d\n",
                off, written, rounds, read, rounds, quietAtWork, Rounds, toldCutOff, Rounds);
    EXPECT_EQ(rounds, Rounds);
    EXPECT_EQ(written, rounds);
    EXPECT_EQ(read, rounds);
    EXPECT_EQ(quietAtWork, Rounds);
    EXPECT_EQ(toldCutOff, Rounds);
}

// A holder stopped inside its first rename past its lock's time: another machine's start took
// the folder to finish the save, and the holder's rename landed between the start's judgement and
// its own rename of that file. The start stopped, "could not be finished (File not found)", the
// pair left one file new and one old until the next start. A file put in place meanwhile holds
// what the save made: the start finishes the rest, the pair is whole at once, nothing is told,
// and the holder, finding its save finished, has saved.
namespace meeting {
int in[2], go[2], renamed[2], finished[2];
bool firstCall = true;
int holder(int fromDir, const char* from, int toDir, const char* to) {
    if (!std::exchange(firstCall, false))
        return ::renameat(fromDir, from, toDir, to);
    char c;
    (void)!::write(in[1], "i", 1);
    (void)!::read(go[0], &c, 1);
    const int done = ::renameat(fromDir, from, toDir, to);
    (void)!::write(renamed[1], "r", 1);
    (void)!::read(finished[0], &c, 1); // the start's recovery done, as it would be by its next look
    return done;
}
int start(int fromDir, const char* from, int toDir, const char* to) {
    if (std::exchange(firstCall, false)) {
        char c;
        (void)!::write(go[1], "g", 1);
        (void)!::read(renamed[0], &c, 1);
    }
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace meeting

TEST_F(LockFile, AStartThatMeetsAHoldersRenameFinishesTheGroup) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    reset(true, true);
    for (int* p : {meeting::in, meeting::go, meeting::renamed, meeting::finished})
        ASSERT_EQ(::pipe(p), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        rt::testing::setRename(&meeting::holder);
        const SysError e = rt::replaceFiles(newGroup());
        ::_exit(held::code(e) + (told().empty() ? 0 : 10));
    }
    char c;
    ASSERT_EQ(::read(meeting::in[0], &c, 1), 1);
    dateBy(lockFile(), -AnHour); // its holder stopped past its time
    const child::Ran started = child::run([&] {
        rt::testing::setRename(&meeting::start);
        return rt::recoverProjectGroups(dir) == SysError::None ? 0 : 1;
    });
    EXPECT_EQ(started.code, 0);
    EXPECT_EQ(started.told, std::vector<std::string>{});
    // The holder goes on whatever the start did, so that a start that renamed nothing fails the
    // test rather than hang it.
    (void)!::write(meeting::go[1], "g", 1);
    (void)!::write(meeting::finished[1], "f", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saved, and nothing told";
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
    for (int* p : {meeting::in, meeting::go, meeting::renamed, meeting::finished})
        for (int i : {0, 1})
            ::close(p[i]);
}

// A holder stopped while it made its hidden files, past its lock's time: another machine's start
// took the folder and put the save that never committed away, hidden files and record. The
// holder's next write met a file gone (sshfs's answer: no such file) and told the user "File not
// found". It looks whether its lock is still its own, as its commit and renames do: another
// program holds the folder, and the save is tried again.
namespace lostWhileWriting {
int ready[2], goOn[2];
void step(int s) {
    if (s != 2)
        return;
    char c;
    (void)!::write(ready[1], "h", 1);
    (void)!::read(goOn[0], &c, 1);
    rt::failWriteAfter(0, SysError::FileNotFound);
}
} // namespace lostWhileWriting

TEST_F(LockFile, AHolderWhoseLockWasTakenWhileItWroteSaysSo) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    reset(true, true);
    using namespace lostWhileWriting;
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(goOn), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        rt::testing::setGroupSteps(&step);
        const SysError e = rt::replaceFiles(newGroup());
        ::_exit(held::code(e) + (told().empty() ? 0 : 10));
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    dateBy(lockFile(), -AnHour); // its holder stopped past its time
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    (void)!::write(goOn[1], "g", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(WEXITSTATUS(status), held::Busy);
    EXPECT_EQ(group(), "old");
    EXPECT_EQ(inProject(), names());
    for (int* p : {ready, goOn})
        for (int i : {0, 1})
            ::close(p[i]);
}
