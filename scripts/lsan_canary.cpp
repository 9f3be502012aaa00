// SPDX-License-Identifier: GPL-3.0-or-later
// A window whose button leaks a block in its click handler ("leak"), or does not ("clean").
// Run under the leak suppressions of scripts/lsan.supp, the clean run must report nothing
// (the suppressions cover what Qt keeps for the whole process) and the leaking one must
// report the handler's block (the suppressions hide nothing of ours, also in a slot).
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

namespace {

void* volatile lastBlock = nullptr;

__attribute__((noinline)) void leakABlockInASlot() {
    lastBlock = new char[4096];
    std::memset(lastBlock, 1, 4096);
    lastBlock = nullptr;
}

__attribute__((noinline)) void freeABlockInASlot() {
    char* block = new char[4096];
    lastBlock = block;
    lastBlock = nullptr;
    delete[] block;
}

} // namespace

int main(int argc, char** argv) {
    const bool leak = argc > 1 && std::strcmp(argv[1], "leak") == 0;
    QApplication app(argc, argv);
    // Text, a layout and a shown window: fonts, the platform plugin and its helpers start up.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Electrical conductivity (dS/m)"));
    auto* button = new QPushButton("Calculate");
    layout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [leak] {
        if (leak)
            leakABlockInASlot();
        else
            freeABlockInASlot();
    });
    window.show();
    QTimer::singleShot(0, button, &QPushButton::click);
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
