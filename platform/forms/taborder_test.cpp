// SPDX-License-Identifier: GPL-3.0-or-later
// The Tab chain as the window stands when Tab is pressed, where what the user or the program
// did since the last Tab has moved a group's stop or shown a list.
#include "forms/controls.h"
#include "forms/testing/tabwalk.h"
#include "forms/window.h"

#include <QApplication>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using forms::testing::tabWalk;

struct Form : forms::FormWindow {
    Form() : forms::FormWindow(forms::programWindow) {}
    using forms::FormWindow::focusNextPrevChild;
    template <class W> W* add(W* w, const char* name, int x, int y, int width, int height) {
        w->setParent(client());
        w->setObjectName(name);
        w->setGeometry(x, y, width, height);
        return w;
    }
};

// The group's stop is taken away (hidden, as a window hides a choice that no longer applies)
// after the chain was last made: the option that becomes the stop takes the group's place, not
// the end of the chain or no place at all.
TEST(TabOrder, AGroupsNewStopTakesTheGroupsPlace) {
    Form w;
    w.add(new QLineEdit, "Text1", 10, 10, 100, 20);
    auto* a = w.add(new forms::OptionButton("A"), "OptionA", 10, 40, 100, 20);
    w.add(new forms::OptionButton("B"), "OptionB", 10, 70, 100, 20);
    w.add(new QPushButton("OK"), "Command1", 10, 100, 100, 20);
    a->setChecked(true);
    w.show();
    ASSERT_EQ(tabWalk(&w), (std::vector<std::string>{"Text1", "OptionA", "Command1"}));
    w.focusNextPrevChild(true); // the chain is made again as Tab is pressed

    a->hide();
    w.focusNextPrevChild(true);
    EXPECT_EQ(tabWalk(&w), (std::vector<std::string>{"Text1", "OptionB", "Command1"}));
}

// A picture that answers the mouse (a chart's view) is passed by: Tab stops neither at it nor at
// its parts, which are the view's own, whatever focus they take for the mouse.
TEST(TabOrder, APictureThatTabPassesByKeepsItsPartsOutOfTheChain) {
    Form w;
    w.add(new QLineEdit, "Text1", 10, 10, 100, 20);
    auto* view = w.add(new QGraphicsView, "Picture", 10, 40, 200, 100);
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setObjectName("PictureViewport");
    w.add(new QPushButton("OK"), "Command1", 10, 150, 100, 20);
    w.show();
    w.focusNextPrevChild(true);
    const std::vector<std::string> stops = tabWalk(&w);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "PictureViewport"), 0);
    EXPECT_EQ(stops.front(), "Text1");
    EXPECT_EQ(stops.back(), "Command1");
}

} // namespace

// The order is kept between presses, and made again whenever what it is made of changed since: a
// control moved, made, taken away or enabled, or the chain set otherwise by hand.
TEST(TabOrder, AKeptOrderFollowsEveryChangeOfTheControls) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(Form&)> change;
        Names after;
    };
    const Case cases[] = {
        {"nothing", [](Form&) {}, {"Text1", "Text2", "Command1"}},
        {"moved",
         [](Form& w) { w.findChild<QWidget*>("Command1")->move(10, 5); },
         {"Command1", "Text1", "Text2"}},
        {"moved along its row",
         [](Form& w) {
             auto* ok = w.findChild<QWidget*>("Command1");
             ok->move(120, 40);
             w.focusNextPrevChild(true);
             ok->move(0, 40);
         },
         {"Text1", "Command1", "Text2"}},
        {"moved within a frame",
         [](Form& w) {
             auto* frame = w.add(new QGroupBox("Frame"), "Frame1", 10, 100, 200, 100);
             auto* a = new QLineEdit(frame);
             a->setObjectName("TextA");
             a->setGeometry(10, 20, 100, 20);
             auto* b = new QLineEdit(frame);
             b->setObjectName("TextB");
             b->setGeometry(10, 50, 100, 20);
             frame->show();
             w.focusNextPrevChild(true);
             b->move(10, 5);
         },
         {"Text1", "Text2", "Command1", "TextB", "TextA"}},
        {"made",
         [](Form& w) { w.add(new QLineEdit, "Text3", 120, 10, 100, 20)->show(); },
         {"Text1", "Text3", "Text2", "Command1"}},
        {"taken away",
         [](Form& w) { delete w.findChild<QWidget*>("Text2"); },
         {"Text1", "Command1"}},
        {"disabled then enabled",
         [](Form& w) {
             auto* t = w.findChild<QWidget*>("Text2");
             t->setEnabled(false);
             w.focusNextPrevChild(true);
             t->setEnabled(true);
         },
         {"Text1", "Text2", "Command1"}},
        {"chain set by hand",
         [](Form& w) {
             QWidget::setTabOrder(w.findChild<QWidget*>("Text2"), w.findChild<QWidget*>("Text1"));
         },
         {"Text1", "Text2", "Command1"}},
    };
    for (const Case& c : cases) {
        Form w;
        w.add(new QLineEdit, "Text1", 10, 10, 100, 20);
        w.add(new QLineEdit, "Text2", 10, 40, 100, 20);
        w.add(new QPushButton("OK"), "Command1", 10, 70, 100, 20);
        w.show();
        w.focusNextPrevChild(true);
        c.change(w);
        w.focusNextPrevChild(true);
        Names stops = tabWalk(&w);
        // Round from the first control in reading order.
        if (auto at = std::find(stops.begin(), stops.end(), c.after.front()); at != stops.end())
            std::rotate(stops.begin(), at, stops.end());
        EXPECT_EQ(stops, c.after) << c.what;
    }
}
