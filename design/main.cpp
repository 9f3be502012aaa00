// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-VEDI: survey validation and response-surface sample design.
#include "frmMain.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runProgram<design::VediState, design::frmMain>(argc, argv, "TAVO-VEDI",
                                                                  "TAVO-VEDI OnLine Help");
}
