// SPDX-License-Identifier: GPL-3.0-or-later
// A trial of a folder's lock through two views of one folder, as two machines reach a share: run
// by scripts/filesystems.sh on each pair of mounts it makes (TAVO_OTHER_MOUNT is the second view;
// TAVO_MOUNT_TRIALS how many trials of each way, 21 unless set), skipped anywhere else.
#include "runtime/file_group_lock.h"
#include "runtime/testing/lock_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace tavotest::group;
using namespace tavotest::lock;
using namespace std::chrono_literals;
using rt::testing::FolderKind;

class LockFile : public LockFolder {};

// A notice that says a save's new contents are in a hidden file is true when told: the hidden
// file is there, or the file it belongs to holds them already (another machine's start put it
// in place as the notice was taken). The lines that say so, false.
std::vector<std::string> untrueLines(const std::vector<rt::FileNotice>& notices,
                                     const std::string& word) {
    static const std::string in = " contents are in ";
    std::vector<std::string> untrue;
    for (const rt::FileNotice& n : notices) {
        std::istringstream lines(n.text);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(in);
            if (at == std::string::npos)
                continue;
            const fs::path hidden = line.substr(at + in.size());
            const fs::path file = line.substr(0, line.find(' '));
            if (!fs::exists(fs::symlink_status(hidden)) &&
                !rt::readFile(file, 1 << 10).value_or("").starts_with(word + " "))
                untrue.push_back(line + "\n  in: " + n.text);
        }
    }
    return untrue;
}

// What a save in the trials below would tell of the folder's lock, were its wait to end then,
// is true where it names a lock that stood there: one of the trial's savers other than itself,
// still at work; or, where the trial stopped or killed one, that one, no longer at work, or
// without its text where it was struck between making its lock and writing it.
bool trueOfTheLock(const std::string& text, pid_t teller, const std::set<pid_t>& savers,
                   pid_t struck, const std::set<std::string>& struckUsers) {
    const auto named = [&text](const std::string& words) -> std::optional<pid_t> {
        const std::size_t at = text.find(words);
        return at == std::string::npos ? std::nullopt
                                       : std::optional(static_cast<pid_t>(
                                             std::atoll(text.c_str() + at + words.size())));
    };
    const bool heldBy = text.find(" are held by ") != std::string::npos;
    const bool takenOver = text.ends_with(" which is no longer at work: save again, and it is "
                                          "taken over.");
    if (!heldBy && !takenOver)
        return false;
    if (const auto holder = named(" are held by process "))
        return *holder != teller && savers.count(*holder) != 0;
    if (const auto holder = named(" was left by process "))
        return *holder == struck;
    if (struck <= 0)
        return false;
    for (const std::string& user : struckUsers)
        if (text.find(" by a lock of user " + user + " that cannot be read") != std::string::npos)
            return true;
    return false;
}

// Two machines saving one pair through two views of one folder (bindfs, sshfs, or a folder and
// a bindfs view of it: the second view scripts/filesystems.sh gives as TAVO_OTHER_MOUNT), each
// at a moment of its own, many times over (TAVO_MOUNT_TRIALS, 21 unless set), in three ways in
// turn: as they come; one of them stopped at a random moment for longer than a lock is kept,
// so that the other may take its lock over; one of them killed at a random moment, and a save
// of its user following. The second machine saves under a umask of 077, as another user where
// the test may be one and the second view lets that user keep what it makes (the folder shared
// through a group); a backup beside them copies the folder by hard links over and over, so that
// every file there, the lock too, often has a second name. The pair is always one save's (after
// a kill, once the next save has put the cut-off save right or told it), a save that says
// "saved" finds its pair whole, no notice names a hidden file that is not there, and what a
// save told busy would tell of the lock is true of the lock that stood.
TEST_F(LockFile, TwoViewsOfOneFolderNeverMixAPair) {
    const char* otherMount = std::getenv("TAVO_OTHER_MOUNT");
    if (!otherMount)
        GTEST_SKIP() << "run through scripts/filesystems.sh on a pair of mounts";
    const char* trialsSet = std::getenv("TAVO_MOUNT_TRIALS");
    const int trials = trialsSet ? std::atoi(trialsSet) : 21;
    const auto seen = [otherMount](const fs::path& p) {
        return fs::path(otherMount) / fs::relative(p, fs::temp_directory_path());
    };
    const fs::path there = seen(project);
    reset(true, true);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
        ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
    }
    fs::create_directory(dir / "backup");
    for (int i = 0; i < 50 && !fs::exists(there / "north.var"); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(there / "north.var")) << there;
    // The user each machine saves as and its umask (0: the test's own).
    struct User {
        uid_t uid;
        mode_t mask;
    };
    // In a child: that user.
    const auto become = [](const User& u) {
        if (u.uid != 0) {
            const gid_t groups[] = {child::SharedGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(u.uid) != 0 || ::setuid(u.uid) != 0)
                return false;
        }
        if (u.mask != 0)
            ::umask(u.mask);
        return true;
    };
    // Whether a file the other user makes through the second view is that user's to set the
    // rights of: a share that shows every file as the user who connects to its server (sshfs
    // mounted by root) refuses another user that, and every save of theirs there.
    const User one{0, 0}, other{child::UserA, 077};
    const bool otherKeepsItsFiles =
        root && child::run(
                    [&] {
                        ::umask(other.mask);
                        const fs::path probe = there / "probe";
                        const int fd =
                            ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                        const bool own = fd >= 0 && ::fchmod(fd, 0644) == 0;
                        if (fd >= 0)
                            ::close(fd);
                        ::unlink(probe.c_str());
                        return own ? 0 : 1;
                    },
                    child::UserA)
                        .code == 0;
    const User second = otherKeepsItsFiles ? other : User{0, 077};
    // The owner the second view shows of a file the first machine made: a share mounted through
    // one user's own login shows every file as that user's, and so names a lock's user.
    std::string shownOwner;
    {
        std::ofstream(project / "owner") << "x";
        struct stat st {};
        for (int i = 0; i < 50 && ::stat((there / "owner").c_str(), &st) != 0; ++i)
            std::this_thread::sleep_for(100ms);
        shownOwner = rt::detail::userName(st.st_uid);
        fs::remove(project / "owner");
    }
    // Each machine saves through its view, as its user.
    struct Machine {
        std::string who;
        fs::path folder;
        User user;
    };
    const Machine machines[] = {{"A", project, one}, {"B", there, second}};
    const auto pairOf = [](const fs::path& folder) {
        const std::string v = contents(folder / "north.var"), p = contents(folder / "north.prd");
        return v.size() > 4 && v.substr(0, v.size() - 4) == p.substr(0, p.size() - 4)
                   ? v.substr(0, v.size() - 4)
                   : "mixed: " + v + " | " + p;
    };
    // Each process a machine of its own, whose lock the other judges by its time: kept 600 ms
    // without a write, written every 50 ms.
    constexpr long long Refresh = 50, Stale = 600;
    enum : int { Saved = 0, Failed = 1, MixedWhenSaid = 3, Untrue = 4, Refused = 5 };
    // Shared by the savers and this test: counts, and what each save told busy would tell of the
    // lock (its teller's process and the text, each written whole).
    struct Tally {
        std::atomic<int> busy, told, copies;
    };
    void* shared =
        ::mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Tally* tally = new (shared) Tally{};
    const int lockTexts = ::memfd_create("lock texts", MFD_CLOEXEC);
    ASSERT_GE(lockTexts, 0);
    const auto tellOfTheLock = [&](const fs::path& folder) {
        if (const std::optional<std::string> text = rt::folderHeldText(folder)) {
            const std::string line = std::to_string(::getpid()) + " " + *text + '\0';
            (void)!::write(lockTexts, line.data(), line.size());
        }
    };
    // The notices a save or start has for its user, shown as the program shows them (a record
    // told is not told again): false where one names a hidden file that is not there.
    const auto showNotices = [&](const std::string& word) {
        const std::vector<rt::FileNotice> notices = rt::takeFileNotices();
        const std::vector<std::string> untrue = untrueLines(notices, word);
        for (const std::string& line : untrue)
            std::fprintf(stderr, "untrue: %s\n", line.c_str());
        tally->told += static_cast<int>(notices.size());
        for (const rt::FileNotice& n : notices)
            rt::fileNoticeShown(n);
        return untrue.empty();
    };
    // A save of the pair through one view, as the user given, until it is not told the folder
    // is busy, then what it found, as its exit status.
    const auto save = [&](const fs::path& folder, const std::string& word, unsigned delayUs,
                          const User& user) {
        if (!become(user))
            return Failed;
        const Kind machine(FolderKind::ProcessLocal, Refresh, Stale);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        const auto began = std::chrono::steady_clock::now();
        SysError e;
        while ((e = rt::replaceFiles({{folder / "north.var", word + " var"},
                                      {folder / "north.prd", word + " prd"}})) ==
                   SysError::FolderBusy &&
               std::chrono::steady_clock::now() - began < 30s) {
            ++tally->busy;
            tellOfTheLock(folder);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Not saved: what its user is told of the lock.
        if (e != SysError::None) {
            std::fprintf(stderr, "not saved (%s): %s\n", word.c_str(), rt::sysErrorText(e).c_str());
            tellOfTheLock(folder);
        }
        const bool true_ = showNotices(word);
        // Said "saved": the pair is whole, this save's or a later one's, once the other save
        // (which may be renaming now) has had its time.
        bool whole = e != SysError::None;
        for (int look = 0; look < 500 && !whole; ++look) {
            whole = !pairOf(folder).starts_with("mixed");
            if (!whole)
                std::this_thread::sleep_for(10ms);
        }
        return !true_                      ? Untrue
               : !whole                    ? MixedWhenSaid
               : e == SysError::None       ? Saved
               : e == SysError::FolderBusy ? Failed
                                           : Refused;
    };
    const auto inChild = [](const std::function<int()>& f) {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(f());
        return pid;
    };
    // The backup: each copy a folder of second names of what the project holds, made through
    // either view in turn; the copy before the last removed.
    struct Backup {
        void stop() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(std::exchange(pid, -1), nullptr, 0);
            }
        }
        ~Backup() { stop(); }
        pid_t pid;
    } backup{inChild([&] {
        for (unsigned n = 0;; ++n) {
            const fs::path from = n % 2 ? there : project;
            const fs::path copy =
                (n % 2 ? seen(dir / "backup") : dir / "backup") / std::to_string(n);
            std::error_code ec;
            fs::create_directory(copy, ec);
            for (fs::directory_iterator e(from, ec), end; !ec && e != end; e.increment(ec))
                (void)::link(e->path().c_str(), (copy / e->path().filename()).c_str());
            ++tally->copies;
            if (n >= 2)
                fs::remove_all(dir / "backup" / std::to_string(n - 2), ec);
            std::this_thread::sleep_for(1ms);
        }
        return 0;
    })};
    std::map<std::string, int> counts;
    std::mt19937 draws(12345);
    const char* ways[] = {"as they come", "one stopped past its lock's time", "one killed"};
    for (int t = 0; t < trials; ++t) {
        const int way = t % 3;
        std::vector<pid_t> savers;
        for (const Machine& m : machines) {
            const std::string word = m.who + std::to_string(t);
            const unsigned delay = draws() % 4000;
            savers.push_back(inChild([&] { return save(m.folder, word, delay, m.user); }));
        }
        const std::size_t struckOne = draws() % 2;
        const pid_t struck = savers[struckOne];
        const auto strikeAfter = std::chrono::microseconds(draws() % 8000);
        if (way == 1) {
            std::this_thread::sleep_for(strikeAfter);
            ::kill(struck, SIGSTOP);
            std::this_thread::sleep_for(std::chrono::milliseconds(Stale + draws() % Stale));
            ::kill(struck, SIGCONT);
        } else if (way == 2) {
            std::this_thread::sleep_for(strikeAfter);
            ::kill(struck, SIGKILL);
        }
        for (const pid_t pid : savers) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && way == 2 && pid == struck) {
                ++counts["killed"];
                continue;
            }
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ++counts[code == Saved           ? "saved"
                     : code == Failed        ? "busy for 30 s"
                     : code == Refused       ? "refused"
                     : code == MixedWhenSaid ? "said saved of a mixed pair"
                     : code == Untrue        ? "untrue notice"
                                             : "ended otherwise"];
            EXPECT_TRUE(code == Saved || code == Failed)
                << "trial " << t << ", " << ways[way]
                << (WIFSIGNALED(status) ? ", ended by signal " + std::to_string(WTERMSIG(status))
                                        : "");
        }
        if (way == 2) {
            // The next save of the user cut off, on either machine where both are that user's,
            // puts the cut-off save right first (or tells it, where the backup has given its
            // files second names).
            int status = 0;
            const std::size_t next = one.uid == second.uid ? draws() % 2 : struckOne;
            ::waitpid(inChild([&] {
                          return save(machines[next].folder, "S" + std::to_string(t), 0,
                                      machines[struckOne].user);
                      }),
                      &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Saved)
                << "the save after trial " << t;
        }
        // What each save told busy would have told of the lock.
        const off_t size = ::lseek(lockTexts, 0, SEEK_END);
        std::string texts(static_cast<std::size_t>(size), '\0');
        ASSERT_EQ(::pread(lockTexts, texts.data(), texts.size(), 0), size);
        ASSERT_EQ(::ftruncate(lockTexts, 0), 0);
        ASSERT_EQ(::lseek(lockTexts, 0, SEEK_SET), 0);
        for (std::size_t from = 0, end; (end = texts.find('\0', from)) != std::string::npos;
             from = end + 1) {
            const std::string line = texts.substr(from, end - from);
            const pid_t teller = static_cast<pid_t>(std::atoll(line.c_str()));
            const std::string text = line.substr(line.find(' ') + 1);
            const bool truth =
                trueOfTheLock(text, teller, {savers.begin(), savers.end()}, way == 0 ? -1 : struck,
                              {rt::detail::userName(machines[struckOne].user.uid),
                               struckOne == 0 ? shownOwner : std::string("-")});
            ++counts[truth ? "true of the lock" : "untrue of the lock"];
            EXPECT_TRUE(truth) << "trial " << t << ", " << ways[way] << ", told by " << teller
                               << " (savers " << savers[0] << ", " << savers[1] << "): " << text;
        }
        const bool mixed = pairOf(project).starts_with("mixed");
        counts["mixed"] += mixed;
        EXPECT_FALSE(mixed) << "trial " << t << ", " << ways[way] << ": " << pairOf(project);
    }
    // Where the disk cannot say the renames are on it (sshfs syncs no folder), a save's record
    // stays for the next start, which finds the group whole and removes it; one the backup's
    // second names kept from its user's next save is told then.
    backup.stop();
    // A share's client may still show a file of the last copy that went meanwhile.
    for (int tries = 0; tries < 50; ++tries) {
        std::error_code ec;
        if (fs::remove_all(dir / "backup", ec); !ec)
            break;
        std::this_thread::sleep_for(100ms);
    }
    // A share's client shows a file's second names for a while after they went.
    const auto linked = [&] {
        for (const Machine& m : machines)
            for (const auto& e : fs::directory_iterator(m.folder)) {
                // A file gone since the listing (a record removed, a hidden file renamed) has
                // no names left to count.
                std::error_code gone;
                if (const auto n = fs::hard_link_count(e.path(), gone); !gone && n > 1)
                    return true;
            }
        return false;
    };
    for (int i = 0; i < 300 && linked(); ++i)
        std::this_thread::sleep_for(100ms);
    // A notice lists a screenful of saves; the rest are told at the next start.
    const int toldInTrials = tally->told;
    for (const Machine& m : machines)
        for (int start = 0, told = -1; start < 20 && told != tally->told; ++start) {
            told = tally->told;
            int status = 0;
            const fs::path programFolder = m.folder.parent_path().parent_path();
            ::waitpid(inChild([&] {
                          return !become(m.user) ? Failed
                                 : rt::recoverProjectGroups(programFolder) != SysError::None
                                     ? Failed
                                 : showNotices("-") ? Saved
                                                    : Untrue;
                      }),
                      &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == Saved)
                << "the start on machine " << m.who << " after the trials";
        }
    counts["busy"] = tally->busy;
    counts["told"] = toldInTrials;
    counts["told at the end"] = tally->told - toldInTrials;
    counts["backup copies"] = tally->copies;
    std::string summary;
    for (const auto& [what, n] : counts)
        summary += ", " + std::to_string(n) + " " + what;
    std::printf("%d trials through %s and %s (as user %d under umask 077)%s\n", trials,
                project.c_str(), there.c_str(), static_cast<int>(second.uid), summary.c_str());
    ::close(lockTexts);
    ::munmap(shared, sizeof(Tally));
    std::string holds;
    for (const auto& e : fs::directory_iterator(project)) {
        struct stat st {};
        (void)::lstat(e.path().c_str(), &st);
        holds += "\n  " + e.path().filename().string() + ": user " + std::to_string(st.st_uid) +
                 ", mode " + std::to_string(st.st_mode & 0777) + ", " +
                 std::to_string(st.st_nlink) + " names, " + std::to_string(st.st_size) +
                 " bytes, written " + std::to_string(st.st_mtim.tv_sec);
    }
    for (const std::string& name : inProject())
        EXPECT_FALSE(name.starts_with(".filegroup.") && !name.starts_with(".filegroup.lock") &&
                     !name.ends_with(".told"))
            << "a record left: " << name << "; the folder holds:" << holds;
}

} // namespace
