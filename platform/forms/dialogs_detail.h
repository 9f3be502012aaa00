// SPDX-License-Identifier: GPL-3.0-or-later
// How the platform's dialogs are made: the dialog that goes with its window, the notices of a
// group of files, the file dialog and its filters (the windows they belong to and keep are
// dialog_runs.h's). Only the implementations of Dialogs, the window base, the program start-up
// and their tests need it; the programs' windows ask through dialogs.h.
#pragma once
#include "dialogs.h"
#include "runtime/files.h"

#include <QPointer>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace forms {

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

// While it lives, what the file operations have to tell the user (a save of a group that could
// not be finished, another user's cut-off save, a disk without locks) is shown through these
// dialogs once the save or the start's recovery has returned, never inside it; each notice is
// said to be shown only after its box, so that one the program did not live to show is shown at
// the next start.
class FileNotices {
  public:
    FileNotices(Dialogs& dialogs, std::string title);
    FileNotices(const FileNotices&) = delete;
    FileNotices& operator=(const FileNotices&) = delete;
    ~FileNotices();
    // Shows every notice waiting, one box each, oldest first.
    void showPending();
    // The showPending of the one that lives (the latest made); nothing where none does.
    static void showInstalled();
    // A question of the file operations put to the user with a beep (Yes or No), through the
    // one that lives; nullopt where none does or the program is ending.
    static std::optional<Answer> askInstalled(const std::string& question);

  private:
    Dialogs& dialogs_;
    std::string title_;
    FileNotices* previous_;
};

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
