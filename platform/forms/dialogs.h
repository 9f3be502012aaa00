// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box, input box, beep and file dialog of the programs goes through Dialogs,
// so that tests can script the answers and read back what a user would have seen.
#pragma once
#include "runtime/files.h"

#include <QColor>
#include <QPointer>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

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

// Called by a window that closes and deletes itself on close: while a dialog runs, it is kept
// until the outermost dialog has returned and then deleted later; true when it was kept.
bool keepUntilDialogsReturn(QWidget* window);

// The window a box or dialog belongs to: the one the user is working in, so that with several
// programs open it is plain which one asks.
QWidget* dialogOwner();

// A dialog made for the window the user works in. That window cancels it when it closes while
// the dialog is up (a screen reader's Cancel, a timer, closing code), and a window deleted
// outright takes it along: it is deleted here only if it is still there, and a dialog gone with
// its window counts as cancelled.
template <class D> class OwnedDialog {
  public:
    explicit OwnedDialog(D* d) : d_(d) {}
    OwnedDialog(OwnedDialog&& o) noexcept : d_(o.d_) { o.d_.clear(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    OwnedDialog& operator=(OwnedDialog&&) = delete;
    ~OwnedDialog() { delete d_.data(); }
    D* get() const { return d_.data(); }
    D* operator->() const { return d_.data(); }
    // Still there: neither cancelled with its window nor moved away.
    explicit operator bool() const { return !d_.isNull(); }

  private:
    QPointer<D> d_;
};

// While it lives, the user hears through these dialogs where the files of a group stand when
// they could not all be put back (rt::replaceFiles on a disk that refuses the renames back).
class FileNotices {
  public:
    FileNotices(Dialogs& dialogs, std::string title);
    FileNotices(const FileNotices&) = delete;
    FileNotices& operator=(const FileNotices&) = delete;
    ~FileNotices();

  private:
    static void show(void* self, const std::string& text);
    Dialogs& dialogs_;
    std::string title_;
    rt::FileNoticeSink previous_;
};

// What a dialog for programs lists besides folders: a file the user may run.
bool isProgramFile(const rt::Path& path);
// The real file dialog as it will be shown, not yet shown (what it lists can be checked).
OwnedDialog<QFileDialog> makeFileDialog(const FileDialogOptions& opts, bool save);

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
