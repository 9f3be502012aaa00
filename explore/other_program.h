// SPDX-License-Identifier: GPL-3.0-or-later
// Another program of the suite saving in a folder of the run's program folder: it holds the
// folder's lock, as another process would, for some steps, so that the program's saves meet it
// and wait for it. The run's own time serves that wait, never the clock.
#pragma once
#include "runtime/files.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QEvent;
class QObject;

namespace explore {

class OtherProgram {
  public:
    // `note` logs a line under the step under way; `whileWaiting` is called on each of a
    // waiting save's tries, as the run's time between two tries passes.
    OtherProgram(std::uint64_t seed, std::vector<rt::Path> folders,
                 std::function<void(const std::string&)> note, std::function<void()> whileWaiting);
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram();
    // At the end of each step: the other program may begin a save, or end the one it holds.
    // Decided by the seed and the step's number alone, so that a replay that leaves steps out
    // meets the same saves at the same steps.
    void afterStep(int step);
    // Whether the timer event that fired by the clock is the retry of a save waiting for this
    // program's lock: it fires, and the run's time between two tries passes first.
    bool waitRetry(QObject* receiver, QEvent* e);
    // How often a run met each way a wait for it goes, for the run's last line.
    struct Met {
        int waits = 0;   // saves of the program held up, waiting
        int retried = 0; // of them, those that tried again after the run's time between tries
        int gaveUp = 0;  // of them, saves that failed once their wait was over
        int input = 0;   // keys and clicks the user gave during a wait
        int refused = 0; // of them, refused and told
        // The program's own doing during a wait, the user's input being refused: its timers
        // that fired, and its second saves in a folder it waits for, refused and told.
        int timers = 0;
        int secondRefused = 0;
        // Tries of a save once the program's end was asked, and those that came at once after
        // the one before: with no event loop left to pass the time between tries in, a wait
        // that does not sleep it spins.
        int triesAfterEnd = 0;
        int spunAfterEnd = 0;
    };
    Met met;
    // Whether a save of the program is waiting for it now.
    bool waiting() const { return waiting_; }

  private:
    std::uint64_t seed_;
    std::vector<rt::Path> folders_;
    std::function<void(const std::string&)> note_;
    std::function<void()> whileWaiting_;
    int fd_ = -1;
    int until_ = 0;       // the step after which its save is done
    int tries_ = 0;       // tries of the program's saves it held up
    int releaseAt_ = 0;   // the try at which it finishes, a short save; 0 for one outlasting a wait
    int giveUpEvery_ = 0; // outlasting: every so many tries a waiting save's wait is over
    bool waiting_ = false;
    std::chrono::steady_clock::time_point lastTry_{};
    long long usualWait_ = 0;
    rt::Path heldFolder_;
    void release(const std::string& why);
    bool heldBy(int fd) const;
    static void lockTry(int dirFd);
};

} // namespace explore
