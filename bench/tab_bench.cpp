// SPDX-License-Identifier: GPL-3.0-or-later
// A Tab press in a window of n one-line boxes with their captions, as the programs' forms lay them
// out in rows of two: what the window does before the toolkit moves the focus (the reading order
// kept, or made again where the controls changed), and the press itself.
#include "forms/window.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct Form : forms::FormWindow {
    explicit Form(int boxes) : forms::FormWindow(forms::programWindow) {
        for (int i = 0; i < boxes; ++i) {
            const int x = (i % 2) * 300, y = (i / 2) * 30;
            auto* caption = new QLabel(QString("Value %1:").arg(i + 1), client());
            caption->setGeometry(x + 10, y + 10, 90, 20);
            auto* box = new QLineEdit(client());
            box->setObjectName(QString("Text%1").arg(i + 1));
            box->setGeometry(x + 110, y + 10, 150, 20);
        }
        resize(620, 30 * ((boxes + 1) / 2) + 40);
    }
    using forms::FormWindow::focusNextPrevChild;
};

std::map<int, std::unique_ptr<Form>> forms_;
[[maybe_unused]] const bool released = qt_bench_main::releaseBeforeQuit([] { forms_.clear(); });

Form& shown(int boxes) {
    auto& f = forms_[boxes];
    if (!f) {
        f = std::make_unique<Form>(boxes);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    }
    return *f;
}

void BM_TabPress(benchmark::State& state) {
    Form& f = shown(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.focusNextPrevChild(true));
}
BENCHMARK(BM_TabPress)->Arg(20)->Arg(70)->Arg(200);

// The same press after a control moved: the order is made again.
void BM_TabPressAfterAMove(benchmark::State& state) {
    Form& f = shown(static_cast<int>(state.range(0)));
    auto* box = f.findChild<QLineEdit*>("Text1");
    int shift = 0;
    for (auto _ : state) {
        box->move(110 + (++shift & 1), 10);
        benchmark::DoNotOptimize(f.focusNextPrevChild(true));
    }
}
BENCHMARK(BM_TabPressAfterAMove)->Arg(20)->Arg(70)->Arg(200);

} // namespace
