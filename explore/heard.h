// SPDX-License-Identifier: GPL-3.0-or-later
// What a window tells a screen reader from a given moment on, for the runs' checks of what an
// input made it tell: an announcement told before is no answer to a later input.
#pragma once
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace explore {

// What a window tells a screen reader while it is heard: an announcement is an object of the
// window that takes its turn anew (a property of its own) each time it is told, its text as its
// name.
class Heard : public QObject {
  public:
    explicit Heard(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~Heard() override { qApp->removeEventFilter(this); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    // Whether any text told since begins with `start`.
    bool told(const QString& start) const {
        return std::any_of(told_.begin(), told_.end(), [&](const QPointer<QObject>& o) {
            return o && o->objectName().startsWith(start);
        });
    }

  private:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange && !o->isWidgetType() && window_ &&
            o->parent() == window_)
            told_.emplace_back(o);
        return false;
    }
    QPointer<QWidget> window_;
    std::vector<QPointer<QObject>> told_;
};

} // namespace explore
