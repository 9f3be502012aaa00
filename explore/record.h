// SPDX-License-Identifier: GPL-3.0-or-later
// The record of a run: the last steps taken and the log of every step, printed by whatever
// notices a failure first (the program's thread, an abort, the sanitizers' death callback, the
// watchdog's thread); and the watchdog that fails a step that takes too long or never returns.
#pragma once
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace explore {

constexpr std::size_t KeptSteps = 40;

struct Record {
    std::mutex m;
    std::deque<std::string> done; // the last steps taken, each with its dialog lines
    std::string current;          // the step under way
    std::string run;              // "TAVO-VEDI, seed 7"
    std::string replay;           // "TAVO_EXPLORE_REPLAY=vedi:7:" and the step, then the command
    std::string replayTail;
    bool numbered = true; // the replay names the step it goes to
    int step = 0;
    bool finished = false; // every step taken: what follows is the end of the process
    bool echo = false;
    std::FILE* log = nullptr; // every step, in the run's folder, kept when the run fails
    std::string logPath;
    // The step under way as a replay takes it again: "<window class> <ordinal> | <control> |",
    // and the draws it has made so far.
    std::string taken;
    const std::vector<std::size_t>* drawn = nullptr;
};

// Begins the line of a step's log that a replay reads: the step as taken, then its draws.
inline constexpr const char* LoggedMark = "    = ";

// The step under way into the log, with the line a replay reads; a failing step too, so that
// its log replays up to the failure.
void logStep(Record& r);

Record& record();

// Milliseconds on the steady clock when the step under way began; -1 between steps.
extern std::atomic<long long> stepStarted;
// The program's thread's own time (see ownSeconds) when the step under way began, and whether
// the program has announced that what the step does takes long.
extern std::atomic<double> stepOwnStarted;
extern std::atomic<bool> announcedLong;

// The program's thread's time so far, less the time it stood ready for a processor.
double ownSeconds();
long long nowMs();

void printRecord(const char* why);
[[noreturn]] void fail(const std::string& why);

// Takes the calling thread as the program's and prints the record on whatever ends the
// process: an abort, an exception nobody caught, a sanitizer report; drops Qt's chatter.
void catchFailures();

// Fails a step that takes longer than a step may, unless the program announced it as long, or
// that has not returned after the freeze limit: far above any step on any machine. Either
// names the step and shows where the program's thread is.
class Watchdog {
  public:
    Watchdog(double stepSeconds, int freezeSeconds);
    ~Watchdog();

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace explore
