// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program as a keyboard user works it: F10 and a lone Alt open its menu bar,
// and a window that offers OK beside Cancel takes Enter as OK.
#include "every_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

class Keys : public ::testing::TestWithParam<every_window::ProgramWalk> {};

std::string nameOf(const QWidget* w) {
    return w->objectName().toStdString();
}

// The first menu of the window's menu bar that can open.
QMenu* firstMenu(QWidget* w) {
    auto* main = qobject_cast<QMainWindow*>(w);
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (!bar)
        return nullptr;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && a->menu())
            return a->menu();
    return nullptr;
}

} // namespace

// Every step of the programs starts in a menu: F10, and Alt pressed and released alone, open the
// menu bar of any window that has one at its first menu, wherever the focus is. No key opened
// one.
TEST_P(Keys, F10AndALoneAltOpenEveryMenuBar) {
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"F10", [](QWidget* at) { QTest::keyClick(at, Qt::Key_F10); }},
        {"Alt",
         [](QWidget* at) {
             QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(at, Qt::Key_Alt);
         }},
    };
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        QMenu* first = firstMenu(w);
        if (!first)
            return;
        w->show();
        w->activateWindow();
        for (const auto& [how, press] : ways) {
            press(w->focusWidget() ? w->focusWidget() : w);
            QWidget* open = QApplication::activePopupWidget();
            if (open != first)
                problems += nameOf(w) + ": " + how + " opened " +
                            (open ? nameOf(open) : "nothing") + ", not " + nameOf(first) + "\n";
            if (open)
                open->close();
        }
        w->hide();
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

// A window that offers OK beside Cancel takes Enter as OK, wherever the focus is (a button takes
// Enter for itself): Enter did nothing in "File Structure and Import" and a dozen others.
TEST_P(Keys, OKBesideCancelIsTheDefaultButton) {
    std::string problems;
    GetParam().walk([&](QWidget* w) {
        for (QPushButton* ok : w->findChildren<QPushButton*>()) {
            if (ok->text() != "OK" || !ok->isVisibleTo(w))
                continue;
            bool cancel = false;
            for (QPushButton* b :
                 ok->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                cancel = cancel || (b->text() == "Cancel" && b->isVisibleTo(w));
            if (cancel && !ok->isDefault())
                problems += nameOf(w) + "/" + nameOf(ok) + ": not the default button\n";
        }
    });
    EXPECT_TRUE(problems.empty()) << problems;
}

INSTANTIATE_TEST_SUITE_P(, Keys, ::testing::ValuesIn(every_window::EveryProgram));
