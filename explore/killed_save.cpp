// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the program killed while it saves, and the start that follows in the folder it left.
// The run cannot be killed and go on, so as its save begins a copy of it (fork) takes the save
// over and is killed at a step of it, as a crash or the user's kill would end it; the copy does
// nothing but the save's own file steps, where no thread of the run is needed. The run's own
// save then goes on over what the copy left, as the next save after a kill does, and at the end
// of the step the program starts again in the folder, as the user starts it after the kill.
#include "exploration.h"

#include "record.h"
#include "runtime/file_group_record.h"
#include "runtime/files_testing.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace explore {

namespace {

bool copyArmed = false; // the step's first save is taken over by a copy
int killAt = -1;        // the save's step the copy is killed at
bool inCopy = false;
bool copyKilled = false;

// Steps count from the first of the explorer's step's saves; step 0 comes before that save has
// changed anything, so a kill there would cut nothing off.
void atGroupStep(int step) {
    if (inCopy) {
        if (step >= killAt)
            ::kill(::getpid(), SIGKILL);
        return;
    }
    if (!copyArmed)
        return;
    copyArmed = false;
    const pid_t pid = ::fork();
    if (pid < 0)
        return;
    if (pid == 0) {
        inCopy = true;
        // A save of a few files takes far less; a copy whose save ended before the step drawn
        // (one that failed early) runs on into the program's code, whose threads it lacks, and
        // ends all the same.
        ::alarm(1);
        return;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    copyKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Records of saves in the program folder and its projects' folders, as cut off saves leave them
// (those told already left out).
int recordsIn(const rt::Path& folder) {
    namespace fs = std::filesystem;
    int n = 0;
    std::error_code ec;
    std::vector<fs::path> folders{folder};
    for (const auto& e : fs::directory_iterator(folder / "data", ec))
        if (e.is_directory(ec))
            folders.push_back(e.path());
    for (const fs::path& f : folders)
        for (const auto& e : fs::directory_iterator(f, ec)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(rt::detail::RecordPrefix) &&
                !name.ends_with(rt::detail::ToldEnding))
                ++n;
        }
    return n;
}

} // namespace

// One step in three: few steps save a group, and only such a save is cut off; each one cut off
// takes the run back to a program just started.
int Explorer::killsAt(int step) const {
    Rng r(options_.seed * 0x100000001B3ull ^ (static_cast<std::uint64_t>(step) << 17) ^
          0x6b696c6cull);
    if (r.next() % 3 != 1)
        return 0;
    // Past the record made, up to the record removed for a save of one file.
    return 1 + static_cast<int>(r.next() % 4);
}

void Explorer::armKill(int saveStep) {
    copyArmed = saveStep > 0;
    killAt = saveStep;
    copyKilled = false;
    rt::testing::setGroupSteps(copyArmed ? &atGroupStep : nullptr);
}

bool Explorer::disarmKill() {
    rt::testing::setGroupSteps(nullptr);
    copyArmed = false;
    return std::exchange(copyKilled, false);
}

void Explorer::startAfterKill(int saveStep) {
    ++kills_.killed;
    const int before = recordsIn(session_.folder);
    session_.note(std::string(KilledMark) + " (a copy of it, at step " + std::to_string(saveStep) +
                  " of its save); the program starts again");
    if (before > 0)
        ++kills_.leftBehind;
    stop();
    startingAfterKill_ = true;
    ended_ = false;
    running_ = options_.program->start(platform_, [this] { ended_ = true; });
    startingAfterKill_ = false;
    kills_.putRight += std::max(0, before - recordsIn(session_.folder));
    settle();
    open();
}

} // namespace explore
