// SPDX-License-Identifier: GPL-3.0-or-later
// Listeners told when the loaded survey or profile data are replaced or reshaped, so that a
// window holding counts or copies of the old data closes before it reads past a new end.
#pragma once
#include <functional>
#include <map>
#include <vector>

namespace doreridoz {

// What happened to the data: replaced or reshaped (imports, removals, compressions), or
// only their values rewritten in place, counts and columns kept (a signal transform).
enum class DataChange { Reshaped, ValuesRewritten };

class ChangeHook {
  public:
    using Token = int;

    // A window that holds only counts and columns, and reads the values afresh each time,
    // need not hear of rewritten values: it passes onRewrites = false.
    Token add(std::function<void()> listener, bool onRewrites = true) {
        listeners_.emplace(next_, Listener{std::move(listener), onRewrites});
        return next_++;
    }
    void remove(Token t) { listeners_.erase(t); }

    // A listener may close windows that remove their own listeners meanwhile: each one still
    // registered when its turn comes is called, in the order of registration.
    void raise(DataChange change = DataChange::Reshaped) {
        std::vector<Token> tokens;
        for (const auto& entry : listeners_)
            tokens.push_back(entry.first);
        for (Token t : tokens)
            if (auto it = listeners_.find(t); it != listeners_.end()) {
                if (change == DataChange::ValuesRewritten && !it->second.onRewrites)
                    continue;
                const std::function<void()> f = it->second.f;
                f();
            }
    }

  private:
    struct Listener {
        std::function<void()> f;
        bool onRewrites;
    };
    std::map<Token, Listener> listeners_;
    Token next_ = 0;
};

} // namespace doreridoz
