// SPDX-License-Identifier: GPL-3.0-or-later
// Listeners told when the loaded survey or profile data are replaced or reshaped, so that a
// window holding counts or copies of the old data closes before it reads past a new end.
#pragma once
#include <functional>
#include <map>
#include <vector>

namespace doreridoz {

// What happened to the data: replaced or reshaped as a whole (a survey import, or a change
// whose source is not told), the profile alone reshaped (its import, site removal, depth
// compression), or the survey's values rewritten in place, counts and columns kept (a signal
// transform).
enum class DataChange { Reshaped, ProfileReshaped, ValuesRewritten };

// What a listener wants to hear of: every change, or only a survey replaced (a window that
// holds the survey's counts and columns and reads its values afresh each time).
enum class Hears { Everything, SurveyReplaced };

class ChangeHook {
  public:
    using Token = int;

    Token add(std::function<void()> listener, Hears hears = Hears::Everything) {
        listeners_.emplace(next_, Listener{std::move(listener), hears});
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
                if (change != DataChange::Reshaped && it->second.hears == Hears::SurveyReplaced)
                    continue;
                const std::function<void()> f = it->second.f;
                f();
            }
    }

  private:
    struct Listener {
        std::function<void()> f;
        Hears hears;
    };
    std::map<Token, Listener> listeners_;
    Token next_ = 0;
};

} // namespace doreridoz
