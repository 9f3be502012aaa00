// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_identity.h"

#include "files_testing.h"
#include "save_times.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace rt {
namespace detail {
namespace {

// Decides whether a name in a folder still stands for a file known earlier. A stat result is
// reduced by timeOf to a Stamp or a Look, and compareTimes weighs two times at the precision both
// share. match takes what see found and tries the cheap evidence first: presence, device and
// inode, then size and time. The bytes are read through contentSum only where coarse times leave
// the answer open. The two atomics here let tests coarsen file times or replace the clock.
std::atomic<bool> wholeSeconds{false};
std::atomic<testing::WallClockFunction> wallClock{nullptr};

// The step of the coarsest precision a time's finer part allows, in nanoseconds.
long stepOf(long nsec) {
    // Zero divides by the first step, so a time without a finer part counts as whole seconds;
    // 250000000 stops at 10000000, hundredths.
    long step = 1'000'000'000;
    while (step > 1 && nsec % step != 0)
        step /= 10;
    return step;
}

} // namespace

Time timeOf(const struct timespec& t) {
    // Dropping the finer part here makes each stamp and look coarse at once; timeNow does not pass
    // through here and keeps its nanoseconds.
    return {static_cast<std::int64_t>(t.tv_sec), wholeSeconds.load() ? 0 : t.tv_nsec};
}

bool coarseTime(long nsec) {
    return nsec % CoarseStepNanoseconds == 0;
}

int compareTimes(const Time& a, const Time& b) {
    if (a.sec != b.sec)
        return a.sec < b.sec ? -1 : 1;
    // With .25 against .257 the step is 10000000, so 25 meets 25 and they are the same. Sameness
    // does not carry over: .25 equals both .253 and .257, yet those two differ, so this is no
    // ordering to sort by.
    const long step = std::max(stepOf(a.nsec), stepOf(b.nsec));
    const long x = a.nsec / step, y = b.nsec / step;
    return x < y ? -1 : x > y ? 1 : 0;
}

long long leastAgeMilliseconds(const Time& then, const Time& now) {
    // The second term may be negative: from 10.9 to 11.1 seconds gives 1000 - 800 = 200.
    const long long ms = (now.sec - then.sec) * 1000 + (now.nsec - then.nsec) / 1'000'000;
    return coarseTime(then.nsec) ? ms - SharedTickSeconds * 1000 : ms;
}

Stamp stampOf(const struct stat& st) {
    const Time t = timeOf(st.st_mtim);
    return {static_cast<std::uint64_t>(st.st_size), t.sec, t.nsec};
}

bool sameStamp(const Stamp& a, const Stamp& b) {
    return a.size == b.size && compareTimes(a.time(), b.time()) == 0;
}

Look lookOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size), timeOf(st.st_mtim),
            timeOf(st.st_ctim)};
}

bool sameLook(const Look& a, const Look& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
           compareTimes(a.modified, b.modified) == 0 && compareTimes(a.changed, b.changed) == 0;
}

bool timesTell(const Look& l) {
    return !coarseTime(l.modified.nsec) && !coarseTime(l.changed.nsec);
}

bool tickPast(const Look& l, const Time& now) {
    return timesTell(l) || (leastAgeMilliseconds(l.modified, now) > 0 &&
                            leastAgeMilliseconds(l.changed, now) > 0);
}

Time timeNow() {
    if (const testing::WallClockFunction set = wallClock.load()) {
        const long long ns = set();
        return {ns / 1'000'000'000, static_cast<long>(ns % 1'000'000'000)};
    }
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return {static_cast<std::int64_t>(t.tv_sec), t.tv_nsec};
}

SysError tallyFile(int fd, Tally& tally, std::uint64_t upTo,
                   const std::function<SysError(std::string_view)>& take) {
    return readPieces(
        fd, std::size_t{1} << 16,
        [&](std::string_view piece) {
            // Counted before `take` is asked, so a piece it refuses is already in the tally.
            tally.add(piece);
            return take ? take(piece) : SysError::None;
        },
        upTo);
}

std::optional<std::uint64_t> contentSum(const Dir& folder, const std::string& file,
                                        const struct stat& st, std::uint64_t upTo) {
    Descriptor f;
    // O_NONBLOCK keeps the open from waiting on a pipe that has taken the name.
    f.fd = ::openat(folder.fd(), file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (f.fd < 0)
        return std::nullopt;
    struct stat now {};
    Tally tally;
    // The open file is checked before any byte is read, since the name may have passed to another
    // file after `st` was taken.
    const bool read = ::fstat(f.fd, &now) == 0 && now.st_dev == st.st_dev &&
                      now.st_ino == st.st_ino && S_ISREG(now.st_mode) &&
                      tallyFile(f.fd, tally, upTo) == SysError::None;
    return read ? std::optional(tally.sum.value()) : std::nullopt;
}

Seen see(const Dir& folder, const std::string& name, bool fresh) {
    Seen s;
    if (!fresh) {
        s.there = ::fstatat(folder.fd(), name.c_str(), &s.st, AT_SYMLINK_NOFOLLOW) == 0;
        return s;
    }
    Descriptor f;
    return seeFresh(folder.fd(), name.c_str(), false, f);
}

int lookFresh(int dirFd, const char* name, int fd, bool follow, struct stat* st, bool fresh) {
    struct statx x {};
    const int sync = fresh ? AT_STATX_FORCE_SYNC : AT_STATX_SYNC_AS_STAT;
    const int done = fd >= 0 ? ::statx(fd, "", AT_EMPTY_PATH | sync, STATX_BASIC_STATS, &x)
                             : ::statx(dirFd, name, (follow ? 0 : AT_SYMLINK_NOFOLLOW) | sync,
                                       STATX_BASIC_STATS, &x);
    if (done != 0)
        return -1;
    *st = statOf(x);
    return 0;
}

Seen seeFresh(int dirFd, const char* name, bool follow, Descriptor& opened) {
    Seen s;
    // lookNow may call this repeatedly with one Descriptor, so the file of the previous try is
    // closed first.
    if (opened.fd >= 0)
        ::close(std::exchange(opened.fd, -1));
    const int noFollow = follow ? 0 : O_NOFOLLOW;
    opened.fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow);
    const int openError = opened.fd < 0 ? errno : 0;
    if (openError == ENOENT || lookFresh(dirFd, name, opened.fd, follow, &s.st) != 0)
        return s;
    s.there = true;
    // The look may have overwritten errno; lookNow still needs the open's own error, such as ELOOP
    // for a link.
    errno = openError;
    return s;
}

Match match(const Dir& folder, const std::string& name, const Seen& now, const Known& k) {
    if (!k.stamp)
        return now.there ? Match::Changed : Match::Same;
    if (!now.regular())
        return Match::Changed;
    // A rename over the name is another file, whatever its stamp (where the system numbers files
    // by path, as sshfs does, the stamp below still tells).
    if (k.ino != 0 && (now.st.st_dev != k.dev || now.st.st_ino != k.ino))
        return Match::Changed;
    const Stamp stamp = stampOf(now.st);
    if (!sameStamp(stamp, *k.stamp))
        return Match::Changed;
    // A fine time moves with every write.
    if (!coarseTime(k.stamp->nsec) || !coarseTime(stamp.nsec))
        return Match::Same;
    // Equal coarse stamps prove little, so the bytes decide; a file that cannot be read counts as
    // changed.
    if (k.sum) {
        const std::optional<std::uint64_t> sum = contentSum(folder, name, now.st);
        return sum && *sum == *k.sum ? Match::Same : Match::Changed;
    }
    const std::optional<Stamp>& w = k.writtenAfter;
    // With whole seconds, a file known at 100 and a save's write at 100 give Unsure; known at 99,
    // it gives Same.
    return w && coarseTime(w->nsec) && k.stamp->sec >= w->sec ? Match::Unsure : Match::Same;
}

} // namespace detail

namespace testing {
bool setWholeSecondTimes(bool whole) {
    // The earlier setting is handed back, so a test can restore it.
    return detail::wholeSeconds.exchange(whole);
}
WallClockFunction setWallClock(WallClockFunction f) {
    return detail::wallClock.exchange(f);
}
} // namespace testing

} // namespace rt
