// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include "lifetime.h"
#include "window.h"

#include <QApplication>

namespace forms {

void quitApplication() {
    // Marked first: a window closed here may be one a save's wait runs in, whose notices must
    // then wait for the next start rather than go to a box that returns at once.
    markProgramEnding();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto f = qobject_cast<FormWindow*>(w))
            f->closeWithoutAsking();
        else
            w->close();
    }
    QApplication::exit(0);
}

} // namespace forms
