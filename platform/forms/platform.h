// SPDX-License-Identifier: GPL-3.0-or-later
// The services a program's windows reach the desktop through; tests install recording ones.
#pragma once
#include "qt_dialogs.h"
#include "printer.h"
#include "processes.h"
#include "runtime/clock.h"
#include "window.h"

#include <functional>

namespace forms {

struct Platform {
    Dialogs& dialogs;
    Processes& processes;
    const rt::Clock& clock;
    Printer& printer;
    // Ends the program at once: every window closes, no further handler runs, nothing is written.
    std::function<void()> endNow;
};

// The real services of a program on the desktop.
struct DesktopServices {
    QtDialogs dialogs;
    QtProcesses processes;
    rt::Clock clock;
    QtPrinter printer;
    Platform platform{dialogs, processes, clock, printer, [] { quitApplication(); }};
};

} // namespace forms
