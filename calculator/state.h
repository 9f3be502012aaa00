// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's run state: the desktop services, the program folder, the editor and the
// model choice that the options window edits and the calculation reads.
#pragma once
#include "calculator/equations.h"
#include "common/program.h"

namespace calculator {

struct CalcState : common::ProgramContext {
    explicit CalcState(forms::Platform& p) : ProgramContext(p) {
        // The calculator's help window has buttons and a print copy of its own.
        helpText.closeCaption = "Finished";
        helpText.printTip = " use the current default text editor to print help documentation ";
        helpText.closeTip = " exit OnLine Help ";
        helpText.emptyText = "No Help Documentation is currently available for this subject...";
        helpText.copyName = "hdoc_temp.rtf";
    }
    ModelParameters model;
};

} // namespace calculator
