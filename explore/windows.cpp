// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows.h"

#include "coverage.h"
#include "forms/window.h"
#include "record.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <exception>

namespace explore {

// Runs the program's events under the explorer's control and works out which windows a user could
// reach. notify() drops timers fired by the wall clock, numbers each window at its first show and
// reports exceptions that leave a handler. The number is kept as a property on the window, and the
// functions below sort by it, so that the order of windows repeats from run to run. onTop() and
// windowsOver() both rest on ownWindows(), which follows the chain of owners through the open
// windows.
const QEvent* virtualTick = nullptr;
std::function<bool(QObject*, QEvent*)> servedInRunTime;

std::string className(const QObject* o) {
    return o->metaObject()->className();
}

namespace {

// Holds the window's number, counted from 1; without it the window has not been shown yet.
const char* const SeqProperty = "exploreShown";
std::uint64_t windowsShown = 0;

// A timer the event loop fires because its interval has passed on the wall clock: how much time
// a step takes must never decide what a run does.
bool firedByTheClock(QObject* receiver, QEvent* e) {
    // The explorer's tick is known by its address, so virtualTick must point to the very event
    // being sent.
    if (e->type() != QEvent::Timer || e == virtualTick)
        return false;
    const int id = static_cast<QTimerEvent*>(e)->timerId();
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        for (const auto& t : dispatcher->registeredTimers(receiver))
            if (t.timerId == id)
                return t.interval > 0 && !(servedInRunTime && servedInRunTime(receiver, e));
    return false;
}

} // namespace

bool ExploreApplication::notify(QObject* receiver, QEvent* e) {
    try {
        // True tells Qt the event was handled, so the receiver never sees it.
        if (firedByTheClock(receiver, e))
            return true;
        if (e->type() == QEvent::Show && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->isWindow() &&
            !receiver->property(SeqProperty).isValid()) {
            // Set before the event is passed on, so the window has its number when its own show
            // handler runs. A window hidden and shown again keeps its first one.
            receiver->setProperty(SeqProperty, QVariant::fromValue(++windowsShown));
            noteEntered(static_cast<QWidget*>(receiver));
        }
        return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
        fail(std::string("an exception left a handler: ") + ex.what());
    } catch (...) {
        fail("an exception left a handler");
    }
}

namespace {

// Numbered windows come first, by number; those not yet shown follow by class name.
bool shownBefore(const QWidget* a, const QWidget* b) {
    const QVariant sa = a->property(SeqProperty), sb = b->property(SeqProperty);
    if (sa.isValid() != sb.isValid())
        return sa.isValid();
    if (sa.isValid())
        return sa.toULongLong() < sb.toULongLong();
    return className(a) < className(b);
}

} // namespace

std::vector<QWidget*> topLevelsInOrder() {
    QWidgetList all = QApplication::topLevelWidgets();
    std::vector<QWidget*> out(all.begin(), all.end());
    std::sort(out.begin(), out.end(), shownBefore);
    return out;
}

std::vector<QPointer<QWidget>> openWindows() {
    std::vector<QPointer<QWidget>> out;
    for (QWidget* w : topLevelsInOrder()) {
        const Qt::WindowType t = w->windowType();
        if (!w->isVisible() || (t != Qt::Window && t != Qt::Dialog && t != Qt::Tool))
            continue;
        if (auto* f = qobject_cast<forms::FormWindow*>(w); f && f->isUnloaded())
            continue;
        // A guarded pointer turns null if its window is destroyed while a caller holds the list.
        out.emplace_back(w);
    }
    return out;
}

namespace {

// Its own windows: those placed over it, and those placed over them.
std::vector<QWidget*> ownWindows(const QWidget* window) {
    std::vector<QWidget*> out;
    const std::vector<QPointer<QWidget>> open = openWindows();
    std::vector<const QWindow*> owners{window->windowHandle()};
    // The list grows while it is walked, which takes in windows over windows; an index stays valid
    // when push_back moves the storage.
    for (std::size_t i = 0; i < owners.size(); ++i)
        for (const auto& w : open) {
            const QWindow* h = w->windowHandle();
            // Without the null test a window with no handle would match every open window that has
            // no owner. The search keeps a window from being added twice.
            if (owners[i] && h && h->transientParent() == owners[i] &&
                std::find(owners.begin(), owners.end(), h) == owners.end()) {
                owners.push_back(h);
                out.push_back(w);
            }
        }
    return out;
}

} // namespace

bool onTop(const QWidget* window) {
    // A modal box elsewhere blocks this window, but the box itself can be reached.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return false;
    const std::vector<QWidget*> own = ownWindows(window);
    return std::none_of(own.begin(), own.end(), [](const QWidget* w) { return w->isModal(); });
}

std::vector<QRect> windowsOver(const QWidget* window) {
    std::vector<QRect> out;
    // Frame included, since the title bar and borders cover what lies below as well.
    for (const QWidget* w : ownWindows(window))
        out.push_back(w->frameGeometry());
    return out;
}

} // namespace explore
