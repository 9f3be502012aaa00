// SPDX-License-Identifier: GPL-3.0-or-later
// The map program's run state: the desktop services and settings, the loaded data table,
// and the one step that tells open windows the table was replaced or reshaped.
#pragma once
#include "common/program.h"
#include "mapper/data/table.h"
#include "mapper/tiles/tilelines.h"

#include <string>

namespace mapper {

// The kinds of table data a window can be opened on and a step can change, as bits: a window
// says which it holds (FormWindow::holdData) and every step that changes the table names what
// it changed (MapState::dataChanged).
namespace kind {
constexpr unsigned Table = 1;       // the whole table, replaced by an import
constexpr unsigned Columns = 2;     // data columns added or rewritten
constexpr unsigned Coordinates = 4; // X and Y shifted or rescaled
constexpr unsigned All = 7;
} // namespace kind

// What the transect set-up window last chose; the plot window reads it after the set-up
// window has closed, and it outlives both windows.
struct TransectSetup {
    bool PlotByX = false, PlotByY = false;
    bool SameLineStyle = false, SameLineColor = false, SameSymbol = false;
    bool ShowSymbols = true;
    int NumSeries = 0;
};

// The file the table was imported from, as the main window's file frame shows it; the
// windows read it here, never from those captions. Set by a successful import only.
struct ImportInfo {
    std::string project;  // the project folder under data/ chosen for the import
    std::string path;     // the file's path as typed
    std::string fileType; // the kind as the import window names it, survey files with their type
    std::string created;  // the file's date
};

struct MapState : common::ProgramContext {
    explicit MapState(forms::Platform& p) : ProgramContext(p) {
        helpText.printTip = " use the current default text editor to print this help file ";
        helpText.closeTip = " exit OnLine Help ";
    }
    MapData data;
    ImportInfo imported;
    // The type letter of the last file imported, as written in it ("G", "g", "T", "t").
    std::string TypeLetter;
    TransectSetup transect;
    // The tile line finder's window variables: they outlive the window.
    tiles::FinderData finder;
    // Filtered EM columns were made in this run; no import resets it.
    bool SmoothedEM = false;
    // DataMat column of the difference column of the last EM filter run while that run's
    // pair is still the last two columns of this table; 0 otherwise.
    int FilterPairDeltaCol = 0;
    // Table data of these kinds changed: tables built on the old data go, and every open window
    // holding any of them closes or shows the new data before it reads them again. The window
    // that made the change (by) shows the result itself.
    void dataChanged(unsigned kinds, const forms::FormWindow* by = nullptr) {
        // The finder's tables and the filter pair would point past the new rows or at other
        // columns.
        finder.clear();
        FilterPairDeltaCol = 0;
        windows.dataChanged(kinds, by);
    }
};

} // namespace mapper
