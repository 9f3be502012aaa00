// SPDX-License-Identifier: GPL-3.0-or-later
// What a window tells a screen reader from a given moment on, for the runs' checks of what an
// input made it tell: an announcement told before is no answer to a later input.
#pragma once
#include "forms/screen_reader.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace explore {

// What a window announces while it is heard: the announcements whose turn comes after the last
// one when hearing began.
class Heard {
  public:
    explicit Heard(QWidget* window) : window_(window) {
        const std::vector<forms::Announced> before = forms::announcementsIn(window);
        since_ = before.empty() ? 0 : before.back().turn;
    }
    // Whether any text told since begins with `start`.
    bool told(const QString& start) const {
        if (!window_)
            return false;
        const std::vector<forms::Announced> all = forms::announcementsIn(window_);
        return std::any_of(all.begin(), all.end(), [&](const forms::Announced& a) {
            return a.turn > since_ && a.text.startsWith(start);
        });
    }

  private:
    QPointer<QWidget> window_;
    int since_ = 0;
};

} // namespace explore
