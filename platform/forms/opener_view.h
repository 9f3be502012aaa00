// SPDX-License-Identifier: GPL-3.0-or-later
// The base of the narrow view a window gives the windows it opens (see opener_link.h): besides the
// operations the view names, only the opener's window as a widget.
#pragma once

class QWidget;

namespace forms {

class OpenerView {
  public:
    virtual ~OpenerView() = default;
    // The opener's window, for what every window does with the one it works for: be placed from
    // it, take its back colour, close with it, show the wait cursor on it. The opener's controls,
    // menus and steps are reached only through the view's own operations.
    virtual QWidget* openerWidget() = 0;
};

// The window is there and has not closed (its deletion may still be pending).
bool isOpenWindow(const QWidget* window);

} // namespace forms
