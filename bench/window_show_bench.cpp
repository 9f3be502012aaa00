// SPDX-License-Identifier: GPL-3.0-or-later
// A window built and shown for the first time, as a menu opens it: its controls placed in twips,
// its captions fitted to the desktop's font, its Tab order and its controls' names worked out.
// The first paint is not timed. Doreridoz's windows with the most controls, on a fresh program
// state, each over its main window standing; offscreen.
#include "counted.h"
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/applications/frmSetConduct.h"
#include "doreridoz/app/frmMain2.h"
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "forms/platform.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Program {
    forms::DesktopServices desktop;
    doreridoz::CalState st{desktop.platform};
    doreridoz::frmMain2 main{st};
    std::unique_ptr<doreridoz::frmConvertMain> conversion;
    Program() {
        st.mainWindow = &main;
        main.show();
        conversion = std::make_unique<doreridoz::frmConvertMain>(st, main);
        QApplication::processEvents();
    }
};

std::unique_ptr<Program> program;
[[maybe_unused]] const bool released = qt_bench_main::releaseBeforeQuit([] { program.reset(); });

Program& standing() {
    if (!program)
        program = std::make_unique<Program>();
    return *program;
}

template <class Make> void firstShow(benchmark::State& state, Make make) {
    Program& p = standing();
    for (auto _ : state) {
        std::unique_ptr<forms::FormWindow> w;
        counted([&] {
            w.reset(make(p));
            w->show();
        });
        state.PauseTiming();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_FirstShowMain(benchmark::State& state) {
    firstShow(state, [](Program& p) { return new doreridoz::frmMain2(p.st); });
}
BENCHMARK(BM_FirstShowMain);

void BM_FirstShowConversion(benchmark::State& state) {
    firstShow(state, [](Program& p) { return new doreridoz::frmConvertMain(p.st, p.main); });
}
BENCHMARK(BM_FirstShowConversion);

void BM_FirstShowConductivity(benchmark::State& state) {
    firstShow(state, [](Program& p) {
        return new doreridoz::frmSetConduct(p.st, p.main, *p.conversion);
    });
}
BENCHMARK(BM_FirstShowConductivity);

void BM_FirstShowProfileImport(benchmark::State& state) {
    firstShow(state, [](Program& p) { return new doreridoz::frmProCompFile(p.st, p.main); });
}
BENCHMARK(BM_FirstShowProfileImport);

void BM_FirstShowCompression(benchmark::State& state) {
    firstShow(state, [](Program& p) { return new doreridoz::frmCompressPro(p.st, p.main); });
}
BENCHMARK(BM_FirstShowCompression);

void BM_FirstShowSummary(benchmark::State& state) {
    firstShow(state, [](Program& p) { return new doreridoz::frmSummarize(p.st, p.main); });
}
BENCHMARK(BM_FirstShowSummary);

} // namespace
