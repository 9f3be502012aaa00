// SPDX-License-Identifier: GPL-3.0-or-later
// What the keys that belong to a window do: Esc answers as its Cancel, Enter presses the focused
// button, the step of the frame the focus is in or the default button.
#pragma once
#include <QPointer>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace forms {

// The keys of one window, whose controls stand on its client area.
class WindowKeys {
  public:
    // Esc clicks this button (an about box's OK, a dialog's Cancel). Without one, a button
    // captioned "Cancel" answers Esc, else one captioned "Finished".
    void setEscapeButton(QAbstractButton* b);
    // Esc closes a window that has no button for it.
    void setEscapeCloses() { escapeCloses_ = true; }
    // A key pressed in the window: true where it was answered here (else the window's own
    // handling goes on).
    bool pressed(const QKeyEvent* e, QWidget& window, const QWidget* client) const;

  private:
    QPointer<QAbstractButton> escape_;
    bool escapeCloses_ = false;
};

// `step` goes ahead with the work of the frame (group box) it stands in: creates what the frame
// names, takes its entries, saves what it offers. Enter typed in one of that frame's controls
// presses it while it is the one button of the frame the user can press now (a Cancel or
// Finished aside). No other button of a frame (help, a listing, a view of a file or a graph)
// answers Enter: the user presses it.
void setFrameStep(QAbstractButton* step);

} // namespace forms
