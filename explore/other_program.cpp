// SPDX-License-Identifier: GPL-3.0-or-later
#include "other_program.h"

#include "forms/lifetime.h"
#include "runtime/files_testing.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimerEvent>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

} // namespace

OtherProgram::OtherProgram(std::uint64_t seed, std::vector<rt::Path> folders,
                           std::function<void(const std::string&)> note,
                           std::function<void()> whileWaiting)
    : seed_(seed), folders_(std::move(folders)), note_(std::move(note)),
      whileWaiting_(std::move(whileWaiting)) {
    current = this;
    usualWait_ = rt::testing::setLockWait(NoClockWait);
    rt::testing::setLockTry(&lockTry);
}

OtherProgram::~OtherProgram() {
    if (fd_ >= 0) {
        rt::testing::dropLockAs(heldFolder_.string(), ::getppid());
        ::close(fd_);
    }
    rt::testing::setLockTry(nullptr);
    rt::testing::setLockWait(usualWait_);
    current = nullptr;
}

void OtherProgram::afterStep(int step) {
    if (fd_ >= 0) {
        if (step >= until_)
            release("is done");
        return;
    }
    const std::uint64_t draw = mix(seed_ * 0x100000001B3ull ^ static_cast<std::uint64_t>(step));
    if (draw % 6 != 0)
        return;
    // Mostly the project folder, where the programs save their groups.
    const rt::Path& folder = folders_[(draw >> 8) % 4 == 0 ? 0 : folders_.size() - 1];
    // As the programs lock a folder for a save: its lock file, naming a process that runs (the
    // run's parent) as another program's does.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!rt::testing::takeLockAs(folder.string(), ::getppid())) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    heldFolder_ = folder;
    until_ = step + 1 + static_cast<int>((draw >> 16) % 10);
    tries_ = 0;
    // One save in four outlasts any wait: the program's saves wait for it, and fail once their
    // wait (so many tries of the run's time) is over. Otherwise it is done after some tries of a
    // waiting save, or at its step.
    const bool outlasting = (draw >> 24) % 4 == 0;
    releaseAt_ = outlasting ? 0 : 1 + static_cast<int>((draw >> 32) % 20);
    giveUpEvery_ = outlasting ? 2 + static_cast<int>((draw >> 40) % 20) : 0;
    rt::testing::setLockWait(NoClockWait);
    note_("another program saves in " + folder.filename().string() + " until step " +
          std::to_string(until_) +
          (outlasting ? ", outlasting any wait (" + std::to_string(giveUpEvery_) + " tries)"
                      : ", done after " + std::to_string(releaseAt_) + " tries of a wait"));
}

void OtherProgram::release(const std::string& why) {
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
    if (!current || !current->heldBy(dirFd))
        return;
    OtherProgram& o = *current;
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
    if (!o.waiting_)
        ++o.met.waits;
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

bool OtherProgram::waitRetry(QObject* receiver, QEvent* e) {
    if (!waiting_ || e->type() != QEvent::Timer ||
        std::string(receiver->metaObject()->className()) != "QSingleShotTimer")
        return false;
    const QCursor* c = QApplication::overrideCursor();
    if (!c || c->shape() != Qt::WaitCursor)
        return false;
    whileWaiting_();
    return true;
}

} // namespace explore
