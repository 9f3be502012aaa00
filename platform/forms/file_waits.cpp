// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_waits.h"

#include "controls.h"
#include "dialogs.h"

#include <QEventLoop>
#include <QTimer>

namespace forms {

FileWaits::FileWaits() : previous_(rt::setLockWaitSink({&FileWaits::step, this})) {}

FileWaits::~FileWaits() {
    rt::setLockWaitSink(previous_);
}

void FileWaits::step(void* self, rt::LockWait step) {
    auto* w = static_cast<FileWaits*>(self);
    switch (step) {
    case rt::LockWait::Starts:
        if (w->depth_++ == 0) {
            w->running_ = std::make_unique<DialogRun>();
            w->cursor_ = std::make_unique<WaitCursor>();
        }
        break;
    case rt::LockWait::Goes: {
        // The time between two tries, spent answering the window system.
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
        break;
    }
    case rt::LockWait::Ends:
        if (--w->depth_ == 0) {
            w->cursor_.reset();
            w->running_.reset();
        }
        break;
    }
}

} // namespace forms
