// SPDX-License-Identifier: GPL-3.0-or-later
// A list the user chooses from, by mouse or keyboard.
#pragma once
#include <functional>

class QListWidget;

namespace forms {

// Calls `chosen` each time the user chooses an entry of the list, by a click, an arrow key or
// Space, the chosen entry then current. The list's first focus puts its cursor on its first entry
// without choosing it: that is no choice of the user's, and calls nothing.
void onChoice(QListWidget* list, const std::function<void()>& chosen);

} // namespace forms
