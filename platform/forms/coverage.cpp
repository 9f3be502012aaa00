// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverage.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace forms {

namespace {

constexpr const char* CoveredProperty = "_tavo_covered";
constexpr const char* FollowedProperty = "_tavo_coverage_followed"; // the X window followed

xcb_connection_t* x11Connection() {
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

// A program window as a screen reader sees it: the toolkit's own view, but not showing while
// covered.
class WindowAccessible : public QAccessibleWidget {
  public:
    explicit WindowAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (isCovered(widget()))
            s.offscreen = true;
        return s;
    }
};

// Every program window is a main window of the toolkit's (dialogs keep their own view).
QAccessibleInterface* windowAccessible(const QString&, QObject* o) {
    if (auto* w = qobject_cast<QMainWindow*>(o))
        return new WindowAccessible(w);
    return nullptr;
}

void setCovered(QWidget* w, bool covered) {
    if (isCovered(w) == covered)
        return;
    w->setProperty(CoveredProperty, covered);
    QAccessibleEvent e(w, covered ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&e);
}

// The X server tells a window it watches for it when other windows cover it wholly, partly or
// not at all; it is unmapped when minimised.
class CoverageEvents : public QAbstractNativeEventFilter {
  public:
    // Installed on the X server's connection only, whose events are all xcb_generic_event_t.
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(e);
            if (QWidget* w = followed(v->window))
                setCovered(w, v->state == XCB_VISIBILITY_FULLY_OBSCURED);
            break;
        }
        case XCB_UNMAP_NOTIFY:
            if (QWidget* w = followed(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window))
                setCovered(w, w->isVisible());
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static QWidget* followed(xcb_window_t id) {
        QWidget* w = QWidget::find(id);
        return w && w->property(FollowedProperty).toULongLong() == id ? w : nullptr;
    }
};

} // namespace

bool isCovered(const QWidget* window) {
    return window->property(CoveredProperty).toBool();
}

void followCoverage(QWidget* window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window->windowHandle())
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    if (window->property(FollowedProperty).toULongLong() == id)
        return;
    static CoverageEvents events;
    [[maybe_unused]] static const bool installed = [] {
        qApp->installNativeEventFilter(&events);
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    window->setProperty(FollowedProperty, QVariant::fromValue<qulonglong>(id));
    // Added to the events the toolkit takes for the window, which it sets on its own.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr),
        &std::free);
    if (!a)
        return;
    const std::uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

} // namespace forms
