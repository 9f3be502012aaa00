// SPDX-License-Identifier: GPL-3.0-or-later
// TAVO-Lorvane: raster salinity maps and tile line identification from survey and
// prediction files.
#include "mapper/frmMain.h"

#include "common/program_main.h"

int main(int argc, char** argv) {
    return common::runProgram<mapper::MapState, mapper::frmMain>(
        argc, argv, "TAVO-Lorvane", "TAVO-Lorvane:  OnLine Help Documentation");
}
