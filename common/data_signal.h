// SPDX-License-Identifier: GPL-3.0-or-later
// The one signal a program raises when its loaded data are replaced, reshaped or edited, so
// that windows and panels holding counts, rows or copies of the old data close before they
// act on them.
#pragma once
#include <QObject>

namespace common {

class DataSignal : public QObject {
    Q_OBJECT
  signals:
    void changed();
};

} // namespace common
