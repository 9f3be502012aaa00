// SPDX-License-Identifier: GPL-3.0-or-later
// Windows as a real desktop runs them: an X server, the openbox window manager and the
// accessibility bus (the test's desktop.x11 run, scripts/x11-session.sh). What the window
// manager does with the program's windows cannot be seen offscreen: these tests skip there.
#include "forms/testing/x11.h"
#include "forms/window.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace forms;
namespace x11 = forms::testing::x11;

namespace {

#define NEEDS_X11()                                                                                \
    if (!x11::running())                                                                           \
    GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh"

// A main window at the screen's top-left.
struct MainWindow : FormWindow {
    QPushButton* button;
    MainWindow() {
        setWindowTitle("main");
        setClientSizeTwips(9000, 6000);
        button = place(new QPushButton("Open"), "Command1", 120, 120, 1500, 375);
        move(20, 20);
    }
};

// A window as the programs open theirs: placed from its opener and deleted once it closes.
FormWindow* openFrom(QWidget* opener, const char* title) {
    auto* w = new FormWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(title);
    w->setClientSizeTwips(4000, 2500);
    auto* close = w->place(new QPushButton("Close"), "Command1", 120, 120, 1500, 375);
    QObject::connect(close, &QPushButton::clicked, w, &QWidget::close);
    if (opener)
        w->placeFrom(opener, 1500, 1200);
    else
        w->move(700, 300);
    w->show();
    return w;
}

bool becomesActive(const QWidget* w) {
    return x11::waitFor([w] { return x11::isActive(w) && QApplication::activeWindow() == w; });
}

} // namespace

// A child window stays above the window it was opened from, however the user brings that window
// forward: a click on it, or the taskbar and Alt+Tab (which activate it). It minimises as a
// window of its own does and comes back above its opener.
TEST(Desktop, AChildStaysAboveItsOpener) {
    NEEDS_X11();
    const std::pair<const char*, std::function<void(QWidget&)>> ways[] = {
        {"a click on the opener",
         [](QWidget& o) { x11::click(o.mapToGlobal(QPoint(o.width() - 20, o.height() - 20))); }},
        {"the taskbar or Alt+Tab", [](QWidget& o) { x11::activate(&o); }},
    };
    for (const auto& [how, bringForward] : ways) {
        SCOPED_TRACE(how);
        MainWindow opener;
        opener.show();
        ASSERT_TRUE(becomesActive(&opener));
        const QPointer<FormWindow> child = openFrom(&opener, "child");
        ASSERT_TRUE(becomesActive(child));
        EXPECT_EQ(x11::transientFor(child), x11::id(&opener));
        bringForward(opener);
        ASSERT_TRUE(becomesActive(&opener));
        EXPECT_TRUE(x11::waitFor([&] { return x11::stackedAbove(child, &opener); }, 2000));

        x11::minimise(child);
        EXPECT_TRUE(x11::waitFor([&] { return child->isMinimized(); }));
        x11::activate(child);
        EXPECT_TRUE(becomesActive(child));
        EXPECT_TRUE(x11::stackedAbove(child, &opener));
        child->close();
    }
}

