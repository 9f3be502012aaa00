// SPDX-License-Identifier: GPL-3.0-or-later
// A folder's lock holds only while its holder holds that very file, in the folder it was made
// in; and a holder knows its own lock by what it holds, whatever a look at the share says once.
#include "runtime/file_group_lock.h"
#include "runtime/process_table.h"
#include "runtime/testing/lock_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavotest::group;
using rt::testing::FolderKind;
using rt::testing::LockStep;

using namespace tavotest::lock;

class LockHolder : public LockFolder {
  protected:
    // The pair in another folder, as it stands in the project.
    static Group groupIn(const fs::path& folder) {
        return {{folder / "north.var", "new var"}, {folder / "north.prd", "new prd"}};
    }
};

// A lock left behind by a holder that let it go, while its program still runs: its removal
// failed (a share's EIO) as it let go. The lock's holder holds nothing there any longer, and
// another program of this machine takes the folder at once; it used to be refused for as long
// as the holder's program stayed open.
TEST_F(LockHolder, ALockLetGoHoldsNothingWhileItsProgramRuns) {
    const Kind own(FolderKind::Local);
    reset(true, true);
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const share::Answering failing({{LockStep::Remove, LockName, EIO, -1}});
        const SysError e = rt::replaceFiles(groupIn(project));
        (void)!::write(done[1], e == SysError::None ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(done[1]);
    char saved = 0;
    ASSERT_EQ(::read(done[0], &saved, 1), 1);
    ::close(done[0]);
    EXPECT_EQ(saved, 'y');
    EXPECT_TRUE(fs::exists(lockFile())) << "the removal failed";
    const SysError e = rt::replaceFiles({{var, "second var"}, {prd, "second prd"}});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(e, SysError::None);
    EXPECT_EQ(contents(var), "second var");
    EXPECT_FALSE(fs::exists(lockFile()));
}

// A copy of the folder taken while a save holds it, by copying its files (a backup that copies
// hidden files) or by second names of them on the same disk (`cp -al`), carries the lock's
// file: it holds the copy for no one, whatever process lives, and a save there goes on at once.
// The save in the folder it was made in keeps its lock and ends as it would.
TEST_F(LockHolder, ACopyOfAFolderTakenDuringASaveHoldsNothing) {
    const Kind own(FolderKind::Local);
    for (const bool links : {false, true}) {
        SCOPED_TRACE(links ? "by second names" : "by copies");
        if (links && !keepsSecondNames())
            continue; // exFAT
        reset(true, true);
        const fs::path copy = dir / "data" / "copy";
        fs::remove_all(copy);
        held::Save save(0, newGroup());
        ASSERT_TRUE(fs::exists(lockFile()));
        fs::create_directories(copy);
        for (const auto& e : fs::directory_iterator(project)) {
            const fs::path to = copy / e.path().filename();
            if (links)
                ASSERT_EQ(::link(e.path().c_str(), to.c_str()), 0);
            else
                fs::copy_file(e.path(), to);
        }
        EXPECT_EQ(rt::replaceFiles(groupIn(copy)), SysError::None);
        EXPECT_EQ(group(true, true, copy), "new");
        EXPECT_FALSE(fs::exists(copy / LockName));
        // Its own folder stays held meanwhile.
        EXPECT_EQ(rt::replaceFiles({{var, "second var"}, {prd, "second prd"}}),
                  SysError::FolderBusy);
        EXPECT_EQ(save.end(), 0);
        EXPECT_EQ(group(), "new");
        EXPECT_FALSE(fs::exists(lockFile()));
    }
}

// Another view of the folder on this machine (a FUSE mount of it, as bindfs gives) keeps
// open-file locks of its own: a save held through one view shows no such lock to a program
// looking through the other, and must hold the folder there by its process all the same.
TEST_F(LockHolder, ASaveHeldThroughOneViewHoldsTheFolderThroughTheOther) {
    const char* otherMount = std::getenv("TAVO_OTHER_MOUNT");
    if (!otherMount)
        GTEST_SKIP() << "run through scripts/filesystems.sh on a pair of mounts";
    const Kind judged(FolderKind::Judged);
    const fs::path there = fs::path(otherMount) / fs::relative(project, fs::temp_directory_path());
    reset(true, true);
    for (int i = 0; i < 50 && !fs::exists(there / "north.var"); ++i)
        ::usleep(100'000);
    ASSERT_TRUE(fs::exists(there / "north.var")) << there;
    held::Save save(0, newGroup());
    EXPECT_EQ(rt::replaceFiles(groupIn(there)), SysError::FolderBusy);
    (void)told();
    EXPECT_EQ(save.end(), 0);
    EXPECT_EQ(group(), "new");
}

// A lock whose text says nothing of a lock on its file (an earlier release), or that its disk
// refused one, is held while its holder's process runs, as ever; one that says it holds its file
// and does not is no one's. Where this look cannot tell whether the file is held (its text names
// another view of the disk, whose open-file locks this view does not see; or the look for the
// lock fails, or finds another file than the one judged: replaced meanwhile), the process alone
// tells, as it does for a file held under another number than its text gives (not a second name
// of the holder's).
namespace renumbered {
void looks(int, const char* name, bool, struct stat* st) {
    if (std::string(name) == LockName)
        ++st->st_ino;
}
} // namespace renumbered

TEST_F(LockHolder, AHolderIsJudgedByItsFileOnlyWhereItsTextSaysItHoldsIt) {
    const Kind own(FolderKind::Local);
    using Is = rt::detail::FileLock::Is;
    struct Case {
        const char* what;
        Is is;
        SysError expected;
        unsigned long long otherDisk = 0, otherFile = 0; // added to the numbers the text gives
        bool held = false;        // the file is held by an open-file lock meanwhile
        bool lookRefused = false; // the look for that lock fails
        bool replaced = false;    // the file judged is not the one looked for that lock
    };
    for (const Case& c : {
             Case{"an earlier release", Is::Unsaid, SysError::FolderBusy},
             Case{"a disk that refused it", Is::Refused, SysError::FolderBusy},
             Case{"held by no one", Is::Held, SysError::None},
             Case{"made through another view of the disk", Is::Held, SysError::FolderBusy, 1},
             Case{"whose lock cannot be looked for", Is::Held, SysError::FolderBusy, 0, 0, false,
                  true},
             Case{"held, under another number", Is::Held, SysError::FolderBusy, 0, 1, true},
             Case{"replaced before its lock is looked for", Is::Held, SysError::FolderBusy, 0, 0,
                  false, false, true},
         }) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        // Made as the holder makes it, in the name of a process that runs (this test's parent).
        const int fd = ::open(lockFile().c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0444);
        ASSERT_GE(fd, 0);
        struct stat file {};
        struct stat folder {};
        ASSERT_EQ(::fstat(fd, &file), 0);
        ASSERT_EQ(::stat(project.c_str(), &folder), 0);
        const rt::detail::FileLock lock{c.is, file.st_dev + c.otherDisk, file.st_ino + c.otherFile,
                                        folder.st_dev, folder.st_ino + c.otherFile};
        const std::string text =
            rt::detail::holderText(rt::detail::newKey(), false, ::getppid(), lock);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        ASSERT_TRUE(!c.held || ::fcntl(fd, F_OFD_SETLK, &whole) == 0);
        {
            const share::Answering refusing(
                c.lookRefused ? std::vector<share::Rule>{{LockStep::RangeLock, LockName, EIO}}
                              : std::vector<share::Rule>{});
            const rt::testing::LockLookFunction was =
                rt::testing::setLockLooks(c.replaced ? &renumbered::looks : nullptr);
            EXPECT_EQ(rt::replaceFiles(newGroup()), c.expected);
            rt::testing::setLockLooks(was);
        }
        ::close(fd);
        EXPECT_EQ(group(), c.expected == SysError::None ? "new" : "old");
        fs::remove(lockFile());
    }
}

// Through a share, a look at the holder's own lock that fails once (EIO) says nothing of whose
// it is: after the commit, the holder used to take it for taken over and give its save up as
// "another program holds this folder locked"; as it let go, it used to leave its lock behind for
// good. Either way, the holder looks again.
TEST_F(LockHolder, AHoldersLookThatFailsOnceIsLookedAtAgain) {
    const Kind elsewhere(FolderKind::MachineLocal);
    struct Case {
        const char* what;
        int step;
        std::vector<share::Rule> rules;
    };
    for (const Case& c :
         {Case{"after its commit", FirstRename, {{LockStep::Open, LockName, EIO, 1}}},
          // The look at the record's removal is taken; the one as it lets go fails.
          Case{"as it lets go",
               RecordRemoval,
               {{LockStep::Open, LockName, 0, 1}, {LockStep::Open, LockName, EIO, 1}}}}) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        const share::Answering answering({});
        share::from = c.rules;
        share::fromStep = c.step;
        rt::testing::setGroupSteps(&share::armAt);
        const SysError e = rt::replaceFiles(newGroup());
        rt::testing::setGroupSteps(nullptr);
        EXPECT_EQ(e, SysError::None);
        EXPECT_EQ(group(), "new");
        EXPECT_FALSE(fs::exists(lockFile()));
        EXPECT_EQ(record(), "");
    }
}

// A holder whose every look at its lock fails after its commit (a share that stopped answering)
// cannot tell whether it still holds the folder: the save fails with the share's own failure, and
// the next save finishes the group. It used to be told that another program held the folder.
TEST_F(LockHolder, AHolderThatCannotLookAtItsLockIsNotToldOfAnotherProgram) {
    const Kind elsewhere(FolderKind::MachineLocal);
    reset(true, true);
    {
        const share::Answering answering({});
        share::from = {{LockStep::Open, LockName, EIO, -1}, {LockStep::Look, LockName, EIO, -1}};
        share::fromStep = FirstRename;
        rt::testing::setGroupSteps(&share::armAt);
        const SysError e = rt::replaceFiles(newGroup());
        rt::testing::setGroupSteps(nullptr);
        EXPECT_EQ(e, SysError::DeviceUnavailable);
    }
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_FALSE(fs::exists(lockFile()));
    (void)told();
}

// A share that shows the files this user makes as another user's and will not let their rights
// be set (sshfs mounted by another user with `default_permissions`), under a umask that keeps
// them from others: the lock it makes could be read by no one, its maker included. The save is
// refused at once, told why, and nothing is left: it used to take its own lock for another's,
// give its save up and leave the lock, and every later save was refused "held by a lock that
// cannot be read".
namespace others {
uid_t shownUser = 0;
mode_t shownMode = 0400;
void shownAsAnothers(int, const char* name, bool, struct stat* st) {
    if (std::string(name) == LockName) {
        st->st_uid = shownUser;
        st->st_mode = (st->st_mode & ~07777) | shownMode;
    }
}
} // namespace others

// Only a lock that no one could read is refused: one its maker may read is the maker's lock as
// ever, whoever the share shows as its owner.
TEST_F(LockHolder, ALockNoOneCouldReadIsNeverMadeNorLeft) {
    const Kind elsewhere(FolderKind::MachineLocal);
    const uid_t me = rt::detail::thisUser();
    struct Case {
        const char* what;
        uid_t user;
        mode_t mode;
        bool refused; // the maker's open of it for reading
        SysError expected;
    };
    for (const Case& c : {
             Case{"no one's to read", me + 4242, 0400, true, SysError::PermissionDenied},
             Case{"another's, its maker may read it", me + 4242, 0400, false, SysError::None},
         }) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        others::shownUser = c.user;
        others::shownMode = c.mode;
        const rt::testing::LockLookFunction was =
            rt::testing::setLockLooks(&others::shownAsAnothers);
        {
            const share::Answering refusing(
                c.refused ? std::vector<share::Rule>{{LockStep::Open, LockName, EACCES, 1}}
                          : std::vector<share::Rule>{});
            for (int save = 0; save < (c.expected == SysError::None ? 1 : 2); ++save) {
                SCOPED_TRACE(save);
                EXPECT_EQ(rt::replaceFiles(newGroup()), c.expected);
                EXPECT_FALSE(fs::exists(lockFile()));
                const std::vector<std::string> notices = told();
                if (c.expected == SysError::None) {
                    EXPECT_EQ(notices, std::vector<std::string>{});
                    continue;
                }
                ASSERT_EQ(notices.size(), 1u);
                EXPECT_NE(notices[0].find("rights 400"), std::string::npos) << notices[0];
                EXPECT_NE(notices[0].find("removed again"), std::string::npos) << notices[0];
                share::rules = {{LockStep::Open, LockName, EACCES, 1}};
            }
        }
        rt::testing::setLockLooks(was);
        EXPECT_EQ(group(), c.expected == SysError::None ? "new" : "old");
    }
}

} // namespace
