// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box, input box, beep and file dialog of the programs goes through Dialogs,
// so that tests can script the answers and read back what a user would have seen. How the real
// dialogs are made and kept is in dialogs_detail.h, for the few files that make or script them;
// the real ones are qt_dialogs.h's.
#pragma once
#include "dialog_runs.h"
#include "runtime/files.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

namespace forms {

// YesNo has Yes for the default button (Enter), as the programs' own questions have it;
// YesNoDefaultNo has No, for a question whose Yes would lose something (another program's file,
// a waiting save).
enum class Buttons { OK, YesNo, YesNoDefaultNo };
enum class Answer { OK, Yes, No };
inline bool isQuestion(Buttons b) {
    return b != Buttons::OK;
}

struct FileDialogOptions {
    std::string title;
    // "desc|pattern|desc|pattern...", patterns may hold several globs joined by ";".
    std::string filter;
    rt::Path folder;
    std::string proposedName;
    bool mustExist = true;
    // Lists only the files the user may run (and the folders on the way to them): programs
    // carry no extension here, so no name pattern can pick them out.
    bool executables = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty title shows the program's name (recorded as "default" by the scripted form).
    virtual Answer msgBox(const std::string& text, Buttons buttons = Buttons::OK,
                          const std::string& title = {}) = 0;
    // "" on Cancel.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    virtual void beep() = 0;
    virtual std::optional<rt::Path> openFile(const FileDialogOptions& opts) = 0;
    // Asks before replacing an existing file.
    virtual std::optional<rt::Path> saveFile(const FileDialogOptions& opts) = 0;
    // Cancel returns the initial colour.
    virtual QColor colourDialog(const QColor& initial) = 0;
};

// What a dialog for programs lists besides folders: a file the user may run.
bool isProgramFile(const rt::Path& path);

} // namespace forms
