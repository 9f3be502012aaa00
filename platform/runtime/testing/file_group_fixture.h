// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of group saves only: a project folder holding a pair of files, another program
// or user as a child process, and a save held at a step until let go.
#pragma once
#include "runtime/file_group_notices.h"
#include "runtime/file_group_record.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "runtime/testing/files_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace tavotest::group {

namespace fs = std::filesystem;
using rt::SysError;

using Group = std::vector<std::pair<fs::path, std::string>>;



// The notices waiting for the user, said to be shown (so that their records are marked told)
// unless `show` is false.
inline std::vector<std::string> told(bool show = true) {
    std::vector<std::string> out;
    for (const rt::FileNotice& n : rt::takeFileNotices()) {
        out.push_back(n.text);
        if (show)
            rt::fileNoticeShown(n);
    }
    return out;
}

// Another program, or this one's tests, that runs apart: a child process, as another user
// where one is given, handing back its exit code (128 and the signal where one ended it) and
// the notices it had for the user once done.
// How folders are taken, and a lock file's times, for the life of a test.
struct Kind {
    explicit Kind(rt::testing::FolderKind kind, long long refreshMs = -1, long long staleMs = -1)
        : was(rt::testing::setFolderKind(kind)) {
        rt::testing::setLockTimes(refreshMs, staleMs);
    }
    Kind(const Kind&) = delete;
    Kind& operator=(const Kind&) = delete;
    ~Kind() {
        rt::testing::setFolderKind(was);
        rt::testing::setLockTimes(-1, -1);
    }
    rt::testing::FolderKind was;
};

// Another program of this machine at work in a folder: it holds the folder's lock, in the name
// of a process that runs (this test's parent), until done.
struct OtherAtWork {
    explicit OtherAtWork(fs::path at) : folder(std::move(at)) {
        EXPECT_TRUE(rt::testing::takeLockAs(folder.string(), ::getppid()));
    }
    OtherAtWork(const OtherAtWork&) = delete;
    OtherAtWork& operator=(const OtherAtWork&) = delete;
    ~OtherAtWork() { done(); }
    void done() { rt::testing::dropLockAs(folder.string(), ::getppid()); }
    fs::path folder;
};

// The clock of the lock's time rules, set for the life of a test: it moves only when the test
// moves it, and forked children take it as it stands. The heartbeat's thread reads it while the
// test moves it.
struct LockClock {
    static inline std::atomic<long long> now{1'000'000};
    static long long read() { return now; }
    LockClock() : was(rt::testing::setLockClock(&read)) {}
    LockClock(const LockClock&) = delete;
    LockClock& operator=(const LockClock&) = delete;
    ~LockClock() { rt::testing::setLockClock(was); }
    void advance(long long ms) { now += ms; }
    rt::testing::LockClockFunction was;
};

namespace child {
// Two users of one project folder who share a group (each with a primary group of their own:
// the user's number); neither is the superuser, who reads every
// file and writes every folder and so would see neither's privacy.
constexpr gid_t SharedGroup = 64000;
constexpr uid_t UserA = 64001, UserB = 64002;

struct Ran {
    int code = -1;
    std::vector<std::string> told;
};

// `show`: the program shows its notices before it ends; without, it ends first (killed).
template <class Act> Ran run(Act act, uid_t user = 0, bool show = true) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        if (user != 0) {
            // A primary group of the user's own, as the system gives every user, and the shared
            // group beside it.
            const gid_t groups[] = {SharedGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(64);
            ::umask(002);
        }
        const int code = act();
        for (const std::string& text : told(show))
            (void)!::write(ends[1], text.c_str(), text.size() + 1);
        ::_exit(code);
    }
    ::close(ends[1]);
    Ran ran;
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    for (std::size_t from = 0, end; (end = all.find('\0', from)) != std::string::npos;
         from = end + 1)
        ran.told.push_back(all.substr(from, end - from));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

inline int stopAt = -1;
inline void die(int step) {
    if (step == stopAt)
        ::kill(::getpid(), SIGKILL);
}
// The process ends, as a crash or a power cut would, before the step given of what it does next.
inline void killAt(int step) {
    stopAt = step;
    rt::testing::setGroupSteps(&die);
}
constexpr int Killed = 128 + SIGKILL;

// A save of the group killed at the step given; false where it ran past its last step.
inline bool killedAt(int step, const Group& files, uid_t user = 0) {
    const int code = run(
                         [&] {
                             killAt(step);
                             return rt::replaceFiles(files) == SysError::None ? 0 : 1;
                         },
                         user)
                         .code;
    EXPECT_TRUE(code == Killed || code == 0) << code;
    return code == Killed;
}
// A start of a program in the folder, as the user given; its notices shown unless `show` is
// false.
inline Ran start(const fs::path& programFolder, uid_t user = 0, bool show = true) {
    return run([&] { return rt::recoverProjectGroups(programFolder) == SysError::None ? 0 : 1; },
               user, show);
}
} // namespace child

// A project folder of a program folder (data/north) holding a group of two files.
class FileGroup : public Files {
  protected:
    void SetUp() override {
        Files::SetUp();
        project = dir / "data" / "north";
        var = project / "north.var";
        prd = project / "north.prd";
        (void)told(); // another test's
    }
    void TearDown() override {
        EXPECT_TRUE(told().empty()) << "every notice a test makes is looked at";
        Files::TearDown();
    }
    // What the disk under the test's folder keeps: owners, and second names of a file (exFAT
    // keeps neither).
    bool keepsOwners() const {
        struct stat st {};
        return ::stat(dir.c_str(), &st) == 0 && ::chown(dir.c_str(), st.st_uid + 1, st.st_gid) == 0 &&
               ::chown(dir.c_str(), st.st_uid, st.st_gid) == 0;
    }
    bool keepsSecondNames() const {
        const fs::path one = dir / "probe.one", two = dir / "probe.two";
        std::ofstream(one) << "x";
        const bool linked = ::link(one.c_str(), two.c_str()) == 0;
        fs::remove(one);
        fs::remove(two);
        return linked;
    }
    // The group as it stands before each run: the old files that exist, written a while ago as
    // a user's are (on a disk that keeps whole seconds, a file written in the second of a save is
    // not taken to be as it was).
    void reset(bool varWas, bool prdWas) {
        fs::remove_all(project);
        fs::create_directories(project);
        const struct timespec earlier[2] = {{::time(nullptr) - 10, 0}, {::time(nullptr) - 10, 0}};
        for (const auto& [file, there, bytes] :
             {std::tuple{var, varWas, "old var"}, std::tuple{prd, prdWas, "old prd"}})
            if (there) {
                std::ofstream(file, std::ios::binary) << bytes;
                (void)::utimensat(AT_FDCWD, file.c_str(), earlier, 0);
            }
    }
    // What a folder holds.
    // What a folder holds but a lock file: one left by a save cut off stays until the next save
    // or start takes it, on the disks whose locks are files.
    static std::vector<std::string> in(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != ".filegroup.lock")
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> inProject() const { return in(project); }
    static std::string holds(const fs::path& p) {
        return fs::exists(fs::symlink_status(p)) ? contents(p) : std::string("(none)");
    }
    // "old", "new", or what else the pair in a folder holds.
    static std::string group(bool varWas, bool prdWas, const fs::path& folder) {
        const std::string v = holds(folder / "north.var"), p = holds(folder / "north.prd");
        if (v == (varWas ? "old var" : "(none)") && p == (prdWas ? "old prd" : "(none)"))
            return "old";
        if (v == "new var" && p == "new prd")
            return "new";
        return v + " | " + p;
    }
    std::string group(bool varWas = true, bool prdWas = true) const {
        return group(varWas, prdWas, project);
    }
    static std::vector<std::string> names(bool varWas = true, bool prdWas = true) {
        std::vector<std::string> out;
        if (prdWas)
            out.push_back("north.prd");
        if (varWas)
            out.push_back("north.var");
        return out;
    }
    Group newGroup() const { return {{var, "new var"}, {prd, "new prd"}}; }
    // The names in the project that start so.
    std::vector<std::string> hidden(const std::string& start) const {
        std::vector<std::string> out;
        for (const std::string& name : inProject())
            if (name.starts_with(start))
                out.push_back(name);
        return out;
    }
    // The one record of a save in the project (a folder's lock file and its break files are
    // none).
    std::string record() const {
        std::vector<std::string> r = hidden(".filegroup.");
        std::erase_if(r, [](const std::string& n) { return n.starts_with(".filegroup.lock"); });
        return r.size() == 1 ? r[0] : std::string();
    }

    fs::path project, var, prd;
};

// The steps of a two-file save: the record made (0), each hidden file made (1, 2), the commit
// (3), each rename (4, 5), the record removed (6).
constexpr int CommitStep = 3, FirstRename = 4, RecordRemoval = 6;

// Another process in the middle of a save of the pair, held at a step until let go: as a program
// on another machine would be while this one works.
namespace held {
inline int ready[2] = {-1, -1}, goOn[2] = {-1, -1}, heard[2] = {-1, -1};
inline int at = -1;
inline void step(int s) {
    if (s != at)
        return;
    (void)!::write(ready[1], "h", 1);
    char c;
    (void)!::read(goOn[0], &c, 1);
}
// What a save ended with, as an exit code.
inline int code(SysError e) {
    return e == SysError::None                ? 0
           : e == SysError::FolderBusy        ? 3
                                              : 2;
}
constexpr int Busy = 3;
struct Save {
    // As the user given (0: this test's), under the umask given (0: a user's usual 002, this
    // test's own), who shows the notices it has before it ends.
    Save(int step, const Group& files, uid_t user = 0, mode_t mask = 0) {
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(goOn), 0);
        EXPECT_EQ(::pipe(heard), 0);
        at = step;
        pid = ::fork();
        if (pid == 0) {
            if (user != 0) {
                const gid_t groups[] = {child::SharedGroup};
                if (::setgroups(1, groups) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(64);
                ::umask(002);
            }
            if (mask != 0)
                ::umask(mask);
            rt::testing::setGroupSteps(&held::step);
            const SysError e = rt::replaceFiles(files);
            for (const std::string& text : group::told())
                (void)!::write(heard[1], text.c_str(), text.size() + 1);
            ::_exit(code(e));
        }
        ::close(std::exchange(heard[1], -1));
        // A save that ends before its step is an end of file here, not a wait for ever.
        ::close(std::exchange(ready[1], -1));
        char c;
        EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the save ended before step " << step;
    }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
    ~Save() {
        if (pid > 0)
            (void)end();
    }
    // Lets it go on, and what it ended with.
    int end() {
        (void)!::write(goOn[1], "g", 1);
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(heard[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t from = 0, end; (end = all.find('\0', from)) != std::string::npos;
             from = end + 1)
            notices.push_back(all.substr(from, end - from));
        int status = 0;
        ::waitpid(std::exchange(pid, -1), &status, 0);
        for (int* fd : {&ready[0], &ready[1], &goOn[0], &goOn[1], &heard[0]})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid = -1;
    std::vector<std::string> notices; // what it had for its user, once ended
};
} // namespace held

} // namespace tavotest::group
