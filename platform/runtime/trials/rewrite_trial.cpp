// SPDX-License-Identifier: GPL-3.0-or-later
// A trial of the question before a save against another program's writes that a file's look
// cannot show: a rewrite in place of the same size in the same tick of the disk's times, at a
// random point of a save (before the question, between the question and the folder's lock, under
// the lock), and a restore of an older version of the same size with its old time (cp -a,
// rsync -t, tar x). Each write of the other program must be asked about, refused under the lock
// or told; none may be saved over without a word. And where only this program wrote, nothing is
// asked. A clock steps meanwhile, by 5 s or 5 min either way, at a random point of the save:
// the share's as this program counts it on from a time it learnt there (its lock's clock set
// apart: a share whose clock stepped back shows this count ahead of it), or this machine's own
// wall clock (for real under libfaketime, whose FAKETIME_TIMESTAMP_FILE the trial writes the
// offset to, else as the file operations read it). A file's own times come from the kernel of the
// disk's machine either way: this machine's clock stepped moves no file's time.
// Usage: rewrite_trial [trials] [seed]. Runs in $TMPDIR (scripts/filesystems.sh run gives one on
// each kind of disk); TAVO_WHOLE_SECONDS=1 reads every time as a disk of whole seconds keeps it;
// TAVO_CLOCK_STEPS=none, share or machine steps that clock alone (unset: each in turn, by rounds
// of the seven ways).
// Prints one line of counts; exits 1 where a write was lost or a question asked for nothing.
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "runtime/save_marks.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Way { OwnSave, Read, RestoreCp, RestoreRsync, RestoreTar, NoneOwn, NoneRead };
const char* const WayNames[] = {
    "rewrite of own save", "rewrite of a read file", "cp -a", "rsync -t", "tar x", "only own saves",
    "only reads"};
// Where the other program rewrites the file: before the question, between the question and the
// folder's lock, under the lock before the save looks at its files again, and under the lock after
// that look, while the save writes its hidden files and commits (a program of the suite then
// waits for the lock; another program can always write between a save's last look and its
// rename, which no save can make conditional: told apart in the counts).
enum class Point { BeforeQuestion, BeforeLock, UnderLock, AfterLook };
const char* const PointNames[] = {"before the question", "between the question and the lock",
                                  "under the lock", "after the look under the lock"};

// Which clock steps during a trial's last save.
enum class Clock { None, Share, Machine };
const char* const ClockNames[] = {"no clock", "the share's clock", "this machine's clock"};
// Each step in turn, so that every four come back to where the clock was.
const long long StepMilliseconds[] = {5'000, -5'000, 300'000, -300'000};

struct Counts {
    int trials = 0, sameTick = 0, asked = 0, refused = 0, told = 0, lost = 0, needless = 0;
    int rewrites[4] = {}, raced = 0;
    int steps[3] = {};
};

// The other program's bytes: the same size as every version here.
std::string version(char tag, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%c version %08d\r\n", tag, n);
    return text;
}

void writeInPlace(const fs::path& p, const std::string& bytes) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << bytes << std::flush;
}

int shell(const std::string& command) {
    return std::system(command.c_str());
}

// The clocks as the trial sets them apart from the system's: the lock's clock, by which this
// program counts the share's time on from a time it learnt there, and this machine's wall clock.
std::atomic<long long> lockClockOffset{0}, wallClockOffset{0};
long long steadyMilliseconds() {
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}
long long offsetLockClock() {
    return steadyMilliseconds() + lockClockOffset.load();
}
long long offsetWallClock() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec +
           wallClockOffset.load() * 1'000'000;
}
// libfaketime's file of the offset of this process's clocks, where the trial runs under it.
std::string fakeTimeFile;

// A step of the share's clock by `milliseconds` leaves this program's count of it behind by as
// much (ahead where the share stepped back): the lock's clock moves the other way, back too,
// which the system's never does. One of this machine's moves its wall clock alone; its steady
// clock, which the lock's clock counts by, steps for no time service.
Clock stepping = Clock::None;
long long stepBy = 0;
bool stepped = false;
int stepAt = -1;        // the group's step, for a step after the look under the lock
bool stepUnder = false; // steps once the folder's lock is made
void stepNow() {
    if (stepped || stepping == Clock::None)
        return;
    stepped = true;
    if (stepping == Clock::Share) {
        lockClockOffset -= stepBy;
        return;
    }
    wallClockOffset += stepBy;
    if (fakeTimeFile.empty())
        return;
    // Written whole and renamed over, so that no read of it meets it half written.
    const std::string part = fakeTimeFile + ".part";
    std::ofstream(part) << (wallClockOffset >= 0 ? "+" : "") << wallClockOffset / 1000 << "\n";
    std::rename(part.c_str(), fakeTimeFile.c_str());
}

// The rewrite the hooks make at their point of the save.
fs::path rewriteAt;
std::string rewriteWith;
bool rewritten = false;
bool inOneTick = false; // the rewrite left the file's time as it was
int rewriteStep = -1;
bool underLock = false; // rewrites once the folder's lock is made
bool lockMade = false;
bool wholeSeconds = false; // times read as a disk of whole seconds keeps them
std::int64_t modified(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return -1;
    return st.st_mtim.tv_sec * 1'000'000'000LL + (wholeSeconds ? 0 : st.st_mtim.tv_nsec);
}
void rewriteNow() {
    if (rewritten || rewriteAt.empty())
        return;
    const std::int64_t before = modified(rewriteAt);
    writeInPlace(rewriteAt, rewriteWith);
    inOneTick = modified(rewriteAt) == before;
    rewritten = true;
}
void atLockTry(int) {
    lockMade = false;
    if (stepAt < 0 && !stepUnder)
        stepNow();
    if (rewriteStep < 0 && !underLock)
        rewriteNow();
}
// The lock made, and then the holder's look at it: the folder is this save's.
int atLockStep(rt::testing::LockStep step, int, const char* name) {
    if (step == rt::testing::LockStep::Create && std::string(name) == ".filegroup.lock")
        lockMade = true;
    return 0;
}
void atLockLook(int, const char* name, bool, struct stat*) {
    if (lockMade && std::string(name) == ".filegroup.lock") {
        if (stepUnder)
            stepNow();
        if (underLock)
            rewriteNow();
    }
}
void atGroupStep(int step) {
    if (step == stepAt)
        stepNow();
    if (step == rewriteStep)
        rewriteNow();
}

// The start of a second of this machine's clock, so that a trial's writes fall in one tick.
void atSecondStart() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    std::this_thread::sleep_for(seconds(1) - (now - duration_cast<seconds>(now)));
}

// A file removed while still open shows on sshfs as a hidden file until it is closed, and then
// goes: a folder's removal that meets one going is tried again.
void removeAll(const fs::path& p) {
    std::error_code e;
    for (int i = 0; i < 50; ++i) {
        fs::remove_all(p, e);
        if (!e)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("%s could not be removed: %s\n", p.c_str(), e.message().c_str());
}

// A save as a program makes one: asked about other programs' files first, then the group under
// its mark.
enum class Outcome { Asked, Refused, Told, Saved };
Outcome save(const fs::path& p, const std::string& bytes) {
    const std::vector<std::pair<rt::Path, std::string>> files{{p, bytes}};
    rt::SaveMark mark(files);
    mark.hold();
    if (rt::otherWrite(p).why != rt::OtherWrite::None)
        return Outcome::Asked;
    const rt::SysError e = rt::replaceFiles(files, nullptr, &mark);
    const bool told = !rt::takeFileNotices().empty();
    if (e == rt::SysError::OthersFileMeanwhile)
        return Outcome::Refused;
    return told || e != rt::SysError::None ? Outcome::Told : Outcome::Saved;
}

void trial(std::mt19937_64& random, int n, Way way, Clock clock, const fs::path& folder,
           Counts& c) {
    const fs::path here = folder / std::to_string(n);
    fs::create_directories(here);
    const fs::path file = here / "north.var", kept = here / "kept";
    fs::create_directories(kept);
    ++c.trials;
    rewriteAt.clear();
    rewritten = false;
    inOneTick = false;
    const auto point = static_cast<Point>(random() % 4);
    const std::string mine = version('P', n), next = version('Q', n), theirs = version('O', n);
    atSecondStart();
    switch (way) {
    case Way::OwnSave:
    case Way::NoneOwn:
        if (save(file, mine) != Outcome::Saved)
            std::printf("trial %d: the first save did not go through\n", n);
        break;
    case Way::Read:
    case Way::NoneRead:
        std::ofstream(file, std::ios::binary) << version('R', n);
        (void)rt::readFile(file, 1 << 10);
        break;
    case Way::RestoreCp:
    case Way::RestoreRsync:
    case Way::RestoreTar: {
        // An older version of the same size, written in the same second as the one the program
        // reads, put back as backups put files back: with its old time.
        std::ofstream(file, std::ios::binary) << version('A', n);
        shell("cp -a '" + file.string() + "' '" + kept.string() + "/'");
        shell("tar cf '" + (here / "kept.tar").string() + "' -C '" + here.string() + "' north.var");
        writeInPlace(file, version('B', n));
        // Something saved in the folder: its disk's clock is known.
        (void)save(here / "other.prd", mine);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        (void)rt::readFile(file, 1 << 10);
        if (way == Way::RestoreCp)
            shell("cp -a '" + (kept / "north.var").string() + "' '" + file.string() + "'");
        else if (way == Way::RestoreRsync)
            shell("rsync -t --checksum '" + (kept / "north.var").string() + "' '" + file.string() +
                  "'");
        else
            shell("tar xf '" + (here / "kept.tar").string() + "' -C '" + here.string() + "'");
        std::ifstream back(file, std::ios::binary);
        rewritten = std::string(std::istreambuf_iterator<char>(back), {}) == version('A', n);
        if (!rewritten)
            std::printf("trial %d (%s): the older version was not put back\n", n,
                        WayNames[static_cast<int>(way)]);
        break;
    }
    }
    const bool none = way == Way::NoneOwn || way == Way::NoneRead;
    const bool restore =
        way == Way::RestoreCp || way == Way::RestoreRsync || way == Way::RestoreTar;
    // The clock steps at a point of its own, before the rewrite where both fall at one.
    stepping = clock;
    stepped = false;
    const auto stepPoint = static_cast<Point>(random() % 4);
    stepAt = stepPoint == Point::AfterLook ? static_cast<int>(random() % 3) : -1;
    stepUnder = stepPoint == Point::UnderLock;
    if (clock != Clock::None) {
        const int k = c.steps[static_cast<int>(clock)]++;
        stepBy = StepMilliseconds[k % 4];
        if (stepPoint == Point::BeforeQuestion)
            stepNow();
    }
    if (!none && !restore) {
        rewriteAt = file;
        rewriteWith = theirs;
        rewriteStep = point == Point::AfterLook ? static_cast<int>(random() % 3) : -1;
        underLock = point == Point::UnderLock;
        if (point == Point::BeforeQuestion)
            rewriteNow();
    }
    const auto was = rt::testing::setLockTry(&atLockTry);
    const auto stepWas = rt::testing::setGroupSteps(&atGroupStep);
    const auto lockStepWas = rt::testing::setLockSteps(&atLockStep);
    const auto lockLookWas = rt::testing::setLockLooks(&atLockLook);
    const Outcome o = save(file, next);
    rt::testing::setLockTry(was);
    rt::testing::setGroupSteps(stepWas);
    rt::testing::setLockSteps(lockStepWas);
    rt::testing::setLockLooks(lockLookWas);
    underLock = false;
    stepUnder = false;
    stepAt = -1;
    stepNow(); // a save that never reached the step's point: the clock stays as it was stepped
    stepping = Clock::None;
    if (!rewriteAt.empty() && rewritten)
        ++c.rewrites[static_cast<int>(point)];
    c.sameTick += inOneTick;
    c.asked += o == Outcome::Asked;
    c.refused += o == Outcome::Refused;
    c.told += o == Outcome::Told;
    if (none) {
        if (o != Outcome::Saved) {
            ++c.needless;
            std::printf("trial %d (%s, %s stepped by %lld ms): %s where only this program wrote\n",
                        n, WayNames[static_cast<int>(way)], ClockNames[static_cast<int>(clock)],
                        clock == Clock::None ? 0 : stepBy,
                        o == Outcome::Asked     ? "asked"
                        : o == Outcome::Refused ? "refused"
                                                : "told");
        }
    } else if (o == Outcome::Saved && rewritten && point == Point::AfterLook && !restore) {
        ++c.raced;
    } else if (o == Outcome::Saved && rewritten) {
        ++c.lost;
        std::printf("trial %d (%s, %s, %s stepped by %lld ms): another program's write saved "
                    "over without a word\n",
                    n, WayNames[static_cast<int>(way)],
                    restore ? "a restore" : PointNames[static_cast<int>(point)],
                    ClockNames[static_cast<int>(clock)], clock == Clock::None ? 0 : stepBy);
    }
    removeAll(here);
}

} // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 70;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    if (const char* whole = std::getenv("TAVO_WHOLE_SECONDS"); whole && *whole == '1')
        rt::testing::setWholeSecondTimes(wholeSeconds = true);
    const fs::path folder =
        fs::temp_directory_path() / ("rewrite-trial." + std::to_string(::getpid()));
    fs::create_directories(folder);
    const bool rsync = shell("command -v rsync >/dev/null") == 0;
    int clocks = -1; // each in turn
    if (const char* steps = std::getenv("TAVO_CLOCK_STEPS"); steps && *steps) {
        const std::string s = steps;
        clocks = s == "none" ? 0 : s == "share" ? 1 : s == "machine" ? 2 : -2;
        if (clocks == -2) {
            std::fprintf(stderr, "TAVO_CLOCK_STEPS: none, share or machine\n");
            return 2;
        }
    }
    const char* preload = std::getenv("LD_PRELOAD");
    const char* stamp = std::getenv("FAKETIME_TIMESTAMP_FILE");
    if (preload && std::string(preload).find("faketime") != std::string::npos && stamp && *stamp)
        fakeTimeFile = stamp;
    if (!fakeTimeFile.empty())
        std::ofstream(fakeTimeFile) << "+0\n";
    const auto lockClockWas = rt::testing::setLockClock(&offsetLockClock);
    const auto wallClockWas =
        fakeTimeFile.empty() ? rt::testing::setWallClock(&offsetWallClock) : nullptr;
    Counts c;
    for (int n = 0; n < trials; ++n) {
        auto way = static_cast<Way>(n % 7);
        if (way == Way::RestoreRsync && !rsync)
            way = Way::RestoreCp;
        const auto clock = static_cast<Clock>(clocks >= 0 ? clocks : n / 7 % 3);
        trial(random, n, way, clock, folder, c);
    }
    rt::testing::setLockClock(lockClockWas);
    if (fakeTimeFile.empty())
        rt::testing::setWallClock(wallClockWas);
    removeAll(folder);
    const char* name = std::getenv("TAVO_FS_NAME");
    std::printf("%s: %d trials, rewrites %d before the question, %d before the lock, %d under it, "
                "%d after its look (%d in one tick of the disk's times): asked %d, refused under "
                "the lock %d, told %d; lost %d, and %d racing the renames after the look; asked "
                "or refused where only this program wrote %d; steps of the share's clock %d, of "
                "this machine's %d (%s)\n",
                name ? name : "here", c.trials, c.rewrites[0], c.rewrites[1], c.rewrites[2],
                c.rewrites[3], c.sameTick, c.asked, c.refused, c.told, c.lost, c.raced, c.needless,
                c.steps[1], c.steps[2],
                fakeTimeFile.empty() ? "as the file operations read it" : "libfaketime");
    return c.lost == 0 && c.needless == 0 ? 0 : 1;
}
