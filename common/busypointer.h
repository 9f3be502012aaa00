// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass over a window while a handler computes, draws or prints at length.
#pragma once
#include <QCursor>
#include <QWidget>

namespace common {

// The window's own pointer comes back on every path, also when the handler throws.
class BusyPointer {
  public:
    explicit BusyPointer(QWidget& w)
        : w_(w), had_(w.testAttribute(Qt::WA_SetCursor)), old_(w.cursor()) {
        w_.setCursor(Qt::WaitCursor);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    ~BusyPointer() { restore(); }
    void restore() {
        if (done_)
            return;
        done_ = true;
        if (had_)
            w_.setCursor(old_);
        else
            w_.unsetCursor();
    }

  private:
    QWidget& w_;
    bool had_;
    QCursor old_;
    bool done_ = false;
};

} // namespace common
