// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_waits.h"

#include "controls.h"
#include "dialogs.h"
#include "dialogs_detail.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

namespace forms {

rt::SysError saveFiles(const std::vector<std::pair<rt::Path, std::string>>& files,
                       std::size_t* failed) {
    rt::SysError e = rt::SysError::FolderBusyHere;
    {
        const rt::SaveMark mark(files);
        if (!mark.held()) {
            if (failed)
                *failed = 0;
            return e;
        }
        e = rt::replaceFiles(files, failed, &mark);
        if (e == rt::SysError::FolderBusy) {
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(rt::busyWaitMilliseconds());
            const DialogRun running;
            const WaitCursor cursor;
            while (e == rt::SysError::FolderBusy && std::chrono::steady_clock::now() < until) {
                // The time between two tries, spent answering the window system.
                QEventLoop pause;
                QTimer::singleShot(20, &pause, &QEventLoop::quit);
                pause.exec(QEventLoop::ExcludeUserInputEvents);
                e = rt::replaceFiles(files, failed, &mark);
            }
        }
    }
    FileNotices::showInstalled();
    return e;
}

} // namespace forms
