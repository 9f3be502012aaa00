// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the signal program: the desktop services, settings and the one store.
#pragma once
#include "common/data_signal.h"
#include "common/program.h"
#include "store.h"

namespace quendle {

// The kinds of store data a window can be opened on and a step can change, as bits: a window
// says which it holds (FormWindow::holdData) and every step that changes the store names what
// it changed (QuendleState::storeChanged).
namespace kind {
constexpr unsigned Sites = 1;    // which sites there are: an import, a deletion
constexpr unsigned Readings = 2; // the EM readings of the sites
constexpr unsigned Rows = 4;     // the row numbers of the sites
constexpr unsigned All = 7;
} // namespace kind

struct QuendleState : common::ProgramContext {
    explicit QuendleState(forms::Platform& p) : ProgramContext(p) {
        helpText.printTip =
            " use the current default text editor to print this help documentation ";
        helpText.closeTip = " exit OnLine Help ";
        helpText.emptyText = "No Help Documentation is currently available for this subject...";
    }
    SignalStore store;
    // Raised when the sites are replaced, reshaped or edited (an import, an adjustment, a
    // deletion): the row plot panel, which holds rows and marks of the old sites, closes.
    common::DataSignal storeSignal;
    // Store data of these kinds changed: the panel hears of it, and every open window holding
    // any of them closes or shows the new data before it reads them again. The window that
    // made the change (by) shows the result itself.
    void storeChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        emit storeSignal.changed();
        windows.dataChanged(kinds, by);
    }
    // A logger file was read in this run, so the reject log of that read exists.
    bool imported = false;
};

} // namespace quendle
