// SPDX-License-Identifier: GPL-3.0-or-later
// explore_tests <program> <seed> <steps>: one exploration run. TAVO_EXPLORE_STEPS overrides the
// number of steps; TAVO_EXPLORE_REPLAY=<program>:<seed>:<step> replays a run up to that step,
// printing every step; TAVO_EXPLORE_LOG=<log> replays the steps of a run's log (explore.log),
// printing every step. TAVO_EXPLORE_COVERAGE=<folder> writes the window classes a run entered
// and acted on there; TAVO_EXPLORE_STEP_SECONDS changes the time a step may take (10 s).
// explore_tests --minimise <log> <shorter log>: shortens a failing run's log to the steps the
// failure needs.
// explore_tests --coverage <class list> <folder>: fails naming the window classes that fewer
// than two of the runs writing their coverage into the folder entered and acted on.
#include "explorer.h"

#include "calculator/frmEccupmth.h"
#include "common/program_main.h"
#include "design/frmMain.h"
#include "doreridoz/app/frmMain2.h"
#include "launcher/launcher_start.h"
#include "mapper/frmMain.h"
#include "signal/frmMain.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A program started as its main starts it (common::StartedProgram), ending when its last window
// has closed.
template <class State, class Main> class RunningProgram : public explore::Running {
  public:
    RunningProgram(forms::Platform& p, const char* title, const char* helpCaption,
                   std::function<void()> end)
        : program_(p, title, helpCaption, std::move(end)) {}
    void dataChanged(unsigned kinds) override {
        State& state = program_.state();
        if constexpr (requires { state.dataChanged(kinds); })
            state.dataChanged(kinds);
        else
            state.windows.dataChanged(kinds);
    }

  private:
    common::StartedProgram<State, Main> program_;
};

// The launcher, as its main starts it.
class RunningLauncher : public explore::Running {
  public:
    RunningLauncher(forms::Platform& p, std::function<void()> end) : launcher_(p, std::move(end)) {}
    void dataChanged(unsigned kinds) override { launcher_.context().windows.dataChanged(kinds); }

  private:
    launcher::StartedLauncher launcher_;
};

template <class State, class Main>
explore::Program program(const char* key, const char* title, const char* helpCaption,
                         std::vector<std::vector<explore::OpeningStep>> openings = {}) {
    return {
        key, title,
        [=](forms::Platform& p, std::function<void()> end) -> std::unique_ptr<explore::Running> {
            return std::make_unique<RunningProgram<State, Main>>(p, title, helpCaption,
                                                                 std::move(end));
        },
        std::move(openings)};
}

using Opening = std::vector<explore::OpeningStep>;

Opening operator+(Opening a, const Opening& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// TAVO-VEDI: nothing works before a project, a field ID and a survey are set, and random steps
// seldom set them: the example project and survey; or then the signals decorrelated and
// validated (which offers the manual site selection); or beyond that a design searched and
// saved, its window left open.
Opening vediSurveyed() {
    return {{"frmMain", "File > Set / Create Project and Field ID", ""},
            {"frmProject", "List1", "north"},
            {"frmProject", "Text3", "NF01"},
            {"frmProject", "Command1", ""},
            {"frmMain", "File > Import Survey Data File > Import a Grid Survey File", ""},
            {"frmStructure", "Check2", ""},
            {"frmStructure", "Text3", "grid_survey.txt"},
            {"frmStructure", "Command1", ""}};
}

Opening vediValidated() {
    return vediSurveyed() + Opening{{"frmMain", "Analysis > Signal Decorrelation", ""},
                                    {"frmSigDecorr", "Command1", ""},
                                    {"frmMain", "Analysis > Signal Validation", ""},
                                    {"frmSigVal", "Option2", ""},
                                    {"frmSigVal", "Command2", ""}};
}

Opening vediDesigned() {
    return vediValidated() + Opening{{"frmMain", "Design > Calculate SRS Sample Design", ""},
                                     {"frmSRS", "Command2", ""},
                                     {"frmSRS", "Command4", ""}};
}

// TAVO-Quendle: the example logger file imported with the entries its README gives.
Opening quendleOpening() {
    return {{"frmMain", "File > Import a Trimble/EM-38 Sensor file", ""},
            {"frmDataControl", "Text2", "8"},
            {"frmDataControl", "Check1", ""},
            {"frmDataControl", "Check2", ""},
            {"frmDataControl", "Command1", "", {"transect_logger.txt"}},
            {"frmIniDisplay", "Check1", ""},
            {"frmIniDisplay", "Text1(0)", "1"},
            {"frmIniDisplay", "Text1(1)", "5"},
            {"frmIniDisplay", "Text2(0)", "7"},
            {"frmIniDisplay", "Text2(1)", "16"},
            {"frmIniDisplay", "Text3(0)", "18"},
            {"frmIniDisplay", "Text3(1)", "28"},
            {"frmIniDisplay", "Text4(0)", "30"},
            {"frmIniDisplay", "Text4(1)", "37"},
            {"frmIniDisplay", "Text5(0)", "39"},
            {"frmIniDisplay", "Text5(1)", "46"},
            {"frmIniDisplay", "Command1", ""}};
}

// TAVO-Doreridoz: the example survey and the VUZE profile imported and the profile validated;
// then merged in the VUZE analysis, the VUZE model optimised and plotted, the conversion's
// conductivity settings accepted, the analysis' graphs drawn and the settings filled in again, to
// be accepted; or the calibration merge made and on show, its window for removing a site open; or
// the merge accepted, a model identified and estimated, and the field summary calculated, which
// makes the predictions, of the salinity (converted into the yield loss of two crops) or of the
// saturation percentage (with the conversion into the water holding capacity open).
Opening doreridozLoaded() {
    return {{"frmMain2", "File > Import Data File > Import a Survey Data File", ""},
            {"frmSvyFile", "List1", "north"},
            {"frmSvyFile", "Text1", "data/north/NF01data.svy"},
            {"frmSvyFile", "Command2", ""},
            {"frmMain2", "File > Import Data File > Import a Profile Data File", ""},
            {"frmProCompFile", "Option2", ""},
            {"frmProCompFile", "List1", "north"},
            {"frmProCompFile", "ComVUZE", ""},
            {"frmVUZEInput", "Text1", "12"},
            {"frmVUZEInput", "Combo1", "4"},
            {"frmVUZEInput", "Combo2", "0"},
            {"frmVUZEInput", "Text2", "cm"},
            {"frmVUZEInput", "Text3", "dS/m"},
            {"frmVUZEInput", "Check1", ""},
            {"frmVUZEInput", "Check3", ""},
            {"frmVUZEInput", "Check5", ""},
            {"frmVUZEInput", "cTS0", ""},
            {"frmVUZEInput", "Command1", ""},
            {"frmProCompFile", "Text2", "profile_vuze.txt"},
            {"frmProCompFile", "Command6", ""},
            {"frmMain2", "File > Edit or Validate Profile Data", ""},
            {"frmSummarize", "Command1", ""}};
}

Opening doreridozVuze() {
    return doreridozLoaded() +
           Opening{{"frmMain2",
                    "Doreridoz > Stochastic (Statistical) Methods > VUZE Correlation Analysis", ""},
                   {"frmVUZEAnalysis", "Check1", ""},
                   {"frmVUZEAnalysis", "Command4", ""},
                   {"frmVUZEAnalysis", "cmdOpt", ""},
                   {"frmVUZE", "cmdOpt", ""},
                   {"frmVUZE", "cmdPlot", ""},
                   {"frmMain2",
                    "Doreridoz > Deterministic (Functional) Methods > Conductivity --> Salinity",
                    ""},
                   {"frmConvertMain", "Parameters > Set Conductivity Parameters", ""},
                   {"frmSetConduct", "Option2", ""},
                   {"frmSetConduct", "Text4(0)", "0"},
                   {"frmSetConduct", "Text4(1)", "1"},
                   {"frmSetConduct", "Text4(2)", "0"},
                   {"frmSetConduct", "Text7", "0.6"},
                   {"frmSetConduct", "Command1", ""},
                   {"frmVUZEAnalysis", "Command1", ""},
                   {"frmVUZEAnalysis", "Command3", ""},
                   {"frmDPPCGOpts", "Command1", ""},
                   {"frmConvertMain", "Parameters > Set Conductivity Parameters", ""},
                   {"frmSetConduct", "Option2", ""},
                   {"frmSetConduct", "Text4(0)", "0"},
                   {"frmSetConduct", "Text4(1)", "1"},
                   {"frmSetConduct", "Text4(2)", "0"},
                   {"frmSetConduct", "Text7", "0.6"}};
}

// The calibration merge of a response, logged or not, on show.
Opening doreridozMerged(const std::string& response = "ECe", bool logged = true) {
    Opening o = doreridozLoaded() +
                Opening{{"frmMain2",
                         "Doreridoz > Stochastic (Statistical) Methods > Spatial MLR Analysis "
                         "(Regression Modeling)",
                         ""},
                        {"frmMLR1", "Model > Select response variable", ""},
                        {"frmMLRMerge", "Combo1", response}};
    if (logged)
        o.push_back({"frmMLRMerge", "Check1", ""});
    o.push_back({"frmMLRMerge", "Command1", ""});
    return o;
}

// The field summary's predictions are of the type its option names.
Opening doreridozEstimated(const std::string& response = "ECe", bool logged = true,
                           const std::string& predicted = "optSalinity") {
    return doreridozMerged(response, logged) +
           Opening{{"frmMLRMerge", "Command4", ""},
                   {"frmMLR1", "Model > Identify model parameters", ""},
                   {"frmMLRPara", "Command3", ""},
                   {"frmMLR1", "Model > Estimate calibration equation", ""},
                   {"frmMLREst", "Check1", ""},
                   {"frmMLREst", "Command2", ""},
                   {"frmMLR1", "Predict > Calculate field summary statistics ", ""},
                   {"frmMLRFSS", predicted, ""},
                   {"frmMLRFSS", "Command2", ""}};
}

// TAVO-Lorvane: the example survey file loaded, an EM column filtered, in the tile line window
// one line threaded between two draw-down points and optimised, and its draw-down settings
// open; or the example prediction file, back-transformed; or beyond that the raster
// initialised, interpolated with a kernel that fills the field, accepted, and a map of the
// root zone's salinity made and enlarged.
Opening lorvaneSurvey() {
    return {{"frmMain", "File > Specify Project / Input File Info", ""},
            {"frmProject", "List1", "north"},
            {"frmProject", "Option1", ""},
            {"frmProject", "Check1", ""},
            {"frmProject", "Command3", "", {"data/north/NF01data.svy"}},
            {"frmProject", "Command1", ""},
            {"frmMain", "File > Data Column Manipulation > Filter an EM Data Column", ""},
            {"frmSmoothEM", "optEMv", ""},
            {"frmSmoothEM", "txtEMn1", "EMv-s"},
            {"frmSmoothEM", "txtEMn2", "EMv-d"},
            {"frmSmoothEM", "Command1", ""},
            {"frmMain", "Graphics > 2-D Tile Line Identification", ""},
            {"frmSiteMap",
             "Display > Display survey grid (with all minimum draw down points identified)", ""},
            {"frmSiteMap", "cmdDefine", ""},
            {"frmSiteMap", "MGrid", "0.2,0.3"},
            {"frmSiteMap", "MGrid", "0.8,0.7"},
            {"frmSiteMap", "cmdThread", ""},
            {"frmSiteMap", "cmdDone", ""},
            {"frmSiteMap",
             "Optimize > Optimize tile line threading > Optimize each tile line individually",
             "",
             {"Yes"}},
            {"frmSiteMap", "Display > Display a final, optimized draw-down map", ""}};
}

Opening lorvaneLoaded() {
    return {{"frmMain", "File > Specify Project / Input File Info", ""},
            {"frmProject", "List1", "north"},
            {"frmProject", "Option2", ""},
            {"frmProject", "Check1", ""},
            {"frmProject", "Command3", "", {"NF01ece.prd"}},
            {"frmProject", "Command1", ""}};
}

Opening lorvaneInterpolated() {
    return lorvaneLoaded() +
           Opening{{"frmMain", "Graphics > 2-D Raster Image Map", ""},
                   {"FrmGraph", "Command1", ""},
                   {"FrmGraph", "Command3", ""},
                   {"FrmGraph", "Command5", ""},
                   {"FrmGraph", "HScroll2", "1"},
                   {"FrmGraph", "Command8", ""},
                   {"FrmGraph", "Command4", ""},
                   {"FrmGraph", "Option1", ""},
                   {"FrmGraph", "Command9", ""},
                   {"FrmGraph", "Plot > Specify Map Variable", ""},
                   {"FrmMV", "Combo1", "ECe(ave)"},
                   {"FrmMV", "Command1", ""},
                   {"FrmGraph", "Plot > Create Map", ""},
                   {"FrmGraph", "Plot > Enlarge Map for Output > Send to Raster Map Window 1", ""}};
}

const std::vector<explore::Program>& programs() {
    static const std::vector<explore::Program> all = {
        {"tavo235",
         "TAVO235",
         [](forms::Platform& p, std::function<void()> end) -> std::unique_ptr<explore::Running> {
             return std::make_unique<RunningLauncher>(p, std::move(end));
         },
         {}},
        program<quendle::QuendleState, quendle::frmMain>("quendle", "TAVO-Quendle",
                                                         "TAVO-Quendle:  OnLine Help Documentation",
                                                         {quendleOpening()}),
        program<design::VediState, design::frmMain>(
            "vedi", "TAVO-VEDI", "TAVO-VEDI OnLine Help",
            {vediSurveyed(), vediDesigned(), vediValidated()}),
        program<doreridoz::CalState, doreridoz::frmMain2>(
            "doreridoz", "TAVO-Doreridoz", "TAVO-Doreridoz:  OnLine Help Documentation",
            {doreridozVuze(), doreridozMerged() + Opening{{"frmMLRMerge", "Command6", ""}},
             doreridozEstimated() +
                 Opening{{"frmMLR1",
                          "Predict > Manipulate prediction data > Convert predictions (ECe into "
                          "Yield Loss)",
                          ""},
                         {"frmYieldLoss", "Combo1", "2"}},
             doreridozEstimated("SP", false, "optSP") +
                 Opening{{"frmMLR1",
                          "Predict > Manipulate prediction data > Convert predictions (SP or "
                          "%Clay into WHC)",
                          ""}}}),
        program<mapper::MapState, mapper::frmMain>(
            "lorvane", "TAVO-Lorvane", "TAVO-Lorvane:  OnLine Help Documentation",
            {lorvaneSurvey(), lorvaneLoaded(), lorvaneInterpolated()}),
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
    std::fprintf(stderr, "\n   or: TAVO_EXPLORE_REPLAY=<program>:<seed>:<step> explore_tests\n"
                         "   or: TAVO_EXPLORE_LOG=<log> explore_tests\n"
                         "   or: explore_tests --minimise <log> <shorter log>\n"
                         "   or: explore_tests --coverage <class list> <folder>\n");
    return 2;
}

bool number(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && out >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--minimise")
        return explore::minimise(argv[2], argv[3], argv[0]);
    if (argc == 4 && std::string(argv[1]) == "--coverage")
        return explore::checkCoverage(argv[2], argv[3]);
    explore::RunOptions o;
    o.examples = TAVO_EXAMPLES_DIR;
    o.helpDocument = TAVO_EXPLORE_HELP_DOCUMENT;
    o.replayCommand = argv[0];
    std::string key;
    long long seed = 0, steps = 0;
    if (const char* limit = std::getenv("TAVO_EXPLORE_STEP_SECONDS"); limit && *limit) {
        long long seconds = 0;
        if (!number(limit, seconds))
            return usage();
        o.stepSeconds = static_cast<double>(seconds);
    }
    if (const char* log = std::getenv("TAVO_EXPLORE_LOG"); log && *log) {
        o.replay = explore::readLog(log);
        if (!o.replay) {
            std::fprintf(stderr, "%s is not the log of an exploration run\n", log);
            return 2;
        }
        key = o.replay->key;
        seed = static_cast<long long>(o.replay->seed);
        o.echo = true;
        o.replayCommand = std::string("TAVO_EXPLORE_LOG=") + log + " " + argv[0];
    } else if (const char* replay = std::getenv("TAVO_EXPLORE_REPLAY"); replay && *replay) {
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
    if (const char* folder = std::getenv("TAVO_EXPLORE_COVERAGE"); folder && *folder)
        o.coverageFile =
            std::filesystem::path(folder) / (key + "." + std::to_string(seed) + ".txt");
    o.seed = static_cast<std::uint64_t>(seed);
    o.steps = static_cast<int>(steps);
    explore::run(o);
    return 0;
}
