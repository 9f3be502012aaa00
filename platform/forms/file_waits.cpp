// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_waits.h"

#include "controls.h"
#include "dialogs.h"
#include "dialogs_detail.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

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
                // The time between two tries, spent answering the window system. Once the
                // program's end has been asked, an event loop returns at once: the time is
                // slept, not spun through.
                QEventLoop pause;
                QTimer::singleShot(20, &pause, &QEventLoop::quit);
                if (pause.exec(QEventLoop::ExcludeUserInputEvents) != 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                e = rt::replaceFiles(files, failed, &mark);
            }
        }
    }
    FileNotices::showInstalled();
    return e;
}

} // namespace forms
