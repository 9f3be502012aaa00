// SPDX-License-Identifier: GPL-3.0-or-later
// The controls Tab visits in a shown window, for tests of its tab order.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

namespace forms::testing {

// The object names, once round from the first control, of the controls Tab stops at as the
// window stands (visible, enabled, taking focus by Tab).
inline std::vector<std::string> tabWalk(QWidget* window) {
    auto stops = [window](QWidget* w) {
        return w != window && window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
               w->isVisibleTo(window) && w->isEnabled();
    };
    std::vector<std::string> names;
    QWidget* first = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!stops(w))
            continue;
        if (w == first)
            break;
        if (!first)
            first = w;
        names.push_back(w->objectName().toStdString());
    }
    return names;
}

} // namespace forms::testing
