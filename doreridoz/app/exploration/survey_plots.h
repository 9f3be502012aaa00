// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration program's histogram window and signal correlation chart: the suite's
// shared windows fed from the loaded survey's signal and score columns.
#pragma once
#include "common/frmHistForm.h"
#include "common/frmSigCorrStruct.h"
#include "doreridoz/exploration/signal_transform.h"
#include "doreridoz/app/state.h"

namespace doreridoz {

// The histogram window's setup: counts and columns read from the program state now, the
// values from the survey data at each plot.
common::HistFormSetup surveyHistogramSetup(CalState& st);

class frmCalSigCorrStruct : public common::frmSigCorrStruct {
    Q_OBJECT
  public:
    frmCalSigCorrStruct(CalState& st, QWidget& opener);
    void formLoad() override;

  private:
    CalState& st_;
    int SvySiteCount = 0;
    exploration::SignalColumns cols_;
};

} // namespace doreridoz
