// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the signal program: the desktop services, settings and the one store.
#pragma once
#include "common/data_signal.h"
#include "common/program.h"
#include "store.h"

namespace quendle {

struct QuendleState : common::ProgramContext {
    explicit QuendleState(forms::Platform& p) : ProgramContext(p) {
        helpText.printTip =
            " use the current default text editor to print this help documentation ";
        helpText.closeTip = " exit OnLine Help ";
        helpText.emptyText = "No Help Documentation is currently available for this subject...";
    }
    SignalStore store;
    // Raised when the sites are replaced, reshaped or edited (an import, an adjustment, a
    // deletion): panels and windows holding rows, marks or counts of the old sites close.
    common::DataSignal storeSignal;
    void storeChanged() { emit storeSignal.changed(); }
    // A logger file was read in this run, so the reject log of that read exists.
    bool imported = false;
};

} // namespace quendle
