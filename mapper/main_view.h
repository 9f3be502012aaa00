// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows opened from the map program's main window may ask of it: to show again
// what the program state records of the loaded table, to switch the entries that need data
// on and off, and to be their opener. They change the state and then ask for it to be shown;
// the main window's labels and menus stay its own.
#pragma once
#include "forms/opener_view.h"

namespace mapper {

// The main window's entries that other windows switch as the table comes and changes.
enum class Entry {
    ColumnManip,  // "Data Column Manipulation", with its sub-entries
    Output,       // "Create Output Data File"
    TransectPlot, // "1-D Line (Transect) Plot"
    RasterMap,    // "2-D Raster Image Map"
    TileFinder,   // "2-D Tile Line Identification"
    FilterEM,     // "Filter an EM Data Column"
    CreateColumn, // "Create a New Data Column"
};

class MainView : public forms::OpenerView {
  public:
    // Both frames show, with the imported file and its table as the state records them.
    virtual void showImportInfo() = 0;
    // The column frame lists the table's columns and the file frame counts them.
    virtual void showColumnLabels() = 0;
    virtual void enableEntry(Entry entry, bool on) = 0;
};

} // namespace mapper
