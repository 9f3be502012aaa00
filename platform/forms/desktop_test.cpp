// SPDX-License-Identifier: GPL-3.0-or-later
// Windows as a real desktop runs them: an X server, the openbox window manager and the
// accessibility bus (the test's desktop.x11 run, scripts/x11-session.sh). What the window
// manager does with the program's windows cannot be seen offscreen: these tests skip there.
#include "forms/controls.h"
#include "forms/lifetime.h"
#include "forms/menu_keys.h"
#include "forms/screen_reader.h"
#include "forms/testing/x11.h"
#include "forms/text_box_accessible.h"
#include "forms/window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace forms;
namespace x11 = forms::testing::x11;

namespace {

#define NEEDS_X11()                                                                                \
    if (!x11::running())                                                                           \
    GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh"

// A main window at the screen's top-left.
struct MainWindow : FormWindow {
    QPushButton* button;
    MainWindow() : FormWindow(programWindow) {
        setWindowTitle("main");
        setClientSizeTwips(9000, 6000);
        button = place(new QPushButton("Open"), "Command1", 120, 120, 1500, 375);
        move(20, 20);
    }
};

// A window as the programs open theirs: working for its opener, placed from it and deleted once
// it closes; or a program's own window when there is no opener.
FormWindow* openFrom(QWidget* opener, const char* title) {
    auto* w = opener ? new FormWindow(*opener) : new FormWindow(programWindow);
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

// Closing a window gives the focus back to the window it was opened from, whichever window the
// user was in before, and the control there shows it has it: the window manager gave it to the
// window used last, and a window given the focus back drew no focus on its control.
TEST(Desktop, AClosedWindowHandsTheFocusBackToItsOpener) {
    NEEDS_X11();
    const std::pair<const char*, std::function<void(FormWindow*)>> closings[] = {
        {"its close box", [](FormWindow* w) { x11::closeBox(w); }},
        {"Alt+F4",
         [](FormWindow*) {
             x11::keys({x11::AltKey, x11::F4Key});
         }},
        {"a button of its own", [](FormWindow*) { x11::keys({x11::SpaceKey}); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        MainWindow main;
        main.show();
        ASSERT_TRUE(becomesActive(&main));
        const QPointer<FormWindow> opener = openFrom(&main, "opener");
        ASSERT_TRUE(becomesActive(opener));
        auto* focused = opener->findChild<QPushButton*>("Command1");
        focused->setFocus();
        const QPointer<FormWindow> opened = openFrom(opener, "opened");
        ASSERT_TRUE(becomesActive(opened));
        // The user looks at the main window meanwhile, then comes back.
        x11::activate(&main);
        ASSERT_TRUE(becomesActive(&main));
        x11::activate(opened);
        ASSERT_TRUE(becomesActive(opened));
        opened->findChild<QPushButton*>("Command1")->setFocus();

        close(opened);
        EXPECT_TRUE(x11::waitFor([&] { return opened.isNull(); }));
        EXPECT_TRUE(becomesActive(opener));
        EXPECT_TRUE(focused->hasFocus());
        EXPECT_TRUE(opener->testAttribute(Qt::WA_KeyboardFocusChange)) << "its focus is drawn";
        // A window left open would keep the next test's program from ending.
        delete opened.data();
        delete opener.data();
    }
}

// Closing a window gives the focus back to its opener as the user left it: an opener whose
// control with the focus was hidden or disabled meanwhile gives it to one that takes it.
TEST(Desktop, AClosingWindowLeavesItsOpenerAsTheUserLeftIt) {
    NEEDS_X11();
    const std::pair<const char*, std::function<void(QWidget*)>> meanwhile[] = {
        {"hidden", [](QWidget* c) { c->hide(); }},
        {"disabled", [](QWidget* c) { c->setEnabled(false); }},
    };
    for (const auto& [how, change] : meanwhile) {
        SCOPED_TRACE(how);
        MainWindow opener;
        auto* second = opener.place(new QPushButton("Second"), "Command2", 120, 600, 1500, 375);
        opener.show();
        ASSERT_TRUE(becomesActive(&opener));
        second->setFocus();
        const QPointer<FormWindow> opened = openFrom(&opener, "opened");
        ASSERT_TRUE(becomesActive(opened));
        change(second);
        opened->close();
        EXPECT_TRUE(becomesActive(&opener));
        EXPECT_EQ(opener.focusWidget(), opener.button);
        EXPECT_TRUE(opener.button->hasFocus());
        EXPECT_TRUE(opener.testAttribute(Qt::WA_KeyboardFocusChange)) << "its focus is drawn";
    }
}

// The program closes a window whose own window the user is in, which closes with it: the window
// manager would give the focus to no window; the nearest window still open on the way back
// takes it, with its control.
TEST(Desktop, AWindowClosingWithItsOpenerLeavesTheUserInTheWindowBelow) {
    NEEDS_X11();
    MainWindow main;
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    const QPointer<FormWindow> opener = openFrom(&main, "opener");
    ASSERT_TRUE(becomesActive(opener));
    const QPointer<FormWindow> child = openFrom(opener, "child");
    child->closeWith(opener);
    ASSERT_TRUE(becomesActive(child));
    opener->closeWithoutAsking();
    EXPECT_TRUE(becomesActive(&main));
    EXPECT_TRUE(main.button->hasFocus());
    EXPECT_TRUE(x11::waitFor([&] { return !opener && !child; }));
}

// Closing the main window leaves the other windows open, whether placed from it (transient for it)
// or not, and the program runs on until the last of them has closed, through the close boxes
// of the window manager and the program's own event loop. The toolkit's own rule counted no
// transient window, so that the program ended with the main window under a child placed from it.
TEST(Desktop, TheProgramEndsWithItsLastWindowWhicheverItIs) {
    NEEDS_X11();
    const LastWindowRule rule([] { QCoreApplication::exit(0); });
    MainWindow main;
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    QWidget* placed = openFrom(&main, "placed");
    const std::vector<QPointer<QWidget>> windows = {openFrom(nullptr, "not placed"), &main, placed};
    ASSERT_TRUE(x11::waitFor([&] { return x11::stacking().size() == 3; }));

    // One window closed at a time through its close box, each once the one before has gone.
    size_t closed = 0;
    std::vector<int> shownWhenClosing;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (closed == windows.size() ||
            (closed > 0 && windows[closed - 1] && windows[closed - 1]->isVisible()))
            return;
        shownWhenClosing.push_back(static_cast<int>(
            std::count_if(windows.begin(), windows.end(),
                          [](const QPointer<QWidget>& w) { return w && w->isVisible(); })));
        x11::closeBox(windows[closed++]);
    });
    step.start(10);
    QTimer bound; // only a bound: the program ends well before
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(closed, windows.size()) << "ended before its last window had closed";
    EXPECT_EQ(shownWhenClosing, (std::vector<int>{3, 2, 1}));
}

// A screen reader hears when a window goes out of sight, covered wholly by a window it does not
// work for (another program's) or minimised, and when it comes back: it was told the window was
// showing while it stood hidden.
TEST(Desktop, AScreenReaderKnowsWhenAWindowIsOutOfSight) {
    NEEDS_X11();
    namespace atspi = forms::testing::atspi;
    MainWindow main;
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    const QPointer<FormWindow> child = openFrom(&main, "child");
    ASSERT_TRUE(becomesActive(child));
    EXPECT_TRUE(atspi::has(child, atspi::Showing));

    FormWindow other{programWindow};
    other.setWindowTitle("another program");
    other.setClientSizeTwips(15000, 9000);
    other.move(0, 0);
    other.show();
    ASSERT_TRUE(becomesActive(&other));
    EXPECT_TRUE(x11::waitFor([&] { return !atspi::has(child, atspi::Showing); }));
    x11::activate(child);
    ASSERT_TRUE(becomesActive(child));
    EXPECT_TRUE(x11::waitFor([&] { return atspi::has(child, atspi::Showing); }));

    x11::minimise(child);
    EXPECT_TRUE(x11::waitFor([&] { return !atspi::has(child, atspi::Showing); }));
    child->close();
}

// A screen reader hears of a window going out of sight and coming back, and of nothing else: a
// window partly covered stays in sight, and it hears nothing of it.
TEST(Desktop, AScreenReaderHearsOnlyOfChangesInWhatIsInSight) {
    NEEDS_X11();
    MainWindow main;
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    static std::vector<QAccessible::Event> heard;
    static const QObject* of = nullptr;
    heard.clear();
    of = &main;
    const QAccessible::UpdateHandler before =
        QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            if (e->object() == of &&
                (e->type() == QAccessible::ObjectShow || e->type() == QAccessible::ObjectHide))
                heard.push_back(e->type());
        });
    FormWindow part{programWindow}, whole{programWindow};
    part.setWindowTitle("a corner");
    part.setClientSizeTwips(3000, 2000);
    part.move(300, 250);
    part.show();
    ASSERT_TRUE(becomesActive(&part));
    whole.setWindowTitle("another program");
    whole.setClientSizeTwips(15000, 9000);
    whole.move(0, 0);
    whole.show();
    ASSERT_TRUE(becomesActive(&whole));
    const bool hidden = x11::waitFor([] { return !heard.empty(); });
    QAccessible::installUpdateHandler(before);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(heard, std::vector<QAccessible::Event>{QAccessible::ObjectHide});
}

// F10, and Alt pressed and released alone, through the X server's input, open the menu bar of the
// active window at its first menu, and the arrow keys go through the menus: from the window's
// first control and from a result label holding the focus (the only thing Tab reaches in a main
// window that shows what was loaded), where Right was said to read the label out again and Left to
// do nothing.
TEST(Desktop, TheMenuBarOpensFromTheKeyboard) {
    NEEDS_X11();
    const std::pair<const char*, std::uint32_t> ways[] = {{"F10", x11::F10Key},
                                                          {"Alt alone", x11::AltKey}};
    MainWindow main;
    QMenu* file = main.addMenu("mnuFile", "File");
    QAction* open = main.addItem(file, "mnuOpen", "Open");
    QMenu* help = main.addMenu("mnuHelp", "Help");
    main.addItem(help, "mnuAbout", "About");
    auto* caption = main.place(new QLabel("# of Sample Sites:"), "Label1", 120, 720, 2000, 255);
    auto* result = main.place(new QLabel("12"), "LblSS", 2200, 720, 1000, 255);
    showResult(result, caption);
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    for (QWidget* focus : {static_cast<QWidget*>(main.button), static_cast<QWidget*>(result)})
        for (const auto& [how, key] : ways) {
            SCOPED_TRACE(std::string(how) + " from " + focus->objectName().toStdString());
            focus->setFocus();
            x11::keys({key});
            ASSERT_TRUE(x11::waitFor(
                [&] { return QApplication::activePopupWidget() == file && file->isVisible(); }));
            x11::keys({x11::DownKey});
            EXPECT_TRUE(x11::waitFor([&] { return file->activeAction() == open; }));
            x11::keys({x11::RightKey});
            EXPECT_TRUE(x11::waitFor([&] { return QApplication::activePopupWidget() == help; }));
            x11::keys({x11::LeftKey});
            EXPECT_TRUE(x11::waitFor([&] { return QApplication::activePopupWidget() == file; }));
            x11::keys({x11::EscapeKey});
            x11::keys({x11::EscapeKey});
            EXPECT_TRUE(x11::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        }
}

// From a result label holding the focus, F10 then Right and Left across the menu bar were heard as
// the label or not at all: at each step across the bar the toolkit handed the focus back to the
// control behind the menus and told a screen reader so, after the first item of the menu reached,
// which a screen reader reads without its menu. While the menus are open the focus told is the
// title of the menu reached, as F10 tells the first, and nothing is told of the control behind
// them (a box's caret would be taken for the focus as well), from a result label as from a box.
TEST(Desktop, MenusAcrossTheBarAreHeardAsReached) {
    NEEDS_X11();
    struct Told {
        QAccessible::Event type;
        const QObject* of;
        int child;
    };
    static std::vector<Told> told;
    QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
        if (e->type() == QAccessible::Focus || e->type() == QAccessible::TextCaretMoved ||
            e->type() == QAccessible::TextSelectionChanged)
            told.push_back({e->type(), e->object(), e->child()});
    });
    // The program's rule for the menus, over the listener.
    tellFocusInMenus();
    MainWindow main;
    QMenu* file = main.addMenu("mnuFile", "File");
    main.addItem(file, "mnuOpen", "Open");
    QMenu* edit = main.addMenu("mnuEdit", "Edit");
    main.addItem(edit, "mnuCopy", "Copy");
    QMenu* help = main.addMenu("mnuHelp", "Help");
    main.addItem(help, "mnuAbout", "About");
    auto* caption = main.place(new QLabel("# of Sample Sites:"), "Label1", 120, 720, 2000, 255);
    auto* result = main.place(new QLabel("12"), "LblSS", 2200, 720, 1000, 255);
    showResult(result, caption);
    auto* box = main.place(new TextBox, "Text1", 120, 1200, 2000, 315);
    box->setText("-10");
    main.show();
    ASSERT_TRUE(becomesActive(&main));
    // The object and child (a title of the bar, an item of a menu) last told as the focus.
    const auto lastFocus = [] {
        for (auto it = told.rbegin(); it != told.rend(); ++it)
            if (it->type == QAccessible::Focus)
                return std::pair{it->of, it->child};
        return std::pair{static_cast<const QObject*>(nullptr), -1};
    };
    QMenuBar* bar = main.menuBar();
    for (QWidget* from : {static_cast<QWidget*>(result), static_cast<QWidget*>(box)}) {
        SCOPED_TRACE(from->objectName().toStdString());
        told.clear();
        from->setFocus();
        ASSERT_TRUE(x11::waitFor([&] { return lastFocus().first == from; }));
        told.clear();
        const std::tuple<const char*, std::uint32_t, QMenu*> steps[] = {
            {"F10", x11::F10Key, file},           {"Right", x11::RightKey, edit},
            {"Right again", x11::RightKey, help}, {"Right past the last", x11::RightKey, file},
            {"Left", x11::LeftKey, help},
        };
        for (const auto& [how, key, open] : steps) {
            SCOPED_TRACE(how);
            x11::keys({key});
            ASSERT_TRUE(x11::waitFor([open = open] {
                return QApplication::activePopupWidget() == open && open->isVisible();
            }));
            const std::pair<const QObject*, int> title{
                bar, int(bar->actions().indexOf(open->menuAction()))};
            EXPECT_TRUE(x11::waitFor([&] { return lastFocus() == title; }));
            EXPECT_EQ(open->activeAction(), nullptr) << "an item marked before the user chose";
            EXPECT_TRUE(std::none_of(told.begin(), told.end(), [from](const Told& t) {
                return t.of == from;
            })) << "the control behind the menus was told";
        }
        // Down goes to the first item of the menu reached.
        x11::keys({x11::DownKey});
        EXPECT_TRUE(x11::waitFor([&] { return help->activeAction() == help->actions().front(); }));
        x11::keys({x11::EscapeKey});
        x11::keys({x11::EscapeKey});
        EXPECT_TRUE(x11::waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    // The program's rules over the toolkit's own telling, as it starts with them.
    QAccessible::installUpdateHandler(nullptr);
    tellTextBoxCaretsAfterFocus();
    tellFocusInMenus();
}

// A window fits the screen, title bar included, once the window manager has framed it: placed
// from its opener, centred, or left to the window manager, opened again and again. A window
// taller than the screen fitted the screen by its client before its frame was known, and then
// stood past the screen's bottom by its title bar (one opening in six).
TEST(Desktop, AWindowFitsTheScreenOnceItsFrameIsKnown) {
    NEEDS_X11();
    MainWindow opener;
    opener.show();
    ASSERT_TRUE(becomesActive(&opener));
    const QRect area = opener.screen()->availableGeometry();
    const std::pair<const char*, std::function<void(FormWindow&)>> placements[] = {
        {"placed from its opener", [&](FormWindow& w) { w.placeFrom(&opener, 750, 250); }},
        {"centred", [](FormWindow& w) { w.centreOnScreen(); }},
        {"left to the window manager", [](FormWindow&) {}},
    };
    for (const auto& [how, place] : placements) {
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(std::string(how) + ", opening " + std::to_string(i + 1));
            FormWindow w{opener};
            w.setClientSizeTwips(area.width() * 12, area.height() * 17); // taller than the screen
            place(w);
            w.show();
            const bool framed = x11::waitFor([&] {
                const QRect f = w.frameGeometry(), g = w.geometry();
                return f.top() < g.top() && f.contains(g) && area.contains(f);
            });
            const QRect f = w.frameGeometry();
            EXPECT_TRUE(framed) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        }
    }
}
