// SPDX-License-Identifier: GPL-3.0-or-later
// explore_tests <program> <seed> <steps>: one exploration run. TAVO_EXPLORE_STEPS overrides the
// number of steps; TAVO_EXPLORE_REPLAY=<program>:<seed>:<step> replays a run up to that step,
// printing every step.
#include "explorer.h"

#include "calculator/frmEccupmth.h"
#include "design/frmMain.h"
#include "doreridoz/app/frmMain2.h"
#include "launcher/TAVO211splash.h"
#include "mapper/frmMain.h"
#include "signal/frmMain.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A program as its main starts it (common::runProgram): the run state, its title, the main
// window loaded and shown; taken down main window first, then the state.
template <class State, class Main> class RunningProgram : public explore::Running {
public:
    RunningProgram(forms::Platform& p, const char* title, const char* helpCaption) : state_(p) {
        QApplication::setApplicationDisplayName(title);
        state_.title = title;
        state_.helpCaption = helpCaption;
        main_ = std::make_unique<Main>(state_);
        state_.mainWindow = main_.get();
        main_->Form_Load();
        main_->show();
    }
    ~RunningProgram() override { main_.reset(); }

private:
    State state_;
    std::unique_ptr<Main> main_;
};

// The launcher's own main: no run state beyond the program context, the splash centred.
class RunningLauncher : public explore::Running {
public:
    explicit RunningLauncher(forms::Platform& p) : ctx_(p) {
        QApplication::setApplicationDisplayName("TAVO235");
        ctx_.title = "TAVO Software Suite";
        splash_ = std::make_unique<launcher::TAVO211splash>(ctx_);
        ctx_.mainWindow = splash_.get();
        splash_->Form_Load();
        splash_->show();
        splash_->centreOnScreen();
    }
    ~RunningLauncher() override { splash_.reset(); }

private:
    common::ProgramContext ctx_;
    std::unique_ptr<launcher::TAVO211splash> splash_;
};

template <class State, class Main>
explore::Program program(const char* key, const char* title, const char* helpCaption,
                         std::vector<explore::OpeningStep> opening = {}) {
    return {key, title,
            [=](forms::Platform& p) -> std::unique_ptr<explore::Running> {
                return std::make_unique<RunningProgram<State, Main>>(p, title, helpCaption);
            },
            std::move(opening)};
}

const std::vector<explore::Program>& programs() {
    static const std::vector<explore::Program> all = {
        {"tavo235", "TAVO235",
         [](forms::Platform& p) -> std::unique_ptr<explore::Running> {
             return std::make_unique<RunningLauncher>(p);
         },
         {}},
        program<quendle::QuendleState, quendle::frmMain>(
            "quendle", "TAVO-Quendle", "TAVO-Quendle:  OnLine Help Documentation"),
        // Nothing in TAVO-VEDI works before a project, a field ID and a survey are set, and
        // random steps seldom set them: a user's first steps, the example project and survey.
        program<design::VediState, design::frmMain>(
            "vedi", "TAVO-VEDI", "TAVO-VEDI OnLine Help",
            {{"frmMain", "File > Set / Create Project and Field ID", ""},
             {"frmProject", "List1", "north"},
             {"frmProject", "Text3", "NF01"},
             {"frmProject", "Command1", ""},
             {"frmMain", "File > Import Survey Data File > Import a Grid Survey File", ""},
             {"frmStructure", "Check2", ""},
             {"frmStructure", "Text3", "grid_survey.txt"},
             {"frmStructure", "Command1", ""}}),
        program<doreridoz::CalState, doreridoz::frmMain2>(
            "doreridoz", "TAVO-Doreridoz", "TAVO-Doreridoz:  OnLine Help Documentation"),
        program<mapper::MapState, mapper::frmMain>("lorvane", "TAVO-Lorvane",
                                                   "TAVO-Lorvane:  OnLine Help Documentation"),
        program<calculator::CalcState, calculator::frmEccupmth>(
            "norvik", "Norvik", "Norvik:  OnLine Help Documentation"),
    };
    return all;
}

const explore::Program* find(const std::string& key) {
    for (const auto& p : programs())
        if (p.key == key)
            return &p;
    return nullptr;
}

int usage() {
    std::fprintf(stderr, "usage: explore_tests <program> <seed> <steps>, program one of:");
    for (const auto& p : programs())
        std::fprintf(stderr, " %s", p.key.c_str());
    std::fprintf(stderr, "\n   or: TAVO_EXPLORE_REPLAY=<program>:<seed>:<step> explore_tests\n");
    return 2;
}

bool number(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    explore::RunOptions o;
    o.examples = TAVO_EXAMPLES_DIR;
    o.replayCommand = argv[0];
    std::string key;
    long long seed = 0, steps = 0;
    if (const char* replay = std::getenv("TAVO_EXPLORE_REPLAY"); replay && *replay) {
        const std::string r = replay;
        const auto a = r.find(':'), b = r.rfind(':');
        if (a == std::string::npos || a == b || !number(r.substr(a + 1, b - a - 1), seed) ||
            !number(r.substr(b + 1), steps))
            return usage();
        key = r.substr(0, a);
        o.echo = true;
    } else {
        if (argc != 4 || !number(argv[2], seed) || !number(argv[3], steps))
            return usage();
        key = argv[1];
        if (const char* more = std::getenv("TAVO_EXPLORE_STEPS"); more && *more)
            if (!number(more, steps))
                return usage();
    }
    o.program = find(key);
    if (!o.program)
        return usage();
    o.seed = static_cast<std::uint64_t>(seed);
    o.steps = static_cast<int>(steps);
    explore::run(o);
    return 0;
}
