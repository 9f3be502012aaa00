// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse of a step: through the window system's input path, as a user's reaches a window,
// so that the widget under the pointer takes what it gives.
#include "exploration.h"

#include "forms/testing/windowmouse.h"
#include "input.h"

#include <cstdio>

namespace explore {

// A left click (or a double click) on a place of a control: the middle of the part of `area`
// (in the control's pixels) that lies on the control.
void Explorer::clickOn(const QPointer<QWidget>& window, QWidget* control, const QRect& area,
                       Qt::KeyboardModifiers mods, bool twice) {
    const QRect on = area.intersected(control->rect());
    clickAt(window, control, (on.isEmpty() ? area : on).center(), mods, twice);
}

// A chart or a picture box under the mouse, at places on it: a click, a double click, a
// drag, a move, or a press held while the pointer moves off the control and another
// button is pressed there. `fraction`, when given ("0.25,0.5"), is the opening's left click
// at that fraction of the control's width and height.
void Explorer::mouseOn(int step, const QPointer<QWidget>& window, QWidget* control,
                       const std::string* fraction) {
    Rng& rng = session_.rng;
    const QPointer<QWidget> on = control;
    const std::string name = control->objectName().toStdString();
    const auto where = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    // A place of the control in the window's own pixels.
    const auto inWindow = [&](QPoint p) { return QPointF(on ? on->mapTo(window, p) : p); };
    if (fraction) {
        double u = 0, v = 0;
        std::sscanf(fraction->c_str(), "%lf,%lf", &u, &v);
        const QPoint p(static_cast<int>(u * control->width()),
                       static_cast<int>(v * control->height()));
        begin(step, window, name + " left click at " + where(p));
        clickAt(window, control, p);
        return;
    }
    const auto at = [&] {
        return QPoint(static_cast<int>(rng.below(static_cast<std::size_t>(control->width()))),
                      static_cast<int>(rng.below(static_cast<std::size_t>(control->height()))));
    };
    const Qt::MouseButton b = rng.chance(75) ? Qt::LeftButton : Qt::RightButton;
    const Qt::KeyboardModifiers mods = rng.chance(80)   ? Qt::NoModifier
                                       : rng.chance(50) ? Qt::ShiftModifier
                                                        : Qt::ControlModifier;
    const QPoint p1 = at(), p2 = at();
    const auto buttonName = [](Qt::MouseButton button) {
        return std::string(button == Qt::LeftButton    ? "left"
                           : button == Qt::RightButton ? "right"
                                                       : "middle");
    };
    const std::string button = buttonName(b) + (mods == Qt::ShiftModifier     ? "+Shift"
                                                : mods == Qt::ControlModifier ? "+Ctrl"
                                                                              : "");
    forms::testing::WindowMouse mouse(window, mods);
    switch (rng.below(5)) {
    case 0:
    case 1: {
        const bool twice = rng.chance(30);
        begin(step, window,
              name + " " + button + (twice ? " double-click at " : " click at ") + where(p1));
        mouse.move(inWindow(p1));
        mouse.click(b, inWindow(p1), twice);
        break;
    }
    case 2:
        begin(step, window, name + " " + button + " drag " + where(p1) + " to " + where(p2));
        mouse.move(inWindow(p1));
        mouse.press(b, inWindow(p1));
        mouse.move(inWindow(p2));
        mouse.release(b, inWindow(p2));
        break;
    case 3:
        begin(step, window, name + " move to " + where(p1));
        mouse.move(inWindow(p1));
        break;
    default: {
        // Off the control by up to 60 pixels on one of its sides, which may be off the
        // window too: the window keeps the mouse while a button is held.
        const int w = control->width(), h = control->height();
        const int by = 1 + static_cast<int>(rng.below(60));
        const int along = static_cast<int>(rng.below(static_cast<std::size_t>(w + h)));
        QPoint off;
        switch (rng.below(4)) {
        case 0:
            off = QPoint(-by, along % h);
            break;
        case 1:
            off = QPoint(w - 1 + by, along % h);
            break;
        case 2:
            off = QPoint(along % w, -by);
            break;
        default:
            off = QPoint(along % w, h - 1 + by);
        }
        const Qt::MouseButton second = b != Qt::LeftButton ? Qt::LeftButton
                                       : rng.chance(70)    ? Qt::RightButton
                                                           : Qt::MiddleButton;
        const bool firstUpFirst = rng.chance(50);
        begin(step, window,
              name + " " + button + " held at " + where(p1) + ", moved off to " + where(off) +
                  ", " + buttonName(second) + " pressed there, " +
                  buttonName(firstUpFirst ? b : second) + " up first");
        mouse.move(inWindow(p1));
        mouse.press(b, inWindow(p1));
        mouse.move(inWindow(off));
        mouse.press(second, inWindow(off));
        mouse.release(firstUpFirst ? b : second, inWindow(off));
        mouse.release(firstUpFirst ? second : b, inWindow(off));
    }
    }
}

} // namespace explore
