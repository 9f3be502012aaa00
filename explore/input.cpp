// SPDX-License-Identifier: GPL-3.0-or-later
#include "input.h"

#include "forms/testing/windowmouse.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

namespace explore {

using forms::testing::windowKey;
using forms::testing::WindowMouse;

// Finds a point of the control a click can reach even when it is partly covered or scrolled off.
// The visible region is a set of rectangles, and the centre of the largest lies in a part that
// shows, which the centre of the whole control may not. Of equal areas the first wins. With
// nothing visible it falls back to the control's own middle.
QPoint shownMiddle(const QWidget* c) {
    QRect best;
    for (const QRect& r : c->visibleRegion())
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    return (best.isEmpty() ? c->rect() : best).center();
}

// `at` is in the control's coordinates and is mapped to the window's, so `window` must be the
// control or one of its ancestors. The pointer is moved there before the press, as a real mouse
// would arrive.
void clickAt(const QPointer<QWidget>& window, QWidget* control, QPoint at,
             Qt::KeyboardModifiers mods, bool twice) {
    if (!window || !control)
        return;
    const QPointF p = control->mapTo(window, at);
    WindowMouse mouse(window, mods);
    mouse.move(p);
    mouse.click(Qt::LeftButton, p, twice);
}

// A check box or radio button may be stretched far wider than its text, and a click in the empty
// part need not toggle it, so the indicator is aimed at.
QPoint buttonPlace(QAbstractButton* b) {
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    if (check || qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QPoint box =
            b->style()
                ->subElementRect(
                    check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, b)
                .center();
        // An indicator that is clipped or covered is given up for the middle of what does show.
        if (b->visibleRegion().contains(box))
            return box;
    }
    return shownMiddle(b);
}

// `menus` is the path from the bar's menu down to the one holding `entry`, and is empty when the
// entry sits on the bar itself. For File > Recent > x it is {File, Recent}: File's title is
// clicked, the first pass opens Recent, the second clicks x. True means the entry was clicked, not
// that its action did anything.
bool chooseMenuEntry(const QPointer<QWidget>& window, QAction* entry,
                     const std::vector<QPointer<QMenu>>& menus) {
    auto* main = qobject_cast<QMainWindow*>(window.data());
    QMenuBar* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    // Opening a menu can run handlers that rebuild it, so the entry is watched and looked up again
    // before it is clicked.
    QPointer<QAction> chosen = entry;
    QAction* title =
        menus.empty() ? entry : (menus.front() ? menus.front()->menuAction() : nullptr);
    if (!bar || !title)
        return false;
    clickAt(window, bar, bar->actionGeometry(title).center());
    // For an entry on the bar the click just made was the whole choice.
    bool reached = menus.empty();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const QPointer<QWidget> menu = menus[i].data();
        if (!menu || !menu->isVisible())
            break;
        auto* m = static_cast<QMenu*>(menu.data());
        if (i + 1 == menus.size()) {
            if (chosen && m->actions().contains(chosen)) {
                clickAt(menu, m, m->actionGeometry(chosen).center());
                reached = true;
            }
            break;
        }
        QMenu* inner = menus[i + 1];
        if (!inner)
            break;
        // The pointer on the submenu's entry makes it the menu's current one; its key opens it
        // at once, where the pointer alone opens it only after a while.
        WindowMouse(menu).move(m->actionGeometry(inner->menuAction()).center());
        windowKey(menu, Qt::Key_Right);
    }
    closePopups();
    return reached;
}

// True only when the box still exists afterwards and row `i` is its current one; a handler of the
// choice may have destroyed it.
bool chooseComboEntry(const QPointer<QWidget>& window, QComboBox* combo, int i) {
    const QPointer<QComboBox> c = combo;
    // An editable box opens its list by its arrow, at its right end.
    const QPoint at = c->isEditable() ? QPoint(c->width() - 6, c->height() / 2) : shownMiddle(c);
    clickAt(window, c, at);
    if (!c)
        return false;
    QAbstractItemView* view = c->view();
    const QPointer<QWidget> list = view->window();
    bool chosen = false;
    // The list counts as opened only when it shows in a top-level widget other than the window
    // clicked.
    if (list && list->isVisible() && list != window) {
        const QModelIndex index = c->model()->index(i, c->modelColumn(), c->rootModelIndex());
        // The row's rectangle depends on the scroll position, so scrolling comes before it is
        // read.
        view->scrollTo(index);
        QWidget* port = view->viewport();
        // The entry's row where the list shows it: the list may be narrower than its rows.
        const QRect row = view->visualRect(index).intersected(port->rect());
        const QPointF p =
            port->mapTo(list, (row.isEmpty() ? view->visualRect(index) : row).center());
        // The list takes a release as a choice only once the pointer has gone a little way
        // from where the press opened it (or a while has passed, which a run's time never
        // lets pass): the pointer crosses the list to its farther corner first.
        const QPoint pressed = c->mapToGlobal(at);
        // The corners are taken slightly inside the viewport: one of 100 by 60 gives (2, 2) and
        // (97, 57).
        const QPoint corners[] = {QPoint(2, 2), QPoint(port->width() - 3, port->height() - 3)};
        const QPoint far = (port->mapToGlobal(corners[0]) - pressed).manhattanLength() >
                                   (port->mapToGlobal(corners[1]) - pressed).manhattanLength()
                               ? corners[0]
                               : corners[1];
        WindowMouse mouse(list);
        mouse.move(port->mapTo(list, far));
        mouse.move(p);
        mouse.click(Qt::LeftButton, p);
        chosen = c && c->currentIndex() == i;
    }
    closePopups();
    return chosen;
}

namespace {

struct SliderParts {
    QStyleOptionSlider opt;
    QStyle::ComplexControl control;
    QRect handle, groove;
};

// The slider's handle and groove as its style lays them out.
SliderParts partsOf(QAbstractSlider* s) {
    SliderParts p;
    QStyleOptionSlider& o = p.opt;
    o.initFrom(s);
    o.orientation = s->orientation();
    o.minimum = s->minimum();
    o.maximum = s->maximum();
    o.sliderPosition = s->sliderPosition();
    o.sliderValue = s->value();
    o.singleStep = s->singleStep();
    o.pageStep = s->pageStep();
    o.subControls = QStyle::SC_All;
    if (o.orientation == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    // Whatever is not a QSlider is laid out as a scroll bar.
    QStyle::SubControl handle = QStyle::SC_ScrollBarSlider, groove = QStyle::SC_ScrollBarGroove;
    p.control = QStyle::CC_ScrollBar;
    o.upsideDown = s->invertedAppearance();
    if (auto* slider = qobject_cast<QSlider*>(s)) {
        p.control = QStyle::CC_Slider;
        handle = QStyle::SC_SliderHandle;
        groove = QStyle::SC_SliderGroove;
        o.tickPosition = slider->tickPosition();
        o.tickInterval = slider->tickInterval();
        // A vertical QSlider has its minimum at the bottom, so it is upside down unless inverted.
        // In a horizontal one, inversion and a right-to-left layout cancel each other.
        o.upsideDown = o.orientation == Qt::Horizontal
                           ? s->invertedAppearance() != (o.direction == Qt::RightToLeft)
                           : !s->invertedAppearance();
    }
    p.handle = s->style()->subControlRect(p.control, &o, handle, s);
    p.groove = s->style()->subControlRect(p.control, &o, groove, s);
    return p;
}

} // namespace

// Drags the handle by its centre to where the style would draw it for `v`. With a groove of 100
// from 0 and a handle of 10, the near edge has 90 to travel: in a range of 0 to 100, 20 puts it at
// 18, or at 72 upside down. When the range has more values than there are pixels to travel, the
// drag may end only near `v`.
void dragSlider(const QPointer<QWidget>& window, QAbstractSlider* s, int v) {
    const QPointer<QAbstractSlider> slider = s;
    const SliderParts p = partsOf(s);
    const bool across = p.opt.orientation == Qt::Horizontal;
    const int length = across ? p.handle.width() : p.handle.height();
    const int start = across ? p.groove.left() : p.groove.top();
    const int span = (across ? p.groove.width() : p.groove.height()) - length;
    const int to = start + QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), v, span,
                                                           p.opt.upsideDown);
    const QPoint from = p.handle.center();
    const QPoint shift = across ? QPoint(to - p.handle.left(), 0) : QPoint(0, to - p.handle.top());
    WindowMouse mouse(window);
    // Both ends are mapped before the press, while the slider surely exists; the press may run a
    // handler that destroys it, and then neither move nor release follows.
    const QPointF a = s->mapTo(window, from), b = s->mapTo(window, from + shift);
    mouse.move(a);
    mouse.press(Qt::LeftButton, a);
    if (!slider)
        return;
    mouse.move(b);
    mouse.release(Qt::LeftButton, b);
}

void sliderKey(const QPointer<QWidget>& window, QAbstractSlider* s, int key) {
    // The click lands on the handle because one on the groove could itself change the value before
    // the key does.
    clickAt(window, s, partsOf(s).handle.center());
    windowKey(window, key);
}

// The count of eight bounds the loop, so a popup that ignores Esc cannot hold the run here. The
// active popup is asked for anew each time, since the last Esc may have closed or destroyed it.
void closePopups() {
    // Each Esc closes the innermost popup; a popup that stays after one is left to the next.
    for (int k = 0; k < 8 && QApplication::activePopupWidget(); ++k)
        windowKey(QApplication::activePopupWidget(), Qt::Key_Escape);
}

} // namespace explore
