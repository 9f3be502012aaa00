// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's run state: the desktop services, the program folder, the editor and the
// model choice that the options window edits and the calculation reads.
#pragma once
#include "calculator/equations.h"
#include "common/program.h"

namespace calculator {

struct CalcState : common::ProgramContext {
    using ProgramContext::ProgramContext;
    ModelParameters model;
};

} // namespace calculator
