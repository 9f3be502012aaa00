// SPDX-License-Identifier: GPL-3.0-or-later
// What Enter, Esc and a lone Alt do in a window, wherever the focus is.
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/window.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace forms;

namespace {

// The presses of every button of a window, by the button's name.
struct Presses {
    std::map<std::string, int> count;
    void follow(QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked,
                             [this, b] { ++count[b->objectName().toStdString()]; });
    }
    // The buttons pressed since the last call, a name for each press.
    std::string pressed() {
        std::string all;
        for (const auto& [name, n] : count)
            for (int i = 0; i < n; ++i)
                all += (all.empty() ? "" : " ") + name;
        count.clear();
        return all;
    }
};

void sendAlt(QWidget* to, QEvent::Type type, bool autoRepeat) {
    QKeyEvent e(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::AltModifier : Qt::NoModifier,
                QString(), autoRepeat);
    QApplication::sendEvent(to, &e);
}

} // namespace

// Enter in a frame with a step of its own finishes that step by the frame's own button: its
// default button, else its one button the user can press now (a Cancel aside) where the window
// named it the frame's step. Where the frame leaves the choice open, or the focus is outside any
// frame with buttons, the window's default button takes it. Enter typed in a new project's name
// pressed the window's OK, which imported into a project not yet made. A button is no step by
// standing alone in its frame: Enter pressed a frame's help button, a listing, and from a result
// label.
TEST(Keys, EnterInAFramePressesTheFramesOwnStep) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(9000, 7500);
    auto* outside = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    auto* ok = w.place(new QPushButton("OK"), "cmdOK", 120, 6500, 1000, 400);
    ok->setDefault(true);
    auto* create =
        w.place(new QGroupBox("Create a New Project Directory"), "Frame1", 120, 600, 4000, 1200);
    auto* name = w.place(new TextBox, "Text2", 120, 300, 2000, 315, create);
    setFrameStep(w.place(new QPushButton("Create"), "cmdCreate", 120, 720, 1000, 375, create));
    w.place(new QPushButton("&Cancel"), "cmdCreateCancel", 1300, 720, 1000, 375, create);
    auto* chosen = w.place(new QGroupBox("Chosen"), "Frame2", 4300, 600, 4000, 1200);
    auto* nested = w.place(new QGroupBox("Inner"), "Frame3", 120, 240, 2400, 600, chosen);
    auto* inner = w.place(new TextBox, "Text3", 120, 240, 2000, 315, nested);
    w.place(new QPushButton("Save"), "cmdSave", 120, 840, 1000, 375, chosen);
    w.place(new QPushButton("Print"), "cmdPrint", 1300, 840, 1000, 375, chosen)->setDefault(true);
    auto* open = w.place(new QGroupBox("Two ways on"), "Frame4", 120, 2000, 4000, 1200);
    auto* either = w.place(new TextBox, "Text4", 120, 300, 2000, 315, open);
    setFrameStep(w.place(new QPushButton("<<"), "cmdBack", 120, 720, 1000, 375, open));
    setFrameStep(w.place(new QPushButton(">>"), "cmdOn", 1300, 720, 1000, 375, open));
    // A frame whose only button is help, another whose only button shows a listing of what its
    // result counted.
    auto* plot = w.place(new QGroupBox("Plot Type"), "Frame5", 4300, 2000, 4000, 1200);
    auto* type = w.place(new OptionButton("Observed"), "Option1", 120, 300, 2000, 255, plot);
    w.place(new QPushButton("H"), "CHelp", 3000, 720, 400, 375, plot);
    auto* results = w.place(new QGroupBox("Results"), "Frame6", 120, 3400, 4000, 1200);
    w.place(new QLabel("Outliers:"), "Label1", 120, 300, 1500, 255, results);
    auto* count = w.place(new QLabel("3"), "Label2", 1700, 300, 500, 255, results);
    showResult(count, results->findChild<QLabel*>("Label1"));
    w.place(new QPushButton("List all Sites"), "cmdList", 120, 720, 2000, 375, results);
    // A result heard in a frame whose step stands ready.
    auto* saved = w.place(new QGroupBox("Save"), "Frame7", 4300, 3400, 4000, 1200);
    auto* total = w.place(new QLabel("12"), "Label3", 120, 300, 500, 255, saved);
    showResult(total);
    auto* answer = w.place(new OptionButton("yes"), "Option2", 700, 300, 1000, 255, saved);
    setFrameStep(w.place(new QPushButton("Save File"), "cmdSaveFile", 120, 720, 1500, 375, saved));
    w.place(new QPushButton("View"), "cmdView", 1800, 720, 1000, 375, saved)->hide();
    w.place(new QPushButton("Cancel"), "cmdCancel", 1300, 6500, 1000, 400);
    Presses p;
    p.follow(&w);
    w.show();

    const std::tuple<const char*, QWidget*, std::function<void()>, std::string> cases[] = {
        {"a box outside the frames", outside, [] {}, "cmdOK"},
        {"the new name", name, [] {}, "cmdCreate"},
        {"the new name, Create disabled", name,
         [&] { w.findChild<QPushButton*>("cmdCreate")->setEnabled(false); }, "cmdOK"},
        {"a frame inside a frame with a default button", inner, [] {}, "cmdPrint"},
        {"a frame with two steps", either, [] {}, "cmdOK"},
        {"a frame with one of its two steps hidden", either,
         [&] { w.findChild<QPushButton*>("cmdBack")->hide(); }, "cmdOn"},
        {"a frame whose only button is help", type, [] {}, "cmdOK"},
        {"a result in a frame whose only button lists", count, [] {}, "cmdOK"},
        {"the step's answer", answer, [] {}, "cmdSaveFile"},
        {"a result in a frame with a step", total, [] {}, "cmdOK"},
        {"a step beside a button that shows", answer,
         [&] { w.findChild<QPushButton*>("cmdView")->show(); }, "cmdOK"},
        {"a frame with no button the user can press", inner,
         [&] {
             for (const char* b : {"cmdSave", "cmdPrint"})
                 w.findChild<QPushButton*>(b)->setEnabled(false);
         },
         "cmdOK"},
    };
    for (const auto& [where, focus, before, expected] : cases) {
        SCOPED_TRACE(where);
        before();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(p.pressed(), expected);
        QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(p.pressed(), expected) << "the keypad's Enter";
    }
    // A focused button keeps Enter for itself, inside a frame too.
    auto* cancel = w.findChild<QPushButton*>("cmdCreateCancel");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(p.pressed(), "cmdCreateCancel");
}

// Esc presses the Cancel the user could press, else a Finished: not one in a frame that is not
// shown, and Esc with a modifier is not Esc (Shift or Ctrl held by mistake, a window manager's
// key).
TEST(Keys, EscPressesACancelTheUserCouldPressAndOnlyEscAlone) {
    FormWindow w{programWindow};
    w.setClientSizeTwips(6000, 3000);
    auto* box = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    auto* step = w.place(new QGroupBox("A step"), "Frame1", 120, 600, 4000, 900);
    w.place(new QPushButton("Cancel"), "cmdStepCancel", 120, 300, 1000, 375, step);
    step->hide();
    auto* cancel = w.place(new QPushButton("Cancel"), "cmdCancel", 120, 2000, 1000, 400);
    w.place(new QPushButton("Finished"), "cmdFinished", 1300, 2000, 1000, 400);
    Presses p;
    p.follow(&w);
    w.show();
    const std::tuple<const char*, Qt::KeyboardModifiers, std::string> cases[] = {
        {"Esc", Qt::NoModifier, "cmdCancel"},
        {"Shift+Esc", Qt::ShiftModifier, ""},
        {"Ctrl+Esc", Qt::ControlModifier, ""},
    };
    for (const auto& [how, modifiers, expected] : cases) {
        SCOPED_TRACE(how);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape, modifiers);
        EXPECT_EQ(p.pressed(), expected);
    }
    cancel->setEnabled(false);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(p.pressed(), "cmdFinished") << "its Cancel disabled";
}

// The menus open across the bar from any focus: F10 from a result label (the only thing Tab
// reaches in a main window that shows what was loaded), then Right goes to the next menu and Left
// to the one before, opened or marked. Right was said to read the label out again, and Left to
// do nothing.
TEST(Keys, F10ThenTheArrowsGoAcrossTheBarFromAResult) {
    FormWindow w{programWindow};
    QMenu* file = w.addMenu("mnuFile", "File");
    w.addItem(file, "mnuOpen", "Open");
    QMenu* edit = w.addMenu("mnuEdit", "Edit");
    w.addItem(edit, "mnuCopy", "Copy");
    w.addItem(w.addMenu("mnuHelp", "Help"), "mnuAbout", "About");
    w.setClientSizeTwips(6000, 3000);
    auto* caption = w.place(new QLabel("# of Sample Sites:"), "Label1", 120, 120, 2000, 255);
    auto* result = w.place(new QLabel("12"), "LblSS", 2200, 120, 1000, 255);
    showResult(result, caption);
    w.show();
    w.activateWindow();
    result->setFocus();
    // Keys go where the toolkit sends them: to the open menu, else to the focus.
    const auto press = [&w](Qt::Key key) {
        QWidget* to =
            QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w.focusWidget();
        QTest::keyClick(to, key);
    };
    press(Qt::Key_F10);
    EXPECT_EQ(w.menuBar()->activeAction(), file->menuAction());
    press(Qt::Key_Right);
    EXPECT_EQ(w.menuBar()->activeAction(), edit->menuAction());
    press(Qt::Key_Left);
    EXPECT_EQ(w.menuBar()->activeAction(), file->menuAction());
    while (QApplication::activePopupWidget())
        press(Qt::Key_Escape);
    press(Qt::Key_Escape);
}

// A lone Alt opens the menu bar when it is let go, once: not while it is held and the keyboard
// repeats it, and not after it was held for another key, however long it was held.
TEST(Keys, ALoneAltOpensTheMenuBarOnceLetGoNotWhileRepeating) {
    if (QGuiApplication::platformName().startsWith("wayland"))
        GTEST_SKIP() << "on Wayland a lone Alt marks the first menu (below)";
    FormWindow w{programWindow};
    QMenu* file = w.addMenu("mnuFile", "File");
    w.addItem(file, "mnuOpen", "Open");
    w.setClientSizeTwips(6000, 3000);
    auto* box = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    w.show();
    w.activateWindow();
    box->setFocus();

    // The keyboard repeats a held key as releases and presses marked as repeats.
    sendAlt(box, QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        sendAlt(box, QEvent::KeyRelease, true);
        sendAlt(box, QEvent::KeyPress, true);
    }
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "opened while Alt was held";
    sendAlt(box, QEvent::KeyRelease, false);
    EXPECT_EQ(QApplication::activePopupWidget(), file);
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(w.menuBar(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);

    box->setFocus();
    sendAlt(box, QEvent::KeyPress, false);
    QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
    sendAlt(box, QEvent::KeyRelease, true);
    sendAlt(box, QEvent::KeyPress, true);
    sendAlt(box, QEvent::KeyRelease, false);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Alt was held for another key";
}

// On Wayland a compositor opens no popup at a key's release: a lone Alt marks the first menu of
// the bar, and the next key pressed (Down) opens it. Runs on a Wayland compositor only.
TEST(Keys, OnWaylandALoneAltMarksTheFirstMenuAndDownOpensIt) {
    if (!QGuiApplication::platformName().startsWith("wayland"))
        GTEST_SKIP() << "runs on a Wayland compositor";
    FormWindow w{programWindow};
    QMenu* file = w.addMenu("mnuFile", "File");
    QAction* open = w.addItem(file, "mnuOpen", "Open");
    w.addMenu("mnuHelp", "Help");
    w.setClientSizeTwips(6000, 3000);
    auto* box = w.place(new TextBox, "Text1", 120, 120, 2000, 315);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    box->setFocus();
    const QRect fileAt = w.menuBar()->actionGeometry(file->menuAction());
    const QImage before = w.menuBar()->grab(fileAt).toImage();
    QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(box, Qt::Key_Alt);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w.menuBar()->activeAction(), file->menuAction());
    EXPECT_NE(w.menuBar()->grab(fileAt).toImage(), before) << "the marked menu looks unmarked";
    QTest::keyClick(w.menuBar(), Qt::Key_Down);
    EXPECT_EQ(QApplication::activePopupWidget(), file);
    QTest::keyClick(file, Qt::Key_Down);
    EXPECT_EQ(file->activeAction(), open);
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(w.menuBar(), Qt::Key_Escape);
}
