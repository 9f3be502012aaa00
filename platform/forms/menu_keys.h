// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar reached from the keyboard, wherever the focus is.
#pragma once

namespace forms {

// F10, and Alt pressed and released with no other key between, open the menu bar of the window
// they were pressed in at its first menu; on Wayland a lone Alt marks that menu, and the next key
// (Down, Enter) opens it. Heard for the whole program from the first call on.
void watchMenuKeys();

} // namespace forms
