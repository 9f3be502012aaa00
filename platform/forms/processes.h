// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs and opening web pages: never through a shell, whatever a name holds.
#pragma once
#include "runtime/files.h"

#include <functional>
#include <optional>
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
// `title`). Once shown, the file is the user's: one that changed since is shown as it stands if
// the user says so (takeChangedAsItStands). False when no editor was started.
bool startEditorOnOwnFile(Processes& p, Dialogs& dialogs, const std::string& textEditor,
                          const rt::Path& file, const std::string& title = {});

// A file of this program's that it opened in the user's editor changed since: an edit of the
// user's, or another program's write, which the program cannot tell apart. The user is asked
// the question, saying what a yes does; a yes makes the file as it stands the program's own
// from then on. False for a no, and for a file that was not the user's (never opened in the
// editor, or unchanged), which nothing is asked of.
bool takeChangedAsItStands(Dialogs& dialogs, const rt::Path& file, const std::string& question,
                           const std::string& title);
// Copies a report this program wrote over the target, as rt::copyOwnFile does; one the user had
// in the editor and that changed since is copied as it stands if the user says so. nullopt when
// the user said no: nothing is saved, and nothing more is to be said.
std::optional<rt::SysError> copyOwnReport(Dialogs& dialogs, const rt::Path& from,
                                          const rt::Path& to, const std::string& title);
// The questions asked of such a report.
inline constexpr const char* ShowAsItStands =
    "Show it as it stands? (No: it is left as it is; running this step again makes it anew.)";
inline constexpr const char* SaveAsItStands =
    "Save it as it stands? (No: nothing is saved; running this step again makes it anew.)";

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
