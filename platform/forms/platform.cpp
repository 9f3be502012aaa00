// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include "window.h"

#include <QApplication>

namespace forms {

void quitApplication() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto f = qobject_cast<FormWindow*>(w))
            f->closeWithoutAsking();
        else
            w->close();
    }
    QApplication::exit(0);
}

} // namespace forms
