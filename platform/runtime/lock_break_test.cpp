// SPDX-License-Identifier: GPL-3.0-or-later
// What stands in the way of taking over a folder's lock whose holder is gone: the break files its
// takers left, what stands under their names, and what the user is told of each.
#include "runtime/lock_break.h"
#include "runtime/lock_life.h"
#include "runtime/lock_text.h"
#include "runtime/testing/lock_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tavotest::group;
using namespace tavotest::lock;
using rt::testing::FolderKind;

class BreakFiles : public LockFolder {
  protected:
    void SetUp() override {
        LockFolder::SetUp();
        reset(true, true);
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        gone = ended;
    }
    // A file of this machine's holder text under `name` in the project: the lock's own, or a
    // taker's break file.
    fs::path plant(const std::string& name, const std::string& key, long long pid) const {
        const fs::path at = project / name;
        std::ofstream(at, std::ios::binary) << rt::detail::holderText(key, false, pid);
        return at;
    }
    // A lock whose holder is gone, keyed as given.
    void plantGoneLock(const std::string& key = Key(0)) const { plant(LockName, key, gone); }
    static std::string Key(int n) {
        std::string k = "00000000000000a0";
        k.back() = "0123456789abcdef"[n];
        return k;
    }
    static std::string breakOf(const std::string& key) { return std::string(LockName) + "." + key; }
    pid_t gone = 0;
};

// Three break files of takers cut off while breaking a gone holder's lock, each in the way of
// the next, held the folder for good: every save waited out its whole wait and was refused,
// told to save again. A chain of them is broken through however long it is, named as this
// release names break files or as the last one did.
TEST_F(BreakFiles, AChainLeftByGoneTakersIsBrokenThrough) {
    const Kind here(FolderKind::MachineLocal);
    struct Chain {
        const char* what;
        std::vector<std::string> names; // each break file's, its maker's key the next Key()
    };
    const Chain chains[] = {
        {"named by its key", {breakOf(Key(0)), breakOf(Key(1)), breakOf(Key(2))}},
        {"named as the last release did",
         {breakOf(Key(0)), breakOf(Key(0)) + "." + Key(1),
          breakOf(Key(0)) + "." + Key(1) + "." + Key(2)}},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        plantGoneLock();
        for (std::size_t i = 0; i < c.names.size(); ++i)
            plant(c.names[i], Key(static_cast<int>(i) + 1), gone);
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(hidden(LockName), std::vector<std::string>{}) << "no break file left";
        EXPECT_FALSE(fs::exists(project / LockName));
    }
}

// What stands under the lock's name, or at the end of a chain of gone takers' break files however
// deep, is what the take meets: nothing, and the lock is taken; a taker at work, or what could
// not be looked at, and the folder is busy; what can never be a lock or break file, and the
// folder is held till it is cleared. Break files made to stand in one
// another's way in a ring (no taker made them: keys are never given twice), or a name always
// taken that no look finds, are left as they stand, and the take ends.
TEST_F(BreakFiles, WhatEndsAChainIsWhatTheTakeMeets) {
    const Kind here(FolderKind::MachineLocal);
    using rt::detail::Taken;
    using rt::testing::LockStep;
    struct Case {
        const char* what;
        std::function<void()> make; // beside a gone lock keyed Key(0)
        Taken taken;
        std::vector<tavotest::lock::share::Rule> rules;
    };
    const Case cases[] = {
        {"nothing, one deep", [&] { plant(breakOf(Key(0)), Key(1), gone); }, Taken::Held, {}},
        {"a taker at work, two deep",
         [&] {
             plant(breakOf(Key(0)), Key(1), gone);
             plant(breakOf(Key(1)), Key(2), ::getppid());
         },
         Taken::Busy,
         {}},
        {"a folder, one deep",
         [&] { fs::create_directory(project / breakOf(Key(0))); },
         Taken::NeverLock,
         {}},
        {"a folder, two deep",
         [&] {
             plant(breakOf(Key(0)), Key(1), gone);
             fs::create_directory(project / breakOf(Key(1)));
         },
         Taken::NeverLock,
         {}},
        {"a folder under the lock's name",
         [&] {
             fs::remove(project / LockName);
             fs::create_directory(project / LockName);
         },
         Taken::NeverLock,
         {}},
        {"a lock that cannot be looked at", [] {}, Taken::Busy, {{LockStep::Open, LockName, EIO}}},
        {"a ring",
         [&] {
             plant(breakOf(Key(0)), Key(1), gone);
             plant(breakOf(Key(1)), Key(0), gone);
         },
         Taken::Busy,
         {}},
        {"a name always taken and never found",
         [] {},
         Taken::Busy,
         {{LockStep::Create, breakOf("*"), EEXIST}, {LockStep::Open, breakOf("*"), ENOENT}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        plantGoneLock();
        c.make();
        const std::vector<std::string> before = inProject();
        {
            const tavotest::lock::share::Answering answering(c.rules);
            rt::detail::Dir d;
            ASSERT_EQ(d.open(project), SysError::None);
            rt::detail::FolderLock lock;
            EXPECT_EQ(lock.take(d), c.taken);
            EXPECT_TRUE(rt::folderHeldText(project).has_value());
        }
        if (c.taken != Taken::Held)
            EXPECT_EQ(inProject(), before) << "nothing removed";
        for (const std::string& name : hidden(LockName))
            fs::remove_all(project / name);
    }
}

// Beside a lock whose holder is gone, the box after the wait named the lock alone and told the
// user to save again, "and it is taken over": what kept it from being taken over was a break
// file, or what stands under a break file's name, that saving again never clears. The box names
// what truly holds the folder, whose it is and what clears it; what no wait ends is told so.
TEST_F(BreakFiles, WhatKeepsAGoneLockFromBeingTakenOverIsNamed) {
    const Kind here(FolderKind::MachineLocal);
    const std::string user = rt::detail::userName(::geteuid());
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make; // under the break file's name
        bool forGood;
        std::string says;
    };
    const fs::path breakFile = project / breakOf(Key(0));
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, true,
         ", and it cannot be taken over: a folder of user " + user + " (" + breakFile.string() +
             ") stands under the name of a break file of the lock, and no program can take the "
             "lock over while it is there. Remove it or give it another name, then save again."},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true,
         ", and it cannot be taken over: a pipe of user " + user + " (" + breakFile.string() +
             ") stands under the name of a break file of the lock"},
        {"a taker at work",
         [this](const fs::path&) { plant(breakOf(Key(0)), Key(1), ::getppid()); }, false,
         ": process " + std::to_string(::getppid()) + " of user " + user},
        {"nothing", [](const fs::path&) {}, false,
         ", which is no longer at work: save again, and it is taken over."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(true, true);
        plantGoneLock();
        c.make(breakFile);
        EXPECT_EQ(rt::folderHeldForGood(project), c.forGood);
        const std::optional<std::string> text = rt::folderHeldText(project);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->starts_with("The lock of " + project.string() + " (" +
                                      (project / LockName).string() + ") was left by process " +
                                      std::to_string(gone) + " "))
            << *text;
        EXPECT_NE(text->find(c.says), std::string::npos) << *text;
        if (c.forGood) {
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::FolderBusy);
            EXPECT_EQ(group(), "old");
        }
        fs::remove_all(breakFile);
        if (c.forGood) {
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None) << "cleared, it is taken over";
        }
    }
}

// A taker killed while breaking a gone lock, in a folder where each user removes only their own
// files, left its break file: every other user's save waited and was refused, told "save again,
// and it is taken over", and saving again never did. It is named, with its owner and who may
// clear it, at once; once cleared, the lock is taken over.
TEST_F(BreakFiles, AnotherUsersBreakFileInAStickyFolderIsNamedWithItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    const Kind here(FolderKind::MachineLocal);
    using child::UserA;
    using child::UserB;
    if (!keepsOwners())
        GTEST_SKIP() << "this disk keeps no owners";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(project.c_str(), 01777), 0);
    for (const fs::path& f : {var, prd}) {
        ASSERT_EQ(::chown(f.c_str(), UserB, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
    }
    plantGoneLock();
    ASSERT_EQ(::chown((project / LockName).c_str(), UserB, UserB), 0);
    const fs::path breakFile = plant(breakOf(Key(0)), Key(1), gone);
    ASSERT_EQ(::chown(breakFile.c_str(), UserA, UserA), 0);
    const child::Ran b = child::run(
        [&] {
            const int code = held::code(rt::replaceFiles(newGroup()));
            const std::optional<std::string> text = rt::folderHeldText(project);
            const std::string says = ", and it cannot be taken over: process " +
                                     std::to_string(gone) + " of user root on ";
            const std::string clears =
                " was cut off while taking it over and left a break file (" + breakFile.string() +
                "), which this program may not remove: the folder lets each user remove only "
                "their own files. Ask user 64001 or the folder's owner to remove that file, then "
                "save again.";
            if (code != held::Busy || !text || !rt::folderHeldForGood(project))
                return 1;
            return text->find(says) != std::string::npos && text->ends_with(clears) ? 0 : 2;
        },
        UserB);
    EXPECT_EQ(b.code, 0);
    EXPECT_EQ(b.told, std::vector<std::string>{});
    EXPECT_EQ(group(), "old");
    fs::remove(breakFile);
    EXPECT_EQ(child::run([&] { return held::code(rt::replaceFiles(newGroup())); }, UserB).code, 0);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(hidden(LockName), std::vector<std::string>{});
}

// A start meeting a holder of the last release, whose text says nothing of when it last wrote
// its lock, took the lock's last write for its making: the record of that holder's own save,
// written after it took the folder, was told as "a save cut off there earlier" once the holder
// had written its lock again. Its making is the lock file's own, where the disk keeps it; where
// it does not, nothing is told.
TEST_F(BreakFiles, ALastReleasesHolderIsJudgedByItsLocksMaking) {
    const Kind here(FolderKind::MachineLocal);
    ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
    // The holder's lock, made after the record, as the last release wrote it, and written again
    // a minute on.
    fs::remove(project / LockName);
    std::string text = rt::detail::holderText(Key(0), false, ::getppid());
    text.erase(text.find("written "));
    std::ofstream(project / LockName, std::ios::binary) << text;
    const auto date = [](const fs::path& p, std::time_t at) {
        const struct timespec t[2] = {{at, 0}, {at, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    date(project / LockName, ::time(nullptr) + 60);
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{}) << "its own save, at work";
    struct statx x {};
    const bool making = ::statx(AT_FDCWD, (project / LockName).c_str(), 0, STATX_BTIME, &x) == 0 &&
                        (x.stx_mask & STATX_BTIME) != 0;
    // A record from before it took the folder.
    date(project / record(), ::time(nullptr) - 60);
    const std::vector<std::string> heard = child::start(dir).told;
    EXPECT_EQ(heard.size(), making ? 1u : 0u);
    if (!heard.empty()) {
        EXPECT_NE(heard[0].find(", so a save cut off there earlier is left"), std::string::npos);
    }
    fs::remove(project / LockName);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(), "new");
}

// Two guards that today's callers stand behind as well, kept for a caller to come: what is no
// lock file (a folder under the name, or a look that failed) is never judged gone, and only the
// lock's own files are dropped as left by gone takers, whatever names a caller hands on.
TEST_F(BreakFiles, WhatIsNoLockIsNeverJudgedGoneNorDroppedAsLeft) {
    rt::detail::Found found;
    for (const auto is : {rt::detail::Found::Is::NeverLock, rt::detail::Found::Is::Unseen}) {
        found.is = is;
        EXPECT_TRUE(rt::detail::atWork(-1, LockName, found, false)) << static_cast<int>(is);
    }
    const fs::path users = plant("survey.txt", Key(1), gone);
    const fs::path left = plant(breakOf(Key(2)), Key(2), gone);
    rt::detail::Dir folder;
    ASSERT_EQ(folder.open(project), rt::SysError::None);
    rt::detail::dropLeftBreakFiles(folder, {"survey.txt", breakOf(Key(2))});
    EXPECT_TRUE(fs::exists(users)) << "a file of the user's";
    EXPECT_FALSE(fs::exists(left)) << "a gone taker's break file";
}

} // namespace
