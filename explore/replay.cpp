// SPDX-License-Identifier: GPL-3.0-or-later
// A run's log: written as the steps are taken, read to take them again, each step its window
// of its class and place, its control and its draws.
#include "exploration.h"

#include "coverage.h"
#include "record.h"
#include "windows.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace explore {

std::optional<LoggedRun> readLog(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    LoggedRun run;
    std::string line;
    LoggedStep* step = nullptr;
    bool started = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            // "<key>#<seed> step <n>: ..."
            const auto hash = line.find('#'), at = line.find(" step "), colon = line.find(':');
            if (hash == std::string::npos || at == std::string::npos ||
                colon == std::string::npos || !(hash < at && at < colon))
                return std::nullopt;
            const int n = std::atoi(line.substr(at + 6, colon - at - 6).c_str());
            if (n == 0) {
                run.key = line.substr(0, hash);
                run.seed = std::strtoull(line.substr(hash + 1, at - hash - 1).c_str(), nullptr, 10);
                started = true;
                step = nullptr;
                run.start += line + "\n";
                continue;
            }
            run.steps.push_back({});
            step = &run.steps.back();
            step->number = n;
        } else if (step && line.rfind(LoggedMark, 0) == 0) {
            const std::string m = line.substr(std::strlen(LoggedMark));
            const auto first = m.find(" | "), last = m.rfind(" |");
            if (first == std::string::npos || last < first)
                return std::nullopt;
            std::istringstream head(m.substr(0, first));
            head >> step->window >> step->ordinal;
            step->target = m.substr(first + 3, last - first - 3);
            std::istringstream draws(m.substr(last + 2));
            for (std::size_t d; draws >> d;)
                step->draws.push_back(d);
        } else if (!step) {
            if (started)
                run.start += line + "\n";
            continue;
        }
        step->text += line + "\n";
    }
    if (!started)
        return std::nullopt;
    return run;
}

bool writeLog(const LoggedRun& run, const std::filesystem::path& file) {
    std::ofstream out(file);
    out << run.start;
    for (const LoggedStep& s : run.steps)
        out << s.text;
    return static_cast<bool>(out.flush());
}

// A step of a log taken again: the window of its class and place among those open, the
// control of its name, and the draws it made served in their order. A step whose window
// or control is not there is passed over.
void Explorer::takeLogged(const LoggedStep& logged) {
    taking(logged.window, logged.ordinal, logged.target);
    session_.rng.drawn.clear();
    session_.rng.served.assign(logged.draws.begin(), logged.draws.end());
    QPointer<QWidget> window;
    int k = 0;
    for (const auto& w : openWindows())
        if (className(w) == logged.window && k++ == logged.ordinal)
            window = w;
    std::optional<Target> target;
    if (window)
        for (const Target& t : targetsOf(window, session_.top()))
            if (targetKey(t) == logged.target) {
                target = t;
                break;
            }
    if (!target) {
        begin(logged.number, nullptr,
              "passed over: " + logged.window + " " + logged.target + " is not there");
        return;
    }
    window->raise();
    window->activateWindow();
    pump();
    if (!window || !target->object) {
        begin(logged.number, nullptr, "the window went when brought to the front");
        return;
    }
    noteActedOn(window);
    act(logged.number, window, *target);
}

} // namespace explore
