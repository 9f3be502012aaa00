// SPDX-License-Identifier: GPL-3.0-or-later
// The answers a share gives a folder's lock, stood for without a mount through the lock's own
// steps (files_testing.h: setLockSteps), and what each one lets a save, a start and the user's
// notice do; the lock's clocks, its heartbeat and its clean-up, each where it decides.
#include "runtime/disk_clock.h"
#include "runtime/file_group_lock.h"
#include "runtime/folder_reach.h"
#include "runtime/lock_life.h"
#include "runtime/process_table.h"
#include "runtime/save_times.h"
#include "runtime/testing/lock_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <linux/magic.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavotest::group;
using rt::testing::FolderKind;
using rt::testing::LockStep;

using namespace tavotest::lock;

class LockChecks : public LockFolder {};

// The answers a share gives the look at what stands under the lock's name, and the take and
// break of a lock found there: sshfs refuses a name taken with a bare EPERM and may refuse an
// open so too, answers a look at a file removed while open with ENOENT (NFS: ESTALE), and any
// share may fail a step (EIO). A lock let go or removed by another meanwhile lets the save in;
// one that cannot be judged holds it off; a failure is never told as a save.
TEST_F(LockChecks, EveryAnswerAtEveryStepOfATake) {
    using share::Rule;
    const Kind elsewhere(FolderKind::ProcessLocal);
    enum class Stands { Nothing, Live, Gone };
    struct Case {
        const char* what;
        Stands stands;
        std::vector<Rule> rules; // "break" in a name stands for the lock's break file
        SysError saved;
        bool lockStays; // where not saved
    };
    const std::string breakFile = std::string(LockName) + ".break";
    const Case cases[] = {
        // The look.
        {"an open refused with EPERM, the lock left", Stands::Gone,
         {{LockStep::Open, LockName, EPERM, 2}}, SysError::None, false},
        {"an open refused, the lock let go before its look by name", Stands::Live,
         {{LockStep::Open, LockName, EACCES, 1}, {LockStep::Look, LockName, ENOENT, 1, LockName}},
         SysError::None, false},
        {"an open refused, its look by name failing", Stands::Gone,
         {{LockStep::Open, LockName, EACCES, 1}, {LockStep::Look, LockName, EIO, 1}},
         SysError::FolderBusy, true},
        {"an open that fails every time, the lock left", Stands::Gone,
         {{LockStep::Open, LockName, EIO}}, SysError::FolderBusy, true},
        {"a read that fails every time, the lock left", Stands::Gone,
         {{LockStep::Read, LockName, EIO}}, SysError::FolderBusy, true},
        {"let go between the open and the look, on a disk that answers it", Stands::Live,
         {{LockStep::Look, LockName, 0, 1, LockName}}, SysError::None, false},
        {"let go while read (ENOENT)", Stands::Live,
         {{LockStep::Read, LockName, ENOENT, 1, LockName}}, SysError::None, false},
        {"let go while read (ESTALE)", Stands::Live,
         {{LockStep::Read, LockName, ESTALE, 1, LockName}}, SysError::None, false},
        // The take.
        {"a free name refused with a bare EPERM twice", Stands::Nothing,
         {{LockStep::Create, LockName, EPERM, 2}}, SysError::PermissionDenied, false},
        {"a name shown taken that no look finds", Stands::Nothing,
         {{LockStep::Create, LockName, EEXIST, 20}}, SysError::FolderBusy, false},
        // The break.
        {"the break file refused (EIO)", Stands::Gone, {{LockStep::Create, "break", EIO}},
         SysError::DeviceUnavailable, true},
        {"another taker's break file, gone by the look", Stands::Gone,
         {{LockStep::Create, "break", EEXIST, 1}}, SysError::None, false},
        {"let go as the break file is made", Stands::Gone,
         {{LockStep::Create, "break", 0, 1, LockName}}, SysError::None, false},
        {"removed by another as it is removed", Stands::Gone,
         {{LockStep::Remove, LockName, ENOENT, 1, LockName}}, SysError::None, false},
        {"its removal refused (EACCES)", Stands::Gone, {{LockStep::Remove, LockName, EACCES}},
         SysError::FolderBusy, true},
        {"its removal failing (EIO)", Stands::Gone, {{LockStep::Remove, LockName, EIO}},
         SysError::DeviceUnavailable, true},
        // sshfs answers a name taken with a bare EPERM, and a file removed while open with
        // ENOENT, as NFS does with ESTALE; any share may fail a look, a read or an open (EIO).
        {"a name taken, told by a bare EPERM", Stands::Live,
         {{LockStep::Create, LockName, EPERM}}, SysError::FolderBusy, true},
        {"a bare EPERM, the name free by the look", Stands::Nothing,
         {{LockStep::Create, LockName, EPERM, 1}}, SysError::None, false},
        {"a bare EPERM on a name taken for good", Stands::Nothing,
         {{LockStep::Create, LockName, EPERM}}, SysError::PermissionDenied, false},
        {"let go while open (ENOENT)", Stands::Gone,
         {{LockStep::Look, LockName, ENOENT, 1, LockName}}, SysError::None, false},
        {"let go while open (ESTALE)", Stands::Gone,
         {{LockStep::Look, LockName, ESTALE, 1, LockName}}, SysError::None, false},
        {"let go before the open", Stands::Gone, {{LockStep::Open, LockName, ENOENT, 1, LockName}},
         SysError::None, false},
        {"a look that fails once", Stands::Gone, {{LockStep::Look, LockName, EIO, 1}},
         SysError::FolderBusy, true},
        {"a read that fails once", Stands::Gone, {{LockStep::Read, LockName, EIO, 1}},
         SysError::FolderBusy, true},
        {"an open that fails once", Stands::Gone, {{LockStep::Open, LockName, EIO, 1}},
         SysError::FolderBusy, true},
        {"a lock at work no one may read", Stands::Live, {{LockStep::Open, LockName, EACCES}},
         SysError::FolderBusy, true},
        // Each look a taker makes, the judging one and the one before it breaks the lock (the
        // holder it becomes reads its own).
        {"a lock left no one may read", Stands::Gone, {{LockStep::Open, LockName, EACCES, 2}},
         SysError::None, false},
        {"a lock left this user may not remove", Stands::Gone,
         {{LockStep::Remove, LockName, EPERM}}, SysError::FolderBusy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        if (c.stands != Stands::Nothing) {
            ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
            if (c.stands == Stands::Gone) {
                dateBy(lockFile(), -AnHour);
            }
        }
        const std::string key = lockKey();
        std::vector<Rule> rules = c.rules;
        for (Rule& r : rules)
            if (r.name == "break")
                r.name = std::string(LockName) + "." + key;
        SysError e;
        {
            const share::Answering answers(rules);
            e = rt::replaceFiles(secondGroup());
        }
        EXPECT_EQ(e, c.saved);
        if (c.saved == SysError::None) {
            EXPECT_EQ(group(), "second var | second prd");
            EXPECT_FALSE(fs::exists(lockFile()));
        } else {
            EXPECT_EQ(group(), "old");
            EXPECT_EQ(fs::exists(lockFile()), c.lockStays);
            if (c.lockStays) {
                EXPECT_EQ(lockKey(), key) << "the lock it found, never broken";
            }
        }
        EXPECT_EQ(hidden(std::string(LockName) + "."), std::vector<std::string>{})
            << "no break file left";
        (void)told();
    }
}

// A break file another taker left is judged as a lock: one that could not be looked at holds the
// folder as a lock that cannot be looked at does, however that taker fares.
TEST_F(LockChecks, ABreakFileThatCannotBeLookedAtHoldsTheFolder) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup())); // its process gone: taken at once
    const fs::path left = leftBreakFile(lockKey());
    {
        const share::Answering answers({{LockStep::Open, left.filename().string(), EIO, 1}});
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    }
    {
        // Told as what holds the folder, never as a lock the next save takes over.
        const share::Answering answers({{LockStep::Open, left.filename().string(), EIO}});
        const std::optional<std::string> text = rt::folderHeldText(project);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->ends_with(", and a break file of the lock (" + left.string() +
                                    ") could not be looked at. Save again once the disk answers."))
            << *text;
    }
    EXPECT_EQ(group(), "old");
    EXPECT_TRUE(fs::exists(left));
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None) << "looked at: its taker is gone";
    EXPECT_EQ(group(), "second var | second prd");
    EXPECT_EQ(inProject(), names());
}

// A file larger than any holder's text under the lock's name is judged by its times, whatever it
// begins with: here the text of a lock of this machine whose process has ended, which alone
// would be taken over at once.
TEST_F(LockChecks, AFileLargerThanAnyLockIsJudgedByItsTimes) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    ASSERT_TRUE(rt::testing::takeLockAs(dir.string(), gone));
    std::string text = contents(dir / LockName);
    fs::remove(dir / LockName);
    const std::size_t most = rt::detail::MaxLockBytes;
    while (text.size() < most) {
        const std::size_t room = most - text.size();
        text += room > 8 ? "note " + std::string(std::min<std::size_t>(room - 6, 60), 'x') + "\n"
                         : std::string(room - 1, '\n') + "\n";
    }
    ASSERT_EQ(text.size(), most);
    std::ofstream(lockFile(), std::ios::binary) << text << "and more of a file that is no lock\n";
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
    dateBy(lockFile(), -AnHour);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(), "new");
    (void)told();
}

// A holder's text says it holds the share's server's byte-range lock only where it took one, and
// a taker judges by that lock only where its own mount keeps the server's locks and the probe
// answers: elsewhere a lock is judged by its time. A holder cut off (its range lock gone with it)
// whose lock is young so holds the folder, unless both ends keep the server's locks.
TEST_F(LockChecks, AServersRangeLockDecidesOnlyWhereBothEndsKeepIt) {
    struct Case {
        const char* what;
        FolderKind holder;
        bool refusedToHolder; // the server refused the holder its range lock (ENOLCK)
        FolderKind taker;
        bool probeRefused; // the server refuses the taker's probe (ENOLCK)
        SysError saved;
    };
    const FolderKind server = FolderKind::ProcessServerLocks, machine = FolderKind::ProcessLocal;
    const Case cases[] = {
        {"both ends keep it", server, false, server, false, SysError::None},
        {"the holder was refused it", server, true, server, false, SysError::FolderBusy},
        {"the holder's mount keeps locks to itself", machine, false, server, false,
         SysError::FolderBusy},
        {"the taker's mount keeps locks to itself", server, false, machine, false,
         SysError::FolderBusy},
        {"the taker's probe is refused", server, false, server, true, SysError::FolderBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        {
            const Kind k(c.holder);
            const child::Ran cut = child::run([&] {
                std::optional<share::Answering> refused;
                if (c.refusedToHolder)
                    refused.emplace(
                        std::vector<share::Rule>{{LockStep::RangeLock, LockName, ENOLCK}});
                child::killAt(CommitStep);
                return held::code(rt::replaceFiles(newGroup()));
            });
            ASSERT_EQ(cut.code, child::Killed);
        }
        const bool says = contents(lockFile()).find("\nrange held\n") != std::string::npos;
        EXPECT_EQ(says, c.holder == server && !c.refusedToHolder);
        const Kind k(c.taker);
        std::optional<share::Answering> probe;
        if (c.probeRefused)
            probe.emplace(std::vector<share::Rule>{{LockStep::RangeLock, LockName, ENOLCK}});
        EXPECT_EQ(rt::replaceFiles(secondGroup()), c.saved);
        EXPECT_EQ(group(), c.saved == SysError::None ? "second var | second prd" : "old");
        (void)told();
    }
}

// A save that cannot write its lock, or the break file it takes a lock left through (a disk full,
// a quota, a limit on a file's size), is refused with that write's error: never told as saved,
// and the folder is left as it was, the lock it found still there and nothing of its own.
TEST_F(LockChecks, ALockOrBreakFileThatCannotBeWrittenRefusesTheSave) {
    const Kind here(FolderKind::MachineLocal);
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "a lock left" : "no lock");
        reset(true, true);
        if (left) {
            ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
        }
        const std::string lockWas = left ? contents(lockFile()) : "";
        const std::vector<std::string> was = inProject();
        const child::Ran full = child::run([&] {
            const struct rlimit one = {1, 1};
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &one) != 0)
                return 9;
            return rt::replaceFiles(secondGroup()) == SysError::DeviceUnavailable ? 0 : 1;
        });
        EXPECT_EQ(full.code, 0);
        EXPECT_EQ(full.told, std::vector<std::string>{});
        EXPECT_EQ(inProject(), was);
        EXPECT_EQ(fs::exists(lockFile()), left);
        if (left) {
            EXPECT_EQ(contents(lockFile()), lockWas);
        }
    }
}


// What a save waiting in vain is told names what stands under the lock's name as it is, and says
// how it ends: nothing where nothing stands; a socket or a device, refused for good; a lock no
// one may read, taken over in time; a lock that could not be looked at, once the disk answers;
// a holder whose server keeps its range lock, once it is done, however old its file.
TEST_F(LockChecks, WhatHoldsAFolderIsToldAsWhatItIs) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    const std::string in = project.string(), lock = lockFile().string();
    const auto neverLock = [&](const std::string& what) {
        return "The files of " + in + " cannot be saved: " + what + " of user root (" + lock +
               ") stands under the name of the folder's lock, and no program can lock the folder "
               "while it is there. Remove it or give it another name, then save again.";
    };
    reset(true, true);
    EXPECT_EQ(rt::folderHeldText(project), std::nullopt);

    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un at {};
        at.sun_family = AF_UNIX;
        ASSERT_LT(lock.size(), sizeof at.sun_path);
        lock.copy(at.sun_path, lock.size());
        ASSERT_EQ(::bind(s, reinterpret_cast<const struct sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(rt::folderHeldText(project), neverLock("a socket"));
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
        ::close(s);
        fs::remove(lockFile());
    }
    if (::mknod(lockFile().c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
        EXPECT_EQ(rt::folderHeldText(project), neverLock("a device"));
        fs::remove(lockFile());
    }

    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup())); // a young lock of another machine
    {
        const share::Answering unreadable({{LockStep::Open, LockName, EACCES}});
        EXPECT_EQ(rt::folderHeldText(project),
                  "The files of " + in +
                      " are held by a lock of user root that cannot be read. A lock whose program "
                      "has ended is taken over once it has not been renewed for 2 minutes: save "
                      "again then.");
    }
    {
        const share::Answering failing({{LockStep::Open, LockName, EIO}});
        EXPECT_EQ(rt::folderHeldText(project),
                  "The files of " + in + " are taken as held: their lock (" + lock +
                      ") could not be looked at. Save again once the disk answers.");
    }

    {
        // Its text names this machine but cannot be read whole (its key cut short): judged by
        // its time as any lock that cannot be read, never by a process it may not name.
        const Kind here(FolderKind::MachineLocal);
        reset(true, true);
        std::ofstream(lockFile(), std::ios::binary)
            << "tavo folder lock 1\nhost h\nmachine " + rt::detail::thisMachine() + "\nprocess " +
                   std::to_string(::getppid()) + " 1\nuser 0 root\nsince 1765900000\nkey 0123\n";
        EXPECT_EQ(rt::folderHeldText(project),
                  "The files of " + in +
                      " are held by a lock of user root that cannot be read. A lock whose program "
                      "has ended is taken over once it has not been renewed for 2 minutes: save "
                      "again then.");
    }

    const Kind server(FolderKind::ProcessServerLocks);
    reset(true, true);
    held::Save first(CommitStep, newGroup());
    dateBy(lockFile(), -AnHour);
    const std::optional<std::string> text = rt::folderHeldText(project);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("The files of " + in + " are held by process ")) << *text;
    EXPECT_TRUE(text->ends_with(". Save again once that program is done.")) << *text;
    EXPECT_EQ(first.end(), 0);
}

// A lock whose holder is gone, in a folder that keeps each user's files from the others (sticky)
// only: told as one this user may not remove where it is neither this user's nor in this user's
// folder, and this user is not the superuser; anywhere else, as one the next save takes over.
TEST_F(LockChecks, ALockLeftIsToldAsOneThisUserMayNotRemoveOnlyWhereThatIsSo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    if (!keepsOwners())
        GTEST_SKIP() << "this disk keeps no owners";
    const Kind here(FolderKind::MachineLocal);
    using child::UserA;
    using child::UserB;
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    struct Case {
        const char* what;
        uid_t folderOwner;
        mode_t mode;
        uid_t lockOwner, reader;
        bool mayNotRemove;
    };
    const Case cases[] = {
        {"another's lock in another's sticky folder", UserA, 01777, UserA, UserB, true},
        {"another's lock in a folder that is not sticky", UserA, 0777, UserA, UserB, false},
        {"the superuser", UserA, 01777, UserA, 0, false},
        {"the reader's own lock", UserA, 01777, UserB, UserB, false},
        {"the reader's own folder", UserB, 01777, UserA, UserB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
        ASSERT_EQ(::chown(project.c_str(), c.folderOwner, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(project.c_str(), c.mode), 0);
        ASSERT_EQ(child::run(
                      [&] {
                          child::killAt(0);
                          return held::code(rt::replaceFiles({{project / "x.var", "x"}}));
                      },
                      c.lockOwner)
                      .code,
                  child::Killed);
        const std::string left = "The lock of " + project.string() + " (" + lockFile().string() +
                                 ") was left by process ";
        const std::string end = c.mayNotRemove
                                    ? ", which is no longer at work, and this program may not "
                                      "remove it: the folder lets each user remove only their own "
                                      "files. Ask user " +
                                          std::to_string(c.lockOwner) +
                                          " or the folder's owner to remove it, then save again."
                                    : ", which is no longer at work: save again, and it is taken "
                                      "over.";
        const child::Ran told = child::run(
            [&] {
                const std::optional<std::string> text = rt::folderHeldText(project);
                return text && text->starts_with(left) && text->ends_with(end) ? 0 : 1;
            },
            c.reader);
        EXPECT_EQ(told.code, 0);
    }
}

// The share's clock, read off a file made there, judges a lock by time; what this run learnt of
// it is trusted for a minute, and a lock is judged gone only on the clock read within the last
// second. A clock learnt an hour ago by this machine's count (the share's clock set back since)
// is read afresh, and a lock just written holds. Where that clock cannot be read afresh (the
// share refuses its file), a lock the minute-old clock calls old is judged by how long it stands
// unchanged.
TEST_F(LockChecks, ALockIsJudgedGoneOnlyOnTheSharesClockReadAfresh) {
    LockClock clock;
    {
        SCOPED_TRACE("a clock learnt an hour ago");
        const Kind elsewhere(FolderKind::ProcessLocal);
        reset(true, true);
        ASSERT_EQ(rt::replaceFiles(newGroup()), SysError::None); // the share's clock learnt
        ASSERT_TRUE(child::killedAt(CommitStep, secondGroup()));
        clock.advance(AnHour * 1000);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
        dateBy(lockFile(), -AnHour);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
        EXPECT_EQ(group(), "second var | second prd");
    }
    {
        SCOPED_TRACE("a clock learnt 50 s ago, the share refusing its file");
        const long long kept = 10'000;
        const Kind elsewhere(FolderKind::ProcessLocal, -1, kept);
        reset(true, true);
        ASSERT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        ASSERT_TRUE(child::killedAt(CommitStep, secondGroup()));
        const std::string breaking = std::string(LockName) + "." + lockKey();
        const share::Answering noClock({{LockStep::Create, breaking, 0},
                                        {LockStep::Create, std::string(LockName) + ".*", EIO}});
        clock.advance(50'000);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
        clock.advance(kept);
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
        EXPECT_EQ(group(), "second var | second prd");
    }
    (void)told();
}

// Where the share's clock cannot be read at all, a lock is judged by how long this run has seen
// it unchanged: a holder that writes it again is seen afresh, and one that stops is gone once
// it has stood for the time a lock is kept.
TEST_F(LockChecks, WithoutTheSharesClockALockIsJudgedByHowLongItStood) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    LockClock clock;
    clock.advance(2 * rt::detail::DiskClockTrustMilliseconds); // nothing learnt is trusted
    const long long kept = rt::detail::AtWorkMilliseconds;
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    const std::string breaking = std::string(LockName) + "." + lockKey();
    const share::Answering noClock({{LockStep::Create, breaking, 0},
                                    {LockStep::Create, std::string(LockName) + ".*", EIO}});
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    clock.advance(kept - 1);
    const std::string text = contents(lockFile());
    std::ofstream(lockFile(), std::ios::binary | std::ios::trunc) << text; // its holder writes it
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    clock.advance(1);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
    clock.advance(kept);
    EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::None);
    EXPECT_EQ(group(), "second var | second prd");
    (void)told();
}

// A lock at work is judged on the share's clock this run learnt, making nothing there (a save
// waiting on it looks again and again); a look at a lock left reads the clock afresh off a file
// it makes, once for the second after, and leaves nothing behind, whether a save or the notice
// of a wait looks.
TEST_F(LockChecks, JudgingALockLeavesNothingInTheFolder) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    LockClock clock;
    reset(true, true);
    ASSERT_EQ(rt::replaceFiles(newGroup()), SysError::None); // the share's clock learnt
    ASSERT_TRUE(child::killedAt(CommitStep, secondGroup()));
    clock.advance(5'000); // learnt a while ago, not afresh
    for (const std::int64_t dated : {std::int64_t{0}, 24 * AnHour}) {
        SCOPED_TRACE(dated == 0 ? "just written" : "dated ahead, judged by how long it stands");
        dateBy(lockFile(), dated);
        const share::Answering counted({});
        EXPECT_EQ(rt::replaceFiles(secondGroup()), SysError::FolderBusy);
        EXPECT_EQ(share::taken(LockStep::Create, std::string(LockName) + ".*"), 0);
    }
    dateBy(lockFile(), -AnHour);
    const std::vector<std::string> inWas = inProject();
    const share::Answering counted({});
    for (int look = 0; look < 2; ++look) {
        const std::optional<std::string> text = rt::folderHeldText(project);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("which is no longer at work"), std::string::npos) << *text;
    }
    EXPECT_EQ(share::taken(LockStep::Create, std::string(LockName) + ".*"), 1)
        << "the clock read once, and trusted for the second after";
    EXPECT_EQ(inProject(), inWas);
    (void)told();
}

// A holder on a disk of its own machine knows its lock by a look at its name against what it saw
// of the file it made, and again through its descriptor once its heartbeat wrote it: a save
// opens its lock for nothing (through a share it reads the lock's text from the server).
namespace beat {
LockClock* clock = nullptr;
void atCommit(int step) {
    if (step == CommitStep) {
        clock->advance(rt::detail::LockRefreshMilliseconds);
        rt::testing::beatLocks();
    }
}
} // namespace beat

TEST_F(LockChecks, AHolderOnItsOwnDiskOpensItsLockForNothing) {
    const Kind own(FolderKind::Local);
    LockClock clock;
    beat::clock = &clock;
    reset(true, true);
    const share::Answering counted({});
    rt::testing::setGroupSteps(&beat::atCommit);
    const SysError e = rt::replaceFiles(newGroup());
    rt::testing::setGroupSteps(nullptr);
    EXPECT_EQ(e, SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(share::taken(LockStep::Open, LockName), 0);
}

// The heartbeat writes the locks this process holds, and nothing else: a lock let go is never
// written again (its descriptor's number is another file's by then), and a forked child writes
// none of its parent's (the parent stopped, another machine takes its lock in time).
TEST_F(LockChecks, TheHeartbeatWritesOnlyTheLocksThisProcessHolds) {
    LockClock clock;
    {
        SCOPED_TRACE("let go");
        const Kind own(FolderKind::Local);
        reset(true, true);
        {
            rt::detail::Dir d;
            ASSERT_EQ(d.open(project), SysError::None);
            rt::detail::FolderLock lock;
            ASSERT_EQ(lock.take(d), rt::detail::Taken::Held);
        }
        std::vector<int> files;
        for (int i = 0; i < 16; ++i) {
            const fs::path p = project / ("f" + std::to_string(i));
            std::ofstream(p, std::ios::binary) << "mine";
            files.push_back(::open(p.c_str(), O_RDWR | O_CLOEXEC));
        }
        clock.advance(rt::detail::LockRefreshMilliseconds);
        rt::testing::beatLocks();
        for (int i = 0; i < 16; ++i) {
            ::close(files[static_cast<std::size_t>(i)]);
            EXPECT_EQ(contents(project / ("f" + std::to_string(i))), "mine") << i;
        }
    }
    {
        SCOPED_TRACE("a forked child");
        const Kind elsewhere(FolderKind::ProcessLocal);
        reset(true, true);
        rt::detail::Dir d;
        ASSERT_EQ(d.open(project), SysError::None);
        rt::detail::FolderLock lock;
        ASSERT_EQ(lock.take(d), rt::detail::Taken::Held);
        dateBy(lockFile(), -AnHour); // its holder stopped writing it
        const pid_t forked = ::fork();
        if (forked == 0) {
            clock.advance(rt::detail::LockRefreshMilliseconds);
            rt::testing::beatLocks();
            ::_exit(0);
        }
        ASSERT_EQ(::waitpid(forked, nullptr, 0), forked);
        EXPECT_EQ(child::run([&] { return held::code(rt::replaceFiles(secondGroup())); }).code, 0);
        EXPECT_FALSE(lock.stillHeld());
        EXPECT_EQ(group(), "second var | second prd");
    }
}

// The holder puts away break files their takers left, and nothing else: no other file of the
// folder, however old, and no break file a look did not find (a share's client that has not
// seen it yet: its taker may be at work).
TEST_F(LockChecks, AHolderPutsAwayOnlyBreakFilesLeft) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    const fs::path notes = project / "notes.txt";
    std::ofstream(notes, std::ios::binary) << "the user's";
    dateBy(notes, -AnHour);
    const fs::path gone = leftBreakFile("00000000000000aa");
    const fs::path unseen = leftBreakFile("00000000000000bb", ::getppid());
    {
        const share::Answering answers({{LockStep::Open, unseen.filename().string(), ENOENT}});
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    }
    EXPECT_EQ(contents(notes), "the user's");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(unseen));

    // Where the folder lets each user remove only their own files, another user's break file is
    // left with no look at it: its owner, which the listing brings, says so.
    if (::geteuid() != 0 || !keepsOwners())
        return;
    reset(true, true);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(project.c_str(), 01777), 0);
    for (const fs::path& f : {var, prd}) {
        ASSERT_EQ(::chown(f.c_str(), child::UserB, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
    }
    const fs::path anothers = leftBreakFile("00000000000000cc");
    ASSERT_EQ(::chown(anothers.c_str(), child::UserA, child::UserA), 0);
    const child::Ran b = child::run(
        [&] {
            const share::Answering counting({});
            if (rt::replaceFiles(newGroup()) != SysError::None)
                return 1;
            return share::taken(LockStep::Open, anothers.filename().string()) == 0 ? 0 : 2;
        },
        child::UserB);
    EXPECT_EQ(b.code, 0);
    EXPECT_TRUE(fs::exists(anothers));
}


// A start that finds the folder held tells of a save cut off there before the holder took the
// folder: where what holds it is no lock, or a lock that cannot be looked at, every record there
// is such a save, told with what holds the folder; beside a lock no one may read, which says
// nothing of when it was made, no record is known to be older than it (it may be the holder's
// own save, its lock written since), and nothing is told.
TEST_F(LockChecks, AStartTellsASaveCutOffWhereWhatHoldsTheFolderCanSaySo) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    const std::string after =
        ", so a save cut off there earlier is left as it stands for now: it is put right when "
        "files are next saved there or when the program next starts.";
    {
        SCOPED_TRACE("a folder under the lock's name");
        reset(true, true);
        ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
        fs::remove(lockFile());
        fs::create_directory(lockFile());
        EXPECT_EQ(child::start(dir).told,
                  std::vector<std::string>{"The files of " + project.string() +
                                           " are held by a folder of user root" + after});
        EXPECT_EQ(group(), "new var | old prd");
        fs::remove(lockFile());
    }
    {
        SCOPED_TRACE("a lock that cannot be looked at");
        reset(true, true);
        ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
        const share::Answering failing({{LockStep::Open, LockName, EIO}});
        EXPECT_EQ(child::start(dir).told,
                  std::vector<std::string>{"The files of " + project.string() +
                                           " are held by a lock that could not be looked at" +
                                           after});
        EXPECT_EQ(group(), "new var | old prd");
    }
    {
        SCOPED_TRACE("a lock no one may read, its save at work");
        reset(true, true);
        held::Save first(FirstRename + 1, newGroup());
        const struct timespec began[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (project / record()).c_str(), began, 0), 0);
        {
            const share::Answering unreadable({{LockStep::Open, LockName, EACCES}});
            EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        }
        EXPECT_EQ(first.end(), 0);
        EXPECT_EQ(group(), "new");
    }
}

// A start puts away a lock its program left where no save was cut off; where it cannot take the
// folder's lock (the share fails the lock's file), or the folder is another's at work that this
// user may only read, it leaves the folder's saves alone: none is put right, none told as cut off.
TEST_F(LockChecks, AStartWorksOnAFolderOnlyUnderItsLock) {
    {
        SCOPED_TRACE("a lock left, no save cut off");
        const Kind here(FolderKind::MachineLocal);
        reset(true, true);
        ASSERT_TRUE(child::killedAt(0, newGroup()));
        ASSERT_TRUE(fs::exists(lockFile()));
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(lockFile()));
    }
    {
        SCOPED_TRACE("the lock's file failing");
        const Kind elsewhere(FolderKind::ProcessLocal);
        reset(true, true);
        ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
        fs::remove(lockFile());
        {
            const share::Answering failing({{LockStep::Create, LockName, EIO}});
            EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        }
        EXPECT_EQ(group(), "new var | old prd");
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(group(), "new");
    }
    if (::geteuid() != 0 || !keepsOwners())
        return;
    {
        SCOPED_TRACE("a reader, another's save at work");
        const Kind here(FolderKind::MachineLocal);
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        reset(true, true);
        ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
        ASSERT_EQ(::chown(project.c_str(), child::UserA, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(project.c_str(), 0755), 0);
        for (const fs::path& f : {var, prd})
            ASSERT_EQ(::chown(f.c_str(), child::UserA, child::SharedGroup), 0);
        held::Save first(FirstRename + 1, newGroup(), child::UserA);
        EXPECT_EQ(child::start(dir, child::UserB).told, std::vector<std::string>{});
        EXPECT_EQ(first.end(), 0);
        EXPECT_EQ(group(), "new");
    }
}

// A start finishing a cut-off save whose hidden file is gone as it renames it (the user removed
// it): the file does not hold what the save made, so the save is not finished, its record stays
// and the user is told; only a file put in place meanwhile by the save's own holder counts as
// done.
namespace gone {
int removedFirst(int fromDir, const char* from, int toDir, const char* to) {
    if (std::string(to) == "north.var")
        (void)::unlinkat(fromDir, from, 0);
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace gone

TEST_F(LockChecks, AHiddenFileGoneAsAStartRenamesItIsTold) {
    const Kind here(FolderKind::MachineLocal);
    reset(true, true);
    ASSERT_TRUE(child::killedAt(FirstRename, newGroup()));
    const std::string left = record();
    ASSERT_FALSE(left.empty());
    const child::Ran started = child::run([&] {
        rt::testing::setRename(&gone::removedFirst);
        return rt::recoverProjectGroups(dir) == SysError::FileNotFound ? 0 : 1;
    });
    EXPECT_EQ(started.code, 0);
    ASSERT_EQ(started.told.size(), 1u);
    EXPECT_TRUE(started.told[0].starts_with("A save cut off in " + project.string() +
                                            " could not be finished (")) << started.told[0];
    EXPECT_EQ(record(), left);
    EXPECT_EQ(group(), "old");
}

// A holder whose lock another machine took at its last steps does nothing more and says nothing
// of them: a rename the share refuses just then (EIO) is no unfinished save to tell of, and its
// record is left to the taker, which finds the group whole.
namespace lastSteps {
fs::path folder;
void takeOver() {
    fs::remove(folder / LockName);
    EXPECT_TRUE(rt::testing::takeLockAs(folder.string(), ::getppid()));
}
int refusedAsTaken(int fromDir, const char* from, int toDir, const char* to) {
    static bool first = true;
    if (!std::exchange(first, false))
        return ::renameat(fromDir, from, toDir, to);
    takeOver();
    errno = EIO;
    return -1;
}
void atRecordRemoval(int step) {
    if (step == RecordRemoval)
        takeOver();
}
} // namespace lastSteps

TEST_F(LockChecks, AHolderWhoseLockIsTakenAtItsLastStepsLeavesThemToTheTaker) {
    const Kind elsewhere(FolderKind::ProcessLocal);
    lastSteps::folder = project;
    {
        SCOPED_TRACE("a rename refused");
        reset(true, true);
        const rt::testing::RenameFunction was = rt::testing::setRename(&lastSteps::refusedAsTaken);
        const SysError e = rt::replaceFiles(newGroup());
        rt::testing::setRename(was);
        EXPECT_EQ(e, SysError::FolderBusy);
        EXPECT_EQ(told(), std::vector<std::string>{});
        EXPECT_EQ(group(), "old");
        rt::testing::dropLockAs(project.string(), ::getppid());
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(inProject(), names());
    }
    {
        SCOPED_TRACE("the record's removal");
        reset(true, true);
        rt::testing::setGroupSteps(&lastSteps::atRecordRemoval);
        const SysError e = rt::replaceFiles(newGroup());
        rt::testing::setGroupSteps(nullptr);
        EXPECT_EQ(e, SysError::None);
        EXPECT_EQ(group(), "new");
        EXPECT_FALSE(record().empty()) << "the taker's to remove";
        rt::testing::dropLockAs(project.string(), ::getppid());
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(told(), std::vector<std::string>{});
        EXPECT_EQ(inProject(), names());
    }
}


// What a look at the lock's name shows, as a share or a disk shows it, for the life of a scope:
// through a share, a client that answers a look at the name from what it kept of it (the file
// its holder made) while another machine took the lock; on a disk of whole seconds (ext4 with
// small inodes), times without their finer part.
namespace looks {
struct stat kept {};
void fromWhatWasKept(int, const char* name, bool byName, struct stat* st) {
    if (byName && std::string(name) == LockName)
        *st = kept;
}
void wholeSeconds(int, const char* name, bool, struct stat* st) {
    if (std::string(name) == LockName) {
        st->st_mtim.tv_nsec = 0;
        st->st_ctim.tv_nsec = 0;
        st->st_atim.tv_nsec = 0;
    }
}
// ext4 of small inodes also gives a freed number to the next file made.
void wholeSecondsNumberGivenAgain(int dirFd, const char* name, bool byName, struct stat* st) {
    wholeSeconds(dirFd, name, byName, st);
    if (std::string(name) == LockName)
        st->st_ino = 4242;
}
struct Showing {
    explicit Showing(rt::testing::LockLookFunction f) : was(rt::testing::setLockLooks(f)) {}
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
    ~Showing() { rt::testing::setLockLooks(was); }
    rt::testing::LockLookFunction was;
};
fs::path folder;
// Another program's lock put under the name at the step given, in place of this holder's, made
// before the holder's is gone (a disk gives it a number of its own): through a share, another
// machine that took the lock for gone; on a disk of this machine, one whose user removed the
// lock by hand. It says what the holder's said, but for its key, at the same length, or one
// byte longer (`longer`: a process whose number has one more digit).
int at = -1;
bool longer = false;
bool shared = true; // whether the new lock came in the holder's second
void replaceAt(int step) {
    if (step != at)
        return;
    const fs::path lock = folder / LockName, made = folder / "other.lock";
    struct stat mine {};
    (void)::stat(lock.c_str(), &mine);
    kept = mine;
    std::string text;
    {
        std::ifstream in(lock, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::size_t key = text.find("\nkey ");
    if (key != std::string::npos)
        text.replace(key + 5, 16, "0123456789abcdef");
    if (const std::size_t process = text.find("\nprocess "); longer && process != std::string::npos)
        text.insert(process + 9, "1");
    std::ofstream(made, std::ios::binary) << text;
    ::chmod(made.c_str(), 0444);
    fs::rename(made, lock);
    struct stat now {};
    (void)::stat(lock.c_str(), &now);
    shared = now.st_mtim.tv_sec == mine.st_mtim.tv_sec && now.st_ctim.tv_sec == mine.st_ctim.tv_sec;
}
} // namespace looks

// A holder knows its lock by what it can trust of it. Through a share, by the key in the text it
// reads from the server, never by its client's answer for the name, which may still show the
// holder's own file after another machine took the lock. On a disk of this machine, by a look at
// the name, where a lock made anew under it is another file, even in the second the holder's
// was written, on a disk of whole seconds: by its number, or where the disk gave it the holder's
// freed number, by its size. Either way the holder, its lock taken, does nothing more: its save
// is told the folder is busy and the files stay as they were.
TEST_F(LockChecks, AHolderKnowsItsLockByWhatItCanTrustOfIt) {
    looks::folder = project;
    looks::at = CommitStep;
    {
        SCOPED_TRACE("through a share");
        const Kind elsewhere(FolderKind::MachineLocal);
        reset(true, true);
        const looks::Showing cached(&looks::fromWhatWasKept);
        rt::testing::setGroupSteps(&looks::replaceAt);
        const SysError e = rt::replaceFiles(newGroup());
        rt::testing::setGroupSteps(nullptr);
        EXPECT_EQ(e, SysError::FolderBusy);
        EXPECT_EQ(group(), "old");
    }
    for (const bool numberGivenAgain : {false, true}) {
        SCOPED_TRACE(numberGivenAgain ? "on a disk of whole seconds that gives a number again"
                                      : "on a disk of whole seconds");
        const Kind own(FolderKind::Local);
        const looks::Showing whole(numberGivenAgain ? &looks::wholeSecondsNumberGivenAgain
                                                    : &looks::wholeSeconds);
        looks::longer = numberGivenAgain;
        // The new lock must come in the holder's own second: a few tries at most.
        for (int tries = 0; tries < 5; ++tries) {
            reset(true, true);
            rt::testing::setGroupSteps(&looks::replaceAt);
            const SysError e = rt::replaceFiles(newGroup());
            rt::testing::setGroupSteps(nullptr);
            if (!looks::shared)
                continue;
            EXPECT_EQ(e, SysError::FolderBusy);
            EXPECT_EQ(group(), "old");
            break;
        }
        EXPECT_TRUE(looks::shared) << "never within one second";
    }
    looks::longer = false;
    fs::remove(lockFile());
    (void)told();
}


// A taker removes a lock it judged gone only where its look after making its break file finds
// that very lock unwritten since. What came meanwhile may look alike in all but one thing: a lock
// another taker made in its place within the same second, on a disk of whole seconds that gives
// the freed number again, differs only by its key; the lock its holder wrote again, on a share
// that shows no change time (SFTP has none), only by its time. Either is left standing, and the
// save is refused.
namespace meanwhile {
enum class Then { AnotherLock, WrittenAgain };
Then then = Then::AnotherLock;
fs::path folder;
std::string breakName;
int step(LockStep step, int, const char* name) {
    if (step != LockStep::Create || breakName != name)
        return 0;
    if (then == Then::AnotherLock) {
        looks::folder = folder;
        looks::at = -2;
        looks::replaceAt(-2);
    } else {
        const fs::path lock = folder / LockName;
        std::string text;
        {
            std::ifstream in(lock, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::ofstream(lock, std::ios::binary | std::ios::trunc) << text;
    }
    return 0;
}
void noChangeTime(int, const char* name, bool, struct stat* st) {
    if (std::string(name) == LockName)
        st->st_ctim = {0, 0};
}
} // namespace meanwhile

TEST_F(LockChecks, ALockThatCameMeanwhileIsNeverRemovedForTheOneJudgedGone) {
    meanwhile::folder = project;
    {
        SCOPED_TRACE("another taker's lock, alike but for its key");
        const Kind here(FolderKind::MachineLocal); // a holder judged by its process, gone at once
        const looks::Showing whole(&looks::wholeSecondsNumberGivenAgain);
        meanwhile::then = meanwhile::Then::AnotherLock;
        looks::longer = false;
        // The other lock must come in the second the first was written: a few tries at most.
        for (int tries = 0; tries < 5; ++tries) {
            reset(true, true);
            ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
            meanwhile::breakName = std::string(LockName) + "." + lockKey();
            const rt::testing::LockStepFunction was = rt::testing::setLockSteps(&meanwhile::step);
            const SysError e = rt::replaceFiles(secondGroup());
            rt::testing::setLockSteps(was);
            if (!looks::shared)
                continue;
            EXPECT_EQ(e, SysError::FolderBusy);
            EXPECT_EQ(group(), "old");
            EXPECT_EQ(lockKey(), "0123456789abcdef");
            break;
        }
        EXPECT_TRUE(looks::shared) << "never within one second";
        EXPECT_EQ(hidden(std::string(LockName) + "."), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("its holder's own lock written again, on a share without change times");
        const Kind elsewhere(FolderKind::ProcessLocal); // judged by its time
        const looks::Showing sftp(&meanwhile::noChangeTime);
        meanwhile::then = meanwhile::Then::WrittenAgain;
        reset(true, true);
        ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
        dateBy(lockFile(), -AnHour);
        const std::string key = lockKey();
        meanwhile::breakName = std::string(LockName) + "." + key;
        const rt::testing::LockStepFunction was = rt::testing::setLockSteps(&meanwhile::step);
        const SysError e = rt::replaceFiles(secondGroup());
        rt::testing::setLockSteps(was);
        EXPECT_EQ(e, SysError::FolderBusy);
        EXPECT_EQ(group(), "old");
        EXPECT_EQ(lockKey(), key);
        EXPECT_EQ(hidden(std::string(LockName) + "."), std::vector<std::string>{});
    }
    fs::remove(lockFile());
    (void)told();
}

// A folder's file system is judged by its statfs(2) type as the kernel names it (linux/magic.h,
// a type above 2^31 read sign-extended too) and, for the kinds whose options tell more, by the
// mount table's line of its own device, options of the mount and of the file system alike: NFS
// without its lock service or locking on the client alone, and SMB without byte-range locks sent
// to the server, keep their locks on one machine; a FUSE driver of a disk of this machine is that
// disk. A name that cannot be looked at is not taken for one on this machine's disks.
TEST(FolderReach, EachFileSystemIsJudgedByItsTypeAndItsOwnMountLine) {
    using rt::detail::Reach;
    const std::string table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:52 / /mnt/sshfs rw,nosuid,nodev,relatime shared:90 - fuse.sshfs u@h:/x "
        "rw,user_id=0,group_id=0\n"
        "41 22 0:53 / /mnt/exfat rw,relatime shared:91 - fuseblk /dev/loop3 "
        "rw,user_id=0,group_id=0,allow_other,blksize=4096\n"
        "42 22 0:54 / /mnt/nfs3 rw,relatime shared:92 - nfs srv:/x "
        "rw,vers=3,hard,nolock,addr=10.0.0.1\n"
        "43 22 0:55 / /mnt/nfs4 rw,relatime - nfs4 srv:/y "
        "rw,vers=4.2,local_lock=none,addr=10.0.0.1\n"
        "44 22 0:56 / /mnt/smb1 rw,relatime - cifs //srv/z rw,vers=3.1.1,nobrl,uid=0\n"
        "45 22 0:57 / /mnt/smb2 rw,relatime - cifs //srv/w rw,vers=3.1.1,uid=0\n"
        "46 22 0:58 / /mnt/ceph rw,relatime - ceph 10.0.0.1:/ rw,name=admin\n"
        "47 22 0:59 / /mnt/nfs3b rw,relatime - nfs srv:/v rw,vers=3,local_lock=all\n"
        "48 22 0:60 / /mnt/nfs4b rw,relatime - nfs4 srv:/u rw,vers=4.1,local_lock=flock\n"
        "49 22 0:61 / /mnt/fuse rw,nosuid,nodev - fuse x rw,allow_other\n";
    const auto signExtended = [](unsigned long type) {
        return static_cast<unsigned long>(static_cast<long>(static_cast<std::int32_t>(type)));
    };
    const struct {
        const char* what;
        unsigned long type;
        dev_t dev;
        Reach judged;
    } systems[] = {
        {"ext4", EXT4_SUPER_MAGIC, makedev(8, 1), Reach::Local},
        {"tmpfs", TMPFS_MAGIC, makedev(0, 99), Reach::Local},
        {"nfs4", NFS_SUPER_MAGIC, makedev(0, 55), Reach::ServerLocks},
        {"nfs nolock", NFS_SUPER_MAGIC, makedev(0, 54), Reach::MachineLocal},
        {"nfs locking on the client alone", NFS_SUPER_MAGIC, makedev(0, 59), Reach::MachineLocal},
        {"nfs4 locking flock on the client", NFS_SUPER_MAGIC, makedev(0, 60), Reach::MachineLocal},
        {"smb", SMB_SUPER_MAGIC, makedev(0, 57), Reach::ServerLocks},
        {"smb2", SMB2_SUPER_MAGIC, makedev(0, 57), Reach::ServerLocks},
        {"cifs", CIFS_SUPER_MAGIC, makedev(0, 57), Reach::ServerLocks},
        {"cifs, sign-extended", signExtended(CIFS_SUPER_MAGIC), makedev(0, 57), Reach::ServerLocks},
        {"cifs nobrl", CIFS_SUPER_MAGIC, makedev(0, 56), Reach::MachineLocal},
        {"ceph", CEPH_SUPER_MAGIC, makedev(0, 58), Reach::ServerLocks},
        {"9p", V9FS_MAGIC, makedev(0, 99), Reach::MachineLocal},
        {"coda", CODA_SUPER_MAGIC, makedev(0, 99), Reach::MachineLocal},
        {"afs", AFS_SUPER_MAGIC, makedev(0, 99), Reach::MachineLocal},
        {"sshfs", FUSE_SUPER_MAGIC, makedev(0, 52), Reach::MachineLocal},
        {"another FUSE share", FUSE_SUPER_MAGIC, makedev(0, 61), Reach::MachineLocal},
        {"exfat through FUSE", FUSE_SUPER_MAGIC, makedev(0, 53), Reach::Local},
    };
    for (const auto& s : systems) {
        std::istringstream lines(table);
        EXPECT_EQ(rt::detail::reachOfFileSystem(s.type, lines, s.dev), s.judged) << s.what;
    }
    const rt::testing::FolderKind was = rt::testing::setFolderKind(FolderKind::Judged);
    EXPECT_FALSE(rt::detail::onThisMachine("/nonexistent/tavo/file", makedev(4095, 1048575),
                                           std::uint64_t{1} << 60));
    rt::testing::setFolderKind(was);
}

} // namespace
