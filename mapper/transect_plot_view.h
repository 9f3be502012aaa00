// SPDX-License-Identifier: GPL-3.0-or-later
// What the transect plot set-up may ask of the plot window that opened it: to be told how the
// set-up ended, and to be its opener. The plot window's menus stay its own.
#pragma once
#include "forms/opener_view.h"

namespace mapper {

class TransectPlotView : public forms::OpenerView {
  public:
    // The series are set in the state: the old plot goes, a new one is ready to create.
    virtual void setUpDone() = 0;
    // The set-up was cancelled: there is no new plot to create.
    virtual void setUpCancelled() = 0;
};

} // namespace mapper
