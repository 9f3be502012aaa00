// SPDX-License-Identifier: GPL-3.0-or-later
// How long windows and the program last: a window outliving the window that opened it, and the
// program ending with its last window shown.
#include "forms/lifetime.h"
#include "forms/window.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace forms;

namespace {

FormWindow* openFrom(QWidget* opener, const char* name) {
    auto* w = opener ? new FormWindow(*opener) : new FormWindow(programWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(name);
    w->setClientSizeTwips(3000, 2000);
    w->show();
    return w;
}

} // namespace

// A window left open when the window that opened it closes or is deleted stays above that
// window's own opener (the nearest one still open), shown and not closed; one closing with it
// closes. On Wayland the compositor hid every window transient for a window that went, without
// its closing step, and ended the program when none was left.
TEST(Openers, AWindowOutlivingItsOpenerStaysAboveTheOpenerBelow) {
    const std::pair<const char*, std::function<void(FormWindow*)>> endings[] = {
        {"closed", [](FormWindow* w) { w->close(); }},
        {"deleted", [](FormWindow* w) { delete w; }},
    };
    for (const auto& [how, end] : endings) {
        SCOPED_TRACE(how);
        const QPointer<FormWindow> main = openFrom(nullptr, "main");
        const QPointer<FormWindow> between = openFrom(main, "between");
        const QPointer<FormWindow> opener = openFrom(between, "opener");
        const QPointer<FormWindow> outliving = openFrom(opener, "outliving");
        const QPointer<FormWindow> closing = openFrom(opener, "closing");
        closing->closeWith(opener);
        ASSERT_EQ(outliving->windowHandle()->transientParent(), opener->windowHandle());

        between->close();
        EXPECT_EQ(opener->windowHandle()->transientParent(), main->windowHandle());
        EXPECT_EQ(outliving->windowHandle()->transientParent(), opener->windowHandle())
            << "its own opener is still open";
        end(opener);
        EXPECT_EQ(outliving->windowHandle()->transientParent(), main->windowHandle());
        EXPECT_TRUE(outliving->isVisible());
        EXPECT_FALSE(outliving->isUnloaded());
        EXPECT_TRUE(!closing || closing->isUnloaded());

        // Shown again, it keeps to the window below.
        outliving->hide();
        outliving->show();
        EXPECT_EQ(outliving->windowHandle()->transientParent(), main->windowHandle());
        // With no opener left open it stands on its own.
        main->close();
        EXPECT_EQ(outliving->windowHandle()->transientParent(), nullptr);
        EXPECT_TRUE(outliving->isVisible());
        delete outliving.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!main && !between && !opener && !closing);
    }
}

// The program ends once after the step that closed its last shown windows, however many that
// step closed; a window that is never put on a screen (kept to be drawn into) does not keep the
// program running.
TEST(Openers, TheProgramEndsOnceWhenNoWindowIsLeftOnTheScreen) {
    int ends = 0;
    const LastWindowRule rule([&ends] { ++ends; });
    FormWindow unseen{programWindow};
    unseen.setAttribute(Qt::WA_DontShowOnScreen);
    unseen.show();
    const QPointer<FormWindow> main = openFrom(nullptr, "main");
    const QPointer<FormWindow> child = openFrom(main, "child");
    const QPointer<FormWindow> other = openFrom(nullptr, "other");
    QCoreApplication::processEvents();
    ASSERT_EQ(ends, 0);
    child->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0) << "two windows are still shown";
    main->close();
    other->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(programEnding());
}
