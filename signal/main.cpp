// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-Quendle: raw sensor logger files to a clean survey text file.
#include "frmMain.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runProgram<quendle::QuendleState, quendle::frmMain>(
        argc, argv, "TAVO-Quendle", "TAVO-Quendle:  OnLine Help Documentation");
}
