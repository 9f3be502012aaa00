// SPDX-License-Identifier: GPL-3.0-or-later
// A menu entry reached by keys, as a user who keeps the hands on the keyboard reaches it.
#include "exploration.h"

#include "forms/testing/windowmouse.h"
#include "input.h"
#include "record.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace explore {

namespace {

using forms::testing::windowKey;

std::string caption(const QAction* a) {
    return a ? a->text().remove('&').toStdString() : std::string("nothing");
}

// The titles of the bar that Left and Right go through: those with a menu to open.
bool reachable(const QAction* title) {
    return title->isVisible() && title->isEnabled() && !title->isSeparator() && title->menu();
}

} // namespace

// F10, or Alt pressed and let go alone, opens the bar's first menu; Right or Left go across the
// bar to the entry's menu, each to the next menu that can open; Down goes down a menu to the
// entry or to the one that opens the next menu on the way, which Right opens; Return takes the
// entry, or Escape walks away from it. Where Left or Right does not go on to the next menu the run
// fails: the user could not reach the menus beyond.
std::optional<std::string> walkMenuByKeys(const QPointer<QWidget>& window, QAction* entry,
                                          const std::vector<QPointer<QMenu>>& menus,
                                          std::uint64_t draw) {
    auto* main = qobject_cast<QMainWindow*>(window.data());
    QMenuBar* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar || menus.empty() || !menus.front() || !reachable(menus.front()->menuAction()))
        return std::nullopt;
    const QPointer<QAction> chosen = entry;
    QAction* const goal = menus.front()->menuAction();
    closePopups();
    const bool alt = draw % 2 == 0;
    std::string how = alt ? "Alt" : "F10";
    windowKey(window, alt ? Qt::Key_Alt : Qt::Key_F10);
    if (!window || !bar->activeAction() || !QApplication::activePopupWidget()) {
        closePopups();
        return how + " opened no menu";
    }
    // Across the bar, one way or the other round.
    const bool right = (draw >> 1) % 2 == 0;
    const QList<QAction*> titles = bar->actions();
    for (int moves = 0; bar->activeAction() != goal; ++moves) {
        QAction* from = bar->activeAction();
        const qsizetype at = titles.indexOf(from);
        QAction* next = nullptr;
        for (qsizetype step = 1; step < titles.size() && !next; ++step) {
            QAction* t = titles[(at + (right ? step : titles.size() - step)) % titles.size()];
            if (reachable(t))
                next = t;
        }
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!next || !open || moves > titles.size()) {
            closePopups();
            return how + " then the bar's menus did not lead to " + caption(goal);
        }
        windowKey(open, right ? Qt::Key_Right : Qt::Key_Left);
        if (!window)
            return how + " then the window went";
        if (bar->activeAction() != next || QApplication::activePopupWidget() != next->menu())
            fail(std::string(right ? "Right" : "Left") + " in the open menu \"" + caption(from) +
                 "\" did not go on to the menu \"" + caption(next) + "\" beside it (" +
                 caption(bar->activeAction()) + " is marked)");
        how += right ? ", Right" : ", Left";
    }
    // Down each menu on the way to the entry.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        QMenu* m = menus[i];
        QAction* wanted = i + 1 < menus.size()
                              ? (menus[i + 1] ? menus[i + 1]->menuAction() : nullptr)
                              : chosen.data();
        if (!m || !wanted || QApplication::activePopupWidget() != m) {
            closePopups();
            return how + " then " + (m ? caption(m->menuAction()) : "a menu") + " was not open";
        }
        int downs = 0;
        while (m->activeAction() != wanted && downs <= m->actions().size()) {
            windowKey(m, Qt::Key_Down);
            ++downs;
            if (!window || !m)
                return how + " then the window went";
        }
        how += ", Down " + std::to_string(downs);
        if (m->activeAction() != wanted) {
            closePopups();
            return how + " and " + caption(wanted) + " was not reached";
        }
        if (i + 1 < menus.size()) {
            windowKey(m, Qt::Key_Right);
            how += ", Right";
        }
    }
    QWidget* last = QApplication::activePopupWidget();
    const bool away = (draw >> 2) % 5 == 0;
    if (last)
        windowKey(last, away ? Qt::Key_Escape : Qt::Key_Return);
    how += away ? ", Escape" : ", Return";
    closePopups();
    return how;
}

} // namespace explore
