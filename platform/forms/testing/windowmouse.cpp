// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowmouse.h"

#include <QTest>
#include <QWindow>

namespace forms::testing {

namespace {
// The events' times: the run's own, never the clock's, and on from one mouse to the next, so
// that a press never lands within a double click's time of one sent before.
int eventTime = 0;
} // namespace

WindowMouse::~WindowMouse() {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held_ & b)
            release(b, last_);
}

void WindowMouse::press(Qt::MouseButton b, QPointF at) {
    held_ |= b;
    send(QEvent::MouseButtonPress, b, at);
}

void WindowMouse::release(Qt::MouseButton b, QPointF at) {
    held_ &= ~b;
    send(QEvent::MouseButtonRelease, b, at);
}

void WindowMouse::click(Qt::MouseButton b, QPointF at, bool twice) {
    press(b, at);
    soon_ = twice;
    release(b, at);
    if (twice) {
        press(b, at);
        release(b, at);
    }
    soon_ = false;
}

void WindowMouse::send(QEvent::Type type, Qt::MouseButton b, QPointF at) {
    last_ = at;
    eventTime += soon_ ? 50 : 1000;
    QWindow* w = window_ ? window_->windowHandle() : nullptr;
    if (!w)
        return;
    qt_handleMouseEvent(w, at, w->mapToGlobal(at), held_, b, type, mods_, eventTime);
}

void windowKey(const QPointer<QWidget>& window, int key, Qt::KeyboardModifiers mods,
               const QString& text) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The press may close the window, or delete it.
        QWindow* w = window ? window->windowHandle() : nullptr;
        if (!w)
            return;
        qt_handleKeyEvent(w, type, key, mods, text);
    }
}

} // namespace forms::testing
