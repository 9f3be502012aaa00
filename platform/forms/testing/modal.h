// SPDX-License-Identifier: GPL-3.0-or-later
// Acting on a real box or dialog from a test, inside the dialog's own event loop, as a user, a
// screen reader or a timer does while it is up.
#pragma once
#include <QApplication>
#include <QTimer>
#include <functional>

namespace forms::testing {

// Runs act on the modal box or dialog as soon as one is up.
inline void whenModal(std::function<void(QWidget*)> act) {
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            t->stop();
            t->deleteLater();
            act(w);
        }
    });
    t->start();
}

} // namespace forms::testing
