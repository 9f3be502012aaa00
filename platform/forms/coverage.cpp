// SPDX-License-Identifier: GPL-3.0-or-later
#include "coverage.h"

#include "x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace forms {

namespace {

constexpr const char* CoveredProperty = "_tavo_covered";
constexpr const char* FollowedProperty = "_tavo_coverage_followed"; // the X window followed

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

// What covers a program window. The X server tells a window it watches for it when other
// windows cover it wholly, partly or not at all, but only where windows are drawn straight to the
// screen: under a compositing window manager every window is drawn off the screen and is never
// covered as the server sees it. So wherever the window manager publishes its stacking order, a
// window is out of sight when the frames stacked above it cover all of it that lies on the
// screen; the server's word serves only where no stacking order is published. A window is also
// out of sight while minimised (unmapped yet shown to the toolkit).
class CoverageEvents : public QAbstractNativeEventFilter {
  public:
    // Installed on the X server's connection only, whose events are all xcb_generic_event_t.
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* v = reinterpret_cast<const xcb_visibility_notify_event_t*>(e);
            if (QWidget* w = followed(v->window); w && !stackingKnown_)
                setCovered(w, v->state == XCB_VISIBILITY_FULLY_OBSCURED);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window;
            if (QWidget* w = followed(id))
                setCovered(w, w->isVisible());
            else
                recheckIfStacked(id);
            break;
        }
        case XCB_MAP_NOTIFY:
            recheckIfStacked(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window);
            break;
        // A window moved or resized: its own, or one stacked with it (the window manager tells
        // a framed window that its frame moved).
        case XCB_CONFIGURE_NOTIFY:
            recheckIfStacked(reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == root_ && p->atom == stackingAtom_)
                recheckSoon();
            break;
        }
        default:
            break;
        }
        return false;
    }

    // Once a window is followed: the root window's changes of stacking are followed too.
    void follow(xcb_connection_t* c, xcb_window_t window) {
        if (root_ == XCB_NONE) {
            const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
                xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
            if (!g)
                return;
            root_ = g->root;
            stackingAtom_ = atom(c, "_NET_CLIENT_LIST_STACKING");
            frameAtom_ = atom(c, "_NET_FRAME_EXTENTS");
            addEvents(c, root_, XCB_EVENT_MASK_PROPERTY_CHANGE);
        }
        addEvents(c, window, XCB_EVENT_MASK_VISIBILITY_CHANGE);
        recheckSoon();
    }

  private:
    static QWidget* followed(xcb_window_t id) {
        QWidget* w = QWidget::find(id);
        return w && w->property(FollowedProperty).toULongLong() == id ? w : nullptr;
    }

    static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> a(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
            &std::free);
        return a ? a->atom : XCB_NONE;
    }

    // Added to the events this connection takes for the window (for the program's own windows,
    // those the toolkit set on its own).
    static void addEvents(xcb_connection_t* c, xcb_window_t id, std::uint32_t events) {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr),
            &std::free);
        if (!a || (a->your_event_mask & events) == events)
            return;
        const std::uint32_t mask = a->your_event_mask | events;
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    void recheckIfStacked(xcb_window_t id) {
        if (followed(id) || std::find(stacked_.begin(), stacked_.end(), id) != stacked_.end())
            recheckSoon();
    }

    // Once the events at hand are handled: a move or a restacking comes as several.
    void recheckSoon() {
        if (recheckDue_)
            return;
        recheckDue_ = true;
        QTimer::singleShot(0, qApp, [this] {
            recheckDue_ = false;
            recheck();
        });
    }

    void recheck() {
        xcb_connection_t* c = x11Connection();
        if (!c || root_ == XCB_NONE)
            return;
        using Reply = std::unique_ptr<void, decltype(&std::free)>;
        auto reply = [](void* r) { return Reply(r, &std::free); };
        const Reply list = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root_, stackingAtom_, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
        auto* l = static_cast<xcb_get_property_reply_t*>(list.get());
        stackingKnown_ = l && l->type == XCB_ATOM_WINDOW && l->format == 32;
        if (!stackingKnown_) {
            stacked_.clear();
            return;
        }
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(l));
        stacked_.assign(ids, ids + xcb_get_property_value_length(l) / 4);

        // Every window's place and frame, asked at once and read after.
        struct Asked {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t at;
            xcb_get_property_cookie_t frame;
        };
        std::vector<Asked> asked;
        for (const xcb_window_t id : stacked_)
            asked.push_back({xcb_get_window_attributes(c, id), xcb_get_geometry(c, id),
                             xcb_translate_coordinates(c, id, root_, 0, 0),
                             xcb_get_property(c, 0, id, frameAtom_, XCB_ATOM_CARDINAL, 0, 4)});
        const xcb_get_geometry_cookie_t rootAsked = xcb_get_geometry(c, root_);
        struct Stacked {
            bool shown = false;
            QRect client, frame;
        };
        std::vector<Stacked> windows(stacked_.size());
        for (size_t i = 0; i < asked.size(); ++i) {
            const Reply a = reply(xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
            const Reply g = reply(xcb_get_geometry_reply(c, asked[i].geometry, nullptr));
            const Reply t = reply(xcb_translate_coordinates_reply(c, asked[i].at, nullptr));
            const Reply f = reply(xcb_get_property_reply(c, asked[i].frame, nullptr));
            const auto* attributes = static_cast<xcb_get_window_attributes_reply_t*>(a.get());
            const auto* geometry = static_cast<xcb_get_geometry_reply_t*>(g.get());
            const auto* at = static_cast<xcb_translate_coordinates_reply_t*>(t.get());
            if (!attributes || !geometry || !at)
                continue; // gone meanwhile
            // Moves of another program's window come to its own window, not to the frame.
            if (!(attributes->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
                const std::uint32_t mask =
                    attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, stacked_[i], XCB_CW_EVENT_MASK, &mask);
            }
            Stacked& s = windows[i];
            s.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            s.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
            s.frame = s.client;
            const auto* p = static_cast<xcb_get_property_reply_t*>(f.get());
            if (p && p->format == 32 && xcb_get_property_value_length(p) == 16) {
                // left, right, top, bottom
                const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
                s.frame.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]),
                               static_cast<int>(e[1]), static_cast<int>(e[3]));
            }
        }
        const Reply r = reply(xcb_get_geometry_reply(c, rootAsked, nullptr));
        const auto* rootGeometry = static_cast<xcb_get_geometry_reply_t*>(r.get());
        if (!rootGeometry)
            return;
        xcb_flush(c);
        const QRect screen(0, 0, rootGeometry->width, rootGeometry->height);

        for (size_t i = 0; i < stacked_.size(); ++i) {
            QWidget* w = followed(stacked_[i]);
            // Unmapped (minimised, or hidden by the program): told by its unmapping.
            if (!w || !windows[i].shown)
                continue;
            QRegion inSight = QRegion(windows[i].client.intersected(screen));
            for (size_t above = i + 1; above < windows.size() && !inSight.isEmpty(); ++above)
                if (windows[above].shown)
                    inSight -= windows[above].frame;
            setCovered(w, inSight.isEmpty());
        }
    }

    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t stackingAtom_ = XCB_NONE, frameAtom_ = XCB_NONE;
    bool stackingKnown_ = false, recheckDue_ = false;
    std::vector<xcb_window_t> stacked_; // bottom to top, as last published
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
    events.follow(c, id);
}

} // namespace forms
