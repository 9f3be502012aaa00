// SPDX-License-Identifier: GPL-3.0-or-later
// The application a run's program runs in, and its windows in the order they were first shown:
// their order in a run, never their address, decides which one a step takes.
#pragma once
#include <QApplication>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace explore {

// The explorer's own tick of a program's timer (see Explorer::settle()).
extern const QEvent* virtualTick;
// Whether a timer that fired by the clock fires all the same, the run's time having been served
// first: a save's retry while it waits for another program (OtherProgram::waitRetry).
extern std::function<bool(QObject*, QEvent*)> servedInRunTime;

// Catches what leaves a handler by an exception, and numbers windows as they are first shown.
// A timer with an interval never fires by the clock: the program's timers fire as the explorer
// ticks them, once a step stands for a fixed time, and Qt's own (a blinking cursor, an item
// view's delayed scroll, a single shot of the programs' or Qt's) not at all. A timer without
// one fires as the event loop next runs, whatever the time. A save's retry while it waits for
// another program fires once the run's time between two tries has passed.
class ExploreApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override;
};

std::string className(const QObject* o);

// Every top-level window in the order it was first shown.
std::vector<QWidget*> topLevelsInOrder();
// The windows a user sees and can take, in that order.
std::vector<QPointer<QWidget>> openWindows();
// Whether a user's press can reach it: no box it waits on, nor a modal window of its own, lies
// over it. A modeless window of its own (placed over it) leaves the rest of it to the user.
bool onTop(const QWidget* window);
// Where the windows of its own (and theirs) lie over it, on the screen.
std::vector<QRect> windowsOver(const QWidget* window);

} // namespace explore
