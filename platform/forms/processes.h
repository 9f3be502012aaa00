// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs and opening web pages: never through a shell, whatever a name holds.
#pragma once
#include "runtime/files.h"

#include <functional>
#include <string>
#include <vector>

namespace forms {

class Dialogs;

// Runs later, on the windows' thread, when a started program ends with a failure status.
// Openers such as xdg-open return at once and only their status tells that nothing opened.
using FailureHandler = std::function<void()>;

class Processes {
public:
    virtual ~Processes() = default;
    // Starts a program that outlives the caller; false with the system's error text when it
    // cannot start.
    virtual bool start(const std::string& program, const std::vector<std::string>& args,
                       std::string* error, FailureHandler onFailure = {}) = 0;
    // Opens a page in the desktop's browser; false with an error text on failure.
    virtual bool openUrl(const std::string& url, std::string* error,
                         FailureHandler onFailure = {}) = 0;
};

class QtProcesses : public Processes {
public:
  bool start(const std::string& program, const std::vector<std::string>& args, std::string* error,
             FailureHandler onFailure = {}) override;
  bool openUrl(const std::string& url, std::string* error, FailureHandler onFailure = {}) override;
};

// Splits a command line into program and arguments: blanks separate, double quotes group.
std::vector<std::string> splitCommand(const std::string& command);

// Starts the text editor of the settings file on one file: the editor command (its trailing
// blank dropped) split into program and arguments, the file appended as one argument.
// With dialogs, an editor that ends with a failure status is reported there
// (viewerFailedText).
bool startEditor(Processes& p, const std::string& textEditor, const rt::Path& file,
                 std::string* error, Dialogs* dialogs = nullptr);

// The message for a file the editor could not show.
std::string viewerFailedText(const std::string& textEditor, const rt::Path& file);

} // namespace forms
