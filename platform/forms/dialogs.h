// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box, input box, beep and file dialog of the programs goes through Dialogs,
// so that tests can script the answers and read back what a user would have seen.
#pragma once
#include "runtime/files.h"

#include <QColor>
#include <memory>
#include <optional>
#include <string>

class QFileDialog;

namespace forms {

enum class Buttons { OK, YesNo };
enum class Answer { OK, Yes, No };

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
// The real file dialog as it will be shown, not yet shown (what it lists can be checked).
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogOptions& opts, bool save);

// "desc|*.txt|all files (*.*)|*.*" -> Qt's "desc (*.txt);;all files (*.*) (*)".
QString toQtFilter(const std::string& filter);
// The extension a save dialog adds to a name typed without one: "*.pro" -> "pro"; "" for
// "*.*" and for patterns whose extension holds wildcards.
std::string filterExtension(const std::string& patterns);
// The file a save dialog gives back for the name typed in it, with the filter pair
// `chosenFilter` (counted from 0) of `filter` chosen: a file name without a dot gets the
// filter's extension; one with a dot, and a folder, stay as typed. The real and the scripted
// dialogs both answer through it.
rt::Path savedFileName(const rt::Path& typed, const std::string& filter, int chosenFilter = 0);

} // namespace forms
