// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the user can see a window: on an X11 desktop, a window that others cover wholly or that
// is minimised is not showing, and a screen reader hears when it goes out of sight and comes back
// (its AT-SPI "showing" state), as it does when the window closes and opens.
#pragma once

class QWidget;

namespace forms {

// Follows what covers the window from now on (once shown; again after its native window was
// made anew). Nothing to follow on other platforms.
void followCoverage(QWidget* window);
// True while the window is shown yet out of the user's sight.
bool isCovered(const QWidget* window);

} // namespace forms
