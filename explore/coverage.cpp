// SPDX-License-Identifier: GPL-3.0-or-later
// The window classes the runs of the exploration entered and acted on, against those of the
// suite.
#include "coverage.h"

#include "forms/window.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace explore {

namespace {

// The window classes shown in the run, and those a random step acted on, each with the
// classes it derives from.
std::set<std::string> classesEntered, classesActedOn;

void note(std::set<std::string>& classes, const QWidget* w) {
    if (!qobject_cast<const forms::FormWindow*>(w))
        return;
    for (const QMetaObject* m = w->metaObject(); m && m != &forms::FormWindow::staticMetaObject;
         m = m->superClass())
        classes.insert(m->className());
}

} // namespace

void noteEntered(const QWidget* w) {
    note(classesEntered, w);
}

void noteActedOn(const QWidget* w) {
    note(classesActedOn, w);
}

// The classes the run entered and acted on, printed and, when asked, written for the coverage
// check.
void reportEntered(const RunOptions& options) {
    std::string names;
    for (const std::string& c : classesEntered)
        names += " " + c;
    std::fprintf(stderr, "%s, seed %llu entered %zu window classes:%s, and acted on %zu\n",
                 options.program->name.c_str(), static_cast<unsigned long long>(options.seed),
                 classesEntered.size(), names.c_str(), classesActedOn.size());
    if (options.coverageFile.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(options.coverageFile.parent_path(), ec);
    std::ofstream out(options.coverageFile);
    out << options.program->key << " " << options.seed << "\n";
    for (const std::string& c : classesEntered)
        out << "entered " << c << "\n";
    for (const std::string& c : classesActedOn)
        out << "acted " << c << "\n";
}

namespace {

// A window class counts as covered when this many runs entered it and took a random step on
// it: one run changed (a window that now opens elsewhere, a seed that goes another way) then
// leaves it covered.
constexpr int RunsPerClass = 2;

struct Run {
    std::string program;
    unsigned long long seed = 0;
    std::set<std::string> entered, acted;
};

} // namespace

int checkCoverage(const std::filesystem::path& classes, const std::filesystem::path& folder) {
    std::ifstream list(classes);
    std::vector<std::string> all;
    for (std::string line; std::getline(list, line);)
        if (!line.empty())
            all.push_back(line);
    if (all.empty()) {
        std::fprintf(stderr, "no window classes in %s\n", classes.string().c_str());
        return 1;
    }
    std::vector<Run> runs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".txt")
            continue;
        std::ifstream in(e.path());
        Run r;
        in >> r.program >> r.seed;
        for (std::string what, c; in >> what >> c;)
            (what == "acted" ? r.acted : r.entered).insert(c);
        runs.push_back(std::move(r));
    }
    if (runs.empty()) {
        std::fprintf(stderr, "no run wrote the window classes it entered into %s\n",
                     folder.string().c_str());
        return 1;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        return a.program != b.program ? a.program < b.program : a.seed < b.seed;
    });

    const std::set<std::string> suite(all.begin(), all.end());
    const auto ofSuite = [&](const std::set<std::string>& s) {
        return std::count_if(s.begin(), s.end(),
                             [&](const std::string& c) { return suite.count(c) > 0; });
    };
    std::printf("window classes of the suite's %zu each run entered and acted on\n", all.size());
    std::printf("%-10s %6s %8s %6s\n", "program", "seed", "entered", "acted");
    for (const Run& r : runs)
        std::printf("%-10s %6llu %8ld %6ld\n", r.program.c_str(), r.seed,
                    static_cast<long>(ofSuite(r.entered)), static_cast<long>(ofSuite(r.acted)));

    std::vector<std::string> short_;
    int fewest = static_cast<int>(runs.size());
    for (const std::string& c : all) {
        const auto entered = std::count_if(runs.begin(), runs.end(),
                                           [&](const Run& r) { return r.entered.count(c) > 0; });
        const auto acted = std::count_if(runs.begin(), runs.end(),
                                         [&](const Run& r) { return r.acted.count(c) > 0; });
        fewest = std::min(fewest, static_cast<int>(std::min(entered, acted)));
        if (entered < RunsPerClass || acted < RunsPerClass)
            short_.push_back(c + " (entered by " + std::to_string(entered) + ", acted on by " +
                             std::to_string(acted) + ")");
    }
    if (short_.empty()) {
        std::printf("every one of the %zu window classes was entered and acted on by at least %d "
                    "runs (the fewest: %d)\n",
                    all.size(), RunsPerClass, fewest);
        return 0;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "fewer than %d runs entered and acted on these window classes:\n",
                 RunsPerClass);
    for (const std::string& c : short_)
        std::fprintf(stderr, "  %s\n", c.c_str());
    return 1;
}

} // namespace explore
