// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/accessible_updates.h"
#include "forms/captionfit.h"
#include "forms/controls.h"
#include "forms/dialogs_detail.h"
#include "forms/folderlist.h"
#include "forms/grid.h"
#include "forms/listchoice.h"
#include "forms/menu_keys.h"
#include "forms/picturebox.h"
#include "forms/placement.h"
#include "forms/printer.h"
#include "forms/processes.h"
#include "forms/testing/accessibility.h"
#include "forms/testing/modal.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "forms/testing/textfit.h"
#include "forms/text_box_accessible.h"
#include "forms/window.h"
#include "testing/tempdir.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <signal.h>

using namespace forms;
using forms::testing::whenModal;

TEST(Twips, PixelsRoundHalvesToEven) {
    const std::pair<int, int> cases[] = {{0, 0}, {15, 1},     {22, 1},     {23, 2},     {7, 0},
                                         {8, 1}, {-750, -50}, {3735, 249}, {10470, 698}};
    for (auto [twips, pixels] : cases)
        EXPECT_EQ(px(twips), pixels) << twips;
}

TEST(Palette, SixteenColours) {
    EXPECT_EQ(qbColor(0), QColor(0, 0, 0));
    EXPECT_EQ(qbColor(2), QColor(0, 128, 0));
    EXPECT_EQ(qbColor(8), QColor(128, 128, 128));
    EXPECT_EQ(qbColor(9), QColor(0, 0, 255));
    EXPECT_EQ(qbColor(12), QColor(255, 0, 0));
    EXPECT_EQ(qbColor(15), QColor(255, 255, 255));
}

// A colour given to a caption keeps its hue and reads on what lies behind it: lightened on a dark
// ground, darkened on a light one. Taken the other way, navy and maroon on a dark window ended
// black and yellow on a white one white, none of them readable.
TEST(Palette, AGivenTextColourTurnsLighterOnDarkAndDarkerOnLight) {
    const struct {
        QColor ground, asked;
        bool lighter;
    } cases[] = {{QColor(53, 53, 53), QColor(DarkBlue), true},
                 {QColor(53, 53, 53), QColor(DarkRed), true},
                 {Qt::white, qbColor(14), false},
                 {Qt::white, qbColor(11), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.name().toStdString() + " on " + c.ground.name().toStdString());
        QLabel label("Salinity");
        setBackColour(&label, c.ground);
        setForeColour(&label, c.asked);
        const QColor drawn = label.palette().color(QPalette::Active, QPalette::WindowText);
        EXPECT_GE(contrastRatio(drawn, c.ground), ReadableContrast);
        EXPECT_EQ(drawn.lightness() > c.asked.lightness(), c.lighter) << drawn.name().toStdString();
        EXPECT_NEAR(drawn.hue(), c.asked.hue(), 2);
    }
}

// Values set from code run their handlers at once, as a click would.
TEST(Controls, CodeSetValuesFireTheirHandlers) {
    QWidget parent;
    auto* a = new OptionButton("a", &parent);
    auto* b = new OptionButton("b", &parent);
    int clicksA = 0, clicksB = 0;
    QObject::connect(a, &OptionButton::Click, [&] { ++clicksA; });
    QObject::connect(b, &OptionButton::Click, [&] { ++clicksB; });
    a->select();
    EXPECT_EQ(clicksA, 1);
    a->select(); // chosen again: fires again
    EXPECT_EQ(clicksA, 2);
    b->select();
    EXPECT_EQ(clicksB, 1);
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(clicksA, 2); // losing the choice is no click
    b->clear();
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(b->isChecked());

    ComboBox combo;
    combo.addItems({"None", "x", "y"});
    int comboClicks = 0;
    QObject::connect(&combo, &ComboBox::Click, [&] { ++comboClicks; });
    combo.setListIndex(1);
    combo.setListIndex(1); // the same index fires too
    EXPECT_EQ(comboClicks, 2);

    CheckBox check("c");
    int checkClicks = 0;
    QObject::connect(&check, &CheckBox::Click, [&] { ++checkClicks; });
    check.setChecked(true);
    check.setChecked(true); // no change, no click
    check.setChecked(false);
    EXPECT_EQ(checkClicks, 2);

    ScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 100);
    int changes = 0;
    QObject::connect(&bar, &ScrollBar::Change, [&] { ++changes; });
    bar.setValue(10);
    bar.setValue(10);
    EXPECT_EQ(changes, 1);

    TextBox text;
    int textChanges = 0;
    QObject::connect(&text, &TextBox::Change, [&] { ++textChanges; });
    text.setText("1");
    text.setText("");
    EXPECT_EQ(textChanges, 2);
}

TEST(Controls, CountBoxTakesDigitsOnlyAndBeepsOnOthers) {
    forms::testing::ScriptedDialogs d;
    TextBox box;
    box.makeCountBox([&d] { d.beep(); });
    for (const char* key : {"1", "x", "2", "-", "."}) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(&box, &e);
    }
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(d.beeps, 3);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&box, &back);
    EXPECT_EQ(box.text(), "1");

    QApplication::clipboard()->setText("4a5");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QApplication::sendEvent(&box, &paste);
    EXPECT_EQ(box.text(), "145");
    EXPECT_EQ(d.beeps, 4);
}

TEST(Labels, CaptionsReadBackAsCounts) {
    QLabel l;
    l.setText(" 250");
    EXPECT_EQ(captionInt16(&l), std::optional<std::int16_t>(250));
    l.setText("40000");
    EXPECT_FALSE(captionInt16(&l));
    l.setText("12 sites");
    EXPECT_FALSE(captionInt16(&l));
    EXPECT_DOUBLE_EQ(captionValue(&l), 12);
}

namespace {
struct Probe : FormWindow {
    Q_OBJECT
  public:
    Probe() : FormWindow(programWindow) {}
    static inline int loads = 0;
    bool refuse = false;
    bool cancelClose = false;
    void formLoad() override {
        ++loads;
        if (refuse)
            unloadDuringLoad();
    }
    bool formUnload() override { return cancelClose; }
};
} // namespace

namespace {
// A window as the programs open theirs: shown, made active, and deleted once it closes.
FormWindow* shownProgramWindow() {
    auto* w = new FormWindow(programWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    return w;
}
} // namespace

TEST(Windows, OneInstancePerClassAndLoadRunsOnce) {
    Probe::loads = 0;
    WindowRegistry reg;
    Probe* first = reg.show<Probe>([] { return new Probe; });
    Probe* again = reg.show<Probe>([] { return new Probe; });
    EXPECT_EQ(first, again);
    EXPECT_EQ(Probe::loads, 1);

    first->cancelClose = true; // an unload step may keep its window
    first->close();
    EXPECT_EQ(reg.find<Probe>(), first);

    first->cancelClose = false;
    first->close();
    EXPECT_EQ(reg.find<Probe>(), nullptr);
    Probe* second = reg.show<Probe>([] { return new Probe; });
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Probe::loads, 2);
}

TEST(Windows, LoadStepThatClosesItsWindowShowsNothing) {
    WindowRegistry reg;
    Probe* p = reg.show<Probe>([] {
        auto* w = new Probe;
        w->refuse = true;
        return w;
    });
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(reg.find<Probe>(), nullptr);
}

namespace {
// A load step that tells the user something and goes on in its window afterwards, as the load
// steps that report a missing data folder or a table too large for them do.
struct TellingLoad : FormWindow {
    Q_OBJECT
  public:
    TellingLoad(Dialogs& d, int& finished)
        : FormWindow(programWindow), dialogs_(d), finished_(finished) {}
    void formLoad() override {
        dialogs_.msgBox("Warning: the data folder is missing.", Buttons::OK, "x");
        setWindowTitle("loaded without data");
        ++finished_;
    }

  private:
    Dialogs& dialogs_;
    int& finished_;
};
} // namespace

// Closed while the message of its load step is up (its opener closing, a timer, a screen reader),
// the window is still there for the rest of the step, which used to run on a deleted window; it
// is then neither shown nor kept.
TEST(Windows, AWindowClosedUnderItsLoadStepsMessageFinishesTheStepAndGoes) {
    QtDialogs real;
    forms::testing::ScriptedDialogs scripted;
    const std::pair<const char*, Dialogs*> cases[] = {{"real box", &real},
                                                      {"scripted box", &scripted}};
    for (const auto& [what, dialogs] : cases) {
        SCOPED_TRACE(what);
        WindowRegistry reg;
        int finished = 0;
        QPointer<TellingLoad> made;
        if (dialogs == &real) {
            // Closed at once, answered a moment later: the box's own loop runs in between.
            whenModal([&made](QWidget* box) {
                made->close();
                QTimer::singleShot(50, box, [box] { static_cast<QDialog*>(box)->accept(); });
            });
        } else {
            scripted.whileNextShown([&made] {
                made->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
        }
        TellingLoad* shown = reg.show<TellingLoad>([&] {
            made = new TellingLoad(*dialogs, finished);
            return made.data();
        });
        EXPECT_EQ(shown, nullptr);
        EXPECT_EQ(finished, 1) << "the load step ran to its end";
        EXPECT_EQ(reg.find<TellingLoad>(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(made.isNull());
    }
}

// A window closed while a message is up stays, hidden, until the message returns, so that the
// code that asked finishes on it; meanwhile it does nothing of its own. Its timers ran on (a 20 ms
// timer ten times) and its queued calls were delivered: the export window wrote its file from a
// timer, the map window imported a boundary file, after the user had closed them.
// Runs the event loop until a 5 ms timer started now has fired `ticks` times: by then every timer
// of that interval or less started before it has come due as often, however loaded the machine.
void afterLaterTimer(int ticks) {
    QTimer later;
    later.setInterval(5);
    int fired = 0;
    QObject::connect(&later, &QTimer::timeout, [&fired] { ++fired; });
    later.start();
    while (fired < ticks)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(Windows, AWindowClosedUnderAMessageDoesNothingOfItsOwn) {
    forms::testing::ScriptedDialogs d;
    auto* w = shownProgramWindow();
    const QPointer<FormWindow> alive(w);
    auto* control = w->place(new QPushButton("Go"), "Command1", 120, 120, 1000, 375);
    auto* timer = new QTimer(w);
    timer->setInterval(5);
    int ran = 0;
    QObject::connect(timer, &QTimer::timeout, w, [&] { ++ran; });
    QObject::connect(
        control, &QPushButton::clicked, w, [&] { ++ran; }, Qt::QueuedConnection);
    timer->start();
    d.whileNextShown([&] {
        w->close();
        ran = 0;
        // What a handler still running on it may set going.
        timer->start();
        QMetaObject::invokeMethod(
            w, [&] { ++ran; }, Qt::QueuedConnection);
        QTimer::singleShot(0, control, [&] { ++ran; });
        control->click();
        afterLaterTimer(3); // the message stays up while the window's timer comes due
    });
    d.msgBox("Writing the file ...", Buttons::OK, "x");
    EXPECT_EQ(ran, 0);
    ASSERT_FALSE(alive.isNull());
    afterLaterTimer(3);
    EXPECT_EQ(ran, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

namespace {
// A window whose unload step asks before it lets the window close.
struct Asking : FormWindow {
    Asking() : FormWindow(programWindow) {}
    int asked = 0;
    bool formUnload() override {
        ++asked;
        return false;
    }
};
} // namespace

// A window closed while a message of its load step is up, before it was ever shown, has closed,
// though it stays until the message returns: closed again meanwhile (its opener closing), it
// neither asks again nor tells its closing again, which would close its children twice.
TEST(Windows, AWindowKeptForItsMessageHasClosedAlready) {
    const std::pair<const char*, std::function<void(FormWindow*)>> again[] = {
        {"closed again", [](FormWindow* w) { w->close(); }},
        {"closed by its opener", [](FormWindow* w) { w->closeWithoutAsking(); }},
    };
    for (const auto& [how, closeAgain] : again) {
        SCOPED_TRACE(how);
        forms::testing::ScriptedDialogs d;
        auto* w = new Asking;
        w->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<Asking> alive(w);
        int told = 0;
        QObject::connect(w, &FormWindow::unloaded, [&] { ++told; });
        d.whileNextShown([&] {
            w->close();
            closeAgain(w);
        });
        d.msgBox("Saved.", Buttons::OK, "x");
        ASSERT_FALSE(alive.isNull());
        EXPECT_EQ(alive->asked, 1);
        EXPECT_EQ(told, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
}

namespace {
struct Holder : FormWindow {
    Q_OBJECT
  public:
    Holder() : FormWindow(programWindow) {}
    int refreshed = 0;
    bool refreshes = false;
    void heldDataChanged(unsigned kinds) override {
        if (refreshes)
            ++refreshed;
        else
            FormWindow::heldDataChanged(kinds);
    }
    bool formUnload() override { return true; } // asks, and keeps the window when asked
};
struct OtherHolder : FormWindow {
    Q_OBJECT
  public:
    OtherHolder() : FormWindow(programWindow) {}
};
struct Child : FormWindow {
    Q_OBJECT
  public:
    Child() : FormWindow(programWindow) {}
    static inline int loads = 0;
    void formLoad() override { ++loads; }
};
} // namespace

TEST(Windows, AChangeReachesTheWindowsHoldingThoseDataOnly) {
    WindowRegistry reg;
    enum : unsigned { Survey = 1, Profile = 2 };
    Holder* h = reg.show<Holder>([] {
        auto* w = new Holder;
        w->holdData(Survey | Profile); // its unload step would keep it: a change does not ask
        return w;
    });
    OtherHolder* o = reg.show<OtherHolder>([] {
        auto* w = new OtherHolder;
        w->holdData(Profile);
        return w;
    });
    Probe* bystander = reg.show<Probe>([] { return new Probe; });
    EXPECT_EQ(reg.countHolding(Survey), 1);

    reg.dataChanged(Survey);
    EXPECT_EQ(reg.find<Holder>(), nullptr);
    EXPECT_EQ(reg.find<OtherHolder>(), o);
    EXPECT_EQ(reg.find<Probe>(), bystander);

    o->holdData(Profile);
    reg.show<Holder>([] {
        auto* w = new Holder;
        w->refreshes = true;
        w->holdData(Profile);
        return w;
    });
    reg.dataChanged(Profile);
    EXPECT_EQ(reg.find<OtherHolder>(), nullptr);
    ASSERT_NE(reg.find<Holder>(), nullptr) << "a window that can refresh stays";
    EXPECT_EQ(reg.find<Holder>()->refreshed, 1);

    // The window that made the change shows it itself and is not told.
    Holder* maker = reg.find<Holder>();
    reg.dataChanged(Profile, maker);
    EXPECT_EQ(maker->refreshed, 1);

    // Closed, it hears of nothing while its deletion waits, nor counts as holding anything.
    maker->closeWithoutAsking();
    reg.dataChanged(Profile);
    EXPECT_EQ(maker->refreshed, 1);
    EXPECT_EQ(reg.countHolding(Profile), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)h;
}

// A program's main window is made by the program: the registry watching it tells it of a change
// and counts it as a holder like its own windows, and leaves it alive when the registry goes.
TEST(Windows, AWatchedMainWindowHearsOfChangesAndCountsAsAHolder) {
    enum : unsigned { Survey = 1, Profile = 2 };
    Holder main;
    main.refreshes = true;
    main.holdData(Survey);
    {
        WindowRegistry reg;
        reg.dataChanged(Survey);
        EXPECT_EQ(main.refreshed, 0) << "not yet the program's main window";
        reg.watchMainWindow(&main);
        reg.show<OtherHolder>([] {
            auto* w = new OtherHolder;
            w->holdData(Survey);
            return w;
        });
        EXPECT_EQ(reg.countHolding(Survey), 2);
        EXPECT_EQ(reg.countHolding(Profile), 0);
        reg.dataChanged(Survey | Profile);
        EXPECT_EQ(main.refreshed, 1);
        EXPECT_EQ(reg.find<OtherHolder>(), nullptr);
        reg.dataChanged(Survey, &main);
        EXPECT_EQ(main.refreshed, 1) << "the changer shows the change itself";
    }
    EXPECT_FALSE(main.isUnloaded());

    // A main window deleted first is no longer watched: a change reaches only what is there.
    WindowRegistry reg;
    auto* gone = new Holder;
    gone->holdData(Survey);
    reg.watchMainWindow(gone);
    EXPECT_EQ(reg.countHolding(Survey), 1);
    delete gone;
    EXPECT_EQ(reg.mainWindow(), nullptr);
    EXPECT_EQ(reg.countHolding(Survey), 0);
    reg.dataChanged(Survey);
}

TEST(Windows, AChildClosesWithItsOpenerAndBeforeItIsDeleted) {
    WindowRegistry reg;
    Probe* opener = reg.show<Probe>([] { return new Probe; });
    Child* child = reg.show<Child>([opener] {
        auto* w = new Child;
        w->closeWith(opener);
        return w;
    });
    QPointer<Child> alive(child);
    opener->close();
    EXPECT_TRUE(child->isUnloaded());
    EXPECT_EQ(reg.find<Child>(), nullptr);

    // Deleted without a close event (its owner went first): the child closes too.
    auto* op2 = new FormWindow(programWindow);
    Child* c2 = new Child;
    c2->setAttribute(Qt::WA_DeleteOnClose, false);
    c2->closeWith(op2);
    delete op2;
    EXPECT_TRUE(c2->isUnloaded());
    delete c2;

    // An opener already gone: the child never opens on it.
    FormWindow gone{programWindow};
    gone.close();
    Child c3;
    c3.closeWith(&gone);
    EXPECT_TRUE(c3.isUnloaded());
}

// A child built for an opener that has closed is deleted at once, neither registered nor shown:
// closing from its constructor, before the registry makes it delete itself on close, it would stay
// registered and shown, the next open (not finding it) would make a second one, and it would keep
// its opener, deleted next.
TEST(Windows, AChildBuiltForAClosedOpenerIsNeitherShownNorKept) {
    WindowRegistry reg;
    Probe* opener = reg.show<Probe>([] { return new Probe; });
    QPointer<Probe> openerAlive(opener);
    opener->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(openerAlive.isNull());
    QPointer<Child> built;
    const auto make = [&built](FormWindow* of) {
        return [&built, of] {
            auto* w = new Child;
            built = w;
            w->closeWith(of);
            return w;
        };
    };
    FormWindow gone{programWindow};
    gone.close();
    Child::loads = 0;
    EXPECT_EQ(reg.show<Child>(make(&gone)), nullptr);
    EXPECT_TRUE(built.isNull()) << "deleted at once";
    EXPECT_EQ(reg.load<Child>(make(&gone)), nullptr);
    EXPECT_TRUE(built.isNull());
    EXPECT_EQ(reg.find<Child>(), nullptr);
    EXPECT_EQ(Child::loads, 0) << "its load step would reach the opener that is gone";

    FormWindow open{programWindow};
    Child* child = reg.show<Child>(make(&open));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(reg.show<Child>(make(&open)), child) << "exactly one";
    EXPECT_EQ(reg.find<Child>(), child);
}

TEST(Windows, PlacedAtAnOffsetFromTheOpener) {
    FormWindow opener{programWindow};
    FormWindow w{opener};
    w.resize(200, 100);
    opener.move(300, 200);
    w.placeFrom(&opener, 750, -150);
    EXPECT_EQ(w.pos(), QPoint(350, 190));
    opener.setBackColour(QColor(10, 20, 30));
    w.copyBackColour(&opener);
    EXPECT_EQ(w.backColour(), QColor(10, 20, 30));
}

// A window works for the window it was built for and stays above it (its transient parent),
// whichever native window comes first, so that a click on the opener never hides it behind; where
// it is placed has nothing to do with it. It remains a window of its own, which closes by itself
// and outlives its opener. Only windows placed from their opener were above it: an about box or a
// graphics window fell behind.
TEST(Windows, AWindowStaysAboveTheWindowItWorksFor) {
    const std::pair<const char*, std::function<void(FormWindow&, FormWindow&)>> orders[] = {
        {"the opener shown first",
         [](FormWindow& opener, FormWindow& w) {
             opener.show();
             w.show();
         }},
        {"the window shown first, its opener after",
         [](FormWindow& opener, FormWindow& w) {
             w.show();
             opener.show();
         }},
        {"the window's native window made before the opener's",
         [](FormWindow& opener, FormWindow& w) {
             w.winId();
             opener.show();
             w.show();
         }},
    };
    for (const auto& [how, show] : orders) {
        SCOPED_TRACE(how);
        FormWindow opener{programWindow}, other{programWindow};
        auto* w = new FormWindow(*opener.client()); // a control stands for its window
        w->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<FormWindow> alive(w);
        EXPECT_EQ(w->opener(), &opener);
        show(opener, *w);
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), opener.windowHandle());
        EXPECT_EQ(w->windowType(), Qt::Dialog) << "the window manager is told only of a dialog's";
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), nullptr);
        other.show();
        w->placeFrom(&other, 0, 0);
        EXPECT_EQ(w->windowHandle()->transientParent(), opener.windowHandle());
        w->worksFor(other); // left open for the next opener
        EXPECT_EQ(w->windowHandle()->transientParent(), other.windowHandle());
        other.close();
        EXPECT_TRUE(w->isVisible());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    }
    FormWindow main{programWindow};
    main.show();
    EXPECT_EQ(main.opener(), nullptr);
    EXPECT_EQ(main.windowHandle()->transientParent(), nullptr);
}

// A closing window gives the focus back to its opener only when the user was in the closing
// window: a window the program closes while the user works in another leaves the user there, and
// an opener not yet shown keeps the control its load step gave the focus to.
TEST(Windows, AClosingWindowHandsTheFocusBackOnlyFromWhereTheUserIs) {
    {
        FormWindow opener{programWindow}, elsewhere{programWindow};
        opener.show();
        auto* w = new FormWindow(opener);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        w->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &elsewhere);
    }
    {
        FormWindow opener{programWindow};
        opener.place(new QPushButton("First"), "Command1", 120, 120, 1000, 375);
        auto* chosen = opener.place(new QPushButton("Second"), "Command2", 120, 600, 1000, 375);
        chosen->setFocus(); // in its load step, before it shows
        auto* w = new FormWindow(opener);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->close();
        opener.show();
        opener.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
        EXPECT_EQ(opener.focusWidget(), chosen);
    }
}

// A window the user is in closes with its opener, which the program closes: the focus goes to
// the nearest window still open on the way back, not to the closing opener, which would leave
// the user in no window at all.
TEST(Windows, AWindowClosingWithItsOpenerHandsTheFocusToTheNearestOpenOne) {
    FormWindow main{programWindow};
    main.show();
    auto* opener = new FormWindow(main);
    opener->setAttribute(Qt::WA_DeleteOnClose);
    opener->show();
    auto* w = new FormWindow(*opener);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->closeWith(opener);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QPointer<FormWindow> gone = w;
    opener->closeWithoutAsking();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_FALSE(gone && gone->isVisible());
}

// The user minimised the window a closing one worked for: it stays minimised.
TEST(Windows, AMinimisedOpenerStaysMinimisedWhenItsWindowCloses) {
    FormWindow opener{programWindow};
    opener.show();
    auto* w = new FormWindow(opener);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    opener.showMinimized();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener.isMinimized());
    EXPECT_NE(QApplication::activeWindow(), &opener);
}

// Openers near each edge of the laptop and desktop screens users have (a taskbar below):
// the opened window keeps its offset where there is room and otherwise stops at the edge,
// frame included; one larger than the screen fills it.
TEST(Windows, PlacedWindowsOpenWhollyOnTheScreen) {
    struct Case {
        const char* name;
        QPoint opener; // from the area's top-left, or from its bottom-right when negative
        int dx, dy;    // twips
        int width, height;
    };
    const Case cases[] = {
        {"bottom right", {-200, -150}, 500, 1000, 6735, 7020},
        {"top left", {0, 0}, -500, -700, 8400, 5760},
        {"right edge", {-300, 100}, 1200, 900, 9000, 4000},
        {"larger than the screen", {50, 50}, 0, 0, 30000, 20000},
    };
    for (const QRect area : {QRect(0, 0, 1366, 728), QRect(0, 0, 1920, 1040)}) {
        ScreenArea screen(area);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(area.width()));
            FormWindow opener{programWindow};
            opener.resize(400, 300);
            opener.move(c.opener.x() < 0 ? area.right() + c.opener.x() : c.opener.x(),
                        c.opener.y() < 0 ? area.bottom() + c.opener.y() : c.opener.y());
            opener.show();
            FormWindow w{opener};
            w.placeFrom(&opener, c.dx, c.dy);
            w.setClientSizeTwips(c.width, c.height); // sized after placing: kept at show
            w.show();
            const QRect frame = w.frameGeometry();
            EXPECT_TRUE(area.contains(frame))
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            // Moved no further than needed.
            const QPoint wanted = opener.pos() + QPoint(px(c.dx), px(c.dy));
            EXPECT_TRUE(frame.left() == wanted.x() || frame.left() == area.left() ||
                        frame.right() == area.right());
            EXPECT_TRUE(frame.top() == wanted.y() || frame.top() == area.top() ||
                        frame.bottom() == area.bottom());
        }
    }
}

// On a screen too small for a window (a laptop's at a large scale factor) the window fits the
// screen and its client scrolls, following the focus; a window with room stays as designed. The
// main windows stood past the screen's edges, their close buttons out of reach.
TEST(Windows, AWindowLargerThanTheScreenFitsItAndScrolls) {
    const QRect area(0, 0, 640, 400);
    ScreenArea screen(area);
    const std::pair<const char*, std::function<void(FormWindow&)>> kinds[] = {
        {"sizeable", [](FormWindow&) {}},
        {"of a fixed size", [](FormWindow& w) { w.setFixedSize(w.size()); }},
    };
    for (const auto& [what, make] : kinds) {
        SCOPED_TRACE(what);
        FormWindow w{programWindow};
        w.addMenu("mnuFile", "File");
        w.setClientSizeTwips(11520, 7680);
        auto* first = w.place(new QPushButton("First"), "Command1", 120, 120, 1000, 375);
        auto* last = w.place(new QPushButton("Last"), "Command2", 10200, 7200, 1000, 375);
        make(w);
        w.show();
        EXPECT_TRUE(area.contains(w.frameGeometry()));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), last);
        EXPECT_FALSE(last->visibleRegion().isEmpty()) << "scrolled to the focus";
        // Grown further once shown, its client scrolls in the one area it has.
        w.setClientSizeTwips(12000, 8000);
        EXPECT_TRUE(area.contains(w.frameGeometry()));
        EXPECT_EQ(w.findChildren<QScrollArea*>().size(), 1);
    }
    {
        // With no screen to be had (the last one unplugged), a window keeps its designed size.
        ScreenArea none{QRect()};
        FormWindow w{programWindow};
        w.setClientSizeTwips(6000, 4000);
        w.show();
        EXPECT_EQ(w.size(), QSize(400, 267));
        EXPECT_EQ(w.findChild<QScrollArea*>(), nullptr);
    }
    FormWindow fits{programWindow};
    fits.setClientSizeTwips(6000, 4000);
    fits.show();
    EXPECT_EQ(fits.size(), QSize(400, 267));
    EXPECT_EQ(fits.findChild<QScrollArea*>(), nullptr);
    // Grown past the screen once shown, it fits as well.
    fits.setClientSizeTwips(11520, 7680);
    EXPECT_LE(fits.frameGeometry().width(), area.width());
    EXPECT_LE(fits.frameGeometry().height(), area.height());
}

// On X11 a window is framed only once shown: one placed before then at the screen's top would
// stand with its client there and its 20-pixel title bar above the screen (frame y = -20).
// Once the frame is known the window is placed again, frame included; a window the user has
// moved stays, unless its frame reaches past the screen.
TEST(Windows, AWindowFramedAfterShowingIsPlacedAgainWhollyOnTheScreen) {
    const QRect area(0, 0, 1366, 728);
    const QMargins titleBar(1, 20, 1, 1);
    const QSize client(675, 543);
    const struct {
        const char* name;
        QPoint clientAt, placedAt;
        std::optional<QPoint> wanted;
        QPoint frameAt;
    } cases[] = {
        {"placed at the top, framed above it", {0, 0}, {0, 0}, QPoint(-33, -47), {0, 0}},
        {"placed near the top-left, framed around its client",
         {40, 10},
         {40, 10},
         QPoint(40, 10),
         {40, 10}},
        {"placed as frame, framed there", {41, 30}, {40, 10}, QPoint(40, 10), {40, 10}},
        {"moved by the user", {301, 120}, {40, 10}, QPoint(40, 10), {300, 100}},
        {"never placed, its title bar above the screen", {100, 5}, {0, 0}, std::nullopt, {99, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at =
            placedOnceFramed(QRect(c.clientAt, client), titleBar, c.placedAt, c.wanted, area);
        EXPECT_EQ(at, c.frameAt);
        EXPECT_TRUE(area.contains(QRect(at, client.grownBy(titleBar))));
    }
}

// Once placed by its client, a window is watched as it moves: a late answer to the placement
// before is let pass (the client is still to come), a toolkit that puts it a frame off has it
// placed again, three times at most (a toolkit that never learns would have it bounce for
// ever), and anywhere else it was moved by the user and stays.
TEST(Windows, APlacedWindowIsPlacedAgainAFewTimesAtMost) {
    const QPoint to(100, 80), from(0, 0), corner(1, 20);
    using S = PlacingStep;
    struct Case {
        const char* name;
        std::vector<QPoint> moves;
        std::vector<S> steps;
    };
    const Case cases[] = {
        {"there at once", {to}, {S::Done}},
        {"a late answer first", {from, to}, {S::Wait, S::Done}},
        {"a frame off, then there", {to + corner, to}, {S::PlaceAgain, S::Done}},
        {"a late answer, then a frame off",
         {from, to - corner, to},
         {S::Wait, S::PlaceAgain, S::Done}},
        {"a frame off for ever",
         {to + corner, to + corner, to + corner, to + corner},
         {S::PlaceAgain, S::PlaceAgain, S::PlaceAgain, S::Done}},
        {"moved by the user", {QPoint(300, 200)}, {S::Done}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Placing p{to, from};
        std::vector<S> steps;
        for (const QPoint& at : c.moves)
            steps.push_back(nextPlacingStep(p, at, corner));
        EXPECT_EQ(steps, c.steps);
    }
}

// Tab follows reading order through every control, combo boxes among the entry boxes: a
// tall list does not swallow the rows beside it, and a frame keeps its controls together.
TEST(Windows, TabGoesThroughAllControlsInReadingOrder) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(9000, 6000);
    w.place(new QListWidget, "List1", 120, 120, 2000, 3000);
    w.place(new TextBox, "Text1", 2400, 150, 1500, 315);
    w.place(new ComboBox, "Combo1", 4200, 120, 1500, 315);
    w.place(new ComboBox, "Combo2", 2400, 600, 1500, 315);
    w.place(new TextBox, "Text2", 4200, 630, 1500, 315);
    auto* frame = w.place(new QGroupBox("Frame"), "Frame1", 120, 3300, 5000, 1500);
    w.place(new QPushButton("Help"), "CHelp", 5400, 3360, 600, 375);
    w.place(new CheckBox("check"), "Check1", 120, 330, 1500, 285, frame);
    w.place(new TextBox, "Text3", 1800, 900, 1500, 315, frame);
    w.place(new TextBox, "Text4", 1800, 300, 1500, 315, frame);
    w.place(new QPushButton("OK"), "cmdOK", 120, 5000, 1000, 400);
    w.show();
    EXPECT_EQ(forms::testing::tabWalk(&w),
              (std::vector<std::string>{"List1", "Text1", "Combo1", "Combo2", "Text2", "Check1",
                                        "Text4", "Text3", "CHelp", "cmdOK"}));
}

// Tab goes through the controls as they stand when it is pressed, not as they stood at the first
// show: a control placed or moved since takes its place in reading order, and a group of options
// is entered at its chosen option, else at its first that can take the focus. A control placed
// later came last, and a group whose first option (or chosen one) was disabled had no stop at
// all: the options that could still mend a row editor's rows were out of reach.
TEST(Windows, TabFollowsTheControlsAsTheyStandWhenPressed) {
    struct Change {
        const char* name;
        std::function<void(FormWindow&)> change;
        std::vector<std::string> stops;
    };
    auto option = [](FormWindow& w, const char* frame, int i) {
        return w.findChild<QGroupBox*>(frame)->findChildren<OptionButton*>()[i];
    };
    const Change changes[] = {
        {"a frame shown since",
         [](FormWindow& w) { w.findChild<QGroupBox*>("Frame3")->show(); },
         {"Command1", "Command2", "a1", "b1", "Text1", "Command3"}},
        {"a control placed since",
         [](FormWindow& w) { w.place(new TextBox, "Text2", 120, 600, 1500, 315)->show(); },
         {"Command1", "Command2", "Text2", "a1", "b1", "Command3"}},
        {"a button moved ahead of another",
         [](FormWindow& w) { w.findChild<QPushButton*>("Command1")->move(px(3000), px(120)); },
         {"Command2", "Command1", "a1", "b1", "Command3"}},
        {"the chosen option disabled since",
         [option](FormWindow& w) { option(w, "Frame2", 1)->setEnabled(false); },
         {"Command1", "Command2", "a1", "b0", "Command3"}},
        {"an option chosen since",
         [option](FormWindow& w) { option(w, "Frame1", 2)->select(); },
         {"Command1", "Command2", "a2", "b1", "Command3"}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        FormWindow w{programWindow};
        w.setClientSizeTwips(9000, 6000);
        w.place(new QPushButton("One"), "Command1", 120, 120, 1000, 375);
        w.place(new QPushButton("Two"), "Command2", 1500, 120, 1000, 375);
        // Options with none chosen, the first disabled; options with the second chosen.
        auto* none = w.place(new QGroupBox("None chosen"), "Frame1", 120, 1200, 2500, 1500);
        auto* chosen = w.place(new QGroupBox("One chosen"), "Frame2", 3000, 1200, 2500, 1500);
        for (int i = 0; i < 3; ++i) {
            const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
            w.place(new OptionButton(QString::fromStdString(a)), a.c_str(), 120, 240 + 360 * i,
                    2000, 285, none);
            auto* o = w.place(new OptionButton(QString::fromStdString(b)), b.c_str(), 120,
                              240 + 360 * i, 2000, 285, chosen);
            if (i == 1)
                o->select();
        }
        option(w, "Frame1", 0)->setEnabled(false);
        auto* later = w.place(new QGroupBox("Shown later"), "Frame3", 120, 3000, 5000, 900);
        w.place(new TextBox, "Text1", 120, 300, 1500, 315, later);
        later->hide();
        w.place(new QPushButton("Three"), "Command3", 120, 4500, 1000, 375);
        w.show();
        c.change(w);

        std::vector<std::string> stops;
        w.findChild<QPushButton*>(c.stops.front().c_str())->setFocus();
        for (QWidget* at = w.focusWidget(); at && stops.size() < 12;) {
            stops.push_back(at->objectName().toStdString());
            QTest::keyClick(at, Qt::Key_Tab);
            if (w.focusWidget() == at ||
                w.focusWidget()->objectName().toStdString() == c.stops.front())
                break;
            at = w.focusWidget();
        }
        EXPECT_EQ(stops, c.stops);
    }
}

// A list's first focus puts its cursor on the first entry and chooses nothing (a project window
// chose its first project on opening, before the user pressed a key); the user's click, arrow
// key or Space chooses, the chosen entry current.
TEST(Windows, AListChoosesOnlyWhatTheUserChooses) {
    const std::pair<const char*, std::function<void(QListWidget&)>> ways[] = {
        {"Space", [](QListWidget& l) { QTest::keyClick(&l, Qt::Key_Space); }},
        {"Down", [](QListWidget& l) { QTest::keyClick(&l, Qt::Key_Down); }},
        {"a click",
         [](QListWidget& l) {
             QTest::mouseClick(l.viewport(), Qt::LeftButton, {},
                               l.visualItemRect(l.item(1)).center());
         }},
    };
    const char* expected[] = {"alpha", "beta", "beta"};
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(ways[i].first);
        FormWindow w{programWindow};
        w.setClientSizeTwips(4000, 3000);
        auto* list = w.place(new QListWidget, "List1", 120, 120, 3000, 2000);
        list->addItems({"alpha", "beta", "gamma"});
        std::vector<QString> chosen;
        forms::onChoice(list, [&] { chosen.push_back(list->currentItem()->text()); });
        w.show();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(list, &in);
        ASSERT_EQ(list->currentRow(), 0) << "the cursor stands on the first entry";
        EXPECT_TRUE(chosen.empty());
        ways[i].second(*list);
        EXPECT_EQ(chosen, std::vector<QString>{expected[i]});
    }
}

// A screen reader names a control that shows no caption of its own by the label before it in
// reading order, beside it or above it, in a frame as outside one; a frame's title names the
// frame's first control when no label comes first. A label names only the control right after
// it and beside or above it, never one past a button, out of its frame or in another column, and
// a name the window gives stays. The label on a control's row comes first, though the box stands
// a little higher than it and a help sentence above both. A label beside its control becomes its
// buddy: screen readers take a combo box's label from there, not from its name.
TEST(Windows, ControlsAreNamedByTheLabelsBeforeThem) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(9000, 6000);
    w.place(new QLabel("Path / Filename:"), "Label1", 120, 120, 2400, 255);
    auto* path = w.place(new TextBox, "Text1", 120, 420, 4000, 315);
    w.place(new QLabel("Units:"), "Label2", 120, 900, 1000, 255);
    auto* units = w.place(new ComboBox, "Combo1", 1200, 870, 1500, 315);
    auto* nextToUnits = w.place(new TextBox, "Text2", 2800, 870, 1500, 315);
    w.place(new QLabel("<b>Survey</b>   sites:"), "Label3", 4500, 900, 1500, 255);
    auto* sites = w.place(new QListWidget, "List1", 6100, 870, 1500, 900);
    w.place(new QLabel("Title:"), "Label4", 120, 1300, 1000, 255);
    auto* own = w.place(new TextBox, "Text3", 1200, 1300, 1500, 315);
    own->setAccessibleName("Map title");
    auto* frame = w.place(new QGroupBox("Kernel Size"), "Frame1", 120, 1800, 5000, 1500);
    auto* kernel = w.place(new ScrollBar(Qt::Horizontal), "HScroll1", 120, 300, 2000, 255, frame);
    auto* besideKernel = w.place(new TextBox, "Text4", 2200, 300, 1000, 315, frame);
    w.place(new QLabel("Weight:"), "Label5", 120, 700, 1000, 255, frame);
    auto* weight = w.place(new CheckBox(""), "Check1", 1200, 700, 300, 255, frame);
    w.place(new QLabel("Last in the frame"), "Label6", 120, 1100, 2000, 255, frame);
    auto* belowFrame = w.place(new TextBox, "Text5", 120, 3400, 1500, 315);
    w.place(new QLabel("Input file:"), "Label7", 120, 3900, 1000, 255);
    w.place(new QPushButton("Browse"), "Command1", 1200, 3870, 1000, 375);
    auto* pastButton = w.place(new TextBox, "Text6", 2300, 3900, 1000, 315);
    auto* captioned = w.place(new CheckBox("Back-transform"), "Check2", 120, 4400, 2000, 255);
    w.place(new QLabel("Variable"), "Label8", 120, 4800, 2000, 255);
    w.place(new QLabel("Row #"), "Label9", 2400, 4800, 1000, 255);
    auto* variable = w.place(new ComboBox, "Combo2", 120, 5100, 2000, 315);
    w.place(new QLabel("Tons of salt are estimated with a factor."), "Label10", 5400, 2000, 3500,
            255);
    auto* factor = w.place(new TextBox, "Text7", 6300, 2400, 1000, 285);
    auto* factorLabel = w.place(new QLabel("Factor:"), "Label11", 5400, 2520, 800, 255);
    w.show();
    // Named through the toolkit, by the caption itself (its buddy label, its frame's title), or
    // by the name the window gave; the others are given none.
    const auto heard = [](QWidget* c) {
        return QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name);
    };
    EXPECT_EQ(heard(path), "Path / Filename:");
    EXPECT_EQ(heard(units), "Units:");
    EXPECT_EQ(nextToUnits->accessibleName(), "");
    EXPECT_EQ(heard(sites), "Survey sites:");
    EXPECT_EQ(heard(own), "Map title");
    EXPECT_EQ(heard(kernel), "Kernel Size");
    EXPECT_EQ(besideKernel->accessibleName(), "");
    EXPECT_EQ(heard(weight), "Weight:");
    EXPECT_EQ(belowFrame->accessibleName(), "");
    EXPECT_EQ(pastButton->accessibleName(), "");
    EXPECT_EQ(captioned->accessibleName(), "");
    EXPECT_EQ(variable->accessibleName(), ""); // the heading of the next column is not its label
    EXPECT_EQ(heard(factor), "Factor:");
    EXPECT_EQ(factorLabel->buddy(), factor);
    auto* unitsLabel = w.findChild<QLabel*>("Label2");
    EXPECT_EQ(unitsLabel->buddy(), units);
    EXPECT_EQ(forms::testing::announcedBy(units, forms::testing::toldOffscreen(units)), "Units:");
}

// A text box tells a screen reader what the toolkit's line edit tells of the same text (role,
// states, name, text, caret, selection, characters and lines), except that its attributes run over
// the whole text: Orca speaks a line run by run, up to where the last run ends, and the line
// edit's runs, each ending where it starts, lost it the last character ("-1" for "-10").
TEST(Controls, ATextBoxIsReadWholeAndOtherwiseAsALineEdit) {
    struct Setup {
        const char* text;
        bool locked;
        QLineEdit::EchoMode echo;
        const char* placeholder;
    };
    const Setup setups[] = {{"-10", false, QLineEdit::Normal, ""},
                            {"3.50", true, QLineEdit::Normal, ""},
                            {"Row_#  two words", false, QLineEdit::Normal, ""},
                            {"secret", false, QLineEdit::Password, ""},
                            {"", false, QLineEdit::Normal, "a hint"}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.text);
        QWidget w;
        auto* box = new TextBox(&w);
        auto* edit = new QLineEdit(&w);
        for (QLineEdit* e : {static_cast<QLineEdit*>(box), edit}) {
            e->setText(s.text);
            e->setReadOnly(s.locked);
            e->setEchoMode(s.echo);
            e->setPlaceholderText(s.placeholder);
            e->setAccessibleName("Value:");
            e->setSelection(1, 2);
        }
        w.show();
        QAccessibleInterface* b = QAccessible::queryAccessibleInterface(box);
        QAccessibleInterface* l = QAccessible::queryAccessibleInterface(edit);
        EXPECT_EQ(b->role(), l->role());
        const QAccessible::State bs = b->state(), ls = l->state();
        EXPECT_EQ(std::memcmp(&bs, &ls, sizeof bs), 0);
        for (QAccessible::Text t :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            EXPECT_EQ(b->text(t), l->text(t)) << t;
        EXPECT_EQ(b->actionInterface() != nullptr, l->actionInterface() != nullptr);
        ASSERT_NE(b->editableTextInterface(), nullptr);
        QAccessibleTextInterface* bt = b->textInterface();
        QAccessibleTextInterface* lt = l->textInterface();
        ASSERT_NE(bt, nullptr);
        const int count = lt->characterCount();
        EXPECT_EQ(bt->characterCount(), count);
        EXPECT_EQ(bt->text(0, count), lt->text(0, count));
        EXPECT_EQ(bt->cursorPosition(), lt->cursorPosition());
        EXPECT_EQ(bt->selectionCount(), lt->selectionCount());
        int bStart, bEnd, lStart, lEnd;
        bt->selection(0, &bStart, &bEnd);
        lt->selection(0, &lStart, &lEnd);
        EXPECT_EQ(std::pair(bStart, bEnd), std::pair(lStart, lEnd));
        for (int at = 0; at < count; ++at)
            for (auto kind : {QAccessible::CharBoundary, QAccessible::LineBoundary}) {
                EXPECT_EQ(bt->textAtOffset(at, kind, &bStart, &bEnd),
                          lt->textAtOffset(at, kind, &lStart, &lEnd))
                    << at << " " << kind;
                EXPECT_EQ(std::pair(bStart, bEnd), std::pair(lStart, lEnd)) << at << " " << kind;
            }
        // The runs as Orca walks them, each from where the one before ended.
        int end = 0;
        for (int at = 0; at < count; at = std::max(end, at + 1))
            bt->attributes(at, &bStart, &end);
        EXPECT_EQ(end, count);
        // The words, as a screen reader reads on word by word (the toolkit's own search for a
        // word at the start of "-10" never returned): they tile the text, and each word's
        // neighbours are the words next to it.
        if (s.echo != QLineEdit::Normal)
            continue;
        QString tiled;
        for (int at = 0; at < count; at = bEnd) {
            const QString word = bt->textAtOffset(at, QAccessible::WordBoundary, &bStart, &bEnd);
            ASSERT_EQ(bStart, at);
            ASSERT_GT(bEnd, at);
            tiled += word;
            int nStart, nEnd;
            if (bEnd < count) {
                bt->textAfterOffset(at, QAccessible::WordBoundary, &nStart, &nEnd);
                EXPECT_EQ(nStart, bEnd);
            }
            if (at > 0) {
                bt->textBeforeOffset(at, QAccessible::WordBoundary, &nStart, &nEnd);
                EXPECT_EQ(nEnd, at);
            }
        }
        EXPECT_EQ(tiled, s.text);
        EXPECT_EQ(bt->textAtOffset(0, QAccessible::SentenceBoundary, &bStart, &bEnd), s.text);
    }
}

// What the walk over every window reports: a slider Tab never reaches, a box behind a
// multi-line box that keeps Tab for itself, and the entries of a hidden list, which a screen
// reader would take for entries on screen. A box after a button in a frame is heard by the
// frame's title, and a combo box whose label stands outside its container by that label's
// caption: neither is reported.
TEST(Windows, AccessProblemsNameWindowAndControl) {
    FormWindow w{programWindow};
    w.setObjectName("frmTest");
    w.setClientSizeTwips(9000, 6000);
    auto* frame = w.place(new QGroupBox("Levels"), "Frame1", 120, 120, 5000, 1500);
    w.place(new QPushButton("Reset"), "Command2", 120, 300, 1000, 375, frame);
    w.place(new TextBox, "Text1", 1200, 300, 1500, 315, frame);
    w.place(new QLabel("Level 2:"), "Label1", 120, 700, 1000, 255, frame);
    w.place(new TextBox, "Text2", 1200, 700, 1500, 315, frame);
    auto* bar = w.place(new QScrollBar(Qt::Horizontal), "HScroll1", 120, 1800, 2000, 255);
    bar->setAccessibleName("Kernel size");
    w.place(new QLabel("Palette:"), "Label2", 3300, 1800, 1000, 255);
    auto* box = w.place(new QWidget, "Group1", 4400, 1800, 2000, 400);
    w.place(new ComboBox, "Combo1", 0, 0, 1500, 315, box)->addItem("Greys");
    auto* notes = w.place(new QPlainTextEdit, "Text3", 120, 2200, 3000, 900);
    notes->setAccessibleName("Notes");
    auto* after = w.place(new TextBox, "Text4", 120, 3300, 1500, 315);
    after->setAccessibleName("Site");
    auto* hidden = w.place(new QListWidget, "List1", 120, 3800, 3000, 900);
    hidden->addItem("tmp");
    hidden->setAccessibleName("Folders");
    hidden->setVisible(false);
    w.place(new QPushButton("OK"), "Command1", 120, 4900, 1000, 375);
    EXPECT_EQ(forms::testing::accessProblems(&w),
              (std::vector<std::string>{
                  "frmTest/HScroll1: takes no focus: Tab never reaches it",
                  "frmTest/Text4: Tab from the first control does not reach it",
                  "frmTest/Command1: Tab from the first control does not reach it",
                  "frmTest/List1: ListItem \"tmp\" is exposed as on screen but is not"}));
}

// A scroll bar holds a value the user sets: Tab stops on it, and its keys move it the way they
// point (Right to a larger value on a horizontal bar, Down on a vertical one), each step firing
// Change as a drag does.
TEST(Controls, ScrollBarsTakeTabAndMoveTheWayTheKeysPoint) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 3000);
    auto* box = w.place(new TextBox, "Text1", 120, 120, 1500, 315);
    auto* across = w.place(new ScrollBar(Qt::Horizontal), "HScroll1", 120, 600, 3000, 255);
    auto* down = w.place(new ScrollBar(Qt::Vertical), "VScroll1", 3300, 600, 255, 1500);
    int changes = 0;
    for (ScrollBar* bar : {across, down}) {
        bar->setRange(0, 10);
        bar->setValue(5);
        QObject::connect(bar, &ScrollBar::Change, [&] { ++changes; });
    }
    w.show();
    box->setFocus();
    struct Case {
        ScrollBar* bar;
        Qt::Key larger, smaller;
    };
    QWidget* from = box;
    for (const auto& [bar, larger, smaller] :
         {Case{across, Qt::Key_Right, Qt::Key_Left}, Case{down, Qt::Key_Down, Qt::Key_Up}}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        QTest::keyClick(from, Qt::Key_Tab);
        ASSERT_EQ(w.focusWidget(), bar);
        changes = 0;
        QTest::keyClick(bar, larger);
        EXPECT_EQ(bar->value(), 6);
        QTest::keyClick(bar, smaller);
        QTest::keyClick(bar, smaller);
        EXPECT_EQ(bar->value(), 4);
        EXPECT_EQ(changes, 3);
        from = bar;
    }
}

// Only a bare arrow chooses: with Shift or Ctrl it is the toolkit's, which moves without choosing
// from an option not chosen. An option not yet placed in a window (no frame holds its group) takes
// a choice as well.
TEST(Controls, OnlyABareArrowChoosesAndAnOptionChoosesBeforeItIsPlaced) {
    OptionButton alone("Alone");
    alone.setChecked(true);
    EXPECT_TRUE(alone.isChecked());

    FormWindow w{programWindow};
    w.setClientSizeTwips(4000, 2000);
    std::vector<OptionButton*> o;
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Option" + std::to_string(i);
        o.push_back(w.place(new OptionButton(QString::fromStdString(name)), name.c_str(), 120,
                            120 + 360 * i, 2000, 285));
    }
    int clicks = 0;
    QObject::connect(o[1], &OptionButton::Click, [&clicks] { ++clicks; });
    w.show();
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier}) {
        o[0]->setFocus();
        QTest::keyClick(o[0], Qt::Key_Down, m);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(o[1]->isChecked());
}

// Options as on the desktop the users know: a group is one Tab stop, at its chosen option (its
// first while none is chosen), and the arrow keys move through the group choosing, each choice a
// click, round from the last option to the first and past one that is disabled. Tab stopped at a
// group's first option whichever was chosen, and the arrows moved without choosing, so that what
// a choice enables (a Browse button) stayed grey.
TEST(Controls, ArrowKeysChooseOptionsAndTabStopsAtTheChosenOne) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 4000);
    auto* before = w.place(new QPushButton("Before"), "Command1", 120, 120, 1000, 375);
    auto* none = w.place(new QGroupBox("None chosen"), "Frame1", 120, 600, 2500, 1500);
    auto* chosen = w.place(new QGroupBox("One chosen"), "Frame2", 3000, 600, 2500, 1500);
    std::vector<OptionButton*> a, b;
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::to_string(i);
        a.push_back(w.place(new OptionButton(QString::fromStdString("a" + name)),
                            ("a" + name).c_str(), 120, 240 + 360 * i, 2000, 285, none));
        b.push_back(w.place(new OptionButton(QString::fromStdString("b" + name)),
                            ("b" + name).c_str(), 120, 240 + 360 * i, 2000, 285, chosen));
    }
    a[1]->setEnabled(false);
    b[1]->select();
    auto* after = w.place(new QPushButton("After"), "Command2", 120, 3300, 1000, 375);
    std::vector<std::string> clicks;
    for (OptionButton* o : {a[0], a[1], a[2], b[0], b[1], b[2]})
        QObject::connect(o, &OptionButton::Click,
                         [&clicks, o] { clicks.push_back(o->objectName().toStdString()); });
    w.show();

    before->setFocus();
    const std::vector<QWidget*> stops = {a[0], b[1], after};
    for (QWidget* stop : stops) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w.focusWidget(), stop);
    }
    EXPECT_TRUE(clicks.empty()) << "Tab chooses nothing";

    a[0]->setFocus();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left})
        QTest::keyClick(w.focusWidget(), k);
    b[1]->setFocus();
    QTest::keyClick(b[1], Qt::Key_Down);
    EXPECT_EQ(clicks, (std::vector<std::string>{"a2", "a0", "a2", "a0", "b2"}));
    EXPECT_TRUE(a[0]->isChecked());
    EXPECT_TRUE(b[2]->isChecked());
    EXPECT_EQ(w.focusWidget(), b[2]);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), b[2]) << "the stop moved with the choice";
}

// A grid shows a table the keyboard reads with the arrow keys; Tab goes on to the next control.
// Tab went round the grid's cells for ever: no control after a filled grid could be reached.
TEST(Grid, TabPassesAFilledGridOnToTheNextControl) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 4000);
    w.place(new QPushButton("Print"), "Command1", 120, 120, 1000, 375);
    auto* grid = w.place(new FlexGrid, "Grid1", 120, 600, 4000, 2000);
    grid->setRows(3);
    grid->setCols(3);
    grid->setAccessibleName("Statistics");
    auto* after = w.place(new QPushButton("Done"), "Command2", 120, 3000, 1000, 375);
    w.show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), after);
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(w.focusWidget(), grid);
}

TEST(Windows, EscAnswersAsCancelAndEnterAsTheDefaultButton) {
    FormWindow w{programWindow};
    auto* box = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    // Boxes with a key filter or a key handler pass Esc and Enter on: taken as a refused character
    // (a beep) and a typed one, Esc would never reach the window's Cancel.
    forms::testing::ScriptedDialogs d;
    auto* count = w.place(new TextBox, "Text2", 2300, 120, 1000, 315);
    count->makeCountBox([&d] { d.beep(); });
    std::vector<QChar> handled;
    auto* keyed = w.place(new TextBox, "Text3", 3500, 120, 1000, 315);
    keyed->setKeyPress([&](QChar c) {
        handled.push_back(c);
        return c.isLetterOrNumber();
    });
    auto* ok = w.place(new QPushButton("OK"), "cmdOK", 120, 600, 1000, 400);
    auto* cancel = w.place(new QPushButton("&Cancel "), "cmdCancel", 1300, 600, 1000, 400);
    ok->setDefault(true);
    int oks = 0, cancels = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
    w.show();
    for (TextBox* b : {box, count, keyed}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->setFocus();
        oks = cancels = 0;
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(oks, 2);
        QTest::keyClick(b, Qt::Key_Escape);
        EXPECT_EQ(cancels, 1);
    }
    EXPECT_EQ(d.beeps, 0);
    EXPECT_TRUE(handled.empty());
    // The filters still hold for what is typed.
    QTest::keyClicks(count, "4x2");
    EXPECT_EQ(count->text(), "42");
    EXPECT_EQ(d.beeps, 1);
    // Enter on a focused button is that button's.
    cancels = oks = 0;
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(oks, 0);
    // The work done, its Cancel says Finished: Esc finishes as it cancelled. It did nothing.
    cancel->setText("Finished");
    cancels = 0;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

// F10, and Alt pressed and released alone, open the menu bar at its first menu wherever the focus
// is, from where the arrow keys go through the menus and their entries; Alt held for another key
// opens nothing. The captions stay as the window gives them, without shortcut letters. No key
// opened a menu: a keyboard user could start no step.
TEST(Windows, F10AndALoneAltOpenTheMenuBar) {
    FormWindow w{programWindow};
    QMenu* file = w.addMenu("mnuFile", "File");
    QAction* open = w.addItem(file, "mnuOpen", "Open");
    w.addItem(file, "mnuExit", "Exit");
    QMenu* help = w.addMenu("mnuHelp", "Help");
    w.setClientSizeTwips(6000, 3000);
    auto* box = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    w.show();
    w.activateWindow();
    box->setFocus();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"F10", [box] { QTest::keyClick(box, Qt::Key_F10); }},
        {"Alt alone",
         [box] {
             QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(box, Qt::Key_Alt);
         }},
    };
    for (const auto& [how, press] : ways) {
        SCOPED_TRACE(how);
        press();
        ASSERT_EQ(QApplication::activePopupWidget(), file);
        QTest::keyClick(file, Qt::Key_Down);
        EXPECT_EQ(file->activeAction(), open);
        QTest::keyClick(file, Qt::Key_Right);
        EXPECT_EQ(QApplication::activePopupWidget(), help);
        QTest::keyClick(help, Qt::Key_Escape);
        QTest::keyClick(w.menuBar(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        box->setFocus();
    }
    QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(box, Qt::Key_Alt);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt was held for another key";
    EXPECT_EQ(w.menuBar()->actions().front()->text(), "File");
}

TEST(Captions, ElidedInTheMiddleKeepingTheFileName) {
    const QFontMetrics fm(QApplication::font());
    const QString path = "/home/soils/tavo/examples/raw surveys/transect_survey.txt";
    const int room = fm.horizontalAdvance("/home/.../transect_survey.txt");
    const QString shown = elidedCaption(path, fm, room);
    EXPECT_TRUE(shown.endsWith("/transect_survey.txt")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("/ho")) << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), room);
    EXPECT_EQ(elidedCaption("Transect", fm, room), "Transect");
    const QString text = "Example field, transect survey of the north block";
    const QString cut = elidedCaption(text, fm, fm.horizontalAdvance(text) / 2);
    EXPECT_TRUE(cut.startsWith("Ex") && cut.endsWith("ck") && cut.contains(QChar(0x2026)))
        << cut.toStdString();
}

// A caption grows its control into free room beside it; a boxed or hemmed-in label elides
// and shows its whole text as a tooltip, also for texts set after the first show.
TEST(Captions, ControlsGrowIntoFreeRoomElseLabelsElideWithATooltip) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 2000);
    auto* free =
        w.place(new QPushButton("Compute Summary Statistics"), "Command1", 120, 120, 900, 375);
    auto* boxed = w.place(new QLabel, "LblIF", 120, 600, 1500, 285);
    boxed->setFrameShape(QFrame::Box);
    auto* hemmed =
        w.place(new QLabel("Import Filename of the survey:"), "Label3", 120, 1000, 600, 285);
    w.place(new TextBox, "Text1", 735, 1000, 1500, 285);
    w.show();
    EXPECT_GE(free->width(), free->fontMetrics().horizontalAdvance(free->text()));
    EXPECT_EQ(hemmed->geometry().right(), px(735) - 1);

    boxed->setText("/home/soils/tavo/examples/raw surveys/transect_survey.txt");
    (void)w.grab();
    EXPECT_EQ(boxed->width(), px(1500));
    EXPECT_EQ(boxed->toolTip(), boxed->text());
    EXPECT_EQ(hemmed->toolTip(), hemmed->text());
    EXPECT_TRUE(forms::testing::unfitCaptions(&w).empty());
    // Once it fits again the tooltip goes.
    boxed->setText("a.txt");
    (void)w.grab();
    EXPECT_TRUE(boxed->toolTip().isEmpty());
}

// The fit checked against the pixels, not against the fitter's measures: controls of the kinds
// the programs place (a command button, a larger bold label, an option and a check box), each
// caption too wide for the size it is placed at, show their whole caption once the window is
// shown. A button added after the fit, too narrow for its caption, is found cut from its pixels.
TEST(Captions, TheFitIsSeenInThePixels) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 3000);
    w.place(new QPushButton("Compute Summary Statistics"), "Command1", 120, 120, 900, 375);
    auto* title = w.place(new QLabel("Signal Decorrelation Levels"), "Label1", 120, 600, 900, 285);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    title->setFont(font);
    w.place(new OptionButton("n=12 (standard design)"), "Option2", 120, 1000, 900, 285);
    w.place(new CheckBox("Adjust Design Factor"), "Check1", 120, 1400, 900, 285);
    w.show();
    const auto joined = [](const std::vector<std::string>& v) {
        std::string out;
        for (const std::string& s : v)
            out += s + "\n";
        return out;
    };
    const std::vector<std::string> fitted = forms::testing::cutCaptionsInPixels(&w);
    EXPECT_TRUE(fitted.empty()) << joined(fitted);

    auto* late = new QPushButton("Invoke SRSS Algorithm", &w);
    late->setObjectName("Command2");
    late->setGeometry(10, 150, late->fontMetrics().horizontalAdvance(late->text()) / 2, 25);
    late->show();
    const std::vector<std::string> cut = forms::testing::cutCaptionsInPixels(&w);
    ASSERT_EQ(cut.size(), 1u) << joined(cut);
    EXPECT_NE(cut[0].find("Command2"), std::string::npos) << cut[0];
    EXPECT_EQ(forms::testing::unfitCaptions(&w).size(), 1u);
}

// A marked site is a solid dot the draw width across, wherever it falls between pixels.
TEST(PictureBox, DotsAreSolidAndTheirWidthAcross) {
    PictureBox box;
    box.resize(100, 100);
    box.show(); // the picture takes the box's size
    box.setScale(0, 0, 1, 1);
    box.setForeColour(Qt::black);
    for (int width : {2, 3, 4}) {
        box.cls();
        box.setDrawWidth(width);
        box.pset(0.503, 0.497);
        const int across = static_cast<int>(std::lround(width * box.dotScale()));
        QRect touched;
        int solid = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const int grey = qGray(box.image().pixel(x, y));
                if (grey < 230)
                    touched |= QRect(x, y, 1, 1);
                if (grey < 128)
                    ++solid;
            }
        EXPECT_EQ(touched.size(), QSize(across, across)) << width;
        EXPECT_GE(solid, across * across * 5 / 9) << width;
    }
}

// A point with no place, a NaN or an infinity from a map without extent or one far beyond any
// int, draws nothing: its dot's corner once overflowed the int it was converted to.
TEST(PictureBox, PointsWithoutAPlaceDrawNothing) {
    PictureBox box;
    box.resize(100, 100);
    box.show();
    box.setScale(0, 0, 1, 1);
    box.setForeColour(Qt::black);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (int width : {1, 2, 4}) {
        box.setDrawWidth(width);
        box.cls();
        const QImage blank = box.image();
        for (double v : {nan, inf, -inf, 1e300}) {
            box.pset(v, 0.5);
            box.pset(0.5, v);
            box.line(0.5, 0.5, v, 0.2);
            box.box(v, 0.1, 0.3, 0.3, true);
            box.box(0.1, 0.1, 0.3, v, false);
            box.circle(v, 0.5, 0.1);
            box.setCurrent(v, v);
            box.printText("x");
        }
        EXPECT_EQ(box.image(), blank) << width;
    }
}

TEST(Dialogs, FiltersBecomeQtFilters) {
    EXPECT_EQ(toQtFilter("all TAVO output text files (.txt)|*.txt|all files (*.*)|*.*"),
              "all TAVO output text files [.txt] (*.txt);;all files [*.*] (*)");
    EXPECT_EQ(toQtFilter("Text Editor Programs (*.exe)|*.exe"), "Text Editor Programs (*)");
    EXPECT_EQ(toQtFilter("ab|AB12*.txt"), "ab (AB12*.txt)");
}

TEST(Dialogs, SaveAddsTheChosenFilterExtensionToABareName) {
    const std::pair<const char*, const char*> exts[] = {
        {"*.pro", "pro"}, {"*.*", ""}, {"FLD1*.txt", "txt"}, {"*.t?t", ""}, {"*.prd;*.var", "prd"}};
    for (auto [pattern, ext] : exts)
        EXPECT_EQ(filterExtension(pattern), ext) << pattern;

    tavotest::TempDir dir;
    QtDialogs d;
    FileDialogOptions opts;
    opts.filter = "TAVO profile files (*.pro)|*.pro|all files (*.*)|*.*";
    opts.folder = dir.path();
    auto typeAndAccept = [](const QString& name) {
        whenModal([name](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->findChild<QLineEdit*>("fileNameEdit")->setText(name);
            static_cast<QDialog*>(dlg)->accept();
        });
    };
    typeAndAccept("FLD1profile");
    EXPECT_EQ(d.saveFile(opts), dir / "FLD1profile.pro");
    // A typed extension stays as typed.
    typeAndAccept("FLD1profile.dat");
    EXPECT_EQ(d.saveFile(opts), dir / "FLD1profile.dat");

    // The same typed text gives the same file through the real and the scripted dialog, so
    // that a window test sees the name a user gets.
    std::filesystem::create_directories(dir / "maps.v2");
    struct Case {
        const char* filter;
        const char* typed;
        const char* saved;
    };
    const char* bitmaps = "Bitmap Files (*.bmp)|*.bmp";
    const Case cases[] = {
        {bitmaps, "vuze plot", "vuze plot.bmp"},
        {bitmaps, "plot.bmp", "plot.bmp"},
        {bitmaps, "plot.BMP", "plot.BMP"},
        {bitmaps, "plot.png", "plot.png"},
        {bitmaps, "field.2024", "field.2024"},
        {bitmaps, "maps.v2/plot", "maps.v2/plot.bmp"}, // only the file's own name counts
        {"all files (*.*)|*.*", "notes", "notes"},
        {"TAVO data files (*.prd;*.var)|*.prd;*.var", "north", "north.prd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        opts.filter = c.filter;
        EXPECT_EQ(savedFileName(dir / c.typed, c.filter), dir / c.saved);
        typeAndAccept(c.typed);
        EXPECT_EQ(d.saveFile(opts), dir / c.saved);
        forms::testing::ScriptedDialogs scripted;
        scripted.answerFile(dir / c.typed);
        EXPECT_EQ(scripted.saveFile(opts), dir / c.saved);
    }
}

// The text editor is picked among the programs of the system, which have no extension:
// the dialog lists what may be run, and the folders on the way to it.
TEST(Dialogs, AProgramDialogListsExecutableFilesOnly) {
    tavotest::TempDir dir;
    dir.writeProgram("editor");
    dir.write("notes.txt", "text\n");
    dir.write("tools/x", "");
    std::filesystem::create_symlink("/usr/bin/env", dir / "env");
    FileDialogOptions opts;
    opts.filter = "Text Editor Programs (*.exe)|*.exe";
    opts.folder = dir.path();
    opts.executables = true;
    const OwnedDialog<QFileDialog> dlg = makeFileDialog(opts, false);
    auto* model = dlg->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(QString::fromStdString(dir.path().string()));
    // The listing is read in the background.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    while (!loaded.contains(QVariantList{model->filePath(root)}))
        ASSERT_TRUE(loaded.wait());
    QCoreApplication::processEvents();
    const QAbstractItemModel* shown = dlg->proxyModel();
    ASSERT_NE(shown, nullptr);
    const QModelIndex folder = dlg->proxyModel()->mapFromSource(root);
    QStringList listed;
    for (int r = 0; r < shown->rowCount(folder); ++r)
        listed << shown->index(r, 0, folder).data().toString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"editor", "env", "tools"}));
}

// On a laptop's screen at a large scale factor the file and colour dialogs were taller than the
// screen, their file-type row and Cancel below its edge: each fits the area, all of it in reach.
TEST(Dialogs, DialogsFitASmallScreen) {
    const QRect area(0, 0, 640, 400);
    ScreenArea screen(area);
    tavotest::TempDir dir;
    FileDialogOptions opts;
    opts.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    opts.folder = dir.path();
    auto fits = [&](const char* what, QDialog& dlg) {
        SCOPED_TRACE(what);
        dlg.resize(1248 / 2, 824 / 2); // as large as one opened at scale 2 on 1280 x 800
        dlg.show();
        EXPECT_TRUE(area.contains(dlg.frameGeometry()))
            << dlg.frameGeometry().width() << "x" << dlg.frameGeometry().height();
        for (auto* b : dlg.findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&dlg))
                EXPECT_TRUE(dlg.rect().contains(QRect(b->mapTo(&dlg, QPoint()), b->size())))
                    << b->text().toStdString();
        dlg.hide();
    };
    fits("open", *makeFileDialog(opts, false).get());
    fits("save", *makeFileDialog(opts, true).get());
    QColorDialog colour;
    fitWhenShown(colour);
    fits("colour", colour);
}

TEST(Dialogs, MessageBoxIsCentredOverTheWindowThatAsks) {
    FormWindow owner{programWindow};
    owner.setGeometry(10, 30, 300, 200);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QRect box;
    whenModal([&box](QWidget* w) {
        box = w->frameGeometry();
        qobject_cast<QMessageBox*>(w)->accept();
    });
    // Away from the screen's centre, where an unowned box would go.
    ASSERT_FALSE(owner.frameGeometry().contains(owner.screen()->geometry().center()));
    QtDialogs d;
    d.msgBox("Do You Really Wish to Exit?", Buttons::OK, "x");
    ASSERT_TRUE(box.isValid());
    EXPECT_TRUE(owner.frameGeometry().contains(box.center()))
        << box.center().x() << "," << box.center().y();
}

// Every program window deletes itself on close. Closed while a dialog of its own is up (a screen
// reader's Cancel, a timer, closing code), it must not be deleted in the middle of the dialog's
// own loop, which would free a message box on the stack or a file dialog twice and leave the code
// that asked running on a window that is gone: the dialog goes with its window and counts as
// cancelled, and the window, hidden and unloaded, stays until the dialog has returned. The
// scripted dialogs do as the real ones, and leave the answer scripted for a dialog that went
// with its window to the next.
TEST(Dialogs, AWindowClosedUnderItsOwnDialogLeavesTheProgramRunning) {
    tavotest::TempDir dir;
    QtDialogs real;
    forms::testing::ScriptedDialogs scripted;
    FileDialogOptions opts;
    opts.folder = dir.path();
    opts.filter = "all files (*.*)|*.*";
    using Scripted = forms::testing::ScriptedDialogs;
    const struct {
        const char* what;
        std::function<void(Scripted&)> script; // the scripted answer, for a dialog that takes one
        std::function<bool(Dialogs&)> cancelled;
    } kinds[] = {
        {"question", [](Scripted& s) { s.answer(Answer::Yes); },
         [](Dialogs& d) { return d.msgBox("Save?", Buttons::YesNo, "x") == Answer::No; }},
        {"message", nullptr,
         [](Dialogs& d) { return d.msgBox("Saved.", Buttons::OK, "x") == Answer::OK; }},
        {"open dialog", [](Scripted& s) { s.answerFile(rt::Path("a.txt")); },
         [&](Dialogs& d) { return !d.openFile(opts); }},
        {"save dialog", [](Scripted& s) { s.answerFile(rt::Path("b.txt")); },
         [&](Dialogs& d) { return !d.saveFile(opts); }},
        {"input box", [](Scripted& s) { s.answerText("north"); },
         [](Dialogs& d) { return d.inputBox("Name?", "x", "abc").empty(); }},
        {"colour dialog", [](Scripted& s) { s.answerColour(Qt::blue); },
         [](Dialogs& d) { return d.colourDialog(Qt::red) == QColor(Qt::red); }},
    };
    for (Dialogs* dialogs : std::initializer_list<Dialogs*>{&real, &scripted}) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(dialogs == &real ? "real " : "scripted ") + k.what);
            auto* owner = shownProgramWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
            const QPointer<FormWindow> alive(owner);
            QPointer<QWidget> dialog;
            if (dialogs == &real) {
                whenModal([&dialog, owner](QWidget* w) {
                    dialog = w;
                    owner->close();
                });
            } else {
                if (k.script)
                    k.script(scripted);
                scripted.whileNextShown([owner] {
                    owner->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                });
            }
            EXPECT_TRUE(k.cancelled(*dialogs)) << "answered as cancelled";
            ASSERT_FALSE(alive.isNull()) << "kept for the code that asked";
            EXPECT_TRUE(alive->isUnloaded());
            EXPECT_FALSE(alive->isVisible());
            if (dialogs == &real) {
                EXPECT_TRUE(dialog.isNull()) << "gone with its window";
            } else if (k.script) {
                EXPECT_FALSE(k.cancelled(scripted)) << "the scripted answer waited for the next";
                EXPECT_TRUE(scripted.scriptUsedUp());
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(alive.isNull());
        }
    }
}

// The scripted box does what the real one does when its window is deleted while it is up: it
// goes with it, answered as by Esc, and the answer scripted for it stays for the next question.
TEST(Dialogs, AScriptedBoxGoesWithItsWindowAsTheRealOneDoes) {
    forms::testing::ScriptedDialogs d;
    auto* owner = shownProgramWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
    d.answer(Answer::Yes);
    d.whileShown = [owner](const forms::testing::Shown&) {
        owner->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    EXPECT_EQ(d.msgBox("Save?", Buttons::YesNo, "x"), Answer::No);
    d.whileShown = nullptr;
    EXPECT_FALSE(d.scriptUsedUp());
    EXPECT_EQ(d.msgBox("Again?", Buttons::YesNo, "x"), Answer::Yes);

    // The window a test closes behind its own message is that message's window.
    auto* asking = new FormWindow(programWindow);
    asking->setAttribute(Qt::WA_DeleteOnClose);
    d.answer(Answer::Yes);
    d.pressWhileShown(QPointer<FormWindow>(asking), &FormWindow::closeWithoutAsking);
    EXPECT_EQ(d.msgBox("Save?", Buttons::YesNo, "x"), Answer::No);
    d.whileShown = nullptr;
    EXPECT_FALSE(d.scriptUsedUp());
    EXPECT_EQ(d.msgBox("Again?", Buttons::YesNo, "x"), Answer::Yes);
    EXPECT_TRUE(d.scriptUsedUp());
}

// A window closed under a dialog opened while another was up stays until the outermost dialog
// has returned.
TEST(Dialogs, AWindowClosedUnderNestedDialogsStaysUntilTheOutermostReturns) {
    forms::testing::ScriptedDialogs d;
    auto* owner = new FormWindow(programWindow);
    owner->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<FormWindow> alive(owner);
    d.whileNextShown([&] {
        d.whileNextShown([owner] { owner->close(); });
        d.msgBox("Inner", Buttons::OK, "x");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive.isNull()) << "the outer message is still up";
    });
    d.msgBox("Outer", Buttons::OK, "x");
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(alive->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(Processes, AViewerThatEndsWithAnErrorIsReported) {
    tavotest::TempDir dir;
    dir.write("log.txt", "x");
    forms::testing::ScriptedDialogs d;
    QtProcesses p;
    // The waits are bounds for a stalled machine, never timings.
    constexpr int patienceMs = 60000;
    // Starts fine, then ends with status 1, as an opener without a handler does.
    ASSERT_TRUE(startEditor(p, d, "false ", dir / "log.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.shown.empty(); }, patienceMs));
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, viewerFailedText("false", dir / "log.txt"));
    EXPECT_NE(d.messages()[0].text.find((dir / "log.txt").string()), std::string::npos);

    // One that ends well says nothing. It leaves its process number, so that the test knows
    // when the watcher has collected its exit status: a process waited for is gone.
    dir.write("viewer", "#!/bin/sh\necho $$ > \"$1.pid\"\n");
    std::filesystem::permissions(dir / "viewer", std::filesystem::perms::owner_all);
    ASSERT_TRUE(startEditor(p, d, (dir / "viewer").string(), dir / "log.txt"));
    const bool collected = QTest::qWaitFor(
        [&] {
            const std::string pid = dir.read("log.txt.pid");
            return !pid.empty() && pid.back() == '\n' && kill(std::stoi(pid), 0) != 0 &&
                   errno == ESRCH;
        },
        patienceMs);
    ASSERT_TRUE(collected) << "the viewer has not ended";
    // Had its status been taken for a failure, that report would now be queued ahead of the
    // one of a viewer that fails after it.
    ASSERT_TRUE(startEditor(p, d, "false", dir / "other.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.messages().size() > 1; }, patienceMs));
    EXPECT_EQ(d.messages().size(), 2u);
    EXPECT_EQ(d.messages().back().text, viewerFailedText("false", dir / "other.txt"));
}

// A viewer that cannot start says that the editor could not start, names it, and says where
// another one is chosen: "File not found" above the command and the report's path would read as
// if the report were missing.
TEST(Processes, AViewerThatCannotStartSaysTheEditorFailedAndWhereToChooseAnother) {
    tavotest::TempDir dir;
    dir.write("r.txt", "report");
    dir.write("notes", "not a program");
    forms::testing::ScriptedDialogs d;
    QtProcesses p;
    const std::string report = (dir / "r.txt").string();
    const std::string choose =
        ".\n\nPlease choose another text editor in TAVO-VEDI (Help > \"TAVO Interface "
        "Controls\") and try again.";
    const struct {
        std::string editor, message;
    } cases[] = {
        {"/nonexistent/editor ", "The file " + report +
                                     " could not be shown: the text editor \"/nonexistent/editor\" "
                                     "could not be started (File not found)" +
                                     choose},
        {"nano-not-installed -R ",
         "The file " + report +
             " could not be shown: the text editor \"nano-not-installed -R\" could not be "
             "started (File not found)" +
             choose},
        {(dir / "notes").string() + " ",
         "The file " + report + " could not be shown: the text editor \"" +
             (dir / "notes").string() + "\" could not be started (Permission denied)" + choose},
        {"   ", "The file " + report + " could not be shown: no text editor is set" + choose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        d.clear();
        EXPECT_FALSE(startEditor(p, d, c.editor, dir / "r.txt", "TAVO-Doreridoz"));
        ASSERT_EQ(d.messages().size(), 1u);
        EXPECT_EQ(d.messages()[0].text, c.message);
        EXPECT_EQ(d.messages()[0].title, "TAVO-Doreridoz");
    }
    EXPECT_EQ(viewerFailedText("/opt/ed ", "/p/r.txt"),
              "The file /p/r.txt could not be shown: the text editor \"/opt/ed\" ended with an "
              "error" +
                  choose);
}

// A report whose editor could not start is not in the user's hands: a change to it since is
// another program's, reported as such, never asked about as an edit of the user's.
TEST(Processes, AReportWhoseEditorDidNotStartStaysTheProgramsOwn) {
    tavotest::TempDir dir;
    const rt::Path report = dir / "r.txt";
    ASSERT_EQ(rt::replaceFile(report, "report\r\n"), rt::SysError::None);
    forms::testing::ScriptedDialogs d;
    forms::testing::RecordingProcesses p;
    p.requireExisting = true;
    EXPECT_FALSE(startEditorOnOwnFile(p, d, "/nonexistent/editor ", report, "TAVO-Doreridoz"));
    std::ofstream(report, std::ios::binary | std::ios::app) << "another program's\r\n";
    d.clear();
    const size_t started = p.started.size();
    EXPECT_FALSE(startEditorOnOwnFile(p, d, "xdg-open ", report, "TAVO-Doreridoz"));
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(d.messages()[0].text, ownFileLostText(report));
    EXPECT_EQ(p.started.size(), started);
}

TEST(Processes, CommandLinesSplitWithQuotes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(splitCommand("xdg-open "), V{"xdg-open"});
    EXPECT_EQ(splitCommand("  gedit  --new-window "), (V{"gedit", "--new-window"}));
    EXPECT_EQ(splitCommand("\"/opt/my editor/ed\" -x"), (V{"/opt/my editor/ed", "-x"}));
    EXPECT_EQ(splitCommand(""), V{});
}

TEST(Processes, EditorGetsTheFileAsOneArgumentNeverThroughAShell) {
    tavotest::TempDir dir;
    forms::testing::RecordingProcesses p;
    forms::testing::ScriptedDialogs d;
    ASSERT_TRUE(startEditor(p, d, "xdg-open ", dir / "a; rm -rf x.txt"));
    ASSERT_EQ(p.started.size(), 1u);
    EXPECT_EQ(p.started[0].program, "xdg-open");
    EXPECT_EQ(p.started[0].args, std::vector<std::string>{(dir / "a; rm -rf x.txt").string()});

    // An editor whose path holds blanks is taken whole when it names a file.
    dir.write("my editor", "#!/bin/sh\n");
    ASSERT_TRUE(startEditor(p, d, (dir / "my editor").string() + " ", "r.txt"));
    EXPECT_EQ(p.started[1].program, (dir / "my editor").string());
    EXPECT_EQ(p.started[1].args, std::vector<std::string>{(dir / "r.txt").string()});
}

TEST(Processes, AMissingProgramReportsFileNotFound) {
    QtProcesses p;
    std::string err;
    EXPECT_FALSE(p.start("/nonexistent/TAVO-VEDI", {}, &err));
    EXPECT_EQ(err, "File not found");
}

// The project windows keep a hidden folder list for the data folder: its entries ("/", "tmp",
// ...) stood at the place of the project list, and a screen reader offered them as entries on
// screen. Hidden, the list keeps its folder and lists nothing; shown, it lists the folders.
TEST(FolderList, AHiddenListKeepsItsFolderButListsNoEntries) {
    tavotest::TempDir dir;
    std::filesystem::create_directories(dir / "data" / "proj");
    FormWindow w{programWindow};
    w.setObjectName("frmProject");
    w.setClientSizeTwips(5000, 3000);
    auto* projects = w.place(new QListWidget, "List1", 120, 120, 3600, 2040);
    projects->setAccessibleName("Set Current Project");
    projects->addItem("proj");
    auto* folders = w.place(new FolderList, "Dir1", 120, 120, 3600, 300);
    folders->setVisible(false);
    ASSERT_TRUE(folders->setPath(dir / "data"));
    EXPECT_EQ(folders->path(), std::filesystem::canonical(dir / "data"));
    EXPECT_EQ(folders->count(), 0);
    EXPECT_EQ(forms::testing::accessProblems(&w), std::vector<std::string>{});
    folders->setVisible(true);
    ASSERT_GE(folders->count(), 2);
    EXPECT_EQ(folders->item(folders->count() - 1)->text().trimmed(), "proj");
}

TEST(FolderList, MovesAndFiresChangeOnlyOnAnotherFolder) {
    tavotest::TempDir dir;
    std::filesystem::create_directories(dir / "b");
    std::filesystem::create_directories(dir / "A");
    FolderList list;
    int changes = 0;
    QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
    ASSERT_TRUE(list.setPath(dir.path()));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list.setPath(dir.path()));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(list.setPath(dir / "missing"));
    EXPECT_EQ(list.path(), std::filesystem::canonical(dir.path()));
    // Sub-folders follow the chain, in case-insensitive order.
    ASSERT_GE(list.count(), 2);
    EXPECT_EQ(list.item(list.count() - 2)->text().trimmed(), "A");
    EXPECT_EQ(list.item(list.count() - 1)->text().trimmed(), "b");
    list.itemActivated(list.item(list.count() - 1));
    EXPECT_EQ(list.path().filename(), "b");
    EXPECT_EQ(changes, 2);
}

#include "forms_test.moc"

TEST(Printer, WithoutAPrinterAFailedPdfKeepsTheOldOneAndSaysSo) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed, so no PDF is written";
    tavotest::TempDir dir;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QtPrinter printer;
    const std::filesystem::path pdf = dir / "print" / "map.pdf";

    std::string result = printer.printTitledImage("Title", image, dir / "print", "map");
    EXPECT_EQ(result, "No printer is installed: the page was saved as " + pdf.string());
    const std::string first = dir.read("print/map.pdf");
    EXPECT_EQ(first.substr(0, 5), "%PDF-");
    EXPECT_NE(first.find("%%EOF"), std::string::npos);

    rt::failWriteAfter(0, rt::SysError::DiskFull);
    result = printer.printImage(image, 0, 0, dir / "print", "map");
    EXPECT_EQ(result, "No printer is installed, and the page could not be saved as " +
                          pdf.string() + ": Disk full");
    EXPECT_EQ(dir.read("print/map.pdf"), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "print"), {}), 1);

    result = printer.printImage(image, 0, 0, dir / "print", "map");
    EXPECT_EQ(result, "No printer is installed: the page was saved as " + pdf.string());
    EXPECT_NE(dir.read("print/map.pdf"), first);
}

// A page is reported printed (or saved) only when something of it shows on the paper: one
// drawn wholly past the page, of no size or beyond the number range (a printer factor of 0,
// 1E-300 or 1E+308 made such pages) is refused and no PDF is left for it.
TEST(Printer, APageWithNothingOnThePaperIsNeitherPrintedNorSaved) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed, so no PDF is written";
    struct Box : PageDrawing {
        void drawInto(QPainter& p, const QRectF& target, double) const override {
            p.fillRect(target, Qt::black);
        }
    } box;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(PrintPage&)> fill;
        bool shows;
    } cases[] = {
        {"nothing", [](PrintPage&) {}, false},
        {"chart past the page",
         [&](PrintPage& p) { p.drawing(box, QRectF(90000, 200, 2000, 2000)); }, false},
        {"chart of no size", [&](PrintPage& p) { p.drawing(box, QRectF(200, 200, 0, 0)); }, false},
        {"chart of no number", [&](PrintPage& p) { p.drawing(box, QRectF(200, 200, inf, nan)); },
         false},
        {"picture past the page",
         [&](PrintPage& p) { p.image(image, QRectF(-5000, 0, 4000, 4000)); }, false},
        {"empty picture", [&](PrintPage& p) { p.image(QImage(), QRectF(0, 0, 4000, 4000)); },
         false},
        {"picture of no finite size", [&](PrintPage& p) { p.image(image, QRectF(0, 0, inf, inf)); },
         false},
        {"empty text", [](PrintPage& p) { p.text(500, 500, ""); }, false},
        {"a corner of a chart",
         [&](PrintPage& p) { p.drawing(box, QRectF(-1990, -1990, 2000, 2000)); }, true},
        {"a title", [](PrintPage& p) { p.text(500, 500, "Salinity"); }, true},
        {"a picture and what is past the page",
         [&](PrintPage& p) {
             p.image(image, QRectF(0, 0, 400, 300));
             p.drawing(box, QRectF(90000, 200, 2000, 2000));
         },
         true},
    };
    const std::string refused =
        "Error!  Nothing of the page would show on the paper, so it has not been printed.";
    QtPrinter printer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tavotest::TempDir dir;
        PrintPage page(1);
        c.fill(page);
        const std::string result = printer.printPage(page, dir / "print", "page");
        const std::filesystem::path pdf = dir / "print" / "page.pdf";
        EXPECT_EQ(result, c.shows ? "No printer is installed: the page was saved as " + pdf.string()
                                  : refused);
        EXPECT_EQ(std::filesystem::exists(pdf), c.shows);
    }
    tavotest::TempDir dir;
    EXPECT_EQ(printer.printImage(QImage(), 0, 0, dir / "print", "map"), refused);
    EXPECT_EQ(printer.printTitledImage("", QImage(), dir / "print", "map"), refused);
    EXPECT_EQ(printer.printImage(image, 2000000, 0, dir / "print", "map"), refused);
    EXPECT_FALSE(std::filesystem::exists(dir / "print" / "map.pdf"));
}

// A window's picture prints at the window's own size at every scale factor. A grab there holds
// the factor's device pixels to each of the window's; printed at 15 twips a device pixel, a
// window came out twice its size at a factor of 2, its right part cut off at the page's edge,
// and the program said it had printed.
// A printed window carried the caret of the box that had the focus after its text. A picture
// of a window shows no caret, while the box keeps the focus and its caret on the screen.
TEST(Printer, AWindowsPictureShowsNoTextCaret) {
    // A caret that does not blink: drawn whenever it shows.
    const struct SteadyCaret {
        int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        SteadyCaret() { QGuiApplication::styleHints()->setCursorFlashTime(0); }
        ~SteadyCaret() { QGuiApplication::styleHints()->setCursorFlashTime(flashTime); }
    } steady;
    FormWindow w{programWindow};
    w.setClientSizeTwips(7000, 1200);
    auto* box = w.place(new TextBox, "txtTitle", 120, 120, 6500, 306);
    box->setFrame(false);
    box->setText("Please use the Menu Bar to Select a Graph");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QRect boxArea = box->geometry();
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        return w.screen()->grabWindow(w.winId()).toImage().copy(
            QRect(box->mapTo(&w, QPoint(0, 0)), boxArea.size()));
    };
    box->clearFocus();
    const QImage withoutFocus = w.client()->grab().toImage().copy(boxArea);
    const QImage screenWithoutFocus = onScreen();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    ASSERT_NE(onScreen(), screenWithoutFocus) << "the caret shows on the screen";
    EXPECT_EQ(w.client()->grab().toImage().copy(boxArea), withoutFocus);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_NE(onScreen(), screenWithoutFocus) << "the caret is back on the screen";
}

TEST(Printer, AWindowsPicturePrintsAtItsOwnSizeAtEveryScaleFactor) {
    const int width = 101, height = 57; // the window's pixels
    const QRectF atItsSize(1000, 1000, width * 15, height * 15);
    // Placed a window pixel off the page, or two on it: a picture larger than the window
    // reaches further, and shows where it should not.
    const struct {
        int left, top;
        bool shows;
    } edges[] = {{-(width + 1) * 15, 0, false},
                 {-(width - 2) * 15, 0, true},
                 {0, -(height + 1) * 15, false},
                 {0, -(height - 2) * 15, true}};
    const bool printerInstalled = !QPrinterInfo::availablePrinters().isEmpty();
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << "device pixel ratio " << ratio);
        // As a grab gives it: the window's pixels times the ratio, rounded.
        QPixmap grab(qRound(width * ratio), qRound(height * ratio));
        grab.setDevicePixelRatio(ratio);
        grab.fill(Qt::red);
        const QImage picture = grab.toImage();

        forms::testing::RecordingPrinter recorder;
        EXPECT_EQ(recorder.printImage(picture, 1000, 1000, {}, "window"), "");
        ASSERT_EQ(recorder.pages.size(), 1u);
        EXPECT_EQ(recorder.pages[0].twips, atItsSize);

        if (printerInstalled)
            continue; // only a PDF tells what the page holds
        QtPrinter printer;
        for (const auto& e : edges) {
            SCOPED_TRACE(::testing::Message() << "at " << e.left << ", " << e.top);
            tavotest::TempDir dir;
            const std::string result =
                printer.printImage(picture, e.left, e.top, dir / "print", "w");
            EXPECT_EQ(result, e.shows ? "No printer is installed: the page was saved as " +
                                            (dir / "print" / "w.pdf").string()
                                      : "Error!  Nothing of the page would show on the paper, "
                                        "so it has not been printed.");
        }
    }
}

// A window laid out larger for a larger desktop font prints at the size it has at 9 points, and
// stays on the page: at 15 twips to each of its larger pixels a window as wide as Doreridoz's
// conversion window (9615 twips) printed a third wider at 12 points, past a Letter page's edge.
TEST(Printer, AWindowPrintsAtItsSizeAtNinePointsWhateverTheDesktopFont) {
    const double page = QtPrinter().pageWidthTwips();
    for (const int points : {9, 10, 12, 16}) {
        SCOPED_TRACE(::testing::Message() << points << " points");
        const forms::testing::FontSize size(points);
        FormWindow w{programWindow};
        w.setClientSizeTwips(9615, 3000);
        w.show();
        forms::testing::RecordingPrinter printer;
        printer.printImage(w.client()->grab().toImage(), 0, 0, {}, "conversion");
        const QRectF printed = printer.pages.at(0).twips;
        // Within the half pixel a size in pixels is rounded to.
        EXPECT_NEAR(printed.width(), 9615, 7.5);
        EXPECT_NEAR(printed.height(), 3000, 7.5);
        EXPECT_LE(printed.right(), page);
    }
}

TEST(Printer, TitledPageKeepsItsLegendOnAShortPage) {
    struct Case {
        double width, height;
        std::size_t lines;
        double unit;
    };
    // A page shorter than 1.2 W shrinks the unit only when a legend must fit below the map.
    const Case cases[] = {
        {1000, 1500, 5, 1000}, {1000, 1200, 5, 1000}, {1000, 900, 5, 750}, {1000, 900, 0, 1000}};
    for (const Case& c : cases) {
        const TitledPageLayout l = titledPageLayout(c.width, c.height, c.lines);
        const double u = c.unit;
        EXPECT_DOUBLE_EQ(l.unit, u) << c.height;
        EXPECT_EQ(l.title, QPointF(0.05 * u, 0.05 * u));
        EXPECT_EQ(l.map, QRectF(0.05 * u, 0.1 * u, 0.8 * u, 0.8 * u));
        EXPECT_EQ(l.legendPicture, QRectF(0.05 * u, 0.95 * u, 0.2 * u, 0.2 * u));
        ASSERT_EQ(l.legendLines.size(), c.lines);
        if (c.lines == 5) {
            EXPECT_EQ(l.legendLines[0], QPointF(0.28 * u, 0.96 * u));
            EXPECT_EQ(l.legendLines[4], QPointF(0.28 * u, 1.12 * u));
            EXPECT_LE(1.2 * u, c.height);
        }
    }
}

// Tab reads a column of controls down before the next: two lists of check boxes side by side,
// their rows 22 and 26 pixels apart, were read across as one row while their rows nearly met,
// so that Tab went from one list to the other and back. Controls on one line (a label and its
// box, a row of buttons) are still read left to right.
TEST(Windows, TabReadsColumnsOfBoxesDownAndLinesAcross) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(7000, 5000);
    auto* frame = w.place(new QGroupBox("Columns"), "Frame1", 120, 120, 6600, 3000);
    for (int i = 0; i < 4; ++i)
        w.place(new CheckBox(QString("left %1").arg(i)), QString("L%1").arg(i).toLatin1(), 120,
                300 + 330 * i, 2000, 285, frame);
    for (int i = 0; i < 6; ++i)
        w.place(new CheckBox(QString("right %1").arg(i)), QString("R%1").arg(i).toLatin1(), 2400,
                300 + 390 * i, 2000, 285, frame);
    w.place(new QLabel("Name:"), "Label1", 120, 3300, 1000, 255);
    w.place(new TextBox, "Text1", 1200, 3270, 2000, 315);
    w.place(new QPushButton("OK"), "cmdOK", 120, 4000, 1000, 375);
    w.place(new QPushButton("Cancel"), "cmdCancel", 1300, 4000, 1000, 375);
    w.place(new QPushButton("Help"), "cmdHelp", 2500, 4000, 1000, 375);
    w.show();
    EXPECT_EQ(forms::testing::tabWalk(&w),
              (std::vector<std::string>{"L0", "L1", "L2", "L3", "R0", "R1", "R2", "R3", "R4", "R5",
                                        "Text1", "cmdOK", "cmdCancel", "cmdHelp"}));
}

// A screen reader names a grid's columns by its caption row, as a sighted user reads them; the
// caption row stays the grid's row 0 to the programs. Its column headers were "1", "2", "3".
TEST(Grid, ColumnsAreHeardByTheCaptionRow) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 4000);
    auto* grid = w.place(new FlexGrid, "Grid1", 120, 120, 5000, 2000);
    grid->setAccessibleName("Listing of all Outlier Sites");
    grid->setRows(3);
    grid->setCols(3);
    const QString captions[3] = {"Site", "X", "Y"};
    for (int c = 0; c < 3; ++c) {
        grid->setTextMatrix(0, c, captions[c]);
        grid->setTextMatrix(1, c, QString::number(c + 10));
    }
    grid->setCols(4); // a column added later has no caption yet, and no number either
    w.show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    // The header cells the toolkit hands out here are its caller's (no cache holds them): they
    // go through the cache to be deleted.
    const auto headerOf = [t](int row, int column) {
        const QList<QAccessibleInterface*> heads =
            t->cellAt(row, column)->tableCellInterface()->columnHeaderCells();
        const QString name = heads.size() == 1 ? heads.front()->text(QAccessible::Name)
                                               : QString("(%1 headers)").arg(heads.size());
        for (QAccessibleInterface* h : heads)
            if (QAccessible::uniqueId(h) == 0)
                QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(h));
        return name;
    };
    // The toolkit's rows are the rows of data, the grid's 1 and 2.
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(t->cellAt(0, c), nullptr);
        EXPECT_EQ(headerOf(0, c), c < 3 ? captions[c] : QString());
    }
    EXPECT_EQ(grid->textMatrix(0, 1), "X");
    EXPECT_EQ(grid->textMatrix(1, 1), "11");
    grid->setTextMatrix(0, 1, "Easting"); // a caption changed later is heard as it reads
    EXPECT_EQ(headerOf(1, 1), "Easting");
}

// A screen reader heard the caption row as the grid's first row of data ("table with 9 rows"
// for 8 outliers) and the focus opened on a caption. The caption row is heard as the column
// headers only, the programs still find it at row 0, and it is drawn as it was: as the first row
// of cells.
TEST(Grid, TheCaptionRowIsHeardAsHeadersOnlyAndDrawnAsBefore) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(11000, 3000);
    auto* grid = w.place(new FlexGrid, "Grid1", 120, 120, 5000, 2000);
    grid->setAccessibleName("Listing of all Outlier Sites");
    const QString texts[3][3] = {
        {"Site ID", "X Coordinate of the site", "Y"}, {"8", "10.5", "3"}, {"12", "11", "4.25"}};
    grid->setRows(3);
    grid->setCols(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setTextMatrix(r, c, texts[r][c]);
    grid->setCellBold(0, 2, true);
    grid->setColWidthTwips(0, 1000);
    // The grid as it drew its caption row: as the first row of its cells.
    auto* before = w.place(new QTableWidget(3, 3), "Before", 5500, 120, 5000, 2000);
    before->horizontalHeader()->setVisible(false);
    before->verticalHeader()->setVisible(false);
    before->verticalHeader()->setDefaultSectionSize(px(240));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* it = new QTableWidgetItem(texts[r][c]);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            it->setTextAlignment(r == 0 ? Qt::Alignment(Qt::AlignCenter)
                                        : Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0)
                it->setBackground(before->palette().button());
            before->setItem(r, c, it);
        }
    // Its hidden header held the captions, for a screen reader to name the columns by.
    for (int c = 0; c < 3; ++c)
        before->setHorizontalHeaderItem(c, new QTableWidgetItem(texts[0][c]));
    QFont bold = before->item(0, 2)->font();
    bold.setBold(true);
    before->item(0, 2)->setFont(bold);
    before->setColumnWidth(0, px(1000));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    grid->clearFocus();
    ASSERT_FALSE(before->hasFocus());
    EXPECT_EQ(grid->grab().toImage(), before->grab().toImage());
    // Widened to their texts, caption included, as before.
    grid->resizeColumnsToContents();
    before->resizeColumnsToContents();
    EXPECT_EQ(grid->grab().toImage(), before->grab().toImage());

    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->textMatrix(0, 1), "X Coordinate of the site");
    EXPECT_EQ(grid->textMatrix(1, 0), "8");
    EXPECT_EQ(grid->textMatrix(2, 2), "4.25");

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->columnCount(), 3);
    ASSERT_NE(t->cellAt(0, 0), nullptr);
    EXPECT_EQ(t->cellAt(0, 0)->text(QAccessible::Name), "8");
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    QAccessibleInterface* focused = table->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), "8");
    ASSERT_NE(focused->tableCellInterface(), nullptr);
    EXPECT_EQ(focused->tableCellInterface()->rowIndex(), 0);
}

// Boxes whose rows line up answer their row (the alternatives a row's caption asks for): they
// are read across, row by row, as before.
TEST(Windows, TabReadsBoxesInRowsThatLineUpAcross) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(7000, 3000);
    for (int r = 0; r < 3; ++r) {
        w.place(new QLabel(QString("Column %1:").arg(r + 4)), QString("Label%1").arg(r).toLatin1(),
                120, 300 + 270 * r, 1500, 255);
        for (int k = 0; k < 2; ++k)
            w.place(new CheckBox(QString("choice %1").arg(k)),
                    QString("Check%1%2").arg(r).arg(k).toLatin1(), 2000 + 1560 * k, 285 + 270 * r,
                    1500, 270);
    }
    w.show();
    EXPECT_EQ(forms::testing::tabWalk(&w),
              (std::vector<std::string>{"Check00", "Check01", "Check10", "Check11", "Check20",
                                        "Check21"}));
}

namespace {

std::string rulesHeard;
int listenerHeard = 0;
template <char Name> void rule(QAccessibleEvent* e) {
    rulesHeard += Name;
    passOnUpdate(rule<Name>, e);
}

} // namespace

// The program's rules over what a screen reader is told (the menus', the text boxes') stand in
// one chain over the handler found: each once, whichever joins first and however often. Each
// rule once put itself over the handler it found, so that one joining again after the other made
// a loop, and the first event told went round it until the stack ran out.
TEST(Accessibility, EachRuleOfTheChainHearsAnEventOnceWhateverTheOrderOfJoining) {
    struct Case {
        std::vector<UpdateRule> joins;
        std::string heard; // latest joined first
    };
    const Case cases[] = {
        {{rule<'a'>, rule<'b'>, rule<'a'>, rule<'b'>, rule<'a'>}, "ba"},
        {{rule<'d'>, rule<'c'>, rule<'c'>, rule<'d'>, rule<'c'>}, "cdba"},
    };
    QWidget told;
    for (const Case& c : cases) {
        QAccessible::installUpdateHandler([](QAccessibleEvent*) { ++listenerHeard; });
        // The program's own rules too, as a test and the program's start put them again.
        tellFocusInMenus();
        tellTextBoxCaretsAfterFocus();
        for (const UpdateRule r : c.joins) {
            joinUpdates(r);
            tellFocusInMenus();
            tellTextBoxCaretsAfterFocus();
        }
        const QAccessible::UpdateHandler chain = QAccessible::installUpdateHandler(nullptr);
        rulesHeard.clear();
        listenerHeard = 0;
        QAccessibleEvent e(&told, QAccessible::NameChanged);
        chain(&e);
        EXPECT_EQ(rulesHeard, c.heard);
        EXPECT_EQ(listenerHeard, 1) << "the handler under the chain";
    }
    // Back to the rules over the toolkit's own telling, as the program starts with them.
    tellTextBoxCaretsAfterFocus();
}
