// SPDX-License-Identifier: GPL-3.0-or-later
// The window classes the runs of the exploration entered, against those of the suite.
#include "explorer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace explore {

namespace {

// The program a window class belongs to, by its namespace; the shared windows have none.
std::string programOf(const std::string& cls) {
    static const std::map<std::string, std::string> programs = {
        {"launcher", "tavo235"},    {"quendle", "quendle"}, {"design", "vedi"},
        {"doreridoz", "doreridoz"}, {"mapper", "lorvane"},  {"calculator", "norvik"}};
    const auto it = programs.find(cls.substr(0, cls.find("::")));
    return it == programs.end() ? "shared" : it->second;
}

struct Run {
    std::string program;
    unsigned long long seed = 0;
    std::set<std::string> entered;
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
        for (std::string c; in >> c;)
            r.entered.insert(c);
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

    // Each program's own classes entered by each of its seeds and by all of them; the shared
    // classes by every run.
    std::map<std::string, std::vector<std::string>> byProgram;
    for (const std::string& c : all)
        byProgram[programOf(c)].push_back(c);
    std::set<std::string> enteredByAny;
    for (const Run& r : runs)
        enteredByAny.insert(r.entered.begin(), r.entered.end());
    std::printf("window classes entered, of each program's own (the shared ones by any program)\n");
    std::printf("%-10s %-52s %s\n", "program", "per seed", "overall");
    for (const auto& [program, own] : byProgram) {
        std::string perSeed;
        for (const Run& r : runs) {
            if (r.program != program)
                continue;
            const auto n = std::count_if(own.begin(), own.end(),
                                         [&](const std::string& c) { return r.entered.count(c); });
            perSeed += "seed " + std::to_string(r.seed) + ": " + std::to_string(n) + "  ";
        }
        const auto overall = std::count_if(own.begin(), own.end(), [&](const std::string& c) {
            return enteredByAny.count(c) > 0;
        });
        std::printf("%-10s %-52s %ld/%zu\n", program.c_str(), perSeed.c_str(),
                    static_cast<long>(overall), own.size());
    }
    std::vector<std::string> missing;
    for (const std::string& c : all)
        if (!enteredByAny.count(c))
            missing.push_back(c);
    if (missing.empty()) {
        std::printf("every one of the %zu window classes was entered\n", all.size());
        return 0;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "no run entered these window classes:");
    for (const std::string& c : missing)
        std::fprintf(stderr, " %s", c.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}

} // namespace explore
