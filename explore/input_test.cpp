// SPDX-License-Identifier: GPL-3.0-or-later
// The exploration's input reaches each kind of control through the window system as a user's
// does: a click on a control that takes a click elsewhere than its middle, a menu entry two
// menus deep, a combo box entry in a list narrower than its rows, a slider's handle dragged to
// a value and moved by its keys, a text box typed over; and what a window tells, heard from the
// input on.
#include "input.h"

#include "forms/screen_reader.h"
#include "forms/testing/windowmouse.h"
#include "heard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace explore {
namespace {

// The runs fire no timer by the clock: neither may the input lean on one (a list that takes
// a release only after a while, a submenu that opens after the pointer rests).
struct NoClockTimers : QObject {
    NoClockTimers() { qApp->installEventFilter(this); }
    ~NoClockTimers() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Timer; }
};

struct Window {
    QMainWindow main;
    QPointer<QWidget> window = &main;
    QMenu* file = main.menuBar()->addMenu("File");
    QMenu* inner = file->addMenu("Import");
    QAction* first = file->addAction("First");
    QAction* deep = inner->addAction("Survey");
    QAction* onBar = main.menuBar()->addAction("Exit");
    QCheckBox* check = new QCheckBox("Log");
    QComboBox* combo = new QComboBox;
    QSlider* slider = new QSlider(Qt::Horizontal);
    QScrollBar* bar = new QScrollBar(Qt::Horizontal);
    QLineEdit* text = new QLineEdit("old");
    Window() {
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        for (QWidget* w : std::initializer_list<QWidget*>{check, combo, slider, bar, text})
            rows->addWidget(w);
        // A check box far wider than its box and caption: its middle takes no click.
        check->setMinimumWidth(400);
        for (int i = 1; i <= 6; ++i)
            combo->addItem(QString::number(i));
        combo->setMaximumWidth(60);
        slider->setRange(0, 100);
        slider->setPageStep(10);
        slider->setFocusPolicy(Qt::StrongFocus);
        // More values than pixels: a drag lands near its value, not on it.
        bar->setRange(0, 5000);
        main.setCentralWidget(body);
        main.resize(460, 300);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
};

TEST(Input, MenusTakeTheirEntriesAtAnyDepthAndCloseAfter) {
    Window w;
    QSignalSpy first(w.first, &QAction::triggered), deep(w.deep, &QAction::triggered),
        onBar(w.onBar, &QAction::triggered);
    QSignalSpy filled(w.inner, &QMenu::aboutToShow);
    NoClockTimers none;
    EXPECT_TRUE(chooseMenuEntry(w.window, w.deep, {w.file, w.inner}));
    EXPECT_EQ(deep.count(), 1);
    EXPECT_EQ(filled.count(), 1);
    EXPECT_TRUE(chooseMenuEntry(w.window, w.first, {w.file}));
    EXPECT_TRUE(chooseMenuEntry(w.window, w.onBar, {}));
    EXPECT_EQ(std::make_tuple(first.count(), deep.count(), onBar.count()),
              std::make_tuple(1, 1, 1));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // An entry its menu disables as it opens is not taken, and leaves no menu open.
    QObject::connect(w.inner, &QMenu::aboutToShow, w.deep, [&] { w.deep->setEnabled(false); });
    chooseMenuEntry(w.window, w.deep, {w.file, w.inner});
    EXPECT_EQ(deep.count(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(Input, ComboEntriesAreClickedInTheirOpenedList) {
    Window w;
    w.combo->setCurrentIndex(3);
    NoClockTimers none;
    QSignalSpy activated(w.combo, &QComboBox::activated);
    for (int i : {3, 0, 5, 5}) {
        EXPECT_TRUE(chooseComboEntry(w.window, w.combo, i)) << i;
        EXPECT_EQ(w.combo->currentIndex(), i);
    }
    // Choosing the entry already chosen is still a choice, as a user's click is.
    EXPECT_EQ(activated.count(), 4);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(Input, ButtonsSlidersAndTextBoxesTakeClicksKeysAndDrags) {
    Window w;
    NoClockTimers none;
    clickAt(w.window, w.check, buttonPlace(w.check));
    EXPECT_TRUE(w.check->isChecked());

    dragSlider(w.window, w.slider, 37);
    EXPECT_EQ(w.slider->value(), 37);
    sliderKey(w.window, w.slider, Qt::Key_PageUp);
    EXPECT_EQ(w.slider->value(), 47);
    EXPECT_EQ(QApplication::focusWidget(), w.slider);
    sliderKey(w.window, w.slider, Qt::Key_End);
    EXPECT_EQ(w.slider->value(), 100);
    dragSlider(w.window, w.bar, 2500);
    EXPECT_NEAR(w.bar->value(), 2500, 5000 / w.bar->width() + 1);

    clickAt(w.window, w.text, shownMiddle(w.text));
    forms::testing::windowKey(w.window, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : QString("12"))
        forms::testing::windowKey(w.window, c.unicode(), {}, QString(c));
    EXPECT_EQ(w.text->text(), "12");
}

// A refusal told to an earlier input stays the window's last announcement: only what the window
// tells once it is heard answers the input given then, and only the window's own.
TEST(Heard, OnlyWhatTheWindowTellsFromThenOnCounts) {
    QWidget window, other;
    forms::announce(&window, "Not taken: waiting for another program to finish its work in north.");
    const Heard heard(&window);
    EXPECT_TRUE(forms::lastAnnouncement(&window).startsWith("Not taken"));
    EXPECT_FALSE(heard.told("Not taken"));
    forms::announce(&other, "Not taken: waiting for another program to finish its work in north.");
    EXPECT_FALSE(heard.told("Not taken"));
    // Past the few announcements a window keeps, the oldest is told anew.
    for (int i = 0; i < 5; ++i)
        forms::announce(&window, "Saved.");
    EXPECT_FALSE(heard.told("Not taken"));
    forms::announce(&window, "Not taken: waiting for another program to finish its work in north.");
    EXPECT_TRUE(heard.told("Not taken"));
}

} // namespace
} // namespace explore
