// SPDX-License-Identifier: GPL-3.0-or-later
// A user's input as the window system gives it: the mouse pressed on the control's place, a
// menu opened from its bar and its entry clicked in the popup, a combo box opened and its
// entry clicked, a slider's handle dragged or moved by its keys. Whatever lies under the
// pointer, or has the focus, takes it, as it would a user's.
#pragma once
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QComboBox;
class QMenu;

namespace explore {

// A left click (or a double click) at a place of a control, in the control's pixels, the
// pointer moved there first.
void clickAt(const QPointer<QWidget>& window, QWidget* control, QPoint at,
             Qt::KeyboardModifiers mods = {}, bool twice = false);

// Where a user clicks a button: a check or an option box on its box, any other button in its
// middle; either where it shows.
QPoint buttonPlace(QAbstractButton* b);

// The middle of the part of a control that shows (a control in a scrolled area may show in
// part only).
QPoint shownMiddle(const QWidget* c);

// The entry of a menu bar's menu (`menus` the menus on the way to it, outermost first): its
// bar title clicked, each submenu on the way pointed at and opened by its key, the entry
// clicked. False when a menu on the way did not open, or the entry was not there to click.
bool chooseMenuEntry(const QPointer<QWidget>& window, QAction* entry,
                     const std::vector<QPointer<QMenu>>& menus);

// The combo box clicked open and entry `i` clicked in its list. False when the list did not
// open or the entry did not become the box's choice.
bool chooseComboEntry(const QPointer<QWidget>& window, QComboBox* combo, int i);

// The slider's handle pressed, moved to where value `v` lies, and let go.
void dragSlider(const QPointer<QWidget>& window, QAbstractSlider* s, int v);

// The slider clicked on its handle, which gives it the focus where it takes focus by a click,
// then `key` pressed.
void sliderKey(const QPointer<QWidget>& window, QAbstractSlider* s, int key);

// Any popup left open closed as a user does, by Esc.
void closePopups();

} // namespace explore
