// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's start, as its main and the exploration make it: the last-window rule, the
// program context and the splash, loaded, shown and centred. The application object and the
// event loop are the caller's.
#pragma once
#include "TAVO211splash.h"
#include "forms/lifetime.h"

#include <QApplication>
#include <functional>

namespace launcher {

class StartedLauncher {
  public:
    StartedLauncher(forms::Platform& platform, std::function<void()> end)
        : lastWindow_(std::move(end)), ctx_(platform) {
        QApplication::setApplicationDisplayName("TAVO235");
        ctx_.title = "TAVO Software Suite";
        ctx_.mainWindow = &splash_;
        splash_.Form_Load();
        splash_.show();
        splash_.centreOnScreen();
    }
    StartedLauncher(const StartedLauncher&) = delete;
    StartedLauncher& operator=(const StartedLauncher&) = delete;
    common::ProgramContext& context() { return ctx_; }

  private:
    const forms::LastWindowRule lastWindow_;
    common::ProgramContext ctx_;
    TAVO211splash splash_{ctx_};
};

} // namespace launcher
