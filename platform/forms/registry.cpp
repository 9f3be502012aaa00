// SPDX-License-Identifier: GPL-3.0-or-later
// One window of a class at a time, and the news of a change of the program's data to the windows
// that hold those data.
#include "window.h"

namespace forms {

void WindowRegistry::closeAll() {
    for (auto& [type, w] : windows_)
        if (w)
            w->closeWithoutAsking();
    windows_.clear();
}

FormWindow* WindowRegistry::loaded(FormWindow* w) {
    if (!w->isUnloaded()) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        keep(w);
        w->formLoad();
    }
    // A window closed under a message of its load step is still here: its deletion waited for
    // the message to return.
    if (w->isUnloaded() || w->unloadedDuringLoad()) {
        delete w;
        return nullptr;
    }
    return w;
}

void WindowRegistry::keep(FormWindow* w) {
    std::erase_if(all_, [](const QPointer<FormWindow>& p) { return !p; });
    all_.push_back(w);
}

std::vector<QPointer<FormWindow>> WindowRegistry::everyWindow() const {
    std::vector<QPointer<FormWindow>> every;
    every.reserve(all_.size() + 1);
    if (main_)
        every.push_back(main_);
    every.insert(every.end(), all_.begin(), all_.end());
    return every;
}

void WindowRegistry::dataChanged(unsigned kinds, const FormWindow* by) {
    // A window told may close others (its children) or open none: take the list first and
    // skip any that is gone by its turn.
    const std::vector<QPointer<FormWindow>> open = everyWindow();
    for (const QPointer<FormWindow>& w : open)
        if (w && w != by && !w->isUnloaded() && (w->heldData() & kinds))
            w->heldDataChanged(w->heldData() & kinds);
}

int WindowRegistry::countHolding(unsigned kinds) const {
    int n = 0;
    for (const QPointer<FormWindow>& w : everyWindow())
        if (w && !w->isUnloaded() && (w->heldData() & kinds))
            ++n;
    return n;
}

WindowRegistry::~WindowRegistry() {
    windows_.clear();
    for (auto& w : all_)
        delete w.data();
}

} // namespace forms
