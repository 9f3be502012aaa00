// SPDX-License-Identifier: GPL-3.0-or-later
// The start of every program: big buffers kept in the heap once freed, the application
// object, numbers with "." whatever the machine's locale, the desktop services, the run state,
// the groups of files a crash cut off in the project folders put right, and the main window
// loaded. The program ends when its last window has closed.
#pragma once
#include "common/heap_settings.h"
#include "forms/dialogs_detail.h"
#include "forms/platform.h"
#include "forms/lifetime.h"
#include "forms/window.h"

#include <QApplication>
#include <clocale>

namespace common {

template <class State, class MainWindow>
int runProgram(int argc, char** argv, const char* title, const char* helpCaption) {
    keepFreedMemory();
    QApplication app(argc, argv);
    // Closing the main window leaves open whatever else the user has open.
    const forms::LastWindowRule lastWindow([] { QCoreApplication::exit(0); });
    QApplication::setApplicationDisplayName(title);
    std::setlocale(LC_NUMERIC, "C");
    forms::DesktopServices desktop;
    State state(desktop.platform);
    state.title = title;
    state.helpCaption = helpCaption;
    // Before anything reads a project folder; what could not be put right is told once the
    // recovery has returned, and so is what an earlier run did not live to show.
    forms::FileNotices notices(state.dialogs(), title);
    (void)rt::recoverProjectGroups(rt::currentDir());
    notices.showPending();
    MainWindow main(state);
    state.mainWindow = &main;
    main.Form_Load();
    main.show();
    return app.exec();
}

} // namespace common
