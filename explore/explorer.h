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
#include <string>
#include <vector>

namespace explore {

// A running program: its state and main window, made as the program's main makes them and
// taken down as its end leaves them.
class Running {
public:
    virtual ~Running() = default;
};

// What a user does first to start working in a program, before any random step and again
// whenever the program starts anew: one control of one window.
struct OpeningStep {
    std::string window;  // the window's object name
    std::string control; // a control's object name, or a menu entry's captions "File > Exit"
    std::string value;   // typed into a text box or picked in a list; empty for a click
};

struct Program {
    std::string key;  // the name on the command line and in the test names
    std::string name; // the program's own name
    std::function<std::unique_ptr<Running>(forms::Platform&)> start;
    std::vector<OpeningStep> opening;
};

struct RunOptions {
    const Program* program = nullptr;
    std::uint64_t seed = 1;
    int steps = 0;
    // Prints every step as it is taken (a replay).
    bool echo = false;
    // The example files copied into the program folder.
    std::filesystem::path examples;
    // The command that replays this run, printed on failure.
    std::string replayCommand;
};

// Runs the steps in a temporary program folder; returns normally when every step passed and
// ends the process with a failure status (printing the last steps) when one did not.
void run(const RunOptions& options);

} // namespace explore
