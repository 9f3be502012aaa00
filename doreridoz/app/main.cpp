// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-Doreridoz: survey and profile data, and the calibration of salinity from survey signals.
#include "doreridoz/app/frmMain2.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runProgram<doreridoz::CalState, doreridoz::frmMain2>(
        argc, argv, "TAVO-Doreridoz", "TAVO-Doreridoz:  OnLine Help Documentation");
}
