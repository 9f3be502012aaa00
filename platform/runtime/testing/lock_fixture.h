// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests of a folder's lock only: one fixture over the group fixture, and one stand-in for
// a share's answers to the lock's steps (files_testing.h: setLockSteps), so that every lock test
// plants, dates and judges a lock the same way.
#pragma once
#include "runtime/file_group_lock.h"
#include "runtime/lock_file.h"
#include "runtime/testing/file_group_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tavotest::lock {

namespace fs = std::filesystem;
using rt::testing::LockStep;

inline constexpr const char* LockName = ".filegroup.lock";
// Far past the time a lock is kept (two minutes), by any clock.
inline constexpr std::int64_t AnHour = 3600;

// What a share answers the lock's steps with: the first rule that fits a step on a file answers
// it (an errno, or 0 to take the step), so many times (-1: every time), after removing a file of
// the folder where one is named (another program let it go just then). A name ending in "*"
// fits every name it begins.
namespace share {
struct Rule {
    Rule(LockStep s, std::string n, int a, int t = -1, std::string r = {})
        : step(s), name(std::move(n)), answer(a), times(t), removing(std::move(r)) {}
    LockStep step;
    std::string name;
    int answer;
    int times;
    std::string removing;
};
inline std::vector<Rule> rules;
inline std::map<std::pair<LockStep, std::string>, int> asked; // every step taken, by file
inline bool fits(const std::string& pattern, const char* name) {
    return pattern.ends_with('*')
               ? std::string(name).starts_with(pattern.substr(0, pattern.size() - 1))
               : pattern == name;
}
inline int answer(LockStep step, int dirFd, const char* name) {
    ++asked[{step, name}];
    for (Rule& r : rules) {
        if (r.step != step || r.times == 0 || !fits(r.name, name))
            continue;
        if (r.times > 0)
            --r.times;
        if (!r.removing.empty())
            (void)::unlinkat(dirFd, r.removing.c_str(), 0);
        return r.answer;
    }
    return 0;
}
// The rules for the life of a scope; forked children take them as they stand.
struct Answering {
    explicit Answering(std::vector<Rule> given) : was(rt::testing::setLockSteps(&answer)) {
        rules = std::move(given);
        asked.clear();
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    ~Answering() {
        rt::testing::setLockSteps(was);
        rules.clear();
    }
    rt::testing::LockStepFunction was;
};
// The rules given, from the step of a group save given on (files_testing.h: setGroupSteps).
inline std::vector<Rule> from;
inline int fromStep = -1;
inline void armAt(int step) {
    if (step == fromStep)
        rules = from;
}
// How often a step was taken on files whose names fit.
inline int taken(LockStep step, const std::string& pattern) {
    int n = 0;
    for (const auto& [at, count] : asked)
        if (at.first == step && fits(pattern, at.second.c_str()))
            n += count;
    return n;
}
} // namespace share

class LockFolder : public group::FileGroup {
  protected:
    fs::path lockFile() const { return project / LockName; }
    // A file dated so many seconds from now by the share's clock (negative: in the past), as
    // though it had not been written since: what time does to a lock whose holder stopped.
    static void dateBy(const fs::path& file, std::int64_t seconds) {
        const struct timespec t[2] = {{::time(nullptr) + seconds, 0},
                                      {::time(nullptr) + seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << file;
    }
    group::Group secondGroup() const { return {{var, "second var"}, {prd, "second prd"}}; }
    // A save of the second group by another process of this machine: its exit code.
    int saveSecond() const {
        return group::child::run([&] { return group::held::code(rt::replaceFiles(secondGroup())); })
            .code;
    }
    // The key the folder's lock says it has, or "".
    std::string lockKey() const {
        rt::detail::Dir d;
        if (d.open(project) != rt::SysError::None)
            return {};
        const rt::detail::Found f = rt::detail::lockFound(d);
        return f.holder.known ? f.holder.key : std::string();
    }
    // The break file a taker of this machine left beside the lock (its own text under the break
    // file's name): the taker given, or one that has ended.
    fs::path leftBreakFile(const std::string& key, pid_t taker = 0) const {
        if (taker == 0) {
            taker = ::fork();
            if (taker == 0)
                ::_exit(0);
            ::waitpid(taker, nullptr, 0);
        }
        EXPECT_TRUE(rt::testing::takeLockAs(dir.string(), taker));
        const fs::path made = project / (std::string(LockName) + "." + key);
        fs::rename(dir / LockName, made);
        return made;
    }
    // A name of a file of this user's that no one else may read, under the lock's name.
    fs::path plantLinkedLock() const {
        const fs::path secret = dir / "secret";
        std::ofstream(secret, std::ios::binary) << "mine";
        EXPECT_EQ(::chmod(secret.c_str(), 0600), 0);
        fs::create_hard_link(secret, lockFile());
        return secret;
    }
};

} // namespace tavotest::lock
