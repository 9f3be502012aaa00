// SPDX-License-Identifier: GPL-3.0-or-later
// What every program of the suite keeps for its run: the desktop services, its windows,
// the program folder and the settings it read at start-up.
#pragma once
#include "forms/platform.h"
#include "forms/window.h"
#include "runtime/files.h"

#include <QPointer>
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

struct ProgramContext {
    explicit ProgramContext(forms::Platform& p) : platform(p) {
        windows.watchMainWindow(&mainWindow);
    }
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    forms::Platform& platform;
    forms::WindowRegistry windows;
    rt::Path appDir;        // the program folder
    std::string textEditor; // editor command with its trailing blank
    double dpiFactor = 2;   // printer factor: 1, 2 or 4 for 300, 600, 1200 dpi
    QPointer<forms::FormWindow> mainWindow;

    // Message-box title of the program ("TAVO-VEDI") and its help window's caption.
    std::string title;
    QString helpCaption;
    HelpWindowText helpText;

    forms::Dialogs& dialogs() { return platform.dialogs; }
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
