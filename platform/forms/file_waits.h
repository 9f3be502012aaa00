// SPDX-License-Identifier: GPL-3.0-or-later
// A save kept waiting for another program's lock on a folder keeps the program answering.
#pragma once
#include "runtime/files.h"

#include <memory>

namespace forms {

class DialogRun;
class WaitCursor;

// While it lives, a save that waits (up to ten seconds) for another program at work in its
// folder shows the wait cursor and lets the program repaint, run its timers and queued calls
// between two tries, user input held back until the wait is over. The wait counts as a dialog
// running: a window closed meanwhile is kept until it is over.
class FileWaits {
  public:
    FileWaits();
    FileWaits(const FileWaits&) = delete;
    FileWaits& operator=(const FileWaits&) = delete;
    ~FileWaits();

  private:
    static void step(void* self, rt::LockWait step);
    rt::LockWaitSink previous_;
    // One wait may run inside another (a timer's save waits too): each keeps its own.
    int depth_ = 0;
    std::unique_ptr<WaitCursor> cursor_;
    std::unique_ptr<DialogRun> running_;
};

} // namespace forms
