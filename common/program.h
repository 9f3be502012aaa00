// SPDX-License-Identifier: GPL-3.0-or-later
// What every program of the suite keeps for its run: the desktop services, its windows,
// the program folder and the settings it read at start-up.
#pragma once
#include "forms/kept_messages.h"
#include "forms/platform.h"
#include "forms/window.h"
#include "runtime/files.h"

#include <QString>
#include <string>

namespace common {

// What a program's help window says on its buttons and before any document, and the name of
// the copy it hands to the text editor for printing.
struct HelpWindowText {
    QString closeCaption = "Return to TAVO";
    QString printTip;
    QString closeTip;
    QString emptyText;
    std::string copyName = "helpdoc.rtf";
};

// The program's main window as its registry watches it: read like a pointer to the window, set
// by assigning one. It holds nothing of its own: the registry's watch is the one record, so none
// outlives the other, whichever goes first.
class MainWindowRef {
  public:
    explicit MainWindowRef(forms::WindowRegistry& windows) : windows_(windows) {}
    MainWindowRef(const MainWindowRef&) = delete;
    MainWindowRef& operator=(const MainWindowRef&) = delete;
    MainWindowRef& operator=(forms::FormWindow* w) {
        windows_.watchMainWindow(w);
        return *this;
    }
    operator forms::FormWindow*() const { return windows_.mainWindow(); }
    forms::FormWindow* operator->() const { return windows_.mainWindow(); }

  private:
    forms::WindowRegistry& windows_;
};

struct ProgramContext {
    explicit ProgramContext(forms::Platform& p) : platform(p) {}
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    forms::Platform& platform;
    // Every window asks through it: what is told once the program is ending waits for its end.
    forms::KeptAtEnd keptAtEnd{platform.dialogs};
    forms::WindowRegistry windows;
    rt::Path appDir;        // the program folder
    std::string textEditor; // editor command with its trailing blank
    double dpiFactor = 2;   // printer factor: 1, 2 or 4 for 300, 600, 1200 dpi
    MainWindowRef mainWindow{windows};

    // Message-box title of the program ("TAVO-VEDI") and its help window's caption.
    std::string title;
    QString helpCaption;
    HelpWindowText helpText;

    forms::Dialogs& dialogs() { return keptAtEnd; }
};

// The open dialog that picks a text editor: the programs of the system.
inline forms::FileDialogOptions editorProgramDialog() {
    forms::FileDialogOptions opts;
    opts.filter = "Text Editor Programs (*.exe)|*.exe";
    opts.folder = "/usr/bin";
    opts.mustExist = true;
    opts.executables = true;
    return opts;
}

} // namespace common
