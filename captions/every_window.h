// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen one after another, each with its opener, on a
// fresh program state with scripted dialogs: the ground for checks that must hold in all of them.
#pragma once
#include <functional>

class QWidget;

namespace every_window {

// Called with each window while it stands; the window is deleted after (unless later windows
// need it as their opener).
using Visit = std::function<void(QWidget*)>;

void everyVediWindow(const Visit& visit);
void everyDoreridozWindow(const Visit& visit);
void everyQuendleWindow(const Visit& visit);
void everyLorvaneWindow(const Visit& visit);
void everyNorvikAndLauncherWindow(const Visit& visit);

} // namespace every_window
