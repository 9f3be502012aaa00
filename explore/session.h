// SPDX-License-Identifier: GPL-3.0-or-later
// What a run draws its choices from and works in: its own random generator, whose draws a
// replay serves again, the texts a user might type, and the program folder.
#pragma once
#include "runtime/files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace explore {

// A replay served a draw beyond the choices the step has now: it no longer takes the step as
// logged, and fails naming it.
[[noreturn]] void drawnBeyondRange(std::size_t drawn, std::size_t choices);

// Its own generator (splitmix64), so that a seed gives the same run with any library. Every
// choice a step makes once its window and control are taken is a draw of below(): the draws
// are kept with the step in the log, and a replay of the log serves them again in their order
// (past the last, the first choice; a draw beyond its range fails the replay).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) {
        std::size_t v = 0;
        if (replaying) {
            if (!served.empty()) {
                v = served.front();
                served.pop_front();
            }
            if (v >= std::max<std::size_t>(n, 1))
                drawnBeyondRange(v, n);
        } else {
            v = n == 0 ? 0 : static_cast<std::size_t>(next() % n);
        }
        drawn.push_back(v);
        return v;
    }
    // The draws since the last clear, and in a replay those still to serve.
    std::vector<std::size_t> drawn;
    std::deque<std::size_t> served;
    bool replaying = false;
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // As chance, but a replay past its draws (which serves 0) never takes it.
    bool rarely(int percent) { return below(100) >= static_cast<std::size_t>(100 - percent); }
    template <class T> const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

  private:
    std::uint64_t s_;
};

// What a user types that no program expects.
const std::vector<std::string>& hostileTexts();
// Names of the example files and folders, and of the example project and field.
const std::vector<std::string>& exampleNames();
// Shows a typed value in the log: escaped, long ones cut.
std::string shown(const std::string& text);

// Where the run keeps its help documents and its log, in the program folder.
inline constexpr const char* HelpFolder = "helpdocs";
inline constexpr const char* LogName = "explore.log";

// The run's generator, the opening's answers and the program folder, which every service the
// program reaches the desktop through draws from.
class Session {
  public:
    Session(std::uint64_t seed, rt::Path folder) : rng(seed), folder(std::move(folder)) {}
    Rng rng;
    rt::Path folder;
    // The opening's answers to the dialogs its actions bring up, in order (see OpeningStep).
    std::deque<std::string> scripted;

    std::optional<std::string> nextScripted() {
        if (scripted.empty())
            return std::nullopt;
        std::string a = std::move(scripted.front());
        scripted.pop_front();
        return a;
    }

    // A line under the step under way: a dialog and its answer.
    void note(const std::string& line);
    // A value a user might type where `current` stands: half hostile, half plausible.
    std::string text(const std::string& current);
    // Near a number where one stands; else a name of the examples, a field code or a count.
    std::string plausible(const std::string& current);
    // Every file of the program folder, the program's own outputs included, in name order;
    // not the help documents nor the run's log.
    std::vector<rt::Path> files() const;
    // The folder the run's folders lie in, alone in its own: the program folder's parent, as
    // a folder list names it.
    rt::Path top() const;
    std::vector<rt::Path> folders() const;
    rt::Path relative(const rt::Path& p) const;
};

} // namespace explore
