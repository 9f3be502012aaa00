// SPDX-License-Identifier: GPL-3.0-or-later
#include "record.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define EXPLORE_SANITIZED 1
#endif

namespace explore {

// A failure can be noticed on the program's thread (an exception, an abort), in the sanitizers'
// death callback or on the watchdog's thread; each prints the same record, so it lives here.

void logStep(Record& r) {
    if (!r.log || r.current.empty())
        return;
    std::fputs(r.current.c_str(), r.log);
    if (r.step > 0 && !r.taken.empty()) {
        std::string line = std::string(LoggedMark) + r.taken;
        if (r.drawn)
            for (std::size_t d : *r.drawn)
                line += " " + std::to_string(d);
        std::fputs((line + "\n").c_str(), r.log);
    }
}

Record& record() {
    static Record* r = new Record; // outlives every exit path, the sanitizers' included
    return *r;
}

std::atomic<long long> stepStarted{-1};
std::atomic<double> stepOwnStarted{0};
std::atomic<bool> announcedLong{false};

namespace {

std::atomic<bool> reported{false};
pthread_t programThread;
pid_t programTid = 0;

double seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

// The program's thread's time so far, working or waiting (a sleep, a file), less the time it
// stood ready while other processes had the processors (the scheduler's count, in nanoseconds,
// second in its schedstat): a loaded machine does not make a step slow. Where the system does
// not count that, the thread's processor time.
double ownSeconds() {
    const std::string stat = "/proc/self/task/" + std::to_string(programTid) + "/schedstat";
    if (std::FILE* f = std::fopen(stat.c_str(), "r")) {
        unsigned long long running = 0, waiting = 0;
        const bool read = std::fscanf(f, "%llu %llu", &running, &waiting) == 2;
        std::fclose(f);
        if (read) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return seconds(now) - static_cast<double>(waiting) / 1e9;
        }
    }
    clockid_t clock{};
    timespec cpu{};
    if (pthread_getcpuclockid(programThread, &clock) == 0)
        clock_gettime(clock, &cpu);
    return seconds(cpu);
}

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void printRecord(const char* why) {
    if (reported.exchange(true))
        return;
    Record& r = record();
    // A signal may arrive while the program's thread holds the lock: print without it then.
    std::unique_lock lock(r.m, std::try_to_lock);
    if (r.finished)
        std::fprintf(stderr, "\n==== exploration of %s failed after its %d steps: %s\n",
                     r.run.c_str(), r.step, why);
    else
        std::fprintf(stderr, "\n==== exploration of %s failed at step %d: %s\n", r.run.c_str(),
                     r.step, why);
    std::fprintf(stderr, "==== the last steps:\n");
    for (const std::string& s : r.done)
        std::fputs(s.c_str(), stderr);
    if (!r.current.empty())
        std::fprintf(stderr, "%s    (step %d did not finish)\n", r.current.c_str(), r.step);
    if (r.log) {
        if (!r.finished)
            logStep(r);
        std::fflush(r.log);
        std::fprintf(stderr, "==== every step: %s\n", r.logPath.c_str());
    }
    if (r.numbered)
        std::fprintf(stderr, "==== replay: %s%d %s\n", r.replay.c_str(), r.step,
                     r.replayTail.c_str());
    else
        std::fprintf(stderr, "==== replay: %s\n", r.replayTail.c_str());
    std::fflush(stderr);
}

[[noreturn]] void fail(const std::string& why) {
    printRecord(why.c_str());
    std::_Exit(1);
}

namespace {

void onAbort(int) {
    printRecord("the program aborted");
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// The watchdog's request: where the program's thread is stuck.
void onStackRequest(int) {
#ifdef EXPLORE_SANITIZED
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
}

#ifdef EXPLORE_SANITIZED
void onSanitizerDeath() {
    printRecord("a sanitizer report (above)");
}
#endif

void dropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "qt: %s\n", text.toLocal8Bit().constData());
}

} // namespace

void catchFailures() {
    programThread = pthread_self();
    programTid = gettid();
    std::signal(SIGABRT, onAbort);
    std::signal(SIGUSR2, onStackRequest);
    std::set_terminate([] {
        printRecord("an exception was not caught");
        std::_Exit(1);
    });
#ifdef EXPLORE_SANITIZED
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
    qInstallMessageHandler(dropQtMessages);
}

Watchdog::Watchdog(double stepSeconds, int freezeSeconds)
    : thread_([this, stepSeconds, freezeSeconds] {
          while (!stop_) {
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              const long long started = stepStarted;
              if (started < 0)
                  continue;
              std::string why;
              if (nowMs() - started >= freezeSeconds * 1000LL) {
                  why = "the step has not returned after " + std::to_string(freezeSeconds) +
                        " s; where it is:";
              } else {
                  const double used = ownSeconds() - stepOwnStarted;
                  if (used <= stepSeconds || announcedLong || stepStarted != started)
                      continue;
                  char text[160];
                  std::snprintf(text, sizeof text,
                                "the step has taken more than the %.0f s a step may take; "
                                "where it is:",
                                stepSeconds);
                  why = text;
              }
              printRecord(why.c_str());
              pthread_kill(programThread, SIGUSR2);
              std::this_thread::sleep_for(std::chrono::seconds(5));
              std::_Exit(1);
          }
      }) {}

Watchdog::~Watchdog() {
    stop_ = true;
    thread_.join();
}

} // namespace explore
