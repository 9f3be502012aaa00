// SPDX-License-Identifier: GPL-3.0-or-later
// How the platform's dialogs are made and kept: the owner window of a box, the dialog that goes
// with its window, the notices of a group of files, the file dialog and its filters. Only the
// implementations of Dialogs, the window base, the program start-up and their tests need it;
// the programs' windows ask through dialogs.h.
#pragma once
#include "dialogs.h"
#include "file_waits.h"

#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

namespace forms {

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
// they could not all be put back (rt::replaceFiles on a disk that refuses the renames back), and
// a save waiting for another program's lock keeps the program answering.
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
    FileWaits waits_;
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
