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

namespace {

// Begins the line of a step that must find nothing to take: the window closed with another, a
// control went. A log that met a window left open where it should have closed keeps its last
// step so marked once the fault is mended: the replay then fails whenever the window is there.
const char* const GoneMark = "    gone: ";

} // namespace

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
        } else if (step && (line.rfind(LoggedMark, 0) == 0 || line.rfind(GoneMark, 0) == 0)) {
            step->gone = line.rfind(GoneMark, 0) == 0;
            const std::string m = line.substr(std::strlen(step->gone ? GoneMark : LoggedMark));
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
// control of its name, and the draws it made served in their order. A step that finds no such
// window or control, or finds them where no press of the user's reaches them (a window over
// them), fails the replay, as a step marked gone does that finds them: a log that no longer
// reaches its steps guards nothing.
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
    const std::string place = logged.window + " " + std::to_string(logged.ordinal);
    if (logged.gone) {
        begin(logged.number, nullptr, "gone, as logged: " + place + " | " + logged.target + " |");
        if (target)
            fail("the logged step finds " + logged.target + " on " + place +
                 ", which the log has as gone");
        return;
    }
    if (!target) {
        begin(logged.number, nullptr, "not there: " + place + " | " + logged.target + " |");
        fail("the logged step cannot be taken: " +
             (window ? place + " has no " + logged.target : place + " is not open"));
    }
    // A user's press reaches only what no window lies over, as a random step takes it.
    const bool blocked = !onTop(window);
    if (blocked || underItsOwn(window, *target)) {
        begin(logged.number, nullptr, "out of reach: " + place + " | " + logged.target + " |");
        fail("the logged step cannot be taken: " +
             (blocked ? "a window over " + place + " takes the user's press"
                      : logged.target + " lies under a window of " + place + "'s own"));
    }
    window->raise();
    window->activateWindow();
    pump();
    if (!window || !target->object) {
        const std::string went = "the window went when brought to the front";
        begin(logged.number, nullptr, went);
        // As it did when the step was logged; else the log no longer reaches the step.
        if (logged.text.find(went) == std::string::npos)
            fail("the logged step cannot be taken: " + place + " went when brought to the front");
        return;
    }
    noteActedOn(window);
    act(logged.number, window, *target);
}

} // namespace explore
