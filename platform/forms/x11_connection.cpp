// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace forms {

// Borrows Qt's own xcb connection, which callers must not close; null also while no application
// object exists.
xcb_connection_t* x11Connection() {
    auto* x = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

} // namespace forms
