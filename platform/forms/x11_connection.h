// SPDX-License-Identifier: GPL-3.0-or-later
// The program's connection to the X server, for what only the server can tell.
#pragma once

struct xcb_connection_t;

namespace forms {

// The toolkit's own connection while the program runs on an X server (xcb), else null
// (offscreen, Wayland).
xcb_connection_t* x11Connection();

} // namespace forms
