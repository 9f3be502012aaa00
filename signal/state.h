// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the signal program: the desktop services, settings and the one store.
#pragma once
#include "common/program.h"
#include "store.h"

namespace quendle {

// The kinds of store data a window can be opened on and a step can change, as bits: a window
// says which it holds (FormWindow::holdData) and every step that changes the store names what
// it changed (QuendleState::dataChanged).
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
    // Store data of these kinds changed: every open window holding any of them closes or shows
    // the new data before it reads them again. The window that made the change (by) shows the
    // result itself.
    void dataChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        windows.dataChanged(kinds, by);
    }
    // A logger file was read in this run, so the reject log of that read exists.
    bool imported = false;

    // Which of the main window's entries that need data are on, as the last step left them;
    // the main window shows them (MainView::ShowMenus).
    struct MenuStates {
        bool data = false;      // export, signal plots, clear and the full-grid editor
        bool rows = false;      // row plots, row statistics and the grid plot
        bool distance = false;  // the lag plots
        bool rowEditor = false; // "Delete / Join / Re-calculate Rows"
        bool adjust = false;    // "Adjust EM Data (advanced)"
        bool rejectLog = false; // the reject log of the last read
    } menus;
};

} // namespace quendle
