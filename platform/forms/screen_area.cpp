// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_area.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace forms {

namespace {

// Keeps dialogs within the usable part of the screen. fitWhenShown() puts an event filter on a
// dialog; at each Show it compares the dialog with availableScreenArea() less the window frame
// and, only when it is too large, shrinks it and places it through keptInside(). A ScreenArea
// object substitutes a fixed rectangle by way of this shared variable and puts the previous value
// back when destroyed, so nested ones must end in reverse order.
std::optional<QRect> screenAreaOverride;

class FitWhenShown : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            fit(*static_cast<QWidget*>(o));
        // Returning false lets the dialog still receive its own Show event.
        return false;
    }

  private:
    static void fit(QWidget& dialog) {
        QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        const QRect area = availableScreenArea(owner ? owner : &dialog);
        if (area.isEmpty())
            return;
        // Not yet framed: the owner's frame shows how large it will be.
        QMargins frame = frameMargins(&dialog);
        if (frame.isNull() && owner)
            frame = frameMargins(owner);
        const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
        if (dialog.width() <= room.width() && dialog.height() <= room.height())
            return; // Qt centres it over its owner and keeps it on the screen
        // A dialog that fixes its size to its layout's (the colour dialog) gives way too.
        if (QLayout* l = dialog.layout(); l && l->sizeConstraint() == QLayout::SetFixedSize)
            l->setSizeConstraint(QLayout::SetDefaultConstraint);
        // The minimum has to come down first, since resize() will not go below it.
        dialog.setMinimumSize(dialog.minimumSize().boundedTo(room));
        dialog.resize(dialog.size().boundedTo(room));
        const QSize outer = dialog.size().grownBy(frame);
        const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
        const QRect wanted(centre - QPoint(outer.width() / 2, outer.height() / 2), outer);
        dialog.move(keptInside(wanted, area));
    }
};

} // namespace

QPoint keptInside(const QRect& frame, const QRect& area) {
    auto along = [](int at, int size, int low, int room) {
        // With low 0 and room 1000, a size of 300 at 900 moves to 700. An oversized frame starts
        // at low, which also spares std::clamp an upper bound below its lower one.
        return size >= room ? low : std::clamp(at, low, low + room - size);
    };
    return {along(frame.x(), frame.width(), area.x(), area.width()),
            along(frame.y(), frame.height(), area.y(), area.height())};
}

QMargins frameMargins(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

QRect availableScreenArea(const QWidget* w) {
    if (screenAreaOverride)
        return *screenAreaOverride;
    QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

ScreenArea::ScreenArea(const QRect& area) : previous_(screenAreaOverride) {
    screenAreaOverride = area;
}

ScreenArea::~ScreenArea() {
    screenAreaOverride = previous_;
}

void fitWhenShown(QWidget& dialog) {
    // The dialog is the filter's parent and deletes it.
    dialog.installEventFilter(new FitWhenShown(&dialog));
}

} // namespace forms
