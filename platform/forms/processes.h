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
    bool openUrl(const std::string& url, std::string* error,
                 FailureHandler onFailure = {}) override;
};

// Splits a command line into program and arguments: blanks separate, double quotes group.
std::vector<std::string> splitCommand(const std::string& command);

// Starts the text editor of the settings file on one file: the editor command (its trailing
// blank dropped) split into program and arguments, the file appended as one argument.
// Whatever keeps the file from showing is said in `dialogs`, naming the file: an editor that
// cannot start (viewerNotStartedText, in a box titled `title`) and one that ends with a
// failure status (viewerFailedText). The one way the programs show a file, so that no viewer
// can fail in silence. False when the editor could not start.
bool startEditor(Processes& p, Dialogs& dialogs, const std::string& textEditor,
                 const rt::Path& file, const std::string& title = {});

// startEditor on a report this program wrote for its own run, while the file still holds what
// this program last wrote there. A project folder is shared: another program of the suite, or
// another user, may have written a file of the same name since, and its bytes are not this
// run's report. Such a file is not shown: the user is told so (ownFileLostText, in a box titled
// `title`). False when no editor was started.
bool startEditorOnOwnFile(Processes& p, Dialogs& dialogs, const std::string& textEditor,
                          const rt::Path& file, const std::string& title = {});

// "Error!  <file> was written by another program since this program wrote it: run this step
// again.", for a report or result file that no longer holds this run's bytes.
std::string ownFileLostText(const rt::Path& file);

// The message for an editor that could not start: the file, the editor and the system's
// reason, and where another editor is chosen.
std::string viewerNotStartedText(const std::string& reason, const std::string& textEditor,
                                 const rt::Path& file);
// The message for a file the editor could not show, and where another editor is chosen.
std::string viewerFailedText(const std::string& textEditor, const rt::Path& file);

} // namespace forms
