// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar reached from the keyboard, wherever the focus is.
#pragma once

namespace forms {

// F10, and Alt pressed and released with no other key between, open the menu bar of the window
// they were pressed in at its first menu; on Wayland a lone Alt marks that menu, and the next key
// (Down, Enter) opens it. Heard for the whole program from the first call on.
void watchMenuKeys();

// While a menu is open the user is in the menus: a screen reader hears the menu and item
// reached. The toolkit hands the focus back to the window's control behind the menus each time
// Right or Left goes on to the next menu of the bar, which a screen reader would take for where
// the user is and read out instead; that hand-back is not told, nor a caret or selection of the
// control behind. Put over the screen reader's other rules by the first watchMenuKeys (a test
// puts it over a listener of its own).
void tellFocusInMenus();

} // namespace forms
