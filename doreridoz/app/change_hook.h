// SPDX-License-Identifier: GPL-3.0-or-later
// Listeners told when the loaded survey or profile data are replaced or reshaped, so that a
// window holding counts or copies of the old data closes before it reads past a new end.
#pragma once
#include <functional>
#include <map>
#include <vector>

namespace doreridoz {

class ChangeHook {
  public:
    using Token = int;

    Token add(std::function<void()> listener) {
        listeners_.emplace(next_, std::move(listener));
        return next_++;
    }
    void remove(Token t) { listeners_.erase(t); }

    // A listener may close windows that remove their own listeners meanwhile: each one still
    // registered when its turn comes is called, in the order of registration.
    void raise() {
        std::vector<Token> tokens;
        for (const auto& entry : listeners_)
            tokens.push_back(entry.first);
        for (Token t : tokens)
            if (auto it = listeners_.find(t); it != listeners_.end()) {
                const std::function<void()> f = it->second;
                f();
            }
    }

  private:
    std::map<Token, std::function<void()>> listeners_;
    Token next_ = 0;
};

} // namespace doreridoz
