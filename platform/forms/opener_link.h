// SPDX-License-Identifier: GPL-3.0-or-later
// How a window holds the window it works for (its opener), which it reaches only through the
// narrow view the opener gives (an OpenerView). One of two ways, whichever the window's life asks:
//
// - It closes with its opener: FormWindow::closeWith(view.openerWidget()) in its constructor,
//   and a plain reference to the view. While it is open its opener is open too, so it never asks
//   whether there is one.
// - It outlives its opener by design (a settings or output window left open when its opener
//   closes, for the next one to use): it holds an OpenerLink, which the next opener re-binds
//   (set). With no opener open it keeps what the user chose, and a step that needs the opener
//   says that the window it was for has closed rather than dropping the choices.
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
