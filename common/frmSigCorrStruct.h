// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's signal correlation chart: the second conductivity signal against the first,
// one symbol per site. Each program hands it where the readings come from and which output
// items it offers.
#pragma once
#include "common/chartoutput.h"
#include "common/program.h"
#include "forms/window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;

namespace forms {
class Chart;
}

namespace common {

// The points of a plot and the axis ranges they are drawn against.
struct CorrelationPoints {
    std::vector<double> x, y;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct SigCorrSetup {
    int dxTwips = 700, dyTwips = 500; // from the main window's top left corner
    bool bitmapItem = false;          // "Save as bitmap"
    std::string helpDoc;
    // The points as the data hold them now; nothing when there is no second signal to plot.
    std::function<std::optional<CorrelationPoints>()> points;
};

// Axis ranges widened by a tenth of each range on both sides.
void AddTenthMargins(CorrelationPoints& p);

class frmSigCorrStruct : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSigCorrStruct(ProgramContext& ctx, SigCorrSetup setup, QWidget& opener);
    void formLoad() override;

    void mnuPlot1_Click();
    void mnuPrint_Click();
    void mnuSaveB_Click();
    void mnuSDChelp_Click();
    void mnuExit_Click();

    forms::Chart* Chart2D1;
    QAction *mnuPlot1, *mnuPrint, *mnuSaveB = nullptr, *mnuSDChelp, *mnuExit;

  protected:
    ProgramContext& ctx_;
    SigCorrSetup setup_;

  private:
    void MakeChart(const CorrelationPoints& p);
    BitmapDialog bitmapDialog_;
};

} // namespace common
