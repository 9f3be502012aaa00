// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's dialogs while they run: the window each belongs to, and the windows that close
// meanwhile, kept until the outermost dialog has returned.
#pragma once

class QWidget;

namespace forms {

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

// Called by a window that closes and deletes itself on close: while a dialog runs, it is kept
// until the outermost dialog has returned and then deleted later; true when it was kept.
bool keepUntilDialogsReturn(QWidget* window);

// The window a step asks from (AskedFrom), null for none.
QWidget* askingWindow();
// The window a box or dialog belongs to: the one the user is working in, so that with several
// programs open it is plain which one asks.
QWidget* dialogOwner();

} // namespace forms
