// SPDX-License-Identifier: GPL-3.0-or-later
// The start of every program: big buffers kept in the heap once freed, the application
// object, numbers with "." whatever the machine's locale, the desktop services, the run state,
// the groups of files a crash cut off in the project folders put right, and the main window
// loaded. The program ends when its last window has closed.
#pragma once
#include "common/heap_settings.h"
#include "forms/dialogs_detail.h"
#include "forms/kept_messages.h"
#include "forms/lifetime.h"
#include "forms/platform.h"
#include "forms/window.h"

#include <QApplication>
#include <clocale>
#include <functional>
#include <optional>
#include <utility>

namespace common {

// What a program's start sets up on the desktop services it is given, kept for as long as the
// program runs: the last-window rule (`end` runs once no window of the program is shown), the
// run state, the file notices and the main window, loaded and shown. The application object
// and the event loop are the caller's: a program's main, or the exploration, which starts
// programs as their main does. Taken down main window first, then the notices, the state and
// the rule.
template <class State, class MainWindow> class StartedProgram {
  public:
    StartedProgram(forms::Platform& platform, const char* title, const char* helpCaption,
                   std::function<void()> end)
        : lastWindow_(std::move(end)), state_(platform) {
        QApplication::setApplicationDisplayName(title);
        std::setlocale(LC_NUMERIC, "C");
        state_.title = title;
        state_.helpCaption = helpCaption;
        // Before anything reads a project folder; what could not be put right is told once the
        // recovery has returned, and so is what an earlier run did not live to show.
        notices_.emplace(state_.dialogs(), title);
        (void)rt::recoverProjectGroups(rt::currentDir());
        notices_->showPending();
        main_.emplace(state_);
        state_.mainWindow = &*main_;
        main_->Form_Load();
        main_->show();
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    State& state() { return state_; }

  private:
    // Closing the main window leaves open whatever else the user has open.
    const forms::LastWindowRule lastWindow_;
    State state_;
    std::optional<forms::FileNotices> notices_;
    std::optional<MainWindow> main_;
};

// What a program's end does once its last window has closed: its event loop returns, and its main
// takes the program down.
inline void endProgram() {
    QCoreApplication::exit(0);
}

// A program's run once the application object stands: `Started` made on `platform` from `args`
// and the end, its event loop, then what was kept for its end shown through the platform's own
// dialogs, before the program is taken down.
template <class Started, class... Args> int runStarted(forms::Platform& platform, Args&&... args) {
    const Started program(platform, std::forward<Args>(args)..., endProgram);
    const int code = QApplication::exec();
    forms::showKeptMessages(platform.dialogs);
    return code;
}

// Every main of the suite, the launcher's included.
template <class Started, class... Args> int runMain(int argc, char** argv, Args&&... args) {
    keepFreedMemory();
    QApplication app(argc, argv);
    forms::DesktopServices desktop;
    return runStarted<Started>(desktop.platform, std::forward<Args>(args)...);
}

template <class State, class MainWindow>
int runProgram(int argc, char** argv, const char* title, const char* helpCaption) {
    return runMain<StartedProgram<State, MainWindow>>(argc, argv, title, helpCaption);
}

} // namespace common
