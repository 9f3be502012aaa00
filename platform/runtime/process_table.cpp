// SPDX-License-Identifier: GPL-3.0-or-later
// The process table of this machine, read from /proc, for the life of a folder's lock.
#include "process_table.h"

#include "files_base.h"
#include "files_testing.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <atomic>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace rt::detail {
namespace {

// Answers who a process is and whether it still runs, from /proc and a few system calls. The start
// time read by processOf is what thisProcessStart keeps and what processAlive compares, so that a
// number given out again is not taken for the old process. Facts about the running process are
// kept in statics after the first call, and those a fork changes are asked for again in the child.
// This helper gives an empty string where the file can't be opened or read, which processOf takes
// as a process not shown.
std::string firstLine(const char* path) {
    std::string out;
    Descriptor f;
    f.fd = ::open(path, O_RDONLY | O_CLOEXEC);
    char buffer[512];
    const ssize_t n = f.fd >= 0 ? readSome(f.fd, buffer, sizeof buffer) : -1;
    if (n > 0)
        out.assign(buffer, static_cast<std::size_t>(n));
    if (const std::size_t end = out.find('\n'); end != std::string::npos)
        out.resize(end);
    return out;
}

} // namespace

ProcessSeen processOf(long long pid) {
    ProcessSeen p;
    if (pid <= 0 || pid > INT_MAX)
        return p;
    // The 3rd and 22nd fields of its stat line: its state and when it started. The name before
    // them may hold blanks and brackets: the fields count from the last ')'.
    const std::string line = firstLine(("/proc/" + std::to_string(pid) + "/stat").c_str());
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return p;
    p.there = true;
    p.state = line[close + 2];
    // For "42 (a b) S 1 ..." the state stands two past the last bracket, at field 3. Nineteen
    // blanks are then stepped over to reach field 22; a line that ends sooner leaves the start at
    // 0.
    std::size_t at = close + 2;
    for (int field = 3; field < 22 && at != std::string::npos; ++field) {
        const std::size_t blank = line.find(' ', at);
        at = blank == std::string::npos ? std::string::npos : blank + 1;
    }
    if (at != std::string::npos)
        p.started = std::strtoull(line.c_str() + at, nullptr, 10);
    return p;
}

long long thisProcess() {
    // 0 means not asked yet, as no process sees itself under that number. The fork handler is
    // registered once, with the static, and sets 0 again in the child. Threads racing here store
    // the same number.
    static std::atomic<pid_t> pid = [] {
        ::pthread_atfork(nullptr, nullptr, [] { pid.store(0); });
        return pid_t{0};
    }();
    pid_t p = pid.load();
    if (p == 0)
        pid.store(p = ::getpid());
    return p;
}

unsigned thisUser() {
    // 0 can't mark "not asked yet" here, since it is root's number.
    static constexpr unsigned Unknown = ~0u;
    static std::atomic<unsigned> user = [] {
        ::pthread_atfork(nullptr, nullptr, [] { user.store(Unknown); });
        return Unknown;
    }();
    unsigned u = user.load();
    if (u == Unknown)
        user.store(u = static_cast<unsigned>(::geteuid()));
    return u;
}

unsigned long long thisProcessStart() {
    // Read again in a forked child, whose start is its own.
    static std::mutex m;
    // The process that `started` belongs to. The lock keeps the two in step.
    static pid_t of = 0;
    static unsigned long long started = 0;
    const std::lock_guard<std::mutex> hold(m);
    if (of != thisProcess()) {
        of = static_cast<pid_t>(thisProcess());
        started = processOf(of).started;
    }
    return started;
}

std::string machineOf(long long pid) {
    static const std::string machine = [] {
        char ns[128] = {};
        // readlink ends its text with no zero byte, so the length it returns bounds the string.
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        return firstLine("/proc/sys/kernel/random/boot_id") + "/" +
               (n > 0 ? std::string(ns, static_cast<std::size_t>(n)) : std::string());
    }();
    const testing::FolderKind kind = folderKindSet();
    return kind == testing::FolderKind::ProcessLocal ||
                   kind == testing::FolderKind::ProcessServerLocks
               ? machine + "/" + std::to_string(pid)
               : machine;
}

std::string thisMachine() {
    const testing::FolderKind kind = folderKindSet();
    // The number matters only in the two kinds that append it; elsewhere 0 does.
    return machineOf(kind == testing::FolderKind::ProcessLocal ||
                             kind == testing::FolderKind::ProcessServerLocks
                         ? thisProcess()
                         : 0);
}

std::string hostName() {
    static const std::string host = [] {
        char name[256] = {};
        return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("?");
    }();
    return host;
}

bool processAlive(long long pid, unsigned long long started) {
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 only asks whether the process exists. A refusal for lack of rights still means it
    // does, so ESRCH alone counts as gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const ProcessSeen p = processOf(pid);
    if (!p.there)
        return true; // no process table to read: taken as at work
    // A start of 0 means unknown and matches whatever runs under the number. Otherwise 4711
    // recorded with start 900 and now seen with 5200 is another process.
    return p.state != 'Z' && p.state != 'X' && (started == 0 || p.started == started);
}

} // namespace rt::detail
