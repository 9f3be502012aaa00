// SPDX-License-Identifier: GPL-3.0-or-later
// The map program's run state: the desktop services and settings, the loaded data table,
// and the one signal that tells open windows the table was replaced or reshaped.
#pragma once
#include "common/program.h"
#include "mapper/data/table.h"

#include <QObject>
#include <string>

namespace mapper {

class DataSignal : public QObject {
    Q_OBJECT
  signals:
    // An import replaced the table, or columns were added: windows holding copies close.
    void changed();
};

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
    }
    MapData data;
    // The type letter of the last file imported, as written in it ("G", "g", "T", "t").
    std::string TypeLetter;
    TransectSetup transect;
    DataSignal dataSignal;
    void dataChanged() { emit dataSignal.changed(); }
};

} // namespace mapper
