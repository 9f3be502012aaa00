// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: minimum, maximum, mean and standard deviation of every data column,
// drawn as a text table on the window when it opens, and printed as the window's picture.
#pragma once
#include "forms/window.h"
#include "mapper/columns/columns.h"
#include "mapper/state.h"

class QAction;
class QMenu;

namespace mapper {

class frmShowStat : public forms::FormWindow {
    Q_OBJECT
  public:
    frmShowStat(MapState& state, QWidget& opener);
    void formLoad() override;
    // The table stays as computed at opening; it is no longer the current data's.
    void heldDataChanged(unsigned) override { stale_ = true; }

    void mnuPStats_Click();
    void mnuPExit_Click();

    QMenu *mnuPS, *mnuPE;
    QAction *mnuPStats, *mnuPExit;
    // The table as drawn; computed once when the window opens.
    std::vector<TableLine> Lines;
    QWidget* Table;

  private:
    MapState& st_;
    bool stale_ = false; // the data changed since the table was computed
};

} // namespace mapper
