// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box, input box, beep and file dialog of the programs goes through Dialogs,
// so that tests can script the answers and read back what a user would have seen. How the real
// dialogs are made and kept is in dialogs_detail.h, for the few files that make or script them.
#pragma once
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

// The real dialogs, on the desktop.
class QtDialogs : public Dialogs {
public:
    Answer msgBox(const std::string& text, Buttons buttons, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    void beep() override;
    std::optional<rt::Path> openFile(const FileDialogOptions& opts) override;
    std::optional<rt::Path> saveFile(const FileDialogOptions& opts) override;
    QColor colourDialog(const QColor& initial) override;
};

// What a dialog for programs lists besides folders: a file the user may run.
bool isProgramFile(const rt::Path& path);

// The window a step runs in, for the boxes that step asks while this stands: each is owned by
// that window (over it, and the user back in it once the box is answered), whichever window is
// active meanwhile, so that the step the box names is where the user finds the focus after it.
class AskedFrom {
  public:
    explicit AskedFrom(QWidget* window);
    ~AskedFrom();
    AskedFrom(const AskedFrom&) = delete;
    AskedFrom& operator=(const AskedFrom&) = delete;

  private:
    QWidget* previous_;
};

// One dialog of the platform running (a box, an input box, a file or colour dialog): every
// Dialogs implementation holds one for as long as it shows one. The code that asked goes on in
// its window after the dialog returns, while a window may close meanwhile (a screen reader's
// button, a timer, a closing opener), and a window deleted in the dialog's own event loop would
// be gone under that code. So while any dialog runs, a window that closes is hidden and unloaded
// at once but deleted only once the outermost dialog has returned.
class DialogRun {
  public:
    DialogRun();
    ~DialogRun();
    DialogRun(const DialogRun&) = delete;
    DialogRun& operator=(const DialogRun&) = delete;
};

} // namespace forms
