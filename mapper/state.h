// SPDX-License-Identifier: GPL-3.0-or-later
// The map program's run state: the desktop services and settings, the loaded data table,
// and the one signal that tells open windows the table was replaced or reshaped.
#pragma once
#include "common/data_signal.h"
#include "common/program.h"
#include "mapper/data/table.h"
#include "mapper/tiles/tilelines.h"

#include <string>

namespace mapper {

// An import replaced the table, or columns were added: windows holding copies close.
using common::DataSignal;

// What the transect set-up window last chose; the plot window reads it after the set-up
// window has closed, and it outlives both windows.
struct TransectSetup {
    bool PlotByX = false, PlotByY = false;
    bool SameLineStyle = false, SameLineColor = false, SameSymbol = false;
    bool ShowSymbols = true;
    int NumSeries = 0;
};

struct MapState : common::ProgramContext {
    explicit MapState(forms::Platform& p) : ProgramContext(p) {
        helpText.printTip = " use the current default text editor to print this help file ";
        helpText.closeTip = " exit OnLine Help ";
        // Tables built on the old data would point past the new rows or at other columns.
        QObject::connect(&dataSignal, &DataSignal::changed, &dataSignal, [this] {
            finder.clear();
            FilterPairDeltaCol = 0;
        });
    }
    MapData data;
    // The type letter of the last file imported, as written in it ("G", "g", "T", "t").
    std::string TypeLetter;
    TransectSetup transect;
    DataSignal dataSignal;
    // The tile line finder's window variables: they outlive the window.
    tiles::FinderData finder;
    // DataMat column of the difference column of the last EM filter run while that run's
    // pair is still the last two columns of this table; 0 otherwise.
    int FilterPairDeltaCol = 0;
    void dataChanged() { emit dataSignal.changed(); }
};

} // namespace mapper
