// SPDX-License-Identifier: GPL-3.0-or-later
// A program's message and input boxes, as the programs ask them: made, shown over the program's
// main window, answered at once and gone. The first box of a run pays for what the toolkit makes
// once (the box's styles, its fonts); a later box is what every other one costs. Run each figure
// in a program of its own (--benchmark_filter) for the first box to be the program's first;
// offscreen.
#include "counted.h"
#include "forms/qt_dialogs.h"
#include "forms/window.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A main window of a few captions and boxes, shown and painted: its font is in use.
struct MainWindow : forms::FormWindow {
    MainWindow() : forms::FormWindow(forms::programWindow) {
        for (int i = 0; i < 6; ++i) {
            auto* caption = new QLabel(QString("Value %1:").arg(i + 1), client());
            caption->setGeometry(10, 10 + 30 * i, 90, 20);
            (new QLineEdit(client()))->setGeometry(110, 10 + 30 * i, 150, 20);
        }
        resize(300, 200);
    }
};

std::unique_ptr<MainWindow> mainWindow;
[[maybe_unused]] const bool released = qt_bench_main::releaseBeforeQuit([] { mainWindow.reset(); });

void standing() {
    if (mainWindow)
        return;
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->show();
    mainWindow->activateWindow();
    QApplication::processEvents();
}

// The box is answered as soon as it is up.
void answerWhenUp() {
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
}

template <class Ask> void boxes(benchmark::State& state, Ask ask) {
    standing();
    forms::QtDialogs dialogs;
    for (auto _ : state) {
        answerWhenUp();
        counted([&] { ask(dialogs); });
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_MessageBox(benchmark::State& state) {
    boxes(state, [](forms::QtDialogs& d) {
        benchmark::DoNotOptimize(
            d.msgBox("Do You Really Wish to Exit?", forms::Buttons::YesNo, "TAVO-VEDI"));
    });
}
BENCHMARK(BM_MessageBox);

void BM_InputBox(benchmark::State& state) {
    boxes(state, [](forms::QtDialogs& d) {
        benchmark::DoNotOptimize(d.inputBox("Field ID?", "TAVO-Doreridoz", "NF01"));
    });
}
BENCHMARK(BM_InputBox);

} // namespace
