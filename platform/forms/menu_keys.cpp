// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_keys.h"

#include "application_filter.h"
#include "accessible_updates.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace forms {

namespace {

// A Wayland compositor opens a popup only for a recent press of a key or button, and refuses it
// at a key's release: there a lone Alt leaves the menu bar to its own keyboard navigation, which
// marks the first menu at Alt's release and opens menus by the next key pressed (Down, Enter,
// the arrows).
bool popupsNeedAFreshPress() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

class MenuBarKeyboardStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return true;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    // The style draws a menu marked from the keyboard, its popup not yet open, as it draws one
    // merely pointed at: not at all. Drawn as an open one is, the user sees that the bar took
    // the Alt and which menu the next key opens. The bar holds its window's focus only then.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget &&
            widget->window()->focusWidget() == widget && (item->state & State_Selected)) {
            QStyleOptionMenuItem marked = *item;
            marked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// Every step of the programs starts in a menu, and the captions carry no shortcut letters to
// reach one by: from the first menu the arrow keys go through the menus. Keys reach the focused
// control first and go up to its window only when it leaves them; a filter over the whole program
// hears them wherever the focus is.
class MenuKeys : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::ApplicationDeactivate)
            altAlone_ = false;
        // A key reaches the native window before its widgets: heard at the widget, once.
        if (!o->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<const QKeyEvent*>(e);
            const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
            // The toolkit may count Alt among the modifiers of its own press, or not yet.
            if (k->key() == Qt::Key_Alt) {
                altAlone_ = altAlone_ || (!k->isAutoRepeat() && !(mods & ~Qt::AltModifier));
                return false;
            }
            altAlone_ = false;
            if (mods == Qt::NoModifier && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right))
                return acrossTheBar(o, k->key());
            return k->key() == Qt::Key_F10 && mods == Qt::NoModifier && openMenuBar(o);
        }
        case QEvent::KeyRelease: {
            const auto* k = static_cast<const QKeyEvent*>(e);
            if (k->key() != Qt::Key_Alt || k->isAutoRepeat() || !altAlone_ ||
                popupsNeedAFreshPress())
                return false;
            altAlone_ = false;
            return openMenuBar(o);
        }
        case QEvent::MouseButtonPress:
            altAlone_ = false;
            return false;
        default:
            return false;
        }
    }

  private:
    // Left or Right in a menu of the bar opens the menu beside it as F10 opens the first: its
    // title marked, none of its items yet, so that a screen reader says which menu the user has
    // come to and Down goes to its first item. The toolkit's own step marks the first item,
    // which a screen reader reads out without the menu it stands in. Right on an item with a
    // menu of its own opens that menu, and a menu opened from another is the toolkit's.
    static bool acrossTheBar(QObject* o, int key) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu || menu != QApplication::activePopupWidget())
            return false;
        QMenuBar* bar = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QMainWindow*>(w))
                if (auto* b = qobject_cast<QMenuBar*>(f->menuWidget());
                    b && b->activeAction() && b->activeAction()->menu() == menu)
                    bar = b;
        if (!bar)
            return false;
        const QAction* item = menu->activeAction();
        const bool forward = (key == Qt::Key_Right) != bar->isRightToLeft();
        if (forward && item && item->isEnabled() && item->menu())
            return false;
        const QList<QAction*> titles = bar->actions();
        const qsizetype at = titles.indexOf(bar->activeAction());
        for (qsizetype step = 1; step < titles.size(); ++step) {
            QAction* next = titles[(at + (forward ? step : titles.size() - step)) % titles.size()];
            if (next->isVisible() && next->isEnabled() && !next->isSeparator() && next->menu()) {
                bar->setActiveAction(next);
                return true;
            }
        }
        return true;
    }

    static bool openMenuBar(QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        // Any window with a menu bar: the program's windows are main windows of the toolkit.
        auto* f = w ? qobject_cast<QMainWindow*>(w->window()) : nullptr;
        auto* bar = f ? qobject_cast<QMenuBar*>(f->menuWidget()) : nullptr;
        if (!bar || !bar->isVisible() || QApplication::activePopupWidget())
            return false;
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator() && a->menu()) {
                bar->setActiveAction(a);
                return true;
            }
        return false;
    }
    bool altAlone_ = false;
};

void tellOnlyTheMenus(QAccessibleEvent* e) {
    // A box's caret or selection, told, would be taken for the focus just as well.
    if (e->type() == QAccessible::Focus || e->type() == QAccessible::TextCaretMoved ||
        e->type() == QAccessible::TextSelectionChanged) {
        const auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const auto* to = qobject_cast<QWidget*>(e->object());
        if (open && to && !qobject_cast<const QMenu*>(to) && !qobject_cast<const QMenuBar*>(to) &&
            to->window() != open)
            return;
    }
    passOnUpdate(tellOnlyTheMenus, e);
}

} // namespace

void watchMenuKeys() {
    static QPointer<MenuKeys> keys;
    if (!keys && qApp) {
        if (popupsNeedAFreshPress())
            QApplication::setStyle(new MenuBarKeyboardStyle);
        tellFocusInMenus();
    }
    filterApplicationOnce(keys);
}

void tellFocusInMenus() {
    joinUpdates(tellOnlyTheMenus);
}

} // namespace forms
