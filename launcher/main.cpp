// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO235: the suite's launcher.
#include "launcher_start.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runMain<launcher::StartedLauncher>(argc, argv);
}
