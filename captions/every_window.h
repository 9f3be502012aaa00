// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen one after another, each with its opener, on a
// fresh program state with scripted dialogs: the ground for checks that must hold in all of them.
#pragma once
#include <functional>
#include <ostream>

class QWidget;

namespace every_window {

// Called with each window while it stands; the window is deleted after (unless later windows
// need it as their opener).
using Visit = std::function<void(QWidget*)>;
// During a visit: the window the visited one was built to work for, as the walk built it; null for
// a program's own first window (its main window, the launcher's splash).
QWidget* openerOfVisited();

void everyVediWindow(const Visit& visit);
void everyDoreridozWindow(const Visit& visit);
void everyQuendleWindow(const Visit& visit);
void everyLorvaneWindow(const Visit& visit);
void everyNorvikAndLauncherWindow(const Visit& visit);

// The walks above, each with the name of what it walks, for checks that run once a program.
struct ProgramWalk {
    const char* name;
    void (*walk)(const Visit&);
};
inline constexpr ProgramWalk EveryProgram[] = {
    {"VEDI", everyVediWindow},
    {"Doreridoz", everyDoreridozWindow},
    {"Quendle", everyQuendleWindow},
    {"Lorvane", everyLorvaneWindow},
    {"NorvikAndLauncher", everyNorvikAndLauncherWindow},
};
// A test over the walks is named after the one it takes.
inline void PrintTo(const ProgramWalk& p, std::ostream* os) {
    *os << p.name;
}

} // namespace every_window
