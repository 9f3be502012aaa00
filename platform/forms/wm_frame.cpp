// SPDX-License-Identifier: GPL-3.0-or-later
#include "wm_frame.h"

#include "x11_connection.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace forms {

namespace {

xcb_atom_t frameExtentsAtom(xcb_connection_t* c) {
    static const xcb_atom_t extents = [c] {
        constexpr std::string_view name = "_NET_FRAME_EXTENTS";
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    return extents;
}

} // namespace

// On X11 the window manager says so in the window's _NET_FRAME_EXTENTS as it frames it; until
// then the toolkit works the frame out from the window's place in the server's tree of windows,
// which while the window is being framed gives nonsense (frames of negative width), and a window
// fitted to that stood past the screen's bottom by its title bar once the true frame came.
// Elsewhere the toolkit's own frame, once it has one.
std::optional<QMargins> windowManagerFrame(const QWidget* w) {
    QWindow* window = w->windowHandle();
    if (!window || !window->handle())
        return std::nullopt;
    xcb_connection_t* c = x11Connection();
    if (!c) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
        return m.isNull() ? std::nullopt : std::optional(m);
    }
    const xcb_atom_t extents = frameExtentsAtom(c);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, static_cast<xcb_window_t>(w->winId()),
                                                extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 ||
        xcb_get_property_value_length(r.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom, in the screen's own pixels.
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // Rounded up: at a scale the screen's pixels do not divide (1.5, 3), the toolkit may round the
    // screen's logical size up too (1280 / 3 as 427), and a frame rounded down left the framed
    // window a pixel past the screen's edge. A whole logical pixel of frame covers the part of
    // one that the screen shows.
    const qreal scale = window->devicePixelRatio();
    auto logical = [scale](std::uint32_t n) {
        return static_cast<int>(std::ceil(n / scale - 1e-9));
    };
    return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
}

// At a scale the screen's pixels do not divide, the toolkit rounds the screen's logical size up
// (1024 pixels at 1.5 as 683) and a window's place and size each to the nearest device pixel: a
// window filling that area ended a pixel past the screen's edge. The last logical pixel a window
// may end on is the last whose device pixels, rounded either way, the screen still has. On X11
// the screen's edge is the root window's, in device pixels; elsewhere the area is the toolkit's.
QRect shownWhole(const QWidget* w, const QRect& area) {
    xcb_connection_t* c = x11Connection();
    const QScreen* screen = w->screen();
    const qreal scale = screen ? screen->devicePixelRatio() : 1;
    if (!c || !screen || scale == 1 || area.isEmpty())
        return area;
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!root)
        return area;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, root->root), nullptr), &std::free);
    if (!g)
        return area;
    // Device pixels and logical ones share the screen's corner.
    const QPoint corner = screen->geometry().topLeft();
    auto lastEnd = [scale](int devicePixels) {
        const qreal whole = devicePixels / scale;
        const bool exact = scale == std::round(scale);
        // At a fractional scale a place and a size may each round up by half a device pixel.
        return exact ? static_cast<int>(std::floor(whole + 1e-9))
                     : static_cast<int>(std::ceil(whole - 1e-9)) - 1;
    };
    QRect shown = area;
    shown.setRight(std::min(area.right(), corner.x() + lastEnd(g->width - corner.x()) - 1));
    shown.setBottom(std::min(area.bottom(), corner.y() + lastEnd(g->height - corner.y()) - 1));
    return shown;
}

} // namespace forms
