// SPDX-License-Identifier: GPL-3.0-or-later
// How long a program runs: until its last window has closed.
#pragma once
#include <functional>

class QObject;
class QWidget;

namespace forms {

// The program ends when its last window has closed, whichever windows opened which: a window
// that works for another (a transient one) counts as any other, so closing the main window
// leaves the program running for as long as one of its children is open. While it lives,
// `end` runs once no window of the program is shown (after the step that closed the last one
// has finished, so that a step may close one window and open another).
class LastWindowRule {
  public:
    explicit LastWindowRule(std::function<void()> end);
    ~LastWindowRule();
    LastWindowRule(const LastWindowRule&) = delete;
    LastWindowRule& operator=(const LastWindowRule&) = delete;

  private:
    QObject* watch_;
    bool qtRule_;
};

// Whether a window of the program other than `besides` is shown: once none is, the program ends.
bool windowShownBesides(const QWidget* besides);

// Whether the program is ending (its last window closed, or its own exit step taken): from then
// on the toolkit's event loops return at once, so nothing can be shown to the user or waited for
// by them.
bool programEnding();
// Marks the program's end, before anything asks the event loops to return.
void markProgramEnding();
// The user chose to end at once, giving up what was still at work (a save waiting for another
// program): nothing more is told, not even after the windows have gone.
void markEndingAtOnce();
bool endingAtOnce();

} // namespace forms
