// SPDX-License-Identifier: GPL-3.0-or-later
// A mouse and keys that reach a window through the window system's input path, as a user's do.
#pragma once
#include <QEvent>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace forms::testing {

// The mouse as the window system gives it to a window: Qt picks the widget under the pointer
// and, while a button is held, hands every event to the widget that took the press, wherever
// the pointer goes. Positions are the window's own logical pixels; they may fall between
// pixels, as they do on a screen with a fractional scale. Events come far enough apart that two
// clicks make a double click only when asked to. A window that has gone gets nothing.
class WindowMouse {
  public:
    explicit WindowMouse(const QPointer<QWidget>& window,
                         Qt::KeyboardModifiers mods = Qt::NoModifier)
        : window_(window), mods_(mods) {}
    WindowMouse(const WindowMouse&) = delete;
    WindowMouse& operator=(const WindowMouse&) = delete;
    // A sequence ends with every button up: one still held where the pointer went is let go.
    ~WindowMouse();
    void move(QPointF at) { send(QEvent::MouseMove, Qt::NoButton, at); }
    void press(Qt::MouseButton b, QPointF at);
    void release(Qt::MouseButton b, QPointF at);
    // A press and release at once; twice soon after the first, a double click.
    void click(Qt::MouseButton b, QPointF at, bool twice = false);

  private:
    void send(QEvent::Type type, Qt::MouseButton b, QPointF at);
    QPointer<QWidget> window_;
    Qt::KeyboardModifiers mods_;
    Qt::MouseButtons held_;
    QPointF last_;
    bool soon_ = false;
};

// A key pressed and let go as the window system gives it to a window: through the shortcuts
// first, then to an open popup, else to the window's focus widget (the window itself when none
// has the focus). A window that has gone gets nothing.
void windowKey(const QPointer<QWidget>& window, int key, Qt::KeyboardModifiers mods = {},
               const QString& text = {});

} // namespace forms::testing
