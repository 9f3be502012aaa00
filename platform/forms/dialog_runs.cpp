// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog_runs.h"

#include <QApplication>
#include <QPointer>
#include <vector>

namespace forms {

namespace {

int runningDialogs = 0;
std::vector<QPointer<QWidget>> closedWhileRunning;

} // namespace

DialogRun::DialogRun() {
    ++runningDialogs;
}

DialogRun::~DialogRun() {
    if (--runningDialogs > 0)
        return;
    // Deleted later: the handler that asked is still on the stack, and Qt runs a deferred
    // deletion only once control is back in the event loop it was asked from, never in the
    // loop of a dialog the handler opens next.
    std::vector<QPointer<QWidget>> closed;
    closed.swap(closedWhileRunning);
    for (const QPointer<QWidget>& w : closed)
        if (w)
            w->deleteLater();
}

bool keepUntilDialogsReturn(QWidget* window) {
    if (runningDialogs == 0 || !window->testAttribute(Qt::WA_DeleteOnClose))
        return false;
    // Qt deletes a window that still has the attribute once its close event is accepted.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    closedWhileRunning.emplace_back(window);
    return true;
}

namespace {
QPointer<QWidget> asking;
} // namespace

AskedFrom::AskedFrom(QWidget* window) : previous_(asking) {
    asking = window ? window->window() : nullptr;
}

AskedFrom::~AskedFrom() {
    asking = previous_;
}

QWidget* askingWindow() {
    return asking;
}

QWidget* dialogOwner() {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (asking && asking->isVisible())
        return asking;
    return QApplication::activeWindow();
}

} // namespace forms
