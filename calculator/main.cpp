// SPDX-License-Identifier: GPL-3.0-or-later
// Norvik: single conductivity readings turned into soil salinity with the VUZE model.
#include "calculator/frmEccupmth.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runProgram<calculator::CalcState, calculator::frmEccupmth>(
        argc, argv, "Norvik", "Norvik:  OnLine Help Documentation");
}
