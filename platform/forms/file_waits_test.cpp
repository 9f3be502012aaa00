// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/file_waits.h"

#include "forms/dialogs_detail.h"
#include "forms/kept_messages.h"
#include "forms/lifetime.h"
#include "forms/platform.h"
#include "forms/screen_reader.h"
#include "forms/testing/modal.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/scripted.h"
#include "forms/testing/windowmouse.h"
#include "forms/testing/x11.h"
#include "forms/window.h"
#include "runtime/file_group_notices.h"
#include "runtime/files_testing.h"
#include "testing/other_write.h"
#include "testing/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Another program at work in a folder: it holds the folder's lock, in the name of a process that
// runs (this test's parent).
struct OtherProgram {
    explicit OtherProgram(const tavotest::TempDir& dir) : folder(dir.path().string()) {
        EXPECT_TRUE(rt::testing::takeLockAs(folder, ::getppid()));
    }
    ~OtherProgram() { done(); }
    void done() { rt::testing::dropLockAs(folder, ::getppid()); }
    std::string folder;
};

// A save kept waiting for another program's lock froze its window: no timer ran, no repaint, no
// wait cursor, for the ten seconds it waited. The wait happens outside the save: between two
// tries the program answers the window system under the wait cursor, and what the user types
// waits for it.
TEST(FileWaits, AWaitingSaveKeepsTheProgramAnswering) {
    tavotest::TempDir dir;
    dir.write("north.prd", "old");
    forms::testing::ScriptedDialogs d;
    const forms::FileNotices notices(d, "TAVO-VEDI");
    const OtherProgram other(dir);
    const long long wait = rt::testing::setLockWait(300);
    int ticks = 0, underWaitCursor = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor* c = QApplication::overrideCursor();
        underWaitCursor += c && c->shape() == Qt::WaitCursor;
    });
    timer.start(10);
    std::size_t failed = 9;
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}, &failed).error(),
              rt::SysError::FolderBusy);
    timer.stop();
    rt::testing::setLockWait(wait);
    EXPECT_EQ(failed, 0u);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(underWaitCursor, ticks);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dir.read("north.prd"), "old");
    // Once the wait is over, the user is told whose the folder is (AWaitThatRunsOut...).
    EXPECT_EQ(d.messages().size(), 1u);
}

// While a save waited for another program's lock, a second save of the same folder from a
// timer waited in a loop of its own, took the lock first and wrote; then the first wrote its
// older bytes over it, both reporting success. The second is refused at once, group or single
// file, and the first's bytes are what stands.
TEST(FileWaits, ASaveAskedDuringAnothersWaitIsRefused) {
    forms::testing::ScriptedDialogs d;
    tavotest::TempDir dir;
    dir.write("north.prd", "old prd");
    dir.write("north.var", "old var");
    OtherProgram other(dir);
    rt::SysError second = rt::SysError::None, single = rt::SysError::None;
    int tries = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++tries == 1) {
            second =
                forms::saveFiles(
                    d, {{dir / "north.prd", "timer's prd"}, {dir / "north.var", "timer's var"}}, {})
                    .error();
            single = rt::replaceFile(dir / "north.var", "timer's var");
        } else if (tries == 2) {
            other.done(); // the other program finishes
        }
    });
    timer.start(5);
    EXPECT_EQ(forms::saveFiles(
                  d, {{dir / "north.prd", "first prd"}, {dir / "north.var", "first var"}}, {})
                  .error(),
              rt::SysError::None);
    timer.stop();
    EXPECT_GE(tries, 2);
    EXPECT_EQ(second, rt::SysError::FolderBusyHere);
    EXPECT_EQ(single, rt::SysError::FolderBusyHere);
    EXPECT_EQ(rt::sysErrorText(second), "This program is still saving files in this folder");
    EXPECT_EQ(dir.read("north.prd"), "first prd");
    EXPECT_EQ(dir.read("north.var"), "first var");
    // Once it is done, the folder is the program's to save again.
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "later prd"}}, {}).error(),
              rt::SysError::None);
    EXPECT_EQ(rt::replaceFile(dir / "north.var", "later var"), rt::SysError::None);
}

// A window closed while a save waited for another program (by a timer, by the program's end)
// was deleted in the wait's own event loop, under the code that saves from it and goes on in it
// once the save returns. It is kept, hidden, until the wait is over, and deleted after.
TEST(FileWaits, AWindowClosedDuringTheWaitIsKeptUntilItIsOver) {
    forms::testing::ScriptedDialogs d;
    tavotest::TempDir dir;
    OtherProgram other(dir);
    auto* closing = new forms::FormWindow(forms::programWindow);
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->show();
    const QPointer<QWidget> window(closing);
    int tries = 0;
    bool keptThrough = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++tries == 1) {
            closing->closeWithoutAsking();
        } else if (tries == 3) {
            keptThrough = window && window->isHidden();
            other.done();
        }
    });
    timer.start(5);
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), rt::SysError::None);
    timer.stop();
    ASSERT_GE(tries, 3);
    EXPECT_TRUE(keptThrough);
    EXPECT_TRUE(window) << "kept until the save has returned to its caller";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// The last window closed during a save's wait (from a timer) ended the program: from then on
// every pause of the wait returned at once, and the wait tried the lock as fast as the machine
// went for the rest of its time (1,557 tries in 400 ms), the window system unanswered. A notice
// was then "shown" in a box that returned at once, and its record marked told: never told
// again. The program's own exit step ("Do you really wish to Exit?" answered Yes) did the same,
// as it never marked the program's end. Later the pause the end cut short still counted as the
// time between two tries: the next try came at once. Its refusal then came up as the program's
// last act, after the last window closed or during a logout. The wait sleeps between its tries,
// never less than their time, and nothing is shown once the end is asked: the notices are left
// for the next start, however the program ends.
TEST(FileWaits, TheProgramsEndDuringAWaitNeitherSpinsNorLosesANotice) {
    for (const bool exitStep : {false, true}) {
        SCOPED_TRACE(exitStep ? "the exit step" : "the close box");
        tavotest::TempDir dir;
        forms::testing::ScriptedDialogs d;
        forms::KeptAtEnd windows(d);
        const forms::FileNotices notices(windows, "TAVO-VEDI");
        const OtherProgram other(dir);
        const long long wait = rt::testing::setLockWait(300);
        static std::vector<std::chrono::steady_clock::time_point> tries;
        tries.clear();
        const rt::testing::LockTryFunction lock =
            rt::testing::setLockTry([](int) { tries.push_back(std::chrono::steady_clock::now()); });
        {
            const forms::LastWindowRule rule([] { QCoreApplication::exit(0); });
            auto* last = new forms::FormWindow(forms::programWindow);
            last->setAttribute(Qt::WA_DeleteOnClose);
            last->show();
            QTimer::singleShot(30, last, [last, exitStep] {
                if (exitStep)
                    forms::quitApplication();
                else
                    last->closeWithoutAsking();
            });
            rt::detail::queueNotice("A save cut off was not finished.");
            EXPECT_EQ(forms::saveFiles(windows, {{dir / "north.prd", "new"}},
                                       {"TAVO-VEDI", "The design has not been saved."})
                          .error(),
                      rt::SysError::FolderBusy);
            EXPECT_TRUE(forms::programEnding());
            // Any other dialog as cancelled, as the desktop's return at once then; a question
            // as by Esc, unasked.
            EXPECT_EQ(windows.msgBox("Replace it?", forms::Buttons::YesNo, "TAVO-VEDI"),
                      forms::Answer::No);
            EXPECT_EQ(windows.inputBox("Field ID?", "TAVO-VEDI", "NF01"), "");
            EXPECT_FALSE(windows.openFile({}));
            EXPECT_FALSE(windows.saveFile({}));
        }
        rt::testing::setLockTry(lock);
        rt::testing::setLockWait(wait);
        EXPECT_LE(tries.size(), 300u / 20 + 2);
        for (std::size_t i = 1; i < tries.size(); ++i)
            EXPECT_GE(tries[i] - tries[i - 1], std::chrono::milliseconds(18))
                << "try " << i << " came before its time";
        EXPECT_TRUE(d.messages().empty());
        EXPECT_EQ(rt::takeFileNotices().size(), 1u) << "the cut-off save, left for the next start";
        // The program's loop has returned: nothing comes up.
        forms::showKeptMessages(d);
        EXPECT_TRUE(d.messages().empty());
        // The toolkit's loops run again once the program's own loop has started anew.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window whose unload step would ask the program's own question (which the test records).
struct Asking : forms::FormWindow {
    explicit Asking(forms::ProgramWindow w) : forms::FormWindow(w) {}
    explicit Asking(QWidget& opener) : forms::FormWindow(opener) {}
    bool* asked = nullptr;
    bool formUnload() override {
        *asked = true;
        return false;
    }
};

// Closing a program while a save waited for another program asked the program's own questions
// ("No sample designs have been created! Do you still wish to exit?"), and a Yes ended a save the
// user never chose to give up. A close that ends the program (its first window, or its last one
// shown) says that a save is waiting and asks first: No waits, the program and the save going on;
// Yes gives the save up at once, and the program ends without its own questions. A window
// closed beside others ends nothing and asks nothing.
TEST(FileWaits, EndingTheProgramDuringAWaitAsksWhetherToWaitForTheSave) {
    struct Case {
        const char* how;
        bool beside;                         // the window closed has its opener shown beside it
        std::optional<forms::Answer> answer; // to the question, none when none is asked
        rt::SysError saved;
        bool ended;
    };
    const Case cases[] = {
        {"No waits for the save", false, forms::Answer::No, rt::SysError::None, false},
        {"Yes gives the save up", false, forms::Answer::Yes, rt::SysError::SaveGivenUp, true},
        {"a window beside another", true, std::nullopt, rt::SysError::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        tavotest::TempDir dir;
        dir.write("north.prd", "old");
        forms::testing::ScriptedDialogs d;
        const forms::FileNotices notices(d, "TAVO-VEDI");
        OtherProgram other(dir);
        const long long wait = rt::testing::setLockWait(60000);
        static int tries;
        tries = 0;
        const rt::testing::LockTryFunction lock = rt::testing::setLockTry([](int) { ++tries; });
        bool shownAfter = false, unloadAsked = false;
        {
            const forms::LastWindowRule rule([] { QCoreApplication::exit(0); });
            const QPointer<Asking> main = new Asking(forms::programWindow);
            main->asked = &unloadAsked;
            main->setAttribute(Qt::WA_DeleteOnClose);
            main->show();
            const QPointer<Asking> child = new Asking(static_cast<QWidget&>(*main));
            child->asked = &unloadAsked;
            child->setAttribute(Qt::WA_DeleteOnClose);
            child->show();
            forms::FormWindow* closed = c.beside ? child.data() : main.data();
            if (!c.beside)
                child->closeWithoutAsking();
            if (c.answer)
                d.answer(*c.answer);
            const QPointer<QWidget> watched(closed);
            int ticks = 0;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (++ticks == 2) {
                    closed->close();
                    shownAfter = watched && watched->isVisible();
                } else if (ticks == 4) {
                    other.done();
                }
            });
            timer.start(5);
            EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), c.saved);
            timer.stop();
            EXPECT_EQ(forms::programEnding(), c.ended);
            if (c.ended) {
                EXPECT_LE(tries, 4) << "the wait went on after the save was given up";
                // The step whose save was given up tells nothing more, not even at the end.
                forms::KeptAtEnd atEnd(d);
                atEnd.msgBox("Error!  The design file could not be written.", forms::Buttons::OK,
                             "TAVO-VEDI");
                forms::showKeptMessages(d);
            }
            for (const QPointer<Asking>& w : {child, main})
                if (w)
                    w->closeWithoutAsking();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        rt::testing::setLockTry(lock);
        rt::testing::setLockWait(wait);
        if (c.ended) {
            // The toolkit's loops run again once the program's own loop has started anew.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QApplication::exec();
        }
        EXPECT_EQ(shownAfter, !c.ended && !c.beside);
        EXPECT_FALSE(unloadAsked && c.ended) << "its own question asked as well";
        EXPECT_EQ(dir.read("north.prd"), c.saved == rt::SysError::None ? "new" : "old");
        const auto shown = d.messages();
        if (c.answer) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      "A save is waiting for another program to finish its work in " +
                          dir.path().filename().string() +
                          ".\nDo you still wish to exit? The save will be given up and its "
                          "data not saved.\nChoose No to wait for the save.");
            EXPECT_EQ(shown[0].title, "TAVO-VEDI");
            EXPECT_EQ(shown[0].buttons, forms::Buttons::YesNoDefaultNo) << "Enter waits";
            EXPECT_TRUE(shown[0].beepBefore);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_TRUE(rt::takeFileNotices().empty()) << "a save given up is told again";
    }
}

// A save asked from a timer while another waited, in a second folder another program also held,
// waited inside the first one's wait. Ending the program then gave up the inner save alone: the
// outer went on trying, the program gone from the screen, for the rest of its ten seconds. The
// question names the innermost save's folder; a Yes gives up every save waiting, and nothing
// more is told of them.
TEST(FileWaits, EndingTheProgramGivesUpEverySaveWaiting) {
    tavotest::TempDir outerDir, innerDir;
    forms::testing::ScriptedDialogs d;
    const forms::FileNotices notices(d, "TAVO-VEDI");
    OtherProgram outerHeld(outerDir), innerHeld(innerDir);
    const long long wait = rt::testing::setLockWait(60000);
    static int tries;
    tries = 0;
    const rt::testing::LockTryFunction lock = rt::testing::setLockTry([](int) { ++tries; });
    std::optional<rt::SysError> inner;
    int triesAfterInner = 0;
    {
        const forms::LastWindowRule rule([] { QCoreApplication::exit(0); });
        const QPointer<forms::FormWindow> main = new forms::FormWindow(forms::programWindow);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        d.answer(forms::Answer::Yes);
        int innerBegan = -1;
        bool closed = false;
        // Two timers: Qt fires no timer again inside its own slot's event loops.
        QTimer saving, closing;
        QObject::connect(&saving, &QTimer::timeout, [&] {
            if (innerBegan < 0 && tries >= 2) {
                innerBegan = tries;
                inner = forms::saveFiles(d, {{innerDir / "inner.prd", "inner"}}, {}).error();
                triesAfterInner = tries;
            }
        });
        QObject::connect(&closing, &QTimer::timeout, [&] {
            if (innerBegan >= 0 && !inner && !closed && tries >= innerBegan + 2 && main) {
                closed = true;
                main->close();
            }
        });
        saving.start(5);
        closing.start(5);
        EXPECT_EQ(forms::saveFiles(d, {{outerDir / "outer.prd", "outer"}}, {}).error(),
                  rt::SysError::SaveGivenUp);
        saving.stop();
        closing.stop();
        EXPECT_TRUE(forms::programEnding());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rt::testing::setLockTry(lock);
    rt::testing::setLockWait(wait);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    EXPECT_EQ(inner, rt::SysError::SaveGivenUp);
    EXPECT_LE(tries - triesAfterInner, 1) << "the outer wait went on after the program's end";
    const auto shown = d.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "A save is waiting for another program to finish its work in " +
                                 innerDir.path().filename().string() +
                                 ".\nDo you still wish to exit? The save will be given up and "
                                 "its data not saved.\nChoose No to wait for the save.");
    EXPECT_FALSE(std::filesystem::exists(outerDir / "outer.prd"));
    EXPECT_FALSE(std::filesystem::exists(innerDir / "inner.prd"));
}

// On the desktop a message kept for the end is a real box once the program's loop has returned:
// the toolkit's loops run again then, and the user reads it before the program exits.
TEST(FileWaits, AMessageKeptForTheEndComesUpAfterTheLoop) {
    forms::QtDialogs desktop;
    forms::KeptAtEnd windows(desktop);
    {
        const forms::LastWindowRule rule([] { QCoreApplication::exit(0); });
        auto* last = new forms::FormWindow(forms::programWindow);
        last->setAttribute(Qt::WA_DeleteOnClose);
        last->show();
        QTimer::singleShot(0, last, [&windows] {
            forms::quitApplication();
            windows.msgBox("Error!  The design file could not be written.", forms::Buttons::OK,
                           "TAVO-VEDI");
        });
        QApplication::exec();
    }
    QString shown;
    forms::testing::whenModal([&shown](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        box->close();
    });
    forms::showKeptMessages(desktop);
    EXPECT_EQ(shown, "Error!  The design file could not be written.");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A wait for another program was silent (the cursor alone changed) and what the user gave
// meanwhile was dropped unheard. A wait that lasts is shown in the caption of the window the
// user works in and told to a screen reader, and so is its end where no box tells it; a wait the
// other program ends at once stays quiet. A wait that ran out was heard as "Not saved", then
// told again by two boxes; a No to replacing a file the other program wrote meanwhile was heard
// as the save having failed. Each is told once, by its box.
TEST(FileWaits, AWaitThatLastsIsShownAndToldWithItsEnd) {
    forms::testing::ScriptedDialogs d;
    struct Case {
        const char* what;
        int releaseAtTick; // the timer's tick at which the other program is done; 0 for never
        bool writes;       // the other program wrote the file the save replaces
        rt::SysError result;
        QString start, end; // told, empty for nothing
        std::size_t boxes;  // shown after the wait
    };
    const QString waiting = "Waiting for another program to finish its work in ";
    tavotest::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().filename().string());
    const Case cases[] = {
        {"done at once", 1, false, rt::SysError::None, {}, {}, 0},
        {"done later", 20, false, rt::SysError::None, waiting + folder + "…",
         "Saved in " + folder + ": the other program has finished.", 0},
        {"never done", 0, false, rt::SysError::FolderBusy, waiting + folder + "…", {}, 1},
        {"done, its file kept",
         20,
         true,
         rt::SysError::KeptOthersFile,
         waiting + folder + "…",
         {},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.clear();
        ASSERT_EQ(rt::replaceFile(dir / "north.prd", "old"), rt::SysError::None);
        if (c.writes)
            d.answer(forms::Answer::No);
        QWidget window;
        window.setWindowTitle("North");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        OtherProgram other(dir);
        const long long wait = rt::testing::setLockWait(c.releaseAtTick ? 60000 : 400);
        int ticks = 0;
        QString told, caption = window.windowTitle();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 15) {
                told = forms::lastAnnouncement(&window);
                caption = window.windowTitle();
            }
            if (ticks == c.releaseAtTick) {
                if (c.writes)
                    tavotest::otherProgramSaves(dir / "north.prd", "theirs");
                other.done();
            }
        });
        timer.start(20);
        EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), c.result);
        timer.stop();
        rt::testing::setLockWait(wait);
        EXPECT_EQ(told, c.start);
        EXPECT_EQ(caption, c.start.isEmpty() ? "North" : "North - waiting for another program");
        EXPECT_EQ(forms::lastAnnouncement(&window), c.end.isEmpty() ? c.start : c.end)
            << "the end heard besides its box";
        EXPECT_EQ(window.windowTitle(), "North");
        EXPECT_EQ(d.messages().size(), c.boxes);
        EXPECT_TRUE(rt::takeFileNotices().empty());
    }
}

// Keys and clicks the user gave while a save waited for another program were dropped unheard
// (or, delivered at once, ran the program's code inside its save). Each is refused then and
// there with a beep and told: neither inside the wait nor after it does a key reach its box, a
// click its button or a shortcut its menu entry.
TEST(FileWaits, InputDuringTheWaitIsRefusedAndTold) {
    forms::testing::ScriptedDialogs d;
    tavotest::TempDir dir;
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* button = new QPushButton("Save", &window);
    button->setGeometry(0, 40, 100, 30);
    auto* entry = new QAction("Save", &window);
    entry->setShortcut(QKeySequence("Ctrl+S"));
    window.addAction(entry);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    int clicks = 0, chosen = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(entry, &QAction::triggered, [&] { ++chosen; });
    OtherProgram other(dir);
    const long long wait = rt::testing::setLockWait(60000);
    int ticks = 0;
    QString told;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            forms::testing::windowKey(&window, Qt::Key_A, {}, "a");
            forms::testing::WindowMouse(&window).click(Qt::LeftButton, QPointF(50, 55));
            forms::testing::windowKey(&window, Qt::Key_S, Qt::ControlModifier);
            told = forms::lastAnnouncement(&window);
        } else if (ticks == 3) {
            other.done();
        }
    });
    timer.start(5);
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), rt::SysError::None);
    timer.stop();
    rt::testing::setLockWait(wait);
    EXPECT_EQ(told, "Not taken: waiting for another program to finish its work in " +
                        QString::fromStdString(dir.path().filename().string()) + ".");
    QCoreApplication::processEvents();
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(chosen, 0);
    // Once the wait is over, the window takes the user's input again.
    forms::testing::windowKey(&window, Qt::Key_A, {}, "a");
    forms::testing::WindowMouse(&window).click(Qt::LeftButton, QPointF(50, 55));
    forms::testing::windowKey(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "a");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, 1);
}

// What the wait lets through: a box the program brings up meanwhile takes the user's keys, as
// it must be answered; the program's own input goes on; the refusal is told once a wait, not at
// every key; a caption the program set meanwhile is the program's and stays.
TEST(FileWaits, TheWaitRefusesTheUserOnlyAndTellsItOnce) {
    forms::testing::ScriptedDialogs d;
    tavotest::TempDir dir;
    QWidget window;
    window.setWindowTitle("North");
    auto* box = new QLineEdit(&window);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    OtherProgram other(dir);
    const long long wait = rt::testing::setLockWait(60000);
    int ticks = 0;
    QString toldAgain, answered;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        switch (++ticks) {
        case 1:
            forms::testing::windowKey(&window, Qt::Key_A, {}, "a");
            break;
        case 2: {
            forms::announce(&window, "Something else");
            QKeyEvent own(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
            QCoreApplication::sendEvent(box, &own);
            forms::testing::windowKey(&window, Qt::Key_A, {}, "a");
            toldAgain = forms::lastAnnouncement(&window);
            break;
        }
        case 3:
            window.setWindowTitle("South");
            break;
        case 4: {
            timer.stop();
            QDialog question(&window);
            auto* answer = new QLineEdit(&question);
            QTimer::singleShot(0, &question, [&] {
                answer->setFocus();
                forms::testing::windowKey(&question, Qt::Key_C, {}, "c");
                answered = answer->text();
                question.accept();
            });
            question.exec();
            timer.start(5);
            break;
        }
        case 6:
            other.done();
            break;
        }
    });
    timer.start(5);
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), rt::SysError::None);
    timer.stop();
    rt::testing::setLockWait(wait);
    EXPECT_EQ(box->text(), "b") << "the program's own key goes on, the user's are refused";
    EXPECT_EQ(toldAgain, "Something else") << "a refusal is told once a wait";
    EXPECT_EQ(answered, "c") << "a box brought up during the wait takes the user's keys";
    EXPECT_EQ(window.windowTitle(), "South");
}

// On the desktop: a click the user gave while a save waited for another program came in the
// window system's queue and was lost to it. It reaches the program inside the wait, is refused
// with a beep and told, and never reaches its button, inside the wait or after it.
TEST(FileWaitsDesktop, AClickDuringTheWaitIsRefusedAndTold) {
    forms::testing::ScriptedDialogs d;
    namespace x11 = forms::testing::x11;
    if (!x11::running())
        GTEST_SKIP() << "needs an X server";
    tavotest::TempDir dir;
    OtherProgram other(dir);
    QWidget saving;
    QPushButton button("Save", &saving);
    saving.resize(200, 100);
    button.setGeometry(0, 0, 200, 100);
    saving.show();
    x11::activate(&saving);
    ASSERT_TRUE(x11::waitFor([&] { return QApplication::activeWindow() == &saving; }));
    int clicks = 0;
    bool clicked = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!clicked) {
            clicked = true;
            x11::click(button.mapToGlobal(button.rect().center()));
        } else if (forms::lastAnnouncement(&saving).startsWith("Not taken")) {
            other.done();
        }
    });
    timer.start(10);
    const long long wait = rt::testing::setLockWait(60000);
    EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(), rt::SysError::None);
    rt::testing::setLockWait(wait);
    timer.stop();
    EXPECT_TRUE(forms::lastAnnouncement(&saving).startsWith("Saved in "));
    x11::waitFor([] { return false; }, 300);
    EXPECT_EQ(clicks, 0);
}

// A notice of the file operations is shown through the program's own dialogs once the save has
// returned, with a beep and the program's title, and no longer once the program ends.
TEST(FileWaits, NoticesAreShownAfterTheSave) {
    tavotest::TempDir dir;
    forms::testing::ScriptedDialogs d;
    // A save cut off there earlier, whose record cannot be read: told once, by the save's start.
    std::filesystem::create_directory(dir / "other");
    for (const std::filesystem::path& folder : {dir.path(), dir / "other"}) {
        std::ofstream(folder / ".filegroup.Qm7cT2") << "damaged";
        std::ofstream(folder / ".north.prd.Qm7cT2") << "new";
    }
    {
        const forms::FileNotices notices(d, "TAVO-VEDI");
        EXPECT_EQ(forms::saveFiles(d, {{dir / "north.prd", "new"}}, {}).error(),
                  rt::SysError::None);
        ASSERT_EQ(d.messages().size(), 1u) << d.messages().front().text;
        EXPECT_EQ(d.last().title, "TAVO-VEDI");
        EXPECT_TRUE(d.last().beepBefore);
        EXPECT_EQ(d.last().text.rfind("A save cut off in " + dir.path().string(), 0), 0u)
            << d.last().text;
    }
    EXPECT_EQ(forms::saveFiles(d, {{dir / "gone" / "north.prd", "new"}}, {}).error(),
              rt::SysError::PathNotFound);
    EXPECT_EQ(forms::saveFiles(d, {{dir / "other" / "north.prd", "new"}}, {}).error(),
              rt::SysError::None);
    EXPECT_EQ(d.messages().size(), 1u);
    EXPECT_EQ(rt::takeFileNotices().size(), 1u) << "left for a program that shows it";
}

// A save whose wait for another program ran out was told three times: heard as "Not saved", a
// box naming the holder ("Save again once that program is done."), then the step's own box
// ("Error!  The design file could not be written: ... Another program holds this folder locked
// ...: try again once it is done"). It is told once, in one box with the step's title: the
// holder named with what clears it (on a share, when a lock whose program has ended is taken
// over), then what the step leaves unsaved; the step has nothing to report. Where the holder let
// go before the box came up, the box says so rather than name a holder that is gone.
TEST(FileWaits, AWaitThatRunsOutIsToldOnceNamingItsHolder) {
    struct Case {
        const char* what;
        bool share; // another machine's lock on a share
        bool letGo; // the holder lets go while a notice is shown before the box
        std::string begins, ends;
    };
    tavotest::TempDir dir;
    const std::string unsaved = "\nNothing was saved. The design has not been saved.";
    const Case cases[] = {
        {"this machine's program", false, false,
         "The files of " + dir.path().string() + " are held by process " +
             std::to_string(::getppid()) + " of user ",
         ". Save again once that program is done." + unsaved},
        {"another machine's lock", true, false,
         "The files of " + dir.path().string() +
             " are held by process 4711 of user root on lab-3 since ",
         ". A lock whose program has ended is taken over once it has not been renewed for 2 "
         "minutes: save again then." +
             unsaved},
        {"let go before the box", false, true,
         "The files of " + dir.path().string() +
             " were held by another program until this save's wait was over. It is done now: "
             "save again." +
             unsaved,
         unsaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forms::testing::ScriptedDialogs d;
        const forms::FileNotices notices(d, "TAVO-VEDI");
        const rt::testing::FolderKind kind = rt::testing::setFolderKind(
            c.share ? rt::testing::FolderKind::MachineLocal : rt::testing::FolderKind::Judged);
        const long long wait = rt::testing::setLockWait(200);
        std::optional<OtherProgram> other;
        if (c.share)
            dir.write(".filegroup.lock",
                      "tavo folder lock 1\nhost lab-3\nmachine another\nprocess 4711 "
                      "99\nuser 0 root\nsince " +
                          std::to_string(::time(nullptr)) + "\nkey 0123456789abcdef\n");
        else
            other.emplace(dir);
        if (c.letGo) {
            rt::detail::queueNotice("A save cut off was not finished.");
            d.whileNextShown([&other] { other.reset(); });
        }
        const forms::Saved saved = forms::saveFiles(
            d, {{dir / "north.prd", "new"}}, {"TAVO-Lorvane", "The design has not been saved."});
        rt::testing::setLockWait(wait);
        rt::testing::setFolderKind(kind);
        std::filesystem::remove(dir / ".filegroup.lock");
        EXPECT_EQ(saved.error(), rt::SysError::FolderBusy);
        EXPECT_TRUE(saved.told());
        EXPECT_FALSE(saved.failed()) << "the step would tell it again";
        ASSERT_EQ(d.messages().size(), c.letGo ? 2u : 1u);
        EXPECT_EQ(d.last().title, "TAVO-Lorvane");
        EXPECT_TRUE(d.last().beepBefore);
        EXPECT_EQ(d.last().buttons, forms::Buttons::OK);
        EXPECT_TRUE(d.last().text.starts_with(c.begins)) << d.last().text;
        EXPECT_TRUE(d.last().text.ends_with(c.ends)) << d.last().text;
        EXPECT_TRUE(rt::takeFileNotices().empty());
    }
}

// A folder under the lock's name, or a pipe under the break file's name of a lock whose holder is
// gone, was waited on for the whole wait, the window captioned and heard "Waiting for another
// program to finish its work in …": no program's work ends it. What no wait ends is refused at
// once, its one box naming what stands there and what clears it.
TEST(FileWaits, WhatNoWaitEndsIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::string name; // where it stands (a break file's: before the lock's key)
        bool goneLock;    // beside a lock whose holder is gone
        std::string says;
    };
    const Case cases[] = {
        {"a folder under the lock's name", ".filegroup.lock", false,
         " cannot be saved: a folder of user "},
        {"a pipe under a break file's name", ".filegroup.lock.", true,
         ", and it cannot be taken over: a pipe of user "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavotest::TempDir dir;
        forms::testing::ScriptedDialogs d;
        const forms::FileNotices notices(d, "TAVO-VEDI");
        const rt::testing::FolderKind kind =
            rt::testing::setFolderKind(rt::testing::FolderKind::MachineLocal);
        const long long wait = rt::testing::setLockWait(2000);
        static int tries;
        tries = 0;
        const rt::testing::LockTryFunction counted = rt::testing::setLockTry([](int) { ++tries; });
        if (c.goneLock) {
            const pid_t gone = ::fork();
            if (gone == 0)
                ::_exit(0);
            ::waitpid(gone, nullptr, 0);
            ASSERT_TRUE(rt::testing::takeLockAs(dir.path().string(), gone));
            std::ifstream lock(dir / ".filegroup.lock");
            std::string line;
            while (std::getline(lock, line) && !line.starts_with("key "))
                ;
            ASSERT_EQ(::mkfifo((dir / (c.name + line.substr(4))).c_str(), 0644), 0);
        } else {
            std::filesystem::create_directory(dir / c.name);
        }
        const forms::Saved saved = forms::saveFiles(
            d, {{dir / "north.prd", "new"}}, {"TAVO-VEDI", "The design has not been saved."});
        rt::testing::setLockTry(counted);
        rt::testing::setLockWait(wait);
        rt::testing::setFolderKind(kind);
        EXPECT_EQ(saved.error(), rt::SysError::FolderBusy);
        // One try and no other: a wait tries again until it runs out.
        EXPECT_EQ(tries, 1);
        ASSERT_EQ(d.messages().size(), 1u);
        EXPECT_NE(d.last().text.find(c.says), std::string::npos) << d.last().text;
        EXPECT_TRUE(d.last().text.ends_with(
            "Remove it or give it another name, then save again.\nNothing was saved. The design "
            "has not been saved."))
            << d.last().text;
    }
}

// The refusal as the desktop shows it: one real box, its text whole, its title the step's.
TEST(FileWaits, TheRefusalIsOneBoxOnTheDesktop) {
    tavotest::TempDir dir;
    forms::QtDialogs desktop;
    const forms::FileNotices notices(desktop, "TAVO-VEDI");
    const OtherProgram other(dir);
    const long long wait = rt::testing::setLockWait(100);
    int boxes = 0;
    QString title, text;
    const std::function<void(QWidget*)> answer = [&](QWidget* w) {
        ++boxes;
        title = w->windowTitle();
        text = static_cast<QMessageBox*>(w)->text();
        forms::testing::saveScreenshot(w, "wait_ran_out", dir.path());
        static_cast<QDialog*>(w)->accept();
    };
    forms::testing::whenModal(answer);
    EXPECT_EQ(forms::saveFiles(desktop, {{dir / "north.prd", "new"}},
                               {"TAVO-VEDI", "The design has not been saved."})
                  .error(),
              rt::SysError::FolderBusy);
    rt::testing::setLockWait(wait);
    QTest::qWait(50);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(title, "TAVO-VEDI");
    EXPECT_TRUE(text.startsWith(QString::fromStdString("The files of " + dir.path().string())))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nNothing was saved. The design has not been saved."));
}

// 200 cut-off saves made one notice of 601 lines, a box 8,500 pixels tall with its OK button off
// the screen. The longest notice, each of its lines a long path that wraps, is a box that fits a
// 1280x800 screen.
TEST(FileWaits, TheLongestNoticeFitsTheScreen) {
    const std::string folder = "/home/a-surveyor/TAVO-VEDI/data/" + std::string(40, 'n');
    rt::detail::Notice notice(
        "Saves cut off in " + folder +
            " were not finished, and their files are left as they stand:",
        "To keep a save's new contents, rename its hidden files over the files they belong to. "
        "Nothing more is done on the word of these records.",
        ", told when files are next saved there or when the program next starts");
    for (int i = 0; i < 200; ++i) {
        const std::string file = folder + "/north" + std::to_string(i);
        notice.add({"The save recorded in " + folder + "/.filegroup.Ab3xY9:",
                    file + ".var changed since the save began; the save's new contents are in " +
                        folder + "/.north.var.Ab3xY9",
                    file + ".prd is as it was; the save's new contents are in " + folder +
                        "/.north.prd.Ab3xY9"});
    }
    notice.queue();
    forms::QtDialogs dialogs;
    forms::FileNotices notices(dialogs, "TAVO-VEDI");
    QRect box;
    forms::testing::whenModal([&box](QWidget* w) {
        box = w->frameGeometry();
        static_cast<QDialog*>(w)->accept();
    });
    notices.showPending();
    ASSERT_TRUE(box.isValid());
    EXPECT_LE(box.width(), 1280);
    EXPECT_LE(box.height(), 800);
}

} // namespace
