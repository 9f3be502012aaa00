// SPDX-License-Identifier: GPL-3.0-or-later
// Random exploration of one program as a user could drive it: every visible, enabled control
// of every open window, message boxes and file dialogs answered at random, the same run for the
// same seed. Whatever a user can do must neither end the program (a sanitizer report, an abort,
// an exception out of a handler) nor freeze it.
#pragma once
#include "forms/platform.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace explore {

// A running program: what its main's start makes (common::StartedProgram), taken down as its
// end leaves it.
class Running {
  public:
    virtual ~Running() = default;
    // The program's data of these kinds changed, told to its windows as the program's own
    // changes tell them: those holding the data close (or refresh), and with them the windows
    // that close with those.
    virtual void dataChanged(unsigned kinds) = 0;
};

// What a user does first to start working in a program, before any random step and again
// whenever the program starts anew: one control of one window.
struct OpeningStep {
    std::string window;  // the window's object name
    std::string control; // a control's object name, or a menu entry's captions "File > Exit"
    std::string value;   // typed into a text box or picked in a list; empty for a click
    // The answers to the dialogs the action brings up, in their order: a file's name in the
    // program folder (or "Cancel") for a file dialog, "Yes" or "No" for a question, the text
    // of an input box; an answer for a message that only informs is skipped. Dialogs past
    // these are answered at random.
    std::vector<std::string> answers = {};
};

struct Program {
    std::string key;  // the name on the command line and in the test names
    std::string name; // the program's own name
    // Starts the program as its main does; `end` is what its end does (its last window closed).
    std::function<std::unique_ptr<Running>(forms::Platform&, std::function<void()> end)> start;
    // The ways a user starts working in the program; a seed takes one of them (the seed's
    // remainder by their count), so that some seeds start deeper in than others.
    std::vector<std::vector<OpeningStep>> openings;
};

// A step of a run's log, as a replay of the log takes it again.
struct LoggedStep {
    int number = 0;
    std::string window; // the class of the window taken; empty: none
    int ordinal = 0;    // its place among the open windows of its class
    std::string target; // the control taken
    std::vector<std::size_t> draws;
    std::string text;  // its lines as logged
    bool gone = false; // the step must find its window or control gone
};

struct LoggedRun {
    std::string key;
    std::uint64_t seed = 0;
    std::string start; // the lines of step 0, the start and the opening
    std::vector<LoggedStep> steps;
};

// The log of a run (explore.log); nothing when it is not one.
std::optional<LoggedRun> readLog(const std::filesystem::path& file);
// Writes the steps of a run as its log holds them.
bool writeLog(const LoggedRun& run, const std::filesystem::path& file);

struct RunOptions {
    const Program* program = nullptr;
    std::uint64_t seed = 1;
    int steps = 0;
    // Prints every step as it is taken (a replay).
    bool echo = false;
    // The example files copied into the program folder.
    std::filesystem::path examples;
    // The document every help document of the programs is copied from.
    std::filesystem::path helpDocument;
    // The command that replays this run, printed on failure.
    std::string replayCommand;
    // Steps taken from a log in place of random ones.
    std::optional<LoggedRun> replay;
    // A step that takes longer than this on the program's thread fails the run, unless the
    // program announced it as long.
    double stepSeconds = 10;
    // When not empty, the window classes the run entered are written here.
    std::filesystem::path coverageFile;
};

// Runs the steps in a temporary program folder; returns normally when every step passed and
// ends the process with a failure status (printing the last steps) when one did not.
void run(const RunOptions& options);

// Shortens a failing run's log to the steps the failure needs (delta debugging: steps are left
// out while the replay still fails the same way), replaying each candidate in a new process of
// `self`; writes the shortest log found and returns 0, or 1 when the log does not fail.
int minimise(const std::filesystem::path& log, const std::filesystem::path& out,
             const std::string& self);

// Compares the window classes of the suite, one a line in `classes`, with those the runs
// entered and acted on, the coverage files in `folder`: prints how many each run entered and
// acted on, and returns 1, naming them, when fewer than two runs entered or acted on a class.
int checkCoverage(const std::filesystem::path& classes, const std::filesystem::path& folder);

} // namespace explore
