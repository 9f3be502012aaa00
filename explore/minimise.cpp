// SPDX-License-Identifier: GPL-3.0-or-later
// A failing run's log shortened to the steps its failure needs.
#include "explorer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace explore {

namespace {

// How a replay failed, without what differs from one replay of the same failure to the next
// (the step it was met at, the time a slow step took): nothing when it passed.
std::optional<std::string> replayFailure(const LoggedRun& run, const std::filesystem::path& work,
                                         const std::string& self) {
    // Both names are used again by each trial, so one replay overwrites the log and output of the
    // one before.
    const auto log = work / "trial.log", out = work / "trial.out";
    if (!writeLog(run, log))
        return std::nullopt;
    // Standard error goes to the same file, since the sanitizers report there by default.
    const std::string command =
        "TAVO_EXPLORE_LOG='" + log.string() + "' '" + self + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    if (status == 0)
        return std::nullopt;
    std::ifstream in(out);
    // The raw status stands as the reason where no exploration line gives one, as after a crash.
    std::string line, why = "exit status " + std::to_string(status);
    std::string sanitizer;
    while (std::getline(in, line)) {
        // The searched text is 25 characters long, so the cut falls after the error's kind:
        // "heap-use-after-free on address 0x..." keeps only "heap-use-after-free". Addresses
        // differ between replays and would spoil the comparison.
        if (const auto at = line.find("ERROR: AddressSanitizer: "); at != std::string::npos)
            sanitizer = line.substr(at, line.find(' ', at + 25) - at);
        if (line.find("runtime error:") != std::string::npos && sanitizer.empty())
            sanitizer = "runtime error";
        if (line.rfind("==== exploration of ", 0) != 0)
            continue;
        // Starting at " failed " skips any colon before it; a line without that word gives npos
        // and is passed over.
        const auto colon = line.find(": ", line.find(" failed "));
        if (colon == std::string::npos)
            continue;
        why = line.substr(colon + 2);
        if (why.find(" a step may take") != std::string::npos)
            why = "a step took longer than a step may take";
    }
    return why + (sanitizer.empty() ? "" : " (" + sanitizer + ")");
}

} // namespace

// Returns 0 once the shortened log is written, 1 where the replay passes, and 2 where the log
// cannot be read, the work folder cannot be made or the result cannot be written.
int minimise(const std::filesystem::path& logFile, const std::filesystem::path& outFile,
             const std::string& selfName) {
    const auto run = readLog(logFile);
    if (!run) {
        std::fprintf(stderr, "%s is not the log of an exploration run\n", logFile.string().c_str());
        return 2;
    }
    // The shell would look up a bare program name in PATH; an absolute path runs the file meant.
    const std::string self = std::filesystem::absolute(selfName).string();
    const auto out = std::filesystem::absolute(outFile);
    char folder[] = "/tmp/tavo-minimise-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const std::filesystem::path work = folder;

    const auto target = replayFailure(*run, work, self);
    if (!target) {
        std::fprintf(stderr, "the replay of %s passes: there is nothing to shorten\n",
                     logFile.string().c_str());
        std::filesystem::remove_all(work);
        return 1;
    }
    std::fprintf(stderr, "the replay of %zu steps fails: %s\n", run->steps.size(), target->c_str());

    // Delta debugging: try leaving out each of n parts of the steps, or keeping one part only;
    // where the replay still fails the same way, go on with what is left, else cut finer.
    std::vector<LoggedStep> steps = run->steps;
    int trials = 0;
    const auto failsSame = [&](const std::vector<LoggedStep>& candidate) {
        LoggedRun r = *run;
        r.steps = candidate;
        ++trials;
        const auto why = replayFailure(r, work, self);
        // A candidate that fails for another reason is refused too, or the search could drift to a
        // different failure.
        return why && *why == *target;
    };
    std::size_t n = 2;
    while (steps.size() >= 2) {
        // Rounded up, so the last parts may be short or empty: 5 steps in 4 parts give 2, 2 and 1,
        // and the fourth starts at 6, past the end.
        const std::size_t chunk = (steps.size() + n - 1) / n;
        bool shorter = false;
        for (std::size_t i = 0; i < n && !shorter; ++i) {
            const std::size_t from = i * chunk, to = std::min(steps.size(), from + chunk);
            if (from >= to)
                break;
            std::vector<LoggedStep> part(steps.begin() + static_cast<long>(from),
                                         steps.begin() + static_cast<long>(to));
            std::vector<LoggedStep> rest(steps.begin(), steps.begin() + static_cast<long>(from));
            rest.insert(rest.end(), steps.begin() + static_cast<long>(to), steps.end());
            // With two parts, each one is the other's rest, so trying the rests alone covers both.
            if (n > 2 && failsSame(part)) {
                steps = std::move(part);
                n = 2;
                shorter = true;
            } else if (failsSame(rest)) {
                steps = std::move(rest);
                // One part fewer keeps the part size: 12 steps in 4 parts of 3 become 9 in 3 parts
                // of 3.
                n = std::max<std::size_t>(n - 1, 2);
                shorter = true;
            }
        }
        if (!shorter) {
            // Parts are single steps by now, and leaving out any one of them loses the failure.
            if (n >= steps.size())
                break;
            // For 5 steps that keep failing to shrink, n goes 2, 4, 5.
            n = std::min(steps.size(), 2 * n);
        }
        std::fprintf(stderr, "  %zu steps left after %d replays\n", steps.size(), trials);
    }
    LoggedRun shortest = *run;
    shortest.steps = steps;
    const bool written = writeLog(shortest, out);
    // Removed before the result is checked, so a failed write leaves no work folder behind either.
    std::filesystem::remove_all(work);
    if (!written) {
        std::fprintf(stderr, "%s cannot be written\n", out.string().c_str());
        return 2;
    }
    std::fprintf(stderr,
                 "%zu of %zu steps fail the same way (%d replays); replay them with\n"
                 "TAVO_EXPLORE_LOG=%s %s\n",
                 steps.size(), run->steps.size(), trials, out.string().c_str(), self.c_str());
    return 0;
}

} // namespace explore
