// SPDX-License-Identifier: GPL-3.0-or-later
// A window's hold on the window it works for, through that window's narrow view: the view
// while that window is open, nothing once it has closed (its deletion may still be pending).
#pragma once
#include "opener_view.h"

#include <QPointer>
#include <QWidget>

namespace forms {

template <class View> class OpenerLink {
  public:
    explicit OpenerLink(View& view) { set(view); }
    // A window left open by an earlier opener works for the one open now.
    void set(View& view) {
        view_ = &view;
        window_ = view.openerWidget();
    }
    // The view while its window is open, nothing once it has closed.
    View* get() const { return isOpenWindow(window_.data()) ? view_ : nullptr; }

  private:
    View* view_ = nullptr;
    QPointer<QWidget> window_;
};

} // namespace forms
