// SPDX-License-Identifier: GPL-3.0-or-later
// A window's hold on the window it works for, through that window's narrow view: the view
// while that window is open, nothing once it has closed (its deletion may still be pending).
#pragma once
#include <QPointer>

namespace forms {

template <class View> class OpenerLink {
  public:
    explicit OpenerLink(View& view) : view_(&view) {}
    // A window left open by an earlier opener works for the one open now.
    void set(View& view) { view_ = &view; }
    View* get() const { return view_ && !view_->isUnloaded() ? view_.data() : nullptr; }

  private:
    QPointer<View> view_;
};

} // namespace forms
